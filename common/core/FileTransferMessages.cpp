#include "common/core/FileTransferMessages.h"

namespace tcIddK7Gui {

void tcFileXData::ReadBlock(const tcTlvElement& e, tcFileXData& data)
{
    // The element's own length is the only length there is: a block is never copied by a count
    // taken from elsewhere in the message.
    if (e.head.length <= kMaxBlock) {
        TlvRead(e, data.block);
    } else {
        data.block.clear();
        data.blockTooLong = true;
    }
}

void tcFileXData::WriteBlock(std::vector<uint8_t>& out, const tcFileXData& data)
{
    TlvWrite(out, 145, data.block);
}

} // namespace tcIddK7Gui
