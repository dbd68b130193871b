#pragma once

#include "gui/meters/tcMeterUnits.h"

class tcDbController;
class tcSquareManager;

// The meter manager's view of the hub's unit proxies and the system database. Both must outlive
// it. GUI thread only.
class tcMeterHubUnits : public tcMeterUnits
{
public:
    tcMeterHubUnits(tcSquareManager& hub, tcDbController& db) : m_hub(hub), m_db(db) {}

    [[nodiscard]] bool UnitType(int unitId, uint32_t& type) override;
    void SetUptime(int unitId, uint32_t seconds) override;
    [[nodiscard]] tcAesCircuitMap SourceCircuits(int unitId) override;

private:
    tcSquareManager& m_hub;
    tcDbController& m_db;
};
