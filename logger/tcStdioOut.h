#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The console output of console mode on its way to standard output. Printing threads only queue
// their text; a thread of its own ("STDOUT") writes it out when the output takes it. Standard
// output that nobody reads (a pager left waiting, a terminal stopped with Ctrl-S) so never holds
// a printing thread, and with it reception or the stop. The queue is bounded: text that does not
// fit is dropped whole and counted, and once there is room again one "[n lines dropped]" line
// says so before the next text.
//
// Text written straight to standard output elsewhere (printf) takes the same way when standard
// output is made a pipe that this object drains (`captureFd`).
class tcStdioOut
{
public:
    static constexpr size_t kDefaultLimit = 64 * 1024;
    // How long the destructor lets queued text go out while the output takes nothing.
    static constexpr int kDrainMs = 500;

    // `fd` must outlive this object, which never closes it. `captureFd`, when not -1, is the
    // non-blocking read end of a pipe whose bytes are queued as they come; it is owned.
    explicit tcStdioOut(int fd, size_t limit = kDefaultLimit, int captureFd = -1);
    // Writes out what is queued while the output keeps taking it, then ends the thread.
    ~tcStdioOut();
    tcStdioOut(const tcStdioOut&) = delete;
    tcStdioOut& operator=(const tcStdioOut&) = delete;

    // 0, or -1 when the thread could not be started (the text then stays queued, within the
    // bound).
    [[nodiscard]] int start();
    // Queues the text, or drops it when it does not fit; never waits for the output. Any thread.
    void write(const std::string& text);

private:
    class tcWriterThrd;

    // Holds the queue too: a thread still caught in a write when the destructor gives up on it is
    // left running with everything it uses.
    std::unique_ptr<tcWriterThrd> m_thread;
};
