/*
 * Writes the texts, look and data roles of a system tree item and reads its kind, id and sub-id
 * back from those roles.
 */
#include "gui/mainwindow/tcSysTreeItemData.h"

#include <QTextDocument>
#include <QTreeWidgetItem>

namespace {

constexpr int kItemPointSize = 10;

} // namespace

QString tree_id_text(int id)
{
    // 7 becomes "0007"; 12345 is longer than the field and stays whole.
    return QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
}

void set_item_name(QTreeWidgetItem* item, const QString& name)
{
    item->setText(0, name);
    // A tooltip that looks like markup would be drawn as markup; units name themselves.
    item->setToolTip(0, Qt::convertFromPlainText(name, Qt::WhiteSpaceNormal));
}

void set_tree_item(QTreeWidgetItem* item, const tcSysTreeItemData& data)
{
    set_item_name(item, data.name);
    item->setIcon(0, data.icon);
    item->setForeground(0, data.colour);
    item->setText(1, tree_id_text(data.id));
    // Changing a copy of the item's own font keeps its other attributes.
    QFont font = item->font(0);
    font.setPointSize(kItemPointSize);
    item->setFont(0, font);
    // item_id() reads this copy on column 1, so both copies have to change together.
    item->setData(1, kRoleId, data.id);
    item->setData(0, kRoleId, data.id);
    item->setData(0, kRoleKind, data.kind);
    item->setData(0, kRoleSubId, data.subId);
    item->setData(0, kRoleRecord, data.record);
    item->setData(0, kRoleVersionMark, data.versionMark);
    item->setData(0, kRoleKey, data.key);
    item->setData(0, kRoleMac, data.macText);
}

int item_kind(const QTreeWidgetItem* item)
{
    // An item without this role reads as 0, the same as DetachedGroup.
    return item->data(0, kRoleKind).toInt();
}

int item_id(const QTreeWidgetItem* item)
{
    return item->data(1, kRoleId).toInt();
}

int item_sub_id(const QTreeWidgetItem* item)
{
    return item->data(0, kRoleSubId).toInt();
}
