/*
 * Turns hex text into bytes and builds big-endian wire elements from them, which `+` joins into a
 * message body; bytes are split off by shifts, so the host's byte order does not matter.
 */
#include "tests/support/HexBytes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::vector<uint8_t> HexBytes(const char* text)
{
    std::vector<uint8_t> bytes;
    // The first digit of a pair, or -1 between bytes; whitespace leaves it alone, so it may even
    // split a pair.
    int high = -1;
    for (const char* p = text; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p)))
            continue;
        const int digit = HexDigit(*p);
        if (digit < 0) {
            std::fprintf(stderr, "HexBytes: bad character '%c' in \"%s\"\n", *p, text);
            std::abort();
        }
        if (high < 0) {
            high = digit;
        } else {
            // For "1f", 1 << 4 | 15 gives 0x1f.
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        std::fprintf(stderr, "HexBytes: odd number of digits in \"%s\"\n", text);
        std::abort();
    }
    return bytes;
}

std::vector<uint8_t> El(uint16_t type, const std::vector<uint8_t>& value)
{
    // The length counts the value alone, not these four bytes: a three-byte value gives 00 03.
    std::vector<uint8_t> bytes{uint8_t(type >> 8), uint8_t(type), uint8_t(value.size() >> 8),
                               uint8_t(value.size())};
    bytes.insert(bytes.end(), value.begin(), value.end());
    return bytes;
}

std::vector<uint8_t> El(uint16_t type, const char* hexValue)
{
    return El(type, HexBytes(hexValue));
}

std::vector<uint8_t> Marker(uint16_t type)
{
    // The vector is spelled out because a bare {} would pick the `const char*` overload with a
    // null pointer.
    return El(type, std::vector<uint8_t>{});
}

std::vector<uint8_t> Text(const char* text)
{
    std::vector<uint8_t> bytes(text, text + std::strlen(text));
    bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> U32(uint32_t value)
{
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

// `a` is a copy, so the caller's left operand stays unchanged.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
