/*
 * Distorts the points of a Path in place: a sine bulge inside a circle, a lens inside an ellipse,
 * and a bend that adds a guide curve's height to y. Both lens variants share one setup, which
 * checks the radii and limits the focus, and one test that leaves outside points alone. They turn
 * a point's relative distance from the focus into a new distance by measuring along a quarter
 * ellipse, and each such measurement rewrites one file-wide table. The bend levels guide and path
 * with the same rotation, shifts y, then turns the path back.
 */
#include "engine/geometry/warp.h"

#include "engine/geometry/crossings10.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/records/rect.h"

#include <cmath>
#include <cstdlib>

namespace
{

const double kDegree = 0.017453292519943278;
const float kPi = 3.14159265358979f;

// Cumulative polyline lengths of the quarter ellipse at whole degrees.
float gArcTable[91];

bool usable(const Path* path)
{
    return path != nullptr && path->points != nullptr && path->count >= 1;
}

float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

PathPoint makePoint(float x, float y)
{
    PathPoint p = {x, y, 0, 0};
    return p;
}

struct Lens {
    float cx, cy; // centre
    float rx, ry; // radii
    PathPoint f;  // focus
};

// Common start of the lens warps; false when the ellipse is too small.
bool lensSetup(PathPoint centre, float rx, float ry, float fx, float fy, Lens* lens)
{
    if (rx < 0.01f || ry < 0.01f)
        return false;
    fx = clampf(fx, -0.5f, 0.5f);
    fy = clampf(fy, -0.5f, 0.5f);
    lens->cx = centre.x;
    lens->cy = centre.y;
    lens->rx = rx;
    lens->ry = ry;
    PathPoint f = centre;
    f.x = centre.x + fx * rx;
    f.y = centre.y + fy * ry;
    float ux = (f.x - centre.x) / (rx / 2.0f);
    float uy = (f.y - centre.y) / (ry / 2.0f);
    // The clamps alone allow a focus at the corner of the half-size box. With rx 20, ry 10 and fx
    // = fy = 0.5 the offset (10, 5) gives a sum of 2, so the focus is pulled back toward the
    // centre, to an offset of about (7.07, 3.54).
    if (std::fabs(f.x - centre.x) > rx / 2.0f || std::fabs(f.y - centre.y) > ry / 2.0f ||
        ux * ux + uy * uy > 1.01f) {
        PathPoint m;
        if (geomSegmentMeetsEllipse10(centre, f, centre, rx / 2.0f, ry / 2.0f, &m)) {
            f.x = m.x;
            f.y = m.y;
        } else {
            f.x = centre.x;
            f.y = centre.y;
        }
    }
    lens->f = f;
    return true;
}

bool lensMoves(const Lens& l, float x, float y)
{
    float dx = x - l.cx;
    float dy = y - l.cy;
    // The strict comparison leaves out the ends of both axes, and the negated form also rejects
    // NaN.
    if (!(std::fabs(dx) < l.rx && std::fabs(dy) < l.ry))
        return false;
    return dx * dx / (l.rx * l.rx) + dy * dy / (l.ry * l.ry) <= 1.0f;
}

} // namespace

void pathBulgeCircle(Path* path, PathPoint centre, float r, float s)
{
    if (!usable(path) || r < 0.01f)
        return;
    s = clampf(s, 0.0f, 1.0f);
    for (int32_t i = 0; i < path->count; ++i) {
        PathPoint& p = path->points[i];
        float dx = p.x - centre.x;
        float dy = p.y - centre.y;
        float h = std::sqrt(dx * dx + dy * dy);
        if (!(h < r && h > 0.01f))
            continue;
        // At s = 1 a point at half the radius moves to sin 45 degrees of it: h 5 with r 10 becomes
        // 7.07. The sine reaches 1 at the rim, so the shift fades out there.
        float h2 = h + (r * std::sin(h / r * kPi / 2.0f) - h) * s;
        p.x = centre.x + dx * h2 / h;
        p.y = centre.y + dy * h2 / h;
    }
}

// Places a point on the quarter ellipse by arc length, so that x grows from 0 to a as the size of
// t goes from 0 to 1. Positive t measures from (0, b); negative t measures from (a, 0) and mirrors
// x. With a = b = 10, t = 0.5 gives x near 7.07 and t = -0.5 gives about 2.93.
PathPoint* geomEllipseArcPoint(PathPoint* out, float a, float b, float t)
{
    bool negative = t < -0.0001f;
    if (negative)
        t = std::fabs(t);
    if (t < 0.0001f)
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    gArcTable[0] = 0.0f;
    float px = a, py = 0.0f;
    for (int32_t j = 1; j <= 90; ++j) {
        float x = (float)(a * std::cos(j * kDegree));
        float y = (float)(b * std::sin(j * kDegree));
        gArcTable[j] = gArcTable[j - 1] + std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
        px = x;
        py = y;
    }
    float total = gArcTable[90];
    float target = negative ? t * total : (1.0f - t) * total;
    int32_t i = 90;
    for (int32_t j = 0; j <= 90; ++j) {
        if (gArcTable[j] > target) {
            i = j;
            break;
        }
    }
    if (i > 0)
        --i;
    float length = gArcTable[i];
    float x = (float)(a * std::cos(i * kDegree));
    float y = (float)(b * std::sin(i * kDegree));
    // Steps of a twentieth of a degree refine the table entry. The walk stops before the step that
    // would reach target, so the point may fall one small step short.
    for (int32_t k = 1; k <= 20; ++k) {
        double u = (i + k / 20.0) * kDegree;
        float nx = (float)(a * std::cos(u));
        float ny = (float)(b * std::sin(u));
        float step = std::sqrt((nx - x) * (nx - x) + (ny - y) * (ny - y));
        if (length + step >= target)
            break;
        length += step;
        x = nx;
        y = ny;
    }
    out->x = negative ? a - x : x;
    out->y = y;
    out->kind = 0;
    out->flags = 0;
    return out;
}

// Tests one-degree chords from angle 0 upward and returns the first hit in that order, which need
// not be the one nearest a. The lens code starts its segments inside the ellipse, where one
// crossing is expected.
int32_t geomSegmentMeetsEllipse10(PathPoint a, PathPoint b, PathPoint centre, float rx, float ry,
                                  PathPoint* out)
{
    PathPoint prev = makePoint((float)(centre.x + rx), centre.y);
    for (int32_t u = 0; u <= 360; ++u) {
        PathPoint cur = makePoint((float)(centre.x + rx * std::cos(u * kDegree)),
                                  (float)(centre.y + ry * std::sin(u * kDegree)));
        if (u == 0)
            prev = cur;
        PathPoint m;
        if (geomSegmentIntersection10(a, b, prev, cur, &m)) {
            if (out != nullptr)
                *out = m;
            return 1;
        }
        prev = cur;
    }
    return 0;
}

void pathLensWarp(Path* path, PathPoint centre, float rx, float ry, float strength, float fx, float fy)
{
    if (strength >= -0.0000001f)
        pathLensWarpAxes(path, centre, rx, ry, strength, fx, fy);
    else
        pathLensWarpRadial(path, centre, rx, ry, strength, fx, fy);
}

void pathLensWarpAxes(Path* path, PathPoint centre, float rx, float ry, float strength, float fx, float fy)
{
    Lens l;
    if (!usable(path) || !lensSetup(centre, rx, ry, fx, fy, &l))
        return;
    bool negative = strength < 0.0001f;
    if (negative)
        strength = std::fabs(strength);
    strength = clampf(strength, 0.0f, 1.0f);
    float S = (rx > ry ? rx : ry) * strength;
    float Cx = l.f.x - l.cx;
    float Cy = l.f.y - l.cy;
    for (int32_t i = 0; i < path->count; ++i) {
        PathPoint& p = path->points[i];
        float x = p.x, y = p.y;
        if (!lensMoves(l, x, y))
            continue;
        // Distances from the focus to the ellipse along the point's row and column.
        float Hx = rx * std::sqrt(std::fabs(1.0f - (y - l.cy) * (y - l.cy) / (ry * ry)));
        // Moves the origin of the distance from centre to focus. With rx 20 and a focus 2 to the
        // right, a point on the centre's row gets 18 on the right side and 22 on the left.
        Hx += x > l.f.x ? -Cx : Cx;
        float Hy = ry * std::sqrt(std::fabs(1.0f - (x - l.cx) * (x - l.cx) / (rx * rx)));
        Hy += y > l.f.y ? -Cy : Cy;
        float tx = Hx > 0.0f ? std::fabs(x - l.f.x) / Hx : 1.0f;
        float ty = Hy > 0.0f ? std::fabs(y - l.f.y) / Hy : 1.0f;
        if (negative) {
            tx = -tx;
            ty = -ty;
        }
        PathPoint e;
        float Vy = ry * std::sqrt(std::fabs(1.0f - Cx * Cx / (rx * rx)));
        Vy += y > l.f.y ? -Cy : Cy;
        if (Vy > 0.0f && std::fabs(y - l.f.y) <= Vy) {
            // b equals S on the focus's row and falls to 0 at Vy, so the warp dies out there. With
            // b = 0 the arc is a flat line and R equals the old distance, which is why zero
            // strength leaves points nearly in place.
            float b = S * std::sqrt(std::fabs(1.0f - (y - l.f.y) * (y - l.f.y) / (Vy * Vy)));
            float R = std::fabs(geomEllipseArcPoint(&e, Hx, b, tx)->x);
            x = x > l.f.x ? l.f.x + R : l.f.x - R;
        }
        // x may have moved, so the column's extent is taken again at the new x, while ty keeps the
        // share measured at the old position.
        Hy = ry * std::sqrt(std::fabs(1.0f - (x - l.cx) * (x - l.cx) / (rx * rx)));
        Hy += y > l.f.y ? -Cy : Cy;
        float Vx = rx * std::sqrt(std::fabs(1.0f - Cy * Cy / (ry * ry)));
        Vx += x > l.f.x ? -Cx : Cx;
        if (Vx > 0.0f && std::fabs(x - l.f.x) <= Vx) {
            float b = S * std::sqrt(std::fabs(1.0f - (x - l.f.x) * (x - l.f.x) / (Vx * Vx)));
            float R = std::fabs(geomEllipseArcPoint(&e, Hy, b, ty)->x);
            y = y > l.f.y ? l.f.y + R : l.f.y - R;
        }
        p.x = x;
        p.y = y;
    }
}

void pathLensWarpRadial(Path* path, PathPoint centre, float rx, float ry, float strength, float fx, float fy)
{
    Lens l;
    if (!usable(path) || !lensSetup(centre, rx, ry, fx, fy, &l))
        return;
    strength = clampf(std::fabs(strength), 0.0f, 1.0f);
    float big = rx > ry ? rx : ry;
    float S = big * strength;
    // The focus lies within about half a radius of the centre, so the ellipse is at most about 1.5
    // times big away and this length reaches past it.
    float ray = 2.2f * big;
    for (int32_t i = 0; i < path->count; ++i) {
        PathPoint& p = path->points[i];
        if (!lensMoves(l, p.x, p.y))
            continue;
        float dx = p.x - l.f.x;
        float dy = p.y - l.f.y;
        float K = std::sqrt(dx * dx + dy * dy);
        if (K < 0.0001f)
            continue;
        PathPoint e;
        geomStepToward10(&e, l.f, p, ray);
        if (!(std::fabs(e.x - l.f.x) >= 0.01f || std::fabs(e.y - l.f.y) >= 0.01f || e.kind != l.f.kind))
            continue;
        PathPoint bnd;
        if (!geomSegmentMeetsEllipse10(l.f, e, centre, rx, ry, &bnd))
            continue;
        float W = std::sqrt((bnd.x - l.f.x) * (bnd.x - l.f.x) + (bnd.y - l.f.y) * (bnd.y - l.f.y));
        if (W < 0.0001f)
            continue;
        float t = K / W;
        // The boundary found is made of chords just inside the true ellipse, so a point accepted
        // by lensMoves can give t slightly above 1; the arc function counts that as 1.
        if (t > 1.01f)
            continue;
        PathPoint a;
        float R = std::fabs(geomEllipseArcPoint(&a, W, S, -t)->x);
        p.x = l.f.x + dx * R / K;
        p.y = l.f.y + dy * R / K;
    }
}

int32_t pathBendAlongCurve(Path* path, const PathPoint* guide, int32_t count, float strength)
{
    if (!usable(path))
        return 0;
    strength = clampf(strength, 0.0f, 1.0f);
    if (strength < 0.01f)
        return 0;
    int32_t n = 0;
    PathPoint* g = geomConcatPoints10(guide, count, nullptr, 0, nullptr, 0, &n);
    if (g == nullptr || n < 1) {
        free(g);
        return 0;
    }
    // With the ends in left to right order the chord leans at most a quarter turn, so levelling
    // cannot turn the path upside down.
    if (g[0].x > g[n - 1].x)
        geomReversePoints10(g, n);
    PathPoint ahead = g[0];
    ahead.x += 100.0f;
    float angle = geomAngleAt10(ahead, g[0], g[n - 1]);
    EngRect pr;
    rectOfPoints10(&pr, path->points, path->count);
    // The pivot is fixed before anything turns, because the turn back at the end must use the same
    // point or the path would be displaced.
    float pivotX = (float)((pr.left + pr.right) / 2);
    float pivotY = (float)((pr.top + pr.bottom) / 2);
    bool rotated = std::fabs(angle) > 0.01f;
    if (rotated) {
        geomRotatePoints10(path->points, path->count, pivotX, pivotY, -angle);
        geomRotatePoints10(g, n, pivotX, pivotY, -angle);
    }
    EngRect gr;
    rectOfPoints10(&gr, g, n);
    float middle = (float)((gr.top + gr.bottom) / 2);
    // Heights become offsets from the guide's middle: 0, 10, 0 turns into -5, 5, -5, which at
    // strength 0.5 shifts points by -2.5 at the ends and 2.5 at the peak.
    for (int32_t i = 0; i < n; ++i)
        g[i].y -= middle;
    rectOfPoints10(&gr, g, n);
    EngRect range = gr;
    range.top = -32767;
    range.bottom = 32767;
    rectOfPoints10(&pr, path->points, path->count);
    int32_t result = 0;
    if (!rectsDisjoint(&pr, &range)) {
        for (int32_t i = 0; i < path->count; ++i) {
            PathPoint& p = path->points[i];
            if (p.x < (float)gr.left || p.x > (float)gr.right)
                continue;
            float w = 0.0f;
            for (int32_t j = 0; j + 1 < n; ++j) {
                float x0 = g[j].x, x1 = g[j + 1].x;
                if (std::fabs(x1 - x0) < 0.01f) {
                    w = std::fabs(p.x - x0) < 0.01f ? g[j].y : 0.0f;
                    break;
                }
                float lo = x0 < x1 ? x0 : x1;
                float hi = x0 < x1 ? x1 : x0;
                if (p.x >= lo && p.x <= hi) {
                    w = g[j].y + (g[j + 1].y - g[j].y) * (p.x - x0) / (x1 - x0);
                    break;
                }
            }
            if (std::fabs(w) >= 0.01f) {
                p.y += w * strength;
                result = 1;
            }
        }
    }
    free(g);
    // Needed even when no point was bent, since the path was turned above. The round trip can
    // leave small rounding changes although the result is 0.
    if (rotated)
        geomRotatePoints10(path->points, path->count, pivotX, pivotY, angle);
    return result;
}
