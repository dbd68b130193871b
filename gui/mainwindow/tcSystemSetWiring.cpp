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
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/mainwindow/tcFloatingXp.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcListenMonitors.h"
#include "gui/mainwindow/tcRouteRequests.h"
#include "gui/mainwindow/tcRouteStatus.h"
#include "gui/mainwindow/tcTreeContextMenu.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
#include "gui/mainwindow/tcUnitPresence.h"
#include "gui/mainwindow/tcWindowDbListener.h"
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

tcSystemSetWiring::tcSystemSetWiring(tcK7AppWidget& window, tcK7TabSets& tabs,
                                     tcErrorSplitter& errors, const tcPageContext& context,
                                     tcHost host)
    : QObject(&window), m_window(window), m_tabs(tabs), m_context(context)
{
    Q_ASSERT(context.hub != nullptr);
    tcSquareManager& hub = *context.hub;
    m_editors = new tcXpEditors(tabs, context.db, context.app, this);
    if (tcSysConnectionsDlg* page = m_editors->assoc_page()) {
        connect(page, &tcSysConnectionsDlg::sig_send_add_associated_connects, context.senders,
                &tcCommandSenders::slot_send_add_associated_connects);
        connect(page, &tcSysConnectionsDlg::sig_send_del_associated_connects, context.senders,
                &tcCommandSenders::slot_send_del_associated_connects);
    }
    const auto dialogs = [this] { return failure_dialogs(); };
    m_routeStatus = new tcRouteStatus(context.db, context.app, errors, dialogs,
                                      std::move(host.logEntries), this);
    if (auto* page = qobject_cast<tcSysLogDlg*>(tabs.system_page(tcK7TabSets::kLogPage)))
        wire_system_log(*page, host.announce);
    m_requests = new tcRouteRequests(std::move(host.announce), errors, dialogs, this);
    connect(m_routeStatus, &tcRouteStatus::sig_update_signal, &window,
            &tcK7AppWidget::sig_update_signal);
    connect(m_requests, &tcRouteRequests::sig_update_signal, &window,
            &tcK7AppWidget::sig_update_signal);
    connect(m_routeStatus, &tcRouteStatus::sig_details_stale, this, std::move(host.detailsStale));
    connect(&errors.errors(), &tcErrorWidget::sig_show_dst_status, this,
            &tcSystemSetWiring::show_dst_status);
    m_actions = new tcXpSignalActions(context.db, hub, context, this);
    for (int page : {tcK7TabSets::kCrosspointPage, tcK7TabSets::kSalvosPage}) {
        if (tcXPDlg* dialog = crosspoint_dialog(page))
            wire_crosspoint(*dialog);
    }
    if (auto* page = qobject_cast<tcSysAESVisibilityDlg*>(
            tabs.system_page(tcK7TabSets::kAes67VisibilityPage)))
        wire_aes67_visibility(*page);
    if (auto* page =
            qobject_cast<tcSysConfigDlg*>(tabs.system_page(tcK7TabSets::kSystemConfigPage)))
        wire_system_config(*page);
    if (auto* page = qobject_cast<tcSysNetInfoDlg*>(tabs.system_page(tcK7TabSets::kSystemInfoPage)))
        wire_system_info(*page);
    if (auto* page =
            qobject_cast<tcSysLIOPropDlg*>(tabs.system_page(tcK7TabSets::kLioPropertiesPage)))
        wire_lio_properties(*page);
    if (auto* page = qobject_cast<tcSysPrefsDlg*>(tabs.system_page(tcK7TabSets::kPreferencesPage)))
        wire_preferences(*page);
    if (auto* page =
            qobject_cast<tcSysMetersDlg*>(tabs.system_page(tcK7TabSets::kSystemMetersPage)))
        wire_system_meters(*page);
    if (auto* page =
            qobject_cast<tcSysVerMgrDlg*>(tabs.system_page(tcK7TabSets::kVersionManagerPage)))
        wire_version_manager(*page);
    // The page exists only with advanced controls on at start; without it the entry does nothing.
    if (auto* page = qobject_cast<tcSysLocatorDlg*>(tabs.system_page(tcK7TabSets::kLocatorPage)))
        connect(&window.tree_menu(), &tcTreeContextMenu::sig_locator_refresh, page,
                &tcSysLocatorDlg::Refresh);
    m_floating = std::make_unique<tcFloatingXp>(
        context, window, crosspoint_dialog(tcK7TabSets::kCrosspointPage),
        [this](tcXPDlg& dialog) { wire_crosspoint(dialog); });
    m_listenMonitors = std::make_unique<tcListenMonitors>(context);
    m_dbListener = std::make_unique<tcWindowDbListener>(
        context.db, [this](tcDbListener::teXpDialog which) { return xp_dialog(which); });
}

tcSystemSetWiring::~tcSystemSetWiring() = default;

void tcSystemSetWiring::wire_crosspoint(tcXPDlg& dialog)
{
    connect(&dialog, &tcXPDlg::sig_fire_salvo, &m_window, &tcK7AppWidget::slot_fire_salvo);
    connect(&dialog, &tcXPDlg::sig_make_dst_connection_req, &m_window,
            &tcK7AppWidget::slot_make_dst_connection_req);
    connect(&dialog, &tcXPDlg::sig_make_dst_lock_req, &m_window,
            &tcK7AppWidget::slot_make_dst_lock_req);
    tcXpContextMenu* menu = dialog.ContextMenu();
    connect(menu, &tcXpContextMenu::sig_modify_signal, m_actions,
            &tcXpSignalActions::slot_modify_signal);
    connect(menu, &tcXpContextMenu::sig_show_sdp, m_actions, &tcXpSignalActions::slot_show_sdp);
    connect(menu, &tcXpContextMenu::sig_copy_signal, m_actions,
            &tcXpSignalActions::slot_copy_signal);
    // The renamed record lives only during the emission: the hub encodes it at once, so the
    // connection is direct.
    connect(menu, &tcXpContextMenu::sig_send_tcp_signal, m_context.senders,
            &tcCommandSenders::slot_send_tcp_signal, Qt::DirectConnection);
    if (tcXpSalvoEditor* salvos = dialog.SalvoEditor()) {
        connect(&dialog, &tcXPDlg::sig_send_salvo_data, m_context.senders,
                &tcCommandSenders::slot_send_salvo_data);
        connect(m_context.hub, &tcSquareManager::sig_square_salvo_data, salvos,
                &tcXpSalvoEditor::slot_recv_salvo_data);
    }
    connect(dialog.ContextMenu(), &tcXpContextMenu::sig_open_monitor, this,
            [this, &dialog](quint32 src, quint32 dst, const QPoint& point) {
                const auto shown = [](quint32 id) {
                    return id == tcXPDlg::kNoSignal ? -1 : int(id);
                };
                m_window.start_xp_monitor(&dialog, shown(src), shown(dst), point.x(), point.y());
            });
    connect(&dialog, &tcXPDlg::sig_show_details, &m_window,
            [this](int kind, quint32 id) { m_window.update_details(kind, int(id), -1); });
    connect(&m_window, &tcK7AppWidget::sig_update_signal, &dialog, &tcXPDlg::slot_update_signal);
    connect(m_context.hub, &tcSquareManager::sig_update_assoc_connections, &dialog,
            &tcXPDlg::slot_update_assoc_connections);
    if (m_context.meters != nullptr)
        connect(m_context.meters, &tcMeterMgr::sig_src_aes_error, &dialog,
                &tcXPDlg::slot_src_aes_error);
}

void tcSystemSetWiring::wire_aes67_visibility(tcSysAESVisibilityDlg& page)
{
    // The change list lives only during the emission: the hub encodes it at once, so the
    // connection is direct.
    connect(&page, &tcSysAESVisibilityDlg::sig_send_aes67_visible, m_context.senders,
            &tcCommandSenders::slot_send_aes67_visible, Qt::DirectConnection);
    connect(m_context.hub, &tcSquareManager::sig_update_src_aes67_visible, &page,
            &tcSysAESVisibilityDlg::slot_square_update_src_aes67_visible);
    connect(m_context.hub, &tcSquareManager::sig_update_dst_aes67_visible, &page,
            &tcSysAESVisibilityDlg::slot_square_update_dst_aes67_visible);
    connect(&page, &tcSysAESVisibilityDlg::sig_show_details, &m_window,
            [this](int kind, quint32 id) { m_window.update_details(kind, int(id), -1); });
}

void tcSystemSetWiring::wire_system_config(tcSysConfigDlg& page)
{
    // An imported signal record lives only during the emission: the hub encodes it at once, so the
    // connection is direct.
    connect(&page, &tcSysConfigDlg::sig_send_tcp_signal, m_context.senders,
            &tcCommandSenders::slot_send_tcp_signal, Qt::DirectConnection);
    connect(&page, &tcSysConfigDlg::sig_write_to_log, &m_window, &tcK7AppWidget::slot_write_to_log);
    m_restoreEngine = std::make_unique<tcSysConnections>(m_context.db, m_context.app);
    tcSysConnections* engine = m_restoreEngine.get();
    connect(engine, &tcSysConnections::sig_make_dst_connection_req, &m_window,
            &tcK7AppWidget::slot_make_dst_connection_req);
    connect(engine, &tcSysConnections::sig_make_dst_lock_req, &m_window,
            &tcK7AppWidget::slot_make_dst_lock_req);
    connect(engine, &tcSysConnections::sig_write_to_log, &m_window,
            &tcK7AppWidget::slot_write_to_log);
    connect(&page, &tcSysConfigDlg::sig_restore_crosspoints, engine,
            &tcSysConnections::RestoreFrom);
}

void tcSystemSetWiring::wire_system_info(tcSysNetInfoDlg& page)
{
    using Page = tcSysNetInfoDlg;
    tcCommandSenders* senders = m_context.senders;
    // Each record lives only during the emission: the hub encodes it at once, so the connections
    // are direct.
    connect(&page, &Page::sig_send_clock_master_info, senders,
            &tcCommandSenders::slot_send_clock_master_info, Qt::DirectConnection);
    connect(&page, &Page::sig_send_time_stamp, senders, &tcCommandSenders::slot_send_time_stamp,
            Qt::DirectConnection);
    connect(&page, &Page::sig_send_fp_passcode, senders, &tcCommandSenders::slot_send_fp_passcode);
    connect(&page, &Page::sig_send_snmp_info, senders, &tcCommandSenders::slot_send_snmp_info,
            Qt::DirectConnection);
    connect(&page, &Page::sig_send_trell_disp_sett, senders,
            &tcCommandSenders::slot_send_trell_disp_sett, Qt::DirectConnection);
    connect(&page, &Page::sig_send_def_aes67_visible, senders,
            &tcCommandSenders::slot_send_def_aes67_visible, Qt::DirectConnection);
    connect(&page, &Page::sig_send_route_master_set_info, senders,
            &tcCommandSenders::slot_send_route_master_set_info, Qt::DirectConnection);
    connect(&page, &Page::sig_trell_version_check, &m_window,
            &tcK7AppWidget::slot_trell_version_check);
    connect(&page, &Page::sig_write_to_log, &m_window, &tcK7AppWidget::slot_write_to_log);
    tcSquareManager& hub = *m_context.hub;
    connect(&hub, &tcSquareManager::sig_square_update_route_info, &page,
            &Page::slot_square_update_route_info);
    connect(&hub, &tcSquareManager::sig_square_update_clock_info, &page,
            &Page::slot_square_update_clock_info);
    connect(&hub, &tcSquareManager::sig_square_update_time_stamp, &page,
            &Page::slot_square_update_time_stamp);
    connect(&hub, &tcSquareManager::sig_square_update_fp_passcode, &page,
            &Page::slot_square_update_fp_passcode);
    connect(&hub, &tcSquareManager::sig_square_update_snmp_info, &page,
            &Page::slot_square_update_snmp_info);
    connect(&hub, &tcSquareManager::sig_square_update_disp_settings, &page,
            &Page::slot_square_update_disp_settings);
    connect(&hub, &tcSquareManager::sig_update_def_aes67_visible, &page,
            &Page::slot_square_update_def_aes67_visible);
    connect(&m_window.presence(), &tcUnitPresence::sig_ptp_lock_lost, &page, &Page::SetPtpLockLost);
}

void tcSystemSetWiring::wire_lio_properties(tcSysLIOPropDlg& page)
{
    connect(m_context.hub, &tcSquareManager::sig_square_lio_data, &page,
            &tcSysLIOPropDlg::slot_recv_lio_data);
    connect(&page, &tcSysLIOPropDlg::sig_lio_function_change, m_context.senders,
            &tcCommandSenders::slot_send_lio_function_change);
}

void tcSystemSetWiring::wire_system_meters(tcSysMetersDlg& page)
{
    connect(&page, &tcSysMetersDlg::sig_set_floating, &m_window, [this](bool floating) {
        m_window.set_tab_floating(tcK7TabSets::kSystemMetersPage, floating);
    });
    connect(&page, &tcSysMetersDlg::sig_show_details, &m_window,
            [this](int kind, quint32 id) { m_window.update_details(kind, int(id), -1); });
    // Every unit's signal lists may add or remove metered signals: the strips are rebuilt at
    // once where the operator sees them (in the set or floating), else when the page is shown.
    // A unit's first lists arrive as its configuration, later ones as such.
    const auto listsArrived = [this, &page] {
        page.MarkStale();
        if (page.IsFloating())
            page.RefreshMeters();
        else
            m_tabs.reload_if_shown(&page);
    };
    connect(m_context.hub, &tcSquareManager::sig_square_configured, &page, listsArrived);
    connect(m_context.hub, &tcSquareManager::sig_square_recv_signals, &page, listsArrived);
}

void tcSystemSetWiring::wire_version_manager(tcSysVerMgrDlg& page)
{
    connect(m_context.hub, &tcSquareManager::sig_square_configured, &page,
            &tcSysVerMgrDlg::slot_square_configured);
    connect(&page, &tcSysVerMgrDlg::sig_send_tcp_reboot, m_context.senders,
            &tcCommandSenders::slot_send_tcp_reboot);
    connect(&page, &tcSysVerMgrDlg::sig_show_details, &m_window,
            [this](int kind, quint32 id) { m_window.update_details(kind, int(id), -1); });
    // The window's close deletes the page: never inside the page's own call.
    connect(&page, &tcSysVerMgrDlg::sig_stopped, &m_window, &QWidget::close, Qt::QueuedConnection);
}

bool tcSystemSetWiring::holds_close() const
{
    auto* page =
        qobject_cast<tcSysVerMgrDlg*>(m_tabs.system_page(tcK7TabSets::kVersionManagerPage));
    return page != nullptr && page->HoldClose();
}

void tcSystemSetWiring::wire_system_log(tcSysLogDlg& page,
                                        std::function<tcCommAnnounce*()> announce)
{
    connect(&page, &tcSysLogDlg::sig_set_floating, &m_window,
            [this](bool floating) { m_window.set_tab_floating(tcK7TabSets::kLogPage, floating); });
    // The channel comes and goes with the network card; the mark goes through the one open now.
    page.SetMarkSender([announce = std::move(announce)](const QByteArray& line) {
        tcCommAnnounce* channel = announce ? announce() : nullptr;
        return channel != nullptr && channel->SendLoggerMessage(line.constData());
    });
}

tcXPDlg* tcSystemSetWiring::crosspoint_dialog(int page) const
{
    return qobject_cast<tcXPDlg*>(m_tabs.system_page(page));
}

tcXPDlg* tcSystemSetWiring::floating_crosspoint() const
{
    return m_floating ? m_floating->dialog() : nullptr;
}

std::vector<tcXPDlg*> tcSystemSetWiring::failure_dialogs() const
{
    std::vector<tcXPDlg*> dialogs;
    for (tcXPDlg* dialog :
         {crosspoint_dialog(tcK7TabSets::kCrosspointPage), floating_crosspoint()}) {
        if (dialog != nullptr)
            dialogs.push_back(dialog);
    }
    return dialogs;
}

void tcSystemSetWiring::show_dst_status(uint32_t dst, uint32_t src, const QString& text,
                                        bool failed)
{
    tcXPDlg* page = crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    if (failed && page != nullptr) {
        m_tabs.stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
        m_tabs.set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(page);
    }
    for (tcXPDlg* dialog : failure_dialogs())
        dialog->SetDstStatus(dst, src, text, failed);
}

tcXpMonitor* tcSystemSetWiring::start_xp_monitor(QWidget* parent, int src, int dst, int x, int y)
{
    return m_listenMonitors->Start(parent, src, dst, x, y);
}

void tcSystemSetWiring::stop_xp_monitor()
{
    m_listenMonitors->Stop();
}

tcXpMonitor* tcSystemSetWiring::xp_monitor() const
{
    return m_listenMonitors->Current();
}

tcDbXpDialog* tcSystemSetWiring::xp_dialog(tcDbListener::teXpDialog which) const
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

void tcSystemSetWiring::close_crosspoints()
{
    m_dbListener->Detach();
    m_floating.reset();
}

void tcSystemSetWiring::wire_preferences(tcSysPrefsDlg& page)
{
    using Page = tcSysPrefsDlg;
    connect(&page, &Page::sig_sys_pref_color_changed, &m_window,
            &tcK7AppWidget::slot_pref_color_changed);
    connect(&page, &Page::sig_sys_pref_hideOffSurf_changed, &m_window.device_items(),
            &tcTreeDeviceItems::slot_sys_pref_hideOffSurf_changed);
    connect(&page, &Page::sig_sys_pref_tlr_sortby_changed, &m_window,
            &tcK7AppWidget::slot_pref_trl_sortby_change);
    connect(&page, &Page::sig_system_id_chosen, &m_window, &tcK7AppWidget::set_system_id);
}
