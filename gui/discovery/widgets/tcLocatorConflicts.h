#pragma once

#include "common/core/tcDevInfo.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

#include <cstdint>

// Which table rows claim each IPv4 address (a record's ipaddr), and which devices they are. An
// address is contested when rows of two different devices claim it: different MAC, vendor,
// category or product. Every operation costs in proportion to the rows of one address, except
// Renumber, which walks every row once as the removal it follows does.
class tcLocatorConflicts
{
public:
    // `row` is the row the record now holds.
    void Add(int row, const IddTlnxLocator::tcDevInfo& record);
    // `record` is what the row held when it was added.
    void Drop(int row, const IddTlnxLocator::tcDevInfo& record);
    // After rows [first, first + count) left the table: the rows behind them move up by count.
    void Renumber(int first, int count);

    [[nodiscard]] bool IsContested(uint32_t ipaddr) const;
    // The rows claiming the address, in no particular order.
    [[nodiscard]] QVector<int> RowsAt(uint32_t ipaddr) const;

private:
    // What tells two devices apart; texts compare exactly, byte for byte.
    struct tcIdentity
    {
        QByteArray mac;
        QByteArray vendor;
        QByteArray category;
        QByteArray product;

        bool operator==(const tcIdentity& other) const;
    };
    friend uint qHash(const tcIdentity& identity, uint seed);

    struct tcAddress
    {
        QVector<int> rows;
        // Rows holding each identity; an address is contested with two keys or more.
        QHash<tcIdentity, int> identities;
    };

    [[nodiscard]] static tcIdentity IdentityOf(const IddTlnxLocator::tcDevInfo& record);

    QHash<uint32_t, tcAddress> m_addresses;
};
