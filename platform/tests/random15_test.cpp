/*
 * Pins the generator to known sequences for two seeds, then checks 100000 draws from the largest
 * 32-bit seed against the range 0 to kRandom15Max.
 */
#include "platform/random15.h"

#include <gtest/gtest.h>

TEST(Random15, FollowsTheOriginalRuntimeSequence)
{
    // First values of the original runtime after srand(1) and after srand(42).
    struct Case {
        uint32_t seed;
        int first[5];
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {42, {175, 400, 17869, 30056, 16083}},
    };
    for (const Case& c : cases) {
        // Seeding restarts the sequence, so the second case expects no trace of the first.
        random15Seed(c.seed);
        for (int expected : c.first)
            EXPECT_EQ(expected, random15Next()) << "seed " << c.seed;
    }
}

TEST(Random15, StaysInFifteenBits)
{
    random15Seed(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        int v = random15Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandom15Max);
    }
}
