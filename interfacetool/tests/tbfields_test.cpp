// The shared binding of the stitch bars' values read through bars of the three families: whole
// numbers read as the program reads typed numbers and held within the int range, rounded values
// shown within it.
#include "interfacetool/tbfill.h"
#include "interfacetool/tbids.h"
#include "interfacetool/tbline.h"
#include "interfacetool/tbradial.h"
#include "interfacetool/tests/tbbars_fixture.h"

#include <climits>

using BarFields = StitchFamilyTest;

TEST_F(BarFields, WholeNumbersReadAsTypedNumbersWithinTheIntRange)
{
    struct Case {
        int group, type, id;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {17433, 17435, IDC_ROW_SHIFT, "1e2", 100}, // the double line's percentage
        {17433, 17435, IDC_ROW_SHIFT, "12.7", 12}, // cut toward zero
        {17433, 17435, IDC_ROW_SHIFT, "99999999999", INT_MAX},
        {17433, 17435, IDC_ROW_SHIFT, "-99999999999", INT_MIN},
        {17433, 17435, IDC_ROW_SHIFT, "0x10", 0},     // no hexadecimal numbers
        {17427, 17429, IDC_OFFSET_CYCLE, "1e2", 100}, // the radial lines' divisions
        {17420, 17421, IDC_OFFSET_CYCLE, "1e2", 100}, // the tatami fill's rows per offset cycle
        {17420, 17421, IDC_OFFSET_CYCLE, "99999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        CTBStitch* bar = dockedBar(c.group, c.type);
        ASSERT_NE(bar, nullptr) << c.type;
        CWnd* edit = editOf(bar, c.id);
        ASSERT_NE(edit, nullptr) << c.type << " " << c.id;
        edit->SetWindowText(c.text);
        bar->ShowValues(true);
        int value = 0;
        if (c.type == 17435)
            value = ((CTBStitch_Line_Double*)bar)->Values.Ratio;
        else if (c.type == 17429)
            value = ((CTBStitch_Radial_2Lines*)bar)->Values.Divisions;
        else
            value = ((CTBStitch_Fill_Fill*)bar)->Values.Divisions;
        EXPECT_EQ(value, c.expected) << c.type << " " << c.text;
    }
}

TEST_F(BarFields, RoundedValuesShowWithinTheIntRange)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {{2.5, "3"}, {-2.5, "-3"}, {1e12, "2147483647"}, {-1e12, "-2147483648"}};
    CTBStitch_Radial_Line* bar = (CTBStitch_Radial_Line*)dockedBar(17427, 17428);
    ASSERT_NE(bar, nullptr);
    for (const auto& c : cases) {
        bar->Values.UnderlayPercent = c.value;
        bar->ShowValues(false);
        EXPECT_EQ(text(bar, IDC_UNDERLAY_INSET), c.shown) << c.value;
    }
}
