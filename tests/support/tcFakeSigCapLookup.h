#pragma once

#include "common/core/tcSigCap.h"

#include <map>

// Stands in for the unit hub and the system database behind the signal capability rules, and is
// the installed look-up while it lives: the test puts in the units and signals it needs. Header
// only, so that the test support library needs no link to the core library.
class tcFakeSigCapLookup : public tcSigCapLookup
{
public:
    tcFakeSigCapLookup() { tcSigCapGui::SetLookup(this); }
    ~tcFakeSigCapLookup() override { tcSigCapGui::SetLookup(nullptr); }

    tcFakeSigCapLookup(const tcFakeSigCapLookup&) = delete;
    tcFakeSigCapLookup& operator=(const tcFakeSigCapLookup&) = delete;

    void Clear()
    {
        units.clear();
        sources.clear();
        destinations.clear();
    }

    bool GetTrellInfo(uint32_t unitId, tcTrellInfo& info) const override
    {
        return Find(units, unitId, info);
    }
    bool LookupSrc(uint32_t id, tcSrcSignal& out) const override { return Find(sources, id, out); }
    bool LookupDst(uint32_t id, tcDstSignal& out) const override
    {
        return Find(destinations, id, out);
    }

    std::map<uint32_t, tcTrellInfo> units;
    std::map<uint32_t, tcSrcSignal> sources;
    std::map<uint32_t, tcDstSignal> destinations;

private:
    template <class Record>
    static bool Find(const std::map<uint32_t, Record>& records, uint32_t id, Record& out)
    {
        const auto it = records.find(id);
        if (it == records.end())
            return false;
        out = it->second;
        return true;
    }
};

// The look-up of the database and application tests: unit 9 has the mono-sum feature (bit 19),
// every other unit and every signal is unknown.
class tcFeatureLookup : public tcFakeSigCapLookup
{
public:
    static constexpr uint32_t kFeatureUnit = 9;

    tcFeatureLookup() { units[kFeatureUnit].featureFlags = tcTrellInfo::kFeatureBit19; }
};
