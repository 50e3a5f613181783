// Making, filling, copying and releasing a design record. A copy is deep: its
// nodes, objects and the links between them (shared outlines, users, selection)
// point only into the copy, so either record can be released first.
#pragma once

#include "engine/records/design.h"

struct ItemList;
struct PathNode;
struct EngObject;

DesignRecord* designCreate();
DesignRecord* designNew(float width, float height, float marginX, float marginY);
void designClear(DesignRecord* d);
void designFree(DesignRecord* d);
DesignRecord* designCopy(DesignRecord* source);
// Copies of the selected nodes and objects with their links; 1 when either list is
// non-empty. Both outs are null when a list is empty or the copying fails.
int designCopyItems(DesignRecord* d, ItemList** nodes, ItemList** objects);
int designAddItems(DesignRecord* d, PathNode* node, EngObject* object);
void designSaveParamBackup(DesignRecord* d);
