// The System View's "Sources" and "Source Streams" pages over a system of 250 units with 50,000
// signals (160 sources and 40 destinations each) and 5,000 source streams (20 AES67 sources of
// each unit), offscreen, each page shown as the current tab:
// - a fill of the page as a refresh of the shown page runs it (empty the model, read every row of
//   the direction, insert them through the sorted and filtered proxy, size the columns, count);
// - beside it, in the same run, the bare work it cannot avoid: reading the same rows from the
//   in-memory system database and inserting them once into the same kind of model, without
//   proxy or view.
// Goal: each fill within 3 times its bare read and insertion. The closing table sets them side
// by side.
#include "bench/RateReporter.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "common/core/TextHelpers.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbController.h"
#include "gui/monitoring/tcSysViewSignals.h"
#include "gui/monitoring/tcSysViewStreams.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcStreamModel.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPrefs.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kUnits = 250;
constexpr uint32_t kSourcesPerUnit = 160;
constexpr uint32_t kDestinationsPerUnit = 40;
constexpr uint32_t kAes67SourcesPerUnit = 20;
constexpr int64_t kSourceRows = int64_t(kUnits) * kSourcesPerUnit;
constexpr int64_t kStreamRows = int64_t(kUnits) * kAes67SourcesPerUnit;

const tcPageContext* g_context = nullptr;

template <class tRecord>
std::unique_ptr<tRecord> BenchSignal(uint32_t id, uint32_t unit, uint32_t number)
{
    auto signal = std::make_unique<tRecord>();
    signal->id = id;
    // Names that sort neither by unit nor by number.
    signal->SetName(FormatStd("%03u-%03u", (number * 37) % 1000, unit));
    signal->SetLocation("Studio");
    signal->width = 2;
    signal->channels[0] = {0, uint16_t(number * 2)};
    signal->channels[1] = {0, uint16_t(number * 2 + 1)};
    return signal;
}

// Each unit's Trell and AES67 sources and its destinations, each destination fed by a source of
// the next unit. Every source record carries a stream; only the AES67 sources' streams are kept.
bool FillDatabase(tcDbController& db)
{
    for (uint32_t unit = 1; unit <= kUnits; ++unit) {
        tlSrcPList sources;
        tlDstPList destinations;
        for (uint32_t number = 1; number <= kSourcesPerUnit; ++number) {
            const bool aes67 = number <= kAes67SourcesPerUnit;
            const uint32_t id = aes67 ? MakeSigId(unit, kSigDevAes67, 1, number)
                                      : MakeSigId(unit, kSigDevTrell, 0, number);
            auto source = BenchSignal<tcSrcSignal>(id, unit, number);
            tcSrcStream stream;
            stream.streamAddress = 0xEF000000u | (unit << 8) | number;
            stream.port = 5004;
            source->SetStream(stream, 0);
            sources.list.emplace_back(std::move(source));
        }
        for (uint32_t number = 1; number <= kDestinationsPerUnit; ++number) {
            auto destination =
                BenchSignal<tcDstSignal>(MakeSigId(unit, kSigDevTrell, 0, number), unit, number);
            destination->connectedSource =
                MakeSigId(unit % kUnits + 1, kSigDevTrell, 0, kAes67SourcesPerUnit + number);
            destinations.list.emplace_back(std::move(destination));
        }
        if (!db.UpdateSignalList(sources) || !db.UpdateDstSignalList(destinations))
            return false;
    }
    QSqlQuery drop(db.SystemDb());
    return DbExec(drop, QStringLiteral("DELETE FROM Streams WHERE SigGrp <> ?"),
                  {DbU32(kSigDevAes67)});
}

void SetRate(benchmark::State& state, int64_t rows)
{
    state.counters["rows/s"] =
        benchmark::Counter(double(rows * int64_t(state.iterations())), benchmark::Counter::kIsRate);
}

// The pages as the System View holds them, "Sources" or "Source Streams" current and shown.
class tcBenchView
{
public:
    tcBenchView()
    {
        m_tabs.addTab(new QWidget, QStringLiteral("Trells"));
        m_sources = new tcSysViewSignals(1, *g_context);
        m_streams = new tcSysViewStreams(1, *g_context);
        m_tabs.addTab(m_sources, QStringLiteral("Sources"));
        m_tabs.addTab(m_streams, QStringLiteral("Source Streams"));
        m_tabs.resize(1400, 900);
        m_tabs.show();
        QApplication::processEvents();
    }

    template <class tPage>
    tPage& Show(tPage* page)
    {
        m_tabs.setCurrentWidget(page);
        QApplication::processEvents();
        return *page;
    }
    tcSysViewSignals* m_sources = nullptr;
    tcSysViewStreams* m_streams = nullptr;

private:
    QTabWidget m_tabs;
};

void BM_SourcesPageFill(benchmark::State& state)
{
    tcBenchView view;
    tcSysViewSignals& page = view.Show(view.m_sources);
    for (auto _ : state)
        page.Refresh();
    if (page.Model().rowCount() != kSourceRows)
        state.SkipWithError("rows missing");
    SetRate(state, kSourceRows);
}

void BM_SourcesReadAndInsert(benchmark::State& state)
{
    tcSigModel model(nullptr, 1, *g_context);
    for (auto _ : state) {
        model.RemoveAllRows();
        model.AppendSrcSignals(g_context->db.GetSrcSignals());
    }
    if (model.rowCount() != kSourceRows)
        state.SkipWithError("rows missing");
    SetRate(state, kSourceRows);
}

void BM_SourceStreamsPageFill(benchmark::State& state)
{
    tcBenchView view;
    tcSysViewStreams& page = view.Show(view.m_streams);
    for (auto _ : state)
        page.Refresh();
    if (page.Model().rowCount() != kStreamRows)
        state.SkipWithError("rows missing");
    SetRate(state, kStreamRows);
}

void BM_SourceStreamsReadAndInsert(benchmark::State& state)
{
    tcStreamModel model(true, *g_context);
    for (auto _ : state) {
        model.RemoveAllRows();
        model.AppendRows(g_context->db.GetStreamRows(1));
    }
    if (model.rowCount() != kStreamRows)
        state.SkipWithError("rows missing");
    SetRate(state, kStreamRows);
}

BENCHMARK(BM_SourcesReadAndInsert)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SourcesPageFill)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SourceStreamsReadAndInsert)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_SourceStreamsPageFill)->Unit(benchmark::kMillisecond)->MinTime(1);

void PrintSideBySide(const tcRateReporter& reporter)
{
    struct tcPair
    {
        const char* page;
        const char* fill;
        const char* bare;
        int64_t rows;
    };
    const tcPair pairs[] = {
        {"Sources", "BM_SourcesPageFill", "BM_SourcesReadAndInsert", kSourceRows},
        {"Source Streams", "BM_SourceStreamsPageFill", "BM_SourceStreamsReadAndInsert",
         kStreamRows}};
    std::printf("\nPage fill beside a bare read of the same rows and one insertion into the same "
                "model:\n");
    std::printf("%-16s %8s %10s %14s %8s %6s\n", "page", "rows", "fill ms", "read+insert ms",
                "x bare", "goal");
    for (const tcPair& pair : pairs) {
        const double fill = reporter.Rate(pair.fill);
        const double bare = reporter.Rate(pair.bare);
        if (fill <= 0 || bare <= 0)
            continue;
        const double fillMs = 1000.0 * double(pair.rows) / fill;
        const double bareMs = 1000.0 * double(pair.rows) / bare;
        std::printf("%-16s %8lld %10.1f %14.1f %7.2fx %6s\n", pair.page,
                    static_cast<long long>(pair.rows), fillMs, bareMs, fillMs / bareMs,
                    fillMs <= 3 * bareMs ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir viewsFolder;
    tcDbController& db = tcDbController::GetInstance();
    if (!viewsFolder.isValid() || !db.Initialize(viewsFolder.path()) || !FillDatabase(db)) {
        std::fprintf(stderr, "cannot fill the system database\n");
        return 1;
    }
    tcTestPrefs prefs;
    tcAppGlobalBase global;
    tcFakeHubReader units;
    for (uint32_t unit = 1; unit <= kUnits; ++unit) {
        units.AddUnit(int(unit));
        prefs.Prefs().m_trellColors[int(unit)] = QColor::fromHsv(int(unit * 7 % 360), 200, 160);
    }
    tcPageContext context{units, db, global};
    context.prefs = &prefs.Prefs();
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    tcRateReporter reporter("rows/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSideBySide(reporter);
    db.Close();
    return 0;
}
