#include "gui/comm/tcSquareManager.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcRecordingHubView.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

namespace {

constexpr int kUnit = 5;
// Generous for a loaded machine; the waits end as soon as the condition holds.
constexpr int kWaitMs = 15000;

tcEmulatedTrellConfig Unit(int id, const char* name = nullptr)
{
    tcEmulatedTrellConfig config;
    config.unitId = static_cast<uint16_t>(id);
    config.name = name != nullptr ? name : "Emulated " + std::to_string(id);
    // Several chunks per list, as a real unit with many signals sends them.
    config.signalsPerChunk = 20;
    return config;
}

tcHubTimings ShortTimings()
{
    tcHubTimings timings;
    timings.heartbeatMs = 50;
    timings.pacerRetryMs = 50;
    timings.link.connectWaitMs = 500;
    timings.link.receiveWaitMs = 50;
    timings.link.requestPollMs = 10;
    return timings;
}

int UnitRows(const QString& table, int unit)
{
    return DbTest::RowCount(
        table, QStringLiteral("[SigId] >= ? AND [SigId] < ?"),
        {qlonglong(MakeSigId(unit, 0, 0, 0)), qlonglong(MakeSigId(unit + 1, 0, 0, 0))});
}

} // namespace

class tst_tcSquareManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_db.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_db.Close(); }

    void unitComesUpConfigured_data();
    void unitComesUpConfigured();
    void connectionsArePaced();
    void refusedUnitIsRetried();
    void linkLossReconnectsAndRefills();
    void silenceDropsTheLinkThenRemovesTheUnit();
    void framesKeepTheUnitAlive();
    void garbageBetweenFramesLosesOnlyGarbage();
    void sending();
    void receiving();
    void badBodiesAreReported();
    void spareProcessorThroughTheLocator();
    void closingWithManyUnits();
    void framesInFlightAtCloseAreFreed();
    void sorting_data();
    void sorting();
    void programDefaults_data();
    void programDefaults();

private:
    void MakeHub(const tcHubTimings& timings = ShortTimings(),
                 int maxConnecting = tcSquareManager::DefaultMaxConnecting())
    {
        m_hub = std::make_unique<tcSquareManager>(m_db.m_system, tcDbController::GetInstance(),
                                                  timings, maxConnecting);
        m_hub->SetView(&m_view);
        m_hub->SetLocator(&m_locator);
        m_hub->SetPrefs(m_db.m_app.HubPrefs());
    }
    // Announces the unit to the hub as the main window does on its first announcement.
    tcSquare* Announce(int id) { return m_hub->AddSquare(m_emulator->Announcement(id)); }
    // Configured means the destination list was asked for; its chunks are still on their way, and
    // a test that looks at the rows or the log must not see them arrive later.
    bool WaitConfigured(int id)
    {
        const auto filled = [&] {
            return m_hub->ConfiguredIds().contains(id) &&
                   UnitRows(DbTest::kDestinations, id) ==
                       int(m_emulator->DestinationIds(id).size());
        };
        QElapsedTimer clock;
        clock.start();
        while (!filled() && clock.elapsed() < kWaitMs)
            QTest::qWait(5);
        return filled();
    }

    tcDbFixture m_db;
    tcRecordingHubView m_view;
    // Never bound: the test lists the records it needs.
    tcK7LocatorClient m_locator;
    std::unique_ptr<tcUnitEmulator> m_emulator;
    std::unique_ptr<tcSquareManager> m_hub;
};

void tst_tcSquareManager::init()
{
    m_db.Reset();
    m_view = tcRecordingHubView();
    m_emulator = std::make_unique<tcUnitEmulator>();
    MakeHub();
}

void tst_tcSquareManager::cleanup()
{
    if (m_hub) {
        m_hub->RemoveAllSquares();
        m_hub->SetClosing();
        // Lets the removed proxies go and the queued frames be freed.
        QTest::qWait(20);
    }
    m_hub.reset();
    m_emulator.reset();
}

void tst_tcSquareManager::unitComesUpConfigured_data()
{
    QTest::addColumn<uint32_t>("featureFlags2");
    QTest::addColumn<int>("port");
    QTest::newRow("port 50000 + id") << 0u << 50005;
    QTest::newRow("port 56000 + id") << 0x2000u << 56005;
}

void tst_tcSquareManager::unitComesUpConfigured()
{
    QFETCH(uint32_t, featureFlags2);
    QFETCH(int, port);
    tcEmulatedTrellConfig config = Unit(kUnit);
    config.featureFlags2 = featureFlags2;
    QVERIFY(m_emulator->AddUnit(config));
    QCOMPARE(int(m_emulator->Port(kUnit)), port);
    QSignalSpy status(m_hub.get(), &tcSquareManager::sig_connection_status);
    QSignalSpy configured(m_hub.get(), &tcSquareManager::sig_square_configured);

    Announce(kUnit);
    QVERIFY(WaitConfigured(kUnit));

    QCOMPARE(configured.count(), 1);
    QVERIFY(status.count() >= 2);
    QCOMPARE(status.at(0), (QList<QVariant>{kUnit, int(tcQTcpClient::Connecting)}));
    QCOMPARE(status.at(1), (QList<QVariant>{kUnit, int(tcQTcpClient::Connected)}));
    QVERIFY(m_hub->IsSquareConnected(kUnit));
    QCOMPARE(UnitRows(DbTest::kSources, kUnit), 96);
    QCOMPARE(UnitRows(DbTest::kDestinations, kUnit), 78);
    QCOMPARE(m_view.m_lines, (QStringList{"refresh system", "refresh square"}));
    // The crosspoint dialogs received every chunk, and the lists came in several (the empty list
    // is the refresh after the unit's old rows were cleared on connection).
    const auto shown = [&](const char* call) {
        int chunks = 0, ids = 0;
        for (const QString& line : m_db.m_listener.m_lines) {
            if (!line.startsWith(QStringLiteral("crosspoint %1 [").arg(call)) ||
                line.contains(QLatin1String("[]")))
                continue;
            ++chunks;
            ids += line.section('[', 1).section(']', 0, 0).split(',').size();
        }
        return std::pair{chunks, ids};
    };
    QVERIFY(shown("SetSrcList").first > 1);
    QCOMPARE(shown("SetSrcList").second, 96);
    QVERIFY(shown("SetDstList").first > 1);
    QCOMPARE(shown("SetDstList").second, 78);

    // The heartbeat reaches the connected unit.
    m_hub->StartHeartbeat();
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgHeartbeat, kWaitMs, 2));
}

void tst_tcSquareManager::connectionsArePaced()
{
    MakeHub(ShortTimings(), 3);
    QList<int> ids;
    for (int id = 11; id <= 20; ++id) {
        QVERIFY(m_emulator->AddUnit(Unit(id)));
        ids << id;
    }
    int mostConnecting = 0;
    connect(m_hub.get(), &tcSquareManager::sig_connection_status, this,
            [&] { mostConnecting = std::max(mostConnecting, int(m_hub->ConnectingIds().size())); });

    for (int id : ids)
        Announce(id);
    // Three attempts run, the others wait in announcement order.
    QCOMPARE(m_hub->ConnectingIds(), (QList<int>{11, 12, 13}));
    QCOMPARE(m_hub->WaitingIds(), (QList<int>{14, 15, 16, 17, 18, 19, 20}));

    for (int id : ids)
        QVERIFY(WaitConfigured(id));
    QVERIFY(mostConnecting <= 3);
    QVERIFY(m_hub->ConnectingIds().isEmpty());
    QVERIFY(m_hub->WaitingIds().isEmpty());
    for (int id : ids)
        QCOMPARE(m_emulator->ConnectionCount(id), 1);
}

void tst_tcSquareManager::refusedUnitIsRetried()
{
    MakeHub(ShortTimings(), 1);
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    QVERIFY(m_emulator->AddUnit(Unit(kUnit + 1)));
    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Refuse));
    QSignalSpy status(m_hub.get(), &tcSquareManager::sig_connection_status);
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);
    QSignalSpy player(m_hub.get(), &tcSquareManager::sig_trell_player_status);

    Announce(kUnit);
    Announce(kUnit + 1);
    // The refusing unit goes to the back of the queue, so the other one still comes up.
    QVERIFY(WaitConfigured(kUnit + 1));
    QTRY_VERIFY_WITH_TIMEOUT(status.count(QList<QVariant>{kUnit, int(tcQTcpClient::Closed)}) >= 2,
                             kWaitMs);
    // A failed attempt is no disconnection.
    QVERIFY(!LogTexts(log).contains("Disconnected"));
    QVERIFY(player.count() >= 2);

    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Normal));
    QVERIFY(WaitConfigured(kUnit));
}

void tst_tcSquareManager::linkLossReconnectsAndRefills()
{
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    Announce(kUnit);
    QVERIFY(WaitConfigured(kUnit));
    // A row the unit does not report any more: gone once the unit connects again.
    QVERIFY(DbTest::InsertRow(DbTest::kSources, DbTest::SignalRow(MakeSigId(kUnit, 0, 0, 400))));
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);
    QSignalSpy player(m_hub.get(), &tcSquareManager::sig_trell_player_status);
    QSignalSpy recv(m_hub.get(), &tcSquareManager::sig_square_recv_signals);

    m_emulator->DropLink(kUnit);
    QTRY_VERIFY_WITH_TIMEOUT(m_emulator->ConnectionCount(kUnit) == 2, kWaitMs);
    // The second connection's last destination chunk.
    QTRY_VERIFY_WITH_TIMEOUT(recv.count() >= 9, kWaitMs);

    QCOMPARE(LogTexts(log).filter("Disconnected").size(), 1);
    QCOMPARE(player.count(), 1);
    QCOMPARE(UnitRows(DbTest::kSources, kUnit), 96);
    QCOMPARE(UnitRows(DbTest::kDestinations, kUnit), 78);
    QCOMPARE(m_hub->ConfiguredIds(), QList<int>{kUnit});
}

void tst_tcSquareManager::silenceDropsTheLinkThenRemovesTheUnit()
{
    tcHubTimings timings = ShortTimings();
    timings.square.pingMs = 300;
    timings.square.orphanMs = 900;
    MakeHub(timings);
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    Announce(kUnit);
    QVERIFY(WaitConfigured(kUnit));
    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Silent));
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);

    QTRY_VERIFY_WITH_TIMEOUT(LogTexts(log).contains("PING TIMEOUT"), kWaitMs);
    // The silent unit accepts the reconnection, and still says nothing.
    QTRY_VERIFY_WITH_TIMEOUT(m_emulator->ConnectionCount(kUnit) == 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_hub->GetSquare(kUnit) == nullptr, kWaitMs);

    const QStringList texts = LogTexts(log);
    QCOMPARE(texts.filter("PING TIMEOUT").size(), 1);
    QCOMPARE(texts.filter("INACTIVE TIMEOUT").size(), 1);
    QVERIFY(texts.indexOf("PING TIMEOUT") < texts.indexOf("INACTIVE TIMEOUT"));
    QVERIFY(m_view.m_lines.contains("remove 5"));
    QVERIFY(!m_hub->SquareIds().contains(kUnit));
    QVERIFY(!m_hub->ConfiguredIds().contains(kUnit));
    QVERIFY(!m_hub->WaitingIds().contains(kUnit));
    QVERIFY(!m_hub->ConnectingIds().contains(kUnit));
    // The reconnection cleared the unit's rows; the silent unit sent no new ones.
    QCOMPARE(UnitRows(DbTest::kSources, kUnit), 0);
    // The removed link is closed and stays so.
    QTRY_VERIFY_WITH_TIMEOUT(!m_emulator->IsConnected(kUnit), kWaitMs);
    QTest::qWait(100);
    QCOMPARE(m_emulator->ConnectionCount(kUnit), 2);
}

void tst_tcSquareManager::framesKeepTheUnitAlive()
{
    tcHubTimings timings = ShortTimings();
    timings.square.pingMs = 400;
    timings.square.orphanMs = 800;
    MakeHub(timings);
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    m_emulator->SetHeartbeatInterval(kUnit, 50);
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);
    Announce(kUnit);
    QVERIFY(WaitConfigured(kUnit));

    QTest::qWait(1200);
    QVERIFY(m_hub->IsSquareConnected(kUnit));
    QCOMPARE(m_emulator->ConnectionCount(kUnit), 1);
    const QStringList texts = LogTexts(log);
    QVERIFY(!texts.contains("PING TIMEOUT"));
    // Heartbeats are not logged.
    QVERIFY(texts.filter(MessageName(kMsgHeartbeat).toQString()).isEmpty());
}

void tst_tcSquareManager::garbageBetweenFramesLosesOnlyGarbage()
{
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    // Magic bytes in the garbage, a false magic pair and a lone first magic byte at its end.
    m_emulator->SetGarbage(kUnit, {0x00, 0x44, 0x47, 0x12, 0x44, 0x00, 0x44, 0x47, 0x44});
    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Garbage));
    Announce(kUnit);
    QVERIFY(WaitConfigured(kUnit));
    QCOMPARE(UnitRows(DbTest::kSources, kUnit), 96);
    QCOMPARE(UnitRows(DbTest::kDestinations, kUnit), 78);
}

void tst_tcSquareManager::sending()
{
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    Announce(kUnit);
    QVERIFY(WaitConfigured(kUnit));
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);
    m_emulator->ClearReceived(kUnit);

    // Too long for a frame: refused whole, never cut into a 16-bit length.
    QTest::ignoreMessage(QtWarningMsg,
                         "Send: Visibility of 15001 bytes refused: a frame carries at most 15000");
    m_hub->SendMsg(kUnit, std::vector<uint8_t>(15001, 1), kMsgVisibility, 0);
    m_hub->SendMsg(kUnit, {7, 8}, kMsgGpioPinConfig, 1);
    m_hub->SendMsg(kUnit, {}, kMsgHeartbeat, 0);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgHeartbeat, kWaitMs));

    const auto received = m_emulator->Received(kUnit);
    QCOMPARE(received.size(), size_t(2));
    QCOMPARE(received[0].msgId, uint16_t(kMsgGpioPinConfig));
    QCOMPARE(received[0].tag, uint16_t(1));
    QCOMPARE(received[0].body, (std::vector<uint8_t>{7, 8}));
    QCOMPARE(LogTexts(log), QStringList{"Send: " + MessageName(kMsgGpioPinConfig).toQString()});

    // Units without a proxy or a connection get nothing.
    tcDebugCapture debug;
    m_hub->SendMsg(99, {}, kMsgHeartbeat, 0);
    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Refuse));
    QTRY_VERIFY_WITH_TIMEOUT(!m_hub->IsSquareConnected(kUnit), kWaitMs);
    m_hub->SendMsg(kUnit, {}, kMsgHeartbeat, 0);
    const QStringList lines = debug.Take();
    QVERIFY(lines.contains("Cannot find trell"));
    QVERIFY(lines.contains("Trell not connected"));
}

void tst_tcSquareManager::receiving()
{
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    Announce(kUnit);
    QVERIFY(WaitConfigured(kUnit));
    QList<int> handled;
    m_hub->SetHandler(kMsgInputGainInfo, [&](int trellId, const uint8_t* payload, int length) {
        handled << trellId << length << payload[0];
    });
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);

    QVERIFY(m_emulator->Send(kUnit, kMsgHeartbeat, {}));
    QVERIFY(m_emulator->Send(kUnit, kMsgInputGainInfo, {0, 1, 0, 1, 42}));
    QTRY_COMPARE_WITH_TIMEOUT(handled, (QList<int>{kUnit, 5, 0}), kWaitMs);
    // Only the message with a name worth logging is logged; the heartbeat came first.
    QCOMPARE(LogTexts(log), QStringList{"Received: " + MessageName(kMsgInputGainInfo).toQString()});
}

// A body whose elements run past its end is reported once per unit and message id in the interval
// and dropped whole: neither what fitted nor the defaults of what is missing reach a handler (an
// AES67 Info of 0xFF bytes would be a device without number or name). The console text is no
// element sequence and never reported.
void tst_tcSquareManager::badBodiesAreReported()
{
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    Announce(kUnit);
    QVERIFY(WaitConfigured(kUnit));
    int handled = 0;
    int consoles = 0;
    m_hub->SetHandler(kMsgNetInfo, [&](int, const uint8_t*, int) { ++handled; });
    m_hub->SetHandler(kMsgConsoleString, [&](int, const uint8_t*, int) { ++consoles; });
    QSignalSpy devices(m_hub.get(), &tcSquareManager::sig_square_AES67_info);
    // A whole element, then the head of one whose value is missing.
    const std::vector<uint8_t> cut{0x00, 0x05, 0x00, 0x01, 0x07, 0x00, 0x06, 0x00, 0x04, 0x01};
    QTest::ignoreMessage(QtWarningMsg, "Bad message 9 \"Net Info\" from trell 5: an element runs "
                                       "past the end of the 10-byte body: dropped");
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_emulator->Send(kUnit, kMsgNetInfo, cut));
    QTest::ignoreMessage(QtWarningMsg, "Bad message 57 \"AES67 Info\" from trell 5: an element "
                                       "runs past the end of the 64-byte body: dropped");
    QVERIFY(m_emulator->Send(kUnit, kMsgAes67Info, std::vector<uint8_t>(64, 0xFF)));
    // The body is its last element, whole.
    QVERIFY(m_emulator->Send(kUnit, kMsgNetInfo, {cut.begin(), cut.begin() + 5}));
    QVERIFY(m_emulator->Send(kUnit, kMsgConsoleString, {'o', 'k', 0}));
    QTRY_COMPARE_WITH_TIMEOUT(consoles, 1, kWaitMs);
    QCOMPARE(handled, 1);
    QCOMPARE(devices.count(), 0);
    QVERIFY(m_hub->GetSquare(kUnit)->State().aes67Devices.empty());
}

// The proxies name their spare processor's MAC address from the locator's list, through the hub.
void tst_tcSquareManager::spareProcessorThroughTheLocator()
{
    constexpr uint32_t kBackup = 0x0A000109;
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    tcSquare* square = Announce(kUnit);
    QVERIFY(square != nullptr);
    square->State().cpuRole = 1;
    square->State().backupCpuAddress = kBackup;

    // A record of another component at that address does not answer.
    const uint8_t mac[6] = {0x02, 0x00, 0x5e, 0x10, 0x20, 0x30};
    IddTlnxLocator::tcDevInfo other;
    other.SetMac(mac);
    other.SetComponent("Main CPU");
    m_locator.OnDevInfo(kBackup, other, 0);
    {
        tcDebugCapture capture;
        QCOMPARE(square->GetCPUInactiveMacString(), QString());
        QCOMPARE(capture.Take(),
                 QStringList{"tcSquare::GetCPUInactiveMacString: can't find locator info for "
                             "backup cpu"});
    }
    IddTlnxLocator::tcDevInfo backup = other;
    backup.SetComponent("Backup CPU");
    m_locator.OnDevInfo(kBackup, backup, 0);
    QCOMPARE(square->GetCPUInactiveMacString(), QStringLiteral("02:00:5E:10:20:30"));
    m_locator.clear_dev_list();
}

// Frames the link has posted but the hub has not handled yet when it goes: under the leak checker
// a lost block fails the run.
void tst_tcSquareManager::framesInFlightAtCloseAreFreed()
{
    QVERIFY(m_emulator->AddUnit(Unit(kUnit)));
    Announce(kUnit);
    QVERIFY(WaitConfigured(kUnit));
    int handled = 0;
    m_hub->SetHandler(kMsgInputGainInfo, [&](int, const uint8_t*, int) { ++handled; });
    for (int i = 0; i < 50; ++i)
        QVERIFY(m_emulator->Send(kUnit, kMsgInputGainInfo, {0x00, 0x01, 0x00, 0x01, 0x05}));
    // The link receives and posts them while this thread handles no events.
    QTest::qSleep(200);
    m_hub->SetClosing();
    m_hub.reset();
    QCOMPARE(handled, 0);
}

void tst_tcSquareManager::closingWithManyUnits()
{
    constexpr int kUnits = 20;
    // Receive waits of the program's length: a link that had to wait one out would show.
    tcHubTimings timings = ShortTimings();
    timings.link.receiveWaitMs = tcTcpTimeouts().receiveWaitMs;
    MakeHub(timings);
    for (int id = 1; id <= kUnits; ++id) {
        QVERIFY(m_emulator->AddUnit(Unit(id)));
        Announce(id);
    }
    for (int id = 1; id <= kUnits; ++id)
        QVERIFY(WaitConfigured(id));
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);
    QSignalSpy status(m_hub.get(), &tcSquareManager::sig_connection_status);

    QElapsedTimer clock;
    clock.start();
    m_hub->RemoveAllSquares();
    m_hub->SetClosing();
    // Every link winds down at once rather than one receive wait after the other.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(100);

    QVERIFY(m_hub->GetSquareList().isEmpty());
    QCOMPARE(m_view.m_lines.filter("remove").size(), kUnits);
    QVERIFY(!LogTexts(log).contains("Disconnected"));
    QCOMPARE(status.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_emulator->IsConnected(kUnits), kWaitMs);
}

void tst_tcSquareManager::sorting_data()
{
    QTest::addColumn<int>("sortBy");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("by id") << 0 << QList<int>{2, 4, 9};
    QTest::newRow("by name, equal names by descending id") << 1 << QList<int>{9, 4, 2};
}

void tst_tcSquareManager::sorting()
{
    QFETCH(int, sortBy);
    QFETCH(QList<int>, order);
    m_db.m_app.m_sortBy = sortBy;
    // No unit listens: the links keep failing, which the look-ups do not care about.
    for (const auto& [id, name] : {std::pair{2, "B"}, {9, "A"}, {4, "B"}}) {
        QVERIFY(m_emulator->AddUnit(Unit(id, name)));
        QVERIFY(m_emulator->SetMode(id, teEmulatedMode::Refuse));
        Announce(id);
    }
    QList<int> ids;
    for (const tcSquare* square : m_hub->GetSquareList())
        ids << square->TrellId();
    QCOMPARE(ids, order);
    QCOMPARE(m_hub->DisplayOrder(), order);
    QCOMPARE(m_hub->SquareIds(), sortBy == 0 ? (QList<int>{2, 4, 9}) : (QList<int>{2, 9, 4}));
    QCOMPARE(m_hub->GetSquareByName("B")->TrellId(), order.indexOf(4) < order.indexOf(2) ? 4 : 2);
    QCOMPARE(m_hub->GetSquareName(7), QStringLiteral("7 <unknown>"));
    QCOMPARE(m_hub->GetSquareName(9), QStringLiteral("A"));
    QCOMPARE(m_hub->GetSquareNameStd(7), std::string());
    QVERIFY(m_hub->IsSquareAccepted(4));
    QVERIFY(!m_hub->IsSquareConnected(4));

    // A rename re-sorts.
    m_hub->SetSquareName(9, "C");
    ids.clear();
    for (const tcSquare* square : m_hub->GetSquareList())
        ids << square->TrellId();
    QCOMPARE(ids, sortBy == 0 ? (QList<int>{2, 4, 9}) : (QList<int>{4, 2, 9}));
}

// The tests pass short timers, so the program's own intervals are pinned here.
void tst_tcSquareManager::programDefaults_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");

    const tcHubTimings timings;
    QTest::newRow("heartbeat") << timings.heartbeatMs << 8000;
    QTest::newRow("connect pacer retry") << timings.pacerRetryMs << 1000;
    QTest::newRow("ping time-out") << timings.square.pingMs << 60000;
    QTest::newRow("orphan time-out") << timings.square.orphanMs << 120000;
    QTest::newRow("link idle drop") << int(timings.link.idleTimeoutMs) << 120000;
    QTest::newRow("link connect wait") << timings.link.connectWaitMs << 5000;
    QTest::newRow("link receive wait") << timings.link.receiveWaitMs << 5000;
    QTest::newRow("link send limit") << timings.link.sendLimitMs << 2000;
}

void tst_tcSquareManager::programDefaults()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(tst_tcSquareManager)
#include "tst_tcSquareManager.moc"
