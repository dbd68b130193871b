// The meter manager's subscriptions, its tick and the AES input errors, over a recording fake of
// the hub's units and the database.
#include "gui/meters/tcMeterMgr.h"

#include "emulator/MeterDatagrams.h"
#include "gui/meters/tcMeterUnits.h"
#include "tests/support/HexBytes.h"

#include <QtTest>

#include <future>
#include <thread>
#include <utility>

namespace {

constexpr uint16_t kSystem = 7;
constexpr int kUnit = 12;
// No timer ticks on its own during a test: the tests tick by hand.
constexpr int kNoTimerMs = 3600 * 1000;

using Bytes = std::vector<uint8_t>;

class FakeUnits : public tcMeterUnits
{
public:
    std::map<int, uint32_t> types;
    std::map<int, tcAesCircuitMap> circuits;
    std::map<int, uint32_t> uptimes;
    int circuitReads = 0;

    bool UnitType(int unitId, uint32_t& type) override
    {
        const auto found = types.find(unitId);
        if (found == types.end())
            return false;
        type = found->second;
        return true;
    }
    void SetUptime(int unitId, uint32_t seconds) override
    {
        if (types.count(unitId) != 0)
            uptimes[unitId] = seconds;
    }
    tcAesCircuitMap SourceCircuits(int unitId) override
    {
        ++circuitReads;
        return circuits[unitId];
    }
};

// What one subscriber received, tick by tick.
struct Recorder
{
    std::vector<tcMeterLevels> calls;
    static void Callback(void* self, const tcMeterLevels& levels)
    {
        static_cast<Recorder*>(self)->calls.push_back(levels);
    }
};

tcMeterChannel Channel(uint8_t kind, std::vector<int> indices, uint8_t pos = 0, int unit = kUnit)
{
    tcMeterChannel channel;
    channel.unitId = unit;
    channel.kind = kind;
    channel.pos = pos;
    for (size_t j = 0; j < indices.size(); ++j)
        channel.levelIndex[j] = indices[j];
    return channel;
}

void Send(tcMeterMgr& mgr, const Bytes& records, int unit = kUnit)
{
    const Bytes datagram = MeterHead(uint16_t(unit), kSystem) + records;
    mgr.ProcessMeterPacket(datagram.data(), int(datagram.size()));
}

uint16_t Word(uint8_t peak, uint8_t bar)
{
    return uint16_t(peak | bar << 8);
}

} // namespace

Q_DECLARE_METATYPE(tcMeterChannel)
Q_DECLARE_METATYPE(tcMeterLevels)

class tst_tcMeterSubscriptions : public QObject
{
    Q_OBJECT

private slots:
    void levels_data();
    void levels();
    void channelIndexBeyondEveryBlock();
    void unregister();
    void callbackUnregistersLater();
    void callbacksRunWithoutTheLock();
    void ticks();
    void aesErrors_data();
    void aesErrors();
    void aesDetectCleared();
    void clearSrcAesError();
};

void tst_tcMeterSubscriptions::levels_data()
{
    QTest::addColumn<tcMeterChannel>("channel");
    QTest::addColumn<bool>("called");
    QTest::addColumn<tcMeterLevels>("expected");

    // levels3 entry k: peak 10 + k, bar 11 + k; levels5 base 30; mixer slot 1 bytes 4-11 = 1..8.
    QTest::newRow("kind 3 one index") << Channel(3, {5, -1, -1, -1, -1, -1, -1, -1}) << true
                                      << tcMeterLevels{Word(15, 16), 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("kind 3 index 64")
        << Channel(3, {63, 64, 200}) << true << tcMeterLevels{Word(73, 74), 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("kind 5 index 64")
        << Channel(5, {0, 64}) << true << tcMeterLevels{Word(30, 31), 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("kind 10 slot 1")
        << Channel(10, {0, 1, 2, 3, 4, -1}, 1) << true
        << tcMeterLevels{Word(1, 2), Word(5, 6), Word(3, 4), Word(7, 8), 0, 0, 0, 0};
    QTest::newRow("kind 10 slot 2") << Channel(10, {0, 1}, 2) << false << tcMeterLevels{};
    QTest::newRow("kind 20 index 200")
        << Channel(20, {200}) << true << tcMeterLevels{Word(58, 59), 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("kind 20 index 95 and 96")
        << Channel(20, {95, 96, -1}) << true
        << tcMeterLevels{Word(95, 96), Word(50, 51), 0, 0, 0, 0, 0, 0};
    QTest::newRow("kind 20 uncovered") << Channel(20, {300, -1, 959}) << false << tcMeterLevels{};
    QTest::newRow("kind 14") << Channel(14, {0}) << false << tcMeterLevels{};
    QTest::newRow("kind 6") << Channel(6, {0}) << false << tcMeterLevels{};
    QTest::newRow("unit without record")
        << Channel(3, {0}, 0, kUnit + 1) << false << tcMeterLevels{};
}

void tst_tcMeterSubscriptions::levels()
{
    QFETCH(tcMeterChannel, channel);
    QFETCH(bool, called);
    QFETCH(tcMeterLevels, expected);

    tcMeterMgr mgr(kSystem, nullptr, kNoTimerMs);
    Send(mgr, MeterRecord(3, LevelPayload(1, 132, 10)) + MeterRecord(5, LevelPayload(0, 132, 30)) +
                  MeterRecord(10, {1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8}) +
                  MeterRecord(20, ChannelBlockPayload(0, 0)) +
                  MeterRecord(20, ChannelBlockPayload(96, 50)) +
                  MeterRecord(20, ChannelBlockPayload(192, 50)) +
                  MeterRecord(14, LevelPayload(0, 132, 1)));
    Recorder recorder;
    mgr.RegisterMeter(channel, &recorder, &Recorder::Callback);
    mgr.slot_meter_timer_update();
    QCOMPARE(recorder.calls.size(), size_t(called ? 1 : 0));
    if (called)
        QCOMPARE(recorder.calls[0], expected);
}

void tst_tcMeterSubscriptions::channelIndexBeyondEveryBlock()
{
    // A record made by hand may hold a block the store never takes: an index far beyond it still
    // reads nothing.
    tcTrellMeterRec rec;
    rec.channelBlocks[0xFFFF].fill(1);
    tcMeterLevels levels;
    QVERIFY(!tcMeterMgr::FillLevels(Channel(20, {70000, 0x7FFFFFFF}), rec, levels));
    QVERIFY(tcMeterMgr::FillLevels(Channel(20, {0x10000 + 94}), rec, levels));
    QCOMPARE(levels[0], uint16_t(0x0101));
}

void tst_tcMeterSubscriptions::unregister()
{
    tcMeterMgr mgr(kSystem, nullptr, kNoTimerMs);
    Send(mgr, MeterRecord(3, LevelPayload(1, 132, 10)));
    Recorder a;
    Recorder b;
    mgr.RegisterMeter(Channel(3, {0}), &a, &Recorder::Callback);
    mgr.RegisterMeter(Channel(3, {0}), &a, &Recorder::Callback);
    mgr.RegisterMeter(Channel(3, {7, 8}), &a, &Recorder::Callback);
    mgr.RegisterMeter(Channel(4, {0}), &a, &Recorder::Callback);
    mgr.RegisterMeter(Channel(3, {0}), &b, &Recorder::Callback);
    mgr.slot_meter_timer_update();
    QCOMPARE(a.calls.size(), size_t(4));
    QCOMPARE(b.calls.size(), size_t(1));

    // The indices are not compared: all three kind-3 entries of `a` go, its kind-4 entry stays.
    mgr.UnregisterMeter(Channel(3, {}), &a, &Recorder::Callback);
    QCOMPARE(mgr.SubscriptionCount(), 2);
    a.calls.clear();
    mgr.slot_meter_timer_update();
    QCOMPARE(a.calls.size(), size_t(1));
    QCOMPARE(b.calls.size(), size_t(2));
    mgr.UnregisterMeter(Channel(3, {}, 1), &b, &Recorder::Callback); // another pos: nothing
    QCOMPARE(mgr.SubscriptionCount(), 2);
}

// A callback that removes a subscriber whose call is still due in the same tick: that subscriber
// is not called with levels it unregistered from (it may be gone).
struct Unsubscriber
{
    tcMeterMgr* mgr = nullptr;
    Recorder* victim = nullptr;
    static void Callback(void* self, const tcMeterLevels&)
    {
        auto* me = static_cast<Unsubscriber*>(self);
        me->mgr->UnregisterMeter(Channel(3, {}), me->victim, &Recorder::Callback);
    }
};

void tst_tcMeterSubscriptions::callbackUnregistersLater()
{
    tcMeterMgr mgr(kSystem, nullptr, kNoTimerMs);
    Send(mgr, MeterRecord(3, LevelPayload(1, 132, 10)));
    Recorder victim;
    Unsubscriber killer{&mgr, &victim};
    mgr.RegisterMeter(Channel(3, {0}), &killer, &Unsubscriber::Callback);
    mgr.RegisterMeter(Channel(3, {0}), &victim, &Recorder::Callback);
    mgr.slot_meter_timer_update();
    QVERIFY(victim.calls.empty());
    QCOMPARE(mgr.SubscriptionCount(), 1);
}

// The receive thread is never held up by a callback: a datagram parsed on another thread while a
// callback runs completes.
struct Blocker
{
    tcMeterMgr* mgr = nullptr;
    bool parsed = false;
    static void Callback(void* self, const tcMeterLevels&)
    {
        auto* me = static_cast<Blocker*>(self);
        auto done = std::async(std::launch::async, [me] {
            Send(*me->mgr, MeterRecord(0, {0, 0, 0, 99}), kUnit + 1);
        });
        me->parsed = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }
};

void tst_tcMeterSubscriptions::callbacksRunWithoutTheLock()
{
    tcMeterMgr mgr(kSystem, nullptr, kNoTimerMs);
    Send(mgr, MeterRecord(3, LevelPayload(1, 132, 10)));
    Blocker blocker{&mgr};
    mgr.RegisterMeter(Channel(3, {0}), &blocker, &Blocker::Callback);
    mgr.slot_meter_timer_update();
    QVERIFY(blocker.parsed);
    QCOMPARE(mgr.GetSquareTemperature(kUnit + 1), uint16_t(99));
}

void tst_tcMeterSubscriptions::ticks()
{
    FakeUnits units;
    units.types[kUnit] = 1;
    units.circuits[kUnit][0] = {0x100, true};
    tcMeterMgr mgr(kSystem, &units, kNoTimerMs);
    Send(mgr, MeterRecord(18, {0, 0, 1, 0}) +
                  MeterRecord(19, {0, 0, 0, 0, 0x10, 0x0E, 0, 0, 0, 0, 0, 0}));

    std::vector<int> scans;
    std::vector<int> uptimeCopies;
    for (int tick = 1; tick <= 14; ++tick) {
        const int reads = units.circuitReads;
        units.uptimes.clear();
        mgr.slot_meter_timer_update();
        if (units.circuitReads != reads)
            scans.push_back(tick);
        if (!units.uptimes.empty())
            uptimeCopies.push_back(tick);
    }
    // The unit's input stays in error, so it is scanned at every scan.
    QCOMPARE(scans, (std::vector<int>{4, 8, 12}));
    QCOMPARE(uptimeCopies, (std::vector<int>{7, 14}));
    QCOMPARE(units.uptimes[kUnit], uint32_t(3600));
}

void tst_tcMeterSubscriptions::aesErrors_data()
{
    QTest::addColumn<uint32_t>("unitType");
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<uint32_t>>("errorCircuits");

    QTest::newRow("type 11 bit 1") << 11u << 0x02 << QList<uint32_t>{3722, 3723};
    // Type 11 moves its first four inputs only: the last moved, the first not, the next.
    QTest::newRow("type 11 bit 3") << 11u << 0x08 << QList<uint32_t>{3726, 3727};
    QTest::newRow("type 11 bit 4") << 11u << 0x10 << QList<uint32_t>{8, 9};
    QTest::newRow("type 11 bit 5") << 11u << 0x20 << QList<uint32_t>{10, 11};
    // Type 21 moves every input, on both sides of the input where type 11 stops.
    QTest::newRow("type 21 bit 0") << 21u << 0x01 << QList<uint32_t>{32, 33};
    QTest::newRow("type 21 bit 3") << 21u << 0x08 << QList<uint32_t>{38, 39};
    QTest::newRow("type 21 bit 4") << 21u << 0x10 << QList<uint32_t>{40, 41};
    QTest::newRow("type 21 bit 5") << 21u << 0x20 << QList<uint32_t>{42, 43};
    QTest::newRow("type 21 bit 7") << 21u << 0x80 << QList<uint32_t>{46, 47};
    // Any other type moves none; the codes beside 11 and 21 are other types.
    QTest::newRow("type 1 bit 3") << 1u << 0x08 << QList<uint32_t>{6, 7};
    QTest::newRow("type 1 bit 4") << 1u << 0x10 << QList<uint32_t>{8, 9};
    QTest::newRow("type 1 bit 5") << 1u << 0x20 << QList<uint32_t>{10, 11};
    QTest::newRow("type 10 bit 3") << 10u << 0x08 << QList<uint32_t>{6, 7};
    QTest::newRow("type 12 bit 3") << 12u << 0x08 << QList<uint32_t>{6, 7};
    QTest::newRow("type 20 bit 0") << 20u << 0x01 << QList<uint32_t>{0, 1};
    QTest::newRow("type 22 bit 0") << 22u << 0x01 << QList<uint32_t>{0, 1};
    QTest::newRow("type 1 bits 0 and 7") << 1u << 0x81 << QList<uint32_t>{0, 1, 14, 15};
    QTest::newRow("healthy") << 1u << 0x00 << QList<uint32_t>{};
}

void tst_tcMeterSubscriptions::aesErrors()
{
    QFETCH(uint32_t, unitType);
    QFETCH(int, status);
    QFETCH(QList<uint32_t>, errorCircuits);

    FakeUnits units;
    units.types[kUnit] = unitType;
    // Every circuit that an AES input of any type can use (0-15, 32-47 and 3720-3727) has a
    // source with detection, id 0x1000 + circuit; circuit 4 has one without.
    for (const auto& [first, last] : {std::pair{0u, 15u}, {32u, 47u}, {3720u, 3727u}}) {
        for (uint32_t circuit = first; circuit <= last; ++circuit)
            units.circuits[kUnit][circuit] = {0x1000 + circuit, circuit != 4};
    }
    tcMeterMgr mgr(kSystem, &units, kNoTimerMs);
    QSignalSpy spy(&mgr, &tcMeterMgr::sig_src_aes_error);
    // Every input in error first, so that the case's status also shows what is cleared.
    Send(mgr, MeterRecord(18, {0, 0, 0xFF, 0}));
    for (int tick = 0; tick < 4; ++tick)
        mgr.slot_meter_timer_update();
    QVERIFY(!mgr.IsSrcAesError(0x1004));
    spy.clear();

    Send(mgr, MeterRecord(18, {0, 0, uint8_t(status), 0}));
    for (int tick = 0; tick < 4; ++tick)
        mgr.slot_meter_timer_update();
    QList<uint32_t> inError;
    for (const auto& [circuit, source] : units.circuits[kUnit])
        if (mgr.IsSrcAesError(source.srcId))
            inError << circuit;
    QCOMPARE(inError, errorCircuits);
    for (const QList<QVariant>& change : spy) {
        QVERIFY(!change.at(1).toBool());
        QVERIFY(!errorCircuits.contains(change.at(0).toUInt() - 0x1000));
    }
    // A healthy unit leaves the pending set; one with an input in error stays in it.
    QCOMPARE(mgr.PendingAesUnits().isEmpty(), status == 0);
}

void tst_tcMeterSubscriptions::aesDetectCleared()
{
    FakeUnits units;
    units.types[kUnit] = 1;
    units.circuits[kUnit][0] = {0x2000, true};
    tcMeterMgr mgr(kSystem, &units, kNoTimerMs);
    QSignalSpy spy(&mgr, &tcMeterMgr::sig_src_aes_error);
    Send(mgr, MeterRecord(18, {0, 0, 0x01, 0}));
    for (int tick = 0; tick < 8; ++tick)
        mgr.slot_meter_timer_update();
    // In error at two scans: announced once.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{0x2000u, true}));

    units.circuits[kUnit][0].aesDetect = false;
    for (int tick = 0; tick < 4; ++tick)
        mgr.slot_meter_timer_update();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1), (QList<QVariant>{0x2000u, false}));
    QVERIFY(!mgr.IsSrcAesError(0x2000));
}

void tst_tcMeterSubscriptions::clearSrcAesError()
{
    tcMeterMgr mgr(kSystem, nullptr, kNoTimerMs);
    QSignalSpy spy(&mgr, &tcMeterMgr::sig_src_aes_error);
    mgr.SetSrcAesError(true, 5);
    mgr.SetSrcAesError(true, 5);
    mgr.ClearSrcAesError(6);
    mgr.ClearSrcAesError(5);
    mgr.ClearSrcAesError(5);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1), (QList<QVariant>{5u, false}));
}

QTEST_GUILESS_MAIN(tst_tcMeterSubscriptions)
#include "tst_tcMeterSubscriptions.moc"
