/*
 * Tests for the helper that makes sure an ini file with network settings is in place. Each case
 * runs against a fresh temporary folder tree that stands in for the common data folder, the
 * standard location and the system and user registries. Most cases fill some of these places,
 * build a helper over them with a made-up adapter list, run the search and then compare the ini
 * file, the log and the return value with what is expected. The sources are tried in a fixed
 * order: an ini already in place, a prepared one, the system registry, the user registry. The last
 * two cases start the real program instead and steer it through environment variables, because it
 * shares no in-process settings with the test.
 */
#include "installhelper/tcInstallHelper.h"

#include "common/core/TextHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using tcAdapters = std::vector<tcNetworkAdapter>;
// Lets QVariant hold the adapter list, which QTest::addColumn and QFETCH need to pass it from a
// data row to the test. The macro has to stand at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(tcAdapters)

namespace {

// The log's header has this line of 71 hyphens above and below its title lines.
const QString kRule(71, QLatin1Char('-'));
// These keys stand at the top level of the registry files but inside the group "Network" of the
// ini file. QSettings writes their spaces as %20 there, hence "NIC%20Address" in the raw file
// texts further down.
const char kNicAddress[] = "NIC Address";
const char kNicMac[] = "NIC MAC Address";
const char kLoggerPort[] = "Logger UDP port";
// Stands for the ini file's path in expected log texts, which the fixture only knows at run time.
const char kIniPlaceholder[] = "<ini>";

// The name and the description get the same text, so the expected log lines do not show which of
// the two the helper prints.
tcNetworkAdapter Adapter(const char* description, const char* address, const char* mac)
{
    tcNetworkAdapter adapter;
    adapter.name = description;
    adapter.description = description;
    adapter.ipAddress = address;
    adapter.netmask = "255.255.255.0";
    adapter.gateway = "0.0.0.0";
    ParseMac(mac, adapter.mac.data());
    return adapter;
}

// The lower-case MAC is parsed into bytes here. Where a card is found by its address, the ini file
// is expected to hold the upper-case form 00:1F:44:47:AB:CD, made from those bytes.
const tcNetworkAdapter kEth0 = Adapter("eth0", "192.168.1.20", "00:1f:44:47:ab:cd");
const tcNetworkAdapter kLoopback = Adapter("lo", "127.0.0.1", "00:00:00:00:00:00");

// The helper asks a callback for its adapters. The lambda captures the list by value, so a
// temporary such as {kEth0} may be gone by the time the helper calls it.
tcInstallHelper HelperOver(const QString& appData, const QString& standard,
                           const tcAdapters& adapters)
{
    return tcInstallHelper(appData, standard, [adapters] { return adapters; });
}

// Both keys are present in the result even when a value is empty. A row that needs a key to be
// absent builds its map by hand.
QVariantMap Card(const QVariant& address, const QVariant& mac)
{
    return {{kNicAddress, address}, {kNicMac, mac}};
}

QVariantMap CardAndPort(const QVariant& address, const QVariant& mac, const QVariant& port)
{
    QVariantMap settings = Card(address, mac);
    settings.insert(kLoggerPort, port);
    return settings;
}

// QSettings may hold the values back until it is destroyed. Callers therefore put the settings
// object in a scope of its own that ends before the helper runs.
void WriteSettings(QSettings& settings, const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setValue(it.key(), it.value());
}

// The group "Network" as text values, the form an ini file gives back; empty without the file.
QVariantMap NetworkGroup(const QString& iniPath)
{
    QVariantMap values;
    if (!QFile::exists(iniPath))
        return values;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup("Network");
    // Values become text here, so expected maps must hold ports as "52009" and not as the number
    // 52009.
    for (const QString& key : ini.childKeys())
        values.insert(key, ini.value(key).toString());
    return values;
}

// A file that cannot be opened gives the same result as an empty one. Where that difference
// matters, the tests also ask QFile::exists.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString LogText(const tcInstallHelper& helper)
{
    return QString::fromUtf8(ReadFile(helper.logFilePath()));
}

// Missing parent folders are made first, since opening a file for writing does not create them.
// Existing content is replaced, and a short write counts as failure.
bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

// Whether `lines`, each followed by a line feed, appear one after another in `text`.
bool ContainsInOrder(const QString& text, const QStringList& lines)
{
    int from = 0;
    for (const QString& line : lines) {
        const int at = text.indexOf(line + "\n", from);
        if (at < 0)
            return false;
        // The search goes on behind the line feed just matched, so a line listed twice must occur
        // twice. With "ab" found at 0, the next search starts at 3. An expected line that begins
        // with a line feed thus asks for a blank line of its own.
        from = at + line.size() + 1;
    }
    return true;
}

} // namespace

// Fixture whose state is one temporary folder, replaced before each case. The path helpers below
// read it, so they can be used only once init() has run.
class tst_tcInstallHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void registrySettings_data();
    void registrySettings();
    void existingIniIsNeverChanged();
    void oldLogIsDeleted();
    void preparedIniIsCopiedUnchecked();
    void withoutStandardLocationTheRegistryDecides();
    void missingAppDataFolderIsMade();
    void unwritableFolderFails();
    void iniThatIsNoRegularFile_data();
    void iniThatIsNoRegularFile();
    void iniLinkedToARegularFileIsKept();
    void sourcesThatAreNoRegularFilesAreNotRead_data();
    void sourcesThatAreNoRegularFilesAreNotRead();
    void failedCopyFails();
    void writeNetworkSettingsKeepsOtherKeys();
    void logLineWritesTextUnchanged_data();
    void logLineWritesTextUnchanged();
    void programWritesTheNetworkGroup();
    void programSaysWhenItCannotWrite();

private:
    QString appDataFolder() const { return m_dir->filePath("appdata"); }
    // This is the complete folder in which a prepared ini is looked for, whereas the helper
    // appends Quillfaire/Helmsview to the common data folder by itself. The folder is not made in
    // advance; a test that needs it creates it.
    QString standardLocation() const { return m_dir->filePath("standard/Quillfaire/Helmsview"); }
    tcInstallHelper makeHelper(const tcAdapters& adapters) const
    {
        return HelperOver(appDataFolder(), standardLocation(), adapters);
    }

    // Giving this a new value deletes the previous case's folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before every test function and again before every data row, so no row sees
// the files of another.
void tst_tcInstallHelper::init()
{
    // A fresh registry per case: QSettings objects made from here on use these folders.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // On Unix the native format is a plain file below the given folder, here
    // system/Quillfaire/K7.conf. A later test puts a FIFO at exactly that path, so the two must
    // agree.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir->filePath("system"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->filePath("user"));
    QVERIFY(QDir().mkpath(appDataFolder()));
}

// Each row gives both registries and the adapters, then the expected group and log lines. The rows
// pin down the matching: one pass over all adapters by MAC, then, if that names no card, a second
// pass by address.
void tst_tcInstallHelper::registrySettings_data()
{
    QTest::addColumn<QVariantMap>("system");
    QTest::addColumn<QVariantMap>("user");
    QTest::addColumn<tcAdapters>("adapters");
    // The group "Network" of the ini file afterwards; empty when no ini file may be written.
    QTest::addColumn<QVariantMap>("network");
    // Lines the log holds in this order.
    QTest::addColumn<QStringList>("logLines");

    const tcAdapters ethAndLo{kEth0, kLoopback};
    const QString ethMac = "00:1F:44:47:AB:CD";
    const QString loMac = "00:00:00:00:00:00";
    // The leading line feeds stand for the blank line before each section. Both registries must
    // report a miss before the closing message.
    const QStringList noEntries{
        "\nLooking in system registry...", "  Cannot find valid network entries",
        "\nLooking in user registry...", "  Cannot find valid network entries",
        "\nNo valid network entries found!  Use Helmsview to set up network."};

    // The log shows both passes. The first compares MACs and reports two mismatches; the second
    // compares addresses, matches eth0 and still goes on to lo. The MAC written is the card's own,
    // not the wrong one from the registry.
    QTest::newRow("MAC names no card but the address does")
        << CardAndPort("192.168.1.20", "00:11:22:33:44:55", 52009) << QVariantMap() << ethAndLo
        << CardAndPort("192.168.1.20", ethMac, "52009")
        << QStringList{"\nLooking in system registry...",
                       "  Validating: NIC addr 192.168.1.20  MAC addr 00:11:22:33:44:55",
                       "  Found [192.168.1.20] - eth0",
                       "  MAC address does not match",
                       "  Found [127.0.0.1] - lo",
                       "  MAC address does not match",
                       "  Found [192.168.1.20] - eth0",
                       "  Found [127.0.0.1] - lo",
                       "  NIC address does not match",
                       "  Found a valid network!",
                       "  Writing to <ini>"};
    QTest::newRow("MAC names a card whose address changed")
        << Card("192.168.1.99", "00:1f:44:47:ab:cd") << QVariantMap() << ethAndLo
        << Card("192.168.1.20", "00:1f:44:47:ab:cd")
        << QStringList{"  Found [192.168.1.20] - eth0", "  Found [127.0.0.1] - lo",
                       "  MAC address does not match", "  Found a valid network!"};
    // The first six parts equal the MAC of eth0. The six-part text in the result shows that the
    // card's MAC was written and not the registry's text.
    QTest::newRow("MAC text with a seventh part is no MAC: the address decides")
        << Card("192.168.1.20", "00:1F:44:47:AB:CD:EE") << QVariantMap() << ethAndLo
        << Card("192.168.1.20", ethMac) << QStringList{"  Found a valid network!"};
    // Here nothing can make up for the bad MAC. A parser that stopped after six parts would pick
    // eth0 and write an ini file, which this row rules out.
    QTest::newRow("MAC text with a seventh part and no address names no card")
        << Card("", "00:1F:44:47:AB:CD:EE") << QVariantMap() << ethAndLo << QVariantMap()
        << noEntries;
    QTest::newRow("malformed MAC text falls back to the address")
        << Card("192.168.1.20", "not a mac") << QVariantMap() << ethAndLo
        << Card("192.168.1.20", ethMac) << QStringList{"  Found a valid network!"};
    QTest::newRow("zero MAC does not pick whichever card lacks a hardware address")
        << Card("10.8.0.2", loMac) << QVariantMap()
        << tcAdapters{Adapter("tun0", "10.8.0.2", "0:0:0:0:0:0"), kLoopback}
        << Card("10.8.0.2", loMac) << QStringList{"  Found a valid network!"};
    QTest::newRow("loopback card named by its address")
        << Card("127.0.0.1", "") << QVariantMap() << ethAndLo << Card("127.0.0.1", loMac)
        << QStringList{"  Found a valid network!"};
    QTest::newRow("two cards with the same MAC: the last listed wins")
        << Card("10.0.0.1", ethMac) << QVariantMap()
        << tcAdapters{Adapter("eth0", "10.0.0.1", "00:1F:44:47:AB:CD"),
                      Adapter("eth1", "10.0.0.2", "00:1F:44:47:AB:CD"), kLoopback}
        << Card("10.0.0.2", ethMac) << QStringList{"  Found a valid network!"};
    // The address pass follows the same rule, which shows in the MAC ending in 02 rather than 01.
    QTest::newRow("two cards with the same address: the last listed wins")
        << Card("10.0.0.1", "") << QVariantMap()
        << tcAdapters{Adapter("eth0", "10.0.0.1", "00:1F:44:47:AB:01"),
                      Adapter("eth1", "10.0.0.1", "00:1F:44:47:AB:02")}
        << Card("10.0.0.1", "00:1F:44:47:AB:02") << QStringList{"  Found a valid network!"};

    // In this and the next four rows the card matches without trouble and only the port varies.
    // Their list of log lines is empty, so just the ending of the log is checked.
    QTest::newRow("port 0 writes no port")
        << CardAndPort("192.168.1.20", ethMac, 0) << QVariantMap() << ethAndLo
        << Card("192.168.1.20", ethMac) << QStringList();
    // The whole text must be a number; reading only the leading digits would give port 52.
    QTest::newRow("port that is no number writes no port")
        << CardAndPort("192.168.1.20", ethMac, "52x") << QVariantMap() << ethAndLo
        << Card("192.168.1.20", ethMac) << QStringList();
    // Cut down to 16 bits, 70000 would become 70000 - 65536 = 4464, a port that looks valid.
    QTest::newRow("port beyond 16 bits is not wrapped")
        << CardAndPort("192.168.1.20", ethMac, 70000) << QVariantMap() << ethAndLo
        << Card("192.168.1.20", ethMac) << QStringList();
    // Cut down to 16 bits, -1 would become 65535, the very port the next row accepts.
    QTest::newRow("negative port writes no port")
        << CardAndPort("192.168.1.20", ethMac, -1) << QVariantMap() << ethAndLo
        << Card("192.168.1.20", ethMac) << QStringList();
    QTest::newRow("highest port") << CardAndPort("192.168.1.20", ethMac, 65535) << QVariantMap()
                                  << ethAndLo << CardAndPort("192.168.1.20", ethMac, "65535")
                                  << QStringList();

    // The system registry is empty, so the user's entries decide. Their port 52009 is valid but
    // missing from the expected group.
    QTest::newRow("user settings: their port is never written")
        << QVariantMap() << CardAndPort("192.168.1.20", ethMac, 52009) << ethAndLo
        << Card("192.168.1.20", ethMac)
        << QStringList{"\nLooking in system registry...", "  Cannot find valid network entries",
                       "\nLooking in user registry...",
                       "  Validating: NIC addr 192.168.1.20  MAC addr 00:1F:44:47:AB:CD",
                       "  Found a valid network!"};
    // The two registries are not mixed: the system's port 52009 is dropped together with its
    // address and MAC, although the user's entry that replaces it has no port.
    QTest::newRow("system settings that name no card give way to the user's")
        << CardAndPort("10.9.9.9", "00:11:22:33:44:55", 52009) << Card("127.0.0.1", "") << ethAndLo
        << Card("127.0.0.1", loMac)
        << QStringList{"  Validating: NIC addr 10.9.9.9  MAC addr 00:11:22:33:44:55",
                       "  Cannot find valid network entries",
                       "  Validating: NIC addr 127.0.0.1  MAC addr ", "  Found a valid network!"};
    // The address alone would name eth0, but both keys must exist before any card is compared. The
    // next row leaves out the other key.
    QTest::newRow("system settings without the MAC key are not valid")
        << QVariantMap{{kNicAddress, "192.168.1.20"}} << QVariantMap() << ethAndLo << QVariantMap()
        << noEntries;
    QTest::newRow("system settings without the address key are not valid")
        << QVariantMap{{kNicMac, ethMac}} << QVariantMap() << ethAndLo << QVariantMap()
        << noEntries;
    QTest::newRow("no settings at all")
        << QVariantMap() << QVariantMap() << ethAndLo << QVariantMap() << noEntries;
    // Addresses are compared as text, not as numbers, so leading zeros prevent a match with
    // 192.168.1.20.
    QTest::newRow("address must match the card's text exactly")
        << Card("192.168.001.020", "") << QVariantMap() << ethAndLo << QVariantMap() << noEntries;

    QTest::newRow("card without a usable address is logged and never matches")
        << Card("0.0.0.0", "00:1F:44:47:AB:CD") << QVariantMap()
        << tcAdapters{Adapter("eth0", "0.0.0.0", "00:1F:44:47:AB:CD"),
                      Adapter("wlan0", "", "00:1F:44:47:AB:CE"),
                      Adapter("eth2", "no address", "00:1F:44:47:AB:CF"), kLoopback}
        << QVariantMap()
        << QStringList{"  Adapter has No/Invalid IP Address [0.0.0.0]- eth0",
                       "  Adapter has No/Invalid IP Address []- wlan0",
                       "  Adapter has No/Invalid IP Address [no address]- eth2",
                       "  Found [127.0.0.1] - lo",
                       "  MAC address does not match",
                       "  Adapter has No/Invalid IP Address [0.0.0.0]- eth0",
                       "  Adapter has No/Invalid IP Address []- wlan0",
                       "  Adapter has No/Invalid IP Address [no address]- eth2",
                       "  Found [127.0.0.1] - lo",
                       "  NIC address does not match",
                       "  Cannot find valid network entries"};
    // The message comes twice because the MAC pass and the address pass each find the list empty.
    QTest::newRow("no adapters")
        << Card("192.168.1.20", ethMac) << QVariantMap() << tcAdapters() << QVariantMap()
        << QStringList{"  Validating: NIC addr 192.168.1.20  MAC addr 00:1F:44:47:AB:CD",
                       "  No Adapters Found", "  No Adapters Found",
                       "  Cannot find valid network entries"};
    // Were the log texts put together by chained QString::arg() calls, a "%1" inside a value would
    // be replaced by the next argument. This row fails if that happens.
    QTest::newRow("per-cent signs in the texts are logged unchanged")
        << Card("%2%1", "%1") << QVariantMap()
        << tcAdapters{Adapter("Card %1 %2 100%", "10.0.0.1", "00:1F:44:47:AB:CD"),
                      Adapter("eth%1", "%2", "00:1F:44:47:AB:CE")}
        << QVariantMap()
        << QStringList{"  Validating: NIC addr %2%1  MAC addr %1",
                       "  Found [10.0.0.1] - Card %1 %2 100%",
                       "  Adapter has No/Invalid IP Address [%2]- eth%1"};
}

void tst_tcInstallHelper::registrySettings()
{
    QFETCH(QVariantMap, system);
    QFETCH(QVariantMap, user);
    QFETCH(tcAdapters, adapters);
    QFETCH(QVariantMap, network);
    QFETCH(QStringList, logLines);

    {
        // The inner scope ends before the helper is built, so both settings objects have written
        // their files by then.
        QSettings systemRegistry(QSettings::SystemScope, "Quillfaire", "K7");
        WriteSettings(systemRegistry, system);
        QSettings userRegistry(QSettings::UserScope, "Quillfaire", "K7");
        WriteSettings(userRegistry, user);
    }
    tcInstallHelper helper = makeHelper(adapters);
    // True is expected even in rows where no card is found: having nothing to write is not a
    // failure.
    QVERIFY(helper.locateIniFile());

    QCOMPARE(NetworkGroup(helper.iniFilePath()), network);
    // An empty group could also come from an ini file without entries, so the file's absence is
    // checked separately.
    QCOMPARE(QFile::exists(helper.iniFilePath()), !network.isEmpty());
    // Now that the path is known it replaces the placeholder; rows without the placeholder are
    // left as they are.
    logLines.replaceInStrings(kIniPlaceholder, helper.iniFilePath());
    const QString log = LogText(helper);
    QVERIFY2(ContainsInOrder(log, logLines), qPrintable(log));
    // A run that found nothing says so last; one that wrote the ini file ends with that step.
    if (network.isEmpty())
        QVERIFY(
            log.endsWith("\nNo valid network entries found!  Use Helmsview to set up network.\n"));
    else
        QVERIFY(log.endsWith(QString("  Writing to %1\n").arg(helper.iniFilePath())));
}

// Both the prepared ini and the registry would supply other settings, so a search that went past
// the existing file would change its bytes or lengthen the log.
void tst_tcInstallHelper::existingIniIsNeverChanged()
{
    tcInstallHelper helper = makeHelper({kEth0, kLoopback});
    const QByteArray ini = "[Other]\nkey=1\n";
    QVERIFY(WriteFile(helper.iniFilePath(), ini));
    QVERIFY(WriteFile(standardLocation() + "/helmsview.ini", "[Network]\nNIC%20Address=1.2.3.4\n"));
    {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        WriteSettings(registry, CardAndPort("192.168.1.20", "00:1F:44:47:AB:CD", 52009));
    }

    QVERIFY(helper.locateIniFile());

    QCOMPARE(ReadFile(helper.iniFilePath()), ini);
    const QStringList lines = LogText(helper).split('\n');
    // Nine lines, plus the empty piece that split() leaves behind the final line feed.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[0], kRule);
    QVERIFY(lines[1].startsWith("----- "));
    // The date follows the six characters "----- ". It is checked for being less than a minute
    // old, as its exact value cannot be known.
    const QDateTime stamp = QDateTime::fromString(lines[1].mid(6), Qt::TextDate);
    QVERIFY2(stamp.isValid(), qPrintable(lines[1]));
    QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(lines.mid(2),
             (QStringList{"----- Helmsview Logger Helper", kRule,
                          "Looking for Helmsview.ini file...", "", "Looking in Common AppData...",
                          "  Location of file: " + helper.programFolder(), "  helmsview.ini exists",
                          ""}));
}

void tst_tcInstallHelper::oldLogIsDeleted()
{
    // The helper is built before the old log is written and only then run, so the log must vanish
    // during the search itself.
    tcInstallHelper helper = makeHelper({kEth0});
    QVERIFY(WriteFile(helper.logFilePath(), "a line of an earlier run\n"));

    QVERIFY(helper.locateIniFile());

    const QString log = LogText(helper);
    QVERIFY(log.startsWith(kRule + "\n"));
    QVERIFY(!log.contains("earlier run"));
}

// The address in the prepared file is no address at all, and the registry holds a valid entry.
// Equal bytes afterwards show that the file is copied as it is and wins over the registry.
void tst_tcInstallHelper::preparedIniIsCopiedUnchecked()
{
    const QByteArray prepared = "[Network]\nNIC%20Address=not checked\n";
    const QString preparedPath = standardLocation() + "/helmsview.ini";
    QVERIFY(WriteFile(preparedPath, prepared));
    {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        WriteSettings(registry, Card("192.168.1.20", "00:1F:44:47:AB:CD"));
    }
    tcInstallHelper helper = makeHelper({kEth0});

    QVERIFY(helper.locateIniFile());

    QCOMPARE(ReadFile(helper.iniFilePath()), prepared);
    const QString log = LogText(helper);
    // Comparing the end of the log also proves that no registry section follows the copy.
    QVERIFY2(log.endsWith(QStringList{
                 "  helmsview.ini does NOT exist", "", "Looking in standard location...",
                 "  Location of file: " + standardLocation(), "  helmsview.ini exists",
                 "  Copy: " + preparedPath, "    To: " + helper.iniFilePath(), ""}
                              .join('\n')),
             qPrintable(log));
}

// A null standard location is still reported like a folder without the file, and the search goes
// on to the registry.
void tst_tcInstallHelper::withoutStandardLocationTheRegistryDecides()
{
    {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        WriteSettings(registry, Card("192.168.1.20", ""));
    }
    tcInstallHelper helper = HelperOver(appDataFolder(), QString(), {kEth0});

    QVERIFY(helper.locateIniFile());

    QCOMPARE(NetworkGroup(helper.iniFilePath()), Card("192.168.1.20", "00:1F:44:47:AB:CD"));
    const QString log = LogText(helper);
    QVERIFY2(ContainsInOrder(log, {"\nLooking in standard location...",
                                   "  Location of file: ", "  helmsview.ini does NOT exist",
                                   "\nLooking in system registry..."}),
             qPrintable(log));
}

void tst_tcInstallHelper::missingAppDataFolderIsMade()
{
    {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        WriteSettings(registry, Card("192.168.1.20", ""));
    }
    // Several levels are missing, so the helper has to make the whole path for both its log and
    // its ini file.
    const QString appData = m_dir->filePath("not/made/yet");
    tcInstallHelper helper = HelperOver(appData, standardLocation(), {kEth0});

    QVERIFY(helper.locateIniFile());

    QCOMPARE(helper.iniFilePath(), appData + "/Quillfaire/Helmsview/helmsview.ini");
    QCOMPARE(NetworkGroup(helper.iniFilePath()), Card("192.168.1.20", "00:1F:44:47:AB:CD"));
    QVERIFY(LogText(helper).endsWith("  Writing to " + helper.iniFilePath() + "\n"));
}

void tst_tcInstallHelper::unwritableFolderFails()
{
    // A regular file where the common folder should be: nothing can be made below it.
    const QString blocker = m_dir->filePath("blocker");
    QVERIFY(WriteFile(blocker, "x"));
    {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        WriteSettings(registry, Card("192.168.1.20", ""));
    }
    tcInstallHelper helper = HelperOver(blocker, standardLocation(), {kEth0});

    // ignoreMessage() also makes the test fail if the message never comes. It is the only way to
    // see the report here, as the log file lies below the blocker too and cannot be made.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("  Could not write " + helper.iniFilePath()));
    QVERIFY(!helper.locateIniFile());

    QVERIFY(!QFile::exists(helper.iniFilePath()));
    QVERIFY(!QFile::exists(helper.logFilePath()));
    QCOMPARE(ReadFile(blocker), QByteArray("x"));
}

void tst_tcInstallHelper::iniThatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("dangling link") << "link";
}

// Nothing is at the ini's name that the helper could keep or write: it must neither wait on a
// FIFO nor make the target of a dangling link, and it fails.
void tst_tcInstallHelper::iniThatIsNoRegularFile()
{
    QFETCH(QString, kind);
    {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        WriteSettings(registry, Card("192.168.1.20", ""));
    }
    tcInstallHelper helper = makeHelper({kEth0});
    QVERIFY(QDir().mkpath(helper.programFolder()));
    // mkfifo() takes a path in the file system's own encoding, not a QString.
    const QByteArray ini = QFile::encodeName(helper.iniFilePath());
    const QString target = m_dir->filePath("elsewhere.ini");
    if (kind == "fifo")
        QCOMPARE(::mkfifo(ini.constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(helper.iniFilePath()));
    else
        QVERIFY(QFile::link(target, helper.iniFilePath()));

    const QString said =
        "  " + helper.iniFilePath() + " is not a regular file: nothing is written to it";
    QTest::ignoreMessage(QtDebugMsg, qPrintable(said));
    QVERIFY(!helper.locateIniFile());

    // QFile::exists follows links, so this would turn true if the helper had written through the
    // dangling link.
    QVERIFY(!QFile::exists(target));
    QVERIFY(LogText(helper).endsWith(said + "\n"));
}

// The counterpart to the dangling link: a link that leads to a regular file counts as an existing
// ini, and neither the search nor the log treats it differently.
void tst_tcInstallHelper::iniLinkedToARegularFileIsKept()
{
    const QString target = m_dir->filePath("shared.ini");
    QVERIFY(WriteFile(target, "[Other]\nkey=1\n"));
    tcInstallHelper helper = makeHelper({kEth0});
    QVERIFY(QDir().mkpath(helper.programFolder()));
    QVERIFY(QFile::link(target, helper.iniFilePath()));

    QVERIFY(helper.locateIniFile());

    QCOMPARE(ReadFile(target), QByteArray("[Other]\nkey=1\n"));
    QVERIFY(LogText(helper).endsWith("  helmsview.ini exists\n"));
}

void tst_tcInstallHelper::sourcesThatAreNoRegularFilesAreNotRead_data()
{
    QTest::addColumn<bool>("prepared"); // else the system registry's file
    QTest::newRow("prepared ini") << true;
    QTest::newRow("registry") << false;
}

// A FIFO as the prepared ini or the registry's file is passed over with a report, never opened.
void tst_tcInstallHelper::sourcesThatAreNoRegularFilesAreNotRead()
{
    QFETCH(bool, prepared);
    // The second path is where the system-wide QSettings of this fixture keep their file, as set
    // up in init().
    const QString fifo = prepared ? standardLocation() + "/helmsview.ini"
                                  : m_dir->filePath("system/Quillfaire/K7.conf");
    QVERIFY(QDir().mkpath(QFileInfo(fifo).path()));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Only the prepared row may write the registry. In the other row the FIFO stands at that
    // file's place, and this QSettings object would itself try to use it.
    if (prepared) {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        WriteSettings(registry, Card("192.168.1.20", ""));
    }
    tcInstallHelper helper = makeHelper({kEth0});

    const QString said =
        "  " + fifo + " is not a regular file: it is not " + (prepared ? "copied" : "read");
    QTest::ignoreMessage(QtDebugMsg, qPrintable(said));
    QVERIFY(helper.locateIniFile());

    // With the prepared ini passed over, the registry still supplies the settings. With the
    // registry passed over, the user's is empty and no ini is written, yet the search reports
    // success in both rows.
    QCOMPARE(NetworkGroup(helper.iniFilePath()),
             prepared ? Card("192.168.1.20", "00:1F:44:47:AB:CD") : QVariantMap());
    QVERIFY2(LogText(helper).contains(said + "\n"), qPrintable(LogText(helper)));
}

// The prepared ini lies outside the blocker and can be read, so it is the writing side of the copy
// that fails. The search must then end in failure.
void tst_tcInstallHelper::failedCopyFails()
{
    const QString preparedPath = standardLocation() + "/helmsview.ini";
    QVERIFY(WriteFile(preparedPath, "[Network]\n"));
    // A regular file where the common folder should be: nothing can be made below it.
    const QString blocker = m_dir->filePath("blocker");
    QVERIFY(WriteFile(blocker, "x"));
    tcInstallHelper helper = HelperOver(blocker, standardLocation(), {kEth0});

    QTest::ignoreMessage(QtDebugMsg, qPrintable("  Could not copy to " + helper.iniFilePath()));
    QVERIFY(!helper.locateIniFile());
    QVERIFY(!QFile::exists(helper.iniFilePath()));
}

void tst_tcInstallHelper::writeNetworkSettingsKeepsOtherKeys()
{
    tcInstallHelper helper = makeHelper({});
    // The file is not in the helper's own folder; the method writes to whichever path it is given.
    const QString iniPath = m_dir->filePath("helmsview.ini");
    QVERIFY(WriteFile(iniPath,
                      "[Network]\nLogger%20Max%20Files%20Sys=5\nLogger%20UDP%20port=52001\n"
                      "NIC%20Address=10.1.1.1\n[Views]\nSort=2\n"));

    // Port 0 means that the port is left alone: 52001 from the file stays. The second call passes
    // 52009 and replaces it.
    QVERIFY(helper.writeNetworkSettings(iniPath, "192.168.1.20", "00:1F:44:47:AB:CD", 0));
    QVariantMap expected = CardAndPort("192.168.1.20", "00:1F:44:47:AB:CD", "52001");
    expected.insert("Logger Max Files Sys", "5");
    QCOMPARE(NetworkGroup(iniPath), expected);
    QCOMPARE(QSettings(iniPath, QSettings::IniFormat).value("Views/Sort").toString(), QString("2"));

    QVERIFY(helper.writeNetworkSettings(iniPath, "192.168.1.20", "00:1F:44:47:AB:CD", 52009));
    expected.insert(kLoggerPort, "52009");
    QCOMPARE(NetworkGroup(iniPath), expected);
}

void tst_tcInstallHelper::logLineWritesTextUnchanged_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("per-cent sign") << QString("100% done");
    QTest::newRow("argument markers") << QString("%1 and %2 and %L1");
    QTest::newRow("printf directives") << QString("%s %n %d %%");
    QTest::newRow("leading line feed") << QString("\nLooking in user registry...");
    QTest::newRow("non-ASCII") << QString::fromUtf8("Netzwerkkarte \xc3\xbc\xc3\xa9 \xe2\x82\xac");
    QTest::newRow("empty") << QString();
}

void tst_tcInstallHelper::logLineWritesTextUnchanged()
{
    QFETCH(QString, text);
    tcInstallHelper helper = makeHelper({});
    QVERIFY(QDir().mkpath(helper.programFolder()));
    // The earlier line must survive, since logLine() appends. Deleting an old log is left to
    // locateIniFile().
    QVERIFY(WriteFile(helper.logFilePath(), "before\n"));

    // The same text must reach the debug output unchanged, so a text used as a printf format would
    // fail here as well as in the file.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(text));
    helper.logLine(text);

    QCOMPARE(ReadFile(helper.logFilePath()), "before\n" + text.toUtf8() + "\n");
}

void tst_tcInstallHelper::programWritesTheNetworkGroup()
{
    const QString appData = m_dir->filePath("program-appdata");
    const QString systemConfig = m_dir->filePath("program-system");
    {
        // QSettings::setPath() has no effect on another process, so the file is written by its
        // full path, where the program finds it through XDG_CONFIG_DIRS.
        QSettings registry(systemConfig + "/Quillfaire/K7.conf", QSettings::IniFormat);
        // The program lists the machine's real adapters, so the test relies on the loopback card
        // being there under the name lo. Its all-zero MAC names no card, which leaves the address
        // to decide.
        WriteSettings(registry, CardAndPort("127.0.0.1", "00:00:00:00:00:00", 52009));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This variable replaces the common data folder, and XDG_DATA_DIRS supplies the standard
    // location. Together with the two configuration variables they keep the program away from the
    // machine's own settings.
    environment.insert("K7_COMMON_APPDATA", appData);
    environment.insert("XDG_CONFIG_DIRS", systemConfig);
    environment.insert("XDG_CONFIG_HOME", m_dir->filePath("program-user"));
    environment.insert("XDG_DATA_DIRS", m_dir->filePath("program-data"));
    QProcess program;
    program.setProcessEnvironment(environment);

    program.start(K7_INSTALL_HELPER_PROGRAM, QStringList());
    QVERIFY(program.waitForFinished(30000));

    // Checked before the exit code, which has no meaning after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString folder = appData + "/Quillfaire/Helmsview";
    QCOMPARE(NetworkGroup(folder + "/helmsview.ini"),
             CardAndPort("127.0.0.1", "00:00:00:00:00:00", "52009"));
    const QString log = QString::fromUtf8(ReadFile(folder + "/TelvinetIpK7InstallHelper.log"));
    QVERIFY2(ContainsInOrder(log, {"  Location of file: " + folder,
                                   "  Location of file: " + m_dir->filePath("program-data") +
                                       "/Quillfaire/Helmsview",
                                   "  Found [127.0.0.1] - lo", "  Found a valid network!"}),
             qPrintable(log));
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("  Found a valid network!"));
}

// A FIFO at the ini's name: the program neither waits on it nor reports success.
void tst_tcInstallHelper::programSaysWhenItCannotWrite()
{
    const QString appData = m_dir->filePath("program-appdata");
    const QString folder = appData + "/Quillfaire/Helmsview";
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(::mkfifo(QFile::encodeName(folder + "/helmsview.ini").constData(), 0600), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("K7_COMMON_APPDATA", appData);
    environment.insert("XDG_CONFIG_DIRS", m_dir->filePath("program-system"));
    environment.insert("XDG_CONFIG_HOME", m_dir->filePath("program-user"));
    environment.insert("XDG_DATA_DIRS", m_dir->filePath("program-data"));
    QProcess program;
    program.setProcessEnvironment(environment);

    // No registry entries exist here, so the failure comes from the FIFO alone and not from
    // settings that could not be stored.
    program.start(K7_INSTALL_HELPER_PROGRAM, QStringList());
    // If the program did wait on the FIFO, this would give up after 30 seconds and fail; the
    // QProcess destructor then kills the program.
    QVERIFY(program.waitForFinished(30000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(errors.contains("helmsview.ini is not a regular file: nothing is written to it"),
             qPrintable(errors));
}

// Runs the private slots without a GUI application, so no display is needed. The moc output is
// included after it because a class with Q_OBJECT defined in a .cpp file must be visible to that
// generated code.
QTEST_GUILESS_MAIN(tst_tcInstallHelper)
#include "tst_tcInstallHelper.moc"
