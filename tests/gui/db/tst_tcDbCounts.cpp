/*
 * Tests the counting calls of the database controller and the calls that empty system tables or
 * remove a unit. Two of the count tests are driven by callables: a data function pairs a tcCount
 * with the number or message expected, and the test function sets up the tables and runs it
 * against Db(). They also capture the debug output, because a count that fails returns 0 just as
 * an empty table does. The clearing tests fill several units through FillUnit, so that they can
 * tell rows that must go from rows that must stay.
 */
#include "gui/db/tcDbController.h"

#include "common/core/SignalId.h"
#include "gui/db/DbUnitCounts.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcDebugCapture.h"

#include <QtTest>

#include <functional>

using namespace DbTest;

namespace {

// The set is part of the id, not an argument of the row. srcId is kNoSignal for a free translator
// and a source's id for one in use.
bool InsertTranslator(uint32_t unit, uint32_t set, uint32_t number, uint32_t srcId)
{
    return InsertRow(kTranslators,
                     TranslatorRow(MakeSigId(unit, kSigDevTranslator, set, number), srcId));
}

// One row of every system table for the unit; the LIO row points at `remoteUnit`.
bool FillUnit(uint32_t unit, uint32_t remoteUnit)
{
    const uint32_t id = MakeSigId(unit, 0, 0, 1);
    const QVariant square = DbU32(unit);
    // The chain stops at the first insert that fails, and the caller's QVERIFY reports it.
    // removeSquare() expects a row per unit in each table of kSystemTables, so a table added there
    // needs an insert here too.
    return InsertRow(kSources, SignalRow(id)) && InsertRow(kDestinations, SignalRow(id)) &&
           InsertTranslator(unit, 0, 1, kNoSignal) && InsertRow("Streams", StreamRow(1, id, 0)) &&
           InsertRow("LIOs", {{"SigId", DbU32(id)},
                              {"SigDir", 1},
                              {"SquareId", square},
                              {"RemoteSquare", DbU32(remoteUnit)}}) &&
           InsertRow("SilenceDetect", {{"SigId", DbU32(id)}, {"SquareId", square}}) &&
           InsertRow("SigAes67VisSrc", {{"SigId", DbU32(id)}, {"SquareId", square}}) &&
           InsertRow("SigAes67VisDst", {{"SigId", DbU32(id)}, {"SquareId", square}}) &&
           InsertRow("Visibility", {{"DstId", DbU32(id)}, {"SquareId", square}});
}

using tcCount = std::function<int(tcDbController&)>;

} // namespace

// Lets a callable be a column of test data, which needs a type known to QMetaType. The macro has
// to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(tcCount)

class tst_tcDbCounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void counts_data();
    void counts();
    void translatedDstCounts_data();
    void translatedDstCounts();
    void countAliases();
    void failingCount_data();
    void failingCount();
    void countsByUnit();
    void clearSysTable();
    void clearSysTableFailure();
    void clearSystemTables();
    void removeSquare_data();
    void removeSquare();

private:
    tcDbFixture m_fixture;
};

// The expected numbers belong to the four sources and four destinations that counts() inserts; a
// change to those rows has to be carried over here.
void tst_tcDbCounts::counts_data()
{
    QTest::addColumn<tcCount>("count");
    QTest::addColumn<int>("expected");

    QTest::newRow("sources") << tcCount([](tcDbController& db) {
        return db.GetTotalNumSignals(kDbDirSource);
    }) << 4;
    QTest::newRow("destinations") << tcCount([](tcDbController& db) {
        return db.GetTotalNumSignals(kDbDirDestination);
    }) << 4;
    // Width 2 is what SignalRow gives when a test sets none: of the four sources one is set to 8,
    // which leaves three.
    QTest::newRow("stereo sources")
        << tcCount([](tcDbController& db) { return db.GetTotalNumSignalsWidth(kDbDirSource, 2); })
        << 3;
    QTest::newRow("mono destinations") << tcCount([](tcDbController& db) {
        return db.GetTotalNumSignalsWidth(kDbDirDestination, 1);
    }) << 1;
    // Counts sources, not connections: a feeds two destinations and b one, so three connected
    // destinations come to two sources in use. The next case, with direction 0, gives the three.
    QTest::newRow("sources in use")
        << tcCount([](tcDbController& db) { return db.GetTotalNumSignalsConnected(1); }) << 2;
    QTest::newRow("connected destinations")
        << tcCount([](tcDbController& db) { return db.GetTotalNumSignalsConnected(0); }) << 3;
    QTest::newRow("silence") << tcCount([](tcDbController& db) {
        return db.GetTotalNumSignalsSilence();
    }) << 2;
    QTest::newRow("AES error detect")
        << tcCount([](tcDbController& db) { return db.GetTotalNumSignalsAesErrorDetect(); }) << 1;
    QTest::newRow("sources of unit 3")
        << tcCount([](tcDbController& db) { return db.GetNumSignals(kDbDirSource, 3); }) << 3;
    QTest::newRow("destinations of the high unit") << tcCount([](tcDbController& db) {
        return db.GetNumSignals(kDbDirDestination, kHighUnit);
    }) << 1;
}

void tst_tcDbCounts::counts()
{
    QFETCH(tcCount, count);
    QFETCH(int, expected);

    const uint32_t a = MakeSigId(3, 0, 0, 1);
    const uint32_t b = MakeSigId(kHighUnit, 0, 0, 1);
    QVERIFY(InsertRow(kSources, SignalRow(a, {{"AESDetect", 1}})));
    QVERIFY(InsertRow(kSources, SignalRow(b, {{"Width", 8}})));
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(3, 0, 0, 2))));
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(3, 0, 0, 3), {{"AESDetect", 0}})));
    // Two destinations fed by the same source, one by another, one free.
    QVERIFY(InsertRow(kDestinations,
                      SignalRow(MakeSigId(3, 0, 0, 1), {{"SrcId", DbU32(a)}, {"Silence", 1}})));
    QVERIFY(InsertRow(kDestinations,
                      SignalRow(MakeSigId(3, 0, 0, 2), {{"SrcId", DbU32(a)}, {"Width", 1}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(kHighUnit, 0, 0, 3),
                                               {{"SrcId", DbU32(b)}, {"Silence", 1}})));
    QVERIFY(
        InsertRow(kDestinations, SignalRow(MakeSigId(3, 0, 0, 4), {{"SrcId", DbU32(kNoSignal)}})));

    // The capture starts after the inserts, so it holds just what the count writes. It must stay
    // empty: a count that works is silent.
    tcDebugCapture capture;
    QCOMPARE(count(Db()), expected);
    QCOMPARE(capture.Take(), QStringList());
}

void tst_tcDbCounts::translatedDstCounts_data()
{
    QTest::addColumn<uint32_t>("set");
    QTest::addColumn<uint32_t>("unit");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("used");

    // Unit 0 stands for all units here: over both units set 1 has three free translators and two
    // in use.
    QTest::newRow("set 1, all units") << 1u << 0u << 3 << 2;
    QTest::newRow("set 1, unit 5") << 1u << 5u << 1 << 1;
    QTest::newRow("set 1, unit 6") << 1u << 6u << 2 << 1;
    QTest::newRow("set 2, all units") << 2u << 0u << 1 << 0;
    QTest::newRow("set 3, all units") << 3u << 0u << 0 << 0;
}

void tst_tcDbCounts::translatedDstCounts()
{
    QFETCH(uint32_t, set);
    QFETCH(uint32_t, unit);
    QFETCH(int, available);
    QFETCH(int, used);

    // Unit 5: two free and one used in set 1; unit 6: one free, one used in set 1, one free in 2.
    QVERIFY(InsertTranslator(5, 1, 1, kNoSignal));
    QVERIFY(InsertTranslator(5, 1, 2, kNoSignal));
    QVERIFY(InsertTranslator(5, 1, 3, MakeSigId(kHighUnit, 0, 0, 1)));
    QVERIFY(InsertTranslator(6, 1, 1, kNoSignal));
    QVERIFY(InsertTranslator(6, 1, 2, 0x00400001));
    QVERIFY(InsertTranslator(6, 2, 1, kNoSignal));

    tcDbController& db = Db();
    QCOMPARE(db.GetTranslatedDstSigNumAvailable(set, unit), available);
    QCOMPARE(db.GetTranslatedDstSigNumUsed(set, unit), used);
}

// A base carries its own id in AliasBase and an alias carries another one; 0 is neither. So the
// sources give one base and two aliases, and the row with 0 is left out.
void tst_tcDbCounts::countAliases()
{
    const uint32_t base = MakeSigId(kHighUnit, 0, 0, 1);
    QVERIFY(InsertRow(kSources, SignalRow(base, {{"AliasBase", DbU32(base)}})));
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(3, 0, 8, 1), {{"AliasBase", DbU32(base)}})));
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(3, 0, 8, 2), {{"AliasBase", DbU32(base)}})));
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(3, 0, 0, 3), {{"AliasBase", 0}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(3, 0, 8, 3), {{"AliasBase", 9}})));

    // Start values that no result has, so an output left unwritten shows. For the second call the
    // 1 and 2 of the first do the same, as 0 and 1 are expected there.
    uint32_t bases = 99;
    uint32_t aliases = 99;
    tcDbController& db = Db();
    db.CountAliases(kDbDirSource, bases, aliases);
    QCOMPARE(bases, 1u);
    QCOMPARE(aliases, 2u);
    db.CountAliases(kDbDirDestination, bases, aliases);
    QCOMPARE(bases, 0u);
    QCOMPARE(aliases, 1u);
}

void tst_tcDbCounts::failingCount_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<tcCount>("count");
    QTest::addColumn<QString>("message");

    const QString suffix = QStringLiteral(": Unable to get signals [failed to execute]!");
    QTest::newRow("total") << kSources << tcCount([](tcDbController& db) {
        return db.GetTotalNumSignals(kDbDirSource);
    }) << "Error: GetTotalNumSignals" + suffix;
    QTest::newRow("width") << kDestinations << tcCount([](tcDbController& db) {
        return db.GetTotalNumSignalsWidth(kDbDirDestination, 2);
    }) << "Error: GetTotalNumSignalsWidth" + suffix;
    QTest::newRow("connected") << kDestinations << tcCount([](tcDbController& db) {
        return db.GetTotalNumSignalsConnected(1);
    }) << "Error: GetTotalNumSignalsConnected" + suffix;
    QTest::newRow("silence") << kDestinations << tcCount([](tcDbController& db) {
        return db.GetTotalNumSignalsSilence();
    }) << "Error: GetTotalNumSignalsSilence" + suffix;
    QTest::newRow("AES") << kSources << tcCount([](tcDbController& db) {
        return db.GetTotalNumSignalsAesErrorDetect();
    }) << "Error: GetTotalNumSignalsAesErrorDetect" + suffix;
    QTest::newRow("unit") << kSources << tcCount([](tcDbController& db) {
        return db.GetNumSignals(kDbDirSource, 3);
    }) << "Error: GetNumSignals" + suffix;
    QTest::newRow("available") << kTranslators << tcCount([](tcDbController& db) {
        return db.GetTranslatedDstSigNumAvailable(1, 5);
    }) << "Error: GetTranslatedDstSigNumAvailable" + suffix;
    QTest::newRow("used") << kTranslators << tcCount([](tcDbController& db) {
        return db.GetTranslatedDstSigNumUsed(1, 0);
    }) << "Error: GetTranslatedDstSigNumUsed" + suffix;
}

void tst_tcDbCounts::failingCount()
{
    QFETCH(QString, table);
    QFETCH(tcCount, count);
    QFETCH(QString, message);

    // Has to stay in scope until the count has run. IsHidden is checked because an empty table
    // would give 0 as well.
    const tcHiddenTable hidden(table);
    QVERIFY(hidden.IsHidden());
    tcDebugCapture capture;
    // A failed count returns 0, not -1, so the message is the sole sign that the query did not
    // run.
    QCOMPARE(count(Db()), 0);
    QCOMPARE(capture.Take(), QStringList(message));
}

// Every unit with signals of the direction, the high unit numbers too; nothing when it fails.
void tst_tcDbCounts::countsByUnit()
{
    // FillUnit adds one source and one destination per unit. The extra rows bring unit 3 to two
    // sources and give unit 5 a destination but no source, so unit 5 is absent from the source map
    // instead of standing there with 0.
    QVERIFY(FillUnit(3, 3));
    QVERIFY(FillUnit(kHighUnit, kHighUnit));
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(3, 0, 0, 2))));
    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(5, 0, 0, 1))));
    QCOMPARE(DbNumSignalsByUnit(Db(), kDbDirSource),
             (std::map<uint32_t, int>{{3, 2}, {kHighUnit, 1}}));
    QCOMPARE(DbNumSignalsByUnit(Db(), kDbDirDestination),
             (std::map<uint32_t, int>{{3, 1}, {5, 1}, {kHighUnit, 1}}));

    const tcHiddenTable hidden(kSources);
    QVERIFY(hidden.IsHidden());
    tcDebugCapture capture;
    QVERIFY(DbNumSignalsByUnit(Db(), kDbDirSource).empty());
    QCOMPARE(capture.Take(),
             QStringList("Error: DbNumSignalsByUnit: Unable to get signals [failed to execute]!"));
}

void tst_tcDbCounts::clearSysTable()
{
    QVERIFY(FillUnit(3, 3));
    QVERIFY(FillUnit(4, 4));
    QVERIFY(FillUnit(kHighUnit, kHighUnit));
    tcDbController& db = Db();

    // With a unit the delete is limited to it: of three rows those of unit 4 and the high unit
    // remain.
    db.clear_sys_table(kSources, 3);
    QCOMPARE(RowCount(kSources), 2);
    QCOMPARE(RowCount(kSources, "SquareId=3"), 0);
    QCOMPARE(RowCount(kDestinations), 3);

    db.clear_sys_table(kSources);
    QCOMPARE(RowCount(kSources), 0);
    QCOMPARE(RowCount(kDestinations), 3);
}

void tst_tcDbCounts::clearSysTableFailure()
{
    tcDebugCapture capture;
    Db().clear_sys_table(QStringLiteral("NoSuchTable"), 3);
    const QStringList lines = capture.Take();
    // Checked before first() is called, which must not be used on an empty list. The unit appears
    // as ? in the logged statement because it is bound as a value.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(
                 "tcDbController::clear_sys_table: exec: \"DELETE FROM NoSuchTable WHERE "
                 "[SquareId]=?\", last error: \"no such table: NoSuchTable"),
             qPrintable(lines.first()));
}

void tst_tcDbCounts::clearSystemTables()
{
    tcDbController& db = Db();
    tcDebugCapture capture;
    db.ClearSystemTables();
    QCOMPARE(capture.Take(), QStringList());

    QVERIFY(FillUnit(3, 3));
    QVERIFY(FillUnit(kHighUnit, 3));
    db.ClearSystemTables();
    for (const QString& table : kSystemTables) {
        QCOMPARE(RowCount(table), 0);
    }
    QCOMPARE(capture.Take(), QStringList());
    // ClearSystemTables sends the listener nothing, whereas removeSquare() expects list calls from
    // RemoveSquare.
    QVERIFY(m_fixture.m_listener.m_lines.isEmpty());
}

void tst_tcDbCounts::removeSquare_data()
{
    QTest::addColumn<bool>("floatingOpen");
    QTest::newRow("floating closed") << false;
    QTest::newRow("floating open") << true;
}

void tst_tcDbCounts::removeSquare()
{
    QFETCH(bool, floatingOpen);

    QVERIFY(FillUnit(3, 3));
    // The other units' LIO rows name unit 3 as their remote unit, and stay.
    QVERIFY(FillUnit(4, 3));
    QVERIFY(FillUnit(kHighUnit, 3));
    m_fixture.m_listener.m_floatingOpen = floatingOpen;

    tcDebugCapture capture;
    Db().RemoveSquare(3);
    QCOMPARE(capture.Take(), QStringList());
    for (const QString& table : kSystemTables) {
        QCOMPARE(RowCount(table, "SquareId=3"), 0);
        QCOMPARE(RowCount(table), 2);
    }
    // Rows go by the unit that owns them, SquareId; a match on RemoteSquare would have removed all
    // three LIO rows and left 0.
    QCOMPARE(RowCount("LIOs", "RemoteSquare=3"), 2);

    // The order counts: the source list is set before the destination list, and what is expected
    // for both depends on floatingOpen.
    QCOMPARE(m_fixture.m_listener.m_lines,
             tcXpRecorder::Dialogs(tcXpRecorder::ListCall("SetSrcList", {}, false, false),
                                   floatingOpen) +
                 tcXpRecorder::Dialogs(tcXpRecorder::ListCall("SetDstList", {}, false, false),
                                       floatingOpen));
}

QTEST_GUILESS_MAIN(tst_tcDbCounts)
#include "tst_tcDbCounts.moc"
