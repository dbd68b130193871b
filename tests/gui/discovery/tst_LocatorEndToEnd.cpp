// The locator service against a unit on another network, two network namespaces of this test's own
// joined by a veth pair: the test process moves into the first, where the service runs; the fake
// unit (LocatorFakeUnit) starts in the second. Broadcasts stay inside the pair, so the test may run
// beside others and, as root, even outside the private test network. Both namespaces, and with
// them the veth pair, end with their processes.
#include "gui/discovery/tcK7LocatorClient.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "tests/gui/discovery/LocatorEvents.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <sched.h>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace IddTlnxLocator;

namespace {

const char* const kServiceCard = "k7loc0";
const char* const kUnitCard = "k7loc1";
const char* const kServiceAddress = "10.77.0.1";
const char* const kUnitAddressText = "10.77.0.2";
constexpr uint32_t kUnitAddress = 0x0A4D0002;
const char* const kUnitMac = "02:00:5E:4C:4F:43";
constexpr int kWaitMs = 5000;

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
    // Runs a tool to its end; the failure text names the command and what it said.
    [[nodiscard]] bool Run(const QStringList& command, QString& failure);
    void Join();
    [[nodiscard]] bool WaitForLine(const QByteArray& line);
    // Waits until the service reports something, and a while longer for stragglers.
    [[nodiscard]] bool WaitForEvents(int timeoutMs);
    void ExpectListed(const tcDevInfo& record);

    QString m_ip;
    QString m_nsenter;
    QProcess m_unit;
    std::unique_ptr<tcAppGlobalBase> m_app;
    std::unique_ptr<tcLocatorEvents> m_events;
    tcK7LocatorClient* m_client = nullptr;
};

bool tst_LocatorEndToEnd::Run(const QStringList& command, QString& failure)
{
    QProcess tool;
    tool.start(command.first(), command.mid(1));
    if (tool.waitForFinished(kWaitMs) && tool.exitStatus() == QProcess::NormalExit &&
        tool.exitCode() == 0)
        return true;
    failure = command.join(' ') + ": " + QString::fromLocal8Bit(tool.readAllStandardError());
    return false;
}

bool tst_LocatorEndToEnd::WaitForLine(const QByteArray& line)
{
    return QTest::qWaitFor(
        [&] {
            m_unit.waitForReadyRead(50);
            return m_unit.canReadLine() && m_unit.readLine().trimmed() == line;
        },
        kWaitMs);
}

bool tst_LocatorEndToEnd::WaitForEvents(int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return !m_events->events.isEmpty(); }, timeoutMs))
        return false;
    QTest::qWait(300);
    return true;
}

void tst_LocatorEndToEnd::initTestCase()
{
    m_ip = QStandardPaths::findExecutable("ip");
    const QString unshareTool = QStandardPaths::findExecutable("unshare");
    m_nsenter = QStandardPaths::findExecutable("nsenter");
    if (m_ip.isEmpty() || unshareTool.isEmpty() || m_nsenter.isEmpty())
        QSKIP("needs the ip, unshare and nsenter tools");
    // Only this thread moves, so every socket and receive thread of the service is made after it.
    if (unshare(CLONE_NEWNET) != 0)
        QSKIP(qPrintable(
            QString("making a network namespace needs root: %1").arg(std::strerror(errno))));

    m_unit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tcDynArray<uint8_t> record;
    UnitRecord().Encode(record);
    m_unit.start(unshareTool,
                 {"--net", K7_LOCATOR_FAKE_UNIT,
                  QByteArray(reinterpret_cast<const char*>(record.data), record.count).toHex()});
    // The line comes once unshare has made the namespace and started the unit in it.
    QVERIFY2(WaitForLine("started"), "the fake unit did not start");
    Join();
    if (QTest::currentTestFailed())
        return;
    m_unit.write("go\n");
    QVERIFY2(WaitForLine("listening"), "the fake unit could not bind");

    m_app = std::make_unique<tcAppGlobalBase>();
    m_app->set_nic(kServiceAddress, "02:00:5E:00:00:01");
    m_client = tcK7LocatorClient::instance();
    QVERIFY(!m_client->bind_failed());
    m_events = std::make_unique<tcLocatorEvents>(*m_client, Qt::QueuedConnection);
    m_events->NameAddress(kUnitAddress, "unit");
}

void tst_LocatorEndToEnd::Join()
{
    const QString unitNet = QString("--net=/proc/%1/ns/net").arg(m_unit.processId());
    const QList<QStringList> commands{
        {m_ip, "link", "add", kServiceCard, "type", "veth", "peer", "name", kUnitCard, "netns",
         QString::number(m_unit.processId())},
        {m_ip, "addr", "add", QString(kServiceAddress) + "/24", "dev", kServiceCard},
        {m_ip, "link", "set", kServiceCard, "up"},
        {m_nsenter, unitNet, m_ip, "addr", "add", QString(kUnitAddressText) + "/24", "dev",
         kUnitCard},
        {m_nsenter, unitNet, m_ip, "link", "set", kUnitCard, "up"},
    };
    for (const QStringList& command : commands) {
        QString failure;
        QVERIFY2(Run(command, failure), qPrintable(failure));
    }
}

void tst_LocatorEndToEnd::cleanupTestCase()
{
    m_events.reset();
    if (m_unit.state() == QProcess::NotRunning)
        return;
    m_unit.write("quit\n");
    if (!m_unit.waitForFinished(kWaitMs))
        m_unit.kill();
    m_unit.waitForFinished(kWaitMs);
}

void tst_LocatorEndToEnd::ExpectListed(const tcDevInfo& record)
{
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
    tcDevInfo second = first;
    second.SetName("Studio B2");
    m_events->NameCrc(second.GetCrc(), "second");
    m_events->events.clear();
    QVERIFY(m_client->send_ip(kUnitAddress, first.GetCrc(), change));
    QVERIFY(WaitForEvents(kWaitMs));
    QCOMPARE(m_events->events, QStringList{"rep unit:first>second"});
    ExpectListed(second);
    bool found = true;
    static_cast<void>(m_client->get_dev_info_by_ip_crc(kUnitAddress, first.GetCrc(), &found));
    QVERIFY(!found);

    m_events->events.clear();
    m_unit.write("withdraw\n");
    QVERIFY(WaitForLine("withdrawn"));
    QVERIFY(WaitForEvents(kWaitMs));
    QCOMPARE(m_events->events, QStringList{"del unit:second"});
    QVERIFY(m_client->get_dev_list().empty());
    static_cast<void>(m_client->get_dev_info_by_mac(kUnitMac, &found));
    QVERIFY(!found);
}

QTEST_GUILESS_MAIN(tst_LocatorEndToEnd)
#include "tst_LocatorEndToEnd.moc"
