/*
 * Gives the device tables their common behaviour and translates between model rows and the rows a
 * sorted view shows. The translation goes through the proxy that SetupDeviceTable installs as the
 * view's model. Until that has run, the row lookups return -1 and SelectModelRow does nothing.
 */
#include "gui/monitoring/DeviceTableView.h"

#include "gui/widgets/DrawHelpers.h"

#include <QAbstractProxyModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {

const QAbstractProxyModel* ProxyOf(const QTableView& view)
{
    // Null when the view has no model yet or shows one directly; each caller checks for that.
    return qobject_cast<const QAbstractProxyModel*>(view.model());
}

} // namespace

void SetupDeviceTable(QTableView& view, QSortFilterProxyModel& proxy, QAbstractItemModel& model)
{
    proxy.setSourceModel(&model);
    view.setModel(&proxy);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Switching sorting on sorts by the header's indicator, column 0 by default: without one the
    // rows keep their arrival order until the operator clicks a header.
    view.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view.setSortingEnabled(true);
    view.horizontalHeader()->setStretchLastSection(true);
    view.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view.verticalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(table_row_height(view));
}

void SelectModelRow(QTableView& view, int modelRow)
{
    const QAbstractProxyModel* proxy = ProxyOf(view);
    if (proxy == nullptr || view.selectionModel() == nullptr)
        return;
    // A row the proxy filters out maps to an invalid index, so it ends like -1: the selection is
    // cleared.
    const QModelIndex shown = modelRow < 0
                                  ? QModelIndex()
                                  : proxy->mapFromSource(proxy->sourceModel()->index(modelRow, 0));
    if (!shown.isValid()) {
        // No current row either: Edit and Remove act on the current row, which the operator
        // would no longer see.
        view.selectionModel()->clear();
        return;
    }
    // Moves the current index and the selection in one step; the Rows flag widens the selection
    // from column 0 to the whole row.
    view.selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    view.scrollTo(shown);
}

int CurrentModelRow(const QTableView& view)
{
    const QAbstractProxyModel* proxy = ProxyOf(view);
    if (proxy == nullptr || !view.currentIndex().isValid())
        return -1;
    return proxy->mapToSource(view.currentIndex()).row();
}

int ModelRowOf(const QTableView& view, int viewRow)
{
    const QAbstractProxyModel* proxy = ProxyOf(view);
    if (proxy == nullptr || viewRow < 0 || viewRow >= proxy->rowCount())
        return -1;
    // When sorting puts model row 4 on top, view row 0 gives 4.
    return proxy->mapToSource(proxy->index(viewRow, 0)).row();
}

void PlaceAlone(QWidget& page, QWidget& table)
{
    // Constructed on the page, the layout installs itself there, so the page must not have a
    // layout yet. Adding the table makes it a child of the page, which then deletes it.
    auto* layout = new QHBoxLayout(&page);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addWidget(&table);
}
