/*
 * Pins the wire format of the announce messages by comparing decoded records with hand-written
 * bytes and encoded records with expected bytes. A datagram starts with a 16-byte header of
 * big-endian words; a body is a run of elements, each a 2-byte id, a 2-byte length and the value.
 * Most tests decode a body and check the fields, including what a missing or malformed element
 * leaves behind. The others check encoded bytes or pass filled records through the shared encoding
 * helper. The tests share no state, so they can run alone or in any order.
 */
#include "common/core/AnnounceMessages.h"

#include "tests/support/HexBytes.h"
#include "tests/support/RecordTests.h"

#include <QtTest>

using namespace tcIddK7Gui;

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name. Renaming one of a pair without the other leaves QFETCH without
// its data.
class tst_AnnounceMessages : public QObject
{
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void pingCallDatagram();
    void dstStatusFromHandWrittenBody();
    void srcStatusReadsStreamOneInsideContainer();
    void announceCounts_data();
    void announceCounts();
    void announceKeepsEightValuesAndInfoEntries();
    void announceDefaults_data();
    void announceDefaults();
    void trellDelete_data();
    void trellDelete();
    void pingCallRemembers252();
    void requestsEncodeInOrder_data();
    void requestsEncodeInOrder();
    void everyRecordRoundTrips();
};

void tst_AnnounceMessages::header_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("valid");

    // Checksum: 0x4B37 + 16 + 0 + 17 + 1 + 0xFFFF + 0xFFFF = 0x4B57 (mod 65536).
    QTest::newRow("unit announce")
        << QByteArray("4b37 4b57 0010 0000 0011 0001 ffff ffff") << true << true;
    // Only the checksum differs from the good row, so the header can still be read and only the
    // validity check turns it down.
    QTest::newRow("checksum off by one")
        << QByteArray("4b37 4b58 0010 0000 0011 0001 ffff ffff") << true << false;
    // The checksum is worked out again for the shorter length, 0x4B37 + 12 + 17 + 1 - 2 = 0x4B53,
    // so that the length alone makes the header invalid. With the old checksum the row would pass
    // even if the length were never looked at.
    QTest::newRow("header length 12")
        << QByteArray("4b37 4b53 000c 0000 0011 0001 ffff ffff") << true << false;
    // The checksum counts the altered first word too: 0x4B38 gives 0x4B58, one more than the good
    // row, which leaves the magic as the only error.
    QTest::newRow("bad magic") << QByteArray("4b38 4b58 0010 0000 0011 0001 ffff ffff") << true
                               << false;
    // One byte short of a header. FromWire must report false here, unlike the rows above, which
    // are read in full and then found invalid.
    QTest::newRow("15 bytes") << QByteArray("4b37 4b57 0010 0000 0011 0001 ffff ff") << false
                              << false;
}

void tst_AnnounceMessages::header()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, readable);
    QFETCH(bool, valid);
    const auto bytes = HexBytes(datagram.constData());
    tcAnnounceHeader header;
    QCOMPARE(tcAnnounceHeader::FromWire(bytes.data(), bytes.size(), header), readable);
    // After a failed read the header holds nothing worth checking. The packet type is compared for
    // invalid headers as well, since every readable row carries 0x0011: FromWire has to fill the
    // fields whatever IsValid says later.
    if (readable) {
        QCOMPARE(header.IsValid(), valid);
        QCOMPARE(header.packetType, uint16_t(kAnnTrellAnnounce));
    }
}

void tst_AnnounceMessages::pingCallDatagram()
{
    // With an empty body the datagram is the 16 header bytes alone. The four arguments appear in
    // order as its last four words: 0010, ffff, fffd, ffff.
    const auto datagram = BuildAnnounce(
        tcAnnounceHeader::For(kAnnPingCall, kAnnAllSystems, kAnnWord7Gui, kAnnWord8PingCall), {});
    // 0x4B37 + 16 + 16 + 0xFFFF + 0xFFFD + 0xFFFF = 0x4B52 (mod 65536).
    QCOMPARE(datagram, HexBytes("4b37 4b52 0010 0000 0010 ffff fffd ffff"));
}

void tst_AnnounceMessages::dstStatusFromHandWrittenBody()
{
    // The text element is five bytes long because it carries a closing zero, which must not end up
    // in the string: 62 75 73 79 00 reads as "busy". No alias element is sent, so alias has to
    // stay false.
    const auto status = Decoded<tcDstStatus>(HexBytes("0011 0004 00c00201"
                                                      "0010 0004 00c00005"
                                                      "001c 0001 01"
                                                      "0102 0005 6275737900"
                                                      "0103 0004 00c00007"));
    QCOMPARE(status.dstId, 0x00C00201u);
    QCOMPARE(status.srcId, 0x00C00005u);
    QVERIFY(status.locked);
    QVERIFY(!status.alias);
    QCOMPARE(status.errorText, std::string("busy"));
    QCOMPARE(status.failedSrcId, 0x00C00007u);

    // An empty body is accepted and leaves both source ids at 0xFFFF, not 0, so a source that was
    // not sent differs from source 0.
    const auto empty = Decoded<tcDstStatus>({});
    QCOMPARE(empty.srcId, 0xFFFFu);
    QCOMPARE(empty.failedSrcId, 0xFFFFu);
}

void tst_AnnounceMessages::srcStatusReadsStreamOneInsideContainer()
{
    // Both streams use the same ids, 0045 for the address and 0047 for the offset; only the place
    // tells them apart. At the top level they belong to stream0, inside container 0150 to stream1.
    // The container's length 000d covers both inner elements: 4 + 4 for the address and 4 + 1 for
    // the offset make 13 bytes.
    const auto status = Decoded<tcSrcStatus>(HexBytes("0010 0004 00000009"
                                                      "0045 0004 ef010203  0047 0001 02"
                                                      "0150 000d 0045 0004 ef010204 0047 0001 04"));
    QCOMPARE(status.srcId, 9u);
    QCOMPARE(status.stream0.address, 0xEF010203u);
    QCOMPARE(status.stream0.offset, uint8_t(2));
    QCOMPARE(status.stream1.address, 0xEF010204u);
    QCOMPARE(status.stream1.offset, uint8_t(4));
}

void tst_AnnounceMessages::announceCounts_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("sources");
    QTest::addColumn<int>("destinations");

    // Element 003d is the unit type, 012c the source count and 012d the destination count. A count
    // that is not sent is filled in from the type, which for type 14 gives 96 and 78.
    QTest::newRow("type 14, no counts") << QByteArray("003d 0002 000e") << 96 << 78;
    // Each count falls back separately: the 0x20 sources sent replace 96, while the destinations
    // keep the type's 78.
    QTest::newRow("type 14, sources only")
        << QByteArray("003d 0002 000e  012c 0002 0020") << 32 << 78;
    QTest::newRow("type 11, both")
        << QByteArray("003d 0002 000b  012c 0002 0004  012d 0002 0005") << 4 << 5;
    // A count takes two bytes. This one has a single byte, so its 5 is ignored and the type's own
    // 64 stands, as if the element were absent.
    QTest::newRow("type 4, count of wrong width")
        << QByteArray("003d 0002 0004  012c 0001 05") << 64 << 64;
    // Type 0x63 (99) has no counts of its own to fall back on, so both stay 0, just as they do
    // when no type is sent.
    QTest::newRow("unknown type") << QByteArray("003d 0002 0063") << 0 << 0;
    QTest::newRow("empty body") << QByteArray("") << 0 << 0;
}

void tst_AnnounceMessages::announceCounts()
{
    QFETCH(QByteArray, body);
    QFETCH(int, sources);
    QFETCH(int, destinations);
    const auto announce = Decoded<tcTrellAnnounce>(HexBytes(body.constData()));
    QCOMPARE(int(announce.info.sourceCount), sources);
    QCOMPARE(int(announce.info.destinationCount), destinations);
}

void tst_AnnounceMessages::announceKeepsEightValuesAndInfoEntries()
{
    std::vector<uint8_t> body = HexBytes("00e5 0001 0c"); // element 229 announces twelve values
    // Ten values follow the announced twelve, so neither number matches the limit of eight. The
    // expected list ends at 8: the first values are kept and the later ones dropped, while
    // element229 still reports 12 as sent.
    for (uint32_t i = 1; i <= 10; ++i)
        TlvPutU32(body, 231, i);
    // Container 0167 (359) makes one info entry; its length 0x17 is the sum of the inner elements,
    // 5 + 7 + 5 + 6 = 23. The ids inside are 355, 356, 357 and 363 in decimal, matching the field
    // names. Element 0174 (372) stands outside the container and holds 16 bytes.
    const auto more = HexBytes("0167 0017 0163 0001 02  0164 0003 616200  0165 0001 00"
                               "016b 0002 0007"
                               "0174 0010 000102030405060708090a0b0c0d0e0f");
    body.insert(body.end(), more.begin(), more.end());

    const auto announce = Decoded<tcTrellAnnounce>(body);
    QCOMPARE(announce.element229, uint8_t(12));
    QCOMPARE(announce.element231, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(announce.infoEntries.size(), size_t(1));
    QCOMPARE(announce.infoEntries[0].element355, uint8_t(2));
    QCOMPARE(announce.infoEntries[0].element356, std::string("ab"));
    // Two ways to an empty string: element 357 is sent with only a closing zero, and element 358
    // is not sent at all.
    QCOMPARE(announce.infoEntries[0].element357, std::string());
    QCOMPARE(announce.infoEntries[0].element358, std::string());
    QCOMPARE(announce.infoEntries[0].element363, int16_t(7));
    QVERIFY(announce.element372.IsPresent());
    QCOMPARE(announce.element372.ToBytes()[15], uint8_t(0x0F));
}

void tst_AnnounceMessages::announceDefaults_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("clear");

    QTest::newRow("empty body") << QByteArray("") << false;
    // Every kind of field set, the lists and the identifier included, then cleared.
    QTest::newRow("cleared after a full announcement")
        << QByteArray("0004 0006 010203040506  0003 0002 0007  0053 0002 4142"
                      "0025 0004 7f000001  003d 0002 000e  00ec 0001 05  0005 0002 0001"
                      "00e6 0001 09  00e7 0004 00000001  0167 0005 0163 0001 02"
                      "0174 0010 000102030405060708090a0b0c0d0e0f")
        << true;
}

void tst_AnnounceMessages::announceDefaults()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, clear);

    auto announce = Decoded<tcTrellAnnounce>(HexBytes(body.constData()));
    // These two checks show that the body was really decoded. Without them, a body that failed to
    // set anything would make the test of Clear pass for nothing.
    if (clear) {
        QCOMPARE(announce.unitId, uint16_t(7));
        QCOMPARE(announce.infoEntries.size(), size_t(1));
        announce.Clear();
    }
    QCOMPARE(announce.name, std::string("????????"));
    QCOMPARE(announce.element5, uint16_t(0xFFFF));
    QCOMPARE(announce.element230, uint8_t(4));
    QCOMPARE(announce.info.element236, uint8_t(255));
    QVERIFY(announce.element231.empty());
    QVERIFY(announce.infoEntries.empty());
    QVERIFY(!announce.element372.IsPresent());
    // Every field the record encodes is back at its start value.
    QCOMPARE(ToHex(Encoded(announce)), ToHex(Encoded(tcTrellAnnounce())));

    // The lists above are empty, so an entry's own start values do not show in the record and are
    // checked on a separate entry.
    tcInfoEntry entry;
    QCOMPARE(entry.element355, uint8_t(0));
    QCOMPARE(entry.element363, int16_t(-1));
}

void tst_AnnounceMessages::trellDelete_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("unitId");

    QTest::newRow("unit and MAC") << QByteArray("0003 0002 0007  0004 0006 0a0b0c0d0e0f") << 0 << 7;
    QTest::newRow("empty body") << QByteArray("") << -1 << 0;
    // A MAC address does not make up for a missing unit id: decoding fails and unitId stays 0.
    QTest::newRow("MAC only") << QByteArray("0004 0006 0a0b0c0d0e0f") << -1 << 0;
    // The unit id needs two bytes. The single byte 07 is not widened to 7 but treated like a
    // missing id, so the result is -1.
    QTest::newRow("unit id of wrong width") << QByteArray("0003 0001 07") << -1 << 0;
}

void tst_AnnounceMessages::trellDelete()
{
    QFETCH(QByteArray, body);
    QFETCH(int, result);
    QFETCH(int, unitId);
    const auto bytes = HexBytes(body.constData());
    tcTrellDelete record;
    QCOMPARE(record.Decode(bytes.data(), bytes.size()), result);
    QCOMPARE(int(record.unitId), unitId);
}

void tst_AnnounceMessages::pingCallRemembers252()
{
    // Without element 00fc (252) has252 stays false, so a value that was never sent can be told
    // from one sent as 0. Element 00c5 (197) works the other way round: it is true unless the
    // message sets it to 0, as the second body does.
    const auto without = Decoded<tcPingCall>(HexBytes("0003 0002 0005  0053 0003 783100"));
    QCOMPARE(without.unitId, uint16_t(5));
    QCOMPARE(without.name, std::string("x1"));
    QVERIFY(without.element197);
    QVERIFY(!without.has252);

    const auto with = Decoded<tcPingCall>(HexBytes("00fc 0004 00000011  00c5 0001 00"));
    QVERIFY(with.has252);
    QCOMPARE(with.element252, 0x11u);
    QVERIFY(!with.element197);
}

void tst_AnnounceMessages::requestsEncodeInOrder_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<QByteArray>("expected");

    // One buffer serves all three rows. The lock row expects just its own 13 bytes, so Encode has
    // to replace what the buffer holds, not append to it. QByteArray copies the bytes, so the
    // earlier rows keep theirs.
    std::vector<uint8_t> out;
    // Only the destination is set. The source goes out at its start value 0xFFFF, which is what
    // makes this request a disconnect, and the remaining elements are written as zeros, not left
    // out.
    tcConnectRequest connect;
    connect.dstId = 0x00C00201;
    connect.Encode(out);
    QTest::newRow("disconnect") << QByteArray(reinterpret_cast<const char*>(out.data()),
                                              int(out.size()))
                                << QByteArray::fromHex("0011000400c00201"
                                                       "001000040000ffff"
                                                       "001c000100"
                                                       "0140000400000000"
                                                       "0141000100");
    tcLockRequest lock;
    lock.dstId = 5;
    lock.lock = true;
    lock.Encode(out);
    QTest::newRow("lock") << QByteArray(reinterpret_cast<const char*>(out.data()), int(out.size()))
                          << QByteArray::fromHex("0011000400000005001c000101");
    // The salvo number takes two bytes, so 255 is written as 00ff after the id 003e and the length
    // 0002.
    tcSalvoFire fire;
    fire.salvo = 255;
    fire.Encode(out);
    QTest::newRow("salvo") << QByteArray(reinterpret_cast<const char*>(out.data()), int(out.size()))
                           << QByteArray::fromHex("003e000200ff");
}

void tst_AnnounceMessages::requestsEncodeInOrder()
{
    QFETCH(QByteArray, encoded);
    QFETCH(QByteArray, expected);
    QCOMPARE(encoded.toHex(), expected.toHex());
}

void tst_AnnounceMessages::everyRecordRoundTrips()
{
    // The fields get values other than their start values, so one that is lost on the way shows up
    // as a difference.
    tcDstStatus dst;
    dst.dstId = 1;
    dst.srcId = 2;
    dst.locked = true;
    dst.errorText = "no route";
    dst.failedSrcId = 3;
    EncodeChecked(dst);

    tcSrcStatus src;
    src.srcId = 4;
    src.alias = true;
    src.stream0 = {0xEF000001, 1};
    src.stream1 = {0xEF000002, 2};
    EncodeChecked(src);

    tcTrellDelete del;
    del.unitId = 9;
    del.mac = {1, 2, 3, 4, 5, 6};
    EncodeChecked(del);

    tcPingCall ping;
    ping.unitId = 3;
    ping.name = "studio";
    ping.has252 = true;
    ping.element252 = 77;
    EncodeChecked(ping);

    tcTrellAnnounce announce;
    announce.unitId = 12;
    announce.name = "Rack 1";
    announce.info.unitType = 14;
    announce.info.swMajor = 3;
    announce.info.swMinor = 6;
    announce.info.swBuild = 804;
    announce.info.featureFlags = 0x2000;
    // The counts differ from the 96 and 78 that type 14 would supply, so a source count missing
    // from the encoded bytes would come back as 96, not 10.
    announce.info.sourceCount = 10;
    announce.info.destinationCount = 11;
    announce.element231 = {5, 6};
    // The first entry keeps its start values and the second sets one text. Both must come back, so
    // an entry that says nothing new still has to be written.
    announce.infoEntries.resize(2);
    announce.infoEntries[1].element356 = "x";
    announce.element372.SetBytes(std::vector<uint8_t>(16, 0));
    const auto decoded = Decoded<tcTrellAnnounce>(EncodeChecked(announce));
    QCOMPARE(decoded.info.swBuild, uint16_t(804));
    QCOMPARE(decoded.info.sourceCount, uint16_t(10));
    QCOMPARE(decoded.infoEntries.size(), size_t(2));

    tcConnectRequest connect;
    connect.dstId = 5;
    connect.srcId = 6;
    EncodeChecked(connect);
    tcLockRequest lock;
    lock.lock = true;
    EncodeChecked(lock);
    tcSalvoFire fire;
    fire.salvo = 3;
    EncodeChecked(fire);
}

// Supplies a main without a GUI application, so the tests need no display. The .moc include after
// it is needed because a class with Q_OBJECT is defined in a source file; without it the class's
// meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(tst_AnnounceMessages)
#include "tst_AnnounceMessages.moc"
