/*
 * Formats a diagnostic into one string and logs it through "%s", so percent signs in it stay
 * literal.
 */
#include "common/core/tcErrorReport.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcString.h"

#include <cstdarg>

void tcErrorReport::operator()(const char* format, ...) const
{
    if (!m_on)
        return;
    va_list args;
    va_start(args, format);
    tcString text;
    text.FormatV(format, args);
    va_end(args);
    LogError("%s", text.c_str());
}
