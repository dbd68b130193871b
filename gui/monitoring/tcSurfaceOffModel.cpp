/*
 * Answers the base table model's requests for cells and addresses by taking the row's unit id,
 * asking the hub reader for that unit and reading its current state. Nothing is cached here, so
 * every call must cope with a unit that is gone.
 */
#include "gui/monitoring/tcSurfaceOffModel.h"

#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"

tcSurfaceOffModel::tcSurfaceOffModel(const tcHubReader& units, const tcPrefManager* prefs,
                                     QObject* parent)
    : tcDeviceTableModel({"Host Trell", "Type", "Id", "IP Address"}, {}, prefs, parent),
      m_units(units)
{}

std::optional<uint32_t> tcSurfaceOffModel::AddressAt(int row) const
{
    const tcSquare* square = m_units.GetSquare(At(row).trellId);
    if (square == nullptr)
        return std::nullopt;
    return square->State().ipAddress;
}

QVariant tcSurfaceOffModel::CellData(int row, int column, int role) const
{
    const tcSquare* square = m_units.GetSquare(At(row).trellId);
    // Only the display role yields a value. The pointer is tested here once, so the cases below
    // may use the unit freely.
    if (role != Qt::DisplayRole || square == nullptr)
        return {};
    switch (column) {
    case kColHostTrell:
        return square->GetName();
    case kColType:
        return trell_model_name(int(square->TrellInfo().unitType));
    case kColId:
        return square->TrellId();
    case kColAddress:
        return DottedText(square->State().ipAddress);
    default:
        return {};
    }
}
