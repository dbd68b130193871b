/*
 * Builds the main window, joins its tree, pages, docks and network channels, and takes them down
 * again in a fixed order. The constructor makes the tabs and docks first, then the pages and the
 * tree, then the connections, and opens the channels once the objects that handle their messages
 * exist. At run time queued channel messages and two timers drive slots that pass the work on to
 * the topic objects. Closing runs one sequence, from the close event or the destructor; m_closing,
 * set at its start, makes the slots that check it drop events arriving while the sequence still
 * processes them.
 */
#include "gui/mainwindow/tcK7AppWidget.h"

#include "common/core/SharedHelpers.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcLoggerSettings.h"
#include "gui/appbase/tcSystemLogLines.h"
#include "gui/comm/RelayedLogLine.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/db/tcDbController.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/mainwindow/LogBanner.h"
#include "gui/mainwindow/tcAes67SetWiring.h"
#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcAnnouncementDispatch.h"
#include "gui/mainwindow/tcConsoleDlg.h"
#include "gui/mainwindow/tcDevicesSetWiring.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/mainwindow/tcFloatingXp.h"
#include "gui/mainwindow/tcListenMonitors.h"
#include "gui/mainwindow/tcLocalDriverWatch.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/mainwindow/tcMainToolbar.h"
#include "gui/mainwindow/tcMainWindowChannels.h"
#include "gui/mainwindow/tcMeterFeed.h"
#include "gui/mainwindow/tcSignalWizards.h"
#include "gui/mainwindow/tcStyleSheets.h"
#include "gui/mainwindow/tcSystemSetTopics.h"
#include "gui/mainwindow/tcSystemSetWiring.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTrellSetWiring.h"
#include "gui/mainwindow/tcUnitPresence.h"
#include "gui/mainwindow/tcVersionMarks.h"
#include "gui/mainwindow/tcXpEditors.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/monitoring/tcSysLogDlg.h"
#include "gui/monitoring/tcSysTabAES67Dev.h"
#include "gui/monitoring/tcSystemViewDlg.h"
#include "gui/signals/tcSigUserInfo.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcK7AboutDlg.h"
#include "gui/widgets/tcLocatorOperations.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "gui/widgets/tcPrefManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QProgressDialog>
#include <QSettings>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Keeps the docks from squeezing the pages below this width.
constexpr int kTabsMinimumWidth = 580;
// The progress maximum: the close sequence reports steps 1 to 5 and then this value for done, so
// an added step must raise it.
constexpr int kCloseSteps = 6;

QSettings WindowRegistry()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller's
    // place. Each call opens the same store, so the next start reads what the close sequence
    // wrote.
    return QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7"));
}

// The pages of the AES67 set ask the window which device they show; dialogs that offer unit ids
// ask it which units the tree lists.
tcPageContext WithWindowChoices(tcPageContext context, const tcK7AppWidget& window,
                                const tcMainWindowSeams& seams)
{
    // Only addresses are stored here. This runs in the constructor's initialiser list, when the
    // window's bases exist but its own members do not, so nothing may be called on the window yet.
    context.aes67Device = &window;
    context.trells = &window;
    context.systemId = WindowRegistry().value(QStringLiteral("system_id"), 0).toInt();
    // A locator in the seams replaces the one in the context; one of the two has to be given.
    if (seams.locator != nullptr)
        context.locator = seams.locator;
    Q_ASSERT(context.locator != nullptr);
    return context;
}

} // namespace

// The context is copied with the window's additions, while the application and the hub are kept as
// references, so context.hub must not be null. Events are processed during the build, so a slot
// can be entered before the later members exist.
tcK7AppWidget::tcK7AppWidget(const tcPageContext& context, QWidget* parent, Qt::WindowFlags flags,
                             tcMainWindowSeams seams)
    : QMainWindow(parent, flags), m_context(WithWindowChoices(context, *this, seams)),
      m_app(context.app), m_hub(*context.hub), m_seams(seams)
{
    setObjectName(QStringLiteral("tcK7AppWidget"));
    setWindowTitle(QCoreApplication::applicationName());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setDockOptions(QMainWindow::AnimatedDocks);

    // Without this, QMainWindow offers its own menu for hiding docks and tool bars.
    setContextMenuPolicy(Qt::NoContextMenu);

    m_app.connect_splash_progress(*this);
    // Connected before the first message is emitted, as a signal without a receiver is lost.
    connect(this, &tcK7AppWidget::sig_splash_message, &m_app,
            &tcAppGlobalBase::slot_ShowProgressMsg);
    emit sig_splash_message(QStringLiteral("Creating windows..."), 0);
    if (tcPrefManager* prefs = m_context.prefs) {
        // Applies the saved choice once; the connection after it covers later changes only.
        slot_view_style_sheet(prefs->m_useStyleSheet);
        connect(prefs, &tcPrefManager::sig_use_style, this, &tcK7AppWidget::slot_view_style_sheet);
    }

    QIcon icon(ResourcePath(QStringLiteral("small_icon.png"), QStringLiteral(":/Resources")));
    icon.addFile(ResourcePath(QStringLiteral("small_icon.png"), QStringLiteral(":/Resources")),
                 QSize(), QIcon::Normal, QIcon::On);
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);

    // The pages above, the error panel below.
    m_tabs = std::make_unique<tcK7TabSets>(nullptr);
    m_errorPanel = new tcErrorSplitter(m_tabs->stacked(), m_app, m_context.db);
    m_tabs->stacked()->setMinimumWidth(kTabsMinimumWidth);
    // QMainWindow takes ownership of its central widget, hence the plain pointer m_errorPanel.
    setCentralWidget(m_errorPanel);

    // The splash hands events on while the pages are built: whatever the window's slots reach is
    // made before anything is connected to them, and what reaches them from the hub and the locator
    // is connected once the pages are there.
    m_detailsHtml =
        std::make_unique<tcDetailsHtml>(m_hub, *this, m_context.db, m_app, m_inactiveTrells);
    m_driverWatch = new tcLocalDriverWatch(*m_context.logLines, *m_context.nic, this,
                                           m_seams.driverWarnDelayMs);
    m_meterFeed = std::make_unique<tcMeterFeed>(m_context.units, m_context.meters, *m_tabs);
    // Comes before the window is shown: showMaximized leads to showEvent, which restores the dock
    // states only if m_docks exists.
    build_docks();
    // The size the window returns to when it is no longer maximised.
    resize(600, 600);
    showMaximized();

    m_systemId = m_context.systemId;
    // restoreState can place only docks and tool bars that exist, so it follows build_docks. With
    // nothing stored yet the array is empty and the layout stays as built. The default version 0
    // matches the saveState(0) of the close sequence.
    restoreState(WindowRegistry().value(QStringLiteral("mainwindowstate")).toByteArray());

    emit sig_splash_message(QStringLiteral("Initializing application database..."), 0);
    m_tabs->build_tab_windows(
        m_context, m_context.AdvancedControls(),
        [this](const QString& text) { emit sig_splash_message(text, 0); }, m_seams.makePage);
    // Needs the docks, which supply the tree widget, and the tab sets. The wiring calls further
    // down use m_treeWiring, so they have to follow.
    build_system_tree();
    m_context.db.ClearSystemTables();

    wire_hub();
    wire_toolbar();
    build_system_set_wiring();
    m_signalWizards = std::make_unique<tcSignalWizards>(
        *this, *m_tabs->set_widget(tcK7TabSets::kAes67Set),
        qobject_cast<const tcSysTabAES67Dev*>(m_tabs->devices_page(tcK7TabSets::kAes67DevicesPage)),
        m_hub, m_context);
    for (const QString& line : LogBannerLines(m_context.db))
        slot_write_to_log(0, 0, line);
    emit sig_splash_message(QStringLiteral("Establishing %1 communications...")
                                .arg(QCoreApplication::applicationName()),
                            0);
    // Follows build_system_set_wiring, which makes m_announcements: the announcement slots use it
    // as soon as a message is delivered.
    open_channels();
    m_hub.StartHeartbeat();
    auto* bkgndTimer = new QTimer(this);
    connect(bkgndTimer, &QTimer::timeout, this, &tcK7AppWidget::slot_bkgnd_timer_update);
    bkgndTimer->start(m_seams.bkgndTimerMs);
    auto* meterTimer = new QTimer(this);
    connect(meterTimer, &QTimer::timeout, this, &tcK7AppWidget::slot_meter_timer_update);
    meterTimer->start(m_seams.meterTickMs);
    // Last: a record the locator fetched reaches the tree, the pages and the driver watch.
    m_treeWiring->wire_locator(*this, *m_context.locator);
    // From here closeEvent runs the close sequence instead of just noting the wish in
    // m_closeAsked.
    m_built = true;
    // A close asked for while the window was built is carried out as soon as the caller is back
    // in an event loop, with the window whole.
    if (m_closeAsked)
        QTimer::singleShot(0, this, [this] { close(); });
}

tcK7AppWidget::~tcK7AppWidget()
{
    // A window deleted without a close event still saves its settings and stops its channels. The
    // destructor's body runs before the members are destroyed, which the sequence relies on.
    if (!m_closing)
        CloseAppWidget();
}

void tcK7AppWidget::build_docks()
{
    tcAlarmWidget::tcHost alarmHost;
    // The alarm widget reaches the window through these callbacks. They look up m_treeWiring and
    // m_docks when called, since both are still null at this point.
    alarmHost.showSilencePage = [this](int trellId, uint32_t dstId) {
        show_trell_silence_page(trellId, int(dstId));
    };
    alarmHost.showDetails = [this](int kind, uint32_t id) { update_details(kind, int(id), -1); };
    m_docks = std::make_unique<tcMainDocks>(
        *this, new tcAlarmWidget(m_hub, m_context.meters, m_context.db, m_app, alarmHost),
        *m_detailsHtml, m_context.prefs);
}

// The window's own connections; each tab set's pages are wired by the set's wiring class, and
// whatever else a page connects, it connects itself.
void tcK7AppWidget::wire_hub()
{
    // The navigation belongs to m_treeWiring, so build_system_tree must have run.
    tcTreeNavigation* navigation = &m_treeWiring->navigation();
    connect(m_tabs->set_widget(tcK7TabSets::kSystemSet), &QTabWidget::currentChanged, navigation,
            &tcTreeNavigation::slot_system_tab_change);
    connect(m_tabs->stacked(), &QTabWidget::currentChanged, navigation,
            &tcTreeNavigation::slot_stacked_tab_change);
    m_trellWiring = std::make_unique<tcTrellSetWiring>(*this, *m_tabs, *m_treeWiring, m_context);
    m_devicesWiring = std::make_unique<tcDevicesSetWiring>(*m_tabs, *m_treeWiring, m_context);
    m_aes67Wiring = std::make_unique<tcAes67SetWiring>(*this, *m_tabs, *m_treeWiring, m_context);
    // Given last, so the hub's calls into the window find the tab sets' connections in place.
    m_hub.SetView(this);
}

// The program's own lines and the locator client's log blocks go out through the announce
// channel; both writers are cut before it goes, the locator's hook under the locator's lock, so
// none is half-way through a send then.
void tcK7AppWidget::open_log_line_sender()
{
    connect(&m_app, &tcAppGlobalBase::sig_write_to_log, this, &tcK7AppWidget::slot_write_to_log);
    tcCommAnnounce* announce = m_channels->announce();
    // The sender holds a bare pointer to the announce channel, so close_log_line_sender must run
    // before the channels are deleted.
    m_context.logLines->set_log_line_sender(
        [announce](const char* line) { return announce->SendLoggerMessage(line); });
}

void tcK7AppWidget::close_log_line_sender()
{
    m_app.remove_locator_callback();
    m_context.logLines->set_log_line_sender({});
}

void tcK7AppWidget::check_local_pc_driver(uint32_t ip, const IddTlnxLocator::tcDevInfo& record)
{
    m_driverWatch->check_local_pc_driver(ip, record);
}

void tcK7AppWidget::open_channels()
{
    // The channels and the meters take 16 bits, so a larger id is reduced modulo 65536: 65537
    // would open as 1.
    const auto systemId = static_cast<uint16_t>(m_systemId);
    m_channels = new tcMainWindowChannels(systemId, *m_context.nic, this);
    // Queued, so the slot runs from the window's event loop whichever thread emits. The receivers
    // are connected before the channels open, because a buffer emitted with no receiver would have
    // nobody to free it.
    connect(m_channels->log_relay(), &tcCommAnnounce::sig_logger_message, this,
            &tcK7AppWidget::slot_logger_message, Qt::QueuedConnection);
    // Each copy has this one receiver, which frees it.
    connect(m_channels->announce(), &tcCommAnnounce::sig_announce_message, this,
            &tcK7AppWidget::slot_announce_message, Qt::QueuedConnection);
    connect(m_channels->announce(), &tcCommAnnounce::sig_announce_message_pingCall, this,
            &tcK7AppWidget::slot_announce_message_pingCall, Qt::QueuedConnection);
    m_channels->OpenLogRelay(m_context.logger->logger_udp_port());
    m_channels->OpenAnnounce();
    open_log_line_sender();
    // The context may carry no meter manager. When it does, the system id is set before the meter
    // channel opens.
    if (tcMeterMgr* meters = m_context.meters) {
        meters->SetSystemId(systemId);
        m_channels->OpenMeters(*meters);
    }
}

// ---- page services and tab switching --------------------------------------------------------

tcDetailsHtml::tcContext tcK7AppWidget::details_context() const
{
    // Put together at each call rather than kept, because the system id can change while the
    // window lives.
    return {m_systemId, m_tabs->system_page(tcK7TabSets::kSalvosPage) != nullptr};
}

void tcK7AppWidget::update_details(int kind, int id, int subId, QTextEdit* target)
{
    m_docks->details().update_details(kind, id, subId, details_context(), target);
}

void tcK7AppWidget::refresh_system_tab()
{
    m_treeWiring->navigation().refresh_system_tab();
    // m_systemSet is null between wire_hub, which gives the hub its view, and
    // build_system_set_wiring. The second test limits the refresh to when the System set is in
    // front.
    if (m_systemSet != nullptr && m_tabs->stacked()->currentIndex() == tcK7TabSets::kSystemSet)
        m_systemSet->editors().refresh_assoc_page_if_shown();
}

void tcK7AppWidget::refresh_square_tab()
{
    m_treeWiring->navigation().refresh_square_tab();
}

// Whether the unit is shown is asked before its items leave the tree. The tree, the AES67 devices
// page and the navigation then drop the unit, and only after that is the tree's current item
// clicked, so the page that comes up is chosen without the removed unit.
void tcK7AppWidget::RemoveSquareFromSystemTable(int trellId)
{
    // The pages of a unit that is gone give way to what the tree then has current.
    const bool shown = m_treeWiring->navigation().shows_trell(trellId);
    m_treeWiring->tree().remove_trell_items(trellId);
    // Of the device tables only the AES67 devices leave with their unit.
    if (auto* page =
            qobject_cast<tcSysTabAES67Dev*>(m_tabs->devices_page(tcK7TabSets::kAes67DevicesPage)))
        page->RemoveTrellDevices(trellId);
    m_treeWiring->navigation().unit_removed(trellId);
    // The hub still has this window as its view while the close sequence removes the units; no
    // page is brought up then.
    if (shown && !m_closing)
        m_treeWiring->navigation().click_current_item();
    emit sig_trell_alarms(trellId);
}

QString tcK7AppWidget::trell_model_name(uint32_t unitType) const
{
    // The leading :: picks the free function. Without it the name would find this member and the
    // call would recurse without end.
    return ::trell_model_name(int(unitType));
}

void tcK7AppWidget::show_trell_silence_page(int trellId, int dstId)
{
    m_treeWiring->navigation().show_trell_silence_page(trellId, dstId);
}

// ---- relays -----------------------------------------------------------------------------------

tcXpMonitor* tcK7AppWidget::start_xp_monitor(QWidget* parent, int src, int dst, int x, int y)
{
    return m_systemSet->ListenMonitors().Start(parent, src, dst, x, y);
}

void tcK7AppWidget::stop_xp_monitor()
{
    m_systemSet->ListenMonitors().Stop();
}

void tcK7AppWidget::current_aes67_device(int& trellId, tcIddK7Gui::tcAES67Info& device) const
{
    // The answer stays -1 while there are no signal wizards: pages can ask during construction
    // before they are made, and the close sequence drops them.
    trellId = -1;
    if (m_signalWizards)
        m_signalWizards->current_aes67_device(trellId, device);
}

void tcK7AppWidget::slot_write_to_log(int source, int unit, const QString& text)
{
    // With no sink the line is dropped, so callers may log at any stage once the tabs exist.
    if (tcLogEntrySink* sink = log_sink())
        sink->AddLogEntry(source, uint16_t(unit), text);
}

tcLogEntrySink* tcK7AppWidget::log_sink() const
{
    // A sink from the seams takes precedence over the log page. For a missing page qobject_cast
    // passes the null on.
    if (m_seams.logEntries != nullptr)
        return m_seams.logEntries;
    // None once the close sequence has deleted the page.
    return qobject_cast<tcSysLogDlg*>(m_tabs->system_page(tcK7TabSets::kLogPage));
}

void tcK7AppWidget::slot_showFilter()
{
    m_systemSet->editors().show_views_editor(m_systemSet->floating_crosspoint());
}

void tcK7AppWidget::slot_logger_message(ushort word2, ushort word4, uchar* data, int length)
{
    static_cast<void>(word2);
    static_cast<void>(word4);
    // Owned from the first use on, so the buffer is freed on every way out, and only after the
    // line parsed from it has been logged.
    const std::unique_ptr<uchar[]> owned(data);
    const tcRelayedLogLine line = ParseRelayedLogLine(owned.get(), length);
    // Source 1 marks a relayed line; the banner lines of the constructor use 0.
    slot_write_to_log(1, line.unitId, line.text);
}

void tcK7AppWidget::slot_bkgnd_timer_update()
{
    // Unsaved texts wait while another application is active and go out at the first tick after
    // this one is active again. The alarm updates below run at each tick regardless.
    if (tcSigUserInfo* userInfo = m_context.userInfo;
        userInfo != nullptr && m_app.application_active())
        static_cast<void>(userInfo->FlushIfDirty());
    emit sig_update_alarm_dock();
    m_docks->show_alarm_count();
}

// ---- system tree and unit presence -------------------------------------------------------------

void tcK7AppWidget::build_system_tree()
{
    // A single shot of 0 ms fires at the next turn of the event loop. It is set up before the tree
    // wiring, which receives the window as its host and can ask for a redraw through it.
    m_detailsRedraw.setSingleShot(true);
    m_detailsRedraw.setInterval(0);
    // The timer may still fire during the close sequence, which processes events.
    connect(&m_detailsRedraw, &QTimer::timeout, this, [this] {
        if (!m_closing)
            m_docks->details().redraw(details_context());
    });
    // The window is passed once for each of its three host interfaces. Those bases are private, so
    // the conversion works only inside the class.
    m_treeWiring = std::make_unique<tcSystemTreeWiring>(
        *this, tcSystemTreeWiring::tcHosts{*this, *this, *this}, m_docks->system_tree(), *m_tabs,
        m_context, *m_context.locator, m_inactiveTrells, m_seams.removeTrellsDelayMs);
    auto* locatorOperations =
        new tcLocatorOperations(m_context, this, m_seams.locatorPingTimeoutMs);
    connect(this, &tcK7AppWidget::sig_start_locator_operation, locatorOperations,
            &tcLocatorOperations::start_locator_operation);
}

void tcK7AppWidget::set_details_item(int kind, int id, int subId)
{
    m_docks->details().set_item({kind, id, subId});
}

std::vector<uint16_t> tcK7AppWidget::other_system_ids() const
{
    // Before open_channels has run there is nothing to ask, and the list is empty.
    if (m_channels == nullptr || m_channels->announce() == nullptr)
        return {};
    return m_channels->announce()->GetOtherSystemIds();
}

// The id is saved by the close sequence and takes effect at the next start.
void tcK7AppWidget::use_system_id(int systemId)
{
    // Set before close(), because the close sequence writes m_systemId to the settings.
    m_systemId = systemId;
    close();
    QCoreApplication::quit();
}

void tcK7AppWidget::check_trell_version(QTreeWidgetItem* item)
{
    const tcPrefManager* prefs = m_context.prefs;
    if (m_treeWiring->version_marks() != nullptr &&
        prefs->GetTrellVersionCheckOp() != tcPrefManager::kCheckOff)
        m_treeWiring->version_marks()->check_trell_version(
            m_treeWiring->tree().find_top_item(SystemGroup), item);
}

void tcK7AppWidget::slot_trell_version_check()
{
    // Without version marks there is nothing to do. Unlike check_trell_version, this does not look
    // at the preference first, so it also runs when the checks have just been switched off.
    if (tcVersionMarks* marks = m_treeWiring->version_marks())
        marks->slot_trell_version_check(m_treeWiring->tree().find_top_item(SystemGroup));
}

void tcK7AppWidget::slot_announce_message(ushort type, uchar* data, int length)
{
    // Messages already queued can still arrive during the close sequence. Their buffer is freed in
    // any case, but they are no longer dispatched.
    const std::unique_ptr<uchar[]> owned(data);
    if (!m_closing)
        m_announcements->dispatch(type, owned.get(), length);
}

void tcK7AppWidget::slot_announce_message_pingCall(uchar* data, int length, ushort unitId)
{
    const std::unique_ptr<uchar[]> owned(data);
    m_announcements->ping_call(owned.get(), length, unitId);
}

void tcK7AppWidget::slot_square_name_change(int trellId, QString name)
{
    // The hub stores the name first, as the updates that follow are not handed it. The signal
    // comes last, when the tree and the tab title are up to date.
    m_hub.SetSquareName(trellId, name);
    m_treeWiring->tree().rename_trell_item(trellId);
    m_treeWiring->navigation().update_square_tab_title(trellId);
    m_tabs->reload_if_shown(m_tabs->trell_page(tcK7TabSets::kTrellInfoPage));
    emit sig_square_renamed(trellId);
}

void tcK7AppWidget::slot_pref_color_changed()
{
    m_treeWiring->tree().recolour();
    emit sig_sys_pref_color_changed();
}

void tcK7AppWidget::remove_inactive_trells(int trellId)
{
    m_treeWiring->presence().remove_inactive_trells(trellId);
}

void tcK7AppWidget::export_trell_list(QList<int>& ids) const
{
    m_treeWiring->presence().export_trell_list(ids);
}

void tcK7AppWidget::export_trell_map(QList<int>& ids) const
{
    m_treeWiring->presence().export_trell_map(ids);
}

void tcK7AppWidget::sort_tree_item(int kind)
{
    m_treeWiring->tree().sort_tree_item(kind);
}

void tcK7AppWidget::slot_pref_trl_sortby_change()
{
    sort_tree_item(tcSystemTree::kAllGroups);
}

void tcK7AppWidget::slot_send_lio_function_change(int code)
{
    static_cast<void>(code);
    m_tabs->reload_if_shown(m_tabs->trell_page(tcK7TabSets::kLioInfoPage));
}

void tcK7AppWidget::slot_meter_timer_update()
{
    // The close sequence processes events without stopping the meter timer, so a tick can fall
    // into it while pages are being taken down.
    if (!m_closing)
        m_meterFeed->feed();
}

void tcK7AppWidget::slot_connection_status(int trellId, int state)
{
    static_cast<void>(state);
    if (!m_closing)
        m_meterFeed->connection_changed(trellId);
}

// Calls made while the timer is pending are folded into it: if 40 units link within one turn of
// the event loop, the first call starts the timer, the other 39 find it active, and the pane is
// redrawn once.
void tcK7AppWidget::redraw_details()
{
    // Units report in bursts (a start-up links them all at once); one redraw per burst will do.
    if (!m_detailsRedraw.isActive())
        m_detailsRedraw.start();
}

void tcK7AppWidget::write_log(int source, int trellId, const QString& text)
{
    slot_write_to_log(source, trellId, text);
}

void tcK7AppWidget::refresh_after_removal()
{
    // The crosspoint pages refresh their headers here once they are built.
    refresh_system_tab();
    refresh_square_tab();
}

void tcK7AppWidget::aes67_device_removed(int trellId, int deviceId)
{
    m_treeWiring->navigation().aes67_device_removed(trellId, deviceId);
}

// ---- close ------------------------------------------------------------------------------------

void tcK7AppWidget::closeEvent(QCloseEvent* event)
{
    qDebug("CloseEvent");
    // The close sequence takes down what the constructor builds; until it is built (the splash
    // hands events on), a close waits for the constructor's end.
    if (!m_built) {
        // The constructor reads this at its end and closes the window then. Several early requests
        // amount to one.
        m_closeAsked = true;
        event->ignore();
        return;
    }
    // A page that holds the close closes the window again once it let go.
    if (!m_closing && m_systemSet->holds_close()) {
        event->ignore();
        return;
    }
    // A second close event, for instance one handled while the sequence processes events, finds
    // m_closing set and is simply accepted.
    if (!m_closing)
        CloseAppWidget();
    event->accept();
}

// Both callers test m_closing first, so this runs once. The order matters: settings are saved
// while docks and pages are intact, then the units and the channels go, so that nothing reports to
// the pages when these are closed near the end.
void tcK7AppWidget::CloseAppWidget()
{
    qDebug("CloseAppWidget");
    // Set before anything else, because each step processes events, and the timers and slots that
    // run then check this flag.
    m_closing = true;
    // The monitor's preferences are saved with the others.
    stop_xp_monitor();

    // The button does not stop the sequence: whether the dialog was cancelled is not asked.
    QProgressDialog progress(tr("Cleaning up"), tr("ok"), 0, kCloseSteps, this);
    progress.setWindowFlags(progress.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    progress.setWindowIcon(QApplication::windowIcon());
    progress.setWindowTitle(QCoreApplication::applicationName());
    progress.setMinimumWidth(400);
    // The dialog appears only if the work is expected to take longer than a second.
    progress.setMinimumDuration(1000);
    // The sequence blocks the event loop, so each step processes events itself to keep the dialog
    // painted. Slots can therefore run between any two steps.
    const auto step = [&progress](const QString& label, int value) {
        progress.setLabelText(label);
        progress.setValue(value);
        QCoreApplication::processEvents();
    };

    // Before prefs->Save() below, since the docks' state words go into the preferences.
    save_dock_states();
    {
        // The block ends the QSettings object's life here, which writes the values out before the
        // slower steps begin.
        QSettings registry = WindowRegistry();
        registry.setValue(QStringLiteral("geometry"), saveGeometry());
        registry.setValue(QStringLiteral("mainwindowstate"), saveState(0));
        registry.setValue(QStringLiteral("system_id"), m_systemId);
    }

    step(tr("Saving settings..."), 1);
    if (tcPrefManager* prefs = m_context.prefs)
        prefs->Save();

    step(tr("Removing trells..."), 2);
    // The units go without a "Disconnected" line each: their links' reports are dropped.
    m_hub.RemoveAllSquares();
    m_hub.SetClosing();
    // The hub lets go of the window before the pages are closed, so it cannot call into them
    // through the view afterwards.
    m_hub.SetView(nullptr);
    // The wizards were given the AES67 set's widget and its devices page, so they go before
    // close_pages.
    m_signalWizards.reset();

    if (m_channels != nullptr) {
        // The log line sender uses the announce channel, so it is cut before the channels are
        // disconnected and deleted.
        close_log_line_sender();
        m_channels->Disconnect();
        m_channels->StopAndDelete();
    }

    step(tr("Closing network..."), 3);
    qDebug("Closing Database");
    // This step moves the progress and lets events run. The database belongs to the context, which
    // outlives the window.
    step(tr("Closing database..."), 4);
    qDebug("ProcessEvents Finished");
    qDebug("Closing Helmsview Windows");
    step(tr("Closing Helmsview Windows..."), 5);

    m_systemSet->close_crosspoints();
    m_tabs->close_pages();
    m_docks->Close();
    // On reaching its maximum the dialog resets and hides itself.
    progress.setValue(kCloseSteps);

    emit sig_splash_message(QStringLiteral("Exiting..."), 100);
}

// ---- routing --------------------------------------------------------------------------------

void tcK7AppWidget::build_system_set_wiring()
{
    // Looked up at each call, not captured, because the channels are opened after this wiring is
    // made; until then the answer is null.
    const auto announce = [this] {
        return m_channels != nullptr ? m_channels->announce() : nullptr;
    };
    m_systemSet = new tcSystemSetTopics(*this, *m_tabs, *m_errorPanel, m_context,
                                        {announce, [this] { return log_sink(); }});
    tcSystemSetWiring::tcHost host;
    host.announce = announce;
    // Two ways to redraw: this one goes through the timer and gathers a burst into one redraw,
    // while detailsStale below redraws at once.
    host.redrawDetails = [this] { redraw_details(); };
    host.detailsStale = [this] {
        if (!m_closing)
            m_docks->details().redraw(details_context());
    };
    m_systemWiring = std::make_unique<tcSystemSetWiring>(
        *this, *m_tabs, *m_systemSet, *m_treeWiring, *m_errorPanel, m_context, std::move(host));
    // Takes parts of m_systemSet and m_treeWiring, so both must exist by now.
    m_announcements = std::make_unique<tcAnnouncementDispatch>(m_systemSet->route_status(),
                                                               m_treeWiring->presence());
}

void tcK7AppWidget::system_master_set()
{
    // Nothing to refresh when the window has no salvos page.
    if (tcXPDlg* salvos = m_systemSet->crosspoint_dialog(tcK7TabSets::kSalvosPage))
        salvos->RefreshSalvoView();
}

// ---- tool bar, docks, style sheets and console ------------------------------------------------

void tcK7AppWidget::wire_toolbar()
{
    // The slots take no argument; Qt drops the checked flag that triggered carries. A new tool bar
    // action needs only another row here.
    const std::pair<tcMainToolbar::teAction, void (tcK7AppWidget::*)()> actionSlots[] = {
        {tcMainToolbar::kSystemDock, &tcK7AppWidget::slot_toggleSystemDock},
        {tcMainToolbar::kAlarmsDock, &tcK7AppWidget::slot_toggleAlarmsDock},
        {tcMainToolbar::kDetailDock, &tcK7AppWidget::slot_toggleDetailsDock},
        {tcMainToolbar::kSystemDbView, &tcK7AppWidget::slot_showSystemView},
        {tcMainToolbar::kSetUpView, &tcK7AppWidget::slot_showFilter},
        {tcMainToolbar::kXPoint, &tcK7AppWidget::slot_showCrosspoint},
        {tcMainToolbar::kAbout, &tcK7AppWidget::slot_aboutK7},
    };
    for (const auto& [action, slot] : actionSlots)
        connect(m_docks->toolbar().action(action), &QAction::triggered, this, slot);
}

void tcK7AppWidget::slot_toggleSystemDock()
{
    m_docks->states().toggle(tcDockStates::kSystemDock);
}

void tcK7AppWidget::slot_toggleAlarmsDock()
{
    m_docks->states().toggle(tcDockStates::kAlarmsDock);
}

void tcK7AppWidget::slot_toggleDetailsDock()
{
    m_docks->states().toggle(tcDockStates::kDetailsDock);
}

void tcK7AppWidget::save_dock_states()
{
    // m_docks is null until build_docks has run.
    if (m_docks != nullptr)
        m_docks->states().save();
}

void tcK7AppWidget::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Restored after the base class has handled the show, at each show; hideEvent is the
    // counterpart and saves the states before the base class handles the hide.
    if (m_docks != nullptr)
        m_docks->states().restore();
    announce_waiting_for_trells();
}

void tcK7AppWidget::announce_waiting_for_trells()
{
    // True while each known unit is still waiting, and also when none is known: 0 of 0 and 3 of 3
    // give the message, 3 known with 2 waiting does not.
    if (m_hub.SquareIds().size() <= m_hub.WaitingIds().size())
        emit sig_splash_message(QStringLiteral("Waiting for trells..."), -1);
}

void tcK7AppWidget::hideEvent(QHideEvent* event)
{
    save_dock_states();
    QMainWindow::hideEvent(event);
}

// Modal and built afresh at each opening: it shows what the units and the database hold now.
void tcK7AppWidget::slot_showSystemView()
{
    tcSystemViewDlg view(m_context, m_detailsHtml.get(), details_context());
    static_cast<void>(Asker().Exec(view));
}

// The floating crosspoint is gone for good once the close sequence ran.
void tcK7AppWidget::slot_showCrosspoint()
{
    if (!m_closing)
        m_systemSet->floating().toggle();
}

void tcK7AppWidget::slot_launch_floatXP_from_umix(int src, int dst)
{
    if (!m_closing)
        m_systemSet->floating().show_cell(uint32_t(src), uint32_t(dst));
}

void tcK7AppWidget::slot_close_floating_xp()
{
    if (!m_closing)
        m_systemSet->floating().close_floating();
}

void tcK7AppWidget::slot_aboutK7()
{
    tcK7AboutDlg about(this, QCoreApplication::arguments());
    static_cast<void>(Asker().Exec(about));
}

void tcK7AppWidget::slot_view_style_sheet(bool on)
{
    // The constructor calls this directly with the saved preference, before the tabs and docks
    // exist.
    tcStyleSheets::apply(on, *this, m_context.prefs, tcAppGlobalBase::is_vxq_mode());
}

void tcK7AppWidget::slot_showConsole()
{
    // Made at the first call and kept, so later calls show the same console again. The window is
    // its parent and deletes it.
    if (m_console == nullptr)
        m_console = new tcConsoleDlg(m_hub, this);
    m_console->show();
}
