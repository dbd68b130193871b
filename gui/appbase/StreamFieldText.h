#pragma once

#include <QString>

#include <cstdint>

// The texts of an AES67 stream's fields as the stream tables, the stream editor and the signal
// page show them; a value outside its list reads "Unknown".

// "0.25ms", "1.00ms" or "5.00ms" for 12, 48 or 240 samples per packet.
QString PacketTimeName(int samples);
// 0 "24 Bit Interleaved", 1 "16 Bit Interleaved".
QString EncodingName(uint32_t encoding);
// 0 metronome, 1 PTP, 2 AVB, 3 the system default.
QString ClockTypeName(uint32_t clockType);
