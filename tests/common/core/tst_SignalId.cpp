/*
 * Pins down how a 32-bit signal id is packed and how its device type and set are turned into
 * names. From the top bit down an id holds 10 bits of unit, 6 of device type, 7 of set and 9 of
 * number. The packing tests check the extractors against MakeSigId, and the naming tests then use
 * MakeSigId to build their ids. Names are checked both one at a time and as whole maps, and these
 * two ways differ in places, for instance in how numbered devices are counted.
 */
#include "common/core/SignalId.h"

#include <QtTest>

class tst_SignalId : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void buildCutsFieldsToWidth();
    void silenceSecondaryReplacesOnlyTheSet_data();
    void silenceSecondaryReplacesOnlyTheSet();
    void deviceTypeName_data();
    void deviceTypeName();
    void deviceTypeMapMatchesNames();
    void setName_data();
    void setName();
    void setNameMapOfRows_data();
    void setNameMapOfRows();
    void setNameMapNumbered_data();
    void setNameMapNumbered();
};

// Each row gives an id and the four fields it must split into. Rows with a single full field prove
// that no extractor picks up bits of a neighbour.
void tst_SignalId::fields_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<uint>("unit");
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<uint>("set");
    QTest::addColumn<uint>("number");

    // The unit starts at bit 22, so unit 3 alone is 0x00C00000.
    QTest::newRow("unit 3 only") << 3u * (1u << 22) << 3u << 0u << 0u << 0u;
    QTest::newRow("all unit bits") << 0xFFC00000u << 1023u << 0u << 0u << 0u;
    QTest::newRow("all bits") << 0xFFFFFFFFu << 1023u << 63u << 127u << 511u;
    QTest::newRow("device type only") << 0x003F0000u << 0u << 63u << 0u << 0u;
    QTest::newRow("set only") << 0x0000FE00u << 0u << 0u << 127u << 0u;
    QTest::newRow("number only") << 0x000001FFu << 0u << 0u << 0u << 511u;
    // kNoSignal splits into unit 0, type 0, set 127 and number 511, which is 0xFFFF. It therefore
    // shares its bits with an ordinary looking id of unit 0.
    QTest::newRow("no signal") << kNoSignal << 0u << 0u << 127u << 511u;
    // Packs to 0x01440602: 5 << 22 is 0x01400000, 4 << 16 is 0x00040000, 3 << 9 is 0x600, and the
    // number adds 2.
    QTest::newRow("mixed") << ((5u << 22) | (4u << 16) | (3u << 9) | 2u) << 5u << 4u << 3u << 2u;
}

void tst_SignalId::fields()
{
    QFETCH(uint, id);
    QFETCH(uint, unit);
    QFETCH(uint, deviceType);
    QFETCH(uint, set);
    QFETCH(uint, number);

    QCOMPARE(SigIdUnit(id), unit);
    QCOMPARE(SigIdDeviceType(id), deviceType);
    QCOMPARE(SigIdSet(id), set);
    QCOMPARE(SigIdNumber(id), number);
    // Rebuilding the id from its fields closes the loop: the four fields cover all 32 bits, so
    // nothing may be lost.
    QCOMPARE(MakeSigId(unit, deviceType, set, number), id);
}

void tst_SignalId::buildCutsFieldsToWidth()
{
    // A field value too wide for its field must not spill into the neighbouring field.
    QCOMPARE(MakeSigId(0, 0x40, 0, 0), 0u);
    // 0x80 is one more than the set field can hold; shifted by 9 without a mask it would set bit
    // 16 and turn into device type 1.
    QCOMPARE(MakeSigId(0, 0, 0x80, 0), 0u);
    // Unmasked, 0x200 would be bit 9, the lowest bit of the set.
    QCOMPARE(MakeSigId(0, 0, 0, 0x200), 0u);
    // The unit is the top field, so its excess bit leaves the 32-bit value altogether.
    QCOMPARE(MakeSigId(1024, 0, 0, 0), 0u);
    // The type is cut to 63, giving 0x003F0000, and unit 3 adds 0x00C00000. The unit must come
    // through untouched beside an overflowing neighbour.
    QCOMPARE(MakeSigId(3, UINT32_MAX, 0, 0), 0x00FF0000u);
    QCOMPARE(MakeSigId(0, 0, UINT32_MAX, 0), 0x0000FE00u);
}

void tst_SignalId::silenceSecondaryReplacesOnlyTheSet_data()
{
    QTest::addColumn<uint>("primary");
    QTest::addColumn<uint>("secondary");
    QTest::newRow("set 0") << MakeSigId(3, 0, 0, 2) << MakeSigId(3, 0, 2, 2);
    QTest::newRow("set 1, last number") << MakeSigId(3, 0, 1, 511) << MakeSigId(3, 0, 2, 511);
    QTest::newRow("every other field full")
        << MakeSigId(1023, 63, 127, 511) << MakeSigId(1023, 63, 2, 511);
    // Applying the function to an id that is already in set 2 changes nothing.
    QTest::newRow("already the secondary") << MakeSigId(7, 4, 2, 1) << MakeSigId(7, 4, 2, 1);
}

// The secondary id is the primary with its set replaced by 2; unit, device type and number carry
// over, even when all their bits are set.
void tst_SignalId::silenceSecondaryReplacesOnlyTheSet()
{
    QFETCH(uint, primary);
    QFETCH(uint, secondary);
    QCOMPARE(SilenceSecondaryId(primary), secondary);
}

void tst_SignalId::deviceTypeName_data()
{
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<QString>("name");

    QTest::newRow("0") << 0u << "Trell";
    QTest::newRow("1") << 1u << "Surface";
    QTest::newRow("2") << 2u << "PC Driver";
    QTest::newRow("3") << 3u << "TLNX3p Device";
    QTest::newRow("4") << 4u << "AES67 Device";
    QTest::newRow("5") << 5u << "Bridge Device";
    QTest::newRow("6") << 6u << "AES67 Translator";
    QTest::newRow("7") << 7u << "Surface Internal";
    // Codes without a name are still reported, with the number in decimal, so a caller gets
    // readable text for every type from 8 to 63 tried here.
    QTest::newRow("8 unnamed") << 8u << "Unknown (8)";
    QTest::newRow("9 unnamed") << 9u << "Unknown (9)";
    QTest::newRow("63 unnamed") << 63u << "Unknown (63)";
}

void tst_SignalId::deviceTypeName()
{
    QFETCH(uint, deviceType);
    QFETCH(QString, name);

    // The other fields are all ones so that only the device type bits can select the name.
    const uint32_t id = MakeSigId(1023, deviceType, 127, 511);
    QCOMPARE(QString::fromStdString(SigDeviceTypeName(id)), name);
}

// The map and SigDeviceTypeName must agree, so a type added to one has to be added to the other,
// and the count of 8 here raised with it.
void tst_SignalId::deviceTypeMapMatchesNames()
{
    const std::map<int, std::string> names = BuildDeviceTypeNameMap();
    QCOMPARE(names.size(), size_t(8));
    int expectedCode = 0;
    for (const auto& [code, name] : names) {
        // std::map iterates in ascending key order, so counting along proves that the codes run
        // from 0 to 7 without a gap.
        QCOMPARE(code, expectedCode++);
        QCOMPARE(name, SigDeviceTypeName(MakeSigId(0, static_cast<uint32_t>(code), 0, 0)));
    }
}

// The filter says which side the set is looked up for: 0 is destination, 1 is source and 255 is
// either. It matters only for device types whose sides have different names.
void tst_SignalId::setName_data()
{
    QTest::addColumn<uint>("filter");
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<uint>("set");
    QTest::addColumn<QString>("name");

    QTest::newRow("surface source 0") << 1u << 1u << 0u << "Program Bus";
    QTest::newRow("surface destination 0") << 0u << 1u << 0u << "Input Fader";
    // Set 0 is "Program Bus" as a source but "Input Fader" as a destination, so a lookup for
    // either side cannot choose and falls back to the unknown form.
    QTest::newRow("surface either 0") << 255u << 1u << 0u << "Unknown (0)";
    QTest::newRow("surface source 10") << 1u << 1u << 10u << "Submixes";
    // Set 1 is named on the destination side only; a source lookup does not borrow that name.
    QTest::newRow("surface source 1") << 1u << 1u << 1u << "Unknown (1)";
    QTest::newRow("surface destination 1") << 0u << 1u << 1u << "Studio External";
    QTest::newRow("surface destination 9") << 0u << 1u << 9u << "Surface Audio";
    QTest::newRow("trell source 0") << 1u << 0u << 0u << "User";
    QTest::newRow("trell destination 4") << 0u << 0u << 4u << "Console Input";
    // This type has one table for both sides, so a filter of 255 finds a name here, unlike for the
    // surface.
    QTest::newRow("trell either 125") << 255u << 0u << 125u << "Aliases";
    QTest::newRow("trell either 8") << 255u << 0u << 8u << "Legacy Aliases";
    QTest::newRow("trell source 5") << 1u << 0u << 5u << "Processor A";
    QTest::newRow("trell 9 unnamed") << 255u << 0u << 9u << "Unknown (9)";
    QTest::newRow("surface internal destination 0") << 0u << 7u << 0u << "Submix External";
    // Only the destination side of this type has a named set.
    QTest::newRow("surface internal source 0") << 1u << 7u << 0u << "Unknown (0)";
    QTest::newRow("pc driver 1") << 0u << 2u << 1u << "User LIO-Only";
    QTest::newRow("translator 1") << 1u << 6u << 1u << "1ms to 1/4ms";
    QTest::newRow("peripheral 5") << 1u << 3u << 5u << "Device 5";
    // A single lookup prints the set number as it is, so set 0 is "Device 0". BuildSetNameMap
    // labels the same set "Device 1", as the numbered map test below expects.
    QTest::newRow("aes67 0") << 0u << 4u << 0u << "Device 0";
    // Bridge numbers are padded with a space to two places, so 3 gives two spaces in a row while
    // 12 and 125 give one.
    QTest::newRow("bridge 3 padded") << 255u << 5u << 3u << "Set  3";
    QTest::newRow("bridge 12") << 1u << 5u << 12u << "Set 12";
    QTest::newRow("bridge 125") << 1u << 5u << 125u << "Set 125";
    QTest::newRow("type 9 unnamed") << 1u << 9u << 0u << "Unknown (0)";
}

void tst_SignalId::setName()
{
    QFETCH(uint, filter);
    QFETCH(uint, deviceType);
    QFETCH(uint, set);
    QFETCH(QString, name);

    // Unit and number are filled with ones to show that they have no influence on the name.
    const uint32_t id = MakeSigId(1023, deviceType, set, 511);
    QCOMPARE(QString::fromStdString(SigSetName(static_cast<uint8_t>(filter), id)), name);
}

using SetNames = QMap<int, QString>;

// Converts to Qt types so that QCOMPARE can compare a whole map with the expected row; a missing
// entry, an extra one and a wrong name all fail.
static SetNames ToQMap(const std::map<int, std::string>& names)
{
    SetNames result;
    for (const auto& [set, name] : names)
        result.insert(set, QString::fromStdString(name));
    return result;
}

void tst_SignalId::setNameMapOfRows_data()
{
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<uint>("filter");
    QTest::addColumn<SetNames>("names");

    // The source side has no set 1, so the keys jump from 0 to 2.
    QTest::newRow("surface sources")
        << 1u << 1u
        << SetNames{{0, "Program Bus"},   {2, "Aux Bus"},   {3, "Bus Minus"}, {4, "Mix Minus"},
                    {5, "Cue"},           {6, "Studio"},    {7, "Wildcard"},  {8, "LIO-Only"},
                    {9, "Surface Audio"}, {10, "Submixes"}, {11, "Track Bus"}};
    QTest::newRow("surface destinations")
        << 1u << 0u
        << SetNames{{0, "Input Fader"}, {1, "Studio External"}, {2, "Misc."}, {9, "Surface Audio"}};
    // Asking for either side gives an empty map, not the two sides merged, in line with the
    // unknown name that SigSetName returns for that filter.
    QTest::newRow("surface either") << 1u << 255u << SetNames{};
    QTest::newRow("trell") << 0u << 0u << SetNames{{0, "User"},           {1, "Fixed"},
                                                   {2, "Silence Detect"}, {3, "Utility Mixer"},
                                                   {4, "Console Input"},  {5, "Processor A"},
                                                   {6, "Processor B"},    {7, "Processor C"},
                                                   {8, "Legacy Aliases"}, {125, "Aliases"}};
    QTest::newRow("surface internal sources") << 7u << 1u << SetNames{};
    QTest::newRow("surface internal destinations") << 7u << 0u << SetNames{{0, "Submix External"}};
    QTest::newRow("pc driver") << 2u << 1u << SetNames{{0, "PC Audio"}, {1, "User LIO-Only"}};
    QTest::newRow("translator") << 6u << 255u << SetNames{{0, "1/4ms to 1ms"}, {1, "1ms to 1/4ms"}};
    // A type without a name has no sets to offer; the map is empty and holds no "Unknown" entries.
    QTest::newRow("unnamed type") << 9u << 1u << SetNames{};
}

void tst_SignalId::setNameMapOfRows()
{
    QFETCH(uint, deviceType);
    QFETCH(uint, filter);
    QFETCH(SetNames, names);

    QCOMPARE(ToQMap(BuildSetNameMap(deviceType, static_cast<uint8_t>(filter))), names);
}

// The count covers the consecutive sets from 0 and leaves out the alias entry, which has key 125
// and is flagged separately.
void tst_SignalId::setNameMapNumbered_data()
{
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("hasAliases");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    // Peripheral and AES67 devices are named from 1 in the selectors, bridge sets from 0.
    QTest::newRow("peripheral") << 3u << 20 << true << "Device 1"
                                << "Device 20";
    QTest::newRow("aes67") << 4u << 16 << false << "Device 1"
                           << "Device 16";
    QTest::newRow("bridge") << 5u << 21 << true << "Set  0"
                            << "Set 20";
}

void tst_SignalId::setNameMapNumbered()
{
    QFETCH(uint, deviceType);
    QFETCH(int, count);
    QFETCH(bool, hasAliases);
    QFETCH(QString, first);
    QFETCH(QString, last);

    // These types take no notice of the filter, so all three values must give the same map.
    for (uint8_t filter : {kSetFilterDestination, kSetFilterSource, kSetFilterEither}) {
        const SetNames names = ToQMap(BuildSetNameMap(deviceType, filter));
        // For the peripheral row this is 20 numbered sets plus the alias entry, 21 in all.
        QCOMPARE(names.size(), count + (hasAliases ? 1 : 0));
        QCOMPARE(names.firstKey(), 0);
        QCOMPARE(names.value(0), first);
        // Keys start at 0, so the last numbered one is count - 1: key 19 is "Device 20" for
        // peripherals, key 20 is "Set 20" for bridges.
        QCOMPARE(names.value(count - 1), last);
        QVERIFY(!names.contains(count));
        // QMap::value gives a default QString for a missing key, which is what the row without
        // aliases expects.
        QCOMPARE(names.value(125), hasAliases ? QString("Aliases") : QString());
    }
}

QTEST_GUILESS_MAIN(tst_SignalId)
#include "tst_SignalId.moc"
