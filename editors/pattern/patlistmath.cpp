/*
 * Does the pixel arithmetic of the tile column and rebuilds needle lines at a new size, touching
 * no window. The hit test and the scroll functions share one layout: tile i owns the 93 pixels
 * from 93i on, gap first, so its picture begins at 93i + 8. Sums with a scroll offset are done in
 * 64 bits and narrowed after a range check.
 */
#include "editors/pattern/patlistmath.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/records/path.h"
#include "engine/records/pattern.h"

int patListTileLeft(int w)
{
    // 101 is a tile with a gap on both sides; either branch gives 8 there, so the edge does not
    // jump.
    return w > 101 ? (w - kPatListTile) / 2 : kPatListGap;
}

int patListTotalHeight(int n)
{
    return n < 0 ? kPatListGap : kPatListPitch * n + kPatListGap;
}

int patListHitTest(int x, int y, int w, int scroll, int textHeight, int count)
{
    const int x0 = patListTileLeft(w);
    const long long yy = (long long)y + scroll;
    if (x < x0 || x >= x0 + kPatListTile || yy < 0)
        return -1;
    const long long i = yy / kPatListPitch;
    const long long top = kPatListPitch * i + kPatListGap;
    if (yy < top || yy > top + (83 - textHeight) || i >= count)
        return -1;
    return (int)i;
}

int patListScrollToShow(int i, int scroll, int clientHeight)
{
    const long long top = (long long)kPatListPitch * i;
    // Tile 5 in a 300-pixel client at scroll 0: 465 + 93 exceeds 300, so the result is 558 - 300 +
    // 8 = 266, leaving a gap below the tile.
    if (top + kPatListPitch > (long long)clientHeight + scroll)
        return patListClampScroll(top + kPatListPitch - clientHeight + kPatListGap, INT_MAX);
    if (top < scroll)
        return patListClampScroll(top, INT_MAX);
    return scroll;
}

int patListClampScroll(long long pos, int maximum)
{
    if (maximum <= 0 || pos <= 0)
        return 0;
    return pos > maximum ? maximum : (int)pos;
}

int patThumbPosition(unsigned messagePos, int trackPos)
{
    // A trackPos of 70000 has the low half 4464, so message position 4464 yields 70000.
    return ((unsigned)trackPos & 0xFFFFu) == (messagePos & 0xFFFFu) ? trackPos : (int)(messagePos & 0xFFFFu);
}

PatternRecord* patResizeNeedleLines(const PatternRecord* old, double width, double height, double spacing)
{
    if (old == nullptr || !std::isfinite(width) || !std::isfinite(height) || !(spacing > 0) ||
        !std::isfinite(spacing) || !(width > 0) || !(height > 0))
        return nullptr;
    // Rounds to the nearest count: 10 / 0.25 gives 40 rows, while 10 / 30 gives 0 and is refused.
    const double rows = std::floor(height / spacing + 0.5);
    if (!(rows >= 1 && rows <= 32767))
        return nullptr;
    char name[257];
    std::memcpy(name, old->name, 256);
    name[256] = '\0';
    const float pitch = (float)(spacing * 10), w10 = (float)(width * 10);
    PatternRecord* lines = patternNew(name, old->id, pitch, w10, (int)rows);
    if (lines == nullptr)
        return nullptr;
    const float limit = (float)((width - 0.05) * 10);
    const int oldCount = old->rows != nullptr ? old->rowCount : 0;
    for (int k = 0; k < oldCount && k < lines->rowCount; k++) {
        // Both indexes count back from the last row: with 3 old and 5 new rows, old 2, 1, 0 land
        // in 4, 3, 2.
        const Path* from = old->rows[oldCount - 1 - k];
        const int to = lines->rowCount - 1 - k;
        int kept = 0;
        // This count sizes the row, so the copying loop below must apply the same test or it would
        // overrun the row or leave points unset.
        if (from != nullptr && from->points != nullptr)
            for (int q = 1; q < from->count - 1; q++)
                kept += from->points[q].x <= limit;
        Path* row = pathNew(kept + 2);
        if (row == nullptr)
            continue; // the row keeps its two ends
        row->count = kept + 2;
        const float y = (float)to * pitch;
        for (int q = 0; q < row->count; q++)
            row->points[q].y = y;
        row->points[0].x = 0;
        row->points[row->count - 1].x = w10;
        int n = 1;
        if (from != nullptr && from->points != nullptr)
            for (int q = 1; q < from->count - 1; q++)
                if (from->points[q].x <= limit)
                    row->points[n++].x = from->points[q].x;
        pathFree(lines->rows[to]);
        lines->rows[to] = row;
    }
    return lines;
}
