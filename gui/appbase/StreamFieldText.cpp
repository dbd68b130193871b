/*
 * Turns numeric stream fields into display texts, with one shared fallback for values outside each
 * list. Packet times come from PacketTimeText, the other two from their own switch.
 */
#include "gui/appbase/StreamFieldText.h"

#include "gui/appbase/PacketTimeText.h"

namespace {

const QString kUnknown = QStringLiteral("Unknown");

} // namespace

QString PacketTimeName(int samples)
{
    // PacketTimeText answers empty for an unlisted count, so 96 samples read as the fallback here.
    const QString text = PacketTimeText(samples);
    return text.isEmpty() ? kUnknown : text;
}

QString EncodingName(uint32_t encoding)
{
    switch (encoding) {
    case 0:
        return QStringLiteral("24 Bit Interleaved");
    case 1:
        return QStringLiteral("16 Bit Interleaved");
    default:
        return kUnknown;
    }
}

QString ClockTypeName(uint32_t clockType)
{
    switch (clockType) {
    case 0:
        return QStringLiteral("TLNX Metronome");
    case 1:
        return QStringLiteral("Precision Time Protocol");
    case 2:
        return QStringLiteral("Audio Video Bridging");
    case 3:
        return QStringLiteral("TLNX System Default");
    default:
        return kUnknown;
    }
}
