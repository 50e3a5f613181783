/*
 * Runs engineGenerateElement on scenes with one object each and checks its result, the error
 * stored in the design and the stitches left in the object. With prepare 1 the call takes its
 * outlines and guides from what the scene put into the design; with prepare 0 the scene must have
 * installed them in the object first. Separate tables hold kinds that must stitch, failures that
 * store an error and clear old stitches, and refusals that store none. The progress counters and
 * the library loads are shared between tests, so each test that uses them sets them itself.
 */
#include "engine/prepare/elemdispatch.h"

#include "engine/prepare/tests/dispatch_fixture.h"

#include <functional>

using namespace dispatchtest;
using areatest::rectangle;

namespace
{

// These shapes stay inside the design area. The error table goes beyond it on purpose, with
// outlines reaching x = 1600 or y = 1100.
const Ring kSquare = rectangle(300, 300, 700, 600);
const Ring kWideBand = rectangle(300, 300, 900, 500);
const Ring kRailA{{300, 300}, {600, 320}, {900, 300}};
const Ring kRailB{{300, 500}, {600, 520}, {900, 500}};
const Ring kLine{{300, 500}, {600, 450}, {900, 500}, {900, 700}};
// An open guide of two waves, drawn below the square.
const Ring kWave{{100, 800}, {130, 780}, {160, 800}, {190, 780}, {220, 800}};
// Cut segments across the wide band near its two ends.
const Ring kCuts{{320, 290}, {320, 510}, {880, 290}, {880, 510}};

// One object that must come out stitched. build receives the scene after its constructor has set
// the kind, and adds the outlines, guides and parameters.
struct Row {
    std::string name;
    int kind;
    std::function<void(Scene&)> build;
    // 0 skips the preparation, so build must then call install() to give the object its outlines
    // and markers.
    int prepare = 1;
};

std::vector<Row> dispatchRows()
{
    return {
        {"2002 with a 2044 underlay", 2002,
         [](Scene& s) {
             s.outline(kSquare);
             s.underlay(2044);
         }},
        {"2002 with a 2045 underlay", 2002,
         [](Scene& s) {
             s.outline(kSquare);
             s.underlay(2045);
         }},
        {"2004 with its own pattern, no preparation", 2004,
         [](Scene& s) {
             // The pattern comes from the object's own block, so no library load is needed.
             // Without a pattern this kind fails with error 1, as the error table shows.
             s.install(s.outline(kSquare), nullptr, nullptr);
             s.ownPattern();
         },
         0},
        {"2011 grid walk", 2011, [](Scene& s) { s.outline(kSquare); }},
        {"2015 bleed column", 2015, [](Scene& s) { s.outline(kSquare); }},
        {"2018 from two outlines", 2018,
         [](Scene& s) {
             // Open rails 200 apart, running in the same direction.
             s.outline(kRailA, false);
             s.outline(kRailB, false);
         }},
        {"2018 from a stored guide", 2018,
         [](Scene& s) {
             s.outline(kWideBand);
             // Type 1003 is read as pairs of points. The two segments stand at x = 320 and x = 880
             // and run from y = 290 to 510, so they overshoot the band, 300 to 500, by 10 on both
             // sides.
             s.storeGuide(kCuts, 1003);
         }},
        {"2026 with its own pattern, no preparation", 2026,
         [](Scene& s) {
             s.install(s.outline(kWideBand), nullptr, nodeNewFromPointsF(kCuts.data(), 4, 1003, 0));
             s.ownPattern();
         },
         0},
        {"2027 along a centre line", 2027, [](Scene& s) { s.outline(kLine, false); }},
        {"2033 E-type line", 2033, [](Scene& s) { s.outline(kLine, false); }},
        {"2034 following its outline", 2034,
         [](Scene& s) {
             s.outline(kLine, false);
             s.params().extraOption2 = 1;
         }},
        {"2037 motif line with its own motif, no preparation", 2037,
         [](Scene& s) {
             s.install(s.outline(kLine, false), nullptr, nullptr);
             s.ownMotif(Ring{{0, 0}, {10, 12}, {20, 0}, {30, 12}, {40, 0}});
             // Equal to the width of the motif above, which runs from x = 0 to 40.
             s.params().extraValue1 = 40.0f;
         },
         0},
        {"2040 run", 2040, [](Scene& s) { s.storeGuide(kLine, 1005); }},
        {"2054 jump run", 2054, [](Scene& s) { s.storeGuide(kLine, 1005); }},
        {"2055 single stitch", 2055,
         [](Scene& s) {
             // A guide of a single point: the first and the last stitch are the same, and both
             // markers must sit on it.
             s.storeGuide(Ring{{400, 400}}, 1005);
         }},
        {"2041 parallel", 2041,
         [](Scene& s) {
             s.outline(kSquare);
             // Small against the 400 x 300 square. The error table has the opposite case, a 10 x
             // 10 square with the same spacing.
             s.params().spacing = 20.0f;
         }},
        {"2042 rails", 2042,
         [](Scene& s) {
             s.outline(kRailA, false);
             s.outline(kRailB, false);
             // As pairs, the points form two crossing segments, each joining an end of one rail to
             // the opposite end of the other.
             s.storeGuide(Ring{{900, 500}, {300, 300}, {900, 300}, {300, 500}}, 1003);
         }},
        {"2088 guided shape", 2088,
         [](Scene& s) {
             s.outline(kSquare);
             s.outline(kWave, false);
             s.params().spacing = 20.0f;
         }},
        {"2038 contour", 2038, [](Scene& s) { s.picturePalette(); }},
        {"2039 contour, mode 0", 2039, [](Scene& s) { s.picturePalette(); }},
        {"2039 contour, mode 6", 2039,
         [](Scene& s) {
             s.picturePalette();
             // Modes 0, 6 and 8 stitch from the picture alone; modes 4 and 5 are refused, as a
             // later test shows.
             s.params().mode = 6;
         }},
        {"2039 contour, mode 8", 2039,
         [](Scene& s) {
             s.picturePalette();
             s.params().mode = 8;
         }},
    };
}

TEST(ElementDispatch, EveryRowOfTheTableStitchesItsObject)
{
    for (const Row& row : dispatchRows()) {
        // A new scene for each row, so that no outline, parameter or error carries over from the
        // row before.
        Scene s(row.kind);
        row.build(s);
        const int result =
            engineGenerateElement(s.design, s.object, row.prepare, 0, 0, nullptr, nullptr, nullptr, nullptr);
        // An EXPECT lets the remaining rows run after a failure; the stitches are inspected only
        // when the call succeeded.
        EXPECT_NE(result, 0) << row.name << ": error " << designGetError(s.design);
        if (result)
            expectStitched(s, row.name);
    }
}

// The underlay belongs in the secondary part and the top layer in the primary one, and the needle
// must not have to travel between them.
TEST(ElementDispatch, UnderlayLayersStayInTheSecondaryPart)
{
    for (int kind : {2044, 2045}) {
        Scene s(2002);
        s.outline(kSquare);
        s.underlay(kind);
        ASSERT_NE(engineGenerateElement(s.design, s.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr), 0);
        ASSERT_NE(s.object->secondary, nullptr) << kind;
        EXPECT_GT(stitchCount(s.object->secondary), 0) << kind;
        // The top layer starts where the underlay ended.
        PathPoint* underLast = nullptr;
        PathPoint* topFirst = nullptr;
        // Null is passed for the end that is not wanted.
        ASSERT_TRUE(partStitchEnds(s.object->secondary, nullptr, &underLast));
        ASSERT_TRUE(partStitchEnds(s.object->primary, &topFirst, nullptr));
        EXPECT_NEAR(underLast->x, topFirst->x, 0.5f) << kind;
        EXPECT_NEAR(underLast->y, topFirst->y, 0.5f) << kind;
    }
}

// error is the code the design must hold after the call; the other fields work as in Row.
struct ErrorCase {
    std::string name;
    int kind;
    std::function<void(Scene&)> build;
    int error;
    int prepare = 1;
};

TEST(ElementDispatch, FailuresStoreTheirErrorAndLeaveNoStitches)
{
    const std::vector<ErrorCase> cases = {
        {"no current fill pattern", 2004, [](Scene& s) { s.outline(kSquare); }, 1},
        {"pattern fill without a current pattern", 2026, [](Scene& s) { s.outline(kWideBand); }, 1},
        {"pattern centre line without a current pattern", 2032, [](Scene& s) { s.outline(kLine, false); }, 1},
        {"column without a selected outline", 2003, [](Scene&) {}, 23},
        {"rails with one outline", 2042, [](Scene& s) { s.outline(kRailA, false); }, 23},
        {"grid walk over an open outline", 2011, [](Scene& s) { s.outline(kLine, false); }, 23},
        {"line without an outline", 2033, [](Scene&) {}, 24},
        {"column with an open outline", 2002, [](Scene& s) { s.outline(kLine, false); }, 8},
        {"no current motif (fill)", 2007, [](Scene& s) { s.outline(kSquare); }, 40},
        {"no current motif (line)", 2037, [](Scene& s) { s.outline(kLine, false); }, 40},
        {"two outlines for a line", 2034,
         [](Scene& s) {
             // Each of these outlines would do alone; a line kind accepts exactly one, while the
             // rails of 2042 need two.
             s.outline(kLine, false);
             s.outline(kRailA, false);
         },
         53},
        {"a motif that cannot be laid", 2037,
         [](Scene& s) {
             s.install(s.outline(kLine, false), nullptr, nullptr);
             // This motif is only 0.5 wide and 0.2 high, against 40 by 12 for the one that
             // stitches.
             s.ownMotif(Ring{{0, 0}, {0.3f, 0.2f}, {0.5f, 0}, {0.2f, 0.1f}});
         },
         54, 0},
        {"guided shape with no stitch length", 2088,
         [](Scene& s) {
             // Installed by hand in the order shape, then guide, so that the zero stitch length
             // reaches the generator without a preparation step.
             s.install(s.outline(kSquare), s.outline(kWave, false), nullptr);
             s.params().stitchLength = 0.0f;
         },
         254, 0},
        {"parallel stitch in a shape too small for its spacing", 2041,
         [](Scene& s) {
             s.outline(rectangle(300, 300, 310, 310));
             s.params().spacing = 20.0f;
         },
         254},
        {"contour in outline mode without a selected outline", 2038,
         [](Scene& s) {
             s.picturePalette();
             // This option makes 2038 depend on a selected outline; without it the picture is
             // enough, as in the table of rows that stitch.
             s.params().extraOption2 = 1;
         },
         279},
        {"guided shape with one outline", 2088, [](Scene& s) { s.outline(kSquare); }, 281},
        {"guided shape with a guide shorter than a stitch", 2088,
         [](Scene& s) {
             s.outline(kSquare);
             // The guide is about 1.41 long in all, two steps of 0.71.
             s.outline(Ring{{100, 800}, {100.5f, 800.5f}, {101, 800}}, false);
         },
         282},
        {"beyond the area horizontally", 2002, [](Scene& s) { s.outline(rectangle(1400, 300, 1600, 500)); },
         27},
        {"beyond the area vertically", 2002, [](Scene& s) { s.outline(rectangle(300, 900, 500, 1100)); }, 28},
        {"centre-line rails that cannot be built", 2027,
         [](Scene& s) {
             s.outline(kLine, false);
             // The same line stitches with the default length, so the zero is what prevents the
             // rails.
             s.params().extraLength1 = 0.0f;
         },
         66},
    };
    for (const ErrorCase& c : cases) {
        Scene s(c.kind);
        c.build(s);
        // Old stitches that a failure must not leave behind.
        const PointF old[2] = {{1, 1}, {2, 2}};
        partAddPath(&s.object->primary, old, 2, 1004, 0);
        const int result =
            engineGenerateElement(s.design, s.object, c.prepare, 0, 0, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(designGetError(s.design), c.error) << c.name;
        // stitchCount also gives 0 for a null part, so this holds whether the part was emptied or
        // removed.
        EXPECT_EQ(stitchCount(s.object->primary), 0) << c.name;
    }
}

// The new kind is written before the outcome is known, so callers must not expect the old kind
// back after a failure.
TEST(ElementDispatch, KindsAreRewrittenWhateverTheOutcome)
{
    const std::vector<std::pair<int, int>> rewrites = {
        {2083, 2082}, {2084, 2034}, {2085, 2022}, {2086, 2018}};
    for (const auto& [from, to] : rewrites) {
        Scene failing(from); // no outline: the preparation fails
        engineGenerateElement(failing.design, failing.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(failing.object->primary->type, to) << from;
    }
    // 2084 also has to run as 2034 after the rewrite, not merely change its number.
    Scene s(2084);
    s.outline(kLine, false);
    ASSERT_NE(engineGenerateElement(s.design, s.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(s.object->primary->type, 2034);
    expectStitched(s, "2084 as 2034");
}

TEST(ElementDispatch, RefusedObjectsKeepTheirStitchesAndStoreNoError)
{
    struct Refused {
        int kind;
        int mode;
        bool cleared;
    };
    // 2001 and 2039 in modes 4 and 5 are refused before anything changes; a kind without a driver
    // loses its stitches but stores no error either.
    for (const Refused r : {Refused{2001, 0, false}, Refused{2039, 4, false}, Refused{2039, 5, false},
                            Refused{2050, 0, true}, Refused{2087, 0, true}, Refused{2095, 0, true}}) {
        Scene s(r.kind);
        s.params().mode = r.mode;
        // Starts from a known 0, so any other value afterwards was stored by the call.
        designSetError(s.design, 0);
        const PointF old[2] = {{1, 1}, {2, 2}};
        partAddPath(&s.object->primary, old, 2, 1004, 0);
        EXPECT_EQ(engineGenerateElement(s.design, s.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(designGetError(s.design), 0) << r.kind;
        // The seeded path has two points: a refusal ahead of any change leaves 2, a missing driver
        // leaves 0.
        EXPECT_EQ(stitchCount(s.object->primary), r.cleared ? 0 : 2) << r.kind << " mode " << r.mode;
    }
}

TEST(ElementDispatch, ResamplesOnlyWithTheFlagAndContoursAtTheirOwnLength)
{
    // A run path of one long straight stitch: with the flag it is cut at the longest stitch.
    for (int flag : {0, 1}) {
        Scene s(2040);
        s.storeGuide(Ring{{100, 100}, {700, 100}}, 1005);
        s.params().splitLongStitches = flag;
        s.params().stitchLength = 300.0f;
        // The guide is 600 long: 600 / 50 = 12 stitches, hence 13 needle points with the flag.
        // Without it the two guide points remain, although they are farther apart than both
        // lengths set here.
        s.params().maxStitchLength = 50.0f;
        ASSERT_NE(engineGenerateElement(s.design, s.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(stitchCount(s.object->primary), flag ? 13 : 2) << flag;
    }
    // The length rule itself: 2038 adds the row spacing to its longest stitch (125 at most).
    const PointF line[2] = {{0, 0}, {1000, 0}};
    // For 2038 the limit is 50 + 2.5 = 52.5, and 1000 / 52.5 = 19.05 rounds up to 20 stitches, 21
    // points. With 200 the sum is capped at 125, giving 8 stitches and 9 points. 2040 adds
    // nothing: 1000 / 50 = 20 stitches, 21 points.
    for (const auto& [kind, longest, expected] :
         std::vector<std::tuple<int, float, int>>{{2038, 50.0f, 21}, {2038, 200.0f, 9}, {2040, 50.0f, 21}}) {
        ObjectPart* part = partNew();
        part->type = kind;
        part->params.maxStitchLength = longest;
        part->params.spacing = 2.5f;
        part->params.minStitchLength = 2.0f;
        partAddPath(&part, line, 2, 1004, 0);
        partResampleGenerated(part);
        EXPECT_EQ(stitchCount(part), expected) << kind << " " << longest;
        partFree(part);
    }
}

// With the middle callback missing, the other two are not called either, and the generation still
// succeeds. The underlay adds a second layer, yet both layers share one begin and one end.
TEST(ElementDispatch, CallbacksAreUsedOnlyAsATripleAndAlwaysBalance)
{
    for (bool all : {true, false}) {
        Scene s(2002);
        s.outline(kSquare);
        s.underlay(2045);
        // progress is one global object, so counts left by another test have to be cleared first.
        progress = ProgressCount{};
        const int result = engineGenerateElement(s.design, s.object, 1, 0, 0, countBegin,
                                                 all ? countAdvance : nullptr, countEnd, nullptr);
        EXPECT_NE(result, 0);
        EXPECT_EQ(progress.begins, all ? 1 : 0);
        EXPECT_EQ(progress.begins, progress.ends);
    }
}

// The same scene stitches in the table of rows, so the cancel is the only reason for this failure.
TEST(ElementDispatch, ACancelledGenerationFailsWithBalancedCallbacks)
{
    Scene s(2088);
    s.outline(kSquare);
    s.outline(kWave, false);
    s.params().spacing = 20.0f;
    progress = ProgressCount{};
    // Must follow the reset above, which would set it back to 0. The first advance returns 1 and
    // the second returns 0, so the generation is stopped after it has begun.
    progress.cancelAfter = 2;
    EXPECT_EQ(engineGenerateElement(s.design, s.object, 1, 0, 0, countBegin, countAdvance, countEnd, nullptr),
              0);
    // A cancel stores 254, the same code as a generator that cannot produce stitches, so the code
    // alone does not tell them apart.
    EXPECT_EQ(designGetError(s.design), 254);
    EXPECT_EQ(progress.begins, 1);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(stitchCount(s.object->primary), 0);
}

} // namespace

// The library look-ups go through the installed loads, each to its own; without loads, or with a
// load missing, there is no current item.
TEST(ElementDispatch, LibraryLoadsReachTheirOwnLoad)
{
    // Static because the loads below are lambdas without captures, which can reach static
    // variables but not ordinary locals.
    static EngObject* seen = nullptr;
    static int patternAnswer = 0, motifAnswer = 0;
    // The comma operator records the object first and then returns the answer, so one expression
    // does both.
    const LibraryLoads both = {[](EngObject* o) { return seen = o, patternAnswer; },
                               [](EngObject* o) { return seen = o, motifAnswer; }};
    const LibraryLoads patternOnly = {both.pattern, nullptr};
    EngObject object{};
    struct Case {
        const LibraryLoads* loads;
        int pattern, motif;         // the loads' answers
        int wantPattern, wantMotif; // what the look-ups give
    } cases[] = {{nullptr, 1, 1, 0, 0},
                 {&both, 1, 0, 1, 0},
                 {&both, 0, 1, 0, 1},
                 {&patternOnly, 1, 1, 1, 0},
                 {&both, 0, 0, 0, 0}};
    // The answers differ between pattern and motif in the second and third cases, so a look-up
    // that reached the wrong load would give the wrong value.
    for (const Case& c : cases) {
        engineSetLibraryLoads(c.loads);
        patternAnswer = c.pattern;
        motifAnswer = c.motif;
        seen = nullptr;
        EXPECT_EQ(libLoadPatternBlock(&object), c.wantPattern);
        // Checked before the motif look-up, which would write seen as well. Both sets of loads
        // have a pattern load, so the object must have arrived whenever loads are installed.
        EXPECT_EQ(seen, c.loads != nullptr ? &object : nullptr);
        EXPECT_EQ(libLoadMotifBlock(&object), c.wantMotif);
    }
    // The loads stay installed beyond a single call, so they are removed here; otherwise later
    // tests would reach this test's lambdas.
    engineSetLibraryLoads(nullptr);
}
