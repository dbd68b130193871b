/*
 * Turns playlist bytes into Latin-1 entries and back, and tells beforehand whether one more entry
 * would still fit the limits that reading enforces. The file reader only fetches bytes and leaves
 * the parsing to the byte reader, so its bool speaks of I/O and its limit of content. No state is
 * kept between calls.
 */
#include "gui/transfer/ClipPlaylist.h"

#include <QFile>

teClipPlaylistLimit ReadClipPlaylist(const QByteArray& bytes, QStringList& entries)
{
    entries.clear();
    if (bytes.size() > kClipPlaylistMaxBytes)
        return teClipPlaylistLimit::kBytes;
    // Lines collect here and reach the caller only by the swap at the end, so a limit hit midway
    // leaves the caller's list empty.
    QStringList read;
    int start = 0;
    while (start < bytes.size()) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // Taken before the trim moves the end. For "a", CR, CR, LF the LF is at 3, so the next
        // line starts at 4 while the entry shrinks to "a".
        const int next = end + 1;
        while (end > start && bytes.at(end - 1) == '\r')
            --end;
        const int length = end - start;
        if (length > kClipPlaylistMaxLine)
            return teClipPlaylistLimit::kLine;
        if (length > 0) {
            if (read.size() == kClipPlaylistMaxEntries)
                return teClipPlaylistLimit::kEntries;
            // With the length: a NUL byte stays in the entry.
            read.append(QString::fromLatin1(bytes.constData() + start, length));
        }
        start = next;
    }
    entries.swap(read);
    return teClipPlaylistLimit::kNone;
}

bool ReadClipPlaylistFile(const QString& path, QStringList& entries, teClipPlaylistLimit& over)
{
    entries.clear();
    over = teClipPlaylistLimit::kNone;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than a playlist may hold tells an over-long file without reading it all.
    const QByteArray bytes = file.read(qint64(kClipPlaylistMaxBytes) + 1);
    // A failed read also gives an empty or short array, which would otherwise pass for a shorter
    // playlist.
    if (file.error() != QFileDevice::NoError)
        return false;
    over = ReadClipPlaylist(bytes, entries);
    return true;
}

QByteArray WriteClipPlaylist(const QStringList& entries)
{
    return entries.join(QLatin1Char('\n')).toLatin1();
}

teClipPlaylistLimit ClipPlaylistLimitAdding(const QStringList& entries, const QString& name)
{
    if (name.size() > kClipPlaylistMaxLine)
        return teClipPlaylistLimit::kLine;
    if (entries.size() >= kClipPlaylistMaxEntries)
        return teClipPlaylistLimit::kEntries;
    // Latin-1, one byte a character; each entry already there gains the line feed before the new.
    qint64 bytes = name.size();
    // Adding "c.wav" to "a.wav" and "b.wav" counts 5 + 6 + 6 = 17 bytes, the exact length of the
    // joined file.
    for (const QString& entry : entries)
        bytes += entry.size() + 1;
    return bytes > kClipPlaylistMaxBytes ? teClipPlaylistLimit::kBytes : teClipPlaylistLimit::kNone;
}

bool IsPlainClipName(const QString& name)
{
    if (name.isEmpty() || name.size() > kClipPlaylistMaxLine || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u < 0x20 || u > 0x7E || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}
