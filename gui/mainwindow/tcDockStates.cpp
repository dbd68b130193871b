/*
 * Turns each dock's visibility and floating into a word of two bits in the preferences object, its
 * geometry into a settings value, and both back again. One index runs through m_docks,
 * kGeometryKeys and state(), so all three must keep the order of teDock.
 */
#include "gui/mainwindow/tcDockStates.h"

#include "gui/widgets/tcPrefManager.h"

#include <QDockWidget>
#include <QSettings>

namespace {

const char* const kGeometryKeys[] = {"sysdock_geometry", "alarmsdock_geometry",
                                     "detailsdock_geometry"};

QSettings Registry()
{
    // QSettings cannot be copied; returning the temporary relies on C++17 constructing it directly
    // in the caller's variable.
    return QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7"));
}

// Whether the dock shows while the window does: the states are saved when the window hides.
bool Shown(const QDockWidget& dock)
{
    // isVisible() would be false for every dock once the window itself is hidden.
    return dock.isVisibleTo(dock.parentWidget());
}

} // namespace

tcDockStates::tcDockStates(tcPrefManager* prefs, QDockWidget* systemDock, QDockWidget* alarmsDock,
                           QDockWidget* detailsDock)
    : m_prefs(prefs), m_docks{systemDock, alarmsDock, detailsDock}
{}

int& tcDockStates::state(teDock dock) const
{
    // Hands out a reference into the preferences, so callers check m_prefs first.
    switch (dock) {
    case kAlarmsDock:
        return m_prefs->m_dockAlarmState;
    case kDetailsDock:
        return m_prefs->m_dockDetailsState;
    default:
        return m_prefs->m_dockSysState;
    }
}

void tcDockStates::toggle(teDock dock)
{
    QDockWidget* widget = m_docks.at(size_t(dock));
    if (widget == nullptr)
        return;
    const bool visible = !Shown(*widget);
    widget->setVisible(visible);
    if (m_prefs != nullptr)
        state(dock) = visible ? kVisibleBit : 0;
}

void tcDockStates::save() const
{
    if (m_prefs == nullptr)
        return;
    QSettings registry = Registry();
    for (int dock = 0; dock < kDockCount; ++dock) {
        const QDockWidget* widget = m_docks.at(size_t(dock));
        if (widget == nullptr)
            continue;
        // A dock that shows and floats gives 1 | 2 = 3, a hidden floating one 2.
        state(teDock(dock)) =
            (Shown(*widget) ? kVisibleBit : 0) | (widget->isFloating() ? kFloatingBit : 0);
        registry.setValue(QLatin1String(kGeometryKeys[dock]), widget->saveGeometry());
    }
}

void tcDockStates::restore() const
{
    if (m_prefs == nullptr)
        return;
    const QSettings registry = Registry();
    for (int dock = 0; dock < kDockCount; ++dock) {
        QDockWidget* widget = m_docks.at(size_t(dock));
        if (widget == nullptr)
            continue;
        const int word = state(teDock(dock));
        widget->setVisible((word & kVisibleBit) != 0);
        if ((word & kFloatingBit) == 0)
            continue;
        // Floating comes before the geometry, since the main window's layout places a docked one.
        widget->setFloating(true);
        const QVariant geometry = registry.value(QLatin1String(kGeometryKeys[dock]));
        if (geometry.isValid())
            static_cast<void>(widget->restoreGeometry(geometry.toByteArray()));
    }
}
