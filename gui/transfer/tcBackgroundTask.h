#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// One piece of work on a thread of its own, so that the window stays live while it reads or
// removes files. The owner lives on the GUI thread and hears the end there as sig_done. One run at
// a time.
//
// Nothing waits for the work without bound: a thread can hang in a read from a file system that
// no longer answers, and the window must still close. Stop raises the run's stop flag, which long
// work looks at between its pieces, and waits for the run at most kStopWaitMs; no sig_done follows
// for a stopped run, whether it ended in time or not. A run still going then is left to end on its
// own: its thread object deletes itself once it ended, and until then Start refuses another run,
// which might meet it in the same files. Destroying the task stops it. So the work holds nothing
// of its owner: what it reads and writes, it shares with the owner by shared_ptr.
class tcBackgroundTask : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStopWaitMs = 500;
    // The work, given its run's stop flag.
    using tfWork = std::function<void(const std::atomic<bool>& stopping)>;

    explicit tcBackgroundTask(QObject* parent = nullptr);
    ~tcBackgroundTask() override;
    tcBackgroundTask(const tcBackgroundTask&) = delete;
    tcBackgroundTask& operator=(const tcBackgroundTask&) = delete;

    // False, starting nothing, while a run, also a stopped one, still goes on.
    [[nodiscard]] bool Start(const tfWork& work);
    // True when no run goes on any more; false when one was left to end on its own.
    bool Stop();
    // A run was started and neither ended nor was stopped.
    bool IsRunning() const { return m_thread != nullptr; }

signals:
    void sig_done();

private:
    void Finished();

    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopping;
    // The thread of a run left to end on its own, until it deleted itself.
    QPointer<QThread> m_left;
    // Counts the runs started and stopped, so that a stopped run's end is not taken for another.
    int m_run = 0;
};
