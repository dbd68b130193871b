// The operators' per-signal texts at the size of a large system: 20,000 entries (half
// destinations, half sources) read from the file at start (goal well under a second), a whole
// document built for the end of the program, and one text looked up among them.
#include "common/core/SignalId.h"
#include "gui/signals/tcSigUserInfo.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 20000;

uint32_t IdOf(int i)
{
    return MakeSigId(static_cast<uint32_t>(1 + i / 500), kSigDevTrell, 0,
                     static_cast<uint32_t>(i % 500));
}

QByteArray LargeDocument()
{
    tcSigUserInfo info;
    for (int i = 0; i < kEntries; ++i) {
        const QByteArray text = "Operator's note " + QByteArray::number(i) + "\nsecond line";
        if (i % 2 == 0)
            info.SetDstInfo(IdOf(i), text.constData());
        else
            info.SetSrcInfo(IdOf(i), text.constData());
    }
    return info.BuildDocument();
}

void BM_LoadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    tcSigUserInfo writer([&dir] { return dir.path(); });
    writer.SetDefaultFileName();
    if (writer.LoadFromBytes(LargeDocument()) != 0) {
        state.SkipWithError("the document does not read");
        return;
    }
    writer.SetDefaultFileName();
    if (writer.WriteDocument(writer.BuildDocument()) != 0) {
        state.SkipWithError("the file cannot be written");
        return;
    }
    for (auto _ : state) {
        tcSigUserInfo info([&dir] { return dir.path(); });
        if (info.Load() != 0 || info.SrcEntries().size() != kEntries / 2) {
            state.SkipWithError("the file does not read whole");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

void BM_BuildDocument(benchmark::State& state)
{
    tcSigUserInfo info;
    static_cast<void>(info.LoadFromBytes(LargeDocument()));
    for (auto _ : state)
        benchmark::DoNotOptimize(info.BuildDocument());
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);

void BM_GetInfo(benchmark::State& state)
{
    tcSigUserInfo info;
    static_cast<void>(info.LoadFromBytes(LargeDocument()));
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(info.GetSrcInfo(IdOf(1 + 2 * (i % (kEntries / 2)))));
        ++i;
    }
}
BENCHMARK(BM_GetInfo);

} // namespace
