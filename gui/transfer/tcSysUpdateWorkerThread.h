#pragma once

#include <QObject>
#include <QThread>

#include <memory>

class tcSquareManager;
class tcSysUpdateFileWorker;

// One update worker and the thread it runs in, as the update dialog starts them: create, connect
// the worker's signals and slots through Worker(), Start. The hub's file transfer records of the
// worker's current unit are passed on to it here, in the GUI thread, queued as copies; the records
// of other units never wake it. Destroying it ends the worker's unit without a message to the
// unit, deletes the worker in its own thread and waits for the thread within a bounded time. GUI
// thread only, as is the hub.
class tcSysUpdateWorkerThread
{
public:
    static constexpr int kDefaultStopWaitMs = 10000;

    tcSysUpdateWorkerThread(int workerIndex, tcSquareManager& hub);
    ~tcSysUpdateWorkerThread();
    tcSysUpdateWorkerThread(const tcSysUpdateWorkerThread&) = delete;
    tcSysUpdateWorkerThread& operator=(const tcSysUpdateWorkerThread&) = delete;

    // Valid until Stop; settings and connections are made before Start.
    tcSysUpdateFileWorker* Worker() const { return m_worker; }
    QThread* Thread() const { return m_thread.get(); }

    // Moves the worker to the thread and starts it with inherited priority; the worker's
    // process runs first.
    void Start();
    // Asks the worker's thread to drop its unit, delete the worker and end, without waiting, so
    // that an owner of several lets them all wind down at once.
    void RequestStop();
    // RequestStop, then waits up to `waitMs` for the thread; true when it ended. A thread that
    // does not end in time is left to end on its own (its objects then leak) rather than killed.
    bool Stop(int waitMs = kDefaultStopWaitMs);

private:
    std::unique_ptr<QThread> m_thread;
    // The receiver of the hub's records in the GUI thread; gone before the worker is deleted.
    std::unique_ptr<QObject> m_gate;
    tcSysUpdateFileWorker* m_worker;
    bool m_started = false;
    bool m_stopRequested = false;
};
