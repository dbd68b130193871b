/*
 * Holds the table and index layouts of the system and views databases as data and turns them into
 * SQL. Each database has a list of steps; Run goes through it from top to bottom, building and
 * executing the text of one table or index per step. A failing step neither stops the run nor
 * reaches the caller, and a step's flag decides whether its outcome is logged. The layouts are
 * filled during static initialization, so static initializers of other files must not depend on
 * them.
 */
#include "gui/db/tcDbSchema.h"

#include "gui/appbase/LogCategories.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace {

struct tcColumn
{
    const char* name;
    const char* type;
};

struct tcTable
{
    const char* name;
    std::vector<tcColumn> columns;
    // Empty when the table has none; tables numbering their rows declare ID as primary key.
    const char* primaryKey;
};

struct tcIndex
{
    const char* name;
    const char* table;
    const char* columns;
};

// The creation statements of one database in order; an index names the table it follows.
struct tcStep
{
    // One of the two pointers is set in each step: Run takes the table when it is not null and
    // otherwise dereferences the index without a check.
    const tcTable* table;
    const tcIndex* index;
    // Its error text goes to the log.
    bool reportError;
};

// In SQLite this is an affinity, not a check: a text that looks like a number is stored as one, so
// "007" would come back as 7. Names and other free text therefore belong in TEXT columns.
const char* const kNumeric = "NUMERIC";
const char* const kText = "TEXT";
const char* const kBlob = "BLOB";
// SQLite makes a column of exactly this type the row number itself and assigns it when an insert
// leaves it out or gives NULL.
const char* const kRowId = "INTEGER PRIMARY KEY";

// The 29 columns that sources and destinations share: 10 general ones, a card and circuit pair for
// each of 8 channels, and 3 for alias and gain. With its own columns appended, SignalsSource has
// 34 and SignalsDest 33.
std::vector<tcColumn> SignalColumns()
{
    std::vector<tcColumn> columns = {
        {"SigId", kNumeric},  {"SquareId", kNumeric},  {"SigOffset", kNumeric}, {"Width", kNumeric},
        {"SigGrp", kNumeric}, {"SigSubGrp", kNumeric}, {"Name", kText},         {"Location", kText},
        {"Hint", kText},      {"NmosUuid", kBlob},
    };
    static const char* const kChannelColumns[] = {
        "Aud1Card", "Aud1Circuit", "Aud2Card", "Aud2Circuit", "Aud3Card", "Aud3Circuit",
        "Aud4Card", "Aud4Circuit", "Aud5Card", "Aud5Circuit", "Aud6Card", "Aud6Circuit",
        "Aud7Card", "Aud7Circuit", "Aud8Card", "Aud8Circuit"};
    for (const char* name : kChannelColumns) {
        columns.push_back({name, kNumeric});
    }
    columns.push_back({"Alias", kNumeric});
    columns.push_back({"AliasBase", kNumeric});
    columns.push_back({"GainType", kNumeric});
    return columns;
}

std::vector<tcColumn> Append(std::vector<tcColumn> columns, std::vector<tcColumn> more)
{
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

const tcTable kSignalsSource = {"SignalsSource",
                                Append(SignalColumns(), {{"PktType", kNumeric},
                                                         {"DstLIOCtrl", kNumeric},
                                                         {"TransLatency", kNumeric},
                                                         {"AESDetect", kNumeric},
                                                         {"Aes67Vis", kNumeric}}),
                                "SigId"};

const tcTable kSignalsDest = {
    "SignalsDest",
    Append(
        SignalColumns(),
        {{"SrcId", kNumeric}, {"Locked", kNumeric}, {"Silence", kNumeric}, {"Aes67Vis", kNumeric}}),
    "SigId"};

const tcTable kSignalTransDest = {"SignalTransDest",
                                  {{"SigId", kNumeric},
                                   {"SquareId", kNumeric},
                                   {"Name", kText},
                                   {"SigGrp", kNumeric},
                                   {"SigSubGrp", kNumeric},
                                   {"SrcId", kNumeric}},
                                  "SigId"};

// tcDbLioStreamWriter hands its insert the table name and a column count but no column names, so
// stream values must come in the order of these 19 columns. Moving or adding one here means
// changing the row builder and its count as well. Within one signal and SigSubGrp, Idx must
// differ: of two rows with Idx 0, INSERT OR REPLACE keeps the later.
const tcTable kStreams = {"Streams",
                          {{"SigDir", kNumeric},
                           {"SigId", kNumeric},
                           {"SquareId", kNumeric},
                           {"SigGrp", kNumeric},
                           {"SigSubGrp", kNumeric},
                           {"StreamIndex", kNumeric},
                           {"Stream", kNumeric},
                           {"StreamOffset", kNumeric},
                           {"StreamWidth", kNumeric},
                           {"Port", kNumeric},
                           {"PayloadType", kNumeric},
                           {"Samples", kNumeric},
                           {"EncodingType", kNumeric},
                           {"GMID", kText},
                           {"RefClk", kNumeric},
                           {"Domain", kNumeric},
                           {"Idx", kNumeric},
                           {"NmosFlow", kBlob},
                           {"NmosSender", kBlob}},
                          "SigDir, SigId, SigSubGrp, Idx"};

// The column order binds the LIO row builder in the same way. Function is part of the key, so a
// signal may hold one circuit twice under different functions. The key leads with SigId and
// SigDir, the two columns by which the writer deletes a signal's rows.
const tcTable kLios = {"LIOs",
                       {{"SquareId", kNumeric},
                        {"SigId", kNumeric},
                        {"SigDir", kNumeric},
                        {"LIONum", kNumeric},
                        {"InUse", kNumeric},
                        {"Card", kNumeric},
                        {"Circuit", kNumeric},
                        {"Input", kNumeric},
                        {"Invert", kNumeric},
                        {"Function", kNumeric},
                        {"Hint", kText},
                        {"RemoteSquare", kNumeric}},
                       "SigId, SigDir, RemoteSquare, Card, Circuit, Function"};

// The key is the row number, so the table itself would accept two rows for one SigId; keeping one
// per destination is up to the writer.
const tcTable kSilenceDetect = {"SilenceDetect",
                                {{"ID", kRowId},
                                 {"SigId", kNumeric},
                                 {"SquareId", kNumeric},
                                 {"Threshold", kNumeric},
                                 {"DurFailover", kNumeric},
                                 {"DurFailback", kNumeric},
                                 {"AutoFailover", kNumeric},
                                 {"AutoFailback", kNumeric}},
                                ""};

// Stands above the two tables that copy it, because objects in one file are initialized in the
// order they are defined.
const std::vector<tcColumn> kAes67VisColumns = {
    {"ID", kRowId}, {"SigId", kNumeric}, {"SquareId", kNumeric}, {"Visible", kNumeric}};
const tcTable kSigAes67VisSrc = {"SigAes67VisSrc", kAes67VisColumns, ""};
const tcTable kSigAes67VisDst = {"SigAes67VisDst", kAes67VisColumns, ""};

const tcTable kVisibility = {"Visibility",
                             {{"ID", kRowId},
                              {"SquareId", kNumeric},
                              {"DstId", kNumeric},
                              {"Yes", kNumeric},
                              {"SrcId", kNumeric}},
                             ""};

const tcTable kXpFilter = {"XPFilter",
                           {{"ID", kRowId},
                            {"Filtername", kText},
                            {"UseLocation", kNumeric},
                            {"Location", kText},
                            {"UseType", kNumeric},
                            {"Type", kNumeric},
                            {"UseDirection", kNumeric},
                            {"Direction", kNumeric},
                            {"UseSquare", kNumeric},
                            {"SquareId", kNumeric},
                            {"UseSigName", kNumeric},
                            {"SigName", kText}},
                           ""};

// Neither name is unique here, so one view name may occur in several rows.
const tcTable kXpView = {
    "XPView", {{"ID", kRowId}, {"Viewname", kText}, {"Filtername", kText}}, ""};

const tcIndex kSrcAliasIndex = {"sig_src_alias_base_index", "SignalsSource", "AliasBase"};
const tcIndex kDstAliasIndex = {"sig_dst_alias_base_index", "SignalsDest", "AliasBase"};
// Covers the two columns that select one signal's streams, as the stream writer's delete does.
const tcIndex kStreamIndex = {"sig_stream_index", "Streams", "SigDir, SigId"};
const tcIndex kLioCircuitIndex = {"lio_circuit_index", "LIOs", "Card, Circuit"};
const tcIndex kLioTrellCircuitIndex = {"lio_trell_circuit_index", "LIOs",
                                       "Card, Circuit, SquareId"};

// A table must come before its indexes, since SQLite refuses an index on a table that does not
// exist. Just the Streams table, its index and the LIOs table report their outcome; a failure of
// another step shows only when a later statement misses the table or index.
const std::vector<tcStep> kSystemSteps = {
    {&kSignalsSource, nullptr, false},   {nullptr, &kSrcAliasIndex, false},
    {&kSignalsDest, nullptr, false},     {nullptr, &kDstAliasIndex, false},
    {&kSignalTransDest, nullptr, false}, {&kStreams, nullptr, true},
    {nullptr, &kStreamIndex, true},      {&kLios, nullptr, true},
    {nullptr, &kLioCircuitIndex, false}, {nullptr, &kLioTrellCircuitIndex, false},
    {&kSilenceDetect, nullptr, false},   {&kSigAes67VisSrc, nullptr, false},
    {&kSigAes67VisDst, nullptr, false},  {&kVisibility, nullptr, false},
};

// The views file outlives the program, so these steps also meet tables that already exist. They
// leave such tables and their rows alone, which also means that a column added to the layout does
// not appear in an existing file.
const std::vector<tcStep> kViewsSteps = {
    {&kXpFilter, nullptr, false},
    {&kXpView, nullptr, false},
};

// For XPView this gives "CREATE TABLE IF NOT EXISTS XPView (ID INTEGER PRIMARY KEY, Viewname TEXT,
// Filtername TEXT)".
QString CreateTableText(const tcTable& table)
{
    QStringList parts;
    for (const tcColumn& column : table.columns) {
        parts << QStringLiteral("%1 %2").arg(QLatin1String(column.name),
                                             QLatin1String(column.type));
    }
    // A table whose ID column already declares the key must not get this clause, as SQLite rejects
    // a second primary key. The pointer is read unchecked, so "no key" is an empty string, never
    // null.
    if (*table.primaryKey != '\0') {
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(QLatin1String(table.primaryKey));
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(QLatin1String(table.name), parts.join(QStringLiteral(", ")));
}

QString CreateIndexText(const tcIndex& index)
{
    // Without IF NOT EXISTS, a second run on the same open database fails for each index; the
    // system steps expect the empty database of a new in-memory connection.
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(QLatin1String(index.name), QLatin1String(index.table), QLatin1String(index.columns));
}

void Run(QSqlDatabase& db, const std::vector<tcStep>& steps)
{
    for (const tcStep& step : steps) {
        // A new query for each step, so the error read below belongs to this statement alone.
        QSqlQuery query(db);
        query.exec(step.table != nullptr ? CreateTableText(*step.table)
                                         : CreateIndexText(*step.index));
        if (!step.reportError) {
            continue;
        }
        // The empty text of a statement that succeeded is tracing; any other is a failure.
        const QSqlError error = query.lastError();
        if (error.type() == QSqlError::NoError) {
            qDebug().noquote() << error.text();
        } else {
            qCWarning(lcDb).noquote() << error.text();
        }
    }
}

} // namespace

void tcDbSchema::CreateSystemTables(QSqlDatabase& db)
{
    Run(db, kSystemSteps);
}

void tcDbSchema::CreateViewsTables(QSqlDatabase& db)
{
    Run(db, kViewsSteps);
}
