#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// Release archives as the Version Manager page takes them, made with the system's tar and gzip:
// one sub-folder per variant, each with its criteria file and its release file.

// One variant: its folder, its criteria file and its release file, a real gzip-compressed tar of
// `payload` bytes (each 'p', so that it shrinks about a thousandfold).
struct tcReleaseVariant
{
    QString folder;
    QByteArray criteria;
    QString release;
    int payload;
};

// A criteria file naming the type; the version only when not empty.
inline QByteArray ReleaseCriteria(const char* version, const char* type)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<UpdateCriteria>\n";
    if (*version != 0)
        text += QByteArray("  <Version>") + version + "</Version>\n";
    text += QByteArray("  <TypeSupport>") + type + "</TypeSupport>\n</UpdateCriteria>\n";
    return text;
}

// Runs a system program to its end in `folder`; its exit code, -1 when it did not run.
inline int RunToEnd(const QString& program, const QStringList& args, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

inline bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// "<dir>/rel.tgz" of the variants, staged in "<dir>/staging"; with `linkTarget` a symbolic link
// member to it beside the first variant's files. Empty when it could not be made.
inline QString MakeReleaseArchive(const QString& dir, const QList<tcReleaseVariant>& variants,
                                  const QString& linkTarget = QString())
{
    const QString staging = dir + "/staging";
    QStringList folders;
    for (const tcReleaseVariant& variant : variants) {
        const QString folder = staging + "/" + variant.folder;
        if (!WriteWholeFile(folder + "/criteria.xml", variant.criteria) ||
            !WriteWholeFile(folder + "/payload.bin", QByteArray(variant.payload, 'p')) ||
            RunToEnd("tar", {"czf", variant.release, "payload.bin"}, folder) != 0 ||
            !QFile::remove(folder + "/payload.bin"))
            return QString();
        folders << variant.folder;
    }
    if (!linkTarget.isEmpty() &&
        !QFile::link(linkTarget, staging + "/" + folders.first() + "/link"))
        return QString();
    const QString archive = dir + "/rel.tgz";
    return RunToEnd("tar", QStringList{"czf", archive} + folders, staging) == 0 ? archive
                                                                                : QString();
}
