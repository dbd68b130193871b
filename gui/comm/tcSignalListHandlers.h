#pragma once

#include <cstdint>

class tcSquareManager;

// The receive handlers of the units' signal lists and deletions. Lists go into the system database
// chunk by chunk as they arrive, refresh the unit's level tables and complete the unit's start-up
// with its first source and destination lists; deletions remove rows whatever unit sent them.
// GUI thread; the payload belongs to the hub.
class tcSignalListHandlers
{
public:
    // Installs the six handlers in the hub's dispatch table.
    explicit tcSignalListHandlers(tcSquareManager& hub);

    void process_SrcSignalList(int trellId, const uint8_t* payload, int length);
    void process_DstSignalList(int trellId, const uint8_t* payload, int length);
    void process_DstDelete(int trellId, const uint8_t* payload, int length);
    void process_SrcDelete(int trellId, const uint8_t* payload, int length);
    void process_DeleteSrcList(int trellId, const uint8_t* payload, int length);
    void process_DeleteDstList(int trellId, const uint8_t* payload, int length);

private:
    // Deletes one signal; a source's AES input error goes with it.
    void DeleteSignal(uint32_t direction, uint32_t id);

    tcSquareManager& m_hub;
};
