/*
 * Supplies the cells of the peripheral device table from the row type declared in its header.
 * CellData answers from the device data stored in the row, except for the host's name and the
 * icon, which it fetches anew on each call. The unit reader is kept by reference, so it must
 * outlive the model.
 */
#include "gui/monitoring/tc3rdPartyModel.h"

#include "gui/comm/tcHubReader.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPageContext.h"

#include <QIcon>

tc3rdPartyModel::tc3rdPartyModel(const tcPageContext& context, QObject* parent)
    : tcDeviceTableModel(
          {QStringLiteral("Launch"), QStringLiteral("Status"), QStringLiteral("Device"),
           QStringLiteral("IP Address"), QStringLiteral("Port"), QStringLiteral("Host Trell"),
           QStringLiteral("Id"), QStringLiteral("Vendor"), QStringLiteral("Product")},
          {kLaunch, kStatus}, context.prefs, parent),
      m_units(context.units), m_icons(context.icons)
{}

bool tc3rdPartyModel::HasAddressAndPort(uint32_t address, uint16_t port) const
{
    // Address and port must match within the same row: address A with port 80 in one row and B
    // with port 81 in another do not make A with 81 a match. A hit in row 0 counts, hence the
    // comparison with 0.
    return FindIf([&](const tc3rdPartyRow& row) {
               return row.device.ipAddress == address && row.device.port == port;
           }) >= 0;
}

std::optional<uint32_t> tc3rdPartyModel::AddressAt(int row) const
{
    return At(row).device.ipAddress;
}

QVariant tc3rdPartyModel::CellData(int row, int column, int role) const
{
    const tc3rdPartyRow& entry = At(row);
    const tcPeripheralInfo& device = entry.device;
    if (role == Qt::DecorationRole) {
        // The device column alone carries an icon, and without an icon manager it shows text only.
        if (column != kDevice || m_icons == nullptr)
            return {};
        return m_icons->GetProductIcon(QString::fromStdString(device.vendor),
                                       QString::fromStdString(device.product), device.connected);
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case kLaunch:
        return QStringLiteral("X");
    // Stays a bool instead of a text, so the connection state reaches the view as a value.
    case kStatus:
        return device.connected;
    case kDevice:
        return QString::fromStdString(device.name);
    case kAddress:
        return DottedText(device.ipAddress);
    case kPort:
        return int(device.port);
    case kHostTrell:
        return QString::fromStdString(m_units.GetSquareNameStd(entry.trellId));
    case kId:
        return EmptyWhenZero(device.deviceNumber);
    case kVendor:
        return QString::fromStdString(device.vendor);
    case kProduct:
        return QString::fromStdString(device.product);
    default:
        return {};
    }
}
