#pragma once

#include "common/core/SignalRecords.h"

#include <QVariantList>

#include <cstdint>
#include <functional>

// The values that one signal record leaves in the system tables, in the tables' column order. The
// list writers and the single-signal writers both take their rows from here, so a signal reads back
// the same whichever path wrote it. Identifiers and other 32-bit values are unsigned, so an id
// whose unit is 512 or more stays positive.
namespace tcDbSignalRows {

constexpr int kSourceColumns = 34;
constexpr int kDestinationColumns = 33;
constexpr int kTransDestinationColumns = 6;
constexpr int kLioColumns = 12;
constexpr int kStreamColumns = 19;

// A row of SignalsSource.
QVariantList SourceRow(const tcSrcSignal& source);
// A row of SignalsDest.
QVariantList DestinationRow(const tcDstSignal& destination);
// A row of SignalTransDest, the table of AES67 translator destinations.
QVariantList TransDestinationRow(const tcDstSignal& destination);

using tfRowSink = std::function<void(const QVariantList&)>;

// A row of LIOs for each logic circuit in use, in circuit order; a circuit without a remote unit is
// stored under the signal's own unit.
void LioRows(const tcSignal& signal, uint32_t direction, const tfRowSink& sink);
// A row of Streams for each of the signal's streams. Direction 1 reads `signal` as a source and
// takes its streams and NMOS pairs under the stream lock; any other reads it as a destination,
// whose streams carry no NMOS identifiers.
void StreamRows(const tcSignal& signal, uint32_t direction, const tfRowSink& sink);

} // namespace tcDbSignalRows
