/*
 * Turns signal records into drag and clipboard payloads, reads such payloads back, and offers
 * their fields as menu entries with texts. CreateMimeData fills a temporary payload from a record
 * and converts it; FromMimeData goes the other way, field by field. The meter stream is derived
 * from other fields: most steps that set a field call BuildMeterStream, which waits until all it
 * needs is present. Source and destination payloads share the code and differ by a flag, their id
 * format and the silence value that only the destination fills from its record.
 */
#include "gui/signals/tcMimeSignal.h"

#include "common/core/SignalRecords.h"
#include "common/core/TextHelpers.h"

#include <QMimeData>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The C library's atoi without its undefined overflow: digits beyond the int range wrap as
// the usual implementations do, text that is no number gives 0.
int ToInt(const std::string& text)
{
    // Parsing stops at the first character that is no digit, so "12abc" gives 12. A value such as
    // 4294967297 fits 64 bits and wraps to 1 when narrowed.
    return static_cast<int>(std::strtoll(text.c_str(), nullptr, 10));
}

tcString Dotted(uint32_t id)
{
    return tcString(SigIdToDotted(id));
}

struct tcFieldLabel
{
    int field;
    const char* label;
};

// The fields a signal payload offers, in menu order.
constexpr tcFieldLabel kFieldLabels[] = {
    {tcMimeQuillfaire::kFieldId, "Signal ID"},
    {tcMimeQuillfaire::kFieldAliasBase, "Alias Base"},
    {tcMimeQuillfaire::kFieldName, "Signal Name"},
    {tcMimeQuillfaire::kFieldLocation, "Signal Location"},
    {tcMimeQuillfaire::kFieldAudioWires, "Audio Wires"},
    {tcMimeQuillfaire::kFieldLioWires, "LIO Wires"},
    {tcMimeQuillfaire::kFieldMeterStream, "Signal Meter Stream"},
};

// Marks the menu ids of extra entries, so they cannot collide with plain field numbers, which stay
// below 100. The extra entry at index 2 gets 0x80000002.
constexpr int kExtraBit = static_cast<int>(0x80000000u);

} // namespace

tcMimeSignalBase::tcMimeSignalBase(const char* className, bool destination)
    : tcMimeQuillfaire(className), m_destination(destination)
{
    tcMimeSignalBase::Clear();
}

void tcMimeSignalBase::Clear()
{
    tcMimeQuillfaire::Clear();
    // Only the id is reset; the other members may keep old contents, which the cleared flags hide
    // from the getters and from Put.
    m_id = 0xFFFF;
}

bool tcMimeSignalBase::CanDecodeSignalLocation(const QMimeData& data)
{
    return data.hasFormat(kFormatLocation);
}

bool tcMimeSignalBase::CanDecodeThis(const QMimeData& data) const
{
    return IsMimeType(data, MimeType().c_str()) && data.hasFormat(IdFormat());
}

int tcMimeSignalBase::FromMimeData(const QMimeData& data)
{
    // Clearing comes before the check, so data that is refused leaves an empty payload and not the
    // previous one. The base class does not clear by itself.
    Clear();
    if (!CanDecodeThis(data))
        return -1;
    static_cast<void>(tcMimeQuillfaire::FromMimeData(data));
    QByteArray value;
    if (Take(data, IdFormat(), value)) {
        m_id = ParseSigIdText(value.constData());
        SetPresent(kFieldId);
        // Has no effect yet, as the alias base and the audio wires are still absent; the call is
        // repeated below as more fields arrive.
        BuildMeterStream();
    }
    if (Take(data, kFormatAliasBase, value)) {
        m_aliasBase = ParseSigIdText(value.constData());
        SetPresent(kFieldAliasBase);
        BuildMeterStream();
    }
    if (Take(data, kFormatName, value)) {
        m_name = value.constData();
        SetPresent(kFieldName);
    }
    if (Take(data, kFormatLocation, value)) {
        m_location = value.constData();
        SetPresent(kFieldLocation);
    }
    if (Take(data, kFormatAudioWires, value)) {
        m_audioWires = value.constData();
        SetPresent(kFieldAudioWires);
        BuildMeterStream();
    }
    if (Take(data, kFormatLioWires, value)) {
        m_lioWires = value.constData();
        SetPresent(kFieldLioWires);
        BuildMeterStream();
    }
    // A stream text in the data wins over one built from the fields above, as it overwrites the
    // member. The BuildMeterStream call after it returns at once because the flag is set.
    if (Take(data, kFormatMeterStream, value)) {
        m_meterStream = value.constData();
        SetPresent(kFieldMeterStream);
        BuildMeterStream();
    }
    return 0;
}

QMimeData* tcMimeSignalBase::ToMimeData() const
{
    QMimeData* data = tcMimeQuillfaire::ToMimeData();
    // The id travels as hexadecimal text and the alias base in dotted form; FromMimeData gives
    // both to ParseSigIdText.
    Put(*data, kFieldId, IdFormat(), GetIdHexText().c_str());
    Put(*data, kFieldAliasBase, kFormatAliasBase, GetAliasBaseText().c_str());
    // The members can be passed without a getter, since Put writes nothing for an absent field and
    // stale contents stay inside.
    Put(*data, kFieldName, kFormatName, m_name.c_str());
    Put(*data, kFieldLocation, kFormatLocation, m_location.c_str());
    Put(*data, kFieldAudioWires, kFormatAudioWires, m_audioWires.c_str());
    Put(*data, kFieldLioWires, kFormatLioWires, m_lioWires.c_str());
    Put(*data, kFieldMeterStream, kFormatMeterStream, m_meterStream.c_str());
    Put(*data, kFieldSilence, kFormatSilence, QByteArray::number(m_silence));
    return data;
}

QList<tcMimeChoice> tcMimeSignalBase::FieldChoices(const QList<int>& fields,
                                                   const QList<tcMimeFieldLabel>& extra) const
{
    QList<tcMimeChoice> choices;
    // The table decides the order of the menu; the order of `fields` has no influence.
    for (const tcFieldLabel& entry : kFieldLabels) {
        if (fields.contains(entry.field) && IsPresent(entry.field))
            choices.append({entry.field, QString::fromLatin1(entry.label), nullptr});
    }
    for (int i = 0; i < extra.size(); ++i) {
        // An extra entry needs only a present field, which does not have to be in `fields`. Its id
        // holds its index and not the field, so two extras for the same field stay distinct.
        const int field = extra[i].field;
        if (field >= 0 && field < kFieldCount && IsPresent(field))
            choices.append({i | kExtraBit, extra[i].label.toQString(), nullptr});
    }
    return choices;
}

tcString tcMimeSignalBase::ChoiceText(int id, const QList<tcMimeFieldLabel>& extra) const
{
    if ((id & kExtraBit) != 0) {
        // The index is only meaningful with the same `extra` list that FieldChoices was given. The
        // default id -1 also has the bit set; it yields index 0x7FFFFFFF, which fails the size
        // test and gives an empty text.
        const int index = id & ~kExtraBit;
        return index < extra.size() ? FieldText(extra[index].field) : tcString();
    }
    return FieldText(id);
}

tcString tcMimeSignalBase::FieldText(int field) const
{
    // Fields without a case here, such as the addresses and the silence, give an empty text. The
    // getters do the same for a field that is not present.
    switch (field) {
    case kFieldId:
        return GetIdText();
    case kFieldAliasBase:
        return GetAliasBaseText();
    case kFieldName:
        return GetName();
    case kFieldLocation:
        return GetLocation();
    case kFieldAudioWires:
        return GetAudioWires();
    case kFieldLioWires:
        return GetLioWires();
    case kFieldMeterStream:
        return GetMeterStream();
    default:
        return {};
    }
}

tcString tcMimeSignalBase::GetIdText() const
{
    return IsPresent(kFieldId) ? Dotted(m_id) : tcString();
}

tcString tcMimeSignalBase::GetIdHexText() const
{
    return IsPresent(kFieldId) ? tcString(HexU32ToStr(m_id)) : tcString();
}

tcString tcMimeSignalBase::GetAliasBaseText() const
{
    return IsPresent(kFieldAliasBase) ? Dotted(m_aliasBase) : tcString();
}

tcString tcMimeSignalBase::GetName() const
{
    return IsPresent(kFieldName) ? m_name : tcString();
}

tcString tcMimeSignalBase::GetLocation() const
{
    return IsPresent(kFieldLocation) ? m_location : tcString();
}

tcString tcMimeSignalBase::GetAudioWires() const
{
    return IsPresent(kFieldAudioWires) ? m_audioWires : tcString();
}

tcString tcMimeSignalBase::GetLioWires() const
{
    return IsPresent(kFieldLioWires) ? m_lioWires : tcString();
}

tcString tcMimeSignalBase::GetMeterStream() const
{
    return IsPresent(kFieldMeterStream) ? m_meterStream : tcString();
}

tcString tcMimeSignalBase::AudioWiresText(const tcSignal& record)
{
    tcString text;
    // A record with the id 0xFFFF gives an empty text, from which BuildMeterStream gets no wires
    // and so makes no stream.
    if (record.id == 0xFFFF)
        return text;
    for (size_t i = 0; i < tcSignal::kChannelCount; ++i) {
        if (i > 0)
            text.Append(":");
        text.Append(FormatStd("%d,%d", record.channels[0].card, record.channels[i].circuit));
    }
    return text;
}

tcString tcMimeSignalBase::LioWiresText(const tcSignal& record)
{
    tcString text;
    for (size_t i = 0; i < tcSignal::kLioCount; ++i) {
        const tcSigLio& lio = record.lio[i];
        if (i > 0)
            text.Append(":");
        // A free entry still writes "0", so the position in the text stays the index of the entry.
        // An input on unit 5, card 1, circuit 3, not inverted, with function 10, followed by a
        // free entry, reads "1,5,1,3,1,0,10:0".
        if (lio.inUse == 0) {
            text.Append("0");
            continue;
        }
        text.Append(FormatStd("1,%d,%d,%d,%d,%d,%d", lio.remoteUnit, lio.card, lio.circuit,
                              lio.input ? 1 : 0, lio.invert ? 1 : 0, lio.function));
    }
    return text;
}

void tcMimeSignalBase::FillHead(const tcSignal& record)
{
    // The fields set here are not enough for a meter stream, which also needs the audio wires from
    // FillTail and, for a destination, the silence.
    m_id = record.id;
    SetPresent(kFieldId);
    BuildMeterStream();
    m_aliasBase = record.aliasBase;
    SetPresent(kFieldAliasBase);
    BuildMeterStream();
    m_name = record.GetName();
    SetPresent(kFieldName);
    m_location = record.GetLocation();
    SetPresent(kFieldLocation);
}

void tcMimeSignalBase::FillTail(const tcSignal& record)
{
    // An LIO signal (width 0) has no audio wires, so no meter stream either.
    if (record.width != 0) {
        m_audioWires = AudioWiresText(record);
        SetPresent(kFieldAudioWires);
        BuildMeterStream();
    }
    // Set for every signal, even one with no entry in use; the text is then a row of zeros.
    m_lioWires = LioWiresText(record);
    SetPresent(kFieldLioWires);
    BuildMeterStream();
}

void tcMimeSignalBase::SetSilence(uint16_t silence)
{
    // The flag matters apart from the value: a silence of 0 is a known value and lets a
    // destination's stream be built.
    m_silence = silence;
    SetPresent(kFieldSilence);
    BuildMeterStream();
}

void tcMimeSignalBase::BuildMeterStream()
{
    // The first success is final: once the stream is present, later changes to its source fields
    // do not alter it until Clear drops the flag.
    if (IsPresent(kFieldMeterStream) || !IsPresent(kFieldId) || !IsPresent(kFieldAudioWires) ||
        !IsPresent(kFieldAliasBase) || (m_destination && !IsPresent(kFieldSilence)))
        return;
    std::vector<std::string> parts;
    SplitStr(parts, m_audioWires.c_str(), ":", false);
    // 255 stands for no card found. It remains when the first part is not a pair, and then no
    // stream is made even if later parts are well formed.
    int card = 255;
    std::vector<uint16_t> wires;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::vector<std::string> pieces;
        SplitStr(pieces, parts[i], ",", true);
        if (pieces.size() != 2)
            continue;
        if (i == 0)
            card = ToInt(pieces[0]);
        wires.push_back(static_cast<uint16_t>(ToInt(pieces[1])));
    }
    if (card == 255 || wires.empty())
        return;
    // A single wire is named twice, so the stream text has two wires in either case: "2,7" alone
    // gives "7,7".
    const int second = wires.size() > 1 ? wires[1] : wires[0];
    // The flag is 1 only for a destination with at least two wires and a nonzero silence; the
    // value itself is not written.
    const int silence = m_destination && wires.size() > 1 && m_silence != 0 ? 1 : 0;
    // For a source with the wires "2,7:2,8" the text is "S:", the dotted id, ":2:7,8:0:" and the
    // dotted alias base.
    tcString text(m_destination ? "D:" : "S:");
    text.Append(Dotted(m_id));
    text.Append(FormatStd(":%d:%d,%d:%d:", card, wires[0], second, silence));
    // An alias base of 0 means that the signal has none, so its own id takes that place.
    text.Append(Dotted(m_aliasBase != 0 ? m_aliasBase : m_id));
    m_meterStream = text;
    SetPresent(kFieldMeterStream);
}

// The class name from the meta object serves as the mime type, and canDecode compares with the
// same name; renaming the class therefore changes what goes to the clipboard.
tcMimeSignalSrc::tcMimeSignalSrc() : tcMimeSignalBase(staticMetaObject.className(), false) {}

bool tcMimeSignalSrc::canDecode(const QMimeData& data)
{
    return IsMimeType(data, staticMetaObject.className()) && data.hasFormat(kFormatSrcId);
}

QMimeData* tcMimeSignalSrc::CreateMimeData(const tcSrcSignal* record)
{
    if (record == nullptr)
        return nullptr;
    // The payload can live on the stack because ToMimeData puts copies of its texts into a new
    // object, which the caller then owns.
    tcMimeSignalSrc payload;
    payload.FillHead(*record);
    payload.FillTail(*record);
    return payload.ToMimeData();
}

tcMimeSignalDst::tcMimeSignalDst() : tcMimeSignalBase(staticMetaObject.className(), true) {}

bool tcMimeSignalDst::canDecode(const QMimeData& data)
{
    return IsMimeType(data, staticMetaObject.className()) && data.hasFormat(kFormatDstId);
}

QMimeData* tcMimeSignalDst::CreateMimeData(const tcDstSignal* record)
{
    if (record == nullptr)
        return nullptr;
    tcMimeSignalDst payload;
    payload.FillHead(*record);
    // Without this step a destination would get no meter stream, as BuildMeterStream waits for the
    // silence flag. Set before FillTail, it lets the stream be built as soon as the audio wires
    // are known.
    payload.SetSilence(record->silence);
    payload.FillTail(*record);
    return payload.ToMimeData();
}

tcString tcMimeSignalDst::GetSilenceText() const
{
    // An empty text means that no silence was set, while "0" is a silence that was set to zero.
    return IsPresent(kFieldSilence) ? tcString(std::to_string(Silence())) : tcString();
}
