#pragma once

#include <cstdint>

// The display name of an I/O card type code as units report it (the IO PCB id among them):
// "X09" to "X0F" for the codes without a model, "AES67" for 254, "Unknown" for any other code
// without a name. The text is static and never null.
const char* GetCardTypeName(uint16_t code);
