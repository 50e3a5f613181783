// The rulers' scale: tick spacing and label steps by zoom and unit, where the first tick and label
// fall, the label texts and tick lengths, and origins and zooms no view reaches.
#include "interfacetool/core/rulerscale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const double kMm = 96.0 / 25.4; // pixels per millimetre at zoom 1

TEST(RulerScale, TickAndLabelStepsFollowTheZoom)
{
    struct Case {
        double zoom;
        double mmTick, mmLabel;     // millimetres
        double inchTick, inchLabel; // inches
    };
    const Case cases[] = {
        {0.03, 25, 250, 2, 16}, // at most 0.05 counts as 0.05
        {0.1, 25, 250, 2, 16},
        {0.1001, 10, 100, 1, 8},
        {0.21, 10, 100, 1, 8},
        {0.3, 5, 50, 0.25, 2},
        {0.52, 5, 50, 0.25, 2},
        {1.0, 2, 20, 0.125, 1},
        {1.05, 2, 20, 0.125, 1},
        {2.0, 1, 10, 0.0625, 0.5},
        {2.64, 1, 10, 0.0625, 0.5},
        {5.29, 0.5, 5, 0.03125, 0.25},
        {5.3, 0.2, 2, 0.015625, 0.125},
        {13.22, 0.2, 2, 0.015625, 0.125},
        {13.23, 0.1, 1, 0.0078125, 0.0625},
        {64, 0.1, 1, 0.0078125, 0.0625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const double zoom = c.zoom <= 0.05 ? 0.05 : c.zoom;
        RulerScaleMetrics mm = rulerScaleMetrics(kRulerHorizontal, 0, c.zoom, 0, 24);
        EXPECT_EQ(mm.ticksPerLabel, 10);
        EXPECT_DOUBLE_EQ(mm.zoom, zoom);
        EXPECT_DOUBLE_EQ(mm.tick, c.mmTick);
        EXPECT_DOUBLE_EQ(mm.labelStep, c.mmLabel);
        EXPECT_NEAR(mm.tickPixels, kMm * zoom * c.mmTick, 1e-9);
        RulerScaleMetrics in = rulerScaleMetrics(kRulerHorizontal, 1, c.zoom, 0, 24);
        EXPECT_EQ(in.ticksPerLabel, 8);
        EXPECT_DOUBLE_EQ(in.tick, c.inchTick);
        EXPECT_DOUBLE_EQ(in.labelStep, c.inchLabel);
        EXPECT_NEAR(in.tickPixels, 96 * zoom * c.inchTick, 1e-9);
    }
}

TEST(RulerScale, FirstTickAndLabelFromTheOrigin)
{
    struct Case {
        int kind, unit;
        double zoom, origin;
        int height;
        double start;      // the value at the edge the ticks count from
        double firstLabel; // the first label at or beyond it
        int firstIndex;    // the first tick's index (ticks per label: a label)
        double firstTicks; // ticks from that edge to the first tick
    };
    const Case cases[] = {
        // Millimetres at zoom 1: ticks every 2 mm, labels every 20 mm.
        {kRulerHorizontal, 0, 1.0, 0, 24, 0, 0, 10, 0},
        {kRulerHorizontal, 0, 1.0, 3, 24, 3, 20, 2, 0.5},
        {kRulerHorizontal, 0, 1.0, -3, 24, -3, 0, 9, 0.5},
        {kRulerHorizontal, 0, 1.0, 20, 24, 20, 20, 10, 0},
        // The vertical scale counts up from its bottom edge: 200 pixels below 100 mm at zoom 1.
        {kRulerVertical, 0, 1.0, 100, 200, 100 - 200 / kMm, 60, 4, 200 / kMm / 2 - 26},
        // Inches at zoom 2: ticks every 1/16, labels every 1/2 inch.
        {kRulerHorizontal, 1, 2.0, -0.5, 24, -0.5, -0.5, 8, 0},
        {kRulerHorizontal, 1, 2.0, 0.1, 24, 0.1, 0.5, 2, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " unit " << c.unit << " origin " << c.origin);
        RulerScaleMetrics m = rulerScaleMetrics(c.kind, c.unit, c.zoom, c.origin, c.height);
        EXPECT_NEAR(m.start, c.start, 1e-9);
        EXPECT_NEAR(m.firstLabel, c.firstLabel, 1e-9);
        EXPECT_EQ(m.firstIndex, c.firstIndex);
        EXPECT_NEAR(m.firstOffset, c.firstTicks * m.tickPixels, 1e-6);
        // The label tick lies the remaining ticks further on, at the first label's value.
        const int toLabel = (m.ticksPerLabel - m.firstIndex % m.ticksPerLabel) % m.ticksPerLabel;
        EXPECT_NEAR(m.start + (m.firstOffset / m.tickPixels + toLabel) * m.tick, m.firstLabel, 1e-9);
    }
}

TEST(RulerScale, LabelTexts)
{
    struct Case {
        int unit;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, 20, "20"},   {0, -40, "-40"},         {0, 0, "0"},       {1, 0, "0"},
        {1, 0.5, "1/2"}, {1, 1.5, "1 1/2"},       {1, -0.5, "-1/2"}, {1, -1.25, "-1 1/4"},
        {1, 3, "3"},     {1, 1.0 / 512, "1/512"}, {1, 1.0 / 3, ""},  {1, 1.0 / 1024, ""},
    };
    for (const Case& c : cases) {
        char text[32] = "x";
        rulerLabelText(c.unit, c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

TEST(RulerScale, TickLengthsMarkFivesAndQuarters)
{
    const int mm[] = {6, 2, 2, 2, 2, 4, 2, 2, 2, 2};
    const int inch[] = {7, 2, 3, 2, 5, 2, 3, 2};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(rulerTickLength(0, i), mm[i]) << i;
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(rulerTickLength(1, i), inch[i]) << i;
}

TEST(RulerScale, OriginsAndZoomsNoViewReachesGiveNoTicks)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        double zoom, origin;
        bool ticks;
    } cases[] = {
        {nan, 0, false},   {inf, 0, false},    {-inf, 0, true}, // minus infinity counts as 0.05
        {1e300, 0, false}, {1e4, 0, true},     {1, nan, false}, {1, inf, false}, {1, -inf, false},
        {1, 1e300, false}, {1, -1e300, false}, {1, 1e7, true},  {1, -1e7, true},
    };
    for (const Case& c : cases)
        for (int kind : {kRulerHorizontal, kRulerVertical})
            for (int unit : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " origin " << c.origin << " kind "
                                                << kind << " unit " << unit);
                RulerScaleMetrics m = rulerScaleMetrics(kind, unit, c.zoom, c.origin, 500);
                EXPECT_EQ(m.ticks, c.ticks);
                if (!m.ticks)
                    continue;
                // What the drawing converts to int stays finite and small.
                EXPECT_TRUE(std::isfinite(m.firstOffset) && std::isfinite(m.firstLabel));
                EXPECT_GT(m.tickPixels, 0);
                EXPECT_GE(m.firstIndex, 0);
                EXPECT_LE(m.firstIndex, m.ticksPerLabel);
            }
}

TEST(RulerScale, LabelTextsThatDoNotFitAreEmpty)
{
    char text[4] = "x";
    rulerLabelText(1, 1.5, text, sizeof text); // "1 1/2" needs 6 bytes
    EXPECT_STREQ(text, "");
    rulerLabelText(0, 250, text, sizeof text);
    EXPECT_STREQ(text, "250");
    rulerLabelText(0, 1e12, text, sizeof text);
    EXPECT_STREQ(text, "");
}
} // namespace
