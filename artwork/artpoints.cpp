/*
 * Allocates, resizes, converts and copies typed point arrays, and recomputes their bounding boxes.
 * The array does not record its own kind, so the caller must pass the same kind to every call on
 * it; the kind decides the element size, the box member in use and the scaling. Conversion goes
 * one coordinate at a time through readComponent and writeComponent, and artPointsPut then rescans
 * the whole array for its box. Resizing leaves the box alone, so it stays as it was until the next
 * put or box update. The stroke front ends check the stroke type and forward.
 */
#include "artwork/artpoints.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Relies on the kind constants being consecutive; a kind added outside this range would be refused
// by every operation here.
static bool kindKnown(int32_t kind)
{
    return kind >= ART_POINTS_FLOAT && kind <= ART_POINTS_FIX16;
}

static bool strokeTypeKnown(int32_t type)
{
    return type >= 1 && type <= 9;
}

int32_t artPointSize(int32_t kind)
{
    if (!kindKnown(kind))
        return 0;
    return kind == ART_POINTS_INT16 ? 4 : 8;
}

// Minima start at the highest value and maxima at the lowest, so the first point replaces all
// four: after (3, 5) alone the box is 3, 5, 3, 5.
static void setEmptyBox(ArtPoints* array, int32_t kind)
{
    if (kind == ART_POINTS_FLOAT) {
        array->box.f[0] = array->box.f[1] = 3.4028235e38f;
        array->box.f[2] = array->box.f[3] = -3.4028235e38f;
    } else if (kind == ART_POINTS_INT16) {
        array->box.s[0] = array->box.s[1] = INT16_MAX;
        array->box.s[2] = array->box.s[3] = INT16_MIN;
    } else {
        array->box.i[0] = array->box.i[1] = INT32_MAX;
        array->box.i[2] = array->box.i[3] = INT32_MIN;
    }
}

ArtPoints* artPointsNew(int32_t kind, int32_t count)
{
    if (!kindKnown(kind))
        return nullptr;
    ArtPoints* array = static_cast<ArtPoints*>(calloc(1, sizeof(ArtPoints)));
    if (!array)
        return nullptr;
    // The count is set only once the block exists, so a failed block leaves a valid empty array. A
    // caller that needs the points must check the count as well as the returned pointer.
    if (count > 0) {
        array->points = calloc(static_cast<size_t>(count), static_cast<size_t>(artPointSize(kind)));
        if (array->points)
            array->count = count;
    }
    return array;
}

int32_t artPointsFree(ArtPoints* array, int32_t kind)
{
    if (!array || !kindKnown(kind))
        return 0;
    free(array->points);
    free(array);
    return 0;
}

int32_t artPointsResize(ArtPoints* array, int32_t kind, int32_t count)
{
    if (!kindKnown(kind))
        return 0;
    if (!array)
        return 1;
    if (count <= 0) {
        free(array->points);
        array->points = nullptr;
        array->count = 0;
        return 0;
    }
    const size_t size = static_cast<size_t>(artPointSize(kind));
    // The result goes into a separate variable because a failed realloc leaves the old block
    // allocated and still owned by the array. With no old block, realloc acts as malloc.
    void* block = realloc(array->points, static_cast<size_t>(count) * size);
    if (!block)
        return 1;
    // Only the added tail is cleared, since realloc leaves it undefined. Growing a kind of 8-byte
    // points from 3 to 5 clears 16 bytes from byte 24 on.
    const int32_t old = array->points ? array->count : 0;
    if (count > old)
        memset(static_cast<uint8_t*>(block) + static_cast<size_t>(old) * size, 0,
               static_cast<size_t>(count - old) * size);
    array->points = block;
    array->count = count;
    return 0;
}

int32_t artPointsCount(const ArtPoints* array, int32_t kind)
{
    if (!array || !kindKnown(kind))
        return 0;
    return array->count;
}

void* artPointsData(const ArtPoints* array, int32_t kind)
{
    if (!array || !kindKnown(kind))
        return nullptr;
    return array->points;
}

// Fraction bits of a kind's values (the float kind has none to shift).
static int32_t fractionBits(int32_t kind)
{
    return kind == ART_POINTS_FIX10 ? 10 : kind == ART_POINTS_FIX16 ? 16 : 0;
}

int32_t artPointsTruncate(double v)
{
    // NaN must be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for values an int32_t cannot hold.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// One coordinate of the source: a float for kind 0, else the raw integer widened to 32 bits.
struct Component {
    float f;
    int32_t raw;
};

// The index counts coordinates, not points: point n has its x at 2n and its y at 2n + 1. Copying
// bytes means the source needs no particular alignment.
static Component readComponent(const void* source, int32_t kind, int64_t index)
{
    Component c{0.0f, 0};
    if (kind == ART_POINTS_FLOAT)
        memcpy(&c.f, static_cast<const uint8_t*>(source) + index * 4, 4);
    else if (kind == ART_POINTS_INT16) {
        int16_t v;
        memcpy(&v, static_cast<const uint8_t*>(source) + index * 2, 2);
        c.raw = v;
    } else
        memcpy(&c.raw, static_cast<const uint8_t*>(source) + index * 4, 4);
    return c;
}

// Rescales by the difference in fraction bits. 2.5 is raw 2560 with 10 bits; going to 16 bits
// shifts left by 6 and gives 163840, and going to float divides by 1024.
static void writeComponent(void* target, int32_t kind, int64_t index, Component c, int32_t sourceKind)
{
    uint8_t* at = static_cast<uint8_t*>(target);
    if (kind == ART_POINTS_FLOAT) {
        float v = c.f;
        if (sourceKind != ART_POINTS_FLOAT)
            v = static_cast<float>(std::ldexp(static_cast<double>(c.raw), -fractionBits(sourceKind)));
        memcpy(at + index * 4, &v, 4);
        return;
    }
    int32_t v;
    const int32_t shift = fractionBits(kind) - fractionBits(sourceKind);
    if (sourceKind == ART_POINTS_FLOAT)
        v = artPointsTruncate(std::ldexp(static_cast<double>(c.f), fractionBits(kind)));
    else if (shift >= 0)
        v = static_cast<int32_t>(static_cast<uint32_t>(c.raw) << shift);
    else
        v = c.raw >> -shift;
    if (kind == ART_POINTS_INT16) {
        const int16_t low = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
        memcpy(at + index * 2, &low, 2);
    } else
        memcpy(at + index * 4, &v, 4);
}

int32_t artPointsPut(ArtPoints* array, int32_t kind, const void* source, int32_t first, int32_t count,
                     int32_t sourceKind)
{
    if (!kindKnown(kind))
        return 0;
    if (!array || !source || first < 0 || !kindKnown(sourceKind))
        return 1;
    // Comparing with the remaining room avoids adding first and count, which could overflow. With
    // 10 points, first 8 and count 5, two points are written. A negative count writes nothing, yet
    // the box is still refreshed.
    if (array->points && first < array->count) {
        if (count > array->count - first)
            count = array->count - first;
        for (int64_t i = 0; i < 2 * static_cast<int64_t>(count); ++i)
            writeComponent(array->points, kind, 2 * static_cast<int64_t>(first) + i,
                           readComponent(source, sourceKind, i), sourceKind);
    }
    return artPointsUpdateBox(array, kind);
}

ArtPoints* artPointsCopy(const ArtPoints* array, int32_t kind)
{
    if (!array || !kindKnown(kind))
        return nullptr;
    ArtPoints* copy = static_cast<ArtPoints*>(malloc(sizeof(ArtPoints)));
    if (!copy)
        return nullptr;
    *copy = *array;
    // The struct assignment also copied the block's address, so it is dropped before anything can
    // fail; otherwise both arrays would own one block.
    copy->points = nullptr;
    if (array->points && array->count > 0) {
        const size_t bytes = static_cast<size_t>(array->count) * static_cast<size_t>(artPointSize(kind));
        copy->points = malloc(bytes);
        if (!copy->points) {
            free(copy);
            return nullptr;
        }
        memcpy(copy->points, array->points, bytes);
    } else
        copy->count = 0;
    return copy;
}

int32_t artPointsUpdateBox(ArtPoints* array, int32_t kind)
{
    if (!array || !kindKnown(kind))
        return 0;
    // Starting from the empty box lets the box shrink after points move inward. A NaN coordinate
    // fails both comparisons and leaves the box unchanged.
    setEmptyBox(array, kind);
    if (!array->points)
        return 0;
    for (int32_t i = 0; i < array->count; ++i) {
        if (kind == ART_POINTS_FLOAT) {
            const PointF p = static_cast<const PointF*>(array->points)[i];
            float* b = array->box.f;
            b[0] = p.x < b[0] ? p.x : b[0];
            b[1] = p.y < b[1] ? p.y : b[1];
            b[2] = p.x > b[2] ? p.x : b[2];
            b[3] = p.y > b[3] ? p.y : b[3];
        } else if (kind == ART_POINTS_INT16) {
            const ArtPoint16 p = static_cast<const ArtPoint16*>(array->points)[i];
            int16_t* b = array->box.s;
            b[0] = p.x < b[0] ? p.x : b[0];
            b[1] = p.y < b[1] ? p.y : b[1];
            b[2] = p.x > b[2] ? p.x : b[2];
            b[3] = p.y > b[3] ? p.y : b[3];
        } else {
            const PointI p = static_cast<const PointI*>(array->points)[i];
            int32_t* b = array->box.i;
            b[0] = p.x < b[0] ? p.x : b[0];
            b[1] = p.y < b[1] ? p.y : b[1];
            b[2] = p.x > b[2] ? p.x : b[2];
            b[3] = p.y > b[3] ? p.y : b[3];
        }
    }
    return 0;
}

ArtPoints* artStrokePointsNew(int32_t type, int32_t kind, int32_t count)
{
    return strokeTypeKnown(type) ? artPointsNew(kind, count) : nullptr;
}

int32_t artStrokePointsFree(ArtPoints* array, int32_t type, int32_t kind)
{
    return strokeTypeKnown(type) ? artPointsFree(array, kind) : 0;
}

// An unknown type returns 0, which is also the success result, so the return value does not tell a
// refusal from a completed resize. artStrokePointsPut behaves the same way.
int32_t artStrokePointsResize(ArtPoints* array, int32_t type, int32_t kind, int32_t count)
{
    return strokeTypeKnown(type) ? artPointsResize(array, kind, count) : 0;
}

int32_t artStrokePointsCount(const ArtPoints* array, int32_t type, int32_t kind)
{
    return strokeTypeKnown(type) ? artPointsCount(array, kind) : 0;
}

void* artStrokePointsData(const ArtPoints* array, int32_t type, int32_t kind)
{
    return strokeTypeKnown(type) ? artPointsData(array, kind) : nullptr;
}

int32_t artStrokePointsPut(ArtPoints* array, int32_t type, int32_t kind, const void* source, int32_t first,
                           int32_t count, int32_t sourceKind)
{
    return strokeTypeKnown(type) ? artPointsPut(array, kind, source, first, count, sourceKind) : 0;
}

ArtPoints* artStrokePointsCopy(const ArtPoints* array, int32_t type, int32_t kind)
{
    return strokeTypeKnown(type) ? artPointsCopy(array, kind) : nullptr;
}
