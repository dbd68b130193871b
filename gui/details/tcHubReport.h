#pragma once

#include "common/core/tcString.h"

#include <cstdint>

class tcDbController;
class tcSquareManager;

// The pieces of the detail pages that draw on the whole system rather than one proxy: the signal
// summary of one direction and the page of one AES67 device. HTML for the details pane, every
// text that a unit reported escaped. GUI thread only.
class tcHubReport
{
public:
    explicit tcHubReport(const tcSquareManager& hub) : m_hub(hub) {}

    // Direction 1 sources, 0 destinations; aes67Count is the caller's count of AES67 signals.
    static tcString GetSignalSummaryHtml(tcDbController& db, const char* label, uint8_t direction,
                                         int aes67Count);
    // A host without a proxy gives the heading and an empty paragraph; a device the host does not
    // list gives the fields of an empty record.
    tcString GetAES67DeviceInfoHtml(int hostTrellId, int deviceId) const;

private:
    const tcSquareManager& m_hub;
};
