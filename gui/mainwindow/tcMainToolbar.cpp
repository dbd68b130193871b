/*
 * Builds the banner's actions from a table of texts and icon files, and paints the alarm count
 * into the alarm button's icon. The constructor first creates the actions in enum order, then lays
 * them on the banner in its own grouped order. Later counts pass through show_alarm_count, which
 * repaints only on a change.
 */
#include "gui/mainwindow/tcMainToolbar.h"

#include "common/core/SharedHelpers.h"
#include "gui/widgets/tcBannerBar.h"

#include <QAction>
#include <QFont>
#include <QMainWindow>
#include <QPainter>

namespace {

struct tcActionEntry
{
    const char* text;
    const char* icon;
};

// Indexed by teAction, so the rows must keep the enum's order and number; a row moved alone would
// give a button another one's text and icon.
const tcActionEntry kActionEntries[] = {
    {"About", "about.png"},
    {"X Point", "xpt.png"},
    {"System Dock", "sysdock.png"},
    {"Detail Dock", "detaildock.png"},
    {"System DB View", "sysview.png"},
    {"Set Up View", "setup.png"},
    {"Alarms Dock", "alarmsdock.png"},
};

constexpr int kBadgeWidth = 24;

QString IconPath(const char* file)
{
    return ResourcePath(QLatin1String(file), QStringLiteral(":/Resources"));
}

} // namespace

tcMainToolbar::tcMainToolbar(QMainWindow& window, tcBannerBar& banner)
{
    for (int i = 0; i < kActionCount; ++i) {
        const tcActionEntry& entry = kActionEntries[i];
        m_actions.at(size_t(i)) =
            new QAction(QIcon(IconPath(entry.icon)), QLatin1String(entry.text), &window);
    }
    banner.setWindowTitle(QStringLiteral("Banner Toolbar"));
    banner.setAllowedAreas(Qt::TopToolBarArea);
    banner.setMovable(false);
    banner.setFloatable(false);
    banner.setIconSize(QSize(110, 32));
    banner.addAction(action(kSystemDock));
    banner.addAction(action(kAlarmsDock));
    banner.addAction(action(kDetailDock));
    banner.addSeparator();
    banner.addAction(action(kSystemDbView));
    banner.addAction(action(kSetUpView));
    banner.addAction(action(kXPoint));
    banner.addSeparator();
    banner.addAction(action(kAbout));
}

bool tcMainToolbar::show_alarm_count(int count)
{
    // The stored count starts at 0, which matches the plain icon, so a first count of 0 draws
    // nothing.
    if (count == m_alarmCount)
        return false;
    m_alarmCount = count;
    action(kAlarmsDock)->setIcon(QIcon(alarm_pixmap(count)));
    return true;
}

QPixmap tcMainToolbar::alarm_pixmap(int count)
{
    QPixmap icon(IconPath("alarmsdock.png"));
    if (count <= 0 || icon.isNull())
        return icon;
    // Grows with the icon: a height of 32 gives 32 / 4 + 4 = 12 pixels.
    const int badgeHeight = icon.height() / 4 + 4;
    QPixmap badge(kBadgeWidth, badgeHeight);
    badge.fill(QColor(192, 0, 0));
    {
        // The inner scope ends this painter before the finished badge is drawn onto the icon.
        QPainter painter(&badge);
        QFont font;
        font.setPointSize(7);
        font.setWeight(75);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge.rect(), Qt::AlignCenter, QString::number(count));
    }
    QPainter painter(&icon);
    // Leaves two pixels free on the right and cuts the badge's top three rows: on an icon 110 wide
    // it starts at 110 - 24 - 2 = 84.
    painter.drawPixmap(icon.width() - kBadgeWidth - 2, -3, badge);
    return icon;
}
