#pragma once

#include "common/os/tcMutex.h"
#include "common/os/tcOsObject.h"

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The base of every thread of the programs: a subclass supplies `run`, which loops until
// stop_requested() turns true. The object is registered so the console can list it.
//
// Lifetime: owners call stop() and wait_finished() before destroying the object. There
// is no forced end of a thread: a destructor that meets a thread still running asks it to stop
// and waits up to kStopWaitMs; a thread that ends by then is joined, one that does not is
// reported on stderr and left to run detached, its `run` working on a destroyed object. That net
// holds only for a thread already inside `run`: destroying the object right after start may leave
// the new thread calling `run` of an object that is half gone.
// start, stop and destruction come from the owner's thread; the state readers from any thread.
class tcThread
{
public:
    // The programs' priority values. Linux gives ordinary threads no priority classes, so they
    // become the nearest thing, the thread's nice value (Normal keeps nice 0, each step below is
    // 5 nicer, each step above 5 less nice, bounded to -20..19). Raising a thread above the
    // nice value it inherited needs privilege; without it the thread keeps that value.
    enum tePriority : int {
        Lowest = -2,
        BelowNormal = -1,
        Normal = 0,
        AboveNormal = 1,
        Highest = 2,
        TimeCritical = 15,
    };

    static constexpr int kStopWaitMs = 2000;

    // `stackSize` is a minimum: a thread gets at least the system's default stack and at least
    // 1 MiB, so 0 and every smaller size give that. A null name counts as empty.
    tcThread(const char* name, int priority, size_t stackSize);
    virtual ~tcThread();
    tcThread(const tcThread&) = delete;
    tcThread& operator=(const tcThread&) = delete;

    // 0 when a thread was started or is still running (then nothing is created), -1 when the
    // thread could not be created. The new thread is named and given its priority before `run`
    // begins. Starting again after the last run ended joins the ended thread and starts a new one.
    [[nodiscard]] virtual int start();
    // Asks `run` to return and returns at once.
    virtual void stop();

    bool is_running() const;
    bool is_finished() const;
    // For the owner, after stop(), from its own thread. The first waits until `run` has returned
    // however long that takes, for threads that work on their owner's objects; the second gives
    // up after `limitMs` and says whether the thread ended.
    void wait_finished() const;
    [[nodiscard]] bool wait_finished_for(int limitMs) const;

    // The kernel thread id of the latest start, 0 before the first.
    uint32_t get_thread_id() const { return m_threadId.load(); }

    // Texts for the console's listing; they take no lock.
    std::string get_name() const { return m_name; }
    std::string get_id() const;
    std::string get_info() const;
    int get_priority() const { return m_priority; }

protected:
    virtual void run() = 0;
    bool stop_requested() const;

private:
    struct tcControl;
    struct tcLaunch;

    static void* thread_proc(void* arg);

    tcMutex m_mutex; // guards the pthread handle: start against destruction
    std::string m_name;
    int m_priority;
    std::atomic<uint32_t> m_threadId{0};
    // After what a console's listing reads, so the entry is listed only while those members exist.
    tcOsObject m_osObject;
    size_t m_stackSize;
    pthread_t m_handle{};
    bool m_hasHandle = false; // a thread was created and is not yet joined
    // State that the running thread writes; it holds its own reference, so it stays valid for a
    // thread left detached by the destructor.
    std::shared_ptr<tcControl> m_control;
};
