/*
 * Serves the telnet console from one thread that runs the server, with a fixed set of terminals
 * lent to connections. A new connection takes a free terminal, a right password opens it to
 * console output and commands, typed bytes gather into lines for the command interpreter, and a
 * disconnect frees it for the next caller. Text written to a terminal goes back through the
 * server's send queue. The terminals start before the thread, and the thread has ended before they
 * are destroyed.
 */
#include "logger/tcTShell.h"

#include "common/os/tcThread.h"
#include "logger/tcCommandInterpreter.h"
#include "logger/tcConsole.h"
#include "logger/tcTelnetd.h"

#include <utility>

class tcTShell::tcTellyThrd : public tcThread
{
public:
    tcTellyThrd(tcTShell& shell, tcBaseTelnetd& server)
        : tcThread("TELLY", BelowNormal, kTellyStackSize), m_shell(shell), m_server(server)
    {}

    // run() does not look at the stop flag itself, so the server must be told as well.
    void stop() override
    {
        tcThread::stop();
        m_server.stop();
    }

protected:
    void run() override { static_cast<void>(m_server.run(m_shell.callbacks())); }

private:
    tcTShell& m_shell;
    tcBaseTelnetd& m_server;
};

tcTShell::tcShellConn::tcShellConn(std::shared_ptr<tcConsoleBase> console, tcBaseTelnetd& server)
    : tcTerminal(std::move(console), 0), m_server(server)
{
    // Withheld until on_check_password allows it, so neither a free terminal nor one still at the
    // login gets console output.
    set_output_allowed(false);
}

tcTShell::tcShellConn::~tcShellConn()
{
    // Done while this class's write() and m_server are still there for anyone who reaches the
    // terminal through the list.
    leave_terminal_list();
}

void tcTShell::tcShellConn::reset()
{
    tcTerminal::reset();
    set_filter_mask(1);
}

void tcTShell::tcShellConn::write(const char* text)
{
    if (!m_conn)
        return;
    tcString lines(text);
    // Callers pass bare line feeds: a text that already holds "\r\n" would go out as "\r\r\n".
    lines.Replace("\n", "\r\n");
    // A connection whose queue is full loses the text; the printing thread never waits.
    static_cast<void>(m_server.send_data(*m_conn, lines.c_str()));
}

void tcTShell::tcShellConn::write_str(const tcString& text)
{
    write(text.c_str());
}

void tcTShell::tcShellConn::attach(tcTelnetConn& conn)
{
    m_conn = &conn;
    m_inUse = true;
    m_linePos = 0;
    reset();
    // A command needs a bit in common with the level, so 0 lets none run before the login.
    set_access_level(0);
}

void tcTShell::tcShellConn::detach()
{
    // Once output is withheld no other thread writes here, so the connection can go.
    set_output_allowed(false);
    m_inUse = false;
    m_linePos = 0;
    m_conn = nullptr;
}

void tcTShell::tcShellConn::edit(uint8_t byte)
{
    // Telnet sends Enter as CR LF or CR NUL; ending the line at the second byte suits both.
    if (byte == 0 || byte == '\n') {
        end_line();
    } else if (byte == tcTelnetCode::kBackspace || byte == tcTelnetCode::kDelete) {
        if (m_linePos > 0) {
            --m_linePos;
            // Takes the cursor to stand on the erased character already: the space blanks it, the
            // backspace returns to its column.
            write(" \b");
        }
    } else if (tcTelnetCode::printable(byte) && m_linePos < kLineSize - 1) {
        // Once the buffer is full, further characters are dropped until a backspace makes room or
        // the line ends.
        m_line[m_linePos++] = static_cast<char>(byte);
    }
}

void tcTShell::tcShellConn::end_line()
{
    const tcString line(m_line, m_linePos);
    m_linePos = 0;
    if (line == "exit") {
        m_server.close_conn(*m_conn);
        return;
    }
    // Runs inside the server's callback on the TELLY thread, so a long command holds up the other
    // connections too.
    tcCommandInterpreter::execute(*this, line.c_str(), true);
    write("-> ");
}

tcTShell::tcTShell(std::unique_ptr<tcBaseTelnetd> server, int connections,
                   std::shared_ptr<tcConsoleBase> console, tcShellAccounts accounts)
    : m_server(std::move(server)), m_accounts(std::move(accounts))
{
    // The terminals keep a reference to the server, so it is taken from m_server; the parameter
    // was emptied by the move.
    for (int i = 0; i < connections; ++i)
        m_conns.push_back(std::make_unique<tcShellConn>(console, *m_server));
    m_thread = std::make_unique<tcTellyThrd>(*this, *m_server);
}

tcTShell::~tcTShell()
{
    m_thread->stop();
    // Waited for however long a command in progress takes: the thread uses this shell and its
    // server, and one that has not yet reached its run would call it on a thread object already
    // half destroyed.
    m_thread->wait_finished();
    // Freed explicitly, ahead of the server and terminals it refers to, whatever the order of the
    // members.
    m_thread.reset();
}

int tcTShell::start()
{
    // The terminals first: once the thread runs, only it touches them.
    for (const auto& shellConn : m_conns)
        shellConn->start();
    return m_thread->start();
}

tcTelnetCallbacks tcTShell::callbacks()
{
    // The callbacks capture this shell, which is why the destructor waits for the thread to
    // finish.
    tcTelnetCallbacks result;
    result.newConnection = [this](tcTelnetConn& conn) { return on_new_connection(conn); };
    result.checkUserName = [this](tcTelnetConn&, const char* userName) {
        return m_accounts.has_user(userName);
    };
    result.checkPassword = [this](tcTelnetConn& conn, const char* password) {
        return on_check_password(conn, password);
    };
    result.disconnect = [this](tcTelnetConn& conn) { on_disconnect(conn); };
    result.character = [this](tcTelnetConn& conn, uint8_t byte) { on_character(conn, byte); };
    return result;
}

tcTShell::tcShellConn* tcTShell::find_attached(const tcTelnetConn& conn) const
{
    for (const auto& shellConn : m_conns) {
        if (shellConn->attached_to(conn))
            return shellConn.get();
    }
    // A connection that on_new_connection turned away has no terminal, so callers must expect
    // null.
    return nullptr;
}

int tcTShell::on_new_connection(tcTelnetConn& conn)
{
    for (const auto& shellConn : m_conns) {
        if (!shellConn->in_use()) {
            shellConn->attach(conn);
            // Sent past write(), as the text already has its carriage returns.
            static_cast<void>(m_server->send_data(conn, "Please log in...\r\n"));
            return 0;
        }
    }
    return -1;
}

bool tcTShell::on_check_password(tcTelnetConn& conn, const char* password)
{
    tcShellConn* shellConn = find_attached(conn);
    const tcShellAccount* account = m_accounts.check_password(conn.userName, password);
    if (!shellConn || !account)
        return false;
    tcString welcome;
    welcome.Format("\r\nWelcome %s\r\n\n", conn.userName);
    // Queued while output is still withheld, so no console text gets in before the greeting.
    m_server->send_data(conn, welcome.c_str());
    shellConn->reset();
    shellConn->set_access_level(account->accessLevel);
    // From here on the terminal receives console output.
    shellConn->set_output_allowed(true);
    shellConn->console().on_attach(*shellConn);
    // Set last, so the filter is 1 whatever on_attach did to it.
    shellConn->set_filter_mask(1);
    return true;
}

void tcTShell::on_disconnect(tcTelnetConn& conn)
{
    if (tcShellConn* shellConn = find_attached(conn))
        shellConn->detach();
}

void tcTShell::on_character(tcTelnetConn& conn, uint8_t byte)
{
    if (tcShellConn* shellConn = find_attached(conn))
        shellConn->edit(byte);
}
