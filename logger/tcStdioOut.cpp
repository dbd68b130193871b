#include "logger/tcStdioOut.h"

#include "common/core/tcScopedLock.h"
#include "common/os/OsTime.h"
#include "common/os/tcMutex.h"
#include "common/os/tcThread.h"

#include <limits.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

// How often the thread looks at its stop flag while it waits.
constexpr int kPollMs = 100;
// Written at most this much at once: a pipe that polls writable takes it without waiting.
constexpr size_t kChunk = PIPE_BUF;
// Kept free in the queue, so the drop report always fits.
constexpr size_t kMarkerRoom = 40;

// What a dropped text counts as: its lines, a prompt without one as one.
size_t line_count(const std::string& text)
{
    return std::max<size_t>(1, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
}

} // namespace

class tcStdioOut::tcWriterThrd : public tcThread
{
public:
    tcWriterThrd(int fd, size_t limit)
        : tcThread("STDOUT", tcThread::Normal, 0), m_fd(fd), m_limit(limit),
          m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {}
    ~tcWriterThrd() override
    {
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
    }

    void push(const std::string& text)
    {
        tcScopedLock lock(m_mutex);
        if (m_outputGone)
            return;
        const bool wasEmpty = m_bytes.empty();
        if (m_bytes.size() + text.size() + kMarkerRoom > m_limit) {
            m_droppedLines += line_count(text);
            return;
        }
        append_marker();
        m_bytes += text;
        if (wasEmpty)
            wake();
    }

    // Queues the drop report of text dropped since the last one; the room is kept for it.
    void append_marker()
    {
        tcScopedLock lock(m_mutex);
        if (m_droppedLines == 0)
            return;
        char marker[kMarkerRoom];
        std::snprintf(marker, sizeof marker, "[%zu lines dropped]\n", m_droppedLines);
        m_bytes += marker;
        m_droppedLines = 0;
        wake();
    }

    void stop() override
    {
        tcThread::stop();
        wake();
    }

protected:
    void run() override
    {
        using tcClock = std::chrono::steady_clock;
        // While stopping: the last time the output took something, or the stop was seen.
        tcClock::time_point lastProgress;
        bool stopSeen = false;
        while (true) {
            if (stop_requested() && !stopSeen) {
                stopSeen = true;
                lastProgress = tcClock::now();
            }
            std::string chunk;
            {
                tcScopedLock lock(m_mutex);
                chunk = m_bytes.substr(0, kChunk);
            }
            if (chunk.empty()) {
                if (stopSeen)
                    return;
                wait_for(m_wakeFd, POLLIN);
                eventfd_t drained = 0;
                static_cast<void>(eventfd_read(m_wakeFd, &drained));
                continue;
            }
            if (stopSeen && tcClock::now() - lastProgress >= std::chrono::milliseconds(kDrainMs))
                return;
            if (!wait_for(m_fd, POLLOUT))
                continue;
            const ssize_t written = ::write(m_fd, chunk.data(), chunk.size());
            if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            tcScopedLock lock(m_mutex);
            if (written <= 0) {
                // The output is gone (a closed pipe or terminal): nothing will take text again.
                m_outputGone = true;
                m_bytes.clear();
                return;
            }
            m_bytes.erase(0, static_cast<size_t>(written));
            lastProgress = tcClock::now();
        }
    }

private:
    // Whether `fd` became ready for `events` within the poll interval.
    static bool wait_for(int fd, short events)
    {
        pollfd waiting{fd, events, 0};
        if (fd < 0)
            return false;
        return ::poll(&waiting, 1, kPollMs) > 0 && waiting.revents != 0;
    }

    void wake()
    {
        if (m_wakeFd >= 0)
            static_cast<void>(eventfd_write(m_wakeFd, 1));
    }

    const int m_fd;
    const size_t m_limit;
    const int m_wakeFd; // tells the waiting thread of new text or the stop; -1 without one
    tcMutex m_mutex;    // guards the members below; never held while writing to the output
    std::string m_bytes;
    size_t m_droppedLines = 0;
    bool m_outputGone = false;
};

tcStdioOut::tcStdioOut(int fd, size_t limit) : m_thread(std::make_unique<tcWriterThrd>(fd, limit))
{}

tcStdioOut::~tcStdioOut()
{
    m_thread->append_marker();
    m_thread->stop();
    for (int waited = 0; !m_thread->is_finished() && waited < kDrainMs + tcThread::kStopWaitMs;
         ++waited)
        os_sleep(1);
    // A thread still caught in a write keeps its object: the process is ending, and freeing it
    // under the thread would be worse than leaving it.
    if (!m_thread->is_finished())
        static_cast<void>(m_thread.release());
}

int tcStdioOut::start()
{
    return m_thread->start();
}

void tcStdioOut::write(const std::string& text)
{
    m_thread->push(text);
}
