/*
 * Supplies the parts of the logic-control messages that plain field lists cannot express: packed
 * connections, salvo containers and chunked lists. A chunked Encode hands its list, its layout and
 * an entry encoder to TlvEncodeChunk and passes back the count of entries left, so a caller can go
 * on with the next body. Salvos are read and written through a short-lived tcSalvoEntry, so one
 * field list serves both directions. UnpackConnections and PackConnections are the two halves of
 * element 146 and must change together.
 */
#include "common/core/LioMessages.h"

#include "common/core/ByteCodec.h"

#include <utility>

namespace tcIddK7Gui {

namespace {

// Entries that list their own fields and are always sent.
constexpr auto kEncodeEntry = [](const auto& entry, std::vector<uint8_t>& inner) {
    TlvEncodeFields(entry, inner);
    return true;
};

bool ReadSalvoName(const tcTlvElement& e, tcSalvo& salvo)
{
    // The name is read into a local string first, so an element that fails to read leaves the
    // salvo's name as it was.
    std::string name;
    if (!TlvRead(e, name))
        return false;
    salvo.SetName(name);
    return true;
}

void WriteSalvoName(std::vector<uint8_t>& out, const tcSalvo& salvo)
{
    TlvPutString(out, 64, salvo.GetName());
}

// One salvo as its container carries it. The name goes through tcSalvo's own bounded setter.
template <class Salvo>
struct tcSalvoEntry
{
    // A reference, so decoding fills the caller's salvo directly; with a const Salvo the same type
    // serves encoding.
    Salvo& salvo;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(62, self.salvo.number);
        v.Custom(64, self.salvo, ReadSalvoName, WriteSalvoName);
        PackedConnectionsField<tePackedConn::kPair>(self.salvo.connections, v);
    }
};

} // namespace

bool UnpackConnections(const tcTlvElement& e, tePackedConn form, std::list<tcConnection>& out)
{
    const size_t entrySize = static_cast<size_t>(form);
    // Checked before anything is appended, so a malformed element adds no partial list. With
    // kWithLock, 18 bytes give two connections and 20 bytes are refused; a length of 0 succeeds
    // and appends nothing.
    if (e.head.length % entrySize != 0)
        return false;
    tcByteReader reader(e.value, e.head.length);
    // Reused for each entry. In the kPair form nothing below writes lockOverride, so it keeps
    // tcConnection's default.
    tcConnection connection;
    uint8_t lock = 0;
    while (reader.GetU32(connection.dstId) && reader.GetU32(connection.srcId)) {
        if (form == tePackedConn::kWithLock) {
            if (!reader.GetU8(lock))
                break;
            connection.lockOverride = lock != 0;
        }
        out.push_back(connection);
    }
    return true;
}

void PackConnections(std::vector<uint8_t>& out, tePackedConn form,
                     const std::list<tcConnection>& connections)
{
    std::vector<uint8_t> value;
    value.reserve(connections.size() * static_cast<size_t>(form));
    for (const tcConnection& connection : connections) {
        AppendU32BE(value, connection.dstId);
        AppendU32BE(value, connection.srcId);
        if (form == tePackedConn::kWithLock)
            AppendU8(value, connection.lockOverride ? 1 : 0);
    }
    TlvPutBlob(out, 146, value.data(), value.size());
}

size_t tcLioData::Encode(std::vector<uint8_t>& out) const
{
    return TlvEncodeChunk(out, kLayout, firstChunk, entries, kEncodeEntry);
}

size_t tcSalvoData::Encode(std::vector<uint8_t>& out, size_t* refused) const
{
    return TlvEncodeChunk(out, kLayout, firstChunk, salvos, EncodeSalvo, refused);
}

void tcSalvoData::DecodeSalvo(const tcTlvElement& e, std::list<tcSalvo>& salvos)
{
    tcSalvo salvo;
    tcSalvoEntry<tcSalvo> entry{salvo};
    tcTlvSeen seen;
    TlvDecodeFieldsAt(entry, e.value, e.head.length, &seen, e.depth + 1);
    // Element 146 is not demanded: a salvo whose container lacks it is still kept.
    if (seen.Has(62) && seen.Has(64) && salvo.number < tcSalvo::kTableSize)
        salvos.push_back(std::move(salvo));
}

bool tcSalvoData::EncodeSalvo(const tcSalvo& salvo, std::vector<uint8_t>& out)
{
    // Exactly 128 connections still pass; 129 are refused.
    if (salvo.connections.size() > kMaxConnections)
        return false;
    TlvEncodeFields(tcSalvoEntry<const tcSalvo>{salvo}, out);
    return true;
}

// Takes the whole list without splitting it into bodies, and skips a refused salvo without
// counting it, unlike Encode.
void tcSalvoData::EncodeSalvos(std::vector<uint8_t>& out, const std::list<tcSalvo>& salvos)
{
    std::vector<uint8_t> inner;
    for (const tcSalvo& salvo : salvos) {
        if (EncodeSalvo(salvo, inner))
            TlvPutNested(out, kLayout.entry, inner);
    }
}

int tcGpioPinConfig::Decode(const uint8_t* body, size_t length)
{
    tcTlvSeen seen;
    DecodeFields(body, length, &seen);
    return seen.Has(22) ? 0 : -1;
}

size_t tcGpioPinConfig::Encode(std::vector<uint8_t>& out) const
{
    // Built by the same HeadFields that decoding uses, so both sides agree on the opening
    // elements.
    std::vector<uint8_t> head;
    tcTlvFieldWriter writer(head);
    HeadFields(*this, writer);
    // The first-chunk flag travels in the head, so no chunk opens with an empty marker.
    return TlvEncodeChunk(out, head, kLayout, false, pins, kEncodeEntry);
}

size_t tcAssocConnList::Encode(std::vector<uint8_t>& out) const
{
    return TlvEncodeChunk(out, kLayout, firstChunk, sets, kEncodeEntry);
}

} // namespace tcIddK7Gui
