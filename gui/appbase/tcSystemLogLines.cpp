/*
 * Stamps and tags one text line and hands it to a replaceable sender; setting the sender and
 * sending share one mutex, so neither runs during the other.
 */
#include "gui/appbase/tcSystemLogLines.h"

#include <utility>

void tcSystemLogLines::set_log_line_sender(tfLogLineSender sender)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_sender = std::move(sender);
}

QByteArray tcSystemLogLines::log_line(const QDateTime& now, const QByteArray& tag,
                                      const char* message)
{
    QByteArray line =
        "000 \"GUI     \":" + now.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz")).toLatin1() +
        ": Logger  : [" + tag + "] " + message;
    // At 1401 bytes the line becomes 1399 long, while one of exactly 1400 stays whole.
    if (line.size() > kMaxLogLine)
        line.truncate(kMaxLogLine - 1);
    return line;
}

void tcSystemLogLines::send_log_line(const QByteArray& tag, const char* message)
{
    const QByteArray line = log_line(QDateTime::currentDateTime(), tag, message);
    // Held while sending, so that the channel is not destroyed under the send.
    const std::lock_guard<std::mutex> lock(m_lock);
    // The mutex is not recursive, so a sender must not call back into this object.
    if (m_sender)
        static_cast<void>(m_sender(line.constData()));
}

void tcSystemLogLines::send_locator_log(const tcDynArray<tcString>& lines)
{
    for (int32_t i = 0; i < lines.count; ++i)
        send_log_line(QByteArray("loc:") + QByteArray::number(i).rightJustified(2, ' '),
                      lines.data[i].c_str());
}
