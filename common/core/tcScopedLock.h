#pragma once

#include "common/os/tcMutex.h"

// Holds a tcMutex from construction to the end of the scope. Unlock lets a caller give the lock up
// early, for instance before handing a copied value on; the lock is released exactly once however
// often Unlock is called, so the scope's end never drops a level that an outer holder still owns.
class tcScopedLock
{
public:
    explicit tcScopedLock(tcMutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~tcScopedLock() { Unlock(); }
    tcScopedLock(const tcScopedLock&) = delete;
    tcScopedLock& operator=(const tcScopedLock&) = delete;

    void Unlock()
    {
        if (!m_held)
            return;
        m_held = false;
        // Cannot fail: this thread took the lock in the constructor and has not released it.
        static_cast<void>(m_mutex.unlock());
    }

private:
    tcMutex& m_mutex;
    bool m_held = true;
};
