#pragma once

#include <QObject>

#include <functional>

class QThread;

// One piece of work on a thread of its own, so that the window stays live while it reads or
// removes files. The owner lives on the GUI thread and hears the end there as sig_done; the work
// must leave everything else of the owner alone until then. One run at a time. Wait blocks until
// the run ended, and no sig_done follows for it; destroying the task waits as well, so an owner
// whose work uses its own members waits in its own destructor, before they go.
class tcBackgroundTask : public QObject
{
    Q_OBJECT

public:
    explicit tcBackgroundTask(QObject* parent = nullptr);
    ~tcBackgroundTask() override;
    tcBackgroundTask(const tcBackgroundTask&) = delete;
    tcBackgroundTask& operator=(const tcBackgroundTask&) = delete;

    // Ignored while a run is going on.
    void Start(const std::function<void()>& work);
    void Wait();
    bool IsRunning() const { return m_thread != nullptr; }

signals:
    void sig_done();

private:
    void Finished();

    QThread* m_thread = nullptr;
    // Counts the runs started and waited for, so that a waited run's end is not taken for another.
    int m_run = 0;
};
