/*
 * Tests how the pointer array sizes its block, guards its indexes and removes entries. The sizing
 * and removal tests run from tables, each row on a new array, while the other two walk one array
 * through a series of sizes. Contents are small numbers turned into pointers by element(), so a
 * slot can be compared with the number put there and an unset slot reads as null.
 */
#include "common/os/tcPtrArray.h"

#include <QtTest>

#include <limits>

namespace {

// Distinct fake pointers that are never dereferenced.
void* element(intptr_t n)
{
    // Numbers start at 1 in the tests, which keeps every element distinct from nullptr; remove()
    // divides by 8 to get the number back.
    return reinterpret_cast<void*>(n * 8);
}

// An array holding element(1) .. element(count).
void fill(tcPtrArray& array, int32_t count)
{
    // The size has to come first, as set_at ignores an index at or beyond the count.
    array.set_size(count);
    for (int32_t i = 0; i < count; ++i)
        array.set_at(i, element(i + 1));
}

} // namespace

class tst_tcPtrArray : public QObject
{
    Q_OBJECT

private slots:
    void setSize_data();
    void setSize();
    void growthKeepsElementsAndNullsNewOnes();
    void indexOutsideCount();
    void remove_data();
    void remove();
};

// A new block gets 16 slots more than the size asked for, and sizes of 0 or less are ignored, so
// set_size cannot empty an array. Shrinking lowers the count and leaves the capacity alone.
void tst_tcPtrArray::setSize_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("capacity");

    constexpr int kMax = std::numeric_limits<int32_t>::max();
    QTest::newRow("empty to 0") << 0 << 0 << 0 << 0;
    QTest::newRow("empty to -1") << 0 << -1 << 0 << 0;
    QTest::newRow("empty to 1") << 0 << 1 << 1 << 17;
    QTest::newRow("empty to 16") << 0 << 16 << 16 << 32;
    QTest::newRow("5 to 0 keeps 5") << 5 << 0 << 5 << 21;
    QTest::newRow("5 to -7 keeps 5") << 5 << -7 << 5 << 21;
    QTest::newRow("5 to 2 shrinks count only") << 5 << 2 << 2 << 21;
    QTest::newRow("5 to 20 fits") << 5 << 20 << 20 << 21;
    // A size equal to the capacity already regrows: 5 gave 21 slots, 20 still fits, but 21 leads
    // to 21 + 16 = 37.
    QTest::newRow("5 to capacity grows") << 5 << 21 << 21 << 37;
    QTest::newRow("1 to 17 grows") << 1 << 17 << 17 << 33;
    // kMax - 15 + 16 is one more than int32_t can hold, so the request is refused and both count
    // and capacity stay.
    QTest::newRow("size whose block would overflow") << 5 << kMax - 15 << 5 << 21;
}

void tst_tcPtrArray::setSize()
{
    QFETCH(int, start);
    QFETCH(int, n);
    QFETCH(int, count);
    QFETCH(int, capacity);

    tcPtrArray array;
    if (start > 0)
        array.set_size(start);
    array.set_size(n);
    QCOMPARE(array.get_count(), count);
    QCOMPARE(array.get_capacity(), capacity);
}

void tst_tcPtrArray::growthKeepsElementsAndNullsNewOnes()
{
    tcPtrArray array;
    fill(array, 17); // 17 reaches the first block's capacity, so the block is regrown
    array.set_size(3);
    array.set_size(40); // regrows again: 3 kept, the rest fresh
    QCOMPARE(array.get_capacity(), 56);
    for (int32_t i = 0; i < 3; ++i)
        QCOMPARE(array.get_at(i), element(i + 1));
    // Indexes 3 to 16 held elements before the shrink to 3, so null here shows that dropped
    // pointers do not come back with the new block.
    for (int32_t i = 3; i < 40; ++i)
        QCOMPARE(array.get_at(i), nullptr);

    array.set_size(2);
    array.set_size(5); // within the block: slots beyond the old count hold no stale pointers
    QCOMPARE(array.get_at(1), element(2));
    QCOMPARE(array.get_at(2), nullptr);
}

void tst_tcPtrArray::indexOutsideCount()
{
    tcPtrArray array;
    QCOMPARE(array.get_at(0), nullptr);
    fill(array, 3);
    array.set_at(3, element(99)); // beyond count though inside the block
    array.set_at(-1, element(99));
    QCOMPARE(array.get_at(3), nullptr);
    QCOMPARE(array.get_at(-1), nullptr);
    QCOMPARE(array.get_count(), 3);
    // Brings index 3 into the count within the same block of 3 + 16 = 19 slots, so the ignored
    // element(99) would show if it had been stored.
    array.set_size(4);
    QCOMPARE(array.get_at(3), nullptr);
}

void tst_tcPtrArray::remove_data()
{
    QTest::addColumn<QVector<intptr_t>>("before");
    QTest::addColumn<intptr_t>("removed");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QVector<intptr_t>>("after");

    QTest::newRow("middle closes the gap")
        << QVector<intptr_t>{1, 2, 3, 4} << intptr_t(2) << true << QVector<intptr_t>{1, 3, 4};
    QTest::newRow("first") << QVector<intptr_t>{1, 2, 3} << intptr_t(1) << true
                           << QVector<intptr_t>{2, 3};
    QTest::newRow("last") << QVector<intptr_t>{1, 2, 3} << intptr_t(3) << true
                          << QVector<intptr_t>{1, 2};
    // The order of the survivors tells which 5 went: {1, 5} means the first, {5, 1} would mean the
    // last.
    QTest::newRow("only the first of equals")
        << QVector<intptr_t>{5, 1, 5} << intptr_t(5) << true << QVector<intptr_t>{1, 5};
    QTest::newRow("missing changes nothing")
        << QVector<intptr_t>{1, 2} << intptr_t(7) << false << QVector<intptr_t>{1, 2};
    QTest::newRow("empty") << QVector<intptr_t>{} << intptr_t(1) << false << QVector<intptr_t>{};
}

void tst_tcPtrArray::remove()
{
    QFETCH(QVector<intptr_t>, before);
    QFETCH(intptr_t, removed);
    QFETCH(bool, found);
    QFETCH(QVector<intptr_t>, after);

    tcPtrArray array;
    // For the empty row this asks for size 0, which leaves the new array at count 0.
    array.set_size(before.size());
    for (int i = 0; i < before.size(); ++i)
        array.set_at(i, element(before[i]));

    QCOMPARE(array.remove(element(removed)), found);
    QVector<intptr_t> left;
    for (int32_t i = 0; i < array.get_count(); ++i)
        left << reinterpret_cast<intptr_t>(array.get_at(i)) / 8;
    // Comparing the whole list checks the count, the order and the closed gap together, also when
    // nothing was found.
    QCOMPARE(left, after);
}

QTEST_GUILESS_MAIN(tst_tcPtrArray)
#include "tst_tcPtrArray.moc"
