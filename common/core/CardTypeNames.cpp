#include "common/core/CardTypeNames.h"

#include <array>

namespace {

// Codes 0 to 8: the models of the unit's nine I/O card kinds.
constexpr std::array<const char*, 9> kModelNames = {
    "IO-8A", "IO-8D", "IO-MIC4", "IO-MIC8", "IO-16A", "IO-16D", "IO-MADI", "IO-BNC", "IO-LOGIC",
};

// Codes 9 to 15 are reserved kinds that show their code.
constexpr std::array<const char*, 7> kReservedNames = {
    "X09", "X0A", "X0B", "X0C", "X0D", "X0E", "X0F",
};

constexpr uint16_t kAes67Code = 254;

} // namespace

const char* GetCardTypeName(uint16_t code)
{
    if (code < kModelNames.size())
        return kModelNames[code];
    if (code < kModelNames.size() + kReservedNames.size())
        return kReservedNames[code - kModelNames.size()];
    if (code == kAes67Code)
        return "AES67";
    return "Unknown";
}
