#include "common/os/OsTime.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr size_t kThreadNameMax = 15;

// Asked of the kernel once per thread: every lock of a tcMutex records the locker's id, and a
// system call on each would slow the log intake down.
thread_local uint32_t t_threadId = 0;

// A forked child runs on in a copy of the forking thread, under an id of its own.
void forget_thread_id()
{
    t_threadId = 0;
}

uint64_t monotonic_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void os_sleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t os_uptime_ms()
{
    const uint64_t now = monotonic_ms();
    static const uint64_t base = now;
    return os_uptime_ms_from(now, base);
}

uint32_t os_uptime_ms_from(uint64_t ticks, uint64_t base)
{
    return static_cast<uint32_t>(std::max(ticks, base) - base);
}

uint32_t os_thread_id()
{
    static const bool forkHandled = pthread_atfork(nullptr, nullptr, forget_thread_id) == 0;
    static_cast<void>(forkHandled);
    if (t_threadId == 0)
        t_threadId = static_cast<uint32_t>(gettid());
    return t_threadId;
}

void set_thread_name(pthread_t thread, const char* name)
{
    const std::string cut = std::string(name != nullptr ? name : "").substr(0, kThreadNameMax);
    pthread_setname_np(thread, cut.c_str());
}
