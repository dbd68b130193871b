// A crosspoint save file as the operator picks it: any bytes are read without reading past them.
// What was read, written with ids in either form, reads back as the same records with no line
// left out.
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/signals/XpSaveFile.h"

#include <QBuffer>

#include <cstdlib>

namespace {

bool Read(const QByteArray& bytes, tcRestoreFile& file)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return buffer.open(QIODevice::ReadOnly | QIODevice::Text) &&
           ReadRestoreLines(buffer, file) == teRestoreFileRead::Read;
}

bool Same(const std::vector<tcRestoreRecord>& a, const std::vector<tcRestoreRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].dstId != b[i].dstId || a[i].srcId != b[i].srcId || a[i].lock != b[i].lock)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tcAppGlobalBase app;
    tcRestoreFile first;
    if (!Read(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), first))
        return 0;
    for (const bool dotted : {false, true}) {
        app.set_sig_dotted(dotted);
        QBuffer written;
        if (!written.open(QIODevice::WriteOnly | QIODevice::Text) ||
            !WriteRestoreLines(written, first.records, app))
            std::abort();
        tcRestoreFile second;
        if (!Read(written.data(), second) || second.skipped != 0 ||
            !Same(first.records, second.records))
            std::abort();
    }
    return 0;
}
