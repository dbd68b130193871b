// A playlist file as a unit hands it over: any bytes are read into entries. No entry may be
// empty or hold a line end, and what was read must be written so that it reads back the same;
// every entry is also put to the plain-name rule.
#include "gui/transfer/ClipPlaylist.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QStringList entries = ReadClipPlaylist(bytes);
    for (const QString& entry : entries) {
        if (entry.isEmpty() || entry.contains(QLatin1Char('\n')) ||
            entry.endsWith(QLatin1Char('\r')))
            std::abort();
        if (IsPlainClipName(entry) && (entry.contains(QLatin1Char('/')) || entry == ".."))
            std::abort();
    }
    if (ReadClipPlaylist(WriteClipPlaylist(entries)) != entries)
        std::abort();
    return 0;
}
