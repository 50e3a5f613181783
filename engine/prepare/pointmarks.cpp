/*
 * Sets, clears, tests and counts bit marks on outline points. The one-point setters go through
 * small local helpers that refuse a null point, and the array functions that change marks use the
 * flag helpers on each point in turn. Marks are independent bits, so changing one leaves the
 * others in its byte as they were.
 */
#include "engine/prepare/pointmarks.h"

#include "engine/geometry/pathpointgeom.h"

namespace
{

// The result of the bitwise operation is an int and is narrowed back to the byte. Setting a bit
// that is already set changes nothing and still returns 1.
int addFlag(PathPoint* point, uint8_t bit)
{
    if (!point)
        return 0;
    point->flags = static_cast<uint8_t>(point->flags | bit);
    return 1;
}

int clearFlag(PathPoint* point, uint8_t bit)
{
    if (!point)
        return 0;
    point->flags = static_cast<uint8_t>(point->flags & ~bit);
    return 1;
}

int addKind(PathPoint* point, uint8_t bit)
{
    if (!point)
        return 0;
    point->kind = static_cast<uint8_t>(point->kind | bit);
    return 1;
}

bool usable(const PathPoint* points, int count)
{
    return points && count > 0;
}

} // namespace

int ptSetCutMark(PathPoint* point)
{
    return addFlag(point, MARK_CUT);
}

int ptSetTwinCutMark(PathPoint* point)
{
    return addFlag(point, MARK_TWIN_CUT);
}

int ptSetBridgeMark(PathPoint* point)
{
    return addFlag(point, MARK_BRIDGE);
}

int ptClearCutMark(PathPoint* point)
{
    return clearFlag(point, MARK_CUT);
}

int ptClearTwinCutMark(PathPoint* point)
{
    return clearFlag(point, MARK_TWIN_CUT);
}

// Flags 0x04 give 1, while 0x24, a cut mark with the bridge mark, gives 0.
int ptIsPlainCutMark(const PathPoint* point)
{
    return point && (point->flags & MARK_CUT) && !(point->flags & MARK_BRIDGE) ? 1 : 0;
}

int ptSetKindBit10(PathPoint* point)
{
    return addKind(point, KIND_NEXT_TO_CUT_END);
}

int ptSetKindBit20(PathPoint* point)
{
    return addKind(point, KIND_AT_CUT_END);
}

int ptMarkConcave(PathPoint* point)
{
    return addFlag(point, MARK_CONCAVE);
}

int ptUnmarkConcave(PathPoint* point)
{
    return clearFlag(point, MARK_CONCAVE);
}

int ptIsConcave(PathPoint* point)
{
    return point && (point->flags & MARK_CONCAVE) ? 1 : 0;
}

// Not the plain negation of ptIsConcave: a null point gives 0 from both.
int ptIsNotConcave(PathPoint* point)
{
    return point && !(point->flags & MARK_CONCAVE) ? 1 : 0;
}

int ptMarkCutFrom(PathPoint* point)
{
    return addFlag(point, MARK_CUT_FROM);
}

int ptUnmarkCutFrom(PathPoint* point)
{
    return clearFlag(point, MARK_CUT_FROM);
}

int ptHasCutFrom(PathPoint* point)
{
    return point && (point->flags & MARK_CUT_FROM) ? 1 : 0;
}

int ptHasCut(PathPoint* point)
{
    return point && (point->flags & MARK_CUT) ? 1 : 0;
}

int ptIsColumnEnd(PathPoint* point)
{
    return point && (point->flags & MARK_COLUMN_END) ? 1 : 0;
}

int ptTurnNotPositive(int closed, const PathPoint* points, int count, int index)
{
    if (!usable(points, count) || index < 0 || index >= count)
        return 0;
    if (!closed && (index == 0 || index == count - 1))
        return 0;
    // Adding count - 1 instead of subtracting 1 keeps the left side from going negative: index 0
    // of 5 gives 4.
    const PathPoint prev = points[(index + count - 1) % count];
    const PathPoint next = points[(index + 1) % count];
    return geomTriangleTurn(prev, points[index], next) != 1 ? 1 : 0;
}

void ptsClearMarks(PathPoint* points, int count, uint8_t mask)
{
    if (!usable(points, count))
        return;
    for (int i = 0; i < count; ++i)
        clearFlag(&points[i], mask);
}

void ptsCopyMark(PathPoint* points, int count, uint8_t source, uint8_t target)
{
    if (!usable(points, count))
        return;
    for (int i = 0; i < count; ++i) {
        // Old target bits go too where the source is missing: with source 0x40 and target 0x04,
        // flags 0x05 become 0x01.
        if (points[i].flags & source)
            addFlag(&points[i], target);
        else
            clearFlag(&points[i], target);
    }
}

void ptsKindBitToMark(PathPoint* points, int count, uint8_t kindBit, uint8_t mark)
{
    if (!usable(points, count))
        return;
    for (int i = 0; i < count; ++i) {
        if (points[i].kind & kindBit)
            addFlag(&points[i], mark);
        else
            clearFlag(&points[i], mark);
        // Cleared only after it was read. A second call with the same bits would find no kind bit
        // and clear the mark everywhere.
        points[i].kind = static_cast<uint8_t>(points[i].kind & ~kindBit);
    }
}

int ptsCountMarked(const PathPoint* points, int count, uint8_t mask)
{
    if (!usable(points, count))
        return 0;
    int n = 0;
    // A point counts once however many bits of the mask it carries: mask 0xC0 and flags 0xC0 add
    // 1.
    for (int i = 0; i < count; ++i)
        if (points[i].flags & mask)
            ++n;
    return n;
}
