#pragma once

#include "gui/signals/XpSaveFile.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace Ui {
class tcSysConfigDlgClass;
}
class QMenu;
class QTreeWidgetItem;
class tcConfigFolderTools;
class tcSigInfoActions;
class tcSignal;
class tcXpFileActions;
struct tcSystemRestoreParts;

// The Config Manager page of the System tab set: the configuration folder under which the system
// backups live, with its folder tree and menu; a full backup into a new dated folder
// "cfg_<date>_<time>_SYS" of the folder (the system settings, then every unit's configuration
// file through the backup progress dialog); a full restore from a chosen folder, of the chosen
// setting sections and units; and the buttons of the crosspoint save file and of the signal info
// exchange, whose flows are their actions classes'.
//
// The page sends nothing itself: the system settings go through the configuration manager, the
// units' files through the progress dialog, and the crosspoint restore and the signal records
// leave by the page's signals, which the window's wiring connects. GUI thread only.
class tcSysConfigDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysConfigDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysConfigDlg() override;

    // Refreshes the folder tree and rebuilds the unit tree from the hub's units, all checked.
    void RefreshTrellTree();
    // Roots the folder tree at the folder line's folder, read anew from the disk.
    void RefreshFolderView();
    // Sends the checked setting sections of the system settings file to the route master; false
    // when the file cannot be read whole.
    bool RestoreSystemSettings(const QString& path);
    // The full restore from `folder`, once the operator has confirmed it.
    void RestoreFromFolder(const QString& folder);

    // The folder tree's menu, "Rename" and "Remove", acting on the tree's current entry.
    void FillRestoreContextMenu(QMenu& menu);

    // tcK7Page.
    void Reload() override { RefreshTrellTree(); }

signals:
    // A signal record the import changed, for the unit that owns it (direction 1 source, 0
    // destination); it lives only during the emission.
    void sig_send_tcp_signal(const tcSignal* signal, int direction);
    // A crosspoint file read for the restore engine, which previews and replays it.
    void sig_restore_crosspoints(const std::vector<tcRestoreRecord>& records);
    void sig_write_to_log(int source, int unit, const QString& text);

public slots:
    void onButtonCfgFolder();
    void onButtonCfgDefault();
    void onCfgFolderTextChanged(const QString& text);
    void onButtonBackup();
    void onButtonRestore();
    void slot_customContextMenuRequested_restore(const QPoint pos);
    // The unit tree's check rule: the "Trells" root sets every unit; a unit sets the root to
    // its own state when all units share it, else to partially checked.
    void SignalItemClicked(QTreeWidgetItem* item, int column);
    void slot_cfgCrosspointSave();
    void slot_cfgCrosspointRestore();
    void slot_cfgSigInfoSave();
    void slot_cfgSigInfoRestore();
    void slot_update_backup_msg(const QString& text);
    void slot_update_restore_msg(const QString& text);

private:
    tcSystemRestoreParts CheckedSections() const;
    // The heading, then one line per setting section: `indent`, its name and `word`, or with
    // `markSkipped` "Skipped" for a section whose box is unticked.
    QStringList SystemLines(const QString& heading, const QString& indent, const QString& word,
                            bool markSkipped) const;
    // The unit's name, "<unknown>" when the hub does not know it.
    QString UnitName(int trellId) const;
    void RunUnitDialog(const std::map<int, QString>& units, const QStringList& systemLines,
                       const QStringList& unitLines, int mode);

    std::unique_ptr<Ui::tcSysConfigDlgClass> m_ui;
    const tcPageContext m_context;
    tcConfigFolderTools* m_folders = nullptr;
    // The unit part's heading and skipped-unit lines of the last backup and restore; the
    // progress dialog adds the units' results to its own copy.
    QStringList m_backupUnitMessages;
    QStringList m_restoreUnitMessages;
    tcXpFileActions* m_xpFile = nullptr;
    tcSigInfoActions* m_sigInfo = nullptr;
};
