/*
 * Flattens a signal record into lists of values, one list for each table row, ready to be bound to
 * an INSERT. Source and destination rows start with the same run of columns from CommonColumns and
 * add their own at the end. Logic circuits and streams can give several rows, so those go one by
 * one to a sink that the caller supplies. The values carry no column names: their position alone
 * decides where they are stored, so a change of order here must go with a change of the table.
 */
#include "gui/db/tcDbSignalRows.h"

#include "common/core/SignalId.h"
#include "gui/db/DbStatement.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tcDbSignalRows {
namespace {

// An absent identifier is an empty blob, not NULL: a null byte array would be bound as NULL.
QVariant Blob(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return QByteArray("", 0);
    // Makes a copy of the bytes, so the value stays good after the temporary vector from ToBytes
    // is gone.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

QVariant Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QVariant Flag(bool value)
{
    return value ? 1 : 0;
}

// SigId up to GainType: the columns that sources and destinations share.
QVariantList CommonColumns(const tcSignal& signal, const tcOptBlob16& nmosId)
{
    const uint32_t id = signal.id;
    // Ten values come before the channels and three after them. With eight channels of two values
    // each that makes 29; the five that SourceRow adds give the 34 of kSourceColumns, and the four
    // of DestinationRow give 33.
    QVariantList row{DbU32(id),
                     SigIdUnit(id),
                     SigIdNumber(id),
                     signal.width,
                     SigIdDeviceType(id),
                     SigIdSet(id),
                     Text(signal.GetName()),
                     Text(signal.GetLocation()),
                     Text(signal.GetDescription()),
                     Blob(nmosId.ToBytes())};
    // Channels without a card are written too: leaving one out would shift every later value into
    // the wrong column.
    for (const tcSigChannel& channel : signal.channels)
        row << channel.card << channel.circuit;
    row << Flag(signal.alias) << DbU32(signal.aliasBase) << signal.gainType;
    return row;
}

} // namespace

QVariantList SourceRow(const tcSrcSignal& source)
{
    return CommonColumns(source, source.nmosId)
           << source.packetType << DbU32(source.lioControlDst) << Flag(source.translatorLatency)
           << Flag(source.aesDetect) << Flag(source.aes67Visible);
}

QVariantList DestinationRow(const tcDstSignal& destination)
{
    return CommonColumns(destination, destination.nmosId)
           << DbU32(destination.connectedSource) << Flag(destination.locked) << destination.silence
           << Flag(destination.aes67Visible);
}

QVariantList TransDestinationRow(const tcDstSignal& destination)
{
    // A translator destination keeps only its id, the parts derived from the id, its name and its
    // connected source; width, channels, location and the rest of the record are not stored.
    const uint32_t id = destination.id;
    return {DbU32(id),           SigIdUnit(id), Text(destination.GetName()),
            SigIdDeviceType(id), SigIdSet(id),  DbU32(destination.connectedSource)};
}

void LioRows(const tcSignal& signal, uint32_t direction, const tfRowSink& sink)
{
    const uint32_t unit = SigIdUnit(signal.id);
    for (size_t index = 0; index < signal.lio.size(); ++index) {
        const tcSigLio& lio = signal.lio[index];
        // Skipped circuits leave a gap in the stored index: with only circuits 0 and 3 in use
        // there are two rows, numbered 0 and 3, so each keeps its place.
        if (lio.inUse == 0)
            continue;
        // The signal's own unit comes first and the remote unit last. For a signal of unit 5, a
        // remoteUnit of 7 is stored as 7 and a remoteUnit of 0 as 5.
        sink({unit, DbU32(signal.id), direction, uint32_t(index), lio.inUse, lio.card, lio.circuit,
              Flag(lio.input), Flag(lio.invert), lio.function, Text(lio.GetHint()),
              lio.remoteUnit != 0 ? uint32_t(lio.remoteUnit) : unit});
    }
}

void StreamRows(const tcSignal& signal, uint32_t direction, const tfRowSink& sink)
{
    const auto* source = direction == 1 ? dynamic_cast<const tcSrcSignal*>(&signal) : nullptr;
    const auto* destination = direction == 1 ? nullptr : dynamic_cast<const tcDstSignal*>(&signal);
    // The direction names the record's kind; a record of the other kind is a caller's bug.
    Q_ASSERT(source != nullptr || destination != nullptr);
    std::vector<tcSrcStream> streams;
    std::vector<tcOptBlob16Pair> pairs;
    if (source != nullptr) {
        // Works on copies, so the sink is called without holding on to the source's own lists.
        streams = source->GetStreams();
        pairs = source->GetBlobPairs();
    } else if (destination != nullptr) {
        streams = destination->streams;
    }
    const uint32_t id = signal.id;
    for (size_t index = 0; index < streams.size(); ++index) {
        const tcSrcStream& stream = streams[index];
        // Destinations have no pairs at all, and a source's list may be shorter than its streams;
        // an index past the end gets a default pair.
        const tcOptBlob16Pair pair = index < pairs.size() ? pairs[index] : tcOptBlob16Pair{};
        // The index is written twice, as the sixth and the seventeenth of the 19 values. Both come
        // from the position in the list, so the streams are numbered from 0 without gaps.
        sink({direction, DbU32(id), SigIdUnit(id), SigIdDeviceType(id), SigIdSet(id),
              uint32_t(index), DbU32(stream.streamAddress), stream.streamOffset, stream.streamWidth,
              stream.port, stream.payloadType, stream.samples, DbU32(stream.encodingType),
              Text(stream.GmidText()), DbU32(stream.refClock), stream.domain, uint32_t(index),
              Blob(pair.flow.ToBytes()), Blob(pair.sender.ToBytes())});
    }
}

} // namespace tcDbSignalRows
