// Rails and rung list from a centre line.
#include "engine/kernels/centrerails.h"

#include "engine/geometry/rails.h"
#include "engine/kernels/guiderungs.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"

#include <cstdlib>

namespace
{

// Spacing of the guide rungs between rails of unequal point counts.
const float kZigzagSpacing = 5.0f;
// Path type of a node holding a rung list.
const int32_t kRungListType = 1003;

} // namespace

PointF* stitchZigzagLists(int32_t typeA, const PointF* a, int32_t nA, int32_t typeB, const PointF* b,
                          int32_t nB, int32_t* count)
{
    if (count)
        *count = 0;
    if (!count || !a || !b || nA < 1 || nB < 1)
        return nullptr;
    // Lists of unequal length have no natural partner point by point, so the rungs come from the
    // guide rungs. count is known to be non-null here, and stitchBetweenLists fills it.
    if (nA != nB)
        return stitchBetweenLists(pathTypeIsClosed(typeA), a, nA, pathTypeIsClosed(typeB), b, nB,
                                  kZigzagSpacing, count, nullptr);
    PointF* rungs = static_cast<PointF*>(malloc((size_t)nA * 2 * sizeof(PointF)));
    if (!rungs)
        return nullptr;
    // With nA = 2 the array becomes a[0], b[0], a[1], b[1] and the count 4, so an even index is on
    // the first list and an odd one on the second.
    for (int32_t i = 0; i < nA; ++i) {
        rungs[2 * i] = a[i];
        rungs[2 * i + 1] = b[i];
    }
    *count = 2 * nA;
    return rungs;
}

int32_t stitchRailsFromCentreLine(float width, float ratio, int32_t mode, const PathNode* centre,
                                  PathNode** railA, PathNode** railB, PathNode** rungs)
{
    // The outputs are cleared before any check, so an early return leaves them null. rungs may be
    // null when no rung list is wanted; railA and railB are required.
    if (railA)
        *railA = nullptr;
    if (railB)
        *railB = nullptr;
    if (rungs)
        *rungs = nullptr;
    if (!centre || !centre->path || !railA || !railB)
        return 0;
    Path* flat = nullptr;
    const Path* line = centre->path;
    if (pathTypeIsShape(line->type)) {
        flat = pathFlatten(line);
        if (!flat)
            return 0;
        line = flat;
    }
    // The rails take the type of the line as flattened: a shape type over plain points would be
    // expanded a second time by whoever reads the rails.
    int32_t type = 0, n = 0;
    int16_t attribute = 0;
    PointF* points = pathToPointsF(line, &type, &attribute, &n);
    // For a shape, line points at flat, so line must not be read after this. For a plain line flat
    // is still null.
    pathFree(flat);
    if (!points || n < 1) {
        free(points);
        return 0;
    }
    PointF* a = nullptr;
    PointF* b = nullptr;
    int32_t nA = 0, nB = 0;
    const int32_t built =
        geomCentreLineToRails(width, ratio, mode, pathTypeIsClosed(type), points, n, &a, &nA, &b, &nB);
    free(points);
    PathNode* nodeA = nullptr;
    PathNode* nodeB = nullptr;
    PointF* list = nullptr;
    int32_t nList = 0;
    bool ok = built && a && b && nA > 0 && nB > 0;
    if (ok) {
        nodeA = nodeNewFromPointsF(a, nA, type, attribute);
        nodeB = nodeNewFromPointsF(b, nB, type, attribute);
        ok = nodeA && nodeB;
    }
    // The rung list is built from the raw arrays a and b, so this must come before they are freed
    // below.
    if (ok && rungs) {
        list = stitchZigzagLists(type, a, nA, type, b, nB, &nList);
        ok = list && nList >= 2;
        if (ok) {
            *rungs = nodeNewFromPointsF(list, nList, kRungListType, attribute);
            ok = *rungs != nullptr;
        }
    }
    free(a);
    free(b);
    free(list);
    // *rungs needs no release here: it is assigned last, and ok is false after that only when it
    // is null.
    if (!ok) {
        nodeFree(nodeA);
        nodeFree(nodeB);
        return 0;
    }
    *railA = nodeA;
    *railB = nodeB;
    return 1;
}
