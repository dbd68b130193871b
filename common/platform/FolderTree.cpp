#include "common/platform/FolderTree.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path in an error is cut in its middle past this many characters: a tree may nest thousands
// of folders.
constexpr int kTreeErrorPathChars = 200;

// One descriptor, closed when it goes.
class tcTreeFd
{
public:
    explicit tcTreeFd(int fd = -1) : m_fd(fd) {}
    ~tcTreeFd() { Reset(-1); }
    tcTreeFd(const tcTreeFd&) = delete;
    tcTreeFd& operator=(const tcTreeFd&) = delete;

    int Get() const { return m_fd; }
    void Reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The names in the folder open at `fd`, "." and ".." left out; `fd` stays open and unread.
bool TreeNames(int fd, std::vector<std::string>& names)
{
    // readdir takes the descriptor it is given: a copy of its own, closed with it.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    DIR* const dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* const name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0;
}

// Adds `bits` to the mode of the entry `name` of the folder `fd` when it lacks any of them, never
// through a link.
bool TreeAddMode(int fd, const char* name, const struct stat& info, mode_t bits)
{
    const mode_t mode = info.st_mode & 07777;
    return (mode | bits) == mode || ::fchmodat(fd, name, mode | bits, AT_SYMLINK_NOFOLLOW) == 0;
}

// Walks a tree depth first, folders before and after their entries. The folders on the way are
// frames holding the names still to visit, read once each, so a folder of many entries is listed
// once however deep its sub-folders go; only the current folder is open.
class tcTreeWalk
{
public:
    virtual ~tcTreeWalk() = default;

    bool Run(const QString& path, QString& error)
    {
        const QFileInfo root(path);
        const std::string parent = QFile::encodeName(root.absolutePath()).toStdString();
        const std::string name = QFile::encodeName(root.fileName()).toStdString();
        // Only ever named in *at calls, never read: it needs no read permission.
        tcTreeFd current(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (current.Get() < 0 || name.empty() || name == "." || name == "..") {
            Fail(std::string(), current.Get() < 0 ? errno : EINVAL);
        } else {
            m_frames.push_back({std::string(), {name}, 0});
            Walk(current);
        }
        error = m_error;
        return m_error.isEmpty();
    }

protected:
    // A folder, before its entries; false leaves them unvisited.
    virtual bool Enter(int fd, const char* name, const struct stat& info) = 0;
    // Every entry that is not a folder.
    virtual void Visit(int fd, const char* name, const struct stat& info) = 0;
    // A folder whose entries were all visited.
    virtual void Leave(int, const char*) {}

    // Records the first failure, of the entry `name` of the current folder.
    void Fail(const std::string& name, int error)
    {
        if (!m_error.isEmpty())
            return;
        m_error = QString::fromLocal8Bit(std::strerror(error));
        if (m_frames.size() >= 2)
            m_error = PathOf(name) + QStringLiteral(": ") + m_error;
    }
    // The path relative to the tree of the entry `name` of the current folder.
    QString PathOf(const std::string& name) const
    {
        std::string path;
        for (std::size_t frame = 2; frame < m_frames.size(); ++frame)
            path += m_frames[frame].name + '/';
        path += name;
        const QString text = QFile::decodeName(path.c_str());
        if (text.size() <= kTreeErrorPathChars)
            return text;
        const int half = kTreeErrorPathChars / 2;
        return text.left(half) + QStringLiteral("...") + text.right(half);
    }

private:
    struct tsFrame
    {
        std::string name;
        std::vector<std::string> entries;
        std::size_t next;
    };

    void Walk(tcTreeFd& current)
    {
        while (!m_frames.empty()) {
            tsFrame& top = m_frames.back();
            if (top.next < top.entries.size()) {
                std::string name = top.entries[top.next++];
                Step(current, name);
                continue;
            }
            // The frame of the tree's parent is the last.
            if (m_frames.size() == 1)
                return;
            const std::string name = std::move(top.name);
            m_frames.pop_back();
            // Its names are in the frame already: it is only named in *at calls.
            const int parent = ::openat(current.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (parent < 0) {
                Fail(name, errno);
                return;
            }
            current.Reset(parent);
            Leave(current.Get(), name.c_str());
        }
    }

    void Step(tcTreeFd& current, std::string& name)
    {
        struct stat info
        {};
        if (::fstatat(current.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // Gone meanwhile is as good as visited.
            if (errno != ENOENT)
                Fail(name, errno);
            return;
        }
        if (!S_ISDIR(info.st_mode)) {
            Visit(current.Get(), name.c_str(), info);
            return;
        }
        if (!Enter(current.Get(), name.c_str(), info))
            return;
        const int child =
            ::openat(current.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            Fail(name, errno);
            return;
        }
        std::vector<std::string> entries;
        if (!TreeNames(child, entries)) {
            Fail(name, errno);
            ::close(child);
            return;
        }
        current.Reset(child);
        m_frames.push_back({std::move(name), std::move(entries), 0});
    }

    QString m_error;
    std::vector<tsFrame> m_frames;
};

class tcTreeRemoval : public tcTreeWalk
{
protected:
    // Its entries can be listed and removed only with the owner's read, write and search bits.
    bool Enter(int fd, const char* name, const struct stat& info) override
    {
        if (TreeAddMode(fd, name, info, S_IRWXU))
            return true;
        Fail(name, errno);
        return false;
    }
    void Visit(int fd, const char* name, const struct stat&) override
    {
        if (::unlinkat(fd, name, 0) != 0 && errno != ENOENT)
            Fail(name, errno);
    }
    void Leave(int fd, const char* name) override
    {
        if (::unlinkat(fd, name, AT_REMOVEDIR) != 0 && errno != ENOENT)
            Fail(name, errno);
    }
};

class tcTreeOwnerWritable : public tcTreeWalk
{
public:
    explicit tcTreeOwnerWritable(const tfTreeFileVisit& onFile) : m_onFile(onFile) {}

protected:
    bool Enter(int fd, const char* name, const struct stat& info) override
    {
        if (!TreeAddMode(fd, name, info, S_IRWXU))
            Fail(name, errno);
        // Without the bits it may still be readable; a folder that is not shows when opened.
        return true;
    }
    void Visit(int fd, const char* name, const struct stat& info) override
    {
        if (!S_ISREG(info.st_mode))
            return;
        if (!TreeAddMode(fd, name, info, S_IRUSR | S_IWUSR))
            Fail(name, errno);
        if (m_onFile)
            m_onFile(PathOf(name), qint64(info.st_size));
    }

private:
    const tfTreeFileVisit& m_onFile;
};

} // namespace

bool RemoveFolderTree(const QString& path, QString& error)
{
    tcTreeRemoval removal;
    return removal.Run(path, error);
}

bool MakeFolderTreeOwnerWritable(const QString& folder, QString& error,
                                 const tfTreeFileVisit& onFile)
{
    tcTreeOwnerWritable walk(onFile);
    return walk.Run(folder, error);
}
