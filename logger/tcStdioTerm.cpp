#include "logger/tcStdioTerm.h"

#include "common/core/SharedHelpers.h"
#include "common/os/tcThread.h"
#include "logger/tcCommandInterpreter.h"
#include "logger/tcConsole.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// How often a thread waiting for input looks at its stop flag.
constexpr int kTermPollMs = 100;

// Cuts input bytes into command lines. A line ends at a line feed and is cut at its first carriage
// return; of a line longer than the interpreter takes, the rest up to its end is dropped, so it
// never runs as a command of its own.
class tcLineCutter
{
public:
    // True with a finished line, perhaps empty, in `line` once `byte` ends one.
    [[nodiscard]] bool add(char byte, std::string& line)
    {
        if (byte != '\n') {
            if (m_line.size() < static_cast<size_t>(tcCommandInterpreter::kMaxLineLength))
                m_line.push_back(byte);
            return false;
        }
        take(line);
        return true;
    }

    // The unfinished line at the end of the input, if it holds anything.
    [[nodiscard]] bool take_rest(std::string& line)
    {
        if (m_line.empty())
            return false;
        take(line);
        return true;
    }

private:
    void take(std::string& line)
    {
        line = m_line.substr(0, m_line.find('\r'));
        m_line.clear();
    }

    std::string m_line;
};

} // namespace

class tcStdioTerm::tcStdioThrd : public tcThread
{
public:
    tcStdioThrd(tcStdioTerm& terminal, int inputFd)
        : tcThread("STDIO", kThreadPriority, kThreadStackSize), m_terminal(terminal),
          m_inputFd(inputFd)
    {}

protected:
    void run() override
    {
        m_terminal.write("-> ");
        tcLineCutter cutter;
        std::string line;
        char bytes[256];
        while (!stop_requested()) {
            pollfd waiting{m_inputFd, POLLIN, 0};
            const int ready = poll(&waiting, 1, kTermPollMs);
            if (ready == 0 || (ready < 0 && errno == EINTR))
                continue;
            const ssize_t count = ready < 0 ? -1 : read(m_inputFd, bytes, sizeof(bytes));
            if (count < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (count <= 0) {
                // The input has ended (or cannot be read): run what is left and stop reading,
                // rather than retry at once for ever.
                if (cutter.take_rest(line))
                    run_line(line);
                return;
            }
            for (ssize_t i = 0; i < count && !stop_requested(); ++i) {
                if (cutter.add(bytes[i], line))
                    run_line(line);
            }
        }
    }

private:
    void run_line(const std::string& line)
    {
        tcCommandInterpreter::execute(m_terminal, line.c_str(), true);
        m_terminal.write("-> ");
    }

    tcStdioTerm& m_terminal;
    int m_inputFd;
};

tcStdioTerm::tcStdioTerm(std::shared_ptr<tcConsoleBase> console, int outputFd, int inputFd,
                         int captureFd)
    : tcTerminal(std::move(console), 7), m_output(outputFd, tcStdioOut::kDefaultLimit, captureFd),
      m_thread(std::make_unique<tcStdioThrd>(*this, inputFd))
{}

std::unique_ptr<tcStdioTerm>
tcStdioTerm::over_standard_output(std::shared_ptr<tcConsoleBase> console)
{
    const int output = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    int capture[2] = {-1, -1};
    if (output < 0 || ::pipe2(capture, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (output >= 0)
            ::close(output);
        return std::make_unique<tcStdioTerm>(std::move(console));
    }
    std::fflush(stdout);
    // The write end as descriptor 1 loses O_CLOEXEC but keeps O_NONBLOCK, which belongs to the
    // pipe's own file: a full pipe makes printf drop its text instead of waiting.
    if (::dup2(capture[1], STDOUT_FILENO) < 0) {
        ::close(output);
        ::close(capture[0]);
        ::close(capture[1]);
        return std::make_unique<tcStdioTerm>(std::move(console));
    }
    ::close(capture[1]);
    // Each line goes out as it is printed, as on a terminal, not when a block is full.
    static_cast<void>(std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ));
    return std::make_unique<tcStdioTerm>(std::move(console), output, STDIN_FILENO, capture[0]);
}

tcStdioTerm::~tcStdioTerm()
{
    leave_terminal_list();
    m_thread->stop();
    // A thread that has not ended by then is left to the thread object's own destruction.
    static_cast<void>(m_thread->wait_finished_for(tcThread::kStopWaitMs));
}

void tcStdioTerm::start()
{
    if (m_output.start() != 0)
        LogError("tcStdioTerm: the STDOUT thread could not be started.\n");
    tcTerminal::start();
    console().on_attach(*this);
    if (m_thread->start() != 0)
        LogError("tcStdioTerm: the STDIO thread could not be started.\n");
}

void tcStdioTerm::reset()
{
    tcTerminal::reset();
    set_filter_mask(1);
}

void tcStdioTerm::write(const char* text)
{
    // Written as data, never as a format: a "%" in the text stays as it is.
    m_output.write(text);
}

void tcStdioTerm::write_str(const tcString& text)
{
    write(text.c_str());
}

bool tcStdioTerm::input_ended() const
{
    return m_thread->is_finished();
}
