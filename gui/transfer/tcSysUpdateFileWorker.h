#pragma once

#include "common/core/FileTransferMessages.h"
#include "gui/comm/tcTrellFtp.h"
#include "gui/transfer/tcSysUpdateUnit.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

class tcFileX;
class tcFileXUnitLink;
class tcSquareManager;

// Installs release files on one unit after the other: sends the release (in-band, or by FTP to
// units that take it so), then, unless the unit installs in-band, sends the marker file that makes
// it install; on a unit with a backup CPU the spare CPU gets the same. Progress, status lines,
// details and each unit's end are reported through the signals.
//
// Thread: constructed in the GUI thread, then moved to a thread of its own whose event loop runs
// every slot, the transfer's timers and callbacks (tcSysUpdateWorkerThread does this). Units
// arrive by a queued slot_startUpdate carrying a snapshot of the unit; the hub's file transfer
// records arrive queued, as copies, and only those of the current unit reach the transfer (by
// default the worker connects to the hub itself; tcSysUpdateWorkerThread instead passes on only
// the records of the worker's current unit, so that each record wakes one worker, not all). The
// transfer sends through tcSquareManager::SendMsg from this thread; the hub must outlive the
// worker. The worker never touches a unit proxy.
class tcSysUpdateFileWorker : public QObject
{
    Q_OBJECT

public:
    // The steps of one unit.
    enum teStep : int {
        kStepUpdate = 0,
        kStepInstall = 1,
        kStepUpdateSpare = 2,
        kStepInstallSpare = 3,
        kStepDone = 4
    };
    // Watchdog ticks of each transfer: a transfer that hears nothing for this many ticks ends.
    static constexpr int kDefaultTicks = 30;

    // With `connectHub` false the owner hands the records to the record slots, queued.
    tcSysUpdateFileWorker(int workerIndex, tcSquareManager& hub, bool connectHub = true);
    // Drops a running transfer without a message to its unit; the marker file goes with it.
    ~tcSysUpdateFileWorker() override;
    tcSysUpdateFileWorker(const tcSysUpdateFileWorker&) = delete;
    tcSysUpdateFileWorker& operator=(const tcSysUpdateFileWorker&) = delete;

    int WorkerIndex() const { return m_workerIndex; }
    // The unit being updated, -1 between units. Any thread.
    int CurrentUnitId() const { return m_currentUnit.load(std::memory_order_acquire); }

    // Settings for the transfers of the units to come; call before the worker moves to its thread.
    // The tick (default 1000 ms) and the install poll (default 300 ms) of each transfer, and the
    // ticks without an answer after which it times out; tests shorten them.
    void SetTimerIntervals(int tickMs, int pollMs);
    void SetTicks(int ticks) { m_ticks = ticks; }
    // The account and port of FTP transfers (default: the units' account from the settings).
    void SetFtpAccount(const tcFtpAccount& account) { m_ftpAccount = account; }

signals:
    // The unit's update ended; `text` is empty on success, else the reason. Exactly once per unit.
    void sig_update_finished(int workerIndex, int unitId, bool success, QString text,
                             int elapsedMs);
    // A line for the details log.
    void sig_update_details(int workerIndex, QString text);
    // The unit's progress, 0..100.
    void sig_update_progress(int workerIndex, int unitId, int percent);
    // The unit's current status line.
    void sig_update_message(int workerIndex, int unitId, QString text);

public slots:
    // Connected to the thread's start.
    void process();
    // Every worker receives this; only the one with `workerIndex` starts the unit. The snapshot
    // decides everything about the unit; a snapshot of a unit that was gone ends it at once
    // with "reject".
    void slot_startUpdate(int workerIndex, int unitId, const QString& releaseFile,
                          const tcSysUpdateUnit& unit);
    // The running transfer's reports.
    void slot_filex_timeout();
    void slot_filex_status(int code, const QString& text);
    void slot_filex_progress(int value, int maximum);
    // The hub's records, with the unit whose link carried them: other units' are dropped.
    void slot_square_file_x_ack_class(int unitId, const tcIddK7Gui::tcFileXAck& record);
    void slot_square_file_x_data_class(int unitId, const tcIddK7Gui::tcFileXData& record);
    // Drops the running unit without reporting it or telling the unit; in the worker's thread.
    void slot_stop();

private:
    // Starts the current step; false (after the details line) when it cannot start.
    bool StartStep();
    // Ends the step: the transfer is deleted and the marker file removed.
    void EndStep();
    void Finish(bool success, const QString& text);
    bool WriteMarker(QString& path);
    int Elapsed() const;

    const int m_workerIndex;
    tcSquareManager& m_hub;
    tcSysUpdateUnit m_unit;
    QString m_releaseFile;
    int m_step = kStepUpdate;
    // True from a unit's start until it is reported finished.
    bool m_busy = false;
    std::unique_ptr<tcFileXUnitLink> m_link;
    std::unique_ptr<tcFileX> m_transfer;
    // Tells the reports of the running transfer from those a finished one left queued.
    quint64 m_transferSerial = 0;
    // Private folder of the marker files; the unit's marker name is never a local path.
    std::unique_ptr<QTemporaryDir> m_markerDir;
    QString m_markerPath;
    quint32 m_address = 0;
    QElapsedTimer m_clock;
    int m_tickMs = 1000;
    int m_pollMs = 300;
    int m_ticks = kDefaultTicks;
    tcFtpAccount m_ftpAccount;
    std::atomic<int> m_currentUnit{-1};
};
