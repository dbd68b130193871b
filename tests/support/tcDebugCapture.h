#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the debug output of every thread while it lives, so a test can say what was written and
// that nothing else was. Only one may live at a time.
class tcDebugCapture
{
public:
    tcDebugCapture();
    ~tcDebugCapture();

    tcDebugCapture(const tcDebugCapture&) = delete;
    tcDebugCapture& operator=(const tcDebugCapture&) = delete;

    // The lines written since construction or the last Take, and forgets them.
    QStringList Take();
    // Of those lines, the warnings of the logging category named `category`; forgets all lines.
    QStringList TakeWarnings(const char* category);

private:
    QtMessageHandler m_previous;
};
