#include "gui/crosspoint/tcXPDlg.h"

#include "common/core/SignalId.h"
#include "gui/comm/SystemChecks.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPHdrTbl.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/crosspoint/tcXpViewModes.h"
#include "gui/db/tcXpView.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcFindWidget.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/PreferenceImageFiles.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"
#include "tests/support/tcXpDialogListener.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace DbTest;

namespace {

constexpr int kNoTimerMs = 3600 * 1000;
constexpr uint32_t kNone = 0xFFFF;

// Three sources and three destinations of unit 1 (widths 2, 1, 2 and 2, 1, 0) and one of each on
// unit 600, whose ids have bit 31 set.
const uint32_t kSrc[] = {MakeSigId(1, 0, 0, 1), MakeSigId(1, 0, 0, 2), MakeSigId(1, 0, 0, 3)};
const uint32_t kDst[] = {MakeSigId(1, 0, 0, 1), MakeSigId(1, 0, 0, 2), MakeSigId(1, 0, 0, 3)};
const uint32_t kHighSrc = MakeSigId(600, 0, 0, 4);
const uint32_t kHighDst = MakeSigId(600, 0, 0, 4);

} // namespace

// The Crosspoint page over the system database: clicks become requests, the database's status
// calls and the window's update move the marks, failures are marked and cleared.
class tst_tcXPDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { m_db.Close(); }

    void clicks_data();
    void clicks();
    void statusMarksTheKind_data();
    void statusMarksTheKind();
    void failuresAreMarkedUntilCleared();
    void statusBurstRebuildsOnce_data();
    void statusBurstRebuildsOnce();
    void removedSignalLeavesTheAxis();
    void viewModes_data();
    void viewModes();
    void storedViewAtConstruction();
    void find_data();
    void find();
    void scrollsAndEscapeKeepTheCorner();
    void gridTakesTheHeightItHas_data();
    void gridTakesTheHeightItHas();
    void associatedConnectionTriggers();
    void salvoFrameWithoutRouteMaster();
    void headerClicksShowDetails();
    void logoWithinThePixelLimit_data();
    void logoWithinThePixelLimit();

private:
    // Routes destination 0 and unit 600's destination from source 0, destination 1 from source 1;
    // saves the view "Letter M" of the names containing "M".
    void MakeStudio();
    // Routes the destination (row) to the source (column, -1 none) as a status would.
    void Route(int row, int column, bool locked = false);
    tcCrossPointCell* Cell(int row) const { return m_dialog->Grid()->CellAt(row); }

    tcDbFixture m_db;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcMeterMgr> m_meters;
    tcFakeHubReader m_units;
    std::unique_ptr<tcPageContext> m_context;
    std::unique_ptr<tcXPDlg> m_dialog;
    tcXpDialogListener m_listener{[this](tcDbListener::teXpDialog which) -> tcDbXpDialog* {
        return which == tcDbListener::teXpDialog::kCrossPoint ? m_dialog.get() : nullptr;
    }};
};

void tst_tcXPDlg::initTestCase()
{
    QVERIFY(m_db.Open());
}

void tst_tcXPDlg::init()
{
    m_db.Reset();
    m_prefs = std::make_unique<tcTestPrefs>();
    m_db.m_app.m_prefs = &m_prefs->Prefs();
    m_meters = std::make_unique<tcMeterMgr>(1, nullptr, kNoTimerMs);
    m_context = std::make_unique<tcPageContext>(TestPageContext(m_units, m_db.m_app));
    m_context->meters = m_meters.get();
    m_dialog = std::make_unique<tcXPDlg>(tcXpTable::kModeMain, *m_context);
    m_dialog->resize(700, 500);
    Db().SetListener(&m_listener);
    QVERIFY(Db().UpdateSignalList(SrcChunk({SignalRecord<tcSrcSignal>(kSrc[0], "Mic", 2),
                                            SignalRecord<tcSrcSignal>(kSrc[1], "Talk", 1),
                                            SignalRecord<tcSrcSignal>(kSrc[2], "Music", 2),
                                            SignalRecord<tcSrcSignal>(kHighSrc, "Far", 2)},
                                           true, true)));
    QVERIFY(Db().UpdateDstSignalList(DstChunk({SignalRecord<tcDstSignal>(kDst[0], "PGM", 2),
                                               SignalRecord<tcDstSignal>(kDst[1], "Phone", 1),
                                               SignalRecord<tcDstSignal>(kDst[2], "Tally", 0),
                                               SignalRecord<tcDstSignal>(kHighDst, "Far out", 2)},
                                              true, true)));
    QVERIFY(m_dialog->RefreshPending());
    QTRY_VERIFY(!m_dialog->RefreshPending());
    QCOMPARE(m_dialog->Grid()->rowCount(), 4);
    QCOMPARE(m_dialog->Grid()->columnCount(), 4);
}

void tst_tcXPDlg::cleanup()
{
    Db().SetListener(&m_db.m_listener);
    m_dialog.reset();
    m_context.reset();
    m_meters.reset();
    m_db.m_app.m_prefs = nullptr;
    m_prefs.reset();
}

void tst_tcXPDlg::Route(int row, int column, bool locked)
{
    const uint32_t dst = m_dialog->DstModel()->IdAt(row);
    const uint32_t src = column < 0 ? kNone : m_dialog->SrcModel()->IdAt(column);
    QVERIFY(Db().DstStatusUpdate(dst, src, locked ? 1 : 0, 0));
    m_dialog->slot_update_signal(dst, 0);
}

// Routed column before (-1 none), lock, the clicked column; the source requested (-2 none sent,
// -1 the disconnect) and the cell's kind and column after.
void tst_tcXPDlg::clicks_data()
{
    QTest::addColumn<int>("routed");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");

    QTest::newRow("free destination") << -1 << false << 1 << 1 << 1 << 1;
    QTest::newRow("another source") << 0 << false << 2 << 2 << 1 << 2;
    QTest::newRow("its own source disconnects") << 0 << false << 0 << -1 << 1 << -1;
    QTest::newRow("locked destination") << 0 << true << 2 << -2 << 7 << 0;
}

void tst_tcXPDlg::clicks()
{
    QFETCH(int, routed);
    QFETCH(bool, locked);
    QFETCH(int, clicked);
    QFETCH(int, requested);
    QFETCH(int, kind);
    QFETCH(int, column);

    Route(0, routed, locked);
    QCOMPARE(m_dialog->IsDstLocked(0), locked);
    QSignalSpy spy(m_dialog.get(), &tcXPDlg::sig_make_dst_connection_req);
    m_dialog->slot_xp_clicked(0, clicked);
    if (requested == -2) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<quint32>(), kDst[0]);
        QCOMPARE(spy.at(0).at(1).value<quint32>(),
                 requested < 0 ? kNone : m_dialog->SrcModel()->IdAt(requested));
    }
    QCOMPARE(Cell(0)->Kind(), kind);
    QCOMPARE(Cell(0)->Column(), column);
    // Rows and columns outside the grid send nothing.
    m_dialog->slot_xp_clicked(-1, 0);
    m_dialog->slot_xp_clicked(0, -1);
    m_dialog->slot_xp_clicked(9, 0);
    QCOMPARE(spy.count(), requested == -2 ? 0 : 1);
}

// The connection kind drawn for each pair of widths, and the ids of units from 512 on, whose
// bit 31 is set, carried whole.
void tst_tcXPDlg::statusMarksTheKind_data()
{
    QTest::addColumn<uint32_t>("dst");
    QTest::addColumn<uint32_t>("src");
    QTest::addColumn<int>("kind");

    QTest::newRow("stereo from stereo") << kDst[0] << kSrc[0] << 7;
    QTest::newRow("stereo from mono") << kDst[0] << kSrc[1] << 8;
    QTest::newRow("mono from stereo") << kDst[1] << kSrc[0] << 3;
    QTest::newRow("mono from mono") << kDst[1] << kSrc[1] << 4;
    QTest::newRow("logic only") << kDst[2] << kSrc[2] << 9;
    QTest::newRow("unit 600") << kHighDst << kHighSrc << 7;
}

void tst_tcXPDlg::statusMarksTheKind()
{
    QFETCH(uint32_t, dst);
    QFETCH(uint32_t, src);
    QFETCH(int, kind);

    const int row = m_dialog->DstModel()->PositionOf(dst);
    const int column = m_dialog->SrcModel()->PositionOf(src);
    QVERIFY(row >= 0 && column >= 0);
    QSignalSpy spy(m_dialog.get(), &tcXPDlg::sig_make_dst_connection_req);
    m_dialog->slot_xp_clicked(row, column);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<quint32>(), dst);
    QCOMPARE(spy.at(0).at(1).value<quint32>(), src);
    QCOMPARE(Cell(row)->Kind(), 1);

    // The database's call alone keeps the request pending; the window's update moves the mark.
    QVERIFY(Db().DstStatusUpdate(dst, src, 0, 0));
    QCOMPARE(Cell(row)->Kind(), 1);
    m_dialog->slot_update_signal(dst, 0);
    QCOMPARE(Cell(row)->Kind(), kind);
    QCOMPARE(Cell(row)->Column(), column);
    QCOMPARE(Cell(row)->SrcId(), src);
    // A source's update moves nothing.
    QVERIFY(Db().DstStatusUpdate(dst, kNone, 0, 0));
    m_dialog->slot_update_signal(dst, 1);
    QCOMPARE(Cell(row)->Kind(), kind);
    m_dialog->slot_update_signal(dst, 0);
    QCOMPARE(Cell(row)->Kind(), 0);
    QCOMPARE(Cell(row)->Column(), -1);
}

void tst_tcXPDlg::failuresAreMarkedUntilCleared()
{
    const int row = m_dialog->DstModel()->PositionOf(kDst[1]);
    const int column = m_dialog->SrcModel()->PositionOf(kSrc[2]);
    m_dialog->SetDstStatus(kDst[1], kSrc[2], "Busy", true);
    const std::vector<std::pair<int, int>> one{{row, column}};
    QCOMPARE(m_dialog->FailedCells(), one);
    QCOMPARE(m_dialog->CellErrorText(row, column), QString("Busy"));
    QCOMPARE(m_dialog->CellErrorText(row, m_dialog->SrcModel()->PositionOf(kSrc[1])), QString());
    // The same pair again replaces the text; a destination not on the axis marks nothing.
    m_dialog->SetDstStatus(kDst[1], kSrc[2], "Locked", true);
    m_dialog->SetDstStatus(MakeSigId(9, 0, 0, 1), kSrc[2], "Busy", true);
    QCOMPARE(m_dialog->FailedCells(), one);
    QCOMPARE(m_dialog->CellErrorText(row, column), QString("Locked"));
    // A later success leaves the mark; only the clear of the same pair takes it.
    Route(row, column);
    QCOMPARE(m_dialog->FailedCells(), one);
    m_dialog->SetDstStatus(kDst[1], kSrc[1], QString(), false);
    QCOMPARE(m_dialog->FailedCells(), one);
    m_dialog->SetDstStatus(kDst[1], kSrc[2], QString(), false);
    QVERIFY(m_dialog->FailedCells().empty());
    QCOMPARE(m_dialog->CellErrorText(row, column), QString());
}

// A burst of statuses rebuilds the axes once, on the next turn of the event loop, in connected-only
// view too, where a newly connected destination joins the axis and the view stays on.
void tst_tcXPDlg::statusBurstRebuildsOnce_data()
{
    QTest::addColumn<bool>("connectedOnly");
    QTest::addColumn<int>("resets");
    QTest::newRow("full view") << false << 0;
    QTest::newRow("connected only") << true << 1;
}

void tst_tcXPDlg::statusBurstRebuildsOnce()
{
    QFETCH(bool, connectedOnly);
    QFETCH(int, resets);

    Route(0, 0);
    if (connectedOnly) {
        m_dialog->DstModel()->SetConnectedOnly(true);
        m_dialog->SrcModel()->SetConnectedOnly(true);
        QTRY_VERIFY(!m_dialog->RefreshPending());
        QCOMPARE(m_dialog->DstModel()->Count(), 1);
    }
    QSignalSpy dstResets(m_dialog->DstModel(), &QAbstractItemModel::modelReset);
    QSignalSpy srcResets(m_dialog->SrcModel(), &QAbstractItemModel::modelReset);
    for (int i = 0; i < 50; ++i) {
        const uint32_t dst = kDst[i % 2];
        QVERIFY(Db().DstStatusUpdate(dst, kSrc[i % 3], 0, 0));
        m_dialog->slot_update_signal(dst, 0);
    }
    QCOMPARE(dstResets.count(), 0);
    QTRY_VERIFY(!m_dialog->RefreshPending());
    QCOMPARE(dstResets.count(), resets);
    QCOMPARE(srcResets.count(), resets);
    QCOMPARE(m_dialog->DstModel()->ConnectedOnly(), connectedOnly);
    // The last statuses: destination 0 from source 0 (i = 48), destination 1 from source 1
    // (i = 49).
    QCOMPARE(m_dialog->DstModel()->Count(), connectedOnly ? 2 : 4);
    for (int row = 0; row < 2; ++row) {
        const uint32_t src = kSrc[row];
        QCOMPARE(Cell(m_dialog->DstModel()->PositionOf(kDst[row]))->SrcId(), src);
        QCOMPARE(Cell(m_dialog->DstModel()->PositionOf(kDst[row]))->Column(),
                 m_dialog->SrcModel()->PositionOf(src));
    }
}

void tst_tcXPDlg::removedSignalLeavesTheAxis()
{
    m_dialog->SetDstStatus(kDst[1], kSrc[2], "Busy", true);
    const int before = m_dialog->SrcModel()->PositionOf(kSrc[2]);
    const bool shifts = m_dialog->SrcModel()->PositionOf(kSrc[1]) < before;
    Db().DeleteSignal(1, kSrc[1]);
    QCOMPARE(m_dialog->Grid()->columnCount(), 3);
    QCOMPARE(m_dialog->SrcModel()->PositionOf(kSrc[1]), -1);
    // The failure follows its source to its new column.
    const std::vector<std::pair<int, int>> failed{
        {m_dialog->DstModel()->PositionOf(kDst[1]), before - (shifts ? 1 : 0)}};
    QCOMPARE(m_dialog->FailedCells(), failed);
}

void tst_tcXPDlg::MakeStudio()
{
    for (const auto& route : {std::pair<uint32_t, uint32_t>{kDst[0], kSrc[0]},
                              {kHighDst, kSrc[0]},
                              {kDst[1], kSrc[1]}}) {
        QVERIFY(Db().DstStatusUpdate(route.first, route.second, 0, 0));
        m_dialog->slot_update_signal(route.first, 0);
    }
    tcXpFilter filter;
    filter.name = QStringLiteral("M names");
    filter.useSigName = true;
    filter.sigName = QStringLiteral("M");
    QVERIFY(filter.UpdateConditions(Db()));
    tcXpView view;
    view.name = QStringLiteral("Letter M");
    view.AddFilter(filter.name);
    QVERIFY(view.Save(Db()));
}

namespace {

QSet<uint32_t> Shown(const tcXPModel& model)
{
    QSet<uint32_t> ids;
    for (int position = 0; position < model.Count(); ++position)
        ids.insert(model.IdAt(position));
    return ids;
}

QSet<uint32_t> Ids(std::initializer_list<uint32_t> ids)
{
    return QSet<uint32_t>(ids.begin(), ids.end());
}

const QString kEsc = QStringLiteral(" (Press Esc to return to full view)");

} // namespace

// Each mode entered from the full view: the signals of both axes, the title and the status line;
// then Esc returns to the full view.
void tst_tcXPDlg::viewModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QSet<uint32_t>>("destinations");
    QTest::addColumn<QSet<uint32_t>>("sources");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");

    const QSet<uint32_t> allSources = Ids({kSrc[0], kSrc[1], kSrc[2], kHighSrc});
    const QSet<uint32_t> allDestinations = Ids({kDst[0], kDst[1], kDst[2], kHighDst});
    QTest::newRow("saved view") << "view" << Ids({kDst[0]}) << Ids({kSrc[0], kSrc[2]})
                                << "Crosspoint - View: Letter M"
                                << "Showing View: Letter M" + kEsc;
    QTest::newRow("connected only")
        << "connected" << Ids({kDst[0], kDst[1], kHighDst}) << Ids({kSrc[0], kSrc[1]})
        << "Crosspoint - View Only signals involved in connections"
        << "Showing only signals involved in connections." + kEsc;
    QTest::newRow("follow a source") << "follow source" << Ids({kDst[0], kHighDst}) << allSources
                                     << "Crosspoint - View Connected Destinations to Source"
                                     << "Showing Connected Destinations to 1 Source(s)" + kEsc;
    QTest::newRow("follow three selected sources")
        << "select sources" << Ids({kDst[0], kDst[1], kHighDst}) << allSources
        << "Crosspoint - View Connected Destinations to Source"
        << "Showing Connected Destinations to 3 Source(s)" + kEsc;
    QTest::newRow("follow a destination")
        << "follow destination" << allDestinations << Ids({kSrc[1]})
        << "Crosspoint - View Connected Source to Destinations"
        << "Showing Connected Source to 1 Destination(s)" + kEsc;
}

void tst_tcXPDlg::viewModes()
{
    QFETCH(QString, mode);
    QFETCH(QSet<uint32_t>, destinations);
    QFETCH(QSet<uint32_t>, sources);
    QFETCH(QString, title);
    QFETCH(QString, status);

    MakeStudio();
    if (mode == "view") {
        m_dialog->ViewModes().SelectView("Letter M");
        // Renaming another view changes nothing; renaming this one follows.
        m_dialog->slot_rename_view("Other", "Else");
        QCOMPARE(m_dialog->ViewModes().ViewName(), QString("Letter M"));
    } else if (mode == "connected") {
        m_dialog->ViewModes().ShowConnectedOnly(true);
    } else if (mode == "follow source") {
        m_dialog->ViewModes().FollowSources(kSrc[0], true);
    } else if (mode == "select sources") {
        m_dialog->ViewModes().FollowSources(kSrc[0], true);
        tcXPModel& model = *m_dialog->SrcModel();
        QItemSelection selection;
        for (uint32_t id : {kSrc[0], kSrc[1], kSrc[2]}) {
            const QModelIndex index = model.index(0, model.PositionOf(id));
            selection.select(index, index);
        }
        m_dialog->SrcHeader()->selectionModel()->select(selection, QItemSelectionModel::Select);
    } else {
        m_dialog->ViewModes().FollowDestinations(kDst[1], true);
    }
    QCOMPARE(Shown(*m_dialog->DstModel()), destinations);
    QCOMPARE(Shown(*m_dialog->SrcModel()), sources);
    QCOMPARE(m_dialog->Grid()->rowCount(), destinations.size());
    QCOMPARE(m_dialog->Grid()->columnCount(), sources.size());
    QCOMPARE(m_dialog->windowTitle(), title);
    QCOMPARE(m_dialog->StatusLabel()->text(), status);
    // The marks sit in the columns of the narrowed axes.
    const int row = m_dialog->DstModel()->PositionOf(kDst[1]);
    if (row >= 0)
        QCOMPARE(m_dialog->Grid()->CellAt(row)->Column(),
                 m_dialog->SrcModel()->PositionOf(kSrc[1]));

    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QCOMPARE(m_dialog->windowTitle(), QString("Crosspoint"));
    QCOMPARE(m_dialog->StatusLabel()->text(), QString());
    QCOMPARE(m_dialog->DstModel()->Count(), 4);
    QCOMPARE(m_dialog->SrcModel()->Count(), 4);
    QCOMPARE(m_dialog->ViewModes().ViewName(), QString("No View"));
}

// The view stored in the preferences is the one the page opens with.
void tst_tcXPDlg::storedViewAtConstruction()
{
    MakeStudio();
    m_prefs->Prefs().m_mainXp.filter = QStringLiteral("Letter M");
    tcXPDlg dialog(tcXpTable::kModeMain, *m_context);
    QTRY_VERIFY(!dialog.RefreshPending());
    QCOMPARE(Shown(*dialog.SrcModel()), Ids({kSrc[0], kSrc[2]}));
    QCOMPARE(dialog.windowTitle(), QString("Crosspoint - View: Letter M"));
    m_prefs->Prefs().m_mainXp.filter = QStringLiteral("No View");
}

// Finds on the source axis, steps of the find bar as "mode:text"; the match found (index into the
// matches, -1 none) and the status reported.
void tst_tcXPDlg::find_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("match");
    QTest::addColumn<QString>("status");

    QTest::newRow("typed") << QStringList{"4:M"} << 0 << "1 of 2 Matches";
    QTest::newRow("next") << QStringList{"4:M", "3:M"} << 1 << "2 of 2 Matches";
    QTest::newRow("next after the last wraps")
        << QStringList{"4:M", "3:M", "3:M"} << 0 << "1 of 2 Matches";
    QTest::newRow("previous before the first wraps")
        << QStringList{"4:M", "2:M"} << 1 << "2 of 2 Matches";
    QTest::newRow("no match keeps the highlight")
        << QStringList{"4:M", "3:M", "4:zzz"} << 1 << "Not Found";
    QTest::newRow("empty text") << QStringList{"3:"} << -1 << "Not Found";
}

void tst_tcXPDlg::find()
{
    QFETCH(QStringList, steps);
    QFETCH(int, match);
    QFETCH(QString, status);

    QTest::keyClick(m_dialog.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m_dialog->FindBar()->isVisibleTo(m_dialog.get()));
    QSignalSpy reports(m_dialog.get(), &tcXPDlg::sig_find_status);
    for (const QString& step : steps) {
        const QStringList parts = step.split(':');
        m_dialog->slot_find_signal(1, parts.at(1), parts.at(0).toInt());
    }
    const QList<int> matches = m_dialog->SrcModel()->FindAll("M");
    QCOMPARE(matches.size(), 2);
    QCOMPARE(m_dialog->SrcModel()->FindPosition(), match < 0 ? -1 : matches.at(match));
    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.last().at(0).toString(), status);
    QCOMPARE(m_dialog->FindBar()->status_label()->text(), status);
    QCOMPARE(m_dialog->DstModel()->FindPosition(), -1);

    // Esc hides the bar and clears the highlights.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(!m_dialog->FindBar()->isVisibleTo(m_dialog.get()));
    QCOMPARE(m_dialog->SrcModel()->FindPosition(), -1);
}

// Over 34 x 34 signals in a small page: ScrollToCell brings rows and columns into view, and Esc
// from a narrowed view keeps the signals at its top-left in sight.
void tst_tcXPDlg::scrollsAndEscapeKeepTheCorner()
{
    std::vector<tcSharedPtr<tcSrcSignal>> sources;
    std::vector<tcSharedPtr<tcDstSignal>> destinations;
    for (uint32_t number = 1; number <= 30; ++number) {
        sources.push_back(SignalRecord<tcSrcSignal>(MakeSigId(2, 0, 0, number), "In", 2));
        destinations.push_back(SignalRecord<tcDstSignal>(MakeSigId(2, 0, 0, number), "Out", 2));
    }
    QVERIFY(Db().UpdateSignalList(SrcChunk(sources, true, true)));
    QVERIFY(Db().UpdateDstSignalList(DstChunk(destinations, true, true)));
    m_dialog->resize(380, 380);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QTRY_VERIFY(!m_dialog->RefreshPending());
    QCOMPARE(m_dialog->Grid()->rowCount(), 34);
    QVERIFY(m_dialog->ShownRows() > 0 && m_dialog->ShownRows() < 20);
    QVERIFY(m_dialog->ShownColumns() > 0 && m_dialog->ShownColumns() < 20);
    QScrollBar* rows = m_dialog->Grid()->verticalScrollBar();
    QScrollBar* columns = m_dialog->Grid()->horizontalScrollBar();

    const uint32_t far = m_dialog->DstModel()->IdAt(25);
    columns->setValue(10);
    m_dialog->ScrollToCell(kNone, far);
    QCOMPARE(rows->value(), qMin(25, rows->maximum()));
    QCOMPARE(columns->value(), 0);
    // A destination in view stays where it is; one not on the axis moves nothing.
    m_dialog->ScrollToCell(m_dialog->SrcModel()->IdAt(1), m_dialog->DstModel()->IdAt(26));
    QCOMPARE(rows->value(), qMin(25, rows->maximum()));
    m_dialog->ScrollToCell(MakeSigId(9, 0, 0, 9), MakeSigId(9, 0, 0, 9));
    QCOMPARE(rows->value(), qMin(25, rows->maximum()));
    QCOMPARE(columns->value(), 0);

    // Following the far destination's source shows it at the top; Esc keeps it in sight.
    const uint32_t source = m_dialog->SrcModel()->IdAt(20);
    QVERIFY(Db().DstStatusUpdate(far, source, 0, 0));
    m_dialog->ViewModes().FollowSources(source, true);
    QCOMPARE(m_dialog->DstModel()->Count(), 1);
    columns->setValue(20);
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QCOMPARE(m_dialog->DstModel()->Count(), 34);
    const int row = m_dialog->DstModel()->PositionOf(far);
    QVERIFY(row >= rows->value() && row < rows->value() + m_dialog->ShownRows());
    const int column = m_dialog->SrcModel()->PositionOf(m_dialog->SrcModel()->IdAt(20));
    QVERIFY(column >= columns->value() && column < columns->value() + m_dialog->ShownColumns());
    QVERIFY(
        m_dialog->grab().save(QCoreApplication::applicationDirPath() + "/xp_dialog_scrolled.png"));
}

void tst_tcXPDlg::gridTakesTheHeightItHas_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("findBar");

    QTest::newRow("all columns") << 700 << false;
    QTest::newRow("with the find bar") << 700 << true;
    QTest::newRow("with a horizontal bar") << 240 << false;
}

// 24 destinations over every page height from too small to more than enough: the rows take the
// height down to the status line, so that while rows are left out what is left below it is less
// than a row, and the vertical bar shows exactly while rows are left out. The first height that
// shows every row leaves no bar; one pixel less shows one row fewer.
void tst_tcXPDlg::gridTakesTheHeightItHas()
{
    QFETCH(int, width);
    QFETCH(bool, findBar);
    std::vector<tcSharedPtr<tcDstSignal>> destinations;
    for (uint32_t number = 1; number <= 20; ++number)
        destinations.push_back(SignalRecord<tcDstSignal>(MakeSigId(2, 0, 0, number), "Out", 2));
    QVERIFY(Db().UpdateDstSignalList(DstChunk(destinations, true, true)));
    QTRY_COMPARE(m_dialog->Grid()->rowCount(), 24);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    if (findBar)
        m_dialog->ShowFindBar(0);
    const int rows = m_dialog->Grid()->rowCount();
    const int rowHeight = m_dialog->CellSize().height();
    QScrollBar* bar = m_dialog->Grid()->verticalScrollBar();

    int allRowsHeight = -1;
    for (int height = 400; height <= 800; ++height) {
        m_dialog->resize(width, height);
        const QString at = QStringLiteral("at height %1").arg(height);
        // Below the status line: nothing or less than a row while rows are left out.
        const int spare = height - (m_dialog->StatusLabel()->geometry().bottom() + 1);
        const int shown = m_dialog->ShownRows();
        QVERIFY2(spare >= 0 && (shown == rows || spare < rowHeight), qPrintable(at));
        QVERIFY2(bar->isVisible() == (shown < rows), qPrintable(at));
        QVERIFY2(m_dialog->Grid()->geometry().height() >= shown * rowHeight, qPrintable(at));
        if (shown == rows && allRowsHeight < 0) {
            allRowsHeight = height;
            const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
            QVERIFY(m_dialog->grab().save(QCoreApplication::applicationDirPath() + "/xp_all_rows_" +
                                          name + ".png"));
        }
    }
    QVERIFY(allRowsHeight > 400 && allRowsHeight < 800);
    m_dialog->resize(width, allRowsHeight - 1);
    QCOMPARE(m_dialog->ShownRows(), rows - 1);
    QVERIFY(bar->isVisible());
}

// The trigger cells of the salvo table's associated connections: a trigger source on the axis
// marks its column, a disconnect trigger the routed column; triggers off the axes mark nothing.
void tst_tcXPDlg::associatedConnectionTriggers()
{
    tcSalvoTable& table = m_units.State().salvos;
    const auto add = [&](uint32_t dst, uint32_t src) {
        tcAssociatedConnections record;
        record.triggerDstId = dst;
        record.triggerSrcId = src;
        record.connections.push_back({kDst[2], kSrc[2]});
        table.AddAssocConnections(record);
    };
    add(kDst[0], kSrc[1]);
    add(kDst[1], kNone);
    add(MakeSigId(9, 0, 0, 1), kSrc[1]);
    add(kDst[2], MakeSigId(9, 0, 0, 1));
    Route(m_dialog->DstModel()->PositionOf(kDst[1]), m_dialog->SrcModel()->PositionOf(kSrc[0]));
    m_dialog->slot_update_assoc_connections();

    const int column = m_dialog->SrcModel()->PositionOf(kSrc[1]);
    tcCrossPointCell* first = Cell(m_dialog->DstModel()->PositionOf(kDst[0]));
    QVERIFY(first->IsAssocHilite(column));
    QVERIFY(!first->IsAssocHilite(m_dialog->SrcModel()->PositionOf(kSrc[2])));
    tcCrossPointCell* second = Cell(m_dialog->DstModel()->PositionOf(kDst[1]));
    QVERIFY(second->IsAssocHilite(m_dialog->SrcModel()->PositionOf(kSrc[0])));
    tcCrossPointCell* third = Cell(m_dialog->DstModel()->PositionOf(kDst[2]));
    for (int c = 0; c < m_dialog->SrcModel()->Count(); ++c)
        QVERIFY(!third->IsAssocHilite(c));
    table.Reset();
    m_dialog->slot_update_assoc_connections();
    QVERIFY(!first->IsAssocHilite(column));
}

// The salvo frame: its box above the corner, the salvo controls off and the route master's
// message in red while there is none; clicks route nothing.
void tst_tcXPDlg::salvoFrameWithoutRouteMaster()
{
    tcXPDlg frame(tcXpTable::kModeSalvo, *m_context);
    frame.resize(700, 500);
    QTRY_VERIFY(!frame.RefreshPending());
    QCOMPARE(frame.windowTitle(), QString("Salvos"));
    QVERIFY(!frame.IsEditable());
    QVERIFY(frame.SalvoBox()->isVisibleTo(&frame));
    QCOMPARE(frame.SalvoBox()->pos(), QPoint(10, 10));
    for (const char* name : {"comboBox_Salvos", "FireButton", "NewButton", "RenameButton",
                             "RemoveButton", "checkBox_editable"}) {
        QWidget* control = frame.SalvoBox()->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control != nullptr && !control->isEnabled(), name);
    }
    QString message;
    QVERIFY(!CheckRouteMasterInfo(m_units, message));
    QVERIFY(!message.isEmpty());
    QVERIFY(frame.findChild<QLabel*>() != nullptr);
    bool shown = false;
    for (QLabel* label : frame.SalvoBox()->findChildren<QLabel*>())
        shown = shown || (label->text() == message && label->isVisibleTo(&frame));
    QVERIFY(shown);
    frame.RefreshHeaders();
    QTRY_VERIFY(!frame.RefreshPending());
    QSignalSpy requests(&frame, &tcXPDlg::sig_make_dst_connection_req);
    QSignalSpy salvos(&frame, &tcXPDlg::sig_send_salvo_data);
    tcScriptedAsker asker;
    frame.slot_xp_clicked(0, 0);
    QCOMPARE(requests.count(), 0);
    QCOMPARE(salvos.count(), 0);
    QCOMPARE(asker.BoxTexts(), QStringList{"Salvos are currently read only.  Please select the "
                                           "editable button to make changes."});
    QVERIFY(frame.grab().save(QCoreApplication::applicationDirPath() + "/xp_salvo_frame.png"));
}

// A click on a header names its signal for the Details pane: kind 0 a source, 1 a destination.
void tst_tcXPDlg::headerClicksShowDetails()
{
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QSignalSpy details(m_dialog.get(), &tcXPDlg::sig_show_details);
    tcXPHdrTbl* sources = m_dialog->SrcHeader();
    tcXPHdrTbl* destinations = m_dialog->DstHeader();
    QTest::mouseClick(sources->viewport(), Qt::LeftButton, Qt::NoModifier,
                      sources->visualRect(sources->model()->index(0, 3)).center());
    QTest::mouseClick(destinations->viewport(), Qt::LeftButton, Qt::NoModifier,
                      destinations->visualRect(destinations->model()->index(2, 0)).center());
    QCOMPARE(details.count(), 2);
    QCOMPARE(details.at(0).at(0).toInt(), 0);
    QCOMPARE(details.at(0).at(1).value<quint32>(), m_dialog->SrcModel()->IdAt(3));
    QCOMPARE(details.at(1).at(0).toInt(), 1);
    QCOMPARE(details.at(1).at(1).value<quint32>(), m_dialog->DstModel()->IdAt(2));
}

void tst_tcXPDlg::logoWithinThePixelLimit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shown");
    QTest::newRow("at the limit") << PreferenceImageFiles::AtLimit() << true;
    QTest::newRow("one past the limit") << PreferenceImageFiles::OnePast() << false;
}

// The corner logo is held to the same pixel limit as the grid's background.
void tst_tcXPDlg::logoWithinThePixelLimit()
{
    QFETCH(QSize, size);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    QVERIFY(PreferenceImageFiles::Write(path, size, Qt::darkGreen));
    m_prefs->Prefs().m_gridColors.logoImage = path;
    if (!shown)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Image .*/logo.png not shown: "));
    m_dialog->slot_pref_color_changed();
    const auto* corner = m_dialog->findChild<QLabel*>(QStringLiteral("label_corner"));
    QVERIFY(corner != nullptr);
    QCOMPARE(!corner->pixmap(Qt::ReturnByValue).isNull(), shown);
}

QTEST_MAIN(tst_tcXPDlg)
#include "tst_tcXPDlg.moc"
