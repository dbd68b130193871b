/*
 * Checks the lock that keeps two loggers off one log folder, a flock on a file inside the folder
 * that also holds the holder's pid. Each case gets an empty temporary directory from init() and
 * calls Take(), which answers Held, Busy or Failed. The cases then compare the file's bytes, the
 * error or holder's pid and the refusal text with what that result calls for. The log folder
 * itself does not exist at first, so a case that needs something in it beforehand makes it.
 */
#include "logger/tcLogFolderLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// A file that cannot be opened reads as empty too, so callers compare with content that is not
// empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folder first, since init() leaves it out. The QFile closes on return, so the
// content can be read through another open straight away.
bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

// What a holder leaves in the file: process 1234 gives "1234" and a newline, nothing else.
QByteArray OwnPidLine()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n';
}

} // namespace

// flock conflicts between two opens of the file even within one process, so one test process
// plays both loggers.
class tst_tcLogFolderLock : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void secondLockRefusedUntilTheFirstGoes();
    void holderThatWroteNoPidIsNotNamed();
    void earlierContentIsReplaced();
    void linkAtTheNameIsNotFollowed();
    void rootHandsTheFileToTheFolderOwner();

private:
    QString folder() const { return m_dir->filePath(QStringLiteral("K7Logs")); }
    QString lockPath() const { return folder() + QStringLiteral("/K7Logger.lock"); }

    // Replaced by init() for each case, which removes the previous directory with its lock file.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_tcLogFolderLock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_tcLogFolderLock::secondLockRefusedUntilTheFirstGoes()
{
    // On the heap, so that the lock can be let go in mid-test while `second` lives on.
    auto first = std::make_unique<tcLogFolderLock>(folder());
    QCOMPARE(first->Take(), tcLogFolderLock::teResult::Held);
    QCOMPARE(first->Path(), lockPath());
    QCOMPARE(ReadFile(lockPath()), OwnPidLine());

    tcLogFolderLock second(folder());
    QCOMPARE(second.Take(), tcLogFolderLock::teResult::Busy);
    QCOMPARE(second.HolderPid(), QCoreApplication::applicationPid());
    QCOMPARE(second.Refusal(), QStringLiteral("Another logger, process %1, runs on the log folder "
                                              "%2: this one does not start.")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(folder()));

    // The file stays for the next holder.
    first.reset();
    QVERIFY(QFile::exists(lockPath()));
    // The object that was refused can try again; Busy is not final.
    QCOMPARE(second.Take(), tcLogFolderLock::teResult::Held);
}

// The holder may be between emptying the file and writing its pid.
void tst_tcLogFolderLock::holderThatWroteNoPidIsNotNamed()
{
    QVERIFY(WriteFile(lockPath(), QByteArray()));
    // A bare descriptor plays the holder, so the lock is taken without a pid being written. flock
    // needs no write access.
    const int holder = ::open(QFile::encodeName(lockPath()).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(holder >= 0);
    // Closing the descriptor ends the flock, also when a failed check returns early.
    const auto closeHolder = qScopeGuard([holder] { ::close(holder); });
    QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);

    tcLogFolderLock lock(folder());
    QCOMPARE(lock.Take(), tcLogFolderLock::teResult::Busy);
    // 0 stands for an unknown pid, and the refusal then leaves out the process part.
    QCOMPARE(lock.HolderPid(), 0);
    QCOMPARE(lock.Refusal(),
             QStringLiteral("Another logger runs on the log folder %1: this one does not start.")
                 .arg(folder()));
}

// A longer pid of an earlier run must not leave digits behind the new one.
void tst_tcLogFolderLock::earlierContentIsReplaced()
{
    // Written over without emptying the file, "1234" and a newline would leave "04999" and "left
    // over" behind.
    QVERIFY(WriteFile(lockPath(), "4194304999\nleft over\n"));
    tcLogFolderLock lock(folder());
    QCOMPARE(lock.Take(), tcLogFolderLock::teResult::Held);
    QCOMPARE(ReadFile(lockPath()), OwnPidLine());
}

void tst_tcLogFolderLock::linkAtTheNameIsNotFollowed()
{
    const QString target = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(WriteFile(target, "keep\n"));
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(QFile::link(target, lockPath()));

    tcLogFolderLock lock(folder());
    QCOMPARE(lock.Take(), tcLogFolderLock::teResult::Failed);
    // The error that open gives for a symbolic link when told not to follow one.
    QCOMPARE(lock.Error(), ELOOP);
    QCOMPARE(lock.Refusal(), "Cannot lock the log folder " + folder() + " through K7Logger.lock: " +
                                 QString::fromLocal8Bit(strerror(ELOOP)) +
                                 ". The logger does not start.");
    // The link's target was neither emptied nor given a pid.
    QCOMPARE(ReadFile(target), QByteArray("keep\n"));
}

// The service's account owns the log folder; root's console logger must leave a file that the
// service can write its own pid into.
void tst_tcLogFolderLock::rootHandsTheFileToTheFolderOwner()
{
    if (::geteuid() != 0)
        QSKIP("only root hands files to another user");
    constexpr uid_t kOwner = 65534;
    QVERIFY(QDir().mkpath(folder()));
    // Done before Take(), so that the folder's owner differs from the root user who creates the
    // file.
    QCOMPARE(::chown(QFile::encodeName(folder()).constData(), kOwner, kOwner), 0);

    tcLogFolderLock lock(folder());
    QCOMPARE(lock.Take(), tcLogFolderLock::teResult::Held);
    struct stat file = {};
    QCOMPARE(::stat(QFile::encodeName(lockPath()).constData(), &file), 0);
    QCOMPARE(file.st_uid, kOwner);
    QCOMPARE(file.st_gid, kOwner);
    QCOMPARE(ReadFile(lockPath()), OwnPidLine());
}

QTEST_GUILESS_MAIN(tst_tcLogFolderLock)
#include "tst_tcLogFolderLock.moc"
