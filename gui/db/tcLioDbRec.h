#pragma once

#include "common/core/SignalRecords.h"

#include <QString>

#include <cstdint>

// One logic I/O circuit in use, with the signal it belongs to.
struct tcLioDbRec
{
    // 0xFFFF: none.
    uint32_t id = 0xFFFF;
    // 1 source, 0 destination.
    uint32_t direction = 0;
    // The signal's name, "<unknown>" when the signal has no row.
    QString name;
    tcSigLio lio;
};
