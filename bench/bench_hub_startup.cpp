// The unit hub against emulated units on loopback, beside plain loopback TCP measured in the same
// run:
// - start-up: from 100 units being announced to every one configured with its 96 sources and 78
//   destinations stored in the system database (wall time per start-up);
// - frames per second from an emulated unit through the link's receive thread, the queued
// hand-over,
//   the hub's check of the body's elements and the dispatch to a handler, for 16-byte and
//   15000-byte bodies of one element each;
// - the same byte stream through a plain loopback TCP connection read by a thread that does
//   nothing with it, which is the ceiling of the link; the two rates are printed side by side.
// Run it inside the test network: scripts/in-test-network build/bench/bench_hub_startup
#include "bench/HubBench.h"
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "common/core/Tlv.h"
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

#include <cstdio>
#include <string>
#include <thread>

namespace {

const int kUnits = BenchSize(100, 4);
constexpr uint16_t kBenchMsgId = 200; // no handler of the program takes it
constexpr uint16_t kBenchElement = 1;
const int kBodySizes[] = {16, kFrameMaxPayload};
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
        tcSystemState system;
        auto hub = std::make_unique<tcSquareManager>(system, tcDbController::GetInstance(),
                                                     BenchHubTimings());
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

// Frames of the given body size, as many as make about 8 MiB, in one buffer; each body is one
// element, which the hub takes as well-formed. Empty when the body cannot be framed.
std::vector<uint8_t> FrameStream(size_t bodySize, int& frames)
{
    std::vector<uint8_t> body;
    if (bodySize >= kTlvHeaderSize) {
        const std::vector<uint8_t> value(bodySize - kTlvHeaderSize, 0x5A);
        TlvPutBlob(body, kBenchElement, value.data(), value.size());
    }
    std::vector<uint8_t> frame;
    if (body.size() != bodySize || !BuildFrame(kBenchMsgId, body, frame))
        return {};
    frames = static_cast<int>(std::max<size_t>(
        BenchSize(size_t{8} << 20, size_t{64} << 10) / frame.size(), BenchSize(1000, 4)));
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
    if (stream.empty()) {
        state.SkipWithError("the body cannot be framed");
        return;
    }
    tcUnitEmulator emulator;
    tcEmulatedTrellConfig config;
    config.unitId = 1;
    config.sourceCount = 0;
    config.destinationCount = 0;
    tcSystemState system;
    tcSquareManager hub(system, tcDbController::GetInstance(), BenchHubTimings());
    int dispatched = 0;
    hub.SetHandler(kBenchMsgId, [&](int, const uint8_t*, int) { ++dispatched; });
    if (!emulator.AddUnit(config)) {
        state.SkipWithError("emulated unit cannot listen");
        return;
    }
    hub.AddSquare(emulator.Announcement(1));
    // The hub sees its link once the kernel has accepted it, which can be before the unit's
    // thread has taken it up; the unit sends first here, so both ends must hold the link.
    if (!RunUntil([&] { return hub.IsSquareConnected(1) && emulator.IsConnected(1); }, kWaitMs)) {
        state.SkipWithError("no link");
        return;
    }
    (void)tcBadMessages::Take();
    for (auto _ : state) {
        dispatched = 0;
        if (!emulator.SendRaw(1, stream)) {
            state.SkipWithError("the emulated unit cannot send");
            break;
        }
        // A dropped frame is not measured: the figure would be the rate of dropping.
        std::string bad;
        const bool all = RunUntil(
            [&] {
                bad = tcBadMessages::Take();
                return dispatched == frames || !bad.empty();
            },
            kWaitMs);
        if (!bad.empty()) {
            state.SkipWithError(("the hub dropped a frame as bad: " + bad).c_str());
            break;
        }
        if (!all) {
            state.SkipWithError("frames lost");
            break;
        }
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
    if (stream.empty()) {
        state.SkipWithError("the body cannot be framed");
        return;
    }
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

void BodySizes(benchmark::internal::Benchmark* benchmark)
{
    for (const int size : kBodySizes)
        benchmark->Arg(size);
}

// Each body size's link rate beside the loopback rate of the same stream.
void PrintBesideLoopback(const tcRateReporter& reporter)
{
    std::printf("\nFrames per second from the unit to the handler beside plain loopback TCP:\n");
    std::printf("%-10s %14s %14s %12s\n", "body bytes", "link", "loopback", "of loopback");
    for (const int size : kBodySizes) {
        const std::string arg = "/" + std::to_string(size) + "/";
        const double link = reporter.Rate("BM_LinkToDispatch" + arg);
        const double loopback = reporter.Rate("BM_LoopbackTcp" + arg);
        if (link > 0 && loopback > 0)
            std::printf("%-10d %14.0f %14.0f %11.1f%%\n", size, link, loopback,
                        100 * link / loopback);
    }
}

BENCHMARK(BM_HubStartup)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchIterations(3));
BENCHMARK(BM_LoopbackTcp)->Apply(BodySizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkToDispatch)->Apply(BodySizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    tcRateReporter reporter("frames/s");
    const int status = RunHubBenchmarks(argc, argv, &reporter);
    PrintBesideLoopback(reporter);
    return status;
}
