#include "gui/comm/tcCommGuiRxParser.h"

#include "gui/comm/tcQTcpClient.h"

#include <cstring>

void tcCommGuiRxParser::OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length)
{
    // Also for an empty body the receiver gets a valid block it can free the same way.
    auto* copy = new uint8_t[length];
    if (length > 0)
        std::memcpy(copy, payload, length);
    emit m_owner->sig_tcp_have_msg(m_owner->TrellId(), header.msgId, copy, length);
}
