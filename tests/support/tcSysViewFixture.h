#pragma once

#include "common/core/SignalId.h"
#include "emulator/MeterDatagrams.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/monitoring/tcSystemViewDlg.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcTestPrefs.h"

#include <QColor>

#include <memory>
#include <vector>

// The System View over a small studio: three emulated units linked to a real hub, the system
// database holding their signals, streams and translators, their health in a meter manager, and
// unit colours in the preferences. Each unit stands for one case the pages must show:
//
// - unit 3 "Alpha, West": board information (IO PCB id 0x1a, 4 DSPs, board revision 0x2b), a
//   surface attached to the unit itself at 192.168.1.5 and one connected surface; IP 10.0.0.10.
//   Its name holds a comma (CSV quoting).
// - unit 4 "Bravo": the primary clock master, route and clock preferences 90 with defaults 95;
//   a peripheral device and an AES67 device; IP 10.0.0.9, so it sorts before unit 3 by address.
// - unit 5 "Charlie": a spare CPU that is ready (it is the primary CPU), an ORQ connection and an
//   RQX card; no surface; IP 10.0.0.20; no meter record, so its health cells are empty.
//
// What a unit would report after its start-up is put straight into its proxy once it is
// configured (no unit sends anything afterwards), so every test sees the same values.
//
// Signals (SignalsSource / SignalsDest) and streams, by unit:
//   unit 3: sources 3:0/0/1 "Mic, Left" and 3:0/0/2 "Mic R", destination 3:0/0/1 "Spk 1";
//           source stream of 3:0/0/1 to 239.192.0.10, destination stream of 3:0/0/1
//   unit 4: source 4:4/1/1 "AES In" (device type 4, set 1) with a stream to 239.192.0.9,
//           destinations 4:0/0/1 "Spk A" and 4:0/0/2 "Spk B"
//   unit 5: destination 5:0/0/1 "Out 5"
// Translators (SignalTransDest, device type 6): 4:6/0/1 "Trans 1" fed by source 3:0/0/1, and
// 5:6/0/1 "Trans 2" with no source (0xFFFF).
//
// Use: Open() in initTestCase, Reset() in init (false when a unit did not start), Stop() in
// cleanup, Close() in cleanupTestCase. The tests of the folder run in the test network.
class tcSysViewFixture
{
public:
    static constexpr int kAlpha = 3;
    static constexpr int kBravo = 4;
    static constexpr int kCharlie = 5;
    static constexpr uint32_t kAlphaIp = 0x0A00000A;   // 10.0.0.10
    static constexpr uint32_t kBravoIp = 0x0A000009;   // 10.0.0.9
    static constexpr uint32_t kCharlieIp = 0x0A000014; // 10.0.0.20
    static constexpr uint32_t kSurfaceIp = 0xC0A80105; // 192.168.1.5

    static uint32_t AlphaSrc1() { return MakeSigId(kAlpha, 0, 0, 1); }
    static uint32_t AlphaSrc2() { return MakeSigId(kAlpha, 0, 0, 2); }
    static uint32_t AlphaDst1() { return MakeSigId(kAlpha, 0, 0, 1); }
    static uint32_t BravoAesSrc() { return MakeSigId(kBravo, 4, 1, 1); }
    static uint32_t BravoDst1() { return MakeSigId(kBravo, 0, 0, 1); }
    static uint32_t BravoDst2() { return MakeSigId(kBravo, 0, 0, 2); }
    static uint32_t CharlieDst1() { return MakeSigId(kCharlie, 0, 0, 1); }
    static uint32_t Translator1() { return MakeSigId(kBravo, 6, 0, 1); }
    static uint32_t Translator2() { return MakeSigId(kCharlie, 6, 0, 1); }

    [[nodiscard]] bool Open() { return m_hub.Open(); }
    void Close() { m_hub.Close(); }

    // A fresh hub with the three units configured, the database rows, the meter records and the
    // colours; the advanced controls off.
    [[nodiscard]] bool Reset()
    {
        m_hub.Reset();
        m_prefs = std::make_unique<tcTestPrefs>();
        App().m_prefs = &m_prefs->Prefs();
        App().m_manualMaster = false;
        m_prefs->Prefs().m_trellColors[kAlpha] = QColor(Qt::darkBlue);
        m_prefs->Prefs().m_trellColors[kBravo] = QColor(Qt::darkRed);
        m_meters = std::make_unique<tcMeterMgr>(0, nullptr, 3600000);
        m_hub.m_view.m_modelNames = {{14, "Model Fourteen"}};
        for (const int unit : {kAlpha, kBravo, kCharlie}) {
            tcEmulatedTrellConfig config;
            config.unitId = uint16_t(unit);
            config.sourceCount = 0;
            config.destinationCount = 0;
            if (!m_hub.StartUnit(config))
                return false;
        }
        ShapeUnits();
        return FillDatabase() && FeedMeters();
    }

    void Stop()
    {
        m_hub.Stop();
        m_meters.reset();
        App().m_prefs = nullptr;
        m_prefs.reset();
    }

    // The pages' context over the hub.
    tcPageContext Context()
    {
        tcPageContext context{*m_hub.m_hub, DbTest::Db(), App(), m_hub.m_hub->SystemState()};
        context.hub = m_hub.m_hub.get();
        context.prefs = &m_prefs->Prefs();
        context.meters = m_meters.get();
        return context;
    }
    // The details renderer the main window would hand the System View.
    tcDetailsHtml DetailsHtml()
    {
        return tcDetailsHtml(*m_hub.m_hub, m_hub.m_view, DbTest::Db(), App(), m_inactive);
    }
    // The System View over the units, rendering details through a renderer the fixture keeps
    // until the next view is made.
    std::unique_ptr<tcSystemViewDlg> MakeView()
    {
        m_details = std::make_unique<tcDetailsHtml>(DetailsHtml());
        return std::make_unique<tcSystemViewDlg>(Context(), m_details.get(),
                                                 tcDetailsHtml::tcContext{});
    }
    const tcDetailsHtml& Details() const { return *m_details; }
    tcSquare& Unit(int id) { return *m_hub.m_hub->GetSquare(id); }
    tcSquareManager& Hub() { return *m_hub.m_hub; }
    tcTestApp& App() { return m_hub.m_db.m_app; }
    tcPrefManager& Prefs() { return m_prefs->Prefs(); }
    tcMeterMgr& Meters() { return *m_meters; }
    // The advanced controls, as the texts and the pages read them.
    void SetAdvanced(bool on)
    {
        App().m_manualMaster = on;
        m_prefs->Prefs().m_advancedControls = on;
    }

    // Moves `unit` to `address` (host order), as its announcement and its Net Info would say.
    void SetAddress(int unit, uint32_t address)
    {
        tcSquare& square = Unit(unit);
        const tcIddK7Gui::tcNetInfo& now = square.State().netInfo;
        square.State().ipAddress = address;
        square.StoreNetInfo(
            NetInfo(address, now.element198, now.element199, now.element242, now.element243));
    }

    // Writes a meter datagram of `unit`: temperature and CPU load in tenths, the unit's clock.
    void FeedHealth(int unit, uint16_t temperature, uint16_t cpuTenths)
    {
        const std::vector<uint8_t> parts[] = {
            MeterHead(uint16_t(unit), 0),
            MeterRecord(0, {0, 0, uint8_t(temperature >> 8), uint8_t(temperature)}),
            MeterRecord(13, {1, 0, uint8_t(cpuTenths >> 8), uint8_t(cpuTenths)}),
            MeterRecord(1, {0, 26, 3, 14, 0, 9, 30, 15}), MeterEnd()};
        std::vector<uint8_t> datagram;
        for (const auto& part : parts)
            datagram.insert(datagram.end(), part.begin(), part.end());
        m_meters->ProcessMeterPacket(datagram.data(), int(datagram.size()));
    }

    tcHubFixture m_hub;

private:
    static tcIddK7Gui::tcNetInfo NetInfo(uint32_t address, uint8_t route, uint8_t routeDefault,
                                         uint8_t clock, uint8_t clockDefault)
    {
        tcIddK7Gui::tcNetInfo info;
        info.ipAddress = address;
        info.subnetMask = 0xFFFFFF00;
        info.gateway = (address & 0xFFFFFF00) | 1;
        info.element198 = route;
        info.element199 = routeDefault;
        info.element242 = clock;
        info.element243 = clockDefault;
        return info;
    }

    void ShapeUnits()
    {
        tcSquare& alpha = Unit(kAlpha);
        alpha.SetName(QStringLiteral("Alpha, West"));
        tcTrellInfo alphaInfo = alpha.TrellInfo();
        alphaInfo.featureFlags |= tcTrellInfo::kFeatureBit28 | tcTrellInfo::kFeatureSurfaceReset;
        alpha.SetTrellInfo(alphaInfo);
        alpha.State().ipAddress = kAlphaIp;
        alpha.StoreNetInfo(NetInfo(kAlphaIp, 255, 95, 255, 255));
        alpha.State().ioPcbId = 0x1a;
        alpha.State().dspCount = 4;
        alpha.State().ioBoardRev = 0x2b;
        alpha.State().surfaceAddressText = QStringLiteral("192.168.1.5");
        tcSurfaceInfo surface;
        surface.surfaceId = 7;
        surface.ipAddress = 0xC0A80107;
        surface.name = "Desk 7";
        alpha.State().surfaces = {surface};
        alpha.State().uptime = 59;

        tcSquare& bravo = Unit(kBravo);
        bravo.SetName(QStringLiteral("Bravo"));
        bravo.State().ipAddress = kBravoIp;
        bravo.StoreNetInfo(NetInfo(kBravoIp, 90, 95, 90, 95));
        Hub().SystemState().clockInfo.element86 = kBravo;
        Hub().SetClockMasterId(kBravo);
        tcPeripheralInfo peripheral;
        peripheral.deviceNumber = 2;
        peripheral.ipAddress = 0x0A000102;
        peripheral.connected = true;
        peripheral.name = "Codec 2";
        bravo.State().peripherals = {peripheral};
        tcIddK7Gui::tcAES67Info aes67;
        aes67.deviceNumber = 1;
        aes67.ipAddress = 0x0A000201;
        aes67.name = "Stagebox";
        bravo.State().aes67Devices[1] = aes67;
        bravo.State().uptime = 90061; // 1 day, 01:01:01

        tcSquare& charlie = Unit(kCharlie);
        charlie.SetName(QStringLiteral("Charlie"));
        charlie.State().ipAddress = kCharlieIp;
        charlie.StoreNetInfo(NetInfo(kCharlieIp, 255, 255, 255, 255));
        charlie.State().cpuRole = 1;
        charlie.State().backupCpuReady = 1;
        tcOrqConn orq;
        orq.id = 12;
        orq.ipAddress = 0x0A000312;
        orq.name = "vendor=\"Acme\" product=\"Fader Box\" name=\"Desk 2\"";
        charlie.State().orqConnections = {orq};
        tcIddK7Gui::tcRQXInfo card;
        card.location = "Slot 1";
        card.ipAddress = 0x0A000401;
        card.statusOn = true;
        charlie.State().cards[card.location] = card;
        charlie.State().uptime = 0;
    }

    [[nodiscard]] bool FillDatabase()
    {
        using namespace DbTest;
        const auto named = [](const char* name) {
            return QVariantMap{{QStringLiteral("Name"), QString::fromUtf8(name)},
                               {QStringLiteral("Location"), QStringLiteral("Studio")}};
        };
        const auto stream = [](uint32_t direction, uint32_t id, uint32_t address) {
            return StreamRow(direction, id, 0,
                             {{QStringLiteral("SigGrp"), DbU32(SigIdDeviceType(id))},
                              {QStringLiteral("Stream"), DbU32(address)},
                              {QStringLiteral("StreamOffset"), 0},
                              {QStringLiteral("StreamWidth"), 2},
                              {QStringLiteral("Port"), 5004},
                              {QStringLiteral("PayloadType"), 97},
                              {QStringLiteral("Samples"), 48},
                              {QStringLiteral("EncodingType"), 0},
                              {QStringLiteral("RefClk"), 0},
                              {QStringLiteral("Domain"), 0}});
        };
        QVariantMap trans1 = TranslatorRow(Translator1(), AlphaSrc1());
        trans1.insert(QStringLiteral("Name"), QStringLiteral("Trans 1"));
        QVariantMap trans2 = TranslatorRow(Translator2(), 0xFFFF);
        trans2.insert(QStringLiteral("Name"), QStringLiteral("Trans 2"));
        return InsertRow(kSources, SignalRow(AlphaSrc1(), named("Mic, Left"))) &&
               InsertRow(kSources, SignalRow(AlphaSrc2(), named("Mic R"))) &&
               InsertRow(kSources, SignalRow(BravoAesSrc(), named("AES In"))) &&
               InsertRow(kDestinations, SignalRow(AlphaDst1(), named("Spk 1"))) &&
               InsertRow(kDestinations, SignalRow(BravoDst1(), named("Spk A"))) &&
               InsertRow(kDestinations, SignalRow(BravoDst2(), named("Spk B"))) &&
               InsertRow(kDestinations, SignalRow(CharlieDst1(), named("Out 5"))) &&
               InsertRow(QStringLiteral("Streams"), stream(1, AlphaSrc1(), 0xEFC0000A)) &&
               InsertRow(QStringLiteral("Streams"), stream(1, BravoAesSrc(), 0xEFC00009)) &&
               InsertRow(QStringLiteral("Streams"), stream(0, AlphaDst1(), 0)) &&
               InsertRow(kTranslators, trans1) && InsertRow(kTranslators, trans2);
    }

    [[nodiscard]] bool FeedMeters()
    {
        FeedHealth(kAlpha, 423, 57);
        FeedHealth(kBravo, 300, 0);
        return m_meters->GetSquareTemperature(kAlpha) == 423;
    }

    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcMeterMgr> m_meters;
    tcDetailsHtml::tcInactiveMap m_inactive;
    std::unique_ptr<tcDetailsHtml> m_details;
};
