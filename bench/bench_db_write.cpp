// Rows per second of the system database's signal list writer, for 100 units of 510 sources with
// 8 channels, logic circuits and 2 streams each, beside a raw prepared INSERT of the same rows in
// one transaction on the same in-memory SQLite driver, measured in the same run. The writer also
// deletes each signal's earlier circuit and stream rows and filters the chunk for the crosspoint,
// so the raw figure is its ceiling; the last line gives the ratio.
#include "bench/QuickRun.h"
#include "bench/RateReporter.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "gui/db/tcDbController.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const uint32_t kUnits = BenchSize(100u, 2u);
constexpr uint32_t kSourcesPerUnit = 510;
constexpr size_t kCircuitsPerSource = 2;
constexpr size_t kStreamsPerSource = 2;
constexpr size_t kRowsPerSource = 1 + kCircuitsPerSource + kStreamsPerSource;
const size_t kRowsPerPass = size_t{kUnits} * kSourcesPerUnit * kRowsPerSource;

tcSharedPtr<tcSrcSignal> BenchSource(uint32_t unit, uint32_t number)
{
    auto source = std::make_unique<tcSrcSignal>();
    source->id = MakeSigId(unit, 0, 0, number);
    source->SetName("Src" + std::to_string(number));
    source->SetLocation("Studio");
    source->SetDescription("bench source");
    source->width = 8;
    for (size_t channel = 0; channel < tcSignal::kChannelCount; ++channel)
        source->channels[channel] = {uint8_t(channel / 4), uint16_t(number * 8 + channel)};
    for (size_t index = 0; index < kCircuitsPerSource; ++index) {
        tcSigLio& lio = source->lio[index];
        lio.inUse = 1;
        lio.card = 1;
        lio.circuit = uint16_t(number * 2 + index);
        lio.function = uint16_t(1000 + index);
        lio.SetHint("tally");
    }
    source->SetStreams(std::vector<tcSrcStream>(kStreamsPerSource));
    return tcSharedPtr<tcSrcSignal>(std::move(source));
}

// One chunk per unit, built once.
const std::vector<tlSrcPList>& Chunks()
{
    static const std::vector<tlSrcPList> chunks = [] {
        std::vector<tlSrcPList> built(kUnits);
        for (uint32_t unit = 0; unit < kUnits; ++unit) {
            for (uint32_t number = 1; number <= kSourcesPerUnit; ++number)
                built[unit].list.push_back(BenchSource(unit + 1, number));
            built[unit].firstChunk = true;
            built[unit].lastChunk = true;
        }
        return built;
    }();
    return chunks;
}

void SetRowRate(benchmark::State& state)
{
    state.counters["rows/s"] =
        benchmark::Counter(double(kRowsPerPass * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_UpdateSignalList(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    for (auto _ : state) {
        state.PauseTiming();
        db.ClearSystemTables();
        state.ResumeTiming();
        for (const tlSrcPList& chunk : Chunks()) {
            if (!db.UpdateSignalList(chunk))
                state.SkipWithError("UpdateSignalList failed");
        }
    }
    SetRowRate(state);
}

QString Placeholders(int count)
{
    QString text = QStringLiteral("?");
    for (int i = 1; i < count; ++i)
        text += QStringLiteral(", ?");
    return text;
}

// The same rows as the writer stores, bound one value at a time from the records.
void BM_RawPreparedInsert(benchmark::State& state)
{
    tcDbController& db = tcDbController::GetInstance();
    QSqlDatabase& connection = db.SystemDb();
    for (auto _ : state) {
        state.PauseTiming();
        db.ClearSystemTables();
        state.ResumeTiming();
        connection.transaction();
        QSqlQuery signalRow(connection);
        signalRow.prepare(
            QStringLiteral("INSERT INTO SignalsSource VALUES (%1)").arg(Placeholders(34)));
        QSqlQuery lioRow(connection);
        lioRow.prepare(QStringLiteral("INSERT INTO LIOs VALUES (%1)").arg(Placeholders(12)));
        QSqlQuery streamRow(connection);
        streamRow.prepare(QStringLiteral("INSERT INTO Streams VALUES (%1)").arg(Placeholders(19)));
        bool ok = true;
        for (const tlSrcPList& chunk : Chunks()) {
            for (const auto& holder : chunk.list) {
                const tcSrcSignal& s = *holder;
                const qlonglong id = s.id;
                const QByteArray empty("", 0);
                for (const QVariant& value :
                     {QVariant(id), QVariant(SigIdUnit(s.id)), QVariant(SigIdNumber(s.id)),
                      QVariant(s.width), QVariant(SigIdDeviceType(s.id)), QVariant(SigIdSet(s.id)),
                      QVariant(QString::fromStdString(s.GetName())),
                      QVariant(QString::fromStdString(s.GetLocation())),
                      QVariant(QString::fromStdString(s.GetDescription())), QVariant(empty)})
                    signalRow.addBindValue(value);
                for (const tcSigChannel& channel : s.channels) {
                    signalRow.addBindValue(channel.card);
                    signalRow.addBindValue(channel.circuit);
                }
                for (const QVariant& value :
                     {QVariant(int(s.alias)), QVariant(qlonglong(s.aliasBase)),
                      QVariant(s.gainType), QVariant(s.packetType),
                      QVariant(qlonglong(s.lioControlDst)), QVariant(int(s.translatorLatency)),
                      QVariant(int(s.aesDetect)), QVariant(int(s.aes67Visible))})
                    signalRow.addBindValue(value);
                ok = signalRow.exec() && ok;
                for (size_t index = 0; index < s.lio.size(); ++index) {
                    const tcSigLio& lio = s.lio[index];
                    if (lio.inUse == 0)
                        continue;
                    for (const QVariant& value :
                         {QVariant(SigIdUnit(s.id)), QVariant(id), QVariant(1),
                          QVariant(int(index)), QVariant(lio.inUse), QVariant(lio.card),
                          QVariant(lio.circuit), QVariant(int(lio.input)),
                          QVariant(int(lio.invert)), QVariant(lio.function),
                          QVariant(QString::fromStdString(lio.GetHint())),
                          QVariant(SigIdUnit(s.id))})
                        lioRow.addBindValue(value);
                    ok = lioRow.exec() && ok;
                }
                const std::vector<tcSrcStream> streams = s.GetStreams();
                for (size_t index = 0; index < streams.size(); ++index) {
                    const tcSrcStream& stream = streams[index];
                    for (const QVariant& value :
                         {QVariant(1), QVariant(id), QVariant(SigIdUnit(s.id)),
                          QVariant(SigIdDeviceType(s.id)), QVariant(SigIdSet(s.id)),
                          QVariant(int(index)), QVariant(qlonglong(stream.streamAddress)),
                          QVariant(stream.streamOffset), QVariant(stream.streamWidth),
                          QVariant(stream.port), QVariant(stream.payloadType),
                          QVariant(stream.samples), QVariant(qlonglong(stream.encodingType)),
                          QVariant(QString::fromStdString(stream.GmidText())),
                          QVariant(qlonglong(stream.refClock)), QVariant(stream.domain),
                          QVariant(int(index)), QVariant(empty), QVariant(empty)})
                        streamRow.addBindValue(value);
                    ok = streamRow.exec() && ok;
                }
            }
        }
        if (!connection.commit() || !ok)
            state.SkipWithError("raw insert failed");
    }
    SetRowRate(state);
}

BENCHMARK(BM_RawPreparedInsert)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(3));
BENCHMARK(BM_UpdateSignalList)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(3));

} // namespace

int main(int argc, char** argv)
{
    // The SQL driver is a plugin, and plugins load only under an application object.
    QCoreApplication app(argc, argv);
    QTemporaryDir viewsFolder;
    if (!viewsFolder.isValid() || !tcDbController::GetInstance().Initialize(viewsFolder.path())) {
        std::fprintf(stderr, "cannot open the system database\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    tcRateReporter reporter("rows/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double raw = reporter.Rate("BM_RawPreparedInsert");
    const double writer = reporter.Rate("BM_UpdateSignalList");
    if (raw > 0 && writer > 0)
        std::printf("%zu rows per pass; UpdateSignalList %.0f rows/s, raw INSERT %.0f rows/s: "
                    "raw is %.2fx the writer\n",
                    kRowsPerPass, writer, raw, raw / writer);
    tcDbController::GetInstance().Close();
    return 0;
}
