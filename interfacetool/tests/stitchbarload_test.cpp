// The main frame's default stitch parameters in its docked stitch bar: a bar shows the values of
// the part of the set that belongs to its type, as the set stands when the bar is shown.
#include "elements/stitchtypeids.h"
#include "interfacetool/tbids.h"
#include "interfacetool/tests/tbstitch_fixture.h"

TEST_F(StitchBarTest, DockedBarShowsItsPartOfTheSetAsChangedBeforeIt)
{
    struct Case {
        int group, type;
        int id;            // an edit the bar shows
        const char* shown; // its text after the change below
    };
    CDefStiPara& d = frame->m_defaults;
    d.ResetDefaults();
    d.FontFill.StitchLength = 5.5;
    d.FontRadial.StitchLength = 2.75;
    d.Radial.StitchLength = 6.25;
    d.Line.StitchLength = 1.5;
    d.Cross.Angle = 30;
    const Case cases[] = {
        {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL, IDC_STITCH_LENGTH,
         "5.50"}, // lettering fill: the fill lettering part
        {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_RADIAL, IDC_STITCH_LENGTH,
         "2.75"}, // radial lettering: the radial lettering part
        {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_PATTERN_FILL, IDC_STITCH_LENGTH,
         "6.25"}, // radial pattern fill: the radial part, not the line part
        {ID_STITCH_GROUP_LINE, ID_STITCH_WALK, IDC_STITCH_LENGTH, "1.50"},
        {ID_STITCH_GROUP_SPECIAL, ID_STITCH_CROSS, IDC_ANGLE, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CTBStitch* bar = dockedBar(c.group, c.type);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(text(bar, c.id), c.shown);
    }
}
