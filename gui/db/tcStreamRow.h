#pragma once

#include "common/core/SignalRecords.h"

#include <QString>

#include <cstdint>

// The rows of the stream and latency-resource views.

// One AES67 stream of a signal.
struct tcStreamRow
{
    // The stream's direction: 1 source, 0 destination.
    uint32_t type = 0;
    uint32_t id = 0xFFFF;
    // The signal's texts, "<unknown>" when it has no row.
    QString name;
    QString location;
    // Position in the signal's stream list, 0 first.
    int streamIndex = 0;
    tcSrcStream stream;
};

// One destination of an AES67 translator with the source routed to it.
struct tcTransDstRow
{
    uint32_t id = 0xFFFF;
    QString name;
    // 0xFFFF: none.
    uint32_t srcId = 0xFFFF;
};
