// The flat byte image of an artwork tree, which holds a whole design in one buffer and reads back
// into a new tree, and the developer dump that lists a tree level by level on the debugger output.
//
// Image layout, little-endian and packed, each record as the 32-bit program laid it out (pointer
// fields are 4-byte slots written as 0 and ignored when read; reserved bytes are written as 0):
//   the design record, 1194 bytes; for each group in list order its record from byte 8 (after the
//   sibling links), 96 bytes, then its objects: each 100 bytes, then its contours: each 70 bytes,
//   then its strokes: each 110 bytes followed by its control points as a 26-byte kind-0 header and
//   count x 8 bytes of float pairs. Display and device points are not part of the image.
//
// Reading never trusts the image: every record, header and point block is checked against the
// bytes that remain, a point count must lie in 0 .. remaining / 8, a stroke type outside 1-9 is
// refused (as by the writer), and a failure frees everything read so far and gives null.
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

constexpr int32_t kArtDesignImageBytes = 1194;
constexpr int32_t kArtGroupImageBytes = 96;
constexpr int32_t kArtObjectImageBytes = 100;
constexpr int32_t kArtContourImageBytes = 70;
constexpr int32_t kArtStrokeImageBytes = 110;
constexpr int32_t kArtPointsImageBytes = 26;

// Image sizes in bytes of a record with everything below it (0 for null).
int64_t artDesignImageSize(const ArtDesign* design);
int64_t artGroupImageSize(const ArtGroup* group);
int64_t artObjectImageSize(const ArtObject* object);
int64_t artContourImageSize(const ArtContour* contour);
int64_t artStrokeImageSize(const ArtStroke* stroke);

// Write the image at *write (which must have room for the image size) and advance it. 0; 2 (3 for
// the design) when a stroke has a type outside 1-9 or no control points: the image stops there,
// incomplete.
int32_t artDesignWriteImage(uint8_t** write, const ArtDesign* design);
int32_t artGroupWriteImage(uint8_t** write, const ArtGroup* group);
int32_t artObjectWriteImage(uint8_t** write, const ArtObject* object);
int32_t artContourWriteImage(uint8_t** write, const ArtContour* contour);
int32_t artStrokeWriteImage(uint8_t** write, const ArtStroke* stroke);
int32_t artStrokePointsWriteImage(uint8_t** write, const ArtPoints* points, int32_t type);

// Read a record with everything below it from *read, advancing it and reducing *remaining by the
// bytes taken. A new record, or null when the image is short or malformed (the design must carry
// the design magic and version) or memory is short.
ArtDesign* artDesignReadImage(const uint8_t** read, int64_t* remaining);
ArtGroup* artGroupReadImage(const uint8_t** read, int64_t* remaining);
ArtObject* artObjectReadImage(const uint8_t** read, int64_t* remaining);
ArtContour* artContourReadImage(const uint8_t** read, int64_t* remaining);
ArtStroke* artStrokeReadImage(const uint8_t** read, int64_t* remaining);
ArtPoints* artStrokePointsReadImage(const uint8_t** read, int64_t* remaining, int32_t type);

// Dump option: list every stroke's control points too.
enum : int32_t { ART_DUMP_POINTS = 1 };
// Writes the tree to the debugger output (traceDebugOutput), a line per record with its address,
// position, count and box; a container without children prints nothing for itself or below. Point
// lines hold as many points as fit a line of about 80 characters (never more than 119).
void artDumpDesign(const ArtDesign* design, int32_t options);
