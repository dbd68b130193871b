#pragma once

#include <QString>

// Unit type codes with a role of their own.
constexpr int kTrellTypeBridge = 0xFFFD;
constexpr int kTrellTypePcDriver = 0xFFFE;

// The model name of a unit type code (1 to 23, the bridge and the PC audio driver); "Unknown" for
// any other code.
[[nodiscard]] QString trell_model_name(int type);
// The type code of a model name, older names included; exact and case-sensitive, 0 for any other
// text.
[[nodiscard]] int trell_type_from_model_name(const QString& name);
