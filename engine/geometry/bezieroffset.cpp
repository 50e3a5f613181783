#include "engine/geometry/bezieroffset.h"

#include "engine/geometry/bezier.h"

#include <cmath>

namespace
{

struct Vec {
    double x, y;
};

struct Offset {
    PointF point;
    PointF tangent;
};

// Offset point and tangent at t, to the left at distance d (a negative d gives the right side).
Offset offsetAt(const PointF* p0, const PointF* p1, const PointF* p2, double d, double t)
{
    double ax = (double)p0->x - 2.0 * p1->x + p2->x;
    double ay = (double)p0->y - 2.0 * p1->y + p2->y;
    double bx = 2.0 * ((double)p1->x - p0->x);
    double by = 2.0 * ((double)p1->y - p0->y);
    Vec v = {bx + 2.0 * ax * t, by + 2.0 * ay * t}; // P'
    Vec w = {2.0 * ax, 2.0 * ay};                   // P''
    double len = bezierHypot(v.x, v.y);
    if (len == 0.0)
        len = 1.0; // a segment end of zero speed has no normal: the point stays on the curve
    Vec n = {-v.y / len, v.x / len};
    // N' = perp(P'') / |P'| - perp(P') (P' . P'') / |P'|^3, perp the quarter turn (x, y) -> (-y, x).
    double dot = v.x * w.x + v.y * w.y;
    double len3 = len * len * len;
    Vec dn = {-w.y / len + v.y * dot / len3, w.x / len - v.x * dot / len3};
    Offset o;
    o.point.x = (float)(p0->x + bx * t + ax * t * t + d * n.x);
    o.point.y = (float)(p0->y + by * t + ay * t * t + d * n.y);
    o.tangent.x = (float)(v.x + d * dn.x);
    o.tangent.y = (float)(v.y + d * dn.y);
    return o;
}

// Control point of the piece from u to v: where the two tangent lines meet, or the midpoint when they
// are parallel.
PointF controlOf(const Offset& u, const Offset& v)
{
    double x, y;
    const PointF& U = u.point;
    const PointF& V = v.point;
    const PointF& tu = u.tangent;
    const PointF& tv = v.tangent;
    if (geomSolve2x2(tu.y, -(double)tu.x, (double)tu.y * U.x - (double)tu.x * U.y, tv.y, -(double)tv.x,
                     (double)tv.y * V.x - (double)tv.x * V.y, &x, &y) != 0) {
        PointF m = {(float)(((double)U.x + V.x) / 2.0), (float)(((double)U.y + V.y) / 2.0)};
        return m;
    }
    PointF c = {(float)x, (float)y};
    return c;
}

void setPiece(BezierNode* out, int32_t i, const Offset& from, const Offset& to)
{
    PointF c = controlOf(from, to);
    out[i].x = from.point.x;
    out[i].y = from.point.y;
    out[i].cx = c.x;
    out[i].cy = c.y;
}

void setPoint(BezierNode* out, int32_t i, const PointF& p)
{
    out[i].x = p.x;
    out[i].y = p.y;
}

PointF midpoint(float ax, float ay, float bx, float by)
{
    PointF m = {(float)(((double)ax + bx) / 2.0), (float)(((double)ay + by) / 2.0)};
    return m;
}

// Moves the joint out[i + 1] (the apex) to where the piece i crosses the apex normal a second time,
// when it does, and pulls both neighbouring controls to the midpoints toward the new joint.
void refineJoint(BezierNode* out, int32_t i, const Offset& apex)
{
    PointF s = {out[i].x, out[i].y};
    PointF c = {out[i].cx, out[i].cy};
    PointF e = {out[i + 1].x, out[i + 1].y};
    float t1 = 0.0f, t2 = 0.0f;
    if (bezierDirLineParams(&s, &c, &e, &apex.point, apex.tangent.y, -apex.tangent.x, &t1, &t2) != 2)
        return;
    PointF x;
    bezierPoint(&s, &c, &e, t1 < t2 ? t1 : t2, &x);
    out[i + 1].x = x.x;
    out[i + 1].y = x.y;
    PointF before = midpoint(x.x, x.y, s.x, s.y);
    PointF after = midpoint(x.x, x.y, out[i + 2].x, out[i + 2].y);
    out[i].cx = before.x;
    out[i].cy = before.y;
    out[i + 1].cx = after.x;
    out[i + 1].cy = after.y;
}

// 1 when the normal of the apex crosses the segment from the curve point p to its offset point q.
bool apexNormalCrosses(const Offset& apex, const PointF* p, const PointF& q)
{
    PointF x;
    return geomSegmentLineCross(p, &q, &apex.point, apex.tangent.y, -apex.tangent.x, &x) == 0;
}

int32_t offsetSide(const PointF* p0, const PointF* p1, const PointF* p2, double d, BezierNode* out)
{
    Offset o0 = offsetAt(p0, p1, p2, d, 0.0);
    Offset o2 = offsetAt(p0, p1, p2, d, 1.0);
    double tA = 0.0, tB = 0.0;
    int32_t r = bezierApex(p0, p1, p2, &tA, &tB);
    if (r == 1) {
        PointF x;
        if (geomSegmentCrossPoint(p0, &o0.point, p2, &o2.point, &x) == 0)
            return 0;
        setPiece(out, 0, o0, o2);
        setPoint(out, 1, o2.point);
        return 1;
    }
    Offset oa = offsetAt(p0, p1, p2, d, tA);
    if (r == 3 && ((tB > tA && tB > 0.95) || (tB <= tA && (tB == tA || tB < 0.05))))
        r = 2;
    int32_t n = 0;
    if (r == 2) {
        if (!apexNormalCrosses(oa, p0, o0.point)) {
            setPiece(out, n, o0, oa);
            setPoint(out, n + 1, oa.point);
            ++n;
        }
        if (!apexNormalCrosses(oa, p2, o2.point)) {
            setPiece(out, n, oa, o2);
            setPoint(out, n + 1, o2.point);
            ++n;
        }
        return n;
    }
    Offset ob = offsetAt(p0, p1, p2, d, tB);
    if (tB < tA) {
        setPiece(out, 0, o0, ob);
        setPoint(out, 1, ob.point);
        n = 1;
        if (!apexNormalCrosses(oa, p2, o2.point)) {
            setPiece(out, 1, ob, oa);
            setPiece(out, 2, oa, o2);
            setPoint(out, 3, o2.point);
            refineJoint(out, 1, oa);
            n = 3;
        }
        return n;
    }
    if (!apexNormalCrosses(oa, p0, o0.point)) {
        setPiece(out, 0, o0, oa);
        setPiece(out, 1, oa, ob);
        setPoint(out, 2, ob.point);
        refineJoint(out, 0, oa);
        n = 2;
    }
    setPiece(out, n, ob, o2);
    setPoint(out, n + 1, o2.point);
    return n + 1;
}

} // namespace

int32_t bezierOffsetLeft(const PointF* p0, const PointF* p1, const PointF* p2, float d, BezierNode* out)
{
    return offsetSide(p0, p1, p2, d, out);
}

int32_t bezierOffsetRight(const PointF* p0, const PointF* p1, const PointF* p2, float d, BezierNode* out)
{
    return offsetSide(p0, p1, p2, -(double)d, out);
}

int32_t bezierOffsetBoth(const PointF* p0, const PointF* p1, const PointF* p2, float d, BezierNode* left,
                         int32_t* leftCount, BezierNode* right, int32_t* rightCount)
{
    *leftCount = 0;
    *rightCount = 0;
    *leftCount = bezierOffsetLeft(p0, p1, p2, d, left);
    *rightCount = bezierOffsetRight(p0, p1, p2, d, right);
    return (*leftCount > 0 || *rightCount > 0) ? 0 : -1;
}
