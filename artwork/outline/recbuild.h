// Builders of element records from engine points: run lines (with a second-kind run between
// connectors), columns between two rails and fill areas, appended to a caller's circular record
// list with its running count.
//
// Points are engine PathPoints (0.1 mm, y down). Each is stored shifted by the export origin and
// truncated toward zero into 16 bits, saturated at the field's range. Two points "differ" when
// their coordinates truncated to whole units differ.
//
// A template is a stand-alone record (recInitLine / recInitColumn / recInitFill, then changed by
// the caller) whose flag byte, flag word and values the builders copy. Builders return 0, or the
// small code of the record that could not be made (too many points for one record, or no memory);
// records appended before a failure stay in the list.
//
// Module state: the export origin (two floats). One export at a time.
#pragma once

#include "machine/cnd/mcnd.h"

#include <cstdint>

struct PathPoint;

// The origin added to every point before it is stored.
void recSetOrigin(float x, float y);
void recGetOrigin(float* x, float* y);

// A point as a record stores it.
OutlinePoint recStorePoint(const PathPoint& p);

// One type-1 record: the entry point when given and it differs from the first point, the points,
// the exit point when given and it differs from the last. 0, or 1.
int recAppendRun(CircNode** list, int* count, const PathPoint* points, int n, const PathPoint* entry,
                 const PathPoint* exit, const OutlineRecord* tmpl);

// A type-2 record of at least 3 points, with type-1 connectors from the entry and to the exit
// when they differ from its ends; the colour change goes with the first record (the template's
// colour bit is cleared after it). 0, 1 fewer than 3 points, or 2, 3, 4 for the first, second or
// third record.
int recAppendCurveRun(CircNode** list, int* count, const PathPoint* points, int n, const PathPoint* entry,
                      const PathPoint* exit, OutlineRecord* tmpl);

// A column record (type 11) of rail A then rail B with connectors from the entry to rail A's first
// point and from rail B's last point to the exit. 0, or 1, 2, 3 for the entry connector, the column
// and the exit connector.
int recAppendColumn(CircNode** list, int* count, const PathPoint* railA, int countA, const PathPoint* railB,
                    int countB, const PathPoint* entry, const PathPoint* exit, const OutlineRecord* tmpl);

// The same as a curved column (type 13).
int recAppendCurvedColumn(CircNode** list, int* count, const PathPoint* railA, int countA,
                          const PathPoint* railB, int countB, const PathPoint* entry, const PathPoint* exit,
                          const OutlineRecord* tmpl);
// An arc column (type 12) of one point list (rail B empty); its exit connector starts at the last
// point.
int recAppendArcColumn(CircNode** list, int* count, const PathPoint* points, int n, const PathPoint* entry,
                       const PathPoint* exit, const OutlineRecord* tmpl);

// A fill record (type 21) with its four corners and two sides, connectors to corner 0 and from
// corner 3. 0, or 1, 2, 3 as for columns.
int recAppendFill(CircNode** list, int* count, const PathPoint* sideA, int countA, const PathPoint* sideB,
                  int countB, const PathPoint* corners, const PathPoint* entry, const PathPoint* exit,
                  const OutlineRecord* tmpl);
