#pragma once

#include <QtGlobal>

// While it lives, the offscreen platform's warnings that it cannot pass a shown window's size
// limits on are dropped: layouts change those limits at will, as labels and trees fill, so their
// number says nothing. Every other message goes on as before. One at a time, on the test thread.
class tcOffscreenLimitsDropped
{
public:
    tcOffscreenLimitsDropped() { s_previous = qInstallMessageHandler(&Drop); }
    ~tcOffscreenLimitsDropped() { qInstallMessageHandler(s_previous); }

    tcOffscreenLimitsDropped(const tcOffscreenLimitsDropped&) = delete;
    tcOffscreenLimitsDropped& operator=(const tcOffscreenLimitsDropped&) = delete;

private:
    static void Drop(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
            return;
        s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
};
