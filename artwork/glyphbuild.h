// Glyph outlines as artwork: the native outline buffer that both glyph sources deliver (the
// platform's glyph outline service with a device context, and the TrueType file reader of
// ttfreader.h) and the builders that turn it into one ArtObject per character, one ArtContour per
// closed glyph contour and one ArtStroke per straight or curved piece.
//
// Native outline buffer: a sequence of polygon headers, each followed by its curve records up to
// the header's byte count. Header: u32 byte count of the header with its records, u32 type
// (kGlyphPolygonType for a contour), start point. Curve record: u16 kind (1 straight segments, 2
// quadratic B-spline), u16 point count n, n points. A point is two FIXED values x, y; a FIXED is a
// u16 fraction and an i16 integer part. All little-endian and unaligned.
//
// Coordinates: a point (fx, fy) of the outline, with the pen at (px, py), becomes x = px + fx and
// y = py + cell increment y - fy (x to the right, y downwards), in floating point.
//
// The builders read the buffer by its own byte counts and never past the size they are given: a
// polygon header shorter than 16 bytes or reaching past the buffer ends the walk, a curve record
// reaching past its header's end ends that contour. They allocate the records they return; the
// caller frees them (artObjectFree and so on).
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

constexpr uint32_t kGlyphPolygonType = 24;
constexpr uint16_t kGlyphCurveLine = 1;
constexpr uint16_t kGlyphCurveQSpline = 2;
constexpr uint32_t kGlyphPolygonHeaderBytes = 16;
constexpr uint32_t kGlyphCurveHeaderBytes = 4;
constexpr uint32_t kGlyphPointBytes = 8;

struct GlyphFixed {
    uint16_t fraction;
    int16_t value;
};

struct GlyphFixedPoint {
    GlyphFixed x;
    GlyphFixed y;
};

// The glyph metrics record of the outline service (the layout of GLYPHMETRICS); only the vertical
// cell increment is read.
struct GlyphMetricsRec {
    uint32_t blackBoxX;
    uint32_t blackBoxY;
    int32_t originX;
    int32_t originY;
    int16_t cellIncX;
    int16_t cellIncY;
};
static_assert(sizeof(GlyphMetricsRec) == 20, "GlyphMetricsRec has the layout of GLYPHMETRICS");

// The A, B and C spacing of a character (the layout of ABC); A + B + C is its advance.
struct GlyphAbc {
    int32_t a;
    uint32_t b;
    int32_t c;
};
static_assert(sizeof(GlyphAbc) == 12, "GlyphAbc has the layout of ABC");

// The value of a FIXED: integer part + fraction / 65536.
float glyphFixedValue(GlyphFixed f);

// A new object for the character: code (16 bits), A, B and C widths (A and C keep their low 16
// bits), flag bit 0 (the contours are filled together) and the colour; one contour for each
// polygon header of kGlyphPolygonType (others are skipped, as is a contour that cannot be built).
// Null when the object cannot be made.
ArtObject* glyphBuildObject(const GlyphMetricsRec* metrics, const GlyphAbc* abc, uint32_t code,
                            const uint8_t* buffer, uint32_t size, float penX, float penY, uint8_t colour);
// A new contour (flags ART_CONTOUR_GLYPH, the colour) from the polygon header at header, whose
// byte count the caller has checked against its buffer: one stroke per curve record, the first
// starting at the header's start point, each later one at the end of the one before, and the last
// one closing back to the start point. Null when the contour cannot be made.
ArtContour* glyphBuildContour(const uint8_t* header, int16_t cellIncY, float penX, float penY,
                              uint8_t colour);
// A new stroke from the curve record at record (whose points the caller has checked): type
// ART_PINNED_BSPLINE for a quadratic B-spline, else ART_POLYLINE; control points: the previous
// point (when given), the record's points, the closing point (when given), and for a B-spline the
// first and last points doubled. A stroke whose points cannot be had comes without them. Null when
// the stroke cannot be made.
ArtStroke* glyphBuildStroke(const uint8_t* record, int16_t cellIncY, const GlyphFixedPoint* previous,
                            const GlyphFixedPoint* closing, float penX, float penY, uint8_t colour);
