#pragma once

#include <string>
#include <vector>

// One account of the telnet console. The password is known only by its crypt(3) hash (for
// instance from `openssl passwd -6`), never in clear.
struct tcShellAccount
{
    static constexpr int kDefaultAccessLevel = 7;

    std::string userName; // at most 30 characters: the login keeps no more
    std::string passwordHash;
    // Becomes the terminal's access level; a command runs when its mask shares a bit with it.
    int accessLevel = kDefaultAccessLevel;
};

// The accounts that may log in to the telnet console. With none, nobody logs in.
class tcShellAccounts
{
public:
    tcShellAccounts() = default;
    explicit tcShellAccounts(std::vector<tcShellAccount> accounts);

    [[nodiscard]] bool has_user(const char* userName) const;
    // The account named exactly `userName` whose hash `password` matches; null when there is
    // none. Safe on any thread: each check uses its own work area.
    [[nodiscard]] const tcShellAccount* check_password(const char* userName,
                                                       const char* password) const;

    [[nodiscard]] bool empty() const { return m_accounts.empty(); }

private:
    std::vector<tcShellAccount> m_accounts;
};
