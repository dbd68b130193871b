#pragma once

#include "common/os/tcMutex.h"

#include <cstddef>
#include <string>

// The bytes waiting to go out on one telnet connection. Any thread may add to it; only the server
// thread sends from it, without ever waiting for the peer. The queue is bounded so that a client
// that stops reading costs its own output, never a blocked printing thread.
class tcTelnetOutQueue
{
public:
    static constexpr size_t kDefaultLimit = 64 * 1024;

    explicit tcTelnetOutQueue(size_t limit = kDefaultLimit);
    tcTelnetOutQueue(const tcTelnetOutQueue&) = delete;
    tcTelnetOutQueue& operator=(const tcTelnetOutQueue&) = delete;

    // Accepts bytes for the connected socket `fd` from now on, starting empty.
    void open(int fd);
    // Refuses bytes from now on and forgets what was queued.
    void close();

    // Queues all of the bytes, or none of them when the queue is closed or they would pass the
    // limit: a text is never cut, so a telnet command in it stays whole.
    [[nodiscard]] bool push(const void* data, size_t length);
    [[nodiscard]] bool has_pending() const;
    // Sends as much as the socket takes at once. -1 when the peer is gone (the connection has to
    // be closed); 0 otherwise, also when bytes are left for a later call.
    [[nodiscard]] int send_pending();

private:
    mutable tcMutex m_mutex; // guards everything below
    const size_t m_limit;
    int m_fd = -1;
    std::string m_bytes;
    size_t m_sent = 0; // bytes of m_bytes already on the socket
};
