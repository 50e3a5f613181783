/*
 * Turns one object into stitches by sending its kind number through two matching tables:
 * prepareKind picks the library look-up and preparation, driveKind picks the generator and any
 * finishing step. engineGenerateElement runs them in that order, with a bounds check between them,
 * and hands a successful result to objFinishGenerated, which resamples the stored paths, moves the
 * markers and checks the bounds again. Failures travel as 0 plus an error code in the design,
 * where a later code replaces an earlier one. Kinds that need a pattern or motif depend on
 * engineSetLibraryLoads having been called before they are prepared.
 */
#include "engine/prepare/elemdispatch.h"

#include "engine/prepare/columndriver.h"
#include "engine/prepare/contourdrivers.h"
#include "engine/prepare/driveframe.h"
#include "engine/prepare/elemprep.h"
#include "engine/prepare/filldriver.h"
#include "engine/prepare/guidedfill.h"
#include "engine/prepare/kinddrivers.h"
#include "engine/records/design.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/stitchorder.h"

namespace
{

// Only the address matters: it stands in for a null user data, and nothing in this file reads the
// value.
int16_t gDummyUser = 0;

bool inRange(int kind, int lo, int hi)
{
    return kind >= lo && kind <= hi;
}

// Column kinds stitched by the column driver (2004 and 2009 add a pattern look-up).
bool isColumnDriverKind(int kind)
{
    // The gaps at 2007 and 2011 are deliberate: both kinds have drivers of their own in driveKind.
    return inRange(kind, 2002, 2006) || kind == 2008 || kind == 2009 || kind == 2010 ||
           inRange(kind, 2012, 2017) || kind == 2044 || kind == 2045;
}

// The column preparation with the dispatcher's error rule: the error is reset first and 23 stored
// when the step failed without one.
bool prepareColumn(DesignRecord* design, EngObject* object)
{
    // Without this reset, a code left by an earlier step would look like one stored by this
    // preparation, and 23 would not be set.
    designSetError(design, 0);
    if (columnPrepareElement(design, object))
        return true;
    if (designGetError(design) == 0)
        designSetError(design, 23);
    return false;
}

// Only the pointer is kept, not a copy, so the installed table must stay alive as long as look-ups
// can run.
const LibraryLoads* libraryLoads = nullptr;

bool lookUp(DesignRecord* design, EngObject* object, bool motif)
{
    if ((motif ? libLoadMotifBlock(object) : libLoadPatternBlock(object)) != 0)
        return true;
    designSetError(design, motif ? 40 : 1);
    return false;
}

// Converts the outline sentinel into a plain 0, because engineGenerateElement tests the result
// only for non-zero. Setting stored keeps 279 from being replaced by the general 254.
int contourResult(DesignRecord* design, int result, bool* stored)
{
    if (result == kContourNoOutline) {
        designSetError(design, 279);
        *stored = true;
        return 0;
    }
    return result;
}

// The kind's row of the dispatch table from the bounds check on: the driver and the finishing step.
// The caller has run the look-up and preparation.
// stored: set when the row stored its own error for a failed driver.
int driveKind(DesignRecord* design, EngObject* object, int kind, int32_t optionA, int32_t optionB,
              const DriveProgress& cb, bool* stored)
{
    if (isColumnDriverKind(kind))
        return columnDriveElement(design, object, optionA, optionB, cb.begin, cb.advance, cb.end, cb.user);
    switch (kind) {
    case 2042:
        return railsDriveElement(design, object, cb.begin, cb.advance, cb.end, cb.user);
    case 2007:
        return motifFillDriveElement(object, cb.begin, cb.advance, cb.end, cb.user);
    case 2011:
        return gridWalkDriveElement(object, cb.begin, cb.advance, cb.end, cb.user);
    case 2037: {
        const int r = motifLineDriveElement(object, cb.begin, cb.advance, cb.end, cb.user);
        if (r == -2) {
            designSetError(design, 54);
            *stored = true;
            return 0;
        }
        // Results other than 1 become 0 here; another negative code would otherwise pass the
        // caller's non-zero test as success.
        return r == 1 ? 1 : 0;
    }
    case 2038:
        return contourResult(design, contourDriveBasic(design, object, cb.begin, cb.advance, cb.end, cb.user),
                             stored);
    case 2039:
        return contourResult(
            design,
            contourUsesModulatedDriver(object)
                ? contourDriveModulated(design, object, cb.begin, cb.advance, cb.end, cb.user)
                : contourDriveBands(design, object, cb.begin, cb.advance, cb.end, cb.user),
            stored);
    case 2040:
    case 2054:
    case 2055: {
        const int r = runDriveElement(object);
        // The finishing steps of 2054 and 2055 run only on a successful run, and their result
        // replaces the driver's, so a 0 from them counts as a failed drive.
        if (!r || kind == 2040)
            return r;
        return kind == 2054 ? objSetStitchKind42(object) : objMarkSingleStitch(object);
    }
    case 2041:
        return parallelDriveElement(object, cb.begin, cb.advance, cb.end, cb.user);
    case 2088:
        return guidedDriveElement(object, cb.begin, cb.advance, cb.end, cb.user);
    default:
        break;
    }
    if (inRange(kind, 2018, 2032) || kind == 2089)
        return fillDriveElement(object, cb.begin, cb.advance, cb.end, cb.user);
    if (inRange(kind, 2033, 2036) || kind == 2082) {
        const int r = lineDriveElement(object, cb.begin, cb.advance, cb.end, cb.user);
        return r && kind == 2082 ? objSetStitchKind42(object) : r;
    }
    // No kind accepted by hasDriver reaches this point; keep the two in step when adding a kind.
    return 0;
}

// The look-up and preparation of the kind's row; false ends the row with the result 0.
bool prepareKind(DesignRecord* design, EngObject* object, int kind)
{
    // These two must be tested before the general column case, which also matches them and would
    // skip the look-up. A failed look-up ends the row before any preparation is done.
    if (kind == 2004 || kind == 2009)
        return lookUp(design, object, false) && prepareColumn(design, object);
    if (isColumnDriverKind(kind) || kind == 2042)
        return prepareColumn(design, object);
    // Calls the column preparation directly, so for 2007 neither the error reset nor the fallback
    // code 23 of prepareColumn applies.
    if (kind == 2007)
        return lookUp(design, object, true) && columnPrepareElement(design, object);
    if (kind == 2011) {
        if (columnPrepareElement(design, object))
            return true;
        designSetError(design, 23);
        return false;
    }
    if (inRange(kind, 2018, 2026))
        return (kind != 2026 || lookUp(design, object, false)) && fillPrepareElement(design, object);
    // For kinds other than 2032 the left side is already true, so no look-up takes place: 2027
    // goes straight to the group preparation, while 2032 needs a pattern first.
    if (inRange(kind, 2027, 2032) || kind == 2089)
        return (kind != 2032 || lookUp(design, object, false)) && fillGroupPrepareElement(design, object);
    if (inRange(kind, 2033, 2036) || kind == 2082)
        return linePrepareElement(design, object);
    if (kind == 2037)
        return lookUp(design, object, true) && linePrepareElement(design, object);
    if (kind == 2040 || kind == 2054 || kind == 2055)
        return runPrepareElement(design, object);
    if (kind == 2041)
        return parallelPrepareElement(design, object);
    if (kind == 2088)
        return guidedPrepareElement(design, object);
    return true; // 2038 and 2039 have no preparation step
}

// Gate in front of both tables. It sees the kind after rewrittenKind, which is why 2083 to 2086
// are absent.
bool hasDriver(int kind)
{
    return isColumnDriverKind(kind) || kind == 2007 || kind == 2011 || inRange(kind, 2018, 2042) ||
           kind == 2054 || kind == 2055 || kind == 2082 || kind == 2088 || kind == 2089;
}

int rewrittenKind(int kind)
{
    switch (kind) {
    case 2083:
        return 2082;
    case 2084:
        return 2034;
    case 2085:
        return 2022;
    case 2086:
        return 2018;
    default:
        return kind;
    }
}

void clearPart(ObjectPart* part)
{
    if (!part)
        return;
    pathListFree(part->paths, pathFree);
    part->paths = nullptr;
    part->rect = rectEmpty();
}

} // namespace

void engineSetLibraryLoads(const LibraryLoads* loads)
{
    libraryLoads = loads;
}

// A missing table and a table without this entry both count as having no current pattern.
int libLoadPatternBlock(EngObject* object)
{
    return libraryLoads != nullptr && libraryLoads->pattern != nullptr ? libraryLoads->pattern(object) : 0;
}

int libLoadMotifBlock(EngObject* object)
{
    return libraryLoads != nullptr && libraryLoads->motif != nullptr ? libraryLoads->motif(object) : 0;
}

DriveProgress driveChooseProgress(ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                                  void* user)
{
    if (begin && advance && end)
        return DriveProgress{begin, advance, end, user ? user : &gDummyUser};
    // The callbacks are taken as a set: if begin and advance are given but end is null, the
    // caller's two are dropped as well.
    const ProgressCallbacks d = progressWithDefaults(nullptr, nullptr, nullptr);
    return DriveProgress{d.begin, d.advance, d.end, nullptr};
}

void objClearStitches(EngObject* object)
{
    if (!object)
        return;
    clearPart(object->primary);
    clearPart(object->secondary);
}

void partResampleGenerated(ObjectPart* part)
{
    if (!part || !part->params.splitLongStitches)
        return;
    const StitchParams p = part->params;
    float length = p.maxStitchLength;
    if (part->type == 2038 || part->type == 2039) {
        length = p.maxStitchLength + p.spacing;
        // With a longest stitch of 100 and a spacing of 5 the limit is 105; with 120 and 8 the sum
        // of 128 is cut to 125.
        if (length > 125.0f)
            length = 125.0f;
    }
    const float minimum =
        objTypeIsFillFamily(part->type) && p.extraOption1 ? p.minStitchLength / 2.0f : p.minStitchLength;
    partResampleStitches(part, minimum, length);
}

void objResampleStitches(EngObject* object)
{
    if (!object)
        return;
    partResampleGenerated(object->secondary);
    partResampleGenerated(object->primary);
}

int objPlaceEntryExitMarks(EngObject* object)
{
    if (!object || !object->refNodes)
        return 0;
    PathNode *entryNode = nullptr, *exitNode = nullptr;
    PathPoint *entry = nullptr, *exit = nullptr;
    if (!nodeListFindTypePair(object->refNodes, &entryNode, &entry, &exitNode, &exit) || !entry || !exit)
        return 0;
    // Both ends are fetched into locals before either marker is written, so a failure here leaves
    // the two markers unchanged.
    PathPoint first{}, last{};
    if (!objEndPoints(object, &first, &last))
        return 0;
    *entry = first;
    *exit = last;
    nodeRefreshRect(entryNode);
    nodeRefreshRect(exitNode);
    return 1;
}

int objFinishGenerated(DesignRecord* design, EngObject* object)
{
    ObjectPart* primary = object ? object->primary : nullptr;
    if (!primary)
        return 0;
    const float longest = primary->params.maxStitchLength;
    // partResampleGenerated reads its limit from the part, so the value is swapped in the part
    // itself and put back after the call. It then adds the spacing: 120 with a spacing of 3 gives
    // 123.
    if (primary->type == 2039)
        primary->params.maxStitchLength = 120.0f;
    objResampleStitches(object);
    primary->params.maxStitchLength = longest;
    // Must follow the resampling so that the markers match the final end points. The result is
    // ignored, so an object without markers can still finish successfully.
    objPlaceEntryExitMarks(object);
    return designCheckObjectBounds(design, object, 1, 1);
}

int contourUsesModulatedDriver(EngObject* object)
{
    const int32_t mode = object && object->primary ? object->primary->params.mode : 0;
    return mode == 8 || mode == 9 ? 1 : 0;
}

int engineGenerateElement(DesignRecord* design, EngObject* object, int prepare, int32_t optionA,
                          int32_t optionB, ProgressBeginFn begin, ProgressAdvanceFn advance,
                          ProgressEndFn end, void* user)
{
    const DriveProgress cb = driveChooseProgress(begin, advance, end, user);
    if (!design || !object || !object->primary)
        return 0;
    ObjectPart* primary = object->primary;
    // These refusals come before the clearing, so the object keeps the stitches it had.
    if (primary->type == 2001 || objIs2039Mode45(object))
        return 0;
    objClearStitches(object);
    const int kind = rewrittenKind(primary->type);
    // The rewritten kind is stored in the part because later steps, such as partResampleGenerated
    // and objFinishGenerated, read the type from there.
    primary->type = kind;
    if (!hasDriver(kind))
        return 0;

    int result = 0;
    // Any value of prepare other than 1 skips the preparation. A failed preparation leaves result
    // at 0 and still reaches the stitch order refresh at the end, whereas a failed bounds check
    // returns at once.
    if (prepare != 1 || prepareKind(design, object, kind)) {
        if (!designCheckObjectBounds(design, object, 1, 0))
            return 0;
        bool stored = false;
        result = driveKind(design, object, kind, optionA, optionB, cb, &stored);
        if (!result) {
            // A driver may have stored a layer before it failed: the object keeps no stitches.
            objClearStitches(object);
            // The general code is stored only when the row has not set its own, since it would
            // overwrite the more precise 54 or 279.
            if (!stored)
                designSetError(design, 254);
        }
    }
    if (result && !objFinishGenerated(design, object))
        return 0;
    objRefreshStitchOrder(object);
    return result;
}
