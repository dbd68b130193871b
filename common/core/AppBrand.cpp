/*
 * Holds one process-wide atomic flag that threads can read without a lock.
 */
#include "common/core/AppBrand.h"

#include <atomic>

namespace {

std::atomic<bool> g_secondBrand{false};

} // namespace

void SetSecondBrand(bool secondBrand)
{
    g_secondBrand.store(secondBrand);
}

bool IsSecondBrand()
{
    return g_secondBrand.load();
}
