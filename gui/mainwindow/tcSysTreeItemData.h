#pragma once

#include <QColor>
#include <QIcon>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>

class QTreeWidgetItem;

// The kinds of the system tree's items, read from kRoleKind; 3, 5 and 11 are not used.
enum teSysTreeItemKind : int {
    DetachedGroup = 0,
    SystemGroup = 1,
    Aes67Group = 2,
    InactiveGroup = 4,
    TrellItem = 6,
    Aes67DeviceItem = 7,
    PeripheralItem = 8,
    SurfaceItem = 9,
    CardItem = 10,
    InactiveTrellItem = 12,
    DetachedTrellItem = 13,
    PtpLockLostMarker = 14,
    BackupCpuMarker = 15,
};

// The data roles of the items; all on column 0, kRoleId on column 1 too.
enum teSysTreeRole : int {
    kRoleId = Qt::UserRole,
    kRoleVersionMark = Qt::UserRole + 1,
    kRoleKind = Qt::UserRole + 2,
    kRoleSubId = Qt::UserRole + 3,
    kRoleRecord = Qt::UserRole + 4,
    kRoleKey = Qt::UserRole + 5,
    kRoleMac = Qt::UserRole + 6,
};

// The surface record a surface item holds in kRoleRecord, by value: the item owns it and it goes
// with the item. Surface id -1 is the configured surface. Host-order address, 0 offline.
struct tcTreeSurfaceRecord
{
    int surfaceId = -1;
    uint32_t address = 0;
};
Q_DECLARE_METATYPE(tcTreeSurfaceRecord)

// What set_tree_item writes into an item. A peripheral item's record is its device id: the
// proxy's peripheral list is rebuilt by later messages, so the item looks its record up by id.
struct tcSysTreeItemData
{
    QString name;
    QIcon icon;
    QColor colour = Qt::black;
    int id = -1;
    int kind = -1;
    int subId = -1;
    QString key;
    QVariant record;
    bool versionMark = false;
    QString macText;
};

// Fills the item from the record: texts, icon, colour, font and roles.
void set_tree_item(QTreeWidgetItem* item, const tcSysTreeItemData& data);
// Column 0's text and its tooltip.
void set_item_name(QTreeWidgetItem* item, const QString& name);
// The id of an item as column 1 holds it: four digits, zero-padded.
QString tree_id_text(int id);
int item_kind(const QTreeWidgetItem* item);
int item_id(const QTreeWidgetItem* item);
int item_sub_id(const QTreeWidgetItem* item);
