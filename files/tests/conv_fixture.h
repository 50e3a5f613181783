// Test helpers of the conversions of engine records: the traces they write, and engine points
// written as short lists of (x, y, kind).
#pragma once

#include "engine/records/points.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The traces written since the test last cleared them.
inline std::vector<std::string>& convTestTraces()
{
    static std::vector<std::string> lines;
    return lines;
}

// A trace hook (convSetTraceHook) that keeps every trace in convTestTraces.
inline int convTestRecordTrace(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    convTestTraces().push_back(text);
    return 0;
}

struct Pt {
    float x, y;
    int kind;
};

// The points as engine points with their kind bytes, flag bytes 0.
inline std::vector<PathPoint> convTestPathPoints(const std::vector<Pt>& pts)
{
    std::vector<PathPoint> raw;
    for (const Pt& p : pts) {
        PathPoint q{};
        q.x = p.x;
        q.y = p.y;
        q.kind = (uint8_t)p.kind;
        raw.push_back(q);
    }
    return raw;
}
