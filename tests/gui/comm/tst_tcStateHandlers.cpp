/*
 * Feeds state reports of emulated units to the hub and checks what its handlers make of them: the
 * stored state, the signals and the log lines. Most tests bring a unit up with StartUnit, send it
 * a body through the fixture's Report or ReportRecord, and then read the unit's own state or the
 * system state that all units of the hub share. Which page the recording view shows decides
 * whether some signals go out, so it is set before the report. The last test goes round the
 * fixture and calls the handlers directly on a hub that has no units.
 */
#include "gui/comm/tcStateHandlers.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "tests/support/HexBytes.h"
#include "tests/support/HubTestFixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kUnit = 7;
constexpr int kOtherUnit = 8;
// Used for a tab that shows none of the pages the handlers ask about.
constexpr int kNoPage = -1;

// Turns a record into the bytes of its message body, held as a QByteArray so that it fits a test
// data column. The length is passed explicitly because a body may contain zero bytes, which would
// otherwise end the array early.
template <class tRecord>
QByteArray Body(const tRecord& record)
{
    Bytes body;
    record.Encode(body);
    return QByteArray(reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()));
}

// The way back from the data column to the type Report takes. A char that is negative on this
// platform converts modulo 256 to the byte it came from, so 0xC0 arrives as 192 and not as a
// changed value.
Bytes ToBytes(const QByteArray& body)
{
    return Bytes(body.begin(), body.end());
}

// A net info report in which only the name varies between callers. The addresses are plain numbers
// with the first part in the highest byte: 0xC0A8010A is C0, A8, 01, 0A, hence 192.168.1.10.
// element242 is left untouched on purpose of the check in netInfo(), which expects 255 for it
// afterwards.
tcIddK7Gui::tcNetInfo NetInfo(const std::string& name)
{
    tcIddK7Gui::tcNetInfo net;
    net.name = name;
    net.ipAddress = 0xC0A8010A;  // 192.168.1.10
    net.subnetMask = 0xFFFFFF00; // 255.255.255.0
    net.gateway = 0xC0A80101;    // 192.168.1.1
    net.element198 = 90;
    net.element245 = 1;
    return net;
}

} // namespace

class tst_tcStateHandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The card reports carry their location so; spied on with every other signal.
        qRegisterMetaType<std::string>("std::string");
        // A failure here makes Qt Test skip every test, so the tests may take an open fixture for
        // granted.
        QVERIFY(m_fixture.Open());
    }
    // Runs before each test and also before each data row, so no row sees the units or the state
    // of the one before it.
    void init() { m_fixture.Reset(); }
    // Runs even when a failed QVERIFY has left the test early, so a started unit does not outlive
    // its test.
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void signalsOnlyWhileTheirPageIsShown_data();
    void signalsOnlyWhileTheirPageIsShown();
    void versionFromTheGreetingAndLater();
    void netInfo_data();
    void netInfo();
    void systemStateIsReplacedWhole();
    void displaySettingsKeepTheirOrder();
    void routeMasterInfoIsLoggedAndAlwaysAnnounced();
    void cpuRedundancy();
    void proxyLinksPathsAlarmsAndBuffering();
    void unitWithoutProxy();

private:
    tcSquareManager& Hub() { return *m_fixture.m_hub; }
    // Dereferences the look-up without a check, and GetSquare gives null for a unit the hub does
    // not know. Call it only after StartUnit has succeeded for that unit.
    tcSquare& Square(int unit = kUnit) { return *Hub().GetSquare(unit); }
    // Sets both values of the recording view together, so a test never inherits one of them from
    // an earlier call. The handlers consult the view when a message arrives, so this has to come
    // before the report.
    void ShowPages(int systemTab, int squareId)
    {
        m_fixture.m_view.m_systemTab = systemTab;
        m_fixture.m_view.m_squareId = squareId;
    }

    tcHubFixture m_fixture;
};

// Builds 40 rows: three for each of the six system messages, three for each of the five unit
// messages, three for the route master info and one for each of the four messages without a
// signal. An empty signal column means that no signal at all is expected.
void tst_tcStateHandlers::signalsOnlyWhileTheirPageIsShown_data()
{
    QTest::addColumn<int>("msgId");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("systemTab");
    QTest::addColumn<int>("squareId");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("count");

    // Each message once with its page shown and once with the other tab set showing its page.
    const auto systemInfo = [](const char* name, teMsgId id, const QByteArray& body,
                               const char* signal) {
        // The one row of the three in which the system tab shows the page that displays this data,
        // so the signal is due once.
        QTest::addRow("%s, system Info page", name)
            << int(id) << body << int(tcHubView::kSystemInfoPage) << kNoPage << QByteArray(signal)
            << 1;
        QTest::addRow("%s, Trell Info page", name)
            << int(id) << body << kNoPage << int(tcHubView::kTrellInfoPage) << QByteArray(signal)
            << 0;
        // The system tab is in use but on another page. This row fails if a handler asks only
        // whether that tab is showing and not which page it is on.
        QTest::addRow("%s, system Preferences page", name)
            << int(id) << body << 9 << kNoPage << QByteArray(signal) << 0;
    };
    const auto trellInfo = [](const char* name, teMsgId id, const QByteArray& body,
                              const char* signal) {
        QTest::addRow("%s, Trell Info page", name)
            << int(id) << body << kNoPage << int(tcHubView::kTrellInfoPage) << QByteArray(signal)
            << 1;
        QTest::addRow("%s, system Info page", name)
            << int(id) << body << int(tcHubView::kSystemInfoPage) << kNoPage << QByteArray(signal)
            << 0;
        // The counterpart for a unit's tab: a page is shown there, but not the one that displays
        // this data.
        QTest::addRow("%s, Utility Mixer page", name)
            << int(id) << body << kNoPage << int(tcHubView::kUtilityMixerPage) << QByteArray(signal)
            << 0;
    };

    // Empty bodies are enough for these rows: missing elements take their defaults, and whether
    // the signal goes out depends on the page and not on the content.
    systemInfo("clock info", kMsgClockInfo, {}, SIGNAL(sig_square_update_clock_info()));
    systemInfo("clock master status", kMsgClockMasterStatus, {},
               SIGNAL(sig_square_update_clock_info()));
    systemInfo("timestamp", kMsgTimestamp, {}, SIGNAL(sig_square_update_time_stamp()));
    systemInfo("front panel password", kMsgFrontPanelPassword, {},
               SIGNAL(sig_square_update_fp_passcode()));
    systemInfo("snmp", kMsgSnmpInfo, {}, SIGNAL(sig_square_update_snmp_info()));
    systemInfo("display", kMsgDisplaySetting, {}, SIGNAL(sig_square_update_disp_settings()));
    // This row needs a real body. Its name equals the one the unit already has, so no rename
    // signal is added to the count of other signals, which the test wants at 0.
    trellInfo("net info", kMsgNetInfo, Body(NetInfo("Unit 7")),
              SIGNAL(sig_square_update_net_info()));
    trellInfo("cpu active", kMsgCpuActive, {}, SIGNAL(sig_square_update_net_info()));
    trellInfo("cpu spare", kMsgCpuSpare, {}, SIGNAL(sig_square_update_net_info()));
    trellInfo("alarms", kMsgAlarmStatus, {}, SIGNAL(sig_square_update_alarm_status()));
    trellInfo("buffering", kMsgReceiverBuffering, {}, SIGNAL(sig_square_update_net_info()));
    // The route master info is expected to signal on either system page, and in the next row with
    // only the unit tab set, so its count is 1 throughout.
    for (int page : {int(tcHubView::kSystemInfoPage), 9}) {
        QTest::addRow("route master info, system page %d", page)
            << int(kMsgRouteMasterInfo) << QByteArray() << page << kNoPage
            << QByteArray(SIGNAL(sig_square_update_route_info())) << 1;
    }
    QTest::addRow("route master info, Trell Info page")
        << int(kMsgRouteMasterInfo) << QByteArray() << kNoPage << int(tcHubView::kTrellInfoPage)
        << QByteArray(SIGNAL(sig_square_update_route_info())) << 1;
    // Messages that the pages do not hear of.
    for (teMsgId id : {kMsgVersion, kMsgProxyServerInfo, kMsgProxyClientInfo, kMsgUpdatePaths}) {
        // Both tabs show their page at once, so a signal that depended on either page would go out
        // and be caught.
        QTest::addRow("%s, every page", MessageName(id).c_str())
            << int(id) << QByteArray() << int(tcHubView::kSystemInfoPage)
            << int(tcHubView::kTrellInfoPage) << QByteArray() << 0;
    }
}

void tst_tcStateHandlers::signalsOnlyWhileTheirPageIsShown()
{
    QFETCH(int, msgId);
    QFETCH(QByteArray, body);
    QFETCH(int, systemTab);
    QFETCH(int, squareId);
    QFETCH(QByteArray, signal);
    QFETCH(int, count);

    QVERIFY(m_fixture.StartUnit(kUnit));
    ShowPages(systemTab, squareId);
    // Created only after the unit is up, so the signals of its connection and configuration are
    // not counted.
    const tcHubSignalSpies spies(Hub());
    // A misspelt signal name would otherwise let the rows that expect 0 pass without testing
    // anything.
    QVERIFY(signal.isEmpty() || spies.Has(signal));

    QVERIFY(m_fixture.Report(kUnit, static_cast<uint16_t>(msgId), ToBytes(body)));

    QCOMPARE(spies.Count(signal), count);
    // CPU reports also tell of the unit itself, on every page.
    const bool cpu = msgId == kMsgCpuActive || msgId == kMsgCpuSpare;
    // For a CPU report on the Trell Info page this means one net info signal and one other; on the
    // system Info page the net info count is 0 and the other signal still comes.
    QCOMPARE(spies.Others(signal), cpu ? 1 : 0);
}

void tst_tcStateHandlers::versionFromTheGreetingAndLater()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    // A reference and not a copy, so the checks after the second report read what the handler has
    // just written.
    const tcSquareState& state = Square().State();
    QCOMPARE(state.swVersionText, std::string("3.7.0 EMULATED"));
    QCOMPARE(state.hwVersionText, std::string("1.0"));

    tcIddK7Gui::tcVersion version;
    version.swVersion = "3.8.1 beta";
    // These three elements come out below as ioBoardRev, ioPcbId and dspCount. Their values
    // differ, so a mix-up between them would show.
    version.element226 = 0x21;
    version.element227 = 26;
    version.element58 = 4;
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgVersion, version));
    QCOMPARE(state.swVersionText, std::string("3.8.1 beta"));
    // Replaced whole: the hardware text the message lacks is gone.
    QCOMPARE(state.hwVersionText, std::string());
    QCOMPARE(state.ioBoardRev, uint16_t(0x21));
    QCOMPARE(state.ioPcbId, uint16_t(26));
    QCOMPARE(state.dspCount, uint8_t(4));
}

void tst_tcStateHandlers::netInfo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("renames");

    QTest::newRow("the unit's name") << "Unit 7" << 0;
    QTest::newRow("another name") << "Studio B" << 1;
}

void tst_tcStateHandlers::netInfo()
{
    QFETCH(QString, name);
    QFETCH(int, renames);

    QVERIFY(m_fixture.StartUnit(kUnit));
    // The spy starts after the unit is up, so only a rename caused by this report counts.
    QSignalSpy rename(&Hub(), &tcSquareManager::sig_square_name_change);
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgNetInfo, NetInfo(name.toStdString())));

    QCOMPARE(rename.count(), renames);
    // Taking the first entry of an empty spy would abort the run. The comparison above has already
    // made sure that there is one whenever renames is not 0.
    if (renames != 0)
        QCOMPARE(rename.at(0), (QVariantList{kUnit, name}));
    // The main window renames the unit; the handler leaves the proxy's name alone.
    QCOMPARE(Square().GetName(), QStringLiteral("Unit 7"));
    const tcSquareState& state = Square().State();
    QCOMPARE(state.addressText, QStringLiteral("192.168.1.10"));
    QCOMPARE(state.subnetText, QStringLiteral("255.255.255.0"));
    QCOMPARE(state.gatewayText, QStringLiteral("192.168.1.1"));
    // The record holds the addresses with their bytes in network order.
    const auto bytes = [](uint32_t value) {
        std::array<uint8_t, 4> out{};
        std::memcpy(out.data(), &value, out.size());
        return out;
    };
    // Comparing the bytes in memory holds on any machine. On a little-endian one the stored number
    // reads 0x0A01A8C0, although the record was sent with 0xC0A8010A, so code that uses these
    // fields must not treat them as plain host numbers.
    QCOMPARE(bytes(state.netInfo.ipAddress), (std::array<uint8_t, 4>{192, 168, 1, 10}));
    QCOMPARE(bytes(state.netInfo.subnetMask), (std::array<uint8_t, 4>{255, 255, 255, 0}));
    QCOMPARE(bytes(state.netInfo.gateway), (std::array<uint8_t, 4>{192, 168, 1, 1}));
    QCOMPARE(state.netInfo.name, name.toStdString());
    QCOMPARE(state.netInfo.element198, uint8_t(90));
    // The defaults of what the message lacks replace the proxy's start values.
    QCOMPARE(state.netInfo.element242, uint8_t(255));
    QCOMPARE(state.netInfo.element245, uint8_t(1));
}

void tst_tcStateHandlers::systemStateIsReplacedWhole()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    QVERIFY(m_fixture.StartUnit(kOtherUnit));
    // There is one system state for the hub, not one per unit. Both units write to it below, and
    // the last report wins.
    const tcSystemState& system = Hub().SystemState();
    // The values before any clock or time report has come. Incomplete reports further down bring
    // back the same ones.
    QCOMPARE(system.clockInfo.sampleFrequency, uint8_t(44));
    QCOMPARE(system.timeStamp.element222, std::string("N/A"));

    tcIddK7Gui::tcClockInfo clock;
    clock.element86 = kUnit;
    clock.element87 = kOtherUnit;
    clock.sampleFrequency = 48;
    clock.element262 = 3;
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgClockInfo, clock));
    QCOMPARE(system.clockInfo.element86, uint16_t(kUnit));
    QCOMPARE(system.clockInfo.sampleFrequency, uint8_t(48));
    // Whichever unit sends the next one, it replaces the whole record: without element 123 the
    // rate is 44.1 kHz again.
    QVERIFY(m_fixture.Report(kOtherUnit, kMsgClockInfo, El(86, "0008")));
    QCOMPARE(system.clockInfo.element86, uint16_t(kOtherUnit));
    // The first report had set element87 to 8 and element262 to 3. Both are back at 0, which shows
    // that nothing of the old record is merged into the new one.
    QCOMPARE(system.clockInfo.element87, uint16_t(0));
    QCOMPARE(system.clockInfo.sampleFrequency, uint8_t(44));
    QCOMPARE(system.clockInfo.element262, uint8_t(0));

    tcIddK7Gui::tcTimeStamp time;
    time.element124 = 12;
    time.element103 = 2024;
    time.element222 = "UTC";
    QVERIFY(m_fixture.ReportRecord(kOtherUnit, kMsgTimestamp, time));
    QCOMPARE(system.timeStamp.element124, uint8_t(12));
    QCOMPARE(system.timeStamp.element103, uint16_t(2024));
    QCOMPARE(system.timeStamp.element222, std::string("UTC"));
    // An empty body is a valid report here: every field returns to its default, so the 12 and the
    // "UTC" from the other unit are gone.
    QVERIFY(m_fixture.Report(kUnit, kMsgTimestamp, {}));
    QCOMPARE(system.timeStamp.element222, std::string("N/A"));
    QCOMPARE(system.timeStamp.element124, uint8_t(0));

    // The value is written in hex, one byte per part of the address: 0a 00 00 01 becomes 10.0.0.1.
    QVERIFY(m_fixture.Report(kUnit, kMsgSnmpInfo, El(208, "0a000001") + El(209, Text("public"))));
    QCOMPARE(system.snmpManagerAddress, QStringLiteral("10.0.0.1"));
    QCOMPARE(system.snmpCommunity, QStringLiteral("public"));

    // Hex again: 2a is 42.
    QVERIFY(m_fixture.Report(kUnit, kMsgFrontPanelPassword, El(131, "01") + El(132, "2a")));
    QCOMPARE(system.frontPanelPasscode.element131, uint8_t(1));
    QCOMPARE(system.frontPanelPasscode.element132, uint8_t(42));

    tcIddK7Gui::tcClockMasterStatus status;
    status.element217 = true;
    status.clockIdentity = {1, 2, 3, 4, 5, 6, 7, 8};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgClockMasterStatus, status));
    QCOMPARE(system.clockMasterStatus.element217, true);
    QCOMPARE(system.clockMasterStatus.clockIdentity, status.clockIdentity);
}

void tst_tcStateHandlers::displaySettingsKeepTheirOrder()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    // The four values all differ, and the elements are sent in numerical order while the record
    // stores 235 ahead of 234. A handler that filled the fields by position would leave 5 in
    // element235 and 7 in element234.
    QVERIFY(m_fixture.Report(kUnit, kMsgDisplaySetting,
                             El(232, "01") + El(233, "02") + El(234, "05") + El(235, "07")));
    // Stored as 232, 233, 235, 234.
    const tcIddK7Gui::tcDispSettings& display = Hub().SystemState().displaySettings;
    QCOMPARE(display.element232, uint8_t(1));
    QCOMPARE(display.element233, uint8_t(2));
    QCOMPARE(display.element235, uint8_t(7));
    QCOMPARE(display.element234, uint8_t(5));
}

void tst_tcStateHandlers::routeMasterInfoIsLoggedAndAlwaysAnnounced()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    // With no page shown, a signal that depended on a page would stay away, so the single one
    // counted below proves that this message is announced regardless.
    ShowPages(kNoPage, kNoPage);
    QSignalSpy log(&Hub(), &tcSquareManager::sig_write_to_log);
    QSignalSpy route(&Hub(), &tcSquareManager::sig_square_update_route_info);

    tcIddK7Gui::tcRouteMasterInfo info;
    info.rangeStart = 0xEFC00000; // 239.192.0.0
    info.element264 = 2;
    info.blocksAllowed = 12;
    info.element266 = 4;
    info.element267 = 5;
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgRouteMasterInfo, info));

    QCOMPARE(route.count(), 1);
    // The handler's line is the only one: the hub does not log the frequent report itself.
    QCOMPARE(LogTexts(log), QStringList{"Received: Route Master Info - Range Start: 239.192.0.0  "
                                        "Blocks Allowed: 12"});
    const tcIddK7Gui::tcRouteMasterInfo& stored = Hub().SystemState().routeMasterInfo;
    QCOMPARE(stored.rangeStart, info.rangeStart);
    QCOMPARE(stored.element264, 2u);
    QCOMPARE(stored.blocksAllowed, 12u);
    QCOMPARE(stored.element266, 4u);
    QCOMPARE(stored.element267, 5u);
}

void tst_tcStateHandlers::cpuRedundancy()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    QVERIFY(m_fixture.StartUnit(kOtherUnit));
    // The page shows the other unit: the gate does not ask which.
    ShowPages(kNoPage, tcHubView::kTrellInfoPage);
    // The reports below come from kUnit while the other unit is the current one. Two net info
    // signals are still expected, so whoever receives them must find out for itself whether they
    // concern the unit on display.
    Hub().SetCurrentSquareId(kOtherUnit);
    QSignalSpy log(&Hub(), &tcSquareManager::sig_write_to_log);
    QSignalSpy cpu(&Hub(), &tcSquareManager::sig_square_update_cpu);
    QSignalSpy net(&Hub(), &tcSquareManager::sig_square_update_net_info);

    tcIddK7Gui::tcCpuActive active;
    active.cpuActive = 1;
    active.backupAddress = 0x0A000002;
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgCpuActive, active));
    tcIddK7Gui::tcCpuSpare spare;
    spare.cpuSpare = true;
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgCpuSpare, spare));

    QCOMPARE(LogTexts(log), (QStringList{"Received: CPU Active cpuActive=1 backupIP= 10.0.0.2",
                                         "Received: CPU Spare cpuSpare=1"}));
    // One signal per report, active and spare alike, with the id of the reporting unit as its
    // first argument.
    QCOMPARE(cpu.count(), 2);
    QCOMPARE(cpu.at(0).at(0).toInt(), kUnit);
    QCOMPARE(net.count(), 2);
    const tcSquare& square = Square();
    QCOMPARE(square.GetCpuRoleString(), QStringLiteral("Primary"));
    QCOMPARE(square.GetBackupCpuAddressText(), QStringLiteral("10.0.0.2"));
    QCOMPARE(square.GetBackupCpuStateString(), QStringLiteral("Ready"));

    // A spare report without its element counts as false, so the unit goes from "Ready" to "Not
    // Ready" instead of keeping its last known state.
    QVERIFY(m_fixture.Report(kUnit, kMsgCpuSpare, {}));
    QCOMPARE(square.GetBackupCpuStateString(), QStringLiteral("Not Ready"));
    // Needed before last(), which must not be called on an empty list.
    QVERIFY(!LogTexts(log).isEmpty());
    QCOMPARE(LogTexts(log).last(), QStringLiteral("Received: CPU Spare cpuSpare=0"));
}

void tst_tcStateHandlers::proxyLinksPathsAlarmsAndBuffering()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    const tcSquareState& state = Square().State();

    tcIddK7Gui::tcProxyServerInfo server;
    server.port = 5000;
    // Two addresses, so that a handler keeping only the first or the last would be noticed.
    server.clientAddresses = {0x0A000001, 0x0A000003};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgProxyServerInfo, server));
    QCOMPARE(Square().GetProxyPortText(), QStringLiteral("5000"));
    QCOMPARE(state.proxyClientAddresses, server.clientAddresses);

    tcIddK7Gui::tcProxyClientInfo client;
    client.connected = true;
    client.serverAddress = 0x0A000009;
    client.unitId = 12;
    client.port = 5001;
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgProxyClientInfo, client));
    QCOMPARE(state.proxyClientConnected, true);
    QCOMPARE(state.upstreamAddress, 0x0A000009u);
    QCOMPARE(state.upstreamTrellId, uint16_t(12));
    QCOMPARE(state.upstreamPort, uint16_t(5001));

    tcIddK7Gui::tcUpdatePaths paths;
    paths.element341 = "/tmp/a";
    paths.element342 = "b.tgz";
    paths.element343 = "/tmp/c";
    paths.element344 = "d";
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgUpdatePaths, paths));
    // Elements 341 to 344 land at index 0 to 3 in that order.
    QCOMPARE(state.updatePaths, (std::array<QString, 4>{"/tmp/a", "b.tgz", "/tmp/c", "d"}));

    // Alarms and buffering fall back to their defaults when a report lacks them.
    QVERIFY(m_fixture.Report(kUnit, kMsgAlarmStatus,
                             El(382, "00") + El(383, "00") + El(384, "00") + El(387, "01")));
    // The first alarm report sends the opposite of each default: 0 for 382, 383 and 384, and 1 for
    // 387. Only so can the empty report after it show that the defaults really replace the stored
    // values.
    QCOMPARE(state.alarmFlags.element382, uint8_t(0));
    QCOMPARE(state.alarmFlags.element387, true);
    QVERIFY(m_fixture.Report(kUnit, kMsgAlarmStatus, {}));
    QCOMPARE(state.alarmFlags.element382, uint8_t(1));
    QCOMPARE(state.alarmFlags.element383, true);
    QCOMPARE(state.alarmFlags.element384, true);
    QCOMPARE(state.alarmFlags.element387, false);

    QVERIFY(m_fixture.Report(kUnit, kMsgReceiverBuffering, El(389, "00fa")));
    // 00fa is 250. The empty report that follows puts back the default of 100 and does not keep
    // the 250.
    QCOMPARE(state.rxBuffering, uint16_t(250));
    QVERIFY(m_fixture.Report(kUnit, kMsgReceiverBuffering, {}));
    QCOMPARE(state.rxBuffering, uint16_t(100));
}

void tst_tcStateHandlers::unitWithoutProxy()
{
    // The hub itself drops frames of units it does not know; the handlers hold their own line
    // for a unit removed in between.
    tcSystemState system;
    // A hub of its own to which no unit is ever announced, so each look-up of kUnit finds nothing.
    tcSquareManager hub(system, tcDbController::GetInstance(), tcHubFixture::Timings());
    tcRecordingHubView view;
    // Both tabs show the page their signals depend on. A count of 0 further down is therefore due
    // to the absent unit and not to a hidden page.
    view.m_systemTab = tcHubView::kSystemInfoPage;
    view.m_squareId = tcHubView::kTrellInfoPage;
    hub.SetView(&view);
    QSignalSpy log(&hub, &tcSquareManager::sig_write_to_log);
    QSignalSpy clock(&hub, &tcSquareManager::sig_square_update_clock_info);
    QSignalSpy route(&hub, &tcSquareManager::sig_square_update_route_info);
    QSignalSpy net(&hub, &tcSquareManager::sig_square_update_net_info);
    QSignalSpy cpu(&hub, &tcSquareManager::sig_square_update_cpu);
    QSignalSpy rename(&hub, &tcSquareManager::sig_square_name_change);
    QSignalSpy alarms(&hub, &tcSquareManager::sig_square_update_alarm_status);

    // Calls the handler directly, past the check the hub makes on arriving frames, so the results
    // can be read right after the call without waiting. For an empty body the pointer may be null,
    // and the length of 0 is what counts.
    const auto call = [&](teMsgId msgId, const Bytes& body) {
        hub.CallHandler(msgId, body.data(), static_cast<int>(body.size()), kUnit);
    };
    // System state is applied.
    call(kMsgClockInfo, El(123, "30"));
    call(kMsgRouteMasterInfo, El(265, "00000003"));
    call(kMsgSnmpInfo, El(209, Text("private")));
    // The hex bodies give 0x30, which is 48, for the sample rate and 3 for the allowed blocks.
    // Neither value depends on the sending unit being known.
    QCOMPARE(hub.SystemState().clockInfo.sampleFrequency, uint8_t(48));
    QCOMPARE(hub.SystemState().routeMasterInfo.blocksAllowed, 3u);
    QCOMPARE(hub.SystemState().snmpCommunity, QStringLiteral("private"));
    QCOMPARE(clock.count(), 1);
    QCOMPARE(route.count(), 1);

    // Unit state is dropped; the CPU reports are logged all the same.
    for (teMsgId msgId :
         {kMsgVersion, kMsgNetInfo, kMsgCpuActive, kMsgCpuSpare, kMsgProxyServerInfo,
          kMsgProxyClientInfo, kMsgUpdatePaths, kMsgAlarmStatus, kMsgReceiverBuffering})
        call(msgId, {});
    // All four signals concern a single unit, so none may go out when that unit has no proxy, even
    // though the pages are shown.
    QCOMPARE(net.count(), 0);
    QCOMPARE(cpu.count(), 0);
    QCOMPARE(rename.count(), 0);
    QCOMPARE(alarms.count(), 0);
    QCOMPARE(LogTexts(log).mid(1),
             (QStringList{"Received: CPU Active cpuActive=0 backupIP= 0.0.0.0",
                          "Received: CPU Spare cpuSpare=0"}));
}

QTEST_GUILESS_MAIN(tst_tcStateHandlers)
#include "tst_tcStateHandlers.moc"
