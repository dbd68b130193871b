/*
 * Provides the logger's ini file at installation by trying sources in a fixed order, where the
 * first that delivers ends the search. An ini file already in place is kept, then a prepared one
 * is copied, then network settings are taken from the system registry and last from the user's.
 * Registry settings are written only after they have been matched against the machine's adapters,
 * which may correct one half of the address and MAC pair. Each source answers with a step value
 * that tells "nothing here, go on" apart from "found, but writing failed". The log is opened anew
 * for every line, so the program folder has to be made first.
 */
#include "installhelper/tcInstallHelper.h"

#include "common/core/TextHelpers.h"
#include "common/platform/SettingsFiles.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace {

const char kIniFileName[] = "helmsview.ini";
// These key names serve both for reading the registry and for writing the ini file, so renaming
// one changes both sides.
const char kNicAddressKey[] = "NIC Address";
const char kNicMacKey[] = "NIC MAC Address";
const char kLoggerPortKey[] = "Logger UDP port";

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

bool IsUsableAddress(const std::string& text)
{
    // The parser's failure value is also 255.255.255.255, which no card can hold either.
    const uint32_t address = ParseIpv4Str(text);
    return address != 0xFFFFFFFFu && address != 0;
}

// A port outside 1..65535 or no number at all is no port: the logger keeps its default rather
// than listening on a wrapped-around one.
uint16_t PortFromSetting(const QVariant& value)
{
    bool ok = false;
    const int port = value.toInt(&ok);
    // The range is tested on the int, before the cast: 70000 would otherwise become port 4464. A
    // missing or non-numeric value leaves ok false and also gives 0.
    return ok && port > 0 && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
}

// Whether anything, a dangling symbolic link included, is at `path`.
bool IsTaken(const QFileInfo& info)
{
    // For a link, exists() reports on its target and is false when that is gone, so the link
    // itself needs the second test.
    return info.exists() || info.isSymLink();
}

} // namespace

tcInstallHelper::tcInstallHelper(const QString& commonAppDataFolder,
                                 const QString& standardLocation, tcAdapterLister listAdapters)
    : m_programFolder(QDir(commonAppDataFolder).absoluteFilePath("Quillfaire/Helmsview")),
      m_standardLocation(standardLocation), m_listAdapters(std::move(listAdapters))
{}

QString tcInstallHelper::standardLocationOfThisMachine()
{
    const QStringList locations =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // Calling last() on an empty list is not allowed. The list runs from highest to lowest
    // priority with the user's own folder first, so its last entry is the one furthest from a
    // single user.
    if (locations.isEmpty())
        return QString();
    return locations.last() + "/Quillfaire/Helmsview";
}

QString tcInstallHelper::iniFilePath() const
{
    return m_programFolder + "/" + kIniFileName;
}

QString tcInstallHelper::logFilePath() const
{
    return m_programFolder + "/TelvinetIpK7InstallHelper.log";
}

bool tcInstallHelper::locateIniFile()
{
    // The whole path is made, the common folder included, so that the ini file never lands
    // anywhere else than where the logger looks for it.
    QDir().mkpath(m_programFolder);
    // logLine appends, so the previous run's log is removed to leave one run in the file.
    QFile::remove(logFilePath());
    writeHeader();

    const QFileInfo ini(iniFilePath());
    // A link that leads to a regular file passes this test too. The contents are not looked at, so
    // an existing file is kept even if it names no card.
    if (ini.isFile()) {
        logLine(QString("  %1 exists").arg(kIniFileName));
        return true;
    }
    // A FIFO would hold the helper for good, and writing through a dangling link would make the
    // file wherever the link points.
    if (IsTaken(ini)) {
        logLine(QString("  %1 is not a regular file: nothing is written to it").arg(iniFilePath()));
        return false;
    }
    logLine(QString("  %1 does NOT exist").arg(kIniFileName));

    // Only NotFound moves on to the next source. A failed copy ends the search, so that the
    // failure reaches the exit code instead of being covered by a later source.
    switch (copyFromStandardLocation()) {
    case teStep::Done:
        return true;
    case teStep::Failed:
        return false;
    case teStep::NotFound:
        break;
    }
    logLine(QString("  %1 does NOT exist").arg(kIniFileName));

    // The system scope goes first, so settings made for the machine win over a user's.
    for (const teRegistryScope scope : {teRegistryScope::System, teRegistryScope::User}) {
        logLine(scope == teRegistryScope::System ? "\nLooking in system registry..."
                                                 : "\nLooking in user registry...");
        switch (takeFromRegistry(scope)) {
        case teStep::Done:
            return true;
        case teStep::Failed:
            return false;
        case teStep::NotFound:
            break;
        }
        logLine("  Cannot find valid network entries");
    }
    logLine("\nNo valid network entries found!  Use Helmsview to set up network.");
    return true;
}

void tcInstallHelper::writeHeader()
{
    const QString rule(71, QLatin1Char('-'));
    logLine(rule);
    logLine(QString("----- %1").arg(QDateTime::currentDateTime().toString(Qt::TextDate)));
    logLine("----- Helmsview Logger Helper");
    logLine(rule);
    logLine("Looking for Helmsview.ini file...");
    logLine("\nLooking in Common AppData...");
    logLine(QString("  Location of file: %1").arg(m_programFolder));
}

tcInstallHelper::teStep tcInstallHelper::copyFromStandardLocation()
{
    logLine("\nLooking in standard location...");
    logLine(QString("  Location of file: %1").arg(m_standardLocation));
    // Without this check an empty location would turn into "/helmsview.ini", a file in the root
    // folder.
    if (m_standardLocation.isEmpty())
        return teStep::NotFound;
    const QString prepared = m_standardLocation + "/" + kIniFileName;
    const QFileInfo source(prepared);
    if (!source.isFile()) {
        // Unlike an odd object at the target path, one at the source blocks nothing: it is logged
        // and the search goes on to the registry.
        if (IsTaken(source))
            logLine(QString("  %1 is not a regular file: it is not copied").arg(prepared));
        return teStep::NotFound;
    }

    logLine(QString("  %1 exists").arg(kIniFileName));
    logLine(QString("  Copy: %1").arg(prepared));
    logLine(QString("    To: %1").arg(iniFilePath()));
    // QFile::copy does not overwrite, which fits here because locateIniFile has already found the
    // target name free.
    if (!QFile::copy(prepared, iniFilePath())) {
        logLine(QString("  Could not copy to %1").arg(iniFilePath()));
        return teStep::Failed;
    }
    return teStep::Done;
}

tcInstallHelper::teStep tcInstallHelper::takeFromRegistry(teRegistryScope scope)
{
    const bool system = scope == teRegistryScope::System;
    const QSettings::Scope settingsScope = system ? QSettings::SystemScope : QSettings::UserScope;
    // This check comes before the QSettings object is made, because that object would open the
    // file. The answer is NotFound, so the other scope still gets its turn.
    const QString unreadable = UnreadableScopeSettingsFile(settingsScope, "Quillfaire", "K7");
    if (!unreadable.isEmpty()) {
        logLine(QString("  %1 is not a regular file: it is not read").arg(unreadable));
        return teStep::NotFound;
    }
    // By default a user-scope object falls back to system-wide values for keys the user has not
    // set. The scope, not the presence of the key, therefore decides below whether a port is
    // taken.
    const QSettings registry(settingsScope, "Quillfaire", "K7");
    // Both keys must be present, but one may hold an outdated or unparsable value, which
    // validateNetwork can replace.
    if (!registry.contains(kNicAddressKey) || !registry.contains(kNicMacKey))
        return teStep::NotFound;

    std::string nicAddress = registry.value(kNicAddressKey).toString().toStdString();
    std::string macText = registry.value(kNicMacKey).toString().toStdString();
    // The logger port belongs to the machine; a user's own value is never installed.
    const uint16_t loggerPort = system ? PortFromSetting(registry.value(kLoggerPortKey)) : 0;
    logLine(QString("  Validating: NIC addr %1  MAC addr %2")
                .arg(ToQString(nicAddress), ToQString(macText)));
    // The strings are changed in place, so the pair written below may differ from the one just
    // logged.
    if (!validateNetwork(nicAddress, macText))
        return teStep::NotFound;

    logLine("  Found a valid network!");
    logLine(QString("  Writing to %1").arg(iniFilePath()));
    if (!writeNetworkSettings(iniFilePath(), nicAddress, macText, loggerPort)) {
        logLine(QString("  Could not write %1").arg(iniFilePath()));
        return teStep::Failed;
    }
    return teStep::Done;
}

// The MAC is tried first because it stays with the card while its address can change. If the
// stored MAC belongs to a card that has since been given a new address, the new address replaces
// the stored one and the MAC text stays as it was. Only when no card has that MAC does the stored
// address decide.
bool tcInstallHelper::validateNetwork(std::string& nicAddress, std::string& macText)
{
    std::array<uint8_t, 6> mac{};
    // A text that is no MAC names no card; the address may still.
    if (TryParseMac(macText, mac.data())) {
        std::string found;
        if (findNicAddressForMac(mac, found)) {
            nicAddress = found;
            return true;
        }
    }
    if (!nicAddress.empty()) {
        std::array<uint8_t, 6> mac{};
        if (findMacForNicAddress(nicAddress, mac)) {
            macText = MacToStr(mac.data());
            return true;
        }
    }
    return false;
}

bool tcInstallHelper::findNicAddressForMac(const std::array<uint8_t, 6>& mac,
                                           std::string& nicAddress)
{
    // Cards without a hardware address (loopback, tunnels) all read as zero, so a zero MAC cannot
    // tell them apart.
    const bool isHardwareAddress = mac != std::array<uint8_t, 6>{};
    // A zero MAC still goes through the walk, so the log lists the adapters even though none can
    // match.
    return walkAdapters([&](const tcNetworkAdapter& adapter) {
        if (!isHardwareAddress || adapter.mac != mac) {
            logLine("  MAC address does not match");
            return false;
        }
        nicAddress = adapter.ipAddress;
        return true;
    });
}

bool tcInstallHelper::findMacForNicAddress(const std::string& nicAddress,
                                           std::array<uint8_t, 6>& mac)
{
    return walkAdapters([&](const tcNetworkAdapter& adapter) {
        // The texts are compared without normalising, so a stray space or a leading zero in the
        // stored address prevents a match.
        if (adapter.ipAddress != nicAddress) {
            logLine("  NIC address does not match");
            return false;
        }
        mac = adapter.mac;
        return true;
    });
}

bool tcInstallHelper::walkAdapters(const std::function<bool(const tcNetworkAdapter&)>& match)
{
    // The list is queried for every walk, so the two searches of one validateNetwork call may see
    // different adapters.
    const std::vector<tcNetworkAdapter> adapters = m_listAdapters();
    if (adapters.empty()) {
        logLine("  No Adapters Found");
        return false;
    }
    // Every adapter is looked at, so with several matches the last one's value stays.
    bool matched = false;
    for (const tcNetworkAdapter& adapter : adapters) {
        // Adapters without a usable address are dropped before the callback, so a MAC match can
        // never yield an empty or zero address.
        if (!IsUsableAddress(adapter.ipAddress)) {
            logLine(QString("  Adapter has No/Invalid IP Address [%1]- %2")
                        .arg(ToQString(adapter.ipAddress), ToQString(adapter.description)));
            continue;
        }
        logLine(QString("  Found [%1] - %2")
                    .arg(ToQString(adapter.ipAddress), ToQString(adapter.description)));
        // The callback runs even after a match, because it also logs and stores the result;
        // joining the calls with || would skip it from the first match on.
        if (match(adapter))
            matched = true;
    }
    return matched;
}

bool tcInstallHelper::writeNetworkSettings(const QString& iniPath, const std::string& nicAddress,
                                           const std::string& macText, uint16_t loggerPort)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    // The group becomes the ini section. QSettings escapes the spaces in the key names, so "NIC
    // Address" appears in the file as NIC%20Address.
    ini.beginGroup("Network");
    ini.setValue(kNicAddressKey, ToQString(nicAddress));
    ini.setValue(kNicMacKey, ToQString(macText));
    // With port 0 the key is not touched, so no meaningless port reaches the logger.
    if (loggerPort != 0)
        ini.setValue(kLoggerPortKey, int(loggerPort));
    ini.endGroup();
    // setValue only changes memory. The file is written here, so the status says nothing about the
    // write until this call is done.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

void tcInstallHelper::logLine(const QString& text)
{
    // Without noquote, Qt would put the text in quotes and show its leading line breaks as
    // escapes.
    qDebug().noquote() << text;
    // Opening and closing the file for each line means the lines already written survive if the
    // helper ends early.
    QFile log(logFilePath());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(text.toUtf8() + '\n');
}
