/*
 * Checks tcDynArray through its public data, count and capacity fields, so the storage policy is
 * pinned down along with the contents. Numbers builds arrays whose values equal their indices, and
 * Contents turns an array into a QVector that QCOMPARE can compare. Slots ending in _data supply
 * rows to the slot of the same name, which runs once per row on fresh arrays. Where elements need
 * real construction and copying, the arrays hold tcString instead of plain numbers.
 */
#include "common/core/tcDynArray.h"
#include "common/core/tcString.h"

#include <QtTest>

#include <limits>

namespace {

// 0 .. n - 1, sized in one step (capacity n + 16).
tcDynArray<int> Numbers(int n)
{
    tcDynArray<int> array;
    // With n = 0 nothing is allocated and the loop does not run, so the null data pointer is never
    // indexed.
    array.SetSize(n);
    for (int i = 0; i < n; ++i)
        array.data[i] = i;
    return array;
}

QVector<int> Contents(const tcDynArray<int>& array)
{
    // An empty array gives a null pointer plus 0, which is a valid empty range.
    return QVector<int>(array.data, array.data + array.count);
}

} // namespace

class tst_tcDynArray : public QObject
{
    Q_OBJECT

private slots:
    void setSize_data();
    void setSize();
    void setSizeWithinCapacityShowsOldElements();
    void growthKeepsElementsAndDefaultsNewOnes();
    void appendOwnElementWhileGrowing();
    void copyFrom_data();
    void copyFrom();
    void copyIsIndependent();
    void copyAssignmentReplacesContents();
    void moveLeavesSourceEmpty();
    void free();
    void erase_data();
    void erase();
};

// Each row applies its sizes in turn and gives the state after the last one. A size that reaches
// the capacity moves the array to a block of size + 16, so 5 on an empty array gives 21.
void tst_tcDynArray::setSize_data()
{
    QTest::addColumn<QVector<int>>("sizes");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("capacity");

    QTest::newRow("zero keeps the count") << QVector<int>{5, 0} << 5 << 21;
    QTest::newRow("negative keeps the count") << QVector<int>{5, -3} << 5 << 21;
    QTest::newRow("zero on empty allocates nothing") << QVector<int>{0} << 0 << 0;
    QTest::newRow("16 on empty allocates 32") << QVector<int>{16} << 16 << 32;
    // 16 allocates 32; asking for 32 then equals the capacity and already grows, to 32 + 16 = 48.
    QTest::newRow("reaching the capacity grows") << QVector<int>{16, 32} << 32 << 48;
    QTest::newRow("just below the capacity does not") << QVector<int>{16, 31} << 31 << 32;
    QTest::newRow("shrinking keeps the block") << QVector<int>{16, 2} << 2 << 32;
    // Adding 16 to this size would overflow int32_t, so the request must leave the 4 elements and
    // their block of 4 + 16 = 20 as they were.
    QTest::newRow("beyond the largest count is refused")
        << QVector<int>{4, std::numeric_limits<int32_t>::max()} << 4 << 20;
}

void tst_tcDynArray::setSize()
{
    QFETCH(QVector<int>, sizes);
    QFETCH(int, count);
    QFETCH(int, capacity);

    tcDynArray<uint8_t> array;
    for (int n : sizes)
        array.SetSize(n);
    QCOMPARE(array.count, count);
    QCOMPARE(array.capacity, capacity);
    QCOMPARE(array.data == nullptr, capacity == 0);
}

void tst_tcDynArray::setSizeWithinCapacityShowsOldElements()
{
    // The capacity is 20, so neither resize below reallocates. Shrinking only lowers the count,
    // which is why 2 and 3 reappear: elements uncovered this way are not reset to defaults.
    tcDynArray<int> array = Numbers(4);
    const int* block = array.data;
    array.SetSize(2);
    array.SetSize(4);
    QCOMPARE(array.data, block);
    QCOMPARE(Contents(array), (QVector<int>{0, 1, 2, 3}));
}

void tst_tcDynArray::growthKeepsElementsAndDefaultsNewOnes()
{
    tcDynArray<tcString> array;
    array.SetSize(3);
    for (int i = 0; i < 3; ++i)
        array.data[i] = tcString().Format("item %d", i);
    // Three elements have a capacity of 19, so 40 forces a new block of 40 + 16 = 56.
    array.SetSize(40);

    QCOMPARE(array.capacity, 56);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(array.data[i].c_str(), tcString().Format("item %d", i).c_str());
    // Reading a length of 0 from slots 3 to 39 relies on growth having constructed those strings.
    for (int i = 3; i < 40; ++i)
        QCOMPARE(array.data[i].Length(), 0);
}

void tst_tcDynArray::appendOwnElementWhileGrowing()
{
    // The appended element lives in the block that the append replaces.
    tcDynArray<tcString> array;
    array.Append("first");
    // Stops when one more element would reach the capacity, which is the size that triggers
    // growth. With a capacity of 17, for example, it stops at 16.
    while (array.count + 1 < array.capacity)
        array.Append("filler");
    const int32_t count = array.count;

    array.Append(array.data[0]);
    QCOMPARE(array.count, count + 1);
    QCOMPARE(array.data[count].c_str(), "first");
}

void tst_tcDynArray::copyFrom_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("capacity");

    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("three of 19") << 3 << 19;
}

void tst_tcDynArray::copyFrom()
{
    QFETCH(int, count);
    QFETCH(int, capacity);

    const tcDynArray<int> source = Numbers(count);
    // Checks the source first, so that a capacity mismatch below can only come from the copy.
    QCOMPARE(source.capacity, capacity);

    tcDynArray<int> copy;
    copy.CopyFrom(source);
    QCOMPARE(copy.count, count);
    QCOMPARE(copy.capacity, capacity);
    QCOMPARE(copy.data == nullptr, count == 0);
    QCOMPARE(Contents(copy), Contents(source));
}

void tst_tcDynArray::copyIsIndependent()
{
    tcDynArray<tcString> source;
    source.Append("one");
    source.Append("two");

    tcDynArray<tcString> copy(source);
    QVERIFY(copy.data != source.data);
    // Separate blocks are not enough: the strings must be independent too, so changing one in the
    // copy must not show in the source.
    copy.data[0].Append("!");
    QCOMPARE(source.data[0].c_str(), "one");
    QCOMPARE(copy.data[0].c_str(), "one!");
    QCOMPARE(copy.data[1].c_str(), "two");
}

void tst_tcDynArray::copyAssignmentReplacesContents()
{
    tcDynArray<int> target = Numbers(30);
    const tcDynArray<int> source = Numbers(2);
    target = source;
    // The target had 30 + 16 = 46 slots and must end with the source's 18, so the larger block is
    // not kept.
    QCOMPARE(target.capacity, source.capacity);
    QCOMPARE(Contents(target), (QVector<int>{0, 1}));

    // Source and target are one object here; releasing the target's block before reading from it
    // would lose the elements.
    const tcDynArray<int>& self = target;
    target = self;
    QCOMPARE(Contents(target), (QVector<int>{0, 1}));

    target = tcDynArray<int>();
    QCOMPARE(target.data, nullptr);
    QCOMPARE(target.count, 0);
    QCOMPARE(target.capacity, 0);
}

void tst_tcDynArray::moveLeavesSourceEmpty()
{
    tcDynArray<int> source = Numbers(3);
    const int* block = source.data;

    tcDynArray<int> moved(std::move(source));
    QCOMPARE(moved.data, block);
    QCOMPARE(Contents(moved), (QVector<int>{0, 1, 2}));
    // The source must give up its pointer, otherwise two arrays would own the same block.
    QCOMPARE(source.data, nullptr);
    QCOMPARE(source.count, 0);
    QCOMPARE(source.capacity, 0);

    tcDynArray<int> target = Numbers(5);
    target = std::move(moved);
    QCOMPARE(target.data, block);
    // Null here also shows that the target's old block was not swapped into the source.
    QCOMPARE(moved.data, nullptr);
}

void tst_tcDynArray::free()
{
    tcDynArray<tcString> array;
    array.Free();
    QCOMPARE(array.data, nullptr);
    QCOMPARE(array.count, 0);
    QCOMPARE(array.capacity, 0);

    array.Append("text");
    array.Free();
    QCOMPARE(array.data, nullptr);
    QCOMPARE(array.count, 0);
    QCOMPARE(array.capacity, 0);

    // A freed array stays usable and starts again from an empty state.
    array.Append("again");
    QCOMPARE(array.count, 1);
    QCOMPARE(array.data[0].c_str(), "again");
}

// Ranges are half-open: 1 to 3 removes the elements at 1 and 2. A range that is reversed or leaves
// the array is refused whole, not clamped, so 3 to 9 keeps 3 and 4.
void tst_tcDynArray::erase_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QVector<int>>("remaining");

    QTest::newRow("middle") << 1 << 3 << QVector<int>{0, 3, 4};
    QTest::newRow("head") << 0 << 2 << QVector<int>{2, 3, 4};
    QTest::newRow("tail") << 3 << 5 << QVector<int>{0, 1, 2};
    QTest::newRow("all") << 0 << 5 << QVector<int>{};
    QTest::newRow("empty range") << 2 << 2 << QVector<int>{0, 1, 2, 3, 4};
    QTest::newRow("past the end") << 3 << 9 << QVector<int>{0, 1, 2, 3, 4};
    QTest::newRow("negative first") << -1 << 2 << QVector<int>{0, 1, 2, 3, 4};
    QTest::newRow("reversed") << 3 << 1 << QVector<int>{0, 1, 2, 3, 4};
}

void tst_tcDynArray::erase()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QVector<int>, remaining);

    tcDynArray<int> array = Numbers(5);
    // The return value is first even for a refused range, so it does not tell whether anything was
    // removed.
    QCOMPARE(array.Erase(first, last), first);
    QCOMPARE(Contents(array), remaining);
    QCOMPARE(array.capacity, 21);
}

QTEST_GUILESS_MAIN(tst_tcDynArray)
#include "tst_tcDynArray.moc"
