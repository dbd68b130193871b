#include "gui/transfer/tcBackgroundTask.h"

#include <QThread>

tcBackgroundTask::tcBackgroundTask(QObject* parent) : QObject(parent) {}

tcBackgroundTask::~tcBackgroundTask()
{
    Wait();
}

void tcBackgroundTask::Start(const std::function<void()>& work)
{
    if (m_thread != nullptr)
        return;
    m_thread = QThread::create(work);
    // Queued to this object's thread, where the owner waits. The end of a run waited for meanwhile
    // may still be queued when the next one starts: the run's number tells them apart.
    connect(m_thread, &QThread::finished, this, [this, run = ++m_run] {
        if (run == m_run)
            Finished();
    });
    m_thread->start();
}

void tcBackgroundTask::Wait()
{
    if (m_thread == nullptr)
        return;
    ++m_run;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void tcBackgroundTask::Finished()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit sig_done();
}
