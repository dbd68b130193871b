// The "Devices" page of the System View. Its table over units that only the hub's face knows:
// what each unit contributes and in which order, the cells and roles, the kind filter and the
// numeric address order. The page in the frame over the System View fixture's three units: it
// fills at once, "Filter Devices", the count and selection lines, the dots, the details of the
// host unit, and a picture for a person to look at.
#include "gui/monitoring/tcSysViewDevices.h"

#include "gui/monitoring/tcDeviceModel.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/monitoring/tcSystemViewDlg.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/ModelColumn.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcSysViewFixture.h"
#include "tests/support/tcTestPrefs.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

// Capability bit 1 of the first word: the unit has a surface attached directly.
constexpr uint32_t kAttachedSurface = 1u << 1;
// Bit 2 of the second word: the unit does no surface handling.
constexpr uint32_t kNoSurfaceHandling = 1u << 2;

// Only the flag words and the surface address differ from the standard test announcement.
// Addresses are plain numbers with the first octet highest: 0xC0A80105 is 192.168.1.5.
tcIddK7Gui::tcTrellAnnounce Unit(int id, uint32_t flags, uint32_t flags2, uint32_t surfaceAddress)
{
    tcIddK7Gui::tcTrellAnnounce announce = TestAnnouncement(id);
    announce.info.featureFlags = flags;
    announce.info.featureFlags2 = flags2;
    announce.element60 = surfaceAddress;
    return announce;
}

// A surface has no separate online flag here: address 0 makes its row's status false, any other
// address in these tests makes it true.
tcSurfaceInfo Surface(uint32_t id, uint32_t address, const char* name)
{
    tcSurfaceInfo surface;
    surface.surfaceId = id;
    surface.ipAddress = address;
    surface.name = name;
    return surface;
}

// The connected flag is independent of the address, so a device can have an address and still
// count as not connected, like "Phone" below.
tcPeripheralInfo Peripheral(uint8_t id, uint32_t address, bool connected, const char* name)
{
    tcPeripheralInfo device;
    device.deviceNumber = id;
    device.ipAddress = address;
    device.connected = connected;
    device.name = name;
    return device;
}

// There is no state to pass in, unlike for a peripheral; rows made from this always have status
// false.
tcIddK7Gui::tcAES67Info Aes67(uint8_t id, uint32_t address, const char* name)
{
    tcIddK7Gui::tcAES67Info device;
    device.deviceNumber = id;
    device.ipAddress = address;
    device.name = name;
    return device;
}

// The identity is the whole attribute text, such as vendor="Acme" name="Automation" product="Box".
// The device row is expected to show only the value of its name attribute.
tcOrqConn Orq(uint32_t id, uint32_t address, const char* identity)
{
    tcOrqConn connection;
    connection.id = id;
    connection.ipAddress = address;
    connection.name = identity;
    return connection;
}

// A card has no number; its location names it. Its state comes from the online flag, not from the
// address.
tcIddK7Gui::tcRQXInfo Card(const char* location, uint32_t address, bool online)
{
    tcIddK7Gui::tcRQXInfo card;
    card.location = location;
    card.ipAddress = address;
    card.statusOn = online;
    return card;
}

} // namespace

// The first four tests run the row builder, model and proxy over units in a fake hub reader,
// without any window. The others build the real frame over the fixture's three units, and each of
// those resets the fixture itself before making a view.
class tst_tcSysViewDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void unitRowsInPageOrder();
    void attachedSurface_data();
    void attachedSurface();
    void cellsAndRoles();
    void kindFilterAndAddressOrder();

    void pageFillsAtOnce();
    void filterDevices();
    void selectionLineAndDetails();
    void dotsButNoneForAes67();
    void refreshRefillsAndModelsPassTheTester();
    void grabForALook();

private:
    // The frame over the fixture's units; `Reset` of the fixture first.
    std::unique_ptr<tcSystemViewDlg> MakeView() { return m_fixture.MakeView(); }
    // The cast result is dereferenced without a check, so kDevicesTab has to be the index under
    // which the frame keeps this page.
    static tcSysViewDevices& Page(const tcSystemViewDlg& view)
    {
        return *qobject_cast<tcSysViewDevices*>(view.Page(kDevicesTab));
    }
    static constexpr int kDevicesTab = 7;

    // Unit 3 has every kind of device; unit 4 one AES67 device and one peripheral.
    void AddStudioUnits();
    // Appends unit by unit, so row numbers can be worked out: after AddStudioUnits, rows 0 to 7
    // belong to unit 3 and rows 8 and 9 to unit 4.
    void Fill(tcDeviceModel& model) const
    {
        for (const int id : m_units->SquareIds()) {
            for (const tcDeviceRow& row : UnitDeviceRows(*m_units->GetSquare(id)))
                model.AppendRow(row);
        }
    }

    // Models built in the tests refer to this reader and to the preferences. They are locals of
    // the test methods, so they are gone before cleanup resets either.
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcTestPrefs> m_prefs;
    tcSysViewFixture m_fixture;
    // Made once after the fixture has opened and kept for the whole run. Being declared after the
    // fixture, it is destroyed before it.
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_tcSysViewDevices::initTestCase()
{
    QVERIFY(m_fixture.Open());
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
}

void tst_tcSysViewDevices::init()
{
    // QtTest calls init before each data row too, so every row of attachedSurface can add its own
    // unit 3 to an empty hub.
    m_units = std::make_unique<tcFakeHubReader>();
    m_prefs = std::make_unique<tcTestPrefs>();
    // Two different colours, so that a cell painted in the other unit's colour is noticed.
    m_prefs->Prefs().m_trellColors[3] = QColor(Qt::darkBlue);
    m_prefs->Prefs().m_trellColors[4] = QColor(Qt::darkRed);
}

void tst_tcSysViewDevices::cleanup()
{
    m_fixture.Stop();
    m_prefs.reset();
    m_units.reset();
}

void tst_tcSysViewDevices::AddStudioUnits()
{
    tcSquare& three = m_units->AddUnit(Unit(3, kAttachedSurface, 0, 0xC0A80105));
    tcSquareState& state = three.State();
    // 0x0A00000A is 10.0.0.10. The spare desk has address 0 and so stands for a surface that is
    // known but offline.
    state.surfaces = {Surface(7, 0x0A00000A, "Desk"), Surface(8, 0, "Spare desk")};
    state.peripherals = {Peripheral(2, 0x0A000009, true, "Codec")};
    state.aes67Devices[5] = Aes67(5, 0x0A000010, "Player");
    state.orqConnections = {
        Orq(12, 0x0A000020, "vendor=\"Acme\" name=\"Automation\" product=\"Box\"")};
    // Slot 2 goes in before Slot 1 on purpose: the rows have to come out by location, not in the
    // order of insertion.
    state.cards["Slot 2"] = Card("Slot 2", 0x0A000030, true);
    state.cards["Slot 1"] = Card("Slot 1", 0x0A000031, false);

    // With no attached-surface bit, unit 4 gets no "Surf:" row and contributes only its two
    // devices.
    tcSquare& four = m_units->AddUnit(Unit(4, 0, 0, 0));
    four.State().aes67Devices[1] = Aes67(1, 0x0A000002, "Mic box");
    // Device number 0 is deliberate: cellsAndRoles expects a blank id cell for it.
    four.State().peripherals = {Peripheral(0, 0x0A000003, false, "Phone")};
}

// The page lists a unit's devices kind by kind, each list in the proxy's order (the RQX cards by
// location), after the surface attached to the unit itself.
void tst_tcSysViewDevices::unitRowsInPageOrder()
{
    AddStudioUnits();
    const QList<tcDeviceRow> three = UnitDeviceRows(*m_units->GetSquare(3));
    QStringList names;
    QList<int> types;
    QList<int> ids;
    QList<bool> states;
    for (const tcDeviceRow& row : three) {
        names << row.name;
        types << row.type;
        ids << row.id;
        states << row.status;
        QCOMPARE(row.host, 3);
    }
    // The first name is made from the announced address, and the ORQ name is the name attribute
    // cut out of the identity text.
    QCOMPARE(names, QStringList({"Surf: 192.168.1.5", "Desk", "Spare desk", "Codec", "Player",
                                 "Automation", "Slot 1", "Slot 2"}));
    // The literals pin the numeric values of the kinds: 0 surface, 1 peripheral, 2 AES67, 3 ORQ, 4
    // RQX card.
    QCOMPARE(types, QList<int>({0, 0, 0, 1, 2, 3, 4, 4}));
    // The attached surface and the cards have no number of their own and carry id 0.
    QCOMPARE(ids, QList<int>({0, 7, 8, 2, 5, 12, 0, 0}));
    // The three false values have different reasons: the spare desk has no address, the AES67
    // player reports no state even though it has one, and Slot 1 is offline. An ORQ connection
    // counts as connected by being listed.
    QCOMPARE(states, QList<bool>({true, true, false, true, false, true, false, true}));
    QCOMPARE(three[0].ip, 0xC0A80105u);

    const QList<tcDeviceRow> four = UnitDeviceRows(*m_units->GetSquare(4));
    // The size check also guards the two index accesses below. The peripheral comes first although
    // AddStudioUnits set the AES67 device first, so the order goes by kind.
    QCOMPARE(four.size(), 2);
    QCOMPARE(four[0].type, int(tcDeviceRow::kPeripheral));
    QCOMPARE(four[1].type, int(tcDeviceRow::kAes67));
}

void tst_tcSysViewDevices::attachedSurface_data()
{
    // The streamed values of each row have to follow this column order, and QFETCH has to use the
    // same names and types. An empty name stands for "no row expected".
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<uint32_t>("flags2");
    QTest::addColumn<uint32_t>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("status");
    QTest::newRow("attached") << kAttachedSurface << 0u << 0xC0A80105u << "Surf: 192.168.1.5"
                              << true;
    // The bit alone decides that there is a row; the missing address only turns its status false.
    QTest::newRow("none configured: red")
        << kAttachedSurface << 0u << 0u << "Surf: 0.0.0.0" << false;
    // The bit in the second word overrides the attached-surface bit, even with a valid address.
    QTest::newRow("no surface handling")
        << kAttachedSurface << kNoSurfaceHandling << 0xC0A80105u << "" << false;
    // An address without the attached-surface bit yields nothing.
    QTest::newRow("no attached surface") << 0u << 0u << 0xC0A80105u << "" << false;
}

void tst_tcSysViewDevices::attachedSurface()
{
    QFETCH(uint32_t, flags);
    QFETCH(uint32_t, flags2);
    QFETCH(uint32_t, address);
    QFETCH(QString, name);
    QFETCH(bool, status);
    const QList<tcDeviceRow> rows =
        UnitDeviceRows(m_units->AddUnit(Unit(3, flags, flags2, address)));
    // Leave here when no row is expected, since rows[0] below would not exist.
    if (name.isEmpty()) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, name);
    QCOMPARE(rows[0].status, status);
    QCOMPARE(rows[0].ip, address);
    QCOMPARE(rows[0].id, 0);
}

void tst_tcSysViewDevices::cellsAndRoles()
{
    AddStudioUnits();
    tcDeviceModel model(*m_units, &m_prefs->Prefs(), nullptr);
    // Attached before the model is filled, so the signals of each appended row are checked as well
    // as the final state.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Fill(model);
    // Eight rows from unit 3 and two from unit 4.
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(Column(model, tcDeviceModel::kColType),
             QStringList({"Surface", "Surface", "Surface", "Peripheral", "AES67", "ORQ", "RQX Card",
                          "RQX Card", "Peripheral", "AES67"}));
    // Id 0 is shown blank: the attached surface, both cards, and the peripheral of unit 4 whose
    // number really is 0.
    QCOMPARE(Column(model, tcDeviceModel::kColId),
             QStringList({"", "7", "8", "2", "5", "12", "", "", "", "1"}));
    QCOMPARE(model.index(0, tcDeviceModel::kColAddress).data().toString(),
             QStringLiteral("192.168.1.5"));
    // An AES67 device reports no state: its cell is false, which the table saves as such.
    QCOMPARE(model.index(4, tcDeviceModel::kColStatus).data().toString(), QStringLiteral("false"));
    QCOMPARE(model.index(5, tcDeviceModel::kColStatus).data().toString(), QStringLiteral("true"));
    QCOMPARE(model.index(9, tcDeviceModel::kColHost).data().toString(), QStringLiteral("Unit 4"));
    QCOMPARE(
        model.index(9, tcDeviceModel::kColName).data(Qt::ForegroundRole).value<QBrush>().color(),
        QColor(Qt::darkRed));
    // The roles give raw values for sorting and filtering and are read from column 0 here,
    // whichever column displays them. 0x0A000002 is 10.0.0.2.
    QCOMPARE(model.index(9, 0).data(tcDeviceModel::kRoleAddress).toUInt(), 0x0A000002u);
    QCOMPARE(model.index(9, 0).data(tcDeviceModel::kRoleHost).toInt(), 4);
    QCOMPARE(model.index(9, 0).data(tcDeviceModel::kRoleType).toInt(), int(tcDeviceRow::kAes67));
    QCOMPARE(model.headerData(tcDeviceModel::kColHost, Qt::Horizontal).toString(),
             QStringLiteral("Host Trell"));

    // A unit that left keeps its rows with no host name.
    m_units->RemoveUnit(4);
    // The model was not told of the removal, yet the cell is empty: the host name is looked up in
    // the hub on each read, not stored in the row.
    QCOMPARE(model.index(9, tcDeviceModel::kColHost).data().toString(), QString());
    model.RemoveAllRows();
    QCOMPARE(model.rowCount(), 0);
    // Clearing an empty model has to do nothing. Announcing the removal of rows 0 to -1 would be
    // an invalid range, which the tester is still there to report.
    model.RemoveAllRows();
}

// The filter hides exactly the excluded kinds while it is on; off, it hides nothing whatever is
// excluded. Addresses sort as numbers.
void tst_tcSysViewDevices::kindFilterAndAddressOrder()
{
    AddStudioUnits();
    tcDeviceModel model(*m_units, &m_prefs->Prefs(), nullptr);
    tcDeviceSortFilterProxyModel proxy(nullptr);
    proxy.setSourceModel(&model);
    // Watches the proxy from before the fill, so passing on inserted rows, filtering and sorting
    // are all checked for consistent signals.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Fill(model);

    proxy.SetFilterOn(true);
    // Switching the filter on with no kind excluded hides nothing.
    QCOMPARE(proxy.rowCount(), 10);
    proxy.SetExcludedTypes({tcDeviceRow::kAes67});
    // Each unit has one AES67 device, so 10 rows become 8.
    QCOMPARE(proxy.rowCount(), 8);
    QVERIFY(!Column(proxy, tcDeviceModel::kColType).contains(QStringLiteral("AES67")));
    proxy.SetFilterOn(false);
    QCOMPARE(proxy.rowCount(), 10);
    proxy.SetFilterOn(true);
    proxy.SetExcludedTypes({tcDeviceRow::kSurface, tcDeviceRow::kPeripheral, tcDeviceRow::kAes67,
                            tcDeviceRow::kOrq, tcDeviceRow::kRqxCard});
    QCOMPARE(proxy.rowCount(), 0);
    // Brings back all ten rows, as the sort check needs them.
    proxy.SetExcludedTypes({});

    proxy.sort(tcDeviceModel::kColAddress, Qt::AscendingOrder);
    const QStringList addresses = Column(proxy, tcDeviceModel::kColAddress);
    QCOMPARE(addresses.mid(0, 6), QStringList({"0.0.0.0", "10.0.0.2", "10.0.0.3", "10.0.0.9",
                                               "10.0.0.10", "10.0.0.16"}));
    // 0xC0A80105 does not fit a signed 32-bit integer. Compared as signed it would turn negative
    // and sort first, so this also pins an unsigned comparison.
    QCOMPARE(addresses.last(), QStringLiteral("192.168.1.5"));
}

// The fixture's devices: Alpha's attached surface and its desk, Bravo's peripheral and AES67
// device, Charlie's ORQ connection and RQX card, in unit order.
void tst_tcSysViewDevices::pageFillsAtOnce()
{
    QVERIFY(m_fixture.Reset());
    const auto view = MakeView();
    tcSysViewDevices& page = Page(*view);
    QCOMPARE(view->Tabs().tabText(view->Tabs().indexOf(&page)), QStringLiteral("Devices"));
    QCOMPARE(page.Table().Key(), QStringLiteral("devices"));
    // The rows are therefore expected right after the frame is built, without the tab being opened
    // or a refresh.
    QVERIFY(!page.LoadsOnDemand());
    // This is the view's model, so names, counts and order are those the user sees after filtering
    // and sorting.
    const QAbstractItemModel& shown = *page.Table().model();
    QCOMPARE(
        Column(shown, tcDeviceModel::kColName),
        QStringList({"Surf: 192.168.1.5", "Desk 7", "Codec 2", "Stagebox", "Desk 2", "Slot 1"}));
    QCOMPARE(Column(shown, tcDeviceModel::kColType),
             QStringList({"Surface", "Surface", "Peripheral", "AES67", "ORQ", "RQX Card"}));
    QCOMPARE(Column(shown, tcDeviceModel::kColHost),
             QStringList({"Alpha, West", "Alpha, West", "Bravo", "Bravo", "Charlie", "Charlie"}));
    QCOMPARE(shown.index(0, tcDeviceModel::kColAddress).data().toString(),
             QStringLiteral("192.168.1.5"));
    QCOMPARE(Child<QLabel>(page, "label_statusCount")->text(),
             QStringLiteral("Showing 6 of 6 devices"));
    QCOMPARE(Child<QLabel>(page, "label_statusSelected")->text(), QString());
    QCOMPARE(page.windowTitle(), QStringLiteral("System View Trells"));
    // The filter starts switched off with every kind ticked, so switching it on changes nothing
    // until a kind is unticked.
    QVERIFY(!Child<QGroupBox>(page, "groupBox_filterDev")->isChecked());
    for (QCheckBox* box : page.KindBoxes())
        QVERIFY(box->isChecked());
}

void tst_tcSysViewDevices::filterDevices()
{
    QVERIFY(m_fixture.Reset());
    const auto view = MakeView();
    tcSysViewDevices& page = Page(*view);
    const QAbstractItemModel& shown = *page.Table().model();
    auto* group = Child<QGroupBox>(page, "groupBox_filterDev");
    auto* aes67 = Child<QCheckBox>(page, "checkBox_filterAES67");
    // Reads the label on each call, so every check sees the text as it is after the latest click.
    const auto count = [&page] { return Child<QLabel>(page, "label_statusCount")->text(); };

    // Ticked with every kind ticked: nothing hidden.
    group->setChecked(true);
    QCOMPARE(shown.rowCount(), 6);
    // Exactly the AES67 rows go.
    aes67->click();
    QCOMPARE(shown.rowCount(), 5);
    QVERIFY(!Column(shown, tcDeviceModel::kColType).contains(QStringLiteral("AES67")));
    QCOMPARE(count(), QStringLiteral("Showing 5 of 6 devices"));
    // Unticked, the box shows everything whatever is unticked, and its boxes are disabled.
    group->setChecked(false);
    QCOMPARE(shown.rowCount(), 6);
    // An unchecked QGroupBox disables its children but leaves their ticks alone.
    QVERIFY(!aes67->isEnabled());
    QCOMPARE(count(), QStringLiteral("Showing 6 of 6 devices"));
    group->setChecked(true);
    // The AES67 box kept its unticked state while disabled, so the same single row is hidden
    // again.
    QCOMPARE(shown.rowCount(), 5);

    // Unticked kinds add up: the two surface rows go as well, leaving three of the six.
    Child<QCheckBox>(page, "checkBox_filterSurf")->click();
    QCOMPARE(Column(shown, tcDeviceModel::kColType),
             QStringList({"Peripheral", "ORQ", "RQX Card"}));
    Child<QPushButton>(page, "pushButton_filterDevClearAll")->click();
    QCOMPARE(shown.rowCount(), 0);
    QCOMPARE(count(), QStringLiteral("Showing 0 of 6 devices"));
    for (QCheckBox* box : page.KindBoxes())
        QVERIFY(!box->isChecked());
    Child<QPushButton>(page, "pushButton_filterDevSelectAll")->click();
    QCOMPARE(shown.rowCount(), 6);
    QCOMPARE(count(), QStringLiteral("Showing 6 of 6 devices"));
}

// One selected row leaves the selection line empty; the current row describes its host unit.
void tst_tcSysViewDevices::selectionLineAndDetails()
{
    QVERIFY(m_fixture.Reset());
    const auto view = MakeView();
    tcSysViewDevices& page = Page(*view);
    const auto* selectedLine = Child<QLabel>(page, "label_statusSelected");
    // Created before the first selection so that no signal is missed.
    QSignalSpy details(&page, &tcSysViewPage::sig_setDetails);
    page.Table().selectRow(2);
    QCOMPARE(selectedLine->text(), QString());
    // Selecting a row has to send the details once, not once each for the current row and the
    // selection. takeFirst then empties the spy for the later checks.
    QCOMPARE(details.size(), 1);
    // The arguments are the kind of details and the id of the host unit: row 2 is Bravo's
    // peripheral, so the unit is described, not the device.
    QCOMPARE(details.takeFirst(),
             QVariantList({int(tcDetailsHtml::kTrell), tcSysViewFixture::kBravo}));
    QVERIFY(view->DetailsPane().toPlainText().contains(QStringLiteral("Bravo")));
    page.Table().selectAll();
    QCOMPARE(selectedLine->text(), QStringLiteral("6 devices selected"));
    // The line counts from two rows on.
    page.Table().selectionModel()->select(
        QItemSelection(page.Table().model()->index(3, 0), page.Table().model()->index(4, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(selectedLine->text(), QStringLiteral("2 devices selected"));
    page.Table().selectRow(5);
    QCOMPARE(selectedLine->text(), QString());
    // Takes the last signal because the selections in between may have sent others. Row 5 is
    // Charlie's card.
    QCOMPARE(details.takeLast(),
             QVariantList({int(tcDetailsHtml::kTrell), tcSysViewFixture::kCharlie}));
}

// The status cells as the page paints them: green for a connected device, red for the unit
// whose attached surface has no address, nothing at all for an AES67 device.
void tst_tcSysViewDevices::dotsButNoneForAes67()
{
    QVERIFY(m_fixture.Reset());
    // Has to be set before the view is made, because the page reads the units while it is being
    // built.
    m_fixture.Unit(tcSysViewFixture::kAlpha).State().surfaceAddressText = QStringLiteral("0.0.0.0");
    const auto view = MakeView();
    tcSysViewDevices& page = Page(*view);
    // Tall enough for every row.
    view->resize(1000, 800);
    view->show();
    // The page has to be the current tab of a shown window before the grab, so that the table is
    // laid out and the cell rectangles match what is painted.
    view->Tabs().setCurrentWidget(&page);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const QAbstractItemModel& shown = *page.Table().model();
    QCOMPARE(shown.index(0, tcDeviceModel::kColName).data().toString(),
             QStringLiteral("Surf: 0.0.0.0"));
    const QImage image = page.Table().viewport()->grab().toImage();
    // Scans the status cell of a row and stops at the first pixel that passes the test. QRect's
    // bottom and right are inclusive, hence the <= in both loops. Cell coordinates are used
    // directly as pixel positions, which assumes a device pixel ratio of 1.
    const auto cellHas = [&](int row, auto test) {
        const QRect cell = page.Table().visualRect(shown.index(row, tcDeviceModel::kColStatus));
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (test(QColor(image.pixel(x, y))))
                    return true;
            }
        }
        return false;
    };
    // The limits are loose enough for different shades and smoothed edges. White passes neither
    // this nor the red test, because its red and green are both 255.
    const auto greenish = [](const QColor& c) { return c.green() > 150 && c.red() < 100; };
    const auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 100; };
    // Greys, black and white have saturation 0, so background and grid lines do not count as a
    // dot.
    const auto coloured = [](const QColor& c) { return c.saturation() > 60; };
    QVERIFY(cellHas(0, reddish));
    QVERIFY(cellHas(2, greenish));
    QCOMPARE(shown.index(3, tcDeviceModel::kColType).data().toString(), QStringLiteral("AES67"));
    QVERIFY(!cellHas(3, coloured));
    // The value is false, just as for an unconnected device, so the missing dot has to come from
    // the kind of the row and not from its status.
    QCOMPARE(shown.index(3, tcDeviceModel::kColStatus).data().toString(), QStringLiteral("false"));
}

void tst_tcSysViewDevices::refreshRefillsAndModelsPassTheTester()
{
    QVERIFY(m_fixture.Reset());
    const auto view = MakeView();
    tcSysViewDevices& page = Page(*view);
    // The page hands out its model as const, while the tester's constructor takes a non-const
    // pointer.
    auto* model = const_cast<tcDeviceModel*>(&page.Model());
    QAbstractItemModelTester modelTester(model,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(page.Table().model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Sorting and filter are set before the refresh, so the checks after it show that both survive
    // the refill.
    page.Table().sortByColumn(tcDeviceModel::kColAddress, Qt::AscendingOrder);
    Child<QGroupBox>(page, "groupBox_filterDev")->setChecked(true);
    Child<QCheckBox>(page, "checkBox_filterRQX")->click();

    // A device reported after the fill shows at the refresh; the filter stays.
    tcPeripheralInfo near = Peripheral(3, 0x0A000009, true, "Near");
    tcPeripheralInfo far = Peripheral(4, 0x0A00000A, false, "Far");
    // The farther address is listed first, so the expected order can come only from the sort.
    m_fixture.Unit(tcSysViewFixture::kCharlie).State().peripherals = {far, near};
    // Changing a unit's state does not touch the model by itself; the new rows appear with the
    // refresh.
    QCOMPARE(model->rowCount(), 6);
    view->slot_refresh();
    QCOMPARE(model->rowCount(), 8);
    const QStringList addresses = Column(*page.Table().model(), tcDeviceModel::kColAddress);
    QCOMPARE(addresses.mid(0, 2), QStringList({"10.0.0.9", "10.0.0.10"}));
    QVERIFY(!Column(*page.Table().model(), tcDeviceModel::kColType)
                 .contains(QStringLiteral("RQX Card")));
    // Eight rows in the model, less Charlie's one RQX card.
    QCOMPARE(Child<QLabel>(page, "label_statusCount")->text(),
             QStringLiteral("Showing 7 of 8 devices"));
}

void tst_tcSysViewDevices::grabForALook()
{
    QVERIFY(m_fixture.Reset());
    const auto view = MakeView();
    view->resize(1200, 500);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->DetailsButton().click();
    tcSysViewDevices& page = Page(*view);
    view->Tabs().setCurrentWidget(&page);
    page.Table().selectRow(2);
    // Lets pending layout and paint events run, so the picture shows the state after the click and
    // the selection.
    QApplication::processEvents();
    // The folder is relative to the working directory of the run, not to the test binary. mkpath
    // also succeeds when the folder already exists, so repeated runs overwrite the picture.
    const QString dir = QDir::currentPath() + "/grabs";
    QVERIFY(QDir().mkpath(dir));
    // Only the saving is checked; the picture is compared with nothing.
    QVERIFY(view->grab().save(dir + "/system-view-devices.png"));
}

// The moc file is included at the end because the Q_OBJECT class is defined in this source file,
// and the generated code needs its full definition.
QTEST_MAIN(tst_tcSysViewDevices)
#include "tst_tcSysViewDevices.moc"
