/*
 * Replays a saved list of connections as a timed series of requests. RestoreFrom stores the list,
 * PreviewRestore compares it with the database and asks for consent, and StartRestore starts the
 * timer. Each tick sends at most one lock or connection request for the record at m_position, with
 * m_step telling which comes next. NextRecord moves on and ends the run through Finish on an abort
 * or after the last record. Requests leave as signals, and their outcome is not checked here.
 */
#include "gui/crosspoint/tcSysConnections.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcAsker.h"

#include <QProgressDialog>

namespace {

const QString kTitle = QStringLiteral("Restore Connections");

} // namespace

tcSysConnections::tcSysConnections(tcDbController& db, const tcAppGlobalBase& app, int intervalMs)
    : m_db(db), m_app(app)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &tcSysConnections::onNextConnect);
}

tcSysConnections::~tcSysConnections() = default;

// The first record for a destination wins. A miss returns a default record, so the caller has to
// compare its id with the one it asked for.
tcRestoreRecord tcSysConnections::FindItem(uint32_t dstId) const
{
    for (const tcRestoreRecord& record : records)
        if (record.dstId == dstId)
            return record;
    return {};
}

bool tcSysConnections::PreviewRestore()
{
    const std::vector<tcDstSignal> destinations =
        m_db.GetDstSignals({}, tcDbOrdering(teDbColumn::SigId));
    int unchanged = 0, broken = 0, made = 0, changed = 0;
    for (const tcDstSignal& dst : destinations) {
        const tcRestoreRecord record = FindItem(dst.id);
        // A destination without a record counts in the total but in none of the four groups.
        if (record.dstId != dst.id)
            continue;
        const uint32_t current = dst.connectedSource;
        // 0xFFFF stands for no source. Equality is tested first, so a destination that is
        // unconnected both now and in the record is unchanged, not broken. A record with source 5
        // is "made" when the current source is 0xFFFF and "changed" when it is 7.
        if (record.srcId == current)
            ++unchanged;
        else if (record.srcId == 0xFFFF)
            ++broken;
        else if (current == 0xFFFF)
            ++made;
        else
            ++changed;
    }
    const int total = static_cast<int>(destinations.size());
    QString text = QStringLiteral("There is a total of %1 destinations.\n\n").arg(total);
    // Also true when there are no destinations at all, as 0 equals 0.
    if (unchanged == total) {
        text += QStringLiteral("No signals are affected by this restore.");
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, nullptr, kTitle, text));
        return false;
    }
    text += QStringLiteral("%1 connections will be broken.\n").arg(broken);
    text += QStringLiteral("%1 connections will be made.\n").arg(made);
    text += QStringLiteral("%1 connections will be changed.\n").arg(changed);
    text += QStringLiteral("%1 connections will be unchanged.\n\n").arg(unchanged);
    text += QStringLiteral("Are you sure you wish to restore connections?");
    return Asker().Box(tcAsker::teBox::Question, nullptr, kTitle, text,
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void tcSysConnections::RestoreFrom(const std::vector<tcRestoreRecord>& restore)
{
    // A running replay walks its list by position: it keeps it to the end.
    if (IsRestoring())
        return;
    // Stored before the question because PreviewRestore reads the member; a refusal leaves the new
    // list in place.
    records = restore;
    if (PreviewRestore())
        StartRestore();
}

void tcSysConnections::StartRestore()
{
    if (records.empty() || IsRestoring())
        return;
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(QStringLiteral("Restoring connections..."),
                                                       QStringLiteral("Abort"), 0,
                                                       static_cast<int>(records.size()));
        m_progress->setObjectName(QStringLiteral("RestoreProgress"));
        m_progress->setWindowModality(Qt::WindowModal);
        Asker().Progress(*m_progress);
        m_progress->show();
    }
    m_connected = 0;
    m_progress->setValue(0);
    // Step and position are set before the timer starts, so the first tick begins with the first
    // record.
    m_step = teStep::Start;
    m_position = 0;
    m_timer.start();
}

void tcSysConnections::onNextConnect()
{
    if (m_position >= records.size())
        return;
    const tcRestoreRecord record = records[m_position];
    switch (m_step) {
    case teStep::Start: {
        tcDstSignal dst;
        // A locked destination is unlocked first and connected on the next tick, which leaves one
        // timer interval between the two requests. A record that needs unlocking and a final lock
        // takes three ticks; one that needs neither takes one.
        if (m_db.GetSignal(0, record.dstId, dst) && dst.locked) {
            m_step = teStep::Connect;
            emit sig_make_dst_lock_req(record.dstId, false);
            return;
        }
        Connect(record);
        break;
    }
    case teStep::Connect:
        Connect(record);
        break;
    case teStep::Lock:
        emit sig_make_dst_lock_req(record.dstId, true);
        NextRecord();
        break;
    }
}

void tcSysConnections::Connect(const tcRestoreRecord& record)
{
    emit sig_make_dst_connection_req(record.dstId, record.srcId);
    emit sig_write_to_log(
        0, 0,
        QStringLiteral("Restore Connection: %1 to %2")
            .arg(m_app.sig_id_text(record.dstId), m_app.sig_id_text(record.srcId)));
    ++m_connected;
    if (m_progress)
        m_progress->setValue(m_connected);
    // The final lock follows the record, not the earlier state: a destination unlocked for the
    // replay stays unlocked when its record has no lock.
    if (record.lock)
        m_step = teStep::Lock;
    else
        NextRecord();
}

void tcSysConnections::NextRecord()
{
    // Each record starts at the lock check again, whatever step the last one ended on.
    m_step = teStep::Start;
    ++m_position;
    // An abort waits for the record's lock, so that no destination is left unlocked halfway.
    if (m_progress && m_progress->wasCanceled())
        Finish(QStringLiteral("Restoration Aborted!"));
    else if (m_position >= records.size())
        Finish(
            QStringLiteral("The restore requests were sent for %1 destinations.").arg(m_connected));
}

void tcSysConnections::Finish(const QString& text)
{
    // The timer stops before the message box opens, as the box waits for an answer while events,
    // ticks included, can still arrive.
    m_timer.stop();
    m_progress.reset();
    static_cast<void>(Asker().Box(tcAsker::teBox::Information, nullptr, kTitle, text));
}
