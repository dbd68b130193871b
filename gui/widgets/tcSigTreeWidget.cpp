/*
 * Builds a check tree from one database query per fill and keeps parents and children in step
 * afterwards. A fill stores the direction, groups the queried rows by unit, builds each unit's
 * branch outside the tree, and adds the finished branches together. A click pushes the item's
 * state down to its descendants, then recomputes its ancestors, then reports the signals
 * concerned. Init must run before a fill, because the queries, unit names and signal texts come
 * from the pointers it stores.
 */
#include "gui/widgets/tcSigTreeWidget.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include <QHash>
#include <QSet>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kColumn = 0;

// The state all children share, or partly checked.
Qt::CheckState ChildrenState(const QTreeWidgetItem* item, int column)
{
    // The item must have a child, since child(0) is null otherwise. DeriveParentStates returns
    // early for childless items, and UpdateParentCheckState passes only parents reached from a
    // child.
    const Qt::CheckState first = item->child(0)->checkState(column);
    for (int i = 1; i < item->childCount(); ++i) {
        if (item->child(i)->checkState(column) != first)
            return Qt::PartiallyChecked;
    }
    // The shared state can itself be partly checked: two sets that are both partly checked make
    // their type partly checked.
    return first;
}

// Gives every parent under `item`, and the item itself, the state of its children, bottom-up.
void DeriveParentStates(QTreeWidgetItem* item)
{
    // Childless items keep the state they have, so leaves must be set before this runs.
    if (item->childCount() == 0)
        return;
    // The children come first because ChildrenState looks one level down only and must find their
    // final states.
    for (int i = 0; i < item->childCount(); ++i)
        DeriveParentStates(item->child(i));
    item->setCheckState(kColumn, ChildrenState(item, kColumn));
}

QTreeWidgetItem* FindChildWith(QTreeWidgetItem* parent, int role, uint32_t value)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        // An item without the role reads as 0, so this may search only a level whose items all
        // carry that role.
        if (child->data(kColumn, role).toUInt() == value)
            return child;
    }
    return nullptr;
}

// A unit item without signals is childless too.
bool IsSignalItem(const QTreeWidgetItem* item)
{
    // NewItem stores a value under one role only, so validity tells a signal from any other item,
    // even where the number would read as 0.
    return item->data(kColumn, tcSigTreeWidget::kRoleSigId).isValid();
}

uint32_t LeafId(const QTreeWidgetItem* item)
{
    return item->data(kColumn, tcSigTreeWidget::kRoleSigId).toUInt();
}

// The ids of the childless items from `item` down that are checked, or not checked.
void CollectLeaves(const QTreeWidgetItem* item, bool checked, QList<quint32>& ids)
{
    if (item->childCount() == 0) {
        // A unit without signals is skipped here, otherwise its missing id would be reported as 0.
        if (IsSignalItem(item) && (item->checkState(kColumn) == Qt::Checked) == checked)
            ids << LeafId(item);
        return;
    }
    for (int i = 0; i < item->childCount(); ++i)
        CollectLeaves(item->child(i), checked, ids);
}

} // namespace

tcSigTreeWidget::tcSigTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    // Setting a check state in code does not emit itemClicked, so the updates made by the slot
    // cannot call it again.
    connect(this, &QTreeWidget::itemClicked, this, &tcSigTreeWidget::slot_item_clicked);
}

void tcSigTreeWidget::Init(const tcPageContext& context)
{
    // Only addresses are kept, nothing is copied.
    m_units = &context.units;
    m_db = &context.db;
    m_app = &context.app;
    m_prefs = context.prefs;
}

void tcSigTreeWidget::FillMeterable(int direction, const QList<uint32_t>& checkedIds)
{
    // Unlike Fill, this leaves the header text as it is.
    FillWith(direction, &tcSigTreeWidget::MeterableRows, QStringLiteral(" (No meterable signals)"),
             checkedIds);
}

void tcSigTreeWidget::Fill(int direction, const QList<uint32_t>& checkedIds)
{
    headerItem()->setText(kColumn, direction == 1 ? QStringLiteral("Source Signals")
                                                  : QStringLiteral("Destination Signals"));
    FillWith(direction, &tcSigTreeWidget::Aes67Rows,
             QStringLiteral(" (No signals with AES67 visibility)"), checkedIds);
}

std::vector<tcSigDbRec> tcSigTreeWidget::MeterableRows() const
{
    // Reads m_direction, which FillWith must therefore set before it calls this. The order by id
    // is also the order in which a unit's items are created.
    return m_db->GetSignalItemsWithCircuits(static_cast<uint32_t>(m_direction), {},
                                            tcDbOrdering(teDbColumn::SigId));
}

std::vector<tcSigDbRec> tcSigTreeWidget::Aes67Rows() const
{
    // AES67 devices and translators cannot themselves be exposed to AES67 devices.
    const tcDbCondition condition =
        tcDbCondition::And(tcDbCondition::NotEquals(teDbColumn::SigGrp, kSigDevAes67),
                           tcDbCondition::NotEquals(teDbColumn::SigGrp, kSigDevTranslator));
    return m_db->GetSignalNames(static_cast<uint32_t>(m_direction), condition,
                                tcDbOrdering(teDbColumn::SigId));
}

void tcSigTreeWidget::FillWith(int direction, tRowsOf rowsOf, const QString& emptySuffix,
                               const QList<uint32_t>& checkedIds)
{
    Q_ASSERT(m_units != nullptr);
    // Set before the query and the item building, since the row functions and the set names both
    // read it.
    m_direction = direction;
    clear();
    // Each unit's items are made and checked before they join the tree, which then takes them all
    // at once: an item in a tree tells the view of every change, and a large system has tens of
    // thousands of them.
    const QSet<uint32_t> wanted(checkedIds.begin(), checkedIds.end());
    // One query for every unit: a query per unit would read the whole table each time.
    const std::vector<tcSigDbRec> rows = (this->*rowsOf)();
    // The pointers refer to elements of `rows`, which must not be changed or moved until the items
    // are built.
    QHash<uint32_t, std::vector<const tcSigDbRec*>> rowsOfUnit;
    for (const tcSigDbRec& row : rows)
        rowsOfUnit[SigIdUnit(row.id)].push_back(&row);
    QList<QTreeWidgetItem*> trellItems;
    // A copy: nothing here changes the hub's list, but the hub may while the queries run.
    const QList<int> trellIds = m_units->SquareIds();
    for (const int trellId : trellIds) {
        // A unit that is not accepted gets no item, so listed ids that belong to it do not appear
        // among the checked ones after the fill.
        if (!m_units->IsSquareAccepted(trellId))
            continue;
        const uint32_t unit = static_cast<uint32_t>(trellId);
        QTreeWidgetItem* trellItem = NewTrellItem(unit);
        trellItems << trellItem;
        // value() yields an empty vector for a unit without rows and adds no entry to the hash.
        const std::vector<const tcSigDbRec*> unitRows = rowsOfUnit.value(unit);
        if (unitRows.empty()) {
            trellItem->setText(kColumn, trellItem->text(kColumn) + emptySuffix);
            trellItem->setDisabled(true);
            // Id 0 stands for a unit without signals, as it does in SetCheckedIds; a list without
            // 0 leaves the item unchecked.
            trellItem->setCheckState(kColumn, wanted.contains(0) ? Qt::Checked : Qt::Unchecked);
            continue;
        }
        for (const tcSigDbRec* row : unitRows) {
            AddSignalItem(trellItem, row->id, row->name)
                ->setCheckState(kColumn, wanted.contains(row->id) ? Qt::Checked : Qt::Unchecked);
        }
        // Runs once per unit after all its leaves are set. With two of three signals checked in a
        // set, that set, its type and the unit all become partly checked.
        DeriveParentStates(trellItem);
    }
    // The tree takes ownership of the items here; until then nothing else owns the unit items.
    addTopLevelItems(trellItems);
}

QList<uint32_t> tcSigTreeWidget::SignalIdsIn(Qt::CheckState state) const
{
    QList<uint32_t> ids;
    // The iterator accepts only a non-const tree, hence the cast; the loop just reads. NoChildren
    // limits the walk to childless items.
    for (QTreeWidgetItemIterator it(const_cast<tcSigTreeWidget*>(this),
                                    QTreeWidgetItemIterator::NoChildren);
         *it != nullptr; ++it) {
        if (IsSignalItem(*it) && (*it)->checkState(kColumn) == state)
            ids << LeafId(*it);
    }
    return ids;
}

void tcSigTreeWidget::UncheckIds(const QList<uint32_t>& ids)
{
    for (const uint32_t id : ids) {
        QTreeWidgetItem* item = FindSignalItem(id);
        if (item == nullptr)
            continue;
        item->setCheckState(kColumn, Qt::Unchecked);
        // Done after each id, so the ancestors are right at every step: with A and B checked in a
        // set, unchecking A makes the set partly checked, and unchecking B then makes it
        // unchecked.
        UpdateParentCheckState(item, kColumn);
    }
}

QTreeWidgetItem* tcSigTreeWidget::FindSignalItem(uint32_t id) const
{
    for (QTreeWidgetItemIterator it(const_cast<tcSigTreeWidget*>(this),
                                    QTreeWidgetItemIterator::NoChildren);
         *it != nullptr; ++it) {
        // A unit without signals reads as id 0, so a search for 0 can return such a unit item.
        if (LeafId(*it) == id)
            return *it;
    }
    return nullptr;
}

int tcSigTreeWidget::CountSignalItems() const
{
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<tcSigTreeWidget*>(this),
                                    QTreeWidgetItemIterator::NoChildren);
         *it != nullptr; ++it)
        ++count;
    return count;
}

void tcSigTreeWidget::SetCheckedIds(const QList<uint32_t>& ids)
{
    // Leaves first, then each parent once from its children: walking up from every leaf would
    // compare each set's signals with each other, which a large system makes slow.
    const QSet<uint32_t> wanted(ids.begin(), ids.end());
    // The state is written for every childless item, listed or not, so earlier checks do not
    // survive the call.
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::NoChildren); *it != nullptr;
         ++it)
        (*it)->setCheckState(kColumn, wanted.contains(LeafId(*it)) ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < topLevelItemCount(); ++i)
        DeriveParentStates(topLevelItem(i));
}

void tcSigTreeWidget::SetChildrenCheckState(QTreeWidgetItem* item, int column)
{
    if (item == nullptr || item->childCount() == 0)
        return;
    const Qt::CheckState state = item->checkState(column);
    // A mixed state says nothing definite about the children, so they keep their own.
    if (state == Qt::PartiallyChecked)
        return;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        // The child is set before the recursion, which takes the state to pass on from the child
        // itself.
        child->setCheckState(column, state);
        SetChildrenCheckState(child, column);
    }
}

void tcSigTreeWidget::UpdateParentCheckState(QTreeWidgetItem* item, int column)
{
    if (item == nullptr)
        return;
    // Goes upwards because each ancestor is judged by the state just given to the item below it.
    // Checking one of two unchecked signals makes the set partly checked, and that in turn makes
    // its type and unit partly checked.
    for (QTreeWidgetItem* below = item; below->parent() != nullptr; below = below->parent()) {
        QTreeWidgetItem* parent = below->parent();
        const Qt::CheckState state = ChildrenState(parent, column);
        parent->setCheckState(column,
                              state == below->checkState(column) ? state : Qt::PartiallyChecked);
    }
}

void tcSigTreeWidget::slot_item_clicked(QTreeWidgetItem* item, int column)
{
    if (item == nullptr)
        return;
    if (IsSignalItem(item)) {
        emit sig_show_sig_detail(LeafId(item));
    } else {
        // Type and set items carry no unit id, so the climb to the top item is needed before the
        // id can be read.
        QTreeWidgetItem* top = item;
        while (top->parent() != nullptr)
            top = top->parent();
        emit sig_show_trell_detail(top->data(kColumn, kRoleTrellId).toInt());
        // Must come before the ancestors are updated and the leaves collected, as both rely on the
        // descendants' new states.
        SetChildrenCheckState(item, column);
    }
    UpdateParentCheckState(item, column);

    // Only the clicked item's own signals: they are what the click changed.
    const bool checked = item->checkState(kColumn) == Qt::Checked;
    QList<quint32> ids;
    // A partly checked item counts as not checked. Clicking the text of a set with signal 5
    // checked and 6 unchecked changes neither and reports only 6, with false.
    CollectLeaves(item, checked, ids);
    emit sig_id_clicked(ids, checked);
}

QTreeWidgetItem* tcSigTreeWidget::NewTrellItem(uint32_t trellId) const
{
    // Without a parent the item stays outside the tree, so filling its branch does not notify the
    // view.
    return NewItem(nullptr, kRoleTrellId, trellId,
                   m_units->GetSquareName(static_cast<int>(trellId)), trellId);
}

QTreeWidgetItem* tcSigTreeWidget::FindOrAddTypeItem(QTreeWidgetItem* trellItem, uint32_t id)
{
    const uint32_t deviceType = SigIdDeviceType(id);
    // The type is taken from the id, so signals of one type in a unit share a single item, created
    // when the first of them arrives.
    if (QTreeWidgetItem* found = FindChildWith(trellItem, kRoleDeviceType, deviceType))
        return found;
    return NewItem(trellItem, kRoleDeviceType, deviceType,
                   QString::fromStdString(SigDeviceTypeName(id)), SigIdUnit(id));
}

QTreeWidgetItem* tcSigTreeWidget::FindOrAddSetItem(QTreeWidgetItem* typeItem, uint32_t id)
{
    const uint32_t set = SigIdSet(id);
    // Only this type's children are searched, so the same set number under two types gives two
    // items.
    if (QTreeWidgetItem* found = FindChildWith(typeItem, kRoleSet, set))
        return found;
    return NewItem(typeItem, kRoleSet, set,
                   QString::fromStdString(SigSetName(static_cast<uint8_t>(m_direction), id)),
                   SigIdUnit(id));
}

QTreeWidgetItem* tcSigTreeWidget::AddSignalItem(QTreeWidgetItem* trellItem, uint32_t id,
                                                const QString& name)
{
    // The type item must exist first, because the set item is looked up or created beneath it.
    QTreeWidgetItem* setItem = FindOrAddSetItem(FindOrAddTypeItem(trellItem, id), id);
    QTreeWidgetItem* item =
        NewItem(setItem, kRoleSigId, id,
                QStringLiteral("%1 - %2").arg(m_app->sig_id_text(id), name), SigIdUnit(id));
    item->setCheckState(kColumn, Qt::Unchecked);
    return item;
}

QTreeWidgetItem* tcSigTreeWidget::NewItem(QTreeWidgetItem* parent, int role, uint32_t value,
                                          const QString& text, uint32_t trellId) const
{
    // A parent given here owns the new item; with a null parent the caller holds it until it is
    // added to a tree.
    auto* item = new QTreeWidgetItem(parent);
    item->setData(kColumn, role, value);
    item->setText(kColumn, text);
    item->setToolTip(kColumn, text);
    if (m_prefs != nullptr) {
        // A unit without a stored colour yields an invalid QColor, and the item then keeps the
        // default text colour.
        const QColor colour = m_prefs->m_trellColors.value(static_cast<int>(trellId));
        if (colour.isValid())
            item->setForeground(kColumn, QBrush(colour));
    }
    return item;
}
