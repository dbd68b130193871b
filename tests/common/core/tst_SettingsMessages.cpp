/*
 * Checks the settings messages, whose bodies are a run of elements, each a 16-bit type, a 16-bit
 * length and a value, high byte first. The static Fields of a record hands type numbers and fields
 * to a visitor: tcDump turns them into text for comparing, tcFill writes test values into them.
 * Decode rows go from hex to dump text, encode rows from named members to hex, and the round trips
 * run filled records through both. The console string stands apart: its body is bare text with a
 * size limit, without elements.
 */
#include "common/core/SettingsMessages.h"

#include "common/core/MessageCatalogue.h"

#include "tests/support/HexBytes.h"
#include "tests/support/RecordTests.h"

#include <QtTest>

#include <map>
#include <typeinfo>

using namespace tcIddK7Gui;

using Bytes = std::vector<uint8_t>;
Q_DECLARE_METATYPE(Bytes)

namespace {

// These overloads must stay above tcDump. Its template calls Text with built-in and std types, for
// which lookup finds only what is declared before the template.
QString Text(uint8_t v)
{
    return QString::number(v);
}
// Printed as a word, so that a flag cannot pass for a uint8_t field that holds 0 or 1.
QString Text(bool v)
{
    return v ? "true" : "false";
}
QString Text(uint16_t v)
{
    return QString::number(v);
}
QString Text(uint32_t v)
{
    return QString::number(v);
}
// The quotes keep an empty string visible in a dump.
QString Text(const std::string& v)
{
    return '"' + QString::fromStdString(v) + '"';
}
QString Text(const std::vector<uint32_t>& v)
{
    QStringList items;
    for (uint32_t item : v)
        items << QString::number(item);
    return '[' + items.join(',') + ']';
}
template <size_t N>
QString Text(const std::array<uint8_t, N>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(N)).toHex();
}

// Writes every field of a record as "type=value", in field list order, so one line of expected
// text states what a body decodes to, defaults included.
class tcDump
{
public:
    // Takes the field as const, so that Dump can walk a const record or a temporary such as R{}.
    template <class T>
    void operator()(uint16_t type, const T& field)
    {
        m_items << QString("%1=%2").arg(type).arg(Text(field));
    }
    QString Result() const { return m_items.join(' '); }

private:
    QStringList m_items;
};

template <class R>
QString Dump(const R& record)
{
    tcDump dump;
    R::Fields(record, dump);
    return dump.Result();
}

// Gives every field a value unlike its default and unlike the other fields, wide values with
// their high bytes set, so a round trip shows any element of the wrong width or type.
class tcFill
{
public:
    template <class T>
    void operator()(uint16_t type, T& field)
    {
        Set(type, field);
    }

private:
    // Wraps for types from 255 up: 282 gives 283 - 256 = 27.
    static void Set(uint16_t type, uint8_t& f) { f = uint8_t(type + 1); }
    // A flag has only two values, so flipping it is the one way to differ from the default.
    static void Set(uint16_t, bool& f) { f = !f; }
    // Type 226 is 0xE2 and gives 0x80E2; a field cut to one byte would lose the 0x80.
    static void Set(uint16_t type, uint16_t& f) { f = uint16_t(0x8000 | type); }
    // The shift binds before the |, so type 37, which is 0x25, gives 0x8000255A.
    static void Set(uint16_t type, uint32_t& f) { f = 0x80000000u | uint32_t(type) << 8 | 0x5A; }
    static void Set(uint16_t type, std::string& f) { f = "text " + std::to_string(type); }
    static void Set(uint16_t type, std::vector<uint32_t>& f) { f = {type, 0xFFFFFFFFu}; }
    template <size_t N>
    static void Set(uint16_t type, std::array<uint8_t, N>& f)
    {
        // The bytes count up from the low byte of the type, so that swapped bytes show: 261 gives
        // 05 06 07 and so on.
        for (size_t i = 0; i < N; ++i)
            f[i] = uint8_t(type + i);
    }
};

template <class R>
void CheckDecode(const Bytes& body, const QString& expected)
{
    R record;
    // Decode has to return 0 in these rows, also where an element is unknown or has the wrong
    // length.
    QCOMPARE(record.Decode(body.data(), body.size()), 0);
    QCOMPARE(Dump(record), expected);
}

using DecodeCheck = void (*)(const Bytes&, const QString&);

// A data row can carry a message id but not a type, so the id leads to the check compiled for its
// record. A message used in a decode row needs an entry here, otherwise at() throws
// std::out_of_range.
const std::map<int, DecodeCheck> kDecodeChecks = {
    {kMsgVersion, &CheckDecode<tcVersion>},
    {kMsgNetInfo, &CheckDecode<tcNetInfo>},
    {kMsgClockInfo, &CheckDecode<tcClockInfo>},
    {kMsgTimestamp, &CheckDecode<tcTimeStamp>},
    {kMsgFrontPanelPassword, &CheckDecode<tcFpPasscode>},
    {kMsgSnmpInfo, &CheckDecode<tcSnmpInfo>},
    {kMsgDisplaySetting, &CheckDecode<tcDispSettings>},
    {kMsgRouteMasterInfo, &CheckDecode<tcRouteMasterInfo>},
    {kMsgCpuActive, &CheckDecode<tcCpuActive>},
    {kMsgCpuSpare, &CheckDecode<tcCpuSpare>},
    {kMsgClockMasterStatus, &CheckDecode<tcClockMasterStatus>},
    {kMsgProxyServerInfo, &CheckDecode<tcProxyServerInfo>},
    {kMsgProxyClientInfo, &CheckDecode<tcProxyClientInfo>},
    {kMsgUpdatePaths, &CheckDecode<tcUpdatePaths>},
    {kMsgAlarmStatus, &CheckDecode<tcAlarmStatus>},
    {kMsgReceiverBuffering, &CheckDecode<tcRxBuffering>},
};

// A failed check returns from this helper only, not from the test function, so the records that
// follow are still tried.
template <class R>
void CheckRoundTrip()
{
    R record;
    tcFill fill;
    R::Fields(record, fill);
    const R back = Decoded<R>(EncodeChecked(record));
    QCOMPARE(Dump(back), Dump(record));
    // Guards the comparison above: if the fill had changed nothing, both dumps would show defaults
    // and match without proving anything.
    QVERIFY2(Dump(back) != Dump(R{}), typeid(R).name());
}

// The fold over the comma operator runs the records one after another, from left to right.
template <class... R>
void CheckRoundTrips()
{
    (CheckRoundTrip<R>(), ...);
}

} // namespace

class tst_SettingsMessages : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void displaySettingsKeepElementsApart();
    void reusedRecordForgetsEarlierBody();
    void encode_data();
    void encode();
    void everyRecordRoundTrips();
    void consoleStringEncode_data();
    void consoleStringEncode();
    void consoleStringDecodeKeepsEveryByte();
};

void tst_SettingsMessages::decode_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<QString>("expected");

    // Text ends in a NUL on the wire that the field does not keep: 4200 becomes "B".
    QTest::newRow("version") << int(kMsgVersion)
                             << El(33, "312e322e3300") + El(34, "4200") + El(226, "0007") +
                                    El(227, "0008") + El(58, "09")
                             << R"(33="1.2.3" 34="B" 226=7 227=8 58=9)";
    QTest::newRow("net info, name only")
        << int(kMsgNetInfo) << El(83, "61626364656667 00")
        << R"(83="abcdefg" 37=0 84=0 85=0 198=255 199=255 242=255 243=255 245=0 254=0 385=false )"
           "386=false";
    // An empty body is legal and yields the defaults. These are not all zero: 83 holds eight
    // question marks and four of the numbers are 255.
    QTest::newRow("net info, empty")
        << int(kMsgNetInfo) << Bytes{}
        << R"(83="????????" 37=0 84=0 85=0 198=255 199=255 242=255 243=255 245=0 254=0 )"
           "385=false 386=false";
    // Elements may come in any order, and the unknown 999 is skipped without an error. The dump
    // follows the field list, not the body. Addresses read as one big-endian number: c0a8010a is
    // 3232235786.
    QTest::newRow("net info, every element in another order, one unknown")
        << int(kMsgNetInfo)
        << El(386, "01") + El(85, "c0a80101") + El(84, "ffffff00") + El(999, "0102") +
               El(37, "c0a8010a") + El(83, "7261636b00") + El(198, "01") + El(199, "02") +
               El(242, "03") + El(243, "04") + El(245, "05") + El(254, "1234") + El(385, "01")
        << R"(83="rack" 37=3232235786 84=4294967040 85=3232235777 198=1 199=2 242=3 243=4 245=5 )"
           "254=4660 385=true 386=true";
    // 44 is the default of element 123; in the next row 0x30 = 48 replaces it.
    QTest::newRow("clock info without 123")
        << int(kMsgClockInfo) << El(86, "0001") + El(87, "0002") + El(260, "03") + El(262, "04")
        << "86=1 87=2 123=44 260=3 262=4";
    QTest::newRow("clock info at 48 kHz")
        << int(kMsgClockInfo) << El(123, "30") << "86=0 87=0 123=48 260=0 262=0";
    // Element 222 keeps its default "N/A" when it is absent. The wide values are big-endian: 01f4
    // is 500.
    QTest::newRow("timestamp without 222")
        << int(kMsgTimestamp)
        << El(124, "18") + El(125, "07") + El(126, "0f") + El(127, "0c") + El(128, "1e") +
               El(93, "05") + El(101, "01") + El(102, "00010203") + El(103, "01f4")
        << R"(124=24 125=7 126=15 127=12 128=30 93=5 101=true 102=66051 103=500 222="N/A")";
    QTest::newRow("timestamp with zone")
        << int(kMsgTimestamp) << El(222, "43455400")
        << R"(124=0 125=0 126=0 127=0 128=0 93=0 101=false 102=0 103=0 222="CET")";
    QTest::newRow("front panel passcode")
        << int(kMsgFrontPanelPassword) << El(132, "02") + El(131, "01") << "131=1 132=2";
    QTest::newRow("snmp") << int(kMsgSnmpInfo) << El(208, "0a000001") + El(209, "7075626c696300")
                          << R"(208=167772161 209="public")";
    QTest::newRow("display settings")
        << int(kMsgDisplaySetting) << El(235, "07") + El(234, "05") + El(233, "02") + El(232, "01")
        << "232=1 233=2 234=5 235=7";
    QTest::newRow("route master info")
        << int(kMsgRouteMasterInfo)
        << El(263, "efc00000") + El(264, "00000001") + El(265, "00000010") + El(266, "00000002") +
               El(267, "00000003")
        << "263=4022337536 264=1 265=16 266=2 267=3";
    QTest::newRow("cpu active") << int(kMsgCpuActive) << El(282, "01") + El(284, "c0a80102")
                                << "282=1 284=3232235778";
    QTest::newRow("cpu spare") << int(kMsgCpuSpare) << El(283, "01") << "283=true";
    QTest::newRow("clock master, identity of 8 bytes")
        << int(kMsgClockMasterStatus) << El(217, "01") + El(261, "0102030405060708")
        << "217=true 261=0102030405060708";
    // An identity that is not 8 bytes long is ignored as a whole, neither padded nor cut.
    QTest::newRow("clock master, identity of 6 bytes")
        << int(kMsgClockMasterStatus) << El(261, "010203040506")
        << "217=false 261=0000000000000000";
    // The 6-byte element does not disturb the identity that the first one set.
    QTest::newRow("clock master, 8 bytes then 6")
        << int(kMsgClockMasterStatus) << El(261, "0102030405060708") + El(261, "090909090909")
        << "217=false 261=0102030405060708";
    // An address takes 4 bytes, so 8 bytes make two.
    QTest::newRow("proxy server, two clients")
        << int(kMsgProxyServerInfo) << El(291, "1f90") + El(294, "c0a80102 c0a80103")
        << "291=8080 294=[3232235778,3232235779]";
    // 6 is no multiple of 4, and the list stays empty rather than keeping the one address that is
    // complete.
    QTest::newRow("proxy server, clients of 6 bytes")
        << int(kMsgProxyServerInfo) << El(294, "c0a80102 c0a8") << "291=0 294=[]";
    QTest::newRow("proxy client") << int(kMsgProxyClientInfo)
                                  << El(295, "01") + El(293, "c0a80105") + El(3, "0007") +
                                         El(291, "c350")
                                  << "295=true 293=3232235781 3=7 291=50000";
    QTest::newRow("update paths") << int(kMsgUpdatePaths)
                                  << El(341, "2f6100") + El(342, "2f6200") + El(343, "2f6300") +
                                         El(344, "2f6400")
                                  << R"(341="/a" 342="/b" 343="/c" 344="/d")";
    // Three of the four defaults are not zero or false. The next row sends the opposite of each
    // default, so it passes only if the elements are really read.
    QTest::newRow("alarms, empty")
        << int(kMsgAlarmStatus) << Bytes{} << "382=1 383=true 384=true 387=false";
    QTest::newRow("alarms, every element")
        << int(kMsgAlarmStatus) << El(382, "00") + El(383, "00") + El(384, "00") + El(387, "01")
        << "382=0 383=false 384=false 387=true";
    QTest::newRow("receiver buffering, empty")
        << int(kMsgReceiverBuffering) << Bytes{} << "389=100";
    QTest::newRow("receiver buffering")
        << int(kMsgReceiverBuffering) << El(389, "0028") << "389=40";
}

void tst_SettingsMessages::decode()
{
    QFETCH(int, message);
    QFETCH(Bytes, body);
    QFETCH(QString, expected);
    kDecodeChecks.at(message)(body, expected);
}

void tst_SettingsMessages::displaySettingsKeepElementsApart()
{
    const auto body = El(232, "01") + El(233, "02") + El(234, "05") + El(235, "07");
    tcDispSettings settings;
    QCOMPARE(settings.Decode(body.data(), body.size()), 0);
    // A dump labels values by element number, not by member, so two members swapped in the field
    // list could go unnoticed there. Reading them by name shows it.
    QCOMPARE(settings.element235, uint8_t(7));
    QCOMPARE(settings.element234, uint8_t(5));
}

void tst_SettingsMessages::reusedRecordForgetsEarlierBody()
{
    // Both flags default to false, so a value left over from this body would show after the next
    // Decode.
    const auto flags = El(385, "01") + El(386, "01");
    tcNetInfo net;
    QCOMPARE(net.Decode(flags.data(), flags.size()), 0);
    QVERIFY(net.element385 && net.element386);
    // A null pointer with size 0 counts as an empty body: it succeeds and puts the defaults back.
    QCOMPARE(net.Decode(nullptr, 0), 0);
    QVERIFY(!net.element385 && !net.element386);

    const auto path = El(341, "2f6100");
    tcUpdatePaths paths;
    QCOMPARE(paths.Decode(path.data(), path.size()), 0);
    QCOMPARE(paths.element341, std::string("/a"));
    QCOMPARE(paths.Decode(nullptr, 0), 0);
    QCOMPARE(paths.element341, std::string());
}

void tst_SettingsMessages::encode_data()
{
    QTest::addColumn<Bytes>("encoded");
    QTest::addColumn<Bytes>("expected");

    // 0053 is type 83 and 0009 its length, eight question marks and the NUL. Fields that hold
    // their defaults are sent too, not left out.
    QTest::newRow("net info, defaults")
        << Encoded(tcNetInfo{})
        << HexBytes("0053 0009 3f3f3f3f3f3f3f3f00"
                    "0025 0004 00000000  0054 0004 00000000  0055 0004 00000000"
                    "00c6 0001 ff  00c7 0001 ff  00f2 0001 ff  00f3 0001 ff"
                    "00f5 0001 00  00fe 0002 0000  0181 0001 00  0182 0001 00");
    QTest::newRow("heartbeat") << Encoded(tcHeartbeat{}) << Bytes{};
    QTest::newRow("clock info, defaults") << Encoded(tcClockInfo{})
                                          << HexBytes("0056 0002 0000  0057 0002 0000  007b 0001 2c"
                                                      "0104 0001 00  0106 0001 00");
    tcTimeStamp stamp;
    stamp.element124 = 24;
    stamp.element102 = 0x01020304;
    // Replaces the default "N/A". An empty text still goes out as an element of length 1, the NUL
    // alone.
    stamp.element222.clear();
    QTest::newRow("timestamp, empty zone text")
        << Encoded(stamp)
        << HexBytes("007c 0001 18  007d 0001 00  007e 0001 00  007f 0001 00"
                    "0080 0001 00  005d 0001 00  0065 0001 00  0066 0004 01020304"
                    "0067 0002 0000  00de 0001 00");
    tcFpPasscode passcode;
    passcode.element131 = 1;
    passcode.element132 = 2;
    QTest::newRow("front panel passcode")
        << Encoded(passcode) << HexBytes("0083 0001 01  0084 0001 02");
    QTest::newRow("reboot") << Encoded(tcReboot{}) << HexBytes("009c 0001 00");
    tcSnmpInfo snmp;
    snmp.managerAddress = 0x0A000001;
    snmp.community = "public";
    QTest::newRow("snmp") << Encoded(snmp)
                          << HexBytes("00d0 0004 0a000001  00d1 0007 7075626c696300");
    tcDispSettings display;
    display.element232 = 1;
    display.element233 = 2;
    // Set before 234, but the bytes follow the field list, so 00ea comes before 00eb.
    display.element235 = 7;
    display.element234 = 5;
    QTest::newRow("display settings in element order")
        << Encoded(display) << HexBytes("00e8 0001 01  00e9 0001 02  00ea 0001 05  00eb 0001 07");
    // Two elements go out, 0x107 = 263 and 0x109 = 265. Element 264, which tcRouteMasterInfo has
    // between them, is not sent.
    tcRouteMasterSetInfo route;
    route.rangeStart = 0xEFC00000;
    route.blocksAllowed = 16;
    QTest::newRow("route master set info")
        << Encoded(route) << HexBytes("0107 0004 efc00000  0109 0004 00000010");
    tcTrellRemove remove;
    remove.unitId = 12;
    QTest::newRow("trell remove") << Encoded(remove) << HexBytes("0003 0002 000c");
    tcCpuFailover failover;
    failover.element345 = true;
    QTest::newRow("cpu failover") << Encoded(failover) << HexBytes("0159 0001 01");
    // 0x0064 = 100 is the same default that an empty body decodes to.
    QTest::newRow("receiver buffering, default")
        << Encoded(tcRxBuffering{}) << HexBytes("0185 0002 0064");
}

void tst_SettingsMessages::encode()
{
    QFETCH(Bytes, encoded);
    QFETCH(Bytes, expected);
    QCOMPARE(ToHex(encoded), ToHex(expected));
}

void tst_SettingsMessages::everyRecordRoundTrips()
{
    // A new record has to be added to this list by hand. tcHeartbeat cannot be in it: its body is
    // empty, so its dump could not differ from the default as CheckRoundTrip demands.
    CheckRoundTrips<tcVersion, tcNetInfo, tcClockInfo, tcTimeStamp, tcFpPasscode, tcReboot,
                    tcSnmpInfo, tcDispSettings, tcRouteMasterInfo, tcRouteMasterSetInfo,
                    tcTrellRemove, tcCpuActive, tcCpuSpare, tcClockMasterStatus, tcProxyServerInfo,
                    tcProxyClientInfo, tcUpdatePaths, tcCpuFailover, tcAlarmStatus,
                    tcRxBuffering>();
}

void tst_SettingsMessages::consoleStringEncode_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<int>("dropped");

    QTest::newRow("empty") << 0 << 1 << 0;
    QTest::newRow("10 characters") << 10 << 11 << 0;
    // The body holds at most 15000 bytes and the NUL takes one of them. So 14999 characters fit,
    // and of 20000 the last 5001 are dropped.
    QTest::newRow("14999 characters, fits exactly") << 14999 << 15000 << 0;
    QTest::newRow("15000 characters") << 15000 << 15000 << 1;
    QTest::newRow("20000 characters") << 20000 << 15000 << 5001;
}

void tst_SettingsMessages::consoleStringEncode()
{
    QFETCH(int, characters);
    QFETCH(int, bodySize);
    QFETCH(int, dropped);

    tcConsoleString console;
    // Changing letters make a shifted or wrongly cut text visible, which a single repeated letter
    // would hide.
    for (int i = 0; i < characters; ++i)
        console.text.push_back(char('a' + i % 26));
    // The buffer starts with two old bytes, so the size check fails if Encode appends instead of
    // replacing.
    Bytes out{0xEE, 0xEE};
    // The result is the number of characters left out, not a status code.
    QCOMPARE(console.Encode(out), size_t(dropped));
    QCOMPARE(out.size(), size_t(bodySize));
    QCOMPARE(out.back(), uint8_t(0));
    const std::string sent(out.begin(), out.end() - 1);
    QCOMPARE(sent, console.text.substr(0, size_t(bodySize - 1)));
}

void tst_SettingsMessages::consoleStringDecodeKeepsEveryByte()
{
    // Decode does not undo Encode here: NULs stay in the text, even the one at the end.
    const auto body = HexBytes("6c73 00 0a 2d6c 00");
    tcConsoleString console;
    console.text = "old";
    QCOMPARE(console.Decode(body.data(), body.size()), 0);
    // The length 7 is needed, since without it the expected string would end at the first NUL,
    // after "ls".
    QCOMPARE(console.text, std::string("ls\0\n-l\0", 7));
    // An empty body clears the text instead of leaving the earlier one in place.
    QCOMPARE(console.Decode(nullptr, 0), 0);
    QCOMPARE(console.text, std::string());
}

QTEST_GUILESS_MAIN(tst_SettingsMessages)
#include "tst_SettingsMessages.moc"
