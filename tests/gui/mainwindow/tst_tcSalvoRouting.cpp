#include "gui/mainwindow/tcK7AppWidget.h"

#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpContextMenu.h"
#include "gui/crosspoint/tcXpSalvoEditor.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/db/tcDbController.h"
#include "gui/signals/tcMimeSignal.h"
#include "tests/support/tcWindowTestCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

constexpr int kUnit = 1;

void Click(QWidget* widget, const QPoint& point)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, point);
}

QPoint CellCentre(int row, int column)
{
    return {column * 20 + 10, row * 20 + 10};
}

// The salvos of the Salvo Data messages the unit received, as "number:connections".
QStringList SentSalvos(const tcUnitEmulator& emulator)
{
    QStringList sent;
    for (const tcEmulatedFrame& frame : emulator.Received(kUnit)) {
        if (frame.msgId != kMsgSalvoData)
            continue;
        tcIddK7Gui::tcSalvoData data;
        static_cast<void>(data.Decode(frame.body.data(), frame.body.size()));
        for (const tcSalvo& salvo : data.salvos)
            sent << QStringLiteral("%1:%2").arg(salvo.number).arg(salvo.connections.size());
    }
    return sent;
}

} // namespace

// The Salvos/Macros page of the main window with an emulated unit that is the route master on its
// link and on the announcement group: an edit in the grid goes to the unit as Salvo Data, the
// unit's report fills the combo box, "Fire" goes out on the group, and a salvo of 128 connections
// takes no more.
class tst_tcSalvoRouting : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase();
    void cleanup() { Stop(); }

    void editReportAndFire();
    void menuSignalActions();

private:
    // The window with the emulated master unit linked and its signals on the salvo page.
    void Start();
};

void tst_tcSalvoRouting::cleanupTestCase()
{
    tcDbController::GetInstance().SetListener(nullptr);
    m_fixture.Close();
}

void tst_tcSalvoRouting::Start()
{
    StartApp();
    QVERIFY(m_emulator->StartRouteMaster());
    m_window = MakeWindow();
    tcEmulatedTrellConfig config;
    config.unitId = kUnit;
    config.name = "Master";
    config.sourceCount = 6;
    config.destinationCount = 4;
    QVERIFY(m_emulator->AddUnit(config));
    QVERIFY(m_emulator->ServeSalvos(kUnit));
    tcXPDlg* dialog = m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kSalvosPage);
    QVERIFY(dialog != nullptr);
    m_app->hub()->AddSquare(m_emulator->Announcement(kUnit));
    m_app->hub()->SetRouteMasterId(kUnit);
    m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(dialog);
    m_window->resize(1800, 900);
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        return dialog->Grid()->rowCount() == 4 && dialog->Grid()->columnCount() == 6 &&
               m_emulator->IsConnected(kUnit) && dialog->Grid()->isVisible() &&
               m_app->hub()->ConfiguredIds().contains(kUnit);
    }));
}

void tst_tcSalvoRouting::editReportAndFire()
{
    Start();
    if (QTest::currentTestFailed())
        return;
    tcXPDlg* dialog = m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kSalvosPage);
    tcXpSalvoEditor& editor = *dialog->SalvoEditor();
    // The route master is known now: the salvo controls work.
    dialog->RefreshSalvoView();
    QVERIFY(editor.Combo()->isEnabled());
    QVERIFY(!editor.IsEditable());
    QCOMPARE(editor.Combo()->count(), 0);

    // An edit goes to the master, whose report fills the combo box.
    // One report per edit, in order.
    QSignalSpy reports(m_app->hub(), &tcSquareManager::sig_square_salvo_data);
    editor.EditableBox()->click();
    QVERIFY(editor.IsEditable());
    tcXpTable* grid = dialog->Grid();
    Click(grid->viewport(), CellCentre(1, 2));
    QCOMPARE(grid->CellAt(1)->Column(), 2);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSalvoData, tcWindowTestFixture::kWaitMs));
    QCOMPARE(SentSalvos(*m_emulator), QStringList{"0:1"});
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return editor.Combo()->count() == 2; }));
    QCOMPARE(editor.Combo()->itemText(0), QString("Salvo  1"));
    QCOMPARE(editor.Combo()->itemText(1), QString("Salvo  2 (empty)"));
    QCOMPARE(editor.CurrentSalvo(), 0);
    QVERIFY(editor.IsEditable());
    QCOMPARE(grid->CellAt(1)->Column(), 2);
    const tcSalvo& stored = *m_app->hub()->SystemState().salvos.GetSalvo(0);
    QCOMPARE(stored.connections.size(), size_t(1));
    QCOMPARE(stored.connections.front().dstId, dialog->DstModel()->IdAt(1));
    QCOMPARE(stored.connections.front().srcId, dialog->SrcModel()->IdAt(2));
    Click(grid->viewport(), CellCentre(3, 0));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return reports.count() == 2; }));
    QCOMPARE(SentSalvos(*m_emulator).size(), 2);
    QVERIFY(dialog->grab().save(QCoreApplication::applicationDirPath() + "/xp_salvo_editing.png"));

    // "Fire" goes out on the announcement group.
    dialog->SalvoBox()->findChild<QToolButton*>("FireButton")->click();
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        const std::vector<tcRouteRequest> requests = m_emulator->RouteRequests();
        return !requests.empty() && requests.back().type == 33;
    }));
    QCOMPARE(m_emulator->RouteRequests().back().salvo, uint16_t(0));

    // A salvo of 128 connections takes no new destination; moving a connection still goes out.
    std::list<tcConnection> full = m_app->hub()->SystemState().salvos.GetSalvo(0)->connections;
    QCOMPARE(full.size(), size_t(2));
    for (uint32_t number = 1; full.size() < 128; ++number)
        full.push_back({MakeSigId(9, 0, 0, number), MakeSigId(9, 0, 0, 1), false});
    m_app->hub()->SystemState().salvos.SetSalvo(0, full);
    Click(grid->viewport(), CellCentre(2, 0));
    QCOMPARE(m_fixture.m_asker->LastBox().text,
             QString("The maximum number of 128  salvo connections has been reached."));
    QCOMPARE(grid->CellAt(2)->Kind(), 0);
    Click(grid->viewport(), CellCentre(1, 4));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return SentSalvos(*m_emulator).size() == 3; }));
    QCOMPARE(SentSalvos(*m_emulator).last(), QString("0:128"));
}

// The main window carries out the menu's requests for other areas: the SDP viewer of a source
// through the asker, and a signal's payload on the clipboard.
void tst_tcSalvoRouting::menuSignalActions()
{
    Start();
    if (QTest::currentTestFailed())
        return;
    tcXPDlg* dialog = m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    tcXpContextMenu& menu = *dialog->ContextMenu();
    const tcXPDlg& salvos =
        *m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kSalvosPage);
    const uint32_t source = salvos.SrcModel()->IdAt(0);
    const uint32_t destination = salvos.DstModel()->IdAt(1);
    m_fixture.m_asker->m_dialogsRun.clear();
    emit menu.sig_show_sdp(source);
    QCOMPARE(m_fixture.m_asker->m_dialogsRun, QStringList{"tcSigSDPDlgClass"});

    emit menu.sig_copy_signal(destination, 0);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr && tcMimeSignalDst::canDecode(*copied));
    emit menu.sig_copy_signal(source, 1);
    copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr && tcMimeSignalSrc::canDecode(*copied));
}

QTEST_MAIN(tst_tcSalvoRouting)
#include "tst_tcSalvoRouting.moc"
