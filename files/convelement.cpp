#include "files/convelement.h"

#include <cmath>

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "engine/records/design.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

namespace
{
int traceNone(const char*, ...)
{
    return 0;
}

ConvTraceFn gTrace = traceNone;

// Points [first, first + n) of the converted array as a new array (indices taken modulo count,
// so a closed path's piece can start at its last point).
CPointD* copyRange(const CPointD* pts, int count, int first, int n)
{
    CPointD* out = new CPointD[n];
    for (int i = 0; i < n; i++)
        out[i] = pts[(first + i) % count];
    return out;
}

// One element of a segment kind over the given points, taking the array over; null (array
// deleted, trace written) for an unknown kind.
CElement* makeSegment(unsigned kind, CPointD* pts, int n, bool closed)
{
    if (kind == 0)
        return closed ? new CPlygon(pts, n) : new CPly(pts, n);
    if (kind == 1 || kind == 2) {
        CCurve* c = closed ? new CClsCurve() : new CCurve();
        WORD k = c->GetKind() & (WORD)~ELEKIND_THROUGH_KNOTS;
        c->SetKind(kind == 2 ? (WORD)(k | ELEKIND_THROUGH_KNOTS) : k);
        c->SetKnots(n, pts);
        return c;
    }
    delete[] pts;
    convTrace(kConvTraceSegmentKind);
    return nullptr;
}

// Appends the open piece of points [from, to] (closed paths may wrap: from > to) to the list.
// Pieces of one point add no length and are left out.
void addPiece(CDudList* pieces, unsigned kind, const CPointD* pts, int n, int from, int to)
{
    int len = (to - from + n) % n + 1;
    if (len < 2)
        return;
    CElement* e = makeSegment(kind, copyRange(pts, n, from, len), len, false);
    if (e != nullptr)
        pieces->AddTail(e);
}

// A curve path (1007 open, 1008 closed): one element when every point has the same kind, else a
// compound of open pieces cut where the kind changes, consecutive pieces sharing their joint.
// Takes the array over.
CElement* makeCurvePath(const Path* path, CPointD* pts, int n, bool closed)
{
    unsigned k0 = path->points[0].kind;
    int d = 1;
    while (d < n && path->points[d].kind == k0)
        d++;
    if (d == n)
        return makeSegment(k0, pts, n, closed);
    CDudList* pieces = new CDudList();
    // The first piece runs to the first point of another kind (from the last point when closed).
    addPiece(pieces, k0, pts, n, closed ? n - 1 : 0, d);
    int start = d;
    for (int j = d + 1; j < n; j++) {
        unsigned prev = path->points[j - 1].kind;
        if (path->points[j].kind != prev) {
            addPiece(pieces, prev, pts, n, start, j - 1);
            start = j - 1;
        }
    }
    addPiece(pieces, path->points[n - 1].kind, pts, n, start, n - 1);
    delete[] pts;
    if (pieces->GetCount() == 0) {
        delete pieces;
        return nullptr;
    }
    return closed ? new CClsCompound(pieces) : new CCompound(pieces);
}

// A three-point arc; when the points lie on one line (cross product below 0.001 mm²) a curve
// through them instead. Takes the array over.
CElement* makeArc(CPointD* pts)
{
    double cross =
        (pts[1].x - pts[0].x) * (pts[2].y - pts[0].y) - (pts[1].y - pts[0].y) * (pts[2].x - pts[0].x);
    if (std::fabs(cross) < 0.001)
        return makeSegment(2, pts, 3, false);
    CElement* e = new CArc(pts[0], pts[1], pts[2]);
    delete[] pts;
    return e;
}
} // namespace

ConvTraceFn convSetTraceHook(ConvTraceFn hook)
{
    ConvTraceFn previous = gTrace == traceNone ? nullptr : gTrace;
    gTrace = hook != nullptr ? hook : traceNone;
    return previous;
}

void convTrace(int line)
{
    gTrace("qvd: %s (%d) , ZuvoToDud error, maybe some obj or sti hasn't been translated.\n",
           "WVESK95_STI_HDR", line);
}

int convNodeToElementAt(double flipHeight, CDudList* list, PathNode* node)
{
    Path* path = node != nullptr ? node->path : nullptr;
    if (list == nullptr || path == nullptr || path->points == nullptr || path->count <= 0)
        return 0;
    int type = path->type;
    int n = path->count;
    // Ellipses and arcs read two and three points: a shorter path has nothing to make.
    bool known = (type >= 1005 && type <= 1008) || (type == 1011 && n >= 2) || (type == 1024 && n >= 3);
    if (!known) {
        convTrace(kConvTracePathType);
        return 0;
    }
    CPointD* pts = new CPointD[n];
    for (int i = 0; i < n; i++) {
        PathPoint p = path->points[i];
        pts[i] = CPointD(p.x / 10.0, (flipHeight - p.y) / 10.0);
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) {
            delete[] pts;
            return 0;
        }
    }
    CElement* e = nullptr;
    switch (type) {
    case 1005:
        e = new CPly(pts, n);
        break;
    case 1006:
        e = new CPlygon(pts, n);
        break;
    case 1007:
    case 1008:
        e = makeCurvePath(path, pts, n, type == 1008);
        break;
    case 1011:
        e = new CEllipse(pts[0], pts[1]);
        delete[] pts;
        break;
    default:
        e = makeArc(pts);
        break;
    }
    if (e == nullptr)
        return 0;
    e->ComputeBoundingBox();
    int colour = path->attribute;
    if (colour >= 0 && colour <= 31)
        e->SetColor((UINT)colour);
    list->AddTail(e);
    return 1;
}

int convNodeToElement(const DesignRecord* record, CDudList* list, PathNode* node)
{
    if (record == nullptr)
        return 0;
    return convNodeToElementAt((double)record->height, list, node);
}
