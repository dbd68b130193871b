/*
 * Keeps the reported records in a linked list and finds them by walking it from the front. A
 * report is looked up under both its new and its old CRC, and which of the two are listed decides
 * whether a record is added, replaced, dropped or left alone. New records go through Append, which
 * makes room first; single removals go through Drop, which runs the callback before it erases.
 * Clear keeps the same order for the list as a whole.
 */
#include "gui/discovery/tcK7LocatorDevList.h"

#include <algorithm>

using IddTlnxLocator::tcDevInfo;

tcK7LocatorDevList::tcK7LocatorDevList(int maxPerAddress, int maxEntries)
    : m_maxPerAddress(std::max(maxPerAddress, 1)), m_maxEntries(std::max(maxEntries, 1))
{}

tcK7LocatorDevList::teReport tcK7LocatorDevList::Report(uint32_t address, const tcDevInfo& record,
                                                        uint32_t oldCrc, const tfLeaving& leaving)
{
    const auto newEntry = Locate({address, record.GetCrc()});
    const bool newListed = newEntry != m_entries.end();
    // A report without an old CRC never touches the unit's other records: a unit whose settings
    // changed stays listed under both until it withdraws the old one.
    const auto oldEntry = oldCrc != 0 ? Locate({address, oldCrc}) : m_entries.end();
    const bool oldListed = oldEntry != m_entries.end();

    // With old CRC 0x11 and the record's own CRC 0x22 both listed, 0x11 goes and 0x22 stays as it
    // was stored.
    if (oldListed && newListed) {
        // Also the case of a report whose old CRC is its own: the unit withdraws that record.
        Drop(oldEntry, leaving);
        return teReport::Removed;
    }
    if (oldListed) {
        // The entry keeps its place in the order and is found under the new CRC from here on. No
        // leaving callback runs, so the owner learns of the change from the result alone.
        oldEntry->record = record;
        return teReport::Replaced;
    }
    if (newListed)
        return teReport::NoChange;
    Append(address, record, leaving);
    return teReport::Added;
}

bool tcK7LocatorDevList::Remove(const tcLocatorDevKey& key, const tfLeaving& leaving)
{
    const auto entry = Locate(key);
    if (entry == m_entries.end())
        return false;
    Drop(entry, leaving);
    return true;
}

void tcK7LocatorDevList::Clear(const tfLeaving& leaving)
{
    // Calling an empty std::function throws, so a missing callback is tested for here and in Drop.
    if (leaving) {
        for (const tcEntry& entry : m_entries)
            leaving(entry.address, entry.record.GetCrc());
    }
    m_entries.clear();
}

const tcDevInfo* tcK7LocatorDevList::Find(const tcLocatorDevKey& key) const
{
    for (const tcEntry& entry : m_entries) {
        if (entry.Is(key))
            return &entry.record;
    }
    return nullptr;
}

const tcDevInfo* tcK7LocatorDevList::FindByMac(const tcString& macText) const
{
    for (const tcEntry& entry : m_entries) {
        if (entry.record.GetMacText() == macText)
            return &entry.record;
    }
    return nullptr;
}

const tcDevInfo* tcK7LocatorDevList::FindByComponent(uint32_t address,
                                                     const tcString& component) const
{
    for (const tcEntry& entry : m_entries) {
        if (entry.address == address && entry.record.GetComponent() == component)
            return &entry.record;
    }
    return nullptr;
}

std::vector<tcLocatorDevKey> tcK7LocatorDevList::Keys() const
{
    std::vector<tcLocatorDevKey> keys;
    keys.reserve(m_entries.size());
    for (const tcEntry& entry : m_entries)
        keys.push_back({entry.address, entry.record.GetCrc()});
    return keys;
}

tcK7LocatorDevList::tlEntries::iterator tcK7LocatorDevList::Locate(const tcLocatorDevKey& key)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&key](const tcEntry& entry) { return entry.Is(key); });
}

void tcK7LocatorDevList::Append(uint32_t address, const tcDevInfo& record, const tfLeaving& leaving)
{
    const auto sameAddress = [address](const tcEntry& entry) { return entry.address == address; };
    // With a limit of 16, the 17th record of an address pushes out the first one of that address.
    // The limit is at least 1, so the search finds an entry whenever the count has reached it.
    if (std::count_if(m_entries.begin(), m_entries.end(), sameAddress) >= m_maxPerAddress)
        Drop(std::find_if(m_entries.begin(), m_entries.end(), sameAddress), leaving);
    // A drop above has already brought the count below this limit, so one new record costs at most
    // one old one.
    if (Count() >= m_maxEntries)
        Drop(m_entries.begin(), leaving);
    m_entries.push_back({address, record});
}

void tcK7LocatorDevList::Drop(tlEntries::iterator entry, const tfLeaving& leaving)
{
    // The callback comes before the erase because the record's address and CRC are read from the
    // entry, and because a receiver may still look it up.
    if (leaving)
        leaving(entry->address, entry->record.GetCrc());
    m_entries.erase(entry);
}
