// The listen stream as a unit sends its widest one: 8 channels of 24-bit audio at 48 kHz in
// packets of 125 us (6 frames, 8000 datagrams a second), multicast for 10 s. The listen receiver
// takes each datagram on its thread, checks the RTP header and converts the payload to 24-bit
// stereo there (a direct connection, so the receive thread's CPU time covers both), beside a plain
// socket joined to the same group and port that only receives, in the same run.
//
// It multicasts on 239.1.1.1:50100, so run it inside the private test network:
//   scripts/in-test-network build/bench/bench_rtp_listen
// Counters: listen_lost and plain_lost are the datagrams each side missed; listen_cpu_pct and
// plain_cpu_pct the CPU time of each receive thread per real-time second, in percent of one core.
// Goal: nothing lost, under 3 % of one core for the listen receiver.
#include "bench/PlainCounter.h"
#include "bench/QuickRun.h"
#include "common/platform/McastSocket.h"
#include "gui/listen/ListenConversion.h"
#include "gui/listen/RtpPacket.h"
#include "gui/listen/tcMulticastAudio.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kGroup = 0xEF010101;
constexpr uint16_t kPort = 50100;
constexpr int kChannels = 8;
constexpr int kFramesPerPacket = 6;
constexpr int kPacketsPerSecond = 8000;
// Ten seconds of the stream.
const int kPackets = BenchSize(kPacketsPerSecond * 10, kPacketsPerSecond / 10);
constexpr int kQuietMs = 300;

std::vector<uint8_t> Packet(uint16_t sequence)
{
    std::vector<uint8_t> bytes(tcRtpHeader::kSize + kFramesPerPacket * kChannels * 3);
    bytes[0] = 0x80;
    bytes[1] = 100;
    bytes[2] = uint8_t(sequence >> 8);
    bytes[3] = uint8_t(sequence);
    const uint32_t timestamp = uint32_t(sequence) * kFramesPerPacket;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = uint8_t(timestamp >> (24 - 8 * i));
    for (size_t i = tcRtpHeader::kSize; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + sequence);
    return bytes;
}

// Converts every payload on the receive thread and keeps that thread's CPU time.
class tcConvertingSink : public QObject
{
public:
    explicit tcConvertingSink(tcMulticastAudio& receiver)
    {
        QObject::connect(
            &receiver, &tcMulticastAudio::sig_audio_data, this,
            [this](const QByteArray& payload) { Take(payload); }, Qt::DirectConnection);
    }
    int Received() const { return m_received.load(); }
    double CpuSeconds() const { return m_cpuEnd.load() - m_cpuStart.load(); }

private:
    void Take(const QByteArray& payload)
    {
        if (m_received.load() == 0)
            m_cpuStart.store(ThreadCpuSeconds());
        m_out.resize(0);
        ConvertListenPayload(reinterpret_cast<const uint8_t*>(payload.constData()),
                             size_t(payload.size()), tcListenLayout{8, 8, 0},
                             teListenSampleFormat::Int24, m_out);
        benchmark::DoNotOptimize(m_out.data());
        ++m_received;
        m_cpuEnd.store(ThreadCpuSeconds());
    }

    QByteArray m_out;
    std::atomic<int> m_received{0};
    std::atomic<double> m_cpuStart{0};
    std::atomic<double> m_cpuEnd{0};
};

void BM_RtpListen(benchmark::State& state)
{
    for (auto _ : state) {
        tcMulticastAudio receiver;
        tcConvertingSink sink(receiver);
        tcPlainCounter plain(kGroup, kPort, tcMulticastAudio::kReceiveBufferBytes,
                             tcMulticastAudio::kMaxDatagram);
        tcMcastSocket sender;
        const bool senderReady = sender.Open() && sender.SetMulticastInterface(kLoopback) &&
                                 sender.SetMulticastLoop(true);
        const bool started = receiver.Start(kGroup, kPort, 100, kLoopback);
        for (int waited = 0; started && !receiver.IsOpen() && waited < 5000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!plain.Ready() || !senderReady || !receiver.IsOpen()) {
            state.SkipWithError("no multicast on lo: run inside scripts/in-test-network");
            return;
        }
        std::vector<std::vector<uint8_t>> packets;
        packets.reserve(size_t(kPackets));
        for (int i = 0; i < kPackets; ++i)
            packets.push_back(Packet(uint16_t(i)));
        const double plainCpuBefore = plain.CpuSeconds();

        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kPackets; ++i) {
            const Clock::time_point due =
                start + std::chrono::nanoseconds(int64_t{1000000000} * i / kPacketsPerSecond);
            const Clock::time_point now = Clock::now();
            if (due > now + std::chrono::microseconds(60))
                std::this_thread::sleep_for(due - now - std::chrono::microseconds(50));
            while (Clock::now() < due) {}
            while (sender.SendTo(kGroup, kPort, packets[size_t(i)].data(),
                                 packets[size_t(i)].size()) < 0 &&
                   sender.LastError() == EAGAIN)
                std::this_thread::yield();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (int last = -1; last != sink.Received() + plain.Received();) {
            last = sink.Received() + plain.Received();
            std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
        }
        const int listenLost = kPackets - sink.Received();
        const int plainLost = kPackets - plain.Received();
        const double listenCpu = 100.0 * sink.CpuSeconds() / seconds;
        const double plainCpu = 100.0 * (plain.CpuSeconds() - plainCpuBefore) / seconds;
        state.SetIterationTime(seconds);
        state.counters["listen_lost"] = listenLost;
        state.counters["plain_lost"] = plainLost;
        state.counters["listen_cpu_pct"] = listenCpu;
        state.counters["plain_cpu_pct"] = plainCpu;
        std::printf("%d datagrams in %.2f s: listen receiver lost %d, %.2f %% of one core; plain "
                    "socket lost %d, %.2f %% of one core\n",
                    kPackets, seconds, listenLost, listenCpu, plainLost, plainCpu);
    }
}

BENCHMARK(BM_RtpListen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
