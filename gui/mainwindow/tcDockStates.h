#pragma once

#include <QPointer>

#include <array>

class QDockWidget;
class tcPrefManager;

// The three docks' visibility and floating across restarts: a state word per dock in the
// preferences (bit 0 visible, bit 1 floating) and its geometry in the registry store. Docks the
// close sequence deleted are skipped. GUI thread only.
class tcDockStates
{
public:
    enum teDock : int {
        kSystemDock = 0,
        kAlarmsDock,
        kDetailsDock,
        kDockCount
    };
    static constexpr int kVisibleBit = 1;
    static constexpr int kFloatingBit = 2;

    // `prefs` may be null: nothing is kept then.
    tcDockStates(tcPrefManager* prefs, QDockWidget* systemDock, QDockWidget* alarmsDock,
                 QDockWidget* detailsDock);

    // Flips the dock's visibility and keeps only the visible bit, so a dock that floated comes
    // back docked after the next restart unless it floats again when the window is hidden.
    void toggle(teDock dock);
    // Each dock's state word and geometry, in the order system, alarms, details.
    void save() const;
    // Each dock shown or hidden by its state word; a floating one floats at its stored geometry.
    void restore() const;

private:
    int& state(teDock dock) const;

    tcPrefManager* m_prefs;
    std::array<QPointer<QDockWidget>, kDockCount> m_docks;
};
