#pragma once

#include "logger/tcStdioOut.h"
#include "logger/tcTerminal.h"

#include <unistd.h>

#include <cstddef>
#include <memory>

// The terminal of console mode: console output goes to the process's standard output through a
// bounded queue (tcStdioOut), so an output nobody reads costs output only, and the "STDIO" thread
// runs the command lines read from its standard input.
class tcStdioTerm : public tcTerminal
{
public:
    static constexpr int kThreadPriority = -1;
    static constexpr size_t kThreadStackSize = 0x8000;

    // `outputFd` is where the text goes and `inputFd` where the command lines come from; both
    // must outlive the terminal, which closes neither. `captureFd`: as for tcStdioOut.
    explicit tcStdioTerm(std::shared_ptr<tcConsoleBase> console, int outputFd = STDOUT_FILENO,
                         int inputFd = STDIN_FILENO, int captureFd = -1);
    // The terminal of the program's console mode. Standard output becomes a pipe that the
    // terminal drains into its queue, so text that other code prints there never waits on a
    // stalled output either; the terminal writes to the real standard output, kept open until the
    // process ends. When the descriptors for that cannot be had, it writes to standard output
    // itself. Call before other threads print.
    [[nodiscard]] static std::unique_ptr<tcStdioTerm>
    over_standard_output(std::shared_ptr<tcConsoleBase> console);
    // Leaves the terminal list, then ends the reading thread and waits for it (a command it is
    // running finishes first), then writes out what is queued as far as the output takes it.
    ~tcStdioTerm() override;

    // Starts the terminal, lets the console greet it, then starts reading command lines.
    void start() override;
    // As a terminal's reset, with the filter at level 1 (info and above).
    void reset() override;
    void write(const char* text) override;
    void write_str(const tcString& text) override;

    // Whether the reading thread has ended: the input ended or could not be read, or it was never
    // started.
    [[nodiscard]] bool input_ended() const;

private:
    class tcStdioThrd;

    // Before the reading thread, which writes to it, so it is destroyed after it.
    tcStdioOut m_output;
    std::unique_ptr<tcStdioThrd> m_thread;
};
