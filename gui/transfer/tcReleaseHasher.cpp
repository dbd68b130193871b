#include "gui/transfer/tcReleaseHasher.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// The stop request is looked at between blocks of this size.
constexpr qint64 kHasherBlockBytes = 1024 * 1024;

// False when stopped or the file could not be read to its end.
bool HasherDigest(QFile& file, QCryptographicHash& hash, const std::atomic<bool>& stop)
{
    QByteArray block(int(kHasherBlockBytes), Qt::Uninitialized);
    for (;;) {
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

tcReleaseHasher::tcReleaseHasher(QObject* parent) : QObject(parent) {}

tcReleaseHasher::~tcReleaseHasher()
{
    Stop();
}

void tcReleaseHasher::Start(const QStringList& files)
{
    if (m_thread != nullptr)
        return;
    m_stop = false;
    m_results.clear();
    m_thread = QThread::create([this, files] {
        for (const QString& path : files) {
            if (m_stop)
                return;
            tsResult result{path, QByteArray(), QString()};
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (!file.exists()) {
                result.error = QStringLiteral("%1 does not exist.\n").arg(path);
            } else if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) ||
                       !HasherDigest(file, hash, m_stop)) {
                // A fifo or device is never opened: reading it might never end.
                result.error = QStringLiteral("%1 cannot be read.\n").arg(path);
            } else {
                result.sha256 = hash.result().toHex();
            }
            m_results.append(result);
        }
    });
    // Queued to this object's thread, where the owner waits. The end of a run stopped meanwhile
    // may still be queued when the next one starts: the run's number tells them apart.
    connect(m_thread, &QThread::finished, this, [this, run = ++m_run] {
        if (run == m_run)
            Finished();
    });
    m_thread->start();
}

void tcReleaseHasher::Stop()
{
    if (m_thread == nullptr)
        return;
    m_stop = true;
    ++m_run;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void tcReleaseHasher::Finished()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit sig_hashed();
}
