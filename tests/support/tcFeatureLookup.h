#pragma once

#include "common/core/tcSigCap.h"

// The look-up of the signal capability rules while it lives: unit 9 has the mono-sum feature
// (bit 19), every other unit and every signal is unknown. Header only, so that the test support
// library needs no link to the core library.
class tcFeatureLookup : public tcSigCapLookup
{
public:
    static constexpr uint32_t kFeatureUnit = 9;

    tcFeatureLookup() { tcSigCapGui::SetLookup(this); }
    ~tcFeatureLookup() override { tcSigCapGui::SetLookup(nullptr); }

    tcFeatureLookup(const tcFeatureLookup&) = delete;
    tcFeatureLookup& operator=(const tcFeatureLookup&) = delete;

    bool GetTrellInfo(uint32_t unitId, tcTrellInfo& info) const override
    {
        if (unitId != kFeatureUnit)
            return false;
        info.featureFlags = tcTrellInfo::kFeatureBit19;
        return true;
    }
    bool LookupSrc(uint32_t, tcSrcSignal&) const override { return false; }
    bool LookupDst(uint32_t, tcDstSignal&) const override { return false; }
};
