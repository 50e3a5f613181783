/*
 * Fills a closed shape with rows that repeat the course of an open guide line. guidedDriveElement
 * tells shape and guide apart, thins the guide, resamples the shape into a ring and stores the
 * finished stitches. guidedGenerate does the geometry: it turns both lines until the guide's ends
 * are level, chains copies of the guide into one long line, moves that line down the shape step by
 * step and cuts it against the ring each time. Kept rows are joined along the outline in
 * alternating directions, turned back, and given arcs from the entry and to the exit.
 */
#include "engine/prepare/guidedfill.h"

#include "engine/areas/contourrows.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/needleinsert.h"
#include "engine/geometry/pathutil.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/lineresample.h"
#include "engine/kernels/pointarray.h"
#include "engine/prepare/driveframe.h"
#include "engine/prepare/railfill.h"
#include "engine/records/contours.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// A growable PointF array (pointarray.h), freed with the holder.
struct Points {
    PointF* data = nullptr;
    int32_t count = 0;
    ~Points() { pointsFree(&data); }
    bool add(PointF p) { return pointsAppend(&data, &count, p.x, p.y) != 0; }
    bool addTrimmed(PointF p) { return pointsAppendNoBacktrack(&data, &count, p.x, p.y) != 0; }
    PointF last() const { return data[count - 1]; }
    PointF* take()
    {
        PointF* out = data;
        data = nullptr;
        count = 0;
        return out;
    }
};

float dist(PointF a, PointF b)
{
    return static_cast<float>(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y));
}

// One offset step: the sum truncated toward zero, or one unit in the step's direction when the
// truncation would leave the offset where it was.
double offsetStep(double offset, double step)
{
    // Moving by at least one unit each time lets the search loops end. A step of 2.5 takes 0 to 2,
    // then 4, then 6; a step of 0.4 would stay at 0, so it goes to 1.
    const double next = std::trunc(offset + step);
    if (next != offset)
        return next;
    return step > 0 ? offset + 1.0 : offset - 1.0;
}

// The outline arc from a to b appended point by point: with the trimming append for the result, as
// it stands for the row output, which keeps every point.
bool appendArc(Points* out, const PointF* outline, int32_t n, PointF a, PointF b, bool trimmed)
{
    int32_t arcCount = 0;
    PointF* arc = contourTravelBetween(outline, n, a.x, a.y, b.x, b.y, &arcCount);
    bool ok = arc != nullptr;
    for (int32_t i = 0; ok && i < arcCount; ++i)
        ok = trimmed ? out->addTrimmed(arc[i]) : out->add(arc[i]);
    std::free(arc);
    return ok;
}

// The points of one cut row that lie in the outline's box and inside the outline (or within 0.02 of
// it), gaps between kept points bridged along the outline.
bool rowOutput(const PointF* cut, int32_t cutCount, const PointF* outline, int32_t n, const EngRect& box,
               Points* row)
{
    int32_t lastKept = -2;
    for (int32_t i = 0; i < cutCount; ++i) {
        const PointF p = cut[i];
        if (p.y < box.top || p.y > box.bottom || p.x < box.left || p.x > box.right)
            continue;
        bool keep = geomPointInPolygon(outline, n, p.x, p.y) != 0;
        if (!keep) {
            PointF nearest{};
            const float d = geomNearestOnPolyline(1, n, outline, &nearest, nullptr, p);
            keep = d >= 0.0f && d <= 0.02f;
        }
        if (!keep)
            continue;
        // A lastKept other than i - 1 marks a gap: with points 3 and 6 kept and 4 and 5 outside,
        // an arc along the outline joins 3 to 6. A gap before the first kept point needs no
        // bridge.
        if (lastKept != i - 1 && row->count > 0 && !appendArc(row, outline, n, row->last(), p, false))
            return false;
        if (!row->add(p))
            return false;
        lastKept = i;
    }
    return true;
}

// The entry arc, the rows and the exit arc as one new array.
PointF* withEndArcs(Points* result, const PointF* outline, int32_t n, PointF entry, PointF exit, float m,
                    int32_t* count)
{
    // The exit may be nearer to either end of the rows, so both arcs are measured. If the way from
    // the last point is 40 and from the first 15, the rows are reversed so that they finish at the
    // shorter way.
    int32_t toExitCount = 0, fromFirstCount = 0;
    PointF* toExit =
        contourTravelBetween(outline, n, result->last().x, result->last().y, exit.x, exit.y, &toExitCount);
    PointF* fromFirst = contourTravelBetween(outline, n, result->data[0].x, result->data[0].y, exit.x, exit.y,
                                             &fromFirstCount);
    if (!toExit || !fromFirst) {
        std::free(toExit);
        std::free(fromFirst);
        return nullptr;
    }
    PointF* exitArc = toExit;
    int32_t exitCount = toExitCount;
    if (geomPolylineLength(fromFirstCount, fromFirst) < geomPolylineLength(toExitCount, toExit)) {
        std::free(toExit);
        exitArc = fromFirst;
        exitCount = fromFirstCount;
        geomReversePoints(result->data, result->count);
    } else {
        std::free(fromFirst);
    }
    // Must follow the possible reversal, because that decides which point is the first.
    int32_t entryCount = 0;
    PointF* entryArc =
        contourTravelBetween(outline, n, entry.x, entry.y, result->data[0].x, result->data[0].y, &entryCount);
    if (!entryArc) {
        std::free(exitArc);
        return nullptr;
    }
    // At each joint one of two points closer than m is dropped: a row point at the exit, an arc
    // point at the entry.
    int32_t rows = result->count;
    if (rows > 0 && exitCount > 0 && dist(result->data[rows - 1], exitArc[0]) < m)
        --rows;
    if (entryCount > 0 && rows > 0 && dist(entryArc[entryCount - 1], result->data[0]) < m)
        --entryCount;
    PointF* joined = geomConcatPoints(entryArc, entryCount, result->data, rows, exitArc, exitCount, count);
    std::free(entryArc);
    std::free(exitArc);
    return joined;
}

} // namespace

void pointsShiftY(PointF* points, int32_t count, float dy)
{
    for (int32_t i = 0; points && i < count; ++i)
        points[i].y += dy;
}

// Sends the row through a path record because pathInsertPoints works on one, with the outline
// passed as a ring of PathPoint. Bad input or a failed allocation gives null, and guidedGenerate
// then skips that row.
PointF* guidedRowPoints(const PointF* row, int32_t count, const PointF* outline, int32_t n, int32_t* outCount)
{
    *outCount = 0;
    if (!row || count < 1 || !outline || n < 1)
        return nullptr;
    std::vector<PathPoint> ring;
    try {
        ring.resize(static_cast<size_t>(n));
    } catch (...) {
        return nullptr;
    }
    for (int32_t i = 0; i < n; ++i)
        ring[i] = PathPoint{outline[i].x, outline[i].y, 0, 0};
    Path* path = pathFromPointsF(row, count, 1004, 1);
    if (!path)
        return nullptr;
    pathInsertPoints(path, 1, ring.data(), n, 2.1f);
    PointF* out = pathToPointsF(path, nullptr, nullptr, outCount);
    pathFree(path);
    return out;
}

PointF* guidedGenerate(const PointF* outline, int32_t n, const PointF* guide, int32_t g, float s, float L,
                       float m, const PointF* entry, const PointF* exit, int32_t* count,
                       ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end, void* user)
{
    *count = 0;
    // The lengths are tested as negated comparisons so that a NaN fails too.
    if (!outline || !guide || n <= 2 || g <= 1 || !(dist(guide[0], guide[g - 1]) >= m) || !(s >= 0.01f) ||
        !(L >= 0.01f) || !(m >= 0.01f) || !(m <= L))
        return nullptr;
    std::vector<PointF> O, G;
    try {
        O.assign(outline, outline + n);
        G.assign(guide, guide + g);
    } catch (...) {
        return nullptr;
    }
    // Left-to-right order lets copies be laid side by side by adding W.
    if (G[0].x > G[g - 1].x)
        geomReversePoints(G.data(), g);
    // The angle of the line between the guide's ends, negated, so that turning by it brings the
    // ends level. Up to 0.01 the turn is skipped.
    const float a = -geomAngleAt(PointF{G[0].x + 100.0f, G[0].y}, G[0], G[g - 1]);
    EngRect box;
    rectOfPointsF(&box, O.data(), n);
    // Summed in 64 bits so that large box edges cannot overflow.
    const float cx = static_cast<float>((static_cast<int64_t>(box.left) + box.right) / 2);
    const float cy = static_cast<float>((static_cast<int64_t>(box.top) + box.bottom) / 2);
    const bool turned = std::fabs(a) > 0.01f;
    if (turned) {
        geomRotatePoints(O.data(), n, cx, cy, a);
        geomRotatePoints(G.data(), g, cx, cy, a);
    }
    EngRect guideBox;
    rectOfPointsF(&guideBox, G.data(), g);
    rectOfPointsF(&box, O.data(), n);
    const double H = static_cast<double>(guideBox.bottom) - guideBox.top;
    const double W = std::fabs(static_cast<double>(G[g - 1].x) - G[0].x);
    // W is the step and the divisor below, so zero or a non-finite value must stop here.
    if (!std::isfinite(W) || !(W > 0.0))
        return nullptr;

    // Finds a start height at which the whole guide lies at or above the top of the box. With the
    // guide's first point at 50, a height H of 10, a top of 0 and a step of 3, Y runs back to -60.
    // The first loop serves a guide that starts too far up.
    double Y = 0;
    while (Y + G[0].y - H < box.top)
        Y = offsetStep(Y, s);
    while (Y + G[0].y + H > box.top)
        Y = offsetStep(Y, -static_cast<double>(s));
    const double T = std::fabs(std::trunc(box.bottom - (Y + G[0].y))) + H;
    double X = 0;
    while (X + G[0].x < box.left)
        X = offsetStep(X, W);
    while (X + G[0].x > box.left)
        X = offsetStep(X, -W);
    // One extra W is added before the division so that the copies reach past the right edge. From
    // a start at -5 to an edge at 100 with W 30, 135 / 30 gives 4 copies, ending at 115.
    const double copies = std::trunc((std::fabs(std::trunc(box.right - (X + G[0].x))) + W) / W);
    // The limit is tested as a double, before the conversion to int32_t could overflow.
    if (!(copies * g < static_cast<double>(kLineMaxPoints)))
        return nullptr;
    const int32_t c = static_cast<int32_t>(copies);

    Points longGuide;
    bool ok = longGuide.add(PointF{static_cast<float>(X + G[0].x), static_cast<float>(Y + G[0].y)});
    for (int32_t k = 0; ok && k < c; ++k)
        for (int32_t i = 0; ok && i < g; ++i) {
            const PointF p{static_cast<float>(X + G[i].x + k * W), static_cast<float>(Y + G[i].y)};
            // Where two copies meet, the end of one falls on the start of the next; the distance
            // test drops such a repeat along with any point closer than m.
            if (dist(p, longGuide.last()) >= m)
                ok = longGuide.add(p);
        }
    if (!ok)
        return nullptr;

    const DriveProgress progress{begin, advance, end, user};
    progress.open();
    int direction = 1;
    const float startY = longGuide.data[0].y;
    Points result;
    std::vector<PointF> resampled;
    while (ok && longGuide.data[0].y - H < box.bottom) {
        if (advance && advance(0, T > 0 ? (longGuide.data[0].y - startY) / T : 0.0) == 0) {
            ok = false;
            break;
        }
        const int64_t room =
            lineWorkSize(geomPolylineLength(longGuide.count, longGuide.data), longGuide.count, L, 2, 64);
        if (room < 0) {
            ok = false;
            break;
        }
        try {
            resampled.resize(static_cast<size_t>(room));
        } catch (...) {
            ok = false;
            break;
        }
        const int32_t rowCount = lineResampleOne(0, longGuide.data, longGuide.count, L, 0, 0, 1,
                                                 resampled.data(), static_cast<int32_t>(room));
        Points row;
        // Fewer than two points make an empty row that is skipped; only a negative count is an
        // error.
        if (rowCount >= 2) {
            int32_t cutCount = 0;
            PointF* cut = guidedRowPoints(resampled.data(), rowCount, O.data(), n, &cutCount);
            if (cut)
                ok = rowOutput(cut, cutCount, O.data(), n, box, &row);
            std::free(cut);
        } else if (rowCount < 0) {
            ok = false;
        }
        // Shifted before the continue below, so an empty row still moves the line on towards the
        // end of the loop.
        pointsShiftY(longGuide.data, longGuide.count, s);
        if (!ok || row.count == 0)
            continue;
        // Flipped before its test, so the first kept row runs as it is, the second is reversed,
        // and so on. Empty rows do not flip it.
        direction = !direction;
        if (direction == 1)
            geomReversePoints(row.data, row.count);
        if (result.count > 0)
            ok = appendArc(&result, O.data(), n, result.last(), row.data[0], true);
        for (int32_t i = 0; ok && i < row.count; ++i)
            if (result.count == 0 || dist(row.data[i], result.last()) >= m)
                ok = result.addTrimmed(row.data[i]);
    }
    // Reached after cancelling and failure in the loop as well, so the open above is matched by a
    // close.
    progress.close();
    if (!ok || result.count == 0)
        return nullptr;
    // The outline is turned back too because withEndArcs walks it with the unturned entry and
    // exit.
    if (turned) {
        geomRotatePoints(O.data(), n, cx, cy, -a);
        geomRotatePoints(result.data, result.count, cx, cy, -a);
    }
    if (entry && exit)
        return withEndArcs(&result, O.data(), n, *entry, *exit, m, count);
    *count = result.count;
    PointF* out = pointsTakeExact(&result.data, result.count);
    result.count = 0;
    return out;
}

int guidedDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                       void* user)
{
    if (!object || nodeListCountLive(object->outlines) != 2)
        return 0;
    PathNode* shape = nodeListNthLive(object->outlines, 0);
    PathNode* guideNode = nodeListNthLive(object->outlines, 1);
    // The pair is exchanged only when it is clearly reversed; two closed or two open outlines fall
    // through to the refusal below.
    if (!pathIsClosed(shape->path) && pathIsClosed(guideNode->path)) {
        PathNode* t = shape;
        shape = guideNode;
        guideNode = t;
    }
    if (!pathIsClosed(shape->path) || pathIsClosed(guideNode->path))
        return 0;
    PointF entry{}, exit{};
    if (!objEntryExitPoints(object, &entry, &exit))
        return 0;
    outlinesSnapEntryExit(object->outlines, &entry, &exit);
    ObjectPart* part = object->primary;
    if (!part)
        return 0;
    const StitchParams params = part->params;
    const float L = params.stitchLength;
    const float m = params.minStitchLength;
    if (!std::isfinite(L) || L < 0.01f)
        return 0;

    std::vector<PointF> guide;
    {
        ItemList* only = listNew(guideNode);
        PointF* points = nullptr;
        ContourRecord* records = nullptr;
        int contours = 0, total = 0;
        const int read = only && nodeListToContours(only, &points, &records, &contours, &total);
        listDestroy(only, nullptr);
        const int32_t first = read && contours > 0 ? records[0].start : 0;
        // With no contour records the points are read as a single contour; otherwise only the
        // first contour serves as guide.
        const int32_t firstCount = read ? (contours > 0 ? records[0].count : total) : 0;
        try {
            for (int32_t i = 0; i < firstCount; ++i)
                if (guide.empty() || dist(points[first + i], guide.back()) >= m)
                    guide.push_back(points[first + i]);
        } catch (...) {
            // An emptied guide fails the size test below, so running out of memory ends as an
            // ordinary 0.
            guide.clear();
        }
        std::free(points);
        std::free(records);
    }
    if (guide.size() < 2 || !(dist(guide.front(), guide.back()) >= m))
        return 0;

    std::vector<PointF> ring;
    int32_t ringCount = 0;
    {
        ItemList* only = listNew(shape);
        PointF* points = nullptr;
        ContourRecord* records = nullptr;
        int contours = 0, total = 0;
        const int read = only && nodeListToContours(only, &points, &records, &contours, &total);
        listDestroy(only, nullptr);
        // A failed read gives -1, so sized stays false, ringCount stays 0 and the shape is refused
        // below.
        const int64_t room =
            read ? lineWorkSize(lineWalkLength(contours, records, points, 1), total, L, 1, 0) : -1;
        bool sized = room > 0;
        if (sized) {
            try {
                ring.resize(static_cast<size_t>(room));
            } catch (...) {
                sized = false;
            }
        }
        if (sized)
            ringCount =
                lineResample(contours, records, points, 1, L, 0, 1, ring.data(), static_cast<int32_t>(room));
        std::free(points);
        std::free(records);
    }
    if (ringCount < 3)
        return 0;

    int32_t count = 0;
    PointF* points = guidedGenerate(ring.data(), ringCount, guide.data(), static_cast<int32_t>(guide.size()),
                                    params.spacing, L, m, &entry, &exit, &count, begin, advance, end, user);
    if (!points)
        return 0;
    // The old stitches are freed only once new points exist, so a failed or cancelled generation
    // leaves them in place.
    pathListFree(part->paths, pathFree);
    part->paths = nullptr;
    const int stored = partSetStitchRun(part, &entry, &exit, L, points, count, part->colour);
    std::free(points);
    if (stored) {
        pathListThin(part->paths, nullptr, m);
        // A guided fill keeps no second layer, so any earlier one is dropped once the new stitches
        // are stored.
        partDiscard(&object->secondary);
    }
    return stored;
}
