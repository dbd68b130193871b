/*
 * Checks the dialogs that edit what a logic pin does by opening them on a tcPinEntry, working
 * their child widgets and comparing the entry afterwards. init() first rebuilds the signals,
 * salvos and units, because tests change them and the objects holding them live for the whole run.
 * The small helpers turn pins, preset lists and combo boxes into text, so one comparison covers
 * several fields and a failure prints both sides. Several tests run from data rows whose action
 * string is a small script of operator steps.
 */
#include "common/core/LioMessages.h"
#include "common/core/SignalId.h"
#include "gui/db/SignalLabels.h"
#include "gui/pages/device/tcLIOAddPresetDlg.h"
#include "gui/pages/device/tcLIOCfgDlg.h"
#include "gui/pages/device/tcLIOCfgPresetDlg.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using tcPinEntry = tcIddK7Gui::tcPinEntry;
using tcPinPreset = tcIddK7Gui::tcPinPreset;
using tNames = std::vector<std::string>;

constexpr uint32_t kSources = 1;
constexpr uint32_t kDestinations = 0;
// Stored in both signal ids and in the salvo number when an action is switched off. It fits the
// 16-bit salvo number unchanged and prints as ffff in the texts compared below.
constexpr uint32_t kNone = 0xFFFF;

constexpr uint32_t kSrc1 = MakeSigId(5, kSigDevTrell, 0, 1);
constexpr uint32_t kSrc2 = MakeSigId(5, kSigDevTrell, 0, 2);
constexpr uint32_t kDst1 = MakeSigId(5, kSigDevTrell, 0, 3);
// Higher than kDst1 in the first argument but lower in the last. connectionOk() expects kDst1 at
// the top of the list, so the first argument has to weigh more in the order of the ids.
constexpr uint32_t kDst2 = MakeSigId(6, kSigDevTrell, 0, 1);
// A destination the database no longer holds.
constexpr uint32_t kGoneDst = MakeSigId(9, kSigDevTrell, 0, 1);

// Salvos 0, 2, 7 and 255 have connections; salvo 5 lost its last one.
constexpr uint16_t kEmptySalvo = 5;

// Units 3 and 4 take presets; unit 9 has gone.
constexpr int kUnit3 = 3;
constexpr int kUnit4 = 4;
constexpr int kGoneUnit = 9;

const tNames kInputs3 = {"In A", "In B"};
// The gap at index 1 makes a preset's index differ from its place among the names offered: Bright
// is the second name but has index 2.
const tNames kPresets3 = {"Warm", "", "Bright"};

// The record type has to agree with the direction: tcSrcSignal goes with kSources and tcDstSignal
// with kDestinations.
template <class tRecord>
bool AddSignal(uint32_t direction, uint32_t id, const QString& name)
{
    tRecord record;
    record.id = id;
    record.width = 1;
    record.SetName(name.toStdString().c_str());
    return DbTest::Db().AddSignal(direction, record);
}

tcPinPreset Preset(int unit, int input, int preset)
{
    return {uint16_t(unit), uint16_t(input), uint16_t(preset)};
}

// One entry becomes unit/input/preset, and entries keep their list order: unit 4, input 0, preset
// 1 followed by 3, 1, 0 gives "4/0/1 3/1/0". An empty list gives an empty string.
QString Text(const std::list<tcPinPreset>& presets)
{
    QStringList items;
    for (const tcPinPreset& p : presets)
        items << QString("%1/%2/%3").arg(p.unitId).arg(p.processorInput).arg(p.preset);
    return items.join(' ');
}

// The action fields of a pin, to compare whole.
QString Text(const tcPinEntry& pin)
{
    // Signal ids and the salvo number are printed in hexadecimal, so salvo 255 reads ff. The
    // preset text goes in last and contains no percent sign, so it brings in no further
    // placeholder.
    return QString("connect %1 dst %2 src %3 fire %4 salvo %5 presets [%6]")
        .arg(pin.element153)
        .arg(pin.dstId, 0, 16)
        .arg(pin.srcId, 0, 16)
        .arg(pin.element154)
        .arg(pin.salvoNumber, 0, 16)
        .arg(Text(pin.presets));
}

// The combo box's entries as "text=data", "*" after the current one.
QString Entries(const QComboBox& combo)
{
    // With no current entry, currentIndex() is -1 and no star appears. Data that has no text form
    // leaves nothing after the equals sign, as in "In A=".
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i)
        entries << combo.itemText(i) + "=" + combo.itemData(i).toString() +
                       (combo.currentIndex() == i ? "*" : "");
    return entries.join(", ");
}

// Matches the whole text, case included, and takes the first match, so it can't tell apart entries
// of one name. A failed QVERIFY2 returns from this helper alone: the test is marked as failed, but
// the caller's next lines still run.
void Choose(QComboBox& combo, const QString& text)
{
    const int index = combo.findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo.setCurrentIndex(index);
}

// The window has to be exposed before its picture is taken. A non-empty answer from CutTexts()
// returns before the picture is saved beside the test program.
void SaveGrab(QWidget& window, const QString& name)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(ScreenChecks::CutTexts(window), QString());
    QVERIFY(window.grab().save(QCoreApplication::applicationDirPath() + "/" + name));
}

} // namespace

// The three dialogs of a logic pin's actions over the system database, the salvo table and a hub's
// face without links: what each lists, what OK writes into the pin and when OK is refused, that
// Cancel writes nothing, the take-preset table with its placeholders, and the units, inputs and
// presets offered for a preset.
class tst_LIOActionDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    // Drops the scripted handlers with their asker. The handler in
    // presetAddAndEditThroughTheAsker() holds references to that test's locals, which are gone by
    // now.
    void cleanup() { m_asker.reset(); }

    void salvoList();
    void noSalvoWithConnections();
    void salvoOk_data();
    void salvoOk();
    void connectionOk_data();
    void connectionOk();
    void cancelWritesNothing_data();
    void cancelWritesNothing();

    void presetTableNamesAndPlaceholders();
    void presetOkTakesRowsInShownOrder_data();
    void presetOkTakesRowsInShownOrder();
    void presetAddAndEditThroughTheAsker();

    void unitsOffered_data();
    void unitsOffered();
    void unnamedPresetKeepsItsIndex();
    void okNeedsUnitInputAndPreset();
    void editStartsFromTheRow_data();
    void editStartsFromTheRow();
    void unitsWithOneNameToldApart();

    void dialogImages();

private:
    tcPageContext Context() { return TestPageContext(m_units, m_fixture.m_app); }
    // The defaults and the fixed major version 3 make a unit of type 1 with software 3.2.20, the
    // lowest version that unitsOffered() expects to be offered.
    tcSquare& AddPresetUnit(int id, const tNames& inputs, const tNames& presets, uint32_t type = 1,
                            uint16_t minor = 2, uint16_t build = 20)
    {
        tcSquare& unit = m_units.AddUnit(TestAnnouncement(id, type, 3, minor, build));
        unit.State().processorInputNames = inputs;
        unit.State().processorPresetNames = presets;
        return unit;
    }

    mutable tcDbFixture m_fixture;
    tcFakeHubReader m_units;
    std::unique_ptr<tcScriptedAsker> m_asker;
};

void tst_LIOActionDialogs::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

void tst_LIOActionDialogs::init()
{
    m_fixture.Reset();
    m_asker = std::make_unique<tcScriptedAsker>();
    // Signals go in with the higher id first, so a list that merely repeated the order of
    // insertion would fail the order checks in connectionOk().
    for (const auto& [id, name] : {std::pair{kSrc2, "Mic 2"}, {kSrc1, "Mic 1"}})
        QVERIFY(AddSignal<tcSrcSignal>(kSources, id, name));
    for (const auto& [id, name] : {std::pair{kDst2, "Desk 2"}, {kDst1, "Desk 1"}})
        QVERIFY(AddSignal<tcDstSignal>(kDestinations, id, name));

    tcSalvoTable& salvos = m_units.State().salvos;
    salvos.Reset();
    for (const uint16_t number : {255, 7, 2, 0})
        salvos.SetSalvo(number, {{kDst1, kSrc1, false}});
    salvos.SetSalvoName(7, "Studio");

    // Iterates over a list of its own, because RemoveUnit() changes the units while the loop runs.
    for (const int id : QList<int>(m_units.SquareIds()))
        m_units.RemoveUnit(id);
    AddPresetUnit(kUnit3, kInputs3, kPresets3);
    AddPresetUnit(kUnit4, {"Line"}, {"Flat", "Loud"});
}

// Every salvo with connections, by number, the first and the last of the table among them; the
// connection group stays hidden.
void tst_LIOActionDialogs::salvoList()
{
    // A pin as constructed fires no salvo, so no entry is starred and the group starts unticked.
    // Unnamed salvos show their number plus one, padded to three places: 2 reads "Salvo  3" and
    // 255 reads "Salvo256".
    tcPinEntry pin;
    tcLIOCfgDlg dialog(Context(), pin, tcLIOCfgDlg::kFireSalvo);
    // isVisible() is false for a child while its window is hidden. Without show() the check on the
    // salvo group would fail, and the one on the connection group would pass for the wrong reason.
    dialog.show();
    QCOMPARE(Entries(*Child<QComboBox>(dialog, "comboBox_SalvoId")),
             QString("Salvo  1=0, Salvo  3=2, Studio=7, Salvo256=255"));
    QVERIFY(Child<QGroupBox>(dialog, "groupBox_FireSalvo")->isVisible());
    QVERIFY(!Child<QGroupBox>(dialog, "groupBox_FireXYC")->isVisible());
    QVERIFY(!Child<QGroupBox>(dialog, "groupBox_FireSalvo")->isChecked());
}

void tst_LIOActionDialogs::noSalvoWithConnections()
{
    m_units.State().salvos.Reset();
    tcPinEntry pin;
    pin.element154 = true;
    pin.salvoNumber = 7;
    tcLIOCfgDlg dialog(Context(), pin, tcLIOCfgDlg::kFireSalvo);
    const QGroupBox& group = *Child<QGroupBox>(dialog, "groupBox_FireSalvo");
    QCOMPARE(group.title(), QString("Fire Salvo (There are no defined salvos)"));
    QVERIFY(!group.isEnabled());
    QCOMPARE(Child<QComboBox>(dialog, "comboBox_SalvoId")->count(), 0);
    // Nothing to choose: the pin keeps its salvo until the operator cancels.
    QVERIFY(!Child<QPushButton>(dialog, "pushButton_OK")->isEnabled());
}

// What OK writes into a pin that fires salvo `salvo` (when `fire`), after the operator's `action`.
// The connection, hidden in this mode, is one the database no longer lists: it stays as it was.
void tst_LIOActionDialogs::salvoOk_data()
{
    // The action is empty, "untick", "tick", "tick" plus an entry's text, or an entry's text
    // alone. The stored column holds the fire flag and the salvo number in hexadecimal; both parts
    // are needed even where OK is refused, because the test splits them before it looks at
    // okEnabled. Rows must stream exactly the column's type, hence int(kNone) for the int column.
    QTest::addColumn<bool>("fire");
    QTest::addColumn<int>("salvo");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QString>("stored");

    QTest::newRow("listed salvo kept") << true << 7 << ""
                                       << "Studio" << true << "1 7";
    QTest::newRow("another chosen") << true << 7 << "Salvo256"
                                    << "Salvo256" << true << "1 ff";
    QTest::newRow("salvo 0 is a salvo") << true << 0 << ""
                                        << "Salvo  1" << true << "1 0";
    // Unticking leaves Studio showing in the combo box, yet OK stores no salvo: the tick decides,
    // and the choice beneath it is ignored.
    QTest::newRow("untick clears") << true << 7 << "untick"
                                   << "Studio" << true << "0 ffff";
    QTest::newRow("stays off") << false << int(kNone) << ""
                               << "" << true << "0 ffff";
    QTest::newRow("ticked without a choice") << false << int(kNone) << "tick"
                                             << "" << false << "0 ffff";
    QTest::newRow("ticked, then chosen") << false << int(kNone) << "tick Salvo  3"
                                         << "Salvo  3" << true << "1 2";
    // Stores nothing rather than salvo 0, a real salvo.
    QTest::newRow("salvo lost its connections") << true << int(kEmptySalvo) << ""
                                                << "" << false << "1 5";
    QTest::newRow("lost salvo replaced") << true << int(kEmptySalvo) << "Studio"
                                         << "Studio" << true << "1 7";
}

void tst_LIOActionDialogs::salvoOk()
{
    QFETCH(bool, fire);
    QFETCH(int, salvo);
    QFETCH(QString, action);
    QFETCH(QString, shown);
    QFETCH(bool, okEnabled);
    QFETCH(QString, stored);

    tcPinEntry pin;
    pin.element154 = fire;
    pin.salvoNumber = uint16_t(salvo);
    pin.element153 = true;
    pin.dstId = kGoneDst;
    pin.srcId = kSrc2;
    pin.presets = {Preset(kUnit3, 0, 0)};
    const tcPinEntry before = pin;
    // Starts as a full copy, so a dialog that touched the connection or the presets would fail the
    // comparison too.
    tcPinEntry expected = pin;
    const QStringList storedParts = stored.split(' ');
    expected.element154 = storedParts[0] == "1";
    expected.salvoNumber = uint16_t(storedParts[1].toUInt(nullptr, 16));

    tcLIOCfgDlg dialog(Context(), pin, tcLIOCfgDlg::kFireSalvo);
    QGroupBox& group = *Child<QGroupBox>(dialog, "groupBox_FireSalvo");
    QComboBox& salvos = *Child<QComboBox>(dialog, "comboBox_SalvoId");
    QCOMPARE(group.isChecked(), fire);
    // "untick" doesn't begin with "tick", so it falls through to the second branch. mid(5) drops
    // "tick " and leaves the entry to choose; for a bare "tick" that is past the end and gives an
    // empty string, so nothing is chosen.
    if (action.startsWith("tick")) {
        group.setChecked(true);
        action = action.mid(5);
    } else if (action == "untick") {
        group.setChecked(false);
        action.clear();
    }
    if (!action.isEmpty())
        Choose(salvos, action);
    QCOMPARE(salvos.currentText(), shown);

    QPushButton& ok = *Child<QPushButton>(dialog, "pushButton_OK");
    QCOMPARE(ok.isEnabled(), okEnabled);
    // Calls the slot directly, as a disabled button would swallow a click. Where OK is disabled
    // the slot itself must refuse: the result stays at QDialog's initial 0 and the pin keeps its
    // old text.
    dialog.slot_OK_clicked();
    QCOMPARE(dialog.result(), okEnabled ? 1 : 0);
    QCOMPARE(Text(pin), Text(okEnabled ? expected : before));
}

// The same for the momentary connection; the hidden salvo has lost its connections and stays.
void tst_LIOActionDialogs::connectionOk_data()
{
    // The action is a list of steps: tick, untick, dst for the first destination and src for the
    // second source. The stored column holds the connect flag and both ids in hexadecimal. It is
    // read where OK is enabled, so the refused rows leave it empty.
    QTest::addColumn<bool>("connect");
    QTest::addColumn<uint32_t>("dst");
    QTest::addColumn<uint32_t>("src");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QString>("stored");

    QTest::newRow("listed pair kept") << true << kDst2 << kSrc1 << "" << true
                                      << QString("1 %1 %2").arg(kDst2, 0, 16).arg(kSrc1, 0, 16);
    QTest::newRow("untick stores none")
        << true << kDst2 << kSrc1 << "untick" << true << "0 ffff ffff";
    QTest::newRow("stays off") << false << kNone << kNone << "" << true << "0 ffff ffff";
    QTest::newRow("ticked without a choice") << false << kNone << kNone << "tick" << false << "";
    QTest::newRow("ticked, destination only")
        << false << kNone << kNone << "tick dst" << false << "";
    QTest::newRow("ticked, both chosen") << false << kNone << kNone << "tick dst src" << true
                                         << QString("1 %1 %2").arg(kDst1, 0, 16).arg(kSrc2, 0, 16);
    // The source is still listed, but one missing half is enough to keep OK disabled.
    QTest::newRow("destination deleted") << true << kGoneDst << kSrc1 << "" << false << "";
    QTest::newRow("deleted destination replaced")
        << true << kGoneDst << kSrc1 << "dst" << true
        << QString("1 %1 %2").arg(kDst1, 0, 16).arg(kSrc1, 0, 16);
}

void tst_LIOActionDialogs::connectionOk()
{
    QFETCH(bool, connect);
    QFETCH(uint32_t, dst);
    QFETCH(uint32_t, src);
    QFETCH(QString, action);
    QFETCH(bool, okEnabled);
    QFETCH(QString, stored);

    tcPinEntry pin;
    pin.element153 = connect;
    pin.dstId = dst;
    pin.srcId = src;
    // The hidden action names a salvo without connections, so a dialog that checked both actions
    // would refuse OK in the rows that expect it.
    pin.element154 = true;
    pin.salvoNumber = kEmptySalvo;
    const tcPinEntry before = pin;

    tcLIOCfgDlg dialog(Context(), pin, tcLIOCfgDlg::kMomentaryConnection);
    dialog.show();
    QVERIFY(!Child<QGroupBox>(dialog, "groupBox_FireSalvo")->isVisible());
    QGroupBox& group = *Child<QGroupBox>(dialog, "groupBox_FireXYC");
    QComboBox& dsts = *Child<QComboBox>(dialog, "comboBox_DstId");
    QComboBox& srcs = *Child<QComboBox>(dialog, "comboBox_SrcId");
    // Each list in signal id order, whatever the database's own order.
    QCOMPARE(dsts.count(), 2);
    QCOMPARE(dsts.itemData(0).toUInt(), kDst1);
    QCOMPARE(srcs.itemData(1).toUInt(), kSrc2);
    QCOMPARE(srcs.itemText(0), SigLabelById(m_fixture.m_app, DbTest::Db(), true, kSrc1));
    QCOMPARE(group.isChecked(), connect);
    QCOMPARE(dsts.currentIndex() >= 0, connect && dst != kGoneDst);

    // Skipping empty parts turns an empty action into no steps. Otherwise it would give one empty
    // step, which would fall to the last branch and choose a source.
    const QStringList steps = action.split(' ', Qt::SkipEmptyParts);
    for (const QString& step : steps) {
        if (step == "tick" || step == "untick")
            group.setChecked(step == "tick");
        else if (step == "dst")
            dsts.setCurrentIndex(0);
        else
            srcs.setCurrentIndex(1);
    }

    QCOMPARE(Child<QPushButton>(dialog, "pushButton_OK")->isEnabled(), okEnabled);
    dialog.slot_OK_clicked();
    QCOMPARE(dialog.result(), okEnabled ? 1 : 0);
    tcPinEntry expected = before;
    if (okEnabled) {
        const QStringList parts = stored.split(' ');
        expected.element153 = parts[0] == "1";
        expected.dstId = parts[1].toUInt(nullptr, 16);
        expected.srcId = parts[2].toUInt(nullptr, 16);
    }
    QCOMPARE(Text(pin), Text(expected));
}

// Each dialog, changed and then cancelled, ends with 0 and leaves the pin as it was.
void tst_LIOActionDialogs::cancelWritesNothing_data()
{
    QTest::addColumn<int>("dialogKind");
    QTest::newRow("salvo") << 0;
    QTest::newRow("connection") << 1;
    QTest::newRow("presets") << 2;
}

void tst_LIOActionDialogs::cancelWritesNothing()
{
    QFETCH(int, dialogKind);
    tcPinEntry pin;
    pin.element153 = true;
    pin.dstId = kDst1;
    pin.srcId = kSrc1;
    pin.element154 = true;
    pin.salvoNumber = 7;
    pin.presets = {Preset(kUnit3, 1, 2)};
    const QString before = Text(pin);

    std::unique_ptr<QDialog> dialog;
    // Kinds 0 and 1 are cast to the dialog's mode, so they have to match the values of teMode; 2
    // opens the preset dialog.
    if (dialogKind < 2)
        dialog = std::make_unique<tcLIOCfgDlg>(Context(), pin, tcLIOCfgDlg::teMode(dialogKind));
    else
        dialog = std::make_unique<tcLIOCfgPresetDlg>(Context(), pin);
    // Makes a change that OK would have stored as a cleared action or an emptied list.
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>())
        group->setChecked(false);
    // A new QDialog already has the result 0, so a different value is set first: finding 0
    // afterwards shows that Cancel set it.
    dialog->setResult(7);
    QTest::mouseClick(Child<QPushButton>(*dialog, "pushButton_Cancel"), Qt::LeftButton);
    QCOMPARE(dialog->result(), 0);
    QCOMPARE(Text(pin), before);
}

// Names where the unit still has them; otherwise placeholders, with the numbers kept: a gone
// unit, and indexes at and one past the end of the unit's lists.
void tst_LIOActionDialogs::presetTableNamesAndPlaceholders()
{
    tcPinEntry pin;
    pin.presets = {Preset(kUnit3, 1, 2), Preset(kUnit3, 2, 3), Preset(kGoneUnit, 0, 1),
                   Preset(kUnit4, 0, 1)};
    const QString before = Text(pin.presets);
    tcLIOCfgPresetDlg dialog(Context(), pin);
    QVERIFY(Child<QGroupBox>(dialog, "groupBox_preset")->isChecked());
    const QTableWidget& table = *Child<QTableWidget>(dialog, "tableWidget_preset");
    QCOMPARE(table.columnCount(), 3);
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << QString("%1|%2|%3")
                    .arg(table.item(row, 0)->text(), table.item(row, 1)->text(),
                         table.item(row, 2)->text());
    QCOMPARE(rows, QStringList({"Unit 3|In B|Bright", "Unit 3|<input 2>|<preset 3>",
                                "<Trell 9>|<input 0>|<preset 1>", "Unit 4|Line|Loud"}));
    // The numbers can still be read from a row of placeholders, and a row past the last of the
    // four gives zeros.
    QCOMPARE(Text({dialog.GetRow(2)}), QString("9/0/1"));
    QCOMPARE(Text({dialog.GetRow(4)}), QString("0/0/0"));
    QVERIFY(!Child<QPushButton>(dialog, "pushButton_editPreset")->isEnabled());
    QVERIFY(!Child<QPushButton>(dialog, "pushButton_removePreset")->isEnabled());

    dialog.slot_OK_clicked();
    QCOMPARE(dialog.result(), 1);
    QCOMPARE(Text(pin.presets), before);
}

// OK takes the rows in the order the table shows them, after a sort or a removal; with the group
// not ticked it empties the pin's list whatever the table holds.
void tst_LIOActionDialogs::presetOkTakesRowsInShownOrder_data()
{
    // "sort N" clicks the header of column N, and "remove N" selects row N and removes it; both
    // count from 0. Stored entries read unit/input/preset.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("stored");

    QTest::newRow("as given") << ""
                              << "4/0/1 3/1/0 3/0/2";
    // Sorting goes by the names shown, not by the preset indexes: the rows read Loud, Warm and
    // Bright, so the order becomes Bright (3/0/2), Loud (4/0/1), Warm (3/1/0).
    QTest::newRow("sorted by preset") << "sort 2"
                                      << "3/0/2 4/0/1 3/1/0";
    // The two Unit 3 rows compare equal and keep their order, 3/1/0 before 3/0/2. They do so again
    // when a second click on the header reverses the sort.
    QTest::newRow("sorted by unit") << "sort 0"
                                    << "3/1/0 3/0/2 4/0/1";
    QTest::newRow("sorted by unit, descending") << "sort 0 sort 0"
                                                << "4/0/1 3/1/0 3/0/2";
    QTest::newRow("second removed") << "remove 1"
                                    << "4/0/1 3/0/2";
    QTest::newRow("untick") << "untick"
                            << "";
    QTest::newRow("all removed, ticked") << "remove 0 remove 0 remove 0"
                                         << "";
}

void tst_LIOActionDialogs::presetOkTakesRowsInShownOrder()
{
    QFETCH(QString, action);
    QFETCH(QString, stored);

    tcPinEntry pin;
    pin.presets = {Preset(kUnit4, 0, 1), Preset(kUnit3, 1, 0), Preset(kUnit3, 0, 2)};
    tcLIOCfgPresetDlg dialog(Context(), pin);
    QTableWidget& table = *Child<QTableWidget>(dialog, "tableWidget_preset");
    QPushButton& remove = *Child<QPushButton>(dialog, "pushButton_removePreset");
    // An empty action must give no steps here too, since the last branch reads an argument that
    // wouldn't be there. The ++i in the branches takes the number that follows a word, so the loop
    // goes on to the next word.
    const QStringList steps = action.split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i < steps.size(); ++i) {
        if (steps[i] == "untick") {
            Child<QGroupBox>(dialog, "groupBox_preset")->setChecked(false);
        } else if (steps[i] == "sort") {
            QHeaderView& header = *table.horizontalHeader();
            const int section = steps[++i].toInt();
            QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                              QPoint(header.sectionViewportPosition(section) + 5, 5));
        } else {
            table.selectRow(steps[++i].toInt());
            QVERIFY(remove.isEnabled());
            QVERIFY(Child<QPushButton>(dialog, "pushButton_editPreset")->isEnabled());
            QTest::mouseClick(&remove, Qt::LeftButton);
        }
    }
    dialog.slot_OK_clicked();
    QCOMPARE(dialog.result(), 1);
    QCOMPARE(Text(pin.presets), stored);
}

// Add appends what the preset dialog returned; Edit starts it from the current row and rewrites
// that row from it; a cancelled preset dialog changes no row.
void tst_LIOActionDialogs::presetAddAndEditThroughTheAsker()
{
    tcPinEntry pin;
    pin.presets = {Preset(kUnit3, 1, 2)};
    tcLIOCfgPresetDlg dialog(Context(), pin);
    QString started;
    int answer = 1;
    // Takes the place of the preset dialog's exec(). It notes what the dialog showed on opening,
    // chooses unit 4, its Line input (entry 1, after the empty one) and Loud, and returns answer
    // as the dialog's result. answer is captured by reference, so the test switches between OK and
    // Cancel by setting it.
    m_asker->m_dialogs["tcLIOAddPresetDlgClass"] = [&](QDialog& shown) {
        QStringList texts = {Child<QGroupBox>(shown, "groupBox")->title()};
        for (const char* name : {"comboBox_trell", "comboBox_input", "comboBox_preset"})
            texts << Child<QComboBox>(shown, name)->currentText();
        started = texts.join('|');
        Choose(*Child<QComboBox>(shown, "comboBox_trell"), "Unit 4");
        Child<QComboBox>(shown, "comboBox_input")->setCurrentIndex(1);
        Choose(*Child<QComboBox>(shown, "comboBox_preset"), "Loud");
        return answer;
    };
    QTableWidget& table = *Child<QTableWidget>(dialog, "tableWidget_preset");

    QTest::mouseClick(Child<QPushButton>(dialog, "pushButton_addPreset"), Qt::LeftButton);
    QCOMPARE(started, QString("LIO Add Preset|||"));
    answer = 0;
    QTest::mouseClick(Child<QPushButton>(dialog, "pushButton_addPreset"), Qt::LeftButton);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.item(1, 2)->text(), QString("Loud"));

    // Without a current row Edit asks nothing.
    dialog.slot_editPreset();
    QCOMPARE(m_asker->m_dialogsRun.size(), 2);

    // The first Edit is cancelled and the row keeps Bright; the second returns 1 and turns it into
    // 4/0/1. That equals the row Add appended, and both are stored: duplicates aren't merged.
    table.selectRow(0);
    QTest::mouseClick(Child<QPushButton>(dialog, "pushButton_editPreset"), Qt::LeftButton);
    QCOMPARE(started, QString("LIO Edit Preset|Unit 3|In B|Bright"));
    QCOMPARE(table.item(0, 2)->text(), QString("Bright"));
    answer = 1;
    QTest::mouseClick(Child<QPushButton>(dialog, "pushButton_editPreset"), Qt::LeftButton);
    QCOMPARE(table.rowCount(), 2);

    dialog.slot_OK_clicked();
    QCOMPARE(Text(pin.presets), QString("4/0/1 4/0/1"));
}

// A unit is offered when its type can take presets, its software is 3.2.20 or later (major,
// minor, build in that order) and it reported input and preset names.
void tst_LIOActionDialogs::unitsOffered_data()
{
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("inputs");
    QTest::addColumn<bool>("presets");
    QTest::addColumn<bool>("offered");

    QTest::newRow("3.2.20") << 1u << 3 << 2 << 20 << true << true << true;
    QTest::newRow("3.2.19") << 1u << 3 << 2 << 19 << true << true << false;
    // The build number counts within equal major and minor numbers: 3.1.99 is refused in spite of
    // its build, while 3.3.0 passes with build 0.
    QTest::newRow("3.1.99, build above") << 1u << 3 << 1 << 99 << true << true << false;
    QTest::newRow("3.3.0") << 1u << 3 << 3 << 0 << true << true << true;
    QTest::newRow("2.9.99") << 1u << 2 << 9 << 99 << true << true << false;
    QTest::newRow("4.0.0") << 1u << 4 << 0 << 0 << true << true << true;
    QTest::newRow("type 12") << 12u << 3 << 7 << 0 << true << true << true;
    QTest::newRow("type 5") << 5u << 3 << 7 << 0 << true << true << false;
    QTest::newRow("no inputs") << 1u << 3 << 7 << 0 << false << true << false;
    QTest::newRow("no presets") << 1u << 3 << 7 << 0 << true << false << false;
}

void tst_LIOActionDialogs::unitsOffered()
{
    QFETCH(uint32_t, type);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(bool, inputs);
    QFETCH(bool, presets);
    QFETCH(bool, offered);

    tcSquare& unit = m_units.AddUnit(
        TestAnnouncement(7, type, uint16_t(major), uint16_t(minor), uint16_t(build)));
    unit.State().processorInputNames = inputs ? tNames{"In"} : tNames{};
    unit.State().processorPresetNames = presets ? tNames{"P"} : tNames{};
    // Preset(0, 0, 0) stands for a new entry: the unit box opens on its empty first entry, whose
    // data is 0.
    tcLIOAddPresetDlg dialog(Context(), Preset(0, 0, 0));
    QCOMPARE(Entries(*Child<QComboBox>(dialog, "comboBox_trell")),
             QString("=0*, Unit 3=3, Unit 4=4") + (offered ? ", Unit 7=7" : ""));
}

// An empty name is not offered, and the names after it keep their indexes.
void tst_LIOActionDialogs::unnamedPresetKeepsItsIndex()
{
    tcLIOAddPresetDlg dialog(Context(), Preset(0, 0, 0));
    Choose(*Child<QComboBox>(dialog, "comboBox_trell"), "Unit 3");
    // The empty preset entry carries -1, as 0 is a real index: Warm is entry 1 in the box but has
    // data 0.
    QCOMPARE(Entries(*Child<QComboBox>(dialog, "comboBox_input")), QString("=*, In A=, In B="));
    QCOMPARE(Entries(*Child<QComboBox>(dialog, "comboBox_preset")),
             QString("=-1*, Warm=0, Bright=2"));
}

// OK waits for a unit, an input and a preset other than the empty first entries; going back to
// an empty entry, or to another unit, disables it again.
void tst_LIOActionDialogs::okNeedsUnitInputAndPreset()
{
    tcLIOAddPresetDlg dialog(Context(), Preset(0, 0, 0));
    QCOMPARE(Child<QGroupBox>(dialog, "groupBox")->title(), QString("LIO Add Preset"));
    QComboBox& trells = *Child<QComboBox>(dialog, "comboBox_trell");
    QComboBox& inputs = *Child<QComboBox>(dialog, "comboBox_input");
    QComboBox& presets = *Child<QComboBox>(dialog, "comboBox_preset");
    const QPushButton& ok = *Child<QPushButton>(dialog, "pushButton_OK");
    QVERIFY(!ok.isEnabled());
    QCOMPARE(inputs.count(), 0);

    // The unit comes first because the other two lists are empty until one is chosen. After that,
    // input and preset can be chosen in either order.
    Choose(trells, "Unit 3");
    QVERIFY(!ok.isEnabled());
    Choose(presets, "Bright");
    QVERIFY(!ok.isEnabled());
    Choose(inputs, "In B");
    QVERIFY(ok.isEnabled());
    QCOMPARE(Text({dialog.GetEntry()}), QString("3/1/2"));

    inputs.setCurrentIndex(0);
    QVERIFY(!ok.isEnabled());
    dialog.slot_OK_clicked();
    QCOMPARE(dialog.result(), 0);
    inputs.setCurrentIndex(1);
    QVERIFY(ok.isEnabled());

    // A new unit refills both lists and drops the old choices; input 1 and preset 2 of unit 3
    // don't exist on unit 4.
    Choose(trells, "Unit 4");
    QVERIFY(!ok.isEnabled());
    QCOMPARE(Entries(presets), QString("=-1*, Flat=0, Loud=1"));
    trells.setCurrentIndex(0);
    QVERIFY(!ok.isEnabled());
    QCOMPARE(inputs.count() + presets.count(), 0);

    Choose(trells, "Unit 4");
    Choose(inputs, "Line");
    Choose(presets, "Flat");
    // mouseClick() takes a non-const widget, hence the cast. Input 0 and preset 0 are real choices
    // and must not be mistaken for the empty entries.
    QTest::mouseClick(const_cast<QPushButton*>(&ok), Qt::LeftButton);
    QCOMPARE(dialog.result(), 1);
    QCOMPARE(Text({dialog.GetEntry()}), QString("4/0/0"));
}

// Editing starts from the row's unit, input and preset where they can still be chosen; the
// empty entries stand for what cannot, and OK then waits for a choice.
void tst_LIOActionDialogs::editStartsFromTheRow_data()
{
    // Unit 3 has inputs 0 and 1 and presets 0 to 2, with preset 1 unnamed. A blank part in the
    // shown column means that the box has no real choice.
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("okEnabled");

    QTest::newRow("all there") << kUnit3 << 1 << 2 << "Unit 3|In B|Bright" << true;
    QTest::newRow("first input and preset") << kUnit3 << 0 << 0 << "Unit 3|In A|Warm" << true;
    QTest::newRow("input one past") << kUnit3 << 2 << 0 << "Unit 3||Warm" << false;
    QTest::newRow("unnamed preset") << kUnit3 << 0 << 1 << "Unit 3|In A|" << false;
    QTest::newRow("preset one past") << kUnit3 << 0 << 3 << "Unit 3|In A|" << false;
    QTest::newRow("unit gone") << kGoneUnit << 0 << 0 << "||" << false;
}

void tst_LIOActionDialogs::editStartsFromTheRow()
{
    QFETCH(int, unit);
    QFETCH(int, input);
    QFETCH(int, preset);
    QFETCH(QString, shown);
    QFETCH(bool, okEnabled);

    tcLIOAddPresetDlg dialog(Context(), Preset(unit, input, preset));
    QCOMPARE(Child<QGroupBox>(dialog, "groupBox")->title(), QString("LIO Edit Preset"));
    QCOMPARE(QString("%1|%2|%3")
                 .arg(Child<QComboBox>(dialog, "comboBox_trell")->currentText(),
                      Child<QComboBox>(dialog, "comboBox_input")->currentText(),
                      Child<QComboBox>(dialog, "comboBox_preset")->currentText()),
             shown);
    QCOMPARE(Child<QPushButton>(dialog, "pushButton_OK")->isEnabled(), okEnabled);
}

// Two units of one name each offer their own inputs and presets.
void tst_LIOActionDialogs::unitsWithOneNameToldApart()
{
    // Both units now read Unit 3, so a lookup by text could return the wrong one; the unit id in
    // the entry's data tells them apart.
    m_units.Square(kUnit4)->SetName("Unit 3");
    tcLIOAddPresetDlg dialog(Context(), Preset(kUnit4, 0, 1));
    QCOMPARE(Entries(*Child<QComboBox>(dialog, "comboBox_preset")),
             QString("=-1, Flat=0, Loud=1*"));
    QComboBox& trells = *Child<QComboBox>(dialog, "comboBox_trell");
    // Entry 1 follows the empty one and is unit 3. The text doesn't change with the switch, yet
    // the inputs must.
    trells.setCurrentIndex(1);
    QCOMPARE(Entries(*Child<QComboBox>(dialog, "comboBox_input")), QString("=*, In A=, In B="));
    QCOMPARE(trells.currentData().toInt(), kUnit3);
}

// Saves pictures for a person to look at. No button is pressed, so one pin serves throughout, and
// the blocks destroy a dialog before the next one is built.
void tst_LIOActionDialogs::dialogImages()
{
    tcPinEntry pin;
    pin.element154 = true;
    pin.salvoNumber = 7;
    pin.element153 = true;
    pin.dstId = kDst2;
    pin.srcId = kSrc1;
    pin.presets = {Preset(kUnit3, 1, 2), Preset(kGoneUnit, 0, 1), Preset(kUnit4, 0, 1)};
    {
        tcLIOCfgDlg dialog(Context(), pin, tcLIOCfgDlg::kFireSalvo);
        SaveGrab(dialog, "lio-cfg-salvo.png");
    }
    {
        tcLIOCfgDlg dialog(Context(), pin, tcLIOCfgDlg::kMomentaryConnection);
        SaveGrab(dialog, "lio-cfg-connection.png");
    }
    {
        // Comes after the other two tcLIOCfgDlg pictures because the first of them needs the
        // salvos.
        m_units.State().salvos.Reset();
        tcLIOCfgDlg dialog(Context(), pin, tcLIOCfgDlg::kFireSalvo);
        SaveGrab(dialog, "lio-cfg-no-salvos.png");
    }
    // The two dialogs that keep their form's size say so on a screen without a window manager.
    for (int i = 0; i < 2; ++i)
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    {
        // The two messages expected above have to arrive, one from this dialog and one from the
        // next, or Qt Test fails the test.
        tcLIOCfgPresetDlg dialog(Context(), pin);
        Child<QTableWidget>(dialog, "tableWidget_preset")->selectRow(1);
        SaveGrab(dialog, "lio-cfg-presets.png");
    }
    {
        tcLIOAddPresetDlg dialog(Context(), Preset(kUnit3, 1, 2));
        SaveGrab(dialog, "lio-add-preset.png");
    }
}

QTEST_MAIN(tst_LIOActionDialogs)
#include "tst_LIOActionDialogs.moc"
