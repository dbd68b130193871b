/*
 * Holds the encoding and decoding steps that a plain field list cannot express: size limits,
 * NUL-ended name blocks and chunking.
 */
#include "common/core/DeviceMessages.h"

namespace tcIddK7Gui {

int tcVisibility::Encode(std::vector<uint8_t>& out) const
{
    TlvEncodeFields(*this, out);
    const auto fits = [](const std::vector<uint32_t>& ids) {
        return ids.size() * 4 <= kTlvMaxValue;
    };
    // The arrays are tested apart from the total, because a body whose oversized array was left
    // out could look small enough.
    return fits(visibleSrcIds) && fits(notVisibleSrcIds) && out.size() < kFrameMaxPayload ? 0 : -1;
}

// The bytes A, B, NUL, NUL, C add "AB" and an empty name. A name cannot continue into the next
// block, since the partial text is local to this call.
void tcApNameList::AppendNames(const tcTlvElement& e, std::vector<std::string>& names)
{
    // Bytes after the last NUL belong to no finished name and are dropped.
    std::string current;
    for (size_t i = 0; i < e.head.length; ++i) {
        const char c = static_cast<char>(e.value[i]);
        if (c != 0) {
            current += c;
            continue;
        }
        names.push_back(current);
        current.clear();
    }
}

void tcApNameList::PutNames(std::vector<uint8_t>& out, const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    std::vector<uint8_t> block;
    for (const std::string& name : names) {
        block.insert(block.end(), name.begin(), name.end());
        block.push_back(0);
    }
    TlvWrite(out, 256, block);
}

size_t tcAES67Visible::Encode(std::vector<uint8_t>& out) const
{
    std::vector<uint8_t> head;
    if (firstChunk)
        TlvPutBool(head, kElemReplaceAll, replaceAll);
    // The layout also supplies the element numbers that Fields uses, which keeps writing and
    // reading in step.
    return TlvEncodeChunk(out, head, kLayout, firstChunk, entries,
                          [](const tcAES67VisEntry& entry, std::vector<uint8_t>& inner) {
                              TlvEncodeFields(entry, inner);
                              return true;
                          });
}

} // namespace tcIddK7Gui
