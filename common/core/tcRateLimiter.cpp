/*
 * Tracks, per key, when a report last went out and how many were held back since; adding a key to
 * a full table first sweeps out idle ones.
 */
#include "common/core/tcRateLimiter.h"

#include <algorithm>
#include <iterator>

bool tcRateLimiter::Allow(uint64_t key, int64_t nowMs, uint64_t& suppressed)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        if (m_entries.size() >= m_sweepAt) {
            ForgetIdle(nowMs);
            m_sweepAt = std::max(kFirstSweep, m_entries.size() * 2);
        }
        m_entries.emplace(key, tcEntry{nowMs, 0});
        suppressed = 0;
        return true;
    }
    tcEntry& entry = found->second;
    if (nowMs - entry.lastMs < m_intervalMs) {
        // lastMs stays put, so a steady stream still gets through once per interval.
        ++entry.suppressed;
        return false;
    }
    suppressed = entry.suppressed;
    entry = tcEntry{nowMs, 0};
    return true;
}

void tcRateLimiter::ForgetIdle(int64_t nowMs)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const bool idle = it->second.suppressed == 0 && nowMs - it->second.lastMs >= m_intervalMs;
        it = idle ? m_entries.erase(it) : std::next(it);
    }
}
