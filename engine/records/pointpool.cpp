/*
 * Keeps a fixed table of growing point lists, each a chain of blocks, so appending never moves
 * points already stored. A caller takes a row with poolAcquire, fills it with poolAppend, may join
 * two rows with poolMerge, reads the result as one array through poolCopyOut and gives the row
 * back with poolRelease. The table is shared by all callers and has no locking.
 */
#include "engine/records/pointpool.h"

#include <cstdlib>
#include <cstring>

namespace
{

PoolRow gRows[kPoolRows];

bool validRow(int32_t row)
{
    return row >= 0 && row < kPoolRows;
}

} // namespace

void poolReset()
{
    // Forgets the chains without freeing their blocks; poolReleaseAll is the call that frees them.
    memset(gRows, 0, sizeof gRows);
}

int32_t poolAcquire()
{
    for (int32_t i = 0; i < kPoolRows; ++i) {
        if (!gRows[i].inUse) {
            // Must come before inUse is set, because it zeroes the whole row.
            poolRelease(i);
            gRows[i].inUse = 1;
            return i;
        }
    }
    return kPoolNoRow;
}

void poolRelease(int32_t row)
{
    if (!validRow(row))
        return;
    PoolBlock* block = gRows[row].first;
    while (block) {
        PoolBlock* next = block->next;
        free(block);
        block = next;
    }
    memset(&gRows[row], 0, sizeof(PoolRow));
}

void poolReleaseAll()
{
    for (int32_t i = 0; i < kPoolRows; ++i)
        poolRelease(i);
}

int32_t poolAppend(const PathPoint* points, int32_t count, int32_t row)
{
    if (!validRow(row) || !gRows[row].inUse)
        return 0;
    if (count <= 0)
        return 1;
    if (!points)
        return 0;
    PoolRow& r = gRows[row];
    for (int32_t i = 0; i < count; ++i) {
        // If the allocation below fails, the points already added stay and the counts still match
        // them.
        if (!r.last || r.last->count >= kPoolBlockPoints) {
            PoolBlock* block = static_cast<PoolBlock*>(malloc(sizeof(PoolBlock)));
            if (!block)
                return 0;
            block->count = 0;
            block->next = nullptr;
            if (r.last)
                r.last->next = block;
            else
                r.first = block;
            r.last = block;
            r.blockCount = static_cast<int16_t>(r.blockCount + 1);
        }
        memcpy(&r.last->points[r.last->count], &points[i], sizeof(PathPoint));
        r.last->count = static_cast<int16_t>(r.last->count + 1);
        r.pointCount += 1;
    }
    return 1;
}

int32_t poolMerge(int32_t target, int32_t source)
{
    // A row merged with itself would link its chain to itself.
    if (!validRow(target) || !validRow(source) || target == source)
        return 0;
    PoolRow& t = gRows[target];
    PoolRow& s = gRows[source];
    // The target becomes a used row even if it was not acquired before.
    t.inUse = 1;
    t.pointCount += s.pointCount;
    t.blockCount = static_cast<int16_t>(t.blockCount + s.blockCount);
    if (s.first) {
        if (t.last)
            t.last->next = s.first;
        else
            t.first = s.first;
        // The old last block may be only partly full and now sits mid-chain, so readers must go by
        // each block's own count.
        t.last = s.last;
    }
    // The blocks now belong to the target, so the source is cleared, not released, and is free
    // again.
    memset(&s, 0, sizeof(PoolRow));
    return 1;
}

PoolRow* poolRowRef(int32_t row)
{
    const int16_t index = static_cast<int16_t>(row);
    return validRow(index) ? &gRows[index] : nullptr;
}

// The caller frees the returned array. An empty row gives 0 and a null array.
int32_t poolCopyOut(const PoolRow* row, PathPoint** points, int32_t* count)
{
    if (points)
        *points = nullptr;
    if (count)
        *count = row ? row->pointCount : 0;
    if (!row || !points || row->pointCount <= 0)
        return 0;
    const int32_t total = row->pointCount;
    PathPoint* out = static_cast<PathPoint*>(calloc(static_cast<size_t>(total), sizeof(PathPoint)));
    if (!out)
        return 0;
    // Never copy more than the row says it holds.
    int32_t copied = 0;
    for (const PoolBlock* block = row->first; block && copied < total; block = block->next) {
        int32_t n = block->count;
        if (n < 0)
            n = 0;
        if (n > kPoolBlockPoints)
            n = kPoolBlockPoints;
        if (n > total - copied)
            n = total - copied;
        memcpy(out + copied, block->points, static_cast<size_t>(n) * sizeof(PathPoint));
        copied += n;
    }
    *points = out;
    return copied == total ? 1 : 0;
}
