/*
 * Runs a telnet server on one thread around a single poll loop. run() opens the listener and stays
 * in serve(), which accepts connections, feeds received bytes through a state machine per
 * connection, applies the time limits and sends queued output. Bytes go from receive() through
 * handle_held() to handle_byte(), which splits them into login fields, shell characters and telnet
 * commands; the callbacks check logins and take the shell input. Replies are only queued on the
 * connection, and an eventfd wakes the loop to send them. A failed login holds back the next
 * prompt and, through the guard, can lock out the address.
 */
#include "logger/tcTelnetd.h"

#include "common/core/SharedHelpers.h"
#include "common/os/OsTime.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace tcTelnetCode;

namespace {

constexpr uint8_t kCtrlD = 0x04;
constexpr uint8_t kCtrlE = 0x05;
// The range of codes that command_byte passes to the command callback. SE lies just below it and
// SB and the option verbs just above; those are handled on their own.
constexpr uint8_t kFirstCommand = 241;
constexpr uint8_t kLastCommand = 249;
constexpr uint32_t kAcceptRetryMs = 100;

// Ends the sending side first, so the peer gets what was sent and then the end of the stream, and
// reads what the peer has already sent: closing with unread bytes would reset the connection and
// could throw away the last text before the peer has read it.
void close_socket(int fd)
{
    static_cast<void>(shutdown(fd, SHUT_WR));
    char sink[256];
    // Reads at most 16 times 256 bytes, 4096 in all, so a peer that keeps sending cannot hold up
    // the server thread.
    for (int i = 0; i < 16 && recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {}
    ::close(fd);
}

// The password field and the held input must not keep a typed password; the compiler may not
// drop this.
template <typename T, size_t N>
void clear_field(T (&field)[N])
{
    explicit_bzero(field, sizeof field);
}

// The steady clock is unaffected by changes of the system time, which the deadlines and the login
// guard depend on.
int64_t now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes the address in host byte order, as accept_connection stores it.
std::string address_text(uint32_t address)
{
    in_addr peer{};
    peer.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &peer, text, sizeof text) ? text : "?";
}

// Whole seconds as seconds; the short times of tests in milliseconds.
std::string duration_text(int64_t ms)
{
    // 5000 gives "5 s", 1500 gives "1500 ms".
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

const char kLockedOut[] =
    "\r\nSorry, too many failed logins from this address, try again later.\r\n\n";

} // namespace

// Nothing is reported from here: a connection count below 1 becomes 0 and a failed eventfd leaves
// m_wakeFd negative, and run() refuses to start on either. The eventfd exists from construction
// on, so stop() can also be called before run(), whose loop then ends before its first pass.
tcBaseTelnetd::tcBaseTelnetd(int connections, uint16_t port, uint32_t address,
                             const tcTelnetLimits& limits)
    : m_connections(connections > 0 ? connections : 0), m_port(port), m_address(address),
      m_limits(limits), m_guard(limits.addressFailures, limits.addressWindowMs, limits.lockoutMs),
      m_refusalReports(kRefusalReportMs), m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_connections > 0)
        m_conns = std::make_unique<tcTelnetConn[]>(static_cast<size_t>(m_connections));
}

// Closes only the wake descriptor. The listener and the connections are closed at the end of
// run(), so run() must have returned before the server is destroyed.
tcBaseTelnetd::~tcBaseTelnetd()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void tcBaseTelnetd::print_banner(tcTelnetConn&) {}

void tcBaseTelnetd::print_error(const char*) {}

void tcBaseTelnetd::print_notice(const char*) {}

// A text longer than 511 characters is cut to fit the buffer.
void tcBaseTelnetd::notice(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    print_notice(text);
}

// Blocks until stop() is called or poll fails, and returns 0 in both cases; -1 means the server
// never started serving. newConnection and character are required because they are called without
// a check; the other callbacks may be empty.
int tcBaseTelnetd::run(const tcTelnetCallbacks& callbacks)
{
    if (m_connections == 0 || m_wakeFd < 0) {
        print_error("tcBaseTelnetd::run() no memory");
        return -1;
    }
    if (!callbacks.newConnection || !callbacks.character) {
        print_error("tcBaseTelnetd::run() illegal parameters");
        return -1;
    }
    m_callbacks = callbacks;
    if (open_listener() != 0)
        return -1;
    serve();
    // Connections still in use get their disconnect callback here, on the thread that called
    // run().
    for (int i = 0; i < m_connections; ++i)
        close_conn(m_conns[i]);
    m_boundPort.store(0);
    ::close(m_listenFd);
    m_listenFd = -1;
    return 0;
}

// May be called from another thread. The flag has to be set before the wake: the other way round,
// the loop could drain the wake, find the flag still clear and go back into a poll that has no
// timeout when no connection is open.
void tcBaseTelnetd::stop()
{
    m_stop.store(true);
    wake();
}

int tcBaseTelnetd::open_listener()
{
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(m_port);
    local.sin_addr.s_addr = htonl(m_address);
    // SO_REUSEADDR lets a restarted server bind its port while connections of the previous run are
    // still in TIME_WAIT.
    if (m_listenFd < 0 || setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(m_listenFd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        print_error("Telnetd Socket bind failed");
    } else if (listen(m_listenFd, kListenBacklog) != 0) {
        print_error("Listen Failed");
    } else {
        // With port 0 the system picks a free port, so the actual one is read back before it is
        // published in m_boundPort.
        socklen_t length = sizeof local;
        if (getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
            m_boundPort.store(ntohs(local.sin_port));
            return 0;
        }
        print_error("Listen Failed");
    }
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
    return -1;
}

// Each pass polls, accepts at most one connection, handles input, checks the time limits and sends
// last, so that replies queued during the pass go out in the same pass. Further pending
// connections keep the listener readable for the next one.
void tcBaseTelnetd::serve()
{
    std::vector<pollfd> fds;
    std::vector<tcTelnetConn*> polled; // the connection of fds[i + 2]
    while (!m_stop.load()) {
        fds.assign({{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}});
        polled.clear();
        for (int i = 0; i < m_connections; ++i) {
            tcTelnetConn& conn = m_conns[i];
            if (!conn.inUse)
                continue;
            // Held input is not read on; the end of the connection still shows as POLLHUP.
            short events = conn.promptHeld ? 0 : POLLIN;
            // POLLOUT is asked for only while bytes wait; an idle socket is nearly always writable
            // and would make poll return at once, over and over.
            if (conn.output.has_pending())
                events |= POLLOUT;
            fds.push_back({conn.socket, events, 0});
            polled.push_back(&conn);
        }
        if (poll(fds.data(), fds.size(), next_timeout(now_ms())) < 0) {
            if (errno == EINTR)
                continue;
            print_error("Telnetd poll failed");
            return;
        }
        // One read resets the counter, however many wakes were added. It comes before
        // send_queued(), so bytes pushed after that sending leave the eventfd readable and the
        // next poll returns at once.
        if (fds[1].revents != 0) {
            eventfd_t drained = 0;
            static_cast<void>(eventfd_read(m_wakeFd, &drained));
        }
        if (fds[0].revents & POLLIN)
            accept_connection();
        for (size_t i = 0; i < polled.size(); ++i) {
            tcTelnetConn& conn = *polled[i];
            const pollfd& fd = fds[i + 2];
            // A connection closed earlier in this pass is skipped; its slot is refilled only by
            // an accept, which came before.
            if (!conn.inUse)
                continue;
            if (conn.promptHeld) {
                // The peer is gone: nobody is left to answer.
                if (fd.revents & (POLLHUP | POLLERR))
                    close_conn(conn);
            } else if (fd.revents & (POLLIN | POLLHUP | POLLERR)) {
                // A hangup or error also goes through recv, which hands over data that is still
                // unread before it reports the end.
                receive(conn);
            }
        }
        check_times(now_ms());
        send_queued();
    }
}

// The time until the earliest deadline of all connections. At 3000, deadlines of 5000 and 3200
// give 200; an overdue one gives 0. Without connections it is -1, on which poll waits without
// limit.
int tcBaseTelnetd::next_timeout(int64_t nowMs) const
{
    bool any = false;
    int64_t next = 0;
    for (int i = 0; i < m_connections; ++i) {
        const tcTelnetConn& conn = m_conns[i];
        if (!conn.inUse)
            continue;
        // Before the login the deadline is fixed, so typing does not extend it; after the login
        // each input moves it on.
        int64_t due = conn.loggedIn ? conn.lastInputMs + m_limits.idleMs : conn.loginDeadlineMs;
        if (conn.promptHeld)
            due = std::min(due, conn.promptDueMs);
        next = any ? std::min(next, due) : due;
        any = true;
    }
    return any ? static_cast<int>(std::clamp<int64_t>(next - nowMs, 0, INT_MAX)) : -1;
}

// The login deadline is tested before the held prompt, so a connection whose time has run out is
// closed rather than prompted again. The farewell texts are only queued here; close_conn() makes
// one last attempt to send them.
void tcBaseTelnetd::check_times(int64_t nowMs)
{
    for (int i = 0; i < m_connections; ++i) {
        tcTelnetConn& conn = m_conns[i];
        if (!conn.inUse)
            continue;
        if (!conn.loggedIn && nowMs >= conn.loginDeadlineMs) {
            send_data(conn, "\r\nLogin Time Exceeded. Exiting...\r\n");
            notice("Telnet connection from %s closed: no login within %s\n",
                   address_text(conn.peerAddress).c_str(), duration_text(m_limits.loginMs).c_str());
            close_conn(conn);
        } else if (conn.loggedIn && nowMs - conn.lastInputMs >= m_limits.idleMs) {
            send_data(conn, "\r\nIdle Time Exceeded. Exiting...\r\n");
            notice("Telnet session of \"%s\" from %s closed after %s without input\n",
                   conn.userName, address_text(conn.peerAddress).c_str(),
                   duration_text(m_limits.idleMs).c_str());
            close_conn(conn);
        } else if (conn.promptHeld && nowMs >= conn.promptDueMs) {
            // The order matters: handle_held() does nothing while the flag is set, and
            // begin_login() must set the state first so that input which arrived together with the
            // failed line counts towards the new login.
            conn.promptHeld = false;
            begin_login(conn);
            handle_held(conn);
        }
    }
}

void tcBaseTelnetd::accept_connection()
{
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    const int fd = accept4(m_listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLength,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        // Out of descriptors or memory the connection stays pending and the listener stays
        // readable: a pause keeps the loop from spinning until resources come back.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            os_sleep(kAcceptRetryMs);
        // After other errors, such as a peer that has already gone, the loop simply polls again.
        return;
    }
    const uint32_t address = ntohl(peer.sin_addr.s_addr);
    const int64_t nowMs = now_ms();
    // Checked before a slot is looked for, so a locked-out address cannot use up the connections.
    if (m_guard.is_locked(address, nowMs)) {
        uint64_t suppressed = 0;
        // Limits only the notices; the connection is refused either way.
        if (m_refusalReports.Allow(address, nowMs, suppressed)) {
            const std::string more = suppressed == 0 ? std::string()
                                                     : " (" + std::to_string(suppressed) +
                                                           " more since the last report)";
            notice("Telnet connection from %s refused: too many failed logins%s\n",
                   address_text(address).c_str(), more.c_str());
        }
        refuse(fd, kLockedOut);
        return;
    }
    tcTelnetConn* conn = nullptr;
    for (int i = 0; i < m_connections && !conn; ++i) {
        if (!m_conns[i].inUse)
            conn = &m_conns[i];
    }
    if (!conn) {
        refuse(fd, "\r\nSorry, no connections available, already in use?\r\n\n");
        return;
    }
    // Slots are reused, so the login and parser state of the previous connection has to be reset
    // here.
    conn->inUse = true;
    conn->echo = true;
    conn->suppressGoAhead = true;
    conn->loggedIn = false;
    conn->state = tcTelnetConn::StateUserName;
    conn->savedState = tcTelnetConn::StateUserName;
    conn->inputPos = 0;
    conn->loginAttempts = 0;
    // field_byte() stores characters without a terminator; the zeros written here end the string.
    clear_field(conn->userName);
    clear_field(conn->password);
    conn->socket = fd;
    conn->peerAddress = address;
    conn->subnegLength = 0;
    conn->verb = 0;
    conn->promptHeld = false;
    // Counted from the accept and not renewed, so all attempts of the connection share this time,
    // prompt delays included.
    conn->loginDeadlineMs = nowMs + m_limits.loginMs;
    conn->lastInputMs = nowMs;
    conn->heldPos = 0;
    conn->heldLength = 0;
    // Has to come before the first send, since a closed queue refuses everything.
    conn->output.open(fd);

    // Both offers match the flags set to true above, so a client that agrees with DO gets no
    // further answer from option_byte().
    send_option(*conn, kWill, kSuppressGoAhead);
    send_option(*conn, kWill, kEcho);
    print_banner(*conn);
    // A nonzero result refuses the connection. It is released directly instead of through
    // close_conn(), so the disconnect callback does not run for it.
    if (m_callbacks.newConnection(*conn) != 0) {
        send_data(*conn, "Connection refused.\r\n");
        release(*conn);
        return;
    }
    begin_login(*conn);
}

// The socket has no slot and so no output queue: the text is sent directly, once, and whatever the
// socket does not take is lost.
void tcBaseTelnetd::refuse(int fd, const char* text)
{
    static_cast<void>(send(fd, text, std::strlen(text), MSG_NOSIGNAL | MSG_DONTWAIT));
    close_socket(fd);
}

void tcBaseTelnetd::receive(tcTelnetConn& conn)
{
    // Overwriting the buffer loses nothing: serve() calls this only while no prompt is held, and
    // by then handle_held() has consumed the previous input.
    const ssize_t received = recv(conn.socket, conn.held, sizeof conn.held, 0);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (received <= 0) {
        close_conn(conn);
        return;
    }
    // Any received byte counts as activity, telnet commands included.
    conn.lastInputMs = now_ms();
    conn.heldPos = 0;
    conn.heldLength = static_cast<int>(received);
    handle_held(conn);
}

// The conditions are tested again for each byte because handling one can close the connection or
// hold the prompt. The position moves on before the byte is handled, so after a hold the loop
// resumes with the byte that follows. "bob", a line feed and more text in one packet thus stops
// after the line feed if the name is rejected, and the rest waits for the next prompt.
void tcBaseTelnetd::handle_held(tcTelnetConn& conn)
{
    while (conn.inUse && !conn.promptHeld && conn.heldPos < conn.heldLength)
        handle_byte(conn, conn.held[conn.heldPos++]);
}

void tcBaseTelnetd::send_queued()
{
    for (int i = 0; i < m_connections; ++i) {
        tcTelnetConn& conn = m_conns[i];
        if (conn.inUse && conn.output.send_pending() != 0)
            close_conn(conn);
    }
}

int tcBaseTelnetd::send_data(tcTelnetConn& conn, const char* text)
{
    return send_bytes(conn, text, std::strlen(text));
}

// Queues all of the bytes or returns -1. The wake is needed because the caller may be another
// thread while the loop sits in a poll that was not asked to watch this socket for writing.
int tcBaseTelnetd::send_bytes(tcTelnetConn& conn, const void* data, size_t length)
{
    if (!conn.output.push(data, length))
        return -1;
    wake();
    return 0;
}

int tcBaseTelnetd::send_byte(tcTelnetConn& conn, uint8_t byte)
{
    return send_bytes(conn, &byte, 1);
}

// The three bytes are queued in one call, so output of another thread cannot land between them.
int tcBaseTelnetd::send_option(tcTelnetConn& conn, uint8_t verb, uint8_t option)
{
    const uint8_t bytes[3] = {kIac, verb, option};
    return send_bytes(conn, bytes, sizeof bytes);
}

// Does nothing on a slot that is already free. The disconnect callback runs before release(),
// while the user name and the socket are still in place.
void tcBaseTelnetd::close_conn(tcTelnetConn& conn)
{
    if (!conn.inUse)
        return;
    if (m_callbacks.disconnect)
        m_callbacks.disconnect(conn);
    release(conn);
}

void tcBaseTelnetd::release(tcTelnetConn& conn)
{
    // What the socket does not take now is lost: closing never waits for the peer.
    static_cast<void>(conn.output.send_pending());
    // The queue is closed before the socket: the system may give the descriptor number to a new
    // socket at once, and nothing must be sent to that one from this queue.
    conn.output.close();
    close_socket(conn.socket);
    conn.socket = -1;
    clear_field(conn.userName);
    clear_field(conn.password);
    // May still hold a typed password. Setting position and length to 0 also ends a handle_held()
    // loop that is running on this connection.
    clear_field(conn.held);
    conn.heldPos = 0;
    conn.heldLength = 0;
    conn.promptHeld = false;
    conn.loggedIn = false;
    conn.inUse = false;
}

void tcBaseTelnetd::wake()
{
    // The result can be ignored: when the counter is full the write fails, but the eventfd is then
    // readable and wakes the loop anyway.
    static_cast<void>(eventfd_write(m_wakeFd, 1));
}

// Handles one byte according to the state. States up to StateShell carry text, and only there do
// Ctrl-D and Ctrl-E have a meaning; inside a telnet command or its data the same values are plain
// bytes.
void tcBaseTelnetd::handle_byte(tcTelnetConn& conn, uint8_t byte)
{
    if (conn.state <= tcTelnetConn::StateShell) {
        if (byte == kCtrlD) {
            close_conn(conn);
            return;
        }
        if (byte == kCtrlE) {
            toggle_echo(conn);
            return;
        }
        if (byte == kIac) {
            // Remembers where to go on once the command is complete, so a command may arrive in
            // the middle of a name or password.
            conn.savedState = conn.state;
            conn.state = tcTelnetConn::StateCommand;
            return;
        }
    } else if (byte == kIac) {
        // Reached from within a command or subnegotiation, where savedState must stay as it is: it
        // still names the text state to return to.
        conn.state = tcTelnetConn::StateCommand;
        return;
    }

    switch (conn.state) {
    case tcTelnetConn::StateUserName:
    case tcTelnetConn::StatePassword:
        field_byte(conn, byte);
        break;
    case tcTelnetConn::StateShell:
        // Echoed before the callback, so a typed character appears ahead of the output it causes.
        if (conn.echo)
            send_byte(conn, byte);
        m_callbacks.character(conn, byte);
        break;
    case tcTelnetConn::StateCommand:
        command_byte(conn, byte);
        break;
    case tcTelnetConn::StateOption:
        option_byte(conn, byte);
        break;
    case tcTelnetConn::StateSubneg:
        // Data past the buffer keeps overwriting its last place.
        conn.subneg[conn.subnegLength] = byte;
        if (conn.subnegLength < tcTelnetConn::kSubnegSize - 1)
            ++conn.subnegLength;
        break;
    }
}

// Edits the user name or the password, depending on the state. The field ends on a line feed or
// NUL, the second byte of the telnet line ends CR LF and CR NUL.
void tcBaseTelnetd::field_byte(tcTelnetConn& conn, uint8_t byte)
{
    const bool isPassword = conn.state == tcTelnetConn::StatePassword;
    char* field = isPassword ? conn.password : conn.userName;
    if (byte == 0 || byte == '\n') {
        if (isPassword)
            end_password(conn);
        else
            end_user_name(conn);
        return;
    }
    if (byte == kBackspace || byte == kDelete) {
        // With nothing typed there is nothing to erase; going on would move the position below 0
        // and wipe part of the prompt on the screen.
        if (conn.inputPos == 0)
            return;
        field[--conn.inputPos] = '\0';
        if (conn.echo) {
            // Steps back, overwrites the character with a space and steps back again.
            send_byte(conn, kBackspace);
            send_data(conn, " \b");
        }
        return;
    }
    const int length = isPassword ? tcTelnetConn::kPasswordLength : tcTelnetConn::kFieldLength;
    // Characters past the length limit are dropped without an echo, so the screen shows what was
    // stored.
    if (!printable(byte) || conn.inputPos >= length)
        return;
    field[conn.inputPos++] = static_cast<char>(byte);
    if (conn.echo)
        send_byte(conn, isPassword ? '*' : byte);
}

// Only begin_login() leads to the user name state, and only when checkUserName is set, so the
// callback is called without a check. If there is no password callback, an accepted name is enough
// to log in.
void tcBaseTelnetd::end_user_name(tcTelnetConn& conn)
{
    conn.inputPos = 0;
    send_data(conn, "\r\n");
    if (m_callbacks.checkUserName(conn, conn.userName)) {
        if (!m_callbacks.checkPassword) {
            notice("Telnet login of \"%s\" from %s\n", conn.userName,
                   address_text(conn.peerAddress).c_str());
            enter_shell(conn);
            return;
        }
        conn.state = tcTelnetConn::StatePassword;
        send_data(conn, "Password: ");
        return;
    }
    notice("Telnet login from %s failed: invalid user name \"%s\"\n",
           address_text(conn.peerAddress).c_str(), conn.userName);
    // Cleared only after the notice has used it; the next name is then written over zeros and
    // cannot keep a tail of this one.
    clear_field(conn.userName);
    count_failed_login(conn, "Invalid user name\r\n\n");
}

void tcBaseTelnetd::end_password(tcTelnetConn& conn)
{
    conn.inputPos = 0;
    send_data(conn, "\r\n");
    const bool accepted = m_callbacks.checkPassword(conn, conn.password);
    // The password is wiped as soon as it has been checked, whatever the result.
    clear_field(conn.password);
    notice(accepted ? "Telnet login of \"%s\" from %s\n"
                    : "Telnet login of \"%s\" from %s failed: invalid password\n",
           conn.userName, address_text(conn.peerAddress).c_str());
    if (accepted) {
        enter_shell(conn);
        return;
    }
    // The next attempt starts again at the user name when there is a callback for it.
    clear_field(conn.userName);
    count_failed_login(conn, "Invalid password\r\n\n");
}

// Counts the failure twice: for the address in m_guard, which spans connections, and for this
// connection in loginAttempts. The lockout is tested first and closes the connection itself. Below
// both limits the next prompt is delayed: with a failureDelayMs of 500 the first three failures
// wait 500, 1000 and 2000 ms, as long as maxFailureDelayMs is not lower.
void tcBaseTelnetd::count_failed_login(tcTelnetConn& conn, const char* text)
{
    send_data(conn, text);
    ++conn.loginAttempts;
    const int64_t nowMs = now_ms();
    if (m_guard.add_failure(conn.peerAddress, nowMs)) {
        notice("Telnet logins from %s refused for %s after %d failed attempts\n",
               address_text(conn.peerAddress).c_str(), duration_text(m_limits.lockoutMs).c_str(),
               m_limits.addressFailures);
        close_locked_out(conn.peerAddress);
        return;
    }
    if (conn.loginAttempts >= kMaxLoginAttempts) {
        send_data(conn, "Login Attempts Exceeded. Exiting...\r\n");
        close_conn(conn);
        return;
    }
    // Doubles with each failure of the connection; the shift stays far below the width.
    const int64_t delay =
        std::min(m_limits.failureDelayMs << (conn.loginAttempts - 1), m_limits.maxFailureDelayMs);
    // The thread does not sleep, so other connections go on being served; next_timeout() wakes the
    // loop when the prompt is due and check_times() then sends it.
    conn.promptHeld = true;
    conn.promptDueMs = nowMs + delay;
}

// Ends the other login attempts from the address too, so connections opened earlier cannot go on
// guessing. Sessions already logged in from there continue. The connection that caused the lockout
// is not logged in and is therefore among those closed.
void tcBaseTelnetd::close_locked_out(uint32_t address)
{
    for (int i = 0; i < m_connections; ++i) {
        tcTelnetConn& conn = m_conns[i];
        if (conn.inUse && !conn.loggedIn && conn.peerAddress == address) {
            send_data(conn, kLockedOut);
            close_conn(conn);
        }
    }
}

// Starts the first login and, after the delay, each further one. Which prompt appears depends on
// the callbacks that are set; with neither of them the connection goes straight to the shell.
void tcBaseTelnetd::begin_login(tcTelnetConn& conn)
{
    if (m_callbacks.checkUserName) {
        conn.state = tcTelnetConn::StateUserName;
        send_data(conn, "Username: ");
    } else if (m_callbacks.checkPassword) {
        conn.state = tcTelnetConn::StatePassword;
        send_data(conn, "Password: ");
    } else {
        enter_shell(conn);
    }
}

void tcBaseTelnetd::enter_shell(tcTelnetConn& conn)
{
    conn.state = tcTelnetConn::StateShell;
    // From here on check_times() applies the idle limit instead of the login deadline.
    conn.loggedIn = true;
    // Feeds the shell an empty line as if it had been typed. The callback may close the connection
    // on the first byte, hence the test before the second.
    m_callbacks.character(conn, '\r');
    if (conn.inUse)
        m_callbacks.character(conn, '\n');
}

void tcBaseTelnetd::toggle_echo(tcTelnetConn& conn)
{
    // Announces the change from the old value and then flips the flag without waiting for the
    // client. Its DO or DONT in reply finds the flag already matching, so option_byte() stays
    // silent.
    send_option(conn, conn.echo ? kWont : kWill, kEcho);
    conn.echo = !conn.echo;
}

// Handles the byte after IAC. SB starts collecting data and a verb waits for its option byte;
// anything else completes the command and returns to the saved text state.
void tcBaseTelnetd::command_byte(tcTelnetConn& conn, uint8_t byte)
{
    if (byte == kSb) {
        conn.subnegLength = 0;
        conn.state = tcTelnetConn::StateSubneg;
        return;
    }
    if (byte >= kWill && byte <= kDont) {
        conn.verb = byte;
        conn.state = tcTelnetConn::StateOption;
        return;
    }
    conn.state = conn.savedState;
    // The IAC before SE has already ended the data state, so the callback gets what was collected
    // since SB, at most kSubnegSize - 1 bytes.
    if (byte == kSe) {
        if (m_callbacks.subnegotiation)
            m_callbacks.subnegotiation(conn, conn.subneg, conn.subnegLength);
        conn.subnegLength = 0;
    } else if (byte >= kFirstCommand && byte <= kLastCommand && m_callbacks.command) {
        m_callbacks.command(conn, byte);
    }
}

void tcBaseTelnetd::option_byte(tcTelnetConn& conn, uint8_t option)
{
    conn.state = conn.savedState;
    // A callback that returns true has dealt with the option, and the default answers below are
    // skipped.
    if (m_callbacks.option && m_callbacks.option(conn, conn.verb, option))
        return;
    switch (conn.verb) {
    case kWill:
        // Suppress-go-ahead is the only option the client may turn on for its side.
        send_option(conn, option == kSuppressGoAhead ? kDo : kDont, option);
        break;
    case kWont:
        // A refusal is acknowledged and never asked again, so a client that cannot do an option
        // does not start an endless exchange.
        send_option(conn, kDont, option);
        break;
    case kDo:
        // For the two options supported here an answer goes out only when the flag changes.
        // Confirming a state that already holds could make both sides answer each other without
        // end.
        if (option == kSuppressGoAhead) {
            if (!conn.suppressGoAhead)
                send_option(conn, kWill, kSuppressGoAhead);
            conn.suppressGoAhead = true;
        } else if (option == kEcho) {
            if (!conn.echo)
                send_option(conn, kWill, kEcho);
            conn.echo = true;
        } else {
            send_option(conn, kWont, option);
        }
        break;
    case kDont:
        // A DONT for an option that is already off, or was never supported, needs no answer.
        if (option == kSuppressGoAhead && conn.suppressGoAhead) {
            send_option(conn, kWont, kSuppressGoAhead);
            conn.suppressGoAhead = false;
        } else if (option == kEcho && conn.echo) {
            send_option(conn, kWont, kEcho);
            conn.echo = false;
        }
        break;
    default:
        break;
    }
}

// Sent before the newConnection callback and the login, so any peer that gets a slot can read it.
void tcTelnetd::print_banner(tcTelnetConn& conn)
{
    send_data(conn, "Quillfaire Telnet Server\r\n");
    send_data(conn, "Debug console of the Telvinet IP logger. Authorised users only.\r\n\n");
    send_data(conn, "Ctrl-D - Exit\r\n");
    send_data(conn, "Ctrl-E - Toggle Echo\r\n\n");
}

void tcTelnetd::print_error(const char* text)
{
    std::printf("%s\n", text);
    // Stdout is fully buffered when it goes to a file or pipe; the flush makes the error appear at
    // once.
    std::fflush(stdout);
}

void tcTelnetd::print_notice(const char* text)
{
    // The text is passed as an argument, not as the format, because it can contain a user name
    // typed by the peer, and a "%" in that would be taken as a conversion.
    LogError("%s", text);
}
