// The Preferences page's logger settings over the real application object: Set writes the ini
// file the logger program reads and restarts the real logger, run as a service of the process back
// end in a private state folder, so nothing is installed in the system.
#include "gui/app/tcAppGlobal.h"

#include "common/platform/ServiceControl.h"
#include "gui/db/tcDbController.h"
#include "gui/settings/tcSysPrefsDlg.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPrefs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kStartMs = 15000;
const QString kPortKey = QStringLiteral("Network/Logger UDP port");
const QString kFilesSysKey = QStringLiteral("Network/LoggerMaxFilesSys");
const QString kFilesLioKey = QStringLiteral("Network/LoggerMaxFilesLio");
// Not the default, so the page must show what the file holds and leave it as it is.
constexpr int kFilesLio = 31;

const QString kRefusedPort = QStringLiteral("The logger port must be a number from 1 to 65535.");
const QString kPortChanged =
    QStringLiteral("You have changed the communications port parameter for K7Logger.\nYou must "
                   "re-start Helmsview for this change to take effect.\n");
const QString kAdminMessage = QStringLiteral(
    "<font color='red'>Please run as administrator to change these settings!</font>");

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_PrefsLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void setRestartsTheLogger_data();
    void setRestartsTheLogger();
    void iniRights_data();
    void iniRights();

private:
    QString StateFolder() const { return m_env.Path("tmp") + QStringLiteral("/services"); }
    QString IniFolder() const
    {
        return m_env.Path("common") + QStringLiteral("/Quillfaire/Helmsview");
    }
    QString Ini() const { return IniFolder() + QStringLiteral("/helmsview.ini"); }
    // What the logger processes told their console of the settings they read.
    QByteArrayList SettingsReports() const
    {
        QByteArrayList reports;
        const QDir folder(m_env.Path("common") + QStringLiteral("/Quillfaire/K7Logs/Console"));
        for (const QFileInfo& info : folder.entryInfoList(QDir::Files, QDir::Name)) {
            for (const QByteArray& line : ReadFile(info.filePath()).split('\n')) {
                if (line.contains("MAC Address (port) from"))
                    reports << line;
            }
        }
        return reports;
    }
    tcProcessServiceControl Control() const
    {
        return tcProcessServiceControl(QLatin1String(tcLoggerSettings::kLoggerServiceName),
                                       StateFolder());
    }
    int RunLogger(const QString& argument) const
    {
        QProcess program;
        program.start(QStringLiteral(K7_LOGGER_PROGRAM), {argument});
        if (!program.waitForFinished(kStartMs) || program.exitStatus() != QProcess::NormalExit)
            return -1;
        return program.exitCode();
    }
    // The service installed and running, as the installer leaves it: its pid.
    qint64 StartLogger()
    {
        if (RunLogger(QStringLiteral("-install")) != 0 || RunLogger(QStringLiteral("-start")) != 0)
            return 0;
        // Up once it has read its settings: a restart before that would race its start.
        tcProcessServiceControl control = Control();
        if (!WaitUntil([this] { return SettingsReports().size() == 1; }, kStartMs))
            return 0;
        return control.RunningPid();
    }
    void WriteIni()
    {
        QSettings ini(Ini(), QSettings::IniFormat);
        ini.setValue(kFilesLioKey, kFilesLio);
    }
    QVariantMap IniValues() const
    {
        const QSettings ini(Ini(), QSettings::IniFormat);
        QVariantMap values;
        for (const QString& key : ini.allKeys())
            values[key] = ini.value(key);
        return values;
    }
    void StartApp()
    {
        tcAppSeams seams;
        seams.listAdapters = [] { return TwoCards(); };
        m_app =
            std::make_unique<tcAppGlobal>(QStringList{QStringLiteral("/opt/k7/Helmsview"),
                                                      QStringLiteral("-data"), m_env.Path("data")},
                                          seams);
    }
    tcSysPrefsDlg& Page()
    {
        if (m_page == nullptr) {
            tcPageContext context{m_units, tcDbController::GetInstance(), *m_app, m_units.State()};
            context.prefs = &m_prefs->Prefs();
            context.nic = &m_app->nic();
            context.logger = m_app.get();
            m_page = std::make_unique<tcSysPrefsDlg>(context);
        }
        return *m_page;
    }
    template <class tWidget>
    tWidget& Find(const char* name)
    {
        return *Child<tWidget>(Page(), name);
    }

    tcAppTestEnvironment m_env;
    QTemporaryDir m_viewsFolder;
    tcFakeHubReader m_units;
    // The test's mount namespace is its own (the main thread's, where the mounts are made and the
    // page looks), so a mount left by a failed run goes with the process.
    bool m_privateMounts = false;
    std::unique_ptr<tcAppGlobal> m_app;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSysPrefsDlg> m_page;
};

void tst_PrefsLogger::initTestCase()
{
    QVERIFY(m_env.IsValid());
    QVERIFY(tcDbController::GetInstance().Initialize(m_viewsFolder.path()));
    // The programs this test starts, and the application's restart, use the back end and folder.
    qputenv("K7_SERVICE_BACKEND", "process");
    qputenv("K7_SERVICE_STATE_DIR", StateFolder().toLocal8Bit());
    m_privateMounts = unshare(CLONE_NEWNS) == 0 &&
                      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

void tst_PrefsLogger::init()
{
    m_env.Clear();
    QVERIFY(QDir().mkpath(IniFolder()));
    m_prefs = std::make_unique<tcTestPrefs>();
    // The logger's settings are shown to advanced operators only.
    m_prefs->Prefs().m_advancedControls = true;
    m_asker = std::make_unique<tcScriptedAsker>();
}

void tst_PrefsLogger::cleanup()
{
    m_page.reset();
    m_asker.reset();
    m_app.reset();
    m_prefs.reset();
    tcProcessServiceControl control = Control();
    if (control.Stop())
        QTRY_VERIFY_WITH_TIMEOUT(!control.IsRunning(), kStartMs);
    static_cast<void>(control.Delete());
}

// Set stores the values that differ in the ini file's group "Network" and, when any did, restarts
// the running logger: a new process, which reads the new file. The port message comes only with a
// changed port. A port outside 1..65535 is refused whole: not even the file limit beside it is
// stored, and the logger runs on.
void tst_PrefsLogger::setRestartsTheLogger_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("maxFilesSys");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QStringList>("boxes");

    const QString port = QString::number(tcLoggerSettings::kDefaultLoggerPort);
    QTest::newRow("file limit only")
        << port << 40 << QVariantMap{{kFilesSysKey, 40}} << QStringList{};
    QTest::newRow("port changed") << "52101" << 30 << QVariantMap{{kPortKey, 52101}}
                                  << QStringList{kPortChanged};
    QTest::newRow("port and file limit")
        << "52101" << 40 << QVariantMap{{kPortKey, 52101}, {kFilesSysKey, 40}}
        << QStringList{kPortChanged};
    QTest::newRow("nothing changed") << port << 30 << QVariantMap{} << QStringList{};
    QTest::newRow("port 1") << "1" << 30 << QVariantMap{{kPortKey, 1}} << QStringList{kPortChanged};
    QTest::newRow("port 65535") << "65535" << 30 << QVariantMap{{kPortKey, 65535}}
                                << QStringList{kPortChanged};
    QTest::newRow("port 0 refused") << "0" << 40 << QVariantMap{} << QStringList{kRefusedPort};
    QTest::newRow("port 65536 refused")
        << "65536" << 40 << QVariantMap{} << QStringList{kRefusedPort};
    QTest::newRow("port 70000 refused")
        << "70000" << 40 << QVariantMap{} << QStringList{kRefusedPort};
}

void tst_PrefsLogger::setRestartsTheLogger()
{
    QFETCH(QString, port);
    QFETCH(int, maxFilesSys);
    QFETCH(QVariantMap, stored);
    QFETCH(QStringList, boxes);

    WriteIni();
    const QByteArray iniBefore = ReadFile(Ini());
    const qint64 firstPid = StartLogger();
    QVERIFY(firstPid != 0);
    StartApp();
    QCOMPARE(Find<QSpinBox>("spinBox_loggerMaxFilesLio").value(), kFilesLio);
    QVERIFY(Find<QPushButton>("pushButton_setLogger").isEnabled());

    Find<QLineEdit>("lineEdit_loggerPort").setText(port);
    Find<QSpinBox>("spinBox_loggerMaxFilesSys").setValue(maxFilesSys);
    Find<QPushButton>("pushButton_setLogger").click();

    QCOMPARE(m_asker->BoxTexts(), boxes);
    QVariantMap expected{{kFilesLioKey, kFilesLio}};
    for (auto value = stored.cbegin(); value != stored.cend(); ++value)
        expected[value.key()] = value.value();
    QCOMPARE(IniValues(), expected);
    tcProcessServiceControl control = Control();
    if (stored.isEmpty()) {
        QCOMPARE(ReadFile(Ini()), iniBefore);
        QCOMPARE(control.RunningPid(), firstPid);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(control.RunningPid() != 0, kStartMs);
    QVERIFY(control.RunningPid() != firstPid);
    // The new logger read the new file: each logger reports the port it found there.
    const QByteArray found =
        "\"\" (" + QByteArray::number(stored.value(kPortKey, port).toInt()) + ")";
    QTRY_COMPARE_WITH_TIMEOUT(SettingsReports().size(), 2, kStartMs);
    const QByteArrayList lines = SettingsReports();
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                         [&found](const QByteArray& line) { return line.endsWith(found); }),
             lines.join('\n').constData());
}

// Without the right to write the ini file the logger fields and the network group are disabled
// and both red messages shown, and the rest of the page still works. The check only looks: an
// absent ini file is not made. Root may write any file, so the folder is a file system mounted
// read-only in the test's own mount namespace.
void tst_PrefsLogger::iniRights_data()
{
    QTest::addColumn<bool>("iniExists");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("read-only ini file") << true << true;
    QTest::newRow("no ini file in a read-only folder") << false << true;
    QTest::newRow("no ini file in a writable folder") << false << false;
}

void tst_PrefsLogger::iniRights()
{
    QFETCH(bool, iniExists);
    QFETCH(bool, readOnly);

    const QByteArray folder = QFile::encodeName(IniFolder());
    if (readOnly) {
        if (!m_privateMounts || mount("k7test", folder.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("a private read-only folder needs privilege (run inside "
                  "scripts/in-test-network)");
    }
    const auto unmount = qScopeGuard([&folder, readOnly] {
        if (readOnly)
            umount2(folder.constData(), MNT_DETACH);
    });
    if (iniExists)
        WriteIni();
    const QByteArray iniBefore = ReadFile(Ini());
    if (readOnly)
        QCOMPARE(mount("k7test", folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    StartApp();
    QCOMPARE(QFile::exists(Ini()), iniExists);

    for (const char* name :
         {"lineEdit_loggerPort", "spinBox_loggerMaxFilesSys", "spinBox_loggerMaxFilesizeSys",
          "spinBox_loggerMaxFilesLio", "spinBox_loggerMaxFilesizeLio", "pushButton_setLogger",
          "groupBox_network"})
        QVERIFY2(Find<QWidget>(name).isEnabled() != readOnly, name);
    for (const char* name : {"label_msgLogger", "label_msgNetwork"}) {
        QVERIFY2(Find<QLabel>(name).isVisibleTo(&Page()) == readOnly, name);
        if (readOnly)
            QCOMPARE(Find<QLabel>(name).text(), kAdminMessage);
    }
    QVERIFY(Find<QCheckBox>("checkBox_Use24HrTime").isEnabled());
    QCOMPARE(QFile::exists(Ini()), iniExists);
    QCOMPARE(ReadFile(Ini()), iniBefore);
    QVERIFY(m_asker->m_boxes.isEmpty());
    // For a person to see the disabled fields and the red messages.
    if (iniExists && readOnly) {
        Page().resize(1100, 800);
        QVERIFY(Page().grab().save(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/tcSysPrefsDlg_readOnlyIni.png")));
    }
}

QTEST_MAIN(tst_PrefsLogger)
#include "tst_PrefsLogger.moc"
