#pragma once

#include <QString>

class QSplashScreen;
class tcAppGlobal;
class tcDbController;
class tcK7AppWidget;
struct tcPageContext;

// Opens the system and views databases, the views file in `viewsFolder`. A database that does not
// open is told in a critical box; 1 when it was the system database, which the program cannot run
// without, else 0.
[[nodiscard]] int OpenDatabases(tcDbController& db, const QString& viewsFolder);

// The program's context of the pages: the application's hub (its face, senders and signals and the
// system state it writes), its managers and the locator service. `app` has created its managers.
tcPageContext ProgramPageContext(tcAppGlobal& app, tcDbController& db);

// Closes the splash and shows the main window: from here the start-up progress shows in the
// progress dialog over the window, starting with "Waiting for trells..." while no unit is under
// way.
void HandOverFromSplash(QSplashScreen& splash, tcK7AppWidget& window);

// The whole run of Helmsview; the process exit code: 0 when another instance runs (it was asked
// to raise its window) and when SIGINT or SIGTERM stopped the start, 1 when the system database
// cannot be opened, -1 when the login is rejected, otherwise the event loop's.
int RunHelmsview(int argc, char** argv);
