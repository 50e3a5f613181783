/*
 * Packs the selected points into a flat byte block, checks such a block and splices its points
 * into a copy of another point list. stiGroupInsert runs stiGroupCheck before it reads a record,
 * because stiGroupRecordAt has no bounds check of its own. Records are reached by memcpy at
 * offsets taken from stiGroupSize, so the block needs no alignment.
 */
#include "stitches/pointedit/stigroup.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

size_t stiGroupSize(int32_t count)
{
    if (count < 1)
        return kStiGroupHeaderBytes;
    return kStiGroupHeaderBytes + kStiGroupRecordBytes * (size_t)count;
}

int32_t stiGroupWrite(const CPointD* knots, const uint32_t* words, int32_t n, uint8_t* block)
{
    int32_t count = 0;
    if (knots != nullptr && words != nullptr)
        for (int32_t i = 0; i < n; i++) {
            if (!(words[i] & kPointSelected))
                continue;
            StiGroupRecord record = {knots[i].x, knots[i].y, words[i] & ~kPointSelected};
            // stiGroupSize(count) doubles as the offset of record number count: record 2 starts at
            // 4 + 20 * 2 = 44.
            std::memcpy(block + stiGroupSize(count), &record, sizeof record);
            count++;
        }
    // Written even when nothing was selected, so the header is always set.
    std::memcpy(block, &count, sizeof count);
    return count;
}

int32_t stiGroupCheck(const uint8_t* block, size_t size)
{
    if (block == nullptr || size < kStiGroupHeaderBytes)
        return -1;
    int32_t count;
    std::memcpy(&count, block, sizeof count);
    // Dividing the room instead of multiplying the count cannot overflow, and it ignores spare
    // bytes: 63 bytes give 59 / 20 = 2 records.
    if (count < 1 || (size_t)count > (size - kStiGroupHeaderBytes) / kStiGroupRecordBytes)
        return -1;
    for (int32_t i = 0; i < count; i++) {
        StiGroupRecord record = stiGroupRecordAt(block, i);
        if (!std::isfinite(record.x) || !std::isfinite(record.y))
            return -1;
    }
    return count;
}

StiGroupRecord stiGroupRecordAt(const uint8_t* block, int32_t i)
{
    StiGroupRecord record;
    std::memcpy(&record, block + stiGroupSize(i), sizeof record);
    return record;
}

int32_t stiGroupInsert(const CPointD* knots, const uint32_t* words, int32_t n, int32_t after,
                       const uint8_t* block, size_t size, PointArrays* out)
{
    *out = PointArrays{0, nullptr, nullptr};
    if (knots == nullptr || words == nullptr)
        n = 0;
    int32_t count = stiGroupCheck(block, size);
    // The last test keeps n + count within int32_t.
    if (count < 0 || (n > 0 && (after < 0 || after >= n)) || count > INT32_MAX - n)
        return -1;
    // The group goes first into an object without points.
    int32_t at = n > 0 ? after + 1 : 0;
    PointArrays made;
    made.count = n + count;
    made.knots = new (std::nothrow) CPointD[made.count];
    made.words = new (std::nothrow) uint32_t[made.count];
    if (made.knots == nullptr || made.words == nullptr) {
        pointArraysFree(&made);
        return -1;
    }
    for (int32_t i = 0; i < n; i++) {
        // With after = 5 and 3 group points, old point 6 lands at 9.
        int32_t to = i < at ? i : i + count;
        made.knots[to] = knots[i];
        made.words[to] = words[i] & ~kPointSelected;
    }
    for (int32_t i = 0; i < count; i++) {
        StiGroupRecord record = stiGroupRecordAt(block, i);
        made.knots[at + i].Set(record.x, record.y);
        made.words[at + i] = record.word | kPointSelected;
    }
    *out = made;
    return 0;
}
