#pragma once

#include <cstddef>
#include <cstdint>

// The log datagrams of the units and of the desktop program: 'L', 'O', three 16-bit words, then the
// text. Sent to the system log group, where the logger records them and relays system lines to the
// desktop program's log window on the local host.
namespace LogDatagram {
constexpr uint8_t kMagic0 = 0x4C;
constexpr uint8_t kMagic1 = 0x4F;
constexpr size_t kHeaderSize = 8;
constexpr uint32_t kGroup = 0xEE262626; // 238.38.38.38
constexpr uint16_t kSystemPort = 52001;
constexpr uint16_t kLioPort = 52008;
constexpr uint32_t kRelayAddress = 0x7F000001; // the desktop program's log window listens here
} // namespace LogDatagram
