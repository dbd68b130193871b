#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSettings;
class QTreeWidgetItem;
class tcSysLocatorDlg;
class tcAppGlobal;
class tcK7AppWidget;

// The demo's hand on the program, asked for by the environment of run.sh and of its test, so that
// the demo runs without a person at the screen:
// - HELMSVIEW_DEMO_UNITS=<n>: the login takes the empty entry when no password is set, and once
//   the system tree holds n linked units and the Crosspoint page's grid their signals, the
//   program says so;
// - HELMSVIEW_DEMO_GRAB=<file> as well: it then routes one cell by a click on the grid, waits for
//   the route master's answer to move the mark, writes that to the system log and saves an image
//   of the main window to the file; then, once the Log page shows lines of the studio's units and
//   that line, both relayed by the logger, it saves an image of the Log page beside it
//   ("<file's base name>-log.png"); then it selects the first unit with a clip player, shows its
//   Audio Player page and, once the page lists the unit's clips, saves an image of it beside the
//   others ("<file's base name>-pages.png"); then it shows the Locator page (there only with the
//   advanced controls), and once the page lists the studio's units and the tree lists the
//   detached ones (HELMSVIEW_DEMO_DETACHED=<n>, 0 when unset), it says how many devices the page
//   lists, how many of them claim an address another device claims and which units are detached,
//   chooses the first detached unit in the tree, which scrolls to it, and saves an image
//   ("<file's base name>-locator.png"); last, once the Alarms dock lists a
//   silence failure, it clicks it, which shows the unit's Silence Detect page, and once the page
//   shows the unit failed over, saves an image ("<file's base name>-alarms.png").
// Each step is written to the program's output with "Demo:" ahead. GUI thread only; the window
// and the application outlive it.
class tcDemoDriver : public QObject
{
public:
    // Null when the environment asks for no demo.
    static std::unique_ptr<tcDemoDriver> FromEnvironment(tcK7AppWidget& window, tcAppGlobal& app);

    tcDemoDriver(tcK7AppWidget& window, tcAppGlobal& app, int units, int detached,
                 QString grabFile);

    // True when the login may be skipped: no password is set, so the empty entry matches.
    [[nodiscard]] static bool LoginWithoutPassword(QSettings& store);
    // After the login: watches for the studio to be in the window.
    void Start();

private:
    enum class teStep {
        WaitForStudio,
        WaitForAnswer,
        WaitForLog,
        WaitForPlayer,
        WaitForLocator,
        WaitForSilenceAlarm,
        WaitForSilencePage,
        Done
    };

    void Poll();
    // The studio is whole in the window: says so, then clicks a cell when images are asked for.
    void ReachStudio();
    void GiveUpOnStudio();
    bool StudioShown() const;
    void ClickCell();
    bool AnswerShown() const;
    void Finish(const QString& routed);
    // The Log page's rows relayed by the logger from the studio's units; -1 while the program's
    // routed line has not come back through the logger.
    int RelayedStudioLines() const;
    void SaveLogPage(int lines);
    // The first unit, by id, whose capabilities offer the Audio Player page; 0 for none.
    int PlayerUnit() const;
    void ShowPlayerPage();
    bool PlayerClipsListed() const;
    void SavePlayerPage();
    // Null while the advanced controls are off.
    tcSysLocatorDlg* LocatorPage() const;
    void ShowLocatorPage();
    bool LocatorListed() const;
    void SaveLocatorPage();
    // Chooses the first unit under "Detached Trells" in the tree, scrolled into view.
    void ShowDetachedUnit();
    void WatchAlarms();
    // The Alarms dock's first silence failure; null while it lists none.
    QTreeWidgetItem* SilenceAlarm() const;
    void ShowSilencePage(QTreeWidgetItem* alarm);
    // The unit's Silence Detect page shows its output fed by the secondary path.
    bool FailoverShown() const;
    void SaveAlarms();
    // Saves the main window beside the first image ("<base>-<suffix>.png") and says so.
    void SaveWindow(const QString& suffix, const QString& what);
    // Starts polling for `step`; Done stops.
    void Await(teStep step);
    // The file beside the main window's image for `suffix` ("<base>-<suffix>.png").
    QString GrabFileBeside(const QString& suffix) const;

    tcK7AppWidget& m_window;
    tcAppGlobal& m_app;
    const int m_units;
    const int m_detached;
    const QString m_grabFile;
    teStep m_step = teStep::WaitForStudio;
    int m_polls = 0;
    // Polls in a row that found the studio whole in the window, or on the Locator page.
    int m_shownPolls = 0;
    int m_row = 0;
    int m_column = 0;
    QString m_routed;
    QTimer m_poll;
};
