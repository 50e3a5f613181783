// Point lists held in std::vector while a kernel works on them, and the two hand-overs between them
// and the malloc'd arrays the kernels return. Internal to the kernels.
#pragma once

#include "engine/records/points.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using PointList = std::vector<PointF>;

// Takes over a malloc'd array of count points (freed here); empty for null. The count is read after
// the call that made the array has run, so pointListTake(kernel(..., &n), n) is safe.
inline PointList pointListTake(PointF* data, const int32_t& count)
{
    PointList v;
    if (data && count > 0)
        v.assign(data, data + count);
    free(data);
    return v;
}

// A new malloc'd copy of the list with its count, or null with *count 0 for an empty list or no
// memory.
inline PointF* pointListGive(const PointList& v, int32_t* count)
{
    *count = 0;
    if (v.empty())
        return nullptr;
    PointF* out = static_cast<PointF*>(malloc(v.size() * sizeof(PointF)));
    if (!out)
        return nullptr;
    memcpy(out, v.data(), v.size() * sizeof(PointF));
    *count = (int32_t)v.size();
    return out;
}
