#include "gui/app/Startup.h"

#include "common/core/AppBrand.h"
#include "common/core/Crc.h"
#include "gui/app/NicValidation.h"
#include "gui/app/SignalAtLine.h"
#include "gui/app/ViewsDatabasePlace.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/app/tcDemoDriver.h"
#include "gui/app/tcK7App.h"
#include "gui/app/tcK7LoginDlg.h"
#include "gui/app/tcK7SplashScreen.h"
#include "gui/app/tcSingleInstance.h"
#include "gui/app/tcStartOptions.h"
#include "gui/app/tcStartupStop.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcSystemState.h"
#include "gui/db/tcDbController.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QStandardPaths>

#include <memory>

namespace {

// The splash's wait for its first paint and fade steps before start-up goes on.
constexpr int kSplashSettleMs = 1500;

QString DatabaseDiagnostics()
{
    QString text = QStringLiteral("Library Paths: \n");
    for (const QString& path : QCoreApplication::libraryPaths())
        text += path + QStringLiteral("\n");
    text += QStringLiteral("\nDatabase drivers: \n");
    for (const QString& driver : QSqlDatabase::drivers())
        text += driver + QStringLiteral("\n");
    return text;
}

void TellNotOpen(const QString& which, const QString& databaseName)
{
    const QString text =
        QStringLiteral("Unable to establish a connection to the %1 database.\n\n").arg(which) +
        QStringLiteral("Database name: %1\n").arg(databaseName) +
        QStringLiteral("Please ensure this file has read/write access.\n\n") +
        DatabaseDiagnostics();
    static_cast<void>(Asker().Box(tcAsker::teBox::Critical, nullptr,
                                  QCoreApplication::translate("main", "Cannot open database"),
                                  text));
}

void Raise(QWidget& window)
{
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
    qCInfo(lcApp) << "Raised the main window for another start of the program";
}

} // namespace

int OpenDatabases(tcDbController& db, const QString& viewsFolder)
{
    static_cast<void>(db.Initialize(viewsFolder));
    if (!db.SystemDb().isOpen()) {
        TellNotOpen(QStringLiteral("system"), db.SystemDb().databaseName());
        return 1;
    }
    if (!db.ViewsDb().isOpen())
        TellNotOpen(QStringLiteral("views"), db.ViewsDb().databaseName());
    return 0;
}

tcPageContext ProgramPageContext(tcAppGlobal& app, tcDbController& db)
{
    tcSquareManager& hub = *app.hub();
    tcPageContext context{hub, db, app, hub.SystemState()};
    context.hub = &hub;
    context.senders = &hub.Senders();
    context.prefs = app.pref_manager();
    context.icons = app.icon_manager();
    context.meters = app.meter_mgr();
    context.userInfo = app.sig_user_info();
    context.configs = app.config_manager();
    context.locator = tcK7LocatorClient::instance();
    context.nic = &app.nic();
    context.logger = &app;
    context.logLines = &app.log_lines();
    context.stylesFolder = app.styles_folder();
    context.archiveToolFolder = app.archive_tool_folder();
    context.launchCredentials = app.launch_credentials();
    return context;
}

void HandOverFromSplash(QSplashScreen& splash, tcK7AppWidget& window)
{
    splash.close();
    window.show();
    window.announce_waiting_for_trells();
}

int RunHelmsview(int argc, char** argv)
{
    InstallSignalAtLine();
    tcK7App application(argc, argv);
    // From here on SIGINT and SIGTERM close the program as the operator would.
    tcStartupStop stop;
    if (!stop.IsValid())
        qCWarning(lcApp) << "SIGINT and SIGTERM end the program without its close sequence";
    tcSingleInstance instance;
    if (!instance.Claim()) {
        qCInfo(lcApp) << "Another Helmsview runs; it was asked to show its window";
        return 0;
    }

    const QStringList arguments = QCoreApplication::arguments();
    const tcStartOptions options = tcStartOptions::Parse(arguments);
    SetSecondBrand(options.secondBrand);
    QCoreApplication::setApplicationName(options.ApplicationName());
    QGuiApplication::setApplicationDisplayName(options.ApplicationName());

    // What the units report for the whole system: written by the hub, read and edited by the
    // pages; it outlives both.
    tcSystemState system;
    auto global = std::make_unique<tcAppGlobal>(arguments);
    global->create_managers(system);
    global->set_mcast_relaxed(options.mcastRelaxed);

    auto splash = std::make_unique<tcK7SplashScreen>(
        tcK7SplashScreen::VersionLine(options.ApplicationName()),
        QStringLiteral("Copyright Quillfaire. All rights reserved."), tcK7SplashScreen::Picture());
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents, kSplashSettleMs);
    global->set_splash(splash.get());

    // A stop ends the start at the step at hand, before any further step may ask the operator.
    if (stop.Asked())
        return 0;
    SettleNic(*global, global->adapter_lister());
    if (stop.Asked())
        return 0;

    splash->showMessage(QStringLiteral("Opening Database..."), Qt::AlignRight, Qt::white);
    tcDbController& db = tcDbController::GetInstance();
    db.SetShowSurfaceInternal(options.showSigGroupSurfInt);
    const QString viewsFolder = SettleViewsDatabase(
        global->pref_manager()->GetViewsFolder(),
        EarlierViewsFolders(options.dataFolder,
                            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    if (OpenDatabases(db, viewsFolder) != 0)
        return 1;
    CrcInitTables();

    // The device locator listens on the card settled above; a card chosen later is not followed.
    tcK7LocatorClient::instance()->init(global->nic().get_nic_address());
    // The one context of the pages, handed down from the window to everything it builds.
    const tcPageContext context = ProgramPageContext(*global, db);
    int exitCode = 0;
    std::unique_ptr<tcK7AppWidget> window;
    if (!stop.Asked())
        window = std::make_unique<tcK7AppWidget>(context);
    // After a stop that came while the window was built, the window runs its close sequence as it
    // is destroyed below.
    if (window != nullptr && !stop.Asked()) {
        global->install_locator_callback();
        QObject::connect(&instance, &tcSingleInstance::sig_raise_requested, window.get(),
                         [&window] { Raise(*window); });
        HandOverFromSplash(*splash, *window);
        stop.SetWindow(*window);

        tcK7LoginDlg login(global->stores().registry());
        login.setWindowIcon(window->windowIcon());
        login.setWindowFlags(login.windowFlags() | Qt::WindowStaysOnTopHint);
        const std::unique_ptr<tcDemoDriver> demo = tcDemoDriver::FromEnvironment(*window, *global);
        bool loggedIn = demo && tcDemoDriver::LoginWithoutPassword(global->stores().registry());
        if (!loggedIn) {
            qCInfo(lcApp) << "Asking for the login";
            loggedIn = Asker().Exec(login) == QDialog::Accepted;
        }
        if (!loggedIn && !stop.Asked())
            exitCode = -1;
        // A window closed meanwhile (by a stop, or by the operator while it was being built) has
        // run its close sequence, and nothing would end the event loop.
        if (loggedIn && window->isVisible()) {
            if (demo)
                demo->Start();
            QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application,
                             &QCoreApplication::quit);
            exitCode = QCoreApplication::exec();
        }
    }
    window.reset();
    global.reset();
    splash.reset();
    db.Close();
    return exitCode;
}
