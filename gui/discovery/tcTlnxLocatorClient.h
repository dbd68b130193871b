#pragma once

#include "common/core/tcDevInfo.h"
#include "common/core/tcDynArray.h"
#include "common/core/tcLocatorFrame.h"
#include "common/os/tcMutex.h"
#include "gui/discovery/tcTlnxLocatorUdp.h"

#include <cstdint>

// Receives what units report through the locator transport.
//
// Both operations run on one of the transport's receive threads with the transport's lock held,
// strictly one call at a time: they must not block for long, must not call back into the
// transport's Open or destructor, and must copy whatever they keep.
class tcTlnxLocatorClientHandler
{
public:
    virtual ~tcTlnxLocatorClientHandler() = default;

    // A unit at `sender` (IPv4, host order) reported its record; `oldCrc` names the record this
    // one replaces, 0 when none. The record is valid only during the call.
    virtual void OnDevInfo(uint32_t sender, const IddTlnxLocator::tcDevInfo& record,
                           uint32_t oldCrc) = 0;
    // A unit at `sender` says that its record with `crc` no longer holds (0: none named).
    virtual void OnDevRemoved(uint32_t sender, uint32_t crc) = 0;
};

// The locator protocol's two UDP sockets on the chosen network card. Socket A listens on the
// locator port; socket B has a port the system chooses, sends every message and is the reply
// port that pings and sets announce. Messages are broadcast to 255.255.255.255 out of the card;
// device records and removal notices arriving on either socket go to the one handler.
//
// Only datagrams that arrived on the chosen card are taken. There is no fall-back to listening on
// every card: an address that no card holds (or 0) leaves the transport closed with -3.
//
// Threads: construction, SetHandler, SetBindAttempts, Open and destruction on the owner's thread;
// the sends from any thread, without the transport's lock.
class tcTlnxLocatorClient : public tcTlnxLocatorUdpHandler
{
public:
    // The name prefixes the sockets' error texts (socket B adds " ephemeral"); with `errorLog`
    // those texts go to LogError.
    tcTlnxLocatorClient(const char* name, bool errorLog);
    ~tcTlnxLocatorClient() override;
    tcTlnxLocatorClient(const tcTlnxLocatorClient&) = delete;
    tcTlnxLocatorClient& operator=(const tcTlnxLocatorClient&) = delete;

    // Once, before Open. Null drops what arrives.
    void SetHandler(tcTlnxLocatorClientHandler* handler);
    // Replaces both sockets' bind attempts (10, one second apart), before Open.
    void SetBindAttempts(int attempts);

    // Binds socket A to the card holding `address` on `port`, then socket B to the same card on a
    // port of the system's choosing, sending to `port`. 0 on success, -3 when a bind failed or no
    // card holds the address, -1 on any other failure; a failure leaves both sockets closed.
    [[nodiscard]] int Open(uint32_t address, uint16_t port = IddTlnxLocator::kLocatorPort);
    [[nodiscard]] bool IsOpen() const;
    // Socket B's local port, which units answer to; 0 while closed.
    [[nodiscard]] uint16_t GetReplyPort() const;

    // Broadcasts a ping: with no record every unit answers, with a record holding a MAC only that
    // unit. True when the whole datagram went out.
    bool SendPing(const IddTlnxLocator::tcDevInfo* record = nullptr);
    // Broadcasts a set message for the listed record `oldCrc` with the values in `record`.
    // `address` is not used: every locator message is broadcast.
    bool SendSet(uint32_t address, uint32_t oldCrc, const IddTlnxLocator::tcDevInfo& record);
    // Frames `payload` as one message of `type` and sends it from socket B to `destination` at the
    // locator port. What tcUdp::Send returns: the bytes sent, 0 while closed, -1 on an error
    // (also for a payload too long to frame).
    int SendDatagram(uint32_t destination, uint16_t type, const tcDynArray<uint8_t>& payload);

    // From the sockets' receive threads.
    void OnMessage(const IddTlnxLocator::tcHeader& header, const uint8_t* payload, uint16_t length,
                   uint32_t sender) override;

private:
    void OnDevInfoMsg(const uint8_t* payload, uint16_t length, uint32_t sender);
    void OnDevRemovedMsg(const uint8_t* payload, uint16_t length, uint32_t sender);
    bool Broadcast(uint16_t type, const tcDynArray<uint8_t>& payload);

    // Declared first so that it outlives the sockets' receive threads.
    tcMutex m_mutex; // serialises message handling and guards the handler
    tcTlnxLocatorClientHandler* m_handler = nullptr;
    const bool m_errorLog;
    tcTlnxLocatorUdp m_socketA;
    tcTlnxLocatorUdp m_socketB;
};
