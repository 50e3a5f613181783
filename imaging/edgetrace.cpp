/*
 * Turns areas of equal value in 8-bit pictures into outline nodes, and mirrors or rotates such
 * pictures. The tracing entries work on copies: an area is hollowed until only its border pixels
 * keep the value, the copy is scanned for that value, each contour found joins a circular list,
 * and the list becomes nodes scaled to the output size. The region entries first flood an area
 * with a mark value and trace that mark instead of the colour. Errors go through an optional
 * pointer, and each step frees its own buffers and rings on failure, so a null list leaves the
 * caller nothing to release.
 */
#include "imaging/edgetrace.h"

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/records.h"
#include "imaging/punchcontext.h"
#include "imaging/punchobject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Codes stored through the error pointers, where 0 means no error: 61 for a null picture, 122 for
// unusable sizes, 157 for memory, 31 when no node came out.
constexpr int32_t kErrNoPicture = 61;
constexpr int32_t kErrSize = 122;
constexpr int32_t kErrMemory = 157;
constexpr int32_t kErrNothing = 31;
// Pixel values with a meaning of their own in the working copies: 255 is the area being traced,
// 254 a pixel to pass over, and 128 replaces the inside of an area marked 255. The mark and its
// fill must differ, or findContours refuses the picture.
constexpr int32_t kRegionMark = 255;
constexpr int32_t kIgnored = 254;
constexpr int32_t kHollowFill = 128;

void setError(int32_t* error, int32_t code)
{
    if (error)
        *error = code;
}

// Gives nodeFree the void pointer signature that nodeListFree is passed as its callback.
void freeNodeItem(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

// The checks every entry shares: the error (0 when the arguments are usable) goes to the caller.
bool argumentsUsable(const uint8_t* picture, int32_t width, int32_t height, int32_t outWidth,
                     int32_t outHeight, int32_t* error)
{
    int32_t code = 0;
    // The pointer is tested before the sizes, so a null picture reports 61 whatever its sizes are.
    // The output sizes are whole numbers, so the smallest accepted is 1.
    if (!picture)
        code = kErrNoPicture;
    else if (width <= 0 || height <= 0 || width > kPunchMaxSide || height > kPunchMaxSide)
        code = kErrSize;
    else if (!(outWidth >= 0.1) || !(outHeight >= 0.1))
        code = kErrSize;
    // Written on success too, which clears a code left from an earlier call. Later steps only
    // store failures, so a 0 from here can stay to the end.
    setError(error, code);
    return code == 0;
}

// Rows are taken as width bytes with no padding. The caller frees the copy; null means no memory.
uint8_t* copyPicture(const uint8_t* picture, int32_t width, int32_t height)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes));
    if (copy)
        std::memcpy(copy, picture, bytes);
    return copy;
}

// How traced pixels become output points.
struct OutputMap {
    // Output units per picture pixel.
    double sx, sy;
    // Upper limits of an output point, 0.05 inside the far edges.
    double maxX, maxY;
    // Added to y before scaling; used when the traced bitmap is a strip cut out of a taller
    // picture.
    int32_t rowOffset;
    int16_t attribute;
    // When set, word0 and word1 go into the reserved words of each node.
    bool withHeader;
    uint32_t word0, word1;
};

OutputMap outputMap(int32_t width, int32_t height, int32_t outWidth, int32_t outHeight, int16_t attribute)
{
    OutputMap m{};
    m.sx = static_cast<double>(outWidth) / width;
    m.sy = static_cast<double>(outHeight) / height;
    m.maxX = outWidth - 0.05;
    m.maxY = outHeight - 0.05;
    m.attribute = attribute;
    return m;
}

double clampTo(double v, double lo, double hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Appends one node per record of the ring to *list (made on the first node). 0, or kErrMemory when
// the list cannot be made or extended (the list and its nodes are then freed).
int32_t appendNodes(TraceContour* ring, int32_t count, const OutputMap& map, ItemList** list, int32_t* added)
{
    *added = 0;
    // The records form a circle, so next does not become null at the end; count is what stops the
    // walk.
    TraceContour* record = ring;
    for (int32_t i = 0; i < count && record; ++i, record = record->next) {
        PathPoint* points =
            static_cast<PathPoint*>(std::malloc(static_cast<size_t>(record->count) * sizeof(PathPoint)));
        PathNode* node = nullptr;
        if (points) {
            for (int32_t k = 0; k < record->count; ++k) {
                const double px = tracePointX(record->points[k]);
                const double py = tracePointY(record->points[k]) + map.rowOffset;
                // Half a pixel is added so that a point lies at its pixel's centre. With 100
                // pixels onto 50 units, pixel 0 gives 0.25 and pixel 99 gives 49.75. With 100
                // pixels onto 1 unit, pixel 0 would give 0.005 and is raised to 0.05.
                points[k] = PathPoint{static_cast<float>(clampTo((px + 0.5) * map.sx, 0.05, map.maxX)),
                                      static_cast<float>(clampTo((py + 0.5) * map.sy, 0.05, map.maxY)), 0, 0};
            }
            // Bit 0 of the flags, set for a closed contour, chooses kind 1008; an open one becomes
            // 1007.
            node = nodeNewFromPoints(points, record->count, (record->flags & 1) ? 1008 : 1007, map.attribute);
            std::free(points);
        }
        if (!node)
            continue; // a node that cannot be made is skipped
        if (map.withHeader) {
            node->reserved[0] = map.word0;
            node->reserved[1] = map.word1;
        }
        // The list starts with its first node, so *list stays null when no node was made. The
        // callers rely on that to report that nothing was found.
        if (!*list) {
            *list = nodeListNew(node);
            if (!*list) {
                nodeFree(node);
                return kErrMemory;
            }
        } else if (!nodeListAppend(*list, node)) {
            // This node did not get into the list and is freed on its own. Clearing *list
            // afterwards keeps the caller from using or freeing the list again.
            nodeFree(node);
            nodeListFree(*list, freeNodeItem);
            *list = nullptr;
            return kErrMemory;
        }
        ++*added;
    }
    return 0;
}

// traceOneContour with the reason of a null result: failed is set when tracing or a copy ran out
// of memory (as opposed to a contour dropped as too small).
TraceContour* traceContour(uint8_t* bitmap, int32_t width, int32_t height, int32_t value, int32_t fill,
                           int32_t x, int32_t y, bool* failed)
{
    int32_t s = 0, failedHere = 0;
    // The array returned is owned here and later passes to the record; s receives its number of
    // points.
    TracePoint* simple = traceReduceContour(bitmap, width, height, value, fill, x, y, 0, 1, &s, &failedHere);
    *failed = failedHere != 0;
    if (!simple)
        return nullptr;
    const int32_t dx = tracePointX(simple[0]) - tracePointX(simple[s - 1]);
    const int32_t dy = tracePointY(simple[0]) - tracePointY(simple[s - 1]);
    // Closed means that the first and last points are the same pixel or neighbours, diagonals
    // included: (10, 10) and (11, 9) close, (10, 10) and (12, 10) do not.
    const bool closed = std::abs(dx) < 2 && std::abs(dy) < 2;
    TraceContour* record = static_cast<TraceContour*>(std::calloc(1, sizeof(TraceContour)));
    if (!record) {
        std::free(simple);
        *failed = true;
        return nullptr;
    }
    record->flags = closed ? 1 : 0;
    record->count = s;
    // traceContourFree releases the points together with the record from here on. The bounds are
    // still zero until traceContourBounds runs.
    record->points = simple;
    return record;
}

int32_t findContours(const uint8_t* bitmap, int32_t width, int32_t height, int32_t value, int32_t fill,
                     TraceContour** ring, int32_t* count, int32_t* error)
{
    *ring = nullptr;
    *count = 0;
    setError(error, 0);
    // Only the low bytes are compared, since pixels are bytes: 256 and 0 count as equal. This
    // return and the one for a failed copy leave the error at 0, which traceToNodes and
    // traceAllRegions report as 157.
    if (!bitmap || width <= 0 || height <= 0 || (value & 0xFF) == (fill & 0xFF))
        return -1;
    uint8_t* copy = copyPicture(bitmap, width, height);
    if (!copy)
        return -1;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t at = 0;
    // The search resumes at the pixel just traced, not after it. It moves on only because tracing
    // takes the value away from that pixel, which is why the scan needs a copy it may change.
    while (at < total) {
        const uint8_t* hit = static_cast<const uint8_t*>(std::memchr(copy + at, value & 0xFF, total - at));
        if (!hit)
            break;
        at = static_cast<size_t>(hit - copy);
        bool failed = false;
        // The offset is split back into column and row: at width 100, offset 205 is x = 5, y = 2.
        TraceContour* record = traceContour(copy, width, height, value, fill,
                                            static_cast<int32_t>(at % static_cast<size_t>(width)),
                                            static_cast<int32_t>(at / static_cast<size_t>(width)), &failed);
        if (failed) {
            // The pixel may still hold the value and would be found again for ever; the scan ends.
            traceContourFree(record);
            traceContourListFree(ring);
            *count = 0;
            std::free(copy);
            setError(error, kErrMemory);
            return -1;
        }
        // A null record without failure is a contour dropped as too small; the scan goes on
        // without counting it.
        if (record) {
            traceContourBounds(record);
            // With no record to insert after, it goes to the end, so the ring keeps the order of
            // the scan and its head is the first contour found.
            traceRingInsert(ring, nullptr, record);
            ++*count;
        }
    }
    std::free(copy);
    return 0;
}

// The contours of value in the hollowed bitmap as nodes: the list, or null with the error set (157
// no memory, 31 nothing found).
ItemList* traceToNodes(const uint8_t* hollowed, int32_t width, int32_t height, int32_t value, int32_t fill,
                       const OutputMap& map, int32_t* error)
{
    TraceContour* ring = nullptr;
    int32_t count = 0;
    int32_t code = 0;
    // The code goes to a local first, so the caller's error is changed only on failure.
    if (findContours(hollowed, width, height, value, fill, &ring, &count, &code) < 0) {
        setError(error, code ? code : kErrMemory);
        return nullptr;
    }
    ItemList* list = nullptr;
    int32_t added = 0;
    const int32_t failed = appendNodes(ring, count, map, &list, &added);
    // The ring only feeds appendNodes, so it is freed before the result is looked at, whether that
    // succeeded or not.
    traceContourListFree(&ring);
    if (failed) {
        setError(error, failed);
        return nullptr;
    }
    // No contour was found, or no node could be made from the ones that were.
    if (!list)
        setError(error, kErrNothing);
    return list;
}

} // namespace

TraceContour* traceOneContour(uint8_t* bitmap, int32_t width, int32_t height, int32_t value, int32_t fill,
                              int32_t x, int32_t y)
{
    bool failed = false;
    // Works in the caller's bitmap without a copy. Null stands for both a dropped contour and lack
    // of memory, as the flag is not passed on. The caller frees the record with traceContourFree.
    return traceContour(bitmap, width, height, value, fill, x, y, &failed);
}

int32_t traceFindContours(const uint8_t* bitmap, int32_t width, int32_t height, int32_t value, int32_t fill,
                          TraceContour** ring, int32_t* count, int32_t* error)
{
    TraceContour* localRing = nullptr;
    int32_t localCount = 0;
    const int32_t r = findContours(bitmap, width, height, value, fill, ring ? ring : &localRing,
                                   count ? count : &localCount, error);
    traceContourListFree(&localRing);
    return r;
}

TraceContour* traceContourNew(uint8_t flags, int32_t n)
{
    if (n <= 0)
        return nullptr;
    TraceContour* record = static_cast<TraceContour*>(std::calloc(1, sizeof(TraceContour)));
    if (!record)
        return nullptr;
    // The points start zeroed. If they cannot be had, the record goes too, so the caller gets both
    // or null.
    record->points = static_cast<TracePoint*>(std::calloc(static_cast<size_t>(n), sizeof(TracePoint)));
    if (!record->points) {
        std::free(record);
        return nullptr;
    }
    record->flags = flags;
    record->count = n;
    return record;
}

void traceContourBounds(TraceContour* record)
{
    if (!record || !record->points || record->count <= 0)
        return;
    int32_t minX, minY, maxX, maxY;
    traceBounds(record->points, record->count, &minX, &minY, &maxX, &maxY);
    // The record keeps its bounds in 16 bits, so the points must lie between -32768 and 32767.
    record->minX = static_cast<int16_t>(minX);
    record->minY = static_cast<int16_t>(minY);
    record->maxX = static_cast<int16_t>(maxX);
    record->maxY = static_cast<int16_t>(maxY);
}

int32_t tracePixelIsolated(const uint8_t* bitmap, int32_t width, int32_t height, int32_t x, int32_t y)
{
    // A position outside the picture answers 0, not isolated.
    if (!bitmap || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const size_t w = static_cast<size_t>(width);
    const uint8_t v = bitmap[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx, ny = y + dy;
            // Neighbours beyond the edge are left out, so a corner pixel is judged by three
            // neighbours, and the only pixel of a 1 x 1 picture is isolated.
            if ((dx || dy) && nx >= 0 && ny >= 0 && nx < width && ny < height &&
                bitmap[static_cast<size_t>(ny) * w + static_cast<size_t>(nx)] == v)
                return 0;
        }
    return 1;
}

int32_t traceContourFree(TraceContour* record)
{
    if (record) {
        std::free(record->points);
        std::free(record);
    }
    // A result that is not negative lets traceRingFree go on when this serves as its callback.
    return 0;
}

void traceRingInsert(TraceContour** head, TraceContour* after, TraceContour* record)
{
    if (!head || !record)
        return;
    if (!*head) {
        // A single record is its own neighbour on both sides, so later inserts need no test for
        // null links.
        record->previous = record;
        record->next = record;
        *head = record;
        return;
    }
    // The head's previous record is the last one, so a null after appends. The head does not move,
    // even when the new record lands just before it.
    TraceContour* before = after ? after : (*head)->previous;
    record->previous = before;
    record->next = before->next;
    // The old successor must be linked back first; the next line overwrites the only path to it
    // through before.
    before->next->previous = record;
    before->next = record;
}

int32_t traceRingFree(TraceContour** head, TraceContourFreeFn freeFn)
{
    if (!head || !*head)
        return 0;
    TraceContour* record = *head;
    record->previous->next = nullptr; // the last record ends the walk
    int32_t result = 0;
    while (record) {
        // Read before freeFn runs, as the record may be gone afterwards.
        TraceContour* next = record->next;
        // A negative result ends the walk at once and is returned as -1. Without a freeFn the
        // records are only let go, not freed.
        if (freeFn && freeFn(record) < 0) {
            result = -1;
            break;
        }
        record = next;
    }
    *head = nullptr;
    return result;
}

int32_t traceContourListFree(TraceContour** head)
{
    return traceRingFree(head, traceContourFree);
}

int32_t traceHollow(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, int32_t value,
                    int32_t fill, const int32_t* rect)
{
    if (!source || !target || width <= 0 || height <= 0)
        return -1;
    const size_t w = static_cast<size_t>(width);
    // Starts the target as a full copy, so that the loops below need to write only the pixels that
    // become fill.
    std::memmove(target, source, w * static_cast<size_t>(height));
    int32_t left = 0, top = 0, right = width - 1, bottom = height - 1;
    if (rect) {
        // The corners may come in either order and reach past the picture; they are sorted, then
        // cut to it. All four sides are inclusive.
        left = rect[0] < rect[2] ? rect[0] : rect[2];
        right = rect[0] < rect[2] ? rect[2] : rect[0];
        top = rect[1] < rect[3] ? rect[1] : rect[3];
        bottom = rect[1] < rect[3] ? rect[3] : rect[1];
        left = left < 0 ? 0 : left;
        top = top < 0 ? 0 : top;
        right = right > width - 1 ? width - 1 : right;
        bottom = bottom > height - 1 ? height - 1 : bottom;
    }
    const uint8_t v = static_cast<uint8_t>(value), f = static_cast<uint8_t>(fill);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (x < left || x > right || y < top || y > bottom)
                target[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = f;
    // The outermost rows and columns of the rectangle are left out, so an area that reaches the
    // edge keeps its outline there and the neighbour reads stay inside the picture. A 5 x 5
    // picture full of value keeps its 16 border pixels and gets fill in the inner 9.
    for (int32_t y = top + 1; y < bottom; ++y) {
        const uint8_t* above = source + static_cast<size_t>(y - 1) * w;
        const uint8_t* here = above + w;
        const uint8_t* below = here + w;
        // Neighbours are read from source and changes go to target, so a pixel already cleared
        // does not alter the test of the next. The centre itself is not tested: one odd pixel
        // ringed by eight of value becomes fill too.
        for (int32_t x = left + 1; x < right; ++x)
            if (above[x - 1] == v && above[x] == v && above[x + 1] == v && here[x - 1] == v &&
                here[x + 1] == v && below[x - 1] == v && below[x] == v && below[x + 1] == v)
                target[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = f;
    }
    return 0;
}

ItemList* traceImageEdges(const uint8_t* picture, int32_t width, int32_t height, int32_t value,
                          int32_t outWidth, int32_t outHeight, int16_t attribute, int32_t* error)
{
    if (!argumentsUsable(picture, width, height, outWidth, outHeight, error))
        return nullptr;
    uint8_t* copy = copyPicture(picture, width, height);
    if (!copy) {
        setError(error, kErrMemory);
        return nullptr;
    }
    // The interior is hollowed with 255; the value 255 itself is hollowed with 254 instead, which
    // the working pictures never hold as a colour to trace.
    const int32_t fill = (value & 0xFF) == kRegionMark ? kIgnored : kRegionMark;
    traceHollow(picture, copy, width, height, value, fill, nullptr);
    // findContours takes another copy inside this call, so the hollowed one stays as it is and is
    // freed here whatever the result.
    ItemList* list = traceToNodes(copy, width, height, value, fill,
                                  outputMap(width, height, outWidth, outHeight, attribute), error);
    std::free(copy);
    return list;
}

ItemList* traceRegionEdges(const uint8_t* picture, int32_t width, int32_t height, int32_t x, int32_t y,
                           int32_t outWidth, int32_t outHeight, int16_t attribute, int32_t* error)
{
    if (!argumentsUsable(picture, width, height, outWidth, outHeight, error))
        return nullptr;
    // A start point outside the picture moves to the nearest edge pixel.
    x = x < 0 ? 0 : x >= width ? width - 1 : x;
    y = y < 0 ? 0 : y >= height ? height - 1 : y;
    uint8_t* first = copyPicture(picture, width, height);
    uint8_t* second = first ? copyPicture(picture, width, height) : nullptr;
    // Also covers a failed first copy, since second is then null and freeing a null first does
    // nothing.
    if (!second) {
        std::free(first);
        setError(error, kErrMemory);
        return nullptr;
    }
    // Marks the region around the start point with 255 in second. From here the tracing follows
    // the mark and no longer needs the region's own colour.
    if (!punchFloodRegion(second, width, height, x, y, kRegionMark, nullptr)) {
        std::free(first);
        std::free(second);
        setError(error, kErrNothing);
        return nullptr;
    }
    // Reads the marked copy and overwrites all of first, where the region keeps 255 on its border
    // and gets 128 inside.
    traceHollow(second, first, width, height, kRegionMark, kHollowFill, nullptr);
    std::free(second);
    ItemList* list = traceToNodes(first, width, height, kRegionMark, kHollowFill,
                                  outputMap(width, height, outWidth, outHeight, attribute), error);
    std::free(first);
    return list;
}

ItemList* traceAllRegions(const uint8_t* picture, int32_t width, int32_t height, const uint8_t* table,
                          int32_t outWidth, int32_t outHeight, int16_t attribute, int32_t* error,
                          TraceProgressFn progress, TraceRegionFn perRegion)
{
    if (!argumentsUsable(picture, width, height, outWidth, outHeight, error))
        return nullptr;
    // b holds the remapped picture and records which pixels are done; a receives the hollowed
    // strip of one region at a time.
    uint8_t* a = copyPicture(picture, width, height);
    uint8_t* b = a ? copyPicture(picture, width, height) : nullptr;
    if (!b) {
        std::free(a);
        setError(error, kErrMemory);
        return nullptr;
    }
    // 254 marks ignored or done pixels and 255 the region being traced: no value may map to either
    // as a colour of its own. The caller's table is not changed.
    uint8_t map[256];
    // Without a table each value maps to itself, apart from the two marks.
    for (int32_t i = 0; i < 256; ++i)
        map[i] = table ? table[i] : static_cast<uint8_t>(i);
    map[kIgnored] = kIgnored;
    map[kRegionMark] = kIgnored;
    for (uint8_t& entry : map)
        if (entry == kRegionMark)
            entry = kIgnored;
    punchRemapPixels(b, width, height, map, nullptr);

    const size_t w = static_cast<size_t>(width);
    OutputMap out = outputMap(width, height, outWidth, outHeight, attribute);
    out.withHeader = true;
    ItemList* list = nullptr;
    uint32_t region = 0;
    // Frees what the call holds at that moment, finished regions included. It sets no error, so
    // callers that have a code to report store it first.
    auto giveUp = [&]() {
        nodeListFree(list, freeNodeItem);
        std::free(a);
        std::free(b);
        return nullptr;
    };
    for (int32_t k = 0; k < height; ++k) {
        // Asked once before each row with the share done: a height of 4 gives 0, 0.25, 0.5 and
        // 0.75. An answer of 0 stops the work and returns null with the error still 0, which tells
        // a stop apart from a failure.
        if (progress && progress(static_cast<double>(k) / height) == 0)
            return giveUp();
        for (int32_t l = 0; l < width; ++l) {
            const uint8_t v = b[static_cast<size_t>(k) * w + static_cast<size_t>(l)];
            // Passes over ignored and finished pixels, and over single specks before a flood is
            // spent on them.
            if (v == kRegionMark || v == kIgnored || tracePixelIsolated(b, width, height, l, k))
                continue;
            RasterRect box;
            if (!punchFloodRegion(b, width, height, l, k, kRegionMark, &box))
                return giveUp();
            // The box includes both corners, so a longer side of 0 means a region of one pixel,
            // which gets no outline.
            if ((box.right - box.left > box.bottom - box.top ? box.right - box.left : box.bottom - box.top) ==
                0)
                continue;
            // Only the rows of the region's box are hollowed and traced, at full picture width so
            // that the row stride stays the same. The rectangle turns the columns beside the box
            // into 128.
            const int32_t rows = box.bottom - box.top + 1;
            const int32_t rect[4] = {box.left, 0, box.right, rows - 1};
            traceHollow(b + static_cast<size_t>(box.top) * w, a, width, rows, kRegionMark, kHollowFill, rect);
            // Must follow traceHollow, which looks for the 255 in b. As 254 the region is passed
            // over by the rest of the scan and cannot mix with the next region marked 255.
            punchReplaceColor(b, width, height, kRegionMark, kIgnored, box.left, box.top, box.right,
                              box.bottom);
            TraceContour* ring = nullptr;
            int32_t count = 0;
            int32_t code = 0;
            if (findContours(a, width, rows, kRegionMark, kHollowFill, &ring, &count, &code) < 0) {
                setError(error, code ? code : kErrMemory);
                return giveUp();
            }
            // Strip rows count from the top of the box, so the offset restores picture rows: for a
            // box from row 40 to 49, strip row 3 becomes row 43.
            out.rowOffset = box.top;
            // Each node carries the number of its region and the region's value after mapping, so
            // nodes from several contours of one region can be matched again.
            out.word0 = region;
            out.word1 = v;
            int32_t added = 0;
            const int32_t failed = appendNodes(ring, count, out, &list, &added);
            traceContourListFree(&ring);
            if (failed) {
                setError(error, failed);
                // appendNodes has already released the list, so only the two buffers are left to
                // free.
                std::free(a);
                std::free(b);
                return nullptr;
            }
            // Only regions with a contour take a number, which keeps the numbering without gaps.
            // perRegion gets the whole list so far, not just the nodes of this region.
            if (count > 0) {
                if (perRegion)
                    perRegion(list);
                ++region;
            }
        }
    }
    std::free(a);
    std::free(b);
    if (!list)
        setError(error, kErrNothing);
    return list;
}

int32_t imageMirror(uint8_t* bitmap, int32_t width, int32_t height, int32_t rowLength, int32_t leftRight)
{
    // A row may be longer than the picture is wide, as with rows padded to 4 bytes, but not
    // shorter.
    if (!bitmap || width <= 0 || height <= 0 || rowLength < width)
        return 0;
    const size_t stride = static_cast<size_t>(rowLength);
    if (leftRight) {
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = bitmap + static_cast<size_t>(y) * stride;
            // Swaps only the width pixels and leaves row-end bytes in place. With an odd width the
            // middle pixel stays.
            for (int32_t lo = 0, hi = width - 1; lo < hi; ++lo, --hi) {
                const uint8_t t = row[lo];
                row[lo] = row[hi];
                row[hi] = t;
            }
        }
        return 1;
    }
    // Had before any row moves, so a failure returns 0 with the picture unchanged.
    uint8_t* temp = static_cast<uint8_t*>(std::malloc(stride));
    if (!temp)
        return 0;
    // Whole rows change places, row-end bytes included. With 5 rows, 0 and 4 then 1 and 3 swap,
    // and row 2 stays.
    for (int32_t i = 0; i < height / 2; ++i) {
        uint8_t* top = bitmap + static_cast<size_t>(i) * stride;
        uint8_t* bottom = bitmap + static_cast<size_t>(height - 1 - i) * stride;
        std::memcpy(temp, top, stride);
        std::memcpy(top, bottom, stride);
        std::memcpy(bottom, temp, stride);
    }
    std::free(temp);
    return 1;
}

uint8_t* imageRotate(const uint8_t* bitmap, int32_t width, int32_t height, int32_t rowLength, int32_t fill,
                     double degrees)
{
    if (!bitmap || width <= 0 || height <= 0 || rowLength < width)
        return nullptr;
    const size_t stride = static_cast<size_t>(rowLength);
    const size_t bytes = stride * static_cast<size_t>(height);
    uint8_t* out = static_cast<uint8_t*>(std::malloc(bytes));
    if (!out)
        return nullptr;
    // No visible turn: the result is an exact copy, row-end bytes included, and still a new buffer
    // that the caller frees.
    if (std::fabs(degrees) < 1e-6) {
        std::memcpy(out, bitmap, bytes);
        return out;
    }
    // Set beforehand because output pixels whose source lies outside the picture are not written
    // below. The result keeps the input's size, so turned corners are cut off.
    std::memset(out, fill & 0xFF, bytes);
    // Negative because the loop goes from output back to source. At 90 degrees the source pixel
    // just right of the centre lands one row further down.
    const float t = static_cast<float>(-(degrees / 180.0 * 3.14159265358979323846));
    const float c = std::cos(t), s = std::sin(t);
    const int32_t hw = width / 2, hh = height / 2;
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) {
            // Each output pixel looks up its source instead of each source pixel being moved, so
            // rounding cannot leave holes. Offsets are taken from (width / 2, height / 2), which
            // maps onto itself.
            const float fx = static_cast<float>(j - hw), fy = static_cast<float>(i - hh);
            const int32_t sx = punchRound(fx * c - fy * s + hw);
            const int32_t sy = punchRound(fx * s + fy * c + hh);
            if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                out[static_cast<size_t>(i) * stride + static_cast<size_t>(j)] =
                    bitmap[static_cast<size_t>(sy) * stride + static_cast<size_t>(sx)];
        }
    return out;
}
