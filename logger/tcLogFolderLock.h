#pragma once

#include <QString>
#include <QtGlobal>

// Keeps a second logger off a log folder that a logger already writes in: both would receive every
// datagram and write it into the same files, doubling or interleaving the lines.
//
// The lock is flock on the file "K7Logger.lock" in the folder, held by an open descriptor for the
// life of this object, so the kernel releases it however the process ends, SIGKILL included. The
// file is never removed: a logger that follows locks the same file, never one that a removal and a
// new creation would give to two loggers at once. The holder writes its process id into the file
// so that a refused logger can name it. The descriptor is closed on exec, so no program that the
// logger starts keeps the folder.
class tcLogFolderLock
{
public:
    static constexpr const char* kFileName = "K7Logger.lock";

    enum class teResult {
        Held,
        Busy, // another process holds the lock
        Failed
    };

    // `folder` is made when missing, as the logger would make it.
    explicit tcLogFolderLock(const QString& folder);
    ~tcLogFolderLock();
    tcLogFolderLock(const tcLogFolderLock&) = delete;
    tcLogFolderLock& operator=(const tcLogFolderLock&) = delete;

    // Takes the lock without waiting for it; once held, it stays so until destruction.
    [[nodiscard]] teResult Take();

    QString Path() const { return m_path; }
    // After Busy: the process id the holder wrote, 0 when the file holds none.
    qint64 HolderPid() const { return m_holderPid; }
    // After Failed: the error number of the call that failed.
    int Error() const { return m_error; }
    // After Busy or Failed: one line saying why this logger does not start.
    QString Refusal() const;

private:
    QString m_folder;
    QString m_path;
    int m_fd = -1;
    teResult m_result = teResult::Failed;
    qint64 m_holderPid = 0;
    int m_error = 0;
};
