/*
 * Sends chunks of signals through UpdateSignalList for sources and UpdateDstSignalList for
 * destinations, then compares what reached the tables and the dialogs. A chunk fans out into
 * signal rows, their LIO and stream rows, and the dialog lines recorded by the fixture's listener.
 * Rows are read back as text with the columns joined by '|', so expected strings follow the column
 * order of the tables. The database is opened once and reset before each test, because many checks
 * compare whole tables or the whole record of lines.
 */
#include "gui/db/tcDbSignalListWriter.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/HexBytes.h"

#include <QtTest>

#include <functional>

using namespace DbTest;

namespace {

using Bytes = std::vector<uint8_t>;

// A stream as the units send it (the long form): port, payload type, samples, encoding,
// grandmaster id, reference clock, domain, stream address, offset, width.
Bytes StreamValue(uint16_t port, uint32_t address)
{
    // The port goes high byte first: 5004 is 0x13 0x8C. Then 0x61 is payload type 97, 0x00 0x30 is
    // 48 samples and 0x02 the encoding; clock 1 and domain 0 follow the 8 byte grandmaster id, and
    // offset 4 and width 2 close the value. The first row expected in streamsTakeTheirPairByIndex
    // shows the same numbers.
    return Bytes{uint8_t(port >> 8), uint8_t(port), 0x61, 0x00, 0x30, 0x02} +
           HexBytes("001dc1fffe000001 01 00") + U32(address) + Bytes{4, 2};
}

// Decodes the bytes instead of setting fields, so a test stream holds what FromBytes reads from
// the long form.
tcSrcStream Stream(uint16_t port, uint32_t address)
{
    tcSrcStream stream;
    const Bytes value = StreamValue(port, address);
    stream.FromBytes(value.data(), value.size());
    return stream;
}

// Decoded from 32 bytes, flow first and sender second: Pair(0xAB, 0xCD) ends up as sixteen ab
// bytes in NmosFlow and sixteen cd bytes in NmosSender.
tcOptBlob16Pair Pair(uint8_t flow, uint8_t sender)
{
    const Bytes bytes = Bytes(16, flow) + Bytes(16, sender);
    tcOptBlob16Pair pair;
    pair.FromBytes(bytes.data(), bytes.size());
    return pair;
}

// A circuit has to be marked in use, since one that is not gives no LIO row. A remoteUnit of 0 is
// written as the signal's own unit, and invert keeps its default, which the expected rows show as
// 0.
tcSigLio Circuit(uint16_t remoteUnit, uint8_t card, uint16_t circuit, uint16_t function,
                 bool input = true)
{
    tcSigLio lio;
    lio.inUse = 1;
    lio.remoteUnit = remoteUnit;
    lio.card = card;
    lio.circuit = circuit;
    lio.input = input;
    lio.function = function;
    lio.SetHint("tally");
    return lio;
}

// The lines of one chunk as every dialog gets it.
QStringList ListLines(const char* call, const QStringList& ids, bool first, bool last,
                      bool floatingOpen = true)
{
    // The recorder's own helpers build the expected text, so tests pass the call, ids and flags
    // and need not spell out lines.
    return tcXpRecorder::Dialogs(tcXpRecorder::ListCall(call, ids, first, last), floatingOpen);
}

// Hex texts in the order given; dialogsGetTheChunkInOrder parses them back with base 16.
QStringList Ids(std::initializer_list<uint32_t> ids)
{
    QStringList texts;
    for (const uint32_t id : ids)
        texts << Hex(id);
    return texts;
}

// Ordering by rowid gives the order of insertion, not of identifiers. chunkFilters depends on
// that: it expects 0x00470004 before 0x00440202.
QStringList SignalIds(const QString& table)
{
    QStringList ids;
    for (const QString& id : Rows(QStringLiteral("SELECT SigId FROM %1 ORDER BY rowid").arg(table)))
        ids << Hex(id.toUInt());
    return ids;
}

using tfEditSignal = std::function<void(tcSignal&)>;

} // namespace

// QFETCH and addColumn carry values in the meta type system, which does not know a std::function
// by itself. The macro has to stand outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(tfEditSignal)

class tst_tcDbSignalListWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    // Qt Test calls this before each data row too, so rows of one test function do not build on
    // each other.
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void sourceRowHoldsEveryColumn();
    void destinationRowHoldsEveryColumn();
    void lioRows_data();
    void lioRows();
    void streamsTakeTheirPairByIndex();
    void chunkFilters_data();
    void chunkFilters();
    void dialogsGetTheChunkInOrder_data();
    void dialogsGetTheChunkInOrder();
    void rewritingReplacesTheSignalAndItsRows();
    void textsAreBoundNotPasted_data();
    void textsAreBoundNotPasted();
    void failedChunkRollsBackWhole_data();
    void failedChunkRollsBackWhole();
    void decodedMessagesReachTheTables();
    void freeSigOffsetNeverPasses510_data();
    void freeSigOffsetNeverPasses510();

private:
    // Shared by all tests of the class. Its m_listener.m_lines is compared as a whole, so lines
    // left from an earlier chunk would fail a check.
    tcDbFixture m_fixture;
};

// The identifier packs unit, group, subgroup and offset: 700 << 22 is 2936012800, 3 << 9 is 1536,
// and 17 on top gives 2936014353. Read as a signed 32 bit number it would be -1358952943, which
// the expected text rules out.
void tst_tcDbSignalListWriter::sourceRowHoldsEveryColumn()
{
    // Unit 700 sets bit 31: identifiers must stay positive.
    auto source = Source(MakeSigId(700, 0, 3, 17), "Mic'1");
    source->SetLocation("St;1");
    source->SetDescription("desk %1");
    source->width = 8;
    source->nmosId.SetBytes(HexBytes("000102030405060708090a0b0c0d0e0f"));
    // Each channel gets its own card and circuit, i and 100 + i, so a swapped or shifted column
    // changes the row. Index 0 belongs to Aud1Card and Aud1Circuit.
    for (uint8_t i = 0; i < 8; ++i)
        source->channels[i] = {i, uint16_t(100 + i)};
    source->alias = true;
    source->aliasBase = 0xAF000600;
    source->gainType = 3;
    source->packetType = 2;
    // Like aliasBase, this value has bit 31 set and must come back positive, here as 2147484161.
    source->lioControlDst = 0x80000201;
    source->translatorLatency = true;
    source->aesDetect = true;
    source->aes67Visible = true;

    QVERIFY(Db().UpdateSignalList(SrcChunk({source})));

    QCOMPARE(Rows(QStringLiteral("SELECT * FROM SignalsSource")),
             QStringList{"2936014353|700|17|8|0|3|Mic'1|St;1|desk %1|"
                         "x'000102030405060708090a0b0c0d0e0f'|"
                         "0|100|1|101|2|102|3|103|4|104|5|105|6|106|7|107|"
                         "1|2936014336|3|2|2147484161|1|1|1"});
}

// After the shared columns a destination row ends in SrcId, Locked, Silence and Aes67Vis. Its
// identifier is 3 << 22 plus 4 << 16 plus 2 << 9 plus 5, which is 12846085.
void tst_tcDbSignalListWriter::destinationRowHoldsEveryColumn()
{
    auto destination = Destination(MakeSigId(3, 4, 2, 5), "Spk");
    destination->SetLocation("Loc");
    destination->width = 1;
    destination->channels[0] = {2, 9};
    destination->connectedSource = 0xAF000611;
    destination->locked = true;
    destination->silence = 1;
    // LIONum takes the index of the slot, not a running count: the only circuit sits in slot 4,
    // and the row says 4.
    destination->lio[4] = Circuit(0, 1, 16, 1000);
    destination->streams = {Stream(5004, 0xEF000009)};

    QVERIFY(Db().UpdateDstSignalList(DstChunk({destination})));

    // Channels not in use keep card 255 and circuit 65535; the absent NMOS identifier is an empty
    // blob, not NULL.
    QCOMPARE(Rows(QStringLiteral("SELECT * FROM SignalsDest")),
             QStringList{"12846085|3|5|1|4|2|Spk|Loc||x''|2|9|"
                         "255|65535|255|65535|255|65535|255|65535|255|65535|255|65535|255|65535|"
                         "0|0|0|2936014353|1|1|0"});
    QCOMPARE(Rows(QStringLiteral("SELECT typeof(NmosUuid) FROM SignalsDest")), QStringList{"blob"});
    // SigDir is 0 for the rows of a destination; a source writes 1.
    QCOMPARE(Rows(QStringLiteral("SELECT SigDir, LIONum FROM LIOs")), QStringList{"0|4"});
    // The stream was given no identifier pair. Checking typeof tells an empty blob from NULL and
    // from an empty text, which a plain length would not do for the text.
    QCOMPARE(Rows(QStringLiteral("SELECT SigDir, Idx, Port, typeof(NmosFlow), "
                                 "length(NmosFlow), typeof(NmosSender) FROM Streams")),
             QStringList{"0|0|5004|blob|0|blob"});
}

// Each edit changes a fresh source before it is written. The expected rows read SquareId, SigId,
// SigDir, LIONum, InUse, Card, Circuit, Input, Invert, Function, Hint, RemoteSquare.
void tst_tcDbSignalListWriter::lioRows_data()
{
    QTest::addColumn<tfEditSignal>("edit");
    QTest::addColumn<QStringList>("rows");

    // Signal 0x01400001: unit 5.
    QTest::newRow("no circuit in use") << tfEditSignal([](tcSignal&) {}) << QStringList{};
    QTest::newRow("remote unit 0 is the signal's own unit")
        << tfEditSignal([](tcSignal& s) { s.lio[2] = Circuit(0, 1, 16, 1000); })
        << QStringList{"5|20971521|1|2|1|1|16|1|0|1000|tally|5"};
    // SquareId stays at the signal's unit 5 and only RemoteSquare becomes 9. Input 0 and Invert 1
    // are the reverse of the row before, so exchanging the two columns would be noticed.
    QTest::newRow("remote unit kept") << tfEditSignal([](tcSignal& s) {
        s.lio[0] = Circuit(9, 2, 3, 7, false);
        s.lio[0].invert = true;
        s.lio[0].SetHint("it's %1");
    }) << QStringList{"5|20971521|1|0|1|2|3|0|1|7|it's %1|9"};
    // Both circuits have remote unit 9, card 2, circuit 3 and function 7, and Input is not part of
    // the key. Slot 5 is written after slot 1 and replaces it, leaving LIONum 5 and Input 1.
    QTest::newRow("colliding circuits keep the higher index") << tfEditSignal([](tcSignal& s) {
        s.lio[1] = Circuit(9, 2, 3, 7, false);
        s.lio[5] = Circuit(9, 2, 3, 7, true);
    }) << QStringList{"5|20971521|1|5|1|2|3|1|0|7|tally|9"};
    // Slot 11 is filled before slot 3, yet the row of slot 3 comes first: rows follow the slot
    // index, not the order of assignment.
    QTest::newRow("circuits in index order") << tfEditSignal([](tcSignal& s) {
        s.lio[11] = Circuit(0, 1, 1, 1);
        s.lio[3] = Circuit(0, 1, 2, 1);
    }) << QStringList{"5|20971521|1|3|1|1|2|1|0|1|tally|5", "5|20971521|1|11|1|1|1|1|0|1|tally|5"};
}

void tst_tcDbSignalListWriter::lioRows()
{
    QFETCH(tfEditSignal, edit);
    QFETCH(QStringList, rows);

    auto source = Source(MakeSigId(5, 0, 0, 1));
    edit(*source);
    QVERIFY(Db().UpdateSignalList(SrcChunk({source})));
    // Sorting by rowid keeps the order of insertion, which the data row with slots 3 and 11
    // checks.
    QCOMPARE(Rows(QStringLiteral("SELECT * FROM LIOs ORDER BY rowid")), rows);
}

// There are three streams but one pair. Stream 0 takes pair 0; streams 1 and 2 have no pair at
// their index and get empty blobs. The index is stored twice, as StreamIndex and as Idx.
void tst_tcDbSignalListWriter::streamsTakeTheirPairByIndex()
{
    auto source = Source(MakeSigId(2, 4, 1, 3));
    source->SetStreams({Stream(5004, 0xEF000001), tcSrcStream{}, tcSrcStream{}});
    source->SetBlobPairs({Pair(0xAB, 0xCD)});

    QVERIFY(Db().UpdateSignalList(SrcChunk({source})));

    // The columns from Stream to Domain for a tcSrcStream that nothing has set: address 0, offset
    // 0, width 2, port 50100, payload type 100, 12 samples, encoding 0, a zero GMID, clock 3 and
    // domain 0.
    const QString defaults = QStringLiteral("0|0|2|50100|100|12|0|00-00-00-00-00-00-00-00|3|0");
    QCOMPARE(Rows(QStringLiteral("SELECT * FROM Streams ORDER BY Idx")),
             (QStringList{"1|8651267|2|4|1|0|4009754625|4|2|5004|97|48|2|00-1d-c1-ff-fe-00-00-01|"
                          "1|0|0|x'" +
                              QStringLiteral("ab").repeated(16) + "'|x'" +
                              QStringLiteral("cd").repeated(16) + "'",
                          "1|8651267|2|4|1|1|" + defaults + "|1|x''|x''",
                          "1|8651267|2|4|1|2|" + defaults + "|2|x''|x''"}));
}

// The group in the identifier decides where a signal goes: 6 is a translator and 7 is Surface
// Internal. Translator sources are dropped, translator destinations go to SignalTransDest alone,
// and Surface Internal signals are written and shown only while the setting is on.
void tst_tcDbSignalListWriter::chunkFilters_data()
{
    QTest::addColumn<bool>("sources");
    QTest::addColumn<bool>("showSurfaceInternal");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("translators");
    QTest::addColumn<QStringList>("shown");
    // LIO rows left of the translator and Surface Internal signals' earlier rows.
    QTest::addColumn<int>("earlierLioRows");

    const QStringList plain = Ids({MakeSigId(1, 0, 0, 1), MakeSigId(1, 4, 1, 2)});
    const QStringList withSurface =
        Ids({MakeSigId(1, 0, 0, 1), MakeSigId(1, 7, 0, 4), MakeSigId(1, 4, 1, 2)});
    const QStringList translator = Ids({MakeSigId(1, 6, 0, 3)});

    // The last number counts the two LIO rows planted by chunkFilters. Writing a signal removes
    // its earlier rows, so 1 is left when Surface Internal is written and 2 when it is skipped.
    // The translator's row stays in all four cases.
    QTest::newRow("sources") << true << false << plain << QStringList{} << plain << 2;
    QTest::newRow("sources, Surface Internal shown")
        << true << true << withSurface << QStringList{} << withSurface << 1;
    QTest::newRow("destinations") << false << false << plain << translator << plain << 2;
    QTest::newRow("destinations, Surface Internal shown")
        << false << true << withSurface << translator << withSurface << 1;
}

void tst_tcDbSignalListWriter::chunkFilters()
{
    QFETCH(bool, sources);
    QFETCH(bool, showSurfaceInternal);
    QFETCH(QStringList, written);
    QFETCH(QStringList, translators);
    QFETCH(QStringList, shown);
    QFETCH(int, earlierLioRows);

    DbTest::Db().SetShowSurfaceInternal(showSurfaceInternal);
    const std::vector<uint32_t> ids = {MakeSigId(1, 0, 0, 1), MakeSigId(1, 6, 0, 3),
                                       MakeSigId(1, 7, 0, 4), MakeSigId(1, 4, 1, 2)};
    // SigDir as the tables store it. The planted rows carry the direction of the chunk under test,
    // so they are rows that writing the same signal would replace.
    const uint32_t direction = sources ? 1 : 0;
    // Rows a signal that is not written must keep.
    for (const uint32_t id : {ids[1], ids[2]})
        QVERIFY(
            Exec(QStringLiteral("INSERT INTO LIOs VALUES (1, ?, ?, 0, 1, 0, 0, 0, 0, 0, '', 1)"),
                 {id, direction}));

    bool ok = false;
    if (sources) {
        std::vector<tcSharedPtr<tcSrcSignal>> holders;
        for (const uint32_t id : ids)
            holders.push_back(Source(id));
        ok = Db().UpdateSignalList(SrcChunk(holders, true, false));
    } else {
        std::vector<tcSharedPtr<tcDstSignal>> holders;
        for (const uint32_t id : ids)
            holders.push_back(Destination(id));
        ok = Db().UpdateDstSignalList(DstChunk(holders, true, false));
    }
    QVERIFY(ok);

    QCOMPARE(SignalIds(QLatin1String(sources ? "SignalsSource" : "SignalsDest")), written);
    // A chunk must leave the signal table of the other direction empty.
    QCOMPARE(RowCount(QLatin1String(sources ? "SignalsDest" : "SignalsSource")), 0);
    QCOMPARE(SignalIds(QStringLiteral("SignalTransDest")), translators);
    QCOMPARE(RowCount(QStringLiteral("LIOs")), earlierLioRows);
    // The dialogs get the same ids as the signal table, in chunk order, so a translator
    // destination is stored but not announced. The first and last flags arrive as the chunk
    // carried them.
    QCOMPARE(m_fixture.m_listener.m_lines,
             ListLines(sources ? "SetSrcList" : "SetDstList", shown, true, false));
}

// An empty chunk is compared with the lines the recorder builds for no ids, and it must succeed
// without writing a row.
void tst_tcDbSignalListWriter::dialogsGetTheChunkInOrder_data()
{
    QTest::addColumn<bool>("floatingOpen");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("last");
    QTest::addColumn<bool>("empty");

    QTest::newRow("floating window open") << true << true << false << false;
    QTest::newRow("floating window closed") << false << false << true << false;
    QTest::newRow("empty chunk") << true << true << true << true;
}

void tst_tcDbSignalListWriter::dialogsGetTheChunkInOrder()
{
    QFETCH(bool, floatingOpen);
    QFETCH(bool, first);
    QFETCH(bool, last);
    QFETCH(bool, empty);

    m_fixture.m_listener.m_floatingOpen = floatingOpen;
    const QStringList ids =
        empty ? QStringList{} : Ids({MakeSigId(2, 0, 0, 1), MakeSigId(2, 0, 0, 2)});
    std::vector<tcSharedPtr<tcSrcSignal>> sources;
    std::vector<tcSharedPtr<tcDstSignal>> destinations;
    for (const QString& id : ids) {
        // Both directions use the same ids. Sources and destinations have separate tables, so each
        // chunk still leaves its full number of rows.
        sources.push_back(Source(id.toUInt(nullptr, 16)));
        destinations.push_back(Destination(id.toUInt(nullptr, 16)));
    }

    QVERIFY(Db().UpdateSignalList(SrcChunk(sources, first, last)));
    QVERIFY(Db().UpdateDstSignalList(DstChunk(destinations, first, last)));

    // The lines of the source chunk must all come before those of the destination chunk, because
    // the two calls are made in that order.
    QCOMPARE(m_fixture.m_listener.m_lines,
             ListLines("SetSrcList", ids, first, last, floatingOpen) +
                 ListLines("SetDstList", ids, first, last, floatingOpen));
    QCOMPARE(RowCount(QStringLiteral("SignalsSource")), ids.size());
    QCOMPARE(RowCount(QStringLiteral("SignalsDest")), ids.size());
}

// A rewritten signal must also lose the rows its new record does not overwrite. Old has circuits
// in slots 0 and 3 and two streams, New only slot 3 and one stream. The rows for slot 0 and Idx 1
// have keys that New never writes, so replacing by key alone would leave them behind.
void tst_tcDbSignalListWriter::rewritingReplacesTheSignalAndItsRows()
{
    const uint32_t id = MakeSigId(4, 0, 0, 7);
    auto old = Source(id, "Old");
    old->lio[0] = Circuit(0, 1, 1, 1);
    old->lio[3] = Circuit(0, 1, 2, 1);
    old->SetStreams({tcSrcStream{}, tcSrcStream{}});
    // The neighbour shows that only rows of the rewritten identifier are removed: its name, its
    // circuit and its stream must survive the second chunk.
    auto other = Source(MakeSigId(4, 0, 0, 8), "Other");
    other->lio[0] = Circuit(0, 1, 9, 1);
    QVERIFY(Db().UpdateSignalList(SrcChunk({old, other})));

    // The same id twice in one chunk: the later record is the one that stays, with its own rows.
    auto middle = Source(id, "Mid");
    // Slot 5 and the streams with Idx 1 and 2 exist only in this record, so one of them in the
    // result would mean that rows of the earlier duplicate were kept.
    middle->lio[5] = Circuit(0, 1, 5, 1);
    middle->SetStreams({tcSrcStream{}, tcSrcStream{}, tcSrcStream{}});
    auto latest = Source(id, "New");
    latest->lio[3] = Circuit(0, 1, 2, 1);
    QVERIFY(Db().UpdateSignalList(SrcChunk({middle, latest})));

    QCOMPARE(Rows(QStringLiteral("SELECT Name FROM SignalsSource ORDER BY SigId")),
             (QStringList{"New", "Other"}));
    QCOMPARE(Rows(QStringLiteral("SELECT SigId, LIONum FROM LIOs ORDER BY SigId")),
             (QStringList{QStringLiteral("%1|3").arg(id), QStringLiteral("%1|0").arg(id + 1)}));
    QCOMPARE(Rows(QStringLiteral("SELECT SigId, Idx FROM Streams ORDER BY SigId")),
             (QStringList{QStringLiteral("%1|0").arg(id), QStringLiteral("%1|0").arg(id + 1)}));
}

// Texts that would damage a statement assembled from strings: a quote ends a literal, a %1 would
// be filled by a later arg(), and a closing bracket with a semicolon ends the statement. They have
// to come back character for character.
void tst_tcDbSignalListWriter::textsAreBoundNotPasted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("hint");

    QTest::newRow("quotes") << "a'b\"c"
                            << "''"
                            << "it's \"here\"";
    QTest::newRow("markers") << "%1%2"
                             << "%3;"
                             << "%1 '%2' %3";
    QTest::newRow("statements") << "x');--"
                                << ";DROP"
                                << "'); DROP TABLE SignalsSource; --";
}

void tst_tcDbSignalListWriter::textsAreBoundNotPasted()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, hint);

    const auto setTexts = [&](tcSignal& signal) {
        signal.SetName(name.toStdString());
        signal.SetLocation(location.toStdString());
        signal.SetDescription(hint.toStdString());
        signal.lio[0] = Circuit(0, 1, 1, 1);
        signal.lio[0].SetHint(hint.toStdString());
    };
    auto source = Source(MakeSigId(6, 0, 0, 1));
    setTexts(*source);
    auto destination = Destination(MakeSigId(6, 0, 0, 1));
    setTexts(*destination);
    // The translator carries the same texts and a circuit, but SignalTransDest has no Location or
    // Hint column and its circuit gives no LIO row. The last check therefore finds two hints, from
    // the source and the plain destination.
    auto translator = Destination(MakeSigId(6, 6, 0, 1));
    setTexts(*translator);

    QVERIFY(Db().UpdateSignalList(SrcChunk({source})));
    QVERIFY(Db().UpdateDstSignalList(DstChunk({destination, translator})));

    const QString texts = QStringList{name, location, hint}.join(QLatin1Char('|'));
    QCOMPARE(Rows(QStringLiteral("SELECT Name, Location, Hint FROM SignalsSource")),
             QStringList{texts});
    QCOMPARE(Rows(QStringLiteral("SELECT Name, Location, Hint FROM SignalsDest")),
             QStringList{texts});
    QCOMPARE(Rows(QStringLiteral("SELECT Name FROM SignalTransDest")), QStringList{name});
    QCOMPARE(Rows(QStringLiteral("SELECT Hint FROM LIOs")), (QStringList{hint, hint}));
}

void tst_tcDbSignalListWriter::failedChunkRollsBackWhole_data()
{
    AddRefusalColumns();
    // The condition is SQL over the NEW row and matches the second signal alone. The message is a
    // regular expression, hence the escaped parentheses.
    QTest::newRow("signal row refused")
        << "SignalsSource"
        << "NEW.Name = 'New2'"
        << "^Database: UpdatedSignalList\\(SRC\\) Batch Exec Failed "
           "with Error: refused";
    AddPartRefusalRows();
}

// A chunk is all or nothing: when one row is refused, the call returns false, the rows already
// written for the first signal disappear, the old ones are back, and the dialogs hear nothing.
void tst_tcDbSignalListWriter::failedChunkRollsBackWhole()
{
    QFETCH(QString, table);
    QFETCH(QString, condition);
    QFETCH(QString, message);

    const uint32_t first = MakeSigId(8, 0, 0, 1);
    const uint32_t second = MakeSigId(8, 0, 0, 2);
    auto old1 = Source(first, "Old1");
    old1->lio[0] = Circuit(0, 1, 1, 1);
    auto old2 = Source(second, "Old2");
    old2->lio[1] = Circuit(0, 1, 2, 1);
    QVERIFY(Db().UpdateSignalList(SrcChunk({old1, old2})));
    // Takes signals, circuits and streams in one snapshot. The letter tells which table a line
    // came from, and sorting by all three columns makes two snapshots comparable whatever the
    // order of insertion.
    const QString everything = QStringLiteral(
        "SELECT 'S', SigId, Name FROM SignalsSource UNION ALL "
        "SELECT 'L', SigId, LIONum FROM LIOs UNION ALL SELECT 'T', SigId, Port FROM Streams "
        "ORDER BY 1, 2, 3");
    const QStringList before = Rows(everything);
    // The first chunk succeeded and left its lines here. They have to go, or the check for an
    // empty record at the end would fail.
    m_fixture.m_listener.m_lines.clear();

    // The refused row belongs to the second signal, after the first was written in full.
    auto new1 = Source(first, "New1");
    new1->lio[4] = Circuit(0, 1, 4, 1);
    new1->SetStreams({Stream(5004, 1), Stream(5006, 2)});
    auto new2 = Source(second, "New2");
    // Function 4242, and port 4243 below, occur only in the second signal, so a condition on
    // either one lets all rows of the first signal pass.
    new2->lio[6] = Circuit(0, 1, 6, 4242);
    new2->SetStreams({Stream(4243, 3)});
    QVERIFY(RefuseInserts(table, condition));
    // Has to be set before the call that logs. It also works as a check, since Qt Test fails the
    // test if no matching warning arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(message));
    QVERIFY(!Db().UpdateSignalList(SrcChunk({new1, new2})));

    QCOMPARE(Rows(everything), before);
    QCOMPARE(m_fixture.m_listener.m_lines, QStringList{});
}

void tst_tcDbSignalListWriter::decodedMessagesReachTheTables()
{
    const uint32_t sourceId = 0x00C00005;
    const uint32_t translatorSource = MakeSigId(3, 6, 0, 1);
    // Element 12 is one source, with its identifier in 16. In element 15, 0004 becomes LIONum 4,
    // 0007 the remote unit, 0010 circuit 16 and 03e8 function 1000; in element 14, 0003 becomes
    // Aud1Circuit 3. The second source is a translator and must not show up in SignalsSource or in
    // the dialog lines.
    const Bytes sourceBody =
        Marker(8) +
        El(12,
           El(16, U32(sourceId)) + El(18, Text("Mic1")) + El(19, Text("St1")) + El(20, "02") +
               El(14, El(21, "0000") + El(22, "00") + El(23, "0003")) +
               El(15, El(21, "0004") + El(3, "0007") + El(22, "01") + El(23, "0010") +
                          El(24, "01") + El(25, "00") + El(26, "03e8") + El(184, Text("tally"))) +
               El(257, StreamValue(5004, 0xEF000001))) +
        El(12, El(16, U32(translatorSource)) + El(18, Text("Tr"))) + Marker(9);
    tlSrcPList sources;
    tlSrcPList::Decode(sources, sourceBody.data(), sourceBody.size());

    const uint32_t destinationId = 0x00C00201;
    const uint32_t translatorDestination = MakeSigId(3, 6, 0, 2);
    // Element 13 is one destination: here the identifier is in 17, and 16 holds the connected
    // source that ends up in SrcId. The source list has both Marker(8) and Marker(9), while this
    // one has just its opening marker, so the dialogs get last as true for the sources and false
    // for the destinations.
    const Bytes destinationBody =
        Marker(10) +
        El(13, El(17, U32(destinationId)) + El(18, Text("Spk")) + El(20, "01") +
                   El(16, U32(sourceId)) + El(28, "01")) +
        El(13, El(17, U32(translatorDestination)) + El(18, Text("TrDst")) + El(16, "0000ffff"));
    tlDstPList destinations;
    tlDstPList::Decode(destinations, destinationBody.data(), destinationBody.size());

    QVERIFY(Db().UpdateSignalList(sources));
    QVERIFY(Db().UpdateDstSignalList(destinations));

    QCOMPARE(Rows(QStringLiteral("SELECT SigId, SquareId, Name, Location, Width, Aud1Circuit "
                                 "FROM SignalsSource")),
             QStringList{"12582917|3|Mic1|St1|2|3"});
    QCOMPARE(Rows(QStringLiteral("SELECT SigId, LIONum, RemoteSquare, Card, Circuit, Input, "
                                 "Function, Hint FROM LIOs")),
             QStringList{"12582917|4|7|1|16|1|1000|tally"});
    QCOMPARE(Rows(QStringLiteral("SELECT SigId, Idx, Port, Stream FROM Streams")),
             QStringList{"12582917|0|5004|4009754625"});
    QCOMPARE(Rows(QStringLiteral("SELECT SigId, Name, SrcId, Locked FROM SignalsDest")),
             QStringList{"12583425|Spk|12582917|1"});
    // The columns are SigId, SquareId, Name, SigGrp, SigSubGrp and SrcId. Unit 3 and group 6 come
    // out of the identifier, and 65535 is the 0000ffff sent as connected source.
    QCOMPARE(Rows(QStringLiteral("SELECT * FROM SignalTransDest")),
             QStringList{QStringLiteral("%1|3|TrDst|6|0|65535").arg(translatorDestination)});
    QCOMPARE(m_fixture.m_listener.m_lines,
             ListLines("SetSrcList", Ids({sourceId}), true, true) +
                 ListLines("SetDstList", Ids({destinationId}), true, false));
}

// The expected result is the lowest unused number, counted from 1: with 1, 2 and 4 taken it is 3,
// not 0 or 5. When 1 to 510 are all taken the result is -1.
void tst_tcDbSignalListWriter::freeSigOffsetNeverPasses510_data()
{
    QTest::addColumn<QVector<int>>("numbers");
    QTest::addColumn<int>("free");

    QVector<int> upTo509;
    for (int number = 1; number <= 509; ++number)
        upTo509 << number;
    // Appending works on a copy, because << changes the vector it is called on and upTo509 is
    // still needed for its own row.
    const QVector<int> upTo510 = QVector<int>(upTo509) << 510;
    QTest::newRow("gap") << QVector<int>{1, 2, 4} << 3;
    QTest::newRow("510 is the last number") << upTo509 << 510;
    QTest::newRow("1 to 510 taken") << upTo510 << -1;
    // 511 would overflow into the set bits of a new identifier if handed out.
    QTest::newRow("1 to 511 taken") << (QVector<int>(upTo510) << 511) << -1;
}

void tst_tcDbSignalListWriter::freeSigOffsetNeverPasses510()
{
    QFETCH(QVector<int>, numbers);
    QFETCH(int, free);

    std::vector<tcSharedPtr<tcSrcSignal>> sources;
    for (const int number : numbers)
        sources.push_back(Source(MakeSigId(9, 0, 0, uint32_t(number))));
    QVERIFY(Db().UpdateSignalList(SrcChunk(sources)));
    // Direction 1 and unit 9 match the sources just written, all of them in group 0 and subgroup
    // 0, so each number of the data row counts as taken.
    QCOMPARE(Db().GetFreeSigOffset(1, 9, 0, 0, 0), free);
}

QTEST_GUILESS_MAIN(tst_tcDbSignalListWriter)
#include "tst_tcDbSignalListWriter.moc"
