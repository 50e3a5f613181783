/*
 * Small 8-bit pictures are traced into lists of path nodes: all outlines of one colour, the region
 * around a seed pixel, or every region in turn. The tests check node counts, error codes, and the
 * scaling from pixels to output units. Nodes owns each list that is checked, while gRegions and
 * gRowsLeft carry state between a test and its callbacks and have to be set before the call that
 * uses them. Mirroring works in place, rotation returns a block to be freed, and the last test
 * makes chosen allocations fail and must switch that off again.
 */
#include "engine/areas/tests/failing_alloc.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "imaging/edgetrace.h"
#include "imaging/punchoutline.h"
#include "punch_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

using punchtest::Picture;

// The list holds untyped pointers, so this callback restores the type before freeing. It fits only
// lists whose items are all PathNode.
void freeNodeItem(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

// Frees the list on leaving the scope, also when a failed ASSERT returns early. A copy would free
// the same list twice, so keep one guard for each list.
struct Nodes {
    ItemList* list = nullptr;
    ~Nodes() { nodeListFree(list, freeNodeItem); }
    int count() const { return listCountAll(list); }
    const PathNode* at(int i) const { return static_cast<const PathNode*>(listNth(list, nullptr, i)); }
};

TEST(TraceImageEdges, Cases)
{
    struct Case {
        const char* name;
        Picture picture;
        int value;
        int nodes;
        int error;
    };
    Picture ring(30, 30, 0);
    ring.disc(15, 15, 12, 4, 6);
    Picture white(30, 30, 1);
    white.rect(5, 5, 20, 20, 255); // the value 255 itself
    Picture specks(30, 30, 0);
    // Sets (3,4), (8,7), (13,10), (18,13) and (23,16). No two of them touch, even at a corner, so
    // there is no outline to follow: zero nodes and error 31.
    for (int i = 0; i < 5; ++i)
        specks.at(3 + 5 * i, 4 + 3 * i) = 7;
    const Case cases[] = {
        {"one colour", Picture(20, 10, 3), 3, 1, 0},
        {"ring", ring, 4, 2, 0},
        {"colour 255", white, 255, 1, 0},
        {"isolated pixels", specks, 7, 0, 31},
    };
    for (const Case& k : cases) {
        Nodes n;
        // Starts at -1 so that an expected 0 proves the call wrote it.
        int32_t error = -1;
        n.list = traceImageEdges(k.picture.px.data(), k.picture.w, k.picture.h, k.value, 300, 150, 9, &error);
        EXPECT_EQ(error, k.error) << k.name;
        ASSERT_EQ(n.count(), k.nodes) << k.name;
        for (int i = 0; i < n.count(); ++i) {
            // The unary plus makes a promoted copy, so the macro binds its reference to a
            // temporary and not to the field itself.
            EXPECT_EQ(+n.at(i)->path->type, 1008) << k.name;
            EXPECT_EQ(+n.at(i)->path->attribute, 9) << k.name;
        }
    }
    // The whole picture's border: points at the border pixels' centres.
    Picture one(20, 10, 3);
    Nodes n;
    int32_t error = 0;
    n.list = traceImageEdges(one.px.data(), 20, 10, 3, 200, 100, 0, &error);
    ASSERT_EQ(n.count(), 1);
    const Path* path = n.at(0)->path;
    float minX = 1e9f, maxX = -1e9f;
    for (int32_t i = 0; i < path->count; ++i) {
        const float x = path->points[i].x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    // 20 columns over a width of 200 make 10 units a pixel. The centre of column 0 is at 0.5 * 10
    // = 5 and that of column 19 at 19.5 * 10 = 195.
    EXPECT_FLOAT_EQ(minX, 5.0f);
    EXPECT_FLOAT_EQ(maxX, 195.0f);
}

TEST(TraceImageEdges, Refusals)
{
    Picture p(4, 4, 1);
    // The three entry points must refuse the same input with the same code. The buffer holds only
    // 16 pixels, so the row claiming a width of 40000 has to be turned down before pixels are
    // read.
    const struct {
        const uint8_t* picture;
        int w, h, outW, outH, error;
    } cases[] = {
        {nullptr, 4, 4, 10, 10, 61},          {p.px.data(), 0, 4, 10, 10, 122},
        {p.px.data(), 4, -1, 10, 10, 122},    {p.px.data(), 4, 4, 0, 10, 122},
        {p.px.data(), 40000, 1, 10, 10, 122},
    };
    for (const auto& k : cases) {
        int32_t error = 0;
        EXPECT_EQ(traceImageEdges(k.picture, k.w, k.h, 1, k.outW, k.outH, 0, &error), nullptr);
        EXPECT_EQ(error, k.error);
        // Reset so that a code left by the previous call cannot pass for this one's.
        error = 0;
        EXPECT_EQ(traceRegionEdges(k.picture, k.w, k.h, 0, 0, k.outW, k.outH, 0, &error), nullptr);
        EXPECT_EQ(error, k.error);
        error = 0;
        EXPECT_EQ(traceAllRegions(k.picture, k.w, k.h, nullptr, k.outW, k.outH, 0, &error, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(error, k.error);
    }
}

int gRegions = 0;
// Only counts. The list it is handed is still returned to the caller, so it must not be freed
// here.
void countRegion(ItemList*)
{
    ++gRegions;
}
int gRowsLeft = 0;
// With gRowsLeft at 3 it returns 1 three times and then 0. The counter goes on below zero, so
// later calls give 0 as well.
int32_t cancelAfterRows(double)
{
    return gRowsLeft-- > 0 ? 1 : 0;
}

TEST(TraceRegions, OneRegionAndAllRegions)
{
    // Both rectangles have the value 2 but lie apart, so colour alone cannot tell them from each
    // other; position has to.
    Picture p(40, 30, 0);
    p.rect(3, 3, 15, 12, 2);
    p.rect(22, 3, 35, 12, 2);
    p.disc(20, 22, 6, 5);
    {
        Nodes n;
        int32_t error = -1;
        n.list = traceRegionEdges(p.px.data(), 40, 30, 25, 5, 400, 300, 0, &error);
        EXPECT_EQ(error, 0);
        ASSERT_EQ(n.count(), 1);
        // The seed (25, 5) lies in the right rectangle, which starts at column 22, or 220 at ten
        // units a pixel. The left one ends near 160, so a left edge of 210 or more shows which one
        // was traced.
        EXPECT_GE(+n.at(0)->rect.left, 210);
    }
    {
        Nodes n;
        int32_t error = -1;
        gRegions = 0;
        n.list = traceAllRegions(p.px.data(), 40, 30, nullptr, 400, 300, 0, &error, nullptr, countRegion);
        EXPECT_EQ(error, 0);
        // The background around the shapes, two rectangles and the disc.
        EXPECT_EQ(gRegions, 4);
        std::vector<uint32_t> regionOf, valueOf;
        for (int i = 0; i < n.count(); ++i) {
            regionOf.push_back(+n.at(i)->reserved[0]);
            valueOf.push_back(+n.at(i)->reserved[1]);
        }
        // Regions count from 0, so the fourth is 3. The disc begins below both rectangles and
        // comes last.
        EXPECT_EQ(regionOf.back(), 3u);
        EXPECT_EQ(valueOf.back(), 5u);
    }
    {
        // A table that maps colour 5 to 255 makes it ignored, not a region mark.
        uint8_t table[256];
        // The identity apart from entry 5, so the drop from four regions to three comes from the
        // disc alone.
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<uint8_t>(i);
        table[5] = 255;
        Nodes n;
        int32_t error = -1;
        gRegions = 0;
        n.list = traceAllRegions(p.px.data(), 40, 30, table, 400, 300, 0, &error, nullptr, countRegion);
        EXPECT_EQ(gRegions, 3);
        EXPECT_EQ(table[5], 255); // the caller's table is not changed
    }
    {
        // A seed of value 255 cannot be marked: nothing is traced.
        Picture q(10, 10, 255);
        int32_t error = 0;
        EXPECT_EQ(traceRegionEdges(q.px.data(), 10, 10, 5, 5, 100, 100, 0, &error), nullptr);
        EXPECT_EQ(error, 31);
    }
    // Three calls may go on and the fourth returns 0, after which the trace gives up its result
    // and returns null.
    gRowsLeft = 3;
    int32_t error = -1;
    EXPECT_EQ(traceAllRegions(p.px.data(), 40, 30, nullptr, 400, 300, 0, &error, cancelAfterRows, nullptr),
              nullptr);
}

// The last argument of imageMirror picks the direction: 0 swaps rows top to bottom, which leaves a
// single row as it was, and 1 reverses each row. The fourth is the row length in bytes, which may
// exceed the width, as in the 2 x 2 block with rows of 4.
TEST(ImageHelpers, MirrorAndRotate)
{
    uint8_t row[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(imageMirror(row, 5, 1, 5, 0), 1);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(imageMirror(row, 5, 1, 5, 1), 1);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 5), (std::vector<uint8_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(imageMirror(row, 5, 1, 4, 1), 0); // rows shorter than the width
    uint8_t block[8] = {1, 2, 0, 0, 3, 4, 0, 0};
    EXPECT_EQ(imageMirror(block, 2, 2, 4, 0), 1);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 8), (std::vector<uint8_t>{3, 4, 0, 0, 1, 2, 0, 0}));

    Picture p(6, 4, 0);
    p.rect(0, 0, 2, 1, 9);
    // An angle this small counts as no turn, yet the result is still a separate block that the
    // caller frees.
    uint8_t* same = imageRotate(p.px.data(), 6, 4, 6, 7, 1e-7);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(same, same + 24), p.px);
    std::free(same);
    uint8_t* half = imageRotate(p.px.data(), 6, 4, 6, 7, 180.0);
    ASSERT_NE(half, nullptr);
    // A half turn takes (x, y) to (5 - x, 3 - y), so (0, 0) lands on (5, 3), the last of the 24
    // bytes.
    EXPECT_EQ(half[5 + 3 * 6], 9); // the top-left corner turned to the bottom right
    std::free(half);
}

} // namespace

namespace
{

// A contour that cannot be traced for lack of memory leaves its pixel unpainted: the scans end with
// a failure instead of finding the pixel again for ever.
TEST(TraceScans, EndWhenTracingRunsOutOfMemory)
{
    Picture p(12, 8, 0);
    p.rect(2, 2, 8, 5, 6);
    TraceContour* ring = nullptr;
    int32_t count = 0, error = 0;
    allocFailAfter(2); // the copy succeeds, the first traced point does not
    EXPECT_EQ(traceFindContours(p.px.data(), 12, 8, 6, 255, &ring, &count, &error), -1);
    // Switched off before the checks below, since reporting a failure allocates too.
    allocFailAfter(0);
    EXPECT_EQ(error, 157);
    EXPECT_EQ(ring, nullptr);
    EXPECT_EQ(count, 0);

    // Now the very first allocation fails. The caller's picture must come through with its pixels
    // unpainted.
    allocFailAfter(1);
    EXPECT_EQ(punchTraceAll(p.px.data(), 12, 8, 6, 0, 1, 0, 0, 0, 11, 7), nullptr);
    allocFailAfter(0);
    EXPECT_EQ(p.at(2, 2), 6);
}

} // namespace
