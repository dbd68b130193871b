#pragma once

#include "common/os/tcWakeEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class tcLogFileManager;

// The writer of log file managers: on one thread (the service thread) it ticks them about once a
// tick, and between ticks writes a manager's buffer as soon as that buffer passes its high-water
// mark. The receive threads that fill the buffers only wake it, so they never wait for the disk.
//
// Threads: built on the set-up thread, before the managers' first line (it hands them its wake);
// run on the writing thread. The managers must outlive run.
class tcLogFileWriter
{
public:
    // How often run asks whether to stop while it waits.
    static constexpr uint32_t kPollMs = 100;

    tcLogFileWriter(std::vector<tcLogFileManager*> managers, uint32_t tickMs);
    tcLogFileWriter(const tcLogFileWriter&) = delete;
    tcLogFileWriter& operator=(const tcLogFileWriter&) = delete;

    // Ticks the managers at once and then every tick, writing early whenever a manager wakes it,
    // until `stopping` returns true; it is asked at least every kPollMs.
    void run(const std::function<bool()>& stopping);

private:
    // Waits out one tick, or until stopping, writing whenever woken.
    void wait_tick(const std::function<bool()>& stopping);

    std::vector<tcLogFileManager*> m_managers;
    uint32_t m_tickMs;
    std::shared_ptr<tcWakeEvent> m_wake;
};
