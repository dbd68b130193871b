#pragma once

#include "common/core/DeviceMessages.h"
#include "common/core/SettingsMessages.h"

#include <QString>

#include <cstdint>
#include <string>

// What the signal detail page reads of the unit hub: the units it has proxies for, their names,
// peripherals and wires, whether their links are up, and the system clock state the units
// reported. The hub implements it and the application installs it with
// tcDbController::SetUnitLookup. GUI thread only.
class tcDbUnitLookup
{
public:
    virtual ~tcDbUnitLookup() = default;

    // The hub has a proxy for the unit.
    [[nodiscard]] virtual bool HasSquare(uint32_t unit) const = 0;
    // The unit's name; "<unit> <unknown>" when there is no proxy or its name is empty.
    [[nodiscard]] virtual QString GetSquareName(uint32_t unit) const = 0;
    [[nodiscard]] virtual bool IsSquareConnected(uint32_t unit) const = 0;
    // The unit's first peripheral with that device number; an empty record when there is none.
    [[nodiscard]] virtual tcPeripheralInfo GetPeripheralDevice(uint32_t unit, int device) const = 0;
    // The name of the unit's logic wire on that card and circuit; "N/A" when the unit has no such
    // wire, empty when there is no such unit.
    [[nodiscard]] virtual std::string GetLioName(uint32_t unit, int card, int circuit) const = 0;
    // The last clock information and clock master status any unit sent.
    [[nodiscard]] virtual tcIddK7Gui::tcClockInfo ClockInfo() const = 0;
    [[nodiscard]] virtual tcIddK7Gui::tcClockMasterStatus ClockMasterStatus() const = 0;
};
