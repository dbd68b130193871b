#pragma once

#include "common/core/tcRateLimiter.h"
#include "logger/tcTelnetLoginGuard.h"
#include "logger/tcTelnetOutQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// The telnet bytes the server speaks.
namespace tcTelnetCode {
constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;
constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kDelete = 0x7F;

// The characters a login field or a command line keeps.
constexpr bool printable(uint8_t byte)
{
    return byte >= 0x20 && byte < 0x7F;
}
} // namespace tcTelnetCode

// How long a connection may take to log in and sit idle, and how failed logins are slowed down
// and limited. Times in milliseconds.
struct tcTelnetLimits
{
    // From the accept: a connection that has not logged in by then is closed, however busy it is,
    // so idle connections cannot hold every slot.
    int64_t loginMs = 60 * 1000;
    // A logged-in session that receives nothing for this long is closed.
    int64_t idleMs = 30 * 60 * 1000;
    // The wait after a connection's first failed login step before the next prompt; it doubles
    // with every further failure up to the maximum.
    int64_t failureDelayMs = 1000;
    int64_t maxFailureDelayMs = 8000;
    // This many failed login steps from one address within the window lock the address out.
    int addressFailures = 10;
    int64_t addressWindowMs = 10 * 60 * 1000;
    int64_t lockoutMs = 10 * 60 * 1000;
};

// One connection slot of tcBaseTelnetd. Only the server thread reads and changes it, except the
// output queue, which any thread may fill through the server's send functions.
struct tcTelnetConn
{
    static constexpr int kFieldLength = 30; // of the user name
    // A password far longer than people type: passphrases and generated passwords fit.
    static constexpr int kPasswordLength = 256;
    static constexpr int kSubnegSize = 32;
    static constexpr int kReceiveSize = 100;

    enum teState : uint8_t {
        StateUserName = 0,
        StatePassword = 1,
        StateShell = 2,
        StateCommand = 3, // after IAC
        StateOption = 4,  // after an option verb
        StateSubneg = 5,
    };

    bool inUse = false;
    bool echo = true;
    bool suppressGoAhead = true;
    bool loggedIn = false;
    teState state = StateUserName;
    teState savedState = StateUserName;
    int inputPos = 0; // characters in the field being typed
    int loginAttempts = 0;
    char userName[kFieldLength + 1] = {};
    // Holds a typed password only until it is checked.
    char password[kPasswordLength + 1] = {};
    int socket = -1;
    uint32_t peerAddress = 0; // host order
    uint8_t subneg[kSubnegSize] = {};
    int subnegLength = 0;
    uint8_t verb = 0;
    // A failed login step holds the connection's input back until its next prompt is due.
    bool promptHeld = false;
    // Times on the server's clock: the end of the time to log in, the last input received and
    // when a held prompt is due.
    int64_t loginDeadlineMs = 0;
    int64_t lastInputMs = 0;
    int64_t promptDueMs = 0;
    // Received bytes not handled yet: the rest of a read that a failed login step held up.
    uint8_t held[kReceiveSize] = {};
    int heldPos = 0;
    int heldLength = 0;
    tcTelnetOutQueue output;
};

// What the server asks of its user. newConnection and character are required; a missing check
// leaves its login step out, and the other calls are optional. All run on the server thread.
struct tcTelnetCallbacks
{
    // A non-zero result refuses the connection.
    std::function<int(tcTelnetConn& conn)> newConnection;
    std::function<bool(tcTelnetConn& conn, const char* userName)> checkUserName;
    // The user name is in conn.userName.
    std::function<bool(tcTelnetConn& conn, const char* password)> checkPassword;
    // The connection is about to close; it is still in use and may be sent to.
    std::function<void(tcTelnetConn& conn)> disconnect;
    // Every byte after the login.
    std::function<void(tcTelnetConn& conn, uint8_t byte)> character;
    // A telnet command from 241 to 249.
    std::function<void(tcTelnetConn& conn, uint8_t command)> command;
    // True when it has dealt with the option, so the server sends no answer.
    std::function<bool(tcTelnetConn& conn, uint8_t verb, uint8_t option)> option;
    // The data of a subnegotiation, at most kSubnegSize - 1 bytes.
    std::function<void(tcTelnetConn& conn, const uint8_t* data, int length)> subnegotiation;
};

// A small telnet server on one thread: it accepts up to a fixed number of connections, negotiates
// echo and suppress-go-ahead, runs a user name and password login with a limited number of
// attempts and hands every byte after the login to the character callback.
//
// The login is kept safe within the limits given: a connection has a fixed time to log in and a
// logged-in session a time it may sit idle; each failed login step holds the connection's input
// back for a growing delay before the next prompt; an address with too many failures is refused
// for a while, and its connections still logging in are closed. Logins, failed and successful,
// and these limits are reported through print_notice with the user name and the address, never
// the password.
//
// Threads: run, the callbacks and close_conn belong to the thread that runs the server. The send
// functions and stop may be called from any thread: sending only queues, and the server thread
// does every socket write without waiting for the peer, so a client that does not read loses its
// own output and holds up nothing else. The server is destroyed only after run has returned.
class tcBaseTelnetd
{
public:
    static constexpr int kListenBacklog = 2;
    static constexpr int kMaxLoginAttempts = 5;
    static constexpr uint32_t kLoopback = 0x7F000001;
    // One report per address in this time of the connections refused while it is locked out.
    static constexpr int64_t kRefusalReportMs = 60 * 1000;

    // `address` (host order) is where the server listens; `port` 0 takes a free port.
    tcBaseTelnetd(int connections, uint16_t port, uint32_t address = kLoopback,
                  const tcTelnetLimits& limits = tcTelnetLimits());
    virtual ~tcBaseTelnetd();
    tcBaseTelnetd(const tcBaseTelnetd&) = delete;
    tcBaseTelnetd& operator=(const tcBaseTelnetd&) = delete;

    // Sent to every new connection after the option offers.
    virtual void print_banner(tcTelnetConn& conn);
    virtual void print_error(const char* text);
    // A login or a limit of the login, one line ending in "\n"; server thread.
    virtual void print_notice(const char* text);

    // Serves until stop: then closes every connection and returns 0. -1 at once without slots,
    // without a required callback or when it cannot listen.
    [[nodiscard]] int run(const tcTelnetCallbacks& callbacks);
    // Makes run return soon, or at once when it starts later. A stopped server stays stopped.
    void stop();
    // The port run listens on; 0 while it does not listen.
    uint16_t get_port() const { return m_boundPort.load(); }

    // Queue for the connection. 0, or -1 when the connection is closed or its queue is too full
    // to take the whole text (then the text is lost). A failed socket write closes the connection
    // later, on the server thread.
    int send_data(tcTelnetConn& conn, const char* text);
    int send_bytes(tcTelnetConn& conn, const void* data, size_t length);
    int send_byte(tcTelnetConn& conn, uint8_t byte);
    int send_option(tcTelnetConn& conn, uint8_t verb, uint8_t option);

    // Server thread only: runs the disconnect callback, sends what is queued as far as the socket
    // takes it at once, closes the socket and frees the slot. Nothing for a free slot.
    void close_conn(tcTelnetConn& conn);

private:
    [[nodiscard]] int open_listener();
    void serve();
    // The poll time-out until the next deadline of a connection; -1 when none has one.
    int next_timeout(int64_t nowMs) const;
    void accept_connection();
    void refuse(int fd, const char* text);
    void receive(tcTelnetConn& conn);
    // Handles held bytes until they are used up, the connection ends or a failed login holds them.
    void handle_held(tcTelnetConn& conn);
    // Closes connections past their time and gives the prompts that are due.
    void check_times(int64_t nowMs);
    void send_queued();
    void release(tcTelnetConn& conn);
    void wake();

    void handle_byte(tcTelnetConn& conn, uint8_t byte);
    void field_byte(tcTelnetConn& conn, uint8_t byte);
    void end_user_name(tcTelnetConn& conn);
    void end_password(tcTelnetConn& conn);
    // Counts a failed login step: either the connection waits for its next prompt, or it is
    // closed (its last attempt, or its address is now locked out).
    void count_failed_login(tcTelnetConn& conn, const char* text);
    // Closes every connection of `address` that has not logged in.
    void close_locked_out(uint32_t address);
    // The first step of the login the callbacks ask for: the user name, the password or none.
    void begin_login(tcTelnetConn& conn);
    void enter_shell(tcTelnetConn& conn);
    void toggle_echo(tcTelnetConn& conn);
    void command_byte(tcTelnetConn& conn, uint8_t byte);
    void option_byte(tcTelnetConn& conn, uint8_t option);
    void notice(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const int m_connections;
    const uint16_t m_port;
    const uint32_t m_address;
    const tcTelnetLimits m_limits;
    std::unique_ptr<tcTelnetConn[]> m_conns;
    tcTelnetCallbacks m_callbacks; // the server thread's copy, set by run
    // Server thread only.
    tcTelnetLoginGuard m_guard;
    tcRateLimiter m_refusalReports;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<uint16_t> m_boundPort{0};
};

// The logger's telnet server: the base with its banner, errors printed on standard output and
// notices printed on the console, which keeps them in "console.log".
class tcTelnetd : public tcBaseTelnetd
{
public:
    using tcBaseTelnetd::tcBaseTelnetd;

    void print_banner(tcTelnetConn& conn) override;
    void print_error(const char* text) override;
    void print_notice(const char* text) override;
};
