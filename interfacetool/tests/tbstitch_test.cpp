// The stitch parameter bar base: the group and type tables, the leading buttons by mode, the five
// layouts of the control groups, the drop requests of the leading buttons and their marks, the
// Tab walk, the focus move after a combo choice, the option bar read back, and the picture-combo
// and bitmap-label helpers.
#include "interfacetool/tests/tbstitch_fixture.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbfamilies.h"
#include "interfacetool/tbfill.h"
#include "interfacetool/tbids.h"
#include "stitches/fill.h"

#include <vector>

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

// A bar of five control groups, one per layout: one row led by a label, one row led by a combo,
// two rows without a combo at either end, two rows led by a combo, two rows ending in a combo.
class CLayoutBar : public CTBStitchOf<CTBStitch_Fill, CTBValues_Fill_Fill>
{
public:
    CStaticCoverSep covers[5];
    CBitmapLabel labels[6];
    CTBStitchEdit edits[7];
    CBitmapComboBox combos[3];

    int CreateControls() override
    {
        TBControlGroup groups[5] = {
            {&covers[0],
             59,
             {&labels[0], &edits[0], NULL, NULL},
             {1, 2, 0, 0},
             {MAKELONG(IDS_STITCH_LENGTH, IDB_LABEL_STITCH_LENGTH), IDC_STITCH_LENGTH, 0, 0}},
            {&covers[1],
             77,
             {&combos[0], &edits[1], NULL, NULL},
             {3, 2, 0, 0},
             {IDC_UNIT_PERCENT, IDC_ROW_END_ADJUSTMENT, 0, 0}},
            {&covers[2],
             59,
             {&labels[1], &edits[2], &labels[2], &edits[3]},
             {1, 2, 1, 2},
             {MAKELONG(IDS_OFFSET_CYCLE, IDB_LABEL_OFFSET_ROWS), IDC_OFFSET_CYCLE,
              MAKELONG(IDS_ROW_SHIFT, IDB_LABEL_ROW_SHIFT), IDC_ROW_SHIFT}},
            {&covers[3],
             77,
             {&combos[1], &edits[4], &labels[3], &edits[5]},
             {3, 2, 1, 2},
             {IDC_RADIAL_UNDERLAY_FIRST, IDC_UNDERLAY_SPACING,
              MAKELONG(IDS_ROW_END_SETTING, IDB_LABEL_FILL_SETTING), IDC_ROW_END_SETTING}},
            {&covers[4],
             59,
             {&labels[4], &edits[6], &labels[5], &combos[2]},
             {1, 2, 1, 3},
             {MAKELONG(IDS_UNDERLAY_INSET, IDB_LABEL_UNDERLAY_INSET), IDC_UNDERLAY_INSET,
              MAKELONG(IDS_UNDERLAY, IDB_LABEL_UNDERLAY), IDC_UNDERLAY_FIRST}},
        };
        if (!CreateControlGroups(groups, 5))
            return 0;
        for (CBitmapComboBox& combo : combos)
            for (int picture : {184, 185})
                combo.AddBitmap(MAKEINTRESOURCEA(picture));
        return 1;
    }
};

// A window that notes the drop requests (1244) it is sent.
class CDropRecorder : public CWnd
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> requests;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMsgStitchDrop)
            requests.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void noBeep(UINT) {}
} // namespace

TEST(TBStitch, BarExchangesThroughItsValueBlock)
{
    RecordingBar bar;
    EXPECT_EQ(bar.GetTypeId(), ID_STITCH_TATAMI_FILL);
    EXPECT_EQ(bar.GetGroupId(), ID_STITCH_GROUP_FILL);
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

TEST(TBStitch, GroupAndTypeTables)
{
    const int fill = CTBStitch::GroupIndexOf(ID_STITCH_GROUP_FILL);
    EXPECT_EQ(fill, 0);
    EXPECT_EQ(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_MIXED), -1);
    struct {
        int groupIndex, typeId, index;
    } indexes[] = {{fill, ID_STITCH_COLUMN_BLEEDS, -1}, {fill, ID_STITCH_PATTERN_FILL, 3},
                   {fill, ID_STITCH_MELCO_FILL, 4},     {1, ID_STITCH_RADIAL_TWO_LINES, 1},
                   {-1, ID_STITCH_TATAMI_FILL, -1},     {5, ID_STITCH_TATAMI_FILL, -1}};
    for (const auto& c : indexes)
        EXPECT_EQ(CTBStitch::TypeIndexOf(c.groupIndex, c.typeId), c.index) << c.groupIndex << " " << c.typeId;
    struct {
        int typeId;
        bool choice;
    } choices[] = {{ID_STITCH_MOTIF_LINE, false},
                   {ID_STITCH_RADIAL_TWO_LINES, true},
                   {ID_STITCH_TATAMI_FILL, true},
                   {ID_STITCH_LETTERING_FILL, true},
                   {ID_STITCH_RADIAL_FREE_HAND, false},
                   {ID_STITCH_COLUMN_BLEEDS, false},
                   {0, false}};
    for (const auto& c : choices)
        EXPECT_EQ(CTBStitch::HasTypeChoice(c.typeId), c.choice) << c.typeId;
}

// The leading buttons by mode; indexes that name no filled slot change nothing.
TEST_F(StitchBarTest, LeadingButtonsByMode)
{
    CTBStitch* bar = rowBar(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, 0);
    ASSERT_NE(bar, nullptr);
    struct {
        int mode, groupIndex, typeIndex, result, groupId, typeId;
    } cases[] = {
        {0, 1, 1, 1, ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES},
        {0, 5, 0, 0, ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES},
        {0, -1, 0, 0, ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES},
        {0, 0, 20, 0, ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES},
        {0, 0, 5, 0, ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES},
        {0, 4, 1, 0, ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES},
        {1, 2, 2, 1, ID_STITCH_GROUP_MIXED, ID_STITCH_ETYPE},
        {1, 3, 9, 0, ID_STITCH_GROUP_MIXED, ID_STITCH_ETYPE},
        {2, 9, 9, 1, ID_STITCH_GROUP_MIXED, ID_STITCH_MIXED_SETTINGS},
        {0, 0, 3, 1, ID_STITCH_GROUP_FILL, ID_STITCH_PATTERN_FILL},
    };
    for (const auto& c : cases) {
        bar->m_nMode = c.mode;
        EXPECT_EQ(bar->ShowGroupAndType(c.groupIndex, c.typeIndex), c.result)
            << c.mode << " " << c.groupIndex;
        EXPECT_EQ(bar->GetGroupId(), c.groupId) << c.mode << " " << c.groupIndex;
        EXPECT_EQ(bar->GetTypeId(), c.typeId) << c.mode << " " << c.groupIndex;
        EXPECT_EQ((int)bar->GetItemID(0), c.groupId);
        EXPECT_EQ((int)bar->GetItemID(1), c.typeId);
    }
    CRect button;
    bar->GetItemRect(0, &button);
    EXPECT_EQ(button.Size(), CSize(41, 42));
}

TEST_F(StitchBarTest, FrameBarsInModesOneAndTwo)
{
    CTBStitch* bar = dockedBar(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetGroupId(), ID_STITCH_GROUP_MIXED);
    EXPECT_EQ(bar->GetTypeId(), ID_STITCH_TATAMI_FILL);
    bar = dockedBar(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, 2);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetGroupId(), ID_STITCH_GROUP_MIXED);
    EXPECT_EQ(bar->GetTypeId(), ID_STITCH_MIXED_SETTINGS);
}

// Each group's controls lie at fixed places in its placeholder separator R; the second row of
// the label-led layouts counts R.top twice, as the layouts are defined.
TEST_F(StitchBarTest, FiveLayoutsOfControlGroups)
{
    CLayoutBar* bar = new CLayoutBar;
    ASSERT_NE(dock(bar), nullptr);
    ASSERT_EQ(bar->GetCount(), 12); // two leading buttons, two separators per group
    struct Place {
        int id, dx, dy, topTwice, width, height; // height 0: a combo, whose field sets its own
    };
    struct {
        int group;
        std::vector<Place> places;
        int lineLeft, lineY, lineTopTwice, lineRight;
    } cases[] = {
        {0, {{IDS_STITCH_LENGTH, 0, 2, 0, 19, 13}, {IDC_STITCH_LENGTH, 22, 1, 0, 34, 15}}, 0, 20, 0, 55},
        {1, {{IDC_UNIT_PERCENT, 0, 0, 0, 41, 0}, {IDC_ROW_END_ADJUSTMENT, 43, 1, 0, 34, 15}}, 0, 20, 0, 76},
        {2,
         {{IDS_OFFSET_CYCLE, 0, 2, 0, 19, 13},
          {IDC_OFFSET_CYCLE, 22, 1, 0, 34, 15},
          {IDS_ROW_SHIFT, 0, 27, 1, 19, 13},
          {IDC_ROW_SHIFT, 22, 26, 1, 34, 15}},
         0,
         20,
         1,
         55},
        {3,
         {{IDC_RADIAL_UNDERLAY_FIRST, 0, 0, 0, 39, 0},
          {IDC_UNDERLAY_SPACING, 41, 1, 0, 34, 15},
          {IDS_ROW_END_SETTING, 2, 27, 0, 19, 13},
          {IDC_ROW_END_SETTING, 41, 26, 1, 34, 15}},
         2,
         20,
         0,
         74},
        {4,
         {{IDS_UNDERLAY_INSET, 0, 2, 0, 19, 13},
          {IDC_UNDERLAY_INSET, 22, 1, 0, 34, 15},
          {IDS_UNDERLAY, 0, 27, 0, 19, 13},
          {IDC_UNDERLAY_FIRST, 20, 25, 0, 39, 0}},
         0,
         20,
         0,
         58},
    };
    ASSERT_EQ(bar->m_nLines, 5);
    for (const auto& c : cases) {
        CRect r;
        bar->GetItemRect(3 + 2 * c.group, &r);
        ASSERT_FALSE(r.IsRectEmpty()) << c.group;
        for (const Place& p : c.places) {
            CWnd* child = control(bar, p.id);
            ASSERT_NE(child, nullptr) << p.id;
            CRect at = rectIn(bar, child);
            EXPECT_EQ(at.left, r.left + p.dx) << p.id;
            EXPECT_EQ(at.top, r.top * (1 + p.topTwice) + p.dy) << p.id;
            EXPECT_EQ(at.Width(), p.width) << p.id;
            if (p.height != 0) {
                EXPECT_EQ(at.Height(), p.height) << p.id;
            }
        }
        const RECT& line = bar->m_pLines[c.group];
        EXPECT_EQ(line.left, r.left + c.lineLeft) << c.group;
        EXPECT_EQ(line.right, r.left + c.lineRight) << c.group;
        EXPECT_EQ(line.top, r.top * (1 + c.lineTopTwice) + c.lineY) << c.group;
        EXPECT_EQ(line.bottom, line.top + 1) << c.group;
        // The cover static: three pixels over the middle of the separator, behind the controls.
        CRect cover = rectIn(bar, &bar->covers[c.group]);
        EXPECT_EQ(cover, CRect(r.left + (r.Width() - 3) / 2, r.top, r.right - (r.Width() - 3) / 2, r.bottom));
        EXPECT_EQ(bar->covers[c.group].GetDlgCtrlID(), 200);
    }
    // Labels show their pictures; edits have the small font.
    EXPECT_NE(bar->labels[0].GetBitmap(), (HBITMAP)NULL);
    EXPECT_EQ(bar->edits[0].GetFont()->m_hObject, bar->m_smallFont.m_hObject);
}

TEST_F(StitchBarTest, NoGroupRecordsCreateNothing)
{
    CLayoutBar* bar = new CLayoutBar;
    ASSERT_NE(rowOf(bar, 0), nullptr);
    const int buttons = bar->GetCount();
    TBControlGroup group = {
        &bar->covers[0], 59, {&bar->labels[0], &bar->edits[0], NULL, NULL}, {1, 2, 0, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(bar->CreateControlGroups(&group, 0), 0);
    EXPECT_EQ(bar->CreateControlGroups(NULL, 3), 0);
    EXPECT_EQ(bar->GetCount(), buttons);
}

// A click on a leading button asks the notify window for the popup: the group button always, the
// type button when its row offers a choice; the free-hand radial bar asks nothing.
TEST_F(StitchBarTest, ClickOnLeadingButtonSendsDropRequest)
{
    CDropRecorder recorder;
    ASSERT_TRUE(recorder.CreateEx(0, AfxRegisterWndClass(0), "drop", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    struct {
        int group, type, button;
        LPARAM sent; // -1 none
    } cases[] = {
        {ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, 0, 0},
        {ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, 1, 1},
        {ID_STITCH_GROUP_SPECIAL, ID_STITCH_MOTIF_LINE, 1, -1},
        {ID_STITCH_GROUP_SPECIAL, ID_STITCH_MOTIF_LINE, 0, 0},
        {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_FREE_HAND, 0, -1},
        {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_FREE_HAND, 1, -1},
    };
    for (const auto& c : cases) {
        CLayoutBar* bar = new CLayoutBar;
        bar->Values.m_nGroupId = c.group;
        bar->Values.m_nTypeId = c.type;
        ASSERT_NE(dock(bar), nullptr);
        if (c.type == ID_STITCH_RADIAL_FREE_HAND)
            bar->SetGroupTypeButtons(172, ID_STITCH_GROUP_RADIAL, 401, ID_STITCH_RADIAL_FREE_HAND);
        ASSERT_TRUE(bar->SetNotifyWnd(&recorder));
        recorder.requests.clear();
        CRect button;
        bar->GetItemRect(c.button, &button);
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                         MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
        ReleaseCapture();
        if (c.sent < 0) {
            EXPECT_TRUE(recorder.requests.empty()) << c.type << " " << c.button;
        } else {
            ASSERT_EQ(recorder.requests.size(), 1u) << c.type << " " << c.button;
            EXPECT_EQ(recorder.requests[0].first, (WPARAM)bar);
            EXPECT_EQ(recorder.requests[0].second, c.sent);
        }
    }
    recorder.DestroyWindow();
}

// Drop marks on the group button in mode 0, on the type button when its row offers a choice; none
// in mode 1 and none on the free-hand radial bar.
TEST_F(StitchBarTest, DropMarksByModeAndType)
{
    struct {
        int group, type, mode;
        bool groupMark, typeMark;
    } cases[] = {
        {ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, 0, true, true},
        {ID_STITCH_GROUP_SPECIAL, ID_STITCH_MOTIF_LINE, 0, true, false},
        {ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, 1, false, false},
        {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_FREE_HAND, 0, false, false},
    };
    for (const auto& c : cases) {
        CLayoutBar* bar = new CLayoutBar;
        bar->Values.m_nGroupId = c.group;
        bar->Values.m_nTypeId = c.type;
        ASSERT_NE(dock(bar, c.mode), nullptr);
        if (c.type == ID_STITCH_RADIAL_FREE_HAND)
            bar->SetGroupTypeButtons(172, ID_STITCH_GROUP_RADIAL, 401, ID_STITCH_RADIAL_FREE_HAND);
        bar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        CClientDC dc(bar);
        for (int index : {0, 1}) {
            CRect rect;
            bar->GetItemRect(index, &rect);
            const bool marked = dc.GetPixel(rect.right - 4, rect.bottom - 4) == RGB(0, 0, 0);
            EXPECT_EQ(marked, index == 0 ? c.groupMark : c.typeMark)
                << c.type << " mode " << c.mode << " " << index;
        }
    }
}

// Tab walks the children that are no statics, wrapping at either end; an edit it reaches has its
// text selected.
TEST_F(StitchBarTest, TabWalksTheControls)
{
    CLayoutBar* bar = new CLayoutBar;
    ASSERT_NE(dock(bar), nullptr);
    bar->edits[1].SetWindowText("1.50");
    BYTE keys[256];
    GetKeyboardState(keys);
    struct {
        int from;
        bool shift;
        int to;
    } cases[] = {
        {IDC_UNDERLAY_FIRST, false, IDC_STITCH_LENGTH}, // wraps to the first non-static child
        {IDC_STITCH_LENGTH, false, IDC_UNIT_PERCENT},   // the label and the cover static are passed over
        {IDC_UNIT_PERCENT, false, IDC_ROW_END_ADJUSTMENT}, {IDC_STITCH_LENGTH, true, IDC_UNDERLAY_FIRST},
        {IDC_ROW_END_ADJUSTMENT, true, IDC_UNIT_PERCENT},  {IDC_ROW_END_SETTING, true, IDC_UNDERLAY_SPACING},
    };
    for (const auto& c : cases) {
        BYTE state[256];
        memcpy(state, keys, sizeof state);
        state[VK_SHIFT] = c.shift ? 0x80 : 0;
        SetKeyboardState(state);
        control(bar, c.from)->SetFocus();
        bar->SendMessage(WM_KEYDOWN, VK_TAB, 0);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.to) << c.from << (c.shift ? " back" : "");
    }
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    bar->edits[0].SetFocus();
    bar->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    bar->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    ASSERT_EQ(GetFocus(), bar->edits[1].m_hWnd);
    EXPECT_EQ(bar->edits[1].GetSel(), (DWORD)MAKELONG(0, bar->edits[1].GetWindowTextLength()));
    EXPECT_GT(bar->edits[1].GetWindowTextLength(), 0);
}

// A combo choice moves the focus to the nearest edit (forwards first) on the frame's current
// stitch bar only.
TEST_F(StitchBarTest, ComboChoiceFocusesNearestEditOnCurrentBar)
{
    CLayoutBar* docked = new CLayoutBar;
    ASSERT_NE(dock(docked), nullptr);
    struct {
        int combo, focused;
    } cases[] = {{IDC_UNIT_PERCENT, IDC_ROW_END_ADJUSTMENT},
                 {IDC_RADIAL_UNDERLAY_FIRST, IDC_UNDERLAY_SPACING},
                 {IDC_UNDERLAY_FIRST, IDC_UNDERLAY_INSET}};
    for (const auto& c : cases) {
        docked->edits[0].SetFocus();
        choose(docked, c.combo, 1);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focused) << c.combo;
    }
    CLayoutBar* other = new CLayoutBar;
    ASSERT_NE(rowOf(other, 0), nullptr);
    other->edits[0].SetFocus();
    choose(other, IDC_UNIT_PERCENT, 1);
    EXPECT_EQ(GetFocus(), other->edits[0].m_hWnd);
}

// Reading back takes the stitch flag and tie-off mode from the first two buttons of an enabled
// option bar with more than one button; otherwise they stay.
TEST_F(StitchBarTest, OptionBarGivesStitchFlagAndTieOff)
{
    CLayoutBar* bar = new CLayoutBar;
    ASSERT_NE(rowOf(bar, 0), nullptr);
    struct {
        std::vector<UINT> buttons;
        bool enabled;
        int flag, tieOff;
    } cases[] = {
        {{ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_MOTIF_ROWS}, true, 1, 2},
        {{ID_OPTION_STITCH_LENGTH_OFF, ID_OPTION_TIE_OFF_ALWAYS}, true, 0, 1},
        {{ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_NONE}, true, 1, 0},
        {{ID_OPTION_STITCH_LENGTH_OFF, ID_OPTION_TIE_OFF_ALWAYS}, false, 7, 7},
        {{ID_OPTION_STITCH_LENGTH_OFF}, true, 7, 7},
        {{ID_OPTION_MOTIF_ROWS, ID_OPTION_MOTIF_BRICKS}, true, 7, 7},
    };
    for (const auto& c : cases) {
        CToolBar options;
        ASSERT_TRUE(options.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                                     0xE901));
        options.SetButtons(c.buttons.data(), (int)c.buttons.size());
        options.EnableWindow(c.enabled);
        bar->SetOptionBar(&options);
        bar->Values.m_bStitchFlag = 7;
        bar->Values.m_nTieOffMode = 7;
        EXPECT_EQ(bar->ShowValues(true), 1);
        EXPECT_EQ(bar->Values.m_bStitchFlag, c.flag) << c.buttons[0];
        EXPECT_EQ(bar->Values.m_nTieOffMode, c.tieOff) << c.buttons[0];
        bar->SetOptionBar(NULL);
        options.DestroyWindow();
    }
}

// Reading a bar judges the text still being typed in its focused edit first.
TEST_F(StitchBarTest, ReadingBackValidatesTheFocusedEdit)
{
    listenToBeeps(noBeep);
    CLayoutBar* bar = new CLayoutBar;
    ASSERT_NE(dock(bar), nullptr);
    bar->edits[0].SetRangeKind(17); // 0.5 to 12.7
    bar->edits[0].SetWindowText("4.00");
    bar->edits[0].SetFocus();
    bar->edits[0].SendMessage(WM_SETTEXT, 0, (LPARAM) "99");
    bar->ShowValues(true);
    EXPECT_EQ(text(&bar->edits[0]), "4.00");
}

// A picture combo shows an index it holds (its id then first id + index) and reads it back; an
// index it does not hold leaves it without a selection and its id, and reads back as given.
TEST_F(StitchBarTest, PictureComboShowsAndReadsIndex)
{
    CLayoutBar* bar = new CLayoutBar;
    ASSERT_NE(rowOf(bar, 0), nullptr);
    CBitmapComboBox& combo = bar->combos[2]; // pictures 184 and 185, id IDC_UNDERLAY_FIRST
    struct {
        int shown, selection, id, readGiven, read;
    } cases[] = {
        {1, 1, 16515, 9, 1},
        {5, -1, 16515, 5, 5},
        {0, 0, IDC_UNDERLAY_FIRST, 3, 0},
        {-1, -1, IDC_UNDERLAY_FIRST, -1, -1},
        {2, -1, IDC_UNDERLAY_FIRST, 2, 2},
    };
    for (const auto& c : cases) {
        CTBStitch::ShowPictureIndex(&combo, IDC_UNDERLAY_FIRST, c.shown);
        EXPECT_EQ(selection(&combo), c.selection) << c.shown;
        EXPECT_EQ(combo.GetDlgCtrlID(), c.id) << c.shown;
        EXPECT_EQ(CTBStitch::ReadPictureIndex(&combo, c.readGiven), c.read) << c.shown;
    }
}

// The label owns exactly the bitmap it shows: each replacement frees the one before; a null
// handle clears the picture and frees the last.
TEST_F(StitchBarTest, BitmapLabelOwnsOneBitmap)
{
    CLayoutBar* bar = new CLayoutBar;
    ASSERT_NE(rowOf(bar, 0), nullptr);
    CBitmapLabel& label = bar->labels[0];
    HBITMAP bitmaps[3];
    for (HBITMAP& b : bitmaps)
        b = CreateBitmap(19, 13, 1, 32, NULL);
    for (HBITMAP b : bitmaps)
        label.SetBitmap(b);
    BITMAP info;
    EXPECT_EQ(GetObjectA(bitmaps[0], sizeof info, &info), 0);
    EXPECT_EQ(GetObjectA(bitmaps[1], sizeof info, &info), 0);
    EXPECT_NE(GetObjectA(bitmaps[2], sizeof info, &info), 0);
    EXPECT_EQ(label.m_bitmap.m_hObject, (HGDIOBJ)bitmaps[2]);
    EXPECT_EQ(label.GetBitmap(), bitmaps[2]);
    label.SetBitmap(NULL);
    EXPECT_EQ(GetObjectA(bitmaps[2], sizeof info, &info), 0);
    EXPECT_EQ(label.GetBitmap(), (HBITMAP)NULL);
    EXPECT_EQ(label.m_bitmap.m_hObject, (HGDIOBJ)NULL);
}

namespace
{
// A lettering bar without controls of its own.
class CFontBar : public CTBStitchOf<CTBStitch_Font, CTBValues_Font_Fill>
{
};
} // namespace

// The lettering options come from the main frame's option bar, from its third button on; a
// disabled or missing bar leaves them.
TEST_F(StitchBarTest, LetteringOptionsFromTheOptionBar)
{
    struct {
        std::vector<int> options; // after ID_OPTION_STITCH_LENGTH_ON and ID_OPTION_TIE_OFF_AT_TRIM
        bool enabled;
        int trim, a, b, c, d;
    } cases[] = {
        {{ID_OPTION_GUIDE_CURVE_THREE}, true, 9, 3, 9, 9, 9},
        {{ID_OPTION_LETTERS_TRIMMED, ID_OPTION_ALIGN_LEFT, ID_OPTION_LETTERING_CHOICE_3,
          ID_OPTION_KERNING_ON},
         true,
         1,
         9,
         1,
         3,
         1},
        {{ID_OPTION_LETTERS_JOINED, ID_OPTION_GUIDE_CURVE_FIVE, ID_OPTION_ALIGN_FULL,
          ID_OPTION_LETTERING_CHOICE_4, ID_OPTION_KERNING_OFF},
         true,
         0,
         4,
         0,
         4,
         0},
        {{ID_OPTION_GUIDE_LINE_FIVE, ID_OPTION_GUIDE_LINE_THREE, ID_OPTION_ALIGN_RIGHT,
          ID_OPTION_LETTERING_CHOICE_1},
         true,
         9,
         1,
         3,
         1,
         9}, // the later button of an option wins
        {{ID_OPTION_GUIDE_CURVE_THREE, ID_OPTION_LETTERS_TRIMMED}, false, 9, 9, 9, 9, 9},
        {{ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_MOTIF_ROWS}, true, 9, 9, 9, 9, 9},
    };
    CFontBar bar;
    ASSERT_TRUE(frame->FillOptionBar(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL, NULL));
    CToolBarCtrl& options = frame->m_pOptionBar->GetToolBarCtrl();
    for (const auto& c : cases) {
        while (options.GetButtonCount() > 2)
            options.DeleteButton(2);
        for (int id : c.options) {
            TBBUTTON button = {};
            button.idCommand = id;
            button.fsState = TBSTATE_ENABLED;
            options.AddButtons(1, &button);
        }
        frame->m_pOptionBar->EnableWindow(c.enabled);
        bar.Values.TrimEachChar = 9;
        bar.Values.OptionA = bar.Values.OptionB = bar.Values.OptionC = 9;
        bar.Values.OptionD = 9;
        EXPECT_EQ(bar.ShowValues(true), 1);
        const int got[] = {bar.Values.TrimEachChar, bar.Values.OptionA, bar.Values.OptionB,
                           bar.Values.OptionC, bar.Values.OptionD};
        const int expected[] = {c.trim, c.a, c.b, c.c, c.d};
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(got[i], expected[i]) << c.options[0] << " value " << i;
    }
    // Without an option bar nothing changes.
    frame->m_pOptionBar->DestroyWindow();
    delete frame->m_pOptionBar;
    frame->m_pOptionBar = NULL;
    bar.Values.OptionA = 9;
    bar.ShowValues(true);
    EXPECT_EQ(bar.Values.OptionA, 9);
}
