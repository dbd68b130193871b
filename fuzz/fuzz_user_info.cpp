// The user information file as read from disk: any bytes go through the XML base and the file
// class's element table. Whatever was read must be written so that it reads back the same: the
// document built from the lists loads into equal lists.
#include "fuzz/QuietLog.h"
#include "gui/signals/tcSigUserInfo.h"

#include <QtGlobal>

#include <cstdlib>

namespace {

bool SameEntries(const std::vector<tcSigUserInfoEntry>& a, const std::vector<tcSigUserInfoEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].text != b[i].text)
            return false;
    }
    return true;
}

// Texts the writer must leave out (control characters XML cannot hold, bytes that are no UTF-8)
// or does not write (empty texts) make the first read differ from the second; the second read
// is the written form and must be a fixed point.
void CheckFixedPoint(const tcSigUserInfo& first)
{
    tcSigUserInfo second;
    if (second.LoadFromBytes(first.BuildDocument()) != 0)
        std::abort();
    tcSigUserInfo third;
    if (third.LoadFromBytes(second.BuildDocument()) != 0)
        std::abort();
    if (!SameEntries(second.DstEntries(), third.DstEntries()) ||
        !SameEntries(second.SrcEntries(), third.SrcEntries()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietLog();
    tcSigUserInfo info;
    static_cast<void>(info.LoadFromBytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size))));
    CheckFixedPoint(info);
    return 0;
}
