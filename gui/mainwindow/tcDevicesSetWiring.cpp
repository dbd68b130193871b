#include "gui/mainwindow/tcDevicesSetWiring.h"

#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/monitoring/tcSysTab3rdPartyDev.h"
#include "gui/widgets/tcPageContext.h"

#include <QTabWidget>

namespace {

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

} // namespace

tcDevicesSetWiring::tcDevicesSetWiring(const tcK7TabSets& tabs, tcTreeNavigation& navigation,
                                       tcTreeDeviceItems& deviceItems, const tcPageContext& context)
{
    QObject::connect(tabs.set_widget(tcK7TabSets::kDevicesSet), &QTabWidget::currentChanged,
                     &navigation, &tcTreeNavigation::slot_devices_tab_change);
    tcSquareManager* hub = context.hub;
    if (hub == nullptr)
        return;
    QObject::connect(hub, &tcSquareManager::sig_square_surface_connections, &deviceItems,
                     &tcTreeDeviceItems::slot_square_surface_connections);
    QObject::connect(hub, &tcSquareManager::sig_square_3rdParty_info, &deviceItems,
                     &tcTreeDeviceItems::slot_square_3rdPartyInfo);
    QObject::connect(hub, &tcSquareManager::sig_square_3rdParty_del, &deviceItems,
                     &tcTreeDeviceItems::slot_square_3rdPartyDel);
    QObject::connect(hub, &tcSquareManager::sig_square_AES67_info, &deviceItems,
                     &tcTreeDeviceItems::slot_square_AES67_info);
    QObject::connect(hub, &tcSquareManager::sig_square_AES67_del, &deviceItems,
                     &tcTreeDeviceItems::slot_square_AES67_del);
    QObject::connect(hub, &tcSquareManager::sig_square_RQX_info, &deviceItems,
                     &tcTreeDeviceItems::slot_square_RQX_info);
    QObject::connect(hub, &tcSquareManager::sig_square_RQX_del, &deviceItems,
                     &tcTreeDeviceItems::slot_square_RQX_del);
    QObject::connect(hub, &tcSquareManager::sig_square_update_cpu, &deviceItems,
                     &tcTreeDeviceItems::slot_square_update_cpu);
    QObject::connect(hub, &tcSquareManager::sig_square_orq_info, &deviceItems,
                     &tcTreeDeviceItems::slot_square_orq_info);

    // The pages after the tree's items, so a page's look-ups find the tree up to date.
    WirePeripheralDevices(tabs.devices_page(tcK7TabSets::kPeripheralDevicesPage), *hub,
                          context.senders);
}
