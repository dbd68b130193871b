/*
 * Checks tcTrellInfo against tables of expected results: version thresholds, feature flags, brand
 * answers, circuit ranges and default signal counts. A data function lists inputs beside expected
 * values, and the test function with the same stem fetches one row at a time and compares. Helpers
 * turn version text into fields, and turn sets of answers or circuits into short strings, so that
 * one comparison covers a whole result and a failure shows it in readable form. One test passes
 * its input through Set(), while the other table tests that need an object write its fields
 * directly. The test class holds no data, so rows do not depend on each other.
 */
#include "common/core/tcTrellInfo.h"

#include <QtTest>

namespace {

// "3.6.804" as major, minor and build.
void SetVersion(tcTrellInfo& info, const QString& version)
{
    const QStringList parts = version.split('.');
    // On a mismatch QCOMPARE returns from this helper alone. The test is marked as failed, but the
    // caller carries on with the version fields unchanged.
    QCOMPARE(parts.size(), 3);
    // toUInt() gives 0 for text that is not a number, and the cast keeps the low 16 bits, so each
    // part has to lie between 0 and 65535 to arrive as written.
    info.swMajor = static_cast<uint16_t>(parts[0].toUInt());
    info.swMinor = static_cast<uint16_t>(parts[1].toUInt());
    info.swBuild = static_cast<uint16_t>(parts[2].toUInt());
}

// Names of the yes/no answers that hold, sorted, so that a row states every answer at once.
QString TrueTests(const tcTrellInfo& info)
{
    // Pairs the token used in the rows with a pointer to the method that answers it. A token must
    // not contain a space, because Sorted() splits on spaces. A new entry here also has to be
    // added to each row where its answer is true, or those rows fail.
    const struct
    {
        const char* name;
        bool (tcTrellInfo::*test)() const;
    } tests[] = {
        {"1_1_4", &tcTrellInfo::IsSwAtLeast_1_1_4},
        {"1_8_39", &tcTrellInfo::IsSwAtLeast_1_8_39},
        {"Flag28", &tcTrellInfo::HasFlag28},
        {"1_6_20", &tcTrellInfo::IsSwAtLeast_1_6_20},
        {"Flag20000", &tcTrellInfo::HasFlag20000},
        {"1_7_4", &tcTrellInfo::IsSwAtLeast_1_7_4},
        {"Group1", &tcTrellInfo::IsTypeGroup1},
        {"3_3", &tcTrellInfo::IsSwAtLeast_3_3},
        {"3_6_700", &tcTrellInfo::IsSwAtLeast_3_6_700},
        {"3_7_800", &tcTrellInfo::IsSwAtLeast_3_7_800},
    };
    QStringList names;
    for (const auto& t : tests) {
        // The parentheses around info.*t.test are needed because a call binds tighter than the .*
        // operator.
        if ((info.*t.test)())
            names << t.name;
    }
    // This is text order, not version order. Sorted() applies the same order to the expected
    // names, so rows may list thresholds as they rise: "1_6_20 Group1 3_3" becomes "1_6_20 3_3
    // Group1" on both sides.
    names.sort();
    return names.join(' ');
}

// Brings a row's expected names into the form TrueTests() returns. Empty text stays empty, which
// matches an object for which none of the tests hold.
QString Sorted(const QString& names)
{
    QStringList list = names.split(' ', Qt::SkipEmptyParts);
    list.sort();
    return list.join(' ');
}

// Runs of consecutive circuits as "card:first-last", e.g. "0:0-15 0:3648-3711".
QString RangesText(const std::vector<tcSigChannel>& circuits)
{
    QStringList runs;
    // The loop header has no increment because each pass consumes a whole run and then moves i
    // just past it.
    for (size_t i = 0; i < circuits.size();) {
        size_t j = i;
        // The bounds check has to come first, since the other conditions read element j + 1. With
        // circuits 0 to 15 followed by 3648, j stops at index 15 because 3648 is not 16, which
        // yields "0:0-15", and the next run starts at index 16. The input is not sorted here, so a
        // duplicate or misplaced circuit starts a new run and shows up in the comparison.
        while (j + 1 < circuits.size() && circuits[j + 1].card == circuits[i].card &&
               circuits[j + 1].circuit == circuits[j].circuit + 1)
            ++j;
        // A run of one circuit prints its number twice, as in "0:5-5".
        runs << QString("%1:%2-%3")
                    .arg(circuits[i].card)
                    .arg(circuits[i].circuit)
                    .arg(circuits[j].circuit);
        i = j + 1;
    }
    return runs.join(' ');
}

constexpr uint32_t kBit17 = tcTrellInfo::kFeatureBit17;
constexpr uint32_t kBit28 = tcTrellInfo::kFeatureBit28;
constexpr uint32_t kF2Bit12 = tcTrellInfo::kFeature2Bit12;
constexpr uint32_t kSelBoth = tcTrellInfo::kWireSelCircuits | tcTrellInfo::kWireSelWires;

} // namespace

// Qt Test calls the private slots in the order declared. It finds a table by name, appending _data
// to the test's name, and runs the test once per row, so both slots of a pair must be renamed
// together. defaults() has no table and runs once.
class tst_tcTrellInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void versionAndFeatureTests_data();
    void versionAndFeatureTests();
    void versionAtLeast_data();
    void versionAtLeast();
    void capableV367_data();
    void capableV367();
    void brandTests_data();
    void brandTests();
    void wireRanges_data();
    void wireRanges();
    void defaultSignalCounts_data();
    void defaultSignalCounts();
};

void tst_tcTrellInfo::defaults()
{
    const tcTrellInfo info;
    QCOMPARE(info.element236, uint8_t(255));
    QCOMPARE(info.unitType, 0u);
    QCOMPARE(info.featureFlags, 0u);
    QCOMPARE(info.sourceCount, uint16_t(0));
    // Together these two lines fix the default version at 0.0.0 and show that the comparison
    // includes equality.
    QVERIFY(!info.IsVersionAtLeast(0, 0, 1));
    QVERIFY(info.IsVersionAtLeast(0, 0, 0));
}

void tst_tcTrellInfo::versionAndFeatureTests_data()
{
    // The values streamed into a row are matched to these columns by position, and their types
    // must agree with the column types, hence the u suffix on numbers for uint columns.
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<QString>("version");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<uint>("flags2");
    // What featureFlags should hold after Set(). It differs from the flags column in one row, the
    // streams unit given bit 17.
    QTest::addColumn<uint>("storedFlags");
    QTest::addColumn<QString>("trueTests");
    QTest::addColumn<int>("latency");
    QTest::addColumn<uint>("aliasSet");
    QTest::addColumn<int>("peripherals");

    // Version thresholds: each side of the boundary.
    QTest::newRow("type 4 at 1.1.3") << 4u << "1.1.3" << 0u << 0u << 0u << "" << 0 << 8u << 0;
    QTest::newRow("type 4 at 1.1.4") << 4u << "1.1.4" << 0u << 0u << 0u << "1_1_4" << 0 << 8u << 0;
    QTest::newRow("type 4 at 1.4.999")
        << 4u << "1.4.999" << 0u << 0u << 0u << "1_1_4" << 0 << 8u << 0;
    // Latency and peripherals go from 0 to 10 at 1.5.0, although no named version test changes
    // there.
    QTest::newRow("type 4 at 1.5.0")
        << 4u << "1.5.0" << 0u << 0u << 0u << "1_1_4" << 10 << 8u << 10;
    QTest::newRow("type 4 at 1.6.19")
        << 4u << "1.6.19" << 0u << 0u << 0u << "1_1_4" << 10 << 8u << 10;
    QTest::newRow("type 4 at 1.6.20")
        << 4u << "1.6.20" << 0u << 0u << 0u << "1_1_4 1_6_20" << 10 << 8u << 10;
    QTest::newRow("type 4 at 1.7.4")
        << 4u << "1.7.4" << 0u << 0u << 0u << "1_1_4 1_6_20 1_7_4" << 10 << 8u << 10;
    QTest::newRow("type 4 at 1.8.38")
        << 4u << "1.8.38" << 0u << 0u << 0u << "1_1_4 1_6_20 1_7_4" << 10 << 8u << 10;
    // Minor numbers compare as numbers, not as text.
    QTest::newRow("type 4 at 1.10.0")
        << 4u << "1.10.0" << 0u << 0u << 0u << "1_1_4 1_6_20 1_7_4 1_8_39" << 10 << 8u << 10;
    // Group1 follows the unit type here: type 1 has it at 2.0.0, while type 4 lacks it at 1.10.0
    // and at 3.6.700.
    QTest::newRow("type 1 at 2.0.0")
        << 1u << "2.0.0" << 0u << 0u << 0u << "1_1_4 1_6_20 1_7_4 1_8_39 Group1" << 10 << 8u << 10;
    // A build of 999 must not carry into the minor number: 3_3 is still missing here and appears
    // in the next row at 3.3.0.
    QTest::newRow("type 2 at 3.2.999") << 2u << "3.2.999" << 0u << 0u << 0u
                                       << "1_1_4 1_6_20 1_7_4 1_8_39 Group1" << 10 << 8u << 10;
    QTest::newRow("type 3 at 3.3.0") << 3u << "3.3.0" << 0u << 0u << 0u
                                     << "1_1_4 1_6_20 1_7_4 1_8_39 Group1 3_3" << 10 << 8u << 10;
    QTest::newRow("type 7 at 3.3.14") << 7u << "3.3.14" << 0u << 0u << 0u
                                      << "1_1_4 1_6_20 1_7_4 1_8_39 Group1 3_3" << 10 << 8u << 10;
    // The alias set changes from 8 to 125 between build 14 in the row above and build 15 here. In
    // this table it follows the version alone, even for the excluded unit types below.
    QTest::newRow("type 10 at 3.3.15")
        << 10u << "3.3.15" << 0u << 0u << 0u << "1_1_4 1_6_20 1_7_4 1_8_39 Group1 3_3" << 10 << 125u
        << 10;
    QTest::newRow("type 12 at 3.6.699")
        << 12u << "3.6.699" << 0u << 0u << 0u << "1_1_4 1_6_20 1_7_4 1_8_39 Group1 3_3" << 10
        << 125u << 10;
    // Crossing from build 699 to 700 adds 3_6_700 and raises both latency and peripherals from 10
    // to 20.
    QTest::newRow("type 1 at 3.6.700")
        << 1u << "3.6.700" << 0u << 0u << 0u << "1_1_4 1_6_20 1_7_4 1_8_39 Group1 3_3 3_6_700" << 20
        << 125u << 20;
    QTest::newRow("type 1 at 3.7.799")
        << 1u << "3.7.799" << 0u << 0u << 0u << "1_1_4 1_6_20 1_7_4 1_8_39 Group1 3_3 3_6_700" << 20
        << 125u << 20;
    QTest::newRow("type 1 at 3.7.800")
        << 1u << "3.7.800" << 0u << 0u << 0u
        << "1_1_4 1_6_20 1_7_4 1_8_39 Group1 3_3 3_6_700 3_7_800" << 20 << 125u << 20;

    // Unit types excluded from some features whatever their version.
    QTest::newRow("type 8 at 3.6.700")
        << 8u << "3.6.700" << 0u << 0u << 0u << "1_6_20 1_7_4 3_3 3_6_700" << 20 << 125u << 20;
    // At 3.6.700 and later, the rows expect latency and peripherals of 20 where 3_3 holds and 0
    // where it does not. Type 8 above keeps 3_3 and gets 20, while type 19 loses it and gets 0
    // despite passing 3_6_700.
    QTest::newRow("type 19 at 3.6.700")
        << 19u << "3.6.700" << 0u << 0u << 0u << "1_6_20 1_7_4 1_8_39 3_6_700" << 0 << 125u << 0;
    QTest::newRow("streams type at 3.6.700") << kTrellTypeStreams << "3.6.700" << 0u << 0u << 0u
                                             << "1_6_20 1_7_4 3_6_700" << 0 << 125u << 0;
    // Repeats the streams unit at the next threshold to show that 3_7_800 is withheld from it too.
    QTest::newRow("streams type at 3.7.800") << kTrellTypeStreams << "3.7.800" << 0u << 0u << 0u
                                             << "1_6_20 1_7_4 3_6_700" << 0 << 125u << 0;
    QTest::newRow("special type at 3.6.700")
        << kTrellTypeSpecial << "3.6.700" << 0u << 0u << 0u << "1_1_4 1_6_20 1_7_4 1_8_39 3_6_700"
        << 0 << 125u << 0;
    // Here the second flag word, not the unit type, takes away 3_3 and with it the latency and
    // peripheral values.
    QTest::newRow("flags2 bit 12 at 3.6.700")
        << 4u << "3.6.700" << 0u << kF2Bit12 << 0u << "1_1_4 1_6_20 1_7_4 1_8_39 3_6_700" << 0
        << 125u << 0;

    // Feature flags: bit 17 stands in for 1.6.20, except on streams units, which lose it.
    QTest::newRow("bit 17 on type 5 at 1.0.0")
        << 5u << "1.0.0" << kBit17 << 0u << kBit17 << "1_6_20 Flag20000" << 0 << 8u << 0;
    // Both bits go in so that the row also shows bit 28 surviving when bit 17 is dropped. Without
    // bit 17, neither 1_6_20 nor Flag20000 holds.
    QTest::newRow("bit 17 on streams type at 1.0.0")
        << kTrellTypeStreams << "1.0.0" << (kBit17 | kBit28) << 0u << kBit28 << "Flag28" << 0 << 8u
        << 0;
    QTest::newRow("bit 28") << 5u << "1.0.0" << kBit28 << 0u << kBit28 << "Flag28" << 0 << 8u << 0;
}

void tst_tcTrellInfo::versionAndFeatureTests()
{
    QFETCH(uint, unitType);
    QFETCH(QString, version);
    QFETCH(uint, flags);
    QFETCH(uint, flags2);
    QFETCH(uint, storedFlags);
    QFETCH(QString, trueTests);
    QFETCH(int, latency);
    QFETCH(uint, aliasSet);
    QFETCH(int, peripherals);

    // Plays the part of the incoming data. The checks below read the second object, so they cover
    // what Set() carries over as well as the answers worked out from it.
    tcTrellInfo block;
    block.unitType = unitType;
    SetVersion(block, version);
    block.featureFlags = flags;
    block.featureFlags2 = flags2;
    // The two counts differ so that a swap of width and height would fail the test.
    block.sourceCount = 48;
    block.destinationCount = 32;

    tcTrellInfo info;
    info.Set(block);

    QCOMPARE(info.featureFlags, storedFlags);
    QCOMPARE(info.featureFlags2, flags2);
    QCOMPARE(info.GetMixerWidth(), uint16_t(48));
    QCOMPARE(info.GetMixerHeight(), uint16_t(32));
    QCOMPARE(TrueTests(info), Sorted(trueTests));
    QCOMPARE(int(info.GetLatencyClass()), latency);
    QCOMPARE(info.GetAliasSet(), aliasSet);
    QCOMPARE(int(info.GetMaxPeripheralDevices()), peripherals);
}

void tst_tcTrellInfo::versionAtLeast_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<bool>("atLeast");
    QTest::newRow("equal") << "3.6.700"
                           << "3.6.700" << true;
    QTest::newRow("build below") << "3.6.699"
                                 << "3.6.700" << false;
    // A higher major or minor wins whatever the lower numbers say.
    QTest::newRow("minor above, build below") << "3.7.0"
                                              << "3.6.700" << true;
    QTest::newRow("major above, minor below") << "4.0.0"
                                              << "3.6.700" << true;
    QTest::newRow("major below, minor above") << "2.9.999"
                                              << "3.6.700" << false;
    // 65535 is the largest build a uint16_t can hold, so this row fails if a build number can
    // spill over into the minor number.
    QTest::newRow("minor below, build above") << "3.5.65535"
                                              << "3.6.0" << false;
}

void tst_tcTrellInfo::versionAtLeast()
{
    QFETCH(QString, version);
    QFETCH(QString, wanted);
    QFETCH(bool, atLeast);
    tcTrellInfo info;
    SetVersion(info, version);
    // Used just to parse the wanted version into three numbers, which are then passed on
    // separately.
    tcTrellInfo limit;
    SetVersion(limit, wanted);
    QCOMPARE(info.IsVersionAtLeast(limit.swMajor, limit.swMinor, limit.swBuild), atLeast);
}

void tst_tcTrellInfo::capableV367_data()
{
    // The rows expect true when three things hold together: unit type 1, 2 or 3, version 3.6.700
    // or later, and this bit in featureFlags2. Each false row breaks one of them.
    constexpr uint kTranslators = tcTrellInfo::kFeature2Translators;
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<QString>("version");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<uint>("flags2");
    QTest::addColumn<bool>("capable");
    QTest::newRow("type 1") << 1u << "3.6.700" << 0u << kTranslators << true;
    QTest::newRow("type 2, later") << 2u << "3.7.0" << 0u << kTranslators << true;
    // Bit 12 of the second word does not take this capability away, unlike 3_3 in the table of
    // version and feature tests.
    QTest::newRow("type 3") << 3u << "4.0.0" << 0u << (kTranslators | kF2Bit12) << true;
    QTest::newRow("build 699") << 3u << "3.6.699" << 0u << kTranslators << false;
    QTest::newRow("without the bit") << 3u << "3.7.0" << 0u << 0u << false;
    // The bit counts only in the second flag word.
    QTest::newRow("bit in the first word") << 3u << "3.7.0" << 1u << 0u << false;
    // Types 0 and 4 are the neighbours just outside the accepted range of 1 to 3.
    QTest::newRow("type 0") << 0u << "3.7.0" << 0u << kTranslators << false;
    QTest::newRow("type 4") << 4u << "3.7.0" << 0u << kTranslators << false;
    QTest::newRow("streams unit") << uint(kTrellTypeStreams) << "3.7.0" << 0u << kTranslators
                                  << false;
}

void tst_tcTrellInfo::brandTests_data()
{
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<QString>("version");
    QTest::addColumn<uint>("flags2");
    QTest::addColumn<bool>("testA");
    QTest::addColumn<bool>("testB");
    QTest::newRow("neutral type") << 19u << "1.0.0" << 0u << true << true;
    QTest::newRow("streams type") << 0xFFFEu << "4.0.0" << 0u << true << true;
    QTest::newRow("4.x bit 15") << 14u << "4.0.0" << 0x8000u << true << true;
    QTest::newRow("4.x bit 14") << 14u << "4.0.0" << 0x4000u << false << false;
    // This row and the next two mark a change between builds 48 and 49. At 3.6.48 test A needs bit
    // 13 (0x2000) and ignores a lone bit 15 (0x8000), while at 3.6.49 bit 15 alone satisfies it.
    // Test B accepts bit 15 in both builds.
    QTest::newRow("3.6.48 bit 13") << 14u << "3.6.48" << 0x2000u << true << false;
    QTest::newRow("3.6.48 bit 15 only") << 14u << "3.6.48" << 0x8000u << false << true;
    QTest::newRow("3.6.49 bit 15") << 14u << "3.6.49" << 0x8000u << true << true;
    QTest::newRow("old type 17") << 17u << "3.5.0" << 0u << true << false;
    // At 3.5.0 the type decides: bits 13, 14 and 15 are all set (0xE000), yet test A stays false.
    QTest::newRow("old type 14") << 14u << "3.5.0" << 0xE000u << false << true;
}

void tst_tcTrellInfo::brandTests()
{
    QFETCH(uint, unitType);
    QFETCH(QString, version);
    QFETCH(uint, flags2);
    tcTrellInfo info;
    info.unitType = unitType;
    SetVersion(info, version);
    info.featureFlags2 = flags2;
    // QTEST looks up the expected value by column name, which is why testA and testB are not
    // fetched above. If this check fails, the function returns and the next one is not run for
    // that row.
    QTEST(info.BrandTestA(), "testA");
    QTEST(info.BrandTestB(), "testB");
}

void tst_tcTrellInfo::capableV367()
{
    QFETCH(uint, unitType);
    QFETCH(QString, version);
    QFETCH(uint, flags);
    QFETCH(uint, flags2);
    QFETCH(bool, capable);
    // The fields are set without Set(), which can alter the flags, so the method sees exactly the
    // flag words of the row.
    tcTrellInfo info;
    info.unitType = unitType;
    SetVersion(info, version);
    info.featureFlags = flags;
    info.featureFlags2 = flags2;
    QCOMPARE(info.IsCapableV367(), capable);
}

void tst_tcTrellInfo::wireRanges_data()
{
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<uint>("selection");
    QTest::addColumn<QString>("sourceRanges");
    QTest::addColumn<QString>("destinationRanges");

    const uint circuits = tcTrellInfo::kWireSelCircuits;
    const uint wires = tcTrellInfo::kWireSelWires;

    // The expected wires are fixed blocks that do not depend on the circuit counts: 3648 to 3711
    // is 64 circuits, although this unit has 16 inputs and 12 outputs.
    QTest::newRow("type 8, both") << 8u << 16 << 12 << kSelBoth << "0:0-15 0:3648-3711"
                                  << "0:0-11 0:3648-3711";
    QTest::newRow("type 8, circuits") << 8u << 16 << 12 << circuits << "0:0-15"
                                      << "0:0-11";
    QTest::newRow("type 8, wires") << 8u << 16 << 12 << wires << "0:3648-3711"
                                   << "0:3648-3711";
    QTest::newRow("type 8, none") << 8u << 16 << 12 << 0u << ""
                                  << "";
    QTest::newRow("type 4 has no wires") << 4u << 8 << 8 << kSelBoth << "0:0-7"
                                         << "0:0-7";
    // The selection is 0, yet the sources are still listed, so for this type it affects the
    // destinations alone.
    QTest::newRow("type 11, 10 inputs") << 11u << 10 << 4 << 0u << "0:0-9"
                                        << "";
    // The first 16 inputs are numbered from 0 and the remaining 8 continue at 3712, which ends at
    // 3712 + 8 - 1 = 3719.
    QTest::newRow("type 11, 24 inputs") << 11u << 24 << 4 << kSelBoth << "0:0-15 0:3712-3719"
                                        << "0:0-3";
    // Inputs start at circuit 8 for this type, so 8 of them end at 15.
    QTest::newRow("type 12") << 12u << 8 << 4 << 0u << "0:8-15"
                             << "";
    QTest::newRow("type 13") << 13u << 8 << 4 << kSelBoth << "0:3648-3679"
                             << "0:0-3";
    // Counts come from the network: a range never wraps or reaches the "no circuit" value.
    QTest::newRow("type 12, 65535 inputs") << 12u << 65535 << 0 << 0u << "0:8-65534"
                                           << "";
    // After the first 16 inputs, 65519 remain. Counted from 3712 they would end at 69230, beyond
    // 16 bits, so the range has to stop at 65534.
    QTest::newRow("type 11, 65535 inputs") << 11u << 65535 << 0 << 0u << "0:0-15 0:3712-65534"
                                           << "";
}

void tst_tcTrellInfo::wireRanges()
{
    QFETCH(uint, unitType);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    QFETCH(uint, selection);
    QFETCH(QString, sourceRanges);
    QFETCH(QString, destinationRanges);

    tcTrellInfo info;
    info.unitType = unitType;
    info.inputCircuits = static_cast<uint16_t>(inputs);
    info.outputCircuits = static_cast<uint16_t>(outputs);

    QCOMPARE(RangesText(info.GetWireRanges(selection)), sourceRanges);
    QCOMPARE(RangesText(info.GetWireRanges2(selection)), destinationRanges);
}

void tst_tcTrellInfo::defaultSignalCounts_data()
{
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<int>("sources");
    QTest::addColumn<int>("destinations");

    // addRow() builds its name from a printf-style format, which gives each type in the loop a
    // distinct row name.
    for (uint type : {4u, 6u, 9u, 20u})
        QTest::addRow("type %u", type) << type << 64 << 64;
    QTest::newRow("type 11") << 11u << 48 << 48;
    // The one row with unequal counts, so it alone would reveal sources and destinations being
    // swapped.
    QTest::newRow("type 14") << 14u << 96 << 78;
    QTest::newRow("type 0") << 0u << 0 << 0;
    QTest::newRow("type 5") << 5u << 0 << 0;
    QTest::newRow("streams type") << kTrellTypeStreams << 0 << 0;
}

void tst_tcTrellInfo::defaultSignalCounts()
{
    QFETCH(uint, unitType);
    QFETCH(int, sources);
    QFETCH(int, destinations);

    // Both start at 7, a value no row expects. A call that left them untouched would therefore
    // fail, even in the rows that expect 0.
    uint16_t gotSources = 7;
    uint16_t gotDestinations = 7;
    tcTrellInfo::DefaultSignalCounts(unitType, gotSources, gotDestinations);
    QCOMPARE(int(gotSources), sources);
    QCOMPARE(int(gotDestinations), destinations);
}

// Generates a main() with a QCoreApplication, so the tests run without a display. The moc output
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_tcTrellInfo)
#include "tst_tcTrellInfo.moc"
