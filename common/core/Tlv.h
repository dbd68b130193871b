#pragma once

#include "common/core/ByteCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Type-length-value elements: a big-endian 16-bit type, a big-endian 16-bit length, then exactly
// `length` value bytes, with no padding. Message bodies, announcement bodies and configuration
// files are all sequences of them, and container elements nest further sequences.

constexpr size_t kTlvHeaderSize = 4;
constexpr size_t kTlvMaxValue = 65535;
// Real messages nest two or three levels; the cap only stops hostile input from recursing deeply.
constexpr int kTlvMaxDepth = 8;

// An element head after reading, in host order.
struct tcTlvHeader
{
    uint16_t type = 0;
    uint16_t length = 0;
};

// Readers. The value pointer must hold head.length bytes (the walk below guarantees it). Each
// returns true when the element has the shape the field expects. The fixed-width and string
// readers clear their output on a wrong shape, so a malformed element resets the field it targets
// instead of leaving an older value behind; TlvGetBlob alone leaves its output untouched.
bool TlvGetU8(const tcTlvHeader& head, const uint8_t* value, uint8_t& out);
bool TlvGetBool(const tcTlvHeader& head, const uint8_t* value, bool& out);
bool TlvGetU16(const tcTlvHeader& head, const uint8_t* value, uint16_t& out);
bool TlvGetU32(const tcTlvHeader& head, const uint8_t* value, uint32_t& out);
bool TlvGetBlob(const tcTlvHeader& head, const uint8_t* value, void* out, size_t n);
bool TlvGetString(const tcTlvHeader& head, const uint8_t* value, std::string& out);
bool TlvGetBytes(const tcTlvHeader& head, const uint8_t* value, std::vector<uint8_t>& out);
bool TlvGetU32Array(const tcTlvHeader& head, const uint8_t* value, std::vector<uint32_t>& out);

// Writers append one complete element. A value that does not fit the 16-bit length field is
// dropped whole: a shortened length would desynchronise every element after it.
void TlvPutU8(std::vector<uint8_t>& out, uint16_t type, uint8_t value);
void TlvPutBool(std::vector<uint8_t>& out, uint16_t type, bool value);
void TlvPutU16(std::vector<uint8_t>& out, uint16_t type, uint16_t value);
void TlvPutU32(std::vector<uint8_t>& out, uint16_t type, uint32_t value);
void TlvPutBlob(std::vector<uint8_t>& out, uint16_t type, const void* data, size_t n);
void TlvPutString(std::vector<uint8_t>& out, uint16_t type, const std::string& value);
void TlvPutU32Array(std::vector<uint8_t>& out, uint16_t type, const std::vector<uint32_t>& values);
void TlvPutNested(std::vector<uint8_t>& out, uint16_t type, const std::vector<uint8_t>& inner);

// What one walk over an element sequence met. Decoders never fail on malformed input, but the
// counts let a caller log a bad body once.
struct tcTlvWalkResult
{
    int elements = 0;       // elements that fitted and were handed to the visitor
    int unknown = 0;        // of those, elements the visitor did not handle
    bool truncated = false; // a head or a value ran past the end; nothing of it was used
    bool tooDeep = false;   // nesting beyond kTlvMaxDepth; that sequence was not read
};

// One element as the walk hands it out. `value` points at head.length readable bytes and is only
// valid as long as the walked buffer is.
struct tcTlvElement
{
    tcTlvHeader head;
    const uint8_t* value = nullptr;
    int depth = 0;

    // Walks this element's value as a sequence of elements, one level deeper.
    template <typename Visitor>
    tcTlvWalkResult WalkNested(Visitor&& visit) const;
};

// The decode loop every decoder follows. `visit(const tcTlvElement&)` returns true for an element
// it handled and false for one it skipped. Each step advances exactly 4 + length bytes, so a
// zero-length element moves on by 4 and the loop always ends; an element whose head or value does
// not fit what remains ends the walk.
template <typename Visitor>
tcTlvWalkResult TlvWalk(const uint8_t* data, size_t size, Visitor&& visit, int depth = 0)
{
    tcTlvWalkResult result;
    if (depth > kTlvMaxDepth) {
        result.tooDeep = true;
        return result;
    }
    tcByteReader reader(data, size);
    while (!reader.AtEnd()) {
        tcTlvElement element;
        element.depth = depth;
        if (!reader.GetU16(element.head.type) || !reader.GetU16(element.head.length) ||
            !reader.GetSpan(element.head.length, element.value)) {
            result.truncated = true;
            break;
        }
        ++result.elements;
        if (!visit(static_cast<const tcTlvElement&>(element)))
            ++result.unknown;
    }
    return result;
}

template <typename Visitor>
tcTlvWalkResult tcTlvElement::WalkNested(Visitor&& visit) const
{
    return TlvWalk(value, head.length, std::forward<Visitor>(visit), depth + 1);
}
