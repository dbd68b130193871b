#include "common/platform/PlainFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

tcPlainFile::~tcPlainFile()
{
    Close();
}

tcPlainFile::tcPlainFile(tcPlainFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

tcPlainFile& tcPlainFile::operator=(tcPlainFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void tcPlainFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

namespace {

// What a name is when its open failed: ENXIO is a FIFO without a reader, a socket or a device
// without its driver, EISDIR a folder opened to be written.
tcPlainFile::teOpen Refused(int error)
{
    return error == ENXIO || error == EISDIR ? tcPlainFile::teOpen::kNotPlain
                                             : tcPlainFile::teOpen::kCannotOpen;
}

int OpenFlags(QIODevice::OpenMode mode)
{
    if (!(mode & QIODevice::WriteOnly))
        return O_RDONLY;
    int flags = O_WRONLY;
    if (!(mode & QIODevice::ExistingOnly))
        flags |= O_CREAT;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    return flags;
}

} // namespace

tcPlainFile::teOpen tcPlainFile::Open(const QString& path, QIODevice::OpenMode mode)
{
    Q_ASSERT((mode & QIODevice::ReadWrite) != QIODevice::ReadWrite);
    Close();
    const int fd =
        ::open(QFile::encodeName(path).constData(), OpenFlags(mode) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return Refused(errno);
    struct stat info
    {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return teOpen::kCannotOpen;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return teOpen::kNotPlain;
    }
    // Emptied only now that it proved a plain file: O_TRUNC acts in the open, before anything is
    // known of what the name stands for.
    if ((mode & QIODevice::Truncate) && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return teOpen::kCannotOpen;
    }
    // Reads and writes wait as usual from here on: a plain file's never wait for another program.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return teOpen::kCannotOpen;
    }
    m_fd = fd;
    return teOpen::kOpened;
}

bool tcPlainFile::MoveInto(QFile& file, QIODevice::OpenMode mode)
{
    const int fd = std::exchange(m_fd, -1);
    return fd >= 0 && OpenOnDescriptor(file, fd, mode);
}

bool OpenOnDescriptor(QFile& file, int fd, QIODevice::OpenMode mode)
{
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

tcPlainFile::teOpen OpenPlainFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    tcPlainFile plain;
    const tcPlainFile::teOpen opened = plain.Open(path, mode);
    if (opened != tcPlainFile::teOpen::kOpened)
        return opened;
    return plain.MoveInto(file, mode) ? opened : tcPlainFile::teOpen::kCannotOpen;
}

bool IsNotPlainTarget(const QString& path)
{
    return tcPlainFile().Open(path, QIODevice::WriteOnly | QIODevice::ExistingOnly) ==
           tcPlainFile::teOpen::kNotPlain;
}

namespace {

QString NotPlainText(const QString& path, const QString& done)
{
    return QStringLiteral("File %1 was not %2: it is not a plain file.").arg(path, done);
}

} // namespace

QString NotPlainFileText(const QString& path)
{
    return NotPlainText(path, QStringLiteral("read"));
}

QString NotPlainSaveText(const QString& path)
{
    return NotPlainText(path, QStringLiteral("written"));
}
