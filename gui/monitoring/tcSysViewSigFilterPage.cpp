/*
 * Filters a table of signals or streams by unit and by signal group. SetupFilteredTable has to run
 * once, after the derived page has built its form; it fills the unit list and the group tree, then
 * connects the controls. A refresh goes through Clear, Fill and AfterFill to the derived class's
 * ClearRows and FillRows. A filter change takes another path: the slots hand the excluded units or
 * groups to the proxy and leave the model's rows as they are. Both paths end in UpdateCountLine.
 */
#include "gui/monitoring/tcSysViewSigFilterPage.h"

#include "gui/appbase/LogCategories.h"
#include "gui/comm/tcHubReader.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/widgets/tcPrefManager.h"
#include "gui/widgets/tcSigGrpTreeWidget.h"
#include "gui/widgets/tcSigIdFilterProxyModel.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Item data of the unit list: the unit id.
constexpr int kRoleUnitItemId = Qt::UserRole;
// The rows besides those in view whose texts set the column widths.
constexpr int kSizedRows = 100;

} // namespace

tcSysViewSigFilterPage::tcSysViewSigFilterPage(int direction, const QString& noun,
                                               const tcPageContext& context, QWidget* parent)
    : tcSysViewPage(context, parent), m_direction(direction), m_noun(noun)
{}

void tcSysViewSigFilterPage::SetupFilteredTable(tcSysViewTable& table, QAbstractItemModel& model,
                                                tcSigIdFilterProxyModel& proxy, const QString& key,
                                                int idColumn, const tcFilterForm& form)
{
    // The count line and the filter slots dereference these pointers, which are null until now, so
    // they are set before anything below can reach them.
    m_form = form;
    m_model = &model;
    m_proxy = &proxy;
    const int detailsType = m_direction == 1 ? tcDetailsHtml::kSource : tcDetailsHtml::kDestination;
    SetupTable(table, model, proxy, key, {detailsType, Qt::UserRole, idColumn}, true);

    // Unticked boxes: every row shows until the operator turns a filter on.
    m_form.filterGroups->setChecked(false);
    // The box's toggled signal is not connected yet, so unticking it above does not reach the
    // proxy: the filter has to be switched off here as well.
    m_proxy->SetGroupFilter(false);
    m_form.filterTrells->setChecked(false);

    // Filled before the connections below: an item's data and check state are set after it joins
    // the list, and with itemChanged connected those changes would filter the table again.
    FillUnitList();
    m_form.groupTree->Init(m_context);
    m_form.groupTree->Fill(m_direction);

    table.sortByColumn(0, Qt::AscendingOrder);
    // Sizing a column to tens of thousands of rows costs more than reading them: the widths come
    // from the rows in view and the first rows of the sort order, which share their widths.
    table.horizontalHeader()->setResizeContentsPrecision(kSizedRows);

    // The selection model came with the model set by SetupTable; setting another model later would
    // replace it and lose this connection.
    connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &tcSysViewSigFilterPage::slot_selectionChanged);
    connect(m_form.filterTrells, &QGroupBox::toggled, this,
            &tcSysViewSigFilterPage::slot_groupBox_filterTrells);
    connect(m_form.trellSelectAll, &QPushButton::clicked, this,
            &tcSysViewSigFilterPage::slot_filter_trell_selectAll);
    connect(m_form.trellClearAll, &QPushButton::clicked, this,
            &tcSysViewSigFilterPage::slot_filter_trell_clearAll);
    connect(m_form.trellList, &QListWidget::itemChanged, this,
            &tcSysViewSigFilterPage::slot_filter_trell_itemChanged);
    connect(m_form.filterGroups, &QGroupBox::toggled, this,
            &tcSysViewSigFilterPage::slot_groupBox_filterGrps);
    connect(m_form.groupSelectAll, &QPushButton::clicked, this,
            &tcSysViewSigFilterPage::slot_filter_group_selectAll);
    connect(m_form.groupClearAll, &QPushButton::clicked, this,
            &tcSysViewSigFilterPage::slot_filter_group_clearAll);
    connect(m_form.groupTree, &tcSigGrpTreeWidget::sig_excludeMap_changed, this,
            &tcSysViewSigFilterPage::slot_filterGroups);

    slot_filterGroups();
    table.selectRow(0);
}

void tcSysViewSigFilterPage::FillUnitList()
{
    QListWidget& list = *m_form.trellList;
    list.setSortingEnabled(false);
    for (const int trellId : m_context.units.SquareIds()) {
        if (m_context.units.GetSquare(trellId) == nullptr)
            continue;
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 - %2").arg(trellId).arg(m_context.units.GetSquareName(trellId)),
            &list);
        item->setData(kRoleUnitItemId, trellId);
        // A unit without a colour keeps the list's own text colour.
        const QColor color =
            m_context.prefs != nullptr ? m_context.prefs->m_trellColors.value(trellId) : QColor();
        if (color.isValid())
            item->setForeground(color);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // All units start ticked, which matches a proxy that has been given no excluded units.
        item->setCheckState(Qt::Checked);
    }
}

void tcSysViewSigFilterPage::Clear()
{
    ClearRows();
    // A hidden page stays empty until it is shown: its count says so meanwhile.
    UpdateCountLine();
}

void tcSysViewSigFilterPage::Fill()
{
    // Started before the read, so the time logged by AfterFill covers both the read and the
    // fitting of the columns.
    m_fillTime.start();
    FillRows();
}

void tcSysViewSigFilterPage::AfterFill()
{
    UpdateCountLine();
    m_form.statusSelected->clear();
    qCDebug(lcApp).noquote() << QStringLiteral("Refresh %1 View: %2 ms")
                                    .arg(m_noun.left(1).toUpper() + m_noun.mid(1))
                                    .arg(m_fillTime.elapsed());
}

void tcSysViewSigFilterPage::slot_selectionChanged(const QItemSelection& selected,
                                                   const QItemSelection& deselected)
{
    static_cast<void>(selected);
    static_cast<void>(deselected);
    // The two arguments hold just what changed, so the whole selection is counted afresh. With 3
    // rows the line reads "3 signals selected"; with 1 or none it is empty.
    const int rows = Table().selectionModel()->selectedRows(0).size();
    if (rows < 2)
        m_form.statusSelected->clear();
    else
        m_form.statusSelected->setText(QStringLiteral("%1 %2 selected").arg(rows).arg(m_noun));
}

void tcSysViewSigFilterPage::slot_groupBox_filterTrells(bool on)
{
    static_cast<void>(on);
    // Turning the box on and turning it off both tick every unit: off therefore excludes nothing,
    // and on starts from the full list rather than from earlier ticks.
    slot_filter_trell_selectAll();
}

void tcSysViewSigFilterPage::slot_filter_trell_clearAll()
{
    SetAllUnits(Qt::Unchecked);
}

void tcSysViewSigFilterPage::slot_filter_trell_selectAll()
{
    SetAllUnits(Qt::Checked);
}

void tcSysViewSigFilterPage::SetAllUnits(Qt::CheckState state)
{
    {
        // One filtering for the whole list, not one per unit: with hundreds of units and tens of
        // thousands of rows, each filtering is felt.
        const QSignalBlocker blocker(m_form.trellList);
        for (int row = 0; row < m_form.trellList->count(); ++row)
            m_form.trellList->item(row)->setCheckState(state);
    }
    // The list's itemChanged was blocked above, so the proxy learns of the new ticks through this
    // one call.
    ApplyExcludedUnits();
}

void tcSysViewSigFilterPage::slot_filter_trell_itemChanged(QListWidgetItem* item)
{
    static_cast<void>(item);
    ApplyExcludedUnits();
}

// Rebuilds the whole exclusion from the ticks, so nothing carries over from the last one: with
// units 3, 5 and 8 listed and 5 unticked it passes [5], with all ticked an empty list.
void tcSysViewSigFilterPage::ApplyExcludedUnits()
{
    QList<int> excluded;
    for (int row = 0; row < m_form.trellList->count(); ++row) {
        const QListWidgetItem* item = m_form.trellList->item(row);
        if (item->checkState() != Qt::Checked)
            excluded << item->data(kRoleUnitItemId).toInt();
    }
    m_proxy->SetExcludedUnits(excluded);
    UpdateCountLine();
}

void tcSysViewSigFilterPage::slot_groupBox_filterGrps(bool on)
{
    static_cast<void>(on);
    // Switches the group filter alone; the exclusions themselves are set in slot_filterGroups.
    m_proxy->SetGroupFilter(m_form.filterGroups->isChecked());
    UpdateCountLine();
}

void tcSysViewSigFilterPage::slot_filterGroups()
{
    m_proxy->SetExcludedGroups(m_form.groupTree->GetExcludeMap());
    UpdateCountLine();
}

void tcSysViewSigFilterPage::slot_filter_group_clearAll()
{
    m_form.groupTree->UncheckAll();
    slot_groupBox_filterGrps(m_form.filterGroups->isChecked());
}

void tcSysViewSigFilterPage::slot_filter_group_selectAll()
{
    m_form.groupTree->CheckAll();
    slot_groupBox_filterGrps(m_form.filterGroups->isChecked());
}

void tcSysViewSigFilterPage::UpdateCountLine()
{
    // The proxy counts the rows the filters let through, the model those it holds: 250 rows with
    // 40 filtered out read "Showing 210 of 250 signals".
    m_form.statusCount->setText(QStringLiteral("Showing %1 of %2 %3")
                                    .arg(m_proxy->rowCount())
                                    .arg(m_model->rowCount())
                                    .arg(m_noun));
}
