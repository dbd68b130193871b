/*
 * Checks that signal rows read from the system database give back the records that were written,
 * for sources, destinations, their streams and their LIO circuits. The round trip tests encode a
 * filled record, decode it, store it through the list writers, read it with GetSignal and compare
 * the encoded bytes. Other tests insert hand-made rows, to reach values the setters or writers
 * would not produce. One fixture connection serves the whole run and is reset before each test, so
 * exact row counts hold. The list reads are checked against GetSignal, signal by signal.
 */
#include "gui/db/tcDbSignalReader.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/HexBytes.h"

#include <QtTest>

using namespace DbTest;

namespace {

using Bytes = std::vector<uint8_t>;

// A stream in its long wire form, so every field of it is set.
tcSrcStream Stream(uint16_t port, uint32_t address, uint8_t offset)
{
    // The port goes in high byte first: 5004 is 0x138C and becomes 0x13, 0x8C. With the ten bytes
    // from the hex text, the four of the address and the last two, the value is 22 bytes long. The
    // order is fixed by what FromBytes expects, so a field can't be moved here alone.
    const Bytes value = Bytes{uint8_t(port >> 8), uint8_t(port), 0x61, 0x00, 0x30, 0x02} +
                        HexBytes("001dc1fffe000001 01 05") + U32(address) + Bytes{offset, 2};
    tcSrcStream stream;
    stream.FromBytes(value.data(), value.size());
    return stream;
}

tcOptBlob16Pair Pair(uint8_t flow, uint8_t sender)
{
    // Thirty-two bytes: the flow identifier is one value sixteen times, the sender the other value
    // sixteen times. Callers pass different non-zero values, so swapped halves would show and
    // neither counts as absent, as an all-zero identifier does.
    const Bytes bytes = Bytes(16, flow) + Bytes(16, sender);
    tcOptBlob16Pair pair;
    pair.FromBytes(bytes.data(), bytes.size());
    return pair;
}

tcSigLio Circuit(uint16_t remoteUnit, uint16_t circuit, const char* hint)
{
    // A remoteUnit of 0 stands for the signal's own unit, which is how the reader gives it back.
    tcSigLio lio;
    lio.inUse = 1;
    lio.remoteUnit = remoteUnit;
    lio.card = 2;
    lio.circuit = circuit;
    lio.input = true;
    lio.function = 1001;
    lio.SetHint(hint);
    return lio;
}

// What sources and destinations share, every field away from its default.
void FillShared(tcSignal& signal, uint32_t id)
{
    // The gain type and the AES67 flag set below are not part of the encoded record. A comparison
    // of encoded bytes alone does not cover them; Described adds them for that reason.
    signal.id = id;
    signal.SetName("Mic 1");
    signal.SetLocation("Studio");
    signal.SetDescription("desk microphone, left");
    // The width matches the two channels filled next.
    signal.width = 2;
    signal.channels[0] = {0, 3};
    signal.channels[1] = {1, 3712};
    signal.alias = true;
    // The alias base lies on the same unit as the signal but at offset 9, so it can't be mistaken
    // for the signal's own id, which uses offset 5 or 6 here.
    signal.aliasBase = MakeSigId(SigIdUnit(id), 0, 0, 9);
    signal.gainType = 1;
    signal.aes67Visible = true;
    // On the signal's own unit, on another unit, and past a gap.
    signal.lio[0] = Circuit(0, 7, "tally");
    signal.lio[3] = Circuit(9, 8, "cue");
    signal.lio[3].invert = true;
    // Index 11 is the last of the twelve circuits, so an upper bound one too low would lose it.
    // Its empty hint and cleared input flag also differ from the other two circuits.
    signal.lio[11] = Circuit(0, 4, "");
    signal.lio[11].input = false;
}

tcSharedPtr<tcSrcSignal> RichSource(uint32_t unit, size_t streams)
{
    // The id is set before FillShared is called, because the alias base is derived from it.
    auto source = Source(MakeSigId(unit, 0, 0, 5));
    FillShared(*source, source->id);
    source->packetType = 2;
    source->lioControlDst = MakeSigId(unit, 0, 0, 1);
    source->aesDetect = true;
    source->translatorLatency = true;
    source->nmosId.SetBytes(HexBytes("000102030405060708090a0b0c0d0e0f"));
    std::vector<tcSrcStream> list;
    std::vector<tcOptBlob16Pair> pairs;
    for (size_t i = 0; i < streams; ++i) {
        // Port, address and offset all rise with the index, so streams read in the wrong order are
        // noticed. Stream 1 gets port 5005, address 0xEF000002 and offset 1.
        list.push_back(Stream(uint16_t(5004 + i), 0xEF000001 + uint32_t(i), uint8_t(i)));
        // One pair for each stream at the same index: stream 1 gets flow bytes 0x11 and sender
        // bytes 0x21.
        pairs.push_back(Pair(uint8_t(0x10 + i), uint8_t(0x20 + i)));
    }
    source->SetStreams(list);
    source->SetBlobPairs(pairs);
    return source;
}

tcSharedPtr<tcDstSignal> RichDestination(uint32_t unit, size_t streams)
{
    // Offset 6 instead of the 5 of RichSource, so both can be stored for one unit without sharing
    // an id.
    auto destination = Destination(MakeSigId(unit, 0, 0, 6));
    FillShared(*destination, destination->id);
    // The connected source is on the next unit, for example unit 4 for a destination on unit 3, so
    // it can't be confused with an id derived from the destination itself.
    destination->connectedSource = MakeSigId(unit + 1, 0, 0, 2);
    destination->locked = true;
    destination->silence = 1;
    destination->nmosId.SetBytes(HexBytes("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"));
    // With a count of 0 the destination has no stream at all, which a source can't express. The
    // address is the same for every stream here; port and offset tell them apart.
    for (size_t i = 0; i < streams; ++i)
        destination->streams.push_back(Stream(uint16_t(6004 + i), 0xEF100001, uint8_t(i)));
    return destination;
}

// A one-entry list body as a unit sends it.
template <class tList, class tRecord>
Bytes Encoded(const tcSharedPtr<tRecord>& holder)
{
    // The list type has to be named by the caller, while the record type is deduced from the
    // pointer.
    tList list;
    list.list.push_back(holder);
    Bytes body;
    tList::Encode(list, body);
    return body;
}

// The record as the receive handlers get it: decoded from what the unit sent.
template <class tList>
tList Received(const Bytes& body)
{
    // The result of Decode is not looked at here. The callers compare the list size with 1 before
    // they use its front entry.
    tList list;
    tList::Decode(list, body.data(), body.size());
    return list;
}

QByteArray Repeated(char byte, int count)
{
    // The count comes first in this constructor. Building the array by count also allows zero
    // bytes, where a plain C string would end at the first one.
    return QByteArray(count, byte);
}

// The record as a unit would send it, and the fields the wire leaves out.
template <class tList, class tRecord>
Bytes Described(const tRecord& record)
{
    // Encoded takes a shared pointer, but the list reads return records by value, so the record is
    // copied into one of its own.
    auto copy = std::make_unique<tRecord>(record);
    // Taken before the return statement moves the copy away; afterwards the pointer is empty.
    const Bytes fields = {copy->gainType, uint8_t(copy->aes67Visible)};
    return Encoded<tList>(tcSharedPtr<tRecord>(std::move(copy))) + fields;
}

QVariantMap LioRow(uint32_t id, uint32_t direction, int number, uint32_t remoteUnit,
                   const QVariantMap& more = {})
{
    // The circuit follows the number, so LIONum 5 gives circuit 45 and a row that lands in the
    // wrong place is visible. RemoteSquare holds the real unit even when it is the signal's own.
    // Entries in the last argument take the place of the defaults, as with Invert or Hint.
    return WithMore({{QStringLiteral("SquareId"), DbU32(SigIdUnit(id))},
                     {QStringLiteral("SigId"), DbU32(id)},
                     {QStringLiteral("SigDir"), DbU32(direction)},
                     {QStringLiteral("LIONum"), number},
                     {QStringLiteral("InUse"), 1},
                     {QStringLiteral("Card"), 3},
                     {QStringLiteral("Circuit"), 40 + number},
                     {QStringLiteral("Input"), 1},
                     {QStringLiteral("Invert"), 0},
                     {QStringLiteral("Function"), 1200},
                     {QStringLiteral("Hint"), QStringLiteral("door")},
                     {QStringLiteral("RemoteSquare"), DbU32(remoteUnit)}},
                    more);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and a slot with a matching _data function
// once for each row of it.
class tst_tcDbSignalReader : public QObject
{
    Q_OBJECT

private slots:
    // If this check fails, Qt Test runs none of the test functions, so they can rely on an open
    // database.
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    // Runs before every test function and also before each data row. Tests reuse the same ids and
    // count rows exactly, so they depend on it.
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void sourceReencodesAsReceived_data();
    void sourceReencodesAsReceived();
    void destinationReencodesAsReceived_data();
    void destinationReencodesAsReceived();
    void textsAreBoundedAsTheSettersBoundThem_data();
    void textsAreBoundedAsTheSettersBoundThem();
    void nmosIdentifierNeedsSixteenBytesNotAllZero_data();
    void nmosIdentifierNeedsSixteenBytesNotAllZero();
    void streamsReplaceWhatTheRecordHeld();
    void lioRowsFillTheirCircuitOnly();
    void columnsMissingFromTheRowKeepTheirFields();
    void getSignalLeavesTheRecordWithoutARow();
    void failedStatementsGiveNothing();
    void streamRowsCarryTheSignalTexts();
    void translatorRows();
    void listReadsEqualReadsOneAtATime_data();
    void listReadsEqualReadsOneAtATime();
    void closesAfterReadsAndOpensAgain();

private:
    // Sources and destinations on units 5 and 6 with several streams and circuits, a set other
    // than 0, and rows the writers never make: a stream stored under another set, a circuit past
    // the twelve, two rows of one circuit and a row of an id without a signal.
    void WriteMixedSignals();

    // Shared by all the tests. One that closes the database has to open it again, as
    // closesAfterReadsAndOpensAgain does.
    tcDbFixture m_fixture;
};

void tst_tcDbSignalReader::sourceReencodesAsReceived_data()
{
    QTest::addColumn<uint32_t>("unit");
    QTest::addColumn<int>("streams");

    QTest::newRow("one stream") << 3u << 1;
    // Three streams show that order and pairing survive, which a single stream could not.
    QTest::newRow("three streams with pairs") << 3u << 3;
    // Bit 31 of the ids set: found only when compared as the writers store them.
    QTest::newRow("unit 700") << kHighUnit << 2;
}

void tst_tcDbSignalReader::sourceReencodesAsReceived()
{
    // The expected bytes are made before anything is stored, so a loss in the writer or in the
    // reader shows up as a difference. The stored record is the decoded one, as a receive handler
    // would hold it.
    QFETCH(uint32_t, unit);
    QFETCH(int, streams);

    const Bytes sent = Encoded<tlSrcPList>(RichSource(unit, size_t(streams)));
    const tlSrcPList received = Received<tlSrcPList>(sent);
    QCOMPARE(received.list.size(), size_t(1));
    QVERIFY(Db().UpdateSignalList(received));

    // Starts with another id and name than the stored signal, so equal bytes mean that the reader
    // has set them.
    auto read = Source(0xFFFF, "");
    QVERIFY(Db().GetSignal(kDbDirSource, received.list.front()->id, *read));
    // Comparing bytes covers the wire fields in one step, including ones added to the encoding
    // later.
    QCOMPARE(Encoded<tlSrcPList>(read), sent);
}

void tst_tcDbSignalReader::destinationReencodesAsReceived_data()
{
    QTest::addColumn<uint32_t>("unit");
    QTest::addColumn<int>("streams");

    // Unlike a source, a destination may have an empty stream list and must come back with it
    // empty.
    QTest::newRow("no stream") << 3u << 0;
    QTest::newRow("two streams") << 3u << 2;
    QTest::newRow("unit 700") << kHighUnit << 1;
}

void tst_tcDbSignalReader::destinationReencodesAsReceived()
{
    QFETCH(uint32_t, unit);
    QFETCH(int, streams);

    // The same path as for sources, but through the destination writer and the destination
    // direction, which have their own tables and fields.
    const Bytes sent = Encoded<tlDstPList>(RichDestination(unit, size_t(streams)));
    const tlDstPList received = Received<tlDstPList>(sent);
    QCOMPARE(received.list.size(), size_t(1));
    QVERIFY(Db().UpdateDstSignalList(received));

    auto read = Destination(0xFFFF, "");
    QVERIFY(Db().GetSignal(kDbDirDestination, received.list.front()->id, *read));
    QCOMPARE(Encoded<tlDstPList>(read), sent);
}

void tst_tcDbSignalReader::textsAreBoundedAsTheSettersBoundThem_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");

    // Thirteen characters are cut to the first eight.
    QTest::newRow("name of 13 characters") << "Name"
                                           << "ABCDEFGHIJKLM"
                                           << "ABCDEFGH";
    QTest::newRow("tab in a name") << "Name"
                                   << "a\tb"
                                   << "a_b";
    // Each byte of a character beyond ASCII counts and shows as "_".
    QTest::newRow("bytes above 0x7E in a location")
        << "Location" << QStringLiteral("Z\u00fcrich") << "Z__rich";
    // A hint is cut at 63 characters, so seven of the 70 are dropped.
    QTest::newRow("hint of 70 characters")
        << "Hint" << QString(70, QLatin1Char('h')) << QString(63, QLatin1Char('h'));
    // Names replace a tab by an underscore, hints do not; one shared filter for both would break
    // this row.
    QTest::newRow("control characters stay in a hint") << "Hint"
                                                       << "a\tb"
                                                       << "a\tb";
}

void tst_tcDbSignalReader::textsAreBoundedAsTheSettersBoundThem()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, read);

    const uint32_t id = MakeSigId(4, 0, 0, 1);
    // The text goes straight into the table, past the setters, since a record could not hold it in
    // this form. The limits therefore have to be applied while reading.
    QVERIFY(InsertRow(kSources, SignalRow(id, {{column, stored}})));
    tcSrcSignal source;
    QVERIFY(Db().GetSignal(kDbDirSource, id, source));
    // The column Hint of a signal row is the description of the record, so it falls to the last
    // branch.
    const std::string text = column == "Name"       ? source.GetName()
                             : column == "Location" ? source.GetLocation()
                                                    : source.GetDescription();
    QCOMPARE(QString::fromStdString(text), read);
}

void tst_tcDbSignalReader::nmosIdentifierNeedsSixteenBytesNotAllZero_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("present");

    // The right length but zero throughout: this means no identifier. The 15 and 17 byte rows lie
    // on either side of the one accepted length.
    QTest::newRow("16 zero bytes") << Repeated('\0', 16) << false;
    QTest::newRow("15 bytes") << Repeated('\x07', 15) << false;
    QTest::newRow("17 bytes") << Repeated('\x07', 17) << false;
    QTest::newRow("empty") << QByteArray("", 0) << false;
    QTest::newRow("16 bytes") << Repeated('\x07', 16) << true;
}

void tst_tcDbSignalReader::nmosIdentifierNeedsSixteenBytesNotAllZero()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, present);

    const uint32_t source = MakeSigId(4, 0, 0, 1);
    const uint32_t destination = MakeSigId(4, 0, 0, 2);
    QVERIFY(InsertRow(kSources, SignalRow(source, {{"NmosUuid", stored}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(destination, {{"NmosUuid", stored}})));
    // The same value goes into both identifiers of a stream, so one run checks the rule in four
    // places: source, destination, flow and sender.
    QVERIFY(InsertRow("Streams",
                      StreamRow(1, source, 0, {{"NmosFlow", stored}, {"NmosSender", stored}})));

    tcSrcSignal src;
    // The source starts with an identifier. In the rows that expect none, this shows that the
    // reader clears an old value and doesn't just leave the field alone.
    src.nmosId.SetBytes(Bytes(16, 1));
    tcDstSignal dst;
    QVERIFY(Db().GetSignal(kDbDirSource, source, src));
    QVERIFY(Db().GetSignal(kDbDirDestination, destination, dst));

    const Bytes expected = present ? Bytes(16, 7) : Bytes{};
    QCOMPARE(src.nmosId.ToBytes(), expected);
    QCOMPARE(dst.nmosId.ToBytes(), expected);
    // A stream row gives a pair even when both its identifiers are absent, so pairs and streams
    // keep the same indexes.
    QCOMPARE(src.GetBlobPairs().size(), size_t(1));
    QCOMPARE(src.GetBlobPairs()[0].flow.ToBytes(), expected);
    QCOMPARE(src.GetBlobPairs()[0].sender.ToBytes(), expected);
}

void tst_tcDbSignalReader::streamsReplaceWhatTheRecordHeld()
{
    // One source with streams, one source without and one destination, so that replacing, emptying
    // and the direction are checked side by side.
    const uint32_t source = MakeSigId(4, 4, 0, 1);
    const uint32_t bare = MakeSigId(4, 4, 0, 2);
    const uint32_t destination = MakeSigId(4, 4, 0, 3);
    for (const uint32_t id : {source, bare})
        QVERIFY(InsertRow(kSources, SignalRow(id)));
    QVERIFY(InsertRow(kDestinations, SignalRow(destination)));
    // Out of order on purpose: the list follows Idx.
    QVERIFY(InsertRow("Streams", StreamRow(1, source, 1, {{"Port", 5006}})));
    QVERIFY(InsertRow("Streams", StreamRow(1, source, 0, {{"Port", 5004}})));
    QVERIFY(InsertRow("Streams", StreamRow(0, destination, 0, {{"Port", 6004}})));
    // A stream of another direction with the same id is not the signal's.
    QVERIFY(InsertRow("Streams", StreamRow(0, source, 2, {{"Port", 7000}})));

    tcSrcSignal src;
    // Four streams are held before and two rows exist, so a reader that only overwrote or appended
    // would end with four or six.
    src.SetStreams(std::vector<tcSrcStream>(4));
    src.lio[2] = Circuit(0, 5, "kept");
    QVERIFY(Db().GetSignal(kDbDirSource, source, src));
    // Two, not three: if the direction were ignored, the row with port 7000 would have become
    // stream 2.
    QCOMPARE(src.GetStreams().size(), size_t(2));
    QCOMPARE(src.GetStream(0).port, uint16_t(5004));
    QCOMPARE(src.GetStream(1).port, uint16_t(5006));
    QCOMPARE(src.GetBlobPairs().size(), size_t(2));
    // No LIO rows: the circuits stay as handed in.
    QCOMPARE(src.lio[2].GetHint(), std::string("kept"));
    QCOMPARE(src.lio[2].inUse, uint8_t(1));

    // A source always keeps stream 0: without rows it is a default one, and no pair is left.
    tcSrcSignal noRows;
    // Two streams held beforehand, so the single default stream below can't be one that was
    // already there.
    noRows.SetStreams({Stream(5004, 1, 0), Stream(5006, 2, 0)});
    QVERIFY(Db().GetSignal(kDbDirSource, bare, noRows));
    QCOMPARE(noRows.GetStreams().size(), size_t(1));
    QVERIFY(noRows.GetStream(0) == tcSrcStream());
    QCOMPARE(noRows.GetBlobPairs().size(), size_t(0));

    tcDstSignal dst;
    // Three are held and one row exists, so the list has to shrink to the stream from the table.
    dst.streams = std::vector<tcSrcStream>(3);
    QVERIFY(Db().GetSignal(kDbDirDestination, destination, dst));
    QCOMPARE(dst.streams.size(), size_t(1));
    QCOMPARE(dst.streams[0].port, uint16_t(6004));
}

void tst_tcDbSignalReader::lioRowsFillTheirCircuitOnly()
{
    const uint32_t id = MakeSigId(kHighUnit, 0, 0, 1);
    QVERIFY(InsertRow(kDestinations, SignalRow(id)));
    // The remote unit equals the signal's own unit, which the reader turns into 0. The next row
    // names unit 12, which has to stay 12.
    QVERIFY(InsertRow("LIOs", LioRow(id, 0, 0, kHighUnit)));
    QVERIFY(InsertRow("LIOs", LioRow(id, 0, 5, 12, {{"Invert", 1}, {"Input", 0}})));
    // Past the twelve circuits, and a row of the other direction.
    QVERIFY(InsertRow("LIOs", LioRow(id, 0, 12, 12)));
    // Numbers 12 and -1 lie just outside the array indexes 0 to 11. Such rows have to be skipped,
    // since using them as an index would write outside the array.
    QVERIFY(InsertRow("LIOs", LioRow(id, 0, -1, 12)));
    QVERIFY(InsertRow("LIOs", LioRow(id, 1, 7, 12)));
    QVERIFY(InsertRow("LIOs", LioRow(id, 0, 9, 12, {{"Hint", QString(70, QLatin1Char('x'))}})));

    tcDstSignal destination;
    // Circuit 1 gets no row, so this value has to survive the read.
    destination.lio[1] = Circuit(3, 1, "before");
    QVERIFY(Db().GetSignal(kDbDirDestination, id, destination));

    // The signal's own unit reads back as 0.
    const tcSigLio& own = destination.lio[0];
    QCOMPARE(own.remoteUnit, uint16_t(0));
    QCOMPARE(own.inUse, uint8_t(1));
    QCOMPARE(own.card, uint8_t(3));
    // Number 0 gives circuit 40 in LioRow.
    QCOMPARE(own.circuit, uint16_t(40));
    QVERIFY(own.input);
    QVERIFY(!own.invert);
    QCOMPARE(own.function, uint16_t(1200));
    QCOMPARE(own.GetHint(), std::string("door"));

    const tcSigLio& remote = destination.lio[5];
    QCOMPARE(remote.remoteUnit, uint16_t(12));
    QVERIFY(!remote.input);
    QVERIFY(remote.invert);
    // Circuit hints are cut like the hint of a signal: 63 of the 70 characters remain.
    QCOMPARE(destination.lio[9].GetHint(), std::string(63, 'x'));

    QCOMPARE(destination.lio[1].GetHint(), std::string("before"));
    QCOMPARE(destination.lio[7].inUse, uint8_t(0));
    // Circuits 0, 5 and 9 had rows and 1 was set beforehand, which leaves these eight of the
    // twelve. Number 7 is among them because its row belongs to the other direction.
    for (const size_t untouched : {2, 3, 4, 6, 7, 8, 10, 11})
        QCOMPARE(destination.lio[untouched].circuit, kSigNoCircuit);
}

void tst_tcDbSignalReader::columnsMissingFromTheRowKeepTheirFields()
{
    const uint32_t id = MakeSigId(4, 0, 0, 1);
    // Gain type 5 and flag 1 differ from the 3 and false put into the record below, so it is clear
    // which side a value came from.
    QVERIFY(InsertRow(kSources, SignalRow(id, {{"GainType", 5}, {"Aes67Vis", 1}})));

    QSqlQuery query(Db().SystemDb());
    // The row exists in full, but the query asks for three columns. What counts for FillSignal is
    // whether a column is in the record it is given.
    QVERIFY(query.exec(QStringLiteral("SELECT SigId, Name, Width FROM SignalsSource")));
    QVERIFY(query.next());
    tcSrcSignal source;
    source.gainType = 3;
    source.aes67Visible = false;
    Db().FillSignal(query.record(), kDbDirSource, source);

    QCOMPARE(source.id, id);
    QCOMPARE(source.width, uint8_t(2));
    QCOMPARE(source.gainType, uint8_t(3));
    QVERIFY(!source.aes67Visible);
    // Other absent columns read as 0, like NULL does.
    QCOMPARE(source.channels[0].card, uint8_t(0));

    // The same record is filled again, now from a row with every column, and the two kept fields
    // take the stored 5 and true.
    QVERIFY(query.exec(QStringLiteral("SELECT * FROM SignalsSource")));
    QVERIFY(query.next());
    Db().FillSignal(query.record(), kDbDirSource, source);
    QCOMPARE(source.gainType, uint8_t(5));
    QVERIFY(source.aes67Visible);
}

void tst_tcDbSignalReader::getSignalLeavesTheRecordWithoutARow()
{
    // Both tables hold a row of this id with different names, so a read from the wrong table would
    // be seen by its text.
    const uint32_t id = MakeSigId(4, 0, 0, 1);
    QVERIFY(InsertRow(kSources, SignalRow(id, {{"Name", "Src"}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(id, {{"Name", "Dst"}, {"SrcId", 77}})));

    tcSrcSignal untouched;
    untouched.SetName("keep");
    // No row has this id. The call returns false and neither the name nor the id of the record is
    // touched.
    QVERIFY(!Db().GetSignal(kDbDirSource, id + 1, untouched));
    QCOMPARE(untouched.GetName(), std::string("keep"));
    QCOMPARE(untouched.id, kNoSignal);

    // A record of the other kind is a caller's mistake: nothing is read into it.
    QVERIFY(!Db().GetSignal(kDbDirDestination, id, untouched));
    QCOMPARE(untouched.GetName(), std::string("keep"));
    tcDstSignal destination;
    QVERIFY(!Db().GetSignal(kDbDirSource, id, destination));
    QCOMPARE(destination.id, kNoSignal);

    // Direction and record match now, and the destination that was refused above is filled. SrcId
    // becomes the connected source.
    QVERIFY(Db().GetSignal(kDbDirDestination, id, destination));
    QCOMPARE(destination.GetName(), std::string("Dst"));
    QCOMPARE(destination.connectedSource, 77u);
}

void tst_tcDbSignalReader::failedStatementsGiveNothing()
{
    const uint32_t id = MakeSigId(4, 0, 0, 1);
    QVERIFY(InsertRow(kSources, SignalRow(id)));
    QVERIFY(InsertRow("Streams", StreamRow(1, id, 0)));

    // Set up after the inserts and before the first failing call, so it collects just the messages
    // of the reads.
    tcDebugCapture capture;
    {
        // The table is hidden for the length of this block.
        const tcHiddenTable hidden(QStringLiteral("Streams"));
        QVERIFY(hidden.IsHidden());
        tcSrcSignal source;
        source.SetStreams(std::vector<tcSrcStream>(3));
        // A failed stream query doesn't fail the signal: the row was found, so the result is true.
        // The three old streams are still dropped, and the source is left with the one it always
        // keeps.
        QVERIFY(Db().GetSignal(kDbDirSource, id, source));
        QCOMPARE(source.GetStreams().size(), size_t(1));
        QVERIFY(Db().GetStreamRows(kDbDirSource).empty());
    }
    {
        // The signal's own table fails here, so there is nothing to fill the record from and the
        // result is false.
        const tcHiddenTable hidden(kSources);
        tcSrcSignal source;
        QVERIFY(!Db().GetSignal(kDbDirSource, id, source));
    }
    const QStringList lines = capture.Take();
    // One line for each failed statement, in the order of the calls: two from the first block and
    // one from the second. A second message for the same failure would break this.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("Database: ReadStreams Query Failed with Error: no such table"));
    QVERIFY(lines[1].startsWith("Database: GetStreamRows Query Failed with Error: no such table"));
    QVERIFY(lines[2].startsWith("Database: GetSignal Query Failed with Error: no such table"));
}

void tst_tcDbSignalReader::streamRowsCarryTheSignalTexts()
{
    auto source = RichSource(5, 2);
    QVERIFY(Db().UpdateSignalList(SrcChunk({source})));
    // A destination with one stream on the same unit. It must not appear among the source rows,
    // and it is the single row counted at the end.
    QVERIFY(Db().UpdateDstSignalList(DstChunk({RichDestination(5, 1)})));
    // A stream whose signal has no row.
    const uint32_t orphan = MakeSigId(5, 4, 0, 9);
    QVERIFY(InsertRow("Streams", StreamRow(1, orphan, 0, {{"Port", 5100}})));

    const std::vector<tcStreamRow> rows = Db().GetStreamRows(kDbDirSource);
    // Two streams of the source and the orphan. The stream without a signal is kept, not dropped
    // as it would be by an inner join.
    QCOMPARE(rows.size(), size_t(3));
    for (size_t i = 0; i < 2; ++i) {
        QCOMPARE(rows[i].type, kDbDirSource);
        QCOMPARE(rows[i].id, source->id);
        QCOMPARE(rows[i].name, QStringLiteral("Mic 1"));
        QCOMPARE(rows[i].location, QStringLiteral("Studio"));
        QCOMPARE(rows[i].streamIndex, int(i));
        // The stream from the row equals the one in the record that was written, as a whole and
        // not just by port.
        QVERIFY(rows[i].stream == source->GetStream(uint8_t(i)));
    }
    QCOMPARE(rows[2].id, orphan);
    QCOMPARE(rows[2].name, QStringLiteral("<unknown>"));
    QCOMPARE(rows[2].location, QStringLiteral("<unknown>"));
    QCOMPARE(rows[2].stream.port, uint16_t(5100));

    QCOMPARE(Db().GetStreamRows(kDbDirDestination).size(), size_t(1));
}

void tst_tcDbSignalReader::translatorRows()
{
    // Left unconnected, so its source has to read as kNoSignal. The second one is connected, on a
    // unit whose ids have bit 31 set.
    auto free = Destination(MakeSigId(2, kSigDevTranslator, 0, 1), "T1");
    auto fed = Destination(MakeSigId(kHighUnit, kSigDevTranslator, 0, 2), "T2");
    fed->connectedSource = MakeSigId(kHighUnit, 0, 0, 4);
    QVERIFY(Db().UpdateDstSignalList(DstChunk({free, fed})));

    const std::vector<tcTransDstRow> rows = Db().GetTransDstRows();
    QCOMPARE(rows.size(), size_t(2));
    // Unit 2 is expected before the high unit. An order by id as a signed 32-bit number would put
    // the high one first.
    QCOMPARE(rows[0].id, free->id);
    QCOMPARE(rows[0].name, QStringLiteral("T1"));
    QCOMPARE(rows[0].srcId, kNoSignal);
    QCOMPARE(rows[1].id, fed->id);
    QCOMPARE(rows[1].srcId, fed->connectedSource);
}

void tst_tcDbSignalReader::WriteMixedSignals()
{
    // Sources 5, 1 and 7 on unit 5 and one on unit 6 make four in total and three for unit 5.
    // Destinations are two on unit 5 and one on unit 6. The sizes expected by the callers depend
    // on these counts.
    auto plain = Source(MakeSigId(5, 0, 0, 1), "Plain");
    plain->SetStreams({});
    auto otherSet = RichSource(5, 2);
    // Only the id moves to set 3; the alias base and the control destination keep the values they
    // got for set 0.
    otherSet->id = MakeSigId(5, 0, 3, 7);
    QVERIFY(Db().UpdateSignalList(SrcChunk({RichSource(5, 3), plain, otherSet, RichSource(6, 1)})));
    QVERIFY(Db().UpdateDstSignalList(DstChunk(
        {RichDestination(5, 2), Destination(MakeSigId(5, 0, 0, 2)), RichDestination(6, 0)})));

    const uint32_t source = MakeSigId(5, 0, 0, 5);
    const uint32_t destination = MakeSigId(6, 0, 0, 6);
    // The signal is of set 0 but the stream row says 3, so neither way of reading may count it.
    // Index 7 keeps it clear of the three real streams.
    QVERIFY(InsertRow("Streams", StreamRow(1, source, 7, {{"SigSubGrp", 3}, {"Port", 7000}})));
    QVERIFY(InsertRow("LIOs", LioRow(source, 1, 12, 5)));
    // Two rows for circuit 4 of one destination that differ in circuit and hint. The row with 90
    // is written first and is still the one expected to win.
    QVERIFY(InsertRow("LIOs", LioRow(destination, 0, 4, 6, {{"Circuit", 90}})));
    QVERIFY(InsertRow("LIOs", LioRow(destination, 0, 4, 6, {{"Circuit", 60}, {"Hint", "late"}})));
    QVERIFY(InsertRow("LIOs", LioRow(MakeSigId(5, 0, 0, 9), 1, 0, 5)));
}

void tst_tcDbSignalReader::listReadsEqualReadsOneAtATime_data()
{
    QTest::addColumn<uint32_t>("unit");
    QTest::addColumn<bool>("byNameDescending");

    // Unit 0 stands for no condition here; it is not looked up as a unit.
    QTest::newRow("every signal") << 0u << false;
    QTest::newRow("unit 5 by name") << 5u << true;
}

void tst_tcDbSignalReader::listReadsEqualReadsOneAtATime()
{
    QFETCH(uint32_t, unit);
    QFETCH(bool, byNameDescending);
    WriteMixedSignals();
    // Without a unit both condition and ordering are left at their defaults. The other row sets
    // both, so filtering and sorting run together with the joining of streams and circuits.
    const tcDbCondition condition =
        unit == 0 ? tcDbCondition() : tcDbCondition::Equals(teDbColumn::SquareId, unit);
    const tcDbOrdering ordering =
        byNameDescending ? tcDbOrdering(teDbColumn::Name, teDbOrder::Descending) : tcDbOrdering();

    const std::vector<tcSrcSignal> sources = Db().GetSrcSignals(condition, ordering);
    // Checked before the loop, since a loop over an empty list would pass without comparing
    // anything.
    QCOMPARE(sources.size(), size_t(unit == 0 ? 4 : 3));
    for (const tcSrcSignal& listed : sources) {
        tcSrcSignal single;
        QVERIFY(Db().GetSignal(kDbDirSource, listed.id, single));
        // Described is used instead of Encoded so that the gain type and the AES67 flag are
        // compared too.
        QCOMPARE(Described<tlSrcPList>(listed), Described<tlSrcPList>(single));
    }
    const std::vector<tcDstSignal> destinations = Db().GetDstSignals(condition, ordering);
    QCOMPARE(destinations.size(), size_t(unit == 0 ? 3 : 2));
    for (const tcDstSignal& listed : destinations) {
        tcDstSignal single;
        QVERIFY(Db().GetSignal(kDbDirDestination, listed.id, single));
        QCOMPARE(Described<tlDstPList>(listed), Described<tlDstPList>(single));
    }

    // The stream of another set is left out, and of two rows of one circuit the later in the
    // key's order fills it, whatever order they were written in.
    if (unit == 0) {
        // The first source was written with three streams; the row of set 3 would make it four.
        // The last destination is the one on unit 6, which the read for unit 5 leaves out, hence
        // the condition above.
        QCOMPARE(sources.front().GetStreams().size(), size_t(3));
        QCOMPARE(destinations.back().lio[4].circuit, uint16_t(90));
        QCOMPARE(destinations.back().lio[4].GetHint(), std::string("door"));
    }
}

void tst_tcDbSignalReader::closesAfterReadsAndOpensAgain()
{
    WriteMixedSignals();
    const uint32_t id = MakeSigId(5, 0, 0, 5);
    // Both list reads and a single read run first, so that each kind has had its chance to leave a
    // statement open.
    QCOMPARE(Db().GetSrcSignals().size(), size_t(4));
    QCOMPARE(Db().GetDstSignals().size(), size_t(3));
    tcSrcSignal before;
    QVERIFY(Db().GetSignal(kDbDirSource, id, before));

    // A statement left on the connection would keep it from closing, with a warning.
    tcDebugCapture capture;
    m_fixture.Close();
    // Any message while closing fails the test, whatever its text.
    QCOMPARE(capture.Take(), QStringList());
    QVERIFY(m_fixture.Open());

    tcSrcSignal none;
    // The reopened database starts without signals. That is also why the same ids can be written a
    // second time below.
    QVERIFY(!Db().GetSignal(kDbDirSource, id, none));
    QVERIFY(Db().GetSrcSignals().empty());
    WriteMixedSignals();
    tcSrcSignal after;
    QVERIFY(Db().GetSignal(kDbDirSource, id, after));
    QCOMPARE(Described<tlSrcPList>(after), Described<tlSrcPList>(before));
    QCOMPARE(Db().GetSrcSignals().size(), size_t(4));
}

// Runs without a GUI application. The class with Q_OBJECT is declared in this source file, so its
// moc output is included at the end.
QTEST_GUILESS_MAIN(tst_tcDbSignalReader)
#include "tst_tcDbSignalReader.moc"
