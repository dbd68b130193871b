#pragma once

#include "common/core/AnnounceMessages.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/widgets/tcPageContext.h"

#include <QColor>
#include <QIcon>
#include <QString>

class QTreeWidgetItem;
class tcIconManager;
class tcSquare;
class tcSquareManager;
class tcSysTreeWidget;
class tcSystemTreeHost;
class QMimeData;
struct tcTrellInfo;

// Capability bit 1: the unit has a configured control surface.
constexpr uint32_t kConfiguredSurfaceBit = 0x2;
// Bit 2 of the port and brand flag word: no surface handling for the unit.
constexpr uint32_t kNoSurfaceHandlingBit = 0x4;
// The unit handles surfaces and has a configured one.
bool trell_has_configured_surface(const tcTrellInfo& info);

// The items of the system tree: the four groups, the managed units under "System", the inactive
// units, and the markers of a unit. The groups are found by their kind, never by position. Unit
// devices are added by tcTreeDeviceItems, and when units come and go is decided by
// tcUnitPresence. GUI thread only; the tree widget, hub and host outlive it.
class tcSystemTree
{
public:
    static constexpr int kNameColumnWidth = 200;

    tcSystemTree(tcSysTreeWidget& tree, tcSquareManager& hub, const tcPageContext& context,
                 tcSystemTreeHost& host);

    tcSysTreeWidget& widget() const { return m_tree; }

    // Configures the tree and creates the groups; once, before any unit is known.
    void build_tree_groups();

    // Look-ups; null when nothing matches.
    QTreeWidgetItem* find_top_item(int kind) const;
    QTreeWidgetItem* find_unit_item(int id, int groupKind) const;
    static QTreeWidgetItem* find_child_by_kind(const QTreeWidgetItem* item, int kind, int subId);
    static QTreeWidgetItem* find_child_by_id(const QTreeWidgetItem* item, int id, int subId);
    static QTreeWidgetItem* find_detached_by_mac(const QTreeWidgetItem* item,
                                                 const QString& macText);
    static QTreeWidgetItem* find_card_item(const QTreeWidgetItem* item, const QString& key);
    static void remove_card_items(QTreeWidgetItem* item);

    // The unit's item under "System", created last and the group sorted; null for no item.
    QTreeWidgetItem* add_trell_item(const tcSquare& square);
    // Removes the unit's item under "System" and its AES67 devices, and hides the "AES67 Devices"
    // group when that leaves it empty.
    void remove_trell_items(int trellId);
    void add_inactive_item(const tcIddK7Gui::tcPingCall& call);
    // Removes the unit's item under "Inactive", and hides the group when it is left empty.
    void remove_inactive_item(int trellId);

    void set_ptp_lock_lost(int trellId, bool cleared);
    void set_backup_cpu_marker(int trellId, uint8_t state);
    void set_clock_master(int trellId);
    void update_master_marks();
    // The item's name and the group's order follow a renamed unit.
    void rename_trell_item(int trellId);
    // The drag and copy payload of the current item, owned by the caller: a managed unit, or a
    // surface item of a unit whose connected surface 0 is known; null for anything else.
    QMimeData* tree_mime_data() const;
    void recolour();

    // Any kind outside the groups' range picks every group for sort_tree_item.
    static constexpr int kAllGroups = -1;

    // Sorts a group by the "TrellsSortBy" preference: by zero-padded id, or by name.
    void sort_group(QTreeWidgetItem* group) const;
    // Sorts the group of that kind by the preference, except "Detached Trells", which is always
    // sorted by name. A kind below DetachedGroup or above InactiveGroup sorts every group by the
    // preference, "Detached Trells" included; a kind with no group sorts nothing.
    void sort_tree_item(int kind) const;
    // The colour preference of the unit, invalid when it has none.
    QColor unit_colour(int trellId) const;
    QIcon trell_icon(int type, bool online, bool clockMaster) const;
    tcIconManager* icons() const;

private:
    QTreeWidgetItem* add_group(const QString& name, const QString& icon, int kind);
    static QIcon resource_icon(const QString& file);
    // The unit's name, with " (Master)" for the route master.
    static QString trell_item_text(const tcSquare& square);

    tcSysTreeWidget& m_tree;
    tcSquareManager& m_hub;
    const tcPageContext m_context;
    tcSystemTreeHost& m_host;
};
