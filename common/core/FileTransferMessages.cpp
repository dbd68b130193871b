#include "common/core/FileTransferMessages.h"

namespace tcIddK7Gui {

void tcFileXData::ReadBlock(const tcTlvElement& e, std::vector<uint8_t>& block)
{
    // The element's own length is the only length there is: a block is never copied by a count
    // taken from elsewhere in the message.
    if (e.head.length <= kMaxBlock)
        TlvRead(e, block);
    else
        block.clear();
}

void tcFileXData::WriteBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& block)
{
    TlvWrite(out, 145, block);
}

} // namespace tcIddK7Gui
