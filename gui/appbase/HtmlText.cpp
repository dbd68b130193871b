#include "gui/appbase/HtmlText.h"

#include "common/core/tcString.h"

#include <QStringList>

QString HtmlEscaped(const QString& text)
{
    // One escaper for the whole program: the XML one already covers all five characters. It reads
    // up to the first NUL, so each NUL-separated piece goes through it and the NULs are kept.
    const QStringList pieces = text.split(QChar(0));
    QStringList escaped;
    escaped.reserve(pieces.size());
    for (const QString& piece : pieces) {
        escaped.append(XmlEscapedCopy(tcString(piece)).toQString());
    }
    return escaped.join(QChar(0));
}

QString HtmlEscapedLines(const QString& text)
{
    QString escaped = HtmlEscaped(text);
    escaped.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return escaped;
}
