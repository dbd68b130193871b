#include "gui/transfer/tcBackgroundTask.h"

#include <QThread>

#include <utility>

tcBackgroundTask::tcBackgroundTask(QObject* parent) : QObject(parent) {}

tcBackgroundTask::~tcBackgroundTask()
{
    static_cast<void>(Stop());
}

bool tcBackgroundTask::Start(const tfWork& work)
{
    if (m_thread != nullptr || (m_left != nullptr && !m_left->isFinished()))
        return false;
    auto stopping = std::make_shared<std::atomic<bool>>(false);
    m_stopping = stopping;
    m_thread = QThread::create([work, stopping] { work(*stopping); });
    // Queued to this object's thread, where the owner stops runs. The end of a stopped run may
    // still be queued when the next one starts: the run's number tells them apart.
    connect(m_thread, &QThread::finished, this, [this, run = ++m_run] {
        if (run == m_run)
            Finished();
    });
    m_thread->start();
    return true;
}

bool tcBackgroundTask::Stop()
{
    if (m_thread == nullptr)
        return true;
    ++m_run;
    *m_stopping = true;
    QThread* const thread = std::exchange(m_thread, nullptr);
    if (thread->wait(kStopWaitMs)) {
        delete thread;
        return true;
    }
    // Its end is caught by the connection, or it is in it already (isFinished holds from just
    // before `finished` is emitted); deleteLater twice is harmless, and the deletion waits for
    // the end of a thread that is still finishing.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished())
        thread->deleteLater();
    m_left = thread;
    return false;
}

void tcBackgroundTask::Finished()
{
    QThread* const thread = std::exchange(m_thread, nullptr);
    thread->wait();
    delete thread;
    emit sig_done();
}
