#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/monitoring/tcDeviceLauncher.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QPoint>
#include <QString>

#include <memory>

namespace Ui {
class tcSysTabSurfaceClass;
}
class QTableView;
class tcSurfaceModel;
class tcSurfaceOffModel;
class tcSurfaceOffSortFilterProxyModel;
class tcSurfaceSortFilterProxyModel;
class tcSurfLaunchViewDelegate;

// The "Surfaces" tab of the Devices set: above, every surface the units report as connected, with
// its state and a program of its type to start; below, the units that have a surface interface
// but no surface connected. The main window feeds it with the units' surface reports, the surface
// address each unit announces and the state of each unit's link; the page sends nothing.
//
// A unit that announces a surface address gets a row of its own, keyed by surface id 0, until it
// reports its surfaces: a report of a surface with a non-zero id and an address replaces that row.
// Rows of surfaces that a later report no longer names stay. GUI thread only.
class tcSysTabSurface : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysTabSurface(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysTabSurface() override;

    // The unit's announced surface address in dotted form, or an empty text when its link went
    // down: an address other than "0.0.0.0" moves the unit to the upper table, else to the lower.
    void UpdateSurfaceConnection(int trellId, const QString& addressText);
    // One surface of the unit's report: a surface with an address is listed above, one without
    // leaves the upper table and lists the unit below.
    void UpdateSurface(int trellId, const tcSurfaceInfo& record);
    // Every surface the unit's proxy lists, in list order, after the unit reported them.
    void UpdateTrellSurfaces(int trellId);
    // Selects the surface's row, or else the unit's row below; else nothing.
    void SelectSurface(int trellId, int surfaceId);

    // tcK7Page: names, link states and the lower table's cells are read at display time.
    void Reload() override;
    // `subId` -1 stands for the unit's configured surface.
    void Select(int id, int subId) override;

    tcSurfaceModel& Model() const { return *m_model; }
    tcSurfaceOffModel& OffModel() const { return *m_offModel; }

public slots:
    void slot_launch_gui_on(int row, QPoint pos);

private:
    void UpdateSurfaceRow(int trellId, const tcSurfaceInfo& record);
    void RemoveSurfaceRow(int trellId, uint32_t surfaceId);
    void AddUnconnected(int trellId);
    void RemoveUnconnected(int trellId);
    // Whether the unit has a row of a surface it reported by id.
    bool HasReportedSurface(int trellId) const;
    void RepaintTables();
    QTableView& OnTable() const;
    QTableView& OffTable() const;

    std::unique_ptr<Ui::tcSysTabSurfaceClass> m_ui;
    const tcPageContext m_context;
    tcDeviceLauncher m_launcher;
    tcSurfaceModel* m_model = nullptr;
    tcSurfaceOffModel* m_offModel = nullptr;
    tcSurfaceSortFilterProxyModel* m_proxy = nullptr;
    tcSurfaceOffSortFilterProxyModel* m_offProxy = nullptr;
    tcSurfLaunchViewDelegate* m_launchDelegate = nullptr;
};
