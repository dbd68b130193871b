#include "gui/db/tcDbSignalWriter.h"

#include "common/core/SignalId.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbBatch.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbLioStreamWriter.h"
#include "gui/db/tcDbSignalRows.h"
#include "gui/db/tcDbTransaction.h"

#include <QDebug>
#include <QSqlQuery>

#include <vector>

namespace {

const QString kInsert = QStringLiteral("INSERT");

} // namespace

tcDbSignalWriter::tcDbSignalWriter(tcDbController& controller) : m_controller(controller) {}

QString tcDbSignalWriter::TableOf(uint32_t direction, uint32_t id)
{
    if (direction == 1)
        return QStringLiteral("SignalsSource");
    return SigIdDeviceType(id) == kSigDevTranslator ? QStringLiteral("SignalTransDest")
                                                    : QStringLiteral("SignalsDest");
}

bool tcDbSignalWriter::AddSignal(uint32_t direction, const tcSignal& record)
{
    if (direction != 1 && SigIdDeviceType(record.id) == kSigDevTranslator) {
        const auto* destination = dynamic_cast<const tcDstSignal*>(&record);
        Q_ASSERT(destination != nullptr);
        return destination != nullptr && AddDstTransSignal(*destination);
    }
    tcDbTransaction transaction(m_controller.SystemDb());
    if (!transaction.IsOpen() || !InsertRow(direction, record)) {
        qDebug() << "tcDbController::AddSignal Unable to insert record.";
        return false;
    }
    tcDbLioStreamWriter parts(m_controller.SystemDb());
    // The failed writer has reported; leaving rolls the row back with it.
    if (!parts.AddLIO(record, direction) || !parts.AddStreams(record, direction))
        return false;
    if (!transaction.Commit()) {
        qDebug().noquote() << "tcDbController::AddSignal Commit failed: " + transaction.LastError();
        return false;
    }
    return true;
}

bool tcDbSignalWriter::InsertRow(uint32_t direction, const tcSignal& record)
{
    QVariantList row;
    if (direction == 1) {
        const auto* source = dynamic_cast<const tcSrcSignal*>(&record);
        Q_ASSERT(source != nullptr);
        if (source == nullptr)
            return false;
        row = tcDbSignalRows::SourceRow(*source);
    } else {
        const auto* destination = dynamic_cast<const tcDstSignal*>(&record);
        Q_ASSERT(destination != nullptr);
        if (destination == nullptr)
            return false;
        row = tcDbSignalRows::DestinationRow(*destination);
    }
    QSqlQuery query(m_controller.SystemDb());
    return DbExec(query, tcDbBatch::InsertText(kInsert, TableOf(direction, record.id), row.size()),
                  row);
}

bool tcDbSignalWriter::AddDstTransSignal(const tcDstSignal& record)
{
    const QVariantList row = tcDbSignalRows::TransDestinationRow(record);
    QSqlQuery query(m_controller.SystemDb());
    if (!DbExec(query,
                tcDbBatch::InsertText(kInsert, QStringLiteral("SignalTransDest"), row.size()),
                row)) {
        qDebug() << "tcDbController::AddDstTransSignal Unable to insert record.";
        return false;
    }
    return true;
}

bool tcDbSignalWriter::UpdateSignal(uint32_t direction, const tcSignal& record)
{
    if (direction > 1)
        return false;
    tcDbTransaction transaction(m_controller.SystemDb());
    if (!transaction.IsOpen() || !DeleteRow(TableOf(direction, record.id), record.id)) {
        qDebug().noquote() << QStringLiteral("Error: FAILED to remove signal %1").arg(record.id);
        return false;
    }
    tcDbLioStreamWriter parts(m_controller.SystemDb());
    // Each step that fails has reported; leaving rolls back to the signal as it was.
    if (!parts.DeleteRows(record.id, direction) || !AddSignal(direction, record))
        return false;
    if (!transaction.Commit()) {
        qDebug().noquote() << "tcDbController::UpdateSignal Commit failed: " +
                                  transaction.LastError();
        return false;
    }
    return true;
}

bool tcDbSignalWriter::DeleteRow(const QString& table, uint32_t id)
{
    QSqlQuery query(m_controller.SystemDb());
    return DbExec(query, QStringLiteral("DELETE FROM %1 WHERE [SigId]=?").arg(table), {DbU32(id)});
}

void tcDbSignalWriter::DeleteSignal(uint32_t direction, uint32_t id)
{
    if (direction > 1)
        return;
    if (tcDbListener* listener = m_controller.XpNotifier().Listener()) {
        if (direction == 1)
            listener->SetSrcUserInfo(id, QString());
        else
            listener->SetDstUserInfo(id, QString());
    }
    // Failures are not reported: whatever stayed is overwritten when the signal comes again.
    static_cast<void>(DeleteRow(TableOf(direction, id), id));
    tcDbLioStreamWriter parts(m_controller.SystemDb());
    static_cast<void>(parts.DeleteLios(id, direction));
    static_cast<void>(parts.DeleteStreams(id, direction));
    if (direction == 1)
        DisconnectFedDestinations(id);
    m_controller.XpNotifier().RemoveSignal(direction, id);
}

void tcDbSignalWriter::DisconnectFedDestinations(uint32_t srcId)
{
    struct tcFed
    {
        uint32_t id;
        uint8_t locked;
        uint8_t alias;
    };
    std::vector<tcFed> fed;
    {
        QSqlQuery query(m_controller.SystemDb());
        if (!DbExec(query,
                    QStringLiteral("SELECT [SigId], [Locked], [Alias] FROM SignalsDest "
                                   "WHERE [SrcId]=?"),
                    {DbU32(srcId)}))
            return;
        // Collected first: the updates below write the rows this query walks.
        while (query.next())
            fed.push_back({uint32_t(query.value(0).toLongLong()), uint8_t(query.value(1).toUInt()),
                           uint8_t(query.value(2).toUInt())});
    }
    for (const tcFed& destination : fed)
        m_controller.DstStatusUpdate(destination.id, kNoSignal, destination.locked,
                                     destination.alias);
}

bool tcDbController::AddSignal(uint32_t direction, const tcSignal& record)
{
    return tcDbSignalWriter(*this).AddSignal(direction, record);
}

bool tcDbController::AddDstTransSignal(const tcDstSignal& record)
{
    return tcDbSignalWriter(*this).AddDstTransSignal(record);
}

bool tcDbController::UpdateSignal(uint32_t direction, const tcSignal& record)
{
    return tcDbSignalWriter(*this).UpdateSignal(direction, record);
}

void tcDbController::DeleteSignal(uint32_t direction, uint32_t id)
{
    tcDbSignalWriter(*this).DeleteSignal(direction, id);
}
