/*
 * Fills signal table models with hand-made source or destination records and checks their texts,
 * colours, editing, sorting, filtering, row notices and database reads. Most cases are rows of one
 * data table: each pairs records with a probe, a function that acts on the model and its proxy and
 * describes the outcome as one string to compare. The direction given to a model decides which of
 * the two append operations has an effect, so tests can call both. The remaining tests need more
 * than one string: a consistency tester, a count of SQL statements, an emulated unit, or a shown
 * window.
 */
#include "gui/widgets/tcSigModel.h"

#include "common/core/SignalId.h"
#include "gui/widgets/tcItemDelegateSignalEdit.h"
#include "gui/widgets/tcSigSortFilterProxyModel.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFakeSigCapLookup.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QTableView>
#include <QtTest>

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using tSources = std::vector<tcSrcSignal>;
using tDestinations = std::vector<tcDstSignal>;
// Acts on a filled model and its proxy and says what came of it.
using tProbe = std::function<QString(tcSigModel&, tcSigSortFilterProxyModel&)>;
// These specialise a Qt template, so they stand at global scope, outside the unnamed namespace.
// Without them the types could not be columns of a data table.
Q_DECLARE_METATYPE(tSources)
Q_DECLARE_METATYPE(tDestinations)
Q_DECLARE_METATYPE(tProbe)

namespace {

constexpr int kSources = 1;
constexpr int kDestinations = 0;
constexpr uint32_t kUnit = 5;
// A unit whose type has AES-capable circuits 0-15 on card 0, at the first software that reports
// them, and the same type one build older.
constexpr uint32_t kAesUnit = 7;
constexpr uint32_t kOldAesUnit = 8;
// Tells a cell without a value from one with an empty text: two empty cells read "|", two without
// a value "(none)|(none)".
const QString kNone = QStringLiteral("(none)");

// The expected ids below follow from this packing: the unit starts at bit 22, the device type at
// bit 16 and the set at bit 9. Unit 4, type 4, set 2, number 1 gives 01040401, and the defaults
// with number 1 give 01400001.
uint32_t Id(uint32_t number, uint32_t unit = kUnit, uint32_t deviceType = kSigDevTrell,
            uint32_t set = 0)
{
    return MakeSigId(unit, deviceType, set, number);
}

// Channel n on circuit circuits[n] of card 0; the rest unused.
template <class tRecord>
tRecord Record(uint32_t id, uint8_t width = 1, const std::vector<uint16_t>& circuits = {})
{
    tRecord record;
    record.id = id;
    record.width = width;
    record.SetName("Sig");
    // The index is not checked, so the list must not be longer than the record's channel array.
    for (size_t channel = 0; channel < circuits.size(); ++channel)
        record.channels[channel] = {0, circuits[channel]};
    return record;
}

tcSrcSignal Src(uint32_t id, uint8_t width = 1, const std::vector<uint16_t>& circuits = {})
{
    return Record<tcSrcSignal>(id, width, circuits);
}

tcDstSignal Dst(uint32_t id, uint8_t width = 1, const std::vector<uint16_t>& circuits = {})
{
    return Record<tcDstSignal>(id, width, circuits);
}

QString Text(const QModelIndex& index)
{
    const QVariant value = index.data();
    return value.isValid() ? value.toString() : kNone;
}

// The texts of one row in the columns, joined by "|"; no value shows as "(none)".
tProbe Texts(std::vector<int> columns, int row = 0)
{
    // The capture is by value because the probe runs after the data function that built it has
    // returned.
    return [=](tcSigModel& model, tcSigSortFilterProxyModel&) {
        QStringList texts;
        for (const int column : columns)
            texts << Text(model.index(row, column));
        return texts.join('|');
    };
}

// The cells of row 0 with a background, as "column=text", and whether it is the red of an
// unknown group.
tProbe Backgrounds()
{
    return [](tcSigModel& model, tcSigSortFilterProxyModel&) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QVariant brush = model.index(0, column).data(Qt::BackgroundRole);
            // Cells without a brush are left out, so an empty result means that no cell of the row
            // is coloured.
            if (!brush.isValid())
                continue;
            const bool red = brush.value<QBrush>() == QBrush(QColor(240, 0, 0));
            cells << QStringLiteral("%1=%2%3").arg(column).arg(Text(model.index(0, column)),
                                                               red ? "" : " (not red)");
        }
        return cells.join(' ');
    };
}

// Edits row 0 as the view does, through the delegate on the proxy: "editor '<text it showed>'",
// or "no editor" and what set-data said; then the change notices and the cell's text.
tProbe Edit(int column, QString text)
{
    return [=](tcSigModel& model, tcSigSortFilterProxyModel& proxy) {
        tcItemDelegateSignalEdit delegate;
        QWidget parent;
        // The probe neither sorts nor filters, so row 0 of the proxy is row 0 of the model, which
        // is read directly further down.
        const QModelIndex index = proxy.index(0, column);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QString result;
        if (QWidget* editor = delegate.createEditor(&parent, {}, index)) {
            auto* line = qobject_cast<QLineEdit*>(editor);
            // 32767 is the default maximum length of a QLineEdit. Together with the empty mask it
            // proves that cutting or refusing a text happens when it is stored, not while it is
            // typed.
            if (line == nullptr || line->maxLength() != 32767 || !line->inputMask().isEmpty())
                return QStringLiteral("not a plain line edit");
            delegate.setEditorData(line, index);
            result = QStringLiteral("editor '%1'").arg(line->text());
            line->setText(text);
            delegate.setModelData(line, &proxy, index);
        } else {
            // With no editor to go through, the value is offered to the model directly, to see
            // whether the cell resists that as well.
            const bool stored = model.setData(model.index(0, column), text);
            result = QStringLiteral("no editor, set-data %1").arg(stored ? "true" : "false");
        }
        // A dataChanged notice carries the top left index, the bottom right index and the roles;
        // an empty role list means that any role may have changed. An edit of the name in row 0
        // reads "changed 0,3-0,3 roles 0".
        for (const QList<QVariant>& notice : changed) {
            const auto from = notice.at(0).toModelIndex();
            const auto to = notice.at(1).toModelIndex();
            result += QStringLiteral(", changed %1,%2-%3,%4 roles %5")
                          .arg(from.row())
                          .arg(from.column())
                          .arg(to.row())
                          .arg(to.column())
                          .arg(notice.at(2).value<QVector<int>>().size());
        }
        return result + ": " + Text(model.index(0, column));
    };
}

// Sorts the proxy and gives the column's texts in the proxy's order.
tProbe Sorted(int column, Qt::SortOrder order = Qt::AscendingOrder)
{
    return [=](tcSigModel&, tcSigSortFilterProxyModel& proxy) {
        proxy.sort(column, order);
        QStringList texts;
        // A cell without a value adds an empty text, so one sorted to the end shows only as a
        // trailing blank.
        for (int row = 0; row < proxy.rowCount(); ++row)
            texts << proxy.index(row, column).data().toString();
        return texts.join(' ');
    };
}

// Sets the proxy's filters and gives the ids it still shows.
tProbe Shown(QList<int> units, bool groupFilter, QMap<int, QList<int>> groups)
{
    // The three filters are set one after another on a filled proxy, so each has to take effect on
    // rows already present.
    return [=](tcSigModel&, tcSigSortFilterProxyModel& proxy) {
        proxy.SetExcludedUnits(units);
        proxy.SetExcludedGroups(groups);
        proxy.SetGroupFilter(groupFilter);
        QStringList ids;
        for (int row = 0; row < proxy.rowCount(); ++row)
            ids << proxy.index(row, tcSigModel::kColId).data().toString();
        return ids.join(' ');
    };
}

// The rows announced to go, as "first-last", in order.
QString Announced(const QSignalSpy& spy)
{
    QStringList ranges;
    // Arguments 1 and 2 are the first and last row in both the insert and the remove notices of
    // Qt, so one helper serves both.
    for (const QList<QVariant>& notice : spy)
        ranges << QStringLiteral("%1-%2").arg(notice.at(1).toInt()).arg(notice.at(2).toInt());
    return ranges.isEmpty() ? QStringLiteral("no notice") : ranges.join(' ');
}

tProbe RemoveAll()
{
    return [](tcSigModel& model, tcSigSortFilterProxyModel&) {
        QSignalSpy removing(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        const bool removed = model.RemoveAllRows();
        // The first call fills %1 and %2 in one pass and the second fills %3. Removing both rows
        // of two reads "true, 0-1, 0 rows".
        return QStringLiteral("%1, %2, %3 rows")
            .arg(removed ? "true" : "false", Announced(removing))
            .arg(model.rowCount());
    };
}

tProbe RemoveRow(int row)
{
    return [=](tcSigModel& model, tcSigSortFilterProxyModel&) {
        QSignalSpy removing(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        // For a row outside the model this must return false and announce nothing, since a notice
        // without a removal would leave attached views and proxies out of step.
        const bool removed = model.RemoveSignalRow(row);
        return QStringLiteral("%1, %2, %3 rows")
            .arg(removed ? "true" : "false", Announced(removing))
            .arg(model.rowCount());
    };
}

// Appends the records, each list through its own operation, and gives the rows announced and
// the row count.
tProbe Append(tSources sources, tDestinations destinations)
{
    return [=](tcSigModel& model, tcSigSortFilterProxyModel&) {
        QSignalSpy inserting(&model, &QAbstractItemModel::rowsAboutToBeInserted);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.AppendSrcSignals(sources);
        model.AppendDstSignals(destinations);
        // Each announced insertion must also be ended; a model that begins one and returns early
        // is caught here.
        if (inserting.count() != inserted.count())
            return QStringLiteral("insertion not ended");
        return QStringLiteral("%1, %2 rows").arg(Announced(inserting)).arg(model.rowCount());
    };
}

// Counts the statements run on the source table, through SQLite's own trace of the connection.
class tcSourceReads
{
public:
    explicit tcSourceReads(const QSqlDatabase& db)
    {
        // The driver hands out its native handle in a QVariant. The type name is checked before
        // the cast, and with any other driver the connection stays null.
        const QVariant handle = db.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_connection = *static_cast<sqlite3* const*>(handle.constData());
        // SQLite keeps this object's address until the trace is removed, so the object must stay
        // where it is. A connection has one trace callback, so this replaces an earlier one.
        if (m_connection != nullptr)
            sqlite3_trace_v2(m_connection, SQLITE_TRACE_STMT, &OnStatement, this);
    }
    ~tcSourceReads()
    {
        // Removing the trace needs a live connection, so the counter has to be destroyed before
        // the database closes.
        if (m_connection != nullptr)
            sqlite3_trace_v2(m_connection, 0, nullptr, nullptr);
    }
    // A copy would leave SQLite calling the first object, and the copy's destructor would end the
    // trace for both.
    tcSourceReads(const tcSourceReads&) = delete;
    tcSourceReads& operator=(const tcSourceReads&) = delete;

    // Has to be checked before the count is used, because without a trace the count stays 0.
    bool IsTracing() const { return m_connection != nullptr; }
    int Count() const { return m_count; }

private:
    // Called when a statement starts to run, not for each row it returns. The match is on the
    // statement's text, so writes that name the table count like reads.
    static int OnStatement(unsigned, void* self, void* statement, void*)
    {
        const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (text != nullptr && std::strstr(text, "SignalsSource") != nullptr)
            ++static_cast<tcSourceReads*>(self)->m_count;
        return 0;
    }

    sqlite3* m_connection = nullptr;
    int m_count = 0;
};

void SaveGrab(QWidget& widget, const char* file)
{
    // QVERIFY returns from this helper only: a failed save marks the test as failed, but the
    // calling test goes on.
    QVERIFY(widget.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
}

} // namespace

// One fixture serves every test. Its database is reset before each test and each data row, while
// the preferences and the fake units set up at the start are kept.
class tst_tcSigModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.Open());
        m_fixture.m_db.m_app.m_prefs = &m_prefs.Prefs();
        m_lookup.units[kAesUnit].unitType = 2;
        m_lookup.units[kAesUnit].swMajor = 1;
        m_lookup.units[kAesUnit].swMinor = 8;
        m_lookup.units[kAesUnit].swBuild = 39;
        // Copying first and changing only the build number afterwards keeps 1.8.38 against 1.8.39
        // the sole difference between the two units.
        m_lookup.units[kOldAesUnit] = m_lookup.units[kAesUnit];
        m_lookup.units[kOldAesUnit].swBuild = 38;
    }
    void cleanupTestCase() { m_fixture.Close(); }
    void init()
    {
        m_fixture.m_db.Reset();
        m_fixture.m_db.m_app.m_prefs = &m_prefs.Prefs();
        // Some probes switch dotted ids on, while other rows expect hexadecimal ones, so the
        // format is put back before each row.
        m_fixture.m_db.m_app.set_sig_dotted(false);
    }
    // QtTest runs this after a failed check too, so an emulated unit does not keep running into
    // the next test.
    void cleanup() { m_fixture.Stop(); }

    void modelAndProxyPassTheTester_data();
    void modelAndProxyPassTheTester();
    void edgeCases_data();
    void edgeCases();
    void connectedSourcesAreReadOncePerRefresh();
    void rowsTakeTheirUnitsColour();
    void tableImages();

private:
    // Uses the fake hub reader; the test that talks to an emulated unit builds a second context
    // around the real hub.
    tcPageContext Context() { return TestPageContext(m_units, m_fixture.m_db.m_app); }

    tcHubFixture m_fixture;
    tcTestPrefs m_prefs;
    tcFakeHubReader m_units;
    tcFakeSigCapLookup m_lookup;
};

void tst_tcSigModel::modelAndProxyPassTheTester_data()
{
    QTest::addColumn<int>("direction");
    QTest::newRow("sources") << kSources;
    QTest::newRow("destinations") << kDestinations;
}

// Puts both models through insertion, editing, removal, sorting and filtering while Qt's
// consistency testers listen. The explicit checks cover what the testers cannot know, such as the
// number of rows left.
void tst_tcSigModel::modelAndProxyPassTheTester()
{
    QFETCH(int, direction);
    tcSigModel model(nullptr, direction, Context());
    tcSigSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setDynamicSortFilter(true);
    proxy.sort(tcSigModel::kColCircuits);
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    // Attached while the models are still empty, so that the testers see each later notice,
    // including the first insertion.
    QAbstractItemModelTester modelTester(&model, mode);
    QAbstractItemModelTester proxyTester(&proxy, mode);

    const std::vector<uint32_t> ids = {Id(3), Id(1, 3), Id(2, kUnit, kSigDevAes67, 2), Id(9, 700),
                                       Id(4, kUnit, 9)};
    tSources sources;
    tDestinations destinations;
    for (const uint32_t id : ids) {
        // The circuits come from the id, which gives the sort varied values: Id(3) is 20971523, so
        // its circuits are 23 and 24.
        sources.push_back(Src(id, 2, {uint16_t(id % 50), uint16_t(id % 50 + 1)}));
        destinations.push_back(Dst(id, 2, {uint16_t(id % 50), uint16_t(id % 50 + 1)}));
        destinations.back().connectedSource = Id(1);
    }
    // Each model takes only the list of its own direction, so two rounds give 10 rows, and each id
    // occurs twice.
    for (int round = 0; round < 2; ++round) {
        model.AppendSrcSignals(sources);
        model.AppendDstSignals(destinations);
    }
    QCOMPARE(model.rowCount(), 10);
    QVERIFY(model.setData(model.index(1, tcSigModel::kColName), "Renamed"));
    QVERIFY(model.RemoveSignalRow(0));
    proxy.sort(tcSigModel::kColSrcName, Qt::DescendingOrder);
    proxy.SetExcludedUnits({3});
    proxy.SetGroupFilter(true);
    proxy.SetExcludedGroups({{kSigDevAes67, {-1}}});
    // Of the 9 rows left after the removal, excluding unit 3 hides 2 and excluding the AES67 type
    // hides 2 more.
    QCOMPARE(proxy.rowCount(), 5);
    // This id is now in rows 0 and 5, and the search gives the first.
    QCOMPARE(model.FindRowBySigId(ids[1]), 0);
    QCOMPARE(model.FindRowBySigId(Id(77)), -1);
    QCOMPARE(model.headerData(tcSigModel::kColSrcWidth, Qt::Horizontal).toString(),
             QStringLiteral("Src Width"));
    // Row headers count from 0, unlike Qt's default, which starts at 1.
    QCOMPARE(model.headerData(4, Qt::Vertical).toInt(), 4);
    QVERIFY(!model.headerData(tcSigModel::kColumnCount, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // The model has to be usable again after being emptied, with the proxy's filters still set and
    // the testers still attached.
    QVERIFY(model.RemoveAllRows());
    model.AppendSrcSignals(sources);
    model.AppendDstSignals(destinations);
    QCOMPARE(model.rowCount(), 5);
}

void tst_tcSigModel::edgeCases_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<tSources>("sources");
    QTest::addColumn<tDestinations>("destinations");
    QTest::addColumn<tProbe>("probe");
    QTest::addColumn<QString>("expected");

    // The two helpers stream their values in the order of the columns above and leave the other
    // direction's list empty. The name comes first so that a failing row can be found by it.
    const auto src = [](const char* name, tSources records, tProbe probe, const QString& expected) {
        QTest::newRow(name) << kSources << records << tDestinations() << probe << expected;
    };
    const auto dst = [](const char* name, tDestinations records, tProbe probe,
                        const QString& expected) {
        QTest::newRow(name) << kDestinations << tSources() << records << probe << expected;
    };
    using C = tcSigModel;

    // Circuits and card.
    src("stereo circuits", {Src(Id(1), 2, {5, 6})}, Texts({C::kColCard, C::kColCircuits}),
        "0|5, 6");
    tcDstSignal surround = Dst(Id(1), 8, {1, 2, 3, 4, 5, 6});
    dst("surround circuits to the last used", {surround}, Texts({C::kColCircuits}), "1 - 6");
    // With a single circuit in use, the first and the last used are the same, so the range still
    // has two ends.
    dst("surround without a second circuit", {Dst(Id(1), 8, {4})}, Texts({C::kColCircuits}),
        "4 - 4");
    src("mono without a circuit or card", {Src(Id(1), 1)}, Texts({C::kColCard, C::kColCircuits}),
        "|");
    tcSrcSignal onCard3 = Src(Id(1), 1, {12});
    onCard3.channels[0].card = 3;
    src("mono on card 3", {onCard3}, Texts({C::kColCard, C::kColCircuits}), "3|12");

    // Group, subgroup and the red of what has no name.
    src("named group and set", {Src(Id(1, kUnit, kSigDevSurface, 5))},
        Texts({C::kColGroup, C::kColSubgroup}), "Surface|Cue");
    dst("set name of the destination side", {Dst(Id(1, kUnit, kSigDevSurface, 1))},
        Texts({C::kColGroup, C::kColSubgroup}), "Surface|Studio External");
    src("no red for named groups", {Src(Id(1, kUnit, kSigDevAes67, 3))}, Backgrounds(), "");
    src("unknown device type: red Group (its set has no name either)", {Src(Id(1, kUnit, 9))},
        Backgrounds(), "1=Unknown (9) 2=Unknown (0)");
    dst("known type, unknown set: red Subgroup only", {Dst(Id(1, kUnit, kSigDevTrell, 50))},
        Backgrounds(), "2=Unknown (50)");

    // The other texts of both directions.
    tcSrcSignal aliased = Src(Id(2), 2, {5, 6});
    // The base differs from the signal's own id, so the cell shows the base. When both are the
    // same, as in the next record, the signal counts as aliased and no base is shown.
    aliased.aliasBase = Id(1);
    aliased.SetLocation("Studio");
    aliased.SetDescription("Host mic");
    tcSrcSignal ownBase = Src(Id(1));
    ownBase.aliasBase = Id(1);
    const std::vector<int> common = {C::kColId,    C::kColName,      C::kColLocation, C::kColHint,
                                     C::kColWidth, C::kColIsAliased, C::kColAliasBase};
    src("an alias shows its base", {aliased}, Texts(common),
        "01400002|Sig|Studio|Host mic|Stereo|(none)|01400001");
    src("its own base is aliased", {ownBase}, Texts({C::kColIsAliased, C::kColAliasBase}),
        "Yes|(none)");
    const std::vector<int> directionColumns = {
        C::kColAesErrorDetect, C::kColLocked,  C::kColSilenceDetect, C::kColPacketType,
        C::kColSrcId,          C::kColSrcName, C::kColSrcLocation,   C::kColSrcWidth};
    // A default record shows as low latency, 1 as PC latency, and a value with no name, such as 7,
    // as "Unknown".
    tcSrcSignal pcLatency = Src(Id(1));
    pcLatency.packetType = 1;
    tcSrcSignal oddPacket = Src(Id(1));
    oddPacket.packetType = 7;
    src("low latency source", {Src(Id(1))}, Texts(directionColumns),
        "|(none)|(none)|Low Latency|(none)|(none)|(none)|(none)");
    src("PC latency", {pcLatency}, Texts({C::kColPacketType}), "PC Latency");
    src("unknown packet type", {oddPacket}, Texts({C::kColPacketType}), "Unknown");
    tcDstSignal locked = Dst(Id(1));
    locked.locked = true;
    locked.silence = 1;
    // Without a connected source the four Src columns have no value at all, which differs from the
    // empty texts of a source that cannot be found.
    dst("locked destination with silence detection, not connected", {locked},
        Texts(directionColumns), "(none)|Yes|Yes|(none)|(none)|(none)|(none)|(none)");
    dst("free destination", {Dst(Id(1))}, Texts({C::kColLocked, C::kColSilenceDetect}), "No|No");

    // AES error detection: shown only for a known unit at 1.8.39 or later, and an AES circuit.
    tcSrcSignal detecting = Src(Id(1, kAesUnit), 2, {14, 15});
    detecting.aesDetect = true;
    tcSrcSignal outOfRange = detecting;
    // 16 is the first circuit past the capable range 0-15. The second channel is still on 15, so
    // one capable channel is not enough.
    outOfRange.channels[0].circuit = 16;
    tcSrcSignal onCard1 = detecting;
    onCard1.channels[0].card = 1;
    tcSrcSignal oldUnit = detecting;
    oldUnit.id = Id(1, kOldAesUnit);
    tcSrcSignal logicOnly = detecting;
    // Width 0 marks a signal without audio; its channels are still set to capable circuits, so the
    // width alone makes the cell empty.
    logicOnly.width = 0;
    tcSrcSignal notDetecting = detecting;
    notDetecting.aesDetect = false;
    src("AES detection on", {detecting}, Texts({C::kColAesErrorDetect}), "Yes");
    src("AES detection off", {notDetecting}, Texts({C::kColAesErrorDetect}), "No");
    src("AES detection past the capable circuits", {outOfRange}, Texts({C::kColAesErrorDetect}),
        "");
    src("AES detection on card 1", {onCard1}, Texts({C::kColAesErrorDetect}), "");
    src("AES detection before 1.8.39", {oldUnit}, Texts({C::kColAesErrorDetect}), "");
    // Unit 30 has no entry in the fake lookup, so there is no software version to judge by and the
    // cell stays empty.
    src("AES detection of a unit nobody knows", {Src(Id(1, 30), 2, {1, 2})},
        Texts({C::kColAesErrorDetect}), "");
    src("AES detection of a logic-only signal", {logicOnly}, Texts({C::kColAesErrorDetect}), "");

    // Editing in place.
    src("name of ten characters keeps eight", {Src(Id(1))}, Edit(C::kColName, "ABCDEFGHIJ"),
        "editor 'Sig', changed 0,3-0,3 roles 0: ABCDEFGH");
    // The tilde is the last printable ASCII character, and the text is exactly eight long, so
    // nothing is cut or refused.
    src("eight characters, the last one ~", {Src(Id(1))}, Edit(C::kColLocation, "Studio ~"),
        "editor '', changed 0,4-0,4 roles 0: Studio ~");
    // Refused as the wizard refuses them: the cell keeps its text and nobody is told of a change.
    dst("tab in a location is refused", {Dst(Id(1))}, Edit(C::kColLocation, "St\tudio"),
        "editor '': ");
    dst("letters outside ASCII are refused", {Dst(Id(1))}, Edit(C::kColName, "Z\u00fcrich"),
        "editor 'Sig': Sig");
    dst("DEL, one past ~, is refused", {Dst(Id(1))}, Edit(C::kColName, "Z\x7f"),
        "editor 'Sig': Sig");
    src("an emptied name is refused", {Src(Id(1))}, Edit(C::kColName, ""), "editor 'Sig': Sig");
    tcSrcSignal hinted = Src(Id(1));
    hinted.SetDescription("Host mic");
    // The model answers true for a column that cannot be edited, so the return value does not tell
    // whether anything was stored; the unchanged text and the missing notice do.
    src("Hint has no editor and set-data changes nothing", {hinted}, Edit(C::kColHint, "Other"),
        "no editor, set-data true: Host mic");
    src("Id has no editor either", {Src(Id(1))}, Edit(C::kColId, "1"),
        "no editor, set-data true: 01400001");

    // Sorting as numbers: dotted ids of units 9, 10 and 700 (bit 31 set) would sort otherwise as
    // texts, or as signed numbers.
    tcAppGlobalBase* app = &m_fixture.m_db.m_app;
    // Wraps a probe so that the format changes when the probe runs. Setting it here would have no
    // effect, because init turns it off again before each row.
    const auto dotted = [app](tProbe probe) {
        return [app, probe](tcSigModel& model, tcSigSortFilterProxyModel& proxy) {
            app->set_sig_dotted(true);
            return probe(model, proxy);
        };
    };
    // As texts the units would come as 10, 700, 9, and as signed numbers as 700, 9, 10.
    const tSources byUnit = {Src(Id(1, 10)), Src(Id(1, 700)), Src(Id(1, 9))};
    src("dotted ids as unsigned numbers", byUnit, dotted(Sorted(C::kColId)),
        "9.0.0.1 10.0.0.1 700.0.0.1");
    src("dotted ids descending", byUnit, dotted(Sorted(C::kColId, Qt::DescendingOrder)),
        "700.0.0.1 10.0.0.1 9.0.0.1");
    src("hexadecimal ids", byUnit, Sorted(C::kColId), "02400001 02800001 AF000001");
    const tDestinations circuits = {Dst(Id(1), 1, {10}), Dst(Id(2), 1), Dst(Id(3), 2, {9, 10}),
                                    Dst(Id(4), 1, {100})};
    // Order follows the first circuit: 9, 10, 100. The destination without a circuit comes last,
    // and its empty text leaves the trailing blank.
    dst("circuit 10 after 9, unused last", circuits, Sorted(C::kColCircuits), "9, 10 10 100 ");
    src("other columns by their texts", {Src(Id(1), 2), Src(Id(2), 0), Src(Id(3), 1)},
        Sorted(C::kColWidth), "LIO Mono Stereo");

    // Filtering.
    const tSources mixed = {Src(Id(1, 3)),
                            Src(Id(1, 4, kSigDevAes67, 2)),
                            Src(Id(1, 5, kSigDevAes67, 1)),
                            Src(Id(2, 4, kSigDevAes67, 1)),
                            Src(Id(1, 4, kSigDevTrell, 2)),
                            Src(Id(1, 6))};
    src("nothing excluded", mixed, Shown({}, false, {}),
        "00C00001 01040401 01440201 01040202 01000401 01800001");
    // The group map names set 9 of type 0, which none of the signals has, so the two missing ids
    // are due to their units alone.
    src("units 3 and 5 whatever the group filter", mixed, Shown({3, 5}, true, {{0, {9}}}),
        "01040401 01040202 01000401 01800001");
    src("every set of device type 4", mixed, Shown({}, true, {{kSigDevAes67, {-1}}}),
        "00C00001 01000401 01800001");
    // Type and set have to match together: 01040401 goes, while 01000401, also in set 2 but of
    // type 0, stays.
    src("set 2 of device type 4", mixed, Shown({}, true, {{kSigDevAes67, {2}}}),
        "00C00001 01440201 01040202 01000401 01800001");
    src("group map unused while the filter is off", mixed, Shown({}, false, {{kSigDevAes67, {-1}}}),
        "00C00001 01040401 01440201 01040202 01000401 01800001");

    // Removing and appending.
    src("remove all of an empty model", {}, RemoveAll(), "true, no notice, 0 rows");
    // The two rows go in a single notice, 0-1, not one by one.
    dst("remove all", {Dst(Id(1)), Dst(Id(2))}, RemoveAll(), "true, 0-1, 0 rows");
    src("remove row -1", {Src(Id(1))}, RemoveRow(-1), "false, no notice, 1 rows");
    src("remove the row past the last", {Src(Id(1))}, RemoveRow(1), "false, no notice, 1 rows");
    dst("remove the last row", {Dst(Id(1)), Dst(Id(2))}, RemoveRow(1), "true, 1-1, 1 rows");
    // Appending starts behind the existing rows: with 2 present, 3 new ones become rows 2 to 4,
    // announced together.
    src("3 sources appended to 2", {Src(Id(1)), Src(Id(2))},
        Append({Src(Id(3)), Src(Id(4)), Src(Id(5))}, {}), "2-4, 5 rows");
    dst("3 destinations appended to 2", {Dst(Id(1)), Dst(Id(2))},
        Append({}, {Dst(Id(3)), Dst(Id(4)), Dst(Id(5))}), "2-4, 5 rows");
    dst("a destination model takes no sources", {Dst(Id(1))}, Append({Src(Id(3))}, {}),
        "no notice, 1 rows");
    // An empty list must not be announced, because its range would end before it starts.
    src("nothing appended from an empty list", {Src(Id(1))}, Append({}, {}), "no notice, 1 rows");
}

// Builds a fresh model and proxy for each row, fills them and lets the probe do the rest. The
// proxy is connected before the records arrive, so it learns of them through the model's notices.
void tst_tcSigModel::edgeCases()
{
    QFETCH(int, direction);
    QFETCH(tSources, sources);
    QFETCH(tDestinations, destinations);
    QFETCH(tProbe, probe);
    QFETCH(QString, expected);

    tcSigModel model(nullptr, direction, Context());
    tcSigSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // One of the two lists is empty in each data row, so the order of these calls does not matter.
    model.AppendSrcSignals(sources);
    model.AppendDstSignals(destinations);
    QCOMPARE(probe(model, proxy), expected);
}

// The Src columns of destinations read their sources once per refresh, however often they are
// painted or sorted; a source the database lacks shows as an empty record.
void tst_tcSigModel::connectedSourcesAreReadOncePerRefresh()
{
    tcSrcSignal studio = Src(Id(1, 7), 2, {1, 2});
    studio.SetName("Mic 1");
    studio.SetLocation("Studio");
    tcSrcSignal booth = Src(Id(2, 7), 1, {3});
    booth.SetName("Booth");
    booth.SetLocation("Annex");
    tlSrcPList list;
    list.list.emplace_back(std::make_unique<tcSrcSignal>(studio));
    list.list.emplace_back(std::make_unique<tcSrcSignal>(booth));
    // Both flags are set because this one chunk is the whole list.
    list.firstChunk = true;
    list.lastChunk = true;
    QVERIFY(DbTest::Db().UpdateSignalList(list));

    tDestinations destinations;
    // Two sources are used twice, one id is not in the database and one destination has no source.
    // Repeated use and the missing source must not cost further reads.
    for (const uint32_t source : {studio.id, booth.id, studio.id, Id(9, 7), kNoSignal, booth.id}) {
        destinations.push_back(Dst(Id(uint32_t(destinations.size()) + 1)));
        destinations.back().connectedSource = source;
    }
    tcSigModel model(nullptr, kDestinations, Context());
    tcSigSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setDynamicSortFilter(true);

    // Tracing starts after the sources were stored, so the statements that wrote them are not
    // counted.
    tcSourceReads reads(DbTest::Db().SystemDb());
    QVERIFY(reads.IsTracing());
    for (int refresh = 1; refresh <= 2; ++refresh) {
        // Emptying and refilling the model is what counts as a refresh here.
        QVERIFY(model.RemoveAllRows());
        model.AppendDstSignals(destinations);
        for (int column = 0; column < model.columnCount(); ++column) {
            proxy.sort(column, Qt::AscendingOrder);
            proxy.sort(column, Qt::DescendingOrder);
            // The values are thrown away; asking for them is what would set off a read, as
            // painting does.
            for (int row = 0; row < proxy.rowCount(); ++row)
                proxy.index(row, column).data();
        }
        // The count runs on over both rounds: 1 after the first and 2 after the second, so one
        // statement serves the six destinations and the refill does read again.
        QCOMPARE(reads.Count(), refresh);
    }

    const std::vector<int> columns = {tcSigModel::kColAesErrorDetect, tcSigModel::kColPacketType,
                                      tcSigModel::kColSrcId,          tcSigModel::kColSrcName,
                                      tcSigModel::kColSrcLocation,    tcSigModel::kColSrcWidth};
    const auto texts = [&](int row) { return Texts(columns, row)(model, proxy); };
    QCOMPARE(texts(0), QStringLiteral("(none)|(none)|01C00001|Mic 1|Studio|Stereo"));
    QCOMPARE(texts(1), QStringLiteral("(none)|(none)|01C00002|Booth|Annex|Mono"));
    // The missing source keeps its id, but its name and location are empty, and its width of 0
    // reads "LIO".
    QCOMPARE(texts(3), QStringLiteral("(none)|(none)|01C00009|||LIO"));
    // For kNoSignal the cells have no value, so an unconnected destination differs from one whose
    // source is missing.
    QCOMPARE(texts(4), QStringLiteral("(none)|(none)|(none)|(none)|(none)|(none)"));

    proxy.sort(tcSigModel::kColSrcName);
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row)
        names << proxy.index(row, tcSigModel::kColSrcName).data().toString();
    // Two destinations have no source name to show, and they land at opposite ends: one before the
    // named sources, one after them.
    QCOMPARE(names.join(','), QStringLiteral(",Booth,Booth,Mic 1,Mic 1,"));
}

// A model filled from the database once the emulated unit's signal lists have arrived shows each
// row in the colour the preferences give the unit.
void tst_tcSigModel::rowsTakeTheirUnitsColour()
{
    m_fixture.Reset();
    tcEmulatedTrellConfig config;
    config.unitId = kUnit;
    config.name = "Studio 5";
    config.sourceCount = 4;
    config.destinationCount = 3;
    config.routeMaster = true;
    QVERIFY(m_fixture.StartUnit(config));
    tcDbController& db = DbTest::Db();
    // The lists arrive from the unit over time, so the test waits until the database holds 4
    // sources and 3 destinations before it reads them.
    QVERIFY(m_fixture.WaitFor(
        [&] { return db.GetNumSignals(1, kUnit) == 4 && db.GetNumSignals(0, kUnit) == 3; }));

    const QColor colour(20, 130, 210);
    m_prefs.Prefs().m_trellColors[kUnit] = colour;
    tcPageContext context = Context();
    // Takes the database, application and preferences of the usual context but puts the fixture's
    // hub in place of the fake reader, because that hub knows the emulated unit.
    tcPageContext hubContext{*m_fixture.m_hub, context.db, context.app,
                             m_fixture.m_hub->SystemState()};
    hubContext.prefs = context.prefs;
    const tcDbCondition unit = tcDbCondition::Equals(teDbColumn::SquareId, kUnit);
    tcSigModel sources(nullptr, kSources, hubContext);
    sources.AppendSrcSignals(db.GetSrcSignals(unit));
    tcSigModel destinations(nullptr, kDestinations, hubContext);
    destinations.AppendDstSignals(db.GetDstSignals(unit));
    QCOMPARE(sources.rowCount(), 4);
    QCOMPARE(destinations.rowCount(), 3);
    for (tcSigModel* model : {&sources, &destinations}) {
        for (int row = 0; row < model->rowCount(); ++row) {
            // The first, the Name and the last column stand for the whole row. The cast gives the
            // list's elements one common type.
            for (const int column : {0, int(tcSigModel::kColName), tcSigModel::kColumnCount - 1}) {
                const QVariant brush = model->index(row, column).data(Qt::ForegroundRole);
                QCOMPARE(brush.value<QBrush>().color(), colour);
            }
        }
    }
    QCOMPARE(sources.index(0, tcSigModel::kColName).data().toString(), QStringLiteral("In 1"));
    QCOMPARE(destinations.index(2, tcSigModel::kColName).data().toString(),
             QStringLiteral("Out 3"));
}

// Images of the table as the pages show it, for a person to look at: a row whose device type has
// no name, then the Name editor open over its cell.
void tst_tcSigModel::tableImages()
{
    tcSigModel model(nullptr, kSources, Context());
    tcSigSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setDynamicSortFilter(true);
    tcItemDelegateSignalEdit delegate;
    tcSrcSignal mic = Src(Id(1), 2, {4, 5});
    mic.SetName("Mic 1");
    mic.SetLocation("Studio A");
    tcSrcSignal strange = Src(Id(2, kUnit, 12), 1, {7});
    strange.SetName("Odd one");
    tcSrcSignal surround = Src(Id(3, 6, kSigDevAes67, 2), 8, {10, 11, 12, 13, 14, 15});
    surround.SetName("Film 5.1");
    surround.SetLocation("Edit 2");
    model.AppendSrcSignals({mic, strange, surround});

    QTableView view;
    view.setModel(&proxy);
    // The view does not take ownership of the delegate or the model. Being declared before the
    // view, they are destroyed after it.
    view.setItemDelegate(&delegate);
    view.setSortingEnabled(true);
    view.sortByColumn(tcSigModel::kColId, Qt::AscendingOrder);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.horizontalHeader()->setStretchLastSection(true);
    for (int column = tcSigModel::kColCircuits + 1; column < tcSigModel::kColumnCount; ++column)
        view.hideColumn(column);
    view.resize(900, 160);
    view.show();
    // The pictures and the editor's position depend on a laid out window, so nothing is grabbed
    // before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.resizeColumnsToContents();
    SaveGrab(view, "tcSigModel_unknown_group.png");

    // Sorted by id the rows are 01400001, 014C0002 and 01840403, so the row without a group name
    // is row 1 in the proxy as well as in the model.
    const QModelIndex name = proxy.index(1, tcSigModel::kColName);
    view.setCurrentIndex(name);
    view.edit(name);
    auto* editor = view.findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("Odd one"));
    // The editor must cover its cell exactly; otherwise the old text would show beside it.
    QCOMPARE(editor->geometry(), view.visualRect(name));
    // Twelve characters go in, and the model is expected to keep the first eight, "Odd ones".
    editor->setText("Odd ones out");
    SaveGrab(view, "tcSigModel_name_editor.png");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on the next turn of the event loop.
    QTRY_COMPARE(model.index(1, tcSigModel::kColName).data().toString(),
                 QStringLiteral("Odd ones"));
}

// Widgets and windows need a QApplication, which this macro creates. The test class is declared in
// a source file, so its moc output is included here.
QTEST_MAIN(tst_tcSigModel)
#include "tst_tcSigModel.moc"
