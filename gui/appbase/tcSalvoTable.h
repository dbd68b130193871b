#pragma once

#include "common/core/LioMessages.h"
#include "common/core/tcSalvo.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

// The units' salvos, numbered 0 to 255 (shown to operators as 1 to 256), and their associated
// (triggered) connections. Filled from the units' messages and edited by the crosspoint dialog.
// GUI thread only, so nothing is locked.
class tcSalvoTable
{
public:
    tcSalvoTable();

    // "Salvo" and the shown number right-aligned in three places: always 8 characters.
    static std::string DefaultSalvoName(uint16_t number);

    // Back to 256 empty salvos with their default names, and no associated connections.
    void Reset();
    // Back to 256 empty salvos with their default names; the associated connections stay, as only
    // their own list replaces them.
    void ResetSalvos();

    // Null for 256 or more. Callers copy what they keep.
    const tcSalvo* GetSalvo(uint16_t number) const;
    // "UNKNOWN" for 256 or more.
    std::string GetSalvoName(uint16_t number) const;
    // Both ignore numbers of 256 or more.
    void SetSalvoName(uint16_t number, const std::string& name);
    void SetSalvo(uint16_t number, const std::list<tcConnection>& connections);
    // Takes over the connections and name of every received salvo below 256; salvos the list does
    // not carry keep what they hold.
    void CopyFrom(const std::list<tcSalvo>& salvos);

    // The record of the trigger pair, or a new one with no connections.
    tcAssociatedConnections FindAssocConnections(uint32_t triggerDstId,
                                                 uint32_t triggerSrcId) const;
    // Replaces the connections of the record with the same trigger pair, or appends a copy.
    void AddAssocConnections(const tcAssociatedConnections& record);
    // Empties the connections of the trigger pair's record; the record stays.
    void DelAssocConnections(uint32_t triggerDstId, uint32_t triggerSrcId);
    // Replaces every record by those of the list that have connections.
    void SetAssocConnections(const std::list<tcAssociatedConnections>& records);
    // Copies by ascending trigger destination; without `all` only records with connections.
    std::list<tcAssociatedConnections> GetAssocConnections(bool all) const;

private:
    tcSalvo* Find(uint16_t number);

    std::map<uint16_t, tcSalvo> m_salvos;
    // Within one trigger destination every record has its own trigger source.
    std::map<uint32_t, std::list<tcAssociatedConnections>> m_assoc;
};
