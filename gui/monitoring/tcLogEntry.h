#pragma once

#include <QString>

#include <cstdint>

// One line of the log page, as it arrived: numbered by the page, never changed afterwards.
struct tcLogEntry
{
    // Sources of a line; any other code shows as "Unknown".
    enum teWho : int32_t {
        kGeneral = 0,
        kLogger = 1,
        kGui = 2,
        kAnnouncer = 3
    };

    int32_t number = 0;
    // Local time of arrival, "MM/dd/yyyy hh:mm:ss.zzz".
    QString time;
    int32_t who = kGeneral;
    // 0: the line concerns no unit.
    int32_t trid = 0;
    // The unit's name at arrival; empty when the hub did not know the id.
    QString name;
    // Trimmed, inner white space runs collapsed to one blank.
    QString text;

    // The "From" text of a source code.
    static QString WhoText(int32_t who);
};
