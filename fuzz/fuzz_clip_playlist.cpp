// A playlist file as a unit hands it over: any bytes are read into entries, or refused whole as
// past a limit. No entry may be empty, hold a line end or pass the line limit, nor may there be
// more entries than a track number carries; what was read must be written so that it reads back
// the same, and the adding rule must take its last entry after the others; every entry is also
// put to the plain-name rule, which takes only names of the same bytes in Latin-1 and UTF-8.
#include "gui/transfer/ClipPlaylist.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QStringList entries;
    const teClipPlaylistLimit over = ReadClipPlaylist(bytes, entries);
    if (over != teClipPlaylistLimit::kNone) {
        if (!entries.isEmpty())
            std::abort();
        return 0;
    }
    if (entries.size() > kClipPlaylistMaxEntries)
        std::abort();
    for (const QString& entry : entries) {
        if (entry.isEmpty() || entry.size() > kClipPlaylistMaxLine ||
            entry.contains(QLatin1Char('\n')) || entry.endsWith(QLatin1Char('\r')))
            std::abort();
        // A plain name is spelled by the same bytes in the playlist and in an FTP path.
        if (IsPlainClipName(entry) && (entry.contains(QLatin1Char('/')) || entry == ".." ||
                                       entry.toLatin1() != entry.toUtf8()))
            std::abort();
    }
    const QByteArray written = WriteClipPlaylist(entries);
    QStringList reread;
    if (written.size() > kClipPlaylistMaxBytes ||
        ReadClipPlaylist(written, reread) != teClipPlaylistLimit::kNone || reread != entries)
        std::abort();
    // Adding the last entry back to the others is judged as the list that was read.
    if (!entries.isEmpty()) {
        const QStringList others = entries.mid(0, entries.size() - 1);
        if (ClipPlaylistLimitAdding(others, entries.last()) != teClipPlaylistLimit::kNone)
            std::abort();
    }
    return 0;
}
