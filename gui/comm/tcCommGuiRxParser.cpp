/*
 * Passes every complete frame on as the owner's signal, with the unit's id and the message id
 * attached.
 */
#include "gui/comm/tcCommGuiRxParser.h"

#include "gui/comm/tcQTcpClient.h"

#include <QByteArray>

void tcCommGuiRxParser::OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length)
{
    emit m_owner->sig_tcp_have_msg(m_owner->TrellId(), header.msgId,
                                   QByteArray(reinterpret_cast<const char*>(payload), int(length)));
}
