/*
 * Builds a two-level popup of 32 owner-drawn colour items and paints them. Build allocates one
 * array of items and hands each menu entry the address of its element as item data; DrawItem gets
 * colour and label back through that pointer, so the array has to outlive both popups. Build also
 * measures a sample label and leaves the sizes in statics, which MeasureItem and DrawItem read
 * when the menu is shown. CheckItems works by position and therefore depends on the order in which
 * Build appended the entries.
 */
#include "interfacetool/colormenu.h"

#include "Zuvo/services/stringload.h"
#include "interfacetool/core/colorpad.h"

#include <cstdio>

namespace
{
constexpr int kColourCount = 32;
constexpr int kPopupSize = 16;
constexpr UINT kItemFormat = 18040;
constexpr UINT kSubmenuText = 18041;

// String 18040 with one number: the format holds one integer.
CString itemLabel(int number)
{
    char format[100];
    LoadStringBuf(kItemFormat, format, sizeof format);
    // With no format string the label is the bare number.
    if (format[0] == 0)
        lstrcpynA(format, "%d", sizeof format);
    char label[200];
    snprintf(label, sizeof label, format, number);
    return CString(label);
}

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The platform's menu check mark on the swatch: drawn on white in a bitmap of the swatch's size
// less one, whose white then takes the item's colour and whose mark takes black or white.
void drawCheckMark(HDC dc, const RECT& swatch, COLORREF colour)
{
    int width = swatch.right - swatch.left - 1;
    int height = swatch.bottom - swatch.top - 1;
    if (width <= 0 || height <= 0)
        return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row has no padding, so the recolouring loop can run straight over width *
    // height pixels.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    DWORD* bits = NULL;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    if (memory == NULL || bitmap == NULL || bits == NULL) {
        if (bitmap != NULL)
            DeleteObject(bitmap);
        if (memory != NULL)
            DeleteDC(memory);
        return;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, width, height};
    fill(memory, all, RGB(255, 255, 255));
    DrawFrameControl(memory, &all, DFC_MENU, DFCS_MENUCHECK);
    // GDI may still hold the drawing in its batch; the bits can be read directly only after the
    // flush.
    GdiFlush();
    const COLORREF mark = IsBrightColor(colour) ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // DIB pixels are 0x00RRGGBB.
    const DWORD back = GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
    // A COLORREF has red in its low byte and the DIB has blue there: pure red 0x0000FF becomes
    // 0xFF0000.
    const DWORD ink = GetRValue(mark) << 16 | GetGValue(mark) << 8 | GetBValue(mark);
    // The top byte is masked off before comparing because it carries no colour. Exact white counts
    // as background and every other shade as part of the mark.
    for (int i = 0; i < width * height; i++)
        bits[i] = (bits[i] & 0xFFFFFF) == 0xFFFFFF ? back : ink;
    BitBlt(dc, swatch.left, swatch.top, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}
} // namespace

int CColorMenuPopup::s_nSwatchWidth = 0;
int CColorMenuPopup::s_nSwatchHeight = 0;
int CColorMenuPopup::s_nItemWidth = 0;
int CColorMenuPopup::s_nItemHeight = 0;

void CColorMenuPopup::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    measure->itemWidth = (UINT)s_nItemWidth;
    measure->itemHeight = (UINT)s_nItemHeight;
}

void CColorMenuPopup::DrawItem(LPDRAWITEMSTRUCT draw)
{
    const ColorMenuItem* item = (const ColorMenuItem*)draw->itemData;
    if (item == NULL)
        return;
    HDC dc = draw->hDC;
    const RECT& r = draw->rcItem;
    // With a line height of 16 the swatch measures are 14: in an item starting at x 0 the swatch
    // spans 1 to 14 and the text starts at 15.
    RECT swatch = {r.left + 1, r.top + 1, r.left + s_nSwatchWidth, r.top + s_nSwatchHeight};
    RECT text = {swatch.right + 1, r.top, r.right, r.bottom};
    // An unselected item uses the colours the DC arrives with; a selected one takes the system
    // highlight pair instead.
    COLORREF background = GetBkColor(dc);
    COLORREF foreground = GetTextColor(dc);
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    if (selected) {
        background = GetSysColor(COLOR_HIGHLIGHT);
        foreground = GetSysColor(COLOR_HIGHLIGHTTEXT);
        fill(dc, swatch, item->colour);
        fill(dc, text, background);
        DrawEdge(dc, &swatch, EDGE_RAISED, BF_RECT);
    } else {
        fill(dc, r, background);
        RECT inner = {swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1};
        fill(dc, inner, item->colour);
    }
    COLORREF oldText = SetTextColor(dc, foreground);
    if (draw->itemState & ODS_CHECKED) {
        drawCheckMark(dc, swatch, item->colour);
        // The check mark's bitmap is copied from the swatch's top left corner and covers part of
        // the raised edge, so the edge is drawn again.
        if (selected)
            DrawEdge(dc, &swatch, EDGE_RAISED, BF_RECT);
    }
    CString label = "  " + item->label;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, label, -1, &text, DT_VCENTER | DT_EXPANDTABS);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
}

CColorMenu::CColorMenu() : CColorMenu(100) {}

CColorMenu::CColorMenu(int baseId)
    : m_pFirst(NULL), m_pSecond(NULL), m_pItems(NULL), m_nItems(0), m_nBaseId(baseId)
{
}

CColorMenu::~CColorMenu()
{
    // The second popup is a submenu of the first: detached first so that it is destroyed once.
    if (m_pFirst != NULL && m_pSecond != NULL && m_pFirst->m_hMenu != NULL)
        ::RemoveMenu(m_pFirst->m_hMenu, kPopupSize, MF_BYPOSITION);
    delete m_pSecond;
    delete m_pFirst;
    // Freed after the popups, whose entries point into this array.
    delete[] m_pItems;
}

void CColorMenu::Build(const COLORREF* colours)
{
    if (colours == NULL)
        return;
    // A rebuild detaches the submenu just as the destructor does. It sits at position 16, behind
    // the sixteen colours at 0 to 15.
    if (m_pFirst != NULL && m_pSecond != NULL && m_pFirst->m_hMenu != NULL)
        ::RemoveMenu(m_pFirst->m_hMenu, kPopupSize, MF_BYPOSITION);
    delete m_pSecond;
    delete m_pFirst;
    delete[] m_pItems;
    m_pItems = new ColorMenuItem[kColourCount];
    m_nItems = kColourCount;
    m_pFirst = new CColorMenuPopup;
    m_pSecond = new CColorMenuPopup;
    m_pFirst->CreatePopupMenu();
    m_pSecond->CreatePopupMenu();
    for (int i = 0; i < kColourCount; i++) {
        ColorMenuItem& item = m_pItems[i];
        item.colour = colours[i];
        // With base id 100, index 16 gets command 116, the label number 17 and the first place in
        // the second popup.
        item.commandId = (UINT)(m_nBaseId + i);
        item.label = itemLabel(i + 1);
        CColorMenuPopup* popup = i < kPopupSize ? m_pFirst : m_pSecond;
        popup->AppendMenu(MF_OWNERDRAW, item.commandId, (LPCSTR)&item);
    }
    char submenu[256];
    LoadStringBuf(kSubmenuText, submenu, sizeof submenu);
    // Appended after the loop so that it lands at position 16, where the removal looks for it. It
    // is a plain text entry and never reaches DrawItem.
    m_pFirst->AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)m_pSecond->m_hMenu, submenu);

    HDC screen = GetDC(NULL);
    CString widest = itemLabel(31);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(screen, widest, widest.GetLength(), &extent);
    ReleaseDC(NULL, screen);
    // A label measuring 20 by 16 gives a swatch measure of 14, an item width of 34 and an item
    // height of 16.
    CColorMenuPopup::s_nSwatchWidth = extent.cy - 2;
    CColorMenuPopup::s_nSwatchHeight = extent.cy - 2;
    CColorMenuPopup::s_nItemWidth = extent.cx + extent.cy - 2;
    CColorMenuPopup::s_nItemHeight = extent.cy;
}

// Only adds check marks; earlier ones stay until the menu is built again. Index 20 checks position
// 4 of the second popup.
void CColorMenu::CheckItems(const int* indexes, int count)
{
    if (indexes == NULL || count < 1 || count > kColourCount || m_pFirst == NULL || m_pSecond == NULL)
        return;
    for (int i = 0; i < count; i++) {
        int index = indexes[i];
        if (index < 0)
            continue;
        if (index > kColourCount - 1)
            index = kColourCount - 1;
        if (index < kPopupSize)
            m_pFirst->CheckMenuItem((UINT)index, MF_BYPOSITION | MF_CHECKED);
        else
            m_pSecond->CheckMenuItem((UINT)(index - kPopupSize), MF_BYPOSITION | MF_CHECKED);
    }
}

HMENU CColorMenu::GetMenuHandle() const
{
    return m_pFirst != NULL ? m_pFirst->m_hMenu : NULL;
}
