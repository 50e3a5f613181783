/*
 * Carries out a whole motif placement, from checking the contours to returning one array of
 * points. motifPlaceSingle and motifPlaceRun check their input, start the lattice, make private
 * motif copies and measure the first; both then go through frameAndPlace, placeSequence and
 * assemble. Points gather in a chain in motifState, and the stretch from the start to the first
 * stitch gathers in a second chain that assemble splices in. A failure returns null with a
 * negative code in *count, and the motif copies are freed on every way out.
 */
#include "engine/areas/motifplace.h"

#include "engine/areas/motiflattice.h"
#include "engine/geometry/hittest.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/ptarray.h"
#include "engine/records/design.h"
#include "engine/records/rectedge.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Engine error reported on a memory failure in the setup or the assembly.
constexpr int kMotifErrSetup = 62;
// Distance in engine units (0.1 mm) within which a point counts as lying on a contour.
constexpr double kOnContour = 1.0;

bool onContour(const MotifContour* c, PointF p)
{
    return geomHitPolylineSegment(pathTypeIsClosed(static_cast<int32_t>(c->pathType)), c->count, c->points,
                                  p.x, p.y, kOnContour) >= 0;
}

// geomNearestVertex reports its find as the number of points left from that vertex to the end, so
// with 5 points and 2 remaining the index is 3.
int32_t nearestVertex(const MotifContour* c, PointF p)
{
    int32_t remaining = c->count;
    geomNearestVertex(c->points, c->count, &remaining, p);
    return c->count - remaining;
}

// Clears pointers and counts along with the nodes, so a later placement starts from empty chains
// and nothing is freed twice.
void freeChains()
{
    MotifState& s = motifState;
    motifFreePoints(s.head);
    motifFreePoints(s.linkHead);
    s.head = s.tail = s.linkHead = s.linkTail = nullptr;
    s.pointCount = s.linkCount = 0;
}

// The motif copies of one placement, freed with it.
struct Copies {
    // Owned by this struct. Pass Copies by reference only: an implicit copy would free the same
    // contours a second time.
    MotifContour* items[kMotifMaxRun] = {};
    int32_t count = 0;
    ~Copies()
    {
        for (int32_t i = 0; i < count; ++i)
            motifContourFree(items[i]);
    }
};

// Copy of the motif turned to run from its left end (the lower one when both ends share x).
MotifContour* leftToRightCopy(const MotifContour* motif)
{
    if (!motif->points || motif->count <= 0)
        return nullptr;
    // A motif from (10, 0) to (0, 0) is reversed, one from (0, 0) to (10, 0) is kept. The row
    // passes count on this, since a forward row walks both the columns and the motif's points in
    // ascending order.
    const PointF first = motif->points[0], last = motif->points[motif->count - 1];
    const int32_t reverse = (last.x < first.x || (last.x == first.x && last.y < first.y)) ? 1 : 0;
    return motifContourCopy(motif, reverse);
}

// Only the outer contour, region 0, must have points; holes are not checked here.
bool regionMissing(const MotifContour* regions, int32_t regionCount)
{
    return !regions || regionCount < 1 || !regions[0].points || regions[0].count < 1;
}

bool regionClosed(const MotifContour* regions, int32_t regionCount)
{
    for (int32_t i = 0; i < regionCount; ++i)
        if (!pathTypeIsClosed(static_cast<int32_t>(regions[i].pathType)))
            return false;
    return true;
}

// Measures the first copy into the state's motif extent; false for a flat motif.
bool measureMotif(const MotifContour* copy)
{
    MotifState& s = motifState;
    PointF min;
    if (!motifContourExtent(copy, &s.motifHeight, &s.motifWidth, &min))
        return false;
    s.motifMinX = min.x;
    s.motifMinY = min.y;
    return true;
}

// The result array: the chain's points, the link in place of the first link marker that has a
// point after it, no link marker.
PointF* assemble(MotifContour* outer, int32_t* count, const ProgressCallbacks& cb)
{
    MotifState& s = motifState;
    MotifPointNode* marker = nullptr;
    // The marker is only a placeholder and its coordinates are not used. The walk starts at the
    // second node so that there is always a point before the marker to link from.
    if (s.linkPending && s.pointCount > 1) {
        MotifPointNode* before = s.head;
        for (MotifPointNode* node = s.head->next; node; before = node, node = node->next) {
            if (node->kind == kMotifPointLink && node->next) {
                marker = node;
                break;
            }
        }
        if (marker) {
            s.linkPending = 0;
            motifConnect(outer, PointF{before->x, before->y}, PointF{marker->next->x, marker->next->y});
        }
    }
    // An upper bound, added in 64 bits so that two large counts cannot overflow. Link markers are
    // dropped while copying, so n rather than room is reported.
    const int64_t room = static_cast<int64_t>(s.pointCount) + s.linkCount;
    PointF* out = s.abort || room < 1 ? nullptr : static_cast<PointF*>(std::malloc(sizeof(PointF) * room));
    if (!out) {
        freeChains();
        engineIgnoreError(kMotifErrSetup);
        *count = -4;
        return nullptr;
    }
    int32_t n = 0;
    for (const MotifPointNode* node = s.head; node; node = node->next) {
        // When motifConnect had nothing to add, the link chain is empty and the marker simply
        // disappears.
        if (node == marker) {
            for (const MotifPointNode* link = s.linkHead; link; link = link->next)
                out[n++] = PointF{link->x, link->y};
        }
        if (node->kind != kMotifPointLink)
            out[n++] = PointF{node->x, node->y};
    }
    freeChains();
    cb.end();
    *count = n;
    return out;
}

// The sequence shared by both placements, once the lattice is set up: entry and exit, the row
// passes in the order that ends at the exit, the ending and the assembly.
PointF* placeSequence(MotifContour* regions, MotifContour** holes, int32_t holeCount, const Copies& copies,
                      bool run, PointF entry, PointF exit, int32_t* count, const ProgressCallbacks& cb)
{
    MotifState& s = motifState;
    MotifContour* outer = &regions[0];
    PointF start = entry;
    // An entry off the outline is stitched first as given, then the path jumps to the nearest
    // vertex, because following the contour needs a start on it.
    if (!onContour(outer, entry)) {
        start = outer->points[nearestVertex(outer, entry)];
        motifEmitPoint(entry.x, entry.y, kMotifPointStitch);
    }
    // Records the start as the place where the stitching left the outer contour, so that joined
    // stitching can be resumed along the contour from there.
    if (!s.separateCopies)
        s.leave = MotifContourPoint{outer, start.x, start.y};
    s.startX = start.x;
    s.startY = start.y;
    motifPointCell(start.x, start.y, &s.entryColumn, &s.entryRow);
    PointF exitOn = exit;
    const bool exitSnapped = !onContour(outer, exit);
    if (exitSnapped)
        exitOn = outer->points[nearestVertex(outer, exit)];
    s.exitContour = outer;
    s.exitX = exitOn.x;
    s.exitY = exitOn.y;
    motifPointCell(exitOn.x, exitOn.y, &s.exitColumn, &s.exitRow);
    motifEmitPoint(start.x, start.y, kMotifPointStitch);
    if (s.separateCopies) {
        motifEmitPoint(s.separatorX, s.separatorY, kMotifPointSeparator);
        s.linkPending = 0;
    } else {
        // Holds the place of the way from the start to the first stitch, which is unknown until
        // the passes have run; assemble fills it in.
        motifEmitPoint(0.0f, 0.0f, kMotifPointLink);
        s.linkPending = 1;
    }

    const int32_t rows = s.rowCount, columns = s.columnCount;
    const int32_t e = s.entryRow, k = s.exitRow;
    const double total = rows > 0 ? rows : 1;
    // Columns begin at -1, and so do the row ranges, because a positive shift opens a gap at the
    // origin. With a pitch of 10 and a shift of 5, column 0 starts at 5 and column -1 covers the
    // part before it.
    auto pass = [&](int32_t firstRow, int32_t rowEnd, int32_t forward) {
        if (s.abort)
            return false;
        if (run)
            return motifRowPassRun(-1, firstRow, columns, rowEnd, outer, holes, holeCount, copies.items,
                                   copies.count, forward, cb.advance) != 0;
        return motifRowPass(-1, firstRow, columns, rowEnd, outer, holes, holeCount, copies.items[0], forward,
                            cb.advance) != 0;
    };
    // The direction of the second pass, so that it arrives at the exit's side of the row.
    const bool exitInside = motifPointInContour(exitOn.x, exitOn.y, outer, 0) != 0;
    // With one contour the direction flips after each row, so the start depends on the row count.
    // When exitInside is set the last row must run forward: 3 rows start forward, 2 rows start
    // backward. The second pass from row -1 to k has k + 2 rows, which has the same parity as k.
    auto turn = [&](int32_t rowsLeft) {
        const bool odd = rowsLeft % 2 != 0;
        s.rowForward = exitInside ? odd : !odd;
        if (run && copies.count % 2 == 0)
            s.rowForward = !s.rowForward;
    };
    bool passed;
    // The exit row lies beyond the last row, so one ascending pass already finishes next to it.
    if (e < k && k >= rows) {
        cb.begin(nullptr, 0.0, 1.0);
        passed = pass(-1, rows, 1);
    } else if (e < k) {
        // Rows before the exit go up, the rest come down onto it. With 10 rows, entry row 2 and
        // exit row 6, the passes are -1 to 5 and then 9 down to 6. The entry row only picks the
        // order; it does not limit the ranges.
        cb.begin(nullptr, 0.0, (k + 1) / total);
        passed = pass(-1, k, 1);
        turn(rows - k);
        cb.begin(nullptr, (k + 1) / total, 1.0);
        passed = passed && pass(k, rows, 0);
    } else if (k != 0) {
        // The mirrored order for an entry at or past the exit row: with 10 rows and exit row 3,
        // rows 9 down to 4 come first, then -1 up to 3.
        cb.begin(nullptr, 0.0, (rows - k) / total);
        passed = pass(k + 1, rows, 0);
        turn(k);
        cb.begin(nullptr, (rows - k) / total, 1.0);
        passed = passed && pass(-1, k + 1, 1);
    } else {
        cb.begin(nullptr, 0.0, 1.0);
        passed = pass(-1, rows, 0);
    }
    // If the stitching last left the shape through the outer contour, it follows that contour to
    // the exit instead of crossing open ground.
    if (passed && s.leave.contour == outer)
        passed = motifWalkContour(s.leave.contour, s.leave.x, s.leave.y, outer, exitOn.x, exitOn.y) != 0;
    if (passed) {
        motifEmitPoint(exitOn.x, exitOn.y, kMotifPointStitch);
        if (exitSnapped)
            motifEmitPoint(exit.x, exit.y, kMotifPointStitch);
    }
    // The results of the motifEmitPoint calls above are not looked at, so abort is tested here as
    // well.
    if (!passed || s.abort) {
        freeChains();
        cb.end();
        *count = -4;
        return nullptr;
    }
    return assemble(outer, count, cb);
}

// The rest of the setup once the motif is measured (the cell frame from the first copy, the cell
// size, the origin, pitches and counts), then the sequence; the error code of the setup in *count.
PointF* frameAndPlace(MotifContour* regions, MotifContour** holes, int32_t holeCount, const Copies& copies,
                      bool run, double lattice, double cellWidth, double cellHeight, double columnShift,
                      double rowShift, PointF entry, PointF exit, int32_t* count, const ProgressCallbacks& cb)
{
    MotifState& s = motifState;
    // The order is fixed: the cell frame reads the measured motif extent and sets the directions
    // that motifLatticeFinish needs. The cell size is set in between on every placement because
    // layout mode 2 halves the height in the state.
    int32_t result = motifCellFrame(copies.items[0], lattice);
    if (result == 1) {
        s.cellWidth = cellWidth;
        s.cellHeight = cellHeight;
        result = motifLatticeFinish(&regions[0], columnShift, rowShift);
    }
    if (result != 1) {
        *count = result;
        return nullptr;
    }
    return placeSequence(regions, holes, holeCount, copies, run, entry, exit, count, cb);
}

} // namespace

int32_t motifEmitLinkPoint(float x, float y)
{
    MotifState& s = motifState;
    return motifChainAppend(&s.linkHead, &s.linkTail, &s.linkCount, x, y, kMotifPointStitch);
}

int32_t motifWalkContourLink(MotifContour* contour, PointF from, PointF to)
{
    if (!contour || !contour->points || contour->count <= 0)
        return 1;
    const int32_t closed = pathTypeIsClosed(static_cast<int32_t>(contour->pathType));
    const int32_t i =
        geomHitPolylineSegment(closed, contour->count, contour->points, from.x, from.y, kOnContour);
    const int32_t e = geomHitPolylineSegment(closed, contour->count, contour->points, to.x, to.y, kOnContour);
    // Points on the same segment need no vertices between them, since a straight line already
    // follows the contour. A point off the contour also adds nothing and counts as success.
    if (i < 0 || e < 0 || i == e)
        return 1;
    const int32_t n = contour->count;
    int32_t v, step, walked;
    motifWalkRange(i, e, n, &v, &step, &walked);
    for (int32_t j = 0; j < walked; ++j) {
        if (!motifEmitLinkPoint(contour->points[v].x, contour->points[v].y))
            return 0;
        // Adding n keeps the index from going negative when walking backward: with 4 points,
        // vertex 0 and step -1 lead to vertex 3.
        v = (v + step + n) % n;
    }
    return 1;
}

PointF motifNearestOnContour(const MotifContour* contour, PointF point)
{
    if (!contour || !contour->points || contour->count <= 0)
        return point;
    const int32_t n = contour->count;
    const PointF* p = contour->points;
    // The nearest vertex at any distance: a shape of any size has one.
    const int32_t e = nearestVertex(contour, point);
    const bool closed = pathTypeIsClosed(static_cast<int32_t>(contour->pathType)) != 0;
    auto foot = [&](int32_t a, int32_t b) {
        return geomPerpendicularFootF(point.x, point.y, p[a].x, p[a].y, p[b].x, p[b].y);
    };
    if (n < 2)
        return p[e];
    // An open contour has no segment after its last vertex, so there the segment before it is used
    // instead.
    const bool following = closed || e < n - 1;
    const PointF f1 = following ? foot(e, (e + 1) % n) : foot(e - 1, e);
    const bool withPrevious = following && e > 0;
    PointF candidate;
    // The foot is taken on the endless line through the segment and may fall past its ends, so it
    // counts only if it lies on the contour.
    if (!onContour(contour, f1)) {
        candidate = withPrevious ? foot(e - 1, e) : p[e];
    } else if (withPrevious) {
        // Both segments at the vertex compete. On a square from (0, 0) to (100, 100) with (100, 0)
        // as vertex 1, the point (90, 20) has feet (100, 20) at distance 10 and (90, 0) at
        // distance 20, so the first wins. A tie keeps the following segment's foot.
        const PointF f2 = foot(e - 1, e);
        const double d1 =
            std::hypot(static_cast<double>(f1.x) - point.x, static_cast<double>(f1.y) - point.y);
        const double d2 =
            std::hypot(static_cast<double>(f2.x) - point.x, static_cast<double>(f2.y) - point.y);
        candidate = d2 < d1 ? f2 : f1;
    } else {
        candidate = f1;
    }
    return onContour(contour, candidate) ? candidate : p[e];
}

int32_t motifConnect(MotifContour* outer, PointF from, PointF to)
{
    // A target already on the contour gets no link points.
    if (!outer || !outer->points || outer->count <= 0 || onContour(outer, to))
        return 1;
    const PointF nearest = motifNearestOnContour(outer, to);
    // The walk adds only the contour's vertices, so the nearest point has to be appended after it
    // to complete the way.
    if (!motifWalkContourLink(outer, from, nearest))
        return 0;
    return motifEmitLinkPoint(nearest.x, nearest.y);
}

void motifFitToKeptCell(MotifContour* motif, double* height, double* width, PointF* min)
{
    const MotifState& s = motifState;
    if (!motif || !motif->points || motif->count <= 0 || !(s.keptWidth > 0.01) || !(s.keptHeight > 0.01))
        return;
    // Lines up the two box centres. With a kept cell 20 wide at 0, a motif 10 wide at 0 moves by
    // 5. One 30 wide moves by -5 and sticks out 5 on both sides, as points are moved but never
    // scaled.
    const float dx =
        static_cast<float>(s.keptMinX + s.keptWidth / 2) - static_cast<float>(min->x + *width / 2);
    const float dy =
        static_cast<float>(s.keptMinY + s.keptHeight / 2) - static_cast<float>(min->y + *height / 2);
    for (int32_t i = 0; i < motif->count; ++i) {
        motif->points[i].x += dx;
        motif->points[i].y += dy;
    }
    motif->minX = edgeToInt(s.keptMinX);
    motif->minY = edgeToInt(s.keptMinY);
    // The integer box includes its last unit, hence the -1: a minimum of 0 and a width of 20 give
    // a maximum of 19.
    motif->maxX = edgeToInt(motif->minX + s.keptWidth - 1);
    motif->maxY = edgeToInt(motif->minY + s.keptHeight - 1);
    *width = s.keptWidth;
    *height = s.keptHeight;
    *min = PointF{s.keptMinX, s.keptMinY};
}

PointF* motifPlaceSingle(MotifContour* regions, int32_t regionCount, MotifContour* motif,
                         MotifContour** holes, int32_t holeCount, float entryX, float entryY, float exitX,
                         float exitY, double angle, double minStitchLength, int32_t separate,
                         double columnShift, double rowShift, double columnGap, double rowGap,
                         int32_t keepCell, int32_t* count, ProgressBeginFn begin, ProgressAdvanceFn advance,
                         ProgressEndFn end)
{
    int32_t ignored;
    if (!count)
        count = &ignored;
    *count = 0;
    const ProgressCallbacks cb = progressWithDefaults(begin, advance, end);
    MotifState& s = motifState;
    if (regionMissing(regions, regionCount) || !motif) {
        *count = -1;
        return nullptr;
    }
    if (!regionClosed(regions, regionCount)) {
        *count = -2;
        return nullptr;
    }
    if (pathTypeIsClosed(static_cast<int32_t>(motif->pathType))) {
        *count = -3;
        return nullptr;
    }
    // Resets the shared state, so it comes before the motif is measured into it.
    const double lattice =
        motifLatticeBegin(angle, separate, minStitchLength, columnGap, rowGap, &regions[0]);
    Copies copies;
    copies.items[0] = leftToRightCopy(motif);
    if (!copies.items[0]) {
        *count = -5;
        return nullptr;
    }
    // Raised only once the copy exists, so the destructor does not meet a null entry.
    copies.count = 1;
    MotifContour* copy = copies.items[0];
    if (!measureMotif(copy)) {
        *count = -5;
        return nullptr;
    }
    if (keepCell && s.keptHeight > 0.01 && s.keptWidth > 0.01) {
        PointF min{s.motifMinX, s.motifMinY};
        motifFitToKeptCell(copy, &s.motifHeight, &s.motifWidth, &min);
        s.motifMinX = min.x;
        s.motifMinY = min.y;
    }
    // Remembers the cell for later placements. With keepCell in effect these are the values just
    // taken over, so the cell stays the same; otherwise it becomes this motif's box. This happens
    // even if the lattice setup fails afterwards.
    s.keptWidth = s.motifWidth;
    s.keptHeight = s.motifHeight;
    s.keptMinX = s.motifMinX;
    s.keptMinY = s.motifMinY;
    return frameAndPlace(regions, holes, holeCount, copies, false, lattice, s.motifWidth, s.motifHeight,
                         columnShift, rowShift, PointF{entryX, entryY}, PointF{exitX, exitY}, count, cb);
}

PointF* motifPlaceRun(MotifContour* regions, int32_t regionCount, ItemList* run, MotifContour** holes,
                      int32_t holeCount, float entryX, float entryY, float exitX, float exitY, double angle,
                      double minStitchLength, int32_t separate, double columnShift, double rowShift,
                      double columnGap, double rowGap, int32_t* count, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end)
{
    int32_t ignored;
    if (!count)
        count = &ignored;
    *count = 0;
    const ProgressCallbacks cb = progressWithDefaults(begin, advance, end);
    MotifState& s = motifState;
    int32_t length = listCountAll(run);
    if (regionMissing(regions, regionCount) || length < 1) {
        *count = -1;
        return nullptr;
    }
    // Contours past kMotifMaxRun are left out, since Copies has no room for them.
    if (length > kMotifMaxRun)
        length = kMotifMaxRun;
    if (!regionClosed(regions, regionCount)) {
        *count = -2;
        return nullptr;
    }
    const double lattice =
        motifLatticeBegin(angle, separate, minStitchLength, columnGap, rowGap, &regions[0]);
    Copies copies;
    for (int32_t i = 0; i < length; ++i) {
        const MotifContour* entry = static_cast<const MotifContour*>(listNth(run, nullptr, i));
        if (!entry) {
            *count = -3;
            return nullptr;
        }
        copies.items[i] = leftToRightCopy(entry);
        if (!copies.items[i]) {
            *count = -5;
            return nullptr;
        }
        copies.count = i + 1;
    }
    // Only the first copy is measured, for the cell corner. The size of the cell comes from the
    // remembered one, which must be set before this call.
    if (!measureMotif(copies.items[0])) {
        *count = -5;
        return nullptr;
    }
    return frameAndPlace(regions, holes, holeCount, copies, true, lattice, s.keptWidth, s.keptHeight,
                         columnShift, rowShift, PointF{entryX, entryY}, PointF{exitX, exitY}, count, cb);
}
