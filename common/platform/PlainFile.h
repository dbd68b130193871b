#pragma once

#include <QFile>
#include <QString>

// A file the operator chose, opened to be read or written only when it is a plain file. What else
// a name can stand for may never answer: opening a FIFO waits for ever for a program at its other
// end, to read without a writer and to write without a reader, and a device or a FIFO can be read
// without end. So the name is opened without waiting (O_NONBLOCK), the open descriptor is asked
// what it is (fstat), and only a regular file is kept, made blocking again and read or written
// through that very descriptor, so that nothing can take the name's place between the check and
// the reads or writes. A link is followed, as the operator may choose through one.
//
// Any thread; one object is used by one thread at a time.
class tcPlainFile
{
public:
    enum class teOpen {
        kOpened,
        // Missing (when it is not to be made), not permitted, or the system refused a descriptor.
        kCannotOpen,
        // A folder, a FIFO, a device or a socket: closed again unread and unwritten.
        kNotPlain
    };

    tcPlainFile() = default;
    ~tcPlainFile();
    tcPlainFile(tcPlainFile&& other) noexcept;
    tcPlainFile& operator=(tcPlainFile&& other) noexcept;
    tcPlainFile(const tcPlainFile&) = delete;
    tcPlainFile& operator=(const tcPlainFile&) = delete;

    // Opens `path` to be read (`mode` ReadOnly) or written (`mode` WriteOnly): a file to be written
    // is made when missing unless `mode` has ExistingOnly, is emptied only once it proved a plain
    // file when `mode` has Truncate, and is written at its end when `mode` has Append. A file open
    // before is closed first, also when this one fails.
    [[nodiscard]] teOpen Open(const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly);
    bool IsOpen() const { return m_fd >= 0; }

    // Hands the descriptor to `file`, opened with `mode` (the one it was opened with, optionally
    // Text), which closes it when it closes; false, with the descriptor closed, when nothing was
    // open or `file` refused it. Nothing is open here afterwards.
    [[nodiscard]] bool MoveInto(QFile& file, QIODevice::OpenMode mode = QIODevice::ReadOnly);

private:
    void Close();

    int m_fd = -1;
};

// Hands an open descriptor to `file`, opened with `mode`, which closes it when it closes; false,
// with the descriptor closed, when `file` refuses it. Either way the caller holds it no more.
[[nodiscard]] bool OpenOnDescriptor(QFile& file, int fd, QIODevice::OpenMode mode);

// Opens `path` into `file` with `mode` as tcPlainFile does; `file` needs no name.
[[nodiscard]] tcPlainFile::teOpen OpenPlainFile(QFile& file, const QString& path,
                                                QIODevice::OpenMode mode = QIODevice::ReadOnly);

// For a save that puts a new file in its target's place (QSaveFile), which never waits but would
// replace a FIFO, a socket or a device: true when `path` is there and is not a plain file, asked
// as a save opens it, without making or changing anything.
[[nodiscard]] bool IsNotPlainTarget(const QString& path);

// What the operator is told, in the program's one wording, of a chosen file refused as kNotPlain:
// to be read, and to be saved.
QString NotPlainFileText(const QString& path);
QString NotPlainSaveText(const QString& path);
