#include "logger/tcCommLogger.h"

#include "logger/tcConsole.h"
#include "logger/tcLogFileManager.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The sender's time stamp that a LIO line carries after its first ":".
constexpr size_t kLioSenderStampLength = 18;
constexpr int64_t kBadDatagramReportIntervalMs = 10000;

// A carriage return could make a viewer show a forged line over the real one, an escape could
// drive the viewer's terminal; line feeds are the file manager's to remove.
std::string& mask_controls(std::string& line)
{
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
            c = '?';
    }
    return line;
}

QDate date_of(const tcLocalTime& time)
{
    return QDate(time.year, time.month, time.day);
}

int64_t steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

tcLocalTime LocalTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    tcLocalTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return time;
}

tcString make_time_stamp(const tcLocalTime& time)
{
    tcString stamp;
    stamp.Format("%02d/%02d/%02d %02d:%02d:%02d.%03d", time.month, time.day, time.year - 2000,
                 time.hour, time.minute, time.second, time.millisecond);
    return stamp;
}

tcString make_system_time_stamp(const tcLocalTime& time)
{
    tcString stamp;
    stamp.Format("%02d/%02d/%04d %02d:%02d:%02d.%03d", time.month, time.day, time.year, time.hour,
                 time.minute, time.second, time.millisecond);
    return stamp;
}

// The sender's time stamp "MM/dd/yyyy hh:mm:ss.zzz" spans fields 1 to 3 of the ":"-separated
// line; the logger's own takes its place. A line without any ":" gets the stamp appended, so
// every written line carries the logger's time.
std::string system_log_line(const LogDatagram::tcView& datagram, const tcLocalTime& time)
{
    QStringList fields = QString::fromUtf8(datagram.Text(), static_cast<int>(datagram.textLength))
                             .split(QLatin1Char(':'), Qt::KeepEmptyParts);
    const QString stamp = make_system_time_stamp(time).toQString();
    if (fields.size() < 2)
        fields.append(stamp);
    else
        fields[1] = stamp;
    if (fields.size() > 3)
        fields.removeAt(3);
    if (fields.size() > 2)
        fields.removeAt(2);
    std::string line = fields.join(QLatin1Char(':')).toLatin1().toStdString();
    return mask_controls(line);
}

// The line keeps its prefix up to the first ":" and what follows the sender's 18-character time
// stamp behind it; the logger's stamp goes between.
std::string lio_log_line(const LogDatagram::tcView& datagram, const tcLocalTime& time)
{
    const char* const text = datagram.Text();
    const size_t length = datagram.textLength;
    const void* colon = length > 0 ? std::memchr(text, ':', length) : nullptr;
    const size_t prefixLength =
        colon != nullptr ? static_cast<size_t>(static_cast<const char*>(colon) - text) : length;
    std::string line(text, prefixLength);
    line += ':';
    line += make_time_stamp(time).c_str();
    const size_t rest = prefixLength + 1 + kLioSenderStampLength;
    if (length > rest)
        line.append(text + rest, length - rest);
    return mask_controls(line);
}

tcCommLogger::tcCommLogger(uint32_t interfaceAddress, uint16_t port, bool forward,
                           uint16_t forwardPort, tcLogFileManager& files, tfLocalClock clock)
    : tcCommLogger(tcDeferStart{}, interfaceAddress, port, forward, forwardPort, files,
                   std::move(clock))
{
    start_reception();
}

// The forward socket is opened before reception starts, so the first datagrams are relayed too.
tcCommLogger::tcCommLogger(tcDeferStart, uint32_t interfaceAddress, uint16_t port, bool forward,
                           uint16_t forwardPort, tcLogFileManager& files, tfLocalClock clock)
    : tcUdpMcast("LoggingRx", &m_dbgComm), m_dbgComm(tcConsoleBase::add_dbg_flag_table("comm")),
      m_interface(interfaceAddress), m_port(port), m_forwardPort(forwardPort), m_files(files),
      m_clock(std::move(clock)), m_badReports(kBadDatagramReportIntervalMs)
{
    m_report("tcCommLogger::tcCommLogger(%08X, %u, %s, %u)\n", interfaceAddress, port,
             forward ? "true" : "false", forwardPort);
    if (!forward)
        return;
    m_report("Starting Log UDP , UDP port %u ...\n", forwardPort);
    if (!m_forwardSocket.Open() || !m_forwardSocket.SetBroadcast(true)) {
        m_report("Invalid Socket\n");
        m_forwardSocket.Close();
    }
}

void tcCommLogger::start_reception()
{
    m_report("Starting Log UDP , UDP port %u ...\n", m_port);
    static_cast<void>(setup(m_interface, LogDatagram::kGroup, m_port, kRxPriority, false));
}

tcCommLogger::~tcCommLogger()
{
    stop_rx();
    m_report("tcCommLogger::~tcCommLogger(%8X, %u)\n", LogDatagram::kGroup, m_port);
    m_report("tcCommLogger::local_close() port: %d\n", m_forwardPort);
    m_forwardSocket.Close();
    m_report("tcCommLogger::~tcCommLogger()   _open = %s...\n", is_open() ? "true" : "false");
}

int tcCommLogger::forward(const uint8_t* data, size_t length)
{
    if (!m_forwardSocket.IsOpen())
        return -1;
    const ssize_t sent =
        m_forwardSocket.SendTo(LogDatagram::kRelayAddress, m_forwardPort, data, length);
    return sent == static_cast<ssize_t>(length) ? 0 : -1;
}

void tcCommLogger::rx_packet(const uint8_t* data, size_t length, uint32_t sender)
{
    LogDatagram::tcView datagram;
    const LogDatagram::teDecode decoded = LogDatagram::Decode(data, length, datagram);
    if (decoded == LogDatagram::teDecode::Short) {
        if (allow_bad_report(decoded))
            m_report("Small log packet received: len: %d from ip: %d\n", static_cast<int>(length),
                     static_cast<int>(sender));
        return;
    }
    static_cast<void>(forward(data, length));
    if (decoded == LogDatagram::teDecode::BadMagic) {
        if (allow_bad_report(decoded))
            m_report("Invalid log packet header received from ip %d\n", static_cast<int>(sender));
        return;
    }
    const tcLocalTime time = now();
    files().add_line(system_log_line(datagram, time).c_str(), date_of(time));
}

// One limit per kind of fault, whoever the sender claims to be: a flood from many addresses must
// not write a report for each of them.
bool tcCommLogger::allow_bad_report(LogDatagram::teDecode kind)
{
    uint64_t heldBack = 0;
    if (!m_badReports.Allow(static_cast<uint64_t>(kind), steady_ms(), heldBack))
        return false;
    if (heldBack > 0)
        m_report("%llu more bad log packets like the next were not reported\n",
                 static_cast<unsigned long long>(heldBack));
    return true;
}

tcCommLioLogger::tcCommLioLogger(uint32_t interfaceAddress, uint16_t port, tcLogFileManager& files,
                                 tfLocalClock clock)
    : tcCommLogger(tcDeferStart{}, interfaceAddress, port, false, 0, files, std::move(clock))
{
    start_reception();
}

tcCommLioLogger::~tcCommLioLogger()
{
    stop_rx();
}

// Bad datagrams are dropped without a word.
void tcCommLioLogger::rx_packet(const uint8_t* data, size_t length, uint32_t)
{
    LogDatagram::tcView datagram;
    if (LogDatagram::Decode(data, length, datagram) != LogDatagram::teDecode::Ok)
        return;
    const tcLocalTime time = now();
    files().add_line(lio_log_line(datagram, time).c_str(), date_of(time));
}
