// The main window's locator operations on a detached unit, chosen from the system tree's menu, with
// the unit a fake one on a network of the test's own (tcLocatorTestNetwork).
#include "gui/widgets/tcLocatorOperations.h"

#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcTreeContextMenu.h"
#include "tests/support/tcLocatorTestNetwork.h"
#include "tests/support/tcWindowTestCase.h"

#include <QPointer>
#include <QtTest>

#include <memory>

using namespace IddTlnxLocator;

namespace {

const char* const kUnitMac = "02:00:5E:00:02:01";
const char* const kNotListedMac = "02:00:5E:00:02:09";

// A unit the tree lists under "Detached Trells": one of ours that takes locator commands, with a
// Trell id, not announced as connected.
tcDevInfo DetachedUnit()
{
    tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr(kUnitMac, mac);
    record.SetMac(mac);
    record.SetVendor("Quillfaire");
    record.SetComponent("Play");
    record.SetProduct("Trell Desk");
    record.SetName("Stage Left");
    record.SetSw("3.7.800");
    record.SetReboot(1);
    record.AddDetail("TrellID", "9");
    return record;
}

} // namespace

class tst_tcLocatorOperations : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void factoryResetFromTheTreeMenu_data();
    void factoryResetFromTheTreeMenu();
    void unitNotListedStartsNothing();

private:
    void Choose(const QString& text);

    tcLocatorTestNetwork m_network{K7_LOCATOR_FAKE_UNIT};
    tcLocatorTestNetwork::tcUnit* m_unit = nullptr;
    tcDevInfo m_record = DetachedUnit();
};

void tst_tcLocatorOperations::initTestCase()
{
    QVERIFY(m_fixture.Open());
    const QString skip = m_network.Open();
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QString failure;
    m_unit = m_network.AddUnit(m_record, failure);
    QVERIFY2(m_unit != nullptr, qPrintable(failure));
}

void tst_tcLocatorOperations::cleanupTestCase()
{
    m_fixture.Close();
}

void tst_tcLocatorOperations::init()
{
    StartApp();
    // The program's card is the one that reaches the units.
    m_app->nic().set_nic(tcLocatorTestNetwork::kServiceAddress, tcLocatorTestNetwork::kServiceMac);
    m_locator->init(tcLocatorTestNetwork::kServiceAddress);
    QVERIFY(!m_locator->bind_failed());
    tcMainWindowSeams seams;
    seams.locatorPingTimeoutMs = 2000;
    m_window = MakeWindow(seams);
    // The veth pair may take a moment to carry: ping until the tree lists the unit.
    QVERIFY(QTest::qWaitFor(
        [this] {
            static_cast<void>(m_locator->send_ping());
            return QTest::qWaitFor(
                [this] {
                    return tcSystemTree::find_detached_by_mac(
                               m_window->TreeWiring().tree().find_top_item(DetachedGroup),
                               kUnitMac) != nullptr;
                },
                300);
        },
        10000));
    static_cast<void>(m_network.LinesAfterSync(*m_locator, *m_unit, kUnitMac));
}

void tst_tcLocatorOperations::cleanup()
{
    Stop();
}

void tst_tcLocatorOperations::Choose(const QString& text)
{
    QTreeWidgetItem* item = tcSystemTree::find_detached_by_mac(
        m_window->TreeWiring().tree().find_top_item(DetachedGroup), kUnitMac);
    QVERIFY(item != nullptr);
    QVERIFY2(ChooseFromTreeMenu(item, text), qPrintable("no menu entry " + text));
}

void tst_tcLocatorOperations::factoryResetFromTheTreeMenu_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void tst_tcLocatorOperations::factoryResetFromTheTreeMenu()
{
    QFETCH(int, answer);
    QFETCH(bool, sent);
    tcScriptedAsker& asker = *m_fixture.m_asker;
    asker.m_boxAnswers << QMessageBox::StandardButton(answer);
    QPointer<tcLocatorTrellOperation> operation;
    connect(m_window.get(), &tcK7AppWidget::sig_start_locator_operation, this,
            [&] { operation = m_window->findChild<tcLocatorOperations*>()->pending(); });

    Choose("Factory Reset Trell");
    QCOMPARE(asker.m_boxes.size(), 1);
    QCOMPARE(asker.m_boxes.first().text,
             QString("Are you sure you want to Factory Reset this Trell \"%1\"?")
                 .arg(tcSystemTree::find_detached_by_mac(
                          m_window->TreeWiring().tree().find_top_item(DetachedGroup), kUnitMac)
                          ->text(0)));
    if (sent) {
        QVERIFY(m_window->findChild<tcLocatorOperations*>()->pending() != nullptr);
        QVERIFY(QTest::qWaitFor(
            [this] { return m_window->findChild<tcLocatorOperations*>()->pending() == nullptr; }));
    }
    // Declined, it ended before the menu's choice returned; either way it is gone once control is
    // back in the event loop, not inside its own signal.
    QCOMPARE(m_window->findChild<tcLocatorOperations*>()->pending(), nullptr);
    QVERIFY(QTest::qWaitFor([&] { return operation.isNull(); }));
    QCOMPARE(m_network.LinesAfterSync(*m_locator, *m_unit, kUnitMac),
             sent ? QString("ping mac | set factory=:%1:f:").arg(m_record.IdentityCrc())
                  : QString());
}

void tst_tcLocatorOperations::unitNotListedStartsNothing()
{
    emit m_window->sig_start_locator_operation(kLocatorFactoryReset, kNotListedMac, "Nobody");
    QCOMPARE(m_window->findChild<tcLocatorOperations*>()->pending(), nullptr);
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 0);
}

QTEST_MAIN(tst_tcLocatorOperations)
#include "tst_tcLocatorOperations.moc"
