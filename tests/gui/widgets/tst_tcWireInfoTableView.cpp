// The wire table: rows built from a unit's wire list, details and signals; cells, roles and wire
// names; sorting; a refill; and the CSV file with its safe quoting.
#include "gui/widgets/tcWireInfoTableView.h"

#include "common/core/CircuitNames.h"
#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcCircuitSigRec.h"
#include "gui/db/tcDbColumn.h"
#include "gui/widgets/tcModelWireInfo.h"
#include "gui/widgets/tcWireSortFilterProxyModel.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

#include <vector>

using tWires = std::vector<tcSigChannel>;
using tUses = std::vector<tcCircuitSigRec>;
using tDetails = tcModelWireInfo::tDetails;
// QTest passes column values through QVariant, so the list and detail types used in addColumn and
// QFETCH are declared as metatypes here.
Q_DECLARE_METATYPE(tWires)
Q_DECLARE_METATYPE(tUses)
Q_DECLARE_METATYPE(tDetails)

namespace {

constexpr int kSources = tcModelWireInfo::kSources;
constexpr int kDestinations = tcModelWireInfo::kDestinations;
constexpr int kUnit = 5;
// The signal id of a row whose wire no signal uses. Describe prints it as ffff, while the table's
// own Sig Id cell stays empty.
constexpr uint32_t kFree = tcWireInfoRow::kFree;

// Builds an id of unit 5. The unit sits above the low 22 bits, so Id(7) is 5 << 22 | 7 =
// 0x1400007, which is how the ids in the expected strings come about.
uint32_t Id(uint32_t number, uint32_t deviceType = kSigDevTrell, uint32_t set = 0)
{
    return MakeSigId(kUnit, deviceType, set, number);
}

// One signal's use of one circuit, as BuildRows takes it. The circuit comes first and the card
// last, the reverse of the "card/circuit" order in the expected strings: Use(9, Id(1), "One", 1,
// 3) is wire 3/9 with width 1.
tcCircuitSigRec Use(uint16_t circuit, uint32_t id, const char* name, uint8_t width = 1,
                    uint8_t card = 0)
{
    tcCircuitSigRec use;
    use.card = card;
    use.circuit = circuit;
    use.id = id;
    use.name = QLatin1String(name);
    use.width = width;
    return use;
}

// "card/circuit id name width details" per row, rows joined by " | "; the id in hex.
QString Describe(const std::vector<tcWireInfoRow>& rows)
{
    QStringList parts;
    for (const tcWireInfoRow& row : rows) {
        // The details bring their own leading blank, so a row without details ends right after its
        // width and the expected strings need no trailing space.
        parts << QStringLiteral("%1/%2 %3 %4 %5%6")
                     .arg(row.card)
                     .arg(row.circuit)
                     .arg(row.sigId, 0, 16)
                     .arg(row.assigned)
                     .arg(row.width)
                     .arg(row.details.isEmpty() ? QString() : " " + row.details);
    }
    return parts.join(QStringLiteral(" | "));
}

// The column's texts through the model (or view) given, top to bottom, joined by " ".
QStringList Column(const QAbstractItemModel& model, int column)
{
    // Reads the display text through the base class, so the source model gives the built order and
    // a proxy gives the sorted one. The list is left unjoined because some tests compare empty
    // cells.
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

// Tests the table in layers: BuildRows alone, then the model and its sorting proxy with rows
// handed to them, then the whole view filled from the hub's current unit and the database. The
// database fixture and the fake hub are shared by the test functions, so init has to clear what
// the previous one left in them.
class tst_tcWireInfoTableView : public QObject
{
    Q_OBJECT

private slots:
    // A failed QVERIFY here makes QTest skip the test functions, so none of them runs without a
    // database.
    void initTestCase() { QVERIFY(m_db.Open()); }
    void cleanupTestCase() { m_db.Close(); }
    void init();

    void buildRows_data();
    void buildRows();
    void modelAndProxyPassTheTester();
    void cellsAndRoles();
    void wireNames_data();
    void wireNames();
    void sorting_data();
    void sorting();
    void fillFromTheCurrentUnit();
    void saveCsv();
    void unwritableDevice();
    void tableImage();

private:
    tcPageContext Context() { return TestPageContext(m_units, m_db.m_app); }
    // Unit 5 with four source and two destination circuits and two source signals sharing
    // circuit 1, the current unit.
    tcSquare& AddUnitWithSignals();

    tcDbFixture m_db;
    tcFakeHubReader m_units;
};

// QTest calls this before each data row as well as before each test function, so every row starts
// from a reset database and an empty hub.
void tst_tcWireInfoTableView::init()
{
    m_db.Reset();
    // The expected ids are plain hex such as 01400002, so the dotted form has to be off.
    m_db.m_app.set_sig_dotted(false);
    // The loop runs over a copy of the ids, because RemoveUnit changes the hub's set of units
    // while the loop is going.
    for (const int id : QList<int>(m_units.SquareIds()))
        m_units.RemoveUnit(id);
    // -1 stands for no current unit. A test that fills the view has to choose one first, as
    // AddUnitWithSignals does.
    m_units.SetCurrentSquareId(-1);
}

void tst_tcWireInfoTableView::buildRows_data()
{
    QTest::addColumn<tWires>("wires");
    QTest::addColumn<tDetails>("details");
    QTest::addColumn<tUses>("uses");
    QTest::addColumn<QString>("expected");

    const tWires four = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    QTest::newRow("free wires in the list's order")
        << tWires{{0, 3}, {0, 1}, {1, 0}} << tDetails() << tUses()
        << "0/3 ffff <free> 0 | 0/1 ffff <free> 0 | 1/0 ffff <free> 0";
    QTest::newRow("used wires first, in the database's order, then the free ones")
        << four << tDetails() << tUses{Use(2, Id(7), "Seven", 2), Use(0, Id(3), "Three")}
        << "0/2 1400007 Seven 2 | 0/0 1400003 Three 1 | 0/1 ffff <free> 0 | 0/3 ffff <free> 0";
    // "Four" is stereo and takes circuits 1 and 2, hence two rows with the same id. "Nine" comes
    // later on circuit 1, so only its name is appended there: the row keeps id 1400004 and width
    // 2.
    QTest::newRow("two signals on one wire share its row, the first one's id and width")
        << four << tDetails()
        << tUses{Use(1, Id(4), "Four", 2), Use(2, Id(4), "Four", 2), Use(1, Id(9), "Nine")}
        << "0/1 1400004 Four, Nine 2 | 0/2 1400004 Four 2 | 0/0 ffff <free> 0 | 0/3 ffff <free> 0";
    // Both details are for circuit 1 but on different cards, so a lookup by circuit alone would
    // mix them up. One lands on a used row, the other on a free row.
    QTest::newRow("details by card and circuit, used or free")
        << tWires{{0, 0}, {0, 1}, {2, 1}} << tDetails{{{0, 1}, "*fault"}, {{2, 1}, "card 2"}}
        << tUses{Use(1, Id(1), "One")}
        << "0/1 1400001 One 1 *fault | 0/0 ffff <free> 0 | "
           "2/1 ffff <free> 0 card 2";
    // The row is made from the use and not from the wire list, so a signal patched to 3/9 stays
    // visible although the list names only 0/0.
    QTest::newRow("a used wire missing from the list still has its row")
        << tWires{{0, 0}} << tDetails() << tUses{Use(9, Id(1), "One", 1, 3)}
        << "3/9 1400001 One 1 | 0/0 ffff <free> 0";
    // The use takes one of the two equal entries out of the list; the other is left over and
    // becomes a free row.
    QTest::newRow("a wire listed twice loses one entry per use")
        << tWires{{0, 0}, {0, 0}} << tDetails() << tUses{Use(0, Id(1), "One")}
        << "0/0 1400001 One 1 | 0/0 ffff <free> 0";
    QTest::newRow("no wires, no signals") << tWires() << tDetails() << tUses() << "";
}

void tst_tcWireInfoTableView::buildRows()
{
    QFETCH(tWires, wires);
    QFETCH(tDetails, details);
    QFETCH(tUses, uses);
    QFETCH(QString, expected);

    // BuildRows is static and works on its arguments alone, so no hub unit or signal records are
    // set up. Comparing the described text makes a failure print the whole row list.
    QCOMPARE(Describe(tcModelWireInfo::BuildRows(wires, details, uses)), expected);
}

void tst_tcWireInfoTableView::modelAndProxyPassTheTester()
{
    m_units.AddUnit(kUnit);
    tcModelWireInfo model(m_units, m_db.m_app, kSources);
    tcWireSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // With dynamic sorting on, the proxy puts rows in order as SetRows inserts them, without
    // another call to sort.
    proxy.setDynamicSortFilter(true);
    proxy.sort(tcModelWireInfo::kColCircuit);
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    // The testers are attached while the model is still empty, so they follow each insertion and
    // removal below. In QtTest mode a broken model rule counts as a test failure.
    QAbstractItemModelTester modelTester(&model, mode);
    QAbstractItemModelTester proxyTester(&proxy, mode);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    const tWires wires = {{0, 3}, {0, 1}, {0, 2}, {1, 0}};
    // The used wire is built first, giving circuits 2, 3, 1, 0. That differs from the sorted
    // order, so the next check can pass only if the proxy really sorts.
    model.SetRows(kUnit, tcModelWireInfo::BuildRows(wires, {}, {Use(2, Id(1), "One")}), false);
    // Card 1 after every circuit of card 0.
    QCOMPARE(Column(proxy, tcModelWireInfo::kColCircuit).join(' '), QStringLiteral("1 2 3 0"));
    proxy.sort(tcModelWireInfo::kColSigId, Qt::DescendingOrder);
    // The refill happens under another sort column and direction, and shrinks four rows to one.
    // The last argument is what ShowDetails reports afterwards.
    model.SetRows(kUnit, tcModelWireInfo::BuildRows({{0, 5}}, {{{0, 5}, "x"}}, {}), true);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.ShowDetails());
    // The next unit has no wires: the rows of the one before must not stay.
    model.SetRows(7, {}, false);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(proxy.rowCount(), 0);
    QCOMPARE(model.UnitId(), 7);
    // The first SetRows found nothing to remove. Replacing the four rows and then dropping the
    // single one give one removal each.
    QCOMPARE(removed.count(), 2);
    // Clearing an empty model must stay silent: Qt has no valid range to announce for the removal
    // of zero rows.
    model.Clear();
    QCOMPARE(removed.count(), 2);
}

void tst_tcWireInfoTableView::cellsAndRoles()
{
    m_units.AddUnit(kUnit);
    tcModelWireInfo model(m_units, m_db.m_app, kSources);
    // Card 3, circuit 258. The circuit is above 255, so a value cut to one byte would show up as 2
    // in the checks below.
    tcSigChannel second{3, 258};
    model.SetRows(kUnit,
                  tcModelWireInfo::BuildRows({{0, 0}, second}, {{{3, 258}, "*no clock"}},
                                             {Use(0, Id(2), "Used", 2)}),
                  true);
    using M = tcModelWireInfo;

    // The second row is free: it holds id 0xFFFF and width 0, but both cells show empty text
    // instead of those values.
    QCOMPARE(Column(model, M::kColSigId), (QStringList{"01400002", ""}));
    QCOMPARE(Column(model, M::kColWidth), (QStringList{"Stereo", ""}));
    QCOMPARE(Column(model, M::kColAssigned), (QStringList{"Used", "<free>"}));
    QCOMPARE(Column(model, M::kColCard), (QStringList{"0", "3"}));
    QCOMPARE(Column(model, M::kColCircuit), (QStringList{"0", "258"}));
    QCOMPARE(Column(model, M::kColDetails), (QStringList{"", "*no clock"}));
    // Code that needs the id must ask by role, since the display text of a free wire is empty and
    // cannot be turned back into kFree.
    QCOMPARE(model.index(1, M::kColSigId).data(M::kRoleSigId).toUInt(), kFree);
    QCOMPARE(model.index(0, M::kColCard).data(Qt::UserRole).toUInt(), Id(2));
    // The card goes in the upper 16 bits and the circuit in the lower 16: 3 << 16 | 258 = 196866.
    // The two user roles are answered in columns other than Sig Id too.
    QCOMPARE(model.index(1, M::kColAssigned).data(Qt::UserRole + 1).toUInt(), 3u << 16 | 258u);

    // Only a row whose details begin with "*" is red, in every column.
    for (int column = 0; column < M::kColumnCount; ++column) {
        QVERIFY(!model.index(0, column).data(Qt::BackgroundRole).isValid());
        QCOMPARE(model.index(1, column).data(Qt::BackgroundRole).value<QBrush>(),
                 QBrush(QColor(240, 0, 0)));
    }
    QVERIFY(!model.index(0, M::kColAssigned).data(Qt::ToolTipRole).isValid());

    QStringList headers;
    for (int column = 0; column < M::kColumnCount; ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    // Fixes the order of the columns as well as their titles; the CSV header repeats the same
    // seven after its own three.
    QCOMPARE(headers.join(','), QStringLiteral("Card,Circuit,Details,Wire,Sig Id,Width,Assigned"));
    QVERIFY(!model.headerData(M::kColumnCount, Qt::Horizontal).isValid());
    // Row headers count from 0. Qt's default headerData would give "2" for section 1.
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("1"));
}

void tst_tcWireInfoTableView::wireNames_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<uint32_t>("sigId");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<QString>("name");

    // Unit 5 is of type 5: mic inputs for sources, line outputs for destinations.
    QTest::newRow("free source wire") << kSources << kFree << 0 << "Mic Input 1";
    // Outputs are named in left/right pairs, so circuit 1 is the right half of output 1. Mic
    // inputs are counted singly: circuit 1 is Mic Input 2.
    QTest::newRow("free destination wire") << kDestinations << kFree << 1 << "Output 1 RT";
    QTest::newRow("unit's user set") << kSources << Id(1) << 1 << "Mic Input 2";
    // Circuit 3073 gets the name of circuit 1 with the bank letter added.
    QTest::newRow("second bank") << kSources << Id(1, kSigDevTrell, 2) << 3073 << "Mic Input 2 (B)";
    // The same set names opposite ends of the mixer by direction: what the mixer puts out is a
    // source, what it takes in is a destination.
    QTest::newRow("mixer outputs name sources")
        << kSources << Id(1, kSigDevTrell, 3) << 3328 << "UMix-1 Out A LT";
    QTest::newRow("mixer inputs name destinations")
        << kDestinations << Id(1, kSigDevTrell, 3) << 3329 << "UMix-1 In 1 RT";
    QTest::newRow("processor set 5")
        << kSources << Id(1, kSigDevTrell, 5) << 3584 << "Audio Processor A Input LT";
    QTest::newRow("processor set 7")
        << kDestinations << Id(1, kSigDevTrell, 7) << 3592 << "Audio Processor B Output LT";
    // Circuit 3584 again, as for set 5, but set 6 takes its name from FormatCircuitNameFixed. The
    // expected text is computed by that function, so this row checks which formatter is chosen and
    // not its wording.
    QTest::newRow("fixed processor set 6")
        << kSources << Id(1, kSigDevTrell, 6) << 3584
        << QString::fromStdString(FormatCircuitNameFixed(0, 3584));
    QTest::newRow("another set of the unit")
        << kSources << Id(1, kSigDevTrell, 9) << 2 << "Mic Input 3";
    QTest::newRow("surface") << kSources << Id(1, kSigDevSurface, 4) << 0 << "Surface";
    QTest::newRow("surface internal")
        << kSources << Id(1, kSigDevSurfaceInternal) << 0 << "Surface";
    // Circuits pair up into stereo streams: 3 / 2 = 1 gives the second stream, and the odd circuit
    // is its right side.
    QTest::newRow("PC driver") << kSources << Id(1, kSigDevPcDriver, 1) << 3 << "Stream 2 RT";
    // The set field of a peripheral's id is its device number. Set 4 matches the "Desk" entry that
    // wireNames adds to the unit.
    QTest::newRow("named peripheral") << kSources << Id(1, kSigDevPeripheral, 4) << 0 << "Desk";
    // No peripheral 6 is registered in the unit, so the name falls back to the number.
    QTest::newRow("unnamed peripheral")
        << kSources << Id(1, kSigDevPeripheral, 6) << 0 << "Peripheral Device 6";
    QTest::newRow("AES67") << kDestinations << Id(1, kSigDevAes67, 2) << 0 << "AES67";
    QTest::newRow("bridge") << kSources << Id(1, kSigDevBridge, 1) << 0 << "Bridge";
    QTest::newRow("translator: no name") << kSources << Id(1, kSigDevTranslator) << 0 << "";
    QTest::newRow("unknown device type: no name") << kSources << Id(1, 9) << 0 << "";
}

void tst_tcWireInfoTableView::wireNames()
{
    QFETCH(int, direction);
    QFETCH(uint32_t, sigId);
    QFETCH(int, circuit);
    QFETCH(QString, name);

    tcSquare& unit = m_units.AddUnit(kUnit);
    tcPeripheralInfo desk;
    desk.deviceNumber = 4;
    desk.name = "Desk";
    unit.State().peripherals.push_back(desk);
    tcModelWireInfo model(m_units, m_db.m_app, direction);
    // An empty row list is enough here: the call only tells the model which unit it is about.
    // WireName takes its row as an argument, so that row need not be in the model.
    model.SetRows(kUnit, {}, false);
    tcWireInfoRow row;
    row.circuit = circuit;
    row.sigId = sigId;
    QCOMPARE(model.WireName(row), name);

    // The same row of a unit that has gone: no name.
    m_units.RemoveUnit(kUnit);
    QCOMPARE(model.WireName(row), QString());
}

void tst_tcWireInfoTableView::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    // By card, then circuit, as numbers: text order would put "10" before "9".
    QTest::newRow("card") << int(tcModelWireInfo::kColCard) << "0/9 0/10 1/2 2/0 3/4 10/1";
    QTest::newRow("circuit") << int(tcModelWireInfo::kColCircuit) << "0/9 0/10 1/2 2/0 3/4 10/1";
    // By id as a number: a free wire counts as 0xFFFF, after the ids of unit 0 and before those of
    // unit 1, where its empty text would sort first. Equal keys keep the built order. Unit 600's
    // id has the top bit set: as a signed number it would come first.
    QTest::newRow("signal id") << int(tcModelWireInfo::kColSigId) << "1/2 2/0 0/10 0/9 10/1 3/4";
    // "<free>" sorts before the letters. The two rows named "a" tie and keep the order in which
    // they were built, 1/2 before 2/0.
    QTest::newRow("assigned, as text")
        << int(tcModelWireInfo::kColAssigned) << "0/10 0/9 1/2 2/0 10/1 3/4";
}

void tst_tcWireInfoTableView::sorting()
{
    QFETCH(int, column);
    QFETCH(QString, expected);

    m_units.AddUnit(kUnit);
    tcModelWireInfo model(m_units, m_db.m_app, kSources);
    // As numbers the keys are 7, 0x100, 0xFFFF for the two free wires, 0x400001 for unit 1 and
    // 0x96000001 for unit 600, which gives the expected order for the id column.
    const uint32_t low = MakeSigId(0, 0, 0, 0x100);
    const uint32_t high = MakeSigId(1, 0, 0, 1);
    const uint32_t top = MakeSigId(600, 0, 0, 1);
    // Built order is 10/1, 1/2, 2/0, 3/4, then the free 0/10 and 0/9. No expected order equals it,
    // so a sort that did nothing would fail in every data row.
    model.SetRows(kUnit,
                  tcModelWireInfo::BuildRows({{0, 10}, {0, 9}}, {},
                                             {Use(1, high, "b", 1, 10), Use(2, 7, "a", 1, 1),
                                              Use(0, low, "a", 1, 2), Use(4, top, "c", 1, 3)}),
                  false);
    tcWireSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(column);
    QStringList wires;
    for (int row = 0; row < proxy.rowCount(); ++row)
        wires << proxy.index(row, tcModelWireInfo::kColCard).data().toString() + "/" +
                     proxy.index(row, tcModelWireInfo::kColCircuit).data().toString();
    QCOMPARE(wires.join(' '), expected);
}

tcSquare& tst_tcWireInfoTableView::AddUnitWithSignals()
{
    // The circuit counts have to be in the announcement before AddUnit, because the unit is made
    // from it. Four inputs become the source wires 0/0 to 0/3, two outputs the destination wires
    // 0/0 and 0/1.
    tcIddK7Gui::tcTrellAnnounce announce = TestAnnouncement(kUnit);
    announce.info.inputCircuits = 4;
    announce.info.outputCircuits = 2;
    tcSquare& unit = m_units.AddUnit(announce);
    m_units.SetCurrentSquareId(kUnit);
    for (const auto& [number, name] : {std::pair{1u, "First"}, std::pair{2u, "Second"}}) {
        tcSrcSignal source;
        source.id = Id(number);
        source.width = 1;
        source.SetName(name);
        // Both signals sit on card 0, circuit 1, so the source table gets one shared row reading
        // "First, Second".
        source.channels[0] = {0, 1};
        // QVERIFY returns without a value when it fails, which does not compile in a function
        // returning a reference; the lambda gives it a void function to leave. A failure is still
        // recorded, but the loop goes on.
        [&] { QVERIFY(DbTest::Db().AddSignal(kDbDirSource, source)); }();
    }
    return unit;
}

void tst_tcWireInfoTableView::fillFromTheCurrentUnit()
{
    tcSquare& unit = AddUnitWithSignals();
    const tcPageContext context = Context();
    tcWireInfoTableView sources;
    tcWireInfoTableView destinations;
    // A new view has no direction until SetDirection is called, which therefore comes before Fill
    // here.
    QCOMPARE(sources.Direction(), -1);
    sources.SetDirection(context, kSources);
    destinations.SetDirection(context, kDestinations);
    QCOMPARE(sources.horizontalHeader()->sortIndicatorSection(), int(tcModelWireInfo::kColCircuit));

    sources.Fill();
    destinations.Fill();
    // Model() is the wire model with its rows as built, while model() with a small m is what the
    // view shows, sorted. The used wire 0/1 leads here but stands second on screen.
    QCOMPARE(Describe(sources.Model()->Rows()),
             QStringLiteral("0/1 1400001 First, Second 1 | 0/0 ffff <free> 0 | "
                            "0/2 ffff <free> 0 | 0/3 ffff <free> 0"));
    QCOMPARE(Describe(destinations.Model()->Rows()),
             QStringLiteral("0/0 ffff <free> 0 | 0/1 ffff <free> 0"));
    // No details reported yet: the column is hidden.
    QVERIFY(sources.isColumnHidden(tcModelWireInfo::kColDetails));
    // On screen by circuit, in the file as built.
    QCOMPARE(Column(*sources.model(), tcModelWireInfo::kColCircuit).join(' '),
             QStringLiteral("0 1 2 3"));

    // The key is card and circuit. Only the source map is changed, so after both tables are
    // refilled the details column appears in one and stays hidden in the other.
    unit.State().srcWireInfo[{0, 2}] = "patched";
    sources.Fill();
    destinations.Fill();
    QVERIFY(!sources.isColumnHidden(tcModelWireInfo::kColDetails));
    QVERIFY(destinations.isColumnHidden(tcModelWireInfo::kColDetails));
    // Index 2 in built order is wire 0/2, since the rows run 0/1, 0/0, 0/2, 0/3.
    QCOMPARE(sources.Model()->Rows().at(2).details, QStringLiteral("patched"));

    // Another current unit without wires or signals, then none at all: nothing of unit 5 stays.
    m_units.AddUnit(9);
    m_units.SetCurrentSquareId(9);
    sources.Fill();
    QCOMPARE(sources.model()->rowCount(), 0);
    QCOMPARE(sources.Model()->UnitId(), 9);
    // Goes back to unit 5 so that the table holds four rows again; going from an empty table to no
    // current unit would prove nothing.
    m_units.SetCurrentSquareId(kUnit);
    sources.Fill();
    QCOMPARE(sources.model()->rowCount(), 4);
    m_units.SetCurrentSquareId(-1);
    sources.Fill();
    QCOMPARE(sources.model()->rowCount(), 0);
}

void tst_tcWireInfoTableView::saveCsv()
{
    tcSquare& unit = AddUnitWithSignals();
    unit.State().srcWireInfo[{0, 0}] = "a,b";
    // Quotes and a line break both force the field into quotes, and the inner quotes are doubled.
    // The break stays in the field, so one record covers two lines of the file.
    unit.State().srcWireInfo[{0, 2}] = "say \"hi\"\nthere";
    // Text that already starts with an apostrophe gets a second one, so it stays distinct from
    // text where the mark was added.
    unit.State().srcWireInfo[{0, 3}] = "'patched";
    // A gain is a number and stays one; text a spreadsheet would run gets the mark.
    unit.State().dstWireInfo[{0, 0}] = "-6.0";
    unit.State().dstWireInfo[{0, 1}] = "=SUM(A1)";
    const tcPageContext context = Context();
    tcWireInfoTableView sources;
    tcWireInfoTableView destinations;
    sources.SetDirection(context, kSources);
    destinations.SetDirection(context, kDestinations);
    sources.Fill();
    destinations.Fill();
    // Sorting on screen leaves the file's order alone.
    sources.sortByColumn(tcModelWireInfo::kColCircuit, Qt::DescendingOrder);

    QBuffer both;
    QVERIFY(both.open(QIODevice::WriteOnly));
    QVERIFY(sources.WriteCsv(both, true, kUnit, QStringLiteral("Studio, A")));
    // Written to the same open device without a header, so the destination rows follow the source
    // rows and form one table.
    QVERIFY(destinations.WriteCsv(both, false, kUnit, QStringLiteral("-Studio")));
    const QByteArray expected =
        "Trell Id,Trell Name,Type,Card,Circuit,Details,Wire,Sig Id,Width,Assigned\n"
        "5,\"Studio, A\",Src,0,1,,Mic Input 2,01400001,Mono,\"First, Second\"\n"
        "5,\"Studio, A\",Src,0,0,\"a,b\",Mic Input 1,,,<free>\n"
        "5,\"Studio, A\",Src,0,2,\"say \"\"hi\"\"\nthere\",Mic Input 3,,,<free>\n"
        "5,\"Studio, A\",Src,0,3,''patched,Mic Input 4,,,<free>\n"
        "5,'-Studio,Dst,0,0,-6.0,Output 1 LT,,,<free>\n"
        "5,'-Studio,Dst,0,1,'=SUM(A1),Output 1 RT,,,<free>\n";
    // The unit's name goes through the same quoting as the cells: the comma puts "Studio, A" in
    // quotes, and the leading minus gives "-Studio" the mark, while the number -6.0 is left as it
    // is.
    QCOMPARE(both.data(), expected);

    // The header line goes first when asked for.
    QBuffer alone;
    QVERIFY(alone.open(QIODevice::WriteOnly));
    QVERIFY(destinations.WriteCsv(alone, true, kUnit, QStringLiteral("Studio")));
    QVERIFY(alone.data().startsWith("Trell Id,Trell Name,Type,"));
    // One header line and two destination rows. None of these fields holds a line break, so
    // counting them counts the records.
    QCOMPARE(alone.data().count('\n'), 3);
}

void tst_tcWireInfoTableView::unwritableDevice()
{
    AddUnitWithSignals();
    tcWireInfoTableView sources;
    sources.SetDirection(Context(), kSources);
    sources.Fill();
    // Not open, then open only to be read.
    QBuffer device;
    // The expected warning has to be announced before the call. QTest fails the test if it does
    // not arrive, so this also shows that WriteCsv really tried to write.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): device not open");
    QVERIFY(!sources.WriteCsv(device, true, kUnit, QStringLiteral("Studio")));
    QVERIFY(device.open(QIODevice::ReadOnly));
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY(!sources.WriteCsv(device, false, kUnit, QStringLiteral("Studio")));
}

// Saves a picture of the table for a person to look at. The test checks only that the window
// appears and the file can be written, not what the picture shows.
void tst_tcWireInfoTableView::tableImage()
{
    tcSquare& unit = AddUnitWithSignals();
    // The leading "*" makes this row red; the plain text on circuit 3 gives an uncoloured row with
    // details to compare it with.
    unit.State().srcWireInfo[{0, 0}] = "*no signal";
    unit.State().srcWireInfo[{0, 3}] = "patched to desk 2";
    tcWireInfoTableView sources;
    sources.SetDirection(Context(), kSources);
    sources.resize(640, 200);
    sources.Fill();
    sources.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sources));
    // The picture goes next to the test program under a fixed name, so each run replaces the one
    // before.
    QVERIFY(sources.grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("wire_info_table.png")));
}

// Widgets need an application object, which this macro creates before running the tests. The moc
// file is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(tst_tcWireInfoTableView)
#include "tst_tcWireInfoTableView.moc"
