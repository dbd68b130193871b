/*
 * Turns payloads of 24-bit multichannel samples into stereo PCM and hands the bytes out in
 * portions an audio output can take. A layout says which channels to read, ConvertListenPayload
 * appends the frames, and tcListenBuffer queues such bytes. The buffer's frame size has to match
 * ListenFrameBytes for the chosen format, or dropping old data would cut through a frame.
 */
#include "gui/listen/ListenConversion.h"

#include <algorithm>

namespace {

// A 24-bit big-endian sample in the upper 24 bits of a signed 32-bit value.
int32_t Sample(const uint8_t* p)
{
    // The sign bit lands in bit 31, so no sign extension is needed: FF FF FF becomes 0xFFFFFF00,
    // which is -256.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 |
                                static_cast<uint32_t>(p[1]) << 16 |
                                static_cast<uint32_t>(p[2]) << 8);
}

// Narrower formats keep the upper bytes and cut the rest without rounding: 0x12345600 as Int16 is
// written as 34 12. The pointer is moved on for the next sample.
void Put(char*& out, int32_t value, teListenSampleFormat format)
{
    const auto bits = static_cast<uint32_t>(value);
    switch (format) {
    case teListenSampleFormat::Int16:
        *out++ = static_cast<char>(bits >> 16);
        *out++ = static_cast<char>(bits >> 24);
        break;
    case teListenSampleFormat::Int24:
        *out++ = static_cast<char>(bits >> 8);
        *out++ = static_cast<char>(bits >> 16);
        *out++ = static_cast<char>(bits >> 24);
        break;
    case teListenSampleFormat::Int32:
        *out++ = static_cast<char>(bits);
        *out++ = static_cast<char>(bits >> 8);
        *out++ = static_cast<char>(bits >> 16);
        *out++ = static_cast<char>(bits >> 24);
        break;
    }
}

} // namespace

tcListenLayout LayoutForChannelMask(int mask)
{
    switch (mask) {
    case 1:
        return {2, 1, 0};
    case 2:
        return {2, 1, 1};
    // A source width of 8 makes ConvertListenPayload mix down.
    case 4:
        return {8, 8, 0};
    // Any other mask, 0 and 3 included, plays the whole stereo pair.
    default:
        return {2, 2, 0};
    }
}

int ListenFrameBytes(teListenSampleFormat format)
{
    switch (format) {
    case teListenSampleFormat::Int16:
        return 4;
    case teListenSampleFormat::Int24:
        return 6;
    case teListenSampleFormat::Int32:
        return 8;
    }
    return 0;
}

size_t ConvertListenPayload(const uint8_t* payload, size_t length, const tcListenLayout& layout,
                            teListenSampleFormat format, QByteArray& out)
{
    const bool mix = layout.srcWidth == 6 || layout.srcWidth == 8;
    // Widths other than 1, 6 and 8 read two channels, so a four-channel source plays its first
    // two.
    const size_t channelsRead = mix ? 3 : (layout.srcWidth == 1 ? 1 : 2);
    // A stream width of 0 counts as 1, which keeps the division below defined.
    const size_t frameSize = 3 * static_cast<size_t>(std::max<uint8_t>(layout.streamWidth, 1));
    const size_t first = 3 * static_cast<size_t>(layout.streamOffset);
    const size_t readBytes = 3 * channelsRead;
    // Also keeps the unsigned subtraction below from wrapping.
    if (length < first + readBytes)
        return 0;
    // The last frame needs only the channels read, not its full width. For a mix from eight
    // channels at offset 0, 57 bytes give (57 - 9) / 24 + 1 = 3 frames, the last starting at byte
    // 48.
    const size_t frames = (length - first - readBytes) / frameSize + 1;
    const int start = out.size();
    out.resize(start + static_cast<int>(frames) * ListenFrameBytes(format));
    // Taken after the resize, which may move the data.
    char* to = out.data() + start;
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* frame = payload + first + i * frameSize;
        int32_t left = Sample(frame);
        int32_t right = left;
        if (mix) {
            // Each part is halved before adding, so the sum cannot leave the 32-bit range.
            const int32_t centre = Sample(frame + 6) / 2;
            left = left / 2 + centre;
            right = Sample(frame + 3) / 2 + centre;
        } else if (channelsRead == 2) {
            right = Sample(frame + 3);
        }
        Put(to, left, format);
        Put(to, right, format);
    }
    return frames;
}

void tcListenBuffer::Reset(int frameBytes)
{
    m_pending.clear();
    m_frameBytes = std::max(frameBytes, 1);
    m_prebuffering = true;
    m_droppedFrames = 0;
}

void tcListenBuffer::Append(const QByteArray& frames)
{
    m_pending.append(frames);
    const int limit = kLimitFrames * m_frameBytes;
    if (m_pending.size() > limit) {
        const int excess = m_pending.size() - limit;
        // Rounded up to whole frames, so left and right stay aligned: with 6-byte frames, an
        // excess of 10 drops 12 bytes, or 2 frames.
        const int drop = (excess + m_frameBytes - 1) / m_frameBytes * m_frameBytes;
        m_pending.remove(0, drop);
        m_droppedFrames += static_cast<uint64_t>(drop / m_frameBytes);
    }
    // Once cleared, the flag stays so until Reset, even if the buffer runs empty.
    if (m_prebuffering && m_pending.size() >= kPrebufferFrames * m_frameBytes)
        m_prebuffering = false;
}

QByteArray tcListenBuffer::Take(int bytesFree, int periodSize)
{
    if (m_prebuffering || periodSize <= 0)
        return {};
    // With a period of 480, 1000 bytes free and 1500 pending, min(2, 3) periods give 960 bytes.
    const int n = std::min(bytesFree / periodSize, m_pending.size() / periodSize) * periodSize;
    if (n <= 0)
        return {};
    QByteArray taken = m_pending.left(n);
    m_pending.remove(0, n);
    return taken;
}
