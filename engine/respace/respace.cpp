/*
 * Turns a bare polyline into marked zigzag runs in passes over one array: sharp bends become
 * corners, corners that turn back become side points, and chains of side points with plausible
 * stitch geometry become column runs. The passes must go in that order, because each reads the
 * flags left by the one before. Results live in the flags of the caller's points, and a separate
 * run mark serves as scratch while a run grows. Searches step over points that coincide with their
 * starting point, so doubled points do not count as stitches.
 */
#include "engine/respace/respace.h"

#include "engine/geometry/pathpointgeom.h"

#include <cmath>

namespace
{

constexpr uint8_t kSides = kRespaceSideA | kRespaceSideB;

double pointDistance(PathPoint a, PathPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

void setSide(PathPoint* point, uint8_t side)
{
    point->flags = static_cast<uint8_t>((point->flags & ~kSides) | side);
}

// The first point after from that passes the predicate and lies beyond limit, stepping from point to
// point (so every step skips coincident points).
int32_t nextBeyond(const PathPoint* points, int32_t count, RespacePredicate predicate, int32_t from,
                   int32_t limit)
{
    int32_t i = respaceNextPoint(points, count, predicate, from);
    while (i >= 0 && i <= limit)
        i = respaceNextPoint(points, count, predicate, i);
    return i;
}

// Old marks in the range are cleared before the new ones are set. Neighbouring quads share two
// points, and the caller passes these again so that they survive the clearing.
void setRunMarks(PathPoint* points, int32_t from, int32_t to, const int32_t* marked, int32_t markedCount)
{
    for (int32_t i = from; i <= to; ++i)
        points[i].flags = static_cast<uint8_t>(points[i].flags & ~kRespaceRunMark);
    for (int32_t i = 0; i < markedCount; ++i)
        points[marked[i]].flags = static_cast<uint8_t>(points[marked[i]].flags | kRespaceRunMark);
}

// The spacing test of a quad: the new spacing u must be a plausible stitch gap and change by at most
// 60 per cent against the previous one.
bool spacingFits(float u, float f)
{
    // Written as a negated range test so that a NaN spacing fails too.
    if (!(u >= -0.01f && u <= 20.0f))
        return false;
    float largest = std::fmax(u, f);
    // Going from 4 to 10 changes by 6/10 and just passes; 11 gives about 0.64 and is refused.
    float change = largest > 0 ? std::fabs(u - f) / largest : 0.0f;
    return change <= 0.6f;
}

// The tests that add the quad C, D, e, g to a run (e on the own side, g on the other).
bool quadFits(const PathPoint* points, int32_t count, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g,
              int32_t turn, float chordTolerance, float f, float* spacing)
{
    // The stitch c-d needs no chord test here, since it passed one as the second stitch of the
    // quad before.
    if (!respaceIsNearChord(points, count, d, e, chordTolerance) ||
        !respaceIsNearChord(points, count, e, g, chordTolerance))
        return false;
    if (!respaceTurnMatches(points[c], points[d], points[e], turn) ||
        !respaceTurnMatches(points[d], points[e], points[g], !turn))
        return false;
    if (std::fabs(geomSegmentAngle10(points[b], points[c], points[d], points[e])) > 90.0f ||
        std::fabs(geomSegmentAngle10(points[c], points[d], points[e], points[g])) > 90.0f)
        return false;
    float u = geomSegmentDistance10(points[c], points[e], points[d], points[g]);
    if (!spacingFits(u, f))
        return false;
    *spacing = u;
    return true;
}

} // namespace

int32_t respaceIsCorner(PathPoint point)
{
    return (point.flags & kRespaceCorner) != 0;
}

int32_t respaceIsSideA(PathPoint point)
{
    return (point.flags & kRespaceSideA) != 0;
}

int32_t respaceIsSideB(PathPoint point)
{
    return (point.flags & kRespaceSideB) != 0;
}

int32_t respaceIsSide(PathPoint point)
{
    return (point.flags & kSides) != 0;
}

int32_t respaceIsMarked(PathPoint point)
{
    return (point.flags & (kRespaceCorner | kSides)) != 0;
}

// 0 means that the path doubles back at v and 180 that it runs straight on; 270 folds to 90.
float respaceFoldedAngle(PathPoint a, PathPoint v, PathPoint b)
{
    float angle = std::fabs(geomAngleAt10(a, v, b));
    if (angle > 180.0f)
        angle = 360.0f - angle;
    return angle;
}

// A distance below -0.01 counts as a failed measurement and makes the whole result -1. *index is
// written only on success, and equals from when no point leaves the chord.
float geomMaxChordDistance10(int32_t count, const PathPoint* points, int32_t from, int32_t to, int32_t* index)
{
    if (!points || from < 0 || to > count - 1 || to < from)
        return -1.0f;
    float largest = 0.0f;
    int32_t farthest = from;
    for (int32_t i = from + 1; i <= to; ++i) {
        float d = geomPointSegmentDistance10(points[from], points[to], points[i]);
        if (d < -0.01f)
            return -1.0f;
        if (d > largest) {
            largest = d;
            farthest = i;
        }
    }
    if (index)
        *index = farthest;
    return largest;
}

// Distance is taken to points[from], not to the previous candidate. A hit is greater than from,
// and a from of -1 left by an earlier failed search gives -1 again.
int32_t respaceNextPoint(const PathPoint* points, int32_t count, RespacePredicate predicate, int32_t from)
{
    if (!points || from < 0 || from > count - 1)
        return -1;
    for (int32_t i = from + 1; i < count; ++i) {
        if (pointDistance(points[i], points[from]) < 0.01)
            continue;
        if (!predicate || predicate(points[i]))
            return i;
    }
    return -1;
}

int32_t respaceIsNearChord(const PathPoint* points, int32_t count, int32_t from, int32_t to, float tolerance)
{
    if (from < 0 || to < 0 || from >= to || to > count - 1)
        return 0;
    float d = geomMaxChordDistance10(count, points, from, to, nullptr);
    return d >= -0.01f && d <= tolerance;
}

int32_t respaceClassifyPoints(PathPoint* points, int32_t count)
{
    return respaceMarkCorners(points, count) && respaceMarkSides(points, count);
}

int32_t respaceMarkCorners(PathPoint* points, int32_t count)
{
    if (!points || count < 1)
        return 0;
    int32_t cur = 0;
    int32_t next = respaceNextPoint(points, count, nullptr, 0);
    if (next < 0)
        return 0;
    while (next > 0) {
        int32_t prev = cur;
        cur = next;
        next = respaceNextPoint(points, count, nullptr, cur);
        if (next < 0)
            break;
        // Deviation from a straight continuation.
        float d = std::fabs(respaceFoldedAngle(points[prev], points[cur], points[next]) - 180.0f);
        // Between 10 and 20 degrees the size of the bulge decides: at 15 degrees two legs of 10
        // stand 1.3 off the chord and make a corner, while two legs of 5 reach only 0.65 and do
        // not.
        bool corner;
        if (d < 10.0f)
            corner = false;
        else if (d >= 20.0f)
            corner = true;
        else
            corner = !respaceIsNearChord(points, count, prev, next, 1.0f);
        if (corner)
            points[cur].flags |= kRespaceCorner;
    }
    points[0].flags |= kRespaceCorner;
    points[count - 1].flags |= kRespaceCorner;
    return 1;
}

int32_t respaceMarkSides(PathPoint* points, int32_t count)
{
    if (!points || count < 1)
        return 0;
    int32_t cur = respaceIsCorner(points[0]) ? 0 : respaceNextPoint(points, count, respaceIsCorner, 0);
    if (cur < 0)
        return 0;
    int32_t next = respaceNextPoint(points, count, respaceIsCorner, cur);
    if (next < 0)
        return 0;
    bool lastWasA = false;
    while (next > 0) {
        int32_t prev = cur;
        cur = next;
        next = respaceNextPoint(points, count, respaceIsCorner, cur);
        if (next < 0)
            break;
        float e = respaceFoldedAngle(points[prev], points[cur], points[next]);
        // Angles above 91 degrees leave a plain corner, which still serves as the previous corner
        // for the next angle.
        if (e - 90.0f > 1.0f)
            continue;
        // Two right angles in a row (the two corners of a fill row's end) make one side point, the
        // second of them.
        if (std::fabs(e - 90.0f) < 1.0f && next < count - 1 && respaceIsCorner(points[next + 1])) {
            float g = respaceFoldedAngle(points[cur], points[next], points[next + 1]);
            if (std::fabs(g - 90.0f) < 1.0f) {
                // prev stays where it was, so the turn is taken across the whole row end. With
                // (0,0), (10,0), (10,1), (0,1) the point (10,1) becomes the side point and (10,0)
                // remains a corner.
                cur = next;
                next = next + 1;
                e = g;
            }
        }
        points[cur].flags = static_cast<uint8_t>(points[cur].flags & ~kRespaceCorner);
        // When the two legs lie almost on top of each other, their turn direction means little, so
        // the point takes the side opposite to the last one.
        bool overlap = false;
        if (e < 1.0f)
            overlap = geomPointSegmentDistance10(points[prev], points[cur], points[next]) <= 0.5f ||
                      geomPointSegmentDistance10(points[next], points[cur], points[prev]) <= 0.5f;
        bool sideB;
        if (overlap)
            sideB = lastWasA;
        else
            sideB = geomTriangleTurn(points[prev], points[cur], points[next]) == 1;
        setSide(&points[cur], sideB ? kRespaceSideB : kRespaceSideA);
        lastWasA = !sideB;
    }
    // The end points have no angle of their own and take the side opposite to the nearest side
    // point. A straight path gets A at its end and B at its start.
    setSide(&points[count - 1], lastWasA ? kRespaceSideB : kRespaceSideA);
    setSide(&points[0], 0);
    int32_t firstSide = respaceNextPoint(points, count, respaceIsSide, 0);
    setSide(&points[0], firstSide >= 0 && respaceIsSideA(points[firstSide]) ? kRespaceSideB : kRespaceSideA);
    return 1;
}

// Goes by the side points ahead, not by the point's present side. It fails without a change unless
// both sides still occur further on, so a point near the end of the path cannot start a run.
int32_t respaceAssignSide(PathPoint* points, int32_t count, int32_t index)
{
    if (!points || index < 0 || index > count - 1 || !respaceIsMarked(points[index]))
        return 0;
    int32_t b = respaceNextPoint(points, count, respaceIsSideB, index);
    int32_t a = respaceNextPoint(points, count, respaceIsSideA, index);
    if (a < 0 || b < 0)
        return 0;
    setSide(&points[index], b < a ? kRespaceSideA : kRespaceSideB);
    return 1;
}

int32_t respaceTurnMatches(PathPoint p, PathPoint q, PathPoint r, int32_t wanted)
{
    float e = respaceFoldedAngle(p, q, r);
    // A leg folded back onto the other has no reliable turn, so it fits either direction.
    if (e < 1.0f &&
        (geomPointSegmentDistance10(p, q, r) <= 0.5f || geomPointSegmentDistance10(r, q, p) <= 0.5f))
        return 1;
    return geomTriangleTurn(p, q, r) == wanted;
}

int32_t respaceColumnRunAt(PathPoint* points, int32_t count, int32_t start)
{
    if (!points || start < 0 || start > count - 1)
        return -1;
    // The side is assigned on trial, and each failing exit below has to put these flags back.
    const uint8_t saved = points[start].flags;
    if (!respaceAssignSide(points, count, start)) {
        points[start].flags = saved;
        return -1;
    }
    RespacePredicate own = respaceIsSideA(points[start]) ? respaceIsSideA : respaceIsSideB;
    RespacePredicate other = own == respaceIsSideA ? respaceIsSideB : respaceIsSideA;

    int32_t p1 = respaceNextPoint(points, count, other, start);
    int32_t p2 = p1 < 0 ? -1 : nextBeyond(points, count, own, start, p1);
    int32_t p3 = p2 < 0 ? -1 : nextBeyond(points, count, other, start, p2);
    if (p3 < 0) {
        points[start].flags = saved;
        return -1;
    }
    // The first quad fixes the turning direction for the whole run. Its spacing also serves as
    // chord tolerance: with stitches 4 apart, points between the turns may stray up to 4 from the
    // straight line.
    const int32_t turn = geomTriangleTurn(points[start], points[p1], points[p2]);
    float f = geomSegmentDistance10(points[start], points[p2], points[p1], points[p3]);
    if (!respaceTurnMatches(points[p1], points[p2], points[p3], !turn) || !(f >= -0.01f && f <= 20.0f) ||
        !respaceIsNearChord(points, count, start, p1, f) || !respaceIsNearChord(points, count, p1, p2, f) ||
        !respaceIsNearChord(points, count, p2, p3, f)) {
        points[start].flags = saved;
        return -1;
    }
    int32_t quadMarks[4] = {start, p1, p2, p3};
    setRunMarks(points, start, p3, quadMarks, 4);
    int32_t quads = 1;
    int32_t largest = p3;

    int32_t b = p1, c = p2, d = p3;
    int32_t last = p3;
    int32_t p4 = -1;
    for (;;) {
        p4 = nextBeyond(points, count, own, c, d);
        if (p4 < 0)
            break;
        largest = p4 > largest ? p4 : largest;
        int32_t p5 = nextBeyond(points, count, other, d, p4);
        if (p5 < 0)
            break;
        largest = p5 > largest ? p5 : largest;
        float u;
        if (!quadFits(points, count, b, c, d, p4, p5, turn, f, f, &u))
            break;
        int32_t marks[4] = {c, d, p4, p5};
        setRunMarks(points, c, p5, marks, 4);
        ++quads;
        // The second stitch of this quad becomes the first of the next, and u the spacing that one
        // is compared with, so the spacing may drift gradually over a long run.
        f = u;
        b = d;
        c = p4;
        d = p5;
        last = p5;
        p4 = -1;
    }

    // Tail: the run may end on the next marked point after the last own-side point even when that
    // point is no side point of its own.
    if (p4 > d && c < d) {
        // Here a plain corner will do as well as a side point, and the chord tolerance rises to
        // 1.6 spacings (6.4 at a spacing of 4).
        int32_t t = respaceNextPoint(points, count, respaceIsMarked, p4);
        if (t >= 0) {
            largest = t > largest ? t : largest;
            const uint8_t savedT = points[t].flags;
            setSide(&points[t], respaceIsSideA(points[p4]) ? kRespaceSideB : kRespaceSideA);
            float w;
            if (quadFits(points, count, b, c, d, p4, t, turn, 1.6f * f, f, &w)) {
                int32_t marks[4] = {c, d, p4, t};
                setRunMarks(points, c, t, marks, 4);
                ++quads;
                last = t;
            }
            // The trial side is taken back whether or not the quad fitted. Only the run mark is
            // carried over, which protects the point from the clearing below.
            points[t].flags =
                static_cast<uint8_t>((savedT & ~kRespaceRunMark) | (points[t].flags & kRespaceRunMark));
        }
    }

    // One quad alone is not accepted as a run. In an accepted run, side points that no quad used
    // lose their side, so later readers meet only its own turning points; the start keeps its
    // trial side.
    if (quads > 1) {
        for (int32_t i = start; i <= last; ++i) {
            if (respaceIsSide(points[i]) && !(points[i].flags & kRespaceRunMark))
                setSide(&points[i], 0);
            points[i].flags = static_cast<uint8_t>(points[i].flags & ~kRespaceRunMark);
        }
        return last;
    }
    points[start].flags = saved;
    for (int32_t i = start; i <= largest; ++i)
        points[i].flags = static_cast<uint8_t>(points[i].flags & ~kRespaceRunMark);
    return -1;
}

int32_t respaceFindColumns(PathPoint* points, int32_t count)
{
    if (!points || count < 1)
        return 0;
    int32_t b = 0;
    // The search resumes behind the end of a found run, so runs share no point. A start that fails
    // loses its side, which cannot disturb later starts because they only look forwards. The
    // result is 1 even when no run was found.
    while (b >= 0) {
        int32_t e = respaceColumnRunAt(points, count, b);
        int32_t from = b;
        if (e > b) {
            points[b].flags |= kRespaceColumnStart;
            points[e].flags |= kRespaceColumnEnd;
            from = e;
        } else {
            setSide(&points[b], 0);
        }
        b = respaceNextPoint(points, count, respaceIsSide, from);
    }
    return 1;
}
