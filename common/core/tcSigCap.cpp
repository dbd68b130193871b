/*
 * Answers which features and edits apply to a signal, using its direction, width and id parts plus
 * facts about its unit. The tcSigCap constructors split the id once, and the tcSigCapGui questions
 * test the stored parts. Unit facts come through one lookup shared by the whole program, which
 * SetLookup must register first. Where an answer depends on those facts, it is no while there is
 * no lookup or the lookup does not know the unit.
 */
#include "common/core/tcSigCap.h"

#include "common/core/SignalId.h"

#include <atomic>

namespace {

// Sets of a unit's own (device type 0) signals that the rules single out.
constexpr uint32_t kSetUser = 0;
constexpr uint32_t kSetFixed = 1;
constexpr uint32_t kSetSilenceDetect = 2;
constexpr uint32_t kSetUtilityMixer = 3;
constexpr uint32_t kSetConsoleInput = 4;
constexpr uint32_t kSetProcessorA = 5;
constexpr uint32_t kSetProcessorB = 6;
constexpr uint32_t kSetProcessorC = 7;

// Not owned: whoever registers the lookup keeps it alive while questions may be asked. The atomic
// guards the pointer only, not the object behind it.
std::atomic<const tcSigCapLookup*> g_lookup{nullptr};

} // namespace

// Width 0 forces card and circuit to 0 whatever was passed. Those zeros then look like a real
// position, so code that uses them must test the width first, as IsCircuitInRange does.
tcSigCap::tcSigCap(bool source, uint32_t id, uint8_t width, uint32_t card, uint32_t circuit)
    : m_source(source), m_id(id), m_width(width), m_unit(SigIdUnit(id)),
      m_deviceType(SigIdDeviceType(id)), m_set(SigIdSet(id)), m_number(SigIdNumber(id)),
      m_card(width != 0 ? card : 0), m_circuit(width != 0 ? circuit : 0)
{}

tcSigCap::tcSigCap(bool source, uint32_t id, uint8_t width) : tcSigCap(source, id, width, 0, 0) {}

tcSigCap::tcSigCap(const tcSrcSignal& signal) : tcSigCap(true, signal) {}

tcSigCap::tcSigCap(const tcDstSignal& signal) : tcSigCap(false, signal) {}

// The first channel alone supplies the card and circuit, also for wider signals.
tcSigCap::tcSigCap(bool source, const tcSignal& signal)
    : tcSigCap(source, signal.id, signal.width, signal.channels[0].card, signal.channels[0].circuit)
{}

void tcSigCapGui::SetLookup(const tcSigCapLookup* lookup)
{
    g_lookup.store(lookup);
}

bool tcSigCapGui::GetTrellInfo(tcTrellInfo& info) const
{
    // Loaded once, so the null test and the call use the same pointer even if SetLookup runs in
    // between.
    const tcSigCapLookup* lookup = g_lookup.load();
    return lookup != nullptr && lookup->GetTrellInfo(m_unit, info);
}

bool tcSigCapGui::LookupSrc(tcSrcSignal& out) const
{
    const tcSigCapLookup* lookup = g_lookup.load();
    return lookup != nullptr && lookup->LookupSrc(m_id, out);
}

bool tcSigCapGui::LookupDst(tcDstSignal& out) const
{
    const tcSigCapLookup* lookup = g_lookup.load();
    return lookup != nullptr && lookup->LookupDst(m_id, out);
}

bool tcSigCapGui::IsTrell() const
{
    return m_deviceType == kSigDevTrell;
}

// Looks at the set number alone. Set numbers carry this meaning only for a unit's own signals, so
// callers establish the device type as well.
bool tcSigCapGui::IsAliasSet() const
{
    return m_set == tcTrellInfo::kLegacyAliasSet || m_set == tcTrellInfo::kAliasSet;
}

bool tcSigCapGui::IsTrellSet0() const
{
    return IsTrell() && m_set == kSetUser;
}

bool tcSigCapGui::IsTrellSet0or8or125() const
{
    return IsTrell() && (m_set == kSetUser || IsAliasSet());
}

bool tcSigCapGui::HasFlag3Feature() const
{
    // Tests on the stored parts come first, which spares a lookup for signals that cannot qualify.
    if (m_width > 2 || !IsTrellSet0() || m_source)
        return false;
    tcTrellInfo info;
    return GetTrellInfo(info) && (info.featureFlags & tcTrellInfo::kFeatureBit3) != 0;
}

bool tcSigCapGui::IsEditable() const
{
    switch (m_deviceType) {
    case kSigDevPcDriver:
    case kSigDevPeripheral:
    case kSigDevAes67:
        return true;
    case kSigDevSurface: {
        tcTrellInfo info;
        return GetTrellInfo(info) && info.IsVersionAtLeast(1, 8, 63);
    }
    case kSigDevTrell:
        return IsEditableTrellSet();
    default:
        return false;
    }
}

bool tcSigCapGui::IsEditableTrellSet() const
{
    // These sets are editable on any unit, even one the lookup does not know; the versioned sets
    // further down need its data.
    if (m_set == kSetUser || IsAliasSet())
        return true;
    if (m_set == kSetFixed)
        return m_number == 1;

    tcTrellInfo info;
    switch (m_set) {
    case kSetUtilityMixer:
        return m_source && GetTrellInfo(info) && info.IsVersionAtLeast(3, 6, 804);
    case kSetConsoleInput:
        return GetTrellInfo(info) && info.IsVersionAtLeast(1, 8, 63);
    case kSetProcessorA:
    case kSetProcessorC:
        return GetTrellInfo(info) && info.IsVersionAtLeast(3, 0, 19);
    case kSetProcessorB:
        return GetTrellInfo(info) && info.IsVersionAtLeast(1, 7, 3);
    default:
        return false;
    }
}

bool tcSigCapGui::IsEditableThunk() const
{
    return IsEditable();
}

bool tcSigCapGui::HasFlag400Feature() const
{
    if (m_source || !IsTrell())
        return false;
    tcTrellInfo info;
    if (!GetTrellInfo(info))
        return false;
    const bool bit10 = (info.featureFlags & tcTrellInfo::kFeatureBit10) != 0;
    switch (m_set) {
    case kSetUser:
        // The feature bit is not enough here: the unit must also report at least one output
        // circuit.
        return bit10 && info.outputCircuits > 0;
    case kSetFixed:
        return bit10 && (info.featureFlags & tcTrellInfo::kFeatureBit6) != 0 && m_number == 0;
    case kSetConsoleInput:
        return bit10;
    default:
        // The alias sets need no feature bit, but the unit must be known, as the lookup above has
        // already succeeded.
        return IsAliasSet();
    }
}

bool tcSigCapGui::HasFlag2000Feature() const
{
    tcTrellInfo info;
    if (!GetTrellInfo(info) || (info.featureFlags & tcTrellInfo::kFeatureBit13) == 0)
        return false;
    switch (m_deviceType) {
    case kSigDevTrell:
        return m_set == kSetUser || m_set == kSetProcessorB || IsAliasSet() ||
               (m_set == kSetUtilityMixer && m_source);
    case kSigDevSurface:
        // A surface needs three things at once: the feature bit tested above, a source, and a
        // recent enough version.
        return m_source && info.IsVersionAtLeast(3, 6, 804);
    case kSigDevPcDriver:
    case kSigDevPeripheral:
        return true;
    default:
        return false;
    }
}

bool tcSigCapGui::HasFlag2000FeatureEx() const
{
    // Can only turn a yes from HasFlag2000Feature into a no. It rules out peripheral destinations,
    // everything on a surface, and the unit's utility mixer set, whose sources would otherwise
    // pass.
    if ((!m_source && m_deviceType == kSigDevPeripheral) || m_deviceType == kSigDevSurface ||
        (IsTrell() && m_set == kSetUtilityMixer))
        return false;
    return HasFlag2000Feature();
}

bool tcSigCapGui::HasFlag19Feature() const
{
    // Limited to one-channel destinations in three of the unit's sets.
    if (m_source || m_width != 1 || !IsTrell() ||
        (m_set != kSetUser && m_set != kSetSilenceDetect && m_set != kSetConsoleInput))
        return false;
    tcTrellInfo info;
    return GetTrellInfo(info) && (info.featureFlags & tcTrellInfo::kFeatureBit19) != 0;
}

bool tcSigCapGui::IsCircuitInRange() const
{
    // Without the width test a signal with no channels would pass for circuit 0 on card 0.
    if (m_width == 0 || !IsTrellSet0() || !m_source || m_card != 0)
        return false;
    tcTrellInfo info;
    if (!GetTrellInfo(info))
        return false;
    const auto in = [this](uint32_t first, uint32_t end) {
        // The end is not included: in(8, 16) accepts circuits 8 to 15 and refuses 16.
        return m_circuit >= first && m_circuit < end;
    };
    switch (info.unitType) {
    case 2:
    case 18:
        return in(0, 16);
    case 3:
    case 6:
    case 7:
    case 9:
    case 16:
    case 20:
        return in(8, 16);
    case 11:
        // Two separate blocks of eight: 8 to 15 and 3720 to 3727.
        return in(8, 16) || in(3720, 3728);
    case 21:
        return in(32, 48);
    default:
        return false;
    }
}

bool tcSigCapGui::IsSwAtLeast_3_6_700Src() const
{
    if (!m_source || m_width != 2)
        return false;
    tcTrellInfo info;
    return GetTrellInfo(info) && info.IsSwAtLeast_3_6_700();
}

bool tcSigCapGui::IsDevType3() const
{
    return m_deviceType == kSigDevPeripheral;
}

bool tcSigCapGui::IsAES67DeviceDst() const
{
    return !m_source && IsAES67Device();
}

bool tcSigCapGui::AES67SrcOnly(bool flag) const
{
    // Excludes kAliasSet alone; kLegacyAliasSet is let through, unlike in IsAliasSet. A true
    // `flag` makes the answer no for every signal.
    return m_set != tcTrellInfo::kAliasSet && m_source && IsAES67Device() && !flag;
}

bool tcSigCapGui::IsSrcOrAES67Device() const
{
    // Sources pass for any device type, destinations only for AES67 devices.
    return m_set != tcTrellInfo::kAliasSet && (m_source || IsAES67Device());
}

bool tcSigCapGui::IsAES67DeviceNot125() const
{
    return m_set != tcTrellInfo::kAliasSet && IsAES67Device();
}

bool tcSigCapGui::AES67Check1(bool flag) const
{
    // The flag matters to sources only: a destination passes either way, a source just when `flag`
    // is false.
    return IsAES67DeviceNot125() && (!m_source || !flag);
}

bool tcSigCapGui::AES67Check2(bool flag) const
{
    return AES67Check1(flag);
}

bool tcSigCapGui::IsSource() const
{
    return m_source;
}

bool tcSigCapGui::IsAES67Device() const
{
    return m_deviceType == kSigDevAes67;
}

bool tcSigCapGui::AES67Any(bool /*flag*/) const
{
    // The flag has no effect, and sources of other device types are accepted too.
    return IsSrcOrAES67Device();
}
