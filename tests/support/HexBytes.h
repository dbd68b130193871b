#pragma once

#include <cstdint>
#include <vector>

// Builds a byte vector from hexadecimal text such as "00 1f 44 47": whitespace is ignored, so test
// vectors can be laid out element by element the way the wire tables show them. A malformed text
// is a bug in the test itself and aborts.
std::vector<uint8_t> HexBytes(const char* text);

// One element written out by hand: big-endian type and length, then the value. Independent of the
// production writers, so tests built from it catch faults that encoder and decoder share.
std::vector<uint8_t> El(uint16_t type, const std::vector<uint8_t>& value);
std::vector<uint8_t> El(uint16_t type, const char* hexValue);

// An element without a value, as the list markers are sent.
std::vector<uint8_t> Marker(uint16_t type);

// A text as the units send it: its characters and the closing NUL.
std::vector<uint8_t> Text(const char* text);

// A 32-bit value, big-endian.
std::vector<uint8_t> U32(uint32_t value);

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b);
