/*
 * Keeps the device rows behind a Qt table view and answers the view's requests for text, raw
 * values and colour from them. An edit changes the rows under the lock, brings the address index
 * in m_conflicts into step when marking is on, and recomputes marks only for the addresses it
 * touched. Marks that flipped on other rows are announced last, after the insertion, removal or
 * replacement itself has been announced.
 */
#include "gui/discovery/widgets/tcModelLocator.h"

#include "common/core/TextHelpers.h"

#include <QBrush>

#include <algorithm>
#include <array>

using IddTlnxLocator::tcDevInfo;

namespace {

// The texts are plain literals; headerData turns them into QString only when a view asks.
struct tcColumnText
{
    const char* header;
    const char* tooltip;
};

// Indexed by column.
const std::array<tcColumnText, tcModelLocator::kColumnCount> kColumns = {{
    {"Vendor", "This read only field is the name of the vendor of the Telvinet-IP device."},
    {"Category", "This read only field is the product category of the Telvinet-IP device."},
    {"Product", "This read only field is the product name of the Telvinet-IP device."},
    {"Component", "This read only field is the component type of the Telvinet-IP device."},
    {"Name", "This modifiable field is the name assigned to the Telvinet-IP device."},
    {"Location", "This modifiable field is the location assigned to the  Telvinet-IP device."},
    {"Host Data",
     "This modifiable field is typically the IP address of the host for the Telvinet-IP device. "
     "It may also be the MAC address of the host. Typically the host will be a Trell or surface, "
     "but depending on the device it may have another meaning."},
    {"IP Address", "The IP address being used by the Telvinet-IP device."},
    {"Subnet Mask", "The subnet mask being used by the Telvinet-IP device."},
    {"Default Gateway", "The gateway address being used by the Telvinet-IP device."},
    {"MAC Addr", "This read only field is the MAC address of the Telvinet-IP device."},
    {"SW Version",
     "This read only field is the software version number of the Telvinet-IP device."},
    {"HW Version", "This read only field is the FPGA version number of the Telvinet-IP device. "
                   "Not all devices have an FPGA to report."},
    {"Server IP",
     "This read only field is the IP address harvested from the UDP packet sent from the device. "
     "Typically this will be the same as the IP address of the Telvinet-IP device."},
    {"Reboot", "This read only field specifies whether the Telvinet-IP device can be rebooted "
               "remotely from this GUI."},
    {"CRC", "This read only field is the CRC of the data contained in the UDP packet received "
            "from the Telvinet-IP device."},
}};

QString Dotted(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

// The server address is taken from the entry, since it belongs to the datagram; the other columns
// come from the record.
QString DisplayText(const tcModelLocator::tcEntry& entry, int column)
{
    const tcDevInfo& record = entry.record;
    switch (column) {
    case tcModelLocator::kColVendor:
        return record.GetVendor().toQString();
    case tcModelLocator::kColCategory:
        return record.GetCategory().toQString();
    case tcModelLocator::kColProduct:
        return record.GetProduct().toQString();
    case tcModelLocator::kColComponent:
        return record.GetComponent().toQString();
    case tcModelLocator::kColName:
        return record.GetName().toQString();
    case tcModelLocator::kColLocation:
        return record.GetLocation().toQString();
    case tcModelLocator::kColHostData:
        return record.GetHostData().toQString();
    case tcModelLocator::kColIpAddr:
        return Dotted(record.GetIp(IddTlnxLocator::kIpAddr));
    case tcModelLocator::kColNetmask:
        return Dotted(record.GetIp(IddTlnxLocator::kIpNetmask));
    case tcModelLocator::kColGateway:
        return Dotted(record.GetIp(IddTlnxLocator::kIpGateway));
    case tcModelLocator::kColMac:
        return record.GetMacText().toQString();
    case tcModelLocator::kColSw:
        return record.GetSw().toQString();
    case tcModelLocator::kColHw:
        return record.GetHw().toQString();
    case tcModelLocator::kColServerIp:
        return Dotted(entry.serverIp);
    case tcModelLocator::kColReboot:
        // Any value but 1 reads as No.
        return record.GetReboot() == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
    case tcModelLocator::kColCrc:
        // Padded with zeros to eight hex digits, so a CRC of 0x1a2b reads 00001A2B.
        return QStringLiteral("%1").arg(record.GetCrc(), 8, 16, QLatin1Char('0')).toUpper();
    default:
        return {};
    }
}

bool HasFlaggedMac(const tcDevInfo& record)
{
    return record.GetMacText() == kLocatorFlaggedMac;
}

} // namespace

// The flag is fixed for the model's life because m_conflicts is fed only while it is true;
// switched on later, the index would lack the rows already there.
tcModelLocator::tcModelLocator(QObject* parent, bool markConflicts)
    : QAbstractTableModel(parent), m_markConflicts(markConflicts)
{}

int tcModelLocator::rowCount(const QModelIndex& parent) const
{
    QMutexLocker locker(&m_lock);
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int tcModelLocator::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant tcModelLocator::data(const QModelIndex& index, int role) const
{
    QMutexLocker locker(&m_lock);
    // A valid index has no negative row or column, so checking the upper bounds is enough. An
    // index kept from before a removal may lie past the end and gets an empty value.
    if (!index.isValid() || index.row() >= int(m_entries.size()) || index.column() >= kColumnCount)
        return {};
    const tcEntry& entry = m_entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(entry, index.column());
    case Qt::ForegroundRole:
        return entry.conflict == 1 ? QVariant(QBrush(Qt::red)) : QVariant();
    case kRoleIpAddr:
        return quint32(entry.record.GetIp(IddTlnxLocator::kIpAddr));
    case kRoleNetmask:
        return quint32(entry.record.GetIp(IddTlnxLocator::kIpNetmask));
    case kRoleGateway:
        return quint32(entry.record.GetIp(IddTlnxLocator::kIpGateway));
    case kRoleServerIp:
        return quint32(entry.serverIp);
    case kRoleMacText:
        return entry.record.GetMacText().toQString();
    default:
        return {};
    }
}

QVariant tcModelLocator::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString::number(section)) : QVariant();
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kColumns[size_t(section)].header);
    if (role == Qt::ToolTipRole)
        return QString::fromLatin1(kColumns[size_t(section)].tooltip);
    return {};
}

bool tcModelLocator::removeRows(int row, int count, const QModelIndex& parent)
{
    QMutexLocker locker(&m_lock);
    const int rows = int(m_entries.size());
    // Written as a subtraction because row + count could overflow. With 5 rows and row 3, a count
    // of 3 exceeds the 2 left and is refused; a row at or past the end leaves less than 1 and is
    // refused too.
    if (parent.isValid() || count < 1 || row < 0 || count > rows - row)
        return false;
    // Qt takes the last row inclusively: row 2 with count 3 announces rows 2 to 4.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    QSet<uint32_t> touched;
    const auto first = m_entries.begin() + row;
    if (m_markConflicts) {
        // The index is cleaned while the records and their old row numbers still exist; the
        // addresses are noted now because they cannot be read after the erase.
        for (int i = row; i < row + count; ++i) {
            const tcDevInfo& record = m_entries[size_t(i)].record;
            m_conflicts.Drop(i, record);
            touched.insert(record.GetIp(IddTlnxLocator::kIpAddr));
        }
    }
    m_entries.erase(first, first + count);
    std::vector<int> changed;
    if (m_markConflicts) {
        // Rows behind the gap have moved up by count: after removing rows 2 and 3, old row 5 is
        // row 3. The index needs the new numbers before UpdateConflicts uses them to reach into
        // m_entries.
        m_conflicts.Renumber(row, count);
        changed = UpdateConflicts(touched);
    }
    endRemoveRows();
    // Attached proxies take over the new row numbers in endRemoveRows, so a dataChanged sent
    // earlier could reach the wrong rows.
    AnnounceMarks(changed);
    return true;
}

// Searches from the front and takes the lock itself; ReplaceEntry calls it with the lock already
// held, which works only with a recursive mutex.
int tcModelLocator::FindRow(uint32_t serverIp, uint32_t crc) const
{
    QMutexLocker locker(&m_lock);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const tcEntry& entry) {
        return entry.serverIp == serverIp && entry.record.GetCrc() == crc;
    });
    return found == m_entries.end() ? -1 : int(found - m_entries.begin());
}

tcModelLocator::tcEntry tcModelLocator::GetEntry(int row) const
{
    QMutexLocker locker(&m_lock);
    if (row < 0 || row >= int(m_entries.size()))
        return {};
    return m_entries[size_t(row)];
}

void tcModelLocator::AddEntry(const tcEntry& entry)
{
    QMutexLocker locker(&m_lock);
    // Appending leaves the earlier row numbers, and so the index, as they were.
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.push_back(entry);
    std::vector<int> changed;
    if (m_markConflicts) {
        m_conflicts.Add(row, entry.record);
        // Marks are set before endInsertRows, so views first read the new row in its final colour.
        // If it contests the address of an unmarked row 3, both flip, and only row 3 is left to
        // announce.
        changed = UpdateConflicts({entry.record.GetIp(IddTlnxLocator::kIpAddr)});
        // The new row is announced by its insertion.
        changed.erase(std::remove(changed.begin(), changed.end(), row), changed.end());
    }
    endInsertRows();
    AnnounceMarks(changed);
}

void tcModelLocator::ReplaceEntry(uint32_t serverIp, uint32_t oldCrc, const tcDevInfo& record)
{
    QMutexLocker locker(&m_lock);
    const int row = FindRow(serverIp, oldCrc);
    if (row < 0)
        return;
    tcEntry& entry = m_entries[size_t(row)];
    const uint32_t oldAddress = entry.record.GetIp(IddTlnxLocator::kIpAddr);
    // Drop is given the old record, so it has to run before the record is overwritten.
    if (m_markConflicts)
        m_conflicts.Drop(row, entry.record);
    entry.record = record;
    // The mark starts again from 0; UpdateConflicts raises it if the new record still earns it.
    entry.conflict = 0;
    std::vector<int> changed;
    if (m_markConflicts) {
        m_conflicts.Add(row, record);
        changed = UpdateConflicts({oldAddress, record.GetIp(IddTlnxLocator::kIpAddr)});
        // The row itself is covered by the notification for all its columns below.
        changed.erase(std::remove(changed.begin(), changed.end(), row), changed.end());
    }
    // Every column may have changed, the filtered and sorted ones too.
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
    AnnounceMarks(changed);
}

std::vector<int> tcModelLocator::UpdateConflicts(const QSet<uint32_t>& addresses)
{
    std::vector<int> changed;
    for (const uint32_t address : addresses) {
        // Being contested is a property of the address, so it is asked once and applied to all
        // rows claiming it.
        const bool contested = m_conflicts.IsContested(address);
        for (const int row : m_conflicts.RowsAt(address)) {
            tcEntry& entry = m_entries[size_t(row)];
            // The flagged MAC marks a row even when nobody else claims its address.
            const uint8_t mark = contested || HasFlaggedMac(entry.record) ? 1 : 0;
            if (mark != entry.conflict) {
                entry.conflict = mark;
                changed.push_back(row);
            }
        }
    }
    // QSet has no defined order, and AnnounceMarks joins neighbours only in an ascending list.
    std::sort(changed.begin(), changed.end());
    return changed;
}

void tcModelLocator::AnnounceMarks(const std::vector<int>& rows)
{
    // Runs of neighbouring rows share one notification.
    for (size_t first = 0; first < rows.size();) {
        size_t last = first;
        // Extends the run while row numbers follow on directly: rows 2, 3, 4 and 7 give two
        // signals, one for 2 to 4 and one for 7.
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        emit dataChanged(index(rows[first], 0), index(rows[last], kColumnCount - 1),
                         {Qt::ForegroundRole});
        first = last + 1;
    }
}
