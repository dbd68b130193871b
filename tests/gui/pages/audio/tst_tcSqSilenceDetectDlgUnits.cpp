// The Silence Detect page in the main window with emulated units that detect silence: the unit's
// watched destinations and settings on the page, its meter datagrams (forged, or its detector's
// status on the levels the test gives it) reaching the page through the meter receiver and the
// window's meter tick, and what the unit receives and answers for Apply and for the manual switch,
// or does not receive once another unit is current.
#include "gui/pages/audio/tcSqSilenceDetectDlg.h"

#include "common/core/AudioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/MeterDatagrams.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "tests/support/DotHue.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcWindowTestCase.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

constexpr int kUnit = 5;
constexpr int kOtherUnit = 6;
constexpr int kWaitMs = 15000;
// The alarm dock's background refresh.
constexpr int kBackgroundMs = 50;
// The unit's meter interval on the clock the test gives it.
constexpr int64_t kTickMs = 200;
// Meter levels: 95 is -40 dBFS.
constexpr uint8_t kLoud = 200;
constexpr uint8_t kQuiet = 10;
constexpr int kRedHue = 0;
constexpr int kGreenHue = 120;

std::vector<uint8_t> operator+(std::vector<uint8_t> left, const std::vector<uint8_t>& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Card 0's silence record: the channel, silent and secondary-path words, big-endian.
std::vector<uint8_t> SilenceRecord(uint16_t channels, uint16_t silent, uint16_t secondary)
{
    return MeterRecord(6,
                       {0, 0, uint8_t(channels >> 8), uint8_t(channels), uint8_t(silent >> 8),
                        uint8_t(silent), uint8_t(secondary >> 8), uint8_t(secondary), 0, 0, 0, 0}) +
           MeterEnd();
}

// How each unit watches its second destination (stereo, card 0 circuits 2 and 3).
tcIddK7Gui::tcSilenceEntry Watched(int unitId)
{
    tcIddK7Gui::tcSilenceEntry entry;
    entry.dstId = MakeSigId(uint16_t(unitId), kSigDevTrell, 0, 2);
    entry.threshold = -3000;
    entry.failoverDuration = 2;
    entry.failbackDuration = 5;
    entry.autoFailover = true;
    return entry;
}

} // namespace

class tst_tcSqSilenceDetectDlgUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void statusFromMeterDatagrams();
    void showsTheUnitsSettings();
    void labelsNameBothPaths();
    void applySendsTheSettings();
    void changeReachesTheUnit();
    void silenceFollowsTheUnitsLevels();
    void switchIsAnsweredByTheUnit();
    void switchSendsTheOtherPath_data();
    void switchSendsTheOtherPath();
    void switchAfterAnotherUnitBecameCurrent();
    void alarmClickChoosesTheRow();

private:
    tcSqSilenceDetectDlg& Page() const
    {
        return TrellPage<tcSqSilenceDetectDlg>(tcK7TabSets::kSilenceDetectPage);
    }
    QTableWidget& Table() const
    {
        return *Page().findChild<QTableWidget*>(QStringLiteral("tableWidget_DstSignals"));
    }
    QString SwitchText() const
    {
        return Page().findChild<QPushButton*>(QStringLiteral("pushButton_Switch"))->text();
    }
    QSpinBox& Box(const char* name) const
    {
        return *Page().findChild<QSpinBox*>(QLatin1String(name));
    }
    QCheckBox& Check(const char* name) const
    {
        return *Page().findChild<QCheckBox*>(QLatin1String(name));
    }
    int Dot(const char* name) const
    {
        return DotHue(*Page().findChild<QLabel*>(QLatin1String(name)));
    }
    bool RowSilent() const
    {
        return Table().item(0, 0)->data(tcSqSilenceDetectDlg::kRoleSilent).toBool();
    }
    // The threshold, durations and flags the page shows, as Apply would send them.
    QString Shown() const
    {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(Box("spinBox_FailedThreshold").value())
            .arg(Box("spinBox_FailedDuration").value())
            .arg(Box("spinBox_FailbackDuration").value())
            .arg(Check("checkBox_AutoFailover").isChecked())
            .arg(Check("checkBox_AutoFailback").isChecked());
    }
    [[nodiscard]] bool StartUnit(int id);
    // Sends the datagram until `done` holds: the meter receiver opens on its own thread.
    template <class tDone>
    [[nodiscard]] bool SendUntil(const std::vector<uint8_t>& records, tDone&& done)
    {
        bool sent = true;
        const bool reached = tcWindowTestFixture::WaitFor([&] {
            sent = sent && m_emulator->SendMeters(kUnit, 0, records);
            QTest::qWait(20);
            return !sent || done();
        });
        return sent && reached;
    }
    // The unit's meter datagram with its silence status on all its output circuits at `level`, a
    // tick later on the unit's clock each time, until `done` holds.
    template <class tDone>
    [[nodiscard]] bool DriveUntil(uint8_t level, tDone&& done)
    {
        bool sent = true;
        const bool reached = tcWindowTestFixture::WaitFor([&] {
            m_clockMs += kTickMs;
            const std::vector<uint8_t> levels(16, level);
            sent = sent &&
                   m_emulator->SendMeters(
                       kUnit, 0, m_emulator->SilenceMeters(kUnit, m_clockMs, levels) + MeterEnd());
            QTest::qWait(20);
            return !sent || done();
        });
        return sent && reached;
    }
    void SavePage(const char* name) const
    {
        QVERIFY(Page().grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name))));
    }
    // Message 16 with one entry to the unit, and waits for it: what the unit received before it
    // arrived has been sent before.
    [[nodiscard]] bool Heartbeat(int id);
    QList<uint16_t> ReceivedIds(int id) const
    {
        QList<uint16_t> ids;
        for (const tcEmulatedFrame& frame : m_emulator->Received(id))
            ids << frame.msgId;
        return ids;
    }

    uint32_t m_watched = 0;
    int64_t m_clockMs = 0;
};

bool tst_tcSqSilenceDetectDlgUnits::StartUnit(int id)
{
    tcEmulatedTrellConfig config =
        tcWindowTestFixture::UnitConfig(uint16_t(id), "Unit " + std::to_string(id), 4);
    config.featureFlags = tcTrellInfo::kFeatureBit3;
    config.silenceEntries = {Watched(id)};
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config);
}

bool tst_tcSqSilenceDetectDlgUnits::Heartbeat(int id)
{
    tcIddK7Gui::tcSilenceEntry entry;
    entry.dstId = m_emulator->DestinationIds(id).at(0);
    m_app->hub()->Senders().slot_send_silence_config(id, &entry);
    return m_emulator->WaitForMessage(id, kMsgSilenceConfig, kWaitMs);
}

// The unit watches its second destination, whose settings it reports on its link.
void tst_tcSqSilenceDetectDlgUnits::init()
{
    m_clockMs = 0;
    tcMainWindowSeams seams;
    seams.bkgndTimerMs = kBackgroundMs;
    QVERIFY(StartWindow(seams));
    QVERIFY(StartUnit(kUnit));
    QVERIFY(SelectUnit(kUnit));
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&Page());

    const tcDstSignal watched = m_emulator->Destinations(kUnit).at(1);
    QCOMPARE(int(watched.channels[0].circuit), 2);
    m_watched = watched.id;
    QCOMPARE(m_watched, Watched(kUnit).dstId);
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Table().rowCount() == 1; }));
    Page().SelectSignal(m_watched);
    QCOMPARE(Page().Primary().id, m_watched);
    // The settings the unit reported.
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Shown() == "-30 2 5 1 0"; }));
    m_emulator->ClearReceived(kUnit);
}

void tst_tcSqSilenceDetectDlgUnits::statusFromMeterDatagrams()
{
    QCOMPARE(Page().SwitchState(), 0);
    QVERIFY(SendUntil(SilenceRecord(0x0008, 0x0004, 0), [this] {
        return Table().item(0, 0)->data(tcSqSilenceDetectDlg::kRoleSilent).toBool();
    }));
    QCOMPARE(Table().item(0, 0)->foreground().color(), QColor(Qt::red));
    QCOMPARE(Page().SwitchState(), 1);
    QCOMPARE(SwitchText(), QString("Sec"));

    QVERIFY(SendUntil(SilenceRecord(0x0008, 0x0004, 0x0004),
                      [this] { return Page().SwitchState() == 2; }));
    QCOMPARE(SwitchText(), QString("Pri"));
    const QString folder = QCoreApplication::applicationDirPath();
    QVERIFY(Page().grab().save(QDir(folder).filePath("tcSqSilenceDetectDlg-units.png")));
    QVERIFY(m_window->grab().save(QDir(folder).filePath("tcSqSilenceDetectDlg-window.png")));

    QVERIFY(SendUntil(SilenceRecord(0, 0, 0), [this] {
        return !Table().item(0, 0)->data(tcSqSilenceDetectDlg::kRoleSilent).toBool() &&
               Page().SwitchState() == 1;
    }));
}

void tst_tcSqSilenceDetectDlgUnits::applySendsTheSettings()
{
    Page().slot_push_apply();
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSilenceConfig, kWaitMs));
    const tcEmulatedFrame frame = m_emulator->Received(kUnit).front();
    QCOMPARE(frame.msgId, uint16_t(kMsgSilenceConfig));
    tcIddK7Gui::tcSilenceConfig config;
    static_cast<void>(config.Decode(frame.body.data(), frame.body.size()));
    QCOMPARE(config.entries.size(), size_t(1));
    const tcIddK7Gui::tcSilenceEntry& entry = config.entries.front();
    QCOMPARE(entry.dstId, m_watched);
    QCOMPARE(int(entry.threshold), -3000);
    QCOMPARE(int(entry.failoverDuration), 2);
    QCOMPARE(int(entry.failbackDuration), 5);
    QVERIFY(entry.autoFailover);
    QVERIFY(!entry.autoFailback);
}

void tst_tcSqSilenceDetectDlgUnits::showsTheUnitsSettings()
{
    QCOMPARE(Table().item(0, 0)->text(), QString("Out 2"));
    const std::vector<tcIddK7Gui::tcSilenceEntry> entries = m_emulator->SilenceEntries(kUnit);
    QCOMPARE(entries.size(), size_t(1));
    QCOMPARE(entries[0].dstId, m_watched);
    QCOMPARE(Shown(), QString("-30 2 5 1 0"));
}

// The unit lists the watched destination's secondary, so the page names both paths and loads both
// records without complaint.
void tst_tcSqSilenceDetectDlgUnits::labelsNameBothPaths()
{
    tcDebugCapture capture;
    Page().slot_tableClicked();
    QCOMPARE(Page().Secondary().id, MakeSigId(kUnit, kSigDevTrell, 2, 2));
    QCOMPARE(Page().findChild<QLabel*>(QStringLiteral("label_Primary"))->text(),
             QString("Pri: No SRC - Out 2"));
    QCOMPARE(Page().findChild<QLabel*>(QStringLiteral("label_Secondary"))->text(),
             QString("Sec: No SRC - Sec 2"));
    const QStringList failed = capture.Take().filter(QStringLiteral("GetSignal failed"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
    SavePage("tcSqSilenceDetectDlg-paths.png");
}

// The page's limits reach the unit, whose answer the page shows, and shows again after a reload
// that drops a change not applied.
void tst_tcSqSilenceDetectDlgUnits::changeReachesTheUnit()
{
    Box("spinBox_FailedThreshold").setValue(-60);
    Box("spinBox_FailedDuration").setValue(45);
    Box("spinBox_FailbackDuration").setValue(1);
    Check("checkBox_AutoFailover").setChecked(false);
    Check("checkBox_AutoFailback").setChecked(true);
    Page().slot_push_apply();
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        const std::vector<tcIddK7Gui::tcSilenceEntry> entries = m_emulator->SilenceEntries(kUnit);
        return entries.size() == 1 && entries[0].threshold == -6000;
    }));
    const tcIddK7Gui::tcSilenceEntry taken = m_emulator->SilenceEntries(kUnit).at(0);
    QCOMPARE(taken.dstId, m_watched);
    QCOMPARE(int(taken.failoverDuration), 45);
    QCOMPARE(int(taken.failbackDuration), 1);
    QVERIFY(!taken.autoFailover);
    QVERIFY(taken.autoFailback);

    // The unit's answer is in the database once the page has loaded it.
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        tcIddK7Gui::tcSilenceEntry stored;
        return tcDbController::GetInstance().GetSilenceDetect(m_watched, stored) &&
               stored.threshold == -6000;
    }));
    Box("spinBox_FailedThreshold").setValue(-20);
    Page().Refresh();
    QCOMPARE(Table().currentRow(), 0);
    QCOMPARE(Shown(), QString("-60 45 1 0 1"));
}

// The unit's own detector on the levels the test gives it: the destination turns silent no
// earlier than its delay on the unit's clock, the unit fails over by itself, and the destination
// plays again as soon as its level comes back, still on the secondary path (no auto failback).
void tst_tcSqSilenceDetectDlgUnits::silenceFollowsTheUnitsLevels()
{
    QVERIFY(DriveUntil(kLoud, [this] { return Dot("pushButton_Status2") == kGreenHue; }));
    QVERIFY(!RowSilent());
    QCOMPARE(Page().SwitchState(), 1);
    const int64_t quietFromMs = m_clockMs + kTickMs;
    QVERIFY(DriveUntil(kQuiet, [this] { return RowSilent(); }));
    QVERIFY(m_clockMs - quietFromMs >= Watched(kUnit).failoverDuration * 1000);
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        return Dot("pushButton_Status1") == kRedHue && Dot("pushButton_Status2") == kRedHue &&
               Page().SwitchState() == 2;
    }));
    QCOMPARE(Table().item(0, 0)->foreground().color(), QColor(Qt::red));
    QCOMPARE(SwitchText(), QString("Pri"));
    SavePage("tcSqSilenceDetectDlg-unit-silent.png");

    QVERIFY(DriveUntil(kLoud, [this] {
        return !RowSilent() && Dot("pushButton_Status1") == kGreenHue &&
               Dot("pushButton_Status2") == kGreenHue;
    }));
    QCOMPARE(Table().item(0, 0)->foreground().color(), QColor(Qt::black));
    QCOMPARE(Page().SwitchState(), 2);
    SavePage("tcSqSilenceDetectDlg-unit-recovered.png");
}

// The unit answers the switch with its new path, which the page shows, and its meters then carry.
void tst_tcSqSilenceDetectDlgUnits::switchIsAnsweredByTheUnit()
{
    QCOMPARE(Page().SwitchState(), 0);
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes};
    Page().slot_push_switch();
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Page().SwitchState() == 1; }));
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes};
    Page().slot_push_switch();
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Page().SwitchState() == 2; }));
    QCOMPARE(SwitchText(), QString("Pri"));
    // The unit's datagrams say so as well: the first one shown keeps the page on that path.
    QVERIFY(DriveUntil(kLoud, [this] { return Dot("pushButton_Status1") == kGreenHue; }));
    QCOMPARE(Page().SwitchState(), 2);
    QVERIFY(!RowSilent());
}

void tst_tcSqSilenceDetectDlgUnits::switchSendsTheOtherPath_data()
{
    QTest::addColumn<int>("secondaryWord"); // -1: no datagram, the state stays undetermined
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mux");
    QTest::newRow("undetermined") << -1 << 0 << 1;
    QTest::newRow("primary") << 0 << 1 << 2;
    QTest::newRow("secondary") << 0x0004 << 2 << 1;
}

void tst_tcSqSilenceDetectDlgUnits::switchSendsTheOtherPath()
{
    QFETCH(int, secondaryWord);
    QFETCH(int, state);
    QFETCH(int, mux);
    if (secondaryWord >= 0)
        QVERIFY(SendUntil(SilenceRecord(0, 0, uint16_t(secondaryWord)),
                          [&] { return Page().SwitchState() == state; }));
    QCOMPARE(Page().SwitchState(), state);

    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes};
    Page().slot_push_switch();
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSilenceManual, kWaitMs));
    const tcEmulatedFrame frame = m_emulator->Received(kUnit).front();
    QCOMPARE(frame.msgId, uint16_t(kMsgSilenceManual));
    tcIddK7Gui::tcSilenceManual manual;
    static_cast<void>(manual.Decode(frame.body.data(), frame.body.size()));
    QCOMPARE(manual.dstId, m_watched);
    QCOMPARE(int(manual.mux), mux);
}

// The hub's current unit changes under the page: the switch would reach the wrong unit, so the
// page shows the current unit's watched destination instead and neither unit hears of a switch.
void tst_tcSqSilenceDetectDlgUnits::switchAfterAnotherUnitBecameCurrent()
{
    QVERIFY(StartUnit(kOtherUnit));
    m_emulator->ClearReceived(kOtherUnit);
    m_app->hub()->SetCurrentSquareId(kOtherUnit);
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes};
    Page().slot_push_switch();
    QVERIFY(m_fixture.m_asker->m_boxes.isEmpty());
    QCOMPARE(Table().rowCount(), 1);
    QCOMPARE(Table().item(0, 0)->data(tcSqSilenceDetectDlg::kRoleSigId).toUInt(),
             Watched(kOtherUnit).dstId);

    QVERIFY(Heartbeat(kUnit));
    QVERIFY(Heartbeat(kOtherUnit));
    QCOMPARE(ReceivedIds(kUnit), QList<uint16_t>{kMsgSilenceConfig});
    QCOMPARE(ReceivedIds(kOtherUnit), QList<uint16_t>{kMsgSilenceConfig});
}

// The destination's silence alarm (its channel word) clicked while another page is shown: the page
// comes forward, reloaded, with the destination's row chosen.
void tst_tcSqSilenceDetectDlgUnits::alarmClickChoosesTheRow()
{
    QTabWidget& trellSet = *m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet);
    trellSet.setCurrentIndex(tcK7TabSets::kSourcesPage);
    Table().setCurrentItem(nullptr);
    QCOMPARE(Page().Primary().id, m_watched);

    tcAlarmWidget& alarms = *m_window->Docks().alarms();
    QVERIFY(
        SendUntil(SilenceRecord(0x0004, 0, 0), [&] { return alarms.topLevelItemCount() == 1; }));
    alarms.slot_itemClicked(alarms.topLevelItem(0)->child(0), 0);
    QCOMPARE(trellSet.currentWidget(), static_cast<QWidget*>(&Page()));
    QCOMPARE(Table().currentRow(), 0);
    QCOMPARE(Page().Primary().id, m_watched);
    QVERIFY(Page().findChild<QWidget*>(QStringLiteral("groupBox_Status"))->isEnabled());
}

QTEST_MAIN(tst_tcSqSilenceDetectDlgUnits)
#include "tst_tcSqSilenceDetectDlgUnits.moc"
