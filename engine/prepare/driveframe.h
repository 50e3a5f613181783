// What the generator drivers share: the progress bracket around a generator call, the store of the
// generated points as the part's stitch run, the removal of a part, and the narrowing of float
// parameters into the integer fields of the generators' blocks. Internal to the preparation room.
//
// Narrowing: parameters come from design files and dialogs, so a float may be huge or not a
// number. Every conversion truncates toward zero and saturates at the target's range; a value that
// is not finite makes the conversion fail (the driver then fails). In-range values convert exactly
// as a plain truncating cast would.
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/points.h"

#include <cmath>
#include <cstdint>

struct ObjectPart;

// The caller's progress triple with its user data. begin and end are called only when not null.
struct DriveProgress {
    ProgressBeginFn begin;
    ProgressAdvanceFn advance;
    ProgressEndFn end;
    void* user;

    void open() const
    {
        if (begin)
            begin(user, 0.0, 1.0);
    }
    void close() const
    {
        if (end)
            end();
    }
};

// The callbacks the dispatcher entries hand on: the caller's three with its user data when all three
// are given (a null user data replaced by a pointer to a private dummy value, so a begin callback
// never sees null), else the do-nothing defaults with no user data.
DriveProgress driveChooseProgress(ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                                  void* user);

// Truncates v toward zero into [lo, hi]. False (out set to 0) when v is not finite.
inline bool narrowInto(double v, int64_t lo, int64_t hi, int64_t* out)
{
    *out = 0;
    if (!std::isfinite(v))
        return false;
    if (v >= static_cast<double>(hi))
        *out = hi;
    else if (v <= static_cast<double>(lo))
        *out = lo;
    else
        *out = static_cast<int64_t>(v);
    return true;
}

inline bool narrowI16(double v, int16_t* out)
{
    int64_t t = 0;
    const bool ok = narrowInto(v, INT16_MIN, INT16_MAX, &t);
    *out = static_cast<int16_t>(t);
    return ok;
}

inline bool narrowI32(double v, int32_t* out)
{
    int64_t t = 0;
    const bool ok = narrowInto(v, INT32_MIN, INT32_MAX, &t);
    *out = static_cast<int32_t>(t);
    return ok;
}

// Brings an angle below 360 by steps of 360 (and up to 0 or more when asked), as the drivers' loops
// do; a value far out of range is first reduced with fmod so that the loops end, and one that is not
// finite becomes 0.
inline float angleStepInto(float a, bool raiseNegative)
{
    if (!std::isfinite(a))
        return 0.0f;
    if (std::fabs(a) > 36000.0f)
        a = std::fmod(a, 360.0f);
    while (a >= 360.0f)
        a -= 360.0f;
    while (raiseNegative && a < 0.0f)
        a += 360.0f;
    return a;
}

// Frees the part in the slot and clears the slot.
void partDiscard(ObjectPart** slot);
// The common end of a driver: fails (0) without points or with a count below 1; otherwise replaces
// the part's stitch list by one stitch run (entry, a run to the points, the points, a run to the
// exit, runs at runLength) and removes stitches shorter than the part's shortest stitch. The points
// are freed in every case. The result of the store.
int driveStoreRun(ObjectPart* part, const PointF* entry, const PointF* exit, float runLength, PointF* points,
                  int count);
