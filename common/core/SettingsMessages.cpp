#include "common/core/SettingsMessages.h"

#include "common/core/tcFrameHeader.h"

#include <algorithm>

namespace tcIddK7Gui {

int tcConsoleString::Decode(const uint8_t* body, size_t length)
{
    text.clear();
    if (body)
        text.assign(reinterpret_cast<const char*>(body), length);
    return 0;
}

size_t tcConsoleString::Encode(std::vector<uint8_t>& out) const
{
    // One byte of the body is kept for the closing NUL.
    constexpr size_t kMaxChars = kFrameMaxPayload - 1;
    const size_t kept = std::min(text.size(), kMaxChars);
    out.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
    out.push_back(0);
    return text.size() - kept;
}

} // namespace tcIddK7Gui
