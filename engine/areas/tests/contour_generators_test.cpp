// Every contour entry over one grey-ramp picture: the properties all of them share.
#include "contour_fixture.h"
#include "failing_alloc.h"

#include "engine/areas/contourcolour.h"
#include "engine/areas/contourgrid.h"
#include "engine/areas/contourmodulated.h"
#include "engine/areas/contourshape.h"
#include "engine/areas/contourteeth.h"
#include "engine/areas/contourzigzag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace contourtest;

namespace
{

// The arguments the tests vary between runs. The others, such as cell sizes and gaps, are fixed in
// the kEntries lambdas, so a default Call needs just a picture before it can be run.
struct Call {
    ItemList* outlines = nullptr;
    const Picture* picture = nullptr;
    // Passed as both width and height, so the target is square. Tests that place an outline must
    // choose its centre and radius to fit.
    float extent = 1000;
    int32_t direction = 1;
    int32_t split = 0;
    // A pixel holds 0 to 255, so -1 matches no index of the picture.
    int32_t transparent = -1;
    ProgressBeginFn begin = nullptr;
    ProgressAdvanceFn advance = nullptr;
    ProgressEndFn end = nullptr;
};

// Takes what one run hands back and owns it: Points frees its array on destruction and cannot be
// copied. Use a new Result for each run, since the lambdas write the pointers without freeing what
// was there.
struct Result {
    int32_t ok = 0;
    Points layers[4];
    int32_t layerCount = 1;
    // Joins the first layerCount layers in order, so single-layer and four-layer entries can be
    // checked by the same loops. A layer without an array adds no points.
    std::vector<PointF> all() const
    {
        std::vector<PointF> v;
        for (int32_t i = 0; i < layerCount; ++i)
            for (const PointF& p : layers[i].vec())
                v.push_back(p);
        return v;
    }
    // Looks at all four layers whatever layerCount says, and treats a count left behind without an
    // array as not empty. Layers an entry doesn't use keep their initial null and 0.
    bool empty() const
    {
        for (const Points& l : layers)
            if (l.data || l.count)
                return false;
        return true;
    }
};

// One generator as the shared tests see it: the properties that decide which checks apply, and a
// wrapper that hides the differing parameter lists.
struct Entry {
    const char* name;
    float reach; // how far from the outline a stitched point may lie: one cell (50) or band pitch (50)
    // When false, the tests run the entry with direction 1 alone and skip it in the direction 4
    // test.
    bool directions;
    // Decides whether split results are held to reach, and whether the cancel and memory tests
    // turn split on.
    bool followsOutline;
    // A plain function pointer, so the lambdas in the table can't capture anything; whatever
    // varies must come through Call.
    void (*run)(const Call& c, Result& r);
};

// The names are more than labels: tests compare against "colour teeth", "zigzag" and "modulated"
// to pick the expected result, so renaming an entry changes what is checked.
const Entry kEntries[] = {
    {"zigzag", 50, true, true,
     [](const Call& c, Result& r) {
         const Picture& p = *c.picture;
         r.layers[0].data =
             contourGenerateA(c.outlines, p.palette.data(), p.pixels.data(), p.width, p.height, c.extent,
                              c.extent, 20, 40, 4, 10, c.direction, c.transparent, 0, c.split, 0, 0,
                              &r.layers[0].count, c.begin, c.advance, c.end, nullptr);
         // This entry returns the array itself instead of a status, so a non-null pointer counts
         // as success.
         r.ok = r.layers[0].data != nullptr;
     }},
    {"teeth", 50, true, true,
     [](const Call& c, Result& r) {
         const Picture& p = *c.picture;
         r.ok = contourGenerateB(c.outlines, p.palette.data(), p.pixels.data(), p.width, p.height, c.extent,
                                 c.extent, 4, 50, 90, 5, 5, c.direction, c.transparent, 1, c.split, 0, 0,
                                 &r.layers[0].data, &r.layers[0].count, c.begin, c.advance, c.end, nullptr);
     }},
    {"shapes", 50, true, true,
     [](const Call& c, Result& r) {
         const Picture& p = *c.picture;
         r.ok = contourGenerateC(c.outlines, p.palette.data(), p.pixels.data(), p.width, p.height, c.extent,
                                 c.extent, 50, 90, 5, 5, c.direction, c.transparent, 1, c.split, 0, 0,
                                 &r.layers[0].data, &r.layers[0].count, c.begin, c.advance, c.end, nullptr);
     }},
    {"colour teeth", 50, true, true,
     [](const Call& c, Result& r) {
         const Picture& p = *c.picture;
         // Must be set for the checks to reach the other layers, since the default of 1 would
         // leave three of the four unexamined.
         r.layerCount = 4;
         Points* l = r.layers;
         r.ok = contourGenerateD(c.outlines, p.palette.data(), p.pixels.data(), p.width, p.height, c.extent,
                                 c.extent, 4, 50, 90, 5, 5, c.direction, c.transparent, 1, c.split, 0, 0,
                                 &l[0].data, &l[0].count, &l[1].data, &l[1].count, &l[2].data, &l[2].count,
                                 &l[3].data, &l[3].count, c.begin, c.advance, c.end, nullptr);
     }},
    {"colour shapes", 50, true, true,
     [](const Call& c, Result& r) {
         const Picture& p = *c.picture;
         r.layerCount = 4;
         Points* l = r.layers;
         r.ok = contourGenerateE(c.outlines, p.palette.data(), p.pixels.data(), p.width, p.height, c.extent,
                                 c.extent, 50, 90, 5, 5, c.direction, c.transparent, 1, c.split, 0, 0,
                                 &l[0].data, &l[0].count, &l[1].data, &l[1].count, &l[2].data, &l[2].count,
                                 &l[3].data, &l[3].count, c.begin, c.advance, c.end, nullptr);
     }},
    {"modulated", 50, true, true,
     [](const Call& c, Result& r) {
         const Picture& p = *c.picture;
         r.layers[0].data = contourGenerateModulated(
             c.outlines, p.palette.data(), p.pixels.data(), p.width, p.height, c.extent, c.extent, 20, 40, 10,
             static_cast<int16_t>(c.direction), c.transparent, 0, c.split, 0, 0, &r.layers[0].count, c.begin,
             c.advance, c.end, nullptr);
         r.ok = r.layers[0].data != nullptr;
     }},
    {"grid", 0, false, false,
     [](const Call& c, Result& r) {
         const Picture& p = *c.picture;
         // c.direction is not passed on here, which is why the entry has directions set to false.
         r.layers[0].data = contourGenerateGrid(
             c.outlines, p.palette.data(), p.pixels.data(), p.width, p.height, c.extent, c.extent, 80, 80, 40,
             1, c.transparent, 0, c.split, 0, 0, &r.layers[0].count, c.begin, c.advance, c.end, nullptr);
         r.ok = r.layers[0].data != nullptr;
     }},
};

// Direction 4 is left out because it yields no stitches and has its own test.
std::vector<int32_t> directionsOf(const Entry& e)
{
    return e.directions ? std::vector<int32_t>{0, 1, 2, 3} : std::vector<int32_t>{1};
}

std::string label(const Entry& e, int32_t direction, int32_t mode)
{
    return std::string(e.name) + " direction " + std::to_string(direction) + " mode " + std::to_string(mode);
}

// Reaches from 200 to 800 on both axes, well inside the default extent of 1000. The distance check
// in the first test repeats the centre 500 and radius 300 as literals, so they have to change
// together.
const Ring kOutline = circle(500, 500, 300, 64);

// Without outlines, with the circle selected, and with the circle split.
struct Mode {
    bool outline;
    int32_t split;
};
// Tests address these by position: one loops over indices 0 to 2, another picks 0 and 2.
// Reordering or adding modes means adapting those loops.
const Mode kModes[] = {{false, 0}, {true, 0}, {true, 1}};

TEST(ContourGenerators, StitchesLieInsideThePictureAndNearTheOutline)
{
    const Picture p = greyRamp();
    Outlines o({kOutline});
    for (const Entry& e : kEntries)
        for (int32_t direction : directionsOf(e))
            for (int32_t m = 0; m < 3; ++m) {
                Call c;
                c.picture = &p;
                c.direction = direction;
                c.outlines = kModes[m].outline ? o.list : nullptr;
                c.split = kModes[m].split;
                Result r;
                e.run(c, r);
                ASSERT_TRUE(r.ok) << label(e, direction, m);
                for (int32_t i = 0; i < r.layerCount; ++i) {
                    EXPECT_NE(r.layers[i].data, nullptr) << label(e, direction, m);
                    EXPECT_GT(r.layers[i].count, 0) << label(e, direction, m);
                }
                // Counted and checked once after the loop, so a bad case gives one message with
                // the number of stray points instead of one per point.
                int32_t far = 0;
                for (const PointF& q : r.all()) {
                    EXPECT_TRUE(insideRect(q, c.extent, c.extent)) << label(e, direction, m);
                    // Split order keeps only the stitched points of the regions and the travel
                    // along the outline between them.
                    const double d = std::hypot(q.x - 500, q.y - 500) - 300;
                    // d is negative inside the circle, so just the outside is limited. With reach
                    // 50, a point at (840, 500) has d = 40 and passes, while (860, 500) has d = 60
                    // and counts as far. Without split the points may lie anywhere in the picture.
                    if (c.split && e.followsOutline && d > e.reach)
                        ++far;
                }
                EXPECT_EQ(far, 0) << label(e, direction, m);
            }
}

// Runs the same call twice in a row and compares coordinates exactly, without a tolerance, so
// state carried over from one generation to the next would show up as a difference.
TEST(ContourGenerators, IdenticalCallsGiveIdenticalStitches)
{
    const Picture p = greyRamp();
    Outlines o({kOutline});
    for (const Entry& e : kEntries)
        for (int32_t direction : directionsOf(e))
            for (int32_t m : {0, 2}) {
                Call c;
                c.picture = &p;
                c.direction = direction;
                c.outlines = kModes[m].outline ? o.list : nullptr;
                c.split = kModes[m].split;
                Result a, b;
                e.run(c, a);
                e.run(c, b);
                expectSamePoints(a.all(), b.all(), label(e, direction, m));
            }
}

TEST(ContourGenerators, PhasesOpenAndCloseInPairs)
{
    const Picture p = greyRamp(32, 32);
    Outlines o({kOutline});
    for (const Entry& e : kEntries) {
        // The recorder is one global shared by the tests, so counts from the previous entry have
        // to be cleared first.
        resetRecorder();
        Call c;
        c.picture = &p;
        c.outlines = o.list;
        c.begin = recordBegin;
        c.advance = recordAdvance;
        c.end = recordEnd;
        Result r;
        e.run(c, r);
        ASSERT_TRUE(r.ok) << e.name;
        EXPECT_GE(recorder.begins, 2) << e.name; // the mask and the stitches
        // The tooth colour layers close one more phase at the end.
        EXPECT_EQ(recorder.ends, recorder.begins + (std::string(e.name) == "colour teeth")) << e.name;
        EXPECT_GT(recorder.advances, 0) << e.name;
    }
}

// A first run without cancelling counts the progress reports; later runs then cancel at chosen
// reports spread over that range, from the first one on.
TEST(ContourGenerators, ACancelInAnyPhaseLeavesNothing)
{
    const Picture p = greyRamp(32, 32);
    Outlines o({kOutline});
    for (const Entry& e : kEntries)
        for (int32_t direction : directionsOf(e)) {
            Call c;
            c.picture = &p;
            c.direction = direction;
            c.outlines = o.list;
            // Converts to 1 for entries that follow the outline and 0 for the grid.
            c.split = e.followsOutline;
            c.begin = recordBegin;
            c.advance = recordAdvance;
            c.end = recordEnd;
            resetRecorder();
            {
                // The inner scope frees the complete result before the cancelled runs start.
                Result r;
                e.run(c, r);
                ASSERT_TRUE(r.ok) << label(e, direction, 2);
            }
            // Copied because resetRecorder clears the counter in the loop below.
            const int32_t total = recorder.advances;
            // Limits the number of reruns. A total of 100 gives a stride of 3 and 34 runs, at 1,
            // 4, up to 100; totals below 60 give a stride of 1, so each report is tried.
            const int32_t stride = total > 30 ? total / 30 : 1;
            for (int32_t at = 1; at <= total; at += stride) {
                // From report number at onwards the recorder keeps returning 0, so a generator
                // that went on reporting would be told to stop again.
                resetRecorder(at);
                Result r;
                e.run(c, r);
                EXPECT_FALSE(r.ok) << label(e, direction, 2) << " cancel at " << at;
                EXPECT_TRUE(r.empty()) << label(e, direction, 2) << " cancel at " << at;
                // Holds for "colour teeth" too: the additional end call belongs to a completed
                // run, not to a cancelled one.
                EXPECT_EQ(recorder.begins, recorder.ends) << label(e, direction, 2) << " cancel at " << at;
            }
        }
}

// Each pixel holds index 9, which is also the transparent one. Here the cell entries must fail as
// well, unlike with direction 4, where they succeed without points.
TEST(ContourGenerators, APictureOfOnlyTheTransparentIndexGivesNothing)
{
    const Picture p = greyPalette(16, 16, 9);
    for (const Entry& e : kEntries) {
        Call c;
        c.picture = &p;
        c.transparent = 9;
        Result r;
        e.run(c, r);
        EXPECT_FALSE(r.ok) << e.name;
        EXPECT_TRUE(r.empty()) << e.name;
    }
}

TEST(ContourGenerators, DirectionFourGivesNoStitches)
{
    const Picture p = greyRamp(16, 16);
    for (const Entry& e : kEntries) {
        if (!e.directions)
            continue;
        Call c;
        c.picture = &p;
        c.direction = 4;
        Result r;
        e.run(c, r);
        // The zigzag and band entries fail; the cell entries succeed without points.
        const bool cells = std::string(e.name) != "zigzag" && std::string(e.name) != "modulated";
        // The two failing entries report through their returned pointer, so having no array reads
        // as failure; the others return a status of their own.
        EXPECT_EQ(r.ok, cells ? 1 : 0) << e.name;
        EXPECT_TRUE(r.empty()) << e.name;
    }
}

TEST(ContourGenerators, MemoryFailuresLeaveNothing)
{
    const Picture p = greyRamp(16, 16);
    // Spans 50 to 250 within the extent of 300 set below. The small size matters because the whole
    // generation is repeated for every allocation that is made to fail.
    Outlines o({circle(150, 150, 100, 24)});
    for (const Entry& e : kEntries) {
        Call c;
        c.picture = &p;
        c.extent = 300;
        c.outlines = o.list;
        c.split = e.followsOutline;
        int failures = 0;
        // n rises until a run completes without hitting the failure, which must then succeed and
        // ends the loop. The upper bound stops it if that never happens.
        for (int n = 1; n < 100000; ++n) {
            Result r;
            // Armed just around the run and set back to 0 before the checks, so that the messages
            // they build stay out of it. The flag is read before the reset.
            allocFailAfter(n);
            e.run(c, r);
            const bool hit = allocFailed() != 0;
            allocFailAfter(0);
            if (!hit) {
                EXPECT_TRUE(r.ok) << e.name;
                break;
            }
            ++failures;
            // Some failures only cost a piece or a travel path; either way the result is whole
            // or absent.
            if (r.ok) {
                for (int32_t i = 0; i < r.layerCount; ++i)
                    EXPECT_NE(r.layers[i].data, nullptr) << e.name << " " << n;
            } else {
                EXPECT_TRUE(r.empty()) << e.name << " " << n;
            }
        }
        // Guards against a test that checks nothing: if no failure were ever injected, the loop
        // would end at n = 1 with failures still 0.
        EXPECT_GT(failures, 5) << e.name;
    }
}

} // namespace
