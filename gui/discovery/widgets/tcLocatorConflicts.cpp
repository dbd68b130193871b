/*
 * Keeps, for an address, the rows that hold it and how many of them belong to each device
 * identity, so a clash shows as a second identity key. Add and Drop derive the address and
 * identity from the record they are given, so a row must be dropped with the same values it was
 * added with. Renumber belongs after the removed rows have been dropped.
 */
#include "gui/discovery/widgets/tcLocatorConflicts.h"

using IddTlnxLocator::tcDevInfo;

namespace {

QByteArray Bytes(const tcString& text)
{
    return QByteArray(text.c_str(), text.Length());
}

} // namespace

bool tcLocatorConflicts::tcIdentity::operator==(const tcIdentity& other) const
{
    return mac == other.mac && vendor == other.vendor && category == other.category &&
           product == other.product;
}

uint qHash(const tcLocatorConflicts::tcIdentity& identity, uint seed)
{
    uint hash = seed;
    for (const QByteArray* part :
         {&identity.mac, &identity.vendor, &identity.category, &identity.product})
        hash = hash * 31 + qHash(*part, seed);
    return hash;
}

tcLocatorConflicts::tcIdentity tcLocatorConflicts::IdentityOf(const tcDevInfo& record)
{
    return {Bytes(record.GetMacText()), Bytes(record.GetVendor()), Bytes(record.GetCategory()),
            Bytes(record.GetProduct())};
}

void tcLocatorConflicts::Add(int row, const tcDevInfo& record)
{
    tcAddress& address = m_addresses[record.GetIp(IddTlnxLocator::kIpAddr)];
    address.rows.append(row);
    ++address.identities[IdentityOf(record)];
}

void tcLocatorConflicts::Drop(int row, const tcDevInfo& record)
{
    const auto found = m_addresses.find(record.GetIp(IddTlnxLocator::kIpAddr));
    // A row not listed at this address ends the call before a count is touched, so dropping it
    // twice cannot lower the count of another row.
    if (found == m_addresses.end() || !found->rows.removeOne(row))
        return;
    const auto identity = found->identities.find(IdentityOf(record));
    if (identity != found->identities.end() && --*identity == 0)
        found->identities.erase(identity);
    if (found->rows.isEmpty())
        m_addresses.erase(found);
}

void tcLocatorConflicts::Renumber(int first, int count)
{
    // With first 2 and count 3, row 5 becomes 2 and row 1 stays; a row from 2 to 4 still listed
    // would keep its stale number.
    for (tcAddress& address : m_addresses) {
        for (int& row : address.rows) {
            if (row >= first + count)
                row -= count;
        }
    }
}

bool tcLocatorConflicts::IsContested(uint32_t ipaddr) const
{
    const auto found = m_addresses.constFind(ipaddr);
    return found != m_addresses.constEnd() && found->identities.size() > 1;
}

QVector<int> tcLocatorConflicts::RowsAt(uint32_t ipaddr) const
{
    return m_addresses.value(ipaddr).rows;
}
