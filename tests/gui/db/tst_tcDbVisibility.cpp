/*
 * Checks how visibility messages are written as rows and read back, against a real database held
 * by one fixture for the whole run. A message names a destination with two source lists, and the
 * tests compare the complete Visibility table after each update, so leftovers and wrong order show
 * as well as wrong values. The AES67 half does the same for flags kept per signal id in one table
 * for each direction. The fixture is reset before every test and every data row, and the exact row
 * comparisons rely on that.
 */
#include "gui/db/tcDbVisibility.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"

#include <QtTest>

using namespace DbTest;

namespace {

// Both ids share one unit and differ only in the last argument, so replacing rows by SquareId
// instead of DstId would be noticed.
const uint32_t kDst = MakeSigId(kHighUnit, 0, 0, 1);
const uint32_t kOtherDst = MakeSigId(kHighUnit, 0, 0, 2);

tcIddK7Gui::tcVisibility Visibility(uint32_t dstId, std::vector<uint32_t> visible,
                                    std::vector<uint32_t> notVisible)
{
    tcIddK7Gui::tcVisibility record;
    record.dstId = dstId;
    record.visibleSrcIds = std::move(visible);
    record.notVisibleSrcIds = std::move(notVisible);
    return record;
}

// Sorting by ID makes the order of the rows part of each comparison.
QStringList VisibilityRows()
{
    return Rows(QStringLiteral("SELECT SquareId, DstId, Yes, SrcId FROM Visibility ORDER BY ID"));
}

// Builds one line in the form Rows() returns, with the columns joined by '|'. SquareId is derived
// from the destination, not from the source, so Row(kDst, 1, 0) is kDst's unit, kDst, 1 and 0.
QString Row(uint32_t dstId, int yes, uint32_t srcId)
{
    return QStringLiteral("%1|%2|%3|%4").arg(SigIdUnit(dstId)).arg(dstId).arg(yes).arg(srcId);
}

} // namespace

class tst_tcDbVisibility : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before all tests, and a failed check here keeps the others from
    // running.
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void updateVisibility_data();
    void updateVisibility();
    void laterMessageReplacesOnlyItsDestination();
    void failedUpdateKeepsTheOldRows();
    void visibleSrcIds_data();
    void visibleSrcIds();
    void aes67Visible_data();
    void aes67Visible();
    void clearAes67VisibleKeepsOtherUnitsAndDirection();

private:
    tcDbFixture m_fixture;
};

void tst_tcDbVisibility::updateVisibility_data()
{
    QTest::addColumn<std::vector<uint32_t>>("visible");
    QTest::addColumn<std::vector<uint32_t>>("notVisible");
    QTest::addColumn<QStringList>("rows");

    const uint32_t a = MakeSigId(3, 0, 0, 1);
    const uint32_t b = MakeSigId(900, 0, 0, 2);
    // An empty list still gives one row, with SrcId 0, so a destination that was written always
    // has at least one row for Yes = 1 and one for Yes = 0.
    QTest::newRow("both lists empty") << std::vector<uint32_t>{} << std::vector<uint32_t>{}
                                      << QStringList{Row(kDst, 1, 0), Row(kDst, 0, 0)};
    // The source of unit 900 is listed before that of unit 3, which shows that the rows keep list
    // order. Source a is in both lists and gets a row for each.
    QTest::newRow("sources in list order")
        << std::vector<uint32_t>{b, a} << std::vector<uint32_t>{a}
        << QStringList{Row(kDst, 1, b), Row(kDst, 1, a), Row(kDst, 0, a)};
    QTest::newRow("nothing visible")
        << std::vector<uint32_t>{} << std::vector<uint32_t>{a, b}
        << QStringList{Row(kDst, 1, 0), Row(kDst, 0, a), Row(kDst, 0, b)};
}

void tst_tcDbVisibility::updateVisibility()
{
    QFETCH(std::vector<uint32_t>, visible);
    QFETCH(std::vector<uint32_t>, notVisible);
    QFETCH(QStringList, rows);

    QVERIFY(Db().UpdateVisibility(Visibility(kDst, visible, notVisible)));
    QCOMPARE(VisibilityRows(), rows);
}

void tst_tcDbVisibility::laterMessageReplacesOnlyItsDestination()
{
    const uint32_t src = MakeSigId(3, 0, 0, 1);
    QVERIFY(Db().UpdateVisibility(Visibility(kOtherDst, {src}, {})));
    QVERIFY(Db().UpdateVisibility(Visibility(kDst, {src}, {src + 1})));
    // The third message swaps what the second one stored: src moves from visible to not visible
    // and src + 1 disappears altogether.
    QVERIFY(Db().UpdateVisibility(Visibility(kDst, {}, {src})));

    // The rows of kOtherDst come first because they were written first and stay untouched. The
    // list is in parentheses because the preprocessor would otherwise split the macro argument at
    // the commas between the braces.
    QCOMPARE(VisibilityRows(), (QStringList{Row(kOtherDst, 1, src), Row(kOtherDst, 0, 0),
                                            Row(kDst, 1, 0), Row(kDst, 0, src)}));
}

void tst_tcDbVisibility::failedUpdateKeepsTheOldRows()
{
    const uint32_t src = MakeSigId(3, 0, 0, 1);
    QVERIFY(Db().UpdateVisibility(Visibility(kDst, {src}, {})));
    // Two rows at this point: src as visible and the placeholder for the empty second list.
    const QStringList before = VisibilityRows();

    // The refused row comes after rows that were accepted.
    QVERIFY(RefuseInserts(QStringLiteral("Visibility"), QStringLiteral("NEW.SrcId = 666")));
    // Must come before the call that warns. Qt Test also fails the test if this exact message does
    // not arrive.
    QTest::ignoreMessage(QtWarningMsg, "tcDbController::UpdateVisibility Unable to insert record.");
    // By the time 666 is refused, src + 1 and src + 2 have gone in, so an equal table proves that
    // these are undone and the old rows are back.
    QVERIFY(!Db().UpdateVisibility(Visibility(kDst, {src + 1, src + 2}, {666})));
    QCOMPARE(VisibilityRows(), before);
}

void tst_tcDbVisibility::visibleSrcIds_data()
{
    QTest::addColumn<uint32_t>("dstId");
    QTest::addColumn<uint32_t>("yes");
    QTest::addColumn<bool>("found");
    QTest::addColumn<std::vector<uint32_t>>("ids");

    const uint32_t high = MakeSigId(1000, 0, 0, 5);
    QTest::newRow("visible, table order") << kDst << 1u << true << std::vector<uint32_t>{high, 7};
    // The placeholder is returned as it is stored: a caller gets the id 0 and true, not an empty
    // list.
    QTest::newRow("empty list gives its placeholder")
        << kDst << 0u << true << std::vector<uint32_t>{0};
    // No row at all gives false and an empty list, which tells this case from a list that was
    // written empty.
    QTest::newRow("destination never written")
        << kOtherDst << 1u << false << std::vector<uint32_t>{};
}

void tst_tcDbVisibility::visibleSrcIds()
{
    QFETCH(uint32_t, dstId);
    QFETCH(uint32_t, yes);
    QFETCH(bool, found);
    QFETCH(std::vector<uint32_t>, ids);

    QVERIFY(Db().UpdateVisibility(Visibility(kDst, {MakeSigId(1000, 0, 0, 5), 7}, {})));
    // Starts with a value that no case expects, to show that the call replaces the content of the
    // vector, even when it returns false.
    std::vector<uint32_t> srcIds{42};
    QCOMPARE(Db().GetVisibleSrcIds(dstId, yes, srcIds), found);
    QCOMPARE(srcIds, ids);
}

void tst_tcDbVisibility::aes67Visible_data()
{
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("otherTable");

    QTest::newRow("sources") << 1u << "SigAes67VisSrc"
                             << "SigAes67VisDst";
    QTest::newRow("destinations") << 0u << "SigAes67VisDst"
                                  << "SigAes67VisSrc";
    // Any direction but 1 means destinations.
    QTest::newRow("direction 2") << 2u << "SigAes67VisDst"
                                 << "SigAes67VisSrc";
}

void tst_tcDbVisibility::aes67Visible()
{
    QFETCH(uint32_t, direction);
    QFETCH(QString, table);
    QFETCH(QString, otherTable);

    const uint32_t high = MakeSigId(1000, 4, 1, 2);
    const uint32_t low = MakeSigId(2, 4, 1, 3);
    // An id without a row counts as not visible.
    QVERIFY(!Db().IsAes67Visible(direction, high));

    // Each id is written twice with opposite values, so the table must end with two rows, not
    // four, each holding the later value: 1 for high and 0 for low.
    QVERIFY(Db().UpdateAes67Visible(direction, high, false));
    QVERIFY(Db().UpdateAes67Visible(direction, low, true));
    QVERIFY(Db().UpdateAes67Visible(direction, high, true));
    QVERIFY(Db().UpdateAes67Visible(direction, low, false));

    QCOMPARE(
        Rows(QStringLiteral("SELECT SquareId, SigId, Visible FROM %1 ORDER BY ID").arg(table)),
        (QStringList{QStringLiteral("1000|%1|1").arg(high), QStringLiteral("2|%1|0").arg(low)}));
    QCOMPARE(RowCount(otherTable), 0);
    QVERIFY(Db().IsAes67Visible(direction, high));
    QVERIFY(!Db().IsAes67Visible(direction, low));
    // Only ids whose flag is 1 are listed; low has a row but is left out.
    QCOMPARE(Db().GetAes67VisibleIds(direction), std::vector<uint32_t>{high});
    // Asks for the opposite side. Direction 2 is stored as destinations, so its opposite is 1, the
    // same as for 0.
    QCOMPARE(Db().GetAes67VisibleIds(direction == 1 ? 0 : 1), std::vector<uint32_t>{});
}

void tst_tcDbVisibility::clearAes67VisibleKeepsOtherUnitsAndDirection()
{
    // Gives four rows, two units in each direction. The clear below may remove just one of them,
    // the kHighUnit row of direction 1.
    for (const uint32_t direction : {0u, 1u}) {
        for (const uint32_t unit : {3u, kHighUnit})
            QVERIFY(Db().UpdateAes67Visible(direction, MakeSigId(unit, 4, 1, 1), true));
    }

    QVERIFY(Db().ClearAes67Visible(1, kHighUnit));

    QCOMPARE(Db().GetAes67VisibleIds(1), std::vector<uint32_t>{MakeSigId(3, 4, 1, 1)});
    QCOMPARE(Db().GetAes67VisibleIds(0),
             (std::vector<uint32_t>{MakeSigId(3, 4, 1, 1), MakeSigId(kHighUnit, 4, 1, 1)}));
}

// Runs the tests under QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_tcDbVisibility)
#include "tst_tcDbVisibility.moc"
