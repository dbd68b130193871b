#pragma once

#include "common/core/FileTransferMessages.h"
#include "gui/widgets/tcPageContext.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QTreeWidgetItem;
class tcFileX;
class tcFileXUnitLink;
class tcPartialFile;

namespace Ui {
class tcSysBackRestAllTrellsClass;
}

// The modal progress of a backup or restore of many units: one unit's configuration file at a
// time, in ascending unit id, fetched into or sent from the local file the map names for it. It
// shows the results of the system settings the page has already handled, one result line per unit,
// an overall bar and the current step.
//
// Cancel ends the run between units; Escape and the window's close are ignored while a transfer
// runs, so no unit is left with a restore sent in part. Only records from the unit of the running
// transfer reach it. A fetched file counts as a backup only when it is a valid configuration file
// of its unit; it is written with mode 0600 and replaces the named file only then.
//
// The dialog takes the hub's acks and data blocks itself (`context.hub`) and names units through
// `context.units`. GUI thread; it owns the running transfer.
class tcSysBackRestAllTrells : public QDialog
{
    Q_OBJECT

public:
    enum teMode {
        kBackup = 0,
        kRestore = 1
    };

    // `units` maps unit ids to local files; `systemLines` and `unitLines` are the page's result
    // lines so far, each list shown as a heading with the rest as its children.
    tcSysBackRestAllTrells(QWidget* parent, const tcPageContext& context,
                           std::map<int, QString> units, QStringList systemLines,
                           QStringList unitLines, int mode);
    ~tcSysBackRestAllTrells() override;

    // The watchdog period of the transfers (one second by default); tests shorten it.
    void SetTransferTickMs(int ms) { m_tickMs = ms; }

    // The unit lines: the page's, then one result per unit taken so far.
    const QStringList& UnitLines() const { return m_unitLines; }

public slots:
    // Starts the first transfer, then runs the modal loop: 1 after OK, 0 after Escape once the run
    // has ended.
    int exec() override;
    void reject() override;
    void slot_filex_timeout();
    void slot_filex_status(int code, QString text);
    void slot_filex_progress(int value, int maximum);
    // Records of every unit arrive here; only those of the running transfer's unit are used.
    void slot_square_file_x_ack(int unit, const tcIddK7Gui::tcFileXAck& record);
    void slot_square_file_x_data(int unit, const tcIddK7Gui::tcFileXData& record);
    void slot_on_cancel();

private:
    // Takes the next unit that passes its checks and creates its transfer; false when none is
    // left. Each unit that fails its checks gets its line.
    bool StartNextTrell();
    // The reason the unit cannot be taken, or empty.
    QString CheckFailure(int unit, const QString& localFile) const;
    bool CreateTransfer();
    void DropTransfer();
    void AddResult(const QString& line);
    QString FailedLine(const QString& why) const;
    // The run has ended: every unit done, or cancelled.
    void Finish(const QString& state, bool rebootNote);
    void Cancelled();
    // A fetched file that is a whole configuration file of its unit replaces the unit's file.
    bool KeepFetchedFile();
    QString UnitName(int unit) const;
    bool Connected(int unit) const;
    // The units taken so far, the current one included.
    int UnitsTaken() const { return m_unitCount - int(m_units.size()); }

    std::unique_ptr<Ui::tcSysBackRestAllTrellsClass> m_ui;
    const tcPageContext m_context;
    // The running transfer, its link to the current unit and, in a backup, the file it fills.
    std::unique_ptr<tcFileXUnitLink> m_link;
    std::unique_ptr<tcPartialFile> m_partial;
    std::unique_ptr<tcFileX> m_transfer;
    int m_currentUnit = 0;
    QString m_localFile;
    const int m_unitCount;
    // The units still to be done.
    std::map<int, QString> m_units;
    const int m_mode;
    // "Backup" or "Restore", as the texts begin.
    const QString m_word;
    QStringList m_unitLines;
    QTreeWidgetItem* m_unitResults = nullptr;
    bool m_cancel = false;
    int m_tickMs = 0;
};
