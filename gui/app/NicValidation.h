#pragma once

#include "gui/widgets/NicAdapters.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class tcAppGlobal;

// The MAC of the card named `text` or carrying `text` as its IPv4 address; the first match wins.
[[nodiscard]] std::optional<std::array<uint8_t, 6>>
MacForAddress(const std::vector<tcNetworkAdapter>& adapters, const QString& text);

// "%02X:%02X:%02X:%02X:%02X:%02X".
[[nodiscard]] QString MacText(const std::array<uint8_t, 6>& mac);

// Confirms a card pair against the cards and applies it through set_nic, in this order: the
// pair as it stands, the card with address `address` (the MAC repaired), the card with MAC `mac`
// (the address repaired). True when applied; `address` and `mac` then hold the applied pair.
[[nodiscard]] bool ValidateNic(tcAppGlobal& app, const std::vector<tcNetworkAdapter>& adapters,
                               QString& address, QString& mac);

// The start-up's choice of card: the stored pair, then the ini file's, the machine-wide and the
// user's pairs; when none is valid, the selection dialog when there is more than one card (a
// warning when it is cancelled). Start-up goes on in every case.
void SettleNic(tcAppGlobal& app, const tfListAdapters& listAdapters);
