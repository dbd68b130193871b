#include "logger/tcK7LoggerSettings.h"

#include "common/core/SharedHelpers.h"
#include "common/platform/AppDataFolder.h"

#include <QFile>
#include <QSettings>

#include <algorithm>

namespace {

const char kNetworkGroup[] = "Network";
const char kMacKey[] = "NIC MAC Address";
const char kPortKey[] = "Logger UDP port";
const char kMaxFileSizeSysKey[] = "LoggerMaxFilesizeSys";
const char kMaxFilesSysKey[] = "LoggerMaxFilesSys";
const char kMaxFileSizeLioKey[] = "LoggerMaxFilesizeLio";
const char kMaxFilesLioKey[] = "LoggerMaxFilesLio";

// The number under `key`, brought into [low, high]; `fallback` when the key is missing.
uint32_t ReadNumber(const QSettings& settings, const char* key, uint32_t fallback, uint32_t low,
                    uint32_t high)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok) {
        LogError("Setting \"%s\" = \"%s\" is not a number, using %u\n", key,
                 text.toLocal8Bit().constData(), fallback);
        return fallback;
    }
    const qlonglong valid = std::clamp<qlonglong>(number, low, high);
    if (valid != number)
        LogError("Setting \"%s\" = %lld is out of range %u to %u, using %lld\n", key, number, low,
                 high, valid);
    return static_cast<uint32_t>(valid);
}

uint16_t ReadPort(const QSettings& settings)
{
    return static_cast<uint16_t>(
        ReadNumber(settings, kPortKey, tcK7LoggerSettings::kDefaultLoggerPort, 1, 0xFFFF));
}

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

} // namespace

QString tcK7LoggerSettings::IniPath()
{
    return CommonAppDataFolder() + QStringLiteral("/Quillfaire/Helmsview/helmsview.ini");
}

tcK7LoggerSettings tcK7LoggerSettings::Load(const QString& iniPath)
{
    tcK7LoggerSettings settings;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(kNetworkGroup);
    settings.mac = ini.value(kMacKey).toString().toStdString();
    settings.loggerPort = ReadPort(ini);
    settings.maxBytesSys = ReadFileBytes(ini, kMaxFileSizeSysKey);
    settings.maxFilesSys = ReadFileCount(ini, kMaxFilesSysKey);
    settings.maxBytesLio = ReadFileBytes(ini, kMaxFileSizeLioKey);
    settings.maxFilesLio = ReadFileCount(ini, kMaxFilesLioKey);
    LogError("MAC Address (port) from %s \"%s\" (%d)\n", QFile::encodeName(iniPath).constData(),
             settings.mac.c_str(), settings.loggerPort);

    if (settings.mac.empty()) {
        const QSettings registry(QSettings::SystemScope, QStringLiteral("Quillfaire"),
                                 QStringLiteral("K7"));
        settings.mac = registry.value(kMacKey).toString().toStdString();
        settings.loggerPort = ReadPort(registry);
        LogError("MAC Address from registry \"%s\"\n", settings.mac.c_str());
        LogError("Logger UDP port from registry \"%u\"\n", settings.loggerPort);
    }
    return settings;
}
