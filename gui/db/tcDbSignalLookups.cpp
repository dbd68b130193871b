/*
 * Answers single questions about one signal by running a SELECT on the system database and
 * reducing the first matching row to one value. Where one column is wanted, DbFirstValue delivers
 * it as a QVariant, and a null there stands for "nothing found" and becomes the default of the
 * method. The direction picks the source or the destination table through DbSignalTable, while
 * logic circuits and streams have tables shared by both directions. No results are kept between
 * calls, so an answer reflects the tables at the moment of asking.
 */
#include "gui/db/tcDbSignalLookups.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "gui/appbase/LogCategories.h"
#include "gui/db/DbStatement.h"
#include "gui/db/SignalLabels.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbRow.h"
#include "gui/db/tcDbSignalFields.h"

#include <QSqlQuery>

namespace {

const QString kUnknown = QStringLiteral("<unknown>");

uint32_t U32(const QVariant& value)
{
    // Ids are unsigned 32-bit numbers. Going through 64 bits keeps those from 0x80000000 up, which
    // do not fit a signed int. A null turns into 0, so callers that must tell the two apart test
    // isNull first.
    return static_cast<uint32_t>(value.toLongLong());
}

} // namespace

tcDbSignalLookups::tcDbSignalLookups(const QSqlDatabase& db) : m_db(db) {}

bool tcDbSignalLookups::IsSquareSignal(uint32_t direction, uint32_t unit, uint32_t id) const
{
    QSqlQuery query(m_db);
    // A failed statement gives the same false as a missing row; next() is reached only after a
    // successful one.
    return DbExec(query,
                  QStringLiteral("SELECT * FROM %1 WHERE [SquareId]=? AND [SigId]=?")
                      .arg(DbSignalTable(direction)),
                  {DbU32(unit), DbU32(id)}) &&
           query.next();
}

int tcDbSignalLookups::GetFreeSigOffset(uint32_t direction, uint32_t unit, uint32_t kindCode,
                                        uint32_t deviceType, uint32_t set) const
{
    // Numbers are 9 bits wide and 511 is never handed out.
    constexpr int kFirstUnusable = 511;

    // The search walks the unit's numbers in ascending order beside a counter and stops at the
    // first gap. It needs the ORDER BY, and each number once per device type and set.
    QSqlQuery query(m_db);
    if (!DbExec(query,
                QStringLiteral("SELECT * FROM %1 WHERE [SquareId]=? ORDER BY [SigOffset]")
                    .arg(DbSignalTable(direction)),
                {DbU32(unit)})) {
        // The same value as for a full range, so a caller cannot tell a failed statement from
        // having no number left.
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
        // The statement returns the whole unit, so rows of other device types and sets are passed
        // over here. Number 0 is skipped too: it can never equal a candidate and would end the
        // search at once.
        if (SigIdDeviceType(id) != deviceType || SigIdSet(id) != set || number == 0) {
            continue;
        }
        // With 1, 2 and 4 taken, the candidate has reached 3 when 4 is read, so 3 is returned.
        if (number != candidate) {
            return candidate;
        }
        ++candidate;
    }
    // Reached without a gap: no matching rows give 1, rows 1 to 509 give 510, and rows 1 to 510
    // push the candidate to 511, which gives -1.
    return candidate >= kFirstUnusable ? -1 : candidate;
}

QVariant tcDbSignalLookups::SignalValue(uint32_t direction, uint32_t id,
                                        const QString& column) const
{
    // "No signal" never has a row; nothing is asked.
    if (id == kNoSignal) {
        return {};
    }
    return DbFirstValue(
        m_db, QStringLiteral("SELECT * FROM %1 WHERE [SigId]=?").arg(DbSignalTable(direction)),
        {DbU32(id)}, column);
}

QString tcDbSignalLookups::GetSignalName(uint32_t direction, uint32_t id) const
{
    return NameOrUnknown(SignalValue(direction, id, QStringLiteral("Name")));
}

QString tcDbSignalLookups::NameOrUnknown(const QVariant& name)
{
    // Only a null is replaced; a name that is empty but not null is returned as it is.
    return name.isNull() ? kUnknown : name.toString();
}

QString tcDbSignalLookups::GetSignalLocation(uint32_t direction, uint32_t id) const
{
    const QVariant location = SignalValue(direction, id, QStringLiteral("Location"));
    return location.isNull() ? kUnknown : location.toString();
}

int tcDbSignalLookups::GetSignalWidth(uint32_t direction, uint32_t id) const
{
    const QVariant width = SignalValue(direction, id, QStringLiteral("Width"));
    // 0 is a real width, that of a logic-only signal, so absence needs a value outside the valid
    // ones.
    return width.isNull() ? -1 : width.toInt();
}

int64_t tcDbSignalLookups::GetConnectedSignal(uint32_t direction, uint32_t id) const
{
    // A connection is stored on the destination, as its SrcId, so both directions read
    // SignalsDest. A source may feed several destinations; without an ORDER BY the database
    // decides which comes first. An unconnected destination holds 0xFFFF, which the second
    // statement excludes so that it ends as -1.
    const QVariant found =
        direction == kDbDirSource
            ? DbFirstValue(
                  m_db,
                  QStringLiteral("SELECT * FROM SignalsDest WHERE [SrcId]=? AND NOT [SigGrp]=?"),
                  {DbU32(id), kSigDevTranslator}, QStringLiteral("SigId"))
            : DbFirstValue(
                  m_db,
                  QStringLiteral("SELECT * FROM SignalsDest WHERE [SigId]=? AND NOT [SrcId]=?"),
                  {DbU32(id), DbU32(kNoSignal)}, QStringLiteral("SrcId"));
    // The 64-bit result leaves room for -1 beside the full range of 32-bit ids.
    return found.isNull() ? -1 : static_cast<int64_t>(U32(found));
}

int64_t tcDbSignalLookups::GetLioSigId(uint32_t remoteUnit, uint32_t card, uint32_t circuit) const
{
    const QVariant id = DbFirstValue(
        m_db,
        QStringLiteral("SELECT * FROM LIOs WHERE [RemoteSquare]=? AND [Card]=? AND [Circuit]=?"),
        {DbU32(remoteUnit), DbU32(card), DbU32(circuit)}, QStringLiteral("SigId"));
    return id.isNull() ? -1 : static_cast<int64_t>(U32(id));
}

int tcDbSignalLookups::GetLioFunction(uint32_t id, uint32_t direction, uint32_t card,
                                      uint32_t circuit, uint32_t remoteUnit) const
{
    // The signal and its direction are part of the key here, unlike in GetLioSigId, because LIOs
    // holds the circuits of sources and destinations together.
    const QVariant function =
        DbFirstValue(m_db,
                     QStringLiteral("SELECT * FROM LIOs WHERE [SigId]=? AND [SigDir]=? AND "
                                    "[Card]=? AND [Circuit]=? AND [RemoteSquare]=?"),
                     {DbU32(id), DbU32(direction), DbU32(card), DbU32(circuit), DbU32(remoteUnit)},
                     QStringLiteral("Function"));
    return function.isNull() ? -1 : function.toInt();
}

QVariant tcDbSignalLookups::FirstStreamValue(uint32_t direction, uint32_t id,
                                             const QString& column) const
{
    // There is no ORDER BY, so the first stream is the one the database returns first.
    return DbFirstValue(m_db,
                        QStringLiteral("SELECT * FROM Streams WHERE [SigDir]=? AND [SigId]=?"),
                        {DbU32(direction), DbU32(id)}, column);
}

int tcDbSignalLookups::GetStreamPort(uint32_t direction, uint32_t id) const
{
    const QVariant port = FirstStreamValue(direction, id, QStringLiteral("Port"));
    return port.isNull() ? 50100 : port.toInt();
}

int tcDbSignalLookups::GetStreamPayloadType(uint32_t direction, uint32_t id) const
{
    const QVariant type = FirstStreamValue(direction, id, QStringLiteral("PayloadType"));
    return type.isNull() ? 100 : type.toInt();
}

uint32_t tcDbSignalLookups::GetTransDstBySrc(uint32_t srcId) const
{
    // Translator destinations are looked up in their own table, which is why GetConnectedSignal
    // does not report them.
    const QVariant id = DbFirstValue(
        m_db, QStringLiteral("SELECT * FROM SignalTransDest WHERE [SrcId]=? AND [SigGrp]=?"),
        {DbU32(srcId), kSigDevTranslator}, QStringLiteral("SigId"));
    return id.isNull() ? kNoSignal : U32(id);
}

bool tcDbSignalLookups::GetDBSignalItem(uint32_t direction, uint32_t id, tcSigDbRec& item) const
{
    QSqlQuery query(m_db);
    if (!DbExec(query,
                QStringLiteral("SELECT * FROM %1 WHERE SigId = ?").arg(DbSignalTable(direction)),
                {DbU32(id)})) {
        // Only a failed statement is logged; a missing row is an ordinary answer and returns false
        // silently.
        qCWarning(lcDb).noquote()
            << QStringLiteral("Error: GetDBSignalItem: Unable to get signal %1 [failed to "
                              "execute]!")
                   .arg(QString::fromStdString(HexU32ToStr(id)));
        return false;
    }
    if (!query.next()) {
        return false;
    }
    tcDbSignalFields::FillItem(tcDbRow(query, tcDbColumns(query.record())), direction, item);
    return true;
}

QString tcDbSignalLookups::GetWidthName(const tcSigDbRec& item)
{
    // The width alone decides, except for 1, where the item's other fields tell a summed signal
    // from a plain one.
    switch (item.width) {
    case 0:
        return QStringLiteral("LIO Only");
    case 1:
        return IsSummedMono(item) ? QStringLiteral("MonoSum") : QStringLiteral("Mono");
    case 2:
        return QStringLiteral("Stereo");
    case 8:
        return QStringLiteral("Surround 5.1");
    default:
        return kUnknown;
    }
}
