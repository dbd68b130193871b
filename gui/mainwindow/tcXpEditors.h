#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QObject>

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
    // The pages of `tabs` are built; they and the context's services outlive this.
    tcXpEditors(tcK7TabSets& tabs, const tcPageContext& context, QObject* parent = nullptr);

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
    const tcPageContext m_context;
};
