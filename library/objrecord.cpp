/*
 * Builds, moves and stores lists of outline nodes together with their box. Object and area records
 * run through the same templates, which own the nodes and derive the box from the node rectangles.
 * objectRecordToBlob and objectRecordFromBlob convert an object record to and from its packed
 * layout; objectItemFromRecord and objectRecordFromItem wrap that blob in a library item.
 * objectRecordFromDesign fills a record with copies, so the design keeps its own nodes. Code that
 * changes a node from outside must update the bounds before it relies on the stored box.
 */
#include "library/objrecord.h"

#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/transform.h"
#include "library/blobfield.h"
#include "library/glyph.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// The union of the node rectangles; zeros when there is none.
template <typename Record> void boundsOf(Record* record)
{
    EngRect r;
    if (!record->nodes || !nodeListBounds(record->nodes, nullptr, &r))
        r = EngRect{0, 0, 0, 0};
    record->minX = static_cast<float>(r.left);
    record->minY = static_cast<float>(r.top);
    record->maxX = static_cast<float>(r.right);
    record->maxY = static_cast<float>(r.bottom);
}

// Object and area records share their node list and box: the operations on them are one.

template <typename Record> Record* newRecord()
{
    // calloc supplies the empty state: box, reserved word and, in an object record, reference and
    // flag are zero. If the list cannot be made the record is given up, so callers get both or
    // null.
    auto* record = static_cast<Record*>(std::calloc(1, sizeof(Record)));
    if (record && !(record->nodes = listNew(nullptr))) {
        std::free(record);
        return nullptr;
    }
    return record;
}

template <typename Record> void freeRecord(Record* record)
{
    if (!record)
        return;
    listDestroy(record->nodes, freeNodeItem);
    std::free(record);
}

// Appends a node (the list is made when there is none) and recomputes the box: 0, 1, 2 as
// objectRecordAddNode.
template <typename Record> int addNode(Record* record, PathNode* node)
{
    if (!record)
        return 1;
    int result = 0;
    if (node) {
        // With result 1 or 2 the node was not taken over, and the caller must still free it.
        if (!record->nodes && !(record->nodes = listNew(nullptr)))
            result = 1;
        else if (!listAppend(record->nodes, node))
            result = 2;
    }
    // Runs after a failed append and for a null node too, so such a call still refreshes the box
    // over the nodes held.
    boundsOf(record);
    return result;
}

template <typename Record> int nodeCount(const Record* record)
{
    return record ? listCount(record->nodes, nullptr) : 0;
}

// The node stays the record's: the caller must not free it.
template <typename Record> PathNode* nodeAt(const Record* record, int i)
{
    if (!record || i < 0)
        return nullptr;
    return static_cast<PathNode*>(listNth(record->nodes, nullptr, i));
}

} // namespace

ObjectRecord* objectRecordNew()
{
    return newRecord<ObjectRecord>();
}

void objectRecordFree(ObjectRecord* record)
{
    freeRecord(record);
}

int objectRecordAddNode(ObjectRecord* record, PathNode* node)
{
    return addNode(record, node);
}

void objectRecordUpdateBounds(ObjectRecord* record)
{
    if (record)
        boundsOf(record);
}

int objectRecordGetBounds(ObjectRecord* record, float* minX, float* minY, float* maxX, float* maxY)
{
    if (!record)
        return 0;
    // Recomputing first is why the record is not const: node rectangles changed since the last
    // update show in the result. Each output may be null.
    objectRecordUpdateBounds(record);
    if (minX)
        *minX = record->minX;
    if (minY)
        *minY = record->minY;
    if (maxX)
        *maxX = record->maxX;
    if (maxY)
        *maxY = record->maxY;
    return 1;
}

int objectRecordNodeCount(const ObjectRecord* record)
{
    return nodeCount(record);
}

PathNode* objectRecordNodeAt(const ObjectRecord* record, int i)
{
    return nodeAt(record, i);
}

int objectRecordSetReference(ObjectRecord* record, const float* rect)
{
    if (!record || !rect)
        return 0;
    record->refLeft = rect[0];
    record->refTop = rect[1];
    record->refRight = rect[2];
    record->refBottom = rect[3];
    record->hasReference = 1;
    return 1;
}

int objectRecordGetReference(const ObjectRecord* record, float* rect)
{
    if (!record || !record->hasReference || !rect)
        return 0;
    rect[0] = record->refLeft;
    rect[1] = record->refTop;
    rect[2] = record->refRight;
    rect[3] = record->refBottom;
    return 1;
}

int objectRecordToOrigin(ObjectRecord* record)
{
    if (!record || !record->hasReference)
        return 0;
    // The offsets are saved before the corner is zeroed. A reference of (10, 20, 110, 70) becomes
    // (0, 0, 100, 50) and the paths move by (-10, -20); a second call then moves them by 0.
    const float dx = record->refLeft;
    const float dy = record->refTop;
    record->refLeft = 0;
    record->refTop = 0;
    record->refRight -= dx;
    record->refBottom -= dy;
    for (void* n = listFirst(record->nodes, nullptr); n; n = listNext(record->nodes, nullptr)) {
        auto* node = static_cast<PathNode*>(n);
        if (!node->path)
            continue;
        pathTranslate(node->path, -dx, -dy, 0);
        // The box is a union of node rectangles, so each rectangle must follow its path before
        // objectRecordUpdateBounds runs.
        nodeRefreshRect(node);
    }
    objectRecordUpdateBounds(record);
    return 1;
}

uint32_t objectRecordToBlob(const ObjectRecord* record, uint8_t* buffer)
{
    if (!record)
        return 0;
    // With a null buffer only the size is worked out. objectItemFromRecord therefore calls twice:
    // once for the size, once with a buffer of that many bytes.
    const uint32_t list =
        blobWriteList(record->nodes, buffer ? buffer + kObjectBlobHeader : nullptr, blobWriteNodeElement);
    if (buffer) {
        blobPut<uint32_t>(buffer, 0, kBlobVersion);
        blobPut<uint32_t>(buffer, 4, record->reserved);
        blobPutBox(buffer, 8, record->refLeft, record->refTop, record->refRight, record->refBottom);
        blobPut<uint32_t>(buffer, 24, record->hasReference);
        // The box is written as stored, not recomputed. It takes 16 bytes from 28, which puts the
        // list at 44.
        blobPutBox(buffer, 28, record->minX, record->minY, record->maxX, record->maxY);
    }
    return kObjectBlobHeader + list;
}

ObjectRecord* objectRecordFromBlob(const uint8_t* blob, size_t size)
{
    if (!blob || size < kObjectBlobHeader || blobField<uint32_t>(blob, 0) != kBlobVersion)
        return nullptr;
    float reference[4];
    // Reads offsets 8, 12, 16 and 20 and refuses NaN or infinity before anything is allocated, so
    // a refusal has nothing to free.
    for (int i = 0; i < 4; ++i) {
        reference[i] = blobField<float>(blob, 8 + 4 * static_cast<size_t>(i));
        if (!std::isfinite(reference[i]))
            return nullptr;
    }
    ObjectRecord* record = objectRecordNew();
    if (!record)
        return nullptr;
    record->reserved = blobField<uint32_t>(blob, 4);
    record->refLeft = reference[0];
    record->refTop = reference[1];
    record->refRight = reference[2];
    record->refBottom = reference[3];
    // Any nonzero word becomes 1. The box stored at 28 is not read, as it is derived from the
    // nodes at the end.
    record->hasReference = blobField<uint32_t>(blob, 24) ? 1 : 0;
    // The list blob follows; a blob that ends with the header holds no nodes.
    if (ItemList* read =
            blobReadList(blob + kObjectBlobHeader, size - kObjectBlobHeader, blobReadNodeElement)) {
        void* n;
        // Moves the nodes one by one into the record's list. Removal comes first, so that a node
        // is not owned by two lists and the next listFirst yields the following one. A node that
        // cannot be appended is in neither list and is freed here.
        while ((n = listFirst(read, nullptr)) != nullptr) {
            listRemoveCurrent(read);
            if (!listAppend(record->nodes, n))
                nodeFree(static_cast<PathNode*>(n));
        }
        listDestroy(read, freeNodeItem);
    }
    objectRecordUpdateBounds(record);
    return record;
}

ObjectRecord* objectRecordFromDesign(const DesignRecord* design, int selectedOnly)
{
    if (!design)
        return nullptr;
    ObjectRecord* record = objectRecordNew();
    if (!record)
        return nullptr;
    ItemList* nodes = design->outlines;
    for (void* n = listFirst(nodes, nullptr); n; n = listNext(nodes, nullptr)) {
        const auto* node = static_cast<const PathNode*>(n);
        if ((selectedOnly && node->state != ITEM_SELECTED) || !node->path)
            continue;
        // Only the path is handed over, so the selection state of the design's node does not reach
        // the copy.
        PathNode* copy = nodeNewFromPathCopy(node->path);
        if (!copy)
            break;
        if (!listAppend(record->nodes, copy)) {
            nodeFree(copy);
            break;
        }
    }
    objectRecordUpdateBounds(record);
    return record;
}

LibraryItem* objectItemFromRecord(const ObjectRecord* record)
{
    const uint32_t size = objectRecordToBlob(record, nullptr);
    if (size == 0)
        return nullptr;
    auto* blob = static_cast<uint8_t*>(std::malloc(size));
    if (!blob)
        return nullptr;
    objectRecordToBlob(record, blob);
    LibraryItem* item = libItemNew(LIB_ITEM_OBJECT, size, blob);
    std::free(blob);
    return item;
}

ObjectRecord* objectRecordFromItem(const void* item, size_t available)
{
    // Works on a duplicate bounded by `available`. The payload is read through it, so it is freed
    // only after the record is built.
    LibraryItem* copy = libItemDup(item, available);
    ObjectRecord* record = nullptr;
    if (copy && libItemKind(copy) == LIB_ITEM_OBJECT && libItemPayload(copy))
        record = objectRecordFromBlob(libItemPayload(copy), libItemPayloadSize(copy));
    libItemFree(copy);
    return record;
}

uint32_t objectItemSize(const LibraryItem* item)
{
    return libItemKind(item) == LIB_ITEM_OBJECT ? libItemSize(item) : 0;
}

// ---- Area records ----

AreaRecord* areaRecordNew()
{
    return newRecord<AreaRecord>();
}

void areaRecordFree(AreaRecord* record)
{
    freeRecord(record);
}

int areaRecordAddNode(AreaRecord* record, PathNode* node)
{
    return addNode(record, node);
}

void areaRecordUpdateBounds(AreaRecord* record)
{
    if (record)
        boundsOf(record);
}

int areaRecordNodeCount(const AreaRecord* record)
{
    return nodeCount(record);
}

PathNode* areaRecordNodeAt(const AreaRecord* record, int i)
{
    return nodeAt(record, i);
}

uint32_t areaRecordToBlob(const AreaRecord* record, uint8_t* buffer)
{
    if (!record)
        return 0;
    // Used in the same two steps as objectRecordToBlob. There is no reference rectangle or flag,
    // so the box at 8 ends at 24, where the list starts.
    const uint32_t list =
        blobWriteList(record->nodes, buffer ? buffer + kAreaBlobHeader : nullptr, blobWriteNodeElement);
    if (buffer) {
        blobPut<uint32_t>(buffer, 0, kBlobVersion);
        blobPut<uint32_t>(buffer, 4, record->reserved);
        blobPutBox(buffer, 8, record->minX, record->minY, record->maxX, record->maxY);
    }
    return kAreaBlobHeader + list;
}
