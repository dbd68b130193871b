/*
 * Keeps the wake as a flag under the mutex; the wait tests it first, so an earlier set() ends it
 * at once.
 */
#include "common/os/tcWakeEvent.h"

#include <chrono>

void tcWakeEvent::set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
    }
    m_wake.notify_one();
}

bool tcWakeEvent::wait(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool woken =
        m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_set; });
    m_set = false;
    return woken;
}
