/*
 * Splits a relayed line into unit number and message, reading no byte past `length` or the first
 * NUL.
 */
#include "gui/comm/RelayedLogLine.h"

#include <cstring>

namespace {

constexpr int kUnitDigits = 3;
constexpr int kColonsBeforeText = 5;

} // namespace

tcRelayedLogLine ParseRelayedLogLine(const uint8_t* data, int length)
{
    tcRelayedLogLine line;
    if (data == nullptr || length <= 0)
        return line;
    const void* nul = std::memchr(data, 0, size_t(length));
    const int textLength = nul != nullptr ? int(static_cast<const uint8_t*>(nul) - data) : length;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), textLength);

    // As atoi reads the first three characters: leading digits, nothing when there are none.
    for (int i = 0; i < kUnitDigits && i < text.size() && text.at(i).isDigit(); ++i)
        line.unitId = line.unitId * 10 + text.at(i).digitValue();

    // `from` steps just past each colon; a missing one makes it -1, which ends the search. "005
    // a:b:c:d:e: hi: x" gives unit 5 and "hi: x", as later colons belong to the text.
    int from = 0;
    for (int colon = 0; colon < kColonsBeforeText && from >= 0; ++colon) {
        from = text.indexOf(QLatin1Char(':'), from);
        if (from >= 0)
            ++from;
    }
    if (from >= 0)
        line.text = text.mid(from).trimmed();
    return line;
}
