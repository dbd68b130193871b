#pragma once

#include "logger/tcCommandRegistry.h"

// The commands of every console: "help", "dbg" and "os". The table ends with a null name.
const tcCommandEntry* base_command_table();
