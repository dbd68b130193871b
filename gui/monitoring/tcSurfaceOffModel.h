#pragma once

#include "gui/monitoring/tcDeviceTableModel.h"

class tcHubReader;

// A unit listed among those with a surface interface but no surface connected; the unit is its
// own key, so it is listed once.
struct tcSurfaceOffRow
{
    int trellId = 0;

    int Key() const { return trellId; }
};

// The units with unconnected surfaces of the "Surfaces" tab. Every cell is read from the unit's
// proxy at display time; a unit the hub no longer knows shows empty cells and no address. GUI
// thread only.
class tcSurfaceOffModel : public tcDeviceTableModel<tcSurfaceOffRow>
{
public:
    enum teColumn {
        kColHostTrell,
        kColType,
        kColId,
        kColAddress,
        kColumnCount
    };

    // `units` and `prefs` outlive the model; `prefs` may be null.
    tcSurfaceOffModel(const tcHubReader& units, const tcPrefManager* prefs,
                      QObject* parent = nullptr);

protected:
    std::optional<uint32_t> AddressAt(int row) const override;
    QVariant CellData(int row, int column, int role) const override;

private:
    const tcHubReader& m_units;
};
