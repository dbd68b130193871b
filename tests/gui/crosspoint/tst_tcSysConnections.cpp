/*
 * Runs the connection restore against a database that init refills before each test with three
 * destinations: kD1 fed by kS1, kD2 by nothing, and kD3 by kS2 and locked. Record turns the
 * engine's signals into lines of text in m_requests and m_log, while Tick runs one replay step by
 * hand. A scripted asker answers the message boxes and keeps them for comparison. A replay test
 * creates the asker, connects Record, sets the records and starts the restore, then compares the
 * texts after its steps.
 */
#include "gui/crosspoint/tcSysConnections.h"

#include "tests/support/DbTestFixture.h"
#include "tests/support/tcScriptedAsker.h"

#include <QProgressDialog>
#include <QtTest>
#include <QtWidgets>

using namespace DbTest;

namespace {

// The tests compare ids as hex text: MakeSigId(3, 0, 0, 1) reads c00001, MakeSigId(4, 0, 0, 1)
// reads 1000001 and MakeSigId(9, 0, 0, 9) reads 2400009.
const uint32_t kD1 = MakeSigId(3, 0, 0, 1);
const uint32_t kD2 = MakeSigId(3, 0, 0, 2);
const uint32_t kD3 = MakeSigId(3, 0, 0, 3);
const uint32_t kD9 = MakeSigId(9, 0, 0, 9); // in no database
const uint32_t kS1 = MakeSigId(4, 0, 0, 1);
const uint32_t kS2 = MakeSigId(4, 0, 0, 2);
// Stored as the SrcId of a destination without a source. A record that carries it is replayed as
// an ordinary connect request, to ffff.
constexpr uint32_t kNone = 0xFFFF;

using tcRecords = std::vector<tcRestoreRecord>;

} // namespace

// The data columns carry this vector in a QVariant, which needs the type declared. The macro must
// be used at global scope, hence after the namespace closes.
Q_DECLARE_METATYPE(tcRecords)

// The crosspoint restore: what the preview counts and asks, and the replay's
// requests tick by tick, with an abort that lets the current record finish.
class tst_tcSysConnections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();

    void preview_data();
    void preview();
    void replayTickByTick();
    void abortFinishesTheRecord();
    void emptyListDoesNothing();

private:
    // Each request as "unlock D", "connect D S", "lock D", in order.
    void Record(tcSysConnections& engine);
    void Tick(tcSysConnections& engine);

    tcDbFixture m_fixture;
    QStringList m_requests;
    QStringList m_log;
};

void tst_tcSysConnections::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

void tst_tcSysConnections::init()
{
    m_fixture.Reset();
    m_requests.clear();
    m_log.clear();
    QVERIFY(InsertRow(kDestinations, SignalRow(kD1, {{"SrcId", DbU32(kS1)}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(kD2, {{"SrcId", DbU32(kNone)}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(kD3, {{"SrcId", DbU32(kS2)}, {"Locked", 1}})));
}

void tst_tcSysConnections::Record(tcSysConnections& engine)
{
    const auto name = [](uint32_t id) { return QString::number(id, 16); };
    connect(&engine, &tcSysConnections::sig_make_dst_connection_req, this,
            [this, name](quint32 dst, quint32 src) {
                m_requests << QStringLiteral("connect %1 %2").arg(name(dst), name(src));
            });
    connect(&engine, &tcSysConnections::sig_make_dst_lock_req, this,
            [this, name](quint32 dst, bool lock) {
                m_requests << QStringLiteral("%1 %2").arg(lock ? "lock" : "unlock", name(dst));
            });
    connect(&engine, &tcSysConnections::sig_write_to_log, this,
            [this](int source, int unit, const QString& text) {
                m_log << QStringLiteral("%1 %2 %3").arg(source).arg(unit).arg(text);
            });
}

void tst_tcSysConnections::Tick(tcSysConnections& engine)
{
    // The slot is found by name at run time, and invokeMethod returns false if there is no such
    // slot. Engine and test share one thread, so the call is direct and the step's requests are in
    // m_requests on return.
    QVERIFY(QMetaObject::invokeMethod(&engine, "onNextConnect"));
}

void tst_tcSysConnections::preview_data()
{
    QTest::addColumn<tcRecords>("records");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    const QString total = QStringLiteral("There is a total of 3 destinations.\n\n");
    // Builds the question from the four counts. For counts(1, 1, 1, 0) below, kD1 goes from kS1 to
    // none (broken), kD2 from none to kS1 (made) and kD3 from kS2 to kS1 (changed); the second kD1
    // record and kD9 add nothing.
    const auto counts = [&](int broken, int made, int changed, int unchanged) {
        return total + QStringLiteral("%1 connections will be broken.\n"
                                      "%2 connections will be made.\n"
                                      "%3 connections will be changed.\n"
                                      "%4 connections will be unchanged.\n\n"
                                      "Are you sure you wish to restore connections?")
                           .arg(broken)
                           .arg(made)
                           .arg(changed)
                           .arg(unchanged);
    };
    // The record for kD3 has its lock flag off while the database has it locked, yet this counts
    // as no change: only the sources are compared. With nothing to restore the preview returns
    // false, even with Yes queued.
    QTest::newRow("every destination as now")
        << tcRecords{{kD3, kS2, false}, {kD1, kS1, true}, {kD2, kNone, false}}
        << int(QMessageBox::Yes) << false << int(tcAsker::teBox::Information)
        << total + "No signals are affected by this restore.";
    // Only kD1 has a record, so the unchanged count is 1 and not 3, though the total still names
    // all three destinations.
    QTest::newRow("some destinations as now: still asked")
        << tcRecords{{kD1, kS1, false}} << int(QMessageBox::Yes) << true
        << int(tcAsker::teBox::Question) << counts(0, 0, 0, 1);
    // The first record of a destination counts; one outside the database counts nowhere.
    QTest::newRow("broken, made, changed; No")
        << tcRecords{{kD1, kNone, false},
                     {kD1, kS1, false},
                     {kD2, kS1, false},
                     {kD3, kS1, false},
                     {kD9, kS1, false}}
        << int(QMessageBox::No) << false << int(tcAsker::teBox::Question) << counts(1, 1, 1, 0);
}

void tst_tcSysConnections::preview()
{
    QFETCH(tcRecords, records);
    QFETCH(int, answer);
    // The engine is not handed the asker, yet its boxes arrive there, so the asker must exist and
    // hold its answer before PreviewRestore runs.
    tcScriptedAsker asker;
    asker.m_boxAnswers << QMessageBox::StandardButton(answer);
    tcSysConnections engine(Db(), m_fixture.m_app);
    engine.records = records;
    QTEST(engine.PreviewRestore(), "result");
    QCOMPARE(asker.m_boxes.size(), 1);
    QTEST(int(asker.m_boxes[0].kind), "kind");
    QCOMPARE(asker.m_boxes[0].title, QStringLiteral("Restore Connections"));
    QTEST(asker.m_boxes[0].text, "text");
}

void tst_tcSysConnections::replayTickByTick()
{
    tcScriptedAsker asker;
    tcSysConnections engine(Db(), m_fixture.m_app, 3600000);
    Record(engine);
    // The ticks add up to seven: kD3 is locked and needs unlock, connect and lock (3), kD1 a
    // connect (1), kD9 a connect and a lock (2), kD2 a connect (1).
    engine.records = {{kD3, kS1, true}, {kD1, kNone, false}, {kD9, kS2, true}, {kD2, kS1, false}};
    engine.StartRestore();
    QVERIFY(engine.IsRestoring());
    QVERIFY(engine.Progress() != nullptr);
    // The progress counts records, not ticks: four here, against seven requests.
    QCOMPARE(engine.Progress()->maximum(), 4);
    // The progress is the asker's to see, as every dialog is.
    QCOMPARE(asker.m_progressShown, QStringList{"Restoring connections..."});
    // A new list while the replay runs would move what its position points at: it is ignored.
    engine.RestoreFrom({{kD1, kS2, false}});
    QCOMPARE(engine.records.size(), size_t(4));
    QVERIFY(asker.m_boxes.isEmpty());
    // A locked destination to be locked again costs three ticks, a destination outside the
    // database counts as unlocked.
    const QStringList expected{"unlock c00003",         "connect c00003 1000001",  "lock c00003",
                               "connect c00001 ffff",   "connect 2400009 1000002", "lock 2400009",
                               "connect c00002 1000001"};
    // Comparing the whole prefix after each tick proves that a tick sends exactly one request and
    // that none comes early.
    for (int tick = 0; tick < expected.size(); ++tick) {
        Tick(engine);
        QCOMPARE(m_requests, expected.mid(0, tick + 1));
    }
    // The tick that sends the last request also ends the replay; no extra tick is needed to close
    // the progress.
    QVERIFY(!engine.IsRestoring());
    QVERIFY(engine.Progress() == nullptr);
    QCOMPARE(m_log.size(), 4);
    QCOMPARE(m_log[0], "0 0 Restore Connection: " + m_fixture.m_app.sig_id_text(kD3) + " to " +
                           m_fixture.m_app.sig_id_text(kS1));
    // The end says what was done: the requests went out, whatever the units answer.
    QCOMPARE(asker.BoxTexts(),
             QStringList{QStringLiteral("The restore requests were sent for 4 destinations.")});
    // A tick that arrives after the end must send nothing.
    Tick(engine);
    QCOMPARE(m_requests.size(), expected.size());
}

void tst_tcSysConnections::abortFinishesTheRecord()
{
    tcScriptedAsker asker;
    tcSysConnections engine(Db(), m_fixture.m_app, 3600000);
    Record(engine);
    // The first tick connects kD1 and the second unlocks kD3, where the cancel falls. Two more
    // ticks finish kD3, and kD2 is never requested.
    engine.records = {{kD1, kS2, false}, {kD3, kS1, true}, {kD2, kS1, false}};
    engine.StartRestore();
    Tick(engine);
    Tick(engine);
    engine.Progress()->cancel();
    // The locked destination is connected and locked again before the replay stops.
    Tick(engine);
    // The connect has gone out but the lock is still owed, so the replay must not have stopped
    // yet.
    QVERIFY(engine.IsRestoring());
    Tick(engine);
    QVERIFY(!engine.IsRestoring());
    QVERIFY(engine.Progress() == nullptr);
    QCOMPARE(m_requests, (QStringList{"connect c00001 1000002", "unlock c00003",
                                      "connect c00003 1000001", "lock c00003"}));
    QCOMPARE(asker.BoxTexts(), QStringList{QStringLiteral("Restoration Aborted!")});
    // A new start replays from the first record again.
    m_requests.clear();
    engine.records = {{kD2, kS2, false}};
    engine.StartRestore();
    Tick(engine);
    QCOMPARE(m_requests, QStringList{"connect c00002 1000002"});
}

void tst_tcSysConnections::emptyListDoesNothing()
{
    tcScriptedAsker asker;
    tcSysConnections engine(Db(), m_fixture.m_app, 0);
    Record(engine);
    engine.StartRestore();
    QVERIFY(!engine.IsRestoring());
    QVERIFY(engine.Progress() == nullptr);
    // Lets the event loop run, so that a step scheduled by mistake would show up in m_requests.
    QTest::qWait(20);
    QVERIFY(m_requests.isEmpty());
    QVERIFY(asker.m_boxes.isEmpty());
}

QTEST_MAIN(tst_tcSysConnections)
#include "tst_tcSysConnections.moc"
