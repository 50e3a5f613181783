// Owner drawing and reflection under the headless Wine: a variable owner-drawn combo box on a
// dialog and on a tool bar measured while it is created, drawn item by item and handling its own
// notifications; owner-drawn menu items; a list view with columns, images and owner-drawn rows;
// bitmap buttons; bitmaps mapped to the button colours.
#include "platform/mfc/testapp/ownerdrawres.h"
#include "platform/mfc/tests/bars_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// A memory DC holding a white bitmap, read back pixel by pixel.
class MemoryCanvas
{
public:
    MemoryCanvas(int cx, int cy)
    {
        HDC hdcScreen = ::GetDC(NULL);
        hdc = ::CreateCompatibleDC(hdcScreen);
        hbm = ::CreateCompatibleBitmap(hdcScreen, cx, cy);
        ::ReleaseDC(NULL, hdcScreen);
        hOld = ::SelectObject(hdc, hbm);
        RECT rc = {0, 0, cx, cy};
        ::FillRect(hdc, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    }
    ~MemoryCanvas()
    {
        ::SelectObject(hdc, hOld);
        ::DeleteObject(hbm);
        ::DeleteDC(hdc);
    }
    COLORREF pixel(int x, int y) const { return ::GetPixel(hdc, x, y); }
    HDC hdc;

private:
    HBITMAP hbm;
    HGDIOBJ hOld;
};

// Asks a window to draw one item of a control (or menu) into a canvas.
void drawItem(CWnd* pParent, UINT nCtlType, HWND hwndItem, UINT nCtlID, UINT nItem, UINT nState,
              const RECT& rc, HDC hdc, ULONG_PTR itemData = 0)
{
    DRAWITEMSTRUCT dis;
    memset(&dis, 0, sizeof dis);
    dis.CtlType = nCtlType;
    dis.CtlID = nCtlID;
    dis.itemID = nItem;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = nState;
    dis.hwndItem = hwndItem;
    dis.hDC = hdc;
    dis.rcItem = rc;
    dis.itemData = itemData;
    pParent->SendMessage(WM_DRAWITEM, nCtlID, (LPARAM)&dis);
}

const COLORREF swatchColours[] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 220)};

// A colour combo box: items of growing heights, each drawn as its colour; it handles its own
// closing with a choice.
class CSwatchCombo : public CComboBox
{
public:
    std::vector<UINT> measured; // item ids in the order measured (-1: the selection field)
    std::vector<UINT> drawn;
    int nSelEndOk = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        measured.push_back(lpMIS->itemID);
        lpMIS->itemHeight = lpMIS->itemID == (UINT)-1 ? 40 : 12 + 2 * lpMIS->itemID;
    }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        drawn.push_back(lpDIS->itemID);
        HBRUSH hbr = ::CreateSolidBrush(swatchColours[lpDIS->itemID % 3]);
        ::FillRect(lpDIS->hDC, &lpDIS->rcItem, hbr);
        ::DeleteObject(hbr);
    }
    afx_msg void OnSelEndOk() { nSelEndOk++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSwatchCombo, CComboBox)
ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelEndOk)
END_MESSAGE_MAP()

// A dialog that logs the combo notifications reaching it (as parent, or as a bar's owner).
class CLogDialog : public CDialog
{
public:
    CLogDialog() : CDialog(IDD_TEST_OWNERDRAW) {}
    std::vector<std::string> log;
    afx_msg void OnSelChange() { log.push_back("selchange"); }
    afx_msg void OnSelEndOk() { log.push_back("selendok"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLogDialog, CDialog)
ON_CBN_SELCHANGE(IDC_TEST_SWATCH, OnSelChange)
ON_CBN_SELENDOK(IDC_TEST_SWATCH, OnSelEndOk)
END_MESSAGE_MAP()

class MfcOwnerDraw : public MfcControlBars
{
protected:
    CLogDialog dialog;
    void SetUp() override
    {
        MfcControlBars::SetUp();
        ASSERT_TRUE(dialog.Create(IDD_TEST_OWNERDRAW, frame));
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        MfcControlBars::TearDown();
    }
};

TEST_F(MfcOwnerDraw, AVariableComboIsMeasuredAtCreationDrawnByItemAndHandlesItsOwnNotifications)
{
    // The same combo on a dialog and on a tool bar whose owner is the dialog.
    bars->toolBar.SetOwner(&dialog);
    CWnd* parents[] = {&dialog, &bars->toolBar};
    for (CWnd* pParent : parents) {
        SCOPED_TRACE(pParent == &dialog ? "dialog" : "tool bar");
        dialog.log.clear();
        CSwatchCombo combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST |
                                     CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                                 CRect(0, 0, 120, 200), pParent, IDC_TEST_SWATCH));
        // The selection field was measured while the window was made (taller than any font would
        // make it; the control adds its margins).
        ASSERT_FALSE(combo.measured.empty());
        EXPECT_EQ(combo.measured[0], (UINT)-1);
        EXPECT_GE(combo.GetItemHeight(-1), 40);
        for (const char* name : {"Red", "Green", "Blue"})
            combo.AddString(name);
        EXPECT_EQ(combo.measured, std::vector<UINT>({(UINT)-1, 0, 1, 2}));
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(combo.GetItemHeight(i), 12 + 2 * i);

        MemoryCanvas canvas(40, 30);
        for (UINT i = 0; i < 3; i++)
            drawItem(pParent, ODT_COMBOBOX, combo.m_hWnd, IDC_TEST_SWATCH, i, 0,
                     CRect(0, 10 * i, 40, 10 * i + 10), canvas.hdc);
        EXPECT_EQ(combo.drawn, std::vector<UINT>({0, 1, 2}));
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(canvas.pixel(20, 10 * i + 5), swatchColours[i]);

        // The combo takes its closing with a choice itself; a change it does not reflect goes on to
        // the dialog.
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEST_SWATCH, CBN_SELENDOK), (LPARAM)combo.m_hWnd);
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEST_SWATCH, CBN_SELCHANGE), (LPARAM)combo.m_hWnd);
        EXPECT_EQ(combo.nSelEndOk, 1);
        EXPECT_EQ(dialog.log, std::vector<std::string>({"selchange"}));
        combo.DestroyWindow();
    }
}

// A colour menu: each owner-drawn item is as wide as its id says and drawn in its data's colour.
class CSwatchMenu : public CMenu
{
public:
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        lpMIS->itemWidth = 30 + lpMIS->itemID % 10;
        lpMIS->itemHeight = 16;
    }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        HBRUSH hbr = ::CreateSolidBrush((COLORREF)lpDIS->itemData);
        ::FillRect(lpDIS->hDC, &lpDIS->rcItem, hbr);
        ::DeleteObject(hbr);
    }
};

TEST_F(MfcOwnerDraw, OwnerDrawnMenuItemsReachTheirPopupsObject)
{
    CSwatchMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (int i = 0; i < 3; i++)
        menu.AppendMenu(MF_OWNERDRAW, 5001 + i, (LPCSTR)(UINT_PTR)swatchColours[i]);
    CMenu outer; // the popup's parent menu has no object of that kind: the popup's is asked
    ASSERT_TRUE(outer.CreateMenu());
    outer.AppendMenu(MF_POPUP, (UINT_PTR)menu.m_hMenu, "Colours");

    MemoryCanvas canvas(40, 48);
    for (UINT i = 0; i < 3; i++) {
        MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 5001 + i, 0, 0, (ULONG_PTR)swatchColours[i]};
        frame->SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis);
        EXPECT_EQ(mis.itemWidth, 31 + i);
        EXPECT_EQ(mis.itemHeight, 16u);
        drawItem(frame, ODT_MENU, (HWND)menu.m_hMenu, 0, 5001 + i, 0, CRect(0, 16 * i, 40, 16 * i + 16),
                 canvas.hdc, swatchColours[i]);
        EXPECT_EQ(canvas.pixel(20, 16 * i + 8), swatchColours[i]);
    }
    outer.RemoveMenu(0, MF_BYPOSITION);
}

// A list view whose rows are drawn by the view itself when the control is owner-drawn.
class CRowsView : public CListView
{
public:
    std::map<UINT, int> rowsDrawn;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { rowsDrawn[lpDIS->itemID]++; }
};

TEST_F(MfcOwnerDraw, AListViewHoldsColumnsItemsAndImagesAndDrawsOwnerDrawnRowsByReflection)
{
    CImageList images, states;
    ASSERT_TRUE(images.Create(IDR_TEST_TOOLBAR, 16, 0, RGB(192, 192, 192)));
    ASSERT_TRUE(states.Create(IDR_TEST_TOOLBAR, 16, 0, RGB(192, 192, 192)));
    for (DWORD dwOwnerDraw : {0u, (unsigned)LVS_OWNERDRAWFIXED}) {
        SCOPED_TRACE(dwOwnerDraw ? "owner drawn" : "drawn by the control");
        CRowsView* pView = new CRowsView; // deletes itself with its window
        ASSERT_TRUE(pView->Create(NULL, NULL,
                                  WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | dwOwnerDraw,
                                  CRect(0, 0, 400, 200), frame, 4711));
        CListCtrl& list = pView->GetListCtrl();
        list.SetImageList(&images, LVSIL_SMALL);
        list.SetImageList(&states, LVSIL_STATE);
        EXPECT_EQ(list.GetImageList(LVSIL_STATE)->m_hImageList, states.m_hImageList);
        const struct {
            const char* heading;
            int nFormat;
            int cx;
        } columns[] = {
            {"Number", LVCFMT_RIGHT, 120}, {"Name", LVCFMT_LEFT, 160}, {"Pantone", LVCFMT_CENTER, 90}};
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(list.InsertColumn(i, columns[i].heading, columns[i].nFormat, columns[i].cx, i), i);
        const char* names[] = {"Red", "Green", "Blue"};
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_STATE, i, "row",
                                      INDEXTOSTATEIMAGEMASK(1 + i % 2), LVIS_STATEIMAGEMASK, i, 0),
                      i);
            list.SetItemText(i, 1, names[i]);
            list.SetItemText(i, 2, "1795 C");
        }
        for (int i = 0; i < 3; i++) {
            LVCOLUMNA column;
            memset(&column, 0, sizeof column);
            column.mask = LVCF_FMT | LVCF_WIDTH;
            ASSERT_TRUE(list.GetColumn(i, &column));
            EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, columns[i].nFormat);
            EXPECT_EQ(column.cx, columns[i].cx);
            EXPECT_STREQ(list.GetItemText(i, 1), names[i]);
            EXPECT_EQ(list.GetItemState(i, LVIS_STATEIMAGEMASK), (UINT)INDEXTOSTATEIMAGEMASK(1 + i % 2));
            LVITEMA item;
            memset(&item, 0, sizeof item);
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            ASSERT_TRUE(list.GetItem(&item));
            EXPECT_EQ(item.iImage, i);
        }
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetSelectionMark(1);
        EXPECT_EQ(list.GetSelectionMark(), 1);

        // Hit tests on the second row's icon and label, and below the rows.
        CRect bounds, icon, label;
        ASSERT_TRUE(list.GetItemRect(1, &bounds, LVIR_BOUNDS));
        ASSERT_TRUE(list.GetItemRect(1, &icon, LVIR_ICON));
        ASSERT_TRUE(list.GetItemRect(1, &label, LVIR_LABEL));
        EXPECT_TRUE(bounds.PtInRect(icon.CenterPoint()) && bounds.PtInRect(label.CenterPoint()));
        EXPECT_LT(icon.right, label.right);
        const struct {
            CPoint point;
            int nItem;
            UINT nFlag;
        } hits[] = {{icon.CenterPoint(), 1, LVHT_ONITEMICON},
                    {label.CenterPoint(), 1, LVHT_ONITEMLABEL},
                    {CPoint(label.left + 2, bounds.bottom + 60), -1, LVHT_NOWHERE}};
        for (const auto& hit : hits) {
            UINT nFlags = 0;
            EXPECT_EQ(list.HitTest(hit.point, &nFlags), hit.nItem);
            EXPECT_TRUE(nFlags & hit.nFlag) << nFlags;
        }

        // The view type switches with the style; each visible row is drawn once by the view when
        // the rows are owner-drawn.
        pView->RedrawWindow();
        std::map<UINT, int> expected;
        if (dwOwnerDraw)
            expected = {{0, 1}, {1, 1}, {2, 1}};
        EXPECT_EQ(pView->rowsDrawn, expected);
        list.ModifyStyle(LVS_TYPEMASK, LVS_SMALLICON);
        EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, (DWORD)LVS_SMALLICON);
        pView->DestroyWindow();
    }
}

// A list that takes its clicks itself and sees its double clicks before its parent does.
class CReflectingList : public CListCtrl
{
public:
    std::vector<std::string>* pLog = NULL;
    afx_msg void OnClick(NMHDR*, LRESULT* pResult)
    {
        pLog->push_back("list click");
        *pResult = 5;
    }
    afx_msg BOOL OnDblClk(NMHDR*, LRESULT*)
    {
        pLog->push_back("list double click");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingList, CListCtrl)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

// The list's control id, under which its parent maps the notifications.
const UINT kReflectingListId = 77;

class CListParent : public CWnd
{
public:
    std::vector<std::string> log;
    afx_msg void OnClick(NMHDR*, LRESULT*) { log.push_back("parent click"); }
    afx_msg void OnDblClk(NMHDR*, LRESULT* pResult)
    {
        log.push_back("parent double click");
        *pResult = 7;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListParent, CWnd)
ON_NOTIFY(NM_CLICK, kReflectingListId, OnClick)
ON_NOTIFY(NM_DBLCLK, kReflectingListId, OnDblClk)
END_MESSAGE_MAP()

TEST_F(MfcOwnerDraw, AControlsOwnMapTakesItsNotificationsOrPassesThemToTheParent)
{
    CListParent parent;
    ASSERT_TRUE(parent.CreateEx(0, NULL, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL));
    CReflectingList list;
    list.pLog = &parent.log;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), &parent, kReflectingListId));
    const struct {
        UINT code;
        LRESULT lResult;
        std::vector<std::string> log;
    } cases[] = {{(UINT)NM_CLICK, 5, {"list click"}},
                 {(UINT)NM_DBLCLK, 7, {"list double click", "parent double click"}}};
    for (const auto& c : cases) {
        parent.log.clear();
        NMHDR nm = {list.m_hWnd, kReflectingListId, c.code};
        EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kReflectingListId, (LPARAM)&nm), c.lResult);
        EXPECT_EQ(parent.log, c.log);
    }
    list.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(MfcOwnerDraw, BitmapButtonsLoadTheirBitmapsByCaptionAndDrawThemByReflection)
{
    CBitmapButton picture, missing;
    ASSERT_TRUE(picture.AutoLoad(IDC_TEST_PICTURE, &dialog));
    EXPECT_FALSE(missing.AutoLoad(IDC_TEST_NOPICTURE, &dialog));
    CRect rect;
    picture.GetWindowRect(&rect);
    EXPECT_EQ(rect.Size(), CSize(12, 8));
    const struct {
        UINT nState;
        COLORREF colour;
    } states[] = {{0, RGB(255, 0, 0)}, {ODS_SELECTED, RGB(0, 0, 255)}, {ODS_FOCUS, RGB(255, 0, 0)}};
    for (const auto& state : states) {
        MemoryCanvas canvas(12, 8);
        drawItem(&dialog, ODT_BUTTON, picture.m_hWnd, IDC_TEST_PICTURE, 0, state.nState, CRect(0, 0, 12, 8),
                 canvas.hdc);
        EXPECT_EQ(canvas.pixel(6, 4), state.colour) << state.nState;
    }
}

TEST_F(MfcOwnerDraw, MappedBitmapsTakeTheButtonColoursOfTheSystem)
{
    // Colours unlike the standard ones, so that a bitmap left as it is fails.
    const int elements[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
    COLORREF saved[4], mapped[4] = {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90), RGB(100, 110, 120)};
    for (int i = 0; i < 4; i++)
        saved[i] = ::GetSysColor(elements[i]);
    ::SetSysColors(4, elements, mapped);
    CBitmap bitmap;
    BOOL bLoaded = bitmap.LoadMappedBitmap(IDB_TEST_MAPPED);
    MemoryCanvas canvas(4, 1);
    if (bLoaded) {
        HDC hdcBitmap = ::CreateCompatibleDC(canvas.hdc);
        HGDIOBJ hOld = ::SelectObject(hdcBitmap, bitmap.m_hObject);
        ::BitBlt(canvas.hdc, 0, 0, 4, 1, hdcBitmap, 0, 0, SRCCOPY);
        ::SelectObject(hdcBitmap, hOld);
        ::DeleteDC(hdcBitmap);
    }
    ::SetSysColors(4, elements, saved);
    ASSERT_TRUE(bLoaded);
    // Black, dark grey, light grey and white, left to right.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(canvas.pixel(i, 0), mapped[i]) << i;
}

} // namespace
