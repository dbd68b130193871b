/*
 * Shows the sources of the accepted units as a checkable tree of unit, device type, set and
 * signal, and converts between its check marks and lists of signal ids. In such a list an id with
 * an all-ones field stands for a whole group. Init must come first, then FillSignals to build the
 * items, and only then can visibility be loaded or read. Checks set by a click or by an id are
 * spread down to the children and up to the parents, so a partly checked group tells GetVisibleIds
 * to look inside it.
 */
#include "gui/widgets/tcVisTreeWidget.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"
#include "gui/widgets/tcSigTreeWidget.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// The all-ones value of each wildcard field.
constexpr uint32_t kAnyTrell = 1023;
constexpr uint32_t kAnyDeviceType = 63;
constexpr uint32_t kAnySet = 127;
constexpr uint32_t kAnyNumber = 511;

uint32_t ItemId(const QTreeWidgetItem* item)
{
    return item->data(0, tcVisTreeWidget::kRoleId).toUInt();
}

// Compares one field of the ids, not whole ids, because a group item carries the id of the signal
// that first created it. A null parent gives null, so lookups can be chained without a test after
// each step.
QTreeWidgetItem* FindChild(const QTreeWidgetItem* parent, uint32_t (*field)(uint32_t), uint32_t id)
{
    if (parent == nullptr)
        return nullptr;
    for (int row = 0; row < parent->childCount(); ++row) {
        QTreeWidgetItem* child = parent->child(row);
        if (field(ItemId(child)) == field(id))
            return child;
    }
    return nullptr;
}

} // namespace

tcVisTreeWidget::tcVisTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Names wider than the tree scroll rather than being cut.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemClicked, this, &tcVisTreeWidget::slot_item_clicked);
}

void tcVisTreeWidget::Init(const tcPageContext& context)
{
    m_units = &context.units;
    m_db = &context.db;
    m_app = &context.app;
    m_prefs = context.prefs;
}

void tcVisTreeWidget::FillSignals()
{
    clear();
    // clear() has deleted the items, so the pointers kept by signal id would dangle if they
    // stayed.
    m_signalItems.clear();
    if (m_units == nullptr)
        return;
    const std::vector<tcSigDbRec> sources =
        m_db->GetSignalNames(1, {}, tcDbOrdering(teDbColumn::SigId));
    const auto unitOf = [](const tcSigDbRec& record) { return SigIdUnit(record.id); };
    QList<QTreeWidgetItem*> trellItems;
    for (const int trellId : m_units->SquareIds()) {
        if (!m_units->IsSquareAccepted(trellId))
            continue;
        // Without preferences the colour is invalid, and NewItem then leaves the default text
        // colour.
        const QColor colour = m_prefs != nullptr ? m_prefs->m_trellColors.value(trellId) : QColor();
        QTreeWidgetItem* trellItem = NewItem(nullptr, kTrellItem, uint32_t(trellId),
                                             m_units->GetSquareName(trellId), colour);
        // The rows come in id order, so one unit's sources lie side by side.
        const auto first =
            std::partition_point(sources.begin(), sources.end(), [&](const tcSigDbRec& record) {
                return unitOf(record) < uint32_t(trellId);
            });
        // With sources of units 2, 2 and 5, unit 5 starts at index 2 and takes one row. Unit 3
        // also lands on index 2, but the unit test fails there at once, so its item stays without
        // children.
        for (auto row = first; row != sources.end() && unitOf(*row) == uint32_t(trellId); ++row)
            AddSignalItem(row->id, row->name, trellItem, colour);
        trellItems.append(trellItem);
    }
    // Handed to the view whole: one insertion instead of one per item.
    addTopLevelItems(trellItems);
}

void tcVisTreeWidget::AddSignalItem(uint32_t id, const QString& name, QTreeWidgetItem* trellItem,
                                    const QColor& colour)
{
    // Groups are created on demand by the first signal that falls into them; later signals with
    // the same field value find and share them.
    QTreeWidgetItem* typeItem = FindDevTypeItem(trellItem, id);
    if (typeItem == nullptr)
        typeItem = NewItem(trellItem, kDevTypeItem, id,
                           QString::fromStdString(SigDeviceTypeName(id)), colour);
    QTreeWidgetItem* setItem = FindSetItem(typeItem, id);
    if (setItem == nullptr)
        setItem = NewItem(typeItem, kSetItem, id,
                          QString::fromStdString(SigSetName(kSetFilterSource, id)), colour);
    // The map lets SetCheck reach a single signal directly, without walking the tree.
    m_signalItems.insert(id, NewItem(setItem, kSignalItem, id,
                                     QStringLiteral("%1 - %2").arg(m_app->sig_id_text(id), name),
                                     colour));
}

// A unit item gets its bare unit number as id, while the items below it get a full signal id; code
// that reads kRoleId must know the level. Without a parent, the item belongs to the caller until
// it is added to the tree.
QTreeWidgetItem* tcVisTreeWidget::NewItem(QTreeWidgetItem* parent, int type, uint32_t id,
                                          const QString& text, const QColor& colour) const
{
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent, type) : new QTreeWidgetItem(type);
    item->setData(0, kRoleId, id);
    item->setText(0, text);
    item->setToolTip(0, text);
    // Setting a state is also what gives the item its check box; an item without one shows none.
    item->setCheckState(0, Qt::Unchecked);
    if (colour.isValid())
        item->setForeground(0, colour);
    return item;
}

QTreeWidgetItem* tcVisTreeWidget::FindSquareItem(int trellId) const
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        if (ItemId(item) == uint32_t(trellId))
            return item;
    }
    return nullptr;
}

QTreeWidgetItem* tcVisTreeWidget::FindDevTypeItem(const QTreeWidgetItem* trellItem, uint32_t id)
{
    return FindChild(trellItem, SigIdDeviceType, id);
}

QTreeWidgetItem* tcVisTreeWidget::FindSetItem(const QTreeWidgetItem* typeItem, uint32_t id)
{
    return FindChild(typeItem, SigIdSet, id);
}

void tcVisTreeWidget::slot_item_clicked(QTreeWidgetItem* item, int column)
{
    static_cast<void>(column);
    if (item == nullptr)
        return;
    // Every click propagates, also one on the text that leaves the box as it was; only signal
    // items go on to announce their details.
    Propagate(item);
    if (item->type() == kSignalItem)
        emit sig_show_sig_detail(ItemId(item));
}

void tcVisTreeWidget::Propagate(QTreeWidgetItem* item)
{
    // Children first, then ancestors: the parents' states depend on what lies below them.
    tcSigTreeWidget::SetChildrenCheckState(item, 0);
    tcSigTreeWidget::UpdateParentCheckState(item, 0);
}

// Gives the state to everything below the group; the group's own box follows from its children. A
// null group, as a failed lookup returns, is ignored.
void tcVisTreeWidget::SetChildren(QTreeWidgetItem* group, Qt::CheckState state)
{
    if (group == nullptr)
        return;
    for (int row = 0; row < group->childCount(); ++row) {
        QTreeWidgetItem* child = group->child(row);
        child->setCheckState(0, state);
        tcSigTreeWidget::SetChildrenCheckState(child, 0);
    }
    // Siblings now agree, so one walk up settles every ancestor.
    if (group->childCount() > 0)
        tcSigTreeWidget::UpdateParentCheckState(group->child(0), 0);
}

// Replaces all check marks by those stored for the destination. The tree must be filled already,
// since ids without an item are passed over.
void tcVisTreeWidget::LoadVisibility(uint32_t dstId)
{
    std::vector<uint32_t> visible;
    std::vector<uint32_t> hidden;
    static_cast<void>(m_db->GetVisibleSrcIds(dstId, 1, visible));
    static_cast<void>(m_db->GetVisibleSrcIds(dstId, 0, hidden));
    if (visible.empty() && hidden.empty()) {
        // No stored row: everything is visible.
        CheckAll();
        return;
    }
    // Hidden entries come last so that they carve exceptions out of broader visible ones.
    SetVisibleIds(visible);
    // If unit 5 is visible as a whole and one of its sources is hidden, the unit is checked first,
    // then that source is unchecked and the unit turns partly checked. In the reverse order the
    // unit would check the source again.
    for (const uint32_t id : hidden)
        SetCheck(id, Qt::Unchecked);
}

void tcVisTreeWidget::SetVisibleIds(const std::vector<uint32_t>& ids)
{
    // Starting from a cleared tree makes the ids the complete selection, not an addition to the
    // previous one.
    UncheckAll();
    for (const uint32_t id : ids)
        SetCheck(id, Qt::Checked);
}

// Tests the fields from the broadest to the narrowest and stops at the first wildcard, so the
// fields after it do not matter. An id whose unit, group or signal is not in the tree changes
// nothing.
void tcVisTreeWidget::SetCheck(uint32_t id, int state)
{
    const auto checkState = static_cast<Qt::CheckState>(state);
    if (SigIdUnit(id) == kAnyTrell) {
        SetAll(checkState);
        return;
    }
    QTreeWidgetItem* trellItem = FindSquareItem(int(SigIdUnit(id)));
    if (SigIdDeviceType(id) == kAnyDeviceType) {
        // A unit without sources has no children to carry the state: its own box does.
        if (trellItem != nullptr && trellItem->childCount() == 0)
            trellItem->setCheckState(0, checkState);
        SetChildren(trellItem, checkState);
        return;
    }
    QTreeWidgetItem* typeItem = FindDevTypeItem(trellItem, id);
    if (SigIdSet(id) == kAnySet) {
        SetChildren(typeItem, checkState);
        return;
    }
    if (SigIdNumber(id) == kAnyNumber) {
        SetChildren(FindSetItem(typeItem, id), checkState);
        return;
    }
    if (QTreeWidgetItem* item = m_signalItems.value(id)) {
        item->setCheckState(0, checkState);
        Propagate(item);
    }
}

// Appends the shortest description of the check marks: one wildcard id for a fully checked group,
// nothing for an unchecked one, and a descent into a partly checked one. `out` is not cleared
// first.
void tcVisTreeWidget::GetVisibleIds(std::vector<uint32_t>& out) const
{
    const auto checked = [](const QTreeWidgetItem* item) {
        return item->checkState(0) == Qt::Checked;
    };
    const auto partly = [](const QTreeWidgetItem* item) {
        return item->checkState(0) == Qt::PartiallyChecked;
    };
    // A tree without units also counts as all checked and yields kAllSources.
    bool all = true;
    for (int row = 0; row < topLevelItemCount() && all; ++row)
        all = checked(topLevelItem(row));
    if (all) {
        out.push_back(kAllSources);
        return;
    }
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem* trellItem = topLevelItem(row);
        const uint32_t trellId = ItemId(trellItem);
        if (checked(trellItem)) {
            // For a fully checked unit 5 this is unit 5 with 63, 127 and 511 in the other fields,
            // which SetCheck reads back as the whole unit.
            out.push_back(MakeSigId(trellId, kAnyDeviceType, kAnySet, kAnyNumber));
            continue;
        }
        if (!partly(trellItem))
            continue;
        for (int t = 0; t < trellItem->childCount(); ++t) {
            const QTreeWidgetItem* typeItem = trellItem->child(t);
            // Only the device type is taken from the item's id; its set and number belong to
            // whichever signal created the group.
            const uint32_t type = SigIdDeviceType(ItemId(typeItem));
            if (checked(typeItem)) {
                out.push_back(MakeSigId(trellId, type, kAnySet, kAnyNumber));
                continue;
            }
            if (!partly(typeItem))
                continue;
            for (int s = 0; s < typeItem->childCount(); ++s) {
                const QTreeWidgetItem* setItem = typeItem->child(s);
                const uint32_t set = SigIdSet(ItemId(setItem));
                if (checked(setItem)) {
                    out.push_back(MakeSigId(trellId, type, set, kAnyNumber));
                    continue;
                }
                if (!partly(setItem))
                    continue;
                for (int n = 0; n < setItem->childCount(); ++n) {
                    if (checked(setItem->child(n)))
                        out.push_back(ItemId(setItem->child(n)));
                }
            }
        }
    }
}

int tcVisTreeWidget::CheckAll()
{
    return SetAll(Qt::Checked);
}

int tcVisTreeWidget::UncheckAll()
{
    return SetAll(Qt::Unchecked);
}

// Writes every item directly, so no propagation is needed: all levels end in the same state. The
// result counts the items that differed, for example 7 when 5 of 12 already had the state.
int tcVisTreeWidget::SetAll(Qt::CheckState state)
{
    int changed = 0;
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        if ((*it)->checkState(0) != state) {
            (*it)->setCheckState(0, state);
            ++changed;
        }
    }
    return changed;
}

// Only the unit's text and tooltip change, so check marks and children survive, unlike with a new
// FillSignals.
void tcVisTreeWidget::RenameSquare(int trellId)
{
    QTreeWidgetItem* item = FindSquareItem(trellId);
    const tcSquare* square = m_units != nullptr ? m_units->GetSquare(trellId) : nullptr;
    if (item == nullptr || square == nullptr)
        return;
    item->setText(0, square->GetName());
    item->setToolTip(0, square->GetName());
}
