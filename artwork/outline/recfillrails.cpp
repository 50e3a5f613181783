/*
 * Turns a filled shape into column records by taking the two rails of the fill, pairing and
 * thinning their rungs, and laying one or two columns over them from the part's entry to its exit.
 * recExportFillPart runs the steps in order: recFillRails yields the rails, recFillRoute decides
 * on a cut and has recFillSection orient the pieces, and the travel helpers supply the runs
 * between. After matching, the rails are parallel arrays in which one index names one rung, so
 * points must be added or dropped on both together. Records gather in a private list that reaches
 * the caller's list in one join at the end.
 */
#include "artwork/outline/recbuild.h"
#include "artwork/outline/recfill.h"
#include "artwork/outline/recnodes.h"
#include "artwork/outline/recparams.h"
#include "engine/geometry/outlinewalk.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/resample.h"
#include "engine/kernels/railmatch.h"
#include "engine/prepare/railfill.h"
#include "engine/records/records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// Below this distance an exit counts as lying on a rail corner, and a travel or closing run is
// left out because the needle is near enough already.
constexpr float kNear = 20.0f;

using Points = std::vector<PathPoint>;

float distance(const PathPoint& a, const PathPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

PathPoint plain(float x, float y)
{
    return PathPoint{x, y, 0, 0};
}

// A record list freed unless joined on.
struct RecList {
    CircNode* head = nullptr;
    int count = 0;
    // Covers the early returns of recExportFillPart, which leave with records already appended.
    ~RecList() { recListFree(&head); }
};

// The rails of the fill, matched rung by rung, thinned; 0, or the failure code.
int recFillRails(EngObject* object, ObjectPart* part, Points* a, Points* b)
{
    const StitchParams p = part->params;
    PointF *ra = nullptr, *rb = nullptr, *rows = nullptr;
    int na = 0, nb = 0, nrows = 0;
    if (!objFillRails(part->type, object, p.extraLength1, p.extraValue4, p.extraOption3 & 2, &ra, &na, &rb,
                      &nb, nullptr, nullptr, nullptr, nullptr, &rows, &nrows, nullptr, nullptr))
        return 2;
    PointF *ma = nullptr, *mb = nullptr;
    int32_t ca = 0, cb = 0;
    const int32_t matched = stitchMatchRailsByRungs(na, ra, nb, rb, nrows, rows, &ca, &ma, &cb, &mb);
    // The raw rails and rungs are released before the result is looked at, so both outcomes below
    // have just the matched arrays left to free.
    std::free(ra);
    std::free(rb);
    std::free(rows);
    if (!matched) {
        std::free(ma);
        std::free(mb);
        return 2;
    }
    a->clear();
    b->clear();
    for (int i = 0; i < ca; ++i)
        a->push_back(plain(ma[i].x, ma[i].y));
    for (int i = 0; i < cb; ++i)
        b->push_back(plain(mb[i].x, mb[i].y));
    std::free(ma);
    std::free(mb);
    // Unequal rails get their own code, 3, because everything after this uses one index for both
    // rails.
    if (a->size() != b->size())
        return 3;
    if (a->size() < 2)
        return 2;
    // Rungs closer than twice the row spacing to the one before are dropped; never the first.
    const float spacing = p.spacing;
    // The spacing is raised to at least 1, so the limit is at least 2: a spacing of 0.4 gives 2, a
    // spacing of 4 gives 8.
    const float x = 2.0f * std::max(spacing, 1.0f);
    // The two axis tests are cheap rejections ahead of the square root; a gap exactly at the limit
    // still counts as small.
    auto small = [x](const PathPoint& u, const PathPoint& v) {
        return std::fabs(u.x - v.x) <= x && std::fabs(u.y - v.y) <= x && distance(u, v) <= x;
    };
    // Here i is the last rung kept and j the one under test. With a limit of 8 and rungs at 0, 5,
    // 10 and 15 on both rails, 5 is dropped, 10 is kept because it is 10 away from 0, and 15 stays
    // as the last rung.
    size_t i = 0;
    while (i + 1 < a->size()) {
        const size_t j = i + 1;
        // One wide gap is enough to keep the rung, so a fan that is tight on one rail and open on
        // the other is not thinned.
        if (!small((*a)[i], (*a)[j]) || !small((*b)[i], (*b)[j])) {
            i = j;
            continue;
        }
        // Only a rung with another behind it may be erased here, which preserves the end of the
        // fill. The index i stays put, so the next rung is measured from the same kept one.
        if (j + 1 < a->size()) {
            a->erase(a->begin() + static_cast<long>(j));
            b->erase(b->begin() + static_cast<long>(j));
            continue;
        }
        // The last rung is too close to the one before it. As the end must stay, the earlier rung
        // i is the candidate, provided it is not the first and both gaps are under half the limit.
        if (a->size() > 2 && i >= 1 && distance((*a)[i], (*a)[j]) < x / 2 &&
            distance((*b)[i], (*b)[j]) < x / 2) {
            const float before = distance((*a)[i - 1], (*b)[i - 1]), here = distance((*a)[i], (*b)[i]);
            // The earlier rung goes only if its width is within a quarter of its predecessor's, so
            // a sudden change of width survives. Widths 20 and 24 differ by 4, less than 6, and it
            // is dropped; 20 and 30 differ by 10, more than 7.5, and it is kept.
            if (std::fabs(before - here) < 0.25f * std::max(before, here)) {
                a->erase(a->begin() + static_cast<long>(i));
                b->erase(b->begin() + static_cast<long>(i));
            }
        }
        break;
    }
    return 0;
}

// The points resampled at the step, keeping both ends.
Points recTravelResample(const Points& p, float step)
{
    Points out;
    // Written as a negation so that a NaN step is refused too. An empty result tells the callers
    // that no travel could be made.
    if (p.empty() || !(step >= 0.01f))
        return out;
    int32_t n = 0;
    PathPoint* r = geomResampleOutline(0, p.data(), static_cast<int32_t>(p.size()), step, 0.0f, 0, 0, &n);
    if (!r)
        return out;
    if (n > 0 && distance(p.front(), r[0]) > 0.01f)
        out.push_back(plain(p.front().x, p.front().y));
    for (int32_t i = 0; i < n; ++i)
        out.push_back(plain(r[i].x, r[i].y));
    std::free(r);
    if (distance(p.back(), out.back()) > 0.01f)
        out.push_back(plain(p.back().x, p.back().y));
    return out;
}

// Travel along the zig-zag of the rails (A0, B0, A1, B1, ...) from one point to another, a quarter
// of the way into each zig-zag segment so that it stays inside the fill.
Points recRailTravel(const Points& z, const PathPoint& from, const PathPoint& to, float step)
{
    PathPoint nearest{};
    int32_t i1 = 0, i2 = 0;
    const int32_t m = static_cast<int32_t>(z.size());
    // A negative result means that no nearest point was found. Afterwards i1 and i2 are the
    // zig-zag segments nearest to the two points.
    if (geomNearestOnOutline(0, m, z.data(), &nearest, &i1, from) < 0 ||
        geomNearestOnOutline(0, m, z.data(), &nearest, &i2, to) < 0)
        return Points();
    auto quarter = [](const PathPoint& p, const PathPoint& q) {
        return plain(p.x + (q.x - p.x) / 4, p.y + (q.y - p.y) / 4);
    };
    Points points{plain(from.x, from.y)};
    // Both directions take a point near vertex q, pulled towards the vertex just passed, so the
    // points alternate between the rails. From segment 5 to 2 they lie near vertices 5, 4, 3, 2;
    // from 2 to 5 near 3, 4, 5.
    if (i1 >= i2) {
        for (int32_t q = i1; q >= i2; --q)
            points.push_back(q + 1 < m ? quarter(z[q], z[q + 1]) : z[q]);
    } else {
        for (int32_t q = i1 + 1; q <= i2; ++q)
            points.push_back(quarter(z[q], z[q - 1]));
    }
    // Keeps the number of points even, counting the start. Five points so far get the target as a
    // sixth, while with four the last is replaced by it. The start itself cannot be overwritten,
    // since an even count means at least two points.
    if (points.size() % 2 == 1)
        points.push_back(plain(to.x, to.y));
    else
        points.back() = plain(to.x, to.y);
    return recTravelResample(points, step);
}

Points railsInterleave(const Points& a, const Points& b)
{
    Points z;
    // Vertex 2i of the result is a[i] and vertex 2i + 1 is b[i]; points beyond the shorter rail
    // have no partner and are left out.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        z.push_back(a[i]);
        z.push_back(b[i]);
    }
    return z;
}

// Where a point meets the rails: its projection onto the nearer rail (A on a tie), the segment it
// lies on and the rung through it (the point at the same fraction of that segment on each rail).
struct Rung {
    // point equals either onA or onB, and recFillRoute compares them to learn which rail was hit.
    PathPoint point, onA, onB;
    int32_t segment = 0;
    float fraction = 0.0f;
};

bool projectRung(bool closed, const Points& a, const Points& b, const PathPoint& p, Rung* out)
{
    // This one count serves both rails, so b must have as many points as a.
    const int32_t n = static_cast<int32_t>(a.size());
    PathPoint na{}, nb{};
    int32_t ka = 0, kb = 0;
    const float da = geomNearestOnOutline(closed ? 1 : 0, n, a.data(), &na, &ka, p);
    const float db = geomNearestOnOutline(closed ? 1 : 0, n, b.data(), &nb, &kb, p);
    if (da < 0 && db < 0)
        return false;
    // A negative distance marks a rail without a result, so the other rail is taken whatever its
    // distance.
    const bool onA = db < 0 || (da >= 0 && da <= db);
    const Points& own = onA ? a : b;
    const Points& other = onA ? b : a;
    const int32_t k = onA ? ka : kb;
    out->point = plain(onA ? na.x : nb.x, onA ? na.y : nb.y);
    out->segment = k;
    // The last point of a closed rail wraps round to the first. On an open rail it is its own
    // successor, which gives length 0 and fraction 0. With n = 5 and k = 4, next is 0 or 4.
    const int32_t next = k + 1 < n ? k + 1 : (closed ? 0 : k);
    const float length = distance(own[k], own[next]);
    out->fraction = length >= 0.01f ? distance(own[k], out->point) / length : 0.0f;
    PathPoint across = other[k];
    // The same fraction is applied to the partner segment: at 0.25, a segment from (0,0) to (40,0)
    // gives (10,0). For a degenerate segment the partner's starting vertex serves.
    if (length >= 0.01f && next != k)
        across = plain(other[k].x + (other[next].x - other[k].x) * out->fraction,
                       other[k].y + (other[next].y - other[k].y) * out->fraction);
    out->onA = onA ? out->point : across;
    out->onB = onA ? across : out->point;
    return true;
}

// The entry rung and the exit rung; an exit on a rail point whose predecessor coincides with it
// counts on the segment before.
bool recRailRungs(bool closed, const Points& a, const Points& b, const PathPoint& entry,
                  const PathPoint& exit, Rung* in, Rung* out)
{
    if (!projectRung(closed, a, b, entry, in) || !projectRung(closed, a, b, exit, out))
        return false;
    const int32_t k = out->segment;
    if (k > 0 && distance(out->point, a[k]) < 0.01f && distance(a[k - 1], a[k]) < 0.01f)
        out->segment = k - 1;
    return true;
}

// Travel round a closed zig-zag from one point to another, the shorter way by index.
Points recRingTravel(const Points& ring, const PathPoint& from, const PathPoint& to, float step)
{
    int32_t n = 0;
    PathPoint nearest{};
    int32_t k = 0;
    if (geomNearestOnOutline(1, static_cast<int32_t>(ring.size()), ring.data(), &nearest, &k, from) < 0)
        return Points();
    // Turning the ring to begin at the point nearest to the start lets the index of the target
    // alone tell which way round is shorter.
    PathPoint* turned = geomOutlineStartAt(ring.data(), static_cast<int32_t>(ring.size()), nearest, &n);
    if (!turned)
        return Points();
    Points z(turned, turned + n);
    std::free(turned);
    // A repeated closing point would count one vertex twice and spoil both the halfway test and
    // the wrap by modulo below.
    if (z.size() > 1 && distance(z.front(), z.back()) < 0.01f)
        z.pop_back();
    n = static_cast<int32_t>(z.size());
    int32_t j = 0;
    if (n < 2 || geomNearestOnOutline(1, n, z.data(), &nearest, &j, to) < 0)
        return Points();
    auto quarter = [](const PathPoint& p, const PathPoint& q) {
        return plain(p.x + (q.x - p.x) / 4, p.y + (q.y - p.y) / 4);
    };
    Points points{plain(from.x, from.y)};
    // Of 10 vertices, a target on segment 3 is reached forwards past 1, 2, 3, and one on segment 7
    // backwards past 9 and 8. The modulo is needed for the backward step from the last vertex to
    // vertex 0.
    if (j < n / 2) {
        for (int32_t q = 1; q <= j; ++q)
            points.push_back(quarter(z[q], z[q - 1]));
    } else {
        for (int32_t q = n - 1; q > j; --q)
            points.push_back(quarter(z[q], z[(q + 1) % n]));
    }
    // The same even count as in recRailTravel: the target is added or takes the place of the last
    // point.
    if (points.size() % 2 == 1)
        points.push_back(plain(to.x, to.y));
    else
        points.back() = plain(to.x, to.y);
    return recTravelResample(points, step);
}

// The column begins at first.front() and ends at second.back(); recFillSection picks the order and
// direction of the rails so that this end lies by the exit.
struct Section {
    Points first, second; // the column's rails in sewing order
    Points travel;        // the run that leads to the section's start (may be empty)
};

// A point within 0.01 of the last one is skipped. If that happens on one rail alone the rails lose
// their pairing, so the callers compare the sizes afterwards.
void pushDistinct(Points* rail, const PathPoint& p)
{
    if (rail->empty() || distance(rail->back(), p) >= 0.01f)
        rail->push_back(plain(p.x, p.y));
}

// Closed rails opened at the exit rung: once round from it back to it, the entry rung on its way.
void openAtRung(const Points& a, const Points& b, const Rung& in, const Rung& out, Points* oa, Points* ob)
{
    const int32_t n = static_cast<int32_t>(a.size());
    auto add = [&](const PathPoint& pa, const PathPoint& pb) {
        pushDistinct(oa, pa);
        pushDistinct(ob, pb);
    };
    add(out.onA, out.onB);
    // With both rungs on one segment the fractions decide. For an exit at 0.3, an entry at 0.7 is
    // met straight after the start, while an entry at 0.1 comes last, just before the ring closes.
    const bool entryFirst = in.segment == out.segment && in.fraction > out.fraction;
    if (entryFirst)
        add(in.onA, in.onB);
    // Visits every vertex once, beginning after the exit's segment: with 4 vertices and segment 2
    // the order is 3, 0, 1, 2. An entry on another segment is inserted right after that segment's
    // first vertex.
    for (int32_t step = 1; step <= n; ++step) {
        const int32_t i = (out.segment + step) % n;
        add(a[i], b[i]);
        if (i == in.segment && !(in.segment == out.segment))
            add(in.onA, in.onB);
    }
    if (in.segment == out.segment && !entryFirst)
        add(in.onA, in.onB);
    add(out.onA, out.onB);
}

// One section from the entry to the exit over the rails, oriented so that it ends at the exit, with
// the travel that leads from the entry to its start (along the previous rails when given).
bool recFillSection(Points a, Points b, const PathPoint& entry, const PathPoint& exit, float step,
                    const Points* prevA, const Points* prevB, bool closed, Section* out)
{
    Rung in, at;
    if (closed) {
        // Closed rails arrive with the first point repeated at the end. It must go before indices
        // are taken modulo the size. The rails are passed by value, so the caller's copies stay
        // whole.
        a.pop_back();
        b.pop_back();
        if (a.size() < 2 || !recRailRungs(true, a, b, entry, exit, &in, &at))
            return false;
        Points oa, ob;
        openAtRung(a, b, in, at, &oa, &ob);
        if (oa.size() != ob.size() || oa.size() < 2)
            return false;
        a.swap(oa);
        b.swap(ob);
    } else if (!recRailRungs(false, a, b, entry, exit, &in, &at)) {
        return false;
    }
    const PathPoint x = at.point;
    // Finds the corner near the exit and arranges the rails to end there: an exit by rail A swaps
    // the rails, an exit at the front reverses both. An opened ring has the exit rung at both
    // ends, so one of the first two tests matches it.
    if (distance(x, b.back()) < kNear) {
        out->first = a;
        out->second = b;
    } else if (distance(x, a.back()) < kNear) {
        out->first = b;
        out->second = a;
    } else if (distance(x, b.front()) < kNear) {
        std::reverse(a.begin(), a.end());
        std::reverse(b.begin(), b.end());
        out->first = a;
        out->second = b;
    } else if (distance(x, a.front()) < kNear) {
        std::reverse(a.begin(), a.end());
        std::reverse(b.begin(), b.end());
        out->first = b;
        out->second = a;
    } else {
        // An open rail pair with the exit away from its corners cannot end there; recFillRoute
        // cuts such a pair first.
        return false;
    }
    const PathPoint start = out->first.front();
    out->travel.clear();
    if (distance(in.point, start) >= kNear) {
        // For a cut piece the travel follows the full rails, because the entry may not lie on the
        // piece itself.
        if (prevA && prevB)
            out->travel = recRailTravel(railsInterleave(*prevA, *prevB), in.point, start, step);
        else if (closed)
            out->travel = recRingTravel(railsInterleave(a, b), in.point, start, step);
        else
            out->travel = recRailTravel(railsInterleave(a, b), in.point, start, step);
        // The start is too far off to be reached without a travel, so failing to make one fails
        // the section.
        if (out->travel.empty())
            return false;
    }
    return true;
}

// Up to two sections from the entry to the exit: open rails whose exit lies inside the fill are cut
// at the exit rung, the part before it sewn first and the part after it ending at the exit.
int recFillRoute(const Points& a, const Points& b, const PathPoint& entry, const PathPoint& exit, float step,
                 bool closed, Section sections[2])
{
    // The result is the number of sections filled, with 0 for failure.
    Rung in, at;
    if (closed || !recRailRungs(false, a, b, entry, exit, &in, &at))
        return recFillSection(a, b, entry, exit, step, nullptr, nullptr, closed, &sections[0]) ? 1 : 0;
    const PathPoint x = at.point;
    if (distance(x, a.front()) < kNear || distance(x, a.back()) < kNear || distance(x, b.front()) < kNear ||
        distance(x, b.back()) < kNear)
        return recFillSection(a, b, entry, exit, step, nullptr, nullptr, false, &sections[0]) ? 1 : 0;
    const size_t k = static_cast<size_t>(at.segment);
    if (k + 1 >= a.size())
        return 0;
    // The first piece holds rungs 0 to k and then the exit rung. With 6 rungs and the exit inside
    // segment 2 it is 0, 1, 2, exit, and the second piece is exit, 3, 4, 5.
    Points fa(a.begin(), a.begin() + static_cast<long>(k + 1)),
        fb(b.begin(), b.begin() + static_cast<long>(k + 1));
    pushDistinct(&fa, at.onA);
    pushDistinct(&fb, at.onB);
    if (fa.size() != fb.size())
        return 0;
    Points lead;
    PathPoint start = entry;
    // The entry lies in a segment past the cut, outside the first piece, so a travel back to the
    // front of rail A comes first and the section is planned from there.
    if (at.segment < in.segment) {
        lead = recRailTravel(railsInterleave(a, b), in.point, a.front(), step);
        if (lead.empty())
            return 0;
        start = lead.back();
    }
    // The first piece is aimed at the point across the rung from the exit, leaving the exit itself
    // to the second piece.
    const PathPoint middle = distance(at.onA, x) < 0.01f ? at.onB : at.onA;
    if (!recFillSection(fa, fb, start, middle, step, &a, &b, false, &sections[0]))
        return 0;
    if (!lead.empty()) {
        // The lead ends where the section's own travel may begin; the shared point is kept once.
        if (!sections[0].travel.empty() && distance(lead.back(), sections[0].travel.front()) < 0.01f)
            lead.pop_back();
        lead.insert(lead.end(), sections[0].travel.begin(), sections[0].travel.end());
        sections[0].travel.swap(lead);
    }
    Points sa{at.onA}, sb{at.onB};
    for (size_t i = k + 1; i < a.size(); ++i) {
        pushDistinct(&sa, a[i]);
        pushDistinct(&sb, b[i]);
    }
    if (sa.size() != sb.size() || sa.size() < 2)
        return 0;
    // The second piece is entered where the first one really ended, which depends on how
    // recFillSection ordered the rails.
    const PathPoint from = sections[0].second.back();
    return recFillSection(sa, sb, from, exit, step, nullptr, nullptr, false, &sections[1]) ? 2 : 0;
}

int appendRun(RecList* list, const Points& points, int colour)
{
    // A section without travel is normal, so an empty run counts as success.
    if (points.empty())
        return 0;
    OutlineRecord header;
    recInitLine(&header);
    header.marks &= static_cast<uint8_t>(~kRecSecondLine);
    recMarkColour(&header, colour);
    return recAppendRun(&list->head, &list->count, points.data(), static_cast<int>(points.size()), nullptr,
                        nullptr, &header);
}

} // namespace

// Returns 0 on success, 1 for bad arguments or ends, 2 or 3 when the rails fail, 4 without a
// route, 7 or 8 when appending fails, and 9 when the join fails. The caller's list is not touched
// before the join.
int recExportFillPart(CircNode** list, int* count, EngObject* object, ObjectPart* fill, ObjectPart* underlay,
                      PathPoint* entry, PathPoint* exit)
{
    int colour = 0;
    if (!list || !count || !object || !fill || !object->outlines ||
        !recPartEnds(fill, underlay, entry, exit, &colour))
        return 1;
    Points a, b;
    if (const int rc = recFillRails(object, fill, &a, &b))
        return rc;
    const StitchParams params = fill->params;
    const float step = params.stitchLength;
    // Both rails must return to their start. The test still holds after thinning, which keeps the
    // first and last rungs.
    const bool closed = distance(a.front(), a.back()) < 0.01f && distance(b.front(), b.back()) < 0.01f;
    Section sections[2];
    const int made = recFillRoute(a, b, *entry, *exit, step, closed, sections);
    if (made == 0)
        return 4;

    OutlineRecord header;
    recInitColumn(&header);
    header.column.countA = 0;
    header.column.countB = 0;
    StitchParams under{};
    if (underlay) {
        under = underlay->params;
        // Type 2046 gives 3, type 2047 gives 2 and any other underlay 1.
        header.column.underlayKind = underlay->type == 2046 ? 3 : (underlay->type == 2047 ? 2 : 1);
    }
    recFromParams(&header, &params, underlay ? &under : nullptr);

    RecList own;
    PathPoint end = *entry;
    // The travel is appended before its column because the run has to lead to the column's start.
    for (int s = 0; s < made; ++s) {
        const Section& section = sections[s];
        if (appendRun(&own, section.travel, colour) != 0)
            return 7 + s;
        recMarkColour(&header, colour);
        const PathPoint from = section.first.front();
        end = section.second.back();
        if (recAppendColumn(&own.head, &own.count, section.first.data(),
                            static_cast<int>(section.first.size()), section.second.data(),
                            static_cast<int>(section.second.size()), &from, &end, &header) != 0)
            return 7 + s;
    }
    // If the last column stops 20 or more from the exit, a straight run closes the gap; at 19.9
    // nothing is added.
    if (distance(end, *exit) >= kNear) {
        const PathPoint ends[2] = {end, plain(exit->x, exit->y)};
        int32_t n = 0;
        PathPoint* tail = geomResampleOutline(0, ends, 2, step, 0.0f, 0, 0, &n);
        if (!tail)
            return 7;
        const int rc = appendRun(&own, Points(tail, tail + n), colour);
        std::free(tail);
        if (rc != 0)
            return 7;
    }
    return recListJoin(list, count, &own.head, &own.count) == 0 ? 0 : 9;
}
