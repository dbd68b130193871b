#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO without a writer or a reader, as an operator may choose one by mistake: whatever opens it
// to read waits for a writer for ever, and whatever opens it to write waits for a reader, on
// whichever thread it opens it. A program that does so must fail its test, not hang it: from
// kReleaseAfterMs on, a thread of the fixture plays the other end for as long as the fixture
// lives. It opens the FIFO for writing without waiting and closes it again, which lets a reader
// waiting in its open go on, to read the end at once; and it opens it for reading without
// waiting, which lets a writer waiting in its open go on, and keeps that end open, reading
// whatever comes, once it finds a writer there. Released() then says that someone had waited.
class tcWriterlessFifo
{
public:
    static constexpr int kReleaseAfterMs = 5000;

    explicit tcWriterlessFifo(const QString& path) : m_path(path)
    {
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (m_made)
            m_watchdog = std::thread([this] { Watch(); });
    }
    ~tcWriterlessFifo()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_all();
        if (m_watchdog.joinable())
            m_watchdog.join();
    }
    tcWriterlessFifo(const tcWriterlessFifo&) = delete;
    tcWriterlessFifo& operator=(const tcWriterlessFifo&) = delete;

    bool IsMade() const { return m_made; }
    const QString& Path() const { return m_path; }
    // Waits for a release under way: a program let go on may be back before its releaser is done.
    bool Released() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_released;
    }
    // Still a FIFO at its path: nothing was put in its place.
    bool IsInPlace() const
    {
        struct stat info
        {};
        return ::lstat(QFile::encodeName(m_path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    }

private:
    void Watch()
    {
        const QByteArray name = QFile::encodeName(m_path);
        const auto ending = [this] { return m_ending; };
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(kReleaseAfterMs), ending))
            return;
        int readEnd = -1;
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(10), ending)) {
            if (readEnd < 0) {
                ReleaseReader(name);
                readEnd = ReleaseWriter(name);
            }
            if (readEnd >= 0)
                Drain(readEnd);
        }
        if (readEnd >= 0)
            ::close(readEnd);
    }

    // A descriptor of the FIFO opened with `flags` without waiting, or -1; -1 too when something
    // else has taken its name.
    static int OpenFifo(const QByteArray& name, int flags)
    {
        const int fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC);
        struct stat info
        {};
        if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void ReleaseReader(const QByteArray& name)
    {
        // Fails at once (ENXIO) while nobody has it open to read.
        const int fd = OpenFifo(name, O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            m_released = true;
        }
    }

    // The read end, kept when a writer is there (one waiting in its open counts as one, and goes
    // on now): its reads then find data or would wait, where without a writer they end at once.
    // Kept open, so that the writer's writes never meet a FIFO without a reader.
    int ReleaseWriter(const QByteArray& name)
    {
        const int fd = OpenFifo(name, O_RDONLY);
        if (fd < 0)
            return -1;
        char byte = 0;
        const ssize_t got = ::read(fd, &byte, 1);
        if (got > 0 || (got < 0 && errno == EAGAIN)) {
            m_released = true;
            return fd;
        }
        ::close(fd);
        return -1;
    }

    static void Drain(int fd)
    {
        char bytes[4096];
        while (::read(fd, bytes, sizeof bytes) > 0) {}
    }

    const QString m_path;
    bool m_made = false;
    // Held by the watchdog while it plays the other end; guards the two flags below.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    bool m_ending = false;
    std::thread m_watchdog;
};
