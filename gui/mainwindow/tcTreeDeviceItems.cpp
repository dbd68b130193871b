/*
 * Keeps the tree's items for surfaces, peripherals, cards and AES67 devices in line with what the
 * hub holds for each unit. A report carries only ids: the slots read the current records from the
 * hub, create, replace or delete items, and then have the matching devices page reloaded and the
 * details redrawn. Surfaces, peripherals and cards hang below their unit's item, while AES67
 * devices share one group of their own. Items are found again by kind and sub id, so these must be
 * set the same way wherever an item is made. Surface changes end by hiding peripherals that stand
 * for the same device.
 */
#include "gui/mainwindow/tcTreeDeviceItems.h"

#include "common/core/TextHelpers.h"
#include "gui/comm/AnnouncedTrellCheck.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcSystemTreeHost.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPrefManager.h"

#include <QTreeWidgetItem>

#include <map>

namespace {

// Icon type for the configured surface, for which no reported type is at hand, and for surfaces
// redrawn on a link change.
const QString kGenericSurface = QStringLiteral("generic");
// CPU role 1: the primary processor is active.
constexpr uint8_t kPrimaryCpuActive = 1;

QString AddressText(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

tcTreeSurfaceRecord SurfaceRecord(const QTreeWidgetItem* item)
{
    // For surface items only: peripheral items keep a plain device number in the same role. An
    // item without a record gives a default one, so callers that care check isValid first.
    return item->data(0, kRoleRecord).value<tcTreeSurfaceRecord>();
}

} // namespace

using Sets = tcK7TabSets;

tcTreeDeviceItems::tcTreeDeviceItems(tcSystemTree& tree, const tcK7TabSets& tabs,
                                     tcSquareManager& hub, const tcPageContext& context,
                                     tcSystemTreeHost& host, QObject* parent)
    : QObject(parent), m_tree(tree), m_tabs(tabs), m_hub(hub), m_context(context), m_host(host)
{}

void tcTreeDeviceItems::reload_devices_page(int page) const
{
    m_tabs.reload_if_shown(m_tabs.devices_page(page));
}

QTreeWidgetItem* tcTreeDeviceItems::managed_item(int trellId) const
{
    // An item is returned only if the hub has the unit too. Callers rely on this: after a non-null
    // result they dereference GetSquare for the same id without checking again.
    return m_hub.GetSquare(trellId) != nullptr ? m_tree.find_unit_item(trellId, SystemGroup)
                                               : nullptr;
}

bool tcTreeDeviceItems::hide_off_surf(int trellId) const
{
    const tcPrefManager* prefs = m_context.prefs;
    // Without preferences nothing is hidden.
    return prefs != nullptr && prefs->GetHideOffSurf(trellId);
}

uint32_t tcTreeDeviceItems::configured_address(const tcSquare& square)
{
    uint32_t address = 0;
    // Unreadable text gives 0, just like an address of 0. Callers treat 0 as a surface that is not
    // there, which decides both the icon and the hiding.
    return TryParseIpv4Text(square.State().surfaceAddressText, address) ? address : 0;
}

// ---- surfaces -----------------------------------------------------------------------------------

void tcTreeDeviceItems::add_configured_surface_item(QTreeWidgetItem* trellItem,
                                                    const tcSquare& square)
{
    const int id = square.TrellId();
    const uint32_t address = configured_address(square);
    // The constructor with a parent appends the item to the unit and hands over ownership, so
    // nothing has to be freed here.
    auto* item = new QTreeWidgetItem(trellItem);
    tcSysTreeItemData data;
    data.name = QStringLiteral("Surf: %1").arg(square.State().surfaceAddressText);
    if (tcIconManager* icons = m_tree.icons())
        data.icon = icons->GetSurfaceIcon(kGenericSurface, address != 0, 0);
    data.colour = m_tree.unit_colour(id);
    data.id = id;
    data.kind = SurfaceItem;
    // Sub id -1 marks the surface known from the unit's configuration, as opposed to those the
    // unit reports, which use their surface id. show_configured_surface and the hide preference
    // find it by this value.
    data.subId = -1;
    data.record = QVariant::fromValue(tcTreeSurfaceRecord{-1, address});
    set_tree_item(item, data);
    // Hidden only if both hold: there is no address and the unit's preference asks for it. The
    // item still exists, so a change of the preference can show it again.
    item->setHidden(address == 0 && hide_off_surf(id));
    emit sig_surface_connection(id, square.State().surfaceAddressText);
    reload_devices_page(Sets::kSurfacesPage);
    // Has to follow set_tree_item, because the comparison reads the address from the item's stored
    // record.
    hide_duplicate_peripherals(trellItem);
}

void tcTreeDeviceItems::show_configured_surface(QTreeWidgetItem* trellItem, uint32_t address)
{
    // Looks for the configured surface only. Once reported surfaces have replaced it there is
    // nothing to update, and no signal is sent.
    QTreeWidgetItem* surface = m_tree.find_child_by_kind(trellItem, SurfaceItem, -1);
    if (surface == nullptr)
        return;
    set_item_name(surface, QStringLiteral("Surf: %1").arg(AddressText(address)));
    // Name, record and icon change together: the record's address is what peripherals are compared
    // with, so it must not lag behind the text.
    surface->setData(0, kRoleRecord, QVariant::fromValue(tcTreeSurfaceRecord{-1, address}));
    if (tcIconManager* icons = m_tree.icons())
        surface->setIcon(0, icons->GetSurfaceIcon(kGenericSurface, address != 0, 0));
    emit sig_surface_connection(item_id(trellItem), AddressText(address));
}

void tcTreeDeviceItems::add_surface_item(QTreeWidgetItem* trellItem, int trellId,
                                         const tcSurfaceInfo& record)
{
    const int surfaceId = int(record.surfaceId);
    // A surface reported again replaces its old item rather than standing beside it. Deleting a
    // tree item also takes it out of its parent, and deleting null does nothing.
    delete m_tree.find_child_by_kind(trellItem, SurfaceItem, surfaceId);
    auto* item = new QTreeWidgetItem(trellItem);
    tcSysTreeItemData data;
    // A surface named Main reads "Main: " followed by its address; one without a name reads "Surf:
    // " and the address.
    data.name = record.name.empty()
                    ? QStringLiteral("Surf: %1").arg(AddressText(record.ipAddress))
                    : QStringLiteral("%1: %2").arg(QString::fromStdString(record.name),
                                                   AddressText(record.ipAddress));
    if (tcIconManager* icons = m_tree.icons())
        data.icon = icons->GetSurfaceIcon(QString::fromStdString(record.type),
                                          record.ipAddress != 0, record.status);
    data.colour = m_tree.unit_colour(trellId);
    data.id = trellId;
    data.kind = SurfaceItem;
    data.subId = surfaceId;
    data.record = QVariant::fromValue(tcTreeSurfaceRecord{surfaceId, record.ipAddress});
    set_tree_item(item, data);
    item->setHidden(record.ipAddress == 0 && hide_off_surf(trellId));
    hide_duplicate_peripherals(trellItem);
}

void tcTreeDeviceItems::slot_square_surface_connections(int trellId)
{
    QTreeWidgetItem* item = managed_item(trellId);
    if (item == nullptr)
        return;
    // Runs backwards because taking a child moves the later ones down an index. The configured
    // surface goes as well, so from here on the unit shows just the surfaces it reported.
    for (int i = item->childCount() - 1; i >= 0; --i) {
        if (item_kind(item->child(i)) == SurfaceItem)
            delete item->takeChild(i);
    }
    // A copy: the list is the proxy's, which later messages replace.
    const std::vector<tcSurfaceInfo> surfaces = m_hub.GetSquare(trellId)->State().surfaces;
    for (const tcSurfaceInfo& record : surfaces)
        add_surface_item(item, trellId, record);
    reload_devices_page(Sets::kSurfacesPage);
    m_host.redraw_details();
}

void tcTreeDeviceItems::slot_sys_pref_hideOffSurf_changed(int trellId)
{
    QTreeWidgetItem* item = managed_item(trellId);
    if (item == nullptr)
        return;
    const tcSquare& square = *m_hub.GetSquare(trellId);
    // Read once for the whole unit; what differs from child to child is whether it is offline.
    const bool hide = hide_off_surf(trellId);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        bool offline = false;
        // The configured surface is judged by the configured address, since no reported record
        // carries its sub id of -1.
        if (item_kind(child) == SurfaceItem && item_sub_id(child) == -1) {
            offline = configured_address(square) == 0;
        } else if (item_kind(child) == SurfaceItem) {
            // A reported surface is judged by the hub's current record with the same id. One no
            // longer listed keeps offline at false and so is not hidden.
            for (const tcSurfaceInfo& record : square.State().surfaces) {
                if (int(record.surfaceId) == item_sub_id(child)) {
                    offline = record.ipAddress == 0;
                    break;
                }
            }
        }
        child->setHidden(offline && hide);
    }
}

// ---- peripherals --------------------------------------------------------------------------------

void tcTreeDeviceItems::update_peripheral_items(int trellId)
{
    QTreeWidgetItem* item = managed_item(trellId);
    // An empty list leaves the existing items alone. Items are taken away by
    // remove_peripheral_item, not by their absence from a report.
    if (item == nullptr || m_hub.GetSquare(trellId)->State().peripherals.empty())
        return;
    const std::vector<tcPeripheralInfo> peripherals = m_hub.GetSquare(trellId)->State().peripherals;
    for (const tcPeripheralInfo& record : peripherals) {
        const int device = record.deviceNumber;
        QTreeWidgetItem* child = m_tree.find_child_by_kind(item, PeripheralItem, device);
        // An existing item is filled in again, so the device keeps its place below the unit
        // instead of moving to the end.
        if (child == nullptr)
            child = new QTreeWidgetItem(item);
        tcSysTreeItemData data;
        data.name = QString::fromStdString(record.name);
        if (tcIconManager* icons = m_tree.icons())
            data.icon =
                icons->GetProductIcon(QString::fromStdString(record.vendor),
                                      QString::fromStdString(record.product), record.connected);
        data.colour = m_tree.unit_colour(trellId);
        data.id = trellId;
        data.kind = PeripheralItem;
        data.subId = device;
        // The device number alone, not the whole record: hide_duplicate_peripherals uses it to
        // look up the hub's current record.
        data.record = device;
        set_tree_item(child, data);
    }
    hide_duplicate_peripherals(item);
    m_host.redraw_details();
}

void tcTreeDeviceItems::slot_square_3rdPartyInfo(int trellId)
{
    update_peripheral_items(trellId);
    reload_devices_page(Sets::kPeripheralDevicesPage);
    m_host.redraw_details();
}

void tcTreeDeviceItems::remove_peripheral_item(int trellId, int deviceId)
{
    // Searches the tree only, without asking the hub, so the item can still be removed when the
    // hub no longer has the unit.
    QTreeWidgetItem* item = m_tree.find_unit_item(trellId, SystemGroup);
    QTreeWidgetItem* child = m_tree.find_child_by_kind(item, PeripheralItem, deviceId);
    if (child == nullptr)
        return;
    delete child;
    hide_duplicate_peripherals(item);
    m_host.redraw_details();
}

void tcTreeDeviceItems::slot_square_3rdPartyDel(int trellId, int deviceId)
{
    remove_peripheral_item(trellId, deviceId);
    reload_devices_page(Sets::kPeripheralDevicesPage);
    m_host.redraw_details();
}

void tcTreeDeviceItems::hide_duplicate_peripherals(QTreeWidgetItem* trellItem) const
{
    // Uses the hub's records for the unit, so without them nothing can be compared and the items
    // stay as they are.
    const tcSquare* square = m_hub.GetSquare(item_id(trellItem));
    if (square == nullptr)
        return;
    // Connected peripherals by address. A multimap, because several devices can report the same
    // address and each of them has to be hidden.
    std::multimap<uint32_t, QTreeWidgetItem*> online;
    for (int i = 0; i < trellItem->childCount(); ++i) {
        QTreeWidgetItem* child = trellItem->child(i);
        if (item_kind(child) != PeripheralItem)
            continue;
        // The record is looked up by device id; a device no longer listed has none.
        const int device = child->data(0, kRoleRecord).toInt();
        for (const tcPeripheralInfo& record : square->State().peripherals) {
            if (record.deviceNumber == device) {
                // Disconnected devices are left out, so they stay visible even when a surface has
                // the same address.
                if (record.connected)
                    online.emplace(record.ipAddress, child);
                break;
            }
        }
    }
    if (online.empty())
        return;
    for (int i = 0; i < trellItem->childCount(); ++i) {
        const QTreeWidgetItem* child = trellItem->child(i);
        // A surface without a record is skipped; reading it would give a default address that was
        // never reported.
        if (item_kind(child) != SurfaceItem || !child->data(0, kRoleRecord).isValid())
            continue;
        // With two connected peripherals and one surface at the same address, the range holds both
        // and both are hidden, leaving the surface to stand for the device. This pass only hides
        // and never shows an item again.
        const auto range = online.equal_range(SurfaceRecord(child).address);
        for (auto it = range.first; it != range.second; ++it)
            it->second->setHidden(true);
    }
}

// ---- AES67 devices and cards --------------------------------------------------------------------

void tcTreeDeviceItems::slot_square_AES67_info(int trellId, int deviceId)
{
    QTreeWidgetItem* group = m_tree.find_top_item(Aes67Group);
    const tcSquare* square = m_hub.GetSquare(trellId);
    if (group == nullptr || square == nullptr)
        return;
    const auto& devices = square->State().aes67Devices;
    const auto found = devices.find(uint8_t(deviceId));
    // A device the hub does not list still gets an item, made from a default record.
    const tcIddK7Gui::tcAES67Info record =
        found != devices.end() ? found->second : tcIddK7Gui::tcAES67Info();
    // The old item is deleted and a new one appended, so its place is lost; sort_group below puts
    // it back in order.
    delete m_tree.find_child_by_id(group, trellId, deviceId);
    tcSysTreeItemData data;
    data.name = QString::fromStdString(record.name);
    if (tcIconManager* icons = m_tree.icons())
        data.icon = icons->GetAes67DeviceIcon(true);
    data.colour = m_tree.unit_colour(trellId);
    // The group mixes devices of different units, so an item is identified by the unit id and the
    // device id together. Two units may each have a device 1.
    data.id = trellId;
    data.kind = Aes67DeviceItem;
    data.subId = deviceId;
    set_tree_item(new QTreeWidgetItem(group), data);
    // The group is hidden when its last device goes, so it has to be shown again here.
    group->setHidden(false);
    group->setExpanded(true);
    reload_devices_page(Sets::kAes67DevicesPage);
    m_tree.sort_group(group);
    m_host.redraw_details();
}

void tcTreeDeviceItems::slot_square_AES67_del(int trellId, int deviceId)
{
    QTreeWidgetItem* group = m_tree.find_top_item(Aes67Group);
    QTreeWidgetItem* item = m_tree.find_child_by_id(group, trellId, deviceId);
    // For a device without an item the host is not told and no page is reloaded.
    if (item == nullptr)
        return;
    delete item;
    // The deleted item has already left the group, so after removing the last device the count is
    // 0.
    if (group->childCount() == 0)
        group->setHidden(true);
    reload_devices_page(Sets::kAes67DevicesPage);
    m_host.aes67_device_removed(trellId, deviceId);
    m_host.redraw_details();
}

void tcTreeDeviceItems::slot_square_RQX_info(int trellId, std::string key)
{
    QTreeWidgetItem* item = managed_item(trellId);
    if (item == nullptr)
        return;
    const auto& cards = m_hub.GetSquare(trellId)->State().cards;
    const auto found = cards.find(key);
    // A card the hub does not list is shown from a default record rather than left out.
    const tcIddK7Gui::tcRQXInfo record =
        found != cards.end() ? found->second : tcIddK7Gui::tcRQXInfo();
    const QString location = QString::fromStdString(record.location);
    QTreeWidgetItem* card = m_tree.find_card_item(item, location);
    // A new item is made only if no card with this location is there, so repeated reports refresh
    // the same item.
    if (card == nullptr)
        card = new QTreeWidgetItem(item);
    tcSysTreeItemData data;
    data.name = QStringLiteral("%1 : %2").arg(location, AddressText(record.ipAddress));
    if (tcIconManager* icons = m_tree.icons())
        data.icon = icons->GetCardIcon(record.statusOn);
    data.colour = m_tree.unit_colour(trellId);
    data.id = trellId;
    data.kind = CardItem;
    data.key = QString::fromStdString(key);
    set_tree_item(card, data);
    item->setExpanded(true);
    reload_devices_page(Sets::kRqxCardsPage);
    m_host.redraw_details();
}

void tcTreeDeviceItems::slot_square_RQX_del(int trellId, std::string key)
{
    QTreeWidgetItem* item = m_tree.find_unit_item(trellId, SystemGroup);
    if (item == nullptr)
        return;
    // An empty key means all cards of the unit, not a card without a name.
    if (key.empty()) {
        tcSystemTree::remove_card_items(item);
    } else {
        QTreeWidgetItem* card = m_tree.find_card_item(item, QString::fromStdString(key));
        if (card == nullptr)
            return;
        delete card;
    }
    reload_devices_page(Sets::kRqxCardsPage);
    m_host.redraw_details();
}

void tcTreeDeviceItems::slot_square_update_cpu(int trellId)
{
    QTreeWidgetItem* item = managed_item(trellId);
    if (item == nullptr)
        return;
    const tcSquare& square = *m_hub.GetSquare(trellId);
    if (tcIconManager* icons = m_tree.icons())
        item->setIcon(0,
                      icons->GetDotIcon(item->icon(0), square.State().cpuRole == kPrimaryCpuActive
                                                           ? tcIconManager::kCpu1
                                                           : tcIconManager::kCpu2));
    // Outside the icon check, so the spare processor's marker is updated even without an icon
    // manager.
    m_tree.set_backup_cpu_marker(trellId, square.GetBackupCpuState());
    m_host.redraw_details();
}

void tcTreeDeviceItems::slot_square_orq_info(int trellId)
{
    // The tree shows no ORQ items.
    static_cast<void>(trellId);
    reload_devices_page(Sets::kOrqDevicesPage);
    m_host.redraw_details();
}

// ---- link state ---------------------------------------------------------------------------------

// A link that comes back finds the configured surface where the unit's announcements still put
// it; without telling so, the unit would stay listed as unconnected until it reports a surface.
void tcTreeDeviceItems::show_surface_link_state(const QTreeWidgetItem* trellItem,
                                                const tcSquare& square, bool online)
{
    if (online) {
        if (trell_has_configured_surface(square.TrellInfo()))
            emit sig_surface_connection(square.TrellId(), square.State().surfaceAddressText);
        return;
    }
    // One surface of any kind is enough: a single signal with an empty address is sent for the
    // unit, however many surfaces it has. A unit without surface items sends none.
    for (int i = 0; i < trellItem->childCount(); ++i) {
        if (item_kind(trellItem->child(i)) == SurfaceItem) {
            emit sig_surface_connection(square.TrellId(), QString());
            return;
        }
    }
}

void tcTreeDeviceItems::show_link_state(QTreeWidgetItem* trellItem, const tcSquare& square,
                                        bool online)
{
    const int trellId = square.TrellId();
    // Comes before the icon check, because the connection signal is due even when there are no
    // icons to change.
    show_surface_link_state(trellItem, square, online);
    tcIconManager* icons = m_tree.icons();
    if (icons == nullptr)
        return;
    if (online) {
        // On a returning link only a unit with a configured surface has icons restored here.
        // Cards, peripherals and AES67 devices get theirs back when they are next reported.
        if (!trell_has_configured_surface(square.TrellInfo()))
            return;
        const bool surfaceOnline = configured_address(square) != 0;
        for (int i = 0; i < trellItem->childCount(); ++i) {
            if (item_kind(trellItem->child(i)) == SurfaceItem)
                trellItem->child(i)->setIcon(
                    0, icons->GetSurfaceIcon(kGenericSurface, surfaceOnline, 0));
        }
        return;
    }
    for (int i = 0; i < trellItem->childCount(); ++i) {
        QTreeWidgetItem* child = trellItem->child(i);
        // A lost link turns the icons to their offline form and leaves names, records and
        // visibility alone. The items stay, so later reports can find them.
        switch (item_kind(child)) {
        case SurfaceItem:
            child->setIcon(0, icons->GetSurfaceIcon(kGenericSurface, false, 0));
            break;
        case CardItem:
            child->setIcon(0, icons->GetCardIcon(false));
            break;
        case PeripheralItem:
            // Vendor and product are left empty, as the item keeps only the device number; the
            // next peripheral report sets the product's icon again.
            child->setIcon(0, icons->GetProductIcon(QString(), QString(), false));
            break;
        default:
            break;
        }
    }
    // These items are not children of the unit, so the loop above does not reach them. They are
    // found in their own group through the hub's device list and the unit's id, which leaves other
    // units' devices untouched.
    const QTreeWidgetItem* group = m_tree.find_top_item(Aes67Group);
    for (const auto& device : square.State().aes67Devices) {
        if (QTreeWidgetItem* item = m_tree.find_child_by_id(group, trellId, device.first))
            item->setIcon(0, icons->GetAes67DeviceIcon(false));
    }
}
