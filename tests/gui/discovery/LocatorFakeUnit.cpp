// A unit on the locator protocol, for the end-to-end test, which runs it in a network namespace of
// its own. It speaks through the real codec over Qt's sockets, so the program's locator transport
// is not what it tests itself with.
//
//   LocatorFakeUnit <record>     the record's elements in hexadecimal; its ipaddr is the unit's
//
// Commands on standard input, one a line: "go" binds the sockets (once the test has given the
// namespace its card), "withdraw" broadcasts the removal of the current record, "mark <text>"
// repeats itself on standard output (after every line of what the unit did before), "quit" ends.
// States on standard output, one a line: "started", "listening", "withdrawn", "error <text>".
//
// The unit answers a ping to all, or to its MAC, with its record at the reply port, reporting
// "ping all" or "ping mac". A set message whose old CRC is the unit's reports every item it
// carries, one a line in wire order: "set mac=<text>", "set ipaddr=<dotted>" (netmask, gateway),
// "set name=<text>" (each string entry by its name), "set reboot" (or "set reboot=0"), and
// "set <key>=<value>" for each detail, so "set factory=:123:f:" or "set Identify=1". The unit then
// takes the texts and the new values of details it already has and, when that changed its record,
// broadcasts the new record with the old CRC. A set message for another record, which every unit
// hears, reports "ignored set" and changes nothing.
//
// The record given names the unit's component and its details, writable ones included; the unit
// keeps answering pings whatever it was told to do.
#include "gui/discovery/LocatorMessages.h"
#include "gui/discovery/tcDevInfo.h"
#include "gui/discovery/tcLocatorFrame.h"

#include "common/core/TextHelpers.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QUdpSocket>

#include <unistd.h>

#include <cstdio>
#include <cstring>

using namespace IddTlnxLocator;

namespace {

void Say(const char* state)
{
    std::printf("%s\n", state);
    std::fflush(stdout);
}

void SaySet(const std::string& item)
{
    Say(("set " + item).c_str());
}

const char* const kIpNames[kIpCount] = {"ipaddr", "netmask", "gateway"};
const char* const kStringNames[kStrCount] = {
    "hostdata", "name", "location", "category", "vendor", "product", "component", "sw", "hw"};

// Every item a set message carries, as the header comment lists them.
void ReportSet(const tcDevInfo& change)
{
    if (change.HasMac())
        SaySet(std::string("mac=") + change.GetMacText().c_str());
    for (int i = 0; i < kIpCount; ++i) {
        if (change.IsIpSet(i))
            SaySet(std::string(kIpNames[i]) + "=" + Ipv4ToStr(change.GetIp(i)));
    }
    for (int i = 0; i < kStrCount; ++i) {
        if (change.IsStringSet(i))
            SaySet(std::string(kStringNames[i]) + "=" + change.GetString(i).c_str());
    }
    if (change.HasReboot())
        SaySet(change.GetReboot() != 0 ? "reboot" : "reboot=0");
    const tcDynArray<tcDetail>& details = change.GetDetails();
    for (int32_t i = 0; i < details.count; ++i)
        SaySet(std::string(details.data[i].key.c_str()) + "=" + details.data[i].value.c_str());
}

// The reply port of a ping or set, 0 when the payload names none.
uint16_t ReplyPort(const uint8_t* payload, uint16_t length)
{
    tcElementWalk walk(payload, length);
    tcElement element;
    uint16_t port = 0;
    while (walk.Next(element)) {
        uint8_t bytes[2];
        if (element.tag == kTagReplyPort && GetTlvFixed(element, bytes, sizeof bytes))
            port = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
    }
    return port;
}

class tcFakeUnit : private tcRxParser
{
public:
    explicit tcFakeUnit(const tcDevInfo& record) : m_record(record)
    {
        QObject::connect(&m_listener, &QUdpSocket::readyRead, [this] { Receive(); });
    }

    bool Listen()
    {
        const QHostAddress own(m_record.GetIp(kIpAddr));
        return m_listener.bind(QHostAddress::AnyIPv4, kLocatorPort, QUdpSocket::ShareAddress) &&
               m_sender.bind(own, 0);
    }

    void Withdraw()
    {
        tcDynArray<uint8_t> payload;
        PutTlvU32(payload, kTagOldCrc, m_record.GetCrc());
        Send(kMsgDevRemoved, payload, QHostAddress::Broadcast, kLocatorPort);
    }

private:
    void Receive()
    {
        while (m_listener.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_listener.receiveDatagram();
            const QByteArray data = datagram.data();
            Reset();
            Feed(reinterpret_cast<const uint8_t*>(data.constData()),
                 static_cast<size_t>(data.size()), datagram.senderAddress().toIPv4Address());
        }
    }

    void OnMessage(const tcHeader& header, const uint8_t* payload, uint16_t length,
                   uint32_t sender) override
    {
        if (header.type == kMsgPing)
            AnswerPing(payload, length, sender);
        else if (header.type == kMsgSet)
            ApplySet(payload, length);
    }

    void AnswerPing(const uint8_t* payload, uint16_t length, uint32_t sender)
    {
        tcDevInfo asked;
        if (asked.Decode(payload, length) != 0)
            return;
        if (asked.HasMac() && std::memcmp(asked.GetMac(), m_record.GetMac(), 6) != 0)
            return;
        Say(asked.HasMac() ? "ping mac" : "ping all");
        tcDynArray<uint8_t> answer;
        m_record.Encode(answer);
        Send(kMsgDevInfo, answer, QHostAddress(sender), ReplyPort(payload, length));
    }

    void ApplySet(const uint8_t* payload, uint16_t length)
    {
        tcDevInfo change;
        uint32_t oldCrc = 0;
        if (change.Decode(payload, length, &oldCrc) != 0 || oldCrc != m_record.GetCrc()) {
            Say("ignored set");
            return;
        }
        ReportSet(change);
        for (int i = 0; i < kStrCount; ++i) {
            if (change.IsStringSet(i))
                m_record.SetString(i, change.GetString(i));
        }
        const tcDynArray<tcDetail>& details = change.GetDetails();
        for (int32_t i = 0; i < details.count; ++i) {
            if (m_record.HasDetail(details.data[i].key))
                m_record.SetDetail(details.data[i].key, details.data[i].value);
        }
        // A report whose old CRC is its own would withdraw the record.
        if (m_record.GetCrc() == oldCrc)
            return;
        tcDynArray<uint8_t> answer;
        m_record.Encode(answer);
        PutTlvU32(answer, kTagOldCrc, oldCrc);
        Send(kMsgDevInfo, answer, QHostAddress::Broadcast, kLocatorPort);
    }

    void Send(uint16_t type, const tcDynArray<uint8_t>& payload, const QHostAddress& to,
              uint16_t port)
    {
        tcDynArray<uint8_t> datagram;
        if (!BuildDatagram(type, payload, datagram) ||
            m_sender.writeDatagram(reinterpret_cast<const char*>(datagram.data), datagram.count, to,
                                   port) != datagram.count)
            Say("error send");
    }

    tcDevInfo m_record;
    QUdpSocket m_listener; // the wildcard address: pings and sets come as broadcasts
    QUdpSocket m_sender;   // the unit's address, so that broadcasts leave by its card
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray encoded = QByteArray::fromHex(argc > 1 ? argv[1] : "");
    tcDevInfo record;
    if (record.Decode(reinterpret_cast<const uint8_t*>(encoded.constData()),
                      static_cast<size_t>(encoded.size())) != 0) {
        Say("error record");
        return 1;
    }
    tcFakeUnit unit(record);

    QByteArray pending;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            app.quit(); // the test has gone
            return;
        }
        pending.append(buffer, static_cast<int>(got));
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "go") {
                Say(unit.Listen() ? "listening" : "error bind");
            } else if (command == "withdraw") {
                unit.Withdraw();
                Say("withdrawn");
            } else if (command.startsWith("mark ")) {
                Say(command.constData());
            } else if (command == "quit") {
                app.quit();
            }
        }
    });
    Say("started");
    return app.exec();
}
