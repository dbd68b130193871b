/*
 * Checks how a crosspoint view joins the filters it lists into one condition for each side. A view
 * holds only filter names; the filters are stored first, and GetWhere() looks them up in the
 * database when asked. Expected results come from predicates over a signal's index, worked out
 * without SQL, so a query is compared with an independent selection. The signals are inserted once
 * for all tests, and only the stored filters and views are deleted in between. The last test reads
 * the saved rows from a separate process.
 */
#include "gui/db/tcXpView.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <vector>

using namespace DbTest;

namespace {

using Ids = std::vector<uint32_t>;
using Filters = std::vector<tcXpFilter>;
using Pick = std::function<bool(int)>;

constexpr int kSignals = 200;
constexpr int kPerUnit = 50;

// Signal `index` of either axis: four units of fifty, each tenth signal in one of three rooms
// whose names differ only by a quote or by case.
uint32_t SignalId(int index)
{
    // Units and the last part both count from 1. Index 149 gives unit 1 + 149 / 50 = 3 and last
    // part 1 + 149 % 50 = 50.
    return MakeSigId(1 + uint32_t(index / kPerUnit), 0, 0, 1 + uint32_t(index % kPerUnit));
}

QString LocationOf(int index)
{
    // The last digit of the index decides the room: 10 is in "O'Brien Hall", 11 in "OBrien Hall"
    // and 12 in "o'brien annex".
    switch (index % 10) {
    case 0:
        return QStringLiteral("O'Brien Hall");
    case 1:
        return QStringLiteral("OBrien Hall");
    case 2:
        return QStringLiteral("o'brien annex");
    default:
        return QStringLiteral("Studio %1").arg(index % 10);
    }
}

bool InsertSignals()
{
    for (const QString& table : {kSources, kDestinations}) {
        for (int index = 0; index < kSignals; ++index) {
            if (!InsertRow(table, SignalRow(SignalId(index),
                                            {{"Name", QStringLiteral("Sig %1").arg(index)},
                                             {"Location", LocationOf(index)},
                                             {"Width", index % 3}}))) {
                return false;
            }
        }
    }
    return true;
}

// Walks the indexes in the order of insertion. The selections are compared as sequences, so the
// query has to return its ids in this order too.
Ids Picked(const Pick& pick)
{
    Ids ids;
    for (int index = 0; index < kSignals; ++index) {
        if (pick(index))
            ids.push_back(SignalId(index));
    }
    return ids;
}

tcXpFilter Filter(const QString& name, const std::function<void(tcXpFilter&)>& set)
{
    tcXpFilter filter;
    filter.name = name;
    set(filter);
    return filter;
}

const Pick kEvery = [](int) { return true; };
const Pick kNone = [](int) { return false; };
// Digits 0 and 2 match in either case, while digit 1 must not, since its room has no quote. That
// makes 40 of the 200 signals.
const Pick kOBrien = [](int index) { return index % 10 == 0 || index % 10 == 2; };
// Units start at 1, so unit 3 is index / 50 == 2, the indexes 100 to 149.
const Pick kUnit3 = [](int index) { return index / kPerUnit == 2; };

// These filters hold criteria only. Their conditions are worked out when a test calls
// UpdateConditions() on a copy.
const tcXpFilter kOBrienFilter = Filter("O'Brien", [](tcXpFilter& f) {
    f.useLocation = true;
    f.location = "O'Brien";
});
const tcXpFilter kUnit3Filter = Filter("Unit 3", [](tcXpFilter& f) {
    f.useSquare = true;
    f.squareId = 3;
});
const tcXpFilter kNoCriterion = Filter("Nothing on", [](tcXpFilter&) {});
// On, yet adding nothing: an empty location.
const tcXpFilter kEmptyLocation =
    Filter("Empty location", [](tcXpFilter& f) { f.useLocation = true; });
const tcXpFilter kSourcesOnly = Filter("Sources only", [](tcXpFilter& f) {
    f.useDirection = true;
    f.direction = tcXpFilter::kDirectionSources;
});

} // namespace

Q_DECLARE_METATYPE(Filters)
Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(teXpWhere)

class tst_tcXpView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.Open());
        QVERIFY(InsertSignals());
    }
    void init()
    {
        // Runs before every data row, so a filter stored by one row cannot be found by the next.
        // The signals stay, as no test here changes them.
        QVERIFY(Exec("DELETE FROM XPFilter", {}, Db().ViewsDb()));
        QVERIFY(Exec("DELETE FROM XPView", {}, Db().ViewsDb()));
    }
    void cleanupTestCase() { m_fixture.Close(); }

    void selections_data();
    void selections();
    void filterListEdits();
    void savedRowsReadByTheSqliteClient();

private:
    static bool Exec(const QString& text, const QVariantList& values, const QSqlDatabase& db)
    {
        QSqlQuery query(db);
        return DbExec(query, text, values);
    }

    tcDbFixture m_fixture;
};

void tst_tcXpView::selections_data()
{
    QTest::addColumn<Filters>("stored");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<teXpWhere>("srcKind");
    QTest::addColumn<Pick>("sources");
    QTest::addColumn<teXpWhere>("dstKind");
    QTest::addColumn<Pick>("destinations");

    const auto none = teXpWhere::ShowNoSignals;
    const auto some = teXpWhere::Condition;

    // With nothing listed, or only names that are not stored, a view shows no signals rather than
    // all of them.
    QTest::newRow("no filter listed")
        << Filters{} << QStringList{} << none << kNone << none << kNone;
    QTest::newRow("only names without a stored filter")
        << Filters{kUnit3Filter} << QStringList{"Gone", "Also gone"} << none << kNone << none
        << kNone;
    QTest::newRow("location with a quote matches literally")
        << Filters{kOBrienFilter} << QStringList{"O'Brien"} << some << kOBrien << some << kOBrien;
    // Filters in a view widen the result, unlike the criteria within one filter. The 40 signals of
    // one and the 50 of the other share 10, which gives 90.
    QTest::newRow("two filters give their union")
        << Filters{kOBrienFilter, kUnit3Filter} << QStringList{"O'Brien", "Unit 3"} << some
        << Pick([](int i) { return kOBrien(i) || kUnit3(i); }) << some
        << Pick([](int i) { return kOBrien(i) || kUnit3(i); });
    QTest::newRow("a missing name is passed over")
        << Filters{kUnit3Filter} << QStringList{"Gone", "Unit 3"} << some << kUnit3 << some
        << kUnit3;
    // The result is a Condition that lets everything pass, not the NoFilter that such a filter
    // reports for itself.
    QTest::newRow("no criterion on shows every signal")
        << Filters{kNoCriterion} << QStringList{"Nothing on"} << some << kEvery << some << kEvery;
    QTest::newRow("an empty filter shows every signal")
        << Filters{kEmptyLocation} << QStringList{"Empty location"} << some << kEvery << some
        << kEvery;
    // A plain union would show every signal here. Instead, a filter that sets no criterion is left
    // out as soon as another one sets some, so only the 50 signals of unit 3 remain.
    QTest::newRow("a filter without criteria adds nothing to another")
        << Filters{kNoCriterion, kUnit3Filter} << QStringList{"Nothing on", "Unit 3"} << some
        << kUnit3 << some << kUnit3;
    QTest::newRow("an empty filter adds nothing to another")
        << Filters{kEmptyLocation, kOBrienFilter} << QStringList{"Empty location", "O'Brien"}
        << some << kOBrien << some << kOBrien;
    QTest::newRow("sources only") << Filters{kSourcesOnly} << QStringList{"Sources only"} << some
                                  << kEvery << none << kNone;
    // For sources, the direction filter sets no further criterion, so unit 3 decides. For
    // destinations it contributes nothing, and does not hide those that the unit filter lets
    // through.
    QTest::newRow("sources only beside a unit")
        << Filters{kSourcesOnly, kUnit3Filter} << QStringList{"Sources only", "Unit 3"} << some
        << kUnit3 << some << kUnit3;
}

void tst_tcXpView::selections()
{
    QFETCH(Filters, stored);
    QFETCH(QStringList, listed);
    QFETCH(teXpWhere, srcKind);
    QFETCH(Pick, sources);
    QFETCH(teXpWhere, dstKind);
    QFETCH(Pick, destinations);

    // Stores each filter with its conditions, which must happen before GetWhere() looks up the
    // names. QFETCH gives a local copy, so the shared constants stay unchanged.
    for (tcXpFilter& filter : stored)
        QVERIFY(filter.UpdateConditions(Db()));
    tcXpView view;
    view.name = QStringLiteral("View");
    view.filters = listed;

    const tcXpWhere src = view.GetWhere(Db(), tcXpView::kSideSources);
    const tcXpWhere dst = view.GetWhere(Db(), tcXpView::kSideDestinations);
    QCOMPARE(src.kind, srcKind);
    QCOMPARE(dst.kind, dstKind);
    QCOMPARE(Db().GetSignalIds(kDbDirSource, src.condition), Picked(sources));
    QCOMPARE(Db().GetSignalIds(kDbDirDestination, dst.condition), Picked(destinations));
    for (const tcXpWhere& where : {src, dst}) {
        // An empty pair of parentheses would be left behind by a filter that adds nothing, and
        // would be a syntax error in SQL.
        QVERIFY(!where.condition.Text().contains(QLatin1String("()")));
        // The operator's text must not appear in the statement text, whichever filter it came
        // from.
        QVERIFY(!where.condition.Text().contains(QLatin1String("Brien")));
    }
    if (dstKind == teXpWhere::ShowNoSignals)
        QCOMPARE(XpWhereText(dst), QStringLiteral("SHOW NO SIGNALS"));
}

void tst_tcXpView::filterListEdits()
{
    tcXpView view;
    view.AddFilter("A");
    view.AddFilter("B");
    // Adds a name a second time: one RemoveFilter("A") must be enough to clear it from the list.
    view.AddFilter("A");
    QVERIFY(view.HasFilter("B"));
    view.RemoveFilter("A");
    QCOMPARE(view.filters, QStringList{"B"});
    QVERIFY(!view.HasFilter("A"));

    tcXpFilter filter;
    filter.UpdateSrcWhere();
    QCOMPARE(XpWhereText(filter.GetSrcWhere()), QStringLiteral("NO FILTER"));
}

void tst_tcXpView::savedRowsReadByTheSqliteClient()
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // Without the client the test is reported as skipped, not as failed.
    if (client.isEmpty())
        QSKIP("the sqlite3 client is not installed (scripts/install-deps installs it)");

    // A copy, because UpdateConditions() changes the filter and the shared one is const.
    tcXpFilter filter = kOBrienFilter;
    QVERIFY(filter.UpdateConditions(Db()));
    tcXpView view;
    view.name = QStringLiteral("Hall's view");
    view.AddFilter(filter.name);
    // Only the name is added. This filter is never stored, so XPFilter must end with a single row.
    view.AddFilter(kUnit3Filter.name);
    QVERIFY(view.Save(Db()));
    view.RemoveFilter(kUnit3Filter.name);
    // The second save has to replace the rows of the first; otherwise "Unit 3" would still be in
    // the output.
    QVERIFY(view.Save(Db()));

    QProcess sqlite;
    // Another process opens the database by its path, so it sees only what has been committed.
    sqlite.start(client, {Db().ViewsDb().databaseName(),
                          "SELECT Viewname, Filtername FROM XPView ORDER BY ID; "
                          "SELECT Filtername, UseLocation, Location, UseSquare, SquareId "
                          "FROM XPFilter;"});
    // Waits up to 30 seconds; the result is false on a timeout and also when the client did not
    // start.
    QVERIFY(sqlite.waitForFinished(30000));
    QCOMPARE(sqlite.exitCode(), 0);
    // The client separates columns with '|'. The first line is the view's one remaining filter;
    // the second is the stored filter, with UseSquare 0 and SquareId at its default of -1.
    QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             QStringList({"Hall's view|O'Brien", "O'Brien|1|O'Brien|0|-1"}));
}

QTEST_GUILESS_MAIN(tst_tcXpView)
#include "tst_tcXpView.moc"
