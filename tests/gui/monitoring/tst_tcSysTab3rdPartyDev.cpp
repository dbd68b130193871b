// The "Peripheral Devices" tab over units that only the hub's face knows: the cells of a row, the
// rows a unit's list adds and updates, Add, Edit and Remove through the asker with what they send
// or refuse, the launch cells over a template folder, and a picture of the tab for a person.
#include "gui/monitoring/tcSysTab3rdPartyDev.h"

#include "common/core/DeviceMessages.h"
#include "common/core/TextHelpers.h"
#include "gui/comm/tcSquare.h"
#include "gui/monitoring/tc3rdPartyModel.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/UnitRecords.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcLaunchTemplateFolder.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Vendor and product are fixed at "Acme" and "Desk", so a record matches the Acme.Desk launch
// template unless a test overwrites one of them afterwards.
tcPeripheralInfo Device(uint8_t id, const char* address, uint16_t port, const char* name = "Desk",
                        bool online = true)
{
    tcPeripheralInfo device;
    device.deviceNumber = id;
    device.ipAddress = ParseIpv4(address);
    device.port = port;
    device.connected = online;
    device.name = name;
    device.vendor = "Acme";
    device.product = "Desk";
    return device;
}

// What the page sent: the host and a copy of the record, or the host and the device id.
struct tcSent
{
    // One of "add", "info" or "del". The first two fill `device` and leave `deviceId` at 0; "del"
    // fills `deviceId` and leaves `device` default.
    QString kind;
    int trellId = 0;
    tcPeripheralInfo device;
    int deviceId = 0;
};

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row as well, so
// every row gets its own page, asker, preferences and template folder. The application object, the
// units and the icon manager last for the whole run, which is why init() must put the units back
// into a known state.
class tst_tcSysTab3rdPartyDev : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cellsOfARow();
    void listsAddAndUpdateRowsByUnitAndId();
    void addSendsWhatTheDialogTook_data();
    void addSendsWhatTheDialogTook();
    void editAndRemoveOfTheSelectedRow_data();
    void editAndRemoveOfTheSelectedRow();
    void selectionFollowsTheSort();
    void launchCellsFollowTheTemplates();
    void grabForALook();

private:
    // Runs last in init(), once the units, preferences, asker and template folder are in place.
    // The three send signals end up in m_sent in the order they are emitted, so a test can check
    // both what was sent and that nothing else was.
    void MakePage()
    {
        tcPageContext context = TestPageContext(m_units, m_app);
        context.icons = m_icons.get();
        m_page = std::make_unique<tcSysTab3rdPartyDev>(context);
        // Watches the page's own model, not the sorted one the table shows. In QtTest mode a
        // broken model rule, such as rows inserted without the begin and end calls, fails the test
        // that is running.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            &m_page->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The records live only during the emit: the spy copies them there.
        connect(m_page.get(), &tcSysTab3rdPartyDev::sig_send_3rdPartyAdd, this,
                [this](int trellId, const tcPeripheralInfo* device) {
                    m_sent.append({"add", trellId, *device, 0});
                });
        connect(m_page.get(), &tcSysTab3rdPartyDev::sig_send_3rdPartyInfo, this,
                [this](int trellId, const tcPeripheralInfo* device) {
                    m_sent.append({"info", trellId, *device, 0});
                });
        connect(m_page.get(), &tcSysTab3rdPartyDev::sig_send_3rdPartyDel, this,
                [this](int trellId, int deviceId) {
                    m_sent.append({"del", trellId, {}, deviceId});
                });
    }
    // Sets the unit's list and tells the page, as the main window does after message 39.
    void Report(int trellId, std::vector<tcPeripheralInfo> devices)
    {
        // The new list replaces the unit's old one completely, while the page keeps rows the new
        // list omits. The unit must exist, because the result of Square() is used unchecked.
        m_units.Square(trellId)->State().peripherals = std::move(devices);
        m_page->UpdateTrellDevices(trellId);
    }
    // Reads through the table's model, so the texts come in the order a person sees. After a sort
    // this differs from the row order of m_page->Model().
    QStringList Column(int column) const
    {
        QStringList texts;
        const QAbstractItemModel& shown = *Table().model();
        for (int row = 0; row < shown.rowCount(); ++row)
            texts << shown.index(row, column).data().toString();
        return texts;
    }
    QTableView& Table() const { return m_page->Table(); }
    // The row counts in the shown order, and the rectangle is in viewport coordinates, so clicks
    // on it must go to the table's viewport.
    QRect CellRect(int row, int column) const
    {
        return Table().visualRect(Table().model()->index(row, column));
    }
    // The slots run before click() returns, so the answers for any dialog, box or menu must be set
    // up beforehand.
    void Click(const char* button) const { Child<QPushButton>(*m_page, button)->click(); }
    // The dialog's answer: these entries and OK, or a cancel when `address` is empty.
    void AnswerDialog(const QString& name, const QString& address, const QString& port)
    {
        // The lambda runs only later, during Click(). Capturing by value copies the three strings,
        // which are references here and may be gone by then.
        m_asker->m_dialogs["tc3rdPartyDevDlgClass"] = [=](QDialog& dialog) {
            if (address.isEmpty())
                return int(QDialog::Rejected);
            // setText() also works on a disabled field, so the check is needed to act like a
            // person, who could not type there. The edit test passes the name "ignored" and
            // expects the stored name to survive.
            auto* nameField = Child<QLineEdit>(dialog, "lineEdit_name");
            if (nameField->isEnabled())
                nameField->setText(name);
            Child<QLineEdit>(dialog, "lineEdit_ipAddr")->setText(address);
            Child<QLineEdit>(dialog, "lineEdit_tcpPort")->setText(port);
            // Pressing the real button lets the dialog's own OK handling run, and result() then
            // reports what that handling decided instead of a fixed Accepted.
            Child<QPushButton>(dialog, "pushButton_ok")->click();
            return dialog.result();
        };
    }

    tcTestApp m_app;
    tcFakeHubReader m_units;
    QTemporaryDir m_iconDir;
    std::unique_ptr<tcIconManager> m_icons;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcLaunchTemplateFolder> m_templates;
    std::unique_ptr<tcSysTab3rdPartyDev> m_page;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QList<tcSent> m_sent;
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_tcSysTab3rdPartyDev::initTestCase()
{
    // Kept in a member so that it lasts for all the tests and does not end with this function.
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
    // Both paths lie in a temporary folder that this class never puts a file into, so the tests do
    // not depend on icons installed on the machine.
    m_icons = std::make_unique<tcIconManager>(QDir(m_iconDir.filePath("3picons")),
                                              QDir(m_iconDir.filePath("surfaces")));
}

void tst_tcSysTab3rdPartyDev::init()
{
    // Removing and adding again drops the lists and connection states a previous test left behind.
    // Unit 3 is removed but not added, because one test needs an id with no unit.
    m_units.RemoveUnit(1);
    m_units.RemoveUnit(2);
    m_units.RemoveUnit(3);
    m_units.AddUnit(TestAnnouncement(1));
    m_units.AddUnit(TestAnnouncement(2));
    m_prefs = std::make_unique<tcTestPrefs>();
    // The two units get different colors so that a device cell drawn in its host's color can be
    // told from one drawn in the other's.
    m_prefs->Prefs().m_trellColors[1] = QColor(0, 90, 160);
    m_prefs->Prefs().m_trellColors[2] = QColor(150, 60, 0);
    // A plain pointer, so it has to be set again each time a new tcTestPrefs replaces the previous
    // one.
    m_app.m_prefs = &m_prefs->Prefs();
    m_asker = std::make_unique<tcScriptedAsker>();
    m_templates = std::make_unique<tcLaunchTemplateFolder>();
    QVERIFY(m_templates->IsValid());
    // Each test has a new folder, so the variable is set again every time, before the page is
    // made.
    qputenv("K7_COMMON_APPDATA", m_templates->Root().toUtf8());
    m_sent.clear();
    MakePage();
}

void tst_tcSysTab3rdPartyDev::cleanup()
{
    // The tester goes first because it watches a model that belongs to the page, and the page goes
    // before the asker and templates it works with. If init() stopped early, the pointers still
    // empty are reset without effect.
    m_tester.reset();
    m_page.reset();
    m_asker.reset();
    m_templates.reset();
}

void tst_tcSysTab3rdPartyDev::cellsOfARow()
{
    QCOMPARE(m_page->objectName(), QStringLiteral("tcSysTab3rdPartyDevClass"));
    QCOMPARE(m_page->Model().columnCount(), 9);
    const QStringList headers = {"Launch",     "Status", "Device", "IP Address", "Port",
                                 "Host Trell", "Id",     "Vendor", "Product"};
    for (int column = 0; column < 9; ++column)
        QCOMPARE(m_page->Model().headerData(column, Qt::Horizontal).toString(), headers[column]);

    // Offline and with id 0, so that this second row shows the other status text and the empty id
    // cell.
    tcPeripheralInfo unnumbered = Device(0, "192.168.10.20", 502, "Rack", false);
    Report(1, {Device(7, "10.0.0.1", 4000), unnumbered});
    QCOMPARE(Column(tc3rdPartyModel::kLaunch), QStringList({"X", "X"}));
    QCOMPARE(Column(tc3rdPartyModel::kStatus), QStringList({"true", "false"}));
    QCOMPARE(Column(tc3rdPartyModel::kDevice), QStringList({"Desk", "Rack"}));
    QCOMPARE(Column(tc3rdPartyModel::kAddress), QStringList({"10.0.0.1", "192.168.10.20"}));
    QCOMPARE(Column(tc3rdPartyModel::kPort), QStringList({"4000", "502"}));
    QCOMPARE(Column(tc3rdPartyModel::kHostTrell), QStringList({"Unit 1", "Unit 1"}));
    // Device id 0 shows empty.
    QCOMPARE(Column(tc3rdPartyModel::kId), QStringList({"7", ""}));
    QCOMPARE(Column(tc3rdPartyModel::kVendor), QStringList({"Acme", "Acme"}));
    const QModelIndex device = m_page->Model().index(0, tc3rdPartyModel::kDevice);
    // The device cell must carry an icon even though the icon folders hold no files.
    QVERIFY(!device.data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(device.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 90, 160));

    // A unit that leaves keeps its rows, without a name.
    m_units.RemoveUnit(1);
    // The test makes no call on the page after the removal, so a name stored with the row at
    // report time and kept would fail here.
    QCOMPARE(Column(tc3rdPartyModel::kHostTrell), QStringList({"", ""}));
}

void tst_tcSysTab3rdPartyDev::listsAddAndUpdateRowsByUnitAndId()
{
    Report(1, {Device(1, "10.0.0.10", 4000), Device(2, "10.0.0.9", 4000)});
    QCOMPARE(Column(tc3rdPartyModel::kAddress), QStringList({"10.0.0.10", "10.0.0.9"}));
    // The same id again changes its row in place.
    Report(1, {Device(1, "10.0.0.11", 4001)});
    QCOMPARE(Column(tc3rdPartyModel::kAddress), QStringList({"10.0.0.11", "10.0.0.9"}));
    QCOMPARE(Column(tc3rdPartyModel::kPort), QStringList({"4001", "4000"}));
    // The same id of another unit is another row; device 2, omitted, stays.
    Report(2, {Device(1, "10.0.0.12", 4000)});
    QCOMPARE(Column(tc3rdPartyModel::kHostTrell), QStringList({"Unit 1", "Unit 1", "Unit 2"}));

    m_page->RemoveDevice(1, 2);
    // Id 9 is not listed for unit 1, so this call must change nothing.
    m_page->RemoveDevice(1, 9);
    m_page->RemoveDevice(1, 257);
    QCOMPARE(Column(tc3rdPartyModel::kAddress), QStringList({"10.0.0.11", "10.0.0.12"}));
    // A unit without a proxy adds nothing.
    m_page->UpdateTrellDevices(3);
    QCOMPARE(m_page->Model().rowCount(), 2);
    // Reloading reads every unit's list again, in place.
    m_page->Reload();
    // The last lists hold one device each, as unit 1's second report left out device 2. The device
    // removed above therefore does not come back, and the count stays at 2.
    QCOMPARE(m_page->Model().rowCount(), 2);
    QVERIFY(m_sent.isEmpty());
}

void tst_tcSysTab3rdPartyDev::addSendsWhatTheDialogTook_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("unitsLinked");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("dialogRan");

    const QString duplicate = "An entry already exists for that IP address and port.";
    const QString noHosts =
        "There are no trells in the system which will accept peripheral devices.";
    QTest::newRow("new address") << "10.0.0.50"
                                 << "4000" << true << "" << true;
    // Shows that a known address alone is no duplicate; address and port must both match.
    QTest::newRow("listed address, other port") << "10.0.0.9"
                                                << "4001" << true << "" << true;
    // The listed device belongs to unit 2 while an add goes to unit 1, so the duplicate check has
    // to look across all listed rows and not just the host's.
    QTest::newRow("listed address and port of another unit") << "10.0.0.9"
                                                             << "4000" << true << duplicate << true;
    // The empty address makes AnswerDialog() cancel. No box may appear and nothing may be sent.
    QTest::newRow("cancelled") << ""
                               << "" << true << "" << true;
    QTest::newRow("no unit takes peripherals") << "10.0.0.50"
                                               << "4000" << false << noHosts << false;
}

void tst_tcSysTab3rdPartyDev::addSendsWhatTheDialogTook()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(bool, unitsLinked);
    QFETCH(QString, box);
    QFETCH(bool, dialogRan);

    Report(2, {Device(3, "10.0.0.9", 4000)});
    if (!unitsLinked) {
        // With both units at state 0 there is no host left to offer, so the page must refuse
        // before it opens the dialog.
        m_units.Square(1)->SetConnectionState(0);
        m_units.Square(2)->SetConnectionState(0);
    }
    AnswerDialog("Desk 9", address, port);
    Click("pushButton_add");

    QCOMPARE(m_asker->m_dialogsRun.size(), dialogRan ? 1 : 0);
    // An empty text stands for no box at all. The distinction matters because QStringList("")
    // would be a list of one empty text and never equal an empty list.
    QCOMPARE(m_asker->BoxTexts(), box.isEmpty() ? QStringList() : QStringList(box));
    if (!box.isEmpty()) {
        QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Information);
        QCOMPARE(m_asker->LastBox().title, QStringLiteral("Add Peripheral Device"));
    }
    // A cancel also shows no box, so the address is needed to tell it from a successful add.
    const bool sends = box.isEmpty() && !address.isEmpty();
    QCOMPARE(m_sent.size(), sends ? 1 : 0);
    if (sends) {
        QCOMPARE(m_sent[0].kind, QStringLiteral("add"));
        // AnswerDialog() does not touch the choice of host, so this is the one the dialog offers
        // by itself with units 1 and 2 both linked.
        QCOMPARE(m_sent[0].trellId, 1);
        QCOMPARE(m_sent[0].device.ipAddress, ParseIpv4Str(address.toStdString()));
        QCOMPARE(QString::number(m_sent[0].device.port), port);
        QCOMPARE(m_sent[0].device.name, std::string("Desk 9"));
    }
    // The row comes with the unit's next report, not from the button.
    QCOMPARE(m_page->Model().rowCount(), 1);
}

void tst_tcSysTab3rdPartyDev::editAndRemoveOfTheSelectedRow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hostLinked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("sent");

    const QString sure = "Are you sure?";
    const QString editRefused =
        "This device cannot be modified because the host trell is not connected.";
    const QString removeRefused =
        "This device cannot be removed because the host trell is not connected.";
    // Held as an int because the answer column is an int; the test turns it back into a button
    // before queuing it.
    const int yes = QMessageBox::Yes;
    QTest::newRow("edit") << "pushButton_edit" << true << true << yes << QStringList() << "info";
    QTest::newRow("edit, no row") << "pushButton_edit" << false << true << yes << QStringList()
                                  << "";
    QTest::newRow("edit, host down")
        << "pushButton_edit" << true << false << yes << QStringList(editRefused) << "";
    QTest::newRow("remove, yes") << "pushButton_remove" << true << true << yes << QStringList(sure)
                                 << "del";
    QTest::newRow("remove, no") << "pushButton_remove" << true << true << int(QMessageBox::No)
                                << QStringList(sure) << "";
    QTest::newRow("remove, no row asks nothing")
        << "pushButton_remove" << false << true << yes << QStringList() << "";
    // The order of the texts matters: Remove asks first and looks at the host's link only after a
    // yes, so both boxes appear.
    QTest::newRow("remove, host down")
        << "pushButton_remove" << true << false << yes << QStringList({sure, removeRefused}) << "";
}

void tst_tcSysTab3rdPartyDev::editAndRemoveOfTheSelectedRow()
{
    QFETCH(QString, button);
    QFETCH(bool, selected);
    QFETCH(bool, hostLinked);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, sent);

    tcPeripheralInfo stored = Device(4, "10.0.0.9", 4000, "Desk");
    // A field AnswerDialog() never enters. The 9 can reach the sent record only if Edit starts
    // from the stored record instead of building a new one.
    stored.element246 = 9;
    // Puts another device in the first row, so a button that acted on row 0 instead of the
    // selected row would send unit 1 and id 3.
    Report(1, {Device(3, "10.0.0.1", 4000)});
    Report(2, {stored});
    if (selected)
        m_page->SelectDevice(2, 4);
    // Changed only after the row is listed and selected, so the buttons must go by the link as it
    // is at the click.
    m_units.Square(2)->SetConnectionState(hostLinked ? 1 : 0);
    // Queued even for rows where no box is expected; there it stays unused, and the check of the
    // box texts shows that nothing was asked.
    m_asker->m_boxAnswers << QMessageBox::StandardButton(answer);
    AnswerDialog("ignored", "10.0.0.77", "4100");
    Click(button.toLatin1().constData());

    QCOMPARE(m_asker->BoxTexts(), boxes);
    QCOMPARE(m_sent.size(), sent.isEmpty() ? 0 : 1);
    if (sent.isEmpty())
        return;
    QCOMPARE(m_sent[0].kind, sent);
    QCOMPARE(m_sent[0].trellId, 2);
    // A removal carries only the ids, so there is no record to compare.
    if (sent == QLatin1String("del")) {
        QCOMPARE(m_sent[0].deviceId, 4);
        return;
    }
    // Address and port as edited; the rest of the record as stored, the name included.
    tcPeripheralInfo expected = stored;
    expected.ipAddress = ParseIpv4("10.0.0.77");
    expected.port = 4100;
    QCOMPARE(m_sent[0].device.ipAddress, expected.ipAddress);
    QCOMPARE(m_sent[0].device.port, expected.port);
    QCOMPARE(m_sent[0].device.deviceNumber, uint8_t(4));
    QCOMPARE(m_sent[0].device.name, std::string("Desk"));
    QCOMPARE(m_sent[0].device.vendor, std::string("Acme"));
    QCOMPARE(m_sent[0].device.element246, uint8_t(9));
    QCOMPARE(m_sent[0].device.connected, true);
}

void tst_tcSysTab3rdPartyDev::selectionFollowsTheSort()
{
    Report(1,
           {Device(1, "10.0.0.10", 4000), Device(2, "10.0.0.9", 4000), Device(3, "9.0.0.1", 4000)});
    Table().horizontalHeader()->setSortIndicator(tc3rdPartyModel::kAddress, Qt::AscendingOrder);
    QCOMPARE(Column(tc3rdPartyModel::kAddress), QStringList({"9.0.0.1", "10.0.0.9", "10.0.0.10"}));

    m_page->SelectDevice(1, 1);
    QCOMPARE(Table().selectionModel()->selectedRows().size(), 1);
    // Device 1 was reported first, so it is row 0 in the page's model but row 2 in the sorted
    // table. Selecting without mapping between the two would mark 9.0.0.1.
    QCOMPARE(Table().selectionModel()->selectedRows()[0].row(), 2);
    // A device that is not listed leaves no row for Remove to act on.
    m_page->SelectDevice(2, 1);
    QVERIFY(Table().selectionModel()->selectedRows().isEmpty());
    Click("pushButton_remove");
    QVERIFY(m_asker->m_boxes.isEmpty());
}

void tst_tcSysTab3rdPartyDev::launchCellsFollowTheTemplates()
{
    // No template names the product "Plain", so this row has nothing to launch; the next has one
    // template and the third has two.
    tcPeripheralInfo none = Device(1, "10.0.0.1", 4000, "Plain");
    none.product = "Plain";
    tcPeripheralInfo one = Device(2, "10.0.0.2", 4002, "Desk one");
    tcPeripheralInfo two = Device(3, "10.0.0.3", 4003, "Router");
    two.product = "Router";
    Report(1, {none, one, two});
    // The templates are added after the report, so a lookup made once when the rows arrived would
    // miss them. The placeholders are out of order on purpose of the check: %5 must give the port
    // 4002 and %3 the product, whatever their position.
    QVERIFY(m_templates->AddTemplate("Acme.Desk.ini", "Acme", "Desk", "%1 %2 %5 %6 %3 %4 %7"));
    QVERIFY(m_templates->AddTemplate("Acme.Router.Web.ini", "Acme", "Router", "-web %2"));
    QVERIFY(m_templates->AddTemplate("Acme.Router.Setup.ini", "Acme", "Router", "-setup %2"));
    // Large enough for the launch cells to lie inside the viewport, where the clicks have to land.
    m_page->resize(900, 400);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QWidget* viewport = Table().viewport();

    // No program: the click is the view's alone.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellRect(0, 0).center());
    QVERIFY(!m_templates->Ran());
    QVERIFY(m_asker->m_boxes.isEmpty());
    QVERIFY(m_asker->m_menus.isEmpty());

    // One program starts at once, with the row's texts.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellRect(1, 0).center());
    // Nine arguments from seven placeholders: the last two also follow the "-web" launch below,
    // whose template names only %2, so they are not part of a template's own arguments. "Desk one"
    // must arrive as a single argument despite its space.
    QCOMPARE(m_templates->RecordedArgs(),
             QStringList({"Desk one", "10.0.0.2", "4002", "2", "Desk", "Acme", "unknown",
                          "\"Sand\" PW", "Mend Part"}));
    QVERIFY(m_asker->m_menus.isEmpty());
    // Without this, the check after the next launch could read the arguments of this one.
    QVERIFY(QFile::remove(m_templates->ArgsFile()));

    // Two open a menu; the chosen one starts.
    m_asker->m_menuChoices << "Router Web";
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellRect(2, 0).center());
    // Setup is expected first although its template was added after Web, so the menu does not
    // follow the order of adding.
    QCOMPARE(m_asker->m_menus, QList<QStringList>({{"Router Setup", "Router Web"}}));
    QCOMPARE(m_templates->RecordedArgs(),
             QStringList({"-web", "10.0.0.3", "\"Sand\" PW", "Mend Part"}));

    // With three rows, 0 to 2 are valid; -1 and 3 lie just outside on either side. Neither may
    // start a program's menu or raise a box, so the menu count stays at the 1 from above.
    m_page->slot_launch_gui(-1, {});
    m_page->slot_launch_gui(3, {});
    QCOMPARE(m_asker->m_menus.size(), 1);
    QVERIFY(m_asker->m_boxes.isEmpty());
}

void tst_tcSysTab3rdPartyDev::grabForALook()
{
    // The rows mix online and offline devices, two hosts, an empty id, and products with no, one
    // and two templates, so that one picture shows the different cell states.
    tcPeripheralInfo offline = Device(4, "10.0.0.10", 502, "Tally box", false);
    offline.vendor = "Northwind";
    offline.product = "Tally";
    tcPeripheralInfo router = Device(3, "10.0.0.3", 4003, "Router");
    router.product = "Router";
    Report(1, {Device(1, "10.0.0.9", 4000, "Desk one"), offline, router});
    Report(2,
           {Device(1, "192.168.1.40", 4000, "Desk two"), Device(0, "172.16.0.1", 9000, "Clock")});
    QVERIFY(m_templates->AddTemplate("Acme.Desk.ini", "Acme", "Desk", "%2"));
    QVERIFY(m_templates->AddTemplate("Acme.Router.Web.ini", "Acme", "Router", "%2"));
    QVERIFY(m_templates->AddTemplate("Acme.Router.Setup.ini", "Acme", "Router", "%2"));
    m_page->resize(1000, 320);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_page->SelectDevice(1, 3);
    // Only the saving is checked, not the image itself. The file lands beside the test program and
    // each run overwrites it.
    QVERIFY(m_page->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("device_tab_peripherals.png")));
}

// Supplies main() with an application object and runs the private slots. The moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_tcSysTab3rdPartyDev)
#include "tst_tcSysTab3rdPartyDev.moc"
