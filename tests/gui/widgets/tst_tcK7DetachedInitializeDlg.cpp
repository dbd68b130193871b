// The initialize dialog over a locator service whose list the test fills itself; nothing goes on
// the network (the service has no transport), but every set message it is asked to send reaches
// its log hook, so the test sees what Configure would send. The end-to-end test with fake units
// is tst_InitializeEndToEnd.
#include "gui/widgets/tcK7DetachedInitializeDlg.h"

#include "common/core/TextHelpers.h"
#include "gui/comm/tcTrellRoster.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace IddTlnxLocator;

namespace {

// Open() gives the dialog this text and no record, so it is the key by which the dialog has to
// find the unit in the locator's list. It must stay the address that NewUnit() puts into the
// record.
const char* const kUnitMac = "02:00:5E:4C:4F:43";
// The highest byte comes first: 0x0A.0x01.0x01.0x32 is 10.1.1.50. The same number is the key of
// the list entry in OnDevInfo and OnDevRemoved, and configureSends expects it as send_ip.
constexpr uint32_t kUnitAddress = 0x0A010132; // 10.1.1.50, where the unit was before
const char* const kCardAddress = "192.168.1.7";

// What the locator service was asked to send, one dump line each; the hook is a plain function.
QStringList g_sent;
// Appends and never clears, so the dump lines keep the order in which they were sent and
// configureSends can take the first one as the address line. Emptying the list is left to init().
void CaptureSent(const tcDynArray<tcString>& lines)
{
    for (int32_t i = 0; i < lines.count; ++i)
        g_sent << QString::fromUtf8(lines.data[i].c_str());
}

// Answers with two lists that a test can change at any time, even while a dialog is open. The add
// strategy leaves out the ids in `used`, and the replace strategy offers those in `inactive`. An
// inactive unit still holds its id, so the fixtures that set both lists put such an id into both.
class tcFixedRoster : public tcTrellRoster
{
public:
    void export_trell_list(QList<int>& ids) const override { ids = used; }
    void export_trell_map(QList<int>& ids) const override { ids = inactive; }

    QList<int> used;
    QList<int> inactive;
};

// Builds the record of a unit that has no name or location yet. `details` holds pairs such as
// "NumTemplates=3;template_1=A", which become two details. Empty parts are skipped, and a pair is
// cut at its first '=', so a value may contain further ones but each pair needs at least one.
tcDevInfo NewUnit(const QString& details = {})
{
    tcDevInfo record;
    uint8_t mac[6];
    ParseMac(kUnitMac, mac);
    record.SetMac(mac);
    record.SetIpAddr(kUnitAddress);
    record.SetProduct("Trell 8");
    record.SetComponent("Play CPU");
    for (const QString& pair : details.split(';', Qt::SkipEmptyParts)) {
        const int equals = pair.indexOf('=');
        record.AddDetail(tcString(pair.left(equals)), tcString(pair.mid(equals + 1)));
    }
    return record;
}

// Goes through key events because QLineEdit emits textEdited for typing but not for setText, and
// because validators act on keys. The dialog therefore sees each intermediate text as well. An
// empty `text` leaves the field empty after the Delete key.
void Type(QLineEdit& edit, const QString& text)
{
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

// Picks the entry by its data, not by its position or label. A failed check in here returns from
// this helper only: the calling test is marked as failed but runs on with the old selection.
void SelectData(QComboBox& combo, const QVariant& data)
{
    const int index = combo.findData(data);
    QVERIFY2(index >= 0, qPrintable(data.toString()));
    combo.setCurrentIndex(index);
}

} // namespace

// Each test works on a fresh application, hub, locator and roster from init(). The dialogs get
// pointers to these through the page context, so a dialog must be gone before cleanup() runs; the
// tests ensure this by holding it in a local unique_ptr.
class tst_tcK7DetachedInitializeDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void suggestsFromRouteMaster();
    void automaticNameOfId_data();
    void automaticNameOfId();
    void subnetRowComparesMasks();
    void configureNeedsValidSettings_data();
    void configureNeedsValidSettings();
    void strategyOffersIds();
    void manyTemplatesOpenAtOnce();
    void configureSends_data();
    void configureSends();
    void nothingSentWithoutConfigure();
    void unitKnownToSystem();
    void grabFilled();

private:
    // The dialog for the unit, listed with `record` unless it is null.
    std::unique_ptr<tcK7DetachedInitializeDlg> Open(const tcDevInfo* record);
    // The text in column 1 of a verification row, which is where the dialog writes the outcome of
    // that check.
    QString Row(tcK7DetachedInitializeDlg& dialog, int row) const;
    // The value of the sent detail `key`, from the dump; empty when none was sent.
    static QString SentDetail(const QString& key);

    std::unique_ptr<tcTestApp> m_app;
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcK7LocatorClient> m_locator;
    tcFixedRoster m_roster;
    std::vector<tcNetworkAdapter> m_adapters;
};

void tst_tcK7DetachedInitializeDlg::init()
{
    // The log is a global and outlives the test object's members, so lines from the previous test
    // would otherwise satisfy the checks of the next one.
    g_sent.clear();
    m_app = std::make_unique<tcTestApp>();
    m_app->m_nic.set_nic(kCardAddress, kMacTextB);
    m_units = std::make_unique<tcFakeHubReader>();
    // The route master is the source of the suggested network settings. It has id 1 and the
    // address ending in .10, and the expected addresses count on from there by id: id 5 gives 10 +
    // (5 - 1) = 14, id 12 gives 21.
    tcSquare& master = m_units->AddUnit(1);
    master.State().addressText = "192.168.1.10";
    master.State().subnetText = "255.255.255.0";
    master.State().gatewayText = "192.168.1.1";
    m_units->SetRouteMasterId(1);
    m_locator = std::make_unique<tcK7LocatorClient>();
    m_locator->set_log_hook(&CaptureSent);
    // Id 3 is in use but inactive, so it is missing from the ids for a new unit and present among
    // those that can be replaced.
    m_roster.used = {1, 2, 3};
    m_roster.inactive = {3};
    tcNetworkAdapter card = FakeAdapter("eth1", kCardAddress, kMacB);
    card.netmask = "255.255.0.0";
    card.gateway = "192.168.1.1";
    m_adapters = {card, FakeAdapter("lo", "127.0.0.1", {})};
}

void tst_tcK7DetachedInitializeDlg::cleanup()
{
    // Taken down in the reverse order of init(), with the application object last.
    m_locator.reset();
    m_units.reset();
    m_app.reset();
}

// Lists the unit first and then builds the dialog, which looks it up by its MAC address. With a
// null `record` the locator's list stays as an earlier call left it, so a second dialog can open
// on the same entry.
std::unique_ptr<tcK7DetachedInitializeDlg>
tst_tcK7DetachedInitializeDlg::Open(const tcDevInfo* record)
{
    if (record != nullptr)
        m_locator->OnDevInfo(kUnitAddress, *record, 0);
    tcPageContext context = TestPageContext(*m_units, *m_app);
    context.locator = m_locator.get();
    context.trells = &m_roster;
    // The lambda keeps its own copy, so the dialog's view of the network cards does not depend on
    // the fixture after this point.
    const std::vector<tcNetworkAdapter> adapters = m_adapters;
    auto dialog = std::make_unique<tcK7DetachedInitializeDlg>(context, kUnitMac, nullptr,
                                                              [adapters] { return adapters; });
    return dialog;
}

QString tst_tcK7DetachedInitializeDlg::Row(tcK7DetachedInitializeDlg& dialog, int row) const
{
    return Child<QTableWidget>(dialog, "tableWidget_verifications")->item(row, 1)->text();
}

// Searches the dump for a line containing, for example, name: "Conflict" value: "reject" and
// returns what follows the opening quote of the value. The first match wins. A detail sent with an
// empty value cannot be told from one that was not sent.
QString tst_tcK7DetachedInitializeDlg::SentDetail(const QString& key)
{
    const QString start = QString("name: \"%1\" value: \"").arg(key);
    for (const QString& line : g_sent) {
        // The closing quote must be the last character of the line, since exactly one character is
        // cut off the end.
        const int at = line.indexOf(start);
        if (at >= 0)
            return line.mid(at + start.size()).chopped(1);
    }
    return {};
}

void tst_tcK7DetachedInitializeDlg::suggestsFromRouteMaster()
{
    const tcDevInfo unit = NewUnit();
    auto dialog = Open(&unit);
    auto& ids = *Child<QComboBox>(*dialog, "comboBox_trell_id");
    auto& name = *Child<QLineEdit>(*dialog, "lineEdit_name");
    auto& address = *Child<QLineEdit>(*dialog, "lineEdit_device_ip");
    SelectData(ids, 5);
    QCOMPARE(address.text(), QString("192.168.1.14"));
    // With the suggested network in force the address is derived from the id, so the operator
    // cannot type into it.
    QVERIFY(!address.isEnabled());
    QCOMPARE(name.text(), QString("Trell05"));
    QCOMPARE(Child<QComboBox>(*dialog, "comboBox_device_subnet_mask")->currentText(),
             QString("255.255.255.0"));
    QCOMPARE(Child<QLineEdit>(*dialog, "lineEdit_device_gateway_ip")->text(),
             QString("192.168.1.1"));
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowDeviceIpInSubnet), QString("ok"));
    QVERIFY(Child<QPushButton>(*dialog, "pushButton_configure_trell")->isEnabled());

    // A typed name ends the automatic naming: the next change of id moves the address on to .21
    // but leaves "Booth" alone.
    Type(name, "Booth");
    SelectData(ids, 12);
    QCOMPARE(name.text(), QString("Booth"));
    QCOMPARE(address.text(), QString("192.168.1.21"));
}

void tst_tcK7DetachedInitializeDlg::automaticNameOfId_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    // 9 and 10 lie on either side of the padding. 100 is the last id offered when no id is in use,
    // and shows that two digits are a minimum width.
    QTest::newRow("9: zero-filled") << 9 << "Trell09";
    QTest::newRow("10: two digits") << 10 << "Trell10";
    QTest::newRow("100: not cut") << 100 << "Trell100";
}

// A new unit's name follows the chosen id in at least two digits.
void tst_tcK7DetachedInitializeDlg::automaticNameOfId()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    const tcDevInfo unit = NewUnit();
    auto dialog = Open(&unit);
    SelectData(*Child<QComboBox>(*dialog, "comboBox_trell_id"), id);
    QCOMPARE(Child<QLineEdit>(*dialog, "lineEdit_name")->text(), name);
}

void tst_tcK7DetachedInitializeDlg::subnetRowComparesMasks()
{
    const tcDevInfo unit = NewUnit();
    auto dialog = Open(&unit);
    // Suggested: the route master's mask, which the card (255.255.0.0) does not share.
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowSubnetConsistency),
             QString("Different from Helmsview Subnet Mask"));
    // The mask list is locked to the suggestion until the custom network is chosen.
    Child<QRadioButton>(*dialog, "radioButton_network_custom")->click();
    auto& masks = *Child<QComboBox>(*dialog, "comboBox_device_subnet_mask");
    QVERIFY(masks.isEnabled());
    QCOMPARE(masks.count(), 32);
    SelectData(masks, 16);
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowSubnetConsistency),
             QString("Different from Route Master Subnet Mask"));
    SelectData(masks, 8);
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowSubnetConsistency),
             QString("Different from Route Master and Helmsview Subnet Masks"));
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowHelmsviewInfo),
             QString("IP: 192.168.1.7/16, Gateway: 192.168.1.1"));
}

// Each case names the field to type into, the verification row that must react, its exact text and
// whether Configure stays available. The address row says "Not valid" and the gateway row "Not
// Valid", and the comparison depends on that difference.
void tst_tcK7DetachedInitializeDlg::configureNeedsValidSettings_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("enabled");
    const int ipRow = tcInitializeNetwork::kRowDeviceIpValidity;
    const int gatewayRow = tcInitializeNetwork::kRowGatewayValidity;
    QTest::newRow("address") << "lineEdit_device_ip"
                             << "192.168.1.20" << ipRow << "ok" << true;
    QTest::newRow("address all ones") << "lineEdit_device_ip"
                                      << "255.255.255.255" << ipRow << "Not valid" << false;
    QTest::newRow("address empty") << "lineEdit_device_ip"
                                   << "" << ipRow << "Not valid" << false;
    QTest::newRow("gateway past 255") << "lineEdit_device_gateway_ip"
                                      << "192.168.1.300" << gatewayRow << "Not Valid" << false;
    QTest::newRow("gateway all ones") << "lineEdit_device_gateway_ip"
                                      << "255.255.255.255" << gatewayRow << "Not Valid" << false;
    QTest::newRow("no gateway") << "lineEdit_device_gateway_ip"
                                << "0.0.0.0" << gatewayRow << "ok" << true;
}

void tst_tcK7DetachedInitializeDlg::configureNeedsValidSettings()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, status);
    QFETCH(bool, enabled);
    const tcDevInfo unit = NewUnit();
    auto dialog = Open(&unit);
    Child<QRadioButton>(*dialog, "radioButton_network_custom")->click();
    // Starts from settings known to be valid, so that a disabled button afterwards can only come
    // from the one field under test.
    Type(*Child<QLineEdit>(*dialog, "lineEdit_device_ip"), "192.168.1.30");
    auto& configure = *Child<QPushButton>(*dialog, "pushButton_configure_trell");
    QVERIFY(configure.isEnabled());

    Type(*Child<QLineEdit>(*dialog, qPrintable(field)), text);
    QCOMPARE(Row(*dialog, row), status);
    QCOMPARE(configure.isEnabled(), enabled);
    // The slot refuses as the button does.
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    // Called directly because clicking a disabled button does nothing and would not reach the
    // slot's own check.
    dialog->slot_pushButton_configure_trell();
    QCOMPARE(finished.count(), enabled ? 1 : 0);
    QCOMPARE(g_sent.isEmpty(), !enabled);
}

void tst_tcK7DetachedInitializeDlg::strategyOffersIds()
{
    // Both lists are emptied before the dialog opens, so that nothing is left out of the offered
    // ids and the list reaches its full length.
    m_roster.used.clear();
    m_roster.inactive.clear();
    const tcDevInfo unit = NewUnit();
    auto dialog = Open(&unit);
    auto& ids = *Child<QComboBox>(*dialog, "comboBox_trell_id");
    auto& add = *Child<QRadioButton>(*dialog, "radioButton_add_trell");
    auto& replace = *Child<QRadioButton>(*dialog, "radioButton_replace_trell");
    auto& recover = *Child<QWidget>(*dialog, "checkBox_recover_config");
    auto& configure = *Child<QPushButton>(*dialog, "pushButton_configure_trell");
    QCOMPARE(ids.count(), tcK7DetachedInitializeDlg::kMaxOfferedIds);
    QCOMPARE(ids.itemText(ids.count() - 1), QString("100"));
    QVERIFY(!recover.isEnabled());

    // No inactive unit: nothing to replace, nothing to send.
    replace.click();
    QCOMPARE(ids.count(), 0);
    QVERIFY(recover.isEnabled());
    QVERIFY(!configure.isEnabled());
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowDeviceIpValidity), QString("Not valid"));
    dialog->slot_pushButton_configure_trell();
    QVERIFY(g_sent.isEmpty());

    // Changed while the dialog is open: the ids are read again when a strategy is clicked, not
    // just once on opening.
    m_roster.inactive = {4, 9};
    m_roster.used = {4, 9};
    add.click();
    add.click(); // again: the strategy stays
    QVERIFY(add.isChecked());
    // With 4 and 9 in use the list runs 1, 2, 3, 5, so index 3 holds 5.
    QCOMPARE(ids.itemText(3), QString("5"));
    QCOMPARE(ids.findData(9), -1);
}

// The announced count is the largest 32-bit signed number, but just two templates are present. The
// list must come from the details that exist; counting up to the announced number would keep the
// dialog from opening in time.
void tst_tcK7DetachedInitializeDlg::manyTemplatesOpenAtOnce()
{
    const tcDevInfo unit =
        NewUnit("NumTemplates=2147483647;template_1=Talk Studio;template_2=Stage");
    QElapsedTimer opening;
    opening.start();
    auto dialog = Open(&unit);
    QVERIFY2(opening.elapsed() < 2000, "the announced count was walked");
    auto& templates = *Child<QComboBox>(*dialog, "comboBox_sig_template");
    QCOMPARE(templates.count(), 2);
    QCOMPARE(templates.itemText(1), QString("Stage"));
}

void tst_tcK7DetachedInitializeDlg::configureSends_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("recover");
    QTest::addColumn<QString>("conflict");
    QTest::newRow("add") << false << false << "reject";
    QTest::newRow("replace") << true << false << "replace";
    QTest::newRow("replace, recovering") << true << true << "restore_replace";
}

// Fills in the dialog under each strategy, presses Configure and reads the outcome from the two
// logs: the dump of the set message and the application's own log lines.
void tst_tcK7DetachedInitializeDlg::configureSends()
{
    QFETCH(bool, replace);
    QFETCH(bool, recover);
    QFETCH(QString, conflict);
    // Id 7 is inactive but not in `used`, so both strategies offer it and the three cases can
    // share the same expected values.
    m_roster.inactive = {3, 7};
    const tcDevInfo unit = NewUnit("NumTemplates=3;template_1=A;template_2=B;template_3=C");
    auto dialog = Open(&unit);
    // The strategy comes first because it refills the id list and enables the recover box; an id
    // chosen earlier could be lost.
    if (replace)
        Child<QRadioButton>(*dialog, "radioButton_replace_trell")->click();
    if (recover)
        Child<QCheckBox>(*dialog, "checkBox_recover_config")->click();
    SelectData(*Child<QComboBox>(*dialog, "comboBox_trell_id"), 7);
    // The second entry is template 2, which is the tm=2 expected in the factory detail below.
    Child<QComboBox>(*dialog, "comboBox_sig_template")->setCurrentIndex(1);
    Type(*Child<QLineEdit>(*dialog, "lineEdit_location"), "Rack 2");
    QStringList logged;
    m_app->m_logLines.set_log_line_sender([&logged](const char* line) {
        logged << QString::fromUtf8(line);
        return true;
    });

    QSignalSpy finished(dialog.get(), &QDialog::finished);
    Child<QPushButton>(*dialog, "pushButton_configure_trell")->click();
    // The sender refers to the local `logged`, while the application object lives on until
    // cleanup(), so it has to be removed before this function returns.
    m_app->m_logLines.set_log_line_sender({});
    // This service has no transport: the command did not go out, and the result says so.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog->result(), 0);
    QCOMPARE(SentDetail("Conflict"), conflict);
    QCOMPARE(SentDetail("factory"), QString(":%1:f:id=7,tm=2").arg(unit.IdentityCrc()));
    // The message goes to the address at which the unit is listed now, not to the new one, and
    // carries the checksum of the record before the change in eight hex digits.
    QCOMPARE(g_sent.first(),
             QString::asprintf("send_ip: 10.1.1.50, old_crc=0x%08X", unit.GetCrc()));
    QVERIFY2(g_sent.contains("name=\"Trell07\", location=\"Rack 2\""),
             qPrintable(g_sent.join('\n')));
    // The suggested address for id 7: 10 + (7 - 1) = 16, with the route master's mask and gateway.
    QVERIFY2(g_sent.contains(
                 "ipaddr=\"192.168.1.16\", netmask=\"255.255.255.0\", gateway=\"192.168.1.1\""),
             qPrintable(g_sent.join('\n')));
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().contains(kUnitMac) && logged.first().contains("10.1.1.50") &&
                 logged.first().contains("Trell Initialize"),
             qPrintable(logged.first()));
}

// Covers two ways to end without sending: Cancel, and Configure for a unit that has gone. Both
// finish the dialog once with result 0.
void tst_tcK7DetachedInitializeDlg::nothingSentWithoutConfigure()
{
    const tcDevInfo unit = NewUnit();
    auto cancelled = Open(&unit);
    QSignalSpy cancelFinished(cancelled.get(), &QDialog::finished);
    Child<QPushButton>(*cancelled, "pushButton_Cancel")->click();
    QCOMPARE(cancelFinished.count(), 1);
    QCOMPARE(cancelled->result(), 0);

    // Listed still; it leaves the list while the dialog is open.
    auto gone = Open(nullptr);
    QVERIFY(Child<QPushButton>(*gone, "pushButton_configure_trell")->isEnabled());
    // The button was enabled when the dialog opened, so the unit has to be looked up again at the
    // click and not taken from what was read on opening.
    m_locator->OnDevRemoved(kUnitAddress, unit.GetCrc());
    QSignalSpy goneFinished(gone.get(), &QDialog::finished);
    Child<QPushButton>(*gone, "pushButton_configure_trell")->click();
    QCOMPARE(goneFinished.count(), 1);
    QCOMPARE(gone->result(), 0);
    QVERIFY(g_sent.isEmpty());
}

void tst_tcK7DetachedInitializeDlg::unitKnownToSystem()
{
    // A unit that was part of a system keeps its settings in view: custom network, no automatic
    // name.
    tcDevInfo unit = NewUnit("TrellID=12");
    unit.SetName("Studio A");
    unit.SetLocation("Floor 1");
    auto dialog = Open(&unit);
    QVERIFY(Child<QRadioButton>(*dialog, "radioButton_network_custom")->isChecked());
    QCOMPARE(Child<QLineEdit>(*dialog, "lineEdit_device_ip")->text(), QString("10.1.1.50"));
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowDeviceIpInSubnet), QString("Not in subnet"));
    QCOMPARE(Child<QLineEdit>(*dialog, "lineEdit_name")->text(), QString("Studio A"));
    // For a new unit this would set the name to "Trell08"; a name the unit brought along stays.
    SelectData(*Child<QComboBox>(*dialog, "comboBox_trell_id"), 8);
    QCOMPARE(Child<QLineEdit>(*dialog, "lineEdit_name")->text(), QString("Studio A"));
    QCOMPARE(Child<QLineEdit>(*dialog, "lineEdit_location")->text(), QString("Floor 1"));
    QCOMPARE(Child<QLabel>(*dialog, "label_macaddr")->text(), QString(kUnitMac));
}

// Saves a picture of the filled dialog next to the test program for a person to look at. The test
// itself checks only that the file could be written.
void tst_tcK7DetachedInitializeDlg::grabFilled()
{
    const tcDevInfo unit = NewUnit("NumTemplates=2;template_1=Talk Studio;template_2=Stage");
    auto dialog = Open(&unit);
    SelectData(*Child<QComboBox>(*dialog, "comboBox_trell_id"), 5);
    Type(*Child<QLineEdit>(*dialog, "lineEdit_location"), "Rack 4");
    QVERIFY(dialog->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("initialize_dialog.png")));
}

QTEST_MAIN(tst_tcK7DetachedInitializeDlg)
#include "tst_tcK7DetachedInitializeDlg.moc"
