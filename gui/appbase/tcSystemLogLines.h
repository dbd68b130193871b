#pragma once

#include "common/core/tcDynArray.h"
#include "common/core/tcString.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>
#include <mutex>

// The program's own lines for the logger's system log, sent through whatever the main window
// names while its announce channel is open. Any thread.
class tcSystemLogLines
{
public:
    // A line of the program is cut to one less than this when longer.
    static constexpr int kMaxLogLine = 1400;

    // Sends the line as 8-bit text to the logger's system log; true when it was sent whole.
    using tfLogLineSender = std::function<bool(const char* line)>;
    // The main window's announce channel sends the lines while it is open; an empty sender (set
    // before the channel goes) drops them.
    void set_log_line_sender(tfLogLineSender sender);
    // One line of the program in the system log, stamped with the local time and `tag`; nothing
    // without a sender.
    void send_log_line(const QByteArray& tag, const char* message);
    // A log block of the locator client, one line each, tagged "loc: 0", "loc: 1", ...
    void send_locator_log(const tcDynArray<tcString>& lines);
    // The line send_log_line sends at `now`.
    [[nodiscard]] static QByteArray log_line(const QDateTime& now, const QByteArray& tag,
                                             const char* message);

private:
    // Guards the sender, which other threads call while the main window may remove it.
    std::mutex m_lock;
    tfLogLineSender m_sender;
};
