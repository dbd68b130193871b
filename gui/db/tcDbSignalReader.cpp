#include "gui/db/tcDbSignalReader.h"

#include "common/core/SignalId.h"
#include "gui/db/DbSelect.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbRow.h"

#include <QByteArray>
#include <QVariant>

#include <string>

namespace {

std::string Utf8(const QVariant& value)
{
    return value.toString().toStdString();
}

// An NMOS identifier: present only for 16 bytes that are not all zero.
tcOptBlob16 Blob16(const QVariant& value)
{
    const QByteArray bytes = value.toByteArray();
    tcOptBlob16 blob;
    blob.Set(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return blob;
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
    stream.SetGmidText(Utf8(row.Value("GMID")));
    stream.refClock = row.Number<uint32_t>("RefClk");
    stream.domain = row.Number<uint8_t>("Domain");
    return stream;
}

// The columns that sources and destinations share; the parts of the id are not read back.
void FillCommon(const tcDbRow& row, tcSignal& record)
{
    record.id = row.Number<uint32_t>(teDbColumn::SigId);
    record.width = row.Number<uint8_t>(teDbColumn::Width);
    record.SetName(Utf8(row.Value(teDbColumn::Name)));
    record.SetLocation(Utf8(row.Value(teDbColumn::Location)));
    record.SetDescription(Utf8(row.Value(teDbColumn::Hint)));
    record.alias = row.Flag(teDbColumn::Alias);
    record.aliasBase = row.Number<uint32_t>(teDbColumn::AliasBase);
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

bool IsOfKind(uint32_t direction, const tcSignal& record)
{
    return direction == kDbDirSource ? dynamic_cast<const tcSrcSignal*>(&record) != nullptr
                                     : dynamic_cast<const tcDstSignal*>(&record) != nullptr;
}

} // namespace

tcDbSignalReader::tcDbSignalReader(tcDbController& controller)
    : m_controller(controller),
      m_sources(controller.SystemDb(), "GetSignal",
                QStringLiteral("SELECT * FROM SignalsSource WHERE [SigId]=?")),
      m_destinations(controller.SystemDb(), "GetSignal",
                     QStringLiteral("SELECT * FROM SignalsDest WHERE [SigId]=?")),
      // A signal's streams in list order. With the set, which the writers store from the id, the
      // table's key gives that order without a sort.
      m_streams(controller.SystemDb(), "ReadStreams",
                QStringLiteral("SELECT * FROM Streams WHERE [SigDir]=? AND [SigId]=? AND "
                               "[SigSubGrp]=? ORDER BY [Idx]")),
      m_lios(controller.SystemDb(), "ReadLios",
             QStringLiteral("SELECT * FROM LIOs WHERE [SigId]=? AND [SigDir]=?"))
{}

bool tcDbSignalReader::FillSignal(const QSqlRecord& row, uint32_t direction, tcSignal& record)
{
    const tcDbColumns columns(row);
    return FillSignal(tcDbRow(row, columns), direction, record);
}

bool tcDbSignalReader::FillSignal(const tcDbRow& row, uint32_t direction, tcSignal& record)
{
    if (!IsOfKind(direction, record))
        return false;
    if (direction == kDbDirSource)
        Fill(row, static_cast<tcSrcSignal&>(record));
    else
        FillDestination(row, direction, static_cast<tcDstSignal&>(record));
    return true;
}

void tcDbSignalReader::Fill(const tcDbRow& row, tcSrcSignal& record)
{
    FillCommon(row, record);
    record.packetType = row.Number<uint8_t>(teDbColumn::PktType);
    record.lioControlDst = row.Number<uint32_t>(teDbColumn::DstLIOCtrl);
    record.aesDetect = row.Flag(teDbColumn::AESDetect);
    record.translatorLatency = row.Flag(teDbColumn::TransLatency);
    record.nmosId = Blob16(row.Value("NmosUuid"));

    // Built aside and swapped in whole, each under the stream lock.
    std::vector<tcSrcStream> streams;
    std::vector<tcOptBlob16Pair> pairs;
    ReadStreams(kDbDirSource, record.id, streams, &pairs);
    record.SetStreams(streams);
    record.SetBlobPairs(pairs);
    ReadLios(kDbDirSource, record);
}

void tcDbSignalReader::Fill(const tcDbRow& row, tcDstSignal& record)
{
    FillDestination(row, kDbDirDestination, record);
}

void tcDbSignalReader::FillDestination(const tcDbRow& row, uint32_t direction, tcDstSignal& record)
{
    FillCommon(row, record);
    record.connectedSource = row.Number<uint32_t>(teDbColumn::SrcId);
    record.locked = row.Flag(teDbColumn::Locked);
    record.silence = row.Number<uint8_t>(teDbColumn::Silence);
    record.nmosId = Blob16(row.Value("NmosUuid"));

    // Destination records are not shared between threads: no lock.
    record.streams.clear();
    ReadStreams(direction, record.id, record.streams, nullptr);
    ReadLios(direction, record);
}

void tcDbSignalReader::ReadStreams(uint32_t direction, uint32_t id,
                                   std::vector<tcSrcStream>& streams,
                                   std::vector<tcOptBlob16Pair>* pairs)
{
    if (!m_streams.Run({DbU32(direction), DbU32(id), DbU32(SigIdSet(id))}))
        return;
    while (m_streams.Rows().next()) {
        const tcDbRow row(m_streams.Rows(), m_streams.Columns());
        streams.push_back(StreamOf(row));
        if (pairs != nullptr)
            pairs->push_back({Blob16(row.Value("NmosFlow")), Blob16(row.Value("NmosSender"))});
    }
}

void tcDbSignalReader::ReadLios(uint32_t direction, tcSignal& record)
{
    if (!m_lios.Run({DbU32(record.id), DbU32(direction)}))
        return;
    const uint32_t owner = SigIdUnit(record.id);
    while (m_lios.Rows().next()) {
        const tcDbRow row(m_lios.Rows(), m_lios.Columns());
        const qlonglong index = row.Number<qlonglong>("LIONum");
        if (index < 0 || index >= qlonglong(tcSignal::kLioCount))
            continue;
        tcSigLio& lio = record.lio[size_t(index)];
        lio = LioOf(row);
        // The writers store a circuit on the signal's own unit under that unit; the record says 0.
        if (lio.remoteUnit == owner)
            lio.remoteUnit = 0;
    }
}

bool tcDbSignalReader::GetSignal(uint32_t direction, uint32_t id, tcSignal& record)
{
    if (!IsOfKind(direction, record))
        return false;
    tcDbPreparedSelect& select = direction == kDbDirSource ? m_sources : m_destinations;
    if (!select.Run({DbU32(id)}) || !select.Rows().next())
        return false;
    const bool filled = FillSignal(tcDbRow(select.Rows(), select.Columns()), direction, record);
    // SigId is the key: there is no second row.
    select.Rows().finish();
    return filled;
}

std::vector<tcStreamRow> tcDbSignalReader::GetStreamRows(uint32_t direction)
{
    std::vector<tcStreamRow> rows;
    QSqlQuery query(m_controller.SystemDb());
    if (!DbSelect(query, "GetStreamRows", QStringLiteral("SELECT * FROM Streams WHERE [SigDir]=?"),
                  {DbU32(direction)}))
        return rows;
    const tcDbColumns columns(query.record());
    while (query.next()) {
        const tcDbRow row(query, columns);
        tcStreamRow& stream = rows.emplace_back();
        stream.type = row.Number<uint32_t>("SigDir");
        stream.id = row.Number<uint32_t>(teDbColumn::SigId);
        stream.name = m_controller.GetSignalName(direction, stream.id);
        stream.location = m_controller.GetSignalLocation(direction, stream.id);
        stream.streamIndex = row.Number<int>("Idx");
        stream.stream = StreamOf(row);
    }
    return rows;
}

std::vector<tcTransDstRow> tcDbSignalReader::GetTransDstRows()
{
    std::vector<tcTransDstRow> rows;
    QSqlQuery query(m_controller.SystemDb());
    if (!DbSelect(query, "GetTransDstRows", QStringLiteral("SELECT * FROM SignalTransDest"), {}))
        return rows;
    const tcDbColumns columns(query.record());
    while (query.next()) {
        const tcDbRow row(query, columns);
        rows.push_back({row.Number<uint32_t>(teDbColumn::SigId),
                        row.Value(teDbColumn::Name).toString(),
                        row.Number<uint32_t>(teDbColumn::SrcId)});
    }
    return rows;
}

tcSigLio tcDbSignalReader::LioOf(const tcDbRow& row)
{
    tcSigLio lio;
    lio.inUse = row.Flag("InUse") ? 1 : 0;
    lio.card = row.Number<uint8_t>("Card");
    lio.circuit = row.Number<uint16_t>("Circuit");
    lio.input = row.Flag("Input");
    lio.invert = row.Flag("Invert");
    lio.function = row.Number<uint16_t>("Function");
    lio.SetHint(Utf8(row.Value("Hint")));
    lio.remoteUnit = row.Number<uint16_t>("RemoteSquare");
    return lio;
}

void tcDbSignalReader::FillItem(const tcDbRow& row, uint32_t direction, tcSigDbRec& item)
{
    item.direction = direction;
    item.id = row.Number<uint32_t>(teDbColumn::SigId);
    item.width = row.Number<uint32_t>(teDbColumn::Width);
    item.name = row.Value(teDbColumn::Name).toString();
    item.location = row.Value(teDbColumn::Location).toString();
    item.hint = row.Value(teDbColumn::Hint).toString();
    item.alias = row.Flag(teDbColumn::Alias);
    item.aliasBase = row.Number<uint32_t>(teDbColumn::AliasBase);
    item.nmosId = row.Value("NmosUuid").toByteArray();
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

tcDbSignalReader& tcDbController::SignalReader()
{
    if (!m_reader)
        m_reader = std::make_unique<tcDbSignalReader>(*this);
    return *m_reader;
}

void tcDbController::FillSignal(const QSqlRecord& row, uint32_t direction, tcSignal& record)
{
    static_cast<void>(SignalReader().FillSignal(row, direction, record));
}

bool tcDbController::GetSignal(uint32_t direction, uint32_t id, tcSignal& record)
{
    return SignalReader().GetSignal(direction, id, record);
}

std::vector<tcStreamRow> tcDbController::GetStreamRows(uint32_t direction)
{
    return SignalReader().GetStreamRows(direction);
}

std::vector<tcTransDstRow> tcDbController::GetTransDstRows()
{
    return SignalReader().GetTransDstRows();
}
