#pragma once

#include "gui/discovery/widgets/tcLocatorSelectorTreeWidget.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QtTest>

// Finding and clicking the selector tree's items as an operator does. Header only, as the test
// support library has no widgets.

// "Vendor" names a root, "Vendor/A" a value under it; the value may hold a slash itself.
inline QTreeWidgetItem* ItemAt(const tcLocatorSelectorTreeWidget& tree, const QString& path)
{
    const int slash = path.indexOf('/');
    QTreeWidgetItem* root =
        tree.FindRootItem(tcLocatorSelectorTreeWidget::kRoleName, path.left(slash));
    return slash < 0 ? root : tcLocatorSelectorTreeWidget::FindValueItem(root, path.mid(slash + 1));
}

// A click on the item's check box; the tree must be shown.
inline void ClickBox(tcLocatorSelectorTreeWidget& tree, QTreeWidgetItem* item)
{
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = tree.visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box =
        tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
}
