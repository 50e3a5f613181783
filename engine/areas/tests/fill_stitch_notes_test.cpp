#include "engine/areas/fillroute.h"
#include "engine/areas/fillstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

// (In the record's namespace, for the comparisons of runs to find them.)
static bool operator==(const FillStitchRun& a, const FillStitchRun& b)
{
    return a.from == b.from && a.to == b.to;
}

static std::ostream& operator<<(std::ostream& os, const FillStitchRun& r)
{
    return os << "[" << r.from << ", " << r.to << "]";
}

namespace
{

// A recording scan's output of 64 points, its notes made afresh; the record ends with the test.
class StitchNotes : public ::testing::Test
{
protected:
    PointF out[64] = {};
    void SetUp() override
    {
        fillModule.outBase = out;
        fillModule.outLimit = out + 64;
        fillModule.stitchRecord = true;
        fillModule.stitchRuns.clear();
        fillModule.stitchDropped.clear();
    }
    void TearDown() override
    {
        fillModule.outBase = nullptr;
        fillModule.outLimit = nullptr;
        fillModule.stitchRecord = false;
        fillModule.stitchRuns.clear();
        fillModule.stitchDropped.clear();
    }
    void note(int from, int to) { fillNoteStitches(out + from, out + to); }
};

// The notes follow their points: moved behind travel put in front of them (a run across the place
// loses its stitch into it), turned round with a piece's reversed rows, cut where short stitches
// are dropped (the stitch that joins the neighbours of a dropped point is not noted). The two runs
// share an end: the later one is noted first, so that the earlier one goes in front of it unjoined.
TEST_F(StitchNotes, RunsFollowTheirPoints)
{
    const struct {
        const char* name;
        void (*change)(PointF* out);
        std::vector<int32_t> dropped;
        std::vector<FillStitchRun> expected;
    } cases[] = {
        {"moved", [](PointF* out) { fillMoveStitches(out + 5, 3); }, {}, {{2, 4}, {8, 10}}},
        {"moved at a run's start", [](PointF* out) { fillMoveStitches(out + 2, 1); }, {}, {{3, 6}, {6, 8}}},
        {"reversed", [](PointF* out) { fillReverseStitches(0, out + 2, 6); }, {}, {{2, 4}, {4, 7}}},
        {"dropped inside and at a shared end", [](PointF*) {}, {3, 5}, {{4, 5}}},
        {"dropped at a run's start", [](PointF*) {}, {2}, {{2, 4}, {4, 6}}},
        {"dropped before the runs", [](PointF*) {}, {0, 1}, {{0, 3}, {3, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillModule.stitchRuns.clear();
        note(5, 7);
        note(2, 5);
        c.change(out);
        fillModule.stitchDropped = c.dropped;
        fillDropStitches();
        EXPECT_EQ(c.expected, fillModule.stitchRuns);
        EXPECT_TRUE(fillModule.stitchDropped.empty());
    }
}

TEST_F(StitchNotes, MergedWithTheRunBeforeAndKeptInOrder)
{
    note(0, 3);
    note(3, 6);
    note(6, 7);
    note(9, 12);
    // A run noted in front of the last one is put in its place.
    note(7, 9);
    // Not a run of stitches, or outside the output: not noted.
    note(12, 12);
    fillNoteStitches(out + 60, out + 70);
    const std::vector<FillStitchRun> expected = {{0, 7}, {7, 9}, {9, 12}};
    EXPECT_EQ(expected, fillModule.stitchRuns);
    // Outside a recording scan nothing is noted.
    fillModule.stitchRecord = false;
    note(12, 20);
    EXPECT_EQ(3u, fillModule.stitchRuns.size());
}

// The path routed inside a 100 x 100 square (tolerance 0.005, stitches along the boundary no
// longer than 30), with the runs noted as given while the record is on, or without a record.
std::vector<PointF> route(const std::vector<PointF>& path, const std::vector<FillStitchRun>* runs)
{
    const std::vector<PointF> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const ContourRecord outline{0, 0, 4};
    EXPECT_EQ(1, fillSetRouteRegion(1, &outline, square.data()));
    fillModule.stitchRecord = runs != nullptr;
    fillModule.stitchRuns = runs ? *runs : std::vector<FillStitchRun>();
    PointF* points = static_cast<PointF*>(std::malloc(sizeof(PointF) * path.size()));
    std::copy(path.begin(), path.end(), points);
    const int32_t count = fillRouteInside(&points, static_cast<int32_t>(path.size()), 30.0f, 0.005f);
    fillClearRouteRegion();
    fillModule.stitchRecord = false;
    fillModule.stitchRuns.clear();
    std::vector<PointF> routed(points, points + std::max(count, 0));
    std::free(points);
    return routed;
}

// Runs noted as inside are passed over only while the walk is inside: a dip below the bottom side
// between them is routed as without the notes, and so is one that comes back inside over a stitch
// noted as inside (the walk is then outside when it reaches it).
TEST(FillRouteInsideNotes, NotedRunsPassedOverOnlyWhileInside)
{
    const std::vector<PointF> back = {{50, 50}, {50, 0}, {60, -5}, {70, 0}, {70, 50}, {80, 50}};
    const std::vector<PointF> across = {{50, 50}, {50, 0}, {60, -5}, {70, 10}, {80, 10}, {90, 10}};
    const struct {
        const char* name;
        const std::vector<PointF>& path;
        std::vector<FillStitchRun> runs;
    } cases[] = {
        {"rows either side of the dip", back, {{0, 1}, {3, 5}}},
        {"a row back over the side", across, {{0, 1}, {2, 5}}},
        {"an inside connection back over the side", across, {{2, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PointF> plain = route(c.path, nullptr);
        // The dip is routed along the side.
        ASSERT_GT(plain.size(), 3u);
        for (const PointF& p : plain)
            EXPECT_GE(p.y, 0.0f);
        const std::vector<PointF> noted = route(c.path, &c.runs);
        ASSERT_EQ(plain.size(), noted.size());
        for (size_t k = 0; k < plain.size(); ++k) {
            EXPECT_EQ(plain[k].x, noted[k].x) << k;
            EXPECT_EQ(plain[k].y, noted[k].y) << k;
        }
    }
}

// A region whose edges cross, of two contours or of one, is routed stitch by stitch: its set-up
// ends the record of the stitches (the pieces need not lie inside the region as the routing takes
// it). Edges that only touch, or lie apart, keep it.
TEST(FillRouteInsideNotes, CrossingEdgesEndTheRecord)
{
    const std::vector<PointF> outline = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const std::vector<PointF> holeA = {{20, 20}, {20, 40}, {40, 40}, {40, 20}};
    // Two hundred tall teeth that cross nothing: too many pairs of edges share the few bands of
    // height for a look, so the answer is the safe one.
    std::vector<PointF> comb = {{0, 0}};
    for (int i = 0; i < 100; ++i) {
        comb.push_back({2.0f * i + 1, 100});
        comb.push_back({2.0f * i + 2, 0});
    }
    comb.push_back({200, -10});
    comb.push_back({0, -10});
    const struct {
        const char* name;
        std::vector<std::vector<PointF>> contours;
        bool kept;
    } cases[] = {
        {"holes apart", {outline, holeA, {{60, 60}, {60, 80}, {80, 80}, {80, 60}}}, true},
        {"holes overlapping", {outline, holeA, {{30, 30}, {30, 50}, {50, 50}, {50, 30}}}, false},
        {"holes touching at a corner", {outline, holeA, {{40, 40}, {40, 60}, {60, 60}, {60, 40}}}, true},
        {"a hole across the outline", {outline, holeA, {{90, 40}, {90, 60}, {110, 60}, {110, 40}}}, false},
        {"a bow-tie", {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}, false},
        {"a figure eight", {{{0, 0}, {40, 0}, {60, 100}, {100, 100}, {100, 60}, {0, 40}}}, false},
        {"a bow-tie in a hole", {outline, {{20, 20}, {40, 40}, {40, 20}, {20, 40}}}, false},
        {"a notch reaching back to its start", {{{0, 0}, {100, 0}, {50, 50}, {100, 100}, {0, 100}}}, true},
        {"a contour touching itself at a vertex",
         {{{0, 0}, {50, 50}, {100, 0}, {100, 100}, {50, 50}, {0, 100}}},
         true},
        {"many tall teeth", {comb}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PointF> points;
        std::vector<ContourRecord> contours;
        for (const std::vector<PointF>& contour : c.contours) {
            contours.push_back(
                ContourRecord{0, static_cast<int32_t>(points.size()), static_cast<int32_t>(contour.size())});
            points.insert(points.end(), contour.begin(), contour.end());
        }
        fillModule.stitchRecord = true;
        EXPECT_EQ(1,
                  fillSetRouteRegion(static_cast<int32_t>(contours.size()), contours.data(), points.data()));
        EXPECT_EQ(c.kept, fillModule.stitchRecord);
        fillClearRouteRegion();
        fillModule.stitchRecord = false;
    }
}

} // namespace
