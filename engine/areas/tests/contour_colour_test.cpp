#include "contour_fixture.h"

#include "engine/areas/contourcolour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace contourtest;

namespace
{

enum { kBlack, kCyan, kMagenta, kYellow };

// Red, mid grey, black and white, all used by the picture.
Picture fourColours()
{
    Picture p = greyPalette(4, 1, 0);
    p.setColour(1, 255, 0, 0);
    p.setColour(2, 128, 128, 128);
    p.setColour(3, 0, 0, 0);
    p.setColour(4, 255, 255, 255);
    for (int32_t x = 0; x < 4; ++x)
        p.at(x, 0) = static_cast<uint8_t>(x + 1);
    return p;
}

TEST(ContourInkTables, GreyMovesToBlack)
{
    const Picture p = fourColours();
    uint8_t inks[4][256];
    ASSERT_EQ(contourInkTables(p.palette.data(), p.pixels.data(), 4, 1, -1, 1, 14, inks), 255);
    const struct {
        int index;
        uint8_t black, cyan, magenta, yellow;
    } cases[] = {
        {1, 0, 0, 14, 14}, // red: no common ink, so no black
        {2, 7, 0, 0, 0},   // grey: all of it black
        {3, 14, 0, 0, 0},  // black
        {4, 0, 0, 0, 0},   // white
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inks[kBlack][c.index], c.black) << c.index;
        EXPECT_EQ(inks[kCyan][c.index], c.cyan) << c.index;
        EXPECT_EQ(inks[kMagenta][c.index], c.magenta) << c.index;
        EXPECT_EQ(inks[kYellow][c.index], c.yellow) << c.index;
    }
    // Without invert the black layer counts lightness.
    ASSERT_EQ(contourInkTables(p.palette.data(), p.pixels.data(), 4, 1, -1, 0, 14, inks), 255);
    EXPECT_EQ(inks[kBlack][1], 14);
    EXPECT_EQ(inks[kBlack][2], 7);
    EXPECT_EQ(inks[kBlack][3], 0);
}

struct Layers {
    Points out[4];
};

int32_t generate(bool teeth, Layers& l, const Picture& p, int32_t direction, ItemList* outlines = nullptr,
                 ProgressBeginFn begin = nullptr, ProgressAdvanceFn advance = nullptr,
                 ProgressEndFn end = nullptr, float cellSize = 50)
{
    for (Points& o : l.out)
        o.reset();
    if (teeth)
        return contourGenerateD(
            outlines, p.palette.data(), p.pixels.data(), p.width, p.height, 500, 500, 4, cellSize, 90, 5, 5,
            direction, -1, 1, 0, 0, 0, &l.out[0].data, &l.out[0].count, &l.out[1].data, &l.out[1].count,
            &l.out[2].data, &l.out[2].count, &l.out[3].data, &l.out[3].count, begin, advance, end, nullptr);
    return contourGenerateE(outlines, p.palette.data(), p.pixels.data(), p.width, p.height, 500, 500,
                            cellSize, 90, 5, 5, direction, -1, 1, 0, 0, 0, &l.out[0].data, &l.out[0].count,
                            &l.out[1].data, &l.out[1].count, &l.out[2].data, &l.out[2].count, &l.out[3].data,
                            &l.out[3].count, begin, advance, end, nullptr);
}

// A colourful picture: red, green, blue and grey quarters.
Picture quarters()
{
    Picture p = greyPalette(32, 32, 0);
    p.setColour(1, 230, 20, 20);
    p.setColour(2, 20, 200, 40);
    p.setColour(3, 30, 40, 220);
    p.setColour(4, 100, 100, 100);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            p.at(x, y) = static_cast<uint8_t>(1 + (x >= 16) + 2 * (y >= 16));
    return p;
}

TEST(ContourColour, FourLayersOrNone)
{
    const Picture p = quarters();
    for (bool teeth : {true, false})
        for (int32_t direction = 0; direction < 4; ++direction) {
            Layers l;
            ASSERT_EQ(generate(teeth, l, p, direction), 1) << teeth << " " << direction;
            for (const Points& o : l.out) {
                EXPECT_NE(o.data, nullptr);
                for (const PointF& q : o.vec())
                    EXPECT_TRUE(insideRect(q, 500, 500));
            }
            Layers none, refused;
            EXPECT_EQ(generate(teeth, none, p, 4), 1);
            // A cell three times the picture's width leaves no whole cell.
            EXPECT_EQ(generate(teeth, refused, p, direction, nullptr, nullptr, nullptr, nullptr, 1500), 0);
            for (const Layers* nothing : {&none, &refused})
                for (const Points& o : nothing->out) {
                    EXPECT_EQ(o.data, nullptr);
                    EXPECT_EQ(o.count, 0);
                }
        }
}

// The travel of a layer along x and along y.
std::pair<double, double> travel(const Points& o)
{
    double x = 0, y = 0;
    for (int32_t i = 1; i < o.count; ++i) {
        x += std::fabs(o.data[i].x - o.data[i - 1].x);
        y += std::fabs(o.data[i].y - o.data[i - 1].y);
    }
    return {x, y};
}

TEST(ContourColour, LayersRunInTheirOwnDirections)
{
    // Direction 1: black in rows along x, yellow (teeth) or cyan (figures) in columns along y. A
    // picture of one light grey leaves every cell of every ink empty, so each layer is its
    // straight runs.
    const Picture p = greyPalette(16, 16, 200);
    for (bool teeth : {true, false}) {
        Layers l;
        ASSERT_EQ(generate(teeth, l, p, 1), 1);
        const auto rows = travel(l.out[kBlack]);
        const auto columns = travel(l.out[teeth ? kYellow : kCyan]);
        EXPECT_GT(rows.first, 2 * rows.second) << teeth;
        EXPECT_GT(columns.second, 2 * columns.first) << teeth;
    }
}

// Cancels at the first report of the third phase.
int32_t phases = 0;
void countPhase(void*, double, double)
{
    ++phases;
}
int32_t cancelInThird(int32_t, double)
{
    return phases >= 3 ? 0 : 1;
}

TEST(ContourColour, ACancelInTheThirdLayerFreesTheTwoMade)
{
    const Picture p = quarters();
    for (bool teeth : {true, false}) {
        phases = 0;
        Layers l;
        EXPECT_EQ(generate(teeth, l, p, 1, nullptr, countPhase, cancelInThird, nullptr), 0);
        EXPECT_EQ(phases, 3);
        for (const Points& o : l.out) {
            EXPECT_EQ(o.data, nullptr);
            EXPECT_EQ(o.count, 0);
        }
    }
}

TEST(ContourColour, PhasesShareTheBar)
{
    const Picture p = quarters();
    Outlines o({circle(250, 250, 200, 40)});
    for (bool teeth : {true, false}) {
        resetRecorder();
        Layers l;
        ASSERT_EQ(generate(teeth, l, p, 2, o.list, recordBegin, recordAdvance, recordEnd), 1);
        // Mask, layer, mask, layer, ...: eight phases of an eighth each; the tooth mode ends once more.
        ASSERT_EQ(recorder.begins, 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_DOUBLE_EQ(recorder.from[i], i / 8.0);
        EXPECT_EQ(recorder.ends, teeth ? 9 : 8);
        resetRecorder();
        ASSERT_EQ(generate(teeth, l, p, 2, nullptr, recordBegin, recordAdvance, recordEnd), 1);
        EXPECT_EQ(recorder.begins, 4);
    }
}

} // namespace
