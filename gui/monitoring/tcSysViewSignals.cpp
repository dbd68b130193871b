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
    m_model = new tcSigModel(this, direction, m_context);
    m_proxy = new tcSigSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    Init({m_ui->tableView, m_ui->label_statusCount, m_ui->label_statusSelected,
          m_ui->groupBox_filterTrells, m_ui->listWidget_filterTrells,
          m_ui->pushButton_filterTrellsSelectAll, m_ui->pushButton_filterTrellsClearAll,
          m_ui->groupBox_filterGrps, m_ui->treeWidget_filterGroups,
          m_ui->pushButton_filterGrpSelectAll, m_ui->pushButton_filterGrpClearAll},
         *m_proxy);
    for (const int column : direction == kSourceSignals ? kSourceHidden : kDestinationHidden)
        m_ui->tableView->setColumnHidden(column, true);
    m_ui->tableView->SetKey(direction == kSourceSignals ? QStringLiteral("signals_source")
                                                        : QStringLiteral("signals_destinations"));
}

tcSysViewSignals::~tcSysViewSignals() = default;

tcSysViewTable& tcSysViewSignals::Table() const
{
    return *m_ui->tableView;
}

void tcSysViewSignals::Clear()
{
    m_model->RemoveAllRows();
}

void tcSysViewSignals::Fill()
{
    ReloadSignalTable(*m_ui->tableView, *m_model, *m_proxy, m_context.db, tcDbCondition(),
                      "tcSysViewSignals::ProxyModel fetch more");
}
