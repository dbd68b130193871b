/*
 * Runs the locator protocol over two sockets that share one handler. Open binds socket A to the
 * locator port and then socket B to a port the system picks; every send leaves from B and carries
 * B's port as the one to answer. Outgoing messages are encoded, framed by SendDatagram and
 * broadcast. Incoming ones reach OnMessage on the receive thread of either socket, where the lock
 * lets one through at a time, and are decoded and passed to the handler.
 */
#include "gui/discovery/tcTlnxLocatorClient.h"

#include "common/core/LocatorMessages.h"
#include "common/core/SharedHelpers.h"
#include "common/core/tcScopedLock.h"
#include "common/os/tcThread.h"

#include <string>

namespace {

// Routers do not forward this address, so a message reaches only units on the card's own network
// segment.
constexpr uint32_t kLimitedBroadcast = 0xFFFFFFFF;

// tcUdp's codes but -3 (a bind failed) become -1.
int open_result(int code)
{
    return code == -3 ? -3 : -1;
}

} // namespace

// A std::string must not be built from a null pointer, so a null name counts as empty for socket
// B.
tcTlnxLocatorClient::tcTlnxLocatorClient(const char* name, bool errorLog)
    : m_errorLog(errorLog), m_socketA(name, errorLog),
      m_socketB((std::string(name != nullptr ? name : "") + " ephemeral").c_str(), errorLog)
{
    // Listening on every card would answer units of networks the operator did not choose.
    for (tcTlnxLocatorUdp* socket : {&m_socketA, &m_socketB}) {
        socket->SetFallbackToAny(false);
        socket->SetOwner(this);
    }
}

tcTlnxLocatorClient::~tcTlnxLocatorClient()
{
    {
        // Taking the lock waits for a message that is being handled; later ones find no handler
        // and are dropped, so the handler is not called again once this block ends.
        tcScopedLock lock(m_mutex);
        m_handler = nullptr;
    }
    // The lock is free again by now: a receive thread waiting for it in OnMessage must be able to
    // get it and finish before its socket can stop.
    m_socketB.StopRxThrd();
    m_socketA.StopRxThrd();
}

void tcTlnxLocatorClient::SetHandler(tcTlnxLocatorClientHandler* handler)
{
    tcScopedLock lock(m_mutex);
    m_handler = handler;
}

void tcTlnxLocatorClient::SetBindAttempts(int attempts)
{
    m_socketA.SetBindAttempts(attempts);
    m_socketB.SetBindAttempts(attempts);
}

int tcTlnxLocatorClient::Open(uint32_t address, uint16_t port)
{
    // Address 0 means every card to a socket, so it is turned down before any bind.
    if (address == 0) {
        if (m_errorLog)
            LogError("%s - No network card address: the locator stays closed\n",
                     m_socketA.GetName().c_str());
        return -3;
    }
    const int codeA = m_socketA.Open(address, port, tcThread::Highest);
    if (codeA != 0)
        return open_result(codeA);
    // The locator port is where socket B sends to, while the 0 passed to its Open lets the system
    // choose the port it receives on.
    m_socketB.SetPort(port);
    const int codeB = m_socketB.Open(address, 0, tcThread::Highest);
    if (codeB != 0) {
        // Without socket B there is no reply port and nothing to send from, so socket A does not
        // stay open alone.
        m_socketA.Close();
        return open_result(codeB);
    }
    return 0;
}

bool tcTlnxLocatorClient::IsOpen() const
{
    return m_socketA.IsOpen() && m_socketB.IsOpen();
}

uint16_t tcTlnxLocatorClient::GetReplyPort() const
{
    return m_socketB.GetPort();
}

bool tcTlnxLocatorClient::SendPing(const IddTlnxLocator::tcDevInfo* record)
{
    IddTlnxLocator::tcPingMsg message;
    if (record != nullptr)
        message.record = *record;
    // The port exists only after Open. While the transport is closed it is 0, but then the send
    // fails as well.
    message.replyPort = m_socketB.GetPort();
    tcDynArray<uint8_t> payload;
    message.Encode(payload);
    return Broadcast(IddTlnxLocator::kMsgPing, payload);
}

bool tcTlnxLocatorClient::SendSet(uint32_t /*address*/, uint32_t oldCrc,
                                  const IddTlnxLocator::tcDevInfo& record)
{
    IddTlnxLocator::tcSetMsg message;
    message.oldCrc = oldCrc;
    message.record = record;
    message.replyPort = m_socketB.GetPort();
    tcDynArray<uint8_t> payload;
    message.Encode(payload);
    return Broadcast(IddTlnxLocator::kMsgSet, payload);
}

bool tcTlnxLocatorClient::Broadcast(uint16_t type, const tcDynArray<uint8_t>& payload)
{
    // A payload of 40 bytes must report kHeaderSize + 40 bytes sent. Comparing with the full size
    // makes 0 (closed), -1 (error) and a partial send all count as failure.
    const int expected = IddTlnxLocator::kHeaderSize + payload.count;
    return SendDatagram(kLimitedBroadcast, type, payload) == expected;
}

int tcTlnxLocatorClient::SendDatagram(uint32_t destination, uint16_t type,
                                      const tcDynArray<uint8_t>& payload)
{
    tcDynArray<uint8_t> datagram;
    if (!IddTlnxLocator::BuildDatagram(type, payload, datagram)) {
        if (m_errorLog)
            LogError("%s - Locator message of %d bytes is too long to send\n",
                     m_socketB.GetName().c_str(), payload.count);
        return -1;
    }
    return m_socketB.Send(destination, m_socketB.GetPeerPort(), datagram.data,
                          static_cast<size_t>(datagram.count));
}

void tcTlnxLocatorClient::OnMessage(const IddTlnxLocator::tcHeader& header, const uint8_t* payload,
                                    uint16_t length, uint32_t sender)
{
    // Each socket has its own receive thread, so two messages can arrive at once. The lock is held
    // through the handler's call, which keeps those calls in sequence and the handler pointer
    // valid.
    tcScopedLock lock(m_mutex);
    switch (header.type) {
    case IddTlnxLocator::kMsgDevInfo:
        OnDevInfoMsg(payload, length, sender);
        break;
    case IddTlnxLocator::kMsgDevRemoved:
        OnDevRemovedMsg(payload, length, sender);
        break;
    default:
        // Pings and sets, the program's own echoed back among them, are for units.
        break;
    }
}

void tcTlnxLocatorClient::OnDevInfoMsg(const uint8_t* payload, uint16_t length, uint32_t sender)
{
    IddTlnxLocator::tcDevInfoMsg message;
    // A report that does not decode is dropped whole, so the handler never sees a half-filled
    // record. The message lives on this stack frame, which is why the handler must copy what it
    // keeps.
    if (message.Decode(payload, length) != 0 || m_handler == nullptr)
        return;
    m_handler->OnDevInfo(sender, message.record, message.oldCrc);
}

void tcTlnxLocatorClient::OnDevRemovedMsg(const uint8_t* payload, uint16_t length, uint32_t sender)
{
    if (m_handler == nullptr)
        return;
    IddTlnxLocator::tcDevRemovedMsg message;
    message.Decode(payload, length);
    m_handler->OnDevRemoved(sender, message.crc);
}
