// Shapes, contour records and output chains shared by the motif fill tests.
#pragma once

#include "ring_fixture.h"

#include "engine/areas/motifcontour.h"
#include "engine/areas/motifplace.h"
#include "engine/records/node.h"
#include "engine/records/path.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace motiftest
{

using areatest::circle;
using areatest::freeNode;
using areatest::Outlines;
using areatest::rectangle;
using areatest::Ring;

// A contour record of the ring (type 1006 unless given), freed with the holder.
struct Contour {
    MotifContour record;
    explicit Contour(const Ring& ring, int32_t type = 1006)
    {
        Path* path = pathFromPointsF(ring.data(), static_cast<int32_t>(ring.size()), type, 0);
        record = motifContourFromPath(path);
        pathFree(path);
    }
    ~Contour() { motifContourClear(&record); }
    Contour(const Contour&) = delete;
    Contour& operator=(const Contour&) = delete;
};

// Region records (outer first) as the placement takes them: an array of records and the hole
// pointers.
struct Region {
    std::vector<MotifContour> records;
    std::vector<MotifContour*> holes;
    explicit Region(const std::vector<Ring>& rings)
    {
        for (const Ring& ring : rings) {
            Path* path = pathFromPointsF(ring.data(), static_cast<int32_t>(ring.size()), 1006, 0);
            records.push_back(motifContourFromPath(path));
            pathFree(path);
        }
        for (size_t i = 1; i < records.size(); ++i)
            holes.push_back(&records[i]);
    }
    ~Region()
    {
        for (MotifContour& r : records)
            motifContourClear(&r);
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    int32_t count() const { return static_cast<int32_t>(records.size()); }
    int32_t holeCount() const { return static_cast<int32_t>(holes.size()); }
    MotifContour** holeArray() { return holes.empty() ? nullptr : holes.data(); }
};

// A list of motif Paths (open polylines unless a type is given), freed with the holder.
struct Motifs {
    ItemList* list = nullptr;
    explicit Motifs(const std::vector<Ring>& paths, int32_t type = 1005)
    {
        for (const Ring& p : paths) {
            Path* path = pathFromPointsF(p.data(), static_cast<int32_t>(p.size()), type, 0);
            if (!list)
                list = pathListNew(path);
            else
                pathListAppend(list, path);
        }
    }
    ~Motifs() { pathListFree(list, pathFree); }
    Motifs(const Motifs&) = delete;
    Motifs& operator=(const Motifs&) = delete;
};

struct ChainPoint {
    float x, y;
    int32_t kind;
};

// The state's output chain, every node.
inline std::vector<ChainPoint> chain()
{
    std::vector<ChainPoint> out;
    for (const MotifPointNode* n = motifState.head; n; n = n->next)
        out.push_back(ChainPoint{n->x, n->y, n->kind});
    return out;
}

// Empties the state's chains (freeing them) and resets it with the given shortest stitch.
inline void resetState(double minStitchLength)
{
    motifFreePoints(motifState.head);
    motifFreePoints(motifState.linkHead);
    motifFreeCrossings();
    motifState.minStitchLength = minStitchLength;
    motifResetState();
}

inline double distanceToRing(const Ring& ring, PointF p)
{
    double best = 1e300;
    for (size_t i = 0; i < ring.size(); ++i) {
        const PointF a = ring[i], b = ring[(i + 1) % ring.size()];
        const double ex = b.x - a.x, ey = b.y - a.y, len = ex * ex + ey * ey;
        double t = len > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        best = std::fmin(best, std::hypot(a.x + t * ex - p.x, a.y + t * ey - p.y));
    }
    return best;
}

// Even-odd inside test of a ring, for checking results independently of the module's own test.
inline bool insideRing(const Ring& ring, PointF p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const PointF a = ring[i], b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Arguments of a single placement, with the defaults most tests use.
struct Layout {
    PointF entry{0, 0};
    PointF exit{0, 0};
    double angle = 0.0; // radians
    double minStitchLength = 0.5;
    int32_t separate = 0;
    double columnShift = 0, rowShift = 0, columnGap = 0, rowGap = 0;
    int32_t keepCell = 0;
    ProgressBeginFn begin = nullptr;
    ProgressAdvanceFn advance = nullptr;
    ProgressEndFn end = nullptr;
};

struct Placed {
    PointF* points = nullptr;
    int32_t count = 0;
    Placed() = default;
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;
    Placed(Placed&& o) noexcept : points(o.points), count(o.count) { o.points = nullptr; }
    Placed& operator=(Placed&& o) noexcept
    {
        std::swap(points, o.points);
        count = o.count;
        return *this;
    }
    ~Placed() { std::free(points); }
    std::vector<PointF> vector() const { return std::vector<PointF>(points, points + (points ? count : 0)); }
};

inline Placed placeSingle(Region& region, MotifContour* motif, const Layout& l)
{
    Placed p;
    p.points = motifPlaceSingle(region.records.data(), region.count(), motif, region.holeArray(),
                                region.holeCount(), l.entry.x, l.entry.y, l.exit.x, l.exit.y, l.angle,
                                l.minStitchLength, l.separate, l.columnShift, l.rowShift, l.columnGap,
                                l.rowGap, l.keepCell, &p.count, l.begin, l.advance, l.end);
    return p;
}

inline double radians(double degrees)
{
    return degrees / 180.0 * 3.14159265358979;
}

} // namespace motiftest
