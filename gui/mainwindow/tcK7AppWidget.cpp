#include "gui/mainwindow/tcK7AppWidget.h"

#include "common/core/SharedHelpers.h"
#include "gui/appbase/AppVersion.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/RelayedLogLine.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcLocalDriverWatch.h"
#include "gui/mainwindow/tcMainWindowChannels.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/signals/tcSigUserInfo.h"
#include "gui/widgets/tcBannerBar.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "gui/widgets/tcPrefManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QGridLayout>
#include <QProgressDialog>
#include <QSettings>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

constexpr int kDockMinimumWidth = 220;
constexpr int kTabsMinimumWidth = 580;
constexpr int kCloseSteps = 6;
const QString kDashes = QString(70, QLatin1Char('-'));

tcAppGlobalBase& App()
{
    tcAppGlobalBase* app = get_app_global();
    Q_ASSERT(app != nullptr && app->hub() != nullptr);
    return *app;
}

QSettings Registry()
{
    return QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7"));
}

} // namespace

tcK7AppWidget::tcK7AppWidget(QWidget* parent, Qt::WindowFlags flags, tcMainWindowSeams seams)
    : QMainWindow(parent, flags), m_app(App()), m_hub(*m_app.hub()), m_seams(seams)
{
    setObjectName(QStringLiteral("tcK7AppWidget"));
    setWindowTitle(QCoreApplication::applicationName());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setDockOptions(QMainWindow::AnimatedDocks);

    m_banner = new tcBannerBar(QStringLiteral("Banner"), this);
    m_banner->setObjectName(QStringLiteral("bannerToolBar"));
    addToolBar(m_banner);
    setContextMenuPolicy(Qt::NoContextMenu);

    connect(this, &tcK7AppWidget::sig_splash_message, &m_app,
            &tcAppGlobalBase::slot_ShowProgressMsg);
    emit sig_splash_message(QStringLiteral("Creating windows..."), 0);

    QIcon icon(ResourcePath(QStringLiteral("small_icon.png"), QStringLiteral(":/Resources")));
    icon.addFile(ResourcePath(QStringLiteral("small_icon.png"), QStringLiteral(":/Resources")),
                 QSize(), QIcon::Normal, QIcon::On);
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);

    m_central = new QWidget(this);
    auto* layout = new QGridLayout(m_central);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = std::make_unique<tcK7TabSets>(m_central);
    layout->addWidget(m_tabs->stacked(), 0, 0);
    m_tabs->stacked()->setMinimumWidth(kTabsMinimumWidth);
    setCentralWidget(m_central);

    m_detailsHtml = std::make_unique<tcDetailsHtml>(m_hub, *this, tcDbController::GetInstance(),
                                                    m_app, m_inactiveTrells);
    build_docks();
    m_details = std::make_unique<tcDetailsPane>(*m_detailsHtml, m_detailsBrowser);
    resize(600, 600);
    showMaximized();

    m_systemId = Registry().value(QStringLiteral("system_id"), 0).toInt();
    restoreState(Registry().value(QStringLiteral("mainwindowstate")).toByteArray());

    emit sig_splash_message(QStringLiteral("Initializing application database..."), 0);
    const tcPrefManager* prefs = m_app.pref_manager();
    m_tabs->build_tab_windows(this, prefs != nullptr && prefs->m_advancedControls,
                              [this](const QString& text) { emit sig_splash_message(text, 0); });
    tcDbController::GetInstance().ClearSystemTables();

    wire_hub();
    write_log_banner();
    emit sig_splash_message(QStringLiteral("Establishing %1 communications...")
                                .arg(QCoreApplication::applicationName()),
                            0);
    open_channels();
    m_hub.StartHeartbeat();
    m_bkgndTimer = new QTimer(this);
    connect(m_bkgndTimer, &QTimer::timeout, this, &tcK7AppWidget::slot_bkgnd_timer_update);
    m_bkgndTimer->start(5000);
    m_driverWatch = new tcLocalDriverWatch(m_app, this, m_seams.driverWarnDelayMs);
}

tcK7AppWidget::~tcK7AppWidget()
{
    if (!m_closing)
        CloseAppWidget();
}

void tcK7AppWidget::build_docks()
{
    m_systemTree = new QTreeWidget;
    m_systemTree->setObjectName(QStringLiteral("tcSysTreeWidget"));
    m_systemTree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("ID")});
    m_systemDock = new QDockWidget(QStringLiteral("System"), this);
    m_systemDock->setObjectName(QStringLiteral("systemDock"));
    m_systemDock->setWidget(m_systemTree);

    auto* alarms = new QTreeWidget;
    alarms->setObjectName(QStringLiteral("tcAlarmWidget"));
    alarms->setHeaderLabels({QStringLiteral("Alarms")});
    m_alarmsDock = new QDockWidget(QStringLiteral("Alarms"), this);
    m_alarmsDock->setObjectName(QStringLiteral("alarmsDock"));
    m_alarmsDock->setWidget(alarms);

    m_detailsBrowser = new QTextBrowser;
    m_detailsBrowser->setObjectName(QStringLiteral("detailsBrowser"));
    m_detailsDock = new QDockWidget(QStringLiteral("Details"), this);
    m_detailsDock->setObjectName(QStringLiteral("detailsDock"));
    m_detailsDock->setWidget(m_detailsBrowser);

    for (QDockWidget* dock : {m_systemDock, m_alarmsDock, m_detailsDock})
        dock->setMinimumWidth(kDockMinimumWidth);
    addDockWidget(Qt::LeftDockWidgetArea, m_systemDock);
    addDockWidget(Qt::LeftDockWidgetArea, m_alarmsDock);
    addDockWidget(Qt::RightDockWidgetArea, m_detailsDock);
}

// The pages join this wiring as their areas are built; whatever else a page connects, it
// connects itself.
void tcK7AppWidget::wire_hub()
{
    connect(m_tabs->set_widget(tcK7TabSets::kSystemSet), &QTabWidget::currentChanged, this,
            &tcK7AppWidget::slot_system_tab_change);
    connect(m_tabs->set_widget(tcK7TabSets::kTrellSet), &QTabWidget::currentChanged, this,
            &tcK7AppWidget::slot_square_tab_change);
    connect(m_tabs->set_widget(tcK7TabSets::kAes67Set), &QTabWidget::currentChanged, this,
            &tcK7AppWidget::slot_aes67_tab_change);
    connect(m_tabs->stacked(), &QTabWidget::currentChanged, this,
            &tcK7AppWidget::slot_stacked_tab_change);
    connect(&m_hub, &tcSquareManager::sig_write_to_log, this, &tcK7AppWidget::slot_write_to_log);
    connect(&m_hub, &tcSquareManager::sig_update_assoc_connections, this,
            &tcK7AppWidget::slot_update_assoc_connections);
    m_hub.SetView(this);
}

void tcK7AppWidget::write_log_banner()
{
    tcDbController& db = tcDbController::GetInstance();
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
    m_channels->OpenLogRelay(m_app.logger_udp_port());
    // The announcements reach the unit presence, which joins with the system tree.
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
    if (m_tabs->stacked()->currentIndex() != tcK7TabSets::kSystemSet)
        return;
    if (current_system_tab() != tcK7TabSets::kSalvosPage)
        update_details(tcDetailsHtml::kSystem, -1, -1);
}

void tcK7AppWidget::refresh_square_tab()
{
    if (m_tabs->stacked()->currentIndex() != tcK7TabSets::kTrellSet)
        return;
    if (current_square_page() != tcK7TabSets::kVisibilitiesPage)
        update_details(tcDetailsHtml::kTrell, m_hub.CurrentSquareId(), -1);
}

void tcK7AppWidget::RemoveSquareFromSystemTable(int trellId)
{
    // The system tree, which lists the units, joins later; until then there is no row to drop.
    static_cast<void>(trellId);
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
    if (m_closing || m_tabs->stacked()->currentIndex() != tcK7TabSets::kAes67Set)
        return;
    QTabWidget* set = m_tabs->set_widget(tcK7TabSets::kAes67Set);
    m_details->set_item({tcDetailsHtml::kAes67Device, set->property("aes67_trid").toInt(),
                         set->property("aes67_devid").toInt()});
    m_details->redraw(details_context());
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

void tcK7AppWidget::slot_make_dst_connection_req(int dst, int src)
{
    if (m_channels != nullptr && m_channels->announce() != nullptr)
        static_cast<void>(m_channels->announce()->SendConnectRequest(uint32_t(dst), uint32_t(src)));
}

void tcK7AppWidget::slot_make_dst_lock_req(int dst, bool lock)
{
    if (m_channels != nullptr && m_channels->announce() != nullptr)
        static_cast<void>(m_channels->announce()->SendLockRequest(uint32_t(dst), lock));
}

void tcK7AppWidget::slot_fire_salvo(int salvo)
{
    if (m_channels != nullptr && m_channels->announce() != nullptr)
        static_cast<void>(m_channels->announce()->SendSalvoFire(uint16_t(salvo)));
}

void tcK7AppWidget::slot_write_to_log(int source, int unit, const QString& text)
{
    // The log page's own entry point joins with the page.
    if (m_seams.logEntries != nullptr)
        m_seams.logEntries->AddLogEntry(source, uint16_t(unit), text);
}

void tcK7AppWidget::slot_update_assoc_connections()
{
    // The associated-connections page reloads itself here once it is built; until then the empty
    // page has nothing to reload.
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
}

// ---- close ------------------------------------------------------------------------------------

void tcK7AppWidget::closeEvent(QCloseEvent* event)
{
    qDebug("CloseEvent");
    if (!m_closing)
        CloseAppWidget();
    event->accept();
}

void tcK7AppWidget::CloseAppWidget()
{
    qDebug("CloseAppWidget");
    m_closing = true;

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

    m_tabs->close_pages();
    m_details->Detach();
    delete m_detailsBrowser;
    m_detailsBrowser = nullptr;
    delete m_detailsDock;
    m_detailsDock = nullptr;
    delete m_alarmsDock;
    m_alarmsDock = nullptr;
    progress.setValue(kCloseSteps);

    emit sig_splash_message(QStringLiteral("Exiting..."), 100);
}
