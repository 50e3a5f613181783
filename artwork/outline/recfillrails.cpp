#include "artwork/outline/recbuild.h"
#include "artwork/outline/recfill.h"
#include "artwork/outline/recnodes.h"
#include "artwork/outline/recparams.h"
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
    if (a->size() != b->size())
        return 3;
    if (a->size() < 2)
        return 2;
    // Rungs closer than twice the row spacing to the one before are dropped; never the first.
    const float spacing = p.spacing;
    const float x = 2.0f * std::max(spacing, 1.0f);
    auto small = [x](const PathPoint& u, const PathPoint& v) {
        return std::fabs(u.x - v.x) <= x && std::fabs(u.y - v.y) <= x && distance(u, v) <= x;
    };
    size_t i = 0;
    while (i + 1 < a->size()) {
        const size_t j = i + 1;
        if (!small((*a)[i], (*a)[j]) || !small((*b)[i], (*b)[j])) {
            i = j;
            continue;
        }
        if (j + 1 < a->size()) {
            a->erase(a->begin() + static_cast<long>(j));
            b->erase(b->begin() + static_cast<long>(j));
            continue;
        }
        if (a->size() > 2 && i >= 1 && distance((*a)[i], (*a)[j]) < x / 2 &&
            distance((*b)[i], (*b)[j]) < x / 2) {
            const float before = distance((*a)[i - 1], (*b)[i - 1]), here = distance((*a)[i], (*b)[i]);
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
    if (geomNearestOnOutline(0, m, z.data(), &nearest, &i1, from) < 0 ||
        geomNearestOnOutline(0, m, z.data(), &nearest, &i2, to) < 0)
        return Points();
    auto quarter = [](const PathPoint& p, const PathPoint& q) {
        return plain(p.x + (q.x - p.x) / 4, p.y + (q.y - p.y) / 4);
    };
    Points points{plain(from.x, from.y)};
    if (i1 >= i2) {
        for (int32_t q = i1; q >= i2; --q)
            points.push_back(q + 1 < m ? quarter(z[q], z[q + 1]) : z[q]);
    } else {
        for (int32_t q = i1 + 1; q <= i2; ++q)
            points.push_back(quarter(z[q], z[q - 1]));
    }
    if (points.size() % 2 == 1)
        points.push_back(plain(to.x, to.y));
    else
        points.back() = plain(to.x, to.y);
    return recTravelResample(points, step);
}

Points railsInterleave(const Points& a, const Points& b)
{
    Points z;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        z.push_back(a[i]);
        z.push_back(b[i]);
    }
    return z;
}

// The point of the nearer rail to p.
PathPoint projectOnRails(const Points& a, const Points& b, const PathPoint& p)
{
    PathPoint na{}, nb{};
    int32_t ka = 0, kb = 0;
    const float da = geomNearestOnOutline(0, static_cast<int32_t>(a.size()), a.data(), &na, &ka, p);
    const float db = geomNearestOnOutline(0, static_cast<int32_t>(b.size()), b.data(), &nb, &kb, p);
    if (da < 0 && db < 0)
        return p;
    return (db < 0 || (da >= 0 && da <= db)) ? na : nb;
}

struct Section {
    Points first, second; // the column's rails in sewing order
    Points travel;        // the run that leads to the section's start (may be empty)
};

// One section over the whole open rails, oriented so that it ends at the exit.
bool recFillSection(Points a, Points b, const PathPoint& entry, const PathPoint& exit, float step,
                    Section* out)
{
    const PathPoint x = projectOnRails(a, b, exit);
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
        return false;
    }
    const PathPoint start = out->first.front();
    const PathPoint in = projectOnRails(a, b, entry);
    out->travel.clear();
    if (distance(in, start) >= kNear) {
        out->travel = recRailTravel(railsInterleave(a, b), in, start, step);
        if (out->travel.empty())
            return false;
    }
    return true;
}

int appendRun(RecList* list, const Points& points, int colour)
{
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
    const bool closed = distance(a.front(), a.back()) < 0.01f && distance(b.front(), b.back()) < 0.01f;
    Section section;
    if (closed || !recFillSection(a, b, *entry, *exit, step, &section))
        return 4;

    OutlineRecord header;
    recInitColumn(&header);
    header.column.countA = 0;
    header.column.countB = 0;
    StitchParams under{};
    if (underlay) {
        under = underlay->params;
        header.column.underlayKind = underlay->type == 2046 ? 3 : (underlay->type == 2047 ? 2 : 1);
    }
    recFromParams(&header, &params, underlay ? &under : nullptr);

    RecList own;
    if (appendRun(&own, section.travel, colour) != 0)
        return 7;
    recMarkColour(&header, colour);
    const PathPoint start = section.first.front(), end = section.second.back();
    if (recAppendColumn(&own.head, &own.count, section.first.data(), static_cast<int>(section.first.size()),
                        section.second.data(), static_cast<int>(section.second.size()), &start, &end,
                        &header) != 0)
        return 7;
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
