/*
 * Checks two ways of learning about network cards. One test reads the live list from
 * ListNetworkAdapters() and looks at the order and at the loopback entry. The other hands
 * GatewayFromRouteTable() made-up text in the layout of /proc/net/route, so its results do not
 * depend on the routes of the machine.
 */
#include "common/platform/NetworkAdapters.h"

#include <QtTest>

// Run inside the private test network (scripts/in-test-network), where only `lo` exists; the
// loopback checks hold on any machine whose loopback card is up.
class tst_NetworkAdapters : public QObject
{
    Q_OBJECT

private slots:
    void loopbackIsListedLast();
    void gatewayFromRouteTable_data();
    void gatewayFromRouteTable();
};

void tst_NetworkAdapters::loopbackIsListedLast()
{
    const std::vector<tcNetworkAdapter> adapters = ListNetworkAdapters();
    // back() needs at least one element, so an empty list has to end the test here.
    QVERIFY(!adapters.empty());

    const tcNetworkAdapter& last = adapters.back();
    QCOMPARE(last.name, std::string("lo"));
    QCOMPARE(last.description, std::string("lo"));
    QCOMPARE(last.ipAddress, std::string("127.0.0.1"));
    QCOMPARE(last.netmask, std::string("255.0.0.0"));
    // Loopback has no default route and no hardware address, and both are expected as zeros rather
    // than as missing values.
    QCOMPARE(last.gateway, std::string("0.0.0.0"));
    QVERIFY(last.mac == (std::array<uint8_t, 6>{}));

    // Adding 1 to i, instead of subtracting 1 from the unsigned size, leaves out the last entry
    // without any risk of wrapping.
    for (size_t i = 0; i + 1 < adapters.size(); ++i) {
        QVERIFY2(adapters[i].name != "lo", "loopback listed before another card");
        QVERIFY(!adapters[i].ipAddress.empty());
    }
}

void tst_NetworkAdapters::gatewayFromRouteTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("interfaceName");
    QTest::addColumn<QByteArray>("gateway");

    // Addresses as a little-endian kernel prints them: 0102A8C0 is 192.168.2.1.
    const QByteArray header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // The flags are hexadecimal bits: 1 means the route is up, 2 that it goes through a gateway,
    // so a usable default route has 0003 and destination 00000000. For eth1, 010010AC read from
    // its last byte is AC 10 00 01, or 172.16.0.1.
    const QByteArray table = header +
                             "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                             "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                             "eth1\t00000000\t010010AC\t0003\t0\t0\t200\t00000000\t0\t0\t0\n";
    QTest::newRow("default route of the card")
        << table << QByteArray("eth0") << QByteArray("192.168.2.1");
    QTest::newRow("another card's default route")
        << table << QByteArray("eth1") << QByteArray("172.16.0.1");
    QTest::newRow("card without default route")
        << table << QByteArray("lo") << QByteArray("0.0.0.0");
    // "eth" begins both card names, so a prefix comparison would wrongly find a gateway.
    QTest::newRow("name is matched whole") << table << QByteArray("eth") << QByteArray("0.0.0.0");
    QTest::newRow("route to a subnet through a gateway is no default route")
        << header + "eth0\t0000000A\t0102A8C0\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n"
        << QByteArray("eth0") << QByteArray("0.0.0.0");
    QTest::newRow("route without gateway flag")
        << header + "eth0\t00000000\t0102A8C0\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
        << QByteArray("eth0") << QByteArray("0.0.0.0");
    QTest::newRow("route that is down")
        << header + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
        << QByteArray("eth0") << QByteArray("0.0.0.0");
    QTest::newRow("malformed lines are skipped")
        << header + "eth0\n"
                    "eth0\t00000000\n"
                    "eth0\t00000000\tZZ02A8C0\t0003\n"
                    "eth0\t0000000G\t0102A8C0\t0003\n"
                    "eth0\t00000000\t0202A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        << QByteArray("eth0") << QByteArray("192.168.2.2");
    QTest::newRow("empty table") << QByteArray() << QByteArray("eth0") << QByteArray("0.0.0.0");
}

void tst_NetworkAdapters::gatewayFromRouteTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, interfaceName);
    QFETCH(QByteArray, gateway);

    QCOMPARE(QByteArray::fromStdString(
                 GatewayFromRouteTable(table.toStdString(), interfaceName.toStdString())),
             gateway);
}

QTEST_GUILESS_MAIN(tst_NetworkAdapters)
#include "tst_NetworkAdapters.moc"
