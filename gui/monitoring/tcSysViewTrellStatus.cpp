/*
 * Builds a page whose rows are snapshots: Fill turns each unit the hub returns into a finished row
 * value, which the model holds until Clear. Fill only appends, so Clear has to come before a
 * second Fill or the units would be listed twice.
 */
#include "gui/monitoring/tcSysViewTrellStatus.h"

#include "ui_tcSysViewTrellStatus.h"

#include "gui/comm/tcHubReader.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/monitoring/tcSysViewStatusDelegates.h"
#include "gui/monitoring/tcTrellSortFilterProxyModels.h"
#include "gui/monitoring/tcTrellStatusModel.h"

tcSysViewTrellStatus::tcSysViewTrellStatus(const tcPageContext& context, QWidget* parent)
    : tcSysViewPage(context, parent), m_ui(std::make_unique<Ui::tcSysViewTrellStatusClass>()),
      m_model(new tcTrellStatusModel(context.prefs, this)),
      m_proxy(new tcTrellStatusSortFilterProxyModel(this))
{
    m_ui->setupUi(this);
    m_ui->tableView->setItemDelegateForColumn(
        tcTrellStatusModel::kColStatus, new tcTrellStatusStatusViewDelegate(*m_ui->tableView));
    SetupTable(*m_ui->tableView, *m_model, *m_proxy, QStringLiteral("trellstatus"),
               {tcDetailsHtml::kTrell, tcTrellStatusModel::kRoleId, 0});
    Refresh();
    m_ui->tableView->sortByColumn(tcTrellStatusModel::kColId, Qt::AscendingOrder);
}

// Defined here because the unique_ptr can delete the form class only where that class is complete.
tcSysViewTrellStatus::~tcSysViewTrellStatus() = default;

void tcSysViewTrellStatus::Clear()
{
    m_model->Clear();
}

void tcSysViewTrellStatus::Fill()
{
    const QList<int> ids = m_context.units.SquareIds();
    for (const int id : ids) {
        // A listed id for which the hub returns no unit gets no row.
        if (const tcSquare* unit = m_context.units.GetSquare(id))
            m_model->AppendRow(tcTrellStatusRow::FromSquare(*unit, m_context.meters));
    }
}
