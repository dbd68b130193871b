/*
 * Drives the dialog that assigns an LIO wire to one entry of a signal record, either adding to the
 * first free entry or editing a given one. Fake units supply the wires, stored signals supply the
 * other users, and the record under test is a local that the dialog changes in place through a
 * pointer. A test selects a wire, sets function and direction, presses Apply, then compares the
 * record, the tree rows and the message boxes caught by the scripted asker. Stored signals and
 * units must be set up before the dialog is built, because its tree is filled from them on
 * opening.
 */
#include "gui/widgets/tcLIOSettingDlg.h"

#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcFunctionCombo.h"
#include "tests/support/tcLioFakeUnits.h"
#include "tests/support/tcScriptedAsker.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

using Fx = tcLioFakeUnits;
constexpr int kUnit = Fx::kUnit;
// Given to Fx::Signal for the signals of an alias group. The group itself is formed by aliasBase,
// which holds the id of the base signal.
constexpr uint32_t kAliasSet = 125;

// These texts are compared as a whole with what the message boxes show, so a change of wording in
// the dialog has to be repeated here.
const QString kMaxSignal = "The maximum number of 12 LIOs for this signal has been reached.";
const QString kNoWire = "An LIO wire must be selected.";
const QString kNoFunction = "A function must be selected.";
const QString kNoDirection = "An LIO Direction must be selected.";
const QString kNotUnique = "Functions on input LIOs must be unique to the signal. Please change "
                           "the direction or select a unique function.";
const QString kAliasFull = "This Alias group has reached its maximum number of 12 LIOs. You can "
                           "now only use existing wires in the base signal.";

// The dialog's controls by their form names.
struct tcView
{
    // Finds the controls by object name, and findChild gives null for a name that does not match,
    // so renaming a control in the form shows up as a crash or a failed check here. The pointers
    // belong to the dialog, which must outlive the view.
    explicit tcView(tcLIOSettingDlg& dialog)
        : tree(dialog.findChild<QTreeWidget*>("treeWidget")),
          settings(dialog.findChild<QGroupBox*>("groupBox_Settings")),
          invert(dialog.findChild<QCheckBox*>("checkBox_Invert")),
          none(dialog.findChild<QRadioButton*>("radioButton_no_direction")),
          input(dialog.findChild<QRadioButton*>("radioButton_Input")),
          output(dialog.findChild<QRadioButton*>("radioButton_Output")),
          function(dialog.findChild<tcFunctionCombo*>("comboBox_Function")),
          apply(dialog.findChild<QPushButton*>("pushButton_Apply")),
          close(dialog.findChild<QPushButton*>("pushButton_close"))
    {}

    // The wire row of that name, under any unit and group.
    QTreeWidgetItem* Wire(const QString& name) const
    {
        // The first match in tree order wins. Wires of different units can carry the same name, so
        // a test with several units must look for a name that occurs once. An unknown name gives
        // null.
        for (QTreeWidgetItem* row : WireRows()) {
            if (row->text(0) == name)
                return row;
        }
        return nullptr;
    }
    // Walks exactly three levels: unit, group, wire. Rows placed directly at the top level are not
    // found, which is why notEditableShowsOnlyTheEntry reads the tree itself.
    QList<QTreeWidgetItem*> WireRows() const
    {
        QList<QTreeWidgetItem*> rows;
        for (int u = 0; u < tree->topLevelItemCount(); ++u) {
            QTreeWidgetItem* unit = tree->topLevelItem(u);
            for (int g = 0; g < unit->childCount(); ++g) {
                for (int w = 0; w < unit->child(g)->childCount(); ++w)
                    rows << unit->child(g)->child(w);
            }
        }
        return rows;
    }
    QString Current() const { return tree->currentItem() ? tree->currentItem()->text(0) : "-"; }
    void Select(const QString& name) const { tree->setCurrentItem(Wire(name)); }
    // Column 1 lists the signals that use the wire. Dark green there marks a wire used by the
    // signal being edited, as opposed to one used by others.
    bool Green(const QString& name) const
    {
        return Wire(name)->foreground(1).color() == QColor(Qt::darkGreen);
    }

    QTreeWidget* tree;
    QGroupBox* settings;
    QCheckBox* invert;
    QRadioButton* none;
    QRadioButton* input;
    QRadioButton* output;
    tcFunctionCombo* function;
    QPushButton* apply;
    QPushButton* close;
};

// Turns an entry into one line of text so that a failed comparison shows all these fields at once.
// The hint is left out and is checked separately in storingRefusals.
QString EntryText(const tcSigLio& entry)
{
    return QStringLiteral("use=%1 unit=%2 card=%3 circuit=%4 in=%5 inv=%6 fn=%7")
        .arg(entry.inUse)
        .arg(entry.remoteUnit)
        .arg(entry.card)
        .arg(entry.circuit)
        .arg(entry.input)
        .arg(entry.invert)
        .arg(entry.function);
}

} // namespace

// The fake units are opened once for the whole run, then reset before and stopped after each test,
// so that a test starts its own units and stores its own signals. Nothing else is shared between
// the tests.
class tst_tcLIOSettingDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void addSelectsFirstFreeWireWithItsDefaults_data();
    void addSelectsFirstFreeWireWithItsDefaults();
    void addWithEveryEntryInUseEndsAtOnce();
    void storingRefusals_data();
    void storingRefusals();
    void applyAfterLioDataStoresTheChosenFunction_data();
    void applyAfterLioDataStoresTheChosenFunction();
    void wiresOfOtherSignals();
    void aliasGroupsTwelfthWireRestrictsTheTree_data();
    void aliasGroupsTwelfthWireRestrictsTheTree();
    void fullAliasGroupOpensOnItsWiresOnly();
    void aliasGroupShortOfTwelveKeepsTheTree_data();
    void aliasGroupShortOfTwelveKeepsTheTree();
    void editMovesEntryToAnotherWire_data();
    void editMovesEntryToAnotherWire();
    void closeAsksOnlyAboutUnappliedChanges_data();
    void closeAsksOnlyAboutUnappliedChanges();
    void notEditableShowsOnlyTheEntry();
    void formFitsItsSize();

private:
    Fx m_fx;
};

void tst_tcLIOSettingDlg::initTestCase()
{
    // A failure here makes QtTest skip the test functions, which could not work without the fake
    // units.
    QVERIFY(m_fx.Open());
}

void tst_tcLIOSettingDlg::init()
{
    m_fx.Reset();
}

void tst_tcLIOSettingDlg::cleanup()
{
    m_fx.Stop();
}

void tst_tcLIOSettingDlg::cleanupTestCase()
{
    m_fx.Close();
}

// `taken` is the number of wires the signal already uses. As these are filled from the front, it
// is also the index of the entry to be written and of the wire that should be selected.
void tst_tcLIOSettingDlg::addSelectsFirstFreeWireWithItsDefaults_data()
{
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("wire");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("input-only wire") << 0 << "In" << 4 << "input"
                                     << "";
    QTest::newRow("output-only wire") << 1 << "Out" << 5 << "output"
                                      << "";
    // A wire that allows both directions gives no default, so applying at once must be refused
    // until the operator picks one.
    QTest::newRow("either direction") << 2 << "Both" << 6 << "none" << kNoDirection;
}

void tst_tcLIOSettingDlg::addSelectsFirstFreeWireWithItsDefaults()
{
    QFETCH(int, taken);
    QFETCH(QString, wire);
    QFETCH(int, function);
    QFETCH(QString, direction);
    QFETCH(QString, refusal);

    // The last argument is the direction a wire allows: 1 input, 2 output, 0 either. The number
    // before it is the function offered by default.
    QVERIFY(m_fx.StartUnit(kUnit, {Fx::Wire(0, "In", "Trell LIOs", 4, 1),
                                   Fx::Wire(1, "Out", "Trell LIOs", 5, 2),
                                   Fx::Wire(2, "Both", "Trell LIOs", 6, 0)}));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    // The signal's own entries take the wires before the one to be chosen.
    for (int n = 0; n < taken; ++n)
        DbTest::UseLio(record, size_t(n), uint16_t(n), uint16_t(20 + n), n == 0);
    // Copied before the dialog exists, since the dialog writes to the record itself and a refusal
    // has to be compared with the earlier state.
    const tcSigLio before = record.lio[size_t(taken)];

    // Never handed to the dialog, so it takes effect simply by existing. It must be created before
    // the dialog, which can open a message box while it is being built.
    tcScriptedAsker asker;
    // The second argument is true for source signals and false for destination signals. The third
    // is the entry to edit, where -1 means adding to the first free one.
    tcLIOSettingDlg dialog(&record, true, -1, m_fx.Context());
    const tcView view(dialog);
    QCOMPARE(view.Current(), wire);
    QVERIFY(view.settings->isEnabled());
    QCOMPARE(view.function->GetCurrentFunction(), function);
    QCOMPARE(view.input->isChecked(), direction == "input");
    QCOMPARE(view.output->isChecked(), direction == "output");
    QCOMPARE(view.none->isChecked(), direction == "none");
    // Radio buttons that exclude each other cannot all be cleared by clicking. The hidden third
    // button holds the state in which neither direction is chosen.
    QVERIFY(view.none->isHidden());
    for (int n = 0; n < taken; ++n)
        QVERIFY(view.Green(view.WireRows().at(n)->text(0)));

    view.apply->click();
    if (!refusal.isEmpty()) {
        QCOMPARE(asker.BoxTexts(), QStringList{refusal});
        QCOMPARE(EntryText(record.lio[size_t(taken)]), EntryText(before));
        return;
    }
    QVERIFY(asker.BoxTexts().isEmpty());
    // In the case "output-only wire" this describes circuit 1, function 5, output. It is built in
    // entry 0 of an empty signal, since the position does not appear in the text that is compared.
    tcSrcSignal expected;
    DbTest::UseLio(expected, 0, uint16_t(taken), uint16_t(function), direction == "input");
    QCOMPARE(EntryText(record.lio[size_t(taken)]), EntryText(expected.lio[0]));
    QCOMPARE(view.Wire(wire)->text(1), QString("Mic"));
    QVERIFY(view.Green(wire));
    // The next free entry waits for another wire to be chosen.
    QVERIFY(!view.settings->isEnabled());
    QVERIFY(!view.apply->isEnabled());
}

void tst_tcLIOSettingDlg::addWithEveryEntryInUseEndsAtOnce()
{
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(12)));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    // Fills all 12 entries, each with its own wire and function, so that no free entry is left for
    // the dialog to add to.
    for (size_t n = 0; n < tcSignal::kLioCount; ++n)
        DbTest::UseLio(record, n, uint16_t(n), uint16_t(1000 + n), false);

    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, true, -1, m_fx.Context());
    // The message has already appeared by the time the constructor returns; no click is needed.
    QCOMPARE(asker.BoxTexts(), QStringList{kMaxSignal});
    QCOMPARE(asker.m_boxes.front().title, QString("LIO"));
    QVERIFY(!tcView(dialog).settings->isEnabled());
    // The dialog ends itself as soon as events run, which is inside the caller's exec.
    QSignalSpy finished(&dialog, &QDialog::finished);
    // The end is delayed until events run. Finishing inside the constructor would come before the
    // caller's exec and be lost, so the spy set up after construction must still see it.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.front().front().toInt(), 0);
}

void tst_tcLIOSettingDlg::storingRefusals_data()
{
    QTest::addColumn<bool>("noWire");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("refusal");

    // Entry 0 of the signal is an input with function 7.
    QTest::newRow("no wire") << true << 8 << "input" << kNoWire;
    // 0xFFFF is the chooser's value for no function.
    QTest::newRow("no function") << false << 0xFFFF << "input" << kNoFunction;
    QTest::newRow("no direction") << false << 8 << "none" << kNoDirection;
    QTest::newRow("input function taken") << false << 7 << "input" << kNotUnique;
    // The rule of unique functions holds for inputs only, so function 7 may be used again on an
    // output even though entry 0 has it as an input.
    QTest::newRow("output with a taken input function") << false << 7 << "output"
                                                        << "";
    QTest::newRow("input with a free function") << false << 8 << "input"
                                                << "";
}

// Tries to store entry 1 next to an occupied entry 0. A refusal must show exactly one message and
// leave the entry unused; an accepted case must fill in wire, function and direction.
void tst_tcLIOSettingDlg::storingRefusals()
{
    QFETCH(bool, noWire);
    QFETCH(int, function);
    QFETCH(QString, direction);
    QFETCH(QString, refusal);

    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(3)));
    auto record = Fx::Signal<tcDstSignal>(kUnit, 1, "Spk");
    DbTest::UseLio(record, 0, 0, 7, true);
    // A hint can be present on an entry that is not in use yet, and storing a wire must not wipe
    // it.
    record.lio[1].SetHint("kept");

    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, false, -1, m_fx.Context());
    const tcView view(dialog);
    QCOMPARE(view.Current(), QString("LIO 2"));
    if (noWire)
        view.tree->setCurrentItem(nullptr);
    // Set after the wire, because selecting a wire loads that wire's default function and would
    // overwrite the choice.
    view.function->SetCurrentFunction(function);
    // For "none" nothing is clicked. This relies on the wires from Fx::Wires allowing both
    // directions, so that no direction is preset.
    if (direction == "input")
        view.input->click();
    else if (direction == "output")
        view.output->click();
    view.apply->click();

    if (!refusal.isEmpty()) {
        QCOMPARE(asker.BoxTexts(), QStringList{refusal});
        QCOMPARE(asker.m_boxes.front().title, QString("LIO"));
        QCOMPARE(record.lio[1].inUse, uint8_t(0));
        return;
    }
    QVERIFY(asker.BoxTexts().isEmpty());
    QCOMPARE(record.lio[1].inUse, uint8_t(1));
    QCOMPARE(record.lio[1].circuit, uint16_t(1));
    QCOMPARE(record.lio[1].function, uint16_t(function));
    QCOMPARE(record.lio[1].input, direction == "input");
    QCOMPARE(record.lio[1].GetHint(), std::string("kept"));
}

void tst_tcLIOSettingDlg::applyAfterLioDataStoresTheChosenFunction_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("chosen function") << 1005 << "";
    // A refill must not quietly choose a function either: if none was chosen before the data
    // arrived, Apply still has to refuse.
    QTest::newRow("no function chosen") << 0xFFFF << kNoFunction;
}

// LIO data from a unit refill the function chooser while the operator works in the dialog.
void tst_tcLIOSettingDlg::applyAfterLioDataStoresTheChosenFunction()
{
    QFETCH(int, chosen);
    QFETCH(QString, refusal);

    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(3)));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    // A hub without units, for its LIO data.
    tcSystemState hubState;
    // Takes the place of the fixture's hub in the context, so the test can emit the signal itself
    // at a chosen moment. It is declared before the dialog and therefore outlives it.
    tcSquareManager hub(hubState, tcDbController::GetInstance());
    tcPageContext context = m_fx.Context();
    context.hub = &hub;

    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, true, -1, context);
    const tcView view(dialog);
    view.output->click();
    view.function->SetCurrentFunction(chosen);
    // Comes between choosing and applying on purpose. The refill must restore the chosen function,
    // 1005 in the first case, or Apply would store whatever the refilled list happens to select.
    emit hub.sig_square_lio_data();
    view.apply->click();

    QCOMPARE(asker.BoxTexts(), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
    QCOMPARE(record.lio[0].inUse, uint8_t(refusal.isEmpty() ? 1 : 0));
    if (refusal.isEmpty())
        QCOMPARE(int(record.lio[0].function), chosen);
}

// Sets up a wire of each kind: LIO 1 is free, LIO 2 belongs to a member of the same alias group
// and LIO 3 to an unrelated signal. A group member's wire can be shared, a stranger's wire can
// only be looked at.
void tst_tcLIOSettingDlg::wiresOfOtherSignals()
{
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(4)));
    const auto base = Fx::Signal<tcSrcSignal>(kUnit, 1, "Base", 0, kAliasSet);
    auto member = Fx::Signal<tcSrcSignal>(kUnit, 2, "Member", 0, kAliasSet);
    member.aliasBase = base.id;
    // After the record and entry index come circuit 1, function 9, input, the unit and the invert
    // flag. Circuits count from 0 and wire names from 1, so circuit 1 is "LIO 2".
    DbTest::UseLio(member, 0, 1, 9, true, 0, true);
    auto stranger = Fx::Signal<tcSrcSignal>(kUnit, 3, "Other");
    DbTest::UseLio(stranger, 0, 2, 11, false);
    QVERIFY(Fx::StoreSignal(true, base));
    QVERIFY(Fx::StoreSignal(true, member));
    QVERIFY(Fx::StoreSignal(true, stranger));

    auto record = Fx::Signal<tcSrcSignal>(kUnit, 4, "Alias", 0, kAliasSet);
    record.aliasBase = base.id;
    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, true, -1, m_fx.Context());
    const tcView view(dialog);
    QCOMPARE(view.Current(), QString("LIO 1"));
    QCOMPARE(view.Wire("LIO 2")->text(1), QString("Member"));
    QCOMPARE(view.Wire("LIO 3")->text(1), QString("Other"));
    QVERIFY(!view.Green("LIO 3"));

    // Outside the alias group: nothing to change.
    view.Select("LIO 3");
    QVERIFY(!view.settings->isEnabled());
    QVERIFY(!view.apply->isEnabled());

    // A member's wire is shared with the settings it has.
    view.Select("LIO 2");
    QVERIFY(view.settings->isEnabled());
    QVERIFY(!view.function->isEnabled());
    QVERIFY(!view.input->isEnabled());
    QVERIFY(!view.output->isEnabled());
    QVERIFY(!view.invert->isEnabled());
    QCOMPARE(view.function->GetCurrentFunction(), 9);
    QVERIFY(view.input->isChecked());
    QVERIFY(view.invert->isChecked());
    // Apply works although the settings are locked: the new entry takes over function, direction
    // and invert from the member, since one wire cannot have two settings.
    view.apply->click();
    QVERIFY(asker.BoxTexts().isEmpty());
    tcSrcSignal expected;
    DbTest::UseLio(expected, 0, 1, 9, true, 0, true);
    QCOMPARE(EntryText(record.lio[0]), EntryText(expected.lio[0]));
    QCOMPARE(view.Wire("LIO 2")->text(1), QString("Member,Alias"));
    // The count is kept beside the joined names and has to grow with them.
    QCOMPARE(view.Wire("LIO 2")->data(1, tcLIOSettingDlg::kRoleUseCount).toInt(), 2);
}

void tst_tcLIOSettingDlg::aliasGroupsTwelfthWireRestrictsTheTree_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored signal") << true;
    // The wizard edits a new alias before it is stored: its wires count all the same.
    QTest::newRow("new signal") << false;
}

// The limit of 12 applies to distinct wires across the whole alias group, not to one signal. The
// member uses 11, so the first Apply reaches the limit, and from then on the tree offers nothing
// but the wires already in use.
void tst_tcLIOSettingDlg::aliasGroupsTwelfthWireRestrictsTheTree()
{
    QFETCH(bool, stored);
    // Two wires more than the limit, so that the shrinking of the tree from 14 rows to 12 can be
    // seen.
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(14)));
    const auto base = Fx::Signal<tcDstSignal>(kUnit, 1, "Base", 0, kAliasSet);
    auto member = Fx::Signal<tcDstSignal>(kUnit, 2, "Member", 0, kAliasSet);
    member.aliasBase = base.id;
    for (size_t n = 0; n < 11; ++n)
        DbTest::UseLio(member, n, uint16_t(n), uint16_t(1000 + n), false);
    auto record = Fx::Signal<tcDstSignal>(kUnit, 3, "Alias", 0, kAliasSet);
    record.aliasBase = base.id;
    QVERIFY(Fx::StoreSignal(false, base));
    QVERIFY(Fx::StoreSignal(false, member));
    if (stored)
        QVERIFY(Fx::StoreSignal(false, record));

    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, false, -1, m_fx.Context());
    const tcView view(dialog);
    QCOMPARE(view.WireRows().size(), 14);
    // The member holds circuits 0 to 10, so the first free wire is circuit 11.
    QCOMPARE(view.Current(), QString("LIO 12"));
    view.output->click();
    view.apply->click();
    QCOMPARE(asker.BoxTexts(), QStringList{kAliasFull});
    QCOMPARE(asker.m_boxes.front().title, QString("Maximum LIOs reached"));
    QCOMPARE(record.lio[0].circuit, uint16_t(11));

    // Only the group's wires are left, with their users.
    QStringList names;
    for (const QTreeWidgetItem* row : view.WireRows())
        names << row->text(0);
    QCOMPARE(names.size(), 12);
    QVERIFY(!names.contains("LIO 13"));
    QCOMPARE(view.Wire("LIO 12")->text(1), QString("Alias"));

    // Sharing a wire of the group keeps the count at 12: no second message.
    view.Select("LIO 1");
    QVERIFY(view.settings->isEnabled());
    // Entry 1 now takes circuit 0 and inherits function 1000 from the member. The record has two
    // entries by now, but the group still uses 12 distinct wires.
    view.apply->click();
    QCOMPARE(asker.BoxTexts().size(), 1);
    QCOMPARE(record.lio[1].circuit, uint16_t(0));
    QCOMPARE(record.lio[1].function, uint16_t(1000));
}

// The limit is already reached when the dialog opens, so the tree is restricted from the start
// and, unlike after an Apply, without a message.
void tst_tcLIOSettingDlg::fullAliasGroupOpensOnItsWiresOnly()
{
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(14)));
    const auto base = Fx::Signal<tcSrcSignal>(kUnit, 1, "Base", 0, kAliasSet);
    auto member = Fx::Signal<tcSrcSignal>(kUnit, 2, "Member", 0, kAliasSet);
    member.aliasBase = base.id;
    for (size_t n = 0; n < 11; ++n)
        DbTest::UseLio(member, n, uint16_t(n), uint16_t(1000 + n), false);
    // The twelfth wire is on a unit the hub does not know.
    DbTest::UseLio(member, 11, 0, 1011, false, Fx::kUnknownUnit);
    // The record itself is not stored; the dialog has to find the other group members through the
    // shared aliasBase.
    QVERIFY(Fx::StoreSignal(true, base));
    QVERIFY(Fx::StoreSignal(true, member));

    auto record = Fx::Signal<tcSrcSignal>(kUnit, 3, "Alias", 0, kAliasSet);
    record.aliasBase = base.id;
    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, true, -1, m_fx.Context());
    const tcView view(dialog);
    QVERIFY(asker.BoxTexts().isEmpty());
    // The second top-level row stands for the unknown unit. Its wire must stay visible because it
    // counts towards the 12: 11 here and 1 there.
    QCOMPARE(view.tree->topLevelItemCount(), 2);
    QCOMPARE(view.tree->topLevelItem(0)->text(0), QString("Unit 5"));
    QCOMPARE(view.tree->topLevelItem(1)->text(0), QString("Trell 40"));
    QCOMPARE(view.WireRows().size(), 12);
    // LIO 12 is free, and with the group full no further wire may be taken, so it is not listed.
    QVERIFY(view.Wire("LIO 12") == nullptr);
    const QTreeWidgetItem* unknown = view.tree->topLevelItem(1)->child(0)->child(0);
    QCOMPARE(unknown->text(0), QString("N/A"));
    // A wire keeps the function its group entry gave it.
    QCOMPARE(view.Wire("LIO 3")->text(4), QString("User 3"));
    // Every wire has a user: adding starts with no wire chosen.
    QCOMPARE(view.Current(), QString("-"));
}

void tst_tcLIOSettingDlg::aliasGroupShortOfTwelveKeepsTheTree_data()
{
    QTest::addColumn<int>("memberWires");
    // Ten wires of the member plus the one applied here make 11, one short of the limit.
    QTest::newRow("eleventh wire") << 10;
}

// Below twelve distinct wires an Apply says nothing and the whole tree stays.
void tst_tcLIOSettingDlg::aliasGroupShortOfTwelveKeepsTheTree()
{
    QFETCH(int, memberWires);
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(14)));
    const auto base = Fx::Signal<tcDstSignal>(kUnit, 1, "Base", 0, kAliasSet);
    auto member = Fx::Signal<tcDstSignal>(kUnit, 2, "Member", 0, kAliasSet);
    member.aliasBase = base.id;
    for (size_t n = 0; n < size_t(memberWires); ++n)
        DbTest::UseLio(member, n, uint16_t(n), uint16_t(1000 + n), false);
    auto record = Fx::Signal<tcDstSignal>(kUnit, 3, "Alias", 0, kAliasSet);
    record.aliasBase = base.id;
    QVERIFY(Fx::StoreSignal(false, base));
    QVERIFY(Fx::StoreSignal(false, member));

    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, false, -1, m_fx.Context());
    const tcView view(dialog);
    QCOMPARE(view.Current(), QStringLiteral("LIO %1").arg(memberWires + 1));
    view.output->click();
    view.apply->click();
    QVERIFY(asker.BoxTexts().isEmpty());
    QCOMPARE(record.lio[0].circuit, uint16_t(memberWires));
    QCOMPARE(view.WireRows().size(), 14);
    QCOMPARE(view.Wire(QStringLiteral("LIO %1").arg(memberWires + 1))->text(1), QString("Alias"));
}

// The two texts are the users listed at the old wire before and after the move.
void tst_tcLIOSettingDlg::editMovesEntryToAnotherWire_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("sole user frees the old wire") << false << "Mic"
                                                  << "";
    QTest::newRow("shared wire keeps its other user") << true << "Member,Mic"
                                                      << "Member";
}

// Edits entry 3, moves it from LIO 1 to LIO 3 and checks both ends: the record keeps the same
// entry with a new circuit, and the old wire loses this signal but no other user.
void tst_tcLIOSettingDlg::editMovesEntryToAnotherWire()
{
    QFETCH(bool, shared);
    QFETCH(QString, before);
    QFETCH(QString, after);

    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(3)));
    const uint32_t set = shared ? kAliasSet : 0;
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic", 0, set);
    // Entry 3 is used while 0 to 2 stay empty, which shows that the index given to the dialog is
    // an entry number and not a count of used entries.
    DbTest::UseLio(record, 3, 0, 12, false);
    if (shared) {
        const auto base = Fx::Signal<tcSrcSignal>(kUnit, 2, "Base", 0, set);
        auto member = Fx::Signal<tcSrcSignal>(kUnit, 3, "Member", 0, set);
        member.aliasBase = base.id;
        record.aliasBase = base.id;
        // Same wire and same function as the record's entry, as is the rule for a wire shared
        // within an alias group.
        DbTest::UseLio(member, 0, 0, 12, false);
        QVERIFY(Fx::StoreSignal(true, base));
        QVERIFY(Fx::StoreSignal(true, member));
    }

    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, true, 3, m_fx.Context());
    const tcView view(dialog);
    QCOMPARE(view.Current(), QString("LIO 1"));
    // The record is not stored, yet "Mic" is listed, so the dialog adds the edited signal to the
    // users it finds in the database.
    QCOMPARE(view.Wire("LIO 1")->text(1), before);
    // A wire several signals use cannot be changed from one of them.
    QCOMPARE(view.settings->isEnabled(), !shared);

    view.Select("LIO 3");
    view.output->click();
    view.apply->click();
    QVERIFY(asker.BoxTexts().isEmpty());
    QCOMPARE(record.lio[3].circuit, uint16_t(2));
    QCOMPARE(view.Wire("LIO 1")->text(1), after);
    // -1 marks a wire that nobody uses. It must be set when the last user leaves, and must not be
    // set while "Member" is still there.
    QCOMPARE(view.Wire("LIO 1")->data(0, tcLIOSettingDlg::kRoleAssignment).toInt() == -1, !shared);
    QCOMPARE(view.Wire("LIO 3")->text(1), QString("Mic"));
    QVERIFY(view.Green("LIO 3"));
    // The panel is reloaded from the entry's new wire.
    QCOMPARE(view.Current(), QString("LIO 3"));
    QVERIFY(view.settings->isEnabled());
}

// `inverted` is the flag expected in the record at the end. It is true only where the change was
// applied, either by the button or by answering Yes.
void tst_tcLIOSettingDlg::closeAsksOnlyAboutUnappliedChanges_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("inverted");

    QTest::newRow("nothing changed") << "" << int(QMessageBox::No) << false << false;
    QTest::newRow("after apply") << "apply" << int(QMessageBox::No) << false << true;
    QTest::newRow("invert changed, no") << "invert" << int(QMessageBox::No) << true << false;
    QTest::newRow("invert changed, yes") << "invert" << int(QMessageBox::Yes) << true << true;
    QTest::newRow("another wire chosen, no") << "wire" << int(QMessageBox::No) << true << false;
}

void tst_tcLIOSettingDlg::closeAsksOnlyAboutUnappliedChanges()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, inverted);

    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(3)));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    DbTest::UseLio(record, 0, 0, 12, false);

    tcScriptedAsker asker;
    // Queued before the dialog can ask. In the cases without a question the answer is simply left
    // over.
    asker.m_boxAnswers << QMessageBox::StandardButton(answer);
    tcLIOSettingDlg dialog(&record, true, 0, m_fx.Context());
    const tcView view(dialog);
    if (action == "wire") {
        // Selecting another wire counts as a change even though nothing else is touched. After the
        // answer No the entry must still be on circuit 0.
        view.Select("LIO 2");
    } else if (!action.isEmpty()) {
        view.invert->click();
        if (action == "apply")
            view.apply->click();
    }
    view.close->click();

    QCOMPARE(asker.BoxTexts(),
             asked ? QStringList{"Do you wish to apply this LIO?"} : QStringList{});
    QCOMPARE(record.lio[0].invert, inverted);
    QCOMPARE(record.lio[0].circuit, uint16_t(0));
    // Closing gives 1 in all these cases, even after No, so the result does not tell the caller
    // whether the record was changed.
    QCOMPARE(dialog.result(), 1);
}

// For a fixed signal the wire, direction and invert flag are locked and the function alone stays
// open. The disabled tree shows just the entry's own wire.
void tst_tcLIOSettingDlg::notEditableShowsOnlyTheEntry()
{
    QVERIFY(m_fx.StartUnit(kUnit, Fx::Wires(3)));
    // Set 1 holds fixed signals; only its first one may be edited.
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 2, "Fixed", 0, 1);
    DbTest::UseLio(record, 0, 1, 12, true, 0, true);

    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, true, 0, m_fx.Context());
    const tcView view(dialog);
    QVERIFY(!view.tree->isEnabled());
    // The row is flat, without unit and group above it, so view.Wire and view.WireRows would not
    // find it.
    QCOMPARE(view.tree->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = view.tree->topLevelItem(0);
    QCOMPARE(row->text(0), QString("LIO 2"));
    QCOMPARE(row->text(1), QString("Fixed"));
    QCOMPARE(row->text(2), QString("Yes"));
    QCOMPARE(row->text(3), QString("Input"));
    QVERIFY(view.settings->isEnabled());
    QVERIFY(view.function->isEnabled());
    QVERIFY(!view.invert->isEnabled());
    QVERIFY(!view.input->isEnabled());
    QVERIFY(!view.output->isEnabled());

    // Only the function may change.
    view.function->SetCurrentFunction(1001);
    view.apply->click();
    // Wire and direction have to come through the Apply unchanged.
    QCOMPARE(record.lio[0].function, uint16_t(1001));
    QCOMPARE(record.lio[0].circuit, uint16_t(1));
    QVERIFY(record.lio[0].input);
}

void tst_tcLIOSettingDlg::formFitsItsSize()
{
    // Two groups on one unit, the second with a circuit of 256, give the tree its full depth for
    // the picture.
    QVERIFY(m_fx.StartUnit(kUnit, {Fx::Wire(0, "In", "Trell LIOs", 4, 1),
                                   Fx::Wire(1, "Out", "Trell LIOs", 5, 2),
                                   Fx::Wire(256, "Soft LIO 1", "Soft LIOs", 1000, 0)}));
    // A second unit with a user of its own shows that the tree spans several units and names the
    // signals of remote ones.
    QVERIFY(m_fx.StartUnit(Fx::kOtherUnit, Fx::Wires(2)));
    auto other = Fx::Signal<tcSrcSignal>(Fx::kOtherUnit, 1, "Remote");
    DbTest::UseLio(other, 0, 1, 30, false, Fx::kOtherUnit);
    QVERIFY(Fx::StoreSignal(true, other));
    auto record = Fx::Signal<tcSrcSignal>(kUnit, 1, "Mic");
    DbTest::UseLio(record, 0, 0, 4, true);

    tcScriptedAsker asker;
    tcLIOSettingDlg dialog(&record, true, -1, m_fx.Context());
    dialog.setWindowTitle("Add - Assign an LIO to Mic");
    // The test platform prints this warning when a window is shown. QtTest also fails the test if
    // an announced message never comes, so this must stay together with the show().
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const tcView view(dialog);
    // Units with software from 1.7.4 on offer their wires to every signal.
    QCOMPARE(view.tree->topLevelItemCount(), 2);
    QCOMPARE(view.Wire("LIO 2")->text(1), QString("Remote"));
    const QRect inside = dialog.rect();
    for (const QWidget* widget :
         {static_cast<QWidget*>(view.tree), static_cast<QWidget*>(view.settings),
          static_cast<QWidget*>(view.apply), static_cast<QWidget*>(view.close)}) {
        // The controls may sit in nested containers, where geometry() would be relative to the
        // parent. Mapping the corner to the dialog makes the areas comparable with its rectangle.
        const QRect area(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
        QVERIFY2(inside.contains(area), qPrintable(widget->objectName()));
    }
    QVERIFY(dialog.grab().save(QCoreApplication::applicationDirPath() + "/tcLIOSettingDlg.png"));
    dialog.hide();
}

QTEST_MAIN(tst_tcLIOSettingDlg)
#include "tst_tcLIOSettingDlg.moc"
