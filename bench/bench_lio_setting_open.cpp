// Opening the LIO settings dialog, from construction to its first offscreen paint, over 100 units
// of 64 LIO wires each and 1,000 LIO rows in the system database (10 on every unit), beside the
// database reads the dialog makes for them, measured alone in the same run. Goal: under 300 ms,
// and within 3 times the reads. Run with QT_QPA_PLATFORM=offscreen.
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcLIOSettingDlg.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/tcFakeHubReader.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kUnits = 100;
constexpr int kWiresEach = 64;
constexpr int kLioRows = 1000;
constexpr int kLiosEach = 4;
// The edited signal's unit; its entry 0 sits on a wire no stored row uses.
constexpr int kOwnUnit = 1;
constexpr uint16_t kOwnCircuit = 40;

// Half the wires on the unit's cards, half on its soft LIOs, in either direction.
void AddUnits(tcFakeHubReader& units)
{
    for (int id = 1; id <= kUnits; ++id) {
        tcSquare& square = units.AddUnit(id);
        for (int n = 0; n < kWiresEach; ++n) {
            tcWireEntry wire = TestWire(0, uint16_t(n), ("LIO " + std::to_string(n + 1)).c_str(),
                                        n < kWiresEach / 2 ? "Trell LIOs" : "Soft LIOs");
            wire.function = uint16_t(n);
            wire.direction = uint8_t(n % 3);
            square.State().lioWires.push_back(wire);
        }
    }
}

// Sources of four LIOs each, their rows spread so that every unit holds 10 on circuits 0 to 9.
bool StoreLios(tcDbController& db)
{
    tlSrcPList sources;
    for (int number = 0; number < kLioRows / kLiosEach; ++number) {
        auto source = std::make_unique<tcSrcSignal>();
        const uint32_t unit = uint32_t(number % kUnits + 1);
        source->id = MakeSigId(unit, 0, 0, uint32_t(number + 1));
        source->SetName("Sig " + std::to_string(number + 1));
        for (int index = 0; index < kLiosEach; ++index) {
            const int row = number * kLiosEach + index;
            tcSigLio& lio = source->lio[size_t(index)];
            const uint32_t remote = uint32_t(row % kUnits + 1);
            lio.inUse = 1;
            lio.card = 0;
            lio.circuit = uint16_t(row / kUnits);
            lio.function = uint16_t(1000 + row % 500);
            lio.remoteUnit = remote == unit ? 0 : uint16_t(remote);
        }
        sources.list.emplace_back(std::move(source));
    }
    return db.UpdateSignalList(sources);
}

tcSrcSignal EditedSignal()
{
    tcSrcSignal record;
    record.id = MakeSigId(kOwnUnit, 0, 0, 999);
    record.SetName("Edited");
    tcSigLio& lio = record.lio[0];
    lio.inUse = 1;
    lio.card = 0;
    lio.circuit = kOwnCircuit;
    lio.function = 1000;
    return record;
}

// Notes the first paint of the widget it watches.
class tcPaintWatch : public QObject
{
public:
    bool m_painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }
};

const tcPageContext* g_context = nullptr;

void SetOpenRate(benchmark::State& state)
{
    state.counters["opens/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OpenDialog(benchmark::State& state)
{
    for (auto _ : state) {
        tcSrcSignal record = EditedSignal();
        tcPaintWatch watch;
        auto dialog = std::make_unique<tcLIOSettingDlg>(&record, true, 0, *g_context);
        dialog->installEventFilter(&watch);
        dialog->show();
        while (!watch.m_painted)
            QCoreApplication::processEvents();
        state.PauseTiming();
        dialog.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    SetOpenRate(state);
}

// What the dialog reads from the database for a signal outside an alias group.
void BM_DatabaseReads(benchmark::State& state)
{
    tcDbController& db = g_context->db;
    for (auto _ : state) {
        size_t rows = 0;
        for (const auto& [unit, lios] : db.GetRemoteLiosByUnit())
            rows += lios.size();
        if (rows != size_t(kLioRows))
            state.SkipWithError("not every LIO row came back");
    }
    SetOpenRate(state);
}

BENCHMARK(BM_OpenDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(BenchMinTime(2));
BENCHMARK(BM_DatabaseReads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(BenchMinTime(2));

QtMessageHandler g_messages = nullptr;

// The offscreen platform says so on every show; it says nothing about the figures.
void QuietSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        g_messages(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    g_messages = qInstallMessageHandler(QuietSizeHints);
    QTemporaryDir viewsFolder;
    tcDbController& db = tcDbController::GetInstance();
    if (!viewsFolder.isValid() || !db.Initialize(viewsFolder.path()) || !StoreLios(db)) {
        std::fprintf(stderr, "cannot fill the system database\n");
        return 1;
    }
    tcAppGlobalBase global;
    tcFakeHubReader units;
    AddUnits(units);
    const tcPageContext context{units, db, global, units.State()};
    g_context = &context;

    benchmark::Initialize(&argc, argv);
    tcRateReporter reporter("opens/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double open = reporter.Rate("BM_OpenDialog");
    const double reads = reporter.Rate("BM_DatabaseReads");
    if (open > 0 && reads > 0) {
        std::printf("\n%d units x %d LIO wires, %d LIO rows:\n", kUnits, kWiresEach, kLioRows);
        std::printf("open to first paint %8.2f ms (goal < 300 ms)\n", 1000.0 / open);
        std::printf("database reads      %8.2f ms\n", 1000.0 / reads);
        std::printf("open / reads        %8.2fx (goal <= 3x)\n", reads / open);
    }
    db.Close();
    return 0;
}
