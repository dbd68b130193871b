/*
 * Vets what a unit announces before it is used: the id first, then the name, the first failure
 * giving the reason; a successful check leaves `reason` as it was.
 */
#include "gui/comm/AnnouncedTrellCheck.h"

#include "common/core/TextHelpers.h"

bool CheckAnnouncedTrellId(int unitId, QString& reason)
{
    if (unitId >= 1 && unitId <= kMaxAnnouncedTrellId)
        return true;
    reason = QStringLiteral("unit id %1 is outside 1 to %2").arg(unitId).arg(kMaxAnnouncedTrellId);
    return false;
}

bool CheckAnnouncedTrell(int unitId, const std::string& name, QString& reason)
{
    if (!CheckAnnouncedTrellId(unitId, reason))
        return false;
    if (name.empty()) {
        reason = QStringLiteral("empty name");
        return false;
    }
    const QString text = QString::fromStdString(name);
    // fromStdString puts replacement characters in place of invalid bytes, so converting back
    // yields the same bytes only for valid UTF-8.
    if (text.toStdString() != name) {
        reason = QStringLiteral("name is not UTF-8");
        return false;
    }
    // Counts UTF-16 units: a character outside the basic plane takes two, so 17 of those are 34
    // and too long.
    if (text.size() > kMaxAnnouncedNameLength) {
        reason = QStringLiteral("name longer than %1 characters").arg(kMaxAnnouncedNameLength);
        return false;
    }
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            reason = QStringLiteral("control character in the name");
            return false;
        }
    }
    return true;
}

bool TryParseIpv4Text(const QString& text, uint32_t& address)
{
    // The parser gives all ones for text it rejects; no surface or device has the broadcast
    // address, so that value is never taken for one.
    const uint32_t parsed = ParseIpv4Str(text.toStdString());
    if (parsed == 0xFFFFFFFFu)
        return false;
    address = parsed;
    return true;
}
