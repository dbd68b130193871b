#pragma once

#include <QString>

// The machine-wide folder where the programs keep their settings and logs. Read from the
// environment on every call so tests and the run script can point it at a private folder.
// Returns "$K7_COMMON_APPDATA" when that is set and not empty, otherwise "/var/lib"; never with
// a trailing "/".
QString CommonAppDataFolder();
