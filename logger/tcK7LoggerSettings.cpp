/*
 * Loads the logger's settings from an ini file, with the system-scope settings as second source
 * for the card and the port. Load reads each number through ReadNumber, which replaces missing,
 * malformed or out-of-range values, so the limits and the port it returns are within their ranges.
 * Both sources are checked before QSettings opens them. The MAC decides the path: if it is empty
 * after the ini file, the card and the port are taken from the system scope, while the file limits
 * stay as they were.
 */
#include "logger/tcK7LoggerSettings.h"

#include "common/core/SharedHelpers.h"
#include "common/platform/AppDataFolder.h"
#include "common/platform/SettingsFiles.h"

#include <QFile>
#include <QSettings>

#include <algorithm>

namespace {

// The group applies to the ini file alone; the system scope is read with the same key names at its
// top level.
const char kNetworkGroup[] = "Network";
const char kMacKey[] = "NIC MAC Address";
const char kAddressKey[] = "NIC Address";
const char kPortKey[] = "Logger UDP port";
const char kMaxFileSizeSysKey[] = "LoggerMaxFilesizeSys";
const char kMaxFilesSysKey[] = "LoggerMaxFilesSys";
const char kMaxFileSizeLioKey[] = "LoggerMaxFilesizeLio";
const char kMaxFilesLioKey[] = "LoggerMaxFilesLio";

// What a number out of range becomes: the nearest valid value for a size or count, the fallback
// for a port, where the nearest valid one would relay the log to some unrelated port.
enum class teOutOfRange {
    Nearest,
    Fallback
};

// The number under `key` within [low, high]; `fallback` when the key is missing.
uint32_t ReadNumber(const QSettings& settings, const char* key, uint32_t fallback, uint32_t low,
                    uint32_t high, teOutOfRange outOfRange = teOutOfRange::Nearest)
{
    // A missing key is normal and gives the fallback without a message.
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    const QString text = value.toString().trimmed();
    bool ok = false;
    // Read as 64 bits, so negative numbers and those above 32 bits arrive intact for the range
    // check. A number too large even for that fails to parse and gives the fallback.
    const qlonglong number = text.toLongLong(&ok);
    if (!ok) {
        LogError("Setting \"%s\" = \"%s\" is not a number, using %u\n", key,
                 text.toLocal8Bit().constData(), fallback);
        return fallback;
    }
    // A file count of 70000 becomes 65535 and a size of -5 becomes 1, but a port of 70000 becomes
    // the default 52100.
    const qlonglong valid =
        number < low || number > high
            ? (outOfRange == teOutOfRange::Fallback ? fallback
                                                    : std::clamp<qlonglong>(number, low, high))
            : number;
    if (valid != number)
        LogError("Setting \"%s\" = %lld is out of range %u to %u, using %lld\n", key, number, low,
                 high, valid);
    return static_cast<uint32_t>(valid);
}

// The range ends at 0xFFFF and the fallback lies within it, so the cast cannot cut the number.
uint16_t ReadPort(const QSettings& settings)
{
    return static_cast<uint16_t>(ReadNumber(settings, kPortKey,
                                            tcK7LoggerSettings::kDefaultLoggerPort, 1, 0xFFFF,
                                            teOutOfRange::Fallback));
}

// Turns MiB into bytes: 500 gives 524288000, and the largest size, 4095, gives 4293918720, which
// still fits in 32 bits.
uint32_t ReadFileBytes(const QSettings& settings, const char* key)
{
    return ReadNumber(settings, key, tcK7LoggerSettings::kDefaultMaxFileMiB, 1,
                      tcK7LoggerSettings::kMaxFileMiB)
           << 20;
}

uint32_t ReadFileCount(const QSettings& settings, const char* key)
{
    return ReadNumber(settings, key, tcK7LoggerSettings::kDefaultMaxFiles, 1,
                      tcK7LoggerSettings::kMaxFiles);
}

void ReportUnreadable(const QString& path)
{
    LogError("Settings file %s is not a regular file and is not read\n",
             QFile::encodeName(path).constData());
}

} // namespace

QString tcK7LoggerSettings::IniPath()
{
    return CommonAppDataFolder() + QStringLiteral("/Quillfaire/Helmsview/helmsview.ini");
}

tcK7LoggerSettings tcK7LoggerSettings::Load(const QString& iniPath)
{
    tcK7LoggerSettings settings;
    // A file that is not regular is read as a missing one: opening a FIFO would hold the start,
    // and the stop behind it, for good.
    if (IsReadableSettingsFile(iniPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.beginGroup(kNetworkGroup);
        settings.mac = ini.value(kMacKey).toString().toStdString();
        settings.address = ini.value(kAddressKey).toString().toStdString();
        settings.loggerPort = ReadPort(ini);
        settings.maxBytesSys = ReadFileBytes(ini, kMaxFileSizeSysKey);
        settings.maxFilesSys = ReadFileCount(ini, kMaxFilesSysKey);
        settings.maxBytesLio = ReadFileBytes(ini, kMaxFileSizeLioKey);
        settings.maxFilesLio = ReadFileCount(ini, kMaxFilesLioKey);
    } else {
        // The defaults stay, and the empty MAC leads on to the system scope below.
        ReportUnreadable(iniPath);
    }
    LogError("MAC Address (port) from %s \"%s\" (%d)\n", QFile::encodeName(iniPath).constData(),
             settings.mac.c_str(), settings.loggerPort);

    if (settings.mac.empty()) {
        // Asked before the QSettings object exists, because constructing it could already open the
        // file.
        const QString unreadable = UnreadableScopeSettingsFile(
            QSettings::SystemScope, QStringLiteral("Quillfaire"), QStringLiteral("K7"));
        if (unreadable.isEmpty()) {
            const QSettings registry(QSettings::SystemScope, QStringLiteral("Quillfaire"),
                                     QStringLiteral("K7"));
            settings.mac = registry.value(kMacKey).toString().toStdString();
            settings.address = registry.value(kAddressKey).toString().toStdString();
            // Replaces the port from the ini file even when the system scope has none: ReadPort
            // then gives 52100, whatever the ini file said. The address is replaced in the same
            // way, by an empty text if need be.
            settings.loggerPort = ReadPort(registry);
        } else {
            // As from a registry without the values.
            ReportUnreadable(unreadable);
            settings.loggerPort = kDefaultLoggerPort;
        }
        LogError("MAC Address from registry \"%s\"\n", settings.mac.c_str());
        LogError("Logger UDP port from registry \"%u\"\n", settings.loggerPort);
    }
    return settings;
}
