/*
 * Checks that the status and silence-detect writes of tcDbController land in the right database
 * columns and that status changes reach the registered listener. The tests seed rows through the
 * DbTest helpers, call the controller, then read columns back with Column() and compare the lines
 * that the fixture's listener recorded. One fixture serves the whole class: it is opened once and
 * reset before each test function or data row, so no test may rely on the rows of an earlier one.
 */
#include "gui/db/tcDbController.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcDebugCapture.h"

#include <QtTest>

using namespace DbTest;

namespace {

// Table, column and `more` are pasted into the statement, while the id and `values` are bound in
// that order, so `more` has to start with " AND" and hold one placeholder per entry of `values`. A
// failed statement or a missing row gives an invalid QVariant, which toInt() turns into 0; an
// expected 0 therefore does not prove by itself that the row exists.
QVariant Column(const QString& table, const QString& column, uint32_t id,
                const QString& more = QString(), const QVariantList& values = {})
{
    QSqlQuery query(Db().SystemDb());
    QVariantList bound = {DbU32(id)};
    bound << values;
    if (!DbExec(query, QStringLiteral("SELECT %1 FROM %2 WHERE SigId=?%3").arg(column, table, more),
                bound) ||
        !query.next()) {
        return {};
    }
    return query.value(0);
}

bool InsertStream(uint32_t direction, uint32_t id, int idx)
{
    return InsertRow(QStringLiteral("Streams"),
                     StreamRow(direction, id, idx, {{"Stream", 1}, {"StreamOffset", 0}}));
}

} // namespace

// QTest::addColumn and QFETCH pass values through QVariant, which needs the entry type declared at
// global scope before its first use.
Q_DECLARE_METATYPE(tcIddK7Gui::tcSilenceEntry)

class tst_tcDbStatusUpdates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    // The floating window is closed unless a test opens it.
    void init()
    {
        // Qt Test calls init() before each data row too. The exact row counts and recorded lines
        // expected below depend on this reset.
        m_fixture.Reset();
        m_fixture.m_listener.m_floatingOpen = false;
    }
    void cleanupTestCase() { m_fixture.Close(); }

    void dstStatus_data();
    void dstStatus();
    void translatorDstStatusKeepsOnlyTheSource();
    void failedDstStatusStillReachesTheDialogs();
    void srcStatus_data();
    void srcStatus();
    void srcStatusWithStreams();
    void failedStreamWriteStillWritesTheOtherIndex();
    void statusWithoutListener();
    void silenceDetect_data();
    void silenceDetect();
    void silenceDetectOfNoDestination();

private:
    tcDbFixture m_fixture;
};

void tst_tcDbStatusUpdates::dstStatus_data()
{
    QTest::addColumn<bool>("floatingOpen");
    QTest::addColumn<uint32_t>("dstId");
    QTest::addColumn<uint32_t>("srcId");
    QTest::addColumn<uint8_t>("locked");
    QTest::addColumn<uint8_t>("alias");

    // The rows pair a low unit with a high one. Id 00C40201 below shows unit 3 at bit 22 (3 *
    // 0x400000 = 0xC00000), so from unit 512 on an id has bit 31 set and exceeds a signed 32-bit
    // integer. That is why these ids are compared through U32Of() and not toInt().
    QTest::newRow("connect, floating closed")
        << false << MakeSigId(3, 0, 0, 1) << MakeSigId(kHighUnit, 0, 0, 2) << uint8_t(1)
        << uint8_t(0);
    QTest::newRow("disconnect, floating open")
        << true << MakeSigId(kHighUnit, 0, 0, 1) << kNoSignal << uint8_t(0) << uint8_t(1);
}

void tst_tcDbStatusUpdates::dstStatus()
{
    QFETCH(bool, floatingOpen);
    QFETCH(uint32_t, dstId);
    QFETCH(uint32_t, srcId);
    QFETCH(uint8_t, locked);
    QFETCH(uint8_t, alias);

    // A second destination with the same seed value 5 exposes an UPDATE whose WHERE clause reaches
    // too many rows.
    const uint32_t other = MakeSigId(3, 0, 0, 9);
    QVERIFY(InsertRow(kDestinations, SignalRow(dstId, {{"SrcId", 5}, {"Locked", 0}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(other, {{"SrcId", 5}, {"Locked", 0}})));
    m_fixture.m_listener.m_floatingOpen = floatingOpen;

    QVERIFY(Db().DstStatusUpdate(dstId, srcId, locked, alias));
    QCOMPARE(U32Of(Column(kDestinations, "SrcId", dstId)), srcId);
    QCOMPARE(Column(kDestinations, "Locked", dstId).toInt(), int(locked));
    QCOMPARE(Column(kDestinations, "Alias", dstId).toInt(), int(alias));
    QCOMPARE(Column(kDestinations, "SrcId", other).toInt(), 5);
    QCOMPARE(m_fixture.m_listener.m_lines,
             tcXpRecorder::Dialogs(QStringLiteral("DstStatusChanged %1 %2 %3 %4")
                                       .arg(Hex(dstId), Hex(srcId))
                                       .arg(locked)
                                       .arg(alias),
                                   floatingOpen));
}

void tst_tcDbStatusUpdates::translatorDstStatusKeepsOnlyTheSource()
{
    const uint32_t translator = MakeSigId(4, kSigDevTranslator, 1, 1);
    const uint32_t source = MakeSigId(kHighUnit, 0, 0, 3);
    QVERIFY(InsertRow(kTranslators, TranslatorRow(translator, kNoSignal)));

    // Locked and alias are passed as 1 and appear in the message, but no row turns up in the
    // destination table: the write goes to the translator's row instead.
    QVERIFY(Db().DstStatusUpdate(translator, source, 1, 1));
    QCOMPARE(U32Of(Column(kTranslators, "SrcId", translator)), source);
    QCOMPARE(RowCount(kDestinations), 0);
    QCOMPARE(
        m_fixture.m_listener.m_lines,
        tcXpRecorder::Dialogs(
            QStringLiteral("DstStatusChanged %1 %2 1 1").arg(Hex(translator), Hex(source)), false));
}

void tst_tcDbStatusUpdates::failedDstStatusStillReachesTheDialogs()
{
    // An UPDATE that matches no row is no SQL error, so the table is hidden to make the statement
    // itself fail. The log prints the id as eight upper-case digits, the dialogs as c00001 without
    // padding.
    const tcHiddenTable hidden(kDestinations);
    QVERIFY(hidden.IsHidden());
    tcDebugCapture capture;
    QVERIFY(!Db().DstStatusUpdate(0x00C00001, 0x2, 1, 0));
    QCOMPARE(capture.Take(),
             QStringList("Error: DstStatusUpdate: Unable to UPDATE signal 00C00001!"));
    QCOMPARE(m_fixture.m_listener.m_lines,
             tcXpRecorder::Dialogs("DstStatusChanged c00001 2 1 0", false));
}

void tst_tcDbStatusUpdates::srcStatus_data()
{
    QTest::addColumn<bool>("floatingOpen");
    QTest::addColumn<uint32_t>("srcId");
    QTest::addColumn<uint32_t>("lioControlDst");
    QTest::addColumn<uint8_t>("alias");

    QTest::newRow("floating closed")
        << false << MakeSigId(3, 0, 0, 1) << MakeSigId(kHighUnit, 0, 0, 4) << uint8_t(1);
    QTest::newRow("floating open")
        << true << MakeSigId(kHighUnit, 0, 0, 1) << kNoSignal << uint8_t(0);
}

void tst_tcDbStatusUpdates::srcStatus()
{
    QFETCH(bool, floatingOpen);
    QFETCH(uint32_t, srcId);
    QFETCH(uint32_t, lioControlDst);
    QFETCH(uint8_t, alias);

    // Both columns start with values that differ from the expected ones: DstLIOCtrl is 7, and
    // Alias is the inverse, so alias 1 starts from 0.
    QVERIFY(InsertRow(kSources, SignalRow(srcId, {{"DstLIOCtrl", 7}, {"Alias", 1 - alias}})));
    m_fixture.m_listener.m_floatingOpen = floatingOpen;

    // This source has no Streams rows, yet the update succeeds. The dialogs get the stream number
    // in decimal (77) and the packed offsets in hex (0x0201 as 201).
    QVERIFY(Db().SrcStatusUpdate(srcId, lioControlDst, alias, 77, 0x0201));
    QCOMPARE(U32Of(Column(kSources, "DstLIOCtrl", srcId)), lioControlDst);
    QCOMPARE(Column(kSources, "Alias", srcId).toInt(), int(alias));
    QCOMPARE(m_fixture.m_listener.m_lines,
             tcXpRecorder::Dialogs(QStringLiteral("SrcStatusChanged %1 %2 %3 77 201")
                                       .arg(Hex(srcId), Hex(lioControlDst))
                                       .arg(alias),
                                   floatingOpen));
}

void tst_tcDbStatusUpdates::srcStatusWithStreams()
{
    const uint32_t twoStreams = MakeSigId(kHighUnit, kSigDevAes67, 1, 1);
    const uint32_t oneStream = MakeSigId(3, kSigDevAes67, 1, 2);
    QVERIFY(InsertRow(kSources, SignalRow(twoStreams)));
    QVERIFY(InsertRow(kSources, SignalRow(oneStream)));
    QVERIFY(InsertStream(1, twoStreams, 0));
    QVERIFY(InsertStream(1, twoStreams, 1));
    QVERIFY(InsertStream(0, twoStreams, 0)); // a destination's stream row of the same id
    QVERIFY(InsertStream(1, oneStream, 0));

    tcDbController& db = Db();
    // The last argument packs both offsets: 0x0403 gives index 0 the low byte 3 and index 1 the
    // high byte 4. The second call names two streams for a source with one row, and the missing
    // index must be neither an error nor a reason to insert a row.
    QVERIFY(db.SrcStatusUpdate(twoStreams, kNoSignal, 0, 0xEF000010, 0xEF000020, 0x0403));
    QVERIFY(db.SrcStatusUpdate(oneStream, kNoSignal, 0, 0xEF000030, 0xEF000040, 0x0605));

    const QString byIdx = QStringLiteral(" AND SigDir=? AND Idx=?");
    QCOMPARE(U32Of(Column("Streams", "Stream", twoStreams, byIdx, {1, 0})), 0xEF000010u);
    QCOMPARE(Column("Streams", "StreamOffset", twoStreams, byIdx, {1, 0}).toInt(), 3);
    QCOMPARE(U32Of(Column("Streams", "Stream", twoStreams, byIdx, {1, 1})), 0xEF000020u);
    QCOMPARE(Column("Streams", "StreamOffset", twoStreams, byIdx, {1, 1}).toInt(), 4);
    // SigDir 0 marks the destination's row, which shares SigId and Idx with the source's; it must
    // keep the seeded 1.
    QCOMPARE(Column("Streams", "Stream", twoStreams, byIdx, {0, 0}).toInt(), 1);
    QCOMPARE(U32Of(Column("Streams", "Stream", oneStream, byIdx, {1, 0})), 0xEF000030u);
    QCOMPARE(RowCount("Streams", "SigId=?", {DbU32(oneStream)}), 1);
    // The dialogs hear of the source status once per update, without stream 1.
    QCOMPARE(m_fixture.m_listener.m_lines.size(), 4);
    QCOMPARE(m_fixture.m_listener.m_lines.first(),
             QStringLiteral("crosspoint SrcStatusChanged %1 ffff 0 %2 403")
                 .arg(Hex(twoStreams))
                 .arg(0xEF000010u));
}

void tst_tcDbStatusUpdates::failedStreamWriteStillWritesTheOtherIndex()
{
    const uint32_t id = MakeSigId(3, kSigDevAes67, 1, 1);
    QVERIFY(InsertRow(kSources, SignalRow(id)));
    const tcHiddenTable hidden(QStringLiteral("Streams"));
    QVERIFY(hidden.IsHidden());
    tcDebugCapture capture;
    // Index 0 fails first and index 1 is still tried, hence two equal messages. The result is
    // false although the source row is written, so a caller cannot take false to mean that nothing
    // changed.
    QVERIFY(!Db().SrcStatusUpdate(id, 0x10, 1, 5, 6, 0));
    const QString message =
        QStringLiteral("Error: SrcStatusUpdate: Unable to UPDATE signal 00C40201!");
    QCOMPARE(capture.Take(), (QStringList{message, message}));
    // The source row itself was written.
    QCOMPARE(Column(kSources, "DstLIOCtrl", id).toInt(), 0x10);
}

void tst_tcDbStatusUpdates::statusWithoutListener()
{
    tcDbController& db = Db();
    const uint32_t dst = MakeSigId(3, 0, 0, 1);
    QVERIFY(InsertRow(kDestinations, SignalRow(dst)));
    db.SetListener(nullptr);
    const bool written = db.DstStatusUpdate(dst, 0x55, 0, 0);
    // The listener is put back before the first check after the call, because a failing QVERIFY
    // returns at once and would leave later tests without a listener.
    db.SetListener(&m_fixture.m_listener);
    QVERIFY(written);
    QCOMPARE(Column(kDestinations, "SrcId", dst).toInt(), 0x55);
    QVERIFY(m_fixture.m_listener.m_lines.isEmpty());
}

void tst_tcDbStatusUpdates::silenceDetect_data()
{
    QTest::addColumn<tcIddK7Gui::tcSilenceEntry>("first");
    QTest::addColumn<tcIddK7Gui::tcSilenceEntry>("second");

    tcIddK7Gui::tcSilenceEntry first;
    first.dstId = MakeSigId(kHighUnit, 0, 0, 1);
    first.threshold = -4500;
    first.failoverDuration = 30;
    first.failbackDuration = 40;
    first.autoFailover = true;
    first.autoFailback = false;
    // The second entry differs from the first in every field but the id, so a stale column is
    // noticed. 65535 needs all sixteen bits unsigned; a signed 16-bit read would give -1.
    tcIddK7Gui::tcSilenceEntry second = first;
    second.threshold = 120;
    second.failoverDuration = 65535;
    second.failbackDuration = 1;
    second.autoFailover = false;
    second.autoFailback = true;
    QTest::newRow("unit above 511") << first << second;
    first.dstId = second.dstId = MakeSigId(2, 0, 0, 1);
    QTest::newRow("unit 2") << first << second;
}

void tst_tcDbStatusUpdates::silenceDetect()
{
    QFETCH(tcIddK7Gui::tcSilenceEntry, first);
    QFETCH(tcIddK7Gui::tcSilenceEntry, second);

    tcDbController& db = Db();
    // Three saves for two ids must leave two rows, because the second save of an id replaces its
    // row. The entry for unit 5 is there to be counted: it would vanish if the replacement removed
    // more than its own id.
    tcIddK7Gui::tcSilenceEntry other = first;
    other.dstId = MakeSigId(5, 0, 0, 9);
    QVERIFY(db.SetSilenceDetect(other));
    QVERIFY(db.SetSilenceDetect(first));
    QVERIFY(db.SetSilenceDetect(second));

    QCOMPARE(RowCount("SilenceDetect", "SigId=?", {DbU32(first.dstId)}), 1);
    QCOMPARE(RowCount("SilenceDetect"), 2);
    QCOMPARE(U32Of(Column("SilenceDetect", "SquareId", first.dstId)), SigIdUnit(first.dstId));

    tcIddK7Gui::tcSilenceEntry read;
    read.dstId = 0;
    QVERIFY(db.GetSilenceDetect(second.dstId, read));
    QCOMPARE(read.dstId, second.dstId);
    QCOMPARE(read.threshold, second.threshold);
    QCOMPARE(read.failoverDuration, second.failoverDuration);
    QCOMPARE(read.failbackDuration, second.failbackDuration);
    QCOMPARE(read.autoFailover, second.autoFailover);
    QCOMPARE(read.autoFailback, second.autoFailback);
}

void tst_tcDbStatusUpdates::silenceDetectOfNoDestination()
{
    tcDbController& db = Db();
    tcIddK7Gui::tcSilenceEntry entry;
    entry.dstId = 0x1234;
    entry.threshold = 7;
    // The id 0xFFFFFFFF counts as a successful read that leaves the entry alone, while an ordinary
    // id without a row gives false and leaves it alone too. True therefore does not mean that the
    // entry was filled.
    QVERIFY(db.GetSilenceDetect(0xFFFFFFFF, entry));
    QCOMPARE(entry.dstId, 0x1234u);
    QVERIFY(!db.GetSilenceDetect(MakeSigId(3, 0, 0, 1), entry));
    QCOMPARE(entry.dstId, 0x1234u);
    QCOMPARE(entry.threshold, int16_t(7));
}

QTEST_GUILESS_MAIN(tst_tcDbStatusUpdates)
#include "tst_tcDbStatusUpdates.moc"
