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
#include "common/core/LocatorMessages.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcDevInfo.h"
#include "common/core/tcLocatorFrame.h"
#include "emulator/LocatorUnitRules.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QUdpSocket>

#include <unistd.h>

#include <cstdio>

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

class tcFakeUnit : private tcLocatorRequestParser
{
public:
    explicit tcFakeUnit(const tcDevInfo& record) : m_record(record)
    {
        QObject::connect(&m_listener, &QUdpSocket::readyRead, [this] { ReadAll(m_listener); });
    }

    bool Listen()
    {
        const QHostAddress own(m_record.GetIp(kIpAddr));
        return m_listener.bind(QHostAddress::AnyIPv4, kLocatorPort, QUdpSocket::ShareAddress) &&
               m_sender.bind(own, 0);
    }

    void Withdraw()
    {
        tcDevRemovedMsg removed;
        removed.crc = m_record.GetCrc();
        tcDynArray<uint8_t> payload;
        removed.Encode(payload);
        if (!LocatorUnitRules::SendMessage(m_sender, kMsgDevRemoved, payload,
                                           QHostAddress::Broadcast, kLocatorPort))
            Say("error send");
    }

private:
    void OnPing(const tcPingMsg& ping, uint32_t sender) override
    {
        if (!LocatorUnitRules::Asks(ping, m_record))
            return;
        Say(ping.record.HasMac() ? "ping mac" : "ping all");
        if (!LocatorUnitRules::SendRecord(m_sender, m_record, 0, QHostAddress(sender),
                                          ping.replyPort))
            Say("error send");
    }

    void OnSet(const tcSetMsg& set) override
    {
        if (!LocatorUnitRules::IsFor(set, m_record)) {
            Say("ignored set");
            return;
        }
        const tcDevInfo& change = set.record;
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
        if (LocatorUnitRules::Changed(set.oldCrc, m_record) &&
            !LocatorUnitRules::SendRecord(m_sender, m_record, set.oldCrc, QHostAddress::Broadcast,
                                          kLocatorPort))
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
