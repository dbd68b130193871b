#pragma once

#include "common/core/tcDevInfo.h"
#include "common/core/tcLocatorFrame.h"
#include "gui/discovery/tcK7LocatorClient.h"

#include "common/core/TextHelpers.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <sched.h>

#include <cerrno>
#include <cstring>
#include <list>

// Two network namespaces of a test's own joined by a veth pair, for tests of the locator: the test
// thread moves into the first, where the service it makes binds; the fake locator units
// (tests/gui/discovery/LocatorFakeUnit) run in the second, each on an address of its own, and
// all hear the service's broadcasts. Nothing leaves the pair, so such tests may run beside others.
// Both namespaces, and with them the veth pair, end with their processes. Header only, as the
// test support library does not link the locator.
class tcLocatorTestNetwork
{
public:
    static constexpr const char* kServiceAddress = "10.77.0.1";
    static constexpr const char* kServiceMac = "02:00:5E:00:00:01";
    // The first unit's address; each further unit takes the next one.
    static constexpr uint32_t kFirstUnitAddress = 0x0A4D0002;
    static constexpr int kWaitMs = 5000;

    // One fake unit and what it said on standard output, one line each.
    class tcUnit
    {
    public:
        // Reads the unit's lines until `line` comes, which is then consumed with every line before
        // it; all of them stay in `lines`.
        [[nodiscard]] bool WaitForLine(const QString& line, int timeoutMs = kWaitMs)
        {
            return QTest::qWaitFor(
                [&] {
                    Read();
                    for (; m_next < lines.size();)
                        if (lines.at(m_next++) == line)
                            return true;
                    return false;
                },
                timeoutMs);
        }
        // The lines read since the last call (or the start), in order; reads what has come.
        [[nodiscard]] QStringList TakeLines()
        {
            Read();
            const QStringList taken = lines.mid(m_taken);
            m_taken = lines.size();
            m_next = m_taken;
            return taken;
        }
        void Command(const char* command) { m_process.write(QByteArray(command) + '\n'); }

        QStringList lines;

    private:
        friend class tcLocatorTestNetwork;
        void Read()
        {
            m_process.waitForReadyRead(20);
            while (m_process.canReadLine())
                lines << QString::fromUtf8(m_process.readLine().trimmed());
        }

        QProcess m_process;
        int m_next = 0;
        int m_taken = 0;
    };

    explicit tcLocatorTestNetwork(const QString& fakeUnit) : m_fakeUnit(fakeUnit) {}
    ~tcLocatorTestNetwork()
    {
        for (tcUnit& unit : m_units) {
            unit.Command("quit");
            if (!unit.m_process.waitForFinished(kWaitMs))
                unit.m_process.kill();
            unit.m_process.waitForFinished(kWaitMs);
        }
    }
    tcLocatorTestNetwork(const tcLocatorTestNetwork&) = delete;
    tcLocatorTestNetwork& operator=(const tcLocatorTestNetwork&) = delete;

    // Moves the calling thread into a namespace of its own: every socket and thread it makes from
    // then on is there. Empty when done, else why not, for the test to skip.
    [[nodiscard]] QString Open()
    {
        m_ip = QStandardPaths::findExecutable("ip");
        m_unshare = QStandardPaths::findExecutable("unshare");
        m_nsenter = QStandardPaths::findExecutable("nsenter");
        if (m_ip.isEmpty() || m_unshare.isEmpty() || m_nsenter.isEmpty())
            return "needs the ip, unshare and nsenter tools";
        if (unshare(CLONE_NEWNET) != 0)
            return QString("making a network namespace needs root: %1").arg(std::strerror(errno));
        return QString();
    }

    // Starts a unit that reports `record` and waits until it listens; the unit's own address
    // becomes the record's ipaddr. A record that holds an ipaddr keeps it (setting it again would
    // change the CRC, as the writable masks do not count in it until a writer updates it): a unit
    // may so claim an earlier unit's address, from which it then sends, as two devices set to one
    // address do. Null, with the failure in `failure`, when it could not be started.
    tcUnit* AddUnit(IddTlnxLocator::tcDevInfo& record, QString& failure)
    {
        const uint32_t address = kFirstUnitAddress + static_cast<uint32_t>(m_units.size());
        if (!record.IsIpSet(IddTlnxLocator::kIpAddr))
            record.SetIpAddr(address);
        tcDynArray<uint8_t> encoded;
        record.Encode(encoded);
        const QString hex =
            QByteArray(reinterpret_cast<const char*>(encoded.data), encoded.count).toHex();
        m_units.emplace_back();
        tcUnit& unit = m_units.back();
        unit.m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (m_units.size() == 1)
            unit.m_process.start(m_unshare, {"--net", m_fakeUnit, hex});
        else
            unit.m_process.start(m_nsenter, {UnitNet(), m_fakeUnit, hex});
        // The line comes once the unit runs in the units' namespace.
        if (!unit.WaitForLine("started")) {
            failure = "the fake unit did not start";
            return nullptr;
        }
        if (m_units.size() == 1 && !Join(failure))
            return nullptr;
        const QString dotted = QString::fromStdString(Ipv4ToStr(address)) + "/24";
        if (!Run({m_nsenter, UnitNet(), m_ip, "addr", "add", dotted, "dev", kUnitCard}, failure))
            return nullptr;
        unit.Command("go");
        if (!unit.WaitForLine("listening")) {
            failure = "the fake unit could not bind";
            return nullptr;
        }
        return &unit;
    }

    // Every line `unit` printed since the last call, joined by " | ", but the pings to all units
    // and the set messages for other records (which every unit hears; one meant for this unit
    // with a wrong old CRC then shows as its missing lines):
    // the unit first answers a last ping by its MAC through `client`, which shows it has handled
    // everything sent before, then repeats a mark after every line it printed for those.
    static int RecordsWithMac(const tcK7LocatorClient& client, const QString& macText)
    {
        int records = 0;
        for (const tcLocatorDevKey& key : client.get_dev_list()) {
            bool found = false;
            const IddTlnxLocator::tcDevInfo record =
                client.get_dev_info_by_ip_crc(key.address, key.crc, &found);
            records += found && record.GetMacText().toQString() == macText ? 1 : 0;
        }
        return records;
    }

    QString LinesAfterSync(tcK7LocatorClient& client, tcUnit& unit, const QString& macText)
    {
        const IddTlnxLocator::tcDevInfo listed =
            client.get_dev_info_by_mac(macText.toLatin1().constData());
        const uint32_t address = listed.GetIp(IddTlnxLocator::kIpAddr);
        int answers = 0;
        QObject context;
        const auto answered = [&](quint32 from) { answers += from == address ? 1 : 0; };
        QObject::connect(&client, &tcK7LocatorClient::sig_add_dev_info, &context, answered,
                         Qt::QueuedConnection);
        QObject::connect(&client, &tcK7LocatorClient::sig_rep_dev_info, &context, answered,
                         Qt::QueuedConnection);
        QObject::connect(&client, &tcK7LocatorClient::sig_nochange_dev_info, &context, answered,
                         Qt::QueuedConnection);
        IddTlnxLocator::tcDevInfo probe;
        probe.SetMac(listed.GetMac());
        static_cast<void>(client.send_ping(&probe));
        if (!QTest::qWaitFor([&] { return answers > 0; }, kWaitMs))
            return "(the unit did not answer the last ping)";
        // The answer and the broadcast of a record the unit changed come in on different sockets:
        // when the answer wins, the service lists the new record beside the old one until the
        // broadcast replaces it. Wait for that, and for the listeners to hear it.
        if (!QTest::qWaitFor([&] { return RecordsWithMac(client, macText) == 1; }, kWaitMs))
            return "(the unit's records did not settle)";
        QCoreApplication::processEvents();
        const QString mark = QString("mark %1").arg(++m_marks);
        unit.Command(mark.toLatin1().constData());
        if (!unit.WaitForLine(mark))
            return "(the unit did not repeat the mark)";
        QStringList lines = unit.TakeLines();
        lines.removeLast(); // the mark
        lines.removeLast(); // the last ping
        lines.removeAll("ping all");
        lines.removeAll("ignored set");
        return lines.join(" | ");
    }

    // `record` with a writable detail `key` = `value` appended: the service writes only to
    // writable details, and a record made in a test has no other way to get one.
    static IddTlnxLocator::tcDevInfo WithWritableDetail(const IddTlnxLocator::tcDevInfo& record,
                                                        const char* key, const char* value)
    {
        tcDynArray<uint8_t> encoded;
        record.Encode(encoded);
        IddTlnxLocator::PutTlvKeyValue(encoded, IddTlnxLocator::kTagWritableDetail, key, value);
        IddTlnxLocator::tcDevInfo result;
        static_cast<void>(result.Decode(encoded.data, static_cast<size_t>(encoded.count)));
        result.SetDetail(key, value); // the CRC element came before the detail
        return result;
    }

private:
    static constexpr const char* kServiceCard = "k7loc0";
    static constexpr const char* kUnitCard = "k7loc1";

    QString UnitNet() const
    {
        return QString("--net=/proc/%1/ns/net").arg(m_units.front().m_process.processId());
    }

    // Runs a tool to its end; the failure text names the command and what it said.
    static bool Run(const QStringList& command, QString& failure)
    {
        QProcess tool;
        tool.start(command.first(), command.mid(1));
        if (tool.waitForFinished(kWaitMs) && tool.exitStatus() == QProcess::NormalExit &&
            tool.exitCode() == 0)
            return true;
        failure = command.join(' ') + ": " + QString::fromLocal8Bit(tool.readAllStandardError());
        return false;
    }

    bool Join(QString& failure)
    {
        const QString pid = QString::number(m_units.front().m_process.processId());
        const QList<QStringList> commands{
            {m_ip, "link", "add", kServiceCard, "type", "veth", "peer", "name", kUnitCard, "netns",
             pid},
            {m_ip, "addr", "add", QString(kServiceAddress) + "/24", "dev", kServiceCard},
            {m_ip, "link", "set", kServiceCard, "up"},
            {m_nsenter, UnitNet(), m_ip, "link", "set", kUnitCard, "up"},
        };
        for (const QStringList& command : commands) {
            if (!Run(command, failure))
                return false;
        }
        return true;
    }

    const QString m_fakeUnit;
    QString m_ip;
    QString m_unshare;
    QString m_nsenter;
    int m_marks = 0;
    // A list, so that units keep their place as more are added.
    std::list<tcUnit> m_units;
};
