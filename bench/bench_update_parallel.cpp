// Parallel software update: 20 emulated units, each receiving a 2 MB release in-band (mode 4, the
// unit installing it by itself), spread over 1, 4 and 8 update workers in their threads as the
// update dialog hands them out (the next waiting unit to the worker that finished). Measured in
// the same run:
// - one unit alone on one worker, and that time x ceil(20 / workers), the figure the parallel run
//   is set beside ("ratio" = total / product; the goal is 1.5 or less);
// - the GUI thread's latency while the workers run: the worst lateness of a 10 ms timer there
//   (the hub, which takes every unit's acks, runs in that thread; the goal is under 100 ms).
// Run it inside the test network: scripts/in-test-network build/bench/bench_update_parallel
#include "bench/HubBench.h"
#include "bench/QuickRun.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/transfer/tcSysUpdateFileWorker.h"
#include "gui/transfer/tcSysUpdateUnit.h"
#include "gui/transfer/tcSysUpdateWorkerThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

const int kUnits = BenchSize(20, 4);
const int kReleaseBytes = BenchSize(2 * 1024 * 1024, 32 * 1024);
constexpr int kWaitMs = 600000;
constexpr int kGuiTickMs = 10;
const double kBlocksPerUnit = kReleaseBytes / 1024.0;

// The CPU time of every thread of the process (workers, links, hub, emulated units) so far.
double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A hub linked to kUnits emulated units that install in-band, each in one step.
class tcUpdateBench
{
public:
    bool Start()
    {
        if (!m_dir.isValid())
            return false;
        m_release = m_dir.filePath(QStringLiteral("release.tgz"));
        QFile file(m_release);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray(kReleaseBytes, 'r')) != kReleaseBytes)
            return false;
        file.close();
        for (int id = 1; id <= kUnits; ++id) {
            tcEmulatedTrellConfig config;
            config.unitId = uint16_t(id);
            config.sourceCount = 0;
            config.destinationCount = 0;
            config.featureFlags2 = tcSysUpdateUnit::kFlagInstallInBand;
            if (!m_emulator.AddUnit(config))
                return false;
            m_emulator.SetInstallStep(id, 100);
            m_hub.AddSquare(m_emulator.Announcement(id));
        }
        return RunUntil(
            [this] {
                for (int id = 1; id <= kUnits; ++id) {
                    if (!m_hub.IsSquareConnected(id))
                        return false;
                }
                return true;
            },
            kWaitMs);
    }
    ~tcUpdateBench()
    {
        m_hub.RemoveAllSquares();
        m_hub.SetClosing();
    }

    // Updates `units` (ids 1..units) on `workers` workers; false unless every unit succeeded.
    // `worstLateMs` is the worst lateness of a 10 ms timer in this thread meanwhile.
    bool Run(int units, int workers, double& elapsedMs, double& worstLateMs, double& cpuMs)
    {
        const double cpuBefore = ProcessCpuMs();
        QMap<int, QString> waiting;
        for (int id = 1; id <= units; ++id)
            waiting.insert(id, m_release);
        int finished = 0;
        bool allGood = true;
        std::vector<std::unique_ptr<tcSysUpdateWorkerThread>> threads;
        QObject context;
        const auto handOut = [this, &waiting](tcSysUpdateFileWorker* worker, int index) {
            if (waiting.isEmpty())
                return;
            const int id = waiting.firstKey();
            const QString file = waiting.take(id);
            const tcSysUpdateUnit unit = tcSysUpdateUnit::FromHub(m_hub, id);
            QMetaObject::invokeMethod(worker, [worker, index, id, file, unit] {
                worker->slot_startUpdate(index, id, file, unit);
            });
        };

        QElapsedTimer tick;
        QTimer gui;
        gui.setTimerType(Qt::PreciseTimer);
        gui.setInterval(kGuiTickMs);
        worstLateMs = 0;
        QObject::connect(&gui, &QTimer::timeout, &context, [&tick, &worstLateMs] {
            const double late = double(tick.nsecsElapsed()) / 1e6 - kGuiTickMs;
            worstLateMs = std::max(worstLateMs, late);
            tick.restart();
        });

        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < std::min(workers, units); ++i) {
            auto thread = std::make_unique<tcSysUpdateWorkerThread>(i, m_hub);
            tcSysUpdateFileWorker* worker = thread->Worker();
            worker->SetTimerIntervals(1000, 5);
            QObject::connect(worker, &tcSysUpdateFileWorker::sig_update_finished, &context,
                             [&, worker](int index, int, bool success, const QString&, int) {
                                 ++finished;
                                 allGood &= success;
                                 handOut(worker, index);
                             });
            thread->Start();
            handOut(worker, i);
            threads.push_back(std::move(thread));
        }
        tick.start();
        gui.start();
        // Waits in the event loop rather than polling it, so the GUI thread takes no core the
        // workers, the links and the emulated units need.
        QEventLoop loop;
        QObject::connect(&gui, &QTimer::timeout, &loop, [&] {
            if (finished == units || clock.elapsed() > kWaitMs)
                loop.quit();
        });
        loop.exec();
        const bool done = finished == units;
        elapsedMs = double(clock.nsecsElapsed()) / 1e6;
        cpuMs = ProcessCpuMs() - cpuBefore;
        gui.stop();
        for (auto& thread : threads)
            thread->RequestStop();
        threads.clear();
        return done && allGood;
    }

private:
    QTemporaryDir m_dir;
    QString m_release;
    tcUnitEmulator m_emulator;
    tcSystemState m_system;
    tcSquareManager m_hub{m_system, tcDbController::GetInstance(), BenchHubTimings()};
};

void BM_UpdateParallel(benchmark::State& state)
{
    const int workers = int(state.range(0));
    tcUpdateBench bench;
    if (!bench.Start()) {
        state.SkipWithError("the units did not come up");
        return;
    }
    double oneMs = 0;
    double totalMs = 0;
    double oneLateMs = 0;
    double worstLateMs = 0;
    double oneCpuMs = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        if (!bench.Run(1, 1, oneMs, oneLateMs, oneCpuMs) ||
            !bench.Run(kUnits, workers, totalMs, worstLateMs, cpuMs)) {
            state.SkipWithError("an update did not succeed");
            return;
        }
        state.SetIterationTime(totalMs / 1000.0);
    }
    const double product = oneMs * double((kUnits + workers - 1) / workers);
    state.counters["one_unit_ms"] = oneMs;
    state.counters["product_ms"] = product;
    state.counters["total_ms"] = totalMs;
    state.counters["ratio"] = totalMs / product;
    state.counters["gui_late_ms"] = worstLateMs;
    // Cores kept busy meanwhile, and the CPU time each 1 KiB block costs the whole process: one
    // unit alone, and the parallel run.
    state.counters["cores_busy"] = cpuMs / totalMs;
    state.counters["one_cpu_us_per_block"] = oneCpuMs * 1e3 / kBlocksPerUnit;
    state.counters["cpu_us_per_block"] = cpuMs * 1e3 / (double(kUnits) * kBlocksPerUnit);
    state.counters["MB/s"] = double(kUnits) * kReleaseBytes / 1e6 / (totalMs / 1000.0);
}

} // namespace

BENCHMARK(BM_UpdateParallel)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

int main(int argc, char** argv)
{
    return RunHubBenchmarks(argc, argv);
}
