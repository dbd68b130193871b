#pragma once

#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "common/core/TlvFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Circuit and signal gains, silence detection, phantom power and the two utility mixers of a
// unit. Gains are signed, in the units of the gain limits; a circuit is a card and a circuit
// number. The list records are sent in chunks without markers: their Encode writes one chunk and
// returns the entries still to be sent, and the fields before a list open every chunk.

namespace tcIddK7Gui {

// The mixer number a mixer record carries when element 172 did not arrive.
constexpr uint8_t kNoMixer = 255;
// The bus a mixer input bus entry carries when element 174 did not arrive.
constexpr uint8_t kNoBus = 255;
// The mixer input or output an entry carries when element 175 did not arrive.
constexpr uint16_t kNoMixerPort = 0xFFFF;

// Mixer records mean nothing without their mixer: Decode returns 1 when no mixer number other
// than 255 arrived, 0 otherwise.
template <class R, class Base = tcTlvRecord<R>>
struct tcVMixRecord : Base
{
    int Decode(const uint8_t* body, size_t length)
    {
        this->DecodeFields(body, length);
        return static_cast<const R&>(*this).mixer == kNoMixer ? 1 : 0;
    }
};

struct tcGainInfoEntry
{
    uint8_t card = kSigNoCard;
    uint16_t circuit = kSigNoCircuit;
    int16_t level = 0;
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t step = 100;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(22, self.card);
        v(23, self.circuit);
        v(96, self.level);
        v(97, self.minimum);
        v(98, self.maximum);
        v(99, self.step);
    }
};

// "Input Gain Info" and "Output Gain Info": the gain range of each circuit.
struct tcGainInfo : tcTlvRecord<tcGainInfo>
{
    std::vector<tcGainInfoEntry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Entries(95, self.entries);
    }
};

struct tcGainLevelEntry
{
    uint8_t card = kSigNoCard;
    uint16_t circuit = kSigNoCircuit;
    int16_t level = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(22, self.card);
        v(23, self.circuit);
        v(96, self.level);
    }
};

// "Input Gain Level" and "Output Gain Level": circuit gains.
struct tcGainLevel : tcTlvChunkedRecord<tcGainLevel>
{
    std::vector<tcGainLevelEntry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Entries(95, self.entries);
    }
};

struct tcGainLevel2Entry
{
    uint32_t signalId = kNoSignal;
    int16_t gain = 0;
    int16_t secondGain = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(16, self.signalId);
        v(96, self.gain);
        v(100, self.secondGain);
    }
};

// "Input Gain Level2" and "Output Gain Level2": signal gains.
struct tcGainLevel2 : tcTlvChunkedRecord<tcGainLevel2>
{
    std::vector<tcGainLevel2Entry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Entries(95, self.entries);
    }
};

// Silence detection of one destination; durations as the silence detection rows keep them.
struct tcSilenceEntry
{
    uint32_t dstId = kNoSignal;
    int16_t threshold = -4000;
    uint16_t failoverDuration = 20;
    uint16_t failbackDuration = 20;
    bool autoFailover = false;
    bool autoFailback = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(17, self.dstId);
        v(107, self.threshold);
        v(108, self.failoverDuration);
        v(109, self.failbackDuration);
        v(110, self.autoFailover);
        v(111, self.autoFailback);
    }
};

struct tcSilenceConfig : tcTlvChunkedRecord<tcSilenceConfig>
{
    std::vector<tcSilenceEntry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Entries(112, self.entries);
    }
};

struct tcSilenceManual : tcTlvRecord<tcSilenceManual>
{
    uint32_t dstId = kNoSignal;
    uint8_t mux = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(17, self.dstId);
        v(113, self.mux);
    }
};

struct tcPhantomEntry
{
    uint8_t card = kSigNoCard;
    uint16_t circuit = kSigNoCircuit;
    bool on = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(22, self.card);
        v(23, self.circuit);
        v(182, self.on);
    }
};

// "Phantom Power Info"; an entry without a card is dropped.
struct tcPhantomPower : tcTlvChunkedRecord<tcPhantomPower>
{
    std::vector<tcPhantomEntry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Entries(179, self.entries,
                  [](const tcPhantomEntry& e, const tcTlvSeen&) { return e.card != kSigNoCard; });
    }
};

struct tcVMixOutputEntry
{
    uint16_t output = kNoMixerPort;
    int16_t level = 0;
    bool on = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(175, self.output);
        v(96, self.level);
        v(173, self.on);
    }
};

// "Output UMix"; an entry without an output is dropped.
struct tcVMixOutput : tcVMixRecord<tcVMixOutput, tcTlvChunkedRecord<tcVMixOutput>>
{
    uint8_t mixer = kNoMixer;
    std::vector<tcVMixOutputEntry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(172, self.mixer);
        v.Entries(95, self.entries, [](const tcVMixOutputEntry& e, const tcTlvSeen&) {
            return e.output != kNoMixerPort;
        });
    }
};

// "Setup UMix".
struct tcVMixSetup : tcVMixRecord<tcVMixSetup>
{
    uint8_t mixer = kNoMixer;
    bool enabled = false;
    uint16_t element201 = 1;
    std::string name;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(172, self.mixer);
        v(173, self.enabled);
        v(201, self.element201);
        v(83, self.name);
    }
};

struct tcVMixInputEntry
{
    uint16_t input = kNoMixerPort;
    bool on = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(175, self.input);
        v(173, self.on);
    }
};

// "Input UMix"; an entry without an input is dropped.
struct tcVMixInput : tcVMixRecord<tcVMixInput, tcTlvChunkedRecord<tcVMixInput>>
{
    uint8_t mixer = kNoMixer;
    std::vector<tcVMixInputEntry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(172, self.mixer);
        v.Entries(179, self.entries, [](const tcVMixInputEntry& e, const tcTlvSeen&) {
            return e.input != kNoMixerPort;
        });
    }
};

struct tcVMixInputBusEntry
{
    uint16_t input = kNoMixerPort;
    uint8_t bus = kNoBus;
    int16_t level = 0;
    int16_t secondLevel = 0;
    uint8_t rampUp = 0;
    uint8_t rampDown = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(175, self.input);
        v(174, self.bus);
        v(96, self.level);
        v(100, self.secondLevel);
        v(176, self.rampUp);
        v(177, self.rampDown);
    }
};

// "Input UMix Bus"; an entry without its input or its bus is dropped.
struct tcVMixInputBus : tcVMixRecord<tcVMixInputBus, tcTlvChunkedRecord<tcVMixInputBus>>
{
    uint8_t mixer = kNoMixer;
    std::vector<tcVMixInputBusEntry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(172, self.mixer);
        v.Entries(179, self.entries, [](const tcVMixInputBusEntry& e, const tcTlvSeen&) {
            return e.input != kNoMixerPort && e.bus != kNoBus;
        });
    }
};

// "Input UMix Duck".
struct tcVMixInputDuck : tcVMixRecord<tcVMixInputDuck>
{
    uint8_t mixer = kNoMixer;
    uint16_t input = kNoMixerPort;
    uint8_t bus = kNoBus;
    bool duckOn = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(172, self.mixer);
        v(175, self.input);
        v(174, self.bus);
        v(200, self.duckOn);
    }
};

// "UMix Lio Config": a 32-bit value for each of ten LIO function codes, sent as pairs of the code
// (element 26) followed by its value (element 192).
struct tcVMixLioConfig : tcVMixRecord<tcVMixLioConfig>
{
    static constexpr size_t kCodeCount = 10;
    // The codes in the order of `values` and of the pairs on the wire.
    static constexpr std::array<uint16_t, kCodeCount> kCodes{0, 1, 4, 6, 7, 8, 35, 36, 37, 38};
    // No code waits for its value.
    static constexpr uint16_t kNoCode = 999;

    uint8_t mixer = kNoMixer;
    std::array<uint32_t, kCodeCount> values{};
    // While decoding: the code of the last element 26 whose value has not arrived yet.
    uint16_t pendingCode = kNoCode;

    // The index of `code` in kCodes, or -1 for a code without a value.
    static int IndexOf(uint16_t code);

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(172, self.mixer);
        v.Custom(26, self, ReadCode, WritePairs);
        v.Custom(192, self, ReadValue, [](std::vector<uint8_t>&, const tcVMixLioConfig&) {});
    }

private:
    static void ReadCode(const tcTlvElement& e, tcVMixLioConfig& config);
    static void ReadValue(const tcTlvElement& e, tcVMixLioConfig& config);
    static void WritePairs(std::vector<uint8_t>& out, const tcVMixLioConfig& config);
};

} // namespace tcIddK7Gui
