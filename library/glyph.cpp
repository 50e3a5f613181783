/*
 * Builds, measures, mirrors and serialises glyphs. A glyph owns a list of strokes, and each stroke
 * owns two lists of path nodes, rails and guides; freeing a glyph frees everything below it. Boxes
 * are derived from the rails upwards, stroke first and then glyph, and must be refreshed after
 * points change. Writers nest from glyph to stroke to node through blobWriteList and run with a
 * null buffer to measure, then with a real one to fill. Readers follow the same nesting and check
 * sizes and numbers. List walks keep their position in the list itself, so one list must not be
 * walked twice at the same time.
 */
#include "library/glyph.h"

#include "engine/records/compactpath.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "library/blobfield.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// A stored point takes 9 bytes: x, y and the kind. The fourth member of PathPoint is not stored,
// and readPoint sets it to 0.
void putPoint(uint8_t* buffer, size_t at, const PathPoint& point)
{
    const CompactPoint packed{point.x, point.y, point.kind};
    std::memcpy(buffer + at, &packed, sizeof packed);
}

// Stored coordinates beyond this are no font or design geometry; the shape expansions of the
// engine would overflow on them.
constexpr float kBlobCoordinateLimit = 1e7f;

int coordinateUsable(float v)
{
    // The limit itself passes: 1e7 is accepted, 1.1e7 and NaN are not.
    return std::isfinite(v) && std::fabs(v) <= kBlobCoordinateLimit;
}

// 0 when the stored point is not finite or out of range.
int readPoint(const uint8_t* blob, size_t at, PathPoint* point)
{
    const CompactPoint packed = blobField<CompactPoint>(blob, at);
    if (!coordinateUsable(packed.x) || !coordinateUsable(packed.y))
        return 0;
    *point = PathPoint{packed.x, packed.y, packed.kind, 0};
    return 1;
}

// 0 when any of the four stored floats is not finite.
int readBox(const uint8_t* blob, size_t at, float* box)
{
    // Unlike points, boxes have no magnitude limit. On failure the array may be partly filled, so
    // callers must not use it.
    for (int i = 0; i < 4; ++i) {
        box[i] = blobField<float>(blob, at + 4 * i);
        if (!std::isfinite(box[i]))
            return 0;
    }
    return 1;
}

void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

void freeStrokeItem(void* item)
{
    glyphStrokeFree(static_cast<GlyphStroke*>(item));
}

// Used both to pick the guides to write and to sort the nodes read back, so the two sides agree on
// what a guide is.
int isLiveGuide(void* item)
{
    const auto* node = static_cast<const PathNode*>(item);
    return node && node->state > 0 && node->path && node->path->type == kGuidePathType;
}

// Appends to the list, making it first when there is none: 0, 1 no list, 2 append failed.
int appendTo(ItemList** list, void* item)
{
    // On a nonzero result the item still belongs to the caller.
    if (!*list && !(*list = listNew(nullptr)))
        return 1;
    return listAppend(*list, item) ? 0 : 2;
}

// The stroke blob: header, end points, then the first list's nodes and the second list's live
// guide paths as one node list.
uint32_t writeStrokeElement(void* item, uint8_t* buffer)
{
    auto* stroke = static_cast<GlyphStroke*>(item);
    ItemList* nodes = listNew(nullptr);
    // Returning 0 makes blobWriteList leave this stroke out.
    if (!nodes)
        return 0;
    for (void* n = listFirst(stroke->rails, nullptr); n; n = listNext(stroke->rails, nullptr))
        listAppend(nodes, n);
    // Guides that are not live are dropped from the blob.
    for (void* n = listFirst(stroke->guides, isLiveGuide); n; n = listNext(stroke->guides, isLiveGuide))
        listAppend(nodes, n);
    const uint32_t listSize =
        blobWriteList(nodes, buffer ? buffer + kBlobStrokeHeader : nullptr, blobWriteNodeElement);
    // The temporary list only borrowed the nodes, so it goes without an item destructor; they
    // still belong to the stroke.
    listDestroy(nodes, nullptr);
    if (buffer) {
        blobPut<uint32_t>(buffer, 0, kBlobVersion);
        blobPut<uint32_t>(buffer, 4, stroke->type);
        blobPut<uint32_t>(buffer, 8, stroke->reserved);
        blobPutBox(buffer, 12, stroke->minX, stroke->minY, stroke->maxX, stroke->maxY);
        putPoint(buffer, 28, stroke->start);
        putPoint(buffer, 37, stroke->end);
    }
    return kBlobStrokeHeader + listSize;
}

// A stroke of version 10; its live guide paths go to the second list, every other node to the
// first. Null for another version, a non-finite box or end point, or no memory.
void* readStrokeElement(const uint8_t* blob, size_t size)
{
    if (size < kBlobStrokeHeader || blobField<uint32_t>(blob, 0) != kBlobVersion)
        return nullptr;
    float box[4];
    PathPoint start, end;
    // Everything fixed is validated before the stroke is allocated, so these early returns have
    // nothing to free.
    if (!readBox(blob, 12, box) || !readPoint(blob, 28, &start) || !readPoint(blob, 37, &end))
        return nullptr;
    GlyphStroke* stroke = glyphStrokeNew(blobField<uint32_t>(blob, 4));
    if (!stroke)
        return nullptr;
    stroke->reserved = blobField<uint32_t>(blob, 8);
    stroke->start = start;
    stroke->end = end;
    ItemList* nodes = blobReadList(blob + kBlobStrokeHeader, size - kBlobStrokeHeader, blobReadNodeElement);
    int failed = 0;
    void* n;
    while (!failed && (n = listFirst(nodes, nullptr)) != nullptr) {
        // Each node leaves the temporary list before it joins the stroke; otherwise the
        // listDestroy below would free nodes that the stroke now owns.
        listRemoveCurrent(nodes);
        // The blob does not record which list a node came from, so the test on state and path type
        // decides it again.
        if (!listAppend(isLiveGuide(n) ? stroke->guides : stroke->rails, n)) {
            // At this point the node is in neither list, so it is freed by hand. The ones not yet
            // moved are freed with the temporary list.
            nodeFree(static_cast<PathNode*>(n));
            failed = 1;
        }
    }
    listDestroy(nodes, freeNodeItem);
    if (failed) {
        glyphStrokeFree(stroke);
        return nullptr;
    }
    // The stored box is taken as it is, not recomputed from the rails.
    stroke->minX = box[0];
    stroke->minY = box[1];
    stroke->maxX = box[2];
    stroke->maxY = box[3];
    return stroke;
}

Glyph* glyphFromBlobV10(const uint8_t* blob, size_t size)
{
    float box[4];
    if (size < kBlobGlyphHeader || !readBox(blob, 24, box))
        return nullptr;
    Glyph* glyph = glyphNew(blobField<uint32_t>(blob, 4), blobField<uint32_t>(blob, 12));
    if (!glyph)
        return nullptr;
    glyph->reserved = blobField<uint32_t>(blob, 8);
    glyph->extra[0] = blobField<uint32_t>(blob, 16);
    glyph->extra[1] = blobField<uint32_t>(blob, 20);
    ItemList* strokes = blobReadList(blob + kBlobGlyphHeader, size - kBlobGlyphHeader, readStrokeElement);
    void* s;
    while ((s = listFirst(strokes, nullptr)) != nullptr) {
        listRemoveCurrent(strokes);
        // A stroke that cannot be appended is dropped and the rest are still taken. Appending
        // directly also avoids the bounds pass that glyphAddStroke makes for each stroke.
        if (!listAppend(glyph->strokes, s))
            glyphStrokeFree(static_cast<GlyphStroke*>(s));
    }
    listDestroy(strokes, freeStrokeItem);
    glyph->minX = box[0];
    glyph->minY = box[1];
    glyph->maxX = box[2];
    glyph->maxY = box[3];
    return glyph;
}

// The header of a version-0 glyph; its strokes are not converted.
Glyph* glyphFromBlobV0(const uint8_t* blob, size_t size, uint32_t code)
{
    if (size < kBlobGlyphV0Header)
        return nullptr;
    const uint32_t layout = blobField<uint32_t>(blob, 22);
    // This format's code comes from the caller, and the type is derived: 20 or 120 at byte 22
    // gives type 1, other values type 2.
    Glyph* glyph = glyphNew(layout == 20 || layout == 120 ? 1 : 2, code);
    if (!glyph)
        return nullptr;
    glyph->extra[0] = blobField<uint32_t>(blob, 6);
    glyph->extra[1] = blobField<uint32_t>(blob, 10);
    // The box is stored as 16-bit integers here, not as floats as in version 10.
    glyph->minX = blobField<int16_t>(blob, 14);
    glyph->minY = blobField<int16_t>(blob, 16);
    glyph->maxX = blobField<int16_t>(blob, 18);
    glyph->maxY = blobField<int16_t>(blob, 20);
    return glyph;
}

void mirrorNodes(ItemList* list, float y0)
{
    for (void* n = listFirst(list, nullptr); n; n = listNext(list, nullptr)) {
        auto* node = static_cast<PathNode*>(n);
        if (!node->path || !node->path->points)
            continue;
        // Reflection about the line y = y0: with y0 = 10 a point at 4 goes to 16.
        for (int32_t i = 0; i < node->path->count; ++i)
            node->path->points[i].y = 2 * y0 - node->path->points[i].y;
        // The node keeps its own rectangle, which has to follow the moved points before the
        // stroke's bounds are taken.
        nodeRefreshRect(node);
    }
}

} // namespace

// ---- Glyphs ----

Glyph* glyphNew(uint32_t type, uint32_t code)
{
    // calloc leaves the box, the reserved field and the extra fields at 0.
    auto* glyph = static_cast<Glyph*>(std::calloc(1, sizeof(Glyph)));
    if (!glyph)
        return nullptr;
    glyph->type = type;
    glyph->code = code;
    glyph->strokes = listNew(nullptr);
    if (!glyph->strokes) {
        std::free(glyph);
        return nullptr;
    }
    return glyph;
}

void glyphFree(Glyph* glyph)
{
    if (!glyph)
        return;
    listDestroy(glyph->strokes, freeStrokeItem);
    std::free(glyph);
}

// 0 means the glyph now owns the stroke, or that the stroke was null and there was nothing to add.
// After any other result the caller must still free it.
int glyphAddStroke(Glyph* glyph, GlyphStroke* stroke)
{
    if (!glyph)
        return 1;
    if (!stroke)
        return 0;
    const int result = appendTo(&glyph->strokes, stroke);
    if (result == 0)
        glyphUpdateBounds(glyph);
    return result;
}

void glyphUpdateBounds(Glyph* glyph)
{
    if (!glyph)
        return;
    // The limits start inverted so that the first stroke sets all four.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    int any = 0;
    for (void* s = listFirst(glyph->strokes, nullptr); s; s = listNext(glyph->strokes, nullptr)) {
        auto* stroke = static_cast<GlyphStroke*>(s);
        // Stroke boxes are refreshed first, so a change to the rails needs no separate update. A
        // stroke without rails gets a zero box and still counts: next to a stroke spanning 10 to
        // 20 it widens the glyph to 0 to 20.
        glyphStrokeUpdateBounds(stroke);
        minX = std::fmin(minX, stroke->minX);
        minY = std::fmin(minY, stroke->minY);
        maxX = std::fmax(maxX, stroke->maxX);
        maxY = std::fmax(maxY, stroke->maxY);
        any = 1;
    }
    // Without strokes the inverted start values would remain, so an empty glyph gets a zero box.
    if (!any)
        minX = minY = maxX = maxY = 0;
    glyph->minX = minX;
    glyph->minY = minY;
    glyph->maxX = maxX;
    glyph->maxY = maxY;
}

int glyphGetBounds(Glyph* glyph, float* minX, float* minY, float* maxX, float* maxY)
{
    if (!glyph)
        return 0;
    // Recomputes on every call, which is why the glyph is not const. Any of the output pointers
    // may be null.
    glyphUpdateBounds(glyph);
    if (minX)
        *minX = glyph->minX;
    if (minY)
        *minY = glyph->minY;
    if (maxX)
        *maxX = glyph->maxX;
    if (maxY)
        *maxY = glyph->maxY;
    return 1;
}

int glyphStrokeCount(const Glyph* glyph)
{
    return glyph ? listCountAll(glyph->strokes) : 0;
}

GlyphStroke* glyphStrokeAt(const Glyph* glyph, int i)
{
    if (!glyph || i < 0)
        return nullptr;
    return static_cast<GlyphStroke*>(listNth(glyph->strokes, nullptr, i));
}

// Returns the full size whether or not a buffer is given. Call it with null first, allocate that
// many bytes, then call it again. The box is written as last stored, so bounds must be up to date
// beforehand.
uint32_t glyphToBlob(const Glyph* glyph, uint8_t* buffer)
{
    if (!glyph)
        return 0;
    const uint32_t listSize =
        blobWriteList(glyph->strokes, buffer ? buffer + kBlobGlyphHeader : nullptr, writeStrokeElement);
    if (buffer) {
        blobPut<uint32_t>(buffer, 0, kBlobVersion);
        blobPut<uint32_t>(buffer, 4, glyph->type);
        blobPut<uint32_t>(buffer, 8, glyph->reserved);
        blobPut<uint32_t>(buffer, 12, glyph->code);
        blobPut<uint32_t>(buffer, 16, glyph->extra[0]);
        blobPut<uint32_t>(buffer, 20, glyph->extra[1]);
        blobPutBox(buffer, 24, glyph->minX, glyph->minY, glyph->maxX, glyph->maxY);
    }
    return kBlobGlyphHeader + listSize;
}

Glyph* glyphFromBlob(const uint8_t* blob, size_t size, uint32_t code)
{
    if (!blob || size < 4)
        return nullptr;
    switch (blobField<uint32_t>(blob, 0)) {
    case 0:
        // Only version 0 uses the code argument; a version 10 blob carries its own code and the
        // argument is ignored.
        return glyphFromBlobV0(blob, size, code);
    case kBlobVersion:
        return glyphFromBlobV10(blob, size);
    default:
        return nullptr;
    }
}

void glyphMirror(Glyph* glyph, float y0)
{
    if (!glyph)
        return;
    int any = 0;
    for (void* s = listFirst(glyph->strokes, nullptr); s; s = listNext(glyph->strokes, nullptr)) {
        auto* stroke = static_cast<GlyphStroke*>(s);
        any = 1;
        // A stroke with no rails is left as it is, its guides and end points included.
        if (listCountAll(stroke->rails) == 0)
            continue;
        mirrorNodes(stroke->rails, y0);
        mirrorNodes(stroke->guides, y0);
        stroke->start.y = 2 * y0 - stroke->start.y;
        stroke->end.y = 2 * y0 - stroke->end.y;
        // Mirroring swaps the roles of minimum and maximum: a stroke from y = 2 to 5 runs from -5
        // to -2 when mirrored about 0.
        glyphStrokeUpdateBounds(stroke);
    }
    if (any)
        glyphUpdateBounds(glyph);
}

Glyph* glyphSelf(Glyph* glyph)
{
    return glyph;
}

// ---- Strokes ----

GlyphStroke* glyphStrokeNew(uint32_t type)
{
    auto* stroke = static_cast<GlyphStroke*>(std::calloc(1, sizeof(GlyphStroke)));
    if (!stroke)
        return nullptr;
    stroke->type = type;
    stroke->rails = listNew(nullptr);
    stroke->guides = listNew(nullptr);
    if (!stroke->rails || !stroke->guides) {
        // The stroke is only half built here, and glyphStrokeFree releases whichever list was
        // made.
        glyphStrokeFree(stroke);
        return nullptr;
    }
    return stroke;
}

void glyphStrokeFree(GlyphStroke* stroke)
{
    if (!stroke)
        return;
    // Frees the nodes along with the lists, so a node added to a stroke must not be freed
    // elsewhere.
    listDestroy(stroke->rails, freeNodeItem);
    listDestroy(stroke->guides, freeNodeItem);
    std::free(stroke);
}

int glyphStrokeAddRail(GlyphStroke* stroke, PathNode* node)
{
    if (!stroke)
        return 1;
    if (!node)
        return 0;
    // As with glyphAddStroke, a nonzero result leaves the node with the caller.
    const int result = appendTo(&stroke->rails, node);
    glyphStrokeUpdateBounds(stroke);
    return result;
}

// A guide never changes the stroke's box, because the bounds are taken from the rails alone.
int glyphStrokeAddGuide(GlyphStroke* stroke, PathNode* node)
{
    if (!stroke)
        return 1;
    if (!node)
        return 0;
    const int result = appendTo(&stroke->guides, node);
    glyphStrokeUpdateBounds(stroke);
    return result;
}

void glyphStrokeUpdateBounds(GlyphStroke* stroke)
{
    if (!stroke)
        return;
    EngRect r;
    // With no bounds to be had from the rails, the box becomes all zero instead of keeping its
    // former values.
    if (!nodeListBounds(stroke->rails, nullptr, &r))
        r = EngRect{0, 0, 0, 0};
    stroke->minX = static_cast<float>(r.left);
    stroke->minY = static_cast<float>(r.top);
    stroke->maxX = static_cast<float>(r.right);
    stroke->maxY = static_cast<float>(r.bottom);
}

// Counts the path nodes in the rails list, not the points inside them.
int glyphStrokePointCount(const GlyphStroke* stroke)
{
    return stroke ? listCountAll(stroke->rails) : 0;
}

PathNode* glyphStrokePointAt(const GlyphStroke* stroke, int i)
{
    if (!stroke || i < 0)
        return nullptr;
    return static_cast<PathNode*>(listNth(stroke->rails, nullptr, i));
}

int glyphStrokeGuideCount(const GlyphStroke* stroke)
{
    return stroke ? listCountAll(stroke->guides) : 0;
}

// glyphStrokeGuideCount counts without a predicate, so its result is the matching limit for i only
// when the predicate is null.
PathNode* glyphStrokeGuideAt(const GlyphStroke* stroke, ListPredicate predicate, int i)
{
    if (!stroke || i < 0)
        return nullptr;
    return static_cast<PathNode*>(listNth(stroke->guides, predicate, i));
}

// A null pointer leaves that end unchanged. The box is not touched, since the end points play no
// part in it.
void glyphStrokeSetEnds(GlyphStroke* stroke, const PathPoint* start, const PathPoint* end)
{
    if (!stroke)
        return;
    if (start)
        stroke->start = *start;
    if (end)
        stroke->end = *end;
}

void glyphStrokeGetEnds(const GlyphStroke* stroke, PathPoint* start, PathPoint* end)
{
    if (!stroke)
        return;
    if (start)
        *start = stroke->start;
    if (end)
        *end = stroke->end;
}

// ---- Blobs ----

uint32_t blobWriteList(ItemList* list, uint8_t* buffer, BlobElementWriter writeElement)
{
    uint32_t at = kBlobListHeader;
    uint32_t count = 0;
    for (void* item = listFirst(list, nullptr); item; item = listNext(list, nullptr)) {
        // An element that writes nothing gets no record: its end offset would not advance.
        const uint32_t record = at;
        // The element is written 4 bytes into its record, leaving room for the end offset, which
        // is known only once the element's size is.
        const uint32_t size = writeElement(item, buffer ? buffer + record + 4 : nullptr);
        if (size == 0)
            continue;
        // End offsets count from the start of the list: a record at 8 with an element of 50 bytes
        // ends at 62, where the next one begins.
        at = record + 4 + size;
        if (buffer)
            blobPut<uint32_t>(buffer, record, at);
        // Counts the records written, which can be fewer than the items in the list.
        ++count;
    }
    if (buffer) {
        blobPut<uint32_t>(buffer, 0, kBlobVersion);
        blobPut<uint32_t>(buffer, 4, count);
    }
    return at;
}

// Null means too few bytes, no reader or no memory; a list without usable records comes back empty
// instead.
ItemList* blobReadList(const uint8_t* blob, size_t size, BlobElementReader readElement)
{
    if (!blob || size < kBlobListHeader || !readElement)
        return nullptr;
    ItemList* list = listNew(nullptr);
    if (!list)
        return nullptr;
    const uint32_t count = blobField<uint32_t>(blob, 4);
    size_t at = kBlobListHeader;
    // Each record advances by at least 5 bytes, so a huge count ends with the bytes.
    for (uint32_t i = 0; i < count && size - at >= 4; ++i) {
        const size_t end = blobField<uint32_t>(blob, at);
        // Requires at least one element byte and an end inside the blob. This also keeps the
        // position within size, so the subtraction in the loop condition cannot wrap. A bad offset
        // ends the reading and the elements read so far are kept.
        if (end <= at + 4 || end > size)
            break;
        // A null element is skipped and reading goes on with the next record, so one rejected
        // stroke or node does not lose the others.
        void* element = readElement(blob + at + 4, end - at - 4);
        if (element && !listAppend(list, element))
            break;
        at = end;
    }
    return list;
}

uint32_t nodeToBlob(const PathNode* node, uint8_t* buffer)
{
    if (!node || !node->path)
        return 0;
    const Path* path = node->path;
    // A node without points is written with a count of 0, which nodeFromBlob does not accept, so
    // it does not survive a round trip.
    const int32_t count = path->points && path->count > 0 ? path->count : 0;
    if (buffer) {
        blobPut<uint32_t>(buffer, 0, kBlobVersion);
        blobPut<int16_t>(buffer, 4, node->state);
        blobPut<int32_t>(buffer, 6, node->rect.left);
        blobPut<int32_t>(buffer, 10, node->rect.top);
        blobPut<int32_t>(buffer, 14, node->rect.right);
        blobPut<int32_t>(buffer, 18, node->rect.bottom);
        blobPut<int32_t>(buffer, 22, path->type);
        blobPut<int16_t>(buffer, 26, path->attribute);
        blobPut<int32_t>(buffer, 28, path->shapeParam);
        blobPut<int32_t>(buffer, 32, count);
        for (int32_t i = 0; i < count; ++i)
            putPoint(buffer, kBlobNodeHeader + 9 * static_cast<size_t>(i), path->points[i]);
        // This field follows the points, so its place depends on the count: with 4 points it lies
        // 36 bytes after kBlobNodeHeader. The reader has to compute the same offset.
        blobPut<int16_t>(buffer, kBlobNodeHeader + 9 * static_cast<size_t>(count), path->shapeParam2);
    }
    return kBlobNodeFixed + 9 * static_cast<uint32_t>(count);
}

PathNode* nodeFromBlob(const uint8_t* blob, size_t size)
{
    if (!blob || size < kBlobNodeFixed || blobField<uint32_t>(blob, 0) != kBlobVersion)
        return nullptr;
    const int32_t count = blobField<int32_t>(blob, 32);
    // Dividing the space left avoids a product that could overflow: 40 bytes beyond the fixed part
    // allow at most 4 points.
    if (count <= 0 || static_cast<uint64_t>(count) > (size - kBlobNodeFixed) / 9)
        return nullptr;
    auto* points = static_cast<CompactPoint*>(std::malloc(sizeof(CompactPoint) * static_cast<size_t>(count)));
    if (!points)
        return nullptr;
    std::memcpy(points, blob + kBlobNodeHeader, sizeof(CompactPoint) * static_cast<size_t>(count));
    PathNode* node = nullptr;
    int finite = 1;
    // A single unusable coordinate rejects the whole node.
    for (int32_t i = 0; i < count && finite; ++i)
        finite = coordinateUsable(points[i].x) && coordinateUsable(points[i].y);
    if (finite)
        node =
            nodeFromCompactPoints(points, count, blobField<int32_t>(blob, 22), blobField<int16_t>(blob, 26));
    std::free(points);
    if (!node)
        return nullptr;
    // The state must be restored before the node is returned, because readStrokeElement sorts
    // nodes with isLiveGuide, which tests it. The rectangle stored at byte 6 is not read back.
    node->state = blobField<int16_t>(blob, 4);
    node->path->shapeParam = blobField<int32_t>(blob, 28);
    node->path->shapeParam2 = blobField<int16_t>(blob, kBlobNodeHeader + 9 * static_cast<size_t>(count));
    return node;
}

// Adapts nodeToBlob to the writer signature of blobWriteList. A node without a path yields 0 and
// so gets no record.
uint32_t blobWriteNodeElement(void* item, uint8_t* buffer)
{
    return nodeToBlob(static_cast<const PathNode*>(item), buffer);
}

void* blobReadNodeElement(const uint8_t* blob, size_t size)
{
    return nodeFromBlob(blob, size);
}
