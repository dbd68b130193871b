/*
 * Drives two crosspoint editors through the main window while an emulated unit answers on its
 * link. Dialogs are answered by handlers stored in the fixture's asker under the dialog's name, so
 * they must be in place before the click that opens the dialog. Effects that travel over the link
 * arrive later and are awaited with WaitFor; effects inside the window are mostly compared at
 * once. Both tests begin with ShowUnit, which waits until the unit's signals fill the grid. The
 * fixture is opened once, while each test gets a window of its own.
 */
#include "gui/mainwindow/tcK7AppWidget.h"

#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcSysConnectionsDlg.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXPViewsDlg.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/crosspoint/tcXpViewModes.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "tests/support/tcWindowTestCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int kUnit = 1;

// Src and Dst build the same value for the same number: Src(4) equals Dst(4). The list or box in
// which an id is looked up tells a source from a destination.
uint32_t Src(int n)
{
    return MakeSigId(kUnit, 0, 0, uint32_t(n));
}

uint32_t Dst(int n)
{
    return MakeSigId(kUnit, 0, 0, uint32_t(n));
}

} // namespace

// The crosspoint's editors in the main window with an emulated unit on its link. The "Associated
// Connections" page: Apply sends message 63 to the unit as system master, the unit's answer changes
// the mirror, the page and the Crosspoint page's trigger marks follow; a salvo series leaves the
// mirror alone and message 50 replaces it. The views editor: its Trell preview lists the unit's
// signals, and the Crosspoint page follows a renamed view.
class tst_tcXpEditors : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase()
    {
        tcDbController::GetInstance().SetListener(nullptr);
        m_fixture.Close();
    }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void applyReachesTheMasterAndComesBack();
    void viewsEditorFromTheWindow();
};

namespace {

// The emulated unit kUnit with its signals, handed to the hub, until the Crosspoint page's grid
// shows them all.
bool ShowUnit(tcUnitEmulator& emulator, tcAppGlobal& app, tcXPDlg& crosspoint, const char* name,
              uint16_t sources, uint16_t destinations)
{
    tcEmulatedTrellConfig config;
    config.unitId = kUnit;
    config.name = name;
    config.sourceCount = sources;
    config.destinationCount = destinations;
    if (!emulator.AddUnit(config))
        return false;
    app.hub()->AddSquare(emulator.Announcement(kUnit));
    // Rows are destinations and columns are sources: 6 sources and 4 destinations give 4 rows of 6
    // cells. If the grid does not reach that size in time, the result is false.
    return tcWindowTestFixture::WaitFor([&] {
        return crosspoint.Grid()->rowCount() == destinations &&
               crosspoint.Grid()->columnCount() == sources;
    });
}

} // namespace

void tst_tcXpEditors::applyReachesTheMasterAndComesBack()
{
    tcXPDlg* crosspoint =
        m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    QVERIFY(ShowUnit(*m_emulator, *m_app, *crosspoint, "Master", 6, 4));
    // Apply addresses the system master, so the unit takes that role before the page is used.
    m_app->hub()->SetRouteMasterId(kUnit);

    auto* page = qobject_cast<tcSysConnectionsDlg*>(
        m_window->tab_sets().system_page(tcK7TabSets::kAssocConnectionsPage));
    QVERIFY(page != nullptr);
    m_window->resize(1280, 800);
    m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(page);
    QVERIFY(page->findChild<QGroupBox*>("groupBox_triggers")->isEnabled());

    // The operator picks the trigger Out 2 <- In 1 and two connections, the second locking over.
    struct tcPick
    {
        uint32_t dst;
        uint32_t src;
        bool lock;
    };
    // One entry for each dialog run, in the order of the clicks: the first for the trigger, the
    // other two for the connections. 0xFFFF is looked up in the source box like an id; a value not
    // found there gives index -1, which leaves the box without a selection.
    QList<tcPick> picks{{Dst(2), Src(1), false}, {Dst(3), Src(4), false}, {Dst(4), 0xFFFF, true}};
    m_fixture.m_asker->m_dialogs["tcAssocConnDlg"] = [&](QDialog& dialog) {
        // A run beyond the picks is cancelled.
        if (picks.isEmpty())
            return int(QDialog::Rejected);
        const tcPick pick = picks.takeFirst();
        auto* dst = dialog.findChild<QComboBox*>("comboBox_DstId");
        auto* src = dialog.findChild<QComboBox*>("comboBox_SrcId");
        dst->setCurrentIndex(dst->findData(pick.dst));
        src->setCurrentIndex(src->findData(pick.src));
        dialog.findChild<QCheckBox*>("checkBox_lock")->setChecked(pick.lock);
        // The click runs the dialog's own OK handling, so the value returned is the dialog's
        // verdict on the input and not a fixed Accepted.
        dialog.findChild<QPushButton*>("pushButton_OK")->click();
        return dialog.result();
    };
    page->findChild<QPushButton*>("pushButton_addTrigger")->click();
    page->findChild<QPushButton*>("pushButton_addConnect")->click();
    page->findChild<QPushButton*>("pushButton_addConnect")->click();
    QVERIFY(picks.isEmpty());
    page->findChild<QPushButton*>("pushButton_apply")->click();

    // Message 63 reaches the unit; its answer fills the mirror, the page and the grid's marks.
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgAssocConnectsAdd, tcWindowTestFixture::kWaitMs));
    // Read from the emulator, so these checks cover what arrived over the link before the window's
    // side is looked at.
    const std::list<tcAssociatedConnections> sets = m_emulator->AssocSets(kUnit);
    QCOMPARE(sets.size(), size_t(1));
    QCOMPARE(sets.front().triggerDstId, Dst(2));
    QCOMPARE(sets.front().triggerSrcId, Src(1));
    QCOMPARE(sets.front().connections.size(), size_t(2));
    const tcSalvoTable& mirror = m_app->hub()->SystemState().salvos;
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return mirror.GetAssocConnections(false).size() == 1; }));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return page->Triggers()->rowCount() == 1; }));
    QCOMPARE(page->Triggers()->item(0, 2)->text(), QStringLiteral("2"));
    QCOMPARE(page->Connects()->rowCount(), 2);
    // The grid's marks are addressed by row and column while the connections carry ids, so the
    // models translate. Both positions are used again after the removal.
    const int triggerRow = crosspoint->DstModel()->PositionOf(Dst(2));
    const int triggerColumn = crosspoint->SrcModel()->PositionOf(Src(1));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return crosspoint->Grid()->CellAt(triggerRow)->IsAssocHilite(triggerColumn); }));
    QVERIFY(page->grab().save(QCoreApplication::applicationDirPath() + "/assoc_window_page.png"));

    // A salvo series with its opening mark leaves the associated connections as they are.
    tcIddK7Gui::tcSalvoData salvos;
    salvos.firstChunk = true;
    tcSalvo morning;
    morning.number = 0;
    morning.SetName("Morning");
    salvos.salvos.push_back(morning);
    std::vector<uint8_t> body;
    static_cast<void>(salvos.Encode(body));
    // The spy must exist before the message is sent, since it counts signals emitted from then on.
    // Waiting for it shows that the series was handled, so the unchanged associated connections
    // below are not just a message still on its way.
    QSignalSpy salvoData(m_app->hub(), &tcSquareManager::sig_square_salvo_data);
    QVERIFY(m_emulator->Send(kUnit, kMsgSalvoData, body));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return salvoData.count() == 1; }));
    QCOMPARE(mirror.GetSalvoName(0), std::string("Morning"));
    QCOMPARE(mirror.GetAssocConnections(false).size(), size_t(1));

    // Message 50 alone replaces the mirror.
    m_app->hub()->SystemState().salvos.SetAssocConnections({});
    // With the mirror emptied by hand, this signal makes the page drop its rows at once. The
    // emulator still holds its set, so the row that comes back below is due to the list it sends.
    emit m_app->hub()->sig_update_assoc_connections();
    QCOMPARE(page->Triggers()->rowCount(), 0);
    QVERIFY(m_emulator->SendAssocConnList(kUnit));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return page->Triggers()->rowCount() == 1; }));
    QCOMPARE(mirror.GetAssocConnections(false).front().connections.size(), size_t(2));

    // Removing the trigger sends message 62; the unit's answer empties the mirror.
    page->Triggers()->selectRow(0);
    // The answer is queued first, because the question comes up while the click is still being
    // handled.
    m_fixture.m_asker->m_boxAnswers << QMessageBox::Yes;
    page->findChild<QPushButton*>("pushButton_removeTrigger")->click();
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgAssocConnectsDel, tcWindowTestFixture::kWaitMs));
    QVERIFY(
        tcWindowTestFixture::WaitFor([&] { return mirror.GetAssocConnections(false).empty(); }));
    QVERIFY(m_emulator->AssocSets(kUnit).empty());
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return !crosspoint->Grid()->CellAt(triggerRow)->IsAssocHilite(triggerColumn); }));
}

void tst_tcXpEditors::viewsEditorFromTheWindow()
{
    tcXPDlg* crosspoint =
        m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    QVERIFY(ShowUnit(*m_emulator, *m_app, *crosspoint, "Studio 1", 4, 2));

    // A filter of the names "In 1" and a view of it, the view chosen on the Crosspoint page.
    tcDbController& db = tcDbController::GetInstance();
    tcXpFilter filter;
    filter.name = QStringLiteral("Ones");
    filter.useSigName = true;
    // Compared with signal names: of In 1 to In 4 and Out 1 to Out 2, it leaves In 1 and Out 1.
    filter.sigName = QStringLiteral("1");
    QVERIFY(filter.UpdateConditions(db));
    tcXpView view;
    view.name = QStringLiteral("Firsts");
    view.filters = QStringList{filter.name};
    QVERIFY(view.Save(db));
    crosspoint->ViewModes().SelectView(view.name);
    QCOMPARE(crosspoint->ViewModes().ViewName(), view.name);

    QStringList preview;
    m_fixture.m_asker->m_dialogs["tcXPViewsDlgName"] = [](QDialog& dialog) {
        // Answers the rename prompt, which opens from inside the editor's handler below, so both
        // handlers must be stored before the toolbar action runs.
        static_cast<QInputDialog&>(dialog).setTextValue(QStringLiteral("Channel ones"));
        return int(QDialog::Accepted);
    };
    m_fixture.m_asker->m_dialogs["tcXPViewsDlg"] = [&](QDialog& dialog) {
        auto& editor = static_cast<tcXPViewsDlg&>(dialog);
        editor.findChild<QRadioButton*>("radioButton_ViewBySquare")->click();
        // The order matters: the checks below take preview 0 for the source tree and preview 1 for
        // the destination tree.
        for (const char* name : {"treeWidget_Src", "treeWidget_Dst"}) {
            const QTreeWidget* tree = editor.findChild<QTreeWidget*>(name);
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* unit = tree->topLevelItem(i);
                QStringList lines{unit->text(0)};
                for (int c = 0; c < unit->childCount(); ++c)
                    lines << unit->child(c)->text(0);
                // The unit's name leads and its signals follow: one source gives "Studio 1|In 1",
                // so the number of bars is the number of signals.
                preview << lines.join('|');
            }
        }
        static_cast<void>(editor.grab().save(QCoreApplication::applicationDirPath() +
                                             "/xp_views_editor_by_trell.png"));
        editor.findChild<QPushButton*>("pushButton_RenameView")->click();
        return int(QDialog::Accepted);
    };
    // The editor is opened and answered within this call, so preview is complete when it returns
    // and needs no wait.
    m_window->Docks().toolbar().action(tcMainToolbar::kSetUpView)->trigger();
    QCOMPARE(m_fixture.m_asker->m_unanswered, QStringList{});
    QCOMPARE(preview.size(), 2);
    QVERIFY(preview.at(0).startsWith("Studio 1|"));
    QVERIFY(preview.at(0).endsWith("In 1"));
    QCOMPARE(preview.at(0).count('|'), 1);
    QVERIFY(preview.at(1).endsWith("Out 1"));
    QCOMPARE(crosspoint->ViewModes().ViewName(), QStringLiteral("Channel ones"));
    // A single name in the list shows that the rename replaced Firsts and did not add a second
    // view.
    QCOMPARE(db.GetXPViewNames(), QStringList{"Channel ones"});
}

QTEST_MAIN(tst_tcXpEditors)
#include "tst_tcXpEditors.moc"
