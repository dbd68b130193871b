#include "logger/tcLogFolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for any process id and its line feed.
constexpr size_t kPidBytes = 24;

// Opens the file for writing, or for reading alone where this user may not write it: a logger of
// another user still holds it then, and is still found.
int OpenLockFile(const QString& path, bool& writable)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW: whoever can write in the folder must not make a logger run by root write its pid
    // into a file elsewhere. O_NONBLOCK: a FIFO at the name must not hold the start.
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    writable = true;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        const int writeError = errno;
        writable = false;
        fd = ::open(name.constData(), O_RDONLY | kFlags);
        // A file that is missing too says less than why it could not be made.
        if (fd < 0)
            errno = writeError;
    }
    return fd;
}

qint64 ReadPid(int fd)
{
    char text[kPidBytes];
    const ssize_t count = ::pread(fd, text, sizeof text, 0);
    // The holder may be between emptying the file and writing its pid.
    if (count <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = QByteArray(text, static_cast<int>(count)).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

void WritePid(int fd)
{
    // Emptied first, so a shorter pid leaves no digits of an earlier, longer one behind. Without
    // its pid the lock still holds; a refused logger then names no process.
    const QByteArray text = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        static_cast<void>(::pwrite(fd, text.constData(), static_cast<size_t>(text.size()), 0));
}

// Root's console logger would otherwise leave a file that the service's own account may only
// read, and the service could not write its pid there.
void HandToFolderOwner(int fd, const struct stat& file, const QString& folder)
{
    struct stat owner = {};
    if (::geteuid() != 0 || ::stat(QFile::encodeName(folder).constData(), &owner) != 0)
        return;
    if (file.st_uid != owner.st_uid || file.st_gid != owner.st_gid)
        static_cast<void>(::fchown(fd, owner.st_uid, owner.st_gid));
}

} // namespace

tcLogFolderLock::tcLogFolderLock(const QString& folder)
    : m_folder(folder), m_path(folder + QLatin1Char('/') + QLatin1String(kFileName))
{}

tcLogFolderLock::~tcLogFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

tcLogFolderLock::teResult tcLogFolderLock::Take()
{
    if (m_fd >= 0)
        return teResult::Held;
    m_holderPid = 0;
    errno = 0;
    if (!QDir().mkpath(m_folder)) {
        m_error = errno != 0 ? errno : EIO;
        return m_result = teResult::Failed;
    }
    bool writable = false;
    const int fd = OpenLockFile(m_path, writable);
    if (fd < 0) {
        m_error = errno;
        return m_result = teResult::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno;
        const bool busy = m_error == EWOULDBLOCK;
        if (busy)
            m_holderPid = ReadPid(fd);
        ::close(fd);
        return m_result = busy ? teResult::Busy : teResult::Failed;
    }
    m_fd = fd;
    m_error = 0;
    // Only a file of this folder alone is emptied: a hard link planted at the name would make a
    // logger run by root empty the file it links to.
    struct stat file = {};
    if (writable && ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_nlink == 1) {
        HandToFolderOwner(fd, file, m_folder);
        WritePid(fd);
    }
    return m_result = teResult::Held;
}

QString tcLogFolderLock::Refusal() const
{
    if (m_result == teResult::Busy) {
        const QString holder = m_holderPid > 0
                                   ? QStringLiteral("Another logger, process %1,").arg(m_holderPid)
                                   : QStringLiteral("Another logger");
        return QStringLiteral("%1 runs on the log folder %2: this one does not start.")
            .arg(holder, m_folder);
    }
    return QStringLiteral(
               "Cannot lock the log folder %1 through %2: %3. The logger does not start.")
        .arg(m_folder, QLatin1String(kFileName), QString::fromLocal8Bit(std::strerror(m_error)));
}
