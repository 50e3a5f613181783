// Design record lifetime: creation, release, deep copy and appending items.
#include "engine/records/designlife.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "engine/records/records.h"
#include "engine/records/snapshot.h"
#include "engine/records/textblock.h"

namespace
{

// Makes, copies, empties and releases design records together with the node and object lists they
// own. A record is malloc memory set up by designInit, filled through designNew and
// designAddItems, emptied by designClear and ended by designFree. Both copy routes meet in
// copySelectedItems, which goes by the selection state stored in the items themselves, so
// designCopy selects the live items for a moment and then puts their states back. Nodes and
// objects refer to each other, so copies need their links rebuilt.
void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

void freeObjectItem(void* item)
{
    objFree(static_cast<EngObject*>(item));
}

void freePathItem(void* item)
{
    pathFree(static_cast<Path*>(item));
}

// Objects first: each one unlinks itself from the nodes it shares, which must
// still exist; the nodes then have no users left to visit.
void freeItemLists(ItemList* nodes, ItemList* objects)
{
    listDestroy(objects, freeObjectItem);
    listDestroy(nodes, freeNodeItem);
}

// The copy starts with no users; the caller registers one with nodeAddUser where a link is wanted.
// Null comes back when the copying fails.
PathNode* copyNodeAlone(PathNode* node)
{
    PathNode* copy = nodeCopyMerged(node, nullptr);
    nodeDropUsers(copy);
    return copy;
}

// Copies of the selected items with every link re-pointed into the copies.
// 1 with the lists (either may be empty), 0 on a failure with nothing kept.
bool copySelectedItems(DesignRecord* d, ItemList** outNodes, ItemList** outObjects)
{
    *outNodes = nullptr;
    *outObjects = nullptr;
    ItemList* nodes = nodeListCopy(d->outlines, nodeIsSelected);
    // A null list can mean that nothing was selected or that the copying failed; the selected
    // count tells the two apart.
    if (!nodes && nodeListCountSelected(d->outlines) > 0)
        return false;
    // An empty list stands in when no node is selected, since copies of shared nodes may still be
    // appended to it below.
    if (!nodes && !(nodes = listNew(nullptr)))
        return false;
    // User links are rebuilt from the copied objects with nodeAddUser, so the users a copied node
    // carries over are cleared first.
    for (void* it : itemListItems(nodes))
        nodeDropUsers(static_cast<PathNode*>(it));
    ItemList* objects = objListCopy(d->objects, objIsSelected);
    if (!objects && objListCountSelected(d->objects) > 0) {
        freeItemLists(nodes, nullptr);
        return false;
    }
    if (!objects && !(objects = listNew(nullptr))) {
        freeItemLists(nodes, nullptr);
        return false;
    }

    // Taken before further copies are appended to the list, so index i here is the copy of the
    // i-th selected node.
    const std::vector<void*> copiedNodes = itemListItems(nodes);
    std::map<void*, PathNode*> extra; // copies of shared nodes that were not selected
    bool ok = true;
    for (void* it : itemListItems(objects)) {
        EngObject* obj = static_cast<EngObject*>(it);
        // With this flag set the object keeps the outline list it got from objListCopy, and no
        // entry is re-pointed.
        if (obj->ownsOutlines)
            continue;
        if (obj->outlines && listCountAll(obj->outlines) > 0) {
            for (void* entry : itemListItems(obj->outlines)) {
                if (itemListHolds(obj->refNodes, entry))
                    continue; // already one of the copy's own reference nodes
                PathNode* source = static_cast<PathNode*>(entry);
                PathNode* mine = nullptr;
                // The position among the selected nodes is also the position in copiedNodes. With
                // outlines A, B, C and A and C selected, C has position 1 and its copy is
                // copiedNodes[1]. An unselected node gets -1 and goes through the extra map
                // instead.
                const int at =
                    nodeIsSelected(source) ? nodeListIndexOf(d->outlines, nodeIsSelected, source) : -1;
                if (at >= 0 && at < static_cast<int>(copiedNodes.size())) {
                    mine = static_cast<PathNode*>(copiedNodes[static_cast<size_t>(at)]);
                } else {
                    // The map keeps sharing intact: two objects that use the same unselected node
                    // get one copy between them, not one each.
                    auto found = extra.find(source);
                    if (found != extra.end()) {
                        mine = found->second;
                    } else {
                        // Shared nodes are copied even when they stand outside the
                        // design's list: the copy must never point into the source.
                        mine = copyNodeAlone(source);
                        if (!mine || !listAppend(nodes, mine)) {
                            // No list owns this copy yet, so the cleanup after the loop would not
                            // reach it.
                            nodeFree(mine);
                            ok = false;
                            break;
                        }
                        extra[source] = mine;
                    }
                }
                // Both directions change together: the copied object's list must name the copied
                // node, and that node must count the object as a user.
                listReplace(obj->outlines, source, mine);
                if (!nodeAddUser(mine, obj)) {
                    ok = false;
                    break;
                }
            }
        } else {
            for (void* ref : itemListItems(obj->refNodes)) {
                PathNode* mine = copyNodeAlone(static_cast<PathNode*>(ref));
                if (!mine || !listAppend(nodes, mine)) {
                    nodeFree(mine);
                    ok = false;
                    break;
                }
            }
        }
        // The breaks above leave the inner loop; this one ends the walk over the objects.
        if (!ok)
            break;
    }
    // Extra copies were appended to nodes as they were made, so freeing the two lists releases
    // them as well.
    if (!ok) {
        freeItemLists(nodes, objects);
        return false;
    }
    *outNodes = nodes;
    *outObjects = objects;
    return true;
}

} // namespace

DesignRecord* designCreate()
{
    // No constructor runs on this memory, so the fields depend on designInit for their first
    // values, and the record must be released with std::free, as designFree does.
    DesignRecord* d = static_cast<DesignRecord*>(std::malloc(sizeof(DesignRecord)));
    if (d)
        designInit(d);
    return d;
}

// Start, end and current point begin in the middle of the area: a 100 by 60 design puts them at
// (50, 30). The margins are stored but do not shift that point.
DesignRecord* designNew(float width, float height, float marginX, float marginY)
{
    DesignRecord* d = designCreate();
    if (!d)
        return nullptr;
    d->width = width;
    d->height = height;
    d->marginX = marginX;
    d->marginY = marginY;
    PathPoint centre;
    centre.x = width / 2.0f;
    centre.y = height / 2.0f;
    centre.kind = 0;
    centre.flags = 0;
    d->startPoint = centre;
    d->endPoint = centre;
    d->currentPoint = centre;
    return d;
}

// Releases what the record holds but not the record itself, and nulls each pointer freed here so
// that a later designFree does not free it again. Name, size, colours and points are not reset
// here.
void designClear(DesignRecord* d)
{
    if (!d)
        return;
    snapshotFree(d);
    ItemList* objects = d->objects;
    ItemList* nodes = d->outlines;
    // The lists are detached before their items are freed, so nothing that looks at the record
    // meanwhile finds a half-freed list.
    d->objects = nullptr;
    d->outlines = nullptr;
    freeItemLists(nodes, objects);
    pathFree(d->guidePath);
    d->guidePath = nullptr;
    paramTableFree(d->params);
    d->params = nullptr;
    paramGroupsFree(d->groups);
    d->groups = nullptr;
    std::free(d->image);
    d->image = nullptr;
    d->imageWidth = 0;
    d->imageHeight = 0;
    d->imageResX = 1;
    d->imageResY = 1;
    d->imageScaleX = 1.0f;
    d->imageScaleY = 1.0f;
    listDestroy(d->editPaths, freePathItem);
    d->editPaths = nullptr;
    objFree(d->editObject);
    d->editObject = nullptr;
    listDestroy(d->editNodes, freeNodeItem);
    d->editNodes = nullptr;
    patternFree(d->pattern1);
    patternFree(d->pattern2);
    d->pattern1 = nullptr;
    d->pattern2 = nullptr;
    d->patternWord = 0;
    textBlockFree(d->text);
    d->text = nullptr;
    stitchCursorFree(d->cursor);
    d->cursor = nullptr;
    paramTableFree(d->paramsBackup);
    d->paramsBackup = nullptr;
    paramGroupsFree(d->groupsBackup);
    d->groupsBackup = nullptr;
}

void designFree(DesignRecord* d)
{
    if (!d)
        return;
    designClear(d);
    std::free(d);
}

// The caller owns the returned lists and their items. The node list can hold more than the
// selected nodes: a selected object that shares an unselected node brings a copy of that node
// along.
int designCopyItems(DesignRecord* d, ItemList** nodes, ItemList** objects)
{
    ItemList* n = nullptr;
    ItemList* o = nullptr;
    // The outs are cleared before the arguments are checked, so a refused call still leaves null
    // in an out that was supplied.
    if (nodes)
        *nodes = nullptr;
    if (objects)
        *objects = nullptr;
    if (!d || !nodes || !objects || !copySelectedItems(d, &n, &o))
        return 0;
    // copySelectedItems hands back empty lists rather than null ones; they become null here, and
    // two null lists make the result 0.
    if (listCountAll(n) == 0) {
        listDestroy(n, nullptr);
        n = nullptr;
    }
    if (listCountAll(o) == 0) {
        listDestroy(o, nullptr);
        o = nullptr;
    }
    *nodes = n;
    *objects = o;
    return (n || o) ? 1 : 0;
}

// Works in stages guarded by ok: once one fails, the later stages are skipped and the partial copy
// is freed at the end.
DesignRecord* designCopy(DesignRecord* s)
{
    if (!s)
        return nullptr;
    DesignRecord* c = designNew(s->width, s->height, s->marginX, s->marginY);
    if (!c)
        return nullptr;
    std::memcpy(c->name, s->name, sizeof(c->name));
    c->created = s->created;
    c->modified = s->modified;
    std::memcpy(c->info1, s->info1, sizeof(c->info1));
    c->info1Size = s->info1Size;
    std::memcpy(c->info2, s->info2, sizeof(c->info2));
    c->info2Size = s->info2Size;
    std::memcpy(c->info3, s->info3, sizeof(c->info3));
    c->info3Size = s->info3Size;
    std::memcpy(c->info4, s->info4, sizeof(c->info4));
    c->info4Size = s->info4Size;
    c->extInfo = s->extInfo;

    // Replaces the centre points that designNew worked out from the size.
    c->startPoint = s->startPoint;
    c->endPoint = s->endPoint;
    c->currentPoint = s->currentPoint;
    std::memcpy(c->colourWords, s->colourWords, sizeof(c->colourWords));
    c->colourCount = s->colourCount;
    std::memcpy(c->palette, s->palette, sizeof(c->palette));
    for (int i = 0; i < 256; ++i)
        threadEntryCopy(&c->threads[i], &s->threads[i]);
    c->imagePaletteCount = s->imagePaletteCount;
    std::memcpy(c->imagePalette, s->imagePalette, sizeof(c->imagePalette));
    c->punchMode = s->punchMode;
    c->punchWord = s->punchWord;
    c->punchEntry = s->punchEntry;
    c->punchExit = s->punchExit;
    c->punchPoint = s->punchPoint;
    bool ok = true;
    if (s->guidePath)
        ok = (c->guidePath = pathCopy(s->guidePath, nullptr)) != nullptr;

    // designNew succeeds without looking at these two tables, so they are checked before
    // designCopyParams fills them.
    if (ok && (!c->params || !c->groups))
        ok = false;
    if (ok) {
        designCopyParams(c, s);
        if (s->paramsBackup) {
            if (!c->paramsBackup)
                c->paramsBackup = paramTableNew();
            ok = c->paramsBackup != nullptr;
            if (ok)
                paramTableCopy(c->paramsBackup, s->paramsBackup);
        }
        if (ok && s->groupsBackup) {
            if (!c->groupsBackup)
                c->groupsBackup = paramGroupsNew();
            ok = c->groupsBackup != nullptr;
            if (ok)
                paramGroupsCopy(c->groupsBackup, s->groupsBackup);
        }
        c->errorCode = s->errorCode;
    }

    if (ok && s->image && s->imageWidth > 0 && s->imageHeight > 0) {
        // One byte per pixel: an image of 300 by 200 takes 60000 bytes. Widening before the
        // multiplication keeps a large image from overflowing the narrower type.
        const size_t bytes = static_cast<size_t>(s->imageWidth) * static_cast<size_t>(s->imageHeight);
        c->image = static_cast<uint8_t*>(std::malloc(bytes));
        ok = c->image != nullptr;
        if (ok) {
            std::memcpy(c->image, s->image, bytes);
            // The dimensions are set after the buffer exists, so a failed allocation does not
            // leave the copy claiming an image.
            c->imageWidth = s->imageWidth;
            c->imageHeight = s->imageHeight;
            c->imageResX = s->imageResX;
            c->imageResY = s->imageResY;
            c->imageScaleX = s->imageScaleX;
            c->imageScaleY = s->imageScaleY;
        }
    }

    if (ok) {
        // Every live item is selected for the copy and gets its exact state back
        // afterwards, in the source and in the copy: locked and untouched items stay
        // so. Copies stand at the positions of their sources among the live items.
        std::vector<std::pair<PathNode*, int16_t>> nodeStates;
        std::vector<std::pair<EngObject*, int16_t>> objectStates;
        for (void* it : itemListItems(s->outlines))
            if (nodeIsLive(it))
                nodeStates.emplace_back(static_cast<PathNode*>(it), static_cast<PathNode*>(it)->state);
        for (void* it : itemListItems(s->objects))
            if (objIsLive(it))
                objectStates.emplace_back(static_cast<EngObject*>(it), static_cast<EngObject*>(it)->state);
        // copySelectedItems takes selected items only, so the source is changed here for a moment;
        // the states must already be saved by this point.
        nodeListSelectLive(s->outlines);
        objListSelectLive(s->objects);
        ItemList* nodes = nullptr;
        ItemList* objects = nullptr;
        ok = copySelectedItems(s, &nodes, &objects);
        // Runs before ok is tested, so the source gets its states back after a failed copy too.
        for (const auto& ns : nodeStates)
            ns.first->state = ns.second;
        for (const auto& os : objectStates)
            os.first->state = os.second;
        if (ok) {
            // No item function is passed: nothing has been added to the new record's lists, so
            // just the lists themselves go.
            listDestroy(c->outlines, nullptr);
            listDestroy(c->objects, nullptr);
            c->outlines = nodes;
            c->objects = objects;
            const std::vector<void*> copiedNodes = itemListItems(nodes);
            // Extra copies of shared nodes stand after the selected ones, so index i still pairs a
            // copy with its source. Nodes past nodeStates.size() keep the state their copying gave
            // them.
            for (size_t i = 0; i < nodeStates.size() && i < copiedNodes.size(); ++i)
                static_cast<PathNode*>(copiedNodes[i])->state = nodeStates[i].second;
            const std::vector<void*> copiedObjects = itemListItems(objects);
            for (size_t i = 0; i < objectStates.size() && i < copiedObjects.size(); ++i)
                static_cast<EngObject*>(copiedObjects[i])->state = objectStates[i].second;
        }
    }
    // Whatever was attached to c so far is released with it.
    if (!ok) {
        designFree(c);
        return nullptr;
    }
    return c;
}

// An appended item belongs to the record and is freed by designClear. Either argument may be null
// and is then skipped; with both null the result is 1.
int designAddItems(DesignRecord* d, PathNode* node, EngObject* object)
{
    if (!d)
        return 0;
    if (node) {
        bool made = false;
        if (!d->outlines) {
            if (!(d->outlines = listNew(nullptr)))
                return 0;
            made = true;
        }
        if (!listAppend(d->outlines, node)) {
            // A list made for this call is taken away again when the append fails, so the field
            // goes back to null.
            if (made) {
                listDestroy(d->outlines, nullptr);
                d->outlines = nullptr;
            }
            return 0;
        }
    }
    if (object) {
        bool made = false;
        if (!d->objects) {
            if (!(d->objects = listNew(nullptr)))
                return 0;
            made = true;
        }
        if (!listAppend(d->objects, object)) {
            if (made) {
                listDestroy(d->objects, nullptr);
                d->objects = nullptr;
            }
            return 0;
        }
    }
    return 1;
}

// Overwrites the previous backup and reuses its tables when they exist. Where the record has no
// current table, the older backup of that kind stays as it was.
void designSaveParamBackup(DesignRecord* d)
{
    if (!d)
        return;
    if (d->params) {
        if (!d->paramsBackup)
            d->paramsBackup = paramTableNew();
        paramTableCopy(d->paramsBackup, d->params);
    }
    if (d->groups) {
        if (!d->groupsBackup)
            d->groupsBackup = paramGroupsNew();
        paramGroupsCopy(d->groupsBackup, d->groups);
    }
}
