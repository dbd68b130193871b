// The meter feed of the main window with an emulated unit and its meter datagrams: the Trell set's
// current page takes its part of the current unit's record, by page and unit type, on each tick
// and once on a change of the unit's link; nothing is fed without a current unit, its proxy, its
// link or its record; the factory's empty pages take the feed unharmed.
#include "gui/mainwindow/tcMeterFeed.h"

#include "emulator/MeterDatagrams.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "tests/support/HexBytes.h"
#include "tests/support/tcWindowTestCase.h"

#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Sets = tcK7TabSets;

constexpr int kUnit = 5;
// Long enough that only the test's own calls tick.
constexpr int kNoTickMs = 3600 * 1000;

// A distinct level block per record type.
constexpr uint8_t kBase3 = 10;
constexpr uint8_t kBase4 = 40;
constexpr uint8_t kBase16 = 70;
constexpr uint8_t kBase17 = 100;

// A page that records what the feed gives it.
class tcRecordingPage : public tcK7TabDialog, public tcK7Page
{
public:
    struct tcMeters
    {
        tcTrellMeterRec::tLevelWords levels;
        int count;
    };

    void Reload() override {}
    void UpdateMeters(const tcTrellMeterRec::tLevelWords& levels, int count) override
    {
        m_meters.push_back({levels, count});
    }
    void UpdateStatus(const tcTrellMeterRec& record) override { m_status.push_back(record); }

    int Calls() const { return int(m_meters.size() + m_status.size()); }

    std::vector<tcMeters> m_meters;
    std::vector<tcTrellMeterRec> m_status;
};

// The level words of a block that LevelPayload wrote with `base`, read from its bytes.
tcTrellMeterRec::tLevelWords Words(uint8_t base)
{
    const std::vector<uint8_t> block = LevelPayload(0, tcTrellMeterRec::kLevelBlockSize, base);
    tcTrellMeterRec::tLevelWords words{};
    for (size_t k = 0; k < words.size(); ++k)
        words[k] = uint16_t(block[2 + 2 * k] | block[3 + 2 * k] << 8);
    return words;
}

// Levels of both directions in both blocks, LIO pins, silence and both mixer slots.
std::vector<uint8_t> Records()
{
    const auto mixer = [](uint8_t slot) {
        return MeterRecord(10, {1, 0, slot, 0, 10, 200, 20, 210, 30, 220, 40, uint8_t(230 + slot)});
    };
    return MeterRecord(3, LevelPayload(1, 132, kBase3)) +
           MeterRecord(4, LevelPayload(1, 132, kBase4)) +
           MeterRecord(16, LevelPayload(0, 132, kBase16)) +
           MeterRecord(17, LevelPayload(0, 132, kBase17)) +
           MeterRecord(2, {0, 0, 0x00, 0x0F, 0x00, 0xF0, 0x0F, 0x00}) +
           MeterRecord(6, {0, 1, 0x00, 0x2C, 0, 0, 0, 0, 0, 0, 0, 0}) + mixer(0) + mixer(1) +
           MeterEnd();
}

} // namespace

class tst_tcMeterFeed : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { StartApp(); }
    void cleanup() { Stop(); }

    void eachPageTakesItsPart_data();
    void eachPageTakesItsPart();
    void nothingWithoutUnitProxyLinkOrRecord_data();
    void nothingWithoutUnitProxyLinkOrRecord();
    void connectionChangeFeedsOnce();
    void timerFeedsTheCurrentPage();
    void emptyPagesTakeTheFeed();
    void removedTabsKeepThePageNumbers();

private:
    // The window, with recording pages in the Trell set's pages that take the feed and the Wire
    // Info page unless `recording` is false.
    [[nodiscard]] bool StartFeedWindow(int tickMs, bool recording = true);
    [[nodiscard]] bool StartUnit(uint32_t unitType, int id = kUnit);
    // Sends the unit's datagram until the meter manager holds it.
    [[nodiscard]] bool SendMeters(int id = kUnit);
    // The Trell set's tab.
    void ShowPage(int tab) const
    {
        m_window->tab_sets().set_widget(Sets::kTrellSet)->setCurrentIndex(tab);
    }
    int AllCalls() const
    {
        int calls = 0;
        for (const tcRecordingPage* page : m_pages)
            calls += page != nullptr ? page->Calls() : 0;
        return calls;
    }

    std::array<tcRecordingPage*, Sets::kTrellPageCount> m_pages{};
};

bool tst_tcMeterFeed::StartFeedWindow(int tickMs, bool recording)
{
    m_pages.fill(nullptr);
    tcMainWindowSeams seams;
    seams.meterTickMs = tickMs;
    if (recording) {
        seams.makePage = [this](int set, int tab) -> tcK7TabDialog* {
            static constexpr int kRecorded[] = {Sets::kSourcesPage,       Sets::kDestinationsPage,
                                                Sets::kWireInfoPage,      Sets::kLioInfoPage,
                                                Sets::kSilenceDetectPage, Sets::kUtilityMixerPage};
            if (set != Sets::kTrellSet ||
                std::find(std::begin(kRecorded), std::end(kRecorded), tab) == std::end(kRecorded))
                return nullptr;
            m_pages.at(size_t(tab)) = new tcRecordingPage;
            return m_pages.at(size_t(tab));
        };
    }
    m_window = MakeWindow(seams);
    return tcWindowTestFixture::WaitFor([this] { return m_window->isVisible(); });
}

bool tst_tcMeterFeed::StartUnit(uint32_t unitType, int id)
{
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(uint16_t(id), "Studio A");
    config.unitType = unitType;
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config);
}

bool tst_tcMeterFeed::SendMeters(int id)
{
    tcMeterMgr& meters = *m_app->meter_mgr();
    // The receiver opens on its own thread: sent until it is heard.
    bool sent = true;
    const bool stored = tcWindowTestFixture::WaitFor([&] {
        sent = sent && m_emulator->SendMeters(id, 0, Records());
        QTest::qWait(20);
        tcTrellMeterRec record;
        return !sent || (meters.GetSquareMeters(id, record) == 0 && record.levels17[2] == kBase17);
    });
    return sent && stored;
}

// By page number and unit type: the page the feed reaches, what it gets, and that no other page
// gets anything.
void tst_tcMeterFeed::eachPageTakesItsPart_data()
{
    QTest::addColumn<int>("unitType");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("levelsBase"); // 0: no levels
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("status");

    QTest::newRow("sources") << 14 << int(Sets::kSourcesPage) << int(kBase3) << 64 << false;
    QTest::newRow("sources, type 8") << 8 << int(Sets::kSourcesPage) << int(kBase16) << 64 << false;
    QTest::newRow("sources, type 13")
        << 13 << int(Sets::kSourcesPage) << int(kBase16) << 32 << false;
    QTest::newRow("destinations") << 14 << int(Sets::kDestinationsPage) << int(kBase4) << 64
                                  << false;
    QTest::newRow("destinations, type 8")
        << 8 << int(Sets::kDestinationsPage) << int(kBase17) << 64 << false;
    QTest::newRow("destinations, type 13")
        << 13 << int(Sets::kDestinationsPage) << int(kBase4) << 64 << false;
    QTest::newRow("LIO info") << 14 << int(Sets::kLioInfoPage) << 0 << 0 << true;
    QTest::newRow("silence detect") << 14 << int(Sets::kSilenceDetectPage) << 0 << 0 << true;
    QTest::newRow("utility mixer") << 8 << int(Sets::kUtilityMixerPage) << 0 << 0 << true;
    QTest::newRow("wire info takes nothing") << 14 << int(Sets::kWireInfoPage) << 0 << 0 << false;
}

void tst_tcMeterFeed::eachPageTakesItsPart()
{
    QFETCH(int, unitType);
    QFETCH(int, page);
    QFETCH(int, levelsBase);
    QFETCH(int, count);
    QFETCH(bool, status);

    QVERIFY(StartFeedWindow(kNoTickMs));
    QVERIFY(StartUnit(uint32_t(unitType)));
    QVERIFY(SendMeters());
    m_app->hub()->SetCurrentSquareId(kUnit);
    ShowPage(page);
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_meter_timer_update"));

    const tcRecordingPage& fed = *m_pages.at(size_t(page));
    QCOMPARE(AllCalls(), fed.Calls());
    QCOMPARE(fed.m_meters.size(), size_t(levelsBase != 0 ? 1 : 0));
    if (levelsBase != 0) {
        QCOMPARE(fed.m_meters[0].levels, Words(uint8_t(levelsBase)));
        QCOMPARE(fed.m_meters[0].count, count);
    }
    QCOMPARE(fed.m_status.size(), size_t(status ? 1 : 0));
    if (status) {
        const tcTrellMeterRec& record = fed.m_status[0];
        QCOMPARE(record.lioPins.masks, (std::array<uint16_t, 3>{0x000F, 0x00F0, 0x0F00}));
        QCOMPARE(record.silence.words[0], uint16_t(0x002C));
        QCOMPARE(record.mixer[0][11], uint8_t(230));
        QCOMPARE(record.mixer[1][11], uint8_t(231));
    }
}

// What is missing, on the Sources page, which every unit's feed reaches.
void tst_tcMeterFeed::nothingWithoutUnitProxyLinkOrRecord_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("metered");

    QTest::newRow("no current unit") << -1 << true << true;
    QTest::newRow("current unit unknown to the hub") << 9 << true << true;
    QTest::newRow("link down") << kUnit << false << true;
    QTest::newRow("no meters heard") << kUnit << true << false;
    QTest::newRow("all there") << kUnit << true << true;
}

void tst_tcMeterFeed::nothingWithoutUnitProxyLinkOrRecord()
{
    QFETCH(int, current);
    QFETCH(bool, linked);
    QFETCH(bool, metered);

    QVERIFY(StartFeedWindow(kNoTickMs));
    QVERIFY(StartUnit(14));
    if (metered) {
        QVERIFY(SendMeters());
        // The unit the hub never heard of meters too: its proxy is what it lacks.
        QVERIFY(m_emulator->AddUnit(tcWindowTestFixture::UnitConfig(9, "Unannounced")));
        QVERIFY(SendMeters(9));
    }
    if (!linked) {
        QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Refuse));
        m_emulator->DropLink(kUnit);
        QVERIFY(
            tcWindowTestFixture::WaitFor([&] { return !m_app->hub()->IsSquareConnected(kUnit); }));
    }
    m_app->hub()->SetCurrentSquareId(current);
    ShowPage(Sets::kSourcesPage);
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_meter_timer_update"));
    QCOMPARE(AllCalls(), current == kUnit && linked && metered ? 1 : 0);
}

// The link of the current unit goes down and comes back: the page is fed once, when it is up
// again, as a tick feeds it (the second source block of a type 8 unit). Another unit's link
// feeds nothing.
void tst_tcMeterFeed::connectionChangeFeedsOnce()
{
    QVERIFY(StartFeedWindow(kNoTickMs));
    QVERIFY(StartUnit(8));
    QVERIFY(SendMeters());
    m_app->hub()->SetCurrentSquareId(kUnit);
    ShowPage(Sets::kSourcesPage);
    const tcRecordingPage& sources = *m_pages[Sets::kSourcesPage];

    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Refuse));
    m_emulator->DropLink(kUnit);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !m_app->hub()->IsSquareConnected(kUnit); }));
    QCOMPARE(AllCalls(), 0);

    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Normal));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return m_app->hub()->IsSquareConnected(kUnit); }));
    QCOMPARE(AllCalls(), 1);
    QCOMPARE(sources.m_meters.size(), size_t(1));
    QCOMPARE(sources.m_meters[0].levels, Words(kBase16));

    QVERIFY(StartUnit(14, kUnit + 1));
    QCOMPARE(AllCalls(), 1);
}

// Without a call from the test, on the Destinations page while the System set is shown.
void tst_tcMeterFeed::timerFeedsTheCurrentPage()
{
    QVERIFY(StartFeedWindow(10));
    QVERIFY(StartUnit(14));
    QVERIFY(SendMeters());
    ShowPage(Sets::kDestinationsPage);
    m_app->hub()->SetCurrentSquareId(kUnit);
    const tcRecordingPage& destinations = *m_pages[Sets::kDestinationsPage];
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return destinations.m_meters.size() >= 2; }));
    QCOMPARE(destinations.m_meters.back().levels, Words(kBase4));
    QCOMPARE(m_window->tab_sets().stacked()->currentIndex(), int(Sets::kSystemSet));
}

// The factory's empty pages stand where the signals, LIO, silence and mixer pages will be; a
// tick on each Trell page, and a change of the unit's link, leave them as they were.
void tst_tcMeterFeed::emptyPagesTakeTheFeed()
{
    QVERIFY(StartFeedWindow(kNoTickMs, false));
    QVERIFY(StartUnit(8));
    QVERIFY(SendMeters());
    m_app->hub()->SetCurrentSquareId(kUnit);
    for (int page = 0; page < Sets::kTrellPageCount; ++page) {
        ShowPage(page);
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_meter_timer_update"));
    }
    ShowPage(Sets::kSourcesPage);
    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Refuse));
    m_emulator->DropLink(kUnit);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !m_app->hub()->IsSquareConnected(kUnit); }));
    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Normal));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return m_app->hub()->IsSquareConnected(kUnit); }));
}

// A unit without the Visibilities, LIO Info, Utility Mixer and Audio Player pages has their tabs
// taken out, so the Silence Detect page sits at a lower tab: it is still the page fed.
void tst_tcMeterFeed::removedTabsKeepThePageNumbers()
{
    constexpr uint32_t kSilenceDetectFeature = 1u << 3;
    QVERIFY(StartFeedWindow(kNoTickMs));
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Small");
    config.unitType = 17;
    config.featureFlags = kSilenceDetectFeature;
    config.featureFlags2 = tcTrellInfo::kFeature2Bit12;
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));
    QVERIFY(SendMeters());
    m_app->hub()->SetCurrentSquareId(kUnit);
    m_window->TreeWiring().navigation().update_square_tabs();
    const int tab = m_window->tab_sets().square_tab_of_page(Sets::kSilenceDetectPage);
    QVERIFY(tab >= 0 && tab < Sets::kSilenceDetectPage);
    ShowPage(tab);
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_meter_timer_update"));
    QCOMPARE(m_pages[Sets::kSilenceDetectPage]->m_status.size(), size_t(1));
    QCOMPARE(AllCalls(), 1);
}

QTEST_MAIN(tst_tcMeterFeed)
#include "tst_tcMeterFeed.moc"
