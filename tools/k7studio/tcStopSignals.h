#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// SIGINT and SIGTERM as events of the event loop: both are blocked and read from a signalfd, so
// no work runs in a signal handler. Block() must run before any thread starts, since a thread
// takes the signal mask of the thread that creates it. GUI or main thread only.
class tcStopSignals : public QObject
{
    Q_OBJECT

public:
    // Blocks SIGINT and SIGTERM in the calling thread; false when the mask cannot be set.
    [[nodiscard]] static bool Block();

    tcStopSignals();
    ~tcStopSignals() override;

    tcStopSignals(const tcStopSignals&) = delete;
    tcStopSignals& operator=(const tcStopSignals&) = delete;

    // False when the signalfd could not be made.
    [[nodiscard]] bool IsValid() const { return m_fd >= 0; }

signals:
    void sig_stop(int signalNumber);

private:
    void Read();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
