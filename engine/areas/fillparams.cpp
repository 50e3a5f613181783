/*
 * Holds the fill engine's one module record and the calls that load, adjust and read it. The main
 * loading path copies the caller's block, brings it into range and then picks a row routine from
 * the style, in that order, because the choice of routine reads clamped values and may overwrite
 * block fields. Everything stays in the record until a later call replaces it, so a value left out
 * of one load carries over from the one before. The record also holds the output limit and the
 * error code, which the room functions at the end work on.
 */
#include "engine/areas/fillparams.h"

#include "engine/areas/fillstate.h"
#include "engine/geometry/period.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The initialiser goes by position: a field added to or moved in FillModule needs the same change
// here, or later values land in the wrong fields.
FillModule fillModule = {
    // maxStitch, minStitch, spare1, travel, rowSpacing, rowSpacing2, spare2, stitchLength, shift, angle,
    // stagger, trimMax, trimMin, spare3, edgeInset, sideInset, trimSide, entryGap, pull, midX, midY, mode
    {50.0f, 1.0f, 0.0f, 50.0f, 2.5f, 2.5f, 3.0f, 40.0f, 0.0f, 4.0f, 0,
     100,   0,    0,    20,    0,    0,    0,    0,     0.0f, 0.0f, 0},
    1,
    kRowsStaggered,
    0,
    0,
    0,
    0,
    nullptr,
    0.0f,
    0,
    nullptr,
    nullptr,
    nullptr,
    0,
    0,
    0,
    nullptr,
    0,
    1,
    1,
    0,
    0,
    -1,
    0,
    0,
    nullptr,
    0,
    nullptr,
    nullptr,
    0,
    nullptr,
    0,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    {0.0f, 0.0f},
    {},
    {},
    0,
    0,
    nullptr,
    0,
    {},
    0,
    {},
    {},
    {},
    {},
    {},
    {},
    0.0f,
    0.0f,
    0.0,
    {},
    {},
    0.0,
    0.0,
    {},
    {},
    false,
    {},
    {},
    false,
};

namespace
{

// Clamps v into [lo, hi]; a value that is not a number becomes lo.
float clampValue(float v, float lo, float hi)
{
    // Both comparisons are false for NaN, so without the explicit test it would fall through and
    // be returned unchanged.
    if (std::isnan(v) || v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// The order matters: rowSpacing is the lower limit of stitchLength, which in turn limits the
// travel, longest and shortest stitch. With rowSpacing 300 and stitchLength 40, the spacing
// becomes 200, the stitch length rises to 200, and a travelLength of 50 rises to 200 as well.
void clampBlock(FillParams& p)
{
    p.rowSpacing = clampValue(p.rowSpacing, 0.5f, 200.0f);
    p.rowSpacing2 = clampValue(p.rowSpacing2, 0.5f, 200.0f);
    p.stitchLength = clampValue(p.stitchLength, p.rowSpacing, 240.0f);
    p.travelLength = clampValue(p.travelLength, p.stitchLength, 240.0f);
    p.maxStitchLength = clampValue(p.maxStitchLength, p.stitchLength, 240.0f);
    p.minStitchLength = clampValue(p.minStitchLength, 0.5f, p.stitchLength);
    // The field holds two encodings, split at 10000. A value of 9999 still counts as a percentage
    // and drops to 200, while 10600 is an absolute amount and drops to 10500.
    if (p.pullCompensation < 10000) {
        if (p.pullCompensation < -200)
            p.pullCompensation = -200;
        if (p.pullCompensation > 200)
            p.pullCompensation = 200;
    } else if (p.pullCompensation > 10500) {
        p.pullCompensation = 10500;
    }
}

// Styles 2 and 7 share the zigzag routine and differ only in splitEven; the other styles leave
// that switch as it was.
void selectRoutine(FillModule& m)
{
    switch (m.style) {
    case 2:
        m.rowRoutine = kRowsZigzag;
        m.splitEven = 1;
        break;
    case 3:
        m.rowRoutine = kRowsPattern;
        break;
    case 4:
        m.rowRoutine = kRowsTable;
        m.params.entryGapRows = 0;
        // A side inset of 20 is stored as -20, which fillCompensationAmount turns into the
        // fraction -0.2. The block's own pull compensation is lost.
        m.params.pullCompensation = static_cast<int16_t>(-m.params.sideInsetPercent);
        break;
    case 5:
        m.rowRoutine = kRowsTrimmed;
        break;
    case 6:
        m.rowRoutine = kRowsRagged;
        break;
    case 7:
        m.rowRoutine = kRowsZigzag;
        m.splitEven = 0;
        break;
    case 8:
        m.rowRoutine = kRowsGrid;
        m.params.entryGapRows = 0;
        m.params.pullCompensation = 0;
        break;
    case 9:
        m.rowRoutine = kRowsTable;
        break;
    case 11:
        m.rowRoutine = kRowsMerge;
        break;
    default:
        m.rowRoutine = kRowsStaggered;
        // Needs the clamped block: stitchLength is then at least 0.5, so the period is never zero.
        m.params.stitchShift = geomReduceToPeriod(m.params.stitchShift, m.params.stitchLength);
        break;
    }
}

} // namespace

void fillSetParams(int32_t style, const FillParams* params, float patternRepeat, int32_t patternRowCount,
                   const int16_t* patternCounts, const int16_t* patternStarts, const float* patternPositions,
                   int32_t followOutline, int32_t exactRowEnds)
{
    FillModule& m = fillModule;
    m.rowPatternMode = 0;
    m.followOutline = followOutline;
    m.exactRowEnds = exactRowEnds;
    // With null params the stored copy is used again, including fields that an earlier style
    // overwrote, such as a zeroed entryGapRows.
    if (params)
        std::memcpy(&m.params, params, sizeof(FillParams));
    clampBlock(m.params);
    if (style != 0)
        m.style = style;
    selectRoutine(m);
    // Tests the argument and not the stored style, so a call with style 0 keeps the pattern loaded
    // earlier.
    if (style == 3 || style == 11) {
        int32_t largest = 0;
        for (int32_t i = 0; patternCounts && i < patternRowCount; ++i) {
            if (patternCounts[i] > largest)
                largest = patternCounts[i];
        }
        m.patternMaxCount = largest;
        m.patternRowCount = patternRowCount;
        m.patternRepeat = patternRepeat;
        m.patternCounts = patternCounts;
        m.patternStarts = patternStarts;
        m.patternPositions = patternPositions;
    }
}

// Applies only the lower limits of the row spacing and stitch length; the other fields are taken
// as given. As the stored style stays, fillGetStyle may name a style other than the staggered rows
// set here.
void fillSetRowParams(const FillParams* params, const int8_t* rowShifts, int32_t followOutline)
{
    FillModule& m = fillModule;
    m.rowPatternMode = 1;
    m.followOutline = followOutline;
    if (params)
        std::memcpy(&m.params, params, sizeof(FillParams));
    FillParams& p = m.params;
    if (std::isnan(p.rowSpacing) || p.rowSpacing < 0.5f)
        p.rowSpacing = 0.5f;
    if (std::isnan(p.stitchLength) || p.stitchLength < p.rowSpacing)
        p.stitchLength = p.rowSpacing;
    m.rowRoutine = kRowsStaggered;
    p.entryGapRows = 0;
    p.pullCompensation = 0;
    m.rowShifts = rowShifts;
}

FillParams* fillGetParams()
{
    return &fillModule.params;
}

int32_t fillGetStyle()
{
    return fillModule.style;
}

int32_t fillGetPatternInfo(int32_t* rowCount, int32_t* maxCount, float* repeat)
{
    const FillModule& m = fillModule;
    // Style 11 loads a pattern too but gets 0 here, with the outputs left untouched.
    if (m.style != 3)
        return 0;
    if (rowCount)
        *rowCount = m.patternRowCount;
    if (maxCount)
        *maxCount = m.patternMaxCount;
    if (repeat)
        *repeat = m.patternRepeat;
    return 1;
}

void fillSetMergeTarget(int32_t count, PointF* list, int32_t capacity, int32_t keepFirst,
                        int32_t progressDivisor)
{
    FillModule& m = fillModule;
    m.mergeCount = count;
    m.mergeList = list;
    m.mergeCapacity = capacity;
    m.mergeKeepFirst = keepFirst;
    m.mergeDivisor = progressDivisor;
    m.mergeProgress = 0;
}

int32_t fillMergeTargetCount()
{
    return fillModule.mergeCount;
}

void fillSetOutputRoom(PointF* out, int32_t room)
{
    FillModule& m = fillModule;
    m.error = 0;
    m.outBase = out;
    // The limit is one past the last writable point. A negative room counts as zero, so the limit
    // equals out and nothing fits.
    m.outLimit = out ? out + (room > 0 ? room : 0) : nullptr;
}

void fillSetEndTravel(int32_t on)
{
    fillModule.endTravel = on ? 1 : 0;
}

void fillResetZigzagState()
{
    FillModule& m = fillModule;
    m.splitEven = 0;
    m.phasePosition = 0;
    m.phaseLastDraw = 0;
}

void fillSetRowEndRecording(int32_t on)
{
    FillModule& m = fillModule;
    std::free(m.rowEnds);
    m.rowEnds = nullptr;
    m.rowEndCount = 0;
    m.recordRowEnds = on ? 1 : 0;
}

PointF* fillTakeRowEnds(int32_t* count)
{
    FillModule& m = fillModule;
    PointF* ends = m.rowEnds;
    if (count)
        *count = ends ? m.rowEndCount : 0;
    // Ownership has passed to the caller: a pointer kept here would be freed again by
    // fillSetRowEndRecording. The recording switch itself stays as it was.
    m.rowEnds = nullptr;
    m.rowEndCount = 0;
    return ends;
}

// For example, 10150 gives the absolute amount 150 and 10700 gives 500, while -30 gives the
// fraction -0.3 and 80 is cut to 0.5.
float fillCompensationAmount(int32_t pullCompensation, int32_t* isFraction)
{
    if (pullCompensation >= 10000) {
        if (isFraction)
            *isFraction = 0;
        int32_t amount = std::abs(pullCompensation - 10000);
        return static_cast<float>(amount > 500 ? 500 : amount);
    }
    if (isFraction)
        *isFraction = 1;
    float f = pullCompensation / 100.0f;
    if (f < -1.0f)
        f = -1.0f;
    if (f > 0.5f)
        f = 0.5f;
    return f;
}

void fillRowHook(int32_t) {}

int32_t fillPointsHook(const PointF*, int32_t)
{
    return 1;
}

void fillSetGridWalk(FillGridPieceFn piece, FillGridConnectFn connect)
{
    fillModule.gridPiece = piece;
    fillModule.gridConnect = connect;
}

int64_t fillRoomFrom(const PointF* out)
{
    // Without a limit the room is a huge number, still far enough below the integer maximum that
    // modest sums on it do not overflow.
    if (!fillModule.outLimit)
        return INT64_MAX / 4;
    return fillModule.outLimit - out;
}

void fillSetFull()
{
    // The first error stays: running out of room afterwards does not hide an earlier cause.
    if (fillModule.error == 0)
        fillModule.error = kFillErrMemory;
}
