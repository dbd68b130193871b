// The emulated units on the locator protocol, as the program's own locator service sees them on
// lo: what a ping lists, and what the set messages of the program's commands do to a unit.
#include "common/core/tcDevInfo.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/discovery/tcK7LocatorClient.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

using namespace IddTlnxLocator;

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr int kWaitMs = 5000;
constexpr int kRebootDownMs = 300;

QString MacText(int id)
{
    return QString::asprintf("02:00:00:00:%02X:%02X", id >> 8, id & 0xFF);
}

} // namespace

class tst_EmulatedLocator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pingListsEveryUnit();
    void pingToOneMacListsThatUnit();
    void setForAnotherRecordChangesNothing_data();
    void setForAnotherRecordChangesNothing();
    void setChangesRecordAndReportsReplacement();
    void rebootDropsLinkAndComesBack();
    void factoryResetRestoresAndReboots();
    void identifyOnAndOff();
    void initializeTakesSettings();

private:
    // The unit's record as the service lists it now; empty when it is not listed.
    [[nodiscard]] tcDevInfo Listed(int id) const
    {
        return m_client->get_dev_info_by_mac(MacText(id).toStdString());
    }
    // Until the service lists the unit with a record for which `holds` is true.
    template <class tHolds>
    [[nodiscard]] bool WaitForListed(int id, tHolds holds) const
    {
        return QTest::qWaitFor(
            [&] {
                bool found = false;
                const tcDevInfo record =
                    m_client->get_dev_info_by_mac(MacText(id).toStdString(), &found);
                return found && holds(record);
            },
            kWaitMs);
    }
    // Until the unit has reported that a program holds its link: its record changes with that.
    [[nodiscard]] bool WaitForLinked(int id) const
    {
        return WaitForListed(id, [](const tcDevInfo& record) {
            return record.GetDetail("AnncState").toQString() == QLatin1String("Connected");
        });
    }
    // Sends `change` to the unit as listed now, as the program's commands do.
    [[nodiscard]] bool SendToUnit(int id, const tcDevInfo& change) const
    {
        bool found = false;
        const tcDevInfo listed = m_client->get_dev_info_by_mac(MacText(id).toStdString(), &found);
        return found && m_client->send_ip(listed.GetIp(kIpAddr), listed.GetCrc(), change);
    }
    // Pings every unit and waits for their answers: the set messages sent before have been
    // handled by then, as the units take the datagrams in order.
    [[nodiscard]] bool PingAll(size_t units) const
    {
        m_client->clear_dev_list();
        return m_client->send_ping() &&
               QTest::qWaitFor([&] { return m_client->get_dev_list().size() == units; }, kWaitMs);
    }

    std::unique_ptr<tcUnitEmulator> m_emulator;
    std::unique_ptr<tcK7LocatorClient> m_client;
};

void tst_EmulatedLocator::init()
{
    m_emulator = std::make_unique<tcUnitEmulator>();
    tcEmulatedTrellConfig config;
    config.unitId = 1;
    QVERIFY(m_emulator->AddUnit(config));
    config.unitId = 2;
    config.name = "Studio B";
    QVERIFY(m_emulator->AddUnit(config));
    QVERIFY(m_emulator->StartLocator(kRebootDownMs));
    m_client = std::make_unique<tcK7LocatorClient>(kLocatorPort, 1);
    m_client->init(QStringLiteral("127.0.0.1"));
    QVERIFY(!m_client->bind_failed());
    QVERIFY(PingAll(2));
}

void tst_EmulatedLocator::cleanup()
{
    m_client.reset();
    m_emulator.reset();
}

// Each unit answers from its address with its MAC as its announcement gives it, its name and net
// info, and a component that the program's Trell operations accept; a unit added later answers
// the next ping.
void tst_EmulatedLocator::pingListsEveryUnit()
{
    for (int id : {1, 2}) {
        const tcDevInfo record = Listed(id);
        const tcIddK7Gui::tcTrellAnnounce announce = m_emulator->Announcement(id);
        QCOMPARE(std::memcmp(record.GetMac(), announce.mac.data(), 6), 0);
        QCOMPARE(record.GetIp(kIpAddr), kLoopback);
        QCOMPARE(record.GetIp(kIpNetmask), m_emulator->NetInfo(id).subnetMask);
        QCOMPARE(record.GetIp(kIpGateway), m_emulator->NetInfo(id).gateway);
        QCOMPARE(record.GetName().toQString(), QString::fromStdString(announce.name));
        QVERIFY(record.GetComponent().toQString().contains(QLatin1String("Play")));
        QCOMPARE(record.GetReboot(), uint8_t(1));
        QCOMPARE(record.GetDetail("TrellID").toQString(), QString::number(id));
        QCOMPARE(record.GetDetail("AnncState").toQString(), QStringLiteral("Not Connected"));
        QVERIFY(record.IsDetailWritable("Identify"));
        QVERIFY(record.IsStringWritable(kStrLocation));
        QVERIFY(record.IsIpWritable(kIpAddr));
        QCOMPARE(record.GetCrc(), m_emulator->LocatorRecord(id).GetCrc());
    }
    QCOMPARE(Listed(2).GetName().toQString(), QStringLiteral("Studio B"));
    for (const tcLocatorDevKey& key : m_client->get_dev_list())
        QCOMPARE(key.address, kLoopback);

    tcEmulatedTrellConfig later;
    later.unitId = 300;
    QVERIFY(m_emulator->AddUnit(later));
    QVERIFY(PingAll(3));
    QCOMPARE(Listed(300).GetMacText().toQString(), QStringLiteral("02:00:00:00:01:2C"));
}

// A ping naming a MAC is answered by that unit alone: two such pings, one for each unit, bring
// two answers. The units answer in the order the pings came, so an answer to the first ping from
// the wrong unit would have come before the last expected one.
void tst_EmulatedLocator::pingToOneMacListsThatUnit()
{
    std::atomic<int> answers{0};
    const auto count = [&answers] { ++answers; };
    connect(m_client.get(), &tcK7LocatorClient::sig_add_dev_info, this, count,
            Qt::DirectConnection);
    connect(m_client.get(), &tcK7LocatorClient::sig_nochange_dev_info, this, count,
            Qt::DirectConnection);
    m_client->clear_dev_list();
    for (int id : {2, 1}) {
        tcDevInfo asked;
        asked.SetMac(m_emulator->Announcement(id).mac.data());
        QVERIFY(m_client->send_ping(&asked));
    }
    QVERIFY(WaitForListed(2, [](const tcDevInfo&) { return true; }));
    QVERIFY(WaitForListed(1, [](const tcDevInfo&) { return true; }));
    QCOMPARE(answers.load(), 2);
    disconnect(m_client.get(), nullptr, this, nullptr);
}

// Every unit hears every set; one whose old CRC is not a unit's record, or a factory reset that
// quotes another identity, changes nothing.
void tst_EmulatedLocator::setForAnotherRecordChangesNothing_data()
{
    QTest::addColumn<bool>("wrongCrc");
    QTest::addColumn<bool>("factory");
    QTest::newRow("location, old CRC of no record") << true << false;
    QTest::newRow("factory reset, old CRC of no record") << true << true;
    QTest::newRow("factory reset quoting another identity") << false << true;
}

void tst_EmulatedLocator::setForAnotherRecordChangesNothing()
{
    QFETCH(bool, wrongCrc);
    QFETCH(bool, factory);
    const tcDevInfo listed = Listed(1);
    tcDevInfo change;
    change.SetLocation("Rack 9");
    if (factory)
        change.SetDetail("factory", QString(":%1:f:").arg(listed.IdentityCrc() + 1).toStdString());
    const uint32_t oldCrc = wrongCrc ? listed.GetCrc() + 1 : listed.GetCrc();
    QVERIFY(m_client->send_ip(kLoopback, oldCrc, change));

    QVERIFY(PingAll(2));
    if (wrongCrc)
        QCOMPARE(Listed(1).GetCrc(), listed.GetCrc());
    else
        QCOMPARE(Listed(1).GetLocation().toQString(), QStringLiteral("Rack 9"));
    // Not rebooted: it takes a link at once.
    QTcpSocket link;
    link.connectToHost(QHostAddress::LocalHost, m_emulator->Port(1));
    QVERIFY(link.waitForConnected(kWaitMs));
}

// The unit takes the writable texts and addresses and reports its new record with the CRC of the
// old one, which the service then replaces in place; the other unit stays as it was.
void tst_EmulatedLocator::setChangesRecordAndReportsReplacement()
{
    const tcDevInfo other = Listed(2);
    tcDevInfo change;
    change.SetLocation("Rack 3");
    change.SetHostData("10.1.1.1");
    change.SetName("Renamed");
    change.SetGateway(0x7F000002);
    QVERIFY(SendToUnit(1, change));

    QVERIFY(WaitForListed(1, [](const tcDevInfo& record) {
        return record.GetLocation().toQString() == QLatin1String("Rack 3");
    }));
    const tcDevInfo record = Listed(1);
    QCOMPARE(record.GetHostData().toQString(), QStringLiteral("10.1.1.1"));
    QCOMPARE(record.GetName().toQString(), QStringLiteral("Renamed"));
    QCOMPARE(record.GetIp(kIpGateway), 0x7F000002u);
    QCOMPARE(m_emulator->NetInfo(1).name, std::string("Renamed"));
    QCOMPARE(m_emulator->NetInfo(1).gateway, 0x7F000002u);
    // Replaced in place, not added beside the old record.
    QCOMPARE(m_client->get_dev_list().size(), size_t(2));
    QCOMPARE(Listed(2).GetCrc(), other.GetCrc());
}

void tst_EmulatedLocator::rebootDropsLinkAndComesBack()
{
    QTcpSocket link;
    link.connectToHost(QHostAddress::LocalHost, m_emulator->Port(1));
    QVERIFY(link.waitForConnected(kWaitMs));
    QVERIFY(WaitForLinked(1));

    tcDevInfo change;
    change.SetReboot(1);
    QVERIFY(SendToUnit(1, change));
    QTRY_VERIFY_WITH_TIMEOUT(link.state() == QAbstractSocket::UnconnectedState, kWaitMs);
    QVERIFY(!m_emulator->IsConnected(1));
    // Down, then listening again: the hub's retries get through.
    QVERIFY(QTest::qWaitFor(
        [&] {
            QTcpSocket again;
            again.connectToHost(QHostAddress::LocalHost, m_emulator->Port(1));
            return again.waitForConnected(100);
        },
        kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_emulator->ConnectionCount(1), 2, kWaitMs);
}

// A factory reset quoting the unit's identity puts back what the program changed (net info,
// signals, the locator's own texts) and reboots the unit.
void tst_EmulatedLocator::factoryResetRestoresAndReboots()
{
    const tcIddK7Gui::tcNetInfo start = m_emulator->NetInfo(1);
    const tcDevInfo started = Listed(1);
    tcDevInfo change;
    change.SetLocation("Rack 3");
    change.SetName("Renamed");
    QVERIFY(SendToUnit(1, change));
    QVERIFY(WaitForListed(1, [](const tcDevInfo& record) {
        return record.GetName().toQString() == QLatin1String("Renamed");
    }));
    QTcpSocket link;
    link.connectToHost(QHostAddress::LocalHost, m_emulator->Port(1));
    QVERIFY(link.waitForConnected(kWaitMs));
    QVERIFY(WaitForLinked(1));

    tcDevInfo reset;
    reset.SetDetail("factory", QString(":%1:f:").arg(Listed(1).IdentityCrc()).toStdString());
    QVERIFY(SendToUnit(1, reset));

    QVERIFY(WaitForListed(
        1, [&](const tcDevInfo& record) { return record.GetCrc() == started.GetCrc(); }));
    QCOMPARE(m_emulator->NetInfo(1).name, start.name);
    QCOMPARE(Listed(1).GetLocation().toQString(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(link.state() == QAbstractSocket::UnconnectedState, kWaitMs);
}

// Identify "1" makes the unit show itself until "-1", each addressed to the record as listed then.
void tst_EmulatedLocator::identifyOnAndOff()
{
    QVERIFY(!m_emulator->IsIdentifying(1));
    tcDevInfo on;
    on.SetDetail("Identify", "1");
    QVERIFY(SendToUnit(1, on));
    QTRY_VERIFY_WITH_TIMEOUT(m_emulator->IsIdentifying(1), kWaitMs);
    QVERIFY(!m_emulator->IsIdentifying(2));
    QVERIFY(WaitForListed(1, [](const tcDevInfo& record) {
        return record.GetDetail("Identify").toQString() == QLatin1String("1");
    }));

    tcDevInfo off;
    off.SetDetail("Identify", "-1");
    QVERIFY(SendToUnit(1, off));
    QTRY_VERIFY_WITH_TIMEOUT(!m_emulator->IsIdentifying(1), kWaitMs);
}

// What the initialize dialog sends: new settings with a factory reset; the unit starts afresh
// with them and reports itself from its new address, which the service lists beside the old.
void tst_EmulatedLocator::initializeTakesSettings()
{
    const tcDevInfo listed = Listed(2);
    tcDevInfo change;
    change.SetDetail("Conflict", "reject");
    change.SetName("Trell05");
    change.SetLocation("Booth");
    change.SetIp(kIpNetmask, 0xFFFFFF00);
    change.SetIp(kIpGateway, 0x7F000001);
    change.SetIp(kIpAddr, 0x7F000009);
    change.SetDetail("factory", QString(":%1:f:id=5,tm=1").arg(listed.IdentityCrc()).toStdString());
    QVERIFY(SendToUnit(2, change));

    constexpr uint32_t kNewAddress = 0x7F000009;
    bool found = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
            return m_client->get_dev_info_by_ip_component(kNewAddress, "Play", &found)
                       .GetName()
                       .toQString() == QLatin1String("Trell05");
        },
        kWaitMs));
    const tcDevInfo record = m_client->get_dev_info_by_ip_component(kNewAddress, "Play");
    QCOMPARE(record.GetMacText().toQString(), MacText(2));
    QCOMPARE(record.GetLocation().toQString(), QStringLiteral("Booth"));
    QCOMPARE(record.GetIp(kIpAddr), kNewAddress);
    const tcIddK7Gui::tcNetInfo net = m_emulator->NetInfo(2);
    QCOMPARE(net.ipAddress, kNewAddress);
    QCOMPARE(net.subnetMask, 0xFFFFFF00u);
    // A new ping finds it there alone.
    QVERIFY(PingAll(2));
    const std::vector<tcLocatorDevKey> keys = m_client->get_dev_list();
    QCOMPARE(std::count_if(keys.begin(), keys.end(),
                           [](const tcLocatorDevKey& key) { return key.address == kNewAddress; }),
             1);
}

QTEST_GUILESS_MAIN(tst_EmulatedLocator)
#include "tst_EmulatedLocator.moc"
