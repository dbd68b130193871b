/*
 * Pins down the wire form of a log datagram from both sides: an 8-byte header made of the bytes 4c
 * 4f and three big-endian 16-bit words, then the text. The decode tests feed in hex bytes and
 * compare the view that comes out. The encode test compares the bytes and then decodes them again,
 * so the two directions are held to each other. Two further tests use buffers with no spare byte
 * to show where reading has to stop.
 */
#include "common/core/LogDatagram.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

#include <string>
#include <vector>

using LogDatagram::tcHeader;
using LogDatagram::tcView;
using LogDatagram::teDecode;

// QTest keeps column values in a QVariant, so a type without built-in support has to be declared
// here before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(std::vector<uint8_t>)
Q_DECLARE_METATYPE(LogDatagram::teDecode)

class tst_LogDatagram : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void decodeNeverReadsPastTheDatagram();
    void encode_data();
    void encode();
    void encodeReadsNoFurtherThanTheCap();
};

void tst_LogDatagram::decode_data()
{
    QTest::addColumn<std::vector<uint8_t>>("datagram");
    QTest::addColumn<teDecode>("result");
    QTest::addColumn<int>("word2");
    QTest::addColumn<int>("word4");
    QTest::addColumn<int>("systemId");
    QTest::addColumn<int>("payloadLength");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("line with its NUL") << HexBytes("4c 4f 0000 000a 0007  41 42 3a 43 00")
                                       << teDecode::Ok << 0 << 10 << 7 << 5 << QByteArray("AB:C");
    QTest::newRow("unit line without NUL")
        << HexBytes("4c 4f 0102 0304 ffff  78 79") << teDecode::Ok << 0x0102 << 0x0304 << 0xFFFF
        << 2 << QByteArray("xy");
    // The payload length counts what follows the header, 4 bytes here, while the text stops before
    // the NUL at length 1.
    QTest::newRow("text ends at the first NUL")
        << HexBytes("4c 4f 0000 000a 0001  61 00 62 00") << teDecode::Ok << 0 << 10 << 1 << 4
        << QByteArray("a");
    QTest::newRow("NUL first") << HexBytes("4c 4f 0000 000a 0001  00 62") << teDecode::Ok << 0 << 10
                               << 1 << 2 << QByteArray();
    // Eight bytes are enough: an empty payload is Ok, not Short. 0x8000 and 0xFFFE would come out
    // negative if the words were read as signed.
    QTest::newRow("header only") << HexBytes("4c 4f 8000 0000 fffe") << teDecode::Ok << 0x8000 << 0
                                 << 0xFFFE << 0 << QByteArray();
    QTest::newRow("7 bytes") << HexBytes("4c 4f 0000 000a 00") << teDecode::Short << 0 << 0 << 0
                             << 0 << QByteArray();
    QTest::newRow("empty") << std::vector<uint8_t>() << teDecode::Short << 0 << 0 << 0 << 0
                           << QByteArray();
    QTest::newRow("wrong first byte") << HexBytes("4d 4f 0000 000a 0007 41") << teDecode::BadMagic
                                      << 0 << 0 << 0 << 0 << QByteArray();
    QTest::newRow("wrong second byte") << HexBytes("4c 50 0000 000a 0007 41") << teDecode::BadMagic
                                       << 0 << 0 << 0 << 0 << QByteArray();
    // Three bytes fail both checks, so the result shows that the length is tested before the
    // magic.
    QTest::newRow("short and wrong magic is short")
        << HexBytes("00 00 00") << teDecode::Short << 0 << 0 << 0 << 0 << QByteArray();
}

void tst_LogDatagram::decode()
{
    QFETCH(std::vector<uint8_t>, datagram);
    QFETCH(teDecode, result);
    QFETCH(int, word2);
    QFETCH(int, word4);
    QFETCH(int, systemId);
    QFETCH(int, payloadLength);
    QFETCH(QByteArray, text);

    tcView view;
    QCOMPARE(LogDatagram::Decode(datagram.data(), datagram.size(), view), result);
    // The numbers in rows that fail are fillers; what the view holds after a failure is not
    // checked.
    if (result != teDecode::Ok)
        return;
    QCOMPARE(int(view.header.word2), word2);
    QCOMPARE(int(view.header.word4), word4);
    QCOMPARE(int(view.header.systemId), systemId);
    // The view points into the caller's buffer and holds no copy, so the datagram has to outlive
    // it.
    QCOMPARE(view.payload, datagram.data() + LogDatagram::kHeaderSize);
    QCOMPARE(int(view.payloadLength), payloadLength);
    // The length is passed along because the text need not end in a NUL, as in the row that ends
    // with 78 79.
    QCOMPARE(QByteArray(view.Text(), int(view.textLength)), text);
}

// Every cut of a line without a NUL, copied into a buffer of exactly its length, so that the
// sanitizer build sees any read beyond it.
void tst_LogDatagram::decodeNeverReadsPastTheDatagram()
{
    const std::vector<uint8_t> whole = HexBytes("4c 4f 0000 000a 0007 61 62 63 64");
    for (size_t length = 0; length <= whole.size(); ++length) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(length));
        tcView view;
        const teDecode result = LogDatagram::Decode(cut.data(), cut.size(), view);
        // The whole datagram is 12 bytes: cuts of 0 to 7 are Short, cuts of 8 to 12 are Ok with 0
        // to 4 characters.
        QCOMPARE(result, length < LogDatagram::kHeaderSize ? teDecode::Short : teDecode::Ok);
        if (result == teDecode::Ok)
            QCOMPARE(view.textLength, length - LogDatagram::kHeaderSize);
    }
    tcView view;
    // A null pointer gives Short even though the stated length of 100 would cover a header.
    QCOMPARE(LogDatagram::Decode(nullptr, 100, view), teDecode::Short);
}

void tst_LogDatagram::encode_data()
{
    QTest::addColumn<int>("word2");
    QTest::addColumn<int>("word4");
    QTest::addColumn<int>("systemId");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::vector<uint8_t>>("expected");

    QTest::newRow("desktop line")
        << 0 << 10 << 7 << QByteArray("000 \"GUI\":x")
        << HexBytes("4c 4f 0000 000a 0007  30 30 30 20 22 47 55 49 22 3a 78 00");
    QTest::newRow("words big-endian")
        << 0x1234 << 0xABCD << 0xFFFE << QByteArray("z") << HexBytes("4c 4f 1234 abcd fffe 7a 00");
    QTest::newRow("empty") << 0 << 10 << 3 << QByteArray() << HexBytes("4c 4f 0000 000a 0003 00");
    const std::vector<uint8_t> header = HexBytes("4c 4f 0000 000a 0001");
    QTest::newRow("1399 characters") << 0 << 10 << 1 << QByteArray(1399, 'a')
                                     << header + std::vector<uint8_t>(1399, 'a') + HexBytes("00");
    // At the cap nothing is lost and the NUL comes on top: 8 + 1400 + 1 = 1409 bytes.
    QTest::newRow("1400 characters kept")
        << 0 << 10 << 1 << QByteArray(1400, 'b')
        << header + std::vector<uint8_t>(1400, 'b') + HexBytes("00");
    // The size stays at 1409 bytes: the last character gives way, not the NUL.
    QTest::newRow("1401 characters cut to 1400")
        << 0 << 10 << 1 << QByteArray(1401, 'c')
        << header + std::vector<uint8_t>(1400, 'c') + HexBytes("00");
}

void tst_LogDatagram::encode()
{
    QFETCH(int, word2);
    QFETCH(int, word4);
    QFETCH(int, systemId);
    QFETCH(QByteArray, text);
    QFETCH(std::vector<uint8_t>, expected);

    const tcHeader header{uint16_t(word2), uint16_t(word4), uint16_t(systemId)};
    const std::vector<uint8_t> datagram = LogDatagram::Encode(header, text.constData());
    // Compared as hex so that a mismatch prints readable bytes. fromRawData copies nothing, so
    // both vectors have to live until the comparison is done.
    QCOMPARE(QByteArray::fromRawData(reinterpret_cast<const char*>(datagram.data()),
                                     int(datagram.size()))
                 .toHex(),
             QByteArray::fromRawData(reinterpret_cast<const char*>(expected.data()),
                                     int(expected.size()))
                 .toHex());

    tcView view;
    QCOMPARE(LogDatagram::Decode(datagram.data(), datagram.size(), view), teDecode::Ok);
    QCOMPARE(view.textLength, size_t(std::min<int>(text.size(), LogDatagram::kMaxText)));
    // The one extra payload byte is the NUL that Encode appends.
    QCOMPARE(view.payloadLength, view.textLength + 1);
}

// The sender may hand a buffer of exactly the cap without a NUL; a null text sends an empty line.
void tst_LogDatagram::encodeReadsNoFurtherThanTheCap()
{
    // A search for the NUL must give up after kMaxText characters, since the next index is already
    // outside this buffer.
    const std::vector<char> unterminated(LogDatagram::kMaxText, 'u');
    const std::vector<uint8_t> datagram = LogDatagram::Encode({}, unterminated.data());
    QCOMPARE(datagram.size(), LogDatagram::kHeaderSize + LogDatagram::kMaxText + 1);
    // A default header is not all zero: its word4 goes out as 000a.
    QCOMPARE(LogDatagram::Encode({}, nullptr), HexBytes("4c 4f 0000 000a 0000 00"));
}

QTEST_GUILESS_MAIN(tst_LogDatagram)
#include "tst_LogDatagram.moc"
