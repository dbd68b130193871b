// The send and receive cases run in the private test network (scripts/in-test-network): the
// service uses `lo` as its card and a port of the system's choosing as the locator port.
#include "gui/discovery/tcK7LocatorClient.h"

#include "common/core/LocatorMessages.h"
#include "tests/gui/discovery/LocatorEvents.h"
#include "tests/support/HexBytes.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using namespace IddTlnxLocator;

namespace {

// Host byte order with the first octet on top: 0x0A is 10 and 0x4D is 77.
constexpr uint32_t kUnitA = 0x0A4D0002; // 10.77.0.2
constexpr uint32_t kUnitB = 0x0A4D0003;

QByteArray ToByteArray(const tcDynArray<uint8_t>& bytes)
{
    // The length is passed along, so zero bytes in a message do not end the copy early.
    return QByteArray(reinterpret_cast<const char*>(bytes.data), bytes.count);
}

QByteArray ToByteArray(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

QStringList ToStrings(const tcDynArray<tcString>& lines)
{
    QStringList strings;
    for (int32_t i = 0; i < lines.count; ++i)
        strings << lines.data[i].toQString();
    return strings;
}

// A record told apart by its name, with the fields the look-ups read.
tcDevInfo Record(const QString& name, const char* component = "Main CPU", uint8_t macLast = 0x01)
{
    // Name, component and the last MAC octet are the only differences between test records, so two
    // calls with the same arguments give the same CRC. The tests use that to name a record's CRC
    // without keeping the record.
    const uint8_t mac[6] = {0x00, 0x1F, 0x44, 0xA0, 0xB0, macLast};
    tcDevInfo record;
    record.SetMac(mac);
    record.SetName(name);
    record.SetComponent(component);
    return record;
}

// Any sender may claim CRC 0 for its record, which a report also uses for "no old record".
tcDevInfo ZeroCrcRecord()
{
    const std::vector<uint8_t> payload = HexBytes("02 05 7A 65 72 6F 00  0F 04 00 00 00 00");
    tcDevInfo record;
    // Decode returns 0 on success. The helper returns a value, so it cannot use QVERIFY, which
    // leaves by a plain return; a broken payload stops the program instead.
    if (record.Decode(payload.data(), payload.size()) != 0)
        qFatal("the record with CRC 0 did not decode");
    return record;
}

// "A/one" is the record named "one" from unit A, "B/one" the same record from unit B; "A/zero" is
// unit A's record that claims CRC 0.
struct tcPlaced
{
    uint32_t address;
    tcDevInfo record;
};

// A prefix other than "B" means unit A, and the text must contain the slash, as the part after it
// is read without a check.
tcPlaced Placed(const QString& text)
{
    const QStringList parts = text.split('/');
    const uint32_t address = parts.at(0) == "B" ? kUnitB : kUnitA;
    return {address, parts.at(1) == "zero" ? ZeroCrcRecord() : Record(parts.at(1))};
}

// Keys come out in the order of the list, so comparing the result also checks where a record was
// added or replaced.
QStringList Listing(const tcK7LocatorClient& client, const tcLocatorEvents& names)
{
    QStringList keys;
    for (const tcLocatorDevKey& key : client.get_dev_list())
        keys << names.Key(key.address, key.crc);
    return keys;
}

// The log hook is a free function here and has nowhere else to leave its lines. init() empties
// this before each test and data row, so nothing is carried over.
tcDynArray<tcString> g_logged;

void CaptureLog(const tcDynArray<tcString>& lines)
{
    g_logged = lines;
}

} // namespace

class tst_tcK7LocatorClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void report_data();
    void report();
    void removalNotice_data();
    void removalNotice();
    void clearAnnouncesEveryRecordWhileStillListed();
    void floodDropsTheOldestRecordOfTheUnit();
    void lookups_data();
    void lookups();

    void pingToAllRoundTrip();
    void pingToOneUnitCarriesItsMac();
    void sendIpLogsThenBroadcastsSet();
    void bindFailure_data();
    void bindFailure();

private:
    // Names the test records so the events read "add A:one".
    void Seed(tcLocatorEvents& events, tcK7LocatorClient& client, const QStringList& listed);
    // A listener on a port of the system's choosing, which becomes the locator port, and a
    // service bound to `lo` on it.
    void OpenOnLoopback();

    // Used only by the cases that go through OpenOnLoopback; the others create a client of their
    // own on the stack.
    std::unique_ptr<QUdpSocket> m_unitSocket;
    std::unique_ptr<tcK7LocatorClient> m_client;
};

void tst_tcK7LocatorClient::init()
{
    g_logged.Free();
}

// QtTest calls this after failed cases as well, so the port and the client never reach the next
// one.
void tst_tcK7LocatorClient::cleanup()
{
    m_client.reset();
    m_unitSocket.reset();
}

// Gives the units and records their short names, reports the listed ones in order and then forgets
// the events. Each report carries old CRC 0, so it adds a record and replaces none.
void tst_tcK7LocatorClient::Seed(tcLocatorEvents& events, tcK7LocatorClient& client,
                                 const QStringList& listed)
{
    events.NameAddress(kUnitA, "A");
    events.NameAddress(kUnitB, "B");
    for (const char* name : {"one", "two", "new", "old", "x", "y"})
        events.NameCrc(Record(name).GetCrc(), name);
    events.NameCrc(0, "zero");
    for (const QString& text : listed) {
        const tcPlaced placed = Placed(text);
        client.OnDevInfo(placed.address, placed.record, 0);
    }
    // The seeding itself caused "add" events; the test must see only those of its own step.
    events.events.clear();
}

// The outcome depends on two questions, asked for this unit only: is the new record listed, and is
// the old one. Events read "add", "nochange", "rep old>new" or "del", and the expected list also
// fixes the order.
void tst_tcK7LocatorClient::report_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("oldName"); // empty: the report names no old record
    QTest::addColumn<QStringList>("expectedEvents");
    QTest::addColumn<QStringList>("expectedList");

    QTest::newRow("first report adds") << QStringList{} << "A/new"
                                       << "" << QStringList{"add A:new"} << QStringList{"A:new"};
    QTest::newRow("same record again changes nothing")
        << QStringList{"A/new"} << "A/new"
        << "" << QStringList{"nochange A"} << QStringList{"A:new"};
    QTest::newRow("changed record without old crc keeps both")
        << QStringList{"A/old"} << "A/new"
        << "" << QStringList{"add A:new"} << QStringList{"A:old", "A:new"};
    // An old CRC of 0 means that none was given. Looking it up like a real one would find the
    // listed record with CRC 0 and replace it wrongly.
    QTest::newRow("no old crc leaves a record that claims crc 0")
        << QStringList{"A/zero"} << "A/new"
        << "" << QStringList{"add A:new"} << QStringList{"A:zero", "A:new"};
    QTest::newRow("same record from another unit is another entry")
        << QStringList{"B/new"} << "A/new"
        << "" << QStringList{"add A:new"} << QStringList{"B:new", "A:new"};
    // The new record takes the place of the old one between x and y, instead of being removed
    // there and added at the end.
    QTest::newRow("old listed: replaced in place")
        << QStringList{"A/x", "A/old", "B/y"} << "A/new"
        << "old" << QStringList{"rep A:old>new"} << QStringList{"A:x", "A:new", "B:y"};
    // A CRC identifies a record only together with the address, so the equal CRC from unit B stays
    // untouched.
    QTest::newRow("old crc of another unit does not replace")
        << QStringList{"B/old"} << "A/new"
        << "old" << QStringList{"add A:new"} << QStringList{"B:old", "A:new"};
    QTest::newRow("only new listed") << QStringList{"A/new"} << "A/new"
                                     << "old" << QStringList{"nochange A"} << QStringList{"A:new"};
    QTest::newRow("neither listed: added")
        << QStringList{"A/x"} << "A/new"
        << "old" << QStringList{"add A:new"} << QStringList{"A:x", "A:new"};
    // The new record is there already, so only the old one is reported as deleted; there is no
    // "rep" and no second entry.
    QTest::newRow("both listed: old goes")
        << QStringList{"A/old", "A/x", "A/new"} << "A/new"
        << "old" << QStringList{"del A:old"} << QStringList{"A:x", "A:new"};
    // Old and new are the same entry here, and both count as listed, so the rule of the row above
    // removes the record.
    QTest::newRow("old crc is its own and listed: withdrawn")
        << QStringList{"A/x", "A/new"} << "A/new"
        << "new" << QStringList{"del A:new"} << QStringList{"A:x"};
    // With the same CRC twice but nothing listed, there is nothing to withdraw, and the report
    // counts as a first one.
    QTest::newRow("old crc is its own, not listed: added")
        << QStringList{} << "A/new"
        << "new" << QStringList{"add A:new"} << QStringList{"A:new"};
}

void tst_tcK7LocatorClient::report()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, reported);
    QFETCH(QString, oldName);
    QFETCH(QStringList, expectedEvents);
    QFETCH(QStringList, expectedList);

    tcK7LocatorClient client;
    // A direct connection records events inside OnDevInfo, so they can be compared right after it
    // without an event loop.
    tcLocatorEvents events(client, Qt::DirectConnection);
    Seed(events, client, listed);

    const tcPlaced placed = Placed(reported);
    client.OnDevInfo(placed.address, placed.record,
                     oldName.isEmpty() ? 0 : Record(oldName).GetCrc());
    QCOMPARE(events.events, expectedEvents);
    QCOMPARE(Listing(client, events), expectedList);
}

void tst_tcK7LocatorClient::removalNotice_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("expectedEvents");
    QTest::addColumn<QStringList>("expectedList");

    QTest::newRow("listed record")
        << "A/new" << QStringList{"del A:new"} << QStringList{"A:old", "B:new"};
    QTest::newRow("record not listed")
        << "A/x" << QStringList{} << QStringList{"A:old", "A:new", "B:new"};
}

void tst_tcK7LocatorClient::removalNotice()
{
    QFETCH(QString, removed);
    QFETCH(QStringList, expectedEvents);
    QFETCH(QStringList, expectedList);

    tcK7LocatorClient client;
    tcLocatorEvents events(client, Qt::DirectConnection);
    // "A/new" and "B/new" have the same CRC, so removing the one from unit A also shows that the
    // address is part of the key.
    Seed(events, client, {"A/old", "A/new", "B/new"});

    const tcPlaced placed = Placed(removed);
    client.OnDevRemoved(placed.address, placed.record.GetCrc());
    QCOMPARE(events.events, expectedEvents);
    QCOMPARE(Listing(client, events), expectedList);

    // A notice that names no record (no CRC element) removes nothing.
    client.OnDevRemoved(kUnitA, 0);
    QCOMPARE(events.events, expectedEvents);
}

void tst_tcK7LocatorClient::clearAnnouncesEveryRecordWhileStillListed()
{
    tcK7LocatorClient client;
    tcLocatorEvents events(client, Qt::DirectConnection);
    Seed(events, client, {"A/one", "B/two", "A/two"});

    // A receiver on the clearing thread runs inside the list lock and may look the record up.
    QStringList stillListed;
    // The look-up goes back into the client while it is clearing. If the list lock could not be
    // taken again by the same thread, this would hang; if the records went before the signal, it
    // would find nothing.
    connect(&client, &tcK7LocatorClient::sig_del_dev_info, this, [&](quint32 address, quint32 crc) {
        bool found = false;
        const tcDevInfo record = client.get_dev_info_by_ip_crc(address, crc, &found);
        if (found)
            stillListed << record.GetName().toQString();
    });

    client.clear_dev_list();
    QCOMPARE(events.events, (QStringList{"del A:one", "del B:two", "del A:two"}));
    // "two" comes twice, since units B and A each listed a record of that name.
    QCOMPARE(stillListed, (QStringList{"one", "two", "two"}));
    QVERIFY(client.get_dev_list().empty());
}

void tst_tcK7LocatorClient::floodDropsTheOldestRecordOfTheUnit()
{
    tcK7LocatorClient client;
    tcLocatorEvents events(client, Qt::DirectConnection);
    events.NameAddress(kUnitA, "A");
    const int cap = tcK7LocatorDevList::kDefaultMaxPerAddress;
    // Runs up to and including cap, so there is one report more than a unit may have listed.
    for (int i = 0; i <= cap; ++i) {
        const tcDevInfo record = Record(QString("r%1").arg(i));
        events.NameCrc(record.GetCrc(), QString("r%1").arg(i));
        client.OnDevInfo(kUnitA, record, 0);
    }

    // With a cap of 3 the events would be add r0, add r1, add r2, del r0, add r3: 3 + 2 in total.
    // From index cap on, the delete must come before the last add.
    QCOMPARE(events.events.size(), cap + 2);
    QCOMPARE(events.events.mid(cap), (QStringList{"del A:r0", QString("add A:r%1").arg(cap)}));
    const QStringList listed = Listing(client, events);
    QCOMPARE(listed.size(), cap);
    QCOMPARE(listed.first(), QString("A:r1"));
}

// The MAC rows pass 0u because that look-up takes no address. The suffix matters: QtTest requires
// a value of exactly the column's type, and a plain 0 is an int.
void tst_tcK7LocatorClient::lookups_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint32_t>("address");
    QTest::addColumn<QString>("expectedName"); // empty: nothing found

    QTest::newRow("mac") << "mac"
                         << "00:1F:44:A0:B0:02" << 0u << "backup";
    // MAC text is compared with its case, so lower-case digits find nothing; the component look-up
    // below behaves alike.
    QTest::newRow("mac in lower case") << "mac"
                                       << "00:1f:44:a0:b0:02" << 0u << "";
    // Unit A's "main" and unit B's "other" share this MAC, and the one listed first is returned.
    QTest::newRow("mac first listed") << "mac"
                                      << "00:1F:44:A0:B0:01" << 0u << "main";
    QTest::newRow("mac unknown") << "mac"
                                 << "00:1F:44:A0:B0:09" << 0u << "";
    QTest::newRow("component of unit A") << "component"
                                         << "Main CPU" << kUnitA << "main";
    QTest::newRow("component of unit B") << "component"
                                         << "Main CPU" << kUnitB << "other";
    QTest::newRow("component second of unit") << "component"
                                              << "Backup CPU" << kUnitA << "backup";
    QTest::newRow("component case differs") << "component"
                                            << "main cpu" << kUnitA << "";
    QTest::newRow("component of no unit") << "component"
                                          << "Main CPU" << 0x0A4D0009u << "";
    QTest::newRow("crc") << "crc"
                         << "backup" << kUnitA << "backup";
    QTest::newRow("crc of another unit") << "crc"
                                         << "backup" << kUnitB << "";
}

void tst_tcK7LocatorClient::lookups()
{
    QFETCH(QString, kind);
    // For the "crc" rows this is a record name: the record is built again with the backup's other
    // fields to obtain its CRC.
    QFETCH(QString, text);
    QFETCH(uint32_t, address);
    QFETCH(QString, expectedName);

    tcK7LocatorClient client;
    const tcDevInfo main = Record("main", "Main CPU", 0x01);
    const tcDevInfo backup = Record("backup", "Backup CPU", 0x02);
    client.OnDevInfo(kUnitA, main, 0);
    client.OnDevInfo(kUnitA, backup, 0);
    client.OnDevInfo(kUnitB, Record("other", "Main CPU", 0x01), 0);

    bool found = expectedName.isEmpty(); // the opposite of the answer, so it must be written
    tcDevInfo record;
    if (kind == "mac")
        record = client.get_dev_info_by_mac(text, &found);
    else if (kind == "component")
        record = client.get_dev_info_by_ip_component(address, text, &found);
    else
        record = client.get_dev_info_by_ip_crc(address, Record(text, "Backup CPU", 0x02).GetCrc(),
                                               &found);

    QCOMPARE(found, !expectedName.isEmpty());
    QCOMPARE(record.GetName().toQString(), expectedName);
    // Nothing found must give a default record, not one left over from a partial match.
    if (!found) {
        QVERIFY(!record.HasMac());
        QCOMPARE(record.GetCrc(), tcDevInfo().GetCrc());
    }
}

void tst_tcK7LocatorClient::OpenOnLoopback()
{
    m_unitSocket = std::make_unique<QUdpSocket>();
    QVERIFY(m_unitSocket->bind(QHostAddress::AnyIPv4, 0,
                               QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    m_client = std::make_unique<tcK7LocatorClient>(m_unitSocket->localPort(), 1);
    m_client->init(QStringLiteral("127.0.0.1"));
    QVERIFY(!m_client->bind_failed());
}

void tst_tcK7LocatorClient::pingToAllRoundTrip()
{
    OpenOnLoopback();
    tcLocatorEvents events(*m_client, Qt::QueuedConnection);

    // Views empty themselves on this signal, so no answer may be there yet.
    bool pingWasOut = true;
    connect(m_client.get(), &tcK7LocatorClient::sig_send_ping, this,
            [&] { pingWasOut = m_unitSocket->hasPendingDatagrams(); });
    QVERIFY(m_client->send_ping());
    QVERIFY(!pingWasOut);

    QTRY_VERIFY(m_unitSocket->hasPendingDatagrams());
    const QNetworkDatagram ping = m_unitSocket->receiveDatagram();
    // The sender port of the ping is where the client listens for answers, and the same number
    // must appear inside the message.
    const uint16_t replyPort = static_cast<uint16_t>(ping.senderPort());
    QCOMPARE(ping.destinationAddress(), QHostAddress(QHostAddress::Broadcast));
    // The 12 fixed bytes are followed by a four-byte element with the reply port, high byte first:
    // port 40000, which is 0x9C40, would end in 9C 40.
    const QByteArray expected =
        ToByteArray(HexBytes("DE ED DF 16 0C 00 00 00 01 00 1C 00") +
                    std::vector<uint8_t>{32, 2, static_cast<uint8_t>(replyPort >> 8),
                                         static_cast<uint8_t>(replyPort & 0xFF)});
    QCOMPARE(ping.data().left(16), expected);
    QCOMPARE(ping.data().size(), 12 + 28);

    // The unit answers to the reply port with its record.
    const tcDevInfo record = Record("unit");
    tcDynArray<uint8_t> payload;
    record.Encode(payload);
    tcDynArray<uint8_t> answer;
    QVERIFY(BuildDatagram(kMsgDevInfo, payload, answer));
    // Sent to the reply port, not to the locator port, as the ping asked.
    QCOMPARE(m_unitSocket->writeDatagram(ToByteArray(answer), QHostAddress::LocalHost, replyPort),
             static_cast<qint64>(answer.count));

    events.NameAddress(0x7F000001, "lo");
    events.NameCrc(record.GetCrc(), "unit");
    QTRY_COMPARE(events.events, QStringList{"add lo:unit"});
    bool found = false;
    QCOMPARE(m_client->get_dev_info_by_mac("00:1F:44:A0:B0:01", &found).GetCrc(), record.GetCrc());
    QVERIFY(found);
}

void tst_tcK7LocatorClient::pingToOneUnitCarriesItsMac()
{
    OpenOnLoopback();
    QSignalSpy pingSignals(m_client.get(), &tcK7LocatorClient::sig_send_ping);
    tcDevInfo unit;
    const uint8_t mac[6] = {0x00, 0x1F, 0x44, 0x12, 0x34, 0x56};
    // Only the MAC is set, since it is what the message must carry.
    unit.SetMac(mac);

    QVERIFY(m_client->send_ping(&unit));
    QTRY_VERIFY(m_unitSocket->hasPendingDatagrams());
    const QByteArray ping = m_unitSocket->receiveDatagram().data();
    QCOMPARE(ping.mid(8, 2), ToByteArray(HexBytes("01 00")));
    // Offset 16 is past the 12 header bytes and the four of the reply port. The element holds its
    // type, the length 6 and the MAC bytes in order.
    QCOMPARE(ping.mid(16, 8), ToByteArray(HexBytes("11 06 00 1F 44 12 34 56")));
    // A ping to one unit must stay silent here: views empty themselves on this signal, and the
    // other units would not answer to fill them again.
    QCOMPARE(pingSignals.count(), 0);
}

void tst_tcK7LocatorClient::sendIpLogsThenBroadcastsSet()
{
    OpenOnLoopback();
    m_client->set_log_hook(CaptureLog);
    tcDevInfo change;
    change.SetName("Studio 2");
    change.SetIpAddr(0x0A4D0063);

    QVERIFY(m_client->send_ip(kUnitA, 0x89ABCDEF, change));
    QStringList expectedLines{"send_ip: 10.77.0.2, old_crc=0x89ABCDEF"};
    expectedLines << ToStrings(DumpLocatorDevInfo(change));
    // Compared without waiting, so the hook must have run before send_ip returned. The first line
    // names the target and the old CRC; the dump of the change follows it.
    QCOMPARE(ToStrings(g_logged), expectedLines);

    QTRY_VERIFY(m_unitSocket->hasPendingDatagrams());
    const QNetworkDatagram set = m_unitSocket->receiveDatagram();
    QCOMPARE(set.destinationAddress(), QHostAddress(QHostAddress::Broadcast));
    const uint16_t replyPort = static_cast<uint16_t>(set.senderPort());
    tcDynArray<uint8_t> record;
    change.Encode(record);
    // The reply port element comes first, then the old CRC with its high byte first, 0x89ABCDEF as
    // 89 AB CD EF, then the encoded change with nothing after it.
    const QByteArray payload =
        ToByteArray(std::vector<uint8_t>{32, 2, static_cast<uint8_t>(replyPort >> 8),
                                         static_cast<uint8_t>(replyPort & 0xFF)} +
                    HexBytes("19 04 89 AB CD EF")) +
        ToByteArray(record);
    QCOMPARE(set.data().mid(8, 2), ToByteArray(HexBytes("04 00")));
    QCOMPARE(set.data().mid(12), payload);

    // Without a hook the set still goes out, and nothing is logged.
    m_client->set_log_hook(nullptr);
    // Emptied first, so a count of 0 afterwards proves that the removed hook was not called again.
    g_logged.Free();
    QVERIFY(m_client->send_ip(kUnitA, 0x89ABCDEF, change));
    // The first set was already read from the socket, so a pending datagram can only be the second
    // one.
    QTRY_VERIFY(m_unitSocket->hasPendingDatagrams());
    QCOMPARE(g_logged.count, 0);
}

void tst_tcK7LocatorClient::bindFailure_data()
{
    QTest::addColumn<QString>("card");
    QTest::newRow("no card chosen") << "";
    QTest::newRow("address no card holds") << "192.0.2.55";
}

void tst_tcK7LocatorClient::bindFailure()
{
    QFETCH(QString, card);
    tcK7LocatorClient client(0, 1);
    // Connected before init(), because the failure is reported during that call and the count is
    // checked right after it.
    QSignalSpy failures(&client, &tcK7LocatorClient::sig_bind_failed);

    client.init(card);
    QCOMPARE(failures.count(), 1);
    QVERIFY(client.bind_failed());

    // Still usable: reports are listed, only sends do not go out.
    client.OnDevInfo(kUnitA, Record("one"), 0);
    QCOMPARE(client.get_dev_list().size(), size_t(1));
    // A failed bind shows in the return value of both sends, so a caller can tell that nothing
    // went out.
    QVERIFY(!client.send_ping());
    QVERIFY(!client.send_ip(kUnitA, 0, Record("one")));
}

QTEST_GUILESS_MAIN(tst_tcK7LocatorClient)
#include "tst_tcK7LocatorClient.moc"
