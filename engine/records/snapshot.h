// One-step undo and redo of an edit made directly on a design record: before the
// edit the snapshot keeps copies of the outline nodes and objects it will change
// (operation 700) and, for edits that add or remove items, the node and object
// lists as they were (operation 701). Undo exchanges the design's items with the
// copies, and a second undo exchanges them back. Items are exchanged by content,
// so every pointer into the design stays valid.
#pragma once

#include <cstdint>

#include "engine/records/points.h"
#include "engine/records/rect.h"

struct DesignRecord;
struct ItemList;
struct PathNode;
struct EngObject;
struct StitchCursor;

enum {
    SNAPSHOT_ITEMS = 700, // copies of the changed items
    SNAPSHOT_LISTS = 701, // copies and the lists as they were
};

#pragma pack(push, 1)
struct EditSnapshot {
    int16_t state;     // 0 taken, 1 committed, 2 undone
    int32_t operation; // SNAPSHOT_*
    int32_t reserved[4];
    int32_t nodeCount;
    PathNode** nodes;      // captured design nodes (not owned)
    PathNode** nodeCopies; // owned copies, same order
    int32_t objectCount;
    EngObject** objects;      // captured design objects (not owned)
    EngObject** objectCopies; // owned copies, same order
    ItemList* keptNodes;      // the design's outline list as it was (items shared)
    ItemList* removedNodes;   // owned nodes of keptNodes no longer in the design
    ItemList* keptObjects;    // the design's object list as it was (items shared)
    ItemList* removedObjects; // owned objects of keptObjects no longer in the design
    PathPoint point;          // the design's current point when taken
    StitchCursor* cursor;     // owned cursor copy
};
#pragma pack(pop)
static_assert(sizeof(EditSnapshot) ==
                  2 + 4 + 16 + 4 + 2 * sizeof(void*) + 4 + 6 * sizeof(void*) + 10 + sizeof(void*),
              "EditSnapshot is packed");

int snapshotTake(DesignRecord* design, int operation, int nodeFlag, PathNode* node, int objectFlag,
                 EngObject* object);
int snapshotTakeAll(DesignRecord* design, int operation);
int snapshotTakeSelection(DesignRecord* design, int nodeFlag, PathNode* node, int objectFlag,
                          EngObject* object);
int snapshotTakeLists(DesignRecord* design, int nodeFlag, int objectFlag);
int snapshotCapture(DesignRecord* design, int nodeFlag, int nodeIndex, int objectFlag, int objectIndex,
                    int previousFlag, int copyFlag);
int snapshotTakeCursor(DesignRecord* design);
int snapshotCommit(DesignRecord* design);
int snapshotUndo(DesignRecord* design, EngRect* out);
int snapshotSwap(DesignRecord* design);
int snapshotAffectedBounds(DesignRecord* design, EngRect* out);
int snapshotRefreshRemoved(DesignRecord* design);
void snapshotFree(DesignRecord* design);

EditSnapshot* snapshotNew();
EditSnapshot* snapshotInit(EditSnapshot* s);
void snapshotClear(EditSnapshot* s);
void snapshotDelete(EditSnapshot* s);
