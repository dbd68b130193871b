#pragma once

#include <cstddef>
#include <cstdint>

// Checksums selected by a mode number, in incremental (CrcInit, CrcUpdate..., CrcFinal) and
// one-shot (CrcCompute) forms. Any other mode passes the value through unchanged, so a caller
// with an unknown mode gets 0 from CrcCompute rather than a wrong checksum of another kind.
// Every function may be called from any thread: the lookup tables are built once, on first use.

// CRC-32 as in zlib and Ethernet (reflected 0x04C11DB7, start 0xFFFFFFFF, final complement).
constexpr int kCrcMode32 = 0;
// CRC-16/CCITT-FALSE (0x1021 not reflected, start 0xFFFF, no final XOR).
constexpr int kCrcMode16 = 1;

// Builds the lookup tables ahead of time, so the first checksum does not pay for them. Calling it
// is optional and harmless more than once.
void CrcInitTables();

[[nodiscard]] uint32_t CrcInit(int mode);

// Feeds `length` bytes from `data`; a null `data` feeds nothing.
[[nodiscard]] uint32_t CrcUpdate(uint32_t crc, const uint8_t* data, size_t length, int mode);

// Feeds the characters of `text` without its terminating NUL; a null `text` feeds nothing.
[[nodiscard]] uint32_t CrcUpdateStr(uint32_t crc, const char* text, int mode);

[[nodiscard]] uint32_t CrcUpdateByte(uint32_t crc, uint8_t byte, int mode);

// Feeds the four bytes of `value` most significant first, as the value travels on the wire.
[[nodiscard]] uint32_t CrcUpdateU32(uint32_t crc, uint32_t value, int mode);

[[nodiscard]] uint32_t CrcFinal(uint32_t crc, int mode);

[[nodiscard]] uint32_t CrcCompute(const uint8_t* data, size_t length, int mode);
