// The zoom box's texts: what a typed text asks for, what a value shows, and the list's values.
#include "interfacetool/core/zoomtext.h"

#include <gtest/gtest.h>

namespace
{
// Mixed-case texts, so that "whole design" and "SeLeCtIoN" below can match only if letter case is
// ignored.
const char kWhole[] = "Whole Design";
const char kSelection[] = "Selection";

TEST(ZoomText, TypedTextsGiveTheirValue)
{
    struct Case {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"150", true, 150},
        {"150%", true, 150},
        {"  150 %  ", true, 150},
        {"25%", true, 25},
        {"6400", true, 6400},
        {"+75", true, 75},
        {"whole design", true, -1},
        {"  SELECTION ", true, -2},
        {"SeLeCtIoN", true, -2},
        {"20%", false, 0},
        {"7000", false, 0},
        {"6401%", false, 0},
        {"-100", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"zoom", false, 0},
        {"%150", false, 0},
        {"Selection please", false, 0},
        {"99999999999999999999", false, 0},
        {"-99999999999999999999", false, 0},
        {"100abc", true, 100}, // the number before the rest, as the C library reads it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 12345 lies above the largest percentage, so no accepted text could produce it, and
        // finding it afterwards proves that nothing was written.
        int value = 12345;
        EXPECT_EQ(zoomTextValue(c.text, kWhole, kSelection, &value), c.valid);
        EXPECT_EQ(value, c.valid ? c.value : 12345) << "a refused text leaves the value";
    }
    // A null text or a null result pointer is refused. Null names are allowed: they match nothing,
    // and numbers are still read.
    int value = 0;
    EXPECT_FALSE(zoomTextValue(NULL, kWhole, kSelection, &value));
    EXPECT_FALSE(zoomTextValue("100", kWhole, kSelection, NULL));
    EXPECT_TRUE(zoomTextValue("100", NULL, NULL, &value));
    EXPECT_EQ(value, 100);
}

TEST(ZoomText, ValuesShowTheirText)
{
    struct Case {
        int value;
        const char* text; // null: refused
    } cases[] = {
        {150, "150%"}, {25, "25%"},  {6400, "6400%"}, {-1, kWhole}, {-2, kSelection},
        {24, NULL},    {6401, NULL}, {0, NULL},       {-3, NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The old content shows that a refused value leaves the buffer alone.
        char text[32] = "old";
        EXPECT_EQ(zoomValueText(c.value, kWhole, kSelection, text, sizeof text), c.text != NULL);
        EXPECT_STREQ(text, c.text != NULL ? c.text : "old");
    }
    // Four bytes hold the four characters of "150%" but not its closing zero, so the size check
    // has to count that zero.
    char small[4] = "old";
    EXPECT_FALSE(zoomValueText(150, kWhole, kSelection, small, sizeof small)) << "\"150%\" needs 5 bytes";
    EXPECT_STREQ(small, "old");
}

TEST(ZoomText, TheListRunsFromLargestToWholeDesignAndSelection)
{
    // Written out again so that a change to the list's values or order is noticed here.
    const int values[kZoomListCount] = {6400, 3200, 1600, 800, 400, 200, 125, 100, 75, 50, 30, -1, -2};
    for (int i = 0; i < kZoomListCount; i++)
        EXPECT_EQ(zoomListValue(i), values[i]) << i;
    // The indexes just outside both ends give 0, which is not itself a zoom value.
    EXPECT_EQ(zoomListValue(-1), 0);
    EXPECT_EQ(zoomListValue(kZoomListCount), 0);
}
} // namespace
