// Feeds arbitrary bytes to the frame parser in arbitrary chunks. Besides the sanitizers' checks,
// every split of the same stream must deliver the same frames, and every frame must be valid.
#include "common/core/tcRxParser.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Recorder : public IddComms::tcRxParser
{
public:
    std::vector<std::string> frames;

protected:
    void OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length) override
    {
        if (!header.IsValid() || length != header.payloadLength)
            std::abort();
        std::string frame(reinterpret_cast<const char*>(&header.msgId), sizeof header.msgId);
        frame.append(reinterpret_cast<const char*>(payload), length);
        frames.push_back(std::move(frame));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the chunk sizes; the rest is the stream.
    const uint8_t seed = data[0];
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    Recorder whole;
    whole.Feed(stream, length);

    Recorder chunked;
    size_t pos = 0;
    size_t step = 0;
    while (pos < length) {
        const size_t chunk = 1 + (seed * 31 + step++ * 17) % 97;
        const size_t n = chunk < length - pos ? chunk : length - pos;
        chunked.Feed(stream + pos, n);
        pos += n;
    }
    if (whole.frames != chunked.frames)
        std::abort();
    return 0;
}
