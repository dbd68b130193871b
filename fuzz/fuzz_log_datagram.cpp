// Arbitrary datagrams through the log-datagram codec and the logger's line shaping, without
// sockets or files. The decoder must stay inside the datagram and end the text before any NUL;
// a decoded text encoded again must decode to the same header and text (cut to the sender's
// cap); both receivers' line shaping must take whatever text the decoder yields.
#include "common/core/LogDatagram.h"
#include "logger/tcCommLogger.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool SameHeader(const LogDatagram::tcHeader& a, const LogDatagram::tcHeader& b)
{
    return a.word2 == b.word2 && a.word4 == b.word4 && a.systemId == b.systemId;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogDatagram::tcView view;
    if (LogDatagram::Decode(data, size, view) != LogDatagram::teDecode::Ok)
        return 0;
    if (view.payloadLength != size - LogDatagram::kHeaderSize ||
        view.textLength > view.payloadLength ||
        std::memchr(view.Text(), 0, view.textLength) != nullptr)
        __builtin_trap();

    const std::string text(view.Text(), view.textLength);
    const std::vector<uint8_t> again = LogDatagram::Encode(view.header, text.c_str());
    LogDatagram::tcView back;
    const size_t kept = std::min(view.textLength, LogDatagram::kMaxText);
    if (LogDatagram::Decode(again.data(), again.size(), back) != LogDatagram::teDecode::Ok ||
        !SameHeader(back.header, view.header) || back.textLength != kept ||
        back.payloadLength != kept + 1 || std::memcmp(back.Text(), view.Text(), kept) != 0)
        __builtin_trap();

    const tcLocalTime time;
    static_cast<void>(system_log_line(view, time));
    static_cast<void>(lio_log_line(view, time));
    return 0;
}
