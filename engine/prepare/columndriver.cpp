/*
 * Stitches one object layer by layer: columnDriveElement lays the optional underlay and then the
 * top part, calling columnFillObject for each. That function takes no positions as arguments but
 * reads entry and exit from the object's marker list, so the driver steers a layer by moving the
 * marker points before the call and putting them back after it. Inside, part parameters become a
 * FillParams block, outlines become contours, and the generated points are stored as a stitch run.
 * Two module-wide slots supply the other object that kinds 2009 and 2010 work with.
 */
#include "engine/prepare/columndriver.h"

#include "engine/areas/fillparams.h"
#include "engine/areas/fillscan.h"
#include "engine/areas/objectfill.h"
#include "engine/geometry/pathutil.h"
#include "engine/prepare/driveframe.h"
#include "engine/prepare/railfill.h"
#include "engine/records/block.h"
#include "engine/records/contours.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Plain pointers that nothing here frees, so an object must be taken out of its slot before it is
// destroyed.
EngObject* gFillReference = nullptr;
EngObject* gFillFillReference = nullptr;
PointF gGuideStart{};

// In radians, whereas the part angles and the 90 and 45 added to them in columnDriveElement are
// degrees.
constexpr float kTenDegrees = 0.1745329f;

struct Style {
    int32_t style;
    int32_t underlay;
};

Style styleOfKind(int kind)
{
    switch (kind) {
    case 2002:
    case 2003:
        return {1, 0};
    case 2004:
    case 2009:
        return {3, 0};
    case 2005:
        return {2, 0};
    case 2006:
        return {7, 0};
    case 2008:
        return {9, 0};
    case 2010:
    case 2015:
    case 2016:
    case 2017:
        return {5, 0};
    case 2012:
    case 2013:
    case 2014:
        return {6, 0};
    case 2044:
    case 2045:
        return {4, 1};
    default:
        return {0, 0};
    }
}

// For these kinds columnFillObject gives up unless the library block holds a valid first pattern.
bool isPatternKind(int kind)
{
    return kind == 2004 || kind == 2009 || kind == 2026 || kind == 2032;
}

// The fill engine's block for one part; false when a value for an integer field is not a number.
bool fillParamsOf(int kind, const StitchParams& p, FillParams* block)
{
    *block = FillParams{};
    block->maxStitchLength = p.maxStitchLength;
    block->minStitchLength = p.minStitchLength;
    block->travelLength = p.runStitchLength;
    block->rowSpacing = p.spacing;
    block->rowSpacing2 = kind == 2008 ? p.extraValue4 : p.spacing;
    block->stitchLength = p.stitchLength;
    // Kinds 2002 and 2003 share style 1; the zero shift is what sets 2003 apart.
    block->stitchShift = kind == 2003 ? 0.0f : p.extraLength2;
    block->angle = p.angle;
    // A stagger count of zero means one step, so the engine does not receive 0 here.
    block->staggerSteps = p.staggerCount ? p.staggerCount : 1;
    // Fractions become whole percents: 0.25 is stored as 25. The && chain stops at the first value
    // that will not convert, and the caller then drops the whole block.
    bool ok = narrowI16(p.randomHigh * 100.0, &block->trimMaxPercent) &&
              narrowI16(p.randomLow * 100.0, &block->trimMinPercent);
    const bool underlay = kind == 2044 || kind == 2045;
    if (underlay) {
        int16_t inset = 0;
        ok = ok && narrowI16(p.extraValue1 * 100.0, &inset);
        // Limits the percentage to 0..100, so a parameter of 1.3 gives 130 and is stored as 100.
        inset = inset < 0 ? 0 : inset > 100 ? 100 : inset;
        block->edgeInsetPercent = inset;
        block->sideInsetPercent = kind == 2045 ? inset : 0;
    }
    // Three neighbouring kinds encode the side as -1, 0 and 1; every other kind takes it from
    // extraLength2.
    switch (kind) {
    case 2012:
    case 2015:
        block->trimSide = -1;
        break;
    case 2013:
    case 2016:
        block->trimSide = 0;
        break;
    case 2014:
    case 2017:
        block->trimSide = 1;
        break;
    default:
        ok = ok && narrowI16(p.extraLength2, &block->trimSide);
    }
    if (!underlay) {
        ok = ok && narrowI16(p.extraValue3 / 10.0, &block->entryGapRows);
        const double c = p.compensation;
        // One integer carries two forms. From -0.01 upward the value is stored times 100, so 0.2
        // gives 20; below that the magnitude is stored above 10000, so -3 gives 10003.
        ok = ok && narrowI16(c >= -0.01 ? c * 100.0 : std::fabs(c) + 10000.0, &block->pullCompensation);
    }
    if (kind == 2008)
        ok = ok && narrowI16(p.mode, &block->midLineMode);
    return ok;
}

// The outline contours of the object, freed with the holder.
struct Contours {
    PointF* points = nullptr;
    ContourRecord* records = nullptr;
    int count = 0;
    int total = 0;
    ~Contours()
    {
        std::free(points);
        std::free(records);
    }
};

void freeStitches(ObjectPart* part)
{
    pathListFree(part->paths, pathFree);
    part->paths = nullptr;
}

// Kind 2009 fills the reference object from this object's outlines and stores the stitches there;
// kind 2010 fills this part against the other reference and may add a band path to the design. An
// empty slot returns 0 before anything is changed.
int fillWithReference(DesignRecord* design, ObjectPart* part, EngObject* object, const BlockPattern& pattern,
                      Contours& contours, int32_t optionA, int32_t optionB)
{
    const float travel = part->params.runStitchLength;
    if (part->type == 2009) {
        EngObject* ref = gFillReference;
        if (!ref || !ref->primary)
            return 0;
        PointF* points = nullptr;
        const int32_t n =
            fillGenerateObject(ref, object->outlines, pattern.width, pattern.rowCount, pattern.rowPoints,
                               pattern.rowStart, pattern.needleX, static_cast<int16_t>(optionA), &points);
        if (n < 1 || !points) {
            std::free(points);
            return 0;
        }
        // The run and its colour belong to the reference's primary part; this part contributes
        // just the travel length and keeps its own stitches.
        partSetStitchRun(ref->primary, nullptr, nullptr, travel, points, n, ref->primary->colour);
        std::free(points);
        return 1;
    }
    EngObject* ref = gFillFillReference;
    // The engine is given the points without the contour records, so the outline has to be a
    // single contour.
    if (!ref || contours.count != 1)
        return 0;
    int16_t lower = 0, upper = 0;
    if (!narrowI16(part->params.randomLow * 100.0, &lower) ||
        !narrowI16(part->params.randomHigh * 100.0, &upper))
        return 0;
    PointF* points = nullptr;
    PathNode* band = nullptr;
    const int32_t n = fillGenerateFillFill(contours.total, contours.points, lower, upper,
                                           static_cast<int16_t>(optionB), &points, ref, &band);
    // Handled before the point count is checked, so a band that comes back without stitches still
    // gets linked to the design and to the reference.
    if (band) {
        designAddItems(design, band, nullptr);
        if (!ref->outlines)
            ref->outlines = listNew(nullptr);
        listAppend(ref->outlines, band);
        nodeAddUser(band, ref);
    }
    if (n < 1 || !points) {
        std::free(points);
        return 0;
    }
    // The old stitches go only once new points exist, so a fill that yields nothing leaves the
    // part as it was.
    freeStitches(part);
    const int stored = partSetStitchRun(part, nullptr, nullptr, travel, points, n, part->colour);
    // The part turns into the kind whose trim side equals optionB: -1 gives 2015, 0 gives 2016 and
    // 1 gives 2017, matching the switch in fillParamsOf.
    if (optionB >= -1 && optionB <= 1)
        part->type = 2016 + optionB;
    std::free(points);
    return stored;
}

// Writes a point over the first point of a marker.
void setMark(PathPoint* mark, PathPoint value)
{
    if (mark)
        *mark = value;
}

} // namespace

EngObject* columnFillReference()
{
    return gFillReference;
}

EngObject* columnFillFillReference()
{
    return gFillFillReference;
}

void columnSetFillReference(EngObject* object)
{
    gFillReference = object;
}

void columnSetFillFillReference(EngObject* object)
{
    gFillFillReference = object;
}

// The result points at one shared point that the next successful call overwrites, so copy it
// before calling again.
const PointF* nodeListGuideStart(EngObject* object)
{
    Path* guide = nullptr;
    if (!object || !nodeListFindType1003(object->refNodes, &guide) || !guide || !guide->points ||
        guide->count < 1)
        return nullptr;
    gGuideStart = PointF{guide->points[0].x, guide->points[0].y};
    return &gGuideStart;
}

// Parameters, markers and pattern are checked before any stitches are touched, so those early
// returns leave the part unchanged. Kinds 2009 and 2010 branch off to fillWithReference; the
// others go through the scan fill.
int columnFillObject(DesignRecord* design, ObjectPart* part, EngObject* object, LibBlock* block, int withExit,
                     int32_t optionA, int32_t optionB)
{
    if (!part || !object)
        return 0;
    const int kind = part->type;
    FillParams params;
    if (!fillParamsOf(kind, part->params, &params))
        return 0;
    const Style style = styleOfKind(kind);
    PointF entry{}, exit{};
    if (!nodeListTypePairStarts(object->refNodes, &entry, &exit))
        return 0;
    BlockPattern empty;
    blockPatternInit(&empty);
    BlockPattern* copy = nullptr;
    if (isPatternKind(kind)) {
        const BlockPattern* first =
            static_cast<const BlockPattern*>(libBlockItem(block, LIB_BLOCK_PATTERNS, 0));
        // The copy is made last in the condition, so no failing case leaves anything to free.
        if (!first || !blockPatternIsValid(first) || !(copy = blockPatternCopy(first)))
            return 0;
    }
    const BlockPattern& pattern = copy ? *copy : empty;
    Contours contours;
    int result = 0;
    // The object is read as an ObjectOutlineBlock starting at ownsOutlines, so the fields from
    // there on must keep that block's layout.
    if (objToContours(reinterpret_cast<ObjectOutlineBlock*>(&object->ownsOutlines), &contours.points,
                      &contours.records, &contours.count, &contours.total)) {
        if (kind == 2009 || kind == 2010) {
            result = fillWithReference(design, part, object, pattern, contours, optionA, optionB);
        } else {
            // fillScanRegion gets no parameters of its own and relies on what is set here, so no
            // other fill may come between the two calls.
            fillSetParams(style.style, &params, pattern.width, pattern.rowCount, pattern.rowPoints,
                          pattern.rowStart, pattern.needleX, style.underlay, part->params.extraOption1);
            PointF* stitches = nullptr;
            const int32_t n =
                fillScanRegion(contours.count, contours.records, contours.points, &entry, &exit, &stitches);
            // A negative count is a failure and keeps the old stitches. Zero is a success, stored
            // as a run of one point, the entry.
            if (n >= 0) {
                freeStitches(part);
                const PointF* run = n > 0 && stitches ? stitches : &entry;
                result = partSetStitchRun(part, &entry, withExit == 1 ? &exit : nullptr,
                                          part->params.runStitchLength, run, n > 0 && stitches ? n : 1,
                                          part->colour);
            }
            std::free(stitches);
        }
    }
    blockPatternFree(copy);
    return result;
}

int columnDriveElement(DesignRecord* design, EngObject* object, int32_t optionA, int32_t optionB,
                       ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end, void* user)
{
    PathPoint *entryMark = nullptr, *exitMark = nullptr;
    if (!object || nodeListCountLive(object->outlines) < 1 ||
        !nodeListFindTypePair(object->refNodes, nullptr, &entryMark, nullptr, &exitMark) || !entryMark ||
        !exitMark)
        return 0;
    // Snapping comes before E and X are read, so the later restores bring back the snapped
    // positions, not the earlier ones.
    outlinesSnapEntryExitMarks(object->outlines, entryMark, exitMark);
    const PathPoint E = *entryMark;
    const PathPoint X = *exitMark;
    PathPoint S = E;
    ObjectPart* primary = object->primary;
    if (!primary)
        return 0;
    const DriveProgress progress{begin, advance, end, user};
    // Opened after the last plain return; from here each exit must close the progress, either
    // through fail or at the end.
    progress.open();
    auto restore = [&]() {
        setMark(entryMark, E);
        setMark(exitMark, X);
    };
    auto fail = [&]() {
        restore();
        progress.close();
        return 0;
    };

    ObjectPart* under = object->secondary;
    // A secondary part of another kind is not an underlay for this driver and is removed from the
    // object.
    if (under && under->type != 2044 && under->type != 2045) {
        partDiscard(&object->secondary);
        under = nullptr;
    }
    if (under) {
        // With a primary angle of 30, kind 2044 is laid at 120. Kind 2045 is laid at 75, and its
        // second layer at 75 - 90 = -15, so the two lie 45 degrees either side of the primary.
        const float layerAngle =
            angleStepInto(primary->params.angle + (under->type == 2044 ? 90.0f : 45.0f), false);
        under->params.angle = layerAngle;
        // Both markers stand on the entry, so the underlay is not led towards the real exit.
        setMark(entryMark, E);
        setMark(exitMark, E);
        const int first = columnFillObject(design, under, object, nullptr, 0, 0, 0);
        restore();
        // The rotated angle served the fill alone; the part goes back to carrying the primary's
        // angle.
        under->params.angle = primary->params.angle;
        PathPoint* last = nullptr;
        if (!first || !partStitchEnds(under, nullptr, &last) || !last)
            return fail();
        S = *last;
        if (under->type == 2045) {
            // The second layer is filled in a temporary copy, starting where the first ended. Its
            // last path is then appended to the underlay, and the copy is freed.
            ObjectPart* second = partCopy(under);
            if (!second) {
                partDiscard(&object->secondary);
                return fail();
            }
            second->params.angle = angleStepInto(layerAngle - 90.0f, true);
            setMark(entryMark, S);
            setMark(exitMark, S);
            const int made = columnFillObject(design, second, object, nullptr, 0, 0, 0);
            restore();
            const int joined = made && partAppendLastPath(under, second);
            partFree(second);
            last = nullptr;
            if (!joined || !partStitchEnds(under, nullptr, &last) || !last) {
                partDiscard(&object->secondary);
                return fail();
            }
            S = *last;
        }
    }

    // S is the underlay's last stitch, or still the entry when there is no underlay.
    setMark(entryMark, S);
    setMark(exitMark, X);
    const int kind = primary->type;
    const int top = columnFillObject(design, primary, object, &object->block, 1, kind == 2009 ? optionA : 0,
                                     kind == 2010 ? optionB : 0);
    restore();
    progress.close();
    if (!top)
        return 0;
    // Thinning waits until the top has succeeded, because the stitch ends of the unthinned
    // underlay were needed to place the next layer.
    pathListThinPoints(primary->paths, nullptr, primary->params.minStitchLength, kTenDegrees);
    if (object->secondary)
        pathListThin(object->secondary->paths, nullptr, object->secondary->params.minStitchLength);
    return 1;
}
