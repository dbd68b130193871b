// The "Peripheral Devices" tab in the main window with emulated units: the rows their reports
// make, keep and remove, the numeric sort of a header click, a tree click selecting the row, and
// Add, Edit and Remove reaching the host, whose answers bring the rows.
#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/TextHelpers.h"
#include "gui/monitoring/tc3rdPartyModel.h"
#include "gui/monitoring/tcSysTab3rdPartyDev.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

tcPeripheralInfo Device(uint8_t id, const char* address, const char* name = "Desk")
{
    tcPeripheralInfo device;
    device.deviceNumber = id;
    device.ipAddress = ParseIpv4(address);
    device.port = 4000;
    device.connected = true;
    device.name = name;
    device.vendor = "Acme";
    device.product = "Desk";
    return device;
}

std::vector<uint8_t> ListBody(std::vector<tcPeripheralInfo> devices)
{
    tcIddK7Gui::tcPeripheralList list;
    list.devices = std::move(devices);
    std::vector<uint8_t> body;
    static_cast<void>(list.Encode(body));
    return body;
}

} // namespace

class tst_tcSysTab3rdPartyDevUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void reportsMakeKeepAndRemoveRows();
    void buttonsReachTheHost();

private:
    tcSysTab3rdPartyDev& Page() const
    {
        return DevicesPage<tcSysTab3rdPartyDev>(tcK7TabSets::kPeripheralDevicesPage);
    }
    // The shown rows as "<unit>:<id> <address>:<port>", in the table's order.
    QStringList Rows() const
    {
        QStringList rows;
        const QAbstractItemModel& shown = *Page().Table().model();
        for (int row = 0; row < shown.rowCount(); ++row) {
            const auto text = [&](int column) {
                return shown.index(row, column).data().toString();
            };
            rows << QStringLiteral("%1:%2 %3:%4")
                        .arg(text(tc3rdPartyModel::kHostTrell).right(1), text(tc3rdPartyModel::kId),
                             text(tc3rdPartyModel::kAddress), text(tc3rdPartyModel::kPort));
        }
        return rows;
    }
    bool WaitForRows(const QStringList& rows) const
    {
        return tcWindowTestFixture::WaitFor([&] { return Rows() == rows; });
    }
    [[nodiscard]] bool StartUnit(uint16_t id, std::vector<tcPeripheralInfo> devices)
    {
        tcEmulatedTrellConfig config =
            tcWindowTestFixture::UnitConfig(id, "Unit " + std::to_string(id));
        config.peripherals = std::move(devices);
        return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config);
    }
    void Click(const char* button) const { Child<QPushButton>(Page(), button)->click(); }
    void AnswerDialog(const QString& name, const QString& address, const QString& port) const
    {
        m_fixture.m_asker->m_dialogs["tc3rdPartyDevDlgClass"] = [=](QDialog& dialog) {
            auto* nameField = Child<QLineEdit>(dialog, "lineEdit_name");
            if (nameField->isEnabled())
                nameField->setText(name);
            Child<QLineEdit>(dialog, "lineEdit_ipAddr")->setText(address);
            Child<QLineEdit>(dialog, "lineEdit_tcpPort")->setText(port);
            Child<QPushButton>(dialog, "pushButton_ok")->click();
            return dialog.result();
        };
    }
    int Received(int unit, uint16_t msgId) const
    {
        int count = 0;
        for (const tcEmulatedFrame& frame : m_emulator->Received(unit))
            count += frame.msgId == msgId ? 1 : 0;
        return count;
    }
};

void tst_tcSysTab3rdPartyDevUnits::reportsMakeKeepAndRemoveRows()
{
    QVERIFY(StartUnit(1, {Device(1, "10.0.0.10"), Device(2, "10.0.0.9")}));
    QVERIFY(WaitForRows({"1:1 10.0.0.10:4000", "1:2 10.0.0.9:4000"}));

    // A click on the header sorts the addresses as numbers.
    QHeaderView& header = *Page().Table().horizontalHeader();
    Page().resize(1000, 400);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(tc3rdPartyModel::kAddress) + 10,
                             header.height() / 2));
    QCOMPARE(header.sortIndicatorSection(), int(tc3rdPartyModel::kAddress));
    QVERIFY(WaitForRows({"1:2 10.0.0.9:4000", "1:1 10.0.0.10:4000"}));

    // The same id again: its row changes in place (and moves in the sort).
    tcPeripheralInfo moved = Device(1, "10.0.0.8");
    moved.port = 4001;
    QVERIFY(m_emulator->Send(1, kMsgPeripheralInfo, ListBody({moved})));
    QVERIFY(WaitForRows({"1:1 10.0.0.8:4001", "1:2 10.0.0.9:4000"}));

    // The same id from another unit is another row.
    QVERIFY(StartUnit(2, {Device(1, "10.0.0.20")}));
    QVERIFY(WaitForRows({"1:1 10.0.0.8:4001", "1:2 10.0.0.9:4000", "2:1 10.0.0.20:4000"}));

    // A list without device 1 keeps its row; the report after it shows that list was handled.
    QVERIFY(m_emulator->Send(1, kMsgPeripheralInfo, ListBody({Device(2, "10.0.0.9")})));
    QVERIFY(m_emulator->Send(2, kMsgPeripheralInfo, ListBody({Device(5, "10.0.0.30")})));
    QVERIFY(WaitForRows(
        {"1:1 10.0.0.8:4001", "1:2 10.0.0.9:4000", "2:1 10.0.0.20:4000", "2:5 10.0.0.30:4000"}));

    // Message 40 removes it.
    tcIddK7Gui::tcPeripheralDel del;
    del.deviceNumber = 1;
    std::vector<uint8_t> body;
    static_cast<void>(del.Encode(body));
    QVERIFY(m_emulator->Send(1, kMsgPeripheralDel, body));
    QVERIFY(WaitForRows({"1:2 10.0.0.9:4000", "2:1 10.0.0.20:4000", "2:5 10.0.0.30:4000"}));

    // A click on the device in the tree brings the tab forward with its row selected.
    QTreeWidgetItem* unit = m_window->TreeWiring().tree().find_unit_item(2, SystemGroup);
    QVERIFY(unit != nullptr);
    QTreeWidgetItem* item = tcSystemTree::find_child_by_kind(unit, PeripheralItem, 5);
    QVERIFY(item != nullptr);
    m_window->TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
    const tcK7TabSets& tabs = m_window->tab_sets();
    QCOMPARE(tabs.stacked()->currentIndex(), int(tcK7TabSets::kDevicesSet));
    QCOMPARE(tabs.set_widget(tcK7TabSets::kDevicesSet)->currentIndex(),
             int(tcK7TabSets::kPeripheralDevicesPage));
    const QModelIndexList selected = Page().Table().selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].siblingAtColumn(tc3rdPartyModel::kAddress).data().toString(),
             QStringLiteral("10.0.0.30"));
}

void tst_tcSysTab3rdPartyDevUnits::buttonsReachTheHost()
{
    tcScriptedAsker& asker = *m_fixture.m_asker;
    QVERIFY(StartUnit(1, {Device(1, "10.0.0.9")}));
    QVERIFY(WaitForRows({"1:1 10.0.0.9:4000"}));

    // An address and port already listed: refused, nothing sent.
    AnswerDialog("Copy", "10.0.0.9", "4000");
    Click("pushButton_add");
    QCOMPARE(asker.BoxTexts(),
             QStringList({"An entry already exists for that IP address and port."}));

    // Add: the host takes it under the next number and reports its list.
    AnswerDialog("Tally", "10.0.0.44", "502");
    Click("pushButton_add");
    QVERIFY(m_emulator->WaitForMessage(1, kMsgPeripheralAdd, tcWindowTestFixture::kWaitMs));
    QVERIFY(WaitForRows({"1:1 10.0.0.9:4000", "1:2 10.0.0.44:502"}));
    QCOMPARE(Received(1, kMsgPeripheralAdd), 1);
    QCOMPARE(m_emulator->Peripherals(1).back().name, std::string("Tally"));

    // Edit: a new port for the new device.
    Page().SelectDevice(1, 2);
    AnswerDialog("", "10.0.0.44", "503");
    Click("pushButton_edit");
    QVERIFY(m_emulator->WaitForMessage(1, kMsgPeripheralInfo, tcWindowTestFixture::kWaitMs));
    QVERIFY(WaitForRows({"1:1 10.0.0.9:4000", "1:2 10.0.0.44:503"}));
    QCOMPARE(m_emulator->Peripherals(1).back().name, std::string("Tally"));

    // Remove, answered Yes.
    Page().SelectDevice(1, 2);
    asker.m_boxAnswers << QMessageBox::Yes;
    Click("pushButton_remove");
    QVERIFY(m_emulator->WaitForMessage(1, kMsgPeripheralDel, tcWindowTestFixture::kWaitMs));
    QVERIFY(WaitForRows({"1:1 10.0.0.9:4000"}));
    QCOMPARE(m_emulator->Peripherals(1).size(), size_t(1));
    QCOMPARE(asker.BoxTexts(), QStringList({"An entry already exists for that IP address and port.",
                                            "Are you sure?"}));
}

QTEST_MAIN(tst_tcSysTab3rdPartyDevUnits)
#include "tst_tcSysTab3rdPartyDevUnits.moc"
