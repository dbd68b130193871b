#pragma once

#include "common/core/FileTransferMessages.h"

class tcSquareManager;

// The owner side of an in-band transfer with one unit: the engine's four callbacks, with a link
// as their owner pointer, encode the record and send it through the hub to the unit by its id.
// The hub finds the unit under its list lock at every send, so a transfer run from a worker thread
// never holds a proxy that the hub may remove meanwhile. Any thread; the link must outlive the
// engine that uses it.
class tcFileXUnitLink
{
public:
    tcFileXUnitLink(tcSquareManager& hub, int unitId) : m_hub(hub), m_unitId(unitId) {}

    int UnitId() const { return m_unitId; }

    static int SendRequest(void* owner, int context, const tcIddK7Gui::tcFileXReq* record);
    static int SendAck(void* owner, int context, const tcIddK7Gui::tcFileXAck* record);
    static int SendData(void* owner, int context, const tcIddK7Gui::tcFileXData* record);
    static int SendAckRequest(void* owner, int context, const tcIddK7Gui::tcFileXAckReq* record);

private:
    template <class tRecord>
    static int Send(void* owner, const tRecord* record, uint16_t msgId);

    tcSquareManager& m_hub;
    const int m_unitId;
};
