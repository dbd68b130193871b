/*
 * Computes the SHA-256 of a list of files in a background task. The worker fills a list of its
 * own, held by a shared pointer, and the finished list is copied to m_results when the task
 * reports that it is done. A file that fails gets an error text in its result and the run goes on
 * with the next.
 */
#include "gui/transfer/tcReleaseHasher.h"

#include "common/platform/PlainFile.h"
#include "gui/transfer/tcBackgroundTask.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

// The stop request is looked at between blocks of this size.
constexpr qint64 kHasherBlockBytes = 1024 * 1024;

// False when stopped or the file could not be read to its end.
bool HasherDigest(QFile& file, QCryptographicHash& hash, const std::atomic<bool>& stop)
{
    QByteArray block(int(kHasherBlockBytes), Qt::Uninitialized);
    for (;;) {
        // Looked at before each read, so a stop waits for one block at most, not for a whole file.
        if (stop)
            return false;
        const qint64 got = file.read(block.data(), kHasherBlockBytes);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        hash.addData(block.constData(), int(got));
    }
}

} // namespace

tcReleaseHasher::tcReleaseHasher(QObject* parent)
    : QObject(parent), m_task(new tcBackgroundTask(this))
{
    connect(m_task, &tcBackgroundTask::sig_done, this, &tcReleaseHasher::TakeResults);
}

tcReleaseHasher::~tcReleaseHasher()
{
    Stop();
}

bool tcReleaseHasher::IsRunning() const
{
    return m_task->IsRunning();
}

bool tcReleaseHasher::Start(const QStringList& files)
{
    if (IsRunning())
        return false;
    auto results = std::make_shared<QList<tsResult>>();
    // The lambda captures the list and the paths by value and not this object, so the worker
    // touches no member.
    const bool started = m_task->Start([results, files](const std::atomic<bool>& stopping) {
        for (const QString& path : files) {
            if (stopping)
                return;
            tsResult result{path, QByteArray(), QString()};
            QCryptographicHash hash(QCryptographicHash::Sha256);
            QFile file;
            if (!QFileInfo::exists(path)) {
                result.error = QStringLiteral("%1 does not exist.\n").arg(path);
            } else if (OpenPlainFile(file, path) != tcPlainFile::teOpen::kOpened ||
                       !HasherDigest(file, hash, stopping)) {
                // A FIFO or device is refused unread: reading it might never end.
                result.error = QStringLiteral("%1 cannot be read.\n").arg(path);
            } else {
                // A digest is stored as 64 lower-case hexadecimal digits; it stays empty when
                // there is an error.
                result.sha256 = hash.result().toHex();
            }
            results->append(result);
        }
    });
    if (started)
        m_running = results;
    return started;
}

void tcReleaseHasher::Stop()
{
    static_cast<void>(m_task->Stop());
}

void tcReleaseHasher::TakeResults()
{
    // Needs the list that Start stored. The results are in place before the signal, so a connected
    // slot can read them.
    m_results = *m_running;
    m_running.reset();
    emit sig_hashed();
}
