#include "logger/tcShellAccounts.h"

#include <crypt.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

bool hash_matches(const char* password, const std::string& hash)
{
    if (hash.empty())
        return false;
    // About 32 KiB: kept off the console thread's stack.
    const auto work = std::make_unique<crypt_data>();
    const char* result = crypt_r(password, hash.c_str(), work.get());
    // A hash that crypt cannot read gives null or a text starting with '*', never a match.
    bool same = result != nullptr && result[0] != '*' && std::strlen(result) == hash.size();
    if (same) {
        // Every byte is compared, so the time taken tells nothing about how much matched.
        unsigned char difference = 0;
        for (size_t i = 0; i < hash.size(); ++i)
            difference |= static_cast<unsigned char>(result[i] ^ hash[i]);
        same = difference == 0;
    }
    explicit_bzero(work.get(), sizeof(crypt_data));
    return same;
}

} // namespace

tcShellAccounts::tcShellAccounts(std::vector<tcShellAccount> accounts)
    : m_accounts(std::move(accounts))
{}

bool tcShellAccounts::has_user(const char* userName) const
{
    for (const tcShellAccount& account : m_accounts) {
        if (account.userName == userName)
            return true;
    }
    return false;
}

const tcShellAccount* tcShellAccounts::check_password(const char* userName,
                                                      const char* password) const
{
    for (const tcShellAccount& account : m_accounts) {
        if (account.userName == userName && hash_matches(password, account.passwordHash))
            return &account;
    }
    return nullptr;
}
