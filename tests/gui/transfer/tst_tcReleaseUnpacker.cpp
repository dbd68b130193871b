// The release unpacking steps with the system's gzip and tar over archives built in a temporary
// folder: a good archive unpacked in the work folder, hostile members refused before anything is
// written, members and ".tar" files at and past their size limits, programs that fail, crash,
// hang or are missing, the check of the release files, and read-only leftovers of an earlier
// archive met as an ordinary user, in an updates folder that may be searched but not listed; a
// step whose thread hangs is left to end on its own by a stop that returns at once.
#include "gui/transfer/tcReleaseSearch.h"
#include "gui/transfer/tcReleaseUnpacker.h"
#include "gui/transfer/tcTrellCriteriaProps.h"
#include "tests/support/BecomeOrdinaryUser.h"
#include "tests/support/ReleaseArchive.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/tcStepHold.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSystemTools = QStringLiteral("/usr/bin");

// Program name -> its shell script, or empty for a link to the system's program.
using tcTools = QMap<QString, QByteArray>;

[[nodiscard]] bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A tool folder: each program either links to the system's, or is the given shell script; an
// entry "-x <name>" then takes the execute permission from that script.
[[nodiscard]] bool MakeTools(const QString& folder, const tcTools& scripts)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString noExec = QStringLiteral("-x ");
    for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        if (it.key().startsWith(noExec))
            continue;
        if (it.value().isEmpty()) {
            if (!QFile::link(kSystemTools + QLatin1Char('/') + it.key(), path))
                return false;
            continue;
        }
        if (!WriteFile(path, "#!/bin/sh\n" + it.value() + '\n') ||
            !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
    }
    for (const QString& name : scripts.keys()) {
        if (name.startsWith(noExec) &&
            !QFile::setPermissions(folder + QLatin1Char('/') + name.mid(noExec.size()),
                                   QFile::ReadOwner | QFile::WriteOwner))
            return false;
    }
    return true;
}

// A file of `bytes` that holds no data: reading it gives zeros.
[[nodiscard]] bool WriteHoles(const QString& path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}

// The mode bits of a file or folder, its link's own when it is a link.
mode_t Mode(const QString& path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

[[nodiscard]] bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Every file and folder below `folder`, relative, sorted; links listed, not followed.
QStringList Tree(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// A chain of `levels` folders named `segment` below `folder`, each of `mode` once it holds the
// next, with a file "leaf" at its bottom, made relative to folder descriptors: its paths soon pass
// what a path may be.
[[nodiscard]] bool MakeDeepTree(const QString& folder, int levels, const QByteArray& segment,
                                mode_t mode = 0755)
{
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        int child = ::mkdirat(fd, segment.constData(), 0755) == 0
                        ? ::openat(fd, segment.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                        : -1;
        if (level > 0 && ::fchmod(fd, mode) != 0) {
            ::close(child);
            child = -1;
        }
        ::close(fd);
        fd = child;
    }
    if (fd < 0)
        return false;
    const int leaf = ::openat(fd, "leaf", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ::close(fd);
    return leaf >= 0 && ::close(leaf) == 0;
}

// The chosen archive as the Version Manager page hands it over.
tcPlainFile Opened(const QString& path)
{
    tcPlainFile file;
    static_cast<void>(file.Open(path));
    return file;
}

QByteArray Sha256Sum(const QString& path)
{
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    sum.waitForFinished(10000);
    return sum.readAllStandardOutput().split(' ').value(0);
}

// Runs one step and collects what it wrote to the log.
struct tcStepRun
{
    explicit tcStepRun(tcReleaseUnpacker& unpacker)
        : done(&unpacker, &tcReleaseUnpacker::sig_step_done)
    {
        // The spy as context: the connection ends with this run.
        QObject::connect(&unpacker, &tcReleaseUnpacker::sig_log, &done,
                         [this](const QString& text) { log += text; });
    }
    // Waits for the step's end; false when it never came or came twice.
    [[nodiscard]] bool Wait(int ms = 20000)
    {
        if (!WaitUntil([this] { return !done.isEmpty(); }, ms))
            return false;
        QTest::qWait(20);
        if (done.size() != 1)
            return false;
        const QList<QVariant> args = done.takeFirst();
        step = args.at(0).toInt();
        failed = args.at(1).toBool();
        reason = args.at(2).toString();
        return true;
    }
    QSignalSpy done;
    QString log;
    int step = -1;
    bool failed = false;
    QString reason;
};

} // namespace

class tst_tcReleaseUnpacker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { QDir::setCurrent(QDir::tempPath()); }
    void unpacksGoodArchive();
    void prepareReplacesWorkFolder();
    void extractChecksMembers_data();
    void extractChecksMembers();
    void programFaultsFailTheirStep_data();
    void programFaultsFailTheirStep();
    void memberSizeLimit_data();
    void memberSizeLimit();
    void sparseMemberBoundByWhatItWrites_data();
    void sparseMemberBoundByWhatItWrites();
    void memberAndVariantCounts_data();
    void memberAndVariantCounts();
    void pathLengthLimit_data();
    void pathLengthLimit();
    void prepareRemovesADeepLeftover();
    void tarSizeLimit_data();
    void tarSizeLimit();
    void checkReleases_data();
    void checkReleases();
    void checkReleasesStopsAtTimeout();
    void destroyingStopsTheProgram();
    void stopWaitsForAStepsThread();
    void stopLeavesAHangingThreadStep();
    // Last: the program goes on as an ordinary user.
    void readOnlyLeftoversAsAnOrdinaryUser();

private:
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    // Prepare of `archive`: why its step failed, empty when the work folder is ready; a step that
    // ended well with a reason, or failed without one, is named as such.
    QString PrepareFailure(tcReleaseUnpacker& unpacker, const QString& archive);
    [[nodiscard]] bool Prepared(tcReleaseUnpacker& unpacker, const QString& archive);
    // Prepare and Decompress of `archive`; false when the step failed.
    [[nodiscard]] bool Decompressed(tcReleaseUnpacker& unpacker, const QString& archive);
    // Prepare, Decompress and Extract of `archive`; false when a step failed.
    [[nodiscard]] bool Unpacked(tcReleaseUnpacker& unpacker, const QString& archive);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_tcReleaseUnpacker::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Whatever a step unpacked into the test's own current folder would show here.
    QVERIFY(QDir().mkpath(Path("cwd")));
    QVERIFY(QDir().mkpath(Path("outside")));
    QVERIFY(QDir().mkpath(Path("updates")));
    QVERIFY(QDir::setCurrent(Path("cwd")));
}

QString tst_tcReleaseUnpacker::PrepareFailure(tcReleaseUnpacker& unpacker, const QString& archive)
{
    tcStepRun run(unpacker);
    unpacker.Prepare(Path("updates"), Opened(archive));
    if (!run.Wait() || run.step != tcReleaseUnpacker::kStepPrepare)
        return QStringLiteral("no end of the preparation");
    if (run.failed && run.reason.isEmpty())
        return QStringLiteral("failed without a reason");
    if (!run.failed && !run.reason.isEmpty())
        return QStringLiteral("succeeded with the reason: ") + run.reason;
    return run.reason;
}

bool tst_tcReleaseUnpacker::Prepared(tcReleaseUnpacker& unpacker, const QString& archive)
{
    return PrepareFailure(unpacker, archive).isEmpty();
}

bool tst_tcReleaseUnpacker::Decompressed(tcReleaseUnpacker& unpacker, const QString& archive)
{
    if (!Prepared(unpacker, archive))
        return false;
    tcStepRun run(unpacker);
    unpacker.Decompress();
    return run.Wait() && !run.failed;
}

bool tst_tcReleaseUnpacker::Unpacked(tcReleaseUnpacker& unpacker, const QString& archive)
{
    if (!Decompressed(unpacker, archive))
        return false;
    tcStepRun run(unpacker);
    unpacker.Extract();
    return run.Wait() && !run.failed;
}

void tst_tcReleaseUnpacker::unpacksGoodArchive()
{
    QVERIFY(WriteFile(Path("src/v1/criteria.xml"), "<UpdateCriteria/>"));
    QVERIFY(WriteFile(Path("src/v1/square_release1.tgz"), "release one"));
    QVERIFY(WriteFile(Path("src/v2/criteria.xml"), "<UpdateCriteria/>"));
    QVERIFY(WriteFile(Path("src/v2/other.rbn"), "release two"));
    QCOMPARE(QProcess::execute(QStringLiteral("tar"),
                               {QStringLiteral("czf"), Path("rel.tgz"), QStringLiteral("-C"),
                                Path("src"), QStringLiteral("v1"), QStringLiteral("v2")}),
             0);

    tcReleaseUnpacker unpacker(kSystemTools);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    tcStepRun prepare(unpacker);
    unpacker.Prepare(Path("updates"), Opened(Path("rel.tgz")));
    QCOMPARE(prepare.done.size(), 0);
    QVERIFY(prepare.Wait());
    QCOMPARE(prepare.step, int(tcReleaseUnpacker::kStepPrepare));
    QVERIFY2(!prepare.failed, qPrintable(prepare.reason));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const QString work = QFileInfo(Path("updates/trells")).absoluteFilePath();
    QCOMPARE(unpacker.WorkFolder(), work);
    const QString copyName = QFileInfo(unpacker.ArchiveCopy()).fileName();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.tgz$")).match(copyName).hasMatch(),
             qPrintable(copyName));
    QVERIFY(copyName.chopped(4).toLongLong() >= before &&
            copyName.chopped(4).toLongLong() <= after);
    QCOMPARE(unpacker.TarFile(), work + QLatin1Char('/') + copyName.chopped(4) + ".tar");

    tcStepRun decompress(unpacker);
    unpacker.Decompress();
    // The outcome never arrives inside the call that started the step.
    QCOMPARE(decompress.done.size(), 0);
    QVERIFY(decompress.Wait());
    QCOMPARE(decompress.step, int(tcReleaseUnpacker::kStepDecompress));
    QVERIFY2(!decompress.failed, qPrintable(decompress.log));
    QCOMPARE(decompress.log,
             QStringLiteral("--> Decompressing ... %1\n").arg(unpacker.ArchiveCopy()) +
                 "Process exit status is normal. Exit Code = 0\n");
    QVERIFY(QFileInfo::exists(unpacker.TarFile()));
    QVERIFY(!QFileInfo::exists(unpacker.ArchiveCopy()));

    tcStepRun extract(unpacker);
    unpacker.Extract();
    QVERIFY(extract.Wait());
    QCOMPARE(extract.step, int(tcReleaseUnpacker::kStepExtract));
    QVERIFY2(!extract.failed, qPrintable(extract.reason + extract.log));
    QVERIFY(extract.reason.isEmpty());
    QVERIFY2(extract.log.startsWith(
                 QStringLiteral("--> Extracting ... %1/%2.tar\n").arg(work, copyName.chopped(4))),
             qPrintable(extract.log));
    // tar's verbose output reaches the log; listing and unpacking each end with an exit line.
    QVERIFY(extract.log.contains("v1/square_release1.tgz\n"));
    QCOMPARE(extract.log.count("Process exit status is normal. Exit Code = 0\n"), 2);
    QCOMPARE(Tree(work),
             (QStringList{copyName.chopped(4) + ".tar", "v1", "v1/criteria.xml",
                          "v1/square_release1.tgz", "v2", "v2/criteria.xml", "v2/other.rbn"}));
    QCOMPARE(Tree(Path("cwd")), QStringList());
    QCOMPARE(QDir::currentPath(), QFileInfo(Path("cwd")).canonicalFilePath());

    // The criteria files are read once, for every unit of the installation to be matched against.
    QVERIFY(unpacker.Search() == nullptr);
    tcStepRun criteria(unpacker);
    unpacker.ReadCriteria();
    QCOMPARE(criteria.done.size(), 0);
    QVERIFY(criteria.Wait());
    QCOMPARE(criteria.step, int(tcReleaseUnpacker::kStepReadCriteria));
    QVERIFY2(!criteria.failed, qPrintable(criteria.reason));
    QCOMPARE(criteria.log, QString());
    QVERIFY(unpacker.Search() != nullptr);
    const tcTrellCriteriaProps unit{QStringLiteral("Trell A8"), QStringLiteral("x EMULATED"), 0};
    QCOMPARE(unpacker.Search()->Find(&unit).releaseFile, work + "/v1/square_release1.tgz");

    QVERIFY(unpacker.RemoveTar());
    QVERIFY(!QFileInfo::exists(unpacker.TarFile()));
    QVERIFY(QFileInfo::exists(work + "/v2/other.rbn"));
    QVERIFY(unpacker.RemoveTar());
}

void tst_tcReleaseUnpacker::prepareReplacesWorkFolder()
{
    // Copied in several blocks.
    QByteArray archive;
    for (int block = 0; archive.size() < 5 * 1024 * 1024 / 2; ++block)
        archive += QByteArray::number(block).repeated(1000);
    QVERIFY(WriteFile(Path("rel.tgz"), archive));
    QVERIFY(WriteFile(Path("updates/trells/old/stale.txt"), "stale"));
    tcReleaseUnpacker unpacker(kSystemTools);
    QVERIFY(Prepared(unpacker, Path("rel.tgz")));
    QCOMPARE(Tree(unpacker.WorkFolder()),
             QStringList{QFileInfo(unpacker.ArchiveCopy()).fileName()});
    QCOMPARE(Sha256Sum(unpacker.ArchiveCopy()), Sha256Sum(Path("rel.tgz")));

    // A work folder that is a link to another folder: the link goes, the other folder is kept.
    QVERIFY(WriteFile(Path("outside/keep.txt"), "keep"));
    QVERIFY(QDir(unpacker.WorkFolder()).removeRecursively());
    QVERIFY(QFile::link(Path("outside"), unpacker.WorkFolder()));
    QVERIFY(Prepared(unpacker, Path("rel.tgz")));
    QVERIFY(!QFileInfo(unpacker.WorkFolder()).isSymLink());
    QCOMPARE(Tree(Path("outside")), QStringList{"keep.txt"});

    // A chosen file that is gone: the work folder is ready, and the next step names the missing
    // copy.
    QVERIFY(Prepared(unpacker, Path("gone.tgz")));
    tcStepRun run(unpacker);
    unpacker.Decompress();
    QVERIFY(run.Wait());
    QVERIFY(run.failed);
    QCOMPARE(run.reason, QStringLiteral("%1 does not exist.\n").arg(unpacker.ArchiveCopy()));
}

void tst_tcReleaseUnpacker::extractChecksMembers_data()
{
    QTest::addColumn<QStringList>("members");
    // Empty: the archive is unpacked; else the start of the refusal.
    QTest::addColumn<QString>("refusal");

    const QString outside = QStringLiteral("@OUT@");
    QTest::newRow("names that only look odd")
        << QStringList{"d:v1",      "f:v1/a b.txt",   "f:v1/..hidden",
                       "f:v1/x..y", "f:v1/new\nline", "f:v1/owned::4321"}
        << QString();
    QTest::newRow("parent folder") << QStringList{"f:v1/ok.txt", "f:../evil"}
                                   << "Archive member \"../evil\" refused: \"..\" in its path";
    QTest::newRow("parent folder inside a path")
        << QStringList{"f:v1/ok.txt", "f:v1/../../evil"}
        << "Archive member \"v1/../../evil\" refused: \"..\" in its path";
    QTest::newRow("absolute path")
        << QStringList{"f:v1/ok.txt", "f:" + outside + "/evil"}
        << "Archive member \"" + outside + "/evil\" refused: absolute path";
    QTest::newRow("symlink out, then a file through it")
        << QStringList{"f:v1/ok.txt", "l:v1/link:" + outside, "f:v1/link/evil"}
        << "Archive member \"v1/link -> " + outside + "\" refused: not a plain file or folder";
    QTest::newRow("hard link") << QStringList{"f:v1/ok.txt", "h:v1/hard:" + outside + "/target"}
                               << "Archive member \"v1/hard link to " + outside +
                                      "/target\" refused: not a plain file or folder";
    QTest::newRow("fifo") << QStringList{"f:v1/ok.txt", "p:v1/pipe"}
                          << "Archive member \"v1/pipe\" refused: not a plain file or folder";
    QTest::newRow("device") << QStringList{"f:v1/ok.txt", "c:v1/dev"}
                            << "Archive member \"v1/dev\" refused: not a plain file or folder";
}

void tst_tcReleaseUnpacker::extractChecksMembers()
{
    QFETCH(QStringList, members);
    QFETCH(QString, refusal);
    const QString outside = QFileInfo(Path("outside")).absoluteFilePath();
    members.replaceInStrings(QStringLiteral("@OUT@"), outside);
    refusal.replace(QStringLiteral("@OUT@"), outside);
    QVERIFY(WriteFile(Path("outside/target"), "target"));
    const QString archive = WriteTarMembers(Path("rel.tgz"), members);
    QVERIFY2(archive.isEmpty(), qPrintable(archive));

    tcReleaseUnpacker unpacker(kSystemTools);
    QVERIFY(Decompressed(unpacker, Path("rel.tgz")));
    const QString tarName = QFileInfo(unpacker.TarFile()).fileName();
    tcStepRun run(unpacker);
    unpacker.Extract();
    QVERIFY(run.Wait());
    QCOMPARE(run.step, int(tcReleaseUnpacker::kStepExtract));
    if (refusal.isEmpty()) {
        QVERIFY2(!run.failed, qPrintable(run.reason + run.log));
        QCOMPARE(Tree(unpacker.WorkFolder()),
                 (QStringList{tarName, "v1", "v1/..hidden", "v1/a b.txt", "v1/new\nline",
                              "v1/owned", "v1/x..y"}));
        QFile odd(unpacker.WorkFolder() + "/v1/new\nline");
        QVERIFY(odd.open(QIODevice::ReadOnly));
        QCOMPARE(odd.readAll(), QByteArray("v1/new\nline"));
        // Owners are not taken from the archive, even when we may set them.
        struct stat owned
        {};
        QCOMPARE(::stat(QFile::encodeName(unpacker.WorkFolder() + "/v1/owned").constData(), &owned),
                 0);
        QCOMPARE(owned.st_uid, ::getuid());
    } else {
        QVERIFY(run.failed);
        QVERIFY2(run.reason.startsWith(refusal), qPrintable(run.reason));
        // Refused whole: not even the harmless member before the bad one was unpacked.
        QCOMPARE(Tree(unpacker.WorkFolder()), QStringList{tarName});
        QVERIFY(!run.log.contains("v1/ok.txt"));
    }
    QCOMPARE(Tree(Path("outside")), QStringList{"target"});
    QCOMPARE(Tree(Path("cwd")), QStringList());
    // "../evil" and "v1/../../evil" would have landed beside the work folder.
    for (const QString& name : Tree(Path("updates")))
        QVERIFY2(name.startsWith("trells"), qPrintable(name));
    QCOMPARE(Tree(m_dir->path()).filter("evil"), QStringList());
}

// A member's size is read from the listing before anything is unpacked: at the limit it is
// unpacked, one byte past it the archive is refused whole. The member is sparse, so the archive
// stays a few hundred bytes whatever size the member has.
void tst_tcReleaseUnpacker::memberSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    // 0: the default limit.
    QTest::addColumn<qint64>("limit");
    const qint64 max = tcReleaseUnpacker::kDefaultMaxMemberBytes;
    QTest::newRow("at the limit") << max << qint64(0);
    QTest::newRow("one byte past the limit") << max + 1 << qint64(0);
    QTest::newRow("one byte past a lowered limit") << qint64(1001) << qint64(1000);
}

void tst_tcReleaseUnpacker::memberSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QVERIFY(WriteFile(Path("src/v1/criteria.xml"), "<UpdateCriteria/>"));
    QVERIFY(WriteHoles(Path("src/v1/big.rbn"), size));
    QCOMPARE(QProcess::execute(QStringLiteral("tar"),
                               {QStringLiteral("--sparse"), QStringLiteral("-czf"), Path("rel.tgz"),
                                QStringLiteral("-C"), Path("src"), QStringLiteral("v1")}),
             0);
    QVERIFY(QFileInfo(Path("rel.tgz")).size() < 4096);

    tcReleaseUnpacker unpacker(kSystemTools);
    if (limit > 0)
        unpacker.SetMaxMemberBytes(limit);
    else
        limit = tcReleaseUnpacker::kDefaultMaxMemberBytes;
    QVERIFY(Decompressed(unpacker, Path("rel.tgz")));
    tcStepRun run(unpacker);
    unpacker.Extract();
    QVERIFY(run.Wait());
    QCOMPARE(run.step, int(tcReleaseUnpacker::kStepExtract));
    const QString work = unpacker.WorkFolder();
    if (size <= limit) {
        QVERIFY2(!run.failed, qPrintable(run.reason + run.log));
        QCOMPARE(QFileInfo(work + "/v1/big.rbn").size(), size);
        return;
    }
    QVERIFY(run.failed);
    QCOMPARE(run.reason,
             QStringLiteral(
                 "Archive member \"v1/big.rbn\" refused: %1 bytes, more than the limit of %2 bytes")
                 .arg(size)
                 .arg(limit));
    QCOMPARE(Tree(work), QStringList{QFileInfo(unpacker.TarFile()).fileName()});
}

// A sparse member's listed size is taken from its header, while tar writes what its map says: a
// member listed as 100 bytes whose map writes past the member limit stops tar at the limit, and
// its step fails naming the limit. A tar that escapes the file size limit (it raises its own) is
// caught by the size of what it wrote. The map ending exactly at the limit passes.
void tst_tcReleaseUnpacker::sparseMemberBoundByWhatItWrites_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("written");
    QTest::addColumn<QByteArray>("tar");
    QTest::addColumn<QString>("reason");
    const qint64 max = tcReleaseUnpacker::kDefaultMaxMemberBytes;
    const QByteArray escaping = "case \"$1\" in -x*) ulimit -f unlimited;; esac\n"
                                "exec /usr/bin/tar \"$@\"";
    QTest::newRow("map ends at the limit") << qint64(1000) << qint64(1000) << QByteArray() << "";
    QTest::newRow("map ends one byte past the limit")
        << qint64(1000) << qint64(1001) << QByteArray()
        << "unpacked member larger than the limit of 1000 bytes";
    QTest::newRow("400 MiB past the default limit")
        << max << qint64(419430400) << QByteArray()
        << "unpacked member larger than the limit of 268435456 bytes";
    QTest::newRow("tar escaping the file size limit")
        << qint64(1000) << qint64(1001) << escaping
        << "Unpacked file \"v1/rel.rbn\" refused: 1001 bytes, more than the limit of 1000 bytes";
}

void tst_tcReleaseUnpacker::sparseMemberBoundByWhatItWrites()
{
    QFETCH(qint64, limit);
    QFETCH(qint64, written);
    QFETCH(QByteArray, tar);
    QFETCH(QString, reason);
    const QString made = WriteTarMembers(
        Path("rel.tgz"),
        {"d:v1", "f:v1/criteria.xml", QStringLiteral("s:v1/rel.rbn:100:%1:10").arg(written - 10)});
    QVERIFY2(made.isEmpty(), qPrintable(made));
    QVERIFY(QFileInfo(Path("rel.tgz")).size() < 1024);
    const QString tools = Path("tools");
    QVERIFY(MakeTools(tools, {{"gzip", ""}, {"tar", tar}}));

    tcReleaseUnpacker unpacker(tools);
    unpacker.SetMaxMemberBytes(limit);
    QVERIFY(Decompressed(unpacker, Path("rel.tgz")));
    tcStepRun run(unpacker);
    unpacker.Extract();
    QVERIFY(run.Wait());
    QCOMPARE(run.step, int(tcReleaseUnpacker::kStepExtract));
    const QFileInfo unpacked(unpacker.WorkFolder() + "/v1/rel.rbn");
    if (reason.isEmpty()) {
        QVERIFY2(!run.failed, qPrintable(run.reason + run.log));
        QCOMPARE(unpacked.size(), written);
        return;
    }
    QVERIFY(run.failed);
    QCOMPARE(run.reason, reason);
    // The listing let it through: only what tar wrote could tell.
    QVERIFY2(run.log.contains("v1/rel.rbn\n"), qPrintable(run.log));
    if (tar.isEmpty())
        QVERIFY(unpacked.size() <= limit);
}

// A release holds a few dozen variant folders of three members each: an archive with more
// variant folders or more members than the limits is refused from its listing, before anything
// is unpacked. A file at the top level, or the "." that "tar -C dir ." stores, is no variant.
void tst_tcReleaseUnpacker::memberAndVariantCounts_data()
{
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QString>("refusal");
    const int variants = tcReleaseListing::kMaxVariants;
    const int members = tcReleaseListing::kMaxMembers;
    QStringList folders;
    for (int n = 0; n < variants; ++n)
        folders << QStringLiteral("d:./v%1").arg(n);
    QStringList files{"d:v0"};
    for (int n = 1; n < members; ++n)
        files << QStringLiteral("f:v0/f%1").arg(n);

    QTest::newRow("variant folders at the limit")
        << QStringList{"d:.", "f:readme.txt"} + folders << QString();
    QTest::newRow("variant folders one past the limit")
        << folders + QStringList{"f:extra/criteria.xml"}
        << QStringLiteral("Archive refused: more than the limit of %1 variant folders")
               .arg(variants);
    QTest::newRow("members at the limit") << files << QString();
    QTest::newRow("members one past the limit")
        << files + QStringList{"f:v0/last"}
        << QStringLiteral("Archive refused: more than the limit of %1 members").arg(members);
}

void tst_tcReleaseUnpacker::memberAndVariantCounts()
{
    QFETCH(QStringList, members);
    QFETCH(QString, refusal);
    const QString made = WriteTarMembers(Path("rel.tgz"), members);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    tcReleaseUnpacker unpacker(kSystemTools);
    QVERIFY(Decompressed(unpacker, Path("rel.tgz")));
    tcStepRun run(unpacker);
    unpacker.Extract();
    QVERIFY(run.Wait());
    const QStringList tree = Tree(unpacker.WorkFolder());
    if (refusal.isEmpty()) {
        QVERIFY2(!run.failed, qPrintable(run.reason));
        QCOMPARE(tree.size(), members.size() - members.count("d:.") + 1);
        return;
    }
    QVERIFY(run.failed);
    QCOMPARE(run.reason, refusal);
    QCOMPARE(tree, QStringList{QFileInfo(unpacker.TarFile()).fileName()});
}

// A member whose path joined to the work folder is as long as a path may be is unpacked and can
// be removed again; one byte longer, the archive is refused from its listing: tar, which unpacks
// relative to its folders, would make it, and nothing could then name it.
void tst_tcReleaseUnpacker::pathLengthLimit_data()
{
    QTest::addColumn<int>("pastLimit");
    QTest::newRow("at the limit") << 0;
    QTest::newRow("one byte past the limit") << 1;
}

void tst_tcReleaseUnpacker::pathLengthLimit()
{
    QFETCH(int, pastLimit);
    const QString work = QFileInfo(Path("updates/trells")).absoluteFilePath();
    const int length = tcReleaseListing::kMaxPathBytes + pastLimit - work.size() - 1;
    const QString name = LongMemberPath("v1", length);
    QCOMPARE(QFile::encodeName(work + '/' + name).size(),
             tcReleaseListing::kMaxPathBytes + pastLimit);
    const QString made =
        WriteTarMembers(Path("rel.tgz"), {"d:v1", "f:v1/criteria.xml", "f:" + name});
    QVERIFY2(made.isEmpty(), qPrintable(made));
    tcReleaseUnpacker unpacker(kSystemTools);
    QVERIFY(Decompressed(unpacker, Path("rel.tgz")));
    QCOMPARE(unpacker.WorkFolder(), work);
    tcStepRun run(unpacker);
    unpacker.Extract();
    QVERIFY(run.Wait());
    if (pastLimit == 0) {
        QVERIFY2(!run.failed, qPrintable(run.reason + run.log));
        QVERIFY(QFileInfo::exists(work + '/' + name));
        QVERIFY(Prepared(unpacker, Path("rel.tgz")));
        QCOMPARE(Tree(work), QStringList{QFileInfo(unpacker.ArchiveCopy()).fileName()});
        return;
    }
    QVERIFY(run.failed);
    QCOMPARE(run.reason,
             QStringLiteral("Archive member \"%1\" refused: its path in the work folder is %2 "
                            "bytes, more than the limit of %3 bytes")
                 .arg(name.left(200))
                 .arg(tcReleaseListing::kMaxPathBytes + 1)
                 .arg(tcReleaseListing::kMaxPathBytes));
    QCOMPARE(Tree(work), QStringList{QFileInfo(unpacker.TarFile()).fileName()});
}

// A tree deeper than a path may be, as an archive unpacked by an earlier build could leave it,
// and a link in it to a folder outside: the next Prepare removes the tree and only the link.
void tst_tcReleaseUnpacker::prepareRemovesADeepLeftover()
{
    const QString work = Path("updates/trells");
    QVERIFY(QDir().mkpath(work + "/v1"));
    QVERIFY(MakeDeepTree(work + "/v1", 30, QByteArray(200, 'd')));
    QVERIFY(WriteFile(Path("outside/keep.txt"), "keep"));
    QVERIFY(QFile::link(Path("outside"), work + "/v1/link"));
    QVERIFY(WriteFile(Path("rel.tgz"), "archive"));
    tcReleaseUnpacker unpacker(kSystemTools);
    const QString failure = PrepareFailure(unpacker, Path("rel.tgz"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(Tree(work), QStringList{QFileInfo(unpacker.ArchiveCopy()).fileName()});
    QCOMPARE(Tree(Path("outside")), QStringList{"keep.txt"});
}

// gzip cannot make the ".tar" larger than its limit: an archive of a few kilobytes that
// decompresses to megabytes of zeros is stopped at the limit, its step fails naming the limit and
// nothing of the ".tar" is left; a ".tar" of exactly the limit passes.
void tst_tcReleaseUnpacker::tarSizeLimit_data()
{
    QTest::addColumn<qint64>("pastLimit");
    QTest::newRow("at the limit") << qint64(0);
    QTest::newRow("one byte past the limit") << qint64(1);
}

void tst_tcReleaseUnpacker::tarSizeLimit()
{
    QFETCH(qint64, pastLimit);
    QVERIFY(WriteFile(Path("src/v1/criteria.xml"), "<UpdateCriteria/>"));
    QVERIFY(WriteHoles(Path("src/v1/zeros.rbn"), 4 * 1024 * 1024));
    // Without "--sparse" tar stores every zero.
    QCOMPARE(QProcess::execute(QStringLiteral("tar"),
                               {QStringLiteral("-cf"), Path("bomb.tar"), QStringLiteral("-C"),
                                Path("src"), QStringLiteral("v1")}),
             0);
    const qint64 tarBytes = QFileInfo(Path("bomb.tar")).size();
    QCOMPARE(QProcess::execute(QStringLiteral("gzip"), {Path("bomb.tar")}), 0);
    QVERIFY(QFileInfo(Path("bomb.tar.gz")).size() * 100 < tarBytes);

    tcReleaseUnpacker unpacker(kSystemTools);
    const qint64 limit = tarBytes - pastLimit;
    unpacker.SetMaxTarBytes(limit);
    QVERIFY(Prepared(unpacker, Path("bomb.tar.gz")));
    const QString copyName = QFileInfo(unpacker.ArchiveCopy()).fileName();
    tcStepRun run(unpacker);
    unpacker.Decompress();
    QVERIFY(run.Wait());
    QCOMPARE(run.step, int(tcReleaseUnpacker::kStepDecompress));
    if (pastLimit == 0) {
        QVERIFY2(!run.failed, qPrintable(run.reason + run.log));
        QCOMPARE(QFileInfo(unpacker.TarFile()).size(), tarBytes);
        return;
    }
    QVERIFY(run.failed);
    QCOMPARE(run.reason,
             QStringLiteral("decompressed archive larger than the limit of %1 bytes").arg(limit));
    // gzip was stopped, not left to write the rest.
    QVERIFY2(run.log.contains("Process exit status is crash!"), qPrintable(run.log));
    QCOMPARE(Tree(unpacker.WorkFolder()), QStringList{copyName});
}

void tst_tcReleaseUnpacker::programFaultsFailTheirStep_data()
{
    QTest::addColumn<tcTools>("tools");
    // "good", "truncated" or "text".
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("failedStep");
    // "@TOOLS@" stands for the tool folder; a reason ending in "*" is compared up to it.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("logPart");

    const tcTools system{{"gzip", ""}, {"tar", ""}};
    // A tar that lists as the system's does and fails or crashes when asked to unpack.
    const QByteArray listThen = "case \"$1\" in -t*) exec /usr/bin/tar \"$@\";; esac\n";
    const int decompress = tcReleaseUnpacker::kStepDecompress;
    const int extract = tcReleaseUnpacker::kStepExtract;

    QTest::newRow("truncated archive") << system << "truncated" << decompress << "Exit Code = 1"
                                       << "Process exit status is normal. Exit Code = 1\n";
    QTest::newRow("not gzip data") << system << "text" << decompress << "Exit Code = 1"
                                   << "not in gzip format";
    QTest::newRow("tar exits 3") << tcTools{{"gzip", ""},
                                            {"tar", listThen + "echo broken >&2; exit 3"}}
                                 << "good" << extract << "Exit Code = 3"
                                 << "broken\nProcess exit status is normal. Exit Code = 3\n";
    QTest::newRow("tar crashes") << tcTools{{"gzip", ""}, {"tar", listThen + "kill -SEGV $$"}}
                                 << "good" << extract << ""
                                 << "Process exit status is crash!";
    QTest::newRow("gzip hangs") << tcTools{{"gzip", "exec sleep 30"}, {"tar", ""}} << "good"
                                << decompress << "still running after 300 ms, stopped"
                                << "Process exit status is crash!";
    QTest::newRow("gzip missing") << tcTools{{"tar", ""}} << "good" << decompress
                                  << "@TOOLS@/gzip does not exist.\n"
                                  << "@TOOLS@/gzip does not exist.\n";
    QTest::newRow("tar missing") << tcTools{{"gzip", ""}} << "good" << extract
                                 << "@TOOLS@/tar does not exist.\n"
                                 << "@TOOLS@/tar does not exist.\n";
    QTest::newRow("gzip not executable")
        << tcTools{{"gzip", "exit 0"}, {"tar", ""}, {"-x gzip", ""}} << "good" << decompress
        << "@TOOLS@/gzip could not be started: *"
        << "@TOOLS@/gzip could not be started: ";
}

void tst_tcReleaseUnpacker::programFaultsFailTheirStep()
{
    QFETCH(tcTools, tools);
    QFETCH(QString, archive);
    QFETCH(int, failedStep);
    QFETCH(QString, reason);
    QFETCH(QString, logPart);
    const QString toolFolder = Path("tools");
    QVERIFY(MakeTools(toolFolder, tools));
    reason.replace(QStringLiteral("@TOOLS@"), toolFolder);
    logPart.replace(QStringLiteral("@TOOLS@"), toolFolder);

    const QString good = WriteTarMembers(Path("good.tgz"), {"d:v1", "f:v1/criteria.xml"});
    QVERIFY2(good.isEmpty(), qPrintable(good));
    if (archive == "truncated") {
        QFile file(Path("good.tgz"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() / 2));
    } else if (archive == "text") {
        QVERIFY(WriteFile(Path("good.tgz"), "plain text, not an archive\n"));
    }

    tcReleaseUnpacker unpacker(toolFolder);
    // Short only where a program hangs, so that a busy machine cannot fail the real programs.
    if (reason.startsWith(QLatin1String("still running")))
        unpacker.SetTimeoutMs(300);
    QVERIFY(Prepared(unpacker, Path("good.tgz")));
    QString log;
    int step = -1;
    for (; step < failedStep;) {
        ++step;
        tcStepRun run(unpacker);
        if (step == tcReleaseUnpacker::kStepDecompress)
            unpacker.Decompress();
        else
            unpacker.Extract();
        QVERIFY(run.Wait());
        log += run.log;
        QCOMPARE(run.step, step);
        if (step < failedStep) {
            QVERIFY2(!run.failed, qPrintable(run.reason + log));
            continue;
        }
        QVERIFY2(run.failed, qPrintable(log));
        if (reason.endsWith(QLatin1Char('*')))
            QVERIFY2(run.reason.startsWith(reason.chopped(1)), qPrintable(run.reason));
        else
            QCOMPARE(run.reason, reason);
    }
    QVERIFY2(log.contains(logPart), qPrintable(log));
    QVERIFY(!unpacker.IsRunning());
    // Nothing of a failed step's archive was unpacked.
    QCOMPARE(Tree(unpacker.WorkFolder()).filter("v1"), QStringList());
}

void tst_tcReleaseUnpacker::checkReleases_data()
{
    QTest::addColumn<QStringList>("files");
    // Empty when the check passes.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("tested");

    QTest::newRow("good tgz and rbn, one listed twice")
        << QStringList{"v1/square_release1.tgz", "v2/other.rbn", "v1/square_release1.tgz"}
        << QString() << QStringList{"v1/square_release1.tgz"};
    QTest::newRow("corrupt tgz after a good one")
        << QStringList{"v1/square_release1.tgz", "v3/cut.tgz"} << "Exit Code = 1"
        << QStringList{"v1/square_release1.tgz", "v3/cut.tgz"};
    QTest::newRow("file gone") << QStringList{"v2/other.rbn", "v9/gone.tgz"}
                               << "@W@/v9/gone.tgz does not exist.\n"
                               << QStringList{};
}

void tst_tcReleaseUnpacker::checkReleases()
{
    QFETCH(QStringList, files);
    QFETCH(QString, reason);
    QFETCH(QStringList, tested);
    const QString work = Path("w");
    QVERIFY(WriteFile(work + "/v1/src.txt", QByteArray(100000, 'r')));
    QCOMPARE(QProcess::execute("gzip", {work + "/v1/src.txt"}), 0);
    QVERIFY(QFile::rename(work + "/v1/src.txt.gz", work + "/v1/square_release1.tgz"));
    QVERIFY(WriteFile(work + "/v2/other.rbn", "not gzip, not tested"));
    QFile full(work + "/v1/square_release1.tgz");
    QVERIFY(full.open(QIODevice::ReadOnly));
    QVERIFY(WriteFile(work + "/v3/cut.tgz", full.read(full.size() / 2)));
    for (QString& file : files)
        file = work + QLatin1Char('/') + file;
    reason.replace(QStringLiteral("@W@"), work);

    tcReleaseUnpacker unpacker(kSystemTools);
    tcStepRun run(unpacker);
    unpacker.CheckReleases(files);
    QVERIFY(run.Wait());
    QCOMPARE(run.step, int(tcReleaseUnpacker::kStepCheckReleases));
    QCOMPARE(run.failed, !reason.isEmpty());
    QCOMPARE(run.reason, reason);
    QVERIFY(run.log.startsWith("--> Checking release files ...\n"));
    for (const QString& file : qAsConst(files)) {
        if (!QFileInfo::exists(file))
            continue;
        // One hash line per distinct file, agreeing with the system's sha256sum.
        QCOMPARE(run.log.count(QStringLiteral("  %1\n").arg(file)), 1);
        QVERIFY2(
            run.log.contains(
                QStringLiteral("SHA-256 %1  %2\n").arg(QString::fromLatin1(Sha256Sum(file)), file)),
            qPrintable(run.log));
    }
    QCOMPARE(run.log.count("--> Testing ... "), tested.size());
    for (const QString& file : qAsConst(tested))
        QVERIFY(run.log.contains(QStringLiteral("--> Testing ... %1/%2\n").arg(work, file)));
}

// The release files are hashed off the window's thread and within the programs' timeout: a file
// that takes longer to read (16 GiB of holes) fails the step when the time is up, the call having
// returned at once, and nothing is left running; the next check runs as usual.
void tst_tcReleaseUnpacker::checkReleasesStopsAtTimeout()
{
    const QString huge = Path("w/v1/huge.rbn");
    QVERIFY(WriteHoles(huge, 16LL * 1024 * 1024 * 1024));
    const QString small = Path("w/v2/small.rbn");
    QVERIFY(WriteFile(small, "small"));
    tcReleaseUnpacker unpacker(kSystemTools);
    unpacker.SetTimeoutMs(100);
    tcStepRun run(unpacker);
    unpacker.CheckReleases({small, huge});
    QVERIFY(unpacker.IsRunning());
    QVERIFY(run.Wait());
    QCOMPARE(run.step, int(tcReleaseUnpacker::kStepCheckReleases));
    QVERIFY(run.failed);
    QCOMPARE(run.reason, QString("still running after 100 ms, stopped"));
    QCOMPARE(run.log, QString("--> Checking release files ...\n"));
    QVERIFY(!unpacker.IsRunning());

    tcStepRun again(unpacker);
    unpacker.CheckReleases({small});
    QVERIFY(again.Wait());
    QVERIFY2(!again.failed, qPrintable(again.reason));
    QVERIFY2(again.log.endsWith(QStringLiteral("  %1\n").arg(small)), qPrintable(again.log));
}

void tst_tcReleaseUnpacker::destroyingStopsTheProgram()
{
    const QString tools = Path("tools");
    QVERIFY(MakeTools(
        tools, {{"gzip", "echo $$ > \"" + QFile::encodeName(Path("pid")) + "\"\nexec sleep 30"}}));
    QVERIFY(WriteFile(Path("rel.tgz"), "x"));
    auto unpacker = std::make_unique<tcReleaseUnpacker>(tools);
    QVERIFY(Prepared(*unpacker, Path("rel.tgz")));
    QSignalSpy done(unpacker.get(), &tcReleaseUnpacker::sig_step_done);
    unpacker->Decompress();
    QVERIFY(WaitUntil([&] { return QFileInfo(Path("pid")).size() > 0; }, 10000));
    QFile pidFile(Path("pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const QString proc = QStringLiteral("/proc/%1").arg(pidFile.readAll().trimmed().toInt());
    QVERIFY(QFileInfo::exists(proc));
    QVERIFY(unpacker->IsRunning());
    // A step asked for meanwhile is refused as itself; the running one goes on.
    unpacker->Extract();
    QVERIFY(WaitUntil([&] { return !done.isEmpty(); }, 2000));
    QCOMPARE(done.takeFirst(), (QList<QVariant>{tcReleaseUnpacker::kStepExtract, true,
                                                "another step is still running"}));
    QVERIFY(unpacker->IsRunning());
    unpacker.reset();
    QVERIFY(!QFileInfo::exists(proc));
    QTest::qWait(50);
    QCOMPARE(done.size(), 0);
}

// Stopped while the work folder is prepared on its thread: the stop waits for it, and the step
// ends once, as stopped; so does the reading of the criteria files.
void tst_tcReleaseUnpacker::stopWaitsForAStepsThread()
{
    QVERIFY(WriteFile(Path("rel.tgz"), "archive"));
    tcReleaseUnpacker unpacker(kSystemTools);
    for (const int step :
         {int(tcReleaseUnpacker::kStepPrepare), int(tcReleaseUnpacker::kStepReadCriteria)}) {
        tcStepRun run(unpacker);
        if (step == tcReleaseUnpacker::kStepPrepare)
            unpacker.Prepare(Path("updates"), Opened(Path("rel.tgz")));
        else
            unpacker.ReadCriteria();
        QVERIFY(unpacker.IsRunning());
        unpacker.Stop();
        QVERIFY(!unpacker.IsRunning());
        QVERIFY(run.Wait());
        QCOMPARE(run.step, step);
        QVERIFY(run.failed);
        QCOMPARE(run.reason, QString("stopped"));
    }
}

// A step's thread that hangs (held here as in a read from a file system that no longer answers):
// the stop returns while it is held and the step ends as stopped; a step that needs a thread is
// refused until the held one ended, and the next preparation then goes as usual.
void tst_tcReleaseUnpacker::stopLeavesAHangingThreadStep()
{
    QVERIFY(WriteFile(Path("rel.tgz"), "archive"));
    tcReleaseUnpacker unpacker(kSystemTools);
    tcStepHold hold;
    unpacker.SetThreadStepHold(hold.Function());
    tcStepRun run(unpacker);
    unpacker.Prepare(Path("updates"), Opened(Path("rel.tgz")));
    QVERIFY(WaitUntil([&hold] { return hold.Held(); }, 10000));
    unpacker.Stop();
    QVERIFY(!hold.Ended());
    QVERIFY(!unpacker.IsRunning());
    QVERIFY(run.Wait());
    QCOMPARE(run.step, int(tcReleaseUnpacker::kStepPrepare));
    QVERIFY(run.failed);
    QCOMPARE(run.reason, QString("stopped"));

    unpacker.SetThreadStepHold({});
    const QString refused = QStringLiteral("another step is still running");
    QCOMPARE(PrepareFailure(unpacker, Path("rel.tgz")), refused);
    tcStepRun criteria(unpacker);
    unpacker.ReadCriteria();
    QVERIFY(criteria.Wait());
    QCOMPARE(criteria.reason, refused);
    hold.Release();
    QVERIFY(WaitUntil([&] { return PrepareFailure(unpacker, Path("rel.tgz")) != refused; }, 10000));
    QVERIFY(WaitUntil([&hold] { return hold.Gone(); }, 10000));
    QVERIFY(Prepared(unpacker, Path("rel.tgz")));
    QCOMPARE(Tree(unpacker.WorkFolder()),
             QStringList{QFileInfo(unpacker.ArchiveCopy()).fileName()});
}

// As an ordinary user: an archive's read-only and unreadable folders and files come out of tar
// owner-writable, so that the next installation empties the work folder; leftovers made read-only
// otherwise are made so before they are removed, never through a link; a work folder that still
// cannot be removed or made is reported, and nothing is copied into it.
void tst_tcReleaseUnpacker::readOnlyLeftoversAsAnOrdinaryUser()
{
    if (!BecomeOrdinaryUser({m_dir->path()}))
        QSKIP("cannot run as an ordinary user here");
    const QString archive = WriteTarMembers(
        Path("hostile.tgz"), {"d:0aaa:::0555", "f:0aaa/criteria.xml:::0444", "d:0aaa/sealed:::0000",
                              "f:0aaa/sealed/rel.tgz:::0000", "d:0bbb:::0500", "f:0bbb/x:::0400"});
    QVERIFY2(archive.isEmpty(), qPrintable(archive));
    tcReleaseUnpacker unpacker(kSystemTools);
    QVERIFY(Unpacked(unpacker, Path("hostile.tgz")));
    const QString work = unpacker.WorkFolder();
    QStringList unpacked{QFileInfo(unpacker.TarFile()).fileName(),
                         "0aaa",
                         "0aaa/criteria.xml",
                         "0aaa/sealed",
                         "0aaa/sealed/rel.tgz",
                         "0bbb",
                         "0bbb/x"};
    unpacked.sort();
    QCOMPARE(Tree(work), unpacked);
    for (const QString& name : Tree(work)) {
        const QString path = work + QLatin1Char('/') + name;
        const mode_t owner = QFileInfo(path).isDir() ? S_IRWXU : S_IRUSR | S_IWUSR;
        QVERIFY2((Mode(path) & owner) == owner, qPrintable(name));
    }
    // The group's and others' bits stay as the archive gave them.
    QCOMPARE(Mode(work + "/0aaa"), mode_t(0755));
    QCOMPARE(Mode(work + "/0aaa/sealed/rel.tgz"), mode_t(0600));

    // The copy is named by the second it was made in, so each Prepare may name it anew.
    const auto onlyTheCopy = [&] {
        return QStringList{QFileInfo(unpacker.ArchiveCopy()).fileName()};
    };
    QVERIFY(WriteFile(Path("next.tgz"), "next"));
    QVERIFY(Prepared(unpacker, Path("next.tgz")));
    QCOMPARE(Tree(work), onlyTheCopy());

    // Leftovers of another kind, among them read-only folders deeper than a path may be, beside a
    // link to a folder that is not ours to change.
    QVERIFY(WriteFile(work + "/old/sealed/stale.txt", "stale"));
    QVERIFY(SetMode(work + "/old/sealed/stale.txt", 0400));
    QVERIFY(SetMode(work + "/old/sealed", 0));
    QVERIFY(MakeDeepTree(work + "/old", 30, QByteArray(200, 'd'), 0500));
    QVERIFY(SetMode(work + "/old", 0500));
    QVERIFY(WriteFile(Path("outside/keep.txt"), "keep"));
    QVERIFY(SetMode(Path("outside"), 0500));
    QVERIFY(QFile::link(Path("outside"), work + "/link"));
    QVERIFY(Prepared(unpacker, Path("next.tgz")));
    QCOMPARE(Tree(work), onlyTheCopy());
    QCOMPARE(Mode(Path("outside")), mode_t(0500));
    QCOMPARE(Tree(Path("outside")), QStringList{"keep.txt"});
    QVERIFY(SetMode(Path("outside"), 0755));

    QVERIFY(SetMode(Path("updates"), 0555));
    QCOMPARE(PrepareFailure(unpacker, Path("next.tgz")),
             QStringLiteral("work folder %1 could not be removed: Permission denied").arg(work));
    QVERIFY(SetMode(Path("updates"), 0755));
    QVERIFY(QDir(work).removeRecursively());
    QVERIFY(SetMode(Path("updates"), 0555));
    QCOMPARE(PrepareFailure(unpacker, Path("next.tgz")),
             QStringLiteral("work folder %1 could not be made: Permission denied").arg(work));
    QVERIFY(SetMode(Path("updates"), 0755));
    QCOMPARE(Tree(Path("updates")), QStringList());

    // An updates folder its owner may write and search but not list: the walk only climbs
    // through it, by name.
    QVERIFY(Prepared(unpacker, Path("next.tgz")));
    QVERIFY(WriteFile(work + "/v1/stale.txt", "stale"));
    QVERIFY(SetMode(Path("updates"), 0300));
    const QString failure = PrepareFailure(unpacker, Path("next.tgz"));
    QVERIFY(SetMode(Path("updates"), 0755));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(Tree(work), onlyTheCopy());
}

QTEST_GUILESS_MAIN(tst_tcReleaseUnpacker)
#include "tst_tcReleaseUnpacker.moc"
