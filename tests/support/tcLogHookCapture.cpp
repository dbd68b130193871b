#include "tests/support/tcLogHookCapture.h"

#include "common/core/SharedHelpers.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

// The hooks are plain functions, so the lines live outside the object; a receive thread may still
// report after the capture is gone, hence they outlive it.
std::mutex& HookLinesLock()
{
    static std::mutex lock;
    return lock;
}

QStringList& HookLines()
{
    static QStringList lines;
    return lines;
}

void Record(const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::lock_guard<std::mutex> lock(HookLinesLock());
    HookLines() << QString::fromUtf8(text);
}

void RecordPrint(const uint32_t*, int, const char* format, va_list args)
{
    Record(format, args);
}

int RecordError(const char* format, va_list args)
{
    Record(format, args);
    return 0;
}

} // namespace

tcLogHookCapture::tcLogHookCapture(teHooks hooks)
{
    Clear();
    SetLogHooks(hooks == teHooks::ErrorAndPrint ? &RecordPrint : nullptr, nullptr, &RecordError);
}

tcLogHookCapture::~tcLogHookCapture()
{
    SetLogHooks(nullptr, nullptr, nullptr);
}

QStringList tcLogHookCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(HookLinesLock());
    return HookLines();
}

QStringList tcLogHookCapture::Take()
{
    std::lock_guard<std::mutex> lock(HookLinesLock());
    return std::exchange(HookLines(), {});
}

void tcLogHookCapture::Clear()
{
    std::lock_guard<std::mutex> lock(HookLinesLock());
    HookLines().clear();
}
