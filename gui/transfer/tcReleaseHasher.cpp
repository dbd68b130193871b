#include "gui/transfer/tcReleaseHasher.h"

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
    connect(m_task, &tcBackgroundTask::sig_done, this, &tcReleaseHasher::sig_hashed);
}

tcReleaseHasher::~tcReleaseHasher()
{
    Stop();
}

bool tcReleaseHasher::IsRunning() const
{
    return m_task->IsRunning();
}

void tcReleaseHasher::Start(const QStringList& files)
{
    if (IsRunning())
        return;
    m_stop = false;
    m_results.clear();
    m_task->Start([this, files] {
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
}

void tcReleaseHasher::Stop()
{
    m_stop = true;
    m_task->Wait();
}
