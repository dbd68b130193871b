#include "gui/transfer/tcSysUpdateWorkerThread.h"

#include "gui/transfer/tcSysUpdateFileWorker.h"

#include <QDebug>

tcSysUpdateWorkerThread::tcSysUpdateWorkerThread(int workerIndex, tcSquareManager& hub)
    : m_thread(std::make_unique<QThread>()), m_worker(new tcSysUpdateFileWorker(workerIndex, hub))
{
    // Names the system thread too, for debuggers and ps.
    m_thread->setObjectName(QStringLiteral("UpdWorker%1").arg(workerIndex));
}

tcSysUpdateWorkerThread::~tcSysUpdateWorkerThread()
{
    (void)Stop();
}

void tcSysUpdateWorkerThread::Start()
{
    if (m_started || m_stopRequested)
        return;
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::started, m_worker, &tcSysUpdateFileWorker::process);
    m_started = true;
    m_thread->start(QThread::InheritPriority);
}

void tcSysUpdateWorkerThread::RequestStop()
{
    if (m_stopRequested)
        return;
    m_stopRequested = true;
    tcSysUpdateFileWorker* worker = m_worker;
    m_worker = nullptr;
    if (!m_started) {
        delete worker;
        return;
    }
    // The worker's transfer and its timers live in that thread, so they are deleted there; the
    // event loop ends right after.
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            delete worker;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
}

bool tcSysUpdateWorkerThread::Stop(int waitMs)
{
    RequestStop();
    if (!m_thread)
        return false;
    if (!m_started || m_thread->wait(static_cast<unsigned long>(waitMs)))
        return true;
    // Destroying a running QThread aborts the program: it is left to end on its own.
    qWarning("%s did not end within %d ms and is left running", qPrintable(m_thread->objectName()),
             waitMs);
    (void)m_thread.release();
    return false;
}
