/*
 * Drives the crosspoint dialog's context menu over a small fixed studio and checks both what it
 * offers and what its entries do. Before each test init() loads signals, routes, a view and a
 * named salvo into a freshly reset database and fake unit, and cleanup() takes down the shared
 * context again. A test builds a real dialog with MakeDialog(), describes the clicked place with
 * Request(), and hands the menu a chooser that picks an entry in place of a user. The outcome is
 * then read from the dialog's models and scroll bars, the stored preferences, the salvo table, or
 * spies on emitted signals.
 */
#include "gui/crosspoint/tcXpContextMenu.h"

#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/appbase/tcSalvoTable.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXPHdrTbl.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpSalvoEditor.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/crosspoint/tcXpViewModes.h"
#include "gui/db/tcXpView.h"
#include "gui/widgets/tcFindWidget.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"
#include "tests/support/tcXpDialogListener.h"

#include <QInputDialog>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace DbTest;

namespace {

// Stands for "no signal": as a source in a route or salvo entry it means disconnected, and as a
// request id it goes with places that have no signal.
constexpr uint32_t kNone = 0xFFFF;
// Sources Mic (stereo), Talk (mono), Music (stereo); destinations PGM (stereo), Phone (mono),
// Tally (logic). PGM takes Mic, Phone and Tally take Music.
const uint32_t kMic = MakeSigId(1, 0, 0, 1);
// Sources and destinations are numbered apart but alike, so kTalk and kPhone are the same number.
// An id therefore names a signal only together with its side, which is why requests carry a kind
// and several signals a direction.
const uint32_t kTalk = MakeSigId(1, 0, 0, 2);
const uint32_t kMusic = MakeSigId(1, 0, 0, 3);
const uint32_t kPgm = MakeSigId(1, 0, 0, 1);
const uint32_t kPhone = MakeSigId(1, 0, 0, 2);
const uint32_t kTally = MakeSigId(1, 0, 0, 3);

// Every entry of the menu and its sub-menus, depth first.
QList<QAction*> Entries(const QMenu& menu)
{
    QList<QAction*> entries;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        entries << action;
        // The entry that opens a sub-menu is listed itself, ahead of its contents, so a sub-menu
        // title such as "Show" can be looked up like any other entry.
        if (action->menu() != nullptr)
            entries << Entries(*action->menu());
    }
    return entries;
}

// Checks against this list match whole texts: "Show" is not found merely because "Show SDP..." is
// there.
QStringList Texts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : Entries(menu))
        texts << action->text();
    return texts;
}

} // namespace

// The crosspoint's context menu: what each place offers in each mode, and every action of the
// menu carried out on a small studio, the menu's choice made by the test.
class tst_tcXpContextMenu : public QObject
{
    Q_OBJECT

private slots:
    // The database is opened once for the whole run; init() resets its contents, so no test sees
    // the routes or views of the one before.
    void initTestCase() { QVERIFY(m_db.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_db.Close(); }

    void entriesByPlaceAndMode();
    void actions_data();
    void actions();
    void scrollToDestinationsGoneWhileOpen();

private:
    // Builds a dialog of the mode over the studio, sized to show one row and one column.
    std::unique_ptr<tcXPDlg> MakeDialog(int mode);
    // Fills in the record only for a source or destination header. For other kinds `id` is
    // ignored, and a grid cell's row and column are left for the caller to set.
    tcXpContextMenu::tcRequest Request(tcXPDlg& dialog, int kind, uint32_t id) const;
    // Runs the menu, choosing the entry of `code` (an entry of `text` for views).
    void Choose(tcXPDlg& dialog, const tcXpContextMenu::tcRequest& request, int code,
                const QString& text = {});

    tcDbFixture m_db;
    // The application object in m_db holds only a plain pointer to these preferences, so that
    // pointer has to be cleared before they are destroyed.
    std::unique_ptr<tcTestPrefs> m_prefs;
    tcFakeHubReader m_units;
    // Passed by reference to every dialog, so it has to outlive them. The dialogs belong to the
    // test functions and are gone by the time cleanup() resets it.
    std::unique_ptr<tcPageContext> m_context;
    std::unique_ptr<tcScriptedAsker> m_asker;
    // Non-owning pointers to the dialogs made by the current test. They are valid only until that
    // test returns, and cleanup() empties the list for the next one.
    std::vector<tcXPDlg*> m_dialogs;
    // Tells the database which dialog to talk to. Comparing the two conditions pairs a salvo edit
    // request with a salvo mode dialog and any other request with a dialog of another mode; the
    // first match in creation order wins, and null is returned when there is none.
    tcXpDialogListener m_listener{[this](tcDbListener::teXpDialog which) -> tcDbXpDialog* {
        for (tcXPDlg* dialog : m_dialogs) {
            if ((which == tcDbListener::teXpDialog::kSalvoEdit) ==
                (dialog->Mode() == tcXpTable::kModeSalvo))
                return dialog;
        }
        return nullptr;
    }};
};

// Builds the same studio for every test. The listener is set before the signals are loaded, but
// m_dialogs is still empty then, so it answers null to anything asked during loading; each dialog
// picks up the data later, in MakeDialog().
void tst_tcXpContextMenu::init()
{
    m_db.Reset();
    m_units.State().salvos.Reset();
    m_prefs = std::make_unique<tcTestPrefs>();
    // Set before the page context is made from the same application object.
    m_db.m_app.m_prefs = &m_prefs->Prefs();
    m_context = std::make_unique<tcPageContext>(TestPageContext(m_units, m_db.m_app));
    m_context->meters = nullptr;
    m_asker = std::make_unique<tcScriptedAsker>();
    Db().SetListener(&m_listener);
    QVERIFY(Db().UpdateSignalList(SrcChunk({SignalRecord<tcSrcSignal>(kMic, "Mic", 2),
                                            SignalRecord<tcSrcSignal>(kTalk, "Talk", 1),
                                            SignalRecord<tcSrcSignal>(kMusic, "Music", 2)},
                                           true, true)));
    // The last number of each record is its channel count: 2 for stereo, 1 for mono, 0 for logic.
    QVERIFY(Db().UpdateDstSignalList(DstChunk({SignalRecord<tcDstSignal>(kPgm, "PGM", 2),
                                               SignalRecord<tcDstSignal>(kPhone, "Phone", 1),
                                               SignalRecord<tcDstSignal>(kTally, "Tally", 0)},
                                              true, true)));
    // Live routes, destination first and then source. Mic feeds one destination, Music feeds two
    // and Talk none, which gives the connection entries a single, a multiple and an empty case.
    QVERIFY(Db().DstStatusUpdate(kPgm, kMic, 0, 0));
    QVERIFY(Db().DstStatusUpdate(kPhone, kMusic, 0, 0));
    QVERIFY(Db().DstStatusUpdate(kTally, kMusic, 0, 0));
    // A view refers to its filter by name. This one matches signal names on "M", so of the three
    // sources Mic and Music remain and Talk drops out.
    tcXpFilter filter;
    filter.name = QStringLiteral("M names");
    filter.useSigName = true;
    filter.sigName = QStringLiteral("M");
    QVERIFY(filter.UpdateConditions(Db()));
    tcXpView view;
    view.name = QStringLiteral("Letter M");
    view.AddFilter(filter.name);
    QVERIFY(view.Save(Db()));
    tcSalvoTable& salvos = m_units.State().salvos;
    // Salvo 3 would put Talk on PGM. Its name becomes the text of a menu entry, and its number is
    // the value that the fire salvo row in actions_data() uses.
    salvos.SetSalvo(3, {{kPgm, kTalk, false}});
    salvos.SetSalvoName(3, "Night");
}

// Runs after the test's dialogs are destroyed. The fixture's own listener goes back first, so the
// database no longer reaches m_listener, which would search the stale pointers in m_dialogs. The
// preferences pointer is likewise cleared before its object is freed.
void tst_tcXpContextMenu::cleanup()
{
    Db().SetListener(&m_db.m_listener);
    m_dialogs.clear();
    m_asker.reset();
    m_context.reset();
    m_db.m_app.m_prefs = nullptr;
    m_prefs.reset();
}

std::unique_ptr<tcXPDlg> tst_tcXpContextMenu::MakeDialog(int mode)
{
    auto dialog = std::make_unique<tcXPDlg>(mode, *m_context);
    m_dialogs.push_back(dialog.get());
    // The headers and axes are filled first because the size below is worked out from the
    // destination header's width.
    dialog->RefreshHeaders();
    dialog->RefreshAxes();
    // The scroll bar's thickness comes from the style, so the dialog fits on any platform. With a
    // header 100 wide and a bar of 16, the width is 100 + 16 + 20 + 30 = 166.
    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int salvoBox = mode == tcXpTable::kModeSalvo ? dialog->SalvoBox()->height() : 0;
    dialog->resize(dialog->DstHeader()->width() + bar + 20 + 30,
                   dialog->DstHeader()->width() + bar + dialog->StatusLabel()->height() + salvoBox +
                       20 + 30);
    dialog->show();
    // The result is dropped because QVERIFY leaves a function with a bare return, which one that
    // returns a value cannot use.
    static_cast<void>(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
}

tcXpContextMenu::tcRequest tst_tcXpContextMenu::Request(tcXPDlg& dialog, int kind,
                                                        uint32_t id) const
{
    tcXpContextMenu::tcRequest request;
    request.kind = kind;
    if (kind == tcXpContextMenu::kSource)
        request.record = dialog.SrcModel()->RecordById(id);
    else if (kind == tcXpContextMenu::kDestination)
        request.record = dialog.DstModel()->RecordById(id);
    return request;
}

// Installs a chooser that searches the built menu, then shows the menu so that the dialog carries
// out the choice. A disabled entry is passed over, so choosing one fails just like choosing a
// missing one. On failure only this function returns; the caller still runs its own checks.
void tst_tcXpContextMenu::Choose(tcXPDlg& dialog, const tcXpContextMenu::tcRequest& request,
                                 int code, const QString& text)
{
    bool offered = false;
    // The chooser refers to this call's locals, so it serves only the Show() below. Any later
    // showing of the menu has to set its own chooser first, as a second call of Choose() does.
    dialog.ContextMenu()->SetChooser([&](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* action : Entries(menu)) {
            if (action->data().toInt() == code && (text.isEmpty() || action->text() == text) &&
                action->isEnabled()) {
                offered = true;
                // A checkable entry is ticked or unticked by its choice.
                if (action->isCheckable())
                    action->toggle();
                // A real popup would toggle a checkable entry itself when it is clicked. Here that
                // has to happen before the return, so that the menu's handler sees the new state.
                return action;
            }
        }
        // Null stands for a menu closed without a choice.
        return nullptr;
    });
    dialog.ContextMenu()->Show(request);
    QVERIFY2(offered, qPrintable(QString::number(code)));
}

// The salvo frame offers no following, firing, monitoring or signal entries, and its destination
// header adds the salvo's disconnect entries; "Show SDP..." is for stereo sources; a grid cell
// gives "Monitor..." without sort, label or signal entries.
void tst_tcXpContextMenu::entriesByPlaceAndMode()
{
    // Builds the menu without showing it and copies out the texts before the menu goes. A row and
    // column of -1 mean that no cell was clicked.
    const auto texts = [this](tcXPDlg& dialog, int kind, uint32_t id, int row = -1,
                              int column = -1) {
        QMenu menu;
        tcXpContextMenu::tcRequest request = Request(dialog, kind, id);
        request.row = row;
        request.column = column;
        dialog.ContextMenu()->Build(menu, request);
        return Texts(menu);
    };
    std::unique_ptr<tcXPDlg> main = MakeDialog(tcXpTable::kModeMain);
    std::unique_ptr<tcXPDlg> salvo = MakeDialog(tcXpTable::kModeSalvo);

    // PGM is asked for in the salvo frame, where the menu edits the salvo and leaves the live
    // routes alone.
    const QStringList salvoDst = texts(*salvo, tcXpContextMenu::kDestination, kPgm);
    QVERIFY(salvoDst.contains("Disconnect Destination"));
    QVERIFY(salvoDst.contains("Remove [Dis]Connect"));
    for (const char* absent :
         {"Fire Salvo", "View Connected Sources", "Scroll To Connected Source", "Monitor...",
          "Monitor Destination...", "Rename Signal...", "Modify Signal...", "Copy Signal",
          "Lock Signal", "Unlock Signal", "View Only Connections"})
        QVERIFY2(!salvoDst.contains(absent), absent);
    // The disconnect entry belongs to destinations, so a source header in the same frame goes
    // without it.
    QVERIFY(!texts(*salvo, tcXpContextMenu::kSource, kMic).contains("Disconnect Destination"));

    const QStringList stereo = texts(*main, tcXpContextMenu::kSource, kMic);
    QVERIFY(stereo.contains("Show SDP..."));
    QVERIFY(stereo.contains("View Connected Destinations"));
    QVERIFY(stereo.contains("Night"));
    // Each header leaves out the sorting of the opposite side: sources do not offer "Destinations
    // Sort By", nor destinations "Sources Sort By". Away from headers and cells both are offered.
    QVERIFY(!stereo.contains("Destinations Sort By"));
    QVERIFY(!texts(*main, tcXpContextMenu::kSource, kTalk).contains("Show SDP..."));
    const QStringList destination = texts(*main, tcXpContextMenu::kDestination, kPgm);
    QVERIFY(destination.contains("Lock Signal"));
    QVERIFY(!destination.contains("Sources Sort By"));
    QVERIFY(!destination.contains("Show SDP..."));

    const QStringList cell = texts(*main, tcXpContextMenu::kCell, kNone, 0, 0);
    QVERIFY(cell.contains("Monitor..."));
    for (const char* absent : {"Destinations Sort By", "Sources Sort By", "Show",
                               "Rename Signal...", "Copy Signal", "Save Settings"})
        QVERIFY2(!cell.contains(absent), absent);
    const QStringList elsewhere = texts(*main, tcXpContextMenu::kElsewhere, kNone);
    for (const char* present : {"Find Signal...", "No View", "Letter M", "Destinations Sort By",
                                "Sources Sort By", "Show", "Save Settings"})
        QVERIFY2(elsewhere.contains(present), present);

    // Talk feeds nothing: no destinations to scroll to.
    QMenu menu;
    // Salvo 3 has Talk going to PGM, but a stored salvo is no live route, so the entry still has
    // to be greyed out.
    main->ContextMenu()->Build(menu, Request(*main, tcXpContextMenu::kSource, kTalk));
    for (const QAction* action : Entries(menu)) {
        if (action->text() == "Scroll To Connected Destinations")
            QVERIFY(!action->isEnabled());
    }
}

// The action, where the menu was asked for and for which signal, and the entry's value.
void tst_tcXpContextMenu::actions_data()
{
    using M = tcXpContextMenu;
    // The column types have to be the very types that actions() fetches with QFETCH, or the fetch
    // aborts the test.
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("kind");
    QTest::addColumn<uint32_t>("id");
    // Combined with the action into the code that finds the entry. For the sort and label rows it
    // is also the setting expected afterwards, for the salvo row the salvo number, and for the
    // remaining rows 0.
    QTest::addColumn<int>("value");

    QTest::newRow("1 choose view") << int(M::kChooseView) << int(M::kElsewhere) << kNone << 0;
    QTest::newRow("2 destinations sort by")
        << int(M::kDstSortBy) << int(M::kDestination) << kPgm << 3;
    QTest::newRow("3 sources sort by") << int(M::kSrcSortBy) << int(M::kSource) << kMic << 4;
    QTest::newRow("4 show") << int(M::kShowLabel) << int(M::kElsewhere) << kNone << 3;
    QTest::newRow("5 fire salvo") << int(M::kFireSalvo) << int(M::kCell) << kNone << 3;
    QTest::newRow("6 rename signal") << int(M::kRenameSignal) << int(M::kSource) << kMic << 0;
    QTest::newRow("7 modify signal")
        << int(M::kModifySignal) << int(M::kDestination) << kPhone << 0;
    QTest::newRow("8 lock signal") << int(M::kLockSignal) << int(M::kDestination) << kPgm << 0;
    QTest::newRow("9 disconnect destination")
        << int(M::kDisconnectDestination) << int(M::kDestination) << kPhone << 0;
    QTest::newRow("10 remove [dis]connect")
        << int(M::kRemoveEntry) << int(M::kDestination) << kPgm << 0;
    QTest::newRow("11 save settings") << int(M::kSaveSettings) << int(M::kElsewhere) << kNone << 0;
    QTest::newRow("12 monitor") << int(M::kMonitor) << int(M::kCell) << kNone << 0;
    QTest::newRow("13 show sdp") << int(M::kShowSdp) << int(M::kSource) << kMusic << 0;
    QTest::newRow("14 copy signal") << int(M::kCopySignal) << int(M::kDestination) << kPhone << 0;
    QTest::newRow("15 find signal") << int(M::kFindSignal) << int(M::kSource) << kMic << 0;
    QTest::newRow("16 view connected sources")
        << int(M::kViewConnectedSources) << int(M::kDestination) << kPgm << 0;
    // Phone is used because it takes Music, which does not stand in the first column. PGM takes
    // Mic, which would not prove a scroll if it stood there already.
    QTest::newRow("17 scroll to connected source")
        << int(M::kScrollToConnectedSource) << int(M::kDestination) << kPhone << 0;
    QTest::newRow("18 view connected destinations")
        << int(M::kViewConnectedDestinations) << int(M::kSource) << kMusic << 0;
    QTest::newRow("19 scroll to connected destinations")
        << int(M::kScrollToConnectedDestinations) << int(M::kSource) << kMusic << 0;
    QTest::newRow("20 view only connections")
        << int(M::kViewOnlyConnections) << int(M::kElsewhere) << kNone << 0;
}

// Runs one row of actions_data(): prepares the dialog, starts the spies, makes the choice through
// Choose(), then checks the effect of that action. The spies have to exist before the choice,
// since they record only what is emitted after they are made.
void tst_tcXpContextMenu::actions()
{
    using M = tcXpContextMenu;
    QFETCH(int, action);
    QFETCH(int, kind);
    QFETCH(uint32_t, id);
    QFETCH(int, value);

    // These two entries exist only in the salvo frame, so their rows need a dialog of that mode.
    const bool salvoEntry = action == M::kDisconnectDestination || action == M::kRemoveEntry;
    std::unique_ptr<tcXPDlg> dialog =
        MakeDialog(salvoEntry ? tcXpTable::kModeSalvo : tcXpTable::kModeMain);
    tcXpContextMenu& menu = *dialog->ContextMenu();
    tcSalvoTable& salvos = m_units.State().salvos;
    if (salvoEntry) {
        // Salvo 0 starts with the single connection Mic to PGM. Removing PGM must therefore leave
        // it empty, while disconnecting Phone must add an entry behind the first. The table is
        // filled before the editor is told to take it over.
        salvos.SetSalvo(0, {{kPgm, kMic, false}});
        dialog->SalvoEditor()->slot_recv_salvo_data();
        dialog->SalvoEditor()->EditableBox()->setChecked(true);
    }
    M::tcRequest request = Request(*dialog, kind, id);
    // In the grid, rows are destinations and columns are sources. The positions are asked of the
    // models because they depend on the sort order.
    if (kind == M::kCell) {
        request.row = dialog->DstModel()->PositionOf(kPgm);
        request.column = dialog->SrcModel()->PositionOf(kMic);
    }
    QSignalSpy fired(dialog.get(), &tcXPDlg::sig_fire_salvo);
    QSignalSpy locks(dialog.get(), &tcXPDlg::sig_make_dst_lock_req);
    QSignalSpy salvoSent(dialog.get(), &tcXPDlg::sig_send_salvo_data);
    QSignalSpy modified(&menu, &M::sig_modify_signal);
    QSignalSpy sdp(&menu, &M::sig_show_sdp);
    QSignalSpy copied(&menu, &M::sig_copy_signal);
    QSignalSpy monitor(&menu, &M::sig_open_monitor);
    // Collects "direction:name" as text during the emission, because the signal passes only a
    // pointer. Direction 1 is the source side and 0 the destination side.
    QStringList renamed;
    connect(
        &menu, &M::sig_send_tcp_signal, this, [&renamed](const tcSignal* signal, int direction) {
            renamed << QString::number(direction) + ":" + QString::fromStdString(signal->GetName());
        });
    QString startName;
    // Answers the rename dialog: keeps the text it opened with, then enters ten characters, two
    // more than a name may have.
    m_asker->m_dialogs["renameSignalDialog"] = [&startName](QDialog& shown) {
        auto& input = static_cast<QInputDialog&>(shown);
        startName = input.textValue();
        input.setTextValue("ABCDEFGHIJ");
        return int(QDialog::Accepted);
    };
    // Later checks rely on Music feeding exactly Phone and Tally.
    QVERIFY(Db().GetDstsBySrc({kMusic}).size() == 2);
    const QScrollBar* columns = dialog->Grid()->horizontalScrollBar();
    const QScrollBar* rows = dialog->Grid()->verticalScrollBar();
    // The salvo frame's box wraps its message in so narrow a dialog.
    if (!salvoEntry) {
        // With a single row and column in view, a signal can be visible only when its scroll bar
        // stands at its own position, which is what the scroll checks compare.
        QCOMPARE(dialog->ShownColumns(), 1);
        QCOMPARE(dialog->ShownRows(), 1);
    }

    // Views are told apart by their text as well as the code; for other actions the code alone
    // finds the entry.
    Choose(*dialog, request, M::Code(action, value),
           action == M::kChooseView ? QStringLiteral("Letter M") : QString());
    switch (action) {
    case M::kChooseView:
        QCOMPARE(dialog->ViewModes().ViewName(), QString("Letter M"));
        QCOMPARE(dialog->SrcModel()->Count(), 2); // Mic and Music
        break;
    case M::kDstSortBy:
    case M::kSrcSortBy:
    case M::kShowLabel: {
        const int stored = action == M::kDstSortBy   ? dialog->DstOrderBy()
                           : action == M::kSrcSortBy ? dialog->SrcOrderBy()
                                                     : dialog->GridLabel();
        QCOMPARE(stored, value);
        // The setting is expected in the store right after the choice, without "Save Settings"
        // having been used.
        const char* key = action == M::kDstSortBy   ? "SettingsMainXP_DstOrderBy"
                          : action == M::kSrcSortBy ? "SettingsMainXP_SrcOrderBy"
                                                    : "SettingsMainXP_GridLabel";
        QCOMPARE(m_prefs->Store().value(key).toInt(), value);
        break;
    }
    case M::kFireSalvo:
        QCOMPARE(fired.count(), 1);
        QCOMPARE(fired.at(0).at(0).toInt(), 3);
        break;
    case M::kRenameSignal:
        QCOMPARE(m_asker->BoxTexts(),
                 QStringList{"Signal name will be truncated to 8 characters."});
        QCOMPARE(startName, QString("Mic"));
        // ABCDEFGHIJ is cut to its first eight characters, and the leading 1 marks a source.
        QCOMPARE(renamed, QStringList{"1:ABCDEFGH"});
        // The database keeps the old name until the unit answers.
        QCOMPARE(dialog->SrcModel()->RecordById(kMic).name, QString("Mic"));
        break;
    case M::kModifySignal:
        QCOMPARE(modified.count(), 1);
        QCOMPARE(modified.at(0).at(0).value<quint32>(), kPhone);
        // 0 marks the destination side. It is needed because Phone's id is also that of the source
        // Talk.
        QCOMPARE(modified.at(0).at(1).toInt(), 0);
        break;
    case M::kLockSignal:
        QCOMPARE(locks.count(), 1);
        QCOMPARE(locks.at(0).at(0).value<quint32>(), kPgm);
        // True asks for a lock, not a release, as PGM starts out unlocked.
        QCOMPARE(locks.at(0).at(1).toBool(), true);
        break;
    case M::kDisconnectDestination:
        // Checked first because back() on an empty list is undefined; a failure here leaves the
        // test before it is reached.
        QVERIFY(!salvos.GetSalvo(0)->connections.empty());
        QCOMPARE(salvos.GetSalvo(0)->connections.back().dstId, kPhone);
        QCOMPARE(salvos.GetSalvo(0)->connections.back().srcId, kNone);
        // Nothing in this test asks for a lock on Phone, so the salvo frame shows it as locked
        // because of its new entry in the salvo.
        QVERIFY(dialog->IsDstLocked(dialog->DstModel()->PositionOf(kPhone)));
        QCOMPARE(salvoSent.count(), 1);
        break;
    case M::kRemoveEntry:
        QVERIFY(salvos.GetSalvo(0)->connections.empty());
        QCOMPARE(salvoSent.count(), 1);
        break;
    case M::kSaveSettings:
        // No view was chosen in this new dialog, so the name saved is that of the "No View" entry.
        QCOMPARE(m_prefs->Store().value("SettingsMainXP_Filter").toString(), QString("No View"));
        QCOMPARE(m_prefs->Store().value("SettingsMainXP_GridLabel").toInt(), dialog->GridLabel());
        break;
    case M::kMonitor:
        QCOMPARE(monitor.count(), 1);
        QCOMPARE(monitor.at(0).at(0).value<quint32>(), kMic);
        QCOMPARE(monitor.at(0).at(1).value<quint32>(), kPgm);
        break;
    case M::kShowSdp:
        QCOMPARE(sdp.count(), 1);
        QCOMPARE(sdp.at(0).at(0).value<quint32>(), kMusic);
        break;
    case M::kCopySignal:
        QCOMPARE(copied.count(), 1);
        QCOMPARE(copied.at(0).at(0).value<quint32>(), kPhone);
        QCOMPARE(copied.at(0).at(1).toInt(), 0);
        break;
    case M::kFindSignal:
        // Visibility is tested relative to the dialog, so the result does not depend on whether
        // the dialog itself is on screen.
        QVERIFY(dialog->FindBar()->isVisibleTo(dialog.get()));
        break;
    case M::kViewConnectedSources:
        // Following PGM narrows the sources to those feeding it, which is Mic alone.
        QVERIFY(dialog->ViewModes().IsFollowingDestinations());
        QCOMPARE(dialog->SrcModel()->Count(), 1);
        QCOMPARE(dialog->SrcModel()->IdAt(0), kMic);
        break;
    // Both directions end at the same cell: Phone leads to its source Music, and Music to the
    // first of its destinations.
    case M::kScrollToConnectedSource:
    case M::kScrollToConnectedDestinations:
        // Phone, the lowest destination id that Music feeds, and Music come into view.
        QVERIFY(dialog->SrcModel()->PositionOf(kMusic) > 0);
        QCOMPARE(columns->value(), dialog->SrcModel()->PositionOf(kMusic));
        QCOMPARE(rows->value(), dialog->DstModel()->PositionOf(kPhone));
        break;
    case M::kViewConnectedDestinations:
        QVERIFY(dialog->ViewModes().IsFollowingSources());
        QCOMPARE(dialog->DstModel()->Count(), 2); // Phone and Tally
        // Unticking it returns to the full view.
        Choose(*dialog, request, M::Code(action));
        QVERIFY(!dialog->ViewModes().IsFollowingSources());
        QCOMPARE(dialog->DstModel()->Count(), 3);
        break;
    case M::kViewOnlyConnections:
        QVERIFY(dialog->DstModel()->ConnectedOnly());
        // Talk feeds nothing and is hidden; the three destinations all have a source.
        QCOMPARE(dialog->SrcModel()->Count(), 2); // Mic and Music
        break;
    default:
        // Makes a row added to actions_data() fail until it has a case here.
        QFAIL("no check for the action");
    }
}

// "Scroll To Connected Destinations" when the routes went while the menu was open: nothing moves.
void tst_tcXpContextMenu::scrollToDestinationsGoneWhileOpen()
{
    std::unique_ptr<tcXPDlg> dialog = MakeDialog(tcXpTable::kModeMain);
    tcXpContextMenu& menu = *dialog->ContextMenu();
    // The chooser runs after the menu is built and before the choice is acted on. Dropping both of
    // Music's routes at that point leaves an entry that was enabled when built but has no
    // destination when carried out, so the handler has to look the routes up afresh and cope with
    // an empty result.
    menu.SetChooser([](QMenu& built, const QPoint&) -> QAction* {
        static_cast<void>(Db().DstStatusUpdate(kPhone, kNone, 0, 0));
        static_cast<void>(Db().DstStatusUpdate(kTally, kNone, 0, 0));
        for (QAction* action : Entries(built)) {
            if (action->data().toInt() == tcXpContextMenu::kScrollToConnectedDestinations)
                return action;
        }
        return nullptr;
    });
    // Makes sure the routes were there at first, so that the entry is built as usable.
    QCOMPARE(Db().GetDstsBySrc({kMusic}).size(), size_t(2));
    // Read before the menu is shown, to compare with the bars afterwards.
    const int columns = dialog->Grid()->horizontalScrollBar()->value();
    const int rows = dialog->Grid()->verticalScrollBar()->value();
    menu.Show(Request(*dialog, tcXpContextMenu::kSource, kMusic));
    QCOMPARE(dialog->Grid()->horizontalScrollBar()->value(), columns);
    QCOMPARE(dialog->Grid()->verticalScrollBar()->value(), rows);
}

// Supplies a main() with the application object that widgets need. The .moc include has to follow
// because a Q_OBJECT class defined in a source file gets its meta-object code from there.
QTEST_MAIN(tst_tcXpContextMenu)
#include "tst_tcXpContextMenu.moc"
