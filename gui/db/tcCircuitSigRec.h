#pragma once

#include <QString>

#include <cstdint>

// One audio channel in use of a signal: where it sits in the unit's hardware and which signal it
// belongs to.
struct tcCircuitSigRec
{
    // 255: no card.
    uint32_t card = 255;
    // 0xFFFF: no circuit.
    uint32_t circuit = 0xFFFF;
    // The signal's id; 0xFFFF: none.
    uint32_t id = 0xFFFF;
    QString name;
    // The signal's channel count.
    uint8_t width = 0;
    // The source checks its AES input for errors; always false for a destination.
    bool aesDetect = false;
};
