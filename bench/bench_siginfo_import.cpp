// Records per second of a signal-info import over a system of 20,000 signals (10,000 of each
// direction, 2 channels and a logic circuit each), with 1 % of the records renamed, beside its
// natural limit measured in the same run: reading the same signals whole in one list read per
// direction and writing the same changes as plain UPDATEs of name and location in one transaction.
// The import also finds each record's signal and user information, and writes a changed signal
// whole (its circuits and streams with it), so the limit is its ceiling; the goal is within 3x.
// Reading the CSV file of the same records is measured as well, for the whole of an operator's
// import.
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbTransaction.h"
#include "gui/signals/tcSigInfoExchange.h"
#include "gui/signals/tcSigUserInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kUnits = 40;
constexpr uint32_t kSignalsPerUnit = 250;
constexpr size_t kRecords = size_t{kUnits} * kSignalsPerUnit * 2;
// One record in a hundred is renamed.
constexpr size_t kChangeEvery = 100;

template <class tSignal>
tcSharedPtr<tSignal> BenchSignal(uint32_t unit, uint32_t number)
{
    auto signal = std::make_unique<tSignal>();
    signal->id = MakeSigId(unit, kSigDevTrell, 0, number);
    signal->SetName("Sig" + std::to_string(number));
    signal->SetLocation("Studio");
    signal->width = 2;
    for (size_t channel = 0; channel < 2; ++channel)
        signal->channels[channel] = {0, uint16_t(number * 2 + channel)};
    signal->lio[0].inUse = 1;
    signal->lio[0].circuit = uint16_t(number);
    signal->lio[0].function = 1000;
    return tcSharedPtr<tSignal>(std::move(signal));
}

bool FillDatabase(tcDbController& db)
{
    for (uint32_t unit = 1; unit <= kUnits; ++unit) {
        tlSrcPList sources;
        tlDstPList destinations;
        for (uint32_t number = 1; number <= kSignalsPerUnit; ++number) {
            sources.list.push_back(BenchSignal<tcSrcSignal>(unit, number));
            destinations.list.push_back(BenchSignal<tcDstSignal>(unit, number));
        }
        sources.firstChunk = sources.lastChunk = true;
        destinations.firstChunk = destinations.lastChunk = true;
        if (!db.UpdateSignalList(sources) || !db.UpdateDstSignalList(destinations))
            return false;
    }
    return true;
}

// Two record lists that each differ from the other in the same 1 %: a pass applies one, so the
// database always holds the other one's names and every pass changes exactly those records.
struct tcBenchInput
{
    std::array<std::vector<tcSigInfoCsvRec>, 2> records;
    std::array<std::vector<tcSigInfoCsvRec>, 2> changes;
};

tcBenchInput& Input()
{
    static tcBenchInput input;
    return input;
}

bool MakeInput(tcDbController& db, tcSigUserInfo& userInfo)
{
    const tcSigInfoCsv exported = tcSigInfoExchange(db, &userInfo).BuildExport();
    if (exported.Records().size() != kRecords)
        return false;
    tcBenchInput& input = Input();
    input.records[1] = exported.Records();
    input.records[0] = exported.Records();
    for (size_t i = 0; i < kRecords; i += kChangeEvery) {
        tcSigInfoCsvRec& renamed = input.records[0][i];
        renamed.name = "New" + std::to_string(i / kChangeEvery);
        input.changes[0].push_back(renamed);
        input.changes[1].push_back(input.records[1][i]);
    }
    return true;
}

void SetRecordRate(benchmark::State& state)
{
    state.counters["records/s"] =
        benchmark::Counter(double(kRecords * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Import(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    tcSigUserInfo userInfo;
    const tcSigInfoExchange exchange(db, &userInfo);
    size_t pass = 0;
    for (auto _ : state) {
        size_t sent = 0;
        const tcSigInfoImportResult result = exchange.Import(
            Input().records[pass % 2], [&sent](const tcSignal&, uint8_t) { ++sent; });
        if (sent != Input().changes[0].size() ||
            size_t(result.sourcesRestored + result.destinationsRestored) != kRecords) {
            state.SkipWithError("the import did not change what it should");
            return;
        }
        ++pass;
    }
    SetRecordRate(state);
}

void BM_ReadAndUpdateLimit(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    const QString update = QStringLiteral("UPDATE %1 SET [Name]=?, [Location]=? WHERE [SigId]=?");
    size_t pass = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.GetSrcSignals());
        benchmark::DoNotOptimize(db.GetDstSignals());
        tcDbTransaction transaction(db.SystemDb());
        QSqlQuery sources(db.SystemDb());
        QSqlQuery destinations(db.SystemDb());
        bool written = sources.prepare(update.arg(QStringLiteral("SignalsSource"))) &&
                       destinations.prepare(update.arg(QStringLiteral("SignalsDest")));
        for (const tcSigInfoCsvRec& change : Input().changes[pass % 2]) {
            QSqlQuery& query = change.type == tcSigInfoCsvRec::kSrc ? sources : destinations;
            query.addBindValue(QString::fromUtf8(change.name.c_str()));
            query.addBindValue(QString::fromUtf8(change.location.c_str()));
            query.addBindValue(DbU32(change.id));
            written = written && query.exec();
        }
        if (!written || !transaction.Commit()) {
            state.SkipWithError("the changes were not written");
            return;
        }
        ++pass;
    }
    SetRecordRate(state);
}

void BM_LoadCsv(benchmark::State& state)
{
    QTemporaryDir dir;
    tcSigInfoCsv list;
    for (const tcSigInfoCsvRec& record : Input().records[0])
        list.Add(record);
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("signals.csv")));
    if (list.Save(path.constData()) != 0) {
        state.SkipWithError("the file cannot be written");
        return;
    }
    for (auto _ : state) {
        tcSigInfoCsv read;
        if (read.Load(path.constData()) != 0 || read.Records().size() != kRecords) {
            state.SkipWithError("the file does not read whole");
            return;
        }
    }
    SetRecordRate(state);
}

// An even number of passes leaves the database as it was for the next benchmark.
BENCHMARK(BM_ReadAndUpdateLimit)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(20, 2));
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(20, 2));
BENCHMARK(BM_LoadCsv)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The SQL driver is a plugin, and plugins load only under an application object.
    QCoreApplication app(argc, argv);
    QTemporaryDir viewsFolder;
    tcDbController& db = tcDbController::GetInstance();
    tcSigUserInfo userInfo;
    if (!viewsFolder.isValid() || !db.Initialize(viewsFolder.path()) || !FillDatabase(db) ||
        !MakeInput(db, userInfo)) {
        std::fprintf(stderr, "cannot set up the system database\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    tcRateReporter reporter("records/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double limit = reporter.Rate("BM_ReadAndUpdateLimit");
    const double import = reporter.Rate("BM_Import");
    if (limit > 0 && import > 0)
        std::printf("%zu records, %zu changed; import %.0f records/s, read and update limit %.0f "
                    "records/s: the limit is %.2fx the import (goal within 3x)\n",
                    kRecords, Input().changes[0].size(), import, limit, limit / import);
    db.Close();
    return 0;
}
