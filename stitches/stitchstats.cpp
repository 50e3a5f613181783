/*
 * Walks the flat list from CollectStitchObjects and adds up its needle points, colours, extents
 * and end points, either into separate outputs or into one packed block with an entry per colour
 * run. Both passes fold colours to 0..31, share one extents accumulator, and empty the collected
 * list before deleting it. The limit check reuses the totals pass and asks it just for the needle
 * point count.
 */
#include "stitches/stitchstats.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "stitches/collectstitches.h"
#include "stitches/stitch.h"

namespace
{
// The bounds start inverted so that the first knot replaces both: a lone knot at (3, 4) gives 3,
// 4, 3, 4. Without knots they stay inverted. fmin and fmax return the other operand for a NaN, so
// such a coordinate does not spread.
struct Extents {
    double minX = 999999.99, minY = 999999.99, maxX = -999999.99, maxY = -999999.99;
    void take(CStitch* s)
    {
        const CPointD* k = s->GetKnotArray();
        for (int i = 0; i < s->CPly::GetKnotCount(); i++) {
            minX = std::fmin(minX, k[i].x);
            minY = std::fmin(minY, k[i].y);
            maxX = std::fmax(maxX, k[i].x);
            maxY = std::fmax(maxY, k[i].y);
        }
    }
};

void setPair(float* out, double x, double y)
{
    if (out != nullptr) {
        out[0] = (float)x;
        out[1] = (float)y;
    }
}
} // namespace

int stitchGetDesignTotals(CDudList* list, int32_t* count, int16_t* colours, float* minXY, float* maxXY,
                          float* firstEntry, float* lastExit)
{
    if (count == nullptr && colours == nullptr && minXY == nullptr && maxXY == nullptr &&
        firstEntry == nullptr && lastExit == nullptr)
        return -1;
    if (count != nullptr)
        *count = 0;
    if (colours != nullptr)
        *colours = 0;
    // Defaults go out before the list is collected, so a return of -1 from there still leaves
    // defined outputs.
    for (float* pair : {minXY, maxXY, firstEntry, lastExit})
        setPair(pair, -9999.0, -9999.0);
    CDudList* objects = CollectStitchObjects(list, FALSE);
    if (objects == nullptr)
        return -1;
    bool used[32] = {};
    int64_t total = 0;
    Extents ext;
    for (POSITION pos = objects->GetHeadPosition(); pos != NULL;) {
        CStitch* s = (CStitch*)objects->GetNext(pos);
        used[s->GetColor() % 32] = true;
        if (s->CPly::GetKnotCount() > 0)
            total += s->CPly::GetKnotCount();
        if (minXY != nullptr || maxXY != nullptr)
            ext.take(s);
    }
    // The sum is kept in 64 bits and capped here; a wrapped negative count would pass the limit
    // check.
    if (count != nullptr)
        *count = total > INT32_MAX ? INT32_MAX : (int32_t)total;
    if (colours != nullptr)
        for (bool u : used)
            *colours += u ? 1 : 0;
    setPair(minXY, ext.minX, ext.minY);
    setPair(maxXY, ext.maxX, ext.maxY);
    CStitch* first = (CStitch*)objects->GetHead();
    CStitch* last = (CStitch*)objects->GetTail();
    setPair(firstEntry, first->Entry().GetPoint().x, first->Entry().GetPoint().y);
    setPair(lastExit, last->Exit().GetPoint().x, last->Exit().GetPoint().y);
    objects->RemoveAll();
    delete objects;
    return 0;
}

DesignSummary* stitchBuildDesignSummary(CDudList* list)
{
    CDudList* objects = CollectStitchObjects(list, FALSE);
    if (objects == nullptr)
        return nullptr;
    // Room for the header and the first run. The additions below rely on calloc's zeros; if it
    // fails, the loop is skipped and the list is still released.
    size_t size = sizeof(DesignSummary) + sizeof(DesignSummaryEntry);
    DesignSummary* sum = (DesignSummary*)std::calloc(1, size);
    int entries = 0;
    Extents ext;
    CPointD exit;
    for (POSITION pos = sum != nullptr ? objects->GetHeadPosition() : NULL; pos != NULL;) {
        CObject* sEntry = objects->GetNext(pos);
        CStitch* s = DYNAMIC_DOWNCAST(CStitch, sEntry);
        if (s == nullptr)
            continue;
        uint8_t colour = (uint8_t)(s->GetColor() % 32);
        int32_t count = s->CPly::GetKnotCount();
        float length = 0.0f;
        const CPointD* k = s->GetKnotArray();
        // Length is summed within one object; the gap to the next object is not counted.
        for (int i = 1; i < count; i++) {
            float dx = (float)(k[i].x - k[i - 1].x), dy = (float)(k[i].y - k[i - 1].y);
            length += std::sqrt(dx * dx + dy * dy);
        }
        ext.take(s);
        if (sum->objects == 0) {
            sum->entryX = (float)s->Entry().GetPoint().x;
            sum->entryY = (float)s->Entry().GetPoint().y;
        }
        exit = s->Exit().GetPoint();
        sum->objects++;
        DesignSummaryEntry* e = (DesignSummaryEntry*)(sum + 1);
        // An object of the last run's colour extends that run: colours 1, 1, 5, 1 give three
        // entries, so changes is 2 while colours is 2.
        if (entries > 0 && e[entries - 1].colour == colour) {
            e[entries - 1].count += count;
            e[entries - 1].length += length;
            continue;
        }
        if (entries > 0) {
            size += sizeof(DesignSummaryEntry);
            DesignSummary* grown = (DesignSummary*)std::realloc(sum, size);
            if (grown == nullptr) {
                std::free(sum);
                sum = nullptr;
                break;
            }
            // realloc may have moved the block, so the entry pointer must be taken again.
            sum = grown;
            e = (DesignSummaryEntry*)(sum + 1);
        }
        e[entries].colour = colour;
        e[entries].count = count;
        e[entries].length = length;
        entries++;
    }
    objects->RemoveAll();
    delete objects;
    if (sum == nullptr)
        return nullptr;
    if (sum->objects == 0) {
        std::free(sum);
        return nullptr;
    }
    const DesignSummaryEntry* e = (const DesignSummaryEntry*)(sum + 1);
    bool used[32] = {};
    for (int i = 0; i < entries; i++) {
        DesignSummaryEntry entry = e[i];
        sum->total += entry.count;
        sum->length += entry.length;
        if (!used[entry.colour % 32]) {
            used[entry.colour % 32] = true;
            sum->colours++;
        }
    }
    sum->minX = (float)ext.minX;
    sum->minY = (float)ext.minY;
    sum->maxX = (float)ext.maxX;
    sum->maxY = (float)ext.maxY;
    sum->width = sum->maxX - sum->minX;
    sum->height = sum->maxY - sum->minY;
    sum->exitX = (float)exit.x;
    sum->exitY = (float)exit.y;
    sum->changes = entries - 1;
    return sum;
}

bool stitchWithinDesignLimit(CDudList* list, int64_t added)
{
    int32_t count = 0;
    stitchGetDesignTotals(list, &count, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The limit itself still passes: 3600000 points plus 100 is accepted, plus 101 is not. With no
    // stitch objects count stays 0, so the ignored -1 does no harm.
    return (int64_t)count + added <= kDesignStitchLimit;
}
