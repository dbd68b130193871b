#pragma once

#include "common/core/LogDatagram.h"
#include "common/core/tcRateLimiter.h"
#include "common/core/tcString.h"
#include "common/platform/McastSocket.h"
#include "logger/tcUdpMcast.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class tcLogFileManager;

// A reading of the local clock.
struct tcLocalTime
{
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

using tfLocalClock = std::function<tcLocalTime()>;

// The machine's local time now.
[[nodiscard]] tcLocalTime LocalTimeNow();

// "MM/dd/yy hh:mm:ss.zzz", 21 characters: the stamp of the LIO log lines.
[[nodiscard]] tcString make_time_stamp(const tcLocalTime& time);
// "MM/dd/yyyy hh:mm:ss.zzz": the stamp of the system log lines.
[[nodiscard]] tcString make_system_time_stamp(const tcLocalTime& time);

// The file lines of a log datagram's text (LogDatagram::tcView, up to its NUL), with the sender's
// time stamp replaced by the logger's `time`. The system line is Latin-1, characters beyond it
// written as "?". Control characters other than the line feed become "?" too, so a datagram can
// neither fake a line of its own nor drive the terminal of whoever reads the file.
[[nodiscard]] std::string system_log_line(const LogDatagram::tcView& datagram,
                                          const tcLocalTime& time);
[[nodiscard]] std::string lio_log_line(const LogDatagram::tcView& datagram,
                                       const tcLocalTime& time);

// The system log receiver: joins 238.38.38.38 on the card and port, relays every datagram
// unchanged to 127.0.0.1 at the forward port (when forwarding), restamps its line with the
// logger's local time and hands it, as Latin-1, to the file manager. Reports of bad datagrams
// are rate-limited, so a flood of them cannot push the valid lines out of "console.log".
//
// Reception starts in the constructor, once the object is whole, and ends in the destructor.
// The file manager must outlive the receiver. Handling runs on the receive thread.
class tcCommLogger : public tcUdpMcast
{
public:
    static constexpr int kRxPriority = 1;

    tcCommLogger(uint32_t interfaceAddress, uint16_t port, bool forward, uint16_t forwardPort,
                 tcLogFileManager& files, tfLocalClock clock = LocalTimeNow);
    ~tcCommLogger() override;

    // 0 when the whole datagram went to 127.0.0.1 at the forward port; -1 otherwise, and when the
    // forward socket is not open. Never blocks reception.
    [[nodiscard]] int forward(const uint8_t* data, size_t length);

    void rx_packet(const uint8_t* data, size_t length, uint32_t sender) override;

    // The card address it was built with (host order; 0 is any card).
    uint32_t get_interface() const { return m_interface; }

protected:
    // Builds the object without starting reception; a derived class calls start_reception at
    // the end of its own constructor, so no datagram meets an object half built.
    struct tcDeferStart
    {};
    tcCommLogger(tcDeferStart, uint32_t interfaceAddress, uint16_t port, bool forward,
                 uint16_t forwardPort, tcLogFileManager& files, tfLocalClock clock);
    void start_reception();

    tcLogFileManager& files() { return m_files; }
    tcLocalTime now() const { return m_clock(); }

private:
    // Whether a report of a bad datagram of this kind goes out now; tells first how many were held
    // back.
    [[nodiscard]] bool allow_bad_report(LogDatagram::teDecode kind);

    uint32_t m_dbgComm;
    uint32_t m_interface;
    uint16_t m_port;
    tcMcastSocket m_forwardSocket; // used by the receive thread only once reception runs
    uint16_t m_forwardPort;
    tcLogFileManager& m_files;
    tfLocalClock m_clock;
    tcRateLimiter m_badReports; // receive thread only
};

// The LIO log receiver: the same without relaying, and with the LIO line shape.
class tcCommLioLogger : public tcCommLogger
{
public:
    tcCommLioLogger(uint32_t interfaceAddress, uint16_t port, tcLogFileManager& files,
                    tfLocalClock clock = LocalTimeNow);
    ~tcCommLioLogger() override;

    void rx_packet(const uint8_t* data, size_t length, uint32_t sender) override;
};
