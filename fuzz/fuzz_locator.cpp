// Locator datagrams as the transport receives them: the parser finds the messages and the record
// and removal decoders read their payloads. The first byte chooses whether the rest is a whole
// datagram (even) or a bare payload handed to the decoders directly (odd), so the decoders are
// explored without the fuzzer having to find a valid header checksum first. Besides the
// sanitizers' checks, a decoded record must re-encode to a fixed point: encoding, decoding and
// encoding again gives the same bytes.
#include "common/core/LocatorMessages.h"
#include "common/core/tcLocatorFrame.h"

#include <cstdlib>
#include <cstring>

using namespace IddTlnxLocator;

namespace {

void CheckRecord(const tcDevInfo& record)
{
    tcDynArray<uint8_t> first;
    record.Encode(first);
    tcDevInfo again;
    if (again.Decode(first.data, static_cast<size_t>(first.count)) != 0)
        std::abort();
    tcDynArray<uint8_t> second;
    again.Encode(second);
    if (first.count != second.count ||
        (first.count > 0 && std::memcmp(first.data, second.data, first.count) != 0))
        std::abort();
    (void)record.IdentityCrc();
    (void)record.ComputeCrc();
    (void)DumpLocatorDevInfo(record);
}

void DecodePayload(uint16_t type, const uint8_t* payload, size_t length)
{
    if (type == kMsgDevRemoved) {
        tcDevRemovedMsg removed;
        removed.Decode(payload, length);
        return;
    }
    tcDevInfoMsg message;
    if (message.Decode(payload, length) == 0)
        CheckRecord(message.record);
}

class Receiver : public tcRxParser
{
protected:
    void OnMessage(const tcHeader& header, const uint8_t* payload, uint16_t length,
                   uint32_t) override
    {
        if (!header.IsValid() || length != header.payloadLength || length > kMaxPayload)
            std::abort();
        DecodePayload(header.type, payload, length);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool bare = data[0] & 1;
    // A copy of exactly the received size, so any read past it is caught.
    const size_t length = size - 1;
    uint8_t* bytes = new uint8_t[length];
    if (length > 0)
        std::memcpy(bytes, data + 1, length);
    if (bare) {
        DecodePayload(data[0] & 2 ? kMsgDevRemoved : kMsgDevInfo, bytes, length);
    } else {
        Receiver receiver;
        receiver.Reset();
        receiver.Feed(bytes, length, 0x0A000001);
    }
    delete[] bytes;
    return 0;
}
