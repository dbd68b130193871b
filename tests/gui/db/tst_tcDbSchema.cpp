/*
 * Pins the layout of the tables in the two databases that tcDbController opens, the system one and
 * the views one, and what their keys and files do to rows. The database tests call Initialize with
 * a folder for the views file and then query SystemDb or ViewsDb directly; cleanup closes both
 * again. Column order is checked as strictly as column names, because rows are also inserted by
 * position without a column list. The views file keeps its rows after Close, while the system
 * database must come up empty at the next Initialize.
 */
#include "gui/db/tcDbController.h"

#include "tests/support/DbTestFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace DbTest;

namespace {

// Columns that SignalsSource and SignalsDest share, in table order: 10 leading ones, a card and
// circuit pair for each of 8 channels, then 3 more, 29 in all. The data rows append 5 columns for
// sources (34) and 4 for destinations (33), which must agree with the counts in
// fullRowsInsertWithPositionalPlaceholders_data.
QStringList SignalColumns()
{
    QStringList columns = {"SigId",     "SquareId", "SigOffset", "Width", "SigGrp",
                           "SigSubGrp", "Name",     "Location",  "Hint",  "NmosUuid"};
    for (int channel = 1; channel <= 8; ++channel) {
        columns << QStringLiteral("Aud%1Card").arg(channel)
                << QStringLiteral("Aud%1Circuit").arg(channel);
    }
    return columns << "Alias"
                   << "AliasBase"
                   << "GainType";
}

// Column names in order, and the primary key columns in key order.
QStringList TableInfo(const QSqlDatabase& db, const QString& table, QStringList* keys = nullptr)
{
    QSqlQuery query(db);
    QStringList columns;
    QMap<int, QString> keyColumns;
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        return columns;
    }
    while (query.next()) {
        columns << query.value(QStringLiteral("name")).toString();
        const int key = query.value(QStringLiteral("pk")).toInt();
        // SQLite reports pk as 0 for a column outside the primary key and otherwise as its place
        // in the key, counted from 1. The map sorts by that place, so LIOs yields RemoteSquare
        // third although it is the last column of the table.
        if (key > 0) {
            keyColumns.insert(key, columns.last());
        }
    }
    if (keys != nullptr) {
        *keys = keyColumns.values();
    }
    return columns;
}

} // namespace

class tst_tcDbSchema : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_viewsDir.isValid()); }
    // Runs after each test function and data row, also when a check failed, so the next Initialize
    // starts from closed databases.
    void cleanup() { Db().Close(); }

    void tables_data();
    void tables();
    void systemDatabaseStartsEmptyWithItsIndexes();
    void fullRowsInsertWithPositionalPlaceholders_data();
    void fullRowsInsertWithPositionalPlaceholders();
    void lioRowsDifferingOnlyInNumberOrUseCollide();
    void viewsFileKeepsItsRowsAcrossRestarts();
    void unopenableViewsFileLeavesSystemDatabaseWorking();
    void defaultSignalRecord();

private:
    // One folder for the whole run, so a views file in it is met again by later tests. It is
    // deleted together with this object.
    QTemporaryDir m_viewsDir;
};

// Expected layout, one table per row; views picks the database, false for SystemDb and true for
// ViewsDb. Lists are compared in order, so a new column has to be added at its exact position.
void tst_tcDbSchema::tables_data()
{
    QTest::addColumn<bool>("views");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("key");

    const QStringList bySigId = {"SigId"};
    QTest::newRow("SignalsSource") << false << "SignalsSource"
                                   << (SignalColumns() << "PktType"
                                                       << "DstLIOCtrl"
                                                       << "TransLatency"
                                                       << "AESDetect"
                                                       << "Aes67Vis")
                                   << bySigId;
    QTest::newRow("SignalsDest") << false << "SignalsDest"
                                 << (SignalColumns() << "SrcId"
                                                     << "Locked"
                                                     << "Silence"
                                                     << "Aes67Vis")
                                 << bySigId;
    QTest::newRow("SignalTransDest")
        << false << "SignalTransDest"
        << QStringList{"SigId", "SquareId", "Name", "SigGrp", "SigSubGrp", "SrcId"} << bySigId;
    // Idx is part of the key so that several streams of one signal can stand side by side, and
    // SigDir keeps a source and a destination with the same SigId apart.
    QTest::newRow("Streams") << false << "Streams"
                             << QStringList{"SigDir",       "SigId",        "SquareId",
                                            "SigGrp",       "SigSubGrp",    "StreamIndex",
                                            "Stream",       "StreamOffset", "StreamWidth",
                                            "Port",         "PayloadType",  "Samples",
                                            "EncodingType", "GMID",         "RefClk",
                                            "Domain",       "Idx",          "NmosFlow",
                                            "NmosSender"}
                             << QStringList{"SigDir", "SigId", "SigSubGrp", "Idx"};
    // The key leaves out LIONum, InUse, Input and Invert, so two circuits of one signal with equal
    // remote unit, card, circuit and function cannot both be stored.
    QTest::newRow("LIOs") << false << "LIOs"
                          << QStringList{"SquareId", "SigId",    "SigDir",  "LIONum",
                                         "InUse",    "Card",     "Circuit", "Input",
                                         "Invert",   "Function", "Hint",    "RemoteSquare"}
                          << QStringList{"SigId", "SigDir",  "RemoteSquare",
                                         "Card",  "Circuit", "Function"};
    QTest::newRow("SilenceDetect")
        << false << "SilenceDetect"
        << QStringList{"ID",          "SigId",       "SquareId",     "Threshold",
                       "DurFailover", "DurFailback", "AutoFailover", "AutoFailback"}
        << QStringList{"ID"};
    for (const char* table : {"SigAes67VisSrc", "SigAes67VisDst"}) {
        QTest::newRow(table) << false << table << QStringList{"ID", "SigId", "SquareId", "Visible"}
                             << QStringList{"ID"};
    }
    QTest::newRow("Visibility") << false << "Visibility"
                                << QStringList{"ID", "SquareId", "DstId", "Yes", "SrcId"}
                                << QStringList{"ID"};
    QTest::newRow("XPFilter") << true << "XPFilter"
                              << QStringList{"ID",        "Filtername", "UseLocation",  "Location",
                                             "UseType",   "Type",       "UseDirection", "Direction",
                                             "UseSquare", "SquareId",   "UseSigName",   "SigName"}
                              << QStringList{"ID"};
    QTest::newRow("XPView") << true << "XPView" << QStringList{"ID", "Viewname", "Filtername"}
                            << QStringList{"ID"};
}

void tst_tcDbSchema::tables()
{
    QFETCH(bool, views);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, key);

    tcDbController& db = Db();
    QVERIFY(db.Initialize(m_viewsDir.path()));
    QStringList keyColumns;
    QCOMPARE(TableInfo(views ? db.ViewsDb() : db.SystemDb(), table, &keyColumns), columns);
    QCOMPARE(keyColumns, key);
}

void tst_tcDbSchema::systemDatabaseStartsEmptyWithItsIndexes()
{
    tcDbController& db = Db();
    QVERIFY(db.Initialize(m_viewsDir.path()));
    QVERIFY(db.SystemDb().isOpen());
    QVERIFY(db.ViewsDb().isOpen());
    for (const QString& table : kSystemTables) {
        QCOMPARE(RowCount(table), 0);
    }

    QSqlQuery query(db.SystemDb());
    // The sql column is NULL for indexes SQLite creates by itself for keys and unique constraints,
    // so the filter leaves those made with CREATE INDEX.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT name, tbl_name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL "
        "ORDER BY name")));
    QStringList indexes;
    while (query.next()) {
        indexes << query.value(0).toString() + "@" + query.value(1).toString();
    }
    QCOMPARE(indexes,
             (QStringList{"lio_circuit_index@LIOs", "lio_trell_circuit_index@LIOs",
                          "sig_dst_alias_base_index@SignalsDest",
                          "sig_src_alias_base_index@SignalsSource", "sig_stream_index@Streams"}));
}

// SQLite refuses an INSERT without a column list when the number of values differs from the number
// of columns. A column added to one of these tables must therefore raise its count here as well as
// extend its list in tables_data.
void tst_tcDbSchema::fullRowsInsertWithPositionalPlaceholders_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("count");
    QTest::newRow("sources") << "SignalsSource" << 34;
    QTest::newRow("destinations") << "SignalsDest" << 33;
    QTest::newRow("translators") << "SignalTransDest" << 6;
    QTest::newRow("streams") << "Streams" << 19;
    QTest::newRow("lios") << "LIOs" << 12;
}

void tst_tcDbSchema::fullRowsInsertWithPositionalPlaceholders()
{
    QFETCH(QString, table);
    QFETCH(int, count);

    tcDbController& db = Db();
    QVERIFY(db.Initialize(m_viewsDir.path()));
    QVariantList values;
    // The values 1 to count only have to be accepted; their meaning plays no part. The final count
    // of 1 also relies on the table being empty after Initialize.
    for (int i = 0; i < count; ++i) {
        values << i + 1;
    }
    QSqlQuery query(db.SystemDb());
    QVERIFY2(
        DbExec(
            query,
            QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (%2)").arg(table, Placeholders(count)),
            values),
        qPrintable(query.lastError().text()));
    QCOMPARE(RowCount(table), 1);
}

void tst_tcDbSchema::lioRowsDifferingOnlyInNumberOrUseCollide()
{
    tcDbController& db = Db();
    QVERIFY(db.Initialize(m_viewsDir.path()));
    const QString insert =
        QStringLiteral("INSERT OR REPLACE INTO LIOs VALUES (%1)").arg(Placeholders(12));
    // Unit, id, direction, number, in use, card, circuit, input, invert, function, hint, remote.
    QSqlQuery query(db.SystemDb());
    // Both rows have the key 0xC00001, 1, 3, 2, 7, 40 in key order. They differ in LIONum (0 and
    // 5), InUse (1 and 2) and Hint, so INSERT OR REPLACE drops the first row and keeps the second.
    QVERIFY(DbExec(query, insert, {3, 0xC00001, 1, 0, 1, 2, 7, 0, 0, 40, "first", 3}));
    QVERIFY(DbExec(query, insert, {3, 0xC00001, 1, 5, 2, 2, 7, 0, 0, 40, "second", 3}));

    QCOMPARE(RowCount(QStringLiteral("LIOs")), 1);
    QVERIFY(query.exec(QStringLiteral("SELECT LIONum, Hint FROM LIOs")) && query.next());
    QCOMPARE(query.value(0).toInt(), 5);
    QCOMPARE(query.value(1).toString(), QStringLiteral("second"));
}

void tst_tcDbSchema::viewsFileKeepsItsRowsAcrossRestarts()
{
    tcDbController& db = Db();
    // A folder of its own, because the test needs a views file that does not exist yet and
    // m_viewsDir may already hold one.
    const QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("TLNX-Views.db"));
    QVERIFY(!QFile::exists(file));
    QVERIFY(db.Initialize(folder.path()));
    QVERIFY(QFile::exists(file));

    QSqlQuery query(db.ViewsDb());
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM XPView")) && query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    // The quotes, semicolon and %1 must come back unchanged after the restart, so the name goes in
    // as a bound value.
    QVERIFY(DbExec(query, QStringLiteral("INSERT INTO XPView (Viewname, Filtername) VALUES (?, ?)"),
                   {"Studio 'A'; %1", "Mics"}));
    QVERIFY(
        DbExec(query, QStringLiteral("INSERT INTO XPFilter (Filtername) VALUES (?)"), {"Mics"}));
    // Assigning an empty query releases the statement held on the views connection, so nothing
    // here still uses it when Close runs.
    query = QSqlQuery();
    db.Close();

    QVERIFY(db.Initialize(folder.path()));
    QSqlQuery again(db.ViewsDb());
    QVERIFY(again.exec(QStringLiteral("SELECT Viewname FROM XPView")) && again.next());
    QCOMPARE(again.value(0).toString(), QStringLiteral("Studio 'A'; %1"));
    QVERIFY(again.exec(QStringLiteral("SELECT COUNT(*) FROM XPFilter")) && again.next());
    QCOMPARE(again.value(0).toInt(), 1);
}

void tst_tcDbSchema::unopenableViewsFileLeavesSystemDatabaseWorking()
{
    tcDbController& db = Db();
    // The parent folder does not exist, and SQLite creates files but no folders, so the views
    // database cannot open. Initialize reports false, yet signals must still be stored and counted
    // in the system database.
    QVERIFY(!db.Initialize(m_viewsDir.filePath(QStringLiteral("missing/folder"))));
    QVERIFY(db.SystemDb().isOpen());
    QVERIFY(!db.ViewsDb().isOpen());
    QVERIFY(InsertRow(kSources, SignalRow(0x00400001)));
    QCOMPARE(db.GetTotalNumSignals(kDbDirSource), 1);
}

void tst_tcDbSchema::defaultSignalRecord()
{
    // The default of lioControlDst is 0xFFFF, while id and connectedSource have all 32 bits set,
    // so one comparison value does not fit all three.
    const tcSigDbRec item;
    QCOMPARE(item.id, 0xFFFFFFFFu);
    QCOMPARE(item.connectedSource, 0xFFFFFFFFu);
    QCOMPARE(item.lioControlDst, 0xFFFFu);
    QVERIFY(item.name.isEmpty() && item.location.isEmpty() && item.hint.isEmpty());
    QVERIFY(item.nmosId.isEmpty());
    QVERIFY(!item.alias && !item.locked && !item.aesDetect);
    QCOMPARE(item.aliasBase, 0u);
}

// Runs with a QCoreApplication, so no display is needed. The Q_OBJECT class is defined in a .cpp,
// which is why the moc output is included below it.
QTEST_GUILESS_MAIN(tst_tcDbSchema)
#include "tst_tcDbSchema.moc"
