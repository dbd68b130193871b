/*
 * Turns the stored RQX card rows into display values. Most come from the card as reported, but the
 * unit's name and link state are asked of the units at each read. Since a link change alters no
 * row, LinkChanged has to tell the views which status cells to fetch again.
 */
#include "gui/monitoring/tcRQXCardModel.h"

#include "common/core/TextHelpers.h"
#include "gui/comm/tcHubReader.h"

// The titles stand in teColumn order. The second list names the columns in that order too and
// leaves out kColState alone.
tcRQXCardModel::tcRQXCardModel(const tcHubReader& units, const tcPrefManager* prefs,
                               QObject* parent)
    : tcDeviceTableModel({QStringLiteral("Status"), QStringLiteral("Trell"),
                          QStringLiteral("Location"), QStringLiteral("IP Address"),
                          QStringLiteral("MAC Address"), QStringLiteral("HW Version"),
                          QStringLiteral("Device Id"), QStringLiteral("Active Link"),
                          QStringLiteral("Status 1"), QStringLiteral("Status 2"),
                          QStringLiteral("IGMP Query Rate"), QStringLiteral("State")},
                         {kColStatus, kColTrell, kColLocation, kColAddress, kColMac, kColHwVersion,
                          kColDeviceId, kColActiveLink, kColStatus1, kColStatus2, kColIgmpRate},
                         prefs, parent),
      m_units(units)
{}

void tcRQXCardModel::LinkChanged(int trellId)
{
    for (int row = 0; row < rowCount(); ++row) {
        // A unit can have several cards, so the loop goes on after a match. The signal covers a
        // single cell, since status is the one column that depends on the link.
        if (At(row).trellId == trellId)
            emit dataChanged(index(row, kColStatus), index(row, kColStatus));
    }
}

std::optional<uint32_t> tcRQXCardModel::AddressAt(int row) const
{
    return At(row).card.ipAddress;
}

QVariant tcRQXCardModel::CellData(int row, int column, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const tcRQXCardRow& entry = At(row);
    const tcIddK7Gui::tcRQXInfo& card = entry.card;
    switch (column) {
    case kColStatus:
        // A card last reported on shows false while its unit is unlinked, and true again after
        // relinking without a new report.
        return card.statusOn && m_units.IsSquareConnected(entry.trellId);
    case kColTrell:
        return m_units.GetSquareName(entry.trellId);
    case kColLocation:
        return QString::fromStdString(card.location);
    case kColAddress:
        return DottedText(card.ipAddress);
    case kColMac:
        return QString::fromStdString(MacToStr(card.mac.data()));
    case kColHwVersion:
        return QString::fromStdString(card.hwVersion);
    case kColDeviceId:
        return uint(card.element381);
    case kColActiveLink:
        // Shown counting from one: a stored 0 reads 1 and a stored 1 reads 2.
        return uint(card.element382) + 1;
    case kColStatus1:
        return card.element383;
    case kColStatus2:
        return card.element384;
    case kColIgmpRate:
        return uint(card.igmpRate);
    case kColState:
        return QString::fromStdString(card.state);
    default:
        return {};
    }
}
