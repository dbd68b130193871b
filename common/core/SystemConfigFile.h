#pragma once

#include "common/core/LioMessages.h"
#include "common/core/SettingsMessages.h"
#include "common/core/tcSalvo.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

// The whole-system configuration file: the settings the system master keeps for every unit,
// stored as the message bodies the master would receive, so that a restore replays them.
//
//   0   4 bytes   kSystemConfigMagic
//   4   records   message id (16 bits), body length N (32 bits), N body bytes
//
// All numbers are big-endian. The writer puts the records in a fixed order: LIO data (7), salvo
// data (8), associated connection lists (50), then one each of clock info (11), timestamp (18),
// SNMP info (43), display settings (61) and front-panel password (20). Lists that need several
// bodies are written as their series, the first body with the opening marker and the last with
// the closing one.

constexpr char kSystemConfigFileName[] = "full_system_config.dat";
constexpr uint32_t kSystemConfigMagic = 0xAB23CD45;
constexpr size_t kSystemConfigMagicSize = 4;
constexpr size_t kSystemConfigRecordHead = 6;
// Far above what 500 LIO functions, 256 full salvos and the associated connections of a large
// system take; a longer file is not one of ours and is not read.
constexpr size_t kSystemConfigMaxSize = size_t(16) << 20;

// What one file holds, part by part. A part the file has no record of stays empty (nullopt), so
// a restore can leave it out rather than send defaults in its place.
struct tcSystemConfig
{
    std::optional<std::list<tcIddK7Gui::tcLioDataEntry>> lioFunctions;
    std::optional<std::list<tcSalvo>> salvos;
    // One list per record 50 of the file, in file order.
    std::optional<std::list<std::list<tcAssociatedConnections>>> assocLists;
    std::optional<tcIddK7Gui::tcClockInfo> clockInfo;
    std::optional<tcIddK7Gui::tcTimeStamp> timeStamp;
    std::optional<tcIddK7Gui::tcSnmpInfo> snmpInfo;
    std::optional<tcIddK7Gui::tcDispSettings> displaySettings;
    std::optional<tcIddK7Gui::tcFpPasscode> passcode;
};

// The whole file for `config`: the magic and the records of every part it has, in the order
// above. Salvos with more connections than a unit takes cannot be written; their numbers are
// appended to `leftOutSalvos` when given.
[[nodiscard]] std::vector<uint8_t> EncodeSystemConfig(const tcSystemConfig& config,
                                                      std::vector<uint16_t>* leftOutSalvos);

enum class teSystemConfigRead {
    kOk,
    kTooLarge,  // longer than kSystemConfigMaxSize
    kBadMagic,  // shorter than the magic, or another magic
    kNoRecords, // the magic alone
    kDamaged,   // a record runs past the end, is longer than one message may be, or its body
                // does not hold whole elements
};

// Reads the whole file before anything of it is used: on any result but kOk `config` is left
// empty, so nothing of a damaged file can be sent. Records of other ids are skipped.
[[nodiscard]] teSystemConfigRead DecodeSystemConfig(const uint8_t* data, size_t size,
                                                    tcSystemConfig& config);
