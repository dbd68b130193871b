/*
 * Copies files one after another on a worker thread and reports the outcome on the owner's thread.
 * Finished joins and deletes the worker before emitting, so the failure text is read once the
 * worker can no longer write it.
 */
#include "gui/monitoring/tcLogZipStaging.h"

#include <QDir>
#include <QFile>
#include <QThread>

tcLogZipStaging::tcLogZipStaging(QObject* parent) : QObject(parent) {}

tcLogZipStaging::~tcLogZipStaging()
{
    if (m_thread == nullptr)
        return;
    m_stop = true;
    m_thread->wait();
    delete m_thread;
}

void tcLogZipStaging::Start(const QString& from, const QString& to, const QStringList& names)
{
    if (m_thread != nullptr)
        return;
    m_stop = false;
    m_failure.clear();
    m_thread = QThread::create([this, from, to, names] {
        const QDir source(from);
        const QDir target(to);
        for (const QString& name : names) {
            if (m_stop)
                return;
            // QFile::copy does not overwrite, so a name already present in the target folder ends
            // the run as a failure.
            if (!QFile::copy(source.filePath(name), target.filePath(name))) {
                m_failure = QStringLiteral("could not copy %1").arg(name);
                return;
            }
        }
    });
    // Queued to this object's thread, where the owner waits.
    connect(m_thread, &QThread::finished, this, &tcLogZipStaging::Finished);
    m_thread->start();
}

void tcLogZipStaging::Finished()
{
    // QThread emits finished shortly before the thread has fully ended, hence the wait before the
    // delete.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit sig_staged(m_failure);
}
