/*
 * Turns column identifiers, audio channels and directions into the names that statement texts use.
 * The enum value is the index into a name table, so the order of teDbColumn and of the table must
 * change together, and the two channel functions rely on the same order.
 */
#include "gui/db/tcDbColumn.h"

#include "common/core/SignalRecords.h"

#include <QtGlobal>

#include <iterator>

namespace {

// In the order of teDbColumn.
const char* const kNames[] = {
    "SigId",       "SquareId",     "SigOffset",   "Width",    "SigGrp",      "SigSubGrp",
    "Name",        "Location",     "Hint",        "Aud1Card", "Aud1Circuit", "Aud2Card",
    "Aud2Circuit", "Aud3Card",     "Aud3Circuit", "Aud4Card", "Aud4Circuit", "Aud5Card",
    "Aud5Circuit", "Aud6Card",     "Aud6Circuit", "Aud7Card", "Aud7Circuit", "Aud8Card",
    "Aud8Circuit", "Alias",        "AliasBase",   "GainType", "Aes67Vis",    "PktType",
    "DstLIOCtrl",  "TransLatency", "AESDetect",   "SrcId",    "Locked",      "Silence"};

// This catches a missing or extra name, but not two names in swapped places.
static_assert(std::size(kNames) == kDbColumnCount, "one name per column");

} // namespace

QLatin1String DbColumnName(teDbColumn column)
{
    return QLatin1String(kNames[static_cast<size_t>(column)]);
}

teDbColumn DbAudioCardColumn(int channel)
{
    // Channel 3 gives Aud1Card + 6, which is Aud4Card; channel 8 would already land on Alias.
    Q_ASSERT(channel >= 0 && channel < int(tcSignal::kChannelCount));
    // Card and circuit columns alternate, channel 1 first.
    return static_cast<teDbColumn>(static_cast<int>(teDbColumn::Aud1Card) + 2 * channel);
}

teDbColumn DbAudioCircuitColumn(int channel)
{
    Q_ASSERT(channel >= 0 && channel < int(tcSignal::kChannelCount));
    return static_cast<teDbColumn>(static_cast<int>(teDbColumn::Aud1Circuit) + 2 * channel);
}

QString DbSignalTable(uint32_t direction)
{
    return direction == kDbDirSource ? QStringLiteral("SignalsSource")
                                     : QStringLiteral("SignalsDest");
}
