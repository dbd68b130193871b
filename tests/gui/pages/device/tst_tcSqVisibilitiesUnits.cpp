// The Visibilities page in the main window with emulated units 3, 5 and 7, unit 5 with
// controllers: what the unit receives (message 24) when the operator applies to several
// controllers, cancels, applies a list too large for one message, or leaves the page with edits.
#include "gui/pages/device/tcSqVisibilitiesDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcVisTreeWidget.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <vector>

// QFETCH and addColumn() need the enum known to the meta-type system, or the answer column does
// not compile.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

using Sets = tcK7TabSets;
using tIds = std::vector<uint32_t>;

constexpr int kUnit = 5;
constexpr int kWaitMs = 15000;

constexpr uint32_t Unit(uint32_t unit)
{
    // Stands in the expected lists for a unit as a whole: with unit 3 unchecked, the page sends
    // Unit(5) and Unit(7).
    return MakeSigId(unit, 63, 127, 511);
}

// An id of unit 12, which is not present.
constexpr uint32_t Absent(uint32_t number)
{
    // The number runs on into further units once it passes 511, which keeps the ids distinct:
    // Absent(3) is number 3 of unit 12, Absent(600) is number 88 of unit 13. The largest used
    // here, Absent(3799), is number 215 of unit 19, and none of the units 12 to 19 is started.
    return MakeSigId(12 + number / 512, 0, 0, number % 512);
}

// Lists are compared as text so that a failed check prints the ids themselves. The order of the
// ids counts in such a comparison.
QString Hex(const tIds& ids)
{
    QStringList texts;
    for (const uint32_t id : ids)
        texts << QString::number(id, 16);
    return texts.join(' ');
}

tcDbController& Db()
{
    return tcDbController::GetInstance();
}

bool Store(uint32_t dstId, const tIds& visible)
{
    tcIddK7Gui::tcVisibility record;
    record.dstId = dstId;
    record.visibleSrcIds = visible;
    return Db().UpdateVisibility(record);
}

tIds Stored(uint32_t dstId)
{
    tIds ids;
    // The result is dropped: a read that adds nothing leaves the list empty, and the caller's
    // comparison then fails.
    static_cast<void>(Db().GetVisibleSrcIds(dstId, 1, ids));
    return ids;
}

} // namespace

// Each test starts from the window and the stored lists that init() prepares. It edits the tree
// with UncheckUnit3(), presses a button with Click() or changes the page, and then compares what
// Received() collects from the emulator with what Stored() reads from the database. The scripted
// answers to message boxes have to be set before the action that raises the box.
class tst_tcSqVisibilitiesUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void applyToThreeControllers_data();
    void applyToThreeControllers();
    void tooLargeIsRefused();
    void findPrefersASignal();
    void leavingAsksOnce();

private:
    tcSqVisibilitiesDlg& Page() const
    {
        return TrellPage<tcSqVisibilitiesDlg>(Sets::kVisibilitiesPage);
    }
    QListWidget& List() const { return *Child<QListWidget>(Page(), "mpControllerList"); }
    tcVisTreeWidget& Tree() const { return *Child<tcVisTreeWidget>(Page(), "treeWidget_Vis"); }
    void Click(const char* button) const
    {
        QTest::mouseClick(Child<QPushButton>(Page(), button), Qt::LeftButton);
    }
    // Unchecks unit 3 as the operator's click does.
    void UncheckUnit3() const
    {
        QTreeWidgetItem* unit = Tree().FindSquareItem(3);
        unit->setCheckState(0, Qt::Unchecked);
        // setCheckState() emits itemChanged but not itemClicked, so the click signal is sent by
        // hand for whatever the page hangs on it.
        emit Tree().itemClicked(unit, 0);
    }
    // The messages 24 unit 5 received since the last look, and none to the others.
    std::vector<tcIddK7Gui::tcVisibility> Received(int count) const;
    // Sends the current controller's list once more, so that what came before it has arrived.
    [[nodiscard]] bool Flush() const;

    // Unit 5's four destinations, all controllers.
    tIds m_controllers;
};

void tst_tcSqVisibilitiesUnits::initTestCase()
{
    qRegisterMetaType<QMessageBox::StandardButton>();
    QVERIFY(m_fixture.Open());
}

void tst_tcSqVisibilitiesUnits::init()
{
    QVERIFY(StartWindow());
    for (int id : {3, kUnit, 7}) {
        tcEmulatedTrellConfig config =
            tcWindowTestFixture::UnitConfig(uint16_t(id), "Unit " + std::to_string(id));
        // Unit 5 alone gets this flag; its four destinations are the ones the page is expected to
        // list as controllers.
        if (id == kUnit)
            config.featureFlags = tcTrellInfo::kFeatureBit10;
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));
    }
    m_controllers = m_emulator->DestinationIds(kUnit);
    QCOMPARE(m_controllers.size(), size_t(4));
    // Stored earlier: everything visible, and each controller's own id of an absent unit.
    for (size_t k = 0; k < m_controllers.size(); ++k)
        QVERIFY(Store(m_controllers[k], {tcVisTreeWidget::kAllSources, Absent(uint32_t(k))}));

    QVERIFY(SelectUnit(kUnit));
    m_window->tab_sets().set_widget(Sets::kTrellSet)->setCurrentWidget(&Page());
    // The order of the conditions matters: unit 7's item is looked up once three units are in the
    // tree, so the pointer is not used before the item exists.
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        return List().count() == 4 && Tree().topLevelItemCount() == 3 &&
               Tree().FindSquareItem(7)->childCount() > 0;
    }));
    // The page has picked the first controller by itself; later checks on Absent(0) and on the
    // current row build on this.
    QCOMPARE(Page().Controller(), m_controllers[0]);
    // Drops what was sent while the units started, so that the counts in the tests cover their own
    // messages.
    for (int id : {3, kUnit, 7})
        m_emulator->ClearReceived(id);
}

// Waits until unit 5 has the given number of messages, then decodes every one that has come, so a
// surplus can show as a larger size. The list is empty on a timeout and also when unit 3 or 7 got
// such a message; callers therefore check the size before they use an element.
std::vector<tcIddK7Gui::tcVisibility> tst_tcSqVisibilitiesUnits::Received(int count) const
{
    std::vector<tcIddK7Gui::tcVisibility> records;
    if (!m_emulator->WaitForMessage(kUnit, kMsgVisibility, kWaitMs, count))
        return records;
    for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
        if (frame.msgId != kMsgVisibility)
            continue;
        tcIddK7Gui::tcVisibility record;
        record.Decode(frame.body.data(), frame.body.size());
        records.push_back(record);
    }
    for (int id : {3, 7}) {
        for (const tcEmulatedFrame& frame : m_emulator->Received(id))
            if (frame.msgId == kMsgVisibility)
                records.clear();
    }
    // Units 3 and 7 are not cleared here, so a message astray there empties the result of later
    // calls in the same test as well.
    m_emulator->ClearReceived(kUnit);
    return records;
}

bool tst_tcSqVisibilitiesUnits::Flush() const
{
    // Earlier selections are removed first, since otherwise this apply would go to all of them
    // instead of to the current controller alone.
    List().clearSelection();
    List().currentItem()->setSelected(true);
    UncheckUnit3();
    Click("mpApply");
    return Received(1).size() == 1;
}

void tst_tcSqVisibilitiesUnits::applyToThreeControllers_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("confirmed") << QMessageBox::Ok;
    QTest::newRow("cancelled") << QMessageBox::Cancel;
}

// Confirmed, unit 5 receives one message per controller: the tree's list and that controller's
// own stored id of the absent unit. Cancelled, none.
void tst_tcSqVisibilitiesUnits::applyToThreeControllers()
{
    QFETCH(QMessageBox::StandardButton, answer);

    // The tree is edited while row 0 is current; selecting rows with setSelected() afterwards
    // leaves the current row as it is.
    UncheckUnit3();
    for (int row : {0, 1, 2})
        List().item(row)->setSelected(true);
    // The box is answered during the click, so the answer must be waiting before it.
    m_fixture.m_asker->m_boxAnswers = {answer};
    Click("mpApply");
    QCOMPARE(m_fixture.m_asker->BoxTexts(),
             QStringList{"Apply Visibilities to all 3 selected controllers?"});

    if (answer == QMessageBox::Cancel) {
        QVERIFY(Flush());
        // Controller 1 is looked at because Flush() has just applied a new list to the current
        // controller, row 0.
        QCOMPARE(Hex(Stored(m_controllers[1])), Hex({tcVisTreeWidget::kAllSources, Absent(1)}));
        return;
    }
    const std::vector<tcIddK7Gui::tcVisibility> received = Received(3);
    QCOMPARE(received.size(), size_t(3));
    for (size_t k = 0; k < received.size(); ++k) {
        // The stored "all sources" entry gives way to the units still checked, and the absent id
        // stays. For k = 1 the list goes from kAllSources, Absent(1) to Unit(5), Unit(7),
        // Absent(1).
        const tIds expected = {Unit(kUnit), Unit(7), Absent(uint32_t(k))};
        QCOMPARE(received[k].dstId, m_controllers[k]);
        QCOMPARE(Hex(received[k].visibleSrcIds), Hex(expected));
        QVERIFY(received[k].notVisibleSrcIds.empty());
        QCOMPARE(Hex(Stored(m_controllers[k])), Hex(expected));
    }
    // The fourth controller was not selected, so its stored list is still the one from init().
    QCOMPARE(Hex(Stored(m_controllers[3])), Hex({tcVisTreeWidget::kAllSources, Absent(3)}));
}

// The operator is told, nothing reaches the unit and the controller's rows stay.
void tst_tcSqVisibilitiesUnits::tooLargeIsRefused()
{
    // Ids of absent units survive an apply, so the list to send would hold Unit(5), Unit(7) and
    // the 3800 absent ids, 3802 in all.
    tIds stored = {tcVisTreeWidget::kAllSources};
    for (uint32_t number = 0; number < 3800; ++number)
        stored.push_back(Absent(number));
    // Stored before row 3 becomes current, so the page meets the long list when it turns to this
    // controller.
    QVERIFY(Store(m_controllers[3], stored));
    List().setCurrentRow(3);
    UncheckUnit3();
    Click("mpApply");
    QCOMPARE(m_fixture.m_asker->LastBox().title, QString("Visibility List Too Large"));
    QCOMPARE(Stored(m_controllers[3]).size(), stored.size());

    // Back to a controller with a short list, whose apply can go through.
    List().setCurrentRow(0);
    QVERIFY(Flush());
}

void tst_tcSqVisibilitiesUnits::findPrefersASignal()
{
    auto* find = Child<QLineEdit>(Page(), "mpFindSignal");
    // The typed text is in lower case and fits the names of all three units; the search is
    // expected to end on Unit 7.
    QTest::keyClicks(find, "unit");
    QCOMPARE(Tree().currentItem()->text(0), QString("Unit 7"));
    const uint32_t source = m_emulator->SourceIds(kUnit).front();
    // Without this the id would be typed behind "unit".
    find->clear();
    QTest::keyClicks(find, m_app->sig_id_text(source).toLower());
    // The row found must be a signal row carrying the very id, not the row of a unit.
    QCOMPARE(Tree().currentItem()->type(), int(tcVisTreeWidget::kSignalItem));
    QCOMPARE(Tree().currentItem()->data(0, tcVisTreeWidget::kRoleId).toUInt(), source);
}

// Leaving for another page asks once; Cancel sends nothing, Apply sends the edits.
void tst_tcSqVisibilitiesUnits::leavingAsksOnce()
{
    QTabWidget& trellSet = *m_window->tab_sets().set_widget(Sets::kTrellSet);
    QWidget* info = m_window->tab_sets().trell_page(Sets::kTrellInfoPage);
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Apply}) {
        trellSet.setCurrentWidget(&Page());
        // On the second round the page is entered anew, so the edit waits until Controller() has
        // moved off 0xFFFF.
        QVERIFY(tcWindowTestFixture::WaitFor([this] { return Page().Controller() != 0xFFFF; }));
        UncheckUnit3();
        // Boxes of the round before are forgotten, so the comparison below holds for exactly one
        // question per leaving.
        m_fixture.m_asker->m_boxes.clear();
        m_fixture.m_asker->m_boxAnswers = {answer};
        // The question comes up within this call, which is why the answer is set before it and the
        // box is checked without waiting.
        trellSet.setCurrentWidget(info);
        QCOMPARE(m_fixture.m_asker->BoxTexts(), QStringList{"Press \"Apply\" to Apply changes."});
    }
    // The Cancel before sent nothing: the one message is the Apply's.
    const std::vector<tcIddK7Gui::tcVisibility> received = Received(1);
    QCOMPARE(received.size(), size_t(1));
    QCOMPARE(Hex(received[0].visibleSrcIds), Hex({Unit(kUnit), Unit(7), Absent(0)}));
}

QTEST_MAIN(tst_tcSqVisibilitiesUnits)
#include "tst_tcSqVisibilitiesUnits.moc"
