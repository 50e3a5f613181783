/*
 * Sends level 3 and 4 traces through replaceable function pointers: each wrapper collects its
 * variadic arguments, and one shared helper turns them into finished text.
 */
#include "platform/debuglog.h"

#include <cstdarg>
#include <cstdio>

int __cdecl debugLogNoop(const char*, ...)
{
    return 0;
}

DebugTraceFn _debug_mprintf2 = debugLogNoop;
DebugTraceFn _debug_mprintf3 = debugLogNoop;
DebugTraceFn _debug_mprintf4 = debugLogNoop;

namespace
{
int traceFormatted(DebugTraceFn entry, const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format != NULL ? format : "", args);
    // Passed as an argument, not as the format, so a '%' left in the text is not interpreted
    // again.
    return entry("%s", text);
}
} // namespace

int debugLogTrace3(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = traceFormatted(_debug_mprintf3, format, args);
    va_end(args);
    return result;
}

int debugLogTrace4(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = traceFormatted(_debug_mprintf4, format, args);
    va_end(args);
    return result;
}
