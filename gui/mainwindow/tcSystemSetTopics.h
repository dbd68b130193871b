#pragma once

#include "gui/db/tcDbListener.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class tcCommAnnounce;
class tcErrorSplitter;
class tcFloatingXp;
class tcK7TabSets;
class tcListenMonitors;
class tcLogEntrySink;
class tcRouteRequests;
class tcRouteStatus;
class tcSysConnections;
class tcWindowDbListener;
class tcXPDlg;
class tcXpEditors;
class tcXpMonitor;
class tcXpSignalActions;

// The topic classes behind the System tab set's crosspoint pages (the Crosspoint page, the salvo
// frame and the floating crosspoint): the route, lock and salvo requests, the units' status
// announcements with the error panel, the listen monitor, the floating crosspoint, the views and
// associated-connection editors, the context menu's signal actions, the system database's
// notifications and the crosspoint restore engine behind the Config Manager page. The System
// set's wiring connects them; the window forwards the slots other code calls by name to them.
//
// Built by the window once its pages exist, as its child; the window, its tab sets, the error
// panel and what the context names outlive it. GUI thread only.
class tcSystemSetTopics : public QObject
{
    Q_OBJECT

public:
    // What the topics ask of the window.
    struct tcHost
    {
        // The announcement channel; null before it is made and after the close sequence.
        std::function<tcCommAnnounce*()> announce;
        // Where the status announcements' log lines go; null while there is no log page.
        std::function<tcLogEntrySink*()> logEntries;
    };

    tcSystemSetTopics(QWidget& window, tcK7TabSets& tabs, tcErrorSplitter& errors,
                      const tcPageContext& context, tcHost host);
    ~tcSystemSetTopics() override;
    tcSystemSetTopics(const tcSystemSetTopics&) = delete;
    tcSystemSetTopics& operator=(const tcSystemSetTopics&) = delete;

    // The Crosspoint page or the salvo frame; null when not built or closed.
    tcXPDlg* crosspoint_dialog(int page) const;
    // Null while no floating crosspoint is open.
    tcXPDlg* floating_crosspoint() const;
    tcRouteStatus& route_status() const { return *m_routeStatus; }
    tcRouteRequests& requests() const { return *m_requests; }
    tcXpEditors& editors() const { return *m_editors; }
    tcXpSignalActions& Actions() const { return *m_actions; }
    // Until the close sequence.
    tcFloatingXp& floating() const { return *m_floating; }
    tcListenMonitors& ListenMonitors() const { return *m_listenMonitors; }
    // Null without the Config Manager page.
    tcSysConnections* RestoreEngine() const { return m_restoreEngine.get(); }

    // A failure mark on the Crosspoint page and the floating crosspoint (failed false clears
    // it); a failure shows the Crosspoint page first.
    void show_dst_status(uint32_t dst, uint32_t src, const QString& text, bool failed);

    // What the system database's listener hands each notification to.
    tcDbXpDialog* xp_dialog(tcDbListener::teXpDialog which) const;
    // The window is about to close: true when it must not yet, as the Version Manager page holds
    // it (see tcSysVerMgrDlg::HoldClose); the window then closes again once the page stopped.
    [[nodiscard]] bool holds_close() const;
    // The close sequence: the database notifies the crosspoints no more, and the floating one goes
    // now, before the pages it copies.
    void close_crosspoints();

private:
    // The dialogs that mark failed routes: the Crosspoint page and the floating crosspoint, each
    // while it exists.
    std::vector<tcXPDlg*> failure_dialogs() const;

    tcK7TabSets& m_tabs;
    tcXpEditors* m_editors = nullptr;
    tcRouteStatus* m_routeStatus = nullptr;
    tcRouteRequests* m_requests = nullptr;
    tcXpSignalActions* m_actions = nullptr;
    std::unique_ptr<tcFloatingXp> m_floating;
    std::unique_ptr<tcListenMonitors> m_listenMonitors;
    std::unique_ptr<tcWindowDbListener> m_dbListener;
    std::unique_ptr<tcSysConnections> m_restoreEngine;
};
