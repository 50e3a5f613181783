// Control wrappers, menus and image lists of the class library.
#include "platform/mfc/afxwin.h"

#include <gtest/gtest.h>

namespace
{

// Gives each test its own top-level parent window, made without WS_VISIBLE, so the tests run with
// nothing shown. The controls are locals of the test bodies and go out of scope before TearDown
// destroys the parent.
class MfcControls : public ::testing::Test
{
protected:
    CWnd parent;
    void SetUp() override
    {
        // The common control classes must be registered before a test creates a progress bar or a
        // tool tip, or creating that window could fail.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&icc);
        ASSERT_TRUE(parent.CreateEx(0, NULL, "controls", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL));
    }
    void TearDown() override { parent.DestroyWindow(); }
};

TEST_F(MfcControls, ComboAndListBoxes)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 120, 200),
                             &parent, 10));
    EXPECT_EQ(combo.AddString("Fill"), 0);
    EXPECT_EQ(combo.AddString("Radial"), 1);
    EXPECT_EQ(combo.InsertString(0, "Line"), 0);
    EXPECT_EQ(combo.GetCount(), 3);
    combo.SetItemData(2, 17421);
    EXPECT_EQ(combo.GetItemData(2), (DWORD_PTR)17421);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_STREQ(text, "Fill");
    // Index 9 is past the three items. The string still holds "Fill" from the call before, so the
    // check shows that a failed read empties it.
    combo.GetLBText(9, text);
    EXPECT_TRUE(text.IsEmpty());
    // A start of -1 searches the whole list from its first item.
    EXPECT_EQ(combo.FindStringExact(-1, "Radial"), 2);
    EXPECT_EQ(combo.FindStringExact(-1, "Motif"), CB_ERR);
    // Adding items selects none; the selection stays empty until SetCurSel.
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    combo.DeleteString(0);
    EXPECT_EQ(combo.GetCount(), 2);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);

    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 11));
    list.AddString("a");
    list.AddString("b");
    list.SetItemDataPtr(1, &list);
    EXPECT_EQ(list.GetItemDataPtr(1), (void*)&list);
    list.SetCurSel(1);
    EXPECT_EQ(list.GetCurSel(), 1);
    list.GetText(0, text);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(list.GetTextLen(1), 1);
}

TEST_F(MfcControls, ButtonsEditsStaticsAndProgress)
{
    CButton check;
    ASSERT_TRUE(
        check.Create("Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 80, 20), &parent, 20));
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    // The parent finds the same check box by its child id, 20.
    EXPECT_EQ(parent.IsDlgButtonChecked(20), (UINT)BST_CHECKED);
    EXPECT_EQ(check.GetButtonStyle(), (UINT)BS_AUTOCHECKBOX);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 30, 100, 50), &parent, 21));
    edit.SetWindowText("stitch");
    edit.SetSel(0, 3);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
    // The selection 0 to 3 covers "sti", so "stitch" becomes "ab" followed by "tch".
    edit.ReplaceSel("ab");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "abtch");
    // The limit applies to typed input, so the characters are sent as WM_CHAR straight to the
    // control, which needs no focus for that. With three characters in the field, the fourth, "w",
    // is refused.
    edit.LimitText(3);
    edit.SetWindowText("");
    edit.SendMessage(WM_CHAR, 'x');
    edit.SendMessage(WM_CHAR, 'y');
    edit.SendMessage(WM_CHAR, 'z');
    edit.SendMessage(WM_CHAR, 'w');
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "xyz");

    CStatic label;
    ASSERT_TRUE(label.Create("Label", WS_CHILD | WS_VISIBLE, CRect(0, 60, 100, 80), &parent, 22));
    parent.GetDlgItemText(22, text);
    EXPECT_STREQ(text, "Label");

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 90, 200, 110), &parent, 23));
    progress.SetRange32(0, 200);
    int lo = -1, hi = -1;
    progress.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 200);
    progress.SetPos(50);
    progress.SetStep(25);
    // One step adds 25 to 50, and the offset then adds 10 to 75; both stay below the upper limit
    // of 200.
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 75);
    progress.OffsetPos(10);
    EXPECT_EQ(progress.GetPos(), 85);
}

TEST_F(MfcControls, ToolTips)
{
    CButton button;
    ASSERT_TRUE(button.Create("B", WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 20), &parent, 30));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent));
    EXPECT_TRUE(tips.AddTool(&button, "Press me"));
    EXPECT_EQ(tips.GetToolCount(), 1);
    CString text;
    tips.GetText(text, &button);
    EXPECT_STREQ(text, "Press me");
    // This replaces the text of the tool already registered for the button.
    tips.UpdateTipText("Pressed", &button);
    tips.GetText(text, &button);
    EXPECT_STREQ(text, "Pressed");
    tips.DelTool(&button);
    EXPECT_EQ(tips.GetToolCount(), 0);
}

TEST(MfcMenu, ItemsStatesAndHandleMap)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "&First");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 101, "&Second");
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 200, "Inner");
    // Detach hands the popup's handle to the outer menu, which destroys its submenus with itself;
    // otherwise sub's destructor would destroy it as well.
    menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "&More");
    EXPECT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.GetMenuItemID(0), 100u);
    EXPECT_EQ(menu.GetMenuItemID(1), 0u);
    // An item that opens a submenu has no command id and answers -1, while the separator answers
    // 0.
    EXPECT_EQ(menu.GetMenuItemID(3), (UINT)-1);
    menu.CheckMenuItem(101, MF_BYCOMMAND | MF_CHECKED);
    menu.EnableMenuItem(100, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(101, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(menu.GetMenuState(100, MF_BYCOMMAND) & MF_GRAYED);
    CString text;
    menu.GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Second");
    // The id 101 is passed again as the new id, so the lookup by command below still finds the
    // item.
    menu.ModifyMenu(101, MF_BYCOMMAND | MF_STRING, 101, "Renamed");
    menu.GetMenuString(101, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Renamed");
    CMenu* inner = menu.GetSubMenu(3);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetMenuItemID(0), 200u);
    EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
    // The wrapper in inner may be a temporary one, so it must not be used after this call.
    CMenu::DeleteTempMap();
    EXPECT_TRUE(menu.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuItemCount(), 3u);
}

TEST(MfcImageList, CreateAddDraw)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 15, ILC_COLOR24 | ILC_MASK, 0, 4));
    CClientDC screen(NULL);
    CBitmap strip;
    ASSERT_TRUE(strip.CreateCompatibleBitmap(&screen, 48, 15)); // three images of 16 pixels
    // Add cuts the strip by the list's image width, 48 / 16 = 3 images, and returns the index of
    // the first one added.
    EXPECT_EQ(images.Add(&strip, RGB(192, 192, 192)), 0);
    EXPECT_EQ(images.GetImageCount(), 3);
    IMAGEINFO info;
    EXPECT_TRUE(images.GetImageInfo(2, &info));
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 16);
    CDC memDC;
    memDC.CreateCompatibleDC(&screen);
    CBitmap target;
    // Compatible with the screen, not with memDC, whose initial bitmap is monochrome and would
    // give a monochrome target.
    target.CreateCompatibleBitmap(&screen, 16, 15);
    CBitmap* old = memDC.SelectObject(&target);
    EXPECT_TRUE(images.Draw(&memDC, 1, CPoint(0, 0), ILD_NORMAL));
    // The old bitmap goes back first because target is destroyed before memDC, and a bitmap still
    // selected into a device context cannot be deleted.
    memDC.SelectObject(old);
    EXPECT_TRUE(images.Remove(0));
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_TRUE(images.DeleteImageList());
    EXPECT_EQ(images.GetSafeHandle(), nullptr);
}

} // namespace
