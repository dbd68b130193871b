/*
 * Builds a page on a fake unit with a scratch database, then compares the tree's texts, icons and
 * sent records with what the unit's state should give. Test slots fill the unit's wires, pin
 * entries and surface buttons, call Refresh(), and look rows up by group title and pin name
 * through the private helpers. Live masks, hub reports and clicks then reach the page as direct
 * calls or emitted signals, and what it sends is copied into two vectors. QtTest calls init() and
 * cleanup() around every test function and every data row, so a row starts with a new page and
 * newly added units.
 */
#include "gui/pages/device/tcSqLIOStatusDlg.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/UnitRecords.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

using Page = tcSqLIOStatusDlg;
using tPins = std::list<tcIddK7Gui::tcPinEntry>;

// The unit id that init() makes current, so the page shows this unit. The signal ids below are
// built from it too.
constexpr int kUnit = 5;
// Holds processor names for the presets the pins take.
constexpr int kPresetUnit = 9;
constexpr uint32_t kMic = MakeSigId(kUnit, kSigDevTrell, 0, 1);
constexpr uint32_t kDesk = MakeSigId(kUnit, kSigDevTrell, 0, 2);
// Kept as a plain id here; tests that need a readable function name register "Door" for it in the
// catalogue first.
constexpr uint16_t kDoorFunction = 1000;

tcIddK7Gui::tcPinEntry Pin(uint16_t circuit, uint8_t surfaceNumber = 0)
{
    tcIddK7Gui::tcPinEntry pin;
    pin.pinCircuit = circuit;
    pin.surfaceNumber = surfaceNumber;
    return pin;
}

// The circuit comes first and the surface second: Button(4, 1) is circuit 4 on surface number 1,
// which the page shows as "Spare Btn 5" in "Surface 2 Spares", both counted from one.
tcIddK7Gui::tcSurfPinEntry Button(uint16_t circuit, uint8_t surfaceNumber)
{
    tcIddK7Gui::tcSurfPinEntry button;
    // Assigns only the base part through a reference to it, so the fields that belong to the
    // surface entry alone keep their defaults.
    static_cast<tcIddK7Gui::tcPinEntry&>(button) = Pin(circuit, surfaceNumber);
    return button;
}

// The name doubles as the lookup key of Row(): card 0 and circuit 3 give "Pin 0.3". A wire also
// decides whether a card pin gets a row at all and in which group. Direction 1 is an input, 2 an
// output, and 0 leaves the choice to the pin's signal.
tcWireEntry Wire(uint8_t card, uint16_t circuit, const char* group, uint8_t direction = 0)
{
    // A named string rather than a temporary expression, so that the pointer passed on below stays
    // valid during the call.
    const std::string name = "Pin " + std::to_string(card) + "." + std::to_string(circuit);
    tcWireEntry wire = TestWire(card, circuit, name.c_str(), group);
    wire.direction = direction;
    return wire;
}

// A pin's circuits of a card, as the page sends them: "circuit" or "circuit:salvo".
QString Circuits(const tPins& pins)
{
    // A pin with a salvo prints as "40:7" and one without as "1", so a whole card compares as one
    // line in the order it was sent.
    QStringList texts;
    for (const tcIddK7Gui::tcPinEntry& pin : pins)
        texts << (pin.element154 ? QString("%1:%2").arg(pin.pinCircuit).arg(pin.salvoNumber)
                                 : QString::number(pin.pinCircuit));
    return texts.join(' ');
}

} // namespace

// The LIO Info page over the system database and a hub's face without links: the groups and rows
// it builds from the unit's pin configuration and wires, what each row shows, the live state
// icons by card and circuit, and what Apply sends.
class tst_tcSqLIOStatusDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void groupsInTheirOrder();
    void takePresetColumnByVersion_data();
    void takePresetColumnByVersion();
    void rowTexts();
    void directionCells_data();
    void directionCells();
    void gpioIconsByCircuit();
    void gpioIconsOnlyForAConnectedUnit_data();
    void gpioIconsOnlyForAConnectedUnit();
    void surfaceIcons();
    void applyKeepsPinsNotShown();
    void applyWithoutSurfaceButtons();
    void applyReportsRefusals();
    void hubReportsUpdateRowsInPlace();
    void functionNamesFollowTheCatalogue();
    void clickShowsTheSignal();
    void doubleClickEditsAndSends_data();
    void doubleClickEditsAndSends();
    void pageImage();

private:
    // Dereferences the lookup unchecked, so it may be called only between init() and cleanup(),
    // while the unit exists.
    tcSquare& Unit() const { return *m_units.Square(kUnit); }
    QTreeWidget& Tree() const { return *Child<QTreeWidget>(*m_page, "treeWidget_Status"); }
    // The groups' titles with their order keys and, after "+", expanded.
    QString Groups() const
    {
        // The format makes order, sort key and expansion visible in one comparison: "Trell
        // LIOs=1+" is an expanded group with key 1, "Other=5" a collapsed one.
        QStringList texts;
        for (int g = 0; g < Tree().topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = Tree().topLevelItem(g);
            texts << group->text(Page::kColPinName) + "=" + group->text(Page::kColOrder) +
                         (group->isExpanded() ? "+" : "");
        }
        return texts.join(" | ");
    }
    // The rows of a group: pin name and circuit.
    QString Rows(const QString& title) const
    {
        // A missing group yields a text of its own, which keeps it apart from a group without rows
        // and shows the cause in a failed comparison.
        const QTreeWidgetItem* group = m_page->FindGroup(title);
        if (group == nullptr)
            return "no group";
        QStringList texts;
        for (int r = 0; r < group->childCount(); ++r)
            texts << group->child(r)->text(Page::kColPinName);
        return texts.join(", ");
    }
    // Returns the first row with that name, or null when the group or the row is missing. The loop
    // tests the group before asking for its child count, so a missing group is never dereferenced.
    QTreeWidgetItem* Row(const QString& title, const QString& pinName) const
    {
        QTreeWidgetItem* group = m_page->FindGroup(title);
        for (int r = 0; group != nullptr && r < group->childCount(); ++r)
            if (group->child(r)->text(Page::kColPinName) == pinName)
                return group->child(r);
        return nullptr;
    }
    // "on", "off", "blank", "X" or "?" for a state cell.
    QString State(const QTreeWidgetItem* row, int column) const
    {
        if (row == nullptr)
            return "no row";
        // Text wins over the icon: a cell without live state carries "X" as text, and that is
        // returned as it stands.
        if (!row->text(column).isEmpty())
            return row->text(column);
        // QIcon has no equality operator. Copies of one icon share their cache key, so the key
        // tells which of the page's three icons the cell holds; another icon, or none, ends as
        // "?".
        const qint64 key = row->icon(column).cacheKey();
        if (key == m_page->OnIcon().cacheKey())
            return "on";
        if (key == m_page->OffIcon().cacheKey())
            return "off";
        if (key == m_page->BlankIcon().cacheKey())
            return "blank";
        return "?";
    }
    // Input first, then output: "off/blank" is an input that is not set, "blank/on" an output that
    // is.
    QString States(const QTreeWidgetItem* row) const
    {
        return State(row, Page::kColInput) + "/" + State(row, Page::kColOutput);
    }
    void Refresh() { m_page->Refresh(); }

    tcDbFixture m_fixture;
    tcFakeHubReader m_units;
    // Answers the message boxes and dialogs the page opens and records them, so no test waits for
    // a user.
    std::unique_ptr<tcScriptedAsker> m_asker;
    // The page in a tab, as the main window holds it.
    std::unique_ptr<QTabWidget> m_tabs;
    // Not owned here: the tab widget takes the page as a child in addTab() and deletes it when
    // cleanup() resets m_tabs. The pointer is stale from then until the next init().
    Page* m_page = nullptr;
    // Copies of the records sent since init(), one for each card. Their order is the order of
    // sending, which the tests rely on.
    std::vector<tcIddK7Gui::tcGpioPinConfig> m_gpioSent;
    std::vector<tcIddK7Gui::tcSurfPinConfig> m_surfSent;
};

void tst_tcSqLIOStatusDlg::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

// Order matters: the database is emptied and the units exist and one is current before the page is
// built on them. The signal connections come last, so both vectors hold just what the finished
// page sends.
void tst_tcSqLIOStatusDlg::init()
{
    m_fixture.Reset();
    m_fixture.m_app.set_sig_dotted(false);
    // Type 5 with version 3.2.20, the lowest version for which the take preset column is shown.
    // Tests that read that column therefore need no version of their own.
    tcSquare& unit = m_units.AddUnit(TestAnnouncement(kUnit, 5, 3, 2, 20));
    tcTrellInfo info = unit.TrellInfo();
    // Without this flag the page offers no surface groups, and the tests on buttons would find no
    // rows.
    info.featureFlags = tcTrellInfo::kFeatureSurfaceReset;
    unit.SetTrellInfo(info);
    tcSquare& presets = m_units.AddUnit(kPresetUnit);
    // Two names for each list, so index 1 is the last named one. The markup in the second name is
    // there to show that the tooltip escapes it.
    presets.State().processorInputNames = {"In A", "<b>B</b>"};
    presets.State().processorPresetNames = {"Warm", "Bright"};
    m_units.SetCurrentSquareId(kUnit);
    m_asker = std::make_unique<tcScriptedAsker>();
    // QtTest runs all slots on one object, so records of an earlier test would still be here and
    // falsify the counts.
    m_gpioSent.clear();
    m_surfSent.clear();
    m_tabs = std::make_unique<QTabWidget>();
    m_page = new Page(TestPageContext(m_units, m_fixture.m_app));
    m_tabs->addTab(m_page, "LIO Info");
    // The record arrives as a pointer, so its content is copied while the signal is being
    // delivered. Nothing here depends on how long the sender keeps it.
    connect(m_page, &Page::sig_send_gpio_pin_config, this,
            [this](tcIddK7Gui::tcGpioPinConfig* record) { m_gpioSent.push_back(*record); });
    connect(m_page, &Page::sig_send_surf_btn_config, this,
            [this](const tcIddK7Gui::tcSurfPinConfig* record) { m_surfSent.push_back(*record); });
    m_tabs->resize(1000, 600);
    // The window has to be on screen: children of a hidden window report isVisible() as false, and
    // pageImage() would then find Apply and Cancel hidden whatever the page did.
    m_tabs->show();
}

void tst_tcSqLIOStatusDlg::cleanup()
{
    // The page goes first, together with its tabs, so it no longer exists when the asker and the
    // units it was built on are removed.
    m_tabs.reset();
    m_asker.reset();
    m_units.RemoveUnit(kUnit);
    m_units.RemoveUnit(kPresetUnit);
}

// Groups by their order key, equal keys in creation order; "Trell LIOs" groups expanded; the
// surface groups named by the unit's surface or by number; a pin of no group gets no row.
void tst_tcSqLIOStatusDlg::groupsInTheirOrder()
{
    tcSquareState& state = Unit().State();
    // The wires are listed out of group order on purpose, and "Trell LIOs" comes twice with
    // another group in between, so the expected order can't simply be the order of creation.
    state.lioWires = {Wire(0, 0, "Other"),        Wire(0, 1, "Functional A"),
                      Wire(0, 2, "Software X"),   Wire(0, 3, "Trell LIOs"),
                      Wire(0, 4, "Trell LIOs 2"), Wire(0, 5, "Trell LIOs")};
    // Circuit 40 has no wire and therefore no group, so it must not appear among the rows below.
    state.gpioPinConfig[0] = {Pin(0), Pin(1), Pin(2), Pin(3), Pin(4), Pin(5), Pin(40)};
    tcSurfaceInfo desk;
    // Surface id 2 matches surface number 2 directly. Only the numbered titles add one: surface
    // number 1 has no name here and becomes "Surface 2 Spares".
    desk.surfaceId = 2;
    desk.name = "Desk";
    state.surfaces = {desk};
    state.surfaceButtonConfig = {Button(0, 1), Button(0, 2), Button(1, 1)};
    Refresh();

    QCOMPARE(Groups(), QString("Trell LIOs=1+ | Trell LIOs 2=1+ | Software X=2 | Functional A=3 | "
                               "Surface 2 Spares=4 | Surface Spares: Desk=4 | Other=5"));
    QCOMPARE(Rows("Trell LIOs"), QString("Pin 0.3, Pin 0.5"));
    QCOMPARE(Rows("Surface 2 Spares"), QString("Spare Btn 1, Spare Btn 2"));
    QCOMPARE(m_page->FindSurfaceGroup(2), m_page->FindGroup("Surface Spares: Desk"));
    // The surface number -1 stands for the main group of card pins, not for a failed search.
    QCOMPARE(m_page->FindSurfaceGroup(-1), m_page->FindGroup("Trell LIOs"));
    // The second row of the group has key 2, padded to four digits, since the tree compares the
    // keys as text.
    QCOMPARE(m_page->FindGroup("Trell LIOs")->child(1)->text(Page::kColOrder), QString("0002"));

    // A unit without the surface flag shows no buttons.
    tcTrellInfo info = Unit().TrellInfo();
    info.featureFlags = 0;
    Unit().SetTrellInfo(info);
    Refresh();
    QVERIFY(m_page->FindSurfaceGroup(1) == nullptr);
    // Seven groups less the two surface groups leave the five that come from wires.
    QCOMPARE(Tree().topLevelItemCount(), 5);

    // Without a current unit nothing changes.
    m_units.SetCurrentSquareId(-1);
    m_page->Refresh();
    QCOMPARE(Tree().topLevelItemCount(), 5);
}

// The limit is 3.2.20, compared by major, then minor, then build. So 3.3.0 shows the column
// although its build is below 20, and 3.1.99 hides it although its build is above.
void tst_tcSqLIOStatusDlg::takePresetColumnByVersion_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("shown");
    QTest::newRow("3.2.19") << 3 << 2 << 19 << false;
    QTest::newRow("3.2.20") << 3 << 2 << 20 << true;
    QTest::newRow("3.3.0") << 3 << 3 << 0 << true;
    QTest::newRow("4.0.0") << 4 << 0 << 0 << true;
    QTest::newRow("2.9.99") << 2 << 9 << 99 << false;
    QTest::newRow("3.1.99, build above") << 3 << 1 << 99 << false;
}

void tst_tcSqLIOStatusDlg::takePresetColumnByVersion()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(bool, shown);
    // The information is read as a copy, changed and stored back. Changing the copy alone would
    // not reach the unit, and the page picks the new version up only at Refresh().
    tcTrellInfo info = Unit().TrellInfo();
    info.swMajor = uint16_t(major);
    info.swMinor = uint16_t(minor);
    info.swBuild = uint16_t(build);
    Unit().SetTrellInfo(info);
    Refresh();
    QCOMPARE(Tree().isColumnHidden(Page::kColTakePreset), !shown);
    // The order column exists for sorting only and stays hidden whatever the version.
    QVERIFY(Tree().isColumnHidden(Page::kColOrder));
}

// Signals and function of the pin from the database, the three actions from the entry, and the
// presets' tooltip with the target unit's names, escaped, or by number.
void tst_tcSqLIOStatusDlg::rowTexts()
{
    m_units.State().lioFunctions.SetUserName(kDoorFunction, "Door", 1, true);
    m_units.State().salvos.SetSalvoName(3, "Evening");
    // The source is added before the destination, both on card 0, circuit 2. The row must then
    // cope with two signals on one pin.
    for (const uint32_t direction : {1u, 0u}) {
        std::unique_ptr<tcSignal> signal;
        if (direction == 1)
            signal = std::make_unique<tcSrcSignal>();
        else
            signal = std::make_unique<tcDstSignal>();
        signal->id = direction == 1 ? kMic : kDesk;
        signal->SetName(direction == 1 ? "Mic" : "Desk");
        // Unit, card and circuit name the pin, and the flag after them is true for an input
        // record. Both records carry the door function, so the function text is the same whichever
        // is read.
        signal->lio[0] = {1, kUnit, 0, 2, direction == 1, false, kDoorFunction, {}};
        QVERIFY(DbTest::Db().AddSignal(direction, *signal));
    }
    tcSquareState& state = Unit().State();
    state.lioWires = {Wire(0, 1, "Trell LIOs"), Wire(0, 2, "Trell LIOs")};
    tcIddK7Gui::tcPinEntry actions = Pin(2);
    actions.element154 = true;
    actions.salvoNumber = 3;
    actions.element153 = true;
    actions.srcId = kMic;
    actions.dstId = kDesk;
    // Unit, input and preset in turn. The first entry has names for both; the second asks for
    // input 7, which has no name; the third points to unit 12, which was never added. Together
    // they cover the tooltip's three ways of naming a target.
    actions.presets = {{kPresetUnit, 1, 0}, {kPresetUnit, 7, 1}, {12, 2, 3}};
    state.gpioPinConfig[0] = {Pin(1), actions};
    Refresh();

    const QTreeWidgetItem* plain = Row("Trell LIOs", "Pin 0.1");
    QVERIFY(plain != nullptr);
    for (const int column : {Page::kColFunction, Page::kColSignal, Page::kColFireSalvo,
                             Page::kColMomentary, Page::kColTakePreset})
        QCOMPARE(plain->text(column), QString("<none>"));
    // Without presets there is nothing to list, so this cell has no tooltip, whereas the salvo
    // cell still tells how to edit it.
    QCOMPARE(plain->toolTip(Page::kColTakePreset), QString());
    QCOMPARE(plain->toolTip(Page::kColFireSalvo), QString("Double Click to edit this field"));

    const QTreeWidgetItem* row = Row("Trell LIOs", "Pin 0.2");
    QVERIFY(row != nullptr);
    QCOMPARE(row->text(Page::kColSignal), QString("Mic,Desk"));
    // The text lists both signals but the cell's data holds one id: the destination, with
    // direction 0.
    QCOMPARE(row->data(Page::kColSignal, Page::kRoleSignalId).toUInt(), kDesk);
    QCOMPARE(row->data(Page::kColSignal, Page::kRoleSignalDirection).toInt(), 0);
    QCOMPARE(row->text(Page::kColFunction), QString("Door"));
    QCOMPARE(row->text(Page::kColFireSalvo), QString("Evening"));
    // Checks the parts and their order, destination before "=>" and source after it, without
    // fixing how a signal's full text is formatted.
    const QString momentary = row->text(Page::kColMomentary);
    QVERIFY2(momentary.startsWith("DST ") && momentary.contains("Desk") &&
                 momentary.contains(" => SRC ") &&
                 momentary.indexOf("Mic") > momentary.indexOf("=>"),
             qPrintable(momentary));
    QCOMPARE(row->text(Page::kColTakePreset), QString("Take 3 presets"));
    QCOMPARE(row->toolTip(Page::kColTakePreset),
             QString("<qt>9:Unit 9, 1:&lt;b&gt;B&lt;/b&gt;, 0:Warm<br>"
                     "9:Unit 9, 7:&lt;input 7&gt;, 1:Bright<br>"
                     "TrellId=12, Input=2, Preset=3</qt>"));

    // What the row holds reads back as the entry it came from.
    const tcIddK7Gui::tcPinEntry back = Page::ToPinConfigEntry(Page::ReadPinRow(*row));
    QCOMPARE(back.pinCircuit, uint16_t(2));
    QVERIFY(back.element153 && back.element154);
    QCOMPARE(back.salvoNumber, uint16_t(3));
    QCOMPARE(back.srcId, kMic);
    QCOMPARE(back.dstId, kDesk);
    QCOMPARE(back.presets.size(), size_t(3));
    QCOMPARE(back.presets.back().unitId, uint16_t(12));
    // A pin without actions reads back with 0xFFFF as its salvo and signal ids. The signal ids are
    // 32 bits wide, yet their unset value is 0xFFFF too, not all bits set.
    const tcIddK7Gui::tcPinEntry none = Page::ToPinConfigEntry(Page::ReadPinRow(*plain));
    QVERIFY(!none.element153 && !none.element154);
    QCOMPARE(none.salvoNumber, uint16_t(0xFFFF));
    QCOMPARE(none.srcId, uint32_t(0xFFFF));
    QCOMPARE(none.dstId, uint32_t(0xFFFF));
}

// The wire's direction decides when it is 1 or 2. With 0 or 3 the signal's record decides, and
// without a signal the pin counts as an input. The cell of that direction starts as "off" if the
// pin can have live state, which takes card 0 and a circuit up to 255, and as "X" otherwise:
// circuit 255 gives "off", 256 gives "X".
void tst_tcSqLIOStatusDlg::directionCells_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<int>("wireDirection");
    // The pin's signal in the database: 1 an input record, 0 an output record, -1 none.
    QTest::addColumn<int>("signalInput");
    QTest::addColumn<QString>("states");
    QTest::newRow("input wire") << 0 << 3 << 1 << -1 << "off/blank";
    QTest::newRow("output wire") << 0 << 3 << 2 << -1 << "blank/off";
    QTest::newRow("either, no signal") << 0 << 3 << 0 << -1 << "off/blank";
    QTest::newRow("either, input signal") << 0 << 3 << 0 << 1 << "off/blank";
    QTest::newRow("either, output signal") << 0 << 3 << 0 << 0 << "blank/off";
    QTest::newRow("wire of either kind 3") << 0 << 3 << 3 << 0 << "blank/off";
    QTest::newRow("circuit 255") << 0 << 255 << 1 << -1 << "off/blank";
    QTest::newRow("circuit 256") << 0 << 256 << 1 << -1 << "X/blank";
    QTest::newRow("card 1") << 1 << 3 << 2 << -1 << "blank/X";
    QTest::newRow("card 1, output signal") << 1 << 3 << 0 << 0 << "blank/X";
}

void tst_tcSqLIOStatusDlg::directionCells()
{
    QFETCH(int, card);
    QFETCH(int, circuit);
    QFETCH(int, wireDirection);
    QFETCH(int, signalInput);
    QFETCH(QString, states);
    // A value of -1 adds no signal at all. The signal is a destination in both other cases, so the
    // cells must follow the record's input flag and not the kind of signal.
    if (signalInput >= 0) {
        tcDstSignal signal;
        signal.id = kDesk;
        signal.SetName("Desk");
        // A record of another unit on the same pin does not count.
        signal.lio[0] = {1,
                         kPresetUnit,
                         uint8_t(card),
                         uint16_t(circuit),
                         signalInput == 0,
                         false,
                         kDoorFunction,
                         {}};
        signal.lio[1] = {
            1, kUnit, uint8_t(card), uint16_t(circuit), signalInput == 1, false, kDoorFunction, {}};
        QVERIFY(DbTest::Db().AddSignal(0, signal));
    }
    Unit().State().lioWires = {
        Wire(uint8_t(card), uint16_t(circuit), "Trell LIOs", uint8_t(wireDirection))};
    Unit().State().gpioPinConfig[uint8_t(card)] = {Pin(uint16_t(circuit))};
    Refresh();
    QCOMPARE(States(m_page->FindGroup("Trell LIOs")->child(0)), states);
}

// Bit n of the masks reaches the pin on circuit n of card 0, wherever its row stands; pins past
// the masks' 16 bits are blank and pins without live state keep their "X".
void tst_tcSqLIOStatusDlg::gpioIconsByCircuit()
{
    tcSquareState& state = Unit().State();
    tPins pins;
    // Seventeen pins, one more than a mask has bits, so that circuit 16 shows what happens past
    // the end.
    for (uint16_t circuit = 0; circuit <= 16; ++circuit) {
        state.lioWires.push_back(Wire(0, circuit, "Trell LIOs"));
        pins.push_back(Pin(circuit));
    }
    // Circuit 3 is the first row; circuit 0 is the second.
    pins.splice(pins.begin(), pins, std::next(pins.begin(), 3));
    state.lioWires.push_back(Wire(1, 0, "Trell LIOs"));
    state.lioWires.push_back(Wire(0, 20, "Trell LIOs 2"));
    pins.push_back(Pin(20));
    state.gpioPinConfig[0] = pins;
    state.gpioPinConfig[1] = {Pin(0)};
    Refresh();
    // Seventeen pins of card 0 and one of card 1; circuit 20 went to the other group.
    QCOMPARE(m_page->FindGroup("Trell LIOs")->childCount(), 18);
    QCOMPARE(m_page->FindGroup("Trell LIOs")->child(0)->text(Page::kColPinName),
             QString("Pin 0.3"));
    // Rows keep the order they were added in past the ninth: their sort key is zero-padded.
    QCOMPARE(Rows("Trell LIOs").split(", ").mid(8, 3),
             (QStringList{"Pin 0.8", "Pin 0.9", "Pin 0.10"}));

    // The first mask says which circuits are inputs, the second which inputs are set, the third
    // which outputs are set. 0x0009 makes circuits 0 and 3 inputs, and 0x0001 sets only circuit 0.
    // Circuit 1 becomes an output although its row was built as an input, because the live mask
    // overrides the first guess.
    m_page->UpdateGpioIcons(0x0009, 0x0001, 0x0000);
    QCOMPARE(States(Row("Trell LIOs", "Pin 0.0")), QString("on/blank"));
    QCOMPARE(States(Row("Trell LIOs", "Pin 0.1")), QString("blank/off"));
    QCOMPARE(States(Row("Trell LIOs", "Pin 0.3")), QString("off/blank"));
    QCOMPARE(States(Row("Trell LIOs", "Pin 0.15")), QString("blank/off"));
    QCOMPARE(States(Row("Trell LIOs", "Pin 0.16")), QString("blank/blank"));
    QCOMPARE(States(Row("Trell LIOs", "Pin 1.0")), QString("X/blank"));
    // Only the group titled exactly "Trell LIOs".
    QCOMPARE(States(Row("Trell LIOs 2", "Pin 0.20")), QString("off/blank"));

    // No inputs now, so the earlier "on" of circuit 0 must leave the input cell. 0x8002 has bits 1
    // and 15, the highest one the mask can carry.
    m_page->UpdateGpioIcons(0x0000, 0x0000, 0x8002);
    QCOMPARE(States(Row("Trell LIOs", "Pin 0.0")), QString("blank/off"));
    QCOMPARE(States(Row("Trell LIOs", "Pin 0.1")), QString("blank/on"));
    QCOMPARE(States(Row("Trell LIOs", "Pin 0.15")), QString("blank/on"));
}

// The expected "off/blank" is what Refresh() alone leaves, so in those rows the meter report must
// have been ignored.
void tst_tcSqLIOStatusDlg::gpioIconsOnlyForAConnectedUnit_data()
{
    QTest::addColumn<int>("connection");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QString>("states");
    QTest::newRow("connected") << 1 << 5u << "on/blank";
    QTest::newRow("not connected") << 0 << 5u << "off/blank";
    QTest::newRow("type 0xFFFD") << 1 << 0xFFFDu << "off/blank";
}

void tst_tcSqLIOStatusDlg::gpioIconsOnlyForAConnectedUnit()
{
    QFETCH(int, connection);
    QFETCH(uint, type);
    QFETCH(QString, states);
    // Announces the unit's id again, now with the row's type and connection, in place of the
    // settings from init().
    tcSquare& unit = m_units.AddUnit(TestAnnouncement(kUnit, type, 3, 2, 20), connection);
    unit.State().lioWires = {Wire(0, 0, "Trell LIOs", 1)};
    unit.State().gpioPinConfig[0] = {Pin(0)};
    Refresh();
    tcTrellMeterRec meters;
    // The three masks come in the order UpdateGpioIcons() takes them. Circuit 0 is an input and
    // set, so it would show "on" if the report were accepted.
    meters.lioPins.masks = {0x0001, 0x0001, 0x0000};
    m_page->UpdateStatus(meters);
    QCOMPARE(States(Row("Trell LIOs", "Pin 0.0")), states);
}

// The first surface's buttons by circuit: present and set, present, or not present.
void tst_tcSqLIOStatusDlg::surfaceIcons()
{
    // The buttons are listed out of circuit order, which shows that bits are matched by circuit
    // and not by row. The last one sits on the second surface and must keep the cells from
    // Refresh().
    Unit().State().surfaceButtonConfig = {Button(2, 0), Button(0, 0), Button(1, 0), Button(16, 0),
                                          Button(0, 1)};
    Refresh();
    tcTrellMeterRec meters;
    // Inputs present 0b011, set 0b001; outputs present 0b110, set 0b100.
    meters.lioWords.words = {0x10003, 0x10001, 0x10006, 0x10004};
    m_page->UpdateStatus(meters);
    const QString first = "Surface 1 Spares";
    QCOMPARE(States(Row(first, "Spare Btn 1")), QString("on/blank"));
    QCOMPARE(States(Row(first, "Spare Btn 2")), QString("off/off"));
    QCOMPARE(States(Row(first, "Spare Btn 3")), QString("blank/on"));
    QCOMPARE(States(Row(first, "Spare Btn 17")), QString("blank/blank"));
    QCOMPARE(States(Row("Surface 2 Spares", "Spare Btn 1")), QString("off/blank"));
}

// Apply starts from the unit's configuration: a pin without a group keeps its action, cards go in
// ascending order, and the surface list follows with each button's surface number.
void tst_tcSqLIOStatusDlg::applyKeepsPinsNotShown()
{
    tcSquareState& state = Unit().State();
    state.lioWires = {Wire(0, 1, "Trell LIOs"), Wire(2, 0, "Card 2")};
    tcIddK7Gui::tcPinEntry hidden = Pin(40);
    hidden.element154 = true;
    hidden.salvoNumber = 7;
    // Card 2 is filled in before card 0, so the ascending order checked below can't come from the
    // order of assignment.
    state.gpioPinConfig[2] = {Pin(0)};
    state.gpioPinConfig[0] = {hidden, Pin(1)};
    state.surfaceButtonConfig = {Button(0, 1), Button(3, 0)};
    Refresh();
    // What an accepted edit leaves in the rows.
    QTreeWidgetItem* row = Row("Trell LIOs", "Pin 0.1");
    // Writes only the row, not the unit's state. Apply has to merge the salvo from here into the
    // entry it takes from the unit.
    row->setData(Page::kColFireSalvo, Page::kRoleSalvo, 4);
    QTreeWidgetItem* button = Row("Surface 2 Spares", "Spare Btn 1");
    button->setData(Page::kColFireSalvo, Page::kRoleSalvo, 5);

    m_page->slot_Apply_clicked();
    QCOMPARE(m_gpioSent.size(), size_t(2));
    QCOMPARE(int(m_gpioSent[0].card), 0);
    // Circuit 40 has no row and still goes out first with its salvo 7, in the place it has in the
    // unit's list. Circuit 1 follows with the salvo 4 from its row.
    QCOMPARE(Circuits(m_gpioSent[0].pins), QString("40:7 1:4"));
    QCOMPARE(int(m_gpioSent[1].card), 2);
    QCOMPARE(Circuits(m_gpioSent[1].pins), QString("0"));
    QCOMPARE(m_surfSent.size(), size_t(1));
    QStringList buttons;
    // Prints surface/circuit:salvo with -1 for no salvo, so "1/0:5" is the edited button and
    // "0/3:-1" the untouched one.
    for (const tcIddK7Gui::tcSurfPinEntry& pin : m_surfSent[0].pins)
        buttons << QString("%1/%2:%3")
                       .arg(pin.surfaceNumber)
                       .arg(pin.pinCircuit)
                       .arg(pin.element154 ? pin.salvoNumber : -1);
    QCOMPARE(buttons.join(' '), QString("1/0:5 0/3:-1"));
    QVERIFY(m_asker->m_boxes.isEmpty());

    // Buttons the unit does not offer are sent as the unit has them.
    tcTrellInfo info = Unit().TrellInfo();
    info.featureFlags = 0;
    Unit().SetTrellInfo(info);
    Refresh();
    m_surfSent.clear();
    m_page->slot_Apply_clicked();
    QCOMPARE(m_surfSent.size(), size_t(1));
    QCOMPARE(m_surfSent[0].pins.size(), size_t(2));
    // The salvo 5 was only ever in the row, and that row is gone. The list therefore goes out as
    // the unit holds it, still with both buttons.
    QVERIFY(!m_surfSent[0].pins.front().element154);
}

void tst_tcSqLIOStatusDlg::applyWithoutSurfaceButtons()
{
    Unit().State().lioWires = {Wire(0, 1, "Trell LIOs")};
    Unit().State().gpioPinConfig[0] = {Pin(1)};
    Refresh();
    // The unit has the surface flag from init() but an empty button list, and no surface record is
    // sent for it.
    m_page->slot_Apply_clicked();
    QCOMPARE(m_gpioSent.size(), size_t(1));
    QVERIFY(m_surfSent.empty());
}

// The senders' refusals of the page's messages during Apply are told once, after it; others not.
void tst_tcSqLIOStatusDlg::applyReportsRefusals()
{
    Unit().State().surfaceButtonConfig = {Button(0, 0)};
    Refresh();
    // The connection is direct, so both refusals arrive while Apply is still running. The button
    // above is needed for this signal to be sent at all.
    connect(m_page, &Page::sig_send_surf_btn_config, m_page, [this] {
        m_page->slot_send_refused(kUnit, kMsgVisibility, "not this page's");
        m_page->slot_send_refused(kUnit, kMsgSurfacePinConfig, "too large");
    });
    // Arrives while no Apply is running and must not appear in the box afterwards. Of the three
    // refusals, only "too large" meets both conditions, the time and the message.
    m_page->slot_send_refused(kUnit, kMsgSurfacePinConfig, "before Apply");
    m_page->slot_Apply_clicked();
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker->LastBox().text, QString("The pin configuration was not sent:\ntoo large"));
}

// The hub's reports and Cancel update rows in place and add missing ones; a surface button keeps
// its surface number and group.
void tst_tcSqLIOStatusDlg::hubReportsUpdateRowsInPlace()
{
    tcSquareState& state = Unit().State();
    state.lioWires = {Wire(0, 1, "Trell LIOs"), Wire(0, 2, "Trell LIOs")};
    // Circuit 2 has a wire but no entry yet, so it has no row until the report below brings one.
    state.gpioPinConfig[0] = {Pin(1)};
    state.surfaceButtonConfig = {Button(4, 1)};
    Refresh();
    QTreeWidgetItem* row = Row("Trell LIOs", "Pin 0.1");

    tcIddK7Gui::tcPinEntry salvo = Pin(1);
    salvo.element154 = true;
    salvo.salvoNumber = 2;
    state.gpioPinConfig[0] = {salvo, Pin(2)};
    m_page->slot_square_gpio_pin_config();
    // Compares the item pointers: the row must be the same object, not a new one with the same
    // name. A rebuilt tree would also lose the user's selection and expansion.
    QCOMPARE(Row("Trell LIOs", "Pin 0.1"), row);
    QCOMPARE(row->data(Page::kColFireSalvo, Page::kRoleSalvo).toInt(), 2);
    QCOMPARE(Rows("Trell LIOs"), QString("Pin 0.1, Pin 0.2"));

    tcIddK7Gui::tcSurfPinEntry button = Button(4, 1);
    button.element154 = true;
    button.salvoNumber = 6;
    state.surfaceButtonConfig = {button};
    m_page->slot_square_surf_btn_config();
    // One row and not two: the reported button was matched to the one already shown by its circuit
    // and surface.
    QCOMPARE(Rows("Surface 2 Spares"), QString("Spare Btn 5"));
    QCOMPARE(Row("Surface 2 Spares", "Spare Btn 5")->data(Page::kColFireSalvo, Page::kRoleSalvo),
             QVariant(6));

    state.gpioPinConfig[0] = {Pin(1), Pin(2)};
    // Cancel takes the rows back to the unit's present configuration, where circuit 1 no longer
    // has a salvo; -1 is the row's value for none. It is a local matter, so nothing is sent.
    m_page->slot_Cancel_clicked();
    QCOMPARE(row->data(Page::kColFireSalvo, Page::kRoleSalvo).toInt(), -1);
    QVERIFY(m_gpioSent.empty() && m_surfSent.empty());
}

void tst_tcSqLIOStatusDlg::functionNamesFollowTheCatalogue()
{
    m_units.State().lioFunctions.SetUserName(kDoorFunction, "Door", 1, true);
    tcSrcSignal signal;
    signal.id = kMic;
    signal.SetName("Mic");
    signal.lio[0] = {1, kUnit, 0, 1, true, false, kDoorFunction, {}};
    QVERIFY(DbTest::Db().AddSignal(1, signal));
    Unit().State().lioWires = {Wire(0, 1, "Trell LIOs"), Wire(0, 2, "Trell LIOs")};
    Unit().State().gpioPinConfig[0] = {Pin(1), Pin(2)};
    Refresh();
    // The database record holds only the function's id, so renaming it in the catalogue changes no
    // signal. The row still shows the old name until the slot below runs.
    QVERIFY(m_units.State().RenameLioFunction(kDoorFunction, "Gate"));
    m_page->slot_recv_lio_data();
    QCOMPARE(Row("Trell LIOs", "Pin 0.1")->text(Page::kColFunction), QString("Gate"));
    QCOMPARE(Row("Trell LIOs", "Pin 0.2")->text(Page::kColFunction), QString("<none>"));
}

void tst_tcSqLIOStatusDlg::clickShowsTheSignal()
{
    tcSrcSignal signal;
    signal.id = kMic;
    signal.SetName("Mic");
    signal.lio[0] = {1, kUnit, 0, 1, true, false, kDoorFunction, {}};
    QVERIFY(DbTest::Db().AddSignal(1, signal));
    Unit().State().lioWires = {Wire(0, 1, "Trell LIOs"), Wire(0, 2, "Trell LIOs")};
    Unit().State().gpioPinConfig[0] = {Pin(1), Pin(2)};
    Refresh();
    QSignalSpy details(m_page, &Page::sig_show_details);
    // Neither a group nor a pin without a signal shows anything.
    emit Tree().itemClicked(m_page->FindGroup("Trell LIOs"), Page::kColPinName);
    emit Tree().itemClicked(Row("Trell LIOs", "Pin 0.2"), Page::kColSignal);
    emit Tree().itemClicked(Row("Trell LIOs", "Pin 0.1"), Page::kColSignal);
    // Three clicks, one report: it must come from the last of them, the pin that has a signal.
    QCOMPARE(details.count(), 1);
    QCOMPARE(details.at(0).at(0).toInt(), 0);
    QCOMPARE(details.at(0).at(1).value<quint32>(), kMic);
}

void tst_tcSqLIOStatusDlg::doubleClickEditsAndSends_data()
{
    QTest::addColumn<bool>("surface");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("accept");
    // The dialog run, or none; and the row's actions afterwards.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fire salvo") << false << int(Page::kColFireSalvo) << true << "tcLIOCfgDlgClass"
                                << "Evening|<none>|Take 1 presets";
    QTest::newRow("fire salvo, cancelled")
        << false << int(Page::kColFireSalvo) << false << "tcLIOCfgDlgClass"
        << "<none>|<none>|Take 1 presets";
    QTest::newRow("momentary connection")
        << false << int(Page::kColMomentary) << true << "tcLIOCfgDlgClass"
        << "<none>|DST|Take 1 presets";
    QTest::newRow("take preset") << false << int(Page::kColTakePreset) << true
                                 << "tcLIOCfgPresetDlgClass"
                                 << "<none>|<none>|<none>";
    QTest::newRow("surface button")
        << true << int(Page::kColFireSalvo) << true << "tcLIOCfgDlgClass"
        << "Evening|<none>|<none>";
    QTest::newRow("signal column") << false << int(Page::kColSignal) << true << ""
                                   << "<none>|<none>|Take 1 presets";
}

// A double click on an action runs its dialog on the row's entry; accepted, the row shows the
// edit and the unit's configuration goes out with it; cancelled, or off the action columns,
// nothing changes and nothing is sent.
void tst_tcSqLIOStatusDlg::doubleClickEditsAndSends()
{
    QFETCH(bool, surface);
    QFETCH(int, column);
    QFETCH(bool, accept);
    QFETCH(QString, dialog);
    QFETCH(QString, shown);
    m_units.State().salvos.SetSalvoName(3, "Evening");
    m_units.State().salvos.SetSalvo(3, {{kDesk, kMic, false}});
    QVERIFY(DbTest::Db().AddSignal(1, [] {
        tcSrcSignal mic;
        mic.id = kMic;
        mic.SetName("Mic");
        return mic;
    }()));
    QVERIFY(DbTest::Db().AddSignal(0, [] {
        tcDstSignal desk;
        desk.id = kDesk;
        desk.SetName("Desk");
        return desk;
    }()));
    tcSquareState& state = Unit().State();
    state.lioWires = {Wire(0, 1, "Trell LIOs")};
    tcIddK7Gui::tcPinEntry pin = Pin(1);
    pin.presets = {{kPresetUnit, 0, 1}};
    state.gpioPinConfig[0] = {pin};
    state.surfaceButtonConfig = {Button(4, 1)};
    Refresh();
    QTreeWidgetItem* row =
        surface ? Row("Surface 2 Spares", "Spare Btn 5") : Row("Trell LIOs", "Pin 0.1");
    QVERIFY(row != nullptr);

    // Clicks the real button, so the dialog's own accept or reject path runs, and hands its result
    // code back to the asker.
    const auto finish = [accept](QDialog& shownDialog) {
        Child<QPushButton>(shownDialog, accept ? "pushButton_OK" : "pushButton_Cancel")->click();
        return shownDialog.result();
    };
    // The handlers are found by the dialog's class name. They capture the test's locals by
    // reference, so they may run only until this function returns.
    m_asker->m_dialogs["tcLIOCfgDlgClass"] = [&](QDialog& cfg) {
        if (column == Page::kColFireSalvo) {
            Child<QGroupBox>(cfg, "groupBox_FireSalvo")->setChecked(true);
            QComboBox& salvos = *Child<QComboBox>(cfg, "comboBox_SalvoId");
            // Looks the salvo up by its stored number, which doesn't depend on where the list
            // places it.
            salvos.setCurrentIndex(salvos.findData(3u));
        } else {
            Child<QGroupBox>(cfg, "groupBox_FireXYC")->setChecked(true);
            for (const char* name : {"comboBox_DstId", "comboBox_SrcId"}) {
                QComboBox& combo = *Child<QComboBox>(cfg, name);
                // The database holds one source and one destination, so the last entry of each
                // list is that signal, whatever stands before it.
                combo.setCurrentIndex(combo.count() - 1);
            }
        }
        return finish(cfg);
    };
    m_asker->m_dialogs["tcLIOCfgPresetDlgClass"] = [&](QDialog& presets) {
        Child<QGroupBox>(presets, "groupBox_preset")->setChecked(false);
        return finish(presets);
    };
    emit Tree().itemDoubleClicked(row, column);
    // A group row is never edited.
    emit Tree().itemDoubleClicked(m_page->FindGroup("Trell LIOs"), column);

    // The group's double click counts here too: a second dialog would make the list longer than
    // the one expected entry.
    QCOMPARE(m_asker->m_dialogsRun, dialog.isEmpty() ? QStringList() : QStringList{dialog});
    QStringList texts;
    for (const int action : {Page::kColFireSalvo, Page::kColMomentary, Page::kColTakePreset})
        texts << row->text(action).section(' ', 0, action == Page::kColTakePreset ? 2 : 0);
    QCOMPARE(texts.join('|'), shown);
    const bool sent = accept && !dialog.isEmpty();
    // Both records go out after an accepted edit, whichever kind of row was edited, because the
    // whole configuration is sent.
    QCOMPARE(m_gpioSent.size(), size_t(sent ? 1 : 0));
    QCOMPARE(m_surfSent.size(), size_t(sent ? 1 : 0));
    if (!sent)
        return;
    const tcIddK7Gui::tcPinEntry& sentPin = m_gpioSent[0].pins.front();
    const tcIddK7Gui::tcSurfPinEntry& sentButton = m_surfSent[0].pins.front();
    // The surface number must survive the trip through the row and the dialog, whether or not this
    // button was the one edited.
    QCOMPARE(int(sentButton.surfaceNumber), 1);
    const tcIddK7Gui::tcPinEntry& edited = surface ? sentButton : sentPin;
    QCOMPARE(edited.element154, column == Page::kColFireSalvo);
    QCOMPARE(edited.salvoNumber, uint16_t(column == Page::kColFireSalvo ? 3 : 0xFFFF));
    QCOMPARE(edited.element153, column == Page::kColMomentary);
    if (column == Page::kColMomentary)
        QVERIFY(edited.dstId == kDesk && edited.srcId == kMic);
    // The pin keeps its preset when another action or the button is edited; only the preset dialog
    // takes it away.
    QCOMPARE(sentPin.presets.size(), size_t(column == Page::kColTakePreset ? 0 : 1));
}

void tst_tcSqLIOStatusDlg::pageImage()
{
    m_units.State().lioFunctions.SetUserName(kDoorFunction, "Door", 1, true);
    m_units.State().salvos.SetSalvoName(3, "Evening");
    tcSrcSignal signal;
    signal.id = kMic;
    signal.SetName("Mic");
    signal.lio[0] = {1, kUnit, 0, 1, true, false, kDoorFunction, {}};
    QVERIFY(DbTest::Db().AddSignal(1, signal));
    tcSquareState& state = Unit().State();
    tPins pins;
    for (uint16_t circuit = 0; circuit < 6; ++circuit) {
        state.lioWires.push_back(Wire(0, circuit, "Trell LIOs", circuit < 3 ? 1 : 2));
        pins.push_back(Pin(circuit));
    }
    // A salvo on the first pin and a preset on the last put longer texts into the action columns
    // before the check for cut texts.
    pins.front().element154 = true;
    pins.front().salvoNumber = 3;
    pins.back().presets = {{kPresetUnit, 0, 1}};
    state.lioWires.push_back(Wire(1, 0, "Software LIOs"));
    state.gpioPinConfig[0] = pins;
    state.gpioPinConfig[1] = {Pin(0)};
    state.surfaceButtonConfig = {Button(0, 0), Button(1, 0)};
    Refresh();
    Tree().expandAll();
    m_tabs->resize(1140, 420);
    // Circuits 0 to 2 are inputs with 0 and 2 set, and of the outputs circuit 4 is set, so the
    // picture shows both states on both sides.
    m_page->UpdateGpioIcons(0x0007, 0x0005, 0x0010);
    // Both buttons of the first surface are present as inputs and the first is set; the two zero
    // words leave the output cells blank.
    m_page->UpdateLioIcons(0x3, 0x1, 0x0, 0x0);
    // Lets the resize and the new layout take effect before sizes are measured and the page is
    // drawn.
    QApplication::processEvents();

    QCOMPARE(m_page->windowTitle(), QString("LIO Info"));
    QVERIFY(!Child<QPushButton>(*m_page, "mpApply")->isVisible());
    QVERIFY(!Child<QPushButton>(*m_page, "mpCancel")->isVisible());
    // Both checks return the names or texts at fault, so an empty string is the pass and a failure
    // tells what to look at.
    QCOMPARE(ScreenChecks::NotWhollyShown(*m_page, {"treeWidget_Status"}), QString());
    QCOMPARE(ScreenChecks::CutTexts(*m_page), QString());
    for (const QIcon* icon : {&m_page->OnIcon(), &m_page->OffIcon()})
        QVERIFY(ScreenChecks::ShowsADrawing(icon->pixmap(18, 18).toImage()));
    QVERIFY(!m_page->BlankIcon().isNull());
    // The picture goes beside the test program, and the next run overwrites it.
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/lio-info-page.png"));
}

// Supplies main() with an application object and runs the slots. The generated moc code is
// included after it because the Q_OBJECT class is defined in a source file and must be complete at
// that point.
QTEST_MAIN(tst_tcSqLIOStatusDlg)
#include "tst_tcSqLIOStatusDlg.moc"
