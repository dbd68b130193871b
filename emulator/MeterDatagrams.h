#pragma once

#include <cstdint>
#include <vector>

// Meter datagrams written out by hand, independent of the parser, so that a fault the parser and
// a builder could share cannot hide. Sizes are whatever the caller gives: the tests forge records
// whose length byte lies.

// The 20-byte head: "Quill K7 Meter 1", unit id and system id, big-endian.
std::vector<uint8_t> MeterHead(uint16_t unitId, uint16_t systemId);

// A record: type, length byte, two spare bytes, payload. `lengthByte` < 0 writes the payload's
// own size.
std::vector<uint8_t> MeterRecord(uint8_t type, const std::vector<uint8_t>& payload,
                                 int lengthByte = -1);

// A level block payload of `size` bytes with sub-format `sub`: entry k is (peak `base` + k, bar
// `base` + k + 1), each modulo 256.
std::vector<uint8_t> LevelPayload(uint8_t sub, int size, uint8_t base);

// A channel block payload (type 20) for `firstChannel`, entries filled as LevelPayload does.
std::vector<uint8_t> ChannelBlockPayload(uint16_t firstChannel, uint8_t base);

// The end marker record.
std::vector<uint8_t> MeterEnd();

// A typical datagram of a unit of about 1.2 kB: temperature, clock, LIO pins and words, two
// 132-byte level blocks of each direction and three more, silence, both mixer slots, processor
// load, AES status, uptime, and the end marker.
std::vector<uint8_t> TypicalMeterDatagram(uint16_t unitId, uint16_t systemId, uint8_t base);
