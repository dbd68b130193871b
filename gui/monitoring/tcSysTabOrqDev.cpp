/*
 * Shows the devices the units list on their ORQ interface in one table and starts programs from
 * its launch cells. Rows go from a unit's state into the source model, then through the sort proxy
 * to the table. A launch comes back the other way: the delegate's signal brings a row as shown,
 * and the slot reads that row's texts through the proxy to fill the launch record.
 */
#include "gui/monitoring/tcSysTabOrqDev.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/monitoring/DeviceTableView.h"
#include "gui/monitoring/tcDeviceLauncher.h"
#include "gui/monitoring/tcOrqDevModel.h"

#include <QTableView>

tcOrqLaunchViewDelegate::tcOrqLaunchViewDelegate(const tcDeviceLauncher& launcher, QObject* parent)
    : tcLaunchCellDelegate(
          launcher, ProductColumns(tcOrqDevModel::kColVendor, tcOrqDevModel::kColProduct), parent)
{}

tcSysTabOrqDev::tcSysTabOrqDev(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_context(context),
      m_launcher(std::make_unique<tcDeviceLauncher>(context)),
      m_model(new tcOrqDevModel(context.prefs, this)),
      m_proxy(new tcOrqDevSortFilterProxyModel(this)), m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("tcSysTabOrqDevClass"));
    setWindowTitle(QStringLiteral("ORQ Devices"));
    PlaceAlone(*this, *m_table);
    SetupDeviceTable(*m_table, *m_proxy, *m_model);
    auto* launch = new tcOrqLaunchViewDelegate(*m_launcher, this);
    m_table->setItemDelegateForColumn(tcOrqDevModel::kColLaunch, launch);
    m_table->setItemDelegateForColumn(tcOrqDevModel::kColStatus, new tcOrqStatusViewDelegate(this));
    connect(launch, &tcLaunchCellDelegate::sig_launch_btn, this, &tcSysTabOrqDev::slot_launch_gui);
}

// Defined here because the unique_ptr needs the complete tcDeviceLauncher type, which the header
// only declares.
tcSysTabOrqDev::~tcSysTabOrqDev() = default;

void tcSysTabOrqDev::UpdateTrellDevices(int trellId)
{
    const tcSquare* square = m_context.units.GetSquare(trellId);
    if (square == nullptr)
        return;
    m_model->UpdateTrellDevices(trellId, square->State().orqConnections);
    m_table->resizeColumnsToContents();
}

void tcSysTabOrqDev::Reload()
{
    for (const int trellId : m_context.units.SquareIds())
        UpdateTrellDevices(trellId);
}

void tcSysTabOrqDev::slot_launch_gui(int row, QPoint pos)
{
    if (row < 0 || row >= m_proxy->rowCount())
        return;
    // The row is a position in the table as sorted, so it is looked up in the proxy: after a sort,
    // shown row 0 may be row 3 of the source model.
    const auto text = [&](int column) { return m_proxy->index(row, column).data().toString(); };
    tcProductLaunchInfo info;
    info.address = text(tcOrqDevModel::kColAddress);
    info.deviceId = text(tcOrqDevModel::kColId);
    info.name = text(tcOrqDevModel::kColName);
    info.vendor = text(tcOrqDevModel::kColVendor);
    info.product = text(tcOrqDevModel::kColProduct);
    info.extra = text(tcOrqDevModel::kColMac);
    // The position moves from viewport to page coordinates: with the viewport 25 pixels below the
    // page's top, y 10 becomes 35.
    m_launcher->Launch(info, this, m_table->viewport()->mapTo(this, pos));
}
