// The System View over a large system: 250 units with 50,000 signals in the system database.
// The "Trells" page sorted by "# Dst" (goal: under 100 ms), and its fill beside it.
#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbController.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/monitoring/tcSysViewTrells.h"
#include "gui/monitoring/tcTrellModel.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPrefs.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kUnits = 250;
constexpr int kSignals = 50000;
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir views;
    tcDbController& db = tcDbController::GetInstance();
    if (!views.isValid() || !db.Initialize(views.path()) || !FillSignals(db)) {
        std::fprintf(stderr, "cannot fill the system database\n");
        return 1;
    }
    tcTestPrefs prefs;
    tcAppGlobalBase global;
    tcFakeHubReader units;
    for (int unit = kFirstUnit; unit < kFirstUnit + kUnits; ++unit)
        units.AddUnit(unit);
    tcPageContext context{units, db, global};
    context.prefs = &prefs.Prefs();
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db.Close();
    return 0;
}
