// The records of the design's contents: outline nodes, engine objects and their
// parts. Nodes and objects refer to each other, so both are laid out here.
#pragma once

#include <cstdint>

#include "engine/records/block.h"
#include "engine/records/params.h"
#include "engine/records/rect.h"

struct ItemList;
struct Path;

enum {
    ITEM_DELETED = -1,
    ITEM_MADE = 0,
    ITEM_NORMAL = 1,
    ITEM_SELECTED = 2,
    ITEM_LOCKED = 3,
};

#pragma pack(push, 1)
// One outline Path with its state, bounding rectangle and the objects that use it
// without owning it.
struct PathNode {
    uint32_t reserved[3];
    int16_t state;   // ITEM_*
    EngRect rect;    // rectangle of the Path, or the empty rectangle
    Path* path;      // owned
    ItemList* users; // EngObjects sharing this node; the list does not own them
    int32_t extra;
};

// Stitch type, colour, stitch Paths and parameters of one part of an object.
struct ObjectPart {
    int32_t type;        // object type code
    int16_t colour;      // thread colour index
    int16_t attribute;   // second colour word
    EngRect rect;        // union of the stitch Paths' rectangles
    ItemList* paths;     // stitch Paths (type 1004), owned; null when none
    StitchParams params; // the part's own copy
};

struct EngObject {
    uint32_t reserved[3];
    int16_t state;
    int16_t flags;          // bit value 16: the stitches end with a trim
    ObjectPart* primary;    // owned, may be null
    ObjectPart* secondary;  // sewn before the primary part; owned, may be null
    int16_t ownsOutlines;   // 1: outlines owned; 0: shared nodes of the design's list
    ItemList* outlines;     // PathNodes; null when none
    ItemList* refNodes;     // entry, exit and guide nodes; always owned
    ItemList* extraObjects; // objects made beside this one (colour layers); owned; not copied
    LibBlock block;         // embedded
    int32_t extra2;         // not copied
};
#pragma pack(pop)

static_assert(sizeof(PathNode) == 12 + 2 + 16 + 2 * sizeof(void*) + 4, "PathNode is packed");
static_assert(sizeof(ObjectPart) == 4 + 2 + 2 + 16 + sizeof(void*) + 106, "ObjectPart is packed");
static_assert(sizeof(EngObject) ==
                  12 + 2 + 2 + 2 * sizeof(void*) + 2 + 3 * sizeof(void*) + sizeof(LibBlock) + 4,
              "EngObject is packed");
