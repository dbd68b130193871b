#pragma once

#include "common/os/tcOsObject.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <string>

// A recursive lock, registered so the console can list it with the thread that took it last.
// Each lock is matched by one unlock on the same thread; the thread holding it may take it again.
// It also meets the standard BasicLockable shape, so std::lock_guard can hold it.
class tcMutex
{
public:
    tcMutex();
    virtual ~tcMutex();
    tcMutex(const tcMutex&) = delete;
    tcMutex& operator=(const tcMutex&) = delete;

    void lock();
    // Releases one level. 0, or -1 when the calling thread did not hold the lock.
    int unlock();

    // The kernel thread id of the last thread that locked it; 0 after any unlock, also the inner
    // one of a nested lock, so it is for diagnostics only.
    uint32_t get_owner() const { return m_owner.load(); }
    // 1 for the first mutex of the process, then counting up.
    int32_t get_serial() const { return m_osObject.get_serial(); }

    // Texts for the console's listing: the serial, nothing, and "owner: <id>". They take no lock.
    virtual std::string get_name() const;
    virtual std::string get_id() const;
    virtual std::string get_info() const;

private:
    tcOsObject m_osObject; // first member: registered before the lock exists, unregistered last
    std::atomic<uint32_t> m_owner{0};
    pthread_mutex_t m_mutex;
};
