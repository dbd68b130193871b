/*
 * Saves, reads and removes named filters and views through the tcDbController singleton and
 * compares the stored rows with what the sqlite3 command-line client sees in the same file. Every
 * test gets a fresh temporary folder from init(), which opens the controller on it, and cleanup()
 * closes the controller again. FilterRows() and ViewRows() read the file without the controller,
 * so a writing and a reading mistake cannot cancel out. The last tests refuse statements with
 * triggers or make the file unusable, to pin down the reported lines and what remains stored.
 */
#include "gui/db/tcDbViews.h"

#include "gui/db/DbStatement.h"
#include "gui/db/tcDbController.h"
#include "tests/support/tcDebugCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

namespace {

tcDbController& Db()
{
    return tcDbController::GetInstance();
}

// Every stored field, in the column order of XPFilter and as the command-line client prints a row.
QString FilterText(const tcXpFilter& filter)
{
    // The | separator and the 0 or 1 for flags match the client's default output, so these lines
    // compare directly with FilterRows(). Chained arg() calls also replace markers inside text
    // already inserted, so a name or location passed here must not hold a percent sign followed by
    // a digit; a lone percent sign stays as it is.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
        .arg(filter.name)
        .arg(int(filter.useLocation))
        .arg(filter.location)
        .arg(int(filter.useType))
        .arg(filter.type)
        .arg(int(filter.useDirection))
        .arg(filter.direction)
        .arg(int(filter.useSquare))
        .arg(filter.squareId)
        .arg(int(filter.useSigName))
        .arg(filter.sigName);
}

// A filter with every criterion on and texts that would break a statement they were pasted into.
tcXpFilter FullFilter(const QString& name)
{
    tcXpFilter filter;
    filter.name = name;
    filter.useLocation = true;
    filter.location = QStringLiteral("Studio 'B'; --");
    filter.useType = true;
    filter.type = 3;
    filter.useDirection = true;
    // With useDirection on, 1 limits the filter to sources, so its destination axis shows no
    // signals; filterRoundTrip() checks this.
    filter.direction = 1;
    filter.useSquare = true;
    filter.squareId = 6;
    filter.useSigName = true;
    filter.sigName = QStringLiteral("Mic \"1\" % _");
    return filter;
}

// One criterion with a variable square id, so that tests can tell two saved versions of one name
// apart, such as Mics with 4 and with 7.
tcXpFilter PlainFilter(const QString& name, int squareId = 4)
{
    tcXpFilter filter;
    filter.name = name;
    filter.useSquare = true;
    filter.squareId = squareId;
    return filter;
}

tcXpView View(const QString& name, const QStringList& filters)
{
    tcXpView view;
    view.name = name;
    view.filters = filters;
    return view;
}

QString ViewText(const tcXpView& view)
{
    return view.name + QLatin1Char(':') + view.filters.join(QLatin1Char(','));
}

// Prints the map key beside the record's own name, so a record filed under a wrong key shows up.
// Callers name tRecord explicitly, because it cannot be deduced when a plain function is passed
// for the std::function parameter.
template <class tRecord>
QStringList MapText(const std::map<QString, tRecord>& records,
                    const std::function<QString(const tRecord&)>& text)
{
    QStringList lines;
    for (const auto& entry : records)
        lines << entry.first + QStringLiteral(" -> ") + text(entry.second);
    return lines;
}

// Doubles inner apostrophes, as SQL text needs: Régie 'B' becomes 'Régie ''B'''. The client gets
// its statements as plain text, without bound values.
QString SqlLiteral(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

class tst_tcDbViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filterRoundTrip_data();
    void filterRoundTrip();
    void eachCriterionHasItsOwnColumn_data();
    void eachCriterionHasItsOwnColumn();
    void savingAFilterAgainReplacesItsRows();
    void viewRowsFollowItsList();
    void removingAFilterTakesItOutOfEveryView();
    void unknownNamesLeaveTheOutputUntouched();
    void rowsOfTheCommandLineClientAreRead();
    void refusedStatementsAreReported_data();
    void refusedStatementsAreReported();
    void unusableViewsFile_data();
    void unusableViewsFile();

private:
    QString ViewsFile() const
    {
        return QDir(m_folder->path()).filePath(QStringLiteral("TLNX-Views.db"));
    }
    // The rows that the command-line client prints for `sql` on the views file.
    QStringList Sqlite(const QString& sql) const;
    // XPFilter rows as FilterText prints them and XPView rows as "view|filter", by ID.
    QStringList FilterRows() const;
    QStringList ViewRows() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_sqlite;
};

void tst_tcDbViews::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so a missing client gives
    // one clear message.
    m_sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!m_sqlite.isEmpty(), "sqlite3 is missing: scripts/install-deps installs it");
}

void tst_tcDbViews::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(Db().Initialize(m_folder->path()));
}

void tst_tcDbViews::cleanup()
{
    // The controller lets go of the file before the folder is deleted; some platforms refuse to
    // delete an open file.
    Db().Close();
    m_folder.reset();
}

QStringList tst_tcDbViews::Sqlite(const QString& sql) const
{
    // An SQL error makes -bail stop at once with a nonzero exit code. Failures come back as one
    // line of text instead of rows, so the caller's QCOMPARE prints the reason, and an empty list
    // means that the statements ran and printed nothing.
    QProcess client;
    // The statements go in on standard input, as UTF-8 whatever the locale.
    client.start(m_sqlite, {QStringLiteral("-batch"), QStringLiteral("-bail"), ViewsFile()});
    client.write(sql.toUtf8());
    // End of input is what makes the client finish; without it the wait below would run into its
    // ten-second limit.
    client.closeWriteChannel();
    if (!client.waitForFinished(10000) || client.exitStatus() != QProcess::NormalExit ||
        client.exitCode() != 0) {
        return {QStringLiteral("sqlite3 failed: ") +
                QString::fromUtf8(client.readAllStandardError())};
    }
    return QString::fromUtf8(client.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList tst_tcDbViews::FilterRows() const
{
    // The column order must match FilterText(). Ordering by ID gives the order of insertion, so a
    // filter saved again moves behind the others.
    return Sqlite(QStringLiteral("SELECT Filtername, UseLocation, Location, UseType, Type, "
                                 "UseDirection, Direction, UseSquare, SquareId, UseSigName, "
                                 "SigName FROM XPFilter ORDER BY ID"));
}

QStringList tst_tcDbViews::ViewRows() const
{
    return Sqlite(QStringLiteral("SELECT Viewname, Filtername FROM XPView ORDER BY ID"));
}

void tst_tcDbViews::filterRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Mics";
    QTest::newRow("apostrophe") << "Studio 'A'";
    QTest::newRow("statement text") << "x'); DROP TABLE XPFilter; --";
    // Under LIKE this name would match the filter Other as well, and removing it would empty the
    // table.
    QTest::newRow("wildcard only") << "%";
    QTest::newRow("not Latin-1") << QStringLiteral("Régie 東京 ☃");
    // A comparison with = is not true for an SQL NULL, so a null QString bound as NULL could not
    // be found again that way.
    QTest::newRow("no name") << QString();
}

void tst_tcDbViews::filterRoundTrip()
{
    QFETCH(QString, name);

    const tcXpFilter other = PlainFilter(QStringLiteral("Other"));
    const tcXpFilter saved = FullFilter(name);
    // Other is saved first and compared again at the end, so a save or removal of the tested name
    // that touches a second filter is noticed.
    QVERIFY(Db().UpdateXPFilter(other));
    QVERIFY(Db().UpdateXPFilter(saved));
    QCOMPARE(FilterRows(), QStringList({FilterText(other), FilterText(saved)}));

    tcXpFilter read;
    QVERIFY(Db().GetXPFilter(name, read));
    QCOMPARE(FilterText(read), FilterText(saved));
    // The axis selections come with it: sources only, so destinations show nothing.
    QCOMPARE(read.GetSrcWhere().kind, teXpWhere::Condition);
    QCOMPARE(read.GetSrcWhere().condition.Values(), saved.BuildCondition().condition.Values());
    QCOMPARE(read.GetDstWhere().kind, teXpWhere::ShowNoSignals);

    std::map<QString, tcXpFilter> all;
    Db().GetXPFilters(all);
    QCOMPARE(all.size(), size_t(2));
    QCOMPARE(FilterText(all.at(name)), FilterText(saved));
    QCOMPARE(all.at(name).GetDstWhere().kind, teXpWhere::ShowNoSignals);
    QCOMPARE(FilterText(all.at(QStringLiteral("Other"))), FilterText(other));

    QVERIFY(Db().RemoveXPFilter(name));
    QVERIFY(!Db().GetXPFilter(name, read));
    QCOMPARE(FilterRows(), QStringList({FilterText(other)}));
}

// One criterion on at a time, so two flags stored in each other's columns cannot pass.
void tst_tcDbViews::eachCriterionHasItsOwnColumn_data()
{
    QTest::addColumn<QString>("criterion");
    for (const char* criterion : {"location", "type", "direction", "square", "name"})
        QTest::newRow(criterion) << QString::fromLatin1(criterion);
}

void tst_tcDbViews::eachCriterionHasItsOwnColumn()
{
    QFETCH(QString, criterion);

    // The texts and numbers stay set while their flags are off, so this also checks that a
    // switched-off criterion keeps its stored value.
    tcXpFilter saved = FullFilter(QStringLiteral("One"));
    saved.useLocation = criterion == "location";
    saved.useType = criterion == "type";
    saved.useDirection = criterion == "direction";
    saved.useSquare = criterion == "square";
    saved.useSigName = criterion == "name";
    QVERIFY(Db().UpdateXPFilter(saved));
    QCOMPARE(FilterRows(), QStringList{FilterText(saved)});

    tcXpFilter read;
    QVERIFY(Db().GetXPFilter(saved.name, read));
    QCOMPARE(FilterText(read), FilterText(saved));
}

void tst_tcDbViews::savingAFilterAgainReplacesItsRows()
{
    QVERIFY(Db().UpdateXPFilter(PlainFilter("Mics", 4)));
    QVERIFY(Db().UpdateXPFilter(PlainFilter("Pads", 5)));
    // A second row of one name, as a file written elsewhere may hold it.
    QCOMPARE(
        Sqlite(
            "INSERT INTO XPFilter (Filtername, UseLocation, Location, UseType, Type, UseDirection, "
            "Direction, UseSquare, SquareId, UseSigName, SigName) "
            "VALUES ('Mics', 0, '', 0, 0, 0, 0, 1, 9, 0, '')"),
        QStringList());

    // With two rows named Mics, the single read takes the first (square 4), while the map ends up
    // with the later one (square 9), and three rows give two entries.
    tcXpFilter first;
    QVERIFY(Db().GetXPFilter("Mics", first));
    QCOMPARE(first.squareId, 4);
    std::map<QString, tcXpFilter> all;
    Db().GetXPFilters(all);
    QCOMPARE(all.size(), size_t(2));
    QCOMPARE(all.at("Mics").squareId, 9);

    // Saving removes both rows of the name before it adds the new one, which therefore comes after
    // Pads.
    QVERIFY(Db().UpdateXPFilter(PlainFilter("Mics", 7)));
    QCOMPARE(FilterRows(),
             QStringList({FilterText(PlainFilter("Pads", 5)), FilterText(PlainFilter("Mics", 7))}));
}

void tst_tcDbViews::viewRowsFollowItsList()
{
    const QString quoted = QStringLiteral("Studio 'A'");
    const QString statement = QStringLiteral("x'); DROP TABLE XPView; --");
    QVERIFY(Db().UpdateXPView(View(quoted, {"Mics", "Pads", "Lines"})));
    QVERIFY(Db().UpdateXPView(View("%", {"Mics"})));
    QVERIFY(Db().UpdateXPView(View(statement, {"Pads"})));
    // A view is stored as one row per filter, so an empty list succeeds but leaves no row, and
    // GetXPView() below reports the view as unknown.
    QVERIFY(Db().UpdateXPView(View("Empty", {})));
    QCOMPARE(ViewRows(), QStringList({quoted + "|Mics", quoted + "|Pads", quoted + "|Lines",
                                      "%|Mics", statement + "|Pads"}));

    tcXpView read;
    QVERIFY(Db().GetXPView(quoted, read));
    QCOMPARE(ViewText(read), quoted + ":Mics,Pads,Lines");
    QVERIFY(!Db().GetXPView("Empty", read));
    QCOMPARE(Db().GetXPViewNames(), QStringList({quoted, "%", statement}));

    // Saved again with one filter, the view keeps one row.
    QVERIFY(Db().UpdateXPView(View(quoted, {"Pads"})));
    QCOMPARE(ViewRows(), QStringList({"%|Mics", statement + "|Pads", quoted + "|Pads"}));
    std::map<QString, tcXpView> views;
    Db().GetXPViews(views);
    // The map sorts by key, not by row: % (0x25) comes before S (0x53) and x (0x78), although the
    // quoted view now has the last row.
    QCOMPARE(MapText<tcXpView>(views, ViewText),
             QStringList({"% -> %:Mics", quoted + " -> " + quoted + ":Pads",
                          statement + " -> " + statement + ":Pads"}));

    // A name is compared as a value: "%" matches only itself.
    QVERIFY(Db().RemoveXPView("%"));
    QCOMPARE(ViewRows(), QStringList({statement + "|Pads", quoted + "|Pads"}));
    QCOMPARE(Db().GetXPViewNames(), QStringList({statement, quoted}));
}

void tst_tcDbViews::removingAFilterTakesItOutOfEveryView()
{
    QVERIFY(Db().UpdateXPFilter(PlainFilter("Mics")));
    QVERIFY(Db().UpdateXPFilter(PlainFilter("Pads")));
    QVERIFY(Db().UpdateXPView(View("Both", {"Mics", "Pads"})));
    QVERIFY(Db().UpdateXPView(View("Only mics", {"Mics"})));

    QVERIFY(Db().RemoveXPFilter("Mics"));
    QCOMPARE(FilterRows(), QStringList({FilterText(PlainFilter("Pads"))}));
    // Removing the filter also deletes the XPView rows that name it. "Only mics" loses its sole
    // row and so ceases to exist, while Both keeps Pads.
    QCOMPARE(ViewRows(), QStringList({"Both|Pads"}));
    QCOMPARE(Db().GetXPViewNames(), QStringList({"Both"}));
}

void tst_tcDbViews::unknownNamesLeaveTheOutputUntouched()
{
    QVERIFY(Db().UpdateXPFilter(PlainFilter("Mics")));
    QVERIFY(Db().UpdateXPView(View("Studio", {"Mics"})));

    tcDebugCapture capture;
    // The outputs start with recognisable content, so even a partly filled record after a failed
    // lookup would show.
    tcXpFilter filter = FullFilter("Mine");
    // Names compare exactly: no case folding, no wildcards.
    QVERIFY(!Db().GetXPFilter("mics", filter));
    QVERIFY(!Db().GetXPFilter("M%", filter));
    QCOMPARE(FilterText(filter), FilterText(FullFilter("Mine")));
    tcXpView view = View("Mine", {"A"});
    QVERIFY(!Db().GetXPView("studio", view));
    QCOMPARE(ViewText(view), QStringLiteral("Mine:A"));
    // Removing what is not there is no failure.
    QVERIFY(Db().RemoveXPView("Nothing"));
    QVERIFY(Db().RemoveXPFilter("Nothing"));
    QCOMPARE(capture.Take(), QStringList());
    QCOMPARE(ViewRows(), QStringList({"Studio|Mics"}));
}

void tst_tcDbViews::rowsOfTheCommandLineClientAreRead()
{
    const QString filterName = QStringLiteral("O'Brien \"desk\" ☃");
    const QString viewName = QStringLiteral("Régie 'B'");
    // The rows come from the client, so the reading code is tested without the controller's own
    // writes. The filter uses direction 0, which selects destinations, and a square id of -1 with
    // its flag off. The view names Pads although no such filter row exists; reading a view does
    // not check its names against XPFilter.
    QCOMPARE(Sqlite(QStringLiteral(
                        "INSERT INTO XPFilter (Filtername, UseLocation, Location, UseType, Type, "
                        "UseDirection, Direction, UseSquare, SquareId, UseSigName, SigName) "
                        "VALUES (%1, 1, 'Roof', 1, 2, 1, 0, 0, -1, 0, '');"
                        "INSERT INTO XPView (Viewname, Filtername) VALUES (%2, %1), (%2, 'Pads');")
                        .arg(SqlLiteral(filterName), SqlLiteral(viewName))),
             QStringList());

    tcXpFilter filter;
    QVERIFY(Db().GetXPFilter(filterName, filter));
    QCOMPARE(FilterText(filter), filterName + "|1|Roof|1|2|1|0|0|-1|0|");
    QCOMPARE(filter.GetSrcWhere().kind, teXpWhere::ShowNoSignals);
    QCOMPARE(filter.GetDstWhere().kind, teXpWhere::Condition);
    QVERIFY(!filter.GetDstWhere().condition.IsEmpty());

    std::map<QString, tcXpView> views;
    Db().GetXPViews(views);
    QCOMPARE(MapText<tcXpView>(views, ViewText),
             QStringList({viewName + " -> " + viewName + ":" + filterName + ",Pads"}));
    QCOMPARE(Db().GetXPViewNames(), QStringList({viewName}));
}

void tst_tcDbViews::refusedStatementsAreReported_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("operation");
    // The first line is the start of the database's report, the others are whole.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("filterRows");
    QTest::addColumn<QStringList>("viewRows");

    const QString mics = FilterText(PlainFilter("Mics"));
    const QStringList view = {"V|Mics", "V|Pads"};
    const auto report = [](const char* operation) {
        return QStringLiteral("Database: tcDbController::%1 Query Failed with Error: refused")
            .arg(QLatin1String(operation));
    };

    // The old row is deleted before the insert is refused, and nothing brings it back: the filter
    // table ends up empty.
    QTest::newRow("filter insert")
        << "BEFORE INSERT ON XPFilter"
        << "UpdateXPFilter"
        << QStringList({report("UpdateXPFilter"), "tcDbController::UpdateXPFilter Unable to "
                                                  "insert filter record."})
        << QStringList() << view;
    // A refused deletion is reported, and the insert is then not tried: there is one database
    // report, and Mics keeps square 4 instead of gaining a row with 9. The insert message is still
    // written.
    QTest::newRow("filter removal before the insert")
        << "BEFORE DELETE ON XPFilter"
        << "UpdateXPFilter"
        << QStringList({report("UpdateXPFilter"),
                        "tcDbController::UpdateXPFilter Unable to 1 removeRows.",
                        "tcDbController::UpdateXPFilter Unable to insert filter record."})
        << QStringList({mics}) << view;
    // The old rows Mics and Pads are gone, First is stored, Second is refused, and Third is not
    // tried. The view is left partly saved.
    QTest::newRow("second view row")
        << "BEFORE INSERT ON XPView WHEN NEW.Filtername = 'Second'"
        << "UpdateXPView"
        << QStringList({report("UpdateXPView"),
                        "tcDbController::UpdateXPView Unable to insert view record."})
        << QStringList({mics}) << QStringList({"V|First"});
    // RAISE(ABORT) undoes the refused statement, so both rows of the view stay.
    QTest::newRow("view removal") << "BEFORE DELETE ON XPView"
                                  << "RemoveXPView"
                                  << QStringList(
                                         {report("RemoveXPView"),
                                          "tcDbController::RemoveXPView Unable to 2 removeRows."})
                                  << QStringList({mics}) << view;
    // The view row that names Mics is deleted even though the filter itself stays, so the two
    // deletions do not succeed or fail together.
    QTest::newRow("filter removal")
        << "BEFORE DELETE ON XPFilter"
        << "RemoveXPFilter"
        << QStringList(
               {report("RemoveXPFilter"), "tcDbController::RemoveXPFilter Unable to 1 removeRows."})
        << QStringList({mics}) << QStringList({"V|Pads"});
}

void tst_tcDbViews::refusedStatementsAreReported()
{
    QFETCH(QString, refusal);
    QFETCH(QString, operation);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, filterRows);
    QFETCH(QStringList, viewRows);

    QVERIFY(Db().UpdateXPFilter(PlainFilter("Mics")));
    QVERIFY(Db().UpdateXPView(View("V", {"Mics", "Pads"})));
    // The trigger is added after the setup, which could otherwise be refused too. It lives in the
    // file, so it also fires for the controller's open connection.
    QCOMPARE(
        Sqlite(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                   .arg(refusal)),
        QStringList());

    tcDebugCapture capture;
    const std::map<QString, std::function<bool()>> operations = {
        {"UpdateXPFilter", [] { return Db().UpdateXPFilter(PlainFilter("Mics", 9)); }},
        {"UpdateXPView",
         [] {
             return Db().UpdateXPView(View("V", {"First", "Second", "Third"}));
         }},
        {"RemoveXPView", [] { return Db().RemoveXPView("V"); }},
        {"RemoveXPFilter", [] { return Db().RemoveXPFilter("Mics"); }}};
    QVERIFY(!operations.at(operation)());

    const QStringList written = capture.Take();
    QCOMPARE(written.size(), lines.size());
    QVERIFY2(written.front().startsWith(lines.front()), qPrintable(written.front()));
    QCOMPARE(written.mid(1), lines.mid(1));
    QCOMPARE(FilterRows(), filterRows);
    QCOMPARE(ViewRows(), viewRows);
}

void tst_tcDbViews::unusableViewsFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("garbage bytes") << "garbage";
    QTest::newRow("tables of another program") << "foreign";
    QTest::newRow("not open") << "missing";
}

void tst_tcDbViews::unusableViewsFile()
{
    QFETCH(QString, file);

    Db().Close();
    QByteArray garbage;
    QString folder = m_folder->path();
    if (file == "garbage") {
        // Gives 11, 48, 85 and so on, the same bytes on every run. An SQLite file starts with the
        // letter S (83), so this is no database.
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 37 + 11) & 0xFF));
        QFile views(ViewsFile());
        QVERIFY(views.open(QIODevice::WriteOnly) && views.write(garbage) == garbage.size());
    } else if (file == "foreign") {
        QVERIFY(QFile::remove(ViewsFile()));
        // The table names are the expected ones but the columns are not, so a check for the names
        // alone would not notice.
        QCOMPARE(Sqlite("CREATE TABLE XPFilter (Name TEXT, Value INTEGER);"
                        "CREATE TABLE XPView (Title TEXT); INSERT INTO XPView VALUES ('theirs');"),
                 QStringList());
    } else {
        // SQLite creates a missing file but not a missing folder, so the views file cannot be
        // opened.
        folder = QDir(folder).filePath(QStringLiteral("missing"));
    }
    // Whether the file opened or not, the system database works.
    static_cast<void>(Db().Initialize(folder));
    QVERIFY(Db().SystemDb().isOpen());
    {
        QSqlQuery insert(Db().SystemDb());
        QVERIFY(
            DbExec(insert, QStringLiteral("INSERT INTO SignalsSource (SigId) VALUES (?)"), {7}));
    }
    QCOMPARE(Db().GetTotalNumSignals(kDbDirSource), 1);

    tcDebugCapture capture;
    // Looks at the lines since the previous Take(), so it has to be called after each operation.
    // The space after the name keeps a report of GetXPFilters from passing as one of GetXPFilter.
    const auto reported = [&capture](const char* operation) {
        const QStringList lines = capture.Take();
        return !lines.isEmpty() &&
               lines.front().startsWith(
                   QStringLiteral("Database: tcDbController::%1 ").arg(QLatin1String(operation)));
    };
    QVERIFY(!Db().UpdateXPFilter(FullFilter("Mics")));
    QVERIFY(reported("UpdateXPFilter"));
    QVERIFY(!Db().UpdateXPView(View("V", {"Mics"})));
    QVERIFY(reported("UpdateXPView"));
    QVERIFY(!Db().RemoveXPView("V"));
    QVERIFY(reported("RemoveXPView"));
    QVERIFY(!Db().RemoveXPFilter("Mics"));
    QVERIFY(reported("RemoveXPFilter"));
    tcXpFilter filter;
    QVERIFY(!Db().GetXPFilter("Mics", filter));
    QVERIFY(reported("GetXPFilter"));
    std::map<QString, tcXpFilter> filters;
    Db().GetXPFilters(filters);
    QVERIFY(filters.empty());
    QVERIFY(reported("GetXPFilters"));
    tcXpView view;
    QVERIFY(!Db().GetXPView("V", view));
    QVERIFY(reported("GetXPView"));
    std::map<QString, tcXpView> views;
    Db().GetXPViews(views);
    QVERIFY(views.empty());
    QVERIFY(reported("GetXPViews"));
    QVERIFY(Db().GetXPViewNames().isEmpty());
    QVERIFY(reported("GetXPViewNames"));

    // What was there is left as it was.
    if (file == "garbage") {
        // Compared byte for byte: neither Initialize() nor the failed operations may have written
        // into the file.
        QFile views(ViewsFile());
        QVERIFY(views.open(QIODevice::ReadOnly));
        QCOMPARE(views.readAll(), garbage);
    } else if (file == "foreign") {
        QCOMPARE(Sqlite("SELECT * FROM XPView"), QStringList({"theirs"}));
    }
}

QTEST_GUILESS_MAIN(tst_tcDbViews)
#include "tst_tcDbViews.moc"
