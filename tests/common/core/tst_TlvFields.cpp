/*
 * Checks a field-list codec for TLV bodies, using local structs whose Fields templates name each
 * tag and the member behind it. The same list drives decoding and encoding, so the order of calls
 * in Fields is also the order on the wire. The first tests decode hand-written hex and look at
 * defaults, unknown tags, limits and wrong lengths. The last two split a list over several bodies:
 * the caller encodes a chunk, removes the entries it covered from the front of its list, and
 * repeats until nothing remains.
 */
#include "common/core/TlvFields.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

#include <list>

namespace {

// Fields is a template on Self so that one list serves a mutable entry while decoding and a const
// entry while encoding, as the chunk tests do with tcTlvFieldWriter.
struct Entry
{
    uint32_t key = 0xFFFF;
    std::string name;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(16, self.key);
        v(18, self.name);
    }
};

struct Stream1
{
    uint32_t address = 0;
    uint8_t offset = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(69, self.address);
        v(71, self.offset);
    }
};

// One field of every kind, in the order the encoder must write them.
struct Sample
{
    bool opening = false;
    // The defaults differ from the values in kSampleBody, so a field the decoder missed shows up
    // as a failed comparison.
    uint8_t u8 = 7;
    bool flag = true;
    uint16_t u16 = 0x1234;
    int16_t gain = -5;
    // Not zero on purpose of the checks: seenTellsWellFormedElements can tell an untouched field
    // (0xFFFF) from one that a badly sized element set to 0.
    uint32_t u32 = 0xFFFF;
    std::string text = "????????";
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> array;
    std::array<uint8_t, 6> mac{};
    std::vector<uint32_t> repeated;
    std::list<Entry> entries;
    Stream1 stream1;
    uint8_t customSeen = 0;
    bool closing = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Marker(8, self.opening);
        v(1, self.u8);
        v(2, self.flag);
        v(3, self.u16);
        v(4, self.gain);
        v(5, self.u32);
        v(6, self.text);
        v(7, self.bytes);
        v(13, self.array);
        v(10, self.mac);
        // The last argument is the most values the decoder keeps; further elements with tag 11 are
        // dropped.
        v.Repeated(11, self.repeated, 3);
        // The predicate runs on each decoded entry and decides whether it is kept. It asks for a
        // well-formed key, tag 16, because the key's default 0xFFFF alone can't show that it was
        // missing.
        v.Entries(12, self.entries,
                  [](const Entry&, const tcTlvSeen& seen) { return seen.Has(16); });
        v.Nested(336, self.stream1);
        // Stores 1 plus the element's length, so an empty element still leaves a trace: length 0
        // gives 1, while 0 means it was absent. The encoder writes an empty element 20 only for a
        // non-zero value.
        v.Custom(
            20, self.customSeen,
            [](const tcTlvElement& e, uint8_t& seen) {
                seen = static_cast<uint8_t>(1 + e.head.length);
            },
            [](std::vector<uint8_t>& out, uint8_t seen) {
                if (seen)
                    TlvPutBlob(out, 20, nullptr, 0);
            });
        v.Marker(9, self.closing);
    }
};

// Each element is a two-byte tag, a two-byte length and the value, high byte first. Containers
// count the headers inside them: entry 12 has length 0x0c, from 4 + 4 for the key and 4 + 0 for
// the empty name. Element 0x0150 is tag 336, and its length 0x0d is (4 + 4) + (4 + 1).
const char* const kSampleBody = "0008 0000"
                                "0001 0001 2a"
                                "0002 0001 00"
                                "0003 0002 beef"
                                "0004 0002 fff6"
                                "0005 0004 00010002"
                                "0006 0003 686900"
                                "0007 0002 0102"
                                "000d 0004 0000000a"
                                "000a 0006 001122334455"
                                "000b 0004 00000001  000b 0004 00000002"
                                "000c 000c 0010 0004 00000005 0012 0000"
                                "0150 000d 0045 0004 0a000001 0047 0001 03"
                                "0014 0000"
                                "0009 0000";

} // namespace

// Qt Test runs the private slots as tests, except chunkedEncoder_data, which supplies the rows for
// chunkedEncoder.
class tst_TlvFields : public QObject
{
    Q_OBJECT

private slots:
    void decodesHandWrittenBody();
    void encodesInListOrder();
    void decodeResetsDefaultsAndSkipsUnknown();
    void markersWithValuesAreIgnored();
    void repeatedStopsAtItsLimit();
    void entriesWithoutKeyAreDropped();
    void seenTellsWellFormedElements();
    void chunkedEncoder_data();
    void chunkedEncoder();
    void refusedEntriesStillEndTheSeries();
};

void tst_TlvFields::decodesHandWrittenBody()
{
    const auto body = HexBytes(kSampleBody);
    Sample s;
    TlvDecodeFields(s, body.data(), body.size());
    QVERIFY(s.opening);
    QCOMPARE(s.u8, uint8_t(42));
    QCOMPARE(s.flag, false);
    QCOMPARE(s.u16, uint16_t(0xBEEF));
    QCOMPARE(s.gain, int16_t(-10));
    QCOMPARE(s.u32, 0x00010002u);
    QCOMPARE(s.text, std::string("hi"));
    QCOMPARE(s.bytes, (std::vector<uint8_t>{1, 2}));
    QCOMPARE(s.array, std::vector<uint32_t>{10});
    QCOMPARE(s.mac, (std::array<uint8_t, 6>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
    QCOMPARE(s.repeated, (std::vector<uint32_t>{1, 2}));
    QCOMPARE(s.entries.size(), size_t(1));
    QCOMPARE(s.entries.front().key, 5u);
    QCOMPARE(s.stream1.address, 0x0A000001u);
    QCOMPARE(s.stream1.offset, uint8_t(3));
    QCOMPARE(s.customSeen, uint8_t(1));
    QVERIFY(s.closing);
}

// Compares the encoder's output with a second decode and encode instead of with kSampleBody, since
// the two differ in the entry's name.
void tst_TlvFields::encodesInListOrder()
{
    const auto body = HexBytes(kSampleBody);
    Sample s;
    TlvDecodeFields(s, body.data(), body.size());
    // The entry's empty name was not a valid string on the wire; it is written as a proper one.
    std::vector<uint8_t> out{0xEE};
    // The 0xEE already in the buffer must be gone afterwards: the check on the first nine bytes
    // expects the opening marker at the very start.
    TlvEncodeFields(s, out);
    Sample again;
    TlvDecodeFields(again, out.data(), out.size());
    std::vector<uint8_t> twice;
    TlvEncodeFields(again, twice);
    QCOMPARE(twice, out);
    QCOMPARE(std::vector<uint8_t>(out.begin(), out.begin() + 9),
             HexBytes("0008 0000 0001 0001 2a"));
    QCOMPARE(std::vector<uint8_t>(out.end() - 4, out.end()), HexBytes("0009 0000"));
}

// The struct is dirtied first, so the test shows that decoding restores u8 to 7 and empties the
// list even though the body mentions neither. Tag 0x63 is 99, which Sample doesn't list; it is
// counted and the walk goes on to tag 5.
void tst_TlvFields::decodeResetsDefaultsAndSkipsUnknown()
{
    Sample s;
    s.u8 = 1;
    s.entries.push_back(Entry{});
    const auto body = HexBytes("0063 0002 0000  0005 0004 00000009");
    const tcTlvWalkResult result = TlvDecodeFields(s, body.data(), body.size());
    QCOMPARE(result.unknown, 1);
    QCOMPARE(s.u8, uint8_t(7));
    QCOMPARE(s.text, std::string("????????"));
    QVERIFY(s.entries.empty());
    QCOMPARE(s.u32, 9u);
}

// A marker is its bare presence with length 0. With a one-byte value, whether 00 or 01, the flag
// stays false.
void tst_TlvFields::markersWithValuesAreIgnored()
{
    const auto body = HexBytes("0008 0001 00  0009 0001 01");
    Sample s;
    TlvDecodeFields(s, body.data(), body.size());
    QVERIFY(!s.opening);
    QVERIFY(!s.closing);
}

void tst_TlvFields::repeatedStopsAtItsLimit()
{
    const auto body = HexBytes("000b 0004 00000001 000b 0004 00000002 000b 0004 00000003"
                               "000b 0004 00000004 000b 0002 0005");
    Sample s;
    TlvDecodeFields(s, body.data(), body.size());
    QCOMPARE(s.repeated, (std::vector<uint32_t>{1, 2, 3}));
}

// The middle entry has a valid name, yet it goes, because seen.Has(16) is false when the key has
// two bytes instead of four.
void tst_TlvFields::entriesWithoutKeyAreDropped()
{
    // The middle entry's key has the wrong length; the entries around it still count.
    const auto body = HexBytes("000c 0008 0010 0004 00000001"
                               "000c 000c 0010 0002 0002  0012 0002 6100"
                               "000c 0008 0010 0004 00000003");
    Sample s;
    TlvDecodeFields(s, body.data(), body.size());
    QCOMPARE(s.entries.size(), size_t(2));
    QCOMPARE(s.entries.front().key, 1u);
    QCOMPARE(s.entries.back().key, 3u);
}

// Seen means present with the right length, not merely present. Tag 5 has two bytes where four are
// needed, so it isn't seen and its value becomes 0, not the default 0xFFFF. Tag 1 is absent
// altogether.
void tst_TlvFields::seenTellsWellFormedElements()
{
    const auto body = HexBytes("0005 0002 0001  0003 0002 0001");
    Sample s;
    tcTlvSeen seen;
    TlvDecodeFields(s, body.data(), body.size(), &seen);
    QVERIFY(!seen.Has(5));
    QVERIFY(seen.Has(3));
    QVERIFY(!seen.Has(1));
    QCOMPARE(s.u32, 0u);
}

void tst_TlvFields::chunkedEncoder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("expectedChunks");

    // Each entry is 4 + (8 + 4 + nameLength + 1) bytes; a body holds the opening marker, the
    // entries and room for the closing marker: 4 + 4 * (17 + 3731) + 4 = 15000.
    QTest::newRow("one entry") << 1 << 3 << 1;
    // An empty list still takes one body, which carries both markers.
    QTest::newRow("empty list") << 0 << 3 << 1;
    QTest::newRow("exactly fills one body") << 4 << 3731 << 1;
    // One more byte in each of the four names makes 15004 bytes, so the last entry moves to a
    // second body.
    QTest::newRow("one byte too many") << 4 << 3732 << 2;
    // An entry takes 4 + 8 + 4 + 101 = 117 bytes, so 128 fit in the 14992 bytes between the
    // markers. 500 entries fill three bodies with 384 and leave 116 for the fourth.
    QTest::newRow("long list") << 500 << 100 << 4;
}

void tst_TlvFields::chunkedEncoder()
{
    QFETCH(int, count);
    QFETCH(int, nameLength);
    QFETCH(int, expectedChunks);

    std::list<Entry> list;
    for (int i = 0; i < count; ++i)
        list.push_back(Entry{uint32_t(i), std::string(size_t(nameLength), char('a' + i % 26))});
    // Tags 12, 8 and 9 match the entries and the two markers in Sample, which lets Sample decode
    // every chunk.
    const tcChunkLayout layout{12, true, 8, 9};
    const auto encodeEntry = [](const Entry& e, std::vector<uint8_t>& out) {
        tcTlvFieldWriter writer(out);
        Entry::Fields(e, writer);
        return true;
    };

    std::list<Entry> received;
    int chunks = 0;
    bool first = true;
    std::vector<uint8_t> body;
    size_t remaining = 0;
    do {
        // Returns how many entries are still to be sent; the list itself is left for the caller to
        // shorten. Zero means this chunk carries the closing marker.
        remaining = TlvEncodeChunk(body, layout, first, list, encodeEntry);
        QVERIFY(body.size() <= kFrameMaxPayload);
        Sample decoded;
        TlvDecodeFields(decoded, body.data(), body.size());
        QCOMPARE(decoded.opening, first);
        QCOMPARE(decoded.closing, remaining == 0);
        received.insert(received.end(), decoded.entries.begin(), decoded.entries.end());
        // Sent entries must leave the front before the next call, or they would be encoded again.
        while (list.size() > remaining)
            list.pop_front();
        first = false;
        ++chunks;
    } while (remaining != 0 && chunks < 1000);

    // Also catches a loop that ended only at the 1000-chunk guard, which is there in case the
    // encoder makes no progress.
    QCOMPARE(chunks, expectedChunks);
    QCOMPARE(received.size(), size_t(count));
    int i = 0;
    for (const Entry& e : received) {
        QCOMPARE(e.key, uint32_t(i));
        QCOMPARE(e.name.size(), size_t(nameLength));
        ++i;
    }
}

void tst_TlvFields::refusedEntriesStillEndTheSeries()
{
    // Entries with odd keys are refused; the rest are sent, and the last chunk closes the series
    // even though the last entry is one of the refused.
    std::list<Entry> list;
    for (uint32_t i = 0; i < 7; ++i)
        list.push_back(Entry{i, std::string(3000, 'x')});
    const tcChunkLayout layout{12, true, 8, 9};
    size_t refused = 0;
    std::vector<uint32_t> sent;
    std::vector<uint8_t> body;
    bool first = true;
    size_t remaining = 0;
    int chunks = 0;
    do {
        remaining = TlvEncodeChunk(
            body, layout, first, list,
            [](const Entry& e, std::vector<uint8_t>& out) {
                // Returning false refuses the entry before anything has been written to out.
                if (e.key % 2)
                    return false;
                tcTlvFieldWriter writer(out);
                Entry::Fields(e, writer);
                return true;
            },
            &refused);
        Sample decoded;
        TlvDecodeFields(decoded, body.data(), body.size());
        QCOMPARE(decoded.closing, remaining == 0);
        for (const Entry& e : decoded.entries)
            sent.push_back(e.key);
        while (list.size() > remaining)
            list.pop_front();
        first = false;
    } while (remaining != 0 && ++chunks < 10);
    // Keys 1, 3 and 5 are missing and counted as refused, while the others keep their order.
    QCOMPARE(sent, (std::vector<uint32_t>{0, 2, 4, 6}));
    QCOMPARE(refused, size_t(3));
}

// The class is declared in this source file, so the generated moc code has to be included below
// it.
QTEST_GUILESS_MAIN(tst_TlvFields)
#include "tst_TlvFields.moc"
