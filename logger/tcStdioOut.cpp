#include "logger/tcStdioOut.h"

#include "common/core/tcScopedLock.h"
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
    tcWriterThrd(int fd, size_t limit, int captureFd)
        : tcThread("STDOUT", tcThread::Normal, 0), m_fd(fd), m_limit(limit),
          m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), m_captureFd(captureFd)
    {}
    ~tcWriterThrd() override
    {
        for (const int fd : {m_wakeFd, m_captureFd}) {
            if (fd >= 0)
                ::close(fd);
        }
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
                take_captured();
                append_marker();
            }
            std::string chunk;
            {
                tcScopedLock lock(m_mutex);
                chunk = m_bytes.substr(0, kChunk);
            }
            if (stopSeen && (chunk.empty() ||
                             tcClock::now() - lastProgress >= std::chrono::milliseconds(kDrainMs)))
                return;
            // A negative descriptor is passed over by poll.
            pollfd waiting[] = {{m_wakeFd, POLLIN, 0},
                                {m_captureFd, POLLIN, 0},
                                {chunk.empty() ? -1 : m_fd, POLLOUT, 0}};
            if (::poll(waiting, 3, kPollMs) <= 0)
                continue;
            if (waiting[0].revents != 0) {
                eventfd_t drained = 0;
                static_cast<void>(eventfd_read(m_wakeFd, &drained));
            }
            if (waiting[1].revents != 0)
                take_captured();
            if (waiting[2].revents == 0)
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
    // Queues what waits in the capture pipe. A pipe that no one can write to any more is let go,
    // or it would poll ready for ever.
    void take_captured()
    {
        char bytes[kChunk];
        while (m_captureFd >= 0) {
            const ssize_t count = ::read(m_captureFd, bytes, sizeof bytes);
            if (count > 0) {
                push(std::string(bytes, static_cast<size_t>(count)));
            } else if (count == 0) {
                ::close(m_captureFd);
                m_captureFd = -1;
            } else if (errno != EINTR) {
                return;
            }
        }
    }

    void wake()
    {
        if (m_wakeFd >= 0)
            static_cast<void>(eventfd_write(m_wakeFd, 1));
    }

    const int m_fd;
    const size_t m_limit;
    const int m_wakeFd; // tells the waiting thread of new text or the stop; -1 without one
    int m_captureFd;    // -1 without one; only the thread changes it once started
    tcMutex m_mutex;    // guards the members below; never held while writing to the output
    std::string m_bytes;
    size_t m_droppedLines = 0;
    bool m_outputGone = false;
};

tcStdioOut::tcStdioOut(int fd, size_t limit, int captureFd)
    : m_thread(std::make_unique<tcWriterThrd>(fd, limit, captureFd))
{}

tcStdioOut::~tcStdioOut()
{
    m_thread->stop();
    // A thread still caught in a write keeps its object: the process is ending, and freeing it
    // under the thread would be worse than leaving it.
    if (!m_thread->wait_finished_for(kDrainMs + tcThread::kStopWaitMs))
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
