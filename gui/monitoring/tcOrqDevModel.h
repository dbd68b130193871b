#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/monitoring/tcDeviceSortProxy.h"
#include "gui/monitoring/tcDeviceTableModel.h"

#include <QString>

#include <array>

// One device on a unit's automation control interface, known by its device id within the unit.
// The fields of its identity text are parsed once, when the row is made, not at every paint.
struct tcOrqDevRow
{
    // The fields of the identity text in column order: vendor, product, name, MAC address,
    // software, firmware and service-module versions, free text.
    static constexpr int kIdentityFields = 8;

    // 1 while the unit lists the device, 0 once it stopped listing it.
    uint8_t status = 1;
    int trellId = 0;
    tcOrqConn connection;
    std::array<QString, kIdentityFields> identity;

    // A listed device of the unit, with its identity text parsed.
    static tcOrqDevRow Listed(int trellId, const tcOrqConn& connection);
    uint32_t Key() const { return connection.id; }
};

// The "ORQ Devices" table: status, host unit, id, address and subscriptions of every device the
// units list on their automation interface, then the fields of its identity text. GUI thread
// only; the preferences outlive it.
class tcOrqDevModel : public tcDeviceTableModel<tcOrqDevRow>
{
public:
    enum teColumn : int {
        kColLaunch = 0,
        kColStatus,
        kColTrell,
        kColId,
        kColAddress,
        kColSubscriptions,
        kColVendor,
        kColProduct,
        kColName,
        kColMac,
        kColSwVersion,
        kColFwVersion,
        kColPqdVersion,
        kColText,
        kColumnCount
    };

    tcOrqDevModel(const tcPrefManager* prefs, QObject* parent);

    // Adds or updates a row for each device of the unit's list, in list order, then marks each of
    // the unit's rows listed (1) or no longer listed (0). No row is removed.
    void UpdateTrellDevices(int trellId, const std::vector<tcOrqConn>& connections);

protected:
    std::optional<uint32_t> AddressAt(int row) const override;
    QVariant CellData(int row, int column, int role) const override;
};

class tcOrqDevSortFilterProxyModel : public tcDeviceSortProxy
{
public:
    explicit tcOrqDevSortFilterProxyModel(QObject* parent)
        : tcDeviceSortProxy(tcOrqDevModel::kColAddress, parent)
    {}
};
