// The stitch type helpers: the pairs of command ids and what they make, the display names of the
// stitch types with the buffer sizes, which objects allow editing their points, and the colour an
// object is shown in.
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/design_fixture.h"
#include "elements/rectd.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbstitch.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/manual.h"
#include "stitches/effects.h"

#include <cstring>
#include <memory>

// Each row gives a group id, a sub id and the class name expected from the pair, with NULL for a
// refused pair. Both ids count: 17421 names a fill under group 17420 but gives NULL under 17433.
TEST(StitchPairs, ClassesByPair)
{
    struct Case {
        int group, sub;
        const char* name;
    };
    const Case cases[] = {
        {17420, 17421, "CStitch_Fill_Fill"},
        {17420, 17458, "CStitch_Special_Gradual"},
        {17427, 17432, "CStitch_Radial_PatternFill"},
        {17433, 17437, "CStitch_Line_EType"},
        {17439, 17453, "CStitch_Font_Motif_Line"},
        {17454, 17426, "CStitch_Fill_Motif"},
        {17454, 17460, NULL}, // a tool bar, but no stitch object
        {17420, 17428, NULL}, // a radial sub id under the fill group
        {17433, 17421, NULL},
        {0, 0, NULL},
    };
    for (const Case& c : cases) {
        const char* name = StitchClassNameByCmdId(c.group, c.sub);
        if (c.name == NULL)
            EXPECT_EQ(name, nullptr) << c.group << "/" << c.sub;
        else
            EXPECT_STREQ(name, c.name) << c.group << "/" << c.sub;
    }
}

TEST(StitchPairs, ObjectsAndToolBars)
{
    struct Case {
        int group, sub;
        CRuntimeClass* cls;
    };
    // The group alone does not tell the kind of class: 17420 with 17458 makes a
    // CStitch_Special_Gradual, while 17454 with 17426 makes a CStitch_Fill_Motif.
    const Case objects[] = {
        {17420, 17421, RUNTIME_CLASS(CStitch_Fill_Fill)},
        {17420, 17424, RUNTIME_CLASS(CStitch_Fill_Column)},
        {17420, 17474, RUNTIME_CLASS(CStitch_Fill_Melco)},
        {17454, 17426, RUNTIME_CLASS(CStitch_Fill_Motif)},
        {17454, 17459, RUNTIME_CLASS(CStitch_Special_Parallel)},
        {17420, 17458, RUNTIME_CLASS(CStitch_Special_Gradual)},
    };
    for (const Case& c : objects) {
        // The caller owns the object made, so the unique_ptr deletes it at the end of each pass.
        std::unique_ptr<CStitch> s(CreateStitchByCmdId(c.group, c.sub));
        ASSERT_NE(s, nullptr) << c.sub;
        // Compares the exact runtime class, so an object of a base or derived class would fail
        // here.
        EXPECT_EQ(s->GetRuntimeClass(), c.cls) << c.sub;
    }
    EXPECT_EQ(CreateStitchByCmdId(17420, 17428), nullptr);
    // This pair makes no object, yet the bar list below holds it: the two create functions do not
    // accept the same set of pairs.
    EXPECT_EQ(CreateStitchByCmdId(17454, 17460), nullptr);

    // Each bar shows its own pair.
    const int bars[][2] = {{17420, 17421}, {17420, 17422}, {17420, 17423}, {17420, 17424}, {17420, 17425},
                           {17454, 17426}, {17433, 17434}, {17454, 17455}, {17454, 17456}, {17454, 17457},
                           {17420, 17458}, {17454, 17459}, {17433, 17435}, {17433, 17436}, {17433, 17437},
                           {17454, 17438}, {17427, 17428}, {17427, 17429}, {17427, 17430}, {17427, 17431},
                           {17427, 17432}, {17454, 17460}, {17420, 17474}};
    for (const auto& b : bars) {
        std::unique_ptr<CTBStitch> bar(CreateStitchToolBarByCmdId(b[0], b[1]));
        ASSERT_NE(bar, nullptr) << b[1];
        // A bar reports the sub id alone as its type, so 17454 with 17460 must answer 17460.
        EXPECT_EQ(bar->GetTypeId(), b[1]);
    }
    // The lettering pairs of motifs, patterns, gradual fills and lines have no bar.
    for (int sub : {17445, 17446, 17447, 17448, 17453})
        EXPECT_EQ(CreateStitchToolBarByCmdId(17439, sub), nullptr) << sub;
    EXPECT_EQ(CreateStitchToolBarByCmdId(17420, 17428), nullptr);
    EXPECT_EQ(CreateStitchToolBarByCmdId(17433, 17421), nullptr);
}

// The text id depends on family and type together: type 1084 gives 18221 in family 1010 but 18200
// in family 1080. An unknown pair such as 9999/1 also ends at 18200.
TEST(StitchTypeNames, ByFamilyAndType)
{
    struct Case {
        int family, type;
        UINT id;
    };
    const Case cases[] = {
        {1000, 1234, 18223}, {1010, 1012, 18204}, {1010, 1013, 18205}, {1010, 1015, 18208},
        {1010, 1084, 18221}, {1030, 1033, 18204}, {1030, 1035, 18212}, {1050, 1054, 18216},
        {1070, 1076, 18263}, {1070, 1075, 18200}, {1070, 1079, 18261}, {1080, 1016, 18209},
        {1080, 1085, 18222}, {1080, 1084, 18200}, {9999, 1, 18200},
    };
    for (const Case& c : cases) {
        CStitch s;
        s.SetCodes(c.family, c.type);
        EXPECT_EQ(StitchTypeTextId(&s), c.id) << c.family << "/" << c.type;
    }
    // A tatami fill split into parts.
    CStitch_Fill_Fill fill;
    EXPECT_EQ(StitchTypeTextId(&fill), 18202u);
    // The same object changes its text id from 18202 to 18266 through its member groups, with no
    // change to its codes.
    fill.NewMemberGroup();
    EXPECT_EQ(StitchTypeTextId(&fill), 18266u);
}

TEST(StitchTypeNames, BufferSizes)
{
    loadShellResources();
    CStitch_Manual manual;
    manual.SetCodes(1000, 1001);
    char buffer[300];
    // The filler makes untouched bytes visible, so the checks below can tell an unwritten buffer
    // from an emptied one.
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetStitchTypeText(&manual, NULL, 20), -1);
    for (int size : {0, -1}) {
        EXPECT_EQ(GetStitchTypeText(&manual, buffer, size), -1);
        EXPECT_EQ(buffer[0], 'x') << size; // nothing written
    }
    EXPECT_EQ(GetStitchTypeText(&manual, buffer, 300), 0);
    EXPECT_STREQ(buffer, "Manual");
    EXPECT_EQ(buffer[299], 'x'); // taken as 20

    CStitch longName;
    longName.SetCodes(1010, 1013);
    // The size includes the closing zero: 4 leaves room for three letters. A shortened name still
    // counts as success and returns 0.
    EXPECT_EQ(GetStitchTypeText(&longName, buffer, 4), 0);
    EXPECT_STREQ(buffer, "Col");

    // Without an object the call fails but empties the buffer, which still held "Col"; a size of 0
    // or less leaves it untouched.
    EXPECT_EQ(GetStitchTypeText(NULL, buffer, 10), -1);
    EXPECT_STREQ(buffer, "");
    CRectD notAStitch;
    EXPECT_EQ(GetStitchTypeText(&notAStitch, buffer, 10), -1);
}

TEST(StitchPoints, Editable)
{
    // The answer has three values, 1, 0 and -1 for no object, so a plain truth test would take -1
    // for editable.
    EXPECT_EQ(IsStitchPointEditable(NULL), -1);
    CStitch plain;
    CStitch_Manual manual;
    CStitch_Fill_Fill fill, fillInParts;
    fillInParts.NewMemberGroup();
    CStitch_Fill_Column column;
    CStitch_Special_Parallel parallel;
    CStitch_Fill_Melco melco;
    const struct {
        CStitch* stitch;
        int editable;
    } cases[] = {{&plain, 1},  {&manual, 1},   {&fill, 1}, {&fillInParts, 0},
                 {&column, 0}, {&parallel, 0}, {&melco, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(IsStitchPointEditable(c.stitch), c.editable)
            << c.stitch->GetRuntimeClass()->m_lpszClassName;

    CStitch_Fill_Fill parts;
    CDudList* guides = new CDudList;
    guides->AddTail(new CRectD(0, 0, 1, 1));
    CDudList* outlines = new CDudList;
    outlines->AddTail(new CRectD(0, 0, 1, 1));
    // A second way to have parts: no member group is added, but with a filled guide list and
    // outline list the fill changes from 1 to 0.
    parts.SetPartLists(guides, outlines);
    EXPECT_EQ(IsStitchPointEditable(&parts), 0);
}

class ObjectColour : public DesignAppTest
{
};

TEST_F(ObjectColour, FromTheViewGivenOrActive)
{
    CZuvoView* view = NULL;
    CZuvoDoc* doc = openDesign(&view);
    ASSERT_NE(view, nullptr);
    CRectD object(0, 0, 1, 1);
    // The object holds an index, not an RGB value; it is looked up in the colour table of the
    // view's document, here entry 3.
    object.SetColor(3);
    EXPECT_EQ(GetObjectColor(&object, view), doc->GetColorTable()[3].rgb);
    // With no view given the active one is used, which is the design opened above, so both calls
    // agree.
    EXPECT_EQ(GetObjectColor(&object, NULL), doc->GetColorTable()[3].rgb);
    // No object gives 0, the same value as RGB black, so the result alone cannot show the failure.
    EXPECT_EQ(GetObjectColor(NULL, view), 0u);
}
