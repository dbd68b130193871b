/*
 * Keeps a two-level tree of check boxes and the exclude map derived from it in step. Init must run
 * before Fill, which asks the database controller whether Surface Internal is offered. Every later
 * change follows the same order: the boxes first, then a full rebuild of the map, then the signal,
 * so a slot that reads the map on the signal finds the new state.
 */
#include "gui/widgets/tcSigGrpTreeWidget.h"

#include "common/core/SignalId.h"
#include "gui/appbase/LogCategories.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcSigTreeWidget.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kCheckColumn = 0;
constexpr int kWholeType = -1;
// The set the alias signals of peripheral devices are in; its key is its set number.
constexpr int kAliasSet = 125;

// The set number in signal ids of a set-name key. Peripheral and AES67 devices are keyed from 0
// for "Device 1", whose signals are in set 1.
int SetNumberOfKey(int deviceType, int key)
{
    const bool numberedDevices =
        deviceType == int(kSigDevPeripheral) || deviceType == int(kSigDevAes67);
    // For a peripheral, key 3 gives set 4; for a device type outside the two numbered ones, key 3
    // stays 3.
    return numberedDevices && key != kAliasSet ? key + 1 : key;
}

QTreeWidgetItem* CheckedItem(const QString& text, int key)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(kCheckColumn, tcSigGrpTreeWidget::kRoleKey, key);
    // An item shows a check box only once it has a check state, so the state is set even for a
    // plain start.
    item->setCheckState(kCheckColumn, Qt::Checked);
    return item;
}

} // namespace

tcSigGrpTreeWidget::tcSigGrpTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    header()->hide();
    // setCheckState does not emit itemClicked, as it would itemChanged, so the slot's own updates
    // of other boxes do not call it again.
    connect(this, &QTreeWidget::itemClicked, this, &tcSigGrpTreeWidget::slot_item_clicked);
}

void tcSigGrpTreeWidget::Init(const tcPageContext& context)
{
    m_db = &context.db;
}

void tcSigGrpTreeWidget::Fill(int direction)
{
    Q_ASSERT(m_db != nullptr);
    for (const auto& [deviceType, name] : BuildDeviceTypeNameMap()) {
        // A type left out here has no item, so it cannot enter the exclude map either.
        if (deviceType == int(kSigDevSurfaceInternal) && !m_db->ShowSurfaceInternal())
            continue;
        QTreeWidgetItem* typeItem = CheckedItem(QString::fromStdString(name), deviceType);
        addTopLevelItem(typeItem);
        for (const auto& [key, setName] :
             BuildSetNameMap(uint32_t(deviceType), static_cast<uint8_t>(direction)))
            typeItem->addChild(CheckedItem(QString::fromStdString(setName), key));
    }
    buildExcludeMap();
}

void tcSigGrpTreeWidget::CheckAll()
{
    SetAll(Qt::Checked);
}

void tcSigGrpTreeWidget::UncheckAll()
{
    SetAll(Qt::Unchecked);
}

void tcSigGrpTreeWidget::SetAll(Qt::CheckState state)
{
    // The iterator visits types and sets alike, so no state has to be passed between parents and
    // children.
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        (*it)->setCheckState(kCheckColumn, state);
    buildExcludeMap();
    emit sig_excludeMap_changed();
}

void tcSigGrpTreeWidget::buildExcludeMap()
{
    m_excludeMap.clear();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* typeItem = topLevelItem(i);
        const Qt::CheckState state = typeItem->checkState(kCheckColumn);
        if (state == Qt::Checked)
            continue;
        const int deviceType = typeItem->data(kCheckColumn, kRoleKey).toInt();
        QList<int> sets;
        // With only set 2 of a type unchecked the list is {2}. A type unchecked as a whole gives
        // {-1} without a look at its children.
        if (state == Qt::Unchecked) {
            sets << kWholeType;
        } else {
            for (int k = 0; k < typeItem->childCount(); ++k) {
                const QTreeWidgetItem* setItem = typeItem->child(k);
                if (setItem->checkState(kCheckColumn) != Qt::Checked)
                    sets << SetNumberOfKey(deviceType,
                                           setItem->data(kCheckColumn, kRoleKey).toInt());
            }
        }
        // A partly checked type whose sets all turn out checked gets no entry rather than an empty
        // list.
        if (!sets.isEmpty())
            m_excludeMap.insert(deviceType, sets);
    }

    qCDebug(lcApp) << "tcSigGrpTreeWidget::buildExcludeMap";
    for (auto it = m_excludeMap.cbegin(); it != m_excludeMap.cend(); ++it) {
        QString line = QStringLiteral("Grp=%1 Subs=").arg(it.key());
        for (const int set : it.value())
            line += QStringLiteral("%1 ").arg(set);
        qCDebug(lcApp).noquote() << line;
    }
}

void tcSigGrpTreeWidget::slot_item_clicked(QTreeWidgetItem* item, int column)
{
    if (item == nullptr)
        return;
    // Both updates must precede the rebuild, which reads the type's box first and looks at its
    // sets only when that box is partly checked.
    tcSigTreeWidget::SetChildrenCheckState(item, column);
    tcSigTreeWidget::UpdateParentCheckState(item, column);
    buildExcludeMap();
    emit sig_excludeMap_changed();
}
