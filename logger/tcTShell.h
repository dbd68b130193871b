#pragma once

#include "logger/tcShellAccounts.h"
#include "logger/tcTerminal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class tcBaseTelnetd;
struct tcTelnetCallbacks;
struct tcTelnetConn;

// The debug console over telnet: one console terminal per telnet connection, the login against
// the configured accounts, the command line editor, and the "TELLY" thread that runs the server.
//
// A connection's terminal receives console output only from a successful login until the
// connection ends, so nothing of the console reaches a peer that has not logged in.
//
// Threads: the server, the login, the line editor and the commands all run on the "TELLY" thread;
// console output of other threads only queues on the connection (see tcBaseTelnetd).
class tcTShell
{
public:
    static constexpr int kLineSize = 80;
    static constexpr size_t kTellyStackSize = 0x8000;

    // The console terminal of one telnet connection.
    class tcShellConn : public tcTerminal
    {
    public:
        tcShellConn(std::shared_ptr<tcConsoleBase> console, tcBaseTelnetd& server);
        ~tcShellConn() override;

        // As a terminal's reset, with the filter at level 1.
        void reset() override;
        // Every "\n" is sent as "\r\n"; nothing is sent while no connection is attached. Any
        // thread.
        void write(const char* text) override;
        void write_str(const tcString& text) override;

        bool in_use() const { return m_inUse; }
        bool attached_to(const tcTelnetConn& conn) const { return m_conn == &conn; }
        // Takes the connection for a login, at access level 0. Console output stays withheld until
        // the login has succeeded.
        void attach(tcTelnetConn& conn);
        // Withholds console output again, then lets the connection go.
        void detach();
        // One byte of the command line: a line feed or NUL runs the line, "exit" ends the
        // connection.
        void edit(uint8_t byte);

    private:
        void end_line();

        tcBaseTelnetd& m_server;
        tcTelnetConn* m_conn = nullptr;
        bool m_inUse = false;
        int m_linePos = 0;
        char m_line[kLineSize] = {};
    };

    // The shell owns the server. `connections` terminals share `console`; `accounts` are the only
    // ones that log in.
    tcTShell(std::unique_ptr<tcBaseTelnetd> server, int connections,
             std::shared_ptr<tcConsoleBase> console, tcShellAccounts accounts);
    // Stops the server, which closes every connection, and waits until the "TELLY" thread has
    // ended, however long a command in progress takes.
    ~tcTShell();
    tcTShell(const tcTShell&) = delete;
    tcTShell& operator=(const tcTShell&) = delete;

    // Starts the terminals (in the terminal list, output withheld) and the "TELLY" thread. 0, or
    // -1 when the thread could not be started. A server that cannot listen ends the thread; the
    // rest of the program runs on.
    [[nodiscard]] int start();

    tcBaseTelnetd& server() const { return *m_server; }

private:
    class tcTellyThrd;

    tcTelnetCallbacks callbacks();
    tcShellConn* find_attached(const tcTelnetConn& conn) const;
    int on_new_connection(tcTelnetConn& conn);
    bool on_check_password(tcTelnetConn& conn, const char* password);
    void on_disconnect(tcTelnetConn& conn);
    void on_character(tcTelnetConn& conn, uint8_t byte);

    std::unique_ptr<tcBaseTelnetd> m_server;
    tcShellAccounts m_accounts;
    std::vector<std::unique_ptr<tcShellConn>> m_conns;
    std::unique_ptr<tcTellyThrd> m_thread;
};
