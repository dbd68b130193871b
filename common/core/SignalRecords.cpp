/*
 * Implements the records of a signal: bounded texts, gain limits, and the wire forms of streams
 * and NMOS identifiers. Texts enter fixed char fields through StoreText and leave through TextOf,
 * so the stored bytes stay NUL-terminated. A source's streams and NMOS pairs sit behind one
 * program-wide mutex, which each accessor and each copy of the guarded part holds while it copies
 * values in or out. Setters that take an index grow the vector first, under the same lock, so the
 * element they write exists.
 */
#include "common/core/SignalRecords.h"

#include "common/core/ByteCodec.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcScopedLock.h"
#include "common/os/tcMutex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Indexed by gain type; entry 0 also serves every type without limits of its own.
constexpr tcGainLimits kGainLimits[] = {
    {0, 0, 100},        // none
    {-1800, 1800, 50},  // 1
    {0, 8000, 100},     // 2
    {-6000, 0, 300},    // 3
    {2000, 8000, 100},  // 4
    {-1800, 7800, 100}, // 5
};

// Guards the streams and NMOS pairs of every source. Built on first use and never destroyed, so
// threads still running while the program ends can take it safely.
tcMutex& StreamLock()
{
    // The language runs this initializer once even when several threads arrive together, so they
    // all get the same mutex.
    static tcMutex* const lock = new tcMutex;
    return *lock;
}

// A fixed text field up to its first NUL, never past its end even when a writer filled all of it.
template <size_t N>
std::string TextOf(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Stores at most N - 1 bytes of the text, up to its first NUL, and clears the rest of the field.
template <size_t N>
void StoreText(char (&field)[N], const char* text)
{
    // Cleared before the text is read, so the text must not point into this same field. The last
    // byte is never copied over and stays the terminator: with N = 9, "ABCDEFGHIJ" is stored as
    // "ABCDEFGH".
    std::fill_n(field, N, '\0');
    const size_t length = strnlen(text, N - 1);
    std::copy_n(text, length, field);
}

// Only grows: index 3 on a one-element vector gives four elements, the new ones
// default-constructed, while a smaller index changes nothing. For a source's vectors the caller
// must already hold the stream lock, since resizing may move the elements.
template <typename T>
void GrowTo(std::vector<T>& values, uint8_t index)
{
    if (values.size() <= index)
        values.resize(size_t{index} + 1);
}

} // namespace

const tcGainLimits& GainLimitsOf(uint8_t gainType)
{
    // The bound check comes first, so type 3 gives -6000 to 0 in steps of 300, while type 6 and
    // above read entry 0. The table lives as long as the program, so the reference stays valid.
    return gainType < std::size(kGainLimits) ? kGainLimits[gainType] : kGainLimits[0];
}

// GainType is virtual, so for a tcSignal the limits follow its gainType field, without an override
// of this method there.
int tcBaseSignal::GainMin() const
{
    return GainLimitsOf(GainType()).min;
}

int tcBaseSignal::GainMax() const
{
    return GainLimitsOf(GainType()).max;
}

int tcBaseSignal::GainStep() const
{
    return GainLimitsOf(GainType()).step;
}

void tcSigLio::SetHint(const std::string& text)
{
    StoreText(hint, text.c_str());
}

std::string tcSigLio::GetHint() const
{
    return TextOf(hint);
}

size_t tcSignal::ChannelCount() const
{
    // A width of 12 gives 8, which keeps loops inside the channels array while width itself still
    // holds 12.
    return std::min<size_t>(width, kChannelCount);
}

void tcSignal::SetName(const std::string& text)
{
    // The temporary that CopyBounded returns lives to the end of this statement, so the pointer
    // stays valid while StoreText copies from it.
    StoreText(name, CopyBounded(text.c_str()).c_str());
}

void tcSignal::SetLocation(const std::string& text)
{
    StoreText(location, CopyBounded(text.c_str()).c_str());
}

void tcSignal::SetDescription(const std::string& text)
{
    // Unlike the name and location, the description skips CopyBounded: its bytes go in unchanged,
    // cut after 63.
    StoreText(hint, text.c_str());
}

std::string tcSignal::GetName() const
{
    return TextOf(name);
}

std::string tcSignal::GetLocation() const
{
    return TextOf(location);
}

std::string tcSignal::GetDescription() const
{
    return TextOf(hint);
}

void tcSrcStream::FromBytes(const uint8_t* data, size_t size)
{
    if (!data || size < kWireShortSize)
        return;
    tcByteReader reader(data, size);
    // The wire gives the encoding and the reference clock one byte each while the record holds 32
    // bits, so both are read here first and widened below.
    uint8_t encodingByte = 0;
    uint8_t refClockByte = 0;
    const uint8_t* gmidBytes = nullptr;
    // Cannot fail: the size was checked above.
    static_cast<void>(reader.GetU16(port) && reader.GetU8(payloadType) && reader.GetU16(samples) &&
                      reader.GetU8(encodingByte) && reader.GetSpan(gmid.size(), gmidBytes) &&
                      reader.GetU8(refClockByte) && reader.GetU8(domain));
    encodingType = encodingByte;
    std::copy_n(gmidBytes, gmid.size(), gmid.begin());
    refClock = refClockByte;
    // Sizes 16 to 21, or above 22, stop here and leave address, offset and width as they were. A
    // caller who wants defaults for them starts from a fresh stream.
    if (size != kWireSize)
        return;
    static_cast<void>(reader.GetU32(streamAddress) && reader.GetU8(streamOffset) &&
                      reader.GetU8(streamWidth));
}

void tcSrcStream::ToBytes(std::vector<uint8_t>& out) const
{
    // The order must match FromBytes: 2 + 1 + 2 + 1 + 8 + 1 + 1 makes the 16 leading bytes, and 4
    // + 1 + 1 more makes 22. An encodingType of 0x1234 goes out as 0x34.
    AppendU16BE(out, port);
    AppendU8(out, payloadType);
    AppendU16BE(out, samples);
    AppendU8(out, static_cast<uint8_t>(encodingType));
    out.insert(out.end(), gmid.begin(), gmid.end());
    AppendU8(out, static_cast<uint8_t>(refClock));
    AppendU8(out, domain);
    AppendU32BE(out, streamAddress);
    AppendU8(out, streamOffset);
    AppendU8(out, streamWidth);
}

std::string tcSrcStream::GmidText() const
{
    return Mac8ToStr(gmid.data());
}

void tcSrcStream::SetGmidText(const std::string& text)
{
    if (text.empty())
        return;
    std::vector<std::string> parts;
    SplitStr(parts, text, "-", true);
    // Both bounds are needed, as the text may have fewer or more than eight parts. Parsing ends at
    // the first character that is no hex digit: "1g" gives 1, and "1ff" is cut to 0xff.
    for (size_t i = 0; i < parts.size() && i < gmid.size(); ++i)
        gmid[i] = static_cast<uint8_t>(std::strtoul(parts[i].c_str(), nullptr, 16));
}

bool tcSrcStream::operator==(const tcSrcStream& other) const
{
    // Compares all 32 bits of encodingType and refClock, so two streams can differ here and still
    // produce the same wire bytes.
    return streamAddress == other.streamAddress && streamOffset == other.streamOffset &&
           streamWidth == other.streamWidth && port == other.port &&
           payloadType == other.payloadType && samples == other.samples &&
           encodingType == other.encodingType && gmid == other.gmid && refClock == other.refClock &&
           domain == other.domain;
}

void tcOptBlob16::Set(const uint8_t* bytes, size_t size)
{
    // Reset first, so that rejected input leaves the identifier absent instead of keeping the old
    // one. The size is tested before the bytes are scanned, so a short buffer is not read past its
    // end.
    m_value.reset();
    if (!bytes || size != kSize || std::all_of(bytes, bytes + kSize, [](uint8_t b) { return !b; }))
        return;
    m_value.emplace();
    std::copy_n(bytes, kSize, m_value->begin());
}

void tcOptBlob16::SetBytes(const std::vector<uint8_t>& bytes)
{
    m_value.reset();
    if (bytes.size() != kSize)
        return;
    m_value.emplace();
    std::copy(bytes.begin(), bytes.end(), m_value->begin());
}

std::vector<uint8_t> tcOptBlob16::ToBytes() const
{
    if (!m_value)
        return {};
    return std::vector<uint8_t>(m_value->begin(), m_value->end());
}

void tcOptBlob16Pair::FromBytes(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < kWireSize) {
        flow.Clear();
        sender.Clear();
        return;
    }
    // Bytes 0 to 15 are the flow, 16 to 31 the sender. SetBytes is used instead of Set, so a half
    // that is all zero still counts as present and ToBytes writes it back.
    const uint8_t* const middle = bytes + tcOptBlob16::kSize;
    flow.SetBytes(std::vector<uint8_t>(bytes, middle));
    sender.SetBytes(std::vector<uint8_t>(middle, middle + tcOptBlob16::kSize));
}

void tcOptBlob16Pair::ToBytes(std::vector<uint8_t>& out) const
{
    // The wire form tells the halves apart by position alone, so a single identifier could not be
    // recognised by FromBytes.
    if (!flow.IsPresent() || !sender.IsPresent())
        return;
    const auto flowBytes = flow.ToBytes();
    const auto senderBytes = sender.ToBytes();
    out.insert(out.end(), flowBytes.begin(), flowBytes.end());
    out.insert(out.end(), senderBytes.begin(), senderBytes.end());
}

tcSrcSignal::tcGuarded::tcGuarded(const tcGuarded& other)
{
    // The copies are made in the body, not in an initializer list, because initializers would read
    // the other source before the lock is held.
    tcScopedLock lock(StreamLock());
    streams = other.streams;
    nmosPairs = other.nmosPairs;
}

tcSrcSignal::tcGuarded& tcSrcSignal::tcGuarded::operator=(const tcGuarded& other)
{
    // One lock covers both sides, so two threads assigning in opposite directions cannot block
    // each other by lock order. The struct declares no move operations, so moving a source comes
    // through these copies too.
    tcScopedLock lock(StreamLock());
    streams = other.streams;
    nmosPairs = other.nmosPairs;
    return *this;
}

tcSrcStream tcSrcSignal::GetStream(uint8_t index) const
{
    tcScopedLock lock(StreamLock());
    // The returned copy is complete before the lock is released.
    return index < m_guarded.streams.size() ? m_guarded.streams[index] : tcSrcStream();
}

void tcSrcSignal::SetStream(const tcSrcStream& stream, uint8_t index)
{
    tcScopedLock lock(StreamLock());
    GrowTo(m_guarded.streams, index);
    m_guarded.streams[index] = stream;
}

void tcSrcSignal::SetStreamNumber(uint32_t streamAddress, uint8_t index)
{
    // Changes the one field under a single lock. GetStream followed by SetStream would release it
    // in between and could overwrite another thread's change.
    tcScopedLock lock(StreamLock());
    GrowTo(m_guarded.streams, index);
    m_guarded.streams[index].streamAddress = streamAddress;
}

std::vector<tcSrcStream> tcSrcSignal::GetStreams() const
{
    tcScopedLock lock(StreamLock());
    return m_guarded.streams;
}

void tcSrcSignal::SetStreams(const std::vector<tcSrcStream>& streams)
{
    tcScopedLock lock(StreamLock());
    m_guarded.streams = streams;
    // Done under the same lock as the assignment, so no reader meets a source without stream 0.
    if (m_guarded.streams.empty())
        m_guarded.streams.emplace_back();
}

std::vector<tcOptBlob16Pair> tcSrcSignal::GetBlobPairs() const
{
    tcScopedLock lock(StreamLock());
    return m_guarded.nmosPairs;
}

void tcSrcSignal::SetBlobPairs(const std::vector<tcOptBlob16Pair>& pairs)
{
    tcScopedLock lock(StreamLock());
    // An empty vector is stored as it is, without a default pair; SetBlobPair grows it again when
    // needed.
    m_guarded.nmosPairs = pairs;
}

void tcSrcSignal::SetBlobPair(const tcOptBlob16Pair& pair, uint8_t index)
{
    tcScopedLock lock(StreamLock());
    GrowTo(m_guarded.nmosPairs, index);
    m_guarded.nmosPairs[index] = pair;
}
