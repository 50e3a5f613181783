// The finite decimal reader: accepted forms, what it refuses (nan, inf, hexadecimal, overflow)
// and how many characters it reads.
#include "platform/decimal.h"

#include <gtest/gtest.h>

namespace
{
TEST(Decimal, ReadsFiniteDecimalNumbersOnly)
{
    const struct {
        const char* text;
        size_t read;
        double value;
    } cases[] = {
        {"12", 2, 12},     {"  -3.5;", 6, -3.5}, {"+.25", 4, 0.25}, {"7.", 2, 7},      {"1e3x", 3, 1000},
        {"2E-2", 4, 0.02}, {"5e", 1, 5},         {"5e+", 1, 5},     {"0x1p3", 1, 0},   {"nan", 0, 0},
        {"-inf", 0, 0},    {"infinity", 0, 0},   {"1e999", 0, 0},   {".", 0, 0},       {"-", 0, 0},
        {"", 0, 0},        {"abc", 0, 0},        {"-0", 2, 0},      {"\t4.000", 6, 4}, {"3,5", 1, 3},
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(decimalRead(c.text, &v), c.read) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_DOUBLE_EQ(decimalValue(c.text), c.value) << c.text;
    }
    EXPECT_EQ(decimalRead(nullptr, nullptr), 0u);
    EXPECT_EQ(decimalValue(nullptr), 0.0);
}
} // namespace
