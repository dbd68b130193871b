// Runs in the private test network (scripts/in-test-network): the receivers bind the real log
// ports, and `lo` carries multicast there.
#include "logger/tcK7LoggerService.h"

#include "common/core/TextHelpers.h"
#include "logger/tcConsole.h"
#include "logger/tcK7LoggerSettings.h"
#include "logger/tcLogFileManager.h"
#include "logger/tcLoggerObjects.h"
#include "logger/tcShellSettings.h"
#include "tests/logger/tcCaptureTerm.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

using tcAdapters = std::vector<tcNetworkAdapter>;
Q_DECLARE_METATYPE(tcAdapters)

namespace {

const char kLoMac[] = "00:00:00:00:00:00";
// The fake loopback card has a MAC of its own: the zero MAC that the real one reads as picks no
// card.
const char kFakeLoMac[] = "02:00:00:00:00:01";
const char kEthMac[] = "00:1f:44:47:ab:cd";
// Stands for the ini file's path in expected reports, which is only known at run time.
const char kIniPlaceholder[] = "<ini>";

tcNetworkAdapter Adapter(const char* name, const char* address, const char* mac)
{
    tcNetworkAdapter adapter;
    adapter.name = name;
    adapter.description = name;
    adapter.ipAddress = address;
    ParseMac(mac, adapter.mac.data());
    return adapter;
}

const tcNetworkAdapter kEth0 = Adapter("eth0", "192.168.1.20", kEthMac);
const tcNetworkAdapter kLoopback = Adapter("lo", "127.0.0.1", kFakeLoMac);

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteSettings(QSettings& settings, const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setValue(it.key(), it.value());
}

// Opens the FIFO at `path` for reading when it goes out of scope, which lets a writer blocked in
// its open go on, and removes it, so the next open makes a plain file.
struct tcOpenFifoOnExit
{
    const QString& path;
    ~tcOpenFifoOnExit()
    {
        if (path.isEmpty())
            return;
        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QFile::remove(path);
        if (reader >= 0)
            ::close(reader);
    }
};

// Joins its thread when it goes out of scope, also when a check fails early.
struct tcJoinOnExit
{
    std::thread thread;
    ~tcJoinOnExit()
    {
        if (thread.joinable())
            thread.join();
    }
};

QString Today(const char* kind)
{
    const QDate today = QDate::currentDate();
    return QString::asprintf("K7Log_%04d_%02d_%02d_%s_0001.txt", today.year(), today.month(),
                             today.day(), kind);
}

} // namespace

class tst_tcK7LoggerService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settings_data();
    void settings();

    void settingsFilesThatAreNoRegularFiles_data();
    void settingsFilesThatAreNoRegularFiles();
    void shellSettingsFromAFifo();

    void adapterLookups_data();
    void adapterLookups();

    void findsTheCard_data();
    void findsTheCard();
    void serviceThreadWritesFullBuffers_data();
    void serviceThreadWritesFullBuffers();
    void stopWritesBufferedLinesToTheirOwnFiles();
    void stopDuringCardSearchBuildsNothing();
    void stopWaitsForRunningCommands();
    void stuckServiceThreadEndsProcessWithFailure();
    void logFilesAreNeverWrittenThroughLinks();

private:
    QString appData() const { return m_dir->filePath(QStringLiteral("appdata")); }
    QString logs(const char* folder) const
    {
        return appData() + QStringLiteral("/Quillfaire/K7Logs/") + QLatin1String(folder);
    }
    void writeIni(const QVariantMap& network);
    void writeRegistry(const QVariantMap& values);
    // Everything the console was told so far.
    QString reports();
    // A text that no other test's line holds.
    QByteArray marker()
    {
        return "svc" + QByteArray::number(QCoreApplication::applicationPid()) + "-" +
               QByteArray::number(++m_markers);
    }
    // A service with short waits, a free telnet port and the given cards.
    std::unique_ptr<tcK7LoggerService>
    makeService(const tcAdapters& adapters,
                tcK7LoggerService::tfEndProcess endProcess = tcK7LoggerService::EndProcess,
                uint32_t tickMs = tcK7LoggerOptions().tickMs);
    // Starts it on the loopback card and waits until both receivers listen.
    void startOnLoopback(tcK7LoggerService& service);

    // Each test's folder lies in the run's: the console log keeps the folder of the first message
    // for the whole process, and makes it again after that test's folder is gone.
    QTemporaryDir m_runDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<tcConsoleBase> m_console;
    std::unique_ptr<tcCaptureTerm> m_term;
    QString m_reports;
    std::atomic<int> m_adapterLists{0};
    int m_markers = 0;
};

void tst_tcK7LoggerService::init()
{
    QVERIFY(m_runDir.isValid());
    m_dir = std::make_unique<QTemporaryDir>(m_runDir.filePath(QStringLiteral("test-XXXXXX")));
    QVERIFY(m_dir->isValid());
    qputenv("K7_COMMON_APPDATA", appData().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       m_dir->filePath(QStringLiteral("system")));
    CXService::SetStopped(false);
    CXService::SetConsoleMode(false);
    m_adapterLists = 0;
    m_reports.clear();
    // Error prints reach every terminal: this one keeps what the service reports.
    m_console = std::make_shared<tcConsole>();
    m_term = std::make_unique<tcCaptureTerm>(m_console);
    m_term->start();
}

void tst_tcK7LoggerService::cleanup()
{
    m_term.reset();
    m_console.reset();
    CXService::SetConsoleMode(false);
    qunsetenv("K7_COMMON_APPDATA");
}

void tst_tcK7LoggerService::writeIni(const QVariantMap& network)
{
    QSettings ini(tcK7LoggerSettings::IniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Network"));
    WriteSettings(ini, network);
}

void tst_tcK7LoggerService::writeRegistry(const QVariantMap& values)
{
    QSettings registry(QSettings::SystemScope, QStringLiteral("Quillfaire"), QStringLiteral("K7"));
    WriteSettings(registry, values);
}

QString tst_tcK7LoggerService::reports()
{
    m_reports += QString::fromStdString(m_term->take());
    return m_reports;
}

std::unique_ptr<tcK7LoggerService>
tst_tcK7LoggerService::makeService(const tcAdapters& adapters,
                                   tcK7LoggerService::tfEndProcess endProcess, uint32_t tickMs)
{
    tcK7LoggerOptions options;
    options.telnetPort = 0;
    options.tickMs = tickMs;
    options.nicAttempts = 3;
    options.nicRetryMs = 10;
    options.threadStopMs = 200;
    return std::make_unique<tcK7LoggerService>(
        "Telvinet IP Logger", options,
        [this, adapters] {
            ++m_adapterLists;
            return adapters;
        },
        std::move(endProcess));
}

void tst_tcK7LoggerService::startOnLoopback(tcK7LoggerService& service)
{
    writeIni({{"NIC MAC Address", kFakeLoMac}});
    QCOMPARE(service.XServiceInitialization(0, nullptr), 0);
    QTRY_COMPARE(reports().count("LoggingRx interface IP = 127.0.0.1\n"), 2);
}

void tst_tcK7LoggerService::settings_data()
{
    QTest::addColumn<QVariantMap>("ini"); // empty: no ini file
    QTest::addColumn<QVariantMap>("registry");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<int>("port");
    QTest::addColumn<QList<uint>>("files"); // bytes and count, system then LIO
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notSaid");

    const QString mac = QString::fromLatin1(kEthMac);
    const QVariantMap registry{{"NIC MAC Address", "00:11:22:33:44:55"},
                               {"Logger UDP port", 52010}};
    const QList<uint> defaults{500u << 20, 30, 500u << 20, 30};
    const QString fromRegistry = QStringLiteral("MAC Address from registry");

    QTest::newRow("no ini file, empty registry")
        << QVariantMap() << QVariantMap() << "" << 52100 << defaults
        << QStringList{"MAC Address (port) from <ini> \"\" (52100)\n",
                       "MAC Address from registry \"\"\n",
                       "Logger UDP port from registry \"52100\"\n"}
        << QStringList();
    QTest::newRow("ini names the card")
        << QVariantMap{{"NIC MAC Address", mac},       {"Logger UDP port", 52009},
                       {"LoggerMaxFilesizeSys", 1},    {"LoggerMaxFilesSys", 5},
                       {"LoggerMaxFilesizeLio", 4095}, {"LoggerMaxFilesLio", 65535}}
        << registry << mac << 52009 << QList<uint>{1u << 20, 5, 4095u << 20, 65535}
        << QStringList{"MAC Address (port) from <ini> \"" + mac + "\" (52009)\n"}
        << QStringList{fromRegistry, "range", "number"};
    QTest::newRow("ini without a card takes card and port from the registry")
        << QVariantMap{{"Logger UDP port", 52009}} << registry << "00:11:22:33:44:55" << 52010
        << defaults
        << QStringList{"MAC Address from registry \"00:11:22:33:44:55\"\n",
                       "Logger UDP port from registry \"52010\"\n"}
        << QStringList();
    QTest::newRow("a registry without a port gives the default port")
        << QVariantMap{{"Logger UDP port", 52009}}
        << QVariantMap{{"NIC MAC Address", "00:11:22:33:44:55"}} << "00:11:22:33:44:55" << 52100
        << defaults << QStringList{"Logger UDP port from registry \"52100\"\n"} << QStringList();
    QTest::newRow("values out of range are brought into it")
        << QVariantMap{{"NIC MAC Address", mac},       {"Logger UDP port", 70000},
                       {"LoggerMaxFilesizeSys", 0},    {"LoggerMaxFilesSys", 0},
                       {"LoggerMaxFilesizeLio", 4096}, {"LoggerMaxFilesLio", -3}}
        << QVariantMap() << mac << 52100 << QList<uint>{1u << 20, 1, 4095u << 20, 1}
        << QStringList{"Setting \"Logger UDP port\" = 70000 is out of range 1 to 65535, using "
                       "52100\n",
                       "Setting \"LoggerMaxFilesizeSys\" = 0 is out of range 1 to 4095, using 1\n",
                       "Setting \"LoggerMaxFilesSys\" = 0 is out of range 1 to 65535, using 1\n",
                       "Setting \"LoggerMaxFilesizeLio\" = 4096 is out of range 1 to 4095, using "
                       "4095\n",
                       "Setting \"LoggerMaxFilesLio\" = -3 is out of range 1 to 65535, using 1\n"}
        << QStringList();
    QTest::newRow("values that are no numbers keep their defaults")
        << QVariantMap{{"NIC MAC Address", mac},
                       {"Logger UDP port", "52009x"},
                       {"LoggerMaxFilesSys", ""}}
        << QVariantMap() << mac << 52100 << defaults
        << QStringList{"Setting \"Logger UDP port\" = \"52009x\" is not a number, using 52100\n",
                       "Setting \"LoggerMaxFilesSys\" = \"\" is not a number, using 30\n"}
        << QStringList();
    QTest::newRow("a registry port of 0 takes the default")
        << QVariantMap() << QVariantMap{{"NIC MAC Address", mac}, {"Logger UDP port", 0}} << mac
        << 52100 << defaults
        << QStringList{"Setting \"Logger UDP port\" = 0 is out of range 1 to 65535, using "
                       "52100\n"}
        << QStringList();
    QTest::newRow("a negative ini port takes the default")
        << QVariantMap{{"NIC MAC Address", mac}, {"Logger UDP port", -1}} << QVariantMap() << mac
        << 52100 << defaults
        << QStringList{"Setting \"Logger UDP port\" = -1 is out of range 1 to 65535, using "
                       "52100\n"}
        << QStringList();
}

void tst_tcK7LoggerService::settings()
{
    QFETCH(QVariantMap, ini);
    QFETCH(QVariantMap, registry);
    QFETCH(QString, mac);
    QFETCH(int, port);
    QFETCH(QList<uint>, files);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);

    if (!ini.isEmpty())
        writeIni(ini);
    writeRegistry(registry);
    const tcK7LoggerSettings settings = tcK7LoggerSettings::Load(tcK7LoggerSettings::IniPath());

    QCOMPARE(QString::fromStdString(settings.mac), mac);
    QCOMPARE(static_cast<int>(settings.loggerPort), port);
    QCOMPARE((QList<uint>{settings.maxBytesSys, settings.maxFilesSys, settings.maxBytesLio,
                          settings.maxFilesLio}),
             files);
    const QString text = reports();
    for (const QString& line : said) {
        QString expected = line;
        expected.replace(kIniPlaceholder, tcK7LoggerSettings::IniPath());
        QVERIFY2(text.contains(expected), qPrintable(text));
    }
    for (const QString& part : notSaid)
        QVERIFY2(!text.contains(part), qPrintable(text));
}

void tst_tcK7LoggerService::settingsFilesThatAreNoRegularFiles_data()
{
    QTest::addColumn<QString>("path"); // below the test folder
    QTest::addColumn<bool>("fifo");    // else a folder
    QTest::addColumn<QString>("mac");

    QTest::newRow("ini FIFO: the registry names the card")
        << "appdata/Quillfaire/Helmsview/helmsview.ini" << true << "00:11:22:33:44:55";
    QTest::newRow("ini folder") << "appdata/Quillfaire/Helmsview/helmsview.ini" << false
                                << "00:11:22:33:44:55";
    QTest::newRow("registry FIFO") << "system/Quillfaire/K7.conf" << true << "";
    QTest::newRow("organisation's registry FIFO") << "system/Quillfaire.conf" << true << "";
}

// Opening a FIFO waits for a writer for good, and the stop would wait behind the start: a settings
// file that is no regular file is reported and read as a missing one.
void tst_tcK7LoggerService::settingsFilesThatAreNoRegularFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, fifo);
    QFETCH(QString, mac);

    writeIni({{"Logger UDP port", 52009}});
    writeRegistry({{"NIC MAC Address", "00:11:22:33:44:55"}});
    const QString full = m_dir->filePath(path);
    QVERIFY(QFile::remove(full) || !QFile::exists(full));
    QVERIFY(QDir().mkpath(QFileInfo(full).path()));
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(full).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(full));

    const tcK7LoggerSettings settings = tcK7LoggerSettings::Load(tcK7LoggerSettings::IniPath());

    QCOMPARE(QString::fromStdString(settings.mac), mac);
    QCOMPARE(static_cast<int>(settings.loggerPort), 52100);
    const QString text = reports();
    QVERIFY2(text.contains("Settings file " + full + " is not a regular file and is not read\n"),
             qPrintable(text));
}

// The telnet console reads the registry on its own, also when the ini file names the card.
void tst_tcK7LoggerService::shellSettingsFromAFifo()
{
    const QString fifo = m_dir->filePath("system/Quillfaire/K7.conf");
    QVERIFY(QDir().mkpath(QFileInfo(fifo).path()));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const tcShellSettings settings = tcShellSettings::read();

    QCOMPARE(settings.address, tcBaseTelnetd::kLoopback);
    QVERIFY(settings.accounts.empty());
    const QString text = reports();
    QVERIFY2(text.contains("Settings file " + fifo + " is not a regular file and is not read\n"),
             qPrintable(text));
}

void tst_tcK7LoggerService::adapterLookups_data()
{
    QTest::addColumn<tcAdapters>("adapters");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("ipOfMac"); // empty: not found
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("macOfIp"); // eight bytes; all zero when not found
    QTest::addColumn<QStringList>("said");

    const tcNetworkAdapter noAddress = Adapter("tun0", "0.0.0.0", kEthMac);
    const tcNetworkAdapter eth1 = Adapter("eth1", "10.0.0.7", kEthMac);
    const QString none = QStringLiteral("00-00-00-00-00-00-00-00");

    QTest::newRow("loopback by its MAC")
        << tcAdapters{kEth0, kLoopback} << kFakeLoMac << "127.0.0.1"
        << "192.168.1.20"
        << "00-1f-44-47-ab-cd-00-00"
        << QStringList{"Found [192.168.1.20] - eth0\n", "Found [127.0.0.1] - lo\n",
                       "Address found for MAC: 127.0.0.1\n"};
    QTest::newRow("a later card with the MAC wins")
        << tcAdapters{kEth0, eth1} << kEthMac << "10.0.0.7"
        << "10.0.0.7"
        << "00-1f-44-47-ab-cd-00-00" << QStringList{"Address found for MAC: 10.0.0.7\n"};
    QTest::newRow("a card without an address is passed over")
        << tcAdapters{noAddress} << kEthMac << ""
        << "0.0.0.0" << none
        << QStringList{"Adapter has No/Invalid IP Address [0.0.0.0]- tun0\n",
                       "No Address found for MAC!\n"};
    QTest::newRow("no cards") << tcAdapters() << kLoMac << ""
                              << "127.0.0.1" << none
                              << QStringList{"No Adapters Found\n", "No Address found for MAC!\n"};
    QTest::newRow("addresses compare as whole texts")
        << tcAdapters{kEth0} << "00:1f:44:47:ab:ce"
        << ""
        << "192.168.1.2" << none << QStringList{"No Address found for MAC!\n"};
}

void tst_tcK7LoggerService::adapterLookups()
{
    QFETCH(tcAdapters, adapters);
    QFETCH(QString, mac);
    QFETCH(QString, ipOfMac);
    QFETCH(QString, ip);
    QFETCH(QString, macOfIp);
    QFETCH(QStringList, said);

    const tfListAdapters list = [adapters] { return adapters; };
    CXService::SetConsoleMode(true);
    uint8_t macBytes[6] = {};
    ParseMac(mac.toStdString(), macBytes);
    std::string found = "unchanged";
    QCOMPARE(GetAdapterIpByMac(macBytes, found, list), !ipOfMac.isEmpty());
    if (!ipOfMac.isEmpty())
        QCOMPARE(QString::fromStdString(found), ipOfMac);
    const QString text = reports();
    for (const QString& line : said)
        QVERIFY2(text.contains(line), qPrintable(text));

    uint8_t hardware[8];
    std::fill_n(hardware, 8, uint8_t{0xEE});
    QCOMPARE(GetAdapterMacByIp(ip.toStdString(), hardware, list),
             macOfIp != "00-00-00-00-00-00-00-00");
    QCOMPARE(QString::fromStdString(Mac8ToStr(hardware)), macOfIp);
}

void tst_tcK7LoggerService::findsTheCard_data()
{
    QTest::addColumn<QString>("mac");         // empty: none in the ini or the registry
    QTest::addColumn<QString>("address");     // "NIC Address" beside it; empty: none
    QTest::addColumn<QString>("loopbackMac"); // the MAC of the loopback card beside eth0
    QTest::addColumn<QString>("interface");
    QTest::addColumn<int>("lists");
    QTest::addColumn<QStringList>("said");

    QTest::newRow("the loopback card")
        << kFakeLoMac << "" << kFakeLoMac << "127.0.0.1" << 1
        << QStringList{"Parsed MAC Addr: 02:00:00:00:00:01\n", "NIC Address: 127.0.0.1\n"};
    // Only the six zero bytes are no hardware address: a MAC with a single byte set names its card.
    QTest::newRow("a MAC zero but for its last byte")
        << "00:00:00:00:00:07"
        << ""
        << "00:00:00:00:00:07"
        << "127.0.0.1" << 1
        << QStringList{"Parsed MAC Addr: 00:00:00:00:00:07\n", "NIC Address: 127.0.0.1\n"};
    // Cards without a hardware address read as zero, and "garbage" once parsed to zero: no text
    // that is not the MAC of a card may pick one of them, nor wait for one.
    for (const char* text : {kLoMac, "garbage", "00:1f:44:47:ab:cd:ee", "00:1f:44:47:ab"})
        QTest::newRow(text) << text << "" << kFakeLoMac << "0.0.0.0" << 0
                            << QStringList{QString("NIC MAC Address \"%1\" is not the MAC address "
                                                   "of a card, using ANY (may fail if multiple "
                                                   "interfaces are present)!\n")
                                               .arg(text)};
    QTest::newRow("a MAC of no card: any card after the last attempt")
        << "00:11:22:33:44:55"
        << "" << kFakeLoMac << "0.0.0.0" << 3
        << QStringList{"Network interface not found, 3 retries remain...\n",
                       "Network interface not found, 2 retries remain...\n",
                       "Network interface not found, 1 retries remain...\n",
                       "Failed to get IP address associated with MAC, using ANY (may fail if "
                       "multiple interfaces are present)!\n"};
    QTest::newRow("no card chosen: any card, no search")
        << ""
        << "" << kFakeLoMac << "0.0.0.0" << 0 << QStringList();
    // A card without a hardware address (the loopback card, which the demo uses, as it is on
    // Linux) is found by the address stored beside its zero MAC; an address of a card that has a
    // MAC does not stand in.
    QTest::newRow("zero MAC, the address of a card without one")
        << kLoMac << "127.0.0.1" << kLoMac << "127.0.0.1" << 1
        << QStringList{"NIC Address: 127.0.0.1 (a card without a hardware address)\n"};
    QTest::newRow("zero MAC, the address of a card with one")
        << kLoMac << "192.168.1.20" << kLoMac << "0.0.0.0" << 1
        << QStringList{"is not the MAC address of a card, using ANY"};
    QTest::newRow("zero MAC, an address of no card")
        << kLoMac << "127.0.0.3" << kLoMac << "0.0.0.0" << 1
        << QStringList{"is not the MAC address of a card, using ANY"};
}

void tst_tcK7LoggerService::findsTheCard()
{
    QFETCH(QString, mac);
    QFETCH(QString, address);
    QFETCH(QString, loopbackMac);
    QFETCH(QString, interface);
    QFETCH(int, lists);
    QFETCH(QStringList, said);

    writeIni({{"NIC MAC Address", mac}, {"NIC Address", address}});
    const std::unique_ptr<tcK7LoggerService> service =
        makeService({kEth0, Adapter("lo", "127.0.0.1", qPrintable(loopbackMac))});
    QCOMPARE(service->XServiceInitialization(0, nullptr), 0);
    QTRY_COMPARE(reports().count("LoggingRx interface IP = " + interface + "\n"), 2);
    QCOMPARE(m_adapterLists.load(), lists);
    const QString text = reports();
    for (const QString& line : said)
        QVERIFY2(text.contains(line), qPrintable(text));
}

void tst_tcK7LoggerService::serviceThreadWritesFullBuffers_data()
{
    QTest::addColumn<uint32_t>("tickMs");
    QTest::addColumn<int>("lines");

    QTest::newRow("a full batch on the next tick")
        << tcK7LoggerOptions().tickMs << tcLogFileManager::kFlushLines;
    // The first tick comes as the thread starts, the next only after an hour.
    QTest::newRow("past the high-water mark at once")
        << 3600u * 1000u << tcLogFileManager::kHighWaterLines + 1;
}

// The service thread drives both managers: it writes a full batch on the tick, and a buffer past
// its high-water mark without waiting for the tick. Other tests may multicast to the same ports
// meanwhile, so only lines with this run's marker count. The lines are added once the first tick
// (as the thread starts) is over: a tick that came while they were added would write the first of
// them, leaving the rest short of the mark.
void tst_tcK7LoggerService::serviceThreadWritesFullBuffers()
{
    QFETCH(uint32_t, tickMs);
    QFETCH(int, lines);
    const std::unique_ptr<tcK7LoggerService> service =
        makeService({kLoopback}, tcK7LoggerService::EndProcess, tickMs);
    startOnLoopback(*service);
    const QByteArray line = marker() + "\n";
    {
        const tcLoggerObjectsHold hold;
        for (tcLogFileManager* files : {hold.get().sysFiles, hold.get().lioFiles}) {
            QVERIFY(files);
            QTRY_VERIFY(files->finished_ticks() > 0);
        }
        for (tcLogFileManager* files : {hold.get().sysFiles, hold.get().lioFiles}) {
            for (int i = 0; i < lines; ++i)
                files->add_line(line.constData());
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(logs("System/") + Today("logger")).count(line), lines, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(logs("Lio/") + Today("lio")).count(line), lines, 3000);
}

void tst_tcK7LoggerService::stopWritesBufferedLinesToTheirOwnFiles()
{
    const std::unique_ptr<tcK7LoggerService> service = makeService({kLoopback});
    startOnLoopback(*service);
    const QByteArray systemLine = "system " + marker();
    const QByteArray lioLine = "lio " + marker();
    {
        const tcLoggerObjectsHold hold;
        hold.get().sysFiles->add_line(systemLine.constData());
        hold.get().lioFiles->add_line(lioLine.constData());
    }

    service->OnControl(CXService::kControlStop);

    QCOMPARE(service->GetState(), CXService::kStateStopped);
    QVERIFY(CXService::IsStopped());
    const tcLoggerObjectsHold hold;
    QVERIFY(!hold.get().sysFiles && !hold.get().lioFiles && !hold.get().sysComm &&
            !hold.get().lioComm);
    QVERIFY(ReadFile(logs("System/") + Today("logger")).contains(systemLine + "\n"));
    QVERIFY(ReadFile(logs("Lio/") + Today("lio")).contains(lioLine + "\n"));
    QCOMPARE(QDir(logs("Lio")).entryList(QDir::Files), QStringList{Today("lio")});
    const QString text = reports();
    QVERIFY(text.indexOf("shutting down timer thread") < text.indexOf("the_logger_comms"));
    QVERIFY(text.indexOf("the_lio_logger_comms") < text.indexOf("the_log_file_mgr"));
}

// The stop asked for while the card is still being looked for ends the search at once; nothing is
// built after it.
void tst_tcK7LoggerService::stopDuringCardSearchBuildsNothing()
{
    writeIni({{"NIC MAC Address", "00:11:22:33:44:55"}});
    tcK7LoggerOptions options;
    options.telnetPort = 0;
    tcK7LoggerService service("Telvinet IP Logger", options, [] { return tcAdapters(); });
    QElapsedTimer timer;
    timer.start();
    tcJoinOnExit start;
    start.thread =
        std::thread([&] { static_cast<void>(service.XServiceInitialization(0, nullptr)); });
    QTRY_VERIFY(reports().contains("retries remain"));
    service.OnStop();
    start.thread.join();
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(CXService::IsStopped());
    const tcLoggerObjectsHold hold;
    QVERIFY(!hold.get().sysFiles);
    QVERIFY(!reports().contains("LoggingRx"));
}

// A console command holding the objects delays their deletion until it is done.
void tst_tcK7LoggerService::stopWaitsForRunningCommands()
{
    const std::unique_ptr<tcK7LoggerService> service = makeService({kLoopback});
    startOnLoopback(*service);
    // Declared before the command, so a failed check lets the command go before the join.
    tcJoinOnExit stop;
    auto command = std::make_unique<tcLoggerObjectsHold>();
    tcLogFileManager* files = command->get().sysFiles;
    QVERIFY(files);

    stop.thread = std::thread([&] { service->OnStop(); });
    QTest::qWait(300);
    QVERIFY(!CXService::IsStopped());
    const QByteArray line = "still there " + marker();
    files->add_line(line.constData());
    command.reset();
    stop.thread.join();

    QVERIFY(CXService::IsStopped());
    QVERIFY(ReadFile(logs("System/") + Today("logger")).contains(line + "\n"));
}

// A service thread stuck in a manager cannot be waited for: the process must end, and not with
// the exit code of a clean stop.
void tst_tcK7LoggerService::stuckServiceThreadEndsProcessWithFailure()
{
    // Declared before the service, which uses them until it is gone.
    std::atomic<int> exitCode{-1};
    QString fifo;
    const std::unique_ptr<tcK7LoggerService> service =
        makeService({kLoopback}, [&](int code) { exitCode = code; });
    // Lets the thread go before the service is deleted, also when a check below fails.
    const tcOpenFifoOnExit releaseAtEnd{fifo};
    startOnLoopback(*service);
    tcLogFileManager* files = nullptr; // lives as long as the service
    {
        const tcLoggerObjectsHold hold;
        files = hold.get().sysFiles;
        // A FIFO in the place of the day's file holds the flush in its open: a disk that hangs.
        fifo = hold.get().sysFiles->get_file_path();
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (int i = 0; i < tcLogFileManager::kFlushLines; ++i)
            hold.get().sysFiles->add_line("line");
    }
    // The flush has taken the lines and waits in the open.
    QTRY_COMPARE_WITH_TIMEOUT(files->buffered_lines(), 0, 3000);

    service->OnStop();

    QVERIFY(exitCode != -1);
    QVERIFY(exitCode != 0);
    QVERIFY(!CXService::IsStopped());
    QVERIFY(reports().contains("could not stop thread after 0 seconds, shutdown anyway.\n"));
}

void tst_tcK7LoggerService::logFilesAreNeverWrittenThroughLinks()
{
    const QString folder = m_dir->filePath(QStringLiteral("System"));
    const QString outside = m_dir->filePath(QStringLiteral("outside.txt"));
    QVERIFY(QDir().mkpath(folder));
    {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep\n");
    }
    QVERIFY(QFile::link(outside, folder + QStringLiteral("/K7Log_2021_07_30_logger_0001.txt")));
    tcLogFileManager files(30, 1u << 20);
    files.set_log_dir(folder);
    files.set_date_source([] { return QDate(2021, 7, 30); });
    files.init_sequence();
    files.add_line("line");

    QVERIFY(!files.flush(false));
    QCOMPARE(files.buffered_lines(), 1);
    QCOMPARE(ReadFile(outside), QByteArray("keep\n"));
}

QTEST_GUILESS_MAIN(tst_tcK7LoggerService)
#include "tst_tcK7LoggerService.moc"
