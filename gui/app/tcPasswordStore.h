#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <cstdint>

// The one operator password of the program, kept as a salted PBKDF2-HMAC-SHA256 digest of its
// UTF-8 bytes under "password_pbkdf2" in the user's settings store. Earlier versions kept an
// unsalted CRC-32 under "password"; such a value is still accepted, once, and replaced by the
// digest at that login. With neither stored no password is set and only an empty entry matches.
class tcPasswordStore
{
public:
    static constexpr const char* kDigestKey = "password_pbkdf2";
    static constexpr const char* kLegacyKey = "password";
    static constexpr int kIterations = 100000;

    explicit tcPasswordStore(QSettings& store) : m_store(store) {}

    // Whether `entry` is the password; a matching legacy value is replaced by the digest.
    [[nodiscard]] bool Check(const QString& entry);
    // Makes `password` the password; an empty one removes it.
    void Set(const QString& password);

    // The legacy checksum: the CRC-32 of as many UTF-8 bytes as the text has UTF-16 units.
    [[nodiscard]] static uint32_t LegacyChecksum(const QString& text);

private:
    [[nodiscard]] static QByteArray Derive(const QString& password, const QByteArray& salt,
                                           int iterations);

    QSettings& m_store;
};
