// The rules of a signal's LIO entries and of the wires an alias group shares, without a window:
// the group's distinct wires as the database and the edited record give them, its limit, the
// uniqueness of input functions and the free entry a new LIO takes.
#include "gui/signals/LioWireRules.h"

#include "common/core/SignalId.h"
#include "gui/db/tcDbColumn.h"
#include "tests/support/DbTestFixture.h"

#include <QtTest>

using namespace DbTest;

namespace {

constexpr uint32_t kUnit = 5;
constexpr uint32_t kAliasSet = 125;

template <class tRecord>
tRecord Member(uint32_t number, uint32_t base)
{
    tRecord record;
    record.id = MakeSigId(kUnit, kSigDevTrell, kAliasSet, number);
    record.aliasBase = base;
    record.width = 0;
    return record;
}

bool Store(bool source, const tcSignal& record)
{
    return Db().AddSignal(source ? kDbDirSource : kDbDirDestination, record);
}

} // namespace

class tst_LioWireRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void aliasGroupWires_data();
    void aliasGroupWires();
    void aliasGroupLimit_data();
    void aliasGroupLimit();
    void storedAliasBase();
    void inputFunctions_data();
    void inputFunctions();
    void wireUsedBySignal();
    void firstFreeEntry_data();
    void firstFreeEntry();

private:
    tcDbFixture m_fixture;
};

void tst_LioWireRules::aliasGroupWires_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("record stored") << true;
    // The wizard edits a new alias before it is stored: its wires count all the same.
    QTest::newRow("record new") << false;
}

void tst_LioWireRules::aliasGroupWires()
{
    QFETCH(bool, stored);
    const uint32_t base = MakeSigId(kUnit, kSigDevTrell, kAliasSet, 1);
    auto first = Member<tcSrcSignal>(2, base);
    UseLio(first, 0, 0);
    UseLio(first, 1, 1);
    // The same circuit on another unit is another wire.
    UseLio(first, 2, 1, 1000, false, 6);
    first.lio[3].circuit = 9; // not in use
    auto stranger = Member<tcSrcSignal>(4, MakeSigId(kUnit, kSigDevTrell, kAliasSet, 9));
    UseLio(stranger, 0, 7);
    auto record = Member<tcSrcSignal>(3, base);
    UseLio(record, 0, 3);
    if (stored) {
        tcSrcSignal before = record;
        UseLio(before, 1, 8);
        QVERIFY(Store(true, before));
    }
    QVERIFY(Store(true, first));
    QVERIFY(Store(true, stranger));
    // The record shares wire 1 and adds wire 4; its stored wire 8 is gone from it.
    UseLio(record, 1, 1);
    UseLio(record, 2, 4);

    std::vector<tcAliasGroupWire> wires;
    QCOMPARE(CollectAliasGroupWires(Db(), record, true, base, wires), 5);
    QStringList seen;
    for (const tcAliasGroupWire& wire : wires)
        seen << QStringLiteral("%1:%2@%3")
                    .arg(wire.circuit)
                    .arg(wire.remoteUnit)
                    .arg(SigIdNumber(wire.sigId));
    seen.sort();
    QCOMPARE(seen, QStringList({"0:0@2", "1:0@2", "1:0@3", "1:6@2", "3:0@3", "4:0@3"}));

    // The destinations hold nothing of the group: only the record's own wires count.
    QCOMPARE(CollectAliasGroupWires(Db(), record, false, base, wires), 3);
}

void tst_LioWireRules::aliasGroupLimit_data()
{
    QTest::addColumn<int>("wires");
    QTest::addColumn<bool>("full");
    QTest::newRow("one below") << 11 << false;
    QTest::newRow("at the limit") << 12 << true;
    QTest::newRow("one past") << 13 << true;
}

void tst_LioWireRules::aliasGroupLimit()
{
    QFETCH(int, wires);
    QFETCH(bool, full);
    // A stored member on circuits 0 .. wires - 7 and the record on the next six, its last wire
    // named twice.
    const uint32_t base = MakeSigId(kUnit, kSigDevTrell, kAliasSet, 1);
    auto member = Member<tcDstSignal>(2, base);
    auto record = Member<tcDstSignal>(3, base);
    for (int n = 0; n < wires - 6; ++n)
        UseLio(member, size_t(n), uint16_t(n));
    for (int n = 0; n < 6; ++n)
        UseLio(record, size_t(n), uint16_t(wires - 6 + n));
    UseLio(record, 6, uint16_t(wires - 1));
    QVERIFY(Store(false, member));
    std::vector<tcAliasGroupWire> found;
    const int distinct = CollectAliasGroupWires(Db(), record, false, base, found);
    QCOMPARE(distinct, wires);
    QCOMPARE(IsAliasGroupFull(distinct), full);
}

void tst_LioWireRules::storedAliasBase()
{
    const uint32_t base = MakeSigId(kUnit, kSigDevTrell, kAliasSet, 1);
    QVERIFY(Store(true, Member<tcSrcSignal>(2, base)));
    uint32_t found = 0;
    QVERIFY(StoredAliasBase(Db(), true, MakeSigId(kUnit, kSigDevTrell, kAliasSet, 2), found));
    QCOMPARE(found, base);
    // Not a destination, and no such source: the value stays.
    found = 7;
    QVERIFY(!StoredAliasBase(Db(), false, MakeSigId(kUnit, kSigDevTrell, kAliasSet, 2), found));
    QVERIFY(!StoredAliasBase(Db(), true, MakeSigId(kUnit, kSigDevTrell, kAliasSet, 3), found));
    QCOMPARE(found, 7u);
}

void tst_LioWireRules::inputFunctions_data()
{
    QTest::addColumn<bool>("otherInput");
    QTest::addColumn<bool>("otherInUse");
    QTest::addColumn<int>("function");
    QTest::addColumn<bool>("taken");

    // Entry 0, an input with function 5, is edited; entry 1 has function 7.
    QTest::newRow("an input has it") << true << true << 7 << true;
    QTest::newRow("another function") << true << true << 8 << false;
    QTest::newRow("an output has it") << false << true << 7 << false;
    QTest::newRow("an entry not in use has it") << true << false << 7 << false;
    QTest::newRow("only the entry itself has it") << true << true << 5 << false;
}

void tst_LioWireRules::inputFunctions()
{
    QFETCH(bool, otherInput);
    QFETCH(bool, otherInUse);
    QFETCH(int, function);
    QFETCH(bool, taken);
    auto record = Member<tcSrcSignal>(2, 0);
    UseLio(record, 0, 0, 5, true);
    UseLio(record, 1, 1, 7, otherInput);
    record.lio[1].inUse = otherInUse ? 1 : 0;
    QCOMPARE(IsInputFunctionTaken(record, record.lio[0], function), taken);
}

void tst_LioWireRules::wireUsedBySignal()
{
    auto record = Member<tcSrcSignal>(2, 0);
    UseLio(record, 0, 3);
    record.lio[1].card = 1;
    record.lio[1].circuit = 4; // not in use, but it keeps its wire
    QVERIFY(IsWireUsedBySignal(record, kUnit, kUnit, 0, 3));
    QVERIFY(IsWireUsedBySignal(record, kUnit, kUnit, 1, 4));
    QVERIFY(!IsWireUsedBySignal(record, kUnit, kUnit, 0, 4));
    QVERIFY(!IsWireUsedBySignal(record, kUnit, 6, 0, 3));
}

void tst_LioWireRules::firstFreeEntry_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("free");
    QTest::newRow("none used") << 0 << 0;
    QTest::newRow("one left") << 11 << 11;
    QTest::newRow("all used") << 12 << -1;
}

void tst_LioWireRules::firstFreeEntry()
{
    QFETCH(int, used);
    QFETCH(int, free);
    auto record = Member<tcSrcSignal>(2, 0);
    for (int n = 0; n < used; ++n)
        UseLio(record, size_t(n), uint16_t(n));
    const tcSigLio* entry = FirstFreeEntry(record);
    QCOMPARE(entry == nullptr, free < 0);
    if (free >= 0)
        QCOMPARE(entry, &record.lio[size_t(free)]);
}

QTEST_GUILESS_MAIN(tst_LioWireRules)
#include "tst_LioWireRules.moc"
