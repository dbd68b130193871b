#pragma once

#include "gui/transfer/tcReleaseListing.h"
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
// one sub-folder per variant, each with its criteria file and its release file; and members that
// only a hostile archive holds, written with Python's tarfile.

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

// Writes tar members with Python's tarfile, which writes any member a hostile archive could hold,
// into a new gzip-compressed archive (`mode` "w:gz") or behind the members of a plain one ("a").
// Each member reads "kind:name[:target[:uid[:mode]]]": f file, d folder, l symlink, h hard link,
// p fifo, c device; a file's text is its name; "f:name::uid" gives the member that owner and
// "d:name:::0555" that mode (octal). "s:name:realsize:offset:length" is a sparse member of the
// pax format 1.0 whose header says it is `realsize` bytes and whose map writes `length` bytes at
// `offset`. Empty when written, else what went wrong.
[[nodiscard]] inline QString WriteTarMembers(const QString& path, const QStringList& members,
                                             const char* mode = "w:gz")
{
    static const char* const kScript = R"(
import io, sys, tarfile
with tarfile.open(sys.argv[1], sys.argv[2], format=tarfile.PAX_FORMAT) as t:
    for member in sys.argv[3:]:
        kind, name, *rest = member.split(':')
        if kind == 's':
            realsize, offset, length = rest
            folder, _, base = name.rpartition('/')
            data = ('1\n%s\n%s\n' % (offset, length)).encode()
            data += bytes(512 - len(data)) + b'x' * int(length)
            info = tarfile.TarInfo((folder + '/' if folder else '') + 'GNUSparseFile.0/' + base)
            info.size = len(data)
            info.pax_headers = {'GNU.sparse.major': '1', 'GNU.sparse.minor': '0',
                                'GNU.sparse.name': name, 'GNU.sparse.realsize': realsize}
            t.addfile(info, io.BytesIO(data))
            continue
        target, uid, mode = (rest + ['', '', ''])[:3]
        info = tarfile.TarInfo(name)
        info.mode = int(mode, 8) if mode else 0o755 if kind == 'd' else 0o644
        data = b''
        if kind == 'f':
            data = name.encode()
            info.size = len(data)
            if uid:
                info.uid = int(uid)
        else:
            info.type = {'d': tarfile.DIRTYPE, 'l': tarfile.SYMTYPE, 'h': tarfile.LNKTYPE,
                         'p': tarfile.FIFOTYPE, 'c': tarfile.CHRTYPE}[kind]
            info.linkname = target
        t.addfile(info, io.BytesIO(data))
)";
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"), kScript, path, QString::fromLatin1(mode)} +
                     members);
    if (!python.waitForFinished(20000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0)
        return QStringLiteral("python3 failed: ") + python.readAllStandardError();
    return QString();
}

// A file member at `length` bytes of path below `folder`: folders of 200 characters, then a file
// name that makes up the rest.
inline QString LongMemberPath(const QString& folder, int length)
{
    QString path = folder + QLatin1Char('/');
    while (length - path.size() > 255)
        path += QString(200, QLatin1Char('d')) + QLatin1Char('/');
    return path + QString(length - path.size(), QLatin1Char('f'));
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
    Bomb,            // 8 MiB of zeros, some kilobytes compressed
    SparseLie,       // a sparse member listed as 100 bytes whose map writes 400 MiB
    ManyVariants,    // empty folders beside the variants, one past the limit of variant folders
    DeepPath         // a file whose path alone is longer than a path may be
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
    const QString plain = dir + "/rel.tar";
    const QString first = staging + "/" + folders.first();
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QStringList options{"-cf", plain};
    QStringList appended;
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
    case teHostile::SparseLie:
        appended << QStringLiteral("s:%1/extra.rbn:100:419430390:10").arg(folders.first());
        break;
    case teHostile::ManyVariants:
        for (int extra = folders.size(); extra <= tcReleaseListing::kMaxVariants; ++extra) {
            const QString name = QStringLiteral("w%1").arg(extra, 3, 10, QLatin1Char('0'));
            made = made && QDir().mkpath(staging + "/" + name);
            folders << name;
        }
        break;
    case teHostile::DeepPath:
        appended << "f:" + LongMemberPath(folders.first(), 4200);
        break;
    }
    made = made && RunToEnd("tar", options + folders, staging) == 0;
    made = made && (appended.isEmpty() || WriteTarMembers(plain, appended, "a").isEmpty());
    if (made) {
        // An archive made before in the folder gives way.
        static_cast<void>(QFile::remove(archive));
        made =
            RunToEnd("gzip", {"-f", plain}, staging) == 0 && QFile::rename(plain + ".gz", archive);
    }
    // The staging folder must stay removable.
    made = QFile::setPermissions(first, open) && made;
    return made ? archive : QString();
}
