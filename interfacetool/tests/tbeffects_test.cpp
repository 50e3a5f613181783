// The special parameter bars made by the factory in a plain window: per bar the edits with their
// ranges, the texts of the factory defaults and their read back, ResetValues and IsValid, then the
// options each bar reads from its option bar and the entries its edits refuse.
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbeffects.h"
#include "interfacetool/tbids.h"
#include "interfacetool/tests/tbstitch_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct EditCase {
    UINT id;
    NumEditRange range;
    const char* text; // shown for the factory defaults
};

struct BarCase {
    int type;
    std::vector<EditCase> edits;
    UINT entry; // an edit whose non-zero entry counts as something entered
};

const BarCase kBars[] = {
    {17426,
     {{IDC_MOTIF_VALUE_1, {true, 0, 99.9}, "0.00"},
      {IDC_MOTIF_VALUE_2, {true, 0, 99.9}, "0.00"},
      {IDC_MOTIF_VALUE_3, {true, 0, 99.9}, "0.00"},
      {IDC_MOTIF_VALUE_4, {true, 0, 99.9}, "0.00"},
      {IDC_ANGLE, {false, 0, 359}, "0"}},
     IDC_ANGLE},
    {17438, {{IDC_MOTIF_LINE_SPACING, {true, 0, 99.9}, "0.00"}}, IDC_MOTIF_LINE_SPACING},
    {17455,
     {{IDC_STITCH_LENGTH, {true, 0, 10}, "4.00"},
      {IDC_ROW_SPACING, {true, 0, 10}, "0.25"},
      {IDC_ANGLE, {false, 0, 100}, "45"}},
     IDC_STITCH_LENGTH},
    {17457,
     {{IDC_MOTIF_VALUE_3, {true, 0, 99.9}, "0.00"},
      {IDC_CONTOUR_VALUE_2, {true, 0, 99.9}, "0.00"},
      {IDC_ROW_SPACING, {true, 0.1, 9.99}, "0.50"},
      {IDC_CONTOUR_STITCH_LENGTH, {true, 1, 12.7}, "4.00"},
      {IDC_CONTOUR_SPACING, {true, 0.1, 10}, "0.15"}},
     IDC_MOTIF_VALUE_3},
    {17459,
     {{IDC_STITCH_LENGTH, {true, 0, 10}, "4.00"},
      {IDC_ROW_SPACING, {true, 0, 10}, "0.25"},
      {IDC_ROW_SHIFT, {false, 100, 100}, "100"}},
     IDC_ROW_SPACING},
    {17460,
     {{IDC_FIRST_BLEED, {false, 0, 100}, "100"}, {IDC_SECOND_BLEED, {false, 0, 100}, "70"}},
     IDC_SECOND_BLEED},
};

// The bar's edit of a control id (a label may share it).
CStNumEdit* editOf(CWnd* bar, UINT id)
{
    for (CWnd* child = bar->GetWindow(GW_CHILD); child != NULL; child = child->GetWindow(GW_HWNDNEXT)) {
        char cls[16] = "";
        ::GetClassNameA(child->m_hWnd, cls, sizeof cls);
        if (child->GetDlgCtrlID() == (int)id && lstrcmpiA(cls, "Edit") == 0)
            return dynamic_cast<CStNumEdit*>(CWnd::FromHandlePermanent(child->m_hWnd));
    }
    return NULL;
}
} // namespace

class TBSpecialTest : public StitchBarTest
{
protected:
    CWnd optionsHost;
    CToolBar options;

    void TearDown() override
    {
        if (options.m_hWnd != NULL)
            options.DestroyWindow();
        if (optionsHost.m_hWnd != NULL)
            optionsHost.DestroyWindow();
        StitchBarTest::TearDown();
    }
    // The factory's bar of the special group docked as the frame's stitch bar, showing the
    // factory defaults.
    CTBStitch* makeBar(int type)
    {
        frame->m_defaults.ResetDefaults();
        CTBStitch* bar = dockedBar(17454, type);
        EXPECT_NE(bar, nullptr) << type;
        return bar;
    }
    // An option bar of these command ids that the bar reads instead of the frame's.
    void giveOptions(CTBStitch* bar, std::initializer_list<UINT> ids)
    {
        if (optionsHost.m_hWnd == NULL) {
            ASSERT_TRUE(optionsHost.CreateEx(0, AfxRegisterWndClass(0), "options", WS_POPUP,
                                             CRect(0, 0, 300, 40), NULL, 0));
            ASSERT_TRUE(options.Create(&optionsHost));
        }
        std::vector<UINT> list(ids);
        options.SetButtons(list.data(), (int)list.size());
        bar->SetOptionBar(&options);
    }
    void type(CTBStitch* bar, UINT id, const char* typed) { enterText(editOf(bar, id), typed); }
};

TEST_F(TBSpecialTest, EachBarShowsReadsBackResetsAndTellsAnEntry)
{
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(c.type);
        CTBStitch* b = makeBar(c.type);
        std::vector<std::string> shown;
        for (const EditCase& e : c.edits) {
            CStNumEdit* edit = editOf(b, e.id);
            ASSERT_NE(edit, nullptr) << e.id;
            EXPECT_EQ(edit->m_range.isFloat, e.range.isFloat) << e.id;
            EXPECT_DOUBLE_EQ(edit->m_range.minimum, e.range.minimum) << e.id;
            EXPECT_DOUBLE_EQ(edit->m_range.maximum, e.range.maximum) << e.id;
            EXPECT_EQ(text(edit), e.text) << e.id;
        }
        // Read back and shown again, the texts stay.
        EXPECT_EQ(b->ShowValues(true), 1);
        bool zeros = true;
        for (const EditCase& e : c.edits)
            zeros = zeros && atof(e.text) == 0;
        EXPECT_EQ(b->IsValid(), zeros) << "defaults other than zero are something entered";
        b->ShowValues(false);
        for (const EditCase& e : c.edits)
            EXPECT_EQ(text(editOf(b, e.id)), e.text) << e.id;

        b->ResetValues();
        EXPECT_TRUE(b->IsValid());
        b->ShowValues(false);
        b->ShowValues(true);
        EXPECT_TRUE(b->IsValid()) << "zeros shown and read back";
        type(b, c.entry, "5");
        b->ShowValues(true);
        EXPECT_FALSE(b->IsValid()) << c.entry;
    }
}

TEST_F(TBSpecialTest, MultiPatternShowsNothingAndNeverCountsAsEmpty)
{
    CTBStitch* b = makeBar(17456);
    EXPECT_EQ(b->GetWindow(GW_CHILD), nullptr);
    b->ResetValues();
    EXPECT_TRUE(b->IsValid());
    auto* values = (CTBValues_Special_MultiPattern*)b->GetValues();
    values->StitchLength = 3;
    EXPECT_TRUE(b->IsValid());
    giveOptions(b, {17254});
    b->ShowValues(true);
    EXPECT_EQ(values->PatternFlag, 1);
}

TEST_F(TBSpecialTest, OptionsAreReadFromTheirButtonsAndALaterIdWins)
{
    // Contour: mode and flag from the third button on.
    CTBStitch* b = makeBar(17457);
    auto* contour = (CTBValues_Special_Contour*)b->GetValues();
    giveOptions(b, {17200, 17202, 17262, 17255, 17264});
    b->ShowValues(true);
    EXPECT_EQ(contour->Mode, 1);
    EXPECT_EQ(contour->Flag, 1);
    giveOptions(b, {17258, 17202, 17263});
    b->ShowValues(true);
    EXPECT_EQ(contour->Mode, 1) << "the first two buttons carry the base options";
    EXPECT_EQ(contour->Flag, 0);

    b = makeBar(17426);
    giveOptions(b, {17200, 17202, 17252});
    b->ShowValues(true);
    EXPECT_EQ(((CTBValues_Fill_Motif*)b->GetValues())->MotifArrangement, 3);

    b = makeBar(17438);
    giveOptions(b, {17200, 17202, 17228});
    b->ShowValues(true);
    EXPECT_EQ(((CTBValues_Line_Motif*)b->GetValues())->EvenSpacing, 1);

    // Overlap: the bleed mode from the first button, which does not count as an entry.
    b = makeBar(17460);
    auto* overlap = (CTBValues_Special_Overlap*)b->GetValues();
    giveOptions(b, {17209});
    type(b, IDC_FIRST_BLEED, "0");
    type(b, IDC_SECOND_BLEED, "0");
    b->ShowValues(true);
    EXPECT_EQ(overlap->BleedDirection, 1);
    EXPECT_TRUE(b->IsValid()) << "both bleeds 0 is nothing entered";
}

TEST_F(TBSpecialTest, EditsRefuseEntriesOutsideTheirRanges)
{
    // The cross angle takes 0 to 100 although its default is 45.
    CTBStitch* b = makeBar(17455);
    type(b, IDC_ANGLE, "135");
    EXPECT_EQ(text(editOf(b, IDC_ANGLE)), "45");
    type(b, IDC_ANGLE, "90");
    EXPECT_EQ(text(editOf(b, IDC_ANGLE)), "90");

    // The parallel percentage takes 100 only: another entry brings 100 back, and so does an entry
    // after an object's own number was shown.
    b = makeBar(17459);
    type(b, IDC_ROW_SHIFT, "50");
    EXPECT_EQ(text(editOf(b, IDC_ROW_SHIFT)), "100");
    ((CTBValues_Special_Parallel*)b->GetValues())->RowCount = 6;
    b->ShowValues(false);
    type(b, IDC_ROW_SHIFT, "7");
    EXPECT_EQ(text(editOf(b, IDC_ROW_SHIFT)), "100");
}
