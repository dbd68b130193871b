/*
 * Decodes the little-endian numbers held in a record's raw payload bytes, one byte at a time, so
 * the host's byte order and alignment do not matter.
 */
#include "gui/meters/tcTrellMeterRec.h"

uint32_t tcTrellMeterRec::UptimeSeconds() const
{
    return uint32_t(uptime[4]) | uint32_t(uptime[5]) << 8 | uint32_t(uptime[6]) << 16 |
           uint32_t(uptime[7]) << 24;
}

uint16_t LevelWord(const tcTrellMeterRec::tLevelBlock& block, int index)
{
    if (index < 0 || index >= tcTrellMeterRec::kLevelEntries)
        return 0;
    // Two header bytes come first: index 3 reads bytes 8 and 9.
    const size_t at = 2 + 2 * size_t(index);
    return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
}

tcTrellMeterRec::tLevelWords LevelWords(const tcTrellMeterRec::tLevelBlock& block)
{
    tcTrellMeterRec::tLevelWords words{};
    for (int i = 0; i < tcTrellMeterRec::kLevelEntries; ++i)
        words[size_t(i)] = LevelWord(block, i);
    return words;
}
