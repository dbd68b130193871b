// The Silence Detect page in the main window over the demo studio's Studio B, which watches its
// second destination: the page lists it with the unit's settings and names its secondary path,
// and the studio's meter datagrams through the programme's dropout show it turning silent with the
// unit failing over, then playing again and the unit failing back, in pictures for a person to
// look at; the Alarms dock lists the failure of every dropout.
#include "gui/pages/audio/tcSqSilenceDetectDlg.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/meters/tcMeterMgr.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// The studio's meter interval, and the tick its first dropout starts at.
constexpr int kMeterMs = 200;
constexpr int kDropoutFromTick = kStudioDropoutCycleTicks - kStudioDropoutTicks;
// The unit's failover delay in ticks.
constexpr int kFailoverTicks = 5000 / kMeterMs;
// The ticks between two looks of the Alarms dock for silence failures, the 5 s of the main
// window's background timer.
constexpr int kDockLookTicks = 5000 / kMeterMs;

} // namespace

class tst_SilencePageStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void studioDestinationFallsSilentAndRecovers();
    void alarmDockListsEveryDropout();

private:
    // Sends the datagram of `tick` and waits until the program holds it.
    [[nodiscard]] bool Deliver(const tcEmulatedTrellConfig& unit, int tick,
                               const std::vector<uint8_t>& records);
};

bool tst_SilencePageStudio::Deliver(const tcEmulatedTrellConfig& unit, int tick,
                                    const std::vector<uint8_t>& records)
{
    if (!m_emulator->SendMeters(unit.unitId, SystemId(), records))
        return false;
    // Each datagram carries the unit's uptime, which moves a second every five ticks.
    return tcWindowTestFixture::WaitFor([&] {
        tcTrellMeterRec held;
        return m_app->meter_mgr()->GetSquareMeters(unit.unitId, held) == 0 &&
               held.UptimeSeconds() == StudioUptime(unit.unitId, tick);
    });
}

void tst_SilencePageStudio::studioDestinationFallsSilentAndRecovers()
{
    const tcEmulatedTrellConfig studio = StudioUnits().at(2);
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), studio));
    QVERIFY(SelectUnit(studio.unitId));
    m_window->resize(1400, 900);
    auto& page = TrellPage<tcSqSilenceDetectDlg>(tcK7TabSets::kSilenceDetectPage);
    QTabWidget& trellSet = *m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet);
    QVERIFY(trellSet.isTabEnabled(tcK7TabSets::kSilenceDetectPage));
    trellSet.setCurrentWidget(&page);

    const auto& table = *Child<QTableWidget>(page, "tableWidget_DstSignals");
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return table.rowCount() == 1; }));
    QCOMPARE(table.item(0, 0)->text(), QString("Out 2"));
    tcDebugCapture capture;
    page.SelectSignal(table.item(0, 0)->data(tcSqSilenceDetectDlg::kRoleSigId).toUInt());
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        return Child<QSpinBox>(page, "spinBox_FailedThreshold")->value() == -40 &&
               Child<QSpinBox>(page, "spinBox_FailedDuration")->value() == 5 &&
               Child<QSpinBox>(page, "spinBox_FailbackDuration")->value() == 10;
    }));
    QVERIFY(Child<QCheckBox>(page, "checkBox_AutoFailover")->isChecked());
    QVERIFY(Child<QCheckBox>(page, "checkBox_AutoFailback")->isChecked());
    // The unit lists the watched destination's secondary path, which the page names.
    QVERIFY(Child<QLabel>(page, "label_Primary")->text().endsWith(" - Out 2"));
    QCOMPARE(Child<QLabel>(page, "label_Secondary")->text(), QString("Sec: No SRC - Sec 2"));
    const QStringList failed = capture.Take().filter(QStringLiteral("GetSignal failed"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));

    const auto silent = [&] {
        return table.item(0, 0)->data(tcSqSilenceDetectDlg::kRoleSilent).toBool();
    };
    int tick = kDropoutFromTick - 10;
    const auto sendUntil = [&](auto&& done) {
        return tcWindowTestFixture::WaitFor([&] {
            static_cast<void>(m_emulator->SendMeters(
                studio.unitId, SystemId(),
                StudioUnitMeterRecords(*m_emulator, studio, tick++, kMeterMs)));
            QTest::qWait(20);
            return done();
        });
    };
    QVERIFY(sendUntil([&] { return page.SwitchState() == 1; }));
    QVERIFY(!silent());
    QVERIFY(sendUntil([&] { return silent() && page.SwitchState() == 2; }));
    QVERIFY(tick > kDropoutFromTick + kFailoverTicks);
    QVERIFY(
        page.grab().save(QCoreApplication::applicationDirPath() + "/silence-studio-silent.png"));
    QVERIFY(sendUntil([&] { return !silent(); }));
    QCOMPARE(page.SwitchState(), 2);
    QVERIFY(sendUntil([&] { return page.SwitchState() == 1; }));
    QVERIFY(!silent());
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/silence-studio-recovered.png"));
}

// The dock looks for failures every 5 s, at a phase of its own against the studio's minute. Its
// hardest phase looks one tick before the failure begins: the next look must still find the
// destination failed, and the one after the programme is back must find it well again.
void tst_SilencePageStudio::alarmDockListsEveryDropout()
{
    const tcEmulatedTrellConfig studio = StudioUnits().at(2);
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), studio));
    tcAlarmWidget& alarms = *m_window->Docks().alarms();
    QVERIFY(alarms.isVisible());
    const uint32_t watched = m_emulator->SilenceEntries(studio.unitId).at(0).dstId;
    const QString entry = "Silence Detect - Failed Id: " + m_app->sig_id_text(watched);
    const auto listed = [&] { return !alarms.findItems(entry, Qt::MatchExactly).isEmpty(); };

    const int failsFrom = kDropoutFromTick + kFailoverTicks;
    const int heardFrom = kStudioDropoutCycleTicks;
    int looksListing = 0;
    for (int tick = 0; tick <= heardFrom + kDockLookTicks; ++tick) {
        // The unit's detector runs on every tick; the dock sees the datagram of its looks only.
        const std::vector<uint8_t> records =
            StudioUnitMeterRecords(*m_emulator, studio, tick, kMeterMs);
        if ((tick - (failsFrom - 1)) % kDockLookTicks != 0)
            continue;
        QVERIFY(Deliver(studio, tick, records));
        alarms.slot_update_alarm_dock();
        QVERIFY2(listed() == (tick >= failsFrom && tick < heardFrom),
                 qPrintable(QString::number(tick)));
        if (listed() && ++looksListing == 1)
            QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                          "/silence-studio-alarm-dock.png"));
    }
    QVERIFY(looksListing > 0);
}

QTEST_MAIN(tst_SilencePageStudio)
#include "tst_SilencePageStudio.moc"
