#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// Lets at most one report per key through in each interval, so that a peer sending the same bad
// input over and over cannot flood a log; the report that next gets through learns how many were
// held back for its key meanwhile. Keys are the caller's (a unit and a message id, a peer
// address); times are the caller's milliseconds on any clock that never goes back, so tests drive
// it. Not thread-safe: one owner, or the owner's lock.
class tcRateLimiter
{
public:
    explicit tcRateLimiter(int64_t intervalMs) : m_intervalMs(intervalMs) {}

    // Whether a report for `key` at `nowMs` goes out: the first for a key does, and then the
    // first once `intervalMs` have passed since the last one that went out. When it goes out,
    // `suppressed` is the number held back for that key since then; otherwise it is left alone.
    [[nodiscard]] bool Allow(uint64_t key, int64_t nowMs, uint64_t& suppressed);

    // Keys with a report within the interval or a count waiting to be told.
    size_t KeyCount() const { return m_entries.size(); }

private:
    struct tcEntry
    {
        int64_t lastMs = 0;
        uint64_t suppressed = 0;
    };

    // Forgets keys whose interval is over and which have nothing held back: for them the next
    // report goes out with a count of 0 either way.
    void ForgetIdle(int64_t nowMs);

    int64_t m_intervalMs;
    std::unordered_map<uint64_t, tcEntry> m_entries;
    // The table is swept when it has grown to this size, then at twice what the sweep left.
    size_t m_sweepAt = kFirstSweep;

    static constexpr size_t kFirstSweep = 256;
};
