// The owner-drawn list view: report rows drawn with whole-row selection, the mark left of the icon
// and shortened texts ending in "...".
#include "interfacetool/listviewex.h"

#include "interfacetool/core/colorcard.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CListViewEx, CListView)

BEGIN_MESSAGE_MAP(CListViewEx, CListView)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace
{
// The row text as the control gives it (260 characters at most), and its shortened form: one
// buffer each, shared by all rows.
char rowText[261];
// Three bytes more than the row text, room for the "..." behind a full-length text.
char fittedText[sizeof rowText + 3];

// Shortens the text to the width with the device's measure; true when it was shortened.
bool fitText(HDC dc, const char* text, int width, int offset)
{
    // Measures with the font now selected in the DC, so the fit holds only for text drawn with
    // that same font.
    auto measure = [dc](const char* s, int length) {
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(dc, s, length, &size);
        return (int)size.cx;
    };
    return listFitText(text, width, offset, measure, fittedText, sizeof fittedText);
}

UINT alignmentFlags(int alignment)
{
    return alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : DT_LEFT;
}

// DT_NOPREFIX keeps an ampersand in a text from turning into an underline. DT_NOCLIP is affordable
// because fitText has already cut the text to its column.
const UINT kTextFlags = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_VCENTER;
} // namespace

// The three colours start as the system's window colours; WindowProc keeps them in step once
// somebody sets others on the control.
CListViewEx::CListViewEx()
    : m_bRowSelection(0), m_bClientWidthSelection(1), m_cxClient(0), m_cxStateImageOffset(0),
      m_clrText(::GetSysColor(COLOR_WINDOWTEXT)), m_clrTextBk(::GetSysColor(COLOR_WINDOW)),
      m_clrBkgnd(::GetSysColor(COLOR_WINDOW))
{
}

BOOL CListViewEx::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The type bits are cleared as a group, since they form one value and not separate flags.
    // LVS_OWNERDRAWFIXED takes effect only in report view, so it lies ready until the view is
    // switched.
    cs.style &= ~LVS_TYPEMASK;
    cs.style |= LVS_SMALLICON | LVS_OWNERDRAWFIXED;
    m_bRowSelection = 1;
    return CListView::PreCreateWindow(cs);
}

BOOL CListViewEx::SetRowSelectionMode(bool on)
{
    SetRedraw(FALSE);
    // The flag follows the request even when the style bit already stood that way; the return
    // value tells only whether the style changed.
    m_bRowSelection = on ? 1 : 0;
    DWORD before = GetStyle();
    BOOL changed = on ? ModifyStyle(0, LVS_OWNERDRAWFIXED) : ModifyStyle(LVS_OWNERDRAWFIXED, 0);
    if (changed && GetStyle() != before && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        Invalidate(TRUE);
    SetRedraw(TRUE);
    return changed;
}

// Called when the focus comes or goes, because DrawItem chooses the row colours by it. The part of
// the band to the right of the columns is not covered here; OnPaint adds it.
void CListViewEx::InvalidateSelectedRows()
{
    CListCtrl& list = GetListCtrl();
    auto invalidateRow = [&](int row) {
        CRect bounds, label;
        if (list.GetItemRect(row, &bounds, LVIR_BOUNDS) && list.GetItemRect(row, &label, LVIR_LABEL)) {
            bounds.left = label.left;
            InvalidateRect(&bounds, FALSE);
        }
    };
    int focused = list.GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0)
        invalidateRow(focused);
    // With LVS_SHOWSELALWAYS selected rows look the same with and without focus, so only the
    // focused row, with its focus rectangle, needs repainting.
    if (!(GetStyle() & LVS_SHOWSELALWAYS))
        for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = list.GetNextItem(row, LVNI_SELECTED))
            invalidateRow(row);
    UpdateWindow();
}

// Paints from back to front: band, state image, icon, first column, further columns, focus
// rectangle. The band starts at the label, so the images left of it keep the control's background.
void CListViewEx::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CListCtrl& list = GetListCtrl();
    HDC dc = lpDIS->hDC;
    int row = (int)lpDIS->itemID;

    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    item.iItem = row;
    item.pszText = rowText;
    item.cchTextMax = sizeof rowText;
    item.stateMask = 0xFFFF;
    // Leaves an empty text if the control fills in nothing.
    rowText[0] = 0;
    list.GetItem(&item);
    rowText[sizeof rowText - 1] = 0;

    bool focus = ::GetFocus() == m_hWnd;
    // A drop target is highlighted whether or not the list has the focus.
    bool selected = ((focus || (GetStyle() & LVS_SHOWSELALWAYS)) && (item.state & LVIS_SELECTED)) ||
                    (item.state & LVIS_DROPHILITED);

    CRect bounds, label, icon;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    list.GetItemRect(row, &label, LVIR_LABEL);
    list.GetItemRect(row, &icon, LVIR_ICON);
    CRect band = bounds;
    band.left = label.left;
    if (m_bClientWidthSelection && band.right < m_cxClient)
        band.right = m_cxClient;

    COLORREF oldText = 0, oldBk = 0;
    if (selected) {
        oldText = ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        oldBk = ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
        ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
        HBRUSH brush = ::CreateSolidBrush(m_clrTextBk);
        ::FillRect(dc, &band, brush);
        ::DeleteObject(brush);
    }

    UINT style = ILD_TRANSPARENT;
    COLORREF blend = CLR_NONE;
    // A cut item fades towards the background even when it is selected.
    if (item.state & LVIS_CUT) {
        style |= ILD_BLEND50;
        blend = m_clrBkgnd;
    } else if (selected) {
        style |= ILD_BLEND50;
        blend = ::GetSysColor(COLOR_HIGHLIGHT);
    }

    // The state image number sits in bits 12-15 and counts from 1, with 0 for none: state 0x2000
    // gives 2, which is image 1 of the list.
    UINT stateImage = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    if (stateImage != 0) {
        HIMAGELIST states = (HIMAGELIST)list.SendMessage(LVM_GETIMAGELIST, LVSIL_STATE);
        if (states != NULL)
            ImageList_Draw(states, (int)stateImage - 1, dc, bounds.left, bounds.top, ILD_TRANSPARENT);
    }
    if (icon.Width() > 1) {
        HIMAGELIST smallImages = (HIMAGELIST)list.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL);
        if (smallImages != NULL)
            ImageList_DrawEx(smallImages, item.iImage, dc, icon.left, icon.top, 16, 16, m_clrBkgnd, blend,
                             style | (item.state & LVIS_OVERLAYMASK));
    }

    // The first column is always left-aligned.
    CRect cell = label;
    // The 4 passed to fitText on the next line is the 2-pixel inset on both sides; the further
    // columns pass 12 for their insets of 6.
    cell.right -= m_cxStateImageOffset;
    fitText(dc, rowText, cell.Width(), 4);
    CRect textRect = cell;
    textRect.DeflateRect(2, 0);
    ::DrawTextA(dc, fittedText, -1, &textRect, DT_LEFT | kTextFlags);

    // No column count is needed: the loop ends at the first index the control does not know.
    for (int column = 1;; column++) {
        LVCOLUMNA info = {};
        info.mask = LVCF_FMT | LVCF_WIDTH;
        if (!list.GetColumn(column, &info))
            break;
        // Each cell starts where the last one ended, and this happens before empty texts are
        // skipped, so later columns stay in place. With the label ending at 120 and a width of 80
        // the cell is 120..200 and the text area 126..194.
        cell.left = cell.right;
        cell.right = cell.left + info.cx;
        int length = list.GetItemText(row, column, rowText, sizeof rowText);
        if (length <= 0)
            continue;
        bool shortened = fitText(dc, rowText, cell.Width(), 12);
        textRect = cell;
        textRect.DeflateRect(6, 0);
        ::DrawTextA(dc, fittedText, -1, &textRect,
                    alignmentFlags(listColumnAlignment(column, info.fmt, shortened)) | kTextFlags);
    }

    // Drawn last, since it inverts the pixels already there.
    if ((item.state & LVIS_FOCUSED) && focus)
        ::DrawFocusRect(dc, &band);
    if (selected) {
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBk);
    }
}

void CListViewEx::OnSize(UINT, int cx, int)
{
    m_cxClient = cx;
    Default();
}

void CListViewEx::OnPaint()
{
    // A selection band that reaches the right edge lies partly outside the rows' bounds: the
    // control would not repaint that part.
    if (m_bClientWidthSelection && m_bRowSelection && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT) {
        // Row 0 stands for all rows, as they share the columns' width. With no rows GetItemRect
        // fails and nothing is added.
        CRect bounds, clip;
        if (GetListCtrl().GetItemRect(0, &bounds, LVIR_BOUNDS) && bounds.right < m_cxClient &&
            ::GetUpdateRect(m_hWnd, &clip, FALSE)) {
            // Starts one pixel inside the columns, or further left if the update area does:
            // columns ending at 300 and an update area from 350 give 299. It must precede Default,
            // whose painting uses up the update region.
            CRect rest(std::min((int)bounds.right - 1, (int)clip.left), clip.top, m_cxClient, clip.bottom);
            InvalidateRect(&rest, FALSE);
        }
    }
    Default();
}

void CListViewEx::OnSetFocus(CWnd* pOldWnd)
{
    Default();
    // Focus coming back from a child window, such as the label's edit box, triggers no repaint;
    // OnKillFocus treats the way there alike.
    if (pOldWnd != NULL && ::IsChild(m_hWnd, pOldWnd->GetSafeHwnd()))
        return;
    if (m_bRowSelection && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        InvalidateSelectedRows();
}

void CListViewEx::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    if (pNewWnd != NULL && ::IsChild(m_hWnd, pNewWnd->GetSafeHwnd()))
        return;
    if (m_bRowSelection && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        InvalidateSelectedRows();
}

// Copies the colours on their way to the control, so DrawItem needs no queries and setters that
// send the message directly are caught as well.
LRESULT CListViewEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_SETTEXTCOLOR:
        m_clrText = (COLORREF)lParam;
        break;
    case LVM_SETTEXTBKCOLOR:
        m_clrTextBk = (COLORREF)lParam;
        break;
    case LVM_SETBKCOLOR:
        m_clrBkgnd = (COLORREF)lParam;
        break;
    case LVM_SETIMAGELIST:
        // Systems before version 4 draw the state image inside the label.
        if (wParam == LVSIL_STATE && LOBYTE(LOWORD(::GetVersion())) < 4) {
            int cx = 0, cy = 0;
            // Falls back to 0 when the image list is removed or gives no size.
            m_cxStateImageOffset = ImageList_GetIconSize((HIMAGELIST)lParam, &cx, &cy) ? cx : 0;
        }
        break;
    default:
        break;
    }
    return CListView::WindowProc(message, wParam, lParam);
}
