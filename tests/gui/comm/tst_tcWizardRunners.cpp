/*
 * Tests the signal wizard runners: how they prepare a record for a dialog, what they store and
 * send once it is accepted, and which wires they offer. A scripted host stands in for the main
 * window, keeps a copy of what each dialog was given, and then edits, accepts or cancels.
 * Preparation and wire tests use a hub whose links stay down; tests of sending use the fixture's
 * hub linked to an emulated unit, with a heartbeat as a fence before the received frames are read.
 * Both hubs share one host and one database controller, which are reset before every test row.
 */
#include "gui/comm/tcWizardRunners.h"

#include "common/core/AudioMessages.h"
#include "common/core/CircuitNames.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcSignalWizardHost.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/UnitRecords.h"
#include "tests/support/tcDebugCapture.h"

#include <QHostAddress>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kUnit = 9;
// A unit without a proxy.
constexpr int kOtherUnit = 12;
// The two values must stay 1 and 0: audioWires gets the opposite direction as 1 - direction, and
// Stored passes the number to the database controller unchanged.
constexpr int kSource = 1;
constexpr int kDestination = 0;
// Given as the id, this asks a runner for a new signal; any other id names the signal to edit. The
// alias runner is instead given the signal to make an alias of.
constexpr uint32_t kNew = tcWizardRunners::kNewSignal;
constexpr uint8_t kDevice = 3;
// Highest signal number within one device type and set; numbers start at 1, so a full set holds
// 510 rows.
constexpr int kMaxNumber = 510;
// Written as "title|text", the form in which tcScriptedHost::ShowWarning records a warning. The
// same warning is expected when no unit is selected at all.
const char* const kNoFreeNumber =
    "Signal Wizard Error|The maximum number of signals has been reached.";

uint32_t Sig(uint32_t unit, uint32_t deviceType, uint32_t set, uint32_t number)
{
    return MakeSigId(unit, deviceType, set, number);
}

uint32_t Ip(const char* text)
{
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

const QString& Table(int direction)
{
    // Anything but kSource selects the destination table, so an out-of-range direction is not
    // caught here.
    return direction == kSource ? DbTest::kSources : DbTest::kDestinations;
}

bool Insert(int direction, uint32_t id, const QVariantMap& more = {})
{
    return DbTest::InsertRow(Table(direction), DbTest::SignalRow(id, more));
}

// Counts both tables, so a record written under the wrong direction also changes the result.
int SignalRows()
{
    return DbTest::RowCount(DbTest::kSources) + DbTest::RowCount(DbTest::kDestinations);
}

// Takes every number of the unit's device type and set that is still free.
bool Fill(int direction, uint32_t unit, uint32_t deviceType, uint32_t set)
{
    // Numbers that already have a row are skipped instead of inserted twice. In warningsEndTheRun
    // number 1 of set 0 exists beforehand, so there the loop adds 2 to 510.
    for (uint32_t number = 1; number <= kMaxNumber; ++number) {
        const uint32_t id = Sig(unit, deviceType, set, number);
        if (DbTest::RowCount(Table(direction), "SigId=?", {DbU32(id)}) == 0 &&
            !Insert(direction, id))
            return false;
    }
    // Counts by the unit, device type and set columns rather than by id, which proves that the
    // inserted rows carry those columns and that the set holds exactly 510 signals.
    return DbTest::RowCount(Table(direction), "SquareId=? AND SigGrp=? AND SigSubGrp=?",
                            {DbU32(unit), DbU32(deviceType), DbU32(set)}) == kMaxNumber;
}

// The columns of a mono signal on one circuit; its other channels hold no circuit, as the writers
// store them.
QVariantMap MonoOn(int card, int circuit)
{
    QVariantMap columns{{"Width", 1}, {"Aud1Card", card}, {"Aud1Circuit", circuit}};
    for (int channel = 2; channel <= 8; ++channel) {
        columns.insert(QStringLiteral("Aud%1Card").arg(channel), kSigNoCard);
        columns.insert(QStringLiteral("Aud%1Circuit").arg(channel), kSigNoCircuit);
    }
    return columns;
}

// Copies by the record's real type. Copying through the tcSignal base would cut off the source's
// streams, which tcShown::Source reads later. A record that is neither source nor destination
// makes the reference cast below throw std::bad_cast.
std::shared_ptr<tcSignal> Copy(const tcSignal& record)
{
    if (const auto* source = dynamic_cast<const tcSrcSignal*>(&record))
        return std::make_shared<tcSrcSignal>(*source);
    return std::make_shared<tcDstSignal>(dynamic_cast<const tcDstSignal&>(record));
}

// The main window with a scripted user at it: each wizard gets the edit, then is accepted or
// cancelled. Records what every dialog was given and every warning ("title|text").
class tcScriptedHost : public tcSignalWizardHost
{
public:
    // One dialog call as the host saw it. The record is a copy of its own, so it stays valid and
    // unchanged after the runner has finished with the original.
    struct tcShown
    {
        QString dialog;
        // Neither direction, so an entry that was never filled in cannot pass for a destination,
        // which is 0.
        int direction = -1;
        bool isNew = false;
        // As the dialog got it, before the edit.
        std::shared_ptr<tcSignal> record;

        // Throws std::bad_cast for a destination, so call it only where the test ran the wizard
        // for a source.
        const tcSrcSignal& Source() const { return dynamic_cast<const tcSrcSignal&>(*record); }
    };

    int ExecSignalWizard(int direction, tcSignal& record, bool isNew,
                         tcIddK7Gui::tcSilenceEntry& silence) override
    {
        // Handed out whatever the direction and whether or not the user accepts; it is up to the
        // runner to decide if the settings are used.
        silence = m_silence;
        return Show("signal", direction, record, isNew);
    }
    int ExecAES67SigWizard(int direction, tcSignal& record, bool isNew) override
    {
        return Show("aes67", direction, record, isNew);
    }
    void ShowWarning(const QString& title, const QString& text) override
    {
        m_warnings << title + QLatin1Char('|') + text;
    }
    // Supplies both the host unit and the device for a new AES67 signal. The unit given here need
    // not be the one selected in the hub; newAes67SourceStream makes the two differ.
    void current_aes67_device(int& trellId, tcIddK7Gui::tcAES67Info& device) const override
    {
        trellId = m_aes67Unit;
        device = m_aes67Device;
    }

    // Cancelling is the default, so a test that expects a write has to set this to true.
    bool m_accept = false;
    // Runs on the runner's own record, also when the dialog is then cancelled. That lets a test
    // show that an edit made before cancelling is dropped. Empty means no edit.
    std::function<void(tcSignal&)> m_edit;
    tcIddK7Gui::tcSilenceEntry m_silence;
    int m_aes67Unit = kUnit;
    tcIddK7Gui::tcAES67Info m_aes67Device;
    // In call order; its size tells a test how many dialogs were opened, and an empty list proves
    // the run ended before any dialog.
    std::vector<tcShown> m_shown;
    QStringList m_warnings;

private:
    // Shared end of both dialogs. Returns 1 for accepted and 0 for cancelled, the results the
    // tests then expect from the runners.
    int Show(const char* dialog, int direction, tcSignal& record, bool isNew)
    {
        // The copy has to be taken before the edit below, since m_edit changes the same record and
        // the tests check what the runner prepared.
        m_shown.push_back({QLatin1String(dialog), direction, isNew, Copy(record)});
        if (m_edit)
            m_edit(record);
        return m_accept ? 1 : 0;
    }
};

// The user's edit in the accepting tests: a new name, and silence detection for a destination.
void Rename(tcSignal& record)
{
    // Changes the name and nothing else; the silence test sets the silence flag itself after
    // calling this. failedWriteSendsNothing refuses inserts by this exact name, so the two must
    // change together.
    record.SetName("Fresh");
}

// One line per signal, for example "source <id> Fresh base=0", with both ids in hexadecimal. The
// base is included so that a test sees whether a signal was sent as an alias, and of which signal.
QString Describe(const char* kind, const tcSignal& signal)
{
    return QStringLiteral("%1 %2 %3 base=%4")
        .arg(QLatin1String(kind), DbTest::Hex(signal.id), QString::fromStdString(signal.GetName()),
             DbTest::Hex(signal.aliasBase));
}

} // namespace

// Each test picks one of two hubs: Quiet() for work that needs no peer, Linked() for checking what
// a unit receives. The second needs StartUnit() first and Fence() before Sent().
class tst_tcWizardRunners : public QObject
{
    Q_OBJECT

private slots:
    // When this check fails, Qt Test skips the test functions, so none of them runs without an
    // open fixture.
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.Close(); }

    void newSignalDefaults_data();
    void newSignalDefaults();
    void newSignalTakesTheFirstFreeNumber();
    void editOfAMissingSignalKeepsItsId_data();
    void editOfAMissingSignalKeepsItsId();
    void warningsEndTheRun_data();
    void warningsEndTheRun();
    void withoutMainWindowNothingRuns();
    void aliasSetFollowsTheSoftware_data();
    void aliasSetFollowsTheSoftware();
    void newAes67SourceStream_data();
    void newAes67SourceStream();
    void editedAes67SourceGetsAStreamOnlyWhenUnset_data();
    void editedAes67SourceGetsAStreamOnlyWhenUnset();

    void acceptedSignalIsStoredAndSent_data();
    void acceptedSignalIsStoredAndSent();
    void silenceSettingsFollowADestination_data();
    void silenceSettingsFollowADestination();
    void aliasIsSentAfterItsBase_data();
    void aliasIsSentAfterItsBase();
    void failedWriteSendsNothing_data();
    void failedWriteSendsNothing();

    void audioWires_data();
    void audioWires();
    void audioWireLabels();
    void lioWires();
    void lioWireGroupName_data();
    void lioWireGroupName();

private:
    // A hub whose links never connect, for what needs no unit at the other end.
    tcSquare* AddQuiet(const tcIddK7Gui::tcTrellAnnounce& announce)
    {
        // Gives the hub a proxy for the announced unit. Tests that leave a unit out, mostly
        // kOtherUnit, do so to exercise the paths where the proxy is missing.
        return m_quiet->AddSquare(announce);
    }
    tcWizardRunners& Quiet() { return m_quiet->Wizards(); }

    // An emulated unit linked to the fixture's hub, with no signals.
    bool StartUnit(uint16_t major = 3, uint16_t minor = 7, uint16_t build = 0)
    {
        // The default version is 3.7.0; alias tests pass an older one because the set used for
        // aliases depends on it.
        tcEmulatedTrellConfig config;
        config.unitId = kUnit;
        config.unitType = 1;
        config.swMajor = major;
        config.swMinor = minor;
        config.swBuild = build;
        // With no signals of its own, the unit does not take numbers, so tests can expect the
        // first new signal to be number 1.
        config.sourceCount = 0;
        config.destinationCount = 0;
        return m_fixture.StartUnit(config);
    }
    tcWizardRunners& Linked() { return m_fixture.m_hub->Wizards(); }

    // Returns once the unit has received everything the hub sent it before.
    bool Fence()
    {
        // Heartbeats may have arrived earlier, so the wait is for one more than the count so far:
        // with 2 received, it waits for the third. Waiting for just one would return at once and
        // prove nothing.
        const auto frames = m_fixture.m_emulator->Received(kUnit);
        const auto beats = std::count_if(frames.begin(), frames.end(), [](const auto& frame) {
            return frame.msgId == kMsgHeartbeat;
        });
        // Sent over the same link as the signals, so it arrives behind them. Without this step a
        // check that nothing was sent could pass merely because the frames were still on their
        // way.
        m_fixture.m_hub->SendMsg(kUnit, {}, kMsgHeartbeat, 0);
        return m_fixture.m_emulator->WaitForMessage(kUnit, kMsgHeartbeat, tcHubFixture::kWaitMs,
                                                    static_cast<int>(beats) + 1);
    }

    // The signals and silence settings the unit received, in order.
    QStringList Sent() const
    {
        // Frames are walked in order of arrival and lists in their own order, so comparing the
        // result also checks the sequence. Messages of other kinds, including the fence's
        // heartbeat, are left out.
        QStringList lines;
        for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(kUnit)) {
            if (frame.msgId == kMsgSrcSignalList) {
                tlSrcPList list;
                tlSrcPList::Decode(list, frame.body.data(), frame.body.size());
                for (const auto& source : list.list)
                    lines << Describe("source", *source);
            } else if (frame.msgId == kMsgDstSignalList) {
                tlDstPList list;
                tlDstPList::Decode(list, frame.body.data(), frame.body.size());
                for (const auto& destination : list.list)
                    lines << Describe("destination", *destination);
            } else if (frame.msgId == kMsgSilenceConfig) {
                // The two flags are printed as 1 or 0, so an entry reads "silence <id> -3000 5 7 1
                // 0": threshold, failover time, failback time, automatic failover, automatic
                // failback.
                tcIddK7Gui::tcSilenceConfig config;
                config.Decode(frame.body.data(), frame.body.size());
                for (const auto& entry : config.entries)
                    lines << QStringLiteral("silence %1 %2 %3 %4 %5 %6")
                                 .arg(DbTest::Hex(entry.dstId))
                                 .arg(entry.threshold)
                                 .arg(entry.failoverDuration)
                                 .arg(entry.failbackDuration)
                                 .arg(int(entry.autoFailover))
                                 .arg(int(entry.autoFailback));
            }
        }
        return lines;
    }

    // The signal as the system database holds it; a record with id 0xFFFF when there is none.
    static std::shared_ptr<tcSignal> Stored(int direction, uint32_t id)
    {
        // The record's type must match the table read, because the caller gets it back through the
        // base class.
        std::shared_ptr<tcSignal> record;
        if (direction == kSource)
            record = std::make_shared<tcSrcSignal>();
        else
            record = std::make_shared<tcDstSignal>();
        // The result is dropped on purpose: a missing signal is a valid outcome here, and callers
        // recognise it by the id or the empty name.
        static_cast<void>(
            tcDbController::GetInstance().GetSignal(static_cast<uint32_t>(direction), id, *record));
        return record;
    }

    // Lets data rows name the wizard as text. A name other than "alias" or "aes67" ends up at the
    // plain signal wizard, so a misspelt row would test that one.
    int Run(tcWizardRunners& runners, const QString& runner, uint32_t id, int direction)
    {
        if (runner == QLatin1String("alias"))
            return runners.RunAliasSignalWizard(id, direction);
        if (runner == QLatin1String("aes67"))
            return runners.RunAES67SignalWizard(id, direction);
        return runners.RunSignalWizard(id, direction);
    }

    tcHubFixture m_fixture;
    // Built on the fixture's system database, so it is created after the fixture's reset and
    // released before the fixture stops.
    std::unique_ptr<tcSquareManager> m_quiet;
    // Both hubs keep a pointer to this object. init() therefore assigns a fresh value to it
    // instead of creating another host.
    tcScriptedHost m_host;
};

// Qt Test calls this before every data row, not just once per function, so rows cannot see each
// other's signals, warnings or edits.
void tst_tcWizardRunners::init()
{
    m_fixture.Reset();
    // Clears the recorded dialogs and warnings and puts the script back to cancelling without an
    // edit. The device details have to be set after this, or they would be wiped.
    m_host = tcScriptedHost();
    m_host.m_aes67Device.deviceNumber = kDevice;
    m_host.m_aes67Device.name = "Stagebox 1";
    tcHubTimings quiet;
    // Ten minutes in milliseconds, far longer than a test row takes, so no retry falls due while a
    // test runs.
    quiet.pacerRetryMs = 600000;
    m_quiet = std::make_unique<tcSquareManager>(m_fixture.m_db.m_system,
                                                tcDbController::GetInstance(), quiet);
    m_quiet->Wizards().SetHost(&m_host);
    m_fixture.m_hub->Wizards().SetHost(&m_host);
}

// Also runs after a failed check, so the hub and the emulated unit are taken down whatever the
// outcome.
void tst_tcWizardRunners::cleanup()
{
    m_quiet.reset();
    m_fixture.Stop();
}

// ---- preparing the record (the scripted user cancels)
// --------------------------------------------

void tst_tcWizardRunners::newSignalDefaults_data()
{
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("direction");
    QTest::addColumn<uint>("id");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("gainType");

    // With an empty database the first free number is 1; device type 0 and set 0 are where the
    // units here other than the streams unit put new signals.
    const uint trellSignal = Sig(kUnit, 0, 0, 1);
    QTest::newRow("source") << 1u << 3 << 7 << 0 << kSource << trellSignal << 2 << 1;
    QTest::newRow("destination") << 1u << 3 << 7 << 0 << kDestination << trellSignal << 2 << 1;
    // This row and the next sit on either side of a version limit: build 4 gives gain type 2,
    // build 3 gives 0. Width is 1 for this unit type in both cases.
    QTest::newRow("type 5 from 1.1.4") << 5u << 1 << 1 << 4 << kSource << trellSignal << 1 << 2;
    QTest::newRow("type 5 before 1.1.4") << 5u << 1 << 1 << 3 << kSource << trellSignal << 1 << 0;
    QTest::newRow("type 8 has no gain types")
        << 8u << 3 << 7 << 0 << kSource << trellSignal << 2 << 0;
    // A streams unit differs in the id as well: its new signals use the PC driver device type and
    // set 1.
    QTest::newRow("streams unit") << uint(kTrellTypeStreams) << 3 << 7 << 0 << kDestination
                                  << Sig(kUnit, kSigDevPcDriver, 1, 1) << 2 << 0;
}

void tst_tcWizardRunners::newSignalDefaults()
{
    QFETCH(uint, unitType);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(int, direction);
    QFETCH(uint, id);
    QFETCH(int, width);
    QFETCH(int, gainType);

    auto announce = TestAnnouncement(kUnit, unitType, static_cast<uint16_t>(major),
                                     static_cast<uint16_t>(minor), static_cast<uint16_t>(build));
    announce.name = "Studio Seven";
    AddQuiet(announce);
    // The new signal is meant for the selected unit, so without this call the run would end in a
    // warning instead of a dialog.
    m_quiet->SetCurrentSquareId(kUnit);

    // The user cancels, so 0 comes back; the record checked below is what the runner had prepared
    // for the dialog.
    QCOMPARE(Quiet().RunSignalWizard(kNew, direction), 0);
    QCOMPARE(m_host.m_shown.size(), size_t(1));
    const auto& shown = m_host.m_shown.front();
    QCOMPARE(shown.dialog, QStringLiteral("signal"));
    QCOMPARE(shown.direction, direction);
    QVERIFY(shown.isNew);
    QCOMPARE(DbTest::Hex(shown.record->id), DbTest::Hex(id));
    QCOMPARE(int(shown.record->width), width);
    QCOMPARE(int(shown.record->gainType), gainType);
    // The location is the unit's name cut to 8 characters: "Studio Seven" becomes "Studio S", the
    // space included.
    QCOMPARE(shown.record->GetLocation(), std::string("Studio S"));
    QCOMPARE(shown.record->aliasBase, 0u);
    QVERIFY(m_host.m_warnings.isEmpty());
    QCOMPARE(SignalRows(), 0);
}

void tst_tcWizardRunners::newSignalTakesTheFirstFreeNumber()
{
    AddQuiet(TestAnnouncement(kUnit, 1));
    m_quiet->SetCurrentSquareId(kUnit);
    // Leaves a gap at 4. A runner that took the highest number plus one would offer 6 and fail the
    // check below.
    for (uint32_t number : {1, 2, 3, 5})
        QVERIFY(Insert(kSource, Sig(kUnit, 0, 0, number)));
    // Other sets, other units and the other direction do not take number 4.
    QVERIFY(Insert(kSource, Sig(kUnit, 0, 8, 4)));
    QVERIFY(Insert(kSource, Sig(kOtherUnit, 0, 0, 4)));
    QVERIFY(Insert(kDestination, Sig(kUnit, 0, 0, 4)));
    // The edit is made and then cancelled, so the row count also proves that a changed record is
    // not written.
    m_host.m_edit = Rename;

    QCOMPARE(Quiet().RunSignalWizard(kNew, kSource), 0);
    QCOMPARE(m_host.m_shown.size(), size_t(1));
    QCOMPARE(DbTest::Hex(m_host.m_shown.front().record->id), DbTest::Hex(Sig(kUnit, 0, 0, 4)));
    // Cancelled: nothing written.
    QCOMPARE(SignalRows(), 7);
    QCOMPARE(DbTest::RowCount(DbTest::kSources, "SigId=?", {DbU32(Sig(kUnit, 0, 0, 4))}), 0);
}

void tst_tcWizardRunners::editOfAMissingSignalKeepsItsId_data()
{
    QTest::addColumn<QString>("runner");
    QTest::addColumn<uint>("id");

    QTest::newRow("signal") << "signal" << uint(Sig(kUnit, 0, 0, 5));
    QTest::newRow("AES67") << "aes67" << uint(Sig(kUnit, kSigDevAes67, kDevice, 5));
}

// A signal its unit deleted while the page still showed it: an accepted edit must go to that unit
// under that id, not to unit 0 as signal 0xFFFF.
void tst_tcWizardRunners::editOfAMissingSignalKeepsItsId()
{
    QFETCH(QString, runner);
    QFETCH(uint, id);

    // No row was inserted and no unit announced, so the id can come only from the argument. The
    // dialog still opens, as an edit with an empty name.
    QCOMPARE(Run(Quiet(), runner, id, kDestination), 0);
    QCOMPARE(m_host.m_shown.size(), size_t(1));
    QVERIFY(!m_host.m_shown.front().isNew);
    QCOMPARE(DbTest::Hex(m_host.m_shown.front().record->id), DbTest::Hex(id));
    QCOMPARE(m_host.m_shown.front().record->GetName(), std::string());
}

void tst_tcWizardRunners::warningsEndTheRun_data()
{
    QTest::addColumn<QString>("runner");
    QTest::addColumn<uint>("id");
    QTest::addColumn<int>("direction");
    // The selected unit, and the host unit of the AES67 device shown.
    QTest::addColumn<int>("currentUnit");
    // Device type and set whose numbers are all taken on kUnit; -1 for none.
    QTest::addColumn<int>("fullType");
    QTest::addColumn<int>("fullSet");
    QTest::addColumn<QStringList>("warnings");

    const QStringList noNumber{kNoFreeNumber};
    const QStringList noOwner{"Signal Wizard Error|Trell owning signal not found."};
    const uint base = Sig(kUnit, 0, 0, 1);
    // No unit selected gives the same text as a full unit; there is no separate message for it.
    QTest::newRow("no unit selected") << "signal" << kNew << kSource << -1 << -1 << -1 << noNumber;
    QTest::newRow("sources of the unit full")
        << "signal" << kNew << kSource << kUnit << 0 << 0 << noNumber;
    QTest::newRow("destinations of the unit full")
        << "signal" << kNew << kDestination << kUnit << 0 << 0 << noNumber;
    // The signal itself has a row in the database, so what ends this run is the missing proxy of
    // its unit, not a missing signal.
    QTest::newRow("alias on a unit without proxy")
        << "alias" << uint(Sig(kOtherUnit, 0, 0, 1)) << kSource << kUnit << -1 << -1 << noOwner;
    QTest::newRow("alias of a missing signal")
        << "alias" << uint(Sig(kUnit, 0, 0, 77)) << kDestination << kUnit << -1 << -1 << noOwner;
    // Alias numbers are counted in the alias set alone: the base's own set 0 has free numbers, yet
    // the run ends because set 125 is full.
    QTest::newRow("alias set full") << "alias" << base << kSource << kUnit << 0 << 125 << noNumber;
    QTest::newRow("AES67 host without proxy")
        << "aes67" << kNew << kSource << kOtherUnit << -1 << -1
        << QStringList{"AES67 Signal Wizard Error|The host trell for this device is unavailable."};
    QTest::newRow("AES67 device full")
        << "aes67" << kNew << kDestination << kUnit << int(kSigDevAes67) << int(kDevice)
        << QStringList{"AES67 Signal Wizard Error|The maximum number of signals has been reached."};
    // Directions other than 0 and 1 end the run silently: no warning, no dialog and no row.
    QTest::newRow("direction 2") << "signal" << kNew << 2 << kUnit << -1 << -1 << QStringList();
    QTest::newRow("alias direction 2")
        << "alias" << base << 2 << kUnit << -1 << -1 << QStringList();
    QTest::newRow("AES67 direction -1")
        << "aes67" << kNew << -1 << kUnit << -1 << -1 << QStringList();
}

void tst_tcWizardRunners::warningsEndTheRun()
{
    QFETCH(QString, runner);
    QFETCH(uint, id);
    QFETCH(int, direction);
    QFETCH(int, currentUnit);
    QFETCH(int, fullType);
    QFETCH(int, fullSet);
    QFETCH(QStringList, warnings);

    AddQuiet(TestAnnouncement(kUnit, 1));
    m_quiet->SetCurrentSquareId(currentUnit);
    // One column drives both settings: the plain wizard looks at the selected unit, the AES67
    // wizard at the host unit of the device.
    m_host.m_aes67Unit = currentUnit;
    // Gives the alias rows an existing signal on both units and in both directions, so each of
    // them fails for the reason it is named after.
    for (int dir : {kSource, kDestination}) {
        QVERIFY(Insert(dir, Sig(kUnit, 0, 0, 1)));
        QVERIFY(Insert(dir, Sig(kOtherUnit, 0, 0, 1)));
    }
    if (fullType >= 0)
        QVERIFY(Fill(direction, kUnit, static_cast<uint32_t>(fullType),
                     static_cast<uint32_t>(fullSet)));
    // Counted after filling, so the final comparison shows just what the run itself added.
    const int rows = SignalRows();
    // Accepting makes the check stricter: if a dialog did open by mistake, its record would go on
    // to be stored and show up in the row count.
    m_host.m_accept = true;

    QCOMPARE(Run(Quiet(), runner, id, direction), 0);
    QCOMPARE(m_host.m_warnings, warnings);
    QVERIFY(m_host.m_shown.empty());
    QCOMPARE(SignalRows(), rows);
}

void tst_tcWizardRunners::withoutMainWindowNothingRuns()
{
    AddQuiet(TestAnnouncement(kUnit, 1));
    m_quiet->SetCurrentSquareId(kUnit);
    // Removes the host that init() set. The unit is announced and selected and the base signal
    // exists, so the missing host is the one reason left for the runs to return 0.
    m_quiet->Wizards().SetHost(nullptr);
    QVERIFY(Insert(kSource, Sig(kUnit, 0, 0, 1)));

    QCOMPARE(Quiet().RunSignalWizard(kNew, kSource), 0);
    QCOMPARE(Quiet().RunAliasSignalWizard(Sig(kUnit, 0, 0, 1), kSource), 0);
    QCOMPARE(Quiet().RunAES67SignalWizard(kNew, kSource), 0);
    QCOMPARE(SignalRows(), 1);
}

void tst_tcWizardRunners::aliasSetFollowsTheSoftware_data()
{
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<int>("build");
    QTest::addColumn<uint>("aliasId");

    // 3.3.14 still uses set 8 and 3.3.15 uses set 125, so these two rows pin the version at which
    // the alias set changes. The expected number is 2 because the test occupies number 1.
    QTest::newRow("3.3.14") << 1u << 14 << uint(Sig(kUnit, 0, 8, 2));
    QTest::newRow("3.3.15") << 1u << 15 << uint(Sig(kUnit, 0, 125, 2));
    QTest::newRow("streams unit") << uint(kTrellTypeStreams) << 15
                                  << uint(Sig(kUnit, kSigDevPcDriver, 1, 2));
}

void tst_tcWizardRunners::aliasSetFollowsTheSoftware()
{
    QFETCH(uint, unitType);
    QFETCH(int, build);
    QFETCH(uint, aliasId);

    AddQuiet(TestAnnouncement(kUnit, unitType, 3, 3, static_cast<uint16_t>(build)));
    const uint32_t base = Sig(kUnit, 0, 0, 7);
    // Width 1 and "Booth" differ from what a new signal on this unit would get, so finding them in
    // the dialog proves they were copied from the base.
    QVERIFY(Insert(kSource, base, {{"Width", 1}, {"Location", "Booth"}}));
    // Number 1 of every alias set is taken.
    for (uint32_t taken : {Sig(kUnit, 0, 8, 1), Sig(kUnit, 0, 125, 1), Sig(kUnit, 2, 1, 1)})
        QVERIFY(Insert(kSource, taken, {{"AliasBase", DbU32(base)}}));

    QCOMPARE(Quiet().RunAliasSignalWizard(base, kSource), 0);
    QCOMPARE(m_host.m_shown.size(), size_t(1));
    const auto& shown = m_host.m_shown.front();
    QCOMPARE(shown.dialog, QStringLiteral("signal"));
    QVERIFY(shown.isNew);
    QCOMPARE(DbTest::Hex(shown.record->id), DbTest::Hex(aliasId));
    QCOMPARE(DbTest::Hex(shown.record->aliasBase), DbTest::Hex(base));
    QCOMPARE(int(shown.record->width), 1);
    QCOMPARE(shown.record->GetLocation(), std::string("Booth"));
    // The gain type still follows the unit type, as for a new signal: 0 on a streams unit,
    // otherwise 1 here.
    QCOMPARE(int(shown.record->gainType), unitType == kTrellTypeStreams ? 0 : 1);
    // The base and the three occupied aliases; the cancelled run added none.
    QCOMPARE(SignalRows(), 4);
}

void tst_tcWizardRunners::newAes67SourceStream_data()
{
    QTest::addColumn<uint>("rangeStart");
    QTest::addColumn<uint>("blocks");
    QTest::addColumn<uint>("address");

    // A new source's stream starts at 239.0.0.0 and is moved into the route master's range.
    const uint32_t first = Ip("239.0.0.0");
    // A range covers 16 addresses per block, so 4 blocks hold 64. An address outside the range is
    // replaced by the range's first address.
    QTest::newRow("below the range") << Ip("239.192.0.0") << 4u << Ip("239.192.0.0");
    QTest::newRow("first of the range") << first << 4u << first;
    QTest::newRow("last of the range") << first - 63 << 4u << first;
    // Starting 64 below, the range ends at 238.255.255.255. The default address is just outside
    // and moves to the start.
    QTest::newRow("one past the range") << first - 64 << 4u << first - 64;
    // Zero blocks make an empty range; the new stream still gets the range's start address.
    QTest::newRow("no blocks") << first - 16 << 0u << first - 16;
    // 16 x blocks does not fit 32 bits: the range still holds the address.
    QTest::newRow("range past the last address") << Ip("224.0.0.0") << 0x10000000u << first;
}

void tst_tcWizardRunners::newAes67SourceStream()
{
    QFETCH(uint, rangeStart);
    QFETCH(uint, blocks);
    QFETCH(uint, address);

    AddQuiet(TestAnnouncement(kUnit, 1));
    // The selected unit differs from the device's host unit. The id expected below carries kUnit,
    // which shows that the AES67 wizard ignores the selection.
    m_quiet->SetCurrentSquareId(kOtherUnit);
    auto& range = m_quiet->SystemState().routeMasterInfo;
    // These two fields hold the start and the block count the runner has to use; the pair set
    // below is a decoy that would yield 1.0.0.0.
    range.element264 = rangeStart;
    range.element266 = blocks;
    // The range now given out is not the one the new stream must lie in.
    range.rangeStart = Ip("1.0.0.0");
    range.blocksAllowed = 1;

    QCOMPARE(Quiet().RunAES67SignalWizard(kNew, kSource), 0);
    QCOMPARE(m_host.m_shown.size(), size_t(1));
    const auto& shown = m_host.m_shown.front();
    QCOMPARE(shown.dialog, QStringLiteral("aes67"));
    QVERIFY(shown.isNew);
    // For AES67 signals the device number takes the place of the set in the id.
    QCOMPARE(DbTest::Hex(shown.record->id), DbTest::Hex(Sig(kUnit, kSigDevAes67, kDevice, 1)));
    // Cut to 8 characters like a unit's name, but taken from the device: "Stagebox 1" becomes
    // "Stagebox".
    QCOMPARE(shown.record->GetLocation(), std::string("Stagebox"));
    QCOMPARE(int(shown.record->width), 2);
    const tcSrcStream stream = shown.Source().GetStream(0);
    // Compared as text so that a failure prints readable addresses instead of two large integers.
    QCOMPARE(QHostAddress(stream.streamAddress).toString(), QHostAddress(address).toString());
    QCOMPARE(int(stream.samples), 48);
    QCOMPARE(stream.refClock, 1u);
    QCOMPARE(SignalRows(), 0);
}

void tst_tcWizardRunners::editedAes67SourceGetsAStreamOnlyWhenUnset_data()
{
    QTest::addColumn<uint>("address");
    QTest::addColumn<uint>("shownAddress");
    QTest::addColumn<int>("shownSamples");

    QTest::newRow("no address") << 0u << Ip("239.0.0.0") << 48;
    // An address that is already set stays, although it lies outside the range, and so do its 12
    // samples.
    QTest::newRow("outside the route master range") << Ip("239.1.2.3") << Ip("239.1.2.3") << 12;
}

void tst_tcWizardRunners::editedAes67SourceGetsAStreamOnlyWhenUnset()
{
    QFETCH(uint, address);
    QFETCH(uint, shownAddress);
    QFETCH(int, shownSamples);

    // Editing needs no proxy of the host unit.
    const uint32_t id = Sig(kOtherUnit, kSigDevAes67, kDevice, 2);
    QVERIFY(Insert(kSource, id, {{"Name", "Mic"}}));
    QVERIFY(DbTest::InsertRow(
        "Streams",
        DbTest::StreamRow(kSource, id, 0,
                          {{"Stream", DbU32(address)}, {"Samples", 12}, {"RefClk", 3}})));
    auto& range = m_quiet->SystemState().routeMasterInfo;
    range.element264 = Ip("239.192.0.0");
    range.element266 = 4;

    QCOMPARE(Quiet().RunAES67SignalWizard(id, kSource), 0);
    QCOMPARE(m_host.m_shown.size(), size_t(1));
    const auto& shown = m_host.m_shown.front();
    QVERIFY(!shown.isNew);
    QCOMPARE(DbTest::Hex(shown.record->id), DbTest::Hex(id));
    QCOMPARE(shown.record->GetName(), std::string("Mic"));
    const tcSrcStream stream = shown.Source().GetStream(0);
    QCOMPARE(QHostAddress(stream.streamAddress).toString(), QHostAddress(shownAddress).toString());
    QCOMPARE(int(stream.samples), shownSamples);
    // The stored clock value survives in both rows, so filling in an unset stream replaces the
    // address and the samples but not the whole stream.
    QCOMPARE(stream.refClock, 3u);
}

// ---- accepting: the database and the unit ------------------------------------------------------

void tst_tcWizardRunners::acceptedSignalIsStoredAndSent_data()
{
    QTest::addColumn<QString>("runner");
    QTest::addColumn<int>("direction");
    // kNew, or the signal edited.
    QTest::addColumn<uint>("id");
    // The signal the run gives its row.
    QTest::addColumn<uint>("storedId");
    QTest::addColumn<bool>("accept");

    const uint trellNew = Sig(kUnit, 0, 0, 1);
    // Number 5 rather than 1, so an edit that wrongly took the first free number would be stored
    // under a different id and be noticed.
    const uint trellOld = Sig(kUnit, 0, 0, 5);
    const uint aes67New = Sig(kUnit, kSigDevAes67, kDevice, 1);
    const uint aes67Old = Sig(kUnit, kSigDevAes67, kDevice, 5);
    QTest::newRow("new source") << "signal" << kSource << kNew << trellNew << true;
    QTest::newRow("new destination") << "signal" << kDestination << kNew << trellNew << true;
    QTest::newRow("edited source") << "signal" << kSource << trellOld << trellOld << true;
    QTest::newRow("edited destination") << "signal" << kDestination << trellOld << trellOld << true;
    QTest::newRow("new source cancelled") << "signal" << kSource << kNew << trellNew << false;
    QTest::newRow("edited destination cancelled")
        << "signal" << kDestination << trellOld << trellOld << false;
    QTest::newRow("new AES67 source") << "aes67" << kSource << kNew << aes67New << true;
    QTest::newRow("edited AES67 destination")
        << "aes67" << kDestination << aes67Old << aes67Old << true;
    QTest::newRow("new AES67 destination cancelled")
        << "aes67" << kDestination << kNew << aes67New << false;
}

void tst_tcWizardRunners::acceptedSignalIsStoredAndSent()
{
    QFETCH(QString, runner);
    QFETCH(int, direction);
    QFETCH(uint, id);
    QFETCH(uint, storedId);
    QFETCH(bool, accept);

    QVERIFY(StartUnit());
    m_fixture.m_hub->SetCurrentSquareId(kUnit);
    // The edited signal must be in the database before the run, because the dialog is expected to
    // show its old name.
    const bool editing = id != kNew;
    if (editing)
        QVERIFY(Insert(direction, id, {{"Name", "Old"}}));
    m_host.m_accept = accept;
    m_host.m_edit = Rename;

    QCOMPARE(Run(Linked(), runner, id, direction), accept ? 1 : 0);
    QCOMPARE(m_host.m_shown.size(), size_t(1));
    QCOMPARE(m_host.m_shown.front().isNew, !editing);
    QCOMPARE(m_host.m_shown.front().record->GetName(), std::string(editing ? "Old" : ""));
    // Needed in the cancelled rows above all: an empty Sent() means something only once the link
    // has been flushed.
    QVERIFY(Fence());
    const char* kind = direction == kSource ? "source" : "destination";
    const auto stored = Stored(direction, storedId);
    if (accept) {
        // Exactly one line: the unit gets the signal once, with no silence settings, and base=0
        // marks it as no alias.
        QCOMPARE(Sent(), QStringList{QStringLiteral("%1 %2 Fresh base=0")
                                         .arg(QLatin1String(kind), DbTest::Hex(storedId))});
        QCOMPARE(DbTest::Hex(stored->id), DbTest::Hex(storedId));
        QCOMPARE(stored->GetName(), std::string("Fresh"));
    } else {
        QCOMPARE(Sent(), QStringList());
        // After cancelling, an edited signal keeps its single row with the old name, and a new one
        // leaves no row behind.
        QCOMPARE(SignalRows(), editing ? 1 : 0);
        QCOMPARE(stored->GetName(), std::string(editing ? "Old" : ""));
    }
}

void tst_tcWizardRunners::silenceSettingsFollowADestination_data()
{
    QTest::addColumn<int>("silence");
    QTest::addColumn<bool>("sent");

    QTest::newRow("silence detection on") << 1 << true;
    QTest::newRow("silence detection off") << 0 << false;
}

void tst_tcWizardRunners::silenceSettingsFollowADestination()
{
    QFETCH(int, silence);
    QFETCH(bool, sent);

    QVERIFY(StartUnit());
    m_fixture.m_hub->SetCurrentSquareId(kUnit);
    m_host.m_accept = true;
    // The silence flag is part of the destination record and decides whether the settings are
    // sent; the settings themselves come from m_silence.
    m_host.m_edit = [silence](tcSignal& record) {
        Rename(record);
        dynamic_cast<tcDstSignal&>(record).silence = static_cast<uint8_t>(silence);
    };
    // The dialog does not know the signal's id: the runner puts it in.
    m_host.m_silence.dstId = 0;
    // All values differ from one another where they can, so fields swapped on the way to the unit
    // would show up in the expected text.
    m_host.m_silence.threshold = -3000;
    m_host.m_silence.failoverDuration = 5;
    m_host.m_silence.failbackDuration = 7;
    m_host.m_silence.autoFailover = true;
    m_host.m_silence.autoFailback = false;

    QCOMPARE(Linked().RunSignalWizard(kNew, kDestination), 1);
    QVERIFY(Fence());
    const QString id = DbTest::Hex(Sig(kUnit, 0, 0, 1));
    // Order matters in this list: the destination comes first and the silence settings that refer
    // to its id follow.
    QStringList expected{QStringLiteral("destination %1 Fresh base=0").arg(id)};
    if (sent)
        expected << QStringLiteral("silence %1 -3000 5 7 1 0").arg(id);
    QCOMPARE(Sent(), expected);
}

void tst_tcWizardRunners::aliasIsSentAfterItsBase_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("baseIsItsOwnBase");

    // With false the base still has alias base 0, so making its first alias also has to change the
    // base. With true it already names itself and needs no update.
    QTest::newRow("source, first alias of the base") << kSource << false;
    QTest::newRow("destination, first alias of the base") << kDestination << false;
    QTest::newRow("source, base with aliases") << kSource << true;
}

void tst_tcWizardRunners::aliasIsSentAfterItsBase()
{
    QFETCH(int, direction);
    QFETCH(bool, baseIsItsOwnBase);

    // From 3.3.15 on, aliases go to set 125, which the ids below rely on.
    QVERIFY(StartUnit(3, 3, 15));
    const uint32_t base = Sig(kUnit, 0, 0, 1);
    const uint32_t alias = Sig(kUnit, 0, 125, 1);
    QVERIFY(Insert(direction, base,
                   {{"Name", "Base"}, {"AliasBase", DbU32(baseIsItsOwnBase ? base : 0)}}));
    QVERIFY(Insert(direction, alias, {{"Name", "Alias 1"}, {"AliasBase", DbU32(base)}}));
    m_host.m_accept = true;
    m_host.m_edit = Rename;

    // Asked for an alias of the alias: the new alias stands for the base.
    QCOMPARE(Linked().RunAliasSignalWizard(alias, direction), 1);
    QVERIFY(Fence());
    const char* kind = direction == kSource ? "source" : "destination";
    const uint32_t added = Sig(kUnit, 0, 125, 2);
    QStringList expected;
    // A base without an alias base is sent again, now naming itself as base, and ahead of the
    // alias that refers to it. Otherwise the alias is the only signal sent.
    if (!baseIsItsOwnBase)
        expected
            << QStringLiteral("%1 %2 Base base=%2").arg(QLatin1String(kind), DbTest::Hex(base));
    expected << QStringLiteral("%1 %2 Fresh base=%3")
                    .arg(QLatin1String(kind), DbTest::Hex(added), DbTest::Hex(base));
    QCOMPARE(Sent(), expected);
    QCOMPARE(DbTest::Hex(Stored(direction, added)->aliasBase), DbTest::Hex(base));
    // Holds in both cases: after the run the base points at itself, whether it did so before or
    // was changed by this run.
    QCOMPARE(DbTest::Hex(Stored(direction, base)->aliasBase), DbTest::Hex(base));
    QCOMPARE(Stored(direction, base)->GetName(), std::string("Base"));
}

void tst_tcWizardRunners::failedWriteSendsNothing_data()
{
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("line");

    QTest::newRow("signal") << "signal"
                            << "tcSquareManager::RunSignalWizard Unable to update record.";
    // Aliases share the plain wizard's log line; the AES67 wizard logs one of its own.
    QTest::newRow("alias") << "alias"
                           << "tcSquareManager::RunSignalWizard Unable to update record.";
    QTest::newRow("AES67") << "aes67"
                           << "tcSquareManager::RunAES67SignalWizard Unable to update record.";
}

void tst_tcWizardRunners::failedWriteSendsNothing()
{
    QFETCH(QString, runner);
    QFETCH(QString, line);

    QVERIFY(StartUnit());
    m_fixture.m_hub->SetCurrentSquareId(kUnit);
    const uint32_t base = Sig(kUnit, 0, 0, 1);
    QVERIFY(Insert(kSource, base, {{"Name", "Base"}}));
    // Only the new signal is refused.
    QVERIFY(DbTest::RefuseInserts(DbTest::kSources, QStringLiteral("NEW.Name = 'Fresh'")));
    m_host.m_accept = true;
    m_host.m_edit = Rename;

    // Has to exist before the run, since it collects the debug output written from here on.
    tcDebugCapture debug;
    // The result is 1 although the write fails: it tells that the user accepted, not that the
    // signal was stored.
    QCOMPARE(Run(Linked(), runner, runner == QLatin1String("alias") ? base : kNew, kSource), 1);
    QVERIFY(debug.Take().contains(line));
    QVERIFY(Fence());
    QCOMPARE(Sent(), QStringList());
    // In the alias row this also proves that the base was not left marked: its alias base is still
    // 0 after the alias was refused.
    QCOMPARE(DbTest::Rows("SELECT Name, AliasBase FROM SignalsSource"), QStringList{"Base|0"});
}

// ---- wire choices
// --------------------------------------------------------------------------------

void tst_tcWizardRunners::audioWires_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("width");
    // Card 0 circuits used by a signal of the direction asked for, and of the other direction.
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<QList<int>>("usedOther");
    QTest::addColumn<QList<int>>("usedOnCard1");
    QTest::addColumn<QList<int>>("starts");

    using L = QList<int>;
    // Starts advance by the width, giving 0, 2, 4 and 6. Circuit 2 lies in the window 2-3, so that
    // window is left out and the others stay.
    QTest::newRow("stereo with circuit 2 in use")
        << kUnit << 1u << 8 << 0 << kSource << 2 << L{2} << L{} << L{} << L{0, 4, 6};
    QTest::newRow("the other direction's circuits are free")
        << kUnit << 1u << 8 << 0 << kSource << 2 << L{} << L{2} << L{} << L{0, 2, 4, 6};
    QTest::newRow("the same circuit of another card is free")
        << kUnit << 1u << 8 << 0 << kSource << 2 << L{} << L{} << L{2} << L{0, 2, 4, 6};
    // The count comes from the 4 outputs here, giving windows 0-1 and 2-3; circuit 3 being in use
    // rules out the second although its first circuit is free.
    QTest::newRow("destinations take output circuits")
        << kUnit << 1u << 8 << 4 << kDestination << 2 << L{3} << L{} << L{} << L{0};
    QTest::newRow("surround over 16")
        << kUnit << 1u << 16 << 0 << kSource << 8 << L{} << L{} << L{} << L{0, 8};
    // Windows are 0-7 and 8-15; a single used circuit, 9, is enough to lose the whole second one.
    QTest::newRow("surround with circuit 9 in use")
        << kUnit << 1u << 16 << 0 << kSource << 8 << L{9} << L{} << L{} << L{0};
    QTest::newRow("mono") << kUnit << 1u << 3 << 0 << kSource << 1 << L{1} << L{} << L{} << L{0, 2};
    // Circuit 4 would need circuit 5 as its partner, but 5 inputs end at 4.
    QTest::newRow("stereo leaves an odd last circuit")
        << kUnit << 1u << 5 << 0 << kSource << 2 << L{} << L{} << L{} << L{0, 2};
    // A width above 2 steps by 8, not by its own size. The second window needs circuits 8, 9 and
    // 10, and 10 inputs end at 9; the next row has 11 and gets it.
    QTest::newRow("width 3 steps by 8 and stops short")
        << kUnit << 1u << 10 << 0 << kSource << 3 << L{} << L{} << L{} << L{0};
    QTest::newRow("width 3 steps by 8")
        << kUnit << 1u << 11 << 0 << kSource << 3 << L{} << L{} << L{} << L{0, 8};
    // Two circuits give the start 0; the unit's 64 wires, 3648 to 3711, then add 32 stereo starts,
    // making 33 in all.
    L madi{0};
    for (int circuit = 3648; circuit < 3712; circuit += 2)
        madi << circuit;
    QTest::newRow("circuits then wires")
        << kUnit << 8u << 2 << 0 << kSource << 2 << L{} << L{} << L{} << madi;
    QTest::newRow("no circuits") << kUnit << 1u << 0 << 0 << kSource << 2 << L{} << L{} << L{}
                                 << L{};
    // Both circuit counts are 8, so the empty result is due to the width and not to a lack of
    // circuits.
    QTest::newRow("negative width")
        << kUnit << 1u << 8 << 8 << kSource << -2 << L{} << L{} << L{} << L{};
    QTest::newRow("unit without proxy")
        << kOtherUnit << 1u << 8 << 8 << kSource << 2 << L{} << L{} << L{} << L{};
}

void tst_tcWizardRunners::audioWires()
{
    QFETCH(int, unit);
    QFETCH(uint, unitType);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    QFETCH(int, direction);
    QFETCH(int, width);
    QFETCH(QList<int>, used);
    QFETCH(QList<int>, usedOther);
    QFETCH(QList<int>, usedOnCard1);
    QFETCH(QList<int>, starts);

    auto announce = TestAnnouncement(kUnit, unitType);
    announce.info.inputCircuits = static_cast<uint16_t>(inputs);
    announce.info.outputCircuits = static_cast<uint16_t>(outputs);
    AddQuiet(announce);
    // Shared by the three calls of the lambda below, so each signal gets a number of its own and
    // no two rows collide on their id.
    uint32_t number = 1;
    const auto use = [&](int dir, int card, const QList<int>& circuits) {
        for (int circuit : circuits) {
            if (!Insert(dir, Sig(kUnit, 0, 0, number++), MonoOn(card, circuit)))
                return false;
        }
        return true;
    };
    QVERIFY(use(direction, 0, used));
    // Turns 1 into 0 and 0 into 1, the opposite direction.
    QVERIFY(use(1 - direction, 0, usedOther));
    QVERIFY(use(direction, 1, usedOnCard1));

    const tcWireChoices choices = Quiet().GetAvailableWires(unit, direction, width);
    QList<int> found;
    for (const auto& [group, wires] : choices) {
        // Audio wires come in one group; a result without wires may have no group at all, and then
        // this check is not reached.
        QCOMPARE(group, QStringLiteral("Audio"));
        for (const tcWireChoice& wire : wires)
            found << wire.circuit;
    }
    QCOMPARE(found, starts);
}

void tst_tcWizardRunners::audioWireLabels()
{
    // The unit's circuits go on after a jump: 0 to 2, then its wires from 3648.
    auto announce = TestAnnouncement(kUnit, 8);
    announce.info.inputCircuits = 3;
    // Kept as a copy, so the name lambda does not depend on the square.
    const tcTrellInfo info = AddQuiet(announce)->TrellInfo();
    // The selected unit is of a model that names its circuits otherwise.
    const tcTrellInfo otherInfo = AddQuiet(TestAnnouncement(kOtherUnit, 5))->TrellInfo();
    m_quiet->SetCurrentSquareId(kOtherUnit);
    const auto name = [&](uint16_t circuit) {
        return QString::fromStdString(FormatLioPinName(&info, 0, circuit, kSource));
    };
    // Makes sure the two models really name circuit 0 differently. If they did not, labels built
    // from the selected unit's model would pass unnoticed.
    QVERIFY(name(0) != QString::fromStdString(FormatLioPinName(&otherInfo, 0, 0, kSource)));

    // Taken by value because the returned map is a temporary that is gone after this statement. A
    // missing group gives an empty list, which the size check catches before any element is read.
    const std::vector<tcWireChoice> mono = Quiet().GetAvailableWires(kUnit, kSource, 1)["Audio"];
    QVERIFY(mono.size() > 3);
    QCOMPARE(mono[0].label, name(0));
    // Index 3 is the fourth entry: after circuits 0, 1 and 2 the list goes straight on to 3648.
    QCOMPARE(mono[3].circuit, uint16_t(3648));
    QCOMPARE(mono[3].label, name(3648));

    const std::vector<tcWireChoice> stereo = Quiet().GetAvailableWires(kUnit, kSource, 2)["Audio"];
    QVERIFY(stereo.size() > 2);
    // A window of several circuits is labelled with the names of its first and last one.
    QCOMPARE(stereo[0].label, name(0) + " - " + name(1));
    // The window across the jump is named after the circuits it holds.
    QCOMPARE(stereo[1].circuit, uint16_t(2));
    // Windows are formed over positions in the list, not over circuit numbers, so circuit 2 is
    // paired with 3648 and not with 3.
    QCOMPARE(stereo[1].label, name(2) + " - " + name(3648));
}

void tst_tcWizardRunners::lioWires()
{
    tcSquare* square = AddQuiet(TestAnnouncement(kUnit, 1));
    // Each wire has a card, a circuit, a label and a group. The list is not in group order, so the
    // sorted result further down is the runner's doing.
    square->State().lioWires = {
        TestWire(0, 1, "Pin 1", "Relays"),  TestWire(0, 2, "Pin 2", "Relays"),
        TestWire(0, 3, "GPI 3", "Buttons"), TestWire(1, 4, "Ext 4", "Buttons"),
        TestWire(0, 5, "Busy", "Taken"),
    };
    // Records a signal of kOtherUnit that uses a wire of remoteUnit. The signal's own unit is the
    // same in every row, so what blocks a wire must be the remote unit, the card and the circuit.
    const auto lio = [](int remoteUnit, int card, int circuit) {
        return DbTest::InsertRow("LIOs", {{"SquareId", kOtherUnit},
                                          {"SigId", DbU32(Sig(kOtherUnit, 0, 0, 1))},
                                          {"SigDir", kSource},
                                          {"LIONum", 0},
                                          {"InUse", 1},
                                          {"Card", card},
                                          {"Circuit", circuit},
                                          {"RemoteSquare", remoteUnit}});
    };
    QVERIFY(lio(kUnit, 0, 2));
    QVERIFY(lio(kUnit, 0, 5));
    // Rows of another unit's wire, or of another card, leave these free.
    QVERIFY(lio(kOtherUnit, 0, 1));
    QVERIFY(lio(kUnit, 1, 3));

    QStringList found;
    // Width 0 asks for logic wires instead of audio circuits.
    for (const auto& [group, wires] : Quiet().GetAvailableWires(kUnit, kSource, 0)) {
        for (const tcWireChoice& wire : wires)
            found << QStringLiteral("%1: %2 %3").arg(group).arg(wire.circuit).arg(wire.label);
    }
    // Circuits 2 and 5 are gone, and with 5 the group "Taken" has nothing left to print. Groups
    // come in order of name, so "Buttons" precedes "Relays".
    QCOMPARE(found, (QStringList{"Buttons: 3 GPI 3", "Buttons: 4 Ext 4", "Relays: 1 Pin 1"}));
    QVERIFY(Quiet().GetAvailableWires(kOtherUnit, kSource, 0).empty());
}

void tst_tcWizardRunners::lioWireGroupName_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<QString>("group");

    // Card 0, circuit 1 is listed in "Relays" first and in "Buttons" later; the alphabetically
    // first group wins, not the first in the list.
    QTest::newRow("first group by name") << kUnit << 0 << 1 << "Buttons";
    QTest::newRow("one group") << kUnit << 0 << 2 << "Relays";
    // Circuit 2 exists on both cards: card 0 gives "Relays" in the row above, card 1 gives
    // "Other".
    QTest::newRow("card counts") << kUnit << 1 << 2 << "Other";
    // An unknown wire and a unit without a proxy both give an empty name rather than an error.
    QTest::newRow("no such wire") << kUnit << 0 << 3 << "";
    QTest::newRow("unit without proxy") << kOtherUnit << 0 << 1 << "";
}

void tst_tcWizardRunners::lioWireGroupName()
{
    QFETCH(int, unit);
    QFETCH(int, card);
    QFETCH(int, circuit);
    QFETCH(QString, group);

    tcSquare* square = AddQuiet(TestAnnouncement(kUnit, 1));
    square->State().lioWires = {TestWire(0, 1, "A", "Relays"), TestWire(0, 2, "B", "Relays"),
                                TestWire(0, 1, "A too", "Buttons"), TestWire(1, 2, "C", "Other")};

    QCOMPARE(Quiet().GetLioWireGroupName(unit, static_cast<uint8_t>(card),
                                         static_cast<uint16_t>(circuit)),
             group);
}

// Runs the tests under a QCoreApplication: there is an event loop but no display is needed, since
// the dialogs are played by the scripted host.
QTEST_GUILESS_MAIN(tst_tcWizardRunners)
#include "tst_tcWizardRunners.moc"
