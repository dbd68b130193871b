// Arbitrary datagrams through the announcement header check and every announcement decoder, the
// way the receive channel hands them on: header first, then the body by packet type. Every record
// is also decoded from every body, so each decoder sees all shapes of input. What a unit says about
// itself then goes through the main window's checks of announced ids, names and addresses, and
// every body through the check that a status is whole.
#include "common/core/AnnounceMessages.h"
#include "common/core/TlvWhole.h"
#include "gui/comm/AnnouncedTrellCheck.h"

using namespace tcIddK7Gui;

namespace {

template <class R>
R DecodeAndReencode(const uint8_t* body, size_t size)
{
    R record;
    record.Decode(body, size);
    std::vector<uint8_t> out;
    record.Encode(out);
    return record;
}

template <class R>
void CheckUnit(const R& record)
{
    QString reason;
    (void)CheckAnnouncedTrell(record.unitId, record.name, reason);
    uint32_t address = 0;
    (void)TryParseIpv4Text(QString::fromStdString(record.name), address);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tcAnnounceHeader header;
    if (!tcAnnounceHeader::FromWire(data, size, header))
        return 0;
    (void)header.IsValid();
    const uint8_t* body = data + kAnnounceHeaderSize;
    const size_t length = size - kAnnounceHeaderSize;
    DecodeAndReencode<tcDstStatus>(body, length);
    DecodeAndReencode<tcSrcStatus>(body, length);
    std::string reason;
    (void)TlvBodyIsWhole<tcDstStatus>(body, length, reason);
    (void)TlvBodyIsWhole<tcSrcStatus>(body, length, reason);
    DecodeAndReencode<tcTrellDelete>(body, length);
    CheckUnit(DecodeAndReencode<tcPingCall>(body, length));
    CheckUnit(DecodeAndReencode<tcTrellAnnounce>(body, length));
    DecodeAndReencode<tcConnectRequest>(body, length);
    DecodeAndReencode<tcLockRequest>(body, length);
    DecodeAndReencode<tcSalvoFire>(body, length);
    return 0;
}
