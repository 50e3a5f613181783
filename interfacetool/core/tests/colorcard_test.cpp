// Binding pad files to the colour card's pad names, and the list's text fitting.
#include "interfacetool/core/colorcard.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
TEST(ColorCardPadName, FilesBindToEntriesOfExactlyTheirName)
{
    const struct {
        std::vector<std::string> entries, files;
        std::vector<int> bound;
    } cases[] = {
        // A name that begins another's binds to its own entry only.
        {{"A", "AB"}, {"A", "AB"}, {0, 1}},
        {{"AB", "A"}, {"A", "AB"}, {1, 0}},
        {{"Spring"}, {"spring"}, {0}},
        // Two files of one name take the two entries in turn.
        {{"Same", "Same"}, {"Same", "same"}, {0, 1}},
        // A file whose name is not listed is left out.
        {{"One"}, {"Other", "One"}, {1}},
        {{"One", "Two"}, {}, {-1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorCardBindPads(c.entries, c.files), c.bound);
}

// Every character is 6 pixels wide, the zero that ends the dots too.
int sixEach(const char*, int length)
{
    return 6 * length;
}

TEST(ListFitText, CutsFromTheEndAndKeepsOneCharacterAtLeast)
{
    const struct {
        const char* text;
        int width, offset;
        bool shortened;
        const char* shown;
    } cases[] = {
        {"Red", 30, 12, false, "Red"},               // 12 + 18 fits exactly
        {"Redder", 30, 12, true, "R..."},            // nothing fits: one letter stays
        {"", 0, 12, false, ""},                      // an empty text is never shortened
        {"Madeira 1147", 70, 4, true, "Madeira..."}, // 4 + 42 + 24 <= 70
        {"x", 5, 4, true, "x..."},                   // one letter that does not fit keeps itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char out[64];
        EXPECT_EQ(listFitText(c.text, c.width, c.offset, sixEach, out, sizeof out), c.shortened);
        EXPECT_STREQ(out, c.shown);
    }
}

TEST(ListFitText, TheCopyStaysInsideItsBuffer)
{
    std::string longText(600, 'w');
    char out[16];
    std::memset(out, '#', sizeof out);
    EXPECT_FALSE(listFitText(longText.c_str(), 100000, 0, sixEach, out, 10));
    EXPECT_EQ(std::string(out), std::string(9, 'w'));
    EXPECT_EQ(out[10], '#');
    EXPECT_TRUE(listFitText(longText.c_str(), 100, 4, sixEach, out, 8));
    EXPECT_STREQ(out, "wwwwwww");
    EXPECT_FALSE(listFitText("abc", 100, 0, sixEach, out, 0));
}

TEST(ListColumnAlignment, FirstColumnAndShortenedTextsAreLeftAligned)
{
    const struct {
        int column, format;
        bool shortened;
        int alignment;
    } cases[] = {
        {0, 1, false, 0}, {0, 2, false, 0}, {1, 1, false, 1}, {1, 1, true, 0},
        {2, 2, false, 2}, {2, 2, true, 0},  {3, 0, false, 0}, {3, 0x4001, false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listColumnAlignment(c.column, c.format, c.shortened), c.alignment)
            << c.column << " " << c.format << " " << c.shortened;
}
} // namespace
