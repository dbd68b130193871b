// The "AES67 Devices", "ORQ Devices" and "RQX Cards" pages over units that only the hub's face
// knows: rows keyed by unit and device, the AES67 buttons' questions and refusals, the record
// handed to the AES67 pages, the ORQ launch cell over a template folder, the RQX cells, and the
// three pages in mixed states for a person to look at.
#include "gui/monitoring/tcSysTabAES67Dev.h"
#include "gui/monitoring/tcSysTabOrqDev.h"
#include "gui/monitoring/tcSysTabRQXCard.h"

#include "gui/monitoring/tcModelAES67Dev.h"
#include "gui/monitoring/tcOrqDevModel.h"
#include "gui/monitoring/tcRQXCardModel.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/ModelColumn.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcLaunchTemplateFolder.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Addresses are numbers with the first octet in the top byte, so 0x0A000009 stands for 10.0.0.9.
// Fields not set here keep the record's defaults.
tcIddK7Gui::tcAES67Info Aes67Device(uint8_t id, uint32_t address, const char* name)
{
    tcIddK7Gui::tcAES67Info device;
    device.deviceNumber = id;
    device.ipAddress = address;
    device.name = name;
    return device;
}

// The identity text goes into the name field. The page takes vendor, product, name and MAC address
// out of it, as orqLaunchCell() shows.
tcOrqConn OrqDevice(uint32_t id, uint32_t address, const char* identity, uint16_t subscriptions)
{
    tcOrqConn device;
    device.id = id;
    device.ipAddress = address;
    device.name = identity;
    device.subscriptions = subscriptions;
    return device;
}

// One flag drives three fields: element383 and statusOn follow online, while element384 is its
// opposite. A cell that read the wrong one of them would show the reverse value.
tcIddK7Gui::tcRQXInfo Card(const char* location, uint32_t address, bool online, uint8_t link,
                           const char* state)
{
    tcIddK7Gui::tcRQXInfo card;
    card.location = location;
    card.ipAddress = address;
    card.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE};
    card.igmpRate = 125;
    card.element381 = 2;
    // The link is stored counting from 0, while the page shows it counting from 1.
    card.element382 = link;
    card.element383 = online;
    card.element384 = !online;
    card.statusOn = online;
    card.state = state;
    card.hwVersion = "B2";
    return card;
}

// The identity is a run of key="value" pairs. It carries no port, so the launch test expects the
// text "unknown" where the port would go.
const QString kOrqIdentity = QStringLiteral(
    "vendor=\"Acme\" product=\"Fader Box\" name=\"Desk 2\" macaddr=\"00:11:22:33:44:55\"");

} // namespace

// Each test, and each data row of a test, gets its own fake hub, preferences and scripted answers
// from init(). The usual course is to write device records into a unit's state, tell the page
// which unit changed, and then read the page's model. Writing the state alone changes no rows.
class tst_DeviceTabPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aes67RowsByUnitAndDevice();
    void aes67GetDevice_data();
    void aes67GetDevice();
    void aes67Buttons_data();
    void aes67Buttons();
    void orqLaunchCell_data();
    void orqLaunchCell();
    void rqxCells();
    void addressesSortAsNumbers_data();
    void addressesSortAsNumbers();
    void grabForALook();

private:
    // Uses the current m_units, so it can only be called between init() and cleanup(). A page
    // built from it must be gone before cleanup() destroys the hub; the tests keep their pages as
    // locals for that.
    tcPageContext Context() { return TestPageContext(*m_units, m_app); }
    // Merges the devices into the unit's table by device number and leaves those already there.
    // Reporting only device 5 a second time therefore still leaves device 0 listed. No page is
    // told: the caller follows up with UpdateTrellDevices().
    void ReportAes67(int unit, const std::vector<tcIddK7Gui::tcAES67Info>& devices)
    {
        auto& table = m_units->Square(unit)->State().aes67Devices;
        for (const tcIddK7Gui::tcAES67Info& device : devices)
            table[device.deviceNumber] = device;
    }

    tcTestApp m_app;
    std::unique_ptr<tcFakeHubReader> m_units;
    // Owns the preferences that m_app.m_prefs points to without owning them.
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcScriptedAsker> m_asker;
    // Made once in initTestCase() and kept for the whole run, unlike the members that init()
    // renews.
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_DeviceTabPages::initTestCase()
{
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
}

void tst_DeviceTabPages::init()
{
    // Units 3 and 4 are the only ones in the hub, so any other number, such as 9, is an unknown
    // unit to the pages.
    m_units = std::make_unique<tcFakeHubReader>();
    for (int unit : {3, 4})
        m_units->AddUnit(unit);
    m_prefs = std::make_unique<tcTestPrefs>();
    // The two colours differ so that a row's foreground tells which unit it belongs to.
    m_prefs->Prefs().m_trellColors[3] = QColor(Qt::darkBlue);
    m_prefs->Prefs().m_trellColors[4] = QColor(Qt::darkRed);
    m_app.m_prefs = &m_prefs->Prefs();
    // It is not handed to any page: while it is alive it takes the questions, dialogs and menus,
    // records them and gives the queued answers.
    m_asker = std::make_unique<tcScriptedAsker>();
}

void tst_DeviceTabPages::cleanup()
{
    // Goes in the reverse order of init(). The application's pointer is cleared before the
    // preferences are destroyed, as it would otherwise point to freed memory until the next
    // init().
    m_asker.reset();
    m_app.m_prefs = nullptr;
    m_prefs.reset();
    m_units.reset();
}

// One row per unit and device id: a device reported again is updated in place, the same id on
// another unit is a row of its own; removals take one device, or all of a unit that leaves.
void tst_DeviceTabPages::aes67RowsByUnitAndDevice()
{
    tcSysTabAES67Dev page(Context());
    const tcModelAES67Dev& model = page.Model();
    // The tester checks the model's signals and indexes on every change from here on. It takes a
    // non-const model while the page only hands out a const one, hence the cast. Declared after
    // the page, it is destroyed before the model it watches.
    QAbstractItemModelTester tester(const_cast<tcModelAES67Dev*>(&model),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Device number 0 is a real key here, not a mark for "no device".
    ReportAes67(3, {Aes67Device(0, 0x0A00000A, "Zero"), Aes67Device(5, 0x0A000009, "Five")});
    ReportAes67(4, {Aes67Device(5, 0x0A000010, "Other five")});
    page.UpdateTrellDevices(3);
    page.UpdateTrellDevices(4);
    // Unit 9 is not in the hub: the call must pass without adding a row.
    page.UpdateTrellDevices(9);
    QCOMPARE(Column(model, tcModelAES67Dev::kColDevice),
             QStringList({"Zero", "Five", "Other five"}));
    // A device number of 0 is shown as an empty cell although its row exists.
    QCOMPARE(Column(model, tcModelAES67Dev::kColId), QStringList({"", "5", "5"}));
    QCOMPARE(Column(model, tcModelAES67Dev::kColHost), QStringList({"Unit 3", "Unit 3", "Unit 4"}));
    QCOMPARE(model.index(1, tcModelAES67Dev::kColAddress).data().toString(),
             QStringLiteral("10.0.0.9"));
    QCOMPARE(model.index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::darkRed));

    // Unit 3's table still holds device 0, so the update covers both devices; row 1 takes the new
    // name and no row moves.
    ReportAes67(3, {Aes67Device(5, 0x0A000005, "Renamed")});
    page.UpdateTrellDevices(3);
    QCOMPARE(Column(model, tcModelAES67Dev::kColDevice),
             QStringList({"Zero", "Renamed", "Other five"}));

    // Device 0 exists on unit 3 only, so asking unit 4 to drop it must leave "Zero" alone. In the
    // same way, dropping device 5 of unit 3 must leave device 5 of unit 4.
    page.RemoveDevice(4, 0);
    page.RemoveDevice(3, 5);
    QCOMPARE(Column(model, tcModelAES67Dev::kColDevice), QStringList({"Zero", "Other five"}));
    page.RemoveTrellDevices(3);
    QCOMPARE(Column(model, tcModelAES67Dev::kColDevice), QStringList({"Other five"}));
    // A unit gone from the hub has no name to show.
    m_units->RemoveUnit(4);
    // No page method is called after the unit has left, so the name is looked up when the cell is
    // read and not stored in the row.
    QCOMPARE(Column(model, tcModelAES67Dev::kColHost), QStringList({""}));
}

void tst_DeviceTabPages::aes67GetDevice_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("name");
    QTest::newRow("listed") << 4 << 7 << "Seven";
    QTest::newRow("id of another unit") << 3 << 7 << "untouched";
    QTest::newRow("no such id") << 4 << 8 << "untouched";
    // 263 is 256 + 7, so cut down to the byte of a device number it would become 7 and wrongly
    // find "Seven".
    QTest::newRow("id past a byte") << 4 << 263 << "untouched";
}

void tst_DeviceTabPages::aes67GetDevice()
{
    QFETCH(int, unit);
    QFETCH(int, device);
    QFETCH(QString, name);
    tcSysTabAES67Dev page(Context());
    ReportAes67(4, {Aes67Device(7, 0x0A000007, "Seven")});
    page.UpdateTrellDevices(4);
    // None of these values belongs to the listed device, so a look-up that fails but still writes
    // part of the record shows up in the checks below.
    tcIddK7Gui::tcAES67Info out = Aes67Device(99, 1, "untouched");
    page.GetDevice(unit, device, out);
    QCOMPARE(QString::fromStdString(out.name), name);
    QCOMPARE(out.deviceNumber, uint8_t(name == "Seven" ? 7 : 99));
    QCOMPARE(out.ipAddress, name == "Seven" ? 0x0A000007u : 1u);
}

// What each button asks and sends. The row is unit 4's device 7 when one is chosen.
void tst_DeviceTabPages::aes67Buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("rowChosen");
    QTest::addColumn<int>("hostLink");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes");
    // The device number expected in the removal signal, or -1 when no such signal may be sent.
    QTest::addColumn<int>("removed");

    const QString sure = QStringLiteral("Are you sure?");
    // The question comes before the page looks at the chosen row, so even a "Yes" with nothing
    // chosen ends without a removal.
    QTest::newRow("remove without a row still asks")
        << "pushButton_remove" << false << 1 << int(QMessageBox::Yes) << QStringList{sure} << -1;
    QTest::newRow("remove answered no")
        << "pushButton_remove" << true << 1 << int(QMessageBox::No) << QStringList{sure} << -1;
    // Two boxes in this order: the link is looked at only after the question has been answered
    // with yes, and the refusal then follows.
    QTest::newRow("remove of a device on an unlinked unit")
        << "pushButton_remove" << true << 0 << int(QMessageBox::Yes)
        << QStringList{sure, "This device cannot be removed because the host trell is not "
                             "connected."}
        << -1;
    QTest::newRow("remove") << "pushButton_remove" << true << 1 << int(QMessageBox::Yes)
                            << QStringList{sure} << 7;
    // Edit asks nothing, and without a chosen row it shows no box at all. The answer 0 is
    // QMessageBox::NoButton, a filler for the cases that have no question to answer.
    QTest::newRow("edit without a row")
        << "pushButton_edit" << false << 1 << 0 << QStringList{} << -1;
    QTest::newRow("edit of a device on an unlinked unit")
        << "pushButton_edit" << true << 0 << 0
        << QStringList{"This device cannot be modified because the host trell is not connected."}
        << -1;
    // The link state 0 goes to both units, which leaves none that could host a device.
    QTest::newRow("add with no unit to host")
        << "pushButton_add" << false << 0 << 0
        << QStringList{"There are no trells in the system which will accept AES67 devices."} << -1;
}

void tst_DeviceTabPages::aes67Buttons()
{
    QFETCH(QString, button);
    QFETCH(bool, rowChosen);
    QFETCH(int, hostLink);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(int, removed);
    // Both units get the same link state, as "add" depends on the whole system while "edit" and
    // "remove" depend on the unit of the chosen row.
    for (int unit : {3, 4})
        m_units->Square(unit)->SetConnectionState(hostLink);
    tcSysTabAES67Dev page(Context());
    ReportAes67(4, {Aes67Device(7, 0x0A000007, "Seven")});
    page.UpdateTrellDevices(4);
    if (rowChosen)
        page.SelectDevice(4, 7);
    int recordSends = 0;
    // The lambdas take no arguments, so they can count both signals whatever record these carry.
    connect(&page, &tcSysTabAES67Dev::sig_send_AES67device_add, [&] { ++recordSends; });
    connect(&page, &tcSysTabAES67Dev::sig_send_AES67device_info, [&] { ++recordSends; });
    QSignalSpy removes(&page, &tcSysTabAES67Dev::sig_send_AES67device_del);
    // Queued ahead of the click, because the click runs the page's whole reaction, questions
    // included, before it returns.
    m_asker->m_boxAnswers << QMessageBox::StandardButton(answer);

    Child<QPushButton>(page, button.toLatin1().constData())->click();

    QCOMPARE(m_asker->BoxTexts(), boxes);
    // With no box expected there is no last one to read a title from.
    if (!boxes.isEmpty())
        QCOMPARE(m_asker->LastBox().title, button == "pushButton_add"    ? "Add AES67 Device"
                                           : button == "pushButton_edit" ? "Edit AES67 Device"
                                                                         : "Remove AES67 Device");
    // None of the cases gets as far as an editing dialog or a device record; the only thing ever
    // sent is the removal.
    QVERIFY(m_asker->m_dialogsRun.isEmpty());
    QCOMPARE(recordSends, 0);
    QCOMPARE(removes.count(), removed >= 0 ? 1 : 0);
    // The signal carries the unit first and the device number second, here 4 and 7.
    if (removed >= 0)
        QCOMPARE(removes.first(), QVariantList({4, removed}));
}

// The launch cell looks the identity text's vendor and product up in the template folder: none
// leaves the cell's "X" and ignores a click, one starts its program at once with the row's texts,
// two open a menu of their labels.
void tst_DeviceTabPages::orqLaunchCell_data()
{
    // The number is cumulative: 1 adds the first template below, 2 adds both.
    QTest::addColumn<int>("templates");
    // The label picked in the menu, which matters only when there are two templates.
    QTest::addColumn<QString>("choice");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "";
    QTest::newRow("two, the second chosen") << 2 << "Fader Remote";
}

void tst_DeviceTabPages::orqLaunchCell()
{
    QFETCH(int, templates);
    QFETCH(QString, choice);
    tcLaunchTemplateFolder folder;
    QVERIFY(folder.IsValid());
    // Has to be set before the page is built, so that the page looks for templates in the test's
    // own folder.
    qputenv("K7_COMMON_APPDATA", folder.Root().toUtf8());
    // The placeholders are out of numerical order, with %4 before %3, so a launcher filling them
    // by position instead of by number would swap vendor and product.
    const QByteArray argTemplate = "-n %1 -a %2 -v %4 -p %3 -port %5 -id %6 -mac %7";
    // Vendor and product match regardless of case.
    QVERIFY(templates < 1 ||
            folder.AddTemplate("acme.Fader.Desk.ini", "ACME", "fader box", argTemplate));
    QVERIFY(templates < 2 ||
            folder.AddTemplate("acme.Fader.Remote.ini", "Acme", "Fader Box", argTemplate));
    m_asker->m_menuChoices << choice;

    tcSysTabOrqDev page(Context());
    // The page is given a size and shown before the click so that the table has a layout from
    // which visualRect() can give the cell's place.
    page.resize(900, 300);
    page.show();
    m_units->Square(3)->State().orqConnections = {
        OrqDevice(12, 0x0A000009, kOrqIdentity.toUtf8(), 2)};
    page.UpdateTrellDevices(3);
    QTableView& table = page.Table();
    const QModelIndex cell = table.model()->index(0, tcOrqDevModel::kColLaunch);
    // visualRect() answers in the viewport's coordinates, so the click goes to the viewport and
    // not to the table itself.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(cell).center());
    // A failing check returns from the function at once, so the variable is removed ahead of the
    // checks below and cannot leak into later tests through them.
    qunsetenv("K7_COMMON_APPDATA");

    // Without a matching program the click passes silently: no menu, no message box and no
    // process.
    if (templates == 0) {
        QVERIFY(m_asker->m_menus.isEmpty());
        QVERIFY(m_asker->m_boxes.isEmpty());
        QVERIFY(!folder.Ran());
        return;
    }
    QCOMPARE(m_asker->m_menus.size(), templates == 2 ? 1 : 0);
    // The labels correspond to the file names without the leading vendor part and the ending, with
    // dots as spaces: "acme.Fader.Desk.ini" gives "Fader Desk".
    if (templates == 2)
        QCOMPARE(m_asker->m_menus.first(), QStringList({"Fader Desk", "Fader Remote"}));
    // The same list is expected from one template and from two, as both hold the same argument
    // text. "Desk 2" stays a single argument despite its space. The last two entries are not in
    // the template; they are appended after it.
    QCOMPARE(folder.RecordedArgs(),
             QStringList({"-n", "Desk 2", "-a", "10.0.0.9", "-v", "Acme", "-p", "Fader Box",
                          "-port", "unknown", "-id", "12", "-mac", "00:11:22:33:44:55",
                          "\"Sand\" PW", "Mend Part"}));
}

// The cells of a card: status only while the unit is linked, the stored link counted from 1,
// locations that differ in case as two cards, "State" alone not centred; a unit without proxy
// is named by its id.
void tst_DeviceTabPages::rqxCells()
{
    tcSysTabRQXCard page(Context());
    const tcRQXCardModel& model = page.Model();
    QAbstractItemModelTester tester(const_cast<tcRQXCardModel*>(&model),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto& cards = m_units->Square(3)->State().cards;
    cards["slot1"] = Card("slot1", 0x0A00000A, true, 0, "Running");
    cards["SLOT1"] = Card("SLOT1", 0x0A000009, true, 1, "Booting");
    page.UpdateTrellCards(3);
    QCOMPARE(model.rowCount(), 2);
    // Rows are looked up by unit and location, so the test does not depend on the order in which
    // the two cards were added.
    const int lower = page.FindCard(3, "slot1");
    QVERIFY(lower >= 0 && page.FindCard(3, "SLOT1") >= 0 && page.FindCard(3, "Slot1") < 0);
    // Reads the model anew at each call, so the same lambda shows the cell before and after the
    // link and unit changes below.
    const auto cell = [&](int column) { return model.index(lower, column).data(); };
    QCOMPARE(cell(tcRQXCardModel::kColStatus).toBool(), true);
    QCOMPARE(cell(tcRQXCardModel::kColTrell).toString(), QStringLiteral("Unit 3"));
    QCOMPARE(cell(tcRQXCardModel::kColMac).toString(), QStringLiteral("00:1A:2B:3C:4D:FE"));
    QCOMPARE(cell(tcRQXCardModel::kColActiveLink).toInt(), 1);
    QCOMPARE(model.index(page.FindCard(3, "SLOT1"), tcRQXCardModel::kColActiveLink).data().toInt(),
             2);
    // The largest stored link counts on past a byte.
    m_units->Square(4)->State().cards["slot2"] = Card("slot2", 0x0A000008, true, 255, "Running");
    page.UpdateTrellCards(4);
    // Computed in a uint8_t, 255 + 1 would wrap around to 0.
    QCOMPARE(model.index(page.FindCard(4, "slot2"), tcRQXCardModel::kColActiveLink).data().toInt(),
             256);
    QCOMPARE(cell(tcRQXCardModel::kColStatus2).toBool(), false);
    // Asks only whether an alignment is given. "State" gives none and leaves it to the view.
    for (int column = 0; column < tcRQXCardModel::kColumnCount; ++column)
        QCOMPARE(model.index(lower, column).data(Qt::TextAlignmentRole).isValid(),
                 column != tcRQXCardModel::kColState);

    // Created after all rows are in, so it counts only what the lost link causes.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    m_units->Square(3)->SetConnectionState(0);
    page.LinkChanged(3);
    // The count matches unit 3's two cards; the row of unit 4 adds nothing to it.
    QCOMPARE(changed.count(), 2);
    // The link alone switches this cell off, as the card's record has not changed. The next check
    // shows that kColStatus1 keeps its value without the link.
    QCOMPARE(cell(tcRQXCardModel::kColStatus).toBool(), false);
    QCOMPARE(cell(tcRQXCardModel::kColStatus1).toBool(), true);
    m_units->RemoveUnit(3);
    QCOMPARE(cell(tcRQXCardModel::kColTrell).toString(), QStringLiteral("3 <unknown>"));
}

void tst_DeviceTabPages::addressesSortAsNumbers_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("AES67 Devices") << "AES67";
    QTest::newRow("ORQ Devices") << "ORQ";
    QTest::newRow("RQX Cards") << "RQX";
}

// A click on "IP Address" orders the devices by their addresses as unsigned numbers: as texts
// 10.0.0.10 would come before 10.0.0.9 and 9.255.255.255 last, as signed numbers 128.0.0.1 first.
void tst_DeviceTabPages::addressesSortAsNumbers()
{
    QFETCH(QString, page);
    // The order of arrival is neither ascending nor descending, so a table that does not sort
    // fails both comparisons.
    const uint32_t addresses[] = {0x0A00000A, 0x80000001, 0x0A000009, 0x09FFFFFF};
    tcSquareState& state = m_units->Square(3)->State();
    // Holds whichever page the data row names. The rest of the test needs only its table and the
    // address column's number.
    std::unique_ptr<QWidget> shown;
    int column = -1;
    if (page == "AES67") {
        for (uint8_t id = 1; id <= 4; ++id)
            state.aes67Devices[id] = Aes67Device(id, addresses[id - 1], "Stream box");
        // The page keeps its own type until it has been updated, because QWidget has no such
        // method, and is then handed over to the common pointer.
        auto aes67 = std::make_unique<tcSysTabAES67Dev>(Context());
        aes67->UpdateTrellDevices(3);
        column = tcModelAES67Dev::kColAddress;
        shown = std::move(aes67);
    } else if (page == "ORQ") {
        for (uint32_t id = 1; id <= 4; ++id)
            state.orqConnections.push_back(OrqDevice(id, addresses[id - 1], "", 1));
        auto orq = std::make_unique<tcSysTabOrqDev>(Context());
        orq->UpdateTrellDevices(3);
        column = tcOrqDevModel::kColAddress;
        shown = std::move(orq);
    } else {
        for (int slot = 1; slot <= 4; ++slot) {
            const std::string location = "slot" + std::to_string(slot);
            state.cards[location] = Card(location.c_str(), addresses[slot - 1], true, 0, "Running");
        }
        auto rqx = std::make_unique<tcSysTabRQXCard>(Context());
        rqx->UpdateTrellCards(3);
        column = tcRQXCardModel::kColAddress;
        shown = std::move(rqx);
    }
    // Its model is read in the order the table shows, so the comparisons below see the sorted
    // rows.
    auto& table = *shown->findChild<QTableView*>();
    QCOMPARE(table.model()->rowCount(), 4);
    QStringList ascending{"9.255.255.255", "10.0.0.9", "10.0.0.10", "128.0.0.1"};
    // With sorting enabled a table sorts whenever the header's indicator changes, so this does
    // what a header click would, without needing the page on screen.
    table.horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    QCOMPARE(Column(*table.model(), column), ascending);
    table.horizontalHeader()->setSortIndicator(column, Qt::DescendingOrder);
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(Column(*table.model(), column), ascending);
}

// The three pages with rows of two units in mixed states, saved for a person to look at.
void tst_DeviceTabPages::grabForALook()
{
    tcLaunchTemplateFolder folder;
    QVERIFY(folder.IsValid());
    // It fits only the device with the Acme identity, so the launch cells differ between rows.
    QVERIFY(folder.AddTemplate("acme.Fader.Desk.ini", "Acme", "Fader Box", "%1"));
    // Set only while the pages are being built.
    qputenv("K7_COMMON_APPDATA", folder.Root().toUtf8());
    tcSysTabAES67Dev aes67(Context());
    tcSysTabOrqDev orq(Context());
    tcSysTabRQXCard rqx(Context());
    qunsetenv("K7_COMMON_APPDATA");
    QAbstractItemModelTester orqTester(const_cast<tcOrqDevModel*>(&orq.Model()),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);

    ReportAes67(3,
                {Aes67Device(1, 0x0A00000A, "Studio A mics"), Aes67Device(2, 0x0A000009, "Rack")});
    ReportAes67(4, {Aes67Device(1, 0xC0A80105, "Truck feed")});
    // A reference into the unit's state: shortening the list further down changes what the page
    // reads at its next update.
    auto& orq3 = m_units->Square(3)->State().orqConnections;
    // The second identity has no key="value" pairs; its words are expected in the text column as
    // they stand.
    orq3 = {OrqDevice(1, 0x0A000101, kOrqIdentity.toUtf8(), 3),
            OrqDevice(2, 0x0A000102, "just some words", 0)};
    m_units->Square(4)->State().orqConnections = {
        OrqDevice(7, 0x0A000201,
                  "vendor=\"Other\" product=\"Panel\" name=\"Remote\" swver=\"2.1\" fwver=\"7\" "
                  "qjdver=\"1.0\" text=\"spare\"",
                  1)};
    m_units->Square(3)->State().cards = {{"A1", Card("A1", 0x0A000301, true, 0, "Running")},
                                         {"B2", Card("B2", 0x0A000302, false, 1, "No link")}};
    m_units->Square(4)->State().cards = {{"C3", Card("C3", 0x0A000401, true, 1, "Running")}};
    for (int unit : {3, 4}) {
        aes67.UpdateTrellDevices(unit);
        orq.UpdateTrellDevices(unit);
        rqx.UpdateTrellCards(unit);
    }
    // Device 2 of unit 3 is no longer listed: red, in place.
    orq3.pop_back();
    orq.UpdateTrellDevices(3);
    // The row stays at its place with its text and only the status falls to 0. The ORQ page thus
    // keeps a device that is no longer listed.
    QCOMPARE(orq.Model().index(1, tcOrqDevModel::kColStatus).data().toInt(), 0);
    QCOMPARE(orq.Model().index(1, tcOrqDevModel::kColText).data().toString(),
             QStringLiteral("just some words"));
    // Unit 4's link is down: its card shows red.
    m_units->Square(4)->SetConnectionState(0);
    // Changing the state does not reach the page by itself here; LinkChanged() makes it refresh
    // the unit's cards.
    rqx.LinkChanged(4);
    aes67.SelectDevice(3, 2);
    rqx.SelectCard(3, "A1");

    const QString dir = QCoreApplication::applicationDirPath();
    for (QWidget* page : {static_cast<QWidget*>(&aes67), static_cast<QWidget*>(&orq),
                          static_cast<QWidget*>(&rqx)}) {
        page->resize(1400, 300);
        page->show();
        // Lets the pending show and layout events run before the page is drawn into a picture.
        QCoreApplication::processEvents();
        // Spaces in the title become dashes, so "RQX Cards" gives device-tab-RQX-Cards.png next to
        // the test program. A picture that cannot be written fails the test.
        QVERIFY(page->grab().save(dir + "/device-tab-" + page->windowTitle().replace(' ', '-') +
                                  ".png"));
    }
}

QTEST_MAIN(tst_DeviceTabPages)
#include "tst_DeviceTabPages.moc"
