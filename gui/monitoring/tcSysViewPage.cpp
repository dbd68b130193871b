/*
 * Common base of dialog pages that show one table and report its current row to a details view. A
 * derived page hands its table, model and proxy to SetupTable() once; after that, Refresh()
 * empties and refills the model through the page's overrides. A page set up as on demand stays
 * empty while its tab is hidden and fills when it is shown. The id sent with sig_setDetails comes
 * from the current row, or is -1 without one, and a negative details type turns the reports off.
 */
#include "gui/monitoring/tcSysViewPage.h"

#include "gui/monitoring/tcSysViewTable.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcPrefManager.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTabWidget>

namespace {

// Signal ids use all 32 bits: they travel as int with the same bits.
int SysViewDetailsId(const QModelIndex& index, int role)
{
    // toLongLong() holds the whole unsigned range before the narrowing: 4000000000 leaves as
    // -294967296, and a cast back to uint32_t restores it.
    return static_cast<int>(static_cast<uint32_t>(index.data(role).toLongLong()));
}

} // namespace

tcSysViewPage::tcSysViewPage(const tcPageContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
}

void tcSysViewPage::SetupTable(tcSysViewTable& table, QAbstractItemModel& model,
                               QSortFilterProxyModel& proxy, const QString& key,
                               const tcDetails& details, bool onDemand)
{
    m_table = &table;
    m_model = &model;
    m_proxy = &proxy;
    m_details = details;
    m_onDemand = onDemand;

    proxy.setSourceModel(&model);
    proxy.setDynamicSortFilter(true);
    table.setModel(&proxy);
    table.SetKey(key);
    if (m_context.prefs != nullptr)
        table.SetDataFolder(m_context.prefs->GetDataFolder());

    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No sort column until the page or the operator picks one: rows keep their fill order.
    table.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's indicator, so the indicator has to be cleared
    // before this call.
    table.setSortingEnabled(true);
    table.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(table_row_height(table));

    // setModel() gives the table a new selection model, so this connection has to come after it.
    connect(table.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &tcSysViewPage::slot_currentChanged);
}

void tcSysViewPage::Refresh()
{
    if (m_table == nullptr)
        return;
    Clear();
    // The page was cleared above, so a hidden on-demand page now has no rows, which is what makes
    // showEvent() fill it later.
    if (m_onDemand && !IsShownTab())
        return;
    Fill();
    m_table->resizeColumnsToContents();
    AfterFill();
}

void tcSysViewPage::Save()
{
    if (m_table != nullptr)
        m_table->SaveAll();
}

bool tcSysViewPage::IsShownTab() const
{
    // A page inside a tab widget sits on the widget's stack.
    const QWidget* stack = parentWidget();
    const auto* tabs =
        stack != nullptr ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
    // A page outside a tab widget counts as shown.
    return tabs == nullptr || tabs->currentWidget() == this;
}

void tcSysViewPage::slot_currentChanged(const QModelIndex& current, const QModelIndex&)
{
    if (m_details.type < 0)
        return;
    // With no current row the sibling index is invalid too, and -1 is sent.
    const QModelIndex id = current.siblingAtColumn(m_details.idColumn);
    emit sig_setDetails(m_details.type, id.isValid() ? SysViewDetailsId(id, m_details.idRole) : -1);
}

void tcSysViewPage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_onDemand || m_model == nullptr)
        return;
    // Rows still there from an earlier showing are kept, so returning to the tab does not refill
    // it.
    if (m_model->rowCount() == 0)
        Refresh();
    // Switching tabs does not change the current row, so slot_currentChanged() would not run; the
    // details are sent from here instead.
    EmitCurrentDetails();
}

int tcSysViewPage::CurrentDetailsId() const
{
    if (m_table == nullptr || m_table->selectionModel() == nullptr)
        return -1;
    const QModelIndex current =
        m_table->selectionModel()->currentIndex().siblingAtColumn(m_details.idColumn);
    return current.isValid() ? SysViewDetailsId(current, m_details.idRole) : -1;
}

void tcSysViewPage::EmitCurrentDetails()
{
    if (m_details.type >= 0)
        emit sig_setDetails(m_details.type, CurrentDetailsId());
}
