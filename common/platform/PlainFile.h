#pragma once

#include <QFile>
#include <QString>

// A file the operator chose, opened for reading only when it is a plain file. What else a name
// can stand for may never answer: opening a FIFO without a writer waits for one for ever, and a
// device or a FIFO can be read without end. So the name is opened without waiting (O_NONBLOCK),
// the open descriptor is asked what it is (fstat), and only a regular file is kept, made blocking
// again and read from that very descriptor, so that nothing can take the name's place between the
// check and the reads. A link is followed, as the operator may choose through one.
//
// Any thread; one object is used by one thread at a time.
class tcPlainFile
{
public:
    enum class teOpen {
        kOpened,
        // Missing, not permitted, or the system refused a descriptor.
        kCannotOpen,
        // A folder, a FIFO, a device or a socket: closed again unread.
        kNotPlain
    };

    tcPlainFile() = default;
    ~tcPlainFile();
    tcPlainFile(tcPlainFile&& other) noexcept;
    tcPlainFile& operator=(tcPlainFile&& other) noexcept;
    tcPlainFile(const tcPlainFile&) = delete;
    tcPlainFile& operator=(const tcPlainFile&) = delete;

    // Opens `path` read-only; a file open before is closed first, also when this one fails.
    [[nodiscard]] teOpen Open(const QString& path);
    bool IsOpen() const { return m_fd >= 0; }

    // Hands the descriptor to `file`, opened with `mode` (ReadOnly, optionally Text), which closes
    // it when it closes; false, with the descriptor closed, when nothing was open or `file`
    // refused it. Nothing is open here afterwards.
    [[nodiscard]] bool MoveInto(QFile& file, QIODevice::OpenMode mode = QIODevice::ReadOnly);

private:
    void Close();

    int m_fd = -1;
};

// Opens `path` into `file` as tcPlainFile does; `file` needs no name.
[[nodiscard]] tcPlainFile::teOpen OpenPlainFile(QFile& file, const QString& path,
                                                QIODevice::OpenMode mode = QIODevice::ReadOnly);

// What the operator is told, in the program's one wording, of a chosen file refused as kNotPlain.
QString NotPlainFileText(const QString& path);
