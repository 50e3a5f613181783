// The One Touch and short-stitch tool windows in the program's main frame: docked at the top and
// floating (the layouts, showing a hidden floating window again), the One Touch strip driven by
// mouse messages (dragging, the popup menu's marks) with the command's queries, the mode and
// options kept between openings, the punch button's function; the short-stitch length as typed
// and the apply function's values.
#include "Zuvo/tests/programframes_fixture.h"
#include "interfacetool/onetouchwnd.h"
#include "interfacetool/shortstiwnd.h"
#include "platform/mfc/afxext.h"

#include <string>
#include <vector>

namespace
{
// The popup menu the strip showed last: per item its id, text and state; answered with `answer`.
struct ShownItem {
    UINT id;
    std::string text;
    UINT state;
};
// Kept at file scope because the menu tracker is a plain function with no argument of its own. It
// writes the items here and the fixture reads them back.
std::vector<ShownItem> shownItems;
UINT menuAnswer = 0;
// Takes the place of the menu's tracking: nothing appears on screen, the items are copied while
// the menu exists, and the returned id counts as the user's pick, 0 meaning that the menu was
// dismissed.
UINT answerMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    shownItems.clear();
    for (UINT i = 0; i < menu->GetMenuItemCount(); i++) {
        char text[100] = {};
        GetMenuStringA(menu->m_hMenu, i, text, sizeof text, MF_BYPOSITION);
        shownItems.push_back({menu->GetMenuItemID((int)i), text, menu->GetMenuState(i, MF_BYPOSITION)});
    }
    return menuAnswer;
}

// What the punch button's function saw: how often it ran and the argument of the last call,
// compared with the pointer that was registered.
int punches = 0;
void* punchArgument = NULL;
int punch(void* argument)
{
    punches++;
    punchArgument = argument;
    return 0;
}

// One call of the apply function, with the length and flag as the window passed them.
struct Removal {
    float length;
    int strict;
};
std::vector<Removal> removals;
// The test registers the address of `removals` as the argument, so a wrong or lost argument shows
// up here at the call itself.
int remove(void* argument, float length, int strict)
{
    EXPECT_EQ(argument, &removals);
    removals.push_back({length, strict});
    return 0;
}
} // namespace

class StitchToolWindows : public ProgramFramesTest
{
protected:
    // Owned by the fixture. It is set before the window is opened, so closeWindows frees it even
    // when a test stops at a failed assertion.
    CDialogBar* bar = NULL;

    // The tool window goes before the base class takes down the frame the bar is docked in, and
    // the tracker is reset so that later menus do not reach answerMenu.
    void TearDown() override
    {
        AfxSetMenuTracker(NULL);
        closeWindows();
        ProgramFramesTest::TearDown();
    }
    void closeWindows()
    {
        if (bar == NULL)
            return;
        // Asked while the bar still exists: once the pointer is deleted and cleared, nothing here
        // tells which of the two tools has to be told of the closing.
        bool oneTouch = oneTouchWndGetBar() == bar;
        delete bar;
        bar = NULL;
        if (oneTouch)
            oneTouchWndClosed();
        else
            shortStiWndClosed();
    }
    // Opens the One Touch window on colour indices 0..count-1 (colour of i: grey 10 i).
    void openOneTouch(int count, int background)
    {
        std::vector<COLORREF> colours;
        std::vector<BYTE> indices;
        for (int i = 0; i < count; i++) {
            // A different grey per index, for instance index 3 gives RGB(30, 30, 30), so no two
            // swatches share a colour.
            colours.push_back(RGB(10 * i, 10 * i, 10 * i));
            indices.push_back((BYTE)i);
        }
        bar = new CDialogBar;
        ASSERT_EQ(oneTouchWndOpen(bar, colours.data(), indices.data(), count, background), 0);
        ASSERT_EQ(oneTouchWndGetBar(), bar);
    }
    HWND control(int id) { return GetDlgItem(bar->m_hWnd, id); }
    RECT placeOf(int id)
    {
        // The rectangle is converted from screen to the bar's client coordinates as two points, so
        // the expected positions do not depend on where the bar is docked or floating.
        RECT r;
        GetWindowRect(control(id), &r);
        MapWindowPoints(NULL, bar->m_hWnd, (POINT*)&r, 2);
        return r;
    }
    // The strip's popup menu on the swatch at `place`, answered with `answer` (0: none).
    std::vector<ShownItem> menuAt(int place, UINT answer)
    {
        menuAnswer = answer;
        AfxSetMenuTracker(answerMenu);
        // Emptied first, so a click that brings up no menu returns an empty list and not the items
        // of the previous one.
        shownItems.clear();
        // Swatches are 20 pixels wide from x = 2, and 8 more lands inside one: place 3 is clicked
        // at x = 70. SendMessage returns after the menu has been answered, so the items are
        // complete.
        SendMessageA(control(1225), WM_RBUTTONDOWN, 0, MAKELPARAM(2 + 20 * place + 8, 10));
        return shownItems;
    }
    // The number checked in the menu of the swatch at `place`: n + 1, 'B' background, 'X' excluded.
    std::string markAt(int place)
    {
        // Answering 0 picks nothing, so asking for a mark leaves the strip as it was.
        std::vector<ShownItem> items = menuAt(place, 0);
        if (items.size() < 3)
            return "?";
        if (items[0].state & MF_GRAYED)
            return "B";
        if (items[1].state & MF_GRAYED)
            return "X";
        // Three items come before the colours, so the checked item at index i stands for number i
        // - 2: item 3, "Color 1", gives "1".
        for (size_t i = 3; i < items.size(); i++)
            if (items[i].state & MF_CHECKED)
                return std::to_string(i - 2);
        return "?";
    }
    std::string marks()
    {
        // One mark per place from left to right, separated by blanks, so a single string
        // comparison covers both the order and the state of the swatches.
        std::string all;
        for (int i = 0; i < oneTouchWndGetCount(); i++)
            all += (i > 0 ? " " : "") + markAt(i);
        return all;
    }
    void drag(int from, int to)
    {
        HWND strip = control(1225);
        // Dragging from 1 to 4 presses at x = 30, moves to 36, still on the same swatch, then to
        // 90, and releases there. The button flag stays set in the moves and is gone at the
        // release.
        SendMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2 + 20 * from + 8, 10));
        SendMessageA(strip, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 + 20 * from + 14, 10));
        SendMessageA(strip, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 + 20 * to + 8, 10));
        SendMessageA(strip, WM_LBUTTONUP, 0, MAKELPARAM(2 + 20 * to + 8, 10));
    }
    void expectDockedAtTop()
    {
        EXPECT_FALSE(bar->IsFloating());
        EXPECT_TRUE(bar->IsWindowVisible());
        CRect rect, frameRect;
        bar->GetWindowRect(&rect);
        frame->GetWindowRect(&frameRect);
        // A loose bound: it leaves room for the caption, the menu and other bars above, while a
        // bar docked at the bottom of a normal frame would exceed it.
        EXPECT_LT(rect.top - frameRect.top, 200);
    }
    // Floats the bar, closes its floating frame and shows it again through `show`.
    void floatHideAndShow(int (*show)())
    {
        // Expects a docked bar on entry. The show function answers -1 in that state and 0 once it
        // has brought back a hidden floating bar.
        EXPECT_EQ(show(), -1) << "docked: nothing to show";
        frame->FloatControlBar(bar, CPoint(300, 300));
        ASSERT_TRUE(bar->IsFloating());
        // The last FALSE asks for no delay, so the hiding has taken effect before the next line
        // checks it.
        frame->ShowControlBar(bar, FALSE, FALSE);
        ASSERT_FALSE(bar->IsWindowVisible());
        EXPECT_EQ(show(), 0);
        EXPECT_TRUE(bar->IsWindowVisible());
    }
};

TEST_F(StitchToolWindows, OneTouchShowsSixteenOfTwentyColoursDockedAndFloating)
{
    // Four colours more than the strip holds: the opening succeeds and the count stops at 16.
    openOneTouch(20, 0);
    EXPECT_EQ(oneTouchWndGetCount(), 16);
    char caption[100];
    bar->GetWindowText(caption, sizeof caption);
    EXPECT_STREQ(caption, "One Touch");
    expectDockedAtTop();
    RECT strip = placeOf(1225);
    // 16 swatches of 20 pixels and 7 more for the edges make 327.
    EXPECT_EQ(strip.right - strip.left, 16 * 20 + 7);
    EXPECT_EQ(strip.left, 11) << "docked: beside the gripper";
    EXPECT_EQ(placeOf(1221).left, 13);
    EXPECT_GE(strip.top, placeOf(1226).bottom) << "under the mode combo";

    floatHideAndShow(oneTouchWndShow);
    // Neither moves nor sizes the bar, but SWP_FRAMECHANGED makes Windows calculate its client
    // area again before the floating positions are read.
    SetWindowPos(bar->m_hWnd, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(placeOf(1225).left, 3) << "floating";
    EXPECT_EQ(placeOf(1221).left, 5);

    // Nothing to show opens nothing; unreadable indices refuse.
    closeWindows();
    CDialogBar other;
    COLORREF colour = 0;
    EXPECT_EQ(oneTouchWndOpen(&other, NULL, NULL, 3, 0), 0);
    EXPECT_EQ(oneTouchWndOpen(&other, &colour, NULL, 0, 0), 0);
    EXPECT_EQ(oneTouchWndGetBar(), nullptr);
    // With a colour and a count of 1 there is something to show, so the missing indices are an
    // error, unlike the two empty openings above.
    EXPECT_EQ(oneTouchWndOpen(&other, &colour, NULL, 1, 0), -1);
    EXPECT_EQ(other.m_hWnd, (HWND)NULL);
}

TEST_F(StitchToolWindows, OneTouchStripDragsAndMarksSwatches)
{
    openOneTouch(5, 2);
    // The background, index 2, is placed last whatever its index, and the others keep their order.
    EXPECT_EQ(marks(), "1 2 4 5 B");
    EXPECT_EQ(oneTouchWndGetBackground(), 2);

    // Dropped on the background's place, the swatch stops just before it, because the background
    // stays at the end.
    drag(1, 4);
    EXPECT_EQ(marks(), "1 4 5 2 B") << "the swatch at place 1 now at place 3";
    drag(3, 1);
    EXPECT_EQ(marks(), "1 2 4 5 B") << "and back";

    // Excluding the background swatch (the last) makes the one before it the background.
    std::vector<ShownItem> items = menuAt(4, 257);
    // Three leading items and one per swatch. 257 is the id that excludes, and the colours have
    // ids from 258 on.
    ASSERT_EQ(items.size(), 3u + 5u);
    EXPECT_EQ(items[0].id, 256u);
    EXPECT_EQ(items[3].text, "Color 1");
    // The excluded swatch stays at the end, and index 4, which stood before it, now carries the
    // background mark.
    EXPECT_EQ(marks(), "1 2 4 B X");
    EXPECT_EQ(oneTouchWndGetBackground(), 4);
    // 258 + 2 picks the colour of index 2 for the first swatch, which then shows number 3 although
    // that colour's own swatch is excluded.
    menuAt(0, 258 + 2);
    EXPECT_EQ(marks(), "3 2 4 B X");

    BYTE table[8];
    ASSERT_EQ(oneTouchWndGetAssignment(table, 8), 0);
    // Entry i holds the index that colour i is sewn as: 0 became 2, the others are unchanged, and
    // entries past the five swatches hold their own index.
    EXPECT_EQ(std::vector<int>(table, table + 8), (std::vector<int>{2, 1, 2, 3, 4, 5, 6, 7}));
    int order[8];
    ASSERT_EQ(oneTouchWndGetOrder(order, 8), 0);
    // The excluded index 2 and the background index 4 hold -1. The rest hold their own index, as 3
    // does although its swatch stands at place 2.
    EXPECT_EQ(std::vector<int>(order, order + 8), (std::vector<int>{0, 1, -1, 3, -1, 5, 6, 7}));
    EXPECT_EQ(oneTouchWndGetAssignment(NULL, 8), -1);
    EXPECT_EQ(oneTouchWndGetOrder(order, 0), -1);

    // The punch button calls the registered function with its argument.
    punches = 0;
    oneTouchWndSetCallback(punch, &punches);
    // The notification a click on the button would send: the high word 0 is BN_CLICKED.
    SendMessageA(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(1224, 0), (LPARAM)control(1224));
    EXPECT_EQ(punches, 1);
    EXPECT_EQ(punchArgument, &punches);
    // Unregistered again, so that a press in a later test cannot reach this function.
    oneTouchWndSetCallback(NULL, NULL);
}

TEST_F(StitchToolWindows, OneTouchKeepsModeAndOptionsBetweenOpenings)
{
    openOneTouch(3, 2);
    HWND combo = control(1226);
    ASSERT_NE(combo, (HWND)NULL);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 4);
    char text[100] = {};
    SendMessageA(combo, CB_GETLBTEXT, 1, (LPARAM)text);
    EXPECT_STREQ(text, "Columns from the left");
    // CB_SETCURSEL sends no notification to the parent, so the selection change is reported by
    // hand on the next line.
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    SendMessageA(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(1226, CBN_SELCHANGE), (LPARAM)combo);
    EXPECT_EQ(oneTouchWndGetMode(), 2);
    SendMessageA(control(1223), BM_CLICK, 0, 0);
    EXPECT_EQ(oneTouchWndGetOption1(), 0);
    EXPECT_EQ(oneTouchWndGetOption2(), 1);

    closeWindows();
    // Closing drops the swatches but not the mode, which is still answered without a window.
    EXPECT_EQ(oneTouchWndGetCount(), 0);
    EXPECT_EQ(oneTouchWndGetMode(), 2);
    openOneTouch(3, 0);
    EXPECT_EQ(SendMessageA(control(1226), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(IsDlgButtonChecked(bar->m_hWnd, 1223), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(bar->m_hWnd, 1222), (UINT)BST_UNCHECKED);
    // The second click clears the option again, so it is not carried into later openings.
    SendMessageA(control(1223), BM_CLICK, 0, 0);
    EXPECT_EQ(oneTouchWndGetOption2(), 0);
}

TEST_F(StitchToolWindows, ShortStitchLengthIsReadAsANumberWithinItsRange)
{
    bar = new CDialogBar;
    // The list outlives a test, so records of an earlier run are dropped first.
    removals.clear();
    ASSERT_EQ(shortStiWndOpen(bar, remove, &removals), 0);
    char caption[100];
    bar->GetWindowText(caption, sizeof caption);
    EXPECT_STREQ(caption, "Short stitch remove");
    expectDockedAtTop();
    char text[32] = {};
    GetDlgItemTextA(bar->m_hWnd, 1469, text, sizeof text);
    EXPECT_STREQ(text, "0.50 ");

    // Lengths are held between 0.01 and 12: "20" becomes 12. A minus sign is dropped, so "-3"
    // gives 3, and text that is no number gives the minimum. The field is rewritten with two
    // decimals, padded to five characters.
    const struct {
        const char* typed;
        float length;
        const char* shown;
    } cases[] = {{"0", 0.01f, "0.01 "}, {"abc", 0.01f, "0.01 "}, {"20", 12.0f, "12.00"},
                 {"-3", 3.0f, "3.00 "}, {"nan", 0.01f, "0.01 "}, {"1.5", 1.5f, "1.50 "}};
    for (const auto& c : cases) {
        SetDlgItemTextA(bar->m_hWnd, 1469, c.typed);
        ASSERT_EQ(shortStiWndApply(), 0);
        // Stops the test before back() would be called on an empty list.
        ASSERT_FALSE(removals.empty());
        EXPECT_FLOAT_EQ(removals.back().length, c.length) << c.typed;
        EXPECT_EQ(removals.back().strict, 0);
        GetDlgItemTextA(bar->m_hWnd, 1469, text, sizeof text);
        EXPECT_STREQ(text, c.shown) << c.typed;
    }
    // Leaving the field keeps the value too.
    SetDlgItemTextA(bar->m_hWnd, 1469, "-0.25");
    // Setting the text moves no focus, so the notification of leaving the field is sent by hand.
    // The length is taken over without calling the apply function.
    SendMessageA(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(1469, EN_KILLFOCUS),
                 (LPARAM)GetDlgItem(bar->m_hWnd, 1469));
    EXPECT_FLOAT_EQ(shortStiWndGetLength(), 0.25f);

    SendMessageA(GetDlgItem(bar->m_hWnd, 1467), BM_CLICK, 0, 0);
    ASSERT_EQ(shortStiWndApply(), 0);
    EXPECT_EQ(removals.back().strict, 1);
    EXPECT_FLOAT_EQ(removals.back().length, 0.25f);

    // Layouts: the label and check box at 12 docked, 5 floating.
    RECT label;
    GetWindowRect(GetDlgItem(bar->m_hWnd, 1466), &label);
    MapWindowPoints(NULL, bar->m_hWnd, (POINT*)&label, 2);
    EXPECT_EQ(label.left, 12);
    // The bar is still docked here, as the helper requires, and is left floating for the second
    // layout.
    floatHideAndShow(shortStiWndShow);
    SetWindowPos(bar->m_hWnd, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    GetWindowRect(GetDlgItem(bar->m_hWnd, 1467), &label);
    MapWindowPoints(NULL, bar->m_hWnd, (POINT*)&label, 2);
    EXPECT_EQ(label.left, 5);

    // Closed, nothing is pressed; reopened, the length and flag are as left.
    closeWindows();
    // Without a window both calls refuse with -1, and the kept length is not applied.
    EXPECT_EQ(shortStiWndApply(), -1);
    EXPECT_EQ(shortStiWndShow(), -1);
    // A new bar is needed because closeWindows deleted the first. Its field and check box are
    // filled from the kept 0.25 and the set flag.
    bar = new CDialogBar;
    ASSERT_EQ(shortStiWndOpen(bar, remove, &removals), 0);
    GetDlgItemTextA(bar->m_hWnd, 1469, text, sizeof text);
    EXPECT_STREQ(text, "0.25 ");
    EXPECT_EQ(IsDlgButtonChecked(bar->m_hWnd, 1467), (UINT)BST_CHECKED);
    EXPECT_EQ(shortStiWndOpen(NULL, remove, &removals), -1);
}
