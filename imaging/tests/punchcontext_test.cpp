#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "imaging/punchcontext.h"
#include "punch_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using punchtest::Design;
using punchtest::Picture;

TEST(PunchImageColors, BackgroundFromTheBorder)
{
    struct Case {
        const char* name;
        Picture picture;
        int background;
        std::vector<uint8_t> list;
    };
    Picture framed(6, 5, 4);
    framed.rect(1, 1, 4, 3, 9);
    framed.at(2, 2) = 2;
    Picture single(3, 3, 7);
    Picture tie(4, 4, 3); // top and left 3, bottom and right 7: a tie
    tie.rect(1, 3, 3, 3, 7);
    tie.rect(3, 0, 3, 3, 7);
    tie.at(0, 3) = 7;
    tie.at(3, 0) = 3;
    tie.at(1, 1) = 5;
    const Case cases[] = {
        {"framed", framed, 4, {9, 2, 4}},
        {"single value", single, 7, {7}},
        {"tie goes to the lower value", tie, 3, {5, 7, 3}},
    };
    for (const Case& k : cases) {
        uint8_t present[32], list[32];
        int32_t background = -1;
        const int32_t n =
            punchImageColors(k.picture.px.data(), k.picture.w, k.picture.h, &background, present, list);
        EXPECT_EQ(background, k.background) << k.name;
        EXPECT_EQ(std::vector<uint8_t>(list, list + (n > 0 ? n : 0)), k.list) << k.name;
    }
    Picture high(2, 2, 1);
    high.at(1, 1) = 32;
    uint8_t present[32], list[32];
    EXPECT_EQ(punchImageColors(high.px.data(), 2, 2, nullptr, present, list), 0);
}

TEST(PunchContextInit, ColourMapping)
{
    Picture p(8, 8, 0);
    p.rect(2, 2, 3, 3, 1);
    p.rect(5, 5, 6, 6, 2);
    Design d(p);
    // Colour 1 looks like design colour 5 and colour 2 like design colour 20, beyond the 16 matched.
    std::memcpy(d.d->imagePalette + 3, d.d->palette + 15, 3);
    std::memcpy(d.d->imagePalette + 6, d.d->palette + 60, 3);
    // An outline of design colour 0 and stitches of colours outside the marks.
    PathPoint pts[2] = {{1, 1, 0, 0}, {5, 5, 0, 0}};
    nodeListAppend(d.d->outlines, nodeNewFromPoints(pts, 2, 1005, 0));
    EngObject* o = objNew();
    o->primary = partNew();
    o->primary->type = 2040;
    o->primary->paths = pathListNew(pathFromPoints(pts, 2, 1004, -5));
    pathListAppend(o->primary->paths, pathFromPoints(pts, 2, 1004, 700));
    listAppend(d.d->objects, o);

    uint8_t list[32];
    ASSERT_EQ(punchContextInit(d.d, list), 3);
    const PunchContext* c = punchContextState();
    EXPECT_EQ(c->background, 0);
    EXPECT_EQ(c->colourMap[1], 5);
    EXPECT_EQ(c->colourMap[0], 1); // 0 is used by the outline
    EXPECT_EQ(c->colourMap[2], 2); // design colour 1 is taken provisionally by colour 0
    EXPECT_EQ(c->used[0], 1);
    EXPECT_EQ(c->used[5], 1);
    EXPECT_EQ(c->used[1], 0); // claimed only when a region is punched
    EXPECT_FLOAT_EQ(c->scaleX, 10.0f);
    int32_t w = 0, h = 0, limit = 0, bg = -1, done = 0;
    ASSERT_NE(punchContextGet(&w, &h, &limit, &bg, &done), nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(limit, 32);
    EXPECT_EQ(done, 254);
}

TEST(PunchContextInit, Refusals)
{
    uint8_t list[32];
    EXPECT_EQ(punchContextInit(nullptr, list), 0);
    {
        Picture p(4, 4, 0);
        p.at(1, 1) = 40;
        Design d(p);
        EXPECT_EQ(punchContextInit(d.d, list), -270);
        EXPECT_EQ(punchContextGet(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    }
    {
        Picture p(4, 4, 0);
        p.at(1, 1) = 1;
        p.at(2, 2) = 2;
        Design d(p);
        d.d->colourCount = 2; // three picture colours, two design colours
        EXPECT_EQ(punchContextInit(d.d, list), -270);
        d.d->colourCount = 3;
        EXPECT_EQ(punchContextInit(d.d, list), 3);
        std::free(d.d->image);
        d.d->image = nullptr;
        EXPECT_EQ(punchContextInit(d.d, list), -61);
        EXPECT_EQ(punchContextGet(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    }
    {
        // Points of a wider picture no longer fit the traced 16-bit coordinates.
        Picture p(40000, 1, 0);
        Design d(p, 0.01f);
        EXPECT_EQ(punchContextInit(d.d, list), -122);
        d.d->imageWidth = 0;
        EXPECT_EQ(punchContextInit(d.d, list), -122);
    }
    punchSetMaxWidth(55.0f);
    EXPECT_FLOAT_EQ(punchContextState()->columnWidthLimit, 40.0f);
    punchSetMaxWidth(25.0f);
    EXPECT_FLOAT_EQ(punchContextState()->columnWidthLimit, 25.0f);
    punchSetMaxWidth(40.0f);
}

TEST(PunchBitmapOps, FloodAndRemap)
{
    Picture p(6, 6, 0);
    for (int i = 0; i < 5; ++i)
        p.at(i, i) = 3; // a diagonal chain
    p.at(5, 0) = 3;     // not connected
    RasterRect box{};
    ASSERT_EQ(punchFloodRegion(p.px.data(), 6, 6, 2, 2, 255, &box), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.at(i, i), 255);
    EXPECT_EQ(p.at(5, 0), 3);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.bottom, 4);
    // Nothing gets the mark: a failure, not a box never set.
    EXPECT_EQ(punchFloodRegion(p.px.data(), 6, 6, 1, 1, 255, &box), 0);
    EXPECT_EQ(punchFloodRegion(p.px.data(), 6, 6, 6, 1, 255, &box), 0);
    EXPECT_EQ(punchFloodRegion(nullptr, 6, 6, 1, 1, 255, &box), 0);

    Picture a(7, 5, 1), b(7, 5, 1);
    ASSERT_EQ(punchReplaceColor(a.px.data(), 7, 5, 1, 9, 1, 1, 4, 3), 1);
    ASSERT_EQ(punchReplaceColor(b.px.data(), 7, 5, 1, 9, 4, 3, 1, 1), 1);
    EXPECT_EQ(a.px, b.px);
    EXPECT_EQ(a.at(1, 1), 9);
    EXPECT_EQ(a.at(4, 3), 9);
    EXPECT_EQ(a.at(5, 3), 1);
    EXPECT_EQ(punchReplaceColor(a.px.data(), 7, 5, 1, 256, 0, 0, 6, 4), 0);
    EXPECT_EQ(punchReplaceColor(a.px.data(), 7, 5, 1, 2, -10, -10, 100, 100), 1);
    EXPECT_EQ(a.at(6, 4), 2);
}

} // namespace
