/*
 * Starts the application object over prepared settings and fake network cards and checks what it
 * reads, repairs, writes and tells. A test writes its stores first, since the object reads them
 * while it is constructed, then starts it, and where it needs the hub, the preferences, the icons
 * or the user texts it calls create_managers. Results are read back from the ini files, the
 * signals, the asker's boxes or the log. One application lives at a time, so a test that needs two
 * ends the first in a block of its own. Emulated units, the icon manager and the database
 * controller join in where a test covers them.
 */
#include "gui/app/tcAppGlobal.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/tcSigCap.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/comm/SystemChecks.h"
#include "gui/comm/tcTrellFtp.h"
#include "gui/db/tcDbController.h"
#include "gui/signals/tcSigUserInfo.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcScriptedAsker.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The application object over private settings folders and fake network cards, its logger
// restarts counted. Every run is started with "-data", so "global.ini" is in the working folder.
class tst_tcAppGlobal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_env.IsValid()); }
    // Runs before each test: several tests expect a store or helmsview.ini to be missing until
    // they write it themselves.
    void init() { m_env.Clear(); }

    void singletonLivesWithTheObject();
    void foldersWithData();
    void startLinesNameTheFoldersUsed_data();
    void startLinesNameTheFoldersUsed();
    void flagsOfTheCommandLine();
    void settingNames_data();
    void settingNames();
    void settingsFindTheirStores();
    void unitFtpLoginComesFromTheSettings();
    void unitFtpPortComesFromTheSettings_data();
    void unitFtpPortComesFromTheSettings();
    void archiveToolFolderComesFromTheSettings();
    void firstStartLeavesTheCardUnset();
    void registryAddressWhenGlobalIsEmpty();
    void globalAddressWinsOverRegistry();
    void changedMacIsRepairedAtStart_data();
    void changedMacIsRepairedAtStart();
    void unknownAddressIsLeftAlone();
    void samePairChangesNothing();
    void failedRestartIsTold_data();
    void failedRestartIsTold();
    void iniAndRegistryPairsAreRead();
    void capabilityRulesAskTheRunningHub();
    void latencyMessageListsTheHubsCapableUnits();
    void preferencesAndIconsComeWithTheManagers();
    void dottedIdsReachTheApplication();
    void iconFoldersOfAnInstalledProgram_data();
    void iconFoldersOfAnInstalledProgram();
    void stylesFolderOfAnInstalledProgram_data();
    void stylesFolderOfAnInstalledProgram();
    void builtProgramFindsTheTimeZoneList();
    void userInfoComesWithTheManagers();
    void machineLoggerRestartIsToldInTheLog();

private:
    // Starts an application with "-data" and hands its ownership to the test. The default
    // arguments give two cards and a logger restart that succeeds; `program` is the path from
    // which the application derives its own folder. Managers are not made here, so a test can look
    // at the state before create_managers.
    std::unique_ptr<tcAppGlobal> Start(std::vector<tcNetworkAdapter> adapters = TwoCards(),
                                       bool restartSucceeds = true,
                                       const QString& program = "/opt/k7/Helmsview")
    {
        tcAppSeams seams;
        // Captured by value: the list has to outlive this call, as the application may ask for its
        // cards later.
        seams.listAdapters = [adapters] { return adapters; };
        seams.restartLogger = [this, restartSucceeds] {
            ++m_restarts;
            return restartSucceeds;
        };
        // These waits are in milliseconds and lie far below the 5000 and 15000 ms that the tests
        // with emulated units allow.
        seams.hubTimings.pacerRetryMs = 50;
        seams.hubTimings.link.connectWaitMs = 500;
        seams.hubTimings.link.receiveWaitMs = 50;
        seams.hubTimings.link.requestPollMs = 10;
        // Zeroed before the construction, so a restart made during the start itself is counted
        // too.
        m_restarts = 0;
        return std::make_unique<tcAppGlobal>(QStringList{program, "-data", m_env.Path("data")},
                                             seams);
    }
    QString GlobalIni() const { return m_env.Path("work") + "/global.ini"; }
    QString HelmsviewIni() const
    {
        return m_env.Path("common") + "/Quillfaire/Helmsview/helmsview.ini";
    }
    // Stores one value. The QSettings object dies at the end of the call and writes its changes
    // out then, so an application started next finds them. A slash in the key names a section:
    // "Network/NIC Address" is the key "NIC Address" in [Network].
    static void Write(const QString& path, const QString& key, const QVariant& value)
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key, value);
    }
    // Gives an invalid variant when the key is missing, which toString turns into an empty text
    // and toUInt into 0.
    static QVariant Read(const QString& path, const QString& key)
    {
        return QSettings(path, QSettings::IniFormat).value(key);
    }
    // The store that the checks call the user's registry. QSettings cannot be copied; returning it
    // by value works because the object is built directly in the caller's place.
    static QSettings UserStore()
    {
        return QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7"));
    }

    tcAppTestEnvironment m_env;
    // Restarts asked for since the last call of Start; applications that a test builds with its
    // own seams do not count here.
    int m_restarts = 0;
    // The hub's state of the application a test starts; it outlives the application.
    tcSystemState m_system;
};

void tst_tcAppGlobal::singletonLivesWithTheObject()
{
    // An application left over from an earlier test would show here. The block below then ends the
    // object's life, so the look-up is checked before, during and after it.
    QVERIFY(get_app() == nullptr);
    {
        const auto app = Start();
        QCOMPARE(get_app(), app.get());
    }
    QVERIFY(get_app() == nullptr);
}

// "-data" moves just the user data folder and the one of "global.ini"; helmsview.ini and the
// logger's folder stay under the common folder.
void tst_tcAppGlobal::foldersWithData()
{
    const auto app = Start();
    const tcAppDirectories& dirs = app->directories();
    QCOMPARE(dirs.userData.absolutePath(), m_env.Path("data"));
    QCOMPARE(dirs.globalData.absolutePath(), m_env.Path("work"));
    QCOMPARE(app->stores().global_ini_path(), GlobalIni());
    QCOMPARE(app->ini_file_path(), HelmsviewIni());
    QCOMPARE(app->GetLoggerFolder(), m_env.Path("common") + "/Quillfaire/K7Logs");
    QVERIFY(!app->user_name().isEmpty());
}

void tst_tcAppGlobal::startLinesNameTheFoldersUsed_data()
{
    QTest::addColumn<bool>("withData");
    QTest::newRow("-data") << true;
    QTest::newRow("first start, no documents folder yet") << false;
}

// The start-up lines name the folders the program keeps its files in, and it makes no folder
// that nothing uses: none under the documents folder beside the data folder, none under the
// common folder beside the one of "global.ini".
void tst_tcAppGlobal::startLinesNameTheFoldersUsed()
{
    QFETCH(bool, withData);
    const QString documents = m_env.Path("home") + "/Documents";
    // Makes the state of a first start. removeRecursively also succeeds when the folder is not
    // there.
    QVERIFY(QDir(documents).removeRecursively());
    QStringList arguments = {"/opt/k7/Helmsview"};
    if (withData)
        arguments << "-data" << m_env.Path("data");
    tcAppSeams seams;
    seams.listAdapters = [] { return TwoCards(); };
    // Has to exist before the application, whose constructor writes the start-up lines. They are
    // taken before create_managers, so nothing that the managers trace can mix with them.
    tcDebugCapture capture;
    tcAppGlobal app(arguments, seams);
    const QStringList lines = capture.Take();
    app.create_managers(m_system);

    const QString data = app.pref_manager()->GetDataFolder();
    QCOMPARE(data, withData ? m_env.Path("data") : documents + "/Quillfaire/Helmsview");
    QVERIFY(QFileInfo(data + "/views").isDir());
    const QString global = QFileInfo(app.stores().global_ini_path()).absolutePath();
    QCOMPARE(global, withData ? m_env.Path("work") : m_env.Path("common") + "/Quillfaire/Global");
    QVERIFY(QFileInfo(global).isDir());
    // Finds the line that begins with the given name, with or without padding before the colon,
    // and returns what follows the first ": ". Later colons stay in the value. No match, or more
    // than one, gives an empty text, so a line written twice fails the comparison as well.
    const auto line = [&lines](const QString& start) {
        const QStringList found = lines.filter(QRegularExpression("^" + start + " *: "));
        return found.size() == 1 ? found.first().section(QStringLiteral(": "), 1) : QString();
    };
    QCOMPARE(line("Data directory"), data);
    QCOMPARE(line("User data directory"), data);
    QCOMPARE(line("Application directory"), QStringLiteral("/opt/k7"));
    QCOMPARE(line("Global data directory"), global);
    QCOMPARE(line("Temp directory"), m_env.Path("tmp"));

    // Collects the folders below both roots at every depth; the roots themselves are not listed.
    // With "-data" the documents folder was removed above, and a root that does not exist simply
    // yields nothing.
    QStringList made;
    for (const QString& root : {documents, m_env.Path("common")}) {
        QDirIterator folders(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext())
            made << folders.next();
    }
    QStringList expected;
    // Parents count as well, because the search lists each level: two folders under the documents
    // folder, two under the common folder and the six subfolders of the data folder make ten. With
    // "-data" the list stays empty, so one stray folder fails the test.
    if (!withData) {
        expected << documents + "/Quillfaire" << data << m_env.Path("common") + "/Quillfaire"
                 << global;
        for (const char* folder :
             {"cfg", "views", "updates", "connections", "userinfo", "sysmeterinfo"})
            expected << data + "/" + folder;
    }
    // The directory iterator promises no order, so both lists are sorted before they are compared.
    made.sort();
    expected.sort();
    QCOMPARE(made, expected);
}

void tst_tcAppGlobal::flagsOfTheCommandLine()
{
    // The application is a temporary that ends with this statement, so it is gone before the next
    // one is built.
    QVERIFY(!Start()->engineering_mode());
    tcAppSeams seams;
    seams.listAdapters = [] { return TwoCards(); };
    const tcAppGlobal app({"Helmsview", "-engineering", "2", "-data", m_env.Path("data")}, seams);
    QVERIFY(app.engineering_mode());
}

// A name splits at its first dot: "Net.Card.Address" gives the group "Net" and the key
// "Card.Address". When nothing, or another dot, follows that first dot, there is no split:
// "Net..Address" stays whole as the key and the group is empty.
void tst_tcAppGlobal::settingNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::newRow("no dot") << "NIC_Address"
                            << ""
                            << "NIC_Address";
    QTest::newRow("one dot") << "Net.Address"
                             << "Net"
                             << "Address";
    QTest::newRow("more dots") << "Net.Card.Address"
                               << "Net"
                               << "Card.Address";
    QTest::newRow("nothing after the dot") << "Net."
                                           << ""
                                           << "Net.";
    QTest::newRow("empty second part") << "Net..Address"
                                       << ""
                                       << "Net..Address";
}

void tst_tcAppGlobal::settingNames()
{
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(QString, key);
    // Starts filled so that the rows without a group prove that the function empties it, rather
    // than leaving it untouched.
    QString gotGroup = "x";
    QString gotKey;
    tcSettingsStores::split_setting_name(name, gotGroup, gotKey);
    QCOMPARE(gotGroup, group);
    QCOMPARE(gotKey, key);
}

void tst_tcAppGlobal::settingsFindTheirStores()
{
    const auto app = Start();
    // With nothing stored, these are the defaults.
    QCOMPARE(app->sample_rate(), 44100u);
    QVERIFY(app->sig_dotted());
    QCOMPARE(app->crcmsd(), 0u);

    // The value goes to the user's store, while the sample rate and the dotted flag go to
    // "global.ini". All are read back while the application still runs, so no save may wait for
    // its end.
    app->set_crcmsd(77);
    app->save_setting(kSettingSampleRate, 48000);
    app->save_setting(kSettingSigDotted, false);
    QCOMPARE(UserStore().value("Crcmsd").toUInt(), 77u);
    QVERIFY(!UserStore().contains("SampleRate"));
    QCOMPARE(Read(GlobalIni(), "SampleRate").toUInt(), 48000u);
    QCOMPARE(Read(GlobalIni(), "SigDotted").toBool(), false);
    // A number without a setting behind it gives back the caller's default.
    QCOMPARE(app->read_setting(99, "default").toString(), QStringLiteral("default"));
}

// The units' FTP login is no constant of the program: the operator may set it in the global store.
void tst_tcAppGlobal::unitFtpLoginComesFromTheSettings()
{
    // The hub hands the account to its proxies and update workers.
    tcSystemState system;
    {
        // With nothing stored, the login is that of a default tcFtpAccount. The block ends this
        // application before the file is written, as the login is taken from the store by a fresh
        // start.
        const auto app = Start();
        app->create_managers(system);
        const tcFtpAccount defaults = app->hub()->Prefs().FtpAccount();
        QCOMPARE(defaults.user, tcFtpAccount().user);
        QCOMPARE(defaults.password, tcFtpAccount().password);
    }
    Write(GlobalIni(), "UnitFTP/User", "engineer");
    Write(GlobalIni(), "UnitFTP/Password", "s3cret");
    const auto app = Start();
    app->create_managers(system);
    const tcFtpAccount account = app->hub()->Prefs().FtpAccount();
    QCOMPARE(account.user, QStringLiteral("engineer"));
    QCOMPARE(account.password, QStringLiteral("s3cret"));
    // Each part has its own default: storing a user and a password leaves the port as it was.
    QCOMPARE(account.port, tcFtpAccount().port);
}

// Numbers from 1 to 65535 are taken as they are. Zero, 65536, which no longer fits into 16 bits,
// and a text that is no number all fall back to 21, the standard FTP port.
void tst_tcAppGlobal::unitFtpPortComesFromTheSettings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("port");
    QTest::newRow("a port") << "2121" << 2121;
    QTest::newRow("the last port") << "65535" << 65535;
    QTest::newRow("one past the last") << "65536" << 21;
    QTest::newRow("zero") << "0" << 21;
    QTest::newRow("no number") << "ftp" << 21;
}

// Servers that stand in for the units' cards without root listen on a port of their own.
void tst_tcAppGlobal::unitFtpPortComesFromTheSettings()
{
    QFETCH(QString, setting);
    QFETCH(int, port);
    Write(GlobalIni(), "UnitFTP/Port", setting);
    tcSystemState system;
    const auto app = Start();
    app->create_managers(system);
    // QCOMPARE needs the same type on both sides, hence the cast to the column's int.
    QCOMPARE(int(app->hub()->Prefs().FtpAccount().port), port);
}

// The release archives are unpacked by the system's programs: where they lie is a setting.
void tst_tcAppGlobal::archiveToolFolderComesFromTheSettings()
{
    {
        // Without the setting the system's own folder is used. This application ends before the
        // setting is written, so the second one reads it at its start.
        const auto app = Start();
        QCOMPARE(app->archive_tool_folder(), QStringLiteral("/usr/bin"));
    }
    Write(GlobalIni(), "ArchiveToolFolder", "/opt/tools");
    const auto app = Start();
    QCOMPARE(app->archive_tool_folder(), QStringLiteral("/opt/tools"));
}

// Two cards are present, yet none is chosen for the operator: address and MAC stay empty, the
// logger is not restarted and helmsview.ini is not created. The logger's port and limits are then
// the defaults, as there is no file to read them from.
void tst_tcAppGlobal::firstStartLeavesTheCardUnset()
{
    const auto app = Start();
    QVERIFY(app->nic().get_nic_address().isEmpty());
    QVERIFY(app->nic().get_nic_mac().isEmpty());
    QCOMPARE(m_restarts, 0);
    QVERIFY(!QFile::exists(HelmsviewIni()));
    QCOMPARE(app->logger_udp_port(), uint16_t(52100));
    QCOMPARE(app->logger_max_files_sys(), 30u);
    QCOMPARE(app->logger_max_filesize_lio(), 500u);
}

// The address found in the user's store is also copied into "global.ini", where the next start
// finds it first.
void tst_tcAppGlobal::registryAddressWhenGlobalIsEmpty()
{
    UserStore().setValue("NIC Address", "192.168.1.7");
    const auto app = Start();
    QCOMPARE(app->nic().get_nic_address(), QStringLiteral("192.168.1.7"));
    QCOMPARE(Read(GlobalIni(), "NIC_Address").toString(), QStringLiteral("192.168.1.7"));
    // The card has a MAC the store lacked: repaired at once.
    QCOMPARE(app->nic().get_nic_mac(), QLatin1String(kMacTextB));
}

void tst_tcAppGlobal::globalAddressWinsOverRegistry()
{
    UserStore().setValue("NIC Address", "192.168.1.7");
    Write(GlobalIni(), "NIC_Address", "10.0.0.5");
    Write(GlobalIni(), "NIC_MAC_Addr", kMacTextA);
    const auto app = Start();
    QCOMPARE(app->nic().get_nic_address(), QStringLiteral("10.0.0.5"));
    QCOMPARE(app->nic().get_nic_mac(), QLatin1String(kMacTextA));
}

void tst_tcAppGlobal::changedMacIsRepairedAtStart_data()
{
    QTest::addColumn<QString>("iniMac");
    QTest::addColumn<int>("restarts");
    QTest::newRow("ini file with the old pair") << "00:11:22:33:44:55" << 1;
    QTest::newRow("ini file already with the card's pair") << kMacTextA << 0;
}

// The repair reaches the ini file and the logger as any later change does: the ini file's path
// and pair are read before the stored card is checked, so the file is written, and the logger
// restarted, only when the ini file held another pair.
void tst_tcAppGlobal::changedMacIsRepairedAtStart()
{
    QFETCH(QString, iniMac);
    QFETCH(int, restarts);
    Write(GlobalIni(), "NIC_Address", "10.0.0.5");
    Write(GlobalIni(), "NIC_MAC_Addr", "00:11:22:33:44:55");
    Write(HelmsviewIni(), "Network/NIC Address", "10.0.0.5");
    Write(HelmsviewIni(), "Network/NIC MAC Address", iniMac);
    const auto app = Start();
    QCOMPARE(app->nic().get_nic_mac(), QLatin1String(kMacTextA));
    QCOMPARE(Read(GlobalIni(), "NIC_MAC_Addr").toString(), QLatin1String(kMacTextA));
    QCOMPARE(Read(HelmsviewIni(), "Network/NIC MAC Address").toString(), QLatin1String(kMacTextA));
    QCOMPARE(Read(HelmsviewIni(), "Network/NIC Address").toString(), QStringLiteral("10.0.0.5"));
    QCOMPARE(app->ini_nic(), tcNicPair("10.0.0.5", kMacTextA));
    // The repair runs inside the constructor; the count covers it because Start resets it
    // beforehand.
    QCOMPARE(m_restarts, restarts);
}

void tst_tcAppGlobal::unknownAddressIsLeftAlone()
{
    Write(GlobalIni(), "NIC_Address", "10.9.9.9");
    Write(GlobalIni(), "NIC_MAC_Addr", "00:11:22:33:44:55");
    const auto app = Start();
    QCOMPARE(app->nic().get_nic_address(), QStringLiteral("10.9.9.9"));
    QCOMPARE(app->nic().get_nic_mac(), QStringLiteral("00:11:22:33:44:55"));
    QCOMPARE(m_restarts, 0);
    QVERIFY(!QFile::exists(HelmsviewIni()));
}

void tst_tcAppGlobal::samePairChangesNothing()
{
    Write(GlobalIni(), "NIC_Address", "10.0.0.5");
    Write(GlobalIni(), "NIC_MAC_Addr", kMacTextA);
    Write(HelmsviewIni(), "Network/NIC Address", "10.0.0.5");
    Write(HelmsviewIni(), "Network/NIC MAC Address", kMacTextA);
    const auto app = Start();
    QSignalSpy changed(&app->nic(), &tcNicChoice::sig_nic_changed);
    tcScriptedAsker asker;
    // Taken after the start, so that a write made by the start itself is not mistaken for one by
    // set_nic.
    const QDateTime written = QFileInfo(GlobalIni()).lastModified();
    // Setting the stored pair again has to stop before every side effect: no signal, no restart,
    // no box and no write to "global.ini".
    app->nic().set_nic("10.0.0.5", kMacTextA);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_restarts, 0);
    QVERIFY(asker.m_boxes.isEmpty());
    QCOMPARE(QFileInfo(GlobalIni()).lastModified(), written);
}

// The opening of the warning names just what changed: the MAC, the address, or both joined by "and
// changing". The rest is the same in each row.
void tst_tcAppGlobal::failedRestartIsTold_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("opening");

    // Begins with the full stop that ends the opening sentence, so each row adds it directly after
    // its last value.
    const QString service =
        ".\n\nThe K7Logger service was not successfully restarted. This may\nbe a permissions "
        "problem. Please restart Helmsview as Administrator so\nthis information can be saved and "
        "the K7Logger can be restarted.\n";
    QTest::newRow("MAC only") << "10.0.0.5" << kMacTextB
                              << QStringLiteral(
                                     "Changing the TelvinetIP Nic Mac Address from %1 to %2")
                                         .arg(kMacTextA, kMacTextB) +
                                     service;
    QTest::newRow("address only")
        << "10.0.0.6" << kMacTextA
        << "Changing the TelvinetIP Nic Address from 10.0.0.5 to 10.0.0.6" + service;
    QTest::newRow("both") << "10.0.0.6" << kMacTextB
                          << QStringLiteral("Changing the TelvinetIP Nic Address from 10.0.0.5 to "
                                            "10.0.0.6\nand changing the TelvinetIP Nic Mac Address "
                                            "from %1 to %2")
                                     .arg(kMacTextA, kMacTextB) +
                                 service;
}

void tst_tcAppGlobal::failedRestartIsTold()
{
    QFETCH(QString, address);
    QFETCH(QString, mac);
    QFETCH(QString, opening);

    // Only helmsview.ini is given a pair here. The "from" values in the expected texts are this
    // pair, so the ini file is what a new choice is compared with.
    Write(HelmsviewIni(), "Network/NIC Address", "10.0.0.5");
    Write(HelmsviewIni(), "Network/NIC MAC Address", kMacTextA);
    // The seam still counts the restart but reports failure, which is what leads to the box.
    const auto app = Start(TwoCards(), false);
    QSignalSpy changed(&app->nic(), &tcNicChoice::sig_nic_changed);
    tcScriptedAsker asker;
    app->nic().set_nic(address, mac);
    // The failure takes nothing back: the signal is sent once, and both files hold the new values
    // below.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_restarts, 1);
    QCOMPARE(asker.BoxTexts(), QStringList{opening});
    QCOMPARE(asker.m_boxes.first().kind, tcAsker::teBox::Warning);
    // The new card stays stored.
    QCOMPARE(Read(GlobalIni(), "NIC_MAC_Addr").toString(), mac);
    QCOMPARE(Read(HelmsviewIni(), "Network/NIC Address").toString(), address);
}

// Each source gets values of its own, so a pair read from the wrong place, or mixed from two,
// shows at once.
void tst_tcAppGlobal::iniAndRegistryPairsAreRead()
{
    Write(HelmsviewIni(), "Network/NIC Address", "1.2.3.4");
    Write(HelmsviewIni(), "Network/NIC MAC Address", "AA:BB:CC:DD:EE:01");
    Write(HelmsviewIni(), "Network/Logger UDP port", 52200);
    Write(HelmsviewIni(), "Network/LoggerMaxFilesLio", 12);
    Write(m_env.Path("xdg") + "/Quillfaire/K7.conf", "NIC Address", "5.6.7.8");
    Write(m_env.Path("xdg") + "/Quillfaire/K7.conf", "NIC MAC Address", "AA:BB:CC:DD:EE:02");
    QSettings user = UserStore();
    // The user's store gets a MAC but no address. QSettings by default looks up a missing key in
    // the machine's store, so a fallback would show here as the address 5.6.7.8.
    user.setValue("NIC MAC Address", "AA:BB:CC:DD:EE:03");
    // The object lives until the end of the test, so its value is written out explicitly before
    // the application starts.
    user.sync();
    const auto app = Start();
    QCOMPARE(app->ini_nic(), tcNicPair("1.2.3.4", "AA:BB:CC:DD:EE:01"));
    QCOMPARE(app->logger_udp_port(), uint16_t(52200));
    QCOMPARE(app->logger_max_files_lio(), 12u);
    QCOMPARE(app->system_registry_nic(), tcNicPair("5.6.7.8", "AA:BB:CC:DD:EE:02"));
    // The user's store does not fall back to the machine's.
    QCOMPARE(app->user_registry_nic(), tcNicPair("", "AA:BB:CC:DD:EE:03"));
}

// The application object installs the rules' look-up over its own hub and the database: a rule
// that needs the unit's announced version answers from a connected emulated unit.
void tst_tcAppGlobal::capabilityRulesAskTheRunningHub()
{
    // Declared first, so the folder is removed only after the application and the database that
    // lies in it are done.
    QTemporaryDir views;
    tcDbController& db = tcDbController::GetInstance();
    QVERIFY(db.Initialize(views.path()));
    {
        const auto app = Start();
        tcEmulatedTrellConfig unit;
        unit.unitId = 6;
        unit.unitType = 3;
        // 3.6.700 is exactly the lowest version that the rule accepts, so the test also covers the
        // bound itself.
        unit.swMajor = 3;
        unit.swMinor = 6;
        unit.swBuild = 700;
        unit.sourceCount = 4;
        unit.destinationCount = 0;
        const uint32_t stereo = MakeSigId(6, 0, 0, 2);

        app->create_managers(m_system);
        // Made after the application and therefore destroyed before it.
        tcUnitEmulator emulator;
        QVERIFY(emulator.AddUnit(unit));
        // Hands the announcement straight to the hub. Connecting and configuring go on while the
        // event loop runs, hence the wait for the id among the configured ones.
        app->hub()->AddSquare(emulator.Announcement(6));
        QTRY_VERIFY_WITH_TIMEOUT(app->hub()->ConfiguredIds().contains(6), 15000);

        tcSrcSignal source;
        // The look-up fills `source`, which the next line needs to ask its rule.
        QVERIFY(tcSigCapGui(true, stereo, 0).LookupSrc(source));
        QVERIFY(tcSigCapGui(source).IsSwAtLeast_3_6_700Src());
    }
    // Gone with the application object: no unit is known any more.
    tcSrcSignal source;
    // The same id that was found above must now fail, which shows that the look-up does not
    // outlive the application.
    QVERIFY(!tcSigCapGui(true, MakeSigId(6, 0, 0, 2), 0).LookupSrc(source));
    db.Close();
}

// The units of the AES67 latency message come from the hub: a unit that can offer alternate
// latency is listed, marked enabled once its message 88 reports translators in use; a unit of
// another type is not, and neither is one whose link is gone.
void tst_tcAppGlobal::latencyMessageListsTheHubsCapableUnits()
{
    // The database is opened in a folder of its own for this test and closed at the end, because
    // the controller is shared by the whole process.
    QTemporaryDir views;
    tcDbController& db = tcDbController::GetInstance();
    QVERIFY(db.Initialize(views.path()));
    {
        const auto app = Start();
        app->create_managers(m_system);
        tcUnitEmulator emulator;
        tcEmulatedTrellConfig capable;
        capable.unitId = 6;
        capable.name = "Studio 6";
        capable.unitType = 2;
        capable.swMajor = 3;
        capable.swMinor = 6;
        capable.swBuild = 700;
        capable.featureFlags2 = tcTrellInfo::kFeature2Translators;
        capable.sourceCount = 2;
        capable.destinationCount = 2;
        // A copy that keeps the version and the feature flag: besides its id and name only the
        // type differs, so only the type can keep it off the list.
        tcEmulatedTrellConfig other = capable;
        other.unitId = 7;
        other.name = "Studio 7";
        other.unitType = 14;
        QVERIFY(emulator.AddUnit(capable));
        QVERIFY(emulator.AddUnit(other));
        app->hub()->AddSquare(emulator.Announcement(6));
        app->hub()->AddSquare(emulator.Announcement(7));
        QTRY_VERIFY_WITH_TIMEOUT(app->hub()->ConfiguredIds().size() == 2, 15000);
        // The whole text up to the list. Each listed unit adds a line indented by two spaces, and
        // with no capable unit the text ends here.
        const QString head = QStringLiteral(
            "No resources available for AES67 1ms support.\n\nPlease open the Latency Resources "
            "Tab in the System View to see which Source signals are already using AES67 1ms "
            "support or configure another Trell to offer alternate latency support.\n\nTrells "
            "that allow alternate latency:\n");
        QCOMPARE(Aes67LatencyResourcesText(LatencyUnits(*app->hub()), 48), head + "  Studio 6\n");

        // The spy is connected before the message is sent, so the hub's signal cannot be missed.
        QSignalSpy translators(app->hub(), &tcSquareManager::sig_square_translator_info);
        std::vector<uint8_t> body;
        tcIddK7Gui::tcStreamTransformInfo{{}, 8, 8}.Encode(body);
        QVERIFY(emulator.Send(6, kMsgStreamTransformInfo, body));
        // The message travels over the unit's link. Without this wait the text could be built from
        // the state before it and lack " - Enabled".
        QTRY_COMPARE_WITH_TIMEOUT(translators.count(), 1, 5000);
        QCOMPARE(Aes67LatencyResourcesText(LatencyUnits(*app->hub()), 48),
                 head + "  Studio 6 - Enabled\n");

        emulator.DropLink(6);
        QTRY_VERIFY_WITH_TIMEOUT(!app->hub()->IsSquareConnected(6), 5000);
        // Unit 7 was never dropped, yet the list is empty: its type keeps it out, and unit 6 has
        // lost its link.
        QCOMPARE(Aes67LatencyResourcesText(LatencyUnits(*app->hub()), 48), head);
    }
    db.Close();
}

void tst_tcAppGlobal::preferencesAndIconsComeWithTheManagers()
{
    {
        // The block ends the store object, so its values are written before the application
        // starts.
        QSettings store = UserStore();
        store.setValue("TrellsSortBy", 1);
        store.setValue("ManualMasterPref", true);
        store.setValue("SettingsMainXP_GridLabel", 1);
    }
    const auto app = Start();
    QVERIFY(app->pref_manager() == nullptr);
    QVERIFY(app->icon_manager() == nullptr);
    // Before the managers exist, the application answers with defaults, 0 and 2, although 1 is
    // already stored for both. After create_managers the same calls give 1.
    QCOMPARE(app->trells_sort_by(), 0);
    QCOMPARE(app->sig_label_style(), 2);
    app->create_managers(m_system);
    QVERIFY(app->pref_manager() != nullptr);
    QVERIFY(!app->icon_manager()->GetTrellIcon(1, true, false).isNull());
    // The "-data" folder holds the preferences' folders.
    QCOMPARE(app->pref_manager()->GetDataFolder(), m_env.Path("data"));
    QCOMPARE(app->pref_manager()->GetViewsFolder(), m_env.Path("data") + "/views");
    QCOMPARE(app->pref_manager()->GetTrellUpdatesFolder(), app->trell_updates_dir().absolutePath());
    // The hub and the unit proxies read the stored preferences.
    QCOMPARE(app->trells_sort_by(), 1);
    QVERIFY(app->manual_master_pref());
    QCOMPARE(app->sig_label_style(), 1);
    // No unit started yet.
    QString message;
    // The check also answers when the hub knows no unit: it returns false and puts the reason into
    // `message`.
    QVERIFY(!CheckClockMasterInfo(*app->hub(), message));
    QVERIFY(message.contains("No Trells have been seen"));
}

void tst_tcAppGlobal::dottedIdsReachTheApplication()
{
    const auto app = Start();
    app->create_managers(m_system);
    // Connected after the application, as every page is.
    bool dottedWhenTold = true;
    // Qt calls direct connections in the order in which they were made. This slot runs after the
    // application's own, so it sees what a page would read while it handles the signal: the new
    // value, not the old one.
    connect(app->pref_manager(), &tcPrefManager::sig_use_dotted, this,
            [&] { dottedWhenTold = app->sig_dotted(); });
    QSignalSpy used(app->pref_manager(), &tcPrefManager::sig_use_dotted);
    QSignalSpy changed(app.get(), &tcAppGlobalBase::sig_sigdotted_changed);
    // The opposite of the current value, so that the call is a real change and both signals are
    // due once.
    const bool dotted = !app->sig_dotted();
    app->pref_manager()->SetUseDotSigId(dotted);
    QCOMPARE(app->sig_dotted(), dotted);
    QCOMPARE(dottedWhenTold, dotted);
    QCOMPARE(used.count(), 1);
    QCOMPARE(used.at(0).at(0).toBool(), dotted);
    QCOMPARE(changed.count(), 1);
}

void tst_tcAppGlobal::iconFoldersOfAnInstalledProgram_data()
{
    // Where the fixture puts the icon files: "share" the data folder share/helmsview beside the
    // program's folder bin, "bin" the program's folder, "" nowhere.
    QTest::addColumn<QString>("products");
    QTest::addColumn<QString>("surfaces");
    QTest::newRow("installed") << "share"
                               << "share";
    QTest::newRow("run from the build tree") << "bin"
                                             << "bin";
    QTest::newRow("only product icons installed") << "share"
                                                  << "";
}

// The icon folders are those of the installed data folder when it has them, else the program's
// own, made when missing; the icon manager reads the icons from there.
void tst_tcAppGlobal::iconFoldersOfAnInstalledProgram()
{
    QFETCH(QString, products);
    QFETCH(QString, surfaces);
    QTemporaryDir tree;
    const QDir root(tree.path());
    // Turns a place and a name into a path. It is cleaned because it is compared with absolute
    // paths taken from QDir.
    const auto folder = [&](const QString& where, const QString& name) {
        return QDir::cleanPath(
            root.absoluteFilePath((where == "share" ? "share/helmsview/" : "bin/") + name));
    };
    // Only the folder is needed; no program file is made, so the folders are found from the path
    // alone.
    QVERIFY(root.mkpath("bin"));
    // Writes an icon of one plain colour, by which it is recognised later. An empty place writes
    // nothing and still counts as success, which serves the row without surface icons.
    const auto putIcon = [&](const QString& where, const QString& name, const QString& file,
                             const QColor& colour) {
        if (where.isEmpty())
            return true;
        QImage icon(45, 31, QImage::Format_ARGB32);
        icon.fill(colour);
        return QDir().mkpath(folder(where, name)) && icon.save(folder(where, name) + "/" + file);
    };
    QVERIFY(putIcon(products, "3picons", "Acme.png", Qt::magenta));
    QVERIFY(putIcon(surfaces, "surfaceicons", "Desk.png", Qt::cyan));

    const auto app = Start(TwoCards(), true, root.absoluteFilePath("bin/Helmsview"));
    QCOMPARE(app->icons_dir().absolutePath(), folder(products, "3picons"));
    // With no surface icons in either place, the program's own folder is expected. The fixture did
    // not create it, so the check below that it exists proves that the application did.
    QCOMPARE(app->surface_icons_dir().absolutePath(),
             folder(surfaces.isEmpty() ? "bin" : surfaces, "surfaceicons"));
    QVERIFY(app->surface_icons_dir().exists());

    app->create_managers(m_system);
    // Pixel (22, 15) is the middle of the 45 by 31 image, away from the borders.
    const auto centre = [](const QIcon& icon) {
        return icon.pixmap(45, 31).toImage().pixelColor(22, 15);
    };
    QTRY_COMPARE(centre(app->icon_manager()->GetProductIcon("Acme", "", true)),
                 QColor(Qt::magenta));
    // Compares two truths: the icon must be cyan when the fixture wrote one and must not be when
    // it did not.
    QCOMPARE(centre(app->icon_manager()->GetSurfaceIcon("Desk", true, 0)) == QColor(Qt::cyan),
             !surfaces.isEmpty());
}

void tst_tcAppGlobal::stylesFolderOfAnInstalledProgram_data()
{
    // Where the fixture puts the folder "styles": "share" the data folder share/helmsview beside
    // the program's folder bin, "bin" the program's folder.
    QTest::addColumn<QString>("where");
    QTest::newRow("installed") << "share";
    QTest::newRow("run from the build tree") << "bin";
}

// The data files the program ships come from the installed data folder, else from the program's
// folder; never from the current folder, which a desktop start often makes the home folder.
void tst_tcAppGlobal::stylesFolderOfAnInstalledProgram()
{
    QFETCH(QString, where);
    QTemporaryDir tree;
    const QDir root(tree.path());
    const QString styles = QDir::cleanPath(
        root.absoluteFilePath(QString(where == "share" ? "share/helmsview/" : "bin/") + "styles"));
    // The third folder is a decoy: "styles" also exists in the folder made current below, so a
    // search there would give a wrong path rather than none.
    QVERIFY(root.mkpath("bin") && root.mkpath(styles) && root.mkpath("work/styles"));
    const QString current = QDir::currentPath();
    // Restores the current folder however the test ends, a failing check included, since later
    // tests expect "global.ini" in the original one. Destruction runs backwards, so this happens
    // after the application is gone and before the temporary tree is removed.
    const auto back = qScopeGuard([&] { QDir::setCurrent(current); });
    QVERIFY(QDir::setCurrent(root.absoluteFilePath("work")));

    const auto app = Start(TwoCards(), true, root.absoluteFilePath("bin/Helmsview"));
    QCOMPARE(QDir(app->styles_folder()).absolutePath(), styles);
}

// The program built here, as ./run.sh starts it, finds the project's time zone list.
void tst_tcAppGlobal::builtProgramFindsTheTimeZoneList()
{
    // K7_BUILT_PROGRAM comes from the build and holds the path of the program built there.
    const auto app = Start(TwoCards(), true, QStringLiteral(K7_BUILT_PROGRAM));
    QFile list(QDir(app->styles_folder()).filePath("timezones.txt"));
    QVERIFY2(list.open(QIODevice::ReadOnly), qPrintable(list.fileName()));
    // contains compares whole lines, so a stray carriage return or blank after a name would fail
    // the checks below.
    const QList<QByteArray> zones = list.readAll().split('\n');
    QVERIFY(zones.size() > 100);
    QVERIFY(zones.contains("UTC"));
    QVERIFY(zones.contains("Europe/Oslo"));
    QVERIFY(zones.contains("America/New_York"));
}

// The operators' texts are loaded with the managers from the user information folder, answer the
// system database's look-ups as plain text and are written back when the application ends.
void tst_tcAppGlobal::userInfoComesWithTheManagers()
{
    const uint32_t id = MakeSigId(3, 0, 0, 17);
    const QString file = m_env.Path("data") + "/userinfo/user_sig_info.xml";
    QVERIFY(QDir().mkpath(m_env.Path("data") + "/userinfo"));
    {
        // The block closes the file, so its content is on disk before the application reads it.
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        // The stored text is a<br>b, escaped for XML. The look-up below returns it with a line
        // break in place of the tag.
        written.write("<tlnx_sig_userinfo><src id=\"3.0.0.17\" info=\"a&lt;br&gt;b\"/>"
                      "</tlnx_sig_userinfo>");
    }
    {
        const auto app = Start();
        QVERIFY(app->sig_user_info() == nullptr);
        app->create_managers(m_system);
        QVERIFY(app->sig_user_info() != nullptr);
        // The listener is how the database reaches the texts. It is present once the managers are
        // made and must be gone with the application, or the database would keep a pointer to a
        // dead object.
        const tcDbListener* listener = tcDbController::GetInstance().XpNotifier().Listener();
        QVERIFY(listener != nullptr);
        QCOMPARE(listener->GetSrcUserInfo(id), QStringLiteral("a\nb"));
        // Source and destination texts are separate, even for the same id: this one is saved as a
        // "dst" entry of its own.
        app->sig_user_info()->SetDstText(id, QStringLiteral("new"));
    }
    QVERIFY(tcDbController::GetInstance().XpNotifier().Listener() == nullptr);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("<dst id=\"3.0.0.17\" info=\"new\"/>"));
}

// Without a restart of its own, the application restarts this machine's logger service and tells
// each step in the log window.
void tst_tcAppGlobal::machineLoggerRestartIsToldInTheLog()
{
    // The process back end over an empty state folder has no logger installed.
    QTemporaryDir state;
    QVERIFY(state.isValid());
    // Both variables are set before the application is built, so that they are in place whenever
    // the service code reads them.
    qputenv("K7_SERVICE_BACKEND", "process");
    qputenv("K7_SERVICE_STATE_DIR", state.path().toLocal8Bit());
    // The environment belongs to the whole process, so it is put back for later tests. The guard
    // is declared before the application and therefore runs after its end.
    const auto unset = qScopeGuard([] {
        qunsetenv("K7_SERVICE_BACKEND");
        qunsetenv("K7_SERVICE_STATE_DIR");
    });
    tcAppSeams seams;
    seams.listAdapters = [] { return TwoCards(); };
    tcAppGlobal app(QStringList{"/opt/k7/Helmsview", "-data", m_env.Path("data")}, seams);
    QSignalSpy written(&app, &tcAppGlobalBase::sig_write_to_log);
    // The missing service's warning is expected; it is not the test's output.
    tcDebugCapture capture;
    QVERIFY(!app.restart_logger_service());
    QCOMPARE(capture.Take().filter(QStringLiteral("was not started.")).size(), 1);
    // Two entries, although the first step already failed: the start is tried even when the stop
    // did not succeed.
    QCOMPARE(written.size(), 2);
    QCOMPARE(written[0][0].toInt(), 0);
    QCOMPARE(written[0][2].toString(),
             QStringLiteral("The service \"Telvinet IP Logger\" was not stopped."));
    QCOMPARE(written[1][2].toString(),
             QStringLiteral("The service \"Telvinet IP Logger\" was not started."));
}

// QTEST_MAIN provides the GUI application object that the pixmaps in the icon test need, and the
// event handling that the waiting checks rely on.
QTEST_MAIN(tst_tcAppGlobal)
#include "tst_tcAppGlobal.moc"
