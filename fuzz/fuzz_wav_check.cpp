// Any bytes as a clip file through the upload check. A refusal names the file; a file that
// passes holds at least the RIFF header, a whole 16-byte format chunk and a "data" header.
#include "gui/transfer/WavCheck.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (!buffer.open(QIODevice::ReadOnly))
        std::abort();
    const QString path = QStringLiteral("fuzz.wav");
    const QString refusal = CheckWavDevice(buffer, path);
    if (refusal.isEmpty() ? size < 44 : !refusal.endsWith(path))
        std::abort();
    return 0;
}
