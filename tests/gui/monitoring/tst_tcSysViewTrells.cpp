// The "Trells" and "Trell Status" pages over three emulated units: the texts and sort keys of
// their cells, numeric address order, the column groups, the signal counts taken once per fill,
// a unit that left the hub, the status dots and the models under QAbstractItemModelTester.
#include "gui/monitoring/tcSysViewTrells.h"

#include "common/core/CardTypeNames.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/monitoring/tcSysViewStatusDelegates.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/monitoring/tcSysViewTrellStatus.h"
#include "gui/monitoring/tcTrellModel.h"
#include "gui/monitoring/tcTrellStatusModel.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcSysViewFixture.h"
#include "tests/support/tcTestPageContext.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Rows are read in the order the given model holds them, so the view's proxy gives the sorted
// order. Values pass through toString(): a count of 2 is compared as "2", and an invalid value
// becomes an empty text.
QStringList ColumnTexts(const QAbstractItemModel& model, int column, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data(role).toString();
    return texts;
}

// Hiding belongs to the view and leaves the model's columnCount() as it is, so the view is asked
// about each column. The result holds logical column numbers in ascending order.
QList<int> VisibleColumns(const QTableView& view)
{
    QList<int> columns;
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        if (!view.isColumnHidden(column))
            columns << column;
    }
    return columns;
}

// Both ends are included: Range(8, 31) gives 24 values. A first above last gives an empty list.
QList<int> Range(int first, int last)
{
    QList<int> values;
    for (int value = first; value <= last; ++value)
        values << value;
    return values;
}

} // namespace

// The fixture is opened once for the whole run, while init() and cleanup() surround each test
// function and each data row, so changes to units, preferences or the database must not be relied
// on in the next one. The tests change the fixture first and then build a page, since a page fills
// itself on construction. Expectations are read mostly through the view's model, that is, as the
// operator would see the rows.
class tst_tcSysViewTrells : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    // A failed QVERIFY in init() makes Qt Test skip the test body, so no test runs on a half-reset
    // fixture.
    void init() { QVERIFY(m_fixture.Reset()); }
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void healthTexts_data();
    void healthTexts();
    void masterTextsAndClockKey_data();
    void masterTextsAndClockKey();
    void boardAndCpuCells();
    void addressesSortAsNumbers();
    void headerClicksSortAddressesByEveryPart_data();
    void headerClicksSortAddressesByEveryPart();
    void clockMasterSortsByItsKey();
    void signalCountsAreTakenOncePerFill();
    void columnGroups();
    void unitGoneFromTheHubKeepsAnEmptyRow();
    void statusDots();
    void modelsPassTheTester();

private:
    // This is the proxy set on the view, whose rows follow the sorting, and not the page's own
    // Model(). Row numbers from one do not hold for the other once a sort is active.
    static const QAbstractItemModel& Shown(const tcSysViewPage& page)
    {
        return *page.Table().model();
    }
    // The row of the page's view that shows `unit`.
    static int RowOf(const tcSysViewPage& page, int unit)
    {
        const QAbstractItemModel& shown = Shown(page);
        for (int row = 0; row < shown.rowCount(); ++row) {
            // Column 1 holds the unit id on both pages, which lets the helper serve either of
            // them.
            if (shown.index(row, 1).data().toInt() == unit)
                return row;
        }
        return -1;
    }
    static QString Cell(const tcSysViewPage& page, int unit, int column, int role = Qt::DisplayRole)
    {
        // The row is looked up at each call, so the helper works under whatever sort is active. A
        // unit without a row gives row -1, hence an invalid index and an empty text.
        return Shown(page).index(RowOf(page, unit), column).data(role).toString();
    }

    tcSysViewFixture m_fixture;
};

void tst_tcSysViewTrells::healthTexts_data()
{
    // Each row must stream its values in the order and with the types of these columns, which is
    // why the numbers carry a u suffix. The kind selects the function under test in healthTexts().
    QTest::addColumn<QString>("kind");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("text");
    // Zero stands for no value and gives an empty text rather than 00:00:00.
    QTest::newRow("uptime 0") << "uptime" << 0u << "";
    QTest::newRow("uptime 59 s") << "uptime" << 59u << "00:00:59";
    QTest::newRow("uptime one second short of a day") << "uptime" << 86399u << "23:59:59";
    QTest::newRow("uptime 1 day") << "uptime" << 86400u << "1 day, 00:00:00";
    // 90061 is 86400 + 3600 + 60 + 1, so each part of the text is 1 and a swapped or dropped unit
    // of time shows up.
    QTest::newRow("uptime 1 day 01:01:01") << "uptime" << 90061u << "1 day, 01:01:01";
    QTest::newRow("uptime 2 days") << "uptime" << 172800u << "2 days, 00:00:00";
    QTest::newRow("uptime one second short of a year")
        << "uptime" << 31535999u << "364 days, 23:59:59";
    // A year counts as 365 days, 31536000 seconds. From there on the days are written even when
    // they are 0, whereas below a day no day part appears.
    QTest::newRow("uptime 1 year") << "uptime" << 31536000u << "1 year, 0 days, 00:00:00";
    QTest::newRow("uptime 2 years 3 days 4 s")
        << "uptime" << (2 * 31536000u + 3 * 86400u + 4u) << "2 years, 3 days, 00:00:04";
    // The largest 32-bit value: 136 years take 4288896000 seconds and leave 6071295, which is 70
    // days and 23295 seconds, or 06:28:15. A signed 32-bit step in the calculation would break
    // this row.
    QTest::newRow("uptime largest") << "uptime" << 0xFFFFFFFFu << "136 years, 70 days, 06:28:15";
    // Temperatures come in tenths of a degree, so 423 reads 42.3. As with the uptime, 0 means no
    // value.
    QTest::newRow("temperature 0") << "temperature" << 0u << "";
    QTest::newRow("temperature 423") << "temperature" << 423u << "42.3 deg C";
    QTest::newRow("temperature 1") << "temperature" << 1u << "0.1 deg C";
    // CPU load is in tenths of a percent: 57 is 5.7% and 1000 is the full 100.0%.
    QTest::newRow("cpu 0") << "cpu" << 0u << "";
    QTest::newRow("cpu 57") << "cpu" << 57u << "5.7%";
    QTest::newRow("cpu 1000") << "cpu" << 1000u << "100.0%";
}

void tst_tcSysViewTrells::healthTexts()
{
    QFETCH(QString, kind);
    QFETCH(uint, value);
    QFETCH(QString, text);
    // Any kind other than the first two is taken as cpu. The casts to 16 bits lose nothing, as the
    // largest value used with them is 1000.
    if (kind == "uptime")
        QCOMPARE(TrellUptimeText(value), text);
    else if (kind == "temperature")
        QCOMPARE(TrellTemperatureText(uint16_t(value)), text);
    else
        QCOMPARE(TrellCpuText(uint16_t(value)), text);
}

void tst_tcSysViewTrells::masterTextsAndClockKey_data()
{
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("routeDefault");
    QTest::addColumn<int>("clock");
    QTest::addColumn<int>("clockDefault");
    // 0: none, 1: the primary clock master, 2: the secondary.
    QTest::addColumn<int>("clockRole");
    QTest::addColumn<int>("swMinor");
    QTest::addColumn<QString>("routeText");
    QTest::addColumn<QString>("clockText");
    QTest::addColumn<int>("clockKey");

    // The unit is the primary clock master here, yet both texts are empty and the key is -1:
    // advanced being off outranks the role.
    QTest::newRow("advanced off") << false << 90 << 95 << 90 << 95 << 1 << 7 << ""
                                  << "" << -1;
    // 255 marks a preference as unset. With the default unset too there is nothing to show, so the
    // text is N/A and the key -1.
    QTest::newRow("neither set") << true << 255 << 255 << 255 << 255 << 0 << 7 << "N/A"
                                 << "N/A" << -1;
    // The text falls back to the default of 95, but the key stays at the unset 255. Text and key
    // differ here, so a sort by one is not a sort by the other.
    QTest::newRow("unset with a default")
        << true << 255 << 95 << 255 << 95 << 0 << 7 << "95 - Default"
        << "95 - Default" << 255;
    QTest::newRow("the default") << true << 95 << 95 << 95 << 95 << 0 << 7 << "95 - Default"
                                 << "95 - Default" << 95;
    QTest::newRow("a preference") << true << 90 << 95 << 90 << 95 << 0 << 7 << "90"
                                  << "90" << 90;
    // Holding the role replaces the clock text and lifts the key to 110, above the unit's own
    // preference of 90, while the route text keeps showing 90. The secondary gets 100 in the same
    // way.
    QTest::newRow("primary") << true << 90 << 95 << 90 << 95 << 1 << 7 << "90"
                             << "Primary" << 110;
    QTest::newRow("secondary") << true << 90 << 95 << 90 << 95 << 2 << 7 << "90"
                               << "Secondary" << 100;
    // Minor number 0 instead of 7 takes away only the clock side: N/A and -1 although the
    // preference is 90. The route preference is still shown.
    QTest::newRow("software 3.0") << true << 90 << 95 << 90 << 95 << 0 << 0 << "90"
                                  << "N/A" << -1;
}

// The Route Master and Clock Master cells and the clock key as the unit's proxy gives them.
void tst_tcSysViewTrells::masterTextsAndClockKey()
{
    QFETCH(bool, advanced);
    QFETCH(int, route);
    QFETCH(int, routeDefault);
    QFETCH(int, clock);
    QFETCH(int, clockDefault);
    QFETCH(int, clockRole);
    QFETCH(int, swMinor);
    QFETCH(QString, routeText);
    QFETCH(QString, clockText);
    QFETCH(int, clockKey);

    m_fixture.SetAdvanced(advanced);
    tcSquare& unit = m_fixture.Unit(tcSysViewFixture::kCharlie);
    tcIddK7Gui::tcNetInfo info = unit.State().netInfo;
    info.element198 = uint8_t(route);
    info.element199 = uint8_t(routeDefault);
    info.element242 = uint8_t(clock);
    info.element243 = uint8_t(clockDefault);
    unit.State().netInfo = info;
    tcTrellInfo version = unit.TrellInfo();
    version.swMajor = 3;
    version.swMinor = uint16_t(swMinor);
    unit.SetTrellInfo(version);
    auto& clockInfo = m_fixture.Hub().SystemState().clockInfo;
    // When Charlie is not the primary, Bravo is, so for roles 0 and 2 the system has a primary
    // clock master that must not affect Charlie's cells.
    clockInfo.element86 = clockRole == 1 ? tcSysViewFixture::kCharlie : tcSysViewFixture::kBravo;
    clockInfo.element87 = clockRole == 2 ? tcSysViewFixture::kCharlie : 0;

    tcSysViewTrells page(m_fixture.Context());
    const int unitId = tcSysViewFixture::kCharlie;
    QCOMPARE(Cell(page, unitId, tcTrellModel::kColRouteMaster), routeText);
    QCOMPARE(Cell(page, unitId, tcTrellModel::kColClockMaster), clockText);
    // The key hangs on column 0 under its own role. It travels as text, so an absent key would
    // read as 0, which none of the data rows expects.
    QCOMPARE(Cell(page, unitId, 0, tcTrellModel::kRoleClockKey).toInt(), clockKey);
}

void tst_tcSysViewTrells::boardAndCpuCells()
{
    m_fixture.SetAdvanced(true);
    tcSquare& charlie = m_fixture.Unit(tcSysViewFixture::kCharlie);
    tcTrellInfo info = charlie.TrellInfo();
    // Alpha and Charlie get bit 0 of featureFlags2 and Bravo does not. The Slave Mode cells below
    // then show all three outcomes: Charlie On through element245, Alpha Off, Bravo N/A.
    info.featureFlags2 |= 1u << 0;
    charlie.SetTrellInfo(info);
    charlie.State().netInfo.element245 = 1;
    tcSquare& alpha = m_fixture.Unit(tcSysViewFixture::kAlpha);
    tcTrellInfo alphaInfo = alpha.TrellInfo();
    // Alpha also gets bit 20 along with a buffering value of 40; its Rx Buffering cell shows 40
    // while Bravo's stays empty.
    alphaInfo.featureFlags2 |= (1u << 0) | (1u << 20);
    alpha.SetTrellInfo(alphaInfo);
    alpha.State().rxBuffering = 40;

    tcSysViewTrells page(m_fixture.Context());
    const int a = tcSysViewFixture::kAlpha;
    const int b = tcSysViewFixture::kBravo;
    const int c = tcSysViewFixture::kCharlie;
    // Board ids from 10 up are written in hexadecimal, so 26 appears as 0x1a, followed by the card
    // type's name.
    QCOMPARE(Cell(page, a, tcTrellModel::kColIoPcbId),
             QStringLiteral("0x1a - %1").arg(GetCardTypeName(0x1a)));
    QCOMPARE(Cell(page, a, tcTrellModel::kColNumDsps), QStringLiteral("4"));
    QCOMPARE(Cell(page, a, tcTrellModel::kColIoBoardRev), QStringLiteral("2b"));
    QCOMPARE(Cell(page, a, tcTrellModel::kColSurface), QStringLiteral("1"));
    QCOMPARE(Cell(page, a, tcTrellModel::kColSurfaces), QStringLiteral("1"));
    QCOMPARE(Cell(page, a, tcTrellModel::kColRxBuffering), QStringLiteral("40"));
    QCOMPARE(Cell(page, a, tcTrellModel::kColSlaveMode), QStringLiteral("Off"));
    QCOMPARE(Cell(page, b, tcTrellModel::kColIoPcbId), QString());
    QCOMPARE(Cell(page, b, tcTrellModel::kColNumDsps), QString());
    QCOMPARE(Cell(page, b, tcTrellModel::kColSurface), QStringLiteral("0"));
    QCOMPARE(Cell(page, b, tcTrellModel::kColRxBuffering), QString());
    QCOMPARE(Cell(page, b, tcTrellModel::kColSlaveMode), QStringLiteral("N/A"));
    QCOMPARE(Cell(page, b, tcTrellModel::kColPeripherals), QStringLiteral("1"));
    QCOMPARE(Cell(page, b, tcTrellModel::kColAes67Devices), QStringLiteral("1"));
    QCOMPARE(Cell(page, c, tcTrellModel::kColSlaveMode), QStringLiteral("On"));
    QCOMPARE(Cell(page, c, tcTrellModel::kColActiveCpu), QStringLiteral("Primary"));
    QCOMPARE(Cell(page, c, tcTrellModel::kColSpareCpu), QStringLiteral("Ready"));
    QCOMPARE(Cell(page, c, tcTrellModel::kColOrqConnections), QStringLiteral("1"));
    QCOMPARE(Cell(page, a, tcTrellModel::kColActiveCpu), QString());
    QCOMPARE(Cell(page, a, tcTrellModel::kColSpareCpu), QString());
    QCOMPARE(Cell(page, a, tcTrellModel::kColName), QStringLiteral("Alpha, West"));
    QCOMPARE(Cell(page, a, tcTrellModel::kColType), trell_model_name(14));
    QCOMPARE(Cell(page, a, tcTrellModel::kColSubnet), QStringLiteral("255.255.255.0"));
    QCOMPARE(Cell(page, a, tcTrellModel::kColGateway), QStringLiteral("10.0.0.1"));
    QCOMPARE(Shown(page).index(RowOf(page, a), 0).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::darkBlue));
    // The colour is looked up in the preferences whenever the cell is asked for, so the removal
    // counts without a refresh. The role must then give an invalid value, not a default brush, to
    // leave the text in the view's own colour.
    m_fixture.Prefs().m_trellColors.remove(c);
    QVERIFY(!Shown(page).index(RowOf(page, c), 0).data(Qt::ForegroundRole).isValid());

    // A board id below 10 has no prefix.
    alpha.State().ioPcbId = 9;
    // No Refresh() comes before this: the Trells model reads the unit as the cell is asked for, so
    // the new board id shows at once.
    QCOMPARE(Cell(page, a, tcTrellModel::kColIoPcbId),
             QStringLiteral("9 - %1").arg(GetCardTypeName(9)));
}

// 10.0.0.9 before 10.0.0.10 on both pages, as numbers and not as texts.
void tst_tcSysViewTrells::addressesSortAsNumbers()
{
    tcSysViewTrells trells(m_fixture.Context());
    tcSysViewTrellStatus status(m_fixture.Context());
    const QStringList expected = {"10.0.0.9", "10.0.0.10", "10.0.0.20"};
    // The casts give both entries the same pointer type, without which the type of the braced list
    // could not be deduced.
    for (tcSysViewPage* page :
         {static_cast<tcSysViewPage*>(&trells), static_cast<tcSysViewPage*>(&status)}) {
        page->Table().sortByColumn(4, Qt::AscendingOrder);
        QCOMPARE(ColumnTexts(Shown(*page), 4), expected);
        page->Table().sortByColumn(4, Qt::DescendingOrder);
        QCOMPARE(ColumnTexts(Shown(*page), 4), QStringList({"10.0.0.20", "10.0.0.10", "10.0.0.9"}));
    }
    // The health columns by their numbers: 42.3 above 30.0 above none.
    status.Table().sortByColumn(tcTrellStatusModel::kColTemperature, Qt::AscendingOrder);
    // Charlie (5) has no temperature and comes first, then Bravo (4) with 30.0 and Alpha (3) with
    // 42.3.
    QCOMPARE(ColumnTexts(Shown(status), 1), QStringList({"5", "4", "3"}));
    status.Table().sortByColumn(tcTrellStatusModel::kColUptime, Qt::DescendingOrder);
    // Bravo has been up for more than a day, Alpha for 59 seconds, and Charlie has no uptime, so
    // it ends last in descending order.
    QCOMPARE(ColumnTexts(Shown(status), 1), QStringList({"4", "3", "5"}));
}

void tst_tcSysViewTrells::headerClicksSortAddressesByEveryPart_data()
{
    QTest::addColumn<bool>("statusPage");
    QTest::newRow("Trells") << false;
    QTest::newRow("Trell Status") << true;
}

// Addresses that differ before their last part, sorted as the operator clicks the header: the
// first part weighs most, then the second, then the third.
void tst_tcSysViewTrells::headerClicksSortAddressesByEveryPart()
{
    QFETCH(bool, statusPage);
    m_fixture.SetAddress(tcSysViewFixture::kAlpha, 0xC0A80001);   // 192.168.0.1
    m_fixture.SetAddress(tcSysViewFixture::kBravo, 0x0A000201);   // 10.0.2.1
    m_fixture.SetAddress(tcSysViewFixture::kCharlie, 0x0A000105); // 10.0.1.5
    std::unique_ptr<tcSysViewPage> page;
    if (statusPage)
        page = std::make_unique<tcSysViewTrellStatus>(m_fixture.Context());
    else
        page = std::make_unique<tcSysViewTrells>(m_fixture.Context());
    const tcOffscreenLimitsDropped limitsDropped;
    page->resize(1600, 300);
    page->show();
    // The click position below is computed from the header's section geometry, which is settled
    // only once the window is laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QHeaderView& header = *page->Table().horizontalHeader();
    const int column = tcTrellModel::kColIpAddress;
    // One column number serves both pages in this test, so the two enumerations have to agree on
    // it.
    QCOMPARE(column, int(tcTrellStatusModel::kColIpAddress));
    // The middle of the section is used because a press near its edge would grab the resize handle
    // instead of sorting. The point is in viewport coordinates, matching the viewport that
    // receives the click.
    const QPoint middle(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                        header.height() / 2);

    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, middle);
    QCOMPARE(header.sortIndicatorSection(), column);
    QCOMPARE(header.sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(ColumnTexts(Shown(*page), column),
             QStringList({"10.0.1.5", "10.0.2.1", "192.168.0.1"}));
    // A second click on the section that is already sorted reverses the order.
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, middle);
    QCOMPARE(header.sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(ColumnTexts(Shown(*page), column),
             QStringList({"192.168.0.1", "10.0.2.1", "10.0.1.5"}));
}

// The key as a signed number: -1 first, then the primary (110), then an unset preference with a
// default (255), whatever the texts say.
void tst_tcSysViewTrells::clockMasterSortsByItsKey()
{
    m_fixture.SetAdvanced(true);
    // Alpha gets a default but no preference of its own, which yields the key 255 with the text
    // "95 - Default".
    m_fixture.Unit(tcSysViewFixture::kAlpha).State().netInfo.element243 = 95;
    tcSysViewTrells page(m_fixture.Context());
    page.Table().sortByColumn(tcTrellModel::kColClockMaster, Qt::AscendingOrder);
    // Sorted by text, "95 - Default" would come first, as digits precede letters. Compared as an
    // unsigned number, -1 would come last instead of first.
    QCOMPARE(ColumnTexts(Shown(page), tcTrellModel::kColClockMaster),
             QStringList({"N/A", "Primary", "95 - Default"}));
    QCOMPARE(ColumnTexts(Shown(page), 0, tcTrellModel::kRoleClockKey),
             QStringList({"-1", "110", "255"}));
}

// The counts come from the database when the page fills: sorting by them asks nothing more, and
// they change with the next fill.
void tst_tcSysViewTrells::signalCountsAreTakenOncePerFill()
{
    tcSysViewTrells page(m_fixture.Context());
    // The rows stand in the order of the ids 3, 4 and 5, so Bravo has two destinations and Charlie
    // has no source.
    QCOMPARE(ColumnTexts(Shown(page), tcTrellModel::kColNumDst), QStringList({"1", "2", "1"}));
    QCOMPARE(ColumnTexts(Shown(page), tcTrellModel::kColNumSrc), QStringList({"2", "1", "0"}));
    // Charlie goes from 0 to 3 sources in the database while the page is already filled. The
    // running number keeps the three signal ids distinct.
    for (uint32_t number = 1; number <= 3; ++number)
        QVERIFY(DbTest::InsertRow(
            DbTest::kSources,
            DbTest::SignalRow(MakeSigId(tcSysViewFixture::kCharlie, 0, 0, number))));
    // The sort still works with the counts 2, 1, 0 of the first fill. Had it asked the database
    // again, unit 5 would lead already.
    page.Table().sortByColumn(tcTrellModel::kColNumSrc, Qt::DescendingOrder);
    QCOMPARE(ColumnTexts(Shown(page), 1), QStringList({"3", "4", "5"}));
    page.Refresh();
    // Refresh() takes new counts and the chosen sort survives it: Charlie moves to the top with 3
    // without another sortByColumn().
    QCOMPARE(ColumnTexts(Shown(page), 1), QStringList({"5", "3", "4"}));
    QCOMPARE(ColumnTexts(Shown(page), tcTrellModel::kColNumSrc), QStringList({"3", "2", "1"}));
    page.Table().sortByColumn(tcTrellModel::kColNumDst, Qt::DescendingOrder);
    // Only the first row is checked, since Alpha and Charlie tie at one destination each.
    QCOMPARE(Shown(page).index(0, 1).data().toInt(), tcSysViewFixture::kBravo);
}

void tst_tcSysViewTrells::columnGroups()
{
    tcSysViewTrells page(m_fixture.Context());
    const QTableView& view = page.Table();
    // Every column starts shown, the master columns too, though advanced is off.
    QCOMPARE(VisibleColumns(view), Range(0, 31));
    QCOMPARE(Cell(page, tcSysViewFixture::kBravo, tcTrellModel::kColRouteMaster), QString());

    const QList<QCheckBox*> boxes = page.GroupBoxes();
    QCOMPARE(boxes.size(), 6);
    // The lists here are matched by position with the boxes: the second box, for instance, has
    // group 1 and dark green. The group numbers do not follow the order of the boxes, so an index
    // must not be used as a group.
    const QList<int> groups = {2, 1, 4, 5, 3, 6};
    const QList<QColor> colours = {Qt::darkCyan,   Qt::darkGreen, Qt::darkRed,
                                   Qt::darkYellow, Qt::darkBlue,  Qt::darkMagenta};
    for (int box = 0; box < boxes.size(); ++box) {
        QVERIFY(boxes.at(box)->isChecked());
        QCOMPARE(boxes.at(box)->property("colGrp").toInt(), groups.at(box));
        QCOMPARE(boxes.at(box)->styleSheet(),
                 QStringLiteral("QCheckBox { color: %1 }").arg(colours.at(box).name()));
    }
    const QAbstractItemModel& shown = Shown(page);
    // Column 5 is one of those the network box hides, and its header has the colour of group 1.
    // Column 0 belongs to no box and stays black.
    QCOMPARE(shown.headerData(5, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::darkGreen));
    QCOMPARE(shown.headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::black));
    QCOMPARE(shown.headerData(31, Qt::Horizontal).toString(), QStringLiteral("Proxy Id"));

    // Unchecking the box takes out columns 4 to 7 through its signal; no refresh is needed.
    page.findChild<QCheckBox*>("checkBox_network")->setChecked(false);
    QCOMPARE(VisibleColumns(view), QList<int>({0, 1, 2, 3}) + Range(8, 31));
    page.findChild<QPushButton*>("pushButton_clearAll")->click();
    // Columns 0 to 3 belong to no group, so the identifying cells of a unit stay visible with
    // every box cleared.
    QCOMPARE(VisibleColumns(view), QList<int>({0, 1, 2, 3}));
    for (QCheckBox* box : boxes)
        QVERIFY(!box->isChecked());

    // With advanced off the master columns stay hidden once a box hid them.
    page.findChild<QCheckBox*>("checkBox_general")->setChecked(true);
    // The general group spans columns 8 to 17, but 8 and 9, the master columns, are held back
    // while advanced is off.
    QCOMPARE(VisibleColumns(view), QList<int>({0, 1, 2, 3}) + Range(10, 17));
    page.findChild<QPushButton*>("pushButton_selectAll")->click();
    QCOMPARE(VisibleColumns(view), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}) + Range(10, 31));

    m_fixture.SetAdvanced(true);
    // The box is already checked after Select All, and setting it to the same state would emit no
    // signal. It is switched off and on so that the group is shown again under the new advanced
    // setting.
    page.findChild<QCheckBox*>("checkBox_general")->setChecked(false);
    page.findChild<QCheckBox*>("checkBox_general")->setChecked(true);
    QCOMPARE(VisibleColumns(view), Range(0, 31));
}

// The fake hub's face is enough here: the unit simply leaves it.
void tst_tcSysViewTrells::unitGoneFromTheHubKeepsAnEmptyRow()
{
    // Declared before the pages, the hub is destroyed after them; the Trells page goes on asking
    // it for units as cells are read.
    tcFakeHubReader units;
    units.AddUnit(7).SetName(QStringLiteral("Seven"));
    units.AddUnit(8).SetName(QStringLiteral("Eight"));
    const tcPageContext context = TestPageContext(units, m_fixture.App());
    tcSysViewTrells trells(context);
    tcSysViewTrellStatus status(context);
    units.RemoveUnit(7);
    QCOMPARE(Shown(trells).rowCount(), 2);
    // The row for unit 7 still exists because the model keeps its list of ids until the next fill.
    // Each column has to cope with a unit it can no longer find and give an invalid value.
    for (int column = 0; column < tcTrellModel::kColumnCount; ++column)
        QVERIFY(!Shown(trells).index(0, column).data().isValid());
    QVERIFY(!Shown(trells).index(0, 0).data(tcTrellModel::kRoleId).isValid());
    QCOMPARE(Shown(trells).index(1, tcTrellModel::kColName).data().toString(),
             QStringLiteral("Eight"));
    // The status page keeps what it copied.
    QCOMPARE(ColumnTexts(Shown(status), tcTrellStatusModel::kColName),
             QStringList({"Seven", "Eight"}));
    // Refilling takes the units from the hub again, which is when the row of unit 7 disappears
    // from both pages.
    trells.Refresh();
    status.Refresh();
    QCOMPARE(ColumnTexts(Shown(trells), tcTrellModel::kColName), QStringList({"Eight"}));
    QCOMPARE(ColumnTexts(Shown(status), tcTrellStatusModel::kColName), QStringList({"Eight"}));
}

// Green for true, red for false, nothing for an AES67 device, over the highlight when selected.
void tst_tcSysViewTrells::statusDots()
{
    QStandardItemModel model(3, 2);
    const bool states[] = {true, false, true};
    for (int row = 0; row < 3; ++row) {
        model.setData(model.index(row, 0), states[row]);
        // Rows 0 and 2 are both true and differ only in this value, so the dot that is absent for
        // row 2 must be due to it and not to the state.
        model.setData(model.index(row, 1), row == 2 ? 2 : 0, Qt::UserRole + 2);
    }
    QTableView view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.resize(200, 200);
    auto* trellDelegate = new tcTrellStatusViewDelegate(view);
    auto* deviceDelegate = new tcDeviceStatusViewDelegate(view);
    const auto paint = [&view](QStyledItemDelegate& delegate, int row, bool selected) {
        // Each call paints on a new white image, so no pixel carries over from one check to the
        // next.
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = image.rect();
        // The state is set by hand, replacing what initFrom() took from a view that is never
        // shown. State_Active matters for the last check, which expects the highlight of the
        // palette's active group.
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        if (selected)
            option.state |= QStyle::State_Selected;
        delegate.paint(&painter, option, view.model()->index(row, 0));
        return image;
    };
    const auto has = [](const QImage& image, auto test) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (test(QColor(image.pixel(x, y))))
                    return true;
            }
        }
        return false;
    };
    // The limits leave room for the blended pixels at a dot's rim. White matches neither test, as
    // each needs one channel below 100.
    const auto greenish = [](const QColor& c) { return c.green() > 150 && c.red() < 100; };
    const auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 100; };
    QVERIFY(has(paint(*trellDelegate, 0, false), greenish));
    QVERIFY(!has(paint(*trellDelegate, 0, false), reddish));
    QVERIFY(has(paint(*trellDelegate, 1, false), reddish));
    QVERIFY(has(paint(*deviceDelegate, 1, false), reddish));
    const QImage aes67 = paint(*deviceDelegate, 2, true);
    // The row is painted as selected and still leaves every pixel white, so the device delegate
    // adds neither dot nor highlight for it.
    QVERIFY(!has(aes67, [](const QColor& c) { return c != Qt::white; }));
    const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
    // The corner pixel lies outside the dot and shows the background, here the selection
    // highlight.
    QCOMPARE(QColor(paint(*trellDelegate, 1, true).pixel(0, 0)), highlight);
}

void tst_tcSysViewTrells::modelsPassTheTester()
{
    tcSysViewTrells trells(m_fixture.Context());
    tcSysViewTrellStatus status(m_fixture.Context());
    // Model() hands out a const reference, while the tester and the calls to Clear() and SetIds()
    // need a mutable model.
    auto* trellModel = const_cast<tcTrellModel*>(&trells.Model());
    auto* statusModel = const_cast<tcTrellStatusModel*>(&status.Model());
    QAbstractItemModelTester trellTester(trellModel,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester statusTester(statusModel,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The proxy has a tester of its own, as it translates each change of its source into row
    // changes under an active sort. The testers stay connected, so every step below is checked as
    // it happens.
    QAbstractItemModelTester proxyTester(trells.Table().model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    trells.Table().sortByColumn(tcTrellModel::kColIpAddress, Qt::AscendingOrder);
    trells.Refresh();
    status.Refresh();
    trellModel->Clear();
    statusModel->Clear();
    // The model is empty by now. Setting no ids on it must still send properly paired change
    // signals.
    trellModel->SetIds({});
    trells.Refresh();
    // Only the Trells page was refreshed after the clearing, hence three rows there and none in
    // the status model.
    QCOMPARE(trellModel->rowCount(), 3);
    QCOMPARE(statusModel->rowCount(), 0);
}

// The class with Q_OBJECT is defined in this source file, so the moc code has to be included after
// it; otherwise its meta-object would be undefined at link time.
QTEST_MAIN(tst_tcSysViewTrells)
#include "tst_tcSysViewTrells.moc"
