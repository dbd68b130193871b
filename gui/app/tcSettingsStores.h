#pragma once

#include "common/os/tcMutex.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The application settings by id; the key of each may carry a group before its first dot.
enum teAppSetting : int {
    kSettingNicAddress = 0,         // "NIC_Address", global
    kSettingNicMac = 1,             // "NIC_MAC_Addr", global
    kSettingLinkLocalRoute = 2,     // "LinkLocalRoute", global, reserved
    kSettingCrcmsd = 3,             // "Crcmsd", registry
    kSettingSigDotted = 4,          // "SigDotted", global
    kSettingSampleRate = 5,         // "SampleRate", global
    kSettingUnitFtpUser = 6,        // "UnitFTP.User", global
    kSettingUnitFtpPassword = 7,    // "UnitFTP.Password", global
    kSettingLaunchPass = 8,         // "Launch.PassText", global
    kSettingLaunchKey = 9,          // "Launch.KeyText", global
    kSettingArchiveToolFolder = 10, // "ArchiveToolFolder", global
    kSettingUnitFtpPort = 11,       // "UnitFTP.Port", global
};

// The settings stores of the program: "global.ini", shared by every user of the machine, and the
// user's own store (QSettings "Quillfaire"/"K7", user scope, which also holds the preferences and
// the login). The system scope of the same names is only read. Each access to a store holds the
// settings lock, so read_setting and save_setting may be called from any thread.
class tcSettingsStores
{
public:
    static constexpr const char* kOrganisation = "Quillfaire";
    static constexpr const char* kApplication = "K7";
    static constexpr const char* kGlobalIniName = "global.ini";

    // The global store is `globalIniPath`, an ini file.
    explicit tcSettingsStores(const QString& globalIniPath);

    // The key of a setting id; empty for an unknown id.
    static QString setting_name(int id);
    // "Group.key.more" gives "Group" and "key.more"; a name without a dot, or with nothing after
    // it, is a key without group.
    static void split_setting_name(const QString& name, QString& group, QString& key);

    // The stored value, or `defaultValue` when missing or for an unknown id.
    [[nodiscard]] QVariant read_setting(int id, const QVariant& defaultValue);
    // Stores the value and writes the store to disk.
    void save_setting(int id, const QVariant& value);

    // The user's store; GUI thread only.
    QSettings& registry() { return *m_registry; }
    // A value of the machine-wide store of the same names.
    [[nodiscard]] static QVariant system_value(const QString& key, const QVariant& defaultValue);
    QString global_ini_path() const { return m_global->fileName(); }

private:
    QSettings& StoreOf(int id);

    tcMutex m_lock;
    std::unique_ptr<QSettings> m_global;
    std::unique_ptr<QSettings> m_registry;
};
