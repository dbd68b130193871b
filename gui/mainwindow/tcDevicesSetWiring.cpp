/*
 * Connects the hub's device reports to the tree's device items and to the pages of the Devices
 * set, and the commands of two of those pages to the senders. The constructor makes all the
 * connections in one go and the class keeps no state. Each helper takes its page as a plain widget
 * and casts it to the class it expects, so a page that is absent or of another class is passed
 * over without touching the others. Most hub signals here have two receivers, the device items and
 * a page, and the order of the connections decides which hears first.
 */
#include "gui/mainwindow/tcDevicesSetWiring.h"

#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/monitoring/tcSysTab3rdPartyDev.h"
#include "gui/monitoring/tcSysTabAES67Dev.h"
#include "gui/monitoring/tcSysTabOrqDev.h"
#include "gui/monitoring/tcSysTabRQXCard.h"
#include "gui/monitoring/tcSysTabSurface.h"
#include "gui/widgets/tcPageContext.h"

#include <QTabWidget>

namespace {

// The upper table follows the units' surface reports, the lower one the surfaces the units
// announce and their links, as the tree's device items tell them.
void WireSurfaces(QWidget* page, tcTreeDeviceItems& deviceItems, tcSquareManager& hub)
{
    // The cast gives null for a null page as well as for one of another class, so both end here.
    auto* surfaces = qobject_cast<tcSysTabSurface*>(page);
    if (surfaces == nullptr)
        return;
    QObject::connect(&deviceItems, &tcTreeDeviceItems::sig_surface_connection, surfaces,
                     &tcSysTabSurface::UpdateSurfaceConnection);
    // The device items listen to this same hub signal. They were connected first, so on each
    // report their slot runs before this table's.
    QObject::connect(&hub, &tcSquareManager::sig_square_surface_connections, surfaces,
                     &tcSysTabSurface::UpdateTrellSurfaces);
}

// The page's rows follow the hub's reports; its commands go out through the senders.
void WirePeripheralDevices(QWidget* page, tcSquareManager& hub, tcCommandSenders* senders)
{
    auto* peripherals = qobject_cast<tcSysTab3rdPartyDev*>(page);
    if (peripherals == nullptr)
        return;
    QObject::connect(&hub, &tcSquareManager::sig_square_3rdParty_info, peripherals,
                     &tcSysTab3rdPartyDev::UpdateTrellDevices);
    QObject::connect(&hub, &tcSquareManager::sig_square_3rdParty_del, peripherals,
                     &tcSysTab3rdPartyDev::RemoveDevice);
    // Without senders the rows above still follow the hub; just the page's add, info and delete
    // commands stay unconnected.
    if (senders == nullptr)
        return;
    // Direct: the records the page points to live only during its emit.
    QObject::connect(peripherals, &tcSysTab3rdPartyDev::sig_send_3rdPartyAdd, senders,
                     &tcCommandSenders::slot_send_3rdParty_add, Qt::DirectConnection);
    QObject::connect(peripherals, &tcSysTab3rdPartyDev::sig_send_3rdPartyInfo, senders,
                     &tcCommandSenders::slot_send_3rdParty_info, Qt::DirectConnection);
    QObject::connect(peripherals, &tcSysTab3rdPartyDev::sig_send_3rdPartyDel, senders,
                     &tcCommandSenders::slot_send_3rdParty_del, Qt::DirectConnection);
}

// Same scheme as WirePeripheralDevices: the hub's reports come in regardless, and the three
// commands go out just when there are senders.
void WireAes67Devices(QWidget* page, tcSquareManager& hub, tcCommandSenders* senders)
{
    auto* devices = qobject_cast<tcSysTabAES67Dev*>(page);
    if (devices == nullptr)
        return;
    // The lambda hands on the unit's id alone. The page is also the connection's context object,
    // so the connection ends with the page and the captured pointer is not used after that.
    QObject::connect(&hub, &tcSquareManager::sig_square_AES67_info, devices,
                     [devices](int trellId) { devices->UpdateTrellDevices(trellId); });
    QObject::connect(&hub, &tcSquareManager::sig_square_AES67_del, devices,
                     &tcSysTabAES67Dev::RemoveDevice);
    if (senders == nullptr)
        return;
    // Direct: the records the page points to live only during its emit.
    QObject::connect(devices, &tcSysTabAES67Dev::sig_send_AES67device_add, senders,
                     &tcCommandSenders::slot_send_AES67device_add, Qt::DirectConnection);
    QObject::connect(devices, &tcSysTabAES67Dev::sig_send_AES67device_info, senders,
                     &tcCommandSenders::slot_send_AES67device_info, Qt::DirectConnection);
    QObject::connect(devices, &tcSysTabAES67Dev::sig_send_AES67device_del, senders,
                     &tcCommandSenders::slot_send_AES67device_del, Qt::DirectConnection);
}

// One direction only: the page takes the hub's reports and no command of it is connected, hence no
// senders parameter.
void WireOrqDevices(QWidget* page, tcSquareManager& hub)
{
    if (auto* devices = qobject_cast<tcSysTabOrqDev*>(page))
        QObject::connect(&hub, &tcSquareManager::sig_square_orq_info, devices,
                         &tcSysTabOrqDev::UpdateTrellDevices);
}

// A card's status follows its unit's link as well as its reports.
void WireRqxCards(QWidget* page, tcSquareManager& hub)
{
    auto* cards = qobject_cast<tcSysTabRQXCard*>(page);
    if (cards == nullptr)
        return;
    QObject::connect(&hub, &tcSquareManager::sig_square_RQX_info, cards,
                     [cards](int trellId) { cards->UpdateTrellCards(trellId); });
    // An empty location stands for every card of the unit.
    QObject::connect(&hub, &tcSquareManager::sig_square_RQX_del, cards,
                     [cards](int trellId, const std::string& location) {
                         if (location.empty())
                             cards->RemoveTrellCards(trellId);
                         else
                             cards->RemoveCard(trellId, location);
                     });
    // LinkChanged is told which unit is concerned, not whether its link came up or went down.
    QObject::connect(&hub, &tcSquareManager::sig_connection_status, cards,
                     [cards](int trellId) { cards->LinkChanged(trellId); });
}

// The tree's device items follow the units' device reports.
void WireDeviceItems(tcTreeDeviceItems& deviceItems, tcSquareManager& hub)
{
    // Apart from the CPU report, each signal connected in this function also goes to a page of the
    // set. A device kind added here usually needs its counterpart in one of the page helpers
    // above.
    QObject::connect(&hub, &tcSquareManager::sig_square_surface_connections, &deviceItems,
                     &tcTreeDeviceItems::slot_square_surface_connections);
    QObject::connect(&hub, &tcSquareManager::sig_square_3rdParty_info, &deviceItems,
                     &tcTreeDeviceItems::slot_square_3rdPartyInfo);
    QObject::connect(&hub, &tcSquareManager::sig_square_3rdParty_del, &deviceItems,
                     &tcTreeDeviceItems::slot_square_3rdPartyDel);
    QObject::connect(&hub, &tcSquareManager::sig_square_AES67_info, &deviceItems,
                     &tcTreeDeviceItems::slot_square_AES67_info);
    QObject::connect(&hub, &tcSquareManager::sig_square_AES67_del, &deviceItems,
                     &tcTreeDeviceItems::slot_square_AES67_del);
    QObject::connect(&hub, &tcSquareManager::sig_square_RQX_info, &deviceItems,
                     &tcTreeDeviceItems::slot_square_RQX_info);
    QObject::connect(&hub, &tcSquareManager::sig_square_RQX_del, &deviceItems,
                     &tcTreeDeviceItems::slot_square_RQX_del);
    // The one report in this function that no page helper connects to a page.
    QObject::connect(&hub, &tcSquareManager::sig_square_update_cpu, &deviceItems,
                     &tcTreeDeviceItems::slot_square_update_cpu);
    QObject::connect(&hub, &tcSquareManager::sig_square_orq_info, &deviceItems,
                     &tcTreeDeviceItems::slot_square_orq_info);
}

} // namespace

tcDevicesSetWiring::tcDevicesSetWiring(const tcK7TabSets& tabs, tcSystemTreeWiring& tree,
                                       const tcPageContext& context)
{
    // Made before the hub is checked, because tab changes concern just the tab widget and the
    // tree's navigation; they keep working when there is no hub.
    QObject::connect(tabs.set_widget(tcK7TabSets::kDevicesSet), &QTabWidget::currentChanged,
                     &tree.navigation(), &tcTreeNavigation::slot_devices_tab_change);
    // With no hub there are no reports to follow, so neither the device items nor the pages are
    // wired, and the pages' commands are left out too.
    tcSquareManager* hub = context.hub;
    if (hub == nullptr)
        return;
    tcTreeDeviceItems& deviceItems = tree.device_items();
    // Qt calls the receivers of a signal in the order in which they were connected. This call
    // therefore has to stay ahead of the page calls below; moved after them, a page would handle a
    // report before the tree's items had taken it in.
    WireDeviceItems(deviceItems, *hub);
    // The pages after the tree's items, so a page's look-ups find the tree up to date.
    WireSurfaces(tabs.devices_page(tcK7TabSets::kSurfacesPage), deviceItems, *hub);
    WirePeripheralDevices(tabs.devices_page(tcK7TabSets::kPeripheralDevicesPage), *hub,
                          context.senders);
    WireAes67Devices(tabs.devices_page(tcK7TabSets::kAes67DevicesPage), *hub, context.senders);
    WireOrqDevices(tabs.devices_page(tcK7TabSets::kOrqDevicesPage), *hub);
    WireRqxCards(tabs.devices_page(tcK7TabSets::kRqxCardsPage), *hub);
}
