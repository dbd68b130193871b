// Frame reassembly throughput on a long stream of mixed frames, fed in 1-byte and 4096-byte
// pieces, beside a plain memcpy of the same bytes in the same run: the parser copies every payload
// byte once, so memcpy is its natural ceiling.
#include "common/core/tcRxParser.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

class CountingParser : public IddComms::tcRxParser
{
public:
    size_t frames = 0;

protected:
    void OnFrame(tcFrameHeader, const uint8_t*, uint16_t) override { ++frames; }
};

struct MixedStream
{
    std::vector<uint8_t> bytes;
    size_t frames = 0;
};

// Mostly small control messages, some signal-list sized bodies, a few full frames, and now and
// then a few bytes of garbage between frames.
const MixedStream& Stream()
{
    static const MixedStream stream = [] {
        MixedStream s;
        std::mt19937 random(42);
        std::uniform_int_distribution<int> kind(0, 99);
        std::uniform_int_distribution<int> byte(0, 255);
        while (s.bytes.size() < 16u << 20) {
            const int k = kind(random);
            const size_t length = k < 70 ? 8 + k : k < 97 ? 1000 + 50 * k : kFrameMaxPayload;
            std::vector<uint8_t> body(length);
            for (auto& b : body)
                b = static_cast<uint8_t>(byte(random));
            std::vector<uint8_t> frame;
            if (BuildFrame(static_cast<uint16_t>(1 + k % 97), body, frame)) {
                s.bytes.insert(s.bytes.end(), frame.begin(), frame.end());
                ++s.frames;
            }
            if (k % 10 == 0)
                s.bytes.insert(s.bytes.end(), {0x00, 0x44, 0x13});
        }
        return s;
    }();
    return stream;
}

void BM_Feed(benchmark::State& state)
{
    const MixedStream& stream = Stream();
    const size_t chunk = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        CountingParser parser;
        for (size_t pos = 0; pos < stream.bytes.size(); pos += chunk)
            parser.Feed(stream.bytes.data() + pos, std::min(chunk, stream.bytes.size() - pos));
        if (parser.frames != stream.frames)
            state.SkipWithError("frames lost");
        benchmark::DoNotOptimize(parser.frames);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
}
BENCHMARK(BM_Feed)->Arg(1)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state)
{
    const MixedStream& stream = Stream();
    std::vector<uint8_t> target(stream.bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), stream.bytes.data(), stream.bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

} // namespace
