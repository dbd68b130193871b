/*
 * Checks the database's signal queries against small sets of rows whose results can be worked out
 * by hand: which ids, records or items come back, in what order, and what a failed statement
 * leaves behind. Data takes two ways in. Either single rows are inserted column by column, or
 * whole signal records are saved through the update calls; the queries then read it back. The
 * condition and ordering tests share one set of five named sources, and the connection tests share
 * one set of fed destinations. The expected lists depend on tables holding just what the running
 * test inserted.
 */
#include "gui/db/tcDbSignalQueries.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"

#include <QtTest>

#include <vector>

using namespace DbTest;

// The test tables store these types with addColumn and read them back with QFETCH, both of which
// go through Qt's meta type system, so the declarations have to stand before the first use.
Q_DECLARE_METATYPE(tcDbCondition)
Q_DECLARE_METATYPE(tcDbOrdering)

namespace {

using Ids = std::vector<uint32_t>;

// Sources of the condition and ordering tests, inserted in this order.
const uint32_t kHostile = MakeSigId(5, 0, 0, 1);
// Names, locations and widths are in InsertNamedSources. The ids rise in the order of insertion,
// so table order and ascending id order are the same for this set, and only a descending or other
// column ordering shows that sorting took place.
const uint32_t kPlain = MakeSigId(5, 0, 0, 2);
const uint32_t kDropper = MakeSigId(6, 0, 0, 3);
// Its name holds both LIKE wildcards, % and _, as plain characters.
const uint32_t kWildcard = MakeSigId(6, 0, 0, 4);
// The unit is large enough to set bit 31 of the id. A signed 32-bit reading would make this id
// negative, so it would miss comparisons and sort below the others.
const uint32_t kHigh = MakeSigId(kHighUnit, 0, 0, 5);

// Pasted between quotes, this would end the string early and add a comparison that is true for all
// rows. As a bound value it equals just the one name.
const QString kHostileName = QStringLiteral("a' OR '1'='1");
// The same idea for a pattern: the text closes a string and a bracket and goes on with a second
// statement, which must stay mere text.
const QString kDropText = QStringLiteral("x'); DROP TABLE SignalsSource; --");

// Returns void because QVERIFY leaves the function with a plain return. A failed insert therefore
// ends this helper and marks the test as failed, but the calling test still runs on.
void InsertNamedSources()
{
    const struct
    {
        // Units come from the ids: two sources on unit 5, two on unit 6 and one on kHighUnit. The
        // widths 2, 1, 0, 2, 8 and the repeated "Studio A" are chosen so that each condition
        // splits the set differently; changing a value means going through the expected lists
        // again.
        uint32_t id;
        QString name;
        QString location;
        int width;
    } rows[] = {{kHostile, kHostileName, "Studio A", 2},
                {kPlain, "Plain", "Studio B", 1},
                {kDropper, "Drop", kDropText, 0},
                {kWildcard, "50%_off", "Studio A", 2},
                {kHigh, "High", "Roof", 8}};
    for (const auto& row : rows) {
        QVERIFY(InsertRow(kSources, SignalRow(row.id, {{"Name", row.name},
                                                       {"Location", row.location},
                                                       {"Width", row.width}})));
    }
}

// Comparing lists of hex texts lets QCOMPARE report the first index that differs with both ids
// readable. The order of the ids counts in the comparison too.
QStringList HexIds(const Ids& ids)
{
    QStringList texts;
    for (const uint32_t id : ids)
        texts << Hex(id);
    return texts;
}

// Works for signals and items alike, as it needs nothing but a public id in each record, and it
// keeps the order of the records.
template <class tRecords>
Ids IdsOf(const tRecords& records)
{
    Ids ids;
    for (const auto& record : records)
        ids.push_back(record.id);
    return ids;
}

// Every field of an item, to compare two items whole.
QString ItemText(const tcSigDbRec& item)
{
    // Each arg call fills the lowest numbered places still open, so the calls must follow the
    // order of the format. A field left out here would go unnoticed in the comparisons. The quotes
    // make an empty text visible, and an empty nmosId leaves a trailing space.
    return QStringLiteral("%1 %2 %3 '%4' '%5' '%6' %7 %8 %9 %10 %11 %12 %13 %14 %15")
        .arg(Hex(item.id))
        .arg(item.direction)
        .arg(item.width)
        .arg(item.name, item.location, item.hint)
        .arg(item.alias)
        .arg(Hex(item.aliasBase), Hex(item.connectedSource))
        .arg(item.locked)
        .arg(item.silence)
        .arg(Hex(item.lioControlDst))
        .arg(item.gainType)
        .arg(item.aesDetect)
        .arg(QString::fromLatin1(item.nmosId.toHex()));
}

// Sources 3 (on its unit), 5 (no row) and 6 (a row under another unit), and the destinations
// 7 and 9 fed by 3, 8 by 5, 10 by 6, 11 by nothing and a translator fed by 3.
struct tcFeeds
{
    uint32_t src3 = MakeSigId(1, 0, 0, 3);
    // Gets no row in Insert, so dst8 names a source that the source table doesn't know.
    uint32_t src5 = MakeSigId(2, 0, 0, 5);
    // The id says unit 3, but Insert writes 9 into the row's SquareId. Queries that want the
    // source on its own unit must pass over it, although the row exists.
    uint32_t src6 = MakeSigId(3, 0, 0, 6);
    uint32_t dst7 = MakeSigId(4, 0, 0, 7);
    uint32_t dst8 = MakeSigId(4, 0, 0, 8);
    uint32_t dst9 = MakeSigId(4, 0, 0, 9);
    uint32_t dst10 = MakeSigId(4, 0, 0, 10);
    uint32_t dst11 = MakeSigId(4, 0, 0, 11);
    // Same unit as the other destinations but another device, which makes its id sort after all of
    // theirs.
    uint32_t translator = MakeSigId(4, kSigDevTranslator, 0, 12);

    bool Insert() const
    {
        // The destinations go in as 9, 8, 7, 10, 11, so table order differs from id order and a
        // lost ordering would show. The chain stops at the first insert that fails, and the bool
        // lets callers put it in QVERIFY within the test itself.
        return InsertRow(kSources, SignalRow(src3)) &&
               InsertRow(kSources, SignalRow(src6, {{"SquareId", 9}})) &&
               InsertRow(kDestinations, SignalRow(dst9, {{"SrcId", DbU32(src3)}})) &&
               InsertRow(kDestinations, SignalRow(dst8, {{"SrcId", DbU32(src5)}})) &&
               InsertRow(kDestinations, SignalRow(dst7, {{"SrcId", DbU32(src3)}})) &&
               InsertRow(kDestinations, SignalRow(dst10, {{"SrcId", DbU32(src6)}})) &&
               InsertRow(kDestinations, SignalRow(dst11, {{"SrcId", DbU32(kNoSignal)}})) &&
               InsertRow(kDestinations, SignalRow(translator, {{"SrcId", DbU32(src3)}}));
    }
};

} // namespace

class tst_tcDbSignalQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    // Qt Test runs this before each test function and also before each row of a data-driven one,
    // so rows inserted for one case don't add to the counts of the next.
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void conditionsSelectRows_data();
    void conditionsSelectRows();
    void valuesNeverReachTheStatementText();
    void orderings_data();
    void orderings();
    void columnsATableLacksGiveNothing();
    void wholeSignalsStartFromDefaultRecords();
    void signalListsNeedACondition();
    void signalItemsAreTheLookUpsItems();
    void signalItemsWithCircuits_data();
    void signalItemsWithCircuits();
    void connectedIdsNeedTheSourceOnItsUnit();
    void destinationsBySource();
    void sourcesOfDestinations();
    void translatorSources();
    void signalByCircuitPassesOverAliases();
    void signalWidthText_data();
    void signalWidthText();
    void failedStatementsGiveNothing();

private:
    tcDbFixture m_fixture;
};

void tst_tcDbSignalQueries::conditionsSelectRows_data()
{
    using C = tcDbCondition;
    QTest::addColumn<tcDbCondition>("condition");
    QTest::addColumn<Ids>("expected");

    const Ids all = {kHostile, kPlain, kDropper, kWildcard, kHigh};
    // A default condition restricts nothing, so it gives all five sources in table order.
    QTest::newRow("none") << C() << all;
    QTest::newRow("unit") << C::Equals(teDbColumn::SquareId, 5) << Ids{kHostile, kPlain};
    QTest::newRow("id with bit 31") << C::Equals(teDbColumn::SigId, kHigh) << Ids{kHigh};
    QTest::newRow("quote in a name, equal")
        << C::Equals(teDbColumn::Name, kHostileName) << Ids{kHostile};
    // No source has this name. If the quote ended the string, the rest would be true for all rows
    // and the list would hold five ids instead of none.
    QTest::newRow("injection as a name matches nothing")
        << C::Equals(teDbColumn::Name, QStringLiteral("x' OR '1'='1")) << Ids{};
    // The searched text is the middle part of kDropText, semicolon included, so it is found by an
    // ordinary search in the location.
    QTest::newRow("statement text as a location")
        << C::Contains(teDbColumn::Location, QStringLiteral("DROP TABLE SignalsSource;"))
        << Ids{kDropper};
    QTest::newRow("contains, either case")
        << C::Contains(teDbColumn::Name, QStringLiteral("LAIN")) << Ids{kPlain};
    // The pattern reads as 5, any one character, any run of characters, then f, which fits
    // "50%_off". Taken literally, "5_%f" doesn't occur in that name, so the row would fail if the
    // wildcards were escaped.
    QTest::newRow("typed wildcards keep their meaning")
        << C::Contains(teDbColumn::Name, QStringLiteral("5_%f")) << Ids{kWildcard};
    QTest::newRow("not equal") << C::NotEquals(teDbColumn::Width, 0)
                               << Ids{kHostile, kPlain, kWildcard, kHigh};
    QTest::newRow("and") << C::And(C::Equals(teDbColumn::Location, QStringLiteral("Studio A")),
                                   C::Equals(teDbColumn::Width, 2))
                         << Ids{kHostile, kWildcard};
    // A missing side drops out of And and leaves the other side alone: unit 6 gives kDropper and
    // kWildcard.
    QTest::newRow("and with a missing condition")
        << C::And(C(), C::Equals(teDbColumn::SquareId, 6)) << Ids{kDropper, kWildcard};
    QTest::newRow("or") << C::Or(C::Equals(teDbColumn::SquareId, kHighUnit),
                                 C::Equals(teDbColumn::Width, 1))
                        << Ids{kPlain, kHigh};
    // A missing side stands for "all rows", so Or with it is true everywhere. Dropping it as And
    // does would wrongly narrow the result to unit 6.
    QTest::newRow("or with a missing condition passes all")
        << C::Or(C::Equals(teDbColumn::SquareId, 6), C()) << all;
    // Or binds inside And: (unit 5 or unit 6) and width 2.
    QTest::newRow("nested") << C::And(C::Or(C::Equals(teDbColumn::SquareId, 5),
                                            C::Equals(teDbColumn::SquareId, 6)),
                                      C::Equals(teDbColumn::Width, 2))
                            << Ids{kHostile, kWildcard};
    // Results follow the table, not the list: kHigh is named first but comes last. The id 12345
    // has no row and adds nothing.
    QTest::newRow("any of") << C::AnyOf(teDbColumn::SigId, {kHigh, kPlain, 12345})
                            << Ids{kPlain, kHigh};
    // An empty list matches no row, in contrast to a missing condition, which matches all of them.
    QTest::newRow("any of nothing") << C::AnyOf(teDbColumn::SigId, {}) << Ids{};
}

void tst_tcDbSignalQueries::conditionsSelectRows()
{
    QFETCH(tcDbCondition, condition);
    QFETCH(Ids, expected);

    InsertNamedSources();
    QCOMPARE(HexIds(Db().GetSignalIds(kDbDirSource, condition)), HexIds(expected));
    // The statement was only ever compared with.
    QCOMPARE(Db().GetTotalNumSignals(kDbDirSource), 5);
}

void tst_tcDbSignalQueries::valuesNeverReachTheStatementText()
{
    using C = tcDbCondition;
    const C condition = C::Or(C::Equals(teDbColumn::Name, kHostileName),
                              C::Contains(teDbColumn::Location, kDropText));
    // The text may hold neither quotes nor any part of the values. It has one question mark for
    // each value, and Contains puts its % signs around the value, not into the text.
    QVERIFY(!condition.Text().contains(QLatin1Char('\'')));
    QVERIFY(!condition.Text().contains(QStringLiteral("DROP")));
    QCOMPARE(condition.Text().count(QLatin1Char('?')), condition.Values().size());
    QCOMPARE(condition.Values(), (QVariantList{kHostileName, "%" + kDropText + "%"}));

    // A list of more ids than one statement has placeholders still travels as one value.
    Ids many(40000);
    // The filler ids 100000 to 139999 lie far below the ids of the named sources, so none of them
    // matches. kHigh stands at the very end, so finding it shows that the list arrived whole.
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = uint32_t(100000 + i);
    many.push_back(kHigh);
    const C list = C::AnyOf(teDbColumn::SigId, many);
    QCOMPARE(list.Values().size(), 1);
    InsertNamedSources();
    QCOMPARE(HexIds(Db().GetSignalIds(kDbDirSource, list)), HexIds({kHigh}));
}

void tst_tcDbSignalQueries::orderings_data()
{
    QTest::addColumn<tcDbOrdering>("ordering");
    QTest::addColumn<Ids>("expected");

    QTest::newRow("table order") << tcDbOrdering()
                                 << Ids{kHostile, kPlain, kDropper, kWildcard, kHigh};
    // kHigh comes first only if ids compare as unsigned numbers.
    QTest::newRow("by id, descending") << tcDbOrdering(teDbColumn::SigId, teDbOrder::Descending)
                                       << Ids{kHigh, kWildcard, kDropper, kPlain, kHostile};
    // "Roof" sorts before both studios and "x')..." after them. Within "Studio A" the names
    // descend: "a' OR..." comes before "50%_off" because letters rank above digits, so kHostile
    // precedes kWildcard.
    QTest::newRow("by location, then name descending")
        << tcDbOrdering(teDbColumn::Location).Then(teDbColumn::Name, teDbOrder::Descending)
        << Ids{kHigh, kHostile, kWildcard, kPlain, kDropper};
}

void tst_tcDbSignalQueries::orderings()
{
    QFETCH(tcDbOrdering, ordering);
    QFETCH(Ids, expected);

    InsertNamedSources();
    // Ids, items and whole signals are read by three different calls, which must agree on the
    // order. The empty condition lets all rows through in each of them.
    QCOMPARE(HexIds(Db().GetSignalIds(kDbDirSource, {}, ordering)), HexIds(expected));
    QCOMPARE(HexIds(IdsOf(Db().GetSignalItems(kDbDirSource, {}, ordering))), HexIds(expected));
    QCOMPARE(HexIds(IdsOf(Db().GetSrcSignals({}, ordering))), HexIds(expected));
}

void tst_tcDbSignalQueries::columnsATableLacksGiveNothing()
{
    InsertNamedSources();
    // teDbColumn serves both tables, so a column that the source table lacks shows up only when
    // the statement runs. The result is then empty and one line is logged, whether the column
    // stands in the condition or in the ordering. The lines are compared exactly and in the order
    // of the calls.
    tcDebugCapture capture;
    QVERIFY(Db().GetSignalIds(kDbDirSource, tcDbCondition::Equals(teDbColumn::SrcId, 1)).empty());
    QVERIFY(Db().GetSrcSignals({}, tcDbOrdering(teDbColumn::Locked)).empty());
    QCOMPARE(capture.Take(),
             (QStringList{"Database: GetSignalIds Query Failed with Error: no such column: SrcId "
                          "Unable to execute statement",
                          "Database: GetSrcSignals Query Failed with Error: no such column: "
                          "Locked Unable to execute statement"}));
}

void tst_tcDbSignalQueries::wholeSignalsStartFromDefaultRecords()
{
    const uint32_t first = MakeSigId(5, 0, 0, 1);
    const uint32_t second = MakeSigId(5, 0, 0, 2);
    const uint32_t otherUnit = MakeSigId(6, 0, 0, 1);
    // This signal gets a circuit and two streams, while the one read straight after it has
    // neither. Values carried over from one record to the next would show up in the second.
    auto withCircuit = Source(first, "One");
    withCircuit->lio[0].inUse = 1;
    withCircuit->lio[0].card = 1;
    withCircuit->lio[0].circuit = 4;
    withCircuit->lio[0].function = 1000;
    withCircuit->SetStreams(std::vector<tcSrcStream>(2));
    QVERIFY(
        Db().UpdateSignalList(SrcChunk({withCircuit, Source(second, "Two"), Source(otherUnit)})));

    const std::vector<tcSrcSignal> all = Db().GetSrcSignals();
    QCOMPARE(HexIds(IdsOf(all)), HexIds({first, second, otherUnit}));
    QCOMPARE(all[0].lio[0].circuit, uint16_t(4));
    QCOMPARE(all[0].GetStreams().size(), size_t(2));
    // The second signal must have the defaults again: channel not in use, kSigNoCircuit and a
    // single stream, not the circuit 4 and the two streams of the first.
    QCOMPARE(all[1].lio[0].inUse, uint8_t(0));
    QCOMPARE(all[1].lio[0].circuit, kSigNoCircuit);
    QCOMPARE(all[1].GetStreams().size(), size_t(1));
    QCOMPARE(all[1].GetName(), std::string("Two"));

    const tcDbCondition unit5 = tcDbCondition::Equals(teDbColumn::SquareId, 5);
    QCOMPARE(HexIds(IdsOf(Db().GetSrcSignals(unit5))), HexIds({first, second}));

    // Only this destination is on unit 5, so the same condition object that picked two sources
    // picks one destination. Its fed source and its stream must come along.
    auto fed = Destination(MakeSigId(5, 0, 0, 3));
    fed->connectedSource = first;
    fed->streams = std::vector<tcSrcStream>(1);
    QVERIFY(Db().UpdateDstSignalList(DstChunk({fed, Destination(MakeSigId(6, 0, 0, 4))})));
    const std::vector<tcDstSignal> destinations = Db().GetDstSignals(unit5);
    QCOMPARE(destinations.size(), size_t(1));
    QCOMPARE(destinations[0].connectedSource, first);
    QCOMPARE(destinations[0].streams.size(), size_t(1));
}

void tst_tcDbSignalQueries::signalListsNeedACondition()
{
    // Both tables get a row first, so an empty result below can't come from an empty table.
    QVERIFY(Db().UpdateSignalList(SrcChunk({Source(MakeSigId(5, 0, 0, 1))})));
    QVERIFY(Db().UpdateDstSignalList(DstChunk({Destination(MakeSigId(5, 0, 0, 2))})));

    // An empty condition gives nothing here, whereas GetSrcSignals reads the whole table for it. A
    // caller can't swap one call for the other without checking its condition.
    QVERIFY(Db().GetSrcSignalList({}).empty());
    QVERIFY(Db().GetDstSignalList({}).empty());
    const tcDbCondition unit5 = tcDbCondition::Equals(teDbColumn::SquareId, 5);
    QCOMPARE(HexIds(IdsOf(Db().GetSrcSignalList(unit5))), HexIds({MakeSigId(5, 0, 0, 1)}));
    QCOMPARE(HexIds(IdsOf(Db().GetDstSignalList(unit5))), HexIds({MakeSigId(5, 0, 0, 2)}));
}

void tst_tcDbSignalQueries::signalItemsAreTheLookUpsItems()
{
    // The fields get values that differ from one another where possible, so that a column read
    // into the wrong field changes the text of the item.
    auto source = Source(MakeSigId(kHighUnit, 0, 0, 1), "Src");
    source->SetLocation("Loc");
    source->SetDescription("hint");
    source->alias = true;
    source->aliasBase = MakeSigId(kHighUnit, 0, 0, 9);
    source->lioControlDst = MakeSigId(2, 0, 0, 1);
    source->aesDetect = true;
    source->gainType = 4;
    source->nmosId.SetBytes(std::vector<uint8_t>(16, 0xAB));
    auto destination = Destination(MakeSigId(2, 0, 0, 1), "Dst");
    destination->connectedSource = source->id;
    destination->locked = true;
    destination->silence = 1;
    QVERIFY(Db().UpdateSignalList(SrcChunk({source})));
    QVERIFY(Db().UpdateDstSignalList(DstChunk({destination})));

    // The list and the look-up by id must build the same item, field for field, in both
    // directions.
    for (const uint32_t direction : {kDbDirSource, kDbDirDestination}) {
        const std::vector<tcSigDbRec> items = Db().GetSignalItems(direction);
        QCOMPARE(items.size(), size_t(1));
        tcSigDbRec looked;
        QVERIFY(Db().GetDBSignalItem(direction, items[0].id, looked));
        QCOMPARE(ItemText(items[0]), ItemText(looked));
    }
    // Two calls that agree could still be wrong in the same way, so the item is also held against
    // a written text. A source row has no SrcId column, so connectedSource reads ffffffff;
    // lioControlDst 800001 is the id on unit 2 set above.
    QCOMPARE(ItemText(Db().GetSignalItems(kDbDirSource)[0]),
             QStringLiteral("af000001 1 2 'Src' 'Loc' 'hint' 1 af000009 ffffffff 0 0 800001 4 1 ") +
                 QStringLiteral("ab").repeated(16));
    QCOMPARE(ItemText(Db().GetSignalItems(kDbDirDestination)[0]),
             QStringLiteral("800001 0 2 'Dst' '' '' 0 0 af000001 1 1 ffff 0 0 "));
}

void tst_tcDbSignalQueries::signalItemsWithCircuits_data()
{
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<QVariantMap>("columns");
    QTest::addColumn<bool>("listed");

    // The starting row, which is listed: stereo, card 0, circuit 5. The other rows change a column
    // or two of it through WithMore, so each shows the effect of that change alone.
    const QVariantMap onCard0 = {{"Width", 2}, {"Aud1Card", 0}, {"Aud1Circuit", 5}};
    QTest::newRow("metered source") << kDbDirSource << onCard0 << true;
    QTest::newRow("metered destination") << kDbDirDestination << onCard0 << true;
    QTest::newRow("logic only") << kDbDirSource << WithMore(onCard0, {{"Width", 0}}) << false;
    QTest::newRow("circuit outside the meters")
        << kDbDirSource << WithMore(onCard0, {{"Aud1Circuit", 100}}) << false;
    // With no first circuit, the second one is what gets checked. Having a circuit there isn't
    // enough to be listed.
    QTest::newRow("second circuit only")
        << kDbDirSource << WithMore(onCard0, {{"Aud1Circuit", 65535}, {"Aud2Circuit", 6}}) << false;
    QTest::newRow("card other than 0")
        << kDbDirSource << WithMore(onCard0, {{"Aud1Card", 1}}) << false;
    // Without a place to check, the signal is taken as it is.
    QTest::newRow("no card") << kDbDirSource
                             << WithMore(onCard0, {{"Aud1Card", 255}, {"Aud1Circuit", 100}})
                             << true;
    // The third circuit is 100, a number that keeps a signal out when it is the first one. The
    // signal is listed all the same, so the third circuit isn't looked at.
    QTest::newRow("no first two circuits")
        << kDbDirSource
        << WithMore(onCard0, {{"Aud1Circuit", 65535}, {"Aud2Circuit", 65535}, {"Aud3Circuit", 100}})
        << true;
    // An alias is placed through its base: a mixer set of a Trell.
    QTest::newRow("alias of a mixer source")
        << kDbDirSource
        << WithMore(
               onCard0,
               {{"Aud1Circuit", 3330}, {"Alias", 1}, {"AliasBase", DbU32(MakeSigId(5, 0, 3, 1))}})
        << true;
    // Differs from the row above only in the missing Alias flag. The AliasBase column alone must
    // not lead to the base, so circuit 3330 is judged by the signal's own id and the signal is
    // left out.
    QTest::newRow("alias flag off: its own set")
        << kDbDirSource
        << WithMore(onCard0, {{"Aud1Circuit", 3330}, {"AliasBase", DbU32(MakeSigId(5, 0, 3, 1))}})
        << false;
}

void tst_tcDbSignalQueries::signalItemsWithCircuits()
{
    QFETCH(uint32_t, direction);
    QFETCH(QVariantMap, columns);
    QFETCH(bool, listed);

    const uint32_t id = MakeSigId(5, 0, 0, 7);
    QVERIFY(InsertRow(direction == kDbDirSource ? kSources : kDestinations,
                      SignalRow(id, WithMore(columns, {{"Name", "Sig"}, {"Location", "Loc"}}))));
    const std::vector<tcSigDbRec> items = Db().GetSignalItemsWithCircuits(direction);
    QCOMPARE(items.size(), size_t(listed ? 1 : 0));
    if (listed) {
        // Only id, direction and name are filled in. The row has the location "Loc", yet the
        // expected item keeps its default location, so users of this list can't count on the other
        // fields.
        tcSigDbRec expected;
        expected.id = id;
        expected.direction = direction;
        expected.name = QStringLiteral("Sig");
        QCOMPARE(ItemText(items[0]), ItemText(expected));
    }
}

void tst_tcDbSignalQueries::connectedIdsNeedTheSourceOnItsUnit()
{
    const tcFeeds feeds;
    QVERIFY(feeds.Insert());
    // A second source on its unit, to show the order of the source table's ordering.
    const uint32_t src4 = MakeSigId(1, 0, 0, 4);
    QVERIFY(InsertRow(kSources, SignalRow(src4)));
    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(4, 0, 0, 13), {{"SrcId", DbU32(src4)}})));

    const tcDbOrdering byId(teDbColumn::SigId);
    // True asks for sources, false for destinations. src3 feeds three destinations but is listed
    // once. src5 has no row and src6 is on another unit than its id says, so neither counts as
    // connected.
    QCOMPARE(HexIds(Db().GetConnectedIds(true, byId)), HexIds({feeds.src3, src4}));
    QCOMPARE(
        HexIds(Db().GetConnectedIds(true, tcDbOrdering(teDbColumn::SigId, teDbOrder::Descending))),
        HexIds({src4, feeds.src3}));
    // dst8, dst10 and dst11 drop out, since their sources are missing, on the wrong unit or not
    // set.
    QCOMPARE(HexIds(Db().GetConnectedIds(false, byId)),
             HexIds({feeds.dst7, feeds.dst9, MakeSigId(4, 0, 0, 13), feeds.translator}));
}

void tst_tcDbSignalQueries::destinationsBySource()
{
    const tcFeeds feeds;
    QVERIFY(feeds.Insert());
    const tcDbOrdering byId(teDbColumn::SigId);

    // No sources means no destinations, not an unrestricted query.
    QVERIFY(Db().GetDstsBySrc({}, byId).empty());
    QCOMPARE(HexIds(Db().GetDstsBySrc({feeds.src3}, byId)),
             HexIds({feeds.dst7, feeds.dst9, feeds.translator}));
    // No check of the source here: a source without a row still has its destinations.
    QCOMPARE(HexIds(Db().GetDstsBySrc({feeds.src5, feeds.src6}, byId)),
             HexIds({feeds.dst8, feeds.dst10}));

    // Past a thousand sources, where a condition of one comparison per source grows too deep.
    Ids many(1500, MakeSigId(9, 0, 0, 1));
    // The other 1499 entries repeat one id that feeds nothing. The result must equal that of the
    // single source above, with no destination listed twice.
    many.back() = feeds.src3;
    QCOMPARE(HexIds(Db().GetDstsBySrc(many, byId)),
             HexIds({feeds.dst7, feeds.dst9, feeds.translator}));
}

void tst_tcDbSignalQueries::sourcesOfDestinations()
{
    const tcFeeds feeds;
    QVERIFY(feeds.Insert());

    QVERIFY(Db().GetSrcsOfDsts({}, {}).empty());
    // dst7 and dst9 share src3, which comes back once. Unlike GetDstsBySrc, this direction does
    // check the source: src5 without a row and src6 on another unit are left out, and dst11 has
    // none to give.
    QCOMPARE(
        HexIds(Db().GetSrcsOfDsts({feeds.dst9, feeds.dst8, feeds.dst7, feeds.dst10, feeds.dst11},
                                  tcDbOrdering(teDbColumn::SigId))),
        HexIds({feeds.src3}));

    Ids many(1500, MakeSigId(9, 0, 0, 1));
    many.back() = feeds.dst7;
    QCOMPARE(HexIds(Db().GetSrcsOfDsts(many, {})), HexIds({feeds.src3}));
}

void tst_tcDbSignalQueries::translatorSources()
{
    const uint32_t src3 = MakeSigId(1, 0, 0, 3);
    const uint32_t src2 = MakeSigId(1, 0, 0, 2);
    for (const auto& [id, source] :
         std::vector<std::pair<uint32_t, uint32_t>>{{MakeSigId(2, 6, 0, 1), src3},
                                                    {MakeSigId(2, 6, 0, 2), kNoSignal},
                                                    {MakeSigId(2, 6, 0, 3), src3},
                                                    {MakeSigId(2, 6, 0, 4), src2},
                                                    {MakeSigId(7, 6, 0, 1), src3}})
        QVERIFY(InsertRow(kTranslators, TranslatorRow(id, source)));

    // Sorted by source id, with one entry for each fed translator destination, so src3 stays in
    // twice. The destination without a source is left out, and so is the one on unit 7.
    QCOMPARE(HexIds(Db().GetTransDstSrcIds(2)), HexIds({src2, src3, src3}));
    QVERIFY(Db().GetTransDstSrcIds(3).empty());
}

void tst_tcDbSignalQueries::signalByCircuitPassesOverAliases()
{
    const uint32_t alias = MakeSigId(5, 0, 0, 9);
    const uint32_t base = MakeSigId(5, 0, 0, 3);
    const uint32_t elsewhere = MakeSigId(6, 0, 0, 1);
    // Table order: the alias first, on channel 3; its base on channel 1.
    QVERIFY(InsertRow(kSources, SignalRow(alias, {{"Name", "Alias"},
                                                  {"Alias", 1},
                                                  {"AliasBase", DbU32(base)},
                                                  {"Aud3Card", 1},
                                                  {"Aud3Circuit", 7}})));
    // The base names itself as AliasBase but doesn't set Alias. What marks an alias is therefore
    // the flag, not a filled AliasBase.
    QVERIFY(InsertRow(kSources, SignalRow(base, {{"Name", "Base"},
                                                 {"AliasBase", DbU32(base)},
                                                 {"Aud1Card", 1},
                                                 {"Aud1Circuit", 7}})));
    QVERIFY(InsertRow(kSources, SignalRow(elsewhere, {{"Aud1Card", 1}, {"Aud1Circuit", 8}})));

    tcSigDbRec item;
    // Both rows of unit 5 have card 1 and circuit 7, though on different channels. This call skips
    // the alias and gives the base; the one after it takes the first match in table order, which
    // is the alias.
    QVERIFY(Db().GetSignalByCircuit(kDbDirSource, 5, 1, 7, item));
    QCOMPARE(item.name, QStringLiteral("Base"));
    QVERIFY(Db().GetDBSignalItemByCircuit(kDbDirSource, 5, 1, 7, item));
    QCOMPARE(item.name, QStringLiteral("Alias"));

    // Card and circuit of another unit's signal, or of the other direction.
    tcSigDbRec none;
    // Circuit 8 on card 1 does exist, but on unit 6, so a look-up that ignored the unit would find
    // it. A failed look-up must leave the id at kNoRow.
    QVERIFY(!Db().GetSignalByCircuit(kDbDirSource, 5, 1, 8, none));
    QVERIFY(!Db().GetDBSignalItemByCircuit(kDbDirSource, 5, 1, 8, none));
    QVERIFY(!Db().GetDBSignalItemByCircuit(kDbDirDestination, 5, 1, 7, none));
    QCOMPARE(none.id, tcSigDbRec::kNoRow);

    // Only aliases: nothing.
    QVERIFY(Exec(QStringLiteral("DELETE FROM SignalsSource WHERE SigId=?"), {DbU32(base)}));
    QVERIFY(!Db().GetSignalByCircuit(kDbDirSource, 5, 1, 7, none));
    QCOMPARE(none.id, tcSigDbRec::kNoRow);
}

void tst_tcDbSignalQueries::signalWidthText_data()
{
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<QString>("text");

    // Its row is inserted without a Width, so the default of SignalRow is what reads as "Stereo".
    QTest::newRow("stereo destination") << MakeSigId(5, 0, 0, 1) << "Stereo";
    QTest::newRow("logic only") << MakeSigId(5, 0, 0, 2) << "LIO Only";
    // A width without a name of its own gives the same text as a missing row.
    QTest::newRow("width 3") << MakeSigId(5, 0, 0, 3) << "<unknown>";
    QTest::newRow("no row") << MakeSigId(5, 0, 0, 4) << "<unknown>";
    QTest::newRow("no signal") << kNoSignal << "<unknown>";
}

void tst_tcDbSignalQueries::signalWidthText()
{
    QFETCH(uint32_t, id);
    QFETCH(QString, text);

    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(5, 0, 0, 1))));
    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(5, 0, 0, 2), {{"Width", 0}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(5, 0, 0, 3), {{"Width", 3}})));
    // The same ids as sources say nothing about destinations.
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(5, 0, 0, 4))));
    // Rows 4 and kNoSignal exist as sources with the default width. Looking in the wrong table
    // would answer "Stereo" for them instead of "<unknown>".
    QVERIFY(InsertRow(kSources, SignalRow(kNoSignal)));
    QCOMPARE(Db().GetSignalWidthText(kDbDirDestination, id), text);
}

void tst_tcDbSignalQueries::failedStatementsGiveNothing()
{
    InsertNamedSources();
    // Gives all sources card 1 and circuit 2, so the two circuit look-ups below would find a
    // signal if the table could be read. Their failure then comes from the hidden table, not from
    // a lack of matches.
    QVERIFY(Exec(QStringLiteral("UPDATE SignalsSource SET Aud1Card=1, Aud1Circuit=2")));
    const tcHiddenTable hidden(kSources);
    QVERIFY(hidden.IsHidden());

    // Starts once the table is hidden, so that the six lines counted below belong to the six
    // reads, one line each.
    tcDebugCapture capture;
    QVERIFY(Db().GetSrcSignals().empty());
    QVERIFY(Db().GetSignalItems(kDbDirSource).empty());
    QVERIFY(Db().GetSignalItemsWithCircuits(kDbDirSource).empty());
    QVERIFY(Db().GetConnectedIds(true).empty());
    tcSigDbRec item;
    QVERIFY(!Db().GetSignalByCircuit(kDbDirSource, 5, 1, 2, item));
    QVERIFY(!Db().GetDBSignalItemByCircuit(kDbDirSource, 5, 1, 2, item));
    QCOMPARE(item.id, tcSigDbRec::kNoRow);

    const QStringList lines = capture.Take();
    QCOMPARE(lines.size(), 6);
    // The function name is matched together with the words after it, so "GetSignalItems" doesn't
    // also count the line of "GetSignalItemsWithCircuits". On a failure, QVERIFY2 prints which
    // function it was.
    for (const char* who : {"GetSrcSignals", "GetSignalItems", "GetSignalItemsWithCircuits",
                            "GetConnectedIds", "GetSignalByCircuit", "GetDBSignalItemByCircuit"})
        QVERIFY2(lines.filter(QStringLiteral("Database: %1 Query Failed with Error: no such table")
                                  .arg(QLatin1String(who)))
                         .size() == 1,
                 who);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_tcDbSignalQueries)
#include "tst_tcDbSignalQueries.moc"
