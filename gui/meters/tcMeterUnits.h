#pragma once

#include <cstdint>
#include <map>

// A source signal on one circuit of a unit, as the AES scan needs it.
struct tcAesCircuit
{
    uint32_t srcId = 0;
    bool aesDetect = false;
};

// Circuit number to the source signal that uses it.
using tcAesCircuitMap = std::map<uint32_t, tcAesCircuit>;

// What the meter manager asks of the units the hub knows and of the system database. The manager
// calls it on the GUI thread without its own lock held.
class tcMeterUnits
{
public:
    virtual ~tcMeterUnits() = default;

    // The unit's type code; false when the hub does not know the unit.
    [[nodiscard]] virtual bool UnitType(int unitId, uint32_t& type) = 0;
    // Into the unit's proxy, when the hub knows it.
    virtual void SetUptime(int unitId, uint32_t seconds) = 0;
    // The unit's source circuits from the system database.
    [[nodiscard]] virtual tcAesCircuitMap SourceCircuits(int unitId) = 0;
};
