#pragma once

#include "common/core/tcLocatorFrame.h"
#include "common/platform/tcUdp.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Takes every complete, valid locator message that a locator socket receives.
class tcTlnxLocatorUdpHandler
{
public:
    virtual ~tcTlnxLocatorUdpHandler() = default;

    // Runs on the receiving socket's thread. Header and payload are valid only during the call;
    // `sender` is the IPv4 address in host order.
    virtual void OnMessage(const IddTlnxLocator::tcHeader& header, const uint8_t* payload,
                           uint16_t length, uint32_t sender) = 0;
};

// One socket of the locator protocol: every datagram is parsed on its own (a message never
// continues into the next datagram) and the messages found go to the owner.
class tcTlnxLocatorUdp : public tcUdp, private IddTlnxLocator::tcRxParser
{
public:
    tcTlnxLocatorUdp(const char* name, bool errorLog);
    ~tcTlnxLocatorUdp() override;

    // Messages arriving without an owner are dropped.
    void SetOwner(tcTlnxLocatorUdpHandler* owner) { m_owner = owner; }

protected:
    void OnDatagram(const uint8_t* data, size_t length, uint32_t sender) override;

private:
    void OnMessage(const IddTlnxLocator::tcHeader& header, const uint8_t* payload, uint16_t length,
                   uint32_t sender) override;

    std::atomic<tcTlnxLocatorUdpHandler*> m_owner{nullptr};
};
