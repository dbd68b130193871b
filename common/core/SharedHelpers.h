#pragma once

#include <QString>

#include <cstdarg>
#include <cstdint>
#include <string>

// True when the file system reports attributes for the path: an existing file or folder.
[[nodiscard]] bool FileExists(const std::string& path);

// "<folder>/<file>". In the second brand the folder ":/Resources" becomes ":/Resources/VXQ", so
// that brand's pictures replace the first brand's; any other folder is kept as given.
[[nodiscard]] QString ResourcePath(const QString& file, const QString& folder);

// Diagnostic hooks. `context` points to the caller's category mask (null when it has none) and
// `level` runs from 0 (debug) to 3 (error); the hook decides what, if anything, is shown. The
// error hook returns what the program's error printer returns.
using tfLogPrintHook = void (*)(const uint32_t* context, int level, const char* format,
                                va_list args);
using tfLogErrorHook = int (*)(const char* format, va_list args);

// Installs the process-wide hooks; null removes one. A program sets them once at start-up, before
// its threads report anything, and may clear them when it shuts down.
void SetLogHooks(tfLogPrintHook print, tfLogPrintHook debug, tfLogErrorHook error);

// Each passes its arguments to its hook and does nothing while the hook is null. LogDebug uses the
// print hook when no debug hook is installed; LogError returns the error hook's result, or 0.
void LogPrint(const uint32_t* context, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void LogDebug(const uint32_t* context, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
