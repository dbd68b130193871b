#include "gui/mainwindow/tcK7AppWidget.h"

#include "common/core/SignalId.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/Startup.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/signals/tcSigUserInfo.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcWindowTestCase.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTableView>
#include <QUdpSocket>
#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

constexpr int kUnit = 1;

// The offscreen platform says so whenever a window's size limits or parent change; a window
// with docks does that at will.
class tcRecordingLog : public tcLogEntrySink
{
public:
    void AddLogEntry(int source, uint16_t unitId, const QString& text) override
    {
        static_cast<void>(unitId);
        if (source == 3)
            m_texts << text;
    }
    QStringList m_texts;
};

void Click(QWidget* widget, const QPoint& point)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, point);
}

} // namespace

// The main window with one emulated unit and the emulator's route master on the announcement
// group, inside the test network: a click on a crosspoint's grid goes out as a request, the
// master's answers move, fail and lock the marks, and the error panel lists and clears the
// failures. The Crosspoint page and the floating crosspoint beside it both show the failures and
// the sources in AES error.
class tst_tcXpRouting : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { StartApp(); }
    void cleanup() { Stop(); }

    void clickRequestAnswerAndError_data() { AddDialogRows(); }
    void clickRequestAnswerAndError();
    void aesErrorsMarkTheSourceColumns_data() { AddDialogRows(); }
    void aesErrorsMarkTheSourceColumns();

private:
    // Whether the crosspoint under test is the floating one, opened beside the Crosspoint page.
    static void AddDialogRows();
    // The floating crosspoint when `floating` is set (opened now), else the Crosspoint page.
    tcXPDlg* OpenDialog(bool floating) const;
    // The Crosspoint page, and the floating crosspoint while it is open.
    std::vector<tcXPDlg*> OpenDialogs() const;

    tcRecordingLog m_log;
};

void tst_tcXpRouting::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

void tst_tcXpRouting::cleanupTestCase()
{
    tcDbController::GetInstance().SetListener(nullptr);
    m_fixture.Close();
}

void tst_tcXpRouting::AddDialogRows()
{
    QTest::addColumn<bool>("floating");
    QTest::newRow("Crosspoint page") << false;
    QTest::newRow("floating crosspoint") << true;
}

tcXPDlg* tst_tcXpRouting::OpenDialog(bool floating) const
{
    if (!floating)
        return m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    m_window->Docks().toolbar().action(tcMainToolbar::kXPoint)->trigger();
    return m_window->SystemSetTopics().floating_crosspoint();
}

std::vector<tcXPDlg*> tst_tcXpRouting::OpenDialogs() const
{
    std::vector<tcXPDlg*> dialogs{
        m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage)};
    if (tcXPDlg* floating = m_window->SystemSetTopics().floating_crosspoint())
        dialogs.push_back(floating);
    return dialogs;
}

void tst_tcXpRouting::clickRequestAnswerAndError()
{
    QFETCH(bool, floating);
    QVERIFY(m_emulator->StartRouteMaster());
    QUdpSocket listener;
    QVERIFY(listener.bind(QHostAddress::AnyIPv4, 52000,
                          QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QVERIFY(listener.joinMulticastGroup(QHostAddress(QStringLiteral("238.38.38.38")),
                                        QNetworkInterface::interfaceFromName("lo")));
    tcMainWindowSeams seams;
    seams.logEntries = &m_log;
    m_window = MakeWindow(seams);
    // The window hands the database's notifications to its pages; the operators' texts stay with
    // the managers' store.
    const tcDbListener* notified = tcDbController::GetInstance().XpNotifier().Listener();
    QVERIFY(notified != nullptr);
    QVERIFY(notified->XpDialog(tcDbListener::teXpDialog::kCrossPoint) ==
            m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage));
    m_app->sig_user_info()->SetSrcText(MakeSigId(kUnit, 0, 0, 1), QStringLiteral("Host mic"));
    QCOMPARE(notified->GetSrcUserInfo(MakeSigId(kUnit, 0, 0, 1)), QStringLiteral("Host mic"));
    // The ping call goes out once the announcement socket is open: requests go out from then on.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return listener.hasPendingDatagrams(); }));

    tcEmulatedTrellConfig config;
    config.unitId = kUnit;
    config.name = "Studio 1";
    config.sourceCount = 6;
    config.destinationCount = 4;
    QVERIFY(m_emulator->AddUnit(config));
    m_app->hub()->AddSquare(m_emulator->Announcement(kUnit));
    tcXPDlg* page = m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    QVERIFY(page != nullptr);
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return page->Grid()->rowCount() == 4 && page->Grid()->columnCount() == 6; }));
    tcXPDlg* dialog = OpenDialog(floating);
    QVERIFY(dialog != nullptr);
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return dialog->Grid()->rowCount() == 4 && dialog->Grid()->columnCount() == 6; }));
    m_window->resize(1280, 800);
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return dialog->isVisible() && dialog->Grid()->isVisible(); }));
    tcXpTable* grid = dialog->Grid();
    const auto cellCentre = [](int row, int column) {
        return QPoint(column * 20 + 10, row * 20 + 10);
    };
    const auto requests = [&] { return m_emulator->RouteRequests(); };

    // A click: the request on the group, the master's answer moves the mark.
    const uint32_t dst = dialog->DstModel()->IdAt(1);
    const uint32_t src = dialog->SrcModel()->IdAt(2);
    Click(grid->viewport(), cellCentre(1, 2));
    QCOMPARE(grid->CellAt(1)->Kind(), 1);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return requests().size() == 1; }));
    QCOMPARE(requests().at(0).type, uint16_t(10));
    QCOMPARE(requests().at(0).dstId, dst);
    QCOMPARE(requests().at(0).srcId, src);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return grid->CellAt(1)->Kind() >= 2; }));
    QCOMPARE(grid->CellAt(1)->Column(), 2);
    QCOMPARE(grid->CellAt(1)->SrcId(), src);

    // A refused request: the red circle on every open crosspoint and the error row; the mark
    // stays on the old source.
    m_emulator->FailNextConnect("Busy");
    const uint32_t refused = dialog->SrcModel()->IdAt(4);
    Click(grid->viewport(), cellCentre(1, 4));
    tcErrorSplitter& panel = *m_window->findChild<tcErrorSplitter*>();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return panel.errors().model().rowCount() == 1; }));
    const std::vector<std::pair<int, int>> failed{{1, 4}};
    QCOMPARE(OpenDialogs().size(), size_t(floating ? 2 : 1));
    for (tcXPDlg* open : OpenDialogs()) {
        QCOMPARE(open->FailedCells(), failed);
        QCOMPARE(open->CellErrorText(1, 4), QString("Busy"));
    }
    QCOMPARE(panel.status_label()->text(), QString("Busy"));
    const tcErrorRecord& error = panel.errors().model().Record(0);
    QCOMPARE(error.dst, dst);
    QCOMPARE(error.src, refused);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return grid->CellAt(1)->Column() == 2; }));
    QVERIFY(!m_log.m_texts.isEmpty());
    QVERIFY(m_log.m_texts.last().startsWith("Received: Destination Status indicates failure"));
    QVERIFY(m_log.m_texts.last().endsWith("Error: Busy"));

    // A lock request and its answer thicken the row's lines; a click there sends nothing.
    const uint32_t locked = dialog->DstModel()->IdAt(3);
    emit dialog->sig_make_dst_lock_req(locked, true);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return dialog->IsDstLocked(3); }));
    QVERIFY(!requests().empty());
    QCOMPARE(requests().back().type, uint16_t(12));
    Click(grid->viewport(), cellCentre(3, 0));
    QCOMPARE(grid->CellAt(3)->Kind(), 0);

    const QString folder = QCoreApplication::applicationDirPath();
    QVERIFY(dialog->grab().save(
        folder + (floating ? "/xp_floating_routing.png" : "/xp_dialog_routing.png")));
    panel.slot_splitter_up();
    QVERIFY(m_window->grab().save(folder + "/xp_window_error_panel.png"));

    // A double click on the row shows the failure on the Crosspoint page again, wherever the
    // operator was, and on the floating crosspoint.
    for (tcXPDlg* open : OpenDialogs()) {
        open->SetDstStatus(dst, refused, QString(), false);
        QVERIFY(open->FailedCells().empty());
    }
    m_window->tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kDevicesSet);
    panel.errors().slot_doubleClicked(panel.errors().model().index(0, 2));
    QCOMPARE(m_window->tab_sets().stacked()->currentIndex(), int(tcK7TabSets::kSystemSet));
    QCOMPARE(m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet)->currentWidget(),
             static_cast<QWidget*>(page));
    for (tcXPDlg* open : OpenDialogs())
        QCOMPARE(open->FailedCells(), failed);

    // Clear: the row goes on the next turn of the event loop, the red circle with it.
    QTableView* view = panel.errors().view();
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return view->isVisible() && view->viewport()->height() > 20; }));
    Click(view->viewport(), view->visualRect(view->model()->index(0, 0)).center());
    QCOMPARE(panel.errors().model().rowCount(), 1);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return panel.errors().model().rowCount() == 0; }));
    for (tcXPDlg* open : OpenDialogs())
        QVERIFY(open->FailedCells().empty());
    QCOMPARE(panel.status_label()->text(), QString("No Errors: System in good health"));
    QCOMPARE(requests().size(), size_t(3));
}

// Sources that watch their AES input are marked while the meter manager reports them in error:
// one reported before the crosspoint opened, one after, and one cleared; a source that does not
// watch its input never is.
void tst_tcXpRouting::aesErrorsMarkTheSourceColumns()
{
    QFETCH(bool, floating);
    m_window = MakeWindow();
    const uint32_t early = MakeSigId(kUnit, 0, 0, 1);
    const uint32_t late = MakeSigId(kUnit, 0, 0, 2);
    const uint32_t unwatched = MakeSigId(kUnit, 0, 0, 3);
    const auto watching = [](uint32_t id) {
        tcSharedPtr<tcSrcSignal> source = DbTest::Source(id);
        source->aesDetect = true;
        return source;
    };
    tcDbController& db = tcDbController::GetInstance();
    QVERIFY(db.UpdateSignalList(DbTest::SrcChunk(
        {watching(early), watching(late), DbTest::Source(unwatched)}, true, true)));
    QVERIFY(db.UpdateDstSignalList(
        DbTest::DstChunk({DbTest::Destination(MakeSigId(kUnit, 0, 0, 1))}, true, true)));
    tcXPDlg* page = m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return page->Grid()->columnCount() == 3; }));

    tcMeterMgr& meters = *m_app->meter_mgr();
    meters.SetSrcAesError(true, early);
    meters.SetSrcAesError(true, unwatched);
    tcXPDlg* dialog = OpenDialog(floating);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return dialog->Grid()->columnCount() == 3; }));
    meters.SetSrcAesError(true, late);
    const auto marked = [&](uint32_t id) {
        return dialog->IsSrcAesError(dialog->SrcModel()->PositionOf(id));
    };
    QVERIFY(marked(early));
    QVERIFY(marked(late));
    QVERIFY(!marked(unwatched));
    QVERIFY(dialog->grab().save(QCoreApplication::applicationDirPath() + "/xp_aes_errors_" +
                                (floating ? "floating" : "page") + ".png"));

    meters.ClearSrcAesError(early);
    QVERIFY(!marked(early));
    QVERIFY(marked(late));
}

QTEST_MAIN(tst_tcXpRouting)
#include "tst_tcXpRouting.moc"
