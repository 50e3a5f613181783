// The engine's design record as the conversions of documents and older files start it.
#pragma once

#include <cstdint>

struct DesignRecord;

// designNew with the record's 15-byte name field cleared and no background-image pixels; null
// when designNew fails. The caller frees the record with designFree.
DesignRecord* convNewDesignRecord(float width, float height, float margin1, float margin2);

struct EngObject;
struct ObjectPart;
struct Path;
struct PointF;

// The first stitch path of a part when it holds points; null for a null part or without one.
const Path* convFirstStitchPath(const ObjectPart* part);

// The stitch points of an engine object: which 1 the secondary part's first stitch path, 2 the
// primary part's, 3 both (secondary first). The number of points; with pointsOut also a new array
// (free) of the points as float pairs in engine units. 0 (nothing made) for a null object, another
// which, no points or no memory.
int convCollectStitchPoints(const EngObject* object, int which, PointF** pointsOut);

struct DesignTime;

// A time in seconds since 1 January 1970 as a local date and time: month 1-12, day of the week 1
// (Sunday) to 7 (Saturday), milliseconds 0. A negative time, or one the system cannot turn into
// local time, gives an all-zero date. A null out does nothing.
void convTimeToSystemTime(int32_t time, DesignTime* out);
