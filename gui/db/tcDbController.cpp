#include "gui/db/tcDbController.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcSigCap.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbRow.h"
#include "gui/db/tcDbSchema.h"
#include "gui/db/tcDbSignalReader.h"

#include <QDebug>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kUnknown = QStringLiteral("<unknown>");

QString Hex8(uint32_t id)
{
    return QString::fromStdString(HexU32ToStr(id));
}

void ReportNotUpdated(const char* who, uint32_t id)
{
    qDebug().noquote() << QStringLiteral("Error: %1: Unable to UPDATE signal %2!")
                              .arg(QLatin1String(who), Hex8(id));
}

uint32_t U32(const QVariant& value)
{
    return static_cast<uint32_t>(value.toLongLong());
}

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
    static tcDbController instance;
    return instance;
}

tcDbController::~tcDbController()
{
    // At exit Qt's connection registry may already be gone, so the connections are only closed.
    m_reader.reset();
    m_systemDb.close();
    m_viewsDb.close();
}

bool tcDbController::Initialize(const QString& viewsFolder)
{
    Close();

    m_systemDb =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kSystemConnection));
    m_systemDb.setDatabaseName(QStringLiteral(":memory:"));
    const bool systemOpen = m_systemDb.open();
    // Statements on a connection that did not open could only fail.
    if (systemOpen) {
        tcDbSchema::CreateSystemTables(m_systemDb);
    }

    m_viewsDb =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kViewsConnection));
    m_viewsDb.setDatabaseName(QDir(viewsFolder).filePath(QLatin1String(kViewsFileName)));
    const bool viewsOpen = m_viewsDb.open();
    if (viewsOpen) {
        tcDbSchema::CreateViewsTables(m_viewsDb);
    }
    return systemOpen && viewsOpen;
}

void tcDbController::Close()
{
    // Its prepared statements belong to the connection.
    m_reader.reset();
    m_systemDb.close();
    m_viewsDb.close();
    m_systemDb = QSqlDatabase();
    m_viewsDb = QSqlDatabase();
    for (const char* name : {kSystemConnection, kViewsConnection}) {
        if (QSqlDatabase::contains(QLatin1String(name))) {
            QSqlDatabase::removeDatabase(QLatin1String(name));
        }
    }
}

bool tcDbController::IsSquareSignal(uint32_t direction, uint32_t unit, uint32_t id)
{
    QSqlQuery query(m_systemDb);
    return DbExec(query,
                  QStringLiteral("SELECT * FROM %1 WHERE [SquareId]=? AND [SigId]=?")
                      .arg(DbSignalTable(direction)),
                  {DbU32(unit), DbU32(id)}) &&
           query.next();
}

int tcDbController::GetFreeSigOffset(uint32_t direction, uint32_t unit, uint32_t kindCode,
                                     uint32_t deviceType, uint32_t set)
{
    // Numbers are 9 bits wide and 511 is never handed out.
    constexpr int kFirstUnusable = 511;

    QSqlQuery query(m_systemDb);
    if (!DbExec(query,
                QStringLiteral("SELECT * FROM %1 WHERE [SquareId]=? ORDER BY [SigOffset]")
                    .arg(DbSignalTable(direction)),
                {DbU32(unit)})) {
        return -1;
    }
    if (kindCode == 0xFFFE) {
        deviceType = kSigDevPcDriver;
        set = 1;
    }
    int candidate = 1;
    while (query.next() && candidate < kFirstUnusable) {
        const uint32_t id = U32(query.value(QStringLiteral("SigId")));
        const int number = query.value(QStringLiteral("SigOffset")).toInt();
        if (SigIdDeviceType(id) != deviceType || SigIdSet(id) != set || number == 0) {
            continue;
        }
        if (number != candidate) {
            return candidate;
        }
        ++candidate;
    }
    return candidate >= kFirstUnusable ? -1 : candidate;
}

QVariant tcDbController::SignalValue(uint32_t direction, uint32_t id, const QString& column)
{
    // "No signal" never has a row; nothing is asked.
    if (id == kNoSignal) {
        return {};
    }
    return DbFirstValue(
        m_systemDb,
        QStringLiteral("SELECT * FROM %1 WHERE [SigId]=?").arg(DbSignalTable(direction)),
        {DbU32(id)}, column);
}

QString tcDbController::GetSignalName(uint32_t direction, uint32_t id)
{
    const QVariant name = SignalValue(direction, id, QStringLiteral("Name"));
    return name.isNull() ? kUnknown : name.toString();
}

QString tcDbController::GetSignalLocation(uint32_t direction, uint32_t id)
{
    const QVariant location = SignalValue(direction, id, QStringLiteral("Location"));
    return location.isNull() ? kUnknown : location.toString();
}

int tcDbController::GetSignalWidth(uint32_t direction, uint32_t id)
{
    const QVariant width = SignalValue(direction, id, QStringLiteral("Width"));
    return width.isNull() ? -1 : width.toInt();
}

int64_t tcDbController::GetConnectedSignal(uint32_t direction, uint32_t id)
{
    const QVariant found =
        direction == kDbDirSource
            ? DbFirstValue(
                  m_systemDb,
                  QStringLiteral("SELECT * FROM SignalsDest WHERE [SrcId]=? AND NOT [SigGrp]=?"),
                  {DbU32(id), kSigDevTranslator}, QStringLiteral("SigId"))
            : DbFirstValue(
                  m_systemDb,
                  QStringLiteral("SELECT * FROM SignalsDest WHERE [SigId]=? AND NOT [SrcId]=?"),
                  {DbU32(id), DbU32(kNoSignal)}, QStringLiteral("SrcId"));
    return found.isNull() ? -1 : static_cast<int64_t>(U32(found));
}

int64_t tcDbController::GetLioSigId(uint32_t remoteUnit, uint32_t card, uint32_t circuit)
{
    const QVariant id = DbFirstValue(
        m_systemDb,
        QStringLiteral("SELECT * FROM LIOs WHERE [RemoteSquare]=? AND [Card]=? AND [Circuit]=?"),
        {DbU32(remoteUnit), DbU32(card), DbU32(circuit)}, QStringLiteral("SigId"));
    return id.isNull() ? -1 : static_cast<int64_t>(U32(id));
}

int tcDbController::GetLioFunction(uint32_t id, uint32_t direction, uint32_t card, uint32_t circuit,
                                   uint32_t remoteUnit)
{
    const QVariant function =
        DbFirstValue(m_systemDb,
                     QStringLiteral("SELECT * FROM LIOs WHERE [SigId]=? AND [SigDir]=? AND "
                                    "[Card]=? AND [Circuit]=? AND [RemoteSquare]=?"),
                     {DbU32(id), DbU32(direction), DbU32(card), DbU32(circuit), DbU32(remoteUnit)},
                     QStringLiteral("Function"));
    return function.isNull() ? -1 : function.toInt();
}

QVariant tcDbController::FirstStreamValue(uint32_t direction, uint32_t id, const QString& column)
{
    return DbFirstValue(m_systemDb,
                        QStringLiteral("SELECT * FROM Streams WHERE [SigDir]=? AND [SigId]=?"),
                        {DbU32(direction), DbU32(id)}, column);
}

int tcDbController::GetStreamPort(uint32_t direction, uint32_t id)
{
    const QVariant port = FirstStreamValue(direction, id, QStringLiteral("Port"));
    return port.isNull() ? 50100 : port.toInt();
}

int tcDbController::GetStreamPayloadType(uint32_t direction, uint32_t id)
{
    const QVariant type = FirstStreamValue(direction, id, QStringLiteral("PayloadType"));
    return type.isNull() ? 100 : type.toInt();
}

uint32_t tcDbController::GetTransDstBySrc(uint32_t srcId)
{
    const QVariant id = DbFirstValue(
        m_systemDb, QStringLiteral("SELECT * FROM SignalTransDest WHERE [SrcId]=? AND [SigGrp]=?"),
        {DbU32(srcId), kSigDevTranslator}, QStringLiteral("SigId"));
    return id.isNull() ? kNoSignal : U32(id);
}

bool tcDbController::GetDBSignalItem(uint32_t direction, uint32_t id, tcSigDbRec& item)
{
    QSqlQuery query(m_systemDb);
    if (!DbExec(query,
                QStringLiteral("SELECT * FROM %1 WHERE SigId = ?").arg(DbSignalTable(direction)),
                {DbU32(id)})) {
        qDebug().noquote() << QStringLiteral(
                                  "Error: GetDBSignalItem: Unable to get signal %1 [failed to "
                                  "execute]!")
                                  .arg(Hex8(id));
        return false;
    }
    if (!query.next()) {
        return false;
    }
    tcDbSignalReader::FillItem(tcDbRow(query, tcDbColumns(query.record())), direction, item);
    return true;
}

QString tcDbController::GetWidthName(const tcSigDbRec& item)
{
    switch (item.width) {
    case 0:
        return QStringLiteral("LIO Only");
    case 1:
        return tcSigCapGui(item.direction == kDbDirSource, item.id, 1).HasFlag19Feature()
                   ? QStringLiteral("MonoSum")
                   : QStringLiteral("Mono");
    case 2:
        return QStringLiteral("Stereo");
    case 8:
        return QStringLiteral("Surround 5.1");
    default:
        return kUnknown;
    }
}

bool tcDbController::DstStatusUpdate(uint32_t dstId, uint32_t srcId, uint8_t locked, uint8_t alias)
{
    QSqlQuery query(m_systemDb);
    // Translator destinations keep no lock or alias.
    const bool written =
        SigIdDeviceType(dstId) == kSigDevTranslator
            ? DbExec(query, QStringLiteral("UPDATE SignalTransDest SET SrcId = ? WHERE SigId = ?"),
                     {DbU32(srcId), DbU32(dstId)})
            : DbExec(query,
                     QStringLiteral(
                         "UPDATE SignalsDest SET SrcId = ?, Locked = ?, Alias = ? WHERE SigId = ?"),
                     {DbU32(srcId), locked, alias, DbU32(dstId)});
    if (!written) {
        ReportNotUpdated("DstStatusUpdate", dstId);
    }
    // The dialogs follow the units even when the table could not.
    m_notifier.DstStatusChanged(dstId, srcId, locked, alias);
    return written;
}

bool tcDbController::SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                                     uint32_t stream0, uint32_t streamOffsets)
{
    QSqlQuery query(m_systemDb);
    const bool written = DbExec(
        query, QStringLiteral("UPDATE SignalsSource SET [DstLIOCtrl]=?, [Alias]=? WHERE [SigId]=?"),
        {DbU32(lioControlDst), alias, DbU32(srcId)});
    if (!written) {
        ReportNotUpdated("SrcStatusUpdate", srcId);
    }
    m_notifier.SrcStatusChanged(srcId, lioControlDst, alias, stream0, streamOffsets);
    return written;
}

bool tcDbController::SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                                     uint32_t stream0, uint32_t stream1, uint32_t streamOffsets)
{
    (void)SrcStatusUpdate(srcId, lioControlDst, alias, stream0, streamOffsets);

    bool result = true;
    const uint32_t streams[] = {stream0, stream1};
    for (uint32_t index = 0; index < 2; ++index) {
        const uint32_t offset = (streamOffsets >> (8 * index)) & 0xFF;
        QSqlQuery query(m_systemDb);
        if (!DbExec(query,
                    QStringLiteral("UPDATE Streams SET [Stream]=?, [StreamOffset]=? WHERE "
                                   "[SigId]=? AND [SigDir]=? AND [Idx]=?"),
                    {DbU32(streams[index]), offset, DbU32(srcId), kDbDirSource, index})) {
            ReportNotUpdated("SrcStatusUpdate", srcId);
            result = false;
        }
    }
    return result;
}

bool tcDbController::GetSilenceDetect(uint32_t dstId, tcIddK7Gui::tcSilenceEntry& entry)
{
    if (dstId == 0xFFFFFFFF) {
        return true;
    }
    QSqlQuery query(m_systemDb);
    if (!DbExec(query, QStringLiteral("SELECT * FROM SilenceDetect WHERE [SigId]=?"),
                {DbU32(dstId)}) ||
        !query.next()) {
        return false;
    }
    entry.dstId = dstId;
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
    const QVariant rowId =
        DbFirstValue(m_systemDb, QStringLiteral("SELECT ID FROM SilenceDetect WHERE [SigId]=?"),
                     {DbU32(entry.dstId)}, QStringLiteral("ID"));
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

int tcDbController::Count(const QString& text, const QVariantList& values, const char* who)
{
    QSqlQuery query(m_systemDb);
    if (!DbExec(query, text, values)) {
        qDebug().noquote() << QStringLiteral(
                                  "Error: %1: Unable to get signals [failed to execute]!")
                                  .arg(QLatin1String(who));
        return 0;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

int tcDbController::GetTotalNumSignals(uint32_t direction)
{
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
    return Count(
        distinct == 1
            ? QStringLiteral("SELECT COUNT(DISTINCT SrcId) FROM SignalsDest WHERE [SrcId]<>?")
            : QStringLiteral("SELECT COUNT(*) FROM SignalsDest WHERE [SrcId]<>?"),
        {DbU32(kNoSignal)}, "GetTotalNumSignalsConnected");
}

int tcDbController::GetTotalNumSignalsSilence()
{
    return Count(QStringLiteral("SELECT COUNT(*) FROM SignalsDest WHERE [Silence]=1"), {},
                 "GetTotalNumSignalsSilence");
}

int tcDbController::GetTotalNumSignalsAesErrorDetect()
{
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
    const tcStatement count = TranslatorCount(set, "=", unit, "<>");
    return Count(count.text, count.values, "GetTranslatedDstSigNumAvailable");
}

int tcDbController::GetTranslatedDstSigNumUsed(uint32_t set, uint32_t unit)
{
    const tcStatement count = TranslatorCount(set, "<>", unit, "=");
    return Count(count.text, count.values, "GetTranslatedDstSigNumUsed");
}

void tcDbController::CountAliases(uint32_t direction, uint32_t& aliasBases, uint32_t& aliases)
{
    aliasBases = 0;
    aliases = 0;
    QSqlQuery query(m_systemDb);
    if (!DbExec(
            query,
            QStringLiteral("SELECT * FROM %1 WHERE [AliasBase]>0").arg(DbSignalTable(direction)))) {
        return;
    }
    while (query.next()) {
        if (query.value(QStringLiteral("SigId")) == query.value(QStringLiteral("AliasBase"))) {
            ++aliasBases;
        } else {
            ++aliases;
        }
    }
}

void tcDbController::clear_sys_table(const QString& table)
{
    ClearRows(table, std::nullopt);
}

void tcDbController::clear_sys_table(const QString& table, uint32_t unit)
{
    ClearRows(table, unit);
}

void tcDbController::ClearRows(const QString& table, std::optional<uint32_t> unit)
{
    QString text = QStringLiteral("DELETE FROM %1").arg(table);
    QVariantList values;
    if (unit) {
        text += QStringLiteral(" WHERE [SquareId]=?");
        values << DbU32(*unit);
    }
    QSqlQuery query(m_systemDb);
    (void)DbExec(query, text, values);
    const QSqlError error = query.lastError();
    if (error.type() != QSqlError::NoError) {
        qDebug("%s: exec: \"%s\", last error: \"%s\"", "tcDbController::clear_sys_table",
               qPrintable(text), qPrintable(error.text()));
    }
}

void tcDbController::ClearSystemTables()
{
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
    m_notifier.SetSrcList(tlSrcPList());
    m_notifier.SetDstList(tlDstPList());
}
