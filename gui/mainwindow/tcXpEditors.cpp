/*
 * Finds the crosspoint-related pages through the tab sets each time they are needed, so a page
 * that is not built is simply passed over. The views editor runs modally, with its rename signal
 * wired to the dialogs and the preferences page for that one run.
 */
#include "gui/mainwindow/tcXpEditors.h"

#include "gui/crosspoint/tcSysConnectionsDlg.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXPViewsDlg.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/settings/tcSysPrefsDlg.h"
#include "gui/widgets/tcAsker.h"

#include <QSqlDatabase>

tcXpEditors::tcXpEditors(tcK7TabSets& tabs, const tcPageContext& context, QObject* parent)
    : QObject(parent), m_tabs(tabs), m_context(context)
{}

tcSysConnectionsDlg* tcXpEditors::assoc_page() const
{
    return qobject_cast<tcSysConnectionsDlg*>(
        m_tabs.system_page(tcK7TabSets::kAssocConnectionsPage));
}

void tcXpEditors::refresh_assoc_page_if_shown()
{
    // A hidden page is left alone, which saves the reload.
    tcSysConnectionsDlg* page = assoc_page();
    if (page != nullptr && m_tabs.current_system_tab() == tcK7TabSets::kAssocConnectionsPage)
        page->Refresh();
}

void tcXpEditors::show_views_editor(tcXPDlg* floating)
{
    if (!m_context.db.ViewsDb().isOpen()) {
        static_cast<void>(Asker().Box(
            tcAsker::teBox::Critical, nullptr, tr("Cannot use views"),
            tr("The use of views is not available.  The views database is not open.\n\n") +
                tr("Database name: %1\n\n").arg(m_context.db.ViewsDb().databaseName())));
        return;
    }
    // The same list serves twice: for the rename connections before the editor runs and for the
    // filter update after it.
    std::vector<tcXPDlg*> dialogs;
    for (int page : {tcK7TabSets::kCrosspointPage, tcK7TabSets::kSalvosPage}) {
        if (auto* dialog = qobject_cast<tcXPDlg*>(m_tabs.system_page(page)))
            dialogs.push_back(dialog);
    }
    if (floating != nullptr)
        dialogs.push_back(floating);
    // The connections below end with this local editor, so a later run does not deliver a rename
    // twice.
    tcXPViewsDlg editor(m_context);
    for (tcXPDlg* dialog : dialogs)
        connect(&editor, &tcXPViewsDlg::sig_rename_view, dialog, &tcXPDlg::slot_rename_view);
    // The stored default view follows a rename too.
    if (auto* prefs =
            qobject_cast<tcSysPrefsDlg*>(m_tabs.system_page(tcK7TabSets::kPreferencesPage)))
        connect(&editor, &tcXPViewsDlg::sig_rename_view, prefs, &tcSysPrefsDlg::slot_rename_view);
    static_cast<void>(Asker().Exec(editor));
    // This runs however the editor was closed, since its result is ignored.
    for (tcXPDlg* dialog : dialogs)
        dialog->slot_filter_changed();
}
