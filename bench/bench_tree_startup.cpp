// The main window's start-up with 100 emulated units on loopback, each with 32 sources and 32
// destinations, beside the hub alone in the same run (wall time per start-up):
// - hub only: the units handed to the hub, until every one is configured;
// - with the tree: the units announce themselves on the announcement group and the window's unit
//   presence adds each to the hub and the system tree, until the tree holds all 100 and every unit
//   is configured. The difference is what the announcements, the presence and the tree cost.
// Run it inside the test network: QT_QPA_PLATFORM=offscreen scripts/in-test-network
// build/bench/bench_tree_startup
#include "bench/HubBench.h"
#include "bench/QuickRun.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/Startup.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcUnitPresence.h"
#include "gui/widgets/tcPageContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const int kUnits = BenchSize(100, 5);
constexpr uint16_t kSignalsEach = 32;
constexpr int kWaitMs = 60000;
// A unit that only ping-calls, to learn when the window's announcement socket is open.
constexpr uint16_t kProbeUnit = 1000;

QTemporaryDir* g_dataFolder = nullptr;

bool AddUnits(tcUnitEmulator& emulator)
{
    for (int id = 1; id <= kUnits; ++id) {
        tcEmulatedTrellConfig config;
        config.unitId = static_cast<uint16_t>(id);
        config.name = "Bench " + std::to_string(id);
        config.sourceCount = kSignalsEach;
        config.destinationCount = kSignalsEach;
        if (!emulator.AddUnit(config))
            return false;
    }
    return true;
}

std::unique_ptr<tcAppGlobal> MakeApp(tcSystemState& system)
{
    tcAppSeams seams;
    seams.restartLogger = [] { return true; };
    seams.hubTimings.pacerRetryMs = 50;
    seams.hubTimings.link.requestPollMs = 10;
    auto app = std::make_unique<tcAppGlobal>(
        QStringList{"/opt/k7/Helmsview", "-data", g_dataFolder->path()}, seams);
    app->create_managers(system);
    app->nic().set_nic(QStringLiteral("127.0.0.1"), QStringLiteral("00:00:00:00:00:00"));
    return app;
}

bool ProbeHeard(const tcK7AppWidget& window)
{
    QList<int> ids;
    window.export_trell_list(ids);
    return ids.contains(kProbeUnit);
}

void BM_HubOnly(benchmark::State& state)
{
    tcUnitEmulator emulator;
    if (!AddUnits(emulator)) {
        state.SkipWithError("emulated unit cannot listen");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        tcDbController::GetInstance().ClearSystemTables();
        tcSystemState systemState;
        auto app = MakeApp(systemState);
        tcSquareManager& hub = *app->hub();
        state.ResumeTiming();
        for (int id = 1; id <= kUnits; ++id)
            hub.AddSquare(emulator.Announcement(id));
        if (!RunUntil([&] { return hub.ConfiguredIds().size() == kUnits; }, kWaitMs))
            state.SkipWithError("not every unit came up");
        state.PauseTiming();
        hub.RemoveAllSquares();
        hub.SetClosing();
        app.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["units"] = kUnits;
}

void BM_WithTree(benchmark::State& state)
{
    tcUnitEmulator emulator;
    if (!AddUnits(emulator)) {
        state.SkipWithError("emulated unit cannot listen");
        return;
    }
    tcIddK7Gui::tcPingCall probe;
    probe.unitId = kProbeUnit;
    probe.name = "Probe";
    for (auto _ : state) {
        state.PauseTiming();
        tcSystemState systemState;
        auto app = MakeApp(systemState);
        auto window = std::make_unique<tcK7AppWidget>(
            ProgramPageContext(*app, tcDbController::GetInstance()));
        if (!RunUntil([&] { return emulator.SendPingCall(probe) && ProbeHeard(*window); },
                      kWaitMs)) {
            state.SkipWithError("the window does not hear announcements");
            return;
        }
        tcSquareManager& hub = *app->hub();
        const QTreeWidgetItem* system = window->TreeWiring().tree().find_top_item(SystemGroup);
        state.ResumeTiming();
        for (int id = 1; id <= kUnits; ++id)
            (void)emulator.Announce(id);
        if (!RunUntil(
                [&] {
                    return system->childCount() == kUnits && hub.ConfiguredIds().size() == kUnits;
                },
                kWaitMs))
            state.SkipWithError("not every unit came up");
        state.PauseTiming();
        window.reset();
        app.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["units"] = kUnits;
}

BENCHMARK(BM_HubOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(BenchIterations(3));
BENCHMARK(BM_WithTree)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchIterations(3));

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir dataFolder;
    g_dataFolder = &dataFolder;
    if (!dataFolder.isValid() ||
        OpenDatabases(tcDbController::GetInstance(), dataFolder.path()) != 0) {
        std::fprintf(stderr, "cannot open the system database\n");
        return 1;
    }
    // The hub's and the window's traces would drown the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tcDbController::GetInstance().Close();
    return 0;
}
