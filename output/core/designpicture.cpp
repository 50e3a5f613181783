/*
 * Draws a design record into an 8-bit palette picture in memory. picDrawRecord works out scale,
 * origin and offset, stores them with picSetTransform, then draws the parts of the objects and
 * over them the outlines. Every shape is brought down to runs of points for picDrawPolyline, which
 * maps them through picMapPoint and passes the segments to picDrawLine for cutting and plotting.
 * The transform is one shared global: it must be set before anything is mapped, and drawings with
 * different transforms must not overlap in time.
 */
#include "output/core/designpicture.h"

#include "elements/arc.h"
#include "engine/geometry/spline.h"
#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "platform/screendpi.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
PicTransform g_transform = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0};

// Points of the ellipse of a two-point path.
const int kEllipsePoints = 72;
// Longest point run a spline is asked for: its points (15 per input point) must stay countable.
const int32_t kMaxSplineInput = INT32_MAX / 16;

const double kPi = 3.14159265358979323846;

// No range check: callers pass x and y inside the picture. In a bottom-up picture 10 rows high, y
// = 0 is stored row 9.
uint8_t* pixelAt(const PicCanvas* canvas, int64_t x, int64_t y)
{
    int64_t row = canvas->bottomUp ? canvas->height - 1 - y : y;
    return canvas->pixels + row * canvas->rowBytes + x;
}

void putPixel(const PicCanvas* canvas, int64_t x, int64_t y, uint8_t index)
{
    if (x >= 0 && x < canvas->width && y >= 0 && y < canvas->height)
        *pixelAt(canvas, x, y) = index;
}

// Cuts the segment to the rectangle [0, right] x [0, bottom] (Liang-Barsky); false when nothing of
// it lies inside.
bool clipSegment(double* x0, double* y0, double* x1, double* y1, double right, double bottom)
{
    double dx = *x1 - *x0, dy = *y1 - *y0;
    double t0 = 0.0, t1 = 1.0;
    // The segment is its start plus t times (dx, dy). An edge being entered (p negative) raises
    // t0, one being left lowers t1. From (-10, 5) to (10, 15) with right and bottom 99, the left
    // edge gives r = -10 / -20 = 0.5, so the piece kept starts at (0, 10).
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {*x0, right - *x0, *y0, bottom - *y0};
    for (int i = 0; i < 4; i++) {
        // Parallel to this edge: there is no crossing to divide for, so the segment is either
        // wholly outside it or not limited by it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1)
                return false;
            if (r > t0)
                t0 = r;
        } else {
            if (r < t0)
                return false;
            if (r < t1)
                t1 = r;
        }
    }
    double sx = *x0, sy = *y0;
    *x0 = sx + t0 * dx;
    *y0 = sy + t0 * dy;
    *x1 = sx + t1 * dx;
    *y1 = sy + t1 * dy;
    return true;
}

// A clipped coordinate, rounded to its pixel and kept to 0..last.
int64_t clippedPixel(double v, int64_t last)
{
    // Rounding and cutting can leave a value just outside the picture; the negated test also sends
    // NaN to 0.
    double r = std::floor(v + 0.5);
    if (!(r >= 0))
        return 0;
    if (r > (double)last)
        return last;
    return (int64_t)r;
}

// Bresenham from the end with the smaller y to the other, both ends included.
void walkLine(const PicCanvas* canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t index)
{
    // With the ends in a fixed order, a sloping line covers the same pixels whichever way round it
    // is given.
    if (y1 < y0) {
        int64_t t = x0;
        x0 = x1;
        x1 = t;
        t = y0;
        y0 = y1;
        y1 = t;
    }
    int64_t dx = std::llabs(x1 - x0), dy = y1 - y0;
    int64_t sx = x1 >= x0 ? 1 : -1;
    int64_t x = x0, y = y0;
    if (dx >= dy) {
        // error is positive when the line at the next x lies nearer to the next row. From (0, 0)
        // to (4, 1) it starts at -2 and is 2 at x = 2, so the rows drawn are 0, 0, 0, 1, 1.
        int64_t error = 2 * dy - dx;
        for (int64_t i = 0; i <= dx; i++) {
            putPixel(canvas, x, y, index);
            if (error > 0) {
                y++;
                error -= 2 * dx;
            }
            error += 2 * dy;
            x += sx;
        }
    } else {
        int64_t error = 2 * dx - dy;
        for (int64_t i = 0; i <= dy; i++) {
            putPixel(canvas, x, y, index);
            if (error > 0) {
                x += sx;
                error -= 2 * dy;
            }
            error += 2 * dx;
            y++;
        }
    }
}

uint8_t colourIndex(int32_t index)
{
    return (uint8_t)(index < 0 ? 0 : index > 255 ? 255 : index);
}

// The mapped rectangle of an engine rectangle overlaps the picture.
bool rectOverlaps(const PicCanvas* canvas, const EngRect& rect)
{
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!picMapPoint(rect.left, rect.top, &left, &top) ||
        !picMapPoint(rect.right, rect.bottom, &right, &bottom))
        return false;
    return left < canvas->width && right > 0 && top < canvas->height && bottom > 0;
}

bool usablePath(const Path* path)
{
    return path != nullptr && path->points != nullptr && path->count >= 2;
}

// Runs of points with one kind byte: kind 0 as they are, 1 through the B-spline, 2 through the
// interpolating spline; a run of another kind ends the path. Each run after the first is joined to
// the end of the one before by a line; a closed path ends with a line back to its first point.
void drawCurvePath(const PicCanvas* canvas, const Path* path, uint8_t index)
{
    const PathPoint* points = path->points;
    int32_t count = path->count;
    PathPoint previousEnd = {0, 0, 0, 0};
    bool havePrevious = false;
    for (int32_t start = 0; start < count;) {
        // Kinds 0, 0, 1, 1, 1 make two runs: the first two points as they are and a B-spline of
        // the last three, with a line between them.
        uint8_t kind = points[start].kind;
        int32_t end = start + 1;
        while (end < count && points[end].kind == kind)
            end++;
        int32_t n = end - start;
        if (kind > 2 || n > kMaxSplineInput)
            break;
        const PathPoint* run = points + start;
        PathPoint* made = nullptr;
        int32_t drawn = n;
        if (kind != 0) {
            auto spline = kind == 1 ? curveBSpline : curveInterpolatingSpline;
            // The call with a null output gives the count, the second fills the block. A failed
            // allocation or count leaves drawn at 0, and a fill larger than the count is refused;
            // either way the runs already drawn stay and the rest is dropped.
            int32_t m = spline(0, run, n, nullptr);
            made = m > 0 ? (PathPoint*)malloc(sizeof(PathPoint) * ((size_t)m + 1)) : nullptr;
            drawn = made != nullptr ? spline(0, run, n, made) : 0;
            if (kind == 2)
                curveReleaseBuffers();
            if (drawn < 1 || drawn > m) {
                free(made);
                break;
            }
            run = made;
        }
        if (havePrevious) {
            PathPoint join[2] = {previousEnd, run[0]};
            // Kind 0 on both ends keeps picDrawPolyline from taking the join as a segment to leave
            // out.
            join[0].kind = join[1].kind = 0;
            picDrawPolyline(canvas, join, 2, 0, index);
        }
        picDrawPolyline(canvas, run, drawn, 0, index);
        previousEnd = run[drawn - 1];
        havePrevious = true;
        free(made);
        start = end;
    }
    // The line goes back to the stored first point, which need not be the first point a spline
    // made. It is drawn even when the loop stopped early after at least one run.
    if (path->type == 1008 && havePrevious) {
        PathPoint join[2] = {previousEnd, points[0]};
        join[0].kind = join[1].kind = 0;
        picDrawPolyline(canvas, join, 2, 0, index);
    }
}

void drawEllipsePath(const PicCanvas* canvas, const Path* path, uint8_t index)
{
    const PathPoint& a = path->points[0];
    const PathPoint& b = path->points[1];
    // The two points are opposite corners of the box in either order: (0, 0) and (10, 4) give
    // centre (5, 2) and radii 5 and 2.
    double cx = ((double)a.x + b.x) / 2, cy = ((double)a.y + b.y) / 2;
    double rx = std::fabs((double)b.x - a.x) / 2, ry = std::fabs((double)b.y - a.y) / 2;
    PathPoint ring[kEllipsePoints];
    for (int i = 0; i < kEllipsePoints; i++) {
        double angle = 2 * kPi * i / kEllipsePoints;
        ring[i] = PathPoint{(float)(cx + rx * std::cos(angle)), (float)(cy + ry * std::sin(angle)), 0, 0};
    }
    picDrawPolyline(canvas, ring, kEllipsePoints, 1, index);
}

// The arc through start, a point on it and end, as the arc element's outline points. An arc element
// without a circle of finite centre and radius (points in a line, or not finite) is degenerate: its
// three points are drawn as they are.
void drawArcPath(const PicCanvas* canvas, const Path* path, uint8_t index)
{
    const PathPoint* p = path->points;
    CArc arc(CPointD(p[0].x, p[0].y), CPointD(p[1].x, p[1].y), CPointD(p[2].x, p[2].y));
    if (arc.IsDegenerate()) {
        PathPoint knots[3] = {p[0], p[1], p[2]};
        for (PathPoint& k : knots)
            k.kind = 0;
        picDrawPolyline(canvas, knots, 3, 0, index);
        return;
    }
    // MakeOpen gives a new element to delete here. Its knots go with it, so they are copied to
    // float points first; an outline that is not a CPly draws nothing.
    CElement* outline = arc.MakeOpen();
    CPly* line = DYNAMIC_DOWNCAST(CPly, outline);
    int count = line != nullptr ? line->GetKnotCount() : 0;
    const CPointD* knots = line != nullptr ? line->GetKnotArray() : nullptr;
    PathPoint* points =
        count >= 2 && knots != nullptr ? (PathPoint*)malloc(sizeof(PathPoint) * (size_t)count) : nullptr;
    if (points != nullptr) {
        for (int i = 0; i < count; i++)
            points[i] = PathPoint{(float)knots[i].x, (float)knots[i].y, 0, 0};
    }
    delete outline;
    if (points != nullptr)
        picDrawPolyline(canvas, points, count, 0, index);
    free(points);
}

void drawOutline(const PicCanvas* canvas, const Path* path)
{
    uint8_t index = (uint8_t)path->attribute;
    switch (path->type) {
    case 1005:
    case 1006:
        picDrawPolyline(canvas, path->points, path->count, path->type == 1006, index);
        break;
    case 1007:
    case 1008:
        drawCurvePath(canvas, path, index);
        break;
    case 1011:
        if (path->count == 2)
            drawEllipsePath(canvas, path, index);
        break;
    case 1024:
        if (path->count == 3)
            drawArcPath(canvas, path, index);
        break;
    default:
        break;
    }
}

void drawPart(const PicCanvas* canvas, const ObjectPart* part)
{
    if (part == nullptr || part->paths == nullptr || !rectOverlaps(canvas, part->rect))
        return;
    for (Path* path = pathListFirst(part->paths); path != nullptr; path = pathListNext(part->paths)) {
        if (usablePath(path))
            picDrawPolyline(canvas, path->points, path->count, 0, (uint8_t)path->attribute);
    }
}
} // namespace

int32_t picCanvasIsValid(const PicCanvas* canvas)
{
    // A row may be padded but not shorter than the width, and a negative rowBytes is refused;
    // pixelAt and the filling of whole spans depend on this.
    return canvas != nullptr && canvas->pixels != nullptr && canvas->width > 0 && canvas->height > 0 &&
           canvas->rowBytes >= canvas->width;
}

void picRecordPalette(const DesignRecord* record, uint32_t last, uint8_t* rgb768)
{
    if (record == nullptr || rgb768 == nullptr)
        return;
    // With colourCount 10 and an image, entries 0 to 9 are thread colours, 10 to 254 come from the
    // same places in the image palette and 255 is last. Entry 255 is replaced even with 256
    // colours.
    int32_t threads = record->colourCount < 0 ? 0 : record->colourCount > 256 ? 256 : record->colourCount;
    memcpy(rgb768, record->palette, 3 * (size_t)threads);
    if (record->image != nullptr)
        memcpy(rgb768 + 3 * threads, record->imagePalette + 3 * threads, 3 * (size_t)(256 - threads));
    else
        memset(rgb768 + 3 * threads, 0, 3 * (size_t)(256 - threads));
    rgb768[3 * 255] = (uint8_t)(last & 0xFF);
    rgb768[3 * 255 + 1] = (uint8_t)(last >> 8 & 0xFF);
    rgb768[3 * 255 + 2] = (uint8_t)(last >> 16 & 0xFF);
}

void picSetTransform(float scaleX, float scaleY, float designWidth, float designHeight, float offsetX,
                     float offsetY, int32_t originX, int32_t originY)
{
    g_transform = PicTransform{scaleX, scaleY, designWidth, designHeight, offsetX, offsetY, originX, originY};
}

PicTransform picGetTransform()
{
    return g_transform;
}

bool picMapPoint(double x, double y, double* px, double* py)
{
    // With scale 0.5, offset 10 and origin 3, x = 25 gives trunc(7.5 + 0.5) = 8 and so 11. trunc
    // rounds towards zero: scaled values between -1.5 and 0 land on the origin too.
    double u = g_transform.originX + std::trunc((x - g_transform.offsetX) * g_transform.scaleX + 0.5);
    double v = g_transform.originY + std::trunc((y - g_transform.offsetY) * g_transform.scaleY + 0.5);
    if (!std::isfinite(u) || !std::isfinite(v))
        return false;
    if (px != nullptr)
        *px = u;
    if (py != nullptr)
        *py = v;
    return true;
}

void picDrawLine(const PicCanvas* canvas, double x0, double y0, double x1, double y1, int32_t index)
{
    if (!picCanvasIsValid(canvas) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
        !std::isfinite(y1))
        return;
    x0 = std::floor(x0);
    y0 = std::floor(y0);
    x1 = std::floor(x1);
    y1 = std::floor(y1);
    double width = canvas->width, height = canvas->height;
    // Finite ends can still be too far apart for a double, and an infinite difference would spoil
    // the cut.
    if (!std::isfinite(x1 - x0) || !std::isfinite(y1 - y0))
        return;
    // After this a level line has its row, and an upright one its column, inside the picture, so
    // the two short cuts below limit only the other axis.
    if (std::fmin(x0, x1) >= width || std::fmin(y0, y1) >= height || std::fmax(x0, x1) < 0 ||
        std::fmax(y0, y1) < 0)
        return;
    uint8_t value = colourIndex(index);
    if (y0 == y1) {
        int64_t from = (int64_t)std::fmax(std::fmin(x0, x1), 0.0);
        int64_t to = (int64_t)std::fmin(std::fmax(x0, x1), width - 1);
        memset(pixelAt(canvas, from, (int64_t)y0), value, (size_t)(to - from + 1));
        return;
    }
    if (x0 == x1) {
        int64_t x = (int64_t)x0;
        int64_t bottom = (int64_t)std::fmin(std::fmax(y0, y1), height - 1);
        int64_t top = (int64_t)std::fmax(std::fmin(y0, y1), 0.0);
        for (int64_t y = bottom; y >= top; y--)
            *pixelAt(canvas, x, y) = value;
        return;
    }
    // An end outside the picture: the segment is cut to the picture first, so that the walk takes no
    // more steps than the picture is wide and high.
    bool inside =
        x0 >= 0 && x0 < width && y0 >= 0 && y0 < height && x1 >= 0 && x1 < width && y1 >= 0 && y1 < height;
    if (!inside) {
        if (!clipSegment(&x0, &y0, &x1, &y1, width - 1, height - 1))
            return;
        x0 = (double)clippedPixel(x0, canvas->width - 1);
        y0 = (double)clippedPixel(y0, canvas->height - 1);
        x1 = (double)clippedPixel(x1, canvas->width - 1);
        y1 = (double)clippedPixel(y1, canvas->height - 1);
    }
    walkLine(canvas, (int64_t)x0, (int64_t)y0, (int64_t)x1, (int64_t)y1, value);
}

void picDrawPolyline(const PicCanvas* canvas, const PathPoint* points, int32_t count, int32_t closed,
                     int32_t index)
{
    if (!picCanvasIsValid(canvas) || points == nullptr || count < 2)
        return;
    double x0 = 0, y0 = 0;
    bool have0 = picMapPoint(points[0].x, points[0].y, &x0, &y0);
    double firstX = x0, firstY = y0;
    bool haveFirst = have0;
    for (int32_t i = 0; i + 1 < count; i++) {
        double x1 = 0, y1 = 0;
        bool have1 = picMapPoint(points[i + 1].x, points[i + 1].y, &x1, &y1);
        // The kind of a segment's starting point decides: '*', ',' or '-' leaves that segment out.
        // A point that cannot be mapped drops the segments on both sides of it.
        uint8_t kind = points[i].kind;
        if (have0 && have1 && kind != '*' && kind != ',' && kind != '-')
            picDrawLine(canvas, x0, y0, x1, y1, index);
        x0 = x1;
        y0 = y1;
        have0 = have1;
    }
    // By now x0, y0 is the last point; the closing segment ignores the kinds.
    if (closed && have0 && haveFirst)
        picDrawLine(canvas, x0, y0, firstX, firstY, index);
}

int32_t picDrawRecord(const PicCanvas* canvas, DesignRecord* record, int32_t originX, int32_t originY,
                      float zoomX, float zoomY, float offsetX, float offsetY)
{
    if (!picCanvasIsValid(canvas) || !designIsValid(record))
        return -1;
    float dpiX = 96, dpiY = 96;
    optGetScreenDpi(&dpiX, &dpiY);
    // Pixels per engine unit of 0.1 mm: zoom 1 at 96 dpi gives 96 / 25.4 * 0.1, about 0.378. The
    // tests below are negated so that NaN also ends at the minimum.
    float scaleX = zoomX * dpiX / 25.4f * 0.1f;
    float scaleY = zoomY * dpiY / 25.4f * 0.1f;
    if (!(scaleX >= kPicMinRecordScale))
        scaleX = kPicMinRecordScale;
    if (!(scaleY >= kPicMinRecordScale))
        scaleY = kPicMinRecordScale;
    originX = originX < 0 ? 0 : originX > canvas->width - 1 ? canvas->width - 1 : originX;
    originY = originY < 0 ? 0 : originY > canvas->height - 1 ? canvas->height - 1 : originY;
    // Brought to the units of record->width. An offset past the design ends the call before the
    // transform is changed.
    offsetX *= 10;
    offsetY *= 10;
    if (!std::isfinite(offsetX) || !std::isfinite(offsetY) || offsetX > record->width ||
        offsetY > record->height)
        return -1;
    picSetTransform(scaleX, scaleY, record->width, record->height, offsetX, offsetY, originX, originY);

    ItemList* objects = record->objects;
    for (auto* object = (EngObject*)listFirst(objects, nullptr); object != nullptr;
         object = (EngObject*)listNext(objects, nullptr)) {
        // The secondary part goes first, so the primary one covers it where they meet.
        drawPart(canvas, object->secondary);
        drawPart(canvas, object->primary);
    }
    ItemList* nodes = record->outlines;
    for (auto* node = (PathNode*)listFirst(nodes, nullptr); node != nullptr;
         node = (PathNode*)listNext(nodes, nullptr)) {
        if (usablePath(node->path) && rectOverlaps(canvas, node->rect))
            drawOutline(canvas, node->path);
    }
    return 0;
}
