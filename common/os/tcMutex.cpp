/*
 * Wraps a recursive pthread mutex and keeps the locker's thread id beside it, in an atomic that
 * get_info reads without locking.
 */
#include "common/os/tcMutex.h"

#include "common/os/OsTime.h"

tcMutex::tcMutex() : m_osObject(OsMutex, this)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

tcMutex::~tcMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

void tcMutex::lock()
{
    pthread_mutex_lock(&m_mutex);
    m_owner.store(os_thread_id());
}

int tcMutex::unlock()
{
    // Cleared before the release: afterwards, this store could erase the id of the next thread to
    // lock.
    m_owner.store(0);
    return pthread_mutex_unlock(&m_mutex) == 0 ? 0 : -1;
}

std::string tcMutex::get_name() const
{
    return std::to_string(get_serial());
}

std::string tcMutex::get_id() const
{
    return std::string();
}

std::string tcMutex::get_info() const
{
    return "owner: " + std::to_string(get_owner());
}
