// The meter manager's costs: the parse of a typical 1.2 kB datagram beside a memcpy of the same
// bytes (goal under 2 us), one tick with 2000 subscriptions (goal under 3 ms), and, while a thread
// multicasts 5000 datagrams a second to the meter channel and the ticks run, the longest time a
// datagram's parse took on the receive thread, lock wait included (goal under 2 ms), with the
// count of datagrams lost. The last one needs the test network: run it through
// scripts/in-test-network.
#include "emulator/LoopbackCard.h"
#include "emulator/MeterDatagrams.h"
#include "gui/appbase/tcNicChoice.h"
#include "gui/comm/tcCommAnnounce.h"
#include "gui/meters/tcMeterMgr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr uint16_t kSystem = 1;
constexpr int kUnits = 20;
// The tick is driven by hand.
constexpr int kNoTimerMs = 3600 * 1000;

void Discard(void*, const tcMeterLevels& levels)
{
    benchmark::DoNotOptimize(levels);
}

void BM_ProcessMeterPacket(benchmark::State& state)
{
    tcMeterMgr mgr(kSystem, nullptr, kNoTimerMs);
    const std::vector<uint8_t> datagram = TypicalMeterDatagram(7, kSystem, 20);
    for (auto _ : state)
        mgr.ProcessMeterPacket(datagram.data(), int(datagram.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(datagram.size()));
    state.counters["bytes"] = double(datagram.size());
}
BENCHMARK(BM_ProcessMeterPacket);

void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::vector<uint8_t> datagram = TypicalMeterDatagram(7, kSystem, 20);
    std::vector<uint8_t> target(datagram.size());
    for (auto _ : state) {
        std::memcpy(target.data(), datagram.data(), datagram.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(datagram.size()));
}
BENCHMARK(BM_MemcpySameBytes);

// 2000 subscriptions over 20 units, as strips and crosspoint cells make them: level blocks of both
// directions, the big units' channel blocks and the mixers.
void Subscribe(tcMeterMgr& mgr, int count)
{
    static const uint8_t kKinds[] = {3, 4, 16, 17, 5, 20, 10};
    static int subscriber = 0;
    for (int i = 0; i < count; ++i) {
        tcMeterChannel channel;
        channel.unitId = i % kUnits;
        channel.kind = kKinds[i % 7];
        channel.pos = uint8_t(i % 2);
        channel.levelIndex = {i % 64, (i + 1) % 64, -1, -1, -1, -1, -1, -1};
        if (channel.kind == 20)
            channel.levelIndex = {i % 960, (i + 1) % 960, -1, -1, -1, -1, -1, -1};
        mgr.RegisterMeter(channel, &subscriber, &Discard);
    }
}

void Fill(tcMeterMgr& mgr)
{
    for (int unit = 0; unit < kUnits; ++unit) {
        std::vector<uint8_t> datagram = TypicalMeterDatagram(uint16_t(unit), kSystem, 30);
        // Without its end marker, so that the channel blocks follow.
        datagram.resize(datagram.size() - MeterEnd().size());
        for (uint16_t first = 0; first < 960; first += 96) {
            const std::vector<uint8_t> block = MeterRecord(20, ChannelBlockPayload(first, 1));
            datagram.insert(datagram.end(), block.begin(), block.end());
        }
        mgr.ProcessMeterPacket(datagram.data(), int(datagram.size()));
    }
}

void BM_TimerTick(benchmark::State& state)
{
    tcMeterMgr mgr(kSystem, nullptr, kNoTimerMs);
    Fill(mgr);
    Subscribe(mgr, int(state.range(0)));
    for (auto _ : state)
        mgr.slot_meter_timer_update();
}
BENCHMARK(BM_TimerTick)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Runs the meter channel, a sender thread at `rate` datagrams a second and the 100 ms tick on this
// thread with 2000 subscriptions for two seconds.
void BM_FeedWhileTicking(benchmark::State& state)
{
    const int rate = int(state.range(0));
    tcMeterMgr mgr(kSystem, nullptr, kNoTimerMs);
    Fill(mgr);
    Subscribe(mgr, 2000);
    std::atomic<int64_t> longestNs{0};
    std::atomic<int> received{0};
    tcNicChoice card;
    card.set_nic(QStringLiteral("127.0.0.1"), QStringLiteral("00:00:00:00:00:00"));
    tcCommAnnounce channel(kSystem);
    channel.SetMeterSink([&](const uint8_t* data, int length) {
        const auto start = std::chrono::steady_clock::now();
        mgr.ProcessMeterPacket(data, length);
        const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
        if (ns > longestNs.load())
            longestNs.store(ns);
        ++received;
    });
    channel.FollowNetworkCard(card);
    channel.Init("238.38.38.39", tcCommAnnounce::kMeterPort, tcCommAnnounce::kModeGroup);
    QElapsedTimer opening;
    opening.start();
    while (!channel.IsOpen() && opening.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!channel.IsOpen()) {
        state.SkipWithError("the meter channel did not open (run in the test network)");
        return;
    }

    int sent = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread sender([&] {
            QUdpSocket socket;
            if (!socket.bind(QHostAddress(QHostAddress::LocalHost), 0))
                return;
            socket.setMulticastInterface(LoopbackCard());
            socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
            const auto period = std::chrono::nanoseconds(1000000000 / rate);
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < rate * 2; ++i) {
                const std::vector<uint8_t> datagram =
                    TypicalMeterDatagram(uint16_t(i % kUnits), kSystem, uint8_t(i));
                if (socket.writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                                         qint64(datagram.size()), QHostAddress("238.38.38.39"),
                                         tcCommAnnounce::kMeterPort) > 0)
                    ++sent;
                next += period;
                std::this_thread::sleep_until(next);
            }
            done = true;
        });
        while (!done) {
            mgr.slot_meter_timer_update();
            std::this_thread::sleep_for(std::chrono::milliseconds(tcMeterMgr::kTickMs));
        }
        sender.join();
    }
    QElapsedTimer draining;
    draining.start();
    while (received.load() < sent && draining.elapsed() < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    channel.Stop();
    state.counters["sent"] = double(sent);
    state.counters["lost"] = double(sent - received.load());
    state.counters["longest_parse_us"] = double(longestNs.load()) / 1000.0;
}
BENCHMARK(BM_FeedWhileTicking)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
