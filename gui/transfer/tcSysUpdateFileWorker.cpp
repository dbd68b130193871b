/*
 * Takes one unit at a time through up to four file transfers, where the queued status report of
 * one transfer decides which comes next. slot_startUpdate stores the unit's snapshot and StartStep
 * opens a transfer for the current step; the hub's records are fed into that transfer, and its
 * reports come back through slots that advance the step or call Finish. StartStep, Finish,
 * slot_stop and the destructor share EndStep, which deletes the transfer, removes the marker file
 * and advances the serial, so that reports still queued no longer count.
 */
#include "gui/transfer/tcSysUpdateFileWorker.h"

#include "gui/comm/tcSquareManager.h"
#include "gui/transfer/tcFileXPut.h"
#include "gui/transfer/tcFileXPutFtp.h"
#include "gui/transfer/tcFileXUnitLink.h"

#include <QDebug>
#include <QFile>

namespace {

// The leading space lets the text follow the verb directly: "Updating Spare CPU...", or
// "Updating..." when an empty string takes its place.
const QString kSpareCpu = QStringLiteral(" Spare CPU");

bool IsSpareStep(int step)
{
    return step == tcSysUpdateFileWorker::kStepUpdateSpare ||
           step == tcSysUpdateFileWorker::kStepInstallSpare;
}

} // namespace

// The account is copied from the preferences here, in the constructing thread, so StartStep needs
// no access to them later. A temporary folder that could not be created goes unnoticed until
// WriteMarker tests it, and so only affects units that need a marker.
tcSysUpdateFileWorker::tcSysUpdateFileWorker(int workerIndex, tcSquareManager& hub, bool connectHub)
    : m_workerIndex(workerIndex), m_hub(hub), m_markerDir(std::make_unique<QTemporaryDir>()),
      m_ftpAccount(hub.Prefs().FtpAccount())
{
    // A queued signal can carry the snapshot to slot_startUpdate only if its type is registered
    // with Qt.
    qRegisterMetaType<tcSysUpdateUnit>();
    if (!connectHub)
        return;
    // Automatic connections: once the worker lives in its own thread, each record arrives queued,
    // as a copy.
    connect(&hub, &tcSquareManager::sig_square_file_x_ack_class, this,
            &tcSysUpdateFileWorker::slot_square_file_x_ack_class);
    connect(&hub, &tcSquareManager::sig_square_file_x_data_class, this,
            &tcSysUpdateFileWorker::slot_square_file_x_data_class);
}

tcSysUpdateFileWorker::~tcSysUpdateFileWorker()
{
    // Deletes the transfer while m_link, whose raw pointer it was given, still exists.
    EndStep();
}

// StartStep reads these plain members without a lock each time it creates a transfer; a change
// does not reach one already running.
void tcSysUpdateFileWorker::SetTimerIntervals(int tickMs, int pollMs)
{
    m_tickMs = tickMs;
    m_pollMs = pollMs;
}

void tcSysUpdateFileWorker::process()
{
    qDebug("%d Start worker thread", m_workerIndex);
    m_step = kStepUpdate;
}

void tcSysUpdateFileWorker::slot_startUpdate(int workerIndex, int unitId,
                                             const QString& releaseFile,
                                             const tcSysUpdateUnit& unit)
{
    if (workerIndex != m_workerIndex)
        return;
    if (m_busy) {
        // One unit at a time: the dialog hands out the next one only after the last finished.
        qDebug("%d Unit %d refused: unit %d is still updating", m_workerIndex, unitId,
               m_unit.unitId);
        // Reports the refused unit's id with 0 ms and leaves m_unit and the running transfer
        // untouched.
        emit sig_update_finished(m_workerIndex, unitId, false, QStringLiteral("reject"), 0);
        return;
    }
    m_unit = unit;
    m_unit.unitId = unitId;
    m_releaseFile = releaseFile;
    m_step = kStepUpdate;
    m_busy = true;
    // Published before the first transfer starts: tcSysUpdateWorkerThread compares each record
    // with this id in another thread, and an early answer from the unit would otherwise be dropped
    // there.
    m_currentUnit.store(unitId, std::memory_order_release);
    m_address = unit.mainAddress;
    // One link serves all transfers of the unit. Replacing it is possible here because EndStep has
    // already deleted the previous unit's transfer, which held a pointer to the old link.
    m_link = std::make_unique<tcFileXUnitLink>(m_hub, unitId);
    qDebug("%d Start the update trid=%d file=%s", m_workerIndex, unitId, qPrintable(releaseFile));
    // Runs across all steps of the unit, so the reported time covers the spare CPU and the markers
    // too.
    m_clock.start();
    // A unit that was gone when it was handed out, or a snapshot of another unit, is not started.
    if (!unit.found || unit.unitId != unitId || !StartStep())
        Finish(false, QStringLiteral("reject"));
}

// Turns m_step into a source file, a remote folder and name, and an address, then builds the
// matching transfer. The update steps send the release file itself; the install steps send a small
// local marker under the unit's marker name. On false no transfer is left, and the callers end the
// unit with "reject".
bool tcSysUpdateFileWorker::StartStep()
{
    EndStep();
    const int unitId = m_unit.unitId;
    const QString spare = IsSpareStep(m_step) ? kSpareCpu : QString();
    QString local;
    QString remoteDir;
    QString remoteName;
    int mode = tcFileX::kModeRestore;
    if (m_step == kStepUpdate || m_step == kStepUpdateSpare) {
        // The name and file go into one arg call, which fills both places in a single pass; a "%3"
        // inside the unit's name therefore stays as it is.
        emit sig_update_details(m_workerIndex,
                                QStringLiteral("---> Updating to Trell %1 (%2): %3\n")
                                    .arg(unitId)
                                    .arg(m_unit.name, m_releaseFile));
        emit sig_update_message(m_workerIndex, unitId, QStringLiteral("Updating%1...").arg(spare));
        // The first update step keeps the main address that slot_startUpdate set.
        if (m_step == kStepUpdateSpare)
            m_address = m_unit.spareAddress;
        local = m_releaseFile;
        remoteDir = m_unit.releaseDir;
        remoteName = m_unit.releaseFileName;
        mode = m_unit.installsInBand ? tcFileX::kModeInstall : tcFileX::kModeRestore;
    } else {
        m_address = m_step == kStepInstall ? m_unit.mainAddress : m_unit.spareAddress;
        emit sig_update_details(m_workerIndex,
                                QStringLiteral("---> Installing to Trell %1 (%2): %3\n")
                                    .arg(unitId)
                                    .arg(m_unit.name, m_releaseFile));
        if (!WriteMarker(local)) {
            emit sig_update_details(m_workerIndex,
                                    QStringLiteral("failed creating new_release file\n"));
            EndStep();
            return false;
        }
        emit sig_update_message(m_workerIndex, unitId,
                                QStringLiteral("Installing%1...").arg(spare));
        remoteDir = m_unit.markerDir;
        remoteName = m_unit.markerName;
    }

    // The transfers take plain char pointers, so the converted texts are held in locals that
    // outlive the constructor calls.
    const QByteArray localText = local.toLocal8Bit();
    const QByteArray dirText = remoteDir.toLocal8Bit();
    const QByteArray nameText = remoteName.toLocal8Bit();
    // Only the FTP transfer is given an address and account; the in-band one sends through the
    // link's functions and is the only one to receive the mode.
    if (m_unit.takesFtp) {
        auto ftp = std::make_unique<tcFileXPutFtp>(m_link.get(), 0, localText.constData(),
                                                   dirText.constData(), nameText.constData(),
                                                   m_address, m_ticks);
        ftp->SetAccount(m_ftpAccount);
        m_transfer = std::move(ftp);
    } else {
        m_transfer = std::make_unique<tcFileXPut>(
            m_link.get(), 0, localText.constData(), dirText.constData(), nameText.constData(),
            &tcFileXUnitLink::SendRequest, &tcFileXUnitLink::SendData,
            &tcFileXUnitLink::SendAckRequest, m_ticks, mode);
    }
    m_transfer->SetTimerIntervals(m_tickMs, m_pollMs);
    // Queued, so that a report never deletes the transfer inside its own signal; the serial drops
    // what an ended transfer left in the queue, so a unit ends once.
    const quint64 serial = ++m_transferSerial;
    connect(
        m_transfer.get(), &tcFileX::sig_filex_timeout, this,
        [this, serial] {
            if (serial == m_transferSerial)
                slot_filex_timeout();
        },
        Qt::QueuedConnection);
    connect(
        m_transfer.get(), &tcFileX::sig_filex_status, this,
        [this, serial](int code, const QString& text) {
            if (serial == m_transferSerial)
                slot_filex_status(code, text);
        },
        Qt::QueuedConnection);
    connect(
        m_transfer.get(), &tcFileX::sig_filex_progress, this,
        [this, serial](int value, int maximum) {
            if (serial == m_transferSerial)
                slot_filex_progress(value, maximum);
        },
        Qt::QueuedConnection);
    // Started only after the reports are connected, so none can be missed.
    m_transfer->start();
    return true;
}

// The marker's content is the release file's remote name without a line end. On success
// m_markerPath remembers the file until EndStep removes it; a short or failed write removes it at
// once and leaves m_markerPath empty.
bool tcSysUpdateFileWorker::WriteMarker(QString& path)
{
    if (!m_markerDir || !m_markerDir->isValid())
        return false;
    // A fixed name in the worker's own folder: the unit's marker name is only the remote name.
    path = m_markerDir->filePath(QStringLiteral("marker%1").arg(m_workerIndex));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = m_unit.releaseFileName.toLocal8Bit();
    const bool written = file.write(text) == text.size();
    file.close();
    if (!written) {
        QFile::remove(path);
        return false;
    }
    m_markerPath = path;
    return true;
}

void tcSysUpdateFileWorker::EndStep()
{
    if (m_transfer) {
        // Disconnecting stops new reports, but Qt still delivers calls already queued to this
        // object; raising the serial below makes their lambdas return without effect.
        m_transfer->disconnect(this);
        m_transfer.reset();
    }
    ++m_transferSerial;
    if (!m_markerPath.isEmpty()) {
        QFile::remove(m_markerPath);
        m_markerPath.clear();
    }
}

// The single end of an accepted unit that reports it. The state is cleared before the signal, so a
// receiver that directly hands out the next unit is not refused as busy.
void tcSysUpdateFileWorker::Finish(bool success, const QString& text)
{
    const int elapsed = Elapsed();
    EndStep();
    m_busy = false;
    m_currentUnit.store(-1, std::memory_order_release);
    m_step = kStepDone;
    emit sig_update_finished(m_workerIndex, m_unit.unitId, success, text, elapsed);
}

int tcSysUpdateFileWorker::Elapsed() const
{
    return m_clock.isValid() ? int(m_clock.elapsed()) : 0;
}

void tcSysUpdateFileWorker::slot_filex_status(int code, const QString& text)
{
    if (!m_busy || !m_transfer)
        return;
    switch (code) {
    case tcFileX::kStatusDone: {
        const bool backup = m_unit.hasBackupCpu;
        const bool inBand = m_unit.installsInBand;
        int next = kStepDone;
        // With a backup CPU both CPUs receive the release before either gets a marker: steps 0, 2,
        // 1, 3. Without one the order is 0, 1. A unit that installs in-band skips the markers,
        // leaving 0, 2 or just 0.
        switch (m_step) {
        case kStepUpdate:
            next = backup ? kStepUpdateSpare : (inBand ? kStepDone : kStepInstall);
            break;
        case kStepInstall:
            next = backup ? kStepInstallSpare : kStepDone;
            break;
        case kStepUpdateSpare:
            next = inBand ? kStepDone : kStepInstall;
            break;
        default:
            next = kStepDone;
            break;
        }
        if (next == kStepDone) {
            Finish(true, QString());
            return;
        }
        m_step = next;
        if (!StartStep())
            Finish(false, QStringLiteral("reject"));
        return;
    }
    case tcFileX::kStatusInfo:
        emit sig_update_message(m_workerIndex, m_unit.unitId, text);
        return;
    // A failure in any step ends the whole unit, also when the main CPU's steps have already
    // succeeded.
    case tcFileX::kStatusError:
        Finish(false, text);
        return;
    default:
        return;
    }
}

void tcSysUpdateFileWorker::slot_filex_timeout()
{
    if (!m_busy || !m_transfer)
        return;
    Finish(false, QStringLiteral("Timed Out"));
}

// Each step reports its own share. With a backup CPU a main step fills 0 to 50 and a spare step 50
// to 100: 50 of 200 gives 12 on the main CPU and 62 on the spare, fractions cut off. The value
// drops back when the install steps follow. A maximum of 0 reports 0.
void tcSysUpdateFileWorker::slot_filex_progress(int value, int maximum)
{
    if (!m_busy)
        return;
    // 64 bits: an FTP transfer reports bytes, and a hundred times a large file overflows an int.
    qint64 percent = 0;
    if (maximum != 0) {
        const qint64 v = value;
        const qint64 max = maximum;
        if (!m_unit.hasBackupCpu)
            percent = v * 100 / max;
        else if (IsSpareStep(m_step))
            percent = (v + max) * 100 / (2 * max);
        else
            percent = v * 100 / (2 * max);
    }
    emit sig_update_progress(m_workerIndex, m_unit.unitId, int(percent));
}

// A record may have been queued while an earlier unit was current, so the id is compared again on
// arrival, even if the sender has already filtered by it.
void tcSysUpdateFileWorker::slot_square_file_x_ack_class(int unitId,
                                                         const tcIddK7Gui::tcFileXAck& record)
{
    // Any unit can echo a transfer id: only the current unit's records reach its transfer.
    if (!m_busy || !m_transfer || unitId != m_unit.unitId)
        return;
    (void)m_transfer->on_ack(record);
}

void tcSysUpdateFileWorker::slot_square_file_x_data_class(int unitId,
                                                          const tcIddK7Gui::tcFileXData& record)
{
    if (!m_busy || !m_transfer || unitId != m_unit.unitId)
        return;
    (void)m_transfer->on_data(record);
}

// Unlike Finish it emits nothing. Clearing m_busy makes records that are still queued fall
// through, and the worker can take another unit afterwards.
void tcSysUpdateFileWorker::slot_stop()
{
    EndStep();
    m_busy = false;
    m_currentUnit.store(-1, std::memory_order_release);
}
