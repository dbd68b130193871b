/*
 * Connects a transfer engine to the hub: static callbacks get their link back from the owner
 * pointer and share one template that encodes and sends.
 */
#include "gui/transfer/tcFileXUnitLink.h"

#include "common/core/MessageCatalogue.h"
#include "gui/comm/tcSquareManager.h"

#include <vector>

// The owner must be a tcFileXUnitLink pointer passed as void*, since the cast cannot check it. The
// result is 0 whatever the hub does.
template <class tRecord>
int tcFileXUnitLink::Send(void* owner, const tRecord* record, uint16_t msgId)
{
    auto* link = static_cast<tcFileXUnitLink*>(owner);
    std::vector<uint8_t> body;
    record->Encode(body);
    link->m_hub.SendMsg(uint16_t(link->m_unitId), body, msgId, 0);
    return 0;
}

int tcFileXUnitLink::SendRequest(void* owner, int, const tcIddK7Gui::tcFileXReq* record)
{
    return Send(owner, record, kMsgFileTransferRequest);
}

int tcFileXUnitLink::SendAck(void* owner, int, const tcIddK7Gui::tcFileXAck* record)
{
    return Send(owner, record, kMsgFileTransferAck);
}

int tcFileXUnitLink::SendData(void* owner, int, const tcIddK7Gui::tcFileXData* record)
{
    return Send(owner, record, kMsgFileTransferData);
}

int tcFileXUnitLink::SendAckRequest(void* owner, int, const tcIddK7Gui::tcFileXAckReq* record)
{
    return Send(owner, record, kMsgFileTransferAckReq);
}
