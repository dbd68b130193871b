#pragma once

#include <QString>

#include <cstdint>

// How a proxy learns the MAC address of its unit's spare processor, which only the device locator
// lists. The hub implements it and hands it to every proxy it creates; a proxy without one finds
// nothing. GUI thread.
class tcBackupCpuLookup
{
public:
    // The MAC text of the locator's record for the spare processor at `address`; false when the
    // locator lists none.
    [[nodiscard]] virtual bool FindBackupCpuMac(uint32_t address, QString& macText) const = 0;

protected:
    ~tcBackupCpuLookup() = default;
};
