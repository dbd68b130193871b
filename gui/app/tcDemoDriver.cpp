/*
 * Drives the main window through a scripted tour: it waits for the units to appear, clicks one
 * crosspoint cell, then shows the Log, Audio Player and Locator pages and the silence alarm,
 * saving a picture on the way. A single timer calls `Poll`, which tests the condition of the
 * current step and runs the next action when it holds or the wait runs out. `Await` changes step
 * and restarts the counts. From the Log page on, a page that is missing or late costs a log
 * message and the tour goes on to the next. Without a grab file the tour ends once the units are
 * shown.
 */
#include "gui/app/tcDemoDriver.h"

#include "common/core/SignalId.h"
#include "common/core/tcTrellInfo.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/app/tcPasswordStore.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/discovery/widgets/tcLocatorWidget.h"
#include "gui/discovery/widgets/tcModelLocator.h"
#include "gui/discovery/widgets/tcSysLocatorDlg.h"
#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemSetTopics.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/monitoring/tcLogModel.h"
#include "gui/monitoring/tcSysLogDlg.h"
#include "gui/pages/audio/tcSqSilenceDetectDlg.h"
#include "gui/pages/device/tcSqAudioPlayerDlg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStringList>
#include <QTabWidget>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// The other limits count polls, so they stretch with this value: 240 polls are 60 seconds and 12
// are 3 seconds. The alarm limit is divided by it instead and stays at 75 seconds, now 300 polls.
constexpr int kPollMs = 250;
// How long the studio and the answer may take before the demo gives up waiting and grabs.
constexpr int kGiveUpPolls = 240;
// The studio's programme drops out once a minute: a little longer than that.
constexpr int kAlarmGiveUpPolls = 75000 / kPollMs;
// How long the studio must stay whole in the window before the click: a link that comes up clears
// the unit's master marks until its next announcement.
constexpr int kSettlePolls = 12;
// The size of the grabbed window: the tree, the grid and the Details pane side by side.
const QSize kGrabSize(1400, 900);

// The set folds the many signals of a unit into one entry, so two axes can be compared by the
// units they carry, whatever the number or order of their signals.
std::set<uint32_t> UnitsOf(const tcXPModel& axis)
{
    std::set<uint32_t> units;
    for (int position = 0; position < axis.Count(); ++position)
        units.insert(SigIdUnit(axis.IdAt(position)));
    return units;
}

void SendClick(QWidget* target, const QPoint& point)
{
    // A widget takes a click as a press followed by a release. The buttons argument is the state
    // after the event, hence the left button during the press and none at the release.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, point, target->mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        // `sendEvent` delivers at once and doesn't take ownership, so the event may live on the
        // stack; a posted event would have to be on the heap.
        QCoreApplication::sendEvent(target, &event);
    }
}

} // namespace

// The demo runs only when asked for: an unset, non-numeric, zero or negative unit count gives
// null. The caller owns the driver and still has to call `Start`.
std::unique_ptr<tcDemoDriver> tcDemoDriver::FromEnvironment(tcK7AppWidget& window, tcAppGlobal& app)
{
    const int units = qEnvironmentVariableIntValue("HELMSVIEW_DEMO_UNITS");
    if (units <= 0)
        return nullptr;
    // A negative detached count becomes 0, which `LocatorListed` meets without any detached unit.
    // An unset grab variable gives an empty file name, which later ends the tour before the click.
    return std::make_unique<tcDemoDriver>(
        window, app, units, std::max(0, qEnvironmentVariableIntValue("HELMSVIEW_DEMO_DETACHED")),
        qEnvironmentVariable("HELMSVIEW_DEMO_GRAB"));
}

// The window and the application object are kept by reference and read at each poll, so both have
// to outlive the polling. The timer is set up here but not started.
tcDemoDriver::tcDemoDriver(tcK7AppWidget& window, tcAppGlobal& app, int units, int detached,
                           QString grabFile)
    : m_window(window), m_app(app), m_units(units), m_detached(detached),
      m_grabFile(std::move(grabFile))
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &tcDemoDriver::Poll);
}

bool tcDemoDriver::LoginWithoutPassword(QSettings& store)
{
    return tcPasswordStore(store).Check(QString());
}

void tcDemoDriver::Start()
{
    // The fixed size is set only for a run that grabs; otherwise the window keeps the size it has.
    // The first check comes one interval after the start.
    qCInfo(lcApp).noquote() << "Demo: waiting for" << m_units << "units";
    if (!m_grabFile.isEmpty())
        m_window.resize(kGrabSize);
    m_poll.start();
}

void tcDemoDriver::Poll()
{
    // Counted before the step is looked at, so the first poll of a step sees 1. The count belongs
    // to the step, as `Await` clears it, except that the click leaves it running.
    ++m_polls;
    const bool late = m_polls >= kGiveUpPolls;
    switch (m_step) {
    case teStep::WaitForStudio:
        // One poll with the studio incomplete starts the settling again: eleven good polls and a
        // bad one give 0, and twelve more good ones are needed.
        m_shownPolls = StudioShown() ? m_shownPolls + 1 : 0;
        if (m_shownPolls == kSettlePolls)
            ReachStudio();
        else if (late)
            GiveUpOnStudio();
        break;
    case teStep::WaitForAnswer:
        if (AnswerShown()) {
            // Not null here, because `AnswerShown` has just found a cell on this page.
            tcXPDlg* page =
                m_window.SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
            // The ids are padded to eight hex digits, so 0x10203 reads 0x00010203.
            // `RelayedStudioLines` later searches the log for this same text, so it must reach the
            // log unchanged.
            Finish(QStringLiteral("routed source 0x%1 to destination 0x%2")
                       .arg(page->SrcModel()->IdAt(m_column), 8, 16, QLatin1Char('0'))
                       .arg(page->DstModel()->IdAt(m_row), 8, 16, QLatin1Char('0')));
        } else if (late) {
            GiveUpOnStudio();
        }
        break;
    case teStep::WaitForLog: {
        const int lines = RelayedStudioLines();
        // The count is -1 while the demo's own line is still missing, so relayed lines alone don't
        // end the wait. On a timeout the count is passed on as it is, and `SaveLogPage` reports
        // the failure.
        if (lines > 0 || late)
            SaveLogPage(lines);
        break;
    }
    case teStep::WaitForPlayer:
        if (PlayerClipsListed() || late)
            SavePlayerPage();
        break;
    case teStep::WaitForLocator:
        // The list has to stay complete for 3 seconds before the page is saved; a timeout saves it
        // as it stands.
        m_shownPolls = LocatorListed() ? m_shownPolls + 1 : 0;
        if (m_shownPolls == kSettlePolls || late)
            SaveLocatorPage();
        break;
    case teStep::WaitForSilenceAlarm:
        // The entry is looked up afresh at each poll and used at once, never stored, since the
        // dock may drop its entries between polls.
        if (QTreeWidgetItem* alarm = SilenceAlarm()) {
            ShowSilencePage(alarm);
        } else if (m_polls >= kAlarmGiveUpPolls) {
            qCWarning(lcApp) << "Demo: the Alarms dock listed no silence failure in time";
            Await(teStep::Done);
        }
        break;
    case teStep::WaitForSilencePage:
        // The page shows the unit's state from its next meter datagrams on.
        if (FailoverShown() || m_polls >= kSettlePolls)
            SaveAlarms();
        break;
    case teStep::Done:
        break;
    }
}

// Reached only from a poll in which `StudioShown` held, so the page exists and both axes have at
// least one signal.
void tcDemoDriver::ReachStudio()
{
    tcXPDlg* page = m_window.SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    qCInfo(lcApp).noquote() << QStringLiteral("Demo: %1 units in the tree, %2 sources and %3 "
                                              "destinations in the grid")
                                   .arg(m_units)
                                   .arg(page->SrcModel()->Count())
                                   .arg(page->DstModel()->Count());
    if (m_grabFile.isEmpty()) {
        Await(teStep::Done);
        return;
    }
    ClickCell();
}

// The window is still grabbed and the tour goes on. The empty text tells `Finish` to log no route,
// and `RelayedStudioLines` not to wait for one.
void tcDemoDriver::GiveUpOnStudio()
{
    qCWarning(lcApp) << "Demo: the studio or the route master's answer did not show up in time";
    Finish(QString());
}

// True when the hub has at least the expected units, each one is connected and in the tree, and
// both axes carry exactly the hub's units. Units beyond the expected number must meet the same
// conditions, so one extra unit that is not connected holds the demo up.
bool tcDemoDriver::StudioShown() const
{
    tcSquareManager* hub = m_app.hub();
    tcXPDlg* page = m_window.SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    if (hub == nullptr || page == nullptr || hub->SquareIds().size() < m_units)
        return false;
    std::set<uint32_t> units;
    for (const int id : hub->SquareIds()) {
        if (!hub->IsSquareConnected(id) ||
            m_window.TreeWiring().tree().find_unit_item(id, SystemGroup) == nullptr)
            return false;
        units.insert(uint32_t(id));
    }
    // The grid's own row and column counts are checked as well as the models, because the click is
    // aimed by the grid's geometry. Rows are destinations and columns are sources.
    return UnitsOf(*page->SrcModel()) == units && UnitsOf(*page->DstModel()) == units &&
           page->Grid()->rowCount() == page->DstModel()->Count() &&
           page->Grid()->columnCount() == page->SrcModel()->Count();
}

// The second destination takes the fourth source, both of the first units on the axes.
void tcDemoDriver::ClickCell()
{
    tcXPDlg* page = m_window.SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    // The page is brought to the front before the cell is measured, so the click goes to a grid
    // that is on show.
    m_window.tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
    m_window.tab_sets().set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(page);
    tcXpTable* grid = page->Grid();
    // Small grids fall back to their last row or column: with two sources the column is 1 instead
    // of 3.
    m_row = qMin(1, grid->rowCount() - 1);
    m_column = qMin(3, grid->columnCount() - 1);
    // Positions are relative to the viewport, which is also where an item view receives its mouse
    // events. A column at 60 that is 20 wide gives x = 70.
    const QPoint centre(grid->columnViewportPosition(m_column) + grid->columnWidth(m_column) / 2,
                        grid->rowViewportPosition(m_row) + grid->rowHeight(m_row) / 2);
    qCInfo(lcApp).noquote() << QStringLiteral("Demo: clicking the cell of destination %1 and "
                                              "source %2")
                                   .arg(page->DstModel()->IdAt(m_row))
                                   .arg(page->SrcModel()->IdAt(m_column));
    SendClick(grid->viewport(), centre);
    // Set directly and not through `Await`, so the poll count runs on: the studio and the answer
    // share the one limit of 240 polls.
    m_step = teStep::WaitForAnswer;
}

// The cell is looked up by row alone, so its column has to be compared too: a route from another
// source to the same destination is not the answer to this click.
bool tcDemoDriver::AnswerShown() const
{
    const tcXPDlg* page =
        m_window.SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    const tcCrossPointCell* cell = page != nullptr ? page->Grid()->CellAt(m_row) : nullptr;
    return cell != nullptr && cell->Kind() >= 2 && cell->Column() == m_column;
}

// Ends the routing part, with an empty text when it failed. The text is stored before the line is
// sent, and the Log page step compares against it.
void tcDemoDriver::Finish(const QString& routed)
{
    Await(teStep::Done);
    m_routed = routed;
    if (!routed.isEmpty()) {
        qCInfo(lcApp).noquote() << "Demo:" << routed;
        m_app.log_lines().send_log_line("Demo", routed.toLatin1().constData());
    }
    if (m_grabFile.isEmpty())
        return;
    if (m_window.grab().save(m_grabFile))
        qCInfo(lcApp).noquote() << "Demo: saved the main window to" << m_grabFile;
    else
        qCWarning(lcApp).noquote() << "Demo: cannot save the main window to" << m_grabFile;
    // Starts the timer again, which the first `Await` had stopped, with a fresh count for the log
    // wait.
    Await(teStep::WaitForLog);
}

// Counts the Log page's rows that came through the logger from units 1 to the expected number.
// Gives -1 when there is no such page or the demo's own line has not come back yet.
int tcDemoDriver::RelayedStudioLines() const
{
    const auto* page =
        qobject_cast<tcSysLogDlg*>(m_window.tab_sets().system_page(tcK7TabSets::kLogPage));
    if (page == nullptr)
        return -1;
    const tcLogModel& model = page->Model();
    constexpr int kFromLogger = 1;
    int lines = 0;
    bool routedBack = m_routed.isEmpty();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, tcLogModel::kColFrom).data(tcLogModel::kRoleWho).toInt() !=
            kFromLogger)
            continue;
        const int unit = model.index(row, tcLogModel::kColId).data(tcLogModel::kRoleTrid).toInt();
        // With 4 units, a row of unit 2 is counted, while a row with id 0 is only searched for the
        // routed text.
        if (unit >= 1 && unit <= m_units)
            ++lines;
        else if (model.index(row, tcLogModel::kColMessage).data().toString().contains(m_routed))
            routedBack = true;
    }
    return routedBack ? lines : -1;
}

void tcDemoDriver::SaveLogPage(int lines)
{
    Await(teStep::Done);
    if (lines <= 0) {
        qCWarning(lcApp) << "Demo: the studio's relayed lines did not show on the Log page in time";
        ShowPlayerPage();
        return;
    }
    qCInfo(lcApp).noquote() << QStringLiteral(
                                   "Demo: relayed lines of the studio's units on the Log page: %1")
                                   .arg(lines);
    tcK7TabDialog* page = m_window.tab_sets().system_page(tcK7TabSets::kLogPage);
    m_window.tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
    m_window.tab_sets().set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(page);
    SaveWindow(QStringLiteral("log"), QStringLiteral("the Log page"));
    ShowPlayerPage();
}

// Sorted so that the unit with the lowest id is picked on each run, whatever order the hub lists
// them in. 0 means none.
int tcDemoDriver::PlayerUnit() const
{
    tcSquareManager* hub = m_app.hub();
    if (hub == nullptr)
        return 0;
    QList<int> ids = hub->SquareIds();
    std::sort(ids.begin(), ids.end());
    for (const int id : ids) {
        const tcSquare* unit = hub->GetSquare(id);
        if (unit != nullptr &&
            (unit->TrellInfo().featureFlags & tcTrellInfo::kFeatureClipPlayer) != 0)
            return id;
    }
    return 0;
}

// As the operator does it: a click on the unit in the system tree, then on the page's tab.
void tcDemoDriver::ShowPlayerPage()
{
    const int unit = PlayerUnit();
    QTreeWidgetItem* item =
        unit != 0 ? m_window.TreeWiring().tree().find_unit_item(unit, SystemGroup) : nullptr;
    if (item == nullptr) {
        qCInfo(lcApp) << "Demo: no unit with a clip player in the tree";
        ShowLocatorPage();
        return;
    }
    // Making an item current doesn't send the tree's click signal, so the navigation's slot is
    // called as well.
    m_window.TreeWiring().tree().widget().setCurrentItem(item);
    m_window.TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
    m_window.tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kTrellSet);
    QTabWidget* trellSet = m_window.tab_sets().set_widget(tcK7TabSets::kTrellSet);
    if (!trellSet->isTabEnabled(tcK7TabSets::kAudioPlayerPage)) {
        qCWarning(lcApp) << "Demo: the Audio Player tab of unit" << unit << "is disabled";
        ShowLocatorPage();
        return;
    }
    trellSet->setCurrentWidget(m_window.tab_sets().trell_page(tcK7TabSets::kAudioPlayerPage));
    qCInfo(lcApp).noquote() << "Demo: showing the Audio Player page of unit" << unit;
    Await(teStep::WaitForPlayer);
}

bool tcDemoDriver::PlayerClipsListed() const
{
    const auto* page = qobject_cast<const tcSqAudioPlayerDlg*>(
        m_window.tab_sets().trell_page(tcK7TabSets::kAudioPlayerPage));
    return page != nullptr && !page->Playlist().isEmpty();
}

void tcDemoDriver::SavePlayerPage()
{
    Await(teStep::Done);
    // Asked again because a timeout leads here too, and then there is nothing worth saving.
    if (PlayerClipsListed())
        SaveWindow(QStringLiteral("pages"), QStringLiteral("the Audio Player page"));
    else
        qCWarning(lcApp) << "Demo: the Audio Player page did not list the unit's clips in time";
    ShowLocatorPage();
}

tcSysLocatorDlg* tcDemoDriver::LocatorPage() const
{
    return qobject_cast<tcSysLocatorDlg*>(
        m_window.tab_sets().system_page(tcK7TabSets::kLocatorPage));
}

void tcDemoDriver::ShowLocatorPage()
{
    tcSysLocatorDlg* page = LocatorPage();
    if (page == nullptr) {
        qCWarning(lcApp) << "Demo: no Locator page: the advanced controls are off";
        WatchAlarms();
        return;
    }
    m_window.tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
    m_window.tab_sets().set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(page);
    Await(teStep::WaitForLocator);
}

// With 4 units and 2 detached ones the page needs at least 6 rows and the tree's detached group at
// least 2 children.
bool tcDemoDriver::LocatorListed() const
{
    const tcSysLocatorDlg* page = LocatorPage();
    const QTreeWidgetItem* detached = m_window.TreeWiring().tree().find_top_item(DetachedGroup);
    return page != nullptr && page->Widget()->Model()->rowCount() >= m_units + m_detached &&
           detached != nullptr && detached->childCount() >= m_detached;
}

// Relies on `ShowLocatorPage` having found the page; this step isn't entered without it.
void tcDemoDriver::SaveLocatorPage()
{
    Await(teStep::Done);
    const tcModelLocator& model = *LocatorPage()->Widget()->Model();
    int contested = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        contested += model.GetEntry(row).conflict != 0 ? 1 : 0;
    QStringList detached;
    if (const QTreeWidgetItem* group = m_window.TreeWiring().tree().find_top_item(DetachedGroup)) {
        for (int child = 0; child < group->childCount(); ++child)
            detached << group->child(child)->text(0);
    }
    qCInfo(lcApp).noquote() << QStringLiteral("Demo: the Locator page lists %1 devices, %2 of "
                                              "them claiming another's address; Detached Trells "
                                              "lists %3: %4")
                                   .arg(model.rowCount())
                                   .arg(contested)
                                   .arg(detached.size())
                                   .arg(detached.join(QStringLiteral(", ")));
    // Done before the grab, so that the picture has the detached unit selected in the tree.
    ShowDetachedUnit();
    SaveWindow(QStringLiteral("locator"), QStringLiteral("the Locator page"));
    WatchAlarms();
}

// As the operator does it: a click on the first detached unit, brought into the tree's view with
// its group's label above it, wherever the tree was scrolled to before.
void tcDemoDriver::ShowDetachedUnit()
{
    tcSystemTree& tree = m_window.TreeWiring().tree();
    const QTreeWidgetItem* group = tree.find_top_item(DetachedGroup);
    if (group == nullptr || group->childCount() == 0)
        return;
    QTreeWidgetItem* unit = group->child(0);
    tree.widget().setCurrentItem(unit);
    tree.widget().scrollToItem(group, QAbstractItemView::PositionAtTop);
    // The default hint scrolls no further than needed, so the group's label stays at the top when
    // the unit already fits below it.
    tree.widget().scrollToItem(unit);
    m_window.TreeWiring().navigation().slot_systemTree_itemClicked(unit, 0);
    qCInfo(lcApp).noquote()
        << QStringLiteral("Demo: showing \"%1\" under Detached Trells").arg(unit->text(0));
}

void tcDemoDriver::WatchAlarms()
{
    qCInfo(lcApp) << "Demo: waiting for a silence failure in the Alarms dock";
    Await(teStep::WaitForSilenceAlarm);
}

QTreeWidgetItem* tcDemoDriver::SilenceAlarm() const
{
    const tcAlarmWidget* alarms = m_window.Docks().alarms();
    for (int entry = 0; alarms != nullptr && entry < alarms->topLevelItemCount(); ++entry) {
        QTreeWidgetItem* item = alarms->topLevelItem(entry);
        if (item->data(0, tcAlarmWidget::kRoleAlarmKind).toInt() == tcAlarmWidget::kSilenceAlarm)
            return item;
    }
    return nullptr;
}

// As the operator does it: a click on the entry shows the unit's Silence Detect page.
void tcDemoDriver::ShowSilencePage(QTreeWidgetItem* alarm)
{
    qCInfo(lcApp).noquote() << "Demo: the Alarms dock lists" << alarm->text(0);
    m_window.Docks().alarms()->slot_itemClicked(alarm, 0);
    Await(teStep::WaitForSilencePage);
}

bool tcDemoDriver::FailoverShown() const
{
    const auto* page = qobject_cast<const tcSqSilenceDetectDlg*>(
        m_window.tab_sets().trell_page(tcK7TabSets::kSilenceDetectPage));
    return page != nullptr && page->SwitchState() == tcSqSilenceDetectDlg::kSwitchSecondary;
}

// The last step: no other wait follows, so the timer stays stopped.
void tcDemoDriver::SaveAlarms()
{
    Await(teStep::Done);
    SaveWindow(QStringLiteral("alarms"), QStringLiteral("the Alarms dock"));
}

// Saves the whole main window, not just the page named in the message. A failed save is only
// logged and doesn't stop the tour.
void tcDemoDriver::SaveWindow(const QString& suffix, const QString& what)
{
    const QString file = GrabFileBeside(suffix);
    if (m_window.grab().save(file))
        qCInfo(lcApp).noquote() << "Demo: saved" << what << "to" << file;
    else
        qCWarning(lcApp).noquote() << "Demo: cannot save" << what << "to" << file;
}

// Entering a step clears both counts, so each wait gets its full time; starting a running timer
// also begins its interval anew. `Done` stops the timer, and a later call with another step starts
// it again.
void tcDemoDriver::Await(teStep step)
{
    m_step = step;
    m_polls = 0;
    m_shownPolls = 0;
    if (step == teStep::Done)
        m_poll.stop();
    else
        m_poll.start();
}

QString tcDemoDriver::GrabFileBeside(const QString& suffix) const
{
    // Puts the picture in the folder of the main one and cuts only the last extension:
    // "shots/demo.v1.png" with "log" gives "shots/demo.v1-log.png". The result is a PNG whatever
    // the main file's type.
    const QFileInfo grab(m_grabFile);
    return grab.path() + QLatin1Char('/') + grab.completeBaseName() + QLatin1Char('-') + suffix +
           QStringLiteral(".png");
}
