/*
 * Keeps the rows of the system tree in step with the units that the hub knows. The four top-level
 * groups come first, from build_tree_groups, because the other methods start by looking a group up
 * by kind and do nothing for it when it is missing. A row is described by a tcSysTreeItemData that
 * set_tree_item writes to the item, and later look-ups read kind, id, sub id, MAC or key back from
 * the item. Unit state comes from the hub, icons and colours from the page context, and the host
 * is told when the Details pane or the salvo frame has to follow.
 */
#include "gui/mainwindow/tcSystemTree.h"

#include "common/core/SharedHelpers.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTreeHost.h"
#include "gui/signals/tcMimeSurface.h"
#include "gui/signals/tcMimeTrell.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPrefManager.h"

#include <QDebug>
#include <QTreeWidgetItem>

#include <vector>

namespace {

const QSize kIconSize(120, 24);
constexpr int kNameColumn = 0;
// The hidden column of zero-padded ids, which sort as numbers as text.
constexpr int kIdColumn = 1;
// The one state for which set_backup_cpu_marker leaves no marker; any other value shows it.
constexpr uint8_t kBackupCpuReady = 1;
// Both markers of a unit carry this same sub id, so their kind alone tells them apart.
constexpr int kMarkerSubId = 1;

} // namespace

tcSystemTree::tcSystemTree(tcSysTreeWidget& tree, tcSquareManager& hub,
                           const tcPageContext& context, tcSystemTreeHost& host)
    : m_tree(tree), m_hub(hub), m_context(context), m_host(host)
{}

QIcon tcSystemTree::resource_icon(const QString& file)
{
    return QIcon(ResourcePath(file, QStringLiteral(":/Resources")));
}

tcIconManager* tcSystemTree::icons() const
{
    return m_context.icons;
}

QIcon tcSystemTree::trell_icon(int type, bool online, bool clockMaster) const
{
    // Without an icon manager the rows simply get an empty icon, so the tree can be filled before
    // or without one.
    return icons() != nullptr ? icons()->GetTrellIcon(type, online, clockMaster) : QIcon();
}

QColor tcSystemTree::unit_colour(int trellId) const
{
    const tcPrefManager* prefs = m_context.prefs;
    return prefs != nullptr ? prefs->m_trellColors.value(trellId) : QColor();
}

QString tcSystemTree::trell_item_text(const tcSquare& square)
{
    return square.RouteMasterFlag() ? square.GetName() + QStringLiteral(" (Master)")
                                    : square.GetName();
}

// ---- groups and look-ups ----------------------------------------------------------------------

void tcSystemTree::build_tree_groups()
{
    m_tree.setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree.setColumnCount(2);
    m_tree.setHeaderHidden(true);
    m_tree.setColumnHidden(kIdColumn, true);
    m_tree.setIconSize(kIconSize);
    m_tree.setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree.setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Each group is appended, so the order of these calls is the order on screen. Only "System"
    // starts visible, and it becomes the current item; the others are shown once they have
    // something to list.
    add_group(QStringLiteral("Detached Trells"), QStringLiteral("non_sys.png"), DetachedGroup)
        ->setHidden(true);
    m_tree.setCurrentItem(
        add_group(QStringLiteral("System"), QStringLiteral("k7_grid.png"), SystemGroup));
    add_group(QStringLiteral("AES67 Devices"), QStringLiteral("aes67_sys.png"), Aes67Group)
        ->setHidden(true);
    add_group(QStringLiteral("Inactive"), QStringLiteral("non_sys.png"), InactiveGroup)
        ->setHidden(true);
}

QTreeWidgetItem* tcSystemTree::add_group(const QString& name, const QString& icon, int kind)
{
    // Constructing the item with the tree as parent appends it and hands it to the tree. This has
    // to come before setExpanded, which Qt ignores for an item that is in no tree.
    auto* item = new QTreeWidgetItem(&m_tree);
    tcSysTreeItemData data;
    data.name = name;
    data.icon = resource_icon(icon);
    data.kind = kind;
    set_tree_item(item, data);
    item->setExpanded(true);
    return item;
}

QTreeWidgetItem* tcSystemTree::find_top_item(int kind) const
{
    for (int i = 0; i < m_tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree.topLevelItem(i);
        if (item_kind(item) == kind)
            return item;
    }
    return nullptr;
}

// Compares the id alone, whatever the child's kind, and returns the first match. Under "AES67
// Devices" several rows can carry the id of one unit, which is why remove_trell_items walks that
// group itself.
QTreeWidgetItem* tcSystemTree::find_unit_item(int id, int groupKind) const
{
    const QTreeWidgetItem* group = find_top_item(groupKind);
    if (group == nullptr)
        return nullptr;
    for (int i = 0; i < group->childCount(); ++i) {
        if (group->child(i)->data(0, kRoleId).toInt() == id)
            return group->child(i);
    }
    return nullptr;
}

// A null item ends the loop before its first step, so the result of a failed look-up can be passed
// straight in. The other static find methods work the same way.
QTreeWidgetItem* tcSystemTree::find_child_by_kind(const QTreeWidgetItem* item, int kind, int subId)
{
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (item_kind(child) == kind && item_sub_id(child) == subId)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem* tcSystemTree::find_child_by_id(const QTreeWidgetItem* item, int id, int subId)
{
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->data(0, kRoleId).toInt() == id && item_sub_id(child) == subId)
            return child;
    }
    return nullptr;
}

// The MAC is compared as text, letter case and separators included, so the caller must format it
// exactly as it was stored under kRoleMac.
QTreeWidgetItem* tcSystemTree::find_detached_by_mac(const QTreeWidgetItem* item,
                                                    const QString& macText)
{
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (item_kind(child) == DetachedTrellItem && child->data(0, kRoleMac).toString() == macText)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem* tcSystemTree::find_card_item(const QTreeWidgetItem* item, const QString& key)
{
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (item_kind(child) == CardItem && child->data(0, kRoleKey).toString() == key)
            return child;
    }
    return nullptr;
}

// Unlike the look-ups, this needs an item that is not null. It runs from the last child to the
// first because takeChild shifts the later ones down; going upwards would skip the row after each
// removed one. The taken item belongs to the caller, hence the delete.
void tcSystemTree::remove_card_items(QTreeWidgetItem* item)
{
    for (int i = item->childCount() - 1; i >= 0; --i) {
        if (item_kind(item->child(i)) == CardItem)
            delete item->takeChild(i);
    }
}

void tcSystemTree::sort_group(QTreeWidgetItem* group) const
{
    if (group != nullptr)
        group->sortChildren(m_context.TrellsSortBy() == 0 ? kIdColumn : kNameColumn,
                            Qt::AscendingOrder);
}

void tcSystemTree::sort_tree_item(int kind) const
{
    // The test relies on the group kinds being one unbroken range from DetachedGroup to
    // InactiveGroup. A new group kind has to lie inside it and be added to the list below as well.
    if (kind < DetachedGroup || kind > InactiveGroup) {
        for (const int each : {SystemGroup, Aes67Group, InactiveGroup, DetachedGroup})
            sort_group(find_top_item(each));
        return;
    }
    // Detached units are listed by product and MAC whatever the preference; only a sort of all
    // groups orders them by id.
    QTreeWidgetItem* group = find_top_item(kind);
    if (kind != DetachedGroup)
        sort_group(group);
    else if (group != nullptr)
        group->sortChildren(kNameColumn, Qt::AscendingOrder);
}

// ---- units --------------------------------------------------------------------------------------

QTreeWidgetItem* tcSystemTree::add_trell_item(const tcSquare& square)
{
    QTreeWidgetItem* group = find_top_item(SystemGroup);
    if (group == nullptr)
        return nullptr;
    group->setHidden(false);
    const int id = square.TrellId();
    auto* item = new QTreeWidgetItem(group);
    tcSysTreeItemData data;
    data.name = trell_item_text(square);
    // A new row starts with the icon of a unit that is offline and not clock master, whatever the
    // hub says at that moment.
    data.icon = trell_icon(int(square.TrellInfo().unitType), false, false);
    data.colour = unit_colour(id);
    data.id = id;
    data.kind = TrellItem;
    set_tree_item(item, data);
    item->setExpanded(true);
    // Sorting comes after set_tree_item because it compares the column texts, which are empty
    // until then.
    sort_group(group);
    m_tree.setColumnWidth(0, kNameColumnWidth);
    return item;
}

// Both flag words count. With featureFlags 0x2 and featureFlags2 0 the result is true; with
// featureFlags2 0x4 it is false, since the second word overrules the first.
bool trell_has_configured_surface(const tcTrellInfo& info)
{
    return (info.featureFlags & kConfiguredSurfaceBit) != 0 &&
           (info.featureFlags2 & kNoSurfaceHandlingBit) == 0;
}

void tcSystemTree::remove_trell_items(int trellId)
{
    qDebug("RemoveSquareFromSystemTable %d", trellId);
    QTreeWidgetItem* item = find_unit_item(trellId, SystemGroup);
    if (item == nullptr)
        return;
    // Deleting a tree item also unlinks it from its parent and deletes its children, so the unit's
    // markers and devices go with it.
    delete item;
    QTreeWidgetItem* aes67 = find_top_item(Aes67Group);
    if (aes67 == nullptr)
        return;
    for (int i = aes67->childCount() - 1; i >= 0; --i) {
        if (item_id(aes67->child(i)) == trellId)
            delete aes67->takeChild(i);
    }
    // As when its last device is deleted: an empty group is not shown.
    if (aes67->childCount() == 0)
        aes67->setHidden(true);
}

// Adds a row without looking for one with the same id, while remove_inactive_item deletes only the
// first match, so the caller has to call the two in pairs.
void tcSystemTree::add_inactive_item(const tcIddK7Gui::tcPingCall& call)
{
    QTreeWidgetItem* group = find_top_item(InactiveGroup);
    if (group == nullptr)
        return;
    group->setHidden(false);
    group->setExpanded(true);
    const int id = call.unitId;
    tcSysTreeItemData data;
    // Padding to three digits keeps a sort by name in number order: 7 and 12 become "007" and
    // "012", whereas plain "12" would sort before "7". Ids above 999 keep all their digits.
    data.name = QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0'));
    data.icon = trell_icon(call.unitType, false, false);
    data.colour = unit_colour(id);
    data.id = id;
    data.kind = InactiveTrellItem;
    // The id is stored as sub id too, because remove_inactive_item finds the row by kind and sub
    // id.
    data.subId = id;
    set_tree_item(new QTreeWidgetItem(group), data);
    sort_group(group);
    m_tree.setColumnWidth(0, kNameColumnWidth);
}

void tcSystemTree::remove_inactive_item(int trellId)
{
    QTreeWidgetItem* group = find_top_item(InactiveGroup);
    if (group == nullptr)
        return;
    delete find_child_by_kind(group, InactiveTrellItem, trellId);
    if (group->childCount() == 0)
        group->setHidden(true);
}

// ---- markers and marks --------------------------------------------------------------------------

void tcSystemTree::set_ptp_lock_lost(int trellId, bool cleared)
{
    QTreeWidgetItem* item = find_unit_item(trellId, SystemGroup);
    if (m_host.is_closing() || item == nullptr)
        return;
    item->setExpanded(true);
    QTreeWidgetItem* marker = find_child_by_kind(item, PtpLockLostMarker, kMarkerSubId);
    if (cleared) {
        // Deleting null is harmless, so clearing a unit that has no marker does nothing.
        delete marker;
        return;
    }
    // An existing marker is reused, so repeated reports of a lost lock leave one row, in its old
    // place.
    if (marker == nullptr)
        marker = new QTreeWidgetItem(item);
    tcSysTreeItemData data;
    data.name = QStringLiteral("PTP Lock Lost!");
    data.icon = resource_icon(QStringLiteral("SDFailed.png"));
    data.id = trellId;
    data.kind = PtpLockLostMarker;
    data.subId = kMarkerSubId;
    set_tree_item(marker, data);
}

void tcSystemTree::set_backup_cpu_marker(int trellId, uint8_t state)
{
    QTreeWidgetItem* item = find_unit_item(trellId, SystemGroup);
    if (m_host.is_closing() || item == nullptr)
        return;
    item->setExpanded(true);
    // The old marker goes first in every case, so a repeated report never leaves two and a ready
    // state needs no further step.
    delete find_child_by_kind(item, BackupCpuMarker, kMarkerSubId);
    if (state == kBackupCpuReady)
        return;
    // Created without a parent, since a parent in the constructor would append it; insertChild
    // then puts it above the unit's other rows.
    auto* marker = new QTreeWidgetItem;
    item->insertChild(0, marker);
    tcSysTreeItemData data;
    data.name = QStringLiteral("Backup CPU is not ready!");
    data.icon = resource_icon(QStringLiteral("SDFailed.png"));
    data.id = trellId;
    data.kind = BackupCpuMarker;
    data.subId = kMarkerSubId;
    set_tree_item(marker, data);
}

void tcSystemTree::set_clock_master(int trellId)
{
    // Read before SetClockMasterId overwrites it, because the old master's icon must lose its
    // mark.
    const int old = m_hub.ClockMasterId();
    const QTreeWidgetItem* group = find_top_item(SystemGroup);
    for (int i = 0; group != nullptr && i < group->childCount(); ++i) {
        QTreeWidgetItem* item = group->child(i);
        const int id = item_id(item);
        const tcSquare* square = m_hub.GetSquare(id);
        // Only the two units concerned are redrawn. When the clock moves from unit 3 to unit 7,
        // row 3 gets a plain icon, row 7 the master icon, and row 5 is skipped. The mark follows
        // from trellId, not from the hub, which still holds the old id here.
        if (item_kind(item) != TrellItem || square == nullptr || (id != old && id != trellId))
            continue;
        item->setIcon(0, trell_icon(int(square->TrellInfo().unitType), m_hub.IsSquareConnected(id),
                                    id == trellId));
    }
    m_hub.SetClockMasterId(trellId);
    m_host.redraw_details();
}

// Takes the route master from the units' own flags and passes it to the hub. When no listed unit
// has the flag, the hub keeps the id it had.
void tcSystemTree::update_master_marks()
{
    const QTreeWidgetItem* group = find_top_item(SystemGroup);
    for (int i = 0; group != nullptr && i < group->childCount(); ++i) {
        QTreeWidgetItem* item = group->child(i);
        const int id = item_id(item);
        const tcSquare* square = m_hub.GetSquare(id);
        if (item_kind(item) != TrellItem || square == nullptr)
            continue;
        if (square->RouteMasterFlag()) {
            const QString line = QStringLiteral("Setting as system master: id: %1").arg(id);
            m_host.write_log(0, id, line);
            qDebug().noquote() << line;
            // Compared before the hub is updated, as afterwards the ids would always match. If the
            // hub holds 4 and unit 9 has the flag, the host is told once; a second run with 9
            // still logs the line but stays silent towards the host.
            const bool changed = m_hub.RouteMasterId() != id;
            m_hub.SetRouteMasterId(id);
            if (changed)
                m_host.system_master_set();
        }
        set_item_name(item, trell_item_text(*square));
    }
    m_host.redraw_details();
}

void tcSystemTree::rename_trell_item(int trellId)
{
    QTreeWidgetItem* item = find_unit_item(trellId, SystemGroup);
    const tcSquare* square = m_hub.GetSquare(trellId);
    // The new name is set before the sort, which compares names when the preference asks for that
    // order.
    if (item != nullptr && square != nullptr)
        set_item_name(item, trell_item_text(*square));
    sort_group(find_top_item(SystemGroup));
    m_host.redraw_details();
}

// AES67 rows carry the id of their unit and so take its colour. Inactive and detached rows are not
// touched.
void tcSystemTree::recolour()
{
    for (const int kind : {SystemGroup, Aes67Group}) {
        const QTreeWidgetItem* group = find_top_item(kind);
        for (int i = 0; group != nullptr && i < group->childCount(); ++i)
            group->child(i)->setForeground(0, unit_colour(item_id(group->child(i))));
    }
}

QMimeData* tcSystemTree::tree_mime_data() const
{
    const QTreeWidgetItem* item = m_tree.currentItem();
    if (item == nullptr)
        return nullptr;
    // A current item whose id the hub does not know gives no payload, whatever its kind.
    const tcSquare* square = m_hub.GetSquare(item_id(item));
    if (square == nullptr)
        return nullptr;
    switch (item_kind(item)) {
    case TrellItem:
        return tcMimeTrell::CreateMimeData(square);
    case SurfaceItem: {
        tcSurfaceInfo surface;
        // GetSurface reports success as 0 and fills the local surface, which lives only until the
        // end of this case.
        return square->GetSurface(0, surface) == 0 ? tcMimeSurface::CreateMimeData(&surface)
                                                   : nullptr;
    }
    default:
        return nullptr;
    }
}
