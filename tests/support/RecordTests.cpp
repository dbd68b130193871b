/*
 * Renders record bytes as readable text for failure messages.
 */
#include "tests/support/RecordTests.h"

QByteArray ToHex(const std::vector<uint8_t>& bytes)
{
    // {0x01, 0xAB} gives "01 ab"; no bytes, empty text.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toHex(' ');
}
