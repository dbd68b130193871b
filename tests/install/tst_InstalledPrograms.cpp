// Installs this build tree with `cmake --install` into a temporary prefix and runs each installed
// program from there as a shell runs a command found through PATH (argument 0 only the name),
// with the current folder elsewhere: each finds what it needs under the prefix.
#include "common/platform/ServiceControl.h"
#include "emulator/tcUnitEmulator.h"
#include "tests/support/FileBytes.h"
#include "tests/support/tcAppTestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>

namespace {

constexpr int kRunMs = 60000;
const char kServiceName[] = "Telvinet IP Logger";

// The names opened in watched folders, as the kernel reports them: "<folder>/<name>" for a file,
// "<folder>" for the folder itself (a listing of it).
class tcOpenWatch
{
public:
    tcOpenWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~tcOpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    tcOpenWatch(const tcOpenWatch&) = delete;
    tcOpenWatch& operator=(const tcOpenWatch&) = delete;

    bool Watch(const QString& folder, const QString& label)
    {
        const int watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
        if (watch < 0)
            return false;
        m_labels[watch] = label;
        return true;
    }

    // Everything opened since the last call added to what was seen before.
    const std::set<QString>& Opened()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
                const QString& label = m_labels[event->wd];
                m_opened.insert(name.isEmpty() ? label : label + '/' + name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_opened;
    }

private:
    int m_fd;
    std::map<int, QString> m_labels;
    std::set<QString> m_opened;
};

struct tcRun
{
    int exitCode = -1;
    QByteArray output;
};

} // namespace

class tst_InstalledPrograms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachFileGoesInItsPlace();
    void helmsviewReadsItsInstalledData();
    void helmsviewStartsWithAdvancedControlsBesideUnits();
    void loggerServiceRunsTheInstalledProgram();
    void installHelperMakesTheIniFile();

private:
    QString Installed(const QString& path) const { return m_prefix.path() + '/' + path; }

    // The environment with the prefix's programs first on PATH.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", Installed("bin") + ':' + environment.value("PATH"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        return environment;
    }
    // Starts an installed program by its name alone, in the working folder of the environment.
    void Start(QProcess& process, const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment) const
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(m_env.Path("work"));
        process.start("/bin/sh", QStringList{"-c", "exec \"$0\" \"$@\"", program} + arguments);
    }
    // The installed Helmsview, started with the test's data folder and killed at the end.
    struct tcHelmsview
    {
        explicit tcHelmsview(const tst_InstalledPrograms& test)
        {
            test.Start(m_process, "Helmsview", {"-data", test.m_env.Path("data")},
                       test.Environment());
        }
        ~tcHelmsview()
        {
            m_process.kill();
            m_process.waitForFinished(kRunMs);
        }
        tcHelmsview(const tcHelmsview&) = delete;
        tcHelmsview& operator=(const tcHelmsview&) = delete;

        // Its output from here until it holds `line`, the program ends or kRunMs pass; the
        // test's own objects go on running meanwhile.
        QByteArray OutputUntil(const QByteArray& line)
        {
            QByteArray output;
            static_cast<void>(QTest::qWaitFor(
                [&] {
                    output += m_process.readAll();
                    return output.contains(line) || m_process.state() == QProcess::NotRunning;
                },
                kRunMs));
            return output;
        }

        QProcess m_process;
    };
    tcRun Run(const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment) const
    {
        QProcess process;
        Start(process, program, arguments, environment);
        tcRun run;
        if (process.waitForFinished(kRunMs) && process.exitStatus() == QProcess::NormalExit)
            run.exitCode = process.exitCode();
        run.output = process.readAll();
        return run;
    }

    tcAppTestEnvironment m_env;
    QTemporaryDir m_prefix;
    QTemporaryDir m_scratch;
};

void tst_InstalledPrograms::initTestCase()
{
    QVERIFY(m_env.IsValid() && m_prefix.isValid() && m_scratch.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(K7_CMAKE_COMMAND, {"--install", K7_BUILD_DIR, "--prefix", m_prefix.path()});
    QVERIFY(install.waitForFinished(kRunMs));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

// The three programs, the time zone list and the icon folders other makers' installers fill;
// nothing else.
void tst_InstalledPrograms::eachFileGoesInItsPlace()
{
    QStringList installed;
    QDirIterator entries(m_prefix.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = QDir(m_prefix.path()).relativeFilePath(entries.next());
        installed << (entries.fileInfo().isDir() ? path + '/' : path);
    }
    installed.sort();
    const QStringList expected{"bin/",
                               "bin/Helmsview",
                               "bin/K7Logger",
                               "bin/TelvinetIpK7InstallHelper",
                               "share/",
                               "share/helmsview/",
                               "share/helmsview/3picons/",
                               "share/helmsview/styles/",
                               "share/helmsview/styles/timezones.txt",
                               "share/helmsview/surfaceicons/"};
    QCOMPARE(installed, expected);
    for (const char* program : {"Helmsview", "K7Logger", "TelvinetIpK7InstallHelper"})
        QVERIFY2(QFileInfo(Installed("bin/") + program).isExecutable(), program);
    const std::vector<uint8_t> zones = ReadBytes(K7_SOURCE_DIR "/gui/app/styles/timezones.txt");
    QVERIFY(!zones.empty());
    QVERIFY(ReadBytes(Installed("share/helmsview/styles/timezones.txt")) == zones);
}

// Up to its login, Helmsview has read the time zone list and listed both icon folders of its
// installed data folder, and made none of them beside itself or in the current folder.
void tst_InstalledPrograms::helmsviewReadsItsInstalledData()
{
    tcOpenWatch watch;
    for (const char* folder : {"styles", "3picons", "surfaceicons"})
        QVERIFY(watch.Watch(Installed("share/helmsview/") + folder, folder));

    tcHelmsview program(*this);
    const QByteArray output = program.OutputUntil("Asking for the login");
    QVERIFY2(output.contains("Asking for the login"), output.constData());

    const std::set<QString>& opened = watch.Opened();
    for (const char* name : {"styles/timezones.txt", "3picons", "surfaceicons"})
        QVERIFY2(opened.count(name) == 1, name);
    for (const QString& folder : {Installed("bin"), m_env.Path("work")}) {
        for (const char* name : {"styles", "3picons", "surfaceicons"})
            QVERIFY2(!QFileInfo::exists(folder + '/' + name), qPrintable(folder + '/' + name));
    }
}

// With advanced controls on, the installed program builds its Locator page, which pings as it is
// made; units that answer the locator at once are heard while the window is still being built, and
// the program reaches its login with its window whole.
void tst_InstalledPrograms::helmsviewStartsWithAdvancedControlsBesideUnits()
{
    // Both keys, as the preferences page saves them (the older one decides), and the card the
    // units answer on, where the install helper writes it.
    QSettings preferences(m_env.Path("config") + "/Quillfaire/K7.conf", QSettings::IniFormat);
    preferences.setValue("EnableAdvancedControls", 1);
    preferences.setValue("ManualMasterPref", true);
    preferences.sync();
    const QString iniPath = m_env.Path("common") + "/Quillfaire/Helmsview/helmsview.ini";
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.setValue("Network/NIC Address", "127.0.0.1");
    ini.setValue("Network/NIC MAC Address", "00:00:00:00:00:00");
    ini.sync();
    const auto restore = qScopeGuard([&] {
        preferences.clear();
        preferences.sync();
        QFile::remove(iniPath);
    });
    tcUnitEmulator units;
    QVERIFY(units.StartLocator());
    for (const uint16_t id : {2, 3}) {
        tcEmulatedTrellConfig config;
        config.unitId = id;
        config.name = "Stage " + std::to_string(id);
        QVERIFY(units.AddUnit(config));
    }

    tcHelmsview program(*this);
    QByteArray output = program.OutputUntil("Asking for the login");
    QVERIFY2(output.contains("Asking for the login"), output.constData());
    QVERIFY2(output.contains("Building System Locator Window..."), output.constData());
    // The window lists them under "Detached Trells", if not while it was built then just after.
    const QByteArray detached = "slot_loc_add_dev_info: detached ipaddr";
    if (!output.contains(detached))
        output += program.OutputUntil(detached);
    QVERIFY2(output.contains(detached), output.constData());
    QCOMPARE(program.m_process.state(), QProcess::Running);
}

// "-install" records the installed program, which "-start" runs as the service with the common
// application-data folder of the installation; "-uninstall" stops and removes it.
void tst_InstalledPrograms::loggerServiceRunsTheInstalledProgram()
{
    const QString state = m_scratch.filePath("services");
    QProcessEnvironment environment = Environment();
    environment.insert("K7_SERVICE_BACKEND", "process");
    environment.insert("K7_SERVICE_STATE_DIR", state);
    tcProcessServiceControl service(kServiceName, state);
    const auto stop = qScopeGuard([&service] { static_cast<void>(service.Stop()); });

    tcRun run = Run("K7Logger", {"-install"}, environment);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    const QSettings record(state + '/' + ServiceUnitName(kServiceName) + ".service",
                           QSettings::IniFormat);
    QCOMPARE(record.value("Executable").toString(),
             QFileInfo(Installed("bin/K7Logger")).canonicalFilePath());

    run = Run("K7Logger", {"-start"}, environment);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    // Only a process that runs the recorded program counts.
    const qint64 pid = service.RunningPid();
    QVERIFY(pid != 0);
    const QString console = m_env.Path("common") + "/Quillfaire/K7Logs/Console/console.log";
    QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(console).size() > 0, kRunMs);

    run = Run("K7Logger", {"-uninstall"}, environment);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    QCOMPARE(service.Open(), ENOENT);
    QTRY_VERIFY_WITH_TIMEOUT(::kill(static_cast<pid_t>(pid), 0) != 0, kRunMs);
}

// The installed helper copies a prepared ini file from the standard data location into the common
// application-data folder it is given.
void tst_InstalledPrograms::installHelperMakesTheIniFile()
{
    const QString prepared = m_scratch.filePath("data/Quillfaire/Helmsview/helmsview.ini");
    const std::vector<uint8_t> ini{'[', 'N', 'e', 't', 'w', 'o', 'r', 'k', ']', '\n'};
    QVERIFY(QDir().mkpath(QFileInfo(prepared).path()) && WriteBytes(prepared, ini));
    const QString common = m_scratch.filePath("helper-common");
    QProcessEnvironment environment = Environment();
    environment.insert("K7_COMMON_APPDATA", common);
    environment.insert("XDG_DATA_DIRS", m_scratch.filePath("data"));

    const tcRun run = Run("TelvinetIpK7InstallHelper", {}, environment);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    QVERIFY(ReadBytes(common + "/Quillfaire/Helmsview/helmsview.ini") == ini);
    QVERIFY(QFileInfo(common + "/Quillfaire/Helmsview/TelvinetIpK7InstallHelper.log").isFile());
}

QTEST_GUILESS_MAIN(tst_InstalledPrograms)
#include "tst_InstalledPrograms.moc"
