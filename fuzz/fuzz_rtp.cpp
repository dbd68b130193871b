// Arbitrary datagrams through the listen stream's header check and, when it accepts them, the
// payload walk of the conversion, from a buffer of exactly their size. The last byte of the
// input picks the stream's layout and the output format, so every width, offset and mix is
// reached; the converted size must match the frames reported.
#include "gui/listen/ListenConversion.h"
#include "gui/listen/RtpPacket.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 2000)
        return 0;
    const uint8_t pick = data[size - 1];
    const size_t length = size - 1;
    const std::unique_ptr<uint8_t[]> datagram(new uint8_t[length == 0 ? 1 : length]);
    if (length > 0)
        std::memcpy(datagram.get(), data, length);

    tcRtpHeader header;
    if (CheckRtpPacket(datagram.get(), length, 100, header) != teRtpVerdict::Accepted)
        return 0;
    tcRtpSequence sequence;
    static_cast<void>(sequence.Next(header.sequence));
    const tcListenLayout layout{uint8_t(pick & 0x0F), uint8_t((pick >> 4) & 0x07),
                                uint8_t((pick >> 2) & 0x0F)};
    const auto format = teListenSampleFormat(pick % 3);
    QByteArray out;
    const size_t frames = ConvertListenPayload(datagram.get() + tcRtpHeader::kSize,
                                               length - tcRtpHeader::kSize, layout, format, out);
    if (out.size() != int(frames) * ListenFrameBytes(format))
        std::abort();
    return 0;
}
