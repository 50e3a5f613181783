// The engine's design record as the conversions of documents and older files start it.
#pragma once

struct DesignRecord;

// designNew with the record's 15-byte name field cleared and no background-image pixels; null
// when designNew fails. The caller frees the record with designFree.
DesignRecord* convNewDesignRecord(float width, float height, float margin1, float margin2);

struct EngObject;
struct PointF;

// The stitch points of an engine object: which 1 the secondary part's first stitch path, 2 the
// primary part's, 3 both (secondary first). The number of points; with pointsOut also a new array
// (free) of the points as float pairs in engine units. 0 (nothing made) for a null object, another
// which, no points or no memory.
int convCollectStitchPoints(const EngObject* object, int which, PointF** pointsOut);
