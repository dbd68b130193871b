/*
 * Checks decoding and encoding of LIO functions, salvos, pin configurations and associated
 * connections. The Summary overloads flatten entries into short strings, so a row needs just one
 * expected text per record and a failure shows the whole entry. Small builders make entries whose
 * fields follow from a number, which makes mixed-up entries visible. SendAll drives an encoder
 * through a long list body by body, removes what was sent and gathers what decoding returns. The
 * closing tests cover entries too large to send and a body cut at every possible length.
 */
#include "common/core/LioMessages.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

using namespace tcIddK7Gui;

namespace {

using Bytes = std::vector<uint8_t>;

// Summaries that show every field, so that one string compares a whole entry.
QString Summary(const std::list<tcConnection>& connections)
{
    QStringList parts;
    // Ids print as hex without leading zeros, and a trailing L marks a lock override: destination
    // 0x00C00202, source 0x00C00006 and a set flag give "c00202>c00006L".
    for (const tcConnection& c : connections)
        parts << QStringLiteral("%1>%2%3")
                     .arg(c.dstId, 0, 16)
                     .arg(c.srcId, 0, 16)
                     .arg(c.lockOverride ? "L" : "");
    return parts.join(',');
}

QString Summary(const tcLioDataEntry& e)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(e.code)
        .arg(QString::fromStdString(e.name))
        .arg(e.unconnectedState)
        .arg(e.shared);
}

QString Summary(const tcSalvo& s)
{
    return QStringLiteral("%1:%2:%3")
        .arg(s.number)
        .arg(QString::fromStdString(s.GetName()))
        .arg(Summary(s.connections));
}

// Taking the base type lets this overload serve both GPIO pins and surface pins. Elements 153 and
// 154 are printed without a separator, so "10" means that the first is 1 and the second 0.
QString Summary(const tcPinEntry& p)
{
    QStringList presets;
    for (const tcPinPreset& preset : p.presets)
        presets << QStringLiteral("%1/%2/%3")
                       .arg(preset.unitId)
                       .arg(preset.processorInput)
                       .arg(preset.preset);
    return QStringLiteral("%1:%2:%3%4:%5:%6:%7:[%8]")
        .arg(p.surfaceNumber)
        .arg(p.pinCircuit)
        .arg(p.element153)
        .arg(p.element154)
        .arg(p.dstId, 0, 16)
        .arg(p.srcId, 0, 16)
        .arg(p.salvoNumber)
        .arg(presets.join(' '));
}

QString Summary(const tcAssociatedConnections& a)
{
    return QStringLiteral("%1<%2:%3")
        .arg(a.triggerDstId, 0, 16)
        .arg(a.triggerSrcId, 0, 16)
        .arg(Summary(a.connections));
}

// Overload resolution picks the Summary for the entry type. The " | " separator is repeated by
// hand where the chunk tests join partial results, so both places must change together.
template <class List>
QString Summaries(const List& list)
{
    QStringList parts;
    for (const auto& entry : list)
        parts << Summary(entry);
    return parts.join(" | ");
}

// What decoding a body gave: the flags and the entries.
template <class R>
QString Decoded(const R& record, const QString& entries)
{
    // The flags print as two digits, opening mark first. A record without entries therefore ends
    // in a space, as in "00 ", and the expected strings in the rows need that space.
    return QStringLiteral("%1%2 %3").arg(record.firstChunk).arg(record.lastChunk).arg(entries);
}

// Neighbouring codes differ in several fields at once: 1000 gives "1000:Fn1000:1:0" and 1001 gives
// "1001:Fn1001:2:1".
tcLioDataEntry LioEntry(uint16_t code)
{
    tcLioDataEntry e;
    e.code = code;
    e.name = "Fn" + std::to_string(code);
    e.unconnectedState = uint8_t(code % 3);
    e.shared = code % 2;
    return e;
}

// Source ids start at a thousand times the salvo number, so connections of different salvos can't
// be confused while each has fewer than 1000. Salvo 5 starts at 5000, which is 0x1388 in the
// expected bytes.
tcSalvo Salvo(uint16_t number, size_t connections)
{
    tcSalvo s;
    s.number = number;
    s.SetName("S" + std::to_string(number));
    for (size_t i = 0; i < connections; ++i)
        s.connections.push_back({uint32_t(0x00C00200 + i), uint32_t(number * 1000 + i), false});
    return s;
}

// The salvo number wraps at 256, so circuit 300 gets salvo 44. The surface number and element 154
// keep their defaults; surface tests set the former themselves after copying the result.
tcPinEntry Pin(uint16_t circuit, size_t presets)
{
    tcPinEntry p;
    p.pinCircuit = circuit;
    p.element153 = circuit % 2;
    p.dstId = 0x00C00200u + circuit;
    p.srcId = 0x00C00000u + circuit;
    p.salvoNumber = circuit % 256;
    for (size_t i = 0; i < presets; ++i)
        p.presets.push_back({uint16_t(i + 1), uint16_t(circuit), uint16_t(i)});
    return p;
}

// Every third trigger, starting with 0, has no source signal, so long lists also carry that value
// through. Connections with an odd index get the lock override, which puts both states into any
// set of two or more.
tcAssociatedConnections Set(uint32_t trigger, size_t connections)
{
    tcAssociatedConnections a;
    a.triggerDstId = 0x00C00200u + trigger;
    a.triggerSrcId = trigger % 3 ? 0x00C00000u + trigger : kNoSignal;
    for (size_t i = 0; i < connections; ++i)
        a.connections.push_back({uint32_t(0x00C00300 + i), uint32_t(trigger + i), i % 2 == 1});
    return a;
}

// Sends a whole list the way the hub does: encode, decode the body, drop what was sent from the
// front, until the encoder says nothing is left. Checks the frame limit and that the opening mark
// comes only with the first body and the closing mark only with the last.
template <class Record, class List>
QString SendAll(Record toSend, List Record::*list, int& bodies, size_t* refused = nullptr)
{
    // The record was passed by value, so taking entries off its list leaves the caller's record
    // whole.
    List received;
    bodies = 0;
    size_t remaining = 0;
    toSend.firstChunk = true;
    // The loop runs at least once because an empty list must still produce one body with both
    // marks. The cap of 1000 bodies ends the run if an encoder makes no progress.
    do {
        Bytes body;
        // Only salvos are given the counter of refused entries. The choice is made at compile
        // time, so the call with two arguments is compiled for tcSalvoData alone.
        if constexpr (std::is_same_v<Record, tcSalvoData>)
            remaining = toSend.Encode(body, refused);
        else
            remaining = toSend.Encode(body);
        // Errors are returned as text, which then fails the caller's comparison and appears in its
        // message. The QCOMPARE and QVERIFY macros return without a value, so they can't be used
        // in a function that returns a QString.
        if (body.size() > kFrameMaxPayload)
            return "body too large";
        Record chunk;
        chunk.Decode(body.data(), body.size());
        // Both directions are checked: a mark that is missing and a mark that is there too early
        // or too late. A list that fits one body needs both marks on it.
        if (chunk.firstChunk != (bodies == 0) || chunk.lastChunk != (remaining == 0))
            return QStringLiteral("wrong marks on body %1").arg(bodies);
        received.insert(received.end(), (chunk.*list).begin(), (chunk.*list).end());
        // Encode returns how many entries at the tail are still unsent. With 500 in the list and
        // 200 remaining, the first 300 go. Refused entries are not part of the remainder, so they
        // are removed here too.
        while ((toSend.*list).size() > remaining)
            (toSend.*list).pop_front();
        toSend.firstChunk = false;
        ++bodies;
    } while (remaining != 0 && bodies < 1000);
    return Summaries(received);
}

} // namespace

class tst_LioMessages : public QObject
{
    Q_OBJECT

private slots:
    void lioData_data();
    void lioData();
    void salvoData_data();
    void salvoData();
    void pinConfig_data();
    void pinConfig();
    void assocConnList_data();
    void assocConnList();
    void encodersWriteTheTableOrder_data();
    void encodersWriteTheTableOrder();
    void assocConnAddAndDel();
    void longListsTravelInChunks_data();
    void longListsTravelInChunks();
    void oversizedSalvosAreRefused();
    void truncatedBodies();
};

void tst_LioMessages::lioData_data()
{
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<QString>("expected");

    // The state and shared values are fixed at 2 and 1, which is why the kept entries built here
    // end in ":2:1".
    const auto entry = [](const char* code, const Bytes& name) {
        return El(55, El(26, code) + El(27, name) + El(104, "02") + El(105, "01"));
    };
    QTest::newRow("entry between both markers")
        << Marker(53) + entry("03e8", Text("Mic On")) + Marker(54) << "11 1000:Mic On:2:1";
    QTest::newRow("built-in code dropped") << entry("000c", Text("x")) << "00 ";
    // The codes are 0x05DB = 1499 and 0x05DC = 1500, the two sides of the upper limit.
    QTest::newRow("last user code kept, next dropped")
        << entry("05db", Text("a")) + entry("05dc", Text("b")) << "00 1499:a:2:1";
    // A bad entry costs only itself: 1000 is dropped for its name, while 1001 behind it is still
    // read.
    QTest::newRow("name without its NUL dropped")
        << entry("03e8", HexBytes("41")) + entry("03e9", Text("B")) << "00 1001:B:2:1";
    QTest::newRow("name missing dropped")
        << El(55, El(26, "03e8") + El(104, "00") + El(105, "00")) << "00 ";
    QTest::newRow("state of the wrong width dropped")
        << El(55, El(26, "03e8") + El(27, Text("a")) + El(104, "0001") + El(105, "00")) << "00 ";
    // A marker counts only when its element has no value. With one byte in each, both flags stay
    // 0, yet the entry between them is accepted.
    QTest::newRow("marker with a value ignored")
        << El(53, "00") + entry("03e8", Text("a")) + El(54, "00") << "00 1000:a:2:1";
}

void tst_LioMessages::lioData()
{
    QFETCH(Bytes, body);
    QFETCH(QString, expected);
    tcLioData record;
    record.entries.push_back(LioEntry(1200)); // decoding replaces what was there
    QCOMPARE(record.Decode(body.data(), body.size()), 0);
    QCOMPARE(Decoded(record, Summaries(record.entries)), expected);
}

void tst_LioMessages::salvoData_data()
{
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("salvo between both markers")
        << Marker(65) +
               El(63, El(62, "0005") + El(64, Text("Morning")) +
                          El(146, "00c00201 00c00005  00c00202 0000ffff")) +
               Marker(66)
        << "11 5:Morning:c00201>c00005,c00202>ffff";
    // The number travels in two bytes, but values above 255 are refused: 0x0100 is 256 and 0x00FF
    // is 255.
    QTest::newRow("number 256 dropped, 255 kept")
        << El(63, El(62, "0100") + El(64, Text("a"))) + El(63, El(62, "00ff") + El(64, Text("b")))
        << "00 255:b:";
    QTest::newRow("salvo without a name dropped") << El(63, El(62, "0001")) << "00 ";
    QTest::newRow("salvo without a number dropped") << El(63, El(64, Text("a"))) << "00 ";
    // A connection takes 8 bytes here, two ids of 4 each, so 12 bytes is one and a half. Not even
    // the complete first pair is kept, but the salvo itself stays. Associated sets are stricter
    // and vanish as a whole in the same situation.
    QTest::newRow("12 bytes of connections: salvo kept without them")
        << El(63, El(62, "0001") + El(64, Text("a")) + El(146, "00000001 00000002 00000003"))
        << "00 1:a:";
    QTest::newRow("elements in any order, name cut to 8")
        << El(63, El(146, "00000001 00000002") + El(64, Text("ABCDEFGHIJ")) + El(62, "0002"))
        << "00 2:ABCDEFGH:1>2";
    QTest::newRow("empty connections element")
        << El(63, El(62, "0003") + El(64, Text("e")) + El(146, Bytes{})) << "00 3:e:";
}

void tst_LioMessages::salvoData()
{
    QFETCH(Bytes, body);
    QFETCH(QString, expected);
    tcSalvoData record;
    QCOMPARE(record.Decode(body.data(), body.size()), 0);
    QCOMPARE(Decoded(record, Summaries(record.salvos)), expected);
}

void tst_LioMessages::pinConfig_data()
{
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<int>("gpioResult");
    QTest::addColumn<QString>("gpio");
    QTest::addColumn<QString>("surface");

    // Of the three presets two survive. The one with unit 0 is dropped, and the one holding just
    // element 3 is kept with zeros for the rest, giving "[4/1/9 5/0/0]".
    const Bytes pin = El(152, El(246, "02") + El(23, "0003") + El(153, "01") + El(154, "00") +
                                  El(17, "00c00201") + El(16, "00c00005") + El(62, "0007") +
                                  El(256, El(3, "0004") + El(21, "0001") + El(255, "0009")) +
                                  El(256, El(3, "0000") + El(21, "0002") + El(255, "0003")) +
                                  El(256, El(3, "0005")));

    // A GPIO pin does not read the surface number.
    QTest::newRow("card, flag, pin and closing marker")
        << El(22, "02") + El(65, "01") + pin + Marker(66) << 0
        << "card 2 11 0:3:10:c00201:c00005:7:[4/1/9 5/0/0]"
        << "2:3:10:c00201:c00005:7:[4/1/9 5/0/0]";
    // The result -1 reports the missing card, but the pins are filled in all the same and the card
    // keeps its default of 255.
    QTest::newRow("without card the pins still decode")
        << El(65, "00") + pin << -1 << "card 255 00 0:3:10:c00201:c00005:7:[4/1/9 5/0/0]"
        << "2:3:10:c00201:c00005:7:[4/1/9 5/0/0]";
    // A card of the wrong width also gives -1, but it reads as 0 instead of leaving the default
    // 255.
    QTest::newRow("card of two bytes is missing") << El(22, "0002") << -1 << "card 0 00 "
                                                  << "";
    // The circuit is the one element a pin can't do without. The second pin has only that, 0x0010
    // = 16, and so shows the default of every other field.
    QTest::newRow("pin without circuit dropped, defaults of a bare pin")
        << El(22, "01") + El(152, El(17, "00000001")) + El(152, El(23, "0010")) << 0
        << "card 1 00 0:16:00:ffff:ffff:65535:[]"
        << "0:16:00:ffff:ffff:65535:[]";
    QTest::newRow("pin of circuit 0xFFFF dropped")
        << El(22, "01") + El(152, El(23, "ffff")) << 0 << "card 1 00 "
        << "";
}

void tst_LioMessages::pinConfig()
{
    QFETCH(Bytes, body);
    QFETCH(int, gpioResult);
    QFETCH(QString, gpio);
    QFETCH(QString, surface);

    tcGpioPinConfig gpioRecord;
    QCOMPARE(gpioRecord.Decode(body.data(), body.size()), gpioResult);
    QCOMPARE(QStringLiteral("card %1 ").arg(gpioRecord.card) +
                 Decoded(gpioRecord, Summaries(gpioRecord.pins)),
             gpio);

    tcSurfPinConfig surfRecord;
    // The surface record has no card to miss, so the same body must give 0 even in the rows where
    // the GPIO record returns -1.
    QCOMPARE(surfRecord.Decode(body.data(), body.size()), 0);
    QCOMPARE(Summaries(surfRecord.pins), surface);
}

void tst_LioMessages::assocConnList_data()
{
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<QString>("expected");

    // Each connection is 9 bytes: two ids of 4 and a lock byte. The lock byte 02 must come out as
    // true, hence the L in the expected text.
    QTest::newRow("set between both markers, any non-zero lock byte is true")
        << Marker(65) +
               El(63, El(17, "00c00201") + El(16, "00c00005") +
                          El(146, "00c00202 00c00006 02  00c00203 0000ffff 00")) +
               Marker(66)
        << "11 c00201<c00005:c00202>c00006L,c00203>ffff";
    // Ten bytes is not a multiple of 9, and the set goes as a whole instead of being kept with an
    // empty list.
    QTest::newRow("connections of 10 bytes drop the set")
        << El(63, El(17, "00000001") + El(16, "00000002") + El(146, "00000003 00000004 0000"))
        << "00 ";
    QTest::newRow("set without trigger source dropped")
        << El(63, El(17, "00000001") + El(146, "00000003 00000004 01")) << "00 ";
    QTest::newRow("set without connections element dropped")
        << El(63, El(17, "00000001") + El(16, "00000002")) << "00 ";
    // An empty connections element is enough to keep the set, while leaving the element out, as in
    // the row before, drops it.
    QTest::newRow("connections before the trigger still count")
        << El(63, El(146, Bytes{}) + El(16, "00000002") + El(17, "00000001")) << "00 1<2:";
}

void tst_LioMessages::assocConnList()
{
    QFETCH(Bytes, body);
    QFETCH(QString, expected);
    tcAssocConnList record;
    QCOMPARE(record.Decode(body.data(), body.size()), 0);
    QCOMPARE(Decoded(record, Summaries(record.sets)), expected);
}

void tst_LioMessages::encodersWriteTheTableOrder_data()
{
    QTest::addColumn<Bytes>("encoded");
    QTest::addColumn<Bytes>("expected");

    tcLioData lio;
    lio.firstChunk = true;
    lio.entries.push_back({1000, "Ab", 1, true});
    // One buffer serves all the encoders below. Each Encode must replace its content rather than
    // append, since each expected value holds a single record; the row keeps its own copy when the
    // buffer is streamed in.
    Bytes out;
    QCOMPARE(lio.Encode(out), size_t(0));
    QTest::newRow("lio data") << out
                              << Marker(53) +
                                     El(55, El(26, "03e8") + El(27, Text("Ab")) + El(104, "01") +
                                                El(105, "01")) +
                                     Marker(54);

    tcSalvoData salvos;
    // The first-chunk flag is left unset, so marker 65 must be absent, while 66 is still written
    // because the whole list fits.
    salvos.salvos.push_back(Salvo(5, 2));
    QCOMPARE(salvos.Encode(out), size_t(0));
    QTest::newRow("salvo data, not first")
        << out
        << El(63, El(62, "0005") + El(64, Text("S5")) +
                      El(146, "00c00200 00001388  00c00201 00001389")) +
               Marker(66);

    tcGpioPinConfig gpio;
    gpio.card = 3;
    gpio.firstChunk = true;
    gpio.pins.push_back(Pin(1, 2));
    QCOMPARE(gpio.Encode(out), size_t(0));
    // Shared by the GPIO and the surface row: the surface pin has the same elements in the same
    // order, with element 246 put in front.
    const Bytes pinBody = El(23, "0001") + El(153, "01") + El(154, "00") + El(17, "00c00201") +
                          El(16, "00c00001") + El(62, "0001") +
                          El(256, El(3, "0001") + El(21, "0001") + El(255, "0000")) +
                          El(256, El(3, "0002") + El(21, "0001") + El(255, "0001"));
    QTest::newRow("gpio pin config")
        << out << El(22, "03") + El(65, "01") + El(152, pinBody) + Marker(66);

    tcSurfPinConfig surf;
    tcSurfPinEntry button;
    // This assignment overwrites the whole base part, surface number included, so the number has
    // to be set afterwards.
    static_cast<tcPinEntry&>(button) = Pin(1, 2);
    button.surfaceNumber = 4;
    surf.pins.push_back(button);
    QCOMPARE(surf.Encode(out), size_t(0));
    QTest::newRow("surface pin config") << out << El(152, El(246, "04") + pinBody);

    tcAssocConnList list;
    list.firstChunk = true;
    list.sets.push_back(Set(1, 2));
    QCOMPARE(list.Encode(out), size_t(0));
    QTest::newRow("assoc conn list")
        << out
        << Marker(65) +
               El(63, El(17, "00c00201") + El(16, "00c00001") +
                          El(146, "00c00300 00000001 00  00c00301 00000002 01")) +
               Marker(66);
}

void tst_LioMessages::encodersWriteTheTableOrder()
{
    QFETCH(Bytes, encoded);
    QFETCH(Bytes, expected);
    QCOMPARE(encoded, expected);
}

void tst_LioMessages::assocConnAddAndDel()
{
    const Bytes addBody = El(17, "00c00201") + El(16, "0000ffff") +
                          El(146, "00c00300 00c00001 00  00c00301 00c00002 01");
    tcAssocConnAdd add;
    QCOMPARE(add.Decode(addBody.data(), addBody.size()), 0);
    QCOMPARE(Summary(add.set), QStringLiteral("c00201<ffff:c00300>c00001,c00301>c00002L"));
    Bytes out;
    // Encoding what was just decoded has to give back the same bytes, including the lock bytes 00
    // and 01.
    add.Encode(out);
    QCOMPARE(out, addBody);

    // A malformed connections element leaves the set's connections empty.
    const Bytes shortBody = El(17, "00000001") + El(146, "00000002 00000003");
    // The record still holds the earlier set, so this also shows that Decode clears old
    // connections. The element has 8 bytes, one short of a connection.
    QCOMPARE(add.Decode(shortBody.data(), shortBody.size()), 0);
    QCOMPARE(Summary(add.set), QStringLiteral("1<ffff:"));

    tcAssocConnDel del;
    // The source comes before the destination here, but Encode below writes them in its own fixed
    // order, 17 and then 16.
    const Bytes delBody = El(16, "00c00005") + El(17, "00c00201");
    QCOMPARE(del.Decode(delBody.data(), delBody.size()), 0);
    QCOMPARE(del.triggerDstId, 0x00C00201u);
    QCOMPARE(del.triggerSrcId, 0x00C00005u);
    del.Encode(out);
    QCOMPARE(out, El(17, "00c00201") + El(16, "00c00005"));
    // A null pointer with length 0 is a valid empty body. Both ids must return to kNoSignal
    // instead of keeping the values of the previous decode.
    QCOMPARE(del.Decode(nullptr, 0), 0);
    QCOMPARE(del.triggerDstId, kNoSignal);
    QCOMPARE(del.triggerSrcId, kNoSignal);
}

void tst_LioMessages::longListsTravelInChunks_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    // A lower bound, not an exact count, so the rows don't depend on how tightly an encoder fills
    // its bodies. The size column is the number of connections or presets in each entry and is
    // unused for lio.
    QTest::addColumn<int>("minBodies");

    QTest::newRow("one lio function") << "lio" << 1 << 0 << 1;
    // Codes 1000 to 1499, ending at the last one that decoding accepts; a higher count would lose
    // entries on the receiving side.
    QTest::newRow("all 500 lio functions") << "lio" << 500 << 0 << 2;
    // Salvo numbers 0 to 255, the highest that decoding keeps. The connections alone take 256 * 64
    // * 8 = 131072 bytes.
    QTest::newRow("256 salvos of 64 connections") << "salvo" << 256 << 64 << 2;
    QTest::newRow("400 pins with presets") << "gpio" << 400 << 3 << 2;
    QTest::newRow("300 surface buttons") << "surface" << 300 << 3 << 2;
    QTest::newRow("200 sets of 10 connections") << "assoc" << 200 << 10 << 2;
    QTest::newRow("empty assoc list") << "assoc" << 0 << 0 << 1;
}

void tst_LioMessages::longListsTravelInChunks()
{
    QFETCH(QString, family);
    QFETCH(int, count);
    QFETCH(int, size);
    QFETCH(int, minBodies);

    int bodies = 0;
    QString sent;
    QString received;
    if (family == "lio") {
        tcLioData record;
        for (int i = 0; i < count; ++i)
            record.entries.push_back(LioEntry(uint16_t(1000 + i)));
        sent = Summaries(record.entries);
        received = SendAll(record, &tcLioData::entries, bodies);
    } else if (family == "salvo") {
        tcSalvoData record;
        for (int i = 0; i < count; ++i)
            record.salvos.push_back(Salvo(uint16_t(i), size_t(size)));
        sent = Summaries(record.salvos);
        received = SendAll(record, &tcSalvoData::salvos, bodies);
    } else if (family == "gpio") {
        tcGpioPinConfig record;
        record.card = 7;
        for (int i = 0; i < count; ++i)
            record.pins.push_back(Pin(uint16_t(i), size_t(size)));
        sent = Summaries(record.pins);
        // Every chunk names its card; only the first carries the flag set.
        int chunk = 0;
        // This loop stops on an empty list instead of sending one empty body, so its rows need a
        // count of at least 1. The cap of 100 bodies guards against an encoder that never
        // advances.
        while (!record.pins.empty() && chunk < 100) {
            record.firstChunk = chunk == 0;
            Bytes body;
            const size_t remaining = record.Encode(body);
            QVERIFY(body.size() <= kFrameMaxPayload);
            tcGpioPinConfig got;
            QCOMPARE(got.Decode(body.data(), body.size()), 0);
            QCOMPARE(got.card, uint8_t(7));
            QCOMPARE(got.firstChunk, chunk == 0);
            QCOMPARE(got.lastChunk, remaining == 0);
            received += (received.isEmpty() ? "" : " | ") + Summaries(got.pins);
            while (record.pins.size() > remaining)
                record.pins.pop_front();
            ++chunk;
        }
        bodies = chunk;
    } else if (family == "surface") {
        tcSurfPinConfig record;
        for (int i = 0; i < count; ++i) {
            tcSurfPinEntry button;
            static_cast<tcPinEntry&>(button) = Pin(uint16_t(i), size_t(size));
            button.surfaceNumber = uint8_t(i % 5);
            record.pins.push_back(button);
        }
        sent = Summaries(record.pins);
        // Surface bodies are written without opening or closing marks, so SendAll, which checks
        // them, doesn't fit and the series is followed by hand.
        while (!record.pins.empty() && bodies < 100) {
            Bytes body;
            const size_t remaining = record.Encode(body);
            QVERIFY(body.size() <= kFrameMaxPayload);
            tcSurfPinConfig got;
            got.Decode(body.data(), body.size());
            received += (received.isEmpty() ? "" : " | ") + Summaries(got.pins);
            while (record.pins.size() > remaining)
                record.pins.pop_front();
            ++bodies;
        }
    } else {
        tcAssocConnList record;
        for (int i = 0; i < count; ++i)
            record.sets.push_back(Set(uint32_t(i), size_t(size)));
        sent = Summaries(record.sets);
        received = SendAll(record, &tcAssocConnList::sets, bodies);
    }
    QCOMPARE(received, sent);
    QVERIFY2(bodies >= minBodies, qPrintable(QString::number(bodies)));
}

void tst_LioMessages::oversizedSalvosAreRefused()
{
    // Salvos of 129 connections are left out wherever they stand, yet every body stays within the
    // limit and the series still closes: the refused salvos count as done.
    tcSalvoData record;
    QString expected;
    for (uint16_t i = 0; i < 200; ++i) {
        // True for 39, 79, 119, 159 and 199, which makes six refused salvos with number 200 added
        // below. The others have 126 to 128 connections, so the largest accepted size is covered
        // too. Since 199 and 200 are both refused, the series must close with nothing sendable
        // left at its end.
        const bool tooLong = i % 40 == 39;
        record.salvos.push_back(Salvo(i, tooLong ? 129 : 128 - i % 3));
        if (!tooLong)
            expected += (expected.isEmpty() ? "" : " | ") + Summary(record.salvos.back());
    }
    record.salvos.push_back(Salvo(200, 129)); // the very last one too
    int bodies = 0;
    size_t refused = 0;
    QCOMPARE(SendAll(record, &tcSalvoData::salvos, bodies, &refused), expected);
    // The salvos go out in more than one body, so Encode has to add to the counter instead of
    // resetting it, and count each refused salvo just once.
    QCOMPARE(refused, size_t(6));
    QVERIFY(bodies > 1);

    // A list of nothing but a refused salvo is one body with both markers and no salvo.
    tcSalvoData one;
    one.firstChunk = true;
    one.salvos.push_back(Salvo(1, 129));
    Bytes body;
    refused = 0;
    QCOMPARE(one.Encode(body, &refused), size_t(0));
    QCOMPARE(refused, size_t(1));
    QCOMPARE(body, Marker(65) + Marker(66));

    // A set too large for any body would stall the series; it is left out the same way.
    tcAssocConnList sets;
    sets.sets.push_back(Set(1, 2));
    // The connections of this set alone take 1700 * 9 = 15300 bytes. Its neighbours on both sides
    // must still arrive, in order.
    sets.sets.push_back(Set(2, 1700));
    sets.sets.push_back(Set(3, 2));
    int setBodies = 0;
    QCOMPARE(SendAll(sets, &tcAssocConnList::sets, setBodies),
             Summary(Set(1, 2)) + " | " + Summary(Set(3, 2)));
}

void tst_LioMessages::truncatedBodies()
{
    // Every element of every record, the packed connections last so that cuts land inside them.
    const Bytes body = Marker(53) +
                       El(55, El(26, "03e8") + El(27, Text("a")) + El(104, "00") + El(105, "00")) +
                       El(22, "01") + El(65, "01") +
                       El(152, El(246, "01") + El(23, "0001") + El(153, "01") + El(154, "01") +
                                   El(17, "00000001") + El(16, "00000002") + El(62, "0003") +
                                   El(256, El(3, "0001") + El(21, "0002") + El(255, "0003"))) +
                       El(17, "00000001") + El(16, "00000002") +
                       El(63, El(62, "0001") + El(64, Text("b")) + El(17, "00000001") +
                                  El(16, "00000002") + El(146, Bytes(72, 0x11))) +
                       El(146, Bytes(18, 0x22)) + Marker(66);

    // Each cut is copied to a block of exactly its size, so a read past it is a fault under the
    // address sanitizer; what a cut body yields never exceeds what the whole body yields.
    for (size_t cut = 0; cut <= body.size(); ++cut) {
        const Bytes part(body.begin(), body.begin() + long(cut));
        const uint8_t* data = part.data();
        tcLioData lio;
        lio.Decode(data, cut);
        tcSalvoData salvos;
        salvos.Decode(data, cut);
        tcGpioPinConfig gpio;
        gpio.Decode(data, cut);
        tcSurfPinConfig surf;
        surf.Decode(data, cut);
        tcAssocConnList list;
        list.Decode(data, cut);
        tcAssocConnAdd add;
        add.Decode(data, cut);
        QVERIFY(lio.entries.size() <= 1 && gpio.pins.size() <= 1 && surf.pins.size() <= 1);
        QVERIFY(salvos.salvos.size() <= 1 && list.sets.size() <= 1);
        // The inner element 146 holds 72 bytes, which divides evenly both ways: 9 salvo
        // connections of 8 bytes or 8 associated connections of 9. A list is therefore complete or
        // its entry is missing, and any other count means that a cut element was partly used.
        QVERIFY(salvos.salvos.empty() || salvos.salvos.front().connections.size() == 9);
        QVERIFY(list.sets.empty() || list.sets.front().connections.size() == 8);
        // The outer element 146 has 18 bytes, two connections of 9. A cut inside it must give
        // none, even when the first connection is complete.
        QVERIFY(add.set.connections.empty() || add.set.connections.size() == 2);
    }
}

QTEST_GUILESS_MAIN(tst_LioMessages)
#include "tst_LioMessages.moc"
