/*
 * Keeps undo history as an array in which slot 0 is the newest step and a cursor counts the steps
 * now undone. Pushing first drops the undone steps, then moves the rest up by one slot. Undo and
 * redo move nothing: they swap the caller's record with the slot beside the cursor and step the
 * cursor. Snapshots are released through the callback of the ring named as the entry's owner, so
 * separate entries must be freed before that ring is destroyed.
 */
#include "Zuvo/services/undoring.h"

#include <cstdlib>
#include <cstring>

namespace
{
int32_t clampCapacity(int32_t capacity)
{
    if (capacity < kUndoMinSteps)
        return kUndoMinSteps;
    if (capacity > kUndoMaxSteps)
        return kUndoMaxSteps;
    return capacity;
}

void callRelease(UndoEntry* entry)
{
    UndoRing* owner = entry->owner;
    if (!undoIsValidRing(owner) || owner->release == nullptr)
        return;
    try {
        owner->release(entry);
    } catch (...) {
        // A failing release must not keep the step alive: the slot or entry is freed anyway.
    }
}

void resetEntry(UndoEntry* entry, UndoRing* owner)
{
    std::memset(entry, 0, sizeof *entry);
    entry->magic = kUndoEntryMagic;
    entry->owner = owner;
}

void swapEntries(UndoEntry* a, UndoEntry* b)
{
    UndoEntry t = *a;
    *a = *b;
    *b = t;
}

// Moves slots [from, count) to [0, count - from) and zeroes the vacated slots at the end.
void shiftDown(UndoRing* ring, int32_t from)
{
    // Callers release slots below `from` first, as the move overwrites them. With count 5 and from
    // 2, slots 2 to 4 land in 0 to 2, and 3 and 4 are zeroed; otherwise their leftover copies
    // would be released a second time.
    int32_t left = ring->count - from;
    if (left > 0)
        std::memmove(ring->slots, ring->slots + from, sizeof(UndoEntry) * (size_t)left);
    std::memset(ring->slots + left, 0, sizeof(UndoEntry) * (size_t)from);
    ring->count = left;
}

bool canStep(UndoRing* ring, UndoEntry** shaped, bool undo)
{
    if (shaped != nullptr)
        *shaped = nullptr;
    if (!undoIsValidRing(ring))
        return false;
    // With count 3 and cursor 1, undo takes slot 1 and redo takes slot 0.
    if (undo ? ring->cursor >= (uint32_t)ring->count : ring->cursor == 0)
        return false;
    if (shaped != nullptr) {
        const UndoEntry& step = ring->slots[undo ? ring->cursor : ring->cursor - 1];
        UndoEntry* entry = undoNewEntry(ring);
        if (entry != nullptr) {
            entry->kind = step.kind;
            entry->flags = step.flags;
        }
        *shaped = entry;
    }
    return true;
}
} // namespace

bool undoIsValidRing(const UndoRing* ring)
{
    return ring != nullptr && ring->magic == kUndoRingMagic;
}

bool undoIsValidEntry(const UndoEntry* entry)
{
    return entry != nullptr && entry->magic == kUndoEntryMagic;
}

UndoRing* undoCreateRing(int32_t capacity)
{
    capacity = clampCapacity(capacity);
    UndoRing* ring = (UndoRing*)std::calloc(1, sizeof(UndoRing));
    if (ring == nullptr)
        return nullptr;
    // Zeroed memory gives each slot a magic of 0, which marks it empty.
    ring->slots = (UndoEntry*)std::calloc((size_t)capacity, sizeof(UndoEntry));
    if (ring->slots == nullptr) {
        std::free(ring);
        return nullptr;
    }
    ring->magic = kUndoRingMagic;
    ring->capacity = capacity;
    return ring;
}

int undoDestroyRing(UndoRing* ring)
{
    if (!undoIsValidRing(ring))
        return -1;
    // Runs while the ring's magic is still set, because callRelease skips the callback for an
    // invalid owner. Empty slots are passed over harmlessly.
    for (int32_t i = 0; i < ring->capacity; i++)
        undoClearSlot(&ring->slots[i]);
    std::free(ring->slots);
    ring->magic = 0;
    std::free(ring);
    return 0;
}

int undoSetReleaseCallback(UndoRing* ring, UndoReleaseFn release)
{
    if (!undoIsValidRing(ring) || release == nullptr)
        return -1;
    // The callback is looked up at release time, so it also applies to steps already stored.
    ring->release = release;
    return 0;
}

UndoEntry* undoNewEntry(UndoRing* ring)
{
    if (!undoIsValidRing(ring))
        return nullptr;
    UndoEntry* entry = (UndoEntry*)std::calloc(1, sizeof(UndoEntry));
    if (entry == nullptr)
        return nullptr;
    entry->magic = kUndoEntryMagic;
    entry->owner = ring;
    return entry;
}

int undoFreeEntry(UndoEntry* entry)
{
    if (!undoIsValidEntry(entry))
        return -1;
    callRelease(entry);
    entry->magic = 0;
    std::free(entry);
    return 0;
}

int undoClearSlot(UndoEntry* slot)
{
    if (slot == nullptr)
        return -1;
    bool held = slot->magic == kUndoEntryMagic;
    if (held)
        callRelease(slot);
    std::memset(slot, 0, sizeof *slot);
    return held ? 0 : -1;
}

int undoPush(UndoRing* ring, UndoEntry* entry)
{
    if (!undoIsValidRing(ring) || !undoIsValidEntry(entry))
        return -1;
    int32_t undone = (int32_t)ring->cursor;
    if (undone > 0) {
        // With count 5 and cursor 2, slots 0 and 1 are released, three steps remain and the push
        // makes four.
        for (int32_t i = 0; i < undone; i++)
            undoClearSlot(&ring->slots[i]);
        shiftDown(ring, undone);
        ring->cursor = 0;
    }
    // In a full ring the last slot must be released before the move below overwrites it.
    if (ring->count == ring->capacity)
        undoClearSlot(&ring->slots[ring->capacity - 1]);
    else
        ring->count++;
    std::memmove(ring->slots + 1, ring->slots, sizeof(UndoEntry) * (size_t)(ring->capacity - 1));
    ring->slots[0] = *entry;
    // The slot now owns the snapshots, so the caller's record must forget them or freeing it would
    // release them twice.
    resetEntry(entry, ring);
    return 0;
}

int undoUndo(UndoRing* ring, UndoEntry* entry)
{
    if (!undoIsValidRing(ring) || !undoIsValidEntry(entry) || ring->cursor >= (uint32_t)ring->count)
        return -1;
    // The slot keeps the state being left, and once the cursor advances, redo finds it at cursor -
    // 1.
    swapEntries(entry, &ring->slots[ring->cursor]);
    ring->cursor++;
    return 0;
}

int undoRedo(UndoRing* ring, UndoEntry* entry)
{
    if (!undoIsValidRing(ring) || !undoIsValidEntry(entry) || ring->cursor == 0)
        return -1;
    swapEntries(entry, &ring->slots[ring->cursor - 1]);
    ring->cursor--;
    return 0;
}

bool undoCanUndo(UndoRing* ring, UndoEntry** shaped)
{
    return canStep(ring, shaped, true);
}

bool undoCanRedo(UndoRing* ring, UndoEntry** shaped)
{
    return canStep(ring, shaped, false);
}

int undoResize(UndoRing* ring, int32_t capacity)
{
    capacity = clampCapacity(capacity);
    if (!undoIsValidRing(ring))
        return -1;
    if (capacity == ring->capacity)
        return 0;
    // Allocating before releasing anything lets a failure leave the old steps intact.
    UndoEntry* slots = (UndoEntry*)std::calloc((size_t)capacity, sizeof(UndoEntry));
    if (slots == nullptr)
        return -1;
    for (int32_t i = 0; i < ring->capacity; i++)
        undoClearSlot(&ring->slots[i]);
    std::free(ring->slots);
    ring->slots = slots;
    ring->capacity = capacity;
    ring->count = 0;
    ring->cursor = 0;
    return 0;
}

int undoDropNewest(UndoRing* ring, int32_t n)
{
    // While steps are undone, the first slots hold redo states, not the newest steps to undo.
    if (!undoIsValidRing(ring) || ring->cursor != 0 || n < 0)
        return -1;
    if (n > ring->count)
        n = ring->count;
    for (int32_t i = 0; i < n; i++)
        undoClearSlot(&ring->slots[i]);
    shiftDown(ring, n);
    return 0;
}
