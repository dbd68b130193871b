#pragma once

#include "common/core/tcDevInfo.h"
#include "common/core/tcString.h"

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

// Names one listed record: the unit's IPv4 address (host order) and the record's CRC.
struct tcLocatorDevKey
{
    uint32_t address = 0;
    uint32_t crc = 0;

    bool operator==(const tcLocatorDevKey& other) const
    {
        return address == other.address && crc == other.crc;
    }
};

// The records that units reported, in order of arrival, at most one per address and CRC.
//
// The list is bounded, because any host on the network can send reports with made-up addresses
// and CRCs: an address holds at most `maxPerAddress` records and the list at most `maxEntries`;
// making room drops the oldest record of that address first, then the oldest of all.
//
// Every record that leaves goes through the owner's `leaving` callback just before it goes, so a
// receiver the owner tells can still look it up. The callback may read the list but must not
// change it. Not thread-safe: the owner serialises every call.
class tcK7LocatorDevList
{
public:
    static constexpr int kDefaultMaxPerAddress = 16;
    static constexpr int kDefaultMaxEntries = 1024;

    enum class teReport {
        Added,    // a new record was appended
        NoChange, // the record was listed already
        Replaced, // the record named by the old CRC took the new one in its place
        Removed   // both old and new record were listed: the old one went
    };

    using tfLeaving = std::function<void(uint32_t address, uint32_t crc)>;

    // Limits below 1 count as 1.
    explicit tcK7LocatorDevList(int maxPerAddress = kDefaultMaxPerAddress,
                                int maxEntries = kDefaultMaxEntries);

    // Takes a unit's report of `record` from `address`, naming with a non-zero `oldCrc` the record
    // it replaces. Keeps a copy of the record when it is listed.
    teReport Report(uint32_t address, const IddTlnxLocator::tcDevInfo& record, uint32_t oldCrc,
                    const tfLeaving& leaving);
    // False when no such record is listed.
    bool Remove(const tcLocatorDevKey& key, const tfLeaving& leaving);
    // Every record leaves, in list order; the callbacks all run before the list empties.
    void Clear(const tfLeaving& leaving);

    // The listed record, or null. Pointers stay valid until the list next changes.
    [[nodiscard]] const IddTlnxLocator::tcDevInfo* Find(const tcLocatorDevKey& key) const;
    // The first record whose MAC text equals `macText` exactly ("00:1F:44:47:AB:CD").
    [[nodiscard]] const IddTlnxLocator::tcDevInfo* FindByMac(const tcString& macText) const;
    // The first record from `address` whose component equals `component`, case included.
    [[nodiscard]] const IddTlnxLocator::tcDevInfo* FindByComponent(uint32_t address,
                                                                   const tcString& component) const;
    [[nodiscard]] std::vector<tcLocatorDevKey> Keys() const;
    [[nodiscard]] int Count() const { return static_cast<int>(m_entries.size()); }

private:
    struct tcEntry
    {
        uint32_t address;
        IddTlnxLocator::tcDevInfo record;

        bool Is(const tcLocatorDevKey& key) const
        {
            return address == key.address && record.GetCrc() == key.crc;
        }
    };
    using tlEntries = std::list<tcEntry>;

    [[nodiscard]] tlEntries::iterator Locate(const tcLocatorDevKey& key);
    void Append(uint32_t address, const IddTlnxLocator::tcDevInfo& record,
                const tfLeaving& leaving);
    void Drop(tlEntries::iterator entry, const tfLeaving& leaving);

    const int m_maxPerAddress;
    const int m_maxEntries;
    tlEntries m_entries;
};
