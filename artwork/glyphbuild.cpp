/*
 * Turns one character's outline buffer into an object with contours and strokes, working top down.
 * glyphBuildObject steps over the polygon headers, glyphBuildContour over the curve records below
 * one header, and glyphBuildStroke converts one record's points to artwork coordinates. A record
 * does not repeat the point it starts from, so the contour builder carries the last point of one
 * record into the next. Each level checks byte counts before passing a pointer down, and the
 * stroke builder relies on that check.
 */
#include "artwork/glyphbuild.h"

#include <cstring>

template <class T> static T load(const uint8_t* at)
{
    T value;
    memcpy(&value, at, sizeof(T));
    return value;
}

float glyphFixedValue(GlyphFixed f)
{
    // The fraction counts upwards for negative values too: value -2 with fraction 32768 gives
    // -1.5.
    return static_cast<float>(f.value + f.fraction / 65536.0);
}

static PointF placed(GlyphFixedPoint p, int16_t cellIncY, float penX, float penY)
{
    return PointF{penX + glyphFixedValue(p.x), penY + cellIncY - glyphFixedValue(p.y)};
}

ArtStroke* glyphBuildStroke(const uint8_t* record, int16_t cellIncY, const GlyphFixedPoint* previous,
                            const GlyphFixedPoint* closing, float penX, float penY, uint8_t colour)
{
    if (!record)
        return nullptr;
    const uint16_t kind = load<uint16_t>(record);
    const uint16_t n = load<uint16_t>(record + 2);
    ArtStroke* stroke = artStrokeNew();
    if (!stroke)
        return nullptr;
    const bool spline = kind == kGlyphCurveQSpline;
    stroke->type = spline ? ART_PINNED_BSPLINE : ART_POLYLINE;
    stroke->colour = colour;
    // A spline needs two more slots for its doubled ends. With a previous point, n = 2 and no
    // closing point the count is 5: the points fill slots 1 to 3, then slots 0 and 4 repeat slots
    // 1 and 3.
    const int32_t count = n + (previous ? 1 : 0) + (closing ? 1 : 0) + (spline ? 2 : 0);
    stroke->points = artStrokePointsNew(stroke->type, ART_POINTS_FLOAT, count);
    PointF* p = static_cast<PointF*>(artStrokePointsData(stroke->points, stroke->type, ART_POINTS_FLOAT));
    if (!p || count == 0)
        return stroke;
    int32_t at = spline ? 1 : 0;
    if (previous)
        p[at++] = placed(*previous, cellIncY, penX, penY);
    for (uint16_t i = 0; i < n; ++i)
        p[at++] = placed(load<GlyphFixedPoint>(record + kGlyphCurveHeaderBytes + i * kGlyphPointBytes),
                         cellIncY, penX, penY);
    if (closing)
        p[at++] = placed(*closing, cellIncY, penX, penY);
    // With a count of 2 the spline has no points of its own, so there is nothing to double.
    if (spline && count > 2) {
        p[0] = p[1];
        p[count - 1] = p[count - 2];
    }
    return stroke;
}

ArtContour* glyphBuildContour(const uint8_t* header, int16_t cellIncY, float penX, float penY, uint8_t colour)
{
    if (!header)
        return nullptr;
    ArtContour* contour = artContourNew();
    if (!contour)
        return nullptr;
    const uint32_t bytes = load<uint32_t>(header);
    const GlyphFixedPoint start = load<GlyphFixedPoint>(header + 8);
    GlyphFixedPoint previous = start;
    for (uint32_t at = kGlyphPolygonHeaderBytes; at + kGlyphCurveHeaderBytes <= bytes;) {
        const uint16_t n = load<uint16_t>(header + at + 2);
        // Summed in 64 bits so that an offset near the 32-bit limit cannot wrap and pass the check
        // below.
        const uint64_t end = static_cast<uint64_t>(at) + kGlyphCurveHeaderBytes + n * kGlyphPointBytes;
        if (end > bytes)
            break;
        ArtStroke* stroke = glyphBuildStroke(header + at, cellIncY, &previous,
                                             end == bytes ? &start : nullptr, penX, penY, colour);
        // A nonzero result means the contour did not take the stroke, so it is still owned here.
        if (stroke && artContourAppend(contour, stroke))
            artStrokeFree(stroke);
        // A record without points leaves the pen where it was.
        if (n > 0)
            previous = load<GlyphFixedPoint>(header + end - kGlyphPointBytes);
        at = static_cast<uint32_t>(end);
    }
    contour->flags = ART_CONTOUR_GLYPH;
    contour->colour = colour;
    return contour;
}

ArtObject* glyphBuildObject(const GlyphMetricsRec* metrics, const GlyphAbc* abc, uint32_t code,
                            const uint8_t* buffer, uint32_t size, float penX, float penY, uint8_t colour)
{
    ArtObject* object = artObjectNew();
    if (!object)
        return nullptr;
    object->code = static_cast<uint16_t>(code);
    if (abc) {
        object->leftBearing = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(abc->a)));
        object->glyphWidth = static_cast<int32_t>(abc->b);
        object->rightBearing = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(abc->c)));
    }
    const int16_t cellIncY = metrics ? metrics->cellIncY : 0;
    for (uint32_t at = 0;
         buffer && size >= kGlyphPolygonHeaderBytes && at <= size - kGlyphPolygonHeaderBytes;) {
        const uint32_t bytes = load<uint32_t>(buffer + at);
        // A count of 0 would keep the walk in place for ever; comparing with size - at avoids a
        // sum that could wrap.
        if (bytes < kGlyphPolygonHeaderBytes || bytes > size - at)
            break;
        if (load<uint32_t>(buffer + at + 4) == kGlyphPolygonType) {
            ArtContour* contour = glyphBuildContour(buffer + at, cellIncY, penX, penY, colour);
            if (contour && artObjectAppend(object, contour))
                artContourFree(contour);
        }
        at += bytes;
    }
    object->flags |= 1;
    object->colour = colour;
    return object;
}
