/*
 * Checks which yes-or-no rules of tcSigCapGui hold for a signal, given its direction, the parts of
 * its id, its width, its first channel and the data stored for its unit. The table function
 * supplies rows; the test puts a row's unit data into a fake look-up, builds the signal and
 * compares the complete list of rules that answer true, so a rule that wrongly holds fails just
 * like one that wrongly does not. The look-up is installed for the whole class, so it is emptied
 * and installed before a test runs and taken out afterwards. Two further tests cover first-channel
 * handling and the look-up calls themselves.
 */
#include "common/core/tcSigCap.h"

#include "tests/support/tcFakeSigCapLookup.h"

#include <QtTest>

// Lets a tcTrellInfo travel in a test table, since addColumn and QFETCH need a type that Qt's
// meta-type system knows. The macro specialises a Qt template, so it has to stand at global scope,
// outside the unnamed namespace, and ahead of the first use.
Q_DECLARE_METATYPE(tcTrellInfo)

namespace {

// Unit 5 is the one given data in the fake look-up; unit 9 gets none and so cannot be found. Rows
// about unit 9 still carry unit data, which is stored under 5, so a rule that asked for the wrong
// unit would show up.
constexpr uint32_t kKnownUnit = 5;
constexpr uint32_t kUnknownUnit = 9;

// Names of the rules that hold for `cap`, sorted; the flag-taking ones appear once per flag value.
QString TrueRules(const tcSigCapGui& cap)
{
    // The names must be spelled as in the expected texts, because the comparison is by text. A
    // rule that is not entered here has no influence on the rows.
    const struct
    {
        const char* name;
        bool (tcSigCapGui::*rule)() const;
    } rules[] = {
        {"IsTrellSet0", &tcSigCapGui::IsTrellSet0},
        {"IsTrellSet0or8or125", &tcSigCapGui::IsTrellSet0or8or125},
        {"HasFlag3Feature", &tcSigCapGui::HasFlag3Feature},
        {"IsEditable", &tcSigCapGui::IsEditable},
        {"HasFlag400Feature", &tcSigCapGui::HasFlag400Feature},
        {"HasFlag2000Feature", &tcSigCapGui::HasFlag2000Feature},
        {"HasFlag2000FeatureEx", &tcSigCapGui::HasFlag2000FeatureEx},
        {"HasFlag19Feature", &tcSigCapGui::HasFlag19Feature},
        {"IsCircuitInRange", &tcSigCapGui::IsCircuitInRange},
        {"IsSwAtLeast_3_6_700Src", &tcSigCapGui::IsSwAtLeast_3_6_700Src},
        {"IsDevType3", &tcSigCapGui::IsDevType3},
        {"IsAES67DeviceDst", &tcSigCapGui::IsAES67DeviceDst},
        {"IsSrcOrAES67Device", &tcSigCapGui::IsSrcOrAES67Device},
        {"IsAES67DeviceNot125", &tcSigCapGui::IsAES67DeviceNot125},
        {"IsSource", &tcSigCapGui::IsSource},
        {"IsAES67Device", &tcSigCapGui::IsAES67Device},
    };
    // These take a bool, so their member pointers have another type and need a table of their own.
    const struct
    {
        const char* name;
        bool (tcSigCapGui::*rule)(bool) const;
    } flagRules[] = {
        {"AES67SrcOnly", &tcSigCapGui::AES67SrcOnly},
        {"AES67Check1", &tcSigCapGui::AES67Check1},
    };

    QStringList names;
    for (const auto& r : rules) {
        // A call binds tighter than .*, so the parentheses around cap.*r.rule are required.
        if ((cap.*r.rule)())
            names << r.name;
    }
    for (const auto& r : flagRules) {
        // Trying both values lets one rule appear twice: for an AES67 destination AES67Check1
        // gives "AES67Check1(false)" and "AES67Check1(true)".
        for (bool flag : {false, true}) {
            if ((cap.*r.rule)(flag))
                names << QString("%1(%2)").arg(r.name, flag ? "true" : "false");
        }
    }
    // Sorting makes the result independent of the order of the two tables above.
    names.sort();
    return names.join(' ');
}

// Brings an expected text into the form that TrueRules returns, so rows may list rules in a
// readable order. Empty parts are skipped: "" becomes an empty list and joins back to "", which is
// what a signal without a true rule gives.
QString Sorted(const QString& names)
{
    QStringList list = names.split(' ', Qt::SkipEmptyParts);
    list.sort();
    return list.join(' ');
}

// Builds the data of one unit from a dotted version: "3.6.804" becomes major 3, minor 6, build
// 804. A missing part reads as an empty string and so becomes 0.
tcTrellInfo Unit(uint32_t type, const QString& version, uint32_t flags, uint16_t outputs)
{
    const QStringList v = version.split('.');
    tcTrellInfo info;
    info.unitType = type;
    info.swMajor = static_cast<uint16_t>(v.value(0).toUInt());
    info.swMinor = static_cast<uint16_t>(v.value(1).toUInt());
    info.swBuild = static_cast<uint16_t>(v.value(2).toUInt());
    info.featureFlags = flags;
    info.outputCircuits = outputs;
    return info;
}

constexpr uint32_t kBit3 = tcTrellInfo::kFeatureBit3;
constexpr uint32_t kBit6 = tcTrellInfo::kFeatureBit6;
constexpr uint32_t kBit10 = tcTrellInfo::kFeatureBit10;
constexpr uint32_t kBit13 = tcTrellInfo::kFeatureBit13;
constexpr uint32_t kBit19 = tcTrellInfo::kFeatureBit19;

// What every source outside the alias set answers, and what every AES67 signal outside it adds.
const char* const kSrc = "IsSource IsSrcOrAES67Device";
// A source satisfies both AES67 flag rules only with false; the destination text below has
// AES67Check1 for both flag values and no AES67SrcOnly.
const char* const kAesSrc = "IsAES67Device IsAES67DeviceNot125 IsSrcOrAES67Device IsSource "
                            "AES67SrcOnly(false) AES67Check1(false)";
const char* const kAesDst = "IsAES67Device IsAES67DeviceNot125 IsSrcOrAES67Device "
                            "IsAES67DeviceDst AES67Check1(false) AES67Check1(true)";

} // namespace

class tst_tcSigCap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rules_data();
    void rules();
    void firstChannelOfRecords();
    void lookupsGoThroughInstalledLookup();

private:
    // Shared by the tests and installed by address, so it has to outlive each use through
    // tcSigCapGui.
    tcFakeSigCapLookup m_lookup;
};

// Qt Test calls this before each test function and again before each data row, so unit data from
// one row cannot leak into the next.
void tst_tcSigCap::init()
{
    m_lookup.Clear();
    tcSigCapGui::SetLookup(&m_lookup);
}

// Takes the pointer to the member back out, so that tcSigCapGui does not keep it after the test
// object is gone.
void tst_tcSigCap::cleanup()
{
    tcSigCapGui::SetLookup(nullptr);
}

void tst_tcSigCap::rules_data()
{
    // Column order is the order in which the add helper streams its values, and names and types
    // are the ones QFETCH asks for in rules(). A change to one needs the same change in the
    // others.
    QTest::addColumn<bool>("source");
    QTest::addColumn<uint>("unit");
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<uint>("set");
    QTest::addColumn<uint>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<uint>("card");
    QTest::addColumn<uint>("circuit");
    QTest::addColumn<tcTrellInfo>("info"); // of the known unit
    QTest::addColumn<QString>("trueRules");

    const uint known = kKnownUnit;
    const uint unknown = kUnknownUnit;
    const QString src = kSrc;
    // Keeps a row to one call. The arguments follow the column order, with the unit data and the
    // expected rules last.
    const auto add = [](const char* name, bool source, uint unit, uint deviceType, uint set,
                        uint number, int width, uint card, uint circuit, const tcTrellInfo& info,
                        const QString& rules) {
        QTest::newRow(name) << source << unit << deviceType << set << number << width << card
                            << circuit << info << rules;
    };
    // A unit that adds nothing by itself: version 1.0.0 lies below the version limits tested here,
    // and there are no feature bits and no outputs.
    const tcTrellInfo v1 = Unit(4, "1.0.0", 0, 0);

    // Sets and device types that are editable without any unit information.
    add("unknown unit, user source", true, unknown, 0, 0, 3, 2, 0, 8, v1,
        src + " IsTrellSet0 IsTrellSet0or8or125 IsEditable");
    add("unknown unit, set 8 dst", false, unknown, 0, 8, 3, 2, 0, 0, v1,
        "IsTrellSet0or8or125 IsEditable");
    add("unknown unit, set 125 dst", false, unknown, 0, 125, 3, 2, 0, 0, v1,
        "IsTrellSet0or8or125 IsEditable");
    add("set 1 number 1", true, unknown, 0, 1, 1, 2, 0, 0, v1, src + " IsEditable");
    // Number 2 is not editable even with the known unit at 9.9.9, while number 1 above is editable
    // without unit data. Only the version rule for stereo sources holds.
    add("set 1 number 2", true, known, 0, 1, 2, 2, 0, 0, Unit(4, "9.9.9", 0, 0),
        src + " IsSwAtLeast_3_6_700Src");
    add("unknown unit, PC driver", true, unknown, 2, 0, 0, 2, 0, 0, v1, src + " IsEditable");
    add("unknown unit, peripheral dst", false, unknown, 3, 0, 0, 2, 0, 0, v1,
        "IsDevType3 IsEditable");
    // Rules that need the unit fail for an unknown one, whatever else holds.
    add("unknown unit, utility mixer src", true, unknown, 0, 3, 0, 2, 0, 0, v1, src);
    add("unknown unit, console input src", true, unknown, 0, 4, 0, 2, 0, 0, v1, src);
    add("unknown unit, processor B src", true, unknown, 0, 6, 0, 2, 0, 0, v1, src);
    add("unknown unit, surface src", true, unknown, 1, 0, 0, 2, 0, 0, v1, src);
    // The stored data would satisfy several feature rules, but it belongs to unit 5 and the signal
    // to unit 9. Only the rules that work from the id alone may hold.
    add("unknown unit, set 8 dst with flags", false, unknown, 0, 8, 0, 1, 0, 0,
        Unit(4, "9.9.9", kBit3 | kBit10 | kBit13 | kBit19, 8), "IsTrellSet0or8or125 IsEditable");
    add("unknown unit, user dst with flags", false, unknown, 0, 0, 0, 1, 0, 0,
        Unit(4, "9.9.9", kBit3 | kBit10 | kBit13 | kBit19, 8),
        "IsTrellSet0 IsTrellSet0or8or125 IsEditable");
    // Same signal and data as the row before, except that the unit is now the known one. The five
    // added rules therefore depend on the look-up succeeding.
    add("known unit, user dst with flags", false, known, 0, 0, 0, 1, 0, 0,
        Unit(4, "9.9.9", kBit3 | kBit10 | kBit13 | kBit19, 8),
        "IsTrellSet0 IsTrellSet0or8or125 IsEditable HasFlag3Feature HasFlag400Feature "
        "HasFlag2000Feature HasFlag2000FeatureEx HasFlag19Feature");

    // Editability by version of the owning unit.
    add("utility mixer src at 3.6.803", true, known, 0, 3, 0, 1, 0, 0, Unit(4, "3.6.803", 0, 0),
        src);
    // One build above the row before, which makes the source editable. The width is 1 so that the
    // stereo source rule, which 3.6.804 would otherwise satisfy, stays out of the result.
    add("utility mixer src at 3.6.804", true, known, 0, 3, 0, 1, 0, 0, Unit(4, "3.6.804", 0, 0),
        src + " IsEditable");
    add("utility mixer dst at 3.6.804", false, known, 0, 3, 0, 2, 0, 0, Unit(4, "3.6.804", 0, 0),
        "");
    // The version limits are tested in pairs, the last build that fails and the first that passes:
    // 1.8.62 and 1.8.63 here, 3.0.18 and 3.0.19, then 1.7.2 and 1.7.3 below.
    add("console input at 1.8.62", false, known, 0, 4, 0, 2, 0, 0, Unit(4, "1.8.62", 0, 0), "");
    add("console input at 1.8.63", false, known, 0, 4, 0, 2, 0, 0, Unit(4, "1.8.63", 0, 0),
        "IsEditable");
    add("surface at 1.8.63", false, known, 1, 0, 0, 2, 0, 0, Unit(4, "1.8.63", 0, 0), "IsEditable");
    add("processor A at 3.0.18", false, known, 0, 5, 0, 2, 0, 0, Unit(4, "3.0.18", 0, 0), "");
    add("processor C at 3.0.19", false, known, 0, 7, 0, 2, 0, 0, Unit(4, "3.0.19", 0, 0),
        "IsEditable");
    add("processor B at 1.7.2", false, known, 0, 6, 0, 2, 0, 0, Unit(4, "1.7.2", 0, 0), "");
    add("processor B at 1.7.3", false, known, 0, 6, 0, 2, 0, 0, Unit(4, "1.7.3", 0, 0),
        "IsEditable");
    // Set 2, and device type 5 in the next row, stay uneditable at 9.9.9, so no version limit
    // opens them.
    add("silence detect set", false, known, 0, 2, 0, 2, 0, 0, Unit(4, "9.9.9", 0, 0), "");
    add("bridge device", false, known, 5, 0, 0, 2, 0, 0, Unit(4, "9.9.9", 0, 0), "");

    // Feature bits 3, 10 and 6, 19 of the owning unit for destinations of its own sets.
    const char* userDst = "IsTrellSet0 IsTrellSet0or8or125 IsEditable";
    add("bit 3, stereo dst", false, known, 0, 0, 0, 2, 0, 0, Unit(4, "1.0.0", kBit3, 0),
        QString(userDst) + " HasFlag3Feature");
    // Three channels are too many for the bit 3 rule; widths 1 and 2 pass in other rows.
    add("bit 3, 3-channel dst", false, known, 0, 0, 0, 3, 0, 0, Unit(4, "1.0.0", kBit3, 0),
        userDst);
    add("bit 10 with outputs", false, known, 0, 0, 0, 2, 0, 0, Unit(4, "1.0.0", kBit10, 8),
        QString(userDst) + " HasFlag400Feature");
    // For set 0 the bit alone is not enough: the unit must also report output circuits, 8 in the
    // row before and 0 here.
    add("bit 10 without outputs", false, known, 0, 0, 0, 2, 0, 0, Unit(4, "1.0.0", kBit10, 0),
        userDst);
    add("bit 10 on a source", true, known, 0, 0, 0, 2, 0, 0, Unit(4, "1.0.0", kBit10, 8),
        src + " IsTrellSet0 IsTrellSet0or8or125 IsEditable");
    // Set 1 passes without outputs but needs bit 6 beside bit 10, and only for number 0, as the
    // next two rows show.
    add("bits 10 and 6, set 1 number 0", false, known, 0, 1, 0, 2, 0, 0,
        Unit(4, "1.0.0", kBit10 | kBit6, 0), "HasFlag400Feature");
    add("bit 10 only, set 1 number 0", false, known, 0, 1, 0, 2, 0, 0, Unit(4, "1.0.0", kBit10, 0),
        "");
    add("bits 10 and 6, set 1 number 1", false, known, 0, 1, 1, 2, 0, 0,
        Unit(4, "1.0.0", kBit10 | kBit6, 0), "IsEditable");
    add("bit 10, console input", false, known, 0, 4, 0, 2, 0, 0, Unit(4, "1.0.0", kBit10, 0),
        "HasFlag400Feature");
    // No feature bit is set, yet HasFlag400Feature holds. The unit must still be found: the set
    // 125 destination of the unknown unit above lacks this rule.
    add("set 125 dst of a known unit", false, known, 0, 125, 0, 2, 0, 0, Unit(4, "1.0.0", 0, 0),
        "IsTrellSet0or8or125 IsEditable HasFlag400Feature");
    add("bit 19, mono silence detect dst", false, known, 0, 2, 0, 1, 0, 0,
        Unit(4, "1.0.0", kBit19, 0), "HasFlag19Feature");
    add("bit 19, mono console input dst", false, known, 0, 4, 0, 1, 0, 0,
        Unit(4, "1.0.0", kBit19, 0), "HasFlag19Feature");
    add("bit 19, stereo dst", false, known, 0, 2, 0, 2, 0, 0, Unit(4, "1.0.0", kBit19, 0), "");
    // Bit 19 holds for mono destinations in sets 0, 2 and 4 in this table, but not in set 3, and
    // not for the stereo one in set 2.
    add("bit 19, mono set 3 dst", false, known, 0, 3, 0, 1, 0, 0, Unit(4, "1.0.0", kBit19, 0), "");

    // Bit 13: the plain rule, and the narrower one that leaves out surfaces, peripheral
    // destinations and the utility mixer.
    const tcTrellInfo bit13 = Unit(4, "3.6.804", kBit13, 0);
    add("bit 13, processor B dst", false, known, 0, 6, 0, 2, 0, 0, bit13,
        "IsEditable HasFlag2000Feature HasFlag2000FeatureEx");
    // Of the processor sets, 6 follows bit 13 and 5 does not, although both are editable at this
    // version.
    add("bit 13, processor A dst", false, known, 0, 5, 0, 2, 0, 0, bit13, "IsEditable");
    add("bit 13, utility mixer src", true, known, 0, 3, 0, 1, 0, 0, bit13,
        src + " IsEditable HasFlag2000Feature");
    add("bit 13, utility mixer dst", false, known, 0, 3, 0, 2, 0, 0, bit13, "");
    add("bit 13, surface src at 3.6.804", true, known, 1, 0, 0, 1, 0, 0, bit13,
        src + " IsEditable HasFlag2000Feature");
    // For a surface source bit 13 counts from 3.6.804 on. At 3.6.803 it is lost while the source
    // stays editable, because that limit is the lower 1.8.63.
    add("bit 13, surface src at 3.6.803", true, known, 1, 0, 0, 1, 0, 0,
        Unit(4, "3.6.803", kBit13, 0), src + " IsEditable");
    add("bit 13, surface dst", false, known, 1, 0, 0, 2, 0, 0, bit13, "IsEditable");
    add("bit 13, PC driver dst", false, known, 2, 0, 0, 2, 0, 0, bit13,
        "IsEditable HasFlag2000Feature HasFlag2000FeatureEx");
    add("bit 13, peripheral src", true, known, 3, 0, 0, 1, 0, 0, bit13,
        src + " IsDevType3 IsEditable HasFlag2000Feature HasFlag2000FeatureEx");
    // The same device as a source, one row up, passes the narrower rule too; as a destination it
    // keeps only the plain one.
    add("bit 13, peripheral dst", false, known, 3, 0, 0, 2, 0, 0, bit13,
        "IsDevType3 IsEditable HasFlag2000Feature");
    add("bit 13, AES67 dst", false, known, 4, 0, 0, 2, 0, 0, bit13,
        QString(kAesDst) + " IsEditable");

    // Circuit ranges of a source's first channel, by the owning unit's type.
    const char* userSrc = "IsSource IsSrcOrAES67Device IsTrellSet0 IsTrellSet0or8or125 "
                          "IsEditable";
    const QString inRange = QString(userSrc) + " IsCircuitInRange";
    // The circuits sit at the edges of the ranges. Type 11 accepts 3720 to 3727 and refuses 3719
    // and 3728; type 21 accepts 32 to 47 and refuses 31 and 48. The last row shows that the card
    // counts as well.
    const struct
    {
        const char* name;
        uint unitType;
        uint card;
        uint circuit;
        bool inRange;
    } circuits[] = {
        {"type 2, circuit 15", 2, 0, 15, true},
        {"type 2, circuit 16", 2, 0, 16, false},
        {"type 18, circuit 0", 18, 0, 0, true},
        {"type 3, circuit 7", 3, 0, 7, false},
        {"type 3, circuit 8", 3, 0, 8, true},
        {"type 20, circuit 15", 20, 0, 15, true},
        {"type 16, circuit 16", 16, 0, 16, false},
        {"type 11, circuit 8", 11, 0, 8, true},
        {"type 11, circuit 3719", 11, 0, 3719, false},
        {"type 11, circuit 3720", 11, 0, 3720, true},
        {"type 11, circuit 3727", 11, 0, 3727, true},
        {"type 11, circuit 3728", 11, 0, 3728, false},
        {"type 21, circuit 31", 21, 0, 31, false},
        {"type 21, circuit 32", 21, 0, 32, true},
        {"type 21, circuit 47", 21, 0, 47, true},
        {"type 21, circuit 48", 21, 0, 48, false},
        {"type 4, circuit 8", 4, 0, 8, false},
        {"type 2, card 1", 2, 1, 0, false},
    };
    // Everything but unit type, card and circuit stays fixed, and version 1.0.0 without bits keeps
    // the other unit rules false, so only IsCircuitInRange can differ between these rows.
    for (const auto& c : circuits) {
        add(c.name, true, known, 0, 0, 0, 2, c.card, c.circuit, Unit(c.unitType, "1.0.0", 0, 0),
            c.inRange ? inRange : QString(userSrc));
    }
    add("type 2, circuit 0 of a destination", false, known, 0, 0, 0, 2, 0, 0,
        Unit(2, "1.0.0", 0, 0), userDst);
    add("type 2, circuit 0 of a set 2 source", true, known, 0, 2, 0, 2, 0, 0,
        Unit(2, "1.0.0", 0, 0), src);
    // A signal of width 0 reads back card 0 and circuit 0, so the rule has to look at the width
    // and not just at those zeros.
    add("type 2, source without channels", true, known, 0, 0, 0, 0, 0, 0, Unit(2, "1.0.0", 0, 0),
        userSrc);
    add("type 2, unknown unit", true, unknown, 0, 0, 0, 2, 0, 0, Unit(2, "1.0.0", 0, 0), userSrc);

    // Stereo sources of units on 3.6.700 and later.
    add("stereo src at 3.6.700", true, known, 0, 2, 0, 2, 0, 0, Unit(4, "3.6.700", 0, 0),
        src + " IsSwAtLeast_3_6_700Src");
    // One build below the limit of 3.6.700; the two rows after it meet the version but fail on
    // width and direction.
    add("stereo src at 3.6.699", true, known, 0, 2, 0, 2, 0, 0, Unit(4, "3.6.699", 0, 0), src);
    add("mono src at 3.6.700", true, known, 0, 2, 0, 1, 0, 0, Unit(4, "3.6.700", 0, 0), src);
    add("stereo dst at 3.6.700", false, known, 0, 2, 0, 2, 0, 0, Unit(4, "3.6.700", 0, 0), "");

    // AES67 devices, and their alias set that the AES67 rules leave out.
    add("AES67 src", true, unknown, 4, 0, 0, 2, 0, 0, v1, QString(kAesSrc) + " IsEditable");
    add("AES67 dst", false, unknown, 4, 0, 0, 2, 0, 0, v1, QString(kAesDst) + " IsEditable");
    add("AES67 src in set 125", true, unknown, 4, 125, 0, 2, 0, 0, v1,
        "IsSource IsAES67Device IsEditable");
    // Set 125 removes IsAES67DeviceNot125, IsSrcOrAES67Device and both AES67Check1 answers, but
    // IsAES67DeviceDst stays. IsTrellSet0or8or125 is false as well, since it holds only for device
    // type 0, as the next row has.
    add("AES67 dst in set 125", false, unknown, 4, 125, 0, 2, 0, 0, v1,
        "IsAES67Device IsAES67DeviceDst IsEditable");
    add("set 125 src", true, unknown, 0, 125, 0, 2, 0, 0, v1,
        "IsSource IsTrellSet0or8or125 IsEditable");
}

void tst_tcSigCap::rules()
{
    QFETCH(bool, source);
    QFETCH(uint, unit);
    QFETCH(uint, deviceType);
    QFETCH(uint, set);
    QFETCH(uint, number);
    QFETCH(int, width);
    QFETCH(uint, card);
    QFETCH(uint, circuit);
    QFETCH(tcTrellInfo, info);
    QFETCH(QString, trueRules);

    // Stored under unit 5 whatever unit the row names; this is what makes the rows for unit 9 fail
    // their look-up.
    m_lookup.units[kKnownUnit] = info;
    const tcSigCapGui cap(source, MakeSigId(unit, deviceType, set, number),
                          static_cast<uint8_t>(width), card, circuit);

    // Reading the four parts back shows that MakeSigId and the getters agree on the layout of the
    // id, on which the rule results below depend.
    QCOMPARE(cap.GetUnit(), unit);
    QCOMPARE(cap.GetDeviceType(), deviceType);
    QCOMPARE(cap.GetSet(), set);
    QCOMPARE(cap.GetNumber(), number);
    QCOMPARE(TrueRules(cap), Sorted(trueRules));
    // The rules that the pages know under a second name answer the same.
    QCOMPARE(cap.IsEditableThunk(), cap.IsEditable());
    for (bool flag : {false, true}) {
        // AES67Check2 must follow AES67Check1 for either flag, whereas AES67Any must ignore its
        // flag.
        QCOMPARE(cap.AES67Check2(flag), cap.AES67Check1(flag));
        QCOMPARE(cap.AES67Any(flag), cap.IsSrcOrAES67Device());
    }
}

// Covers where a tcSigCapGui gets its card and circuit: from entry 0 of a record's channels, or
// from the constructor arguments, and in both cases only if the width is not 0.
void tst_tcSigCap::firstChannelOfRecords()
{
    tcSrcSignal src;
    src.id = MakeSigId(kKnownUnit, 0, 0, 4);
    src.width = 2;
    // Card first, then circuit. The second channel differs in both values, so reading the wrong
    // entry would be noticed.
    src.channels[0] = {1, 9};
    src.channels[1] = {2, 10};
    const tcSigCapGui fromSrc(src);
    QVERIFY(fromSrc.IsSource());
    QCOMPARE(fromSrc.GetId(), src.id);
    QCOMPARE(fromSrc.GetWidth(), uint8_t(2));
    QCOMPARE(fromSrc.GetCard(), 1u);
    QCOMPARE(fromSrc.GetCircuit(), 9u);

    // A destination without channels has no first channel, whatever the array still holds.
    tcDstSignal dst;
    dst.id = MakeSigId(kKnownUnit, 0, 0, 5);
    dst.width = 0;
    dst.channels[0] = {3, 12};
    const tcSigCapGui fromDst(dst);
    QVERIFY(!fromDst.IsSource());
    QCOMPARE(fromDst.GetWidth(), uint8_t(0));
    QCOMPARE(fromDst.GetCard(), 0u);
    QCOMPARE(fromDst.GetCircuit(), 0u);

    // The explicit constructor follows the same rule: card 3 and circuit 12 are dropped because
    // the width is 0.
    const tcSigCapGui explicitZeroWidth(false, dst.id, 0, 3, 12);
    QCOMPARE(explicitZeroWidth.GetCard(), 0u);
    QCOMPARE(explicitZeroWidth.GetCircuit(), 0u);

    // With card and circuit left out both read 0, even though the width is 2.
    const tcSigCapGui withoutChannel(true, src.id, 2);
    QCOMPARE(withoutChannel.GetCard(), 0u);
    QCOMPARE(withoutChannel.GetCircuit(), 0u);
}

void tst_tcSigCap::lookupsGoThroughInstalledLookup()
{
    // Source and destination share one id but have different names, so a look-up in the wrong
    // table would return the wrong text.
    const uint32_t id = MakeSigId(kKnownUnit, 0, 0, 7);
    tcSrcSignal storedSrc;
    storedSrc.id = id;
    storedSrc.SetName("Mic 1");
    tcDstSignal storedDst;
    storedDst.id = id;
    storedDst.SetName("Spk 1");
    m_lookup.sources[id] = storedSrc;
    m_lookup.destinations[id] = storedDst;
    m_lookup.units[kKnownUnit] = Unit(14, "3.0.0", 0, 0);

    const tcSigCapGui cap(true, id, 2);
    tcSrcSignal src;
    tcDstSignal dst;
    tcTrellInfo info;
    QVERIFY(cap.LookupSrc(src));
    QCOMPARE(src.GetName(), std::string("Mic 1"));
    // The signal was built as a source and still finds the destination: LookupDst goes by the id,
    // not by the direction.
    QVERIFY(cap.LookupDst(dst));
    QCOMPARE(dst.GetName(), std::string("Spk 1"));
    QVERIFY(cap.GetTrellInfo(info));
    QCOMPARE(info.unitType, 14u);

    const tcSigCapGui other(true, MakeSigId(kUnknownUnit, 0, 0, 7), 2);
    QVERIFY(!other.LookupSrc(src));
    QVERIFY(!other.GetTrellInfo(info));

    // Without a look-up nothing is known and nothing found.
    tcSigCapGui::SetLookup(nullptr);
    // The object was built while a look-up was installed, so these calls show that the pointer is
    // read at the time of the call and not kept from construction.
    QVERIFY(!cap.GetTrellInfo(info));
    QVERIFY(!cap.LookupSrc(src));
    QVERIFY(!cap.LookupDst(dst));
    // Set 4 needs the version of its unit and is refused without a look-up; set 0 on the next line
    // is editable without one.
    QVERIFY(!tcSigCapGui(true, MakeSigId(kKnownUnit, 0, 4, 0), 2).IsEditable());
    QVERIFY(tcSigCapGui(true, MakeSigId(kKnownUnit, 0, 0, 0), 2).IsEditable());
}

// Runs the tests under a QCoreApplication, without a GUI. The moc output is included after it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_tcSigCap)
#include "tst_tcSigCap.moc"
