#include "engine/prepare/elemdispatch.h"

#include "engine/prepare/tests/dispatch_fixture.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace dispatchtest;
using areatest::rectangle;

namespace
{

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const Ring kSquare = rectangle(300, 300, 700, 600);

enum Outcome { kStitched, kFails, kBeyondTheArea };

struct ParamCase {
    std::string name;
    int kind;
    int underlay; // 0: none
    std::function<void(StitchParams&)> set;
    Outcome outcome;
};

TEST(DriverParameters, FarOutValuesSaturateAndValuesThatAreNotNumbersFail)
{
    // Floats that go into the generators' integer fields: huge values are clamped (a huge pull
    // compensation then throws the stitches out of the design area, which the final check reports),
    // values that are not numbers fail the driver; underlay angles far out are reduced, and one
    // that is not a number counts as 0.
    const std::vector<ParamCase> cases = {
        {"column compensation 1e9", 2002, 0, [](StitchParams& p) { p.compensation = 1e9f; }, kBeyondTheArea},
        {"column compensation -1e9", 2002, 0, [](StitchParams& p) { p.compensation = -1e9f; },
         kBeyondTheArea},
        {"column entry gap 1e9", 2002, 0, [](StitchParams& p) { p.extraValue3 = 1e9f; }, kStitched},
        {"column shift 1e9", 2002, 0, [](StitchParams& p) { p.extraLength2 = 1e9f; }, kStitched},
        {"column bleed 1e9", 2002, 0, [](StitchParams& p) { p.randomHigh = 1e9f; }, kStitched},
        {"column compensation NaN", 2002, 0, [](StitchParams& p) { p.compensation = kNaN; }, kFails},
        {"column bleed NaN", 2002, 0, [](StitchParams& p) { p.randomLow = kNaN; }, kFails},
        {"underlay under an angle of 1e30", 2002, 2044, [](StitchParams& p) { p.angle = 1e30f; }, kStitched},
        {"underlay under an angle of -725", 2002, 2045, [](StitchParams& p) { p.angle = -725.0f; },
         kStitched},
        {"grid walk bleed NaN", 2011, 0, [](StitchParams& p) { p.randomHigh = kNaN; }, kFails},
    };
    for (const ParamCase& c : cases) {
        Scene s(c.kind);
        s.outline(kSquare);
        if (c.underlay)
            s.underlay(c.underlay);
        c.set(s.params());
        progress = ProgressCount{};
        // The preparation validates nothing of these fields, so the driver sees them as set.
        const int result =
            engineGenerateElement(s.design, s.object, 1, 0, 0, countBegin, countAdvance, countEnd, nullptr);
        EXPECT_EQ(result != 0, c.outcome == kStitched) << c.name << ": error " << designGetError(s.design);
        if (c.outcome == kStitched && result) {
            expectStitched(s, c.name);
        } else if (c.outcome == kFails) {
            EXPECT_EQ(designGetError(s.design), 254) << c.name;
        } else if (c.outcome == kBeyondTheArea) {
            EXPECT_EQ(designGetError(s.design), 66) << c.name;
        }
        EXPECT_EQ(progress.begins, progress.ends) << c.name;
    }
}

TEST(DriverParameters, RailsBeyondTheGeneratorsRangeFailCleanly)
{
    // Rail coordinates go to the rail generator in 1/1024 units: 3e6 does not fit a 32-bit integer.
    for (const float far : {3e6f, 900.0f}) {
        Scene s(2042);
        s.design->width = 4e6f;
        s.design->height = 4e6f;
        const Ring railA{{300, 300}, {600, 320}, {far, 300}};
        const Ring railB{{300, 500}, {600, 520}, {far, 500}};
        s.outline(railA, false);
        s.outline(railB, false);
        s.storeGuide(Ring{{far, 500}, {300, 300}, {far, 300}, {300, 500}}, 1003);
        const int result =
            engineGenerateElement(s.design, s.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr);
        if (far > 1e6f) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(designGetError(s.design), 254);
            EXPECT_EQ(stitchCount(s.object->primary), 0);
        } else {
            EXPECT_NE(result, 0) << designGetError(s.design);
        }
    }
}

TEST(ColumnLayers, AFailedLayerLeavesNoStitchesAndBalancedCallbacks)
{
    // Either layer can fail on its parameters: nothing of either layer stays in the object, and the
    // progress phase opened for the driver is closed on every path.
    struct Case {
        std::string name;
        int underlay;
        bool topFails;
    };
    for (const Case& c : {Case{"top layer over a 2045 underlay", 2045, true},
                          Case{"first underlay layer", 2044, false}, Case{"2045 underlay", 2045, false}}) {
        Scene s(2002);
        s.outline(kSquare);
        s.underlay(c.underlay);
        StitchParams& broken = c.topFails ? s.params() : s.object->secondary->params;
        broken.randomLow = kNaN;
        progress = ProgressCount{};
        EXPECT_EQ(
            engineGenerateElement(s.design, s.object, 1, 0, 0, countBegin, countAdvance, countEnd, nullptr),
            0)
            << c.name;
        EXPECT_EQ(designGetError(s.design), 254) << c.name;
        EXPECT_EQ(stitchCount(s.object->primary), 0) << c.name;
        EXPECT_EQ(stitchCount(s.object->secondary), 0) << c.name;
        EXPECT_EQ(progress.begins, 1) << c.name;
        EXPECT_EQ(progress.ends, 1) << c.name;
    }
}

TEST(ColumnLayers, OnlyUnderlayKindsStayAsSecondLayer)
{
    // A secondary part of a kind that is no column underlay is dropped and the top layer stitched.
    Scene s(2002);
    s.outline(kSquare);
    s.underlay(2046);
    ASSERT_NE(engineGenerateElement(s.design, s.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(s.object->secondary, nullptr);
    expectStitched(s, "2002 over 2046");
    // The two kinds that stitch against a reference object fail, as none is ever set.
    for (int kind : {2009, 2010}) {
        Scene r(kind);
        r.install(r.outline(kSquare), nullptr, nullptr);
        r.ownPattern();
        EXPECT_EQ(engineGenerateElement(r.design, r.object, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), 0)
            << kind;
        EXPECT_EQ(designGetError(r.design), 254) << kind;
    }
}

struct ContourCase {
    std::string name;
    std::function<void(Scene&)> build;
    int error;
};

TEST(ContourDrivers, OutlineModeNeedsOneSelectedClosedOutlineAndAPicture)
{
    const std::vector<ContourCase> cases = {
        {"no selected outline", [](Scene&) {}, 279},
        {"two selected outlines",
         [](Scene& s) {
             s.outline(kSquare);
             s.outline(rectangle(100, 100, 200, 200));
         },
         279},
        {"one selected open outline",
         [](Scene& s) {
             s.outline(Ring{{100, 100}, {400, 300}, {500, 100}}, false);
         },
         279},
    };
    for (const int kind : {2038, 2039})
        for (const ContourCase& c : cases) {
            Scene s(kind);
            s.picturePalette();
            s.params().extraOption2 = 1;
            c.build(s);
            EXPECT_EQ(engineGenerateElement(s.design, s.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr),
                      0)
                << kind << " " << c.name;
            EXPECT_EQ(designGetError(s.design), c.error) << kind << " " << c.name;
        }
    // With its one selected closed outline the contour follows it.
    Scene s(2039);
    s.picturePalette();
    s.params().extraOption2 = 1;
    s.outline(kSquare);
    EXPECT_NE(engineGenerateElement(s.design, s.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr), 0)
        << designGetError(s.design);
    // Without a background picture there is nothing to follow.
    Scene bare(2038);
    EXPECT_EQ(engineGenerateElement(bare.design, bare.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(designGetError(bare.design), 254);
}

} // namespace
