/*
 * Lists the signals of one direction in a table whose filters, count line and fill order come from
 * the page base. The constructor builds the form, the model and the proxy and hands them over; the
 * base then calls ClearRows and FillRows when the page is filled.
 */
#include "gui/monitoring/tcSysViewSignals.h"

#include "gui/db/tcDbCondition.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/widgets/SignalTableView.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcSigSortFilterProxyModel.h"

#include "ui_tcSysViewSignals.h"

#include <initializer_list>

namespace {

constexpr int kSourceSignals = 1;

// What a source has no use for, and what a destination has no use for.
constexpr std::initializer_list<int> kSourceHidden = {
    tcSigModel::kColLocked,  tcSigModel::kColSilenceDetect, tcSigModel::kColSrcId,
    tcSigModel::kColSrcName, tcSigModel::kColSrcLocation,   tcSigModel::kColSrcWidth};
constexpr std::initializer_list<int> kDestinationHidden = {tcSigModel::kColAesErrorDetect,
                                                           tcSigModel::kColPacketType};

} // namespace

tcSysViewSignals::tcSysViewSignals(int direction, const tcPageContext& context, QWidget* parent)
    : tcSysViewSigFilterPage(direction, QStringLiteral("signals"), context, parent),
      m_ui(std::make_unique<Ui::tcSysViewSignalsClass>())
{
    m_ui->setupUi(this);
    // The base keeps private pointers of the same names; these two hold the concrete types, and
    // SetupFilteredTable sets the base's own.
    m_model = new tcSigModel(this, direction, m_context);
    m_proxy = new tcSigSortFilterProxyModel(this);
    SetupFilteredTable(*m_ui->tableView, *m_model, *m_proxy,
                       direction == kSourceSignals ? QStringLiteral("signals_source")
                                                   : QStringLiteral("signals_destinations"),
                       tcSigModel::kColId, tcFilterForm::Of(*m_ui));
    // Has to follow SetupFilteredTable: before the view has its model, its header has no columns
    // to hide. Hidden columns are also left out of saved and copied text.
    for (const int column : direction == kSourceSignals ? kSourceHidden : kDestinationHidden)
        m_ui->tableView->setColumnHidden(column, true);
}

tcSysViewSignals::~tcSysViewSignals() = default;

void tcSysViewSignals::ClearRows()
{
    m_model->RemoveAllRows();
}

void tcSysViewSignals::FillRows()
{
    // The page base sizes the columns after the fill.
    FillSignalModel(*m_model, *m_proxy, m_context.db, tcDbCondition(),
                    "tcSysViewSignals::ProxyModel fetch more");
    Table().viewport()->update();
}
