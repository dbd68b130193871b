#pragma once

#include "common/platform/tcStopSignals.h"

#include <QObject>
#include <QPointer>

class QWidget;

// SIGINT and SIGTERM from the first moment of Helmsview's start to its end, as the operator's
// close: the open modal dialogs close at once; the main window, once the start has handed it over
// (SetWindow), closes as well, so that its close sequence saves the program's state. Before that,
// the stop is kept: the start asks for it (Asked) after each of its steps and goes no further. A
// SIGINT that was ignored when the program started (a script's background program has it so)
// counts as well. Made right after the application object, one per process; GUI thread only.
class tcStartupStop : public QObject
{
    Q_OBJECT

public:
    tcStartupStop();

    // False when the signals end the program at once, without the close sequence.
    [[nodiscard]] bool IsValid() const { return m_signals.IsValid(); }
    // Whether a stop came.
    [[nodiscard]] bool Asked() const { return m_signal != 0; }
    // The main window, built: a stop from now on closes it.
    void SetWindow(QWidget& window);

private:
    void Stop(int signalNumber);

    tcStopSignals m_signals;
    QPointer<QWidget> m_window;
    int m_signal = 0;
};
