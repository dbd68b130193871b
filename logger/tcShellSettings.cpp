/*
 * Builds the telnet console's settings from a QSettings store. The read() without arguments turns
 * down an unreadable settings file before opening it, then passes the store to the other overload,
 * which starts from the defaults and replaces the fields through one helper for each kind of
 * entry. An unusable entry is logged and costs only itself: the default stays or the account is
 * left out, and the rest is still read.
 */
#include "logger/tcShellSettings.h"

#include "common/core/SharedHelpers.h"
#include "common/platform/SettingsFiles.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <arpa/inet.h>

#include <vector>

namespace {

// An absent entry and an empty one both give loopback without a message; only text that does not
// parse is logged.
uint32_t read_address(const QSettings& settings)
{
    const QByteArray text = settings.value(tcShellSettings::kAddressKey).toString().toUtf8();
    if (text.isEmpty())
        return tcBaseTelnetd::kLoopback;
    in_addr address{};
    if (inet_pton(AF_INET, text.constData(), &address) != 1) {
        LogError("\"%s\" = \"%s\" is not an IPv4 address; the console listens on 127.0.0.1\n",
                 tcShellSettings::kAddressKey, text.constData());
        return tcBaseTelnetd::kLoopback;
    }
    return ntohl(address.s_addr);
}

// A time-out in whole seconds, as milliseconds.
int64_t read_timeout(const QSettings& settings, const char* key, int64_t defaultMs)
{
    const QVariant value = settings.value(key);
    // Only an absent key ends here. One that is present but empty goes on, fails the conversion
    // and is reported.
    if (!value.isValid())
        return defaultMs;
    bool read = false;
    const qlonglong seconds = value.toString().trimmed().toLongLong(&read);
    // A year at most, so the milliseconds stay far from any overflow.
    constexpr qlonglong kMaxSeconds = 366LL * 24 * 3600;
    if (!read || seconds <= 0 || seconds > kMaxSeconds) {
        LogError("\"%s\" = \"%s\" is not a number of seconds from 1 to %lld; %lld s stay\n", key,
                 value.toString().toUtf8().constData(), kMaxSeconds,
                 static_cast<long long>(defaultMs / 1000));
        return defaultMs;
    }
    return seconds * 1000;
}

void leave_out(const QString& name, const char* reason)
{
    LogError("Console account \"%s\" left out: %s\n", name.toUtf8().constData(), reason);
}

tcShellAccounts read_accounts(QSettings& settings)
{
    // The hashes are copied out before this group is closed, because an open group prefixes each
    // key and the levels lie in another group. hashes[i] belongs to names[i].
    settings.beginGroup(tcShellSettings::kAccountsGroup);
    const QStringList names = settings.childKeys();
    QStringList hashes;
    for (const QString& name : names)
        hashes << settings.value(name).toString();
    settings.endGroup();

    std::vector<tcShellAccount> accounts;
    settings.beginGroup(tcShellSettings::kAccessLevelsGroup);
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        bool levelRead = false;
        // A user without a level entry gets 7 and levelRead true; a text such as "abc" sets it to
        // false.
        const int level =
            settings.value(name, tcShellAccount::kDefaultAccessLevel).toInt(&levelRead);
        // Counted in UTF-8 bytes: sixteen two-byte letters make 32.
        if (name.toUtf8().size() > tcTelnetConn::kFieldLength)
            leave_out(name, "the name is longer than 30 characters");
        else if (hashes[i].isEmpty())
            leave_out(name, "no password hash");
        else if (!levelRead)
            leave_out(name, "the access level is not a number");
        else
            accounts.push_back({name.toStdString(), hashes[i].toStdString(), level});
    }
    settings.endGroup();
    return tcShellAccounts(std::move(accounts));
}

} // namespace

tcShellSettings tcShellSettings::read()
{
    // Opening a FIFO would hold the start, and the stop behind it, for good.
    const QString unreadable =
        UnreadableScopeSettingsFile(QSettings::SystemScope, "Quillfaire", "K7");
    if (!unreadable.isEmpty()) {
        LogError("Settings file %s is not a regular file and is not read\n",
                 QFile::encodeName(unreadable).constData());
        return tcShellSettings();
    }
    QSettings settings(QSettings::SystemScope, "Quillfaire", "K7");
    return read(settings);
}

tcShellSettings tcShellSettings::read(QSettings& settings)
{
    tcShellSettings result;
    result.address = read_address(settings);
    result.accounts = read_accounts(settings);
    // Each limit goes in as its own default, so an absent or unusable entry leaves it unchanged.
    result.limits.loginMs = read_timeout(settings, kLoginTimeoutKey, result.limits.loginMs);
    result.limits.idleMs = read_timeout(settings, kIdleTimeoutKey, result.limits.idleMs);
    return result;
}
