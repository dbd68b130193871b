/*
 * Keeps two tables in step with what is known of the units' surfaces: connected surfaces above,
 * units without one below. The announced address and the surface reports come in by separate
 * methods, and both end in the same small helpers that add or remove a row in one of the models.
 * Surface id 0 marks the row that stands for a unit's announced surface, and reported surfaces
 * take its place. Launches read the row as shown and hand its texts to the launcher.
 */
#include "gui/monitoring/tcSysTabSurface.h"

#include "gui/comm/AnnouncedTrellCheck.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/monitoring/DeviceTableView.h"
#include "gui/monitoring/tcSurfaceModel.h"
#include "gui/monitoring/tcSurfaceOffModel.h"
#include "gui/monitoring/tcSurfaceViewParts.h"

#include "ui_tcSysTabSurface.h"

#include <QHeaderView>

#include <vector>

tcSysTabSurface::tcSysTabSurface(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysTabSurfaceClass>()), m_context(context),
      m_launcher(context)
{
    // setupUi() creates both table views, so it has to run before the first call of OnTable() or
    // OffTable(), which dereference them.
    m_ui->setupUi(this);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    m_ui->gridLayout->setContentsMargins(0, 0, 0, 0);

    m_model = new tcSurfaceModel(context.units, context.prefs, context.icons, this);
    m_proxy = new tcSurfaceSortFilterProxyModel(this);
    SetupDeviceTable(OnTable(), *m_proxy, *m_model);
    OnTable().verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    OnTable().setItemDelegateForColumn(tcSurfaceModel::kColStatus,
                                       new tcSurfStatusViewDelegate(this));
    m_launchDelegate = new tcSurfLaunchViewDelegate(m_launcher, this);
    OnTable().setItemDelegateForColumn(tcSurfaceModel::kColLaunch, m_launchDelegate);
    connect(m_launchDelegate, &tcLaunchCellDelegate::sig_launch_btn, this,
            &tcSysTabSurface::slot_launch_gui_on);

    m_offModel = new tcSurfaceOffModel(context.units, context.prefs, this);
    m_offProxy = new tcSurfaceOffSortFilterProxyModel(this);
    SetupDeviceTable(OffTable(), *m_offProxy, *m_offModel);
}

tcSysTabSurface::~tcSysTabSurface() = default;

QTableView& tcSysTabSurface::OnTable() const
{
    return *m_ui->tableView_surfaceOn;
}

QTableView& tcSysTabSurface::OffTable() const
{
    return *m_ui->tableView_surfaceOff;
}

void tcSysTabSurface::UpdateSurfaceConnection(int trellId, const QString& addressText)
{
    uint32_t address = 0;
    const bool connected = TryParseIpv4Text(addressText, address) && address != 0;
    if (connected) {
        RemoveUnconnected(trellId);
        // Once the unit reported its surfaces, they stand for the configured one.
        if (!HasReportedSurface(trellId))
            UpdateSurfaceRow(trellId, tcSurfaceInfo{});
    } else {
        // Just the row with id 0 goes here. Rows of surfaces reported by id stay until a report
        // without an address names them.
        RemoveSurfaceRow(trellId, 0);
        AddUnconnected(trellId);
    }
    RepaintTables();
}

void tcSysTabSurface::UpdateSurface(int trellId, const tcSurfaceInfo& record)
{
    if (record.ipAddress != 0) {
        RemoveUnconnected(trellId);
        if (record.surfaceId != 0)
            RemoveSurfaceRow(trellId, 0);
        UpdateSurfaceRow(trellId, record);
    } else {
        RemoveSurfaceRow(trellId, record.surfaceId);
        AddUnconnected(trellId);
    }
    RepaintTables();
}

void tcSysTabSurface::UpdateTrellSurfaces(int trellId)
{
    const tcSquare* square = m_context.units.GetSquare(trellId);
    if (square == nullptr)
        return;
    // A copy: the list is the proxy's, which the unit's next report replaces.
    const std::vector<tcSurfaceInfo> surfaces = square->State().surfaces;
    // The records are applied one after another, so the last one decides whether the unit is
    // listed below. An empty list changes neither table.
    for (const tcSurfaceInfo& record : surfaces)
        UpdateSurface(trellId, record);
}

void tcSysTabSurface::SelectSurface(int trellId, int surfaceId)
{
    // A negative id is sorted out before the cast, which would turn -1 into 4294967295.
    const int on = surfaceId < 0 ? -1 : m_model->Find(trellId, uint32_t(surfaceId));
    // The lower table has one row per unit, so the unit id serves as both parts of the key. It is
    // searched only when the upper table has no match.
    const int off = on >= 0 ? -1 : m_offModel->Find(trellId, trellId);
    // One row of the page is selected at most: the other table's selection goes.
    SelectModelRow(OnTable(), on);
    SelectModelRow(OffTable(), off);
}

void tcSysTabSurface::Reload()
{
    // Repainting the existing rows is enough here; rows come and go through the update methods
    // alone.
    m_model->AllRowsChanged();
    m_offModel->AllRowsChanged();
}

void tcSysTabSurface::Select(int id, int subId)
{
    // Select(4, -1) looks for surface 0 of unit 4, then for the unit's row below. If the unit has
    // neither, both selections are cleared.
    SelectSurface(id, subId < 0 ? 0 : subId);
}

void tcSysTabSurface::slot_launch_gui_on(int row, QPoint pos)
{
    QTableView& view = OnTable();
    const QAbstractItemModel& shown = *view.model();
    if (row < 0 || row >= shown.rowCount())
        return;
    const auto text = [&](int column) { return shown.index(row, column).data().toString(); };
    tcProductLaunchInfo info;
    info.address = text(tcSurfaceModel::kColAddress);
    info.deviceId = text(tcSurfaceModel::kColId);
    info.name = text(tcSurfaceModel::kColSurface);
    // The surface rows supply no vendor text, so the delegate's constant is used, with the surface
    // type as the product.
    info.vendor = QLatin1String(tcSurfLaunchViewDelegate::kVendor);
    info.product = text(tcSurfaceModel::kColType);
    static_cast<void>(m_launcher.Launch(info, &view, view.viewport()->mapTo(&view, pos)));
}

void tcSysTabSurface::UpdateSurfaceRow(int trellId, const tcSurfaceInfo& record)
{
    tcSurfaceRow row;
    row.trellId = trellId;
    row.info = record;
    m_model->Update(row);
}

void tcSysTabSurface::RemoveSurfaceRow(int trellId, uint32_t surfaceId)
{
    static_cast<void>(m_model->Remove(trellId, surfaceId));
}

void tcSysTabSurface::AddUnconnected(int trellId)
{
    // Repeated reports without an address leave the unit's existing row alone.
    if (m_offModel->Find(trellId, trellId) < 0)
        m_offModel->Update({trellId});
}

void tcSysTabSurface::RemoveUnconnected(int trellId)
{
    static_cast<void>(m_offModel->Remove(trellId, trellId));
}

bool tcSysTabSurface::HasReportedSurface(int trellId) const
{
    // Id 0 does not count as reported: a unit with rows 0 and 7 gives true, one with just row 0
    // gives false. The test is >= 0 because the match may be the model's first row.
    return m_model->FindIf([trellId](const tcSurfaceRow& row) {
        return row.trellId == trellId && row.Key() != 0;
    }) >= 0;
}

void tcSysTabSurface::RepaintTables()
{
    // Names, addresses and versions are cut in the default widths.
    for (QTableView* table : {&OnTable(), &OffTable()}) {
        table->resizeColumnsToContents();
        table->viewport()->update();
    }
}
