/*
 * Checks how source lists, destination lists and source deletions are read from and written to
 * nested type-length-value elements. Bodies put together by hand fix the element numbers and their
 * order, and round trips then check that encoding and decoding agree. Sources and destinations
 * travel in lists that may be split over several bodies, with one marker element opening the first
 * body and another closing the last. The chunk test plays the sender: it encodes, drops the
 * entries that were written and repeats until none remain.
 */
#include "common/core/SignalListMessages.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

using namespace tcIddK7Gui;

namespace {

using Bytes = std::vector<uint8_t>;

// A stream value as the units send it: port, payload type, samples, encoding, grandmaster id,
// reference clock, domain, then (in the long form) stream address, offset and width.
Bytes StreamValue(uint16_t port, uint32_t address, uint8_t offset, uint8_t width, bool longForm)
{
    // Multi-byte values go high byte first. This part is 16 bytes long, and the long form adds 4
    // bytes of address, 1 of offset and 1 of width to make 22.
    Bytes b{uint8_t(port >> 8),
            uint8_t(port),
            0x61,
            0x00,
            0x30,
            0x02,
            1,
            2,
            3,
            4,
            5,
            6,
            7,
            8,
            0x04,
            0x00};
    if (longForm)
        b = b + U32(address) + Bytes{offset, width};
    return b;
}

// A source entry, element by element, as the signal list table lays it out.
Bytes SourceEntry(uint32_t id)
{
    return El(
        12, El(16, U32(id)) + El(18, Text("Mic1")) + El(19, Text("St1")) +
                El(184, Text("desk mic")) + El(20, "02") + El(29, "00") + El(212, "00000000") +
                El(147, "00c00201") + El(218, "01") + El(183, "01") + El(96, "ff38") +
                El(100, "0010") + El(322, "01") + El(337, "01") +
                El(14, El(21, "0000") + El(22, "00") + El(23, "0002")) +
                El(14, El(21, "0001") + El(22, "00") + El(23, "0003")) +
                El(15, El(21, "0004") + El(3, "0007") + El(22, "01") + El(23, "0010") +
                           El(24, "01") + El(25, "00") + El(26, "03e8") + El(184, Text("tally"))) +
                El(368, "00112233445566778899aabbccddeeff") + El(70, "02") + El(69, "ef000001") +
                El(71, "04") + El(257, StreamValue(5004, 0xEF000001, 4, 2, true)) +
                El(336, El(257, StreamValue(5006, 0xEF000002, 0, 8, true)) +
                            El(257, StreamValue(5008, 0xEF000003, 2, 1, true))) +
                El(371, El(370, Bytes(32, 0xAB)) + El(370, Bytes{})));
}

template <class Holder>
Holder DecodeBody(const Bytes& body)
{
    Holder holder;
    Holder::Decode(holder, body.data(), body.size());
    return holder;
}

// Derives every value from the id, so a test can call it again later to get the expected source.
// For id 7 the channels have circuits 7 and 8, LIO slot 7 is in use and there are two streams,
// with addresses 70 and 71.
tcSharedPtr<tcSrcSignal> NewSource(uint32_t id)
{
    auto src = std::make_unique<tcSrcSignal>();
    src->id = id;
    src->SetName("S" + std::to_string(id));
    src->SetLocation("Loc");
    src->width = 2;
    src->channels[0] = {0, uint16_t(id % 100)};
    src->channels[1] = {0, uint16_t(id % 100 + 1)};
    // There are 12 LIO slots, so the remainder is a valid index for any id.
    src->lio[id % 12].inUse = 1;
    src->lio[id % 12].function = uint16_t(id);
    src->lio[id % 12].card = 0;
    src->lio[id % 12].circuit = 3;
    // Gives one to three streams, so a run of ids covers entries with and without further streams.
    std::vector<tcSrcStream> streams(1 + id % 3);
    for (size_t i = 0; i < streams.size(); ++i)
        streams[i].streamAddress = id * 10 + uint32_t(i);
    src->SetStreams(streams);
    // The cast keeps the low byte only, so ids above 255 repeat earlier patterns: 300 is filled
    // with 44.
    Bytes nmos(16, uint8_t(id));
    src->nmosId.SetBytes(nmos);
    tcOptBlob16Pair pair;
    // The temporary vector lives until the end of this statement, which is long enough for
    // FromBytes to read through the pointer.
    pair.FromBytes(Bytes(32, uint8_t(id + 1)).data(), 32);
    src->SetBlobPairs({pair});
    // Ownership passes from the unique_ptr to the shared pointer; src is empty afterwards.
    return tcSharedPtr<tcSrcSignal>(std::move(src));
}

} // namespace

class tst_SignalListMessages : public QObject
{
    Q_OBJECT

private slots:
    void decodesHandWrittenSource();
    void sourceEncodingFollowsTheTable();
    void sourceStreamsAndPairs_data();
    void sourceStreamsAndPairs();
    void decodesHandWrittenDestination();
    void entryRules_data();
    void entryRules();
    void streamsBeyondTheLastIndexAreIgnored();
    void fiveHundredSourcesInChunks();
    void oneSourceIsOneBodyWithBothMarkers();
    void destinationListRoundTrip();
    void deletions_data();
    void deletions();
};

void tst_SignalListMessages::decodesHandWrittenSource()
{
    // Marker 8 opens a source list and marker 9 closes it, so this one body is both the first and
    // the last chunk.
    const auto list = DecodeBody<tlSrcPList>(Marker(8) + SourceEntry(0x00C00005) + Marker(9));
    QVERIFY(list.firstChunk);
    QVERIFY(list.lastChunk);
    QCOMPARE(list.list.size(), size_t(1));
    const tcSrcSignal& s = *list.list.front();
    QCOMPARE(s.id, 0x00C00005u);
    QCOMPARE(s.GetName(), std::string("Mic1"));
    QCOMPARE(s.GetLocation(), std::string("St1"));
    QCOMPARE(s.GetDescription(), std::string("desk mic"));
    QCOMPARE(s.width, uint8_t(2));
    QCOMPARE(s.lioControlDst, 0x00C00201u);
    QVERIFY(s.aesDetect);
    QCOMPARE(s.gainType, uint8_t(1));
    // The bytes ff38 are read as a signed 16-bit value: 65336 - 65536 = -200.
    QCOMPARE(s.gainLevel, int16_t(-200));
    QCOMPARE(s.balance, int16_t(16));
    QVERIFY(s.aes67Visible);
    QVERIFY(s.translatorLatency);
    QCOMPARE(s.channels[1].circuit, uint16_t(3));
    // The entry describes channels 0 and 1 only, so channel 2 keeps its default card.
    QCOMPARE(s.channels[2].card, kSigNoCard);
    // The slot comes from element 21 inside the LIO container, which holds 4, not from the
    // position of the container in the entry.
    QCOMPARE(s.lio[4].inUse, uint8_t(1));
    QCOMPARE(s.lio[4].remoteUnit, uint16_t(7));
    QCOMPARE(s.lio[4].card, uint8_t(1));
    QCOMPARE(s.lio[4].circuit, uint16_t(16));
    QVERIFY(s.lio[4].input);
    QCOMPARE(s.lio[4].function, uint16_t(1000));
    QCOMPARE(s.lio[4].GetHint(), std::string("tally"));
    QCOMPARE(s.lio[3].inUse, uint8_t(0));
    QVERIFY(s.nmosId.IsPresent());
    QCOMPARE(s.packetType, uint8_t(2));
    const auto streams = s.GetStreams();
    // The stream standing directly in the entry takes index 0, and the two inside the 336 follow
    // in order.
    QCOMPARE(streams.size(), size_t(3));
    QCOMPARE(streams[0].port, uint16_t(5004));
    QCOMPARE(streams[0].streamOffset, uint8_t(4));
    QCOMPARE(streams[1].streamAddress, 0xEF000002u);
    QCOMPARE(streams[1].streamWidth, uint8_t(8));
    QCOMPARE(streams[2].port, uint16_t(5008));
    const auto pairs = s.GetBlobPairs();
    QCOMPARE(pairs.size(), size_t(2));
    QVERIFY(pairs[0].flow.IsPresent() && pairs[0].sender.IsPresent());
    // The empty 370 still counts as a pair, one with neither half present; dropping it would shift
    // any pair that came after it.
    QVERIFY(!pairs[1].flow.IsPresent() && !pairs[1].sender.IsPresent());
}

void tst_SignalListMessages::sourceEncodingFollowsTheTable()
{
    // Encoding the decoded hand-written entry gives the same bytes back: the element order of the
    // table, streams 1 and 2 in their own container, and the absent second pair as an empty 370.
    const Bytes body = Marker(8) + SourceEntry(0x00C00005) + Marker(9);
    auto list = DecodeBody<tlSrcPList>(body);
    Bytes out;
    // Encode returns how many entries did not fit in the body, so 0 means the whole list was
    // written.
    QCOMPARE(tlSrcPList::Encode(list, out), size_t(0));
    QCOMPARE(out, body);
}

void tst_SignalListMessages::sourceStreamsAndPairs_data()
{
    QTest::addColumn<int>("streams");
    QTest::addColumn<bool>("pairsPresent");
    QTest::addColumn<bool>("has336");

    // A single stream leaves the 336 out altogether, while a pair that was never set is still
    // written, as one empty 370.
    QTest::newRow("one stream, absent pair") << 1 << false << false;
    QTest::newRow("three streams") << 3 << true << true;
}

void tst_SignalListMessages::sourceStreamsAndPairs()
{
    QFETCH(int, streams);
    QFETCH(bool, pairsPresent);
    QFETCH(bool, has336);

    tlSrcPList list;
    auto src = std::make_unique<tcSrcSignal>();
    src->id = 1;
    std::vector<tcSrcStream> values(static_cast<size_t>(streams));
    // Each stream gets its own port, so a lost or reordered stream shows up after decoding.
    for (int i = 0; i < streams; ++i)
        values[size_t(i)].port = uint16_t(6000 + i);
    src->SetStreams(values);
    if (pairsPresent) {
        tcOptBlob16Pair pair;
        pair.FromBytes(Bytes(32, 1).data(), 32);
        src->SetBlobPair(pair, 0);
    }
    list.list.emplace_back(std::move(src));
    Bytes out;
    tlSrcPList::Encode(list, out);

    // Find the containers inside the entry.
    bool saw336 = false;
    int pairs = 0;
    // Walks three levels: list entries, the elements of an entry, then the contents of its 336 and
    // 371 containers. Each callback returns true to go on to the next element.
    TlvWalk(out.data(), out.size(), [&](const tcTlvElement& entry) {
        entry.WalkNested([&](const tcTlvElement& e) {
            if (e.head.type == 336) {
                saw336 = true;
                int inner = 0;
                e.WalkNested([&](const tcTlvElement& s) {
                    // Adds 1 for each stream in the 22-byte long form. Anything else in the
                    // container adds nothing, so the count below would come out short.
                    inner += s.head.type == 257 && s.head.length == 22;
                    return true;
                });
                // QCOMPARE ends in a plain return, which does not fit a lambda returning bool, so
                // a mismatch aborts the run instead.
                if (inner != streams - 1)
                    qFatal("wrong number of further streams");
            }
            if (e.head.type == 371)
                e.WalkNested([&](const tcTlvElement&) {
                    ++pairs;
                    return true;
                });
            return true;
        });
        return true;
    });
    QCOMPARE(saw336, has336);
    // One pair element is expected in both rows; whether it has content is checked after decoding.
    QCOMPARE(pairs, 1);

    const auto back = DecodeBody<tlSrcPList>(out);
    QCOMPARE(back.list.size(), size_t(1));
    const auto got = back.list.front()->GetStreams();
    QCOMPARE(int(got.size()), streams);
    for (int i = 0; i < streams; ++i)
        QCOMPARE(got[size_t(i)].port, uint16_t(6000 + i));
    const auto gotPairs = back.list.front()->GetBlobPairs();
    QCOMPARE(gotPairs.size(), size_t(1));
    QCOMPARE(gotPairs[0].flow.IsPresent(), pairsPresent);
}

void tst_SignalListMessages::decodesHandWrittenDestination()
{
    // A destination is element 13 and has its own id in element 17; element 16, the id in a source
    // entry, here names the connected source. Its streams stand side by side as 257 elements,
    // without a 336 around the later ones.
    const Bytes entry =
        El(13, El(17, "00c00201") + El(18, Text("Spk")) + El(20, "01") + El(106, "01") +
                   El(14, El(21, "0000") + El(22, "00") + El(23, "0004")) +
                   El(369, "0102030405060708090a0b0c0d0e0f10") + El(16, "00c00005") + El(28, "01") +
                   El(257, StreamValue(5004, 0xEF000009, 1, 2, true)) +
                   El(257, StreamValue(5006, 0, 0, 0, false)));
    // Marker 10 opens a destination list. No closing marker follows, so the body must read as a
    // first chunk with more to come.
    const auto list = DecodeBody<tlDstPList>(Marker(10) + entry);
    QVERIFY(list.firstChunk);
    QVERIFY(!list.lastChunk);
    QCOMPARE(list.list.size(), size_t(1));
    const tcDstSignal& d = *list.list.front();
    QCOMPARE(d.id, 0x00C00201u);
    QCOMPARE(d.connectedSource, 0x00C00005u);
    QVERIFY(d.locked);
    QCOMPARE(d.silence, uint8_t(1));
    QCOMPARE(d.channels[0].circuit, uint16_t(4));
    QVERIFY(d.nmosId.IsPresent());
    QCOMPARE(d.streams.size(), size_t(2));
    QCOMPARE(d.streams[0].streamAddress, 0xEF000009u);
    // A 16-byte stream value leaves address, offset and width at their defaults.
    QCOMPARE(d.streams[1].port, uint16_t(5006));
    QCOMPARE(d.streams[1].streamAddress, 0u);
    QCOMPARE(d.streams[1].streamWidth, uint8_t(2));
}

// Feeds the decoder incomplete or oversized elements. Each row must leave exactly one source, and
// the summary shows what was kept. A circuit of 65535 is the default of a channel that was never
// filled in.
void tst_SignalListMessages::entryRules_data()
{
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<QString>("expected");

    // Each source is summarised as id:width:channel0circuit:channel7circuit:lioInUse:name:hint.
    QTest::newRow("entry without id is dropped, the next still read")
        << El(12, El(18, Text("x"))) + El(12, El(16, "00000002")) << "2:0:65535:65535:0::";
    // The id element is 2 bytes long where 4 are needed, which counts as having no id at all.
    QTest::newRow("id of wrong length drops the entry")
        << El(12, El(16, "0002")) + El(12, El(16, "00000003")) << "3:0:65535:65535:0::";
    // Valid channel indexes are 0 to 7; the row for channel 7 below covers the upper end.
    QTest::newRow("channel index 8 is ignored")
        << El(12, El(16, "00000001") + El(14, El(21, "0008") + El(22, "00") + El(23, "0001")))
        << "1:0:65535:65535:0::";
    // A channel is taken over whole or not at all: the card alone is not stored.
    QTest::newRow("channel without circuit is ignored")
        << El(12, El(16, "00000001") + El(14, El(21, "0000") + El(22, "00")))
        << "1:0:65535:65535:0::";
    QTest::newRow("channel 7 is stored")
        << El(12, El(16, "00000001") + El(14, El(21, "0007") + El(22, "00") + El(23, "0009")))
        << "1:0:65535:9:0::";
    QTest::newRow("LIO without function is ignored")
        << El(12, El(16, "00000001") + El(15, El(21, "0000") + El(22, "00") + El(23, "0001") +
                                                  El(24, "00") + El(25, "00")))
        << "1:0:65535:65535:0::";
    // 0x000c is 12, one past the last LIO slot; all the other elements are there, so the index
    // alone causes the rejection.
    QTest::newRow("LIO index 12 is ignored")
        << El(12, El(16, "00000001") + El(15, El(21, "000c") + El(22, "00") + El(23, "0001") +
                                                  El(24, "00") + El(25, "00") + El(26, "0000")))
        << "1:0:65535:65535:0::";
    // An oversized width is reduced to 8 and the entry stays, unlike an out-of-range index, which
    // is ignored.
    QTest::newRow("width above eight is clamped")
        << El(12, El(16, "00000001") + El(20, "09")) << "1:8:65535:65535:0::";
    QTest::newRow("name of 12 characters keeps 8")
        << El(12, El(16, "00000001") + El(18, Text("ABCDEFGHIJKL")))
        << "1:0:65535:65535:0:ABCDEFGH:";
    QTest::newRow("hint of 70 characters keeps 63")
        << El(12, El(16, "00000001") + El(184, Text(std::string(70, 'h').c_str())))
        << "1:0:65535:65535:0::" + QString(63, 'h');
}

void tst_SignalListMessages::entryRules()
{
    QFETCH(Bytes, body);
    QFETCH(QString, expected);
    const auto list = DecodeBody<tlSrcPList>(body);
    // Must come before front(), which is undefined on an empty list.
    QCOMPARE(list.list.size(), size_t(1));
    const tcSrcSignal& s = *list.list.front();
    int lioInUse = 0;
    // The flag is 0 or 1, so the sum is the number of slots in use.
    for (const tcSigLio& lio : s.lio)
        lioInUse += lio.inUse;
    // Chained arg() calls fill the lowest marker left, so a name containing something like %7
    // would upset the summary; the rows use none.
    const QString got = QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                            .arg(s.id)
                            .arg(s.width)
                            .arg(s.channels[0].circuit)
                            .arg(s.channels[7].circuit)
                            .arg(lioInUse)
                            .arg(QString::fromStdString(s.GetName()))
                            .arg(QString::fromStdString(s.GetDescription()));
    QCOMPARE(got, expected);
}

void tst_SignalListMessages::streamsBeyondTheLastIndexAreIgnored()
{
    // The entry has no stream of its own, so index 0 stays at its default and the first stream in
    // the 336 becomes index 1. Numbering the ports from 1 makes port and index equal.
    Bytes more;
    for (int i = 1; i <= 300; ++i)
        more = more + El(257, StreamValue(uint16_t(i), 0, 0, 2, false));
    Bytes pairs;
    // Pairs have no separate first element, so they count from 0 and the first byte of each equals
    // its index up to 255.
    for (int i = 0; i < 300; ++i)
        pairs = pairs + El(370, Bytes(32, uint8_t(i)));
    const auto list =
        DecodeBody<tlSrcPList>(El(12, El(16, "00000001") + El(336, more) + El(371, pairs)));
    QCOMPARE(list.list.size(), size_t(1));
    const auto streams = list.list.front()->GetStreams();
    // Indexes end at 255, so 256 streams remain: the default one and 255 of the 300 sent.
    QCOMPARE(streams.size(), size_t(256));
    // An index that wrapped around at 256 would let the 257th stream overwrite this one, and the
    // port would be 257.
    QCOMPARE(streams[1].port, uint16_t(1));
    QCOMPARE(streams[255].port, uint16_t(255));
    const auto got = list.list.front()->GetBlobPairs();
    QCOMPARE(got.size(), size_t(256));
    QCOMPARE(got[255].flow.ToBytes()[0], uint8_t(255));
}

// Sends a list too large for one body the way a sender has to, then checks that the joined chunks
// give back all 500 sources in order.
void tst_SignalListMessages::fiveHundredSourcesInChunks()
{
    tlSrcPList toSend;
    for (uint32_t id = 1; id <= 500; ++id)
        toSend.list.push_back(NewSource(id));
    toSend.firstChunk = true;

    std::vector<tcSharedPtr<tcSrcSignal>> received;
    int bodies = 0;
    size_t remaining = 0;
    do {
        Bytes body;
        // Encode writes entries from the front until the body is full and leaves the list as it
        // is; removing what was sent is up to the caller.
        remaining = tlSrcPList::Encode(toSend, body);
        QVERIFY(body.size() <= 15000);
        const auto chunk = DecodeBody<tlSrcPList>(body);
        QCOMPARE(chunk.firstChunk, bodies == 0);
        // The closing marker may appear only in the body that leaves nothing behind.
        QCOMPARE(chunk.lastChunk, remaining == 0);
        received.insert(received.end(), chunk.list.begin(), chunk.list.end());
        // Drops the entries just written: if 500 were listed and 460 remain, the first 40 go.
        while (toSend.list.size() > remaining)
            toSend.list.pop_front();
        // Has to be cleared by the caller, or every later body would open with the first-chunk
        // marker too.
        toSend.firstChunk = false;
        // Each body should carry at least one source, so 500 rounds are enough; the limit ends the
        // loop if Encode stops making progress.
        ++bodies;
    } while (remaining != 0 && bodies < 500);
    QVERIFY(bodies > 1);

    QCOMPARE(received.size(), size_t(500));
    for (uint32_t id = 1; id <= 500; ++id) {
        // Sources arrive in sending order, so id 1 is at index 0. The size check above keeps this
        // index in range.
        const tcSrcSignal& s = *received[id - 1];
        const auto expected = NewSource(id);
        QCOMPARE(s.id, id);
        QCOMPARE(s.GetName(), expected->GetName());
        QCOMPARE(s.channels[1].circuit, expected->channels[1].circuit);
        QCOMPARE(s.lio[id % 12].function, uint16_t(id));
        QCOMPARE(s.lio[id % 12].inUse, uint8_t(1));
        QVERIFY(s.GetStreams() == expected->GetStreams());
        QVERIFY(s.GetBlobPairs() == expected->GetBlobPairs());
        QVERIFY(s.nmosId == expected->nmosId);
    }
}

void tst_SignalListMessages::oneSourceIsOneBodyWithBothMarkers()
{
    tlSrcPList list;
    list.firstChunk = true;
    list.list.push_back(NewSource(7));
    Bytes body;
    QCOMPARE(tlSrcPList::Encode(list, body), size_t(0));
    // A marker takes 4 bytes, so the first and last 4 bytes of the body must be the two markers,
    // even with a single entry between them.
    QCOMPARE(Bytes(body.begin(), body.begin() + 4), Marker(8));
    QCOMPARE(Bytes(body.end() - 4, body.end()), Marker(9));
    QCOMPARE(DecodeBody<tlSrcPList>(body).list.size(), size_t(1));
}

void tst_SignalListMessages::destinationListRoundTrip()
{
    tlDstPList list;
    list.firstChunk = true;
    for (uint32_t id = 1; id <= 3; ++id) {
        auto dst = std::make_unique<tcDstSignal>();
        dst->id = id;
        dst->connectedSource = id + 100;
        // Only the middle destination is locked, so a flag carried over from one entry to the next
        // would be noticed.
        dst->locked = id == 2;
        dst->width = 1;
        dst->channels[0] = {0, uint16_t(id)};
        // Gives the three destinations 0, 1 and 2 streams, which includes the case of none.
        dst->streams.resize(id - 1);
        list.list.emplace_back(std::move(dst));
    }
    Bytes body;
    QCOMPARE(tlDstPList::Encode(list, body), size_t(0));
    const auto back = DecodeBody<tlDstPList>(body);
    QVERIFY(back.firstChunk && back.lastChunk);
    QCOMPARE(back.list.size(), size_t(3));
    uint32_t id = 1;
    for (const auto& d : back.list) {
        QCOMPARE(d->id, id);
        QCOMPARE(d->connectedSource, id + 100);
        QCOMPARE(d->locked, id == 2);
        QCOMPARE(d->channels[0].circuit, uint16_t(id));
        QCOMPARE(d->streams.size(), size_t(id - 1));
        ++id;
    }
    Bytes again;
    // Encoding the decoded list again must give identical bytes. That works only if decoding
    // restored firstChunk, since the opening marker depends on it.
    tlDstPList::Encode(back, again);
    QCOMPARE(again, body);
}

// Both delete messages read the same body, but the list collects each id while the single one
// keeps the last. The rows show where that makes a difference.
void tst_SignalListMessages::deletions_data()
{
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<QString>("srcList");
    QTest::addColumn<quint32>("srcDelete");

    // An id element of the wrong length counts as id 0 and keeps its place, so the list has three
    // entries, not two.
    QTest::newRow("5, short, 7") << El(16, "00000005") + El(16, "0002") + El(16, "00000007")
                                 << "5 0 7" << 7u;
    QTest::newRow("other elements skipped") << El(17, "00000001") + El(16, "00000009") << "9" << 9u;
    // With no id element to read, srcId stays at its default of 0xFFFF.
    QTest::newRow("empty") << Bytes{} << "" << 0xFFFFu;
    // The malformed last element replaces the 5 read before it with 0; the single message does not
    // fall back to the earlier valid id.
    QTest::newRow("last of wrong length") << El(16, "00000005") + El(16, "01") << "5 0" << 0u;
}

void tst_SignalListMessages::deletions()
{
    QFETCH(Bytes, body);
    QFETCH(QString, srcList);
    QFETCH(quint32, srcDelete);

    tcDeleteSrcList list;
    list.Decode(body.data(), body.size());
    QStringList ids;
    for (uint32_t id : list.ids)
        ids << QString::number(id);
    QCOMPARE(ids.join(' '), srcList);

    tcSrcDelete del;
    del.Decode(body.data(), body.size());
    QCOMPARE(del.srcId, srcDelete);

    Bytes out;
    // Writes a single element 16 holding srcId, however many ids the decoded body had.
    del.Encode(out);
    QCOMPARE(out, El(16, U32(srcDelete)));
}

QTEST_GUILESS_MAIN(tst_SignalListMessages)
#include "tst_SignalListMessages.moc"
