#pragma once

#include <QString>

#include <cstdint>

// What the unit hub asks of the main window: the pages it refreshes when a unit finishes its
// start-up and the system tree it drops a removed unit from. The main window implements it and
// the application installs it with tcSquareManager::SetView; without one the hub asks nothing.
// Called on the GUI thread.
class tcHubView
{
public:
    // Pages of the system tab set that the hub asks about.
    enum teSystemPage : int {
        kSystemInfoPage = 2,
        kLioPropertiesPage = 3,
        kAes67VisibilityPage = 5,
        // The software version page, which reloads on its own.
        kVersionManagerPage = 8,
    };
    // Pages of the Trell tab set, by identifier.
    enum teSquarePage : int {
        kSourcesPage = 0,
        kDestinationsPage = 1,
        kWireInfoPage = 2,
        kVisibilitiesPage = 3,
        kLioInfoPage = 4,
        kSilenceDetectPage = 5,
        kUtilityMixerPage = 6,
        kTrellInfoPage = 7,
    };

    virtual ~tcHubView() = default;

    // The index of the page shown in the system tab set, -1 while the Trell tab set is shown.
    virtual int current_system_tab() const = 0;
    // The page shown in the Trell tab set (its identifier stays with the page when pages are
    // hidden), -1 while another tab set is shown. It does not tell which unit the set shows.
    virtual int current_square_id() const = 0;
    virtual void refresh_system_tab() = 0;
    // Only while the Trell tab set is shown.
    virtual void refresh_square_tab() = 0;
    virtual void RemoveSquareFromSystemTable(int trellId) = 0;
    // The name of a unit type as shown to the user; "Unknown" for a type the table lacks.
    virtual QString trell_model_name(uint32_t unitType) const = 0;
};
