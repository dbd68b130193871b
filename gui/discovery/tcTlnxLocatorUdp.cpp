#include "gui/discovery/tcTlnxLocatorUdp.h"

tcTlnxLocatorUdp::tcTlnxLocatorUdp(const char* name, bool errorLog) : tcUdp(name, errorLog, false)
{}

tcTlnxLocatorUdp::~tcTlnxLocatorUdp()
{
    // The receive thread feeds the parser, which goes before the base class stops that thread.
    StopRxThrd();
}

void tcTlnxLocatorUdp::OnDatagram(const uint8_t* data, size_t length, uint32_t sender)
{
    Reset();
    Feed(data, length, sender);
}

void tcTlnxLocatorUdp::OnMessage(const IddTlnxLocator::tcHeader& header, const uint8_t* payload,
                                 uint16_t length, uint32_t sender)
{
    if (tcTlnxLocatorUdpHandler* owner = m_owner.load())
        owner->OnMessage(header, payload, length, sender);
}
