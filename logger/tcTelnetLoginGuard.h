#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Counts failed logins per source address: once an address reaches the failure limit within the
// window, it is locked out for a while, so that opening connection after connection gives a
// guesser no more tries than waiting would. Times are the caller's milliseconds on a clock that
// never goes back, so tests drive it. Not thread-safe: one owner.
//
// The table is bounded: addresses with nothing to remember are forgotten first; past the bound,
// the unlocked address whose last failure is oldest goes, so a flood of addresses costs memory
// only up to the bound.
class tcTelnetLoginGuard
{
public:
    static constexpr size_t kMaxAddresses = 1024;

    // `maxFailures` failures within `windowMs` lock an address out for `lockoutMs`.
    tcTelnetLoginGuard(int maxFailures, int64_t windowMs, int64_t lockoutMs);

    // Counts a failure of `address`; true when it is the one that locks the address out.
    [[nodiscard]] bool add_failure(uint32_t address, int64_t nowMs);
    [[nodiscard]] bool is_locked(uint32_t address, int64_t nowMs) const;

    size_t address_count() const { return m_entries.size(); }

private:
    struct tcEntry
    {
        std::vector<int64_t> failures; // within the window, oldest first
        int64_t lockedUntilMs = 0;
    };

    [[nodiscard]] bool locked(const tcEntry& entry, int64_t nowMs) const;
    void forget_expired(tcEntry& entry, int64_t nowMs) const;
    // Makes room for one more address.
    void make_room(int64_t nowMs);

    const int m_maxFailures;
    const int64_t m_windowMs;
    const int64_t m_lockoutMs;
    std::unordered_map<uint32_t, tcEntry> m_entries;
};
