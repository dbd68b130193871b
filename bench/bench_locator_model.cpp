// The locator's device table filled one record at a time, as units answer a ping: 200, 500 and
// 1,000 rows added to the model under its proxy (sorted by IP address, as the operator usually
// keeps it), with conflict marking on, beside the same inserts with it off in the same run. Every
// third record is another component of the same unit (same address and MAC), and every 25th unit
// claims the address of the unit before it, so marks are set and announced on the way.
// Goals: no insert over 16 ms at 1,000 rows, the total within 2 times the unmarked inserts. The
// closing table sets each total and worst insert beside its unmarked twin.
#include "bench/QuickRun.h"
#include "common/core/TextHelpers.h"
#include "gui/discovery/widgets/tcLocatorSortFilterProxyModel.h"
#include "gui/discovery/widgets/tcModelLocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kComponentsPerUnit = 3;
constexpr int kSharedAddressEvery = 25;

struct tcFigures
{
    double totalMs = 0;
    double worstMs = 0;
};

// (rows, marking) -> the figures of its last run.
std::map<std::pair<int, bool>, tcFigures> g_figures;

std::vector<tcModelLocator::tcEntry> Entries(int count)
{
    const char* components[kComponentsPerUnit] = {"Main CPU", "Backup CPU", "Audio"};
    std::vector<tcModelLocator::tcEntry> entries;
    for (int i = 0; i < count; ++i) {
        const int unit = i / kComponentsPerUnit;
        const int host = unit % kSharedAddressEvery == kSharedAddressEvery - 1 ? unit - 1 : unit;
        const uint32_t address = 0x0A000000u | uint32_t(host / 250) << 8 | uint32_t(host % 250 + 1);
        const uint8_t mac[6] = {0x00, 0x1F, 0x44, 0x00, uint8_t(unit >> 8), uint8_t(unit)};
        tcModelLocator::tcEntry entry;
        entry.serverIp = address;
        entry.record.SetMac(mac);
        entry.record.SetIpAddr(address);
        entry.record.SetNetmask(0xFFFF0000u);
        entry.record.SetVendor("Vendor");
        entry.record.SetCategory("Trell");
        entry.record.SetProduct(unit % 2 == 0 ? "Trell 16" : "Trell 64");
        entry.record.SetComponent(components[i % kComponentsPerUnit]);
        entry.record.SetName(FormatStd("Unit %d", unit));
        entry.record.SetSw("4.2.1");
        entries.push_back(entry);
    }
    return entries;
}

// Arg 0: rows; arg 1: 1 with conflict marking, 0 without.
void BM_AddRows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const bool marking = state.range(1) != 0;
    const std::vector<tcModelLocator::tcEntry> entries = Entries(rows);
    double worst = 0;
    double total = 0;
    int marked = 0;
    for (auto _ : state) {
        tcModelLocator model(nullptr, marking);
        tcLocatorSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.sort(tcModelLocator::kColIpAddr);
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        for (const tcModelLocator::tcEntry& entry : entries) {
            model.AddEntry(entry);
            const auto now = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        total += std::chrono::duration<double, std::milli>(last - start).count();
        state.PauseTiming();
        marked = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            marked += model.GetEntry(row).conflict;
        state.ResumeTiming();
    }
    if (marking != (marked > 0))
        state.SkipWithError("the shared addresses were not marked as expected");
    const tcFigures figures{total / double(state.iterations()), worst};
    g_figures[{rows, marking}] = figures;
    state.counters["worst_ms"] = figures.worstMs;
    state.counters["marked"] = marked;
}

BENCHMARK(BM_AddRows)
    ->ArgsProduct({{200, 500, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(0.5));

void PrintBesideUnmarked()
{
    std::printf("\nAdding rows one by one, with conflict marking beside without:\n");
    std::printf("%6s %12s %12s %8s %12s %12s\n", "rows", "total ms", "unmarked", "x", "worst ms",
                "unmarked");
    for (const int rows : {200, 500, 1000}) {
        const tcFigures marked = g_figures[{rows, true}];
        const tcFigures plain = g_figures[{rows, false}];
        std::printf("%6d %12.2f %12.2f %7.2fx %12.3f %12.3f\n", rows, marked.totalMs, plain.totalMs,
                    plain.totalMs > 0 ? marked.totalMs / plain.totalMs : 0, marked.worstMs,
                    plain.worstMs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintBesideUnmarked();
    return 0;
}
