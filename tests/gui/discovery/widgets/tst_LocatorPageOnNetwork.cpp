// The system Locator page with the program's locator service against three fake units on a network
// of the test's own (tcLocatorTestNetwork): two of vendor A, set to one address with different
// MACs, and one of vendor B.
#include "gui/discovery/widgets/tcSysLocatorDlg.h"

#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/discovery/widgets/tcLocatorWidget.h"
#include "tests/support/LocatorSelectorClicks.h"
#include "tests/support/LocatorWidgetProbe.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcLocatorTestNetwork.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using IddTlnxLocator::tcDevInfo;
using namespace LocatorWidgetProbe;

namespace {

constexpr int kWaitMs = tcLocatorTestNetwork::kWaitMs;
const char* const kFirstMac = "02:00:5E:00:03:01";
const char* const kTwinMac = "02:00:5E:00:03:02";
const char* const kOtherMac = "02:00:5E:00:03:03";

} // namespace

class tst_LocatorPageOnNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unitsOnOneAddressAreRed();
    void vendorFilterSurvivesRefresh();

private:
    void SaveGrab(const char* name) const;

    tcLocatorTestNetwork m_network{K7_LOCATOR_FAKE_UNIT};
    tcLocatorTestNetwork::tcUnit* m_twin = nullptr;
    tcTestApp m_app;
    tcFakeHubReader m_units;
    tcScriptedAsker m_asker;
    std::unique_ptr<tcK7LocatorClient> m_client;
    std::unique_ptr<tcPageContext> m_context;
    std::unique_ptr<tcSysLocatorDlg> m_page;
};

void tst_LocatorPageOnNetwork::initTestCase()
{
    const QString skip = m_network.Open();
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    tcDevInfo first = Device(kFirstMac, "A", "Trell 8", "Play CPU");
    first.SetName("Studio 1");
    first.SetLocation("Rack 2");
    tcDevInfo twin = Device(kTwinMac, "A", "Trell 8", "Play CPU");
    twin.SetName("Studio 2");
    tcDevInfo other = Device(kOtherMac, "B", "Stagebox 16");
    other.SetName("Hall");
    QString failure;
    QVERIFY2(m_network.AddUnit(first, failure) != nullptr, qPrintable(failure)); // 10.77.0.2
    // Set to the first unit's address.
    twin.SetIpAddr(first.GetIp(IddTlnxLocator::kIpAddr));
    m_twin = m_network.AddUnit(twin, failure);
    QVERIFY2(m_twin != nullptr, qPrintable(failure));
    QVERIFY2(m_network.AddUnit(other, failure) != nullptr, qPrintable(failure)); // 10.77.0.4
    m_app.m_nic.set_nic(tcLocatorTestNetwork::kServiceAddress, tcLocatorTestNetwork::kServiceMac);
    m_client = std::make_unique<tcK7LocatorClient>();
    m_client->init(tcLocatorTestNetwork::kServiceAddress);
    QVERIFY(!m_client->bind_failed());
    m_context = std::make_unique<tcPageContext>(TestPageContext(m_units, m_app));
    m_context->locator = m_client.get();
}

void tst_LocatorPageOnNetwork::init()
{
    m_page = std::make_unique<tcSysLocatorDlg>(*m_context);
    Show(*m_page);
    // The page pinged when it was made; the veth pair may take a moment to carry the first time.
    QVERIFY(QTest::qWaitFor(
        [this] {
            if (QTest::qWaitFor([this] { return Rows(*m_page) == 3; }, 500))
                return true;
            Child<QPushButton>(*m_page, "pushButton_ping")->click();
            return false;
        },
        10000));
    QTRY_COMPARE_WITH_TIMEOUT(Status(*m_page), QString("Showing all 3 entries"), kWaitMs);
}

void tst_LocatorPageOnNetwork::cleanup()
{
    m_page.reset();
}

void tst_LocatorPageOnNetwork::SaveGrab(const char* name) const
{
    // Layouts follow a changed text once the posted layout requests are handled.
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/" + name));
}

void tst_LocatorPageOnNetwork::unitsOnOneAddressAreRed()
{
    QCOMPARE(RowMarks(*m_page), QStringList({QString(kFirstMac) + " red",
                                             QString(kTwinMac) + " red", QString(kOtherMac)}));
    SaveGrab("locator-page-two-red.png");
    // The twin goes off the network: the first unit's address is its own again.
    m_twin->Command("withdraw");
    QVERIFY(m_twin->WaitForLine("withdrawn"));
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*m_page), 2, kWaitMs);
    QCOMPARE(RowMarks(*m_page), QStringList({QString(kFirstMac), QString(kOtherMac)}));
    QTRY_COMPARE_WITH_TIMEOUT(Status(*m_page), QString("Showing all 2 entries"), kWaitMs);
}

void tst_LocatorPageOnNetwork::vendorFilterSurvivesRefresh()
{
    tcLocatorSelectorTreeWidget& tree = Tree(*m_page);
    ClickBox(tree, ItemAt(tree, "Vendor/A"));
    QCOMPARE(Status(*m_page), QString("Showing 2 of 3 entries"));
    QCOMPARE(Rows(*m_page), 2);
    SaveGrab("locator-page-vendor-a.png");

    Child<QPushButton>(*m_page, "pushButton_ping")->click();
    QCOMPARE(Rows(*m_page), 0);
    QCOMPARE(Status(*m_page), QString("Please wait..."));
    // Every unit answers again; vendor A is among them, so the tick and the filter stay.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->Widget()->Model()->rowCount(), 3, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Status(*m_page), QString("Showing 2 of 3 entries"), kWaitMs);
    QCOMPARE(Rows(*m_page), 2);
    QCOMPARE(ItemAt(tree, "Vendor/A")->checkState(0), Qt::Checked);
    QCOMPARE(ItemAt(tree, "Vendor/B")->checkState(0), Qt::Unchecked);
}

QTEST_MAIN(tst_LocatorPageOnNetwork)
#include "tst_LocatorPageOnNetwork.moc"
