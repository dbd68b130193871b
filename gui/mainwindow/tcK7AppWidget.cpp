#include "gui/mainwindow/tcK7AppWidget.h"

#include "common/core/SharedHelpers.h"
#include "gui/appbase/AppVersion.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/RelayedLogLine.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/db/tcDbController.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/mainwindow/tcAes67SetWiring.h"
#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcConsoleDlg.h"
#include "gui/mainwindow/tcDetachedTrells.h"
#include "gui/mainwindow/tcDevicesSetWiring.h"
#include "gui/mainwindow/tcDockStates.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/mainwindow/tcFloatingXp.h"
#include "gui/mainwindow/tcLocalDriverWatch.h"
#include "gui/mainwindow/tcMainToolbar.h"
#include "gui/mainwindow/tcMainWindowChannels.h"
#include "gui/mainwindow/tcMeterFeed.h"
#include "gui/mainwindow/tcRouteRequests.h"
#include "gui/mainwindow/tcRouteStatus.h"
#include "gui/mainwindow/tcSignalWizards.h"
#include "gui/mainwindow/tcStyleSheets.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemSetWiring.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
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
#include "gui/widgets/tcBannerBar.h"
#include "gui/widgets/tcK7AboutDlg.h"
#include "gui/widgets/tcLocatorOperations.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "gui/widgets/tcPrefManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QGridLayout>
#include <QHideEvent>
#include <QProgressDialog>
#include <QSettings>
#include <QShowEvent>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

constexpr int kDockMinimumWidth = 220;
constexpr int kTabsMinimumWidth = 580;
constexpr int kCloseSteps = 6;
const QString kDashes = QString(70, QLatin1Char('-'));

QSettings Registry()
{
    return QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7"));
}

// The pages of the AES67 set ask the window which device they show; dialogs that offer unit ids
// ask it which units the tree lists.
tcPageContext WithWindowChoices(tcPageContext context, const tcK7AppWidget& window,
                                const tcMainWindowSeams& seams)
{
    context.aes67Device = &window;
    context.trells = &window;
    context.systemId = Registry().value(QStringLiteral("system_id"), 0).toInt();
    if (seams.locator != nullptr)
        context.locator = seams.locator;
    else if (context.locator == nullptr)
        context.locator = tcK7LocatorClient::instance();
    return context;
}

} // namespace

tcK7AppWidget::tcK7AppWidget(const tcPageContext& context, QWidget* parent, Qt::WindowFlags flags,
                             tcMainWindowSeams seams)
    : QMainWindow(parent, flags), m_context(WithWindowChoices(context, *this, seams)),
      m_app(context.app), m_hub(*context.hub), m_seams(seams)
{
    setObjectName(QStringLiteral("tcK7AppWidget"));
    setWindowTitle(QCoreApplication::applicationName());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setDockOptions(QMainWindow::AnimatedDocks);

    m_banner = new tcBannerBar(QStringLiteral("Banner"), this);
    m_banner->setObjectName(QStringLiteral("bannerToolBar"));
    m_toolbar = std::make_unique<tcMainToolbar>(*this, *m_banner);
    addToolBar(Qt::TopToolBarArea, m_banner);
    setContextMenuPolicy(Qt::NoContextMenu);

    m_app.connect_splash_progress(*this);
    connect(this, &tcK7AppWidget::sig_splash_message, &m_app,
            &tcAppGlobalBase::slot_ShowProgressMsg);
    emit sig_splash_message(QStringLiteral("Creating windows..."), 0);
    if (tcPrefManager* prefs = m_app.pref_manager()) {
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
    m_errorPanel = new tcErrorSplitter(m_tabs->stacked(), m_app);
    m_tabs->stacked()->setMinimumWidth(kTabsMinimumWidth);
    setCentralWidget(m_errorPanel);

    m_detailsHtml =
        std::make_unique<tcDetailsHtml>(m_hub, *this, m_context.db, m_app, m_inactiveTrells);
    build_docks();
    m_details = std::make_unique<tcDetailsPane>(*m_detailsHtml, m_detailsBrowser);
    build_system_tree();
    resize(600, 600);
    showMaximized();

    m_systemId = m_context.systemId;
    restoreState(Registry().value(QStringLiteral("mainwindowstate")).toByteArray());

    emit sig_splash_message(QStringLiteral("Initializing application database..."), 0);
    const tcPrefManager* prefs = m_app.pref_manager();
    m_tabs->build_tab_windows(
        m_context, prefs != nullptr && prefs->m_advancedControls,
        [this](const QString& text) { emit sig_splash_message(text, 0); }, m_seams.makePage);
    m_context.db.ClearSystemTables();

    wire_hub();
    wire_toolbar();
    build_system_set_wiring();
    m_signalWizards = std::make_unique<tcSignalWizards>(
        *this, *m_tabs->set_widget(tcK7TabSets::kAes67Set),
        qobject_cast<const tcSysTabAES67Dev*>(m_tabs->devices_page(tcK7TabSets::kAes67DevicesPage)),
        m_hub, m_context);
    write_log_banner();
    emit sig_splash_message(QStringLiteral("Establishing %1 communications...")
                                .arg(QCoreApplication::applicationName()),
                            0);
    open_channels();
    m_hub.StartHeartbeat();
    m_bkgndTimer = new QTimer(this);
    connect(m_bkgndTimer, &QTimer::timeout, this, &tcK7AppWidget::slot_bkgnd_timer_update);
    m_bkgndTimer->start(m_seams.bkgndTimerMs);
    m_driverWatch = new tcLocalDriverWatch(m_app, this, m_seams.driverWarnDelayMs);
    m_meterFeed = std::make_unique<tcMeterFeed>(m_context.units, m_context.meters, *m_tabs);
    m_meterTimer = new QTimer(this);
    connect(m_meterTimer, &QTimer::timeout, this, &tcK7AppWidget::slot_meter_timer_update);
    m_meterTimer->start(m_seams.meterTickMs);
}

tcK7AppWidget::~tcK7AppWidget()
{
    if (!m_closing)
        CloseAppWidget();
}

void tcK7AppWidget::build_docks()
{
    m_systemTree = new tcSysTreeWidget;
    m_systemDock = new QDockWidget(QStringLiteral("System"), this);
    m_systemDock->setObjectName(QStringLiteral("systemDock"));
    m_systemDock->setWidget(m_systemTree);

    tcAlarmWidget::tcHost alarmHost;
    alarmHost.showSilencePage = [this](int trellId, uint32_t dstId) {
        show_trell_silence_page(trellId, int(dstId));
    };
    alarmHost.showDetails = [this](int kind, uint32_t id) { update_details(kind, int(id), -1); };
    m_alarms = new tcAlarmWidget(m_hub, m_app.meter_mgr(), m_context.db, m_app, alarmHost);
    auto* alarmsFrame = new QWidget;
    auto* alarmsLayout = new QGridLayout(alarmsFrame);
    alarmsLayout->setSpacing(0);
    alarmsLayout->setContentsMargins(0, 0, 0, 0);
    alarmsLayout->addWidget(m_alarms, 0, 0);
    m_alarmsDock = new QDockWidget(QStringLiteral("Alarms"), this);
    m_alarmsDock->setObjectName(QStringLiteral("alarmsDock"));
    m_alarmsDock->setWidget(alarmsFrame);

    m_detailsBrowser = new QTextBrowser;
    m_detailsBrowser->setObjectName(QStringLiteral("detailsBrowser"));
    m_detailsBrowser->setLineWrapMode(QTextEdit::NoWrap);
    m_detailsDock = new QDockWidget(QStringLiteral("Details"), this);
    m_detailsDock->setObjectName(QStringLiteral("detailsDock"));
    m_detailsDock->setWidget(m_detailsBrowser);
    for (QWidget* styled :
         {static_cast<QWidget*>(m_detailsDock), static_cast<QWidget*>(m_detailsBrowser)})
        styled->setProperty("QssGroup", QStringLiteral("Details"));

    for (QDockWidget* dock : {m_systemDock, m_alarmsDock, m_detailsDock})
        dock->setMinimumWidth(kDockMinimumWidth);
    addDockWidget(Qt::LeftDockWidgetArea, m_systemDock);
    addDockWidget(Qt::LeftDockWidgetArea, m_alarmsDock);
    addDockWidget(Qt::RightDockWidgetArea, m_detailsDock);
    m_dockStates = std::make_unique<tcDockStates>(m_app.pref_manager(), m_systemDock, m_alarmsDock,
                                                  m_detailsDock);
}

// The window's own connections; each tab set's pages are wired by the set's wiring class, and
// whatever else a page connects, it connects itself.
void tcK7AppWidget::wire_hub()
{
    connect(m_tabs->set_widget(tcK7TabSets::kSystemSet), &QTabWidget::currentChanged, this,
            &tcK7AppWidget::slot_system_tab_change);
    connect(m_tabs->stacked(), &QTabWidget::currentChanged, this,
            &tcK7AppWidget::slot_stacked_tab_change);
    m_trellWiring =
        std::make_unique<tcTrellSetWiring>(*this, *m_tabs, m_treeWiring->navigation(), m_context);
    m_devicesWiring = std::make_unique<tcDevicesSetWiring>(*m_tabs, m_treeWiring->navigation(),
                                                           m_treeWiring->device_items(), m_context);
    m_aes67Wiring =
        std::make_unique<tcAes67SetWiring>(*this, *m_tabs, m_treeWiring->navigation(), m_context);
    connect(&m_hub, &tcSquareManager::sig_write_to_log, this, &tcK7AppWidget::slot_write_to_log);
    connect(&m_hub, &tcSquareManager::sig_update_assoc_connections, this,
            &tcK7AppWidget::slot_update_assoc_connections);
    // A salvo the Details pane shows may have changed with the salvo table.
    connect(&m_hub, &tcSquareManager::sig_square_salvo_data, this, &tcK7AppWidget::redraw_details);
    m_hub.SetView(this);
}

void tcK7AppWidget::write_log_banner()
{
    tcDbController& db = m_context.db;
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList lines = {
        kDashes,
        QStringLiteral("-- %1 Version: %2.%3.%4")
            .arg(QCoreApplication::applicationName())
            .arg(tcAppVersion::kMajor)
            .arg(tcAppVersion::kMinor)
            .arg(tcAppVersion::kBuild),
        QStringLiteral("-- Qt Version: %1").arg(QLatin1String(qVersion())),
        QStringLiteral("-- System started: ") + now.date().toString() + QLatin1Char(' ') +
            now.time().toString(),
        QStringLiteral("-- Using system database: %1").arg(db.SystemDb().databaseName()),
        QStringLiteral("-- Using views database: %1 %2")
            .arg(db.ViewsDb().databaseName(),
                 db.ViewsDb().isOpen() ? QString() : QStringLiteral("ERROR")),
        kDashes,
    };
    for (const QString& line : lines)
        slot_write_to_log(0, 0, line);
}

// The program's own lines and the locator client's log blocks go out through the announce
// channel; both writers are cut before it goes, the locator's hook under the locator's lock, so
// none is half-way through a send then.
void tcK7AppWidget::open_log_line_sender()
{
    connect(&m_app, &tcAppGlobalBase::sig_write_to_log, this, &tcK7AppWidget::slot_write_to_log);
    tcCommAnnounce* announce = m_channels->announce();
    m_app.set_log_line_sender(
        [announce](const char* line) { return announce->SendLoggerMessage(line); });
}

void tcK7AppWidget::close_log_line_sender()
{
    m_app.remove_locator_callback();
    m_app.set_log_line_sender({});
}

void tcK7AppWidget::check_local_pc_driver(uint32_t ip, const IddTlnxLocator::tcDevInfo& record)
{
    m_driverWatch->check_local_pc_driver(ip, record);
}

void tcK7AppWidget::open_channels()
{
    const auto systemId = static_cast<uint16_t>(m_systemId);
    m_channels = new tcMainWindowChannels(systemId, this);
    connect(m_channels->log_relay(), &tcCommAnnounce::sig_logger_message, this,
            &tcK7AppWidget::slot_logger_message, Qt::QueuedConnection);
    // Each copy has this one receiver, which frees it.
    connect(m_channels->announce(), &tcCommAnnounce::sig_announce_message, this,
            &tcK7AppWidget::slot_announce_message, Qt::QueuedConnection);
    connect(m_channels->announce(), &tcCommAnnounce::sig_announce_message_pingCall, this,
            &tcK7AppWidget::slot_announce_message_pingCall, Qt::QueuedConnection);
    m_channels->OpenLogRelay(m_app.logger_udp_port());
    m_channels->OpenAnnounce();
    open_log_line_sender();
    if (tcMeterMgr* meters = m_app.meter_mgr()) {
        meters->SetSystemId(systemId);
        m_channels->OpenMeters(*meters);
    }
}

// ---- page services and tab switching --------------------------------------------------------

tcDetailsHtml::tcContext tcK7AppWidget::details_context() const
{
    return {m_systemId, m_tabs->system_page(tcK7TabSets::kSalvosPage) != nullptr};
}

void tcK7AppWidget::update_details(int kind, int id, int subId, QTextEdit* target)
{
    m_details->update_details(kind, id, subId, details_context(), target);
}

void tcK7AppWidget::refresh_system_tab()
{
    m_treeWiring->navigation().refresh_system_tab();
    if (m_systemSet != nullptr && m_tabs->stacked()->currentIndex() == tcK7TabSets::kSystemSet)
        m_systemSet->editors().refresh_assoc_page_if_shown();
}

void tcK7AppWidget::refresh_square_tab()
{
    m_treeWiring->navigation().refresh_square_tab();
}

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
    if (shown && !m_closing)
        m_treeWiring->navigation().click_current_item();
    emit sig_trell_alarms(trellId);
}

QString tcK7AppWidget::trell_model_name(uint32_t unitType) const
{
    return ::trell_model_name(int(unitType));
}

void tcK7AppWidget::slot_system_tab_change(int index)
{
    static_cast<void>(index);
    if (!m_closing)
        refresh_system_tab();
}

void tcK7AppWidget::slot_square_tab_change(int index)
{
    static_cast<void>(index);
    if (!m_closing)
        refresh_square_tab();
}

void tcK7AppWidget::slot_aes67_tab_change(int index)
{
    static_cast<void>(index);
    if (!m_closing)
        m_treeWiring->navigation().refresh_aes67_tab();
}

void tcK7AppWidget::slot_stacked_tab_change(int index)
{
    if (m_closing)
        return;
    switch (index) {
    case tcK7TabSets::kSystemSet:
        refresh_system_tab();
        m_details->set_item({tcDetailsHtml::kSystem, -1, -1});
        break;
    case tcK7TabSets::kDevicesSet:
        m_treeWiring->navigation().refresh_devices_tab();
        m_details->set_item({tcDetailsHtml::kSystem, -1, -1});
        break;
    case tcK7TabSets::kAes67Set: {
        QTabWidget* set = m_tabs->set_widget(tcK7TabSets::kAes67Set);
        m_details->set_item({tcDetailsHtml::kAes67Device, set->property("aes67_trid").toInt(),
                             set->property("aes67_devid").toInt()});
        break;
    }
    default: {
        const int trellId = m_tabs->stacked()->property("squid").toInt();
        if (trellId != -1)
            refresh_square_tab();
        m_details->set_item({tcDetailsHtml::kTrell, trellId, -1});
        break;
    }
    }
    m_details->redraw(details_context());
}

// ---- relays -----------------------------------------------------------------------------------

// A request that cannot go out is reported there.
void tcK7AppWidget::slot_make_dst_connection_req(quint32 dst, quint32 src)
{
    static_cast<void>(m_systemSet->requests().SendConnectRequest(dst, src));
}

void tcK7AppWidget::slot_make_dst_lock_req(quint32 dst, bool lock)
{
    static_cast<void>(m_systemSet->requests().SendLockRequest(dst, lock));
}

tcXpMonitor* tcK7AppWidget::start_xp_monitor(QWidget* parent, int src, int dst, int x, int y)
{
    return m_systemSet->start_xp_monitor(parent, src, dst, x, y);
}

void tcK7AppWidget::stop_xp_monitor()
{
    m_systemSet->stop_xp_monitor();
}

tcXpMonitor* tcK7AppWidget::xp_monitor() const
{
    return m_systemSet->xp_monitor();
}

void tcK7AppWidget::current_aes67_device(int& trellId, tcIddK7Gui::tcAES67Info& device) const
{
    trellId = -1;
    if (m_signalWizards)
        m_signalWizards->current_aes67_device(trellId, device);
}

void tcK7AppWidget::get_aes67_device(int trellId, int deviceId,
                                     tcIddK7Gui::tcAES67Info& device) const
{
    if (m_signalWizards)
        m_signalWizards->get_aes67_device(trellId, deviceId, device);
}

void tcK7AppWidget::slot_fire_salvo(int salvo)
{
    static_cast<void>(m_systemSet->requests().SendSalvoFire(salvo));
}

void tcK7AppWidget::slot_write_to_log(int source, int unit, const QString& text)
{
    if (tcLogEntrySink* sink = log_sink())
        sink->AddLogEntry(source, uint16_t(unit), text);
}

tcLogEntrySink* tcK7AppWidget::log_sink() const
{
    if (m_seams.logEntries != nullptr)
        return m_seams.logEntries;
    // None once the close sequence has deleted the page.
    return qobject_cast<tcSysLogDlg*>(m_tabs->system_page(tcK7TabSets::kLogPage));
}

void tcK7AppWidget::slot_showFilter()
{
    m_systemSet->editors().show_views_editor(floating_crosspoint());
}

void tcK7AppWidget::slot_update_assoc_connections()
{
    if (!m_closing && m_systemSet != nullptr)
        m_systemSet->editors().refresh_assoc_page_if_shown();
}

void tcK7AppWidget::slot_logger_message(ushort word2, ushort word4, uchar* data, int length)
{
    static_cast<void>(word2);
    static_cast<void>(word4);
    const std::unique_ptr<uchar[]> owned(data);
    const tcRelayedLogLine line = ParseRelayedLogLine(owned.get(), length);
    slot_write_to_log(1, line.unitId, line.text);
}

void tcK7AppWidget::slot_bkgnd_timer_update()
{
    if (tcSigUserInfo* userInfo = m_app.sig_user_info();
        userInfo != nullptr && m_app.application_active())
        static_cast<void>(userInfo->FlushIfDirty());
    emit sig_update_alarm_dock();
    if (m_alarms != nullptr)
        static_cast<void>(m_toolbar->show_alarm_count(m_alarms->topLevelItemCount()));
}

// ---- system tree and unit presence -------------------------------------------------------------

void tcK7AppWidget::build_system_tree()
{
    m_detailsRedraw.setSingleShot(true);
    m_detailsRedraw.setInterval(0);
    connect(&m_detailsRedraw, &QTimer::timeout, this, [this] {
        if (!m_closing)
            m_details->redraw(details_context());
    });
    m_treeWiring = std::make_unique<tcSystemTreeWiring>(
        *this, tcSystemTreeWiring::tcHosts{*this, *this, *this}, *m_systemTree, *m_tabs, m_context,
        *m_context.locator, m_inactiveTrells, m_seams.removeTrellsDelayMs);
    m_locatorOperations = new tcLocatorOperations(m_context, this, m_seams.locatorPingTimeoutMs);
    connect(this, &tcK7AppWidget::sig_start_locator_operation, m_locatorOperations,
            &tcLocatorOperations::start_locator_operation);
}

tcLocatorTrellOperation* tcK7AppWidget::pending_locator_operation() const
{
    return m_locatorOperations->pending();
}

void tcK7AppWidget::slot_systemTree_itemClicked(QTreeWidgetItem* item, int column)
{
    m_treeWiring->navigation().slot_systemTree_itemClicked(item, column);
}

void tcK7AppWidget::slot_customContextMenuRequested_system(const QPoint& pos)
{
    if (!m_closing)
        m_treeWiring->menu().slot_customContextMenuRequested_system(pos);
}

void tcK7AppWidget::set_details_item(int kind, int id, int subId)
{
    m_details->set_item({kind, id, subId});
}

std::vector<uint16_t> tcK7AppWidget::other_system_ids() const
{
    if (m_channels == nullptr || m_channels->announce() == nullptr)
        return {};
    return m_channels->announce()->GetOtherSystemIds();
}

// The id is saved by the close sequence and takes effect at the next start.
void tcK7AppWidget::use_system_id(int systemId)
{
    m_systemId = systemId;
    close();
    QCoreApplication::quit();
}

void tcK7AppWidget::check_trell_version(QTreeWidgetItem* item)
{
    const tcPrefManager* prefs = m_app.pref_manager();
    if (m_treeWiring->version_marks() != nullptr &&
        prefs->GetTrellVersionCheckOp() != tcPrefManager::kCheckOff)
        m_treeWiring->version_marks()->check_trell_version(
            m_treeWiring->tree().find_top_item(SystemGroup), item);
}

void tcK7AppWidget::slot_trell_version_check()
{
    if (tcVersionMarks* marks = m_treeWiring->version_marks())
        marks->slot_trell_version_check(m_treeWiring->tree().find_top_item(SystemGroup));
}

void tcK7AppWidget::slot_announce_message(ushort type, uchar* data, int length)
{
    const std::unique_ptr<uchar[]> owned(data);
    if (m_closing || length < 0)
        return;
    switch (type) {
    case kAnnDstStatus:
        m_systemSet->route_status().process_dst_status(owned.get(), size_t(length));
        break;
    case kAnnSrcStatus:
        m_systemSet->route_status().process_src_status(owned.get(), size_t(length));
        break;
    case kAnnTrellDelete:
    case kAnnTrellDelete2:
        m_treeWiring->presence().process_trell_delete(owned.get(), length);
        break;
    case kAnnTrellAnnounce:
        m_treeWiring->presence().process_trell_announce(owned.get(), length);
        break;
    default:
        break;
    }
}

void tcK7AppWidget::slot_announce_message_pingCall(uchar* data, int length, ushort unitId)
{
    const std::unique_ptr<uchar[]> owned(data);
    m_treeWiring->presence().process_ping_call(owned.get(), length, unitId);
}

void tcK7AppWidget::slot_square_name_change(int trellId, QString name)
{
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

void tcK7AppWidget::add_trell_item(const tcSquare& square)
{
    m_treeWiring->presence().add_trell_item(square);
}

void tcK7AppWidget::drop_trell(int trellId)
{
    m_treeWiring->presence().drop_trell(trellId);
}

void tcK7AppWidget::RemoveSquareFromOrphanList(int trellId)
{
    m_treeWiring->presence().RemoveSquareFromOrphanList(trellId);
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

QMimeData* tcK7AppWidget::tree_mime_data() const
{
    return m_treeWiring->tree().tree_mime_data();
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
    if (!m_closing)
        m_meterFeed->feed();
}

void tcK7AppWidget::slot_connection_status(int trellId, int state)
{
    static_cast<void>(state);
    if (!m_closing)
        m_meterFeed->connection_changed(trellId);
}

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
    if (!m_treeWiring->navigation().stands_for_aes67_device(trellId, deviceId))
        return;
    QTabWidget* set = m_tabs->set_widget(tcK7TabSets::kAes67Set);
    m_tabs->stacked()->setTabEnabled(tcK7TabSets::kAes67Set, false);
    set->setProperty("aes67_trid", -1);
    set->setProperty("aes67_devid", -1);
    m_tabs->stacked()->setTabText(tcK7TabSets::kAes67Set, QStringLiteral("AES67"));
}

// ---- close ------------------------------------------------------------------------------------

void tcK7AppWidget::closeEvent(QCloseEvent* event)
{
    qDebug("CloseEvent");
    // A page that holds the close closes the window again once it let go.
    if (!m_closing && m_systemSet->holds_close()) {
        event->ignore();
        return;
    }
    if (!m_closing)
        CloseAppWidget();
    event->accept();
}

void tcK7AppWidget::CloseAppWidget()
{
    qDebug("CloseAppWidget");
    m_closing = true;
    // The monitor's preferences are saved with the others.
    stop_xp_monitor();

    QProgressDialog progress(tr("Cleaning up"), tr("ok"), 0, kCloseSteps, this);
    progress.setWindowFlags(progress.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    progress.setWindowIcon(QApplication::windowIcon());
    progress.setWindowTitle(QCoreApplication::applicationName());
    progress.setMinimumWidth(400);
    progress.setMinimumDuration(1000);
    const auto step = [&progress](const QString& label, int value) {
        progress.setLabelText(label);
        progress.setValue(value);
        QCoreApplication::processEvents();
    };

    save_dock_states();
    {
        QSettings registry = Registry();
        registry.setValue(QStringLiteral("geometry"), saveGeometry());
        registry.setValue(QStringLiteral("mainwindowstate"), saveState(0));
        registry.setValue(QStringLiteral("system_id"), m_systemId);
    }

    step(tr("Saving settings..."), 1);
    if (tcPrefManager* prefs = m_app.pref_manager())
        prefs->Save();

    step(tr("Removing trells..."), 2);
    // The units go without a "Disconnected" line each: their links' reports are dropped.
    m_hub.RemoveAllSquares();
    m_hub.SetClosing();
    m_hub.SetView(nullptr);
    m_signalWizards.reset();

    if (m_channels != nullptr) {
        close_log_line_sender();
        m_channels->Disconnect();
        m_channels->StopAndDelete();
    }

    step(tr("Closing network..."), 3);
    qDebug("Closing Database");
    step(tr("Closing database..."), 4);
    qDebug("ProcessEvents Finished");
    qDebug("Closing Helmsview Windows");
    step(tr("Closing Helmsview Windows..."), 5);

    m_systemSet->close_crosspoints();
    m_tabs->close_pages();
    m_details->Detach();
    delete m_detailsBrowser;
    m_detailsBrowser = nullptr;
    delete m_detailsDock;
    m_detailsDock = nullptr;
    delete m_alarmsDock;
    m_alarmsDock = nullptr;
    // Gone with its dock.
    m_alarms = nullptr;
    progress.setValue(kCloseSteps);

    emit sig_splash_message(QStringLiteral("Exiting..."), 100);
}

// ---- routing --------------------------------------------------------------------------------

void tcK7AppWidget::build_system_set_wiring()
{
    tcSystemSetWiring::tcHost host;
    host.announce = [this] { return m_channels != nullptr ? m_channels->announce() : nullptr; };
    host.logEntries = [this] { return log_sink(); };
    host.detailsStale = [this] {
        if (!m_closing)
            update_details(details_item().kind, details_item().id, details_item().subId);
    };
    m_systemSet = new tcSystemSetWiring(*this, *m_tabs, *m_errorPanel, m_context, std::move(host));
}

void tcK7AppWidget::system_master_set()
{
    if (tcXPDlg* salvos = crosspoint_dialog(tcK7TabSets::kSalvosPage))
        salvos->RefreshSalvoView();
}

tcXPDlg* tcK7AppWidget::crosspoint_dialog(int page) const
{
    return qobject_cast<tcXPDlg*>(m_tabs->system_page(page));
}

tcRouteStatus& tcK7AppWidget::route_status() const
{
    return m_systemSet->route_status();
}

void tcK7AppWidget::show_dst_status(uint32_t dst, uint32_t src, const QString& text, bool failed)
{
    m_systemSet->show_dst_status(dst, src, text, failed);
}

// ---- tool bar, docks, style sheets and console ------------------------------------------------

void tcK7AppWidget::wire_toolbar()
{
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
        connect(m_toolbar->action(action), &QAction::triggered, this, slot);
}

QDockWidget* tcK7AppWidget::dock(int which) const
{
    switch (which) {
    case tcDockStates::kSystemDock:
        return m_systemDock;
    case tcDockStates::kAlarmsDock:
        return m_alarmsDock;
    case tcDockStates::kDetailsDock:
        return m_detailsDock;
    default:
        return nullptr;
    }
}

void tcK7AppWidget::slot_toggleSystemDock()
{
    m_dockStates->toggle(tcDockStates::kSystemDock);
}

void tcK7AppWidget::slot_toggleAlarmsDock()
{
    m_dockStates->toggle(tcDockStates::kAlarmsDock);
}

void tcK7AppWidget::slot_toggleDetailsDock()
{
    m_dockStates->toggle(tcDockStates::kDetailsDock);
}

void tcK7AppWidget::save_dock_states()
{
    if (m_dockStates != nullptr)
        m_dockStates->save();
}

void tcK7AppWidget::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_dockStates != nullptr)
        m_dockStates->restore();
    announce_waiting_for_trells();
}

void tcK7AppWidget::announce_waiting_for_trells()
{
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

tcXPDlg* tcK7AppWidget::floating_crosspoint() const
{
    return m_systemSet != nullptr ? m_systemSet->floating_crosspoint() : nullptr;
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
    tcStyleSheets::apply(on, *this, m_app.pref_manager(), tcAppGlobalBase::is_vxq_mode());
}

void tcK7AppWidget::slot_showConsole()
{
    if (m_console == nullptr) {
        m_console = new tcConsoleDlg(m_hub, this);
        connect(&m_hub, &tcSquareManager::sig_square_console_string, m_console,
                &tcConsoleDlg::slot_console_message);
    }
    m_console->show();
}
