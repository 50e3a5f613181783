// In-place transforms of Paths, compact paths and nodes (move, scale, rotate,
// mirror, marked points), node state setters and record swaps. The transforms
// share the shape (target, a, b, c) so list walks can take them as callbacks.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"

struct Path;
struct PathNode;
struct CompactPath;

void pathTranslate(Path* path, float dx, float dy, float unused);
void pathScale(Path* path, float sx, float sy, float unused);
void pathRotate(Path* path, float cx, float cy, float angle);
void pathMirror(Path* path, float cx, float cy, float mode);
void pathTranslateMarked(Path* path, float dx, float dy, float unused);
void pathMarkAll(Path* path);
void pathUnmarkAll(Path* path);

void compactTranslate(CompactPath* path, float dx, float dy, float unused);
void compactScale(CompactPath* path, float sx, float sy, float unused);
void compactRotate(CompactPath* path, float cx, float cy, float angle);
void compactMirror(CompactPath* path, float cx, float cy, float mode);

void nodeTranslate(PathNode* node, float dx, float dy, float unused);
void nodeScale(PathNode* node, float sx, float sy, float unused);
void nodeMirror(PathNode* node, float cx, float cy, float mode);
void nodeTranslateMarked(PathNode* node, float dx, float dy, float unused);
void nodeRotatePlain(PathNode* node, float cx, float cy, float angle);
void nodeRotate(PathNode* node, float cx, float cy, float angle);

void nodeSelect(PathNode* node);
void nodeDeselect(PathNode* node);
void nodeToggleSelect(PathNode* node);
void nodeLock(PathNode* node);
void nodeUnlock(PathNode* node);
int nodeListLockAll(ItemList* list);
int nodeListUnlockAll(ItemList* list);

void nodeSwap(PathNode* a, PathNode* b);
void nodeListSwapContents(ItemList* a, ItemList* b, ListPredicate predicate);
int ptrSwap(void** a, void** b);
