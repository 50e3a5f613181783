// Joining runs of points, shared by the PointF and PathPoint forms of the operation. Internal to
// the engine.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// New array holding the three runs one after the other (a null run or a count below 1 adds
// nothing); its length goes to *outCount (0 on failure). Null when nothing is left to join, the
// total does not fit an int32_t, or memory fails.
template <class P>
P* concatPointRuns(const P* a, int32_t countA, const P* b, int32_t countB, const P* c, int32_t countC,
                   int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    const P* runs[3] = {a, b, c};
    int32_t counts[3] = {countA, countB, countC};
    int64_t total = 0;
    for (int k = 0; k < 3; ++k) {
        if (!runs[k] || counts[k] < 1)
            counts[k] = 0;
        total += counts[k];
    }
    if (total < 1 || total > INT32_MAX)
        return nullptr;
    P* joined = (P*)malloc((size_t)total * sizeof(P));
    if (!joined)
        return nullptr;
    int32_t n = 0;
    for (int k = 0; k < 3; ++k) {
        if (counts[k] > 0) {
            memcpy(joined + n, runs[k], (size_t)counts[k] * sizeof(P));
            n += counts[k];
        }
    }
    if (outCount)
        *outCount = n;
    return joined;
}
