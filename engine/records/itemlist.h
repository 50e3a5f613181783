// The engine's one collection: a doubly linked list of untyped item pointers with a built-in
// cursor, plus a file form in which a list of items is written to and read from a stream.
//
// The cursor is shared state: every operation that counts, searches or walks a list moves it. A
// caller walking a list with listFirst/listNext must not count or search the same list inside the
// walk. A list owns its items only when it has an itemFree callback; lists made by listNew never
// free an item (release them with listDestroy and the item's release function).
//
// Predicates take an item and return non-zero when it passes; a null predicate passes every item.
// listFirst and listLast call the predicate once with a null item on an empty list, so every
// predicate must accept null.
#pragma once

#include <cstdint>
#include <cstdio>

// The bytes "LLBD" read as a little-endian u32: the magic of a list record and of its file form.
constexpr uint32_t kItemListMagic = 0x44424C4Cu;

typedef int (*ListPredicate)(void* item);
// Non-zero when the item matches the key (used by dlistFind only).
typedef int (*ListCompare)(void* item, void* key);
// Releases an item.
typedef void (*ListItemFn)(void* item);
// Writes the item at the stream's position, leaves the stream after it and returns the bytes written.
typedef int32_t (*ListItemWriter)(void* item, FILE* stream);
// Reads one item at the stream's position, always stores a new item or null in *item and returns
// the bytes consumed (0 or less on failure).
typedef int32_t (*ListItemReader)(void** item, FILE* stream);

#pragma pack(push, 1)

struct ListNode {
    ListNode* prev; // null at the first node
    ListNode* next; // null at the last node
    void* item;     // never null
};

struct ItemList {
    uint32_t magic;      // kItemListMagic
    ListNode* first;     // null when the list is empty
    ListNode* current;   // the cursor; null exactly when the list is empty
    ListCompare compare; // optional
    ListItemFn itemFree; // optional; called whenever the list itself removes or frees an item's node
};

#pragma pack(pop)

// ---- Core list ----

// New list holding firstItem (when not null), with the cursor on it. Null when memory fails.
ItemList* dlistNew(void* firstItem, ListCompare compare, ListItemFn itemFree);
// Frees every node (calling itemFree on its item first when set) and the record.
void dlistFree(ItemList* list);
// 1 for a non-null pointer to a record carrying the list magic.
int32_t dlistIsValid(const void* list);

void* dlistFirst(ItemList* list);
// Next item, or null at the end (the cursor stays on the last node).
void* dlistNext(ItemList* list);
// Previous item, or null at the start (the cursor stays on the first node).
void* dlistPrev(ItemList* list);
void* dlistLast(ItemList* list);
void* dlistCurrent(ItemList* list);

// Inserts a node after the cursor (or as the only node) and moves the cursor to it. 1, or 0 for a
// null item or no memory.
int32_t dlistInsertAfter(ItemList* list, void* item);
// Inserts a node before the cursor and moves the cursor to it.
int32_t dlistInsertBefore(ItemList* list, void* item);
// Inserts after the last node; the cursor ends on the new node.
int32_t dlistAppend(ItemList* list, void* item);
// Unlinks the cursor's node (calling itemFree on its item when set). The cursor moves to the
// previous node, or to the new first node when the first was removed. 0 for an empty list.
int32_t dlistRemove(ItemList* list);
// First item matching the key by the compare callback, or the item equal to the key pointer
// without one; null for a null key. The cursor does not move.
void* dlistFind(ItemList* list, void* key);
// Number of items; the cursor ends on the last node.
int32_t dlistCount(ItemList* list);
// Item n (from 0), the cursor on it; null when n is negative or not below the count.
void* dlistNth(ItemList* list, int32_t n);

// Sets the module-wide flag (initially 0) that makes dlistRead stop at the first failing item reader.
void dlistSetStopOnFailure(int32_t flag);

// Writes the list at the stream's current position: a 16-byte header ("LLBD", 0, total size, item
// count), then per item an 8-byte record (absolute position of the next record or 0, item length)
// followed by the bytes the writer produced. Returns the total bytes, or 0 for an invalid list or
// null writer.
int32_t dlistWrite(ItemList* list, FILE* stream, ListItemWriter writer);
// Reads a list written by dlistWrite, appending the items to the given list; returns the bytes read.
// A stream that does not start with "LLBD" gives 0 with the position restored. Reading stops, keeping
// what was read, at a short read, and at a record position that does not move forward or lies past
// the end the header gives. Each item reader gets a read-only stream, positioned after the item's
// record, over the bytes from that record to the list's end (same positions as the stream given, so
// nested lists read as they are); it cannot read or seek outside them. Afterwards the stream is
// where the reader left it.
int32_t dlistRead(ItemList* list, FILE* stream, ListItemReader reader);

// ---- Item-list operations ----

// dlistNew without callbacks.
ItemList* listNew(void* firstItem);
// With a callback, repeatedly takes the last item, removes its node and hands the item to the
// callback (so items go from the last to the first); then frees the list.
void listDestroy(ItemList* list, ListItemFn callback);

// Number of passing items; cursor on the last item.
int32_t listCount(ItemList* list, ListPredicate predicate);
int32_t listCountAll(ItemList* list);
// 1 when the item (by pointer) is in the list and passes. Cursor on it when found, else on the last.
int32_t listContains(ItemList* list, ListPredicate predicate, void* item);
// The same answer found through listFirst/listNext with the predicate.
int32_t listHas(ItemList* list, ListPredicate predicate, void* item);
// Index of the item among the passing items, -1 when absent or failing.
int32_t listIndexOf(ItemList* list, ListPredicate predicate, void* item);
// The current item when it passes, with its index among the passing items; else null and index 0.
void* listIndexOfCurrent(ItemList* list, ListPredicate predicate, int32_t* index);
// n-th passing item (from 0), cursor on it; null (cursor on the last item) when there are not enough.
void* listNth(ItemList* list, ListPredicate predicate, int32_t n);
void* listCurrent(ItemList* list);

// First passing item; when none passes, null with the cursor on the last item.
void* listFirst(ItemList* list, ListPredicate predicate);
// Next passing item after the cursor; when none passes, null with the cursor on the last item.
void* listNext(ItemList* list, ListPredicate predicate);
// Nearest passing item before the cursor; when none passes, null with the cursor on the first item.
void* listPrev(ItemList* list, ListPredicate predicate);
// Last passing item (searching backwards); when none passes, null with the cursor on the first item.
void* listLast(ItemList* list, ListPredicate predicate);

int32_t listAppend(ItemList* list, void* item);
int32_t listInsertAfter(ItemList* list, void* item);
int32_t listInsertBefore(ItemList* list, void* item);
// 1 when the current item was removed (cursor as dlistRemove); 0 for a null or empty list.
int32_t listRemoveCurrent(ItemList* list);
// Calls the function on every passing item; 1 when it was called at least once.
int32_t listForEach(ItemList* list, ListPredicate predicate, ListItemFn function);

// New list sharing the passing items of a followed by those of b; null when none passes.
ItemList* listJoinNew(ItemList* a, ListPredicate predicateA, ItemList* b, ListPredicate predicateB);
// New list sharing the passing items of a that are not among the passing items of b.
ItemList* listDifferenceNew(ItemList* a, ListPredicate predicateA, ItemList* b, ListPredicate predicateB);
// Moves the passing items, in order, into a new list; null when none passes.
ItemList* listExtract(ItemList* list, ListPredicate predicate);
// Replaces the first occurrence of oldItem by newItem in place; 1 when done.
int32_t listReplace(ItemList* list, void* oldItem, void* newItem);
// Inserts the other list's items, in order, after the cursor item (appends to an empty list); the
// other list keeps its items, so both share them. The cursor returns to the former current item.
int32_t listInsertList(ItemList* list, ItemList* other);
// The same, inserted before the cursor item.
int32_t listInsertListBefore(ItemList* list, ItemList* other);
// Reverses the order of the items in place; 0 for an empty list or on memory failure.
int32_t listReverse(ItemList* list);
