// The fill-group parameter bars made by the factory in the program's own frames: per bar the
// controls and their range kinds, the values at construction as shown, reading back, the empty
// bar of the change-settings mode; the unit pair, the underlay combo, the formats of the angle and
// of the whole numbers, the option values read from the option bar; a tatami fill's parameters
// through the bar and back into a fresh object.
#include "interfacetool/tbfill.h"
#include "interfacetool/tbids.h"
#include "interfacetool/tests/tbstitch_fixture.h"
#include "stitches/fill.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct EditCase {
    UINT id;
    int rangeKind;
    const char* text; // the value at construction as shown
};

struct BarCase {
    int type;
    int unitIndex;         // the unit combo's index once shown; -1: no unit pair
    const char* unitText;  // the unit edit's text then
    int underlayIndex;     // -1: no underlay combo
    const char* angleText; // angle 7 as shown
    std::vector<EditCase> edits;
};

const BarCase kBars[] = {
    {17421,
     1,
     "0.40",
     1,
     " 7",
     {{IDC_ROW_END_SETTING, 2, "0"},
      {IDC_OFFSET_CYCLE, 6, "3"},
      {IDC_ROW_SHIFT, 5, "1.00"},
      {IDC_ANGLE, 7, " 0"},
      {IDC_UNDERLAY_SPACING, 18, "2.00"},
      {IDC_UNDERLAY_INSET, 19, "10"},
      {IDC_UNDERLAY_STITCH_LENGTH, 20, "3.50"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"}}},
    {17422,
     0,
     "0",
     -1,
     " 7",
     {{IDC_ROW_END_SETTING, 2, "0"},
      {IDC_OFFSET_CYCLE, 6, "3"},
      {IDC_ROW_SHIFT, 5, "1.00"},
      {IDC_ANGLE, 7, " 0"},
      {IDC_FIRST_BLEED, 9, "100"},
      {IDC_SECOND_BLEED, 8, "70"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"}}},
    {17423,
     -1,
     "",
     -1,
     " 7",
     {{IDC_FIRST_BLEED, 9, "100"},
      {IDC_SECOND_BLEED, 8, "70"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"},
      {IDC_ANGLE, 7, " 0"}}},
    {17424,
     0,
     "0",
     0,
     " 7",
     {{IDC_ROW_END_SETTING, 2, "0"},
      {IDC_ANGLE, 7, " 0"},
      {IDC_UNDERLAY_SPACING, 18, "4.00"},
      {IDC_UNDERLAY_INSET, 19, "3"}, // 2.5, half away from zero
      {IDC_UNDERLAY_STITCH_LENGTH, 20, "4.00"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"}}},
    {17425,
     0,
     "0",
     1,
     " 7",
     {{IDC_ROW_END_SETTING, 2, "0"},
      {IDC_ANGLE, 7, " 0"},
      {IDC_UNDERLAY_SPACING, 18, "2.00"},
      {IDC_UNDERLAY_INSET, 19, "10"},
      {IDC_UNDERLAY_STITCH_LENGTH, 20, "3.50"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"}}},
    {17458,
     0,
     "0",
     -1,
     "7",
     {{IDC_ROW_END_SETTING, 2, "0"},
      {IDC_OFFSET_CYCLE, 6, "3"},
      {IDC_ROW_SHIFT, 5, "1.00"},
      {IDC_SECOND_ROW_SPACING, 25, "1.00"},
      {IDC_ANGLE, 7, "0"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"}}},
    {17474,
     -1,
     "",
     -1,
     " 7",
     {{IDC_STITCH_LENGTH, 17, "4.00"}, {IDC_ROW_SPACING, 16, "0.20"}, {IDC_ANGLE, 7, " 0"}}},
};

// The angle of a fill bar's block, whichever family holds it.
int* angleOf(CTBStitch* bar)
{
    if (CTBValues_Fill* fill = dynamic_cast<CTBValues_Fill*>(bar->GetValues()))
        return &fill->Angle;
    if (CTBValues_Special_Gradual* gradual = dynamic_cast<CTBValues_Special_Gradual*>(bar->GetValues()))
        return &gradual->Angle;
    return nullptr;
}
} // namespace

class FillBars : public StitchBarTest
{
protected:
    void TearDown() override
    {
        if (options.m_hWnd != NULL)
            options.DestroyWindow();
        StitchBarTest::TearDown();
    }
    // A bar of the type from the factory in a row of a plain window, reading the test's option bar.
    CTBStitch* make(int type)
    {
        CTBStitch* bar = rowBar(17420, type);
        if (bar != NULL)
            bar->SetOptionBar(&options);
        return bar;
    }
    CComboBox* unitCombo(CTBStitch* bar)
    {
        CWnd* combo = control(bar, IDC_UNIT_PERCENT);
        return (CComboBox*)(combo != NULL ? combo : control(bar, IDC_UNIT_MM));
    }
    // The unit edit, which shares its id with the combo before it.
    CWnd* unitEdit(CTBStitch* bar)
    {
        CWnd* combo = unitCombo(bar);
        return combo != NULL ? CWnd::FromHandlePermanent(::GetWindow(combo->m_hWnd, GW_HWNDNEXT)) : NULL;
    }
    // The underlay combo, whichever of its ids it carries.
    CWnd* underlayCombo(CTBStitch* bar)
    {
        for (int id = IDC_UNDERLAY_FIRST; id <= IDC_UNDERLAY_LAST; id++)
            if (CWnd* combo = control(bar, id))
                return combo;
        return NULL;
    }
    CTBStitchEdit* field(CTBStitch* bar, UINT id)
    {
        return dynamic_cast<CTBStitchEdit*>(id == IDC_UNIT_PERCENT || id == IDC_UNIT_MM ? unitEdit(bar)
                                                                                        : control(bar, id));
    }
    // How far a combo's drop-down list reaches below its field.
    static int listReach(CWnd* combo)
    {
        CRect field, list;
        combo->GetWindowRect(&field);
        combo->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&list);
        return list.bottom - field.bottom;
    }
    std::string shown(CTBStitch* bar, UINT id) { return text(field(bar, id)); }
    void typeInto(CTBStitch* bar, UINT id, const char* value) { enterText(field(bar, id), value); }
    // The option bar read by the bars: the stitch flag and tie-off buttons, then the given ids.
    void setOptions(std::vector<UINT> ids, bool enabled = true)
    {
        if (options.m_hWnd == NULL) {
            ASSERT_TRUE(options.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                                         CRect(0, 0, 0, 0), 0xE9F1));
        }
        ids.insert(ids.begin(), {17200, 17202});
        ASSERT_TRUE(options.SetButtons(ids.data(), (int)ids.size()));
        options.EnableWindow(enabled);
    }

    CToolBar options;
};

TEST_F(FillBars, ControlsDefaultsReadBackAndTheEmptyBar)
{
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(c.type);
        CTBStitch* bar = make(c.type);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetTypeId(), c.type);
        bar->ShowValues(false);
        for (const EditCase& e : c.edits) {
            CTBStitchEdit* edit = field(bar, e.id);
            ASSERT_NE(edit, nullptr) << e.id;
            NumEditRange range = numEditRangeOfKind(e.rangeKind);
            EXPECT_EQ(edit->m_range.isFloat, range.isFloat) << e.id;
            EXPECT_EQ(edit->m_range.minimum, range.minimum) << e.id;
            EXPECT_EQ(edit->m_range.maximum, range.maximum) << e.id;
            EXPECT_EQ(shown(bar, e.id), e.text) << e.id;
        }
        ASSERT_EQ(unitCombo(bar) != nullptr, c.unitIndex >= 0);
        if (c.unitIndex >= 0) {
            EXPECT_EQ(unitCombo(bar)->GetCurSel(), c.unitIndex);
            EXPECT_EQ(unitCombo(bar)->GetDlgCtrlID(), IDC_UNIT_PERCENT + c.unitIndex);
            ASSERT_NE(unitEdit(bar), nullptr);
            EXPECT_EQ(unitEdit(bar)->GetDlgCtrlID(), IDC_UNIT_PERCENT + c.unitIndex);
            EXPECT_EQ(shown(bar, IDC_UNIT_PERCENT), c.unitText);
            EXPECT_EQ(field(bar, IDC_UNIT_PERCENT)->m_range.isFloat, c.unitIndex == 1);
        }
        // Only the tatami bar's combo takes the id of the index shown.
        CComboBox* underlay = (CComboBox*)control(bar, c.type == 17421 ? IDC_UNDERLAY_FIRST + c.underlayIndex
                                                                       : IDC_UNDERLAY_FIRST);
        if (c.underlayIndex >= 0) {
            ASSERT_NE(underlay, nullptr);
            EXPECT_EQ(underlay->GetCurSel(), c.underlayIndex);
        }
        EXPECT_FALSE(bar->IsValid());

        // Every value comes back from its control: cleared, read back, shown again alike.
        bar->ResetValues();
        EXPECT_TRUE(bar->IsValid());
        bar->ShowValues(true);
        EXPECT_FALSE(bar->IsValid());
        bar->ShowValues(false);
        for (const EditCase& e : c.edits)
            EXPECT_EQ(shown(bar, e.id), e.text) << e.id;

        // The angle's format.
        *angleOf(bar) = 7;
        bar->ShowValues(false);
        EXPECT_EQ(shown(bar, IDC_ANGLE), c.angleText);

        // The empty bar: shown, read back still empty; one value typed into any field, or percent
        // picked, makes it non-empty.
        std::vector<UINT> fields;
        for (const EditCase& e : c.edits)
            fields.push_back(e.id);
        if (c.unitIndex >= 0)
            fields.push_back(IDC_UNIT_MM); // the empty bar shows millimetres
        for (UINT id : fields) {
            bar->ResetValues();
            bar->ShowValues(false);
            bar->ShowValues(true);
            EXPECT_TRUE(bar->IsValid()) << id;
            CTBStitchEdit* edit = field(bar, id);
            ASSERT_NE(edit, nullptr) << id;
            char typed[32];
            std::snprintf(typed, sizeof typed, "%g", std::max(1.0, edit->m_range.minimum));
            typeInto(bar, id, typed);
            bar->ShowValues(true);
            EXPECT_FALSE(bar->IsValid()) << id;
        }
        if (c.unitIndex >= 0) {
            bar->ResetValues();
            bar->ShowValues(false);
            choose(unitCombo(bar), 0);
            bar->ShowValues(true);
            EXPECT_FALSE(bar->IsValid());
        }
    }
}

TEST_F(FillBars, TheUnitPairKeepsBothNumbers)
{
    CTBStitch_Fill_Fill* bar = dynamic_cast<CTBStitch_Fill_Fill*>(make(17421));
    ASSERT_NE(bar, nullptr);
    CTBValues_Fill_Fill& v = bar->Values;
    v.AdjustIsPercent = 0;
    v.AdjustPercent = 12;
    v.AdjustDistance = 0.55;
    bar->ShowValues(false);
    EXPECT_EQ(bar->unit.unitCombo.GetCurSel(), 1);
    EXPECT_EQ(shown(bar, IDC_UNIT_MM), "0.55");

    // Reading back while millimetres show leaves the percent value.
    typeInto(bar, IDC_UNIT_MM, "0.75");
    bar->ShowValues(true);
    EXPECT_EQ(v.AdjustIsPercent, 0);
    EXPECT_DOUBLE_EQ(v.AdjustDistance, 0.75);
    EXPECT_DOUBLE_EQ(v.AdjustPercent, 12);

    // To percent and back: each unit's number is kept.
    typeInto(bar, IDC_UNIT_MM, "0.80");
    choose(&bar->unit.unitCombo, 0);
    EXPECT_EQ(bar->unit.unitCombo.GetDlgCtrlID(), IDC_UNIT_PERCENT);
    EXPECT_EQ(bar->unit.unitEdit.GetDlgCtrlID(), IDC_UNIT_PERCENT);
    EXPECT_EQ(shown(bar, IDC_UNIT_PERCENT), "12");
    EXPECT_EQ(v.AdjustIsPercent, 1);
    EXPECT_DOUBLE_EQ(v.AdjustDistance, 0.8);
    typeInto(bar, IDC_UNIT_PERCENT, "20");
    choose(&bar->unit.unitCombo, 1);
    EXPECT_EQ(shown(bar, IDC_UNIT_MM), "0.80");
    EXPECT_DOUBLE_EQ(v.AdjustPercent, 20);

    // Picking the unit shown again leaves the other unit's value.
    typeInto(bar, IDC_UNIT_MM, "1.25");
    choose(&bar->unit.unitCombo, 1);
    EXPECT_EQ(shown(bar, IDC_UNIT_MM), "1.25");
    EXPECT_DOUBLE_EQ(v.AdjustPercent, 20);
    EXPECT_DOUBLE_EQ(v.AdjustDistance, 1.25);
    EXPECT_EQ(v.AdjustIsPercent, 0);
}

TEST_F(FillBars, Formats)
{
    CTBStitch_Fill_Fill* bar = dynamic_cast<CTBStitch_Fill_Fill*>(make(17421));
    ASSERT_NE(bar, nullptr);
    CTBValues_Fill_Fill& v = bar->Values;
    struct Case {
        double percent, setting;
        const char *percentText, *settingText;
    };
    const Case cases[] = {
        {12.99995, 2.5, "13", "3"}, // the percent value is truncated after adding 0.0001
        {12.5, -2.5, "12", "-3"},   // whole numbers round half away from zero
        {0, 2.4, "0", "2"},
    };
    for (const Case& c : cases) {
        v.AdjustIsPercent = 1;
        v.AdjustPercent = c.percent;
        v.ExtraPercent = c.setting;
        bar->ShowValues(false);
        EXPECT_EQ(shown(bar, IDC_UNIT_PERCENT), c.percentText) << c.percent;
        EXPECT_EQ(shown(bar, IDC_ROW_END_SETTING), c.settingText) << c.setting;
    }
}

TEST_F(FillBars, TheUnderlayComboShowsAndReadsItsIndex)
{
    struct Case {
        int type;
        int shown;
        int selection; // -1: none
        UINT id;       // the combo's id then
    };
    const Case cases[] = {
        {17421, 2, 2, IDC_UNDERLAY_LAST},
        // an index the combo does not hold: no selection, the id of index 1 stays
        {17421, 5, -1, IDC_UNDERLAY_FIRST + 1},
        {17424, 2, 2, IDC_UNDERLAY_FIRST}, // the column bar keeps its id until the next pick
        {17425, 5, -1, IDC_UNDERLAY_FIRST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CTBStitch* bar = make(c.type);
        ASSERT_NE(bar, nullptr);
        int& underlay = c.type == 17421
                            ? dynamic_cast<CTBStitch_Fill_Fill*>(bar)->Values.UnderlayMode
                            : dynamic_cast<CTBValues_Fill_Column*>(bar->GetValues())->UnderlayMode;
        CComboBox* combo = (CComboBox*)underlayCombo(bar);
        ASSERT_NE(combo, nullptr);
        underlay = c.shown;
        bar->ShowValues(false);
        EXPECT_EQ(combo->GetCurSel(), c.selection) << c.shown;
        EXPECT_EQ((UINT)combo->GetDlgCtrlID(), c.id) << c.shown;
        underlay = -7;
        bar->ShowValues(true);
        EXPECT_EQ(underlay, c.selection >= 0 ? c.selection : -7) << c.shown;

        // A pick gives the combo the id of the index picked.
        underlay = 0;
        bar->ShowValues(false);
        choose(combo, 1);
        EXPECT_EQ(combo->GetDlgCtrlID(), IDC_UNDERLAY_FIRST + 1);
        bar->ShowValues(true);
        EXPECT_EQ(underlay, 1);
    }
}

TEST_F(FillBars, OptionValuesFromTheOptionBar)
{
    struct Case {
        int type;
        std::vector<UINT> ids;
        bool enabled;
        std::function<int(CTBStitch*)> read;
        int before, after;
    };
    auto shortStitch = [](CTBStitch* bar) -> int {
        if (auto* fill = dynamic_cast<CTBValues_Fill_Fill*>(bar->GetValues()))
            return fill->ShortStitchOption;
        if (auto* column = dynamic_cast<CTBValues_Fill_Column*>(bar->GetValues()))
            return column->ShortStitchOption;
        return dynamic_cast<CTBValues_Special_Gradual*>(bar->GetValues())->ShortStitchOption;
    };
    auto bleedMode = [](CTBStitch* bar) -> int {
        if (auto* fill = dynamic_cast<CTBValues_Fill_FillBleeds*>(bar->GetValues()))
            return fill->BleedDirection;
        return dynamic_cast<CTBValues_Fill_ColumnBleeds*>(bar->GetValues())->BleedDirection;
    };
    auto gradual = [](CTBStitch* bar) -> int {
        return dynamic_cast<CTBValues_Special_Gradual*>(bar->GetValues())->GradientDirection;
    };
    const Case cases[] = {
        {17421, {17206}, true, shortStitch, 0, 1},
        {17421, {17206, 17205}, true, shortStitch, 0, 0},
        {17421, {17206}, false, shortStitch, 0, 0}, // the tatami bar reads only an enabled bar
        {17425, {17206}, true, shortStitch, 0, 1},
        {17424, {17248}, true, shortStitch, 0, 1},
        {17424, {17248}, false, shortStitch, 0, 1},
        {17424, {17206}, true, shortStitch, 0, 0}, // not the column bar's id
        {17458, {17206, 17267}, true, shortStitch, 0, 1},
        {17458, {17206, 17267}, true, gradual, 1, 3},
        {17422, {17207}, true, bleedMode, -1, -1},
        {17422, {17208}, true, bleedMode, -1, 0},
        {17422, {17209}, true, bleedMode, -1, 1},
        {17422, {17205}, true, bleedMode, -1, -1}, // none of its ids: the mode stays
        {17423, {17209}, true, bleedMode, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CTBStitch* bar = make(c.type);
        ASSERT_NE(bar, nullptr);
        bar->ShowValues(false);
        setOptions(c.ids, c.enabled);
        EXPECT_EQ(c.read(bar), c.before);
        bar->ShowValues(true);
        EXPECT_EQ(c.read(bar), c.after) << c.ids.back() << (c.enabled ? " enabled" : " disabled");
        // The option values survive clearing.
        bar->ResetValues();
        EXPECT_EQ(c.read(bar), c.after);
    }
}

TEST_F(FillBars, TheBleedsBarStartsWithItsStitchFlagAndTieOff)
{
    std::unique_ptr<CTBStitch> bar(CreateStitchToolBarByCmdId(17420, 17422));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetValues()->m_bStitchFlag, 1);
    EXPECT_EQ(bar->GetValues()->m_nTieOffMode, 2);
}

// A tatami fill's parameters go into the bar, are shown, read back and taken by a fresh object.
TEST_F(FillBars, ATatamiFillThroughTheBarIntoAFreshObject)
{
    CTBStitch* bar = make(17421);
    ASSERT_NE(bar, nullptr);
    CStitch_Fill_Fill source;
    source.AdjustIsPercent = 1;
    source.AdjustPercent = 20;
    source.AdjustDistance = 0.55;
    source.ExtraPercent = 4;
    source.Divisions = 5;
    source.AuxLength = 1.25;
    source.Angle = 45;
    source.UnderlayPercent = 12;
    source.Spacing = 0.35;
    source.StitchLength = 3.2;
    source.UnderlaySpacing = 2.5;
    source.UnderlayStitchLength = 3;
    source.UnderlayMode = 2;
    source.ShortStitchOption = 1;
    ASSERT_TRUE(source.FillParamPage(bar->GetValues()));
    EXPECT_EQ(shown(bar, IDC_ANGLE), "45");
    EXPECT_EQ(shown(bar, IDC_UNIT_PERCENT), "20");
    EXPECT_EQ(shown(bar, IDC_ROW_SPACING), "0.35");
    CComboBox* underlay = (CComboBox*)control(bar, IDC_UNDERLAY_LAST);
    ASSERT_NE(underlay, nullptr);
    EXPECT_EQ(underlay->GetCurSel(), 2);

    CStitch_Fill_Fill fresh;
    fresh.ApplyParamPage(bar->GetValues(), FALSE);
    EXPECT_EQ(fresh.AdjustIsPercent, 1);
    EXPECT_DOUBLE_EQ(fresh.AdjustPercent, 20);
    EXPECT_DOUBLE_EQ(fresh.AdjustDistance, 0.55);
    EXPECT_DOUBLE_EQ(fresh.ExtraPercent, 4);
    EXPECT_EQ(fresh.Divisions, 5);
    EXPECT_DOUBLE_EQ(fresh.AuxLength, 1.25);
    EXPECT_EQ(fresh.Angle, 45);
    EXPECT_DOUBLE_EQ(fresh.UnderlayPercent, 12);
    EXPECT_DOUBLE_EQ(fresh.Spacing, 0.35);
    EXPECT_DOUBLE_EQ(fresh.StitchLength, 3.2);
    EXPECT_DOUBLE_EQ(fresh.UnderlaySpacing, 2.5);
    EXPECT_DOUBLE_EQ(fresh.UnderlayStitchLength, 3);
    EXPECT_EQ(fresh.UnderlayMode, 2);
    EXPECT_EQ(fresh.ShortStitchOption, 1);
}

// Docked in the frame every fill bar is the current stitch bar with its controls and without tips
// of its own; in a row of a plain window the tatami, bleeds and Melco bars make their tips.
TEST_F(FillBars, DockedOrInARow)
{
    const struct {
        int type;
        bool rowTips;
        int longerList; // how much further the underlay's list reaches than a table-made one; -1: none
    } cases[] = {
        {17421, true, 100}, {17422, true, -1},  {17423, false, -1}, {17424, false, 100},
        {17425, false, 0},  {17458, false, -1}, {17474, true, -1},
    };
    // The pattern-fill bar's underlay combo is made by the table like its unit combo; their fields
    // differ in height.
    CTBStitch* patternFill = make(17425);
    ASSERT_NE(patternFill, nullptr);
    const int tableReach = listReach(underlayCombo(patternFill)) - listReach(unitCombo(patternFill));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CTBStitch* docked = dockedBar(17420, c.type);
        ASSERT_NE(docked, nullptr);
        EXPECT_EQ(frame->GetStitchToolBar(), docked);
        EXPECT_NE(control(docked, IDC_STITCH_LENGTH), nullptr);
        EXPECT_EQ(docked->m_toolTips.m_hWnd, nullptr);

        CTBStitch* bar = make(c.type);
        ASSERT_NE(bar, nullptr);
        HWND tips = bar->m_toolTips.m_hWnd;
        EXPECT_EQ(tips != NULL, c.rowTips);
        if (tips != NULL) {
            EXPECT_GT(::SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 2);
        }

        CWnd* underlay = underlayCombo(bar);
        ASSERT_EQ(underlay != nullptr, c.longerList >= 0);
        if (underlay != NULL) {
            EXPECT_EQ(listReach(underlay) - listReach(unitCombo(bar)) - tableReach, c.longerList);
        }
    }
}

// The main road's bar: group 17420 and type 17421 picked, the frame shows the values a new tatami
// fill takes.
TEST_F(FillBars, TheMainRoadBar)
{
    ASSERT_TRUE(frame->CreateTBStitch(0, 0, 0));
    CTBStitch* bar = frame->GetStitchToolBar();
    ASSERT_NE(dynamic_cast<CTBStitch_Fill_Fill*>(bar), nullptr);
    EXPECT_EQ(selection(unitCombo(bar)), 1);
    EXPECT_EQ(shown(bar, IDC_UNIT_MM), "0.40");
    EXPECT_EQ(shown(bar, IDC_ANGLE), " 0");
    EXPECT_EQ(selection(control(bar, IDC_UNDERLAY_FIRST + 1)), 1);
    EXPECT_EQ(shown(bar, IDC_STITCH_LENGTH), "4.00");
    EXPECT_EQ(shown(bar, IDC_ROW_SPACING), "0.20");
}
