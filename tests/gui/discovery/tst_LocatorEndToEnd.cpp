// The locator service against a unit on another network, in the test network of
// tcLocatorTestNetwork: the service runs in the test's namespace, the fake unit (LocatorFakeUnit)
// in the units' one.
#include "gui/discovery/tcK7LocatorClient.h"

#include "tests/gui/discovery/LocatorEvents.h"
#include "tests/support/tcLocatorTestNetwork.h"

#include <QtTest>

#include <memory>

using namespace IddTlnxLocator;

namespace {

constexpr uint32_t kUnitAddress = tcLocatorTestNetwork::kFirstUnitAddress;
const char* const kUnitMac = "02:00:5E:4C:4F:43";
constexpr int kWaitMs = 5000;

// Built afresh on each call, so the record handed to the unit in initTestCase and the one the test
// expects have the same fields and thus the same CRC.
tcDevInfo UnitRecord()
{
    tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr(kUnitMac, mac);
    record.SetMac(mac);
    record.SetIpAddr(kUnitAddress);
    record.SetNetmask(0xFFFFFF00);
    record.SetName("Studio B");
    record.SetComponent("Main CPU");
    // The shifts bind tighter than "|", so the mask gets one bit for each of the two strings.
    record.SetStringWritableMask(1u << kStrName | 1u << kStrLocation);
    return record;
}

} // namespace

class tst_LocatorEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void unitIsFoundChangedAndWithdrawn();

private:
    // Waits until the service reports something, and a while longer for stragglers.
    [[nodiscard]] bool WaitForEvents(int timeoutMs);
    void ExpectListed(const tcDevInfo& record);

    tcLocatorTestNetwork m_network{K7_LOCATOR_FAKE_UNIT};
    tcLocatorTestNetwork::tcUnit* m_unit = nullptr;
    // Listens to the client from instance(), which this class does not own, so cleanupTestCase
    // drops it explicitly.
    std::unique_ptr<tcLocatorEvents> m_events;
    tcK7LocatorClient* m_client = nullptr;
};

// Events already in the list count too: clear it before the action under test, or the wait ends at
// once on what an earlier step left. False means nothing came within timeoutMs.
bool tst_LocatorEndToEnd::WaitForEvents(int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return !m_events->events.isEmpty(); }, timeoutMs))
        return false;
    // The callers compare whole lists, so an unwanted second event must get time to arrive and
    // spoil the match.
    QTest::qWait(300);
    return true;
}

void tst_LocatorEndToEnd::initTestCase()
{
    const QString skip = m_network.Open();
    // A skip in initTestCase skips the test functions as well, so a machine that cannot open the
    // network reports a skip and not a failure.
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    tcDevInfo record = UnitRecord();
    QString failure;
    m_unit = m_network.AddUnit(record, failure);
    QVERIFY2(m_unit != nullptr, qPrintable(failure));

    m_client = tcK7LocatorClient::instance();
    m_client->init(tcLocatorTestNetwork::kServiceAddress);
    QVERIFY(!m_client->bind_failed());
    // Queued events are delivered only while the event loop runs, which is why WaitForEvents spins
    // it instead of sleeping.
    m_events = std::make_unique<tcLocatorEvents>(*m_client, Qt::QueuedConnection);
    m_events->NameAddress(kUnitAddress, "unit");
}

void tst_LocatorEndToEnd::cleanupTestCase()
{
    m_events.reset();
}

void tst_LocatorEndToEnd::ExpectListed(const tcDevInfo& record)
{
    // Exactly one key: a stale record left beside the expected one fails here, which the look-ups
    // below would not notice.
    const std::vector<tcLocatorDevKey> expected{{kUnitAddress, record.GetCrc()}};
    QVERIFY(m_client->get_dev_list() == expected);
    bool found = false;
    QCOMPARE(m_client->get_dev_info_by_mac(kUnitMac, &found).GetCrc(), record.GetCrc());
    QVERIFY(found);
    QCOMPARE(m_client->get_dev_info_by_ip_component(kUnitAddress, "Main CPU", &found).GetCrc(),
             record.GetCrc());
    QVERIFY(found);
    QCOMPARE(m_client->get_dev_info_by_ip_crc(kUnitAddress, record.GetCrc(), &found).GetName(),
             record.GetName());
    QVERIFY(found);
}

void tst_LocatorEndToEnd::unitIsFoundChangedAndWithdrawn()
{
    const tcDevInfo first = UnitRecord();
    m_events->NameCrc(first.GetCrc(), "first");

    // The veth pair may take a moment to carry: ping until the unit answers.
    bool answered = false;
    // At most 20 pings with 500 ms for each, about 10 seconds. Several of them may be answered, so
    // a "nochange" can follow the first "add".
    for (int attempt = 0; attempt < 20 && !answered; ++attempt) {
        QVERIFY(m_client->send_ping());
        answered = WaitForEvents(500);
    }
    QVERIFY2(answered, "the unit never answered the ping");
    QCOMPARE(m_events->events.first(), QString("add unit:first"));
    for (const QString& straggler : m_events->events.mid(1))
        QCOMPARE(straggler, QString("nochange unit"));
    ExpectListed(first);

    m_events->events.clear();
    QVERIFY(m_client->send_ping());
    QVERIFY(WaitForEvents(kWaitMs));
    QCOMPARE(m_events->events, QStringList{"nochange unit"});

    // A set command for the listed record: the unit takes the new name and reports the record
    // that replaces it.
    tcDevInfo change;
    change.SetName("Studio B2");
    // A copy of the listed record with just the name replaced predicts the CRC of the unit's new
    // record; the change itself holds only the name.
    tcDevInfo second = first;
    second.SetName("Studio B2");
    m_events->NameCrc(second.GetCrc(), "second");
    m_events->events.clear();
    QVERIFY(m_client->send_ip(kUnitAddress, first.GetCrc(), change));
    QVERIFY(WaitForEvents(kWaitMs));
    QCOMPARE(m_events->events, QStringList{"rep unit:first>second"});
    ExpectListed(second);
    // Starts as true, so the look-up has to write false for the CRC that was replaced.
    bool found = true;
    static_cast<void>(m_client->get_dev_info_by_ip_crc(kUnitAddress, first.GetCrc(), &found));
    QVERIFY(!found);

    m_events->events.clear();
    m_unit->Command("withdraw");
    // The unit's own confirmation separates a unit that did not withdraw from a service that
    // missed the notice.
    QVERIFY(m_unit->WaitForLine("withdrawn"));
    QVERIFY(WaitForEvents(kWaitMs));
    QCOMPARE(m_events->events, QStringList{"del unit:second"});
    QVERIFY(m_client->get_dev_list().empty());
    static_cast<void>(m_client->get_dev_info_by_mac(kUnitMac, &found));
    QVERIFY(!found);
}

QTEST_GUILESS_MAIN(tst_LocatorEndToEnd)
#include "tst_LocatorEndToEnd.moc"
