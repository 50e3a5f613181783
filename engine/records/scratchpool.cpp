// The scratch buffer pool: a table of entries grown by 8, each a reusable malloc'd buffer.
#include "engine/records/scratchpool.h"

#include <cstdlib>
#include <cstring>

namespace
{

struct ScratchEntry {
    uint32_t reserved; // always 0
    int32_t inUse;     // 1 in use, 0 free
    int32_t capacity;  // bytes of the buffer
    void* buffer;      // null until first used
};

constexpr int32_t kEntriesStep = 8;

ScratchEntry* gEntries = nullptr;
int32_t gEntryCount = 0;

// The in-use entry holding the buffer, or null.
ScratchEntry* entryInUse(const void* buffer)
{
    if (!buffer)
        return nullptr;
    for (int32_t i = 0; i < gEntryCount; ++i)
        if (gEntries[i].inUse && gEntries[i].buffer == buffer)
            return &gEntries[i];
    return nullptr;
}

// Makes the entry's buffer hold at least size bytes; false (entry unchanged) when it cannot.
bool entryReserve(ScratchEntry* e, int32_t size)
{
    if (e->capacity >= size)
        return true;
    void* grown = realloc(e->buffer, (size_t)size);
    if (!grown)
        return false;
    e->buffer = grown;
    e->capacity = size;
    return true;
}

} // namespace

void* scratchAcquire(int32_t size)
{
    if (size < 1)
        size = 1;
    ScratchEntry* e = nullptr;
    for (int32_t i = 0; i < gEntryCount && !e; ++i)
        if (!gEntries[i].inUse)
            e = &gEntries[i];
    if (!e) {
        if (gEntryCount > INT32_MAX / (int32_t)sizeof(ScratchEntry) - kEntriesStep)
            return nullptr;
        const int32_t grownCount = gEntryCount + kEntriesStep;
        ScratchEntry* grown = (ScratchEntry*)realloc(gEntries, (size_t)grownCount * sizeof(ScratchEntry));
        if (!grown)
            return nullptr;
        memset(grown + gEntryCount, 0, kEntriesStep * sizeof(ScratchEntry));
        e = grown + gEntryCount;
        gEntries = grown;
        gEntryCount = grownCount;
    }
    if (!entryReserve(e, size))
        return nullptr;
    e->inUse = 1;
    return e->buffer;
}

void* scratchResize(void* buffer, int32_t size)
{
    if (!buffer)
        return scratchAcquire(size);
    ScratchEntry* e = entryInUse(buffer);
    if (!e || !entryReserve(e, size))
        return nullptr;
    return e->buffer;
}

int32_t scratchRelease(void* buffer)
{
    ScratchEntry* e = entryInUse(buffer);
    if (!e)
        return 1;
    e->inUse = 0;
    return 0;
}

void scratchFreeAll()
{
    for (int32_t i = 0; i < gEntryCount; ++i)
        free(gEntries[i].buffer);
    free(gEntries);
    gEntries = nullptr;
    gEntryCount = 0;
}

int32_t scratchEntryCount()
{
    return gEntryCount;
}
