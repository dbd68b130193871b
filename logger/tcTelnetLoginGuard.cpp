/*
 * Decides, from failed logins recorded per source address, whether an address is locked out.
 * add_failure drops the failures that have left the window, records the new one and starts a
 * lockout at the limit; is_locked only reads the result. All times come in as arguments, so both
 * must be given the same clock. A new address passes through make_room first, which keeps the
 * table within kMaxAddresses.
 */
#include "logger/tcTelnetLoginGuard.h"

#include <algorithm>
#include <iterator>

// A limit below 1 is raised to 1, so the first failure then locks the address out.
tcTelnetLoginGuard::tcTelnetLoginGuard(int maxFailures, int64_t windowMs, int64_t lockoutMs)
    : m_maxFailures(std::max(maxFailures, 1)), m_windowMs(windowMs), m_lockoutMs(lockoutMs)
{}

// A failure during a lockout is neither counted nor prolongs it. With a limit of 3 and a window of
// 1000 ms, failures at 0, 400 and 900 lock the address at 900; with the third at 1000 the first
// has just expired and two remain.
bool tcTelnetLoginGuard::add_failure(uint32_t address, int64_t nowMs)
{
    auto found = m_entries.find(address);
    if (found == m_entries.end()) {
        make_room(nowMs);
        found = m_entries.emplace(address, tcEntry()).first;
    }
    tcEntry& entry = found->second;
    if (locked(entry, nowMs))
        return false;
    forget_expired(entry, nowMs);
    entry.failures.push_back(nowMs);
    if (static_cast<int>(entry.failures.size()) < m_maxFailures)
        return false;
    // The count starts from nothing once the lockout ends.
    entry.failures.clear();
    entry.lockedUntilMs = nowMs + m_lockoutMs;
    return true;
}

bool tcTelnetLoginGuard::is_locked(uint32_t address, int64_t nowMs) const
{
    const auto found = m_entries.find(address);
    return found != m_entries.end() && locked(found->second, nowMs);
}

bool tcTelnetLoginGuard::locked(const tcEntry& entry, int64_t nowMs) const
{
    return nowMs < entry.lockedUntilMs;
}

void tcTelnetLoginGuard::forget_expired(tcEntry& entry, int64_t nowMs) const
{
    // Failures are appended in time order, so everything before the first one still in the window
    // has expired.
    const auto firstKept =
        std::find_if(entry.failures.begin(), entry.failures.end(),
                     [&](int64_t failedMs) { return nowMs - failedMs < m_windowMs; });
    entry.failures.erase(entry.failures.begin(), firstKept);
}

void tcTelnetLoginGuard::make_room(int64_t nowMs)
{
    if (m_entries.size() < kMaxAddresses)
        return;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        forget_expired(it->second, nowMs);
        const bool idle = it->second.failures.empty() && !locked(it->second, nowMs);
        it = idle ? m_entries.erase(it) : std::next(it);
    }
    if (m_entries.size() < kMaxAddresses)
        return;
    // Every address left has failed within the window or is locked out: an unlocked one loses
    // its count before a lockout is lifted early.
    const auto sooner = [&](const auto& a, const auto& b) {
        const bool aLocked = locked(a.second, nowMs);
        const bool bLocked = locked(b.second, nowMs);
        if (aLocked != bLocked)
            return !aLocked;
        return aLocked ? a.second.lockedUntilMs < b.second.lockedUntilMs
                       : a.second.failures.back() < b.second.failures.back();
    };
    // The sweep above erased unlocked entries without failures, so back() in the comparison has an
    // element to read.
    m_entries.erase(std::min_element(m_entries.begin(), m_entries.end(), sooner));
}
