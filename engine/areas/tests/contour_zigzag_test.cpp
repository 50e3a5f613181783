/*
 * Runs contourGenerateA's zigzag over small flat, two-level and ramp pictures and measures the
 * points that come back. A test passes a Zigzag and a Picture through generate, then reads the
 * Points it filled: offsets from the row lines, stitch lengths, or a null result. The progress
 * tests share the fixture's recorder, so they call resetRecorder before the generator runs.
 */
#include "contour_fixture.h"

#include "engine/areas/contourzigzag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace contourtest;

namespace
{

// The defaults give a valid fill, so a test changes just the fields it is about.
struct Zigzag {
    float extent = 1000, step = 20, maxWidth = 40, minWidth = 4, gap = 10;
    int32_t direction = 1, transparent = -1, invert = 0, split = 0;
};

// The reset comes first because the call then overwrites out.data and out.count. Of the callbacks,
// just advance can be supplied; a test that needs begin and end must call contourGenerateA itself.
void generate(Points& out, const Picture& p, const Zigzag& z, ItemList* outlines = nullptr,
              ProgressAdvanceFn advance = nullptr)
{
    out.reset();
    out.data = contourGenerateA(outlines, p.palette.data(), p.pixels.data(), p.width, p.height, z.extent,
                                z.extent, z.step, z.maxWidth, z.minWidth, z.gap, z.direction, z.transparent,
                                z.invert, z.split, 0, 0, &out.count, nullptr, advance, nullptr, nullptr);
}

// Distance across the row of each point from its row's centre line (rows along x).
float offsetFromRow(PointF p, const Zigzag& z)
{
    // With the defaults the row centres lie at 20, 70, 120 and so on. For y = 88, (88 - 20) / 50 =
    // 1.36 rounds to row 1 at 70, so the offset is 18. Rounding finds the right row while offsets
    // stay under half the pitch: 25 here, against at most 20.
    const float pitch = z.maxWidth + z.gap;
    const float j = std::round((p.y - z.maxWidth / 2) / pitch);
    return std::fabs(p.y - (z.maxWidth / 2 + j * pitch));
}

TEST(ContourZigzag, TwoLevelsGiveTheTwoWidths)
{
    Picture p = greyPalette(64, 64, 0);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 32; x < 64; ++x)
            p.at(x, y) = 200;
    for (int32_t invert : {0, 1}) {
        Zigzag z;
        z.invert = invert;
        Points out;
        generate(out, p, z);
        ASSERT_GT(out.count, 100);
        const float dark = invert ? z.maxWidth : z.minWidth, light = invert ? z.minWidth : z.maxWidth;
        for (const PointF& q : out.vec()) {
            if (q.y <= 0 || q.y >= z.extent - 1)
                continue; // clamped at the picture's edge
            // Column 32 of 64 puts the level change at x = 500. The 60 units on each side, three
            // steps, are left out because the width may still be changing there.
            if (q.x < 440) {
                EXPECT_NEAR(offsetFromRow(q, z), dark / 2, 0.01f) << q.x << "," << q.y;
            } else if (q.x > 560) {
                EXPECT_NEAR(offsetFromRow(q, z), light / 2, 0.01f) << q.x << "," << q.y;
            }
        }
    }
}

TEST(ContourZigzag, OneLevelGivesTheSmallestWidthEitherWay)
{
    const Picture p = greyPalette(16, 16, 90);
    for (int32_t invert : {0, 1}) {
        Zigzag z;
        z.invert = invert;
        Points out;
        generate(out, p, z);
        ASSERT_GT(out.count, 0);
        for (const PointF& q : out.vec())
            if (q.y > 0 && q.y < z.extent - 1) {
                // A single level has no darker or lighter end to scale between, so both invert
                // values must give an offset of 4 / 2 = 2.
                EXPECT_NEAR(offsetFromRow(q, z), z.minWidth / 2, 0.01f);
            }
    }
}

TEST(ContourZigzag, WidthsFollowTheRampInEveryDirection)
{
    const Picture p = greyRamp();
    for (int32_t direction = 0; direction < 4; ++direction)
        for (int32_t invert : {0, 1}) {
            Zigzag z;
            z.direction = direction;
            z.invert = invert;
            z.extent = 400;
            Points out;
            generate(out, p, z);
            ASSERT_GT(out.count, 20) << direction;
            // Within a row, the stitch across the row (point to point) widens from left to right
            // (the ramp lightens along x) or narrows with invert. Rows are told apart by their
            // stitch lengths never jumping by a row pitch.
            std::vector<std::pair<float, float>> widthAtX;
            for (int32_t i = 1; i < out.count; ++i) {
                const PointF a = out.data[i - 1], b = out.data[i];
                // Direction 0 swings along x, so dx alone is the width. The other directions take
                // the whole stitch length, including any advance along the row, which will do
                // because just the two ends of the ramp are compared.
                const float across = direction == 0 ? std::fabs(b.x - a.x) : std::hypot(b.x - a.x, b.y - a.y);
                widthAtX.push_back({(a.x + b.x) / 2, across});
            }
            // Compare the mean width of the left and the right quarter of the picture.
            double left = 0, right = 0;
            int nl = 0, nr = 0;
            for (auto [x, w] : widthAtX) {
                if (w > z.maxWidth + z.step)
                    continue; // a step between rows
                if (x < z.extent / 4) {
                    left += w;
                    ++nl;
                } else if (x > 3 * z.extent / 4) {
                    right += w;
                    ++nr;
                }
            }
            // Without a sample in both quarters the means below would divide by zero.
            ASSERT_GT(nl, 0);
            ASSERT_GT(nr, 0);
            if (invert)
                EXPECT_GT(left / nl, right / nr) << direction;
            else
                EXPECT_LT(left / nl, right / nr) << direction;
        }
}

TEST(ContourZigzag, TransparentStretchesRunStraightInShortStitches)
{
    Picture p = greyPalette(64, 64, 40);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 16; x < 48; ++x)
            p.at(x, y) = 7; // transparent
    Zigzag z;
    z.transparent = 7;
    z.step = 10;
    Points out;
    generate(out, p, z);
    ASSERT_GT(out.count, 0);
    int straight = 0;
    for (int32_t i = 1; i < out.count; ++i) {
        const PointF a = out.data[i - 1], b = out.data[i];
        // Transparent columns 16 to 47 cover x from 250 to 750. Requiring both ends within 300 to
        // 700 keeps out stitches that enter or leave the stretch. The length limit is 40 + 10 =
        // 50.
        if (a.x > 300 && a.x < 700 && b.x > 300 && b.x < 700) {
            ++straight;
            EXPECT_FLOAT_EQ(a.y, b.y);                            // along the centre line
            EXPECT_LE(std::fabs(b.x - a.x), z.maxWidth + z.step); // travel no longer than maxWidth
        }
    }
    EXPECT_GT(straight, 10);
}

TEST(ContourZigzag, RefusedInputs)
{
    const Picture p = greyRamp(16, 16);
    const struct {
        const char* what;
        Zigzag z;
    } cases[] = {
        {"gap of minus the width",
         [] {
             // The row pitch, maxWidth + gap, becomes 40 - 40 = 0 here and 40 - 100 = -60 in the
             // next case, so rows could not advance.
             Zigzag z;
             z.gap = -z.maxWidth;
             return z;
         }()},
        {"gap beyond minus the width",
         [] {
             Zigzag z;
             z.gap = -100;
             return z;
         }()},
        {"max below min",
         [] {
             Zigzag z;
             z.maxWidth = 3;
             return z;
         }()},
        {"no step",
         [] {
             Zigzag z;
             z.step = 0.001f;
             return z;
         }()},
        {"direction 4",
         [] {
             Zigzag z;
             z.direction = 4;
             return z;
         }()},
        {"direction -1",
         [] {
             Zigzag z;
             z.direction = -1;
             return z;
         }()},
    };
    for (const auto& c : cases)
        for (int32_t direction : {0, 1, 2, 3}) {
            Zigzag z = c.z;
            // A case that leaves direction at its default 1 is tried in all four valid directions;
            // the bad-direction cases keep their 4 or -1.
            if (z.direction == 1)
                z.direction = direction;
            Points out;
            generate(out, p, z);
            EXPECT_EQ(out.data, nullptr) << c.what << " " << direction;
            EXPECT_EQ(out.count, 0) << c.what;
        }
}

TEST(ContourZigzag, AStepAboveTwiceTheExtentLeavesTheFirstRowEmpty)
{
    const Picture p = greyRamp(16, 16);
    for (int32_t direction : {0, 1}) {
        Zigzag z;
        z.step = 2100;
        z.direction = direction;
        Points out;
        generate(out, p, z);
        EXPECT_EQ(out.data, nullptr) << direction;
    }
}

TEST(ContourZigzag, DirectionFourRunsTheMaskPhaseFirst)
{
    const Picture p = greyRamp(16, 16);
    Outlines o({rectangle(100, 100, 900, 900)});
    Zigzag z;
    z.direction = 4;
    resetRecorder();
    Points out;
    // Called directly because generate passes null for begin and end. The second phase must start
    // at progress 0.5, and the result is null even with an outline given.
    out.data =
        contourGenerateA(o.list, p.palette.data(), p.pixels.data(), 16, 16, 1000, 1000, 20, 40, 4, 10, 4, -1,
                         0, 0, 0, 0, &out.count, recordBegin, recordAdvance, recordEnd, nullptr);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(recorder.begins, 2);
    EXPECT_EQ(recorder.ends, 2);
    ASSERT_EQ(recorder.from.size(), 2u);
    EXPECT_EQ(recorder.from[1], 0.5);
}

TEST(ContourZigzag, CancelInTheFirstRow)
{
    const Picture p = greyRamp(16, 16);
    Zigzag z;
    resetRecorder(1);
    Points out;
    generate(out, p, z, nullptr, recordAdvance);
    EXPECT_EQ(out.data, nullptr);
    // The generator must stop calling back once cancelled, so a second advance fails the test.
    EXPECT_EQ(recorder.advances, 1);
}

TEST(ContourZigzag, DiagonalPairsCrossTheRow)
{
    const Picture p = greyPalette(16, 16, 100);
    Zigzag z;
    z.extent = 300;
    for (int32_t direction : {2, 3}) {
        z.direction = direction;
        Points out;
        generate(out, p, z);
        ASSERT_GT(out.count, 10);
        // Each pair lies across the row line: x + y (45) or x - y (135) differs by the width.
        int across = 0;
        for (int32_t i = 1; i < out.count; ++i) {
            const PointF a = out.data[i - 1], b = out.data[i];
            const float da = direction == 2 ? (b.x + b.y) - (a.x + a.y) : (b.x - b.y) - (a.x - a.y);
            // A move of length w square to a diagonal row changes x + y or x - y by w * sqrt(2),
            // here 4 * 1.4142 = 5.657; a move along the row leaves it unchanged. The single grey
            // level keeps the width at minWidth.
            if (std::fabs(std::fabs(da) - z.minWidth * 1.41421356f) < 0.05f)
                ++across;
        }
        EXPECT_GT(across, out.count / 4) << direction;
    }
}

} // namespace
