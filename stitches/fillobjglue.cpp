/*
 * Converts stitch objects, outlines and patterns into engine records, runs an area generator on
 * them and writes the points back as knots. Engine y runs against design y, so each function takes
 * glueDesignHeight once and uses that height in both directions. Engine memory goes back through
 * std::free or the matching list and object functions, while knot arrays come from array new and
 * are handed to SetKnots. Return codes differ: 1 is success for the pattern, part and cross
 * functions, failure is 0 or -1 depending on the function, and the motif function passes on the
 * result of glueTakeRuns.
 */
#include "stitches/fillobjglue.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "elements/dudlist.h"
#include "elements/geomhelp.h"
#include "elements/rectd.h"
#include "engine/areas/fillscan.h"
#include "engine/areas/gridwalkfill.h"
#include "engine/areas/motiffill.h"
#include "engine/areas/objectfill.h"
#include "engine/records/block.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "files/convelement.h"
#include "files/convrecord.h"
#include "ornaments/fillpattern.h"
#include "stitches/fillglue.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/glue.h"
#include "stitches/zuvotodud.h"

namespace
{
// Null elements are skipped, and a null source list gives an empty node list. Null comes back only
// when the list itself cannot be made, and the caller frees the result.
ItemList* nodesOf(CDudList* elements, double height)
{
    ItemList* list = nodeListNew(NULL);
    if (list == NULL || elements == NULL)
        return list;
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)elements->GetNext(pos);
        if (e != NULL)
            convElementAppend(e, list, height);
    }
    return list;
}

// Each stitch of the Path longer than the maximum (engine units) cut into equal pieces along its
// line: the motif fill walks the outline from vertex to vertex, and a long edge would otherwise be
// one long stitch. False when memory runs out (the Path unchanged).
bool splitLongStitches(Path* path, float maxLength)
{
    // Nothing to cut counts as success. The negated test also catches a NaN limit, and a limit of
    // zero would otherwise be a divisor below.
    if (path == NULL || path->points == NULL || path->count < 2 || !(maxLength > 0))
        return true;
    std::vector<PathPoint> out;
    try {
        out.reserve((size_t)path->count);
        out.push_back(path->points[0]);
        for (int32_t i = 1; i < path->count; i++) {
            const PathPoint a = path->points[i - 1], b = path->points[i];
            // A stitch of length 25 with a limit of 10 gives ceil(2.5) = 3 pieces, so points are
            // added at 1/3 and 2/3. A zero length gives 0 pieces: nothing is added, and the
            // repeated point stays.
            const double pieces = std::ceil(std::hypot(b.x - a.x, b.y - a.y) / maxLength);
            for (int j = 1; j < pieces; j++) {
                const double t = j / pieces;
                // An added point takes the kind of the point where the stitch starts.
                out.push_back(
                    PathPoint{(float)(a.x + (b.x - a.x) * t), (float)(a.y + (b.y - a.y) * t), a.kind, 0});
            }
            out.push_back(b);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Equal sizes mean that no stitch was too long, so the existing array can stay.
    if ((size_t)path->count == out.size())
        return true;
    // Allocated with malloc because the array of a Path is released with std::free. The old array
    // goes only once the new one is filled, which keeps the Path intact on failure.
    PathPoint* points = (PathPoint*)std::malloc(sizeof(PathPoint) * out.size());
    if (points == NULL)
        return false;
    std::memcpy(points, out.data(), sizeof(PathPoint) * out.size());
    std::free(path->points);
    path->points = points;
    path->count = path->capacity = (int32_t)out.size();
    return true;
}

// The points in millimetres (array new); null when there are none.
CPointD* toDesign(const PointF* pts, int n, double height)
{
    CPointD* out = NULL;
    if (n <= 0 || pts == NULL || !geomTenthsToPoints(n, pts, &out, height))
        return NULL;
    return out;
}
} // namespace

// Fills the regions of several patterns into one engine object built from their common owner. Each
// result is put back into the object before the next pattern runs, and the last one becomes the
// owner's new top stitches. The owner is changed only at the very end, so a failure leaves its
// knots alone.
int fillGlueMultiPatterns(CDudList* list)
{
    if (list == NULL || list->IsEmpty())
        return 0;
    double height = glueDesignHeight();
    CStitch_Fill* owner = NULL;
    EngObject* e = NULL;
    PointF* r = NULL;
    int w = 0;
    bool ok = true;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL && ok;) {
        CObject* entry = list->GetNext(pos);
        if (entry == NULL)
            continue;
        CStitch_Special_MultiPattern* mp = DYNAMIC_DOWNCAST(CStitch_Special_MultiPattern, entry);
        // The entries must all be multi-pattern objects of one owner, since a single engine object
        // and a single knot array serve the whole list.
        if (mp == NULL || mp->GetOwner() == NULL || (owner != NULL && mp->GetOwner() != owner)) {
            ok = false;
            break;
        }
        if (owner == NULL) {
            owner = mp->GetOwner();
            e = convElementToEngine(owner, height);
            if (e == NULL) {
                ok = false;
                break;
            }
        }
        CDudList* region = mp->CElement::GetAttachedList();
        // A pattern without a region is passed over and the previous result stays current. If no
        // entry has a region, r stays null and the function returns 0.
        if (region == NULL || region->IsEmpty())
            continue;
        BlockPattern* b = fillGluePatternOf(mp->GetFillPattern());
        ItemList* nodes = b != NULL ? nodesOf(region, height) : NULL;
        if (b == NULL || nodes == NULL) {
            blockPatternFree(b);
            nodeListFree(nodes, glueFreeNode);
            ok = false;
            break;
        }
        // Hands the stitches made so far to the primary part, so the next generator call works on
        // an object that holds them. Without this step they would be lost, because r is replaced
        // by each call.
        if (r != NULL) {
            partSetStitchRun(e->primary, NULL, NULL, (float)stiEngineLength(owner->StitchLength), r, w,
                             (int16_t)owner->GetColor());
            std::free(r);
            r = NULL;
        }
        w = fillGenerateObject(e, nodes, b->width, b->rowCount, b->rowPoints, b->rowStart, b->needleX,
                               mp->ShortStitchOption ? 1 : 0, &r);
        nodeListFree(nodes, glueFreeNode);
        blockPatternFree(b);
        if (w <= 0 || r == NULL)
            ok = false;
    }
    objFree(e);
    CPointD* top = ok ? toDesign(r, w, height) : NULL;
    std::free(r);
    if (top == NULL)
        return 0;
    // The owner's leading underlay stays in front of the new top stitches.
    int count = owner->CPly::GetKnotCount();
    const CPointD* old = owner->GetKnotArray();
    int k = 0;
    // Counts only the unbroken run at the front. With the attributes underlay, underlay, top,
    // underlay, k becomes 2 and the last underlay knot is dropped with the old top stitches.
    while (k < count && old != NULL && (owner->GetAttribute(k) & STI_ATTR_UNDERLAY) != 0)
        k++;
    CPointD* knots = new CPointD[k + w];
    // The parentheses zero the array, so the new top stitches carry no attribute bits, the
    // underlay bit included.
    DWORD* words = new DWORD[k + w]();
    // The old knots and attributes are read before SetKnots replaces them.
    for (int i = 0; i < k; i++) {
        knots[i] = old[i];
        words[i] = owner->GetAttribute(i);
    }
    for (int i = 0; i < w; i++)
        knots[k + i] = top[i];
    delete[] top;
    owner->SetKnots(k + w, knots);
    owner->SetAttributes(words, k + w);
    return 1;
}

// Regenerates a tatami fill held as the first member together with its parts, the remaining
// members. A fill of another class, or one without a member list, needs no work here and returns
// 1; fewer than two members return 0.
int fillGlueParts(CStitch_Fill* fill)
{
    if (fill == NULL)
        return 0;
    CStitch_Fill_Fill* tatami = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, fill);
    CDudList* members = fill->GetMemberList();
    if (tatami == NULL || members == NULL)
        return 1;
    if (members->GetCount() < 2)
        return 0;
    // Borrows the member pointers for the call. The list is emptied below with RemoveAll, which
    // does not delete the elements, since they still belong to the member list.
    CDudList rest;
    POSITION pos = members->GetHeadPosition();
    CStitch* first = (CStitch*)members->GetNext(pos);
    while (pos != NULL)
        rest.AddTail(members->GetNext(pos));
    CDudList* out = NULL;
    int r = fillGluePartsEngine(first, fill->CElement::GetAttachedList(), fill->GetPartGuides(), &rest, &out);
    rest.RemoveAll();
    if (r != 1)
        return 0;
    // The guides stay the same; the new list of part outlines is handed over and not freed here.
    fill->SetPartLists(fill->GetPartGuides(), out);
    return 1;
}

// Builds one engine object from the first fill and its sources, then generates each part inside
// the outlines of its guide. The node returned for a part joins the object's outlines just before
// the next part, so the order of the parts affects the result. At the end the whole object is
// collected as the stitches of the first fill. On failure that fill keeps its knots, but parts
// already processed have their new ones.
int fillGluePartsEngine(CStitch* first, CDudList* sources, CDudList* guides, CDudList* parts, CDudList** out)
{
    if (out != NULL)
        *out = NULL;
    CStitch_Fill_Fill* f = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, first);
    // A null source list is accepted, but one that is present and empty is an error.
    if (f == NULL || (sources != NULL && sources->IsEmpty()))
        return -1;
    if (guides == NULL && parts == NULL)
        return 1;
    // Guides and parts are paired by position. The loop takes one guide for each part without
    // looking for the end of the list, so it relies on this test.
    if (stitchListCount(guides) != stitchListCount(parts))
        return -1;
    // The parts come from loaded member groups, which may hold any stitch object: each must be a
    // fill bleeds object before anything changes.
    std::vector<CStitch_Fill_FillBleeds*> bleeds;
    if (parts != NULL)
        for (POSITION pos = parts->GetHeadPosition(); pos != NULL;) {
            CObject* entry = parts->GetNext(pos);
            CStitch_Fill_FillBleeds* p = DYNAMIC_DOWNCAST(CStitch_Fill_FillBleeds, entry);
            if (p == NULL)
                return -1;
            bleeds.push_back(p);
        }
    double height = glueDesignHeight();
    EngObject* e = convElementToEngine(f, height);
    if (e == NULL)
        return -1;
    e->ownsOutlines = 1;
    if (e->outlines == NULL)
        e->outlines = nodeListNew(NULL);
    if (sources != NULL)
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;) {
            CElement* s = (CElement*)sources->GetNext(pos);
            if (s != NULL)
                convElementAppend(s, e->outlines, height);
        }
    // Serves two purposes in turn: it holds one borrowed guide during conversion, then receives
    // the element made from the part's node.
    CDudList t;
    CDudList* d = out != NULL ? new CDudList : NULL;
    PathNode* pending = NULL;
    bool ok = e->outlines != NULL;
    POSITION gpos = guides != NULL ? guides->GetHeadPosition() : NULL;
    for (size_t i = 0; ok && i < bleeds.size(); i++) {
        CStitch_Fill_FillBleeds* p = bleeds[i];
        t.AddTail(guides->GetNext(gpos));
        PointF* pts = NULL;
        int total = 0;
        ok = glueOutlinesToEngine(&t, &pts, NULL, NULL, &total) != 0;
        // Emptied before it is used again, so that its head is then the new element and not the
        // guide.
        t.RemoveAll();
        if (!ok)
            break;
        // Adds the node of the previous part. A successful append passes the node to the list;
        // otherwise it is freed here. Clearing the pointer afterwards prevents a second free after
        // the loop.
        if (pending != NULL && !listAppend(e->outlines, pending))
            nodeFree(pending);
        pending = NULL;
        PointF* band = NULL;
        int n = fillGenerateFillFill(total, pts, p->BleedsPercentA, p->BleedsPercentB,
                                     (int16_t)p->BleedDirection, &band, e, &pending);
        delete[] pts;
        CPointD* knots = n >= 1 ? toDesign(band, n, height) : NULL;
        std::free(band);
        if (knots == NULL) {
            ok = false;
            break;
        }
        p->SetKnots(n, knots);
        // Must follow SetKnots, since both points are read from the new knots.
        p->Entry().SetPoint(p->GetFirstPoint());
        p->Exit().SetPoint(p->GetLastPoint());
        // The part keeps its own EndAtExit and bleeds.
        stiParamsCopyShared({&kFillParams, &kFillFillParams}, f, {&kFillParams, &kFillBleedsParams}, p,
                            {"EndAtExit"});
        p->SetStitchLengthFlag(f->GetStitchLengthFlag());
        p->SetEndMode(f->GetEndMode());
        if (d != NULL) {
            // The height is scaled to engine units, ten to a design unit, so 100 is passed as
            // 1000. The element moves from the working list to the result list.
            ok = convNodeToElementAt(height * 10, &t, pending) > 0;
            if (ok)
                d->AddTail(t.RemoveHead());
        }
    }
    // The node of the last part has no following part to join, so it is released here, as is one
    // left over after a failure.
    nodeFree(pending);
    PointF* all = NULL;
    // The first call only counts points, the second also returns them. The underlay points are
    // taken to lie at the front: with u = 3 and total = 10, knots 0 to 2 get the underlay bit
    // below.
    int u = ok ? convCollectStitchPoints(e, 1, NULL) : 0;
    int total = ok ? convCollectStitchPoints(e, 3, &all) : 0;
    CPointD* knots = total >= 1 ? toDesign(all, total, height) : NULL;
    std::free(all);
    objFree(e);
    if (knots == NULL) {
        // These elements were created here and nobody else holds them, so they are deleted with
        // the list, unlike the borrowed ones above.
        if (d != NULL) {
            d->DeleteAll();
            delete d;
        }
        return -1;
    }
    f->SetKnots(total, knots);
    for (int i = 0; i < u && i < total; i++)
        f->SetAttribute(i, f->GetAttribute(i) | STI_ATTR_UNDERLAY);
    if (out != NULL)
        *out = d;
    return 1;
}

// Missing sources or an empty motif return -1, a failed generation 0. The runs are installed only
// after the long stitches have been cut, so the fill is untouched until then.
int fillGlueMotif(CStitch* obj)
{
    CStitch_Fill_Motif* fill = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, obj);
    CDudList* sources = fill != NULL ? fill->CElement::GetAttachedList() : NULL;
    CDudList* motif = fill != NULL ? fill->GetMotifElements() : NULL;
    if (sources == NULL || sources->IsEmpty() || motif == NULL || motif->IsEmpty())
        return -1;
    double height = glueDesignHeight();
    ItemList* regions = nodesOf(sources, height);

    // The motif's own box: it is flipped about its own height, not the design's, and not moved.
    CDudList* members = new CDudList;
    // The temporary group works on a second list of the same element pointers, which leaves the
    // motif's own list alone.
    members->AppendList(motif);
    CEleGroup group(members);
    CRectD* box = group.ComputeBoundingBox();
    // The absolute difference works whichever way the box is oriented; without a box the height is
    // 0.
    double h = box != NULL ? (box->top > box->bottom ? box->top - box->bottom : box->bottom - box->top) : 0;
    // Detaches the borrowed elements before the group is destroyed, so that it cannot take the
    // motif's elements with it.
    group.RemoveAllMembers();

    std::vector<uint8_t> colours;
    ItemList* paths = glueMotifPaths(motif, h, &colours);
    PointF entry, exit;
    glueEnginePointTo(fill->Entry().GetPoint(), &entry, &height);
    glueEnginePointTo(fill->Exit().GetPoint(), &exit, &height);
    // Turns a setting counted from 1 into 0 to 3: 1 gives 0, 4 gives 3, 5 gives 0 again. The
    // setting must be at least 1, because the C++ remainder keeps its sign and 0 would give -1.
    int arrangement = (fill->MotifArrangement - 1) % 4;
    // The flipped y axis reverses the direction of turning, so 30 degrees becomes 330. An angle of
    // 0 gives 360, hence the normalizing call.
    double angle = 360.0 - fill->Angle;
    geomNormalizeDegrees(&angle);
    float minimum = 0;
    glueStitchLengthLimits(NULL, &minimum);
    ItemList* result = NULL;
    // The generator reads the colour array directly, so an empty one counts as failure like a
    // missing list.
    if (regions != NULL && paths != NULL && !colours.empty())
        result = motifFillGenerateRuns(
            regions, paths, arrangement, 1, entry.x, entry.y, exit.x, exit.y, (float)angle, minimum,
            (float)stiEngineLength(fill->MotifLengthA), (float)stiEngineLength(fill->MotifLengthB),
            (float)stiEngineLength(fill->MotifSize), (float)stiEngineLength(fill->MotifLengthD), 0.5f,
            colours.data(), NULL, NULL, glueFinishNone);
    if (regions != NULL)
        listDestroy(regions, glueFreeNode);
    if (paths != NULL)
        listDestroy(paths, glueFreePath);
    if (result == NULL)
        return 0;
    // The minimum went into the generator; the maximum is applied afterwards, run by run.
    float maxLength = 0;
    glueStitchLengthLimits(&maxLength, NULL);
    for (Path* p = (Path*)listFirst(result, NULL); p != NULL; p = (Path*)listNext(result, NULL))
        if (!splitLongStitches(p, maxLength)) {
            listDestroy(result, glueFreePath);
            return 0;
        }

    int done = glueTakeRuns(fill, result, height);
    listDestroy(result, glueFreePath);
    return done;
}

// Handles only cross objects and only layer 0; anything else returns 0. A return of 1 means the
// layer was passed on, even if the generator made no points.
int fillGlueCross(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* obj, int layer,
                  bool top)
{
    CStitch_Special_Cross* cross = DYNAMIC_DOWNCAST(CStitch_Special_Cross, obj);
    if (cross == NULL || layer != 0)
        return 0;
    FillParams block;
    glueFillParamsDefaults(&block);
    float maxLength, minLength;
    glueStitchLengthLimits(&maxLength, &minLength);
    block.maxStitchLength = maxLength;
    block.minStitchLength = minLength;
    block.rowSpacing = (float)stiEngineLength(cross->Spacing);
    block.angle = (float)cross->Angle;
    block.stitchLength = (float)stiEngineLength(cross->StitchLength);
    // Clamped after the object's values are set and before they are used, because both
    // fillSetParams and the grid parameters below read them from this block.
    glueFillParamsClamp(&block);
    fillSetParams(8, &block, 0, 0, NULL, NULL, NULL, 0, 0);
    std::vector<GridContour> table;
    try {
        table.resize(outlineCount > 0 ? (size_t)outlineCount : 0);
    } catch (...) {
        return 0;
    }
    for (int i = 0; i < outlineCount; i++) {
        // Each entry points into the shared point array without copying, so points must outlive
        // the generator call. With records (start 0, count 5) and (start 5, count 4), the second
        // contour begins at points + 5.
        table[i].points = points + items[i].start;
        table[i].count = items[i].count;
    }
    double height = glueDesignHeight();
    GridWalkParams params;
    params.contours = table.data();
    params.contourCount = outlineCount;
    params.stitchLength = block.stitchLength;
    params.rowSpacing = block.rowSpacing;
    params.angle = block.angle;
    params.start = glueEnginePoint(cross->Entry().GetPoint(), height);
    params.end = glueEnginePoint(cross->Exit().GetPoint(), height);
    int32_t n = 0;
    // The generator reports the number of points through this pointer, so n must stay in scope
    // until it has returned.
    params.count = &n;
    PointF* pts = gridWalkGenerate(params);
    fillGlueTakeLayer(cross, pts, n, height, top, false);
    return 1;
}
