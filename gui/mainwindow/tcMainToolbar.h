#pragma once

#include <QPixmap>

#include <array>

class QAction;
class QMainWindow;
class tcBannerBar;

// The window's seven tool bar actions on the banner, and the alarm count on the Alarms Dock
// button. The window connects the actions to its slots. GUI thread only.
class tcMainToolbar
{
public:
    // In creation order.
    enum teAction : int {
        kAbout = 0,
        kXPoint,
        kSystemDock,
        kDetailDock,
        kSystemDbView,
        kSetUpView,
        kAlarmsDock,
        kActionCount
    };

    // Creates the actions with `window` as parent and sets up `banner`, the window's only tool
    // bar, with them.
    tcMainToolbar(QMainWindow& window, tcBannerBar& banner);

    QAction* action(teAction which) const { return m_actions.at(size_t(which)); }

    // Draws `count` on the Alarms Dock button when it differs from the last count drawn; true
    // when the icon changed.
    bool show_alarm_count(int count);
    int alarm_count() const { return m_alarmCount; }
    // "alarmsdock.png" with a red badge of the count in its top right corner; plain for 0.
    static QPixmap alarm_pixmap(int count);

private:
    std::array<QAction*, kActionCount> m_actions{};
    int m_alarmCount = 0;
};
