#include "gui/transfer/tcReleaseUnpacker.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTimer>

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

// Why a member of tar's verbose listing (C locale, numeric owners, names escaped, "-P" so names
// stand as stored) must not be unpacked; empty when it may. The line is read strictly: its date
// and time must stand where expected, so that an odd line can never shift a dangerous name into
// a harmless-looking one.
QString UnpackerRefusal(const QString& line)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\S)\S*\s+\S+\s+\S+\s+-?\d+-\d\d-\d\d \d\d:\d\d(?::\d\d)? (.*)$)"));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch() || m.captured(2).isEmpty()) {
        return QStringLiteral("Archive listing line \"%1\" not understood").arg(line.left(200));
    }
    const QString type = m.captured(1);
    const QString name = m.captured(2);
    QString why;
    if (type != QLatin1String("-") && type != QLatin1String("d")) {
        why = QStringLiteral("not a plain file or folder");
    } else if (name.startsWith(QLatin1Char('/'))) {
        why = QStringLiteral("absolute path");
    } else if (name.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        why = QStringLiteral("\"..\" in its path");
    } else {
        return QString();
    }
    return QStringLiteral("Archive member \"%1\" refused: %2").arg(name.left(200), why);
}

} // namespace

tcReleaseUnpacker::tcReleaseUnpacker(const QString& toolFolder, QObject* parent)
    : QObject(parent), m_toolFolder(toolFolder), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &tcReleaseUnpacker::slot_timeout);
}

tcReleaseUnpacker::~tcReleaseUnpacker()
{
    StopProgram();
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

bool tcReleaseUnpacker::Prepare(const QString& updatesFolder, const QString& archive)
{
    m_workFolder = QFileInfo(QStringLiteral("%1/trells").arg(updatesFolder)).absoluteFilePath();
    m_archiveCopy = QStringLiteral("%1/%2.tgz")
                        .arg(m_workFolder)
                        .arg(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
    bool ok = true;
    const QFileInfo old(m_workFolder);
    if (old.isSymLink() || (old.exists() && !old.isDir())) {
        // Only the link goes: emptying it would empty the folder it points at.
        ok = QFile::remove(m_workFolder);
    } else if (old.exists()) {
        ok = QDir(m_workFolder).removeRecursively();
    }
    ok = QDir().mkdir(m_workFolder) && ok;
    return QFile::copy(archive, m_archiveCopy) && ok;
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
    StartProgram(teRun::kPlain, program, {QStringLiteral("-d"), m_archiveCopy}, QString());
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
    QString errors;
    for (const QString& path : qAsConst(files)) {
        QFile file(path);
        if (!file.exists()) {
            errors += UnpackerMissing(path);
            continue;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
            errors += QStringLiteral("%1 cannot be read.\n").arg(path);
            continue;
        }
        emit sig_log(QStringLiteral("SHA-256 %1  %2\n")
                         .arg(QString::fromLatin1(hash.result().toHex()), path));
        if (path.endsWith(QLatin1String("tgz"))) {
            m_pendingTests.append(path);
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
    auto* process = new QProcess(this);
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
        const QString refusal =
            UnpackerRefusal(QString::fromUtf8(m_listTail.constData() + start, end - start));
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

    if (m_timedOut) {
        FinishStep(true, QStringLiteral("still running after %1 ms, stopped").arg(m_timeoutMs));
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
        StartProgram(teRun::kPlain, m_toolFolder + QStringLiteral("/tar"),
                     {QStringLiteral("-xvf"), QFileInfo(TarFile()).fileName(),
                      QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions")},
                     m_workFolder);
        break;
    case teRun::kGzipTest:
        CheckNextRelease();
        break;
    case teRun::kPlain:
        FinishStep(false, QString());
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
    if (m_process) {
        m_timedOut = true;
        m_process->kill();
    }
}
