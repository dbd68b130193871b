#pragma once

#include <QObject>

class tcAppGlobalBase;
class tcDbController;
class tcK7TabSets;
class tcSysConnectionsDlg;
class tcXPDlg;

// The editors behind the crosspoint: the "Associated Connections" page of the System set, which
// reloads while shown when the units' answers change the mirror, and the views editor, whose
// renames the crosspoint pages follow. GUI thread only.
class tcXpEditors : public QObject
{
    Q_OBJECT

public:
    // The pages of `tabs` are built; all outlive this.
    tcXpEditors(tcK7TabSets& tabs, tcDbController& db, const tcAppGlobalBase& app,
                QObject* parent = nullptr);

    // Null when the page is not built.
    tcSysConnectionsDlg* assoc_page() const;
    // Reloads the page while it is the System set's current page.
    void refresh_assoc_page_if_shown();
    // Runs the views editor while the views file is open (the crosspoint pages and the floating
    // crosspoint, when open, follow its view renames and take its changes afterwards); otherwise
    // says why it cannot.
    void show_views_editor(tcXPDlg* floating);

private:
    tcK7TabSets& m_tabs;
    tcDbController& m_db;
    const tcAppGlobalBase& m_app;
};
