#pragma once

#include "gui/mainwindow/tcDetailsPane.h"
#include "gui/mainwindow/tcDockStates.h"
#include "gui/mainwindow/tcMainToolbar.h"

#include <memory>

class QDockWidget;
class QMainWindow;
class QTextBrowser;
class tcAlarmWidget;
class tcPrefManager;
class tcSysTreeWidget;

// What the window shows around its pages: the banner tool bar with its seven actions, the three
// docks (the system tree, the alarm list, the Details browser with its pane) and their state
// across restarts, and the alarm count on the tool bar.
//
// Built once by the main window, whose children the bars and docks are; the close sequence deletes
// the alarms and Details docks (Close), the system dock goes with the window. GUI thread only.
class tcMainDocks
{
public:
    // `alarms` becomes the alarms dock's content; `prefs` may be null (no dock state is kept).
    // `html` outlives this.
    tcMainDocks(QMainWindow& window, tcAlarmWidget* alarms, const tcDetailsHtml& html,
                tcPrefManager* prefs);
    ~tcMainDocks();
    tcMainDocks(const tcMainDocks&) = delete;
    tcMainDocks& operator=(const tcMainDocks&) = delete;

    tcMainToolbar& toolbar() { return *m_toolbar; }
    tcSysTreeWidget& system_tree() const { return *m_systemTree; }
    // Null once the close sequence ran.
    tcAlarmWidget* alarms() const { return m_alarms; }
    tcDetailsPane& details() { return m_details; }
    const tcDetailsPane& details() const { return m_details; }
    tcDockStates& states() { return m_states; }

    // The alarm list's entry count on the tool bar's Alarms Dock button.
    void show_alarm_count();
    // The alarms and Details docks go; the pane writes nowhere from then on.
    void Close();

private:
    // In the order they are made.
    std::unique_ptr<tcMainToolbar> m_toolbar;
    tcSysTreeWidget* m_systemTree;
    QDockWidget* m_systemDock;
    tcAlarmWidget* m_alarms;
    QDockWidget* m_alarmsDock;
    QTextBrowser* m_detailsBrowser;
    QDockWidget* m_detailsDock;
    tcDetailsPane m_details;
    tcDockStates m_states;
};
