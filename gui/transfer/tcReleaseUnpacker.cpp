#include "gui/transfer/tcReleaseUnpacker.h"

#include "gui/transfer/tcReleaseHasher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A listing line longer than this is no member tar would unpack; the cap keeps a hostile archive
// from growing the buffer without end.
constexpr int kUnpackerMaxListLine = 64 * 1024;

QString UnpackerMissing(const QString& path)
{
    return QStringLiteral("%1 does not exist.\n").arg(path);
}

std::unique_ptr<QTextDecoder> Utf8Decoder()
{
    return std::unique_ptr<QTextDecoder>(QTextCodec::codecForName("UTF-8")->makeDecoder());
}

QString UnpackerTimedOut(int ms)
{
    return QStringLiteral("still running after %1 ms, stopped").arg(ms);
}

// Why a member of tar's verbose listing (C locale, numeric owners, names escaped, "-P" so names
// stand as stored) must not be unpacked; empty when it may. The line is read strictly: its date
// and time must stand where expected, so that an odd line can never shift a dangerous name into
// a harmless-looking one. The size column is a file's whole size, holes of a sparse member
// included, which is what unpacking and hashing it cost.
QString UnpackerRefusal(const QString& line, qint64 maxMemberBytes)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\S)\S*\s+\S+\s+(\S+)\s+-?\d+-\d\d-\d\d \d\d:\d\d(?::\d\d)? (.*)$)"));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch() || m.captured(3).isEmpty()) {
        return QStringLiteral("Archive listing line \"%1\" not understood").arg(line.left(200));
    }
    const QString type = m.captured(1);
    const QString name = m.captured(3);
    bool sized = false;
    const qint64 size = m.captured(2).toLongLong(&sized);
    QString why;
    if (type != QLatin1String("-") && type != QLatin1String("d")) {
        why = QStringLiteral("not a plain file or folder");
    } else if (name.startsWith(QLatin1Char('/'))) {
        why = QStringLiteral("absolute path");
    } else if (name.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        why = QStringLiteral("\"..\" in its path");
    } else if (!sized || size < 0) {
        // Also a size too large for 64 bits.
        why = QStringLiteral("size \"%1\" not understood").arg(m.captured(2).left(40));
    } else if (size > maxMemberBytes) {
        why = QStringLiteral("%1 bytes, more than the limit of %2 bytes")
                  .arg(size)
                  .arg(maxMemberBytes);
    } else {
        return QString();
    }
    return QStringLiteral("Archive member \"%1\" refused: %2").arg(name.left(200), why);
}

// Gives `folder` and every folder below it u+rwx and every file below it u+rw, so that the owner
// can read the unpacked release and remove it, whatever modes the archive gave. Links are never
// followed: a link's own mode means nothing and its target lies elsewhere. Walked with a list
// rather than by recursion, since an archive decides how deep its folders go. False when a mode
// could not be set; the walk goes on with the rest.
bool UnpackerMakeOwnerWritable(const QString& folder)
{
    bool ok = true;
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString path = pending.takeLast();
        const QByteArray name = QFile::encodeName(path);
        struct stat info
        {};
        if (::lstat(name.constData(), &info) != 0) {
            ok = false;
            continue;
        }
        const bool isFolder = S_ISDIR(info.st_mode);
        if (!isFolder && !S_ISREG(info.st_mode))
            continue;
        const mode_t mode = info.st_mode & 07777;
        const mode_t wanted = mode | (isFolder ? S_IRWXU : (S_IRUSR | S_IWUSR));
        if (wanted != mode && ::chmod(name.constData(), wanted) != 0) {
            ok = false;
            continue;
        }
        if (!isFolder)
            continue;
        const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries)
            pending.append(path + QLatin1Char('/') + entry);
    }
    return ok;
}

// A program that cannot make any file larger than `maxFileBytes` (RLIMIT_FSIZE): the write that
// would pass it ends the program with SIGXFSZ, so the file never grows past the limit, however
// fast the program writes.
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
    }

private:
    const rlim_t m_maxFileBytes;
};

} // namespace

tcReleaseUnpacker::tcReleaseUnpacker(const QString& toolFolder, QObject* parent)
    : QObject(parent), m_toolFolder(toolFolder), m_timer(new QTimer(this)),
      m_hasher(new tcReleaseHasher(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &tcReleaseUnpacker::slot_timeout);
    connect(m_hasher, &tcReleaseHasher::sig_hashed, this, &tcReleaseUnpacker::slot_hashed);
}

tcReleaseUnpacker::~tcReleaseUnpacker()
{
    StopProgram();
    m_hasher->Stop();
}

bool tcReleaseUnpacker::IsRunning() const
{
    return m_process != nullptr || m_hasher->IsRunning();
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
    default:
        return QString();
    }
}

bool tcReleaseUnpacker::Prepare(const QString& updatesFolder, const QString& archive,
                                QString& failure)
{
    m_workFolder = QFileInfo(QStringLiteral("%1/trells").arg(updatesFolder)).absoluteFilePath();
    m_archiveCopy = QStringLiteral("%1/%2.tgz")
                        .arg(m_workFolder)
                        .arg(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
    failure.clear();
    bool emptied = true;
    const QFileInfo old(m_workFolder);
    if (old.isSymLink() || (old.exists() && !old.isDir())) {
        // Only the link goes: emptying it would empty the folder it points at.
        emptied = QFile::remove(m_workFolder);
    } else if (old.exists()) {
        // What an earlier archive left without the owner's write or search permission could not
        // be removed otherwise; a mode that cannot be set shows as a folder not emptied.
        static_cast<void>(UnpackerMakeOwnerWritable(m_workFolder));
        emptied = QDir(m_workFolder).removeRecursively();
    }
    if (!emptied) {
        failure = QStringLiteral("work folder %1 could not be removed").arg(m_workFolder);
        return false;
    }
    if (!QDir().mkdir(m_workFolder)) {
        failure = QStringLiteral("work folder %1 could not be made").arg(m_workFolder);
        return false;
    }
    static_cast<void>(QFile::copy(archive, m_archiveCopy));
    return true;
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
    m_listTail.clear();
    m_refusal.clear();
    StartProgram(teRun::kList, program,
                 {QStringLiteral("-tvf"), name, QStringLiteral("-P"),
                  QStringLiteral("--numeric-owner"), QStringLiteral("--quoting-style=escape")},
                 m_workFolder);
}

void tcReleaseUnpacker::CheckReleases(const QStringList& releaseFiles)
{
    if (!BeginStep(kStepCheckReleases))
        return;
    m_pendingTests.clear();
    emit sig_log(QStringLiteral("--> Checking release files ...\n"));
    QStringList files = releaseFiles;
    files.removeDuplicates();
    m_timer->start(m_timeoutMs);
    m_hasher->Start(files);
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
    QProcess* process = run == teRun::kDecompress ? new tcFileSizeCappedProcess(m_maxTarBytes, this)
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
    FinishStep(true, QStringLiteral("another step is still running"));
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
    if (!m_refusal.isEmpty()) {
        return;
    }
    m_listTail += bytes;
    int start = 0;
    for (;;) {
        int end = m_listTail.indexOf('\n', start);
        if (end < 0 && atEnd && start < m_listTail.size()) {
            end = m_listTail.size();
        }
        if (end < 0) {
            break;
        }
        const QString refusal = UnpackerRefusal(
            QString::fromUtf8(m_listTail.constData() + start, end - start), m_maxMemberBytes);
        start = end + 1;
        if (!refusal.isEmpty()) {
            m_refusal = refusal;
            break;
        }
    }
    m_listTail.remove(0, qMin(start, m_listTail.size()));
    if (m_refusal.isEmpty() && m_listTail.size() > kUnpackerMaxListLine) {
        m_refusal =
            QStringLiteral("Archive listing line longer than %1 bytes").arg(kUnpackerMaxListLine);
    }
    if (!m_refusal.isEmpty()) {
        m_listTail.clear();
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
        }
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
    // Whatever tar's end, what it unpacked so far can be read and removed.
    const bool writable = run != teRun::kUnpack || UnpackerMakeOwnerWritable(m_workFolder);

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
    if (run == teRun::kList) {
        TakeListing(QByteArray(), true);
        if (!m_refusal.isEmpty()) {
            FinishStep(true, m_refusal);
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
        FinishStep(!writable, writable
                                  ? QString()
                                  : QStringLiteral("unpacked files could not be made writable"));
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
