// Design pictures drawn into small canvases and read back pixel by pixel: the line walk (clipping,
// far and non-finite ends), the transform, the palette of an engine design record and the drawing of
// a record's stitches and outlines by path type.
#include "output/core/designpicture.h"

#include "engine/geometry/spline.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "platform/screendpi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A white canvas whose stored rows are padded; rows() gives the rows from the top, '.' for white
// and the digit of each index below 10.
struct Canvas {
    std::vector<uint8_t> bytes;
    PicCanvas canvas;

    Canvas(int width, int height, int bottomUp = 1)
    {
        int rowBytes = (width + 3) / 4 * 4 + 4;
        bytes.assign((size_t)rowBytes * height, 255);
        canvas = PicCanvas{bytes.data(), width, height, rowBytes, bottomUp};
    }
    const PicCanvas* get() const { return &canvas; }
    uint8_t at(int x, int y) const
    {
        int row = canvas.bottomUp ? canvas.height - 1 - y : y;
        return bytes[(size_t)row * canvas.rowBytes + x];
    }
    std::string rows() const
    {
        std::string s;
        for (int y = 0; y < canvas.height; y++) {
            for (int x = 0; x < canvas.width; x++) {
                uint8_t v = at(x, y);
                s += v == 255 ? '.' : v < 10 ? (char)('0' + v) : '#';
            }
            s += '\n';
        }
        return s;
    }
    // Nothing written into the padding of any row.
    bool paddingWhite() const
    {
        for (int r = 0; r < canvas.height; r++)
            for (int x = canvas.width; x < canvas.rowBytes; x++)
                if (bytes[(size_t)r * canvas.rowBytes + x] != 255)
                    return false;
        return true;
    }
};

PathPoint pt(float x, float y, uint8_t kind = 0)
{
    return PathPoint{x, y, kind, 0};
}

// A design record of 100 x 100 engine units at one pixel per unit (a screen of 254 dots per inch at
// zoom 1).
struct Record {
    DesignRecord* record = designNew(100, 100, 0, 0);
    Record() { optSetScreenDpi(254, 254); }
    ~Record() { designFree(record); }
    PathNode* outline(std::vector<PathPoint> points, int type, int16_t colour)
    {
        PathNode* node = nodeNewFromPoints(points.data(), (int)points.size(), type, colour);
        designAddItems(record, node, nullptr);
        return node;
    }
    // A node of points that the engine's own rectangle code is not given (far or not finite): the
    // path is made of zeros and then takes the points, and the node the rectangle.
    PathNode* raw(std::vector<PathPoint> points, int type, int16_t colour, EngRect rect)
    {
        std::vector<PathPoint> zeros(points.size(), pt(0, 0));
        PathNode* node = nodeNewFromPoints(zeros.data(), (int)zeros.size(), 1005, colour);
        if (node == nullptr)
            return nullptr;
        node->path->type = type;
        std::copy(points.begin(), points.end(), node->path->points);
        node->rect = rect;
        designAddItems(record, node, nullptr);
        return node;
    }
    EngObject* object()
    {
        EngObject* object = objNew();
        designAddItems(record, nullptr, object);
        return object;
    }
};

void addStitches(ObjectPart** part, std::vector<PointF> points, int16_t colour)
{
    ASSERT_EQ(partAddPath(part, points.data(), (int)points.size(), 1004, colour), 1);
}

int drawAtScaleOne(const Canvas& c, Record& r)
{
    return picDrawRecord(c.get(), r.record, 0, 0, 1.0f, 1.0f, 0, 0);
}
} // namespace

TEST(DesignPictureLine, PixelsOfLinesByCase)
{
    const std::string diagonal = "11...\n"
                                 "..11.\n"
                                 "....1\n";
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        std::string rows;
    } cases[] = {
        {"diagonal", 0, 0, 4, 2, diagonal},
        {"the same from its other end", 4, 2, 0, 0, diagonal},
        {"cut to the picture", -10, -5, 14, 7, diagonal},
        {"ends a billion pixels out", -1e9, -0.5e9, 1e9, 0.5e9, diagonal},
        {"steep", 1, 0, 2, 2, ".1...\n.1...\n..1..\n"},
        {"horizontal, cut", -3, 1, 10, 1, ".....\n11111\n.....\n"},
        {"vertical, cut", 4, -7, 4, 9, "....1\n....1\n....1\n"},
        {"left of column 0", -5, 1, -1, 1, ".....\n.....\n.....\n"},
        {"right of the last column", 5, 0, 9, 2, ".....\n.....\n.....\n"},
        {"above row 0", 0, -3, 4, -1, ".....\n.....\n.....\n"},
        {"passing a corner outside", -3, 1, 1, -3, ".....\n.....\n.....\n"},
        {"not a number", 0, 0, kNaN, 2, ".....\n.....\n.....\n"},
        {"infinite end", 0, 0, kInf, 2, ".....\n.....\n.....\n"},
        {"infinite extent", -1e308, 1, 1e308, 1, ".....\n.....\n.....\n"},
    };
    for (const Case& k : cases) {
        for (int bottomUp = 0; bottomUp <= 1; bottomUp++) {
            Canvas c(5, 3, bottomUp);
            picDrawLine(c.get(), k.x0, k.y0, k.x1, k.y1, 1);
            EXPECT_EQ(c.rows(), k.rows) << k.name;
            EXPECT_TRUE(c.paddingWhite()) << k.name;
        }
    }
    // Ends far beyond any int: a double holds them only to some 1e14 pixels, so where such a line
    // crosses the picture is not known; it is walked inside the picture only, in bounded time.
    const double far[][4] = {
        {-1e30, -0.5e30, 1e30, 0.5e30}, {-3e38, 1, 3e38, 2}, {1e300, -1e300, -1e300, 1e300}};
    for (const auto& f : far) {
        Canvas c(5, 3);
        picDrawLine(c.get(), f[0], f[1], f[2], f[3], 1);
        EXPECT_TRUE(c.paddingWhite()) << f[0];
    }
    // Down column 0 of a picture shorter than the line; the index is kept to a byte.
    Canvas c(4, 6);
    picDrawLine(c.get(), 0, 0, 0, 10, -4);
    picDrawLine(c.get(), 2, 10, 2, 3, 7);
    EXPECT_EQ(c.rows(), "0...\n0...\n0...\n0.7.\n0.7.\n0.7.\n");
}

TEST(DesignPictureLine, PolylineSkipsJumpsAndPointsThatAreNotFinite)
{
    Canvas c(6, 3);
    picSetTransform(1, 1, 6, 3, 0, 0, 0, 0);
    float nan = std::numeric_limits<float>::quiet_NaN();
    // The point of kind '*' starts no line; the one that is not a number ends and starts none.
    PathPoint points[] = {pt(0, 0), pt(2, 0, '*'), pt(2, 2), pt(nan, 2), pt(5, 2), pt(5, 0)};
    picDrawPolyline(c.get(), points, 6, 0, 3);
    EXPECT_EQ(c.rows(), "333..3\n"
                        ".....3\n"
                        ".....3\n");
    // Closed: the last point joins the first; ',' and '-' start no line either.
    Canvas d(6, 3);
    PathPoint square[] = {pt(0, 0), pt(5, 0, ','), pt(5, 2), pt(0, 2, '-')};
    picDrawPolyline(d.get(), square, 4, 1, 2);
    EXPECT_EQ(d.rows(), "222222\n"
                        "2.....\n"
                        "222222\n");
}

TEST(DesignPictureTransform, RoundsHalfUpFromOriginAndOffset)
{
    picSetTransform(0.5f, 2.0f, 100, 100, 10, 4, 3, 1);
    struct Case {
        double x, y, px, py;
    } cases[] = {
        {10, 4, 3, 1},   // the offset lands on the origin
        {11, 4, 4, 1},   // 0.5 + 0.5 truncated
        {10.8, 4, 3, 1}, // 0.4 + 0.5 truncated
        {10, 3, 3, 0},   // -2 + 0.5 truncated toward zero
        {9, 4, 3, 1},    // -0.5 + 0.5
    };
    for (const Case& k : cases) {
        double px = -1, py = -1;
        ASSERT_TRUE(picMapPoint(k.x, k.y, &px, &py));
        EXPECT_EQ(px, k.px) << k.x << "," << k.y;
        EXPECT_EQ(py, k.py) << k.x << "," << k.y;
    }
    double px = 7;
    EXPECT_FALSE(picMapPoint(kNaN, 0, &px, nullptr));
    EXPECT_FALSE(picMapPoint(0, kInf, nullptr, nullptr));
    EXPECT_EQ(px, 7);
}

TEST(DesignPicturePalette, RecordPaletteByThreadsAndBackgroundImage)
{
    Record r;
    DesignRecord* d = r.record;
    for (int i = 0; i < 768; i++) {
        d->palette[i] = (uint8_t)(i % 251);
        d->imagePalette[i] = (uint8_t)(i % 7 + 1);
    }
    uint8_t* pixel = (uint8_t*)malloc(1);
    struct Case {
        int threads;
        bool image;
        int fromThreads; // entries taken from the thread colours
    } cases[] = {{40, true, 40}, {40, false, 40},  {0, true, 0},
                 {-3, false, 0}, {300, true, 256}, {32, false, 32}};
    for (const Case& k : cases) {
        d->colourCount = k.threads;
        d->image = k.image ? pixel : nullptr;
        uint8_t rgb[768];
        memset(rgb, 0xAA, sizeof rgb);
        picRecordPalette(d, 0x00332211, rgb);
        for (int e = 0; e < 255; e++) {
            for (int c = 0; c < 3; c++) {
                int want = e < k.fromThreads ? d->palette[3 * e + c]
                           : k.image         ? d->imagePalette[3 * e + c]
                                             : 0;
                ASSERT_EQ(rgb[3 * e + c], want) << k.threads << " entry " << e;
            }
        }
        EXPECT_EQ(rgb[765], 0x11);
        EXPECT_EQ(rgb[766], 0x22);
        EXPECT_EQ(rgb[767], 0x33);
    }
    d->image = pixel; // the record frees it
}

TEST(DesignPictureRecord, RefusalsAndTransform)
{
    Record r;
    Canvas c(5, 3);
    // The scale follows zoom and screen; below 0.05 pixel per unit it is 0.05; the origin is kept
    // in the picture and the offsets turn into engine units.
    ASSERT_EQ(picDrawRecord(c.get(), r.record, 100, -5, 0.001f, 2.0f, 1.0f, 2.5f), 0);
    PicTransform t = picGetTransform();
    EXPECT_FLOAT_EQ(t.scaleX, 0.05f);
    EXPECT_NEAR(t.scaleY, 2.0f, 1e-5);
    EXPECT_EQ(t.originX, 4);
    EXPECT_EQ(t.originY, 0);
    EXPECT_FLOAT_EQ(t.offsetX, 10.0f);
    EXPECT_FLOAT_EQ(t.offsetY, 25.0f);
    EXPECT_FLOAT_EQ(t.designWidth, 100.0f);
    ASSERT_EQ(picDrawRecord(c.get(), r.record, 0, 0, kNaN, 1.0f, 0, 0), 0);
    EXPECT_FLOAT_EQ(picGetTransform().scaleX, 0.05f);

    EXPECT_EQ(picDrawRecord(c.get(), r.record, 0, 0, 1, 1, 10.0f, 0), 0); // exactly the width
    struct Case {
        const char* name;
        float offsetX, offsetY;
    } refused[] = {{"beyond the width", 10.01f, 0},
                   {"beyond the height", 0, 10.5f},
                   {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
                   {"infinite", 0, std::numeric_limits<float>::infinity()}};
    for (const Case& k : refused)
        EXPECT_EQ(picDrawRecord(c.get(), r.record, 0, 0, 1, 1, k.offsetX, k.offsetY), -1) << k.name;
    EXPECT_EQ(picDrawRecord(nullptr, r.record, 0, 0, 1, 1, 0, 0), -1);
    EXPECT_EQ(picDrawRecord(c.get(), nullptr, 0, 0, 1, 1, 0, 0), -1);
    PicCanvas empty = {c.bytes.data(), 0, 3, 8, 1};
    EXPECT_EQ(picDrawRecord(&empty, r.record, 0, 0, 1, 1, 0, 0), -1);
    r.record->guard2[0] = 'x';
    EXPECT_EQ(picDrawRecord(c.get(), r.record, 0, 0, 1, 1, 0, 0), -1);
    r.record->guard2[0] = DESIGN_GUARD_TEXT[0];
    EXPECT_EQ(c.rows(), ".....\n.....\n.....\n");
}

TEST(DesignPictureRecord, StitchesSecondaryPartFirstAndWholeObjectsSkippedByTheirBox)
{
    Record r;
    EngObject* o = r.object();
    addStitches(&o->secondary, {{0, 1}, {4, 1}}, 2);
    addStitches(&o->primary, {{2, 0}, {2, 2}, {4, 2}}, 3);
    addStitches(&o->primary, {{0, 0}, {1, 0}}, 4);
    // A part whose box lies outside the picture is not drawn, whatever its paths hold.
    EngObject* far = r.object();
    addStitches(&far->primary, {{0, 2}, {1, 2}}, 5);
    far->primary->rect = EngRect{50, 50, 60, 60};
    // A path of one point draws nothing.
    addStitches(&far->secondary, {{3, 0}}, 6);
    Canvas c(5, 3);
    ASSERT_EQ(drawAtScaleOne(c, r), 0);
    EXPECT_EQ(c.rows(), "443..\n"
                        "22322\n"
                        "..333\n");
    // Offset by 0.2 mm (2 units) and placed at pixel (1, 0).
    Canvas d(5, 3);
    ASSERT_EQ(picDrawRecord(d.get(), r.record, 1, 0, 1, 1, 0.2f, 0), 0);
    // Rounding truncates toward zero: 1 - 2 + 0.5 gives pixel 1 + 0, so the colour-4 run covers (1, 0).
    EXPECT_EQ(d.rows(), "44...\n2322.\n.333.\n");
}

TEST(DesignPictureRecord, OutlinesByPathType)
{
    // 1005 and 1006, an ellipse of two points, an arc of three, and types that are not drawn.
    Record r;
    r.outline({pt(0, 1), pt(9, 1)}, 1005, 1);
    r.outline({pt(0, 3), pt(3, 3), pt(3, 5)}, 1006, 2);
    r.outline({pt(20, 2), pt(40, 12)}, 1011, 3);
    r.outline({pt(0, 0), pt(5, 5), pt(9, 9)}, 1011, 4); // three points: not an ellipse
    r.outline({pt(0, 20), pt(10, 10), pt(20, 20)}, 1024, 5);
    r.outline({pt(0, 5), pt(9, 9)}, 1012, 6);
    Canvas c(45, 30);
    ASSERT_EQ(drawAtScaleOne(c, r), 0);
    std::string rows = c.rows();
    EXPECT_EQ(rows.find('4'), std::string::npos);
    EXPECT_EQ(rows.find('6'), std::string::npos);
    for (int x = 0; x < 10; x++)
        EXPECT_EQ(c.at(x, 1), 1) << x;
    // The closed polyline's last line runs from (3, 5) back to (0, 3).
    EXPECT_EQ(c.at(1, 4), 2);
    EXPECT_EQ(c.at(2, 4), 2);
    EXPECT_EQ(c.at(0, 4), 255);
    // The ellipse inscribed in (20, 2)-(40, 12): its four extremes, not its centre.
    EXPECT_EQ(c.at(40, 7), 3);
    EXPECT_EQ(c.at(20, 7), 3);
    EXPECT_EQ(c.at(30, 12), 3);
    EXPECT_EQ(c.at(30, 2), 3);
    EXPECT_EQ(c.at(30, 7), 255);
    // The arc from (0, 20) through (10, 10) to (20, 20): half of the circle of radius 10 about (10,
    // 20), above its centre only.
    EXPECT_EQ(c.at(0, 20), 5);
    EXPECT_EQ(c.at(10, 10), 5);
    EXPECT_EQ(c.at(20, 20), 5);
    EXPECT_EQ(c.at(3, 13), 5);
    EXPECT_EQ(c.at(10, 20), 255);
    for (int y = 21; y < 30; y++)
        for (int x = 0; x < 45; x++)
            ASSERT_NE(c.at(x, y), 5) << x << "," << y;
}

TEST(DesignPictureRecord, ArcsWithoutAFiniteCircleAreTheirPoints)
{
    float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<PathPoint> points;
        std::string rows;
    } cases[] = {
        {"in a line", {pt(0, 1), pt(3, 1), pt(5, 1)}, "......\n555555\n......\n"},
        {"a point twice", {pt(0, 0), pt(5, 2), pt(0, 0)}, "55....\n..55..\n....55\n"},
        // The circle's determinant is infinite, its centre not a number.
        {"an infinite point", {pt(0, 0), pt(inf, 1), pt(0, 2)}, "......\n......\n......\n"},
        {"an infinite point in a line", {pt(0, 2), pt(5, 2), pt(inf, 2)}, "......\n......\n555555\n"},
    };
    for (const Case& k : cases) {
        Record r;
        ASSERT_NE(r.raw(k.points, 1024, 5, EngRect{0, 0, 10, 10}), nullptr) << k.name;
        Canvas c(6, 3);
        ASSERT_EQ(drawAtScaleOne(c, r), 0) << k.name;
        EXPECT_EQ(c.rows(), k.rows) << k.name;
    }
}

TEST(DesignPictureRecord, CurveRunsByKind)
{
    // Kinds 0, 0, 1, 1, 1, 0: a straight run, a line to the B-spline of the three kind-1 points, a
    // line to the last point (a run of one point draws nothing itself).
    std::vector<PathPoint> points = {pt(1, 1),      pt(10, 1),    pt(14, 4, 1),
                                     pt(20, 20, 1), pt(26, 4, 1), pt(36, 6)};
    Record r;
    r.outline(points, 1007, 1);
    Canvas c(40, 24);
    ASSERT_EQ(drawAtScaleOne(c, r), 0);

    Canvas want(40, 24);
    PathPoint spline[64];
    int32_t n = curveBSpline(0, &points[2], 3, spline);
    ASSERT_GT(n, 3);
    PathPoint first[] = {points[0], points[1]};
    PathPoint join1[] = {points[1], spline[0]};
    PathPoint join2[] = {spline[n - 1], points[5]};
    picDrawPolyline(want.get(), first, 2, 0, 1);
    picDrawPolyline(want.get(), join1, 2, 0, 1);
    picDrawPolyline(want.get(), spline, n, 0, 1);
    picDrawPolyline(want.get(), join2, 2, 0, 1);
    EXPECT_EQ(c.rows(), want.rows());
    // The spline does not pass through its middle control point as the straight lines would.
    Canvas straight(40, 24);
    picDrawPolyline(straight.get(), points.data(), 6, 0, 1);
    EXPECT_NE(c.rows(), straight.rows());
    EXPECT_EQ(straight.at(20, 20), 1);
    EXPECT_EQ(c.at(20, 20), 255);

    // 1008 ends with a line back to the first point; kind 2 is the interpolating spline; a run of
    // another kind ends the path.
    std::vector<PathPoint> ring = {pt(2, 2),      pt(30, 2),    pt(30, 20, 2), pt(20, 12, 2),
                                   pt(10, 20, 2), pt(2, 20, 9), pt(2, 10)};
    Record closed;
    closed.outline(ring, 1008, 2);
    Canvas d(40, 24);
    ASSERT_EQ(drawAtScaleOne(d, closed), 0);
    Canvas wantClosed(40, 24);
    PathPoint through[64];
    int32_t m = curveInterpolatingSpline(0, &ring[2], 3, through);
    curveReleaseBuffers();
    ASSERT_GT(m, 3);
    PathPoint straightRun[] = {ring[0], ring[1]};
    PathPoint join[] = {ring[1], through[0]};
    PathPoint back[] = {through[m - 1], ring[0]};
    picDrawPolyline(wantClosed.get(), straightRun, 2, 0, 2);
    picDrawPolyline(wantClosed.get(), join, 2, 0, 2);
    picDrawPolyline(wantClosed.get(), through, m, 0, 2);
    picDrawPolyline(wantClosed.get(), back, 2, 0, 2);
    EXPECT_EQ(d.rows(), wantClosed.rows());
    EXPECT_EQ(d.at(16, 2), 2);
    EXPECT_EQ(d.at(2, 15), 255); // nothing of the kind-9 point's run or after it
}

TEST(DesignPictureRecord, FarCoordinatesDrawInBoundedTime)
{
    // Stitches and outlines a billion units out and beyond: each line is cut to the picture before
    // its walk, so the drawing takes no longer than the picture is wide.
    float big = 1e9f, huge = 3e38f, nan = std::numeric_limits<float>::quiet_NaN();
    Record r;
    EngObject* o = r.object();
    addStitches(&o->primary, {{-big, -big / 2}, {big, big / 2}}, 1);
    const EngRect everywhere = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    r.raw({pt(-huge, 2), pt(huge, 2), pt(nan, 0), pt(0, 0)}, 1005, 2, EngRect{INT32_MIN, 0, INT32_MAX, 2});
    r.raw({pt(-huge, -huge), pt(huge, huge)}, 1011, 3, everywhere);
    r.raw({pt(-big, 0, 1), pt(0, big, 1), pt(big, 0, 1)}, 1007, 4, everywhere);
    r.raw({pt(-huge, 0), pt(0, huge), pt(huge, 0)}, 1024, 5, everywhere);
    // One pixel per unit: the stitch's diagonal through the picture, then the outline along row 2.
    Canvas c(5, 3);
    ASSERT_EQ(drawAtScaleOne(c, r), 0);
    EXPECT_EQ(c.rows(), "11...\n"
                        "..11.\n"
                        "22222\n");
    // A thousand pixels per unit: the points lie a trillion pixels out and more.
    Canvas d(5, 3);
    ASSERT_EQ(picDrawRecord(d.get(), r.record, 0, 0, 1000.0f, 1000.0f, 0, 0), 0);
    EXPECT_EQ(d.rows(), "11...\n"
                        "..11.\n"
                        "....1\n");
    EXPECT_TRUE(c.paddingWhite());
    EXPECT_TRUE(d.paddingWhite());
}
