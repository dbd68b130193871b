#include "tests/support/tcDebugCapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Worker threads write debug lines too.
QMutex g_linesMutex;

// A message handler is a plain function, so the lines live outside the object.
QStringList& Lines()
{
    static QStringList lines;
    return lines;
}

void Handle(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&g_linesMutex);
    Lines() << text;
}

} // namespace

tcDebugCapture::tcDebugCapture() : m_previous(qInstallMessageHandler(&Handle))
{
    QMutexLocker lock(&g_linesMutex);
    Lines().clear();
}

tcDebugCapture::~tcDebugCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList tcDebugCapture::Take()
{
    QStringList lines;
    QMutexLocker lock(&g_linesMutex);
    lines.swap(Lines());
    return lines;
}
