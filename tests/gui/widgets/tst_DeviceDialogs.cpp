/*
 * Drives the add and edit dialogs for peripheral and AES67 devices up to the click on OK, against
 * a fake hub that supplies the units a device can be put on. One table-driven test serves both
 * dialogs: a row gives units, devices already on the host and typed entries, then the expected
 * hosts, result, message box and values. The peripheral dialog writes into the record it was given
 * while the AES67 dialog is asked through getters, so the last checks split. A second test shows
 * both dialogs in add and edit mode, checks that nothing is cut off and saves pictures.
 */
#include "gui/widgets/tc3rdPartyDevDlg.h"
#include "gui/widgets/tcAES67AddDeviceDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/TextHelpers.h"
#include "tests/support/UnitRecords.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const char* const kPeripheral = "peripheral";
// The first octet sits in the top byte. The stored address, port and name differ from what the add
// rows type, so a refused dialog that wrote to the record anyway would be noticed.
const uint32_t kStoredAddress = 0x0A000009; // 10.0.0.9
const uint16_t kStoredPort = 4000;
const char* const kStoredName = "Old";
// The peripheral name field takes at most this many characters; the AES67 one has no limit.
const int kPeripheralNameLength = 8;

// The message texts are compared whole, so a changed word in a dialog has to be changed here too.
const QString kNoAddress = QStringLiteral("You must specify an IP address.");
const QString kNoHost = QStringLiteral("You must specify a host trell.");
const QString kPortRange = QStringLiteral("You must specify a TCP port from 1 to 65535.");

QString PeripheralMaximum(int maximum)
{
    return QStringLiteral(
               "The maximum number of %1 Peripheral devices for this trell has been reached.")
        .arg(maximum);
}

// "2:3.6.700" is unit 2 on that software, linked; "2:3.6.700:down" the same with its link down.
void AddUnits(tcFakeHubReader& units, const QString& list)
{
    // An empty list adds no unit. The version must have all three numbers, since they are indexed
    // directly, while a missing third part reads as an empty string and leaves the unit linked.
    for (const QString& entry : list.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(':');
        const QStringList version = parts.value(1).split('.');
        units.AddUnit(TestAnnouncement(parts[0].toInt(), 5,
                                       static_cast<uint16_t>(version[0].toUInt()),
                                       static_cast<uint16_t>(version[1].toUInt()),
                                       static_cast<uint16_t>(version[2].toUInt())),
                      parts.value(2) == QLatin1String("down") ? 0 : 1);
    }
}

// Fills the host up to a given count so that a row can stand just below or at a limit. The entries
// are left at their defaults, because the rows depend on how many there are and not on what they
// hold.
void AddDevices(tcSquare& host, bool peripheral, int count)
{
    if (peripheral) {
        host.State().peripherals.resize(static_cast<size_t>(count));
        return;
    }
    // AES67 devices are keyed by number starting at 1, so a count of 15 fills keys 1 to 15.
    for (int device = 1; device <= count; ++device)
        host.State().aes67Devices[static_cast<uint8_t>(device)] = {};
}

QString OfferedIds(const QComboBox& hosts)
{
    // Reads the id stored with each entry rather than its label, and joins the ids in list order,
    // so a host listed in the wrong place fails as well as a missing one.
    QStringList ids;
    for (int i = 0; i < hosts.count(); ++i)
        ids << hosts.itemData(i).toString();
    return ids.join(' ');
}

// The fields and buttons of each dialog, by object name.
const QStringList kPeripheralParts{"groupBox",         "label_2",          "lineEdit_name",
                                   "label_3",          "lineEdit_ipAddr",  "label",
                                   "lineEdit_tcpPort", "label_trell",      "comboBox_trell",
                                   "pushButton_ok",    "pushButton_cancel"};
// There is no port field here, and the names must match the object names in the dialog, as the
// parts are looked up by them.
const QStringList kAes67Parts{"label",   "lineEdit_name",  "label_2",       "lineEdit_ipAddr",
                              "label_5", "comboBox_trell", "pushButton_ok", "pushButton_cancel"};

// Shows the dialog at the size it opens with and saves its picture, once every named part is
// wholly on view and no text is cut, as a person looking at it would check.
void SaveGrab(QDialog& dialog, const QStringList& parts, const char* file)
{
    // The layout sets the window's least size, which a screen without a window manager ignores.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    dialog.show();
    // A failing check in this helper returns from the helper alone; the failure is recorded, but
    // the calling test goes on to its next dialog.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Comparing with an empty string makes a failure print what the check found instead of a bare
    // false.
    QCOMPARE(ScreenChecks::NotWhollyShown(dialog, parts), QString());
    QCOMPARE(ScreenChecks::CutTexts(dialog), QString());
    QVERIFY(dialog.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
}

} // namespace

// The hub, the asker and the dialog are built anew for each row, while m_app lives as long as the
// test object and is shared by the rows and the grabs.
class tst_DeviceDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with the test of the same name without the suffix and runs that test once
    // per row.
    void okFollowsHostsLimitsAndEntries_data();
    void okFollowsHostsLimitsAndEntries();
    void grabs();

private:
    tcTestApp m_app;
};

void tst_DeviceDialogs::okFollowsHostsLimitsAndEntries_data()
{
    // The cells of each row must follow the order and types of these columns. A plain literal goes
    // in as a QString, so it can stand in a text column beside the constants.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("host");        // chosen; in edit mode the device's host
    QTest::addColumn<QString>("offered"); // ids of the units listed as hosts
    QTest::addColumn<int>("devices");     // already on the host
    QTest::addColumn<bool>("edit");
    // "name|address|port" as typed; the name field of a peripheral being edited keeps its text.
    QTest::addColumn<QString>("entries");
    // The unit is removed after the dialog has listed it and it has been chosen, which is the case
    // of a host lost while the dialog is open.
    QTest::addColumn<bool>("hostGoes"); // its proxy goes before OK
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("boxTitle"); // empty: no box
    QTest::addColumn<QString>("boxText");

    const QString p = kPeripheral;
    const QString a = QStringLiteral("aes67");
    const QString none;
    const QString error = QStringLiteral("Error");
    const QString full = QStringLiteral("Peripheral Device");

    // Hosts by software and link, with the port's limits accepted.
    QTest::newRow("peripheral hosts from 1.5.0, port 1")
        << p << "1:1.4.999 2:1.5.0 3:3.6.700:down 4:3.7.0" << 2 << "2 4" << 0 << false
        << "Deck|10.0.0.1|1" << false << true << none << none;
    // With nothing to choose, host is 0 and the entries are otherwise good, so the missing host
    // alone causes the refusal.
    QTest::newRow("peripheral without hosts stays silent")
        << p << "1:1.4.999 2:3.6.700:down" << 0 << "" << 0 << false << "Deck|10.0.0.1|60021"
        << false << false << none << none;
    // Maxima: 20 from 3.6.700, 10 before.
    QTest::newRow("3.6.700 takes a 20th, port 65535")
        << p << "1:3.6.700" << 1 << "1" << 19 << false << "Deck|192.168.1.20|65535" << false << true
        << none << none;
    // Twenty devices are already there, so the one being added would be the 21st.
    QTest::newRow("3.6.700 refuses a 21st")
        << p << "1:3.6.700" << 1 << "1" << 20 << false << "Deck|10.0.0.1|60021" << false << false
        << full << PeripheralMaximum(20);
    QTest::newRow("3.5 takes a 10th") << p << "1:3.5.0" << 1 << "1" << 9 << false
                                      << "Deck|10.0.0.1|60021" << false << true << none << none;
    // One build below 3.6.700 the lower maximum still holds: 10 devices on the host refuse the
    // next one.
    QTest::newRow("3.6.699 refuses an 11th")
        << p << "1:3.6.699" << 1 << "1" << 10 << false << "Deck|10.0.0.1|60021" << false << false
        << full << PeripheralMaximum(10);
    // Entries.
    QTest::newRow("peripheral name of 8")
        << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck Two|10.0.0.1|60021" << false << true
        << none << none;
    // "Deck Four" has nine characters; the field cuts it to "Deck Fou" as it is set, and OK
    // accepts the shortened name.
    QTest::newRow("peripheral name of 9 keeps 8")
        << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck Four|10.0.0.1|60021" << false << true
        << none << none;
    // An empty name or port refuses without a box, unlike an empty address, which is named in a
    // warning.
    QTest::newRow("peripheral empty name") << p << "1:3.5.0" << 1 << "1" << 0 << false
                                           << "|10.0.0.1|60021" << false << false << none << none;
    QTest::newRow("peripheral empty port") << p << "1:3.5.0" << 1 << "1" << 0 << false
                                           << "Deck|10.0.0.1|" << false << false << none << none;
    QTest::newRow("peripheral empty address")
        << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck||60021" << false << false << error
        << kNoAddress;
    QTest::newRow("peripheral address cut short")
        << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck|10.0.0.|60021" << false << false
        << error << kNoAddress;
    QTest::newRow("peripheral octet 256")
        << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck|10.0.0.256|60021" << false << false
        << error << kNoAddress;
    QTest::newRow("peripheral octet 255")
        << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck|10.0.0.255|60021" << false << true
        << none << none;
    // The address is complete in form, yet zero counts as no address and gets the same message as
    // an empty field.
    QTest::newRow("peripheral address 0.0.0.0")
        << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck|0.0.0.0|60021" << false << false
        << error << kNoAddress;
    QTest::newRow("port 0") << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck|10.0.0.1|0"
                            << false << false << error << kPortRange;
    // 65536 is one more than 16 bits hold and would wrap to 0.
    QTest::newRow("port 65536") << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck|10.0.0.1|65536"
                                << false << false << error << kPortRange;
    // 70000 would wrap to 4464, a port in range, so this row fails if the number is narrowed
    // before its range is checked.
    QTest::newRow("port 70000") << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck|10.0.0.1|70000"
                                << false << false << error << kPortRange;
    // The same loss of the host that the AES67 dialog reports with a box is met here with silence.
    QTest::newRow("peripheral host gone stays silent")
        << p << "1:3.5.0" << 1 << "1" << 0 << false << "Deck|10.0.0.1|60021" << true << false
        << none << none;
    // Editing keeps the host and the name; a full host takes the edit of one of its own.
    QTest::newRow("peripheral edit on a full host")
        << p << "1:3.5.0 2:3.5.0" << 2 << "1 2" << 10 << true << "Old|10.0.0.7|5000" << false
        << true << none << none;

    // Hosts from 3.3, linked; each missing field named.
    QTest::newRow("aes67 hosts from 3.3")
        << a << "1:3.2.999 2:3.3.0 3:3.7.0:down 4:3.6.700" << 2 << "2 4" << 0 << false
        << "Desk|10.0.0.1" << false << true << none << none;
    // One unit is too old and the other has no link, so the list is empty. The dialog still
    // answers OK with a box, where the peripheral dialog stays silent.
    QTest::newRow("aes67 without hosts") << a << "1:3.2.999 2:3.7.0:down" << 0 << "" << 0 << false
                                         << "Desk|10.0.0.1" << false << false << error << kNoHost;
    QTest::newRow("aes67 empty name")
        << a << "1:3.3.0" << 1 << "1" << 0 << false << "|10.0.0.1" << false << false << error
        << "You must specify a device name.";
    QTest::newRow("aes67 empty address") << a << "1:3.3.0" << 1 << "1" << 0 << false << "Desk|"
                                         << false << false << error << kNoAddress;
    QTest::newRow("aes67 address cut short")
        << a << "1:3.3.0" << 1 << "1" << 0 << false << "Desk|10.0.0." << false << false << error
        << kNoAddress;
    QTest::newRow("aes67 address 0.0.0.0")
        << a << "1:3.3.0" << 1 << "1" << 0 << false << "Desk|0.0.0.0" << false << false << error
        << kNoAddress;
    // Together with the row before, this shows that a zero first octet is accepted as long as the
    // whole address is not zero.
    QTest::newRow("aes67 address 0.0.0.1") << a << "1:3.3.0" << 1 << "1" << 0 << false
                                           << "Desk|0.0.0.1" << false << true << none << none;
    // Thirteen characters, which the peripheral field would cut to eight.
    QTest::newRow("aes67 long name kept whole")
        << a << "1:3.3.0" << 1 << "1" << 0 << false << "Stagebox Left|10.0.0.1" << false << true
        << none << none;
    // At most 16 devices.
    QTest::newRow("aes67 takes a 16th") << a << "1:3.3.0" << 1 << "1" << 15 << false
                                        << "Desk|10.0.0.1" << false << true << none << none;
    // The limit comes as a warning titled "Error", where the peripheral limit is an information
    // box with its own title.
    QTest::newRow("aes67 refuses a 17th")
        << a << "1:3.3.0" << 1 << "1" << 16 << false << "Desk|10.0.0.1" << false << false << error
        << "The maximum number of 16 AES67 devices for this trell has been reached.";
    QTest::newRow("aes67 host gone") << a << "1:3.3.0" << 1 << "1" << 0 << false << "Desk|10.0.0.1"
                                     << true << false << error << kNoHost;
    // Editing keeps the host; name and address change, also on a full host.
    QTest::newRow("aes67 edit on a full host")
        << a << "1:3.3.0 2:3.3.0" << 2 << "1 2" << 16 << true << "Renamed|10.0.0.7" << false << true
        << none << none;
}

// Takes one row through the life of a dialog: build the hub and the dialog, check what it shows on
// opening, type the entries, click OK, then check the result, the box and the values handed back.
// The order matters, since the opening state can be checked only before anything is typed.
void tst_DeviceDialogs::okFollowsHostsLimitsAndEntries()
{
    QFETCH(QString, dialog);
    QFETCH(QString, units);
    QFETCH(QString, offered);
    QFETCH(int, host);
    QFETCH(int, devices);
    QFETCH(bool, edit);
    QFETCH(QString, entries);
    QFETCH(bool, hostGoes);
    QFETCH(bool, accepted);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxText);

    const bool peripheral = dialog == QLatin1String(kPeripheral);
    const QStringList typed = entries.split('|');
    const QString name = typed.value(0);
    const QString address = typed.value(1);
    const QString port = typed.value(2);
    tcFakeHubReader hub;
    AddUnits(hub, units);
    // Rows without hosts use id 0, for which there is no unit to fill.
    if (tcSquare* square = hub.Square(host))
        AddDevices(*square, peripheral, devices);
    const tcPageContext context = TestPageContext(hub, m_app);
    // It has to be in place before the click, since the boxes that OK raises are read back from
    // it.
    tcScriptedAsker asker;

    // The peripheral dialog works on this record itself, so it is declared before the dialog and
    // outlives it.
    tcPeripheralInfo peripheralRecord;
    peripheralRecord.ipAddress = kStoredAddress;
    peripheralRecord.port = kStoredPort;
    peripheralRecord.name = kStoredName;
    // A copy taken before the dialog exists, to prove that a refusal leaves the record as it was.
    const tcPeripheralInfo peripheralBefore = peripheralRecord;
    tcIddK7Gui::tcAES67Info aes67Record;
    aes67Record.deviceNumber = 3;
    aes67Record.ipAddress = kStoredAddress;
    aes67Record.name = kStoredName;

    std::unique_ptr<QDialog> dlg;
    // The two dialogs mark adding differently: the peripheral one takes host 0, the AES67 one host
    // -1 and no record. The peripheral record holds the stored values even when adding, so the
    // empty name and default port checked below show that they are not put into the fields.
    if (peripheral)
        dlg = std::make_unique<tc3rdPartyDevDlg>(context, edit ? host : 0, peripheralRecord);
    else
        dlg = std::make_unique<tcAES67AddDeviceDlg>(context, edit ? host : -1,
                                                    edit ? &aes67Record : nullptr);
    auto* hosts = Child<QComboBox>(*dlg, "comboBox_trell");
    auto* nameField = Child<QLineEdit>(*dlg, "lineEdit_name");
    auto* addressField = Child<QLineEdit>(*dlg, "lineEdit_ipAddr");
    // Null for the AES67 dialog, so each use below is guarded by the peripheral flag.
    QLineEdit* portField = peripheral ? Child<QLineEdit>(*dlg, "lineEdit_tcpPort") : nullptr;

    QCOMPARE(OfferedIds(*hosts), offered);
    // The two dialogs are reached here through a plain QDialog pointer, so the casts rely on the
    // same flag that chose which one was built.
    const bool noHosts = peripheral ? static_cast<tc3rdPartyDevDlg&>(*dlg).NoHostTrells()
                                    : static_cast<tcAES67AddDeviceDlg&>(*dlg).NoHostTrells();
    QCOMPARE(noHosts, offered.isEmpty());
    QCOMPARE(dlg->windowFlags() & Qt::WindowContextHelpButtonHint, Qt::WindowFlags());

    if (edit) {
        QCOMPARE(dlg->windowTitle(), peripheral ? QStringLiteral("Edit Peripheral Device")
                                                : QStringLiteral("Edit AES67 Device"));
        QCOMPARE(nameField->text(), QString::fromLatin1(kStoredName));
        QCOMPARE(addressField->text(), QStringLiteral("10.0.0.9"));
        if (peripheral)
            QCOMPARE(portField->text(), QString::number(kStoredPort));
        QCOMPARE(hosts->currentData().toInt(), host);
        QVERIFY(!hosts->isEnabled());
        // A peripheral keeps its name when edited, an AES67 device may be renamed; neither can
        // move to another host.
        QCOMPARE(nameField->isEnabled(), !peripheral);
        QVERIFY(addressField->isEnabled());
    } else {
        QCOMPARE(dlg->windowTitle(), peripheral ? QStringLiteral("Add Peripheral Device")
                                                : QStringLiteral("Add AES67 Device"));
        QVERIFY(nameField->text().isEmpty());
        if (peripheral)
            QCOMPARE(portField->text(), QStringLiteral("60021"));
        // An id that is not in the list gives index -1, which leaves nothing chosen; this is what
        // happens in the rows without hosts.
        hosts->setCurrentIndex(hosts->findData(host));
    }

    // setText would also change a disabled field, which a person could not do, so the entry is
    // skipped when the field is locked.
    if (nameField->isEnabled())
        nameField->setText(name);
    addressField->setText(address);
    if (peripheral)
        portField->setText(port);
    if (hostGoes)
        hub.RemoveUnit(host);

    // The dialog finishes inside the click, so the spy must be connected before it.
    QSignalSpy finished(dlg.get(), &QDialog::finished);
    // Clicking a disabled button does nothing, so a silent refusal passes whether OK is greyed out
    // or simply declines.
    Child<QPushButton>(*dlg, "pushButton_ok")->click();

    QCOMPARE(finished.count(), accepted ? 1 : 0);
    if (boxTitle.isEmpty()) {
        QCOMPARE(asker.BoxTexts(), QStringList());
    } else {
        QCOMPARE(asker.m_boxes.size(), 1);
        QCOMPARE(asker.LastBox().title, boxTitle);
        // Only the peripheral maximum informs; every other refusal warns.
        QCOMPARE(asker.LastBox().kind, boxTitle == QLatin1String("Error")
                                           ? tcAsker::teBox::Warning
                                           : tcAsker::teBox::Information);
        QCOMPARE(asker.LastBox().text, boxText);
    }
    // Stays 0 after a refusal, which is also what the AES67 getter must then return.
    uint32_t typedAddress = 0;
    if (accepted) {
        QCOMPARE(finished.first().first().toInt(), 1);
        typedAddress = ParseIpv4Str(address.toStdString());
    }

    if (peripheral) {
        auto& peripheralDlg = static_cast<tc3rdPartyDevDlg&>(*dlg);
        // A host whose proxy went stays chosen in the list.
        QCOMPARE(peripheralDlg.GetHostTrellId(), host);
        if (accepted) {
            // The expected name is cut the same way as the field cuts it; for names of up to eight
            // characters this changes nothing.
            QCOMPARE(QString::fromStdString(peripheralRecord.name),
                     name.left(kPeripheralNameLength));
            QCOMPARE(peripheralRecord.ipAddress, typedAddress);
            // Compared as text, so the typed number is not narrowed on the way and 65535 must come
            // back as "65535".
            QCOMPARE(QString::number(peripheralRecord.port), port);
        } else {
            QCOMPARE(peripheralRecord.name, peripheralBefore.name);
            QCOMPARE(peripheralRecord.ipAddress, peripheralBefore.ipAddress);
            QCOMPARE(peripheralRecord.port, peripheralBefore.port);
        }
    } else {
        const auto& aes67Dlg = static_cast<const tcAES67AddDeviceDlg&>(*dlg);
        // After a refusal the getters give an empty name, address 0 and host 0, even though the
        // fields still show what was typed.
        QCOMPARE(aes67Dlg.GetName(), accepted ? name : QString());
        QCOMPARE(aes67Dlg.GetIpAddress(), typedAddress);
        QCOMPARE(aes67Dlg.GetHostTrellId(), accepted ? host : 0);
    }
}

// Saves four pictures, each dialog in add and edit mode, with values long enough to show whether
// the fields are wide enough.
void tst_DeviceDialogs::grabs()
{
    tcFakeHubReader hub;
    AddUnits(hub, QStringLiteral("1:3.7.0 2:3.6.700"));
    const tcPageContext context = TestPageContext(hub, m_app);

    tcPeripheralInfo peripheral;
    tc3rdPartyDevDlg addPeripheral(context, 0, peripheral);
    SaveGrab(addPeripheral, kPeripheralParts, "device_peripheral_add.png");
    // An address of twelve digits: the widest text the field shows.
    peripheral.ipAddress = 0xC0A864C8; // 192.168.100.200
    // The record is changed only after the add dialog has been saved, as both peripheral dialogs
    // are given the same one.
    peripheral.port = 4000;
    peripheral.name = "Codec 1";
    tc3rdPartyDevDlg editPeripheral(context, 2, peripheral);
    SaveGrab(editPeripheral, kPeripheralParts, "device_peripheral_edit.png");

    tcAES67AddDeviceDlg addAes67(context, -1, nullptr);
    SaveGrab(addAes67, kAes67Parts, "device_aes67_add.png");
    tcIddK7Gui::tcAES67Info aes67;
    aes67.ipAddress = 0xC0A864C9; // 192.168.100.201
    aes67.name = "Stagebox A";
    tcAES67AddDeviceDlg editAes67(context, 2, &aes67);
    SaveGrab(editAes67, kAes67Parts, "device_aes67_edit.png");
}

// Creates the QApplication before the test object, which the widgets need. The moc file is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_DeviceDialogs)
#include "tst_DeviceDialogs.moc"
