/*
 * Gives the program one access point to two SQLite databases: an in-memory one for signals,
 * streams and their states, and a file for filters and views. Most calls build a helper object
 * around the matching connection, forward the arguments and drop the helper; the signal reader is
 * kept between calls. Initialize has to run before the data calls, and Close or a second
 * Initialize discards the in-memory rows. A Qt connection belongs to the thread that created it,
 * so calls belong in the thread that ran Initialize.
 */
#include "gui/db/tcDbController.h"

#include "common/core/SignalId.h"
#include "gui/appbase/LogCategories.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbCircuitLists.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbLioStreamWriter.h"
#include "gui/db/tcDbSchema.h"
#include "gui/db/tcDbSignalListWriter.h"
#include "gui/db/tcDbSignalLookups.h"
#include "gui/db/tcDbSignalQueries.h"
#include "gui/db/tcDbSignalReader.h"
#include "gui/db/tcDbSignalWriter.h"
#include "gui/db/tcDbStatusWriter.h"
#include "gui/db/tcDbViews.h"
#include "gui/db/tcDbVisibility.h"

#include <QDebug>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A statement text and the values for its placeholders, the first value for the first "?". Code
// that adds a placeholder to the text must append its value as well.
struct tcStatement
{
    QString text;
    QVariantList values;
};

// Counts the translator destinations of a set whose source compares with "no signal" by
// `sourceTest` ("=" free, "<>" connected), on the units that compare with `unit` by `unitTest`;
// unit 0 counts every unit.
tcStatement TranslatorCount(uint32_t set, const char* sourceTest, uint32_t unit,
                            const char* unitTest)
{
    // For set 2, "=", unit 5 and "<>" the conditions read [SigSubGrp]=? AND [SrcId]=? AND
    // [SquareId]<>?, with 2, kNoSignal and 5 bound in that order. The tests become part of the
    // text, so they must be fixed operators; the numbers are bound.
    tcStatement count{
        QStringLiteral("SELECT COUNT(*) FROM SignalTransDest WHERE [SigSubGrp]=? AND [SrcId]%1?")
            .arg(QLatin1String(sourceTest)),
        {DbU32(set), DbU32(kNoSignal)}};
    if (unit != 0) {
        count.text += QStringLiteral(" AND [SquareId]%1?").arg(QLatin1String(unitTest));
        count.values << DbU32(unit);
    }
    return count;
}

} // namespace

tcDbController& tcDbController::GetInstance()
{
    // Built on the first call, which C++ guards against two threads arriving at once, and
    // destroyed at program exit.
    static tcDbController instance;
    return instance;
}

tcDbController::~tcDbController()
{
    // At exit Qt's connection registry may already be gone, so the connections are only closed.
    m_reader.reset();
    // Unlike in Close, a failure is not logged here and the connection names stay registered.
    m_systemDb.close();
    m_viewsDb.close();
}

bool tcDbController::Initialize(const QString& viewsFolder)
{
    // addDatabase replaces a connection of the same name that is still registered, so an earlier
    // pair is first taken down in the proper order. On the very first call Close finds nothing to
    // remove.
    Close();

    m_systemDb =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kSystemConnection));
    // SQLite gives each plain :memory: connection a private database that vanishes when it closes.
    // The helpers therefore have to work on this very connection; a second one would see none of
    // the tables.
    m_systemDb.setDatabaseName(QStringLiteral(":memory:"));
    const bool systemOpen = m_systemDb.open();
    // Statements on a connection that did not open could only fail.
    if (systemOpen) {
        tcDbSchema::CreateSystemTables(m_systemDb);
    }

    m_viewsDb =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kViewsConnection));
    // SQLite creates a missing file when it opens the database, but not a missing folder, in which
    // case open fails.
    m_viewsDb.setDatabaseName(QDir(viewsFolder).filePath(QLatin1String(kViewsFileName)));
    // Tried even when the system database did not open, so the views may be usable although the
    // result is false.
    const bool viewsOpen = m_viewsDb.open();
    if (viewsOpen) {
        tcDbSchema::CreateViewsTables(m_viewsDb);
    }
    return systemOpen && viewsOpen;
}

void tcDbController::Close()
{
    // Its prepared statements belong to the connection, which does not close while they live.
    m_reader.reset();
    for (QSqlDatabase* db : {&m_systemDb, &m_viewsDb}) {
        // Read before closing, because isOpen is false afterwards, and a failed close could then
        // not be told from a connection that was never open.
        const bool wasOpen = db->isOpen();
        db->close();
        // An open connection has no connection error until closing it fails.
        if (wasOpen && db->lastError().type() == QSqlError::ConnectionError) {
            qCWarning(lcDb).noquote() << QStringLiteral("Database: Close %1 Failed with Error: %2")
                                             .arg(db->connectionName(), db->lastError().text());
        }
    }
    // removeDatabase expects that no QSqlDatabase object still refers to the connection, and these
    // members do, so they are emptied before the names are removed. The loop above still needs
    // them for the connection name and the error text.
    m_systemDb = QSqlDatabase();
    m_viewsDb = QSqlDatabase();
    for (const char* name : {kSystemConnection, kViewsConnection}) {
        // The names are not registered before the first Initialize or after an earlier Close, so
        // the check lets Close run at any time and more than once.
        if (QSqlDatabase::contains(QLatin1String(name))) {
            QSqlDatabase::removeDatabase(QLatin1String(name));
        }
    }
}

bool tcDbController::IsSquareSignal(uint32_t direction, uint32_t unit, uint32_t id)
{
    // The lookup helper lives for this statement only and works on the shared system connection.
    // The other lookups below follow the same pattern, so nothing held in the helper object itself
    // carries over to the next call.
    return tcDbSignalLookups(m_systemDb).IsSquareSignal(direction, unit, id);
}

int tcDbController::GetFreeSigOffset(uint32_t direction, uint32_t unit, uint32_t kindCode,
                                     uint32_t deviceType, uint32_t set)
{
    return tcDbSignalLookups(m_systemDb)
        .GetFreeSigOffset(direction, unit, kindCode, deviceType, set);
}

QString tcDbController::GetSignalName(uint32_t direction, uint32_t id)
{
    return tcDbSignalLookups(m_systemDb).GetSignalName(direction, id);
}

QString tcDbController::GetSignalLocation(uint32_t direction, uint32_t id)
{
    return tcDbSignalLookups(m_systemDb).GetSignalLocation(direction, id);
}

int tcDbController::GetSignalWidth(uint32_t direction, uint32_t id)
{
    return tcDbSignalLookups(m_systemDb).GetSignalWidth(direction, id);
}

// An int64_t holds every uint32_t ID and negative values besides, so narrowing the result before
// testing it would merge the two ranges. The same goes for GetLioSigId.
int64_t tcDbController::GetConnectedSignal(uint32_t direction, uint32_t id)
{
    return tcDbSignalLookups(m_systemDb).GetConnectedSignal(direction, id);
}

int64_t tcDbController::GetLioSigId(uint32_t remoteUnit, uint32_t card, uint32_t circuit)
{
    return tcDbSignalLookups(m_systemDb).GetLioSigId(remoteUnit, card, circuit);
}

// The ID comes before the direction here, while GetSignalName and its neighbours take the
// direction first. Both are uint32_t, so swapped arguments compile without complaint.
int tcDbController::GetLioFunction(uint32_t id, uint32_t direction, uint32_t card, uint32_t circuit,
                                   uint32_t remoteUnit)
{
    return tcDbSignalLookups(m_systemDb).GetLioFunction(id, direction, card, circuit, remoteUnit);
}

int tcDbController::GetStreamPort(uint32_t direction, uint32_t id)
{
    return tcDbSignalLookups(m_systemDb).GetStreamPort(direction, id);
}

int tcDbController::GetStreamPayloadType(uint32_t direction, uint32_t id)
{
    return tcDbSignalLookups(m_systemDb).GetStreamPayloadType(direction, id);
}

uint32_t tcDbController::GetTransDstBySrc(uint32_t srcId)
{
    return tcDbSignalLookups(m_systemDb).GetTransDstBySrc(srcId);
}

bool tcDbController::GetDBSignalItem(uint32_t direction, uint32_t id, tcSigDbRec& item)
{
    return tcDbSignalLookups(m_systemDb).GetDBSignalItem(direction, id, item);
}

// Works from the record alone through a static function, so it needs no open database.
QString tcDbController::GetWidthName(const tcSigDbRec& item)
{
    return tcDbSignalLookups::GetWidthName(item);
}

// The status writer is given the notifier as well as the connection, whereas the lookups above get
// the connection alone.
bool tcDbController::DstStatusUpdate(uint32_t dstId, uint32_t srcId, uint8_t locked, uint8_t alias)
{
    return tcDbStatusWriter(m_systemDb, m_notifier).DstStatusUpdate(dstId, srcId, locked, alias);
}

bool tcDbController::SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                                     uint32_t stream0, uint32_t streamOffsets)
{
    return tcDbStatusWriter(m_systemDb, m_notifier)
        .SrcStatusUpdate(srcId, lioControlDst, alias, stream0, streamOffsets);
}

// The fifth argument is stream1 here but streamOffsets in the shorter overload. Both are uint32_t,
// so leaving one argument out does not fail to compile; it selects the other overload and shifts
// the meaning.
bool tcDbController::SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                                     uint32_t stream0, uint32_t stream1, uint32_t streamOffsets)
{
    return tcDbStatusWriter(m_systemDb, m_notifier)
        .SrcStatusUpdate(srcId, lioControlDst, alias, stream0, stream1, streamOffsets);
}

bool tcDbController::GetSilenceDetect(uint32_t dstId, tcIddK7Gui::tcSilenceEntry& entry)
{
    // This ID is answered with true and without a query, and the entry stays as the caller passed
    // it. A result of true alone therefore does not prove that a row was read.
    if (dstId == 0xFFFFFFFF) {
        return true;
    }
    QSqlQuery query(m_systemDb);
    // A failed statement and a destination without a row both give false, and the entry is
    // untouched in either case.
    if (!DbExec(query, QStringLiteral("SELECT * FROM SilenceDetect WHERE [SigId]=?"),
                {DbU32(dstId)}) ||
        !query.next()) {
        return false;
    }
    entry.dstId = dstId;
    // Read as a signed number, so a negative threshold survives. The durations are unsigned 16-bit
    // values, and a larger stored number would lose its upper bits: 65537 would come out as 1.
    entry.threshold = static_cast<int16_t>(query.value(QStringLiteral("Threshold")).toInt());
    entry.failbackDuration =
        static_cast<uint16_t>(query.value(QStringLiteral("DurFailback")).toUInt());
    entry.failoverDuration =
        static_cast<uint16_t>(query.value(QStringLiteral("DurFailover")).toUInt());
    entry.autoFailback = query.value(QStringLiteral("AutoFailback")).toBool();
    entry.autoFailover = query.value(QStringLiteral("AutoFailover")).toBool();
    return true;
}

bool tcDbController::SetSilenceDetect(const tcIddK7Gui::tcSilenceEntry& entry)
{
    // This lookup chooses between INSERT and UPDATE below; a null ID is taken to mean that the
    // destination has no row yet.
    const QVariant rowId =
        DbFirstValue(m_systemDb, QStringLiteral("SELECT ID FROM SilenceDetect WHERE [SigId]=?"),
                     {DbU32(entry.dstId)}, QStringLiteral("ID"));
    // One list serves both statements, which name their columns in the same order: failover before
    // failback, and SigId last because the UPDATE needs it in its WHERE. A change of order here
    // has to be made in both texts. The unit is derived from the destination ID, so the caller
    // does not supply it separately.
    const QVariantList values = {DbU32(SigIdUnit(entry.dstId)),
                                 entry.threshold,
                                 entry.failoverDuration,
                                 entry.failbackDuration,
                                 entry.autoFailover ? 1 : 0,
                                 entry.autoFailback ? 1 : 0,
                                 DbU32(entry.dstId)};
    QSqlQuery query(m_systemDb);
    // One row per destination: an existing row is rewritten in place and keeps its ID.
    if (rowId.isNull()) {
        return DbExec(query,
                      QStringLiteral("INSERT INTO SilenceDetect (SquareId, Threshold, DurFailover, "
                                     "DurFailback, AutoFailover, AutoFailback, SigId) VALUES (?, "
                                     "?, ?, ?, ?, ?, ?)"),
                      values);
    }
    return DbExec(query,
                  QStringLiteral("UPDATE SilenceDetect SET SquareId = ?, Threshold = ?, "
                                 "DurFailover = ?, DurFailback = ?, AutoFailover = ?, "
                                 "AutoFailback = ? WHERE SigId = ?"),
                  values);
}

// The text has to select one number as its first column, as COUNT(*) does, since only the first
// column of the first row is read. The caller's name in "who" serves the log message alone.
int tcDbController::Count(const QString& text, const QVariantList& values, const char* who)
{
    QSqlQuery query(m_systemDb);
    if (!DbExec(query, text, values)) {
        qCWarning(lcDb).noquote() << QStringLiteral(
                                         "Error: %1: Unable to get signals [failed to execute]!")
                                         .arg(QLatin1String(who));
        // Zero also stands for a failed statement, so a caller cannot tell a failure from an empty
        // table; only the log shows the difference.
        return 0;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

int tcDbController::GetTotalNumSignals(uint32_t direction)
{
    // SQL cannot bind a table name as a value, so it goes into the text. DbSignalTable returns one
    // of two fixed names whatever the direction holds, which keeps the text free of caller input.
    return Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(DbSignalTable(direction)), {},
                 "GetTotalNumSignals");
}

int tcDbController::GetTotalNumSignalsWidth(uint32_t direction, uint32_t width)
{
    return Count(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE [Width]=?").arg(DbSignalTable(direction)),
        {DbU32(width)}, "GetTotalNumSignalsWidth");
}

int tcDbController::GetTotalNumSignalsConnected(uint8_t distinct)
{
    // With two destinations on source 10 and one on source 11, distinct 1 gives 2, the number of
    // sources in use, and any other value gives 3, the number of connected destinations.
    // Destinations without a source hold kNoSignal and are left out in both cases.
    return Count(
        distinct == 1
            ? QStringLiteral("SELECT COUNT(DISTINCT SrcId) FROM SignalsDest WHERE [SrcId]<>?")
            : QStringLiteral("SELECT COUNT(*) FROM SignalsDest WHERE [SrcId]<>?"),
        {DbU32(kNoSignal)}, "GetTotalNumSignalsConnected");
}

int tcDbController::GetTotalNumSignalsSilence()
{
    // The table is fixed because only destinations have a Silence column.
    return Count(QStringLiteral("SELECT COUNT(*) FROM SignalsDest WHERE [Silence]=1"), {},
                 "GetTotalNumSignalsSilence");
}

int tcDbController::GetTotalNumSignalsAesErrorDetect()
{
    // The counterpart for sources, as AESDetect is missing from the destination table; hence
    // neither of these two counts takes a direction.
    return Count(QStringLiteral("SELECT COUNT(*) FROM SignalsSource WHERE [AESDetect]=1"), {},
                 "GetTotalNumSignalsAesErrorDetect");
}

int tcDbController::GetNumSignals(uint32_t direction, uint32_t unit)
{
    return Count(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE [SquareId]=?").arg(DbSignalTable(direction)),
        {DbU32(unit)}, "GetNumSignals");
}

int tcDbController::GetTranslatedDstSigNumAvailable(uint32_t set, uint32_t unit)
{
    // A nonzero unit is excluded, not selected. With 3 free destinations on unit 5 and 4 on unit
    // 6, unit 5 gives 4, and unit 0 gives all 7.
    const tcStatement count = TranslatorCount(set, "=", unit, "<>");
    return Count(count.text, count.values, "GetTranslatedDstSigNumAvailable");
}

int tcDbController::GetTranslatedDstSigNumUsed(uint32_t set, uint32_t unit)
{
    // Here a nonzero unit is the one that is counted, the opposite of
    // GetTranslatedDstSigNumAvailable. For the same nonzero unit the two results therefore cover
    // different units and do not add up to the size of the set.
    const tcStatement count = TranslatorCount(set, "<>", unit, "=");
    return Count(count.text, count.values, "GetTranslatedDstSigNumUsed");
}

void tcDbController::CountAliases(uint32_t direction, uint32_t& aliasBases, uint32_t& aliases)
{
    // Cleared first, so a failed query leaves both counts at 0 and not at the caller's old values.
    aliasBases = 0;
    aliases = 0;
    QSqlQuery query(m_systemDb);
    if (!DbExec(
            query,
            QStringLiteral("SELECT * FROM %1 WHERE [AliasBase]>0").arg(DbSignalTable(direction)))) {
        return;
    }
    while (query.next()) {
        // A row that names itself is a base, and a row that names another ID is an alias. The
        // SigId and AliasBase pairs 10/10, 11/10, 12/10 and 13/0 give one base and two aliases;
        // the query has already left out the last.
        if (query.value(QStringLiteral("SigId")) == query.value(QStringLiteral("AliasBase"))) {
            ++aliasBases;
        } else {
            ++aliases;
        }
    }
}

void tcDbController::clear_sys_table(const QString& table)
{
    // The empty optional stands for no unit, so the rows of the whole table are meant.
    DbClearRows(m_systemDb, table, std::nullopt);
}

void tcDbController::clear_sys_table(const QString& table, uint32_t unit)
{
    // Unit 0 is passed on like any other number and does not turn into the whole-table case,
    // unlike in the translator counts, where 0 means every unit.
    DbClearRows(m_systemDb, table, unit);
}

void tcDbController::ClearSystemTables()
{
    // RemoveSquare lists the same nine tables, so a new table with rows per unit has to be added
    // in both places. The views database is not touched, and the notifier is not called here.
    for (const char* table : {"SignalsDest", "SignalTransDest", "SignalsSource", "Streams", "LIOs",
                              "SilenceDetect", "SigAes67VisSrc", "SigAes67VisDst", "Visibility"}) {
        clear_sys_table(QLatin1String(table));
    }
}

void tcDbController::RemoveSquare(uint32_t unit)
{
    for (const char* table : {"SignalsDest", "SignalTransDest", "SignalsSource", "LIOs", "Streams",
                              "SilenceDetect", "SigAes67VisSrc", "SigAes67VisDst", "Visibility"}) {
        clear_sys_table(QLatin1String(table), unit);
    }
    // The notifier gets its lists only after the rows are gone. Both are default-constructed, so
    // they do not name the signals that were removed.
    m_notifier.SetSrcList(tlSrcPList());
    m_notifier.SetDstList(tlDstPList());
}

bool tcDbController::AddLIO(const tcSignal& record, uint32_t direction)
{
    // The writer for LIOs and streams is given no notifier, in contrast to the signal writers
    // further down.
    return tcDbLioStreamWriter(m_systemDb).AddLIO(record, direction);
}

bool tcDbController::AddStreams(const tcSignal& record, uint32_t direction)
{
    return tcDbLioStreamWriter(m_systemDb).AddStreams(record, direction);
}

// The ID comes first here and in DeleteSignalStreams, while DeleteSignal takes the direction
// first. Both are uint32_t, so a swapped call compiles and addresses the wrong rows.
void tcDbController::DeleteSignalLios(uint32_t id, uint32_t direction)
{
    // Nothing is reported: the rows that stayed are replaced when the signal is written again.
    static_cast<void>(tcDbLioStreamWriter(m_systemDb).DeleteLios(id, direction));
}

void tcDbController::DeleteSignalStreams(uint32_t id, uint32_t direction)
{
    // The cast marks the result as dropped on purpose, as for the LIOs above.
    static_cast<void>(tcDbLioStreamWriter(m_systemDb).DeleteStreams(id, direction));
}

bool tcDbController::UpdateSignalList(tlSrcPList list)
{
    // The list arrives by value and is moved on, so it must not be used in this function after the
    // call. The writer is built anew each time and thus gets the value that m_showSurfaceInternal
    // has at this moment.
    return tcDbSignalListWriter(m_systemDb, m_notifier, m_showSurfaceInternal)
        .UpdateSignalList(std::move(list));
}

bool tcDbController::UpdateDstSignalList(tlDstPList list)
{
    return tcDbSignalListWriter(m_systemDb, m_notifier, m_showSurfaceInternal)
        .UpdateDstSignalList(std::move(list));
}

bool tcDbController::UpdateDstTransSignalList(tlDstPList list)
{
    return tcDbSignalListWriter(m_systemDb, m_notifier, m_showSurfaceInternal)
        .UpdateDstTransSignalList(list);
}

bool tcDbController::AddSignal(uint32_t direction, const tcSignal& record)
{
    return tcDbSignalWriter(m_systemDb, m_notifier).AddSignal(direction, record);
}

bool tcDbController::AddDstTransSignal(const tcDstSignal& record)
{
    return tcDbSignalWriter(m_systemDb, m_notifier).AddDstTransSignal(record);
}

bool tcDbController::UpdateSignal(uint32_t direction, const tcSignal& record)
{
    return tcDbSignalWriter(m_systemDb, m_notifier).UpdateSignal(direction, record);
}

// Reports no result, unlike AddSignal and UpdateSignal, so a caller that depends on the removal
// has to look the signal up afterwards.
void tcDbController::DeleteSignal(uint32_t direction, uint32_t id)
{
    tcDbSignalWriter(m_systemDb, m_notifier).DeleteSignal(direction, id);
}

bool tcDbController::UpdateVisibility(const tcIddK7Gui::tcVisibility& record)
{
    return tcDbVisibility(m_systemDb).UpdateVisibility(record);
}

// Success and content come back separately, the one as the result and the other in srcIds, so an
// empty list should be judged together with the result.
bool tcDbController::GetVisibleSrcIds(uint32_t dstId, uint32_t yes, std::vector<uint32_t>& srcIds)
{
    return tcDbVisibility(m_systemDb).GetVisibleSrcIds(dstId, yes, srcIds);
}

bool tcDbController::UpdateAes67Visible(uint32_t direction, uint32_t id, bool visible)
{
    return tcDbVisibility(m_systemDb).UpdateAes67Visible(direction, id, visible);
}

bool tcDbController::ClearAes67Visible(uint32_t direction, uint32_t unit)
{
    return tcDbVisibility(m_systemDb).ClearAes67Visible(direction, unit);
}

bool tcDbController::IsAes67Visible(uint32_t direction, uint32_t id)
{
    return tcDbVisibility(m_systemDb).IsAes67Visible(direction, id);
}

std::vector<uint32_t> tcDbController::GetAes67VisibleIds(uint32_t direction)
{
    return tcDbVisibility(m_systemDb).GetAes67VisibleIds(direction);
}

// The unit comes before the direction here and in GetSquareCircuitMap, the reverse of
// GetNumSignals. Both are uint32_t, so the compiler does not notice a swap.
void tcDbController::GetSquareSignalsByCircuit(uint32_t unit, uint32_t direction,
                                               std::vector<tcCircuitSigRec>& out)
{
    tcDbCircuitLists(m_systemDb).GetSquareSignalsByCircuit(unit, direction, out);
}

std::map<uint32_t, tcCircuitSigRec> tcDbController::GetSquareCircuitMap(uint32_t unit,
                                                                        uint32_t direction)
{
    return tcDbCircuitLists(m_systemDb).GetSquareCircuitMap(unit, direction);
}

bool tcDbController::GetLiosByCircuit(uint32_t remoteUnit, uint32_t card, uint32_t circuit,
                                      std::vector<tcSigDbRec>& items)
{
    return tcDbCircuitLists(m_systemDb).GetLiosByCircuit(remoteUnit, card, circuit, items);
}

std::vector<tcLioDbRec> tcDbController::GetRemoteLios(uint32_t unit)
{
    return tcDbCircuitLists(m_systemDb).GetRemoteLios(unit);
}

// The map is keyed by unit, so a caller that needs several units can ask once and need not call
// GetRemoteLios for each.
std::map<uint32_t, std::vector<tcLioDbRec>> tcDbController::GetRemoteLiosByUnit()
{
    return tcDbCircuitLists(m_systemDb).GetRemoteLiosByUnit();
}

std::vector<tcSigDbRec> tcDbController::GetConnectedDstItems(uint32_t srcId)
{
    return tcDbCircuitLists(m_systemDb).GetConnectedDstItems(srcId);
}

tcDbSignalReader& tcDbController::SignalReader()
{
    // Created on first use and then kept, so that its prepared statements serve later calls too.
    // Close destroys it, and the next call after Initialize builds one for the new connection; a
    // reference returned here must therefore not be held across Close.
    if (!m_reader)
        m_reader = std::make_unique<tcDbSignalReader>(m_systemDb);
    return *m_reader;
}

// The row comes from a query of the caller, yet filling goes through the kept reader, so the
// system connection has to be set up as for GetSignal. The reader's result is dropped and the
// caller learns nothing of a failure.
void tcDbController::FillSignal(const QSqlRecord& row, uint32_t direction, tcSignal& record)
{
    static_cast<void>(SignalReader().FillSignal(row, direction, record));
}

bool tcDbController::GetSignal(uint32_t direction, uint32_t id, tcSignal& record)
{
    return SignalReader().GetSignal(direction, id, record);
}

std::vector<tcStreamRow> tcDbController::GetStreamRows(uint32_t direction)
{
    return SignalReader().GetStreamRows(direction);
}

std::vector<tcTransDstRow> tcDbController::GetTransDstRows()
{
    return SignalReader().GetTransDstRows();
}

// The condition has to fit the source table: it may test AESDetect or PktType, but SrcId, Locked
// and Silence belong in GetDstSignals.
std::vector<tcSrcSignal> tcDbController::GetSrcSignals(const tcDbCondition& condition,
                                                       const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetSrcSignals(condition, ordering);
}

std::vector<tcDstSignal> tcDbController::GetDstSignals(const tcDbCondition& condition,
                                                       const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetDstSignals(condition, ordering);
}

std::vector<tcSrcSignal> tcDbController::GetSrcSignalList(const tcDbCondition& condition,
                                                          const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetSrcSignalList(condition, ordering);
}

std::vector<tcDstSignal> tcDbController::GetDstSignalList(const tcDbCondition& condition,
                                                          const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetDstSignalList(condition, ordering);
}

std::vector<tcSigDbRec> tcDbController::GetSignalItems(uint32_t direction,
                                                       const tcDbCondition& condition,
                                                       const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetSignalItems(direction, condition, ordering);
}

std::vector<tcSigDbRec> tcDbController::GetSignalNames(uint32_t direction,
                                                       const tcDbCondition& condition,
                                                       const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetSignalNames(direction, condition, ordering);
}

std::vector<tcSigDbRec> tcDbController::GetSignalItemsWithCircuits(uint32_t direction,
                                                                   const tcDbCondition& condition,
                                                                   const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetSignalItemsWithCircuits(direction, condition, ordering);
}

std::vector<uint32_t> tcDbController::GetSignalIds(uint32_t direction,
                                                   const tcDbCondition& condition,
                                                   const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetSignalIds(direction, condition, ordering);
}

std::vector<uint32_t> tcDbController::GetConnectedIds(bool sources, const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetConnectedIds(sources, ordering);
}

std::vector<uint32_t> tcDbController::GetDstsBySrc(const std::vector<uint32_t>& sources,
                                                   const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetDstsBySrc(sources, ordering);
}

std::vector<uint32_t> tcDbController::GetSrcsOfDsts(const std::vector<uint32_t>& destinations,
                                                    const tcDbOrdering& ordering)
{
    return tcDbSignalQueries(m_systemDb).GetSrcsOfDsts(destinations, ordering);
}

std::vector<uint32_t> tcDbController::GetTransDstSrcIds(uint32_t unit)
{
    return tcDbSignalQueries(m_systemDb).GetTransDstSrcIds(unit);
}

bool tcDbController::GetDBSignalItemByCircuit(uint32_t direction, uint32_t unit, uint32_t card,
                                              uint32_t circuit, tcSigDbRec& item)
{
    return tcDbSignalQueries(m_systemDb)
        .GetDBSignalItemByCircuit(direction, unit, card, circuit, item);
}

// All four numbers are uint32_t, in the order direction, unit, card, circuit, so a mix-up
// compiles. GetLiosByCircuit takes no direction and starts with the unit.
bool tcDbController::GetSignalByCircuit(uint32_t direction, uint32_t unit, uint32_t card,
                                        uint32_t circuit, tcSigDbRec& item)
{
    return tcDbSignalQueries(m_systemDb).GetSignalByCircuit(direction, unit, card, circuit, item);
}

// Starts from an ID and needs the connection; a caller that already holds a tcSigDbRec can use
// GetWidthName without one.
QString tcDbController::GetSignalWidthText(uint32_t direction, uint32_t id)
{
    return tcDbSignalQueries(m_systemDb).GetSignalWidthText(direction, id);
}

// From here on the helpers work on the views connection. Its data lies in a file and outlasts
// Close, and neither ClearSystemTables nor RemoveSquare touches it.
bool tcDbController::UpdateXPFilter(const tcXpFilter& filter)
{
    return tcDbViews(m_viewsDb).UpdateXPFilter(filter);
}

bool tcDbController::UpdateXPView(const tcXpView& view)
{
    return tcDbViews(m_viewsDb).UpdateXPView(view);
}

bool tcDbController::RemoveXPView(const QString& viewName)
{
    return tcDbViews(m_viewsDb).RemoveXPView(viewName);
}

bool tcDbController::RemoveXPFilter(const QString& filterName)
{
    return tcDbViews(m_viewsDb).RemoveXPFilter(filterName);
}

bool tcDbController::GetXPFilter(const QString& filterName, tcXpFilter& filter)
{
    return tcDbViews(m_viewsDb).GetXPFilter(filterName, filter);
}

// Static like GetWidthName: the row already holds the data, so this works whether or not the views
// database is open.
void tcDbController::FillXPFilter(const QSqlRecord& row, tcXpFilter& filter)
{
    tcDbViews::FillXPFilter(row, filter);
}

// The map holds one entry per key and is walked in QString order, which compares character codes,
// so "Zone" comes before "area". GetXPViews fills the same kind of map.
void tcDbController::GetXPFilters(std::map<QString, tcXpFilter>& filters)
{
    tcDbViews(m_viewsDb).GetXPFilters(filters);
}

bool tcDbController::GetXPView(const QString& viewName, tcXpView& view)
{
    return tcDbViews(m_viewsDb).GetXPView(viewName, view);
}

void tcDbController::GetXPViews(std::map<QString, tcXpView>& views)
{
    tcDbViews(m_viewsDb).GetXPViews(views);
}

QStringList tcDbController::GetXPViewNames()
{
    return tcDbViews(m_viewsDb).GetXPViewNames();
}
