#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>
#include <QString>

#include <string>

class QTreeWidgetItem;
class tcK7TabSets;
class tcSquare;
class tcSquareManager;
class tcSystemTree;
class tcSystemTreeHost;

// The device items under the units of the system tree, kept in step with the hub's device
// signals: the configured and connected surfaces, peripheral devices (hidden when a surface has
// their address), RQX cards, the backup-CPU marker and the CPU overlay, and the AES67 devices in
// their own group. The Devices set's page of the devices that changed reloads when it is shown.
// Addresses are compared in host order. GUI thread only; the tree, tab sets, hub, app and host
// outlive it.
class tcTreeDeviceItems : public QObject
{
    Q_OBJECT

public:
    tcTreeDeviceItems(tcSystemTree& tree, const tcK7TabSets& tabs, tcSquareManager& hub,
                      const tcPageContext& context, tcSystemTreeHost& host,
                      QObject* parent = nullptr);

    void add_configured_surface_item(QTreeWidgetItem* trellItem, const tcSquare& square);
    // The configured surface's item, if any, takes the new address.
    void show_configured_surface(QTreeWidgetItem* trellItem, uint32_t address);
    void add_surface_item(QTreeWidgetItem* trellItem, int trellId, const tcSurfaceInfo& record);
    void update_peripheral_items(int trellId);
    void remove_peripheral_item(int trellId, int deviceId);
    void hide_duplicate_peripherals(QTreeWidgetItem* trellItem) const;
    // The icons of the unit's devices as its link goes down (online false) or up.
    void show_link_state(QTreeWidgetItem* trellItem, const tcSquare& square, bool online);

signals:
    // Whether the unit has its configured surface connected: the address it announces, dotted,
    // when its branch is built, when its announcement starts to show a surface or changes the
    // address, and when its link comes up; an empty text when its link goes down while its branch
    // lists a surface.
    void sig_surface_connection(int trellId, const QString& addressText);

public slots:
    void slot_square_surface_connections(int trellId);
    void slot_square_3rdPartyInfo(int trellId);
    void slot_square_3rdPartyDel(int trellId, int deviceId);
    void slot_square_AES67_info(int trellId, int deviceId);
    void slot_square_AES67_del(int trellId, int deviceId);
    void slot_square_RQX_info(int trellId, std::string key);
    void slot_square_RQX_del(int trellId, std::string key);
    void slot_square_update_cpu(int trellId);
    void slot_square_orq_info(int trellId);
    void slot_sys_pref_hideOffSurf_changed(int trellId);

private:
    // The unit's item under "System" when it is managed; null otherwise.
    QTreeWidgetItem* managed_item(int trellId) const;
    bool hide_off_surf(int trellId) const;
    // The configured surface's address, 0 when the text is no address.
    static uint32_t configured_address(const tcSquare& square);
    // The Devices set's page, when it is the one shown.
    void reload_devices_page(int page) const;
    void show_surface_link_state(const QTreeWidgetItem* trellItem, const tcSquare& square,
                                 bool online);

    tcSystemTree& m_tree;
    const tcK7TabSets& m_tabs;
    tcSquareManager& m_hub;
    const tcPageContext m_context;
    tcSystemTreeHost& m_host;
};
