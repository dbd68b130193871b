/*
 * Serves unit and signal look-ups from two stores: unit data comes from the hub's proxies, signals
 * from the database by direction.
 */
#include "gui/comm/tcSigCapHubLookup.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbController.h"

bool tcSigCapHubLookup::GetTrellInfo(uint32_t unitId, tcTrellInfo& info) const
{
    const tcSquare* square = m_hub.GetSquare(static_cast<int>(unitId));
    // An unknown unit leaves the caller's info untouched, so check the result first.
    if (square == nullptr)
        return false;
    info = square->TrellInfo();
    return true;
}

bool tcSigCapHubLookup::LookupSrc(uint32_t id, tcSrcSignal& out) const
{
    return m_db.GetSignal(kDbDirSource, id, out);
}

bool tcSigCapHubLookup::LookupDst(uint32_t id, tcDstSignal& out) const
{
    return m_db.GetSignal(kDbDirDestination, id, out);
}
