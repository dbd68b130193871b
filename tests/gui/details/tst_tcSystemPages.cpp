/*
 * Checks the two pages of tcSystemPages: the one for the whole system, with totals over the hub's
 * units and the database, and the one for a single unit. Emulated units are started through the
 * fixture, and their state is then overwritten by hand to reach the cases wanted. A unit that is
 * added without being started serves as an offline one. The fixture is opened once, reset before
 * each test and stopped after it, so no unit is carried from one test to the next. Expected pages
 * are written out in full, down to line breaks.
 */
#include "gui/details/tcSystemPages.h"

#include "common/core/SignalId.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/UnitRecords.h"

#include <QtTest>

namespace {

// The page prints the system id it is given; no unit or row refers to it.
constexpr int kSystemId = 9;

QString Page(const char* text)
{
    return QString::fromUtf8(text);
}

// The unit announces no signals of its own, so the signal totals come from the rows a test adds. A
// test that wants signals from the unit sets the two counts afterwards.
tcEmulatedTrellConfig Unit(int id, uint32_t type, uint32_t featureFlags = 0,
                           uint32_t featureFlags2 = 0)
{
    tcEmulatedTrellConfig config;
    config.unitId = static_cast<uint16_t>(id);
    config.unitType = type;
    config.featureFlags = featureFlags;
    config.featureFlags2 = featureFlags2;
    config.sourceCount = 0;
    config.destinationCount = 0;
    return config;
}

tcPeripheralInfo Peripheral(uint8_t number, bool connected)
{
    tcPeripheralInfo device;
    device.deviceNumber = number;
    device.connected = connected;
    return device;
}

tcSurfaceInfo Surface(uint32_t id, uint32_t address)
{
    tcSurfaceInfo surface;
    surface.surfaceId = id;
    surface.ipAddress = address;
    return surface;
}

// An empty identity is enough where connections are merely counted; the unit page test passes one
// to be split into lines.
tcOrqConn Orq(uint32_t id, uint32_t address, const char* identity = "")
{
    tcOrqConn connection;
    connection.id = id;
    connection.ipAddress = address;
    connection.name = identity;
    return connection;
}

tcIddK7Gui::tcAES67Info Aes67Device(uint8_t number, const char* name)
{
    tcIddK7Gui::tcAES67Info device;
    device.deviceNumber = number;
    // The last byte of the address is the device number, so device 2 appears as 192.168.0.2.
    device.ipAddress = 0xC0A80000u + number;
    device.name = name;
    return device;
}

// Sources take no SrcId, so it is inserted for the destination table alone. The default kNoSignal
// makes a destination that is not connected.
bool AddSignalRow(const QString& table, uint32_t id, int width, uint32_t srcId = kNoSignal)
{
    QVariantMap columns = {{"Width", width}};
    if (table == DbTest::kDestinations)
        columns.insert("SrcId", DbU32(srcId));
    return DbTest::InsertRow(table, DbTest::SignalRow(id, columns));
}

} // namespace

class tst_tcSystemPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init()
    {
        m_fixture.Reset();
        // Types 1 and 3 have names. The tests use types 2 and 9 to get Unknown.
        m_fixture.m_view.m_modelNames = {{1, "Model One"}, {3, "Model Three"}};
    }
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void systemWithoutUnits();
    void system();
    void systemOfOneUnitOfUnknownRevision();
    void revisions_data();
    void revisions();
    void unitWithoutProxy();
    void unit();
    void unitWithoutProxyServer();
    void unitWithFeature2Bit12();

private:
    tcSystemPages Pages() const { return tcSystemPages(*m_fixture.m_hub, m_fixture.m_view); }
    // The unit has to be in the hub already, by StartUnit or AddSquare, because the result is
    // dereferenced at once.
    tcSquare& Square(int id) const { return *m_fixture.m_hub->GetSquare(id); }

    tcHubFixture m_fixture;
};

void tst_tcSystemPages::systemWithoutUnits()
{
    // Headings and totals remain when the hub is empty, but lines such as Online, Offline, the
    // masters and the ORQ counts are left out.
    QCOMPARE(Pages().GetSystemInfoHtml(kSystemId).toQString(), Page(R"(<p id="head1">System:</p>
<p id="detail">
ID: 9</p>
<p id="head2">Masters:</p>
<p id="detail">
</p>
<p id="head2">Trells:</p>
<p id="detail">
Total: 0
</p>
<p id="head3">Types:</p>
<p id="detail2">
</p>
<p id="head3">Revisions:</p>
<p id="detail2">
</p>
<p id="head2">Signals:</p>
<p id="detail">
Crosspoint Connections: 0
<br>Sources Connected: 0
</p><p id="detail">
Sources: 0
</p>
<p id="detail">
Destinations: 0
</p>
<p id="head2">Devices:</p>
<p id="detail">
Surfaces: 0
<br>Peripheral Devices: 0
</p>
)"));
}

void tst_tcSystemPages::system()
{
    // Two running units and an offline one give Total 3, Online 2 and Offline 1. Units 1 and 5
    // share type 3, hence "Model Three: 2".
    QVERIFY(m_fixture.StartUnit(Unit(1, 3)));
    // The feature bit alone makes this unit count as Embedded; its version text below says
    // EMULATED and is passed over.
    QVERIFY(m_fixture.StartUnit(Unit(2, 1, tcTrellInfo::kFeatureBit28)));
    // Nothing answers on unit 5's port: it stays offline.
    tcSquareManager& hub = *m_fixture.m_hub;
    // The unit is added from an announcement without being started, yet it still counts in the
    // total, the types and the revisions.
    QVERIFY(hub.AddSquare(TestAnnouncement(5, 3)) != nullptr);

    hub.SetSquareName(1, "Alpha <1>");
    hub.SetSquareName(2, "Beta & 'B'");
    // Two route masters are set at once, and the page gives each a line, in the order of the unit
    // ids.
    Square(1).SetRouteMasterFlag(true);
    Square(2).SetRouteMasterFlag(true);
    // A clock master that has no proxy is named as the hub names such units.
    hub.SetClockMasterId(42);

    tcSquareState& one = Square(1).State();
    // The text fits two revisions, and REV1 wins over PC DRIVER, so the unit counts under Rev 1.
    one.swVersionText = "3.7 REV1 PC DRIVER";
    // A configured surface counts once, whatever the unit lists.
    one.surfaceAddressText = "10.0.0.50";
    // Unit 1 adds one surface through the configured address and not two through this list. With
    // one from unit 2 the page shows 2.
    one.surfaces = {Surface(1, 0x0A000033), Surface(2, 0x0A000034)};
    // Three peripherals are listed on the two units together, and two of them are connected; the
    // page shows both figures.
    one.peripherals = {Peripheral(1, true), Peripheral(2, false)};
    one.orqConnections = {Orq(1, 0x0A000009), Orq(2, 0x0A00000A)};
    tcSquareState& two = Square(2).State();
    two.swVersionText = "EMULATED";
    // Surfaces that are offline have no address and do not count.
    two.surfaces = {Surface(1, 0x0A00003C), Surface(2, 0)};
    two.peripherals = {Peripheral(1, true)};
    two.orqConnections = {Orq(3, 0x0A000009)};
    two.aes67Devices = {{1, Aes67Device(1, "A")}, {2, Aes67Device(2, "B")}};
    // Keywords are matched with their case, so the lower-case text counts as Unknown Rev.
    Square(5).State().swVersionText = "rev1";

    const uint32_t src1 = MakeSigId(1, kSigDevTrell, 0, 1);
    const uint32_t src2 = MakeSigId(1, 4, 0, 1);
    // Both sources have width 2 and appear as "Stereo: 2".
    QVERIFY(AddSignalRow(DbTest::kSources, src1, 2));
    QVERIFY(AddSignalRow(DbTest::kSources, src2, 2));
    // Destinations 1 and 2 take the same source, number 4 takes the other and number 3 takes none.
    // That makes three crosspoint connections but just two connected sources.
    QVERIFY(AddSignalRow(DbTest::kDestinations, MakeSigId(2, kSigDevTrell, 0, 1), 1, src1));
    QVERIFY(AddSignalRow(DbTest::kDestinations, MakeSigId(2, kSigDevTrell, 0, 2), 1, src1));
    QVERIFY(AddSignalRow(DbTest::kDestinations, MakeSigId(2, kSigDevTrell, 0, 3), 1));
    QVERIFY(AddSignalRow(DbTest::kDestinations, MakeSigId(2, kSigDevTrell, 0, 4), 1, src2));
    // The third part of the translator's id selects the latency: 1 for 1ms and 0 for 1/4ms. A
    // translator with a source is used and one with kNoSignal is available, so the first two rows
    // give one of each at 1ms.
    QVERIFY(DbTest::InsertRow(DbTest::kTranslators,
                              DbTest::TranslatorRow(MakeSigId(2, 6, 1, 1), kNoSignal)));
    QVERIFY(DbTest::InsertRow(DbTest::kTranslators,
                              DbTest::TranslatorRow(MakeSigId(2, 6, 1, 2), src1)));
    // The one translator at 1/4ms has no source, so one is available and none is used.
    QVERIFY(DbTest::InsertRow(DbTest::kTranslators,
                              DbTest::TranslatorRow(MakeSigId(2, 6, 0, 1), kNoSignal)));

    QCOMPARE(Pages().GetSystemInfoHtml(kSystemId).toQString(), Page(R"(<p id="head1">System:</p>
<p id="detail">
ID: 9</p>
<p id="head2">Masters:</p>
<p id="detail">
Route Master: 1 - Alpha &lt;1&gt;
<br>Route Master: 2 - Beta &amp; &apos;B&apos;
<br>Clock Master: 42 - 42 &lt;unknown&gt;
</p>
<p id="head2">Trells:</p>
<p id="detail">
Total: 3
<br>Online: 2
<br>Offline: 1
</p>
<p id="head3">Types:</p>
<p id="detail2">
Model One: 1
<br>Model Three: 2
</p>
<p id="head3">Revisions:</p>
<p id="detail2">
Rev 1: 1
<br>Embedded: 1
<br>Unknown Rev: 1
</p>
<p id="head2">Signals:</p>
<p id="detail">
Crosspoint Connections: 3
<br>Sources Connected: 2
</p><p id="detail">
Sources: 2
<p id="detail2">
Stereo: 2
<br>AES67: 1
</p>
</p>
<p id="detail">
Destinations: 4
<p id="detail2">
Mono: 4
</p>
</p>
<p id="head2">Devices:</p>
<p id="detail">
Surfaces: 2
<br>Peripheral Devices: 3
<br>Peripheral Connected: 2
<br>ORQ Devices: 2
<br>ORQ Connections: 3
<br>AES67 Devices: 2
</p>
<p id="head2">AES67 Alternate Latency Resources:</p>
<p id="detail">
Available at 1ms: 1
<br>Used at 1ms: 1
<br><br>Available at 1/4ms: 1
<br>Used at 1/4ms: 0
<br></p>
)"));
}

void tst_tcSystemPages::systemOfOneUnitOfUnknownRevision()
{
    // Type 9 has no model name and is listed as Unknown. With this single running unit the page
    // gives the total alone, without Online and Offline lines.
    QVERIFY(m_fixture.StartUnit(Unit(4, 9)));
    // The version is cleared after the start so that nothing is left to match. The Unknown Rev
    // line begins with a break even when it is the first in its list.
    Square(4).State().swVersionText.clear();
    QCOMPARE(Pages().GetSystemInfoHtml(kSystemId).toQString(), Page(R"(<p id="head1">System:</p>
<p id="detail">
ID: 9</p>
<p id="head2">Masters:</p>
<p id="detail">
</p>
<p id="head2">Trells:</p>
<p id="detail">
Total: 1
</p>
<p id="head3">Types:</p>
<p id="detail2">
Unknown: 1
</p>
<p id="head3">Revisions:</p>
<p id="detail2">
<br>Unknown Rev: 1
</p>
<p id="head2">Signals:</p>
<p id="detail">
Crosspoint Connections: 0
<br>Sources Connected: 0
</p><p id="detail">
Sources: 0
</p>
<p id="detail">
Destinations: 0
</p>
<p id="head2">Devices:</p>
<p id="detail">
Surfaces: 0
<br>Peripheral Devices: 0
</p>
)"));
}

void tst_tcSystemPages::revisions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("bit28");
    QTest::addColumn<QString>("line");

    // The keyword may stand anywhere in the text, here after "K7 ".
    QTest::newRow("emulated") << "K7 EMULATED" << false << "Emulated: 1\n";
    // Both keywords occur, and the revision number is tested before the driver.
    QTest::newRow("rev 1 before pc driver") << "REV1 PC DRIVER" << false << "Rev 1: 1\n";
    QTest::newRow("rev 2") << "3.7.0 REV2" << false << "Rev 2: 1\n";
    // The feature bit comes before any keyword, so REV1 has no effect here.
    QTest::newRow("bit 28 whatever the text") << "REV1" << true << "Embedded: 1\n";
    QTest::newRow("pc driver") << "PC DRIVER 2" << false << "PC Drivers: 1\n";
    // The short form needs a match of its own, since "PC DRIVER" does not contain "PC DRV".
    QTest::newRow("pc drv") << "PC DRV" << false << "PC Drivers: 1\n";
    QTest::newRow("model a") << "MODEL-A" << false << "Model A: 1\n";
    QTest::newRow("model b") << "MODEL-B" << false << "Model B: 1\n";
    QTest::newRow("model c") << "MODEL-C" << false << "Model C: 1\n";
    QTest::newRow("linux") << "LINUX/ALSA 6.1" << false << "Linux Drivers: 1\n";
    QTest::newRow("keywords are case-sensitive")
        << "linux/alsa rev1" << false << "<br>Unknown Rev: 1\n";
}

void tst_tcSystemPages::revisions()
{
    QFETCH(QString, version);
    QFETCH(bool, bit28);
    QFETCH(QString, line);

    QVERIFY(m_fixture.StartUnit(Unit(4, 1, bit28 ? tcTrellInfo::kFeatureBit28 : 0)));
    // The text has to be set after the start, because Square reaches a unit that is already in the
    // hub, and before the page is built.
    Square(4).State().swVersionText = version.toStdString();
    const QString page = Pages().GetSystemInfoHtml(kSystemId).toQString();
    const QString head = QStringLiteral("<p id=\"head3\">Revisions:</p>\n<p id=\"detail2\">\n");
    // Cuts out the list between the Revisions heading and the next closing tag. Comparing the
    // whole list also shows that the unit is counted under one revision and no other.
    const int start = page.indexOf(head) + head.size();
    QCOMPARE(page.mid(start, page.indexOf(QStringLiteral("</p>"), start) - start), line);
}

void tst_tcSystemPages::unitWithoutProxy()
{
    // No unit 8 has been added, so the page is the heading with an empty detail paragraph and not
    // an error text.
    QCOMPARE(Pages().GetSquareInfoHtml(8).toQString(), Page(R"(<p id="head1">Trell:</p>
<p id="detail">
</p>
)"));
}

void tst_tcSystemPages::unit()
{
    // These counts make the unit send signals itself; they return as 3 sources and 2 destinations
    // in the Signals section, with no rows added by hand.
    tcEmulatedTrellConfig config = Unit(6, 3);
    config.sourceCount = 3;
    config.destinationCount = 2;
    QVERIFY(m_fixture.StartUnit(config));
    m_fixture.m_hub->SetSquareName(6, QString::fromUtf8("Stüdio <6> & 'Co'"));

    constexpr uint32_t kBackup = 0x0A000063;
    const uint8_t mac[6] = {0x02, 0x00, 0x5e, 0x10, 0x20, 0x30};
    IddTlnxLocator::tcDevInfo backup;
    backup.SetMac(mac);
    backup.SetComponent("Backup CPU");
    // Handing the device to the locator puts the backup CPU on its list. The unit's state holds
    // just an address; the inactive MAC on the page comes from this entry.
    m_fixture.m_locator.OnDevInfo(kBackup, backup, 0);

    tcSquareState& state = Square(6).State();
    // Role 1 is shown as Primary, and the ready flag set below turns the spare CPU's line to
    // Ready.
    state.cpuRole = 1;
    state.backupCpuAddress = kBackup;
    state.backupCpuReady = 1;
    // The surface has a name and faders but no type or versions, so those lines are missing from
    // the expected page.
    tcSurfaceInfo surface = Surface(1, 0x0A00003C);
    surface.name = "Desk";
    surface.faders = 8;
    state.surfaces = {surface};
    tcPeripheralInfo peripheral = Peripheral(1, true);
    peripheral.vendor = "V";
    peripheral.product = "P";
    peripheral.name = "Line <1>";
    peripheral.ipAddress = 0x0A000046;
    peripheral.port = 9001;
    state.peripherals = {peripheral};
    state.aes67Devices = {{2, Aes67Device(2, "Stream")}};
    tcIddK7Gui::tcRQXInfo card;
    card.location = "Slot 1";
    card.ipAddress = 0x0A000301;
    card.hwVersion = "A";
    card.igmpRate = 30;
    card.statusOn = true;
    card.state = "Running";
    // From here on the lists are filled so that each section after the signals has something to
    // show: cards, GUI, ORQ and proxy connections, in that order.
    state.cards = {{card.location, card}};
    state.guiConnectionAddresses = {0x0A000005};
    // The identity has a name and nothing else, so the other parts appear as empty lines.
    state.orqConnections = {Orq(1, 0x0A000009, "name=\"Panel\"")};
    state.proxyServerPort = 7000;
    state.proxyClientAddresses = {0x0A000101};

    const QString page = Pages().GetSquareInfoHtml(6).toQString();
    // The list is cleared before the comparison, because a failing QCOMPARE leaves the function at
    // once and the device would then stay in the locator. The page has already been fetched.
    m_fixture.m_locator.clear_dev_list();
    // The emulated unit's signals arrived through its lists: one circuit per channel on card 0,
    // and the unit announces its circuit counts (those of its signals and eight to spare).
    QCOMPARE(page, Page(R"(<p id="head1">Trell:</p>
<p id="detail">
Name: Stüdio &lt;6&gt; &amp; &apos;Co&apos;<br>ID: 6<br>Type: Model Three<br>Status: Connected<br>MAC Address: 02:00:00:00:00:06<br>Active CPU: Primary<br>Spare CPU: Ready<br>Inactive IP Address: 10.0.0.99<br>Inactive MAC Address: 02:00:5E:10:20:30<br>Mixer Size: 3 x 2<p id="head2">Surface Info:</p><p id="detail">Surface ID: 1<br>IP Address: 10.0.0.60<br>Name: Desk<br>Num Spares: 0<br>Num Faders: 8</p>
<p id="head2">Peripheral Device Info:</p><p id="detail">Vendor: V<br>Product: P<br>Name: Line &lt;1&gt;<br>Device ID: 1<br>IP Address: 10.0.0.70<br>Port: 9001<br>Status: Connected</p>
<p id="head2">AES67 Device Info:</p><p id="detail">Name: Stream<br>Device Id: 2<br>IP Address: 192.168.0.2</p>
<p id="head2">Signals:</p><p id="detail">Sources: 3<br>Destinations: 2</p><p id="head2">Source Wires:</p><p id="detail">Local: 4/13</p><p id="head2">Destination Wires:</p><p id="detail">Local: 3/12</p>
<p id="head2">RQX Card Info:</p><p id="detail">Location: Slot 1<br>IP Address: 10.0.3.1<br>MAC Address: 00:00:00:00:00:00<br>HW Version: A<br>IGMP Rate: 30 seconds<br>Status: On<br>State: Running</p>
<p id="head2">GUI Connections: 1</p><p id="detail">IP Addr: 10.0.0.5</p>
<p id="head2">ORQ Connections: 1</p><p id="detail">Id: 1<br>IP Address: 10.0.0.9<br>Subscriptions: 0<br>Vendor: <br>Product: <br>Name: Panel<br>MAC Address: <br>SW Version: <br>FW Version: <br>QJD Version: <br>Text: </p>
<p id="head2">Proxy Connections: 1</p><p id="detail">Port: 7000<br>IP Addr: 10.0.1.1</p>
</p>
)"));
}

void tst_tcSystemPages::unitWithoutProxyServer()
{
    // Nothing answers on the unit's port.
    tcIddK7Gui::tcTrellAnnounce announce = TestAnnouncement(7, 2);
    // The MAC is set in the announcement, and the page shows it although the unit was never
    // reached.
    announce.mac = {0x00, 0x1f, 0x44, 0x47, 0xab, 0xcd};
    // The unit is added without an emulated one behind it, so its status is Disconnected. Type 2
    // has no model name and prints as Unknown.
    QVERIFY(m_fixture.m_hub->AddSquare(announce) != nullptr);
    // No proxy port is set, and the page has no section for proxy connections. Peripherals and
    // AES67 devices still appear with None, while surfaces and cards leave no trace.
    QCOMPARE(Pages().GetSquareInfoHtml(7).toQString(), Page(R"(<p id="head1">Trell:</p>
<p id="detail">
Name: Unit 7<br>ID: 7<br>Type: Unknown<br>Status: Disconnected<br>MAC Address: 00:1F:44:47:AB:CD<p id="head2">Peripheral Device Info:</p><p id="detail">None</p>
<p id="head2">AES67 Device Info:</p><p id="detail">None</p>
<p id="head2">Signals:</p><p id="detail">Sources: 0<br>Destinations: 0</p><p id="head2">Source Wires:</p><p id="detail"></p><p id="head2">Destination Wires:</p><p id="detail"></p>
</p>
)"));
}

void tst_tcSystemPages::unitWithFeature2Bit12()
{
    // The bit belongs in the second set of feature flags, the last argument; the 0 before it is
    // the first set.
    QVERIFY(m_fixture.StartUnit(Unit(8, 1, 0, tcTrellInfo::kFeature2Bit12)));
    tcSquareState& state = Square(8).State();
    // Only connections and the proxy client are shown for such a unit.
    state.surfaces = {Surface(1, 0x0A00003C)};
    // Devices and a proxy port are set on purpose, as their sections must be missing from the page
    // even when there is something to show.
    state.aes67Devices = {{2, Aes67Device(2, "Stream")}};
    state.proxyServerPort = 7000;
    state.guiConnectionAddresses = {0x0A000005};
    // The upstream values fill the Proxy Info section, which the page of unit 6 does not have.
    // 0x0A00000C reads as 10.0.0.12.
    state.proxyClientConnected = true;
    state.upstreamTrellId = 12;
    state.upstreamAddress = 0x0A00000C;
    state.upstreamPort = 56012;
    QCOMPARE(Pages().GetSquareInfoHtml(8).toQString(), Page(R"(<p id="head1">Trell:</p>
<p id="detail">
Name: Unit 8<br>ID: 8<br>Type: Model One<br>Status: Connected<br>MAC Address: 02:00:00:00:00:08<p id="head2">GUI Connections: 1</p><p id="detail">IP Addr: 10.0.0.5</p>
<p id="head2">Proxy Info: Connected</p><p id="detail">Trell Id: 12<br>IP Address: 10.0.0.12<br>Port: 56012</p>
</p>
)"));
}

QTEST_GUILESS_MAIN(tst_tcSystemPages)
#include "tst_tcSystemPages.moc"
