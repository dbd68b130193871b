// The meter manager in the test network: meter datagrams of an emulated unit, received by the
// program's meter channel on 238.38.38.39:52002, reach the subscribed callbacks, and its AES
// input status sets and clears the marks of the sources the system database holds.
#include "gui/meters/tcMeterMgr.h"

#include "common/core/SignalId.h"
#include "emulator/MeterDatagrams.h"
#include "gui/comm/tcCommAnnounce.h"
#include "gui/db/tcDbController.h"
#include "gui/meters/tcMeterHubUnits.h"
#include "tests/support/HexBytes.h"
#include "tests/support/HubTestFixture.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace DbTest;

namespace {

constexpr uint16_t kSystem = 4;
constexpr int kUnit = 5;
constexpr int kTickMs = 100;

using Bytes = std::vector<uint8_t>;

struct Recorder
{
    std::vector<tcMeterLevels> calls;
    static void Callback(void* self, const tcMeterLevels& levels)
    {
        static_cast<Recorder*>(self)->calls.push_back(levels);
    }
};

// The first channels on card 0 and the rest unset, as the writers store them.
QVariantMap Circuits(std::initializer_list<int> circuits, bool aesDetect)
{
    QVariantMap columns = DbTest::AudioColumns(circuits);
    columns.insert(QStringLiteral("AESDetect"), aesDetect ? 1 : 0);
    columns.insert(QStringLiteral("Name"), QStringLiteral("AES"));
    return columns;
}

} // namespace

class tst_MeterNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.Close(); }

    void levelsReachCallbacks();
    void aesErrorsSetAndClear();

private:
    // The meter channel as the main window opens it, feeding `mgr`.
    [[nodiscard]] bool OpenChannel(tcMeterMgr& mgr);

    tcHubFixture m_fixture;
    std::unique_ptr<tcCommAnnounce> m_channel;
};

void tst_MeterNetwork::init()
{
    m_fixture.Reset();
    m_fixture.m_db.m_app.m_nic.set_nic(QStringLiteral("127.0.0.1"),
                                       QStringLiteral("00:00:00:00:00:00"));
}

void tst_MeterNetwork::cleanup()
{
    // The channel's receive thread feeds the manager: it goes first.
    m_channel.reset();
    m_fixture.Stop();
}

bool tst_MeterNetwork::OpenChannel(tcMeterMgr& mgr)
{
    m_channel = std::make_unique<tcCommAnnounce>(kSystem);
    m_channel->SetMeterSink(
        [&mgr](const uint8_t* data, int length) { mgr.ProcessMeterPacket(data, length); });
    m_channel->FollowNetworkCard(m_fixture.m_db.m_app.m_nic);
    m_channel->Init("238.38.38.39", tcCommAnnounce::kMeterPort, tcCommAnnounce::kModeGroup);
    return tcHubFixture::WaitFor([this] { return m_channel->IsOpen(); });
}

void tst_MeterNetwork::levelsReachCallbacks()
{
    tcMeterMgr mgr(kSystem, nullptr, kTickMs);
    QVERIFY(OpenChannel(mgr));
    QVERIFY(m_fixture.StartUnit(kUnit));

    Recorder recorder;
    tcMeterChannel channel;
    channel.unitId = kUnit;
    channel.kind = 3;
    channel.levelIndex = {0, 1, 63, -1, -1, -1, -1, -1};
    mgr.RegisterMeter(channel, &recorder, &Recorder::Callback);

    // Datagrams of another system are not taken.
    QVERIFY(m_fixture.m_emulator->SendMeters(kUnit, kSystem + 1,
                                             MeterRecord(3, LevelPayload(1, 132, 1))));
    QVERIFY(m_fixture.m_emulator->SendMeters(
        kUnit, kSystem, MeterRecord(3, LevelPayload(1, 132, 100)) + MeterEnd()));
    QTRY_VERIFY_WITH_TIMEOUT(mgr.UnitCount() == 1, tcHubFixture::kWaitMs);
    // Stored: delivered at the next tick.
    QElapsedTimer clock;
    clock.start();
    const size_t before = recorder.calls.size();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.calls.size() > before, tcHubFixture::kWaitMs);
    QVERIFY2(clock.elapsed() < 10 * kTickMs, qPrintable(QString::number(clock.elapsed())));
    const tcMeterLevels expected{uint16_t(101 << 8 | 100),
                                 uint16_t(102 << 8 | 101),
                                 uint16_t(164 << 8 | 163),
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};
    QCOMPARE(recorder.calls.back(), expected);
    mgr.UnregisterMeter(channel, &recorder, &Recorder::Callback);
}

void tst_MeterNetwork::aesErrorsSetAndClear()
{
    const uint32_t detected = MakeSigId(kUnit, 0, 0, 1);
    const uint32_t undetected = MakeSigId(kUnit, 0, 0, 2);
    // After the unit's start, whose signal lists replace its sources.
    QVERIFY(m_fixture.StartUnit(kUnit));
    QVERIFY(InsertRow(kSources, SignalRow(detected, Circuits({0, 1}, true))));
    QVERIFY(InsertRow(kSources, SignalRow(undetected, Circuits({2, 3}, false))));
    tcMeterHubUnits units(*m_fixture.m_hub, tcDbController::GetInstance());
    tcMeterMgr mgr(kSystem, &units, 10);
    QSignalSpy spy(&mgr, &tcMeterMgr::sig_src_aes_error);
    QVERIFY(OpenChannel(mgr));

    // Inputs 0 and 1 in error: only the source that watches its input is marked.
    QVERIFY(m_fixture.m_emulator->SendMeters(kUnit, kSystem, MeterRecord(18, {0, 0, 0x03, 0})));
    QTRY_VERIFY_WITH_TIMEOUT(mgr.IsSrcAesError(detected), tcHubFixture::kWaitMs);
    QVERIFY(!mgr.IsSrcAesError(undetected));

    QVERIFY(m_fixture.m_emulator->SendMeters(kUnit, kSystem, MeterRecord(18, {0, 0, 0x00, 0})));
    QTRY_VERIFY_WITH_TIMEOUT(!mgr.IsSrcAesError(detected), tcHubFixture::kWaitMs);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0), (QList<QVariant>{detected, true}));
    QCOMPARE(spy.at(1), (QList<QVariant>{detected, false}));
    QTRY_VERIFY_WITH_TIMEOUT(mgr.PendingAesUnits().isEmpty(), tcHubFixture::kWaitMs);
}

QTEST_GUILESS_MAIN(tst_MeterNetwork)
#include "tst_MeterNetwork.moc"
