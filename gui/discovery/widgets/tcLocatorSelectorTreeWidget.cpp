/*
 * Builds and reads a two-level tree of check boxes: roots stand for table columns, children for
 * the values counted in them. A rebuild calls ClearValues, then AddValue for the values of the
 * devices, then RestoreSelection to bring the ticks back; a click goes through Propagate and then
 * signals the owner. Names, keys and counts live in item data roles, so the displayed texts can be
 * rewritten with new numbers without affecting lookups or the selection.
 */
#include "gui/discovery/widgets/tcLocatorSelectorTreeWidget.h"

#include "gui/appbase/LogCategories.h"
#include "gui/widgets/tcSigTreeWidget.h"

#include <QHeaderView>

bool tcRootTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    using tree = tcLocatorSelectorTreeWidget;
    const int mine = data(tree::kColumn, tree::kRolePosition).toInt();
    const int theirs = other.data(tree::kColumn, tree::kRolePosition).toInt();
    // A descending sort puts the greater first; the roots keep their order either way.
    const bool descending = treeWidget() != nullptr &&
                            treeWidget()->header()->sortIndicatorOrder() == Qt::DescendingOrder;
    // In a descending sort the comparison is turned round to cancel the reversal: position 1 then
    // counts as less than position 0, so 0 is the greater and still comes first.
    return descending ? theirs < mine : mine < theirs;
}

tcLocatorSelectorTreeWidget::tcLocatorSelectorTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    header()->hide();
    connect(this, &QTreeWidget::itemClicked, this, &tcLocatorSelectorTreeWidget::slot_item_clicked);
}

void tcLocatorSelectorTreeWidget::AddRootItems(const QList<QPair<QString, int>>& roots)
{
    for (const QPair<QString, int>& level : roots) {
        // Counted over the whole tree, so roots added by a later call still sort after these.
        const int position = topLevelItemCount();
        // The constructor appends the root to the tree, which owns it from then on and counts it
        // at once, so the position has to be read before this line.
        auto* root = new tcRootTreeWidgetItem(this);
        root->setText(kColumn, level.first);
        root->setData(kColumn, kRoleName, level.first);
        root->setData(kColumn, kRoleKey, level.second);
        root->setData(kColumn, kRolePosition, position);
        root->setCheckState(kColumn, Qt::Unchecked);
    }
}

QTreeWidgetItem* tcLocatorSelectorTreeWidget::FindRootItem(int role, const QVariant& value) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = topLevelItem(i);
        if (root->data(kColumn, role) == value)
            return root;
    }
    return nullptr;
}

QTreeWidgetItem* tcLocatorSelectorTreeWidget::FindValueItem(const QTreeWidgetItem* root,
                                                            const QString& text)
{
    if (root == nullptr)
        return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* child = root->child(i);
        // Compares the stored value, not the displayed text, which carries the count, as in
        // "Router (3)".
        if (child->data(kColumn, kRoleName).toString() == text)
            return child;
    }
    return nullptr;
}

void tcLocatorSelectorTreeWidget::AddValue(int key, const QString& text, bool checked)
{
    QTreeWidgetItem* root = FindRootItem(kRoleKey, key);
    if (root == nullptr)
        return;
    QTreeWidgetItem* item = FindValueItem(root, text);
    // `checked` matters just for a value seen for the first time; an item already there keeps its
    // tick. The count starts at 0 because the shared step below raises it to 1.
    if (item == nullptr) {
        item = new QTreeWidgetItem(root);
        item->setData(kColumn, kRoleName, text);
        item->setData(kColumn, kRoleCount, 0);
        item->setCheckState(kColumn, checked ? Qt::Checked : Qt::Unchecked);
        root->setExpanded(true);
    }
    const int count = item->data(kColumn, kRoleCount).toInt() + 1;
    item->setData(kColumn, kRoleCount, count);
    item->setText(kColumn, QString("%1 (%2)").arg(text).arg(count));
}

void tcLocatorSelectorTreeWidget::UpdateRootText(QTreeWidgetItem* item, bool withCounts)
{
    if (item == nullptr)
        return;
    const QString name = item->data(kColumn, kRoleName).toString();
    if (!withCounts) {
        item->setText(kColumn, name);
        return;
    }
    int checked = 0;
    int total = 0;
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        const int count = child->data(kColumn, kRoleCount).toInt();
        total += count;
        if (child->checkState(kColumn) == Qt::Checked)
            checked += count;
    }
    // A root whose children count 3 devices ticked and 2 unticked reads "Vendor (3 of 5)"; the
    // numbers are devices, not check boxes.
    item->setText(kColumn, item->parent() == nullptr
                               ? QString("%1 (%2 of %3)").arg(name).arg(checked).arg(total)
                               : QString("%1 (%2)").arg(name).arg(checked));
}

void tcLocatorSelectorTreeWidget::ClearValues()
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = topLevelItem(i);
        // takeChildren detaches the items and hands over their ownership, so they have to be
        // deleted here.
        qDeleteAll(root->takeChildren());
        UpdateRootText(root, false);
        root->setCheckState(kColumn, Qt::Unchecked);
    }
}

tcLocatorSelectorTreeWidget::tSelection tcLocatorSelectorTreeWidget::GetSelection() const
{
    tSelection selection;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* root = topLevelItem(i);
        // Relies on the root's state following its children, which Propagate sees to; a child
        // ticked without it would leave the root as it was, and its level could be missing from
        // the map.
        if (root->checkState(kColumn) != Qt::PartiallyChecked)
            continue;
        QStringList texts;
        for (int c = 0; c < root->childCount(); ++c) {
            const QTreeWidgetItem* child = root->child(c);
            if (child->checkState(kColumn) == Qt::Checked)
                texts << child->data(kColumn, kRoleName).toString();
        }
        selection[root->data(kColumn, kRoleKey).toInt()] = texts;
    }
    return selection;
}

bool tcLocatorSelectorTreeWidget::RestoreSelection(const tSelection& selection)
{
    bool restored = false;
    for (auto it = selection.cbegin(); it != selection.cend(); ++it) {
        qCDebug(lcDiscovery, "Key=%d", it.key());
        const QTreeWidgetItem* root = FindRootItem(kRoleKey, it.key());
        if (root == nullptr)
            continue;
        for (const QString& text : it.value()) {
            // The texts come from the devices on the network: quoted, so a line break in one
            // cannot pass for a line of its own.
            qCDebug(lcDiscovery).nospace() << "  Value: " << text;
            QTreeWidgetItem* item = FindValueItem(root, text);
            if (item == nullptr)
                continue;
            // Setting the state from code does not emit itemClicked, so slot_item_clicked does not
            // run and the parents and root text have to be updated by hand.
            item->setCheckState(kColumn, Qt::Checked);
            Propagate(item, kColumn);
            restored = true;
        }
    }
    // Once for the whole map: the owner refilters the table on each signal.
    if (restored)
        emit sig_selector_item_changed();
    return restored;
}

void tcLocatorSelectorTreeWidget::slot_item_clicked(QTreeWidgetItem* item, int column)
{
    if (item == nullptr)
        return;
    Propagate(item, column);
    emit sig_selector_item_changed();
}

void tcLocatorSelectorTreeWidget::Propagate(QTreeWidgetItem* item, int column)
{
    // The order matters: the children take the item's state first, then the ancestors are worked
    // out, and the root text comes last because it adds up the counts of the ticked children.
    tcSigTreeWidget::SetChildrenCheckState(item, column);
    tcSigTreeWidget::UpdateParentCheckState(item, column);
    QTreeWidgetItem* root = item;
    while (root->parent() != nullptr)
        root = root->parent();
    UpdateRootText(root, true);
}
