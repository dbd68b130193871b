/*
 * Keeps one row per automation device and shows whether its unit still lists it. Listed parses the
 * identity text into an array laid out like the last eight columns, and CellData reads that array
 * by column offset. UpdateTrellDevices first brings in the listed devices and then corrects the
 * status of the unit's rows.
 */
#include "gui/monitoring/tcOrqDevModel.h"

#include "common/core/tcDevIdentText.h"

#include <algorithm>

tcOrqDevRow tcOrqDevRow::Listed(int trellId, const tcOrqConn& connection)
{
    tcOrqDevRow row;
    row.trellId = trellId;
    row.connection = connection;
    tcDevIdentText parsed;
    parsed.Parse(connection.name.c_str());
    // The order must match kColVendor to kColText, because CellData turns the column into an index
    // here; swapping two entries would show them under each other's title.
    row.identity = {parsed.vendor.toQString(), parsed.product.toQString(),
                    parsed.name.toQString(),   parsed.macaddr.toQString(),
                    parsed.swver.toQString(),  parsed.fwver.toQString(),
                    parsed.qjdver.toQString(), parsed.text.toQString()};
    return row;
}

tcOrqDevModel::tcOrqDevModel(const tcPrefManager* prefs, QObject* parent)
    : tcDeviceTableModel(
          {QStringLiteral("Launch"), QStringLiteral("Status"), QStringLiteral("Trell"),
           QStringLiteral("Id"), QStringLiteral("IP Address"), QStringLiteral("Subscriptions"),
           QStringLiteral("Vendor"), QStringLiteral("Product"), QStringLiteral("Name"),
           QStringLiteral("MAC Address"), QStringLiteral("SW Version"),
           QStringLiteral("FW Version"), QStringLiteral("PQD Version"), QStringLiteral("Text")},
          {kColLaunch, kColStatus}, prefs, parent)
{}

// An empty list is valid and marks all rows of the unit 0. With rows 5 and 7 for the unit and a
// list holding just 7, row 5 goes to 0 and row 7 stays at 1.
void tcOrqDevModel::UpdateTrellDevices(int trellId, const std::vector<tcOrqConn>& connections)
{
    for (const tcOrqConn& connection : connections)
        Update(tcOrqDevRow::Listed(trellId, connection));
    for (int row = 0; row < rowCount(); ++row) {
        // Ids are unique within a unit only, so another unit's row with the same id must not be
        // touched.
        if (At(row).trellId != trellId)
            continue;
        const uint32_t id = At(row).connection.id;
        const uint8_t status = std::any_of(connections.begin(), connections.end(),
                                           [id](const tcOrqConn& c) { return c.id == id; })
                                   ? 1
                                   : 0;
        // Rows whose mark is already right are left alone, so an unchanged list causes no Replace
        // in this pass.
        if (At(row).status != status) {
            tcOrqDevRow marked = At(row);
            marked.status = status;
            Replace(row, marked);
        }
    }
}

std::optional<uint32_t> tcOrqDevModel::AddressAt(int row) const
{
    return At(row).connection.ipAddress;
}

QVariant tcOrqDevModel::CellData(int row, int column, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const tcOrqDevRow& device = At(row);
    switch (column) {
    case kColLaunch:
        return QStringLiteral("X");
    case kColStatus:
        return int(device.status);
    case kColTrell:
        return device.trellId;
    case kColId:
        return uint(device.connection.id);
    case kColAddress:
        return DottedText(device.connection.ipAddress);
    case kColSubscriptions:
        return uint(device.connection.subscriptions);
    default:
        // kColVendor is 6, so kColMac, 9, reads identity[3] and kColText, 13, reads identity[7],
        // the last field.
        if (column >= kColVendor && column <= kColText)
            return device.identity[size_t(column - kColVendor)];
        return {};
    }
}
