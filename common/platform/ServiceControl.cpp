/*
 * Installs and controls a service through one of two back ends: unit files driven by systemctl, or
 * detached processes tracked by a record and a pid file. MakeServiceControl picks the back end,
 * and both build their file names from ServiceUnitName, so a later object with the same service
 * name finds what an earlier one installed. Whether the service is installed or running is not
 * cached but asked of the disk, systemctl or /proc at each call. Create has to come before Start.
 * Stop only asks for the end, which WaitForServiceStop then polls for.
 */
#include "common/platform/ServiceControl.h"

#include "common/core/SharedHelpers.h"
#include "common/platform/AppDataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Applied to the start and to the end of a program separately, so one RunProgram call can wait for
// up to twice this long.
constexpr int kProgramTimeoutMs = 60000;

// Keys of the process back end's record. RunningPid and Start read the executable back and Start
// the environment, so a renamed key would cut off services already installed.
const char kExecutableKey[] = "Executable";
const char kDisplayNameKey[] = "DisplayName";
const char kDescriptionKey[] = "Description";
const char kEnvironmentKey[] = "Environment";

// The result is a temporary at most call sites, so its constData() is good only within the same
// statement.
QByteArray Local(const QString& text)
{
    return QFile::encodeName(text);
}

// The errno of the failed call, never 0 even when the call left none.
int LastErrno()
{
    // Callers return this as their result, where 0 means success. A short write, for one, is a
    // failure that need not set errno.
    return errno != 0 ? errno : EIO;
}

// A value in a unit file: "%" would start a specifier, a line break would end the setting.
QString UnitValue(QString text)
{
    // "100%" becomes "100%%", which systemd reads as "100%" again.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    text.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return text;
}

// One double-quoted word of a unit file; "$" is doubled where systemd would expand variables.
QString UnitQuoted(const QString& text, bool expandsVariables)
{
    QString quoted = UnitValue(text);
    // Backslashes go first. In the other order the backslash put before a quote would itself be
    // doubled, and the quote would then end the word early.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // ExecStart asks for this, as systemd expands variables in command lines; Environment does
    // not, and a doubled "$" would stay in its value.
    if (expandsVariables)
        quoted.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A name useradd accepts and that cannot break a line of the unit file.
bool IsValidAccount(const QString& account)
{
    // The first character plus up to 30 more allows 31 in all. A leading hyphen is refused, so
    // useradd cannot take the name for an option.
    static const QRegularExpression shape(QStringLiteral("^[a-z_][a-z0-9_-]{0,30}$"));
    return shape.match(account).hasMatch();
}

// Hands `folder` and everything below it to the user, never following a symbolic link, so a
// link planted in the folder cannot hand over a file elsewhere.
int HandOver(const QString& folder, uid_t uid, gid_t gid)
{
    if (!QDir().mkpath(folder)) {
        LogError("Cannot make the folder %s\n", Local(folder).constData());
        return EACCES;
    }
    // The folder itself is listed first, as the iterator gives only what is below it.
    QStringList paths{folder};
    // Hidden and System bring in dot files, sockets and FIFOs. Without FollowSymlinks a linked
    // folder is listed but not entered.
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths << entries.next();
    for (const QString& path : paths) {
        if (fchownat(AT_FDCWD, Local(path).constData(), uid, gid, AT_SYMLINK_NOFOLLOW) != 0) {
            // Saved before logging, which may change errno. The loop ends at the first failure,
            // and entries already handed over keep their new owner.
            const int error = LastErrno();
            LogError("Cannot hand %s to the service account, error %d\n", Local(path).constData(),
                     error);
            return error;
        }
    }
    return 0;
}

// Reads the process's program through /proc; a program replaced on disk while it runs reads
// with " (deleted)" after its path.
QString ProcessExecutable(qint64 pid)
{
    // The target is empty when the process is gone or its link may not be read; RunningPid relies
    // on that to report nothing running.
    QString path = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString deleted = QStringLiteral(" (deleted)");
    // With the suffix left on, a service whose file was replaced by an update would no longer
    // equal its recorded path, and Stop would not reach it.
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

} // namespace

bool WaitForServiceStop(tcServiceControl& control, int polls, int pollMs, const tfServiceWait& wait)
{
    // Checked before any wait, so a service already stopped costs no delay. With polls at 3 there
    // are at most four checks and three waits.
    bool stopped = !control.IsRunning();
    for (int poll = 0; poll < polls && !stopped; ++poll) {
        wait(pollMs);
        stopped = !control.IsRunning();
    }
    return stopped;
}

QString ServiceUnitName(const QString& serviceName)
{
    // Lower case comes first, because the pattern below would turn capital letters into hyphens.
    QString unit = serviceName.toLower();
    unit.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    // Trims what outer blanks or signs left: " My App!" is "-my-app-" at this point and ends as
    // "my-app".
    while (unit.startsWith(QLatin1Char('-')))
        unit.remove(0, 1);
    while (unit.endsWith(QLatin1Char('-')))
        unit.chop(1);
    return unit;
}

int RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // The program's output goes straight to this process's own, so the messages of systemctl and
    // useradd reach the user and need no reading here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(kProgramTimeoutMs))
        return -1;
    if (!process.waitForFinished(kProgramTimeoutMs)) {
        process.kill();
        // Collects the killed child before the QProcess is destroyed.
        process.waitForFinished();
        return -1;
    }
    // After a crash the exit code means nothing, so it is reported as -1, a value no normal exit
    // gives.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// --- systemd ---

tcSystemdServiceControl::tcSystemdServiceControl(const QString& serviceName,
                                                 const QString& unitFolder, tfRunProgram run)
    : m_unit(ServiceUnitName(serviceName)), m_unitFolder(unitFolder), m_run(std::move(run))
{}

QString tcSystemdServiceControl::UnitPath() const
{
    // The suffix is only for the file; systemctl gets the bare m_unit and adds ".service" itself.
    return m_unitFolder + QLatin1Char('/') + m_unit + QStringLiteral(".service");
}

// Folds every failure, whether an exit code or -1 from m_run, into EIO; the real number is only in
// the log.
int tcSystemdServiceControl::Systemctl(const QStringList& arguments)
{
    const int result = m_run(QStringLiteral("systemctl"), arguments);
    if (result == 0)
        return 0;
    LogError("systemctl %s failed (%d)\n", Local(arguments.join(QLatin1Char(' '))).constData(),
             result);
    return EIO;
}

QByteArray tcSystemdServiceControl::UnitText(const tcServiceDefinition& definition)
{
    // The empty strings in the list become the blank lines between sections, and the last one ends
    // the text with a line break.
    QStringList lines{
        QStringLiteral("[Unit]"),
        QStringLiteral("Description=") + UnitValue(definition.description),
        QStringLiteral("Wants=network-online.target"),
        QStringLiteral("After=network-online.target"),
        QString(),
        QStringLiteral("[Service]"),
        QStringLiteral("Type=simple"),
        QStringLiteral("ExecStart=") + UnitQuoted(definition.executable, true),
        // A logger that failed (a stop that could not end its threads, a crash) comes back on its
        // own; the pause keeps a logger that fails at once from spinning.
        QStringLiteral("Restart=on-failure"),
        QStringLiteral("RestartSec=5"),
    };
    // The account goes in unquoted, so it must have passed IsValidAccount, as Create sees to. The
    // group has the same name because useradd is called with --user-group.
    if (!definition.account.isEmpty()) {
        lines << QStringLiteral("User=") + definition.account
              << QStringLiteral("Group=") + definition.account;
    }
    // Each entry is quoted whole, as in "NAME=a b", since systemd would otherwise split it at the
    // blank.
    for (const QString& entry : definition.environment)
        lines << QStringLiteral("Environment=") + UnitQuoted(entry, false);
    // The service only reads its settings and writes its own folder.
    lines << QStringLiteral("NoNewPrivileges=yes") << QStringLiteral("PrivateTmp=yes")
          << QStringLiteral("ProtectSystem=full") << QString() << QStringLiteral("[Install]")
          << QStringLiteral("WantedBy=multi-user.target") << QString();
    return lines.join(QLatin1Char('\n')).toUtf8();
}

int tcSystemdServiceControl::Open()
{
    // The unit file alone decides; systemd is not asked, so a disabled or stopped service still
    // counts as installed.
    return QFileInfo::exists(UnitPath()) ? 0 : ENOENT;
}

int tcSystemdServiceControl::EnsureAccount(const QString& account)
{
    // An account that already exists is used as it is, with its own home and shell.
    if (!getpwnam(Local(account).constData())) {
        const int made = m_run(QStringLiteral("useradd"),
                               {QStringLiteral("--system"), QStringLiteral("--user-group"),
                                QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                                QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                                QStringLiteral("/usr/sbin/nologin"), account});
        if (made != 0)
            LogError("useradd %s failed (%d)\n", Local(account).constData(), made);
    }
    // This second lookup decides, not useradd's exit code: an account that someone else made in
    // the meantime is good enough.
    if (!getpwnam(Local(account).constData())) {
        LogError("The service account %s does not exist\n", Local(account).constData());
        return ENOENT;
    }
    return 0;
}

int tcSystemdServiceControl::Create(const tcServiceDefinition& definition)
{
    // The account and folder are dealt with before the unit file is written, so a failure there
    // leaves nothing that Open would take for an installed service. An account or ownership
    // already changed is not undone by a later failure.
    if (Open() == 0)
        return EEXIST;
    if (!definition.account.isEmpty()) {
        if (!IsValidAccount(definition.account)) {
            LogError("Invalid service account name \"%s\"\n",
                     Local(definition.account).constData());
            return EINVAL;
        }
        if (const int result = EnsureAccount(definition.account))
            return result;
        if (!definition.ownedFolder.isEmpty()) {
            // getpwnam's record may be overwritten by the next lookup, so the two ids are passed
            // on by value at once.
            const passwd* user = getpwnam(Local(definition.account).constData());
            if (!user)
                return ENOENT;
            if (const int result = HandOver(definition.ownedFolder, user->pw_uid, user->pw_gid))
                return result;
        }
    }

    const QByteArray path = Local(UnitPath());
    // O_EXCL and O_NOFOLLOW: never write through a file or link that appeared meanwhile.
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = LastErrno();
        LogError("Cannot write %s, error %d\n", path.constData(), error);
        return error;
    }
    const QByteArray text = UnitText(definition);
    // The text must go out in one write; a smaller count is treated as a failure, since half a
    // unit file must not be enabled.
    const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) ==
                         static_cast<ssize_t>(text.size());
    // Read before the close, which could replace errno.
    const int writeError = written ? 0 : LastErrno();
    ::close(fd);
    int result = writeError;
    // systemd has to load the new file before it can be enabled. Enabling arranges the start with
    // the system but does not start the service now.
    if (result == 0)
        result = Systemctl({QStringLiteral("daemon-reload")});
    if (result == 0)
        result = Systemctl({QStringLiteral("enable"), m_unit});
    // Without this removal the next Create would stop at EEXIST. The reload's own result is
    // dropped so that the caller gets the first error.
    if (result != 0) {
        ::unlink(path.constData());
        static_cast<void>(Systemctl({QStringLiteral("daemon-reload")}));
    }
    return result;
}

bool tcSystemdServiceControl::IsRunning()
{
    // Calls m_run directly because a nonzero exit is an ordinary answer here, which Systemctl
    // would log as a failure. A systemctl that cannot be run also reads as not running.
    return m_run(QStringLiteral("systemctl"),
                 {QStringLiteral("is-active"), QStringLiteral("--quiet"), m_unit}) == 0;
}

QString tcSystemdServiceControl::Placement(const tcServiceDefinition& definition) const
{
    // A system unit without a User line runs as root.
    const QString user = definition.account.isEmpty()
                             ? QStringLiteral("root")
                             : QStringLiteral("the user \"%1\"").arg(definition.account);
    return QStringLiteral("the systemd unit %1, run by systemd as %2").arg(UnitPath(), user);
}

int tcSystemdServiceControl::Start()
{
    // systemctl start succeeds on a unit that is already active, so EALREADY can only come from
    // asking first.
    if (IsRunning())
        return EALREADY;
    return Systemctl({QStringLiteral("start"), m_unit});
}

bool tcSystemdServiceControl::Stop()
{
    // Stopping an inactive unit also succeeds, hence the check first. Without --no-block systemctl
    // would wait for the service to end.
    return IsRunning() &&
           Systemctl({QStringLiteral("stop"), QStringLiteral("--no-block"), m_unit}) == 0;
}

int tcSystemdServiceControl::Delete()
{
    // A failed disable below does not hold up the removal. If only the last reload fails the
    // result is EIO although the file is gone, and a second call gives ENOENT.
    if (const int result = Open())
        return result;
    // Left enabled, the unit's links would point at a file that is gone.
    static_cast<void>(Systemctl({QStringLiteral("disable"), m_unit}));
    if (::unlink(Local(UnitPath()).constData()) != 0)
        return LastErrno();
    return Systemctl({QStringLiteral("daemon-reload")});
}

// --- processes ---

tcProcessServiceControl::tcProcessServiceControl(const QString& serviceName,
                                                 const QString& stateFolder)
    : m_unit(ServiceUnitName(serviceName)), m_stateFolder(stateFolder)
{}

QString tcProcessServiceControl::DefaultStateFolder()
{
    // An unset variable reads as empty too, so one test covers both cases.
    const QString folder = qEnvironmentVariable("K7_SERVICE_STATE_DIR");
    return folder.isEmpty() ? CommonAppDataFolder() + QStringLiteral("/Quillfaire/Services")
                            : folder;
}

QString tcProcessServiceControl::RecordPath() const
{
    // Despite the suffix this is an INI file for QSettings, not a unit for systemd.
    return m_stateFolder + QLatin1Char('/') + m_unit + QStringLiteral(".service");
}

QString tcProcessServiceControl::PidPath() const
{
    return m_stateFolder + QLatin1Char('/') + m_unit + QStringLiteral(".pid");
}

int tcProcessServiceControl::Open()
{
    return QFileInfo::exists(RecordPath()) ? 0 : ENOENT;
}

int tcProcessServiceControl::Create(const tcServiceDefinition& definition)
{
    // Needed before QSettings opens the path, as it would merge the new values into an existing
    // record.
    if (Open() == 0)
        return EEXIST;
    if (!QDir().mkpath(m_stateFolder)) {
        LogError("Cannot make the folder %s\n", Local(m_stateFolder).constData());
        return EACCES;
    }
    QSettings record(RecordPath(), QSettings::IniFormat);
    record.setValue(kExecutableKey, definition.executable);
    record.setValue(kDisplayNameKey, definition.displayName);
    record.setValue(kDescriptionKey, definition.description);
    record.setValue(kEnvironmentKey, definition.environment);
    // Forces the write now; left to the destructor, an error would show only after the result was
    // returned.
    record.sync();
    if (record.status() != QSettings::NoError) {
        LogError("Cannot write %s\n", Local(RecordPath()).constData());
        // A record left behind would make Open report the service as installed.
        QFile::remove(RecordPath());
        return EIO;
    }
    return 0;
}

QString tcProcessServiceControl::Placement(const tcServiceDefinition&) const
{
    return QStringLiteral("no service manager, a record in %1; no service user is made, and a "
                          "start runs the service as the user who starts it")
        .arg(m_stateFolder);
}

qint64 tcProcessServiceControl::RunningPid()
{
    QFile pidFile(PidPath());
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = pidFile.readAll().trimmed().toLongLong(&ok);
    // kill() takes 0 and negative numbers for process groups, and 1 is the init process, so none
    // of them may reach Stop.
    if (!ok || pid <= 1)
        return 0;
    const QSettings record(RecordPath(), QSettings::IniFormat);
    // Links are resolved because /proc gives the resolved path. The result is empty when the file
    // is missing, and that must not match: ProcessExecutable is empty for a dead process, and two
    // empty texts would compare equal.
    const QString executable =
        QFileInfo(record.value(kExecutableKey).toString()).canonicalFilePath();
    // A pid left from an earlier run may have been given to another program since.
    return !executable.isEmpty() && ProcessExecutable(pid) == executable ? pid : 0;
}

bool tcProcessServiceControl::IsRunning()
{
    return RunningPid() != 0;
}

int tcProcessServiceControl::Start()
{
    if (const int result = Open())
        return result;
    if (IsRunning())
        return EALREADY;
    const QSettings record(RecordPath(), QSettings::IniFormat);
    // The starter's environment is the base, and a recorded entry replaces a variable of the same
    // name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : record.value(kEnvironmentKey).toStringList()) {
        // The first "=" splits, so "A=b=c" sets A to "b=c". Entries without a name or without "="
        // are skipped.
        const int equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0)
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    const QString output = m_stateFolder + QLatin1Char('/') + m_unit + QStringLiteral(".out");
    QProcess process;
    process.setProgram(record.value(kExecutableKey).toString());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QStringLiteral("/"));
    process.setStandardInputFile(QProcess::nullDevice());
    // Append keeps the output of earlier runs, and lets both streams share one file without
    // overwriting each other.
    process.setStandardOutputFile(output, QIODevice::Append);
    process.setStandardErrorFile(output, QIODevice::Append);
    qint64 pid = 0;
    // Detached, the service outlives this QProcess and the program that started it; the pid is
    // then the only handle on it.
    if (!process.startDetached(&pid)) {
        LogError("Cannot start %s: %s\n", Local(process.program()).constData(),
                 Local(process.errorString()).constData());
        return ENOEXEC;
    }
    // The number is written aside and put in place by commit, so RunningPid cannot read half of
    // it.
    QSaveFile pidFile(PidPath());
    if (!pidFile.open(QIODevice::WriteOnly) || pidFile.write(QByteArray::number(pid) + '\n') < 0 ||
        !pidFile.commit()) {
        // A service that cannot be found again could never be stopped.
        LogError("Cannot write %s\n", Local(PidPath()).constData());
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        return EIO;
    }
    return 0;
}

bool tcProcessServiceControl::Stop()
{
    // The pid file is left in place; once the process has ended, the check in RunningPid makes it
    // count for nothing.
    const qint64 pid = RunningPid();
    return pid != 0 && ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

int tcProcessServiceControl::Delete()
{
    if (const int result = Open())
        return result;
    // The record goes first, as it is what Open looks for. RunningPid needs it too, so a service
    // still running can no longer be found afterwards: stop it before deleting. The pid file may
    // not exist if the service was never started, so its removal is not checked.
    if (::unlink(Local(RecordPath()).constData()) != 0)
        return LastErrno();
    ::unlink(Local(PidPath()).constData());
    return 0;
}

std::unique_ptr<tcServiceControl> MakeServiceControl(const QString& serviceName)
{
    const QString backend = qEnvironmentVariable("K7_SERVICE_BACKEND");
    // This folder exists only while systemd is the running init, so having systemd merely
    // installed does not select it. Any other value of the variable leaves this finding as it is.
    bool systemd = QFileInfo::exists(QStringLiteral("/run/systemd/system"));
    if (backend == QLatin1String("process"))
        systemd = false;
    else if (backend == QLatin1String("systemd"))
        systemd = true;
    if (systemd)
        return std::make_unique<tcSystemdServiceControl>(serviceName);
    return std::make_unique<tcProcessServiceControl>(serviceName,
                                                     tcProcessServiceControl::DefaultStateFolder());
}
