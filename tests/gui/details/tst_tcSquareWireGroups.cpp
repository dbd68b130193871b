/*
 * Checks how tcSquareWireGroups sorts circuits into groups. A group is a key of card and base
 * circuit; the key comes from static functions, one per direction, while the group's name and
 * capacity depend on the unit and need a square. The three tests take these steps one at a time,
 * with keys written out by hand, so a wrong key does not disturb the other two. The squares come
 * straight from an announcement and no unit is started.
 */
#include "gui/details/tcSquareWireGroups.h"

#include "gui/comm/tcSquare.h"
#include "tests/support/UnitRecords.h"

#include <QtTest>

#include <set>
#include <vector>

// Makes the vector known to Qt's meta-type system, through which addColumn and QFETCH pass the
// circuits column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Inputs and outputs differ, 24 and 16, so that a mix-up of the directions shows in the capacity
// of the local group.
tcIddK7Gui::tcTrellAnnounce Announce(uint32_t unitType)
{
    tcIddK7Gui::tcTrellAnnounce announce = TestAnnouncement(4, unitType);
    announce.info.inputCircuits = 24;
    announce.info.outputCircuits = 16;
    return announce;
}

tcPeripheralInfo Peripheral(uint8_t number, const char* name)
{
    tcPeripheralInfo device;
    device.deviceNumber = number;
    device.name = name;
    return device;
}

} // namespace

class tst_tcSquareWireGroups : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void names_data();
    void names();
    void capacity_data();
    void capacity();
};

void tst_tcSquareWireGroups::keys_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<int>("srcBase");
    QTest::addColumn<int>("dstBase");

    // Each range of card 0 at both of its ends.
    const struct
    {
        // First and last are both inclusive, and each range starts right after the one before it
        // ends, so an error of one at a border fails a row.
        int first;
        int last;
        int srcBase;
        int dstBase;
    } ranges[] = {
        {0, 2047, 0, 0},          {2048, 3071, 2048, 2048}, {3072, 3327, 3072, 3072},
        {3328, 3341, 3328, 3328}, {3342, 3583, 3342, 3328}, {3584, 3647, 3584, 3584},
        {3648, 3711, 3648, 3648}, {3712, 4095, 3712, 3712}, {4096, 0xFFFE, 4096, 4096},
    };
    // Nine ranges give 18 rows. The two directions differ in one range: from 3342 to 3583 a source
    // has the base 3342, while a destination stays with 3328.
    for (const auto& range : ranges) {
        for (const int circuit : {range.first, range.last}) {
            QTest::addRow("card 0 circuit %d", circuit)
                << 0 << circuit << range.srcBase << range.dstBase;
        }
    }
    // On a peripheral card the circuit does not matter. 3400 would fall into a range of its own on
    // card 0, but here the base is 0.
    QTest::newRow("first peripheral card") << 49 << 3400 << 0 << 0;
    QTest::newRow("last peripheral card") << 68 << 7 << 0 << 0;
    QTest::newRow("surface local card") << 96 << 4100 << 0 << 0;
    // Cards that belong to no known kind get the base 0xFFFF, whatever the circuit. The rows sit
    // directly outside the peripheral cards 49 to 68.
    QTest::newRow("card below the peripherals") << 48 << 0 << 0xFFFF << 0xFFFF;
    QTest::newRow("card above the peripherals") << 69 << 0 << 0xFFFF << 0xFFFF;
    QTest::newRow("card 1") << 1 << 5 << 0xFFFF << 0xFFFF;
}

void tst_tcSquareWireGroups::keys()
{
    QFETCH(int, card);
    QFETCH(int, circuit);
    QFETCH(int, srcBase);
    QFETCH(int, dstBase);

    const auto byte = static_cast<uint8_t>(card);
    const auto number = static_cast<uint16_t>(circuit);
    const tcWireGroupKey src = tcSquareWireGroups::GetSrcWireGroup(byte, number);
    const tcWireGroupKey dst = tcSquareWireGroups::GetDstWireGroup(byte, number);
    // The key keeps the card as given, even an unknown one. The casts are there because QCOMPARE
    // wants the same type on both sides.
    QCOMPARE(int(src.card), card);
    QCOMPARE(int(src.base), srcBase);
    QCOMPARE(int(dst.card), card);
    QCOMPARE(int(dst.base), dstBase);
}

void tst_tcSquareWireGroups::names_data()
{
    QTest::addColumn<int>("unitType");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("name");

    QTest::newRow("local") << 5 << 0 << 0 << "Local";
    QTest::newRow("headphones") << 5 << 0 << 2048 << "HDPN";
    QTest::newRow("silence detect") << 5 << 0 << 3072 << "SDet";
    QTest::newRow("utility mixer") << 5 << 0 << 3328 << "Utility Mixer";
    QTest::newRow("audio player") << 5 << 0 << 3342 << "Audio Player";
    QTest::newRow("audio processor") << 5 << 0 << 3584 << "Audio Proc";
    // Base 3648 is the one whose name depends on the unit type: Madi on type 8 and Sdi on type 13.
    QTest::newRow("serial digital on type 8") << 8 << 0 << 3648 << "Madi";
    QTest::newRow("serial digital on another type") << 13 << 0 << 3648 << "Sdi";
    QTest::newRow("expansion card") << 5 << 0 << 3712 << "Exp Card";
    QTest::newRow("surface mixer") << 5 << 0 << 4096 << "Surface Mixer";
    // The name is looked up by the exact start of a range. 17 lies within the local circuits but
    // starts no range, so the name is empty.
    QTest::newRow("no range starts there") << 5 << 0 << 17 << "";
    // Card 49 is device 1, so the device number is the card minus 48.
    QTest::newRow("named peripheral") << 5 << 49 << 0 << QString::fromUtf8("3P-Mic <Ä> & \"co\"");
    // Card 68 gives device 20 by the same rule. The unit lists no such device, so the number
    // stands in for the name.
    QTest::newRow("peripheral without a record") << 5 << 68 << 0 << "3P-Peripheral Device 20";
    QTest::newRow("surface local") << 5 << 96 << 0 << "Surface Local";
    QTest::newRow("unknown card") << 5 << 200 << 0xFFFF << "Unknown";
}

void tst_tcSquareWireGroups::names()
{
    QFETCH(int, unitType);
    QFETCH(int, card);
    QFETCH(int, base);
    QFETCH(QString, name);

    tcSquare square(Announce(static_cast<uint32_t>(unitType)));
    square.State().peripherals = {Peripheral(1, "Mic <\xC3\x84> & \"co\""), Peripheral(2, "")};
    const tcSquareWireGroups groups(square);
    // The name is the unit's text as it stands: the report escapes it.
    QCOMPARE(QString::fromStdString(groups.GetWireGroupName(
                 {static_cast<uint8_t>(card), static_cast<uint16_t>(base)})),
             name);
}

void tst_tcSquareWireGroups::capacity_data()
{
    QTest::addColumn<int>("unitType");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("base");
    QTest::addColumn<std::vector<int>>("circuits");
    QTest::addColumn<int>("capacity");

    // The local capacity is the announced circuit count, not the span of the used circuits, which
    // would be 1 here.
    QTest::newRow("local sources: input circuits") << 5 << 1 << 0 << 0 << std::vector<int>{3} << 24;
    QTest::newRow("local destinations: output circuits")
        << 5 << 0 << 0 << 0 << std::vector<int>{3} << 16;
    QTest::newRow("madi sources") << 8 << 1 << 0 << 3648 << std::vector<int>{3648} << 64;
    QTest::newRow("madi destinations") << 8 << 0 << 0 << 3648 << std::vector<int>{3648} << 64;
    // Type 13 has 32 serial digital sources but no destinations, whereas type 8 has 64 in both
    // directions.
    QTest::newRow("type 13 sdi sources") << 13 << 1 << 0 << 3648 << std::vector<int>{3648} << 32;
    QTest::newRow("type 13 sdi destinations")
        << 13 << 0 << 0 << 3648 << std::vector<int>{3648} << 0;
    // Other unit types get 0 here, although the two circuits would span 3.
    QTest::newRow("other sdi") << 5 << 1 << 0 << 3648 << std::vector<int>{3648, 3650} << 0;
    // Groups without a fixed size take the distance from the lowest to the highest used circuit,
    // both included: 3345 - 3328 + 1 = 18. The circuits are given out of order on purpose, as the
    // order must not matter.
    QTest::newRow("span of the circuits")
        << 5 << 0 << 0 << 3328 << std::vector<int>{3345, 3328} << 18;
    QTest::newRow("one circuit") << 5 << 1 << 49 << 0 << std::vector<int>{7} << 1;
    // The span rule also holds for a card of no known kind: 12 - 9 + 1 = 4.
    QTest::newRow("unknown card spans too")
        << 5 << 1 << 7 << 0xFFFF << std::vector<int>{9, 12} << 4;
}

void tst_tcSquareWireGroups::capacity()
{
    QFETCH(int, unitType);
    QFETCH(int, direction);
    QFETCH(int, card);
    QFETCH(int, base);
    QFETCH(std::vector<int>, circuits);
    QFETCH(int, capacity);

    tcSquare square(Announce(static_cast<uint32_t>(unitType)));
    // The set orders the circuits and drops duplicates, so its first and last elements are the
    // ends of the span.
    std::set<uint16_t> used;
    for (const int circuit : circuits)
        used.insert(static_cast<uint16_t>(circuit));
    QCOMPARE(tcSquareWireGroups(square).GetCapacity(
                 static_cast<uint32_t>(direction),
                 {static_cast<uint8_t>(card), static_cast<uint16_t>(base)}, used),
             capacity);
}

QTEST_GUILESS_MAIN(tst_tcSquareWireGroups)
#include "tst_tcSquareWireGroups.moc"
