/*
 * Translates the Qt open mode into flags for ::open, because a link must be refused in that very
 * call, then passes on the descriptor.
 */
#include "common/platform/NoFollowFile.h"

#include "common/platform/PlainFile.h"

#include <fcntl.h>

bool OpenNoFollow(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    if (mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
    return fd >= 0 && OpenOnDescriptor(file, fd, mode);
}
