/*
 * Turns the device type and set fields of a signal identifier into display names, and builds
 * number-to-name maps for selectors. Two constant tables hold the fixed names; peripheral, AES67
 * and bridge sets get theirs from a format string instead. The single-name lookups and the map
 * builders read the same tables, so a row added there reaches both. Nothing is cached: each call
 * scans the tables and returns fresh strings.
 */
#include "common/core/SignalId.h"

#include "common/core/TextHelpers.h"

namespace {

struct tcDeviceTypeRow
{
    uint32_t code;
    const char* name;
};

// Rows are found by code, not by position. The identifier has room for codes 0 to 63, so one
// without a row, such as 8, is shown as "Unknown (8)".
constexpr tcDeviceTypeRow kDeviceTypes[] = {
    {kSigDevTrell, "Trell"},
    {kSigDevSurface, "Surface"},
    {kSigDevPcDriver, "PC Driver"},
    {kSigDevPeripheral, "TLNX3p Device"},
    {kSigDevAes67, "AES67 Device"},
    {kSigDevBridge, "Bridge Device"},
    {kSigDevTranslator, "AES67 Translator"},
    {kSigDevSurfaceInternal, "Surface Internal"},
};

// Must stay within the seven bits of the set field, whose highest value is 127. It is far above
// the numbered device and bridge sets, so adding it to their maps never collides with them.
constexpr uint32_t kAliasSet = 125;
constexpr const char* kAliasSetName = "Aliases";

struct tcSetNameRow
{
    uint8_t filter;
    uint16_t deviceType;
    uint16_t set;
    const char* name;
};

// Where a set has a name for each direction, the caller's filter picks one; the order matters only
// where two rows could match the same filter.
constexpr tcSetNameRow kSetNames[] = {
    {kSetFilterEither, kSigDevTrell, 0, "User"},
    {kSetFilterEither, kSigDevTrell, 1, "Fixed"},
    {kSetFilterEither, kSigDevTrell, 2, "Silence Detect"},
    {kSetFilterEither, kSigDevTrell, 3, "Utility Mixer"},
    {kSetFilterEither, kSigDevTrell, 4, "Console Input"},
    {kSetFilterEither, kSigDevTrell, 5, "Processor A"},
    {kSetFilterEither, kSigDevTrell, 6, "Processor B"},
    {kSetFilterEither, kSigDevTrell, 7, "Processor C"},
    {kSetFilterEither, kSigDevTrell, kAliasSet, kAliasSetName},
    {kSetFilterEither, kSigDevTrell, 8, "Legacy Aliases"},
    {kSetFilterSource, kSigDevSurface, 0, "Program Bus"},
    {kSetFilterSource, kSigDevSurface, 2, "Aux Bus"},
    {kSetFilterSource, kSigDevSurface, 10, "Submixes"},
    {kSetFilterSource, kSigDevSurface, 3, "Bus Minus"},
    {kSetFilterSource, kSigDevSurface, 4, "Mix Minus"},
    {kSetFilterSource, kSigDevSurface, 5, "Cue"},
    {kSetFilterSource, kSigDevSurface, 11, "Track Bus"},
    {kSetFilterSource, kSigDevSurface, 6, "Studio"},
    {kSetFilterSource, kSigDevSurface, 7, "Wildcard"},
    {kSetFilterSource, kSigDevSurface, 8, "LIO-Only"},
    {kSetFilterSource, kSigDevSurface, 9, "Surface Audio"},
    {kSetFilterDestination, kSigDevSurface, 0, "Input Fader"},
    {kSetFilterDestination, kSigDevSurface, 1, "Studio External"},
    {kSetFilterDestination, kSigDevSurface, 2, "Misc."},
    {kSetFilterDestination, kSigDevSurface, 9, "Surface Audio"},
    {kSetFilterDestination, kSigDevSurfaceInternal, 0, "Submix External"},
    {kSetFilterEither, kSigDevPcDriver, 0, "PC Audio"},
    {kSetFilterEither, kSigDevPcDriver, 1, "User LIO-Only"},
    {kSetFilterEither, kSigDevTranslator, 0, "1/4ms to 1ms"},
    {kSetFilterEither, kSigDevTranslator, 1, "1ms to 1/4ms"},
};

// Peripheral and AES67 devices have one set per device, bridges numbered sets; neither has rows.
constexpr int kPeripheralMapSets = 20;
constexpr int kAes67MapSets = 16;
constexpr int kBridgeMapSets = 21;

// An either-direction row fits every filter, but the reverse does not hold: a caller passing
// kSetFilterEither gets only the either-direction rows. Surface set 0 is "Program Bus" for a
// source and "Input Fader" for a destination, and has no match for kSetFilterEither.
bool RowMatches(const tcSetNameRow& row, uint32_t deviceType, uint8_t filter)
{
    return row.deviceType == deviceType && (row.filter == kSetFilterEither || row.filter == filter);
}

std::string DeviceSetName(int deviceNumber)
{
    return FormatStd("Device %d", deviceNumber);
}

// The number is padded to two places, so set 5 gives two spaces before the digit and lines up with
// set 12.
std::string BridgeSetName(int set)
{
    return FormatStd("Set %2d", set);
}

std::string UnknownName(uint32_t code)
{
    return FormatStd("Unknown (%d)", static_cast<int>(code));
}

} // namespace

std::string SigDeviceTypeName(uint32_t id)
{
    const uint32_t code = SigIdDeviceType(id);
    for (const tcDeviceTypeRow& row : kDeviceTypes) {
        if (row.code == code)
            return row.name;
    }
    return UnknownName(code);
}

std::string SigSetName(uint8_t filter, uint32_t id)
{
    const uint32_t deviceType = SigIdDeviceType(id);
    const uint32_t set = SigIdSet(id);
    // These device types have no rows in kSetNames, so they must be handled before the scan;
    // otherwise every one of their sets would end as unknown.
    if (deviceType == kSigDevPeripheral || deviceType == kSigDevAes67)
        return DeviceSetName(static_cast<int>(set));
    if (deviceType == kSigDevBridge)
        return BridgeSetName(static_cast<int>(set));
    for (const tcSetNameRow& row : kSetNames) {
        if (row.set == set && RowMatches(row, deviceType, filter))
            return row.name;
    }
    return UnknownName(set);
}

std::map<int, std::string> BuildDeviceTypeNameMap()
{
    std::map<int, std::string> names;
    for (const tcDeviceTypeRow& row : kDeviceTypes)
        names.emplace(static_cast<int>(row.code), row.name);
    return names;
}

// For peripheral and AES67 devices the key stays the raw set number while the label is one higher:
// key 0 is labelled "Device 1", and key 19, the last numbered peripheral, "Device 20".
std::map<int, std::string> BuildSetNameMap(uint32_t deviceType, uint8_t filter)
{
    std::map<int, std::string> names;
    switch (deviceType) {
    case kSigDevPeripheral:
        for (int k = 0; k < kPeripheralMapSets; ++k)
            names.emplace(k, DeviceSetName(k + 1));
        names.emplace(kAliasSet, kAliasSetName);
        break;
    case kSigDevAes67:
        for (int k = 0; k < kAes67MapSets; ++k)
            names.emplace(k, DeviceSetName(k + 1));
        break;
    case kSigDevBridge:
        for (int k = 0; k < kBridgeMapSets; ++k)
            names.emplace(k, BridgeSetName(k));
        names.emplace(kAliasSet, kAliasSetName);
        break;
    // A device type without rows yields an empty map, not an error, and so does a surface asked
    // for with kSetFilterEither.
    default:
        // emplace keeps the first name of a set, as the table order intends.
        for (const tcSetNameRow& row : kSetNames) {
            if (RowMatches(row, deviceType, filter))
                names.emplace(row.set, row.name);
        }
        break;
    }
    return names;
}
