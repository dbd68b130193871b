/*
 * Reads and writes the program's settings in two QSettings stores, a global ini file and the
 * user's own. An id becomes a group and key through setting_name and split_setting_name, and
 * StoreOf picks the store. read_setting and save_setting hold m_lock from there on, because
 * beginGroup changes the state of a QSettings object that other callers share. system_value stands
 * apart: it opens its own object on each call and takes no lock.
 */
#include "gui/app/tcSettingsStores.h"

#include "gui/appbase/LogCategories.h"

#include <iterator>
#include <mutex>

namespace {

// Indexed by teAppSetting, so the order must follow the enum's values; an entry out of place would
// send an id to another setting's key.
const char* const kNames[] = {"NIC_Address",    "NIC_MAC_Addr",      "LinkLocalRoute",
                              "Crcmsd",         "SigDotted",         "SampleRate",
                              "UnitFTP.User",   "UnitFTP.Password",  "Launch.PassText",
                              "Launch.KeyText", "ArchiveToolFolder", "UnitFTP.Port"};

} // namespace

tcSettingsStores::tcSettingsStores(const QString& globalIniPath)
    : m_global(std::make_unique<QSettings>(globalIniPath, QSettings::IniFormat)),
      m_registry(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QLatin1String(kOrganisation),
                                             QLatin1String(kApplication)))
{
    // The user's store answers for the user only: the machine-wide values are read on purpose,
    // through system_value, never by accident as a fallback.
    m_registry->setFallbacksEnabled(false);
    qCDebug(lcApp).noquote() << "Reading INI settings from: Registry" << m_registry->fileName();
    qCDebug(lcApp).noquote() << "Reading global settings from:" << globalIniPath;
}

QString tcSettingsStores::setting_name(int id)
{
    if (id < 0 || id >= int(std::size(kNames)))
        return QString();
    return QLatin1String(kNames[id]);
}

void tcSettingsStores::split_setting_name(const QString& name, QString& group, QString& key)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    // "UnitFTP.User" gives group "UnitFTP" and key "User". "A..b" has an empty second part, so the
    // whole name stays the key, dots included.
    if (parts.size() > 1 && !parts.at(1).isEmpty()) {
        group = parts.first();
        key = parts.mid(1).join(QLatin1Char('.'));
    } else {
        group.clear();
        key = name;
    }
}

QSettings& tcSettingsStores::StoreOf(int id)
{
    return id == kSettingCrcmsd ? *m_registry : *m_global;
}

QVariant tcSettingsStores::read_setting(int id, const QVariant& defaultValue)
{
    const QString name = setting_name(id);
    if (name.isEmpty())
        return defaultValue;
    QString group;
    QString key;
    split_setting_name(name, group, key);
    std::lock_guard<tcMutex> locked(m_lock);
    QSettings& store = StoreOf(id);
    // An empty group adds no prefix, so a name without a dot is looked up at the top level.
    store.beginGroup(group);
    const QVariant value = store.value(key, defaultValue);
    store.endGroup();
    return value;
}

void tcSettingsStores::save_setting(int id, const QVariant& value)
{
    const QString name = setting_name(id);
    if (name.isEmpty())
        return;
    QString group;
    QString key;
    split_setting_name(name, group, key);
    std::lock_guard<tcMutex> locked(m_lock);
    QSettings& store = StoreOf(id);
    store.beginGroup(group);
    store.setValue(key, value);
    store.endGroup();
    // QSettings delays its writes; without the sync a failed write would not yet show in the
    // status read next.
    store.sync();
    if (store.status() != QSettings::NoError)
        qCWarning(lcApp).noquote()
            << "Cannot write the setting" << name << "to" << store.fileName();
}

QVariant tcSettingsStores::system_value(const QString& key, const QVariant& defaultValue)
{
    const QSettings system(QSettings::NativeFormat, QSettings::SystemScope,
                           QLatin1String(kOrganisation), QLatin1String(kApplication));
    return system.value(key, defaultValue);
}
