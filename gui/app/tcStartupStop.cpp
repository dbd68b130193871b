#include "gui/app/tcStartupStop.h"

#include "gui/appbase/LogCategories.h"

#include <QApplication>
#include <QDialog>

#include <cstdio>

namespace {

// Every modal dialog, the innermost first. A dialog's own close may be refused (a box without an
// escape button), so a dialog is rejected, which ends its run whatever it shows.
void CloseModalDialogs()
{
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            return;
    }
}

} // namespace

tcStartupStop::tcStartupStop()
{
    connect(&m_signals, &tcStopSignals::sig_stop, this, &tcStartupStop::Stop);
}

void tcStartupStop::SetWindow(QWidget& window)
{
    m_window = &window;
}

void tcStartupStop::Stop(int signalNumber)
{
    qCInfo(lcApp) << "Closing on signal" << signalNumber;
    // Whoever waits for the program reads the line at once, even where the output is a file.
    std::fflush(nullptr);
    m_signal = signalNumber;
    CloseModalDialogs();
    if (m_window != nullptr)
        m_window->close();
}
