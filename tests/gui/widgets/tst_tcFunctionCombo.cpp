/*
 * Drives the function combo box over the catalogue of fake units: how the list is filled, how a
 * function code selects an entry, and how a rename runs from context menu to catalogue. The fake
 * units are opened once and reset before each test, since the tests write user names into their
 * shared state. A rename needs two answers: tcAnsweredCombo stands in for the menu, and a handler
 * placed in tcScriptedAsker by AnswerRename stands in for the question. Both note what they were
 * shown, so a test can also tell that a step was not reached.
 */
#include "gui/widgets/tcFunctionCombo.h"

#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "tests/support/tcLioFakeUnits.h"
#include "tests/support/tcScriptedAsker.h"

#include <QInputDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {

using Fx = tcLioFakeUnits;
// The key under which the scripted asker finds the handler for the rename question.
const char* const kRenameDialog = "RenameFunction";

// The combo whose context menu is answered by the test: the menu's texts are noted and its action
// is chosen or not.
class tcAnsweredCombo : public tcFunctionCombo
{
public:
    // Replaces the running of the menu, so no popup waits for a click; the return value tells the
    // combo whether the rename action was chosen.
    bool RunMenu(QMenu& menu, const QPoint&) override
    {
        for (const QAction* action : menu.actions())
            m_menus << action->text();
        return m_choose;
    }

    QStringList m_menus;
    bool m_choose = true;
};

// Answers the rename question with `name`, or cancels it when `accept` is false; notes the
// question's title and label.
void AnswerRename(tcScriptedAsker& asker, QStringList& asked, const QString& name,
                  bool accept = true)
{
    // The handler keeps a reference to asked, so the caller's list must live as long as the asker
    // may call it; name and accept are copied.
    asker.m_dialogs[kRenameDialog] = [&asked, name, accept](QDialog& dialog) {
        // The cast is unchecked, so the dialog that comes under this key has to be a QInputDialog.
        auto& ask = static_cast<QInputDialog&>(dialog);
        // The proposed text must be noted before setTextValue replaces it.
        asked << ask.windowTitle() + "|" + ask.labelText() + "|" + ask.textValue();
        // The name is typed in even when the question is then cancelled, so a combo that ignored
        // the result would be caught by the rename.
        ask.setTextValue(name);
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

} // namespace

class tst_tcFunctionCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void listsBuiltInThenUserFunctions();
    void setCurrentFunctionOfUnlistedCode();
    void renameSendsTheFunctionAndSurvivesRefill();
    void refillKeepsTheCurrentFunction_data();
    void refillKeepsTheCurrentFunction();
    void renameNotDone_data();
    void renameNotDone();

private:
    Fx m_fx;
};

void tst_tcFunctionCombo::initTestCase()
{
    QVERIFY(m_fx.Open());
}

void tst_tcFunctionCombo::init()
{
    m_fx.Reset();
    m_fx.Units().State().lioFunctions.Refresh();
}

void tst_tcFunctionCombo::cleanup()
{
    m_fx.Stop();
}

void tst_tcFunctionCombo::cleanupTestCase()
{
    m_fx.Close();
}

void tst_tcFunctionCombo::listsBuiltInThenUserFunctions()
{
    // User codes start at 1000 and there are 500 of them, so 1499 is the last and must land at the
    // end of the list, at index 641.
    m_fx.Units().State().lioFunctions.SetUserName(1499, "Last one", 0, false);
    tcFunctionCombo combo;
    // Made from a form, the combo is empty until it has its context.
    QCOMPARE(combo.count(), 0);
    combo.Init(m_fx.Context());
    QCOMPARE(combo.count(), 142 + 500);
    QCOMPARE(combo.itemText(0), QString("Machine Start"));
    QCOMPARE(combo.itemData(0).toInt(), 0);
    QCOMPARE(combo.GetCurrentFunction(), 0);
    // Take Preset 11 follows Take Preset 10, whatever their codes.
    const int preset10 = combo.findText("Take Preset 10");
    QCOMPARE(combo.itemText(preset10 + 1), QString("Take Preset 11"));
    // The 142 built-in functions take the indexes 0 to 141, so index 142 is the first user
    // function, code 1000.
    QCOMPARE(combo.itemData(142).toInt(), 1000);
    QCOMPARE(combo.itemText(142), QString("User 1"));
    QCOMPARE(combo.itemText(combo.count() - 1), QString("Last one"));
}

void tst_tcFunctionCombo::setCurrentFunctionOfUnlistedCode()
{
    tcFunctionCombo combo;
    combo.Init(m_fx.Context());
    combo.SetCurrentFunction(1005);
    QCOMPARE(combo.GetCurrentFunction(), 1005);
    // A code without an entry leaves nothing current, rather than keeping 1005 from the call
    // before.
    combo.SetCurrentFunction(0xFFFF);
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.GetCurrentFunction(), -1);
    // Built-in codes have gaps: 3 is less than the 142 built-in entries but is not listed, so it
    // is no index and still gives -1.
    combo.SetCurrentFunction(3);
    QCOMPARE(combo.GetCurrentFunction(), -1);
}

void tst_tcFunctionCombo::renameSendsTheFunctionAndSurvivesRefill()
{
    // The 1 and the true are the unconnected state and the shared flag; the checks further down
    // show that a rename changes neither.
    m_fx.Units().State().lioFunctions.SetUserName(1005, "Door", 1, true);
    // A hub without units, for its LIO data; no senders, so nothing goes out.
    tcSystemState hubState;
    tcSquareManager hub(hubState, tcDbController::GetInstance());
    tcPageContext context = m_fx.Context();
    // The hub has to be in the context before Init() gets it, as its signal is what rebuilds the
    // list at the end of the test. It is declared before the combo and so outlives it.
    context.hub = &hub;

    tcScriptedAsker asker;
    QStringList asked;
    AnswerRename(asker, asked, "Door Bell");
    tcAnsweredCombo combo;
    combo.Init(context);
    QSignalSpy names(&combo, &tcFunctionCombo::sig_lio_function_name_change);
    QSignalSpy sent(&combo, &tcFunctionCombo::sig_lio_function_change);
    combo.SetCurrentFunction(1005);
    // Menu, question and rename all run inside this emit, so the results can be checked straight
    // after it.
    emit combo.customContextMenuRequested(QPoint(5, 5));

    QCOMPARE(combo.m_menus, QStringList{"Rename Function: Door"});
    QCOMPARE(asked, QStringList{"Rename Function|Function name:|Door"});
    QCOMPARE(combo.currentText(), QString("Door Bell"));
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.front().at(0).toInt(), 1005);
    QCOMPARE(names.front().at(1).toString(), QString("Door Bell"));
    const tcLioFuncEntry* entry = m_fx.Units().State().lioFunctions.Lookup(1005);
    QCOMPARE(QString::fromStdString(entry->name), QString("Door Bell"));
    QCOMPARE(entry->unconnectedState, 1u);
    // The function goes to the senders once, which send it to the route master as the catalogue
    // holds it: renamed, still shared.
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.front().at(0).toInt(), 1005);
    QVERIFY(entry->shared);

    // LIO data from a unit rebuild the list, with the new name, and keep the function current.
    emit hub.sig_square_lio_data();
    QCOMPARE(combo.GetCurrentFunction(), 1005);
    QCOMPARE(combo.currentText(), QString("Door Bell"));
}

void tst_tcFunctionCombo::refillKeepsTheCurrentFunction_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kept");

    // A code that is not at index 0, so a refill that simply falls back to the first entry would
    // fail.
    QTest::newRow("built-in function past the first") << 36 << 36;
    QTest::newRow("user function") << 1499 << 1499;
    QTest::newRow("no entry current stays so") << 0xFFFF << -1;
}

void tst_tcFunctionCombo::refillKeepsTheCurrentFunction()
{
    QFETCH(int, code);
    QFETCH(int, kept);

    tcFunctionCombo combo;
    combo.Init(m_fx.Context());
    combo.SetCurrentFunction(code);
    // The spy starts after the selection above, so it holds only the changes made by the refill.
    // The overload is named because currentIndexChanged may also exist with a QString.
    QSignalSpy changes(&combo, qOverload<int>(&QComboBox::currentIndexChanged));
    combo.slot_square_lio_data();
    QCOMPARE(combo.count(), 142 + 500);
    QCOMPARE(combo.GetCurrentFunction(), kept);
    // Owners hear of the refill and find the same entry current.
    QVERIFY(!changes.isEmpty());
    // A refill may signal several indexes on its way; only the last one has to match, and for
    // 0xFFFF that is -1.
    QCOMPARE(changes.back().front().toInt(), combo.currentIndex());
}

void tst_tcFunctionCombo::renameNotDone_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("menu");

    // Without a menu the other answers are never used; "Duck" would show up if the rename ran all
    // the same.
    QTest::newRow("built-in function: no menu") << 36 << true << true << "Duck" << false;
    QTest::newRow("menu left") << 1005 << false << true << "Door" << true;
    QTest::newRow("question cancelled") << 1005 << true << false << "Door" << true;
    QTest::newRow("empty name") << 1005 << true << true << "" << true;
}

void tst_tcFunctionCombo::renameNotDone()
{
    QFETCH(int, code);
    QFETCH(bool, choose);
    QFETCH(bool, accept);
    QFETCH(QString, name);
    QFETCH(bool, menu);

    tcScriptedAsker asker;
    QStringList asked;
    AnswerRename(asker, asked, name, accept);
    tcAnsweredCombo combo;
    combo.Init(m_fx.Context());
    combo.m_choose = choose;
    QSignalSpy changes(&combo, &tcFunctionCombo::sig_lio_function_change);
    combo.SetCurrentFunction(code);
    const QString before = combo.currentText();
    emit combo.customContextMenuRequested(QPoint(5, 5));

    QCOMPARE(combo.m_menus.size(), menu ? 1 : 0);
    // The question comes only after a menu whose action was chosen, so it is counted for a
    // cancelled question and an empty name but not for a menu that was left.
    QCOMPARE(asked.size(), menu && choose ? 1 : 0);
    QCOMPARE(combo.currentText(), before);
    // The catalogue is read as well as the combo, since a rename could reach one without the
    // other.
    QCOMPARE(m_fx.Units().State().GetLioFunctionName(uint16_t(code)), before);
    QCOMPARE(changes.count(), 0);
    // An empty name is dropped silently, with no message box.
    QVERIFY(asker.BoxTexts().isEmpty());
}

QTEST_MAIN(tst_tcFunctionCombo)
#include "tst_tcFunctionCombo.moc"
