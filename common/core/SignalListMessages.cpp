/*
 * Converts lists of source and destination signal records to and from message bodies made of
 * typed, nested elements. DecodeList and EncodeList handle the list level, meaning chunk markers
 * and entry containers, and are parameterised by an entry template whose Fields function names
 * every element of one record. The same Fields serves both directions: the visitor passed in
 * decides whether it reads or writes. Channels, LIO circuits, further streams and blob pairs are
 * containers inside an entry, with their own decode and encode functions. The public Encode and
 * Decode functions only select the entry template, the layout and the key element.
 */
#include "common/core/SignalListMessages.h"

#include <algorithm>
#include <memory>

namespace {

// Element types of the signal entries.
constexpr uint16_t kElemSrcId = 16;
constexpr uint16_t kElemDstId = 17;
constexpr uint16_t kElemStream = 257;
constexpr uint16_t kElemMoreStreams = 336;
constexpr uint16_t kElemNmosPair = 370;
constexpr uint16_t kElemNmosPairs = 371;

// Streams and pairs are numbered by a byte on the units; entries past the last number are
// ignored rather than wrapped onto earlier ones.
constexpr int kMaxStreamIndex = 255;

const tcChunkLayout kSrcLayout{12, true, 8, 9};
const tcChunkLayout kDstLayout{13, true, 10, 11};

// One audio channel as its container carries it. A channel counts only when all three arrived.
struct tcChannelEntry
{
    // Zero is also a valid index, so a missing element 21 cannot be seen from the value; the
    // decoder has to ask tcTlvSeen.
    uint16_t index = 0;
    tcSigChannel channel;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(21, self.index);
        v(22, self.channel.card);
        v(23, self.channel.circuit);
    }
};

// One LIO circuit as its container carries it: its index, the circuit and its hint as a text.
struct tcLioEntry
{
    uint16_t index = 0;
    tcSigLio lio;
    std::string hint;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(21, self.index);
        v(3, self.lio.remoteUnit);
        v(22, self.lio.card);
        v(23, self.lio.circuit);
        v(24, self.lio.input);
        v(25, self.lio.invert);
        v(26, self.lio.function);
        v(184, self.hint);
    }
};

std::string ReadString(const tcTlvElement& e)
{
    std::string text;
    TlvRead(e, text);
    return text;
}

// Decodes into a temporary entry and copies it to the record only once it is complete, so a
// partial container leaves the channel as it was. The index comes from the message and must be
// checked against the array size before use.
void DecodeChannel(const tcTlvElement& e, tcSignal& sig)
{
    tcChannelEntry entry;
    tcTlvSeen seen;
    TlvDecodeFieldsAt(entry, e.value, e.head.length, &seen, e.depth + 1);
    if (seen.Has(21) && seen.Has(22) && seen.Has(23) && entry.index < tcSignal::kChannelCount)
        sig.channels[entry.index] = entry.channel;
}

// The index is written inside each container, so the reader places a channel by that number and
// not by its order of arrival.
void EncodeChannels(std::vector<uint8_t>& out, const tcSignal& sig)
{
    for (size_t i = 0; i < sig.ChannelCount(); ++i) {
        const tcChannelEntry entry{uint16_t(i), sig.channels[i]};
        std::vector<uint8_t> inner;
        TlvEncodeFields(entry, inner);
        TlvPutNested(out, 14, inner);
    }
}

// All of the circuit's elements are required except the hint: a container without element 184 is
// still accepted and sets an empty hint.
void DecodeLio(const tcTlvElement& e, tcSignal& sig)
{
    tcLioEntry entry;
    tcTlvSeen seen;
    TlvDecodeFieldsAt(entry, e.value, e.head.length, &seen, e.depth + 1);
    const bool complete = seen.Has(21) && seen.Has(22) && seen.Has(23) && seen.Has(24) &&
                          seen.Has(25) && seen.Has(26);
    if (!complete || entry.index >= tcSignal::kLioCount)
        return;
    tcSigLio& lio = sig.lio[entry.index];
    lio = entry.lio;
    // No element carries this flag; the presence of a complete container is what marks the slot as
    // used. It must be set after the assignment above, which overwrites the whole slot.
    lio.inUse = 1;
    lio.SetHint(entry.hint);
}

// Unused slots are skipped, yet positions survive because each container names its slot: with
// slots 0 and 3 in use, two containers go out, with indexes 0 and 3.
void EncodeLio(std::vector<uint8_t>& out, const tcSignal& sig)
{
    for (size_t i = 0; i < tcSignal::kLioCount; ++i) {
        const tcSigLio& lio = sig.lio[i];
        if (!lio.inUse)
            continue;
        const tcLioEntry entry{uint16_t(i), lio, lio.GetHint()};
        std::vector<uint8_t> inner;
        TlvEncodeFields(entry, inner);
        TlvPutNested(out, 15, inner);
    }
}

// Name, location, description, width, alias and alias base: the head of both kinds of entry.
template <class Sig, class V>
void SignalHeadFields(Sig& sig, V& v)
{
    v.Custom(
        18, sig, [](const tcTlvElement& e, tcSignal& s) { s.SetName(ReadString(e)); },
        [](std::vector<uint8_t>& out, const tcSignal& s) { TlvPutString(out, 18, s.GetName()); });
    v.Custom(
        19, sig, [](const tcTlvElement& e, tcSignal& s) { s.SetLocation(ReadString(e)); },
        [](std::vector<uint8_t>& out, const tcSignal& s) {
            TlvPutString(out, 19, s.GetLocation());
        });
    v.Custom(
        184, sig, [](const tcTlvElement& e, tcSignal& s) { s.SetDescription(ReadString(e)); },
        [](std::vector<uint8_t>& out, const tcSignal& s) {
            TlvPutString(out, 184, s.GetDescription());
        });
    // A record holds eight channels, whatever width a unit claims.
    v.Custom(
        20, sig.width,
        [](const tcTlvElement& e, uint8_t& width) {
            TlvRead(e, width);
            // A claimed width of 12 is stored as 8, so later code may use the width as a bound for
            // the channel array.
            width = std::min<uint8_t>(width, tcSignal::kChannelCount);
        },
        [](std::vector<uint8_t>& out, uint8_t width) { TlvPutU8(out, 20, width); });
    v(29, sig.alias);
    v(212, sig.aliasBase);
}

template <class Sig, class V>
void SignalGainFields(Sig& sig, V& v)
{
    v(183, sig.gainType);
    v(96, sig.gainLevel);
    v(100, sig.balance);
    v(322, sig.aes67Visible);
}

// The whole record is passed because these elements repeat: decoding handles one container per
// call, while encoding writes all of them in one call.
template <class Sig, class V>
void SignalCircuitFields(Sig& sig, V& v)
{
    v.Custom(14, sig, DecodeChannel, EncodeChannels);
    v.Custom(15, sig, DecodeLio, EncodeLio);
}

// An id that is not present writes no element at all, so absence is not sent as an empty value.
// The element type is a parameter because sources and destinations use different numbers for it.
template <class Blob, class V>
void NmosIdField(uint16_t type, Blob& id, V& v)
{
    v.Custom(
        type, id,
        [](const tcTlvElement& e, tcOptBlob16& blob) {
            blob.SetBytes(std::vector<uint8_t>(e.value, e.value + e.head.length));
        },
        [type](std::vector<uint8_t>& out, const tcOptBlob16& blob) {
            if (blob.IsPresent())
                TlvWrite(out, type, blob.ToBytes());
        });
}

// Takes the starting stream by value, so whatever FromBytes leaves untouched keeps the value the
// caller passed in, and the caller's own stream is not changed.
tcSrcStream StreamFrom(const tcTlvElement& e, tcSrcStream stream)
{
    stream.FromBytes(e.value, e.head.length);
    return stream;
}

void PutStream(std::vector<uint8_t>& out, const tcSrcStream& stream)
{
    std::vector<uint8_t> bytes;
    stream.ToBytes(bytes);
    TlvWrite(out, kElemStream, bytes);
}

// A source entry while it is decoded or encoded: the record and the number of the next stream
// that a container of further streams fills.
template <class Sig>
struct tcSrcEntry
{
    // A reference, so decoding fills the caller's record directly. For encoding, Sig is a const
    // record type, which lets one Fields function serve both directions.
    Sig& sig;
    // Starts at 1 because stream 0 travels in its own elements directly in the entry.
    int nextStream = 1;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        auto& sig = self.sig;
        v(kElemSrcId, sig.id);
        SignalHeadFields(sig, v);
        v(147, sig.lioControlDst);
        v(218, sig.aesDetect);
        SignalGainFields(sig, v);
        v(337, sig.translatorLatency);
        SignalCircuitFields(sig, v);
        NmosIdField(368, sig.nmosId, v);
        v(70, sig.packetType);
        // Elements 69, 71 and 257 all describe stream 0: the address alone, the offset alone and
        // the full stream. Encoding writes all three from the same stream; in decoding, each
        // changes the stream already held in the record.
        v.Custom(
            69, sig,
            [](const tcTlvElement& e, tcSrcSignal& s) {
                uint32_t address = 0;
                TlvRead(e, address);
                s.SetStreamNumber(address, 0);
            },
            [](std::vector<uint8_t>& out, const tcSrcSignal& s) {
                TlvPutU32(out, 69, s.GetStream(0).streamAddress);
            });
        v.Custom(
            71, sig,
            [](const tcTlvElement& e, tcSrcSignal& s) {
                // Read, change and store back: SetStream takes a whole stream, so starting from an
                // empty one would lose the address that element 69 may already have set.
                tcSrcStream stream = s.GetStream(0);
                TlvRead(e, stream.streamOffset);
                s.SetStream(stream, 0);
            },
            [](std::vector<uint8_t>& out, const tcSrcSignal& s) {
                TlvPutU8(out, 71, s.GetStream(0).streamOffset);
            });
        v.Custom(
            kElemStream, sig,
            [](const tcTlvElement& e, tcSrcSignal& s) {
                s.SetStream(StreamFrom(e, s.GetStream(0)), 0);
            },
            [](std::vector<uint8_t>& out, const tcSrcSignal& s) {
                PutStream(out, s.GetStream(0));
            });
        // Passes the entry itself rather than the record, because decoding needs the nextStream
        // counter.
        v.Custom(
            kElemMoreStreams, self,
            [](const tcTlvElement& e, auto& entry) { DecodeMoreStreams(e, entry); },
            [](std::vector<uint8_t>& out, const auto& entry) { EncodeMoreStreams(out, entry); });
        v.Custom(kElemNmosPairs, sig, DecodePairs, EncodePairs);
    }

    // Streams carry no number of their own; position decides. The counter lives in the entry, so a
    // container of three fills streams 1 to 3 and a second container would go on at 4.
    template <class Self>
    static void DecodeMoreStreams(const tcTlvElement& e, Self& self)
    {
        e.WalkNested([&](const tcTlvElement& inner) {
            if (inner.head.type != kElemStream)
                return false;
            // The counter is an int so that it can reach 256 and stop the filling. A byte would
            // wrap to 0 and overwrite stream 0. Surplus streams still return true, as their type
            // is known.
            if (self.nextStream <= kMaxStreamIndex) {
                const auto index = static_cast<uint8_t>(self.nextStream++);
                self.sig.SetStream(StreamFrom(inner, self.sig.GetStream(index)), index);
            }
            return true;
        });
    }

    template <class Self>
    static void EncodeMoreStreams(std::vector<uint8_t>& out, const Self& self)
    {
        const std::vector<tcSrcStream> streams = self.sig.GetStreams();
        // Stream 0 has already been written under element 257, so a record with one stream or none
        // needs no container here.
        if (streams.size() <= 1)
            return;
        std::vector<uint8_t> inner;
        for (size_t i = 1; i < streams.size(); ++i)
            PutStream(inner, streams[i]);
        TlvPutNested(out, kElemMoreStreams, inner);
    }

    static void DecodePairs(const tcTlvElement& e, tcSrcSignal& s)
    {
        // Unlike nextStream, this counter is local, so pair numbers begin at 0 in each container.
        int next = 0;
        e.WalkNested([&](const tcTlvElement& inner) {
            if (inner.head.type != kElemNmosPair)
                return false;
            if (next <= kMaxStreamIndex) {
                tcOptBlob16Pair pair;
                pair.FromBytes(inner.value, inner.head.length);
                s.SetBlobPair(pair, static_cast<uint8_t>(next++));
            }
            return true;
        });
    }

    // Pairs are written in list order without a number, and that order is what gives them their
    // numbers when decoded. Without pairs the container is left out.
    static void EncodePairs(std::vector<uint8_t>& out, const tcSrcSignal& s)
    {
        const std::vector<tcOptBlob16Pair> pairs = s.GetBlobPairs();
        if (pairs.empty())
            return;
        std::vector<uint8_t> inner;
        for (const tcOptBlob16Pair& pair : pairs) {
            std::vector<uint8_t> bytes;
            pair.ToBytes(bytes);
            TlvWrite(inner, kElemNmosPair, bytes);
        }
        TlvPutNested(out, kElemNmosPairs, inner);
    }
};

template <class Sig>
struct tcDstEntry
{
    Sig& sig;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        auto& sig = self.sig;
        v(kElemDstId, sig.id);
        SignalHeadFields(sig, v);
        v(106, sig.silence);
        SignalGainFields(sig, v);
        SignalCircuitFields(sig, v);
        NmosIdField(369, sig.nmosId, v);
        // In a destination entry element 16 names the connected source; the destination's own id
        // is element 17. This is why the key element differs between the two lists.
        v(kElemSrcId, sig.connectedSource);
        v(28, sig.locked);
        // Element 257 may repeat here, and each occurrence appends one stream. That relies on the
        // record being new for each entry, as DecodeList makes it; decoding into a used record
        // would add to its old streams.
        v.Custom(
            kElemStream, sig.streams,
            [](const tcTlvElement& e, std::vector<tcSrcStream>& streams) {
                streams.push_back(StreamFrom(e, tcSrcStream{}));
            },
            [](std::vector<uint8_t>& out, const std::vector<tcSrcStream>& streams) {
                for (const tcSrcStream& stream : streams)
                    PutStream(out, stream);
            });
    }
};

// Walks a list body: markers set the chunk flags, and each entry container becomes a record when
// its key element arrived as a 32-bit value.
template <class Holder, template <class> class Entry>
int DecodeList(Holder& holder, const tcChunkLayout& layout, uint16_t keyElement,
               const uint8_t* body, size_t length)
{
    using Record = typename std::remove_reference<decltype(*holder.list.front())>::type;
    // List and flags are reset first, so a reused holder never mixes the new body with an earlier
    // one.
    holder.list.clear();
    holder.firstChunk = false;
    holder.lastChunk = false;
    TlvWalk(body, length, [&](const tcTlvElement& e) {
        if (e.head.type == layout.opening || e.head.type == layout.closing) {
            // Only an empty marker sets its flag; one with content is accepted as a known type but
            // changes nothing.
            if (e.head.length == 0)
                (e.head.type == layout.opening ? holder.firstChunk : holder.lastChunk) = true;
            return true;
        }
        if (e.head.type != layout.entry)
            return false;
        // The record lives on the heap and the entry refers to it there, so moving the pointer
        // into the list does not move the record. Without the key element the pointer is not
        // handed over and the record is freed at the end of this call.
        auto record = std::make_unique<Record>();
        Entry<Record> entry{*record};
        tcTlvSeen seen;
        TlvDecodeFieldsAt(entry, e.value, e.head.length, &seen, e.depth + 1);
        if (seen.Has(keyElement))
            holder.list.emplace_back(std::move(record));
        return true;
    });
    return 0;
}

template <class Holder, template <class> class Entry>
size_t EncodeList(const Holder& holder, const tcChunkLayout& layout, std::vector<uint8_t>& out)
{
    // Only firstChunk is passed on; the holder's lastChunk, which decoding sets, is not consulted
    // when encoding.
    return TlvEncodeChunk(out, layout, holder.firstChunk, holder.list,
                          [](const auto& held, std::vector<uint8_t>& inner) {
                              using Record = typename std::remove_reference<decltype(*held)>::type;
                              // The const record type makes the entry's reference read-only, so
                              // the encoding path cannot alter the held record.
                              const Entry<const Record> entry{*held};
                              tcTlvFieldWriter writer(inner);
                              Entry<const Record>::Fields(entry, writer);
                              return true;
                          });
}

} // namespace

size_t tlSrcPList::Encode(const tlSrcPList& holder, std::vector<uint8_t>& out)
{
    return EncodeList<tlSrcPList, tcSrcEntry>(holder, kSrcLayout, out);
}

int tlSrcPList::Decode(tlSrcPList& holder, const uint8_t* body, size_t length)
{
    return DecodeList<tlSrcPList, tcSrcEntry>(holder, kSrcLayout, kElemSrcId, body, length);
}

size_t tlDstPList::Encode(const tlDstPList& holder, std::vector<uint8_t>& out)
{
    return EncodeList<tlDstPList, tcDstEntry>(holder, kDstLayout, out);
}

int tlDstPList::Decode(tlDstPList& holder, const uint8_t* body, size_t length)
{
    return DecodeList<tlDstPList, tcDstEntry>(holder, kDstLayout, kElemDstId, body, length);
}
