/*
 * Keeps item pointers in a doubly linked list that carries its own cursor, and stores such lists
 * in a stream as chained records. The dlist functions do the linking, the cursor moves and the
 * file form; the list functions add an optional predicate that makes a walk pass over items. Many
 * walks use the cursor itself and so leave it elsewhere, while the joins and dlistFind step over
 * the nodes and leave it alone. Two rules hold throughout: no null item is stored, so a null
 * result can end a walk, and the cursor is null only while the list is empty.
 */
#include "engine/records/itemlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

namespace
{

// Module-wide: whether dlistRead stops at the first failing item reader.
int32_t gStopOnFailure = 0;

// A null predicate lets every item through, so callers can hand on an optional predicate without
// testing it first.
bool passes(ListPredicate predicate, void* item)
{
    return predicate == nullptr || predicate(item) != 0;
}

// The node comes zeroed, so both links are null until the caller sets them. Rejecting a null item
// is left to the callers.
ListNode* newNode(void* item)
{
    ListNode* node = static_cast<ListNode*>(calloc(1, sizeof(ListNode)));
    if (node)
        node->item = item;
    return node;
}

// Walks from the first node because the list keeps no tail pointer; an empty list gives null,
// which callers can store as the cursor directly.
ListNode* lastNode(ItemList* list)
{
    ListNode* node = list->first;
    while (node && node->next)
        node = node->next;
    return node;
}

// ---- little-endian stream helpers for the file form ----

void putU32(unsigned char* out, uint32_t v)
{
    // Bytes are taken out by shifting, so the stored order does not depend on the machine:
    // 0x01020304 is written as 04 03 02 01.
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v >> 16);
    out[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t getU32(const unsigned char* in)
{
    // Each byte is widened to unsigned before the shift; otherwise a top byte of 0x80 or more
    // would be shifted into the sign bit of an int.
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

// The header is 16 bytes: the magic at 0, the total length at 8 and the item count at 12 in two
// bytes, with the rest zero. dlistRead uses the magic and the total and follows the record links,
// so it does not depend on the count.
void writeHeader(FILE* stream, uint32_t total, uint32_t count)
{
    unsigned char header[16] = {};
    putU32(header, kItemListMagic);
    putU32(header + 8, total);
    header[12] = static_cast<unsigned char>(count);
    header[13] = static_cast<unsigned char>(count >> 8);
    fwrite(header, 1, sizeof header, stream);
}

// A record is the absolute stream position of the next record (0 for the last one) followed by the
// item's length; the item's own bytes come right after these 8.
void writeRecord(FILE* stream, uint32_t next, uint32_t length)
{
    unsigned char record[8];
    putU32(record, next);
    putU32(record + 4, length);
    fwrite(record, 1, sizeof record, stream);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Core list

ItemList* dlistNew(void* firstItem, ListCompare compare, ListItemFn itemFree)
{
    ItemList* list = static_cast<ItemList*>(calloc(1, sizeof(ItemList)));
    if (!list)
        return nullptr;
    list->magic = kItemListMagic;
    list->compare = compare;
    list->itemFree = itemFree;
    if (firstItem) {
        ListNode* node = newNode(firstItem);
        if (!node) {
            free(list);
            return nullptr;
        }
        list->first = node;
        list->current = node;
    }
    return list;
}

// Items are released only through itemFree, so a list without that callback leaves them to their
// owner. The next link is read before the node is freed because it cannot be read afterwards.
void dlistFree(ItemList* list)
{
    if (!dlistIsValid(list))
        return;
    ListNode* node = list->first;
    while (node) {
        ListNode* next = node->next;
        if (list->itemFree)
            list->itemFree(node->item);
        free(node);
        node = next;
    }
    free(list);
}

// Null is simply not valid, which is what lets the other functions accept a null list. A non-null
// pointer is read for its magic, so it must point to memory that is readable as an ItemList.
int32_t dlistIsValid(const void* list)
{
    return list != nullptr && static_cast<const ItemList*>(list)->magic == kItemListMagic;
}

void* dlistFirst(ItemList* list)
{
    if (!dlistIsValid(list) || !list->first)
        return nullptr;
    list->current = list->first;
    return list->current->item;
}

// At the last item this returns null but the cursor stays there, so an item appended later is
// reached by calling it again.
void* dlistNext(ItemList* list)
{
    if (!dlistIsValid(list) || !list->current || !list->current->next)
        return nullptr;
    list->current = list->current->next;
    return list->current->item;
}

void* dlistPrev(ItemList* list)
{
    if (!dlistIsValid(list) || !list->current || !list->current->prev)
        return nullptr;
    list->current = list->current->prev;
    return list->current->item;
}

void* dlistLast(ItemList* list)
{
    if (!dlistIsValid(list) || !list->first)
        return nullptr;
    list->current = lastNode(list);
    return list->current->item;
}

void* dlistCurrent(ItemList* list)
{
    if (!dlistIsValid(list) || !list->current)
        return nullptr;
    return list->current->item;
}

// The new item goes behind the cursor and becomes current, so repeated calls keep their order: A,
// B and C inserted in turn give A, B, C. When memory runs out the list and the cursor stay as they
// were, which insertList depends on.
int32_t dlistInsertAfter(ItemList* list, void* item)
{
    if (!dlistIsValid(list) || !item)
        return 0;
    ListNode* node = newNode(item);
    if (!node)
        return 0;
    ListNode* at = list->current;
    // A null cursor is taken to mean an empty list, so the node becomes the first without looking
    // at list->first. Code that cleared the cursor of a filled list would lose its nodes here.
    if (!at) {
        list->first = node;
    } else {
        node->prev = at;
        node->next = at->next;
        if (at->next)
            at->next->prev = node;
        at->next = node;
    }
    list->current = node;
    return 1;
}

// The new item becomes current, so repeated calls come out reversed: A and then B inserted before
// X give B, A, X.
int32_t dlistInsertBefore(ItemList* list, void* item)
{
    if (!dlistIsValid(list) || !item)
        return 0;
    ListNode* node = newNode(item);
    if (!node)
        return 0;
    ListNode* at = list->current;
    if (!at) {
        list->first = node;
    } else {
        node->next = at;
        node->prev = at->prev;
        if (at->prev)
            at->prev->next = node;
        else
            list->first = node;
        at->prev = node;
    }
    list->current = node;
    return 1;
}

int32_t dlistAppend(ItemList* list, void* item)
{
    if (!dlistIsValid(list) || !item)
        return 0;
    // The search for the end starts at the cursor, not at the first node. Since each append leaves
    // the cursor on the new last node, a run of appends needs no walk at all.
    while (list->current && list->current->next)
        list->current = list->current->next;
    return dlistInsertAfter(list, item);
}

int32_t dlistRemove(ItemList* list)
{
    if (!dlistIsValid(list) || !list->current)
        return 0;
    ListNode* node = list->current;
    if (node->prev)
        node->prev->next = node->next;
    else
        list->first = node->next;
    if (node->next)
        node->next->prev = node->prev;
    // The cursor steps back to the previous item, or to the new first one when the first was
    // removed. From A, B, C, removing B leaves it on A and a following dlistNext gives C, but
    // removing A leaves it on B already, so a dlistNext then would pass over B.
    list->current = node->prev ? node->prev : list->first;
    if (list->itemFree)
        list->itemFree(node->item);
    free(node);
    return 1;
}

void* dlistFind(ItemList* list, void* key)
{
    if (!dlistIsValid(list) || !key)
        return nullptr;
    for (ListNode* node = list->first; node; node = node->next) {
        // The compare callback reports a match with a non-zero result, unlike strcmp. Without a
        // callback the key must be the stored pointer itself.
        if (list->compare ? list->compare(node->item, key) != 0 : node->item == key)
            return node->item;
    }
    return nullptr;
}

int32_t dlistCount(ItemList* list)
{
    if (!dlistIsValid(list) || !list->first)
        return 0;
    int32_t n = 1;
    ListNode* node = list->first;
    while (node->next) {
        node = node->next;
        ++n;
    }
    // Counting also moves the cursor to the last item, so a caller in the middle of a walk loses
    // its place.
    list->current = node;
    return n;
}

// n counts from 0. When it is negative or past the end, null is returned and the cursor keeps its
// place.
void* dlistNth(ItemList* list, int32_t n)
{
    if (!dlistIsValid(list) || n < 0)
        return nullptr;
    ListNode* node = list->first;
    for (int32_t i = 0; node && i < n; ++i)
        node = node->next;
    if (!node)
        return nullptr;
    list->current = node;
    return node->item;
}

// The flag is shared by the whole module: it applies to later reads of any list, including lists
// nested inside items.
void dlistSetStopOnFailure(int32_t flag)
{
    gStopOnFailure = flag;
}

// The stream must be seekable, since the header and each record are written first as placeholders
// and filled in once their values are known. The writer must return the number of bytes it wrote,
// because the total built from these lengths is what dlistRead takes as the end of the list.
int32_t dlistWrite(ItemList* list, FILE* stream, ListItemWriter writer)
{
    if (!dlistIsValid(list) || !stream || !writer)
        return 0;
    const long p0 = ftell(stream);
    writeHeader(stream, 0, 0);

    // The total covers the header, the records and the items. Two items of 5 and 3 bytes written
    // at position 0 give 16 + 13 + 11 = 40, with records at 16 and 29; the first record holds next
    // 29 and length 5, the second next 0 and length 3.
    uint32_t total = 16;
    uint32_t count = 0;
    for (ListNode* node = list->first; node; node = node->next) {
        const long recordPos = ftell(stream);
        writeRecord(stream, 0, 0);
        const int32_t length = writer(node->item, stream);
        total += 8u + static_cast<uint32_t>(length);
        ++count;
        const long end = ftell(stream);
        // The next record starts exactly where the writer left the stream.
        fseek(stream, recordPos, SEEK_SET);
        writeRecord(stream, node->next ? static_cast<uint32_t>(end) : 0u, static_cast<uint32_t>(length));
        fseek(stream, end, SEEK_SET);
    }

    const long end = ftell(stream);
    fseek(stream, p0, SEEK_SET);
    writeHeader(stream, total, count);
    fseek(stream, end, SEEK_SET);
    return static_cast<int32_t>(total);
}

namespace
{

// A read-only window [lo, hi) of a stream, itself a stream whose positions are those of the
// underlying stream: an item reader given it cannot read or seek outside the window, and nested
// lists, whose record positions are absolute, read through it unchanged.
struct StreamWindow {
    FILE* base;
    int64_t lo;
    int64_t hi;
    int64_t pos;
    int64_t basePos; // where the last read left the underlying stream, -1 when not known
};

#ifndef _WIN32
ssize_t windowRead(void* cookie, char* buf, size_t size)
{
    StreamWindow* w = static_cast<StreamWindow*>(cookie);
    // Returning 0 tells the C library that the stream has ended, so a reader meets the window's
    // end as an ordinary end of file. A request crossing it is shortened: with hi at 40 and pos at
    // 36, asking for 10 bytes gives 4.
    if (w->pos >= w->hi)
        return 0;
    const int64_t room = w->hi - w->pos;
    if (static_cast<int64_t>(size) > room)
        size = static_cast<size_t>(room);
    // Only this window moves the underlying stream while the reader runs, so a read that goes
    // on where the last one stopped needs no seek.
    if (w->basePos != w->pos && fseek(w->base, static_cast<long>(w->pos), SEEK_SET) != 0)
        return -1;
    const size_t got = fread(buf, 1, size, w->base);
    w->pos += static_cast<int64_t>(got);
    // After a short read the underlying position is not relied on, and -1 makes the next read seek
    // first.
    w->basePos = got == size ? w->pos : -1;
    return static_cast<ssize_t>(got);
}

int windowSeek(void* cookie, off64_t* offset, int whence)
{
    StreamWindow* w = static_cast<StreamWindow*>(cookie);
    int64_t to;
    switch (whence) {
    case SEEK_SET:
        to = *offset;
        break;
    case SEEK_CUR:
        to = w->pos + *offset;
        break;
    case SEEK_END:
        to = w->hi + *offset;
        break;
    default:
        return -1;
    }
    // A position equal to hi is allowed, as the end of any file is; a refused seek leaves pos
    // unchanged. The accepted position is also handed back through offset, from which the C
    // library answers ftell with the underlying stream's positions.
    if (to < w->lo || to > w->hi)
        return -1;
    w->pos = to;
    *offset = to;
    return 0;
}

int windowClose(void*)
{
    // Nothing is released, because the window is a local of dlistRead and the underlying stream
    // belongs to the caller and is still needed for the next record.
    return 0;
}

#else
// The bytes lo..hi of a stream in a temporary file of their own, at the positions they have in
// the stream (what lies before lo reads as zeros), so that offsets read from the data (a nested
// list's records) mean there what they mean in the stream; null when it cannot be made.
FILE* windowCopy(FILE* base, int64_t lo, int64_t hi)
{
    FILE* copy = tmpfile();
    if (!copy)
        return nullptr;
    if (fseek(base, static_cast<long>(lo), SEEK_SET) != 0 ||
        fseek(copy, static_cast<long>(lo), SEEK_SET) != 0) {
        fclose(copy);
        return nullptr;
    }
    char buf[4096];
    for (int64_t left = hi - lo; left > 0;) {
        const size_t want = left < static_cast<int64_t>(sizeof buf) ? static_cast<size_t>(left) : sizeof buf;
        const size_t got = fread(buf, 1, want, base);
        // When the base stream ends early, the copy is still returned with the bytes gathered so
        // far, and the reader finds its end sooner.
        if (got == 0 || fwrite(buf, 1, got, copy) != got)
            break;
        left -= static_cast<int64_t>(got);
    }
    rewind(copy);
    return copy;
}
#endif

} // namespace

// Appends the loaded items to what the list already holds and returns the bytes accounted for: 16
// for the header, 8 for each record and what each reader reports. Record links are absolute, so
// the data must lie at the stream position it was written at.
int32_t dlistRead(ItemList* list, FILE* stream, ListItemReader reader)
{
    if (!dlistIsValid(list) || !stream || !reader)
        return 0;
    const long p0 = ftell(stream);
    unsigned char header[16];
    if (fread(header, 1, sizeof header, stream) != sizeof header || getU32(header) != kItemListMagic) {
        // The stream is put back where it was, so the caller can try to read the same bytes as
        // something else.
        fseek(stream, p0, SEEK_SET);
        return 0;
    }
    const uint32_t total = getU32(header + 8);
    int64_t result = 16;
    if (total == 16)
        return 16;

    // Records must lie inside the list's form and move strictly forward, so a corrupt file can
    // neither loop nor run past the list; each item reader sees only the bytes from its record (it
    // may read the item length there) to the list's end.
    const int64_t end = static_cast<int64_t>(p0) + total;
    // 64-bit positions keep the additions from wrapping. If the stored total is below 16, the end
    // lies before the first record and the loop stops at once with 16 as the result.
    int64_t pos = static_cast<int64_t>(p0) + 16;
#ifndef _WIN32
    const cookie_io_functions_t windowIo = {windowRead, nullptr, windowSeek, windowClose};
#endif
    for (;;) {
        if (pos + 8 > end || fseek(stream, static_cast<long>(pos), SEEK_SET) != 0)
            break;
        unsigned char record[8];
        if (fread(record, 1, sizeof record, stream) != sizeof record)
            break;
        result += 8;
        const uint32_t next = getU32(record);

#ifdef _WIN32
        // A Windows C library opens no stream on functions: the window's bytes go into a
        // temporary file at their own positions.
        StreamWindow window = {stream, pos, end, pos + 8, -1};
        FILE* item = windowCopy(stream, pos, end);
        if (!item)
            break;
        fseek(item, static_cast<long>(pos + 8), SEEK_SET);
        void* read = nullptr;
        const int32_t consumed = reader(&read, item);
        const long after = ftell(item);
        fclose(item);
#else
        StreamWindow window = {stream, pos, end, pos + 8, -1};
        FILE* item = fopencookie(&window, "rb", windowIo);
        if (!item)
            break;
        // Unbuffered, so that seeks land exactly (a buffered stream seeks to a block boundary
        // first, which may lie before the window).
        setvbuf(item, nullptr, _IONBF, 0);
        void* read = nullptr;
        const int32_t consumed = reader(&read, item);
        // The stream stays where the reader left the window, as when it read the stream itself.
        const long after = ftell(item);
        fclose(item);
#endif
        // ftell reports a failure as -1, and the window's own position is used then. For the last
        // record this decides where the caller finds its stream after the list.
        fseek(stream, after >= 0 ? after : static_cast<long>(window.pos), SEEK_SET);
        // With the flag set, a reader result of 0 or less ends the load before its item is
        // appended; the items already read stay in the list. With the flag clear the result is
        // added as it is and the next record follows.
        if (gStopOnFailure && consumed <= 0)
            break;
        result += consumed;
        if (read)
            dlistAppend(list, read);

        // A link must point at least past this record's 8 bytes, so pos grows on each round and
        // the loop must end. 0 marks the last record.
        if (next == 0 || static_cast<int64_t>(next) < pos + 8)
            break;
        pos = next;
    }
    return static_cast<int32_t>(result);
}

// ---------------------------------------------------------------------------------------------
// Item-list operations

ItemList* listNew(void* firstItem)
{
    return dlistNew(firstItem, nullptr, nullptr);
}

// With a callback, items are taken off from the last to the first, and each is already unlinked
// when the callback gets it. Lists from listNew have no itemFree, so for them this callback is the
// one place where items can be released.
void listDestroy(ItemList* list, ListItemFn callback)
{
    if (!dlistIsValid(list))
        return;
    if (callback) {
        void* item;
        while ((item = dlistLast(list)) != nullptr) {
            dlistRemove(list);
            callback(item);
        }
    }
    dlistFree(list);
}

// Walks with the cursor, which ends on the last item whatever the predicate lets through.
int32_t listCount(ItemList* list, ListPredicate predicate)
{
    int32_t n = 0;
    for (void* item = dlistFirst(list); item; item = dlistNext(list)) {
        if (passes(predicate, item))
            ++n;
    }
    return n;
}

int32_t listCountAll(ItemList* list)
{
    return listCount(list, nullptr);
}

// Also serves to place the cursor: it ends on the item when found and on the last one when not. A
// null item returns before the cursor moves.
int32_t listContains(ItemList* list, ListPredicate predicate, void* item)
{
    if (!item)
        return 0;
    for (void* it = dlistFirst(list); it; it = dlistNext(list)) {
        if (it == item && passes(predicate, it))
            return 1;
    }
    return 0;
}

int32_t listHas(ItemList* list, ListPredicate predicate, void* item)
{
    if (!dlistIsValid(list) || !item)
        return 0;
    for (void* it = listFirst(list, predicate); it; it = listNext(list, predicate)) {
        if (it == item)
            return 1;
    }
    return 0;
}

int32_t listIndexOf(ItemList* list, ListPredicate predicate, void* item)
{
    if (!item)
        return -1;
    int32_t index = 0;
    for (void* it = dlistFirst(list); it; it = dlistNext(list)) {
        // Items that fail are not numbered, so in A, B, C with B failing, C has index 1. The test
        // comes before the comparison, so an item that itself fails gives -1.
        if (!passes(predicate, it))
            continue;
        if (it == item)
            return index;
        ++index;
    }
    return -1;
}

// Counts over the nodes, so the cursor stays when the current item passes. Otherwise it moves to
// the last item and null is returned; the caller must look at that result, since an index of 0 is
// also what the first passing item gets.
void* listIndexOfCurrent(ItemList* list, ListPredicate predicate, int32_t* index)
{
    if (index)
        *index = 0;
    if (!dlistIsValid(list))
        return nullptr;
    ListNode* current = list->current;
    if (current && passes(predicate, current->item)) {
        int32_t n = 0;
        for (ListNode* node = list->first; node != current; node = node->next) {
            if (passes(predicate, node->item))
                ++n;
        }
        if (index)
            *index = n;
        return current->item;
    }
    dlistLast(list);
    return nullptr;
}

void* listNth(ItemList* list, ListPredicate predicate, int32_t n)
{
    int32_t index = 0;
    for (void* it = dlistFirst(list); it; it = dlistNext(list)) {
        if (!passes(predicate, it))
            continue;
        if (index == n)
            return it;
        ++index;
    }
    return nullptr;
}

void* listCurrent(ItemList* list)
{
    return dlistCurrent(list);
}

void* listFirst(ItemList* list, ListPredicate predicate)
{
    if (!dlistIsValid(list))
        return nullptr;
    void* it = dlistFirst(list);
    if (!it) {
        // On an empty list the predicate is called once with null, so predicates given to
        // listFirst and listLast must accept a null item.
        if (predicate)
            predicate(nullptr);
        return nullptr;
    }
    while (it && !passes(predicate, it))
        it = dlistNext(list);
    return it;
}

void* listNext(ItemList* list, ListPredicate predicate)
{
    void* it = dlistNext(list);
    while (it && !passes(predicate, it))
        it = dlistNext(list);
    return it;
}

// When no earlier item passes, null is returned and the cursor rests on the first item, not where
// it started.
void* listPrev(ItemList* list, ListPredicate predicate)
{
    void* it = dlistPrev(list);
    while (it && !passes(predicate, it))
        it = dlistPrev(list);
    if (!it)
        dlistFirst(list);
    return it;
}

void* listLast(ItemList* list, ListPredicate predicate)
{
    if (!dlistIsValid(list))
        return nullptr;
    void* it = dlistLast(list);
    if (!it) {
        if (predicate)
            predicate(nullptr);
        return nullptr;
    }
    // Searches backwards from the end, so when nothing passes the cursor is left on the first
    // item, whereas listFirst leaves it on the last.
    while (it && !passes(predicate, it))
        it = dlistPrev(list);
    return it;
}

int32_t listAppend(ItemList* list, void* item)
{
    return dlistAppend(list, item);
}

int32_t listInsertAfter(ItemList* list, void* item)
{
    return dlistInsertAfter(list, item);
}

int32_t listInsertBefore(ItemList* list, void* item)
{
    return dlistInsertBefore(list, item);
}

int32_t listRemoveCurrent(ItemList* list)
{
    return dlistRemove(list);
}

int32_t listForEach(ItemList* list, ListPredicate predicate, ListItemFn function)
{
    if (!dlistIsValid(list) || !function)
        return 0;
    int32_t called = 0;
    for (void* it = dlistFirst(list); it; it = dlistNext(list)) {
        if (passes(predicate, it)) {
            // The walk goes on from the cursor, so the function must leave this list's cursor
            // where it found it, or items are skipped or met again. The result says only whether
            // it was called at all.
            function(it);
            called = 1;
        }
    }
    return called;
}

namespace
{

// Appends item to *result, creating the list on the first item. False on memory failure.
bool appendShared(ItemList** result, void* item)
{
    if (!*result) {
        *result = listNew(item);
        return *result != nullptr;
    }
    return dlistAppend(*result, item) != 0;
}

// Whether item is among the passing items of list, found without moving list's cursor.
bool hasPassing(ItemList* list, ListPredicate predicate, void* item)
{
    if (!dlistIsValid(list))
        return false;
    for (ListNode* node = list->first; node; node = node->next) {
        if (node->item == item && passes(predicate, item))
            return true;
    }
    return false;
}

} // namespace

// Duplicates are kept: joining A, B with B, C gives A, B, B, C. An invalid source counts as empty,
// and null is returned both when nothing passes and when memory runs out.
ItemList* listJoinNew(ItemList* a, ListPredicate predicateA, ItemList* b, ListPredicate predicateB)
{
    ItemList* result = nullptr;
    ItemList* sources[2] = {a, b};
    ListPredicate predicates[2] = {predicateA, predicateB};
    for (int s = 0; s < 2; ++s) {
        if (!dlistIsValid(sources[s]))
            continue;
        for (ListNode* node = sources[s]->first; node; node = node->next) {
            if (!passes(predicates[s], node->item))
                continue;
            if (!appendShared(&result, node->item)) {
                listDestroy(result, nullptr);
                return nullptr;
            }
        }
    }
    return result;
}

ItemList* listDifferenceNew(ItemList* a, ListPredicate predicateA, ItemList* b, ListPredicate predicateB)
{
    if (!dlistIsValid(a))
        return nullptr;
    ItemList* result = nullptr;
    for (ListNode* node = a->first; node; node = node->next) {
        // An item of b that fails predicateB does not count as present, so the same item in a is
        // kept. If b is not a valid list, nothing is held back.
        if (!passes(predicateA, node->item) || hasPassing(b, predicateB, node->item))
            continue;
        if (!appendShared(&result, node->item)) {
            listDestroy(result, nullptr);
            return nullptr;
        }
    }
    return result;
}

ItemList* listExtract(ItemList* list, ListPredicate predicate)
{
    if (!dlistIsValid(list))
        return nullptr;
    // The passing nodes are relinked into the new list as they are, so that nothing can fail half
    // way and no item is handed to the source list's item-free callback.
    ItemList* result = listNew(nullptr);
    if (!result)
        return nullptr;
    ListNode* node = list->first;
    while (node) {
        ListNode* next = node->next;
        if (passes(predicate, node->item)) {
            if (node->prev)
                node->prev->next = node->next;
            else
                list->first = node->next;
            if (node->next)
                node->next->prev = node->prev;
            node->next = nullptr;
            // The result's cursor always rests on its last node, so it serves as the tail to link
            // to and the order is kept: taking B and D out of A, B, C, D leaves A, C and gives B,
            // D.
            node->prev = result->current;
            if (result->current)
                result->current->next = node;
            else
                result->first = node;
            result->current = node;
        }
        node = next;
    }
    list->current = lastNode(list);
    if (!result->first) {
        dlistFree(result);
        return nullptr;
    }
    return result;
}

int32_t listReplace(ItemList* list, void* oldItem, void* newItem)
{
    if (!dlistIsValid(list) || !oldItem || !newItem)
        return 0;
    // Only the first node holding the old item is changed. The old item is not passed to itemFree,
    // so the caller still has to deal with it.
    ListNode* node = list->first;
    while (node && node->item != oldItem)
        node = node->next;
    if (!node)
        return 0;
    void* current = dlistCurrent(list);
    node->item = newItem;
    // The cursor goes back to the item that was current; when that was the old item it is no longer
    // found and the cursor ends on the last item.
    listContains(list, nullptr, current);
    return 1;
}

namespace
{

// Inserts the items of other as one run next to the cursor, in their own order, and puts the
// cursor back on the item it was on, or on the first item if the list was empty. The items are
// shared, not copied.
int32_t insertList(ItemList* list, ItemList* other, bool before)
{
    if (!dlistIsValid(list) || !dlistIsValid(other))
        return 0;
    if (!other->first)
        return 1;
    if (other == list) {
        // Work from a copy so that the walk does not meet the nodes it inserts.
        ItemList* copy = listJoinNew(other, nullptr, nullptr, nullptr);
        if (!copy)
            return 0;
        int32_t ok = insertList(list, copy, before);
        listDestroy(copy, nullptr);
        return ok;
    }
    ListNode* former = list->current;
    ListNode* firstNew = nullptr;
    for (ListNode* node = other->first; node; node = node->next) {
        int32_t ok;
        // Only the first item goes before the former current one; the rest follow the item just
        // inserted, because inserting each one before it would put them next to the wrong
        // neighbour. With X current, inserting A, B before it gives A, B, X.
        if (!former)
            ok = dlistAppend(list, node->item);
        else if (!firstNew && before)
            ok = dlistInsertBefore(list, node->item);
        else
            ok = dlistInsertAfter(list, node->item);
        if (!ok) {
            // Take the inserted run out again so that the list is left unchanged.
            if (firstNew) {
                // A failed insert leaves the cursor on the last node added, so firstNew to the
                // cursor is exactly the run to cut out. The nodes are freed directly rather than
                // through dlistRemove, which would hand the shared items to itemFree.
                ListNode* lastNew = list->current;
                ListNode* prev = firstNew->prev;
                ListNode* next = lastNew->next;
                if (prev)
                    prev->next = next;
                else
                    list->first = next;
                if (next)
                    next->prev = prev;
                lastNew->next = nullptr;
                for (ListNode* n = firstNew; n;) {
                    ListNode* following = n->next;
                    free(n);
                    n = following;
                }
            }
            list->current = former ? former : list->first;
            return 0;
        }
        if (!firstNew)
            firstNew = list->current;
    }
    list->current = former ? former : list->first;
    return 1;
}

} // namespace

int32_t listInsertList(ItemList* list, ItemList* other)
{
    return insertList(list, other, false);
}

int32_t listInsertListBefore(ItemList* list, ItemList* other)
{
    return insertList(list, other, true);
}

int32_t listReverse(ItemList* list)
{
    if (!dlistIsValid(list) || !list->first)
        return 0;
    // Reversed in place by turning every node's links around: nothing is allocated, so nothing can
    // fail part-way, and no item is handed to an item-free callback.
    ListNode* node = list->first;
    ListNode* last = nullptr;
    while (node) {
        ListNode* next = node->next;
        // The following node is saved first, since next is overwritten here. For A, B, C the walk
        // ends on C, which becomes the first node, and the cursor then goes to A, now the last.
        node->next = node->prev;
        node->prev = next;
        last = node;
        node = next;
    }
    list->first = last;
    list->current = lastNode(list);
    return 1;
}
