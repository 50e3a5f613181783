// Glyphs of embroidery fonts and their stored form. A Glyph is a list of GlyphStrokes; each
// stroke owns outline nodes (PathNode with its Path): its rails and outlines in the first list,
// its guide paths (type 1003, point pairs) in the second. Font libraries store a glyph as the
// payload of a kind-2 library item in a flattened form, the blob; the list and node blobs are
// also used by other stored records.
//
// Blob formats (little-endian, packed). Every blob and nested element starts with the u32
// version 10.
//   List:   version, u32 count n, then n records: u32 end offset (from the list's start, just past
//           the element) and the element blob.
//   Node:   version, i16 state at 4, four i32 rectangle at 6 (ignored when read), i32 path type
//           at 22, i16 attribute at 26, i32 shape parameter at 28, i32 point count at 32, the
//           points as 9-byte CompactPoints at 36, i16 second shape parameter after them.
//   Stroke: version, u32 type at 4, u32 reserved at 8, box (4 floats) at 12, start and end point
//           (CompactPoint) at 28 and 37, list of node blobs at 46 (the first list, then the live
//           type-1003 nodes of the second).
//   Glyph:  version, u32 type at 4, u32 reserved at 8, u32 code at 12, two u32 extra words at 16,
//           box at 24, list of stroke blobs at 40. A version-0 glyph keeps only its header: i16
//           stroke count at 4, extra words at 6 and 10, box as four i16 at 14, u32 at 22 (20 or
//           120: type 1, else 2).
//
// Readers are given the bytes available and trust nothing: counts, end offsets that do not
// advance or leave the list, point runs past the end and points that are not finite or lie
// beyond +-1e7 (no font or design geometry) stop the reading;
// the elements read so far are kept. Records are malloc'd; the caller frees them with
// glyphFree, glyphStrokeFree and nodeFree. No state.
#pragma once

#include "engine/records/itemlist.h"
#include "engine/records/points.h"
#include "engine/records/records.h"

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    kBlobVersion = 10,
    kBlobListHeader = 8,
    kBlobNodeHeader = 36,    // before the points
    kBlobNodeFixed = 38,     // a node blob without points
    kBlobStrokeHeader = 46,  // before the node list
    kBlobGlyphHeader = 40,   // before the stroke list
    kBlobGlyphV0Header = 26, // the version-0 header
    kGuidePathType = 1003,
};

struct GlyphStroke {
    uint32_t reserved;
    uint32_t type;                // stroke type word of the imported font; 2 for strokes made from objects
    PathPoint start;              // entry point (flag byte 0 when read)
    PathPoint end;                // exit point
    float minX, minY, maxX, maxY; // box of the first list's nodes
    ItemList* rails;              // first node list: rails and outlines (owned)
    ItemList* guides;             // second node list: guide paths (owned)
};

struct Glyph {
    uint32_t reserved;
    uint32_t type; // 1 or 2: stroke layout of the imported font; 2 for glyphs made from objects
    uint32_t code; // character code
    uint32_t extra[2];
    float minX, minY, maxX, maxY; // union of the stroke boxes
    ItemList* strokes;            // GlyphStrokes (owned)
};

// Writes one element's blob when `buffer` is not null and returns its size.
typedef uint32_t (*BlobElementWriter)(void* item, uint8_t* buffer);
// Reads one element from `size` bytes; null skips it.
typedef void* (*BlobElementReader)(const uint8_t* blob, size_t size);

// ---- Glyphs ----

// An empty glyph; null when memory is short.
Glyph* glyphNew(uint32_t type, uint32_t code);
// Frees the strokes and the glyph; null accepted.
void glyphFree(Glyph* glyph);
// Appends the stroke (a null stroke adds nothing) and recomputes the box. 0, 1 for a null glyph
// or when the list cannot be made, 2 when appending fails (the stroke stays the caller's).
int glyphAddStroke(Glyph* glyph, GlyphStroke* stroke);
// Recomputes every stroke's box and their union; zeros without strokes.
void glyphUpdateBounds(Glyph* glyph);
// 1 after recomputing, with the box in the four outputs; 0 for null.
int glyphGetBounds(Glyph* glyph, float* minX, float* minY, float* maxX, float* maxY);
int glyphStrokeCount(const Glyph* glyph);
// Stroke i (from 0); null outside.
GlyphStroke* glyphStrokeAt(const Glyph* glyph, int i);
// Writes the blob when `buffer` is not null; returns its size (0 for null).
uint32_t glyphToBlob(const Glyph* glyph, uint8_t* buffer);
// A glyph from `size` bytes of blob: version 10 with its stored code, version 0 (header only)
// with `code`. Null for another version, fewer than the header's bytes, or no memory.
Glyph* glyphFromBlob(const uint8_t* blob, size_t size, uint32_t code);
// Maps every point of every stroke with nodes in its first list to y' = 2 y0 - y, then
// recomputes the boxes.
void glyphMirror(Glyph* glyph, float y0);
// The glyph itself, untouched (null for null): the hook through which a glyph being built from
// design objects is handed on.
Glyph* glyphSelf(Glyph* glyph);

// ---- Strokes ----

// A stroke with two empty lists; null when memory is short.
GlyphStroke* glyphStrokeNew(uint32_t type);
// Frees both lists with their nodes and the stroke; null accepted.
void glyphStrokeFree(GlyphStroke* stroke);
// Append a node to the first or second list (a null node adds nothing) and recompute the box.
// 0, 1 for a null stroke or when the list cannot be made, 2 when appending fails.
int glyphStrokeAddRail(GlyphStroke* stroke, PathNode* node);
int glyphStrokeAddGuide(GlyphStroke* stroke, PathNode* node);
// The box of the first list's nodes (their rectangles); zeros when it has none.
void glyphStrokeUpdateBounds(GlyphStroke* stroke);
// Nodes of the first list: count and node i (null outside).
int glyphStrokePointCount(const GlyphStroke* stroke);
PathNode* glyphStrokePointAt(const GlyphStroke* stroke, int i);
// Nodes of the second list passing `predicate` (all for null): count and node i.
int glyphStrokeGuideCount(const GlyphStroke* stroke);
PathNode* glyphStrokeGuideAt(const GlyphStroke* stroke, ListPredicate predicate, int i);
// Copy the two end points in or out; null stroke accepted (outputs untouched).
void glyphStrokeSetEnds(GlyphStroke* stroke, const PathPoint* start, const PathPoint* end);
void glyphStrokeGetEnds(const GlyphStroke* stroke, PathPoint* start, PathPoint* end);

// ---- Blobs ----

// Size of the list blob of the list's items; writes it when `buffer` is not null. Items whose
// element writes nothing (size 0) are left out.
uint32_t blobWriteList(ItemList* list, uint8_t* buffer, BlobElementWriter writeElement);
// A new list (without item release) of the elements read from `size` bytes of list blob; null
// for fewer than 8 bytes or no memory. Reading stops at the first record that leaves the blob.
ItemList* blobReadList(const uint8_t* blob, size_t size, BlobElementReader readElement);
// Size of the node's blob (0 for a node without a path); writes it when `buffer` is not null.
uint32_t nodeToBlob(const PathNode* node, uint8_t* buffer);
// A new node from `size` bytes of node blob, its rectangle from its points; null for another
// version, a point run past the end, a point not finite or beyond +-1e7, or no memory.
PathNode* nodeFromBlob(const uint8_t* blob, size_t size);
// The node blob as a list element (BlobElementWriter and BlobElementReader).
uint32_t blobWriteNodeElement(void* item, uint8_t* buffer);
void* blobReadNodeElement(const uint8_t* blob, size_t size);
