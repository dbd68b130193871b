// The meter layout file as read from disk: any bytes go through the XML base and the file class's
// element table. Whatever was read is written so that it reads back the same: the document built
// from the map loads into an equal map, and building it again gives the same bytes.
#include "fuzz/QuietLog.h"
#include "gui/signals/tcSysMeterInfo.h"

#include <QtGlobal>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietLog();
    tcSysMeterInfo first;
    static_cast<void>(first.LoadFromBytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size))));
    const QByteArray document = first.BuildDocument();
    tcSysMeterInfo second;
    if (second.LoadFromBytes(document) != 0 || second.GetMeters() != first.GetMeters() ||
        second.BuildDocument() != document)
        std::abort();
    return 0;
}
