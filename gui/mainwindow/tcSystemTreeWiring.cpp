/*
 * Builds the objects behind the system tree and connects their signals. The constructor runs in
 * dependency order: the tree first, then the objects that take references to it, then the presence
 * connections, and the navigation and menu last. Alarms, square removals and unit commands are
 * relayed through signals of the main window, which are connected here to the alarm widget, the
 * hub and the hub's command senders. The locator is handed over in the constructor, but its
 * reports are connected only by a separate, later call to wire_locator.
 */
#include "gui/mainwindow/tcSystemTreeWiring.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcConsoleDlg.h"
#include "gui/mainwindow/tcDetachedTrells.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
#include "gui/mainwindow/tcUnitPresence.h"
#include "gui/mainwindow/tcVersionMarks.h"
#include "gui/widgets/tcPageContext.h"

tcSystemTreeWiring::tcSystemTreeWiring(tcK7AppWidget& window, const tcHosts& hosts,
                                       tcSysTreeWidget& widget, tcK7TabSets& tabs,
                                       const tcPageContext& context, tcK7LocatorClient& locator,
                                       tcDetailsHtml::tcInactiveMap& inactiveTrells,
                                       int removeTrellsDelayMs)
{
    tcSquareManager& hub = *context.hub;
    m_tree = std::make_unique<tcSystemTree>(widget, hub, context, hosts.tree);
    // The payload is built when the widget asks for it, not now. The same tree_mime_data call
    // serves the menu's copy entries.
    widget.SetPayloadSource([this] { return m_tree->tree_mime_data(); });
    m_tree->build_tree_groups();
    // Given the window as parent, like the other raw pointers made here, so Qt deletes it with the
    // window and this class must not delete it.
    m_deviceItems = new tcTreeDeviceItems(*m_tree, tabs, hub, context, hosts.tree, &window);
    m_detached = new tcDetachedTrells(*m_tree, hub, locator, &window);
    // Takes references to the two objects made just above, so it has to come after both.
    m_presence = new tcUnitPresence(*m_tree, *m_deviceItems, *m_detached, hub, context.db,
                                    hosts.tree, inactiveTrells, removeTrellsDelayMs, &window);
    wire_presence(window, context);
    // Both pointers are dereferenced for the constructor, so both must be set; otherwise
    // version_marks() stays null.
    if (context.icons != nullptr && context.prefs != nullptr)
        m_versionMarks = std::make_unique<tcVersionMarks>(hub, *context.icons, *context.prefs);
    // Comes last because the navigation and the menu take the finished tree.
    build_commands(window, hosts, widget, tabs, context);
}

// Defined here, where the tree and version mark classes are complete: the header only declares
// them, and unique_ptr needs the full type to delete them.
tcSystemTreeWiring::~tcSystemTreeWiring() = default;

void tcSystemTreeWiring::wire_presence(tcK7AppWidget& window, const tcPageContext& context)
{
    tcSquareManager& hub = *context.hub;
    // First half of the relay: the presence reports to the window's signals, and the second half
    // below leads from those signals to the receivers.
    QObject::connect(m_presence, &tcUnitPresence::sig_trell_alarms, &window,
                     &tcK7AppWidget::sig_trell_alarms);
    QObject::connect(m_presence, &tcUnitPresence::sig_update_alarm_dock, &window,
                     &tcK7AppWidget::sig_update_alarm_dock);
    QObject::connect(m_presence, &tcUnitPresence::sig_send_remove_square, &window,
                     &tcK7AppWidget::sig_send_remove_square);
    QObject::connect(m_presence, &tcUnitPresence::sig_trell_added, &window,
                     [&window](int trellId, QString name) {
                         // Looked up at each report, since the window may have no console; the
                         // unit then gets no console page.
                         if (window.console() != nullptr)
                             window.console()->add_trell_page(trellId, name);
                     });
    tcAlarmWidget* alarms = window.Docks().alarms();
    QObject::connect(&window, &tcK7AppWidget::sig_update_alarm_dock, alarms,
                     &tcAlarmWidget::slot_update_alarm_dock);
    QObject::connect(&window, &tcK7AppWidget::sig_trell_alarms, alarms,
                     &tcAlarmWidget::slot_trell_alarms);
    // The hub is also the connection's context object, so the lambda and its reference are dropped
    // if the hub is destroyed first.
    QObject::connect(&window, &tcK7AppWidget::sig_send_remove_square, &hub,
                     [&hub](int trellId) { hub.RemoveSquare(trellId); });
}

void tcSystemTreeWiring::wire_locator(tcK7AppWidget& window, tcK7LocatorClient& locator)
{
    // The locator reports on its receive threads.
    QObject::connect(&locator, &tcK7LocatorClient::sig_add_dev_info, m_detached,
                     &tcDetachedTrells::slot_loc_add_dev_info, Qt::QueuedConnection);
    QObject::connect(&locator, &tcK7LocatorClient::sig_del_dev_info, m_detached,
                     &tcDetachedTrells::slot_loc_del_dev_info, Qt::QueuedConnection);
    QObject::connect(&locator, &tcK7LocatorClient::sig_rep_dev_info, m_detached,
                     &tcDetachedTrells::slot_loc_rep_dev_info, Qt::QueuedConnection);
    QObject::connect(&locator, &tcK7LocatorClient::sig_send_ping, m_detached,
                     &tcDetachedTrells::slot_loc_send_ping, Qt::QueuedConnection);
    // Connected before the known devices are replayed below, so a record fetched during the replay
    // reaches the window too.
    QObject::connect(m_detached, &tcDetachedTrells::sig_record_fetched, &window,
                     &tcK7AppWidget::check_local_pc_driver);
    // Read after connecting, so a device found in between is not lost. Such a device can arrive
    // twice, once from this list and once from the queue.
    for (const tcLocatorDevKey& key : locator.get_dev_list())
        m_detached->slot_loc_add_dev_info(key.address, key.crc);
}

void tcSystemTreeWiring::build_commands(tcK7AppWidget& window, const tcHosts& hosts,
                                        tcSysTreeWidget& widget, tcK7TabSets& tabs,
                                        const tcPageContext& context)
{
    tcSquareManager& hub = *context.hub;
    m_navigation = new tcTreeNavigation(tabs, *m_tree, hub, hosts.navigation, &window);
    // The menu calls this same slot itself before it is built, so a left click and a menu request
    // select pages in the same way.
    QObject::connect(&widget, &QTreeWidget::itemClicked, m_navigation,
                     &tcTreeNavigation::slot_systemTree_itemClicked);

    m_treeMenu =
        new tcTreeContextMenu(*m_tree, tabs, hub, context, *m_navigation, hosts.menu, &window);
    // The tree outlives the close sequence; its menu does not open from then on.
    QObject::connect(&widget, &QTreeWidget::customContextMenuRequested, m_treeMenu,
                     [menu = m_treeMenu, &host = hosts.tree](const QPoint& pos) {
                         if (!host.is_closing())
                             menu->slot_customContextMenuRequested_system(pos);
                     });
    QObject::connect(m_treeMenu, &tcTreeContextMenu::sig_send_tcp_reboot, &window,
                     &tcK7AppWidget::sig_send_tcp_reboot);
    QObject::connect(m_treeMenu, &tcTreeContextMenu::sig_send_tcp_cpu_failover, &window,
                     &tcK7AppWidget::sig_send_tcp_cpu_failover);
    QObject::connect(m_treeMenu, &tcTreeContextMenu::sig_send_tcp_net_info, &window,
                     &tcK7AppWidget::sig_send_tcp_net_info);
    QObject::connect(m_treeMenu, &tcTreeContextMenu::sig_start_locator_operation, &window,
                     &tcK7AppWidget::sig_start_locator_operation);
    // The window's signals lead on to the senders here, so a command emitted by the window itself
    // takes the same way as one from the menu.
    tcCommandSenders& senders = hub.Senders();
    QObject::connect(&window, &tcK7AppWidget::sig_send_tcp_reboot, &senders,
                     &tcCommandSenders::slot_send_tcp_reboot);
    QObject::connect(&window, &tcK7AppWidget::sig_send_tcp_cpu_failover, &senders,
                     &tcCommandSenders::slot_send_tcp_cpu_failover);
    QObject::connect(&window, &tcK7AppWidget::sig_send_tcp_net_info, &senders,
                     &tcCommandSenders::slot_send_tcp_net_info);
}
