/*
 * Sends encoded audio messages from an emulated unit through the hub and checks what the handlers
 * do with them. A report can have three effects: a change in the unit's proxy or the database, a
 * signal for the page that shows the value, and a log line. The tests check these apart, because a
 * value can be stored without a signal, or told without being stored. Most tests start unit 7,
 * choose a page, attach spies and then report; spies attached later miss what came before. The
 * last test calls the handlers directly on a hub without units.
 */
#include "gui/comm/tcAudioHandlers.h"

#include "common/core/AudioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "tests/support/HexBytes.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcDebugCapture.h"

#include <QSignalSpy>
#include <QtTest>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kUnit = 7;
constexpr int kNoPage = -1;
// These are the direction values as the gain signals carry them and as FindEntry takes them.
constexpr int kInput = 1;
constexpr int kOutput = 0;

template <class tRecord>
Bytes Body(const tRecord& record)
{
    Bytes body;
    record.Encode(body);
    return body;
}

// The test data columns hold byte arrays, so bodies are converted on the way into a row and turned
// back with ToBytes before they are reported.
QByteArray Array(const Bytes& body)
{
    return QByteArray(reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()));
}

Bytes ToBytes(const QByteArray& body)
{
    return Bytes(body.begin(), body.end());
}

// A gain range from -900 to 120 in steps of 50. The clamping checks rest on these limits, and the
// step differs from the 100 found in an entry that came without attributes.
tcIddK7Gui::tcGainInfoEntry Range(uint8_t card, uint16_t circuit, int16_t level)
{
    tcIddK7Gui::tcGainInfoEntry entry;
    entry.card = card;
    entry.circuit = circuit;
    entry.level = level;
    entry.minimum = -900;
    entry.maximum = 120;
    entry.step = 50;
    return entry;
}

Bytes GainLevel(std::vector<tcIddK7Gui::tcGainLevelEntry> entries)
{
    tcIddK7Gui::tcGainLevel record;
    record.entries = std::move(entries);
    return Body(record);
}

// One signal per message, so each report in a test stands for a single change.
Bytes GainLevel2(uint32_t signalId, int16_t gain, int16_t balance)
{
    tcIddK7Gui::tcGainLevel2 record;
    record.entries = {{signalId, gain, balance}};
    return Body(record);
}

Bytes Silence(std::vector<tcIddK7Gui::tcSilenceEntry> entries)
{
    tcIddK7Gui::tcSilenceConfig record;
    record.entries = std::move(entries);
    return Body(record);
}

Bytes Setup(uint8_t mixer, bool enabled, const std::string& name)
{
    tcIddK7Gui::tcVMixSetup setup;
    setup.mixer = mixer;
    setup.enabled = enabled;
    setup.name = name;
    return Body(setup);
}

Bytes Duck(uint8_t mixer, uint16_t channel, uint8_t bus, bool on)
{
    tcIddK7Gui::tcVMixInputDuck duck;
    duck.mixer = mixer;
    duck.input = channel;
    duck.bus = bus;
    duck.duckOn = on;
    return Body(duck);
}

// Different numbers give different signals of the same unit.
uint32_t Sig(uint32_t number)
{
    return MakeSigId(kUnit, 0, 0, number);
}

} // namespace

class tst_tcAudioHandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The card reports carry their location so; spied on with every other signal.
        qRegisterMetaType<std::string>("std::string");
        QVERIFY(m_fixture.Open());
    }
    // Reset here and Stop after each test mean that a test has to start its unit itself, and finds
    // no levels or mixer settings from the one before.
    void init() { m_fixture.Reset(); }
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void signalsOnlyWhileTheirPageIsShown_data();
    void signalsOnlyWhileTheirPageIsShown();
    void gainInfo();
    void gainLevel_data();
    void gainLevel();
    void gainLevel2_data();
    void gainLevel2();
    void silence();
    void phantomPower();
    void mixerSetup();
    void mixerInputsBusesAndOutputs();
    void mixerDucking();
    void mixerLogicControl();
    void unitWithoutProxy();

private:
    tcSquareManager& Hub() { return *m_fixture.m_hub; }
    // Dereferences the proxy without a check, so a test may call this only after StartUnit has
    // succeeded.
    tcSquare& Square() { return *Hub().GetSquare(kUnit); }
    // Sets the page the recording view shows. The handlers decide by it whether to signal, so it
    // has to be set before the report under test.
    void ShowPage(int squareId) { m_fixture.m_view.m_squareId = squareId; }

    tcHubFixture m_fixture;
};

void tst_tcAudioHandlers::signalsOnlyWhileTheirPageIsShown_data()
{
    QTest::addColumn<int>("msgId");
    // Sent first, while no page is shown; empty for none.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("squareId");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("count");

    // One message with the signal it should raise and the pages on which it should do so. The rows
    // for the other pages are derived from this list.
    struct tcCase
    {
        const char* name;
        teMsgId id;
        Bytes before;
        Bytes body;
        const char* signal;
        std::vector<int> pages;
    };
    tcIddK7Gui::tcGainInfo range;
    range.entries = {Range(1, 2, 0)};
    tcIddK7Gui::tcPhantomPower phantom;
    phantom.entries = {{1, 2, true}};
    tcIddK7Gui::tcVMixInput input;
    input.mixer = 0;
    tcIddK7Gui::tcVMixInputBus bus;
    bus.mixer = 1;
    tcIddK7Gui::tcVMixOutput output;
    output.mixer = 0;
    const std::vector<int> gainPages = {tcHubView::kSourcesPage, tcHubView::kDestinationsPage};
    // The gain level2 cases need a first message because a signal not yet known is stored
    // silently; only the change from 0 to 10 is told. The two setup cases each differ from a new
    // mixer in one point, enabled or name, so each raises just its own signal. The manual silence
    // case has an empty body and is told all the same.
    const tcCase cases[] = {
        {"input gain info",
         kMsgInputGainInfo,
         {},
         Body(range),
         SIGNAL(sig_square_gain_info(int, int)),
         gainPages},
        {"output gain info",
         kMsgOutputGainInfo,
         {},
         Body(range),
         SIGNAL(sig_square_gain_info(int, int)),
         gainPages},
        // A level for a circuit without a range is told, though not stored.
        {"input gain level",
         kMsgInputGainLevel,
         {},
         GainLevel({{1, 2, 3}}),
         SIGNAL(sig_square_gain_level(int, int, int, int, int)),
         gainPages},
        {"output gain level",
         kMsgOutputGainLevel,
         {},
         GainLevel({{1, 2, 3}}),
         SIGNAL(sig_square_gain_level(int, int, int, int, int)),
         gainPages},
        {"input gain level2", kMsgInputGainLevel2, GainLevel2(Sig(1), 0, 0),
         GainLevel2(Sig(1), 10, 0), SIGNAL(sig_square_gain_level2(int, int, int, int, int)),
         gainPages},
        {"output gain level2", kMsgOutputGainLevel2, GainLevel2(Sig(1), 0, 0),
         GainLevel2(Sig(1), 10, 0), SIGNAL(sig_square_gain_level2(int, int, int, int, int)),
         gainPages},
        {"silence config",
         kMsgSilenceConfig,
         {},
         Silence({{}}),
         SIGNAL(sig_square_silence_config(int)),
         {tcHubView::kSilenceDetectPage}},
        {"silence manual",
         kMsgSilenceManual,
         {},
         {},
         SIGNAL(sig_square_silence_manual(int, int)),
         {tcHubView::kSilenceDetectPage}},
        {"phantom power",
         kMsgPhantomPowerInfo,
         {},
         Body(phantom),
         SIGNAL(sig_square_phantom_power()),
         {tcHubView::kSourcesPage}},
        {"setup enables",
         kMsgSetupUMix,
         {},
         Setup(0, true, ""),
         SIGNAL(sig_square_enable_vmix(int)),
         {tcHubView::kUtilityMixerPage}},
        {"setup names",
         kMsgSetupUMix,
         {},
         Setup(1, false, "Desk"),
         SIGNAL(sig_square_vmix_name(int, QString)),
         {tcHubView::kUtilityMixerPage}},
        // An input or output message without entries is told all the same.
        {"input",
         kMsgInputUMix,
         {},
         Body(input),
         SIGNAL(sig_square_input_vmix(int)),
         {tcHubView::kUtilityMixerPage}},
        {"input bus",
         kMsgInputUMixBus,
         {},
         Body(bus),
         SIGNAL(sig_square_input_vmix_bus(int)),
         {tcHubView::kUtilityMixerPage}},
        {"ducking",
         kMsgInputUMixDuck,
         {},
         Duck(0, 3, 1, true),
         SIGNAL(sig_square_input_vmix_duck(int)),
         {tcHubView::kUtilityMixerPage}},
        {"output",
         kMsgOutputUMix,
         {},
         Body(output),
         SIGNAL(sig_square_output_vmix(int)),
         {tcHubView::kUtilityMixerPage}},
    };
    // Each case becomes several rows. A gain case gives two rows that expect one signal, for
    // sources and destinations, and four that expect none: of the five pages tried below,
    // destinations is skipped as already covered.
    for (const tcCase& c : cases) {
        for (int page : c.pages) {
            QTest::addRow("%s, page %d", c.name, page)
                << int(c.id) << Array(c.before) << Array(c.body) << page << QByteArray(c.signal)
                << 1;
        }
        // Pages that do not show the control, and another tab set.
        for (int page :
             {int(tcHubView::kDestinationsPage), int(tcHubView::kSilenceDetectPage),
              int(tcHubView::kUtilityMixerPage), int(tcHubView::kTrellInfoPage), kNoPage}) {
            if (std::find(c.pages.begin(), c.pages.end(), page) != c.pages.end())
                continue;
            // The page is part of the row name, since one case fills several rows.
            QTest::addRow("%s, page %d", c.name, page)
                << int(c.id) << Array(c.before) << Array(c.body) << page << QByteArray(c.signal)
                << 0;
        }
    }
    // Logic control is not shown on any page.
    tcIddK7Gui::tcVMixLioConfig config;
    config.mixer = 0;
    // An empty signal name with count 0 means that the message may raise no signal the spies
    // count, even on the mixer page.
    QTest::addRow("logic control, mixer page")
        << int(kMsgUMixLioConfig) << QByteArray() << Array(Body(config))
        << int(tcHubView::kUtilityMixerPage) << QByteArray() << 0;
}

void tst_tcAudioHandlers::signalsOnlyWhileTheirPageIsShown()
{
    QFETCH(int, msgId);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, body);
    QFETCH(int, squareId);
    QFETCH(QByteArray, signal);
    QFETCH(int, count);

    // The unit has to be running before anything can be reported for it.
    QVERIFY(m_fixture.StartUnit(kUnit));
    if (!before.isEmpty())
        QVERIFY(m_fixture.Report(kUnit, static_cast<uint16_t>(msgId), ToBytes(before)));
    // The page is set and the spies are attached after the preparing message, so nothing that
    // message raised can be counted.
    ShowPage(squareId);
    const tcHubSignalSpies spies(Hub());
    // Makes sure the spies know the signature. Otherwise a misspelt one would count 0 and the rows
    // that expect no signal would pass for the wrong reason.
    QVERIFY(signal.isEmpty() || spies.Has(signal));

    QVERIFY(m_fixture.Report(kUnit, static_cast<uint16_t>(msgId), ToBytes(body)));

    QCOMPARE(spies.Count(signal), count);
    // Catches a handler that raises the right signal and another one besides.
    QCOMPARE(spies.Others(signal), 0);
}

void tst_tcAudioHandlers::gainInfo()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    ShowPage(tcHubView::kDestinationsPage);
    QSignalSpy info(&Hub(), &tcSquareManager::sig_square_gain_info);
    QSignalSpy log(&Hub(), &tcSquareManager::sig_write_to_log);

    tcIddK7Gui::tcGainInfo inputs;
    inputs.entries = {Range(1, 2, -100), Range(1, 3, 0)};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgInputGainInfo, inputs));
    // A circuit reported again keeps the entry it has; an entry without attributes is the
    // range of no circuit.
    tcIddK7Gui::tcGainInfo again;
    // The same circuit with level 50 instead of -100. The table must still read -100 below.
    again.entries = {Range(1, 2, 50)};
    // The bare element is appended by hand to an encoded message, so one report holds both a
    // repeated circuit and an entry without attributes.
    QVERIFY(m_fixture.Report(kUnit, kMsgInputGainInfo, Body(again) + El(95, Bytes{})));
    tcIddK7Gui::tcGainInfo outputs;
    outputs.entries = {Range(4, 0, 7)};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgOutputGainInfo, outputs));

    const tcSqGainTable& table = Square().GainTable();
    QCOMPARE(table.GetInputLevel(1, 2), int16_t(-100));
    QCOMPARE(table.GetInputLevel(1, 3), int16_t(0));
    QCOMPARE(table.GetOutputLevel(4, 0), int16_t(7));
    // The ranges of inputs and outputs are kept apart: card 1, circuit 2 was reported as an input
    // only.
    QVERIFY(table.FindEntry(kOutput, 1, 2) == nullptr);
    // The entry without attributes is stored under the "no card, no circuit" pair with its default
    // step of 100.
    const tcIddK7Gui::tcGainInfoEntry* none = table.FindEntry(kInput, kSigNoCard, kSigNoCircuit);
    QVERIFY(none != nullptr);
    QCOMPARE(none->step, int16_t(100));
    QCOMPARE(table.FindEntry(kInput, 1, 2)->step, int16_t(50));

    // One signal per message, not per entry: the first message held two circuits.
    QCOMPARE(info.count(), 3);
    QCOMPARE(info.at(0), (QVariantList{kUnit, kInput}));
    QCOMPARE(info.at(2), (QVariantList{kUnit, kOutput}));
    // The hub's line and the handler's.
    QCOMPARE(LogTexts(log).count("Received: Input Gain Info"), 4);
    QCOMPARE(LogTexts(log).count("Received: Output Gain Info"), 2);
}

void tst_tcAudioHandlers::gainLevel_data()
{
    QTest::addColumn<int>("msgId");
    QTest::addColumn<int>("direction");

    QTest::newRow("input") << int(kMsgInputGainLevel) << kInput;
    QTest::newRow("output") << int(kMsgOutputGainLevel) << kOutput;
}

void tst_tcAudioHandlers::gainLevel()
{
    QFETCH(int, msgId);
    QFETCH(int, direction);

    QVERIFY(m_fixture.StartUnit(kUnit));
    tcIddK7Gui::tcGainInfo ranges;
    // The range has to be known first, because a level for a circuit without one is not stored.
    ranges.entries = {Range(1, 2, -100)};
    QVERIFY(m_fixture.ReportRecord(
        kUnit, direction == kInput ? kMsgInputGainInfo : kMsgOutputGainInfo, ranges));
    ShowPage(tcHubView::kSourcesPage);
    QSignalSpy level(&Hub(), &tcSquareManager::sig_square_gain_level);
    // Attached after the range report, so the exact comparison of the log below sees lines of the
    // level messages only.
    QSignalSpy log(&Hub(), &tcSquareManager::sig_write_to_log);
    const tcSqGainTable& table = Square().GainTable();
    // Reads the level from the table of the direction under test, so the same checks serve both
    // rows.
    const auto stored = [&](uint8_t card, uint16_t circuit) {
        return direction == kInput ? table.GetInputLevel(card, circuit)
                                   : table.GetOutputLevel(card, circuit);
    };

    // The stored level again; above the range; an unknown circuit at level 0 and at level 3.
    QVERIFY(m_fixture.Report(kUnit, static_cast<uint16_t>(msgId),
                             GainLevel({{1, 2, -100}, {1, 2, 500}, {9, 9, 0}, {9, 9, 3}})));

    // 500 is above the maximum and is stored as 120. Circuit 9/9 has no range, so its reported
    // level 3 is not stored and it still reads 0.
    QCOMPARE(stored(1, 2), int16_t(120));
    QCOMPARE(stored(9, 9), int16_t(0));
    // Four entries, two signals. -100 equals the stored level, and 0 equals what an unknown
    // circuit reads as, so neither is a change; 500 and 3 are told.
    QCOMPARE(level.count(), 2);
    // The pages get the levels as the unit reported them.
    QCOMPARE(level.at(0), (QVariantList{kUnit, direction, 1, 2, 500}));
    QCOMPARE(level.at(1), (QVariantList{kUnit, direction, 9, 9, 3}));
    const QString line =
        QStringLiteral("Received: %1 Gain Level").arg(direction == kInput ? "Input" : "Output");
    // One message gives two lines, the hub's and the handler's, however many entries it carries.
    QCOMPARE(LogTexts(log), (QStringList{line, line}));

    // Below the range; then the clamped level, which is what the table holds, changes nothing.
    QVERIFY(m_fixture.Report(kUnit, static_cast<uint16_t>(msgId), GainLevel({{1, 2, -2000}})));
    // -2000 is clamped to the minimum of the range.
    QCOMPARE(stored(1, 2), int16_t(-900));
    QVERIFY(m_fixture.Report(kUnit, static_cast<uint16_t>(msgId), GainLevel({{1, 2, -900}})));
    // The repeated -900 matches the clamped value in the table, so the count rises only by the one
    // for -2000. Comparing with the last reported value instead would have told it as a change.
    QCOMPARE(level.count(), 3);
    QCOMPARE(level.at(2).at(4).toInt(), -2000);
}

void tst_tcAudioHandlers::gainLevel2_data()
{
    QTest::addColumn<int>("msgId");
    QTest::addColumn<int>("direction");

    QTest::newRow("input") << int(kMsgInputGainLevel2) << kInput;
    QTest::newRow("output") << int(kMsgOutputGainLevel2) << kOutput;
}

void tst_tcAudioHandlers::gainLevel2()
{
    QFETCH(int, msgId);
    QFETCH(int, direction);

    QVERIFY(m_fixture.StartUnit(kUnit));
    ShowPage(tcHubView::kDestinationsPage);
    QSignalSpy level2(&Hub(), &tcSquareManager::sig_square_gain_level2);
    QSignalSpy log(&Hub(), &tcSquareManager::sig_write_to_log);
    // Both are references into the proxy, so they show the changes that the later reports make.
    // The table of the other direction is watched too, to prove that a report does not land there.
    const auto& levels = direction == kInput ? Square().InputLevels() : Square().OutputLevels();
    const auto& others = direction == kInput ? Square().OutputLevels() : Square().InputLevels();
    const auto id = static_cast<uint16_t>(msgId);

    // A signal in neither table is taken in without a word.
    QVERIFY(m_fixture.Report(kUnit, id, GainLevel2(Sig(1), -50, 0)));
    QCOMPARE(level2.count(), 0);
    QCOMPARE(levels.value(Sig(1)).level, int16_t(-50));
    QVERIFY(others.isEmpty());

    // A new balance is told and replaces the entry; the same values again are not.
    QVERIFY(m_fixture.Report(kUnit, id, GainLevel2(Sig(1), -50, 12)));
    QVERIFY(m_fixture.Report(kUnit, id, GainLevel2(Sig(1), -50, 12)));
    // Three reports so far and one signal: the first took in a new signal, the second changed the
    // balance from 0 to 12, and the third repeated it.
    QCOMPARE(level2.count(), 1);
    QCOMPARE(level2.at(0), (QVariantList{kUnit, direction, static_cast<int>(Sig(1)), -50, 12}));
    QCOMPARE(levels.value(Sig(1)).balance, int16_t(12));
    QCOMPARE(levels.size(), 1);

    // An entry without attributes stands for no signal.
    QVERIFY(m_fixture.Report(kUnit, id, El(95, Bytes{})));
    QCOMPARE(levels.value(kNoSignal).id, kNoSignal);
    QCOMPARE(level2.count(), 1);
    const QString line =
        QStringLiteral("Received: %1 Gain Level2").arg(direction == kInput ? "Input" : "Output");
    // Four reports with two lines each. The logging does not depend on whether a report changed
    // anything.
    QCOMPARE(LogTexts(log).count(line), 8);
}

void tst_tcAudioHandlers::silence()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    ShowPage(tcHubView::kSilenceDetectPage);
    QSignalSpy config(&Hub(), &tcSquareManager::sig_square_silence_config);
    QSignalSpy manual(&Hub(), &tcSquareManager::sig_square_silence_manual);

    tcIddK7Gui::tcSilenceEntry first;
    first.dstId = Sig(3);
    first.threshold = -3000;
    first.failoverDuration = 5;
    first.failbackDuration = 6;
    first.autoFailover = true;
    // Copied from the first entry, so the two rows expected in the database differ only in
    // destination and automatic failback.
    tcIddK7Gui::tcSilenceEntry second = first;
    second.dstId = Sig(1);
    second.autoFailback = true;
    // The third carries only its destination.
    QVERIFY(m_fixture.Report(kUnit, kMsgSilenceConfig,
                             Silence({first, second}) + El(112, El(17, U32(Sig(2))))));

    // One signal per entry, in the order of the message: 3, 1, 2. The ids are not sorted.
    QCOMPARE(config.count(), 3);
    QCOMPARE(config.at(0).at(0).toUInt(), Sig(3));
    QCOMPARE(config.at(1).at(0).toUInt(), Sig(1));
    QCOMPARE(config.at(2).at(0).toUInt(), Sig(2));
    // Ordering by ID shows that the rows were written in message order too. The third entry named
    // only its destination, so its row holds the defaults: threshold -4000, both durations 20, and
    // both automatic switches off. The 7 is the reporting unit.
    QCOMPARE(DbTest::Rows("SELECT [SigId], [SquareId], [Threshold], [DurFailover], "
                          "[DurFailback], [AutoFailover], [AutoFailback] FROM SilenceDetect "
                          "ORDER BY [ID]"),
             (QStringList{QStringLiteral("%1|7|-3000|5|6|1|0").arg(Sig(3)),
                          QStringLiteral("%1|7|-3000|5|6|1|1").arg(Sig(1)),
                          QStringLiteral("%1|7|-4000|20|20|0|0").arg(Sig(2))}));

    tcIddK7Gui::tcSilenceManual mux;
    mux.dstId = Sig(3);
    mux.mux = 2;
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgSilenceManual, mux));
    // A manual switch is passed on as destination and mux position, and adds no row to the table.
    QCOMPARE(manual.count(), 1);
    QCOMPARE(manual.at(0), (QVariantList{static_cast<int>(Sig(3)), 2}));
    QCOMPARE(DbTest::RowCount("SilenceDetect"), 3);
}

void tst_tcAudioHandlers::phantomPower()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    tcIddK7Gui::tcPhantomPower phantom;
    phantom.entries = {{1, 2, true}, {1, 3, false}};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgPhantomPowerInfo, phantom));
    // A known circuit changes in place; a new one is appended.
    phantom.entries = {{0, 9, true}, {1, 2, false}};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgPhantomPowerInfo, phantom));

    const auto& list = Square().State().phantomPower;
    // Two circuits from the first message and one new one. Circuit 1/3 is missing from the second
    // message and stays, so a report updates the list and does not replace it.
    QCOMPARE(list.size(), size_t(3));
    QCOMPARE((std::vector<int>{list[0].card, list[0].circuit, list[0].on}),
             (std::vector<int>{1, 2, 0}));
    QCOMPARE((std::vector<int>{list[1].card, list[1].circuit, list[1].on}),
             (std::vector<int>{1, 3, 0}));
    QCOMPARE((std::vector<int>{list[2].card, list[2].circuit, list[2].on}),
             (std::vector<int>{0, 9, 1}));
}

void tst_tcAudioHandlers::mixerSetup()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    ShowPage(tcHubView::kUtilityMixerPage);
    QSignalSpy enable(&Hub(), &tcSquareManager::sig_square_enable_vmix);
    QSignalSpy name(&Hub(), &tcSquareManager::sig_square_vmix_name);
    QSignalSpy log(&Hub(), &tcSquareManager::sig_write_to_log);

    QVERIFY(m_fixture.Report(kUnit, kMsgSetupUMix, Setup(1, true, "Desk")));
    // The same setup again: it is logged a second time, but raises no signal because nothing
    // changed.
    QVERIFY(m_fixture.Report(kUnit, kMsgSetupUMix, Setup(1, true, "Desk")));
    // Without a mixer, or for a mixer the units do not have: nothing changes. A message without
    // its mixer is reported.
    QTest::ignoreMessage(QtWarningMsg,
                         "Bad message 30 \"Setup UMix\" from trell 7: no mixer number: dropped");
    QVERIFY(m_fixture.Report(kUnit, kMsgSetupUMix, El(173, "01") + El(83, Text("Lost"))));
    QVERIFY(m_fixture.Report(kUnit, kMsgSetupUMix, Setup(2, true, "Third")));

    const auto& engines = Square().State().mixerEngines;
    QCOMPARE(engines[1].enabled, true);
    QCOMPARE(engines[1].name, std::string("Desk"));
    // Mixer 0 was not named in any message, so it must still be off and without a name.
    QCOMPARE(engines[0].enabled, false);
    QCOMPARE(engines[0].name, std::string());
    QCOMPARE(enable.count(), 1);
    QCOMPARE(enable.at(0).at(0).toInt(), 1);
    QCOMPARE(name.count(), 1);
    QCOMPARE(name.at(0), (QVariantList{1, QStringLiteral("Desk")}));
    const QStringList lines = LogTexts(log);
    // The log shows each setup that names a mixer, even mixer 2, which is not stored. The message
    // without a mixer leaves no line with its name.
    QCOMPARE(lines.count("Received: SetupVMix 1 1 1 Desk"), 2);
    QVERIFY(lines.contains("Received: SetupVMix 2 1 1 Third"));
    QVERIFY(lines.filter("Lost").isEmpty());
}

void tst_tcAudioHandlers::mixerInputsBusesAndOutputs()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    tcIddK7Gui::tcVMixInput input;
    input.mixer = 1;
    // Channel 8 is past the end. It stands between two valid channels to show that it is skipped
    // and that the entry after it is still applied.
    input.entries = {{3, true}, {8, true}, {7, true}};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgInputUMix, input));
    // There is no mixer 2. Channel 0 must stay off in both engines, so the entry cannot have been
    // put into another one.
    input.mixer = 2;
    input.entries = {{0, true}};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgInputUMix, input));

    tcIddK7Gui::tcVMixInputBus bus;
    bus.mixer = 0;
    // The fields are channel, bus, level, balance, ramp up and ramp down. The second entry names a
    // bus and the third a channel that do not exist; the last is valid and must be applied in
    // spite of them.
    bus.entries = {
        {2, 1, -60, 5, 1, 2}, {2, 2, 1, 1, 1, 1}, {8, 0, 1, 1, 1, 1}, {0, 0, 9, 0, 0, 0}};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgInputUMixBus, bus));

    tcIddK7Gui::tcVMixOutput output;
    output.mixer = 0;
    // Bus 1 is valid and bus 2 is not.
    output.entries = {{1, -30, true}, {2, 5, true}};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgOutputUMix, output));

    const auto& engines = Square().State().mixerEngines;
    for (uint16_t channel = 0; channel < tcSqMixerEngine::kChannels; ++channel) {
        // Each input carries its own channel number, also where no message named the channel.
        QCOMPARE(engines[1].inputs[channel].channel, channel);
        QCOMPARE(engines[1].inputs[channel].on, channel == 3 || channel == 7);
        QCOMPARE(engines[0].inputs[channel].on, false);
    }
    // Buses are indexed by bus first and channel second, so this is channel 2 on bus 1. The
    // ducking table is the other way round.
    const tcSqMixerEngine::tcBus& stored = engines[0].buses[1][2];
    QCOMPARE((std::vector<int>{stored.channel, stored.bus, stored.level, stored.balance,
                               stored.rampUp, stored.rampDown}),
             (std::vector<int>{2, 1, -60, 5, 1, 2}));
    QCOMPARE(engines[0].buses[0][0].level, int16_t(9));
    // The refused entry for channel 2 on bus 2 must not have slipped into bus 0.
    QCOMPARE(engines[0].buses[0][2].level, int16_t(0));
    QCOMPARE(engines[0].outputs[1].level, int16_t(-30));
    QCOMPARE(engines[0].outputs[1].on, true);
    QCOMPARE(engines[0].outputs[0].on, false);
}

void tst_tcAudioHandlers::mixerDucking()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    QSignalSpy log(&Hub(), &tcSquareManager::sig_write_to_log);

    // The first three messages are valid. The other three are refused for channel 8, bus 2 and
    // mixer 2 in turn.
    QVERIFY(m_fixture.Report(kUnit, kMsgInputUMixDuck, Duck(1, 3, 1, true)));
    QVERIFY(m_fixture.Report(kUnit, kMsgInputUMixDuck, Duck(0, 0, 0, true)));
    QVERIFY(m_fixture.Report(kUnit, kMsgInputUMixDuck, Duck(0, 0, 1, true)));
    QVERIFY(m_fixture.Report(kUnit, kMsgInputUMixDuck, Duck(1, 8, 1, true)));
    QVERIFY(m_fixture.Report(kUnit, kMsgInputUMixDuck, Duck(1, 3, 2, true)));
    QVERIFY(m_fixture.Report(kUnit, kMsgInputUMixDuck, Duck(2, 0, 0, true)));

    const auto& engines = Square().State().mixerEngines;
    // Here the channel comes first and the bus second, unlike in the bus table.
    QCOMPARE(engines[1].ducks[3][1].duckOn, true);
    QCOMPARE(engines[1].ducks[3][1].channel, uint16_t(3));
    QCOMPARE(engines[1].ducks[3][1].bus, uint8_t(1));
    QCOMPARE(engines[1].ducks[3][0].duckOn, false);
    QCOMPARE(engines[0].ducks[0][0].duckOn, true);
    // Counting over both engines shows that a refused message did not switch on some other entry:
    // three valid messages, three entries on.
    int onCount = 0;
    for (const auto& engine : engines) {
        for (const auto& channel : engine.ducks) {
            for (const auto& duck : channel)
                onCount += duck.duckOn ? 1 : 0;
        }
    }
    QCOMPARE(onCount, 3);
    // Only the first of a series, channel 0 of bus 0, is logged, whatever mixer it names.
    QCOMPARE(LogTexts(log).filter("InputVMixDuck"),
             (QStringList{"Received: InputVMixDuck engine: 0 channel: 0 bus: 0",
                          "Received: InputVMixDuck engine: 2 channel: 0 bus: 0"}));
}

void tst_tcAudioHandlers::mixerLogicControl()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    tcIddK7Gui::tcVMixLioConfig config;
    config.mixer = 1;
    // Ten different values, so that a value put in the wrong place would show.
    config.values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgUMixLioConfig, config));
    // A mixer the units do not have, and none at all, change nothing.
    config.mixer = 2;
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgUMixLioConfig, config));
    // Registered ahead of the report it belongs to; the test fails if the warning does not appear.
    QTest::ignoreMessage(
        QtWarningMsg, "Bad message 41 \"UMix Lio Config\" from trell 7: no mixer number: dropped");
    QVERIFY(m_fixture.Report(kUnit, kMsgUMixLioConfig, El(26, "0000") + El(192, "00000063")));

    const auto& controls = Square().State().mixerLogicControl;
    QCOMPARE(controls[1].mixer, uint8_t(1));
    QCOMPARE(controls[1].values, (std::array<uint32_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Mixer 0 still has no number and only zeros, so neither of the two refused messages was
    // applied to it.
    QCOMPARE(controls[0].mixer, tcIddK7Gui::kNoMixer);
    QCOMPARE(controls[0].values, (std::array<uint32_t, 10>{}));

    // A later report replaces the whole record: codes it lacks fall back to 0.
    QVERIFY(m_fixture.Report(kUnit, kMsgUMixLioConfig,
                             El(172, "01") + El(26, "0023") + El(192, "00000005")));
    // The message carried one value, 5, which lands at index 6. The other nine lose what the first
    // report had set.
    QCOMPARE(controls[1].values, (std::array<uint32_t, 10>{0, 0, 0, 0, 0, 0, 5, 0, 0, 0}));
}

void tst_tcAudioHandlers::unitWithoutProxy()
{
    // The hub itself drops frames of units it does not know; the handlers hold their own line
    // for a unit removed in between.
    tcSystemState system;
    // A hub of its own that has no units, but works on the same database as the fixture.
    tcSquareManager hub(system, tcDbController::GetInstance(), tcHubFixture::Timings());
    tcRecordingHubView view;
    hub.SetView(&view);
    // Calls the handler directly, past the place where the hub would drop a frame of an unknown
    // unit. An empty body goes in with length 0.
    const auto call = [&](teMsgId msgId, const Bytes& body) {
        hub.CallHandler(msgId, body.data(), static_cast<int>(body.size()), kUnit);
    };
    QSignalSpy log(&hub, &tcSquareManager::sig_write_to_log);
    QSignalSpy silence(&hub, &tcSquareManager::sig_square_silence_config);
    QSignalSpy manual(&hub, &tcSquareManager::sig_square_silence_manual);
    QSignalSpy gain(&hub, &tcSquareManager::sig_square_gain_info);
    QSignalSpy phantom(&hub, &tcSquareManager::sig_square_phantom_power);
    QSignalSpy mixer(&hub, &tcSquareManager::sig_square_input_vmix);

    // Capturing starts after the hub is built, so the exact comparison below sees just the output
    // of the calls.
    tcDebugCapture debug;
    tcIddK7Gui::tcGainInfo range;
    range.entries = {Range(1, 2, 0)};
    const Bytes rangeBody = Body(range);
    // The right page is shown for each call, so a missing signal is due to the missing unit and
    // not to the page.
    view.m_squareId = tcHubView::kSourcesPage;
    call(kMsgInputGainInfo, rangeBody);
    call(kMsgOutputGainLevel, {});
    call(kMsgInputGainLevel2, {});
    const Bytes phantomBody = HexBytes("00b3 0005 0016 0001 01");
    call(kMsgPhantomPowerInfo, phantomBody);
    tcIddK7Gui::tcVMixInput input;
    input.mixer = 0;
    const Bytes inputBody = Body(input);
    view.m_squareId = tcHubView::kUtilityMixerPage;
    call(kMsgInputUMix, inputBody);
    const Bytes setupBody = Setup(0, true, "Desk");
    call(kMsgSetupUMix, setupBody);

    // Silence detection belongs to the destination, not to the proxy: it is applied.
    view.m_squareId = tcHubView::kSilenceDetectPage;
    tcIddK7Gui::tcSilenceEntry entry;
    entry.dstId = Sig(4);
    const Bytes configBody = Silence({entry});
    call(kMsgSilenceConfig, configBody);
    call(kMsgSilenceManual, {});

    // The three gain handlers report the missing unit. Phantom power, mixer input and mixer setup
    // leave without such a message.
    QCOMPARE(debug.Take(), (QStringList{"process_GainInfo Do not have a valid trell id: 7",
                                        "process_GainLevel Do not have a valid trell id: 7",
                                        "process_GainLevel2 Do not have a valid trell id: 7"}));
    QCOMPARE(gain.count(), 0);
    QCOMPARE(phantom.count(), 0);
    QCOMPARE(mixer.count(), 0);
    // The mixer setup is logged before the unit is looked up.
    QCOMPARE(LogTexts(log), QStringList{"Received: SetupVMix 0 1 1 Desk"});
    // The silence handlers raise their signals even without a proxy.
    QCOMPARE(silence.count(), 1);
    QCOMPARE(silence.at(0).at(0).toUInt(), Sig(4));
    QCOMPARE(manual.count(), 1);
    // The empty body gives the defaults, no signal and mux 0, and is still told.
    QCOMPARE(manual.at(0), (QVariantList{static_cast<int>(kNoSignal), 0}));
    // The entry has reached the database although the unit has no proxy.
    QCOMPARE(DbTest::RowCount("SilenceDetect", "[SigId] = ?", {Sig(4)}), 1);
}

QTEST_GUILESS_MAIN(tst_tcAudioHandlers)
#include "tst_tcAudioHandlers.moc"
