/*
 * Maps three sample counts to fixed texts; at 48 kHz, 12 / 48 = 0.25 ms.
 */
#include "gui/appbase/PacketTimeText.h"

QString PacketTimeText(int samples)
{
    switch (samples) {
    case 12:
        return QStringLiteral("0.25ms");
    case 48:
        return QStringLiteral("1.00ms");
    case 240:
        return QStringLiteral("5.00ms");
    default:
        return {};
    }
}
