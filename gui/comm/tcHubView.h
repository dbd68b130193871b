#pragma once

// What the unit hub asks of the main window: the pages it refreshes when a unit finishes its
// start-up and the system tree it drops a removed unit from. The main window implements it and
// the application installs it with tcSquareManager::SetView; without one the hub asks nothing.
// Called on the GUI thread.
class tcHubView
{
public:
    // The system tab set's software version page, which reloads on its own.
    static constexpr int kVersionManagerPage = 8;

    virtual ~tcHubView() = default;

    // The index of the page shown in the system tab set, -1 while the Trell tab set is shown.
    virtual int current_system_tab() const = 0;
    virtual void refresh_system_tab() = 0;
    // Only while the Trell tab set is shown.
    virtual void refresh_square_tab() = 0;
    virtual void RemoveSquareFromSystemTable(int trellId) = 0;
};
