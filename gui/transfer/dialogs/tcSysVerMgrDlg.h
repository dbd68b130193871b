#pragma once

#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QTableWidget;
class QTableWidgetItem;
class tcReleaseSearch;
class tcReleaseUnpacker;
class tcSquare;
class tcSysUpdateFiles;

namespace Ui {
class tcSysVerMgrDlgClass;
}

// The Version Manager page of the System tab set: the known units in three tables (those that can
// be updated, dual-processor units whose spare processor is not on, and the types that never take
// a release), kept current as units report their configuration; a clicked unit shows in the
// Details pane. The engineer ticks units and runs a release installation from "Update...".
//
// The installation copies the chosen release archive into the work folder, unpacks it with the
// system's gzip and tar, finds for every ticked unit the variant whose criteria fit it, checks the
// planned release files and hands the plan to the update dialog; it ends with the reboots when the
// engineer asks for them, or with the results dialog after a failure before the hand-over. Each
// step appends to the installation log, held in the page's hidden log box. The archive programs
// run as separate processes, and the cleanup of the work folder, the reading of the criteria files
// and the hashing of the release files on threads of their own; each step goes on when its end is
// signalled, so the window stays live meanwhile; "Update..." is disabled until the installation
// ended. The window's close waits for a running installation: see HoldClose.
//
// Units are read through the context's face of the hub; the installation hands its plan to the
// update dialog over the context's hub. Every box and dialog goes through the asker. Built once by
// the page factory; GUI thread only.
class tcSysVerMgrDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysVerMgrDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysVerMgrDlg() override;

    // tcK7Page: the window reloads the page each time it becomes the shown one.
    void Reload() override { RefreshTrells(); }

    // Refills the three tables from the hub's units; every row comes unticked.
    void RefreshTrells();
    // Appends a row for the unit to `table`; only the updatable units' table has check boxes.
    void AddTrellRow(QTableWidget& table, const tcSquare& square);

    // Tests shorten the archive programs' time limit (30 s) and the pause before the reboots
    // (5000 ms).
    void SetStepTimeoutMs(int ms);
    void SetRebootDelayMs(int ms) { m_rebootDelayMs = ms; }
    // True from the first confirmation until the installation ended.
    bool IsInstalling() const { return m_installing; }
    // The window is about to close; false when nothing of an installation holds the page. Else
    // the window must not close now, as a box or the update dialog of the page may be open. While
    // an installation runs the operator is asked whether to stop it: on No it goes on; on Yes, as
    // when none began yet, the page stops it without further boxes and without reboots, and emits
    // sig_stopped once nothing of it is left to return to.
    [[nodiscard]] bool HoldClose();

    // The unit's properties as the release criteria see them; empty for null.
    QString GetTrellCriteria(const tcSquare* square) const;

signals:
    // Reboots a unit; the page always asks for both processors (0).
    void sig_send_tcp_reboot(int trellId, int which);
    // A unit's row was clicked: the window shows it in the Details pane (kind 2, a unit).
    void sig_show_details(int kind, quint32 id);
    // The stop that HoldClose began is done. Emitted from the page's last call of the
    // installation: a receiver that deletes the page connects queued.
    void sig_stopped();

public slots:
    // A unit reported its configuration: its row in the table it now belongs to is updated in
    // place, or added. Group boxes keep their size and visibility until the next refresh.
    void slot_square_configured(int trellId);
    void slot_pushButtonSelectAll();
    void slot_pushButtonClearAll();
    void slot_tableWidget_trells_itemClicked(QTableWidgetItem* item);
    void slot_tableWidget_unavail_cpuNotOn_itemClicked(QTableWidgetItem* item);
    void slot_tableWidget_unavail_itemClicked(QTableWidgetItem* item);
    // Runs the installation: the archive, the ticked units and the two confirmations.
    void slot_pushButton_update();
    // Text of the unpacker for the log: the programs' output and error output, their exit lines
    // and the steps' own lines.
    void slot_process_printOutput(const QString& text);
    // An unpacking step ended: its result goes to the log, then the next step or the end.
    void slot_process_finished(int step, bool failed, const QString& reason);
    // A line of the update dialog.
    void slot_update_msg(const QString& text);

private:
    // Counts the installation's calls of the page on the call stack, each of which may wait in a
    // box or dialog; the last one to return ends a stop.
    class tcCallScope
    {
    public:
        explicit tcCallScope(tcSysVerMgrDlg& page);
        ~tcCallScope();
        tcCallScope(const tcCallScope&) = delete;
        tcCallScope& operator=(const tcCallScope&) = delete;

    private:
        tcSysVerMgrDlg& m_page;
    };

    // An installation runs, or one of its calls waits on the stack.
    bool IsBusy() const { return m_installing || m_calls > 0; }
    // A running program is killed, the update dialog ended; the installation then ends at its
    // next step, the one waiting on the stack, or the program's end.
    void StopInstallation();
    // sig_stopped, once a stop was asked for and nothing holds the page any more.
    void ReportStopped();
    // The table that lists the unit now.
    QTableWidget& TableOf(const tcSquare& square) const;
    // Shows the unit of the table's current row in the Details pane.
    void ShowCurrentDetails(const QTableWidget& table);
    void SetAllTicked(bool ticked);
    // A "not available" table shows at most five rows without scrolling; an empty one hides its
    // group box.
    void FitUnavailable(QTableWidget& table);

    void AppendLog(const QString& text);
    // "--> <step> Success!" or "--> <step> Failed!" with " Reason: <reason>" when there is one.
    void LogStepResult(bool failed, const QString& step, const QString& reason);
    // A line of hyphens, the title and another line, each ending the line.
    void LogBanner(int hyphens, const QString& title);
    void Decompress();
    void Extract();
    // Every ticked unit against the criteria files as read once for this installation.
    void MatchCriteria(const tcReleaseSearch& search);
    // The release file of the variant that fits the unit, and its version; empty when none does
    // or the release is corrupt (which the operator is told).
    QString FindReleaseFile(const tcReleaseSearch& search, int trellId, QString& version);
    void Install();
    // After the planned release files passed their check: the update dialog.
    void HandOver();
    // -1 failed before or at the hand-over, 0 updated with reboot, 1 updated, -2 update failed.
    void EndInstallation(int endCode);
    QString TrellName(int trellId) const;
    // The distinct versions of the plan's variants, in unit id order.
    QStringList PlannedVersions() const;

    std::unique_ptr<Ui::tcSysVerMgrDlgClass> m_ui;
    const tcPageContext m_context;
    // Owns the archive programs' processes, the work folder and the archive copy; it runs the
    // programs from the tool folder of the application's setting.
    tcReleaseUnpacker* m_unpacker = nullptr;
    QList<int> m_pendingTrells;
    QList<int> m_rebootList;
    QMap<int, QString> m_releasePlan;
    // The version of each planned unit's variant.
    QMap<int, QString> m_planVersions;
    int m_rebootDelayMs = 5000;
    bool m_installing = false;
    int m_calls = 0;
    // From HoldClose's stop until sig_stopped.
    bool m_stopping = false;
    // While it runs.
    tcSysUpdateFiles* m_updateDialog = nullptr;
};
