#pragma once

#include "gui/crosspoint/tcXpMonitor.h"
#include "gui/widgets/tcPageContext.h"

#include <QMetaObject>
#include <QPointer>

class QWidget;

// The main window's listen monitor: at most one open at a time, over the crosspoint dialog that
// asked for it. Its listen requests go to the senders; the units' answers reach it through
// Answer. A monitor that goes with its parent is forgotten. GUI thread only.
class tcListenMonitors
{
public:
    // The senders of `context` take the listen requests.
    explicit tcListenMonitors(const tcPageContext& context) : m_context(context) {}
    ~tcListenMonitors() { Stop(); }
    tcListenMonitors(const tcListenMonitors&) = delete;
    tcListenMonitors& operator=(const tcListenMonitors&) = delete;

    // Closes an open monitor, then opens one for the source and destination (-1: none) at the
    // global position (x, y).
    tcXpMonitor* Start(QWidget* parent, int srcId, int dstId, int x, int y);
    void Stop();
    // The open monitor, or null.
    tcXpMonitor* Current() const { return m_monitor.data(); }
    // A unit's answer to a listen request, for the open monitor; nothing while none is open.
    void Answer(int srcId, int streamAddress, int channelMask);

private:
    const tcPageContext m_context;
    QPointer<tcXpMonitor> m_monitor;
    QMetaObject::Connection m_request;
};
