/*
 * Turns stitches back into an editable object: it estimates the stitch kind and parameters, traces
 * the outlines of the stitched region, and builds an object that the design keeps as its current
 * edit. stitchRecognize drives this and hands its estimates to objRecognised, which fills the
 * parameters and asks for a guide when the kind is 1 or 2. The guide is a path of point pairs, one
 * pair per row across the column, taken from the stitches if possible and otherwise from the
 * outlines. The outline nodes are shared: the new object lists them, but the design's editNodes
 * owns them.
 */
#include "artwork/stitchrecognize.h"

#include "artwork/stitchitems.h"
#include "artwork/stitchruns.h"
#include "artwork/stitchtrace.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/prepare/elemprep.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/records/design.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"
#include "engine/respace/respace.h"
#include "imaging/punchshape.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// The six points of a window are straight when both sides advance steadily: each two-step gap is
// longer than either one-step gap and than 0.8 of their sum.
bool straightWindow(const PathPoint p[6])
{
    // Even indices lie on one side and odd indices on the other. With equal steps of 10 the
    // two-step gap must exceed 16, which allows a turn of up to about 73 degrees. Coincident
    // points fail because the comparisons are strict.
    double d02 = stitchPointDistance(p[0], p[2]), d13 = stitchPointDistance(p[1], p[3]),
           d24 = stitchPointDistance(p[2], p[4]);
    double d35 = stitchPointDistance(p[3], p[5]), d04 = stitchPointDistance(p[0], p[4]),
           d15 = stitchPointDistance(p[1], p[5]);
    return d04 > d02 && d04 > d24 && d04 > 0.8 * (d02 + d24) && d15 > d13 && d15 > d35 &&
           d15 > 0.8 * (d13 + d35);
}

// One stitch row across the column, an end on each side. A failed row stays in the list, where it
// still counts in the straightness checks, and is left out only when the path is written.
struct Row {
    PathPoint a, b;
    bool failed;
};

// Snaps a row onto two outlines: the end nearer outline 1 onto it, the other onto outline 2.
bool snapToTwo(Row* row, const PathPoint* o1, int32_t n1, const PathPoint* o2, int32_t n2, bool* keptOrder)
{
    PathPoint nearA, nearB, onSecond;
    int32_t index;
    float da = geomNearestOnOutline(1, n1, o1, &nearA, &index, row->a);
    float db = geomNearestOnOutline(1, n1, o1, &nearB, &index, row->b);
    if (da < 0 || db < 0)
        return false;
    // Only the end farther from outline 1 is tried on outline 2. Both snaps must stay within 5
    // units, and on failure the row is left unchanged.
    const bool aFirst = da <= db;
    PathPoint other = aFirst ? row->b : row->a;
    float d2 = geomNearestOnOutline(1, n2, o2, &onSecond, &index, other);
    float d1 = aFirst ? da : db;
    if (d2 < 0 || d1 > 5.0f || d2 > 5.0f)
        return false;
    PathPoint first = aFirst ? nearA : nearB;
    // The snapped points take over kind and flags from the stitch ends they replace. This has to
    // happen before the row is overwritten below.
    first.kind = (aFirst ? row->a : row->b).kind;
    first.flags = (aFirst ? row->a : row->b).flags;
    onSecond.kind = other.kind;
    onSecond.flags = other.flags;
    row->a = first;
    row->b = onSecond;
    *keptOrder = aFirst;
    return true;
}

// Snaps both ends of a row onto one outline when the snapped row keeps the row's direction and at
// least 0.3 of its length.
bool snapToOne(Row* row, const PathPoint* o1, int32_t n1)
{
    PathPoint nearA, nearB;
    int32_t index;
    if (geomNearestOnOutline(1, n1, o1, &nearA, &index, row->a) < 0 ||
        geomNearestOnOutline(1, n1, o1, &nearB, &index, row->b) < 0)
        return false;
    double length = stitchPointDistance(row->a, row->b), snapped = stitchPointDistance(nearA, nearB);
    // Both ends may land almost on the same spot, for example when the row runs beside the
    // outline. A row of length 10 must keep at least 3; the 0.01 limits keep points without a
    // direction away from the angle test.
    if (length <= 0.01 || snapped <= 0.01 || snapped < 0.3 * length)
        return false;
    float angle = geomSegmentAngle10(row->b, row->a, nearB, nearA);
    // Written as a negated range so that a NaN angle is refused as well as a negative one.
    if (!(angle >= 0 && angle < 15.0f))
        return false;
    nearA.kind = row->a.kind;
    nearA.flags = row->a.flags;
    nearB.kind = row->b.kind;
    nearB.flags = row->b.flags;
    row->a = nearA;
    row->b = nearB;
    return true;
}

bool rowsStraight(const std::vector<Row>& rows, size_t first)
{
    // Interleaves the ends of three rows in the order straightWindow expects. The caller must make
    // sure that first + 2 is a valid index.
    PathPoint p[6] = {rows[first].a,     rows[first].b,     rows[first + 1].a,
                      rows[first + 1].b, rows[first + 2].a, rows[first + 2].b};
    return straightWindow(p);
}

std::vector<PointF> flatPointsF(const Path* path)
{
    std::vector<PointF> out;
    int closed = 0, count = 0;
    PointF* points = path ? pathFlatPointsF(path, &closed, &count) : nullptr;
    if (points)
        out.assign(points, points + count);
    // The flattened array is heap memory owned by this function. It is released after the copy,
    // and free accepts null when there was no path or no result.
    free(points);
    return out;
}

std::vector<PathPoint> flatPoints(const Path* path)
{
    std::vector<PathPoint> out;
    int closed = 0, count = 0;
    PathPoint* points = path ? pathFlatPoints(path, &closed, &count) : nullptr;
    if (points)
        out.assign(points, points + count);
    free(points);
    return out;
}

} // namespace

Path* stitchColumnRows(const PathPoint* points, int32_t count, const PathPoint* outline1, int32_t count1,
                       const PathPoint* outline2, int32_t count2)
{
    // The run must start with a column start and finish with a column end, and its first point
    // must lie on a side, because that side decides which one leads each row.
    if (!points || count < 1 || !(points[0].flags & kRespaceColumnStart) ||
        !(points[count - 1].flags & kRespaceColumnEnd) || !respaceIsSide(points[0]))
        return nullptr;
    RespacePredicate first = respaceIsSideA(points[0]) ? respaceIsSideA : respaceIsSideB;
    RespacePredicate second = first == respaceIsSideA ? respaceIsSideB : respaceIsSideA;
    std::vector<Row> rows;
    // Sliding window of three rows, as indices into points: even slots hold the leading side, odd
    // slots the other. k is the number of filled slots.
    int32_t w[6];
    int32_t k = 0;
    bool firstWindow = true;
    int32_t rowStart = -1;
    PathPoint p[6];
    for (int32_t i = 0; i < count; ++i) {
        if (first(points[i])) {
            // Two points in succession on the same side break the alternation. The window is
            // dropped together with this point and refills from the next leading-side point.
            if (k % 2 == 1) {
                k = 0;
                continue;
            }
            // A full window gives up its oldest row to make room for the next one.
            if (k == 6) {
                for (int j = 0; j < 4; ++j)
                    w[j] = w[j + 2];
                k = 4;
            }
        } else if (second(points[i])) {
            if (k % 2 == 0) {
                k = 0;
                continue;
            }
        } else {
            // Points on neither side are skipped without disturbing the window, though they still
            // count in the index distances below.
            continue;
        }
        w[k++] = i;
        if (k < 6)
            continue;
        // The first full window is never evaluated and its first row is discarded. The earliest
        // row that can be output is therefore the second one, and a run with fewer than 8 side
        // points gives no guide.
        if (firstWindow) {
            firstWindow = false;
            for (int j = 0; j < 4; ++j)
                w[j] = w[j + 2];
            k = 4;
            continue;
        }
        for (int j = 0; j < 6; ++j)
            p[j] = points[w[j]];
        if (rowStart < 0) {
            // The first output row is the window's first if the column runs straight there,
            // otherwise its middle row.
            bool straight = straightWindow(p);
            int32_t a = straight ? w[0] : w[2], b = straight ? w[1] : w[3];
            rows.push_back({points[a], points[b], false});
            rowStart = a;
            continue;
        }
        // Keeps output rows at least 5 points apart, whatever the shape does.
        if (w[2] - rowStart < 5)
            continue;
        double d02 = stitchPointDistance(p[0], p[2]), d13 = stitchPointDistance(p[1], p[3]);
        double d24 = stitchPointDistance(p[2], p[4]), d35 = stitchPointDistance(p[3], p[5]);
        // Compares how the two sides advance before and after the middle row. Steps of 4 and 4
        // followed by 4 and 8 give ratios 1 and 0.5, so h is about 2 and a row is set. The small
        // constants prevent division by zero.
        double h = (d02 / (d13 + 0.00001)) / ((d24 / (d35 + 0.00001)) + 0.00001);
        // While the ratio stays between 0.7 and 1.4 the row is redundant, but after 21 points one
        // is set anyway.
        if (h >= 0.7 && h <= 1.4 && w[2] - rowStart < 21)
            continue;
        rows.push_back({points[w[2]], points[w[3]], false});
        rowStart = w[2];
    }
    if (rows.empty())
        return nullptr;
    // k is 6 only if the run ended on a complete row. A straight ending then also gets its last
    // row, which the loop never outputs because it takes middle rows.
    if (k == 6) {
        for (int j = 0; j < 6; ++j)
            p[j] = points[w[j]];
        if (straightWindow(p))
            rows.push_back({points[w[4]], points[w[5]], false});
    }

    if (outline1 && count1 > 0) {
        const bool two = outline2 && count2 > 0;
        bool keptOrder = true;
        for (Row& row : rows) {
            bool order = true;
            row.failed = two ? !snapToTwo(&row, outline1, count1, outline2, count2, &order)
                             : !snapToOne(&row, outline1, count1);
            if (two && !row.failed)
                keptOrder = order;
        }
        if (two && count2 > 1) {
            // The paired first points and paired last points of the outlines become the end rows,
            // so both outlines have to run in the same direction.
            Row head{outline1[0], outline2[0], false},
                tail{outline1[count1 - 1], outline2[count2 - 1], false};
            if (!keptOrder) {
                std::swap(head.a, head.b);
                std::swap(tail.a, tail.b);
            }
            rows.insert(rows.begin(), head);
            rows.push_back(tail);
            // Counted in points: three rows make six. A stitch row next to an end row is dropped
            // when it lies on a straight stretch between its neighbours.
            if (rows.size() * 2 > 5) {
                if (rowsStraight(rows, 0))
                    rows.erase(rows.begin() + 1);
                // The size is tested again because the first removal may have left only two rows.
                if (rows.size() >= 3 && rowsStraight(rows, rows.size() - 3))
                    rows.erase(rows.end() - 2);
            }
        }
    }
    std::vector<PathPoint> out;
    for (const Row& row : rows) {
        if (row.failed)
            continue;
        out.push_back(row.a);
        out.push_back(row.b);
    }
    if (out.size() < 2)
        return nullptr;
    return pathFromPoints(out.data(), static_cast<int32_t>(out.size()), 1003, 0);
}

// Picks the segment with the largest area towards the chord between the first and last point: mean
// distance times length. A segment of length 10 at distance 4 scores 40 and beats one of length 2
// at distance 9, which scores 18. If all points lie on the chord, every score is 0 and the result
// is null. The caller owns the returned path.
Path* widestSegment(const PointF* points, int32_t count)
{
    if (!points || count < 3)
        return nullptr;
    PointF a = points[0], b = points[count - 1];
    double best = 0;
    int32_t bestIndex = -1;
    for (int32_t i = 0; i + 1 < count; ++i) {
        PointF p = points[i], q = points[i + 1];
        PointF cp = geomClosestOnSegment(a, b, p), cq = geomClosestOnSegment(a, b, q);
        double dp = std::hypot(static_cast<double>(p.x) - cp.x, static_cast<double>(p.y) - cp.y);
        double dq = std::hypot(static_cast<double>(q.x) - cq.x, static_cast<double>(q.y) - cq.y);
        double length = std::hypot(static_cast<double>(q.x) - p.x, static_cast<double>(q.y) - p.y);
        double score = (dp + dq) * length / 2;
        if (score > best) {
            best = score;
            bestIndex = i;
        }
    }
    if (bestIndex < 0)
        return nullptr;
    return pathFromPointsF(points + bestIndex, 2, 1003, 0);
}

int32_t guideAddEndRows(Path* guide, const Path* outline)
{
    if (!guide || guide->count < 2 || !outline)
        return 0;
    std::vector<PointF> ring = flatPointsF(outline);
    if (ring.size() < 3)
        return 0;
    const PathPoint* g = guide->points;
    // Index of the last complete pair; a trailing odd point is ignored. With 7 points, 7 / 2 = 3
    // pairs and the last one starts at 4.
    int32_t last = (guide->count / 2 - 1) * 2;
    PointF cuts[4] = {
        {g[0].x, g[0].y}, {g[1].x, g[1].y}, {g[last].x, g[last].y}, {g[last + 1].x, g[last + 1].y}};
    PointF *rail1 = nullptr, *rail2 = nullptr, *chords = nullptr, *cap1 = nullptr, *cap2 = nullptr;
    int rail1Count = 0, rail2Count = 0, chordsCount = 0, cap1Count = 0, cap2Count = 0;
    int32_t added = 0;
    // Cuts the outline along the guide's first and last rows. Only the two end caps are used; the
    // other pieces are just released below.
    if (outlineSplitByCuts(ring.data(), static_cast<int>(ring.size()), cuts, 4, &rail1, &rail1Count, &rail2,
                           &rail2Count, &chords, &chordsCount, &cap1, &cap1Count, &cap2, &cap2Count)) {
        for (int piece = 0; piece < 2; ++piece) {
            const PointF* cap = piece == 0 ? cap1 : cap2;
            int capCount = piece == 0 ? cap1Count : cap2Count;
            // Two points are a bare edge without any bulge, so the cap offers no further row.
            if (!cap || capCount <= 2)
                continue;
            Path* row = widestSegment(cap, capCount);
            if (row && pathAppendPath(guide, row))
                ++added;
            pathFree(row);
        }
    }
    free(rail1);
    free(rail2);
    free(chords);
    free(cap1);
    free(cap2);
    return added > 0;
}

// Fallback when the stitches give no guide. Anything other than one or two live outlines gives
// null, as does a pair reported with status 1. The caller owns the returned node.
PathNode* guideFromOutlines(ItemList* outlines)
{
    const int n = nodeListCountLive(outlines);
    if (n == 1)
        return punchFindColumnPath(nodeListNthLive(outlines, 0)->path);
    if (n == 2) {
        int status = 0;
        PathNode* pair = outlinePairFromOutlines(nodeListNthLive(outlines, 0)->path,
                                                 nodeListNthLive(outlines, 1)->path, &status);
        if (pair && status == 1) {
            nodeFree(pair);
            return nullptr;
        }
        return pair;
    }
    return nullptr;
}

PathNode* stitchColumnGuide(EngObject* object, ItemList* outlines)
{
    Path *path1 = nullptr, *path2 = nullptr;
    nodeListGetOutlines(outlines, &path1, &path2);
    std::vector<PathPoint> o1 = flatPoints(path1), o2 = flatPoints(path2);
    ItemList* runs = stitchSplitRuns(object, 1.0f, 1.0f, 1.0f, 1.0f);
    if (!runs)
        return nullptr;
    Path* rows = nullptr;
    int16_t colour = 0;
    bool failed = false;
    for (EngObject* run = static_cast<EngObject*>(listFirst(runs, nullptr)); run && !failed;
         run = static_cast<EngObject*>(listNext(runs, nullptr))) {
        if (!objIsType2040(run))
            continue;
        Path* joined = pathListJoin(run->primary->paths);
        if (!joined)
            continue;
        colour = joined->attribute;
        // Empty outlines are passed as null, which makes stitchColumnRows skip the snapping or use
        // only one outline.
        Path* runRows = stitchColumnRows(joined->points, joined->count, o1.empty() ? nullptr : o1.data(),
                                         static_cast<int32_t>(o1.size()), o2.empty() ? nullptr : o2.data(),
                                         static_cast<int32_t>(o2.size()));
        pathFree(joined);
        if (runRows && runRows->count > 1) {
            if (!rows) {
                // The first result becomes the collecting path. Clearing runRows keeps the
                // pathFree below from releasing it.
                rows = runRows;
                runRows = nullptr;
            } else if (!pathAppendPath(rows, runRows)) {
                failed = true;
            }
        }
        pathFree(runRows);
    }
    objListFree(runs, stitchFreeObjectItem);
    if (failed || !rows) {
        pathFree(rows);
        return nullptr;
    }
    // With two outlines stitchColumnRows has already added the end rows, so only a single outline
    // needs them here.
    if (path1 && !path2)
        guideAddEndRows(rows, path1);
    rows->type = 1003;
    rows->attribute = colour;
    // The node receives a copy, so the collected path is still released here.
    PathNode* node = nodeNewFromPathCopy(rows);
    pathFree(rows);
    return node;
}

EngObject* objFromRunPath(DesignRecord* design, const Path* path)
{
    EngRect rect;
    StitchParams* params = design ? designParamsForType(design, 2040) : nullptr;
    if (!path || !params || !rectOfPath(&rect, const_cast<Path*>(path)))
        return nullptr;
    // Each allocation is attempted only if the one before succeeded, so testing paths alone covers
    // the whole chain. The part is not yet attached to the object at that point and has to be
    // freed separately.
    ObjectPart* part = partNew();
    EngObject* object = part ? objNew() : nullptr;
    Path* copy = object ? pathCopy(path, nullptr) : nullptr;
    ItemList* paths = copy ? pathListNew(copy) : nullptr;
    if (!paths) {
        pathFree(copy);
        objFree(object);
        partFree(part);
        return nullptr;
    }
    part->type = 2040;
    part->colour = path->attribute;
    part->attribute = path->attribute;
    part->params = *params;
    part->params.splitLongStitches = 0;
    part->params.mode = 0;
    part->rect = rect;
    part->paths = paths;
    object->primary = part;
    return object;
}

EngObject* objRecognised(DesignRecord* design, EngObject* working, ItemList* outlines, int32_t kind, float b,
                         float d, float c, float e, float f, float g)
{
    PathPoint entry, exit;
    if (!design || !working || !outlines || !objEndPoints(working, &entry, &exit))
        return nullptr;
    // The colours are synchronised on a throwaway copy so that working stays unchanged; only the
    // low byte of the colour is kept.
    EngObject* copy = objCopy(working);
    if (!copy)
        return nullptr;
    objSyncPartColors(copy);
    const int16_t colour =
        static_cast<int16_t>((copy->primary ? copy->primary->colour : copy->secondary->colour) & 0xFF);
    objFree(copy);

    const int32_t type = kind == 1 ? 2018 : kind == 2 ? 2022 : 2002;
    const StitchParams* base = designParamsForType(design, type);
    if (!base)
        return nullptr;
    StitchParams params = *base;
    // An estimate below its threshold counts as missing and leaves the design's default in place.
    // Spacing must be positive, while the values tested against -0.01 may also be 0.
    if (b > 0.01f)
        params.spacing = b;
    if (kind <= 0) {
        if (d > -0.01f) {
            // Reverses the sense of rotation and brings the angle into one turn: 30 becomes -30
            // and then 330. The test for 0 turns a negative zero into a plain one.
            double angle = std::fmod(-static_cast<double>(d), 360.0);
            if (angle < 0)
                angle += 360.0;
            params.angle = static_cast<float>(angle == 0 ? 0.0 : angle);
        }
        if (c > -0.01f)
            params.stitchLength = c;
        if (e > -0.01f)
            params.staggerCount = static_cast<int16_t>(roundHalfAway(e));
    } else if (kind == 2) {
        // Kind 2 takes its stagger count from f, whereas the fill branch above uses e.
        if (c > -0.01f)
            params.stitchLength = c;
        if (f > -0.01f)
            params.staggerCount = static_cast<int16_t>(roundHalfAway(f));
        if (g > -0.01f)
            params.extraLength2 = g;
    } else {
        // For kind 1 the stitch length estimate only decides whether long stitches are split; its
        // value is not stored.
        params.splitLongStitches = c >= -0.01f ? 1 : 0;
    }
    if (!paramsValidate(design, type, &params))
        return nullptr;

    PathNode* guide = nullptr;
    if (kind == 1 || kind == 2) {
        // The guide may still be null after both attempts, and the object is then built without
        // one.
        guide = stitchColumnGuide(working, outlines);
        if (!guide)
            guide = guideFromOutlines(outlines);
    }
    ObjectPart* part = partNew();
    EngObject* object = part ? objNew() : nullptr;
    ItemList* shared = object ? listNew(nullptr) : nullptr;
    bool ok = shared != nullptr;
    // Lists the same nodes, not copies. The object is marked below as not owning them, so the
    // caller must keep outlines alive as long as the object.
    for (PathNode* n = static_cast<PathNode*>(listFirst(outlines, nullptr)); n && ok;
         n = static_cast<PathNode*>(listNext(outlines, nullptr)))
        ok = listAppend(shared, n) != 0;
    ItemList* markers = ok ? markerListNew(&entry, &exit, guide) : nullptr;
    if (!markers || listCount(shared, nullptr) == 0) {
        listDestroy(markers, nullptr);
        listDestroy(shared, nullptr);
        nodeFree(guide);
        objFree(object);
        if (!object)
            partFree(part);
        return nullptr;
    }
    part->type = type;
    part->colour = colour;
    part->attribute = colour;
    part->params = params;
    object->primary = part;
    object->outlines = shared;
    object->ownsOutlines = 0;
    object->refNodes = markers;
    return object;
}

int32_t stitchRecognize(DesignRecord* design, EngObject* object, const PathPoint* seed, int32_t* found)
{
    if (found)
        *found = 0;
    StitchEstimates est;
    if (!design || !object || !stitchEstimate(object, &est))
        return 0;
    float pen = est.b;
    // Column kinds are traced with a wider pen: a b of 4 gives 6.
    if (est.kind == 1 || est.kind == 2)
        pen *= 1.5f;
    int32_t picked = 0;
    Path* run = nullptr;
    ItemList* outlines =
        traceStitchRegion(design, object, pen, seed, nullptr, &picked, found ? &run : nullptr);
    if (!outlines)
        return 0;
    EngObject* working = nullptr;
    // When the trace returned a run, only that run is recognised. Its own estimates replace the
    // first ones if they can be made; otherwise those of the whole object stay in force.
    if (found && run) {
        working = objFromRunPath(design, run);
        StitchEstimates second;
        if (working && stitchEstimate(working, &second))
            est = second;
    } else {
        working = objCopy(object);
    }
    pathFree(run);
    if (!working) {
        nodeListFree(outlines, stitchFreeNodeItem);
        return 0;
    }
    // A column guide needs one or two outlines, so kind 2 with more of them is rebuilt as a fill,
    // type 2002. This must precede objRecognised, which derives type and parameters from the kind.
    if (est.kind == 2 && nodeListCountLive(outlines) > 2)
        est.kind = 0;
    EngObject* result =
        objRecognised(design, working, outlines, est.kind, est.b, est.d, est.c, est.e, est.f, est.g);
    objFree(working);
    if (!result) {
        nodeListFree(outlines, stitchFreeNodeItem);
        return 0;
    }
    // Stores the source object's position counted from 1, so the first object gives 1, and -1 if
    // it is not in the design's list.
    int32_t index = design->objects ? listIndexOf(design->objects, nullptr, object) : -1;
    result->extra2 = index >= 0 ? index + 1 : -1;
    // The previous edit is replaced only now that the new object exists, so a failure above leaves
    // it untouched. The old object goes before the old nodes, since it may still list them. The
    // design then owns both result and outlines.
    objFree(design->editObject);
    design->editObject = result;
    nodeListFree(design->editNodes, stitchFreeNodeItem);
    design->editNodes = outlines;
    if (found)
        *found = picked;
    return 1;
}
