// Arbitrary datagrams through the validation and hand-over of the desktop program's UDP channels,
// the way their receive threads hand them on, without sockets. The first byte picks the channel
// (announcements, log relay, meters, or a port that no channel serves) and the rest is the
// datagram. The receivers decode what they are handed as the main window does, check that a log
// line is what the log-datagram codec reads from the same datagram and ends in its NUL, and free
// every copy.
#include "fuzz/QuietLog.h"
#include "gui/comm/tcCommAnnounce.h"

#include "gui/comm/RelayedLogLine.h"

#include "common/core/AnnounceMessages.h"
#include "common/core/LogDatagram.h"

#include <cstring>
#include <memory>

using namespace tcIddK7Gui;

namespace {

constexpr uint16_t kOwnSystem = 3;
constexpr uint16_t kRelayPort = 52010;

// The datagram being dispatched, for the receivers to check their copies against.
const uint8_t* g_datagram = nullptr;
size_t g_datagramSize = 0;

template <class R>
void Decode(const uchar* body, int length)
{
    R record;
    record.Decode(body, static_cast<size_t>(length));
}

void OnAnnouncement(ushort packetType, uchar* data, int length)
{
    const std::unique_ptr<uchar[]> owned(data);
    switch (packetType) {
    case kAnnDstStatus:
        Decode<tcDstStatus>(data, length);
        break;
    case kAnnTrellDelete:
    case kAnnTrellDelete2:
        Decode<tcTrellDelete>(data, length);
        break;
    case kAnnTrellAnnounce:
        Decode<tcTrellAnnounce>(data, length);
        break;
    case kAnnSrcStatus:
        Decode<tcSrcStatus>(data, length);
        break;
    default:
        break;
    }
}

void OnPingCall(uchar* data, int length, ushort)
{
    const std::unique_ptr<uchar[]> owned(data);
    Decode<tcPingCall>(data, length);
}

void OnLogLine(ushort, ushort, uchar* data, int length)
{
    const std::unique_ptr<uchar[]> owned(data);
    // The slot reads the line as text up to its NUL, which must lie within the copy.
    const size_t text = std::strlen(reinterpret_cast<const char*>(data));
    LogDatagram::tcView view;
    if (text > static_cast<size_t>(length) ||
        LogDatagram::Decode(g_datagram, g_datagramSize, view) != LogDatagram::teDecode::Ok ||
        static_cast<size_t>(length) != view.payloadLength || text != view.textLength ||
        std::memcmp(data, view.payload, view.payloadLength) != 0)
        __builtin_trap();
    // The window reads the line within its length: from the copy, and from the received bytes,
    // which end without a NUL.
    static_cast<void>(ParseRelayedLogLine(data, length));
    static_cast<void>(ParseRelayedLogLine(view.payload, int(view.payloadLength)));
}

struct tcChannels
{
    tcCommAnnounce announce{kOwnSystem};
    tcCommAnnounce relay{kOwnSystem};
    tcCommAnnounce meter{kOwnSystem};
    tcCommAnnounce stray{kOwnSystem};
    tcCommAnnounce* byKind[4] = {&announce, &relay, &meter, &stray};
    unsigned meterSum = 0;

    tcChannels()
    {
        QuietLog();
        announce.Configure("238.38.38.38", tcCommAnnounce::kAnnouncePort,
                           tcCommAnnounce::kModeGroup);
        relay.Configure("127.0.0.1", kRelayPort, tcCommAnnounce::kModeLoopback);
        // Reads every byte handed on, so a range beyond the datagram would be caught.
        meter.SetMeterSink([this](const uint8_t* data, int length) {
            for (int i = 0; i < length; ++i)
                meterSum += data[i];
        });
        meter.Configure("238.38.38.39", tcCommAnnounce::kMeterPort, tcCommAnnounce::kModeGroup);
        stray.Configure("238.38.38.39", tcCommAnnounce::kAnnouncePort, tcCommAnnounce::kModeGroup);
        for (tcCommAnnounce* channel : byKind) {
            QObject::connect(channel, &tcCommAnnounce::sig_announce_message, &OnAnnouncement);
            QObject::connect(channel, &tcCommAnnounce::sig_announce_message_pingCall, &OnPingCall);
            QObject::connect(channel, &tcCommAnnounce::sig_logger_message, &OnLogLine);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tcChannels channels;
    if (size == 0)
        return 0;
    g_datagram = data + 1;
    g_datagramSize = size - 1;
    channels.byKind[data[0] % 4]->Dispatch(g_datagram, g_datagramSize);
    return 0;
}
