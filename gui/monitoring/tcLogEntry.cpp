/*
 * Maps a log line's source code to the fixed text shown for it, with a fallback for unlisted
 * codes.
 */
#include "gui/monitoring/tcLogEntry.h"

QString tcLogEntry::WhoText(int32_t who)
{
    switch (who) {
    case kGeneral:
        return QStringLiteral("General");
    case kLogger:
        return QStringLiteral("Logger");
    case kGui:
        return QStringLiteral("GUI");
    case kAnnouncer:
        return QStringLiteral("Announcer");
    default:
        return QStringLiteral("Unknown");
    }
}
