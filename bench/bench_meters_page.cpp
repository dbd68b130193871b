// The System set's Meters page with all 64 strips in use, 16 of them eight channels wide, shown
// offscreen and fed a unit's meter datagram every 100 ms for 10 s: the GUI thread's CPU time per
// second, beside the meter manager alone ticking with the same subscriptions and no widgets, in
// the same run and with the same datagrams. Goal: under 5 % of one core in all.
#include "bench/QuickRun.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "emulator/MeterDatagrams.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/settings/tcSysMetersDlg.h"
#include "gui/signals/tcSysMeterInfo.h"
#include "gui/widgets/tcMeterStripFeed.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/HexBytes.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPrefs.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t kSystem = 0;
constexpr int kUnit = 5;
constexpr int kStrips = 64;
constexpr int kWideStrips = 16;
const int kRunMs = BenchSize(10 * 1000, 300);
constexpr int kDatagramMs = 100;

const tcPageContext* g_context = nullptr;

uint32_t Source(int number)
{
    return MakeSigId(kUnit, kSigDevTrell, 0, uint32_t(number));
}

// Stereo sources 1 to 48 on circuit pairs, eight-channel sources 49 to 64 on eight circuits each;
// signals share circuits, as only the meters read them.
bool FillDatabase(tcDbController& db)
{
    tlSrcPList sources;
    for (int number = 1; number <= kStrips; ++number) {
        auto signal = std::make_unique<tcSrcSignal>();
        signal->id = Source(number);
        signal->SetName("Src " + std::to_string(number));
        const bool wide = number > kStrips - kWideStrips;
        signal->width = wide ? 8 : 2;
        for (uint8_t channel = 0; channel < signal->width; ++channel)
            signal->channels[channel] = {0,
                                         uint16_t((wide ? 48 : (number - 1) % 24 * 2) + channel)};
        sources.list.emplace_back(std::move(signal));
    }
    return db.UpdateSignalList(sources);
}

bool WriteLayout(const QString& folder)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<tlnx_sys_meter_info>\n";
    for (int slot = 0; slot < kStrips; ++slot)
        text += QStringLiteral("  <meter pos=\"%1\" dir=\"1\" sig=\"%2\"/>\n")
                    .arg(slot)
                    .arg(Source(slot + 1), 0, 16)
                    .toUtf8();
    text += "</tlnx_sys_meter_info>\n";
    QFile file(folder + QLatin1Char('/') + QLatin1String(tcSysMeterInfo::kFileName));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Levels of both directions in both blocks, different for every datagram.
std::vector<uint8_t> Datagram(int count)
{
    std::vector<uint8_t> datagram = MeterHead(kUnit, kSystem);
    for (uint8_t type : {3, 4, 16, 17})
        datagram = datagram + MeterRecord(type, LevelPayload(type < 16 ? 1 : 0, 132,
                                                             uint8_t(100 + count * 7 % 120)));
    return datagram + MeterEnd();
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop for kRunMs while a datagram reaches `meters` every kDatagramMs; the GUI
// thread's CPU time in percent of one core.
double FeedForRun(tcMeterMgr& meters)
{
    QEventLoop loop;
    QTimer feed;
    int count = 0;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        const std::vector<uint8_t> datagram = Datagram(++count);
        meters.ProcessMeterPacket(datagram.data(), int(datagram.size()));
    });
    feed.start(kDatagramMs);
    QTimer::singleShot(kRunMs, &loop, &QEventLoop::quit);
    const double start = ThreadCpuSeconds();
    loop.exec();
    return (ThreadCpuSeconds() - start) * 1000.0 / kRunMs * 100.0;
}

void Discard(void*, const tcMeterLevels& levels)
{
    benchmark::DoNotOptimize(levels);
}

// The meter manager with the page's subscriptions, made as the strips make them, and no widget.
void BM_ManagerAlone(benchmark::State& state)
{
    tcMeterMgr meters(kSystem);
    std::vector<std::unique_ptr<tcMeterStripFeed>> feeds;
    int subscriber = 0;
    for (int number = 1; number <= kStrips; ++number) {
        feeds.push_back(
            std::make_unique<tcMeterStripFeed>(&subscriber, &Discard, &meters, g_context->db));
        feeds.back()->SetSignal(int(Source(number)), 1);
    }
    double cpu = 0;
    for (auto _ : state)
        cpu = FeedForRun(meters);
    state.counters["subscriptions"] = meters.SubscriptionCount();
    state.counters["gui cpu %"] = cpu;
}

void BM_PageWith64Strips(benchmark::State& state)
{
    tcMeterMgr meters(kSystem);
    tcPageContext context = *g_context;
    context.meters = &meters;
    tcSysMetersDlg page(context);
    page.resize(1800, 1000);
    page.show();
    page.RefreshMeters();
    QApplication::processEvents();
    double cpu = 0;
    for (auto _ : state)
        cpu = FeedForRun(meters);
    state.counters["subscriptions"] = meters.SubscriptionCount();
    state.counters["gui cpu %"] = cpu;
}

BENCHMARK(BM_ManagerAlone)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PageWith64Strips)->Iterations(1)->Unit(benchmark::kSecond);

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
    if (!WriteLayout(prefs.Prefs().GetSysMeterInfoFolder())) {
        std::fprintf(stderr, "cannot write the meter layout\n");
        return 1;
    }
    tcAppGlobalBase global;
    tcFakeHubReader units;
    units.AddUnit(kUnit);
    tcPageContext context{units, db, global, units.State()};
    context.prefs = &prefs.Prefs();
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db.Close();
    return 0;
}
