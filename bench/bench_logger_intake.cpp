// Log datagrams per second that a system-log receiver takes in and its file manager writes, with
// no line lost, beside the rate at which a plain UDP socket joined to the same group and port
// receives the very same datagrams in the same run. Each run multicasts a fixed number of
// datagrams at a paced rate (0: as fast as the sender goes), with the file manager driven by the
// service's writer (a tick a second, and a write as soon as the buffer passes its high-water
// mark), then counts the lines in the files.
//
// It multicasts on the real system-log port, so run it inside the private test network:
//   scripts/in-test-network build/bench/bench_logger_intake
// Time is the sending time. Counters: sent_per_s is the rate the sender reached, plain_per_s and
// logger_per_s what each side took in over that time, plain_lost and logger_lost the datagrams
// each side missed. The end of the output sets every run beside the plain socket and names the
// highest rate sent that the logger took without losing a line, as a share of the plain socket's
// unpaced rate: the natural limit of reception on this machine at that moment.
#include "bench/PacedSend.h"
#include "bench/PlainCounter.h"
#include "bench/QuickRun.h"
#include "common/os/OsTime.h"
#include "common/platform/McastSocket.h"
#include "logger/tcCommLogger.h"
#include "logger/tcLogFileManager.h"
#include "logger/tcLogFileWriter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kMaxFiles = 30;
constexpr uint32_t kMaxBytes = 500u << 20;
const int kSendMs = BenchSize(2000, 50);
const int kUnpacedCount = BenchSize(200000, 2000);
constexpr int kQuietMs = 300; // no more datagrams for this long: reception is over
constexpr int kTickMs = 1000;

// What one run measured, for the summary after the table.
struct tcIntakeRun
{
    int rate; // asked for; 0 is unpaced
    int sent;
    int plain;
    int logger;
    double seconds;
};

std::vector<tcIntakeRun>& intake_runs()
{
    static std::vector<tcIntakeRun> runs;
    return runs;
}

// A line as the desktop program sends it, numbered so that every datagram differs.
std::vector<uint8_t> datagram(int number)
{
    LogDatagram::tcHeader header;
    header.systemId = 7;
    const std::string text = "000 \"GUI     \":12/31/2020 23:59:58.999: Logger  : [2] bench line " +
                             std::to_string(number);
    return LogDatagram::Encode(header, text.c_str());
}

// Runs the writer on a thread of its own, as the service thread does.
class tcWriterThread
{
public:
    explicit tcWriterThread(tcLogFileWriter& writer)
        : m_thread([this, &writer] { writer.run([this] { return m_stop.load(); }); })
    {}

    ~tcWriterThread()
    {
        m_stop.store(true);
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

int count_lines(const QString& folder)
{
    int lines = 0;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            lines += static_cast<int>(file.readAll().count('\n'));
    }
    return lines;
}

void BM_LoggerIntake(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const int count = rate > 0 ? rate * kSendMs / 1000 : kUnpacedCount;
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString logDir = folder.filePath(QStringLiteral("System"));
        tcLogFileManager files(kMaxFiles, kMaxBytes);
        files.set_log_dir(logDir);
        files.init_sequence();
        tcLogFileWriter writer({&files}, kTickMs); // before the first line
        tcMcastSocket relaySink; // takes the relayed datagrams and never reads them
        const bool sinkReady = relaySink.Open() && relaySink.Bind(kLoopback, 0);
        tcCommLogger logger(kLoopback, LogDatagram::kSystemPort, true, relaySink.LocalPort(),
                            files);
        tcPlainCounter plain(LogDatagram::kGroup, LogDatagram::kSystemPort,
                             tcUdpMcast::kSocketBufferSize, tcUdpMcast::kRxBufferSize);
        tcMcastSocket sender;
        const bool senderReady = sender.Open() && sender.SetMulticastInterface(kLoopback) &&
                                 sender.SetMulticastLoop(true);
        for (int waited = 0; !logger.is_open() && waited < 5000; waited += 10)
            os_sleep(10);
        if (!sinkReady || !plain.Ready() || !senderReady || !logger.is_open()) {
            state.SkipWithError("no multicast on lo: run inside scripts/in-test-network");
            return;
        }

        double seconds = 0;
        {
            const tcWriterThread writing(writer);
            const Clock::time_point start = Clock::now();
            SendPaced(sender, LogDatagram::kGroup, LogDatagram::kSystemPort, count, rate, datagram);
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            // Reception is over once neither side has taken anything in for a while.
            for (int last = -1; last != plain.Received() + files.buffered_lines();) {
                last = plain.Received() + files.buffered_lines();
                os_sleep(kQuietMs);
            }
        }
        static_cast<void>(files.flush(false));
        const int written = count_lines(logDir);
        state.SetIterationTime(seconds);
        state.counters["sent_per_s"] = count / seconds;
        state.counters["plain_per_s"] = plain.Received() / seconds;
        state.counters["logger_per_s"] = written / seconds;
        state.counters["plain_lost"] = count - plain.Received();
        state.counters["logger_lost"] = count - written;
        intake_runs().push_back({rate, count, plain.Received(), written, seconds});
    }
}

BENCHMARK(BM_LoggerIntake)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(60000)
    ->Arg(80000)
    ->Arg(100000)
    ->Arg(120000)
    ->Arg(140000)
    ->Arg(160000)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::vector<tcIntakeRun>& runs = intake_runs();
    if (runs.empty())
        return 0;
    std::printf("\nDatagrams per second, the logger beside a plain socket in the same run:\n");
    std::printf("%10s %10s %10s %10s %10s %12s\n", "paced at", "sent/s", "plain/s", "logger/s",
                "plain lost", "logger lost");
    double plainUnpaced = 0;
    // The rate the sender reached, which a loaded machine may keep below the one asked for.
    double lossless = 0;
    for (const tcIntakeRun& run : runs) {
        const double sent = run.sent / run.seconds;
        std::printf("%10s %10.0f %10.0f %10.0f %10d %12d\n",
                    run.rate > 0 ? std::to_string(run.rate).c_str() : "unpaced", sent,
                    run.plain / run.seconds, run.logger / run.seconds, run.sent - run.plain,
                    run.sent - run.logger);
        if (run.rate == 0)
            plainUnpaced = run.plain / run.seconds;
        if (run.logger == run.sent)
            lossless = std::max(lossless, sent);
    }
    if (plainUnpaced == 0) {
        std::printf("\nLogger without a lost line: up to %.0f/s sent (the unpaced run gives the "
                    "plain socket's limit).\n",
                    lossless);
        return 0;
    }
    std::printf("\nPlain socket unpaced: %.0f/s. Logger without a lost line: up to %.0f/s sent, "
                "%.0f%% of the plain socket's unpaced rate (aim: 50%% or more).\n",
                plainUnpaced, lossless, 100.0 * lossless / plainUnpaced);
    return 0;
}
