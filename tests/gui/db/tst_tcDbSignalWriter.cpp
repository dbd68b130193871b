/*
 * Checks adding, updating and deleting single signals in the system database, along with the
 * messages that deletion sends to the listener. Most tests take a snapshot of the five signal
 * tables as text with Everything, run one operation and compare, so stray or lost rows in any of
 * them are found. Old and new records differ in name, circuit function and stream port, which
 * shows from which record a row came. Direction 1 means source and 0 destination. Where messages
 * are checked after signals were added, the listener's lines are cleared first, because it keeps
 * collecting.
 */
#include "gui/db/tcDbSignalWriter.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/HexBytes.h"

#include <QtTest>

using namespace DbTest;

namespace {

const uint32_t kSource = MakeSigId(kHighUnit, 0, 0, 1);
const uint32_t kDestination = MakeSigId(kHighUnit, 0, 0, 2);
// Device 6 makes this a translator destination, which is stored in SignalTransDest and not in
// SignalsDest.
const uint32_t kTranslator = MakeSigId(kHighUnit, 6, 0, 3);

tcSigLio Circuit(uint16_t card, uint16_t function)
{
    // Marked as in use, since a record filled here is expected to give exactly one LIO row. The
    // function is the value the tests look for afterwards.
    tcSigLio lio;
    lio.inUse = 1;
    lio.card = uint8_t(card);
    lio.circuit = 1;
    lio.function = function;
    return lio;
}

tcSrcStream Stream(uint16_t port)
{
    // Just the port is set; the tests tell old and new streams apart by it.
    tcSrcStream stream;
    stream.port = port;
    return stream;
}

// A record of every kind of value, so that both writing paths can be compared column by column.
void Fill(tcSignal& signal, const char* name, uint16_t function, uint16_t port)
{
    // The id must be set before this is called, because the alias base is copied from it. The
    // parts that differ between sources and destinations are chosen by the actual type of the
    // record.
    signal.SetName(name);
    signal.SetLocation("Loc");
    signal.SetDescription("hint");
    signal.width = 2;
    signal.channels[0] = {1, 2};
    signal.channels[1] = {1, 3};
    signal.alias = true;
    signal.aliasBase = signal.id;
    signal.gainType = 2;
    signal.aes67Visible = true;
    // A single circuit, away from index 0, so that each filled signal has one LIO row with a
    // number other than the default start.
    signal.lio[3] = Circuit(1, function);
    if (auto* source = dynamic_cast<tcSrcSignal*>(&signal)) {
        source->packetType = 1;
        source->lioControlDst = kDestination;
        source->aesDetect = true;
        source->nmosId.SetBytes(HexBytes("00112233445566778899aabbccddeeff"));
        // A source gets two streams, at the port and two above it: 6000 gives 6000 and 6002. A
        // destination gets one, so the expected row counts differ by direction.
        source->SetStreams({Stream(port), Stream(uint16_t(port + 2))});
    } else if (auto* destination = dynamic_cast<tcDstSignal*>(&signal)) {
        destination->connectedSource = kSource;
        destination->locked = true;
        destination->silence = 1;
        destination->streams = {Stream(port)};
    }
}

tcSharedPtr<tcSrcSignal> FilledSource(const char* name, uint16_t function = 1, uint16_t port = 5004)
{
    auto source = Source(kSource);
    Fill(*source, name, function, port);
    return source;
}

tcSharedPtr<tcDstSignal> FilledDestination(uint32_t id, const char* name, uint16_t function = 1,
                                           uint16_t port = 5004)
{
    auto destination = Destination(id);
    Fill(*destination, name, function, port);
    return destination;
}

const tcSignal& Record(uint32_t direction, const tcSharedPtr<tcSrcSignal>& source,
                       const tcSharedPtr<tcDstSignal>& destination)
{
    // The cast is needed because the two record types have no common type for the conditional
    // operator to choose. The result refers into one of the pointers, so the caller has to keep
    // both alive while using it.
    return direction == 1 ? static_cast<const tcSignal&>(*source) : *destination;
}

// Everything the system tables hold, one line per row.
QStringList Everything()
{
    QStringList rows;
    for (const char* table : {"SignalsSource", "SignalsDest", "SignalTransDest", "LIOs", "Streams"})
        for (const QString& row : Rows(QStringLiteral("SELECT * FROM %1").arg(table)))
            rows << QLatin1String(table) + QLatin1Char(':') + row;
    return rows;
}

} // namespace

class tst_tcDbSignalWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void addSignalWritesWhatTheListWriterWrites_data();
    void addSignalWritesWhatTheListWriterWrites();
    void addingAnExistingSignalFails();
    void updateSignal_data();
    void updateSignal();
    void unknownDirectionChangesNothing();
    void failedUpdateKeepsTheOldSignal_data();
    void failedUpdateKeepsTheOldSignal();
    void deletingASourceDisconnectsWhatItFed();
    void deletingADestination_data();
    void deletingADestination();
    void deletingAMissingSignalStillTellsTheDialogs();

private:
    // Also owns the listener whose recorded lines the deletion tests compare.
    tcDbFixture m_fixture;
};

void tst_tcDbSignalWriter::addSignalWritesWhatTheListWriterWrites_data()
{
    QTest::addColumn<uint32_t>("direction");

    QTest::newRow("source") << 1u;
    QTest::newRow("destination") << 0u;
}

void tst_tcDbSignalWriter::addSignalWritesWhatTheListWriterWrites()
{
    QFETCH(uint32_t, direction);

    // Both records are built for either direction, and Record picks the one that is used.
    const auto source = FilledSource("Mic");
    const auto destination = FilledDestination(kDestination, "Spk");
    QVERIFY(Db().AddSignal(direction, Record(direction, source, destination)));
    const QStringList added = Everything();

    // The second writer has to start from empty tables; otherwise the rows of AddSignal would
    // still be there and the comparison would prove nothing.
    Db().ClearSystemTables();
    QVERIFY(direction == 1 ? Db().UpdateSignalList(SrcChunk({source}))
                           : Db().UpdateDstSignalList(DstChunk({destination})));

    // Signal row, one LIO row, and the streams.
    QCOMPARE(added.size(), direction == 1 ? 4 : 3);
    QCOMPARE(added, Everything());
}

void tst_tcDbSignalWriter::addingAnExistingSignalFails()
{
    QVERIFY(Db().AddSignal(1, *FilledSource("Old", 1, 5004)));
    const QStringList before = Everything();

    // Has to be announced before the call. Qt Test also fails the test if the message does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, "tcDbController::AddSignal Unable to insert record.");
    // Function and port differ from the stored ones, so a circuit or stream written before the
    // refusal would show in the snapshot.
    QVERIFY(!Db().AddSignal(1, *FilledSource("New", 2, 6000)));
    QCOMPARE(Everything(), before);
}

void tst_tcDbSignalWriter::updateSignal_data()
{
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("functions");
    QTest::addColumn<QStringList>("ports");

    // The new names hold quotes, markers and statement text: they must arrive as they are.
    QTest::newRow("source") << 1u << kSource << "SignalsSource" << QStringList{"7"}
                            << QStringList{"6000", "6002"};
    QTest::newRow("destination") << 0u << kDestination << "SignalsDest" << QStringList{"7"}
                                 << QStringList{"6000"};
    // A translator destination has a row of its own table only.
    QTest::newRow("translator destination")
        << 0u << kTranslator << "SignalTransDest" << QStringList{} << QStringList{};
}

void tst_tcDbSignalWriter::updateSignal()
{
    QFETCH(uint32_t, direction);
    QFETCH(uint32_t, id);
    QFETCH(QString, table);
    QFETCH(QStringList, functions);
    QFETCH(QStringList, ports);

    // The first record goes in through AddSignal; each pass of the loop then replaces what the
    // previous one left.
    const auto oldSource = FilledSource("Old", 1, 5004);
    const auto oldDestination = FilledDestination(id, "Old", 1, 5004);
    QVERIFY(Db().AddSignal(direction, Record(direction, oldSource, oldDestination)));

    for (const char* name : {"x');--", "%1'%2", "a\";b"}) {
        const auto source = FilledSource(name, 7, 6000);
        const auto destination = FilledDestination(id, name, 7, 6000);
        QVERIFY(Db().UpdateSignal(direction, Record(direction, source, destination)));

        // The id is filled in before the name. The other way round, the %1 inside the second name
        // would itself be replaced by the id.
        QCOMPARE(Rows(QStringLiteral("SELECT SigId, Name FROM %1").arg(table)),
                 QStringList{QStringLiteral("%1|%2").arg(id).arg(QLatin1String(name))});
        QCOMPARE(Rows(QStringLiteral("SELECT Function FROM LIOs")), functions);
        // Sorted by Idx because the expected ports are listed in stream order.
        QCOMPARE(Rows(QStringLiteral("SELECT Port FROM Streams ORDER BY Idx")), ports);
    }
    // One signal row over the three tables together: the update replaced the row and did not add
    // one, nor did it write to the table of another kind.
    QCOMPARE(RowCount(QStringLiteral("SignalsSource")) + RowCount(QStringLiteral("SignalsDest")) +
                 RowCount(QStringLiteral("SignalTransDest")),
             1);
}

void tst_tcDbSignalWriter::unknownDirectionChangesNothing()
{
    QVERIFY(Db().AddSignal(1, *FilledSource("Old")));
    const QStringList before = Everything();

    // Neither 0 nor 1. The update has to return false and the deletion, which has no result, must
    // leave the tables alone and send nothing to the listener.
    QVERIFY(!Db().UpdateSignal(2, *FilledSource("New")));
    Db().DeleteSignal(2, kSource);

    QCOMPARE(Everything(), before);
    QCOMPARE(m_fixture.m_listener.m_lines, QStringList{});
}

void tst_tcDbSignalWriter::failedUpdateKeepsTheOldSignal_data()
{
    AddRefusalColumns();
    // The condition is SQL about the row being inserted, so it hits the new record and lets the
    // old one in. The message is a regular expression, hence the escaped dot.
    QTest::newRow("signal row refused") << "SignalsSource"
                                        << "NEW.Name = 'New'"
                                        << "^tcDbController::AddSignal Unable to insert record\\.$";
    AddPartRefusalRows();
}

void tst_tcDbSignalWriter::failedUpdateKeepsTheOldSignal()
{
    QFETCH(QString, table);
    QFETCH(QString, condition);
    QFETCH(QString, message);

    QVERIFY(Db().AddSignal(1, *FilledSource("Old", 1, 5004)));
    const QStringList before = Everything();

    // Installed after the old signal is stored, so that only the update can run into it.
    QVERIFY(RefuseInserts(table, condition));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(message));
    // Function 4242 and port 4243 do not occur in the old signal, so a condition can single out
    // one part of the new one.
    QVERIFY(!Db().UpdateSignal(1, *FilledSource("New", 4242, 4243)));
    // The old rows have to be back in full, including circuits and streams, whichever part was
    // refused.
    QCOMPARE(Everything(), before);
}

void tst_tcDbSignalWriter::deletingASourceDisconnectsWhatItFed()
{
    const uint32_t other = MakeSigId(kHighUnit, 0, 0, 9);
    QVERIFY(Db().AddSignal(1, *FilledSource("Gone")));
    // A second source that has to survive, together with its stream and the destination connected
    // to it.
    QVERIFY(Db().AddSignal(1, *Source(other, "Stays")));
    std::vector<tcSharedPtr<tcDstSignal>> destinations;
    // Locked first, then alias: the three destinations are locked, an alias, and both.
    // Disconnecting must not change either flag.
    const uint8_t flags[][2] = {{1, 0}, {0, 1}, {1, 1}};
    for (uint32_t i = 0; i < 3; ++i) {
        destinations.push_back(Destination(MakeSigId(5, 0, 0, 1 + i)));
        destinations.back()->connectedSource = kSource;
        destinations.back()->locked = flags[i][0] != 0;
        destinations.back()->alias = flags[i][1] != 0;
    }
    destinations.push_back(Destination(MakeSigId(5, 0, 0, 4)));
    destinations.back()->connectedSource = other;
    destinations.back()->locked = true;
    QVERIFY(Db().UpdateDstSignalList(DstChunk(destinations)));
    // Drops whatever was recorded during the setup, so the comparison sees the deletion alone.
    m_fixture.m_listener.m_lines.clear();

    Db().DeleteSignal(1, kSource);

    QCOMPARE(Rows(QStringLiteral("SELECT SigId FROM SignalsSource")),
             QStringList{QString::number(other)});
    QCOMPARE(RowCount(QStringLiteral("LIOs")), 0);
    // Both streams of the deleted source are gone; the one left belongs to the source that stays.
    QCOMPARE(RowCount(QStringLiteral("Streams")), 1);
    // The source 65535 means not connected. The first three rows lose their source but keep their
    // flags, while the fourth still names the other source.
    QCOMPARE(Rows(QStringLiteral("SELECT SigOffset, SrcId, Locked, Alias FROM SignalsDest "
                                 "ORDER BY SigId")),
             (QStringList{"1|65535|1|0", "2|65535|0|1", "3|65535|1|1",
                          QStringLiteral("4|%1|1|0").arg(other)}));
    // The lists are compared in order: the user information line comes first, then one status
    // change for each disconnected destination by rising id, and the removal last. Destination 4
    // must not be reported.
    QStringList expected{QStringLiteral("userinfo src %1 ''").arg(Hex(kSource))};
    for (uint32_t i = 0; i < 3; ++i) {
        expected << tcXpRecorder::Dialogs(QStringLiteral("DstStatusChanged %1 ffff %2 %3")
                                              .arg(Hex(MakeSigId(5, 0, 0, 1 + i)))
                                              .arg(flags[i][0])
                                              .arg(flags[i][1]));
    }
    expected << tcXpRecorder::RemovalDialogs(QStringLiteral("RemoveSignal 1 ") + Hex(kSource));
    QCOMPARE(m_fixture.m_listener.m_lines, expected);
}

void tst_tcDbSignalWriter::deletingADestination_data()
{
    QTest::addColumn<uint32_t>("id");

    QTest::newRow("destination") << kDestination;
    QTest::newRow("translator destination") << kTranslator;
}

void tst_tcDbSignalWriter::deletingADestination()
{
    QFETCH(uint32_t, id);

    QVERIFY(Db().AddSignal(1, *FilledSource("Src")));
    QVERIFY(Db().AddSignal(0, *FilledDestination(MakeSigId(3, 0, 0, 1), "Stays")));
    QVERIFY(Db().AddDstTransSignal(*Destination(MakeSigId(3, 6, 0, 1), "Stays")));
    // Taken before the destination is added, so deleting it has to bring the tables back to
    // exactly this state. The source it was connected to and the destinations of both kinds named
    // Stays are part of it.
    const QStringList before = Everything();
    QVERIFY(Db().AddSignal(0, *FilledDestination(id, "Gone")));
    m_fixture.m_listener.m_lines.clear();

    Db().DeleteSignal(0, id);

    QCOMPARE(Everything(), before);
    // Unlike the deletion of a source, no status change is expected between the two parts. The
    // lines are the same for both kinds of destination.
    QCOMPARE(m_fixture.m_listener.m_lines,
             QStringList{QStringLiteral("userinfo dst %1 ''").arg(Hex(id))} +
                 tcXpRecorder::RemovalDialogs(QStringLiteral("RemoveSignal 0 ") + Hex(id)));
}

void tst_tcDbSignalWriter::deletingAMissingSignalStillTellsTheDialogs()
{
    // The expected removal lines are built with the same false, so the case without the floating
    // dialog is covered here.
    m_fixture.m_listener.m_floatingOpen = false;

    // No signal was added in this test, so there is no row to delete. The messages are still sent,
    // which means they must not depend on whether a row was removed.
    Db().DeleteSignal(1, kSource);

    QCOMPARE(
        m_fixture.m_listener.m_lines,
        QStringList{QStringLiteral("userinfo src %1 ''").arg(Hex(kSource))} +
            tcXpRecorder::RemovalDialogs(QStringLiteral("RemoveSignal 1 ") + Hex(kSource), false));
}

QTEST_GUILESS_MAIN(tst_tcDbSignalWriter)
#include "tst_tcDbSignalWriter.moc"
