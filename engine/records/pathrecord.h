// The point-array mechanics shared by Path (PathPoints) and CompactPath (CompactPoints): both
// records have the same header with a `points` array of `capacity` entries of which `count` are in
// use. Internal to the engine: callers use the path and compact-path operations.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class R> using PathRecordPoint = std::remove_pointer_t<decltype(R::points)>;

// Points a record actually holds: 0 for a null record, a released array or a count below 1.
template <class R> int32_t pathRecordPointsIn(const R* path)
{
    return (path && path->points && path->count > 0) ? path->count : 0;
}

// New zeroed record with n zeroed points allocated and none in use; null for n <= 0 or no memory.
template <class R> R* pathRecordNew(int32_t n)
{
    if (n <= 0)
        return nullptr;
    R* path = static_cast<R*>(calloc(1, sizeof(R)));
    if (!path)
        return nullptr;
    path->points =
        static_cast<PathRecordPoint<R>*>(calloc(static_cast<size_t>(n), sizeof(PathRecordPoint<R>)));
    if (!path->points) {
        free(path);
        return nullptr;
    }
    path->capacity = n;
    return path;
}

// pathRecordNew with all n points in use and the given type and attribute.
template <class R> R* pathRecordNewWithCount(int32_t n, int32_t type, int16_t attribute)
{
    R* path = pathRecordNew<R>(n);
    if (path) {
        path->count = n;
        path->type = type;
        path->attribute = attribute;
    }
    return path;
}

template <class R> void pathRecordFree(R* path)
{
    if (!path)
        return;
    free(path->points);
    free(path);
}

// Frees the point array and leaves the record without one.
template <class R> void pathRecordReleasePoints(R* path)
{
    if (!path)
        return;
    free(path->points);
    path->points = nullptr;
}

template <class R> int32_t pathRecordSwap(R* a, R* b)
{
    if (!a || !b)
        return 0;
    R t = *a;
    *a = *b;
    *b = t;
    return 1;
}

// Makes target a copy of source (header and points, capacity = count). A source without points
// leaves target as it is. 0 for a null target or no memory.
template <class R> int32_t pathRecordAssign(R* target, const R* source)
{
    if (!target)
        return 0;
    const int32_t n = pathRecordPointsIn(source);
    if (n == 0)
        return 1;
    auto* points =
        static_cast<PathRecordPoint<R>*>(malloc(static_cast<size_t>(n) * sizeof(PathRecordPoint<R>)));
    if (!points)
        return 0;
    memcpy(points, source->points, static_cast<size_t>(n) * sizeof(PathRecordPoint<R>));
    free(target->points);
    *target = *source;
    target->points = points;
    target->capacity = n;
    target->count = n;
    return 1;
}

// Inserts n points before index (clamped to 0..count) into a new array with capacity = count.
// 1 when done or nothing to insert; 0 for a null record or no memory.
template <class R>
int32_t pathRecordInsertPoints(R* path, int32_t index, const PathRecordPoint<R>* points, int32_t n)
{
    using P = PathRecordPoint<R>;
    if (!path)
        return 0;
    if (!points || n <= 0)
        return 1;
    const int32_t count = pathRecordPointsIn(path);
    if (index < 0)
        index = 0;
    if (index > count)
        index = count;
    const int32_t total = count + n;
    P* joined = static_cast<P*>(malloc(static_cast<size_t>(total) * sizeof(P)));
    if (!joined)
        return 0;
    if (index > 0)
        memcpy(joined, path->points, static_cast<size_t>(index) * sizeof(P));
    memcpy(joined + index, points, static_cast<size_t>(n) * sizeof(P));
    if (count > index)
        memcpy(joined + index + n, path->points + index, static_cast<size_t>(count - index) * sizeof(P));
    free(path->points);
    path->points = joined;
    path->capacity = total;
    path->count = total;
    return 1;
}

// Removes up to n points from index on, keeping the capacity. 1 when done or out of range; 0 for a
// null record.
template <class R> int32_t pathRecordDeletePoints(R* path, int32_t index, int32_t n)
{
    if (!path)
        return 0;
    const int32_t count = pathRecordPointsIn(path);
    if (index < 0 || index >= count || n <= 0)
        return 1;
    if (n > count - index)
        n = count - index;
    const int32_t rest = count - index - n;
    if (rest > 0)
        memmove(path->points + index, path->points + index + n,
                static_cast<size_t>(rest) * sizeof(PathRecordPoint<R>));
    path->count = count - n;
    return 1;
}
