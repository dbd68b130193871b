#pragma once

#include <cstdint>
#include <map>
#include <string>

// A signal identifier names a signal and says where it lives:
//   bits 22-31 owner unit (0-1023), bits 16-21 device type (0-63),
//   bits 9-15 set (0-127), bits 0-8 number within the set (0-511).
// These accessors are the only place that knows the layout.

// Stands for "no signal" in records and messages (a disconnected destination's source).
constexpr uint32_t kNoSignal = 0xFFFF;

constexpr uint32_t SigIdUnit(uint32_t id)
{
    return id >> 22;
}

constexpr uint32_t SigIdDeviceType(uint32_t id)
{
    return (id >> 16) & 0x3F;
}

constexpr uint32_t SigIdSet(uint32_t id)
{
    return (id >> 9) & 0x7F;
}

constexpr uint32_t SigIdNumber(uint32_t id)
{
    return id & 0x1FF;
}

// Each field is cut to its width, so an all-ones field value (0xFFFFFFFF) sets every bit of that
// field and nothing else.
constexpr uint32_t MakeSigId(uint32_t unit, uint32_t deviceType, uint32_t set, uint32_t number)
{
    return unit << 22 | (deviceType & 0x3F) << 16 | (set & 0x7F) << 9 | (number & 0x1FF);
}

// A destination watched for silence has a secondary path: the destination with the same unit,
// device type and number in this set.
constexpr uint32_t kSigSetSilenceSecondary = 2;

constexpr uint32_t SilenceSecondaryId(uint32_t id)
{
    return MakeSigId(SigIdUnit(id), SigIdDeviceType(id), kSigSetSilenceSecondary, SigIdNumber(id));
}

// Device type codes.
constexpr uint32_t kSigDevTrell = 0;
constexpr uint32_t kSigDevSurface = 1;
constexpr uint32_t kSigDevPcDriver = 2;
constexpr uint32_t kSigDevPeripheral = 3;
constexpr uint32_t kSigDevAes67 = 4;
constexpr uint32_t kSigDevBridge = 5;
constexpr uint32_t kSigDevTranslator = 6;
constexpr uint32_t kSigDevSurfaceInternal = 7;

// Direction filter of the set names: a source or a destination name, or a name for either.
// Passing kSetFilterEither asks for names that do not depend on the direction.
constexpr uint8_t kSetFilterDestination = 0;
constexpr uint8_t kSetFilterSource = 1;
constexpr uint8_t kSetFilterEither = 255;

// Name of the identifier's device type; "Unknown (%d)" for a code without a name.
std::string SigDeviceTypeName(uint32_t id);

// Name of the identifier's set as the trees and tables show it; "Unknown (%d)" with the set
// number when no name fits the device type, set and direction filter.
std::string SigSetName(uint8_t filter, uint32_t id);

// Every named device type, by code.
std::map<int, std::string> BuildDeviceTypeNameMap();

// The sets a signal of `deviceType` may be put in, by set number, for the set selectors. Peripheral
// and AES67 devices are numbered from 1 here, unlike SigSetName, which shows the set number itself.
std::map<int, std::string> BuildSetNameMap(uint32_t deviceType, uint8_t filter);
