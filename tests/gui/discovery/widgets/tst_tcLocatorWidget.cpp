// The locator widget and the system Locator page over a locator service that is never bound: the
// test reports records to the service as its receive threads would, so the widget hears exactly
// the additions, replacements and removals a test makes, and a ping reaches nobody.
#include "gui/discovery/widgets/tcLocatorWidget.h"

#include "gui/db/tcDbController.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/discovery/widgets/tcSysLocatorDlg.h"
#include "tests/support/LocatorSelectorClicks.h"
#include "tests/support/LocatorWidgetProbe.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using IddTlnxLocator::tcDevInfo;
using namespace LocatorWidgetProbe;

namespace {

constexpr uint32_t kFirstAddress = 0x0A000102; // 10.0.1.2

// Device n (from 0) of `vendor`, at 10.0.1.(2 + n), with a MAC of its own.
tcDevInfo Numbered(int n, const char* vendor, const char* product = "Trell 8")
{
    tcDevInfo record =
        Device(qPrintable(QString("02:00:5E:00:01:%1").arg(n, 2, 16, QChar('0'))), vendor, product);
    record.SetIpAddr(kFirstAddress + uint32_t(n));
    return record;
}

} // namespace

class tst_tcLocatorWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void systemPageLayout();
    void defaultFilterWidget();
    void matchesDefaultFilter_data();
    void matchesDefaultFilter();
    void statusTexts_data();
    void statusTexts();
    void burstRebuildsTheTreeOnce();
    void refreshKeepsOrClearsTheFilter_data();
    void refreshKeepsOrClearsTheFilter();
    void refreshRemovesEveryRowFirst();
    void notificationsOnTheRows();
    void hostDataChoicesInOrder();
    void selectNicAsksForThePreferences();

private:
    // The system page, shown, so that the tree takes clicks.
    tcSysLocatorDlg& OpenPage();
    // What the service hears from device `record`, sent from its own ipaddr; returns its CRC.
    uint32_t Report(const tcDevInfo& record);
    void Withdraw(const tcDevInfo& record);

    tcTestApp m_app;
    tcFakeHubReader m_units;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcK7LocatorClient> m_client;
    std::unique_ptr<tcPageContext> m_context;
    std::unique_ptr<tcSysLocatorDlg> m_page;
};

void tst_tcLocatorWidget::init()
{
    m_app.m_nic.set_nic("10.9.8.7", "02:00:5E:09:08:07");
    m_asker = std::make_unique<tcScriptedAsker>();
    m_client = std::make_unique<tcK7LocatorClient>();
    m_context = std::make_unique<tcPageContext>(TestPageContext(m_units, m_app));
    m_context->locator = m_client.get();
}

void tst_tcLocatorWidget::cleanup()
{
    m_page.reset();
    m_context.reset();
    m_client.reset();
    m_asker.reset();
}

tcSysLocatorDlg& tst_tcLocatorWidget::OpenPage()
{
    m_page = std::make_unique<tcSysLocatorDlg>(*m_context);
    Show(*m_page);
    return *m_page;
}

uint32_t tst_tcLocatorWidget::Report(const tcDevInfo& record)
{
    m_client->OnDevInfo(record.GetIp(IddTlnxLocator::kIpAddr), record, 0);
    return record.GetCrc();
}

void tst_tcLocatorWidget::Withdraw(const tcDevInfo& record)
{
    m_client->OnDevRemoved(record.GetIp(IddTlnxLocator::kIpAddr), record.GetCrc());
}

void tst_tcLocatorWidget::systemPageLayout()
{
    QSignalSpy pings(m_client.get(), &tcK7LocatorClient::sig_send_ping);
    tcSysLocatorDlg& page = OpenPage();
    // The page pings as soon as it exists.
    QCOMPARE(pings.count(), 1);
    QCOMPARE(Status(page), QString("Please wait..."));
    // No default filter: no view switch, the filter pane open (the tree's minimum width makes it
    // wider than the 100 pixels asked for).
    QVERIFY(Child<QGroupBox>(page, "groupBox_view")->isHidden());
    QVERIFY(Child<QRadioButton>(page, "radioButton_viewDefault")->isChecked());
    QVERIFY(NarrowFilterPane(page) >= 180);
    QCOMPARE(Child<QSplitter>(page, "splitter")->sizes().value(0), NarrowFilterPane(page));
    // No network card: the label keeps the form's text although the application has a card.
    QVERIFY(Child<QPushButton>(page, "pushButton_selectNIC")->isHidden());
    QCOMPARE(Child<QLabel>(page, "label_tlnx_network")->text(), QString("000.000.000.000"));
    QCOMPARE(Child<QLabel>(page, "label_tlnx_reboot")->text(), QString());
    QVERIFY(Table(page).isSortingEnabled());
    QVERIFY(Table(page).verticalHeader()->isHidden());
    auto& details = *Child<QTableWidget>(page, "tableWidget_details");
    QStringList headers;
    for (int column = 0; column < details.columnCount(); ++column)
        headers << details.horizontalHeaderItem(column)->text();
    QCOMPARE(headers, QStringList({"", "Name", "Value", "Writable"}));
    QStringList levels;
    for (int i = 0; i < Tree(page).topLevelItemCount(); ++i)
        levels << Tree(page).topLevelItem(i)->text(0);
    QCOMPARE(levels, QStringList({"Vendor", "Category", "Product", "Component"}));
}

void tst_tcLocatorWidget::defaultFilterWidget()
{
    tcLocatorWidget widget(*m_context, nullptr, true, "V", {"P"}, {});
    Show(widget);
    QVERIFY(!Child<QGroupBox>(widget, "groupBox_view")->isHidden());
    QVERIFY(Child<QRadioButton>(widget, "radioButton_viewDefault")->isChecked());
    QCOMPARE(Child<QSplitter>(widget, "splitter")->sizes().value(0), 0);
    QVERIFY(!Child<QPushButton>(widget, "pushButton_selectNIC")->isHidden());
    QCOMPARE(Child<QLabel>(widget, "label_tlnx_network")->text(), QString("10.9.8.7"));

    const QList<tcDevInfo> devices{Numbered(0, "V", "P"), Numbered(1, "V", "Q"),
                                   Numbered(2, "W", "P")};
    for (const tcDevInfo& device : devices)
        Report(device);
    QCOMPARE(Rows(widget), 1);
    QCOMPARE(Table(widget).model()->index(0, tcModelLocator::kColProduct).data().toString(),
             QString("P"));

    // All empties the list and pings; every answer is listed then.
    QSignalSpy pings(m_client.get(), &tcK7LocatorClient::sig_send_ping);
    Child<QRadioButton>(widget, "radioButton_viewAll")->click();
    QCOMPARE(pings.count(), 1);
    QCOMPARE(Rows(widget), 0);
    QVERIFY(m_client->get_dev_list().empty());
    QCOMPARE(Status(widget), QString("Please wait..."));
    QCOMPARE(Child<QSplitter>(widget, "splitter")->sizes().value(0), NarrowFilterPane(widget));
    for (const tcDevInfo& device : devices)
        Report(device);
    QCOMPARE(Rows(widget), 3);
}

void tst_tcLocatorWidget::matchesDefaultFilter_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QStringList>("products");
    QTest::addColumn<QStringList>("components");
    QTest::addColumn<QStringList>("device"); // vendor, product, component
    QTest::addColumn<bool>("matches");
    const QStringList none;
    QTest::newRow("no vendor matches all")
        << "" << QStringList{"P"} << none << QStringList{"W", "Q", "C"} << true;
    QTest::newRow("vendor alone matches all")
        << "V" << none << none << QStringList{"W", "Q", "C"} << true;
    QTest::newRow("product listed")
        << "V" << QStringList{"P", "R"} << none << QStringList{"V", "R", "C"} << true;
    QTest::newRow("product not listed")
        << "V" << QStringList{"P"} << none << QStringList{"V", "Q", "C"} << false;
    QTest::newRow("other vendor") << "V" << QStringList{"P"} << none << QStringList{"W", "P", "C"}
                                  << false;
    QTest::newRow("vendor case counts")
        << "V" << QStringList{"P"} << none << QStringList{"v", "P", "C"} << false;
    QTest::newRow("component listed")
        << "V" << none << QStringList{"C"} << QStringList{"V", "Q", "C"} << true;
    QTest::newRow("component not listed")
        << "V" << none << QStringList{"C"} << QStringList{"V", "P", "D"} << false;
    QTest::newRow("both listed") << "V" << QStringList{"P"} << QStringList{"C"}
                                 << QStringList{"V", "P", "C"} << true;
    QTest::newRow("both, component not")
        << "V" << QStringList{"P"} << QStringList{"C"} << QStringList{"V", "P", "D"} << false;
    QTest::newRow("both, product not")
        << "V" << QStringList{"P"} << QStringList{"C"} << QStringList{"V", "Q", "C"} << false;
}

void tst_tcLocatorWidget::matchesDefaultFilter()
{
    QFETCH(QString, vendor);
    QFETCH(QStringList, products);
    QFETCH(QStringList, components);
    QFETCH(QStringList, device);
    QFETCH(bool, matches);
    const tcLocatorWidget widget(*m_context, nullptr, false, vendor, products, components);
    QCOMPARE(widget.MatchesDefaultFilter(device[0], device[1], device[2]), matches);
}

void tst_tcLocatorWidget::statusTexts_data()
{
    QTest::addColumn<QStringList>("vendors"); // one device each, in this order
    QTest::addColumn<int>("withdrawn");       // how many of the first ones go again
    QTest::addColumn<QString>("ticked");      // a vendor ticked in the tree, or none
    QTest::addColumn<QString>("status");
    QTest::newRow("none") << QStringList{"A"} << 1 << ""
                          << "There are no entries";
    QTest::newRow("one") << QStringList{"A"} << 0 << ""
                         << "Showing 1 entry";
    QTest::newRow("all three") << QStringList{"A", "A", "B"} << 0 << ""
                               << "Showing all 3 entries";
    QTest::newRow("two of three") << QStringList{"A", "A", "B"} << 0 << "A"
                                  << "Showing 2 of 3 entries";
    QTest::newRow("one of three") << QStringList{"A", "B", "B"} << 0 << "A"
                                  << "Showing 1 of 3 entries";
}

void tst_tcLocatorWidget::statusTexts()
{
    QFETCH(QStringList, vendors);
    QFETCH(int, withdrawn);
    QFETCH(QString, ticked);
    QFETCH(QString, status);
    tcSysLocatorDlg& page = OpenPage();
    QList<tcDevInfo> devices;
    for (int n = 0; n < vendors.size(); ++n)
        devices << Numbered(n, qPrintable(vendors[n]));
    for (const tcDevInfo& device : devices)
        Report(device);
    for (int n = 0; n < withdrawn; ++n)
        Withdraw(devices[n]);
    Settle(page);
    if (!ticked.isEmpty())
        ClickBox(Tree(page), ItemAt(Tree(page), "Vendor/" + ticked));
    QCOMPARE(Status(page), status);
}

void tst_tcLocatorWidget::burstRebuildsTheTreeOnce()
{
    tcSysLocatorDlg& page = OpenPage();
    QTimer& timer = RefreshTimer(page);
    QSignalSpy rebuilds(&timer, &QTimer::timeout);
    QElapsedTimer sinceLast;
    for (int n = 0; n < 10; ++n) {
        Report(Numbered(n, n % 2 == 0 ? "A" : "B"));
        sinceLast.start();
    }
    // The rows are there at once; the tree and the status wait for the burst to settle.
    QCOMPARE(Rows(page), 10);
    QCOMPARE(ItemAt(Tree(page), "Vendor")->childCount(), 0);
    QCOMPARE(Status(page), QString("Please wait..."));
    QVERIFY(rebuilds.wait(2000));
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(sinceLast.elapsed() >= 285, qPrintable(QString::number(sinceLast.elapsed())));
    QCoreApplication::processEvents();
    QCOMPARE(rebuilds.count(), 1);
    QVERIFY(!timer.isActive());
    QCOMPARE(ItemAt(Tree(page), "Vendor")->childCount(), 2);
    QCOMPARE(Status(page), QString("Showing all 10 entries"));
}

void tst_tcLocatorWidget::refreshKeepsOrClearsTheFilter_data()
{
    QTest::addColumn<QStringList>("answering"); // vendors of the devices that answer the refresh
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("stillTicked");
    // Both values of the level come back: only the ticked one may be ticked again.
    QTest::newRow("vendor A and B answer")
        << QStringList{"A", "A", "B"} << "Showing 2 of 3 entries" << true;
    QTest::newRow("only vendor B answers")
        << QStringList{"B", "B"} << "Showing all 2 entries" << false;
    QTest::newRow("only vendor A answers") << QStringList{"A"} << "Showing 1 entry" << true;
}

void tst_tcLocatorWidget::refreshKeepsOrClearsTheFilter()
{
    QFETCH(QStringList, answering);
    QFETCH(QString, status);
    QFETCH(bool, stillTicked);
    tcSysLocatorDlg& page = OpenPage();
    for (int n = 0; n < 3; ++n)
        Report(Numbered(n, n < 2 ? "A" : "B"));
    Settle(page);
    ClickBox(Tree(page), ItemAt(Tree(page), "Vendor/A"));
    QCOMPARE(Status(page), QString("Showing 2 of 3 entries"));

    Child<QPushButton>(page, "pushButton_ping")->click();
    QCOMPARE(Rows(page), 0);
    for (int n = 0; n < answering.size(); ++n)
        Report(Numbered(n + 10, qPrintable(answering[n])));
    Settle(page);
    QCOMPARE(Status(page), status);
    QCOMPARE(ItemAt(Tree(page), "Vendor/A") != nullptr &&
                 ItemAt(Tree(page), "Vendor/A")->checkState(0) == Qt::Checked,
             stillTicked);
    if (QTreeWidgetItem* b = ItemAt(Tree(page), "Vendor/B"))
        QCOMPARE(b->checkState(0), Qt::Unchecked);
}

void tst_tcLocatorWidget::refreshRemovesEveryRowFirst()
{
    tcSysLocatorDlg& page = OpenPage();
    for (int n = 0; n < 3; ++n)
        Report(Numbered(n, "A"));
    Settle(page);
    // What another listener of the service (the main window) sees while the page refreshes.
    QList<int> rowsAtEachRemoval;
    QObject listener;
    connect(m_client.get(), &tcK7LocatorClient::sig_del_dev_info, &listener,
            [&] { rowsAtEachRemoval << Rows(page); });
    QSignalSpy pings(m_client.get(), &tcK7LocatorClient::sig_send_ping);
    Child<QPushButton>(page, "pushButton_ping")->click();
    QCOMPARE(rowsAtEachRemoval, QList<int>({0, 0, 0}));
    QCOMPARE(pings.count(), 1);
    QVERIFY(m_client->get_dev_list().empty());
    QCOMPARE(Status(page), QString("Please wait..."));
    QCOMPARE(ItemAt(Tree(page), "Vendor")->childCount(), 0);
}

void tst_tcLocatorWidget::notificationsOnTheRows()
{
    tcSysLocatorDlg& page = OpenPage();
    tcLocatorWidget& widget = *page.Widget();
    const tcDevInfo first = Numbered(0, "A");
    const uint32_t address = first.GetIp(IddTlnxLocator::kIpAddr);
    const uint32_t crc = Report(first);
    Report(Numbered(1, "B"));
    QSignalSpy refreshes(&widget, &tcLocatorWidgetBase::sig_refresh);

    // A new record in place of the listed one replaces its row.
    tcDevInfo renamed = first;
    renamed.SetName("Studio 4");
    m_client->OnDevInfo(address, renamed, crc);
    QCOMPARE(Rows(page), 2);
    QCOMPARE(widget.Model()
                 ->GetEntry(widget.Model()->FindRow(address, renamed.GetCrc()))
                 .record.GetName()
                 .toQString(),
             QString("Studio 4"));
    QCOMPARE(refreshes.count(), 1);

    // A removal of a pair without a row changes nothing and refreshes nothing.
    widget.slot_del_dev_info(address, crc);
    QCOMPARE(Rows(page), 2);
    QCOMPARE(refreshes.count(), 1);

    // A replacement by a record the service no longer lists removes the row.
    widget.slot_rep_dev_info(address, renamed.GetCrc(), crc);
    QCOMPARE(Rows(page), 1);
    QCOMPARE(refreshes.count(), 2);

    // An addition for a pair already listed (a late notification from before a refresh of
    // another listener) leaves its row: the device is still listed.
    const tcDevInfo second = Numbered(1, "B");
    widget.slot_add_dev_info(second.GetIp(IddTlnxLocator::kIpAddr), second.GetCrc());
    QCOMPARE(Rows(page), 1);
    QCOMPARE(widget.Model()->GetEntry(0).record.GetCrc(), second.GetCrc());
    QVERIFY(!m_client->get_dev_list().empty());
}

// The host-data suggestions: every listed address once, as numbers (10.0.0.9 before 10.0.0.10,
// an address with the top bit set last), then every MAC once, as text.
void tst_tcLocatorWidget::hostDataChoicesInOrder()
{
    tcSysLocatorDlg& page = OpenPage();
    const struct
    {
        const char* mac;
        const char* address;
    } devices[] = {{"0A:00:5E:00:01:01", "192.168.0.1"},
                   {"02:00:5E:00:01:02", "10.0.0.10"},
                   {"02:00:5E:00:01:03", "10.0.0.9"},
                   {"02:00:5E:00:01:03", "10.0.0.9"}};
    for (const auto& device : devices) {
        tcDevInfo record = Device(device.mac, "A", "Trell 8");
        record.SetIpAddr(ParseIpv4(device.address));
        record.SetName(device.address); // the last two are two records of one device
        Report(record);
    }
    Settle(page);
    Table(page).selectRow(0);
    const auto* combo = Child<QComboBox>(page, "comboBox_info_host_data");
    QStringList choices;
    for (int i = 0; i < combo->count(); ++i)
        choices << combo->itemText(i);
    QCOMPARE(choices, (QStringList{"10.0.0.9", "10.0.0.10", "192.168.0.1", "02:00:5E:00:01:02",
                                   "02:00:5E:00:01:03", "0A:00:5E:00:01:01"}));
}

void tst_tcLocatorWidget::selectNicAsksForThePreferences()
{
    tcLocatorWidget widget(*m_context, nullptr, true, QString(), {}, {});
    Child<QPushButton>(widget, "pushButton_selectNIC")->click();
    const tcScriptedAsker::tcBoxCall box = m_asker->LastBox();
    QCOMPARE(box.kind, tcAsker::teBox::Critical);
    QCOMPARE(box.title, QString("Select TLNX Network"));
    QCOMPARE(box.text, QString("Please go to System Preferences to select TLNX Network."));
}

QTEST_MAIN(tst_tcLocatorWidget)
#include "tst_tcLocatorWidget.moc"
