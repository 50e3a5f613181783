// Transforms and small tools on 16-bit, float, double and compact point arrays.
#include "engine/geometry/ptarray.h"

#include <cmath>

namespace
{

// Agrees with 180 / pi to about eight digits. Rotations by whole degrees divide by it and those by
// fractional degrees go through kPi, so the same angle can differ in the last digits.
const double kDegreesPerRadian = 57.29578018188477;
const double kPi = 3.14159265358979;

// Keeps the low 16 bits of an integer value.
int16_t low16(int64_t v)
{
    // Values outside 16 bits wrap: 40000 becomes -25536.
    return (int16_t)(uint16_t)((uint64_t)v & 0xFFFFu);
}

// Truncates toward zero and keeps the low 16 bits; values beyond the 32-bit range are clamped
// first so that the conversion stays defined.
int16_t truncToShort(double v)
{
    // NaN fails both range tests below and has no defined integer conversion, so it becomes 0.
    if (!(v == v))
        return 0;
    // The clamp is to 32 bits, not 16, so huge values still wrap: 1e12 becomes 2147483647, whose
    // low 16 bits are -1.
    if (v > 2147483647.0)
        v = 2147483647.0;
    if (v < -2147483648.0)
        v = -2147483648.0;
    return low16((int64_t)v);
}

// Starts from the first point, so right and bottom are the largest coordinates themselves, not one
// beyond. Without points the rectangle is left as it was.
void boundsOfShort(const ShortPoint* points, int32_t count, ShortRect* rect)
{
    if (!rect || count < 1)
        return;
    ShortRect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int32_t i = 1; i < count; ++i) {
        if (points[i].x < r.left)
            r.left = points[i].x;
        if (points[i].x > r.right)
            r.right = points[i].x;
        if (points[i].y < r.top)
            r.top = points[i].y;
        if (points[i].y > r.bottom)
            r.bottom = points[i].y;
    }
    *rect = r;
}

// Rounds outward so that the whole-number rectangle encloses the points: x from 1.2 to 3.4 gives 1
// to 4. fmin and fmax pass over a NaN when the other operand is a number.
void boundsOfFloat(const PointF* points, int32_t count, ShortRect* rect)
{
    if (!rect || count < 1)
        return;
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int32_t i = 1; i < count; ++i) {
        minX = std::fmin(minX, points[i].x);
        maxX = std::fmax(maxX, points[i].x);
        minY = std::fmin(minY, points[i].y);
        maxY = std::fmax(maxY, points[i].y);
    }
    rect->left = truncToShort(std::floor(minX));
    rect->top = truncToShort(std::floor(minY));
    rect->right = truncToShort(std::ceil(maxX));
    rect->bottom = truncToShort(std::ceil(maxY));
}

// Both differences are taken before x is overwritten, since the new y needs the old x. With c = 0
// and s = 1, the offset (1, 0) becomes (0, 1). The caller computes c and s once for the whole
// array.
void rotateFloat(PointF* points, int32_t count, double cx, double cy, double c, double s)
{
    for (int32_t i = 0; i < count; ++i) {
        double dx = points[i].x - cx;
        double dy = points[i].y - cy;
        points[i].x = (float)(cx + dx * c - dy * s);
        points[i].y = (float)(cy + dx * s + dy * c);
    }
}

} // namespace

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Testing the fraction avoids adding
// 0.5 to the value, which would lift the largest double below 0.5 to 1. The result then wraps to
// 16 bits.
int16_t geomRoundToShort(double value)
{
    if (!(value == value))
        return 0;
    double t = std::trunc(value);
    double frac = value - t;
    if (std::fabs(frac) >= 0.5)
        t += value < 0 ? -1.0 : 1.0;
    return truncToShort(t);
}

void geomRotateShortPoints(ShortPoint centre, int32_t angle, int32_t count, ShortPoint* points,
                           ShortRect* rect)
{
    if (!points || count <= 0)
        return;
    // C++ remainders keep the sign, so a full turn is added: -90 becomes 270.
    int32_t a = ((angle % 360) + 360) % 360;
    double rad = a / kDegreesPerRadian;
    double c = std::cos(rad), s = std::sin(rad);
    for (int32_t i = 0; i < count; ++i) {
        double dx = (double)points[i].x - centre.x;
        double dy = (double)points[i].y - centre.y;
        // Truncated, not rounded as in geomScaleShortPoints, so repeated rotations lose precision
        // each time.
        int16_t x = truncToShort(centre.x + dx * c - dy * s);
        int16_t y = truncToShort(centre.y + dx * s + dy * c);
        points[i].x = x;
        points[i].y = y;
    }
    boundsOfShort(points, count, rect);
}

void geomRotatePointsIntAngle(float cx, float cy, int32_t angle, int32_t count, PointF* points,
                              ShortRect* rect)
{
    if (!points || count <= 0)
        return;
    int32_t a = angle % 360;
    double rad = a / kDegreesPerRadian;
    double c = std::cos(rad), s = std::sin(rad);
    if (a < 0)
        s = -s;
    rotateFloat(points, count, cx, cy, c, s);
    boundsOfFloat(points, count, rect);
}

void geomRotatePointsBox(float cx, float cy, double angle, int32_t count, PointF* points, ShortRect* rect)
{
    if (!points || count <= 0)
        return;
    double rad = angle / 180 * kPi;
    rotateFloat(points, count, cx, cy, std::cos(rad), std::sin(rad));
    boundsOfFloat(points, count, rect);
}

int32_t geomRotateDoublePoints(double cx, double cy, int32_t angle, int32_t count, DoublePoint* points)
{
    if (!points || count <= 0)
        return count;
    // Only whole turns are removed; a negative remainder is fine because sine carries the sign.
    // The return value is count, even when nothing was rotated.
    int32_t a = angle % 360;
    double rad = a / kDegreesPerRadian;
    double c = std::cos(rad), s = std::sin(rad);
    for (int32_t i = 0; i < count; ++i) {
        double dx = points[i].x - cx;
        double dy = points[i].y - cy;
        points[i].x = cx + dx * c - dy * s;
        points[i].y = cy + dx * s + dy * c;
    }
    return count;
}

void geomRotateCompactPoints(CompactPoint* points, int32_t count, float cx, float cy, float angle)
{
    if (!points || count < 1)
        return;
    double rad = angle / 180.0 * kPi;
    double c = std::cos(rad), s = std::sin(rad);
    for (int32_t i = 0; i < count; ++i) {
        double dx = points[i].x - cx;
        double dy = points[i].y - cy;
        points[i].x = (float)(cx + dx * c - dy * s);
        points[i].y = (float)(cy + dx * s + dy * c);
    }
}

// Adds in 64 bits so that a large shift cannot overflow, then wraps: 32760 + 10 becomes -32766.
void geomTranslateShortPoints(int32_t dx, int32_t dy, int32_t count, ShortPoint* points)
{
    if (!points || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i) {
        points[i].x = low16((int64_t)points[i].x + dx);
        points[i].y = low16((int64_t)points[i].y + dy);
    }
}

void geomTranslatePointsInt(int32_t dx, int32_t dy, int32_t count, PointF* points)
{
    if (!points || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

// x * sx + (centre - centre * sx) equals centre + (x - centre) * sx, so the centre stays fixed:
// with centre 10 and factor 2, 15 goes to 30 - 10 = 20. A negative factor mirrors.
void geomScaleShortPoints(ShortPoint centre, double sx, double sy, int32_t count, ShortPoint* points,
                          ShortRect* rect)
{
    if (!points || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i) {
        points[i].x = geomRoundToShort(points[i].x * sx + (centre.x - centre.x * sx));
        points[i].y = geomRoundToShort(points[i].y * sy + (centre.y - centre.y * sy));
    }
    boundsOfShort(points, count, rect);
}

void geomScalePoints(float cx, float cy, double sx, double sy, int32_t count, PointF* points, ShortRect* rect)
{
    if (!points || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i) {
        points[i].x = (float)(points[i].x * sx + (cx - cx * sx));
        points[i].y = (float)(points[i].y * sy + (cy - cy * sy));
    }
    boundsOfFloat(points, count, rect);
}

// Intersects the infinite lines through a, b and c, d, so the point may lie outside both segments.
// det is the cross product of their directions; it shrinks with their lengths too, so very short
// pairs also count as parallel. For (0, 0)-(2, 2) and (0, 2)-(2, 0), det = -8, r = -4 and q = 0
// give (1, 1).
int32_t geomLineIntersection(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy,
                             PointF* out)
{
    float det = (ay - by) * (dx - cx) - (bx - ax) * (cy - dy);
    if (std::fabs(det) <= 0.01)
        return 0;
    float r = cx * dy - dx * cy;
    float q = ax * by - ay * bx;
    if (out) {
        out->x = ((bx - ax) * r - (dx - cx) * q) / det;
        out->y = ((cy - dy) * q - (ay - by) * r) / det;
    }
    return 1;
}

int32_t geomLineIntersection10(PathPoint a, PathPoint b, PathPoint c, PathPoint d, PathPoint* out)
{
    PointF p{0, 0};
    if (!geomLineIntersection(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, &p))
        return 0;
    if (out) {
        out->x = p.x;
        out->y = p.y;
        // kind and flags are reset, not taken from any of the four inputs.
        out->kind = 0;
        out->flags = 0;
    }
    return 1;
}

PointF geomPerpendicularFootF(float px, float py, float ax, float ay, float bx, float by)
{
    // A nearly vertical or horizontal line is treated as exactly so, which keeps both divisions
    // below away from zero. Equal points a and b take this first case.
    if (std::fabs(bx - ax) < 0.1)
        return PointF{ax, py};
    if (std::fabs(by - ay) < 0.1)
        return PointF{px, ay};
    // m and c describe the line, and u is where the perpendicular through the point crosses the y
    // axis. For (0, 0)-(2, 2) and point (2, 0), m = 1, c = 0 and u = 2 give the foot (1, 1).
    double m = ((double)by - ay) / ((double)bx - ax);
    double c = ay - m * ax;
    double u = (m * py + px) / m;
    return PointF{(float)((u - c) * m / (m * m + 1)), (float)((m * m * u + c) / (m * m + 1))};
}

// Converting before the addition prevents integer overflow and keeps halves: 1 and 2 give 1.5.
void geomMidpointInt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double* outX, double* outY)
{
    if (outX)
        *outX = ((double)x1 + x2) / 2;
    if (outY)
        *outY = ((double)y1 + y2) / 2;
}

// Each axis is ordered on its own and skipped when either of its pointers is null.
void geomOrderShortCorners(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom)
{
    if (left && right && *right < *left) {
        int16_t t = *left;
        *left = *right;
        *right = t;
    }
    if (top && bottom && *bottom < *top) {
        int16_t t = *top;
        *top = *bottom;
        *bottom = t;
    }
}

void geomOrderCorners(float* left, float* top, float* right, float* bottom)
{
    if (left && right && *right < *left) {
        float t = *left;
        *left = *right;
        *right = t;
    }
    if (top && bottom && *bottom < *top) {
        float t = *top;
        *top = *bottom;
        *bottom = t;
    }
}

// Shoelace formula; % count joins the last point to the first, and fabs makes the winding
// direction irrelevant. The products of 16-bit values differ by at most 2147450880, which still
// fits 32 bits, and the sum is kept in double. For (0, 0), (4, 0), (4, 3), (0, 3) the terms 0, 12,
// 12, 0 give 12.
double geomShortPolygonArea(const ShortPoint* points, int32_t count)
{
    if (!points || count < 3)
        return 0.0;
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const ShortPoint& p = points[i];
        const ShortPoint& q = points[(i + 1) % count];
        sum += (double)((int32_t)p.x * q.y - (int32_t)q.x * p.y);
    }
    return std::fabs(sum / 2);
}
