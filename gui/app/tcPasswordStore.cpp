/*
 * Checks and stores the operator password in the user's settings. Check looks for the digest first
 * and falls back to the legacy checksum only when that is empty; a match there goes through Set,
 * which writes the digest. Check derives with the salt and iteration count read from the stored
 * text, so a change of kIterations affects new passwords only and leaves stored ones valid.
 */
#include "gui/app/tcPasswordStore.h"

#include "common/core/Crc.h"
#include "gui/appbase/LogCategories.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Must stay a multiple of four, as Set fills the salt in 32-bit words: 16 bytes are 4 words.
constexpr int kSaltBytes = 16;
// The length is not part of the stored text's header, so another value here would make digests
// already stored fail the size comparison.
constexpr int kDigestBytes = 32;

// Compares without an early end, so the time taken tells nothing of where the texts differ.
bool EqualInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

uint32_t tcPasswordStore::LegacyChecksum(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // "é" is one UTF-16 unit but two UTF-8 bytes, so only its first byte counts; for ASCII text
    // the two lengths agree.
    const int length = std::min(bytes.size(), text.size());
    return CrcCompute(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(length),
                      kCrcMode32);
}

QByteArray tcPasswordStore::Derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kDigestBytes);
}

bool tcPasswordStore::Check(const QString& entry)
{
    const QString stored = m_store.value(QLatin1String(kDigestKey)).toString();
    if (!stored.isEmpty()) {
        // "pbkdf2-sha256$<iterations>$<salt>$<digest>", salt and digest in Base64.
        const QStringList parts = stored.split(QLatin1Char('$'));
        bool counted = false;
        const int iterations = parts.size() == 4 ? parts.at(1).toInt(&counted) : 0;
        if (parts.size() != 4 || parts.at(0) != kScheme || !counted || iterations < 1) {
            qCWarning(lcApp) << "The stored password is not in a known form; no entry matches it";
            return false;
        }
        const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
        const QByteArray digest = QByteArray::fromBase64(parts.at(3).toLatin1());
        return EqualInConstantTime(Derive(entry, salt, iterations), digest);
    }
    // A value written as a signed or an unsigned 32-bit number reads the same.
    const uint32_t legacy =
        static_cast<uint32_t>(m_store.value(QLatin1String(kLegacyKey), 0).toLongLong());
    if (legacy == 0)
        return entry.isEmpty();
    if (LegacyChecksum(entry) != legacy)
        return false;
    // The digest needs the password itself, which the checksum cannot give back, so the change is
    // made now while the entry is at hand.
    Set(entry);
    return true;
}

void tcPasswordStore::Set(const QString& password)
{
    // Removed for an empty password too: with the digest gone, Check would otherwise fall back to
    // the old checksum.
    m_store.remove(QLatin1String(kLegacyKey));
    if (password.isEmpty()) {
        m_store.remove(QLatin1String(kDigestKey));
    } else {
        QByteArray salt(kSaltBytes, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                              kSaltBytes / int(sizeof(quint32)));
        // Neither the scheme name nor Base64 contains '$', so Check's split finds exactly four
        // parts again.
        const QString value =
            QStringLiteral("%1$%2$%3$%4")
                .arg(kScheme)
                .arg(kIterations)
                .arg(QString::fromLatin1(salt.toBase64()),
                     QString::fromLatin1(Derive(password, salt, kIterations).toBase64()));
        m_store.setValue(QLatin1String(kDigestKey), value);
    }
    m_store.sync();
    if (m_store.status() != QSettings::NoError)
        qCWarning(lcApp).noquote() << "Cannot write the password to" << m_store.fileName();
}
