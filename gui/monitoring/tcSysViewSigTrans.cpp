/*
 * Shows the stream translators in one table, read from the database in a single call and sorted by
 * id at the start. The base class runs Clear, Fill and AfterFill in this order; the timer started
 * in Fill is read in AfterFill, so the logged time includes the fitting of the columns.
 */
#include "gui/monitoring/tcSysViewSigTrans.h"

#include "ui_tcSysViewSigTrans.h"

#include "gui/db/tcDbController.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/monitoring/tcSigTransModel.h"
#include "gui/monitoring/tcSysViewTable.h"

#include <QItemSelectionModel>

tcSysViewSigTrans::tcSysViewSigTrans(const tcPageContext& context, QWidget* parent)
    : tcSysViewPage(context, parent), m_ui(std::make_unique<Ui::tcSysViewSigTransClass>()),
      m_model(new tcSigTransModel(m_context, this)),
      m_proxy(new tcSigTransSortFilterProxyModel(this))
{
    m_ui->setupUi(this);
    SetupTable(*m_ui->tableView, *m_model, *m_proxy, QStringLiteral("latency_resources"),
               {tcDetailsHtml::kDestination, tcSigTransModel::kRoleSigId, 0}, true);
    m_ui->tableView->sortByColumn(tcSigTransModel::kColId, Qt::AscendingOrder);
    m_ui->tableView->selectRow(0);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
tcSysViewSigTrans::~tcSysViewSigTrans() = default;

void tcSysViewSigTrans::Clear()
{
    m_model->RemoveAllRows();
}

void tcSysViewSigTrans::Fill()
{
    m_fillTime.start();
    m_model->AppendRows(m_context.db.GetTransDstRows());
}

void tcSysViewSigTrans::AfterFill()
{
    Table().viewport()->update();
    qDebug("Refresh Latency Resource View: %d ms", int(m_fillTime.elapsed()));
}
