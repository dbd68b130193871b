#include "gui/transfer/tcReleaseUnpacker.h"

#include "common/platform/FolderTree.h"
#include "gui/transfer/tcBackgroundTask.h"
#include "gui/transfer/tcReleaseHasher.h"
#include "gui/transfer/tcReleaseListing.h"
#include "gui/transfer/tcReleaseSearch.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString UnpackerMissing(const QString& path)
{
    return QStringLiteral("%1 does not exist.\n").arg(path);
}

// The archive is copied in blocks of this size, the stop flag looked at between them.
constexpr qint64 kCopyBlockBytes = 1024 * 1024;

// Copies what is left of `from` into the new file `to`; a copy that fails or is stopped is
// removed.
void CopyArchive(QFile& from, const QString& to, const std::atomic<bool>& stopping)
{
    QFile copy(to);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    QByteArray block(int(kCopyBlockBytes), Qt::Uninitialized);
    while (!stopping) {
        const qint64 got = from.read(block.data(), kCopyBlockBytes);
        if (got == 0 && copy.flush())
            return;
        if (got <= 0 || copy.write(block.constData(), got) != got)
            break;
    }
    static_cast<void>(copy.remove());
}

std::unique_ptr<QTextDecoder> Utf8Decoder()
{
    return std::unique_ptr<QTextDecoder>(QTextCodec::codecForName("UTF-8")->makeDecoder());
}

QString AnotherStepRunning()
{
    return QStringLiteral("another step is still running");
}

QString UnpackerTimedOut(int ms)
{
    return QStringLiteral("still running after %1 ms, stopped").arg(ms);
}

// A program that cannot make any file larger than `maxFileBytes` (RLIMIT_FSIZE): the write that
// would pass it ends the program with SIGXFSZ, so the file never grows past the limit, however
// fast the program writes and whatever size its input claims.
class tcFileSizeCappedProcess : public QProcess
{
public:
    tcFileSizeCappedProcess(qint64 maxFileBytes, QObject* parent)
        : QProcess(parent), m_maxFileBytes(rlim_t(qMax<qint64>(0, maxFileBytes)))
    {}

protected:
    // In the child, between fork and exec: only async-signal-safe calls.
    void setupChildProcess() override
    {
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(127);
        if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > m_maxFileBytes)
            limit.rlim_cur = m_maxFileBytes;
        // Without the limit the program must not run at all.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(127);
        // Ignored, the signal would only fail the write, and the program might go on to the next
        // file with its step ending as an ordinary error: stopped, the step names the limit.
        if (::signal(SIGXFSZ, SIG_DFL) == SIG_ERR)
            ::_exit(127);
    }

private:
    const rlim_t m_maxFileBytes;
};

} // namespace

tcReleaseUnpacker::tcReleaseUnpacker(const QString& toolFolder, QObject* parent)
    : QObject(parent), m_toolFolder(toolFolder), m_timer(new QTimer(this)),
      m_hasher(new tcReleaseHasher(this)), m_task(new tcBackgroundTask(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &tcReleaseUnpacker::slot_timeout);
    connect(m_hasher, &tcReleaseHasher::sig_hashed, this, &tcReleaseUnpacker::slot_hashed);
    connect(m_task, &tcBackgroundTask::sig_done, this, &tcReleaseUnpacker::slot_task_done);
}

tcReleaseUnpacker::~tcReleaseUnpacker()
{
    StopProgram();
    m_hasher->Stop();
    static_cast<void>(m_task->Stop());
}

bool tcReleaseUnpacker::IsRunning() const
{
    return m_process != nullptr || m_hasher->IsRunning() || m_task->IsRunning();
}

QString tcReleaseUnpacker::StepName(int step)
{
    switch (step) {
    case kStepDecompress:
        return QStringLiteral("Decompression");
    case kStepExtract:
        return QStringLiteral("Extraction");
    case kStepCheckReleases:
        return QStringLiteral("Release Check");
    case kStepPrepare:
        return QStringLiteral("Preparation");
    case kStepReadCriteria:
        return QStringLiteral("Criteria");
    default:
        return QString();
    }
}

void tcReleaseUnpacker::Prepare(const QString& updatesFolder, tcPlainFile archive)
{
    if (!BeginStep(kStepPrepare))
        return;
    m_workFolder = QFileInfo(QStringLiteral("%1/trells").arg(updatesFolder)).absoluteFilePath();
    m_archiveCopy = QStringLiteral("%1/%2.tgz")
                        .arg(m_workFolder)
                        .arg(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
    m_search.reset();
    auto failure = std::make_shared<QString>();
    m_taskFailure = failure;
    auto from = std::make_shared<tcPlainFile>(std::move(archive));
    StartThreadStep([work = m_workFolder, copy = m_archiveCopy, from,
                     failure](const std::atomic<bool>& stopping) {
        // Whatever an earlier archive left goes, however deep and whatever its modes; a link
        // there goes itself, never the folder it points at.
        QString cause;
        if (!RemoveFolderTree(work, cause)) {
            *failure = QStringLiteral("work folder %1 could not be removed: %2").arg(work, cause);
            return;
        }
        if (::mkdir(QFile::encodeName(work).constData(), 0777) != 0) {
            *failure = QStringLiteral("work folder %1 could not be made: %2")
                           .arg(work, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        QFile archiveFile;
        if (from->MoveInto(archiveFile))
            CopyArchive(archiveFile, copy, stopping);
    });
}

bool tcReleaseUnpacker::StartThreadStep(const tcBackgroundTask::tfWork& work)
{
    const bool started =
        m_task->Start([hold = m_threadStepHold, work](const std::atomic<bool>& stopping) {
            if (hold)
                hold();
            work(stopping);
        });
    if (!started)
        FinishStep(true, AnotherStepRunning());
    return started;
}

QString tcReleaseUnpacker::TarFile() const
{
    if (m_archiveCopy.isEmpty()) {
        return QString();
    }
    return QFileInfo(m_archiveCopy).absolutePath() + QLatin1Char('/') +
           QFileInfo(m_archiveCopy).completeBaseName() + QStringLiteral(".tar");
}

void tcReleaseUnpacker::Decompress()
{
    if (!BeginStep(kStepDecompress))
        return;
    emit sig_log(QStringLiteral("--> Decompressing ... %1\n").arg(m_archiveCopy));
    const QString program = m_toolFolder + QStringLiteral("/gzip");
    QString errors;
    if (!QFileInfo::exists(program)) {
        errors += UnpackerMissing(program);
    }
    if (m_archiveCopy.isEmpty() || !QFileInfo::exists(m_archiveCopy)) {
        errors += UnpackerMissing(m_archiveCopy);
    }
    if (FailWith(errors))
        return;
    StartProgram(teRun::kDecompress, program, {QStringLiteral("-d"), m_archiveCopy}, QString());
}

void tcReleaseUnpacker::Extract()
{
    if (!BeginStep(kStepExtract))
        return;
    const QString name = QFileInfo(TarFile()).fileName();
    emit sig_log(QStringLiteral("--> Extracting ... %1/%2\n").arg(m_workFolder, name));
    const QString program = m_toolFolder + QStringLiteral("/tar");
    QString errors;
    if (!QFileInfo::exists(program)) {
        errors += UnpackerMissing(program);
    }
    if (name.isEmpty() || !QFileInfo::exists(TarFile())) {
        errors += UnpackerMissing(name);
    }
    if (FailWith(errors))
        return;
    m_listing = std::make_unique<tcReleaseListing>(m_workFolder, m_maxMemberBytes);
    StartProgram(teRun::kList, program,
                 {QStringLiteral("-tvf"), name, QStringLiteral("-P"),
                  QStringLiteral("--numeric-owner"), QStringLiteral("--quoting-style=escape")},
                 m_workFolder);
}

void tcReleaseUnpacker::ReadCriteria()
{
    if (!BeginStep(kStepReadCriteria))
        return;
    m_taskFailure = std::make_shared<QString>();
    auto search = std::make_shared<tcReleaseSearch>(m_workFolder);
    m_search = search;
    StartThreadStep([search](const std::atomic<bool>&) { search->Read(); });
}

void tcReleaseUnpacker::slot_task_done()
{
    FinishStep(!m_taskFailure->isEmpty(), *m_taskFailure);
}

void tcReleaseUnpacker::CheckReleases(const QStringList& releaseFiles)
{
    if (!BeginStep(kStepCheckReleases))
        return;
    m_pendingTests.clear();
    emit sig_log(QStringLiteral("--> Checking release files ...\n"));
    QStringList files = releaseFiles;
    files.removeDuplicates();
    if (!m_hasher->Start(files)) {
        FinishStep(true, AnotherStepRunning());
        return;
    }
    m_timer->start(m_timeoutMs);
}

void tcReleaseUnpacker::slot_hashed()
{
    m_timer->stop();
    QString errors;
    for (const tcReleaseHasher::tsResult& result : m_hasher->Results()) {
        if (!result.error.isEmpty()) {
            errors += result.error;
            continue;
        }
        emit sig_log(QStringLiteral("SHA-256 %1  %2\n")
                         .arg(QString::fromLatin1(result.sha256), result.path));
        if (result.path.endsWith(QLatin1String("tgz"))) {
            m_pendingTests.append(result.path);
        }
    }
    const QString program = m_toolFolder + QStringLiteral("/gzip");
    if (!m_pendingTests.isEmpty() && !QFileInfo::exists(program)) {
        errors += UnpackerMissing(program);
    }
    if (FailWith(errors)) {
        m_pendingTests.clear();
        return;
    }
    CheckNextRelease();
}

void tcReleaseUnpacker::CheckNextRelease()
{
    if (m_pendingTests.isEmpty()) {
        FinishStep(false, QString());
        return;
    }
    const QString path = m_pendingTests.takeFirst();
    emit sig_log(QStringLiteral("--> Testing ... %1\n").arg(path));
    StartProgram(teRun::kGzipTest, m_toolFolder + QStringLiteral("/gzip"),
                 {QStringLiteral("-t"), QStringLiteral("--"), path}, QString());
}

bool tcReleaseUnpacker::RemoveTar()
{
    const QString tar = TarFile();
    if (tar.isEmpty() || !QFileInfo::exists(tar)) {
        return true;
    }
    return QFile::remove(tar);
}

void tcReleaseUnpacker::StartProgram(teRun run, const QString& program, const QStringList& args,
                                     const QString& workingFolder)
{
    m_run = run;
    m_timedOut = false;
    m_outDecoder = Utf8Decoder();
    m_errDecoder = Utf8Decoder();
    // What the listing says of a member's size can lie (a sparse member's map may write past
    // the size listed): tar can write no file larger than a member may be.
    QProcess* process = run == teRun::kDecompress ? new tcFileSizeCappedProcess(m_maxTarBytes, this)
                        : run == teRun::kUnpack
                            ? new tcFileSizeCappedProcess(m_maxMemberBytes, this)
                            : new QProcess(this);
    process->setProgram(program);
    process->setArguments(args);
    if (!workingFolder.isEmpty()) {
        process->setWorkingDirectory(workingFolder);
    }
    if (run == teRun::kList) {
        // The listing is parsed: its dates, quoting and messages must not follow the locale.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        process->setProcessEnvironment(env);
    }
    connect(process, &QProcess::readyReadStandardOutput, this, &tcReleaseUnpacker::slot_output);
    connect(process, &QProcess::readyReadStandardError, this,
            &tcReleaseUnpacker::slot_error_output);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &tcReleaseUnpacker::slot_finished);
    connect(process, &QProcess::errorOccurred, this, &tcReleaseUnpacker::slot_process_error);
    m_process = process;
    m_timer->start(m_timeoutMs);
    process->start(QIODevice::ReadWrite);
    // No program here reads its input; one that tried must not wait for it.
    process->closeWriteChannel();
}

bool tcReleaseUnpacker::BeginStep(int step)
{
    if (!IsRunning()) {
        m_step = step;
        return true;
    }
    // The running step keeps its number, so that its own end is reported as itself.
    const int running = m_step;
    m_step = step;
    FinishStep(true, AnotherStepRunning());
    m_step = running;
    return false;
}

bool tcReleaseUnpacker::FailWith(const QString& errors)
{
    if (errors.isEmpty())
        return false;
    emit sig_log(errors);
    FinishStep(true, errors);
    return true;
}

void tcReleaseUnpacker::FinishStep(bool failed, const QString& reason)
{
    const int step = m_step;
    // Queued, so that a caller never sees the next step start inside its own call.
    QMetaObject::invokeMethod(
        this, [this, step, failed, reason]() { emit sig_step_done(step, failed, reason); },
        Qt::QueuedConnection);
}

void tcReleaseUnpacker::Stop()
{
    if (!IsRunning())
        return;
    StopProgram();
    m_hasher->Stop();
    static_cast<void>(m_task->Stop());
    m_pendingTests.clear();
    FinishStep(true, QStringLiteral("stopped"));
}

void tcReleaseUnpacker::StopProgram()
{
    m_timer->stop();
    if (!m_process) {
        return;
    }
    QProcess* process = m_process;
    m_process = nullptr;
    disconnect(process, nullptr, this, nullptr);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        // Killed, it ends at once; the wait only reaps it, so that no zombie and no Qt warning
        // about a destroyed running process remain.
        process->waitForFinished(3000);
    }
    process->deleteLater();
}

void tcReleaseUnpacker::TakeListing(const QByteArray& bytes, bool atEnd)
{
    if (m_listing && !m_listing->Take(bytes, atEnd) && m_process &&
        m_process->state() != QProcess::NotRunning) {
        m_process->kill();
    }
}

void tcReleaseUnpacker::slot_output()
{
    if (!m_process) {
        return;
    }
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (m_run == teRun::kList) {
        TakeListing(bytes, false);
        return;
    }
    const QString text = m_outDecoder->toUnicode(bytes);
    if (!text.isEmpty()) {
        emit sig_log(text);
    }
}

void tcReleaseUnpacker::slot_error_output()
{
    if (!m_process) {
        return;
    }
    const QString text = m_errDecoder->toUnicode(m_process->readAllStandardError());
    if (!text.isEmpty()) {
        emit sig_log(text);
    }
}

void tcReleaseUnpacker::slot_finished(int exitCode, QProcess::ExitStatus status)
{
    if (!m_process) {
        return;
    }
    // Output that arrived with the end has not been announced by readyRead.
    slot_output();
    slot_error_output();
    m_timer->stop();
    emit sig_log(
        status == QProcess::NormalExit
            ? QStringLiteral("Process exit status is normal. Exit Code = %1\n").arg(exitCode)
            : QStringLiteral("Process exit status is crash! Exit Code = %1\n").arg(exitCode));
    const teRun run = m_run;
    QProcess* process = m_process;
    m_process = nullptr;
    disconnect(process, nullptr, this, nullptr);
    process->deleteLater();
    // Whatever tar's end, what it unpacked so far can be read and removed, and no file of it is
    // planned when it is larger than a member may be.
    QString unwritable;
    QString oversized;
    const QString tarName = QFileInfo(TarFile()).fileName();
    const auto checkSize = [this, &oversized, &tarName](const QString& path, qint64 size) {
        if (oversized.isEmpty() && size > m_maxMemberBytes && path != tarName) {
            oversized = QStringLiteral("Unpacked file \"%1\" refused: %2 bytes, more than the "
                                       "limit of %3 bytes")
                            .arg(path, QString::number(size), QString::number(m_maxMemberBytes));
        }
    };
    if (run == teRun::kUnpack && !MakeFolderTreeOwnerWritable(m_workFolder, unwritable, checkSize))
        unwritable =
            QStringLiteral("unpacked files could not be made writable: %1").arg(unwritable);

    if (m_timedOut) {
        FinishStep(true, UnpackerTimedOut(m_timeoutMs));
        return;
    }
    if (run == teRun::kDecompress && status == QProcess::CrashExit && exitCode == SIGXFSZ) {
        // gzip removes its output when so stopped; whatever it left goes as well.
        static_cast<void>(QFile::remove(TarFile()));
        FinishStep(true, QStringLiteral("decompressed archive larger than the limit of %1 bytes")
                             .arg(m_maxTarBytes));
        return;
    }
    if (run == teRun::kUnpack && status == QProcess::CrashExit && exitCode == SIGXFSZ) {
        FinishStep(true, QStringLiteral("unpacked member larger than the limit of %1 bytes")
                             .arg(m_maxMemberBytes));
        return;
    }
    if (!oversized.isEmpty()) {
        FinishStep(true, oversized);
        return;
    }
    if (run == teRun::kList) {
        TakeListing(QByteArray(), true);
        if (!m_listing->Refusal().isEmpty()) {
            FinishStep(true, m_listing->Refusal());
            return;
        }
    }
    if (status == QProcess::CrashExit) {
        FinishStep(true, QString());
        return;
    }
    if (exitCode != 0) {
        m_pendingTests.clear();
        FinishStep(true, QStringLiteral("Exit Code = %1").arg(exitCode));
        return;
    }
    switch (run) {
    case teRun::kList:
        StartProgram(teRun::kUnpack, m_toolFolder + QStringLiteral("/tar"),
                     {QStringLiteral("-xvf"), QFileInfo(TarFile()).fileName(),
                      QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions")},
                     m_workFolder);
        break;
    case teRun::kGzipTest:
        CheckNextRelease();
        break;
    case teRun::kDecompress:
    case teRun::kUnpack:
        FinishStep(!unwritable.isEmpty(), unwritable);
        break;
    }
}

void tcReleaseUnpacker::slot_process_error(QProcess::ProcessError error)
{
    // Only a failed start ends without a finished signal; every other error is followed by one.
    if (error != QProcess::FailedToStart || !m_process) {
        return;
    }
    const QString reason = QStringLiteral("%1 could not be started: %2")
                               .arg(m_process->program(), m_process->errorString());
    StopProgram();
    m_pendingTests.clear();
    emit sig_log(reason + QLatin1Char('\n'));
    FinishStep(true, reason);
}

void tcReleaseUnpacker::slot_timeout()
{
    if (m_hasher->IsRunning()) {
        m_hasher->Stop();
        FinishStep(true, UnpackerTimedOut(m_timeoutMs));
        return;
    }
    if (m_process) {
        m_timedOut = true;
        m_process->kill();
    }
}
