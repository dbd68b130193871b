/*
 * Checks each HTML section that tcSquareReport writes about one unit. The squares are built
 * straight from an announcement, with no emulated unit behind them, and each test fills the
 * square's state by hand before asking for a section. The wire section also reads signals from the
 * test database, which is emptied by the reset before each test. Whole sections are compared as
 * text, so order, separators, escaping and the treatment of empty lists are all fixed here.
 * Sections differ on empty lists: some return nothing, others a heading with None or a count of 0.
 */
#include "gui/details/tcSquareReport.h"

#include "common/core/SignalId.h"
#include "gui/comm/tcSquare.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/UnitRecords.h"

#include <QtTest>

#include <initializer_list>
#include <utility>

namespace {

// The unit being reported on. Signals stored for kUnit + 1 are there to show that other units'
// signals are left out.
constexpr int kUnit = 4;

using tcChannels = std::initializer_list<std::pair<int, int>>;

QString Text(const tcString& html)
{
    return html.toQString();
}

// The expected page text as written in the test, UTF-8.
QString Page(const char* text)
{
    return QString::fromUtf8(text);
}

// The defaults describe a unit of version 3.7, for which the peripheral section is written; the
// peripherals test passes 1.4 to get the other case. The 8 output circuits are the second number
// in the expected "Local: 1/8".
tcIddK7Gui::tcTrellAnnounce Announce(uint16_t inputCircuits = 16, uint16_t major = 3,
                                     uint16_t minor = 7)
{
    tcIddK7Gui::tcTrellAnnounce announce = TestAnnouncement(kUnit, 5, major, minor);
    announce.info.inputCircuits = inputCircuits;
    announce.info.outputCircuits = 8;
    return announce;
}

// The identity is stored as raw text in the name field. The report itself splits it into vendor,
// product and the other lines.
tcOrqConn Orq(uint32_t id, uint32_t address, uint16_t subscriptions, const char* identity)
{
    tcOrqConn connection;
    connection.id = id;
    connection.ipAddress = address;
    connection.subscriptions = subscriptions;
    connection.name = identity;
    return connection;
}

tcPeripheralInfo Peripheral(uint8_t number, const char* vendor, const char* product,
                            const char* name, bool connected)
{
    tcPeripheralInfo device;
    device.deviceNumber = number;
    device.vendor = vendor;
    device.product = product;
    device.name = name;
    device.ipAddress = 0x0A000020u + number;
    device.port = static_cast<uint16_t>(9000 + number);
    device.connected = connected;
    return device;
}

// Stores a source or a destination record; the record type has to fit the direction, tcSrcSignal
// with 1 and tcDstSignal with 0. The width is a separate argument so that a test can list more
// channels than the signal is wide.
template <class tSignal>
bool AddSignal(uint32_t direction, uint32_t unit, uint32_t number, tcChannels channels,
               uint8_t width)
{
    tSignal record;
    record.id = MakeSigId(unit, kSigDevTrell, 0, number);
    record.SetName("Sig");
    record.width = width;
    // The pairs fill the channel slots from the first one on, and slots that are not listed keep
    // the record's initial value.
    size_t index = 0;
    for (const auto& [card, circuit] : channels)
        record.channels[index++] = {static_cast<uint8_t>(card), static_cast<uint16_t>(circuit)};
    return DbTest::Db().AddSignal(direction, record);
}

// The width equals the number of channels given, so every listed channel counts as part of the
// signal.
bool AddSource(uint32_t number, tcChannels channels, uint32_t unit = kUnit)
{
    return AddSignal<tcSrcSignal>(1, unit, number, channels, static_cast<uint8_t>(channels.size()));
}

bool AddDestination(uint32_t number, tcChannels channels)
{
    return AddSignal<tcDstSignal>(0, kUnit, number, channels,
                                  static_cast<uint8_t>(channels.size()));
}

} // namespace

class tst_tcSquareReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_db.Open()); }
    void init() { m_db.Reset(); }
    void cleanupTestCase() { m_db.Close(); }

    void connectionsEmptyWithoutAny();
    void connections();
    void proxyClient_data();
    void proxyClient();
    void proxyConnections();
    void peripherals();
    void surfaces();
    void cards();
    void aes67Devices();
    void signalsAndWires_data();
    void signalsAndWires();
    void signalsAndWiresOfAUnitWithoutSignals();

private:
    tcDbFixture m_db;
};

void tst_tcSquareReport::connectionsEmptyWithoutAny()
{
    tcSquare square(Announce());
    // With neither GUI nor ORQ connections the section vanishes altogether, rather than showing
    // headings with a count of 0.
    QCOMPARE(Text(tcSquareReport(square, DbTest::Db()).GetConnectionsHtml()), QString());
}

void tst_tcSquareReport::connections()
{
    tcSquare square(Announce());
    tcSquareState& state = square.State();
    // The first identity holds key="value" pairs, and keys it lacks still get an empty line. The
    // second has no such pair, so its whole text moves to the Text line. The literal is split
    // after \xBC because a hex escape takes in every hex digit that follows, and the d of "dio" is
    // one. The id 4000000000 is beyond a signed 32-bit number and so shows that ids are printed
    // unsigned.
    state.orqConnections = {
        Orq(7, 0x0A000009, 3,
            "vendor=\"A&B\" product=\"<Desk>\" name=\"St\xC3\xBC"
            "dio 'A'\" swver=\"1.2\""),
        Orq(4000000000u, 0x0A00000A, 0, "Ünknown <device> said \"hi\""),
    };
    // One report is asked three times while the state changes below, so it has to read the square
    // at each call and not keep a copy from its construction.
    const tcSquareReport report(square, DbTest::Db());
    const QString orq = Page(
        R"(<p id="head2">ORQ Connections: 2</p><p id="detail">Id: 7<br>IP Address: 10.0.0.9<br>Subscriptions: 3<br>Vendor: A&amp;B<br>Product: &lt;Desk&gt;<br>Name: Stüdio &apos;A&apos;<br>MAC Address: <br>SW Version: 1.2<br>FW Version: <br>QJD Version: <br>Text: </p>
<p id="detail"><hr></p><p id="detail">Id: 4000000000<br>IP Address: 10.0.0.10<br>Subscriptions: 0<br>Vendor: <br>Product: <br>Name: <br>MAC Address: <br>SW Version: <br>FW Version: <br>QJD Version: <br>Text: Ünknown &lt;device&gt; said &quot;hi&quot;</p>
)");
    QCOMPARE(Text(report.GetConnectionsHtml()), orq);

    // GUI connections come before the ORQ block, which must stay unchanged. 0xC0A80114 reads as
    // 192.168.1.20.
    state.guiConnectionAddresses = {0x0A000005, 0xC0A80114};
    QCOMPARE(
        Text(report.GetConnectionsHtml()),
        Page(
            R"(<p id="head2">GUI Connections: 2</p><p id="detail">IP Addr: 10.0.0.5<br>IP Addr: 192.168.1.20</p>
)") + orq);

    // Without ORQ connections the GUI part stands alone, with no ORQ heading.
    state.orqConnections.clear();
    QCOMPARE(
        Text(report.GetConnectionsHtml()),
        Page(
            R"(<p id="head2">GUI Connections: 2</p><p id="detail">IP Addr: 10.0.0.5<br>IP Addr: 192.168.1.20</p>
)"));
}

void tst_tcSquareReport::proxyClient_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("html");

    // The flag changes just the heading; the upstream id, address and port are listed in both
    // cases.
    QTest::newRow("connected")
        << true
        << Page(
               R"(<p id="head2">Proxy Info: Connected</p><p id="detail">Trell Id: 12<br>IP Address: 10.1.2.3<br>Port: 56012</p>
)");
    QTest::newRow("not connected")
        << false
        << Page(
               R"(<p id="head2">Proxy Info: Not Connected</p><p id="detail">Trell Id: 12<br>IP Address: 10.1.2.3<br>Port: 56012</p>
)");
}

void tst_tcSquareReport::proxyClient()
{
    QFETCH(bool, connected);
    QFETCH(QString, html);

    tcSquare square(Announce());
    square.State().proxyClientConnected = connected;
    square.State().upstreamTrellId = 12;
    square.State().upstreamAddress = 0x0A010203;
    square.State().upstreamPort = 56012;
    QCOMPARE(Text(tcSquareReport(square, DbTest::Db()).GetProxyClientHtml()), html);
}

void tst_tcSquareReport::proxyConnections()
{
    tcSquare square(Announce());
    square.State().proxyServerPort = 7000;
    const tcSquareReport report(square, DbTest::Db());
    // With no client the heading still appears with a count of 0, and the port is listed.
    QCOMPARE(Text(report.GetProxyConnectionsHtml()),
             Page(R"(<p id="head2">Proxy Connections: 0</p><p id="detail">Port: 7000</p>
)"));

    // The same report now lists the clients after the port, in the order in which they are stored.
    square.State().proxyClientAddresses = {0x0A000101, 0x0A000102};
    QCOMPARE(
        Text(report.GetProxyConnectionsHtml()),
        Page(
            R"(<p id="head2">Proxy Connections: 2</p><p id="detail">Port: 7000<br>IP Addr: 10.0.1.1<br>IP Addr: 10.0.1.2</p>
)"));
}

void tst_tcSquareReport::peripherals()
{
    const std::vector<tcPeripheralInfo> devices = {
        Peripheral(1, "Acme & Sons", "<Codec>", "Line \"1\"", true),
        Peripheral(2, "Ångström", "Mixer", "", false),
    };

    // Units without a latency class know no peripherals, whatever they report.
    tcSquare early(Announce(16, 1, 4));
    early.State().peripherals = devices;
    // The result is an empty string here, although two devices are stored in the state.
    QCOMPARE(Text(tcSquareReport(early, DbTest::Db()).GetPeripheralsHtml()), QString());

    tcSquare square(Announce());
    const tcSquareReport report(square, DbTest::Db());
    // A unit that can have peripherals but lists none gets the heading with None, unlike the early
    // unit above.
    QCOMPARE(Text(report.GetPeripheralsHtml()),
             Page(R"(<p id="head2">Peripheral Device Info:</p><p id="detail">None</p>
)"));

    // The second device has an empty name, and its Name line is kept. Devices are separated by a
    // paragraph that holds a rule, and none follows the last.
    square.State().peripherals = devices;
    QCOMPARE(
        Text(report.GetPeripheralsHtml()),
        Page(
            R"(<p id="head2">Peripheral Device Info:</p><p id="detail">Vendor: Acme &amp; Sons<br>Product: &lt;Codec&gt;<br>Name: Line &quot;1&quot;<br>Device ID: 1<br>IP Address: 10.0.0.33<br>Port: 9001<br>Status: Connected</p>
<p id="detail"><hr></p><p id="detail">Vendor: Ångström<br>Product: Mixer<br>Name: <br>Device ID: 2<br>IP Address: 10.0.0.34<br>Port: 9002<br>Status: Disconnected</p>
)"));
}

void tst_tcSquareReport::surfaces()
{
    tcSquare square(Announce());
    const tcSquareReport report(square, DbTest::Db());
    // No surfaces means no section at all, not even a heading.
    QCOMPARE(Text(report.GetSurfacesHtml()), QString());

    tcSurfaceInfo full;
    full.surfaceId = 3;
    full.ipAddress = 0x0A000203;
    full.name = "Desk <A>";
    full.type = "Fader's";
    full.swVersion = "2.0";
    full.hwVersion = "Rév B";
    full.spares = 4;
    full.faders = 16;
    // Just the id is set. The name, type and version lines are dropped when empty, whereas the
    // address and the two counts are printed as zeros.
    tcSurfaceInfo bare;
    bare.surfaceId = 9;
    square.State().surfaces = {full, bare};
    QCOMPARE(
        Text(report.GetSurfacesHtml()),
        Page(
            R"(<p id="head2">Surface Info:</p><p id="detail">Surface ID: 3<br>IP Address: 10.0.2.3<br>Name: Desk &lt;A&gt;<br>Type: Fader&apos;s<br>Software Ver: 2.0<br>Hardware Ver: Rév B<br>Num Spares: 4<br>Num Faders: 16</p>
<p id="detail"><hr></p><p id="detail">Surface ID: 9<br>IP Address: 0.0.0.0<br>Num Spares: 0<br>Num Faders: 0</p>
)"));
}

void tst_tcSquareReport::cards()
{
    tcSquare square(Announce());
    const tcSquareReport report(square, DbTest::Db());
    // Cards behave like surfaces when there are none: the section is empty.
    QCOMPARE(Text(report.GetCardsHtml()), QString());

    tcIddK7Gui::tcRQXInfo second;
    second.location = "Slot <2>";
    second.ipAddress = 0x0A000302;
    // The address is written in upper-case hex digits, so this one prints as 00:1F:44:47:AB:CD.
    second.mac = {0x00, 0x1f, 0x44, 0x47, 0xab, 0xcd};
    second.hwVersion = "B&1";
    second.igmpRate = 30;
    second.statusOn = true;
    second.state = "Running";
    // This card leaves address, MAC, version and rate unset. The expected text shows them as zeros
    // or as an empty line, and the status as Off.
    tcIddK7Gui::tcRQXInfo first;
    first.location = "Rack 1";
    first.state = "Ça \"va\"";
    // The map is keyed by location, and the cards are expected in that order: "Rack 1" before
    // "Slot <2>", although it is given last here. No rule separates the cards.
    square.State().cards = {{second.location, second}, {first.location, first}};
    QCOMPARE(
        Text(report.GetCardsHtml()),
        Page(
            R"(<p id="head2">RQX Card Info:</p><p id="detail">Location: Rack 1<br>IP Address: 0.0.0.0<br>MAC Address: 00:00:00:00:00:00<br>HW Version: <br>IGMP Rate: 0 seconds<br>Status: Off<br>State: Ça &quot;va&quot;</p>
<p id="detail">Location: Slot &lt;2&gt;<br>IP Address: 10.0.3.2<br>MAC Address: 00:1F:44:47:AB:CD<br>HW Version: B&amp;1<br>IGMP Rate: 30 seconds<br>Status: On<br>State: Running</p>
)"));
}

void tst_tcSquareReport::aes67Devices()
{
    tcSquare square(Announce());
    const tcSquareReport report(square, DbTest::Db());
    // An empty list gives the heading with None, as for peripherals and unlike cards.
    QCOMPARE(Text(report.GetAes67DevicesHtml()),
             Page(R"(<p id="head2">AES67 Device Info:</p><p id="detail">None</p>
)"));

    tcIddK7Gui::tcAES67Info high;
    high.deviceNumber = 200;
    high.ipAddress = 0xC0A80002;
    high.name = "Stream <Ω>";
    tcIddK7Gui::tcAES67Info low;
    low.deviceNumber = 3;
    low.ipAddress = 0xC0A80001;
    low.name = "R&D";
    // Device 200 is given first but expected last, because the output follows the device number.
    square.State().aes67Devices = {{high.deviceNumber, high}, {low.deviceNumber, low}};
    QCOMPARE(
        Text(report.GetAes67DevicesHtml()),
        Page(
            R"(<p id="head2">AES67 Device Info:</p><p id="detail">Name: R&amp;D<br>Device Id: 3<br>IP Address: 192.168.0.1</p>
<p id="detail">Name: Stream &lt;Ω&gt;<br>Device Id: 200<br>IP Address: 192.168.0.2</p>
)"));
}

void tst_tcSquareReport::signalsAndWires_data()
{
    QTest::addColumn<int>("inputCircuits");
    QTest::addColumn<QString>("localSources");

    // When the used circuits equal the capacity, the count stands alone; otherwise it is followed
    // by a slash and the capacity.
    QTest::newRow("every input in use") << 12 << "Local: 12";
    QTest::newRow("inputs left over") << 16 << "Local: 12/16";
}

void tst_tcSquareReport::signalsAndWires()
{
    QFETCH(int, inputCircuits);
    QFETCH(QString, localSources);

    tcSquare square(Announce(static_cast<uint16_t>(inputCircuits)));
    // Device 1 is what card 49 stands for, so its name labels the wires of source 11 below. It
    // contains characters that have to be escaped.
    square.State().peripherals = {Peripheral(1, "", "", "Mic <1> & Co", true)};

    // Circuits 0 to 11 of card 0, one of them used twice.
    for (uint32_t pair = 0; pair < 6; ++pair) {
        // Six stereo sources take circuits 0 and 1, 2 and 3, and so on up to 10 and 11, which
        // makes 12 local circuits.
        const int circuit = static_cast<int>(2 * pair);
        QVERIFY(AddSource(pair + 1, {{0, circuit}, {0, circuit + 1}}));
    }
    // Circuit 0 is taken a second time. The signal adds to the total of sources, but the local
    // wires stay at 12 because a circuit counts once.
    QVERIFY(AddSource(7, {{0, 0}}));
    // Channels without a card or a circuit are in no group.
    QVERIFY(AddSource(8, {{255, 5}, {0, 0xFFFF}}));
    // The second channel lies beyond the width.
    QVERIFY(AddSignal<tcSrcSignal>(1, kUnit, 9, {{0, 3328}, {0, 3400}}, 1));
    // Circuit 3345 of a source belongs to the audio player. Had channel 3400 of source 9 been
    // counted, that group would hold two circuits and show 2/56, as 3345 to 3400 spans 56.
    QVERIFY(AddSource(10, {{0, 3345}}));
    QVERIFY(AddSource(11, {{49, 3}}));
    // The same number on another unit. It must add neither to the 11 sources nor to the local
    // wires.
    QVERIFY(AddSource(1, {{0, 100}}, kUnit + 1));
    // For destinations 3328 and 3345 lie in one group. Two circuits are in use and the span is
    // 3345 - 3328 + 1 = 18, hence "2/18".
    QVERIFY(AddDestination(1, {{0, 3328}, {0, 3345}}));
    // Card 96 is the surface's local card. A single circuit spans 1, so the line shows 1 without a
    // capacity.
    QVERIFY(AddDestination(2, {{96, 4}}));
    // One local circuit of the 8 outputs that were announced gives "1/8".
    QVERIFY(AddDestination(3, {{0, 5}}));

    QCOMPARE(
        Text(tcSquareReport(square, DbTest::Db()).GetSignalsAndWiresHtml()),
        Page(
            R"(<p id="head2">Signals:</p><p id="detail">Sources: 11<br>Destinations: 3</p><p id="head2">Source Wires:</p><p id="detail">)") +
            localSources +
            Page(
                R"(<br>Utility Mixer: 1<br>Audio Player: 1<br>3P-Mic &lt;1&gt; &amp; Co: 1</p><p id="head2">Destination Wires:</p><p id="detail">Local: 1/8<br>Utility Mixer: 2/18<br>Surface Local: 1</p>
)"));
}

void tst_tcSquareReport::signalsAndWiresOfAUnitWithoutSignals()
{
    // The single signal belongs to another unit. Both totals are then 0, and the two wire headings
    // stay with empty paragraphs under them.
    QVERIFY(AddSource(1, {{0, 0}}, kUnit + 1));
    tcSquare square(Announce());
    QCOMPARE(
        Text(tcSquareReport(square, DbTest::Db()).GetSignalsAndWiresHtml()),
        Page(
            R"(<p id="head2">Signals:</p><p id="detail">Sources: 0<br>Destinations: 0</p><p id="head2">Source Wires:</p><p id="detail"></p><p id="head2">Destination Wires:</p><p id="detail"></p>
)"));
}

QTEST_GUILESS_MAIN(tst_tcSquareReport)
#include "tst_tcSquareReport.moc"
