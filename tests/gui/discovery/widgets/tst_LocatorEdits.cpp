// What Apply makes of the editors, and the texts of the reboot questions, without a widget.
#include "gui/discovery/widgets/LocatorEdits.h"

#include "common/core/TextHelpers.h"
#include "tests/support/tcLocatorTestNetwork.h"

#include <QtTest>

using IddTlnxLocator::tcDevInfo;

namespace {

const char* const kLongName = "Control Room East 1"; // 19 characters: the editor shows 15

// ipaddr and netmask writable, gateway not; host data and name writable, location not; details
// "Gain" and "Mode" writable, "Serial" not.
tcDevInfo Device()
{
    // The change tests use this record both as what the editors were filled from and as the start
    // of what the device says now, so the values here decide which edits count as changes.
    tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr("02:00:5E:00:02:01", mac);
    record.SetMac(mac);
    record.SetIpAddr(ParseIpv4("10.0.0.5"));
    record.SetNetmask(ParseIpv4("255.255.255.0"));
    record.SetGateway(ParseIpv4("10.0.0.1"));
    record.SetHostData("spare");
    record.SetName(kLongName);
    record.SetLocation("Rack 4");
    // One bit for each index: 0x3 sets bits 0 and 1, which makes ipaddr and netmask writable and
    // leaves bit 2, the gateway, read-only. The string mask below works the same way for host
    // data, name and location.
    record.SetIpWritableMask(0x3);
    record.SetStringWritableMask(0x3);
    record.AddDetail("Serial", "1");
    record = tcLocatorTestNetwork::WithWritableDetail(record, "Gain", "3");
    return tcLocatorTestNetwork::WithWritableDetail(record, "Mode", "auto");
}

// The editors as a widget fills them from the record: the name editor takes 15 characters.
tcLocatorEdits Filled(const tcDevInfo& record)
{
    // The details stay empty here; change() appends just the rows that its test data names.
    tcLocatorEdits edits;
    for (int i = 0; i < IddTlnxLocator::kIpCount; ++i)
        edits.ips[i] = {true, LocatorAddressText(record.GetIp(i)), 15};
    // Ends with the location, since the later strings have no editor here. 32767 is the default
    // maxLength of a QLineEdit, so these editors set no limit of their own.
    for (int i = 0; i <= IddTlnxLocator::kStrLocation; ++i)
        edits.strings[i] = {true, record.GetString(i).toQString(), 32767};
    // The limit goes along with the cut text "Control Room Ea", so that a name shortened by its
    // editor can be told from one the user shortened.
    edits.strings[IddTlnxLocator::kStrName].maxLength = 15;
    edits.strings[IddTlnxLocator::kStrName].text.truncate(15);
    return edits;
}

// The items of a change, as the fake units print them.
QString Items(const tcDevInfo& change)
{
    const char* const ips[] = {"ipaddr", "netmask", "gateway"};
    const char* const strings[] = {"hostdata", "name", "location"};
    QStringList items;
    for (int i = 0; i < IddTlnxLocator::kIpCount; ++i) {
        if (change.IsIpSet(i))
            items << QString("%1=%2").arg(ips[i], LocatorAddressText(change.GetIp(i)));
    }
    for (int i = 0; i <= IddTlnxLocator::kStrLocation; ++i) {
        if (change.IsStringSet(i))
            items << QString("%1=%2").arg(strings[i], change.GetString(i).toQString());
    }
    // Strings past the location are not expected in a change. Printing their index makes the
    // comparison fail if one turns up, and "other" below does the same for a reboot or a MAC.
    for (int i = IddTlnxLocator::kStrLocation + 1; i < IddTlnxLocator::kStrCount; ++i) {
        if (change.IsStringSet(i))
            items << QString("string %1").arg(i);
    }
    const tcDynArray<IddTlnxLocator::tcDetail>& details = change.GetDetails();
    for (int32_t i = 0; i < details.count; ++i)
        items << details.data[i].key.toQString() + "=" + details.data[i].value.toQString();
    if (change.HasReboot() || change.HasMac())
        items << "other";
    return items.join(" | ");
}

} // namespace

class tst_LocatorEdits : public QObject
{
    Q_OBJECT

private slots:
    void change_data();
    void change();
    void identityLines_data();
    void identityLines();
    void rebootSelectedText();
};

// Each row gives the edits typed into the filled editors and the items that should be sent. For a
// refused row the items column is not compared, because the message alone is checked.
void tst_LocatorEdits::change_data()
{
    QTest::addColumn<QStringList>("edits"); // "ip0=..", "string1=..", "detail=key=value"
    QTest::addColumn<QString>("items");
    QTest::addColumn<bool>("refused");
    // The same form: what the device's record says now, when it was replaced after the editors
    // were filled.
    QTest::addColumn<QStringList>("replaced");

    QTest::newRow("nothing changed") << QStringList() << "" << false << QStringList();
    QTest::newRow("name alone") << QStringList{"string1=Desk 2"} << "name=Desk 2" << false
                                << QStringList();
    // The editor holds 15 of the name's 19 characters, so a plain comparison with the record would
    // send the cut name.
    QTest::newRow("name cut by its editor is no change")
        << QStringList{"string0=other"} << "hostdata=other" << false << QStringList();
    QTest::newRow("address") << QStringList{"ip0=10.0.0.9"} << "ipaddr=10.0.0.9" << false
                             << QStringList();
    QTest::newRow("same address zero-padded")
        << QStringList{"ip0=010.000.000.005"} << "" << false << QStringList();
    QTest::newRow("netmask and host data")
        << QStringList{"ip1=255.255.0.0", "string0=10.0.0.7"}
        << "netmask=255.255.0.0 | hostdata=10.0.0.7" << false << QStringList();
    QTest::newRow("read-only gateway never sent")
        << QStringList{"ip2=10.0.0.2"} << "" << false << QStringList();
    // Text in a read-only editor is not even checked; the same kind of half-typed text in a
    // writable one is refused two rows below.
    QTest::newRow("read-only gateway half typed is no refusal")
        << QStringList{"ip2=10.0."} << "" << false << QStringList();
    QTest::newRow("read-only location never sent")
        << QStringList{"string2=Hall"} << "" << false << QStringList();
    QTest::newRow("address half typed")
        << QStringList{"ip0=10.0.0."} << "" << true << QStringList();
    QTest::newRow("address octet past 255")
        << QStringList{"ip0=999.1.1.1"} << "" << true << QStringList();
    QTest::newRow("address octet 255")
        << QStringList{"ip0=10.0.0.255"} << "ipaddr=10.0.0.255" << false << QStringList();
    QTest::newRow("address octet 256")
        << QStringList{"ip0=10.0.0.256"} << "" << true << QStringList();
    QTest::newRow("empty address") << QStringList{"ip1="} << "" << true << QStringList();
    // The new name would be a valid change on its own, but the incomplete netmask refuses the
    // whole Apply.
    QTest::newRow("refusal sends nothing else")
        << QStringList{"string1=Desk 2", "ip1=255.255."} << "" << true << QStringList();
    // Serial is read-only and Gain still has its value 3, so only Mode is left to send, wherever
    // its row stands.
    QTest::newRow("details by key in any row order")
        << QStringList{"detail=Mode=manual", "detail=Serial=2", "detail=Gain=3"} << "Mode=manual"
        << false << QStringList();
    // The first row with a key wins, so 5 is sent and 6 is dropped.
    QTest::newRow("detail listed twice is sent once")
        << QStringList{"detail=Gain=5", "detail=Gain=6"} << "Gain=5" << false << QStringList();
    QTest::newRow("unknown detail")
        << QStringList{"detail=Volume=9"} << "" << false << QStringList();
    // The name editor still shows the old name while the record already says "Renamed". Comparing
    // the editor with the current record alone would take the old name for an edit and undo the
    // renaming.
    QTest::newRow("name replaced meanwhile is not set back")
        << QStringList{"string0=other"} << "hostdata=other" << false
        << QStringList{"string1=Renamed"};
    QTest::newRow("address replaced meanwhile is not set back")
        << QStringList{"ip1=255.255.0.0"} << "netmask=255.255.0.0" << false
        << QStringList{"ip0=10.0.0.6"};
    QTest::newRow("detail replaced meanwhile is not set back")
        << QStringList{"detail=Gain=3", "detail=Mode=manual"} << "Mode=manual" << false
        << QStringList{"detail=Gain=4"};
    // Both values were edited, but the device has reached them meanwhile, so there is nothing to
    // send.
    QTest::newRow("value the device holds already")
        << QStringList{"string0=other", "detail=Mode=manual"} << "" << false
        << QStringList{"string0=other", "detail=Mode=manual"};
}

void tst_LocatorEdits::change()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, items);
    QFETCH(bool, refused);

    QFETCH(QStringList, replaced);

    // The editors are filled from shown, while current starts as a copy of it and then takes the
    // replaced values. BuildLocatorChange gets both, so it can tell an edit by the user from a
    // change at the device.
    const tcDevInfo shown = Device();
    tcLocatorEdits filled = Filled(shown);
    for (const QString& edit : edits) {
        // Only the first '=' splits: "detail=Mode=manual" gives "detail" and "Mode=manual", which
        // is split once more below. "ip1=" gives an empty text, the cleared editor.
        const QString what = edit.section('=', 0, 0);
        const QString text = edit.section('=', 1);
        // The index follows the prefix: "ip0" loses two characters and gives 0, "string1" loses
        // six and gives 1. Each detail is appended as a row of its own, so a key can occur twice.
        if (what == "detail")
            filled.details.append({text.section('=', 0, 0), text.section('=', 1)});
        else if (what.startsWith("ip"))
            filled.ips[what.mid(2).toInt()].text = text;
        else
            filled.strings[what.mid(6).toInt()].text = text;
    }
    tcDevInfo current = shown;
    for (const QString& edit : replaced) {
        const QString what = edit.section('=', 0, 0);
        const QString text = edit.section('=', 1);
        if (what == "detail")
            current.SetDetail(text.section('=', 0, 0), text.section('=', 1));
        else if (what.startsWith("ip"))
            current.SetIp(what.mid(2).toInt(), ParseIpv4(text.toLatin1().constData()));
        else
            current.SetString(what.mid(6).toInt(), text);
    }
    tcDevInfo change;
    const QString message = BuildLocatorChange(shown, current, filled, change);
    // A non-empty message is the refusal, and the change is then not looked at.
    QCOMPARE(!message.isEmpty(), refused);
    if (refused)
        QVERIFY2(message.contains("Nothing was sent"), qPrintable(message));
    else
        QCOMPARE(Items(change), items);
}

// Only the middle line depends on name and location, so the rows give just that line.
void tst_LocatorEdits::identityLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("second");

    QTest::newRow("both") << "Desk"
                          << "Studio 1"
                          << "Desk / Studio 1";
    QTest::newRow("neither") << ""
                             << ""
                             << "<no-name> / <no-location>";
    QTest::newRow("no location") << "Desk"
                                 << ""
                                 << "Desk / <no-location>";
}

void tst_LocatorEdits::identityLines()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, second);

    tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr("02:00:5E:00:02:0A", mac);
    record.SetMac(mac);
    record.SetIpAddr(ParseIpv4("10.1.2.3"));
    record.SetCategory("TLNX Trell");
    record.SetProduct("Trell Desk");
    record.SetComponent("Main CPU");
    // An empty column leaves the setter uncalled, so the placeholders are tested for a value that
    // was not reported rather than one set to empty text.
    if (!name.isEmpty())
        record.SetName(name);
    if (!location.isEmpty())
        record.SetLocation(location);
    QCOMPARE(LocatorIdentityLines(record),
             "TLNX Trell - Trell Desk - Main CPU\n" + second + "\n10.1.2.3 - 02:00:5E:00:02:0A");
}

void tst_LocatorEdits::rebootSelectedText()
{
    // One entry is one device, even if its text has several lines as the identity text does, so
    // the question is in the singular and the lines stay together.
    QCOMPARE(LocatorRebootSelectedText({"a\nb\nc"}),
             QString("Reboot the following device:\n\na\nb\nc\n\n\nAre you sure?"));
    // Two entries give the plural, with a blank line between the devices.
    QCOMPARE(LocatorRebootSelectedText({"a", "b"}),
             QString("Reboot the following devices:\n\na\n\nb\n\n\nAre you sure?"));
}

QTEST_MAIN(tst_LocatorEdits)
#include "tst_LocatorEdits.moc"
