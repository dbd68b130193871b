// Signals per second read back from the system database: the list queries and GetSignal over
// 50,000 sources (100 units of 500, each with 8 channels, 2 logic circuits and 2 streams) and as
// many destinations fed by them, beside a plain scan of the same source table (every column of
// every row through one QSqlQuery) on the same in-memory SQLite driver, measured in the same run.
// Whole records also read each signal's stream and circuit rows, which the second scan reads as
// well. The scans stay on QSqlQuery, while whole signals are read through SQLite's own interface;
// their lists are meant to take at most 3 times the plain scan of the source table. The closing
// table gives each reader beside both scans.
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "gui/db/tcDbController.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const uint32_t kUnits = BenchSize(100u, 4u);
constexpr uint32_t kSignalsPerUnit = 500;
const size_t kSignals = size_t{kUnits} * kSignalsPerUnit;

template <class tRecord>
std::unique_ptr<tRecord> BenchSignal(uint32_t unit, uint32_t number)
{
    auto signal = std::make_unique<tRecord>();
    signal->id = MakeSigId(unit, 0, 0, number);
    signal->SetName("Sig" + std::to_string(number));
    signal->SetLocation("Studio");
    signal->SetDescription("bench signal");
    signal->width = 8;
    for (size_t channel = 0; channel < tcSignal::kChannelCount; ++channel)
        signal->channels[channel] = {uint8_t(channel / 4), uint16_t(number * 8 + channel)};
    for (size_t index = 0; index < 2; ++index) {
        tcSigLio& lio = signal->lio[index];
        lio.inUse = 1;
        lio.card = 1;
        lio.circuit = uint16_t(number * 2 + index);
        lio.function = uint16_t(1000 + index);
        lio.SetHint("tally");
    }
    return signal;
}

// Every unit's sources, and its destinations each fed by the source of the same number on the
// next unit.
bool FillDatabase(tcDbController& db)
{
    for (uint32_t unit = 1; unit <= kUnits; ++unit) {
        tlSrcPList sources;
        tlDstPList destinations;
        for (uint32_t number = 1; number <= kSignalsPerUnit; ++number) {
            auto source = BenchSignal<tcSrcSignal>(unit, number);
            source->SetStreams(std::vector<tcSrcStream>(2));
            sources.list.emplace_back(std::move(source));
            auto destination = BenchSignal<tcDstSignal>(unit, number);
            destination->connectedSource = MakeSigId(unit % kUnits + 1, 0, 0, number);
            destination->streams = std::vector<tcSrcStream>(2);
            destinations.list.emplace_back(std::move(destination));
        }
        if (!db.UpdateSignalList(sources) || !db.UpdateDstSignalList(destinations))
            return false;
    }
    return true;
}

// The result must hold every signal, or the figure means nothing.
template <class tResult>
void Check(benchmark::State& state, const tResult& result)
{
    if (result.size() != kSignals)
        state.SkipWithError("not every signal came back");
    benchmark::DoNotOptimize(result.data());
}

void SetSignalRate(benchmark::State& state)
{
    state.counters["signals/s"] =
        benchmark::Counter(double(kSignals * state.iterations()), benchmark::Counter::kIsRate);
}

// Every column of every row the statement gives; the first column of each row is kept.
std::vector<QVariant> Scan(benchmark::State& state, const QString& statement)
{
    QSqlQuery query(tcDbController::GetInstance().SystemDb());
    query.setForwardOnly(true);
    if (!query.exec(statement))
        state.SkipWithError("scan failed");
    const int columns = query.record().count();
    std::vector<QVariant> values;
    values.reserve(kSignals);
    while (query.next()) {
        for (int column = 0; column < columns; ++column)
            benchmark::DoNotOptimize(query.value(column));
        values.push_back(query.value(0));
    }
    return values;
}

void BM_RawScan(benchmark::State& state)
{
    for (auto _ : state)
        Check(state, Scan(state, QStringLiteral("SELECT * FROM SignalsSource")));
    SetSignalRate(state);
}

// The source rows with their stream and circuit rows, each table in its own order.
void BM_RawScanWholeSignals(benchmark::State& state)
{
    for (auto _ : state) {
        Check(state, Scan(state, QStringLiteral("SELECT * FROM SignalsSource")));
        benchmark::DoNotOptimize(
            Scan(state, QStringLiteral("SELECT * FROM Streams WHERE SigDir=1")));
        benchmark::DoNotOptimize(Scan(state, QStringLiteral("SELECT * FROM LIOs WHERE SigDir=1")));
    }
    SetSignalRate(state);
}

void BM_GetSignalIds(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    const tcDbOrdering ordering = tcDbOrdering(teDbColumn::SquareId).Then(teDbColumn::Name);
    for (auto _ : state)
        Check(state, db.GetSignalIds(kDbDirSource, {}, ordering));
    SetSignalRate(state);
}

void BM_GetSignalItems(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    for (auto _ : state)
        Check(state, db.GetSignalItems(kDbDirSource));
    SetSignalRate(state);
}

void BM_GetConnectedIds(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    const tcDbOrdering ordering(teDbColumn::SigId);
    for (auto _ : state)
        Check(state, db.GetConnectedIds(state.range(0) != 0, ordering));
    SetSignalRate(state);
}

void BM_GetSrcSignals(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    for (auto _ : state)
        Check(state, db.GetSrcSignals());
    SetSignalRate(state);
}

void BM_GetDstSignals(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    for (auto _ : state)
        Check(state, db.GetDstSignals());
    SetSignalRate(state);
}

// One signal at a time, as pages and wizards ask.
void BM_GetSignal(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    for (auto _ : state) {
        size_t found = 0;
        for (uint32_t unit = 1; unit <= kUnits; ++unit) {
            for (uint32_t number = 1; number <= kSignalsPerUnit; ++number) {
                tcSrcSignal source;
                found += db.GetSignal(kDbDirSource, MakeSigId(unit, 0, 0, number), source);
            }
        }
        if (found != kSignals)
            state.SkipWithError("not every signal came back");
    }
    SetSignalRate(state);
}

BENCHMARK(BM_RawScan)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));
BENCHMARK(BM_RawScanWholeSignals)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));
BENCHMARK(BM_GetSignalIds)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));
BENCHMARK(BM_GetSignalItems)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));
BENCHMARK(BM_GetConnectedIds)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(2));
BENCHMARK(BM_GetSrcSignals)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));
BENCHMARK(BM_GetDstSignals)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));
BENCHMARK(BM_GetSignal)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));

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
    benchmark::Initialize(&argc, argv);
    tcRateReporter reporter("signals/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Rate gives the last run whose name starts with the prefix, so the longer name goes second.
    const double raw = reporter.Rate("BM_RawScan/");
    const double whole = reporter.Rate("BM_RawScanWholeSignals");
    if (raw > 0 && whole > 0) {
        std::printf(
            "\n%zu signals per pass; signals per second beside the plain scan of the source "
            "table and of the source, stream and circuit rows:\n",
            kSignals);
        std::printf("%-36s %14s %12s %12s\n", "reader", "signals/s", "scan/reader", "whole/reader");
        for (const auto& [name, rate] : reporter.Rates()) {
            if (rate > 0)
                std::printf("%-36s %14.0f %11.2fx %11.2fx\n",
                            name.substr(0, name.find("/min_time")).c_str(), rate, raw / rate,
                            whole / rate);
        }
    }
    db.Close();
    return 0;
}
