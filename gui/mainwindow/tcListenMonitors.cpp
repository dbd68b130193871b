/*
 * Keeps at most one listen monitor: Start replaces the previous one, Stop deletes it, and Answer
 * passes a response on when Current() gives a monitor.
 */
#include "gui/mainwindow/tcListenMonitors.h"

#include "gui/comm/tcCommandSenders.h"

tcXpMonitor* tcListenMonitors::Start(QWidget* parent, int srcId, int dstId, int x, int y)
{
    Stop();
    m_monitor = new tcXpMonitor(m_context, parent);
    m_request = QObject::connect(m_monitor.data(), &tcXpMonitor::sig_send_listen_request,
                                 m_context.senders, &tcCommandSenders::slot_send_listen_request);
    // Comes after the connection, so a listen request emitted during this call already reaches the
    // senders.
    m_monitor->SetSource(srcId, dstId, QPoint(x, y));
    m_monitor->show();
    return m_monitor.data();
}

void tcListenMonitors::Stop()
{
    QObject::disconnect(m_request);
    delete m_monitor.data();
    m_monitor.clear();
}

void tcListenMonitors::Answer(int srcId, int streamAddress, int channelMask)
{
    if (tcXpMonitor* monitor = Current())
        monitor->slot_square_listen_response(srcId, streamAddress, channelMask);
}
