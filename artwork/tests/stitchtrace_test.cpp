/*
 * Checks the tracing of stitches through a raster: stitches are drawn in their colour, strokes
 * thinner than the pen are removed, and the remaining areas are followed to closed outlines. The
 * first tests go through traceStitchRegion with real objects, with and without a seed that picks
 * one area. Later ones paint pixels directly to reach the contour limits, the opening step and the
 * pixel searches. Pen width and point mapping are set apart from the calls that use them, so their
 * state matters between steps. Rounding is tested at the end.
 */
#include "artwork/stitchtrace.h"

#include "artwork/tests/stitchfixture.h"
#include "engine/records/contours.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// found starts at -1, so a trace that leaves it alone can be told from one that reports 0.
struct Traced {
    int nodes = 0;
    EngRect bounds{};
    int32_t found = -1;
    int runCount = 0;
    EngRect runBounds{};
};

// Traces the object's stitches with the pen width (and seed), then frees what came back.
Traced trace(const std::vector<PathPoint>& points, float pen, const PathPoint* seed, int16_t colour = 5)
{
    DesignRecord* design = designNew(2000, 2000, 0, 0);
    EngObject* object = manualObject(points, colour);
    Traced t;
    // run has to start as null, because it is freed below whether or not the trace hands one back.
    Path* run = nullptr;
    ItemList* nodes = traceStitchRegion(design, object, pen, seed, &t.bounds, &t.found, &run);
    // A trace without areas may return null, which counts as no nodes.
    t.nodes = nodes ? listCount(nodes, nullptr) : 0;
    for (PathNode* n = static_cast<PathNode*>(listFirst(nodes, nullptr)); n;
         n = static_cast<PathNode*>(listNext(nodes, nullptr))) {
        // Every outline must be a closed path in the colour of the stitches it surrounds,
        // whichever test made the call.
        EXPECT_EQ(n->path->type, 1006);
        EXPECT_EQ(n->path->attribute, colour);
    }
    if (run) {
        t.runCount = run->count;
        rectOfPath(&t.runBounds, run);
        EXPECT_EQ(run->type, 1004);
    }
    pathFree(run);
    nodeListFree(nodes, freeNodeItem);
    objFree(object);
    designFree(design);
    return t;
}

// A dense zigzag 100 units long and 40 wide at (x, y).
std::vector<PathPoint> block(float x, float y)
{
    // Thirty-four points have 33 steps of 3 between them, so the block is 99 long. That is where
    // the right edge at x + 99 in the tests comes from.
    return placed(zigzag(34, 40, {3}), 0, x, y);
}

TEST(StitchTraceTest, DenseStitchesGiveAnOutlineAroundThem)
{
    // 254 and 255 are the top of the range of an 8-bit pixel and have to trace like any other
    // colour.
    for (int16_t colour : {5, 254, 255}) {
        Traced t = trace(block(100, 100), 3, nullptr, colour);
        ASSERT_EQ(t.nodes, 1) << colour;
        EXPECT_NEAR(t.bounds.left, 100, 4);
        EXPECT_NEAR(t.bounds.top, 100, 4);
        EXPECT_NEAR(t.bounds.right, 199, 4);
        EXPECT_NEAR(t.bounds.bottom, 140, 4);
    }
}

TEST(StitchTraceTest, ThinStrokesVanish)
{
    // Two single strokes are no wider than the pen, so the opening removes them and no area is
    // left to trace.
    Traced t = trace({needle(100, 100), needle(300, 100), needle(300, 180)}, 3, nullptr);
    EXPECT_EQ(t.nodes, 0);
    std::vector<PathPoint> points = block(100, 100);
    DesignRecord* design = designNew(2000, 2000, 0, 0);
    EngObject* object = manualObject(points);
    // The pen is far too thin to trace with, so the result is null. The outputs may be null as
    // well when the caller does not need them.
    EXPECT_EQ(traceStitchRegion(design, object, 0.005f, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(traceStitchRegion(nullptr, object, 3, nullptr, nullptr, nullptr, nullptr), nullptr);
    objFree(object);
    designFree(design);
}

TEST(StitchTraceTest, SeedPicksOneOfTwoAreas)
{
    // Both blocks go into one object, with a wide gap between them, so the seed is the one thing
    // that separates them.
    std::vector<PathPoint> points = block(100, 100);
    std::vector<PathPoint> second = block(400, 300);
    points.insert(points.end(), second.begin(), second.end());
    struct Case {
        const char* name;
        PathPoint seed;
        int nodes;
        int32_t found;
        float left; // of the outline and the run
    } cases[] = {
        {"first area", needle(150, 120), 1, 1, 100},
        {"second area", needle(450, 320), 1, 1, 400},
        {"between them", needle(300, 200), 0, 0, 0},
        {"far outside the raster", needle(10000, -5000), 0, 0, 0},
    };
    for (const Case& c : cases) {
        Traced t = trace(points, 3, &c.seed);
        ASSERT_EQ(t.nodes, c.nodes) << c.name;
        // Where no node is expected, the zeros in the other columns are not expectations and are
        // skipped.
        if (!c.nodes)
            continue;
        EXPECT_EQ(t.found, c.found) << c.name;
        EXPECT_NEAR(t.bounds.left, c.left, 4) << c.name;
        EXPECT_NEAR(t.bounds.right, c.left + 99, 4) << c.name;
        // The run is the area's own zigzag.
        EXPECT_GE(t.runCount, 30) << c.name;
        // The run has to lie within the chosen block. If stitches of the other block were
        // included, one of these two edges would be off by hundreds of units.
        EXPECT_NEAR(t.runBounds.left, c.left, 4) << c.name;
        EXPECT_NEAR(t.runBounds.right, c.left + 99, 4) << c.name;
    }
    // One area only: found stays 0 and no run is handed back.
    PathPoint seed = needle(150, 120);
    Traced t = trace(block(100, 100), 3, &seed);
    EXPECT_EQ(t.nodes, 1);
    EXPECT_EQ(t.found, 0);
    EXPECT_EQ(t.runCount, 0);
}

// A raster with filled rectangles of the colour on the background.
struct Raster {
    RasterCanvas* canvas;
    RasterRect rect;
    explicit Raster(int32_t size)
    {
        // The raster is square with the given size, and the call also fills in the rectangle that
        // later steps work within.
        canvas = traceCanvasCreate(5000, 5000, 0, 0, size, size, &rect);
        canvasFill(canvas, 6);
    }
    ~Raster() { stitchTraceCanvasFree(canvas); }
    void fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // Both corners are included. Rows are addressed through rowLength, since the distance
        // between rows in memory need not equal the visible width.
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                canvas->pixels[y * canvas->rowLength + x] = 5;
    }
    std::vector<double> traceAreas()
    {
        // Areas are reduced to their boundary before the contours are followed. This changes the
        // pixels, so a raster is traced once and then discarded.
        canvasKeepBoundary(canvas, 5, 6, 1, &rect);
        ItemList* nodes = canvasTraceAll(canvas, 5, 6, &rect);
        std::vector<double> areas;
        for (PathNode* n = static_cast<PathNode*>(listFirst(nodes, nullptr)); n;
             n = static_cast<PathNode*>(listNext(nodes, nullptr)))
            areas.push_back(nodeArea(n));
        nodeListFree(nodes, freeNodeItem);
        return areas;
    }
};

TEST(StitchTraceTest, SmallContoursBesideALargeOneAreDropped)
{
    {
        Raster r(900);
        r.fill(40, 60, 820, 840); // about 600000 units
        r.fill(40, 880, 60, 904); // about 500 units, traced after it
        std::vector<double> areas = r.traceAreas();
        // The large square measures 780 * 780 = 608400 and the small one 20 * 24 = 480. Traced
        // after the large one, the small contour is dropped.
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_GT(areas[0], 590000);
    }
    {
        Raster r(900);
        r.fill(40, 36, 60, 58); // the small one first
        r.fill(40, 80, 820, 860);
        std::vector<double> areas = r.traceAreas();
        // Here the small square of 20 * 22 = 440 is traced before the large one exists as a
        // measure, so both are kept. The order of tracing decides the result.
        ASSERT_EQ(areas.size(), 2u);
        EXPECT_LT(areas[0], 800);
    }
}

TEST(StitchTraceTest, SmallestContourGrowsWithALargeRaster)
{
    // 9000 x 40 x 9000 overflows 32 bits; the least area kept is 1875 pixels.
    const int32_t side = 9000;
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side, 6);
    // Paints a square of the colour with its top edge at row 100. Its upper left corner is the
    // point from which the trace below starts.
    auto square = [&](int32_t x0, int32_t size) {
        for (int32_t y = 100; y < 100 + size; ++y)
            for (int32_t x = x0; x < x0 + size; ++x)
                pixels[static_cast<size_t>(y) * side + x] = 5;
    };
    square(100, 30);
    square(300, 60);
    // The small square covers 30 * 30 = 900 pixels, below the limit of 1875, and the large one 60
    // * 60 = 3600, above it. If the product wrapped around, the limit would no longer fit these
    // sizes.
    PathNode* small = canvasTraceOne(pixels.data(), side, side, 5, 6, 100, 100);
    PathNode* large = canvasTraceOne(pixels.data(), side, side, 5, 6, 300, 100);
    EXPECT_EQ(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(static_cast<int>(large->path->type), 1006);
    nodeFree(large);
}

TEST(StitchTraceTest, OpeningRemovesStrokesNarrowerThanThePen)
{
    Raster r(100);
    r.fill(40, 40, 41, 120); // two pixels wide
    r.fill(60, 40, 80, 60);  // a block
    // canvasOpen takes no width of its own, so the pen width has to be set before the call.
    traceSetPenWidth(3);
    ASSERT_EQ(canvasOpen(r.canvas, 5, 6, 0, &r.rect), 1);
    int32_t row = static_cast<int32_t>(r.canvas->rowLength);
    // Row 80 crosses the thin stroke, which must have turned into background, while the middle of
    // the block keeps its colour.
    EXPECT_EQ(r.canvas->pixels[80 * row + 40], 6);
    EXPECT_EQ(r.canvas->pixels[50 * row + 70], 5);
    EXPECT_EQ(r.canvas->pixels[40 * row + 70], 5); // the block's edge is restored
    // The growing step must stop at the old edge: row 40 is filled again, but row 39 above it
    // stays background.
    EXPECT_EQ(r.canvas->pixels[39 * row + 70], 6);
    RasterRect tiny{5, 5, 5, 5};
    RasterRect outside{-50, -50, -40, -40};
    // A rectangle entirely outside the raster is refused with 0, while one of a single pixel is
    // still valid.
    EXPECT_EQ(canvasGrowStep(r.canvas, 5, 6, 1, &outside), 0);
    EXPECT_EQ(canvasGrowStep(r.canvas, 5, 6, 1, &tiny), 1);
}

TEST(StitchTraceTest, ColourSearchAndNeighbourhoodStayInsideTheRaster)
{
    // The raster is 8 pixels wide and 4 high, so the index of a pixel is row * 8 + column.
    std::vector<uint8_t> pixels(8 * 4, 0);
    pixels[1 * 8 + 6] = 9; // right of the columns searched
    pixels[2 * 8 + 0] = 9; // left of them
    pixels[3 * 8 + 3] = 9;
    // Columns 1 to 5 are searched in all rows. The pixels at indexes 14 and 16 lie outside these
    // columns, so 27 is the first hit. Widening the range to columns 0 to 6 finds 14 first.
    EXPECT_EQ(canvasFindColor(0, 9, 32, pixels.data(), 1, 5, 8), 3 * 8 + 3);
    EXPECT_EQ(canvasFindColor(0, 9, 32, pixels.data(), 0, 6, 8), 1 * 8 + 6);
    // The search starts at index 28, just past the last coloured pixel at 27, and reports -1.
    EXPECT_EQ(canvasFindColor(28, 9, 32, pixels.data(), 0, 7, 8), -1);
    // Clamped to the corner (7, 3): nothing there, the pixel (6, 1) within 2.
    EXPECT_EQ(canvasHasColorNear(pixels.data(), 8, 4, 100, 100, 9, 0), 0);
    // From (7, 3) the pixel at (6, 1) is one column and two rows away. The larger distance counts,
    // so a reach of 1 misses it and a reach of 2 finds it.
    EXPECT_EQ(canvasHasColorNear(pixels.data(), 8, 4, 100, 100, 9, 1), 0);
    EXPECT_EQ(canvasHasColorNear(pixels.data(), 8, 4, 100, 100, 9, 2), 1);
    // (-7, 2) is clamped to (0, 2), which is itself coloured, so a reach of 0 is enough.
    EXPECT_EQ(canvasHasColorNear(pixels.data(), 8, 4, -7, 2, 9, 0), 1);
}

TEST(StitchTraceTest, WholeDesignVariants)
{
    DesignRecord* design = designNew(2000, 2000, 0, 0);
    ItemList* objects = design->objects;
    // Stitches one unit apart: solid even for the three-pixel pen of the whole-design trace.
    listAppend(objects, manualObject(placed(zigzag(100, 40, {1}), 0, 100, 100), 5));
    listAppend(objects, manualObject(placed(zigzag(100, 40, {1}), 0, 400, 300), 7));
    // The two objects are far apart and differ in colour, so each contributes one outline to the
    // design.
    ASSERT_EQ(traceAllObjects(design), 1);
    EXPECT_EQ(listCount(design->outlines, nullptr), 2);

    RasterRect rect;
    RasterCanvas* canvas = traceCanvasCreate(2000, 2000, 0, 0, 600, 400, &rect);
    canvasFill(canvas, 0);
    int32_t before[2];
    // The point mapping is shared by the trace functions. Drawing a design may change it for its
    // own use but must put it back, which the comparison of the same point before and after shows.
    traceMapPoint(10, 10, &before[0], &before[1]);
    // With no offset and a scale of 1 a design unit is one pixel, so the stitch at (400, 300) is
    // found in row 300, column 400.
    traceDrawDesign(canvas, design, 0, 0, 1.0f, 1.0f);
    int32_t after[2];
    traceMapPoint(10, 10, &after[0], &after[1]);
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(before[1], after[1]);
    // The first stitch of each object in its own colour.
    EXPECT_EQ(canvas->pixels[100 * canvas->rowLength + 100], 5);
    EXPECT_EQ(canvas->pixels[300 * canvas->rowLength + 400], 7);
    stitchTraceCanvasFree(canvas);
    // The objects were appended to the design's list, so they are released together with it.
    designFree(design);
}

} // namespace

TEST(StitchTraceTest, RoundHalfAwayFromZero)
{
    struct Case {
        double x, want;
    };
    // Halves move away from zero, so -2.5 becomes -3. The value just below 0.5 must give 0,
    // although adding 0.5 to it in double arithmetic already yields 1. The last case is 32 / 2.5 =
    // 12.8, which rounds to 13.
    const Case cases[] = {{2.5, 3},           {-2.5, -3},    {0.5, 1},   {-0.5, -1},
                          {2.4999, 2},        {-2.4999, -2}, {0.0, 0},   {7.0, 7},
                          {-7.0, -7},         {1.5, 2},      {-1.5, -2}, {0.49999999999999994, 0},
                          {8.0 * 4 / 2.5, 13}};
    for (const Case& c : cases)
        EXPECT_EQ(roundHalfAway(c.x), c.want) << c.x;
}
