// The check trees at the size of a large system, each figure beside the natural limit measured in
// the same run:
// - a signal tree fill (AES67 signals, and meterable signals) of 100 units of 128 sources, beside
//   building the same number of plain tree items; the fill's read of the signal rows, which is
//   most of it, is measured alone too, and the table ends with the fill without it;
// - checking 5,000 of those signals by id, and one click on a unit item (its 128 signals and
//   their parents), each beside creating as many plain items as they set;
// - the AES67 visibility page's Apply diff of 10,000 stored against 10,000 checked signals, beside
//   the two database reads that feed it.
// - the visibility tree: loading a destination's 1,000 visibility rows into the filled tree,
//   beside creating as many plain items; and how often the Visibilities page builds its tree
//   while 100 units' signal lists arrive, one every few milliseconds (counter "builds").
// Goals: fills under 300 ms and within 3 times the plain build, the click under 50 ms, the diff
// under 50 ms, a few builds of the page's tree for 100 lists. The closing table sets each pass
// beside its reference.
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "common/core/DeviceMessages.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "common/core/TextHelpers.h"
#include "gui/aes67/Aes67VisibilityChanges.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/pages/device/tcSqVisibilitiesDlg.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcSigTreeWidget.h"
#include "gui/widgets/tcVisTreeWidget.h"
#include "tests/support/tcFakeHubReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kUnits = 100;
constexpr uint32_t kSignalsPerUnit = 128;
// A unit, its one device type and set, and its signals.
constexpr int64_t kItemsPerUnit = 3 + kSignalsPerUnit;
constexpr int64_t kTreeItems = kUnits * kItemsPerUnit;
constexpr int64_t kCheckedIds = 5000;
constexpr int64_t kDiffSignals = 10000;
constexpr int64_t kVisibilityRows = 1000;
// A destination with kVisibilityRows rows, and the gap between two units' signal lists.
constexpr uint32_t kVisDestination = MakeSigId(1, kSigDevTrell, 0, 1);
constexpr int kArrivalGapMs = 5;

const tcPageContext* g_context = nullptr;

uint32_t SignalId(uint32_t unit, uint32_t number)
{
    return MakeSigId(unit, kSigDevTrell, 0, number);
}

// Every unit's sources, metered on circuits of card 0; and the AES67 visibility of the first
// kDiffSignals sources and destinations.
bool FillDatabase(tcDbController& db)
{
    for (uint32_t unit = 1; unit <= kUnits; ++unit) {
        tlSrcPList sources;
        for (uint32_t number = 1; number <= kSignalsPerUnit; ++number) {
            auto source = std::make_unique<tcSrcSignal>();
            source->id = SignalId(unit, number);
            source->SetName(FormatStd("In %u", number));
            source->width = 1;
            source->channels[0] = {0, uint16_t((number - 1) % 64)};
            sources.list.emplace_back(std::move(source));
        }
        if (!db.UpdateSignalList(sources))
            return false;
    }
    for (uint32_t i = 0; i < uint32_t(kDiffSignals); ++i) {
        const uint32_t id = SignalId(200 + i / 500, 1 + i % 500);
        if (!db.UpdateAes67Visible(1, id, true) || !db.UpdateAes67Visible(0, id, true))
            return false;
    }
    // Every other source of the first units visible, every tenth of those hidden again.
    tcIddK7Gui::tcVisibility visibility;
    visibility.dstId = kVisDestination;
    for (uint32_t i = 0; i < uint32_t(kVisibilityRows); ++i) {
        const uint32_t id =
            SignalId(1 + i / (kSignalsPerUnit / 2), 1 + 2 * (i % (kSignalsPerUnit / 2)));
        (i % 10 == 9 ? visibility.notVisibleSrcIds : visibility.visibleSrcIds).push_back(id);
    }
    return db.UpdateVisibility(visibility);
}

void SetRate(benchmark::State& state, int64_t items)
{
    state.counters["items/s"] =
        benchmark::Counter(double(items * state.iterations()), benchmark::Counter::kIsRate);
}

// The reference of the tree passes: as many plain items, in units of kItemsPerUnit, each a
// top-level item with the rest as its children, in a cleared tree.
void BM_PlainItems(benchmark::State& state)
{
    const int64_t count = state.range(0);
    QTreeWidget tree;
    for (auto _ : state) {
        tree.clear();
        QTreeWidgetItem* top = nullptr;
        for (int64_t i = 0; i < count; ++i) {
            if (i % kItemsPerUnit == 0)
                top = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Unit")});
            else
                new QTreeWidgetItem(top, QStringList{QStringLiteral("00C00001 - In 1")});
        }
    }
    SetRate(state, count);
}

// What a fill of the AES67 signals reads before it makes an item: every source row.
void BM_ReadSignals(benchmark::State& state)
{
    for (auto _ : state) {
        if (g_context->db.GetSignalNames(1).size() != kUnits * kSignalsPerUnit)
            state.SkipWithError("rows missing");
    }
    SetRate(state, kTreeItems);
}

// Arg: 0 the AES67 signals, 1 the meterable ones.
void BM_Fill(benchmark::State& state)
{
    tcSigTreeWidget tree;
    tree.Init(*g_context);
    for (auto _ : state) {
        if (state.range(0) == 0)
            tree.Fill(1, {});
        else
            tree.FillMeterable(1, {});
    }
    if (tree.CountSignalItems() != int(kUnits * kSignalsPerUnit))
        state.SkipWithError("signals missing");
    SetRate(state, kTreeItems);
}

void BM_SetCheckedIds(benchmark::State& state)
{
    tcSigTreeWidget tree;
    tree.Init(*g_context);
    tree.Fill(1, {});
    // Every other signal of the first units.
    QList<uint32_t> ids;
    for (uint32_t i = 0; ids.size() < int(kCheckedIds); ++i)
        ids << SignalId(1 + i / (kSignalsPerUnit / 2), 1 + 2 * (i % (kSignalsPerUnit / 2)));
    for (auto _ : state)
        tree.SetCheckedIds(ids);
    if (tree.GetCheckedItems().size() != int(kCheckedIds))
        state.SkipWithError("not every id checked");
    SetRate(state, kCheckedIds);
}

// One click per iteration on the same unit, checking and unchecking it in turn.
void BM_ClickUnit(benchmark::State& state)
{
    tcSigTreeWidget tree;
    tree.Init(*g_context);
    tree.Fill(1, {});
    QTreeWidgetItem* unit = tree.topLevelItem(int(kUnits / 2));
    int reported = 0;
    QObject::connect(&tree, &tcSigTreeWidget::sig_id_clicked,
                     [&](const QList<quint32>& ids, bool) { reported = ids.size(); });
    bool checked = false;
    for (auto _ : state) {
        checked = !checked;
        unit->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        tree.slot_item_clicked(unit, 0);
    }
    if (reported != int(kSignalsPerUnit))
        state.SkipWithError("the click did not list the unit's signals");
    SetRate(state, kItemsPerUnit);
}

// The page's two reads before its diff: what the units report visible, both sides.
void BM_Aes67Reads(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<uint32_t> sources = g_context->db.GetAes67VisibleIds(1);
        const std::vector<uint32_t> destinations = g_context->db.GetAes67VisibleIds(0);
        if (int64_t(sources.size()) != kDiffSignals || int64_t(destinations.size()) != kDiffSignals)
            state.SkipWithError("rows missing");
    }
    SetRate(state, kDiffSignals);
}

// Half of the stored signals unchecked, as many new ones checked, in reverse order.
void BM_Aes67Diff(benchmark::State& state)
{
    const std::vector<uint32_t> stored = g_context->db.GetAes67VisibleIds(1);
    QList<uint32_t> checked;
    QList<uint32_t> unchecked;
    for (size_t i = 0; i < stored.size(); ++i)
        (i % 2 == 0 ? checked : unchecked) << stored[i];
    for (uint32_t i = 0; checked.size() < int(kDiffSignals); ++i)
        checked.prepend(SignalId(400 + i / 500, 1 + i % 500));
    size_t units = 0;
    for (auto _ : state) {
        const tAes67Changes changes = Aes67VisibilityChanges(stored, checked, unchecked);
        units = changes.size();
    }
    if (units != 30)
        state.SkipWithError("unexpected units in the changes");
    SetRate(state, kDiffSignals);
}

BENCHMARK(BM_PlainItems)
    ->Arg(kTreeItems)
    ->Arg(kCheckedIds)
    ->Arg(kItemsPerUnit)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_ReadSignals)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_Fill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1));
BENCHMARK(BM_SetCheckedIds)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_ClickUnit)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_Aes67Reads)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_Aes67Diff)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));

// The stored rows of one destination turned into the marks of the filled tree.
void BM_VisLoadRows(benchmark::State& state)
{
    tcVisTreeWidget tree;
    tree.Init(*g_context);
    tree.FillSignals();
    std::vector<uint32_t> visible;
    for (auto _ : state) {
        tree.LoadVisibility(kVisDestination);
        visible.clear();
        tree.GetVisibleIds(visible);
    }
    if (int64_t(visible.size()) != kVisibilityRows * 9 / 10)
        state.SkipWithError("unexpected visible list");
    SetRate(state, kVisibilityRows);
}

// The page shown for unit 1 while every unit's signal list arrives, one per kArrivalGapMs, each
// refreshing the page as the main window does; then the last build is awaited.
void BM_VisPageArrivals(benchmark::State& state)
{
    tcSqVisibilitiesDlg page(*g_context);
    int builds = 0;
    QObject::connect(page.findChild<tcVisTreeWidget*>()->model(), &QAbstractItemModel::modelReset,
                     [&builds] { ++builds; });
    const auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    for (auto _ : state) {
        builds = 0;
        for (uint32_t unit = 1; unit <= kUnits; ++unit) {
            page.Refresh();
            wait(kArrivalGapMs);
        }
        wait(2 * tcSqVisibilitiesDlg::kRebuildMs);
    }
    state.counters["builds"] = builds;
    state.counters["lists"] = double(kUnits);
}

BENCHMARK(BM_PlainItems)
    ->Arg(kVisibilityRows)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_VisLoadRows)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_VisPageArrivals)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each pass, its items and its reference.
struct tcPass
{
    std::string prefix;
    int64_t items;
    std::string reference;
};

void PrintBesideTheReferences(const tcRateReporter& reporter, const std::vector<tcPass>& passes)
{
    std::printf("\nMilliseconds per pass beside its reference in the same run:\n");
    std::printf("%-28s %10s %14s %8s\n", "pass", "ms", "reference ms", "x ref");
    for (const tcPass& pass : passes) {
        const double rate = reporter.Rate(pass.prefix);
        const double reference = reporter.Rate(pass.reference);
        if (rate <= 0 || reference <= 0)
            continue;
        const double ms = 1000.0 * double(pass.items) / rate;
        const double referenceMs = 1000.0 * double(pass.items) / reference;
        std::printf("%-28s %10.2f %14.2f %7.2fx\n", pass.prefix.c_str(), ms, referenceMs,
                    ms / referenceMs);
    }
    // The fill's own part, without the read it cannot do without.
    const double fill = reporter.Rate("BM_Fill/0/");
    const double read = reporter.Rate("BM_ReadSignals/");
    const double plain = reporter.Rate("BM_PlainItems/" + std::to_string(kTreeItems) + "/");
    if (fill > 0 && read > 0 && plain > 0) {
        const double ms = 1000.0 * double(kTreeItems) * (1 / fill - 1 / read);
        const double plainMs = 1000.0 * double(kTreeItems) / plain;
        std::printf("%-28s %10.2f %14.2f %7.2fx\n", "fill without the read", ms, plainMs,
                    ms / plainMs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir viewsFolder;
    tcDbController& db = tcDbController::GetInstance();
    if (!viewsFolder.isValid() || !db.Initialize(viewsFolder.path()) || !FillDatabase(db)) {
        std::fprintf(stderr, "cannot fill the system database\n");
        return 1;
    }
    tcAppGlobalBase global;
    tcFakeHubReader units;
    for (uint32_t unit = 1; unit <= kUnits; ++unit)
        units.AddUnit(int(unit));
    units.SetCurrentSquareId(1);
    const tcPageContext context{units, db, global, units.State()};
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    tcRateReporter reporter("items/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto plain = [](int64_t items) { return "BM_PlainItems/" + std::to_string(items) + "/"; };
    PrintBesideTheReferences(reporter,
                             {{"BM_ReadSignals/", kTreeItems, plain(kTreeItems)},
                              {"BM_Fill/0/", kTreeItems, plain(kTreeItems)},
                              {"BM_Fill/1/", kTreeItems, plain(kTreeItems)},
                              {"BM_SetCheckedIds/", kCheckedIds, plain(kCheckedIds)},
                              {"BM_ClickUnit/", kItemsPerUnit, plain(kItemsPerUnit)},
                              {"BM_Aes67Diff/", kDiffSignals, "BM_Aes67Reads/"},
                              {"BM_VisLoadRows/", kVisibilityRows, plain(kVisibilityRows)}});
    db.Close();
    return 0;
}
