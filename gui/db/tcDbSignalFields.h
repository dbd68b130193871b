#pragma once

#include "common/core/SignalRecords.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/db/tcDbRow.h"

#include <QString>

#include <cstdint>

// The reading side of tcDbSignalRows: each column of a row goes back into the field it came from,
// texts bounded as the record's setters bound them. Columns are found by name, so any query that
// selects them will do. The readers of one signal and of whole lists both take their fields from
// here, so a signal reads back the same whichever path read it.
namespace tcDbSignalFields {

// The columns of a signal row, streams and logic circuits left alone. The parts of the id are not
// read back; GainType and Aes67Vis only when the row has them.
void FillColumns(const tcDbRow& row, tcSrcSignal& record);
void FillColumns(const tcDbRow& row, tcDstSignal& record);

// A row of Streams.
tcSrcStream StreamOf(const tcDbRow& row);
// The NMOS flow and sender of a source's stream row.
tcOptBlob16Pair BlobPairOf(const tcDbRow& row);
// A row of Streams belongs to the signal only under the set that the writers store from its id.
bool IsStreamOf(const tcDbRow& row, uint32_t id);

// The columns of a signal row of the direction that FillColumns reads: what a statement of whole
// signals selects, since every column selected costs each run of it.
QString SignalColumns(uint32_t direction);

// The columns of Streams and of LIOs that the functions below read, with the signal's id and set:
// what a statement of a signal's parts selects.
inline QString StreamColumns()
{
    return QStringLiteral("[SigId],[SigSubGrp],[Stream],[StreamOffset],[StreamWidth],[Port],"
                          "[PayloadType],[Samples],[EncodingType],[GMID],[RefClk],[Domain],"
                          "[NmosFlow],[NmosSender]");
}
inline QString LioColumns()
{
    return QStringLiteral("[SigId],[LIONum],[InUse],[Card],[Circuit],[Input],[Invert],[Function],"
                          "[Hint],[RemoteSquare]");
}

// The order of one signal's rows of Streams, which is the order of its streams, and of LIOs, of
// which the last row of a circuit fills it; both follow the tables' keys, so no sort is needed.
inline QString StreamOrder()
{
    return QStringLiteral("[SigSubGrp],[Idx]");
}
inline QString LioOrder()
{
    return QStringLiteral("[SigDir],[RemoteSquare],[Card],[Circuit],[Function]");
}

// A row of LIOs as a circuit in use, its remote unit as stored.
tcSigLio LioOf(const tcDbRow& row);
// Fills the circuit that the row's LIONum names; a row naming none of the record's circuits is
// passed over. A circuit on the signal's own unit reads back with remote unit 0, as it was given.
void PlaceLio(const tcDbRow& row, tcSignal& record);

// The display fields of a signal row.
void FillItem(const tcDbRow& row, uint32_t direction, tcSigDbRec& item);

} // namespace tcDbSignalFields
