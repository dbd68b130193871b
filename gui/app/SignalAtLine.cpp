/*
 * Wraps Qt's message handler so that a log line containing a configured text raises a configured
 * signal, with both settings parsed into file-level variables before the handler that reads them
 * is installed.
 */
#include "gui/app/SignalAtLine.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <csignal>

namespace {

int s_signal = 0;
QString s_text;
QtMessageHandler s_previous = nullptr;
std::atomic<bool> s_sent{false};

void SignalAtLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    s_previous(type, context, message);
    // Any thread may log; the first line that holds the text sends the signal, once.
    if (message.contains(s_text) && !s_sent.exchange(true))
        std::raise(s_signal);
}

} // namespace

void InstallSignalAtLine()
{
    const QByteArray setting = qgetenv("HELMSVIEW_SIGNAL_AT");
    const int colon = setting.indexOf(':');
    bool number = false;
    const int signalNumber = setting.left(colon).toInt(&number);
    // Only the first colon separates: \"15:a:b\" gives signal 15 and text \"a:b\", while \"15\",
    // \"x:a\", \"0:a\" and \"15:\" install nothing.
    if (colon < 0 || !number || signalNumber <= 0 || colon + 1 == setting.size())
        return;
    s_signal = signalNumber;
    s_text = QString::fromLocal8Bit(setting.mid(colon + 1));
    s_previous = qInstallMessageHandler(SignalAtLine);
}
