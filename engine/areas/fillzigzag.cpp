// Zigzag, ragged zigzag, merge and grid rows of the fill engine.
#include "engine/areas/fillchain.h"
#include "engine/areas/fillrows.h"
#include "engine/areas/fillstate.h"
#include "platform/random15.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// The needle's side at the first row: 0 its left end, 1 its right end.
int startSide(int downward, int topSide, int bottomSide, int rowCount)
{
    // The closing side is turned into a starting side through parity, because zigzag changes ends
    // once per row after the first. With bottomSide 1 and 4 rows the needle starts at 1, flips
    // three times and ends at 0, the left end, so no closing run is needed. Going downward topSide
    // decides first; otherwise bottomSide does.
    if (downward) {
        if (topSide == 1)
            return 0;
        if (topSide == -1)
            return 1;
        if (bottomSide == 1)
            return 1 - rowCount % 2;
        return 0;
    }
    if (bottomSide == 1)
        return 1 - rowCount % 2;
    if (bottomSide == -1)
        return rowCount % 2;
    return topSide != 1 ? 1 : 0;
}

// Writes the run from a towards b straight into the output behind the points already there, then
// adds their number to the writer. Both splitters leave out b, so the next run has to start at b
// or the caller has to put it; otherwise that point is lost.
int split(FillRowWriter& w, PointF a, PointF b)
{
    if (fillRoomFrom(w.base + w.n) < 2) {
        fillSetFull();
        return 0;
    }
    const int k =
        fillModule.splitEven ? fillSplitEven(&a, &b, w.base + w.n) : fillSplitRandom(&a, &b, w.base + w.n);
    w.n += k;
    return k;
}

// Share of a row's width to cut off, between 1 - max and 1 - min. With trimMinPercent 60 and
// trimMaxPercent 90, a draw of 0 gives 0.1 and a full draw gives 0.4.
float cutDraw()
{
    const FillParams& P = fillModule.params;
    const float r = static_cast<float>(random15Next()) / 32767.0f;
    return r * (P.trimMaxPercent - P.trimMinPercent) / 100.0f + (100 - P.trimMaxPercent) / 100.0f;
}

// D is the end the needle stands at and flips with each row. Runs go from one end of a row to the
// opposite end of the next, with extra runs along the first or last row when topSide or bottomSide
// asks for the other end. Returns the number of points written, 0 when there are no rows.
int zigzag(bool ragged, int count, const PointF* pts, int bottomSide, int topSide, int downward, PointF* out,
           const PieceRowInfo* info)
{
    const FillParams& P = fillModule.params;
    const float S = P.rowSpacing;
    if (info->lastRowY < info->firstRowY)
        return 0;
    std::vector<float> rows;
    // The size test ends the loop even if adding S no longer moves y, for instance at zero
    // spacing.
    for (float y = info->firstRowY;
         y <= info->lastRowY && static_cast<int>(rows.size()) <= info->rowCount + 2; y += S)
        rows.push_back(y);
    if (rows.empty())
        return 0;
    FillRowSpans sp(pts, count, info);
    FillRowWriter w{out, 0};
    int D = startSide(downward, topSide, bottomSide, info->rowCount);
    const int side = P.trimSide;
    float W, E;
    sp.span(rows[0], &W, &E, true);
    // One draw serves the whole first row: trimSide -1 cuts the left end, 1 the right end, and
    // other values cut both by the same amount.
    if (ragged) {
        const float cut = (E - W) * cutDraw();
        if (side == -1)
            W += cut;
        else if (side == 1)
            E -= cut;
        else
            W += cut, E -= cut;
    }
    PointF needle{D == 0 ? W : E, rows[0]};
    // The chain enters at the end opposite to the start, so the first row is sewn across before
    // the zigzag begins.
    if ((D == 1 && topSide == 1) || (D == 0 && topSide == -1)) {
        const PointF from{topSide == 1 ? W : E, rows[0]};
        split(w, from, needle);
    }
    for (size_t k = 1; k < rows.size() && fillModule.error == 0; ++k) {
        float l, r;
        sp.span(rows[k], &l, &r, true);
        if (ragged) {
            // Drawn for every row, even if trimSide leaves this end uncut, so the number of random
            // draws does not depend on the side.
            const float c = cutDraw();
            const float cut = (r - l) * c;
            if (D == 1 && side != 1)
                l += cut;
            if (D == 0 && side != -1)
                r -= cut;
        }
        const PointF land{D == 1 ? l : r, rows[k]};
        split(w, needle, land);
        needle = land;
        D = 1 - D;
    }
    if ((D == 1 && bottomSide == 1) || (D == 0 && bottomSide == -1)) {
        // The last row once more, to its other end on the chain at the last row (not widened).
        float l, r;
        sp.span(info->lastRowY, &l, &r, false);
        PointF farEnd{D == 1 ? l : r, info->lastRowY};
        if (ragged) {
            const float cut = std::fabs(farEnd.x - needle.x) * cutDraw();
            // The ends are told apart by x, and needle itself may still be moved: the run before
            // it left its end point out, so that position is not in the output yet.
            PointF* leftEnd = needle.x <= farEnd.x ? &needle : &farEnd;
            PointF* rightEnd = leftEnd == &needle ? &farEnd : &needle;
            if (side == -1)
                leftEnd->x += cut;
            else if (side == 1)
                rightEnd->x -= cut;
            else
                leftEnd->x += cut, rightEnd->x -= cut;
        }
        split(w, needle, farEnd);
        needle = farEnd;
        D = 1 - D;
    }
    // Only the plain zigzag writes its final needle position; the ragged one ends with the last
    // point its runs produced.
    if (!ragged) {
        // The end point on the needle's side; near the point before it, it takes its place.
        if (w.n > 0 &&
            std::hypot(needle.x - w.base[w.n - 1].x, needle.y - w.base[w.n - 1].y) <= P.minStitchLength)
            w.base[w.n - 1] = needle;
        else
            w.put(needle);
    }
    return w.n;
}

} // namespace

int32_t fillZigzagRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                       int32_t downward, PointF* out, const PieceRowInfo* info)
{
    return zigzag(false, count, piece, bottomSide, topSide, downward, out, info);
}

int32_t fillRaggedZigzagRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                             int32_t downward, PointF* out, const PieceRowInfo* info)
{
    return zigzag(true, count, piece, bottomSide, topSide, downward, out, info);
}

// Steps of stitchLength are measured along x, and y follows the slope. From (0,0) to (12,6) with
// length 5 this gives x 0, 5, 10 and y 0, 2.5, 5; b is left out.
int32_t fillSplitEven(const PointF* a, const PointF* b, PointF* out)
{
    const FillParams& P = fillModule.params;
    FillRowWriter w{out, 0};
    const float dx = b->x - a->x;
    // A nearly vertical run gets slope 0 instead of a division by almost nothing.
    const float m = std::fabs(dx) <= 0.001f ? 0.0f : (b->y - a->y) / dx;
    w.put(*a);
    const float L = P.stitchLength > 0.001f ? P.stitchLength : 5.0f;
    const float dir = dx >= 0 ? 1.0f : -1.0f;
    for (int k = 1;; ++k) {
        const float x = a->x + dir * k * L;
        if (!((b->x - x) * dir > 0.001f) || !w.put(PointF{x, a->y + m * (x - a->x)}))
            break;
    }
    // The last point gives way when b is too close in x. This can be a itself, so a short or
    // vertical run may return 0 points.
    if (w.n > 0 && std::fabs(b->x - w.base[w.n - 1].x) <= P.minStitchLength)
        --w.n;
    return w.n;
}

// Gives a phase from 0 to 17.5 sixteenths of a stitch: a table entry plus up to 2.5. Table
// position and last draw live in the module, so the result depends on how many runs were split
// before.
float fillRandomPhase()
{
    static const int kPhases[16] = {5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 0, 0};
    FillModule& m = fillModule;
    const int entry = kPhases[m.phasePosition & 15];
    m.phasePosition = (m.phasePosition + 1) % 16;
    int r = random15Next();
    const int d = m.phaseLastDraw;
    const int gap = std::abs(r - d);
    // Draws are compared as on a circle, where 100 and 32000 are close. One within about a quarter
    // turn of the last is pushed 8191 further away from it, wrapping at the ends: last 1000 and
    // new 900 give 900 + 24576 = 25476.
    if (gap < 8191 || gap > 32767 - 8191) {
        const bool above = gap < 8191 ? d > r : d < r;
        if (above)
            r = r - 8191 < 0 ? r + 24576 : r - 8191;
        else
            r = r + 8191 > 32766 ? r - 24576 : r + 8191;
    }
    m.phaseLastDraw = r;
    return entry + r / 32767.0f * 2.5f;
}

// Stitches start from multiples of the stitch length in x, not from a, and are then shifted by one
// phase for the whole run. Like the even split, it omits b and may return 0.
int32_t fillSplitRandom(const PointF* a, const PointF* b, PointF* out)
{
    const FillParams& P = fillModule.params;
    FillRowWriter w{out, 0};
    const float dx = b->x - a->x;
    const float m = std::fabs(dx) <= 0.001f ? 0.0f : (b->y - a->y) / dx;
    const float L = P.stitchLength > 0.001f ? P.stitchLength : 5.0f;
    const float minLen = P.minStitchLength;
    w.put(*a);
    if (b->x < a->x) {
        float x = std::trunc(a->x / L) * L;
        if (a->x - x <= minLen)
            x -= L;
        x += fillRandomPhase() / 16 * L;
        // The phase can carry the first stitch up to or past a, so it goes back one length. With a
        // at 23, length 5, minimum 1 and phase 8: 20 + 2.5 = 22.5 is too close, so stitches fall
        // at 17.5, 12.5 and so on.
        if (a->x - minLen <= x)
            x -= L;
        for (; x - b->x > 0.001f; x -= L)
            if (!w.put(PointF{x, a->y + m * (x - a->x)}))
                break;
    } else {
        float x = std::trunc(a->x / L) * L + L;
        if (x - a->x <= minLen)
            x += L;
        x += fillRandomPhase() / 16 * L;
        // Rightward the phase can leave too long a first stitch. From 3, with length 5 and minimum
        // 1, phase 16 gives 10, a gap of 7, so it goes back to 5.
        if (!(L + minLen > x - a->x))
            x -= L;
        for (; b->x - x > 0.001f; x += L)
            if (!w.put(PointF{x, a->y + m * (x - a->x)}))
                break;
    }
    if (w.n > 0 && std::fabs(b->x - w.base[w.n - 1].x) <= minLen)
        --w.n;
    return w.n;
}

namespace
{

// Merges one row of pattern stitches into the touched part of the merge target. 0 (error 1009) when
// an insertion would pass the target's capacity.
int fillMergeRow(std::vector<PointF>& row)
{
    FillModule& m = fillModule;
    const float half = m.params.rowSpacing / 2;
    PointF* list = m.mergeList;
    const int n = static_cast<int>(row.size());
    if (n < 1 || !list)
        return 1;
    const float firstX = row.front().x, lastX = row.back().x;
    // Index of the target point that starts the stretch each stitch falls on, or -1. A stretch
    // counts only if it is nearly level, lies within half a row spacing and has the stitch
    // strictly between its ends; the stitch then takes over its height.
    std::vector<int> seg(n, -1);
    for (int j = 0; j < n; ++j) {
        for (int k = m.mergeFirst + 1; k <= m.mergeLast && k < m.mergeCount; ++k) {
            const PointF a = list[k - 1], b = list[k];
            if (std::fabs(b.y - row[j].y) > half || std::fabs(b.y - a.y) > half)
                continue;
            if ((a.x < row[j].x && row[j].x < b.x) || (b.x < row[j].x && row[j].x < a.x)) {
                row[j].y = b.y;
                seg[j] = k - 1;
                break;
            }
        }
    }
    // The row is turned so that its stretches come in falling list order, {4, 6, 9} becoming {9,
    // 6, 4}. Insertions and removals then happen from the back, and the indices still waiting in
    // seg stay valid.
    for (int j = 0; j + 1 < n; ++j) {
        if (seg[j] >= 0 && seg[j + 1] >= 0 && seg[j] != seg[j + 1]) {
            if (seg[j + 1] > seg[j]) {
                std::reverse(row.begin(), row.end());
                std::reverse(seg.begin(), seg.end());
            }
            break;
        }
    }
    int inserted = 0, removed = 0;
    bool full = false;
    auto insertAfter = [&](int pos, PointF p) {
        if (m.mergeCount >= m.mergeCapacity) {
            fillSetFull();
            full = true;
            return false;
        }
        std::memmove(list + pos + 2, list + pos + 1, sizeof(PointF) * (m.mergeCount - pos - 1));
        list[pos + 1] = p;
        ++m.mergeCount;
        ++inserted;
        return true;
    };
    auto removeAt = [&](int pos) {
        std::memmove(list + pos, list + pos + 1, sizeof(PointF) * (m.mergeCount - pos - 1));
        --m.mergeCount;
        ++removed;
    };
    const float lo = std::min(firstX, lastX), hi = std::max(firstX, lastX);
    for (int j = 0; j + 1 < n; ++j) {
        if (seg[j] < 0)
            break;
        const bool pointRight = row[j].x > list[seg[j]].x;
        // The row's first stitch goes in only with mergeKeepFirst; the same flag governs the last
        // one after the loop.
        if ((j > 0 || m.mergeKeepFirst) && !insertAfter(seg[j], row[j]))
            break;
        if (seg[j + 1] < 0)
            break;
        // Removes old points strictly inside the row's x range between this stretch and the next,
        // walking backwards until their x direction turns. After a removal, list[k] is the point
        // that followed, so the comparison spans the gap.
        for (int k = seg[j]; k > seg[j + 1] && k > 0;) {
            if (list[k].x > lo && list[k].x < hi)
                removeAt(k);
            const bool keeps = pointRight ? list[k].x >= list[k - 1].x : list[k].x <= list[k - 1].x;
            if (!keeps)
                break;
            --k;
        }
    }
    if (!full && m.mergeKeepFirst && seg[n - 1] >= 0)
        insertAfter(seg[n - 1], row[n - 1]);
    // Keeps the touched range matching the changed list, so the next row searches the new points
    // too.
    m.mergeLast += inserted - removed;
    return full ? 0 : 1;
}

} // namespace

// Works in place on the module's merge list and returns its new length; the output pointer is
// ignored. The rows of the piece are merged one after another, and the row at lastRowY itself is
// left out.
int32_t fillMergeRows(int32_t count, const PointF* piece, int32_t, int32_t, int32_t, PointF*,
                      const PieceRowInfo* info)
{
    FillModule& m = fillModule;
    const float S = m.params.rowSpacing;
    if (info->lastRowY < info->firstRowY || !m.mergeList)
        return m.mergeCount;
    m.mergeFirst = -1;
    m.mergeLast = -1;
    for (int i = 0; i < m.mergeCount; ++i) {
        const float y = m.mergeList[i].y;
        // Takes the index range from the first to the last point within one spacing of the piece;
        // points between them count even if they lie outside. If none is near, the whole list is
        // searched.
        if (y > info->firstRowY - S && y < info->lastRowY + S) {
            if (m.mergeFirst < 0)
                m.mergeFirst = i;
            m.mergeLast = i;
        }
    }
    if (m.mergeFirst < 0) {
        m.mergeFirst = 0;
        m.mergeLast = m.mergeCount - 1;
    }
    FillRowSpans sp(piece, count, info);
    const int saveExact = m.exactRowEnds;
    int rowNumber = 0;
    for (float y = info->firstRowY; y < info->lastRowY; y += S, ++rowNumber) {
        float l, r;
        sp.span(y, &l, &r, false);
        // Pattern stitches of the row from its left end to its right end, plus the right end.
        std::vector<PointF> row(static_cast<size_t>((r - l) / 0.5f) + 8 + 4 * m.patternMaxCount);
        // The pattern stitches go into the local row, so the output limit points to its end during
        // the call. Both this and exactRowEnds must be restored before anything else uses the
        // module.
        PointF* limit = m.outLimit;
        m.outLimit = row.data() + row.size();
        m.exactRowEnds = 0;
        const PointF a{l, y}, b{r, y};
        const int k = fillRowStitchesPattern(&a, &b, row.data());
        m.outLimit = limit;
        m.exactRowEnds = saveExact;
        // A negative result leaves the row empty, and the right end is then added, so the merge
        // gets at least one point.
        row.resize(std::max(k, 0));
        row.push_back(b);
        if (!fillMergeRow(row))
            return -kFillErrMemory;
        // Finished pieces count 100 each: with one done, row 5 of 10 and divisor 2, the hook gets
        // (100 + 50) / 2 = 75.
        if (m.mergeDivisor != 0 && info->rowCount != 0)
            fillRowHook((m.mergeProgress * 100 + (rowNumber + 1) * 100 / info->rowCount) / m.mergeDivisor);
    }
    ++m.mergeProgress;
    return m.mergeCount;
}

// Hands the piece to the walk installed in gridPiece and brings its result into the module's error
// convention. Without one, it sets the error and returns its negative.
int32_t fillGridRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                     int32_t downward, PointF* out, const PieceRowInfo*)
{
    FillModule& m = fillModule;
    if (!m.gridPiece) {
        m.error = kFillErrGridWalk;
        return -kFillErrGridWalk;
    }
    // The room is capped so that it fits the 32-bit parameter.
    const int64_t room = fillRoomFrom(out);
    const int32_t n = m.gridPiece(count, piece, bottomSide, topSide, downward, out,
                                  static_cast<int32_t>(room > 0x3fffffff ? 0x3fffffff : room));
    // The grid walk reports a full output as -1009 and other failures as their own codes: keep
    // the code in the module, as every other row routine does.
    if (n > room || n == -kFillErrMemory) {
        fillSetFull();
        return -kFillErrMemory;
    }
    // An error already recorded is kept; otherwise the negated result becomes the module's code.
    if (n < 0 && m.error == 0)
        m.error = -n;
    return n;
}
