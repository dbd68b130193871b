#pragma once

#include <cstdint>
#include <map>

class tcDbController;

// The signals of the direction of every unit that has any, by unit id, in one statement (where a
// count per unit would scan the table once per unit); empty when the statement fails, which is
// written to the warning log. GUI thread, as the database.
[[nodiscard]] std::map<uint32_t, int> DbNumSignalsByUnit(tcDbController& db, uint32_t direction);
