// The Silence Detect page in the main window over the demo studio's Studio B, which watches its
// second destination: the page lists it with the unit's settings and names its secondary path,
// and the studio's meter datagrams through the programme's dropout show it turning silent with the
// unit failing over, then playing again and the unit failing back, in pictures for a person to
// look at.
#include "gui/pages/audio/tcSqSilenceDetectDlg.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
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

// The studio's meter interval, and the ticks of its dropout: the last 40 of every 300.
constexpr int kMeterMs = 200;
constexpr int kDropoutFromTick = 260;
// The unit's failover delay in ticks.
constexpr int kFailoverTicks = 5000 / kMeterMs;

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
};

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

QTEST_MAIN(tst_SilencePageStudio)
#include "tst_SilencePageStudio.moc"
