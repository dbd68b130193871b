#include "tests/support/tcDebugCapture.h"

namespace {

// A message handler is a plain function, so the lines live outside the object.
QStringList& Lines()
{
    static QStringList lines;
    return lines;
}

void Handle(QtMsgType, const QMessageLogContext&, const QString& text)
{
    Lines() << text;
}

} // namespace

tcDebugCapture::tcDebugCapture() : m_previous(qInstallMessageHandler(&Handle))
{
    Lines().clear();
}

tcDebugCapture::~tcDebugCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList tcDebugCapture::Take()
{
    QStringList lines;
    lines.swap(Lines());
    return lines;
}
