/*
 * Flattens the different kinds of device a unit reports into one row type, shows them as a table
 * and hides chosen kinds. UnitDeviceRows takes a snapshot of one unit's state; the model holds
 * such rows and looks up only the host's name at display time. The proxy reads a row's kind
 * through a role as a number, so filtering does not depend on the displayed text.
 */
#include "gui/monitoring/tcDeviceModel.h"

#include "gui/comm/AnnouncedTrellCheck.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/monitoring/tcOrqDevModel.h"

namespace {

// Bit 2 of the second capability word: the unit does no surface handling, so the surface it
// announces is not one of its devices (the system tree leaves it out too).
constexpr uint32_t kDevicesNoSurfaceHandling = 1u << 2;

QString DeviceText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

QString tcDeviceRow::TypeName(int type)
{
    switch (type) {
    case kSurface:
        return QStringLiteral("Surface");
    case kPeripheral:
        return QStringLiteral("Peripheral");
    case kAes67:
        return QStringLiteral("AES67");
    case kOrq:
        return QStringLiteral("ORQ");
    case kRqxCard:
        return QStringLiteral("RQX Card");
    default:
        return {};
    }
}

// Appends the kinds in a fixed order, surfaces first and cards last, and tags each row with the
// unit's id. Each row is filled by position: type, status, name, id, address, host. The values are
// copies, so a later change in the unit shows only after another call.
QList<tcDeviceRow> UnitDeviceRows(const tcSquare& square)
{
    const int host = square.TrellId();
    const tcSquareState& state = square.State();
    const tcTrellInfo& info = square.TrellInfo();
    QList<tcDeviceRow> rows;

    if (info.HostsSurface() && (info.featureFlags2 & kDevicesNoSurfaceHandling) == 0) {
        uint32_t address = 0;
        // Text that does not parse leaves address 0, which also turns the status off; the row is
        // still listed, with the raw text in its name.
        if (!TryParseIpv4Text(state.surfaceAddressText, address))
            address = 0;
        rows.append({tcDeviceRow::kSurface, address != 0,
                     QStringLiteral("Surf: %1").arg(state.surfaceAddressText), 0, address, host});
    }
    for (const tcSurfaceInfo& surface : state.surfaces) {
        // Status is derived from the address here: a surface counts as on once its address is not
        // 0.
        rows.append({tcDeviceRow::kSurface, surface.ipAddress != 0, DeviceText(surface.name),
                     int(surface.surfaceId), surface.ipAddress, host});
    }
    for (const tcPeripheralInfo& device : state.peripherals) {
        rows.append({tcDeviceRow::kPeripheral, device.connected, DeviceText(device.name),
                     device.deviceNumber, device.ipAddress, host});
    }
    for (const auto& [number, device] : state.aes67Devices) {
        // Status is a constant false for this kind, and the id is the key of the map, not a field
        // of the device.
        rows.append(
            {tcDeviceRow::kAes67, false, DeviceText(device.name), number, device.ipAddress, host});
    }
    for (const tcOrqConn& connection : state.orqConnections) {
        // The ORQ tab's parse of the identity text, so both tables name a device alike.
        const tcOrqDevRow parsed = tcOrqDevRow::Listed(host, connection);
        // A listed connection counts as on; the name is the third part of the parsed identity.
        rows.append({tcDeviceRow::kOrq, true, parsed.identity[2], int(connection.id),
                     connection.ipAddress, host});
    }
    for (const auto& [location, card] : state.cards) {
        // Cards are named by their location, the map's key, and get id 0.
        rows.append(
            {tcDeviceRow::kRqxCard, card.statusOn, DeviceText(location), 0, card.ipAddress, host});
    }
    return rows;
}

tcDeviceModel::tcDeviceModel(const tcHubReader& units, const tcPrefManager* prefs, QObject* parent)
    : tcDeviceModelBase({QStringLiteral("Status"), QStringLiteral("Type"), QStringLiteral("Name"),
                         QStringLiteral("Id"), QStringLiteral("IP Address"),
                         QStringLiteral("Host Trell")},
                        {}, prefs, parent),
      m_units(units)
{}

int tcDeviceModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, which has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

void tcDeviceModel::AppendRow(const tcDeviceRow& row)
{
    // The new row's index is the old count: with three rows, row 3 is announced. The append must
    // stay between the begin and end calls, or attached views and proxies lose track of the rows.
    const int last = int(m_rows.size());
    beginInsertRows({}, last, last);
    m_rows.append(row);
    endInsertRows();
}

void tcDeviceModel::RemoveAllRows()
{
    // With no rows the range below would run from 0 to -1, which beginRemoveRows does not accept.
    if (m_rows.isEmpty())
        return;
    beginRemoveRows({}, 0, int(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
}

int tcDeviceModel::HostTrellAt(int row) const
{
    // The row is used unchecked, so it must lie between 0 and the row count minus one.
    return m_rows[row].host;
}

std::optional<uint32_t> tcDeviceModel::AddressAt(int row) const
{
    // A value is returned even for a device without an address: 0, not an empty optional.
    return m_rows[row].ip;
}

QVariant tcDeviceModel::CellData(int row, int column, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const tcDeviceRow& device = m_rows[row];
    switch (column) {
    case kColStatus:
        return device.status;
    case kColType:
        return tcDeviceRow::TypeName(device.type);
    case kColName:
        return device.name;
    case kColId:
        return EmptyWhenZero(device.id);
    case kColAddress:
        return DottedText(device.ip);
    case kColHost:
        return QString::fromStdString(m_units.GetSquareNameStd(device.host));
    default:
        return {};
    }
}

// Hands out the plain numbers behind a row, whichever column is asked; the proxy's filter relies
// on the type.
QVariant tcDeviceModel::RowRoleData(int row, int role) const
{
    switch (role) {
    case kRoleHost:
        return m_rows[row].host;
    case kRoleType:
        return m_rows[row].type;
    default:
        return {};
    }
}

tcDeviceSortFilterProxyModel::tcDeviceSortFilterProxyModel(QObject* parent)
    : tcSysViewSortProxy(parent)
{
    // Sorts addresses through their own role instead of the cell text, where a part of 10 would
    // come before 9.
    SortUnsigned(tcDeviceModel::kColAddress, tcDeviceModel::kRoleAddress);
}

void tcDeviceSortFilterProxyModel::SetFilterOn(bool on)
{
    m_filterOn = on;
    // Makes the proxy test its rows again; without it the rows shown would not follow the switch.
    invalidateFilter();
}

void tcDeviceSortFilterProxyModel::SetExcludedTypes(const QList<int>& types)
{
    // The list is kept while the filter is off and takes effect once it is switched on.
    m_excludedTypes = types;
    invalidateFilter();
}

bool tcDeviceSortFilterProxyModel::filterAcceptsRow(int sourceRow,
                                                    const QModelIndex& sourceParent) const
{
    if (!m_filterOn)
        return true;
    const QModelIndex type = sourceModel()->index(sourceRow, tcDeviceModel::kColType, sourceParent);
    // With kOrq in the list, ORQ rows disappear and the other kinds stay; an empty list hides
    // nothing.
    return !m_excludedTypes.contains(type.data(tcDeviceModel::kRoleType).toInt());
}
