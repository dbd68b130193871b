/*
 * Keeps a folder line, a file tree and the stored configuration folder in step. The folder line is
 * the source: choosing a folder or going back to the default writes the line first and then calls
 * Refresh, which reads it and roots the tree there. Rename and Remove act on the tree's current
 * entry through the configuration manager and refresh only after it reports success.
 */
#include "gui/widgets/tcConfigFolderTools.h"

#include "gui/config/tcConfigManager.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

tcConfigFolderTools::tcConfigFolderTools(const tcPageContext& context, tcControls controls,
                                         teDefault defaultMode, QWidget& page)
    : QObject(&page), m_context(context), m_controls(controls), m_defaultMode(defaultMode),
      m_page(page), m_model(new QFileSystemModel(this))
{
    // Newest dated folder first.
    m_model->sort(0, Qt::DescendingOrder);
    // With this policy the tree emits customContextMenuRequested instead of handling the menu
    // itself; the page must connect that signal for ShowMenu to run.
    m_controls.tree.setContextMenuPolicy(Qt::CustomContextMenu);
}

QString tcConfigFolderTools::Folder() const
{
    return m_controls.folder.text();
}

void tcConfigFolderTools::SetFolder(const QString& folder)
{
    m_controls.folder.setText(folder);
    m_controls.folder.setToolTip(folder);
}

QString tcConfigFolderTools::DefaultFolder() const
{
    return m_context.prefs != nullptr ? m_context.prefs->GetDefaultConfigFolder() : QString();
}

void tcConfigFolderTools::Refresh()
{
    QTreeView& tree = m_controls.tree;
    const QString folder = Folder();
    if (!QFileInfo(folder).isDir()) {
        tree.setModel(nullptr);
    } else {
        // The model is set only when the tree does not have it yet, as after an invalid folder.
        // Setting it rebuilds the header's columns, so all but column 0, the name, are hidden
        // again each time.
        if (tree.model() != m_model) {
            tree.setModel(m_model);
            for (int column = 1; column < m_model->columnCount(); ++column)
                tree.hideColumn(column);
        }
        tree.setRootIndex(m_model->setRootPath(folder));
    }
    // Sent for an invalid folder too, so listeners also learn that the tree has become empty.
    emit sig_refreshed();
}

void tcConfigFolderTools::Choose()
{
    const QString chosen =
        Asker().File(tcAsker::teFile::Folder, &m_page,
                     QStringLiteral("Choose a configuration folder"), Folder(), QString());
    // A cancelled chooser returns an empty string; the line, the stored folder and the tree then
    // stay as they were.
    if (chosen.isEmpty())
        return;
    SetFolder(chosen);
    if (m_context.prefs != nullptr)
        m_context.prefs->SetConfigFolder(chosen);
    Refresh();
}

void tcConfigFolderTools::UseDefault()
{
    if (m_context.prefs == nullptr)
        return;
    const QString standard = DefaultFolder();
    SetFolder(standard);
    if (m_defaultMode == teDefault::kLineAndStored)
        m_context.prefs->SetConfigFolder(standard);
    Refresh();
}

void tcConfigFolderTools::FolderTextChanged(const QString& text)
{
    m_controls.standard.setEnabled(text != DefaultFolder());
}

QModelIndex tcConfigFolderTools::CurrentEntry() const
{
    const QTreeView& tree = m_controls.tree;
    // While the tree has no model there is no entry to act on; an index handed out here belongs to
    // m_model, as FilePath and IsFolder need.
    return tree.model() == m_model ? tree.currentIndex() : QModelIndex();
}

QString tcConfigFolderTools::FilePath(const QModelIndex& index) const
{
    return m_model->filePath(index);
}

bool tcConfigFolderTools::IsFolder(const QModelIndex& index) const
{
    return index.isValid() && m_model->isDir(index);
}

void tcConfigFolderTools::FillMenu(QMenu& menu)
{
    connect(menu.addAction(QStringLiteral("Rename")), &QAction::triggered, this,
            &tcConfigFolderTools::RenameCurrent);
    connect(menu.addAction(QStringLiteral("Remove")), &QAction::triggered, this,
            &tcConfigFolderTools::RemoveCurrent);
}

void tcConfigFolderTools::ShowMenu(const QPoint& pos)
{
    QMenu menu(&m_page);
    FillMenu(menu);
    menu.exec(m_controls.tree.viewport()->mapToGlobal(pos));
}

void tcConfigFolderTools::RenameCurrent()
{
    tcConfigManager* manager = m_context.configs;
    const QModelIndex current = CurrentEntry();
    // IsFolder is also false for an invalid index, so this covers an empty tree and a file.
    if (manager == nullptr || !IsFolder(current))
        return;
    if (manager->RenameFolder(FilePath(current)))
        Refresh();
}

void tcConfigFolderTools::RemoveCurrent()
{
    tcConfigManager* manager = m_context.configs;
    const QModelIndex current = CurrentEntry();
    if (manager == nullptr || !current.isValid())
        return;
    // The path is taken before the removal, because the index may no longer be valid once the
    // entry is gone from the disk.
    const QString path = FilePath(current);
    const bool removed =
        IsFolder(current) ? manager->RemoveFolder(path) : manager->RemoveFile(path);
    if (removed)
        Refresh();
}
