/*
 * Draws a flat frame over a standard combo box and fills owner-drawn lists with resource bitmaps.
 * Mouse movement only starts a timer; the timer handler compares the cursor with the window and
 * redraws the frame as hot, pressed or normal. One static flag, shared by all the combos, records
 * that a hot frame is showing. In the bitmap list, adding or inserting stores a bitmap handle as
 * the item's data and drawing reads it back, so that data must not serve another purpose.
 */
#include "interfacetool/flatcombo.h"

BYTE CFlatComboBox::s_bHover = FALSE;

namespace
{
const UINT_PTR kHoverTimer = 1;
const UINT kHoverPeriod = 10; // ms

// Both values are in screen coordinates. PtInRect leaves out the right and bottom edges: in a
// window from x 100 to 200, a cursor at 200 is outside.
bool cursorInside(HWND window)
{
    POINT cursor;
    RECT rect;
    ::GetCursorPos(&cursor);
    ::GetWindowRect(window, &rect);
    return ::PtInRect(&rect, cursor) != FALSE;
}
} // namespace

// ---- CFlatComboBox ----

BEGIN_MESSAGE_MAP(CFlatComboBox, CComboBox)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_WM_PAINT()
END_MESSAGE_MAP()

void CFlatComboBox::drawFrame(int state, COLORREF topLeft, COLORREF bottomRight)
{
    CDC* dc = GetDC();
    if (dc == NULL)
        return;
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    bool enabled = IsWindowEnabled() != FALSE;
    CRect r;
    GetClientRect(&r);
    dc->Draw3dRect(&r, topLeft, bottomRight);
    // Works inwards a pixel at a time. With a client area of (0,0,100,20) and a 17-pixel thumb,
    // this ring is (1,1,99,19), the button (81,2,98,18) and the last ring (2,2,98,18).
    r.DeflateRect(1, 1);
    if (enabled)
        dc->Draw3dRect(&r, face, face);
    else
        dc->Draw3dRect(&r, highlight, highlight);
    CRect button = r;
    button.DeflateRect(1, 1);
    button.left = button.right - ::GetSystemMetrics(SM_CXHTHUMB);
    dc->Draw3dRect(&button, face, face);
    r.DeflateRect(1, 1);
    dc->Draw3dRect(&r, face, face);
    if (enabled) {
        button.top -= 1;
        button.bottom += 1;
        switch (state) {
        case kNormal:
            dc->Draw3dRect(&button, highlight, highlight);
            // The second rectangle starts one pixel further left, making the button's left edge
            // two pixels thick.
            button.left -= 1;
            dc->Draw3dRect(&button, highlight, highlight);
            break;
        case kHot:
            dc->Draw3dRect(&button, highlight, shadow);
            break;
        case kPressed:
            button.OffsetRect(1, 1);
            dc->Draw3dRect(&button, shadow, highlight);
            break;
        }
    }
    ReleaseDC(dc);
}

void CFlatComboBox::OnMouseMove(UINT, CPoint)
{
    // Setting a timer with the same id again replaces it, so repeated moves never pile up timers.
    SetTimer(kHoverTimer, kHoverPeriod, NULL);
    Default();
}

void CFlatComboBox::OnLButtonDown(UINT, CPoint)
{
    m_bButtonDown = TRUE;
    Default();
}

void CFlatComboBox::OnLButtonUp(UINT, CPoint)
{
    m_bButtonDown = FALSE;
    Invalidate(TRUE);
    Default();
}

// The pressed test comes first and so wins over the cursor position. Both stopping branches redraw
// only if the hot frame was showing, then clear the flag, so the change is painted once.
void CFlatComboBox::OnTimer(UINT_PTR)
{
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (m_bButtonDown) {
        KillTimer(kHoverTimer);
        if (s_bHover) {
            drawFrame(kPressed, shadow, highlight);
            s_bHover = FALSE;
        }
        return;
    }
    if (!cursorInside(m_hWnd)) {
        KillTimer(kHoverTimer);
        if (s_bHover) {
            drawFrame(kNormal, face, face);
            s_bHover = FALSE;
        }
        return;
    }
    // Already hot: skip the redraw but leave the timer running, since it is what notices the
    // cursor leaving.
    if (s_bHover)
        return;
    s_bHover = TRUE;
    drawFrame(kHot, shadow, highlight);
    Default();
}

void CFlatComboBox::OnPaint()
{
    // The control must paint first, or it would cover the flat frame.
    Default();
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    drawFrame(kNormal, face, face);
}

// ---- CBitmapComboBox ----

BEGIN_MESSAGE_MAP(CBitmapComboBox, CFlatComboBox)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CBitmapComboBox::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1)
        return -1;
    if (GetStyle() & CBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT measure = {};
        measure.CtlType = ODT_COMBOBOX;
        measure.itemID = (UINT)-1;
        MeasureItem(&measure);
        // Index -1 sets the height of the selection field, index 0 that of the list items. The
        // default item height of 9 gives 11 for both.
        SetItemHeight(-1, measure.itemHeight);
        SetItemHeight(0, measure.itemHeight);
    }
    return 0;
}

// Deleting a CBitmap also deletes its attached GDI bitmap, so handles stored by AddBitmap are
// valid only while this object lives.
CBitmapComboBox::~CBitmapComboBox()
{
    while (!m_bitmaps.IsEmpty())
        delete m_bitmaps.RemoveHead();
}

void CBitmapComboBox::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    measure->itemWidth = m_nItemWidth + 2;
    measure->itemHeight = m_nItemHeight + 2;
}

LPCSTR CBitmapComboBox::itemText(LPCSTR name) const
{
    // A list of strings reads the argument as text: a bare id is no text to read.
    if (IS_INTRESOURCE(name) && (GetStyle() & CBS_HASSTRINGS))
        return "";
    return name;
}

int CBitmapComboBox::AddBitmap(LPCSTR name)
{
    HBITMAP handle =
        (HBITMAP)::LoadImageA(AfxGetResourceHandle(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (handle == NULL)
        return -1;
    // A sorted combo may place the item anywhere, so the returned index must be used for the item
    // data.
    int index = AddString(itemText(name));
    if (index < 0) {
        ::DeleteObject(handle);
        return index;
    }
    CBitmap* bitmap = new CBitmap;
    bitmap->Attach(handle);
    m_bitmaps.AddTail(bitmap);
    // Without CBS_HASSTRINGS the combo keeps the string argument itself as item data; this
    // replaces it with the handle.
    SetItemData(index, (DWORD_PTR)handle);
    return index;
}

int CBitmapComboBox::InsertBitmap(int index, LPCSTR name)
{
    HBITMAP handle =
        (HBITMAP)::LoadImageA(AfxGetResourceHandle(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (handle == NULL)
        return -1;
    int at = InsertString(index, itemText(name));
    if (at < 0) {
        ::DeleteObject(handle);
        return -1;
    }
    SetItemData(at, (DWORD_PTR)handle);
    return at;
}

void CBitmapComboBox::SelectByName(LPCSTR name)
{
    // Starting at -1 searches the whole list from the top, ignoring case.
    int index = FindStringExact(-1, name);
    if (index == CB_ERR && GetCount() > 0)
        index = 0;
    if (index != CB_ERR)
        SetCurSel(index);
}

int CBitmapComboBox::DeleteByName(LPCSTR name)
{
    int index = FindStringExact(-1, name);
    return index == CB_ERR ? CB_ERR : DeleteItem(index);
}

void CBitmapComboBox::DrawItem(LPDRAWITEMSTRUCT draw)
{
    CDC* dc = CDC::FromHandle(draw->hDC);
    CRect item(draw->rcItem);
    if (!IsWindowEnabled()) {
        HBRUSH brush = ::CreateSolidBrush(0xC0C0C0);
        HPEN pen = ::CreatePen(PS_SOLID, 1, 0xC0C0C0);
        HGDIOBJ oldBrush = ::SelectObject(draw->hDC, brush);
        HGDIOBJ oldPen = ::SelectObject(draw->hDC, pen);
        DrawBitmapItem(draw, false);
        ::SelectObject(draw->hDC, oldBrush);
        ::SelectObject(draw->hDC, oldPen);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
        return;
    }
    if (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        bool selected = (draw->itemState & ODS_SELECTED) != 0;
        COLORREF fill = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        HBRUSH brush = ::CreateSolidBrush(fill);
        HPEN pen = ::CreatePen(PS_SOLID, 1, fill);
        HGDIOBJ oldBrush = ::SelectObject(draw->hDC, brush);
        HGDIOBJ oldPen = ::SelectObject(draw->hDC, pen);
        ::Rectangle(draw->hDC, item.left, item.top, item.right, item.bottom);
        ::SetBkColor(draw->hDC, fill);
        ::SetTextColor(draw->hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawBitmapItem(draw, selected);
        ::SelectObject(draw->hDC, oldBrush);
        ::SelectObject(draw->hDC, oldPen);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
    }
    // DrawFocusRect works by XOR, so a second call on the same rectangle erases it when focus
    // leaves.
    if (draw->itemAction & ODA_FOCUS)
        dc->DrawFocusRect(&item);
}

void CBitmapComboBox::DrawBitmapItem(LPDRAWITEMSTRUCT draw, bool)
{
    if (GetCurSel() == CB_ERR || GetCount() <= 0 || (int)draw->itemID < 0)
        return;
    HBITMAP handle = (HBITMAP)draw->itemData;
    BITMAP info;
    if (handle == NULL || ::GetObjectA(handle, sizeof info, &info) == 0)
        return;
    HDC memory = ::CreateCompatibleDC(draw->hDC);
    HGDIOBJ old = ::SelectObject(memory, handle);
    // Adding 1 before halving puts an odd spare pixel above: a 9-pixel bitmap in a row from 0 to
    // 12 starts at 2.
    int y = (draw->rcItem.top + draw->rcItem.bottom - info.bmHeight + 1) / 2;
    ::BitBlt(draw->hDC, draw->rcItem.left + 2, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
