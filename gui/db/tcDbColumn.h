#pragma once

#include <QLatin1String>
#include <QString>

#include <cstddef>
#include <cstdint>

// The columns of the signal tables SignalsSource and SignalsDest that conditions and orderings may
// name. Statement texts take column names only from here, so nothing a caller supplies can become
// part of a statement. A column that the queried table lacks (SrcId on sources, AESDetect on
// destinations) makes the statement fail, and the query then gives an empty result.
enum class teDbColumn {
    SigId,
    SquareId,
    SigOffset,
    Width,
    SigGrp,
    SigSubGrp,
    Name,
    Location,
    Hint,
    Aud1Card,
    Aud1Circuit,
    Aud2Card,
    Aud2Circuit,
    Aud3Card,
    Aud3Circuit,
    Aud4Card,
    Aud4Circuit,
    Aud5Card,
    Aud5Circuit,
    Aud6Card,
    Aud6Circuit,
    Aud7Card,
    Aud7Circuit,
    Aud8Card,
    Aud8Circuit,
    Alias,
    AliasBase,
    GainType,
    Aes67Vis,
    // Sources only.
    PktType,
    DstLIOCtrl,
    TransLatency,
    AESDetect,
    // Destinations only.
    SrcId,
    Locked,
    Silence,
};

constexpr size_t kDbColumnCount = static_cast<size_t>(teDbColumn::Silence) + 1;

// The column's name in the tables, without brackets.
QLatin1String DbColumnName(teDbColumn column);

// The card and the circuit column of audio channel `channel`, 0 to 7.
teDbColumn DbAudioCardColumn(int channel);
teDbColumn DbAudioCircuitColumn(int channel);

// Directions as the database tables and the operations take them.
constexpr uint32_t kDbDirDestination = 0;
constexpr uint32_t kDbDirSource = 1;

// The signal table of a direction: SignalsSource for 1, SignalsDest for any other value.
QString DbSignalTable(uint32_t direction);
