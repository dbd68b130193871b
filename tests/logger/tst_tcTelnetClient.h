#pragma once

// A scripted telnet client for the tests: it sends raw bytes, telnet commands included, and waits
// for expected bytes with a time limit, so a server that stops answering fails the test instead
// of hanging it.

#include <QByteArray>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

class tcTelnetTestClient
{
public:
    static constexpr int kWaitMs = 5000;

    tcTelnetTestClient() = default;
    ~tcTelnetTestClient() { close(); }
    tcTelnetTestClient(const tcTelnetTestClient&) = delete;
    tcTelnetTestClient& operator=(const tcTelnetTestClient&) = delete;

    // `receiveBuffer` > 0 shrinks the socket's receive buffer, for a client that stops reading.
    bool connect_to(uint16_t port, int receiveBuffer = 0)
    {
        close();
        m_closed = false;
        m_received.clear();
        m_consumed = 0;
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return false;
        if (receiveBuffer > 0)
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(m_fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    bool send(const QByteArray& bytes)
    {
        return ::send(m_fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) ==
               bytes.size();
    }

    // Waits until `text` arrives after what earlier waits consumed, and consumes up to its end.
    bool expect(const QByteArray& text, int timeoutMs = kWaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const int found = m_received.indexOf(text, m_consumed);
            if (found >= 0) {
                m_consumed = found + text.size();
                return true;
            }
            const int left = timeoutMs - static_cast<int>(timer.elapsed());
            if (left <= 0 || !read_some(left))
                return false;
        }
    }

    // The next `count` bytes after what was consumed, waiting for them; fewer on a time-out.
    QByteArray next(int count, int timeoutMs = kWaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_received.size() - m_consumed < count) {
            const int left = timeoutMs - static_cast<int>(timer.elapsed());
            if (left <= 0 || !read_some(left))
                break;
        }
        const QByteArray bytes = m_received.mid(m_consumed, count);
        m_consumed += bytes.size();
        return bytes;
    }

    // What arrived and was not consumed yet, after waiting `quietMs` for more.
    QByteArray unconsumed(int quietMs = 200)
    {
        QElapsedTimer timer;
        timer.start();
        for (int left = quietMs; left > 0; left = quietMs - static_cast<int>(timer.elapsed())) {
            if (!read_some(left))
                break;
        }
        return m_received.mid(m_consumed);
    }

    // True when the server ends the connection within the time limit.
    bool wait_closed(int timeoutMs = kWaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const int left = timeoutMs - static_cast<int>(timer.elapsed());
            if (left <= 0)
                return false;
            if (!read_some(left))
                return m_closed;
        }
    }

    const QByteArray& received() const { return m_received; }

private:
    // Reads what is there, waiting up to `timeoutMs`. False on a time-out or when the stream has
    // ended.
    bool read_some(int timeoutMs)
    {
        if (m_fd < 0 || m_closed)
            return false;
        pollfd fd{m_fd, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0)
            return false;
        char bytes[4096];
        const ssize_t count = recv(m_fd, bytes, sizeof bytes, 0);
        if (count <= 0) {
            m_closed = true;
            return false;
        }
        m_received.append(bytes, static_cast<int>(count));
        return true;
    }

    int m_fd = -1;
    bool m_closed = false;
    QByteArray m_received;
    int m_consumed = 0;
};
