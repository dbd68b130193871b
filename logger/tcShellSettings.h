#pragma once

#include "logger/tcShellAccounts.h"
#include "logger/tcTelnetd.h"

#include <cstdint>

class QSettings;

// The telnet console's settings. The program reads them from the registry stand-in, system scope,
// organisation "Quillfaire", application "K7" (on Linux "Quillfaire/K7.conf" under /etc/xdg or
// the folders of XDG_CONFIG_DIRS), where only the administrator may write:
//
//   Logger console address             IPv4 address the console listens on; 127.0.0.1 when absent
//   Logger console accounts/<name>     crypt(3) hash of the password of user <name>
//   Logger console access levels/<name>  that user's access level; 7 when absent
//   Logger console login timeout       seconds a connection has to log in; 60 when absent
//   Logger console idle timeout        seconds a logged-in session may receive nothing; 1800
//                                      when absent
//
// In the file, blanks in group and key names are written "%20":
//
//   Logger%20console%20address=0.0.0.0
//   [Logger%20console%20accounts]
//   admin=$6$...   (from `openssl passwd -6`)
struct tcShellSettings
{
    static constexpr const char* kAddressKey = "Logger console address";
    static constexpr const char* kAccountsGroup = "Logger console accounts";
    static constexpr const char* kAccessLevelsGroup = "Logger console access levels";
    static constexpr const char* kLoginTimeoutKey = "Logger console login timeout";
    static constexpr const char* kIdleTimeoutKey = "Logger console idle timeout";

    uint32_t address = tcBaseTelnetd::kLoopback; // host order
    tcShellAccounts accounts;
    tcTelnetLimits limits;

    // From the system scope described above; a file there that is no regular file (a FIFO) is
    // reported and gives the defaults: no accounts, the console on 127.0.0.1.
    [[nodiscard]] static tcShellSettings read();
    // Entries that cannot be used are reported through LogError and left out: an address that is
    // not a dotted IPv4 address or a time-out that is not a whole number of seconds above 0 (the
    // default stays), an account whose name is longer than 30 characters, whose hash is empty or
    // whose access level is not a number.
    [[nodiscard]] static tcShellSettings read(QSettings& settings);
};
