#pragma once

#include "logger/tcCommandRegistry.h"

// The logger's own commands: "ver", "writelog", "logfp", "purgelogs", "sysid" and "nic". They
// reach the service's file managers and receivers through the published logger objects. The
// table ends with a null name.
const tcCommandEntry* app_command_table();
