#pragma once

#include "gui/crosspoint/tcXpMonitor.h"
#include "gui/widgets/tcPageContext.h"

#include <QMetaObject>
#include <QPointer>

class QWidget;

// The main window's listen monitor: at most one open at a time, over the crosspoint dialog that
// asked for it, linked to the hub for its listen requests and the units' answers. A monitor that
// goes with its parent is forgotten. GUI thread only.
class tcListenMonitors
{
public:
    // The hub of `context` takes the listen requests and gives the units' answers.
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

private:
    const tcPageContext m_context;
    QPointer<tcXpMonitor> m_monitor;
    QMetaObject::Connection m_request;
    QMetaObject::Connection m_response;
};
