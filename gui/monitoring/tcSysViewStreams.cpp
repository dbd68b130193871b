#include "gui/monitoring/tcSysViewStreams.h"

#include "gui/appbase/LogCategories.h"
#include "gui/db/tcDbController.h"
#include "gui/monitoring/tcStreamSortFilterProxyModel.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/widgets/tcStreamModel.h"

#include "ui_tcSysViewStreams.h"

#include <initializer_list>

namespace {

constexpr int kSourceStreams = 1;
constexpr bool kStreamRowsInUnitColour = true;

// The type is the same on every row of a page; a destination's stream has no address of its own.
constexpr std::initializer_list<int> kSourceStreamHidden = {tcStreamModel::kColType};
constexpr std::initializer_list<int> kDestinationStreamHidden = {
    tcStreamModel::kColType, tcStreamModel::kColMulticast, tcStreamModel::kColOffset,
    tcStreamModel::kColWidth};

} // namespace

tcSysViewStreams::tcSysViewStreams(int direction, const tcPageContext& context, QWidget* parent)
    : tcSysViewSigFilterPage(direction, QStringLiteral("streams"), context, parent),
      m_ui(std::make_unique<Ui::tcSysViewStreamsClass>())
{
    m_ui->setupUi(this);
    m_ui->label_title->setText(QStringLiteral("%1 Streams")
                                   .arg(direction == kSourceStreams
                                            ? QStringLiteral("Source")
                                            : QStringLiteral("Destination")));
    m_model = new tcStreamModel(kStreamRowsInUnitColour, m_context, this);
    m_proxy = new tcStreamSortFilterProxyModel(this);
    SetupFilteredTable(*m_ui->tableView, *m_model, *m_proxy,
                       direction == kSourceStreams ? QStringLiteral("streams_source")
                                                   : QStringLiteral("streams_destinations"),
                       tcStreamModel::kColSigId, tcFilterForm::Of(*m_ui));
    for (const int column :
         direction == kSourceStreams ? kSourceStreamHidden : kDestinationStreamHidden)
        m_ui->tableView->setColumnHidden(column, true);
}

tcSysViewStreams::~tcSysViewStreams() = default;

void tcSysViewStreams::ClearRows()
{
    m_model->RemoveAllRows();
}

void tcSysViewStreams::FillRows()
{
    m_model->AppendRows(m_context.db.GetStreamRows(static_cast<uint32_t>(Direction())));
    // The model holds every row at once: the loop fetches nothing, so the columns are sized
    // once, by the page base after the fill, not also before the loop.
    while (m_proxy->canFetchMore(QModelIndex())) {
        qCDebug(lcApp) << "tcSysViewStreams::ProxyModel fetch more";
        m_proxy->fetchMore(QModelIndex());
    }
    Table().viewport()->update();
}
