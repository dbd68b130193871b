#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/monitoring/tcDeviceSortProxy.h"
#include "gui/monitoring/tcDeviceTableModel.h"

class tcHubReader;

// One AES67 device a unit hosts, as its unit reported it; known by its device id within the unit.
struct tcAES67DevRow
{
    int trellId = 0;
    tcIddK7Gui::tcAES67Info device;

    uint8_t Key() const { return device.deviceNumber; }
};

// The "AES67 Devices" table: name, address, host unit and device id of every device the units
// report. GUI thread only; the units' face and the preferences outlive it.
class tcModelAES67Dev : public tcDeviceTableModel<tcAES67DevRow>
{
public:
    enum teColumn : int {
        kColDevice = 0,
        kColAddress,
        kColHost,
        kColId,
        kColumnCount
    };

    tcModelAES67Dev(const tcHubReader& units, const tcPrefManager* prefs, QObject* parent);

protected:
    std::optional<uint32_t> AddressAt(int row) const override;
    QVariant CellData(int row, int column, int role) const override;

private:
    const tcHubReader& m_units;
};

class tcAES67SortFilterProxyModel : public tcDeviceSortProxy
{
public:
    explicit tcAES67SortFilterProxyModel(QObject* parent)
        : tcDeviceSortProxy(tcModelAES67Dev::kColAddress, parent)
    {}
};
