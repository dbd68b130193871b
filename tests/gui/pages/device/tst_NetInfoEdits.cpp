/*
 * Checks, without widgets or an application object, how the editors' choices become a network
 * record and how eight SDI group choices pack into one 16-bit word. Each test slot runs once per
 * row of its _data slot. Stored() supplies the record as the unit reported it; the preference rows
 * give the three values that may differ afterwards, and the rest must encode to the same bytes.
 * The SDI rows test packing, unpacking and the search for a repeated group on the same eight
 * groups.
 */
#include "gui/pages/device/NetInfoEdits.h"

#include <QtTest>

Q_DECLARE_METATYPE(tcMasterPrefChoice)
Q_DECLARE_METATYPE(tSdiGroups)

namespace {

// All four values differ, so a route value sent as a clock value, or a default sent in place of a
// stored value, fails the comparison.
constexpr uint8_t kStoredRoute = 70;
constexpr uint8_t kRouteDefault = 50;
constexpr uint8_t kStoredClock = 255;
constexpr uint8_t kClockDefault = 60;

// A record whose other fields must travel unchanged.
tcIddK7Gui::tcNetInfo Stored(uint8_t slaveMode = 0)
{
    tcIddK7Gui::tcNetInfo record;
    record.name = "Booth";
    record.ipAddress = 0x0A000005;
    record.subnetMask = 0xFFFFFF00;
    record.gateway = 0x0A000001;
    record.element198 = kStoredRoute;
    record.element199 = kRouteDefault;
    record.element242 = kStoredClock;
    record.element243 = kClockDefault;
    record.element245 = slaveMode;
    record.element254 = 0x1B1B;
    record.element385 = true;
    record.element386 = true;
    return record;
}

} // namespace

// The record the master preference and SDI editors send, built from what their widgets show.
class tst_NetInfoEdits : public QObject
{
    Q_OBJECT

private slots:
    void masterPreferences_data();
    void masterPreferences();
    void sdiGroupWord_data();
    void sdiGroupWord();
};

void tst_NetInfoEdits::masterPreferences_data()
{
    QTest::addColumn<tcMasterPrefChoice>("route");
    QTest::addColumn<tcMasterPrefChoice>("clock");
    QTest::addColumn<bool>("slave");
    QTest::addColumn<uint8_t>("storedSlave");
    QTest::addColumn<int>("sentRoute");
    QTest::addColumn<int>("sentClock");
    QTest::addColumn<int>("sentSlave");

    // The fields are shown, ticked, Default and value. The 33 matches no stored value or default,
    // so it would stand out if a hidden group's widget value were sent.
    const tcMasterPrefChoice hidden{false, false, false, 33};
    QTest::newRow("values") << tcMasterPrefChoice{true, true, false, 90}
                            << tcMasterPrefChoice{true, true, false, 1} << false << uint8_t(0) << 90
                            << 1 << 0;
    // A stored 255 (none reported) is never sent back: Default sends the unit's default.
    QTest::newRow("defaults") << tcMasterPrefChoice{true, true, true, 0}
                              << tcMasterPrefChoice{true, true, true, 99} << false << uint8_t(0)
                              << int(kRouteDefault) << int(kClockDefault) << 0;
    // Unticked wins over the other fields: the route choice has Default set and a value of 90, yet
    // 0 is sent.
    QTest::newRow("unchecked groups are off")
        << tcMasterPrefChoice{true, false, true, 90} << tcMasterPrefChoice{true, false, false, 40}
        << false << uint8_t(0) << 0 << 0 << 0;
    QTest::newRow("slave mode zeroes both")
        << tcMasterPrefChoice{true, true, false, 90} << tcMasterPrefChoice{true, true, true, 0}
        << true << uint8_t(0) << 0 << 0 << 1;
    QTest::newRow("leaving slave mode")
        << tcMasterPrefChoice{true, true, true, 0} << tcMasterPrefChoice{true, true, false, 80}
        << false << uint8_t(1) << int(kRouteDefault) << 80 << 0;
    QTest::newRow("hidden groups keep the record's values")
        << hidden << hidden << false << uint8_t(0) << int(kStoredRoute) << int(kStoredClock) << 0;
    QTest::newRow("hidden route, shown clock")
        << hidden << tcMasterPrefChoice{true, true, false, 40} << false << uint8_t(0)
        << int(kStoredRoute) << 40 << 0;
}

void tst_NetInfoEdits::masterPreferences()
{
    QFETCH(tcMasterPrefChoice, route);
    QFETCH(tcMasterPrefChoice, clock);
    QFETCH(bool, slave);
    QFETCH(uint8_t, storedSlave);
    QFETCH(int, sentRoute);
    QFETCH(int, sentClock);
    QFETCH(int, sentSlave);

    const tcIddK7Gui::tcNetInfo stored = Stored(storedSlave);
    const tcIddK7Gui::tcNetInfo sent = WithMasterPref(stored, route, clock, slave);
    QCOMPARE(int(sent.element198), sentRoute);
    QCOMPARE(int(sent.element242), sentClock);
    QCOMPARE(int(sent.element245), sentSlave);

    // With the three edited fields put back, the encodings can differ only if the edit touched
    // some other encoded field.
    tcIddK7Gui::tcNetInfo rest = sent;
    rest.element198 = stored.element198;
    rest.element242 = stored.element242;
    rest.element245 = stored.element245;
    std::vector<uint8_t> restBytes;
    std::vector<uint8_t> storedBytes;
    rest.Encode(restBytes);
    stored.Encode(storedBytes);
    QCOMPARE(restBytes, storedBytes);
}

void tst_NetInfoEdits::sdiGroupWord_data()
{
    QTest::addColumn<tSdiGroups>("groups");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("duplicate");

    // Each group takes two bits, the first in the lowest: 0, 1, 2, 3 give 0 + 4 + 0x20 + 0xC0 =
    // 0xE4 for each byte. Only the two groups of one input must differ, so the repeat across
    // inputs gives -1.
    QTest::newRow("each input its own groups, repeated across inputs")
        << tSdiGroups{0, 1, 2, 3, 0, 1, 2, 3} << 0xE4E4 << -1;
    QTest::newRow("first block alone") << tSdiGroups{3, 0, 0, 1, 0, 1, 0, 1} << 0x4443 << -1;
    QTest::newRow("last block alone") << tSdiGroups{0, 1, 0, 1, 0, 1, 0, 3} << 0xC444 << -1;
    QTest::newRow("input A twice group 2") << tSdiGroups{1, 1, 0, 1, 0, 1, 0, 1} << 0x4445 << 0;
    // Input C holds 2 and 3, which differ, so the search must go on to D, whose pair is 3 and 3,
    // and return index 3.
    QTest::newRow("input D, after a clean C") << tSdiGroups{0, 1, 1, 0, 2, 3, 3, 3} << 0xFE14 << 3;
    QTest::newRow("B and C: B first") << tSdiGroups{0, 1, 2, 2, 0, 0, 0, 1} << 0x40A4 << 1;
    // Empty braces zero all eight groups, so every input repeats and the first one, 0, is
    // reported.
    QTest::newRow("all group 1") << tSdiGroups{} << 0x0000 << 0;
}

void tst_NetInfoEdits::sdiGroupWord()
{
    QFETCH(tSdiGroups, groups);
    QFETCH(int, word);
    QFETCH(int, duplicate);
    QCOMPARE(int(GetSdiGroupBits(groups)), word);
    // Unpacking must restore the groups even for words that hold a duplicate, since packing does
    // not refuse them.
    QCOMPARE(SdiGroupsOf(uint16_t(word)), groups);
    QCOMPARE(FirstDuplicateSdiInput(groups), duplicate);
}

QTEST_APPLESS_MAIN(tst_NetInfoEdits)
#include "tst_NetInfoEdits.moc"
