/*
 * Tests the calls that list a unit's signals by audio circuit, LIO rows by remote unit, and the
 * destinations fed by a source. A test stores its own rows, with Channels and LioRow filling in
 * the columns it doesn't care about, then calls Db() and compares what comes back. Several lists
 * are turned into short texts first, so that order, count and content are checked in one
 * comparison. The fixture is opened once and reset before a test function runs; the expected
 * counts rely on no rows being left from an earlier test.
 */
#include "gui/db/tcDbCircuitLists.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"

#include <QtTest>

#include <map>
#include <vector>

using namespace DbTest;

namespace {

// "card:circuit id name width aes" per record.
QString ChannelText(const tcCircuitSigRec& record)
{
    // Id and name go in through the two-string arg, which fills both markers in one pass. A text
    // ending in "Stereo 2 1" means width 2 and AES detect 1.
    return QStringLiteral("%1:%2 %3 %4 %5 %6")
        .arg(record.card)
        .arg(record.circuit)
        .arg(Hex(record.id), record.name)
        .arg(record.width)
        .arg(record.aesDetect);
}

QStringList ChannelTexts(const std::vector<tcCircuitSigRec>& records)
{
    QStringList texts;
    for (const tcCircuitSigRec& record : records)
        texts << ChannelText(record);
    return texts;
}

// The key goes in front of the record's own text, as in 5=1:5, so a record stored under the wrong
// circuit shows. std::map walks its keys in ascending order, which fixes the order of the expected
// list.
QStringList MapTexts(const std::map<uint32_t, tcCircuitSigRec>& map)
{
    QStringList texts;
    for (const auto& [circuit, record] : map)
        texts << QStringLiteral("%1=").arg(circuit) + ChannelText(record);
    return texts;
}

// The first channels as card, circuit pairs; the others unset, card 255 and circuit 65535, as
// the writers store them.
QVariantMap Channels(std::initializer_list<std::pair<int, int>> channels)
{
    QVariantMap columns;
    for (int channel = 1; channel <= 8; ++channel) {
        columns.insert(QStringLiteral("Aud%1Card").arg(channel), 255);
        columns.insert(QStringLiteral("Aud%1Circuit").arg(channel), 65535);
    }
    int channel = 1;
    // insert replaces the value already under a key. The pairs 0, 20 and 0, 21 set Aud1 to card 0,
    // circuit 20 and Aud2 to card 0, circuit 21, and leave Aud3 to Aud8 unset. More than eight
    // pairs would name columns past Aud8.
    for (const auto& [card, circuit] : channels) {
        columns.insert(QStringLiteral("Aud%1Card").arg(channel), card);
        columns.insert(QStringLiteral("Aud%1Circuit").arg(channel), circuit);
        ++channel;
    }
    return columns;
}

// A LIO row in use, whose values a test can replace through more, such as Invert or LIONum.
// direction is 1 for a source and 0 for a destination; remoteUnit is the unit the remote lists
// select by, not the one that owns the signal.
QVariantMap LioRow(uint32_t id, uint32_t direction, uint32_t remoteUnit, int card, int circuit,
                   const QVariantMap& more = {})
{
    return WithMore({{QStringLiteral("SquareId"), DbU32(SigIdUnit(id))},
                     {QStringLiteral("SigId"), DbU32(id)},
                     {QStringLiteral("SigDir"), DbU32(direction)},
                     {QStringLiteral("LIONum"), 0},
                     {QStringLiteral("InUse"), 1},
                     {QStringLiteral("Card"), card},
                     {QStringLiteral("Circuit"), circuit},
                     {QStringLiteral("Input"), 1},
                     {QStringLiteral("Invert"), 1},
                     {QStringLiteral("Function"), 1300},
                     {QStringLiteral("Hint"), QStringLiteral("gpo")},
                     {QStringLiteral("RemoteSquare"), DbU32(remoteUnit)}},
                    more);
}

} // namespace

class tst_tcDbCircuitLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void channelsInUseByCircuit();
    void circuitMapKeepsTheLaterChannel();
    void destinationsHaveNoAesDetect();
    void liosByCircuitAppend();
    void remoteLios();
    void remoteLiosByUnit();
    void connectedDestinationItemsLeaveOutTranslators();

private:
    tcDbFixture m_fixture;
};

// A signal gives one record per channel in use, sorted by circuit and not by card: 1:10 comes
// before 0:20 although its card is higher.
void tst_tcDbCircuitLists::channelsInUseByCircuit()
{
    const uint32_t stereo = MakeSigId(kHighUnit, 0, 0, 1);
    const uint32_t halfPlaced = MakeSigId(kHighUnit, 0, 0, 2);
    const uint32_t early = MakeSigId(kHighUnit, 0, 0, 3);
    QVERIFY(
        InsertRow(kSources, SignalRow(stereo, WithMore(Channels({{0, 20}, {0, 21}}),
                                                       {{"Name", "Stereo"}, {"AESDetect", 1}}))));
    // A card without circuit or a circuit without card is no channel in use.
    QVERIFY(InsertRow(kSources, SignalRow(halfPlaced, WithMore(Channels({{255, 30}, {1, 65535}}),
                                                               {{"Name", "Half"}, {"Width", 8}}))));
    QVERIFY(InsertRow(kSources, SignalRow(early, WithMore(Channels({{1, 10}}),
                                                          {{"Name", "Early"}, {"Width", 1}}))));
    // Another unit's signal.
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(1, 0, 0, 1), Channels({{0, 1}}))));

    // Starts with three blank records. The expected list also has three, so the call has to
    // replace the contents instead of appending to them.
    std::vector<tcCircuitSigRec> out(3);
    Db().GetSquareSignalsByCircuit(kHighUnit, kDbDirSource, out);
    QCOMPARE(ChannelTexts(out), (QStringList{"1:10 " + Hex(early) + " Early 1 0",
                                             "0:20 " + Hex(stereo) + " Stereo 2 1",
                                             "0:21 " + Hex(stereo) + " Stereo 2 1"}));

    Db().GetSquareSignalsByCircuit(2, kDbDirSource, out);
    QVERIFY(out.empty());
}

// The map is keyed by circuit alone, so the same circuit on two cards shares one entry, and the
// channel that sorts later overwrites the earlier one.
void tst_tcDbCircuitLists::circuitMapKeepsTheLaterChannel()
{
    const uint32_t first = MakeSigId(3, 0, 0, 1);
    const uint32_t second = MakeSigId(3, 0, 0, 2);
    QVERIFY(InsertRow(kSources,
                      SignalRow(first, WithMore(Channels({{0, 5}, {0, 6}}), {{"Name", "First"}}))));
    // Circuit 5 again, on another card, in a signal that sorts later.
    QVERIFY(InsertRow(
        kSources, SignalRow(second, WithMore(Channels({{0, 7}, {1, 5}}), {{"Name", "Second"}}))));

    std::vector<tcCircuitSigRec> list;
    Db().GetSquareSignalsByCircuit(3, kDbDirSource, list);
    // The list still has all four channels: circuits 5 and 6 of First, 7 and 5 of Second. The map
    // below comes to three entries, with circuit 5 held by Second on card 1.
    QCOMPARE(list.size(), size_t(4));

    QCOMPARE(
        MapTexts(Db().GetSquareCircuitMap(3, kDbDirSource)),
        (QStringList{"5=1:5 " + Hex(second) + " Second 2 0", "6=0:6 " + Hex(first) + " First 2 0",
                     "7=0:7 " + Hex(second) + " Second 2 0"}));
    QVERIFY(Db().GetSquareCircuitMap(4, kDbDirSource).empty());
}

void tst_tcDbCircuitLists::destinationsHaveNoAesDetect()
{
    const uint32_t id = MakeSigId(3, 0, 0, 1);
    QVERIFY(InsertRow(kDestinations, SignalRow(id, WithMore(Channels({{0, 5}}), {{"Name", "D"}}))));
    // A source of the same unit is not listed with the destinations.
    QVERIFY(InsertRow(kSources, SignalRow(id, WithMore(Channels({{0, 6}}), {{"AESDetect", 1}}))));

    std::vector<tcCircuitSigRec> list;
    Db().GetSquareSignalsByCircuit(3, kDbDirDestination, list);
    // A record read from the source table would show circuit 6 and end in 1. Width 2 comes from
    // SignalRow, as the test sets none.
    QCOMPARE(ChannelTexts(list), QStringList{"0:5 " + Hex(id) + " D 2 0"});
}

// GetLiosByCircuit takes remote unit, card and circuit, and adds to the list it is given. The
// result is false when nothing matches.
void tst_tcDbCircuitLists::liosByCircuitAppend()
{
    const uint32_t source = MakeSigId(2, 0, 0, 1);
    const uint32_t destination = MakeSigId(4, 0, 0, 2);
    const uint32_t gone = MakeSigId(4, 0, 0, 3);
    QVERIFY(InsertRow(kSources, SignalRow(source, {{"Name", "Src"}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(destination, {{"Name", "Dst"}})));
    QVERIFY(InsertRow("LIOs", LioRow(source, 1, 9, 1, 16)));
    QVERIFY(InsertRow("LIOs", LioRow(destination, 0, 9, 1, 16)));
    // Other circuit, card or remote unit.
    QVERIFY(InsertRow("LIOs", LioRow(destination, 0, 9, 1, 17, {{"LIONum", 1}})));
    QVERIFY(InsertRow("LIOs", LioRow(destination, 0, 9, 2, 16, {{"LIONum", 2}})));
    QVERIFY(InsertRow("LIOs", LioRow(destination, 0, 8, 1, 16, {{"LIONum", 3}})));

    // One blank item is there beforehand, so the two matches land at index 1 and 2 and the size
    // becomes 3.
    std::vector<tcSigDbRec> items(1);
    QVERIFY(Db().GetLiosByCircuit(9, 1, 16, items));
    QCOMPARE(items.size(), size_t(3));
    QCOMPARE(items[1].name, QStringLiteral("Src"));
    QCOMPARE(items[1].direction, kDbDirSource);
    QCOMPARE(items[2].name, QStringLiteral("Dst"));
    QCOMPARE(items[2].direction, kDbDirDestination);

    QVERIFY(!Db().GetLiosByCircuit(9, 1, 18, items));
    QCOMPARE(items.size(), size_t(3));

    // The last row's signal has no row: its item is still appended, and the result is false.
    QVERIFY(InsertRow("LIOs", LioRow(gone, 0, 9, 1, 16)));
    // Three rows match now, and the two found before are appended a second time, so 3 + 3 gives 6.
    // The item without a signal row comes last, at index 5.
    QVERIFY(!Db().GetLiosByCircuit(9, 1, 16, items));
    QCOMPARE(items.size(), size_t(6));
    QCOMPARE(items[5].id, tcSigDbRec::kNoRow);
}

// GetRemoteLios gives the rows in use that point at the unit, sorted by circuit. Circuit 20 was
// stored after 30 and comes first; 25 is not in use and 10 points at unit 8, so both are left out.
void tst_tcDbCircuitLists::remoteLios()
{
    const uint32_t source = MakeSigId(2, 0, 0, 1);
    const uint32_t gone = MakeSigId(2, 0, 0, 2);
    QVERIFY(InsertRow(kSources, SignalRow(source, {{"Name", "Src"}})));
    QVERIFY(InsertRow("LIOs", LioRow(source, 1, 9, 1, 30,
                                     {{"Hint", QString(70, QLatin1Char('h'))}, {"LIONum", 4}})));
    QVERIFY(InsertRow("LIOs", LioRow(gone, 0, 9, 1, 20, {{"Invert", 0}, {"Input", 0}})));
    QVERIFY(InsertRow("LIOs", LioRow(source, 1, 9, 1, 25, {{"InUse", 0}, {"LIONum", 5}})));
    QVERIFY(InsertRow("LIOs", LioRow(source, 1, 8, 1, 10, {{"LIONum", 6}})));

    const std::vector<tcLioDbRec> lios = Db().GetRemoteLios(9);
    QCOMPARE(lios.size(), size_t(2));

    QCOMPARE(lios[0].id, gone);
    QCOMPARE(lios[0].direction, kDbDirDestination);
    QCOMPARE(lios[0].name, QStringLiteral("<unknown>"));
    QCOMPARE(lios[0].lio.circuit, uint16_t(20));
    QVERIFY(!lios[0].lio.input);
    QVERIFY(!lios[0].lio.invert);

    QCOMPARE(lios[1].id, source);
    QCOMPARE(lios[1].direction, kDbDirSource);
    QCOMPARE(lios[1].name, QStringLiteral("Src"));
    const tcSigLio& lio = lios[1].lio;
    QCOMPARE(lio.inUse, uint8_t(1));
    QCOMPARE(lio.remoteUnit, uint16_t(9));
    QCOMPARE(lio.card, uint8_t(1));
    QCOMPARE(lio.circuit, uint16_t(30));
    QVERIFY(lio.input);
    QVERIFY(lio.invert);
    QCOMPARE(lio.function, uint16_t(1300));
    // The row holds 70 characters; the record's hint keeps the first 63.
    QCOMPARE(lio.GetHint(), std::string(63, 'h'));

    QVERIFY(Db().GetRemoteLios(3).empty());
}

// One call returns the LIOs in use for all remote units, keyed by remote unit, where GetRemoteLios
// reads a single unit. Within a unit they are sorted by circuit.
void tst_tcDbCircuitLists::remoteLiosByUnit()
{
    const uint32_t source = MakeSigId(2, 0, 0, 1);
    const uint32_t destination = MakeSigId(4, 0, 0, 2);
    const uint32_t gone = MakeSigId(2, 0, 0, 2);
    QVERIFY(InsertRow(kSources, SignalRow(source, {{"Name", "Src"}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(destination, {{"Name", "Dst"}})));
    // A source of the destination's id: a destination's row takes its name from its own table.
    QVERIFY(InsertRow(kSources, SignalRow(destination, {{"Name", "Twin"}})));
    QVERIFY(InsertRow("LIOs", LioRow(destination, 0, 9, 1, 30)));
    // Same unit and circuit, other card: after the row stored before it.
    QVERIFY(InsertRow("LIOs", LioRow(source, 1, 9, 2, 30, {{"LIONum", 1}})));
    QVERIFY(InsertRow("LIOs", LioRow(gone, 0, 9, 1, 20)));
    QVERIFY(InsertRow("LIOs", LioRow(source, 1, 8, 1, 10, {{"LIONum", 2}})));
    // Not in use: unit 7 has none.
    QVERIFY(InsertRow("LIOs", LioRow(source, 1, 7, 1, 5, {{"InUse", 0}, {"LIONum", 3}})));

    const auto texts = [](const std::vector<tcLioDbRec>& lios) {
        QStringList list;
        for (const tcLioDbRec& lio : lios)
            list << QStringLiteral("%1 %2 %3 %4:%5")
                        .arg(Hex(lio.id), lio.name)
                        .arg(lio.direction)
                        .arg(lio.lio.card)
                        .arg(lio.lio.circuit);
        return list;
    };
    const std::map<uint32_t, std::vector<tcLioDbRec>> units = Db().GetRemoteLiosByUnit();
    // The keys are 8 and 9. Unit 7 appears just in a row that is not in use, so it gets no key at
    // all, not an empty list.
    QCOMPARE(units.size(), size_t(2));
    // Circuit 20 leads although it was stored third. Dst and not Twin shows that the name is
    // looked up by direction as well as by id.
    QCOMPARE(texts(units.at(9)),
             QStringList({Hex(gone) + " <unknown> 0 1:20", Hex(destination) + " Dst 0 1:30",
                          Hex(source) + " Src 1 2:30"}));
    QCOMPARE(texts(units.at(8)), QStringList{Hex(source) + " Src 1 1:10"});
    // Each unit's list is the one the read of that unit alone gives.
    for (const auto& [unit, lios] : units)
        QCOMPARE(texts(lios), texts(Db().GetRemoteLios(unit)));
    QVERIFY(Db().GetRemoteLios(7).empty());
}

void tst_tcDbCircuitLists::connectedDestinationItemsLeaveOutTranslators()
{
    const uint32_t source = MakeSigId(1, 0, 0, 1);
    const uint32_t plain = MakeSigId(2, 0, 0, 1);
    // Same unit and number as plain, with another device type in the id. It must stay in the list,
    // so it is the translator type that excludes a row, not just a type other than plain's.
    const uint32_t aes67 = MakeSigId(2, kSigDevAes67, 0, 1);
    QVERIFY(InsertRow(kDestinations, SignalRow(plain, {{"SrcId", DbU32(source)}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(2, kSigDevTranslator, 0, 1),
                                               {{"SrcId", DbU32(source)}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(aes67, {{"SrcId", DbU32(source)}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(2, 0, 0, 2), {{"SrcId", 5}})));

    const std::vector<tcSigDbRec> items = Db().GetConnectedDstItems(source);
    QCOMPARE(items.size(), size_t(2));
    QCOMPARE(items[0].id, plain);
    QCOMPARE(items[0].connectedSource, source);
    QCOMPARE(items[1].id, aes67);
}

// Supplies main with a QCoreApplication, so no display is needed. The moc include follows because
// a Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(tst_tcDbCircuitLists)
#include "tst_tcDbCircuitLists.moc"
