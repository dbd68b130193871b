/*
 * Small process-wide helpers: a file system test, resource paths that follow the active brand, and
 * printf-style reporting that forwards to installable hooks. SetLogHooks stores three function
 * pointers in atomics; the reporting functions load them on each call, pack their variable
 * arguments into a va_list and hand that on. Until hooks are installed, reports are dropped.
 */
#include "common/core/SharedHelpers.h"

#include "common/core/AppBrand.h"

#include <sys/stat.h>

#include <atomic>

namespace {

constexpr const char* kResourceFolder = ":/Resources";
constexpr const char* kSecondBrandResourceFolder = ":/Resources/VXQ";

// Reports come from every thread, so the hooks are read and written atomically.
std::atomic<tfLogPrintHook> g_printHook{nullptr};
std::atomic<tfLogPrintHook> g_debugHook{nullptr};
std::atomic<tfLogErrorHook> g_errorHook{nullptr};

} // namespace

bool FileExists(const std::string& path)
{
    struct stat attributes;
    return stat(path.c_str(), &attributes) == 0;
}

QString ResourcePath(const QString& file, const QString& folder)
{
    // The match is exact, so a folder such as ":/Resources/Icons" keeps its path in the second
    // brand too.
    const QString used = IsSecondBrand() && folder == QLatin1String(kResourceFolder)
                             ? QString::fromLatin1(kSecondBrandResourceFolder)
                             : folder;
    return QStringLiteral("%1/%2").arg(used, file);
}

void SetLogHooks(tfLogPrintHook print, tfLogPrintHook debug, tfLogErrorHook error)
{
    g_printHook.store(print);
    g_debugHook.store(debug);
    g_errorHook.store(error);
}

void LogPrint(const uint32_t* context, int level, const char* format, ...)
{
    // One load into a local serves both the test and the call, so a hook cleared meanwhile by
    // another thread cannot become a null call.
    const tfLogPrintHook hook = g_printHook.load();
    if (!hook)
        return;
    va_list args;
    va_start(args, format);
    hook(context, level, format, args);
    va_end(args);
}

void LogDebug(const uint32_t* context, int level, const char* format, ...)
{
    tfLogPrintHook hook = g_debugHook.load();
    if (!hook)
        hook = g_printHook.load();
    if (!hook)
        return;
    va_list args;
    va_start(args, format);
    hook(context, level, format, args);
    va_end(args);
}

int LogError(const char* format, ...)
{
    const tfLogErrorHook hook = g_errorHook.load();
    if (!hook)
        return 0;
    va_list args;
    va_start(args, format);
    const int result = hook(format, args);
    va_end(args);
    return result;
}
