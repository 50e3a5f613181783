// The engine's one entry that turns a single engine object of a design into stitches, whatever its
// object kind (2001-2089). engineGenerateElement clears the object's stitches, optionally runs the
// kind's library look-up and preparation step (elemprep.h), checks the object against the design
// area, runs the kind's generator driver (kinddrivers.h, columndriver.h, filldriver.h, guidedfill.h,
// contourdrivers.h), resamples the stitch paths the driver stored in the object's parts, moves the
// entry and exit markers onto the first and last stitch, checks the stitches against the design area
// and refreshes the object's end marks. The stitches stay in the object's parts (type-1004 paths);
// nothing is handed out through a callback.
//
// Results: non-zero when the object received its stitches (1, or a finishing step's non-zero
// result), else 0. Errors stored in the design (designSetError; the design keeps the last one):
// 1 no current fill pattern (kinds 2004, 2009, 2026, 2032 with prepare), 23 a column kind's
// preparation failed without storing an error (kind 2011: whenever it failed), 40 no current motif
// (2007, 2037 with prepare), 54 the motif does not fit its line (2037), 254 the driver or the
// finishing step failed, 279 a contour kind in outline mode without exactly one selected closed
// outline; the preparation steps and the bounds checks store theirs (8, 23, 24, 27, 28, 53, 66, 281,
// 282). A return of 0 without an error: no design, object or primary part, kind 2001, kind 2039 in
// mode 4 or 5, or a kind without a driver.
//
// What stays after a failure: kind rewrites (2083 -> 2082, 2084 -> 2034, 2085 -> 2022, 2086 ->
// 2018), what the preparation step built, and a dropped secondary part. The stitches are cleared
// once the entry has passed its refusals, also when a driver fails after storing some of them;
// only a failed final bounds check leaves the new stitches in place.
//
// Callbacks: the caller's three progress callbacks are used only when all three are given (a null
// user data is then replaced by a pointer to a private dummy value); otherwise the do-nothing
// defaults run and the user data is ignored. No state is kept between calls apart from the design's
// error code.
#pragma once

#include "engine/areas/progress.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct ObjectPart;

// prepare 1: run the kind's library look-up and preparation step first; 0: take the object's
// outlines, markers and library block as they are. optionA (kind 2009) and optionB (kind 2010) go to
// the column driver.
int engineGenerateElement(DesignRecord* design, EngObject* object, int prepare, int32_t optionA,
                          int32_t optionB, ProgressBeginFn begin, ProgressAdvanceFn advance,
                          ProgressEndFn end, void* user);

// The library's current items, copied into an object for the kinds that stitch with a fill pattern
// (a block of kind 3001) or a motif (kind 3003); each 0 when the library has none. The program
// installs the library's copies libApplyPattern and libApplyMotif (library/libcurrent.h), which find
// an item only where a library manager is registered; until then, and after a null is installed,
// there is never a current item and the look-up fails with error 1 or 40.
struct LibraryLoads {
    int (*pattern)(EngObject* object);
    int (*motif)(EngObject* object);
};
void engineSetLibraryLoads(const LibraryLoads* loads);
// The current fill pattern (kind 3001) or motif (kind 3003) of the library copied into the
// object's block through the installed loads: 1, or 0 when the library has none or no loads are
// installed.
int libLoadPatternBlock(EngObject* object);
int libLoadMotifBlock(EngObject* object);

// Frees the stitch paths of both parts that exist and empties their rectangles.
void objClearStitches(EngObject* object);
// partResampleGenerated on the secondary part, then on the primary part.
void objResampleStitches(EngObject* object);
// When the part's resample flag is set, every stitch path is resampled at the part's longest stitch
// (kinds 2038 and 2039: longest stitch + row spacing, at most 125.0) with the shortest stitch as
// minimum (halved for a column kind with its variant set); a path that yields nothing stays.
void partResampleGenerated(ObjectPart* part);
// Copies the first stitch point into the entry marker and the last into the exit marker (all four
// bytes of the point) and refreshes both markers' rectangles. 1, or 0 without markers or stitches.
int objPlaceEntryExitMarks(EngObject* object);
// The finishing of an object whose driver succeeded: its stitches resampled (a kind-2039 primary part
// at a longest stitch of 120.0 for the call), the entry and exit markers moved onto them, and the
// stitches checked against the design area. The result of that check (0 stores error 27, 28 or 66
// and leaves the stitches in place).
int objFinishGenerated(DesignRecord* design, EngObject* object);
// 1 when the primary part's mode is 8 or 9 (the band generator of kind 2039).
int contourUsesModulatedDriver(EngObject* object);
