#pragma once

#include "common/core/tcSigCap.h"

class tcDbController;
class tcHubReader;

// The capability rules' look-up in the running program: a unit's information is what its proxy on
// the hub took from the unit's announcement, and signals are read back from the system database.
// The application installs it with tcSigCapGui::SetLookup once the hub and the database exist;
// both must outlive the installation. GUI thread only, as the hub and the database are.
class tcSigCapHubLookup : public tcSigCapLookup
{
public:
    tcSigCapHubLookup(const tcHubReader& hub, tcDbController& db) : m_hub(hub), m_db(db) {}

    [[nodiscard]] bool GetTrellInfo(uint32_t unitId, tcTrellInfo& info) const override;
    [[nodiscard]] bool LookupSrc(uint32_t id, tcSrcSignal& out) const override;
    [[nodiscard]] bool LookupDst(uint32_t id, tcDstSignal& out) const override;

private:
    const tcHubReader& m_hub;
    tcDbController& m_db;
};
