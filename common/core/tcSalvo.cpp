#include "common/core/tcSalvo.h"

#include "common/core/TextHelpers.h"

#include <algorithm>
#include <cstring>

std::string tcSalvo::DefaultName(uint16_t number)
{
    return FormatStd("Salvo%3u", static_cast<unsigned>(number) + 1);
}

void tcSalvo::SetName(const std::string& text)
{
    const std::string bounded = CopyBounded(text.c_str());
    std::memset(name, 0, sizeof(name));
    std::memcpy(name, bounded.data(), std::min(bounded.size(), sizeof(name) - 1));
}

std::string tcSalvo::GetName() const
{
    // The field may have been filled directly; never read past its last byte.
    return std::string(name, strnlen(name, sizeof(name)));
}
