/*
 * Holds the decisions of a locator unit and its sending and receiving. Replies are encoded into a
 * payload, framed by BuildDatagram and written as one datagram. In the other direction ReadAll
 * drains the listener into the parser, whose OnMessage decodes pings and sets and passes them to
 * the subclass.
 */
#include "emulator/LocatorUnitRules.h"

#include <QByteArray>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <cstring>

using namespace IddTlnxLocator;

namespace LocatorUnitRules {

bool Asks(const tcPingMsg& ping, const tcDevInfo& record)
{
    // All six bytes of the MAC must match.
    return !ping.record.HasMac() || std::memcmp(ping.record.GetMac(), record.GetMac(), 6) == 0;
}

bool IsFor(const tcSetMsg& set, const tcDevInfo& record)
{
    return set.oldCrc == record.GetCrc();
}

bool Changed(uint32_t oldCrc, const tcDevInfo& record)
{
    return record.GetCrc() != oldCrc;
}

bool SendRecord(QUdpSocket& socket, const tcDevInfo& record, uint32_t oldCrc,
                const QHostAddress& to, uint16_t port)
{
    tcDevInfoMsg message;
    message.record = record;
    message.oldCrc = oldCrc;
    tcDynArray<uint8_t> payload;
    message.Encode(payload);
    return SendMessage(socket, kMsgDevInfo, payload, to, port);
}

bool SendMessage(QUdpSocket& socket, uint16_t type, const tcDynArray<uint8_t>& payload,
                 const QHostAddress& to, uint16_t port)
{
    tcDynArray<uint8_t> datagram;
    // writeDatagram gives -1 on failure, which never equals the count, so errors and short writes
    // both yield false.
    return BuildDatagram(type, payload, datagram) &&
           socket.writeDatagram(reinterpret_cast<const char*>(datagram.data), datagram.count, to,
                                port) == datagram.count;
}

} // namespace LocatorUnitRules

void tcLocatorRequestParser::ReadAll(QUdpSocket& listener)
{
    while (listener.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = listener.receiveDatagram();
        const QByteArray data = datagram.data();
        // Without this, a message cut off at the end of one datagram could be continued with the
        // bytes of the next.
        Reset();
        Feed(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()),
             datagram.senderAddress().toIPv4Address());
    }
}

void tcLocatorRequestParser::OnMessage(const tcHeader& header, const uint8_t* payload,
                                       uint16_t length, uint32_t sender)
{
    if (header.type == kMsgPing) {
        tcPingMsg ping;
        // Decode returns 0 on success; anything else drops the message without a reply.
        if (ping.Decode(payload, length) == 0)
            OnPing(ping, sender);
    } else if (header.type == kMsgSet) {
        tcSetMsg set;
        if (set.Decode(payload, length) == 0)
            OnSet(set);
    }
}
