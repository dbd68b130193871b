#pragma once

#include <QString>

#include <cstdint>
#include <string>

// What a unit says about itself in its announcements and ping calls comes from the network: before
// a unit is shown or linked, its id and name are checked here. Widget-free, so that the sanitizer
// build and the fuzzers reach it.

// Unit ids run from 1 to this; 0 and 0xFFFF are never a unit.
constexpr int kMaxAnnouncedTrellId = 1021;
// Longer names are no unit's: the operator can give at most eight characters.
constexpr int kMaxAnnouncedNameLength = 32;

// True for an id of the range; otherwise false with the reason in `reason`.
[[nodiscard]] bool CheckAnnouncedTrellId(int unitId, QString& reason);
// True when the unit may be shown; otherwise false with the reason in `reason`. A name must be
// 1 to kMaxAnnouncedNameLength characters of valid UTF-8 without control characters; "<" and "&"
// are allowed and left to every reader to escape.
[[nodiscard]] bool CheckAnnouncedTrell(int unitId, const std::string& name, QString& reason);

// Reads an IPv4 text (every form inet_addr takes) into a host-order address. False for text that is
// not an address and for 255.255.255.255, which is no device's: a rejected text never counts as an
// address, let alone an online one.
[[nodiscard]] bool TryParseIpv4Text(const QString& text, uint32_t& address);
