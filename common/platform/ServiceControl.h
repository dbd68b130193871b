#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the system needs to know to run a program as a service.
struct tcServiceDefinition
{
    QString displayName;
    QString description;
    // Absolute path; the service is started without arguments.
    QString executable;
    // The unprivileged user the service runs as, made when missing; empty runs it as the installer.
    QString account;
    // A folder the service writes in; it is made when missing and handed to the account.
    QString ownedFolder;
    // "NAME=value" entries added to the service's environment.
    QStringList environment;
};

// Installs, starts, stops and removes one service of this machine, named at construction.
//
// Results are 0 or an error number of <cerrno>: ENOENT when the service is not installed,
// EEXIST when it already is, EALREADY when it already runs, EIO when a system tool failed, and
// what a failing system call left in errno. Details of a failure are reported through LogError.
class tcServiceControl
{
public:
    virtual ~tcServiceControl() = default;

    // Whether the service is installed.
    [[nodiscard]] virtual int Open() = 0;
    // Installs the service to start with the system.
    [[nodiscard]] virtual int Create(const tcServiceDefinition& definition) = 0;
    [[nodiscard]] virtual int Start() = 0;
    // Asks a running service to stop and returns without waiting: true when it was asked.
    [[nodiscard]] virtual bool Stop() = 0;
    // Removes the service; one still running is not stopped by it.
    [[nodiscard]] virtual int Delete() = 0;
    [[nodiscard]] virtual bool IsRunning() = 0;
    // A phrase saying which back end Create uses, where it keeps the installation of `definition`
    // and as which user the service then runs; no full stop at its end.
    [[nodiscard]] virtual QString Placement(const tcServiceDefinition& definition) const = 0;
};

// Waits between the polls of a stopping service; tests count the waits instead of sleeping.
using tfServiceWait = std::function<void(int ms)>;

// Polls `control` until the service no longer runs: at once, then after each of at most `polls`
// waits of `pollMs`. True when it stopped; the wait is bounded by polls * pollMs.
[[nodiscard]] bool WaitForServiceStop(tcServiceControl& control, int polls, int pollMs,
                                      const tfServiceWait& wait);

// The unit name of a service: lower case, every run of characters other than letters and digits
// made one "-" ("Telvinet IP Logger" gives "telvinet-ip-logger").
[[nodiscard]] QString ServiceUnitName(const QString& serviceName);

// Runs a program with an argument list, never through a shell, and waits for it: its exit code,
// or -1 when it could not be run or did not end in time.
using tfRunProgram = std::function<int(const QString& program, const QStringList& arguments)>;
[[nodiscard]] int RunProgram(const QString& program, const QStringList& arguments);

// Services of systemd: a unit file "<unit>.service" of Type=simple in `unitFolder`, controlled
// through systemctl. The service's own stop request is SIGTERM.
class tcSystemdServiceControl : public tcServiceControl
{
public:
    static constexpr const char* kUnitFolder = "/etc/systemd/system";

    explicit tcSystemdServiceControl(const QString& serviceName,
                                     const QString& unitFolder = kUnitFolder,
                                     tfRunProgram run = RunProgram);

    [[nodiscard]] int Open() override;
    [[nodiscard]] int Create(const tcServiceDefinition& definition) override;
    [[nodiscard]] int Start() override;
    [[nodiscard]] bool Stop() override;
    [[nodiscard]] int Delete() override;
    [[nodiscard]] bool IsRunning() override;
    [[nodiscard]] QString Placement(const tcServiceDefinition& definition) const override;

    // The text of the unit file for a definition.
    [[nodiscard]] static QByteArray UnitText(const tcServiceDefinition& definition);

private:
    [[nodiscard]] int Systemctl(const QStringList& arguments);
    [[nodiscard]] int EnsureAccount(const QString& account);
    QString UnitPath() const;

    QString m_unit;
    QString m_unitFolder;
    tfRunProgram m_run;
};

// Services as plain background processes, for tests and the demonstration, where no service
// manager may be used: the installation is a record "<unit>.service" in the state folder, a
// running service a pid file "<unit>.pid" beside it and its output goes to "<unit>.out". Stop
// sends SIGTERM, and only to a process that still runs the recorded program. The account of the
// definition is not used: the service runs as the user who starts it, with that user's
// environment.
class tcProcessServiceControl : public tcServiceControl
{
public:
    tcProcessServiceControl(const QString& serviceName, const QString& stateFolder);

    [[nodiscard]] int Open() override;
    [[nodiscard]] int Create(const tcServiceDefinition& definition) override;
    [[nodiscard]] int Start() override;
    [[nodiscard]] bool Stop() override;
    [[nodiscard]] int Delete() override;
    [[nodiscard]] bool IsRunning() override;
    [[nodiscard]] QString Placement(const tcServiceDefinition& definition) const override;

    // The process id of the running service, 0 when it does not run.
    [[nodiscard]] qint64 RunningPid();

    // "$K7_SERVICE_STATE_DIR" when set and not empty, else "<CommonAppDataFolder>/Quillfaire/
    // Services".
    [[nodiscard]] static QString DefaultStateFolder();

private:
    QString RecordPath() const;
    QString PidPath() const;

    QString m_unit;
    QString m_stateFolder;
};

// The back end for this machine: "$K7_SERVICE_BACKEND" when it is "process" or "systemd",
// otherwise systemd when it runs the system (/run/systemd/system exists) and processes when not.
[[nodiscard]] std::unique_ptr<tcServiceControl> MakeServiceControl(const QString& serviceName);
