// The "AES67 Devices", "ORQ Devices" and "RQX Cards" pages in the main window, fed by emulated
// units through the hub: the AES67 buttons as the unit receives them and its reports coming back,
// the ORQ and RQX reports over the cases that matter, and tree clicks selecting rows.
#include "common/core/MessageCatalogue.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/monitoring/DeviceTableView.h"
#include "gui/monitoring/tcModelAES67Dev.h"
#include "gui/monitoring/tcOrqDevModel.h"
#include "gui/monitoring/tcRQXCardModel.h"
#include "gui/monitoring/tcStatusDotDelegate.h"
#include "gui/monitoring/tcSysTabAES67Dev.h"
#include "gui/monitoring/tcSysTabOrqDev.h"
#include "gui/monitoring/tcSysTabRQXCard.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <vector>

namespace {

using Sets = tcK7TabSets;

// One report of a unit (message 0: the unit's link goes down and stays down) and the rows the
// page shows after it, in the page's order, as Row() writes them.
struct tcStep
{
    // The id the emulator knows the unit by; it must be one of the units the test has started, 3
    // or 4 for the steps below.
    int unit;
    uint16_t msgId;
    // The encoded record alone, handed to the emulator next to its message id; empty in a
    // link-down step, where nothing is sent.
    std::vector<uint8_t> body;
    // The whole table after the step, not just what changed, so a row that appears, vanishes or
    // moves by mistake also fails the step.
    QStringList rows;
};
using tcSteps = std::vector<tcStep>;

// Serves any record whose Encode fills a byte vector, so the step builders below can share it
// whatever message they make.
template <class tRecord>
std::vector<uint8_t> Body(const tRecord& record)
{
    std::vector<uint8_t> body;
    static_cast<void>(record.Encode(body));
    return body;
}

// The address follows from the id, so id 2 gives 0x0A000002, shown as 10.0.0.2. The expected rows
// spell that address out and must change with this rule.
tcOrqConn Orq(uint32_t id, const char* identity)
{
    tcOrqConn device;
    device.id = id;
    device.ipAddress = 0x0A000000u + id;
    device.name = identity;
    device.subscriptions = 1;
    return device;
}

// The list stands for everything the unit has at that moment: a device seen earlier but left out
// here is expected to turn red, and an empty list turns all of that unit's devices red.
tcStep OrqList(int unit, std::vector<tcOrqConn> devices, QStringList rows)
{
    tcIddK7Gui::tcOrqConnList list;
    list.connections = std::move(devices);
    return {unit, kMsgOrqConnectionInfo, Body(list), std::move(rows)};
}

// `link` counts from 0 while the table counts from 1: a card sent with link 1 is expected to read
// "2". The address differs per unit but is not among the columns compared.
tcStep RqxCard(int unit, const char* location, bool online, uint8_t link, QStringList rows)
{
    tcIddK7Gui::tcRQXInfo card;
    card.location = location;
    card.ipAddress = 0x0A000100u + uint32_t(unit);
    card.element382 = link;
    card.statusOn = online;
    // The `card` lambda in the data function ends each expected row with this same word, so the
    // two must change together.
    card.state = "Running";
    return {unit, kMsgRqxInfo, Body(card), std::move(rows)};
}

// An empty `location` addresses every card of the unit; otherwise the text must match the card's
// location exactly, including case.
tcStep RqxDelete(int unit, const char* location, QStringList rows)
{
    tcIddK7Gui::tcRQXDelete removed;
    removed.location = location;
    return {unit, kMsgRqxDelete, Body(removed), std::move(rows)};
}

// Message id 0 marks a step that sends nothing: orqAndRqxReports() sees it and switches the unit
// to refusing its link instead.
tcStep LinkDown(int unit, QStringList rows)
{
    return {unit, 0, {}, std::move(rows)};
}

// The vendor is picked out of this text into its own column and the text column stays empty. A
// plain text such as "free words" does the reverse: no vendor, and the words appear as text.
const char* const kAcme = "vendor=\"Acme\" product=\"Box\"";

} // namespace

// Lets a whole list of steps travel through QTest's data table as one QVariant. It has to stand
// outside the namespace and after the full definition of tcStep.
Q_DECLARE_METATYPE(tcSteps)

class tst_DeviceTabsUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    // Qt Test runs this before each test function and before each data row, so every row of
    // orqAndRqxReports() starts with a fresh window and no units.
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void aes67AddEditRemove();
    void aes67RowsLeaveWithTheirUnit();
    void orqAndRqxReports_data();
    void orqAndRqxReports();
    void treeClickSelectsCard();

private:
    // `tPage` must be the real class of the page at `tab`, since the result of the cast is
    // dereferenced directly.
    template <class tPage>
    tPage& DevicesPage(int tab) const
    {
        return *qobject_cast<tPage*>(m_window->tab_sets().devices_page(tab));
    }
    // Starts the units one after another and stops at the first that fails; those already started
    // keep running until cleanup().
    bool StartUnits(std::vector<tcEmulatedTrellConfig> configs) const
    {
        for (const tcEmulatedTrellConfig& config : configs) {
            if (!tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config))
                return false;
        }
        return true;
    }
    // The rows of a table as shown: the named columns' texts joined by "|", a status column as
    // the colour of its dot.
    static QStringList Rows(const QTableView& table, const QList<int>& columns,
                            const QList<int>& statusColumns)
    {
        // The view's own model is read, so the rows come in the order the table shows them.
        const QAbstractItemModel& model = *table.model();
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList cells;
            for (int column : columns) {
                const QVariant value = model.index(row, column).data();
                // The delegate's own mapping turns the status value into a colour, so the test
                // compares what a user sees, for example "#00ff00", rather than the raw value.
                cells << (statusColumns.contains(column)
                              ? tcStatusDotDelegate::OnlineColour(value).name()
                              : value.toString());
            }
            rows << cells.join('|');
        }
        return rows;
    }
    // Fills the AES67 device dialog and presses OK.
    void AnswerAes67Dialog(const QString& name, const QString& address)
    {
        // This only registers the answer, so it must be called before the button that opens the
        // dialog is clicked. The lambda copies both texts because it runs after this method has
        // returned, and a later call replaces the earlier answer.
        m_fixture.m_asker->m_dialogs["tcAES67AddDeviceDlgClass"] = [=](QDialog& dialog) {
            Child<QLineEdit>(dialog, "lineEdit_name")->setText(name);
            Child<QLineEdit>(dialog, "lineEdit_ipAddr")->setText(address);
            Child<QPushButton>(dialog, "pushButton_ok")->click();
            // Passes on what the dialog itself made of the OK click, instead of claiming it was
            // accepted.
            return dialog.result();
        };
    }
};

// Add asks the unit with message 54 and the row comes with the unit's report; Edit sends 57 with
// the device id kept; Remove, once confirmed, sends 55 and the row goes with the unit's answer.
void tst_DeviceTabsUnits::aes67AddEditRemove()
{
    QVERIFY(StartUnits({tcWindowTestFixture::UnitConfig(7, "Studio 7")}));
    auto& page = DevicesPage<tcSysTabAES67Dev>(Sets::kAes67DevicesPage);
    const tcModelAES67Dev& model = page.Model();
    // Reads the model anew on each call, so the same lambda serves before and after the edit.
    const auto cell = [&](int column) { return model.index(0, column).data().toString(); };

    AnswerAes67Dialog(QStringLiteral("Mic rack"), QStringLiteral("10.0.0.20"));
    Child<QPushButton>(page, "pushButton_add")->click();
    QVERIFY(m_emulator->WaitForMessage(7, kMsgAddAes67Device, tcWindowTestFixture::kWaitMs));
    tcIddK7Gui::tcAES67DevAdd added;
    // The awaited message is taken to be the newest one the unit received, so nothing else may be
    // triggered between the click and this line.
    const std::vector<uint8_t> addBody = m_emulator->Received(7).back().body;
    QVERIFY(added.Decode(addBody.data(), addBody.size()) >= 0);
    QCOMPARE(added.name, std::string("Mic rack"));
    QCOMPARE(added.ipAddress, 0x0A000014u);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return model.rowCount() == 1; }));
    QCOMPARE(cell(tcModelAES67Dev::kColDevice), QStringLiteral("Mic rack"));
    QCOMPARE(cell(tcModelAES67Dev::kColHost), QStringLiteral("Studio 7"));
    // The dialog supplied only a name and an address; the id arrives with the unit's report.
    QCOMPARE(cell(tcModelAES67Dev::kColId), QStringLiteral("1"));

    // The tree's AES67 device item selects the row.
    QTreeWidgetItem* item = tcSystemTree::find_child_by_id(
        m_window->TreeWiring().tree().find_top_item(Aes67Group), 7, 1);
    QVERIFY(item != nullptr);
    // Calls the slot a click would reach, so the test needs no mouse position.
    m_window->TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
    QCOMPARE(CurrentModelRow(*Child<QTableView>(page, "tableView")), 0);

    AnswerAes67Dialog(QStringLiteral("Mic rack B"), QStringLiteral("10.0.0.21"));
    Child<QPushButton>(page, "pushButton_edit")->click();
    QVERIFY(m_emulator->WaitForMessage(7, kMsgAes67Info, tcWindowTestFixture::kWaitMs));
    tcIddK7Gui::tcAES67Info edited;
    const std::vector<uint8_t> editBody = m_emulator->Received(7).back().body;
    QVERIFY(edited.Decode(editBody.data(), editBody.size()) >= 0);
    QCOMPARE(int(edited.deviceNumber), 1);
    QCOMPARE(edited.name, std::string("Mic rack B"));
    QCOMPARE(edited.ipAddress, 0x0A000015u);
    // Waits for the name, as the row count is 1 both before and after the edit. The count checked
    // next then shows that the row was changed in place, not added a second time.
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return cell(tcModelAES67Dev::kColDevice) == QStringLiteral("Mic rack B"); }));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(tcModelAES67Dev::kColAddress), QStringLiteral("10.0.0.21"));

    // The confirmation is asked while the click is being handled, so its answer has to be queued
    // first.
    m_fixture.m_asker->m_boxAnswers << QMessageBox::Yes;
    Child<QPushButton>(page, "pushButton_remove")->click();
    QVERIFY(m_emulator->WaitForMessage(7, kMsgDeleteAes67Device, tcWindowTestFixture::kWaitMs));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return model.rowCount() == 0; }));
    // Checks the unit's own list as well, so the device is gone from the unit and not merely from
    // the page.
    QVERIFY(m_emulator->Aes67Devices(7).empty());
    QCOMPARE(m_fixture.m_asker->BoxTexts(), QStringList{"Are you sure?"});
}

// The devices a unit hosts arrive as it links and leave with it; another unit's stay.
void tst_DeviceTabsUnits::aes67RowsLeaveWithTheirUnit()
{
    std::vector<tcEmulatedTrellConfig> configs;
    for (uint16_t unit : {7, 8}) {
        configs.push_back(tcWindowTestFixture::UnitConfig(unit, "Studio " + std::to_string(unit)));
        tcEmulatedAes67Device device;
        // Both units use the same device number, so the rows can only be told apart by unit and
        // number together.
        device.info.deviceNumber = 2;
        device.info.ipAddress = 0x0A000000u + unit;
        device.info.name = "Desk " + std::to_string(unit);
        configs.back().aes67Devices.push_back(device);
    }
    QVERIFY(StartUnits(configs));
    const tcModelAES67Dev& model = DevicesPage<tcSysTabAES67Dev>(Sets::kAes67DevicesPage).Model();
    // Both rows must be there before the delete; otherwise the wait for one row could be met while
    // the second was still on its way.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return model.rowCount() == 2; }));
    QVERIFY(m_emulator->SendTrellDelete(8));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return model.rowCount() == 1; }));
    QCOMPARE(model.index(0, tcModelAES67Dev::kColDevice).data().toString(),
             QStringLiteral("Desk 7"));
}

// Units 3 ("Studio 3") and 4 ("Studio 4") report. ORQ rows: status, unit, id, address, vendor,
// text; RQX rows: status, unit, location, active link, state.
void tst_DeviceTabsUnits::orqAndRqxReports_data()
{
    // The column names must equal the variable names given to QFETCH in orqAndRqxReports().
    QTest::addColumn<bool>("orq");
    QTest::addColumn<tcSteps>("steps");
    const QString green = QColor(Qt::green).name();
    const QString red = QColor(Qt::red).name();
    // Starts with a bar so that the status colour can be put in front, and ends with one because
    // the text column is empty.
    const QString acme1 = "|3|1|10.0.0.1|Acme|";
    const QString acme2 = "|3|2|10.0.0.2|Acme|";

    // The third report lists device 2 before device 1, yet the rows keep their places: order does
    // not follow the report.
    QTest::newRow("ORQ device no longer listed turns red, listed again green, in place")
        << true
        << tcSteps{OrqList(3, {Orq(1, kAcme), Orq(2, kAcme)}, {green + acme1, green + acme2}),
                   OrqList(3, {Orq(2, kAcme)}, {red + acme1, green + acme2}),
                   OrqList(3, {Orq(2, kAcme), Orq(1, kAcme)}, {green + acme1, green + acme2}),
                   OrqList(3, {}, {red + acme1, red + acme2})};
    // The empty list from unit 3 turns only its own row red, although unit 4's device has the same
    // id and address.
    QTest::newRow("ORQ same id on two units is two rows")
        << true
        << tcSteps{OrqList(3, {Orq(1, kAcme)}, {green + acme1}),
                   OrqList(4, {Orq(1, "free words")},
                           {green + acme1, green + "|4|1|10.0.0.1||free words"}),
                   OrqList(3, {}, {red + acme1, green + "|4|1|10.0.0.1||free words"})};

    // `link` here is the number as shown, one higher than the value given to RqxCard().
    const auto card = [](const QString& status, int unit, const char* location, int link) {
        return QStringLiteral("%1|Studio %2|%3|%4|Running")
            .arg(status)
            .arg(unit)
            .arg(location)
            .arg(link);
    };
    // Unit 4's card comes first because "Studio 4" sorts above "Studio 3" in descending order. It
    // also survives the delete, although its location "A1" is one that unit 3 uses too.
    QTest::newRow("RQX delete without location removes every card of the unit")
        << false
        << tcSteps{
               RqxCard(3, "A1", true, 0, {card(green, 3, "A1", 1)}),
               RqxCard(3, "B2", true, 1, {card(green, 3, "A1", 1), card(green, 3, "B2", 2)}),
               RqxCard(4, "A1", false, 0,
                       {card(red, 4, "A1", 1), card(green, 3, "A1", 1), card(green, 3, "B2", 2)}),
               RqxDelete(3, "", {card(red, 4, "A1", 1)})};
    QTest::newRow("RQX delete with a location removes that card only")
        << false
        << tcSteps{RqxCard(3, "A1", true, 0, {card(green, 3, "A1", 1)}),
                   RqxCard(3, "B2", true, 0, {card(green, 3, "A1", 1), card(green, 3, "B2", 1)}),
                   RqxDelete(3, "a1", {card(green, 3, "A1", 1), card(green, 3, "B2", 1)}),
                   RqxDelete(3, "A1", {card(green, 3, "B2", 1)})};
    // The third report moves "slot" from link 4 to link 1 and must leave "SLOT" alone.
    QTest::newRow("RQX locations differing in case are two cards")
        << false
        << tcSteps{
               RqxCard(3, "slot", true, 3, {card(green, 3, "slot", 4)}),
               RqxCard(3, "SLOT", true, 0, {card(green, 3, "slot", 4), card(green, 3, "SLOT", 1)}),
               RqxCard(3, "slot", true, 0, {card(green, 3, "slot", 1), card(green, 3, "SLOT", 1)})};
    // Losing the link changes only the colour: the card keeps its row, link number and state.
    QTest::newRow("RQX first sorted by unit name, descending; an unlinked unit's card red")
        << false
        << tcSteps{RqxCard(3, "A1", true, 0, {card(green, 3, "A1", 1)}),
                   RqxCard(4, "C3", true, 0, {card(green, 4, "C3", 1), card(green, 3, "A1", 1)}),
                   LinkDown(4, {card(red, 4, "C3", 1), card(green, 3, "A1", 1)})};
}

void tst_DeviceTabsUnits::orqAndRqxReports()
{
    QFETCH(bool, orq);
    QFETCH(tcSteps, steps);
    QVERIFY(StartUnits({tcWindowTestFixture::UnitConfig(3, "Studio 3"),
                        tcWindowTestFixture::UnitConfig(4, "Studio 4")}));
    const QTableView& table = orq ? DevicesPage<tcSysTabOrqDev>(Sets::kOrqDevicesPage).Table()
                                  : DevicesPage<tcSysTabRQXCard>(Sets::kRqxCardsPage).Table();
    // The first list sets the order of the cells in the expected strings; the second names the
    // column to be read as a colour.
    const auto rows = [&] {
        if (orq)
            return Rows(table,
                        {tcOrqDevModel::kColStatus, tcOrqDevModel::kColTrell, tcOrqDevModel::kColId,
                         tcOrqDevModel::kColAddress, tcOrqDevModel::kColVendor,
                         tcOrqDevModel::kColText},
                        {tcOrqDevModel::kColStatus});
        return Rows(table,
                    {tcRQXCardModel::kColStatus, tcRQXCardModel::kColTrell,
                     tcRQXCardModel::kColLocation, tcRQXCardModel::kColActiveLink,
                     tcRQXCardModel::kColState},
                    {tcRQXCardModel::kColStatus});
    };
    // The steps share one window, so each one builds on the rows the previous left behind.
    for (const tcStep& step : steps) {
        if (step.msgId == 0)
            QVERIFY(m_emulator->SetMode(step.unit, teEmulatedMode::Refuse));
        else
            QVERIFY(m_emulator->Send(step.unit, step.msgId, step.body));
        // The outcome is kept and checked last, so that on a timeout QCOMPARE fails first and
        // prints the differing rows, which a bare QVERIFY would not.
        const bool shown = tcWindowTestFixture::WaitFor([&] { return rows() == step.rows; });
        QCOMPARE(rows(), step.rows);
        QVERIFY(shown);
    }
}

// A card's item in the system tree selects its row, whatever order the table shows.
void tst_DeviceTabsUnits::treeClickSelectsCard()
{
    QVERIFY(StartUnits({tcWindowTestFixture::UnitConfig(3, "Studio 3")}));
    auto& page = DevicesPage<tcSysTabRQXCard>(Sets::kRqxCardsPage);
    // Only the encoded body of the step is used, hence the empty list of expected rows.
    for (const char* location : {"A1", "B2", "C3"})
        QVERIFY(m_emulator->Send(3, kMsgRqxInfo, RqxCard(3, location, true, 0, {}).body));
    // Waits for all three cards, so that no late arrival can shift the rows once one is selected.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return page.Model().rowCount() == 3; }));
    QTreeWidgetItem* unit = m_window->TreeWiring().tree().find_unit_item(3, SystemGroup);
    QTreeWidgetItem* item = tcSystemTree::find_card_item(unit, QStringLiteral("B2"));
    QVERIFY(item != nullptr);
    m_window->TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
    // The click also has to bring the card page to the front of the Devices set.
    QCOMPARE(m_window->tab_sets().set_widget(Sets::kDevicesSet)->currentIndex(),
             int(Sets::kRqxCardsPage));
    QCOMPARE(CurrentModelRow(page.Table()), page.FindCard(3, "B2"));
    // Rules out a match of two "not found" results, which the comparison above would accept if
    // both were the same negative number.
    QVERIFY(page.FindCard(3, "B2") >= 0);
}

QTEST_MAIN(tst_DeviceTabsUnits)
#include "tst_DeviceTabsUnits.moc"
