/*
 * Checks how the place of a signal (direction, id, card and circuits) is turned into a list of
 * meter entries. FromSrc and FromDst build a tcSigLocation from a signal record, IsValid judges
 * one, BuildChannels fills a list and returns 0, or -1 when there is no meter, and MeterStreamText
 * writes a location as one line. The helpers below build locations and print entry lists as text,
 * so that a row can state its whole expected list in one string.
 */
#include "common/core/MeterChannels.h"

#include <QtTest>

namespace {

// A location on unit 3 unless the id says otherwise; circuits not given stay at "none".
tcSigLocation Location(uint8_t direction, uint32_t id, uint8_t card,
                       std::initializer_list<uint16_t> circuits, bool silence = false)
{
    tcSigLocation loc;
    loc.direction = direction;
    loc.id = id;
    // The effective id starts as the signal's own id; rows for aliases overwrite it afterwards.
    loc.effectiveId = id;
    loc.card = card;
    size_t i = 0;
    // The values fill the circuits from the first one on. The index is not checked, so a list must
    // not be longer than the array.
    for (uint16_t circuit : circuits)
        loc.circuits[i++] = circuit;
    loc.silence = silence;
    return loc;
}

constexpr uint8_t kSrc = tcSigLocation::kSource;
constexpr uint8_t kDst = tcSigLocation::kDestination;

uint32_t Id(uint32_t deviceType, uint32_t set, uint32_t unit = 3)
{
    return MakeSigId(unit, deviceType, set, 5);
}

// Each entry as "unit:kind/sub/pos:levels" with "-" for no level, entries joined by " | ".
QString Entries(const tcMeterChannelList& list)
{
    QStringList entries;
    for (int32_t i = 0; i < list.count; ++i) {
        const tcMeterChannel& e = list.data[i];
        QStringList levels;
        for (int index : e.levelIndex)
            levels << (index < 0 ? QStringLiteral("-") : QString::number(index));
        // A spare entry gets "!" after its position. No expected list below contains one, so a
        // spare entry fails its row.
        entries << QStringLiteral("%1:%2/%3/%4%5:%6")
                       .arg(e.unitId)
                       .arg(e.kind)
                       .arg(e.sub)
                       .arg(e.pos)
                       .arg(e.spare ? "!" : "")
                       .arg(levels.join(','));
    }
    return entries.join(" | ");
}

} // namespace

Q_DECLARE_METATYPE(tcSigLocation)

class tst_MeterChannels : public QObject
{
    Q_OBJECT

private slots:
    void buildChannels_data();
    void buildChannels();
    void isValid_data();
    void isValid();
    void fromRecords();
    void meterStreamText_data();
    void meterStreamText();
};

void tst_MeterChannels::buildChannels_data()
{
    QTest::addColumn<tcSigLocation>("location");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("entries");

    QTest::newRow("unit inputs 0 and 1") << Location(kSrc, Id(0, 0), 0, {0, 1}) << 0
                                         << "3:3/0/0:0,1,-,-,-,-,-,- | 3:3/1/0:0,1,-,-,-,-,-,-";
    // Circuit 64 is one beyond 63, the last with a level here. It loses only its own level; the
    // other seven keep their places.
    QTest::newRow("eight inputs, one beyond the cards")
        << Location(kSrc, Id(0, 0), 0, {8, 9, 10, 11, 64, 13, 14, 63}) << 0
        << "3:3/0/0:8,9,10,11,-,13,14,63 | 3:3/1/0:8,9,10,11,-,13,14,63";
    // Levels count from 3648 here: 3711 - 3648 = 63.
    QTest::newRow("source 3648") << Location(kSrc, Id(0, 0), 0, {3648, 3711}) << 0
                                 << "3:16/0/0:0,63,-,-,-,-,-,-";
    // The first circuit picks the entry and with it the range. 3711 belongs to the range of the
    // row above and so gets no level, while 3713 - 3696 = 17.
    QTest::newRow("source 3713, second outside its range")
        << Location(kSrc, Id(0, 0), 0, {3713, 3711}) << 0 << "3:3/1/0:17,-,-,-,-,-,-,-";
    QTest::newRow("source 3713 and 3714")
        << Location(kSrc, Id(0, 0), 0, {3713, 3714}) << 0 << "3:3/1/0:17,18,-,-,-,-,-,-";
    // 3333 - 3328 = 5 lies in the second group of four, hence pos 1 and level 5 - 4 = 1.
    QTest::newRow("second mixer") << Location(kSrc, Id(0, 3), 0, {3333, 3334}) << 0
                                  << "3:10/1/1:1,2,-,-,-,-,-,-";
    QTest::newRow("first mixer, mono")
        << Location(kSrc, Id(0, 3), 0, {3329}) << 0 << "3:10/1/0:1,-,-,-,-,-,-,-";
    // Levels count from 3584 here: 3590 - 3584 = 6.
    QTest::newRow("set 6") << Location(kSrc, Id(0, 6), 0, {3590, 3591}) << 0
                           << "3:14/0/0:6,7,-,-,-,-,-,-";
    QTest::newRow("set 4 source is valid but has no meter")
        << Location(kSrc, Id(0, 4), 0, {1, 2}) << -1 << "";
    QTest::newRow("set 1 source") << Location(kSrc, Id(0, 1), 0, {1, 2}) << -1 << "";
    QTest::newRow("card 1") << Location(kSrc, Id(0, 0), 1, {1, 2}) << -1 << "";
    // Surface circuits count from 4096, so 4100 has level 4 in each of the three entries.
    QTest::newRow("surface source, mono: no level for the absent channel")
        << Location(kSrc, Id(1, 10), 0, {4100}) << 0
        << "3:5/0/0:4,-,-,-,-,-,-,- | 3:5/1/0:4,-,-,-,-,-,-,- | 3:20/0/0:4,-,-,-,-,-,-,-";
    // 5000 - 4096 = 904 has a level in all three entries, but 6000 - 4096 = 1904 only in the
    // third.
    QTest::newRow("surface source, second channel past the level meters")
        << Location(kSrc, Id(1, 0), 0, {5000, 6000}) << 0
        << "3:5/0/0:904,-,-,-,-,-,-,- | 3:5/1/0:904,-,-,-,-,-,-,- | 3:20/0/0:904,1904,-,-,-,-,-,-";
    QTest::newRow("surface set 1") << Location(kSrc, Id(1, 1), 0, {4100, 4101}) << -1 << "";
    // The first circuit decides again: 2 leads to sub 0, where 9 has no level. In the next row 9
    // comes first and leads to sub 1.
    QTest::newRow("driver source 2 and 9")
        << Location(kSrc, Id(2, 0), 0, {2, 9}) << 0 << "3:3/0/0:2,-,-,-,-,-,-,-";
    QTest::newRow("driver source 9 and 10")
        << Location(kSrc, Id(2, 0), 0, {9, 10}) << 0 << "3:3/1/0:9,10,-,-,-,-,-,-";
    QTest::newRow("driver destination 0 and 1")
        << Location(kDst, Id(2, 0), 0, {0, 1}) << 0 << "3:4/0/0:0,1,-,-,-,-,-,-";
    // Silence detection adds the third entry, whose pos is the first circuit, 5.
    QTest::newRow("destination with silence detection on circuit 5")
        << Location(kDst, Id(0, 4), 0, {5, 6}, true) << 0
        << "3:4/0/0:5,6,-,-,-,-,-,- | 3:4/1/0:5,6,-,-,-,-,-,- | 3:6/0/5:5,6,-,-,-,-,-,-";
    QTest::newRow("destination 3648")
        << Location(kDst, Id(0, 0), 0, {3650, 3651}) << 0 << "3:17/0/0:2,3,-,-,-,-,-,-";
    // As a source the same circuit does have a meter, see the rows for 3713 above.
    QTest::newRow("destination 3713") << Location(kDst, Id(0, 0), 0, {3713}) << -1 << "";
    QTest::newRow("surface destination") << Location(kDst, Id(1, 0), 0, {4100}) << -1 << "";
    QTest::newRow("unknown direction") << Location(2, Id(0, 0), 0, {1}) << -1 << "";

    // An alias is metered where its base signal is: the base's unit, type and set decide.
    tcSigLocation alias = Location(kSrc, Id(4, 1, 3), 0, {2, 3});
    // The signal itself is on unit 3 with type 4, yet both entries carry unit 9 from this id.
    alias.effectiveId = Id(0, 0, 9);
    QTest::newRow("alias") << alias << 0 << "9:3/0/0:2,3,-,-,-,-,-,- | 9:3/1/0:2,3,-,-,-,-,-,-";
}

void tst_MeterChannels::buildChannels()
{
    QFETCH(tcSigLocation, location);
    QFETCH(int, result);
    QFETCH(QString, entries);

    // Whatever the list held before is replaced.
    tcMeterChannelList list;
    // Rows with -1 expect an empty list too, so this entry has to go even when no meter is found.
    list.Append(tcMeterChannel{});
    QCOMPARE(tcSigLocation::BuildChannels(location, list), result);
    QCOMPARE(Entries(list), entries);
}

void tst_MeterChannels::isValid_data()
{
    QTest::addColumn<tcSigLocation>("location");
    QTest::addColumn<bool>("valid");

    QTest::newRow("source set 0, circuit 63") << Location(kSrc, Id(0, 0), 0, {63}) << true;
    // Validity is not one range counted from 0: 64 is refused, yet 3727 further up is accepted.
    QTest::newRow("source set 0, circuit 64") << Location(kSrc, Id(0, 0), 0, {64}) << false;
    QTest::newRow("source set 0, circuit 3727") << Location(kSrc, Id(0, 0), 0, {3727}) << true;
    QTest::newRow("source set 0, circuit 3728") << Location(kSrc, Id(0, 0), 0, {3728}) << false;
    QTest::newRow("source set 0, card 1") << Location(kSrc, Id(0, 0), 1, {1}) << false;
    QTest::newRow("driver source set 4") << Location(kSrc, Id(2, 4), 0, {5}) << true;
    QTest::newRow("destination set 4, 3700") << Location(kDst, Id(0, 4), 0, {3700}) << true;
    QTest::newRow("driver destination set 1") << Location(kDst, Id(2, 1), 0, {1}) << false;
    QTest::newRow("mixer 3335") << Location(kSrc, Id(0, 3), 0, {3335}) << true;
    // The two groups of four from 3328 end at 3328 + 7 = 3335.
    QTest::newRow("mixer 3336") << Location(kSrc, Id(0, 3), 0, {3336}) << false;
    QTest::newRow("mixer as destination") << Location(kDst, Id(0, 3), 0, {3330}) << false;
    QTest::newRow("set 5, 3647") << Location(kSrc, Id(0, 5), 0, {3647}) << true;
    QTest::newRow("set 7, 3585") << Location(kSrc, Id(0, 7), 0, {3585}) << true;
    QTest::newRow("set 7, 3586") << Location(kSrc, Id(0, 7), 0, {3586}) << false;
    QTest::newRow("set 1") << Location(kSrc, Id(0, 1), 0, {1}) << false;
    QTest::newRow("surface set 11, 5055") << Location(kSrc, Id(1, 11), 0, {5055}) << true;
    // 5055 - 4096 = 959 is the last index accepted here, so 960 is refused.
    QTest::newRow("surface set 11, 5056") << Location(kSrc, Id(1, 11), 0, {5056}) << false;
    QTest::newRow("surface set 8") << Location(kSrc, Id(1, 8), 0, {4096}) << false;
    QTest::newRow("surface destination") << Location(kDst, Id(1, 0), 0, {4096}) << false;
    QTest::newRow("AES67 device") << Location(kSrc, Id(4, 0), 0, {1}) << false;
}

void tst_MeterChannels::isValid()
{
    QFETCH(tcSigLocation, location);
    QFETCH(bool, valid);
    QCOMPARE(tcSigLocation::IsValid(location), valid);
}

void tst_MeterChannels::fromRecords()
{
    tcSrcSignal src;
    src.id = Id(0, 0);
    // Each pair is a card, then a circuit. Channel 7 is set with a gap before it to show that a
    // circuit keeps the index of its channel.
    src.channels[0] = {0, 2};
    src.channels[1] = {0, 3};
    src.channels[7] = {0, 9};
    tcSigLocation loc;
    QCOMPARE(tcSigLocation::FromSrc(src, loc), 0);
    QCOMPARE(loc.direction, kSrc);
    QCOMPARE(loc.id, src.id);
    // Without an alias base the effective id is the signal's own.
    QCOMPARE(loc.effectiveId, src.id);
    QCOMPARE(loc.circuits[7], uint16_t(9));
    QVERIFY(IsSrcLocatable(src));

    src.aliasBase = Id(0, 1, 4);
    // FromSrc takes over the base without asking whether it has a meter, so it succeeds where
    // IsSrcLocatable does not.
    QCOMPARE(tcSigLocation::FromSrc(src, loc), 0);
    QCOMPARE(loc.effectiveId, src.aliasBase);
    QVERIFY(!IsSrcLocatable(src)); // set 1 of the base has no meter

    src.aliasBase = 0;
    // Channels 1 and 7 still have a card and a circuit, but a first channel without a card is
    // enough to fail.
    src.channels[0].card = kSigNoCard;
    QCOMPARE(tcSigLocation::FromSrc(src, loc), -1);
    QVERIFY(!IsSrcLocatable(src));

    // Only the second channel placed still counts as placed.
    tcDstSignal dst;
    dst.id = Id(0, 0);
    dst.silence = 1;
    dst.channels[0] = {0, kSigNoCircuit};
    dst.channels[1] = {0, 4};
    QCOMPARE(tcSigLocation::FromDst(dst, loc), 0);
    QCOMPARE(loc.direction, kDst);
    QVERIFY(loc.silence);
    QVERIFY(!IsDstLocatable(dst)); // its first circuit is none

    dst.channels[1].circuit = kSigNoCircuit;
    QCOMPARE(tcSigLocation::FromDst(dst, loc), -1);
    // The reverse of the earlier case: with the first circuit placed, the signal is locatable
    // although the second is none.
    dst.channels[0].circuit = 4;
    QVERIFY(IsDstLocatable(dst));
}

void tst_MeterChannels::meterStreamText_data()
{
    QTest::addColumn<tcSigLocation>("location");
    QTest::addColumn<QString>("text");

    // An effective id of 0 falls back to the signal's own id, and the absent second circuit
    // repeats the first, hence 2,2.
    tcSigLocation mono = Location(kSrc, Id(0, 0), 0, {2});
    mono.effectiveId = 0;
    // The text reads from the left: direction, id as unit.type.set.5, card, two circuits, silence
    // flag, effective id.
    QTest::newRow("source, mono, no alias") << mono << "S:3.0.0.5:0:2,2:0:3.0.0.5";
    tcSigLocation alias = Location(kDst, Id(4, 0), 1, {7, 8}, true);
    alias.effectiveId = Id(0, 4, 9);
    QTest::newRow("destination alias with silence") << alias << "D:3.4.0.5:1:7,8:1:9.0.4.5";
    QTest::newRow("no signal") << Location(kSrc, kNoSignal, 0, {1}) << "";
}

void tst_MeterChannels::meterStreamText()
{
    QFETCH(tcSigLocation, location);
    QFETCH(QString, text);
    QCOMPARE(tcSigLocation::MeterStreamText(location).toQString(), text);
}

QTEST_GUILESS_MAIN(tst_MeterChannels)
#include "tst_MeterChannels.moc"
