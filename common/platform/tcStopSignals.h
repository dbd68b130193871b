#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// SIGINT and SIGTERM as events of the event loop: their handler only writes the signal's number to
// a pipe that the event loop reads, so no other work runs in a signal handler, and the signal mask
// stays as it was for the threads and the programs this process starts. One object at a time;
// GUI or main thread only. Destroying it gives both signals their default action back.
class tcStopSignals : public QObject
{
    Q_OBJECT

public:
    tcStopSignals();
    ~tcStopSignals() override;

    tcStopSignals(const tcStopSignals&) = delete;
    tcStopSignals& operator=(const tcStopSignals&) = delete;

    // False when the pipe or the handlers could not be set up.
    [[nodiscard]] bool IsValid() const { return m_notifier != nullptr; }

signals:
    void sig_stop(int signalNumber);

private:
    void Read();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
