/*
 * Keeps two independent tables in memory: salvos by number, and associated connections by trigger
 * destination, each destination holding a list told apart by trigger source. Construction fills
 * every salvo number with a default, and lookups and single edits by number go through Find, which
 * turns down numbers out of range. Whole sets come in through CopyFrom and SetAssocConnections,
 * which differ: the first merges, the second replaces.
 */
#include "gui/appbase/tcSalvoTable.h"

#include <cstring>

tcSalvoTable::tcSalvoTable()
{
    Reset();
}

std::string tcSalvoTable::DefaultSalvoName(uint16_t number)
{
    return tcSalvo::DefaultName(number);
}

void tcSalvoTable::Reset()
{
    m_assoc.clear();
    ResetSalvos();
}

// Leaves the associated connections alone; Reset clears both.
void tcSalvoTable::ResetSalvos()
{
    m_salvos.clear();
    for (uint16_t number = 0; number < tcSalvo::kTableSize; ++number) {
        tcSalvo& salvo = m_salvos[number];
        salvo.number = number;
        salvo.SetName(DefaultSalvoName(number));
    }
}

// The pointer leads into the map itself, so it must not be kept across ResetSalvos, which clears
// the map.
tcSalvo* tcSalvoTable::Find(uint16_t number)
{
    if (number >= tcSalvo::kTableSize) {
        return nullptr;
    }
    const auto found = m_salvos.find(number);
    return found == m_salvos.end() ? nullptr : &found->second;
}

const tcSalvo* tcSalvoTable::GetSalvo(uint16_t number) const
{
    // The cast only lets Find be shared; Find changes nothing.
    return const_cast<tcSalvoTable*>(this)->Find(number);
}

std::string tcSalvoTable::GetSalvoName(uint16_t number) const
{
    const tcSalvo* salvo = GetSalvo(number);
    return salvo == nullptr ? std::string("UNKNOWN") : salvo->GetName();
}

void tcSalvoTable::SetSalvoName(uint16_t number, const std::string& name)
{
    if (tcSalvo* salvo = Find(number)) {
        salvo->SetName(name);
    }
}

void tcSalvoTable::SetSalvo(uint16_t number, const std::list<tcConnection>& connections)
{
    if (tcSalvo* salvo = Find(number)) {
        salvo->connections = connections;
    }
}

void tcSalvoTable::CopyFrom(const std::list<tcSalvo>& salvos)
{
    // Salvos absent from the list keep their contents, since nothing is cleared first.
    for (const tcSalvo& received : salvos) {
        if (received.number >= tcSalvo::kTableSize) {
            continue;
        }
        tcSalvo& salvo = m_salvos[received.number];
        salvo.number = received.number;
        salvo.connections = received.connections;
        std::memcpy(salvo.name, received.name, sizeof(salvo.name));
    }
}

tcAssociatedConnections tcSalvoTable::FindAssocConnections(uint32_t triggerDstId,
                                                           uint32_t triggerSrcId) const
{
    const auto list = m_assoc.find(triggerDstId);
    if (list != m_assoc.end()) {
        for (const tcAssociatedConnections& record : list->second) {
            if (record.triggerSrcId == triggerSrcId) {
                return record;
            }
        }
    }
    // No match: the caller gets a new record with the two trigger ids, and the table does not gain
    // it.
    tcAssociatedConnections record;
    record.triggerDstId = triggerDstId;
    record.triggerSrcId = triggerSrcId;
    return record;
}

void tcSalvoTable::AddAssocConnections(const tcAssociatedConnections& record)
{
    std::list<tcAssociatedConnections>& list = m_assoc[record.triggerDstId];
    // A match is replaced in place, so adding the same trigger pair again does not lengthen the
    // list.
    for (tcAssociatedConnections& stored : list) {
        if (stored.triggerSrcId == record.triggerSrcId) {
            stored = record;
            return;
        }
    }
    list.push_back(record);
}

void tcSalvoTable::DelAssocConnections(uint32_t triggerDstId, uint32_t triggerSrcId)
{
    const auto list = m_assoc.find(triggerDstId);
    if (list == m_assoc.end()) {
        return;
    }
    for (tcAssociatedConnections& record : list->second) {
        if (record.triggerSrcId == triggerSrcId) {
            // The record stays with no connections: GetAssocConnections(true) still returns it,
            // GetAssocConnections(false) does not.
            record.connections.clear();
        }
    }
}

void tcSalvoTable::SetAssocConnections(const std::list<tcAssociatedConnections>& records)
{
    // Records emptied by DelAssocConnections go too, and empty incoming ones are not stored.
    m_assoc.clear();
    for (const tcAssociatedConnections& record : records) {
        if (!record.connections.empty()) {
            m_assoc[record.triggerDstId].push_back(record);
        }
    }
}

std::list<tcAssociatedConnections> tcSalvoTable::GetAssocConnections(bool all) const
{
    std::list<tcAssociatedConnections> records;
    for (const auto& [triggerDstId, list] : m_assoc) {
        (void)triggerDstId;
        for (const tcAssociatedConnections& record : list) {
            if (all || !record.connections.empty()) {
                records.push_back(record);
            }
        }
    }
    return records;
}
