/*
 * Drives the page and its pick dialog without an operator. Each test fills the salvo table in
 * m_units, which the page reads as its mirror, then calls MakePage, which connects the recorders
 * and refreshes. Queue holds the picks that the handler installed in init feeds to the pick
 * dialog, and m_asker holds the answers to message boxes; both must be queued before the call that
 * opens the dialog or box. Tests then compare the table rows as text, and m_sent for the messages
 * the page would send.
 */
#include "gui/crosspoint/tcSysConnectionsDlg.h"

#include "common/core/SignalId.h"
#include "gui/crosspoint/tcAssocConnDlg.h"
#include "tests/support/AssocConnections.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <deque>
#include <memory>

using namespace DbTest;

namespace {

constexpr uint32_t kNone = 0xFFFF;
// Sources and destinations share the same numbers: kSrc[0] and kDst[0] both read 400001 in hex. In
// the recorded texts only the position tells which one is meant.
const uint32_t kSrc[] = {MakeSigId(1, 0, 0, 1), MakeSigId(1, 0, 0, 2), MakeSigId(1, 0, 0, 3)};
const uint32_t kDst[] = {MakeSigId(1, 0, 0, 1), MakeSigId(1, 0, 0, 2), MakeSigId(1, 0, 0, 3)};

// What the operator picks in one run of the pick dialog; a pick that is not accepted cancels.
struct tcPick
{
    // Picks are written as brace lists, so the order of the fields matters: destination first,
    // then source.
    uint32_t dst;
    uint32_t src;
    bool lock = false;
    bool accept = true;
};

QString Cell(const QTableWidget& table, int row, int column)
{
    const QTableWidgetItem* item = table.item(row, column);
    return item == nullptr ? QStringLiteral("<none>") : item->text();
}

// Joins the first three columns of each row, so a whole table compares as one list. A trigger row
// reads destination, source, number of connections, as in "PGM|Mic|2"; a connection row ends in
// its lock, as in "Phone|Talk|No".
QStringList Rows(const QTableWidget& table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << Cell(table, row, 0) + "|" + Cell(table, row, 1) + "|" + Cell(table, row, 2);
    return rows;
}

// The trigger is written destination first, its connections source first. Trigger kDst[0]/kSrc[0]
// with a locked connection from kSrc[1] to kDst[1] gives "add 400001/400001 [400002>400002L]"; an
// empty list gives "[]".
QString Sent(const tcAssociatedConnections& record)
{
    QStringList connections;
    for (const tcConnection& connection : record.connections)
        connections << QStringLiteral("%1>%2%3")
                           .arg(connection.srcId, 0, 16)
                           .arg(connection.dstId, 0, 16)
                           .arg(connection.lockOverride ? "L" : "");
    return QStringLiteral("add %1/%2 [%3]")
        .arg(record.triggerDstId, 0, 16)
        .arg(record.triggerSrcId, 0, 16)
        .arg(connections.join(' '));
}

} // namespace

// The "Associated Connections" page over the application's mirror: what it lists, what its
// buttons change and what reaches the system master (messages 63 and 62, recorded from its
// signals), and the pick dialog in its four modes.
class tst_tcSysConnectionsDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { m_db.Close(); }

    void pickDialog_data();
    void pickDialog();
    void refreshListsTheMirror();
    void noRouteMasterShowsWhy();
    void addTriggerAndDuplicate();
    void tenConnectionsAtMost();
    void editTriggerAppliesAsOne_data();
    void editTriggerAppliesAsOne();
    void removingTheLastConnectionCanBeApplied();
    void switchingAsksToApply_data();
    void switchingAsksToApply();
    void removeTrigger();
    void grabPage();

private:
    void Queue(std::initializer_list<tcPick> picks);
    void MakePage();
    // The connects table's rows as Sent writes connections.
    QStringList TableConnections() const;

    tcDbFixture m_db;
    // The route master (unit 1) is listed unless a test takes it away.
    tcFakeHubReader m_units;
    std::unique_ptr<tcScriptedAsker> m_asker;
    // Used from the front, one for each pick dialog that opens. A pick left over would go to the
    // next dialog, so a test that expects no dialog has to clear it.
    std::deque<tcPick> m_picks;
    std::unique_ptr<tcSysConnectionsDlg> m_page;
    // Both of the page's messages in order, as texts.
    QStringList m_sent;
};

void tst_tcSysConnectionsDlg::initTestCase()
{
    QVERIFY(m_db.Open());
}

void tst_tcSysConnectionsDlg::init()
{
    // Runs before each test function and each data row. Database, units and mirror outlive a test,
    // so everything a test may have changed is put back here, including the unit that
    // noRouteMasterShowsWhy removes.
    m_db.Reset();
    m_units.AddUnit(1);
    m_units.SetRouteMasterId(1);
    m_units.State() = tcSystemState();
    m_db.m_app.set_sig_label_style(0);
    // These names make up the row texts: index 0 is PGM and Mic, index 1 Phone and Talk, index 2
    // Tally and Music, destination first.
    QVERIFY(Db().UpdateSignalList(SrcChunk({SignalRecord<tcSrcSignal>(kSrc[0], "Mic"),
                                            SignalRecord<tcSrcSignal>(kSrc[1], "Talk"),
                                            SignalRecord<tcSrcSignal>(kSrc[2], "Music")},
                                           true, true)));
    QVERIFY(Db().UpdateDstSignalList(DstChunk({SignalRecord<tcDstSignal>(kDst[0], "PGM"),
                                               SignalRecord<tcDstSignal>(kDst[1], "Phone"),
                                               SignalRecord<tcDstSignal>(kDst[2], "Tally")},
                                              true, true)));
    m_asker = std::make_unique<tcScriptedAsker>();
    // Plays the operator whenever the pick dialog is run. It sets the real widgets and clicks the
    // real button, so the dialog's own checks decide the result. With no pick queued it returns 0,
    // the same as a cancel.
    m_asker->m_dialogs["tcAssocConnDlg"] = [this](QDialog& dialog) {
        if (m_picks.empty())
            return 0;
        // Copied, not referenced, because pop_front destroys the element.
        const tcPick pick = m_picks.front();
        m_picks.pop_front();
        auto* dst = dialog.findChild<QComboBox*>("comboBox_DstId");
        auto* src = dialog.findChild<QComboBox*>("comboBox_SrcId");
        // The entry is found by its id and not by its text. An id that is not listed gives index
        // -1, which leaves the box with nothing chosen.
        dst->setCurrentIndex(dst->findData(pick.dst));
        src->setCurrentIndex(src->findData(pick.src));
        dialog.findChild<QCheckBox*>("checkBox_lock")->setChecked(pick.lock);
        dialog.findChild<QPushButton*>(pick.accept ? "pushButton_OK" : "pushButton_Cancel")
            ->click();
        return dialog.result();
    };
    m_sent.clear();
    m_picks.clear();
}

void tst_tcSysConnectionsDlg::cleanup()
{
    // Page and asker go in the reverse order of their creation, so the asker is there for as long
    // as the page is.
    m_page.reset();
    m_asker.reset();
}

QStringList tst_tcSysConnectionsDlg::TableConnections() const
{
    // Reads the ids stored under Qt::UserRole, not the names shown. Column 0 holds the destination
    // and column 1 the source, so they are swapped here to match the order in Sent. MakePage must
    // have run, and each row needs an item in both columns.
    const QTableWidget& table = *m_page->Connects();
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << QStringLiteral("%1>%2%3")
                    .arg(table.item(row, 1)->data(Qt::UserRole).toUInt(), 0, 16)
                    .arg(table.item(row, 0)->data(Qt::UserRole).toUInt(), 0, 16)
                    .arg(Cell(table, row, 2) == "Yes" ? "L" : "");
    return rows;
}

void tst_tcSysConnectionsDlg::Queue(std::initializer_list<tcPick> picks)
{
    m_picks.insert(m_picks.end(), picks.begin(), picks.end());
}

// The mirror has to be filled before this call, since the Refresh at its end reads it. The
// recorders are connected before that Refresh, so a message sent while loading would be caught
// too. The page is sized but not shown, which is why the tests ask isVisibleTo and not isVisible.
void tst_tcSysConnectionsDlg::MakePage()
{
    m_page = std::make_unique<tcSysConnectionsDlg>(TestPageContext(m_units, m_db.m_app));
    m_page->resize(1000, 400);
    connect(m_page.get(), &tcSysConnectionsDlg::sig_send_add_associated_connects, this,
            [this](const tcAssociatedConnections& record) { m_sent << Sent(record); });
    connect(m_page.get(), &tcSysConnectionsDlg::sig_send_del_associated_connects, this,
            [this](uint32_t dst, uint32_t src) {
                m_sent << QStringLiteral("del %1/%2").arg(dst, 0, 16).arg(src, 0, 16);
            });
    m_page->Refresh();
}

// Mode; the ids given and the lock override; the group box title, whether the lock box shows,
// the entries current at the start; whether OK with nothing chosen is refused.
void tst_tcSysConnectionsDlg::pickDialog_data()
{
    // The mode goes to the dialog's constructor as a plain number. Modes 0 and 1 pick a trigger
    // and hide the lock box; 2 and 3 pick a connection and show it.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("lockShown");

    QTest::newRow("add trigger") << 0 << "Add Triggered Connection" << false;
    QTest::newRow("edit trigger") << 1 << "Edit Triggered Connection" << false;
    QTest::newRow("add connection") << 2 << "Add Associated Connection" << true;
    QTest::newRow("edit connection") << 3 << "Edit Associated Connection" << true;
}

void tst_tcSysConnectionsDlg::pickDialog()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(bool, lockShown);

    // The lock override is given as true in all four modes. It must stay checked, and be returned
    // by LockOverride, even where the box is hidden.
    tcAssocConnDlg dialog(TestPageContext(m_units, m_db.m_app), kDst[1], kSrc[2], true, mode);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Associated Connections"));
    QCOMPARE(dialog.findChild<QGroupBox*>("groupBox")->title(), title);
    auto* lock = dialog.findChild<QCheckBox*>("checkBox_lock");
    QCOMPARE(lock->isVisibleTo(&dialog), lockShown);
    QVERIFY(lock->isChecked());
    auto* dst = dialog.findChild<QComboBox*>("comboBox_DstId");
    auto* src = dialog.findChild<QComboBox*>("comboBox_SrcId");
    // The source box has one entry more than the three sources, because "Disconnect" comes first
    // with kNone as its data.
    QCOMPARE(dst->count(), 3);
    QCOMPARE(src->count(), 4);
    QCOMPARE(src->itemText(0), QStringLiteral("Disconnect"));
    QCOMPARE(src->itemData(0).toUInt(), kNone);
    QCOMPARE(dst->currentData().toUInt(), kDst[1]);
    QCOMPARE(src->currentData().toUInt(), kSrc[2]);

    // "Disconnect" as the source is a choice.
    src->setCurrentIndex(0);
    dialog.findChild<QPushButton*>("pushButton_OK")->click();
    QCOMPARE(dialog.result(), 1);
    QCOMPARE(dialog.DstId(), kDst[1]);
    QCOMPARE(dialog.SrcId(), kNone);
    QCOMPARE(dialog.LockOverride(), true);

    // With no destination listed and "Disconnect", nothing is chosen: OK keeps it open.
    Db().ClearSystemTables();
    tcAssocConnDlg empty(TestPageContext(m_units, m_db.m_app), kNone, kNone, false, mode);
    // A new dialog's result is already 0, the same as after a cancel. Setting -1 first tells the
    // two apart: -1 after OK means the dialog did not close, 0 after Cancel means it did.
    empty.setResult(-1);
    empty.findChild<QPushButton*>("pushButton_OK")->click();
    QCOMPARE(empty.result(), -1);
    empty.findChild<QPushButton*>("pushButton_Cancel")->click();
    QCOMPARE(empty.result(), 0);
}

// Only triggers with connections are listed, in the mirror's order; the first is selected and its
// connections shown.
void tst_tcSysConnectionsDlg::refreshListsTheMirror()
{
    // The triggers go in as index 1, 0, 2 and are listed as 0, 1, so the mirror's order is not the
    // order of insertion. Index 2 has no connections and is left out.
    tcSalvoTable& table = m_units.State().salvos;
    table.AddAssocConnections(Assoc(kDst[1], kSrc[1], {{kDst[2], kNone, true}}));
    table.AddAssocConnections(
        Assoc(kDst[0], kSrc[0], {{kDst[1], kSrc[1], false}, {kDst[2], kSrc[2], true}}));
    table.AddAssocConnections(Assoc(kDst[2], kSrc[2], {}));
    MakePage();
    QTableWidget& triggers = *m_page->Triggers();
    QCOMPARE(Rows(triggers), (QStringList{"PGM|Mic|2", "Phone|Talk|1"}));
    QCOMPARE(triggers.currentRow(), 0);
    QCOMPARE(Rows(*m_page->Connects()), (QStringList{"Phone|Talk|No", "Tally|Music|Yes"}));
    QVERIFY(m_page->findChild<QGroupBox*>("groupBox_connects")->isEnabled());
    QVERIFY(!m_page->findChild<QLabel*>("label_routeMasterStatus")->isVisibleTo(m_page.get()));

    // The second trigger stays selected across a refresh; "Disconnect" names the none source.
    triggers.selectRow(1);
    QCOMPARE(Rows(*m_page->Connects()), (QStringList{"Tally|Disconnect|Yes"}));
    // Removing the first trigger moves the selected one from row 1 to row 0. The selection must
    // follow the trigger and not the row number, or the wrong connections would show.
    table.DelAssocConnections(kDst[0], kSrc[0]);
    m_page->Refresh();
    QCOMPARE(Rows(triggers), (QStringList{"Phone|Talk|1"}));
    QCOMPARE(Rows(*m_page->Connects()), (QStringList{"Tally|Disconnect|Yes"}));
    // Loading, selecting and refreshing only read the mirror; none of them may send a message.
    QVERIFY(m_sent.isEmpty());
}

void tst_tcSysConnectionsDlg::noRouteMasterShowsWhy()
{
    m_units.RemoveUnit(1);
    m_units.State().salvos.AddAssocConnections(Assoc(kDst[0], kSrc[0], {{kDst[1], kSrc[1]}}));
    MakePage();
    auto* label = m_page->findChild<QLabel*>("label_routeMasterStatus");
    QVERIFY(label->isVisibleTo(m_page.get()));
    // Only the presence of a reason is checked, not its wording.
    QVERIFY(!label->text().isEmpty());
    QVERIFY(!m_page->findChild<QGroupBox*>("groupBox_triggers")->isEnabled());
    QVERIFY(!m_page->findChild<QGroupBox*>("groupBox_connects")->isEnabled());
    QVERIFY(!m_page->findChild<QPushButton*>("pushButton_cancel")->isEnabled());
    // The mirror is still shown.
    QCOMPARE(Rows(*m_page->Triggers()), (QStringList{"PGM|Mic|1"}));
    QCOMPARE(m_page->Connects()->rowCount(), 1);
}

void tst_tcSysConnectionsDlg::addTriggerAndDuplicate()
{
    m_units.State().salvos.AddAssocConnections(Assoc(kDst[0], kSrc[0], {{kDst[1], kSrc[1]}}));
    MakePage();
    // Three picks for the three calls below: a new trigger, one that is already listed, and one
    // that is cancelled.
    Queue({{kDst[2], kSrc[2]}, {kDst[0], kSrc[0]}, {kDst[1], kSrc[1], false, false}});
    m_page->slot_pushButton_addTrigger();
    QTableWidget& triggers = *m_page->Triggers();
    QCOMPARE(Rows(triggers), (QStringList{"PGM|Mic|1", "Tally|Music|0"}));
    // The new trigger becomes the current row at once, with no connections yet, so the operator
    // can go on to add them.
    QCOMPARE(Cell(triggers, triggers.currentRow(), 0), QStringLiteral("Tally"));
    QCOMPARE(m_page->Connects()->rowCount(), 0);

    // The duplicate adds no row. The page names the problem in a box and moves the selection to
    // the existing trigger, whose single connection is shown again.
    m_page->slot_pushButton_addTrigger();
    QCOMPARE(triggers.rowCount(), 2);
    QCOMPARE(Cell(triggers, triggers.currentRow(), 0), QStringLiteral("PGM"));
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Duplicate Associated Connection Trigger"));
    QCOMPARE(m_page->Connects()->rowCount(), 1);

    // A cancelled pick adds nothing; nothing is sent before Apply, and a trigger never applied is
    // gone with the next refresh.
    m_page->slot_pushButton_addTrigger();
    QCOMPARE(triggers.rowCount(), 2);
    QVERIFY(m_sent.isEmpty());
    m_page->Refresh();
    QCOMPARE(Rows(triggers), (QStringList{"PGM|Mic|1"}));
}

void tst_tcSysConnectionsDlg::tenConnectionsAtMost()
{
    MakePage();
    // The mirror is empty here, so a trigger has to be added before there is anything to hang
    // connections on.
    Queue({{kDst[0], kSrc[0]}});
    m_page->slot_pushButton_addTrigger();
    auto* add = m_page->findChild<QPushButton*>("pushButton_addConnect");
    auto* apply = m_page->findChild<QPushButton*>("pushButton_apply");
    // A new trigger without connections has nothing to apply. Compare
    // removingTheLastConnectionCanBeApplied, where a trigger from the mirror is emptied and can be
    // applied.
    QVERIFY(!apply->isEnabled());
    QStringList expected;
    for (int i = 0; i < tcSysConnectionsDlg::kMaxConnections; ++i) {
        QVERIFY(add->isEnabled());
        // The ids repeat every three rounds, so rounds 0, 6 and 9 pick the same connection, and
        // all of them must be accepted. Round 3 differs by its lock and round 4 by having kNone as
        // its source.
        Queue({{kDst[i % 3], i == 4 ? kNone : kSrc[i % 3], i == 3}});
        m_page->slot_pushButton_addConnect();
        expected << QStringLiteral("%1>%2%3")
                        .arg(i == 4 ? kNone : kSrc[i % 3], 0, 16)
                        .arg(kDst[i % 3], 0, 16)
                        .arg(i == 3 ? "L" : "");
    }
    QVERIFY(!add->isEnabled());
    QVERIFY(apply->isEnabled());
    QCOMPARE(Cell(*m_page->Triggers(), 0, 2), QStringLiteral("10"));
    // Both lists are sorted because the table need not keep the order of the picks. Repeated
    // entries still have to match in number.
    QStringList inTable = TableConnections();
    std::sort(inTable.begin(), inTable.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(inTable, expected);
    // The eleventh cannot be added, even by the slot.
    Queue({{kDst[0], kSrc[0]}});
    // Calling the slot goes past the disabled button, so the limit has to be held in the slot as
    // well.
    m_page->slot_pushButton_addConnect();
    QCOMPARE(m_page->Connects()->rowCount(), 10);
    // The refused call may have left its pick in the queue, where a later dialog would take it.
    m_picks.clear();

    // Row 9 is the last of the ten. Dropping to nine makes room again, so the add button must come
    // back.
    m_page->Connects()->selectRow(9);
    m_asker->m_boxAnswers << QMessageBox::Yes;
    m_page->slot_pushButton_removeConnect();
    QVERIFY(add->isEnabled());
    QCOMPARE(Cell(*m_page->Triggers(), 0, 2), QStringLiteral("9"));
    m_page->slot_pushButton_apply();
    QVERIFY(!apply->isEnabled());
    // Apply sends the rows in table order.
    QCOMPARE(m_sent, QStringList{QStringLiteral("add %1/%2 [%3]")
                                     .arg(kDst[0], 0, 16)
                                     .arg(kSrc[0], 0, 16)
                                     .arg(TableConnections().join(' '))});
}

// Editing a trigger sends nothing at once. Apply removes the old trigger and sends the new one
// with its list; No to "Apply changes?" or Cancel put the old trigger back, the unit untouched.
void tst_tcSysConnectionsDlg::editTriggerAppliesAsOne_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("rows");

    // With the numbers filled in, the old trigger reads 400001/400001, the new one 400003/400003
    // and the list [400002>400002L]. Applying must send the del before the add.
    const QString oldIds = QStringLiteral("%1/%2").arg(kDst[0], 0, 16).arg(kSrc[0], 0, 16);
    const QString newIds = QStringLiteral("%1/%2").arg(kDst[2], 0, 16).arg(kSrc[2], 0, 16);
    const QString list = QStringLiteral("[%1>%2L]").arg(kSrc[1], 0, 16).arg(kDst[1], 0, 16);
    QTest::newRow("apply") << "apply" << QStringList{"del " + oldIds, "add " + newIds + " " + list}
                           << QStringList{"Phone|Talk|1", "Tally|Music|1"};
    QTest::newRow("switch and apply")
        << "yes" << QStringList{"del " + oldIds, "add " + newIds + " " + list}
        << QStringList{"Phone|Talk|1", "Tally|Music|1"};
    QTest::newRow("switch without applying")
        << "no" << QStringList{} << QStringList{"PGM|Mic|1", "Phone|Talk|1"};
    QTest::newRow("cancel") << "cancel" << QStringList{}
                            << QStringList{"PGM|Mic|1", "Phone|Talk|1"};
}

void tst_tcSysConnectionsDlg::editTriggerAppliesAsOne()
{
    QFETCH(QString, how);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, rows);

    tcSalvoTable& table = m_units.State().salvos;
    table.AddAssocConnections(Assoc(kDst[0], kSrc[0], {{kDst[1], kSrc[1], true}}));
    table.AddAssocConnections(Assoc(kDst[1], kSrc[1], {{kDst[2], kSrc[2], false}}));
    MakePage();
    QTableWidget& triggers = *m_page->Triggers();
    QCOMPARE(triggers.currentRow(), 0);
    Queue({{kDst[2], kSrc[2]}});
    m_page->slot_pushButton_editTrigger();
    QVERIFY(m_sent.isEmpty());
    QVERIFY(m_page->HasUnsavedChanges());
    // The edited trigger moves from the first row to the last, as the rows are in order of
    // destination. Its connection list goes with it unchanged.
    QCOMPARE(Rows(triggers), (QStringList{"Phone|Talk|1", "Tally|Music|1"}));
    QCOMPARE(Rows(*m_page->Connects()), (QStringList{"Phone|Talk|Yes"}));

    if (how == "apply") {
        m_page->slot_pushButton_apply();
    } else if (how == "cancel") {
        // No answer is queued on this path. The page still asks, and the changes must end up
        // dropped with nothing sent.
        m_page->slot_pushButton_cancel();
        QCOMPARE(m_asker->LastBox().title, QStringLiteral("Apply changes?"));
    } else {
        // The answer is queued first because changing the selection raises the box before
        // selectRow returns.
        m_asker->m_boxAnswers << (how == "yes" ? QMessageBox::Yes : QMessageBox::No);
        // Selects whichever of the two rows is not current. Selecting the current row again would
        // be no change, and nothing would be asked.
        triggers.selectRow(triggers.currentRow() == 0 ? 1 : 0);
        QCOMPARE(m_asker->LastBox().title, QStringLiteral("Apply changes?"));
    }
    QCOMPARE(m_sent, sent);
    QVERIFY(!m_page->HasUnsavedChanges());
    QCOMPARE(Rows(triggers), rows);
}

void tst_tcSysConnectionsDlg::removingTheLastConnectionCanBeApplied()
{
    m_units.State().salvos.AddAssocConnections(Assoc(kDst[0], kSrc[0], {{kDst[1], kSrc[1]}}));
    MakePage();
    m_page->Connects()->selectRow(0);
    m_asker->m_boxAnswers << QMessageBox::Yes;
    m_page->slot_pushButton_removeConnect();
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Remove associated connection?"));
    QCOMPARE(m_page->Connects()->rowCount(), 0);
    QVERIFY(m_page->HasUnsavedChanges());
    QCOMPARE(Cell(*m_page->Triggers(), 0, 2), QStringLiteral("0"));
    // Clicking a disabled button does nothing, so the message below also proves that Apply is
    // enabled. The emptied trigger is sent as an add with an empty list, not as a del.
    m_page->findChild<QPushButton*>("pushButton_apply")->click();
    QCOMPARE(m_sent,
             QStringList{QStringLiteral("add %1/%2 []").arg(kDst[0], 0, 16).arg(kSrc[0], 0, 16)});
}

// Changes to one trigger are applied, or dropped, before another trigger's list is shown.
void tst_tcSysConnectionsDlg::switchingAsksToApply_data()
{
    QTest::addColumn<bool>("apply");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void tst_tcSysConnectionsDlg::switchingAsksToApply()
{
    QFETCH(bool, apply);

    tcSalvoTable& table = m_units.State().salvos;
    table.AddAssocConnections(Assoc(kDst[0], kSrc[0], {{kDst[1], kSrc[1]}}));
    table.AddAssocConnections(Assoc(kDst[1], kSrc[1], {{kDst[2], kSrc[2]}}));
    MakePage();
    // Adds a locked "Disconnect" for kDst[2] to the first trigger, so there is something unsaved
    // when the selection moves.
    Queue({{kDst[2], kNone, true}});
    m_page->slot_pushButton_addConnect();
    m_asker->m_boxAnswers << (apply ? QMessageBox::Yes : QMessageBox::No);
    m_page->Triggers()->selectRow(1);
    QCOMPARE(m_asker->LastBox().text,
             QStringLiteral("There are unsaved changes to the current trigger. Apply these "
                            "changes?"));
    // Reads [400002>400002 ffff>400003L]: the add message carries the trigger's whole list, the
    // old connection as well as the new one.
    const QString list = QStringLiteral("[%1>%2 %3>%4L]")
                             .arg(kSrc[1], 0, 16)
                             .arg(kDst[1], 0, 16)
                             .arg(kNone, 0, 16)
                             .arg(kDst[2], 0, 16);
    QCOMPARE(
        m_sent,
        apply ? QStringList{QStringLiteral("add %1/%2 ").arg(kDst[0], 0, 16).arg(kSrc[0], 0, 16) +
                            list}
              : QStringList{});
    // Whatever the answer, the second trigger's own list is shown afterwards and nothing stays
    // unsaved.
    QCOMPARE(Rows(*m_page->Connects()), (QStringList{"Tally|Music|No"}));
    QVERIFY(!m_page->HasUnsavedChanges());
}

void tst_tcSysConnectionsDlg::removeTrigger()
{
    tcSalvoTable& table = m_units.State().salvos;
    table.AddAssocConnections(Assoc(kDst[0], kSrc[0], {{kDst[1], kSrc[1]}}));
    table.AddAssocConnections(Assoc(kDst[1], kSrc[1], {{kDst[2], kSrc[2]}}));
    MakePage();
    QTableWidget& triggers = *m_page->Triggers();
    triggers.selectRow(1);
    // With No the trigger stays, and the single del compared below shows that this first call sent
    // nothing.
    m_asker->m_boxAnswers << QMessageBox::No;
    m_page->slot_pushButton_removeTrigger();
    QCOMPARE(triggers.rowCount(), 2);
    m_asker->m_boxAnswers << QMessageBox::Yes;
    m_page->slot_pushButton_removeTrigger();
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Remove associated trigger?"));
    // Removing a trigger is sent as soon as it is confirmed, without Apply.
    QCOMPARE(m_sent,
             QStringList{QStringLiteral("del %1/%2").arg(kDst[1], 0, 16).arg(kSrc[1], 0, 16)});
    // The row above is the current one now.
    QCOMPARE(triggers.currentRow(), 0);
    QCOMPARE(Rows(*m_page->Connects()), (QStringList{"Phone|Talk|No"}));
    m_asker->m_boxAnswers << QMessageBox::Yes;
    m_page->slot_pushButton_removeTrigger();
    QCOMPARE(triggers.rowCount(), 0);
    // With no trigger left there is nothing to connect to, so the whole group is disabled.
    QVERIFY(!m_page->findChild<QGroupBox*>("groupBox_connects")->isEnabled());
}

// The page as the operator sees it at its size, with and without a system master: every control on
// view, the mirror's rows, no text cut short and no blank strip beside a table's columns. The
// pictures are saved for a person to look at.
void tst_tcSysConnectionsDlg::grabPage()
{
    tcSalvoTable& table = m_units.State().salvos;
    table.AddAssocConnections(
        Assoc(kDst[0], kSrc[0], {{kDst[1], kSrc[1], true}, {kDst[2], kNone, false}}));
    table.AddAssocConnections(Assoc(kDst[1], kSrc[1], {{kDst[2], kSrc[2]}}));
    MakePage();
    // Must come before show, which triggers the warning. Qt Test also fails the test if the
    // announced message never arrives, so this line ties the test to a platform plugin that prints
    // it.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    m_page->show();
    // Positions and sizes are only settled once the window is exposed, and the checks below
    // measure them.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QStringList controls{
        "groupBox_triggers",      "tableWidget_triggers",     "pushButton_addTrigger",
        "pushButton_editTrigger", "pushButton_removeTrigger", "groupBox_connects",
        "lineEdit_triggerDst",    "lineEdit_triggerSrc",      "tableWidget_connects",
        "pushButton_addConnect",  "pushButton_editConnect",   "pushButton_removeConnect",
        "pushButton_apply",       "pushButton_cancel"};
    // Checks the page in its present state and saves its picture in the working directory. The
    // control names are captured by reference, so a name added between two calls is checked by the
    // second.
    const auto looked = [&](const QString& picture) {
        // A change of the layout settles over a few turns of the event loop.
        QTRY_COMPARE(ScreenChecks::NotWhollyShown(*m_page, controls), QString());
        QCOMPARE(Rows(*m_page->Triggers()), (QStringList{"PGM|Mic|2", "Phone|Talk|1"}));
        QCOMPARE(Rows(*m_page->Connects()), (QStringList{"Phone|Talk|Yes", "Tally|Disconnect|No"}));
        QCOMPARE(ScreenChecks::CutTexts(*m_page), QString());
        QCOMPARE(ScreenChecks::UnfilledViews(*m_page), QString());
        QVERIFY(m_page->grab().save(QDir::currentPath() + picture));
    };
    looked("/assoc_connections_page.png");
    // A failed check inside the lambda returns only from the lambda, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;

    // The reason shows in red above the controls, which stay on view; the tables keep filling
    // their width after the refresh.
    m_units.RemoveUnit(1);
    m_page->Refresh();
    // The status label is expected only from now on; in the first picture it is hidden and would
    // have counted as not shown.
    controls << "label_routeMasterStatus";
    looked("/assoc_connections_no_master.png");
}

QTEST_MAIN(tst_tcSysConnectionsDlg)
#include "tst_tcSysConnectionsDlg.moc"
