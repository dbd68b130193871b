#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QString>

class QFileSystemModel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;
class QWidget;

// The configuration folder tools of the two Config Manager pages (a unit's and the system's): the
// folder line with its "Default" button, the folder chooser, the tree of what the folder holds
// (names only, newest dated folder first) and the tree's menu, "Rename" for a folder and "Remove"
// for a folder or a file, through the configuration manager. The page keeps its own slots and
// connects its controls to them; the slots call here.
//
// A folder line naming no folder leaves the tree empty: rooted there, the tree would show the
// whole disk, where the menu's Remove would reach. The controls belong to the page, which
// outlives this object (its child). GUI thread only.
class tcConfigFolderTools : public QObject
{
    Q_OBJECT

public:
    // What "Default" changes: the folder line alone, or the stored configuration folder as well.
    enum class teDefault {
        kLineOnly,
        kLineAndStored
    };
    struct tcControls
    {
        QLineEdit& folder;
        QPushButton& standard;
        QTreeView& tree;
    };

    tcConfigFolderTools(const tcPageContext& context, tcControls controls, teDefault defaultMode,
                        QWidget& page);

    QString Folder() const;
    // The folder line's text and tool tip.
    void SetFolder(const QString& folder);
    // Roots the tree at the folder line's folder, read anew from the disk.
    void Refresh();

    // The folder chooser; a chosen folder goes to the line and the stored configuration folder.
    void Choose();
    // The default configuration folder, as `teDefault` says.
    void UseDefault();
    // "Default" is enabled exactly while the line names another folder than the default one.
    void FolderTextChanged(const QString& text);

    // The tree's current entry; invalid when there is none or the tree shows nothing.
    QModelIndex CurrentEntry() const;
    QString FilePath(const QModelIndex& index) const;
    bool IsFolder(const QModelIndex& index) const;

    // "Rename" and "Remove", acting on the tree's current entry, which need not be the one under
    // the pointer.
    void FillMenu(QMenu& menu);
    // The menu at `pos` of the tree's viewport; closed without a choice it does nothing.
    void ShowMenu(const QPoint& pos);

signals:
    // After each refresh of the tree, also those of a rename or removal.
    void sig_refreshed();

private:
    void RenameCurrent();
    void RemoveCurrent();
    QString DefaultFolder() const;

    const tcPageContext m_context;
    tcControls m_controls;
    const teDefault m_defaultMode;
    QWidget& m_page;
    QFileSystemModel* m_model = nullptr;
};
