/*
 * Checks the texts that tell a user why master information or AES67 latency resources are not
 * available. The master checks ask a fake hub reader for the master's id and the listed units, and
 * return true with an empty message when nothing is wrong. LatencyUnits turns the reader's units
 * into plain records. Aes67LatencyResourcesText builds its text from such records alone, so its
 * tests need no reader.
 */
#include "gui/comm/SystemChecks.h"

#include "tests/support/tcFakeHubReader.h"

#include <QtTest>

#include <vector>

class tst_SystemChecks : public QObject
{
    Q_OBJECT

private slots:
    void masterInfo_data();
    void masterInfo();
    void latencyUnitsAreTheListedProxies();
    void aes67LatencyResources_data();
    void aes67LatencyResources();
    void aes67LatencyResourcesListsUnitsInOrder();
};

void tst_SystemChecks::masterInfo_data()
{
    // Both masters have the id; the hub lists the units.
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("clock");
    // An empty expected text stands for a check that passes. The rows also fix which message wins:
    // with no units listed the general text comes although id 3 is known, and id 0 counts as not
    // known although a unit is listed.
    QTest::newRow("present") << 3 << QList<int>{3} << ""
                             << "";
    QTest::newRow("nothing started, id known")
        << 3 << QList<int>{}
        << "Unable to show information. No Trells have been seen.  Please check NIC "
           "configuration. "
        << "Information not available. No Trells have been seen.  Please check NIC "
           "configuration. ";
    QTest::newRow("not seen")
        << 12 << QList<int>{3}
        << "Unable to show information. Route Master has not been seen. Please check NIC "
           "configuration. (id: 12)"
        << "Information not available. Clock Master has not been seen. Please check NIC "
           "configuration. (id: 12)";
    QTest::newRow("id not known")
        << 0 << QList<int>{3}
        << "Unable to show information. Route Master Trell Id is not known.  Please check NIC "
           "configuration. "
        << "Information not available. Clock Master Trell Id is not known.  Please check NIC "
           "configuration. ";
}

void tst_SystemChecks::masterInfo()
{
    QFETCH(int, id);
    QFETCH(QList<int>, listed);
    QFETCH(QString, route);
    QFETCH(QString, clock);
    tcFakeHubReader units;
    for (const int unit : listed)
        units.AddUnit(unit);
    // Both masters get the same id, so each row covers both checks.
    units.SetRouteMasterId(id);
    units.SetClockMasterId(id);
    QString message;
    QCOMPARE(CheckRouteMasterInfo(units, message), route.isEmpty());
    QCOMPARE(message, route);
    // Cleared so that the route text cannot pass for output of the clock check.
    message.clear();
    QCOMPARE(CheckClockMasterInfo(units, message), clock.isEmpty());
    QCOMPARE(message, clock);
}

void tst_SystemChecks::latencyUnitsAreTheListedProxies()
{
    tcFakeHubReader units;
    // The translator count in the unit's state is what comes back as oneMsSupport.
    units.AddUnit(7).State().streamTransform.translatorsInUse = 4;
    // This unit is listed but not connected. It must still appear, with a support value of 0.
    units.AddUnit(TestAnnouncement(2), 0);
    const std::vector<tcLatencyUnit> listed = LatencyUnits(units);
    QCOMPARE(listed.size(), size_t(2));
    QCOMPARE(listed[0].name, QStringLiteral("Unit 7"));
    QVERIFY(listed[0].connected);
    QCOMPARE(listed[0].oneMsSupport, uint16_t(4));
    QCOMPARE(listed[1].name, QStringLiteral("Unit 2"));
    QVERIFY(!listed[1].connected);
    QCOMPARE(listed[1].oneMsSupport, uint16_t(0));
}

namespace {

// A unit that passes the alternate-latency capability test, or one of type 4 that does not.
tcLatencyUnit LatencyUnit(const QString& name, bool connected, bool capable, uint16_t support)
{
    tcLatencyUnit unit;
    unit.name = name;
    unit.connected = connected;
    // Version and feature flag are the same either way, so the type alone makes the unit capable
    // or not.
    unit.info.unitType = capable ? 2 : 4;
    unit.info.swMajor = 3;
    unit.info.swMinor = 6;
    unit.info.swBuild = 700;
    unit.info.featureFlags2 = tcTrellInfo::kFeature2Translators;
    unit.oneMsSupport = support;
    return unit;
}

// The fixed opening of the text, with kind used twice. It is expected even when no unit line
// follows.
QString LatencyHead(const QString& kind)
{
    return "No resources available for AES67 " + kind +
           " support.\n\nPlease open the Latency Resources Tab in the System View to see which "
           "Source signals are already using AES67 " +
           kind +
           " support or configure another Trell to offer alternate latency support.\n\nTrells "
           "that allow alternate latency:\n";
}

} // namespace

void tst_SystemChecks::aes67LatencyResources_data()
{
    QTest::addColumn<int>("latency");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("capable");
    QTest::addColumn<uint>("support");
    QTest::addColumn<QString>("expected");
    const QString oneMs = LatencyHead("1ms");
    const QString quarter = LatencyHead("1/4ms");
    // A unit line ends in "Enabled" when its support value is not zero; a capable unit with value
    // 0 is still listed, as one that could be set up.
    QTest::newRow("1 ms, enabled") << 48 << true << true << 4u << oneMs + "  Studio A - Enabled\n";
    QTest::newRow("1 ms, not enabled") << 48 << true << true << 0u << oneMs + "  Studio A\n";
    // Any non-zero setting is on.
    QTest::newRow("1/4 ms, setting 1")
        << 12 << true << true << 1u << quarter + "  Studio A - Enabled\n";
    // Of the latencies tried, 48 gives the 1ms text, while 12, 0 and 96 give the one for 1/4ms.
    QTest::newRow("latency 0 names 1/4 ms") << 0 << true << true << 0u << quarter + "  Studio A\n";
    QTest::newRow("latency 96 names 1/4 ms")
        << 96 << true << true << 0u << quarter + "  Studio A\n";
    // A support value of 4 does not help a unit that is unconnected or incapable: it is left out
    // and the opening stands alone.
    QTest::newRow("unconnected") << 48 << false << true << 4u << oneMs;
    QTest::newRow("incapable") << 48 << true << false << 4u << oneMs;
}

void tst_SystemChecks::aes67LatencyResources()
{
    QFETCH(int, latency);
    QFETCH(bool, connected);
    QFETCH(bool, capable);
    QFETCH(uint, support);
    QFETCH(QString, expected);
    const std::vector<tcLatencyUnit> units = {
        LatencyUnit("Studio A", connected, capable, static_cast<uint16_t>(support))};
    QCOMPARE(Aes67LatencyResourcesText(units, latency), expected);
}

void tst_SystemChecks::aes67LatencyResourcesListsUnitsInOrder()
{
    QCOMPARE(Aes67LatencyResourcesText({}, 48), LatencyHead("1ms"));
    // Zeta before Alpha shows that the units are not sorted. Off is left out as unconnected and
    // Old as incapable. The %1 in a name must come out as written, which a later QString::arg on
    // the finished text would spoil.
    const std::vector<tcLatencyUnit> units = {
        LatencyUnit("Zeta", true, true, 0), LatencyUnit("Off", false, true, 2),
        LatencyUnit("Alpha %1", true, true, 2), LatencyUnit("Old", true, false, 0)};
    QCOMPARE(Aes67LatencyResourcesText(units, 48),
             LatencyHead("1ms") + "  Zeta\n  Alpha %1 - Enabled\n");
}

QTEST_GUILESS_MAIN(tst_SystemChecks)
#include "tst_SystemChecks.moc"
