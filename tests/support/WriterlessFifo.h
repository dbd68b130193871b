#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO without a writer, as an operator may choose one by mistake: whatever opens it to read
// waits for a writer for ever, on whichever thread it opens it. A program that does so must fail
// its test, not hang it: from kReleaseAfterMs on, a thread of the fixture plays the writer for as
// long as the fixture lives, opening the FIFO for writing without waiting (which lets a reader
// waiting in its open go on, to read the end at once) and closing it again. Released() then says
// that someone had waited.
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
    bool Released() const { return m_released; }

private:
    void Watch()
    {
        const QByteArray name = QFile::encodeName(m_path);
        const auto ending = [this] { return m_ending; };
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(kReleaseAfterMs), ending))
            return;
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(10), ending)) {
            // Fails at once (ENXIO) while nobody has it open to read.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                m_released = true;
            }
        }
    }

    const QString m_path;
    bool m_made = false;
    std::atomic<bool> m_released{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ending = false;
    std::thread m_watchdog;
};
