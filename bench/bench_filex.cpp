// File transfer with a unit, beside its natural limits measured in the same run:
// - in-band put and get of 10 MB through the hub's link to an emulated unit, stop-and-wait in
//   1024-byte blocks, beside a bare 1 KiB request/answer ping-pong over a loopback TCP connection
//   (the same kind of link): one block per round trip bounds the in-band rate;
// - an FTP put of 50 MB by the unit FTP client to pyftpdlib on 127.0.0.1, beside `curl -T` of
//   the same file to the same server: one upload a repetition, ten repetitions each, so that the
//   table shows the spread of single uploads (min, median, max) and the end sets the two side by
//   side.
// Run it inside the test network: scripts/in-test-network build/bench/bench_filex
#include "bench/HubBench.h"
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcTrellFtp.h"
#include "gui/db/tcDbController.h"
#include "gui/transfer/tcFileXGet.h"
#include "gui/transfer/tcFileXPut.h"
#include "gui/transfer/tcFileXUnitLink.h"
#include "tests/support/tcFtpTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

const int kInBandBytes = BenchSize(10 * 1024 * 1024, 64 * 1024);
const int kFtpBytes = BenchSize(50 * 1024 * 1024, 256 * 1024);
const int kPingPongs = BenchSize(2000, 20);
constexpr int kBlock = 1024;
constexpr int kUnit = 1;
constexpr int kWaitMs = 600000;

void SetRate(benchmark::State& state, int64_t bytes)
{
    state.SetBytesProcessed(bytes * state.iterations());
    state.counters["MB/s"] = benchmark::Counter(double(bytes) * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

bool WriteFile(const QString& path, int size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'k')) == size;
}

// A hub linked to one emulated unit, for the in-band runs.
class tcLinkedUnit
{
public:
    bool Start()
    {
        tcEmulatedTrellConfig config;
        config.unitId = kUnit;
        config.sourceCount = 0;
        config.destinationCount = 0;
        if (!m_emulator.AddUnit(config))
            return false;
        m_hub.AddSquare(m_emulator.Announcement(kUnit));
        return RunUntil([&] { return m_hub.IsSquareConnected(kUnit); }, kWaitMs);
    }
    ~tcLinkedUnit()
    {
        m_hub.RemoveAllSquares();
        m_hub.SetClosing();
    }

    // Runs the engine to its end; false unless it reports done.
    bool Run(tcFileX& engine)
    {
        int end = 0;
        QObject::connect(&engine, &tcFileX::sig_filex_status, [&end](int code, const QString&) {
            if (code == 2 || code == 4)
                end = code;
        });
        QObject::connect(&engine, &tcFileX::sig_filex_timeout, [&end] { end = -1; });
        QObject::connect(
            &m_hub, &tcSquareManager::sig_square_file_x_ack_class, &engine,
            [&engine](int, const tcIddK7Gui::tcFileXAck& ack) { (void)engine.on_ack(ack); });
        QObject::connect(
            &m_hub, &tcSquareManager::sig_square_file_x_data_class, &engine,
            [&engine](int, const tcIddK7Gui::tcFileXData& data) { (void)engine.on_data(data); });
        engine.start();
        return RunUntil([&end] { return end != 0; }, kWaitMs) && end == 2;
    }

    tcUnitEmulator m_emulator;
    tcSystemState m_system;
    tcSquareManager m_hub{m_system, tcDbController::GetInstance(), BenchHubTimings()};
};

void BM_InBandPut(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray local = dir.filePath(QStringLiteral("put.dat")).toLocal8Bit();
    tcLinkedUnit unit;
    if (!WriteFile(QString::fromLocal8Bit(local), kInBandBytes) || !unit.Start()) {
        state.SkipWithError("no file or no link");
        return;
    }
    tcFileXUnitLink link(unit.m_hub, kUnit);
    for (auto _ : state) {
        tcFileXPut engine(&link, 0, local.constData(), "%CFG%", "bench.dat",
                          &tcFileXUnitLink::SendRequest, &tcFileXUnitLink::SendData, 30, 1);
        if (!unit.Run(engine))
            state.SkipWithError("the put did not end as done");
    }
    SetRate(state, kInBandBytes);
}

void BM_InBandGet(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray local = dir.filePath(QStringLiteral("get.dat")).toLocal8Bit();
    tcLinkedUnit unit;
    if (!unit.Start()) {
        state.SkipWithError("no link");
        return;
    }
    unit.m_emulator.PutFile(kUnit, "%CFG%", "bench.dat",
                            std::vector<uint8_t>(size_t(kInBandBytes), 0x4B));
    tcFileXUnitLink link(unit.m_hub, kUnit);
    for (auto _ : state) {
        tcFileXGet engine(&link, 0, local.constData(), "%CFG%", "bench.dat",
                          &tcFileXUnitLink::SendRequest, &tcFileXUnitLink::SendAck, 30);
        if (!unit.Run(engine))
            state.SkipWithError("the get did not end as done");
    }
    SetRate(state, kInBandBytes);
}

bool ReadAll(int socket, char* buffer, size_t length)
{
    size_t got = 0;
    while (got < length) {
        const ssize_t n = recv(socket, buffer + got, length - got, 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

bool SendAll(int socket, const char* buffer, size_t length)
{
    size_t sent = 0;
    while (sent < length) {
        const ssize_t n = send(socket, buffer + sent, length - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// 1 KiB out, 1 KiB back, one at a time, over loopback TCP without Nagle's delay: the round trip
// that stop-and-wait pays per block, with nothing of ours in it.
void BM_PingPong1KiB(benchmark::State& state)
{
    const tcLoopbackTcpPair link;
    if (!link.ok()) {
        state.SkipWithError("cannot connect on loopback");
        return;
    }
    const int client = link.client();
    const int peer = link.peer();
    const int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::thread echo([peer] {
        char buffer[kBlock];
        while (ReadAll(peer, buffer, sizeof buffer) && SendAll(peer, buffer, sizeof buffer)) {}
    });
    char block[kBlock] = {};
    for (auto _ : state) {
        for (int i = 0; i < kPingPongs; ++i) {
            if (!SendAll(client, block, sizeof block) || !ReadAll(client, block, sizeof block)) {
                state.SkipWithError("ping-pong broken");
                break;
            }
        }
    }
    shutdown(client, SHUT_RDWR);
    echo.join();
    SetRate(state, int64_t(kPingPongs) * kBlock);
    state.counters["round trips/s"] = benchmark::Counter(
        double(kPingPongs) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The server and the 50 MB source file, shared by both FTP runs.
struct tcFtpSetup
{
    QTemporaryDir served;
    QTemporaryDir local;
    tcFtpTestServer server;
    QString source;

    bool Start()
    {
        source = local.filePath(QStringLiteral("big.bin"));
        return WriteFile(source, kFtpBytes) && server.Start(served.path());
    }
};

void BM_FtpPut(benchmark::State& state)
{
    tcFtpSetup setup;
    if (!setup.Start()) {
        state.SkipWithError(qPrintable(setup.server.Error()));
        return;
    }
    tcTrellFtp ftp;
    ftp.setIpAddr(QStringLiteral("127.0.0.1"));
    tcFtpAccount account;
    account.port = setup.server.Port();
    ftp.setAccount(account);
    int ended = 0;
    bool failed = false;
    QObject::connect(&ftp, &tcTrellFtp::ftpCommandComplete, [&ended](int) { ++ended; });
    QObject::connect(&ftp, &tcTrellFtp::ftpCommandError, [&](int) {
        ++ended;
        failed = true;
    });
    for (auto _ : state) {
        const int before = ended;
        if (!ftp.SendPutFile(QStringLiteral("big.bin"), setup.source) ||
            !RunUntil([&] { return ended > before; }, kWaitMs) || failed)
            state.SkipWithError("the put failed");
    }
    SetRate(state, kFtpBytes);
}

void BM_CurlUpload(benchmark::State& state)
{
    tcFtpSetup setup;
    if (!setup.Start()) {
        state.SkipWithError(qPrintable(setup.server.Error()));
        return;
    }
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/big.bin").arg(setup.server.Port());
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-u"),
                    QStringLiteral("square:fenwik3"), QStringLiteral("-T"), setup.source, url});
        if (!curl.waitForFinished(kWaitMs) || curl.exitCode() != 0)
            state.SkipWithError("curl -T failed");
    }
    SetRate(state, kFtpBytes);
}

BENCHMARK(BM_PingPong1KiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InBandPut)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchIterations(2));
BENCHMARK(BM_InBandGet)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchIterations(2));
// One upload a repetition, so that a slow upload shows as itself and not as part of a mean.
void EachUploadAlone(benchmark::internal::Benchmark* run)
{
    run->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(BenchSize(10, 1))
        ->DisplayAggregatesOnly(true)
        ->ComputeStatistics("min",
                            [](const std::vector<double>& values) {
                                return *std::min_element(values.begin(), values.end());
                            })
        ->ComputeStatistics("max", [](const std::vector<double>& values) {
            return *std::max_element(values.begin(), values.end());
        });
}

// The client's best, median and worst rate beside those of `curl -T`; nothing in a run without
// repetitions.
void PrintBesideCurl(const tcRateReporter& reporter)
{
    struct tcRow
    {
        const char* label;
        const char* prefix;
    };
    const tcRow rows[] = {{"FTP client", "BM_FtpPut"}, {"curl -T", "BM_CurlUpload"}};
    for (const tcRow& row : rows) {
        if (reporter.Aggregate(row.prefix, "min") <= 0)
            return;
    }
    std::printf("\nMB/s of a %d MiB put to the test FTP server, one upload a repetition:\n",
                kFtpBytes / (1024 * 1024));
    std::printf("%-12s %9s %9s %9s %11s\n", "", "best", "median", "worst", "best/worst");
    for (const tcRow& row : rows) {
        const double best = reporter.Aggregate(row.prefix, "max");
        const double worst = reporter.Aggregate(row.prefix, "min");
        std::printf("%-12s %9.1f %9.1f %9.1f %11.2f\n", row.label, best,
                    reporter.Aggregate(row.prefix, "median"), worst, best / worst);
    }
    std::printf("The FTP client's median is %.2fx that of curl -T.\n",
                reporter.Aggregate("BM_FtpPut", "median") /
                    reporter.Aggregate("BM_CurlUpload", "median"));
}

BENCHMARK(BM_CurlUpload)->Apply(EachUploadAlone);
BENCHMARK(BM_FtpPut)->Apply(EachUploadAlone);

} // namespace

int main(int argc, char** argv)
{
    tcRateReporter reporter("MB/s");
    const int status = RunHubBenchmarks(argc, argv, &reporter);
    PrintBesideCurl(reporter);
    return status;
}
