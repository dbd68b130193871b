/*
 * Answers the meter manager's questions from the hub and the database, looking the unit up anew on
 * each call and keeping no copy.
 */
#include "gui/meters/tcMeterHubUnits.h"

#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"

namespace {

constexpr uint32_t kSourceDirection = 1;

} // namespace

bool tcMeterHubUnits::UnitType(int unitId, uint32_t& type)
{
    const tcSquare* square = m_hub.GetSquare(unitId);
    if (square == nullptr)
        return false;
    // The caller's `type` is written only when the unit is known.
    type = square->TrellInfo().unitType;
    return true;
}

void tcMeterHubUnits::SetUptime(int unitId, uint32_t seconds)
{
    // An uptime for a unit without a proxy is dropped.
    if (tcSquare* square = m_hub.GetSquare(unitId))
        square->State().uptime = seconds;
}

tcAesCircuitMap tcMeterHubUnits::SourceCircuits(int unitId)
{
    tcAesCircuitMap out;
    for (const auto& [circuit, rec] : m_db.GetSquareCircuitMap(uint32_t(unitId), kSourceDirection))
        out[circuit] = {rec.id, rec.aesDetect};
    return out;
}
