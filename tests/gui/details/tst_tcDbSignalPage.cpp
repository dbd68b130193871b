/*
 * Checks the HTML that tcDbSignalPage produces for a source or destination signal. A test starts
 * emulated units on the hub where it needs them, writes signal rows to the database, then asks for
 * the page through Page() and compares all of it, or a stretch cut out by Slice(). The page joins
 * several inputs: the rows, the records the units report, the listener's user notes and the
 * dotted-id setting. All tests share one fixture, which is reset before each of them and stopped
 * after it.
 */
#include "gui/details/tcDbSignalPage.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "gui/comm/tcSigCapHubLookup.h"
#include "gui/db/tcDbController.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcScopedSigCapLookup.h"

#include <QtTest>

#include <string>
#include <utility>
#include <vector>

using namespace DbTest;

namespace {

// Makes a source or destination record with just the fields every test needs. All others keep the
// record's defaults, so a test sets only what its expected text depends on.
template <class tRecord>
tRecord Signal(uint32_t id, const char* name, const char* location, uint8_t width)
{
    tRecord record;
    record.id = id;
    record.SetName(name);
    record.SetLocation(location);
    record.width = width;
    return record;
}

// The circuits of the first channels, all on one card.
void SetCircuits(tcSignal& record, uint8_t card, std::initializer_list<uint16_t> circuits)
{
    // Fills channels from index 0 and leaves those after the list at their default circuit, which
    // the page prints as 65535. The list must fit into the record's channel array, as the loop
    // does not check.
    size_t channel = 0;
    for (uint16_t circuit : circuits)
        record.channels[channel++] = {card, circuit};
}

// The address is the multicast address as a number: 0xEF010203 prints as 239.1.2.3. The page turns
// samples into a packet rate at 48 per millisecond, so 12 reads 0.25ms and 240 reads 5.00ms.
tcSrcStream Stream(uint32_t address, uint8_t offset, uint8_t width, uint16_t samples)
{
    tcSrcStream stream;
    stream.streamAddress = address;
    stream.streamOffset = offset;
    stream.streamWidth = width;
    stream.samples = samples;
    return stream;
}

// Both signal counts are zero because the tests write the signal rows themselves.
tcEmulatedTrellConfig Unit(uint16_t unitId, const char* name)
{
    tcEmulatedTrellConfig config;
    config.unitId = unitId;
    config.name = name;
    config.sourceCount = 0;
    config.destinationCount = 0;
    return config;
}

tcPeripheralInfo Peripheral(uint8_t deviceNumber, const char* product, const char* name)
{
    tcPeripheralInfo device;
    device.deviceNumber = deviceNumber;
    device.product = product;
    device.name = name;
    return device;
}

// The part of the page between the first `from` and the next `to`; a marker that is missing gives
// a text saying so, which no expectation holds.
QString Slice(const QString& page, const QString& from, const QString& to)
{
    const int start = page.indexOf(from);
    const int end = start < 0 ? -1 : page.indexOf(to, start + from.size());
    if (start < 0 || end < 0)
        return QStringLiteral("<markers missing in: %1>").arg(page);
    return page.mid(start + from.size(), end - start - from.size());
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and finds init(), cleanup() and
// the _data() functions by name, so renaming one of those silently changes its role.
class tst_tcDbSignalPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void plainDestination();
    void destinationWithEverything();
    void baseSourceFeedingDestinations();
    void signalWithoutRow();
    void translatorDestination();
    void widths_data();
    void widths();
    void aesErrorDetection_data();
    void aesErrorDetection();
    void streamTranslation_data();
    void streamTranslation();
    void lioCircuits();
    void withoutProxyOrNotes();
    void sigIdPairText();
    void meterStreamOfLogicOnlySignal();

private:
    // Made anew for each call, so a page always reflects the settings, rows and hub state at that
    // moment.
    tcDbSignalPage Builder() { return tcDbSignalPage(Db(), *m_fixture.m_hub, App()); }
    QString Page(uint32_t direction, uint32_t id)
    {
        return Builder().GetSignalDetailHtml(direction, id).toQString();
    }
    tcTestApp& App() { return m_fixture.m_db.m_app; }

    // Each test starts its emulated units before it writes signals: when a unit's link comes up,
    // the hub drops the unit's rows for the unit to send them again.
    tcHubFixture m_fixture;
};

void tst_tcDbSignalPage::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

void tst_tcDbSignalPage::init()
{
    m_fixture.Reset();
    // Gives function 1000 a name for the tests with logic circuits. Its angle brackets show that
    // the page escapes function names, and two tests use the same text as a hint to see it left
    // out.
    m_fixture.m_hub->SystemState().lioFunctions.SetUserName(1000, "Start <Rec>", 0, false);
    App().set_sig_dotted(false);
}

void tst_tcDbSignalPage::cleanup()
{
    // Qt Test calls cleanup() after a failed test too, so the fixture is stopped even when a check
    // returned early from the test.
    m_fixture.Stop();
}

void tst_tcDbSignalPage::cleanupTestCase()
{
    m_fixture.Close();
}

void tst_tcDbSignalPage::plainDestination()
{
    // Name, location and hint hold the characters HTML reserves, and each must come out escaped. A
    // mono signal repeats its one circuit in the meter stream, hence "2:5,5". That text ends with
    // the signal's own id, as the signal is no alias.
    auto destination = Signal<tcDstSignal>(MakeSigId(3, 0, 0, 17), "A<b&'\"c", "R>1", 1);
    destination.SetDescription("say \"hi\"");
    SetCircuits(destination, 2, {5});
    QVERIFY(Db().AddSignal(kDbDirDestination, destination));

    QCOMPARE(Page(kDbDirDestination, destination.id),
             QString::fromUtf8(R"(<p id="head1">Destination Signal:</p>
<p id="detail">ID: 00C00011 (3.0.0.17)<br>Name: A&lt;b&amp;&apos;&quot;c<br>Location: R&gt;1<br>Hint: say &quot;hi&quot;<br>Width: Mono
<br>Card: 2 Circuit: 5<br>Meter Stream: D:3.0.0.17:2:5,5:0:3.0.0.17<br>Visible to AES67: No
<br>Locked: No<br>Silence Detect: No</p>
<p id="head2">Connected to Source:</p><p id="detail">
None
</p>
<p id="head2">LIOs used:</p><p id="detail">
None
</p>
<p id="head2">Streams:</p><p id="detail">None</p>
)"));
}

// An alias destination with notes, fed by a source with two streams, with logic circuits on a
// peripheral, on an unknown unit and on its own unit, and streams on both kinds of clock; the
// identifiers shown dotted first.
void tst_tcDbSignalPage::destinationWithEverything()
{
    App().set_sig_dotted(true);
    // Unit 3 is connected and reports a peripheral, a named wire and the system clock on PTP;
    // unit 9 has no proxy.
    QVERIFY(m_fixture.StartUnit(Unit(3, "Türm <3>")));
    tcIddK7Gui::tcPeripheralList peripherals;
    // Peripherals are matched to logic circuits by card number, counted from 48: device 2 here
    // belongs to card 50, and device 0 in lioCircuits() to card 48.
    peripherals.devices = {Peripheral(2, "Pänel<X>", "Desk & Co")};
    QVERIFY(m_fixture.ReportRecord(3, kMsgPeripheralInfo, peripherals));
    tcWireEntry wire;
    // Card and circuit must equal those of lio[0] below, or the page has no wire name to show for
    // it.
    wire.card = 50;
    wire.circuit = 7;
    wire.name = "Wïre \"A\"";
    tcIddK7Gui::tcWireList wires;
    wires.wires = {wire};
    QVERIFY(m_fixture.ReportRecord(3, kMsgLioWires, wires));
    tcIddK7Gui::tcClockInfo clock;
    // The page takes the domain of the system clock from element262, here "Domain: 12", and its
    // GMID from the clock identity reported next. Both serve the second stream below, whose own
    // record holds neither.
    clock.element260 = 1;
    clock.element262 = 12;
    QVERIFY(m_fixture.ReportRecord(3, kMsgClockInfo, clock));
    tcIddK7Gui::tcClockMasterStatus clockMaster;
    clockMaster.clockIdentity = {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11};
    QVERIFY(m_fixture.ReportRecord(3, kMsgClockMasterStatus, clockMaster));

    const uint32_t baseId = MakeSigId(3, 0, 0, 30);
    const uint32_t sourceId = MakeSigId(4, 0, 0, 2);

    auto destination = Signal<tcDstSignal>(MakeSigId(3, 0, 0, 20), "Mic 1", "Studio", 2);
    SetCircuits(destination, 1, {8, 9});
    destination.alias = true;
    destination.aliasBase = baseId;
    destination.locked = true;
    destination.silence = 1;
    destination.connectedSource = sourceId;
    // Three slots are used and slot 1 is left free, to show that unused ones are skipped. Slot 0
    // has every detail. Slot 2 names unit 9, which has no proxy, so only the unit line appears.
    // Slot 3 has no card or circuit, and its hint equals the function name, so neither is shown.
    destination.lio[0].inUse = 1;
    destination.lio[0].card = 50;
    destination.lio[0].circuit = 7;
    destination.lio[0].invert = true;
    destination.lio[0].input = true;
    destination.lio[0].function = 1000;
    destination.lio[0].SetHint("Höhe");
    destination.lio[2].inUse = 1;
    destination.lio[2].remoteUnit = 9;
    destination.lio[3].inUse = 1;
    destination.lio[3].function = 1000;
    destination.lio[3].SetHint("Start <Rec>");
    // With refClock 1 the GMID and domain come from the stream itself: 00-1d-c1-ff-fe-00-00-01 and
    // 7. They differ from the unit's reported values, so a mix-up of the two would fail the
    // comparison.
    tcSrcStream ptp = Stream(0, 0, 2, 48);
    ptp.port = 5004;
    ptp.payloadType = 98;
    ptp.encodingType = 1;
    ptp.refClock = 1;
    ptp.gmid = {0x00, 0x1d, 0xc1, 0xff, 0xfe, 0x00, 0x00, 0x01};
    ptp.domain = 7;
    // Covers the fallback texts: port 0 and payload type 255 both read "Any", and encoding type 5
    // reads "Unknown". With refClock 3 the clock details are those unit 3 reported.
    tcSrcStream system = Stream(0, 0, 2, 240);
    system.port = 0;
    system.payloadType = 255;
    system.encodingType = 5;
    system.refClock = 3;
    destination.streams = {ptp, system};
    QVERIFY(Db().AddSignal(kDbDirDestination, destination));
    QVERIFY(Db().UpdateAes67Visible(kDbDirDestination, destination.id, true));
    QVERIFY(Db().AddSignal(kDbDirDestination, Signal<tcDstSignal>(baseId, "Base", "Studio", 2)));

    auto source = Signal<tcSrcSignal>(sourceId, "Gtr", "Hall", 2);
    // Pointing back at the destination under test is what adds "Destination has LIO Control" to
    // its source section.
    source.lioControlDst = destination.id;
    source.SetStreams({Stream(0xEF010203, 0, 2, 12), Stream(0xEF010204, 2, 1, 48)});
    QVERIFY(Db().AddSignal(kDbDirSource, source));

    // Notes come from the listener, not from the signal's row. The line break in them becomes
    // <br>, while the markup inside them is escaped.
    m_fixture.m_db.m_listener.SetDstUserInfo(destination.id,
                                             QStringLiteral("Größe <b>\n日本 & 'x'"));

    QCOMPARE(Page(kDbDirDestination, destination.id),
             QString::fromUtf8(R"(<p id="head1">Destination Signal:</p>
<p id="detail">ID: 3.0.0.20 (00C00014)<br>Name: Mic 1<br>Location: Studio<br>Width: Stereo
<br>Card: 1 Circuits: 8, 9<br>Meter Stream: D:3.0.0.20:1:8,9:0:3.0.0.30<br>Visible to AES67: Yes
<br>Alias Base: Base (3.0.0.30)<br>Locked: Yes<br>Silence Detect: Yes</p>
<p id="head2">User Info:</p>
<p id="detail">Größe &lt;b&gt;<br>日本 &amp; &apos;x&apos;</p>
<p id="head2">Connected to Source:</p><p id="detail">
ID: 4.0.0.2 (01000002)<br>Name: Gtr<br>Location: Hall<br>Width: Stereo<br>Destination has LIO Control<p id="detail">Multicast Address: 239.1.2.3<br>Stream Offset: 0<br>Stream Width: Stereo<br>Packet Rate: 0.25ms</p><p id="detail"><hr></p><p id="detail">Multicast Address: 239.1.2.4 *<br>Stream Offset: 2<br>Stream Width: Mono<br>Packet Rate: 1.00ms</p></p>
<p id="head2">LIOs used:</p><p id="detail">
Trell: Türm &lt;3&gt;<br>Pänel&lt;X&gt;: Desk &amp; Co<br>Card: 50 Circuit: 7<br>Wire: Wïre &quot;A&quot;<br>Invert: Yes<br>Direction: Input<br>Function: Start &lt;Rec&gt;<br>Hint: Höhe</p>
<p id="detail"><hr></p>
<p id="detail">
Trell: 9 &lt;unknown&gt;</p>
<p id="detail"><hr></p>
<p id="detail">
Trell: Türm &lt;3&gt;<br>Invert: No<br>Direction: Output<br>Function: Start &lt;Rec&gt;</p>
<p id="head2">Streams:</p><p id="detail"><p id="detail">
Port: 5004<br>Payload Type: 98<br>Packet Rate: 1.00ms<br>Encoding Type: 16 Bit Interleaved<br>Clock Type: Precision Time Protocol<br>GMID: 00-1d-c1-ff-fe-00-00-01<br>Domain: 7</p>
<p id="detail"><hr></p>
<p id="detail">
Port: Any<br>Payload Type: Any<br>Packet Rate: 5.00ms<br>Encoding Type: Unknown<br>TLNX Clock Type: Precision Time Protocol<br>GMID: 0a-0b-0c-0d-0e-0f-10-11<br>Domain: 12</p>
</p>
)"));
}

// A surround source on a bridge that is the base of two aliases, feeds two destinations, is
// controlled by one of them and sends two streams, the second through a translator.
void tst_tcDbSignalPage::baseSourceFeedingDestinations()
{
    // The translator's unit is online.
    QVERIFY(m_fixture.StartUnit(Unit(7, "Edge")));
    const uint32_t sourceId = MakeSigId(5, kSigDevBridge, 0, 3);
    const uint32_t left = MakeSigId(6, 0, 0, 1);
    const uint32_t right = MakeSigId(6, 0, 0, 2);
    const uint32_t translator = MakeSigId(7, kSigDevTranslator, 0, 1);

    // Width 8 on this device reads "Surround 5.1". Just six of the eight channels get circuits, so
    // the range reads "10 - 15+", the plus showing that the last channel has none.
    auto source = Signal<tcSrcSignal>(sourceId, "Band<&", "Stage&<", 8);
    SetCircuits(source, 4, {10, 11, 12, 13, 14, 15});
    source.alias = false;
    // A base signal carries its own id as aliasBase with alias off. The two records added in the
    // loop below carry the same id with alias on, and the page lists those as its aliases.
    source.aliasBase = sourceId;
    source.lioControlDst = right;
    // Unit 5 is not started in this test, so there are no clock reports for refClock 3 and the
    // clock reads "TLNX Metronome", without GMID or domain.
    tcSrcStream first = Stream(0xEF000001, 0, 8, 12);
    first.port = 0;
    first.payloadType = 255;
    first.encodingType = 0;
    first.refClock = 3;
    tcSrcStream second = Stream(0xEF000002, 8, 2, 12);
    second.port = 5004;
    second.payloadType = 97;
    second.refClock = 3;
    source.SetStreams({first, second});
    QVERIFY(Db().AddSignal(kDbDirSource, source));
    // The first element spells out the pair type so that the list's type can be deduced; the
    // second can then be plain braces.
    for (auto [number, name] : {std::pair<uint32_t, const char*>{4, "Al<1"}, {5, "Al&2"}}) {
        auto alias = Signal<tcSrcSignal>(MakeSigId(5, kSigDevBridge, 0, number), name, "Stage", 8);
        alias.alias = true;
        alias.aliasBase = sourceId;
        QVERIFY(Db().AddSignal(kDbDirSource, alias));
    }

    auto leftDst = Signal<tcDstSignal>(left, "Spk<L", "Rm&1", 2);
    leftDst.SetDescription("left's");
    leftDst.connectedSource = sourceId;
    auto rightDst = Signal<tcDstSignal>(right, "Spk<R&", "Rm&2<", 1);
    rightDst.connectedSource = sourceId;
    // Routed from the source like the other two, yet it must not appear among the connected
    // destinations. It shows up as the "1/4ms Sig Id" of the second stream instead.
    auto translatorDst = Signal<tcDstSignal>(translator, "Trans", "", 2);
    translatorDst.connectedSource = sourceId;
    for (const tcDstSignal& destination : {leftDst, rightDst, translatorDst})
        QVERIFY(Db().AddSignal(kDbDirDestination, destination));

    QCOMPARE(Page(kDbDirSource, sourceId), QString::fromUtf8(R"(<p id="head1">Source Signal:</p>
<p id="detail">ID: 01450003 (5.5.0.3)<br>Name: Band&lt;&amp;<br>Location: Stage&amp;&lt;<br>Width: Surround 5.1
<br>Card: 4 Circuits: 10 - 15+<br>Meter Stream*: S:5.5.0.3:4:10,11:0:5.5.0.3<br>Visible to AES67: No
<br>Base signal for aliases:<br>&nbsp;&nbsp;&nbsp;&nbsp;Al&lt;1 (01450004)<br>&nbsp;&nbsp;&nbsp;&nbsp;Al&amp;2 (01450005)</p>
<p id="head2">Connected to Destinations:</p>
<p id="detail">
ID: 01800001 (6.0.0.1)<br>Name: Spk&lt;L<br>Location: Rm&amp;1<br>Hint: left&apos;s<br>Width: Stereo</p>
<p id="detail"><hr></p>
<p id="detail">
ID: 01800002 (6.0.0.2)<br>Name: Spk&lt;R&amp;<br>Location: Rm&amp;2&lt;<br>Width: Mono</p>
<p id="head2">Destination which has LIO control:</p>
<p id="detail">
ID: 01800002 (6.0.0.2)<br>Name: Spk&lt;R&amp;<br>Location: Rm&amp;2&lt;<br>Width: Mono</p>
<p id="head2">LIOs used:</p><p id="detail">
None
</p>
<p id="head2">Streams:</p><p id="detail"><p id="detail">
Multicast Address: 239.0.0.1<br>Stream Offset: 0<br>Stream Width: Surround 5.1<br>Port: Any<br>Payload Type: Any<br>Packet Rate: 0.25ms<br>Encoding Type: 24 Bit Interleaved<br>TLNX Clock Type: TLNX Metronome</p>
<p id="detail"><hr></p>
<p id="detail">
Multicast Address: 239.0.0.2<br>1/4ms Sig Id: 01C60001 (7.6.0.1)<br>Stream Offset: 8<br>Stream Width: Stereo<br>Port: 5004<br>Payload Type: 97<br>Packet Rate: 0.25ms<br>Encoding Type: 24 Bit Interleaved<br>TLNX Clock Type: TLNX Metronome</p>
</p>
)"));

    // Feeding exactly one destination, the head is singular.
    Db().DeleteSignal(kDbDirDestination, left);
    // The translator still has this source routed, so the singular head also proves that
    // translators are left out of the count.
    QVERIFY(Page(kDbDirSource, sourceId)
                .contains(QStringLiteral("<p id=\"head2\">Connected to Destination:</p>\n"
                                         "<p id=\"detail\">\nID: 01800002 (6.0.0.2)")));
}

void tst_tcDbSignalPage::signalWithoutRow()
{
    // Rows are found by direction and id together. An empty result, not a page with blank fields,
    // is the answer for a signal without a row.
    QVERIFY(Db().AddSignal(kDbDirSource, Signal<tcSrcSignal>(MakeSigId(1, 0, 0, 1), "S", "", 1)));
    QVERIFY(Builder().GetSignalDetailHtml(kDbDirSource, MakeSigId(1, 0, 0, 2)).Length() == 0);
    // The same id as a destination has no row either.
    QVERIFY(Builder().GetSignalDetailHtml(kDbDirDestination, MakeSigId(1, 0, 0, 1)).Length() == 0);
}

void tst_tcDbSignalPage::widths_data()
{
    // Direction 1 is a source and 0 a destination, as the S: and D: in the expected texts show. An
    // aliasBase of 0 means no alias. The expected text is what stands between the location and the
    // AES67 line, line breaks included.
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<uint16_t>>("circuits");
    QTest::addColumn<uint32_t>("aliasBase");
    QTest::addColumn<QString>("expected");

    // Width 0 leaves out the circuits and the meter stream, so the width line is all that remains.
    QTest::newRow("logic only") << 1u << MakeSigId(1, 0, 0, 1) << 0 << QVector<uint16_t>{} << 0u
                                << "<br>Width: LIO Only\n";
    QTest::newRow("AES67 device, two channels")
        << 1u << MakeSigId(1, kSigDevAes67, 1, 1) << 2 << QVector<uint16_t>{3, 4} << 0u
        << "<br>Width: 2 channels<br>Card: 1 Circuits: 3, 4"
           "<br>Meter Stream*: S:1.4.1.1:1:3,4:0:1.4.1.1";
    // All eight channels have circuits, so the range "0 - 7" carries no plus. The meter stream
    // still names only the first two.
    QTest::newRow("AES67 device, eight channels all set")
        << 1u << MakeSigId(1, kSigDevAes67, 1, 2) << 8 << QVector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7}
        << 0u
        << "<br>Width: 8 channels\n<br>Card: 1 Circuits: 0 - 7"
           "<br>Meter Stream*: S:1.4.1.2:1:0,1:0:1.4.1.2";
    // Channels never given a circuit print as 65535. The card still reads 1 because widths() sets
    // it on the first channel in every case.
    QTest::newRow("surround without circuits")
        << 1u << MakeSigId(1, 0, 0, 3) << 8 << QVector<uint16_t>{} << 0u
        << "<br>Width: Surround 5.1\n<br>Card: 1 Circuits: 65535 - 65535+"
           "<br>Meter Stream: S:1.0.0.3:1:65535,65535:0:1.0.0.3";
    // Seven circuits are given and the eighth channel stays unset: the range ends at the last one
    // given, 26, and gets the plus.
    QTest::newRow("surround up to channel 7")
        << 1u << MakeSigId(1, 0, 0, 4) << 8 << QVector<uint16_t>{20, 21, 22, 23, 24, 25, 26} << 0u
        << "<br>Width: Surround 5.1\n<br>Card: 1 Circuits: 20 - 26+"
           "<br>Meter Stream: S:1.0.0.4:1:20,21:0:1.0.0.4";
    // For width 3 the page prints neither a width nor a circuit line, but the meter stream
    // remains.
    QTest::newRow("width without a name")
        << 1u << MakeSigId(1, 0, 0, 5) << 3 << QVector<uint16_t>{5, 6} << 0u
        << "<br>Meter Stream: S:1.0.0.5:1:5,6:0:1.0.0.5";
    QTest::newRow("alias destination meters its base")
        << 0u << MakeSigId(1, 0, 125, 1) << 1 << QVector<uint16_t>{7} << MakeSigId(1, 0, 0, 9)
        << "<br>Width: Mono\n<br>Card: 1 Circuit: 7"
           "<br>Meter Stream: D:1.0.125.1:1:7,7:0:1.0.0.9";
}

void tst_tcDbSignalPage::widths()
{
    QFETCH(uint32_t, direction);
    QFETCH(uint32_t, id);
    QFETCH(int, width);
    QFETCH(QVector<uint16_t>, circuits);
    QFETCH(uint32_t, aliasBase);
    QFETCH(QString, expected);

    tcSrcSignal source;
    tcDstSignal destination;
    // The cast gives both branches the same type, so the reference binds to one of the two locals.
    // Both are declared because the record type must fit the direction.
    tcSignal& record = direction == kDbDirSource ? static_cast<tcSignal&>(source) : destination;
    record.id = id;
    record.SetLocation("L");
    record.width = uint8_t(width);
    record.alias = aliasBase != 0;
    record.aliasBase = aliasBase;
    record.channels[0].card = 1;
    for (int channel = 0; channel < circuits.size(); ++channel)
        record.channels[size_t(channel)] = {1, circuits[channel]};
    QVERIFY(Db().AddSignal(direction, record));

    QCOMPARE(Slice(Page(direction, id), QStringLiteral("<br>Location: L"),
                   QStringLiteral("<br>Visible to AES67")),
             expected);
}

void tst_tcDbSignalPage::aesErrorDetection_data()
{
    QTest::addColumn<bool>("unitKnown");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<bool>("detect");
    QTest::addColumn<QString>("expected");

    // The line depends on the software version and the circuit. Version 1.8.39 shows it and 1.8.38
    // does not; circuits 8 and 15 show it and 16 does not. The two positive cases use both ends of
    // the circuit range and both states of the flag.
    QTest::newRow("enabled") << true << 39 << 8 << true << "<br>AES Error Detection: Enabled";
    QTest::newRow("disabled") << true << 39 << 15 << false << "<br>AES Error Detection: Disabled";
    // From here on the expected text is empty: both markers are on the page with nothing between
    // them. Slice() answers missing markers with a text, so an absent page cannot pass for an
    // absent line.
    QTest::newRow("software too old") << true << 38 << 8 << true << "";
    QTest::newRow("circuit without detection") << true << 39 << 16 << true << "";
    QTest::newRow("unit unknown") << false << 39 << 8 << true << "";
}

void tst_tcDbSignalPage::aesErrorDetection()
{
    QFETCH(bool, unitKnown);
    QFETCH(int, build);
    QFETCH(int, circuit);
    QFETCH(bool, detect);
    QFETCH(QString, expected);

    // The capability rules learn the unit from its proxy's announcement, as in the program.
    const tcSigCapHubLookup lookup(*m_fixture.m_hub, Db());
    // Declared after the lookup it refers to, and so destroyed before it. Swapping the two would
    // let the lookup go first.
    const tcScopedSigCapLookup installed(lookup);
    if (unitKnown) {
        tcEmulatedTrellConfig unit = Unit(2, "AES");
        // A unit type whose circuits 8 to 15 detect AES errors.
        unit.unitType = 3;
        unit.swMajor = 1;
        unit.swMinor = 8;
        unit.swBuild = uint16_t(build);
        QVERIFY(m_fixture.StartUnit(unit));
    }
    // The signal's id names unit 2, the same unit started above; that is how the circuit is tied
    // to the unit's type and software version.
    auto source = Signal<tcSrcSignal>(MakeSigId(2, 0, 0, 1), "S", "L", 1);
    SetCircuits(source, 0, {uint16_t(circuit)});
    source.aesDetect = detect;
    QVERIFY(Db().AddSignal(kDbDirSource, source));

    QCOMPARE(Slice(Page(kDbDirSource, source.id), QStringLiteral("Visible to AES67: No\n"),
                   QStringLiteral("</p>\n")),
             expected);
}

void tst_tcDbSignalPage::streamTranslation_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("expected");

    // The label follows the packet size: 12 samples give "1/4ms", while 48 and 240 both give
    // "1ms".
    QTest::newRow("no translator") << 12 << false << false << "<br>1/4ms Signal Not Found!";
    // With the unit offline the id is printed in dotted form alone, though dotted ids are off in
    // this test.
    QTest::newRow("translator offline")
        << 48 << true << false << "<br>1ms Sig Id: 7.6.0.1 Not Online!";
    QTest::newRow("translator online")
        << 240 << true << true << "<br>1ms Sig Id: 01C60001 (7.6.0.1)";
}

void tst_tcDbSignalPage::streamTranslation()
{
    QFETCH(int, samples);
    QFETCH(bool, translated);
    QFETCH(bool, online);
    QFETCH(QString, expected);

    // Offline: the translator's unit has no proxy.
    if (online)
        QVERIFY(m_fixture.StartUnit(Unit(7, "Edge")));
    const uint32_t sourceId = MakeSigId(2, 0, 0, 1);
    auto source = Signal<tcSrcSignal>(sourceId, "S", "L", 2);
    source.SetStreams({Stream(0xEF000001, 0, 2, 12), Stream(0xEF000002, 2, 2, uint16_t(samples))});
    QVERIFY(Db().AddSignal(kDbDirSource, source));
    if (translated) {
        // The route is what makes the translator known to the source's page. Its row exists even
        // in the offline case, which is why that page can still name 7.6.0.1.
        auto translator = Signal<tcDstSignal>(MakeSigId(7, kSigDevTranslator, 0, 1), "T", "", 2);
        translator.connectedSource = sourceId;
        QVERIFY(Db().AddSignal(kDbDirDestination, translator));
    }

    QCOMPARE(Slice(Page(kDbDirSource, sourceId), QStringLiteral("239.0.0.2"),
                   QStringLiteral("<br>Stream Offset")),
             expected);
}

// Rules over the circuits: a circuit without a card or circuit number shows neither, a peripheral
// without a product is named so, a hint equal to the function's name is not repeated, and the
// separator goes by the circuit's place in the signal.
void tst_tcDbSignalPage::lioCircuits()
{
    QVERIFY(m_fixture.StartUnit(Unit(3, "Main")));
    tcIddK7Gui::tcPeripheralList peripherals;
    peripherals.devices = {Peripheral(0, "", "Fader")};
    QVERIFY(m_fixture.ReportRecord(3, kMsgPeripheralInfo, peripherals));

    auto destination = Signal<tcDstSignal>(MakeSigId(3, 0, 0, 1), "D", "L", 0);
    // Slot 1 is the only one in use, yet the page puts a rule before it, because only slot 0 goes
    // without one. That is why the expected text opens with <hr>.
    tcSigLio& peripheral = destination.lio[1];
    peripheral.inUse = 1;
    peripheral.card = 48;
    peripheral.circuit = 2;
    peripheral.function = 1000;
    peripheral.SetHint("Start <Rec>");
    QVERIFY(Db().AddSignal(kDbDirDestination, destination));

    // A logic-only signal has no streams: the circuits end the page.
    const QString page = Page(kDbDirDestination, destination.id);
    // Compares everything from this heading to the end, so a stream section after the circuits
    // would fail the test.
    QCOMPARE(page.mid(page.indexOf(QStringLiteral("<p id=\"head2\">LIOs used:"))),
             QStringLiteral("<p id=\"head2\">LIOs used:</p><p id=\"detail\"><hr></p>\n"
                            "<p id=\"detail\">\nTrell: Main<br>Unknown product: Fader<br>Card: 48 "
                            "Circuit: 2<br>Invert: No<br>Direction: Output<br>Function: Start "
                            "&lt;Rec&gt;</p>\n"));
}

// A unit without a proxy is named by its number only, with none of its circuit's details; without
// a listener no signal has notes.
void tst_tcDbSignalPage::withoutProxyOrNotes()
{
    QVERIFY(m_fixture.StartUnit(Unit(3, "Main")));
    auto destination = Signal<tcDstSignal>(MakeSigId(3, 0, 0, 1), "D", "L", 0);
    destination.lio[0].inUse = 1;
    destination.lio[0].card = 1;
    destination.lio[0].circuit = 1;
    QVERIFY(Db().AddSignal(kDbDirDestination, destination));
    m_fixture.m_db.m_listener.SetDstUserInfo(destination.id, QStringLiteral("note"));
    // The page is taken once with proxy and notes in place. Without this, the checks further down
    // would also pass if neither had ever been shown.
    const QString before = Page(kDbDirDestination, destination.id);
    QVERIFY(before.contains(QStringLiteral("User Info:")));
    QVERIFY2(before.contains(QStringLiteral("Trell: Main<br>Card: 1 Circuit: 1<br>Invert: No")),
             qPrintable(before));

    m_fixture.m_hub->RemoveSquare(3);
    Db().SetListener(nullptr);
    const QString page = Page(kDbDirDestination, destination.id);
    // Put back before the checks, since a failing one returns from the function and would leave
    // the shared database without its listener for the tests that follow.
    Db().SetListener(&m_fixture.m_db.m_listener);

    QVERIFY(!page.contains(QStringLiteral("User Info:")));
    QVERIFY2(page.contains(QStringLiteral("<p id=\"detail\">\nTrell: 3 &lt;unknown&gt;</p>\n")),
             qPrintable(page));
}

void tst_tcDbSignalPage::sigIdPairText()
{
    const uint32_t id = MakeSigId(3, 0, 0, 17);
    QCOMPARE(Builder().SigIdPairText(id).toQString(), QStringLiteral("00C00011 (3.0.0.17)"));
    App().set_sig_dotted(true);
    QCOMPARE(Builder().SigIdPairText(id).toQString(), QStringLiteral("3.0.0.17 (00C00011)"));
}

void tst_tcDbSignalPage::meterStreamOfLogicOnlySignal()
{
    // The two functions are static and work from the record alone, so no row is written. Circuits
    // are set from the start to show that width 0 by itself keeps the text empty.
    auto source = Signal<tcSrcSignal>(MakeSigId(3, kSigDevBridge, 0, 1), "S", "L", 0);
    SetCircuits(source, 1, {1, 2});
    auto destination = Signal<tcDstSignal>(MakeSigId(3, 0, 0, 1), "D", "L", 0);
    SetCircuits(destination, 1, {1, 2});
    QCOMPARE(tcDbSignalPage::SrcMeterStreamHtml(source).Length(), 0);
    QCOMPARE(tcDbSignalPage::DstMeterStreamHtml(destination).Length(), 0);

    source.width = 2;
    destination.width = 2;
    // The source on a bridge gets "Meter Stream*", as do the AES67 sources in widths_data(); the
    // destination has no asterisk. Neither record is an alias, so each text ends with the signal's
    // own id.
    QCOMPARE(tcDbSignalPage::SrcMeterStreamHtml(source).toQString(),
             QStringLiteral("<br>Meter Stream*: S:3.5.0.1:1:1,2:0:3.5.0.1"));
    QCOMPARE(tcDbSignalPage::DstMeterStreamHtml(destination).toQString(),
             QStringLiteral("<br>Meter Stream: D:3.0.0.1:1:1,2:0:3.0.0.1"));
}

// A stream translator's destination is kept in a table of its own: its id, name and routed
// source; none routed reads "None"; an id the table lacks has no details.
void tst_tcDbSignalPage::translatorDestination()
{
    const uint32_t sourceId = MakeSigId(2, 0, 0, 1);
    QVERIFY(Db().AddSignal(kDbDirSource, Signal<tcSrcSignal>(sourceId, "Mic<", "Booth&", 2)));
    const uint32_t fed = MakeSigId(7, kSigDevTranslator, 0, 1);
    const uint32_t idle = MakeSigId(7, kSigDevTranslator, 0, 2);
    // The name and the source's texts hold reserved characters, because this page is built from
    // another table and its escaping needs a check of its own.
    auto translator = Signal<tcDstSignal>(fed, "T<1", "", 2);
    translator.connectedSource = sourceId;
    QVERIFY(Db().AddSignal(kDbDirDestination, translator));
    QVERIFY(Db().AddSignal(kDbDirDestination, Signal<tcDstSignal>(idle, "T2", "", 2)));

    const QString html = Page(kDbDirDestination, fed);
    QVERIFY2(html.startsWith(QStringLiteral("<p id=\"head1\">Destination Signal:</p>")),
             qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<br>Name: T&lt;1<br>Stream Translator")));
    QVERIFY(html.contains(QStringLiteral("Connected to Source:")));
    QVERIFY(html.contains(QStringLiteral("<br>Name: Mic&lt;<br>Location: Booth&amp;")));
    QVERIFY(Page(kDbDirDestination, idle).contains(QStringLiteral("None")));
    // The id is a translator's too, but no row was added for it, so the page must be empty and not
    // the "None" of an idle translator.
    QVERIFY(Page(kDbDirDestination, MakeSigId(7, kSigDevTranslator, 0, 3)).isEmpty());
}

// Provides a main() with a core application only, as the pages are compared as text and never
// displayed.
QTEST_GUILESS_MAIN(tst_tcDbSignalPage)
#include "tst_tcDbSignalPage.moc"
