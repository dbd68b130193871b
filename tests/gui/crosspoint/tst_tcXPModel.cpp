/*
 * Checks the model behind one crosspoint axis: the order of its signals, how views, connections
 * and followed signals narrow it, and what it returns for labels, fonts, colours and searches.
 * Four sources and four destinations are stored once, and each test builds fresh models that read
 * them from the database. Most axis checks turn the shown ids into a string of letters, so an
 * expected axis reads as "BCAD". Changes made to a model's records stay in that model until Reload
 * reads the database again. Order, view and filter settings act at once, while merged records wait
 * for the event loop.
 */
#include "gui/crosspoint/tcXPModel.h"

#include "common/core/SignalId.h"
#include "gui/db/tcXpView.h"
#include "gui/widgets/XpAxisTables.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QSignalSpy>
#include <QtTest>

using namespace DbTest;

namespace {

// Four sources whose seven orders all differ, and four destinations, two fed by kB, one by kA.
const uint32_t kA = MakeSigId(2, 0, 0, 1);
// Ids sort by unit first, then by number. B and C on unit 1 therefore come before A and D on unit
// 2, although A has the lowest number.
const uint32_t kB = MakeSigId(1, 0, 0, 2);
const uint32_t kC = MakeSigId(1, 0, 0, 3);
const uint32_t kD = MakeSigId(2, 0, 0, 4);
const uint32_t kX = MakeSigId(1, 0, 0, 11);
const uint32_t kY = MakeSigId(1, 0, 0, 12);
const uint32_t kZ = MakeSigId(2, 0, 0, 13);
const uint32_t kW = MakeSigId(2, 0, 0, 14);

QString Letter(uint32_t id)
{
    const QHash<uint32_t, QString> letters = {{kA, "A"}, {kB, "B"}, {kC, "C"}, {kD, "D"},
                                              {kX, "X"}, {kY, "Y"}, {kZ, "Z"}, {kW, "W"}};
    // An id outside the table becomes "?", so a wrong signal shows up in the failed comparison
    // instead of vanishing from it.
    return letters.value(id, "?");
}

bool InsertSignals()
{
    // Two sources share the name Alto and two the location Attic, so the second sort column has to
    // decide between them. Changing a value here changes the expected strings in orderTable_data
    // and findAll_data.
    const struct
    {
        uint32_t id;
        const char* name;
        const char* location;
        int circuit;
    } sources[] = {{kA, "Bass", "Hall", 2},
                   {kB, "Alto", "Zoo", 9},
                   {kC, "Cello", "Attic", 1},
                   {kD, "Alto", "Attic", 3}};
    for (const auto& row : sources) {
        if (!InsertRow(kSources,
                       SignalRow(row.id, WithMore({{"Name", row.name}, {"Location", row.location}},
                                                  AudioColumns({row.circuit}))))) {
            return false;
        }
    }
    // Z has 0xFFFF as its source, which counts as not connected, and Y is the one alias. The
    // narrowing and font tests depend on both.
    const struct
    {
        uint32_t id;
        const char* name;
        uint32_t source;
        int alias;
    } destinations[] = {
        {kX, "Out 1", kB, 0}, {kY, "Out 2", kA, 1}, {kZ, "Out 3", 0xFFFF, 0}, {kW, "Out 4", kB, 0}};
    for (const auto& row : destinations) {
        if (!InsertRow(kDestinations, SignalRow(row.id, {{"Name", row.name},
                                                         {"SrcId", DbU32(row.source)},
                                                         {"Alias", row.alias}}))) {
            return false;
        }
    }
    return true;
}

} // namespace

// The database is shared by the tests. Views and filters saved by one stay for the next, so the
// two tests that store some use different names.
class tst_tcXPModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.Open());
        QVERIFY(InsertSignals());
    }
    // findAll changes the label style in the shared application object, so it is set back before
    // every test function and data row.
    void init() { m_fixture.m_app.set_sig_label_style(0); }
    void cleanupTestCase() { m_fixture.Close(); }

    void orderTable_data();
    void orderTable();
    void labelTable();
    void narrowedAxes_data();
    void narrowedAxes();
    void viewShowingNothingKeepsTheAxis();
    void rolesAndHighlights();
    void findAll_data();
    void findAll();
    void recordChangesAreAnnounced();
    void labelsInTheUnitsColours();

private:
    // The letters of the shown ids, as "BCAD".
    static QString Axis(const tcXPModel& model)
    {
        QString text;
        for (int position = 0; position < model.Count(); ++position)
            text += Letter(model.IdAt(position));
        return text;
    }
    // The model belongs to the test object and lives until that is destroyed. Reload comes before
    // the caller's settings, so a test starts from the whole axis.
    tcXPModel* Model(uint32_t direction)
    {
        auto* model = new tcXPModel(direction, TestPageContext(m_units, m_fixture.m_app), this);
        // The tester follows the model's signals and reports a broken promise, such as a row count
        // that changes unannounced, as a failure of the running test. As a child of the model it
        // goes away with it.
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     model);
        model->Reload();
        // Labels of the name only, unless a test asks for more.
        model->SetLabelParts(false, false, false);
        return model;
    }

    tcDbFixture m_fixture;
    // No unit: the model reads the database only.
    tcFakeHubReader m_units;
};

void tst_tcXPModel::orderTable_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("sources");

    // Unit 1 gives Alto (B), Cello (C), unit 2 gives Alto (D), Bass (A): "BCDA".
    QTest::newRow("0") << 0 << "Trell Id - Name"
                       << "[SquareId],[Name]"
                       << "BCDA";
    // Circuits order the signals inside a unit: C has 1 and B has 9 on unit 1, A has 2 and D has 3
    // on unit 2.
    QTest::newRow("1") << 1 << "Trell Id - Pin"
                       << "[SquareId],[Aud1Circuit],[Aud2Circuit],[Name]"
                       << "CBAD";
    QTest::newRow("2") << 2 << "Trell Id - Location"
                       << "[SquareId],[Location],[Name]"
                       << "CBDA";
    QTest::newRow("3") << 3 << "Name - Trell Id"
                       << "[Name],[SquareId]"
                       << "BDAC";
    // The two Altos are told apart by location, Attic (D) before Zoo (B). In the row above the
    // unit decides and B comes first.
    QTest::newRow("4") << 4 << "Name - Location"
                       << "[Name],[Location],[SigId]"
                       << "DBAC";
    // Attic holds C and D, split by unit; Hall (A) and Zoo (B) follow.
    QTest::newRow("5") << 5 << "Location - Trell Id"
                       << "[Location],[SquareId],[Name]"
                       << "CDAB";
    QTest::newRow("6") << 6 << "Signal Id"
                       << "[SigId]"
                       << "BCAD";
    // Settings of another version or a damaged store never index past the table.
    QTest::newRow("7 from a store") << 7 << ""
                                    << "[SigId]"
                                    << "BCAD";
    QTest::newRow("255 from a store") << 255 << ""
                                      << "[SigId]"
                                      << "BCAD";
    // An empty label marks a number without a row in the table. Such an order falls back to the
    // signal id.
    QTest::newRow("negative from a store") << -1 << ""
                                           << "[SigId]"
                                           << "BCAD";
}

void tst_tcXPModel::orderTable()
{
    QFETCH(int, order);
    QFETCH(QString, label);
    QFETCH(QString, orderBy);
    QFETCH(QString, sources);

    // Rows with an empty label are skipped, as there is no table entry to look up. For the others
    // the id has to equal the index, because the order number is used directly as one.
    if (!label.isEmpty()) {
        QCOMPARE(XpOrderTable().at(size_t(order)).id, order);
        QCOMPARE(QString::fromLatin1(XpOrderTable().at(size_t(order)).label), label);
    }
    QCOMPARE(XpOrdering(order).Text(), orderBy);
    tcXPModel* model = Model(1);
    model->SetOrderBy(order);
    QCOMPARE(Axis(*model), sources);
    // Sources lie along the columns, so the model has one row and four columns.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->columnCount(), 4);
}

void tst_tcXPModel::labelTable()
{
    QStringList rows;
    // The three flags are printed as digits in the order id, location, width, so "1 Name -
    // Location 010" shows the location alone beside the name.
    for (const tcXpLabelRow& row : XpLabelTable()) {
        rows << QStringLiteral("%1 %2 %3%4%5")
                    .arg(row.id)
                    .arg(QLatin1String(row.label))
                    .arg(int(row.showId))
                    .arg(int(row.showLocation))
                    .arg(int(row.showWidth));
    }
    QCOMPARE(rows, QStringList({"0 Name 000", "1 Name - Location 010", "3 Name - Width 001",
                                "2 Signal Id - Name 100"}));
    // The table lists id 3 before id 2, so a row has to be found by its id: index 3 would give a
    // row without the width. An unknown id such as 9 gets the row with id 0.
    QCOMPARE(XpLabelRow(3).showWidth, true);
    QCOMPARE(XpLabelRow(9).id, 0);

    tcXPModel* model = Model(1);
    // Ordering by signal id puts B at position 0, and B is Alto in the Zoo.
    model->SetOrderBy(6);
    const tcXpLabelRow& parts = XpLabelRow(1);
    model->SetLabelParts(parts.showId, parts.showLocation, parts.showWidth);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("Alto - Zoo"));
    model->SetLabelParts(false, false, true);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("Alto - Stereo"));
}

void tst_tcXPModel::narrowedAxes_data()
{
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("shown");

    // Direction 0 is the destination axis, direction 1 the source axis.
    QTest::newRow("every destination") << 0u << ""
                                       << "XYZW";
    QTest::newRow("destinations of a unit view") << 0u << "view Unit 2"
                                                 << "ZW";
    QTest::newRow("sources of a unit view") << 1u << "view Unit 2"
                                            << "AD";
    // An unknown view leaves the axis whole instead of emptying it.
    QTest::newRow("a view that cannot be loaded") << 1u << "view Missing"
                                                  << "BCAD";
    QTest::newRow("connected destinations") << 0u << "connected"
                                            << "XYW";
    // B feeds both X and W but shows once, and the axis order stays that of the ids.
    QTest::newRow("connected sources") << 1u << "connected"
                                       << "BA";
    QTest::newRow("destinations of one source") << 0u << "follow B"
                                                << "XW";
    // The destinations of both sources are joined, in axis order and not in the order the sources
    // were followed.
    QTest::newRow("destinations of two sources") << 0u << "follow B A"
                                                 << "XYW";
    QTest::newRow("followed twice counts once") << 0u << "follow A A"
                                                << "Y";
    QTest::newRow("source of a destination") << 1u << "follow Y"
                                             << "A";
    QTest::newRow("following nothing") << 1u << "follow"
                                       << "BCAD";
}

void tst_tcXPModel::narrowedAxes()
{
    QFETCH(uint32_t, direction);
    QFETCH(QString, mode);
    QFETCH(QString, shown);

    // Unit 2 is the filter's one condition. Filter and view are saved again for each data row, and
    // saving under the same name has to succeed.
    tcXpFilter filter;
    filter.name = QStringLiteral("Unit 2");
    filter.useSquare = true;
    filter.squareId = 2;
    // This stores the filter as well. The view refers to it by name, so it has to be in the
    // database before SetView loads the view.
    QVERIFY(filter.UpdateConditions(Db()));
    tcXpView view;
    view.name = QStringLiteral("Unit 2");
    view.AddFilter(filter.name);
    QVERIFY(view.Save(Db()));

    tcXPModel* model = Model(direction);
    const QStringList words = mode.split(' ', Qt::SkipEmptyParts);
    if (words.value(0) == "view") {
        // Everything after the first space is the view's name, since "Unit 2" has a space of its
        // own.
        model->SetView(mode.section(QLatin1Char(' '), 1));
    } else if (words.value(0) == "connected") {
        model->SetConnectedOnly(true);
    } else if (words.value(0) == "follow") {
        // A destination axis follows sources and a source axis follows destinations, so exactly
        // one of the two is switched on.
        model->SetFollowSources(direction == 0);
        model->SetFollowDestinations(direction == 1);
        const QHash<QString, uint32_t> ids = {{"A", kA}, {"B", kB}, {"Y", kY}};
        for (int i = 1; i < words.size(); ++i)
            model->AddFollowed(ids.value(words.at(i)));
    }
    QCOMPARE(Axis(*model), shown);
    // Narrowing hides signals but does not drop them, so the full count stays 4.
    QCOMPARE(model->AllCount(), 4);
    QCOMPARE(direction == 1 ? model->columnCount() : model->rowCount(), shown.size());
}

void tst_tcXPModel::viewShowingNothingKeepsTheAxis()
{
    tcXpFilter sourcesOnly;
    sourcesOnly.name = QStringLiteral("Sources only");
    sourcesOnly.useDirection = true;
    sourcesOnly.direction = tcXpFilter::kDirectionSources;
    QVERIFY(sourcesOnly.UpdateConditions(Db()));
    tcXpView view;
    view.name = QStringLiteral("Sources view");
    view.AddFilter(sourcesOnly.name);
    QVERIFY(view.Save(Db()));

    tcXPModel* model = Model(0);
    // Narrowing to connected signals first shows that this axis can shrink. The view then matches
    // no destination, and the full axis stays.
    model->SetConnectedOnly(true);
    QCOMPARE(Axis(*model), QStringLiteral("XYW"));
    model->SetConnectedOnly(false);
    model->SetView(view.name);
    QCOMPARE(Axis(*model), QStringLiteral("XYZW"));
}

void tst_tcXPModel::rolesAndHighlights()
{
    tcXPModel* destinations = Model(0);
    tcXPModel* sources = Model(1);
    const QModelIndex y = destinations->index(1, 0);
    QCOMPARE(destinations->data(y, tcXPModel::kRoleSigId).toUInt(), kY);
    QCOMPARE(destinations->data(y, tcXPModel::kRoleName).toString(), QStringLiteral("Out 2"));
    QCOMPARE(destinations->data(y, tcXPModel::kRoleTrell).toUInt(), 1u);
    QCOMPARE(sources->data(sources->index(0, 2), tcXPModel::kRoleLocation).toString(),
             QStringLiteral("Hall"));
    // Qt::UserRole itself is not among the model's roles and gives an invalid value.
    QVERIFY(!destinations->data(y, Qt::UserRole).isValid());

    // Destination labels lean for aliases; source labels never do.
    const QFont font = destinations->data(y, Qt::FontRole).value<QFont>();
    QCOMPARE(font.family(), QStringLiteral("Verdana"));
    QCOMPARE(font.pointSize(), 7);
    // 75 is QFont::Bold on the weight scale of Qt 5.
    QCOMPARE(font.weight(), 75);
    QVERIFY(font.italic());
    QVERIFY(!destinations->data(destinations->index(0, 0), Qt::FontRole).value<QFont>().italic());
    // No stored source is an alias, so the flag is set on a copy of the record and handed back.
    // UpdateRecord finds the place by the id.
    tcSigDbRec aliasSource = sources->GetRecord(0);
    aliasSource.alias = true;
    sources->UpdateRecord(aliasSource);
    QVERIFY(!sources->data(sources->index(0, 0), Qt::FontRole).value<QFont>().italic());

    // Hover before find before follow.
    auto background = [&](int row) {
        // Without a highlight the role gives no brush, and the conversion would yield a default
        // one. That case is therefore checked with isValid below.
        return destinations->data(destinations->index(row, 0), Qt::BackgroundRole)
            .value<QBrush>()
            .color();
    };
    destinations->AddFollowHilite(kY);
    destinations->AddFollowHilite(kZ);
    QCOMPARE(background(1), QColor(0, 0, 255, 80));
    // The same position gets one highlight after the other. The strongest one shows, while
    // position 2 keeps its follow colour.
    destinations->SetFindPosition(1);
    QCOMPARE(background(1), QColor(255, 255, 0, 80));
    destinations->SetHoverHilite(1, QColor(1, 2, 3, 40));
    QCOMPARE(background(1), QColor(1, 2, 3, 40));
    QCOMPARE(background(2), QColor(0, 0, 255, 80));
    QVERIFY(!destinations->data(destinations->index(0, 0), Qt::BackgroundRole).isValid());

    // An id that is not shown lights position -1 once: nothing.
    tcXPModel* narrowed = Model(0);
    narrowed->SetConnectedOnly(true);
    narrowed->AddFollowHilite(kZ);
    narrowed->AddFollowHilite(kZ);
    QCOMPARE(narrowed->FollowHilite(), QList<int>{-1});

    // Logic-control marks; no signal clears them all.
    destinations->SetLioMark(kX, true);
    destinations->SetLioMark(kW, true);
    destinations->SetLioMark(kW, false);
    QCOMPARE(destinations->data(destinations->index(0, 0)).toString(), QStringLiteral("Out 1 *"));
    QCOMPARE(destinations->data(destinations->index(3, 0)).toString(), QStringLiteral("Out 4"));
    // With this id the flag has no effect: even true clears the marks.
    destinations->SetLioMark(tcXPModel::kNoSignal, true);
    QCOMPARE(destinations->data(destinations->index(0, 0)).toString(), QStringLiteral("Out 1"));

    QCOMPARE(destinations->GetRecord(3).id, kW);
    // Positions past either end give a record without a row.
    QCOMPARE(destinations->GetRecord(4).id, tcSigDbRec::kNoRow);
    QCOMPARE(destinations->GetRecord(-1).id, tcSigDbRec::kNoRow);
    QCOMPARE(destinations->headerData(3, Qt::Vertical).toString(), QStringLiteral("3"));
    QCOMPARE(destinations->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
}

void tst_tcXPModel::findAll_data()
{
    QTest::addColumn<int>("labelStyle");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("positions");

    // The axis reads Alto, Cello, Bass, Alto, so "alto" is found at 0 and 3.
    QTest::newRow("name in either case") << 0 << "alto" << QList<int>{0, 3};
    QTest::newRow("part of a name") << 0 << "l" << QList<int>{0, 1, 3};
    QTest::newRow("location not in the name label") << 0 << "attic" << QList<int>{};
    QTest::newRow("location in the location label") << 1 << "attic" << QList<int>{1, 3};
    QTest::newRow("width label") << 3 << "STEREO" << QList<int>{0, 1, 2, 3};
    // Empty text finds nothing, though it is contained in every label.
    QTest::newRow("empty text") << 0 << "" << QList<int>{};
    QTest::newRow("no match") << 0 << "Tuba" << QList<int>{};
}

void tst_tcXPModel::findAll()
{
    QFETCH(int, labelStyle);
    QFETCH(QString, text);
    QFETCH(QList<int>, positions);

    // The style is set before the model is built and searched.
    m_fixture.m_app.set_sig_label_style(labelStyle);
    tcXPModel* model = Model(1);
    // The model's own label parts do not count, only the main crosspoint's label.
    model->SetLabelParts(false, false, false);
    QCOMPARE(Axis(*model), QStringLiteral("BCAD"));
    QCOMPARE(model->FindAll(text), positions);
    // Position 4 is one past the end and matches nothing.
    QCOMPARE(model->Matches(4, QStringLiteral("a")), false);
}

void tst_tcXPModel::recordChangesAreAnnounced()
{
    tcXPModel* model = Model(1);
    // The spies start after Model() has loaded and set up the axis, so those signals are not
    // counted.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    // Position 2 is Bass. The rename sends one dataChanged and leaves the signal where it is.
    tcSigDbRec renamed = model->GetRecord(2);
    renamed.name = QStringLiteral("Viola");
    model->UpdateRecord(renamed);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("Viola"));
    tcSigDbRec stranger;
    stranger.id = kX;
    stranger.name = QStringLiteral("Stranger");
    // X is a destination and not on this axis, so its record is ignored without a signal.
    model->UpdateRecord(stranger);
    QCOMPARE(changes.count(), 1);

    // Merged records replace by id; the axis is announced anew once for the chunks of one turn of
    // the event loop.
    std::map<uint32_t, tcSigDbRec> merged;
    merged[kB] = model->GetRecord(0);
    merged[kB].name = QStringLiteral("Flute");
    model->MergeRecords(merged);
    model->MergeRecords(merged);
    // Nothing is announced inside the call. Both merges share one queued reset, and the further
    // wait below would reveal a second.
    QCOMPARE(resets.count(), 0);
    QTRY_COMPARE(resets.count(), 1);
    QTest::qWait(1);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("Flute"));

    // A removal resets the model at once and lowers the full count too, not just what is shown.
    model->RemoveSignal(kC);
    QCOMPARE(resets.count(), 2);
    QCOMPARE(Axis(*model), QStringLiteral("BAD"));
    QCOMPARE(model->AllCount(), 3);
    // The changes touched the model's copy alone, so reading the database brings C back and turns
    // Viola into Bass again.
    model->Reload();
    QCOMPARE(resets.count(), 3);
    QCOMPARE(Axis(*model), QStringLiteral("BCAD"));
    QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("Bass"));
}

void tst_tcXPModel::labelsInTheUnitsColours()
{
    QTemporaryDir dir;
    QSettings store(dir.path() + "/K7.conf", QSettings::IniFormat);
    tcPrefManager prefs(store, tcPrefPlaces{dir.path() + "/data", dir.path() + "/updates", {}});
    // The colours are keyed by unit. Column 2 is A on unit 2; column 0 is B on unit 1, whose entry
    // is removed.
    prefs.m_trellColors[2] = QColor(10, 200, 30);
    prefs.m_trellColors.remove(1);
    m_fixture.m_app.m_prefs = &prefs;
    tcXPModel* model = Model(1);
    auto colour = [&](int column) {
        return model->data(model->index(0, column), Qt::ForegroundRole).value<QBrush>().color();
    };
    QCOMPARE(Axis(*model), QStringLiteral("BCAD"));
    QCOMPARE(colour(2), QColor(10, 200, 30));
    // A unit without a colour of its own is written in black.
    QCOMPARE(colour(0), QColor(Qt::black));
    // The preferences are local to this test, so the shared application object must not keep their
    // address.
    m_fixture.m_app.m_prefs = nullptr;
}

QTEST_MAIN(tst_tcXPModel)
#include "tst_tcXPModel.moc"
