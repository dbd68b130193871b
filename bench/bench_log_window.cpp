// System log lines through the desktop program's relay receiver into the Log page, shown
// offscreen, at 1k, 10k and 50k lines/s for 10 s with line limits 1000 and 100000: the time of
// each 250 ms tick (the page's batch and the table's repaint, p50 and p99) and the lines shown and
// lost per second. Beside them, in the same run and at the same rates, the same receiver with the
// page detached: the lines it hands on per second, which is what the page can at best be given.
// Goal: nothing lost up to 10k lines/s, tick p99 under 50 ms.
//
// The receiver listens on a loopback port of its own; run it from build/bench/ (the private test
// network is not needed). Counters: sent_per_s the rate the sender reached, shown_per_s the lines
// that reached the table, lost_per_s the lines sent that did not, tick_p50_ms and tick_p99_ms.
#include "bench/PacedSend.h"
#include "bench/QuickRun.h"
#include "common/core/LogDatagram.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/RelayedLogLine.h"
#include "gui/comm/tcCommAnnounce.h"
#include "gui/db/tcDbController.h"
#include "gui/monitoring/tcSysLogDlg.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPrefs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kRelayPort = 52190;
const int kSendMs = BenchSize(10000, 200);
constexpr int kDrainMs = 500; // after the last datagram, for the queue to empty
constexpr int kUnits = 8;
constexpr int kOpenWaitMs = 5000;

const tcPageContext* g_context = nullptr;

// What one run measured, for the summary after the table.
struct tcWindowRun
{
    bool page;
    int rate;
    int limit;
    double sentPerS;
    double shownPerS;
    double lostPerS;
    double tickP50Ms;
    double tickP99Ms;
};

std::vector<tcWindowRun>& window_runs()
{
    static std::vector<tcWindowRun> runs;
    return runs;
}

// A unit's line as the logger relays it, from one of kUnits units, numbered so that every line
// differs.
std::vector<uint8_t> RelayLine(int number)
{
    const int unit = 1 + number % kUnits;
    char prefix[96];
    std::snprintf(prefix, sizeof prefix,
                  "%03d \"Studio %d\":12/31/2020 23:59:58.999: Bench   : ", unit, unit);
    const std::string text = prefix + std::string("meter bench line ") + std::to_string(number);
    return LogDatagram::Encode({}, text.c_str());
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[at];
}

// The relay receiver as the main window opens it, its lines handed to `take` on the GUI thread.
class tcRelay
{
public:
    template <typename tTake>
    explicit tcRelay(tTake take) : m_relay(0)
    {
        QObject::connect(
            &m_relay, &tcCommAnnounce::sig_logger_message, &m_context,
            [take](ushort, ushort, uchar* data, int length) {
                const std::unique_ptr<uchar[]> owned(data);
                const tcRelayedLogLine line = ParseRelayedLogLine(owned.get(), length);
                take(line);
            },
            Qt::QueuedConnection);
        m_relay.Init("127.0.0.1", kRelayPort, tcCommAnnounce::kModeLoopback);
    }

    bool WaitOpen() const
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_relay.IsOpen() && waited.elapsed() < kOpenWaitMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_relay.IsOpen();
    }

private:
    // Declared first so that the receiver stops, and nothing more is queued, before it goes.
    QObject m_context;
    tcCommAnnounce m_relay;
};

// Sends for kSendMs at `rate` on a thread of its own while `tick` runs every page tick on
// the GUI thread, then lets the queue empty; the number of lines sent and the time it took.
template <typename tTick>
std::pair<int, double> SendAndTick(int rate, tTick tick)
{
    tcMcastSocket sender;
    if (!sender.Open())
        return {0, 0};
    const int count = rate * kSendMs / 1000;
    std::atomic<bool> sent{false};
    double seconds = 0;
    std::thread sending([&] {
        const Clock::time_point start = Clock::now();
        SendPaced(sender, LogDatagram::kRelayAddress, kRelayPort, count, rate, RelayLine);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        sent.store(true);
    });
    QEventLoop loop;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, tick);
    ticks.start(tcSysLogDlg::kTickMs);
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (sent.load())
            QTimer::singleShot(kDrainMs, &loop, &QEventLoop::quit);
        else
            done.start(50);
    });
    done.setSingleShot(true);
    done.start(50);
    loop.exec();
    sending.join();
    tick();
    return {count, seconds};
}

void Report(benchmark::State& state, const tcWindowRun& run)
{
    state.counters["sent_per_s"] = run.sentPerS;
    state.counters["shown_per_s"] = run.shownPerS;
    state.counters["lost_per_s"] = run.lostPerS;
    state.counters["tick_p50_ms"] = run.tickP50Ms;
    state.counters["tick_p99_ms"] = run.tickP99Ms;
    window_runs().push_back(run);
}

// The receiver alone: its lines are counted and dropped.
void BM_ReceiverAlone(benchmark::State& state)
{
    const int rate = int(state.range(0));
    for (auto _ : state) {
        int taken = 0;
        tcRelay relay([&taken](const tcRelayedLogLine& line) {
            benchmark::DoNotOptimize(line.text.size());
            ++taken;
        });
        if (!relay.WaitOpen()) {
            state.SkipWithError("the relay receiver did not open");
            return;
        }
        const auto [count, seconds] = SendAndTick(rate, [] {});
        Report(state,
               {false, rate, 0, count / seconds, taken / seconds, (count - taken) / seconds, 0, 0});
    }
}

void BM_LogPage(benchmark::State& state)
{
    const int rate = int(state.range(0));
    const int limit = int(state.range(1));
    for (auto _ : state) {
        // Ticked here, timed, in place of the page's own timer.
        tcSysLogDlg page(*g_context, nullptr, 3600 * 1000);
        page.onSetMaxLines(limit);
        page.resize(1200, 800);
        page.show();
        QApplication::processEvents();
        auto* table = page.findChild<QTableView*>(QStringLiteral("tableView"));
        int taken = 0;
        tcRelay relay([&](const tcRelayedLogLine& line) {
            page.AddLogEntry(1, uint16_t(line.unitId), line.text);
            ++taken;
        });
        if (table == nullptr || !relay.WaitOpen()) {
            state.SkipWithError("no table, or the relay receiver did not open");
            return;
        }
        std::vector<double> tickMs;
        const auto [count, seconds] = SendAndTick(rate, [&] {
            const Clock::time_point start = Clock::now();
            page.slot_update_timer();
            table->viewport()->repaint();
            tickMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        });
        // Every line handed to the page reached the table at a tick; the last one flushed.
        const int shown = taken - page.PendingCount();
        Report(state,
               {true, rate, limit, count / seconds, shown / seconds, (count - shown) / seconds,
                Percentile(tickMs, 0.5), Percentile(tickMs, 0.99)});
    }
}

void PrintSummary()
{
    std::printf("\nLines per second through the relay receiver, %.1f s each; the receiver alone "
                "is the natural limit:\n",
                kSendMs / 1000.0);
    std::printf("%-16s %8s %8s %10s %10s %10s %9s %9s\n", "run", "rate", "limit", "sent/s",
                "shown/s", "lost/s", "p50 ms", "p99 ms");
    bool goal = true;
    for (const tcWindowRun& run : window_runs()) {
        std::printf("%-16s %8d %8d %10.0f %10.0f %10.0f %9.2f %9.2f\n",
                    run.page ? "page" : "receiver alone", run.rate, run.limit, run.sentPerS,
                    run.shownPerS, run.lostPerS, run.tickP50Ms, run.tickP99Ms);
        if (run.page && run.rate <= 10000 && (run.lostPerS > 0 || run.tickP99Ms >= 50))
            goal = false;
    }
    std::printf("Goal (nothing lost up to 10k lines/s, tick p99 under 50 ms): %s\n",
                goal ? "met" : "NOT met");
}

BENCHMARK(BM_ReceiverAlone)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_LogPage)
    ->ArgsProduct({{1000, 10000, 50000}, {1000, 100000}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tcTestPrefs prefs;
    tcAppGlobalBase global;
    tcFakeHubReader units;
    for (int unit = 1; unit <= kUnits; ++unit)
        units.AddUnit(unit);
    tcPageContext context{units, tcDbController::GetInstance(), global, units.State()};
    context.prefs = &prefs.Prefs();
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
