/*
 * Builds meter datagrams as byte vectors: a 20-byte head, then records of a four-byte header and a
 * payload, then an end record. The payload helpers fill in values counted up from a base, so a
 * reader can tell which position a value came from.
 */
#include "emulator/MeterDatagrams.h"

#include <cstring>

std::vector<uint8_t> MeterHead(uint16_t unitId, uint16_t systemId)
{
    std::vector<uint8_t> out(20);
    // Copies the 16 characters without the terminating zero; both ids follow high byte first, so
    // 0x0102 becomes 1, 2.
    std::memcpy(out.data(), "Quill K7 Meter 1", 16);
    out[16] = uint8_t(unitId >> 8);
    out[17] = uint8_t(unitId);
    out[18] = uint8_t(systemId >> 8);
    out[19] = uint8_t(systemId);
    return out;
}

// A negative lengthByte writes the payload's real size; any other value is written as given, even
// if it disagrees with the payload. Only the low eight bits are kept.
std::vector<uint8_t> MeterRecord(uint8_t type, const std::vector<uint8_t>& payload, int lengthByte)
{
    std::vector<uint8_t> out{type, uint8_t(lengthByte < 0 ? payload.size() : size_t(lengthByte)),
                             0xEE, 0xEE};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> LevelPayload(uint8_t sub, int size, uint8_t base)
{
    std::vector<uint8_t> out(size_t(size), 0);
    out[0] = sub;
    // Fills whole pairs only: size 132 gives 65 pairs, the last at bytes 130 and 131. With base 10
    // they run 10, 11, then 11, 12. Byte 1 stays 0, as does a last byte without a partner.
    for (int k = 0; 3 + 2 * k < size; ++k) {
        out[size_t(2 + 2 * k)] = uint8_t(base + k);
        out[size_t(3 + 2 * k)] = uint8_t(base + k + 1);
    }
    return out;
}

std::vector<uint8_t> ChannelBlockPayload(uint16_t firstChannel, uint8_t base)
{
    // Four leading bytes and 96 pairs make 196.
    std::vector<uint8_t> out(196, 0);
    out[2] = uint8_t(firstChannel >> 8);
    out[3] = uint8_t(firstChannel);
    for (int k = 0; k < 96; ++k) {
        out[size_t(4 + 2 * k)] = uint8_t(base + k);
        out[size_t(5 + 2 * k)] = uint8_t(base + k + 1);
    }
    return out;
}

std::vector<uint8_t> MeterEnd()
{
    // Written out by hand, since MeterRecord would put 0xEE in the last two bytes.
    return {255, 0, 0, 0};
}

std::vector<uint8_t> TypicalMeterDatagram(uint16_t unitId, uint16_t systemId, uint8_t base)
{
    std::vector<uint8_t> out = MeterHead(unitId, systemId);
    const auto add = [&out](const std::vector<uint8_t>& record) {
        out.insert(out.end(), record.begin(), record.end());
    };
    add(MeterRecord(0, {0, 0, 0x01, 0x2C}));
    add(MeterRecord(1, {0, 26, 3, 14, 0, 9, 30, 15}));
    add(MeterRecord(2, {0, 0, 0x00, 0x0F, 0x00, 0xF0, 0x0F, 0x00}));
    // Each level record gets its own base so that their values differ; sums wrap at 256, so base
    // 250 plus 6 gives 0.
    add(MeterRecord(3, LevelPayload(1, 132, base)));
    add(MeterRecord(4, LevelPayload(1, 132, uint8_t(base + 1))));
    add(MeterRecord(16, LevelPayload(0, 132, uint8_t(base + 2))));
    add(MeterRecord(17, LevelPayload(0, 132, uint8_t(base + 3))));
    add(MeterRecord(5, LevelPayload(0, 132, uint8_t(base + 4))));
    add(MeterRecord(7, LevelPayload(0, 132, uint8_t(base + 5))));
    add(MeterRecord(14, LevelPayload(0, 132, uint8_t(base + 6))));
    add(MeterRecord(6, {0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0}));
    add(MeterRecord(9, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}));
    add(MeterRecord(10, {1, 0, 0, 0, base, 200, 1, 201, 2, 202, 3, 203}));
    add(MeterRecord(10, {1, 0, 1, 0, base, 210, 4, 211, 5, 212, 6, 213}));
    add(MeterRecord(13, {1, 0, 0x01, 0xC2}));
    add(MeterRecord(18, {0, 0, 0, 0}));
    add(MeterRecord(19, {0, 0, 0, 0, 0x10, 0x0E, 0, 0, 0, 0, 0, 0}));
    add(MeterEnd());
    return out;
}
