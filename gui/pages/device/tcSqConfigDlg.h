#pragma once

#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QModelIndex>
#include <QPoint>
#include <QString>

#include <memory>

namespace Ui {
class tcSqConfigDlgClass;
}
class QMenu;
class tcConfigFolderTools;

// The Config Manager page of the Trell tab set: backs up the hub's current unit's configuration
// into a new dated folder "cfg_<date>_<time>_TR" of the working folder, and restores a chosen
// backup file to that unit once the operator has confirmed it, after warning when the file was
// taken from another unit or another unit type. The transfers, the file checks and the folder
// housekeeping are the configuration manager's; the page names folders and asks.
//
// The working folder starts as the stored configuration folder; "..." changes both, "Default"
// only the working folder. Backup and restore need the current unit's proxy with its link up;
// without it the page says so and makes nothing. GUI thread only.
class tcSqConfigDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSqConfigDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSqConfigDlg() override;

    // Roots the restore tree at the working folder, read anew from the disk, and disables Restore
    // until a file is chosen.
    void RefreshFolderView();

    // The tree's menu, "Rename" and "Remove", acting on the tree's current entry.
    void FillRestoreContextMenu(QMenu& menu);

    // tcK7Page.
    void Reload() override { RefreshFolderView(); }

public slots:
    void onButtonCfgFolder();
    void onButtonCfgDefault();
    void onCfgFolderTextChanged(const QString& text);
    void onButtonBackup();
    void onButtonRestore();
    void ontreeView_RestoreClicked(const QModelIndex& index);
    void slot_customContextMenuRequested_restore(const QPoint pos);

private:
    // The current unit's id when its proxy is there with its link up; else -1, after telling the
    // operator in a box titled `title`.
    int ConnectedUnit(const QString& title);
    // The restore question when the file is not the unit's own: true when the operator goes on.
    bool AcceptMismatch(int trellId, int unitType, int fileId, int fileType);

    std::unique_ptr<Ui::tcSqConfigDlgClass> m_ui;
    const tcPageContext m_context;
    tcConfigFolderTools* m_folders = nullptr;
};
