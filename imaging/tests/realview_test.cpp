// Realistic thread rendering on a DIB canvas over plain memory: the palette ramps, the shades of
// short, long, steep, flat and diagonal stitches with their twist and neighbours, the background
// texture, the 16-ramp palette serving 32 thread slots, and the design-level path.
#include "imaging/realview.h"

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/object.h"
#include "engine/records/records.h"
#include "imaging/palette.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{

struct Canvas {
    std::vector<uint8_t> bits;
    DibCanvas* c;
    Canvas(int32_t w, int32_t h) : bits(size_t(dibCanvasRowLength(w)) * h, 0)
    {
        c = dibCanvasAttach(bits.data(), w, h);
    }
    ~Canvas() { dibCanvasDetach(c); }
    int at(int x, int y) const { return bits[size_t(y) * dibCanvasRowLength(c->width) + x]; }
};

// 32 distinct thread colours: slot s is (8 s, 255 - 8 s, 100).
std::vector<uint8_t> threadColors()
{
    std::vector<uint8_t> rgb(3 * kRealViewColors);
    for (int s = 0; s < kRealViewColors; s++) {
        rgb[3 * s] = uint8_t(8 * s);
        rgb[3 * s + 1] = uint8_t(255 - 8 * s);
        rgb[3 * s + 2] = 100;
    }
    return rgb;
}

// Index of a pixel of shade i of the ramp with this base at the twist phase: the centre takes
// one step t (by shade: 0 for 0, 11 and 12; 1 for 9 and 10; 2 otherwise) per the phase's pattern.
int centreIndex(int base, int shade, int phase)
{
    int r = (base + shade - 1) % 13;
    int t = r < 8 ? 2 : r < 10 ? 1 : 0;
    const int centre[5] = {1, 2, 1, 0, 0};
    return base + shade + 20 + centre[phase] * t;
}

class RealView : public ::testing::Test
{
protected:
    void TearDown() override { realViewClear(); }
    uint8_t palette[768] = {};
};

TEST_F(RealView, BeginWritesTheRampsAndLeavesTheCallersEntries)
{
    Canvas canvas(40, 30);
    std::vector<uint8_t> colors = threadColors();
    colors[0] = 255, colors[1] = 0, colors[2] = 0; // slot 0 red
    memset(palette, 7, sizeof palette);
    EXPECT_EQ(realViewBegin(canvas.c, palette, 1, colors.data()), 1);
    const int red[13] = {252, 244, 236, 228, 220, 212, 204, 196, 188, 180, 172, 164, 92};
    for (int i = 0; i < 13; i++) {
        EXPECT_EQ(palette[3 * (33 + i)], red[i]) << i;
        EXPECT_EQ(palette[3 * (33 + i) + 1], 0);
        EXPECT_EQ(palette[3 * (20 + i)], red[i]) << "white ramp " << i;
        EXPECT_EQ(palette[3 * (20 + i) + 2], red[i]);
    }
    for (int e = 0; e < 20 * 3; e++)
        EXPECT_EQ(palette[e], 7);
    for (int e = 241 * 3; e < 768; e++)
        EXPECT_EQ(palette[e], 0);
    // Slot 15's ramp (entries 228..240) lies over the black written first: its shade 8 of red
    // 120 is (30 - 16) x 4.
    EXPECT_EQ(palette[3 * 236], 56);

    // The colours may be the buffer's own first entries: they are read before anything is written.
    // Slot 20's ramp is chosen by its own colour (that of slot 3), not by what the white ramp
    // wrote over entry 20.
    Canvas first(40, 30);
    memcpy(&colors[3 * 20], &colors[3 * 3], 3);
    ASSERT_EQ(realViewBegin(first.c, palette, 1, colors.data()), 1);
    realViewDrawStitch(2, 5, 30, 9, 13 * 21);
    Canvas again(40, 30);
    uint8_t shared[768] = {};
    memcpy(shared, colors.data(), 3 * kRealViewColors);
    EXPECT_EQ(realViewBegin(again.c, shared, 1, shared), 1);
    realViewDrawStitch(2, 5, 30, 9, 13 * 21);
    EXPECT_EQ(0, memcmp(shared + 3 * 20, palette + 3 * 20, 3 * 221));
    EXPECT_EQ(again.bits, first.bits);

    EXPECT_EQ(realViewBegin(nullptr, palette, 1, colors.data()), 0);
    EXPECT_EQ(realViewBegin(canvas.c, nullptr, 1, colors.data()), 0);
    EXPECT_EQ(realViewBegin(canvas.c, palette, 1, nullptr), 0);
}

TEST_F(RealView, LongFlatStitchShadesAndLevelNeighbours)
{
    Canvas canvas(60, 80);
    std::vector<uint8_t> colors = threadColors();
    ASSERT_EQ(realViewBegin(canvas.c, palette, 1, colors.data()), 1);
    int above = canvas.at(10, 49);
    realViewDrawStitch(10, 50, 30, 50, 13);
    const int shades[21] = {12, 11, 10, 9, 9, 9, 8, 7, 6, 6, 5, 4, 3, 3, 2, 1, 0, 1, 4, 8, 12};
    for (int j = 0; j <= 20; j++) {
        int index = centreIndex(13, shades[j], j % 5);
        EXPECT_EQ(canvas.at(10 + j, 50), index) << j;
        if (j > 0 && j < 20) { // a level stitch: the neighbours carry the centre's index
            EXPECT_EQ(canvas.at(10 + j, 49), index) << j;
            EXPECT_EQ(canvas.at(10 + j, 51), index) << j;
        }
    }
    EXPECT_EQ(canvas.at(10, 49), above); // the ends write only their centre
    // Reversed ends draw the same stitch.
    Canvas again(60, 80);
    ASSERT_EQ(realViewBegin(again.c, palette, 1, colors.data()), 1);
    realViewDrawStitch(30, 50, 10, 50, 13);
    EXPECT_EQ(again.bits, canvas.bits);
}

TEST_F(RealView, LongSteepStitchRampsAndTwistedNeighbours)
{
    Canvas canvas(40, 40);
    std::vector<uint8_t> colors = threadColors();
    ASSERT_EQ(realViewBegin(canvas.c, palette, 1, colors.data()), 1);
    realViewDrawStitch(5, 5, 5, 30, 26);
    std::vector<int> shades = {12, 8, 8, 4};
    shades.resize(21, 0); // rows 4..20: row 0 of the middle table
    for (int s : {8, 9, 10, 11, 12})
        shades.push_back(s);
    ASSERT_EQ(shades.size(), 26u);
    const int first[5] = {0, 1, 2, 1, 0}, second[5] = {2, 1, 0, 1, 0};
    for (int j = 0; j <= 25; j++) {
        int phase = j % 5, v = 26 + shades[j];
        int r = (v - 1) % 13, t = r < 8 ? 2 : r < 10 ? 1 : 0;
        EXPECT_EQ(canvas.at(5, 5 + j), centreIndex(26, shades[j], phase)) << j;
        if (j > 0 && j < 25) {
            EXPECT_EQ(canvas.at(4, 5 + j), v + 20 + first[phase] * t) << j;  // left
            EXPECT_EQ(canvas.at(6, 5 + j), v + 20 + second[phase] * t) << j; // right
        }
    }
}

TEST_F(RealView, ShortAndSlantedStitches)
{
    Canvas canvas(40, 40);
    std::vector<uint8_t> colors = threadColors();
    ASSERT_EQ(realViewBegin(canvas.c, palette, 1, colors.data()), 1);
    realViewDrawStitch(0, 0, 3, 3, 13); // diagonal, short
    const int shades[4] = {12, 7, 9, 12};
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(canvas.at(x, x), centreIndex(13, shades[x], x)) << x;
    // Neighbours of a diagonal lie across it: (x + 1, y - 1) first, (x - 1, y + 1) second.
    int v = 13 + 7, t = 2;
    EXPECT_EQ(canvas.at(2, 0), v + 20 + 1 * t); // phase 1: (t, 2t, t)
    EXPECT_EQ(canvas.at(0, 2), v + 20 + 1 * t);

    // A short steep stitch, n = 5: S[|4 - 8 j / 5|] between the two end shades.
    realViewDrawStitch(20, 10, 22, 15, 13);
    const int steep[6] = {12, 9, 3, 1, 7, 12};
    for (int j = 0; j <= 5; j++)
        EXPECT_EQ(canvas.at(20 + 2 * j / 5, 10 + j), centreIndex(13, steep[j], j % 5)) << j;
}

TEST_F(RealView, StitchesOutsideOrAfterTheRenderingDrawNothing)
{
    Canvas canvas(30, 30);
    std::vector<uint8_t> colors = threadColors();
    ASSERT_EQ(realViewBegin(canvas.c, palette, 1, colors.data()), 1);
    std::vector<uint8_t> before = canvas.bits;
    realViewDrawStitch(40, 40, 80, 90, 13);
    realViewDrawStitch(-10, 5, -2, 9, 13);
    realViewDrawStitch(7, 7, 7, 7, 13);
    EXPECT_EQ(canvas.bits, before);
    realViewClear();
    realViewDrawStitch(2, 2, 20, 2, 13);
    EXPECT_EQ(canvas.bits, before);
}

TEST_F(RealView, ResumeDrawsOnWithoutClearingAndWithItsOwnRamps)
{
    // Slot 20 close to slot 3 in the resumed canvas's colours, to slot 9 in another pass between.
    std::vector<uint8_t> colors = threadColors(), other = threadColors();
    memcpy(&colors[3 * 20], &colors[3 * 3], 3);
    memcpy(&other[3 * 20], &other[3 * 9], 3);
    Canvas canvas(50, 50), expected(50, 50), between(50, 50);
    ASSERT_EQ(realViewBegin(expected.c, palette, 1, colors.data()), 1);
    realViewDrawStitch(2, 5, 40, 9, 13 * 4);
    realViewDrawStitch(5, 30, 45, 40, 13 * 21);
    ASSERT_EQ(realViewBegin(canvas.c, palette, 1, colors.data()), 1);
    realViewDrawStitch(2, 5, 40, 9, 13 * 4);
    realViewClear();
    ASSERT_EQ(realViewBegin(between.c, palette, 1, other.data()), 1);
    realViewClear();
    EXPECT_EQ(realViewResume(canvas.c, colors.data()), 1);
    realViewDrawStitch(5, 30, 45, 40, 13 * 21);
    EXPECT_EQ(canvas.bits, expected.bits);
    EXPECT_EQ(realViewResume(nullptr, colors.data()), 0);
    EXPECT_EQ(realViewResume(canvas.c, nullptr), 0);
}

TEST_F(RealView, BackgroundTextureRepeatsEveryEightRows)
{
    const int even[13] = {23, 25, 29, 31, 32, 32, 32, 32, 32, 32, 31, 29, 25};
    const int odd[13] = {23, 25, 28, 31, 31, 31, 31, 31, 31, 31, 31, 28, 25};
    std::vector<uint8_t> colors = threadColors();
    for (int height : {5, 8, 21, 24}) {
        Canvas canvas(30, height);
        ASSERT_EQ(realViewBegin(canvas.c, palette, 1, colors.data()), 1);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < 30; x++) {
                int row = y % 8, p = (1024 * row + x) % 13;
                EXPECT_EQ(canvas.at(x, y), (row & 1) ? odd[p] : even[p]) << height << ": " << x << "," << y;
            }
        EXPECT_EQ(canvas.bits[30], 255); // row-end bytes keep the clear value
    }
}

TEST_F(RealView, SlotsPastTheSixteenthBorrowTheNearestRamp)
{
    std::vector<uint8_t> colors = threadColors();
    // Slots 16..19 close to slots 3, 9, 0 and 15.
    const int near[4] = {3, 9, 0, 15};
    for (int i = 0; i < 4; i++)
        for (int c = 0; c < 3; c++)
            colors[3 * (16 + i) + c] = uint8_t(colors[3 * near[i] + c] + (c == 2 ? 2 : 0));
    for (int i = 0; i < 4; i++) {
        Canvas borrowed(50, 50), own(50, 50);
        ASSERT_EQ(realViewBegin(borrowed.c, palette, 1, colors.data()), 1);
        realViewDrawStitch(5, 5, 40, 30, 13 * (16 + i + 1));
        ASSERT_EQ(realViewBegin(own.c, palette, 1, colors.data()), 1);
        realViewDrawStitch(5, 5, 40, 30, 13 * (near[i] + 1));
        EXPECT_EQ(borrowed.bits, own.bits) << "slot " << 16 + i;
        int low = 33 + 13 * near[i];
        EXPECT_GE(borrowed.at(20, 16), low);
        EXPECT_LE(borrowed.at(20, 16), low + 12);
    }
}

TEST_F(RealView, LiftBrightensDarkThreads)
{
    struct Case {
        uint8_t in[3], out[3];
    } cases[] = {
        {{0, 0, 0}, {90, 90, 90}},
        {{50, 200, 100}, {105, 255, 155}},
        {{200, 50, 30}, {255, 105, 85}},  // green lifts; blue then stays below 90 but green's
                                          // lift already took the largest channel to 255
        {{100, 100, 10}, {100, 100, 10}}, // blue alone is looked at only after a green lift
        {{200, 60, 40}, {255, 115, 95}},
        {{100, 20, 20}, {170, 90, 90}},
    };
    for (const Case& c : cases) {
        uint8_t rgb[3] = {c.in[0], c.in[1], c.in[2]};
        realViewLiftColor(rgb);
        EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>(c.out, c.out + 3))
            << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]);
    }
    // Begin lifts a copy: the ramps follow the lifted colour, the caller's colours stay.
    Canvas canvas(20, 20);
    std::vector<uint8_t> colors = threadColors();
    colors[0] = colors[1] = colors[2] = 0;
    ASSERT_EQ(realViewBegin(canvas.c, palette, 0, colors.data()), 1);
    EXPECT_EQ(palette[3 * 33], 88);
    EXPECT_EQ(colors[0], 0);
}

TEST_F(RealView, DesignLevelRenderingSkipsKindsAndPointKinds)
{
    DesignRecord* design = designNew(100, 100, 0, 0);
    ASSERT_NE(design, nullptr);
    auto addObject = [&](int32_t kind, int16_t colour, std::vector<PointF> points) {
        EngObject* object = objNew();
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(partAddPath(&object->primary, points.data(), int(points.size()), 1004, colour), 1);
        object->primary->type = kind;
        ASSERT_EQ(designAddItems(design, nullptr, object), 1);
    };
    addObject(2001, 0, {{1, 1}, {15, 1}});
    addObject(2054, 1, {{1, 5}, {15, 5}}); // not rendered
    addObject(2082, 1, {{1, 9}, {15, 9}}); // not rendered
    addObject(2003, 2, {{1, 13}, {15, 13}, {15, 17}});
    // A point whose kind byte is neither 0 nor ')' is skipped.
    EngObject* last = static_cast<EngObject*>(listLast(design->objects, nullptr));
    Path* path = pathListFirst(last->primary->paths);
    path->points[1].kind = 5;

    Canvas canvas(40, 40), expected(40, 40);
    CanvasMapping mapping{0, 0, 0, 0, 2, 2};
    realViewSetMapping(&mapping);
    std::vector<uint8_t> colors = threadColors();
    EXPECT_EQ(realViewRender(design, canvas.c, palette, 1, colors.data()), 1);
    ASSERT_EQ(realViewBegin(expected.c, palette, 1, colors.data()), 1);
    realViewDrawStitch(2, 2, 30, 2, 13);
    realViewDrawStitch(2, 26, 30, 34, 39);
    EXPECT_EQ(canvas.bits, expected.bits);
    EXPECT_EQ(realViewRender(nullptr, canvas.c, palette, 1, colors.data()), 0);
    designFree(design);
}

} // namespace
