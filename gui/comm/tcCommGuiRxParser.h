#pragma once

#include "common/core/tcRxParser.h"

class tcQTcpClient;

// The frame parser of one link: every complete frame leaves as a copy of its body through the
// owner's sig_tcp_have_msg, so nothing points into the parser's buffer once OnFrame returns.
class tcCommGuiRxParser : public IddComms::tcRxParser
{
public:
    explicit tcCommGuiRxParser(tcQTcpClient* owner) : m_owner(owner) {}

protected:
    void OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length) override;

private:
    tcQTcpClient* m_owner;
};
