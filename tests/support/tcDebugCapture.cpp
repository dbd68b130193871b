/*
 * Collects Qt's log output through a process-wide message handler into one shared list. The
 * constructor installs the handler and empties the list, the two take calls drain it, and the
 * destructor puts the previous handler back. A mutex guards each access to the list, as lines may
 * arrive from several threads.
 */
#include "tests/support/tcDebugCapture.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Worker threads write debug lines too.
QMutex g_linesMutex;

struct tcLine
{
    QtMsgType type;
    QString category;
    QString text;
};

// A message handler is a plain function, so the lines live outside the object.
QList<tcLine>& Lines()
{
    static QList<tcLine> lines;
    return lines;
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QMutexLocker lock(&g_linesMutex);
    Lines().append({type, QString::fromLatin1(context.category), text});
}

QList<tcLine> TakeLines()
{
    QList<tcLine> lines;
    QMutexLocker lock(&g_linesMutex);
    // Swapping under the lock takes the lines and empties the list in one step, so a line written
    // meanwhile waits for the next take.
    lines.swap(Lines());
    return lines;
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
    QStringList texts;
    for (const tcLine& line : TakeLines())
        texts << line.text;
    return texts;
}

QStringList tcDebugCapture::TakeWarnings(const char* category)
{
    QStringList texts;
    for (const tcLine& line : TakeLines()) {
        if (line.type == QtWarningMsg && line.category == QLatin1String(category))
            texts << line.text;
    }
    return texts;
}
