/*
 * Tests the device record of the locator protocol and the messages built around it. Payloads are
 * put together from small element builders, decoded into a tcDevInfo, and compared either as a
 * one-line description or as bytes after encoding again. Expected CRCs come from constants in the
 * shared vectors header. The record keeps the CRC it received, while its setters bring that CRC up
 * to date, so many tests compare GetCrc with ComputeCrc. Later tests cover the text dump and the
 * ping, set, device-info and device-removed messages.
 */
#include "common/core/tcDevInfo.h"

#include "common/core/LocatorMessages.h"
#include "tests/common/core/LocatorVectors.h"
#include "tests/support/HexBytes.h"

#include <QtTest>

#include <string>

using namespace IddTlnxLocator;

using Bytes = std::vector<uint8_t>;
// Lets QTest::addColumn and QFETCH carry byte vectors as a column type.
Q_DECLARE_METATYPE(Bytes)

namespace {

// One locator element written out by hand: tag byte, length byte, value.
Bytes E(uint8_t tag, const Bytes& value)
{
    // The length is a single byte, so a value must not exceed 255 bytes; a longer one would get a
    // wrapped length.
    return Bytes{tag, static_cast<uint8_t>(value.size())} + value;
}

Bytes E(uint8_t tag, const char* hexValue)
{
    return E(tag, HexBytes(hexValue));
}

// The characters alone, with no NUL at the end. Details need this form, and the decode rows use it
// to build a text that lacks its terminator.
Bytes Chars(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes ToBytes(const tcDynArray<uint8_t>& array)
{
    // An empty array gives an empty vector without touching its data pointer.
    return array.count > 0 ? Bytes(array.data, array.data + array.count) : Bytes();
}

// The four elements every record ends with.
Bytes Trailer(uint32_t macWritable, uint32_t ipMask, uint32_t stringMask, uint32_t crc)
{
    // Four elements of 2 + 4 bytes make 24 bytes. The wire order is MAC mask, address mask, text
    // mask and CRC, although the CRC has the lowest tag.
    return E(21, U32(macWritable)) + E(22, U32(ipMask)) + E(23, U32(stringMask)) + E(15, U32(crc));
}

// A detail's value is the key length, the key and then the text, with no separator: 06, "serial",
// "1234" is 11 bytes. Tag 14 is a read-only detail and tag 24 a writable one. Swapping the two
// changes only their order.
Bytes SampleDetails(bool swapped)
{
    const Bytes serial = E(14, Bytes{6} + Chars("serial") + Chars("1234"));
    const Bytes mode = E(24, Bytes{4} + Chars("mode") + Chars("auto"));
    return swapped ? mode + serial : serial + mode;
}

// The sample record as a unit sends it, in the order the encoder writes: the same fields as the
// CRC generator script lays out.
Bytes SamplePayload(bool swappedDetails = false, uint32_t crc = kSampleRecordCrc)
{
    // The masks use bit n for index n. Address mask 0x3 marks ipaddr and netmask but not gateway,
    // and text mask 0x6 marks name and location, at indexes 1 and 2. Tag 5, the host data, comes
    // after tag 11, so the tags don't rise steadily.
    return E(17, "00 1F 44 47 AB CD") + E(18, "C0 A8 01 0A") + E(19, "FF FF FF 00") +
           E(20, "C0 A8 01 01") + E(2, Text("Studio 1")) + E(3, Text("Rack 3")) +
           E(6, Text("audio")) + E(7, Text("Maker")) + E(8, Text("Trell")) + E(9, Text("trell")) +
           E(10, Text("3.3.15")) + E(11, Text("B2")) + E(5, Text("hd")) + E(16, "01") +
           SampleDetails(swappedDetails) + Trailer(1, 0x3, 0x6, crc);
}

// For payloads that are expected to decode. It stops the program on failure because QVERIFY
// returns without a value and doesn't fit a function that returns a record.
tcDevInfo Decoded(const Bytes& payload)
{
    tcDevInfo record;
    if (record.Decode(payload.data(), payload.size()) != 0)
        qFatal("test payload has a malformed address block");
    return record;
}

// Everything the record holds but its CRC, as "key=value" words; "/w" marks writable fields.
QString Describe(const tcDevInfo& record)
{
    // The order must follow the kStr indexes, since the loop below uses one index for both the key
    // and the record's field. Output follows this order, not the wire order, so host_data comes
    // first.
    static const char* const stringKeys[kStrCount] = {
        "host_data", "name", "location", "category", "vendor", "product", "component", "sw", "hw"};
    static const char* const ipKeys[kIpCount] = {"ipaddr", "netmask", "gateway"};
    const auto mark = [](bool writable) { return QString(writable ? "/w" : ""); };
    QStringList words;
    if (record.HasMac() || record.IsMacWritable())
        words << "mac=" + record.GetMacText().toQString() + mark(record.IsMacWritable());
    for (int i = 0; i < kIpCount; ++i) {
        // A field shows when it is set or merely writable, so a mark on a missing gateway reads
        // gateway=00000000/w.
        if (record.IsIpSet(i) || record.IsIpWritable(i))
            words << QStringLiteral("%1=%2").arg(ipKeys[i]).arg(record.GetIp(i), 8, 16,
                                                                QLatin1Char('0')) +
                         mark(record.IsIpWritable(i));
    }
    for (int i = 0; i < kStrCount; ++i) {
        if (record.IsStringSet(i) || record.IsStringWritable(i))
            words
                << QStringLiteral("%1=\"%2\"").arg(stringKeys[i], record.GetString(i).toQString()) +
                       mark(record.IsStringWritable(i));
    }
    if (record.HasReboot())
        words << QStringLiteral("reboot=%1").arg(record.GetReboot());
    const tcDynArray<tcDetail>& details = record.GetDetails();
    for (int32_t i = 0; i < details.count; ++i)
        words << QStringLiteral("detail:%1=%2")
                         .arg(details.data[i].key.toQString(), details.data[i].value.toQString()) +
                     mark(details.data[i].writable);
    // Values may hold blanks themselves, as "Studio 1" does, so splitting the result at blanks
    // works only where the words are known to have none.
    return words.join(' ');
}

QStringList Lines(const tcDynArray<tcString>& lines)
{
    QStringList out;
    for (int32_t i = 0; i < lines.count; ++i)
        out << lines.data[i].toQString();
    return out;
}

} // namespace

// Slots ending in _data fill the rows for the slot of the same name; Qt Test runs the others as
// tests.
class tst_tcDevInfo : public QObject
{
    Q_OBJECT

private slots:
    void freshRecord();
    void sampleRoundTrip();
    void settersKeepCrcCurrent();
    void crcDependsOnDetailOrder();
    void decode_data();
    void decode();
    void decodeStartsFromAFreshRecord();
    void longTextsAreCut();
    void clearKeepsEditableMarks();
    void details();
    void readersOutsideTheArrays();
    void copiesAreIndependent();
    void dump_data();
    void dump();
    void messageBodies();
    void devInfoMessage_data();
    void devInfoMessage();
    void devRemovedMessage_data();
    void devRemovedMessage();
};

// A new record already has a valid CRC, and its masks and CRC are written even when no field is
// set. GetMacText gives zeros here although no MAC is present, so HasMac has to be asked to tell
// the two apart.
void tst_tcDevInfo::freshRecord()
{
    const tcDevInfo record;
    QCOMPARE(record.GetCrc(), kEmptyRecordCrc);
    QCOMPARE(record.ComputeCrc(), kEmptyRecordCrc);
    QCOMPARE(Describe(record), QString());
    QCOMPARE(record.GetMacText(), tcString("00:00:00:00:00:00"));

    tcDynArray<uint8_t> out;
    record.Encode(out);
    QCOMPARE(ToBytes(out), Trailer(0, 0, 0, kEmptyRecordCrc));
    QCOMPARE(out.count, 24);

    // Encode appends.
    record.Encode(out);
    QCOMPARE(out.count, 48);
}

// The bytes can match exactly because SamplePayload uses the encoder's own order; a payload in
// another order would decode alike but come back rearranged.
void tst_tcDevInfo::sampleRoundTrip()
{
    const tcDevInfo record = Decoded(SamplePayload());
    QCOMPARE(Describe(record),
             QString("mac=00:1F:44:47:AB:CD/w ipaddr=c0a8010a/w netmask=ffffff00/w "
                     "gateway=c0a80101 host_data=\"hd\" name=\"Studio 1\"/w "
                     "location=\"Rack 3\"/w category=\"audio\" vendor=\"Maker\" "
                     "product=\"Trell\" component=\"trell\" sw=\"3.3.15\" hw=\"B2\" reboot=1 "
                     "detail:serial=1234 detail:mode=auto/w"));
    QCOMPARE(record.GetCrc(), kSampleRecordCrc);
    QCOMPARE(record.ComputeCrc(), kSampleRecordCrc);
    QCOMPARE(record.IdentityCrc(), kSampleIdentityCrc);

    tcDynArray<uint8_t> out;
    record.Encode(out);
    QCOMPARE(ToBytes(out), SamplePayload());
}

// Builds the sample through the setters, which leave every field read-only. The full CRC therefore
// differs from the decoded sample's, while the identity CRC is the same in both tests.
void tst_tcDevInfo::settersKeepCrcCurrent()
{
    const uint8_t mac[6] = {0x00, 0x1F, 0x44, 0x47, 0xAB, 0xCD};
    tcDevInfo record;
    record.SetMac(mac);
    record.SetIpAddr(0xC0A8010A);
    record.SetNetmask(0xFFFFFF00);
    record.SetGateway(0xC0A80101);
    record.SetName("Studio 1");
    record.SetLocation("Rack 3");
    record.SetCategory("audio");
    record.SetVendor("Maker");
    record.SetProduct("Trell");
    record.SetComponent("trell");
    record.SetSw("3.3.15");
    record.SetHw("B2");
    record.SetHostData("hd");
    record.SetReboot(1);
    // AddDetail returns the number of details after adding, here 1 and in the details test 3.
    // SetDetail adds a key that isn't there yet.
    QCOMPARE(record.AddDetail("serial", "1234"), 1);
    record.SetDetail("mode", "auto");
    QCOMPARE(record.GetCrc(), kSampleReadOnlyCrc);
    QCOMPARE(record.IdentityCrc(), kSampleIdentityCrc);

    // The writable masks are decoding aids: they leave the stored CRC behind.
    record.SetStringWritableMask(0x6);
    QCOMPARE(record.GetCrc(), kSampleReadOnlyCrc);
    QVERIFY(record.ComputeCrc() != kSampleReadOnlyCrc);

    tcDevInfo zeroMac;
    // A null pointer stores a zero MAC and marks it as present. The CRC stays that of the empty
    // record, so equal CRCs don't prove that the same fields are set.
    zeroMac.SetMac(nullptr);
    QVERIFY(zeroMac.HasMac());
    QCOMPARE(zeroMac.GetMacText(), tcString("00:00:00:00:00:00"));
    QCOMPARE(zeroMac.GetCrc(), kEmptyRecordCrc);
}

// The payload carries CRC 0, which Decode stores as it is, so the test has to ask ComputeCrc for
// the real value.
void tst_tcDevInfo::crcDependsOnDetailOrder()
{
    const tcDevInfo swapped = Decoded(SamplePayload(true, 0));
    QCOMPARE(swapped.ComputeCrc(), kSampleSwappedDetailsCrc);
    QVERIFY(kSampleSwappedDetailsCrc != kSampleRecordCrc);
}

void tst_tcDevInfo::decode_data()
{
    QTest::addColumn<Bytes>("payload");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("description");

    QTest::newRow("empty payload") << Bytes() << 0 << "";
    // The block packs MAC, address, netmask and gateway: 6 + 4 + 4 + 4 = 18 bytes.
    QTest::newRow("address block of 18 bytes")
        << E(1, "00 1F 44 47 AB CD C0 A8 01 0A FF FF FF 00 C0 A8 01 01") << 0
        << "mac=00:1F:44:47:AB:CD ipaddr=c0a8010a netmask=ffffff00 gateway=c0a80101";
    // A block of the wrong length also wipes the MAC and address that the valid elements before it
    // had set, and makes Decode return 1.
    QTest::newRow("address block of 17 bytes clears the addresses")
        << E(17, "00 1F 44 47 AB CD") + E(18, "0A 00 00 01") +
               E(1, "00 1F 44 47 AB CD C0 A8 01 0A FF FF FF 00 C0 A8 01")
        << 1 << "";
    QTest::newRow("address block of 19 bytes")
        << E(1, "00 1F 44 47 AB CD C0 A8 01 0A FF FF FF 00 C0 A8 01 01 00") << 1 << "";
    QTest::newRow("text without NUL gives a present empty name")
        << E(2, Chars("Studio")) << 0 << "name=\"\"";
    QTest::newRow("text of length 0") << E(11, Bytes()) << 0 << "hw=\"\"";
    QTest::newRow("text cut to 31 characters")
        << E(3, Text(std::string(40, 'x').c_str())) << 0 << "location=\"" + QString(31, 'x') + "\"";
    QTest::newRow("MAC of 5 bytes is ignored") << E(17, "00 1F 44 47 AB") << 0 << "";
    // Unlike a MAC of the wrong length, which is ignored, a badly sized address counts as present
    // with value 0.
    QTest::newRow("IP of 3 bytes is present with 0")
        << E(19, "FF FF FF") << 0 << "netmask=00000000";
    QTest::newRow("reboot of 2 bytes is present with 0") << E(16, "01 01") << 0 << "reboot=0";
    QTest::newRow("reboot of any non-zero byte is 1") << E(16, "07") << 0 << "reboot=1";
    // Mask 2 has bit 0 clear, so the MAC appears without a writable mark.
    QTest::newRow("MAC writable reads bit 0 only")
        << E(21, "00 00 00 02") + E(17, "00 00 00 00 00 01") << 0 << "mac=00:00:00:00:00:01";
    // Address mask 0x4 is bit 2, the gateway. Text mask 0x80000101 has bits 0 and 8, host_data and
    // hw; bit 31 lies beyond the nine texts and has no effect.
    QTest::newRow("writable masks mark entries even when not given")
        << E(22, "00 00 00 04") + E(23, "80 00 01 01") << 0
        << "gateway=00000000/w host_data=\"\"/w hw=\"\"/w";
    // The key claims 9 characters but only the two bytes of "ke" follow, so the key becomes "ke"
    // and the value stays empty.
    QTest::newRow("detail with the key length past the element keeps what is there")
        << E(24, "09 6B 65") << 0 << "detail:ke=/w";
    QTest::newRow("detail of length 0 is empty") << E(14, Bytes()) << 0 << "detail:=";
    // Tags 25 and 32 belong to the messages that wrap a record, as an old CRC and a reply port.
    // The record must step over them, because both can share one payload.
    QTest::newRow("unknown tags are skipped")
        << E(4, "01") + E(12, "02 03") + E(13, Bytes()) + E(25, "00 00 00 01") + E(26, "05") +
               E(32, "D9 03") + E(255, "00") + E(7, Text("Maker"))
        << 0 << "vendor=\"Maker\"";
    // The last element claims 0x20 = 32 bytes with only three left. That ends the walk but isn't
    // an error, so the result stays 0.
    QTest::newRow("element past the end ends the walk, earlier elements stay")
        << E(7, Text("Maker")) + HexBytes("08 20 41 42 00") << 0 << "vendor=\"Maker\"";
    QTest::newRow("stray last byte") << E(16, "01") + HexBytes("02") << 0 << "reboot=1";
}

void tst_tcDevInfo::decode()
{
    QFETCH(Bytes, payload);
    QFETCH(int, result);
    QFETCH(QString, description);

    // An exact-size copy, so a read past the payload shows under the sanitizer.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[payload.size()]);
    std::copy(payload.begin(), payload.end(), exact.get());

    tcDevInfo record;
    // The result reports only a bad address block. Other malformed elements return 0, which is why
    // the description is compared in every row.
    QCOMPARE(record.Decode(exact.get(), payload.size()), result);
    QCOMPARE(Describe(record), description);
}

// Decodes twice into one object: nothing of the full sample may survive, neither fields nor
// writable marks. The received CRC 0x12345678 doesn't match the content and is stored without
// complaint.
void tst_tcDevInfo::decodeStartsFromAFreshRecord()
{
    tcDevInfo record = Decoded(SamplePayload());
    const Bytes plain = E(7, Text("Maker")) + Trailer(0, 0, 0, 0x12345678);
    QCOMPARE(record.Decode(plain.data(), plain.size()), 0);
    QCOMPARE(Describe(record), QString("vendor=\"Maker\""));
    QCOMPARE(record.GetCrc(), 0x12345678u);
}

// Names are cut to 31 characters, and a detail's key and value to 100 each. The detail's length
// byte is then 1 + 100 + 100 = 201, or 0xC9, which still fits in one byte; 0x64 is the key length.
void tst_tcDevInfo::longTextsAreCut()
{
    tcDevInfo record;
    record.SetName(std::string(40, 'n'));
    QCOMPARE(record.GetName().Length(), 31);
    record.AddDetail(std::string(150, 'k'), std::string(150, 'v'));

    tcDynArray<uint8_t> out;
    record.Encode(out);
    const Bytes expected = E(2, Text(std::string(31, 'n').c_str())) + HexBytes("0E C9 64") +
                           Chars(std::string(100, 'k')) + Chars(std::string(100, 'v')) +
                           Trailer(0, 0, 0, record.GetCrc());
    QCOMPARE(ToBytes(out), expected);

    const tcDevInfo back = Decoded(expected);
    QCOMPARE(back.GetDetail(std::string(100, 'k')), tcString(std::string(100, 'v')));
}

// Clear drops the values and details and recomputes the CRC. A name can therefore be writable and
// not set at the same time, which is why Describe still prints it.
void tst_tcDevInfo::clearKeepsEditableMarks()
{
    tcDevInfo record = Decoded(SamplePayload());
    record.Clear();
    // Unit-side editability of the texts and the MAC stays; addresses lose theirs.
    QCOMPARE(Describe(record), QString("mac=00:00:00:00:00:00/w name=\"\"/w location=\"\"/w"));
    QCOMPARE(record.GetCrc(), record.ComputeCrc());
    QVERIFY(!record.IsStringSet(kStrName));
}

void tst_tcDevInfo::details()
{
    tcDevInfo record = Decoded(SamplePayload());
    QVERIFY(record.IsDetailWritable("mode"));
    QVERIFY(!record.IsDetailWritable("serial"));
    QVERIFY(!record.IsDetailWritable("absent"));
    QVERIFY(!record.HasDetail("absent"));
    QCOMPARE(record.GetDetail("absent"), tcString());
    // Keys are compared with regard to case.
    QVERIFY(!record.HasDetail("Mode"));

    // Changing a value keeps the detail's writable mark, and the CRC follows.
    record.SetDetail("mode", "manual");
    QCOMPARE(record.GetDetail("mode"), tcString("manual"));
    QVERIFY(record.IsDetailWritable("mode"));
    QCOMPARE(record.GetCrc(), record.ComputeCrc());

    // A repeated key: the first answers, and SetDetail changes only that one.
    QCOMPARE(record.AddDetail("serial", "5678"), 3);
    QCOMPARE(record.GetDetail("serial"), tcString("1234"));
    record.SetDetail("serial", "9");
    // The last three words are the details, none of which holds a blank. The repeated key went to
    // the end, without a writable mark.
    QCOMPARE(Describe(record).section(' ', -3),
             QString("detail:serial=9 detail:mode=manual/w detail:serial=5678"));
}

// Indexes below zero or at the count are accepted: readers answer 0, false or an empty text, and
// setters do nothing, which the unchanged CRC confirms.
void tst_tcDevInfo::readersOutsideTheArrays()
{
    tcDevInfo record = Decoded(SamplePayload());
    QCOMPARE(record.GetIp(kIpCount), 0u);
    QCOMPARE(record.GetIp(-1), 0u);
    QVERIFY(!record.IsIpSet(kIpCount));
    QVERIFY(!record.IsIpWritable(-1));
    QCOMPARE(record.GetString(kStrCount), tcString());
    QVERIFY(!record.IsStringSet(-1));
    QVERIFY(!record.IsStringWritable(kStrCount));

    const uint32_t crc = record.GetCrc();
    record.SetIp(kIpCount, 1);
    record.SetString(-1, "x");
    QCOMPARE(record.GetCrc(), crc);
}

// Changes both a plain text and a detail in the copy, since details sit in a separate array that
// two records must not share.
void tst_tcDevInfo::copiesAreIndependent()
{
    const tcDevInfo original = Decoded(SamplePayload());
    tcDevInfo copy(original);
    copy.SetName("Other");
    copy.SetDetail("serial", "0");
    QCOMPARE(original.GetName(), tcString("Studio 1"));
    QCOMPARE(original.GetDetail("serial"), tcString("1234"));

    // The copy now holds different values, so assignment has to replace them, details included.
    copy = original;
    QCOMPARE(Describe(copy), Describe(original));
    QCOMPARE(copy.GetCrc(), original.GetCrc());
}

void tst_tcDevInfo::dump_data()
{
    QTest::addColumn<Bytes>("payload");
    QTest::addColumn<QStringList>("expected");

    // With no payload to set it, the CRC shown is the one a new record starts with.
    QTest::newRow("fresh record") << Bytes() << QStringList{"crc=0x6909ACB0, Number of Details: 0"};
    // Text mask 0x4 is bit 2, location, so only that text gets "/w". The dump prints the stored
    // CRC, here an arbitrary value, and doesn't compute one.
    QTest::newRow("name and writable location")
        << E(2, Text("Studio 1")) + E(3, Text("Rack 3")) + Trailer(0, 0, 0x4, 0xA1B2C3D4)
        << QStringList{"name=\"Studio 1\", location=\"Rack 3\"/w",
                       "crc=0xA1B2C3D4, Number of Details: 0"};
    // Related fields share a line. With vendor missing, category starts its line without a comma,
    // and a line with no present field is left out. Reboot is printed even when its value is 0,
    // because the element was there.
    QTest::newRow("separator only before a later present item")
        << E(6, Text("audio")) + E(9, Text("trell")) + E(5, Text("hd")) + E(20, "0A 00 00 01") +
               E(11, Text("B2")) + E(16, "00") + Trailer(0, 0, 0, 0x1)
        << QStringList{"category=\"audio\"",      "component=\"trell\"",
                       "host_data=\"hd\"",        "gateway=\"10.0.0.1\"",
                       "hw=\"B2\", reboot=\"0\"", "crc=0x00000001, Number of Details: 0"};
    QTest::newRow("MAC without writable mark")
        << E(17, "00 1F 44 47 AB CD") + Trailer(0, 0, 0, 0x2)
        << QStringList{"macaddr=\"00:1F:44:47:AB:CD\", crc=0x00000002, Number of Details: 0"};
    // Details are numbered from 1 and marked r or w, and the lines follow the dump's own grouping,
    // so vendor comes before name although the wire has name first.
    QTest::newRow("sample record")
        << SamplePayload()
        << QStringList{"vendor=\"Maker\", category=\"audio\"",
                       "product=\"Trell\", component=\"trell\"",
                       "name=\"Studio 1\"/w, location=\"Rack 3\"/w, host_data=\"hd\"",
                       "ipaddr=\"192.168.1.10\"/w, netmask=\"255.255.255.0\"/w, "
                       "gateway=\"192.168.1.1\"",
                       "sw=\"3.3.15\", hw=\"B2\", reboot=\"1\"",
                       "macaddr=\"00:1F:44:47:AB:CD\"/w, crc=0x82EFD88D, Number of Details: 2",
                       "detail-1:r: name: \"serial\" value: \"1234\"",
                       "detail-2:w: name: \"mode\" value: \"auto\""};
}

void tst_tcDevInfo::dump()
{
    QFETCH(Bytes, payload);
    QFETCH(QStringList, expected);

    QCOMPARE(Lines(DumpLocatorDevInfo(Decoded(payload))), expected);
}

// Message encoders replace the buffer's content, unlike the record's Encode, which appends: the
// 0xEE is gone, and the same buffer serves all three messages.
void tst_tcDevInfo::messageBodies()
{
    // The ping that asks every unit: reply port, then the 24 bytes of the empty record.
    tcPingMsg ping;
    ping.replyPort = 0xD903;
    tcDynArray<uint8_t> out;
    out.Append(0xEE);
    ping.Encode(out);
    QCOMPARE(ToBytes(out), E(32, "D9 03") + Trailer(0, 0, 0, kEmptyRecordCrc));
    // The reply port element takes 2 + 2 bytes, and the empty record adds 24.
    QCOMPARE(out.count, 28);

    // A ping for one unit carries only its MAC.
    const uint8_t mac[6] = {0x00, 0x1F, 0x44, 0x47, 0xAB, 0xCD};
    ping.record.SetMac(mac);
    ping.Encode(out);
    QCOMPARE(ToBytes(out),
             E(32, "D9 03") + E(17, "00 1F 44 47 AB CD") + Trailer(0, 0, 0, ping.record.GetCrc()));

    // A reboot: reply port, old CRC, then the record with the values to set.
    tcSetMsg set;
    set.replyPort = 0x1234;
    set.oldCrc = 0xCAFEF00D;
    // Set before the address but written after it, since the element order is fixed by the encoder
    // and not by the calls.
    set.record.SetReboot(1);
    set.record.SetIpAddr(0x0A000002);
    set.Encode(out);
    QCOMPARE(ToBytes(out), E(32, "12 34") + E(25, "CA FE F0 0D") + E(18, "0A 00 00 02") +
                               E(16, "01") + Trailer(0, 0, 0, set.record.GetCrc()));
}

void tst_tcDevInfo::devInfoMessage_data()
{
    QTest::addColumn<Bytes>("payload");
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("oldCrc");

    QTest::newRow("no old CRC") << SamplePayload() << 0 << 0u;
    QTest::newRow("old CRC after the record")
        << SamplePayload() + E(25, "CA FE F0 0D") << 0 << 0xCAFEF00Du;
    // The last element 25 decides even when its length is wrong: the valid value before it is
    // replaced by 0.
    QTest::newRow("old CRC of 3 bytes reads 0")
        << E(25, "CA FE F0 0D") + E(25, "CA FE F0") << 0 << 0u;
    // A bad address block makes the result 1, yet the old CRC after it is still read, so callers
    // get 9 along with the failure.
    QTest::newRow("malformed address block") << E(1, "00 1F") + E(25, "00 00 00 09") << 1 << 9u;
}

void tst_tcDevInfo::devInfoMessage()
{
    QFETCH(Bytes, payload);
    QFETCH(int, result);
    QFETCH(uint, oldCrc);

    tcDevInfoMsg message;
    // A leftover value that Decode must overwrite; the row without an old CRC expects 0, not 77.
    message.oldCrc = 77;
    QCOMPARE(message.Decode(payload.data(), payload.size()), result);
    QCOMPARE(message.oldCrc, oldCrc);
}

void tst_tcDevInfo::devRemovedMessage_data()
{
    QTest::addColumn<Bytes>("payload");
    QTest::addColumn<uint>("crc");

    QTest::newRow("one CRC") << E(25, "00 00 00 2A") << 42u;
    // Tag 15 is the record's own CRC and doesn't count as the CRC of the removed device.
    QTest::newRow("no element 25") << E(15, "00 00 00 2A") << 0u;
    QTest::newRow("the last one wins") << E(25, "00 00 00 01") + E(25, "00 00 00 02") << 2u;
    QTest::newRow("CRC of 2 bytes reads 0") << E(25, "00 00 00 01") + E(25, "00 02") << 0u;
    // Hex 19 is tag 25 with a claimed length of 9 and only four bytes behind it. The element is
    // dropped whole, so the earlier value 1 stays; contrast the two-byte CRC above, which fits the
    // payload and resets the value to 0.
    QTest::newRow("walk ends at a lying length")
        << E(25, "00 00 00 01") + HexBytes("19 09 00 00 00 02") << 1u;
}

void tst_tcDevInfo::devRemovedMessage()
{
    QFETCH(Bytes, payload);
    QFETCH(uint, crc);

    tcDevRemovedMsg message;
    // Starts from a value no row expects, so a Decode that left the member alone would fail the
    // rows that expect 0.
    message.crc = 77;
    message.Decode(payload.data(), payload.size());
    QCOMPARE(message.crc, crc);
}

QTEST_GUILESS_MAIN(tst_tcDevInfo)
#include "tst_tcDevInfo.moc"
