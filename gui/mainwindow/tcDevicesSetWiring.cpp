#include "gui/mainwindow/tcDevicesSetWiring.h"

#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/monitoring/tcSysTabSurface.h"
#include "gui/widgets/tcPageContext.h"

#include <QTabWidget>

tcDevicesSetWiring::tcDevicesSetWiring(const tcK7TabSets& tabs, tcTreeNavigation& navigation,
                                       tcTreeDeviceItems& deviceItems, const tcPageContext& context)
{
    QObject::connect(tabs.set_widget(tcK7TabSets::kDevicesSet), &QTabWidget::currentChanged,
                     &navigation, &tcTreeNavigation::slot_devices_tab_change);
    auto* surfaces = qobject_cast<tcSysTabSurface*>(tabs.devices_page(tcK7TabSets::kSurfacesPage));
    if (surfaces != nullptr)
        QObject::connect(&deviceItems, &tcTreeDeviceItems::sig_surface_connection, surfaces,
                         &tcSysTabSurface::UpdateSurfaceConnection);
    tcSquareManager* hub = context.hub;
    if (hub == nullptr)
        return;
    QObject::connect(hub, &tcSquareManager::sig_square_surface_connections, &deviceItems,
                     &tcTreeDeviceItems::slot_square_surface_connections);
    if (surfaces != nullptr)
        QObject::connect(hub, &tcSquareManager::sig_square_surface_connections, surfaces,
                         &tcSysTabSurface::UpdateTrellSurfaces);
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
}
