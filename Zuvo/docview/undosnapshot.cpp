/*
 * Fills and frees the heap copies held by one step of the document's undo ring. The two copying
 * functions check the entry, make the copy and then set its flag. The release function goes by the
 * pointers and does not look at the flags.
 */
#include "Zuvo/docview/undosnapshot.h"

#include "Zuvo/docview/objectlists.h"
#include "elements/dudlist.h"

#include <cstdlib>
#include <cstring>

namespace
{
void freeBlock(uint8_t*& block)
{
    std::free(block);
    block = NULL;
}
} // namespace

int ReleaseUndoSnapshot(UndoEntry* entry)
{
    if (entry == NULL)
        return -1;
    freeBlock(entry->colorTable);
    freeBlock(entry->backPixels);
    DeleteObjectList(entry->elements);
    DeleteObjectList(entry->stitches);
    freeBlock(entry->palette);
    return 0;
}

int undoSnapshotCopyLists(UndoEntry* entry, CDudList* elements, CDudList* stitches)
{
    if (!undoIsValidEntry(entry))
        return -1;
    DuplicateObjectLists(elements, stitches, &entry->elements, &entry->stitches, FALSE);
    entry->flags |= kUndoLists;
    return 0;
}

int undoSnapshotCopyColors(UndoEntry* entry, const void* table, int count)
{
    if (!undoIsValidEntry(entry) || table == NULL || count < 1)
        return -1;
    size_t size = (size_t)count * kThreadColorRecordSize;
    uint8_t* copy = (uint8_t*)std::malloc(size);
    if (copy == NULL)
        return -1;
    std::memcpy(copy, table, size);
    // The old copy is freed after the new one is filled, so a failed malloc leaves the entry's
    // table and flags as they were.
    freeBlock(entry->colorTable);
    entry->colorTable = copy;
    entry->flags |= kUndoColorTable;
    return 0;
}
