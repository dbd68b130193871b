// A full repaint of the crosspoint grid's viewport at 1920 x 1080 over 2000 x 2000 signals, every
// destination connected with mixed kinds and level states (one mark in seven split between its
// channels), rendered offscreen, beside the paint of an empty QTableWidget of the same size and
// sections in the same run. Goal: within one 60 Hz frame (16 ms), far below the 100 ms meter
// period. Run with QT_QPA_PLATFORM=offscreen.
#include "bench/QuickRun.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/tcFakeHubReader.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kSignals = 2000;
constexpr int kCell = 20;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// As the crosspoint dialog sets its grid up: no built-in headers or grid, fixed 20-pixel sections,
// scrolled into the middle of the matrix.
void SetUp(QTableWidget& table)
{
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.setShowGrid(false);
    table.setFrameShape(QFrame::NoFrame);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QHeaderView* header : {table.horizontalHeader(), table.verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(kCell);
    }
    table.setRowCount(kSignals);
    table.setColumnCount(kSignals);
    table.resize(kWidth, kHeight);
    table.verticalScrollBar()->setValue(kSignals / 2);
    table.horizontalScrollBar()->setValue(kSignals / 2);
}

std::unique_ptr<tcXpTable> MixedGrid(const tcPageContext& context)
{
    auto grid = std::make_unique<tcXpTable>();
    grid->Init(nullptr, tcXpTable::kModeMain, context);
    SetUp(*grid);
    grid->ResizeCells(kSignals);
    grid->SetVisibleCounts(kHeight / kCell, kWidth / kCell);
    for (int row = 0; row < kSignals; ++row) {
        tcCrossPointCell* cell = grid->CellAt(row);
        // Every row's mark lies within the columns of the viewport, kinds and states mixed.
        cell->SetConnection(kXpConnected + row % 7, kSignals / 2 + (row * 7) % (kWidth / kCell),
                            0xFFFF);
        tcMeterLevels levels{};
        levels[0] = uint16_t((row * 37) % 256);
        levels[1] = uint16_t(row % 7 == 0 ? (levels[0] + 128) % 256 : levels[0]);
        cell->OnMeterLevels(levels);
    }
    return grid;
}

void Paint(benchmark::State& state, QWidget& viewport)
{
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::white);
        viewport.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

const tcPageContext* g_context = nullptr;

void BM_XpGridRepaint(benchmark::State& state)
{
    std::unique_ptr<tcXpTable> grid = MixedGrid(*g_context);
    Paint(state, *grid->viewport());
}
BENCHMARK(BM_XpGridRepaint)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));

void BM_EmptyTableWidgetRepaint(benchmark::State& state)
{
    QTableWidget table;
    SetUp(table);
    Paint(state, *table.viewport());
}
BENCHMARK(BM_EmptyTableWidgetRepaint)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2));

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tcAppGlobalBase global;
    // No meters and no database rows: the marks keep the levels set above.
    tcFakeHubReader units;
    const tcPageContext context{units, tcDbController::GetInstance(), global, units.State()};
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
