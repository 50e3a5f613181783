#include <gtest/gtest.h>

#include "interfacetool/tbstitch.h"
#include "interfacetool/tbfill.h"
#include "stitches/fill.h"

namespace
{
// A tatami bar whose controls record what they were asked and change one value on reading back.
class RecordingBar : public CTBStitch_Fill_Fill
{
public:
    int ShowValues(bool save) override
    {
        calls.push_back(save);
        if (save)
            Values.Spacing = 0.7;
        return 1;
    }
    std::vector<bool> calls;
};
} // namespace

TEST(TBStitch, BarExchangesThroughItsValueBlock)
{
    RecordingBar bar;
    EXPECT_EQ(bar.GetTypeId(), 17421);
    EXPECT_EQ(bar.GetGroupId(), 17420);
    CStitch_Fill_Fill fill;
    EXPECT_TRUE(fill.ApplyParamPage(bar.GetValues(), FALSE));
    EXPECT_DOUBLE_EQ(fill.Spacing, 0.7); // read back from the controls before the values were taken
    fill.Angle = 30;
    EXPECT_TRUE(fill.FillParamPage(bar.GetValues()));
    EXPECT_EQ(bar.Values.Angle, 30);
    ASSERT_EQ(bar.calls.size(), 2u);
    EXPECT_TRUE(bar.calls[0]);
    EXPECT_FALSE(bar.calls[1]);
}
