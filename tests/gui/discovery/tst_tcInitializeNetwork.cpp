/*
 * Checks the rules for giving a device its address, mask, gateway, id and signal template, with
 * hosts written as plain text and no socket opened. The first cases call free functions that turn
 * text, used ids and record details into masks, subnets and offers. The later ones build a
 * tcInitializeNetwork from a route master and a card, call Suggest for the starting values, change
 * them with Apply or the text setters, and read the outcome from the validity queries or the rows
 * of Verify. Each function ending in _data supplies the table that the function of the same name
 * runs through, one row at a time.
 */
#include "gui/discovery/tcInitializeNetwork.h"

#include "common/core/TextHelpers.h"
#include "common/core/tcDevInfo.h"

#include <QtTest>

using namespace IddTlnxLocator;

namespace {

using tcHost = tcInitializeNetwork::tcHost;

// Address, mask and gateway, in that order. The /24 mask here and the /16 mask of kCardWide differ
// on purpose in the cases below: a row that took the mask from the wrong host would show the wrong
// prefix.
const tcHost kRouteMaster{"192.168.1.10", "255.255.255.0", "192.168.1.1"};
const tcHost kCardWide{"192.168.1.7", "255.255.0.0", "192.168.1.1"};

QString Dotted(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

// Both ends are included: Range(1, 920) holds 920 ids. A last below first gives an empty list.
QList<int> Range(int first, int last)
{
    QList<int> ids;
    for (int id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

// "n=text" for each template, in order.
QString Listed(const std::vector<tcSignalTemplate>& templates)
{
    QStringList items;
    // The number is printed beside the text, so a template offered under its position instead of
    // its own number fails the comparison.
    for (const tcSignalTemplate& offered : templates)
        items << QString("%1=%2").arg(offered.number).arg(offered.text);
    return items.join(' ');
}

// A record with the details "key=value;key=value".
tcDevInfo WithDetails(const QString& details)
{
    tcDevInfo record;
    // Details are added in the order of the text, repeated keys included, which the order and
    // duplicate cases rely on. The split is at the first "=", so a value may contain another one;
    // an item without "=" would become both key and value.
    for (const QString& pair : details.split(';', Qt::SkipEmptyParts)) {
        const int equals = pair.indexOf('=');
        record.AddDetail(tcString(pair.left(equals)), tcString(pair.mid(equals + 1)));
    }
    return record;
}

// Joins text and verdict, so one comparison catches a right text with the wrong flag as well as
// the reverse.
QString Status(const tcInitializeNetwork::tlRows& rows, tcInitializeNetwork::teRow row)
{
    return rows[row].status + (rows[row].good ? "" : " [bad]");
}

} // namespace

class tst_tcInitializeNetwork : public QObject
{
    Q_OBJECT

private slots:
    void maskText_data();
    void maskText();
    void parseSubnet_data();
    void parseSubnet();
    void freeIds_data();
    void freeIds();
    void templates_data();
    void templates();
    void suggestedAddress_data();
    void suggestedAddress();
    void addressValidity_data();
    void addressValidity();
    void subnetConsistency_data();
    void subnetConsistency();
    void gatewayRows_data();
    void gatewayRows();
    void deviceRows();
    void infoRows();
};

// Covers both ends of the accepted range, 1 to 32, and the nearest value outside each. Prefix 0
// has no mask text here, although ParseSubnet accepts it as a valid subnet.
void tst_tcInitializeNetwork::maskText_data()
{
    QTest::addColumn<int>("prefix");
    QTest::addColumn<QString>("text");
    QTest::newRow("0, below the list") << 0 << "<bad prefix: 0>";
    QTest::newRow("1, first") << 1 << "128.0.0.0";
    QTest::newRow("24") << 24 << "255.255.255.0";
    QTest::newRow("31") << 31 << "255.255.255.254";
    QTest::newRow("32, last") << 32 << "255.255.255.255";
    QTest::newRow("33, past the list") << 33 << "<bad prefix: 33>";
    QTest::newRow("negative") << -1 << "<bad prefix: -1>";
}

void tst_tcInitializeNetwork::maskText()
{
    QFETCH(int, prefix);
    QFETCH(QString, text);
    QCOMPARE(MaskText(prefix), text);
}

void tst_tcInitializeNetwork::parseSubnet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("network"); // empty: invalid
    QTest::addColumn<int>("prefix");
    QTest::newRow("dotted mask") << "192.168.1.10/255.255.255.0"
                                 << "192.168.1.0" << 24;
    QTest::newRow("prefix") << "10.1.2.3/16"
                            << "10.1.0.0" << 16;
    QTest::newRow("prefix 0") << "10.1.2.3/0"
                              << "0.0.0.0" << 0;
    QTest::newRow("prefix 32") << "10.1.2.3/32"
                               << "10.1.2.3" << 32;
    QTest::newRow("prefix 33") << "10.1.2.3/33"
                               << "" << -1;
    QTest::newRow("all-ones mask") << "10.1.2.3/255.255.255.255"
                                   << "10.1.2.3" << 32;
    QTest::newRow("zero mask") << "10.1.2.3/0.0.0.0"
                               << "0.0.0.0" << 0;
    // The one bits of a mask must be contiguous from the top; here zeros stand between two groups
    // of ones, so no prefix length describes it.
    QTest::newRow("mask with a hole") << "10.1.2.3/255.0.255.0"
                                      << "" << -1;
    QTest::newRow("no mask, a card not listed") << "10.0.0.5/"
                                                << "" << -1;
    QTest::newRow("no address, no route master") << "/"
                                                 << "" << -1;
    QTest::newRow("no slash") << "10.0.0.5"
                              << "" << -1;
    QTest::newRow("two slashes") << "10.0.0.5/24/8"
                                 << "" << -1;
    // General integer conversions such as strtol accept a leading plus sign, so the parser has to
    // refuse it on its own.
    QTest::newRow("signed prefix") << "10.0.0.5/+8"
                                   << "" << -1;
    QTest::newRow("short address") << "10.0.5/24"
                                   << "" << -1;
}

void tst_tcInitializeNetwork::parseSubnet()
{
    QFETCH(QString, text);
    QFETCH(QString, network);
    QFETCH(int, prefix);
    const tcSubnet subnet = ParseSubnet(text);
    QCOMPARE(subnet.prefix, prefix);
    QCOMPARE(subnet.IsValid(), !network.isEmpty());
    // For invalid text only the prefix and the validity are fixed; the address is left open.
    if (subnet.IsValid())
        QCOMPARE(Dotted(subnet.address), network);
}

// Ids run from 1 to 1021. With 1, 2 and 50 used, 3 to 103 is 101 numbers less the used 50, which
// makes the 100 offered.
void tst_tcInitializeNetwork::freeIds_data()
{
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("none used: the first 100") << QList<int>{} << 100 << 1 << 100;
    QTest::newRow("used ids skipped") << QList<int>{1, 2, 50} << 100 << 3 << 103;
    // 921 to 1021 are 101 free ids, so the limit of 100 cuts off the last one and the offer ends
    // at 1020. The next row has one id fewer and reaches 1021.
    QTest::newRow("101 free, 100 offered") << Range(1, 920) << 100 << 921 << 1020;
    QTest::newRow("100 free, all offered up to 1021") << Range(1, 921) << 100 << 922 << 1021;
    QTest::newRow("only 1021 free") << Range(1, 1020) << 1 << 1021 << 1021;
    QTest::newRow("all used; 1022 is no id") << Range(1, 1021) << 0 << 0 << 0;
}

void tst_tcInitializeNetwork::freeIds()
{
    QFETCH(QList<int>, used);
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, last);
    const QList<int> ids = FreeTrellIds(used, 100);
    QCOMPARE(ids.size(), count);
    // first() and last() must not be called on an empty list, so the full case ends here, and its
    // 0 for both columns is only a filler.
    if (count == 0)
        return;
    QCOMPARE(ids.first(), first);
    QCOMPARE(ids.last(), last);
    for (int id : ids)
        QVERIFY(!used.contains(id));
}

// NumTemplates is the upper bound for the numbers, and each template_N detail holds the text for
// number N. Both are needed: without a usable count nothing is offered.
void tst_tcInitializeNetwork::templates_data()
{
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("offered");
    QTest::newRow("three in order")
        << "NumTemplates=3;template_1=Talk;template_2=Studio;template_3=Stage"
        << "1=Talk 2=Studio 3=Stage";
    // The count is the largest 32-bit int. A loop from 1 up to it would take over two thousand
    // million steps, and its counter would overflow on the last one; the work must depend on the
    // details held.
    QTest::newRow("largest count, two held")
        << "NumTemplates=2147483647;template_1=Talk;template_2=Studio"
        << "1=Talk 2=Studio";
    QTest::newRow("held out of order") << "NumTemplates=2;template_2=B;template_1=A"
                                       << "1=A 2=B";
    // The missing number 2 is not closed up: C stays 3, since the number, not the position in the
    // offer, identifies a template.
    QTest::newRow("gap kept by number") << "NumTemplates=3;template_1=A;template_3=C"
                                        << "1=A 3=C";
    QTest::newRow("beyond the count") << "NumTemplates=2;template_1=A;template_3=C"
                                      << "1=A";
    QTest::newRow("first of a key") << "NumTemplates=1;template_1=A;template_1=B"
                                    << "1=A";
    // Only template_4 passes. The others have number zero, no number, a letter, a sign, a capital
    // in the key, or a number too large for an int. The count of 5 would admit the 2 of "+2", so
    // that key fails on its form alone.
    QTest::newRow("keys that are no template")
        << "NumTemplates=5;template_0=Z;template_=E;template_x=X;template_+2=P;template_-1=M;"
           "Template_3=T;template_99999999999=O;template_4=D"
        << "4=D";
    QTest::newRow("no count") << "template_1=A"
                              << "";
    QTest::newRow("zero count") << "NumTemplates=0;template_1=A"
                                << "";
    QTest::newRow("negative count") << "NumTemplates=-1;template_1=A"
                                    << "";
    // One more than the largest 32-bit int: the count does not wrap to a negative or get cut to
    // the maximum, it counts as missing.
    QTest::newRow("count past the integers") << "NumTemplates=2147483648;template_1=A"
                                             << "";
    QTest::newRow("count no number") << "NumTemplates=two;template_1=A"
                                     << "";
}

void tst_tcInitializeNetwork::templates()
{
    QFETCH(QString, details);
    QFETCH(QString, offered);
    const std::vector<tcSignalTemplate> templates = OfferedTemplates(WithDetails(details));
    QCOMPARE(Listed(templates), offered);
    // The way back goes by text alone, so the texts offered within one row are distinct.
    for (const tcSignalTemplate& each : templates)
        QCOMPARE(TemplateNumber(templates, each.text), each.number);
    // 0 can mean "not offered" because template numbers start at 1; the table above refuses
    // template_0.
    QCOMPARE(TemplateNumber(templates, "not offered"), 0);
}

void tst_tcInitializeNetwork::suggestedAddress_data()
{
    QTest::addColumn<int>("routeMasterId");
    QTest::addColumn<QString>("routeMasterIp"); // empty: no route master
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("trellId");
    QTest::addColumn<QString>("suggested"); // empty: none
    QTest::newRow("above the route master") << 1 << "192.168.1.10"
                                            << "" << 5 << "192.168.1.14";
    QTest::newRow("the route master's own id") << 1 << "192.168.1.10"
                                               << "" << 1 << "192.168.1.10";
    // The distance may be negative: 40 + (3 - 20) = 23.
    QTest::newRow("below the route master") << 20 << "192.168.1.40"
                                            << "" << 3 << "192.168.1.23";
    QTest::newRow("no id offered") << 1 << "192.168.1.10"
                                   << "" << 0 << "";
    QTest::newRow("onto all ones") << 1 << "255.255.255.250"
                                   << "" << 6 << "";
    QTest::newRow("onto zero") << 2 << "0.0.0.1"
                               << "" << 1 << "";
    QTest::newRow("no route master: the card's network + id")
        << 0 << ""
        << "10.0.0.200/255.255.255.0" << 5 << "10.0.0.5";
    QTest::newRow("no route master: last host")
        << 0 << ""
        << "10.0.0.200/255.255.255.0" << 254 << "10.0.0.254";
    QTest::newRow("no route master: broadcast") << 0 << ""
                                                << "10.0.0.200/255.255.255.0" << 255 << "";
    QTest::newRow("no route master: past the subnet") << 0 << ""
                                                      << "10.0.0.200/255.255.255.0" << 256 << "";
    QTest::newRow("no route master, card without mask") << 0 << ""
                                                        << "10.0.0.200/" << 5 << "";
}

void tst_tcInitializeNetwork::suggestedAddress()
{
    QFETCH(int, routeMasterId);
    QFETCH(QString, routeMasterIp);
    QFETCH(QString, card);
    QFETCH(int, trellId);
    QFETCH(QString, suggested);
    // An empty address column stands for no route master, so its mask must be empty too.
    const tcHost routeMaster{routeMasterIp, routeMasterIp.isEmpty() ? "" : "255.0.0.0", ""};
    const QStringList cardParts = card.split('/');
    // value() returns an empty string for a part that is not there, so an empty card column gives
    // a host with neither address nor mask.
    tcInitializeNetwork network(routeMasterId, routeMaster,
                                {cardParts.value(0), cardParts.value(1), ""}, "");
    network.Suggest();
    uint32_t address = 0;
    QCOMPARE(network.SuggestedDeviceAddress(trellId, address), !suggested.isEmpty());
    // With true as its first argument, Apply is expected to put the suggestion for this id into
    // the device address, or to leave that empty when there is none.
    network.Apply(true, trellId, 0);
    QCOMPARE(network.DeviceIpText(), suggested);
    QCOMPARE(network.DeviceAddressValid(), !suggested.isEmpty());
    // The output address has a meaning only when a suggestion was made.
    if (!suggested.isEmpty())
        QCOMPARE(Dotted(address), suggested);
}

void tst_tcInitializeNetwork::addressValidity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("deviceValid");
    QTest::addColumn<bool>("gatewayValid");
    QTest::newRow("host") << "192.168.1.20" << true << true;
    QTest::newRow("all ones") << "255.255.255.255" << false << false;
    QTest::newRow("zero: no gateway, no device") << "0.0.0.0" << false << true;
    QTest::newRow("octet past 255") << "192.168.1.256" << false << false;
    QTest::newRow("three parts") << "192.168.1" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("name") << "gateway" << false << false;
}

void tst_tcInitializeNetwork::addressValidity()
{
    QFETCH(QString, text);
    QFETCH(bool, deviceValid);
    QFETCH(bool, gatewayValid);
    tcInitializeNetwork network(1, kRouteMaster, kCardWide, "192.168.1.30");
    network.Suggest();
    // The starting state must be sendable; otherwise the checks below could see a false that has
    // nothing to do with the text under test.
    QVERIFY(network.IsSendable());
    network.SetDeviceIpText(text);
    QCOMPARE(network.DeviceAddressValid(), deviceValid);
    QCOMPARE(network.IsSendable(), deviceValid);
    // Puts a valid device address back, so that from here on IsSendable depends on the gateway
    // alone.
    network.SetDeviceIpText("192.168.1.30");
    network.SetGatewayText(text);
    QCOMPARE(network.GatewayValid(), gatewayValid);
    QCOMPARE(network.IsSendable(), gatewayValid);
}

// The route master has 24 mask bits and the wide card 16. The status names the side that the
// chosen prefix differs from: 24 differs from the card, 16 from the route master, 8 from both.
void tst_tcInitializeNetwork::subnetConsistency_data()
{
    QTest::addColumn<QString>("cardMask");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<QString>("status");
    const QString wide = "255.255.0.0";
    QTest::newRow("route master's mask")
        << wide << 24 << "Different from Helmsview Subnet Mask [bad]";
    QTest::newRow("card's mask") << wide << 16 << "Different from Route Master Subnet Mask [bad]";
    QTest::newRow("neither") << wide << 8
                             << "Different from Route Master and Helmsview Subnet Masks [bad]";
    QTest::newRow("both") << "255.255.255.0" << 24 << "Same as Route Master and Helmsview";
    // A mask that is not known counts as different, not as a match.
    QTest::newRow("card mask unknown") << "" << 24 << "Different from Helmsview Subnet Mask [bad]";
}

void tst_tcInitializeNetwork::subnetConsistency()
{
    QFETCH(QString, cardMask);
    QFETCH(int, prefix);
    QFETCH(QString, status);
    tcInitializeNetwork network(1, kRouteMaster, {"192.168.1.7", cardMask, "192.168.1.1"},
                                "192.168.1.30");
    network.Suggest();
    // False as the first argument leaves the device address alone; only the id and the prefix of
    // the working subnet are chosen here.
    network.Apply(false, 5, prefix);
    QCOMPARE(network.WorkingSubnet().prefix, prefix);
    QCOMPARE(Status(network.Verify({}), tcInitializeNetwork::kRowSubnetConsistency), status);
}

void tst_tcInitializeNetwork::gatewayRows_data()
{
    QTest::addColumn<QString>("cardGateway");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("validity");
    QTest::addColumn<QString>("inSubnet");
    QTest::addColumn<QString>("consistency");
    QTest::newRow("both") << "192.168.1.1"
                          << "192.168.1.1"
                          << "ok"
                          << "ok"
                          << "Same as Route Master and Helmsview";
    QTest::newRow("route master's") << "192.168.1.254"
                                    << "192.168.1.1"
                                    << "ok"
                                    << "ok"
                                    << "Different from Helmsview Gateway [bad]";
    QTest::newRow("card's") << "192.168.1.254"
                            << "192.168.1.254"
                            << "ok"
                            << "ok"
                            << "Different from Route Master Gateway [bad]";
    QTest::newRow("neither, outside") << "192.168.1.254"
                                      << "10.0.0.1"
                                      << "ok"
                                      << "Not in Subnet [bad]"
                                      << "Different from Route Master and Helmsview Gateways [bad]";
    // An unusable gateway makes the other two rows "Not Valid" as well; they are not compared with
    // anything.
    QTest::newRow("not valid") << "192.168.1.1"
                               << "192.168.1"
                               << "Not Valid [bad]"
                               << "Not Valid [bad]"
                               << "Not Valid [bad]";
    QTest::newRow("all ones") << "192.168.1.1"
                              << "255.255.255.255"
                              << "Not Valid [bad]"
                              << "Not Valid [bad]"
                              << "Not Valid [bad]";
}

void tst_tcInitializeNetwork::gatewayRows()
{
    QFETCH(QString, cardGateway);
    QFETCH(QString, gateway);
    QFETCH(QString, validity);
    QFETCH(QString, inSubnet);
    QFETCH(QString, consistency);
    tcInitializeNetwork network(1, kRouteMaster, {"192.168.1.7", "255.255.255.0", cardGateway},
                                "192.168.1.30");
    network.Suggest();
    // Suggest takes the gateway from the route master, even when the card has another one.
    QCOMPARE(network.GatewayText(), kRouteMaster.gateway);
    network.Apply(false, 5, 24);
    // Set after Apply, so the text under test is what Verify reads.
    network.SetGatewayText(gateway);
    const tcInitializeNetwork::tlRows rows = network.Verify({});
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowGatewayValidity), validity);
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowGatewayInSubnet), inSubnet);
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowGatewayConsistency), consistency);
}

void tst_tcInitializeNetwork::deviceRows()
{
    tcInitializeNetwork network(1, kRouteMaster, kCardWide, "");
    network.Suggest();
    QVERIFY(!network.DeviceAddressValid());
    tcInitializeNetwork::tlRows rows = network.Verify({});
    // Without an address the subnet and collision rows are bad too, although no collision was
    // passed in. The lower-case "valid" is part of the expected text and differs from the gateway
    // rows.
    for (auto row :
         {tcInitializeNetwork::kRowDeviceIpValidity, tcInitializeNetwork::kRowDeviceIpInSubnet,
          tcInitializeNetwork::kRowDeviceIpCollision})
        QCOMPARE(Status(rows, row), QString("Not valid [bad]"));

    network.Apply(false, 5, 24);
    network.SetDeviceIpText("192.168.2.14");
    rows = network.Verify({});
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowDeviceIpValidity), QString("ok"));
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowDeviceIpInSubnet),
             QString("Not in subnet [bad]"));
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowDeviceIpCollision), QString("ok"));

    // A wider mask takes the address in; a collision is shown as told.
    network.Apply(false, 5, 16);
    rows = network.Verify("Collides with Stagebox.  Name: Studio C");
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowDeviceIpInSubnet), QString("ok"));
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowDeviceIpCollision),
             QString("Collides with Stagebox.  Name: Studio C [bad]"));
}

void tst_tcInitializeNetwork::infoRows()
{
    // The dotted masks appear as prefixes, /24 and /16, each from its own host.
    tcInitializeNetwork known(7, kRouteMaster, kCardWide, "");
    known.Suggest();
    tcInitializeNetwork::tlRows rows = known.Verify({});
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowRouteMasterInfo),
             QString("TRID: 7, IP: 192.168.1.10/24, Gateway: 192.168.1.1"));
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowHelmsviewInfo),
             QString("IP: 192.168.1.7/16, Gateway: 192.168.1.1"));

    // Id 0 and empty hosts stand for neither side being known; Suggest and Verify must still work
    // and report it.
    tcInitializeNetwork unknown(0, {}, {}, "");
    unknown.Suggest();
    rows = unknown.Verify({});
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowRouteMasterInfo), QString("Not found [bad]"));
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowHelmsviewInfo), QString("Not found [bad]"));
    // Nothing to compare the mask with: no verdict is "same".
    QCOMPARE(Status(rows, tcInitializeNetwork::kRowSubnetConsistency),
             QString("Different from Route Master and Helmsview Subnet Masks [bad]"));
}

QTEST_GUILESS_MAIN(tst_tcInitializeNetwork)
#include "tst_tcInitializeNetwork.moc"
