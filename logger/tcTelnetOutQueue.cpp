/*
 * Buffers output for one socket between the threads that push and the one that sends. m_sent marks
 * how far m_bytes has gone out, so a partial send moves an offset instead of the text. Each method
 * takes m_mutex, and a negative m_fd means closed.
 */
#include "logger/tcTelnetOutQueue.h"

#include "common/core/tcScopedLock.h"

#include <sys/socket.h>

#include <cerrno>

tcTelnetOutQueue::tcTelnetOutQueue(size_t limit) : m_limit(limit) {}

void tcTelnetOutQueue::open(int fd)
{
    tcScopedLock lock(m_mutex);
    m_fd = fd;
    m_bytes.clear();
    m_sent = 0;
}

void tcTelnetOutQueue::close()
{
    tcScopedLock lock(m_mutex);
    m_fd = -1;
    m_bytes.clear();
    m_sent = 0;
}

bool tcTelnetOutQueue::push(const void* data, size_t length)
{
    tcScopedLock lock(m_mutex);
    // Only unsent bytes count: with a limit of 65536, 70000 stored and 10000 sent, 5536 more fit.
    // Subtracting cannot wrap, as unsent bytes never exceed the limit.
    if (m_fd < 0 || length > m_limit - (m_bytes.size() - m_sent))
        return false;
    m_bytes.append(static_cast<const char*>(data), length);
    return true;
}

bool tcTelnetOutQueue::has_pending() const
{
    tcScopedLock lock(m_mutex);
    return m_sent < m_bytes.size();
}

int tcTelnetOutQueue::send_pending()
{
    tcScopedLock lock(m_mutex);
    while (m_fd >= 0 && m_sent < m_bytes.size()) {
        // The mutex is held here, so a waiting send would block every pushing thread.
        const ssize_t sent = ::send(m_fd, m_bytes.data() + m_sent, m_bytes.size() - m_sent,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return -1;
            // A client that keeps reading a little never drains the queue; dropping what it has
            // read keeps the block within twice the limit.
            if (m_sent >= m_limit) {
                m_bytes.erase(0, m_sent);
                m_sent = 0;
            }
            return 0;
        }
        m_sent += static_cast<size_t>(sent);
    }
    m_bytes.clear();
    m_sent = 0;
    return 0;
}
