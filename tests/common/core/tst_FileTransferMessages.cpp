/*
 * Checks how the tcFileX records are read from and written to bodies made of numbered elements.
 * Each test takes its rows from the method of the same name ending in _data, which Qt Test calls
 * first. The decoding tests feed hand-built bodies to a record and compare its fields, while the
 * encoding test compares bytes that were already produced when its rows were built.
 */
#include "common/core/FileTransferMessages.h"

#include "tests/support/HexBytes.h"
#include "tests/support/RecordTests.h"

#include <QtTest>

using namespace tcIddK7Gui;

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes 0, 1, 2, ... wrapping at 256, so a block copied from the wrong place shows.
Bytes Counting(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i);
    return b;
}

} // namespace

class tst_FileTransferMessages : public QObject
{
    Q_OBJECT

private slots:
    void dataBlock_data();
    void dataBlock();
    void ackDecodes_data();
    void ackDecodes();
    void encodesInOrder_data();
    void encodesInOrder();
};

void tst_FileTransferMessages::dataBlock_data()
{
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<int>("blockLength");
    QTest::addColumn<quint32>("blockNumber");
    QTest::addColumn<bool>("tooLong");

    const Bytes ids = El(139, "00000007") + El(140, "00000008");
    QTest::newRow("1024 bytes kept whole")
        << ids + El(143, "00000001") + El(145, Counting(1024)) << 1024 << 1u << false;
    // One byte over the limit discards the whole block instead of cutting it to 1024. Element 143
    // stands after the long one, so expecting number 2 shows that decoding goes on past it.
    QTest::newRow("1025 bytes leave the block empty")
        << ids + El(145, Counting(1025)) + El(143, "00000002") << 0 << 2u << true;
    QTest::newRow("empty element") << ids + El(145, Bytes{}) << 0 << 0u << false;
    QTest::newRow("three bytes") << El(145, Counting(3)) + El(143, "00000009") << 3 << 9u << false;
    // The element claims 1024 bytes but the body ends after 500 of them: nothing of it is used.
    Bytes cut = El(143, "00000003") + El(145, Counting(1024));
    // Element 143 lies ahead of the cut, so number 3 must survive. The flag stays false because it
    // reports a block that is too long, not one that is incomplete.
    cut.resize(cut.size() - 524);
    QTest::newRow("element longer than the body") << cut << 0 << 3u << false;
    // The first element alone would give a valid block of 10 bytes; the second one must clear it
    // rather than leave it standing beside the flag.
    QTest::newRow("a later long element empties the block")
        << El(145, Counting(10)) + El(145, Counting(1100)) << 0 << 0u << true;
}

void tst_FileTransferMessages::dataBlock()
{
    QFETCH(Bytes, body);
    QFETCH(int, blockLength);
    QFETCH(quint32, blockNumber);
    QFETCH(bool, tooLong);

    tcFileXData data;
    // Stale content that Decode has to replace; without it, the rows expecting an empty block
    // would pass even if decoding never touched the field.
    data.block = Counting(5);
    QCOMPARE(data.Decode(body.data(), body.size()), 0);
    QCOMPARE(data.block, Counting(size_t(blockLength)));
    QCOMPARE(data.blockNumber, blockNumber);
    QCOMPARE(data.blockTooLong, tooLong);
}

void tst_FileTransferMessages::ackDecodes_data()
{
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<QString>("expected");

    // The elements come in falling order while the expected text lists them in rising order, so
    // decoding must not depend on their sequence. The byte fe prints as 254.
    QTest::newRow("every element")
        << El(144, "00000006") + El(143, "00000005") + El(142, Text("disk full")) + El(141, "fe") +
               El(140, "00000002") + El(139, "00000001")
        << "1/2/254/disk full/5/6";
    QTest::newRow("empty body") << Bytes{} << "0/0/0//0/0";
    QTest::newRow("141 of two bytes reads as 0") << El(141, "0001") << "0/0/0//0/0";
}

void tst_FileTransferMessages::ackDecodes()
{
    QFETCH(Bytes, body);
    QFETCH(QString, expected);

    tcFileXAck ack;
    QCOMPARE(ack.Decode(body.data(), body.size()), 0);
    // The arg calls are chained, so a row's text must not hold a percent sign followed by a digit,
    // or a later call would fill it in.
    const QString got = QStringLiteral("%1/%2/%3/%4/%5/%6")
                            .arg(ack.element139)
                            .arg(ack.element140)
                            .arg(ack.element141)
                            .arg(QString::fromStdString(ack.element142))
                            .arg(ack.element143)
                            .arg(ack.element144);
    QCOMPARE(got, expected);
}

void tst_FileTransferMessages::encodesInOrder_data()
{
    QTest::addColumn<Bytes>("encoded");
    QTest::addColumn<Bytes>("expected");

    tcFileXReq request;
    request.element136 = 2;
    // Four different bytes, so a wrong byte order shows in the comparison.
    request.element139 = 0x11223344;
    // An empty text is still written, as a single NUL byte, not as a missing or zero-length
    // element.
    QTest::newRow("request with empty texts")
        << EncodeChecked(request)
        << El(136, "02") + El(137, "00") + El(138, "00") + El(139, "11223344");
    request.element137 = "config.bin";
    request.element138 = "/tmp";
    QTest::newRow("request") << EncodeChecked(request)
                             << El(136, "02") + El(137, Text("config.bin")) +
                                    El(138, Text("/tmp")) + El(139, "11223344");

    tcFileXAck ack;
    ack.element139 = 1;
    ack.element140 = 2;
    ack.element141 = 3;
    ack.element142 = "ok";
    ack.element143 = 4;
    ack.element144 = 5;
    QTest::newRow("ack") << EncodeChecked(ack)
                         << El(139, "00000001") + El(140, "00000002") + El(141, "03") +
                                El(142, Text("ok")) + El(143, "00000004") + El(144, "00000005");

    tcFileXData data;
    data.element139 = 1;
    data.element140 = 2;
    data.blockNumber = 3;
    data.element144 = 4;
    // Unlike an empty text, an empty block becomes an element with no value bytes at all.
    QTest::newRow("data, empty block")
        << EncodeChecked(data)
        << El(139, "00000001") + El(140, "00000002") + El(143, "00000003") + El(144, "00000004") +
               El(145, Bytes{});
    data.block = Counting(1024);
    QTest::newRow("data, full block")
        << EncodeChecked(data)
        << El(139, "00000001") + El(140, "00000002") + El(143, "00000003") + El(144, "00000004") +
               El(145, Counting(1024));

    tcFileXAckReq ackReq;
    ackReq.element139 = 9;
    ackReq.element140 = 10;
    QTest::newRow("ack request") << EncodeChecked(ackReq)
                                 << El(139, "00000009") + El(140, "0000000a");
}

void tst_FileTransferMessages::encodesInOrder()
{
    QFETCH(Bytes, encoded);
    QFETCH(Bytes, expected);

    QCOMPARE(encoded, expected);
}

// The class is declared in a source file, so the moc output has to be included after it for the
// test to link.
QTEST_GUILESS_MAIN(tst_FileTransferMessages)
#include "tst_FileTransferMessages.moc"
