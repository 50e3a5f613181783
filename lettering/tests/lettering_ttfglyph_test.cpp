// TrueType characters as lettering elements, from the fonts of the system ("Arial" is DejaVu Sans
// under Wine).
#include <gtest/gtest.h>

#include "lettering/characters.h"
#include "lettering/ttfglyph.h"

TEST(TtfGlyph, NoMetricsNoCharacter)
{
    EXPECT_EQ(ttfCharToEleChar(nullptr, nullptr, 'A', 1.0f, 1.0, 0, 0), nullptr);
}
