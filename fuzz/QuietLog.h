#pragma once

#include <QtGlobal>

// Inputs refused by the code under test write debug and warning lines; at fuzzing rates they are
// only noise that slows the run. Safe to call on every input: the handler is installed once.
inline void QuietLog()
{
    static const bool installed =
        (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);
    static_cast<void>(installed);
}
