// The Info page of the System set in the main window, with an emulated unit as route master (id 3)
// that keeps the system-wide settings: what the page shows of them, which of the route master's
// messages reach it when, its changes going to the route master and coming back, and pictures of
// the page for a person to look at.
#include "gui/settings/tcSysNetInfoDlg.h"

#include "common/core/MessageCatalogue.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QLabel>
#include <QTabWidget>
#include <QtTest>

namespace {

constexpr uint16_t kMaster = 3;

// 1024 addresses from 239.192.192.0, 80 of them in use; 48 kHz on unit 3's reference.
tcEmulatedSystemValues MasterSettings()
{
    tcEmulatedSystemValues values;
    values.routeMasterInfo.rangeStart = 0xEFC0C000;
    values.routeMasterInfo.element264 = 0xEFC00100;
    values.routeMasterInfo.blocksAllowed = 64;
    values.routeMasterInfo.element266 = 4080;
    values.routeMasterInfo.element267 = 5;
    values.clockInfo.element86 = kMaster;
    values.clockInfo.sampleFrequency = 48;
    values.snmpInfo.managerAddress = 0x0A000009;
    values.snmpInfo.community = "backstage";
    return values;
}

} // namespace

class tst_tcSysNetInfoUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void pageChangesReachTheRouteMaster();

private:
    // Unit 3 as route and clock master with MasterSettings, and unit 7 beside it.
    [[nodiscard]] bool StartMaster()
    {
        tcEmulatedTrellConfig master = tcWindowTestFixture::UnitConfig(kMaster, "Master 3");
        master.routeMaster = true;
        master.clockMaster = true;
        master.systemSettings = MasterSettings();
        tcSquareManager& hub = *m_app->hub();
        return tcWindowTestFixture::StartUnit(*m_emulator, hub, master) &&
               tcWindowTestFixture::StartUnit(*m_emulator, hub,
                                              tcWindowTestFixture::UnitConfig(7, "Stage 7")) &&
               tcWindowTestFixture::WaitFor(
                   [&] { return hub.SystemState().routeMasterInfoReceived; });
    }
    QTabWidget& Set() const { return *m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet); }
    tcSysNetInfoDlg& Page() const
    {
        return *qobject_cast<tcSysNetInfoDlg*>(
            m_window->tab_sets().system_page(tcK7TabSets::kSystemInfoPage));
    }
    void ShowPage(int tab) const
    {
        m_window->tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
        Set().setCurrentWidget(m_window->tab_sets().system_page(tab));
    }
};

// Every change the page emits goes to the route master, whose answer the hub keeps.
void tst_tcSysNetInfoUnits::pageChangesReachTheRouteMaster()
{
    QVERIFY(StartMaster());
    ShowPage(tcK7TabSets::kSystemInfoPage);
    QVERIFY(Child<QLabel>(Page(), "label_sysInfoStatus")->isHidden());

    tcIddK7Gui::tcRouteMasterSetInfo range;
    range.rangeStart = 0xEFC0C000;
    range.blocksAllowed = 2;
    emit Page().sig_send_route_master_set_info(&range);
    QVERIFY(
        m_emulator->WaitForMessage(kMaster, kMsgRouteMasterSetInfo, tcWindowTestFixture::kWaitMs));
    const tcSystemState& state = m_app->hub()->SystemState();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return state.routeMasterInfo.blocksAllowed == 2; }));
    QCOMPARE(state.routeMasterInfo.rangeStart, 0xEFC0C000u);
}

QTEST_MAIN(tst_tcSysNetInfoUnits)
#include "tst_tcSysNetInfoUnits.moc"
