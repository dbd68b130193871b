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
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemSetTopics.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/monitoring/tcLogModel.h"
#include "gui/monitoring/tcSysLogDlg.h"
#include "gui/pages/device/tcSqAudioPlayerDlg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTabWidget>

#include <algorithm>
#include <set>
#include <utility>

namespace {

constexpr int kPollMs = 250;
// How long the studio and the answer may take before the demo gives up waiting and grabs.
constexpr int kGiveUpPolls = 240;
// How long the studio must stay whole in the window before the click: a link that comes up clears
// the unit's master marks until its next announcement.
constexpr int kSettlePolls = 12;
// The size of the grabbed window: the tree, the grid and the Details pane side by side.
const QSize kGrabSize(1400, 900);

std::set<uint32_t> UnitsOf(const tcXPModel& axis)
{
    std::set<uint32_t> units;
    for (int position = 0; position < axis.Count(); ++position)
        units.insert(SigIdUnit(axis.IdAt(position)));
    return units;
}

void SendClick(QWidget* target, const QPoint& point)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, point, target->mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
}

} // namespace

std::unique_ptr<tcDemoDriver> tcDemoDriver::FromEnvironment(tcK7AppWidget& window, tcAppGlobal& app)
{
    const int units = qEnvironmentVariableIntValue("HELMSVIEW_DEMO_UNITS");
    if (units <= 0)
        return nullptr;
    return std::make_unique<tcDemoDriver>(window, app, units,
                                          qEnvironmentVariable("HELMSVIEW_DEMO_GRAB"));
}

tcDemoDriver::tcDemoDriver(tcK7AppWidget& window, tcAppGlobal& app, int units, QString grabFile)
    : m_window(window), m_app(app), m_units(units), m_grabFile(std::move(grabFile))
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
    qCInfo(lcApp).noquote() << "Demo: waiting for" << m_units << "units";
    if (!m_grabFile.isEmpty())
        m_window.resize(kGrabSize);
    m_poll.start();
}

void tcDemoDriver::Poll()
{
    ++m_polls;
    m_shownPolls = m_step == teStep::WaitForStudio && StudioShown() ? m_shownPolls + 1 : 0;
    if (m_shownPolls == kSettlePolls) {
        tcXPDlg* page = m_window.SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
        qCInfo(lcApp).noquote() << QStringLiteral("Demo: %1 units in the tree, %2 sources and %3 "
                                                  "destinations in the grid")
                                       .arg(m_units)
                                       .arg(page->SrcModel()->Count())
                                       .arg(page->DstModel()->Count());
        if (m_grabFile.isEmpty()) {
            m_step = teStep::Done;
            m_poll.stop();
            return;
        }
        ClickCell();
    } else if (m_step == teStep::WaitForAnswer && AnswerShown()) {
        tcXPDlg* page = m_window.SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
        Finish(QStringLiteral("routed source 0x%1 to destination 0x%2")
                   .arg(page->SrcModel()->IdAt(m_column), 8, 16, QLatin1Char('0'))
                   .arg(page->DstModel()->IdAt(m_row), 8, 16, QLatin1Char('0')));
    } else if (m_step == teStep::WaitForLog) {
        const int lines = RelayedStudioLines();
        if (lines > 0 || m_polls >= kGiveUpPolls)
            SaveLogPage(lines);
    } else if (m_step == teStep::WaitForPlayer) {
        if (PlayerClipsListed() || m_polls >= kGiveUpPolls)
            SavePlayerPage();
    } else if (m_polls >= kGiveUpPolls && m_step != teStep::Done) {
        qCWarning(lcApp) << "Demo: the studio or the route master's answer did not show up in time";
        Finish(QString());
    }
}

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
    return UnitsOf(*page->SrcModel()) == units && UnitsOf(*page->DstModel()) == units &&
           page->Grid()->rowCount() == page->DstModel()->Count() &&
           page->Grid()->columnCount() == page->SrcModel()->Count();
}

// The second destination takes the fourth source, both of the first units on the axes.
void tcDemoDriver::ClickCell()
{
    tcXPDlg* page = m_window.SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    m_window.tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
    m_window.tab_sets().set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(page);
    tcXpTable* grid = page->Grid();
    m_row = qMin(1, grid->rowCount() - 1);
    m_column = qMin(3, grid->columnCount() - 1);
    const QPoint centre(grid->columnViewportPosition(m_column) + grid->columnWidth(m_column) / 2,
                        grid->rowViewportPosition(m_row) + grid->rowHeight(m_row) / 2);
    qCInfo(lcApp).noquote() << QStringLiteral("Demo: clicking the cell of destination %1 and "
                                              "source %2")
                                   .arg(page->DstModel()->IdAt(m_row))
                                   .arg(page->SrcModel()->IdAt(m_column));
    SendClick(grid->viewport(), centre);
    m_step = teStep::WaitForAnswer;
}

bool tcDemoDriver::AnswerShown() const
{
    const tcXPDlg* page =
        m_window.SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    const tcCrossPointCell* cell = page != nullptr ? page->Grid()->CellAt(m_row) : nullptr;
    return cell != nullptr && cell->Kind() >= 2 && cell->Column() == m_column;
}

void tcDemoDriver::Finish(const QString& routed)
{
    m_step = teStep::Done;
    m_poll.stop();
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
    m_step = teStep::WaitForLog;
    m_polls = 0;
    m_poll.start();
}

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
        if (unit >= 1 && unit <= m_units)
            ++lines;
        else if (model.index(row, tcLogModel::kColMessage).data().toString().contains(m_routed))
            routedBack = true;
    }
    return routedBack ? lines : -1;
}

void tcDemoDriver::SaveLogPage(int lines)
{
    m_step = teStep::Done;
    m_poll.stop();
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
    const QString file = GrabFileBeside(QStringLiteral("log"));
    if (m_window.grab().save(file))
        qCInfo(lcApp).noquote() << "Demo: saved the Log page to" << file;
    else
        qCWarning(lcApp).noquote() << "Demo: cannot save the Log page to" << file;
    ShowPlayerPage();
}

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
        return;
    }
    m_window.TreeWiring().tree().widget().setCurrentItem(item);
    m_window.TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
    m_window.tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kTrellSet);
    QTabWidget* trellSet = m_window.tab_sets().set_widget(tcK7TabSets::kTrellSet);
    if (!trellSet->isTabEnabled(tcK7TabSets::kAudioPlayerPage)) {
        qCWarning(lcApp) << "Demo: the Audio Player tab of unit" << unit << "is disabled";
        return;
    }
    trellSet->setCurrentWidget(m_window.tab_sets().trell_page(tcK7TabSets::kAudioPlayerPage));
    qCInfo(lcApp).noquote() << "Demo: showing the Audio Player page of unit" << unit;
    m_step = teStep::WaitForPlayer;
    m_polls = 0;
    m_poll.start();
}

bool tcDemoDriver::PlayerClipsListed() const
{
    const auto* page = qobject_cast<const tcSqAudioPlayerDlg*>(
        m_window.tab_sets().trell_page(tcK7TabSets::kAudioPlayerPage));
    return page != nullptr && !page->Playlist().isEmpty();
}

void tcDemoDriver::SavePlayerPage()
{
    m_step = teStep::Done;
    m_poll.stop();
    if (!PlayerClipsListed()) {
        qCWarning(lcApp) << "Demo: the Audio Player page did not list the unit's clips in time";
        return;
    }
    const QString file = GrabFileBeside(QStringLiteral("pages"));
    if (m_window.grab().save(file))
        qCInfo(lcApp).noquote() << "Demo: saved the Audio Player page to" << file;
    else
        qCWarning(lcApp).noquote() << "Demo: cannot save the Audio Player page to" << file;
}

QString tcDemoDriver::GrabFileBeside(const QString& suffix) const
{
    const QFileInfo grab(m_grabFile);
    return grab.path() + QLatin1Char('/') + grab.completeBaseName() + QLatin1Char('-') + suffix +
           QStringLiteral(".png");
}
