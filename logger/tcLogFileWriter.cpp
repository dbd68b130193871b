/*
 * Alternates a tick of every manager with a wait of one tick; the one wake event handed to all of
 * them lets a filling buffer be written during that wait without putting off the next tick.
 */
#include "logger/tcLogFileWriter.h"

#include "logger/tcLogFileManager.h"

#include <algorithm>
#include <chrono>
#include <utility>

tcLogFileWriter::tcLogFileWriter(std::vector<tcLogFileManager*> managers, uint32_t tickMs)
    : m_managers(std::move(managers)), m_tickMs(tickMs), m_wake(std::make_shared<tcWakeEvent>())
{
    for (tcLogFileManager* manager : m_managers)
        manager->set_write_wake(m_wake);
}

void tcLogFileWriter::run(const std::function<bool()>& stopping)
{
    while (!stopping()) {
        for (tcLogFileManager* manager : m_managers)
            manager->tick();
        wait_tick(stopping);
    }
}

void tcLogFileWriter::wait_tick(const std::function<bool()>& stopping)
{
    using Clock = std::chrono::steady_clock;
    // Fixed before the loop, so early writes use up this tick's time instead of restarting it; the
    // time spent in the ticks themselves comes on top.
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(m_tickMs);
    for (Clock::time_point now = Clock::now(); now < due && !stopping(); now = Clock::now()) {
        // Rounded up: 0.4 ms left becomes 1, where truncation would give 0 and spin until due.
        // With 250 ms left, kPollMs caps the wait at 100.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        if (!m_wake->wait(static_cast<uint32_t>(std::min<int64_t>(kPollMs, left))))
            continue;
        // The wake does not say whose buffer passed its mark; asking each costs a lock.
        for (tcLogFileManager* manager : m_managers)
            manager->write_above_high_water();
    }
}
