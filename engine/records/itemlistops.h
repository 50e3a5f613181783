// Item-list mechanics shared by the engine's list operations (nodes, objects, paths, regions,
// letters, undo snapshots). Items with an ITEM_* state carry it in a field named `state`; the
// templates that change it take the item type. Walks through the links ("Unmoved", itemListItems,
// itemListHolds) leave the list's cursor where it was; the others move it as listFirst/listNext do.
// Internal to the engine: callers outside it use the named list operations.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/records/itemlist.h"

// Removes one item (by pointer) from a list without freeing it; 1 when it was there.
inline int itemListRemoveItem(ItemList* list, void* item)
{
    if (!list || !item || !listContains(list, nullptr, item))
        return 0;
    return listRemoveCurrent(list);
}

// The items of a list that pass the predicate, in order. Walks that remove or free items, or
// change other lists, work on this snapshot so the list's cursor rules never matter.
inline std::vector<void*> itemListPassing(ItemList* list, ListPredicate predicate)
{
    std::vector<void*> items;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate))
        items.push_back(it);
    return items;
}

// Sets the state of every passing item.
template <class Item> void itemListSetState(ItemList* list, ListPredicate predicate, int16_t state)
{
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate))
        static_cast<Item*>(it)->state = state;
}

// Removes every passing item from the list and releases it.
inline void itemListPurge(ItemList* list, ListPredicate predicate, ListItemFn release)
{
    for (void* it : itemListPassing(list, predicate)) {
        itemListRemoveItem(list, it);
        release(it);
    }
}

// Appends every item of source to target, sharing them. On a failed append the items this call
// appended are taken back and 0 returned. 0 for a null source; 1 (nothing done) for a null target.
inline int itemListAppendAll(ItemList* target, ItemList* source)
{
    if (!source)
        return 0;
    if (!target)
        return 1;
    int appended = 0;
    for (void* it : itemListPassing(source, nullptr)) {
        if (!listAppend(target, it)) {
            // Take back what this call appended: the last items of the target.
            for (; appended > 0; --appended) {
                listLast(target, nullptr);
                listRemoveCurrent(target);
            }
            return 0;
        }
        ++appended;
    }
    return 1;
}

// New list of copies of the passing items (made by copy, which returns null on failure); null
// when none passes. On any failure everything made so far is released and null returned.
template <class Copy>
ItemList* itemListCopy(ItemList* list, ListPredicate predicate, Copy copy, ListItemFn release)
{
    ItemList* out = nullptr;
    for (void* it : itemListPassing(list, predicate)) {
        void* made = copy(it);
        bool ok = made != nullptr;
        if (ok && !out) {
            out = listNew(nullptr);
            ok = out != nullptr;
        }
        if (ok)
            ok = listAppend(out, made) != 0;
        if (!ok) {
            if (made)
                release(made);
            listDestroy(out, release);
            return nullptr;
        }
    }
    return out;
}

// The items of a list in order, read without moving its cursor.
inline std::vector<void*> itemListItems(const ItemList* list)
{
    std::vector<void*> items;
    if (list)
        for (const ListNode* n = list->first; n; n = n->next)
            items.push_back(n->item);
    return items;
}

// True when the list holds the item (by pointer), found without moving its cursor.
inline bool itemListHolds(const ItemList* list, const void* item)
{
    if (list)
        for (const ListNode* n = list->first; n; n = n->next)
            if (n->item == item)
                return true;
    return false;
}

// New list of copies of the passing items, walked through the links so that the cursor does not
// move; otherwise as itemListCopy.
template <class Copy>
ItemList* itemListCopyUnmoved(ItemList* list, ListPredicate predicate, Copy copy, ListItemFn release)
{
    if (!list)
        return nullptr;
    ItemList* out = nullptr;
    for (const ListNode* n = list->first; n; n = n->next) {
        if (predicate && !predicate(n->item))
            continue;
        void* item = copy(n->item);
        bool ok = item != nullptr;
        if (ok && !out)
            ok = (out = listNew(nullptr)) != nullptr;
        if (ok)
            ok = listAppend(out, item) != 0;
        if (!ok) {
            if (item)
                release(item);
            listDestroy(out, release);
            return nullptr;
        }
    }
    return out;
}

// The first item, in order, for which match(item) is true, found without moving the cursor;
// null when none matches or the list is null.
template <class Match> void* itemListFindUnmoved(const ItemList* list, Match match)
{
    if (list)
        for (const ListNode* n = list->first; n; n = n->next)
            if (match(n->item))
                return n->item;
    return nullptr;
}

// Calls fn on every passing item, in order, without moving the cursor.
template <class Fn> void itemListEachUnmoved(const ItemList* list, ListPredicate predicate, Fn fn)
{
    if (list)
        for (const ListNode* n = list->first; n; n = n->next)
            if (!predicate || predicate(n->item))
                fn(n->item);
}
