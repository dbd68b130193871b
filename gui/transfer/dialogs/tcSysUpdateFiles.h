#pragma once

#include "gui/comm/tcTrellFtp.h"
#include "gui/transfer/tcSysUpdateUnit.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class QCloseEvent;
class tcSquareManager;
class tcSysUpdateWorkerThread;
class tcTableUpdateProgress;

namespace Ui {
class tcSysUpdateFilesClass;
}

// The modal dialog of a release installation: it runs up to N update workers, each in its own
// thread, and hands each worker one unit after the other, in ascending unit id, the next waiting
// unit to whichever worker finished first. It shows a row per unit still running or waiting, a
// results row per finished unit, one overall bar and the workers' details, and ends with the
// reboot question (Yes/No accept) or "Trell Update Failed!" (Close rejects).
//
// The owner builds it with the hub, the units (unit id -> release file), the number of threads and
// the installation log so far, runs it through the asker, and then reads GetRebootAnswer (after
// Accepted) or GetReason (after Rejected). Until the summary shows, Escape and the window's close
// are ignored, so that a running update is never dropped mid-file. Destroying the dialog ends every
// worker thread. GUI thread; the workers report through queued connections only.
class tcSysUpdateFiles : public QDialog
{
    Q_OBJECT

public:
    tcSysUpdateFiles(QWidget* parent, tcSquareManager& hub, const QMap<int, QString>& units,
                     int threads, const QString& firstDetails);
    ~tcSysUpdateFiles() override;

    // True when the dialog was closed with Yes.
    bool GetRebootAnswer() const { return m_rebootAnswer; }
    // Why the update failed; "User Abort" after Cancel.
    QString GetReason() const { return m_reason; }
    bool SummaryShown() const { return m_summaryShown; }
    // The number of workers the dialog runs: the smaller of the units and the threads asked for.
    int ThreadCount() const { return m_threadCount; }

    // Before Start: the account of units that take releases by FTP (by default the units' account
    // of the settings), and the transfers' tick, install poll and ticks without an answer after
    // which a unit times out (by default a second, 300 ms and 30).
    void SetFtpAccount(const tcFtpAccount& account) { m_ftpAccount = account; }
    void SetTransferTimings(int tickMs, int pollMs, int ticks);

    // Starts the workers and hands each its first unit; exec calls it before its modal loop. Only
    // the first call does anything.
    void Start();
    // Shows the verdict: the reboot question on success, else the failure with every unit that
    // never finished listed as "User Abort" (when the user aborted) or with the reason.
    void ShowSummary(bool success, bool userAbort);
    // Ends the dialog at once, as when the window goes: every worker stops, its unit's transfer
    // dropped without a report and without a message to the unit, and no unit is handed out any
    // more. Before the verdict the units not finished are listed as "User Abort" and the dialog is
    // rejected; after the reboot question it is accepted as with No, so that nothing is rebooted;
    // after a failure it is rejected.
    void Abort();

    // "%1 seconds", "%1:%2 minutes" or "%1:%2:%3 hours", rounded to the nearest second.
    static QString ElapsedText(qint64 ms);

signals:
    void sig_update_msg(QString text);
    // To every worker; the one with that index takes the unit, described by a snapshot taken here
    // in the GUI thread.
    void sig_startUpdate(int index, int unitId, QString releaseFile, tcSysUpdateUnit unit);

public slots:
    int exec() override;
    // Escape: only once the summary shows.
    void reject() override;

    void slot_update_progress(int index, int unitId, int percent);
    void slot_update_details(int index, QString text);
    void slot_update_message(int index, int unitId, QString text);
    void slot_update_finished(int index, int unitId, bool success, QString text, int elapsedMs);
    void slot_update_msg(QString text);

    void slot_yesButton();
    void slot_noButton();
    void slot_closeButton();
    void slot_cancelButton();
    void slot_detailsButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct tcTimings
    {
        int tickMs;
        int pollMs;
        int ticks;
    };

    tcTableUpdateProgress& Pending() const;
    // Hands the lowest waiting unit to the worker; false when none waits.
    bool HandOut(int index);
    void AddResult(const QString& name, const QString& status, const QString& time);
    void StartWorker(int index);
    // Every worker's thread ends, within a bounded wait each.
    void StopWorkers();

    std::unique_ptr<Ui::tcSysUpdateFilesClass> m_ui;
    tcSquareManager& m_hub;
    QMap<int, QString> m_waiting;
    const int m_unitCount;
    int m_finishedCount = 0;
    const int m_threadCount;
    std::map<int, std::unique_ptr<tcSysUpdateWorkerThread>> m_workers;
    std::optional<tcFtpAccount> m_ftpAccount;
    std::optional<tcTimings> m_timings;
    QMap<int, int> m_unitProgress;
    QString m_reason;
    bool m_failed = false;
    bool m_rebootAnswer = false;
    bool m_started = false;
    bool m_summaryShown = false;
};
