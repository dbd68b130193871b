#include "gui/transfer/tcSysUpdateWorkerThread.h"

#include "gui/comm/tcSquareManager.h"
#include "gui/transfer/tcSysUpdateFileWorker.h"

#include <QDebug>

tcSysUpdateWorkerThread::tcSysUpdateWorkerThread(int workerIndex, tcSquareManager& hub)
    : m_thread(std::make_unique<QThread>()), m_gate(std::make_unique<QObject>()),
      m_worker(new tcSysUpdateFileWorker(workerIndex, hub, false))
{
    // Names the system thread too, for debuggers and ps.
    m_thread->setObjectName(QStringLiteral("UpdWorker%1").arg(workerIndex));
    // Every record of every unit would otherwise be copied into every worker's thread; the
    // worker still checks each one against its unit.
    tcSysUpdateFileWorker* worker = m_worker;
    QObject::connect(
        &hub, &tcSquareManager::sig_square_file_x_ack_class, m_gate.get(),
        [worker](int unitId, const tcIddK7Gui::tcFileXAck& record) {
            if (unitId != worker->CurrentUnitId())
                return;
            QMetaObject::invokeMethod(
                worker,
                [worker, unitId, record] { worker->slot_square_file_x_ack_class(unitId, record); },
                Qt::QueuedConnection);
        });
    QObject::connect(
        &hub, &tcSquareManager::sig_square_file_x_data_class, m_gate.get(),
        [worker](int unitId, const tcIddK7Gui::tcFileXData& record) {
            if (unitId != worker->CurrentUnitId())
                return;
            QMetaObject::invokeMethod(
                worker,
                [worker, unitId, record] { worker->slot_square_file_x_data_class(unitId, record); },
                Qt::QueuedConnection);
        });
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
    // No record is passed on from here on, so nothing is queued to a deleted worker.
    m_gate.reset();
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
