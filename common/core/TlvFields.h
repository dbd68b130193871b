#pragma once

#include "common/core/Tlv.h"
#include "common/core/tcFrameHeader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Every message record states its elements once, in the order its encoder writes them:
//
//   struct tcLockRequest {
//       uint32_t dstId = 0xFFFF;
//       bool lock = false;
//       template <class Self, class V> static void Fields(Self& self, V& v) {
//           v(17, self.dstId);
//           v(28, self.lock);
//       }
//   };
//
// TlvDecodeFields runs the one decode loop and hands each element to the field of its type;
// TlvEncodeFields writes the fields in list order. The member's C++ type picks the element form:
// uint8_t, bool, uint16_t/int16_t and uint32_t are 1, 1, 2 and 4 bytes; std::string a NUL-ended
// text; std::vector<uint8_t> raw bytes; std::vector<uint32_t> an array of 32-bit values;
// std::array<uint8_t, N> a blob of exactly N bytes. Odd fields use the named kinds of the visitors
// (Marker, Repeated, Entries, Nested, Custom) rather than a hand-written loop.

// Element types read successfully while decoding one record or entry, for the few records whose
// behaviour depends on whether an element was present with the right shape.
class tcTlvSeen
{
public:
    void Mark(uint16_t type)
    {
        if (!Has(type))
            m_types.push_back(type);
    }
    bool Has(uint16_t type) const
    {
        return std::find(m_types.begin(), m_types.end(), type) != m_types.end();
    }

private:
    std::vector<uint16_t> m_types;
};

// Typed element reads and writes, chosen by the member's type.
inline bool TlvRead(const tcTlvElement& e, uint8_t& out)
{
    return TlvGetU8(e.head, e.value, out);
}
inline bool TlvRead(const tcTlvElement& e, bool& out)
{
    return TlvGetBool(e.head, e.value, out);
}
inline bool TlvRead(const tcTlvElement& e, uint16_t& out)
{
    return TlvGetU16(e.head, e.value, out);
}
inline bool TlvRead(const tcTlvElement& e, int16_t& out)
{
    uint16_t raw = 0;
    const bool ok = TlvGetU16(e.head, e.value, raw);
    out = static_cast<int16_t>(raw);
    return ok;
}
inline bool TlvRead(const tcTlvElement& e, uint32_t& out)
{
    return TlvGetU32(e.head, e.value, out);
}
inline bool TlvRead(const tcTlvElement& e, std::string& out)
{
    return TlvGetString(e.head, e.value, out);
}
inline bool TlvRead(const tcTlvElement& e, std::vector<uint8_t>& out)
{
    return TlvGetBytes(e.head, e.value, out);
}
inline bool TlvRead(const tcTlvElement& e, std::vector<uint32_t>& out)
{
    return TlvGetU32Array(e.head, e.value, out);
}
template <size_t N>
bool TlvRead(const tcTlvElement& e, std::array<uint8_t, N>& out)
{
    return TlvGetBlob(e.head, e.value, out.data(), N);
}

inline void TlvWrite(std::vector<uint8_t>& out, uint16_t type, uint8_t value)
{
    TlvPutU8(out, type, value);
}
inline void TlvWrite(std::vector<uint8_t>& out, uint16_t type, bool value)
{
    TlvPutBool(out, type, value);
}
inline void TlvWrite(std::vector<uint8_t>& out, uint16_t type, uint16_t value)
{
    TlvPutU16(out, type, value);
}
inline void TlvWrite(std::vector<uint8_t>& out, uint16_t type, int16_t value)
{
    TlvPutU16(out, type, static_cast<uint16_t>(value));
}
inline void TlvWrite(std::vector<uint8_t>& out, uint16_t type, uint32_t value)
{
    TlvPutU32(out, type, value);
}
inline void TlvWrite(std::vector<uint8_t>& out, uint16_t type, const std::string& value)
{
    TlvPutString(out, type, value);
}
inline void TlvWrite(std::vector<uint8_t>& out, uint16_t type, const std::vector<uint8_t>& value)
{
    TlvPutBlob(out, type, value.data(), value.size());
}
inline void TlvWrite(std::vector<uint8_t>& out, uint16_t type, const std::vector<uint32_t>& value)
{
    TlvPutU32Array(out, type, value);
}
template <size_t N>
void TlvWrite(std::vector<uint8_t>& out, uint16_t type, const std::array<uint8_t, N>& value)
{
    TlvPutBlob(out, type, value.data(), N);
}

template <class R>
tcTlvWalkResult TlvDecodeFieldsAt(R& record, const uint8_t* body, size_t length, tcTlvSeen* seen,
                                  int depth);

// The rule of every visitor that reads: one element goes to the field that lists its type, the
// first field of that type taking it.
class tcTlvElementTaker
{
public:
    bool Handled() const { return m_handled; }

protected:
    explicit tcTlvElementTaker(const tcTlvElement& element) : m_e(element) {}

    // Whether the field of `type` takes the element.
    bool Take(uint16_t type)
    {
        if (m_handled || m_e.head.type != type)
            return false;
        m_handled = true;
        return true;
    }

    const tcTlvElement& m_e;

private:
    bool m_handled = false;
};

// Hands one element to the field that lists its type.
class tcTlvFieldReader : public tcTlvElementTaker
{
public:
    tcTlvFieldReader(const tcTlvElement& element, tcTlvSeen& seen)
        : tcTlvElementTaker(element), m_seen(seen)
    {}

    template <class T>
    void operator()(uint16_t type, T& field)
    {
        if (Take(type) && TlvRead(m_e, field))
            m_seen.Mark(type);
    }

    // A member wider than its element, such as a 32-bit field sent as 16 bits; the third argument
    // names the wire type: v.Narrow(61, self.unitType, uint16_t{}).
    template <class T, class Wire>
    void Narrow(uint16_t type, T& field, Wire)
    {
        Wire value{};
        if (!Take(type))
            return;
        const bool ok = TlvRead(m_e, value);
        field = static_cast<T>(value);
        if (ok)
            m_seen.Mark(type);
    }

    // An empty element that marks the start or the end of a chunked series. Only a marker of
    // length 0 counts; one with a value is ignored.
    void Marker(uint16_t type, bool& seen)
    {
        if (Take(type) && m_e.head.length == 0)
            seen = true;
    }

    // A repeated element, each occurrence appended; occurrences past `max` are ignored.
    template <class T>
    void Repeated(uint16_t type, std::vector<T>& values,
                  size_t max = std::numeric_limits<size_t>::max())
    {
        if (!Take(type) || values.size() >= max)
            return;
        T value{};
        TlvRead(m_e, value);
        values.push_back(value);
    }

    // One container element per entry; each entry starts from its defaults and is kept when
    // `keep(entry, seen)` agrees (by default always).
    template <class List>
    void Entries(uint16_t type, List& list)
    {
        Entries(type, list, [](const auto&, const tcTlvSeen&) { return true; });
    }
    template <class List, class Keep>
    void Entries(uint16_t type, List& list, Keep&& keep)
    {
        if (!Take(type))
            return;
        typename List::value_type entry{};
        tcTlvSeen entrySeen;
        TlvDecodeFieldsAt(entry, m_e.value, m_e.head.length, &entrySeen, m_e.depth + 1);
        if (keep(static_cast<const typename List::value_type&>(entry), entrySeen))
            list.push_back(std::move(entry));
    }

    // A single container holding a sub-record's elements.
    template <class R>
    void Nested(uint16_t type, R& sub)
    {
        if (Take(type))
            TlvDecodeFieldsAt(sub, m_e.value, m_e.head.length, nullptr, m_e.depth + 1);
    }

    // A field with rules of its own: `decode(element, member)` reads it. The member is passed in
    // rather than captured so that one field list serves the reader and the const writer. A
    // decoder that returns bool tells whether the element had the right shape, for tcTlvSeen.
    template <class T, class Decode, class Encode>
    void Custom(uint16_t type, T& member, Decode&& decode, Encode&&)
    {
        if (!Take(type))
            return;
        if constexpr (std::is_same_v<decltype(decode(m_e, member)), bool>) {
            if (decode(m_e, member))
                m_seen.Mark(type);
        } else {
            decode(m_e, member);
        }
    }

private:
    tcTlvSeen& m_seen;
};

// Appends the fields in list order.
class tcTlvFieldWriter
{
public:
    explicit tcTlvFieldWriter(std::vector<uint8_t>& out) : m_out(out) {}

    template <class T>
    void operator()(uint16_t type, const T& field)
    {
        TlvWrite(m_out, type, field);
    }

    template <class T, class Wire>
    void Narrow(uint16_t type, const T& field, Wire)
    {
        TlvWrite(m_out, type, static_cast<Wire>(field));
    }

    void Marker(uint16_t type, bool seen)
    {
        if (seen)
            TlvPutBlob(m_out, type, nullptr, 0);
    }

    template <class T>
    void Repeated(uint16_t type, const std::vector<T>& values,
                  size_t max = std::numeric_limits<size_t>::max())
    {
        for (size_t i = 0; i < values.size() && i < max; ++i)
            TlvWrite(m_out, type, values[i]);
    }

    template <class List, class... Keep>
    void Entries(uint16_t type, const List& list, Keep&&...)
    {
        for (const auto& entry : list)
            Nested(type, entry);
    }

    template <class R>
    void Nested(uint16_t type, const R& sub)
    {
        std::vector<uint8_t> inner;
        tcTlvFieldWriter writer(inner);
        R::Fields(sub, writer);
        TlvPutNested(m_out, type, inner);
    }

    // `encode(out, member)` appends whatever elements the field writes, possibly none.
    template <class T, class Decode, class Encode>
    void Custom(uint16_t, const T& member, Decode&&, Encode&& encode)
    {
        encode(m_out, member);
    }

private:
    std::vector<uint8_t>& m_out;
};

template <class R>
tcTlvWalkResult TlvDecodeFieldsAt(R& record, const uint8_t* body, size_t length, tcTlvSeen* seen,
                                  int depth)
{
    tcTlvSeen local;
    tcTlvSeen& marks = seen ? *seen : local;
    return TlvWalk(
        body, length,
        [&](const tcTlvElement& e) {
            tcTlvFieldReader reader(e, marks);
            R::Fields(record, reader);
            return reader.Handled();
        },
        depth);
}

// Resets the record to its defaults, then decodes the body into it. Never fails on malformed
// input: what does not fit keeps its default. `seen`, when given, learns which elements were read
// with the right shape.
template <class R>
tcTlvWalkResult TlvDecodeFields(R& record, const uint8_t* body, size_t length,
                                tcTlvSeen* seen = nullptr)
{
    record = R{};
    return TlvDecodeFieldsAt(record, body, length, seen, 0);
}

// Empties `out`, then writes the record's elements in list order.
template <class R>
void TlvEncodeFields(const R& record, std::vector<uint8_t>& out)
{
    out.clear();
    tcTlvFieldWriter writer(out);
    R::Fields(record, writer);
}

// The element types that frame a chunked list: an optional opening and closing marker around one
// container per entry.
struct tcChunkLayout
{
    uint16_t entry = 0;
    bool hasMarkers = false;
    uint16_t opening = 0;
    uint16_t closing = 0;
};

// Writes as many entries from the front of `entries` as fit one frame body, leaving room for the
// closing marker, and returns how many are still to be sent. The opening marker goes only into a
// first chunk and the closing marker only into the chunk that empties the list.
// `encodeEntry(entry, out)` appends one entry's own elements and returns false for an entry it
// refuses to send; a refused entry is written nowhere but still counts as done, so the series
// still ends with its closing marker, and it is counted in `refused` when that is given.
// `head` holds elements that every chunk repeats ahead of its marker and entries, such as the
// mixer a list belongs to; they count against the frame body like the entries.
// An entry too large for any chunk, even the first with nothing else in it, is refused the same
// way: left in the list it would stop every later chunk, and the sender would never see the end.
template <class List, class EncodeEntry>
size_t TlvEncodeChunk(std::vector<uint8_t>& out, const std::vector<uint8_t>& head,
                      const tcChunkLayout& layout, bool firstChunk, const List& entries,
                      EncodeEntry&& encodeEntry, size_t* refused = nullptr)
{
    out = head;
    if (firstChunk && layout.hasMarkers)
        TlvPutBlob(out, layout.opening, nullptr, 0);
    const size_t fixedSize = head.size() + (layout.hasMarkers ? kTlvHeaderSize : 0);
    size_t remaining = entries.size();
    std::vector<uint8_t> inner;
    for (const auto& entry : entries) {
        inner.clear();
        if (!encodeEntry(entry, inner) ||
            fixedSize + kTlvHeaderSize + inner.size() + kTlvHeaderSize > kFrameMaxPayload) {
            --remaining;
            if (refused)
                ++*refused;
            continue;
        }
        if (out.size() + kTlvHeaderSize + inner.size() + kTlvHeaderSize > kFrameMaxPayload)
            break;
        TlvPutNested(out, layout.entry, inner);
        --remaining;
    }
    if (remaining == 0 && layout.hasMarkers)
        TlvPutBlob(out, layout.closing, nullptr, 0);
    return remaining;
}

template <class List, class EncodeEntry>
size_t TlvEncodeChunk(std::vector<uint8_t>& out, const tcChunkLayout& layout, bool firstChunk,
                      const List& entries, EncodeEntry&& encodeEntry, size_t* refused = nullptr)
{
    return TlvEncodeChunk(out, {}, layout, firstChunk, entries,
                          std::forward<EncodeEntry>(encodeEntry), refused);
}

// Writes one chunk of a record whose list is chunked without markers: the fields listed before
// its one v.Entries list open every chunk, then as many entries as fit. Fields listed after the
// list would follow the entries without counting against the frame body, so such records list
// their entries last.
class tcTlvChunkWriter
{
public:
    explicit tcTlvChunkWriter(std::vector<uint8_t>& out) : m_out(out) {}

    size_t Remaining() const { return m_remaining; }

    template <class T>
    void operator()(uint16_t type, const T& field)
    {
        TlvWrite(m_out, type, field);
    }

    template <class List, class... Keep>
    void Entries(uint16_t type, const List& list, Keep&&...)
    {
        const std::vector<uint8_t> head = m_out;
        m_remaining = TlvEncodeChunk(m_out, head, tcChunkLayout{type}, false, list,
                                     [](const auto& entry, std::vector<uint8_t>& inner) {
                                         TlvEncodeFields(entry, inner);
                                         return true;
                                     });
    }

private:
    std::vector<uint8_t>& m_out;
    size_t m_remaining = 0;
};

// Empties `out`, writes one chunk of the record and returns the entries still to be sent.
template <class R>
size_t TlvEncodeChunkFields(const R& record, std::vector<uint8_t>& out)
{
    out.clear();
    tcTlvChunkWriter writer(out);
    R::Fields(record, writer);
    return writer.Remaining();
}

// Gives a record that lists its fields the Decode and Encode of every message record. A record
// with rules beyond its field list (a mandatory element, defaults that depend on what arrived)
// declares its own Decode and calls DecodeFields.
template <class R>
struct tcTlvRecord
{
    int Decode(const uint8_t* body, size_t length)
    {
        DecodeFields(body, length);
        return 0;
    }
    void Encode(std::vector<uint8_t>& out) const
    {
        TlvEncodeFields(static_cast<const R&>(*this), out);
    }

protected:
    tcTlvWalkResult DecodeFields(const uint8_t* body, size_t length, tcTlvSeen* seen = nullptr)
    {
        return TlvDecodeFields(static_cast<R&>(*this), body, length, seen);
    }
};

// A record whose list is chunked without markers: Encode writes one chunk and returns the number
// of entries still to be sent (see TlvEncodeChunkFields).
template <class R>
struct tcTlvChunkedRecord : tcTlvRecord<R>
{
    size_t Encode(std::vector<uint8_t>& out) const
    {
        return TlvEncodeChunkFields(static_cast<const R&>(*this), out);
    }
};
