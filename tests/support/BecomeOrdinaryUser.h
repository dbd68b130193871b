#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <grp.h>
#include <unistd.h>

// Tests run as root, and root passes over file permissions: a folder without write or search
// permission stops an ordinary user, never root. Nor does taking root's capabilities away while
// keeping its user id serve, since tar, seeing user id 0, then unpacks as root would and stops
// where an ordinary user's tar goes on.
//
// BecomeOrdinaryUser turns the whole test process, every thread of it, and every program it
// starts afterwards (gzip, tar), into the ordinary user and group 65534 for the rest of its life;
// nothing turns it back, so a test program calls it in its last case only. Beforehand, `folders`
// and everything in them (links not followed) are given to that user, so that the test goes on
// in its own temporary folders and can remove them at its end.
//
// True when permissions now hold: neither the process nor a program it starts can make a file in
// a folder of the first of `folders` that has no write permission. A process that is not root is
// only checked.
[[nodiscard]] inline bool BecomeOrdinaryUser(const QStringList& folders)
{
    constexpr uid_t kUser = 65534;
    constexpr gid_t kGroup = 65534;
    if (folders.isEmpty())
        return false;
    if (::geteuid() == 0) {
        for (const QString& folder : folders) {
            QStringList paths{folder};
            QDirIterator below(
                folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                QDirIterator::Subdirectories);
            while (below.hasNext())
                paths << below.next();
            for (const QString& path : paths) {
                if (::lchown(QFile::encodeName(path).constData(), kUser, kGroup) != 0)
                    return false;
            }
        }
        // The C library changes the ids of every thread of the process.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kGroup, kGroup, kGroup) != 0 ||
            ::setresuid(kUser, kUser, kUser) != 0)
            return false;
    }
    const QString locked = folders.first() + QStringLiteral("/permission-check");
    if (!QDir().mkpath(locked) ||
        !QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner))
        return false;
    QFile inProcess(locked + QStringLiteral("/process"));
    const bool processHeld = !inProcess.open(QIODevice::WriteOnly);
    QProcess child;
    child.start(QStringLiteral("touch"), {locked + QStringLiteral("/child")});
    const bool childHeld = child.waitForFinished(10000) &&
                           child.exitStatus() == QProcess::NormalExit && child.exitCode() != 0;
    const bool restored =
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return processHeld && childHeld && restored && QDir(locked).removeRecursively();
}
