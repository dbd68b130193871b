/*
 * Joins a signal table's view, proxy and model, and refills them from the database. A reload runs
 * in a fixed order: empty the model, append the selected signals, drain the proxy's further
 * fetches, then size the columns and sort.
 */
#include "gui/widgets/SignalTableView.h"

#include "gui/appbase/LogCategories.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcItemDelegateSignalEdit.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcSigSortFilterProxyModel.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

void SetUpSignalTableView(QTableView& view, tcSigSortFilterProxyModel& proxy,
                          const std::vector<int>& shownColumns)
{
    proxy.setDynamicSortFilter(true);
    view.setModel(&proxy);
    view.setItemDelegate(new tcItemDelegateSignalEdit(&view));
    view.verticalHeader()->setDefaultSectionSize(table_row_height(view));
    view.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // The count comes from the proxy, which therefore needs its source model by now; without one
    // it is 0 and no column gets hidden.
    for (int column = 0; column < proxy.columnCount(); ++column) {
        const bool shown =
            std::find(shownColumns.begin(), shownColumns.end(), column) != shownColumns.end();
        view.setColumnHidden(column, !shown);
    }
    // Switching sorting on sorts at once by the column the header marks, so the Id column is
    // marked first.
    view.sortByColumn(tcSigModel::kColId, Qt::AscendingOrder);
    view.setSortingEnabled(true);
}

void ReloadSignalTable(QTableView& view, tcSigModel& model, tcSigSortFilterProxyModel& proxy,
                       tcDbController& db, const tcDbCondition& condition, const char* fetchText)
{
    // The header keeps its sort mark while sorting is off, so switching it on again below restores
    // the operator's order.
    view.setSortingEnabled(false);
    FillSignalModel(model, proxy, db, condition, fetchText);
    view.viewport()->update();
    view.resizeColumnsToContents();
    view.setSortingEnabled(true);
    // Sizing to contents took the stretch back; it returns only when the setting changes.
    view.horizontalHeader()->setStretchLastSection(false);
    view.horizontalHeader()->setStretchLastSection(true);
}

void FillSignalModel(tcSigModel& model, tcSigSortFilterProxyModel& proxy, tcDbController& db,
                     const tcDbCondition& condition, const char* fetchText)
{
    model.RemoveAllRows();
    if (model.IsSource())
        model.AppendSrcSignals(db.GetSrcSignals(condition));
    else
        model.AppendDstSignals(db.GetDstSignals(condition));
    // A view asks for further rows only as it scrolls; fetching them here puts the whole selection
    // in the table at once.
    while (proxy.canFetchMore(QModelIndex())) {
        qCDebug(lcApp) << fetchText;
        proxy.fetchMore(QModelIndex());
    }
}
