// The stitch group and type popup in the program's main frame: its entries from the group and type
// tables, the sides it opens on near the screen's edges, what a release reports, the lettering
// command's check, and its hooks driven by real input.
#include "Zuvo/tests/bar_input.h"
#include "Zuvo/tests/shell_fixture.h"

#include "elements/stitchtypeids.h"
#include "interfacetool/tbstitch.h"
#include "interfacetool/tbstitchpopup.h"
#include "platform/win32/appmessages.h"
#include "stitchtool/cmdstifont.h"

#include <vector>

class TBStitchPopupTest : public StartedAppTest
{
protected:
    // A fresh popup of the frame, filled with the fill group's types.
    CTBStitchPopup* fillTypes()
    {
        EXPECT_TRUE(main->CreateTBStitchDrop());
        CTBStitchPopup* popup = main->m_pStitchDrop;
        EXPECT_EQ(popup->ShowTypes(0), 1);
        return popup;
    }
    // The popup shown below a button in the middle of the screen, reporting to a recorder.
    CTBStitchPopup* shownFillTypes(CRecorderWnd& recorder)
    {
        CTBStitchPopup* popup = fillTypes();
        popup->SetNotifyWnd(&recorder);
        popup->m_nSide = 128;
        CRect button(400, 300, 441, 342);
        popup->PopupAt(&button);
        pumpMessages();
        EXPECT_TRUE(popup->IsWindowVisible());
        return popup;
    }
};

TEST_F(TBStitchPopupTest, EntriesComeFromTheGroupAndTypeTables)
{
    CTBStitchPopup* popup = fillTypes();
    EXPECT_EQ(buttonIds(popup), (std::vector<UINT>{ID_STITCH_TATAMI_FILL, ID_STITCH_FILL_BLEEDS,
                                                   ID_STITCH_GRADUAL_FILL, ID_STITCH_PATTERN_FILL}))
        << "the Melco fill is not offered";
    CRect first;
    popup->GetItemRect(0, &first);
    EXPECT_EQ(first.Size(), CSize(41, 42));

    ASSERT_TRUE(main->CreateTBStitchDrop());
    popup = main->m_pStitchDrop;
    EXPECT_EQ(popup->ShowGroups(), 1);
    EXPECT_EQ(buttonIds(popup),
              (std::vector<UINT>{ID_STITCH_GROUP_FILL, ID_STITCH_GROUP_RADIAL, ID_STITCH_GROUP_LINE,
                                 ID_STITCH_GROUP_LETTERING, ID_STITCH_GROUP_SPECIAL}));
    EXPECT_EQ(popup->ShowFixedTypes(), 1);
    EXPECT_EQ(buttonIds(popup),
              (std::vector<UINT>{ID_STITCH_CHANGE_COUNT, ID_STITCH_CHANGE_SIZE, ID_STITCH_CHANGE_FAMILIES}));
    EXPECT_EQ(popup->ShowTypes(4), 1);
    EXPECT_EQ(buttonIds(popup), (std::vector<UINT>{ID_STITCH_MOTIF_LINE}));

    for (int group : {-1, 5, 99})
        EXPECT_EQ(popup->ShowTypes(group), 0) << group;
    EXPECT_EQ(popup->SetButtonsWithImages(NULL, NULL, 0), 0);
    const int missing[1] = {1}, id[1] = {ID_STITCH_TATAMI_FILL};
    EXPECT_EQ(popup->SetButtonsWithImages(missing, id, 1), 0) << "a picture the library lacks";
}

TEST_F(TBStitchPopupTest, OpensOnTheOtherSideWhereTheScreenEnds)
{
    const int height = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int side;
        CRect button;
        bool after; // opens right of (below) the button rather than left of (above) it
    };
    const Case cases[] = {
        {16, CRect(400, 300, 441, 342), false},
        {16, CRect(10, 300, 51, 342), true},
        {128, CRect(400, 300, 441, 342), true},
        {128, CRect(400, height - 50, 441, height - 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " at " << c.button.left << "," << c.button.top);
        CTBStitchPopup* popup = fillTypes();
        popup->m_nSide = c.side;
        EXPECT_EQ(popup->PopupAt(&c.button), 1);
        pumpMessages();
        CFrameWnd* floating = popup->GetParentFrame();
        ASSERT_NE(floating, main);
        CRect rect;
        floating->GetWindowRect(&rect);
        if (c.side == 16)
            EXPECT_EQ(rect.left >= c.button.right, c.after) << rect.left;
        else
            EXPECT_EQ(rect.top >= c.button.bottom, c.after) << rect.top;
        EXPECT_EQ(popup->m_nColumns, c.side == 16 ? 4 : 1);
        EXPECT_TRUE(popup->IsWindowVisible());
    }
}

TEST_F(TBStitchPopupTest, ReleaseReportsTheIndexThenTheCommandAndOnNoButtonOnlyTheCommand)
{
    CRecorderWnd recorder;
    CTBStitchPopup* popup = shownFillTypes(recorder);
    const WPARAM me = (WPARAM)popup;
    click(popup, centre(popup, 2));
    EXPECT_EQ(recorded, (std::vector<Recorded>{{kMsgStitchDropPick, me, 2},
                                               {kMsgToolCommand, me, ID_STITCH_GRADUAL_FILL}}));
    EXPECT_FALSE(popup->IsWindowVisible());

    // Inside its client area but on no button: a separator between the first two.
    popup = shownFillTypes(recorder);
    popup->InsertSeparator(1, 8, 0);
    popup->GetParentFrame()->RecalcLayout();
    recorded.clear();
    click(popup, centre(popup, 1));
    EXPECT_EQ(recorded, (std::vector<Recorded>{{kMsgToolCommand, (WPARAM)popup, -1}}));
    EXPECT_FALSE(popup->IsWindowVisible());

    // A disabled button is reported as a command only.
    popup = shownFillTypes(recorder);
    recorded.clear();
    popup->GetToolBarCtrl().EnableButton(ID_STITCH_PATTERN_FILL, FALSE);
    click(popup, centre(popup, 3));
    EXPECT_EQ(recorded, (std::vector<Recorded>{{kMsgToolCommand, (WPARAM)popup, ID_STITCH_PATTERN_FILL}}));
}

TEST_F(TBStitchPopupTest, LetteringCommandLetsAPickThroughOnlyForLettering)
{
    CRecorderWnd recorder;
    // Without a design window there is no command to ask: the pick goes through.
    CTBStitchPopup* popup = shownFillTypes(recorder);
    click(popup, centre(popup, 1));
    EXPECT_EQ(recorded.size(), 2u);

    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CZuvoView* view = main->GetActiveZuvoView();
    ASSERT_NE(view, nullptr);
    view->SetCurrentCmd(new CCmdStiAuto_Font(view, main->GetStitchToolBar()));
    popup = shownFillTypes(recorder);
    recorded.clear();
    click(popup, centre(popup, 1));
    EXPECT_TRUE(recorded.empty()) << "no lettering selected";
    EXPECT_FALSE(popup->IsWindowVisible());
}

TEST_F(TBStitchPopupTest, HidesOnAKeyOrAClickOutsideAndKeepsNoHook)
{
    CRecorderWnd recorder;
    CTBStitchPopup* popup = shownFillTypes(recorder);
    EXPECT_EQ(CTBStitchPopup::GetHookTarget(), popup);
    CRect window;
    popup->GetWindowRect(&window);
    EXPECT_EQ(popup->HideIfOutside(window.CenterPoint()), 0);
    keyPress(VK_SHIFT);
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(CTBStitchPopup::GetHookTarget(), nullptr);

    popup = shownFillTypes(recorder);
    CRect frame;
    main->GetWindowRect(&frame);
    mouseClickAt(CPoint(frame.left + 150, frame.bottom - 80));
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(CTBStitchPopup::GetHookTarget(), nullptr);
    EXPECT_TRUE(recorded.empty()) << "no choice";

    // Destroyed while shown, it takes its hooks along.
    popup = shownFillTypes(recorder);
    ASSERT_EQ(CTBStitchPopup::GetHookTarget(), popup);
    popup->DestroyWindow();
    EXPECT_EQ(CTBStitchPopup::GetHookTarget(), nullptr);
    EXPECT_EQ(popup->HideIfOutside(CPoint(0, 0)), 0) << "a popup without a window";
}
