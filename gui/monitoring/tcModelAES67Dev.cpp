/*
 * Turns the stored AES67 device rows into display values. Most cells come straight from the row,
 * but the host name is looked up through the units at each read, so the row holds just the unit's
 * id.
 */
#include "gui/monitoring/tcModelAES67Dev.h"

#include "gui/comm/tcHubReader.h"

// The titles stand in teColumn order; a new column needs its enumerator, its title and its case in
// CellData together.
tcModelAES67Dev::tcModelAES67Dev(const tcHubReader& units, const tcPrefManager* prefs,
                                 QObject* parent)
    : tcDeviceTableModel({QStringLiteral("Device"), QStringLiteral("IP Address"),
                          QStringLiteral("Host Trell"), QStringLiteral("Id")},
                         {}, prefs, parent),
      m_units(units)
{}

std::optional<uint32_t> tcModelAES67Dev::AddressAt(int row) const
{
    return At(row).device.ipAddress;
}

QVariant tcModelAES67Dev::CellData(int row, int column, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const tcAES67DevRow& device = At(row);
    switch (column) {
    case kColDevice:
        return QString::fromStdString(device.device.name);
    case kColAddress:
        return DottedText(device.device.ipAddress);
    case kColHost:
        return QString::fromStdString(m_units.GetSquareNameStd(device.trellId));
    case kColId:
        return EmptyWhenZero(device.device.deviceNumber);
    default:
        return {};
    }
}
