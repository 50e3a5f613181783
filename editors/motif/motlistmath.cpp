/*
 * Plain arithmetic on the caller's numbers, with no window and no stored state. The layout clamps
 * a wanted offset into the overflow, and the tile map made for a rectangle is then passed to the
 * point conversion. Sums are done in 64 bits or in double and narrowed to int at the end.
 */
#include "editors/motif/motlistmath.h"

#include <algorithm>
#include <cmath>

#include "editors/pattern/patcanvasmath.h"
#include "editors/pattern/patlistmath.h"

MotListBar motListLayout(int count, int clientHeight, int oldScroll, int oldMin, int oldMax,
                         long long position)
{
    const long long overflow = (long long)patListTotalHeight(count) - clientHeight;
    if (overflow <= 0)
        return MotListBar{0, 0, 0, 0};
    const long long max = overflow + kMotListPage - 1;
    long long scroll = position;
    // With an old range of 0 to 524, offset 40 and a new max of 617, this gives 133: 60 pixels
    // from the end, as before.
    if (position == -1)
        scroll = (long long)oldScroll + max + oldMin - oldMax; // the same distance from the end
    scroll = std::min(std::max(scroll, 0LL), overflow);
    return MotListBar{1, (int)std::min<long long>(max, 0x7FFFFFFF), kMotListPage, (int)scroll};
}

int motListClampToBar(long long pos, int min, int max, int page)
{
    const long long top = page > 1 ? (long long)max - (page - 1) : (long long)max;
    pos = std::min(pos, top);
    pos = std::max(pos, (long long)min);
    return (int)std::min<long long>(std::max<long long>(pos, -0x7FFFFFFF), 0x7FFFFFFF);
}

int motListCurrentAfterRemoval(int current, int index, int count)
{
    if (index < 0 || index >= count)
        return current;
    if (current == index)
        return index == count - 1 ? count - 2 : index;
    return current > index ? current - 1 : current;
}

MotTileMap motListTileMap(int left, int top, int right, int bottom, double width, double height)
{
    const double w = (double)right - left, h = (double)bottom - top;
    double s = std::min((w - 2) / width, (h - 2) / height);
    if (!(width > 0) || !(height > 0) || !std::isfinite(s) || s < 0)
        s = 0;
    // 0 times infinity is NaN, so a non-finite size counts as 0 here and the origin falls on the
    // rectangle's centre.
    const double wd = std::isfinite(width) ? width : 0, hd = std::isfinite(height) ? height : 0;
    return MotTileMap{s, patCanvasTrunc(left + (w - s * wd) / 2), patCanvasTrunc(bottom - (h - s * hd) / 2)};
}

void motListTilePoint(const MotTileMap& map, double x, double y, int* px, int* py)
{
    *px = patCanvasTrunc(map.x0 + x * map.s);
    *py = patCanvasTrunc(map.y0 - map.s * y);
}
