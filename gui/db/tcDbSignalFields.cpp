/*
 * Turns rows of the signal, stream and logic circuit tables into records, and names the columns
 * that a whole signal row needs for that. FillCommon takes what both directions share, the
 * FillColumns overloads add the fields of their own direction, and FillItem fills the display
 * record instead. StreamOf, BlobPairOf and LioOf each make a value from one part row, while
 * PlaceLio puts a circuit into a record whose id must already be filled in. Nothing is kept
 * between calls: results depend on the row and the arguments alone.
 */
#include "gui/db/tcDbSignalFields.h"

#include "common/core/SignalId.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <string>
#include <vector>

namespace tcDbSignalFields {
namespace {

// An NMOS identifier: present only for 16 bytes that are not all zero.
tcOptBlob16 Blob16(const QByteArray& bytes)
{
    tcOptBlob16 blob;
    // The length goes along with the pointer, since a stored value may be empty or of another size
    // than 16 bytes.
    blob.Set(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return blob;
}

// The columns that sources and destinations share.
void FillCommon(const tcDbRow& row, tcSignal& record)
{
    record.id = row.Number<uint32_t>(teDbColumn::SigId);
    record.width = row.Number<uint8_t>(teDbColumn::Width);
    record.SetName(row.Text(teDbColumn::Name));
    record.SetLocation(row.Text(teDbColumn::Location));
    record.SetDescription(row.Text(teDbColumn::Hint));
    record.alias = row.Flag(teDbColumn::Alias);
    record.aliasBase = row.Number<uint32_t>(teDbColumn::AliasBase);
    // Each channel has its own pair of columns. This loop and the one in SignalColumns must cover
    // the same channels, or a row selected with that list lacks columns that are read here.
    for (int channel = 0; channel < int(tcSignal::kChannelCount); ++channel) {
        tcSigChannel& audio = record.channels[size_t(channel)];
        audio.card = row.Number<uint8_t>(DbAudioCardColumn(channel));
        audio.circuit = row.Number<uint16_t>(DbAudioCircuitColumn(channel));
    }
    // Queries that select only some columns leave these fields alone.
    if (row.Has(teDbColumn::GainType))
        record.gainType = row.Number<uint8_t>(teDbColumn::GainType);
    if (row.Has(teDbColumn::Aes67Vis))
        record.aes67Visible = row.Flag(teDbColumn::Aes67Vis);
}

} // namespace

void FillColumns(const tcDbRow& row, tcSrcSignal& record)
{
    FillCommon(row, record);
    record.packetType = row.Number<uint8_t>(teDbColumn::PktType);
    record.lioControlDst = row.Number<uint32_t>(teDbColumn::DstLIOCtrl);
    record.aesDetect = row.Flag(teDbColumn::AESDetect);
    record.translatorLatency = row.Flag(teDbColumn::TransLatency);
    record.nmosId = Blob16(row.Bytes("NmosUuid"));
}

void FillColumns(const tcDbRow& row, tcDstSignal& record)
{
    FillCommon(row, record);
    record.connectedSource = row.Number<uint32_t>(teDbColumn::SrcId);
    record.locked = row.Flag(teDbColumn::Locked);
    record.silence = row.Number<uint8_t>(teDbColumn::Silence);
    record.nmosId = Blob16(row.Bytes("NmosUuid"));
}

// Takes the nine shared columns, adds two per channel, then four for a source or three for any
// other direction, and puts NmosUuid in front: 14 names plus two per channel for a source, 13 plus
// two per channel for a destination. The direction has to fit the FillColumns overload that reads
// the row; ReadRows gets the one as an argument and the other from its record type. A field newly
// read in FillColumns needs its column here too.
QString SignalColumns(uint32_t direction)
{
    std::vector<teDbColumn> columns = {
        teDbColumn::SigId,     teDbColumn::Width,    teDbColumn::Name,
        teDbColumn::Location,  teDbColumn::Hint,     teDbColumn::Alias,
        teDbColumn::AliasBase, teDbColumn::GainType, teDbColumn::Aes67Vis};
    for (int channel = 0; channel < int(tcSignal::kChannelCount); ++channel) {
        columns.push_back(DbAudioCardColumn(channel));
        columns.push_back(DbAudioCircuitColumn(channel));
    }
    if (direction == kDbDirSource)
        columns.insert(columns.end(), {teDbColumn::PktType, teDbColumn::DstLIOCtrl,
                                       teDbColumn::TransLatency, teDbColumn::AESDetect});
    else
        columns.insert(columns.end(), {teDbColumn::SrcId, teDbColumn::Locked, teDbColumn::Silence});
    QStringList names = {QStringLiteral("[NmosUuid]")};
    for (const teDbColumn column : columns)
        names << QStringLiteral("[%1]").arg(DbColumnName(column));
    return names.join(QLatin1Char(','));
}

tcSrcStream StreamOf(const tcDbRow& row)
{
    tcSrcStream stream;
    stream.streamAddress = row.Number<uint32_t>("Stream");
    stream.streamOffset = row.Number<uint8_t>("StreamOffset");
    stream.streamWidth = row.Number<uint8_t>("StreamWidth");
    stream.port = row.Number<uint16_t>("Port");
    stream.payloadType = row.Number<uint8_t>("PayloadType");
    stream.samples = row.Number<uint16_t>("Samples");
    stream.encodingType = row.Number<uint32_t>("EncodingType");
    stream.SetGmidText(row.Text("GMID"));
    stream.refClock = row.Number<uint32_t>("RefClk");
    stream.domain = row.Number<uint8_t>("Domain");
    return stream;
}

// Flow first, sender second. Each is judged by itself, so one may be absent while the other is
// present, and a row without either still gives a pair. That keeps the pairs gathered by
// tcSourceStreams in step with its streams.
tcOptBlob16Pair BlobPairOf(const tcDbRow& row)
{
    return {Blob16(row.Bytes("NmosFlow")), Blob16(row.Bytes("NmosSender"))};
}

bool IsStreamOf(const tcDbRow& row, uint32_t id)
{
    // Compared as the statement of one signal compares it: a NULL or a text is no set.
    const QVariant set = row.Value(teDbColumn::SigSubGrp);
    // The type is tested before the value because QVariant converts: toLongLong would turn the
    // text "12" into 12 and a NULL into 0, and either could then equal the set by chance.
    return row.Number<uint32_t>(teDbColumn::SigId) == id && set.type() == QVariant::LongLong &&
           set.toLongLong() == qlonglong(SigIdSet(id));
}

tcSigLio LioOf(const tcDbRow& row)
{
    tcSigLio lio;
    lio.inUse = row.Flag("InUse") ? 1 : 0;
    lio.card = row.Number<uint8_t>("Card");
    lio.circuit = row.Number<uint16_t>("Circuit");
    lio.input = row.Flag("Input");
    lio.invert = row.Flag("Invert");
    lio.function = row.Number<uint16_t>("Function");
    lio.SetHint(row.Text("Hint"));
    lio.remoteUnit = row.Number<uint16_t>("RemoteSquare");
    return lio;
}

void PlaceLio(const tcDbRow& row, tcSignal& record)
{
    // Read signed and wide, and checked before the cast to size_t below, where -1 would become a
    // huge index.
    const qlonglong index = row.Number<qlonglong>("LIONum");
    if (index < 0 || index >= qlonglong(tcSignal::kLioCount))
        return;
    tcSigLio& lio = record.lio[size_t(index)];
    // Replaces the whole circuit, so nothing of an earlier row with the same LIONum remains. The
    // test that follows relies on record.id: for a signal on unit 7, a stored 7 becomes 0 and a
    // stored 9 stays 9.
    lio = LioOf(row);
    // The writers store a circuit on the signal's own unit under that unit; the record says 0.
    if (lio.remoteUnit == SigIdUnit(record.id))
        lio.remoteUnit = 0;
}

void FillItem(const tcDbRow& row, uint32_t direction, tcSigDbRec& item)
{
    item.direction = direction;
    item.id = row.Number<uint32_t>(teDbColumn::SigId);
    item.width = row.Number<uint32_t>(teDbColumn::Width);
    item.name = row.Value(teDbColumn::Name).toString();
    item.location = row.Value(teDbColumn::Location).toString();
    item.hint = row.Value(teDbColumn::Hint).toString();
    item.alias = row.Flag(teDbColumn::Alias);
    item.aliasBase = row.Number<uint32_t>(teDbColumn::AliasBase);
    // The bytes are passed on as read, without the test for length and zeros that Blob16 stands
    // for.
    item.nmosId = row.Value("NmosUuid").toByteArray();
    // Any direction but source is read as a destination. The fields of the other direction are not
    // touched, so an item used again keeps its earlier values there.
    if (direction == kDbDirSource) {
        item.lioControlDst = row.Number<uint32_t>(teDbColumn::DstLIOCtrl);
        item.aesDetect = row.Flag(teDbColumn::AESDetect);
    } else {
        item.connectedSource = row.Number<uint32_t>(teDbColumn::SrcId);
        item.locked = row.Flag(teDbColumn::Locked);
        item.silence = row.Number<uint32_t>(teDbColumn::Silence);
    }
    if (row.Has(teDbColumn::GainType))
        item.gainType = row.Number<uint8_t>(teDbColumn::GainType);
}

} // namespace tcDbSignalFields
