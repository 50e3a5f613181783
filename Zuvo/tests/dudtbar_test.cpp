// The tool-bar base and the variant popup in the program's main frame: press tracking reported to
// a notify window, button rectangles on the grid, the bounds of rebuilding the buttons, the popup's
// variants, its sides and screen-edge fall-backs, and its hooks driven by real input.
#include "Zuvo/tests/bar_input.h"
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/dudtbar.h"
#include "platform/win32/appmessages.h"
#include "stitches/effects.h"

#include <utility>
#include <vector>

// Builds tool bars and variant popups inside the running main frame and drives them with simulated
// clicks, key presses and messages. A bar is filled by a rebuild from parallel arrays of command
// ids and image indexes, then laid out, and a notify window collects what it reports into a list
// that the tests compare. The popup belongs to the frame: it is recreated, filled for one command
// group, given a side and then opened beside a button rectangle. That order matters, since each
// recreation replaces the object that earlier pointers referred to. The last tests go through the
// tool box and the option bar, where the frame itself does the filling.
class DudTBarTest : public StartedAppTest
{
protected:
    // A bar docked at the top of the main frame with buttons of the first general commands.
    void makeBar(CDudTBar* bar, int count)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(bar->CreateDocked(TRUE, CBRS_TOP));
        static const int ids[] = {ID_TOOL_ZOOM,     ID_TOOL_PAN,      ID_TOOL_POLYLINE,
                                  ID_TOOL_CURVE,    ID_TOOL_TRIANGLE, ID_TOOL_SQUARE_ON_CORNER,
                                  ID_TOOL_PENTAGON, ID_TOOL_HEXAGON};
        // Both arrays hold eight entries, so count must lie between 0 and 8.
        int images[8];
        for (int i = 0; i < count; i++)
            tbarCommandImage(ids[i], &images[i]);
        ASSERT_EQ(bar->RebuildButtons(count, images, ids, 0, 0), 1);
        // Layout and pending messages are finished here, because the tests take button positions
        // from the bar right afterwards.
        main->RecalcLayout();
        pumpMessages();
    }
    // Returns the frame's new popup, filled but not yet shown. The pointer is read after the
    // recreation and stays good only until the next one, so a test that calls this again must take
    // the new result.
    CDudTBarPopup* popupWith(int kind, int id)
    {
        EXPECT_TRUE(main->RecreateAuxToolBar());
        CDudTBarPopup* popup = main->m_pVariantsPopup;
        EXPECT_EQ(popup->ShowCommandGroup(kind, id), 1);
        return popup;
    }
};

TEST_F(DudTBarTest, ReleaseOverAButtonReportsItsCommandAndTheBackgroundTheEarlierOne)
{
    CDudTBar bar;
    makeBar(&bar, 3);
    CRecorderWnd recorder;
    ASSERT_EQ(bar.SetNotifyWnd(&recorder), 1);
    EXPECT_EQ(bar.SetNotifyWnd(NULL), 0) << "no window keeps the old one";
    const WPARAM me = (WPARAM)&bar;

    // A separator between the first two buttons is the bar's background.
    bar.InsertSeparator(1, 8, 0);
    main->RecalcLayout();
    // The separator now holds index 1, which moves the pan button to 2 and the polyline button to
    // 3.
    CPoint background = centre(&bar, 1);
    ASSERT_EQ(bar.HitTestId(background), 0);

    click(&bar, centre(&bar, 2));
    click(&bar, background);
    bar.GetToolBarCtrl().EnableButton(ID_TOOL_POLYLINE, FALSE);
    click(&bar, centre(&bar, 3));
    click(&bar, background);

    // The first entry comes from the click on the pan button, the second from the background click
    // that repeats it. The two clicks after the polyline button is disabled add nothing.
    const std::vector<Recorded> expected = {{kMsgToolCommand, me, ID_TOOL_PAN},
                                            {kMsgToolCommand, me, ID_TOOL_PAN}};
    EXPECT_EQ(recorded, expected) << "nothing for the disabled button, nor after it on the background";
    // The press on the disabled button is still remembered as the chosen one, which is why the
    // background click after it has no enabled command to repeat.
    EXPECT_EQ(bar.m_nChosenId, ID_TOOL_POLYLINE);
    EXPECT_EQ(bar.m_bPressed, 0);
}

TEST_F(DudTBarTest, ButtonRectanglesFollowTheGridAndAHiddenFirstButtonGivesNone)
{
    CDudTBar bar;
    makeBar(&bar, 8);
    // A floating bar 100 pixels wide inside: four columns of 23-pixel cells.
    main->FloatControlBar(&bar, CPoint(200, 200), CBRS_ALIGN_TOP);
    CRect client, window;
    bar.GetClientRect(&client);
    bar.GetWindowRect(&window);
    // The difference between window and client width is the border, so adding 100 to it gives a
    // client area of exactly 100. The zero position is ignored because of SWP_NOMOVE.
    bar.SetWindowPos(NULL, 0, 0, window.Width() - client.Width() + 100, window.Height(),
                     SWP_NOMOVE | SWP_NOZORDER);
    bar.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 100);
    CRect rect;
    bar.GetButtonRect(5, &rect);
    // 100 / 23 gives four whole columns, so index 5 falls in row 1, column 1, and its cell runs
    // from 23 to 46 both ways.
    EXPECT_EQ(rect, CRect(23, 23, 46, 46));
    // Indexes run from 0 to 7 here, so 8 is the first one out of range.
    bar.GetButtonRect(8, &rect);
    EXPECT_TRUE(rect.IsRectEmpty()) << "past the last button";

    // A hidden first button has no size: no rectangle, and a click finds nothing.
    CRecorderWnd recorder;
    bar.SetNotifyWnd(&recorder);
    bar.GetToolBarCtrl().HideButton(ID_TOOL_ZOOM, TRUE);
    bar.GetButtonRect(5, &rect);
    EXPECT_TRUE(rect.IsRectEmpty());
    // With the first button visible this point would lie in the second cell, x 23 to 46 and y 0 to
    // 23.
    click(&bar, CPoint(30, 10));
    EXPECT_TRUE(recorded.empty());
}

TEST_F(DudTBarTest, RebuildingRefusesEntriesItCannotPlace)
{
    CDudTBar bar;
    makeBar(&bar, 3);
    const std::vector<UINT> before = buttonIds(&bar);
    const int ids[] = {ID_TOOL_ELLIPSE, ID_TOOL_CIRCLE};
    int images[2];
    tbarCommandImage(ID_TOOL_ELLIPSE, &images[0]);
    tbarCommandImage(ID_TOOL_CIRCLE, &images[1]);
    const int oneVariant[] = {1};
    // Only one variant position is set, so the two entries of the refused cases below are one too
    // many.
    bar.SetVariantPositionArray(1, oneVariant);
    HIMAGELIST list = (HIMAGELIST)bar.SendMessage(TB_GETIMAGELIST);
    ASSERT_NE(list, nullptr);

    struct Case {
        const char* name;
        int count, resource, append;
    };
    const Case refused[] = {
        {"no entries", 0, 0, 0},
        {"more entries than variant positions, appended", 2, 106, 1},
        {"more entries than variant positions, replaced", 2, 106, 0},
        {"no entries for the last button", 0, 108, 0},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(bar.RebuildButtons(c.count, images, ids, c.resource, c.append), 0) << c.name;
        EXPECT_EQ(buttonIds(&bar), before) << c.name;
        // The image count is checked beside the ids, since a refusal must not leave pictures
        // behind that no button uses.
        EXPECT_EQ(ImageList_GetImageCount(list), 3) << c.name;
    }
    // Both entries are marked as shown, so the refusal is due to the count of -1 and not to the
    // filter.
    const BYTE shown[] = {1, 1};
    EXPECT_EQ(bar.SetButtonsFiltered(-1, images, ids, shown, 0, 0), 0);

    // A missing bitmap stops the rebuild after the buttons made so far.
    const int missing[] = {images[0], 31999};
    EXPECT_EQ(bar.RebuildButtons(2, missing, ids, 0, 0), 0);
    EXPECT_EQ(bar.GetItemID(0), 17038u);

    // The last button takes the first entry once.
    CDudTBar other;
    makeBar(&other, 3);
    // Resource 108 touches only the last button: polyline gives way to the ellipse, the first
    // entry, and the other two stay.
    EXPECT_EQ(other.RebuildButtons(1, images, ids, 108, 0), 1);
    EXPECT_EQ(buttonIds(&other), (std::vector<UINT>{ID_TOOL_ZOOM, ID_TOOL_PAN, ID_TOOL_ELLIPSE}));
    EXPECT_EQ(other.RebuildButtons(1, images, ids, 108, 0), 0) << "it has that command already";

    // A bar whose images are fewer than the entries to replace is left alone.
    const int positions[] = {1, 2, 0, 3};
    other.SetVariantPositionArray(4, positions);
    const int four[] = {ID_TOOL_ELLIPSE, ID_TOOL_CIRCLE, ID_TOOL_RECTANGLE, ID_TOOL_SQUARE};
    int fourImages[4];
    for (int i = 0; i < 4; i++)
        tbarCommandImage(four[i], &fourImages[i]);
    // Four positions are set, so the limit on positions lets four entries through. The bar has
    // only three images, and that is what stops them.
    EXPECT_EQ(other.RebuildButtons(4, fourImages, four, 106, 0), 0);
    EXPECT_EQ(buttonIds(&other), (std::vector<UINT>{ID_TOOL_ZOOM, ID_TOOL_PAN, ID_TOOL_ELLIPSE}));
    // Replacing in place: the variant buttons, whose images are the last ones, take the new
    // commands and pictures.
    EXPECT_EQ(other.RebuildButtons(2, fourImages + 2, four + 2, 106, 0), 1);
    // The two entries land on buttons 1 and 2, the first two positions set above, while button 0
    // keeps its command.
    EXPECT_EQ(buttonIds(&other), (std::vector<UINT>{ID_TOOL_ZOOM, ID_TOOL_RECTANGLE, ID_TOOL_SQUARE}));
    // Still three images: the pictures were exchanged in place, not added at the end.
    EXPECT_EQ(ImageList_GetImageCount((HIMAGELIST)other.SendMessage(TB_GETIMAGELIST)), 3);
}

TEST_F(DudTBarTest, PopupListsTheVariantsOfACommand)
{
    CDudTBarPopup* popup = popupWith(3, ID_OPTION_BLEED_LEFT);
    EXPECT_EQ(buttonIds(popup),
              (std::vector<UINT>{ID_OPTION_BLEED_LEFT, ID_OPTION_BLEED_MIDDLE, ID_OPTION_BLEED_RIGHT}));
    EXPECT_EQ(((HIMAGELIST)popup->SendMessage(TB_GETIMAGELIST) != NULL), true);

    popup = popupWith(1, ID_TOOL_EDIT_KNOTS);
    EXPECT_EQ(buttonIds(popup),
              (std::vector<UINT>{ID_TOOL_EDIT_KNOTS, ID_TOOL_REDUCE_KNOTS, ID_TOOL_ENVELOPE, 0,
                                 ID_TOOL_CUT_OUTLINE, ID_TOOL_JOIN_OUTLINES, ID_TOOL_CUT_CLOSED_OUTLINE}))
        << "the six outline editing variants with a separator after the third";

    // The popup is recreated directly because popupWith expects the group to be found, and here
    // both lookups must fail.
    EXPECT_TRUE(main->RecreateAuxToolBar());
    EXPECT_EQ(main->m_pVariantsPopup->ShowCommandGroup(2, ID_ZOOMBAR_ACTUAL_SIZE), 0)
        << "17146 is in no group of the options";
    // The polyline tool does have variants, as the tool box test below shows, but not under kind
    // 3: an id is looked up within the given kind only.
    EXPECT_EQ(main->m_pVariantsPopup->ShowCommandGroup(3, ID_TOOL_POLYLINE), 0);
}

// The sides are 16 for left, 32 for above, 64 for right and 128 for below. Left and right give a
// row, above and below a column. Where the popup would cross the screen's edge it opens on the
// opposite side, with the same shape.
TEST_F(DudTBarTest, PopupOpensOnItsSideAndOnTheOtherWhereTheScreenEnds)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const CRect middle(400, 300, 423, 323);
    struct Case {
        int side;
        CRect button;
        CPoint expected; // the popup's frame at this corner
        bool row;        // one row (else one column)
    };
    // Three buttons of 23 by 23 pixels, and the frame is 18 longer than its buttons: 3 * 23 + 18 =
    // 87. Left of the middle button it starts at 400 - 87 = 313. For the button at x 10 that would
    // be -77, so it opens at the button's right edge, 10 + 23 = 33.
    const int k = 3, w = 23, h = 23;
    const Case cases[] = {
        {16, middle, CPoint(400 - (k * w + 18), 300), true},
        {16, CRect(10, 300, 33, 323), CPoint(10 + w, 300), true},
        {32, middle, CPoint(400, 300 - (k * h + 18)), false},
        {32, CRect(400, 10, 423, 33), CPoint(400, 10 + h), false},
        {64, middle, CPoint(400 + w, 300), true},
        {64, CRect(width - 40, 300, width - 17, 323), CPoint(width - 40 - (k * w + 18), 300), true},
        {128, middle, CPoint(400, 300 + h), false},
        {128, CRect(400, height - 40, 423, height - 17), CPoint(400, height - 40 - (k * h + 18)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " at " << c.button.left << "," << c.button.top);
        // Each case gets a fresh popup, so no side, column count or position carries over from the
        // case before.
        CDudTBarPopup* popup = popupWith(3, ID_OPTION_BLEED_LEFT);
        popup->m_nSide = c.side;
        EXPECT_EQ(popup->PopupAt(&c.button), 1);
        pumpMessages();
        // The shown popup sits in a floating frame of its own, and it is this frame, not the bar
        // inside it, whose corner is compared.
        CFrameWnd* floating = popup->GetParentFrame();
        ASSERT_NE(floating, nullptr);
        ASSERT_NE(floating, main);
        CRect rect;
        floating->GetWindowRect(&rect);
        EXPECT_EQ(rect.TopLeft(), c.expected);
        EXPECT_EQ(floating->GetStyle() & WS_CAPTION, 0u) << "no caption";
        EXPECT_TRUE(popup->IsWindowVisible());
        EXPECT_EQ(popup->m_nColumns, c.row ? k : 1);
        // The stored column count could be right while the layout is not, so the real button
        // positions are compared too: a row shares its top, a column its left edge.
        CRect first, last;
        popup->GetItemRect(0, &first);
        popup->GetItemRect(k - 1, &last);
        if (c.row)
            EXPECT_EQ(last.top, first.top);
        else
            EXPECT_EQ(last.left, first.left);
    }
}

TEST_F(DudTBarTest, ShownPopupHidesOnAClickOutsideOrAnyKeyAndKeepsNoHook)
{
    CRect button(400, 300, 423, 323);
    CDudTBarPopup* popup = popupWith(3, ID_OPTION_BLEED_LEFT);
    popup->m_nSide = 128;
    popup->PopupAt(&button);
    pumpMessages();
    ASSERT_TRUE(popup->IsWindowVisible());
    EXPECT_EQ(CDudTBarPopup::GetHookTarget(), popup);

    // A click inside does not hide it; one outside does, and takes the hooks away.
    CRect client;
    popup->GetClientRect(&client);
    popup->ClientToScreen(&client);
    // The point is in screen coordinates, hence the conversion above. A result of 0 means that the
    // popup stayed open.
    EXPECT_EQ(popup->HideIfOutside(client.CenterPoint()), 0);
    CRect frame;
    main->GetWindowRect(&frame);
    mouseClickAt(CPoint(frame.left + 150, frame.bottom - 80));
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(CDudTBarPopup::GetHookTarget(), nullptr);

    // Any key hides it.
    popup = popupWith(3, ID_OPTION_BLEED_LEFT);
    popup->m_nSide = 128;
    popup->PopupAt(&button);
    pumpMessages();
    ASSERT_TRUE(popup->IsWindowVisible());
    // A modifier alone is enough; the key need not produce a character or a command.
    keyPress(VK_SHIFT);
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(CDudTBarPopup::GetHookTarget(), nullptr);

    // A popup destroyed while shown leaves no hook behind: a later click reads no popup.
    popup = popupWith(3, ID_OPTION_BLEED_LEFT);
    popup->PopupAt(&button);
    pumpMessages();
    ASSERT_EQ(CDudTBarPopup::GetHookTarget(), popup);
    // This destroys the window but not the object, so the popup can still be called two lines on.
    // Once the frame recreates its tool bar the pointer must not be used.
    popup->DestroyWindow();
    EXPECT_EQ(CDudTBarPopup::GetHookTarget(), nullptr);
    EXPECT_EQ(popup->HideIfOutside(CPoint(0, 0)), 0) << "a popup without a window";
    // The frame's new popup replaces (and deletes) the old object: the click reaches no popup.
    main->RecreateAuxToolBar();
    mouseClickAt(CPoint(frame.left + 150, frame.bottom - 80));
    EXPECT_EQ(CDudTBarPopup::GetHookTarget(), nullptr);
}

TEST_F(DudTBarTest, ReleaseOnAPopupButtonReportsTheCommandThenTheIndex)
{
    CRect button(400, 300, 423, 323);
    CDudTBarPopup* popup = popupWith(3, ID_OPTION_BLEED_LEFT);
    CRecorderWnd recorder;
    popup->SetNotifyWnd(&recorder);
    popup->m_nSide = 128;
    popup->PopupAt(&button);
    pumpMessages();

    click(popup, centre(popup, 2));

    const WPARAM me = (WPARAM)popup;
    // The command comes first and the index of the picked variant second, both with the popup as
    // sender. Index 2 is the third variant, bleed right.
    const std::vector<Recorded> expected = {{kMsgToolCommand, me, ID_OPTION_BLEED_RIGHT},
                                            {kMsgToolVariantChosen, me, 2}};
    EXPECT_EQ(recorded, expected);
    EXPECT_FALSE(popup->IsWindowVisible());
}

TEST_F(DudTBarTest, HeldToolBoxButtonPopsUpItsVariantsAndAPickTakesTheButton)
{
    ASSERT_NE(newDocument(), nullptr);
    CTBox* box = &main->m_wndToolBoxA;
    int index = box->CommandToIndex(ID_TOOL_POLYLINE);
    ASSERT_GE(index, 0);
    // The tool box asks for the variants of its held button.
    main->SendMessage(kMsgShowVariants, (WPARAM)box, index);
    pumpMessages();
    CDudTBarPopup* popup = main->m_pVariantsPopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(buttonIds(popup), (std::vector<UINT>{ID_TOOL_POLYLINE, ID_TOOL_CURVE}));
    ASSERT_TRUE(popup->IsWindowVisible());
    // Beside the button, on the design side of the upright tool box.
    CRect shown, held;
    popup->GetParentFrame()->GetWindowRect(&shown);
    box->GetButtonRect(index, &held);
    // The button's rectangle is relative to the tool box, while the popup frame's is in screen
    // coordinates, so it is converted before the two are compared.
    box->ClientToScreen(&held);
    EXPECT_GE(shown.left, held.right);

    click(popup, centre(popup, 1));

    EXPECT_EQ(box->GetItemID(index), 17025u) << "the pick takes the button";
    // The pick does more than exchange the button: the new command also shows as pressed.
    EXPECT_TRUE(box->GetToolBarCtrl().IsButtonPressed(ID_TOOL_CURVE));
    EXPECT_FALSE(popup->IsWindowVisible());
}

TEST_F(DudTBarTest, OptionBarShowsAContourObjectsOwnOptionsWithTheirPictures)
{
    ASSERT_NE(newDocument(), nullptr);
    CStitch_Special_Contour contour;
    // These settings decide which buttons the bar shows. Mode 9 appears as the button for contour
    // mode 8, so the two numberings differ by one here.
    contour.Mode = 9;
    contour.Flag = 1;
    contour.SetStitchLengthFlag(1);
    contour.SetEndMode(0);

    ASSERT_TRUE(main->FillOptionBar(ID_STITCH_GROUP_SPECIAL, ID_STITCH_CONTOUR, &contour));

    COptBar* bar = main->m_pOptionBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(buttonIds(bar), (std::vector<UINT>{ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_NONE,
                                                 ID_OPTION_CONTOUR_MODE_8, ID_OPTION_CONTOUR_ALTERNATING}));
    EXPECT_EQ(bar->m_nKind, 3);
    HIMAGELIST list = (HIMAGELIST)bar->SendMessage(TB_GETIMAGELIST);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 4) << "a picture for every button";
    // The pictures are the drawings: the contour ring of mode 8 is red.
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 16, 16};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    // Image 2 belongs to the third button, the contour mode. It is drawn over white so that
    // transparent parts have a known colour.
    ImageList_Draw(list, 2, dc, 0, 0, ILD_NORMAL);
    int red = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            COLORREF c = GetPixel(dc, x, y);
            // White also has a high red value, so the low green is what keeps the background out
            // of the count.
            if (GetRValue(c) > 150 && GetGValue(c) < 100)
                red++;
        }
    // The bitmap is taken out of the device context first, because GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    EXPECT_GT(red, 10);
}
