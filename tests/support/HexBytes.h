#pragma once

#include <cstdint>
#include <vector>

// Builds a byte vector from hexadecimal text such as "00 1f 44 47": whitespace is ignored, so test
// vectors can be laid out element by element the way the wire tables show them. A malformed text
// is a bug in the test itself and aborts.
std::vector<uint8_t> HexBytes(const char* text);
