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
class tcK7AppWidget;
class tcK7TabSets;
class tcListenMonitors;
class tcWindowDbListener;
class tcLogEntrySink;
class tcRouteRequests;
class tcRouteStatus;
class tcSysAESVisibilityDlg;
class tcSysConfigDlg;
class tcSysLIOPropDlg;
class tcSysLogDlg;
class tcSysConnections;
class tcSysMetersDlg;
class tcSysNetInfoDlg;
class tcSysPrefsDlg;
class tcSysVerMgrDlg;
class tcXPDlg;
class tcXpEditors;
class tcXpMonitor;
class tcXpSignalActions;

// The System tab set's wiring: every connection between the hub, the system database, the
// crosspoint pages (the Crosspoint page, the salvo frame and the floating crosspoint), the editors
// behind them and the main window, and the topic classes that serve them: the route, lock and salvo
// requests, the units' status announcements with the error panel, the listen monitor, the floating
// crosspoint, the views and associated-connection editors, the context menu's signal actions and
// the crosspoint restore engine behind the Config Manager page; and the pages of the set that need
// more than their reload when shown. The window keeps the slots other code calls by name and
// forwards them here.
//
// Built by the window once its pages exist; the window, its tab sets, the error panel and what
// the context names outlive it. GUI thread only.
class tcSystemSetWiring : public QObject
{
    Q_OBJECT

public:
    // What the wiring asks of the window beside its signals and slots.
    struct tcHost
    {
        // The announcement channel; null before it is made and after the close sequence.
        std::function<tcCommAnnounce*()> announce;
        // Where the status announcements' log lines go; null while there is no log page.
        std::function<tcLogEntrySink*()> logEntries;
        // The item the Details pane shows is drawn anew, unless the window is closing.
        std::function<void()> detailsStale;
    };

    tcSystemSetWiring(tcK7AppWidget& window, tcK7TabSets& tabs, tcErrorSplitter& errors,
                      const tcPageContext& context, tcHost host);
    ~tcSystemSetWiring() override;
    tcSystemSetWiring(const tcSystemSetWiring&) = delete;
    tcSystemSetWiring& operator=(const tcSystemSetWiring&) = delete;

    // The Crosspoint page or the salvo frame; null when not built or closed.
    tcXPDlg* crosspoint_dialog(int page) const;
    // Null while no floating crosspoint is open.
    tcXPDlg* floating_crosspoint() const;
    tcRouteStatus& route_status() const { return *m_routeStatus; }
    tcRouteRequests& requests() const { return *m_requests; }
    tcXpEditors& editors() const { return *m_editors; }
    tcFloatingXp& floating() const { return *m_floating; }

    // A failure mark on the Crosspoint page and the floating crosspoint (failed false clears
    // it); a failure shows the Crosspoint page first.
    void show_dst_status(uint32_t dst, uint32_t src, const QString& text, bool failed);

    // The listen monitor: see tcListenMonitors.
    tcXpMonitor* start_xp_monitor(QWidget* parent, int src, int dst, int x, int y);
    void stop_xp_monitor();
    tcXpMonitor* xp_monitor() const;

    // What the system database's listener hands each notification to.
    tcDbXpDialog* xp_dialog(tcDbListener::teXpDialog which) const;
    // The window is about to close: true when it must not yet, as the Version Manager page holds
    // it (see tcSysVerMgrDlg::HoldClose); the window then closes again once the page stopped.
    [[nodiscard]] bool holds_close() const;
    // The close sequence: the database notifies the crosspoints no more, and the floating one goes
    // now, before the pages it copies.
    void close_crosspoints();

private:
    void wire_crosspoint(tcXPDlg& dialog);
    void wire_aes67_visibility(tcSysAESVisibilityDlg& page);
    void wire_system_config(tcSysConfigDlg& page);
    void wire_system_info(tcSysNetInfoDlg& page);
    void wire_lio_properties(tcSysLIOPropDlg& page);
    void wire_preferences(tcSysPrefsDlg& page);
    void wire_system_meters(tcSysMetersDlg& page);
    void wire_version_manager(tcSysVerMgrDlg& page);
    void wire_system_log(tcSysLogDlg& page, std::function<tcCommAnnounce*()> announce);
    // The dialogs that mark failed routes: the Crosspoint page and the floating crosspoint, each
    // while it exists.
    std::vector<tcXPDlg*> failure_dialogs() const;

    tcK7AppWidget& m_window;
    tcK7TabSets& m_tabs;
    const tcPageContext m_context;
    tcXpEditors* m_editors = nullptr;
    tcRouteStatus* m_routeStatus = nullptr;
    tcRouteRequests* m_requests = nullptr;
    tcXpSignalActions* m_actions = nullptr;
    std::unique_ptr<tcFloatingXp> m_floating;
    std::unique_ptr<tcListenMonitors> m_listenMonitors;
    std::unique_ptr<tcWindowDbListener> m_dbListener;
    // Replays the crosspoint files the Config Manager page reads.
    std::unique_ptr<tcSysConnections> m_restoreEngine;
};
