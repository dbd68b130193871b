// The System View over a large system: 250 units with 50,000 signals (25,000 sources, 25,000
// destinations) and 5,000 source streams (those of each unit's first 20 sources) in the in-memory
// system database, offscreen:
// - the "Trells" page sorted by "# Dst" (goal: under 100 ms), and its fill beside it;
// - the fills of "Sources" and "Source Streams", each shown as the current tab, as a refresh of
//   the shown page runs them (empty the model, read every row of the direction, insert them
//   through the sorted and filtered proxy, size the columns, count), each beside the bare work it
//   cannot avoid, measured in the same run: reading the same rows and inserting them once into
//   the same kind of model, without proxy or view (goal: within 3 times). The closing table sets
//   each fill beside its bare read.
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbController.h"
#include "gui/monitoring/tcSysViewSignals.h"
#include "gui/monitoring/tcSysViewStreams.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/monitoring/tcSysViewTrells.h"
#include "gui/monitoring/tcTrellModel.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcStreamModel.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPrefs.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kUnits = 250;
constexpr int kSignals = 50000;
constexpr int kSourceRows = kSignals / 2;
constexpr int kStreamsPerUnit = 20;
constexpr int kStreamRows = kUnits * kStreamsPerUnit;
// Unit ids from 1 up.
constexpr int kFirstUnit = 1;

const tcPageContext* g_context = nullptr;

// Half sources, half destinations, spread evenly over the units (200 each); one transaction.
bool FillSignals(tcDbController& db)
{
    QSqlDatabase& system = db.SystemDb();
    if (!system.transaction())
        return false;
    bool written = true;
    for (const char* table : {"SignalsSource", "SignalsDest"}) {
        QSqlQuery insert(system);
        written =
            written &&
            insert.prepare(QStringLiteral("INSERT INTO %1 (SigId, SquareId, SigOffset, Width, "
                                          "SigGrp, SigSubGrp, Name, Location) "
                                          "VALUES (?, ?, ?, 2, 0, 0, ?, 'Bench')")
                               .arg(QLatin1String(table)));
        for (int n = 0; n < kSignals / 2 && written; ++n) {
            const uint32_t unit = uint32_t(kFirstUnit + n % kUnits);
            const uint32_t number = uint32_t(n / kUnits + 1);
            insert.addBindValue(DbU32(MakeSigId(unit, 0, 0, number)));
            insert.addBindValue(DbU32(unit));
            insert.addBindValue(DbU32(number));
            insert.addBindValue(QStringLiteral("Signal %1").arg(n));
            written = insert.exec();
        }
    }
    return system.commit() && written;
}

// Stream 0 of the first sources of every unit, to a multicast address of its own; one
// transaction.
bool FillStreams(tcDbController& db)
{
    QSqlDatabase& system = db.SystemDb();
    if (!system.transaction())
        return false;
    QSqlQuery insert(system);
    bool written = insert.prepare(QStringLiteral(
        "INSERT INTO Streams (SigDir, SigId, SquareId, SigGrp, SigSubGrp, StreamIndex, Idx, "
        "Stream, StreamOffset, StreamWidth, Port, PayloadType, Samples, EncodingType, RefClk, "
        "Domain) VALUES (1, ?, ?, 0, 0, 0, 0, ?, 0, 2, 5004, 97, 48, 0, 0, 0)"));
    for (int unit = kFirstUnit; unit < kFirstUnit + kUnits && written; ++unit) {
        for (int number = 1; number <= kStreamsPerUnit && written; ++number) {
            insert.addBindValue(DbU32(MakeSigId(uint32_t(unit), 0, 0, uint32_t(number))));
            insert.addBindValue(DbU32(uint32_t(unit)));
            insert.addBindValue(DbU32(0xEF000000u | uint32_t(unit) << 8 | uint32_t(number)));
            written = insert.exec();
        }
    }
    return system.commit() && written;
}

void TrellsSortByDst(benchmark::State& state)
{
    tcSysViewTrells page(*g_context);
    tcSysViewTable& table = page.Table();
    bool descending = false;
    for (auto _ : state) {
        table.sortByColumn(tcTrellModel::kColNumDst,
                           descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
    }
    state.counters["rows"] = page.Model().rowCount();
}
BENCHMARK(TrellsSortByDst)->Unit(benchmark::kMillisecond);

// Both counts of every unit come from the database here.
void TrellsFill(benchmark::State& state)
{
    tcSysViewTrells page(*g_context);
    for (auto _ : state)
        page.Refresh();
}
BENCHMARK(TrellsFill)->Unit(benchmark::kMillisecond);

void SetRowRate(benchmark::State& state, int64_t rows)
{
    state.counters["rows/s"] =
        benchmark::Counter(double(rows * int64_t(state.iterations())), benchmark::Counter::kIsRate);
}

// The signal and stream pages as the System View holds them, behind a first tab, shown.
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

    // The page in front, filled as it is shown.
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

void SourcesPageFill(benchmark::State& state)
{
    tcBenchView view;
    tcSysViewSignals& page = view.Show(view.m_sources);
    for (auto _ : state)
        page.Refresh();
    if (page.Model().rowCount() != kSourceRows)
        state.SkipWithError("rows missing");
    SetRowRate(state, kSourceRows);
}

void SourcesReadAndInsert(benchmark::State& state)
{
    tcSigModel model(nullptr, 1, *g_context);
    for (auto _ : state) {
        model.RemoveAllRows();
        model.AppendSrcSignals(g_context->db.GetSrcSignals());
    }
    if (model.rowCount() != kSourceRows)
        state.SkipWithError("rows missing");
    SetRowRate(state, kSourceRows);
}

void SourceStreamsPageFill(benchmark::State& state)
{
    tcBenchView view;
    tcSysViewStreams& page = view.Show(view.m_streams);
    for (auto _ : state)
        page.Refresh();
    if (page.Model().rowCount() != kStreamRows)
        state.SkipWithError("rows missing");
    SetRowRate(state, kStreamRows);
}

void SourceStreamsReadAndInsert(benchmark::State& state)
{
    tcStreamModel model(true, *g_context);
    for (auto _ : state) {
        model.RemoveAllRows();
        model.AppendRows(g_context->db.GetStreamRows(1));
    }
    if (model.rowCount() != kStreamRows)
        state.SkipWithError("rows missing");
    SetRowRate(state, kStreamRows);
}

BENCHMARK(SourcesReadAndInsert)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));
BENCHMARK(SourcesPageFill)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));
BENCHMARK(SourceStreamsReadAndInsert)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));
BENCHMARK(SourceStreamsPageFill)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));

void PrintFillsBesideReads(const tcRateReporter& reporter)
{
    struct tcPair
    {
        const char* page;
        const char* fill;
        const char* bare;
        int rows;
    };
    const tcPair pairs[] = {
        {"Sources", "SourcesPageFill", "SourcesReadAndInsert", kSourceRows},
        {"Source Streams", "SourceStreamsPageFill", "SourceStreamsReadAndInsert", kStreamRows}};
    std::printf("\nPage fill beside a bare read of the same rows and one insertion into the same "
                "model:\n");
    std::printf("%-16s %8s %10s %15s %8s %7s\n", "page", "rows", "fill ms", "read+insert ms",
                "x bare", "goal 3x");
    for (const tcPair& pair : pairs) {
        const double fill = reporter.Rate(pair.fill);
        const double bare = reporter.Rate(pair.bare);
        if (fill <= 0 || bare <= 0)
            continue;
        const double fillMs = 1000.0 * pair.rows / fill;
        const double bareMs = 1000.0 * pair.rows / bare;
        std::printf("%-16s %8d %10.1f %15.1f %7.2fx %7s\n", pair.page, pair.rows, fillMs, bareMs,
                    fillMs / bareMs, fillMs <= 3 * bareMs ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The pages' fill timings go to the debug output at every fill; the bench prints its own.
    QLoggingCategory::setFilterRules(QStringLiteral("k7.app.debug=false"));
    QTemporaryDir views;
    tcDbController& db = tcDbController::GetInstance();
    if (!views.isValid() || !db.Initialize(views.path()) || !FillSignals(db) || !FillStreams(db)) {
        std::fprintf(stderr, "cannot fill the system database\n");
        return 1;
    }
    tcTestPrefs prefs;
    tcAppGlobalBase global;
    tcFakeHubReader units;
    for (int unit = kFirstUnit; unit < kFirstUnit + kUnits; ++unit) {
        units.AddUnit(unit);
        prefs.Prefs().m_trellColors[unit] = QColor::fromHsv(unit * 7 % 360, 200, 160);
    }
    tcPageContext context{units, db, global, units.State()};
    context.prefs = &prefs.Prefs();
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    tcRateReporter reporter("rows/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintFillsBesideReads(reporter);
    db.Close();
    return 0;
}
