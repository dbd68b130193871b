/*
 * Checks that tcSigCapHubLookup finds a unit's data through the hub and its signals through the
 * database, and that tcSigCapGui's rules give the expected answers on top of it. StartUnit() links
 * an emulated unit set up by Unit(); from then on its announced data and listed signals can be
 * looked up. The fixture is opened once, then reset before and stopped after each test or data
 * row.
 */
#include "gui/comm/tcSigCapHubLookup.h"

#include "common/core/SignalId.h"
#include "gui/db/tcDbController.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcScopedSigCapLookup.h"

#include <QtTest>

// The capability rules' look-up over a hub linked to an emulated unit and the database its signal
// lists filled: no fake stands in for either.
class tst_tcSigCapHubLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void unitFromItsProxy();
    void signalsFromTheDatabase();
    void rulesOfAConnectedUnit_data();
    void rulesOfAConnectedUnit();

private:
    // The type and build vary because the rules depend on them. The counts set the edges the
    // look-ups test: with 8 sources and 2 destinations, source 9 and destination 5 do not exist.
    static tcEmulatedTrellConfig Unit(uint32_t unitType, uint16_t swBuild)
    {
        tcEmulatedTrellConfig config;
        config.unitId = kUnit;
        config.unitType = unitType;
        config.swMajor = 3;
        config.swMinor = 6;
        config.swBuild = swBuild;
        config.featureFlags = tcTrellInfo::kFeatureBit19;
        config.sourceCount = 8;
        config.destinationCount = 2;
        return config;
    }
    tcSigCapHubLookup Lookup() const { return tcSigCapHubLookup(*m_fixture.m_hub, Db()); }
    static tcDbController& Db() { return tcDbController::GetInstance(); }

    static constexpr uint16_t kUnit = 6;
    tcHubFixture m_fixture;
};

void tst_tcSigCapHubLookup::unitFromItsProxy()
{
    const tcSigCapHubLookup lookup = Lookup();
    tcTrellInfo info;
    // A marker value: a look-up that fails must leave the caller's record as it was.
    info.unitType = 99;
    QVERIFY(!lookup.GetTrellInfo(kUnit, info));
    QCOMPARE(info.unitType, uint32_t(99));

    // The look-up object was made before the unit was linked and must still find it, so it cannot
    // work from a copy taken at construction.
    QVERIFY(m_fixture.StartUnit(Unit(3, 700)));
    QVERIFY(lookup.GetTrellInfo(kUnit, info));
    QCOMPARE(info.unitType, uint32_t(3));
    QCOMPARE(info.swBuild, uint16_t(700));
    QCOMPARE(info.featureFlags, tcTrellInfo::kFeatureBit19);
    QCOMPARE(info.sourceCount, uint16_t(8));

    // A unit the hub forgot is unknown again.
    m_fixture.m_hub->RemoveSquare(kUnit);
    QVERIFY(!lookup.GetTrellInfo(kUnit, info));
}

void tst_tcSigCapHubLookup::signalsFromTheDatabase()
{
    QVERIFY(m_fixture.StartUnit(Unit(3, 700)));
    const tcSigCapHubLookup lookup = Lookup();
    const uint32_t first = MakeSigId(kUnit, 0, 0, 1);

    tcSrcSignal source;
    QVERIFY(lookup.LookupSrc(first, source));
    QCOMPARE(source.GetName(), std::string("In 1"));
    tcDstSignal destination;
    QVERIFY(lookup.LookupDst(MakeSigId(kUnit, 0, 0, 2), destination));
    QCOMPARE(destination.GetName(), std::string("Out 2"));
    QCOMPARE(destination.width, uint8_t(2));

    // A signal the unit did not list, and a source asked for as a destination.
    tcSrcSignal missing;
    missing.SetName("Kept");
    QVERIFY(!lookup.LookupSrc(MakeSigId(kUnit, 0, 0, 9), missing));
    QCOMPARE(missing.GetName(), std::string("Kept"));
    // Number 5 is a listed source but lies above the 2 destinations, so a hit would mean the two
    // kinds were mixed.
    QVERIFY(!lookup.LookupDst(MakeSigId(kUnit, 0, 0, 5), destination));
}

void tst_tcSigCapHubLookup::rulesOfAConnectedUnit_data()
{
    QTest::addColumn<uint32_t>("unitType");
    QTest::addColumn<int>("swBuild");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("circuitInRange");
    QTest::addColumn<bool>("swAtLeast3_6_700");

    // The emulated sources alternate mono and stereo on consecutive circuits of card 0: source 1
    // is on circuit 0, source 2 on 1 and 2, source 7 on 9.
    QTest::newRow("type 3, circuit 9") << 3u << 700 << 7 << true << false;
    // A mono and a stereo source together take three circuits, which puts source 7 on 9. Type 3
    // has circuit 9 in range but not 0, while type 2 accepts 0.
    QTest::newRow("type 3, circuit 0") << 3u << 700 << 1 << false << false;
    QTest::newRow("type 2, circuit 0") << 2u << 700 << 1 << true << false;
    // Source 2 is stereo and passes at build 700 but not at 699; the mono sources above give false
    // even at 700.
    QTest::newRow("stereo from 3.6.700") << 3u << 700 << 2 << false << true;
    QTest::newRow("stereo before 3.6.700") << 3u << 699 << 2 << false << false;
}

// The rules go from the signal the database holds to its unit's announced information.
void tst_tcSigCapHubLookup::rulesOfAConnectedUnit()
{
    QFETCH(uint32_t, unitType);
    QFETCH(int, swBuild);
    QFETCH(int, number);
    QFETCH(bool, circuitInRange);
    QFETCH(bool, swAtLeast3_6_700);

    const tcSigCapHubLookup lookup = Lookup();
    // tcSigCapGui is handed no look-up, so it must reach this one through the installed scope,
    // which has to last until the end of the test.
    const tcScopedSigCapLookup installed(lookup);
    const uint32_t id = MakeSigId(kUnit, 0, 0, uint32_t(number));
    const tcSigCapGui before(true, id, 2, 0, 9);
    // No unit is linked yet, so the rule is false on every row, even those that expect true below.
    QVERIFY(!before.IsCircuitInRange());

    QVERIFY(m_fixture.StartUnit(Unit(unitType, uint16_t(swBuild))));
    tcSrcSignal source;
    QVERIFY(tcSigCapGui(true, id, 0).LookupSrc(source));
    const tcSigCapGui capability(source);
    QCOMPARE(capability.IsCircuitInRange(), circuitInRange);
    QCOMPARE(capability.IsSwAtLeast_3_6_700Src(), swAtLeast3_6_700);
}

QTEST_GUILESS_MAIN(tst_tcSigCapHubLookup)
#include "tst_tcSigCapHubLookup.moc"
