// The built-in hoop table: sizes of entries the hoop size dialog returns, and every entry usable.
#include "interfacetool/core/hooptable.h"

#include <gtest/gtest.h>

#include <cstring>

// Pins chosen rows of the built-in hoop table and checks that every row has a size text and usable
// dimensions.
TEST(HoopTable, EntriesGiveTheirSizes)
{
    const struct {
        int entry;
        float width, height;
        const char* size;
    } cases[] = {
        {1, 135, 240, "5.3x9.4\" 135x240mm"},
        {2, 25.4f, 63.5f, "1x2-1/2\" 25x63mm"},
        {5, 158.75f, 260.35f, "6-1/4x10-1/4\" 160x260mm"},
        {42, 130, 180, "5x7\" 130x180mm"},
    };
    for (const auto& c : cases) {
        // Entries count from 1, the array from 0.
        const HoopSize& h = kHoopSizes[c.entry - 1];
        EXPECT_FLOAT_EQ(h.width, c.width) << c.entry;
        EXPECT_FLOAT_EQ(h.height, c.height) << c.entry;
        // The text is rounded, 158.75 being shown as 160, so exact sizes must come from width and
        // height.
        EXPECT_STREQ(h.size, c.size) << c.entry;
    }
    EXPECT_EQ(kHoopSizes[0].maker, 18534u);
    EXPECT_EQ(kHoopSizes[2].maker, kHoopEmptyCell);
}

// Both ends, 10 and 5000, are allowed; a new row must stay within them.
TEST(HoopTable, EveryEntryHasASizeWithinTheDesignRange)
{
    for (const HoopSize& h : kHoopSizes) {
        EXPECT_GT(std::strlen(h.size), 0u);
        EXPECT_GE(h.width, 10);
        EXPECT_LE(h.width, 5000);
        EXPECT_GE(h.height, 10);
        EXPECT_LE(h.height, 5000);
    }
}
