/*
 * Checks which signals a crosspoint filter lets through, by running its conditions against real
 * tables. Each data row sets up a filter and states, for sources and destinations separately, the
 * kind of result and the ids expected. The Update calls turn the filter's fields into conditions
 * and the Get calls return them, so an update has to come before a read. The same five signals are
 * on both axes, which means that any difference between the two sides comes from the filter's
 * direction.
 */
#include "gui/db/tcXpFilter.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"

#include <QtTest>

#include <functional>
#include <vector>

using namespace DbTest;

// Both types are used as data columns, which needs them registered with Qt's meta-type system.
Q_DECLARE_METATYPE(tcXpFilter)
Q_DECLARE_METATYPE(teXpWhere)

namespace {

using Ids = std::vector<uint32_t>;

// Serves as an ordinary location. Its quote would end an SQL string literal if the text were ever
// pasted into a statement.
const QString kDropText = QStringLiteral("x'); DROP TABLE SignalsSource; --");

// The same signals on both axes, inserted in this order.
const uint32_t kMic1 = MakeSigId(5, 0, 0, 1);
const uint32_t kMic2 = MakeSigId(5, 0, 0, 2);
const uint32_t kGpio = MakeSigId(6, 0, 0, 3);
const uint32_t kSurround = MakeSigId(6, 0, 0, 4);
const uint32_t kOffer = MakeSigId(7, 0, 0, 5);
const Ids kAll = {kMic1, kMic2, kGpio, kSurround, kOffer};

bool InsertSignals()
{
    // Locations, widths and units overlap on purpose, so that each criterion selects a different
    // group. The widths 0, 1, 2 and 8 are what the type rows below tell apart.
    const struct
    {
        uint32_t id;
        const char* name;
        QString location;
        int width;
    } rows[] = {{kMic1, "Mic 1", "Studio 'A'", 1},
                {kMic2, "Mic 2", "Studio B", 2},
                {kGpio, "GPIO", "Studio 'A'", 0},
                {kSurround, "Surround Bus", kDropText, 8},
                {kOffer, "50%_off", "Roof", 2}};
    // Stops at the first insert that fails, and the caller's QVERIFY then ends the test.
    for (const QString& table : {kSources, kDestinations}) {
        for (const auto& row : rows) {
            if (!InsertRow(table, SignalRow(row.id, {{"Name", row.name},
                                                     {"Location", row.location},
                                                     {"Width", row.width}}))) {
                return false;
            }
        }
    }
    return true;
}

tcXpFilter Filter(const std::function<void(tcXpFilter&)>& set)
{
    tcXpFilter filter;
    set(filter);
    return filter;
}

tcXpFilter Location(const QString& text)
{
    return Filter([&](tcXpFilter& f) {
        f.useLocation = true;
        f.location = text;
    });
}

tcXpFilter Type(int type)
{
    return Filter([&](tcXpFilter& f) {
        f.useType = true;
        f.type = type;
    });
}

tcXpFilter Square(int squareId)
{
    return Filter([&](tcXpFilter& f) {
        f.useSquare = true;
        f.squareId = squareId;
    });
}

// Lays a direction over an existing filter. The argument is a copy, so Direction(1, Square(5))
// combines both criteria and leaves the original alone.
tcXpFilter Direction(int direction, tcXpFilter filter = {})
{
    filter.useDirection = true;
    filter.direction = direction;
    return filter;
}

// Turns the ids into text so that a failed comparison prints something readable.
QStringList HexIds(const Ids& ids)
{
    QStringList texts;
    for (const uint32_t id : ids)
        texts << Hex(id);
    return texts;
}

} // namespace

class tst_tcXpFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void newFilterLetsEverySignalPass();
    void selections_data();
    void selections();

private:
    tcDbFixture m_fixture;
};

void tst_tcXpFilter::newFilterLetsEverySignalPass()
{
    tcXpFilter filter;
    QVERIFY(filter.name.isEmpty() && filter.location.isEmpty() && filter.sigName.isEmpty());
    QVERIFY(!filter.useLocation && !filter.useType && !filter.useDirection && !filter.useSquare &&
            !filter.useSigName);
    QCOMPARE(filter.type, 0);
    QCOMPARE(filter.direction, 0);
    // -1 stands for no unit chosen; the "no unit chosen" row below shows that it selects every
    // signal.
    QCOMPARE(filter.squareId, -1);
    // Even a filter with nothing switched on goes through the update, and must come out as
    // NoFilter with an empty condition.
    filter.UpdateSrcWhere();
    filter.UpdateDstWhere();
    for (const tcXpWhere& where : {filter.GetSrcWhere(), filter.GetDstWhere()}) {
        QCOMPARE(where.kind, teXpWhere::NoFilter);
        QVERIFY(where.condition.IsEmpty());
    }
}

void tst_tcXpFilter::selections_data()
{
    QTest::addColumn<tcXpFilter>("filter");
    QTest::addColumn<teXpWhere>("srcKind");
    QTest::addColumn<Ids>("sources");
    QTest::addColumn<teXpWhere>("dstKind");
    QTest::addColumn<Ids>("destinations");

    const auto none = teXpWhere::ShowNoSignals;
    const auto all = teXpWhere::NoFilter;
    const auto some = teXpWhere::Condition;

    QTest::newRow("nothing on") << tcXpFilter() << all << kAll << all << kAll;
    // Direction 1 keeps the sources and hides every destination; direction 0 does the reverse.
    QTest::newRow("sources only") << Direction(1) << all << kAll << none << Ids{};
    QTest::newRow("destinations only") << Direction(0) << none << Ids{} << all << kAll;
    QTest::newRow("sources of a unit")
        << Direction(1, Square(5)) << some << Ids{kMic1, kMic2} << none << Ids{};
    QTest::newRow("location with a quote")
        << Location("Studio 'A'") << some << Ids{kMic1, kGpio} << some << Ids{kMic1, kGpio};
    // The text is only a part of kSurround's location, so this also shows that a location matches
    // anywhere in the column.
    QTest::newRow("statement text as a location") << Location("DROP TABLE SignalsSource;") << some
                                                  << Ids{kSurround} << some << Ids{kSurround};
    QTest::newRow("location in either case")
        << Location("studio b") << some << Ids{kMic2} << some << Ids{kMic2};
    // The underscore stands for one character and the percent sign for any run, so "5_%f" finds
    // "50%_off": 5, then 0, then anything up to an f. Taken literally, the text would match no
    // name.
    QTest::newRow("typed wildcards keep their meaning") << Filter([](tcXpFilter& f) {
        f.useSigName = true;
        f.sigName = "5_%f";
    }) << some << Ids{kOffer} << some << Ids{kOffer};
    // In this data type 0 selects width 2, type 1 width 1, type 2 width 0 and type 3 every width
    // above 0. Types 4 and 5 both end at the signal of width 8.
    QTest::newRow("type stereo") << Type(0) << some << Ids{kMic2, kOffer} << some
                                 << Ids{kMic2, kOffer};
    QTest::newRow("type mono") << Type(1) << some << Ids{kMic1} << some << Ids{kMic1};
    QTest::newRow("type LIO only") << Type(2) << some << Ids{kGpio} << some << Ids{kGpio};
    const Ids audio = {kMic1, kMic2, kSurround, kOffer};
    QTest::newRow("type audio") << Type(3) << some << audio << some << audio;
    QTest::newRow("type surround") << Type(5) << some << Ids{kSurround} << some << Ids{kSurround};
    QTest::newRow("type beyond the list")
        << Type(4) << some << Ids{kSurround} << some << Ids{kSurround};
    QTest::newRow("unit") << Square(6) << some << Ids{kGpio, kSurround} << some
                          << Ids{kGpio, kSurround};
    // On, but adding nothing: every signal passes, yet unlike "nothing on" as a condition.
    QTest::newRow("no unit chosen") << Square(-1) << some << kAll << some << kAll;
    QTest::newRow("empty location") << Location("") << some << kAll << some << kAll;
    // Criteria narrow each other. The location alone gives kMic1 and kGpio, and the audio type
    // then drops kGpio because its width is 0.
    QTest::newRow("location and audio") << [] {
        tcXpFilter filter = Location("Studio 'A'");
        filter.useType = true;
        filter.type = 3;
        return filter;
    }() << some << Ids{kMic1} << some << Ids{kMic1};
    // "studio" leaves the first three signals, type 2 leaves only kGpio, and kGpio also fits unit
    // 6 and the name part "IO".
    QTest::newRow("every criterion") << Filter([](tcXpFilter& f) {
        f.useLocation = f.useType = f.useSquare = f.useSigName = true;
        f.location = "studio";
        f.type = 2;
        f.squareId = 6;
        f.sigName = "IO";
    }) << some << Ids{kGpio} << some << Ids{kGpio};
    // Each value without its switch would change the result: the location, unit 7 or "Mic" would
    // exclude kGpio, and direction 1 would empty the destinations.
    QTest::newRow("values of criteria that are off count for nothing") << Filter([](tcXpFilter& f) {
        f.location = "Roof";
        f.squareId = 7;
        f.sigName = "Mic";
        f.direction = 1;
        f.useType = true;
        f.type = 2;
    }) << some << Ids{kGpio} << some << Ids{kGpio};
}

void tst_tcXpFilter::selections()
{
    QFETCH(tcXpFilter, filter);
    QFETCH(teXpWhere, srcKind);
    QFETCH(Ids, sources);
    QFETCH(teXpWhere, dstKind);
    QFETCH(Ids, destinations);

    // Inserted again for every data row, because init() resets the database each time.
    QVERIFY(InsertSignals());
    filter.UpdateSrcWhere();
    filter.UpdateDstWhere();
    QCOMPARE(filter.GetSrcWhere().kind, srcKind);
    QCOMPARE(filter.GetDstWhere().kind, dstKind);
    // Only the condition is passed on, not the kind. A ShowNoSignals result must therefore carry a
    // condition that selects nothing by itself.
    QCOMPARE(HexIds(Db().GetSignalIds(kDbDirSource, filter.GetSrcWhere().condition)),
             HexIds(sources));
    QCOMPARE(HexIds(Db().GetSignalIds(kDbDirDestination, filter.GetDstWhere().condition)),
             HexIds(destinations));

    // The operator's texts were only ever compared with, never part of a statement.
    for (const tcXpWhere& where : {filter.GetSrcWhere(), filter.GetDstWhere()}) {
        for (const QString& text : {filter.location, filter.sigName}) {
            // An empty text is skipped because every string contains it.
            QVERIFY(text.isEmpty() || !where.condition.Text().contains(text));
        }
    }
    // The table still exists with all its rows after the searches that used statement text.
    QCOMPARE(Db().GetTotalNumSignals(kDbDirSource), int(kAll.size()));
}

QTEST_GUILESS_MAIN(tst_tcXpFilter)
#include "tst_tcXpFilter.moc"
