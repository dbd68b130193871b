#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Wakes one waiting thread from any other: set() ends the current wait, or the next one when none
// is under way, so a wake given while the waiter was busy is not missed. Wakes given before a wait
// count as one, and the wait that sees them takes them.
class tcWakeEvent
{
public:
    void set();
    // True when woken (the wake is taken), false when `ms` passed first.
    [[nodiscard]] bool wait(uint32_t ms);

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_set = false; // guarded by m_mutex
};
