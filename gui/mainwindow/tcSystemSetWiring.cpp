/*
 * Connects the System set's pages, the crosspoint topics, the hub and the main window by their
 * signals. The constructor looks up each page and calls the Wire function for it; a page that is
 * not built is skipped with its connections. What the operator asks for runs from a page to the
 * command senders or the route requests, and what the hub reports runs back to the pages and the
 * window. The order of the calls matters where two receivers share a signal. Floating crosspoints
 * get the same wiring as the built-in ones, each time one opens.
 */
#include "gui/mainwindow/tcSystemSetWiring.h"

#include "gui/aes67/tcSysAESVisibilityDlg.h"
#include "gui/comm/tcCommAnnounce.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/crosspoint/tcSysConnections.h"
#include "gui/crosspoint/tcSysConnectionsDlg.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXpContextMenu.h"
#include "gui/crosspoint/tcXpSalvoEditor.h"
#include "gui/discovery/widgets/tcSysLocatorDlg.h"
#include "gui/mainwindow/tcConsoleDlg.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/mainwindow/tcFloatingXp.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcListenMonitors.h"
#include "gui/mainwindow/tcRouteRequests.h"
#include "gui/mainwindow/tcRouteStatus.h"
#include "gui/mainwindow/tcSystemSetTopics.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTreeContextMenu.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
#include "gui/mainwindow/tcUnitPresence.h"
#include "gui/mainwindow/tcXpEditors.h"
#include "gui/mainwindow/tcXpSignalActions.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/monitoring/tcSysLogDlg.h"
#include "gui/settings/tcSysConfigDlg.h"
#include "gui/settings/tcSysLIOPropDlg.h"
#include "gui/settings/tcSysMetersDlg.h"
#include "gui/settings/tcSysNetInfoDlg.h"
#include "gui/settings/tcSysPrefsDlg.h"
#include "gui/transfer/dialogs/tcSysVerMgrDlg.h"

#include <QTabWidget>

namespace {

using Sets = tcK7TabSets;

// The hub's reports that reach the window beside the pages: the log lines, the associated
// connections, the salvo table, the console's lines and the listen monitor's answers.
void WireWindow(tcK7AppWidget& window, tcSystemSetTopics& topics, tcSquareManager& hub,
                std::function<void()> redrawDetails)
{
    // The window is the receiver, not the log page, so the hub's lines have somewhere to go even
    // when that page is not built.
    QObject::connect(&hub, &tcSquareManager::sig_write_to_log, &window,
                     &tcK7AppWidget::slot_write_to_log);
    // Before the crosspoints' own connections: the page is drawn from the table as they are.
    QObject::connect(&hub, &tcSquareManager::sig_update_assoc_connections, &topics.editors(),
                     &tcXpEditors::refresh_assoc_page_if_shown);
    // A salvo the Details pane shows may have changed with the salvo table.
    QObject::connect(&hub, &tcSquareManager::sig_square_salvo_data, &topics,
                     std::move(redrawDetails));
    // The console exists once the operator opened it.
    QObject::connect(&hub, &tcSquareManager::sig_square_console_string, &window,
                     [&window](int trellId, const QString& text) {
                         // The console is asked for at each line, so one opened long after this
                         // wiring still gets its lines; until then they are dropped.
                         if (tcConsoleDlg* console = window.console())
                             console->slot_console_message(trellId, text);
                     });
    // `topics` is also the connection's context object: Qt ends the connection with it, and the
    // lambda's reference is not used after that.
    QObject::connect(&hub, &tcSquareManager::sig_square_listen_response, &topics,
                     [&topics](int srcId, int streamAddress, int channelMask) {
                         topics.ListenMonitors().Answer(srcId, streamAddress, channelMask);
                     });
}

// The status announcements and the requests mark the crosspoints' signals; the error panel's
// entries mark their cells again.
void WireRouting(tcK7AppWidget& window, tcSystemSetTopics& topics, tcErrorSplitter& errors,
                 std::function<void()> detailsStale)
{
    // Signal to signal: the window passes the update on, and WireCrosspoint() connects each dialog
    // to the window's signal. A status for destination 5 thus travels as (5, 0) from the status
    // object through the window to slot_update_signal() of each wired dialog, and a floating
    // crosspoint opened later needs no connection to the sender.
    QObject::connect(&topics.route_status(), &tcRouteStatus::sig_update_signal, &window,
                     &tcK7AppWidget::sig_update_signal);
    QObject::connect(&topics.requests(), &tcRouteRequests::sig_update_signal, &window,
                     &tcK7AppWidget::sig_update_signal);
    // The callback is called without a test, so the host has to give one; the same holds for the
    // redraw callback in WireWindow().
    QObject::connect(&topics.route_status(), &tcRouteStatus::sig_details_stale, &topics,
                     std::move(detailsStale));
    // For a failure show_dst_status() also brings the Crosspoint page to the front before it marks
    // the cell.
    QObject::connect(&errors.errors(), &tcErrorWidget::sig_show_dst_status, &topics,
                     &tcSystemSetTopics::show_dst_status);
}

// These requests go straight to the command senders, not through the route requests. The hub's
// report comes back by way of the editors, connected in WireWindow(), which is why the page has no
// incoming connection here.
void WireAssocConnections(tcSysConnectionsDlg& page, tcCommandSenders* senders)
{
    QObject::connect(&page, &tcSysConnectionsDlg::sig_send_add_associated_connects, senders,
                     &tcCommandSenders::slot_send_add_associated_connects);
    QObject::connect(&page, &tcSysConnectionsDlg::sig_send_del_associated_connects, senders,
                     &tcCommandSenders::slot_send_del_associated_connects);
}

// The Crosspoint page, the salvo frame or a floating crosspoint.
void WireCrosspoint(tcXPDlg& dialog, tcK7AppWidget& window, tcSystemSetTopics& topics,
                    const tcPageContext& context)
{
    // A request that cannot go out is reported by the requests themselves.
    tcRouteRequests* requests = &topics.requests();
    // Salvo, connect and lock requests share one object, which the crosspoint restore uses as
    // well, so operator and restore requests are handled alike.
    QObject::connect(&dialog, &tcXPDlg::sig_fire_salvo, requests, &tcRouteRequests::SendSalvoFire);
    QObject::connect(&dialog, &tcXPDlg::sig_make_dst_connection_req, requests,
                     &tcRouteRequests::SendConnectRequest);
    QObject::connect(&dialog, &tcXPDlg::sig_make_dst_lock_req, requests,
                     &tcRouteRequests::SendLockRequest);
    // The menu is used without a test: each dialog wired here must have one, while the salvo
    // editor below is optional.
    tcXpContextMenu* menu = dialog.ContextMenu();
    tcXpSignalActions* actions = &topics.Actions();
    QObject::connect(menu, &tcXpContextMenu::sig_modify_signal, actions,
                     &tcXpSignalActions::slot_modify_signal);
    QObject::connect(menu, &tcXpContextMenu::sig_show_sdp, actions,
                     &tcXpSignalActions::slot_show_sdp);
    QObject::connect(menu, &tcXpContextMenu::sig_copy_signal, actions,
                     &tcXpSignalActions::slot_copy_signal);
    // The renamed record lives only during the emission: the hub encodes it at once, so the
    // connection is direct.
    QObject::connect(menu, &tcXpContextMenu::sig_send_tcp_signal, context.senders,
                     &tcCommandSenders::slot_send_tcp_signal, Qt::DirectConnection);
    // Without a salvo editor the dialog neither sends nor receives salvo data, so both connections
    // are left out together.
    if (tcXpSalvoEditor* salvos = dialog.SalvoEditor()) {
        QObject::connect(&dialog, &tcXPDlg::sig_send_salvo_data, context.senders,
                         &tcCommandSenders::slot_send_salvo_data);
        QObject::connect(context.hub, &tcSquareManager::sig_square_salvo_data, salvos,
                         &tcXpSalvoEditor::slot_recv_salvo_data);
    }
    QObject::connect(
        menu, &tcXpContextMenu::sig_open_monitor, &topics,
        [&window, &dialog](quint32 src, quint32 dst, const QPoint& point) {
            // The menu marks a missing side with kNoSignal, the window with -1. A click with
            // source 261 and no destination starts the monitor with 261 and -1.
            const auto shown = [](quint32 id) { return id == tcXPDlg::kNoSignal ? -1 : int(id); };
            window.start_xp_monitor(&dialog, shown(src), shown(dst), point.x(), point.y());
        });
    // The dialogs give the id unsigned and the window takes it signed, hence the cast here and in
    // the other pages' details connections.
    QObject::connect(&dialog, &tcXPDlg::sig_show_details, &window,
                     [&window](int kind, quint32 id) { window.update_details(kind, int(id), -1); });
    // The last leg of the path that starts in WireRouting(). The dialog is the receiver here and
    // in the connections below, so when a floating crosspoint is deleted Qt removes them from the
    // window, the hub and the meters, which live on; closing one needs no disconnect.
    QObject::connect(&window, &tcK7AppWidget::sig_update_signal, &dialog,
                     &tcXPDlg::slot_update_signal);
    QObject::connect(context.hub, &tcSquareManager::sig_update_assoc_connections, &dialog,
                     &tcXPDlg::slot_update_assoc_connections);
    // The meter manager is optional; without it the dialog just gets no AES error reports.
    if (context.meters != nullptr)
        QObject::connect(context.meters, &tcMeterMgr::sig_src_aes_error, &dialog,
                         &tcXPDlg::slot_src_aes_error);
}

void WireAes67Visibility(tcSysAESVisibilityDlg& page, tcK7AppWidget& window,
                         const tcPageContext& context)
{
    // The change list lives only during the emission: the hub encodes it at once, so the
    // connection is direct.
    QObject::connect(&page, &tcSysAESVisibilityDlg::sig_send_aes67_visible, context.senders,
                     &tcCommandSenders::slot_send_aes67_visible, Qt::DirectConnection);
    // Sources and destinations are reported by separate signals and reach separate slots, so a
    // change to how the page takes reports has to cover both.
    QObject::connect(context.hub, &tcSquareManager::sig_update_src_aes67_visible, &page,
                     &tcSysAESVisibilityDlg::slot_square_update_src_aes67_visible);
    QObject::connect(context.hub, &tcSquareManager::sig_update_dst_aes67_visible, &page,
                     &tcSysAESVisibilityDlg::slot_square_update_dst_aes67_visible);
    QObject::connect(&page, &tcSysAESVisibilityDlg::sig_show_details, &window,
                     [&window](int kind, quint32 id) { window.update_details(kind, int(id), -1); });
}

// The page's crosspoint restore replays its file through the route requests.
void WireSystemConfig(tcSysConfigDlg& page, tcK7AppWidget& window, tcSystemSetTopics& topics,
                      const tcPageContext& context)
{
    // An imported signal record lives only during the emission: the hub encodes it at once, so the
    // connection is direct.
    QObject::connect(&page, &tcSysConfigDlg::sig_send_tcp_signal, context.senders,
                     &tcCommandSenders::slot_send_tcp_signal, Qt::DirectConnection);
    QObject::connect(&page, &tcSysConfigDlg::sig_write_to_log, &window,
                     &tcK7AppWidget::slot_write_to_log);
    // The topics build the engine only if the page was there when they were constructed. Without
    // it the restore signal stays unconnected, while the imported signals and the log lines
    // connected above still work.
    tcSysConnections* engine = topics.RestoreEngine();
    if (engine == nullptr)
        return;
    // The engine's requests enter the same slots as an operator's click in a crosspoint, so one
    // that cannot go out is reported in the same way.
    QObject::connect(engine, &tcSysConnections::sig_make_dst_connection_req, &topics.requests(),
                     &tcRouteRequests::SendConnectRequest);
    QObject::connect(engine, &tcSysConnections::sig_make_dst_lock_req, &topics.requests(),
                     &tcRouteRequests::SendLockRequest);
    QObject::connect(engine, &tcSysConnections::sig_write_to_log, &window,
                     &tcK7AppWidget::slot_write_to_log);
    // This starts the chain: the page's signal runs RestoreFrom(), and the engine then emits the
    // connect and lock requests and the log lines connected above.
    QObject::connect(&page, &tcSysConfigDlg::sig_restore_crosspoints, engine,
                     &tcSysConnections::RestoreFrom);
}

// Three flows meet at this page: its settings go out through the senders, the hub's reports come
// in, and the PTP lock state comes from the tree's presence object.
void WireSystemInfo(tcSysNetInfoDlg& page, tcK7AppWidget& window, tcUnitPresence& presence,
                    const tcPageContext& context)
{
    using Page = tcSysNetInfoDlg;
    tcCommandSenders* senders = context.senders;
    // Each record lives only during the emission: the hub encodes it at once, so the connections
    // are direct.
    QObject::connect(&page, &Page::sig_send_clock_master_info, senders,
                     &tcCommandSenders::slot_send_clock_master_info, Qt::DirectConnection);
    QObject::connect(&page, &Page::sig_send_time_stamp, senders,
                     &tcCommandSenders::slot_send_time_stamp, Qt::DirectConnection);
    QObject::connect(&page, &Page::sig_send_fp_passcode, senders,
                     &tcCommandSenders::slot_send_fp_passcode);
    QObject::connect(&page, &Page::sig_send_snmp_info, senders,
                     &tcCommandSenders::slot_send_snmp_info, Qt::DirectConnection);
    QObject::connect(&page, &Page::sig_send_trell_disp_sett, senders,
                     &tcCommandSenders::slot_send_trell_disp_sett, Qt::DirectConnection);
    QObject::connect(&page, &Page::sig_send_def_aes67_visible, senders,
                     &tcCommandSenders::slot_send_def_aes67_visible, Qt::DirectConnection);
    QObject::connect(&page, &Page::sig_send_route_master_set_info, senders,
                     &tcCommandSenders::slot_send_route_master_set_info, Qt::DirectConnection);
    // The version check is the window's business, so unlike the settings above it does not go to
    // the senders.
    QObject::connect(&page, &Page::sig_trell_version_check, &window,
                     &tcK7AppWidget::slot_trell_version_check);
    QObject::connect(&page, &Page::sig_write_to_log, &window, &tcK7AppWidget::slot_write_to_log);
    // From here on the hub reports to the page. The seven reports are the counterparts of the
    // seven settings sent above; a setting added to the page needs a connection in both groups, or
    // the page sends it without hearing of changes to it.
    tcSquareManager& hub = *context.hub;
    QObject::connect(&hub, &tcSquareManager::sig_square_update_route_info, &page,
                     &Page::slot_square_update_route_info);
    QObject::connect(&hub, &tcSquareManager::sig_square_update_clock_info, &page,
                     &Page::slot_square_update_clock_info);
    QObject::connect(&hub, &tcSquareManager::sig_square_update_time_stamp, &page,
                     &Page::slot_square_update_time_stamp);
    QObject::connect(&hub, &tcSquareManager::sig_square_update_fp_passcode, &page,
                     &Page::slot_square_update_fp_passcode);
    QObject::connect(&hub, &tcSquareManager::sig_square_update_snmp_info, &page,
                     &Page::slot_square_update_snmp_info);
    QObject::connect(&hub, &tcSquareManager::sig_square_update_disp_settings, &page,
                     &Page::slot_square_update_disp_settings);
    QObject::connect(&hub, &tcSquareManager::sig_update_def_aes67_visible, &page,
                     &Page::slot_square_update_def_aes67_visible);
    // The lock state is not a hub report: the presence object has to exist before this wiring
    // runs.
    QObject::connect(&presence, &tcUnitPresence::sig_ptp_lock_lost, &page, &Page::SetPtpLockLost);
}

// Both directions bypass the window: the data comes straight from the hub, and a function change
// goes straight to the senders.
void WireLioProperties(tcSysLIOPropDlg& page, const tcPageContext& context)
{
    QObject::connect(context.hub, &tcSquareManager::sig_square_lio_data, &page,
                     &tcSysLIOPropDlg::slot_recv_lio_data);
    QObject::connect(&page, &tcSysLIOPropDlg::sig_lio_function_change, context.senders,
                     &tcCommandSenders::slot_send_lio_function_change);
}

// Preferences act within this program: nothing here goes to the command senders, so the function
// needs no page context. The tree's device items take the hideOffSurf change themselves; the other
// three go to the window.
void WirePreferences(tcSysPrefsDlg& page, tcK7AppWidget& window, tcTreeDeviceItems& deviceItems)
{
    using Page = tcSysPrefsDlg;
    QObject::connect(&page, &Page::sig_sys_pref_color_changed, &window,
                     &tcK7AppWidget::slot_pref_color_changed);
    QObject::connect(&page, &Page::sig_sys_pref_hideOffSurf_changed, &deviceItems,
                     &tcTreeDeviceItems::slot_sys_pref_hideOffSurf_changed);
    QObject::connect(&page, &Page::sig_sys_pref_tlr_sortby_changed, &window,
                     &tcK7AppWidget::slot_pref_trl_sortby_change);
    QObject::connect(&page, &Page::sig_system_id_chosen, &window, &tcK7AppWidget::set_system_id);
}

void WireSystemMeters(tcSysMetersDlg& page, tcK7AppWidget& window, const tcK7TabSets& tabs,
                      const tcPageContext& context)
{
    // The page only asks to float or dock and does not say which page it is; the lambda adds the
    // index by which the window finds it. The log page does the same.
    QObject::connect(&page, &tcSysMetersDlg::sig_set_floating, &window, [&window](bool floating) {
        window.set_tab_floating(Sets::kSystemMetersPage, floating);
    });
    QObject::connect(&page, &tcSysMetersDlg::sig_show_details, &window,
                     [&window](int kind, quint32 id) { window.update_details(kind, int(id), -1); });
    // Every unit's signal lists may add or remove metered signals: the strips are rebuilt at
    // once where the operator sees them (in the set or floating), else when the page is shown.
    // A unit's first lists arrive as its configuration, later ones as such.
    const auto listsArrived = [&tabs, &page] {
        // Marked first, whatever follows: a page hidden in its set is not rebuilt now, and the
        // mark is what tells it later that its strips are out of date.
        page.MarkStale();
        if (page.IsFloating())
            page.RefreshMeters();
        else
            tabs.reload_if_shown(&page);
    };
    // The lambda takes no arguments, so Qt drops those of the signals and a report from any unit
    // leads to the same full rebuild. Both connections hold a copy of it with references to `tabs`
    // and `page`; they end with the page, so the tab sets have to live at least as long.
    QObject::connect(context.hub, &tcSquareManager::sig_square_configured, &page, listsArrived);
    QObject::connect(context.hub, &tcSquareManager::sig_square_recv_signals, &page, listsArrived);
}

// The close is a round trip. The topics' holds_close() asks the page, the window stays open while
// the answer is true, and the page's sig_stopped then closes the window once more. Without that
// last connection a held close would not be taken up again by itself.
void WireVersionManager(tcSysVerMgrDlg& page, tcK7AppWidget& window, const tcPageContext& context)
{
    QObject::connect(context.hub, &tcSquareManager::sig_square_configured, &page,
                     &tcSysVerMgrDlg::slot_square_configured);
    QObject::connect(&page, &tcSysVerMgrDlg::sig_send_tcp_reboot, context.senders,
                     &tcCommandSenders::slot_send_tcp_reboot);
    QObject::connect(&page, &tcSysVerMgrDlg::sig_show_details, &window,
                     [&window](int kind, quint32 id) { window.update_details(kind, int(id), -1); });
    // The window's close deletes the page: never inside the page's own call.
    QObject::connect(&page, &tcSysVerMgrDlg::sig_stopped, &window, &QWidget::close,
                     Qt::QueuedConnection);
}

void WireSystemLog(tcSysLogDlg& page, tcK7AppWidget& window,
                   std::function<tcCommAnnounce*()> announce)
{
    QObject::connect(&page, &tcSysLogDlg::sig_set_floating, &window, [&window](bool floating) {
        window.set_tab_floating(Sets::kLogPage, floating);
    });
    // The channel comes and goes with the network card; the mark goes through the one open now.
    page.SetMarkSender([announce = std::move(announce)](const QByteArray& line) {
        // The page gets false both when there is no channel and when the channel does not send the
        // line. An empty callback counts as no channel.
        tcCommAnnounce* channel = announce ? announce() : nullptr;
        return channel != nullptr && channel->SendLoggerMessage(line.constData());
    });
}

// The page the factory built at `page` of the System set, when it is of that class.
template <class tPage>
tPage* SystemPage(const tcK7TabSets& tabs, int page)
{
    // The cast gives null for a page that is not built and for one of another class, so the
    // callers' single test covers both.
    return qobject_cast<tPage*>(tabs.system_page(page));
}

} // namespace

tcSystemSetWiring::tcSystemSetWiring(tcK7AppWidget& window, tcK7TabSets& tabs,
                                     tcSystemSetTopics& topics, tcSystemTreeWiring& tree,
                                     tcErrorSplitter& errors, const tcPageContext& context,
                                     tcHost host)
{
    // The hub is dereferenced here and in the Wire functions without a further test. The senders
    // are passed to connect() as they are: were they null, Qt would only warn and the pages'
    // requests would go nowhere.
    Q_ASSERT(context.hub != nullptr);
    // Has to stay ahead of the crosspoints below. Qt calls the slots of a signal in the order they
    // were connected, and that alone lets the associated connections page refresh before the
    // dialogs take the same report.
    WireWindow(window, topics, *context.hub, std::move(host.redrawDetails));
    // The editors hand out this page, so it is not looked up by an index in the System set like
    // the others.
    if (tcSysConnectionsDlg* page = topics.editors().assoc_page())
        WireAssocConnections(*page, context.senders);
    // The host's callbacks are moved out, each at one place; nothing further down may use them
    // again.
    if (auto* page = SystemPage<tcSysLogDlg>(tabs, Sets::kLogPage))
        WireSystemLog(*page, window, std::move(host.announce));
    WireRouting(window, topics, errors, std::move(host.detailsStale));
    // Both pages are of the same class and get the same wiring. What differs is decided inside, by
    // whether the dialog has a salvo editor.
    for (int page : {Sets::kCrosspointPage, Sets::kSalvosPage}) {
        if (tcXPDlg* dialog = topics.crosspoint_dialog(page))
            WireCrosspoint(*dialog, window, topics, context);
    }
    if (auto* page = SystemPage<tcSysAESVisibilityDlg>(tabs, Sets::kAes67VisibilityPage))
        WireAes67Visibility(*page, window, context);
    if (auto* page = SystemPage<tcSysConfigDlg>(tabs, Sets::kSystemConfigPage))
        WireSystemConfig(*page, window, topics, context);
    // This page and the preferences page take objects from the tree wiring, so the tree has to be
    // wired before this constructor runs.
    if (auto* page = SystemPage<tcSysNetInfoDlg>(tabs, Sets::kSystemInfoPage))
        WireSystemInfo(*page, window, tree.presence(), context);
    if (auto* page = SystemPage<tcSysLIOPropDlg>(tabs, Sets::kLioPropertiesPage))
        WireLioProperties(*page, context);
    if (auto* page = SystemPage<tcSysPrefsDlg>(tabs, Sets::kPreferencesPage))
        WirePreferences(*page, window, tree.device_items());
    // The tab sets go along because the page has to know whether it is the one shown when new
    // signal lists arrive.
    if (auto* page = SystemPage<tcSysMetersDlg>(tabs, Sets::kSystemMetersPage))
        WireSystemMeters(*page, window, tabs, context);
    if (auto* page = SystemPage<tcSysVerMgrDlg>(tabs, Sets::kVersionManagerPage))
        WireVersionManager(*page, window, context);
    // The page exists only with advanced controls on at start; without it the entry does nothing.
    if (auto* page = SystemPage<tcSysLocatorDlg>(tabs, Sets::kLocatorPage))
        QObject::connect(&tree.menu(), &tcTreeContextMenu::sig_locator_refresh, page,
                         &tcSysLocatorDlg::Refresh);
    // Each floating crosspoint is wired as it opens, before it shows.
    QObject::connect(&topics.floating(), &tcFloatingXp::sig_opened, &topics,
                     [&window, &topics, context](tcXPDlg* dialog) {
                         // `context` is captured by value because this runs long after the
                         // constructor's argument may be gone; window and topics are references
                         // and outlive the connection. The signal has to come once per dialog:
                         // wired twice, a dialog would send each connect or lock request twice.
                         WireCrosspoint(*dialog, window, topics, context);
                     });
}
