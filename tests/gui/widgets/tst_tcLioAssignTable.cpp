/*
 * Drives the table of a signal's LIO entries with its Add, Edit and Delete buttons, and compares
 * row texts, message boxes and the signal record with what is expected. A test starts a fake unit
 * with some wires, marks entries of a local record as used, and builds the tab or a small wizard
 * page on it; lioPageEnabled needs only the unit and a capability. The buttons change that record
 * in place, so it is read directly afterwards. A scripted asker answers boxes and dialogs, and its
 * answers must be set before the click that needs them.
 */
#include "gui/widgets/tcLioAssignTable.h"

#include "common/core/tcSigCap.h"
#include "gui/widgets/tcSigWizLIO.h"
#include "tests/support/tcLioFakeUnits.h"
#include "tests/support/tcScriptedAsker.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

using Fx = tcLioFakeUnits;
constexpr int kUnit = Fx::kUnit;
const char* const kSettingsDialog = "tcLIOSettingDlg";

// The signal wizard's page: a table and its buttons on a widget, as the wizard's form has them.
class tcWizardPage : public QWidget
{
public:
    tcWizardPage(tcSignal& record, const tcSigCapGui& capability, const tcPageContext& context)
    {
        m_table = std::make_unique<tcLioAssignTable>(
            tableWidget_LIO, pushButton_LIOAdd, pushButton_LIOEdit, pushButton_LIODelete, record,
            true, capability, tcLioTableOptions::SignalWizardPage(), context,
            [this] { return m_name; });
    }

    // The widgets are both members and children of the page. That is sound because members are
    // destroyed before the QWidget base, and each one leaves its parent's child list as it goes,
    // so the parent never deletes it.
    QTableWidget tableWidget_LIO{this};
    QPushButton pushButton_LIOAdd{this};
    QPushButton pushButton_LIOEdit{this};
    QPushButton pushButton_LIODelete{this};
    // The title callback reads this at the time it is called, so a later change shows in the next
    // dialog title.
    QString m_name = QStringLiteral("Mic 1");
    // Declared last so that it is destroyed first, while the widgets and the name it was given
    // still exist.
    std::unique_ptr<tcLioAssignTable> m_table;
};

// The row's texts joined by "|".
QString RowText(const QTableWidget& table, int row)
{
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column) {
        const QTableWidgetItem* item = table.item(row, column);
        // A missing item gives "-" and an item without text gives nothing, so an unfilled row
        // reads "-|-|-|-|-|-" while a filled row with no hint ends in a bare "|".
        texts << (item != nullptr ? item->text() : QStringLiteral("-"));
    }
    return texts.join(QLatin1Char('|'));
}

// Runs the settings dialog as an operator would who presses Apply, after clicking the invert box
// when told; notes each dialog's title.
void ApplyInDialog(tcScriptedAsker& asker, QStringList& titles, bool clickInvert = false)
{
    // The handler is stored and runs later, when a dialog of this name opens. It holds the title
    // list by reference, so that list must still exist at every click that opens the dialog.
    asker.m_dialogs[kSettingsDialog] = [&titles, clickInvert](QDialog& dialog) {
        titles << dialog.windowTitle();
        if (clickInvert)
            dialog.findChild<QCheckBox*>("checkBox_Invert")->click();
        dialog.findChild<QPushButton*>("pushButton_Apply")->click();
        // The dialog is never executed here: its buttons are clicked directly and 1, the value of
        // QDialog::Accepted, is handed back as the result.
        return 1;
    };
}

} // namespace

class tst_tcLioAssignTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void filledRowsActOnTheirEntries();
    void emptyRowAsksForASelection_data();
    void emptyRowAsksForASelection();
    void fullSignalRefusesAdd();
    void elevenInUseLeaveOneToAdd_data();
    void elevenInUseLeaveOneToAdd();
    void unitAndWireTexts_data();
    void unitAndWireTexts();
    void deletedEntryKeepsItsHint();
    void notEditableLeavesOnlyEdit();
    void wizardPageTitlesAndWidths();
    void lioPageEnabled_data();
    void lioPageEnabled();
    void tabWithTwoEntries();

private:
    // One fixture serves the whole run: opened once, reset before each test and each data row, its
    // units stopped after each, and closed at the end.
    Fx m_fx;
};

void tst_tcLioAssignTable::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, so none of them runs without an
    // open fixture.
    QVERIFY(m_fx.Open());
}

void tst_tcLioAssignTable::init()
{
    m_fx.Reset();
}

void tst_tcLioAssignTable::cleanup()
{
    m_fx.Stop();
}

void tst_tcLioAssignTable::cleanupTestCase()
{
    m_fx.Close();
}

void tst_tcLioAssignTable::filledRowsActOnTheirEntries()
{
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(3)));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    // After the record and the entry index come circuit, function, input or output, unit and
    // invert. This entry has circuit 0 and unit 0, and is shown as "LIO 1" on "Unit 5".
    DbTest::UseLio(record, 0, 0, 0, true, 0, true);
    DbTest::UseLio(record, 2, 2, 1000, false);
    record.lio[2].SetHint("Door");
    tcSigCapGui capability(true, record.id, record.width);

    tcScriptedAsker asker;
    QStringList titles;
    ApplyInDialog(asker, titles, true);
    tcSigWizLIO tab(1, &record, &capability, m_fx.Context());
    auto& table = *tab.findChild<QTableWidget*>("tableWidget_LIO");
    QCOMPARE(table.rowCount(), 12);
    QCOMPARE(RowText(table, 0), QString("Unit 5|LIO 1|Yes|Input|Machine Start|"));
    // Rows are packed: entry 2 takes row 1 because entry 1 is unused. Row and entry index
    // therefore differ, which is what the rest of this test relies on.
    QCOMPARE(RowText(table, 1), QString("Unit 5|LIO 3|No|Output|User 1|Door"));
    QCOMPARE(RowText(table, 2), QString("-|-|-|-|-|-"));
    // The first cell carries the entry index, the link from a row back to its place in the record.
    QCOMPARE(table.item(1, 0)->data(Qt::UserRole).toInt(), 2);
    // The hint text is filled in even while its column is hidden, as "Door" in row 1 shows.
    QVERIFY(table.isColumnHidden(tcLioAssignTable::kHintColumn));

    table.setCurrentCell(1, 0);
    tab.findChild<QPushButton*>("pushButton_LIOEdit")->click();
    QCOMPARE(titles, QStringList{"Edit - Assign an LIO"});
    QVERIFY(record.lio[2].invert);
    // Entry 0 started out inverted, so a click that reached it by mistake would have turned this
    // to false.
    QVERIFY(record.lio[0].invert);
    QCOMPARE(RowText(table, 1), QString("Unit 5|LIO 3|Yes|Output|User 1|Door"));

    // The edit left row 1 current, so Delete needs no new selection and acts on entry 2 again.
    asker.m_boxAnswers << QMessageBox::Yes;
    tab.findChild<QPushButton*>("pushButton_LIODelete")->click();
    QCOMPARE(asker.BoxTexts(), QStringList{"Are you sure?"});
    QCOMPARE(asker.m_boxes.front().title, QString("Delete LIO"));
    const tcSigLio& cleared = record.lio[2];
    QCOMPARE(cleared.inUse, uint8_t(0));
    QCOMPARE(cleared.card, kSigNoCard);
    QCOMPARE(cleared.circuit, kSigNoCircuit);
    QCOMPARE(cleared.function, kSigNoFunction);
    QVERIFY(!cleared.invert);
    QCOMPARE(record.lio[0].inUse, uint8_t(1));
    // Only entry 0 is left and it fills row 0, so row 1 is now an empty one.
    QCOMPARE(RowText(table, 1), QString("-|-|-|-|-|-"));

    // Answering No keeps the entry.
    asker.m_boxAnswers << QMessageBox::No;
    table.setCurrentCell(0, 0);
    tab.findChild<QPushButton*>("pushButton_LIODelete")->click();
    QCOMPARE(record.lio[0].inUse, uint8_t(1));
}

void tst_tcLioAssignTable::emptyRowAsksForASelection_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("edit") << "pushButton_LIOEdit"
                          << "Edit LIO"
                          << "You must first select an LIO to edit.";
    QTest::newRow("delete") << "pushButton_LIODelete"
                            << "Delete LIO"
                            << "You must first select an LIO to delete.";
}

void tst_tcLioAssignTable::emptyRowAsksForASelection()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, text);

    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(3)));
    auto record = Fx::Signal<tcDstSignal>(kUnit, 1, "Spk");
    // One used entry, whatever its index, fills row 0 only. Row 3, selected below, is therefore
    // empty although entry 4 is in use.
    DbTest::UseLio(record, 4, 1, 5, false);
    tcSigCapGui capability(false, record.id, record.width);

    tcScriptedAsker asker;
    tcSigWizLIO tab(0, &record, &capability, m_fx.Context());
    tab.findChild<QTableWidget*>("tableWidget_LIO")->setCurrentCell(3, 0);
    tab.findChild<QPushButton*>(button)->click();
    QCOMPARE(asker.BoxTexts(), QStringList{text});
    QCOMPARE(asker.m_boxes.front().title, title);
    QVERIFY(asker.m_dialogsRun.isEmpty());
    // The refused button must not fall back on the one entry that exists.
    QCOMPARE(record.lio[4].inUse, uint8_t(1));
}

void tst_tcLioAssignTable::fullSignalRefusesAdd()
{
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(12)));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    for (size_t n = 0; n < tcSignal::kLioCount; ++n)
        DbTest::UseLio(record, n, uint16_t(n), uint16_t(1000 + n), false);
    tcSigCapGui capability(true, record.id, record.width);

    tcScriptedAsker asker;
    tcSigWizLIO tab(1, &record, &capability, m_fx.Context());
    QVERIFY(!tab.findChild<QPushButton*>("pushButton_LIOAdd")->isEnabled());
    QVERIFY(tab.findChild<QPushButton*>("pushButton_LIOEdit")->isEnabled());
    QVERIFY(tab.findChild<QPushButton*>("pushButton_LIODelete")->isEnabled());
    // Clicking a disabled button does nothing in Qt, so the slot is called directly to reach its
    // own check of the limit.
    tab.slot_pushButton_LIOAdd();
    QCOMPARE(asker.BoxTexts(), QStringList{"The maximum number of 12 LIOs has been reached."});
    QCOMPARE(asker.m_boxes.front().title, QString("Add LIO"));
    QVERIFY(asker.m_dialogsRun.isEmpty());
}

void tst_tcLioAssignTable::elevenInUseLeaveOneToAdd_data()
{
    QTest::addColumn<int>("free");

    // Indexes 0 and 11 are the two ends of the twelve entries, where a search for a free one is
    // most likely to go wrong.
    QTest::newRow("first entry free") << 0;
    QTest::newRow("last entry free") << 11;
}

// One short of the twelve, Add stays open and the dialog fills the one free entry; then Add closes.
void tst_tcLioAssignTable::elevenInUseLeaveOneToAdd()
{
    QFETCH(int, free);
    // Input-only wires: the dialog's first choice can be applied as it stands.
    std::vector<tcWireEntry> inputs;
    for (uint16_t n = 0; n < tcSignal::kLioCount; ++n)
        inputs.push_back(Fx::Wire(n, "In", "Trell LIOs", 4, 1));
    QVERIFY(m_fx.StartUnit(kUnit, inputs));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    for (size_t n = 0; n < tcSignal::kLioCount; ++n) {
        if (int(n) != free)
            DbTest::UseLio(record, n, uint16_t(n), uint16_t(1000 + n), true);
    }
    tcSigCapGui capability(true, record.id, record.width);

    tcScriptedAsker asker;
    QStringList titles;
    ApplyInDialog(asker, titles);
    tcSigWizLIO tab(1, &record, &capability, m_fx.Context());
    auto* add = tab.findChild<QPushButton*>("pushButton_LIOAdd");
    QVERIFY(add->isEnabled());
    add->click();
    // The dialog stores the twelfth and then says that no entry is left.
    QCOMPARE(asker.BoxTexts(),
             QStringList{"The maximum number of 12 LIOs for this signal has been reached."});
    QCOMPARE(titles, QStringList{"Add - Assign an LIO"});
    QCOMPARE(record.lio[size_t(free)].inUse, uint8_t(1));
    // With all twelve in use there are no gaps, so row and entry index are the same and the new
    // entry's row equals the index that was free.
    QCOMPARE(tab.findChild<QTableWidget*>("tableWidget_LIO")->currentRow(), free);
    QVERIFY(!add->isEnabled());
}

void tst_tcLioAssignTable::unitAndWireTexts_data()
{
    QTest::addColumn<bool>("wizard");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<QString>("texts");

    const int unknown = Fx::kUnknownUnit;
    QTest::newRow("tab: unknown unit")
        << false << unknown << 0 << 3 << "40 <unknown>|Card: 0 Circuit: 3";
    // Wires(3) gives the unit circuits 0 to 2, so 99 has no wire. A known unit then shows "N/A",
    // while an unknown one shows the raw card and circuit numbers.
    QTest::newRow("tab: known unit without the wire") << false << kUnit << 0 << 99 << "Unit 5|N/A";
    QTest::newRow("tab: device card") << false << kUnit << int('3') << 0 << "Unit 5|N/A";
    QTest::newRow("page: unknown unit") << true << unknown << 0 << 3 << "|Card: 0 Circuit: 3";
    QTest::newRow("page: known unit") << true << kUnit << 0 << 1 << "Unit 5|LIO 2";
    // On the page a card may be a character that names a device: '3' finds the peripheral with
    // number 3, "Desk". The tab shows the same card under the unit's own name.
    QTest::newRow("page: device without product")
        << true << kUnit << int('3') << 0 << "Unknown product: Desk|N/A";
    QTest::newRow("page: device with product")
        << true << kUnit << int('4') << 0 << "Mixer: Booth|N/A";
    // 'D' still counts as a device card, but no such peripheral is set, so the name stays empty.
    // 'E', the next character, is past the range and gives the unit's name again.
    QTest::newRow("page: missing device")
        << true << kUnit << int('D') << 0 << "Unknown product: |N/A";
    // The character '0' has the code 48, which is the card number in the wire text.
    QTest::newRow("page: device of unknown unit")
        << true << unknown << int('0') << 0 << "Unknown product: |Card: 48 Circuit: 0";
    QTest::newRow("page: card past the devices") << true << kUnit << int('E') << 0 << "Unit 5|N/A";
}

void tst_tcLioAssignTable::unitAndWireTexts()
{
    QFETCH(bool, wizard);
    QFETCH(int, unit);
    QFETCH(int, card);
    QFETCH(int, circuit);
    QFETCH(QString, texts);

    tcSquare* square = m_fx.StartUnit(kUnit, Fx::Wires(3));
    QVERIFY(square != nullptr);
    tcPeripheralInfo desk;
    desk.deviceNumber = 3;
    desk.name = "Desk";
    tcPeripheralInfo booth;
    booth.deviceNumber = 4;
    booth.name = "Booth";
    booth.product = "Mixer";
    // Set before the tab or page is built, so that the devices are there when the table is first
    // filled.
    square->State().peripherals = {desk, booth};

    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    // An entry on the signal's own unit is stored with unit 0; only a different unit is stored by
    // its number.
    DbTest::UseLio(record, 0, uint16_t(circuit), 0, false, uint16_t(unit == kUnit ? 0 : unit));
    record.lio[0].card = uint8_t(card);
    tcSigCapGui capability(true, record.id, record.width);

    tcScriptedAsker asker;
    // Keeps whichever widget is built alive to the end of the test, since the table pointer does
    // not own anything.
    std::unique_ptr<QWidget> owner;
    QTableWidget* table = nullptr;
    if (wizard) {
        auto page = std::make_unique<tcWizardPage>(record, capability, m_fx.Context());
        // Taken before the move; moving the unique_ptr leaves the page at the same address, so the
        // pointer stays valid.
        table = &page->tableWidget_LIO;
        owner = std::move(page);
    } else {
        owner = std::make_unique<tcSigWizLIO>(1, &record, &capability, m_fx.Context());
        table = owner->findChild<QTableWidget*>("tableWidget_LIO");
    }
    // Sections 0 to 1 are the unit and wire columns: a row starting "Unit 5|LIO 2|No" is cut to
    // "Unit 5|LIO 2".
    QCOMPARE(RowText(*table, 0).section(QLatin1Char('|'), 0, 1), texts);
}

void tst_tcLioAssignTable::deletedEntryKeepsItsHint()
{
    // Input-only wires: the dialog's first choice can be applied as it stands.
    QVERIFY(m_fx.StartUnit(
        kUnit, {Fx::Wire(0, "In 1", "Trell LIOs", 4, 1), Fx::Wire(1, "In 2", "Trell LIOs", 5, 1)}));
    // The hint column is visible for this record, made with kSigDevPeripheral, unlike the plain
    // one in filledRowsActOnTheirEntries.
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Desk", kSigDevPeripheral);
    DbTest::UseLio(record, 0, 0, 4, true);
    record.lio[0].SetHint("Door");
    tcSigCapGui capability(true, record.id, record.width);

    tcScriptedAsker asker;
    QStringList titles;
    ApplyInDialog(asker, titles);
    tcSigWizLIO tab(1, &record, &capability, m_fx.Context());
    auto& table = *tab.findChild<QTableWidget*>("tableWidget_LIO");
    QVERIFY(!table.isColumnHidden(tcLioAssignTable::kHintColumn));
    QCOMPARE(table.item(0, tcLioAssignTable::kHintColumn)->text(), QString("Door"));

    asker.m_boxAnswers << QMessageBox::Yes;
    table.setCurrentCell(0, 0);
    tab.slot_pushButton_LIODelete();
    QCOMPARE(record.lio[0].inUse, uint8_t(0));
    // Deleting frees the entry but leaves its hint text in the record.
    QCOMPARE(record.lio[0].GetHint(), std::string("Door"));

    // Add takes the first free entry, which is 0 again, so the old hint "Door" comes back in the
    // new row without being typed.
    tab.slot_pushButton_LIOAdd();
    QCOMPARE(titles, QStringList{"Add - Assign an LIO"});
    QCOMPARE(record.lio[0].inUse, uint8_t(1));
    QCOMPARE(RowText(table, 0), QString("Unit 5|In 1|No|Input|On Tally|Door"));
    QCOMPARE(table.currentRow(), 0);
}

void tst_tcLioAssignTable::notEditableLeavesOnlyEdit()
{
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(3)));
    // Set 1 holds fixed signals; only its first one may be edited.
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 2, "Fixed", 0, 1);
    tcSigCapGui capability(true, record.id, record.width);

    tcScriptedAsker asker;
    tcSigWizLIO tab(1, &record, &capability, m_fx.Context());
    QVERIFY(!tab.findChild<QPushButton*>("pushButton_LIOAdd")->isEnabled());
    // Edit is enabled here although the record has no entry in use, so on the tab it does not wait
    // for one.
    QVERIFY(tab.findChild<QPushButton*>("pushButton_LIOEdit")->isEnabled());
    QVERIFY(!tab.findChild<QPushButton*>("pushButton_LIODelete")->isEnabled());
}

void tst_tcLioAssignTable::wizardPageTitlesAndWidths()
{
    QVERIFY(m_fx.StartUnit(kUnit, {Fx::Wire(0, "In 1", "Trell LIOs", 4, 1)}));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    tcSigCapGui capability(true, record.id, record.width);

    tcScriptedAsker asker;
    QStringList titles;
    ApplyInDialog(asker, titles);
    tcWizardPage page(record, capability, m_fx.Context());
    QCOMPARE(page.tableWidget_LIO.columnWidth(0), 90);
    QVERIFY(page.tableWidget_LIO.horizontalHeader()->stretchLastSection());
    // On the page, unlike the tab, an empty record leaves Edit disabled until the first entry is
    // added.
    QVERIFY(!page.pushButton_LIOEdit.isEnabled());

    page.m_table->Add();
    page.m_name = QStringLiteral("Renamed");
    // No row is selected by hand: Add has left the new entry's row current, and Edit opens on it.
    // The title must carry the name as it is now, not as it was when the table was built.
    page.m_table->Edit();
    QCOMPARE(titles,
             QStringList({"Add - Assign an LIO to Mic 1", "Edit - Assign an LIO to Renamed"}));
    QCOMPARE(RowText(page.tableWidget_LIO, 0), QString("Unit 5|In 1|No|Input|On Tally|"));
    QVERIFY(page.pushButton_LIOEdit.isEnabled());
    QVERIFY(page.pushButton_LIODelete.isEnabled());
}

void tst_tcLioAssignTable::lioPageEnabled_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<uint32_t>("set");
    QTest::addColumn<int>("lioCount");
    QTest::addColumn<int>("softLioCount");
    QTest::addColumn<bool>("enabled");

    // Qt Test checks the type of each value against its column, so the set needs the u suffix to
    // match uint32_t.
    QTest::newRow("unit with logic circuits") << kUnit << 0u << 8 << 0 << true;
    QTest::newRow("unit with soft LIOs only") << kUnit << 0u << 0 << 2 << true;
    QTest::newRow("unit without LIOs") << kUnit << 0u << 0 << 0 << false;
    QTest::newRow("unknown unit") << int(Fx::kUnknownUnit) << 0u << 8 << 0 << false;
    QTest::newRow("signal not editable") << kUnit << 1u << 8 << 0 << false;
}

void tst_tcLioAssignTable::lioPageEnabled()
{
    QFETCH(int, unit);
    QFETCH(uint32_t, set);
    QFETCH(int, lioCount);
    QFETCH(int, softLioCount);
    QFETCH(bool, enabled);

    tcSquare* square = m_fx.StartUnit(kUnit, {}, uint16_t(lioCount));
    QVERIFY(square != nullptr);
    // Read, changed and written back as a whole, so that the LIO count given to StartUnit is kept
    // and only the soft count differs.
    tcTrellInfo info = square->TrellInfo();
    info.softLioCount = uint16_t(softLioCount);
    square->SetTrellInfo(info);
    // Signal number 2 matters for set 1, where the first signal would be editable and the "not
    // editable" row would fail.
    const tcSigCapGui capability(true, MakeSigId(uint32_t(unit), 0, set, 2), 0);
    QCOMPARE(tcLioAssignTable::LioPageEnabled(m_fx.Units(), capability), enabled);
}

void tst_tcLioAssignTable::tabWithTwoEntries()
{
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(3)));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic", kSigDevPeripheral);
    DbTest::UseLio(record, 0, 0, 0, true, 0, true);
    DbTest::UseLio(record, 3, 2, 1003, false);
    record.lio[3].SetHint("Studio door");
    tcSigCapGui capability(true, record.id, record.width);

    tcScriptedAsker asker;
    tcSigWizLIO tab(1, &record, &capability, m_fx.Context());
    // A fixed size keeps the layout of the saved picture the same from run to run.
    tab.resize(694, 500);
    // Rendered without showing the window and written beside the test program for a person to look
    // at. Only the saving is checked, not the picture's content.
    QVERIFY(tab.grab().save(QCoreApplication::applicationDirPath() + "/tcSigWizLIO.png"));
    QCOMPARE(tab.windowTitle(), QString("Signal Wizard - LIO tab"));
}

QTEST_MAIN(tst_tcLioAssignTable)
#include "tst_tcLioAssignTable.moc"
