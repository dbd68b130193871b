/*
 * Qt tests for the signal records and the small helpers they rest on. They check what a fresh
 * source or destination holds, how texts, widths and indices are bounded, and how streams and
 * identifier pairs turn into bytes and back. Where a test has a partner ending in _data, Qt runs
 * the partner first and then the test once per row, so columns and fetched names must agree. The
 * last tests turn to lifetime and threads: copies that share nothing, shared records deleted once,
 * a lock released once, and a reader copying a source while a writer changes it.
 */
#include "common/core/SignalRecords.h"

#include "common/core/SignalLists.h"
#include "common/core/tcScopedLock.h"
#include "common/core/tcSharedPtr.h"
#include "common/os/tcMutex.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <thread>

namespace {

// A stream value laid out as on the wire: port 50000, payload type 97, 48 samples, encoding 0x34,
// grandmaster 00-1d-c1-ff-fe-00-00-01, reference clock 2, domain 42, address 239.1.2.3,
// offset 4, width 8.
const char* const kStreamWire = "c350 61 0030 34 001dc1fffe000001 02 2a ef010203 04 08";

// Every field differs from the defaults and from the wire value above, so each field a read
// touches or leaves alone shows.
tcSrcStream MarkedStream()
{
    tcSrcStream s;
    s.streamAddress = 0x11111111;
    s.streamOffset = 9;
    s.streamWidth = 3;
    s.port = 1;
    s.payloadType = 2;
    s.samples = 3;
    s.encodingType = 0x77777777;
    s.gmid.fill(0xAA);
    s.refClock = 0x55555555;
    s.domain = 6;
    return s;
}

// Only the first byte takes the given number, so one digit is enough to tell identifiers apart:
// Bytes16(2) is 02 followed by fifteen zero bytes.
std::vector<uint8_t> Bytes16(uint8_t first, uint8_t fill = 0)
{
    std::vector<uint8_t> bytes(tcOptBlob16::kSize, fill);
    bytes[0] = first;
    return bytes;
}

// Goes through SetBytes, not Set, because Set takes sixteen zero bytes as absent. Blob(0) is
// therefore a present value, which the writer thread in concurrentStreamAccess relies on when its
// counter wraps to 0.
tcOptBlob16 Blob(uint8_t first)
{
    tcOptBlob16 blob;
    blob.SetBytes(Bytes16(first));
    return blob;
}

// Adds one to an outside counter when it is destroyed, so a test can see both that a record was
// deleted and that it happened just once. The tests delete it through a pointer to its base, so
// the base destructor has to stay virtual.
class CountedSource : public tcSrcSignal
{
public:
    explicit CountedSource(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedSource() override { ++m_destroyed; }

private:
    // A reference, so the count can be read after the object is gone. The counter must outlive
    // every holder of the object.
    int& m_destroyed;
};

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared here. A
// function left out of this list compiles but is not run.
class tst_SignalRecords : public QObject
{
    Q_OBJECT

private slots:
    void signalDefaults();
    void streamDefaults();
    void gainLimits_data();
    void gainLimits();
    void channelCountIsBounded_data();
    void channelCountIsBounded();
    void nameAndLocation_data();
    void nameAndLocation();
    void hintsKeep63Characters();
    void fullTextFieldIsReadWithinItsBounds();
    void getStreamBeyondCountGivesDefault();
    void settersGrowTheVectors();
    void setStreamsNeverLeavesNoStream();
    void streamFromBytes_data();
    void streamFromBytes();
    void streamToBytes();
    void gmidText();
    void setGmidText_data();
    void setGmidText();
    void optBlob16_data();
    void optBlob16();
    void optBlob16CopyIsIndependent();
    void blobPairFromBytes_data();
    void blobPairFromBytes();
    void blobPairToBytes();
    void copiedSourceOwnsItsStreamsAndPairs();
    void sharedPtrDeletesWithLastHolder();
    void scopedLockUnlocksOnce();
    void concurrentStreamAccess();
};

void tst_SignalRecords::signalDefaults()
{
    const tcSrcSignal src;
    const tcDstSignal dst;
    // The list type is spelled out because the two pointers have different types, from which a
    // plain braced list could not be deduced. Going through the common base checks the shared
    // fields of both kinds with one body.
    for (const tcSignal* sig : std::initializer_list<const tcSignal*>{&src, &dst}) {
        QCOMPARE(sig->id, 0xFFFFu);
        QCOMPARE(sig->aliasBase, 0u);
        QCOMPARE(sig->GetName(), std::string());
        QCOMPARE(sig->GetLocation(), std::string());
        QCOMPARE(sig->GetDescription(), std::string());
        QCOMPARE(sig->width, uint8_t{0});
        for (const auto& channel : sig->channels) {
            QCOMPARE(channel.card, uint8_t{0xFF});
            QCOMPARE(channel.circuit, uint16_t{0xFFFF});
        }
        // A fresh entry is marked unused, and its card, circuit and function hold all-ones values,
        // so a zero in one of those three is a value somebody set.
        for (const auto& lio : sig->lio) {
            QCOMPARE(lio.inUse, uint8_t{0});
            QCOMPARE(lio.remoteUnit, uint16_t{0});
            QCOMPARE(lio.card, uint8_t{0xFF});
            QCOMPARE(lio.circuit, uint16_t{0xFFFF});
            QVERIFY(!lio.input);
            QVERIFY(!lio.invert);
            QCOMPARE(lio.function, uint16_t{0xFFFF});
            QCOMPARE(lio.GetHint(), std::string());
        }
        QCOMPARE(sig->gainType, uint8_t{0});
        QCOMPARE(sig->gainLevel, int16_t{0});
        QCOMPARE(sig->balance, int16_t{0});
        QVERIFY(!sig->alias);
        QVERIFY(!sig->aes67Visible);
    }

    // The same number as the default id, so an unconnected destination refers to the id of a
    // record that has not been numbered yet.
    QCOMPARE(dst.connectedSource, 0xFFFFu);
    QVERIFY(!dst.locked);
    QCOMPARE(dst.silence, uint8_t{0});
    QVERIFY(dst.streams.empty());
    QVERIFY(!dst.nmosId.IsPresent());

    QCOMPARE(src.packetType, uint8_t{0});
    QCOMPARE(src.lioControlDst, 0xFFFFu);
    QVERIFY(!src.aesDetect);
    QVERIFY(!src.translatorLatency);
    QVERIFY(!src.nmosId.IsPresent());
    // A new source already holds one default stream and one pair with both halves absent, while a
    // new destination holds no stream at all. Code that reads index 0 may count on it for the
    // source only.
    QCOMPARE(src.GetStreams().size(), size_t{1});
    QVERIFY(src.GetStreams()[0] == tcSrcStream());
    const auto pairs = src.GetBlobPairs();
    QCOMPARE(pairs.size(), size_t{1});
    QVERIFY(!pairs[0].flow.IsPresent());
    QVERIFY(!pairs[0].sender.IsPresent());
}

void tst_SignalRecords::streamDefaults()
{
    const tcSrcStream s;
    QCOMPARE(s.streamAddress, 0u);
    QCOMPARE(s.streamOffset, uint8_t{0});
    QCOMPARE(s.streamWidth, uint8_t{2});
    QCOMPARE(s.port, uint16_t{50100});
    QCOMPARE(s.payloadType, uint8_t{100});
    QCOMPARE(s.samples, uint16_t{12});
    QCOMPARE(s.encodingType, 0u);
    // The id starts as eight zero bytes, and its text still shows all eight parts with two digits
    // each.
    QCOMPARE(s.GmidText(), std::string("00-00-00-00-00-00-00-00"));
    QCOMPARE(s.refClock, 3u);
    QCOMPARE(s.domain, uint8_t{0});
}

// One row per gain type with its lowest level, highest level and step. Types outside 1 to 5 must
// all act like type 0, with an empty range and a step of 100, since the type is a byte and can
// hold any value up to 255.
void tst_SignalRecords::gainLimits_data()
{
    QTest::addColumn<int>("gainType");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("step");

    QTest::newRow("0 none") << 0 << 0 << 0 << 100;
    QTest::newRow("1") << 1 << -1800 << 1800 << 50;
    QTest::newRow("2") << 2 << 0 << 8000 << 100;
    QTest::newRow("3") << 3 << -6000 << 0 << 300;
    QTest::newRow("4") << 4 << 2000 << 8000 << 100;
    QTest::newRow("5") << 5 << -1800 << 7800 << 100;
    QTest::newRow("6 unknown") << 6 << 0 << 0 << 100;
    QTest::newRow("7 unknown") << 7 << 0 << 0 << 100;
    QTest::newRow("255 unknown") << 255 << 0 << 0 << 100;
}

void tst_SignalRecords::gainLimits()
{
    QFETCH(int, gainType);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, step);

    // Through the root, as pages see a record of either kind.
    tcDstSignal dst;
    dst.gainType = static_cast<uint8_t>(gainType);
    // This level lies outside the ranges of types 0, 2 and 4, so reading it back as -250 in those
    // rows also shows that the getter does not clamp.
    dst.gainLevel = -250;
    const tcBaseSignal& sig = dst;
    // QCOMPARE wants the same type on both sides, and an int is printed as a number when the check
    // fails.
    QCOMPARE(int(sig.GainType()), gainType);
    QCOMPARE(sig.GainMin(), min);
    QCOMPARE(sig.GainMax(), max);
    QCOMPARE(sig.GainStep(), step);
    QCOMPARE(sig.GainLevel(), -250);

    // The root alone has gain type 0 and level 0.
    const tcBaseSignal root;
    QCOMPARE(int(root.GainType()), 0);
    QCOMPARE(root.GainLevel(), 0);
    QCOMPARE(root.GainMin(), 0);
    QCOMPARE(root.GainMax(), 0);
    QCOMPARE(root.GainStep(), 100);
}

void tst_SignalRecords::channelCountIsBounded_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");

    QTest::newRow("none") << 0 << 0;
    QTest::newRow("stereo") << 2 << 2;
    QTest::newRow("all eight") << 8 << 8;
    QTest::newRow("nine from a message") << 9 << 8;
    QTest::newRow("255 from a message") << 255 << 8;
}

// The width is kept as given and only ChannelCount applies the limit: a width of 9 stays 9 while
// the count is 8. Code that walks the channels has to use the count, because the width itself has
// no upper bound but that of a byte.
void tst_SignalRecords::channelCountIsBounded()
{
    QFETCH(int, width);
    QFETCH(int, count);
    tcSrcSignal src;
    src.width = static_cast<uint8_t>(width);
    QCOMPARE(int(src.ChannelCount()), count);
    QCOMPARE(int(src.width), width);
}

// Each row gives the text handed to the setters and the text expected back. At most eight
// characters are kept, and a byte that is not printable ASCII turns into an underscore.
void tst_SignalRecords::nameAndLocation_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("short") << QByteArray("Mic 1") << QByteArray("Mic 1");
    QTest::newRow("eight") << QByteArray("Studio A") << QByteArray("Studio A");
    QTest::newRow("twelve cut to eight") << QByteArray("Presenter 12") << QByteArray("Presente");
    QTest::newRow("tab") << QByteArray("Mic\t2") << QByteArray("Mic_2");
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // so the b would become part of the number. The bytes 7f and e9 each give one underscore.
    QTest::newRow("DEL and high byte") << QByteArray("a\x7f"
                                                     "b\xe9")
                                       << QByteArray("a_b_");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void tst_SignalRecords::nameAndLocation()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, stored);

    // A long earlier text must not show through a shorter new one.
    tcDstSignal sig;
    sig.SetName("ABCDEFGH");
    sig.SetLocation("ABCDEFGH");
    sig.SetName(text.toStdString());
    sig.SetLocation(text.toStdString());
    QCOMPARE(sig.GetName(), stored.toStdString());
    QCOMPARE(sig.GetLocation(), stored.toStdString());
    // The last byte of the field must be NUL in every row, also when eight characters were kept,
    // so that the name ends inside its own array.
    QCOMPARE(sig.name[tcSignal::kNameSize - 1], '\0');
}

// Seventy characters go in and the first 63 come back, for the description of a signal and for the
// hint of an lio entry alike. The short text stored afterwards shows that nothing of the 63 is
// left behind it.
void tst_SignalRecords::hintsKeep63Characters()
{
    const std::string seventy(70, 'x');
    tcSrcSignal sig;
    sig.SetDescription(seventy);
    QCOMPARE(sig.GetDescription(), std::string(63, 'x'));
    sig.SetDescription("short");
    QCOMPARE(sig.GetDescription(), std::string("short"));

    tcSigLio lio;
    lio.SetHint(seventy);
    QCOMPARE(lio.GetHint(), std::string(63, 'x'));
    lio.SetHint("Talkback");
    QCOMPARE(lio.GetHint(), std::string("Talkback"));
}

void tst_SignalRecords::fullTextFieldIsReadWithinItsBounds()
{
    // The fields are public, so a writer may leave no NUL; the reader must stop at the field's end.
    tcDstSignal sig;
    // Fills the whole array, its last byte included, which the setters would not do. A reader that
    // looked only for a NUL would run on into the next member.
    std::memset(sig.name, 'N', sizeof sig.name);
    std::memset(sig.hint, 'H', sizeof sig.hint);
    // The result is the full field length, longer than the eight characters SetName keeps, so the
    // reader is bounded by the array and not by the setter's limit.
    QCOMPARE(sig.GetName(), std::string(tcSignal::kNameSize, 'N'));
    QCOMPARE(sig.GetDescription(), std::string(kSigHintSize, 'H'));
}

// An index past the end yields a default stream instead of an error. Index 1 is the first one
// missing here and 255 the largest a byte can name.
void tst_SignalRecords::getStreamBeyondCountGivesDefault()
{
    tcSrcSignal src;
    tcSrcStream first;
    first.port = 6000;
    src.SetStream(first, 0);

    QVERIFY(src.GetStream(0) == first);
    QVERIFY(src.GetStream(1) == tcSrcStream());
    QVERIFY(src.GetStream(5) == tcSrcStream());
    QVERIFY(src.GetStream(255) == tcSrcStream());
    // Reading must not grow the list, unlike the setters: after asking for index 255 there is
    // still one stream.
    QCOMPARE(src.GetStreams().size(), size_t{1});
}

// A setter given an index past the end first fills the gap with defaults. Writing stream 3 into
// the initial list of one gives four entries, where 1 and 2 are defaults and 3 is the new value.
void tst_SignalRecords::settersGrowTheVectors()
{
    tcSrcSignal src;
    tcSrcStream third;
    third.port = 5004;
    src.SetStream(third, 3);
    auto streams = src.GetStreams();
    QCOMPARE(streams.size(), size_t{4});
    QVERIFY(streams[1] == tcSrcStream());
    QVERIFY(streams[2] == tcSrcStream());
    QVERIFY(streams[3] == third);

    // Growth works the same when only the address is given: four entries become six, entry 4 is a
    // default, and entry 5 is a default apart from its address.
    src.SetStreamNumber(0xEF000001, 5);
    streams = src.GetStreams();
    QCOMPARE(streams.size(), size_t{6});
    QVERIFY(streams[4] == tcSrcStream());
    QCOMPARE(streams[5].streamAddress, 0xEF000001u);
    QCOMPARE(streams[5].port, uint16_t{50100});
    // An existing stream keeps everything but its address.
    src.SetStreamNumber(0xEF000002, 3);
    QCOMPARE(src.GetStream(3).port, uint16_t{5004});
    QCOMPARE(src.GetStream(3).streamAddress, 0xEF000002u);
    QCOMPARE(src.GetStreams().size(), size_t{6});

    tcOptBlob16Pair pair;
    pair.flow = Blob(1);
    pair.sender = Blob(2);
    // Pairs grow by the same rule, from the one initial pair to three, with absent halves in the
    // gap.
    src.SetBlobPair(pair, 2);
    const auto pairs = src.GetBlobPairs();
    QCOMPARE(pairs.size(), size_t{3});
    QVERIFY(pairs[0] == tcOptBlob16Pair());
    QVERIFY(pairs[1] == tcOptBlob16Pair());
    QVERIFY(pairs[2] == pair);

    // The largest index still fits.
    src.SetStream(third, 255);
    // Index 255 needs 256 entries, a count that no longer fits in a byte. Keeping it in a uint8_t
    // would give 0.
    QCOMPARE(src.GetStreams().size(), size_t{256});
}

// SetStreams replaces the whole list, but an empty list is turned into a single default stream.
// SetBlobPairs has no such rule and really does leave nothing.
void tst_SignalRecords::setStreamsNeverLeavesNoStream()
{
    tcSrcSignal src;
    tcSrcStream a;
    a.port = 1;
    tcSrcStream b;
    b.port = 2;
    src.SetStreams({a, b});
    QCOMPARE(src.GetStreams().size(), size_t{2});
    QVERIFY(src.GetStream(1) == b);

    // Readers rely on stream 0 being there.
    src.SetStreams({});
    QCOMPARE(src.GetStreams().size(), size_t{1});
    QVERIFY(src.GetStream(0) == tcSrcStream());

    // Pairs, unlike streams, may be empty.
    src.SetBlobPairs({});
    QVERIFY(src.GetBlobPairs().empty());
}

// The leading fields take 2+1+2+1+8+1+1 = 16 bytes, and address, offset and width take 4+1+1 = 6
// more. The first part is read from any value of at least 16 bytes, the second only when the size
// is exactly 22, so 21 and 23 bytes both leave the address alone.
void tst_SignalRecords::streamFromBytes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<bool>("leading");
    QTest::addColumn<bool>("tail");

    QTest::newRow("empty") << 0 << false << false << false;
    QTest::newRow("15 bytes") << 15 << false << false << false;
    QTest::newRow("16 bytes") << 16 << false << true << false;
    QTest::newRow("20 bytes") << 20 << false << true << false;
    QTest::newRow("21 bytes") << 21 << false << true << false;
    QTest::newRow("22 bytes") << 22 << false << true << true;
    QTest::newRow("23 bytes") << 23 << false << true << false;
    // A null pointer must leave the stream unchanged even though the size claims a complete value.
    QTest::newRow("null with size 22") << 22 << true << false << false;
}

void tst_SignalRecords::streamFromBytes()
{
    QFETCH(int, size);
    QFETCH(bool, nullData);
    QFETCH(bool, leading);
    QFETCH(bool, tail);

    // The wire value has 22 bytes, and one more is added so that the row with 23 bytes has
    // something to copy.
    auto wire = HexBytes(kStreamWire);
    wire.push_back(0x99);
    // A copy of exactly `size` bytes, so the sanitizer sees any read beyond them.
    const std::vector<uint8_t> value(wire.begin(), wire.begin() + size);

    // Both streams start from the same marked values, and only the fields the row should touch are
    // replaced here. A field changed by mistake then differs just as a field that was missed does.
    tcSrcStream expected = MarkedStream();
    if (leading) {
        expected.port = 50000;
        expected.payloadType = 97;
        expected.samples = 48;
        expected.encodingType = 0x34;
        expected.gmid = {0x00, 0x1d, 0xc1, 0xff, 0xfe, 0x00, 0x00, 0x01};
        expected.refClock = 2;
        expected.domain = 42;
    }
    if (tail) {
        expected.streamAddress = 0xEF010203;
        expected.streamOffset = 4;
        expected.streamWidth = 8;
    }

    tcSrcStream s = MarkedStream();
    s.FromBytes(nullData ? nullptr : value.data(), value.size());
    QVERIFY(s == expected);
}

// Writes a stream behind existing bytes and reads it back. The result is 1 + 22 = 23 bytes, which
// is the size that FromBytes needs to take in the tail as well.
void tst_SignalRecords::streamToBytes()
{
    tcSrcStream s;
    s.port = 50000;
    s.payloadType = 97;
    s.samples = 48;
    s.encodingType = 0x1234; // only the low byte travels
    s.gmid = {0x00, 0x1d, 0xc1, 0xff, 0xfe, 0x00, 0x00, 0x01};
    s.refClock = 0x0102; // only the low byte travels
    s.domain = 42;
    s.streamAddress = 0xEF010203;
    s.streamOffset = 4;
    s.streamWidth = 8;

    // Appends after what is there.
    std::vector<uint8_t> out{0x55};
    s.ToBytes(out);
    auto expected = HexBytes("55");
    const auto wire = HexBytes(kStreamWire);
    expected.insert(expected.end(), wire.begin(), wire.end());
    QCOMPARE(out, expected);

    tcSrcStream back;
    back.FromBytes(wire.data(), wire.size());
    // The upper bytes of these two fields were lost on the wire: 0x1234 travels as 34 and 0x0102
    // as 02. The original is cut down in the same way before the two are compared.
    s.encodingType = 0x34;
    s.refClock = 0x02;
    QVERIFY(back == s);
}

void tst_SignalRecords::gmidText()
{
    tcSrcStream s;
    s.gmid = {0x00, 0x1D, 0xC1, 0xFF, 0xFE, 0x0A, 0xB0, 0x01};
    // Digits come out in lower case and small bytes keep their leading zero, so 0x0A is written as
    // 0a.
    QCOMPARE(s.GmidText(), std::string("00-1d-c1-ff-fe-0a-b0-01"));
}

// The text is split at the dashes and each part is read as hex into the byte at its position.
// Bytes without a part keep their old value, so setting a short text on a used stream mixes old
// and new.
void tst_SignalRecords::setGmidText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("gmid");

    // The grandmaster id starts as 11-22-33-44-55-66-77-88.
    QTest::newRow("full") << QByteArray("00-1d-c1-ff-fe-0a-b0-01")
                          << QByteArray("00 1d c1 ff fe 0a b0 01");
    QTest::newRow("upper case") << QByteArray("AB-CD-EF-00-01-02-03-04")
                                << QByteArray("ab cd ef 00 01 02 03 04");
    QTest::newRow("three parts keep the rest")
        << QByteArray("a-b-c") << QByteArray("0a 0b 0c 44 55 66 77 88");
    QTest::newRow("parts beyond eight ignored")
        << QByteArray("1-2-3-4-5-6-7-8-9-a") << QByteArray("01 02 03 04 05 06 07 08");
    // Only the low eight bits of a part are kept: 1ff gives ff and abcd gives cd.
    QTest::newRow("wide part cut to a byte")
        << QByteArray("1ff-abcd") << QByteArray("ff cd 33 44 55 66 77 88");
    // An empty or unreadable part still takes up its position. Here aa goes to byte 0, the two bad
    // parts put 0 into bytes 1 and 2, and bb lands in byte 3.
    QTest::newRow("empty and junk parts give 0")
        << QByteArray("aa--zz-bb") << QByteArray("aa 00 00 bb 55 66 77 88");
    // A text with nothing in it has no parts at all, so it changes no byte, whereas an empty part
    // between two dashes writes a 0.
    QTest::newRow("empty text") << QByteArray("") << QByteArray("11 22 33 44 55 66 77 88");
}

void tst_SignalRecords::setGmidText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, gmid);

    tcSrcStream s;
    s.gmid = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    s.SetGmidText(text.toStdString());
    // The expected id is kept in the table as hex text, so that a failing row can be read easily,
    // and becomes bytes only here.
    const auto expected = HexBytes(gmid.constData());
    QCOMPARE(std::vector<uint8_t>(s.gmid.begin(), s.gmid.end()), expected);
}

// The two setters differ in a single case: sixteen zero bytes mean absent to Set and a present
// value to SetBytes. Both take only a length of exactly 16, and 17 bytes are refused, not cut.
void tst_SignalRecords::optBlob16_data()
{
    QTest::addColumn<bool>("useSetBytes");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("present");

    QTest::newRow("Set 16 zero bytes") << false << 16 << 0 << false;
    QTest::newRow("Set 16 bytes") << false << 16 << 7 << true;
    QTest::newRow("Set 15 bytes") << false << 15 << 7 << false;
    QTest::newRow("Set 17 bytes") << false << 17 << 7 << false;
    QTest::newRow("Set nothing") << false << 0 << 0 << false;
    QTest::newRow("SetBytes 16 zero bytes") << true << 16 << 0 << true;
    QTest::newRow("SetBytes 16 bytes") << true << 16 << 7 << true;
    QTest::newRow("SetBytes 15 bytes") << true << 15 << 7 << false;
    QTest::newRow("SetBytes 17 bytes") << true << 17 << 7 << false;
    QTest::newRow("SetBytes nothing") << true << 0 << 0 << false;
}

void tst_SignalRecords::optBlob16()
{
    QFETCH(bool, useSetBytes);
    QFETCH(int, size);
    QFETCH(int, first);
    QFETCH(bool, present);

    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    // The row with size 0 has no first byte to write to.
    if (size > 0)
        bytes[0] = static_cast<uint8_t>(first);

    // Starts present, so a rejected value visibly clears it.
    tcOptBlob16 blob = Blob(0xEE);
    if (useSetBytes)
        blob.SetBytes(bytes);
    else
        blob.Set(bytes.data(), bytes.size());
    QCOMPARE(blob.IsPresent(), present);
    // An absent value gives an empty vector and not sixteen zeros, so the length alone tells
    // absent from an all-zero value.
    QCOMPARE(blob.ToBytes(), present ? bytes : std::vector<uint8_t>());

    blob.Clear();
    QVERIFY(!blob.IsPresent());
    QVERIFY(blob.ToBytes().empty());
}

// The copy constructor and the assignment are tried separately, and the original is changed only
// afterwards, so storage shared by either of them would show up as 02 in a copy.
void tst_SignalRecords::optBlob16CopyIsIndependent()
{
    tcOptBlob16 original = Blob(1);
    tcOptBlob16 copy(original);
    tcOptBlob16 assigned;
    assigned = original;
    original.SetBytes(Bytes16(2));
    QCOMPARE(copy.ToBytes(), Bytes16(1));
    QCOMPARE(assigned.ToBytes(), Bytes16(1));

    // Assigning an absent value makes the target absent.
    assigned = tcOptBlob16();
    QVERIFY(!assigned.IsPresent());
}

// A pair is two values of 16 bytes, so 32 is the least that can be read. With 31 bytes neither
// half is taken, and with 40 the last 8 are ignored.
void tst_SignalRecords::blobPairFromBytes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("present");

    QTest::newRow("31 bytes") << 31 << false;
    QTest::newRow("32 bytes") << 32 << true;
    QTest::newRow("40 bytes") << 40 << true;
    QTest::newRow("nothing") << 0 << false;
}

void tst_SignalRecords::blobPairFromBytes()
{
    QFETCH(int, size);
    QFETCH(bool, present);

    std::vector<uint8_t> value(static_cast<size_t>(size), 0);
    // Each byte holds its own index, so the first half must read 00 to 0f and the second 10 to 1f.
    // Halves that were swapped or shifted would not match.
    for (size_t i = 0; i < value.size(); ++i)
        value[i] = static_cast<uint8_t>(i);

    tcOptBlob16Pair pair;
    // Both halves start present, so a value that is too short must clear them and not merely leave
    // them alone.
    pair.flow = Blob(0xEE);
    pair.sender = Blob(0xEE);
    pair.FromBytes(value.data(), value.size());
    QCOMPARE(pair.flow.IsPresent(), present);
    QCOMPARE(pair.sender.IsPresent(), present);
    if (present) {
        QCOMPARE(pair.flow.ToBytes(), std::vector<uint8_t>(value.begin(), value.begin() + 16));
        QCOMPARE(pair.sender.ToBytes(),
                 std::vector<uint8_t>(value.begin() + 16, value.begin() + 32));
    }
}

// A pair is written only when both halves are present. One half alone adds no bytes, since 16
// bytes by themselves would not tell which half they are.
void tst_SignalRecords::blobPairToBytes()
{
    tcOptBlob16Pair pair;
    std::vector<uint8_t> out{0x55};
    pair.ToBytes(out);
    QCOMPARE(out, HexBytes("55"));

    pair.flow = Blob(1);
    pair.ToBytes(out);
    QCOMPARE(out, HexBytes("55"));

    pair.flow.Clear();
    pair.sender = Blob(2);
    pair.ToBytes(out);
    QCOMPARE(out, HexBytes("55"));

    // An all-zero identifier is present and travels.
    pair.flow.SetBytes(Bytes16(0));
    pair.ToBytes(out);
    // One earlier byte, sixteen zeros for the first half and sixteen bytes for the second make 33
    // in all.
    QCOMPARE(out, HexBytes("55"
                           "00000000000000000000000000000000"
                           "02000000000000000000000000000000"));
}

// Fills a source in fields of every kind, copies it in two ways, changes the original and then
// expects both copies to hold the old values.
void tst_SignalRecords::copiedSourceOwnsItsStreamsAndPairs()
{
    tcSrcSignal original;
    original.id = 0x00400001;
    original.SetName("Mic 1");
    original.width = 2;
    original.channels[1].card = 3;
    original.lio[11].inUse = 1;
    original.lio[11].SetHint("On air");
    original.packetType = 4;
    original.nmosId = Blob(9);
    tcSrcStream stream;
    stream.port = 5004;
    // Index 2 makes three streams, and index 1 below makes two pairs. These are the sizes the
    // copies must still have at the end.
    original.SetStream(stream, 2);
    tcOptBlob16Pair pair;
    pair.flow = Blob(1);
    pair.sender = Blob(2);
    original.SetBlobPair(pair, 1);

    const tcSrcSignal copy(original);
    tcSrcSignal assigned;
    assigned = original;

    // Change everything shared behind the original's back.
    original.SetStreamNumber(0xEF000009, 2);
    // Index 7 grows the original to eight streams, while the copies must stay at three.
    original.SetStream(stream, 7);
    original.SetBlobPair(tcOptBlob16Pair(), 1);
    original.nmosId.Clear();
    original.lio[11].SetHint("Off");

    for (const tcSrcSignal* s : std::initializer_list<const tcSrcSignal*>{&copy, &assigned}) {
        QCOMPARE(s->id, 0x00400001u);
        QCOMPARE(s->GetName(), std::string("Mic 1"));
        QCOMPARE(s->width, uint8_t{2});
        QCOMPARE(s->channels[1].card, uint8_t{3});
        QCOMPARE(s->lio[11].GetHint(), std::string("On air"));
        QCOMPARE(s->packetType, uint8_t{4});
        QCOMPARE(s->nmosId.ToBytes(), Bytes16(9));
        const auto streams = s->GetStreams();
        QCOMPARE(streams.size(), size_t{3});
        // Comparing the whole stream also shows that the address given to the original's stream 2
        // after the copying did not arrive here.
        QVERIFY(streams[2] == stream);
        const auto pairs = s->GetBlobPairs();
        QCOMPARE(pairs.size(), size_t{2});
        QVERIFY(pairs[1] == pair);
    }
}

// Follows one record through several holders and checks the destruction count after every step
// that could delete it.
void tst_SignalRecords::sharedPtrDeletesWithLastHolder()
{
    int destroyed = 0;
    {
        tlSrcPList chunk;
        chunk.firstChunk = true;
        chunk.list.emplace_back(std::make_unique<CountedSource>(destroyed));
        chunk.list.back()->id = 7;
        QCOMPARE(chunk.list.back().UseCount(), 1L);

        // Copying the chunk copies its pointers and not the records, so both lists point at the
        // same object and its use count is 2.
        tlSrcPList forDialogs = chunk;
        QVERIFY(forDialogs.firstChunk);
        QVERIFY(!forDialogs.lastChunk);
        QCOMPARE(forDialogs.list.front().get(), chunk.list.front().get());
        QCOMPARE(chunk.list.front().UseCount(), 2L);

        // Removing an entry from one copy leaves the other's record alone.
        forDialogs.list.front().Release();
        QVERIFY(!forDialogs.list.front());
        // Releasing an empty holder must do nothing. A second decrement here would take away the
        // share that the other list still owns.
        forDialogs.list.front().Release();
        forDialogs.list.clear();
        QCOMPARE(destroyed, 0);
        QCOMPARE(chunk.list.front().UseCount(), 1L);
        QCOMPARE(chunk.list.front()->id, 7u);

        // A further holder raises the count to 2. Replacing the chunk takes one share away, so the
        // record now lives through this pointer alone until it is released.
        tcSharedPtr<tcSrcSignal> last = chunk.list.front();
        chunk = tlSrcPList();
        QCOMPARE(destroyed, 0);
        last.Release();
        QCOMPARE(destroyed, 1);
        // The record is already gone, so this must not delete it a second time. The count is
        // checked once more after the block.
        last.Release();
    }
    QCOMPARE(destroyed, 1);

    // The holder's end deletes too.
    {
        const tcSharedPtr<tcSrcSignal> only(std::make_unique<CountedSource>(destroyed));
        // Two holders of one record end together at the brace, which may add only one to the
        // count: 1 becomes 2.
        const tcSharedPtr<tcSrcSignal> second = only;
        QCOMPARE((*second).id, 0xFFFFu);
    }
    QCOMPARE(destroyed, 2);
}

// The mutex counts nested locks by one thread, so the outer level shows how often the scoped lock
// let go. Its unlock returns 0 while a level was held and -1 when none was.
void tst_SignalRecords::scopedLockUnlocksOnce()
{
    tcMutex mutex;
    mutex.lock(); // an outer holder
    {
        tcScopedLock lock(mutex);
        lock.Unlock();
        // The second call and the destructor must both do nothing. If either unlocked again, the
        // outer level would be lost and the first unlock after the block would return -1.
        lock.Unlock();
    }
    // Exactly the outer level is left.
    QCOMPARE(mutex.unlock(), 0);
    QCOMPARE(mutex.unlock(), -1);

    {
        tcScopedLock lock(mutex);
        QVERIFY(mutex.get_owner() != 0);
    }
    // This time the destructor had to release the lock, and -1 shows that no level is left.
    QCOMPARE(mutex.unlock(), -1);
}

void tst_SignalRecords::concurrentStreamAccess()
{
    // A writer grows and shrinks the vectors (reallocating them) while a reader copies them out,
    // alone and with the whole record. Without the lock the sanitizer build sees freed memory read.
    tcSrcSignal source;
    // Atomic because one thread writes it while the other polls it. A plain bool would be a data
    // race.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 3000; ++i) {
            tcSrcStream s;
            // Port and address carry the same counter, which stays below 3000 and so fits in 16
            // bits. The reader can then spot a stream put together from two different writes.
            s.port = static_cast<uint16_t>(i);
            s.streamAddress = static_cast<uint32_t>(i);
            source.SetStream(s, static_cast<uint8_t>(i % 9));
            source.SetStreamNumber(static_cast<uint32_t>(i), static_cast<uint8_t>(i % 9));
            tcOptBlob16Pair pair;
            pair.flow = Blob(static_cast<uint8_t>(i));
            source.SetBlobPair(pair, static_cast<uint8_t>(i % 5));
            // The stream index runs from 0 to 8, so the list has grown to nine when it is cut back
            // to one, and the pairs are emptied at the same time. The next round then has to grow
            // both again.
            if (i % 9 == 8) {
                source.SetStreams({s});
                source.SetBlobPairs({});
            }
        }
        done = true;
    });

    // Faults are counted and checked after the join. A failing QCOMPARE returns from the function,
    // and destroying a thread that has not been joined ends the whole program.
    int bad = 0;
    int rounds = 0;
    // The body comes before the test of the flag, so there is at least one round even if the
    // writer finishes first.
    do {
        // Default streams are left out of the check because they fill gaps with port 50100 and
        // address 0, which do not match each other.
        for (const auto& s : source.GetStreams())
            if (!(s == tcSrcStream()) && s.port != (s.streamAddress & 0xFFFF))
                ++bad;
        const tcSrcSignal copy(source);
        // A source has at least one stream at every moment, and the pair index i % 5 allows at
        // most five pairs. The pairs may be empty, so only their upper limit is tested.
        if (copy.GetStreams().empty() || copy.GetBlobPairs().size() > 5)
            ++bad;
        ++rounds;
    } while (!done);
    writer.join();

    QCOMPARE(bad, 0);
    QVERIFY(rounds > 0);
}

// Runs the tests without a graphical application, so no display is needed. The moc output is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_SignalRecords)
#include "tst_SignalRecords.moc"
