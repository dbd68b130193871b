#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

// The latest meter and status values one unit multicast. A value type: copying it copies the
// channel blocks. Level blocks hold their payload as received: byte 0 the sub-format, byte 1
// unread, then two-byte level entries (peak mark, bar level) from byte 2.
struct tcTrellMeterRec
{
    static constexpr int kClockTextSize = 40;
    static constexpr int kLevelBlockSize = 132;
    static constexpr int kShortLevelBlockSize = 36;
    static constexpr int kLevelEntries = 64;
    static constexpr int kMixerSlotSize = 12;
    static constexpr int kMixerSlots = 2;
    static constexpr int kUptimeSize = 12;
    static constexpr int kChannelBlockSize = 196;
    static constexpr int kChannelBlockEntries = 96;
    static constexpr int kAesStatusSize = 4;

    using tLevelBlock = std::array<uint8_t, kLevelBlockSize>;
    // A level block's entries as level words (see LevelWord), entry k at index k.
    using tLevelWords = std::array<uint16_t, kLevelEntries>;
    using tChannelBlock = std::array<uint8_t, kChannelBlockSize>;

    struct tLioPins
    {
        uint8_t format = 0;
        uint8_t byte1 = 0;
        std::array<uint16_t, 3> masks{};
    };
    struct tLioWords
    {
        uint8_t format = 0;
        uint8_t byte1 = 0;
        std::array<uint32_t, 4> words{};
    };
    struct tSilence
    {
        uint8_t format = 0;
        uint8_t byte1 = 0;
        std::array<uint16_t, 4> words{};
    };

    // NUL-terminated local date and time, UTF-8; empty for an invalid date.
    std::array<char, kClockTextSize> clockText{};
    uint16_t temperature = 0; // signed tenths of a degree Celsius
    uint16_t cpuLoad = 0;
    tLevelBlock levels3{};
    tLevelBlock levels4{};
    tLioPins lioPins;
    tLioWords lioWords;
    tSilence silence;
    std::array<std::array<uint8_t, kMixerSlotSize>, kMixerSlots> mixer{};
    tLevelBlock levels16{};
    tLevelBlock levels17{};
    std::array<uint8_t, kUptimeSize> uptime{};
    tLevelBlock levels5{};
    // Keyed by the block's first channel, ascending.
    std::map<uint16_t, tChannelBlock> channelBlocks;
    tLevelBlock levels7{};
    tLevelBlock levels14{};
    std::array<uint8_t, kAesStatusSize> aesStatus{};
    // The clock payload `clockText` was written from: the text is formatted again only when the
    // time changed, not for every datagram of the same second.
    std::array<uint8_t, 8> clockPayload{};

    void Reset() { *this = tcTrellMeterRec(); }

    // Seconds, from the uptime payload's bytes 4-7, least significant first.
    [[nodiscard]] uint32_t UptimeSeconds() const;
};

// Entry `index` of a level block as a level word (low byte peak mark, high byte bar level); 0 for
// an index outside the block's 64 entries.
[[nodiscard]] uint16_t LevelWord(const tcTrellMeterRec::tLevelBlock& block, int index);
// Every entry of a level block as a level word.
[[nodiscard]] tcTrellMeterRec::tLevelWords LevelWords(const tcTrellMeterRec::tLevelBlock& block);
