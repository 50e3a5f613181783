/*
 * Turns pattern files and design contents into library entries, and puts motifs back into designs.
 * Each entry is built the same way: paths or a pattern are gathered in a temporary block, a
 * converter from libentryblock turns that block into bytes, and the block is freed. Design sources
 * contribute copies or flattened paths, so the design itself is left unchanged. Placement runs the
 * other way and hands the block's own path list to a new object, so ownership of that list changes
 * hands.
 */
#include "library/libentrysource.h"

#include "artwork/outline/patternfiles.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"
#include "library/libentryblock.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

namespace
{

// Adapts pathFree to the untyped callback that listDestroy and entryOfOne take.
void freePathItem(void* item)
{
    pathFree(static_cast<Path*>(item));
}

// A new block of the kind with an empty list, so that an entry without elements can be written.
LibBlock* newBlock(int32_t kind)
{
    LibBlock* block = libBlockNew();
    if (!block)
        return nullptr;
    block->kind = kind;
    if (!(block->items = listNew(nullptr))) {
        libBlockFree(block);
        return nullptr;
    }
    return block;
}

// The entry of a block holding the one item, made by `entryOf`; the item is freed in any case.
uint8_t* entryOfOne(int32_t kind, void* item, void (*freeItem)(void*), uint8_t* (*entryOf)(const LibBlock*))
{
    if (!item)
        return nullptr;
    LibBlock* block = newBlock(kind);
    // Until the append succeeds the block does not hold the item, so a failure has to free both
    // separately. Afterwards freeing the block covers the item too.
    if (!block || !listAppend(block->items, item)) {
        freeItem(item);
        libBlockFree(block);
        return nullptr;
    }
    uint8_t* entry = entryOf(block);
    libBlockFree(block);
    return entry;
}

void freePatternItem(void* item)
{
    blockPatternFree(static_cast<BlockPattern*>(item));
}

// Minimum and maximum of a path's points; all 0 for a path without points.
void pathBounds(const Path* path, float* minX, float* minY, float* maxX, float* maxY)
{
    *minX = *minY = *maxX = *maxY = 0;
    if (!path || !path->points || path->count <= 0)
        return;
    *minX = *maxX = path->points[0].x;
    *minY = *maxY = path->points[0].y;
    // The first point already seeds both corners, so a path lying wholly at negative or large
    // coordinates is not stretched to include 0.
    for (int32_t i = 1; i < path->count; ++i) {
        // Copies: the packed points' fields cannot be bound to references.
        const float x = path->points[i].x;
        const float y = path->points[i].y;
        *minX = std::min(*minX, x);
        *maxX = std::max(*maxX, x);
        *minY = std::min(*minY, y);
        *maxY = std::max(*maxY, y);
    }
}

// Appends copies of the part's stitch paths to the list: 1 done or nothing to copy, 0 a copy failed.
int collectPart(const ObjectPart* part, ItemList* into)
{
    if (!part || !part->paths || listCount(part->paths, nullptr) == 0)
        return 1;
    ItemList* copies = pathListCopy(part->paths, nullptr);
    if (!copies)
        return 0;
    void* p;
    int ok = 1;
    // Each copy leaves its own list before it joins the target, so no path is ever owned by two
    // lists. After a failed append the loop goes on, but only to free the remaining copies.
    while ((p = listFirst(copies, nullptr)) != nullptr) {
        listRemoveCurrent(copies);
        if (ok && listAppend(into, p))
            continue;
        pathFree(static_cast<Path*>(p));
        ok = 0;
    }
    listDestroy(copies, freePathItem);
    return ok;
}

} // namespace

uint8_t* libPatternEntryFromFile(const char* path)
{
    return entryOfOne(LIB_BLOCK_PATTERNS, ptnRead(path), freePatternItem, libEntryFromPattern);
}

uint8_t* libMotifEntryFromFile(const char* path)
{
    return entryOfOne(LIB_BLOCK_COLOUR_PATHS, spaRead(path), freePathItem, libEntryFromPathList);
}

uint8_t* libMotifEntryFromDesign(const DesignRecord* design, int selectedOnly)
{
    if (!design)
        return nullptr;
    LibBlock* block = newBlock(LIB_BLOCK_COLOUR_PATHS);
    if (!block)
        return nullptr;
    ItemList* objects = design->objects;
    for (void* o = listFirst(objects, nullptr); o; o = listNext(objects, nullptr)) {
        const auto* object = static_cast<const EngObject*>(o);
        if (selectedOnly && object->state != ITEM_SELECTED)
            continue;
        // Stopping here keeps the paths appended so far, even when they are only part of this
        // object's stitches.
        if (!collectPart(object->secondary, block->items) || !collectPart(object->primary, block->items))
            break;
    }
    // Only the copies move; the objects in the design keep their positions.
    libMotifToOrigin(block->items);
    uint8_t* entry = libEntryFromPathList(block);
    libBlockFree(block);
    return entry;
}

uint8_t* libPathEntryFromDesign(const DesignRecord* design, int selectedOnly)
{
    if (!design)
        return nullptr;
    LibBlock* block = newBlock(LIB_BLOCK_PATH);
    if (!block)
        return nullptr;
    ItemList* nodes = design->outlines;
    for (void* n = listFirst(nodes, nullptr); n; n = listNext(nodes, nullptr)) {
        const auto* node = static_cast<const PathNode*>(n);
        if ((selectedOnly && node->state != ITEM_SELECTED) || !node->path)
            continue;
        Path* flat = pathFlatten(node->path);
        if (!flat)
            break;
        // The flattened path belongs to this function until the list accepts it.
        if (!listAppend(block->items, flat)) {
            pathFree(flat);
            break;
        }
    }
    // Unlike the motif case, an empty result gives no entry, and the paths keep their design
    // coordinates.
    uint8_t* entry = listCount(block->items, nullptr) > 0 ? libEntryFromPattern(block) : nullptr;
    libBlockFree(block);
    return entry;
}

int libMotifToOrigin(ItemList* paths)
{
    if (!paths || listCount(paths, nullptr) == 0)
        return 0;
    float minX = FLT_MAX, minY = FLT_MAX;
    for (void* p = listFirst(paths, nullptr); p; p = listNext(paths, nullptr)) {
        float x0, y0, x1, y1;
        pathBounds(static_cast<const Path*>(p), &x0, &y0, &x1, &y1);
        // An empty path reports 0, so it takes part in the minimum: with one path starting at x =
        // 5 and one empty path, minX is 0 and nothing moves sideways.
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
    }
    // A second pass is needed because the shift is known only after all paths are measured.
    // Minimums of -3 and 10 move every path by +3 and -10.
    for (void* p = listFirst(paths, nullptr); p; p = listNext(paths, nullptr))
        pathTranslate(static_cast<Path*>(p), -minX, -minY, 0);
    return 0;
}

int libMotifExtent(LibBlock* block, float* width, float* height)
{
    // Starting from 0 makes the result a size only for a motif already at the origin: points from
    // x = 2 to 7 give width 7, not 5.
    float w = 0, h = 0;
    const int ok = block && block->kind == LIB_BLOCK_COLOUR_PATHS;
    if (ok) {
        for (void* p = listFirst(block->items, nullptr); p; p = listNext(block->items, nullptr)) {
            float x0, y0, x1, y1;
            pathBounds(static_cast<const Path*>(p), &x0, &y0, &x1, &y1);
            w = std::max(w, x1);
            h = std::max(h, y1);
        }
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    return ok ? 0 : 1;
}

int libMotifPlace(DesignRecord* design, LibBlock* block, float x, float y)
{
    if (!block || block->kind != LIB_BLOCK_COLOUR_PATHS)
        return 1;
    if (!design)
        return 2;
    EngObject* object = objNew();
    if (!object)
        return 2;
    ObjectPart* part = partNew();
    if (!part) {
        objFree(object);
        return 3;
    }
    object->primary = part;
    part->paths = block->items;
    // The part now owns the list. Clearing the block's pointer keeps a later libBlockFree from
    // releasing paths that the object uses.
    block->items = nullptr;
    for (void* p = listFirst(part->paths, nullptr); p; p = listNext(part->paths, nullptr))
        pathTranslate(static_cast<Path*>(p), x, y, 0);
    // The part's rectangle depends on the path positions, so it is refreshed after the move and
    // before the design receives the object.
    partRefreshRect(part);
    if (!designAddItems(design, nullptr, object)) {
        // The design refused the object: the paths go back to the block where they were.
        for (void* p = listFirst(part->paths, nullptr); p; p = listNext(part->paths, nullptr))
            pathTranslate(static_cast<Path*>(p), -x, -y, 0);
        block->items = part->paths;
        // The list must be detached before objFree, which would otherwise release it along with
        // the part while the block points to it again.
        part->paths = nullptr;
        objFree(object);
        return 2;
    }
    return 0;
}
