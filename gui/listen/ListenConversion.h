#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Where a source lies in the stream a unit multicasts for listening.
struct tcListenLayout
{
    uint8_t streamWidth = 2;  // channels per frame of the stream
    uint8_t srcWidth = 2;     // channels of the listened source
    uint8_t streamOffset = 0; // the source's first channel within a frame
};

// The layout a unit's listen answer gives by its channel mask when the source has no stream
// record of its own: 1 and 2 pick one channel of a stereo stream, 4 an eight-channel stream.
[[nodiscard]] tcListenLayout LayoutForChannelMask(int mask);

// The stereo sample formats the listen output writes: signed little-endian integers of 16, 24
// (three bytes) or 32 bits.
enum class teListenSampleFormat {
    Int16,
    Int24,
    Int32,
};

[[nodiscard]] int ListenFrameBytes(teListenSampleFormat format);

// Turns one payload of 24-bit big-endian samples into stereo frames appended to `out` and returns
// their number. A frame of the stream is 3 bytes per channel of its width; the source starts at
// its offset in each. Mono is played on both sides, and sources of 6 or 8 channels are mixed down:
// each side is half its own channel plus half the third one, halves truncated towards zero. A
// frame is converted only when every channel it reads lies within the payload.
size_t ConvertListenPayload(const uint8_t* payload, size_t length, const tcListenLayout& layout,
                            teListenSampleFormat format, QByteArray& out);

// The converted bytes waiting for the output. Playing starts once a third of a second is
// pending, and only whole periods are written. While the output takes nothing the buffer keeps
// the latest two seconds and drops the oldest frames beyond.
class tcListenBuffer
{
public:
    static constexpr int kPrebufferFrames = 16000;
    static constexpr int kLimitFrames = 96000;

    explicit tcListenBuffer(int frameBytes = 6) { Reset(frameBytes); }

    // Empties the buffer and waits for the prebuffer again.
    void Reset(int frameBytes);
    void Append(const QByteArray& frames);
    bool IsPrebuffering() const { return m_prebuffering; }
    int Size() const { return m_pending.size(); }
    // How many frames were dropped for the limit since the last Reset.
    uint64_t DroppedFrames() const { return m_droppedFrames; }
    // Takes the bytes to write now: as many whole periods as are pending and fit `bytesFree`;
    // nothing while prebuffering or for a period of 0.
    [[nodiscard]] QByteArray Take(int bytesFree, int periodSize);

private:
    QByteArray m_pending;
    int m_frameBytes = 6;
    bool m_prebuffering = true;
    uint64_t m_droppedFrames = 0;
};
