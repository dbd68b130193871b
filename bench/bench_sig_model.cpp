// The signal pages' table model at the size of a large system, each figure beside reading the same
// records once from the in-memory system database in the same run:
// - a refresh (remove every row, append the records read) of 10,000 and 50,000 sources, on the
//   model alone and under a proxy sorted by id as the pages keep it. As on the pages, the list
//   read is handed over, not copied: the figure is what the model adds to the page's read;
// - a sort by "Src Name" of 5,000 and 20,000 destinations, every one connected, and the refresh
//   that fills them (which reads their sources).
// Goals: a refresh of 10,000 under 100 ms and the sort of 5,000 under 200 ms, both within 3 times
// the read. The closing table sets each pass beside its read.
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "common/core/TextHelpers.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcSigSortFilterProxyModel.h"
#include "tests/support/tcFakeHubReader.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A quick run reads a fiftieth of the records.
const uint32_t kSignalsPerUnit = BenchSize(500u, 10u);
constexpr uint32_t kSourceUnits = 100;
constexpr uint32_t kDestinationUnits = 40;

const tcPageContext* g_context = nullptr;

template <class tRecord>
std::unique_ptr<tRecord> BenchSignal(uint32_t unit, uint32_t number)
{
    auto signal = std::make_unique<tRecord>();
    signal->id = MakeSigId(unit, kSigDevTrell, 0, number);
    // Names that sort neither by unit nor by number.
    signal->SetName(FormatStd("%03u-%03u", (number * 37) % 1000, unit));
    signal->SetLocation("Studio");
    signal->SetDescription("bench signal");
    signal->width = 2;
    signal->channels[0] = {0, uint16_t(number * 2)};
    signal->channels[1] = {0, uint16_t(number * 2 + 1)};
    return signal;
}

// Every unit's sources; the first units' destinations each fed by the source of the same number
// on the next unit.
bool FillDatabase(tcDbController& db)
{
    for (uint32_t unit = 1; unit <= kSourceUnits; ++unit) {
        tlSrcPList sources;
        tlDstPList destinations;
        for (uint32_t number = 1; number <= kSignalsPerUnit; ++number) {
            sources.list.emplace_back(BenchSignal<tcSrcSignal>(unit, number));
            if (unit > kDestinationUnits)
                continue;
            auto destination = BenchSignal<tcDstSignal>(unit, number);
            destination->connectedSource = MakeSigId(unit + 1, kSigDevTrell, 0, number);
            destinations.list.emplace_back(std::move(destination));
        }
        if (!db.UpdateSignalList(sources) ||
            (!destinations.list.empty() && !db.UpdateDstSignalList(destinations)))
            return false;
    }
    return true;
}

// The units that hold `count` signals.
tcDbCondition UnitsOf(int64_t count)
{
    std::vector<uint32_t> units;
    for (uint32_t unit = 1; unit <= uint32_t(count) / kSignalsPerUnit; ++unit)
        units.push_back(unit);
    return tcDbCondition::AnyOf(teDbColumn::SquareId, units);
}

void SetRate(benchmark::State& state)
{
    state.counters["records/s"] = benchmark::Counter(double(state.range(0) * state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

template <class tResult>
void Check(benchmark::State& state, const tResult& result)
{
    if (int64_t(result.size()) != state.range(0))
        state.SkipWithError("not every record came back");
}

void BM_ReadSources(benchmark::State& state)
{
    tcDbController& db = g_context->db;
    const tcDbCondition units = UnitsOf(state.range(0));
    for (auto _ : state) {
        const std::vector<tcSrcSignal> sources = db.GetSrcSignals(units);
        Check(state, sources);
    }
    SetRate(state);
}

// Arg 1: 0 the model alone, 1 under a proxy sorted by id.
void BM_RefreshSources(benchmark::State& state)
{
    const std::vector<tcSrcSignal> sources = g_context->db.GetSrcSignals(UnitsOf(state.range(0)));
    Check(state, sources);
    tcSigModel model(nullptr, 1, *g_context);
    tcSigSortFilterProxyModel proxy;
    if (state.range(1) != 0) {
        proxy.setSourceModel(&model);
        proxy.setDynamicSortFilter(true);
        proxy.sort(tcSigModel::kColId);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<tcSrcSignal> read = sources;
        state.ResumeTiming();
        model.RemoveAllRows();
        model.AppendSrcSignals(std::move(read));
    }
    if (model.rowCount() != state.range(0))
        state.SkipWithError("rows missing");
    SetRate(state);
}

void BM_ReadDestinations(benchmark::State& state)
{
    tcDbController& db = g_context->db;
    const tcDbCondition units = UnitsOf(state.range(0));
    for (auto _ : state) {
        const std::vector<tcDstSignal> destinations = db.GetDstSignals(units);
        Check(state, destinations);
    }
    SetRate(state);
}

// The destinations' refresh reads their connected sources, once.
void BM_RefreshDestinations(benchmark::State& state)
{
    const std::vector<tcDstSignal> destinations =
        g_context->db.GetDstSignals(UnitsOf(state.range(0)));
    Check(state, destinations);
    tcSigModel model(nullptr, 0, *g_context);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<tcDstSignal> read = destinations;
        state.ResumeTiming();
        model.RemoveAllRows();
        model.AppendDstSignals(std::move(read));
    }
    SetRate(state);
}

// One sort per iteration: the order alternates, since the proxy skips a sort it already holds.
void BM_SortBySrcName(benchmark::State& state)
{
    tcSigModel model(nullptr, 0, *g_context);
    model.AppendDstSignals(g_context->db.GetDstSignals(UnitsOf(state.range(0))));
    if (model.rowCount() != state.range(0))
        state.SkipWithError("rows missing");
    tcSigSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setDynamicSortFilter(true);
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        proxy.sort(tcSigModel::kColSrcName, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    if (proxy.index(0, tcSigModel::kColSrcName).data().toString().isEmpty())
        state.SkipWithError("sorted without source names");
    SetRate(state);
}

BENCHMARK(BM_ReadSources)
    ->Arg(20 * kSignalsPerUnit)
    ->Arg(100 * kSignalsPerUnit)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(1));
BENCHMARK(BM_RefreshSources)
    ->ArgsProduct({{20 * kSignalsPerUnit, 100 * kSignalsPerUnit}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(1));
BENCHMARK(BM_ReadDestinations)
    ->Arg(10 * kSignalsPerUnit)
    ->Arg(40 * kSignalsPerUnit)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(1));
BENCHMARK(BM_RefreshDestinations)
    ->Arg(10 * kSignalsPerUnit)
    ->Arg(40 * kSignalsPerUnit)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(1));
BENCHMARK(BM_SortBySrcName)
    ->Arg(10 * kSignalsPerUnit)
    ->Arg(40 * kSignalsPerUnit)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(1));

// "BM_Name/10000/…" -> 10000.
long long RecordsOf(const std::string& name)
{
    const size_t slash = name.find('/');
    return slash == std::string::npos ? 0 : std::stoll(name.substr(slash + 1));
}

void PrintBesideTheReads(const tcRateReporter& reporter)
{
    std::printf("\nMilliseconds per pass beside reading the same records once:\n");
    std::printf("%-36s %10s %10s %8s\n", "pass", "ms", "read ms", "x read");
    for (const auto& [name, rate] : reporter.Rates()) {
        const long long records = RecordsOf(name);
        if (rate <= 0 || records == 0 || name.rfind("BM_Read", 0) == 0)
            continue;
        const bool sources = name.find("Sources") != std::string::npos;
        const double read = reporter.Rate((sources ? "BM_ReadSources/" : "BM_ReadDestinations/") +
                                          std::to_string(records) + "/");
        const double ms = 1000.0 * double(records) / rate;
        const double readMs = read > 0 ? 1000.0 * double(records) / read : 0;
        std::printf("%-36s %10.1f %10.1f %7.2fx\n", name.substr(0, name.find("/min_time")).c_str(),
                    ms, readMs, readMs > 0 ? ms / readMs : 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The SQL driver is a plugin, and plugins load only under an application object.
    QCoreApplication app(argc, argv);
    QTemporaryDir viewsFolder;
    tcDbController& db = tcDbController::GetInstance();
    if (!viewsFolder.isValid() || !db.Initialize(viewsFolder.path()) || !FillDatabase(db)) {
        std::fprintf(stderr, "cannot fill the system database\n");
        return 1;
    }
    tcAppGlobalBase global;
    tcFakeHubReader units;
    const tcPageContext context{units, db, global, units.State()};
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    tcRateReporter reporter("records/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBesideTheReads(reporter);
    db.Close();
    return 0;
}
