// Object records: a free-standing list of outline nodes with their bounding box and an optional
// reference rectangle, as the emblem libraries keep them in kind-3 library items; and area
// records, the smaller form with the same node list and box (written, never read back).
//
// Object record blob (little-endian, packed): u32 version 10, u32 reserved word, the reference
// rectangle as four floats (left, top, right, bottom) at 8, u32 reference flag at 24, the box as
// four floats (min x, min y, max x, max y) at 28, and at 44 the list blob of node blobs
// (library/glyph.h). Area record blob: version, reserved word, box at 8, list blob at 24.
//
// Blobs are outside data: the reader is given the bytes available and reads the node list through
// the length-checked list and node readers; a reference rectangle that is not finite refuses the
// blob. The box is recomputed from the nodes read. Records are malloc'd and own their nodes; the
// caller frees them (objectRecordFree, areaRecordFree). No state.
#pragma once

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/records.h"
#include "library/libitem.h"

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    kObjectBlobHeader = 44, // before the node list
    kAreaBlobHeader = 24,
};

struct ObjectRecord {
    uint32_t reserved;            // kept by the blob; 0 when made
    float minX, minY, maxX, maxY; // union of the node rectangles
    float refLeft, refTop, refRight, refBottom;
    uint32_t hasReference; // 1 once the reference rectangle is set
    ItemList* nodes;       // PathNodes (owned)
};

struct AreaRecord {
    uint32_t reserved;
    float minX, minY, maxX, maxY;
    ItemList* nodes; // PathNodes (owned)
};

// An empty record (no nodes, flag 0); null when memory is short.
ObjectRecord* objectRecordNew();
// Frees the nodes, the list and the record; null accepted.
void objectRecordFree(ObjectRecord* record);
// Appends the node (the record owns it then) and recomputes the box: 0 (also for a null node), 1
// null record or the list cannot be made, 2 append failed (the node stays the caller's).
int objectRecordAddNode(ObjectRecord* record, PathNode* node);
// The box becomes the union of the node rectangles; zeros without nodes.
void objectRecordUpdateBounds(ObjectRecord* record);
// 1 after recomputing the box, which goes to the outputs; 0 for null.
int objectRecordGetBounds(ObjectRecord* record, float* minX, float* minY, float* maxX, float* maxY);
int objectRecordNodeCount(const ObjectRecord* record);
// Node i (from 0); null outside.
PathNode* objectRecordNodeAt(const ObjectRecord* record, int i);
// Copies left, top, right, bottom and sets the flag: 1, or 0 for a null argument.
int objectRecordSetReference(ObjectRecord* record, const float* rect);
// 1 and the four values when the flag is set, else 0.
int objectRecordGetReference(const ObjectRecord* record, float* rect);
// Moves the record so that the reference rectangle's left and top become 0: every point of every
// node moves by the same amounts, the node rectangles and the box are recomputed. 1, or 0 when no
// reference is set (nothing changes).
int objectRecordToOrigin(ObjectRecord* record);
// The blob's size; written when `buffer` is given. 0 for null.
uint32_t objectRecordToBlob(const ObjectRecord* record, uint8_t* buffer);
// A new record from `size` bytes of blob; null for fewer than 44 bytes, a version other than 10,
// a reference rectangle that is not finite, or no memory. Node elements that do not read are
// skipped; a list record that leaves the blob ends the list.
ObjectRecord* objectRecordFromBlob(const uint8_t* blob, size_t size);
// A record with a copy of each node of the design's node list in order (only selected ones with
// selectedOnly nonzero); nodes without a path are passed over; a copy that fails ends the
// collection and the record keeps what it holds. Null for a null design or no memory.
ObjectRecord* objectRecordFromDesign(const DesignRecord* design, int selectedOnly);

// A new kind-3 item holding the record's blob; null for null or no memory.
LibraryItem* objectItemFromRecord(const ObjectRecord* record);
// A record read from a copy of the stored item at `item` (`available` readable bytes); null
// unless it is a valid kind-3 item with a readable blob.
ObjectRecord* objectRecordFromItem(const void* item, size_t available);
// Total length of a valid kind-3 item, else 0.
uint32_t objectItemSize(const LibraryItem* item);

AreaRecord* areaRecordNew();
void areaRecordFree(AreaRecord* record);
int areaRecordAddNode(AreaRecord* record, PathNode* node);
void areaRecordUpdateBounds(AreaRecord* record);
int areaRecordNodeCount(const AreaRecord* record);
PathNode* areaRecordNodeAt(const AreaRecord* record, int i);
uint32_t areaRecordToBlob(const AreaRecord* record, uint8_t* buffer);
