// The main window's Locator page and the system tree's "Locator Refresh" entry, with fake units on
// a network of the test's own (tcLocatorTestNetwork): the page exists only when advanced controls
// are on at start, and the entry refreshes it.
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/discovery/widgets/tcLocatorWidget.h"
#include "gui/discovery/widgets/tcSysLocatorDlg.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcTreeContextMenu.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/LocatorWidgetProbe.h"
#include "tests/support/tcLocatorTestNetwork.h"
#include "tests/support/tcWindowTestCase.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

using namespace IddTlnxLocator;

namespace {

const char* const kDetachedMac = "02:00:5E:00:04:01";
constexpr int kWaitMs = tcLocatorTestNetwork::kWaitMs;

// A unit of ours the tree lists under "Detached Trells", so that the tree has an item to open the
// menu on.
tcDevInfo DetachedUnit()
{
    tcDevInfo record = LocatorWidgetProbe::Device(kDetachedMac, "Quillfaire", "Trell Desk", "Play");
    record.SetName("Stage Left");
    record.SetSw("3.7.800");
    record.AddDetail("TrellID", "9");
    return record;
}

} // namespace

class tst_tcK7AppLocatorPage : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void treeMenuRefreshesThePage();
    void noPageWithoutAdvancedControls();

private:
    // The window, with advanced controls on or off at its start, once the tree lists the unit.
    void Open(bool advancedControls);
    void ChooseLocatorRefresh();
    tcSysLocatorDlg* Page() const
    {
        return qobject_cast<tcSysLocatorDlg*>(
            m_window->tab_sets().system_page(tcK7TabSets::kLocatorPage));
    }

    tcLocatorTestNetwork m_network{K7_LOCATOR_FAKE_UNIT};
};

void tst_tcK7AppLocatorPage::initTestCase()
{
    QVERIFY(m_fixture.Open());
    const QString skip = m_network.Open();
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    tcDevInfo detached = DetachedUnit();
    tcDevInfo other = LocatorWidgetProbe::Device("02:00:5E:00:04:02", "B", "Stagebox 16");
    QString failure;
    QVERIFY2(m_network.AddUnit(detached, failure) != nullptr, qPrintable(failure));
    QVERIFY2(m_network.AddUnit(other, failure) != nullptr, qPrintable(failure));
}

void tst_tcK7AppLocatorPage::cleanupTestCase()
{
    m_fixture.Close();
}

void tst_tcK7AppLocatorPage::cleanup()
{
    Stop();
}

void tst_tcK7AppLocatorPage::Open(bool advancedControls)
{
    StartApp();
    m_app->pref_manager()->m_advancedControls = advancedControls;
    m_app->nic().set_nic(tcLocatorTestNetwork::kServiceAddress, tcLocatorTestNetwork::kServiceMac);
    m_locator->init(tcLocatorTestNetwork::kServiceAddress);
    QVERIFY(!m_locator->bind_failed());
    m_window = MakeWindow();
    // The veth pair may take a moment to carry: ping until the tree lists the unit. The page
    // pinged when it was made; a ping to all empties the tree's detached units and a unit listed
    // already answers with no change, so with the page the ping is its refresh, which empties
    // the service's list first.
    const auto listed = [this] {
        return tcSystemTree::find_detached_by_mac(
                   m_window->TreeWiring().tree().find_top_item(DetachedGroup), kDetachedMac) !=
                   nullptr &&
               (Page() == nullptr || LocatorWidgetProbe::Rows(*Page()) == 2);
    };
    if (Page() == nullptr)
        static_cast<void>(m_locator->send_ping());
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (QTest::qWaitFor(listed, 1000))
                return true;
            if (tcSysLocatorDlg* page = Page())
                page->Refresh();
            else
                static_cast<void>(m_locator->send_ping());
            return false;
        },
        10000));
}

void tst_tcK7AppLocatorPage::ChooseLocatorRefresh()
{
    QTreeWidgetItem* item = tcSystemTree::find_detached_by_mac(
        m_window->TreeWiring().tree().find_top_item(DetachedGroup), kDetachedMac);
    QVERIFY2(ChooseFromTreeMenu(item, "Locator Refresh"), "no menu entry Locator Refresh");
}

void tst_tcK7AppLocatorPage::treeMenuRefreshesThePage()
{
    Open(true);
    if (QTest::currentTestFailed())
        return;
    tcSysLocatorDlg* page = Page();
    QVERIFY(page != nullptr);
    QTabWidget& system = *m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet);
    QVERIFY(system.indexOf(page) >= 0);
    QCOMPARE(system.tabText(system.indexOf(page)), QString("Locator"));
    QTRY_COMPARE_WITH_TIMEOUT(LocatorWidgetProbe::Rows(*page), 2, kWaitMs);

    QList<int> rowsAtEachRemoval;
    connect(m_locator.get(), &tcK7LocatorClient::sig_del_dev_info, this,
            [&] { rowsAtEachRemoval << LocatorWidgetProbe::Rows(*page); });
    QSignalSpy pings(m_locator.get(), &tcK7LocatorClient::sig_send_ping);
    ChooseLocatorRefresh();
    QCOMPARE(rowsAtEachRemoval, QList<int>({0, 0}));
    QCOMPARE(pings.count(), 1);
    QCOMPARE(LocatorWidgetProbe::Status(*page), QString("Please wait..."));
    // The units answer the page's ping.
    QTRY_COMPARE_WITH_TIMEOUT(LocatorWidgetProbe::Rows(*page), 2, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(LocatorWidgetProbe::Status(*page), QString("Showing all 2 entries"),
                              kWaitMs);
    system.setCurrentWidget(page);
    m_window->showNormal();
    m_window->resize(1800, 1000);
    QCoreApplication::sendPostedEvents();
    QVERIFY(
        m_window->grab().save(QCoreApplication::applicationDirPath() + "/locator-in-window.png"));
}

void tst_tcK7AppLocatorPage::noPageWithoutAdvancedControls()
{
    Open(false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Page(), nullptr);
    QSignalSpy pings(m_locator.get(), &tcK7LocatorClient::sig_send_ping);
    QSignalSpy removals(m_locator.get(), &tcK7LocatorClient::sig_del_dev_info);
    ChooseLocatorRefresh();
    QCOMPARE(pings.count(), 0);
    QCOMPARE(removals.count(), 0);
}

QTEST_MAIN(tst_tcK7AppLocatorPage)
#include "tst_tcK7AppLocatorPage.moc"
