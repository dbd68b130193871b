/*
 * Checks tcSquare, the GUI-side object for one announced unit, through its public methods. Tests
 * that need a square build it from an announcement, write the received values straight into
 * State(), and compare what the getters make of them. The time-out, FTP and connection tests drive
 * the object instead, and read the result from signal spies and captured debug lines. Only one
 * test opens a real connection, to a server on the loopback address; the timer tests run on short
 * millisecond pairs given to the constructor.
 */
#include "gui/comm/tcSquare.h"

#include "common/core/CardTypeNames.h"
#include "common/core/CircuitNames.h"
#include "common/core/SignalId.h"
#include "gui/comm/tcBackupCpuLookup.h"
#include "gui/comm/tcHubPrefs.h"
#include "gui/comm/tcQTcpClient.h"
#include "gui/comm/tcTrellFtp.h"
#include "tests/support/UnitRecords.h"
#include "tests/support/tcDebugCapture.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <vector>

namespace {

constexpr uint16_t kUnit = 7;
constexpr uint32_t kUnitAddress = 0x0A000107; // 10.0.1.7

// Lets a test give a software version as one braced argument, such as {1, 7, 3}. The parts land in
// swMajor, swMinor and swBuild of the announcement.
struct tcSwVersion
{
    uint16_t major;
    uint16_t minor;
    uint16_t build;
};

// Tests that need other values change the returned announcement before they build the square,
// because the wires, update paths and start texts are already expected on a square that nothing
// has touched since construction. The default version 3.2.0 lies above the 3.1 limit that the
// clock priority and slave mode rows straddle.
tcIddK7Gui::tcTrellAnnounce Announce(tcSwVersion version = {3, 2, 0}, uint32_t unitType = 1)
{
    tcIddK7Gui::tcTrellAnnounce announce;
    announce.unitId = kUnit;
    announce.name = "Studio A";
    announce.ipAddress = kUnitAddress;
    // The leading zero byte and the letters in the last two bytes show that the text is padded and
    // upper case: 00:1F:44:47:AB:CD.
    announce.mac = {0x00, 0x1f, 0x44, 0x47, 0xab, 0xcd};
    announce.element60 = 0xC0A80A02; // 192.168.10.2
    announce.info.unitType = unitType;
    announce.info.swMajor = version.major;
    announce.info.swMinor = version.minor;
    announce.info.swBuild = version.build;
    return announce;
}

tcPeripheralInfo Peripheral(uint8_t number, const char* name, bool connected)
{
    tcPeripheralInfo device;
    device.deviceNumber = number;
    device.name = name;
    device.connected = connected;
    return device;
}

// The direction is not part of the entry. AddEntry takes it separately, so one card and circuit
// can have an input row and an output row.
tcIddK7Gui::tcGainInfoEntry GainEntry(uint8_t card, uint16_t circuit, int16_t level,
                                      int16_t minimum, int16_t maximum)
{
    tcIddK7Gui::tcGainInfoEntry entry;
    entry.card = card;
    entry.circuit = circuit;
    entry.level = level;
    entry.minimum = minimum;
    entry.maximum = maximum;
    return entry;
}

// All ids of one call share the same visible flag, so a list with mixed flags has to be collected
// from several chunks.
std::vector<tcIddK7Gui::tcAES67VisEntry> VisEntries(std::initializer_list<uint32_t> ids,
                                                    bool visible)
{
    std::vector<tcIddK7Gui::tcAES67VisEntry> entries;
    for (const uint32_t id : ids)
        entries.push_back({id, visible});
    return entries;
}

// A locator that lists one spare processor, and counts the questions.
class tcFakeBackupCpuLookup : public tcBackupCpuLookup
{
public:
    // On any other address the method returns false and leaves macText as it was.
    bool FindBackupCpuMac(uint32_t address, QString& macText) const override
    {
        // Counted before the address is compared, so a question that finds nothing counts too. A
        // count of 0 therefore proves that nobody asked.
        ++m_asked;
        if (address != m_address)
            return false;
        macText = m_macText;
        return true;
    }

    uint32_t m_address = 0;
    QString m_macText;
    // Mutable because the overridden method is const and still has to count.
    mutable int m_asked = 0;
};

QStringList LinesContaining(const QStringList& lines, const QString& part)
{
    // QStringList::filter keeps the lines that contain the part anywhere, so other debug output in
    // the same capture does not disturb a test.
    return lines.filter(part);
}

// Preferences with the route-master, clock-master and slave-mode texts shown.
const tcHubPrefs& ManualMaster()
{
    // The braces fill the members by position, so the callable that answers true must stay in the
    // place of manualMaster. Static storage keeps the address valid for the squares that receive
    // it as a pointer.
    static const tcHubPrefs prefs{{}, [] { return true; }, {}};
    return prefs;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot whose name ends in
// _data supplies the rows for the slot of the same name without that ending. The class has no data
// members, so no test depends on what an earlier one left behind.
class tst_tcSquare : public QObject
{
    Q_OBJECT

private slots:
    void startValuesFromTheAnnouncement();
    void updatePathsByUnitType_data();
    void updatePathsByUnitType();
    void softwareLioWires_data();
    void softwareLioWires();
    void softLioCountStopsAtTheLastCircuit();
    void lioLookupAndGroups();

    void masterTexts_data();
    void masterTexts();
    void masterTextsNeedThePreference();
    void slaveModeText_data();
    void slaveModeText();
    void boardAndProxyTexts_data();
    void boardAndProxyTexts();

    void gainTableKeysAndClamping();
    void peripherals();
    void surfaces();
    void guiConnectionsNeverReadPastTheList_data();
    void guiConnectionsNeverReadPastTheList();

    void backupCpuTexts();
    void backupCpuMacThroughTheLookup();

    void aes67CollectorHandsOverTheClosedList();
    void aes67ChunkWithoutOpeningIsDropped();

    void closedStateClosesFtpOnChange();
    void ftpSignalsAreForwarded();

    void timersIdleUntilFirstReset();
    void silenceOrphansOnce();
    void framesKeepTheUnitAlive();
    void pingTimeoutClosesAConnectedLink();
    void pingTimeoutLeavesAnUnconnectedLinkAlone();
};

void tst_tcSquare::startValuesFromTheAnnouncement()
{
    // The square is const, so everything compared below was set by the constructor from the
    // announcement or from its own defaults.
    const tcSquare square(Announce());
    const tcSquareState& state = square.State();
    QCOMPARE(square.TrellId(), int(kUnit));
    QCOMPARE(square.GetName(), QStringLiteral("Studio A"));
    QCOMPARE(square.AddressText(), QStringLiteral("10.0.1.7"));
    QCOMPARE(state.ipAddress, kUnitAddress);
    QCOMPARE(state.macText, QStringLiteral("00:1F:44:47:AB:CD"));
    QCOMPARE(state.surfaceAddressText, QStringLiteral("192.168.10.2"));
    QCOMPARE(square.TrellInfo().swMajor, uint16_t{3});
    QCOMPARE(square.ConnectionState(), 3);
    // There is no link until SetClient is called, which is why the time-out tests can run with or
    // without one.
    QVERIFY(square.Client() == nullptr);
    QVERIFY(!square.RouteMasterFlag() && !square.ClockMasterFlag());
    QVERIFY(!square.SrcListReceived() && !square.DstListReceived());
    QCOMPARE(square.Ftp().ipAddr(), QStringLiteral("10.0.1.7"));

    // element198 and element242 are the own route and clock priorities, and element199 and
    // element243 their defaults, as masterTexts uses them. There 255 stands for not set, so a new
    // square has own priorities of 80 but no defaults.
    QCOMPARE(state.netInfo.element198, uint8_t{80});
    QCOMPARE(state.netInfo.element242, uint8_t{80});
    QCOMPARE(state.netInfo.element199, uint8_t{255});
    QCOMPARE(state.netInfo.element243, uint8_t{255});
    QCOMPARE(state.netInfo.name, std::string("????????"));
    QCOMPARE(state.alarmFlags.element382, uint8_t{1});
    QVERIFY(state.alarmFlags.element383 && state.alarmFlags.element384);
    QVERIFY(!state.alarmFlags.element387);
    QCOMPARE(state.rxBuffering, uint16_t{100});

    // Each slot carries its own channel and bus number. The index order differs between the
    // tables: buses is indexed by bus first, ducks by channel first, so swapping the two would
    // show as soon as bus and channel differ.
    for (const tcSqMixerEngine& engine : state.mixerEngines) {
        QVERIFY(!engine.enabled && engine.name.empty());
        for (uint16_t channel = 0; channel < tcSqMixerEngine::kChannels; ++channel) {
            QCOMPARE(engine.inputs[channel].channel, channel);
            for (uint8_t bus = 0; bus < tcSqMixerEngine::kBuses; ++bus) {
                QCOMPARE(engine.buses[bus][channel].channel, channel);
                QCOMPARE(engine.buses[bus][channel].bus, bus);
                QCOMPARE(engine.ducks[channel][bus].channel, channel);
                QCOMPARE(engine.ducks[channel][bus].bus, bus);
            }
        }
        QCOMPARE(engine.outputs[0].channel, uint16_t{0});
        QCOMPARE(engine.outputs[1].channel, uint16_t{1});
    }
    // No logic control may point at a mixer before the unit has reported one, so the start value
    // has to be the explicit marker kNoMixer.
    for (const auto& control : state.mixerLogicControl)
        QCOMPARE(control.mixer, tcIddK7Gui::kNoMixer);
}

// The two path columns belong to indexes 1 and 3 of updatePaths. Indexes 0 and 2 are checked in
// the test itself, because they follow a different rule for each type.
void tst_tcSquare::updatePathsByUnitType_data()
{
    QTest::addColumn<uint32_t>("unitType");
    QTest::addColumn<QString>("secondPath");
    QTest::addColumn<QString>("fourthPath");
    QTest::newRow("type 19") << 19u << "update.zip"
                             << "release.new";
    QTest::newRow("type 1") << 1u << "square_release1.tgz"
                            << "new_release";
}

void tst_tcSquare::updatePathsByUnitType()
{
    QFETCH(uint32_t, unitType);
    QFETCH(QString, secondPath);
    QFETCH(QString, fourthPath);
    const tcSquare square(Announce({3, 2, 0}, unitType));
    const auto& paths = square.State().updatePaths;
    QCOMPARE(paths[1], secondPath);
    QCOMPARE(paths[3], fourthPath);
    // For type 19 the first path only has to be filled and the third has to repeat it. For type 1
    // both are literal placeholder tokens, compared with their percent signs.
    if (unitType == 19) {
        QVERIFY(!paths[0].isEmpty());
        QCOMPARE(paths[2], paths[0]);
    } else {
        QCOMPARE(paths[0], QStringLiteral("%TARBALL%"));
        QCOMPARE(paths[2], QStringLiteral("%INIT%"));
    }
}

// The limit lies between 1.7.3 and 1.7.4. The rows 0.9.9 and 1.6.50 show that the parts are
// compared in order, major first: taken one by one, minor 9 would exceed 7 and build 50 would
// exceed 3, yet both versions count as older and get their wires.
void tst_tcSquare::softwareLioWires_data()
{
    QTest::addColumn<uint16_t>("major");
    QTest::addColumn<uint16_t>("minor");
    QTest::addColumn<uint16_t>("build");
    QTest::addColumn<bool>("built");
    QTest::newRow("1.7.3") << uint16_t{1} << uint16_t{7} << uint16_t{3} << true;
    QTest::newRow("0.9.9") << uint16_t{0} << uint16_t{9} << uint16_t{9} << true;
    QTest::newRow("1.6.50") << uint16_t{1} << uint16_t{6} << uint16_t{50} << true;
    QTest::newRow("1.7.4") << uint16_t{1} << uint16_t{7} << uint16_t{4} << false;
    QTest::newRow("2.0.0") << uint16_t{2} << uint16_t{0} << uint16_t{0} << false;
}

void tst_tcSquare::softwareLioWires()
{
    QFETCH(uint16_t, major);
    QFETCH(uint16_t, minor);
    QFETCH(uint16_t, build);
    QFETCH(bool, built);
    tcIddK7Gui::tcTrellAnnounce announce = Announce({major, minor, build});
    // element120 gives the number of wires from circuit 0 upwards and softLioCount the number from
    // circuit 256 upwards. Here 4 and 2 make circuits 0 to 3 plus 256 and 257, six wires in all.
    announce.info.element120 = 4;
    announce.info.softLioCount = 2;
    const tcSquare square(announce);
    const std::vector<tcWireEntry>& wires = square.State().lioWires;
    if (!built) {
        QVERIFY(wires.empty());
        return;
    }
    // The order matters as well: the comparison below goes by index, so the Trell wires have to
    // come before the soft ones.
    const std::vector<std::pair<uint16_t, const char*>> expected{
        {0, "Trell LIOs"}, {1, "Trell LIOs"},  {2, "Trell LIOs"},
        {3, "Trell LIOs"}, {256, "Soft LIOs"}, {257, "Soft LIOs"}};
    QCOMPARE(wires.size(), expected.size());
    for (size_t i = 0; i < wires.size(); ++i) {
        QCOMPARE(wires[i].card, uint8_t{0});
        QCOMPARE(wires[i].circuit, expected[i].first);
        QCOMPARE(wires[i].group, std::string(expected[i].second));
        // The name comes from the same formatter the square is expected to use, so this line
        // checks that the right circuit is passed, not the wording.
        QCOMPARE(wires[i].name, FormatSoftLioName(&square.TrellInfo(), 0, expected[i].first));
        QCOMPARE(wires[i].function, uint16_t{0});
        QCOMPARE(wires[i].direction, uint8_t{0});
    }
    // Pins the wording once as a literal. Circuit 256 is the first soft wire, and its shown number
    // starts at 1.
    QCOMPARE(wires[4].name, std::string("Soft LIO 1"));
}

void tst_tcSquare::softLioCountStopsAtTheLastCircuit()
{
    tcIddK7Gui::tcTrellAnnounce announce = Announce({1, 7, 3});
    // Counting 0xFFFF wires up from circuit 256 would run beyond 16 bits. The list has to end at
    // 0xFFFE, since 0xFFFF is the circuit number GetLio returns for a wire it cannot find. That
    // leaves 65534 - 256 + 1 = 65279 wires.
    announce.info.softLioCount = 0xFFFF;
    const tcSquare square(announce);
    const std::vector<tcWireEntry>& wires = square.State().lioWires;
    QCOMPARE(wires.size(), size_t{0xFFFE - 256 + 1});
    // element120 is left at its default here, and no wires below circuit 256 are made.
    QCOMPARE(wires.front().circuit, uint16_t{256});
    QCOMPARE(wires.back().circuit, uint16_t{0xFFFE});
}

void tst_tcSquare::lioLookupAndGroups()
{
    tcSquare square(Announce());
    // Two wires share card 0 and circuit 3, and a third has the same circuit on another card, so
    // both the duplicate rule and the card comparison are covered.
    square.State().lioWires = {TestWire(0, 3, "Old", "Panel"), TestWire(1, 3, "Other card", "Rack"),
                               TestWire(0, 3, "New", "Panel"), TestWire(0, 9, "Gpi", "Aux")};
    // With duplicates the later entry wins. Surfaces and peripherals do the opposite and return
    // the first match.
    QCOMPARE(square.GetLio(0, 3).name, std::string("New"));

    // A wire that is not in the list comes back as a filled placeholder and not as an error, so a
    // caller has to recognise it by card 255 and circuit 0xFFFF.
    const tcWireEntry missing = square.GetLio(0, 4);
    QCOMPARE(missing.card, uint8_t{255});
    QCOMPARE(missing.circuit, uint16_t{0xFFFF});
    QCOMPARE(missing.name, std::string("N/A"));
    QCOMPARE(missing.group, std::string());
    QCOMPARE(missing.function, uint16_t{0});

    const auto groups = square.GetLioGroups();
    QStringList seen;
    for (const auto& [group, wires] : groups) {
        QStringList names;
        for (const tcWireEntry& wire : wires)
            names << QString::fromStdString(wire.name);
        seen << QString::fromStdString(group) + ": " + names.join(",");
    }
    // The groups come out sorted by name although Panel was entered first. Inside a group the list
    // order stays, and both duplicates are kept.
    QCOMPARE(seen, QStringList({"Aux: Gpi", "Panel: Old,New", "Rack: Other card"}));
}

// A priority of 255 means not set. An own value is shown as it is; if it is not set or equals the
// default, the default is shown with the suffix. If neither is set, the text is N/A.
void tst_tcSquare::masterTexts_data()
{
    QTest::addColumn<uint16_t>("major");
    QTest::addColumn<uint16_t>("minor");
    QTest::addColumn<int>("routeValue");
    QTest::addColumn<int>("routeDefault");
    QTest::addColumn<int>("clockValue");
    QTest::addColumn<int>("clockDefault");
    QTest::addColumn<int>("primaryId");
    QTest::addColumn<int>("secondaryId");
    QTest::addColumn<QString>("routeText");
    QTest::addColumn<QString>("clockText");
    QTest::addColumn<int>("clockSort");

    // The sort value does not follow the text here: the text falls back to the default 100, while
    // the sort value stays at the stored 255.
    QTest::newRow("route not set, default 100")
        << uint16_t{3} << uint16_t{1} << 255 << 100 << 255 << 100 << 1 << 2 << "100 - Default"
        << "100 - Default" << 255;
    QTest::newRow("own value") << uint16_t{3} << uint16_t{1} << 90 << 100 << 90 << 100 << 1 << 2
                               << "90"
                               << "90" << 90;
    QTest::newRow("value equals default")
        << uint16_t{3} << uint16_t{1} << 100 << 100 << 100 << 100 << 1 << 2 << "100 - Default"
        << "100 - Default" << 100;
    // With neither an own value nor a default there is nothing to order by, so the sort value is
    // -1.
    QTest::newRow("nothing set") << uint16_t{3} << uint16_t{1} << 255 << 255 << 255 << 255 << 1 << 2
                                 << "N/A"
                                 << "N/A" << -1;
    // The role of clock master is decided before the version is looked at: software 1.0 would
    // otherwise give N/A. The role replaces the priority in the text and sorts as 110 for the
    // primary and 100 for the secondary, whatever the stored 90 says.
    QTest::newRow("primary clock master, old software")
        << uint16_t{1} << uint16_t{0} << 90 << 100 << 90 << 100 << int(kUnit) << 2 << "90"
        << "Primary" << 110;
    QTest::newRow("secondary clock master")
        << uint16_t{3} << uint16_t{1} << 90 << 100 << 90 << 100 << 1 << int(kUnit) << "90"
        << "Secondary" << 100;
    // Only the clock priority needs version 3.1. The route priority is still shown at 3.0.
    QTest::newRow("clock below 3.1")
        << uint16_t{3} << uint16_t{0} << 90 << 100 << 90 << 100 << 1 << 2 << "90"
        << "N/A" << -1;
}

void tst_tcSquare::masterTexts()
{
    QFETCH(uint16_t, major);
    QFETCH(uint16_t, minor);
    QFETCH(int, routeValue);
    QFETCH(int, routeDefault);
    QFETCH(int, clockValue);
    QFETCH(int, clockDefault);
    QFETCH(int, primaryId);
    QFETCH(int, secondaryId);
    QFETCH(QString, routeText);
    QFETCH(QString, clockText);
    QFETCH(int, clockSort);

    // The empty braces keep the default time-outs, and no lookup for spare processors is needed.
    // The preferences must be given, or all texts stay empty.
    tcSquare square(Announce({major, minor, 0}), {}, nullptr, &ManualMaster());
    tcIddK7Gui::tcNetInfo& net = square.State().netInfo;
    net.element198 = static_cast<uint8_t>(routeValue);
    net.element199 = static_cast<uint8_t>(routeDefault);
    net.element242 = static_cast<uint8_t>(clockValue);
    net.element243 = static_cast<uint8_t>(clockDefault);
    // The clock masters are not stored in the square but passed with each call. The ids 1 and 2
    // belong to other units; only a row that puts kUnit in one of the fields makes this unit a
    // clock master.
    tcIddK7Gui::tcClockInfo clock;
    clock.element86 = static_cast<uint16_t>(primaryId);
    clock.element87 = static_cast<uint16_t>(secondaryId);

    QCOMPARE(square.GetRouteMasterPriorityText(), routeText);
    QCOMPARE(square.GetClockMasterPriorityText(clock), clockText);
    QCOMPARE(square.GetClockMasterSortValue(clock), clockSort);
}

// The four getters depend on the preference before anything else. A square without preferences
// behaves like one whose preference is off.
void tst_tcSquare::masterTextsNeedThePreference()
{
    tcIddK7Gui::tcTrellAnnounce announce = Announce();
    announce.info.featureFlags2 = 1;
    bool manualMaster = false;
    tcHubPrefs prefs;
    // The callable reads the local variable by reference, so flipping that variable later changes
    // the answer without a new square or a new preferences object.
    prefs.manualMaster = [&manualMaster] { return manualMaster; };
    const tcSquare withoutPrefs(announce);
    const tcSquare square(announce, {}, nullptr, &prefs);
    tcIddK7Gui::tcClockInfo clock;
    // Makes this unit the primary clock master, which would sort as 110. The -1 expected while the
    // preference is off shows that the preference is asked before the role.
    clock.element86 = kUnit;
    // True only while all four results are hidden, so the negated check at the end passes as soon
    // as one of them appears.
    const auto allEmpty = [&clock](const tcSquare& proxy) {
        return proxy.GetRouteMasterPriorityText().isEmpty() &&
               proxy.GetClockMasterPriorityText(clock).isEmpty() &&
               proxy.GetClockMasterSortValue(clock) == -1 && proxy.GetSlaveModeText().isEmpty();
    };
    QVERIFY(allEmpty(withoutPrefs));
    QVERIFY(allEmpty(square));
    // Asked afresh: a change of the preference shows at once.
    manualMaster = true;
    QVERIFY(!allEmpty(square));
}

// On needs element245 to be exactly 1. Version 3.1, the lowest bit of featureFlags2 and a unit
// type other than 21 are needed before the value is looked at; otherwise the text is N/A.
void tst_tcSquare::slaveModeText_data()
{
    QTest::addColumn<uint16_t>("minor");
    QTest::addColumn<uint32_t>("featureFlags2");
    QTest::addColumn<uint32_t>("unitType");
    QTest::addColumn<int>("element245");
    QTest::addColumn<QString>("text");
    QTest::newRow("on") << uint16_t{1} << 1u << 1u << 1 << "On";
    QTest::newRow("off") << uint16_t{1} << 1u << 1u << 0 << "Off";
    QTest::newRow("2 is off") << uint16_t{1} << 1u << 1u << 2 << "Off";
    QTest::newRow("below 3.1") << uint16_t{0} << 1u << 1u << 1 << "N/A";
    // The value 2 is not zero but has the lowest bit clear, which shows that a single bit is
    // tested and not the whole word.
    QTest::newRow("no slave mode flag") << uint16_t{1} << 2u << 1u << 1 << "N/A";
    QTest::newRow("type 21") << uint16_t{1} << 1u << 21u << 1 << "N/A";
}

void tst_tcSquare::slaveModeText()
{
    QFETCH(uint16_t, minor);
    QFETCH(uint32_t, featureFlags2);
    QFETCH(uint32_t, unitType);
    QFETCH(int, element245);
    QFETCH(QString, text);
    tcIddK7Gui::tcTrellAnnounce announce = Announce({3, minor, 0}, unitType);
    announce.info.featureFlags2 = featureFlags2;
    tcSquare square(announce, {}, nullptr, &ManualMaster());
    square.State().netInfo.element245 = static_cast<uint8_t>(element245);
    QCOMPARE(square.GetSlaveModeText(), text);
}

// Board id 5 is written in decimal and ids 10 and 26 in hexadecimal with a prefix: 0xa and 0x1a.
// The card type name is taken from the same function the GUI uses, so only the number format is
// fixed here.
void tst_tcSquare::boardAndProxyTexts_data()
{
    QTest::addColumn<uint32_t>("featureFlags");
    QTest::addColumn<uint32_t>("featureFlags2");
    QTest::addColumn<int>("ioPcbId");
    QTest::addColumn<int>("proxyPort");
    QTest::addColumn<QString>("pcbText");
    QTest::addColumn<QString>("dspText");
    QTest::addColumn<QString>("revText");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("loadText");
    QTest::addColumn<QString>("idText");

    // This bit of featureFlags decides whether the board id, the DSP count and the board revision
    // are shown at all.
    const uint32_t bit28 = 1u << 28;
    QTest::newRow("pcb 26") << bit28 << 0u << 26 << 0
                            << QStringLiteral("0x1a - ") + GetCardTypeName(26) << "3"
                            << "2f"
                            << ""
                            << ""
                            << "";
    QTest::newRow("pcb 5") << bit28 << 0u << 5 << 0 << QStringLiteral("5 - ") + GetCardTypeName(5)
                           << "3"
                           << "2f"
                           << ""
                           << ""
                           << "";
    QTest::newRow("pcb 10") << bit28 << 0u << 10 << 0
                            << QStringLiteral("0xa - ") + GetCardTypeName(10) << "3"
                            << "2f"
                            << ""
                            << ""
                            << "";
    // The opposite case: the board texts are empty although the state holds values for them, and
    // the three proxy texts are filled.
    QTest::newRow("no bit 28, proxy server and id") << 0u << 0x1000u << 5 << 50123 << ""
                                                    << ""
                                                    << ""
                                                    << "50123"
                                                    << "2"
                                                    << "12";
}

void tst_tcSquare::boardAndProxyTexts()
{
    QFETCH(uint32_t, featureFlags);
    QFETCH(uint32_t, featureFlags2);
    QFETCH(int, ioPcbId);
    QFETCH(int, proxyPort);
    tcIddK7Gui::tcTrellAnnounce announce = Announce();
    announce.info.featureFlags = featureFlags;
    announce.info.featureFlags2 = featureFlags2;
    tcSquare square(announce);
    tcSquareState& state = square.State();
    state.ioPcbId = static_cast<uint16_t>(ioPcbId);
    // These values are the same for every row, so an empty text in a row comes from the flags or
    // the port and not from absent data.
    state.dspCount = 3;
    // Shown in hexadecimal without a prefix, as 2f, unlike the board id.
    state.ioBoardRev = 0x2f;
    state.proxyServerPort = static_cast<uint16_t>(proxyPort);
    // The load text is the number of addresses in this list, here 2; the addresses themselves are
    // not shown.
    state.proxyClientAddresses = {0x0A000001, 0x0A000002};
    state.upstreamTrellId = 12;

    // QTEST compares the result with the named column of the current row, so the text columns need
    // no QFETCH.
    QTEST(square.GetIoPcbIdText(), "pcbText");
    QTEST(square.GetDspCountText(), "dspText");
    QTEST(square.GetIoBoardRevText(), "revText");
    QTEST(square.GetProxyPortText(), "portText");
    QTEST(square.GetProxyLoadText(), "loadText");
    QTEST(square.GetProxyIdText(), "idText");
}

// An entry is found by direction, card and circuit together. Direction 1 holds the input levels
// and direction 0 the output levels, and a new level is limited to the range of its own entry.
void tst_tcSquare::gainTableKeysAndClamping()
{
    tcSqGainTable table;
    table.AddEntry(1, GainEntry(2, 5, 0, -900, 120));
    table.AddEntry(1, GainEntry(2, 5, 50, -100, 100)); // same key: the first stays
    table.AddEntry(0, GainEntry(2, 5, 7, -900, 120));
    // An entry under direction 2 must turn up neither as an input nor as an output, which the
    // lookups for card 3 below confirm.
    table.AddEntry(2, GainEntry(3, 1, 9, -900, 120));

    // The result is 120 and not 100, which also proves that the second entry with the same key did
    // not replace the limits of the first.
    table.SetInputLevel(2, 5, 500);
    QCOMPARE(table.GetInputLevel(2, 5), int16_t{120});
    table.SetInputLevel(2, 5, -1000);
    QCOMPARE(table.GetInputLevel(2, 5), int16_t{-900});
    table.SetInputLevel(2, 5, -30);
    QCOMPARE(table.GetInputLevel(2, 5), int16_t{-30});
    QCOMPARE(table.GetOutputLevel(2, 5), int16_t{7});

    // Setting a level for an unknown key neither creates an entry nor fails. Reading it back gives
    // 0, so 0 alone does not tell whether an entry exists; FindEntry returning null does.
    table.SetInputLevel(2, 6, 40);
    QCOMPARE(table.GetInputLevel(2, 6), int16_t{0});
    QVERIFY(table.FindEntry(1, 2, 6) == nullptr);
    QVERIFY(table.FindEntry(1, 3, 1) == nullptr);
    QVERIFY(table.FindEntry(0, 3, 1) == nullptr);
    QVERIFY(table.FindEntry(2, 2, 5) == nullptr);

    // One above the maximum, and limited by the output entry. The input level for the same card
    // and circuit keeps its -30.
    table.SetOutputLevel(2, 5, 121);
    QCOMPARE(table.GetOutputLevel(2, 5), int16_t{120});
    QCOMPARE(table.GetInputLevel(2, 5), int16_t{-30});
    QCOMPARE(table.FindEntry(1, 2, 5)->maximum, int16_t{120});
}

void tst_tcSquare::peripherals()
{
    // On software 1.4 the count stays 0 even though the list holds a connected device.
    tcSquare old(Announce({1, 4, 0}));
    old.State().peripherals = {Peripheral(1, "Desk", true)};
    QCOMPARE(old.CountConnectedPeripherals(), 0);

    tcSquare square(Announce());
    QCOMPARE(square.CountConnectedPeripherals(), 0);
    // Device number 1 appears twice and device 2 has no name, to cover the first-match rule and
    // the fallback name.
    square.State().peripherals = {Peripheral(1, "Desk", true), Peripheral(2, "", true),
                                  Peripheral(1, "Second desk", false), Peripheral(4, "Pad", false)};
    // The connected devices are numbers 1 and 2; an empty name does not keep a device out of the
    // count.
    QCOMPARE(square.CountConnectedPeripherals(), 2);
    QCOMPARE(square.GetPeripheralName(1), QStringLiteral("Desk"));
    // An empty name and an unknown number give the same fallback text, so the text does not tell
    // whether the device is listed.
    QCOMPARE(square.GetPeripheralName(2), QStringLiteral("Peripheral Device 2"));
    QCOMPARE(square.GetPeripheralName(3), QStringLiteral("Peripheral Device 3"));
    // A device that is not connected can still be looked up. An unknown number gives an empty
    // record with device number 0.
    QCOMPARE(square.GetPeripheralDevice(4).name, std::string("Pad"));
    QCOMPARE(square.GetPeripheralDevice(3).name, std::string());
    QCOMPARE(square.GetPeripheralDevice(3).deviceNumber, uint8_t{0});

    // Removes only the first entry with that number: four become three, and the second entry with
    // number 1 now answers the lookup.
    square.RemovePeripheral(1);
    QCOMPARE(square.State().peripherals.size(), size_t{3});
    QCOMPARE(square.GetPeripheralName(1), QStringLiteral("Second desk"));
    // Removing an unknown number leaves the list unchanged.
    square.RemovePeripheral(9);
    QCOMPARE(square.State().peripherals.size(), size_t{3});
}

void tst_tcSquare::surfaces()
{
    tcSquare square(Announce());
    tcSurfaceInfo first;
    first.surfaceId = 4;
    first.name = "Desk";
    tcSurfaceInfo duplicate = first;
    // Same id under another name, so the name tells which of the two entries was returned.
    duplicate.name = "Later";
    square.State().surfaces = {first, duplicate};

    tcSurfaceInfo out;
    QCOMPARE(square.GetSurface(4, out), 0);
    QCOMPARE(out.name, std::string("Desk"));
    // Overwritten first so that the failed lookup can prove it leaves the output record alone. The
    // caller has to check for -1, or it would go on with the values of an earlier surface.
    out.name = "untouched";
    QCOMPARE(square.GetSurface(5, out), -1);
    QCOMPARE(out.name, std::string("untouched"));
    QCOMPARE(square.GetSurfaceName(4), QStringLiteral("Desk"));
    QCOMPARE(square.GetSurfaceName(5), QString());
}

// The number of addresses kept is the smallest of the announced count, the received number and 8:
// 3 and 5 keep 3, 10 and 2 keep 2, 12 and 12 keep 8.
void tst_tcSquare::guiConnectionsNeverReadPastTheList_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("kept");
    QTest::newRow("fewer than received") << 3 << 5 << 3;
    QTest::newRow("more than received") << 10 << 2 << 2;
    QTest::newRow("none received") << 4 << 0 << 0;
    QTest::newRow("more than eight") << 12 << 12 << 8;
}

void tst_tcSquare::guiConnectionsNeverReadPastTheList()
{
    QFETCH(int, count);
    QFETCH(int, received);
    QFETCH(int, kept);
    tcSquare square(Announce());
    // An old entry that has to vanish in every row, even when nothing was received: the new list
    // replaces the old one and is not appended to it.
    square.State().guiConnectionAddresses = {0xDEAD};
    std::vector<uint32_t> addresses;
    for (int i = 0; i < received; ++i)
        addresses.push_back(0x0A000000u + static_cast<uint32_t>(i));

    square.SetGuiConnections(static_cast<uint8_t>(count), 9, addresses);
    const tcSquareState& state = square.State();
    // The count is stored as announced and can exceed the list: with 10 announced and 2 received
    // it stays 10. Code that walks the addresses must use the size of the list.
    QCOMPARE(state.guiConnectionCount, uint8_t(count));
    QCOMPARE(state.element230Value, uint8_t{9});
    QCOMPARE(state.guiConnectionAddresses,
             std::vector<uint32_t>(addresses.begin(), addresses.begin() + kept));
}

void tst_tcSquare::backupCpuTexts()
{
    tcSquare square(Announce());
    tcSquareState& state = square.State();
    // Address and readiness are filled in while cpuRole is still 0, so the empty results below
    // come from the role. Only the address text does not depend on the role.
    state.backupCpuAddress = 0x0A000108;
    state.backupCpuReady = 1;
    QVERIFY(!square.HasBackupCpu());
    QCOMPARE(square.GetCpuRoleString(), QString());
    QCOMPARE(square.GetBackupCpuState(), uint8_t{0});
    QCOMPARE(square.GetBackupCpuStateString(), QString());
    QCOMPARE(square.GetBackupCpuInfo(), 0u);
    QCOMPARE(square.GetBackupCpuAddressText(), QStringLiteral("10.0.1.8"));

    state.cpuRole = 1;
    QVERIFY(square.HasBackupCpu());
    QCOMPARE(square.GetCpuRoleString(), QStringLiteral("Primary"));
    QCOMPARE(square.GetBackupCpuState(), uint8_t{1});
    QCOMPARE(square.GetBackupCpuStateString(), QStringLiteral("Ready"));
    QCOMPARE(square.GetBackupCpuInfo(), 0x0A000108u);

    state.cpuRole = 2;
    state.backupCpuReady = 2;
    QCOMPARE(square.GetCpuRoleString(), QStringLiteral("Secondary"));
    QCOMPARE(square.GetBackupCpuStateString(), QStringLiteral("Not Ready"));
    // A role other than 1 or 2 has no text, but the unit still counts as having a spare processor.
    state.cpuRole = 3;
    QCOMPARE(square.GetCpuRoleString(), QString());
    QVERIFY(square.HasBackupCpu());
}

void tst_tcSquare::backupCpuMacThroughTheLookup()
{
    constexpr uint32_t kBackup = 0x0A000109;
    tcFakeBackupCpuLookup lookup;
    lookup.m_address = kBackup;
    lookup.m_macText = QStringLiteral("02:00:5E:10:20:30");
    tcSquare square(Announce(), {}, &lookup);
    square.State().backupCpuAddress = kBackup;
    // A unit without a spare processor asks nobody.
    QCOMPARE(square.GetCPUInactiveMacString(), QString());
    // The role is checked before the lookup. The address already matches at this point, so a
    // question would have been answered.
    QCOMPARE(lookup.m_asked, 0);

    square.State().cpuRole = 1;
    QCOMPARE(square.GetCPUInactiveMacString(), QStringLiteral("02:00:5E:10:20:30"));

    const QStringList notFound{
        "tcSquare::GetCPUInactiveMacString: can't find locator info for backup cpu"};
    // An address the lookup does not list, to reach the debug message.
    square.State().backupCpuAddress = kBackup + 1;
    {
        // The inner scope ends this capture before the second one below is created.
        tcDebugCapture capture;
        QCOMPARE(square.GetCPUInactiveMacString(), QString());
        QCOMPARE(capture.Take(), notFound);
    }
    // A proxy made without a lookup finds nothing either.
    tcSquare alone(Announce());
    alone.State().cpuRole = 2;
    alone.State().backupCpuAddress = kBackup;
    tcDebugCapture capture;
    QCOMPARE(alone.GetCPUInactiveMacString(), QString());
    QCOMPARE(capture.Take(), notFound);
}

// The closing chunk hands the whole list over once: the replace-all flag of the opening chunk and
// every entry in arrival order; the collector is idle again after it.
void tst_tcSquare::aes67CollectorHandsOverTheClosedList()
{
    tcSquare square(Announce());
    // Three different ids, so that the order of the finished list can be checked.
    const uint32_t a = MakeSigId(kUnit, 4, 1, 1);
    const uint32_t b = MakeSigId(kUnit, 4, 1, 2);
    const uint32_t c = MakeSigId(kUnit, 4, 2, 1);
    tcSqAes67List finished;
    // Only the first chunk carries the flag.
    QVERIFY(!square.CollectSrcAes67Visible(true, false, true, VisEntries({a}, true), finished));
    // A middle chunk only adds its entries. Its false for the replace-all flag must not cancel the
    // true of the opening chunk.
    QVERIFY(!square.CollectSrcAes67Visible(false, false, false, VisEntries({b}, false), finished));
    QVERIFY(finished.entries.empty());
    // The call returns true only for the chunk that closes the list, and only then is the output
    // filled. The entries of the closing chunk itself belong to the list.
    QVERIFY(square.CollectSrcAes67Visible(false, true, false, VisEntries({c}, true), finished));
    QVERIFY(finished.replaceAll);
    QCOMPARE(int(finished.entries.size()), 3);
    const std::vector<std::pair<uint32_t, bool>> expected{{a, true}, {b, false}, {c, true}};
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(finished.entries[i].signalId, expected[i].first);
        QCOMPARE(finished.entries[i].visible, expected[i].second);
    }

    // The output is cleared first, then a closing chunk without an opening is sent. It returns
    // false, so nothing of the finished list is left in the collector.
    finished = tcSqAes67List();
    QVERIFY(!square.CollectSrcAes67Visible(false, true, true, VisEntries({a}, false), finished));
    // One chunk that opens and closes is a whole list; without the flag it merges.
    QVERIFY(square.CollectSrcAes67Visible(true, true, false, VisEntries({b}, true), finished));
    QVERIFY(!finished.replaceAll);
    QCOMPARE(int(finished.entries.size()), 1);
    QCOMPARE(finished.entries[0].signalId, b);
}

void tst_tcSquare::aes67ChunkWithoutOpeningIsDropped()
{
    tcSquare square(Announce());
    const uint32_t a = MakeSigId(kUnit, 4, 1, 1);
    const uint32_t b = MakeSigId(kUnit, 4, 1, 2);
    tcSqAes67List finished;
    // Without an opening chunk, neither a middle chunk nor a closing one is taken, since the start
    // of the list would be lost.
    QVERIFY(!square.CollectSrcAes67Visible(false, false, false, VisEntries({a}, true), finished));
    QVERIFY(!square.CollectSrcAes67Visible(false, true, true, VisEntries({a}, true), finished));

    // A new opening chunk starts the list over.
    QVERIFY(!square.CollectSrcAes67Visible(true, false, false, VisEntries({a}, true), finished));
    // The entry of the unfinished list is thrown away when a list opens again, so only the entry
    // of this chunk is handed over.
    QVERIFY(square.CollectSrcAes67Visible(true, true, false, VisEntries({b}, true), finished));
    QCOMPARE(int(finished.entries.size()), 1);
    QCOMPARE(finished.entries[0].signalId, b);
    // The directions collect apart.
    QVERIFY(!square.CollectSrcAes67Visible(true, false, false, VisEntries({a}, true), finished));
    // The source collector is open here, but the destination collector is not, so its closing
    // chunk is dropped.
    QVERIFY(!square.CollectDstAes67Visible(false, true, false, VisEntries({a}, true), finished));
}

// State 0 is the closed state. The FTP connection is closed on the change into it, not each time
// the state is reported.
void tst_tcSquare::closedStateClosesFtpOnChange()
{
    tcSquare square(Announce());
    tcDebugCapture capture;
    // Take() hands out the lines captured since the last call, so each count covers only the steps
    // since the previous check.
    const auto closes = [&] {
        return LinesContaining(capture.Take(), QStringLiteral("tcTrellFtp::close")).size();
    };
    square.SetConnectionState(2);
    square.SetConnectionState(1);
    QCOMPARE(closes(), 0);
    square.SetConnectionState(0);
    QCOMPARE(square.ConnectionState(), 0);
    QCOMPARE(closes(), 1);
    // The same state again is no change and must not close a second time.
    square.SetConnectionState(0);
    QCOMPARE(closes(), 0);
    // Leaving the closed state closes nothing, but it makes the next change to 0 count again.
    square.SetConnectionState(3);
    QCOMPARE(closes(), 0);
    QCOMPARE(square.ConnectionState(), 3);
    square.SetConnectionState(0);
    QCOMPARE(closes(), 1);
}

void tst_tcSquare::ftpSignalsAreForwarded()
{
    tcSquare square(Announce());
    QSignalSpy complete(&square, &tcSquare::ftpCommandComplete);
    QSignalSpy progress(&square, &tcSquare::ftpDataTransferProgress);
    QSignalSpy error(&square, &tcSquare::ftpCommandError);
    // The signals are emitted directly on the FTP object owned by the square, so no server is
    // needed. This checks only that the square passes them on with their arguments in the same
    // order.
    emit square.Ftp().ftpCommandComplete(9);
    emit square.Ftp().ftpDataTransferProgress(1024, 4096);
    emit square.Ftp().ftpCommandError(8, tcTrellFtp::kErrorTooLarge);
    QCOMPARE(complete.size(), 1);
    QCOMPARE(complete.front().front().toInt(), 9);
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.front().at(0).toLongLong(), 1024);
    QCOMPARE(progress.front().at(1).toLongLong(), 4096);
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.front().front().toInt(), 8);
    QCOMPARE(error.front().at(1).toInt(), tcTrellFtp::kErrorTooLarge);
}

void tst_tcSquare::timersIdleUntilFirstReset()
{
    // The pair gives the ping time-out and then the orphan time-out in milliseconds. The wait of
    // 80 is four times the longer one, so a timer started by the constructor would have fired by
    // then.
    tcSquare square(Announce(), {10, 20});
    QSignalSpy log(&square, &tcSquare::sig_write_to_log);
    QSignalSpy orphaned(&square, &tcSquare::sig_trell_has_become_orphaned);
    QTest::qWait(80);
    QCOMPARE(log.size(), 0);
    QCOMPARE(orphaned.size(), 0);
}

void tst_tcSquare::silenceOrphansOnce()
{
    tcSquare square(Announce(), {10, 30});
    QSignalSpy log(&square, &tcSquare::sig_write_to_log);
    QSignalSpy orphaned(&square, &tcSquare::sig_trell_has_become_orphaned);
    tcDebugCapture capture;
    // Starts both timers. The ping time-out at 10 ms passes first, then the orphan time-out at 30
    // ms.
    square.ResetTimers();
    QTRY_COMPARE(orphaned.size(), 1);
    QCOMPARE(orphaned.front().front().toInt(), int(kUnit));
    // Without a link the ping time-out has nothing to close and says nothing.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.front(), QVariantList({2, int(kUnit), QStringLiteral("INACTIVE TIMEOUT")}));
    QCOMPARE(LinesContaining(capture.Take(), "slot_orphan_timeout"),
             QStringList{"tcSquare::slot_orphan_timeout (Have not rx pingReply in quite a while) "
                         "trid=7"});
    // Waits more than twice the orphan time-out without another reset. A repeating timer would
    // have reported the unit a second time.
    QTest::qWait(80);
    QCOMPARE(orphaned.size(), 1);
}

void tst_tcSquare::framesKeepTheUnitAlive()
{
    tcSquare square(Announce(), {40, 80});
    QSignalSpy orphaned(&square, &tcSquare::sig_trell_has_become_orphaned);
    QElapsedTimer running;
    running.start();
    // Runs for more than three orphan time-outs while resetting about every 10 ms. qWait lets the
    // event loop run, so the timers could fire if a reset did not restart them.
    while (running.elapsed() < 300) {
        square.ResetTimers();
        QTest::qWait(10);
    }
    QCOMPARE(orphaned.size(), 0);
    // Once the resets stop, the unit must be reported after all, which proves that the timers were
    // running during the loop.
    QTRY_COMPARE(orphaned.size(), 1);
}

void tst_tcSquare::pingTimeoutClosesAConnectedLink()
{
    QTcpServer server;
    // Without a port number the system picks a free one, which the client then reads from
    // serverPort().
    QVERIFY(server.listen(QHostAddress::LocalHost));
    tcTcpTimeouts timeouts;
    timeouts.idleTimeoutMs = 0;
    timeouts.receiveWaitMs = 50;
    timeouts.requestPollMs = 10;
    tcQTcpClient client("127.0.0.1", server.serverPort(), kUnit, timeouts);
    client.Start();
    client.RequestConnect();
    QTRY_VERIFY(client.IsConnected());
    // The client can be connected before the server has processed the connection in its event
    // loop, so this is awaited separately.
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket* peer = server.nextPendingConnection();
    QVERIFY(peer != nullptr);

    // The orphan time-out of a minute keeps it out of the way, so the single log entry can only
    // come from the ping time-out.
    tcSquare square(Announce(), {20, 60000});
    square.SetClient(&client);
    QSignalSpy log(&square, &tcSquare::sig_write_to_log);
    square.ResetTimers();
    QTRY_COMPARE(log.size(), 1);
    QCOMPARE(log.front(), QVariantList({2, int(kUnit), QStringLiteral("PING TIMEOUT")}));
    // The client has to be down by the time the log entry is seen. The other end learns of it
    // through the event loop, so its state is awaited.
    QVERIFY(!client.IsConnected());
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    // The square holds a plain pointer to the local client, so the link is taken away before
    // either object is destroyed.
    square.SetClient(nullptr);
}

void tst_tcSquare::pingTimeoutLeavesAnUnconnectedLinkAlone()
{
    // The client is neither started nor asked to connect, so the port is not contacted and the
    // client stays unconnected.
    tcQTcpClient client("127.0.0.1", 9, kUnit);
    tcSquare square(Announce(), {10, 60000});
    square.SetClient(&client);
    QSignalSpy log(&square, &tcSquare::sig_write_to_log);
    square.ResetTimers();
    // Six times the ping time-out. A client that is present but not connected must cause no log
    // entry, just like no client at all.
    QTest::qWait(60);
    QCOMPARE(log.size(), 0);
    square.SetClient(nullptr);
}

// Creates a QCoreApplication, so the timers and sockets have an event loop without needing a
// display. The moc file has to be included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(tst_tcSquare)
#include "tst_tcSquare.moc"
