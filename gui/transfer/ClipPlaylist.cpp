#include "gui/transfer/ClipPlaylist.h"

QStringList ReadClipPlaylist(const QByteArray& bytes)
{
    QStringList entries;
    for (QByteArray line : bytes.split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1);
        // With the length: the QByteArray overload ends the text at a NUL byte.
        if (!line.isEmpty())
            entries.append(QString::fromLatin1(line.constData(), line.size()));
    }
    return entries;
}

QByteArray WriteClipPlaylist(const QStringList& entries)
{
    return entries.join(QLatin1Char('\n')).toLatin1();
}

bool IsPlainClipName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0);
        if (control || u > 0xFF || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}
