// The unit hub against emulated units on loopback, beside plain loopback TCP measured in the same
// run:
// - start-up: from 100 units being announced to every one configured with its 96 sources and 78
//   destinations stored in the system database (wall time per start-up);
// - frames per second from an emulated unit through the link's receive thread, the queued hand-over
//   and the dispatch to a handler, for 16-byte and 15000-byte bodies;
// - the same byte stream through a plain loopback TCP connection read by a thread that does
//   nothing with it, which is the ceiling of the link.
// Run it inside the test network: scripts/in-test-network build/bench/bench_hub_startup
#include "bench/HubBench.h"
#include "common/core/tcFrameHeader.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

constexpr int kUnits = 100;
constexpr uint16_t kBenchMsgId = 200; // no handler of the program takes it
constexpr int kWaitMs = 60000;

void BM_HubStartup(benchmark::State& state)
{
    tcUnitEmulator emulator;
    for (int id = 1; id <= kUnits; ++id) {
        tcEmulatedTrellConfig config;
        config.unitId = static_cast<uint16_t>(id);
        config.name = "Bench " + std::to_string(id);
        if (!emulator.AddUnit(config)) {
            state.SkipWithError("emulated unit cannot listen");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        tcDbController::GetInstance().ClearSystemTables();
        auto hub = std::make_unique<tcSquareManager>(BenchHubTimings());
        state.ResumeTiming();
        for (int id = 1; id <= kUnits; ++id)
            hub->AddSquare(emulator.Announcement(id));
        if (!RunUntil([&] { return hub->ConfiguredIds().size() == kUnits; }, kWaitMs))
            state.SkipWithError("not every unit came up");
        state.PauseTiming();
        hub->RemoveAllSquares();
        hub->SetClosing();
        hub.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["units"] = kUnits;
}

// Frames of the given body size, as many as make about 8 MiB, in one buffer.
std::vector<uint8_t> FrameStream(size_t bodySize, int& frames)
{
    frames =
        static_cast<int>(std::max<size_t>((size_t{8} << 20) / (bodySize + kFrameHeaderSize), 1000));
    std::vector<uint8_t> frame;
    (void)BuildFrame(kBenchMsgId, std::vector<uint8_t>(bodySize, 0x5A), frame);
    std::vector<uint8_t> stream;
    stream.reserve(frame.size() * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        stream.insert(stream.end(), frame.begin(), frame.end());
    return stream;
}

void SetRates(benchmark::State& state, int frames, size_t bytes)
{
    state.counters["frames/s"] = benchmark::Counter(double(frames) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}

void BM_LinkToDispatch(benchmark::State& state)
{
    const size_t bodySize = static_cast<size_t>(state.range(0));
    int frames = 0;
    const std::vector<uint8_t> stream = FrameStream(bodySize, frames);
    tcUnitEmulator emulator;
    tcEmulatedTrellConfig config;
    config.unitId = 1;
    config.sourceCount = 0;
    config.destinationCount = 0;
    tcSquareManager hub(BenchHubTimings());
    int dispatched = 0;
    hub.SetHandler(kBenchMsgId, [&](int, const uint8_t*, int) { ++dispatched; });
    if (!emulator.AddUnit(config)) {
        state.SkipWithError("emulated unit cannot listen");
        return;
    }
    hub.AddSquare(emulator.Announcement(1));
    if (!RunUntil([&] { return hub.IsSquareConnected(1); }, kWaitMs)) {
        state.SkipWithError("no link");
        return;
    }
    for (auto _ : state) {
        dispatched = 0;
        if (!emulator.SendRaw(1, stream) ||
            !RunUntil([&] { return dispatched == frames; }, kWaitMs))
            state.SkipWithError("frames lost");
    }
    SetRates(state, frames, stream.size());
    hub.RemoveAllSquares();
    hub.SetClosing();
}

// The same stream through a plain loopback connection, read in 4096-byte pieces and dropped.
void BM_LoopbackTcp(benchmark::State& state)
{
    const size_t bodySize = static_cast<size_t>(state.range(0));
    int frames = 0;
    const std::vector<uint8_t> stream = FrameStream(bodySize, frames);
    const tcLoopbackTcpPair link;
    if (!link.ok()) {
        state.SkipWithError("cannot connect on loopback");
        return;
    }
    const int writer = link.client();
    const int reader = link.peer();
    for (auto _ : state) {
        std::thread drain([&] {
            uint8_t buffer[4096];
            size_t got = 0;
            while (got < stream.size()) {
                const ssize_t n = recv(reader, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                got += static_cast<size_t>(n);
            }
        });
        size_t sent = 0;
        while (sent < stream.size()) {
            const ssize_t n = send(writer, stream.data() + sent, stream.size() - sent, 0);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        drain.join();
    }
    SetRates(state, frames, stream.size());
}

BENCHMARK(BM_HubStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoopbackTcp)->Arg(16)->Arg(15000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkToDispatch)->Arg(16)->Arg(15000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunHubBenchmarks(argc, argv);
}
