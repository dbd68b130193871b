/*
 * Answers views' role queries for device tables. data() checks the index, then serves each role
 * from the list of centred columns or from a virtual hook that the concrete table fills in. The
 * header list fixes the column count, while the row count comes from the subclass. The announcing
 * helpers emit dataChanged without naming roles, so views re-read colours and addresses as well as
 * texts.
 */
#include "gui/monitoring/tcDeviceModelBase.h"

#include "common/core/TextHelpers.h"
#include "gui/widgets/TrellForeground.h"
#include "gui/widgets/tcPrefManager.h"

#include <QBrush>

#include <utility>

tcDeviceModelBase::tcDeviceModelBase(QStringList headers, QList<int> centredColumns,
                                     const tcPrefManager* prefs, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)),
      m_centredColumns(std::move(centredColumns)), m_prefs(prefs)
{}

int tcDeviceModelBase::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant tcDeviceModelBase::data(const QModelIndex& index, int role) const
{
    // The hooks receive only positions inside the table, which tables that index their rows
    // unchecked depend on.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::DecorationRole:
    case Qt::ToolTipRole:
        return CellData(row, index.column(), role);
    case Qt::TextAlignmentRole:
        return m_centredColumns.contains(index.column()) ? QVariant(int(Qt::AlignCenter))
                                                         : QVariant();
    case Qt::ForegroundRole:
        return TrellForeground(m_prefs, HostTrellAt(row));
    case kRoleAddress: {
        const std::optional<uint32_t> address = AddressAt(row);
        return address ? QVariant(uint(*address)) : QVariant();
    }
    default:
        // Standard roles without a case above, such as the font, end as empty values; only roles
        // past 256 reach the subclass.
        return role > kRoleAddress ? RowRoleData(row, role) : QVariant();
    }
}

QVariant tcDeviceModelBase::RowRoleData(int /*row*/, int /*role*/) const
{
    return {};
}

QVariant tcDeviceModelBase::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section;
    return section >= 0 && section < m_headers.size() ? QVariant(m_headers[section]) : QVariant();
}

QString tcDeviceModelBase::EmptyWhenZero(qint64 value)
{
    return value == 0 ? QString() : QString::number(value);
}

QString tcDeviceModelBase::DottedText(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

void tcDeviceModelBase::RowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void tcDeviceModelBase::AllRowsChanged()
{
    // An empty table has no corner cells, and dataChanged needs valid indexes.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}
