// The main window's Locator page and the system tree's locator operations against emulated units
// on lo: one linked to the hub, one that the locator alone finds (a detached Trell).
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/discovery/widgets/tcSysLocatorDlg.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/LocatorWidgetProbe.h"
#include "tests/support/tcWindowTestCase.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace IddTlnxLocator;

namespace {

constexpr int kLinked = 1;
constexpr int kDetached = 2;
const char* const kLinkedMac = "02:00:00:00:00:01";
const char* const kDetachedMac = "02:00:00:00:00:02";
// Long enough to see a rebooted unit refuse a link, short enough for the hub to come back soon.
constexpr int kRebootDownMs = 1000;
constexpr int kWaitMs = 10000;

bool TakesLink(uint16_t port)
{
    QTcpSocket link;
    link.connectToHost(QHostAddress::LocalHost, port);
    return link.waitForConnected(200);
}

} // namespace

class tst_LocatorOnEmulatedUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageListsEveryUnit();
    void rebootFromThePage();
    void identifyFromTheTree();
    void rebootFromTheTree();
    void factoryResetFromTheTree();

private:
    tcSysLocatorDlg& Page() const
    {
        return *qobject_cast<tcSysLocatorDlg*>(
            m_window->tab_sets().system_page(tcK7TabSets::kLocatorPage));
    }
    QTreeWidgetItem* DetachedItem() const
    {
        return tcSystemTree::find_detached_by_mac(
            m_window->TreeWiring().tree().find_top_item(DetachedGroup), kDetachedMac);
    }
    void Choose(const QString& text)
    {
        QVERIFY2(ChooseFromTreeMenu(DetachedItem(), text), qPrintable("no menu entry " + text));
    }
    // The boxes the operation showed, but its confirmation: a box says when nothing was sent.
    [[nodiscard]] QStringList Complaints() const
    {
        QStringList texts;
        for (const tcScriptedAsker::tcBoxCall& box : m_fixture.m_asker->m_boxes) {
            if (box.kind != tcAsker::teBox::Question)
                texts << box.text;
        }
        return texts;
    }
    void SavePage(const QString& name);
    // The texts of the page's row of the unit with that MAC; empty when it has none.
    QStringList PageRow(const char* mac) const;
};

void tst_LocatorOnEmulatedUnits::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

void tst_LocatorOnEmulatedUnits::cleanupTestCase()
{
    m_fixture.Close();
}

void tst_LocatorOnEmulatedUnits::init()
{
    StartApp();
    m_app->pref_manager()->m_advancedControls = true;
    m_app->nic().set_nic(QStringLiteral("127.0.0.1"), QStringLiteral("00:00:00:00:00:00"));
    m_locator->init(QStringLiteral("127.0.0.1"));
    QVERIFY(!m_locator->bind_failed());
    QVERIFY(m_emulator->StartLocator(kRebootDownMs));
    m_window = MakeWindow();
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                           tcWindowTestFixture::UnitConfig(kLinked, "Studio A")));
    QVERIFY(m_emulator->AddUnit(tcWindowTestFixture::UnitConfig(kDetached, "Stage Left")));
    // The page pinged when it was made, before the units were there.
    Page().Refresh();
    QTRY_COMPARE_WITH_TIMEOUT(LocatorWidgetProbe::Rows(Page()), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(DetachedItem() != nullptr, kWaitMs);
}

void tst_LocatorOnEmulatedUnits::cleanup()
{
    Stop();
}

QStringList tst_LocatorOnEmulatedUnits::PageRow(const char* mac) const
{
    const QAbstractItemModel& model = *LocatorWidgetProbe::Table(Page()).model();
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < model.columnCount(); ++c)
            texts << model.index(r, c).data().toString();
        if (texts.contains(QLatin1String(mac)))
            return texts;
    }
    return {};
}

void tst_LocatorOnEmulatedUnits::SavePage(const QString& name)
{
    QTabWidget& system = *m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet);
    system.setCurrentWidget(&Page());
    m_window->showNormal();
    m_window->resize(1800, 1000);
    LocatorWidgetProbe::Settle(Page());
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() + "/" + name));
}

// Every emulated unit is a row, under its own MAC; the one the hub does not manage is also a
// detached Trell in the tree.
void tst_LocatorOnEmulatedUnits::pageListsEveryUnit()
{
    QTRY_COMPARE_WITH_TIMEOUT(LocatorWidgetProbe::Status(Page()), QString("Showing all 2 entries"),
                              kWaitMs);
    for (const char* mac : {kLinkedMac, kDetachedMac}) {
        bool found = false;
        const tcDevInfo record = m_locator->get_dev_info_by_mac(mac, &found);
        QVERIFY2(found, mac);
        QCOMPARE(record.GetIp(kIpAddr), 0x7F000001u);
    }
    QCOMPARE(tcSystemTree::find_detached_by_mac(
                 m_window->TreeWiring().tree().find_top_item(DetachedGroup), kLinkedMac),
             nullptr);
    SavePage("locator-emulated-units.png");
}

// The page's Reboot on the linked unit: the unit drops the hub's link, and the hub links again
// once it listens.
void tst_LocatorOnEmulatedUnits::rebootFromThePage()
{
    QTableView& table = LocatorWidgetProbe::Table(Page());
    int row = -1;
    for (int r = 0; r < table.model()->rowCount(); ++r) {
        for (int c = 0; c < table.model()->columnCount(); ++c) {
            if (table.model()->index(r, c).data().toString() == QLatin1String(kLinkedMac))
                row = r;
        }
    }
    QVERIFY(row >= 0);
    table.selectRow(row);
    QPushButton* reboot = Page().findChild<QPushButton*>("pushButton_rebootOne");
    QVERIFY(reboot != nullptr);
    QVERIFY(reboot->isEnabled());
    m_fixture.m_asker->m_boxAnswers << QMessageBox::Yes;
    reboot->click();

    QTRY_VERIFY_WITH_TIMEOUT(!m_app->hub()->IsSquareConnected(kLinked), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_app->hub()->IsSquareConnected(kLinked), kWaitMs);
    QCOMPARE(m_emulator->ConnectionCount(kLinked), 2);
}

// Identify from the tree opens the dialog once the unit answered; the unit shows itself until the
// dialog's Cancel.
void tst_LocatorOnEmulatedUnits::identifyFromTheTree()
{
    QString started;
    bool identifying = false;
    // The dialog sends its first command as it opens: the operator looks, then presses Cancel.
    m_fixture.m_asker->m_dialogs["tcK7DetachedIdentifyDlgClass"] = [&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            identifying =
                QTest::qWaitFor([&] { return m_emulator->IsIdentifying(kDetached); }, kWaitMs);
            started = dialog.findChild<QLabel*>("label_start")->text();
            static_cast<void>(dialog.grab().save(QCoreApplication::applicationDirPath() +
                                                 "/identify-emulated.png"));
            dialog.findChild<QPushButton*>("pushButton_Cancel")->click();
        });
        return dialog.exec();
    };
    Choose("Identify Trell...");
    QVERIFY(LocatorOperationEnded());
    QCOMPARE(m_fixture.m_asker->m_dialogsRun, QStringList{"tcK7DetachedIdentifyDlgClass"});
    QVERIFY(identifying);
    QCOMPARE(started, QString("An Identify operation for the specified Trell has begun. This means "
                              "that the Front Panel OLED displays are showing a distinctive "
                              "pattern as shown to the left."));
    QTRY_VERIFY_WITH_TIMEOUT(!m_emulator->IsIdentifying(kDetached), kWaitMs);
    QCOMPARE(Complaints(), QStringList());
}

void tst_LocatorOnEmulatedUnits::rebootFromTheTree()
{
    const uint16_t port = m_emulator->Port(kDetached);
    QVERIFY(TakesLink(port));
    m_fixture.m_asker->m_boxAnswers << QMessageBox::Yes;
    Choose("Reboot Trell");
    QVERIFY(LocatorOperationEnded());
    QCOMPARE(Complaints(), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return !TakesLink(port); }, kWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return TakesLink(port); }, kWaitMs));
}

// The operator changed the unit's location on the page; a factory reset puts it back.
void tst_LocatorOnEmulatedUnits::factoryResetFromTheTree()
{
    const tcDevInfo listed = m_locator->get_dev_info_by_mac(kDetachedMac);
    tcDevInfo change;
    change.SetLocation("Rack 3");
    QVERIFY(m_locator->send_ip(listed.GetIp(kIpAddr), listed.GetCrc(), change));
    QTRY_COMPARE_WITH_TIMEOUT(m_emulator->LocatorRecord(kDetached).GetLocation().toQString(),
                              QString("Rack 3"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(PageRow(kDetachedMac).contains("Rack 3"), kWaitMs);

    m_fixture.m_asker->m_boxAnswers << QMessageBox::Yes;
    Choose("Factory Reset Trell");
    QVERIFY(LocatorOperationEnded());
    QCOMPARE(Complaints(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(m_emulator->LocatorRecord(kDetached).GetLocation().toQString(),
                              QString(), kWaitMs);
    // What the operator sees: the row's location is gone.
    QTRY_VERIFY_WITH_TIMEOUT(
        !PageRow(kDetachedMac).isEmpty() && !PageRow(kDetachedMac).contains("Rack 3"), kWaitMs);
    SavePage("locator-after-factory-reset.png");
}

QTEST_MAIN(tst_LocatorOnEmulatedUnits)
#include "tst_LocatorOnEmulatedUnits.moc"
