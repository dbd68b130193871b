#include "common/os/tcThread.h"

#include "common/os/OsTime.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

struct tcThread::tcControl
{
    std::atomic<bool> running{false};
    std::atomic<bool> finished{true};
    std::atomic<bool> stop{false};

    // The start gate: the new thread reports its id, then waits until start has named it and set
    // its priority.
    std::mutex gateMutex;
    std::condition_variable gate;
    uint32_t threadId = 0; // guarded by gateMutex
    bool open = false;     // guarded by gateMutex
};

// What the new thread receives; it owns it.
struct tcThread::tcLaunch
{
    tcThread* thread;
    std::shared_ptr<tcControl> control;
};

namespace {

int nice_for_priority(int priority)
{
    return std::clamp(-5 * std::clamp(priority, -4, 4), -20, 19);
}

// Without the privilege to raise the priority the call fails and the thread keeps the nice value
// it inherited; that is accepted.
void apply_priority(uint32_t threadId, int priority)
{
    setpriority(PRIO_PROCESS, threadId, nice_for_priority(priority));
}

// Owners give stack sizes as small as 32 KiB, sizes made for a system where they only set what is
// committed at first while the stack grows on demand up to a far larger reserve. A pthread stack
// is fixed at creation, and library code the threads call needs much more than such a size (the
// regular-expression matcher of the log purge overflowed 32 KiB). So a given size is a minimum:
// every thread gets at least the system's default stack, and never less than kMinStackSize.
constexpr size_t kMinStackSize = size_t(1) << 20;

size_t stack_size_for(size_t requested)
{
    size_t systemDefault = 0;
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &systemDefault);
        pthread_attr_destroy(&attr);
    }
    return std::max({requested, systemDefault, kMinStackSize});
}

bool wait_until_set(const std::atomic<bool>& flag, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        os_sleep(1);
    }
    return true;
}

} // namespace

tcThread::tcThread(const char* name, int priority, size_t stackSize)
    : m_name(name != nullptr ? name : ""), m_priority(priority), m_osObject(OsThread, this),
      m_stackSize(stackSize), m_control(std::make_shared<tcControl>())
{
    // Two first threads built at once must still end with a single registry mutex.
    static std::mutex creation;
    std::lock_guard<std::mutex> guard(creation);
    if (tcOsObject::get_list_mutex() == nullptr)
        tcOsObject::set_list_mutex(new tcMutex);
}

tcThread::~tcThread()
{
    std::lock_guard<tcMutex> guard(m_mutex);
    if (!m_hasHandle)
        return;
    if (!m_control->finished.load()) {
        m_control->stop.store(true);
        if (!wait_until_set(m_control->finished, kStopWaitMs)) {
            std::fprintf(stderr, "tcThread: \"%s\" (id %u) did not stop within %d ms; detached\n",
                         m_name.c_str(), get_thread_id(), kStopWaitMs);
            pthread_detach(m_handle);
            return;
        }
    }
    pthread_join(m_handle, nullptr);
}

int tcThread::start()
{
    std::lock_guard<tcMutex> guard(m_mutex);
    tcControl& control = *m_control;
    if (control.running.load())
        return 0;
    if (m_hasHandle) {
        pthread_join(m_handle, nullptr);
        m_hasHandle = false;
    }
    control.running.store(false);
    control.finished.store(false);
    control.stop.store(false);
    {
        std::lock_guard<std::mutex> gateLock(control.gateMutex);
        control.threadId = 0;
        control.open = false;
    }

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    auto launch = std::make_unique<tcLaunch>(tcLaunch{this, m_control});
    const bool created = pthread_attr_setstacksize(&attr, stack_size_for(m_stackSize)) == 0 &&
                         pthread_create(&m_handle, &attr, thread_proc, launch.get()) == 0;
    pthread_attr_destroy(&attr);
    if (!created) {
        control.finished.store(true);
        return -1;
    }
    launch.release();
    m_hasHandle = true;

    std::unique_lock<std::mutex> gateLock(control.gateMutex);
    control.gate.wait(gateLock, [&control] { return control.threadId != 0; });
    m_threadId.store(control.threadId);
    set_thread_name(m_handle, m_name.c_str());
    apply_priority(control.threadId, m_priority);
    control.open = true;
    gateLock.unlock();
    control.gate.notify_all();
    return 0;
}

void tcThread::stop()
{
    m_control->stop.store(true);
}

bool tcThread::is_running() const
{
    return m_control->running.load();
}

bool tcThread::is_finished() const
{
    return m_control->finished.load();
}

void tcThread::wait_finished() const
{
    while (!m_control->finished.load())
        os_sleep(1);
}

bool tcThread::wait_finished_for(int limitMs) const
{
    return wait_until_set(m_control->finished, limitMs);
}

std::string tcThread::get_id() const
{
    return std::to_string(get_thread_id());
}

std::string tcThread::get_info() const
{
    return "active";
}

bool tcThread::stop_requested() const
{
    return m_control->stop.load();
}

void* tcThread::thread_proc(void* arg)
{
    const std::unique_ptr<tcLaunch> launch(static_cast<tcLaunch*>(arg));
    tcControl& control = *launch->control;
    control.running.store(true);
    control.finished.store(false);
    {
        std::unique_lock<std::mutex> gateLock(control.gateMutex);
        control.threadId = os_thread_id();
        control.gate.notify_all();
        control.gate.wait(gateLock, [&control] { return control.open; });
    }
    launch->thread->run();
    control.running.store(false);
    control.finished.store(true);
    return nullptr;
}
