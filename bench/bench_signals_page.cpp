// The Sources page of a unit with 64 mono sources (32 strip columns), offscreen, each figure beside
// its plain counterpart measured in the same run:
// - a refresh that rebuilds the strips, with the layout and paint that follow it, beside the
//   database reads that refresh needs (the unit's sources, its circuit list and the two signals
//   of every column);
// - one paint of the page after all 64 levels changed, beside drawing the same bar pixmaps
//   straight into an image; and the page's own share of it, handing the levels to the bars.
// Goals: the refresh under 100 ms; the paint under 10 ms per frame and within 3 times the plain
// drawing. The closing table sets each pass beside its counterpart.
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbCondition.h"
#include "gui/db/tcDbController.h"
#include "gui/pages/audio/tcSqSignalsDlg.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/tcFakeHubReader.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kUnit = 5;
constexpr int kSources = 64;
constexpr int kColumns = kSources / 2;

tcSqSignalsDlg* g_page = nullptr;
const tcPageContext* g_context = nullptr;

bool FillDatabase(tcDbController& db)
{
    tlSrcPList sources;
    for (int number = 1; number <= kSources; ++number) {
        auto signal = std::make_unique<tcSrcSignal>();
        signal->id = MakeSigId(kUnit, kSigDevTrell, 0, uint32_t(number));
        signal->SetName("Mic " + std::to_string(number));
        signal->SetLocation("Studio");
        signal->width = 1;
        signal->channels[0] = {0, uint16_t(number - 1)};
        sources.list.emplace_back(std::move(signal));
    }
    return db.UpdateSignalList(sources);
}

// Levels that differ from those of the tick before at every entry.
tcTrellMeterRec::tLevelWords Levels(int tick)
{
    tcTrellMeterRec::tLevelWords levels{};
    for (size_t k = 0; k < levels.size(); ++k) {
        const int level = 100 + (tick * 7 + int(k) * 3) % 150;
        levels[k] = uint16_t(level << 8 | std::min(level + 8, 255));
    }
    return levels;
}

void SetPassRate(benchmark::State& state)
{
    state.counters["passes/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DatabaseReads(benchmark::State& state)
{
    tcDbController& db = g_context->db;
    const tcDbCondition condition = tcDbCondition::Equals(teDbColumn::SquareId, uint32_t(kUnit));
    std::vector<tcCircuitSigRec> circuits;
    for (auto _ : state) {
        const std::vector<tcSrcSignal> sources = db.GetSrcSignals(condition);
        db.GetSquareSignalsByCircuit(kUnit, tcSqSignalsDlg::kSources, circuits);
        for (int column = 0; column < kColumns; ++column) {
            tcSigDbRec a;
            tcSigDbRec b;
            const auto circuit = uint32_t(column * 2);
            if (!db.GetSignalByCircuit(tcSqSignalsDlg::kSources, kUnit, 0, circuit, a) ||
                !db.GetDBSignalItemByCircuit(tcSqSignalsDlg::kSources, kUnit, 0, circuit + 1, b))
                state.SkipWithError("a column's signal is missing");
        }
        if (int(sources.size()) != kSources)
            state.SkipWithError("sources missing");
    }
    SetPassRate(state);
}

void BM_RefreshWithStrips(benchmark::State& state)
{
    for (auto _ : state) {
        g_page->Refresh();
        // The new columns are laid out and painted with the next events.
        QApplication::processEvents();
    }
    SetPassRate(state);
}

void BM_PaintChangingLevels(benchmark::State& state)
{
    int tick = 0;
    for (auto _ : state) {
        g_page->UpdateMeters(Levels(++tick), tcTrellMeterRec::kLevelEntries);
        QApplication::processEvents();
    }
    SetPassRate(state);
}

// The page's own share of a frame: the levels handed to the bars, which only schedule their paint.
void BM_UpdateOnly(benchmark::State& state)
{
    int tick = 0;
    for (auto _ : state)
        g_page->UpdateMeters(Levels(++tick), tcTrellMeterRec::kLevelEntries);
    QApplication::processEvents();
    SetPassRate(state);
}

// What the 64 bars draw, each at its own place in an image of the page's size.
void BM_PlainBars(benchmark::State& state)
{
    const QPixmap strip = MeterStripImage();
    const int width = strip.width() / 6;
    const int height = strip.height();
    const QPixmap unlit = strip.copy(width, 0, width, height);
    const QPixmap lit = strip.copy(0, 0, width, height);
    QImage image(g_page->size(), QImage::Format_ARGB32_Premultiplied);
    int tick = 0;
    for (auto _ : state) {
        const tcTrellMeterRec::tLevelWords levels = Levels(++tick);
        QPainter painter(&image);
        for (int bar = 0; bar < kSources; ++bar) {
            const int x = bar * (width + 4);
            const int y = 400;
            const int rows = tcMeterBar::LitRows(levels[size_t(bar)] >> 8, height);
            const int peakTop = height - tcMeterBar::LitRows(levels[size_t(bar)] & 0xFF, height);
            painter.drawPixmap(x, y, unlit);
            painter.drawPixmap(x, y + height - rows, lit, 0, height - rows, width, rows);
            painter.drawPixmap(x, y + peakTop, lit, 0, peakTop, width, tcMeterBar::kPeakRows);
        }
    }
    SetPassRate(state);
}

BENCHMARK(BM_DatabaseReads)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1));
BENCHMARK(BM_RefreshWithStrips)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1));
BENCHMARK(BM_PaintChangingLevels)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1));
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1));
BENCHMARK(BM_PlainBars)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1));

void PrintBesideThePlainPasses(const tcRateReporter& reporter)
{
    const auto ms = [&reporter](const char* name) {
        const double rate = reporter.Rate(name);
        return rate > 0 ? 1000.0 / rate : 0.0;
    };
    std::printf("\nMilliseconds per pass beside the plain pass:\n");
    std::printf("%-28s %8s %-20s %8s %8s\n", "pass", "ms", "plain pass", "ms", "x plain");
    const auto row = [&](const char* pass, const char* plain) {
        const double passMs = ms(pass);
        const double plainMs = ms(plain);
        std::printf("%-28s %8.2f %-20s %8.2f %7.2fx\n", pass, passMs, plain, plainMs,
                    plainMs > 0 ? passMs / plainMs : 0);
    };
    row("BM_RefreshWithStrips", "BM_DatabaseReads");
    row("BM_PaintChangingLevels", "BM_PlainBars");
    row("BM_UpdateOnly", "BM_PlainBars");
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
    tcAppGlobalBase global;
    tcFakeHubReader units;
    tcSquare& square = units.AddUnit(kUnit);
    tcTrellInfo info = square.TrellInfo();
    info.inputCircuits = kSources;
    square.SetTrellInfo(info);
    units.SetCurrentSquareId(kUnit);
    const tcPageContext context{units, db, global, units.State()};
    g_context = &context;
    {
        tcSqSignalsDlg page(tcSqSignalsDlg::kSources, context);
        page.resize(1600, 900);
        page.show();
        page.Refresh();
        QApplication::processEvents();
        g_page = &page;
        benchmark::Initialize(&argc, argv);
        tcRateReporter reporter("passes/s");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        PrintBesideThePlainPasses(reporter);
    }
    db.Close();
    return 0;
}
