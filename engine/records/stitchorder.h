// End marks and tie-off points of an object's stitches: jump marks on every stitch point, the
// frame-out/frame-in pair of a single-stitch object, the trim mark after the last stitch, and the
// tie-off points that lock the thread at the end of the last stitch path.
//
// Tie-off points carry the kind byte 64 (bit 6 set, code 0) and flag byte 0; bit 6 is how they are
// found and removed again. They are built from the tie-off list: distances in millimetres along the
// last stitch segment (negative: back toward the point before the last), initially the one value
// -0.2. The list is module-wide (single-threaded).
#pragma once

#include "engine/records/records.h"

#include <cstdint>

// Object flag bit set while the last stitch path ends with an added trim point.
constexpr int16_t kObjEndTrimFlag = 0x10;
// Most values the tie-off list holds.
constexpr int kTieOffListMax = 1024;

// Kind 42 on every point of every stitch path of the primary, then the secondary part (flag bits
// of the kind byte kept). 1, 0 for null.
int objSetStitchKind42(EngObject* object);
// For an object of type 2055 with exactly one stitch point: that point becomes kind 49 and a copy
// of it with kind 48 follows. 1 on success or when a kind 49 point already leads, else 0.
int objMarkSingleStitch(EngObject* object);
// Removes the trailing needle marks (1-32, 40) of the last stitch path, clears the end-trim flag,
// then removes the trailing trim marks. 1, 0 for null.
int objClearEndMarks(EngObject* object);
// objClearEndMarks, then a copy of the last stitch point with kind 43; the end-trim flag is set
// when that was appended. Returns the append result.
int objMarkKind43(EngObject* object);
// Flips the end-trim bit of the flag word. 1, 0 for null.
int objToggleEndMark(int16_t* flags);
// Rebuilds the end marks and tie-off points by the object's tie-off mode (0 none, 1 with a trim
// mark, 2 always). Result of the last step; 0 when the object has no primary part.
int objRefreshStitchOrder(EngObject* object);
// Removes the tie-off points from the primary part's last stitch path. 1, or 0 when there is no
// such path or it has fewer than two points.
int objDropTieOff(EngObject* object);
// Replaces the tie-off points of the primary part's last stitch path by new ones built from the
// tie-off list. 1, or 0 (old tie-off points may already be removed).
int objAddTieOff(EngObject* object);
// Address of the tie-off mode (the primary part's extraFlag), or null.
int32_t* objTieOffModeRef(EngObject* object);
// Text form of the tie-off list: "%.2f" values separated by commas; text holds at least 1024 bytes.
void tieOffListToText(char* text);
// Replaces the tie-off list by the values of the text (separated by spaces or commas); the default
// list for a null text, a text of 1024 characters or more, or a text without values.
void tieOffListFromText(const char* text);
