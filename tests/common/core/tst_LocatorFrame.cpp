/*
 * Runs QtTest cases on a datagram protocol: a 12-byte header with magic, checksum, header length,
 * reserved word, type and payload length, then a payload of tag/length/value elements. Magic,
 * checksum and the integers inside elements travel big-endian, the other header fields
 * little-endian. The cases follow the data from the header codec through framing and the streaming
 * parser to the element walk and the functions that write and read one element. Many rows spell
 * out wire bytes by hand, so encoder and decoder are held to fixed bytes and not just to each
 * other.
 */
#include "common/core/tcLocatorFrame.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

#include <string>

using namespace IddTlnxLocator;

using Bytes = std::vector<uint8_t>;
// Lets QtTest carry Bytes in data columns for addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stay outside the anonymous namespace below.
Q_DECLARE_METATYPE(Bytes)

namespace {

Bytes ToBytes(const tcDynArray<uint8_t>& array)
{
    // With a count of 0 the data pointer is not touched, so it may be null.
    return array.count > 0 ? Bytes(array.data, array.data + array.count) : Bytes();
}

tcDynArray<uint8_t> ToArray(const Bytes& bytes)
{
    tcDynArray<uint8_t> array;
    for (uint8_t byte : bytes)
        array.Append(byte);
    return array;
}

// toHex gives two lower-case digits per byte, so expected strings in the tables must be lower
// case. Null data with length 0 gives an empty string.
QString Hex(const uint8_t* data, size_t length)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(length)).toHex());
}

// A message built by the production framing.
Bytes Message(uint16_t type, const Bytes& payload)
{
    tcDynArray<uint8_t> datagram;
    // The helper returns bytes and has no way to report failure, so a payload that BuildDatagram
    // refuses aborts the whole run through qFatal.
    if (!BuildDatagram(type, ToArray(payload), datagram))
        qFatal("test payload too long");
    return ToBytes(datagram);
}

// Writes each delivered message as "type/hex-payload/sender".
class RecordingParser : public tcRxParser
{
public:
    // Kept in order of delivery, so comparing the list checks order and count as well as content.
    QStringList messages;

protected:
    void OnMessage(const tcHeader& header, const uint8_t* payload, uint16_t length,
                   uint32_t sender) override
    {
        // The type is decimal and the sender is padded to eight hex digits: type 2, payload 01 and
        // sender 0x0A000001 give "2/01/0a000001". The payload is turned into text here, so the
        // pointer is not kept after the call.
        messages << QStringLiteral("%1/%2/%3")
                        .arg(header.type)
                        .arg(Hex(payload, length))
                        .arg(sender, 8, 16, QLatin1Char('0'));
    }
};

} // namespace

// QtTest finds the slots by name through moc. A slot ending in _data fills the table for the slot
// without that suffix, which then runs once per row, so both names of a pair must change together.
class tst_LocatorFrame : public QObject
{
    Q_OBJECT

private slots:
    void headerOnTheWire();
    void headerFromWire();
    void buildDatagramRefusesLongPayloads();
    void parser_data();
    void parser();
    void resetDropsPartialMessage();
    void walk_data();
    void walk();
    void writers_data();
    void writers();
    void readers_data();
    void readers();
};

void tst_LocatorFrame::headerOnTheWire()
{
    // The ping that asks every unit: 28 payload bytes, checksum 0xDEED + 12 + 1 + 28 = 0xDF16.
    tcHeader header;
    // Set leaves the checksum at 0; the caller has to store the result of Checksum() before
    // encoding, as the next lines do.
    header.Set(kMsgPing, 28);
    QCOMPARE(header.checksum, uint16_t(0));
    header.checksum = header.Checksum();
    QCOMPARE(header.checksum, uint16_t(0xDF16));

    uint8_t first[kHeaderSize];
    uint8_t second[kHeaderSize];
    header.ToWire(first);
    // Encoding the same header twice must give the same bytes, so ToWire may not alter the header,
    // for instance by swapping its fields in place.
    header.ToWire(second);
    QCOMPARE(Bytes(first, first + kHeaderSize), HexBytes("DE ED DF 16 0C 00 00 00 01 00 1C 00"));
    QCOMPARE(Bytes(second, second + kHeaderSize), Bytes(first, first + kHeaderSize));

    QCOMPARE(Message(kMsgPing, Bytes(28, 0xAA)),
             HexBytes("DE ED DF 16 0C 00 00 00 01 00 1C 00") + Bytes(28, 0xAA));

    // Set starts afresh: nothing of an earlier header survives, the reserved word counts.
    header.Set(kMsgSet, 3, 0x0102);
    QCOMPARE(header.checksum, uint16_t(0));
    QCOMPARE(header.Checksum(), uint16_t(0xDEED + 12 + 0x0102 + 4 + 3));
}

void tst_LocatorFrame::headerFromWire()
{
    // The reserved word is non-zero and its two bytes differ, so a wrong byte order would show: 02
    // 01 reads as 0x0102. The checksum is 0xDEED + 12 + 0x0102 + 4 + 3 = 0xE002, which IsValid
    // needs.
    const Bytes wire = HexBytes("DE ED E0 02 0C 00 02 01 04 00 03 00");
    const tcHeader header = tcHeader::FromWire(wire.data());
    QCOMPARE(header.magic, kMagic);
    QCOMPARE(header.checksum, uint16_t(0xE002));
    QCOMPARE(header.headerLength, kHeaderSize);
    QCOMPARE(header.reserved, uint16_t(0x0102));
    QCOMPARE(header.type, kMsgSet);
    QCOMPARE(header.payloadLength, uint16_t(3));
    QVERIFY(header.IsValid());
}

// Pins the payload limit at 1440 bytes, a datagram of 1452 with the header. The same array is
// reused on purpose for the refused call: it still holds the first datagram, so a count of 0 shows
// that failure empties the output.
void tst_LocatorFrame::buildDatagramRefusesLongPayloads()
{
    tcDynArray<uint8_t> datagram;
    QVERIFY(BuildDatagram(kMsgDevInfo, ToArray(Bytes(1440, 1)), datagram));
    QCOMPARE(datagram.count, 12 + 1440);
    QVERIFY(!BuildDatagram(kMsgDevInfo, ToArray(Bytes(1441, 1)), datagram));
    QCOMPARE(datagram.count, 0);
}

void tst_LocatorFrame::parser_data()
{
    QTest::addColumn<Bytes>("datagram");
    QTest::addColumn<QStringList>("expected");

    const QString big = QString::fromLatin1(QByteArray(1440, 0x5A).toHex());

    // The bytes are independent of BuildDatagram, which Message relies on. Checksum: 0xDEED + 12 +
    // 3 + 6 = 0xDF02. The two adjacent literals form one expected message,
    // "3/19040000002a/0a000001".
    QTest::newRow("hand-written device removed")
        << HexBytes("DE ED DF 02 0C 00 00 00 03 00 06 00  19 04 00 00 00 2A")
        << QStringList{"3/1904000000"
                       "2a/0a000001"};
    // With payload length 0 no further byte is due, so delivery must happen at the twelfth header
    // byte; waiting for payload would swallow the start of the next message.
    QTest::newRow("empty payload is delivered at once")
        << HexBytes("DE ED DE FB 0C 00 00 00 02 00 00 00") + Message(4, {7})
        << QStringList{"2//0a000001", "4/07/0a000001"};
    QTest::newRow("two messages back to back, in order")
        << Message(2, {1, 2}) + Message(3, {3}) << QStringList{"2/0102/0a000001", "3/03/0a000001"};
    QTest::newRow("types the transport ignores still parse")
        << Message(9, {1}) << QStringList{"9/01/0a000001"};
    // The lone DE in the garbage is taken as a possible start and given up at the following 00,
    // after which the real DE ED is still found.
    QTest::newRow("leading garbage is hunted over")
        << HexBytes("00 ED DE 00 FF") + Message(2, {1}) << QStringList{"2/01/0a000001"};
    // The first DE is taken, the second fails the second magic byte and is dropped, ED is
    // dropped while hunting: only a later DE ED starts a message.
    QTest::newRow("DE DE ED loses the message")
        << HexBytes("DE") + Message(2, {1}) + Message(3, {2}) << QStringList{"3/02/0a000001"};
    // The checksum is 0xDEED + 12 + 2 + 1440 = 0xE49B. The 1441 row carries its matching sum
    // 0xE49C, so the length alone causes that rejection.
    QTest::newRow("payload of 1440 bytes is delivered")
        << HexBytes("DE ED E4 9B 0C 00 00 00 02 00 A0 05") + Bytes(1440, 0x5A)
        << QStringList{"2/" + big + "/0a000001"};
    // The rejected header costs its 12 bytes; the payload bytes are hunted over.
    QTest::newRow("payload of 1441 bytes rejects the header")
        << HexBytes("DE ED E4 9C 0C 00 00 00 02 00 A1 05") + Bytes(1441, 0x5A) + Message(3, {})
        << QStringList{"3//0a000001"};
    // Read little-endian, 00 0C is 0x0C00 = 3072 and not 12. No DE ED follows in the payload, so
    // nothing is delivered.
    QTest::newRow("header length sent big-endian is rejected")
        << HexBytes("DE ED DF 02 00 0C 00 00 03 00 06 00  19 04 00 00 00 2A") << QStringList{};
    // The fields add up to 0xDF02 but the wire says 0xDF03. The six payload bytes are then hunted
    // over and the next message still arrives.
    QTest::newRow("checksum off by one is rejected")
        << HexBytes("DE ED DF 03 0C 00 00 00 03 00 06 00  19 04 00 00 00 2A") + Message(2, {})
        << QStringList{"2//0a000001"};
    QTest::newRow("reserved word counts in the checksum")
        << HexBytes("DE ED E0 02 0C 00 02 01 04 00 03 00  AA BB CC")
        << QStringList{"4/aabbcc/0a000001"};
    // A DE ED inside a rejected header is header, not the start of the next message.
    QTest::newRow("hunting resumes after the twelfth byte")
        << HexBytes("DE ED 00 00 0C 00 DE ED 00 00 00 00") + Message(2, {5})
        << QStringList{"2/05/0a000001"};
    // The header announces 6 payload bytes and only 2 follow, so the parser is left waiting.
    QTest::newRow("message cut short is not delivered")
        << Message(2, {1}) + HexBytes("DE ED DF 02 0C 00 00 00 03 00 06 00  19 04")
        << QStringList{"2/01/0a000001"};
}

void tst_LocatorFrame::parser()
{
    QFETCH(Bytes, datagram);
    QFETCH(QStringList, expected);

    RecordingParser parser;
    parser.Feed(datagram.data(), datagram.size(), 0x0A000001);
    QCOMPARE(parser.messages, expected);

    // Byte by byte gives the same messages: the parser keeps its state between calls.
    RecordingParser trickle;
    // Each call passes the address of a loop variable that changes on the next round, so the
    // parser must copy what it needs before Feed returns.
    for (uint8_t byte : datagram)
        trickle.Feed(&byte, 1, 0x0A000001);
    QCOMPARE(trickle.messages, expected);
}

void tst_LocatorFrame::resetDropsPartialMessage()
{
    const Bytes message = Message(2, {1, 2, 3});
    RecordingParser parser;
    // 14 bytes are the 12-byte header and two of the three payload bytes. After Reset the last
    // byte must be hunted over and not complete the old message; the full message that follows,
    // from another sender, shows the parser still works.
    parser.Feed(message.data(), 14, 0x0A000001);
    parser.Reset();
    parser.Feed(message.data() + 14, message.size() - 14, 0x0A000001);
    QVERIFY(parser.messages.isEmpty());
    parser.Feed(message.data(), message.size(), 0x0A000002);
    QCOMPARE(parser.messages, QStringList{"2/010203/0a000002"});
}

void tst_LocatorFrame::walk_data()
{
    QTest::addColumn<Bytes>("payload");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty payload") << Bytes() << QStringList{};
    QTest::newRow("zero-length elements") << HexBytes("04 00 05 00") << QStringList{"4:", "5:"};
    // 0xC8 is 200, which a signed length byte would turn negative. The element behind it proves
    // the walk advanced by exactly 200.
    QTest::newRow("element of 200 bytes is walked over as 200")
        << HexBytes("0C C8") + Bytes(200, 0x11) + HexBytes("0F 01 07")
        << QStringList{"12:" + QString::fromLatin1(QByteArray(200, 0x11).toHex()), "15:07"};
    // The trailing 19 could be a tag, but no length byte follows it.
    QTest::newRow("stray last byte ends the walk")
        << HexBytes("02 02 41 00 19") << QStringList{"2:4100"};
    // Tag 2 claims 7 bytes and only 6 remain. The walk must not resynchronise on the 0F 01 01
    // inside them.
    QTest::newRow("length past the end ends the walk, earlier elements stay")
        << HexBytes("10 01 01 02 07 41 42 00 0F 01 01") << QStringList{"16:01"};
    QTest::newRow("value that ends the payload exactly")
        << HexBytes("20 02 D9 03") << QStringList{"32:d903"};
}

void tst_LocatorFrame::walk()
{
    QFETCH(Bytes, payload);
    QFETCH(QStringList, expected);

    tcElementWalk walk(payload.data(), payload.size());
    tcElement element;
    QStringList seen;
    while (walk.Next(element))
        seen << QStringLiteral("%1:%2").arg(element.tag).arg(Hex(element.value, element.length));
    QCOMPARE(seen, expected);
    // An ended walk stays ended, even though bytes remain behind a lying length.
    QVERIFY(!walk.Next(element));
}

void tst_LocatorFrame::writers_data()
{
    // The number selects the case in writers(), so a new row needs a case with the same number
    // there.
    QTest::addColumn<int>("writer");
    QTest::addColumn<Bytes>("expected");

    QTest::newRow("bytes") << 0 << HexBytes("11 03 00 1F 44");
    QTest::newRow("bytes without data write length 0") << 1 << HexBytes("11 00");
    QTest::newRow("flag of any non-zero value is 1") << 2 << HexBytes("10 01 01  10 01 00");
    QTest::newRow("16-bit big-endian") << 3 << HexBytes("20 02 D9 03");
    QTest::newRow("32-bit big-endian") << 4 << HexBytes("19 04 DE AD BE EF");
    QTest::newRow("text with its NUL") << 5 << HexBytes("07 06 4D 61 6B 65 72 00");
    QTest::newRow("null text writes the empty text") << 6 << HexBytes("07 01 00");
    // 254 characters plus the NUL make 255, the most one length byte can hold; the NUL survives
    // the cut.
    QTest::newRow("text cut to fit the length byte")
        << 7 << HexBytes("07 FF") + Bytes(254, 't') + HexBytes("00");
    // The value starts with the key's length, and the rest is the value text: 1 + 3 + 4 = 8.
    QTest::newRow("key/value without NULs") << 8 << HexBytes("0E 08 03 6B 65 79 76 61 6C 31");
    // 1 + 100 + 100 = 201 = 0xC9, with the key length byte 0x64 = 100 after the cut.
    QTest::newRow("key and value cut to 100 bytes each")
        << 9 << HexBytes("18 C9 64") + Bytes(100, 'k') + Bytes(100, 'v');
}

void tst_LocatorFrame::writers()
{
    QFETCH(int, writer);
    QFETCH(Bytes, expected);

    const Bytes mac = HexBytes("00 1F 44");
    // The lengths lie beyond the writers' limits of 254 and 100 characters. These objects stand
    // before the switch because C++ does not let a case label jump past an initialisation in the
    // same scope.
    const std::string longText(300, 't');
    const std::string longKey(150, 'k');
    const std::string longValue(150, 'v');
    tcDynArray<uint8_t> out;
    switch (writer) {
    case 0:
        PutTlvBytes(out, 17, mac.data(), 3);
        break;
    case 1:
        // The length of 3 is ignored when the data pointer is null; the element is written with
        // length 0.
        PutTlvBytes(out, 17, nullptr, 3);
        break;
    case 2:
        // Both calls write to the same array, so this also shows that a writer appends after
        // earlier elements.
        PutTlvBool(out, 16, 5);
        PutTlvBool(out, 16, 0);
        break;
    case 3:
        PutTlvU16(out, 32, 55555);
        break;
    case 4:
        PutTlvU32(out, 25, 0xDEADBEEF);
        break;
    case 5:
        PutTlvString(out, 7, "Maker");
        break;
    case 6:
        PutTlvString(out, 7, nullptr);
        break;
    case 7:
        PutTlvString(out, 7, longText.c_str());
        break;
    case 8:
        PutTlvKeyValue(out, 14, "key", "val1");
        break;
    case 9:
        PutTlvKeyValue(out, 24, longKey.c_str(), longValue.c_str());
        break;
    }
    QCOMPARE(ToBytes(out), expected);
}

void tst_LocatorFrame::readers_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<Bytes>("value");
    QTest::addColumn<bool>("ok");
    // Holds the output as text even where ok is false, because the state a failed read leaves
    // behind is checked too.
    QTest::addColumn<QString>("result");

    QTest::newRow("text") << "string" << HexBytes("41 42 00") << true << "AB";
    QTest::newRow("text runs to the first NUL")
        << "string" << HexBytes("41 00 42 00") << true << "A";
    QTest::newRow("text without closing NUL") << "string" << HexBytes("41 42") << false << "";
    QTest::newRow("text of length 0") << "string" << Bytes() << false << "";
    QTest::newRow("u32") << "u32" << HexBytes("C0 A8 01 0A") << true << "c0a8010a";
    QTest::newRow("u32 of 3 bytes") << "u32" << HexBytes("C0 A8 01") << false << "0";
    QTest::newRow("u32 of 5 bytes") << "u32" << HexBytes("00 C0 A8 01 0A") << false << "0";
    // 05 reads as 1: a non-zero byte is normalised, not passed on.
    QTest::newRow("flag") << "bool" << HexBytes("05") << true << "1";
    QTest::newRow("flag of 2 bytes") << "bool" << HexBytes("00 01") << false << "0";
    QTest::newRow("fixed 6") << "fixed6" << HexBytes("00 1F 44 47 AB CD") << true << "001f4447abcd";
    QTest::newRow("fixed 6 given 5")
        << "fixed6" << HexBytes("00 1F 44 47 AB") << false << "ffffffffffff";
    QTest::newRow("bytes") << "bytes" << HexBytes("01 02 03") << true << "010203";
    QTest::newRow("bytes of length 0") << "bytes" << Bytes() << true << "";
    QTest::newRow("key/value") << "keyvalue" << HexBytes("03 6B 65 79 76 61 6C") << true
                               << "key=val";
    QTest::newRow("key/value without value") << "keyvalue" << HexBytes("02 6B 65") << true << "ke=";
    QTest::newRow("key/value empty key") << "keyvalue" << HexBytes("00 76") << true << "=v";
    QTest::newRow("key/value of length 0") << "keyvalue" << Bytes() << false << "=";
    // The key length byte lies: only the key bytes inside the element are read.
    QTest::newRow("key length past the element")
        << "keyvalue" << HexBytes("05 6B 65") << false << "ke=";
}

void tst_LocatorFrame::readers()
{
    QFETCH(QString, reader);
    QFETCH(Bytes, value);
    QFETCH(bool, ok);
    QFETCH(QString, result);

    // Each value is copied to a block of its own size, so a read past it shows under the sanitizer.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[value.size()]);
    std::copy(value.begin(), value.end(), exact.get());
    // The length field is one byte, so a row's value may have at most 255 bytes. For an empty
    // value the pointer is non-null but must not be read.
    const tcElement tight{7, static_cast<uint8_t>(value.size()), exact.get()};

    bool got = false;
    QString text;
    if (reader == "string") {
        // The outputs start with values no row expects back, except for fixed6, so a reader that
        // fails without resetting them is caught: text without a NUL must give "" and not "stale".
        tcString out("stale");
        got = GetTlvString(tight, out);
        text = out.toQString();
    } else if (reader == "u32") {
        uint32_t out = 7;
        got = GetTlvU32(tight, out);
        text = QString::number(out, 16);
    } else if (reader == "bool") {
        uint8_t out = 7;
        got = GetTlvBool(tight, out);
        text = QString::number(out);
    } else if (reader == "fixed6") {
        uint8_t out[6];
        // The rejected five-byte row expects this fill back, so no part of the short value may
        // reach the buffer.
        std::fill(out, out + 6, 0xFF);
        got = GetTlvFixed(tight, out, 6);
        text = Hex(out, 6);
    } else if (reader == "bytes") {
        tcDynArray<uint8_t> out;
        // The 9 must disappear: GetTlvBytes replaces the content and does not append, even for a
        // value of length 0.
        out.Append(9);
        got = GetTlvBytes(tight, out);
        text = Hex(out.data, static_cast<size_t>(out.count));
    } else if (reader == "keyvalue") {
        tcString key("stale");
        tcString val("stale");
        got = GetTlvKeyValue(tight, key, val);
        text = key.toQString() + "=" + val.toQString();
    }
    // A reader name must match one of the branches exactly; an unknown one calls no reader and
    // leaves got false and text empty.
    QCOMPARE(got, ok);
    QCOMPARE(text, result);
}

// A QCoreApplication is enough because nothing here needs a GUI. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_LocatorFrame)
#include "tst_LocatorFrame.moc"
