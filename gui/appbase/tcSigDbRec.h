#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The display fields of one signal row of the system database, as the look-ups, the crosspoint
// headers and the signal labels use them. A plain value: copies take every field.
struct tcSigDbRec
{
    static constexpr uint32_t kNoRow = 0xFFFFFFFF;

    // kNoRow until a row filled the record.
    uint32_t id = kNoRow;
    // 1 source, 0 destination; every filler sets it.
    uint32_t direction = 0;
    // Channel count, 0 for a logic-only signal; every filler sets it.
    uint32_t width = 0;
    QString name;
    QString location;
    QString hint;
    bool alias = false;
    uint32_t aliasBase = 0;
    // Destinations: kNoRow until filled, then the connected source (0xFFFF none).
    uint32_t connectedSource = kNoRow;
    bool locked = false;
    uint32_t silence = 0;
    // Sources: the destination whose logic controls this source, 0xFFFF none.
    uint32_t lioControlDst = 0xFFFF;
    uint8_t gainType = 0;
    bool aesDetect = false;
    // 16 bytes, or empty when the signal has none.
    QByteArray nmosId;
};
