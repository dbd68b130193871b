// Destination statuses over 4000 x 4000 signals: 256 status datagrams sent within 50 ms to a UDP
// socket of this process and handled as the main window does (decode, database, crosspoint page),
// the axes' refresh included, in full view and in connected-only view; beside the rate at which
// the same datagrams are merely received in the same run, the natural limit. Goal: at least 1000
// statuses/s in both views. Also a full axis refresh of the Crosspoint page (both axes read again
// from the database, the grid rebuilt); goal below 300 ms. Run with QT_QPA_PLATFORM=offscreen
// through scripts/in-test-network.
#include "RateReporter.h"
#include "bench/QuickRun.h"
#include "common/core/AnnounceMessages.h"
#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpViewModes.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/mainwindow/tcRouteStatus.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcXpDialogListener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

constexpr int kSignals = 4000;
constexpr int kStatuses = 256;
constexpr int kBurstMs = 50;

// 4000 signals of a direction over eight units, 500 each in two sets.
uint32_t SignalId(int index)
{
    const int unit = 1 + index / 500;
    const int number = index % 500;
    return MakeSigId(uint32_t(unit), 0, uint32_t(number / 250), uint32_t(1 + number % 250));
}

template <class tRecord, class tList>
tList Chunk(bool first, bool last, int from, int to)
{
    tList list;
    for (int index = from; index < to; ++index) {
        auto record = std::make_unique<tRecord>();
        record->id = SignalId(index);
        record->SetName(("Sig " + std::to_string(index)).c_str());
        record->width = 2;
        list.list.push_back(tcSharedPtr<tRecord>(std::move(record)));
    }
    list.firstChunk = first;
    list.lastChunk = last;
    return list;
}

// The datagrams of one burst: destinations spread over the axis, each to a new source, so that
// every status changes a mark; `round` varies the sources between bursts.
std::vector<QByteArray> Burst(int round)
{
    std::vector<QByteArray> datagrams;
    for (int i = 0; i < kStatuses; ++i) {
        tcIddK7Gui::tcDstStatus status;
        status.dstId = SignalId(i * (kSignals / kStatuses));
        status.srcId = SignalId((i * 13 + round * 7) % kSignals);
        std::vector<uint8_t> body;
        status.Encode(body);
        const std::vector<uint8_t> datagram =
            BuildAnnounce(tcAnnounceHeader::For(kAnnDstStatus, 0, 0, 0xFFFD), body);
        datagrams.emplace_back(reinterpret_cast<const char*>(datagram.data()),
                               int(datagram.size()));
    }
    return datagrams;
}

// Sends the burst evenly within kBurstMs from its own thread.
void Send(const std::vector<QByteArray>& datagrams, quint16 port)
{
    QUdpSocket socket;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < datagrams.size(); ++i) {
        std::this_thread::sleep_until(
            start + std::chrono::microseconds(i * kBurstMs * 1000 / datagrams.size()));
        socket.writeDatagram(datagrams[i], QHostAddress::LocalHost, port);
    }
}

struct tcStudio
{
    tcAppGlobalBase* app = nullptr;
    tcXPDlg* dialog = nullptr;
    tcRouteStatus* status = nullptr;
};
tcStudio g_studio;

// One burst: from the first datagram received to the last handled and, when handling, the page's
// refresh done. Returns the seconds taken; 0 when not every datagram arrived.
double RunBurst(int round, bool handle)
{
    QUdpSocket receiver;
    if (!receiver.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return 0;
    receiver.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
    const std::vector<QByteArray> datagrams = Burst(round);
    int received = 0;
    QElapsedTimer clock;
    QObject::connect(&receiver, &QUdpSocket::readyRead, [&] {
        while (receiver.hasPendingDatagrams()) {
            const QByteArray bytes = receiver.receiveDatagram().data();
            if (received++ == 0)
                clock.start();
            if (handle) {
                const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
                g_studio.status->process_dst_status(data + kAnnounceHeaderSize,
                                                    size_t(bytes.size()) - kAnnounceHeaderSize);
            }
        }
    });
    std::thread sender(Send, std::cref(datagrams), receiver.localPort());
    QElapsedTimer limit;
    limit.start();
    while ((received < kStatuses || (handle && g_studio.dialog->RefreshPending())) &&
           limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double seconds = clock.nsecsElapsed() / 1e9;
    sender.join();
    return received == kStatuses ? seconds : 0;
}

void Statuses(benchmark::State& state, bool handle, bool connectedOnly)
{
    g_studio.dialog->ViewModes().ShowConnectedOnly(connectedOnly);
    int round = 0;
    for (auto _ : state) {
        const double seconds = RunBurst(++round, handle);
        if (seconds <= 0) {
            state.SkipWithError("datagrams lost");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["statuses/s"] = benchmark::Counter(
        double(kStatuses) * double(state.iterations()), benchmark::Counter::kIsRate);
    g_studio.dialog->ViewModes().ShowConnectedOnly(false);
}

void BM_StatusesReceived(benchmark::State& state)
{
    Statuses(state, false, false);
}
BENCHMARK(BM_StatusesReceived)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(10));

void BM_StatusesHandledFullView(benchmark::State& state)
{
    Statuses(state, true, false);
}
BENCHMARK(BM_StatusesHandledFullView)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(10));

void BM_StatusesHandledConnectedOnly(benchmark::State& state)
{
    Statuses(state, true, true);
}
BENCHMARK(BM_StatusesHandledConnectedOnly)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(10));

void BM_FullAxisRefresh(benchmark::State& state)
{
    for (auto _ : state) {
        g_studio.dialog->RefreshHeaders();
        g_studio.dialog->RefreshAxes();
    }
}
BENCHMARK(BM_FullAxisRefresh)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

// Entering connected-only view: both axes asked again and the grid rebuilt, as a status burst does.
void BM_ConnectedOnlyRefresh(benchmark::State& state)
{
    for (auto _ : state)
        g_studio.dialog->ViewModes().ShowConnectedOnly(true);
    g_studio.dialog->ViewModes().ShowConnectedOnly(false);
}
BENCHMARK(BM_ConnectedOnlyRefresh)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    tcDbController& db = tcDbController::GetInstance();
    if (!folder.isValid() || !db.Initialize(folder.path())) {
        std::fprintf(stderr, "no database\n");
        return 1;
    }
    tcAppGlobalBase app;
    tcFakeHubReader units;
    tcXPDlg dialog(0, tcPageContext{units, db, app, units.State()});
    dialog.resize(1920, 1080);
    tcXpDialogListener listener([&dialog](tcDbListener::teXpDialog which) -> tcDbXpDialog* {
        return which == tcDbListener::teXpDialog::kCrossPoint ? &dialog : nullptr;
    });
    db.SetListener(&listener);
    for (int from = 0; from < kSignals; from += 500) {
        const bool first = from == 0;
        const bool last = from + 500 >= kSignals;
        static_cast<void>(
            db.UpdateSignalList(Chunk<tcSrcSignal, tlSrcPList>(first, last, from, from + 500)));
        static_cast<void>(
            db.UpdateDstSignalList(Chunk<tcDstSignal, tlDstPList>(first, last, from, from + 500)));
    }
    // Half the destinations routed before the bursts.
    for (int index = 0; index < kSignals; index += 2)
        static_cast<void>(db.DstStatusUpdate(SignalId(index), SignalId(index), 0, 0));
    QCoreApplication::processEvents();
    tcErrorSplitter errors(new QWidget, app, db);
    tcRouteStatus status(
        db, app, errors, [&dialog] { return std::vector<tcXPDlg*>{&dialog}; },
        [] { return nullptr; });
    QObject::connect(&status, &tcRouteStatus::sig_update_signal, &dialog,
                     &tcXPDlg::slot_update_signal);
    g_studio = {&app, &dialog, &status};
    std::printf("axes: %d destinations x %d sources\n", dialog.DstModel()->Count(),
                dialog.SrcModel()->Count());

    tcRateReporter reporter("statuses/s");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("statuses/s: received %.0f, handled in full view %.0f, in connected-only view %.0f "
                "(goal >= 1000)\n",
                reporter.Rate("BM_StatusesReceived"), reporter.Rate("BM_StatusesHandledFullView"),
                reporter.Rate("BM_StatusesHandledConnectedOnly"));
    benchmark::Shutdown();
    db.SetListener(nullptr);
    return 0;
}
