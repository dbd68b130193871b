#pragma once

#include "common/core/SignalId.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Records of one source or destination signal as the device messages, the system database and the
// pages exchange them. They are plain values; only a source's streams and NMOS pairs are shared
// between threads, and those are reachable solely through the locked operations of tcSrcSignal.

constexpr uint8_t kSigNoCard = 0xFF;
constexpr uint16_t kSigNoCircuit = 0xFFFF;
constexpr uint16_t kSigNoFunction = 0xFFFF;

// Size of the hint fields, the terminating NUL included: 63 characters at most.
constexpr size_t kSigHintSize = 64;

// The limits a gain control of the given type allows, in the units of the gain messages.
struct tcGainLimits
{
    int min;
    int max;
    int step;
};

// Unknown types get a zero range with step 100.
const tcGainLimits& GainLimitsOf(uint8_t gainType);

// Polymorphic root of the signal records. Without a record behind it, a signal has gain type 0.
class tcBaseSignal
{
public:
    virtual ~tcBaseSignal() = default;

    // Limits of the gain control, chosen by GainType.
    virtual int GainMin() const;
    virtual int GainMax() const;
    virtual int GainStep() const;
    virtual int GainLevel() const { return 0; }
    virtual uint8_t GainType() const { return 0; }
};

// One hardware circuit carrying one audio channel of a signal.
struct tcSigChannel
{
    uint8_t card = kSigNoCard;
    uint16_t circuit = kSigNoCircuit;
};

// One logic I/O circuit of a signal.
struct tcSigLio
{
    uint8_t inUse = 0;
    uint16_t remoteUnit = 0;
    uint8_t card = kSigNoCard;
    uint16_t circuit = kSigNoCircuit;
    bool input = false;
    bool invert = false;
    // A code of the LIO function catalogue.
    uint16_t function = kSigNoFunction;
    char hint[kSigHintSize] = {};

    void SetHint(const std::string& text);
    std::string GetHint() const;
};

// What sources and destinations share.
class tcSignal : public tcBaseSignal
{
public:
    static constexpr size_t kChannelCount = 8;
    static constexpr size_t kLioCount = 12;
    static constexpr size_t kNameSize = 9;

    int GainLevel() const override { return gainLevel; }
    uint8_t GainType() const override { return gainType; }

    // Channels in use, bounded by the channels a record holds, whatever a message put in width.
    size_t ChannelCount() const;

    // At most the first 8 characters, anything outside printable ASCII shown as '_'.
    void SetName(const std::string& text);
    void SetLocation(const std::string& text);
    // At most the first 63 characters.
    void SetDescription(const std::string& text);
    // The texts up to their first NUL.
    std::string GetName() const;
    std::string GetLocation() const;
    std::string GetDescription() const;

    uint32_t id = kNoSignal;
    // For an alias, the signal it stands for; 0 otherwise.
    uint32_t aliasBase = 0;
    char name[kNameSize] = {};
    char location[kNameSize] = {};
    char hint[kSigHintSize] = {};
    // As received: may exceed kChannelCount, so loops over channels use ChannelCount.
    uint8_t width = 0;
    std::array<tcSigChannel, kChannelCount> channels{};
    std::array<tcSigLio, kLioCount> lio{};
    uint8_t gainType = 0;
    int16_t gainLevel = 0;
    int16_t balance = 0;
    bool alias = false;
    bool aes67Visible = false;
};

// The parameters of one AES67 stream.
struct tcSrcStream
{
    // Bytes of the wire value; shorter values carry only the leading kWireShortSize.
    static constexpr size_t kWireSize = 22;
    static constexpr size_t kWireShortSize = 16;

    // Shorter than kWireShortSize changes nothing; from there on the leading fields are read, and
    // the stream address, offset and width only when the value is exactly kWireSize bytes long.
    void FromBytes(const uint8_t* data, size_t size);
    // Appends the kWireSize bytes of the wire value.
    void ToBytes(std::vector<uint8_t>& out) const;

    // The grandmaster id as "00-1d-c1-ff-fe-00-00-01", bytes in stored order.
    std::string GmidText() const;
    // Reads hexadecimal parts separated by "-" into the grandmaster id bytes in order; parts beyond
    // the eighth are ignored, bytes without a part keep their values, each part is cut to its low
    // 8 bits and a part that is no number gives 0. An empty text changes nothing.
    void SetGmidText(const std::string& text);

    bool operator==(const tcSrcStream& other) const;
    bool operator!=(const tcSrcStream& other) const { return !(*this == other); }

    uint32_t streamAddress = 0;
    uint8_t streamOffset = 0;
    uint8_t streamWidth = 2;
    uint16_t port = 50100;
    uint8_t payloadType = 100;
    uint16_t samples = 12;
    // Only the low 8 bits travel on the wire.
    uint32_t encodingType = 0;
    std::array<uint8_t, 8> gmid{};
    // Only the low 8 bits travel on the wire.
    uint32_t refClock = 3;
    uint8_t domain = 0;
};

// An optional 16-byte identifier (an NMOS UUID).
class tcOptBlob16
{
public:
    static constexpr size_t kSize = 16;

    void Clear() { m_value.reset(); }
    // Present only for exactly kSize bytes of which at least one is non-zero: all zero is how
    // units say "no identifier" in some places.
    void Set(const uint8_t* bytes, size_t size);
    // Present for exactly kSize bytes, all zero included.
    void SetBytes(const std::vector<uint8_t>& bytes);
    // The kSize bytes, or an empty vector when absent.
    std::vector<uint8_t> ToBytes() const;
    bool IsPresent() const { return m_value.has_value(); }

    bool operator==(const tcOptBlob16& other) const { return m_value == other.m_value; }
    bool operator!=(const tcOptBlob16& other) const { return !(*this == other); }

private:
    std::optional<std::array<uint8_t, kSize>> m_value;
};

// The NMOS flow and sender identifiers of one stream.
struct tcOptBlob16Pair
{
    static constexpr size_t kWireSize = 2 * tcOptBlob16::kSize;

    // At least kWireSize bytes set flow and sender from the first 32; fewer make both absent.
    void FromBytes(const uint8_t* bytes, size_t size);
    // Appends flow then sender only when both are present; otherwise appends nothing.
    void ToBytes(std::vector<uint8_t>& out) const;

    bool operator==(const tcOptBlob16Pair& other) const
    {
        return flow == other.flow && sender == other.sender;
    }
    bool operator!=(const tcOptBlob16Pair& other) const { return !(*this == other); }

    tcOptBlob16 flow;
    tcOptBlob16 sender;
};

class tcDstSignal : public tcSignal
{
public:
    uint32_t connectedSource = kNoSignal;
    bool locked = false;
    // Silence detection enabled.
    uint8_t silence = 0;
    // Streams an AES67 destination receives. Used by one thread at a time, so not locked.
    std::vector<tcSrcStream> streams;
    tcOptBlob16 nmosId;
};

// A source signal. Its streams and NMOS pairs may be read and written by several threads at once:
// every operation on them takes the program-wide stream lock for its whole duration and copies in
// or out, and so does copying the record.
class tcSrcSignal : public tcSignal
{
public:
    // Starts with one default stream and one pair with both identifiers absent.
    tcSrcSignal() = default;

    // Stream `index`, or a default stream when the source has no such stream.
    tcSrcStream GetStream(uint8_t index) const;
    // Stores the stream at `index`, first adding default streams until it exists.
    void SetStream(const tcSrcStream& stream, uint8_t index);
    // Sets the stream address of stream `index`, first adding default streams until it exists.
    void SetStreamNumber(uint32_t streamAddress, uint8_t index);
    std::vector<tcSrcStream> GetStreams() const;
    // Replaces all streams. An empty vector leaves one default stream, since a source always has
    // stream 0.
    void SetStreams(const std::vector<tcSrcStream>& streams);

    std::vector<tcOptBlob16Pair> GetBlobPairs() const;
    void SetBlobPairs(const std::vector<tcOptBlob16Pair>& pairs);
    // Stores the pair at `index`, first adding empty pairs until it exists.
    void SetBlobPair(const tcOptBlob16Pair& pair, uint8_t index);

    uint8_t packetType = 0;
    uint32_t lioControlDst = kNoSignal;
    bool aesDetect = false;
    bool translatorLatency = false;
    tcOptBlob16 nmosId;

private:
    // The shared part of a source. Copying it takes the stream lock, so a source can be copied
    // while another thread changes its streams.
    struct tcGuarded
    {
        tcGuarded() = default;
        tcGuarded(const tcGuarded& other);
        tcGuarded& operator=(const tcGuarded& other);

        // Stream 0 first; never empty.
        std::vector<tcSrcStream> streams = std::vector<tcSrcStream>(1);
        // Per stream index: flow and sender.
        std::vector<tcOptBlob16Pair> nmosPairs = std::vector<tcOptBlob16Pair>(1);
    };

    tcGuarded m_guarded;
};
