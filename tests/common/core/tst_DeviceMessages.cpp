/*
 * Tests the device message records, which convert between fields and bodies made of
 * type-length-value elements. Results are compared as text: the Describe overloads print a record
 * with its member names. A decode row names its record as a string, Decoders turns that name into
 * a decoding function, and the truncation test runs the same rows again. Encoders are checked
 * against hand-built bytes and by round trips, and long lists are sent as several bodies and
 * joined again on the receiving side.
 */
#include "common/core/DeviceMessages.h"
#include "common/core/SignalListMessages.h"

#include "tests/support/HexBytes.h"
#include "tests/support/RecordTests.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>

using namespace tcIddK7Gui;

namespace {

using Bytes = std::vector<uint8_t>;

// Gives lower-case hex without prefix or padding, so 0x00C00201 appears as c00201 in the expected
// texts.
QString H(uint32_t value)
{
    return QString::number(value, 16);
}

QString S(const std::string& text)
{
    return QString::fromStdString(text);
}

QString Ids(const std::vector<uint32_t>& ids)
{
    QStringList parts;
    for (uint32_t id : ids)
        parts << H(id);
    return "[" + parts.join(',') + "]";
}

// One line per record or entry, every field by its member name, so that a table row states the
// whole decoded record and a swapped member shows.
QString Describe(const tcPeripheralInfo& d)
{
    // An arg call fills the lowest-numbered marker still left, so the calls have to follow the
    // order of the markers. Several strings in one call fill that many markers at once.
    return QString("ip=%1 port=%2 dev=%3 conn=%4 name=%5 vendor=%6 product=%7 e246=%8")
        .arg(H(d.ipAddress))
        .arg(d.port)
        .arg(d.deviceNumber)
        .arg(d.connected)
        .arg(S(d.name), S(d.vendor), S(d.product))
        .arg(d.element246);
}

QString Describe(const tcSurfaceInfo& s)
{
    // The six strings of the first call take %1 to %6. %10 is read as one two-digit marker and not
    // as %1 followed by a zero.
    return QString("id=%1 ip=%2 name=%3 type=%4 sw=%5 hw=%6 spares=%7 faders=%8 msg=%9 status=%10")
        .arg(H(s.surfaceId), H(s.ipAddress), S(s.name), S(s.type), S(s.swVersion), S(s.hwVersion))
        .arg(s.spares)
        .arg(s.faders)
        .arg(S(s.message))
        .arg(s.status);
}

QString Describe(const tcWireEntry& w)
{
    return QString("card=%1 circuit=%2 group=%3 name=%4 fn=%5 dir=%6")
        .arg(w.card)
        .arg(w.circuit)
        .arg(S(w.group), S(w.name))
        .arg(w.function)
        .arg(w.direction);
}

QString Describe(const tcOrqConn& c)
{
    return QString("id=%1 ip=%2 subs=%3 name=%4")
        .arg(H(c.id), H(c.ipAddress))
        .arg(c.subscriptions)
        .arg(S(c.name));
}

QString Describe(const tcWireInfoEntry& e)
{
    return QString("card=%1 circuit=%2 text=%3").arg(e.card).arg(e.circuit).arg(S(e.text));
}

QString Describe(const tcAES67VisEntry& e)
{
    return QString("id=%1 visible=%2").arg(H(e.signalId)).arg(e.visible);
}

// The Describe overloads for entry types have to be declared above this template. Names are looked
// up where the template is written, and the later lookup by argument type does not search this
// unnamed namespace, so an overload added further down would not be found.
template <class T>
QString Join(const std::vector<T>& list)
{
    QStringList parts;
    for (const T& entry : list)
        parts << "{" + Describe(entry) + "}";
    return parts.join(' ');
}

QString Describe(const tcVisibility& v)
{
    return QString("dst=%1 visible=%2 hidden=%3")
        .arg(H(v.dstId), Ids(v.visibleSrcIds), Ids(v.notVisibleSrcIds));
}

QString Describe(const tcPeripheralAdd& p)
{
    return QString("ip=%1 port=%2 name=%3").arg(H(p.ipAddress)).arg(p.port).arg(S(p.name));
}

QString Describe(const tcPeripheralList& l)
{
    return Join(l.devices);
}

QString Describe(const tcPeripheralDel& d)
{
    return QString("dev=%1").arg(d.deviceNumber);
}

QString Describe(const tcWireList& l)
{
    return QString("begin=%1 %2").arg(l.begin).arg(Join(l.wires));
}

QString Describe(const tcSDPlayCtl& c)
{
    return QString("cmd=%1 track=%2 preserve=%3")
        .arg(int(c.command))
        .arg(c.track)
        .arg(c.preserveState);
}

QString Describe(const tcListenResponse& r)
{
    return QString("src=%1 addr=%2 offset=%3")
        .arg(H(r.srcId), H(r.streamAddress))
        .arg(r.streamOffset);
}

QString Describe(const tcAES67DevAdd& a)
{
    return QString("ip=%1 name=%2").arg(H(a.ipAddress), S(a.name));
}

QString Describe(const tcAES67Info& i)
{
    return QString("dev=%1 ip=%2 name=%3").arg(i.deviceNumber).arg(H(i.ipAddress), S(i.name));
}

QString Describe(const tcClipPlayerStatus& s)
{
    return QString("init=%1 capacity=%2 free=%3 track=%4 state=%5 preserve=%6")
        .arg(s.initialised)
        .arg(s.capacity)
        .arg(s.freeSpace)
        .arg(s.track)
        .arg(s.state)
        .arg(s.preserveState);
}

QString Describe(const tcOrqConnList& l)
{
    return Join(l.connections);
}

QString Describe(const tcSurfaceList& l)
{
    return Join(l.surfaces);
}

QString Describe(const tcApNameList& l)
{
    // The quotes make an empty name visible: three names of which the second is empty print as
    // 'A','','BC'.
    QStringList names;
    for (const std::string& name : l.names)
        names << "'" + S(name) + "'";
    return QString("begin=%1 names=%2").arg(l.begin).arg(names.join(','));
}

QString Describe(const tcRQXInfo& r)
{
    // The address is printed as raw hex digits, so its byte order and leading zeros show in a
    // comparison.
    return QString("loc=%1 ip=%2 mac=%3 igmp=%4 e381=%5 e382=%6 e383=%7 e384=%8 on=%9 state=%10 "
                   "hw=%11")
        .arg(S(r.location), H(r.ipAddress),
             QByteArray(reinterpret_cast<const char*>(r.mac.data()), int(r.mac.size())).toHex())
        .arg(r.igmpRate)
        .arg(r.element381)
        .arg(r.element382)
        .arg(r.element383)
        .arg(r.element384)
        .arg(r.statusOn)
        .arg(S(r.state), S(r.hwVersion));
}

QString Describe(const tcRQXDelete& d)
{
    return QString("loc=%1").arg(S(d.location));
}

QString Describe(const tcStreamTransformInfo& t)
{
    return QString("available=%1 inUse=%2").arg(t.translatorsAvailable).arg(t.translatorsInUse);
}

QString Describe(const tcWireInfo& w)
{
    return QString("first=%1 last=%2 replace=%3 %4")
        .arg(w.firstChunk)
        .arg(w.lastChunk)
        .arg(w.replace)
        .arg(Join(w.entries));
}

QString Describe(const tcDefAES67Visible& d)
{
    return QString("e379=%1 e380=%2").arg(d.element379).arg(d.element380);
}

QString Describe(const tcAES67Visible& v)
{
    return QString("replaceAll=%1 first=%2 last=%3 %4")
        .arg(v.replaceAll)
        .arg(v.firstChunk)
        .arg(v.lastChunk)
        .arg(Join(v.entries));
}

// Each instantiation is an ordinary function of one common signature, which is what lets Decoders
// hold them in a single map. As with Join, the Describe overloads it uses must stand above it.
template <class R>
QString DecodeAndDescribe(const Bytes& body)
{
    return Describe(Decoded<R>(body));
}

// Lets a data row pick the record type by name, since a test column cannot carry a template
// argument. The map is built on the first call and reused afterwards. A record that appears in a
// decode row needs an entry here, because the lookup with at throws for an unknown name.
const std::map<QString, std::function<QString(const Bytes&)>>& Decoders()
{
    static const std::map<QString, std::function<QString(const Bytes&)>> decoders = {
        {"tcVisibility", DecodeAndDescribe<tcVisibility>},
        {"tcPeripheralList", DecodeAndDescribe<tcPeripheralList>},
        {"tcPeripheralDel", DecodeAndDescribe<tcPeripheralDel>},
        {"tcWireList", DecodeAndDescribe<tcWireList>},
        {"tcListenResponse", DecodeAndDescribe<tcListenResponse>},
        {"tcAES67Info", DecodeAndDescribe<tcAES67Info>},
        {"tcClipPlayerStatus", DecodeAndDescribe<tcClipPlayerStatus>},
        {"tcOrqConnList", DecodeAndDescribe<tcOrqConnList>},
        {"tcSurfaceList", DecodeAndDescribe<tcSurfaceList>},
        {"tcApNameList", DecodeAndDescribe<tcApNameList>},
        {"tcRQXInfo", DecodeAndDescribe<tcRQXInfo>},
        {"tcRQXDelete", DecodeAndDescribe<tcRQXDelete>},
        {"tcStreamTransformInfo", DecodeAndDescribe<tcStreamTransformInfo>},
        {"tcWireInfo", DecodeAndDescribe<tcWireInfo>},
        {"tcDefAES67Visible", DecodeAndDescribe<tcDefAES67Visible>},
        {"tcAES67Visible", DecodeAndDescribe<tcAES67Visible>},
    };
    return decoders;
}

// Encoding, decoding what came out and describing it gives the record back, field by field.
template <class R>
void CheckRoundTrip(const R& record)
{
    // Both sides pass through Describe, so a member that Describe leaves out could be lost without
    // notice; a new member has to be added there too. A failing QCOMPARE returns from this helper
    // alone, and the calling test goes on with its next record.
    QCOMPARE(Describe(Decoded<R>(EncodeChecked(record))), Describe(record));
}

// Sends a whole list the way the senders do: first-chunk flag on the first body only, and after
// each body the sent entries removed from the front. Returns the bodies.
template <class R, class List>
std::vector<Bytes> SendInChunks(R record, List R::*list)
{
    // The record was passed by value, so using up its list here leaves the caller's list whole for
    // the final comparison.
    std::vector<Bytes> bodies;
    size_t remaining = 0;
    // The body runs at least once, so an empty list still produces one message. The bound of 100
    // bodies ends the loop if an encoder makes no progress.
    do {
        Bytes body;
        remaining = record.Encode(body);
        bodies.push_back(body);
        List& entries = record.*list;
        // Keeps the last remaining entries. With 882 AES67 entries the first Encode returns 1, so
        // the first 881 are erased and one is left for the next body.
        entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(remaining));
        // Decided at compile time, so a list record without a firstChunk member can use this
        // template as well.
        if constexpr (std::is_same<R, tcAES67Visible>::value)
            record.firstChunk = false;
    } while (remaining != 0 && bodies.size() < 100);
    return bodies;
}

// The top-level element boundaries of a well-formed body.
std::vector<size_t> ElementEnds(const Bytes& body)
{
    // The leading 0 gives a cut inside the first element a boundary to fall back to.
    std::vector<size_t> ends{0};
    size_t pos = 0;
    while (pos + 4 <= body.size()) {
        // The length sits in bytes 2 and 3 of the head, high byte first, and does not count the
        // head. The 5-byte body El(190, "07") gives the ends 0 and 5.
        pos += 4 + (size_t(body[pos + 2]) << 8 | body[pos + 3]);
        ends.push_back(pos);
    }
    return ends;
}

} // namespace

// Three records have size tests of their own because they handle a body that grows too large
// differently: tcVisibility::Encode returns -1, while the encoders of the AES67 and peripheral
// lists return how many entries are left for another body.
class tst_DeviceMessages : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void decodeEveryTruncation_data();
    void decodeEveryTruncation();
    void encodersFollowTheirOrder_data();
    void encodersFollowTheirOrder();
    void everyRecordRoundTrips();
    void visibilityReportsOversizeBodies_data();
    void visibilityReportsOversizeBodies();
    void aes67VisibleInChunks_data();
    void aes67VisibleInChunks();
    void peripheralListInChunksWithoutMarkers();
};

// Absent elements leave a field at its default, and each record has its own rule for which list
// entries it keeps. An element number has no fixed meaning across records: 179 holds a device in
// one list and a wire in another, and 190 is one byte wide for peripherals but four for surfaces.
void tst_DeviceMessages::decode_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("visibility") << "tcVisibility"
                                << El(17, "00c00201") + El(150, "00c00005 00c00006") +
                                       El(151, "00c00007")
                                << "dst=c00201 visible=[c00005,c00006] hidden=[c00007]";
    // Six bytes are not a whole number of 4-byte ids, and the array is dropped altogether, its
    // complete first id included. Without element 17 the destination reads ffff.
    QTest::newRow("visibility: arrays sized by their lengths only")
        << "tcVisibility" << El(150, "00000001 0002") + El(151, "")
        << "dst=ffff visible=[] hidden=[]";
    QTest::newRow("visibility: empty body")
        << "tcVisibility" << Bytes{} << "dst=ffff visible=[] hidden=[]";

    QTest::newRow("peripherals: full and empty entry")
        << "tcPeripheralList"
        << El(179, El(188, "c0a80a14") + El(189, "04d2") + El(190, "02") + El(191, "01") +
                       El(185, Text("amp")) + El(186, Text("Vend")) + El(187, Text("Prod")) +
                       El(246, "05")) +
               El(179, Bytes{})
        << "{ip=c0a80a14 port=1234 dev=2 conn=1 name=amp vendor=Vend product=Prod e246=5} "
           "{ip=0 port=0 dev=0 conn=0 name= vendor= product= e246=0}";
    QTest::newRow("peripheral del") << "tcPeripheralDel" << El(190, "07") << "dev=7";
    // The device number is one byte wide here. A two-byte value is ignored and not narrowed, so
    // the result is 0 and not 7.
    QTest::newRow("peripheral del: 16-bit number")
        << "tcPeripheralDel" << El(190, "0007") << "dev=0";

    // Without element 6 the begin flag reads 1. An empty container still counts as an entry and
    // shows the defaults: card 255, circuit 65535 and group N/A.
    QTest::newRow("wires: no flag, empty entry")
        << "tcWireList" << El(179, Bytes{})
        << "begin=1 {card=255 circuit=65535 group=N/A name= fn=0 dir=0}";
    // Element 6 is read by its value in this record, so 00 clears the flag; compare tcApNameList
    // below, where its presence is enough.
    QTest::newRow("wires: flag clear, full entry")
        << "tcWireList"
        << El(6, "00") + El(179, El(22, "01") + El(23, "0003") + El(211, Text("Studio")) +
                                     El(27, Text("Tally")) + El(26, "03e8") + El(24, "02"))
        << "begin=0 {card=1 circuit=3 group=Studio name=Tally fn=1000 dir=2}";

    QTest::newRow("listen response")
        << "tcListenResponse" << El(16, "00c00005") + El(69, "ef010203") + El(71, "04")
        << "src=c00005 addr=ef010203 offset=4";
    QTest::newRow("listen response: empty body")
        << "tcListenResponse" << Bytes{} << "src=ffff addr=0 offset=0";

    QTest::newRow("AES67 info") << "tcAES67Info"
                                << El(190, "03") + El(188, "0a000001") + El(185, Text("dev"))
                                << "dev=3 ip=a000001 name=dev";
    QTest::newRow("clip player status")
        << "tcClipPlayerStatus"
        << El(225, "01") + El(237, "40000000") + El(239, "00100000") + El(240, "0002") +
               El(241, "03") + El(340, "01")
        << "init=1 capacity=1073741824 free=1048576 track=2 state=3 preserve=1";

    // An entry is kept if it has element 57 or element 188. The one with just a name and the empty
    // one are dropped; the second survives on its subscription count, with id and address 0.
    QTest::newRow("ORQ: entries with subscriptions or address count")
        << "tcOrqConnList"
        << El(228, El(185, Text("only name"))) + El(228, El(57, "0004")) +
               El(228, El(188, "0a000002") + El(190, "00000009") + El(185, Text("x"))) +
               El(228, Bytes{})
        << "{id=0 ip=0 subs=4 name=} {id=9 ip=a000002 subs=0 name=x}";
    // Element 188 decides here as well: the first surface has an id and a name but no address, and
    // is left out.
    QTest::newRow("surfaces: only those with an address")
        << "tcSurfaceList"
        << El(247, El(190, "00000001") + El(185, Text("no address"))) +
               El(247, El(190, "00000002") + El(188, "0a000003") + El(185, Text("Desk")) +
                           El(187, Text("D8")) + El(33, Text("1.2")) + El(34, Text("B")) +
                           El(58, "0002") + El(57, "08") + El(253, Text("hot")) + El(285, "01"))
        << "{id=2 ip=a000003 name=Desk type=D8 sw=1.2 hw=B spares=2 faders=8 msg=hot status=1}";

    // Each zero byte ends a name: 41 00 gives A, the next 00 an empty name, 42 43 00 gives BC. The
    // final 44 has no zero after it and is dropped. Empty names must be kept, or the names after
    // them would move up a place.
    QTest::newRow("names: empty name kept, unfinished name dropped")
        << "tcApNameList" << El(256, "41 00 00 42 43 00 44") << "begin=0 names='A','','BC'";
    // Element 6 carries the value 0 here and begin still reads 1. Names from both 256 blocks go
    // into one list in the order received.
    QTest::newRow("names: flag of any length, blocks add up")
        << "tcApNameList" << El(6, "00") + El(256, Text("In1")) + El(256, Text("In2"))
        << "begin=1 names='In1','In2'";

    QTest::newRow("RQX info")
        << "tcRQXInfo"
        << El(268, Text("Slot 2")) + El(37, "c0a80102") + El(4, "0a0b0c0d0e0f") + El(269, "003c") +
               El(381, "01") + El(382, "02") + El(383, "01") + El(384, "01") + El(270, "01") +
               El(271, Text("Running")) + El(280, Text("rev C"))
        << "loc=Slot 2 ip=c0a80102 mac=0a0b0c0d0e0f igmp=60 e381=1 e382=2 e383=1 e384=1 on=1 "
           "state=Running hw=rev C";
    // The address needs six bytes. A shorter value is not copied in part, and the field stays zero
    // throughout.
    QTest::newRow("RQX info: 4-byte MAC ignored")
        << "tcRQXInfo" << El(4, "0a0b0c0d")
        << "loc= ip=0 mac=000000000000 igmp=0 e381=0 e382=0 e383=0 e384=0 on=0 state= hw=";
    QTest::newRow("RQX delete") << "tcRQXDelete" << El(268, Text("Slot 2")) << "loc=Slot 2";
    // An empty body is valid and leaves the location empty, which is how the row for all cards is
    // told from one naming a slot.
    QTest::newRow("RQX delete: all cards") << "tcRQXDelete" << Bytes{} << "loc=";

    QTest::newRow("stream translators")
        << "tcStreamTransformInfo" << El(338, "0008") + El(339, "0003") << "available=8 inUse=3";

    QTest::newRow("wire info: whole series")
        << "tcWireInfo"
        << Marker(348) + El(350, "01") +
               El(354, El(351, "01") + El(352, "0002") + El(353, Text("Mic"))) + El(354, Bytes{}) +
               Marker(349)
        << "first=1 last=1 replace=1 {card=1 circuit=2 text=Mic} {card=255 circuit=65535 text=}";
    // A marker is an element of length zero, so 348 and 349 with a value do not set the flags. The
    // expected text ends in a space because the empty entry list is printed after it.
    QTest::newRow("wire info: markers with a value ignored")
        << "tcWireInfo" << El(348, "00") + El(349, "01") << "first=0 last=0 replace=0 ";

    QTest::newRow("default AES67 visibility")
        << "tcDefAES67Visible" << El(380, "01") << "e379=0 e380=1";
    // Element 377 is required in an entry, while a missing 378 merely reads as not visible. The
    // middle entry is therefore dropped and the last one kept with visible=0.
    QTest::newRow("AES67 visible: entry without signal id dropped")
        << "tcAES67Visible"
        << El(373, "01") + Marker(374) + El(376, El(377, "00c00005") + El(378, "01")) +
               El(376, El(378, "01")) + El(376, El(377, "00c00006")) + Marker(375)
        << "replaceAll=1 first=1 last=1 {id=c00005 visible=1} {id=c00006 visible=0}";
    // A chunk from the middle of a series carries neither marker, so both flags read 0.
    QTest::newRow("AES67 visible: middle chunk") << "tcAES67Visible" << El(376, El(377, "00000001"))
                                                 << "replaceAll=0 first=0 last=0 {id=1 visible=0}";
}

void tst_DeviceMessages::decode()
{
    QFETCH(QString, record);
    QFETCH(Bytes, body);
    QFETCH(QString, expected);
    QCOMPARE(Decoders().at(record)(body), expected);
}

void tst_DeviceMessages::decodeEveryTruncation_data()
{
    // Reuses the decode rows, so a row added there is also tested at every cut. The expected
    // column is simply not fetched.
    decode_data();
}

void tst_DeviceMessages::decodeEveryTruncation()
{
    // A body cut anywhere decodes like the body cut after its last complete element: nothing of a
    // truncated element, nor of an entry whose container was cut, is used.
    QFETCH(QString, record);
    QFETCH(Bytes, body);
    const auto& decode = Decoders().at(record);
    const std::vector<size_t> ends = ElementEnds(body);
    for (size_t cut = 0; cut < body.size(); ++cut) {
        // upper_bound finds the first boundary beyond the cut, and the one before it is the last
        // at or below the cut. With boundaries 0, 8, 16 and 21 a cut at 10 gives 8. The leading 0
        // in ends guarantees that there is an element to step back to.
        const size_t complete = *(std::upper_bound(ends.begin(), ends.end(), cut) - 1);
        const Bytes prefix(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
        const Bytes whole(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(complete));
        QCOMPARE(decode(prefix), decode(whole));
    }
}

void tst_DeviceMessages::encodersFollowTheirOrder_data()
{
    QTest::addColumn<Bytes>("encoded");
    QTest::addColumn<Bytes>("expected");

    // The numbers that open the row names tell messages apart; the bytes compared are the body
    // alone.
    tcVisibility visibility;
    visibility.dstId = 0x00C00201;
    visibility.visibleSrcIds = {5, 6};
    Bytes body;
    // Encode appends to the body and reports separately whether it is within the size limit, so
    // the result is checked before the bytes are used.
    QCOMPARE(visibility.Encode(body), 0);
    // An empty array is still written, as element 151 with length zero.
    QTest::newRow("24 visibility")
        << body << El(17, "00c00201") + El(150, "00000005 00000006") + El(151, "");

    // The empty braces take the first place in the aggregate, so the values of the record start at
    // the second. Without them the values would no longer line up with their members.
    QTest::newRow("38 peripheral add")
        << Encoded(tcPeripheralAdd{{}, 0xC0A80A14, 1234, "amp"})
        << El(188, "c0a80a14") + El(189, "04d2") + El(185, Text("amp"));

    tcPeripheralList peripherals;
    peripherals.devices.push_back({0xC0A80A14, 1234, 2, true, "amp", "V", "P", 0});
    QTest::newRow("39 peripheral info")
        << Encoded(peripherals)
        << El(179, El(188, "c0a80a14") + El(189, "04d2") + El(190, "02") + El(191, "01") +
                       El(185, Text("amp")) + El(186, Text("V")) + El(187, Text("P")) +
                       El(246, "00"));

    QTest::newRow("40/55 device delete") << Encoded(tcPeripheralDel{{}, 7}) << El(190, "07");

    QTest::newRow("51 player control") << Encoded(tcSDPlayCtl{{}, tcSDPlayCtl::kPlayTrack, 3, true})
                                       << El(215, "01") + El(240, "0003") + El(340, "01");

    // The request is encoded with tcSrcDelete, whose body is the source id in element 16 and
    // nothing more.
    QTest::newRow("52 listen request")
        << Encoded(tcSrcDelete{{}, 0x00C00005}) << El(16, "00c00005");

    QTest::newRow("54 AES67 device add") << Encoded(tcAES67DevAdd{{}, 0x0A000001, "dev"})
                                         << El(188, "0a000001") + El(185, Text("dev"));

    QTest::newRow("57 AES67 info") << Encoded(tcAES67Info{{}, 3, 0x0A000001, "dev"})
                                   << El(190, "03") + El(188, "0a000001") + El(185, Text("dev"));

    QTest::newRow("88 stream translators")
        << Encoded(tcStreamTransformInfo{{}, 8, 0}) << El(338, "0008") + El(339, "0000");

    QTest::newRow("93 default AES67 visibility")
        << Encoded(tcDefAES67Visible{{}, true, false}) << El(379, "01") + El(380, "00");

    tcAES67Visible aes67;
    aes67.firstChunk = true;
    aes67.entries = {{0x00C00005, true}};
    // lastChunk is not set in the record, yet marker 375 is written: the encoder adds it by itself
    // once the remaining entries fit. The replace-all element is present even when false.
    QTest::newRow("94/95 first and last chunk")
        << Encoded(aes67)
        << El(373, "00") + Marker(374) + El(376, El(377, "00c00005") + El(378, "01")) + Marker(375);
    aes67.firstChunk = false;
    aes67.replaceAll = true;
    // Element 373 belongs to the opening of a series, so replaceAll has no effect on the bytes
    // once firstChunk is false.
    QTest::newRow("94/95 later chunk, no replace-all flag")
        << Encoded(aes67) << El(376, El(377, "00c00005") + El(378, "01")) + Marker(375);
    aes67.firstChunk = true;
    aes67.entries.clear();
    // An empty list still produces a message with both markers, so with the flag set the receiver
    // gets a complete series without entries.
    QTest::newRow("94/95 empty list")
        << Encoded(aes67) << El(373, "01") + Marker(374) + Marker(375);
}

void tst_DeviceMessages::encodersFollowTheirOrder()
{
    QFETCH(Bytes, encoded);
    QFETCH(Bytes, expected);
    // Comparing hex text makes a failure print the bytes of both sides.
    QCOMPARE(ToHex(encoded), ToHex(expected));
}

void tst_DeviceMessages::everyRecordRoundTrips()
{
    CheckRoundTrip(tcVisibility{{}, 7, {1, 2, 3}, {4}});
    CheckRoundTrip(tcPeripheralAdd{{}, 0x0A000001, 80, "a"});
    tcPeripheralList peripherals;
    // The default entry in the second place checks that an entry without content keeps its
    // position in the list.
    peripherals.devices = {{1, 2, 3, true, "n", "v", "p", 9}, {}};
    CheckRoundTrip(peripherals);
    CheckRoundTrip(tcPeripheralDel{{}, 200});
    CheckRoundTrip(tcWireList{{}, false, {{4, 5, "g", "n", 1001, 1}, {}}});
    CheckRoundTrip(tcSDPlayCtl{{}, tcSDPlayCtl::kRefresh, 65535, true});
    CheckRoundTrip(tcListenResponse{{}, 9, 0xEF000001, 7});
    CheckRoundTrip(tcAES67DevAdd{{}, 3, "x"});
    CheckRoundTrip(tcAES67Info{{}, 4, 5, "y"});
    CheckRoundTrip(tcClipPlayerStatus{{}, true, 1, 2, 3, 4, true});
    // The decoder drops an entry that has neither a subscription count nor an address element. The
    // entry of zeros comes back only because the encoder writes such an element even for the value
    // 0.
    CheckRoundTrip(tcOrqConnList{{}, {{1, 2, 3, "c"}, {0, 0, 0, ""}}});
    tcSurfaceList surfaces;
    surfaces.surfaces = {{1, 2, "n", "t", "s", "h", 3, 4, "m", 2}};
    CheckRoundTrip(surfaces);
    CheckRoundTrip(tcApNameList{{}, true, {"a", "", "c"}});
    // Since any element 6 reads back as begin set, an unset flag survives the trip only if the
    // encoder leaves the element out.
    CheckRoundTrip(tcApNameList{});
    CheckRoundTrip(
        tcRQXInfo{{}, "loc", 1, {1, 2, 3, 4, 5, 6}, 30, 1, 2, true, false, true, "st", "hw"});
    CheckRoundTrip(tcRQXDelete{{}, "loc"});
    CheckRoundTrip(tcStreamTransformInfo{{}, 4, 2});
    CheckRoundTrip(tcWireInfo{{}, true, false, true, {{1, 2, "t"}, {}}});
    CheckRoundTrip(tcDefAES67Visible{{}, false, true});
    // lastChunk has to be true here: the encoder closes the series whenever all entries fit, so a
    // record with false would come back different.
    CheckRoundTrip(tcAES67Visible{{}, true, true, true, {{1, true}, {2, false}}});
}

void tst_DeviceMessages::visibilityReportsOversizeBodies_data()
{
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("notVisible");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("arraysWritten");

    // The body is 8 bytes of destination, two heads of 4 and 4 bytes per id.
    QTest::newRow("14996 bytes") << 3745 << 0 << 0 << true;
    // 16 + 4 * 3746 is 15000, and that is already refused, while the 14996 bytes of the row above
    // pass. The body is written in full all the same, so the caller has to look at the result.
    QTest::newRow("15000 bytes") << 3746 << 0 << -1 << true;
    // 16 + 4 * 3800 is 15216. Either array alone would fit, so it is the sum that counts.
    QTest::newRow("3800 ids in both arrays") << 1900 << 1900 << -1 << true;
    // 16384 ids take 65536 bytes, one more than the 16-bit length of an element can state.
    QTest::newRow("array too long for its element") << 0 << 16384 << -1 << false;
}

void tst_DeviceMessages::visibilityReportsOversizeBodies()
{
    QFETCH(int, visible);
    QFETCH(int, notVisible);
    QFETCH(int, result);
    QFETCH(bool, arraysWritten);

    tcVisibility record;
    record.dstId = 1;
    record.visibleSrcIds.assign(size_t(visible), 0x00C00005);
    record.notVisibleSrcIds.assign(size_t(notVisible), 0x00C00006);
    Bytes body;
    QCOMPARE(record.Encode(body), result);
    if (arraysWritten) {
        QCOMPARE(body.size(), size_t(16 + 4 * (visible + notVisible)));
        QCOMPARE(Describe(Decoded<tcVisibility>(body)), Describe(record));
    } else {
        // What was written before the failing array stays in the body: the destination and the
        // empty visible array. A caller must not send it.
        QCOMPARE(ToHex(body), ToHex(El(17, "00000001") + El(150, "")));
    }
}

void tst_DeviceMessages::aes67VisibleInChunks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("bodies");

    // An entry takes 17 bytes; the first body opens with 9 bytes of flag and marker, and every
    // body keeps 4 bytes free for the closing marker.
    QTest::newRow("empty list") << 0 << 1;
    QTest::newRow("one entry") << 1 << 1;
    // 9 + 881 * 17 + 4 is 14990. One more entry would make 15007 and pass the limit of 15000.
    QTest::newRow("881 entries fill the first body") << 881 << 1;
    QTest::newRow("882 entries need two") << 882 << 2;
    // Bodies after the first have no opening, so they hold 882 entries: 881 + 4 * 882 is 4409, and
    // the last 591 go into the sixth body.
    QTest::newRow("5000 entries") << 5000 << 6;
}

void tst_DeviceMessages::aes67VisibleInChunks()
{
    QFETCH(int, count);
    QFETCH(int, bodies);

    tcAES67Visible record;
    record.replaceAll = true;
    record.firstChunk = true;
    // Rising ids and a flag that changes from entry to entry let a lost, repeated or reordered
    // entry show in the final comparison.
    for (int i = 0; i < count; ++i)
        record.entries.push_back({uint32_t(0x00C00000 + i), i % 3 == 0});

    const std::vector<Bytes> sent = SendInChunks(record, &tcAES67Visible::entries);
    QCOMPARE(int(sent.size()), bodies);
    std::vector<tcAES67VisEntry> received;
    for (size_t i = 0; i < sent.size(); ++i) {
        QVERIFY(sent[i].size() <= 15000);
        const bool first = i == 0;
        const bool last = i + 1 == sent.size();
        const Bytes lead = El(373, "01") + Marker(374);
        // Reads nine bytes of each body, which even the shortest have: an empty list gives 13
        // bytes, and a later body holds at least one entry and the closing marker.
        QCOMPARE(std::equal(lead.begin(), lead.end(), sent[i].begin()), first);
        const auto chunk = Decoded<tcAES67Visible>(sent[i]);
        // The record keeps replaceAll set throughout, but the flag travels in the first body
        // alone. A receiver has to remember it from there, since later chunks decode it as false.
        QCOMPARE(chunk.replaceAll, first);
        QCOMPARE(chunk.firstChunk, first);
        QCOMPARE(chunk.lastChunk, last);
        received.insert(received.end(), chunk.entries.begin(), chunk.entries.end());
    }
    QCOMPARE(Join(received), Join(record.entries));
}

void tst_DeviceMessages::peripheralListInChunksWithoutMarkers()
{
    tcPeripheralList record;
    // The counter doubles as the one-byte device number. The bound has to stay at 255 or below,
    // because a uint8_t wraps to 0 before it reaches 256 and the loop would not end.
    for (uint8_t i = 0; i < 250; ++i)
        record.devices.push_back({0x0A000000u + i, 5000, i, true,
                                  "Peripheral device number " + std::to_string(i), "Vendor name",
                                  "Product name", 0});

    const std::vector<Bytes> sent = SendInChunks(record, &tcPeripheralList::devices);
    // With its three texts an entry takes more than 90 bytes, so 250 of them come to well over
    // 15000 and cannot fit into one body.
    QVERIFY(sent.size() > 1);
    std::vector<tcPeripheralInfo> received;
    for (const Bytes& body : sent) {
        QVERIFY(body.size() <= 15000);
        // Nothing but entries: the first element of every body is already a device.
        QCOMPARE(int(body[0]) << 8 | body[1], 179);
        const auto chunk = Decoded<tcPeripheralList>(body);
        received.insert(received.end(), chunk.devices.begin(), chunk.devices.end());
    }
    QCOMPARE(Join(received), Join(record.devices));

    Bytes empty;
    // Unlike the AES67 list, which still sends its markers, an empty peripheral list encodes to no
    // bytes at all. The 0 returned means that no entries are left over.
    QCOMPARE(tcPeripheralList{}.Encode(empty), size_t(0));
    QVERIFY(empty.empty());
}

QTEST_GUILESS_MAIN(tst_DeviceMessages)
#include "tst_DeviceMessages.moc"
