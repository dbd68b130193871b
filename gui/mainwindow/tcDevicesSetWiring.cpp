#include "gui/mainwindow/tcDevicesSetWiring.h"

#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/monitoring/tcSysTabAES67Dev.h"
#include "gui/monitoring/tcSysTabOrqDev.h"
#include "gui/monitoring/tcSysTabRQXCard.h"
#include "gui/widgets/tcPageContext.h"

#include <QTabWidget>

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
    // The pages after the tree, which they may follow on a click.
    if (auto* page =
            qobject_cast<tcSysTabAES67Dev*>(tabs.devices_page(tcK7TabSets::kAes67DevicesPage)))
        wire_aes67_devices(*page, *hub, context);
    if (auto* page = qobject_cast<tcSysTabOrqDev*>(tabs.devices_page(tcK7TabSets::kOrqDevicesPage)))
        QObject::connect(hub, &tcSquareManager::sig_square_orq_info, page,
                         &tcSysTabOrqDev::UpdateTrellDevices);
    if (auto* page = qobject_cast<tcSysTabRQXCard*>(tabs.devices_page(tcK7TabSets::kRqxCardsPage)))
        wire_rqx_cards(*page, *hub);
}

void tcDevicesSetWiring::wire_aes67_devices(tcSysTabAES67Dev& page, tcSquareManager& hub,
                                            const tcPageContext& context)
{
    QObject::connect(&hub, &tcSquareManager::sig_square_AES67_info, &page,
                     [&page](int trellId) { page.UpdateTrellDevices(trellId); });
    QObject::connect(&hub, &tcSquareManager::sig_square_AES67_del, &page,
                     &tcSysTabAES67Dev::RemoveDevice);
    if (context.senders == nullptr)
        return;
    // The records live only during the emission: the senders encode them at once, so the
    // connections are direct.
    QObject::connect(&page, &tcSysTabAES67Dev::sig_send_AES67device_add, context.senders,
                     &tcCommandSenders::slot_send_AES67device_add, Qt::DirectConnection);
    QObject::connect(&page, &tcSysTabAES67Dev::sig_send_AES67device_info, context.senders,
                     &tcCommandSenders::slot_send_AES67device_info, Qt::DirectConnection);
    QObject::connect(&page, &tcSysTabAES67Dev::sig_send_AES67device_del, context.senders,
                     &tcCommandSenders::slot_send_AES67device_del);
}

void tcDevicesSetWiring::wire_rqx_cards(tcSysTabRQXCard& page, tcSquareManager& hub)
{
    QObject::connect(&hub, &tcSquareManager::sig_square_RQX_info, &page,
                     [&page](int trellId) { page.UpdateTrellCards(trellId); });
    // An empty location stands for every card of the unit.
    QObject::connect(&hub, &tcSquareManager::sig_square_RQX_del, &page,
                     [&page](int trellId, const std::string& location) {
                         if (location.empty())
                             page.RemoveTrellCards(trellId);
                         else
                             page.RemoveCard(trellId, location);
                     });
    QObject::connect(&hub, &tcSquareManager::sig_connection_status, &page,
                     [&page](int trellId) { page.LinkChanged(trellId); });
}
