#pragma once

#include "gui/transfer/tcReleaseUnpacker.h"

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

// What a hostile archive holds beside its first variant's files.
enum class teHostile {
    None,
    LinkMember,      // a symbolic link to "<dir>/outside"
    ReadOnlyFolder,  // the variant's folder without write permission (0555)
    OversizedMember, // a sparse file one byte past the release member limit
    Bomb             // 8 MiB of zeros, some kilobytes compressed
};

// "<dir>/rel.tgz" of the variants, staged in "<dir>/staging", with what `hostile` adds to the
// first variant. Empty when it could not be made.
inline QString MakeReleaseArchive(const QString& dir, const QList<tcReleaseVariant>& variants,
                                  teHostile hostile = teHostile::None)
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
    const QString archive = dir + "/rel.tgz";
    const QString first = staging + "/" + folders.first();
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QStringList options{"-czf", archive};
    QFile extra(first + "/extra.bin");
    bool made = true;
    switch (hostile) {
    case teHostile::None:
        break;
    case teHostile::LinkMember:
        made = QFile::link(dir + "/outside", first + "/link");
        break;
    case teHostile::ReadOnlyFolder:
        made = QFile::setPermissions(first, open & ~QFile::Permissions(QFile::WriteOwner));
        break;
    case teHostile::OversizedMember:
        // Holes only: the archive stays small.
        made = extra.open(QIODevice::WriteOnly) &&
               extra.resize(tcReleaseUnpacker::kDefaultMaxMemberBytes + 1);
        options.prepend("--sparse");
        break;
    case teHostile::Bomb:
        // Without "--sparse" tar stores every zero.
        made = extra.open(QIODevice::WriteOnly) && extra.resize(8 * 1024 * 1024);
        break;
    }
    made = made && RunToEnd("tar", options + folders, staging) == 0;
    // The staging folder must stay removable.
    made = QFile::setPermissions(first, open) && made;
    return made ? archive : QString();
}
