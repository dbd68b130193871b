#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/monitoring/tcDeviceTableModel.h"

class tcHubReader;
class tcIconManager;

// One surface a unit reports as connected to it, with the unit that reported it. Its key within
// the unit is the surface id; id 0 with an empty record stands for the unit's configured surface
// until the unit reports its surfaces.
struct tcSurfaceRow
{
    uint8_t connected = 1;
    int trellId = 0;
    tcSurfaceInfo info;

    uint32_t Key() const { return info.surfaceId; }
};

// The connected surfaces of the "Surfaces" tab. The host unit's name and link state are read from
// the units at display time, so a unit that is renamed, goes or loses its link shows so at the
// next repaint; a surface's state counts only while its unit is linked. GUI thread only.
class tcSurfaceModel : public tcDeviceTableModel<tcSurfaceRow>
{
public:
    enum teColumn {
        kColLaunch,
        kColStatus,
        kColSurface,
        kColType,
        kColAddress,
        kColHostTrell,
        kColId,
        kColSwVersion,
        kColHwVersion,
        kColSpares,
        kColFaders,
        kColErrorMessage,
        kColumnCount
    };
    // The states a surface reports.
    enum teState {
        kGood = 0,
        kWarning = 1,
        kError = 2
    };

    // `units`, `prefs` and `icons` outlive the model; `prefs` and `icons` may be null.
    tcSurfaceModel(const tcHubReader& units, const tcPrefManager* prefs, const tcIconManager* icons,
                   QObject* parent = nullptr);

protected:
    std::optional<uint32_t> AddressAt(int row) const override;
    QVariant CellData(int row, int column, int role) const override;

private:
    QVariant DisplayText(const tcSurfaceRow& row, int column) const;

    const tcHubReader& m_units;
    const tcIconManager* m_icons;
};
