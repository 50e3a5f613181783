#include "imaging/punchobject.h"

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{

TEST(PunchRound, HalvesRoundAwayFromZero)
{
    const std::vector<std::pair<double, int32_t>> cases = {
        {2.5, 3},  {-2.5, -3},        {2.4, 2},           {-2.6, -3}, {0.5, 1},
        {-0.4, 0}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {NAN, 0},   {INFINITY, INT32_MAX},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(punchRound(value), expected) << value;
}

int32_t gSeen = 0;
int32_t markParams(StitchParams* params, DesignRecord*)
{
    ++gSeen;
    params->splitLongStitches = 0;
    params->extraValue5 = 77.0f;
    return 7;
}

TEST(PunchParamHook, TheSlotForwardsToTheInstalledHook)
{
    StitchParams params{};
    EXPECT_EQ(punchForwardParams(&params, nullptr), 1);
    EXPECT_EQ(punchForwardParams(nullptr, nullptr), 0);
    gSeen = 0;
    punchSetParamHook(markParams);
    EXPECT_EQ(punchForwardParams(&params, nullptr), 7);
    EXPECT_EQ(gSeen, 1);
    EXPECT_EQ(+params.extraValue5, 77.0f);
    punchSetParamHook(nullptr);
    EXPECT_EQ(punchForwardParams(&params, nullptr), 1);
    EXPECT_EQ(gSeen, 1);
}

struct Design {
    DesignRecord* design = designCreate();
    ~Design() { designFree(design); }
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;
    Design() = default;
    PathNode* selectSquare(float x0, float y0, float x1, float y1)
    {
        const PointF ring[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        PathNode* node = nodeNewFromPointsF(ring, 4, 1006, 0);
        node->state = 2;
        designAddItems(design, node, nullptr);
        return node;
    }
};

TEST(PunchNewObject, TakesTheDefaultsOfItsKindWithTheirUnderlay)
{
    Design d;
    // The underlay named by the defaults of 2044 (column kinds) and 2046 (radial kinds).
    designParamsForType(d.design, 2044)->extraOption3 = 2045;
    designParamsForType(d.design, 2046)->extraOption3 = 2047;
    struct Case {
        int kind;
        int underlay; // 0: none
    };
    for (const Case c : {Case{2003, 2045}, Case{2018, 2047}, Case{2034, 0}}) {
        EngObject* o = punchNewObject(d.design, c.kind, 4, nullptr, nullptr);
        ASSERT_NE(o, nullptr) << c.kind << " error " << designGetError(d.design);
        EXPECT_EQ(o->primary->type, c.kind);
        EXPECT_EQ(o->primary->colour, 4);
        EXPECT_EQ(o->primary->attribute, 4);
        if (c.underlay) {
            ASSERT_NE(o->secondary, nullptr) << c.kind;
            EXPECT_EQ(o->secondary->type, c.underlay);
            EXPECT_EQ(o->secondary->colour, 4);
        } else {
            EXPECT_EQ(o->secondary, nullptr) << c.kind;
        }
        if (c.kind == 2034) {
            EXPECT_EQ(+o->primary->params.extraOption3, 1);
        }
        objFree(o);
    }
    // A default that names no underlay kind gives none.
    designParamsForType(d.design, 2044)->extraOption3 = 2002;
    EngObject* o = punchNewObject(d.design, 2003, 4, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->secondary, nullptr);
    objFree(o);
}

TEST(PunchNewObject, TheAngleAndTheHookApplyByKind)
{
    Design d;
    const float angle = 12.5f;
    EngObject* column = punchNewObject(d.design, 2003, 1, &angle, markParams);
    EngObject* radial = punchNewObject(d.design, 2018, 1, &angle, markParams);
    ASSERT_NE(column, nullptr);
    ASSERT_NE(radial, nullptr);
    // The angle is rounded for column kinds only; the hook saw both records, and the column kind
    // gets its resampling back.
    EXPECT_EQ(+column->primary->params.angle, 13.0f);
    EXPECT_NE(+radial->primary->params.angle, 13.0f);
    EXPECT_EQ(+column->primary->params.extraValue5, 77.0f);
    EXPECT_EQ(+radial->primary->params.extraValue5, 77.0f);
    EXPECT_EQ(+column->primary->params.splitLongStitches, 1);
    EXPECT_EQ(+radial->primary->params.splitLongStitches, 0);
    objFree(column);
    objFree(radial);
}

TEST(PunchMakeObject, GeneratesFromTheSelectedOutlineAndRestoresTheDesign)
{
    Design d;
    d.selectSquare(300, 300, 600, 500);
    const PointF stored[2] = {{1, 1}, {2, 2}};
    Path* own = pathFromPointsF(stored, 2, 1005, 0);
    d.design->guidePath = own;
    d.design->punchMode = 0;
    const PathPoint entry{300, 300, 0, 0};
    const PathPoint exit{600, 500, 0, 0};
    EngObject* o = punchMakeObject(d.design, 2003, &entry, &exit, nullptr, 2, nullptr, nullptr);
    ASSERT_NE(o, nullptr) << designGetError(d.design);
    EXPECT_GT(objStitchCount(o), 0);
    const Path* guide = d.design->guidePath;
    EXPECT_EQ(guide, own);
    const int32_t mode = d.design->punchMode;
    EXPECT_EQ(mode, 0);
    const PathPoint keptEntry = d.design->punchEntry;
    EXPECT_EQ(keptEntry.x, entry.x);
    EXPECT_EQ(keptEntry.y, entry.y);
    objFree(o);
    // Without an outline nothing can be generated: no object, the design restored all the same.
    Design empty;
    EXPECT_EQ(punchMakeObject(empty.design, 2003, &entry, &exit, nullptr, 2, nullptr, nullptr), nullptr);
    const Path* none = empty.design->guidePath;
    EXPECT_EQ(none, nullptr);
}

TEST(PunchPrepareObject, KeepsTheUnderlayOnlyForShapesWideEnough)
{
    struct Case {
        std::string name;
        float size;
        bool kept;
    };
    for (const Case& c : {Case{"wide", 200.0f, true}, Case{"narrower than the underlay rows", 2.0f, false}}) {
        Design d;
        designParamsForType(d.design, 2044)->extraOption3 = 2045;
        designParamsForType(d.design, 2045)->spacing = 2.5f;
        d.selectSquare(300, 300, 300 + c.size, 300 + c.size);
        d.design->punchEntry = PathPoint{300, 300, 0, 0};
        d.design->punchExit = PathPoint{300 + c.size, 300 + c.size, 0, 0};
        EngObject* o = punchNewObject(d.design, 2003, 1, nullptr, nullptr);
        ASSERT_NE(o, nullptr) << c.name;
        ASSERT_NE(o->secondary, nullptr) << c.name;
        EXPECT_EQ(punchPrepareObject(d.design, o), 1);
        EXPECT_EQ(o->secondary != nullptr, c.kept) << c.name;
        EXPECT_EQ(punchCanDropUnderlay(o), c.kept ? 1 : 0) << c.name;
        objFree(o);
    }
    EXPECT_EQ(punchPrepareObject(nullptr, nullptr), 0);
    EXPECT_EQ(punchCanDropUnderlay(nullptr), 0);
}

} // namespace
