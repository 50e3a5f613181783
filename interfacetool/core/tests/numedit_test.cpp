// The numeric fields' rules: the range kinds, the characters let through at the caret and the
// verdict on leaving a field.
#include "interfacetool/core/numedit.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Checks the numeric fields' three rules, in the order a field meets them. A kind number selects a
// range and whether decimals are allowed; each typed character is judged by the text and the
// caret; on leaving, the text is read, compared with what stood there at focus and held against
// the range. The verdict comes with the text to show, which may be the old one.
TEST(NumEditRules, RangeKinds)
{
    // Several kinds share a range, such as 8 and 35 or 17 and 34. The last five cases, -4 among
    // them, have no range of their own and get the decimal range 0 to 10.
    struct Case {
        int kind;
        bool isFloat;
        double minimum, maximum;
    } cases[] = {
        {2, false, 0, 10},     {3, false, 0, 50},     {4, true, 0, 50},      {5, true, 0.01, 9.99},
        {6, false, 1, 20},     {7, false, 0, 359},    {8, false, 10, 100},   {35, false, 10, 100},
        {10, true, 0, 99.9},   {30, true, 0, 99.9},   {14, true, 1, 95.9},   {15, true, 5, 99.9},
        {25, true, 0.1, 9.99}, {17, true, 0.5, 12.7}, {34, true, 0.5, 12.7}, {18, true, 0.5, 10},
        {19, false, 2, 50},    {21, true, 1, 12.7},   {22, true, 0.1, 10},   {26, false, 20, 150},
        {27, true, 3, 99.9},   {0, true, 0, 10},      {1, true, 0, 10},      {29, true, 0, 10},
        {36, true, 0, 10},     {-4, true, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        NumEditRange r = numEditRangeOfKind(c.kind);
        EXPECT_EQ(r.isFloat, c.isFloat);
        EXPECT_DOUBLE_EQ(r.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(r.maximum, c.maximum);
    }
}

TEST(NumEditRules, CharactersAtTheCaret)
{
    // The caret is where the character would go in. A minus fits at the start if none is there, or
    // right after an E. A point is refused when there is one already or when it would fall in the
    // exponent: "1E3" takes it at 1 but not at 2. An E needs a digit before it and no other E, of
    // either case. Control characters such as Ctrl+V (0x16) are refused too.
    struct Case {
        const char* text;
        int caret;
        char ch;
        bool accepted;
    } cases[] = {
        {"5", 0, '-', true},    {"-5", 0, '-', false},  {"1E", 2, '-', true},   {"12", 1, '-', false},
        {"1.5", 3, '.', false}, {"1E3", 2, '.', false}, {"1E3", 1, '.', true},  {"", 0, 'E', false},
        {"-3", 1, 'E', false},  {"1E3", 3, 'E', false}, {"1e3", 3, 'E', false}, {"12", 2, 'E', true},
        {"12", 1, '7', true},   {"", 0, '0', true},     {"12", 2, 'x', false},  {"12", 2, 0x16, false},
        {"12", 2, 0x03, false}, {"12", 2, 0x18, false}, {"12", 2, ' ', false},  {"12", 2, '+', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << c.caret << " char " << (int)c.ch);
        EXPECT_EQ(numEditAcceptsChar(c.text, c.caret, c.ch), c.accepted);
    }
    // The field's own filter: a lower-case e never, a point only into a decimal field.
    EXPECT_FALSE(numEditPassesField(true, 'e'));
    EXPECT_TRUE(numEditPassesField(true, 'E'));
    EXPECT_TRUE(numEditPassesField(true, '.'));
    EXPECT_FALSE(numEditPassesField(false, '.'));
    EXPECT_TRUE(numEditPassesField(false, '7'));
}

// Out-of-range input brings back the old text if that was in range, so 20 over 3.00 gives 3.00;
// over 15.00, itself too large, it is clamped to 12.70. Values equal as shown count as unchanged,
// and this goes before the range: 1e20 over 1e20 is unchanged in a field that ends at 359. The
// range is tested before decimals are cut, or -0.5 would pass as 0. Text without a number reads as
// 0.
TEST(NumEditRules, VerdictOnLeaving)
{
    const NumEditRange length = {true, 0.5, 12.7};
    const NumEditRange angle = {false, 0, 359};
    struct Case {
        const char* text;
        const char* atFocus;
        NumEditRange range;
        NumEditVerdict verdict;
        const char* shown;
    } cases[] = {
        {"20", "3.00", length, kNumEditRejected, "3.00"},
        {"20", "15.00", length, kNumEditClampedToMax, "12.70"},
        {"0.1", "0.20", length, kNumEditClampedToMin, "0.50"},
        {"2.00001", "2.00", length, kNumEditUnchanged, "2.00"},
        {"7.5", "3.00", length, kNumEditAccepted, "7.50"},
        {"12.9", "5", angle, kNumEditAccepted, "12"},
        {"-0.5", "5", angle, kNumEditRejected, "5"},
        {"", "0", angle, kNumEditUnchanged, "0"},
        {"-", "4", angle, kNumEditAccepted, "0"},
        {"nan", "4", angle, kNumEditAccepted, "0"},
        {"1e20", "1e20", angle, kNumEditUnchanged, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " over " << c.atFocus);
        char shown[64] = {};
        EXPECT_EQ(numEditValidate(c.text, c.atFocus, c.range, shown, sizeof shown), c.verdict);
        EXPECT_EQ(std::string(shown), c.shown);
    }
}
} // namespace
