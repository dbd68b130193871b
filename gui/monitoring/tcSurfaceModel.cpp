/*
 * Supplies text, icon and tool tip for each control surface row. CellData chooses by role and
 * passes display reads on to DisplayText. Both work from the stored row, except that the unit's
 * name and link state are asked of the units at each read.
 */
#include "gui/monitoring/tcSurfaceModel.h"

#include "gui/comm/tcHubReader.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcIconManager.h"

#include <QIcon>

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The titles stand in teColumn order. The icon manager may be null; the table then shows its texts
// without icons.
tcSurfaceModel::tcSurfaceModel(const tcHubReader& units, const tcPrefManager* prefs,
                               const tcIconManager* icons, QObject* parent)
    : tcDeviceTableModel({"Launch", "Status", "Surface", "Type", "IP Address", "Host Trell", "Id",
                          "SW Version", "HW Version", "Num Spares", "Num Faders", "Error Message"},
                         {kColLaunch, kColStatus}, prefs, parent),
      m_units(units), m_icons(icons)
{}

std::optional<uint32_t> tcSurfaceModel::AddressAt(int row) const
{
    return At(row).info.ipAddress;
}

QVariant tcSurfaceModel::CellData(int row, int column, int role) const
{
    const tcSurfaceRow& surface = At(row);
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(surface, column);
    case Qt::DecorationRole:
        if (column != kColSurface || surface.info.type.empty() || m_icons == nullptr)
            return {};
        // The icon follows the surface's own connected flag, whereas the status column looks at
        // the unit's link, so the two can differ for one row.
        return m_icons->GetSurfaceIcon(Text(surface.info.type), surface.connected != 0, 0);
    case Qt::ToolTipRole:
        // The surface's own text, never taken for markup.
        return column == kColErrorMessage ? QVariant(plain_tool_tip(Text(surface.info.message)))
                                          : QVariant();
    default:
        return {};
    }
}

QVariant tcSurfaceModel::DisplayText(const tcSurfaceRow& row, int column) const
{
    const tcSurfaceInfo& info = row.info;
    switch (column) {
    case kColLaunch:
        return QStringLiteral("X");
    case kColStatus:
        // An unlinked unit's surfaces show good: their last state may be long out of date.
        return m_units.IsSquareConnected(row.trellId) ? int(info.status) : int(kGood);
    case kColSurface:
        return Text(info.name);
    case kColType:
        return Text(info.type);
    case kColAddress:
        return DottedText(info.ipAddress);
    case kColHostTrell:
        return Text(m_units.GetSquareNameStd(row.trellId));
    case kColId:
        return EmptyWhenZero(info.surfaceId);
    case kColSwVersion:
        return Text(info.swVersion);
    case kColHwVersion:
        return Text(info.hwVersion);
    case kColSpares:
        return EmptyWhenZero(info.spares);
    case kColFaders:
        return EmptyWhenZero(info.faders);
    case kColErrorMessage:
        return Text(info.message);
    default:
        return {};
    }
}
