// The log table's model and its filter: the cells and roles the page and its copies read, the
// refused removals, batches and trims under QAbstractItemModelTester, and which rows the filter
// lets through.
#include "gui/monitoring/tcLogModel.h"

#include "gui/monitoring/tcTridSortFilterProxyModel.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcTestPrefs.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The time is fixed, so a test can compare the Date/Time cell as exact text. Unit 0 stands for "no
// unit" and leaves the name empty; Entry(7, 1, 12) gets the name "Studio 12".
tcLogEntry Entry(int number, int who, int trid, const QString& text = QStringLiteral("line"))
{
    tcLogEntry entry;
    entry.number = number;
    entry.time = QStringLiteral("12/16/2026 17:00:00.000");
    entry.who = who;
    entry.trid = trid;
    entry.name = trid != 0 ? QStringLiteral("Studio %1").arg(trid) : QString();
    entry.text = text;
    return entry;
}

std::vector<tcLogEntry> Batch(int first, int count, int who = 1, int trid = 0)
{
    std::vector<tcLogEntry> entries;
    for (int number = first; number < first + count; ++number)
        entries.push_back(Entry(number, who, trid));
    return entries;
}

// Takes the abstract model so that the source model and the proxy are read the same way. The list
// follows the model's row order, so comparing it checks both which rows are there and how they are
// ordered.
QList<int> Numbers(const QAbstractItemModel& model)
{
    QList<int> numbers;
    for (int row = 0; row < model.rowCount(); ++row)
        numbers << model.index(row, tcLogModel::kColNum).data().toInt();
    return numbers;
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot with the same name. Each test builds its
// own model, so no rows carry over between tests or data rows.
class tst_tcLogModel : public QObject
{
    Q_OBJECT

private slots:
    void cellsAndRoles();
    void removeRowsRefusesOutOfRange_data();
    void removeRowsRefusesOutOfRange();
    void batchesAndTrimsPassTheTester();
    void filterDecidesRows_data();
    void filterDecidesRows();
};

// A Logger line of unit 12 and a line of no unit from an unknown source, as the table and the
// copies read them; the unit's colour is the preference's, and a unit without one leaves the
// view's text colour.
void tst_tcLogModel::cellsAndRoles()
{
    // Declared before the model, which receives a pointer to these preferences, so they are
    // destroyed after it.
    tcTestPrefs prefs;
    prefs.Prefs().m_trellColors[12] = QColor(Qt::red);
    tcLogModel model(&prefs.Prefs());
    std::vector<tcLogEntry> batch{Entry(7, 1, 12, QStringLiteral("hello, there")), Entry(8, 9, 0),
                                  Entry(9, 2, 300)};
    model.AppendBatch(std::move(batch));

    QCOMPARE(model.columnCount(), 6);
    // A row given as parent has no child rows but still reports six columns, since the table is
    // flat.
    QCOMPARE(model.columnCount(model.index(0, 0)), 6);
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QStringList headers;
    for (int column = 0; column < 6; ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Num", "Date/Time", "From", "Id", "Name", "Message"}));
    // Vertical headers count sections from 0 here; QAbstractItemModel's default would give 5 for
    // section 4.
    QCOMPARE(model.headerData(4, Qt::Vertical).toString(), QStringLiteral("4"));

    QStringList first;
    QStringList second;
    for (int column = 0; column < 6; ++column) {
        first << model.index(0, column).data().toString();
        second << model.index(1, column).data().toString();
    }
    QCOMPARE(first, (QStringList{"7", "12/16/2026 17:00:00.000", "Logger", "12", "Studio 12",
                                 "hello, there"}));
    // A line of no unit shows an empty Id cell rather than "0", and source code 9, which has no
    // name, reads "Unknown".
    QCOMPARE(second, (QStringList{"8", "12/16/2026 17:00:00.000", "Unknown", "", "", "line"}));

    QCOMPARE(model.index(0, tcLogModel::kColFrom).data(tcLogModel::kRoleWho).toInt(), 1);
    // The role keeps the number 9, which the text "Unknown" loses.
    QCOMPARE(model.index(1, tcLogModel::kColFrom).data(tcLogModel::kRoleWho).toInt(), 9);
    QCOMPARE(model.index(0, tcLogModel::kColId).data(tcLogModel::kRoleTrid).toInt(), 12);
    // Validity is checked because toInt() on an invalid value gives 0, which would look like
    // source 0 or "no unit". Each of the two roles must answer on its own column and not on the
    // other's.
    QVERIFY(!model.index(0, tcLogModel::kColId).data(tcLogModel::kRoleWho).isValid());
    QVERIFY(!model.index(0, tcLogModel::kColFrom).data(tcLogModel::kRoleTrid).isValid());
    QVERIFY(!model.index(0, tcLogModel::kColMessage).data(Qt::EditRole).isValid());
    QCOMPARE(model.index(0, 5).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // Unit 300 is past the preference's units.
    QVERIFY(!model.index(2, 0).data(Qt::ForegroundRole).isValid());
}

// The column "left" also carries the expected result: fewer than five numbers means that the
// removal was accepted, all five that it was refused.
void tst_tcLogModel::removeRowsRefusesOutOfRange_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("left");
    // Five rows, numbered 1 to 5.
    QTest::newRow("all five") << 0 << 5 << QList<int>{};
    QTest::newRow("the last") << 4 << 1 << QList<int>{1, 2, 3, 4};
    // Row 1 plus count 5 ends at 6, past the five rows. The whole call is refused; it is not
    // shortened to the four rows that exist.
    QTest::newRow("one past the end") << 1 << 5 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("count 0") << 0 << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("negative count") << 2 << -1 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("negative row") << -1 << 2 << QList<int>{1, 2, 3, 4, 5};
    // 1 plus the largest int does not fit an int, so a bounds check that adds row and count would
    // overflow.
    QTest::newRow("count overflowing")
        << 1 << std::numeric_limits<int>::max() << QList<int>{1, 2, 3, 4, 5};
}

void tst_tcLogModel::removeRowsRefusesOutOfRange()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QList<int>, left);
    tcLogModel model(nullptr);
    model.AppendBatch(Batch(1, 5));
    // The spy shows that a refused call emits nothing and an accepted one emits a single
    // rowsRemoved, even when all five rows go.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    QCOMPARE(model.removeRows(row, count), left.size() < 5);
    QCOMPARE(Numbers(model), left);
    QCOMPARE(removed.count(), left.size() < 5 ? 1 : 0);
}

// The page's traffic: batches at the end, trims at the front, a clear, through the filter too.
void tst_tcLogModel::batchesAndTrimsPassTheTester()
{
    tcLogModel model(nullptr);
    tcTridSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // The testers are attached while the model is still empty, so they follow each insertion and
    // removal from the first one. In QtTest mode an inconsistency they find fails the running
    // test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&proxy,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.AppendBatch(Batch(1, 3, 1, 5));
    // An empty batch must not announce an insertion, since there is no first and last row to name;
    // the count below stays at 1.
    model.AppendBatch({});
    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row: three lines give 0 to 2,
    // and the next four give 3 to 6.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    model.AppendBatch(Batch(4, 4, 2, 6));
    QCOMPARE(inserted.at(1).at(1).toInt(), 3);
    QCOMPARE(inserted.at(1).at(2).toInt(), 6);
    proxy.SetFilters({5}, {1, 2});
    QCOMPARE(proxy.rowCount(), 4);
    // Both removed rows are hidden by the proxy, so its rows stay the same while the source rows
    // behind them move up by two.
    QVERIFY(model.removeRows(0, 2));
    QCOMPARE(Numbers(model), (QList<int>{3, 4, 5, 6, 7}));
    QCOMPARE(Numbers(proxy), (QList<int>{4, 5, 6, 7}));
    proxy.SetFilters({}, {});
    QVERIFY(model.removeRows(0, model.rowCount()));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(proxy.rowCount(), 0);
}

void tst_tcLogModel::filterDecidesRows_data()
{
    // "excluded" lists units to hide and "whos" the source codes to show. Two empty lists mean no
    // filtering at all.
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QList<int>>("whos");
    QTest::addColumn<QList<int>>("shown");
    // Rows: 1 General/no unit, 2 Logger/unit 3, 3 GUI/unit 4, 4 Announcer/no unit, 5 Logger/no
    // unit, 6 Unknown(7)/unit 3.
    QTest::newRow("no lists: all") << QList<int>{} << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("defaults: code 7 has no box")
        << QList<int>{} << QList<int>{0, 1, 2, 3, 4} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("unit 3 excluded")
        << QList<int>{3} << QList<int>{0, 1, 2, 3, 4} << QList<int>{1, 3, 4, 5};
    QTest::newRow("Logger only") << QList<int>{} << QList<int>{1} << QList<int>{2, 5};
    QTest::newRow("Logger only, unit 3 excluded")
        << QList<int>{3} << QList<int>{1} << QList<int>{5};
    // An empty source list lets everything through when no unit is excluded either; with unit 4
    // excluded it shows nothing, not even lines of other units.
    QTest::newRow("excluded but no source shown") << QList<int>{4} << QList<int>{} << QList<int>{};
}

void tst_tcLogModel::filterDecidesRows()
{
    QFETCH(QList<int>, excluded);
    QFETCH(QList<int>, whos);
    QFETCH(QList<int>, shown);
    tcLogModel model(nullptr);
    model.AppendBatch({Entry(1, 0, 0), Entry(2, 1, 3), Entry(3, 2, 4), Entry(4, 3, 0),
                       Entry(5, 1, 0), Entry(6, 7, 3)});
    tcTridSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.SetFilters(excluded, whos);
    QCOMPARE(Numbers(proxy), shown);
}

QTEST_MAIN(tst_tcLogModel)
#include "tst_tcLogModel.moc"
