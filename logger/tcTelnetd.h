#pragma once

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

// One connection slot of tcBaseTelnetd. Only the server thread reads and changes it, except the
// output queue, which any thread may fill through the server's send functions.
struct tcTelnetConn
{
    static constexpr int kFieldLength = 30;
    static constexpr int kSubnegSize = 32;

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
    teState state = StateUserName;
    teState savedState = StateUserName;
    int inputPos = 0; // characters in the field being typed
    int loginAttempts = 0;
    char userName[kFieldLength + 1] = {};
    // Holds a typed password only until it is checked.
    char password[kFieldLength + 1] = {};
    int socket = -1;
    uint8_t subneg[kSubnegSize] = {};
    int subnegLength = 0;
    uint8_t verb = 0;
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
// Threads: run, the callbacks and close_conn belong to the thread that runs the server. The send
// functions and stop may be called from any thread: sending only queues, and the server thread
// does every socket write without waiting for the peer, so a client that does not read loses its
// own output and holds up nothing else. The server is destroyed only after run has returned.
class tcBaseTelnetd
{
public:
    static constexpr int kReceiveSize = 100;
    static constexpr int kListenBacklog = 2;
    static constexpr int kMaxLoginAttempts = 5;
    static constexpr uint32_t kLoopback = 0x7F000001;

    // `address` (host order) is where the server listens; `port` 0 takes a free port.
    tcBaseTelnetd(int connections, uint16_t port, uint32_t address = kLoopback);
    virtual ~tcBaseTelnetd();
    tcBaseTelnetd(const tcBaseTelnetd&) = delete;
    tcBaseTelnetd& operator=(const tcBaseTelnetd&) = delete;

    // Sent to every new connection after the option offers.
    virtual void print_banner(tcTelnetConn& conn);
    virtual void print_error(const char* text);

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
    void accept_connection();
    void receive(tcTelnetConn& conn);
    void send_queued();
    void release(tcTelnetConn& conn);
    void wake();

    void handle_byte(tcTelnetConn& conn, uint8_t byte);
    void field_byte(tcTelnetConn& conn, uint8_t byte);
    void end_user_name(tcTelnetConn& conn);
    void end_password(tcTelnetConn& conn);
    // Counts a failed login step; false when that was the last one allowed (the connection is
    // closed).
    [[nodiscard]] bool count_failed_login(tcTelnetConn& conn, const char* text);
    // The first step of the login the callbacks ask for: the user name, the password or none.
    void begin_login(tcTelnetConn& conn);
    void enter_shell(tcTelnetConn& conn);
    void toggle_echo(tcTelnetConn& conn);
    void command_byte(tcTelnetConn& conn, uint8_t byte);
    void option_byte(tcTelnetConn& conn, uint8_t option);

    const int m_connections;
    const uint16_t m_port;
    const uint32_t m_address;
    std::unique_ptr<tcTelnetConn[]> m_conns;
    tcTelnetCallbacks m_callbacks; // the server thread's copy, set by run
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<uint16_t> m_boundPort{0};
};

// The logger's telnet server: the base with its banner, and errors printed on standard output.
class tcTelnetd : public tcBaseTelnetd
{
public:
    using tcBaseTelnetd::tcBaseTelnetd;

    void print_banner(tcTelnetConn& conn) override;
    void print_error(const char* text) override;
};
