/*
 * Checks that the audio records turn message bodies into fields and back again. Each test row
 * names its record by a string, and DecodeAs, EncodeSample and ChunksOf map that string to a
 * record type, so the row and the function it reaches must spell it alike. Decoding rows compare
 * the text built by the Describe overloads, then the result code. Encoding rows compare exact
 * bytes. Chunk rows send a long numbered list through repeated Encode calls, decode each body and
 * compare the rejoined list with the original. A failure inside a helper ends the process through
 * qFatal.
 */
#include "common/core/AudioMessages.h"

#include "tests/support/HexBytes.h"
#include "tests/support/RecordTests.h"

#include <QtTest>

using namespace tcIddK7Gui;

namespace {

using Bytes = std::vector<uint8_t>;

// The fold appends the values from left to right, so the text keeps the order of the arguments.
// Small integers and bools are promoted to int, which makes uint8_t 5 print as "5" rather than as
// a character, and true as "1".
template <class... T>
QString Join(const T&... values)
{
    QStringList parts;
    (parts << ... << QString::number(values));
    return parts.join('/');
}

// Each record as text, member by member, so that a field bound to the wrong element shows.
QString Describe(const tcGainInfoEntry& e)
{
    return Join(e.card, e.circuit, e.level, e.minimum, e.maximum, e.step);
}
QString Describe(const tcGainLevelEntry& e)
{
    return Join(e.card, e.circuit, e.level);
}
QString Describe(const tcGainLevel2Entry& e)
{
    return Join(e.signalId, e.gain, e.secondGain);
}
QString Describe(const tcSilenceEntry& e)
{
    return Join(e.dstId, e.threshold, e.failoverDuration, e.failbackDuration, e.autoFailover,
                e.autoFailback);
}
QString Describe(const tcPhantomEntry& e)
{
    return Join(e.card, e.circuit, e.on);
}
QString Describe(const tcVMixOutputEntry& e)
{
    return Join(e.output, e.level, e.on);
}
QString Describe(const tcVMixInputEntry& e)
{
    return Join(e.input, e.on);
}
QString Describe(const tcVMixInputBusEntry& e)
{
    return Join(e.input, e.bus, e.level, e.secondLevel, e.rampUp, e.rampDown);
}

// Joins the entries with spaces, so an empty list gives an empty text. The entry overloads must
// stay above this template: the call below depends on Entry, and argument-dependent lookup does
// not search this unnamed namespace, so only overloads already declared here are found.
template <class Entry>
QString Describe(const std::vector<Entry>& entries)
{
    QStringList parts;
    for (const Entry& e : entries)
        parts << Describe(e);
    return parts.join(' ');
}

QString Describe(const tcGainInfo& r)
{
    return Describe(r.entries);
}
QString Describe(const tcGainLevel& r)
{
    return Describe(r.entries);
}
QString Describe(const tcGainLevel2& r)
{
    return Describe(r.entries);
}
QString Describe(const tcSilenceConfig& r)
{
    return Describe(r.entries);
}
QString Describe(const tcSilenceManual& r)
{
    return Join(r.dstId, r.mux);
}
QString Describe(const tcPhantomPower& r)
{
    return Describe(r.entries);
}
QString Describe(const tcVMixOutput& r)
{
    return QString::number(r.mixer) + ": " + Describe(r.entries);
}
QString Describe(const tcVMixSetup& r)
{
    // The name goes last because it is free text. When it is empty the slash remains, as in
    // "255/0/4/".
    return Join(r.mixer, r.enabled, r.element201) + "/" + QString::fromStdString(r.name);
}
QString Describe(const tcVMixInput& r)
{
    return QString::number(r.mixer) + ": " + Describe(r.entries);
}
QString Describe(const tcVMixInputBus& r)
{
    return QString::number(r.mixer) + ": " + Describe(r.entries);
}
QString Describe(const tcVMixInputDuck& r)
{
    return Join(r.mixer, r.input, r.bus, r.duckOn);
}
QString Describe(const tcVMixLioConfig& r)
{
    QStringList values;
    for (uint32_t value : r.values)
        values << QString::number(value);
    return QString::number(r.mixer) + ": " + values.join(' ');
}

// The record is described whatever Decode returns, so a row that expects a non-zero result can
// still check which fields were filled and which kept their defaults.
template <class R>
QString DecodeAndDescribe(const Bytes& body, int& result)
{
    R record;
    result = record.Decode(body.data(), body.size());
    return Describe(record);
}

// Decodes `body` as the record named `kind`.
QString DecodeAs(const QString& kind, const Bytes& body, int& result)
{
    if (kind == "GainInfo")
        return DecodeAndDescribe<tcGainInfo>(body, result);
    if (kind == "GainLevel")
        return DecodeAndDescribe<tcGainLevel>(body, result);
    if (kind == "GainLevel2")
        return DecodeAndDescribe<tcGainLevel2>(body, result);
    if (kind == "SilenceConfig")
        return DecodeAndDescribe<tcSilenceConfig>(body, result);
    if (kind == "SilenceManual")
        return DecodeAndDescribe<tcSilenceManual>(body, result);
    if (kind == "PhantomPower")
        return DecodeAndDescribe<tcPhantomPower>(body, result);
    if (kind == "VMixOutput")
        return DecodeAndDescribe<tcVMixOutput>(body, result);
    if (kind == "VMixSetup")
        return DecodeAndDescribe<tcVMixSetup>(body, result);
    if (kind == "VMixInput")
        return DecodeAndDescribe<tcVMixInput>(body, result);
    if (kind == "VMixInputBus")
        return DecodeAndDescribe<tcVMixInputBus>(body, result);
    if (kind == "VMixInputDuck")
        return DecodeAndDescribe<tcVMixInputDuck>(body, result);
    if (kind == "VMixLioConfig")
        return DecodeAndDescribe<tcVMixLioConfig>(body, result);
    // Reached when a data row uses a name that has no branch above. Stopping here keeps a
    // misspelled row from being taken for a decoding result.
    qFatal("unknown record kind");
    return {};
}

// A sample of the record named `kind`, every field away from its default, encoded.
Bytes EncodeSample(const QString& kind)
{
    if (kind == "GainInfo") {
        tcGainInfo r;
        r.entries = {{1, 2, -30, -900, 150, 5}};
        return EncodeChecked(r);
    }
    if (kind == "GainLevel") {
        tcGainLevel r;
        r.entries = {{1, 2, -30}, {3, 4, 60}};
        return EncodeChecked(r);
    }
    if (kind == "GainLevel2") {
        tcGainLevel2 r;
        r.entries = {{0x00C00005, -100, 25}};
        return EncodeChecked(r);
    }
    if (kind == "SilenceConfig") {
        tcSilenceConfig r;
        // The two entries have opposite failover and failback flags, so an encoder that swapped
        // the two elements would produce different bytes.
        r.entries = {{0x00C00201, -3000, 5, 7, true, false},
                     {0x00C00202, -2000, 9, 11, false, true}};
        return EncodeChecked(r);
    }
    if (kind == "SilenceManual") {
        tcSilenceManual r;
        r.dstId = 0x00C00201;
        r.mux = 2;
        return EncodeChecked(r);
    }
    if (kind == "PhantomPower") {
        tcPhantomPower r;
        r.entries = {{0, 3, true}};
        return EncodeChecked(r);
    }
    if (kind == "VMixOutput") {
        tcVMixOutput r;
        r.mixer = 1;
        r.entries = {{2, -60, true}};
        return EncodeChecked(r);
    }
    if (kind == "VMixSetup") {
        tcVMixSetup r;
        r.mixer = 0;
        r.enabled = true;
        r.element201 = 4;
        r.name = "Mix A";
        return EncodeChecked(r);
    }
    if (kind == "VMixInput") {
        tcVMixInput r;
        r.mixer = 1;
        // The second entry is off, which shows that a false flag is written out as 00 and not left
        // out.
        r.entries = {{3, true}, {4, false}};
        return EncodeChecked(r);
    }
    if (kind == "VMixInputBus") {
        tcVMixInputBus r;
        r.mixer = 0;
        r.entries = {{5, 1, -10, 20, 3, 4}};
        return EncodeChecked(r);
    }
    if (kind == "VMixInputDuck") {
        tcVMixInputDuck r;
        r.mixer = 1;
        r.input = 6;
        r.bus = 2;
        r.duckOn = true;
        return EncodeChecked(r);
    }
    if (kind == "VMixLioConfig") {
        tcVMixLioConfig r;
        r.mixer = 1;
        // Each slot gets its index plus one, so no value is zero and no two are equal. A value
        // written under the wrong code then shows.
        for (size_t i = 0; i < tcVMixLioConfig::kCodeCount; ++i)
            r.values[i] = uint32_t(i + 1);
        return EncodeChecked(r);
    }
    qFatal("unknown record kind");
    return {};
}

// The encoded fields of one entry without the container around them. CheckChunks compares these
// bytes, which covers the encoded fields of any entry type without needing an equality operator.
template <class Entry>
Bytes EntryBytes(const Entry& entry)
{
    Bytes out;
    TlvEncodeFields(entry, out);
    return out;
}

// Sends a whole list the way the senders do: encode, drop the entries that went out, repeat.
template <class R>
std::vector<Bytes> SendInChunks(R record)
{
    std::vector<Bytes> bodies;
    // The number of entries at the end of the list that Encode did not fit into the body.
    size_t remaining = 0;
    // The body runs at least once, so an empty list still yields one body.
    do {
        Bytes body;
        remaining = record.Encode(body);
        bodies.push_back(body);
        // The entries that went out are at the front. With 2000 mixer outputs, the first call
        // sends 713 and returns 1287, so everything before the last 1287 entries is erased. The
        // record is a copy, so the caller's list stays whole for the comparison.
        record.entries.erase(record.entries.begin(),
                             record.entries.end() - static_cast<std::ptrdiff_t>(remaining));
    } while (remaining != 0 && bodies.size() < 100);
    return bodies;
}

// Sends `record` in chunks and checks each body and the reassembled list; returns the number of
// bodies. `head` is what every body must start with.
template <class R>
int CheckChunks(const R& record, const Bytes& head)
{
    const std::vector<Bytes> bodies = SendInChunks(record);
    std::vector<Bytes> received;
    for (const Bytes& body : bodies) {
        // An empty head matches every body, so records without a mixer are checked for length
        // alone.
        if (body.size() > kFrameMaxPayload || !std::equal(head.begin(), head.end(), body.begin()))
            qFatal("chunk too long or without its head");
        // A fresh record for each body, so each one must be decodable by itself and nothing
        // carries over from the body before.
        R chunk;
        (void)chunk.Decode(body.data(), body.size());
        for (const auto& entry : chunk.entries)
            received.push_back(EntryBytes(entry));
    }
    // The sizes must agree before the loop below, which uses one index for both lists.
    if (received.size() != record.entries.size())
        qFatal("entries lost or added");
    // Comparing by position, not as a set, also catches entries that arrive complete but in
    // another order.
    for (size_t i = 0; i < received.size(); ++i)
        if (received[i] != EntryBytes(record.entries[i]))
            qFatal("entry changed or out of order");
    return int(bodies.size());
}

// Numbered entries of each list, so that order and content show after reassembly.
void Number(tcGainLevelEntry& e, int i)
{
    // The circuit equals the index and identifies the entry, while the level runs the opposite
    // way, so mixing up the two is visible.
    e = {uint8_t(i % 4), uint16_t(i), int16_t(-i)};
}
void Number(tcGainLevel2Entry& e, int i)
{
    e = {uint32_t(0x00C00000 + i), int16_t(-i), int16_t(i)};
}
void Number(tcSilenceEntry& e, int i)
{
    // The flags follow different divisors, so they part ways at many indexes: entry 2 is on and
    // off, entry 3 is off and on.
    e = {uint32_t(0x00C00000 + i), int16_t(-i), uint16_t(i),
         uint16_t(i + 1),          i % 2 == 0,  i % 3 == 0};
}
void Number(tcPhantomEntry& e, int i)
{
    // The card stays between 0 and 3. Decoding drops phantom entries whose card is 255, so letting
    // the index run into that value would look like lost entries.
    e = {uint8_t(i % 4), uint16_t(i), i % 2 == 0};
}
void Number(tcVMixOutputEntry& e, int i)
{
    e = {uint16_t(i), int16_t(-i), i % 2 == 0};
}
void Number(tcVMixInputEntry& e, int i)
{
    e = {uint16_t(i), i % 2 == 0};
}
void Number(tcVMixInputBusEntry& e, int i)
{
    // The last two fields hold the low and high byte of the index: entry 300 gets 44 and 1. The
    // bus wraps at 8 and so stays clear of its "missing" value, 255.
    e = {uint16_t(i), uint8_t(i % 8), int16_t(-i), int16_t(i), uint8_t(i), uint8_t(i >> 8)};
}

// Builds a list of `count` entries, picking the Number overload by the record's entry type. Those
// overloads must be declared above this template for the call to find them.
template <class R>
R Numbered(int count)
{
    R record;
    record.entries.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        Number(record.entries[size_t(i)], i);
    return record;
}

// As Numbered, with the mixer set as well. Encode has to repeat that mixer in each body, since a
// receiver decodes the bodies separately.
template <class R>
R NumberedMixer(int count, uint8_t mixer)
{
    R record = Numbered<R>(count);
    record.mixer = mixer;
    return record;
}

// Runs the chunk check for the record named `kind`; mixer records use mixer 1.
int ChunksOf(const QString& kind, int count)
{
    // Must match the mixer number passed to NumberedMixer below, because each body is compared
    // with these bytes at its start.
    const Bytes mixerHead = El(172, "01");
    if (kind == "GainLevel")
        return CheckChunks(Numbered<tcGainLevel>(count), {});
    if (kind == "GainLevel2")
        return CheckChunks(Numbered<tcGainLevel2>(count), {});
    if (kind == "SilenceConfig")
        return CheckChunks(Numbered<tcSilenceConfig>(count), {});
    if (kind == "PhantomPower")
        return CheckChunks(Numbered<tcPhantomPower>(count), {});
    if (kind == "VMixOutput")
        return CheckChunks(NumberedMixer<tcVMixOutput>(count, 1), mixerHead);
    if (kind == "VMixInput")
        return CheckChunks(NumberedMixer<tcVMixInput>(count, 1), mixerHead);
    if (kind == "VMixInputBus")
        return CheckChunks(NumberedMixer<tcVMixInputBus>(count, 1), mixerHead);
    qFatal("unknown record kind");
    return 0;
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row.
class tst_AudioMessages : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void encodesInOrder_data();
    void encodesInOrder();
    void chunks_data();
    void chunks();
};

// The expected text lists fields in the order used by Describe, not in the order of the elements
// in the body. The result is 0 on success and 1 when a record that needs a mixer has none.
void tst_AudioMessages::decodes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("result");

    // The second entry lacks elements 97, 98 and 99, so minimum and maximum stay 0 and the step
    // takes its default of 100.
    QTest::newRow("gain info, full entry and one without range or step")
        << "GainInfo"
        << El(95, El(22, "01") + El(23, "0002") + El(96, "ffe2") + El(97, "fc7c") + El(98, "0096") +
                      El(99, "0005")) +
               El(95, El(22, "00") + El(23, "0007") + El(96, "0010"))
        << "1/2/-30/-900/150/5 0/7/16/0/0/100" << 0;
    // An empty container still counts as an entry, made up of defaults. Element 500 is skipped
    // both between the containers and inside one, without disturbing its neighbours.
    QTest::newRow("gain info, empty container and unknown elements")
        << "GainInfo" << El(95, Bytes{}) + El(500, "01") + El(95, El(500, "00") + El(23, "0003"))
        << "255/65535/0/0/0/100 255/3/0/0/0/100" << 0;
    // The second entry has its elements in reverse order and decodes the same way. The entries
    // themselves keep their order in the body.
    QTest::newRow("gain level, in body order")
        << "GainLevel"
        << El(95, El(22, "02") + El(23, "0010") + El(96, "fff6")) +
               El(95, El(96, "0001") + El(23, "0011") + El(22, "03"))
        << "2/16/-10 3/17/1" << 0;
    // 00c00005 is 12582917 in decimal and ff9c is -100. The second entry has no signal and is kept
    // with the default id 65535.
    QTest::newRow("gain level2") << "GainLevel2"
                                 << El(95, El(16, "00c00005") + El(96, "ff9c") + El(100, "0019")) +
                                        El(95, El(96, "0002"))
                                 << "12582917/-100/25 65535/2/0" << 0;
    QTest::newRow("silence entry without elements takes defaults")
        << "SilenceConfig" << El(112, Bytes{}) << "65535/-4000/20/20/0/0" << 0;
    QTest::newRow("silence entry with every element")
        << "SilenceConfig"
        << El(112, El(17, "00c00201") + El(107, "f448") + El(108, "0005") + El(109, "0007") +
                       El(110, "01") + El(111, "01"))
        << "12583425/-3000/5/7/1/1" << 0;
    // The elements come in the opposite order to the one the encoder writes, so decoding must not
    // depend on position.
    QTest::newRow("silence manual")
        << "SilenceManual" << El(113, "02") + El(17, "00c00201") << "12583425/2" << 0;
    // This record has no mixer to miss, so an empty body succeeds with defaults.
    QTest::newRow("silence manual, empty body") << "SilenceManual" << Bytes{} << "65535/0" << 0;
    // A card of ff counts as absent, just like a missing element, while card 0 is a real card and
    // is kept.
    QTest::newRow("phantom entries without a card are dropped")
        << "PhantomPower"
        << El(179, El(23, "0001") + El(182, "01")) + El(179, El(22, "ff") + El(23, "0002")) +
               El(179, El(22, "00") + El(23, "0003") + El(182, "01"))
        << "0/3/1" << 0;
    // The mixer is found even after the entries. The second container has a level but no output,
    // so it is dropped.
    QTest::newRow("output mixer after its entries")
        << "VMixOutput"
        << El(95, El(175, "0002") + El(96, "ffc4") + El(173, "01")) + El(95, El(96, "0001")) +
               El(172, "01")
        << "1: 2/-60/1" << 0;
    // The missing mixer sets the result to 1, yet the entry is still decoded. Output 0 is a valid
    // number, not a sign of absence.
    QTest::newRow("output mixer missing")
        << "VMixOutput" << El(95, El(175, "0000")) << "255: 0/0/0" << 1;
    // The third value is the default of element201, which is 1 and not 0.
    QTest::newRow("setup without 201")
        << "VMixSetup" << El(172, "00") + El(173, "01") + El(83, Text("Mix A")) << "0/1/1/Mix A"
        << 0;
    QTest::newRow("setup without mixer") << "VMixSetup" << El(201, "0004") << "255/0/4/" << 1;
    // An explicit 255 gives the same result as no mixer at all, because that value is the default
    // that marks one as missing.
    QTest::newRow("setup with mixer 255") << "VMixSetup" << El(172, "ff") << "255/0/1/" << 1;
    QTest::newRow("mixer inputs, one without input dropped")
        << "VMixInput"
        << El(172, "01") + El(179, El(173, "01")) + El(179, El(175, "0003") + El(173, "01"))
        << "1: 3/1" << 0;
    // The first container lacks the bus and the second lacks the input. Only the third has both,
    // and it alone is kept.
    QTest::newRow("input bus entries need input and bus")
        << "VMixInputBus"
        << El(172, "00") + El(179, El(175, "0005")) + El(179, El(174, "01")) +
               El(179, El(175, "0005") + El(174, "01") + El(96, "fff6") + El(100, "0014") +
                           El(176, "03") + El(177, "04"))
        << "0: 5/1/-10/20/3/4" << 0;
    QTest::newRow("duck") << "VMixInputDuck"
                          << El(172, "01") + El(175, "0006") + El(174, "02") + El(200, "01")
                          << "1/6/2/1" << 0;
    QTest::newRow("duck without mixer")
        << "VMixInputDuck" << El(200, "01") << "255/65535/255/1" << 1;
    // The codes have gaps, so a value is stored by the position of its code in the list and not by
    // the code itself: 0, 1, 4, 6, 7, 8, 35, 36, 37, 38. Hex 0024 is 36, the eighth code, so 7
    // lands in slot 7 counting from 0.
    QTest::newRow("lio config, code 36 gets 7")
        << "VMixLioConfig" << El(172, "01") + El(26, "0024") + El(192, "00000007")
        << "1: 0 0 0 0 0 0 0 7 0 0" << 0;
    // Code 5 falls in a gap between 4 and 6. Its value must vanish rather than land in a
    // neighbouring slot.
    QTest::newRow("lio config, code 5 has no value")
        << "VMixLioConfig" << El(172, "01") + El(26, "0005") + El(192, "00000007")
        << "1: 0 0 0 0 0 0 0 0 0 0" << 0;
    // A value uses up the code before it, so the 9 has no code left and does not overwrite the 3.
    QTest::newRow("lio config, second value after one code dropped")
        << "VMixLioConfig"
        << El(172, "01") + El(26, "0000") + El(192, "00000003") + El(192, "00000009")
        << "1: 3 0 0 0 0 0 0 0 0 0" << 0;
    QTest::newRow("lio config, value without code dropped")
        << "VMixLioConfig" << El(192, "00000003") + El(172, "01") << "1: 0 0 0 0 0 0 0 0 0 0" << 0;
    // The two-byte value is ignored and does not use up code 38. The following four-byte value
    // therefore still goes to the last slot.
    QTest::newRow("lio config, short value keeps the code waiting")
        << "VMixLioConfig" << El(172, "01") + El(26, "0026") + El(192, "0003") + El(192, "00000004")
        << "1: 0 0 0 0 0 0 0 0 0 4" << 0;
    // A one-byte code must not be read as 0, or the 4 would appear in the first slot.
    QTest::newRow("lio config, malformed code names no function")
        << "VMixLioConfig" << El(172, "01") + El(26, "00") + El(192, "00000004")
        << "1: 0 0 0 0 0 0 0 0 0 0" << 0;
    QTest::newRow("lio config without mixer")
        << "VMixLioConfig" << El(26, "0001") + El(192, "00000002") << "255: 0 2 0 0 0 0 0 0 0 0"
        << 1;
}

void tst_AudioMessages::decodes()
{
    QFETCH(QString, kind);
    QFETCH(Bytes, body);
    QFETCH(QString, expected);
    QFETCH(int, result);

    // No row expects -1, so the starting value cannot pass for a real result.
    int got = -1;
    // This comparison has to come first, because the call inside it is what sets `got`.
    QCOMPARE(DecodeAs(kind, body, got), expected);
    QCOMPARE(got, result);
}

// Decoding accepts elements in any order, but the encoder must keep to one. These rows pin that
// order along with the width of each value.
void tst_AudioMessages::encodesInOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Bytes>("expected");

    QTest::newRow("gain info") << "GainInfo"
                               << El(95, El(22, "01") + El(23, "0002") + El(96, "ffe2") +
                                             El(97, "fc7c") + El(98, "0096") + El(99, "0005"));
    QTest::newRow("gain level") << "GainLevel"
                                << El(95, El(22, "01") + El(23, "0002") + El(96, "ffe2")) +
                                       El(95, El(22, "03") + El(23, "0004") + El(96, "003c"));
    QTest::newRow("gain level2") << "GainLevel2"
                                 << El(95, El(16, "00c00005") + El(96, "ff9c") + El(100, "0019"));
    QTest::newRow("silence config")
        << "SilenceConfig"
        << El(112, El(17, "00c00201") + El(107, "f448") + El(108, "0005") + El(109, "0007") +
                       El(110, "01") + El(111, "00")) +
               El(112, El(17, "00c00202") + El(107, "f830") + El(108, "0009") + El(109, "000b") +
                           El(110, "00") + El(111, "01"));
    // The destination is written before element 113, although decoding also takes them the other
    // way round.
    QTest::newRow("silence manual") << "SilenceManual" << El(17, "00c00201") + El(113, "02");
    QTest::newRow("phantom power")
        << "PhantomPower" << El(179, El(22, "00") + El(23, "0003") + El(182, "01"));
    QTest::newRow("output mixer") << "VMixOutput"
                                  << El(172, "01") +
                                         El(95, El(175, "0002") + El(96, "ffc4") + El(173, "01"));
    QTest::newRow("setup") << "VMixSetup"
                           << El(172, "00") + El(173, "01") + El(201, "0004") +
                                  El(83, Text("Mix A"));
    QTest::newRow("mixer inputs") << "VMixInput"
                                  << El(172, "01") + El(179, El(175, "0003") + El(173, "01")) +
                                         El(179, El(175, "0004") + El(173, "00"));
    QTest::newRow("input bus") << "VMixInputBus"
                               << El(172, "00") +
                                      El(179, El(175, "0005") + El(174, "01") + El(96, "fff6") +
                                                  El(100, "0014") + El(176, "03") + El(177, "04"));
    QTest::newRow("duck") << "VMixInputDuck"
                          << El(172, "01") + El(175, "0006") + El(174, "02") + El(200, "01");
    // Each code is followed directly by its value, which decoding relies on to pair them. Slot 3
    // holds 4 and belongs to code 6, hence 0006 and then 00000004.
    QTest::newRow("lio config, ten pairs in code order")
        << "VMixLioConfig"
        << El(172, "01") + El(26, "0000") + El(192, "00000001") + El(26, "0001") +
               El(192, "00000002") + El(26, "0004") + El(192, "00000003") + El(26, "0006") +
               El(192, "00000004") + El(26, "0007") + El(192, "00000005") + El(26, "0008") +
               El(192, "00000006") + El(26, "0023") + El(192, "00000007") + El(26, "0024") +
               El(192, "00000008") + El(26, "0025") + El(192, "00000009") + El(26, "0026") +
               El(192, "0000000a");
}

void tst_AudioMessages::encodesInOrder()
{
    QFETCH(QString, kind);
    QFETCH(Bytes, expected);

    QCOMPARE(EncodeSample(kind), expected);
}

// Each element has 4 bytes in front of its value, and so does the container around an entry. The
// body counts below follow from the entry sizes and the same limit as in the first row.
void tst_AudioMessages::chunks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("bodies");

    // An output entry is 21 bytes and the mixer 5: 5 + 713 * 21 = 14978 leaves no room for one
    // more entry and the 4 bytes the encoder keeps free; without the mixer counted, 714 would fit.
    QTest::newRow("713 mixer outputs fill one body") << "VMixOutput" << 713 << 1;
    QTest::newRow("714 mixer outputs need two") << "VMixOutput" << 714 << 2;
    // Two full bodies carry 1426 entries, and the third takes the other 574.
    QTest::newRow("2000 mixer outputs") << "VMixOutput" << 2000 << 3;
    QTest::newRow("empty list is one body") << "VMixInput" << 0 << 1;
    // An entry is 15 bytes and 999 fit after the mixer. Three bodies carry 2997, so the last three
    // entries need a fourth.
    QTest::newRow("3000 mixer inputs") << "VMixInput" << 3000 << 4;
    // At 37 bytes an entry, 405 fit in a body; seven bodies carry 2835.
    QTest::newRow("3000 input bus entries") << "VMixInputBus" << 3000 << 8;
    // As large as an output entry, at 21 bytes, but with no mixer in front, so 714 fit.
    QTest::newRow("3000 gain levels") << "GainLevel" << 3000 << 5;
    QTest::newRow("3000 signal gains") << "GainLevel2" << 3000 << 5;
    // At 40 bytes an entry, 374 fit; five bodies carry 1870.
    QTest::newRow("2000 silence entries") << "SilenceConfig" << 2000 << 6;
    // At 20 bytes an entry, 749 fit. Four bodies carry 2996, which leaves four entries for the
    // fifth.
    QTest::newRow("3000 phantom entries") << "PhantomPower" << 3000 << 5;
}

void tst_AudioMessages::chunks()
{
    QFETCH(QString, kind);
    QFETCH(int, count);
    QFETCH(int, bodies);

    QCOMPARE(ChunksOf(kind, count), bodies);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_AudioMessages)
#include "tst_AudioMessages.moc"
