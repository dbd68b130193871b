#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/monitoring/tcDeviceSortProxy.h"
#include "gui/monitoring/tcDeviceTableModel.h"
#include "gui/monitoring/tcLaunchCellDelegate.h"
#include "gui/monitoring/tcStatusDotDelegate.h"

#include <cstdint>

class tcHubReader;
class tcIconManager;
struct tcPageContext;

// A peripheral device of another maker as its host unit last reported it.
struct tc3rdPartyRow
{
    int trellId = 0;
    tcPeripheralInfo device;

    uint8_t Key() const { return device.deviceNumber; }
};

// The peripheral devices of every unit, one row per (unit, device id). The host's name is read
// at display time, so a unit that leaves shows an empty name.
class tc3rdPartyModel : public tcDeviceTableModel<tc3rdPartyRow>
{
public:
    enum teColumn {
        kLaunch,
        kStatus,
        kDevice,
        kAddress,
        kPort,
        kHostTrell,
        kId,
        kVendor,
        kProduct
    };

    tc3rdPartyModel(const tcPageContext& context, QObject* parent);

    // Some row, of any unit, has that address and port.
    bool HasAddressAndPort(uint32_t address, uint16_t port) const;

protected:
    std::optional<uint32_t> AddressAt(int row) const override;
    QVariant CellData(int row, int column, int role) const override;

private:
    const tcHubReader& m_units;
    const tcIconManager* m_icons;
};

class tc3rdPartySortFilterProxyModel : public tcDeviceSortProxy
{
public:
    explicit tc3rdPartySortFilterProxyModel(QObject* parent)
        : tcDeviceSortProxy(tc3rdPartyModel::kAddress, parent)
    {}
};

// Green while the device is reachable, red when not.
class tc3rdPartyStatusViewDelegate : public tcStatusDotDelegate
{
public:
    explicit tc3rdPartyStatusViewDelegate(QObject* parent)
        : tcStatusDotDelegate(OnlineColour, parent)
    {}
};

// The programs configured for the row's vendor and product.
class tc3rdPartyLaunchViewDelegate : public tcLaunchCellDelegate
{
public:
    tc3rdPartyLaunchViewDelegate(const tcDeviceLauncher& launcher, QObject* parent)
        : tcLaunchCellDelegate(
              launcher, ProductColumns(tc3rdPartyModel::kVendor, tc3rdPartyModel::kProduct), parent)
    {}
};
