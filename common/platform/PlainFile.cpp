#include "common/platform/PlainFile.h"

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

tcPlainFile::teOpen tcPlainFile::Open(const QString& path)
{
    Close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return teOpen::kCannotOpen;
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
    // Reads wait as usual from here on: a plain file's reads never wait for a writer.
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
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

tcPlainFile::teOpen OpenPlainFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    tcPlainFile plain;
    const tcPlainFile::teOpen opened = plain.Open(path);
    if (opened != tcPlainFile::teOpen::kOpened)
        return opened;
    return plain.MoveInto(file, mode) ? opened : tcPlainFile::teOpen::kCannotOpen;
}

QString NotPlainFileText(const QString& path)
{
    return QStringLiteral("File %1 was not read: it is not a plain file.").arg(path);
}
