/*
 * Builds the objects that serve the crosspoint pages and finds the crosspoint dialogs that exist
 * at the moment of asking. No dialog pointer is stored here: pages may not be built and the
 * floating crosspoint comes and goes, so callers look them up anew and check for null. The route
 * status and route request objects get that lookup as a callback.
 */
#include "gui/mainwindow/tcSystemSetTopics.h"

#include "gui/crosspoint/tcSysConnections.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/mainwindow/tcFloatingXp.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcListenMonitors.h"
#include "gui/mainwindow/tcRouteRequests.h"
#include "gui/mainwindow/tcRouteStatus.h"
#include "gui/mainwindow/tcWindowDbListener.h"
#include "gui/mainwindow/tcXpEditors.h"
#include "gui/mainwindow/tcXpSignalActions.h"
#include "gui/transfer/dialogs/tcSysVerMgrDlg.h"

#include <QTabWidget>

tcSystemSetTopics::tcSystemSetTopics(QWidget& window, tcK7TabSets& tabs, tcErrorSplitter& errors,
                                     const tcPageContext& context, tcHost host)
    : QObject(&window), m_tabs(tabs)
{
    Q_ASSERT(context.hub != nullptr);
    m_editors = new tcXpEditors(tabs, context, this);
    // While the next objects are built m_floating is still null, which floating_crosspoint()
    // allows for.
    const auto dialogs = [this] { return failure_dialogs(); };
    m_routeStatus = new tcRouteStatus(context.db, context.app, errors, dialogs,
                                      std::move(host.logEntries), this);
    m_requests = new tcRouteRequests(std::move(host.announce), errors, dialogs, this);
    m_actions = new tcXpSignalActions(context.db, *context.hub, context, this);
    if (tabs.system_page(tcK7TabSets::kSystemConfigPage) != nullptr)
        m_restoreEngine = std::make_unique<tcSysConnections>(context.db, context.app);
    m_floating = std::make_unique<tcFloatingXp>(context, window,
                                                crosspoint_dialog(tcK7TabSets::kCrosspointPage));
    m_listenMonitors = std::make_unique<tcListenMonitors>(context);
    m_dbListener = std::make_unique<tcWindowDbListener>(
        context.db, [this](tcDbListener::teXpDialog which) { return xp_dialog(which); });
}

// Members go in reverse order of declaration, so the database listener goes before the floating
// crosspoint it hands out. The raw pointers are children, deleted last by the QObject base.
tcSystemSetTopics::~tcSystemSetTopics() = default;

tcXPDlg* tcSystemSetTopics::crosspoint_dialog(int page) const
{
    // Null both for a page that is not there and for one of another class.
    return qobject_cast<tcXPDlg*>(m_tabs.system_page(page));
}

tcXPDlg* tcSystemSetTopics::floating_crosspoint() const
{
    return m_floating ? m_floating->dialog() : nullptr;
}

std::vector<tcXPDlg*> tcSystemSetTopics::failure_dialogs() const
{
    std::vector<tcXPDlg*> dialogs;
    for (tcXPDlg* dialog :
         {crosspoint_dialog(tcK7TabSets::kCrosspointPage), floating_crosspoint()}) {
        if (dialog != nullptr)
            dialogs.push_back(dialog);
    }
    return dialogs;
}

void tcSystemSetTopics::show_dst_status(uint32_t dst, uint32_t src, const QString& text,
                                        bool failed)
{
    tcXPDlg* page = crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    // Clearing a mark leaves the operator's view alone; only a failure switches the set and then
    // the page inside it.
    if (failed && page != nullptr) {
        m_tabs.stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
        m_tabs.set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(page);
    }
    for (tcXPDlg* dialog : failure_dialogs())
        dialog->SetDstStatus(dst, src, text, failed);
}

tcDbXpDialog* tcSystemSetTopics::xp_dialog(tcDbListener::teXpDialog which) const
{
    switch (which) {
    case tcDbListener::teXpDialog::kCrossPoint:
        return crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    case tcDbListener::teXpDialog::kSalvoEdit:
        return crosspoint_dialog(tcK7TabSets::kSalvosPage);
    case tcDbListener::teXpDialog::kFloating:
        return floating_crosspoint();
    }
    return nullptr;
}

bool tcSystemSetTopics::holds_close() const
{
    // Without the page nothing holds the close.
    auto* page =
        qobject_cast<tcSysVerMgrDlg*>(m_tabs.system_page(tcK7TabSets::kVersionManagerPage));
    return page != nullptr && page->HoldClose();
}

void tcSystemSetTopics::close_crosspoints()
{
    // Detached first, so that no notification asks for the floating crosspoint while it is being
    // deleted.
    m_dbListener->Detach();
    m_floating.reset();
}
