#pragma once

#include "common/core/tcDevInfo.h"
#include "gui/discovery/widgets/tcLocatorConflicts.h"

#include <QAbstractTableModel>
#include <QRecursiveMutex>
#include <QSet>

#include <cstdint>
#include <vector>

// The MAC that a unit reports while its own was never programmed: every unit showing it is marked,
// since two of them cannot be told apart on the network. Text form of tcDevInfo::GetMacText.
inline constexpr char kLocatorFlaggedMac[] = "02:00:00:00:00:00";

// The device table of the locator: one row per device record taken from the locator client, in
// the order they came (sorting is the proxy's). A row is named by the address its record came
// from and the record's CRC. Rows are red when they claim an ipaddr that a different device
// (another MAC, vendor, category or product) also claims, or when they report the flagged MAC.
//
// Every change of a row, and every conflict mark it turns on or off elsewhere, is announced with
// dataChanged for those rows alone, so a sorting and filtering proxy stays right. Marks are kept
// per address: a change looks only at the rows of the addresses it touches.
//
// GUI thread only. Every operation holds the model lock, which is recursive because views call
// data() and rowCount() back from the notifications emitted while it is held.
class tcModelLocator : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum teColumn : int {
        kColVendor = 0,
        kColCategory,
        kColProduct,
        kColComponent,
        kColName,
        kColLocation,
        kColHostData,
        kColIpAddr,
        kColNetmask,
        kColGateway,
        kColMac,
        kColSw,
        kColHw,
        kColServerIp,
        kColReboot,
        kColCrc,
        kColumnCount
    };

    // Raw values for numeric sorting and for look-ups by the widget; any column answers them.
    enum teRole : int {
        kRoleIpAddr = Qt::UserRole, // quint32
        kRoleNetmask,               // quint32
        kRoleGateway,               // quint32
        kRoleServerIp,              // quint32
        kRoleMacText                // QString
    };

    struct tcEntry
    {
        // Source address of the datagram that carried the record, host order.
        uint32_t serverIp = 0;
        IddTlnxLocator::tcDevInfo record;
        // 1 while the row is shown red.
        uint8_t conflict = 0;
    };

    // `markConflicts` false leaves every row with the mark it was added with: the cost of the
    // marking can then be measured against plain inserts.
    explicit tcModelLocator(QObject* parent = nullptr, bool markConflicts = true);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Removes rows [row, row + count) of the table; false, and nothing changed, for an empty or
    // out-of-range span or a child parent.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // The first row with this server address and record CRC, else -1.
    [[nodiscard]] int FindRow(uint32_t serverIp, uint32_t crc) const;
    // A copy of the row; a row that does not exist gives an empty entry.
    [[nodiscard]] tcEntry GetEntry(int row) const;
    void AddEntry(const tcEntry& entry);
    // Gives the first row with this server address and old CRC the new record and announces it;
    // nothing when there is no such row.
    void ReplaceEntry(uint32_t serverIp, uint32_t oldCrc, const IddTlnxLocator::tcDevInfo& record);

private:
    // Sets the mark of every row claiming one of the addresses, and returns the rows whose mark
    // changed, ascending. Caller holds the lock.
    [[nodiscard]] std::vector<int> UpdateConflicts(const QSet<uint32_t>& addresses);
    // dataChanged of the foreground for each row.
    void AnnounceMarks(const std::vector<int>& rows);

    mutable QRecursiveMutex m_lock;
    const bool m_markConflicts;
    std::vector<tcEntry> m_entries;
    tcLocatorConflicts m_conflicts;
};
