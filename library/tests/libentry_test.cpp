/*
 * Checks that blockPatternRowCount widens the signed 16-bit field with its sign kept, down to
 * -32768, and gives 0 for null.
 */
#include "library/libentry.h"

#include <gtest/gtest.h>

TEST(BlockPatternRowCount, ReadsTheSignedFieldAndNullGivesZero)
{
    EXPECT_EQ(blockPatternRowCount(nullptr), 0);
    for (int16_t rows : {int16_t(0), int16_t(1), int16_t(4), int16_t(-3), int16_t(32767), int16_t(-32768)}) {
        BlockPattern p{};
        p.width = 12.5f;
        p.rowCount = rows;
        EXPECT_EQ(blockPatternRowCount(&p), (int32_t)rows);
    }
}
