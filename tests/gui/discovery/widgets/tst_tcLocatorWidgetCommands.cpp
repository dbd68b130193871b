// The locator widget's property editors and device commands against fake units on a network of
// the test's own (tcLocatorTestNetwork): what each unit receives is what it prints.
#include "gui/discovery/widgets/tcLocatorWidget.h"

#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/discovery/widgets/tcLocatorSortFilterProxyModel.h"
#include "gui/discovery/widgets/tcModelLocator.h"
#include "tests/support/tcLocatorTestNetwork.h"
#include "tests/support/tcLocatorTestService.h"
#include "tests/support/tcScriptedAsker.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <memory>

using IddTlnxLocator::tcDevInfo;

namespace {

// The units, by the MAC that names each; they listen on 10.77.0.2 to .5 in this order.
const char* const kTrell = "02:00:5E:00:04:01";   // everything writable, bootable, four details
const char* const kFixed = "02:00:5E:00:04:02";   // nothing writable, not bootable
const char* const kBare = "02:00:5E:00:04:03";    // no name or location, location writable
const char* const kSurface = "02:00:5E:00:04:04"; // a 20-character name, not bootable

// What a reboot question prints for one unit: category, product and component, then name and
// location, then address and MAC. The values repeat what initTestCase gives kTrell, so a change
// there has to be made here as well.
const QString kTrellLines =
    "TLNX Trell - Trell Desk - Main CPU\nStudio A / Rack 1\n10.77.0.2 - 02:00:5E:00:04:01";
// kBare has neither name nor location, so both placeholders are expected. As the third unit it
// sits on 10.77.0.4.
const QString kBareLines =
    "TLNX Trell - Trell Desk - Play\n<no-name> / <no-location>\n10.77.0.4 - 02:00:5E:00:04:03";

// Builds a unit's record with the fields common to all four units: netmask, gateway and product.
// No address is set here; it follows from the unit's place in the array in initTestCase.
// Component, host data and details are added there too.
tcDevInfo Unit(const char* macText, const char* vendor, const char* category, const char* name,
               const char* location, uint32_t stringWritable, uint8_t reboot)
{
    tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr(macText, mac);
    record.SetMac(mac);
    record.SetNetmask(ParseIpv4("255.255.255.0"));
    record.SetGateway(ParseIpv4("10.77.0.1"));
    record.SetVendor(vendor);
    record.SetCategory(category);
    record.SetProduct("Trell Desk");
    // An empty text leaves the field unset, as a device without a name would report it; kBare
    // depends on this for its placeholders.
    if (name[0] != '\0')
        record.SetName(name);
    if (location[0] != '\0')
        record.SetLocation(location);
    // The mask decides which texts can be edited: kBare's 0x4 leaves just the location writable,
    // and kFixed's 0 leaves none.
    record.SetStringWritableMask(stringWritable);
    record.SetReboot(reboot); // after the masks: the CRC counts them
    return record;
}

// A masked address editor that was emptied still reads its dots.
QString EditorText(const QLineEdit& editor)
{
    const QString text = editor.text();
    return QString(text).remove('.').isEmpty() ? QString() : text;
}

// What a tool tip shows: Qt reads it as rich text when it looks like markup.
QString ShownToolTip(const QString& toolTip)
{
    // Rendering the tip and reading it back as plain text reveals unescaped markup: a raw bold
    // "loud" would come back without its tags and no longer equal the cell's text.
    QTextDocument document;
    if (Qt::mightBeRichText(toolTip))
        document.setHtml(toolTip);
    else
        document.setPlainText(toolTip);
    return document.toPlainText();
}

} // namespace

// One network, one service and one widget serve every test, and the units keep what they are sent:
// applyAfterReplacementSendsOnlyTheEdit waits for its new location to show up in the model. Qt
// Test runs the slots in the order declared, so the tests that expect the original names and
// locations (editorsFollowSelection and the reboot tests) must stay ahead of apply and setAll.
class tst_tcLocatorWidgetCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs before each data row, not just before each test function, so every row starts with a
    // fresh asker and an empty log while widget and units carry over.
    void init();

    void editorsFollowSelection_data();
    void editorsFollowSelection();
    void textEditorsTakeFifteen_data();
    void textEditorsTakeFifteen();
    void rebootSelected_data();
    void rebootSelected();
    void rebootOneNamesDeviceWithoutNameOrLocation();
    void apply_data();
    void apply();
    void detailsApplyByKey();
    void setAll_data();
    void setAll();
    void applyAfterReplacementSendsOnlyTheEdit();
    void contextMenu_data();
    void contextMenu();

private:
    // Finds a child by its object name in the form. A wrong name or type ends the program through
    // qFatal, so callers can dereference the result without a check.
    template <typename T>
    T* Child(const char* name) const
    {
        T* child = m_widget->findChild<T*>(name);
        if (child == nullptr)
            qFatal("no child %s", name);
        return child;
    }
    int RowOf(const QString& mac) const;
    void Select(const QStringList& macs);
    QString LinesAfterSync(const QString& mac) { return m_service.LinesAfterSync(mac); }
    QStringList CommandLog() const { return m_service.CommandLog(); }
    QTableWidgetItem* DetailValue(const QString& key) const;

    // The order of these members matters: m_service is built on m_network, and the widget uses the
    // service's context. Destruction runs in reverse, so asker and widget go before the service,
    // and the service before the network.
    tcLocatorTestNetwork m_network{K7_LOCATOR_FAKE_UNIT};
    tcLocatorTestService m_service{m_network};
    std::unique_ptr<tcLocatorWidget> m_widget;
    std::unique_ptr<tcScriptedAsker> m_asker;
};

void tst_tcLocatorWidgetCommands::initTestCase()
{
    // Open returns the reason why the network cannot be had, or an empty string. A skip in
    // initTestCase skips all the tests of the class.
    const QString skip = m_network.Open();
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    // The order in which the details are added gives them the indexes 0 to 3 that
    // editorsFollowSelection_data lists. Gain and Mode are writable, Serial and TrellID are not,
    // so the table holds both kinds in turn.
    tcDevInfo trell = Unit(kTrell, "Quillfaire", "TLNX Trell", "Studio A", "Rack 1", 0x7, 1);
    trell.SetComponent("Main CPU");
    trell.SetHostData("spare");
    trell.SetIpWritableMask(0x7);
    trell = tcLocatorTestNetwork::WithWritableDetail(trell, "Gain", "3");
    trell.AddDetail("Serial", "77");
    trell = tcLocatorTestNetwork::WithWritableDetail(trell, "Mode", "auto");
    // The context menu depends on this detail: kFixed has the same category but no TrellID, and
    // contextMenu_data expects no entry for it.
    trell.AddDetail("TrellID", "42");
    // Name and detail value look like markup on purpose: editors, table and tool tips have to show
    // them letter by letter.
    tcDevInfo fixed = Unit(kFixed, "Quillfaire", "TLNX Trell", "<img src=x>", "Rack 2", 0, 0);
    fixed.AddDetail("Note", "<b>loud</b>");
    tcDevInfo bare = Unit(kBare, "Quillfaire", "TLNX Trell", "", "", 0x4, 1);
    bare.SetComponent("Play");
    tcDevInfo units[] = {
        trell, fixed, bare,
        Unit(kSurface, "VX&Q", "TLNX Surface", "Control Surface East", "Hall", 0x6, 0)};
    const QString failure = m_service.AddUnits(units);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(m_service.Start());
    m_widget = std::make_unique<tcLocatorWidget>(*m_service.context, nullptr, false, QString(),
                                                 QStringList(), QStringList());
    // The test itself never shows the widget; this is the size at which grab() draws the picture
    // in editorsFollowSelection.
    m_widget->resize(1259, 792);
    // The veth pair may take a moment to carry: ping until every unit is listed.
    QVERIFY(QTest::qWaitFor(
        [this] {
            // Each attempt sends a ping and gives the answers 300 ms to fill four rows. When they
            // do not, the inner wait returns false and the outer one pings again, for up to 10
            // seconds.
            m_widget->do_refresh();
            return QTest::qWaitFor([this] { return m_widget->Model()->rowCount() == 4; }, 300);
        },
        10000));
    // Throws away what the units printed during start-up, so that the first test to read a unit's
    // lines sees just its own commands.
    for (tcLocatorTestNetwork::tcUnit* unit : m_service.units)
        static_cast<void>(unit->TakeLines());
}

void tst_tcLocatorWidgetCommands::cleanupTestCase()
{
    // The widget listens to the client and so goes first; the log sender is emptied before the
    // client is destroyed.
    m_widget.reset();
    // Qt Test calls this function even after initTestCase was skipped or failed, when the
    // application object may not exist yet.
    if (m_service.app)
        m_service.app->m_logLines.set_log_line_sender({});
    m_service.client.reset();
}

void tst_tcLocatorWidgetCommands::init()
{
    m_asker.reset(); // first: a scripted asker leaves the screen's one installed when it goes
    m_asker = std::make_unique<tcScriptedAsker>();
    // The tests compare the size of CommandLog, so lines from an earlier row would be counted as
    // this row's.
    m_service.log.clear();
}

// Returns a row of the source model, not of the sorted and filtered view, or -1 if no record has
// this MAC. The first match wins while an old and a changed record of one device are both listed.
// The number holds until the model changes, so look it up anew each time.
int tst_tcLocatorWidgetCommands::RowOf(const QString& mac) const
{
    const tcModelLocator& model = *m_widget->Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.GetEntry(row).record.GetMacText() == mac)
            return row;
    }
    return -1;
}

// Empties the selection first, so the editors are filled anew even for the same rows.
void tst_tcLocatorWidgetCommands::Select(const QStringList& macs)
{
    QItemSelectionModel& selection = *Child<QTableView>("tableView_pingReplies")->selectionModel();
    selection.clearSelection();
    // Rows are added to the selection in the order given, and the reboot question lists the
    // devices in that order, so the sequence of `macs` matters to the caller.
    for (const QString& mac : macs) {
        const int row = RowOf(mac);
        QVERIFY2(row >= 0, qPrintable(mac));
        // The view works on the proxy, whose rows differ from the model's once sorted or filtered.
        // Without the mapping another device could be selected.
        selection.select(m_widget->Proxy()->mapFromSource(m_widget->Model()->index(row, 0)),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Searches by the key in column 1, because sorting moves the rows, and returns the value item of
// column 2. Callers use the result unchecked, so the key must be one of the selected unit's.
QTableWidgetItem* tst_tcLocatorWidgetCommands::DetailValue(const QString& key) const
{
    const QTableWidget& details = *Child<QTableWidget>("tableWidget_details");
    for (int row = 0; row < details.rowCount(); ++row) {
        if (details.item(row, 1)->text() == key)
            return details.item(row, 2);
    }
    return nullptr;
}

void tst_tcLocatorWidgetCommands::editorsFollowSelection_data()
{
    QTest::addColumn<QStringList>("macs");
    QTest::addColumn<bool>("properties");
    QTest::addColumn<bool>("setAll");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("ipWritable");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hostData");
    QTest::addColumn<QStringList>("details"); // "index key value writable", in the table's order
    QTest::addColumn<bool>("reboot");

    QTest::newRow("writable Trell")
        << QStringList{kTrell} << true << true << "10.77.0.2" << true << "Studio A"
        << "spare"
        << QStringList{"0 Gain 3 Yes", "1 Serial 77 No", "2 Mode auto Yes", "3 TrellID 42 No"}
        << true;
    QTest::newRow("read-only unit, markup shown as text")
        << QStringList{kFixed} << true << true << "10.77.0.3" << false << "<img src=x>"
        << "" << QStringList{"0 Note <b>loud</b> No"} << false;
    // With several rows the single-device editors are disabled and emptied, while the set-all
    // group stays usable.
    QTest::newRow("two rows") << QStringList{kTrell, kFixed} << false << true << "" << true << ""
                              << "" << QStringList() << false;
    QTest::newRow("none") << QStringList() << false << false << "" << true << ""
                          << "" << QStringList() << false;
}

void tst_tcLocatorWidgetCommands::editorsFollowSelection()
{
    QFETCH(QStringList, macs);
    QFETCH(bool, properties);
    QFETCH(bool, setAll);
    QFETCH(QString, ip);
    QFETCH(bool, ipWritable);
    QFETCH(QString, name);
    QFETCH(QString, hostData);
    QFETCH(QStringList, details);
    QFETCH(bool, reboot);

    Select(macs);
    QCOMPARE(Child<QGroupBox>("groupBox_properties")->isEnabled(), properties);
    QCOMPARE(Child<QGroupBox>("groupBox_setAll")->isEnabled(), setAll);
    const QLineEdit& ipEditor = *Child<QLineEdit>("lineEdit_ip");
    QCOMPARE(EditorText(ipEditor), ip);
    QCOMPARE(EditorText(*Child<QLineEdit>("lineEdit_sn")), ip.isEmpty() ? "" : "255.255.255.0");
    QCOMPARE(Child<QLineEdit>("lineEdit_info_name")->text(), name);
    QCOMPARE(Child<QComboBox>("comboBox_info_host_data")->currentText(), hostData);
    // Selecting a device fills its own host-data editor but leaves the set-all one empty.
    QCOMPARE(Child<QComboBox>("comboBox_info_host_data_all")->currentText(), QString());
    // An empty `ip` stands for no single device selected. The `ipWritable` and `reboot` columns of
    // such rows are not looked at, so their values there have no effect.
    if (!ip.isEmpty()) {
        QCOMPARE(ipEditor.isEnabled(), ipWritable);
        // The name is checked against the address's flag, which works because kTrell may change
        // both and kFixed neither. A unit with just one of them writable would need a column of
        // its own.
        QCOMPARE(Child<QLineEdit>("lineEdit_info_name")->isEnabled(), ipWritable);
        QCOMPARE(Child<QPushButton>("pushButton_rebootOne")->isEnabled(), reboot);
    }
    // Filling the editors from a record must not count as an edit: Apply and Cancel stay disabled
    // until the operator changes something.
    QVERIFY(!Child<QPushButton>("pushButton_apply")->isEnabled());
    QVERIFY(!Child<QPushButton>("pushButton_cancel")->isEnabled());

    const QTableWidget& table = *Child<QTableWidget>("tableWidget_details");
    QStringList shown;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem& value = *table.item(row, 2);
        shown << QStringList{table.item(row, 0)->text(), table.item(row, 1)->text(), value.text(),
                             table.item(row, 3)->text()}
                     .join(' ');
        QCOMPARE(ShownToolTip(value.toolTip()), value.text());
        QCOMPARE(value.flags().testFlag(Qt::ItemIsEditable), table.item(row, 3)->text() == "Yes");
    }
    QCOMPARE(shown, details);

    // Converting to QString compares the text of the tag; two plain char pointers would be
    // compared by address. The picture is written beside the test program, for this one row.
    if (QTest::currentDataTag() == QString("writable Trell")) {
        const QString path =
            QCoreApplication::applicationDirPath() + "/locator-widget-properties.png";
        QVERIFY(m_widget->grab().save(path));
    }
}

void tst_tcLocatorWidgetCommands::textEditorsTakeFifteen_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("typed");

    for (const char* editor :
         {"lineEdit_info_name", "lineEdit_info_location", "lineEdit_info_location_all"}) {
        // The two lengths straddle the limit: 15 letters go in whole, and of 16 the last one, P,
        // is dropped.
        QTest::addRow("%s, 15", editor) << editor << 15;
        QTest::addRow("%s, 16", editor) << editor << 16;
    }
}

void tst_tcLocatorWidgetCommands::textEditorsTakeFifteen()
{
    QFETCH(QString, editor);
    QFETCH(int, typed);

    Select({kTrell});
    QLineEdit& field = *Child<QLineEdit>(editor.toLatin1().constData());
    QVERIFY(field.isEnabled());
    // Typing has to replace the old text. Added behind "Studio A", which has 8 characters, just 7
    // of the letters would still fit.
    field.selectAll();
    const QString text = QString("ABCDEFGHIJKLMNOP").left(typed);
    QTest::keyClicks(&field, text);
    QCOMPARE(field.text(), text.left(15));
}

void tst_tcLocatorWidgetCommands::rebootSelected_data()
{
    QTest::addColumn<QStringList>("macs");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rebooted");

    const int question = int(tcAsker::teBox::Question);
    // Three devices are selected, yet the question names the one that can reboot and uses the
    // singular.
    QTest::newRow("one of three bootable")
        << QStringList{kTrell, kFixed, kSurface} << int(QMessageBox::Yes) << question
        << "Reboot the following device:\n\n" + kTrellLines + "\n\n\nAre you sure?"
        << QStringList{kTrell};
    QTest::newRow("two bootable, answered no")
        << QStringList{kTrell, kBare} << int(QMessageBox::No) << question
        << "Reboot the following devices:\n\n" + kTrellLines + "\n\n" + kBareLines +
               "\n\n\nAre you sure?"
        << QStringList();
    // Same devices as above but selected the other way round, and the question follows the
    // selection. The order in `rebooted` does not matter, as it is just searched.
    QTest::newRow("two bootable, answered yes")
        << QStringList{kBare, kTrell} << int(QMessageBox::Yes) << question
        << "Reboot the following devices:\n\n" + kBareLines + "\n\n" + kTrellLines +
               "\n\n\nAre you sure?"
        << QStringList{kTrell, kBare};
    // Here the box merely informs, so the scripted answer decides nothing and no unit gets a
    // command.
    QTest::newRow("none bootable")
        << QStringList{kFixed, kSurface} << int(QMessageBox::Yes)
        << int(tcAsker::teBox::Information) << "There are no bootable devices selected to reboot."
        << QStringList();
}

void tst_tcLocatorWidgetCommands::rebootSelected()
{
    QFETCH(QStringList, macs);
    QFETCH(int, answer);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, rebooted);

    Select(macs);
    // The question is asked and answered within the click, so the answer has to be in place before
    // it.
    m_asker->m_boxAnswers = {QMessageBox::StandardButton(answer)};
    Child<QPushButton>("pushButton_rebootSelected")->click();
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(int(m_asker->LastBox().kind), kind);
    QCOMPARE(m_asker->LastBox().title, QString("Reboot Selected Devices"));
    QCOMPARE(m_asker->LastBox().text, text);
    // All four units are read, not just the selected ones, so a command that reached the wrong
    // device would fail the test.
    for (const char* mac : {kTrell, kFixed, kBare, kSurface})
        QCOMPARE(LinesAfterSync(mac), rebooted.contains(mac) ? "set reboot" : "");
    // Each reboot leaves a line with the device's MAC and address in the system log.
    const QStringList log = CommandLog();
    QCOMPARE(log.size(), rebooted.size());
    for (const QString& mac : rebooted) {
        // Only kTrell and kBare appear in `rebooted`. A row that reboots another unit needs its
        // address added here.
        const QString address = mac == kTrell ? "10.77.0.2" : "10.77.0.4";
        QCOMPARE(log.filter(mac).filter("address " + address).size(), 1);
    }
}

void tst_tcLocatorWidgetCommands::rebootOneNamesDeviceWithoutNameOrLocation()
{
    Select({kBare});
    QPushButton& reboot = *Child<QPushButton>("pushButton_rebootOne");
    QVERIFY(reboot.isEnabled());
    m_asker->m_boxAnswers = {QMessageBox::Yes};
    reboot.click();
    QCOMPARE(m_asker->LastBox().title, QString("Reboot Device"));
    // One line break fewer before the last sentence than in the question for selected devices,
    // which ends each device with a blank line of its own.
    QCOMPARE(m_asker->LastBox().text,
             "Reboot the following device:\n\n" + kBareLines + "\n\nAre you sure?");
    QCOMPARE(LinesAfterSync(kBare), QString("set reboot"));
    QCOMPARE(CommandLog().filter(kBare).filter("address 10.77.0.4").size(), 1);
}

void tst_tcLocatorWidgetCommands::apply_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("received"); // empty when refused

    QTest::newRow("name alone") << kTrell << "lineEdit_info_name"
                                << "Desk 2"
                                << "set name=Desk 2";
    QTest::newRow("host data") << kTrell << "comboBox_info_host_data"
                               << "10.77.0.3"
                               << "set hostdata=10.77.0.3";
    QTest::newRow("netmask") << kTrell << "lineEdit_sn"
                             << "255.255.0.0"
                             << "set netmask=255.255.0.0";
    QTest::newRow("half-typed address refused") << kTrell << "lineEdit_ip"
                                                << "10.0.0."
                                                << "";
    QTest::newRow("octet past 255 refused") << kTrell << "lineEdit_gw"
                                            << "999.1.1.1"
                                            << "";
    // The editor shows 15 of the name's 20 characters: that cut is no change of the name.
    QTest::newRow("location beside a longer name") << kSurface << "lineEdit_info_location"
                                                   << "Hall 2"
                                                   << "set location=Hall 2";
    // An empty `received` means something else here: the editor is disabled, so the text is left
    // out without a warning.
    QTest::newRow("read-only address not sent") << kFixed << "lineEdit_ip"
                                                << "10.77.0.99"
                                                << "";
}

void tst_tcLocatorWidgetCommands::apply()
{
    QFETCH(QString, mac);
    QFETCH(QString, editor);
    QFETCH(QString, text);
    QFETCH(QString, received);

    Select({mac});
    // For a combo box the test types into its inner line edit, so both kinds of editor take the
    // same path below.
    QWidget* field = Child<QWidget>(editor.toLatin1().constData());
    if (auto* combo = qobject_cast<QComboBox*>(field))
        field = combo->lineEdit();
    auto& line = *static_cast<QLineEdit*>(field);
    // A disabled editor takes no keys, so the text is put in directly; that leaves Apply disabled,
    // as checked below.
    if (line.isEnabled()) {
        line.selectAll();
        QTest::keyClicks(&line, text);
    } else {
        line.setText(text);
    }
    QCOMPARE(line.text(), text);
    QPushButton& apply = *Child<QPushButton>("pushButton_apply");
    QCOMPARE(apply.isEnabled(), line.isEnabled());
    // click() does nothing on a disabled button. Calling the slot directly shows that Apply itself
    // leaves out the read-only field, rather than relying on the button.
    if (apply.isEnabled())
        apply.click();
    else
        m_widget->slot_pushButton_apply();

    // Tells the two meanings of an empty `received` apart: with an enabled editor the text was
    // refused, with a disabled one it was passed over.
    const bool refused = received.isEmpty() && line.isEnabled();
    QCOMPARE(LinesAfterSync(mac), received);
    QCOMPARE(m_asker->m_boxes.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
        QVERIFY2(m_asker->LastBox().text.contains('"' + text + '"'),
                 qPrintable(m_asker->LastBox().text));
    }
    // A refusal stops before anything is logged. The read-only row does leave its one line,
    // although the unit receives nothing.
    QCOMPARE(CommandLog().filter(mac).size(), refused ? 0 : 1);
}

// A double click on a read-only value marks nothing; after the table is sorted anew, the value
// edited still goes out under its own key.
void tst_tcLocatorWidgetCommands::detailsApplyByKey()
{
    Select({kTrell});
    QTableWidget& details = *Child<QTableWidget>("tableWidget_details");
    QPushButton& apply = *Child<QPushButton>("pushButton_apply");
    // Emitting the signal stands in for the operator's double click, which is what enables Apply
    // for a writable value.
    emit details.itemDoubleClicked(DetailValue("Serial"));
    QVERIFY(!apply.isEnabled());
    // Setting the text in code gets past the item's missing edit flag, so this checks that Apply
    // still sends nothing for a read-only key.
    DetailValue("Serial")->setText("78");
    m_widget->slot_pushButton_apply();
    QCOMPARE(LinesAfterSync(kTrell), QString());

    Select({kTrell});
    // Descending by key gives TrellID, Serial, Mode, Gain, so Gain moves from row 0 to row 3. A
    // value sent by its row number would now go out under TrellID, the key that was fourth before.
    details.sortItems(1, Qt::DescendingOrder);
    QCOMPARE(details.item(3, 1)->text(), QString("Gain"));
    QTableWidgetItem* gain = DetailValue("Gain");
    emit details.itemDoubleClicked(gain);
    QVERIFY(apply.isEnabled());
    gain->setText("7");
    apply.click();
    QCOMPARE(LinesAfterSync(kTrell), QString("set Gain=7"));
}

void tst_tcLocatorWidgetCommands::setAll_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("macs");
    QTest::addColumn<QStringList>("receivers");
    QTest::addColumn<QString>("received");

    // kFixed is selected as well but may not change its location, so it is missing from
    // `receivers` and must stay silent.
    QTest::newRow("location") << "lineEdit_info_location_all"
                              << "pushButton_setAll_Location"
                              << "Studio 9" << QStringList{kTrell, kFixed, kBare}
                              << QStringList{kTrell, kBare} << "set location=Studio 9";
    QTest::newRow("host data") << "comboBox_info_host_data_all"
                               << "pushButton_setAll_HostData"
                               << "02:00:5E:00:04:03" << QStringList{kFixed, kTrell}
                               << QStringList{kTrell} << "set hostdata=02:00:5E:00:04:03";
}

void tst_tcLocatorWidgetCommands::setAll()
{
    QFETCH(QString, editor);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QStringList, macs);
    QFETCH(QStringList, receivers);
    QFETCH(QString, received);

    Select(macs);
    QWidget* field = Child<QWidget>(editor.toLatin1().constData());
    if (auto* combo = qobject_cast<QComboBox*>(field))
        combo->setEditText(text);
    else
        static_cast<QLineEdit*>(field)->setText(text);
    Child<QPushButton>(button.toLatin1().constData())->click();
    for (const QString& mac : macs)
        QCOMPARE(LinesAfterSync(mac), receivers.contains(mac) ? received : QString());
    // One log line for each unit that was sent something; unlike a single Apply, a read-only unit
    // leaves none here.
    QCOMPARE(CommandLog().size(), receivers.size());
    QVERIFY(m_asker->m_boxes.isEmpty());
}

// The device's record changes while its editors stay filled: Apply must not set it back.
void tst_tcLocatorWidgetCommands::applyAfterReplacementSendsOnlyTheEdit()
{
    Select({kTrell});
    // Taken before the change, to recognise later that the old record is gone and the device has
    // one row again.
    const int rows = m_widget->Model()->rowCount();
    Child<QLineEdit>("lineEdit_info_location_all")->setText("Booth");
    Child<QPushButton>("pushButton_setAll_Location")->click();
    QCOMPARE(LinesAfterSync(kTrell), QString("set location=Booth"));
    // The unit's changed record arrives some time after the command, so the comparison is
    // repeated, and RowOf is evaluated anew at each try because the row may have moved.
    QTRY_COMPARE(m_widget->Model()->GetEntry(RowOf(kTrell)).record.GetLocation().toQString(),
                 QString("Booth"));
    // The changed record may first come in beside the old one, whose removal later takes the
    // selection with it: the operator then selects the device again.
    QTRY_COMPARE(m_widget->Model()->rowCount(), rows);
    Select({kTrell});
    QLineEdit& name = *Child<QLineEdit>("lineEdit_info_name");
    name.selectAll();
    QTest::keyClicks(&name, "Desk 3");
    Child<QPushButton>("pushButton_apply")->click();
    // Name alone: had the editors kept the earlier location, Apply would send that too and undo
    // "Booth".
    QCOMPARE(LinesAfterSync(kTrell), QString("set name=Desk 3"));
}

void tst_tcLocatorWidgetCommands::contextMenu_data()
{
    QTest::addColumn<QStringList>("macs");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("payload"); // the mime type the entry puts on the clipboard

    QTest::newRow("Trell") << QStringList{kTrell} << QStringList{"Copy Trell"} << "tcMimeTrell";
    QTest::newRow("Trell without TrellID") << QStringList{kFixed} << QStringList() << "";
    QTest::newRow("partner's surface")
        << QStringList{kSurface} << QStringList{"Copy Surface"} << "tcMimeSurface";
    QTest::newRow("two rows") << QStringList{kTrell, kSurface} << QStringList() << "";
}

// The popup as the operator meets it: its entries, and the first one chosen.
void tst_tcLocatorWidgetCommands::contextMenu()
{
    QFETCH(QStringList, macs);
    QFETCH(QStringList, menu);
    QFETCH(QString, payload);

    Select(macs);
    // Without this, the payload of an earlier row could satisfy this one, and the rows without a
    // menu would not find the clipboard empty.
    QApplication::clipboard()->clear();
    // An announced message that never comes fails the test, so the two are announced just for rows
    // where a popup opens.
    if (!menu.isEmpty()) {
        // What the offscreen platform says when a popup opens.
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support grabbing the keyboard");
    }
    QStringList shown;
    // Must be armed before the slot is called: a menu that runs its own event loop holds the call
    // until the popup closes, and this timer fires inside that loop. `shown` is captured by
    // reference, so the callback also has to run before the function returns.
    QTimer::singleShot(0, this, [&shown] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr)
            return;
        for (const QAction* action : popup->actions())
            shown << action->text();
        // The entry is triggered first, which fills the clipboard; closing the popup then lets the
        // slot return.
        popup->actions().first()->trigger();
        popup->close();
    });
    m_widget->slot_PingContextMenu(QPoint(5, 5));
    QCoreApplication::processEvents(); // without a menu, the check runs here
    QCOMPARE(shown, menu);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // A clipboard without this format yields empty data, which matches the empty payload of the
    // rows without a menu.
    QCOMPARE(data != nullptr ? QString(data->data("text/tlnx/mimetype")) : QString(), payload);
}

QTEST_MAIN(tst_tcLocatorWidgetCommands)
#include "tst_tcLocatorWidgetCommands.moc"
