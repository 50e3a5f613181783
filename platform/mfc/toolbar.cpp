// Tool bars on the common tool-bar control: buttons from tool-bar resources, button styles and
// states, wrapping into rows, and idle updates of the buttons.
#include "platform/mfc/afxext.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Keeps the buttons in the common control itself and exchanges them as TBBUTTON records: style,
// info and layout code reads one with getButton, alters it and hands it to setButton, which sends
// the smallest change that does. LoadToolBar fills a created bar in a fixed order, buttons, then
// sizes, then bitmap. For layout, calcLayout wraps and measures a copy of the buttons and writes
// wrap states back only when the layout is meant to take effect. On idle, OnUpdateCmdUI walks the
// buttons with one command-update object, and the change count m_nChanges, raised in
// DefWindowProc, tells that object when its cached style is stale.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace
{

// The width the common control gives a separator whose width is 0.
constexpr int kDefaultSeparatorWidth = 8;

// The layout of a tool-bar resource: version 1, image width and height, item count, then the
// command id of each item (0 for a separator), all 16-bit.
#pragma pack(push, 1)
struct ToolBarResource {
    uint16_t wVersion;
    uint16_t wWidth;
    uint16_t wHeight;
    uint16_t wItemCount;
};
#pragma pack(pop)
// LoadToolBar copies the header as raw bytes and finds the item ids directly behind it, so padding
// here would shift every id.
static_assert(sizeof(ToolBarResource) == 8, "tool-bar resource header");

// A button's command-update state that works on the tool bar's button by index. The pass reads
// each button once; its handler's changes go to the control only when they change the style read.
// Anything the bar receives that may change its buttons (a handler that rebuilds the bar, say) makes
// the next change read the button again.
class CToolCmdUI : public CCmdUI
{
public:
    UINT m_nStyle;   // the button's style as last read
    UINT m_nChanges; // the bar's change count at that read

    void Enable(BOOL bOn) override
    {
        // Marks that a handler has decided the enabled state, so that the default disabling for
        // commands without a handler leaves it alone.
        m_bEnableChanged = TRUE;
        UINT nStyle = style();
        UINT nNewStyle = nStyle & ~TBBS_DISABLED;
        // A disabled button must not stay drawn as pressed, so the pressed bit goes together with
        // the enabling.
        if (!bOn)
            nNewStyle = (nNewStyle | TBBS_DISABLED) & ~TBBS_PRESSED;
        setStyle(nStyle, nNewStyle);
    }
    // Takes 0 for unchecked, 1 for checked and 2 for indeterminate; another value clears both
    // marks like 0.
    void SetCheck(int nCheck) override
    {
        UINT nStyle = style();
        UINT nNewStyle = nStyle & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            nNewStyle |= TBBS_CHECKED;
        else if (nCheck == 2)
            nNewStyle |= TBBS_INDETERMINATE;
        // The check-box bit lies in the style byte, so the first check on a plain button makes
        // setButton replace the button. Later calls differ only in the state byte and take its
        // cheaper path.
        setStyle(nStyle, nNewStyle | TBBS_CHECKBOX);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCSTR) override {}

private:
    UINT style()
    {
        CToolBar* pToolBar = (CToolBar*)m_pOther;
        // A change made through setStyle also raises the bar's count. When a handler calls Enable
        // and then SetCheck, the second call therefore starts from the style that the first one
        // left and does not undo it.
        if (pToolBar->m_nChanges != m_nChanges) {
            m_nStyle = pToolBar->GetButtonStyle(m_nIndex);
            m_nChanges = pToolBar->m_nChanges;
        }
        return m_nStyle;
    }
    void setStyle(UINT nStyle, UINT nNewStyle)
    {
        // The control holds a byte of style and a byte of state.
        if ((BYTE)LOWORD(nNewStyle) == (BYTE)LOWORD(nStyle) &&
            (BYTE)HIWORD(nNewStyle) == (BYTE)HIWORD(nStyle))
            return;
        ((CToolBar*)m_pOther)->SetButtonStyle(m_nIndex, nNewStyle);
    }
};

// Messages that only read the control: they leave its buttons as they are.
bool readsOnly(UINT message)
{
    switch (message) {
    case TB_GETBUTTON:
    case TB_BUTTONCOUNT:
    case TB_COMMANDTOINDEX:
    case TB_GETITEMRECT:
    case TB_GETRECT:
    case TB_GETSTATE:
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE:
    case TB_ISBUTTONHIGHLIGHTED:
    case TB_GETBUTTONINFOA:
    case TB_GETBUTTONINFOW:
    case TB_GETBUTTONSIZE:
    case TB_GETROWS:
    case TB_GETSTYLE:
    case TB_GETEXTENDEDSTYLE:
    case TB_GETTOOLTIPS:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_GETDLGCODE:
        return true;
    }
    return false;
}

} // namespace

// The starting button size is the 16-pixel image plus the same 7 pixels that LoadToolBar adds, and
// CreateEx passes both sizes on to the control.
CToolBar::CToolBar()
    : m_sizeButton(23, 23), m_sizeImage(16, 16), m_hbmImageWell(NULL), m_hInstImageWell(NULL),
      m_hRsrcImageWell(NULL), m_nChanges(0)
{
    m_cyTopBorder = m_cyBottomBorder = 3;
}

// Counts before the control acts, so code that runs during the message already sees the cached
// styles as stale. Only equality of the counts matters, so wrapping round to 0 does no harm in
// itself.
LRESULT CToolBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!readsOnly(message))
        m_nChanges++;
    return CControlBar::DefWindowProc(message, wParam, lParam);
}

CToolBar::~CToolBar()
{
    // The window goes first because the control draws from the bitmap that is deleted next.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_hbmImageWell != NULL)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle,
                    CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

// Splits dwStyle in two: the CBRS bits stay in m_dwStyle for the layout code, and the rest goes to
// the window together with the low 16 bits of dwCtrlStyle, where the control's own styles lie.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    if (pParentWnd == NULL || pParentWnd->m_hWnd == NULL)
        return FALSE;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    SetBorders(rcBorders);
    m_dwStyle = dwStyle & CBRS_ALL;
    // The bar positions and sizes the control itself.
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | (dwCtrlStyle & 0xFFFF) | CCS_NOPARENTALIGN | CCS_NOMOVEY |
                       CCS_NODIVIDER | CCS_NORESIZE;
    if (dwStyle & CBRS_TOOLTIPS)
        dwWndStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::Create(TOOLBARCLASSNAMEA, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // The control must know the size of TBBUTTON before it receives any button.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Sends the sizes held in the members, including those a caller set before the window existed.
    SetSizes(m_sizeButton, m_sizeImage);
    // Borders and gripper live in the non-client area.
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

// May be called before the window exists: the members are stored and CreateEx sends them later.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd == NULL)
        return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
    Invalidate();
}

// Centres the buttons in a bar of the given height by setting the borders above and below them.
// For height 32, button height 23 and no border lines, the bottom gets (32 - 23) / 2 = 4 and the
// top the remaining 5. A height too small for the buttons gives borders of 0.
void CToolBar::SetHeight(int cyHeight)
{
    int nHeight = cyHeight;
    if (m_dwStyle & CBRS_BORDER_TOP)
        cyHeight -= 2;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        cyHeight -= 2;
    m_cyBottomBorder = std::max<LONG>(0, (cyHeight - m_sizeButton.cy) / 2);
    m_cyTopBorder = std::max<LONG>(0, cyHeight - m_sizeButton.cy - m_cyBottomBorder);
    (void)nHeight;
    if (m_hWnd != NULL)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Everything is checked before SetButtons, so a refused resource leaves the bar as it was. If only
// the bitmap fails to load, the result is FALSE but the new buttons and sizes stay.
BOOL CToolBar::LoadToolBar(LPCSTR lpszResourceName)
{
    if (m_hWnd == NULL || lpszResourceName == NULL)
        return FALSE;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, RT_TOOLBAR);
    if (hRsrc == NULL)
        return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const BYTE* pData = hGlobal != NULL ? (const BYTE*)::LockResource(hGlobal) : NULL;
    DWORD cbData = ::SizeofResource(hInst, hRsrc);
    if (pData == NULL || cbData < sizeof(ToolBarResource))
        return FALSE;
    ToolBarResource header;
    // The data is copied out, here and for each id, so that nothing depends on the alignment of
    // the resource memory. An item count of 5, for example, needs 8 + 2 * 5 = 18 bytes.
    memcpy(&header, pData, sizeof header);
    // A resource of another version or shorter than its item count says is refused.
    if (header.wVersion != 1 || cbData < sizeof header + 2u * header.wItemCount || header.wWidth == 0 ||
        header.wHeight == 0)
        return FALSE;
    std::vector<UINT> items(header.wItemCount);
    for (int i = 0; i < header.wItemCount; i++) {
        uint16_t id;
        memcpy(&id, pData + sizeof header + 2 * i, 2);
        items[i] = id;
    }
    if (!SetButtons(items.data(), (int)items.size()))
        return FALSE;
    // The sizes must be set before the bitmap, because SetBitmap divides the bitmap's width by the
    // image width. A 16 by 15 image gives buttons of 23 by 22.
    SetSizes(CSize(header.wWidth + 7, header.wHeight + 7), CSize(header.wWidth, header.wHeight));
    return LoadBitmap(lpszResourceName);
}

BOOL CToolBar::LoadBitmap(LPCSTR lpszResourceName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    // The classic grey shades of a tool-bar bitmap take the current 3-D colours.
    HBITMAP hbm = (HBITMAP)::LoadImageA(hInst, lpszResourceName, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
    if (hbm == NULL)
        return FALSE;
    m_hInstImageWell = hInst;
    m_hRsrcImageWell = ::FindResourceA(hInst, lpszResourceName, (LPCSTR)RT_BITMAP);
    return SetBitmap(hbm);
}

// Once the bitmap has gone to the control it belongs to the bar: it is kept in m_hbmImageWell on
// success and deleted if the control refuses it.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    if (m_hWnd == NULL || hbmImageWell == NULL)
        return FALSE;
    BITMAP bm;
    // The image width is a divisor below, so it must be positive. A bitmap 80 pixels wide with
    // 16-pixel images counts as 5 images.
    if (!::GetObjectA(hbmImageWell, sizeof bm, &bm) || m_sizeImage.cx <= 0)
        return FALSE;
    TBADDBITMAP addBitmap = {NULL, (UINT_PTR)hbmImageWell};
    BOOL bResult;
    // Replacing keeps the image indexes, so existing buttons show the new pictures at the same
    // numbers. Adding a second bitmap would instead put its images behind the old ones.
    if (m_hbmImageWell != NULL) {
        TBREPLACEBITMAP replace = {NULL, (UINT_PTR)m_hbmImageWell, NULL, (UINT_PTR)hbmImageWell,
                                   bm.bmWidth / m_sizeImage.cx};
        bResult = (BOOL)SendMessage(TB_REPLACEBITMAP, 0, (LPARAM)&replace);
        // The old bitmap is deleted only after the control has let go of it; on failure it stays
        // in use.
        if (bResult)
            ::DeleteObject(m_hbmImageWell);
    } else
        bResult = SendMessage(TB_ADDBITMAP, bm.bmWidth / m_sizeImage.cx, (LPARAM)&addBitmap) != (LRESULT)-1;
    if (!bResult) {
        ::DeleteObject(hbmImageWell);
        return FALSE;
    }
    m_hbmImageWell = hbmImageWell;
    Invalidate();
    return TRUE;
}

// Replaces all buttons. A null array gives nIDCount separators, which SetButtonInfo can turn into
// buttons one by one. If adding fails part way, the old buttons are gone and those added so far
// remain.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (m_hWnd == NULL || nIDCount < 0)
        return FALSE;
    SetRedraw(FALSE);
    // Deleting from the end keeps the remaining indexes valid.
    for (int n = GetCount(); n > 0; n--)
        SendMessage(TB_DELETEBUTTON, n - 1);
    int iImage = 0;
    BOOL bFlat = (GetStyle() & TBSTYLE_FLAT) != 0;
    for (int i = 0; i < nIDCount; i++) {
        TBBUTTON button;
        memset(&button, 0, sizeof button);
        button.fsState = TBSTATE_ENABLED;
        button.idCommand = lpIDArray != NULL ? (int)lpIDArray[i] : 0;
        if (button.idCommand == 0) {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = bFlat ? 6 : 8; // the separator's width
        } else {
            button.fsStyle = TBSTYLE_BUTTON;
            // Only real buttons use up an image: ids 101, 0, 102 get image 0, a separator and
            // image 1.
            button.iBitmap = iImage++;
        }
        if (!SendMessage(TB_ADDBUTTONSA, 1, (LPARAM)&button)) {
            SetRedraw(TRUE);
            return FALSE;
        }
    }
    SetRedraw(TRUE);
    Invalidate();
    return TRUE;
}

// Flips the enabled bit so that a set bit means disabled, as TBBS_DISABLED expects; an ordinary
// enabled button then has state 0. If the control fills nothing in, the zeroed record reads as
// command 0 and disabled.
void CToolBar::getButton(int nIndex, TBBUTTON* pButton) const
{
    memset(pButton, 0, sizeof *pButton);
    ::SendMessageA(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)pButton);
    pButton->fsState ^= TBSTATE_ENABLED;
}

// Expects the record in getButton's form, with the enabled bit flipped. It is turned to the
// control's form for the comparison and messages and turned back at the end, so the caller can go
// on using it.
void CToolBar::setButton(int nIndex, TBBUTTON* pButton)
{
    TBBUTTON current;
    getButton(nIndex, &current);
    pButton->fsState ^= TBSTATE_ENABLED;
    current.fsState ^= TBSTATE_ENABLED;
    if (current.idCommand == pButton->idCommand && current.iBitmap == pButton->iBitmap &&
        current.fsStyle == pButton->fsStyle) {
        // With only the state different, the button stays in place and keeps everything else the
        // control holds for it.
        if (current.fsState != pButton->fsState) {
            TBBUTTONINFOA info;
            memset(&info, 0, sizeof info);
            info.cbSize = sizeof info;
            info.dwMask = TBIF_BYINDEX | TBIF_STATE;
            info.fsState = pButton->fsState;
            SendMessage(TB_SETBUTTONINFOA, nIndex, (LPARAM)&info);
            // A changed wrap or hidden bit moves other buttons too. Sending the unchanged button
            // size again is what makes the control recompute their places.
            if ((current.fsState ^ pButton->fsState) & (TBSTATE_WRAP | TBSTATE_HIDDEN)) {
                // Rows changed: the control lays its buttons out again.
                SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
                Invalidate();
            }
        }
    } else {
        // Another command, image or kind: the button is replaced.
        TBBUTTON button = *pButton;
        // The data and text of the old button are carried over, since callers set only command,
        // image, style and state.
        button.dwData = current.dwData;
        button.iString = current.iString;
        SendMessage(TB_DELETEBUTTON, nIndex);
        SendMessage(TB_INSERTBUTTONA, nIndex, (LPARAM)&button);
        Invalidate();
    }
    pButton->fsState ^= TBSTATE_ENABLED;
}

// Answers 0 without a window, so the loops over the buttons and the layout simply do nothing then.
int CToolBar::GetCount() const
{
    return m_hWnd != NULL ? (int)::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0) : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    if (m_hWnd == NULL)
        return -1;
    return (int)::SendMessageA(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0);
}

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button;
    getButton(nIndex, &button);
    return (UINT)button.idCommand;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // The control gives no rectangle for a bad index or a hidden button; callers then get an empty
    // one, not leftover values.
    if (!::SendMessageA(m_hWnd, TB_GETITEMRECT, nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

// Packs the style byte into the low word and the flipped state byte into the high word. A check
// button (style 2) that is checked and enabled has state 5 in the control, 1 after the flip, and
// so answers 0x00010002.
UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON button;
    getButton(nIndex, &button);
    return MAKELONG(button.fsStyle, button.fsState);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON button;
    getButton(nIndex, &button);
    if (button.fsStyle != (BYTE)LOWORD(nStyle) || button.fsState != (BYTE)HIWORD(nStyle)) {
        button.fsStyle = (BYTE)LOWORD(nStyle);
        button.fsState = (BYTE)HIWORD(nStyle);
        setButton(nIndex, &button);
    }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON button;
    getButton(nIndex, &button);
    nID = (UINT)button.idCommand;
    nStyle = MAKELONG(button.fsStyle, button.fsState);
    iImage = button.iBitmap;
}

// For a separator, iImage is its width in pixels and not an image index.
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON button;
    getButton(nIndex, &button);
    TBBUTTON save = button;
    button.idCommand = (int)nID;
    button.iBitmap = iImage;
    button.fsStyle = (BYTE)LOWORD(nStyle);
    button.fsState = (BYTE)HIWORD(nStyle);
    // Both records come from the same read, so bytes not assigned here are equal and a full memory
    // comparison finds real changes only.
    if (memcmp(&save, &button, sizeof save) != 0)
        setButton(nIndex, &button);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCSTR lpszText)
{
    TBBUTTONINFOA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    // TBIF_BYINDEX makes the control take the first parameter as a position; without it, it would
    // look for a command id.
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = (LPSTR)lpszText;
    return (BOOL)SendMessage(TB_SETBUTTONINFOA, nIndex, (LPARAM)&info);
}

CString CToolBar::GetButtonText(int nIndex) const
{
    char text[256] = "";
    TBBUTTONINFOA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = text;
    info.cchText = sizeof text;
    ::SendMessageA(m_hWnd, TB_GETBUTTONINFOA, nIndex, (LPARAM)&info);
    // Texts longer than 255 characters are cut, and the last byte is set so that the string always
    // ends within the buffer.
    text[sizeof text - 1] = 0;
    return CString(text);
}

void CToolBar::SetOwner(CWnd* pOwnerWnd)
{
    CControlBar::SetOwner(pOwnerWnd);
    // Makes the control send its notifications to the new owner; with a null owner the handle sent
    // is NULL.
    if (m_hWnd != NULL)
        SendMessage(TB_SETPARENT, (WPARAM)pOwnerWnd->GetSafeHwnd());
}

// Answers a button's index, or -1 for separators and for points outside the buttons.
int CToolBar::HitTestItem(CPoint point) const
{
    POINT pt = point;
    int nHit = (int)::SendMessageA(m_hWnd, TB_HITTEST, 0, (LPARAM)&pt);
    if (nHit < 0)
        return -1;
    TBBUTTON button;
    getButton(nHit, &button);
    return (button.fsStyle & TBSTYLE_SEP) ? -1 : nHit;
}

// Answers the command id and not the index, so a tip follows its command when buttons move. The
// text is left as a callback, to be asked for when the tip is shown.
INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    int nHit = HitTestItem(point);
    if (nHit < 0)
        return CControlBar::OnToolHitTest(point, pTI);
    UINT nID = GetItemID(nHit);
    if (pTI != NULL) {
        pTI->hwnd = m_hWnd;
        pTI->uId = nID;
        GetItemRect(nHit, &pTI->rect);
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return nID;
}

void CToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    CControlBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
}

// Sets the wrap states for rows at most nWidth wide: a row breaks at the last separator that fits,
// else after the last button that fits (never at a hidden button or a separator holding a
// control). Answers the number of rows.
int CToolBar::wrapToolBar(TBBUTTON* pData, int nCount, int nWidth) const
{
    int nResult = 0;
    int x = 0;
    for (int i = 0; i < nCount; i++) {
        // Old wrap states are cleared as the walk reaches them, so the result does not depend on
        // an earlier layout. After a break the walk goes back to it and clears the items behind it
        // again.
        pData[i].fsState &= ~TBSTATE_WRAP;
        if (pData[i].fsState & TBSTATE_HIDDEN)
            continue;
        int dx = (pData[i].fsStyle & TBSTYLE_SEP) ? pData[i].iBitmap : m_sizeButton.cx;
        if (x + dx > nWidth) {
            BOOL bFound = FALSE;
            // The search begins at the item that does not fit, so an overflowing separator can
            // itself be the break, and it ends at the previous row's break. Take two 23-pixel
            // buttons, an 8-pixel separator and a third button at width 60: the third would reach
            // 77, so the separator gets the wrap and the button starts row two.
            for (int j = i; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); j--) {
                if ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand == 0 &&
                    !(pData[j].fsState & TBSTATE_HIDDEN)) {
                    bFound = TRUE;
                    i = j;
                    x = 0;
                    pData[j].fsState |= TBSTATE_WRAP;
                    nResult++;
                    break;
                }
            }
            if (!bFound) {
                // Starts one item earlier than the separator search, because the item that
                // overflows must move to the next row.
                for (int j = i - 1; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); j--) {
                    if ((pData[j].fsState & TBSTATE_HIDDEN) ||
                        ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand != 0))
                        continue;
                    bFound = TRUE;
                    i = j;
                    x = 0;
                    pData[j].fsState |= TBSTATE_WRAP;
                    nResult++;
                    break;
                }
                // Nothing earlier in this row can take the break, so the item stays although it is
                // too wide. This keeps the walk moving: at width 0, three plain buttons end in
                // three rows.
                if (!bFound)
                    x += dx;
            }
        } else
            x += dx;
    }
    return nResult + 1;
}

// The extent of the buttons with their wrap states; a wrapping separator adds two thirds of its
// width between the rows.
CSize CToolBar::calcSize(TBBUTTON* pData, int nCount) const
{
    CPoint cur(0, 0);
    CSize sizeResult(0, 0);
    for (int i = 0; i < nCount; i++) {
        if (pData[i].fsState & TBSTATE_HIDDEN)
            continue;
        // Meaningful only for separators; for a button iBitmap is an image index, and the value is
        // not used.
        int cySep = pData[i].iBitmap * 2 / 3;
        if (pData[i].fsStyle & TBSTYLE_SEP) {
            // A wrapping separator adds height but no width. In the example of wrapToolBar, 8 * 2
            // / 3 gives 5 pixels between the rows, so the extent is 46 by 23 + 5 + 23 = 51.
            if (pData[i].fsState & TBSTATE_WRAP)
                sizeResult.cy = std::max((int)sizeResult.cy, (int)(cur.y + m_sizeButton.cy + cySep));
            else
                sizeResult.cx = std::max((int)sizeResult.cx, (int)(cur.x + pData[i].iBitmap));
        } else
            sizeResult.cx = std::max((int)sizeResult.cx, (int)(cur.x + m_sizeButton.cx));
        sizeResult.cy = std::max((int)sizeResult.cy, (int)(cur.y + m_sizeButton.cy));
        cur.x += (pData[i].fsStyle & TBSTYLE_SEP) ? pData[i].iBitmap : m_sizeButton.cx;
        if (pData[i].fsState & TBSTATE_WRAP) {
            cur.x = 0;
            cur.y += m_sizeButton.cy;
            if (pData[i].fsStyle & TBSTYLE_SEP)
                cur.y += cySep;
        }
    }
    return sizeResult;
}

// Wraps the buttons into the fewest rows that a width of nLength allows, then narrows the rows as
// far as that row count allows (horizontal); or to the fewest columns within a height (vertical).
void CToolBar::sizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert) const
{
    if (!bVert) {
        int nMax = nLength;
        int nTarget = wrapToolBar(pData, nCount, nMax);
        int nMin = 0;
        int nCurrent = wrapToolBar(pData, nCount, nMin);
        if (nCurrent != nTarget) {
            // Halves the range to find the narrowest width that still gives the wanted row count;
            // nMax always gives that count. Three 23-pixel buttons at length 50 take two rows, and
            // the search ends at 46, the width of two buttons.
            while (nMin < nMax) {
                int nMid = (nMin + nMax) / 2;
                nCurrent = wrapToolBar(pData, nCount, nMid);
                if (nCurrent == nTarget)
                    nMax = nMid;
                else {
                    if (nMin == nMid) {
                        // The range is down to neighbouring widths and the last trial had too many
                        // rows, so the wrap states of nMax must be put back.
                        wrapToolBar(pData, nCount, nMax);
                        break;
                    }
                    nMin = nMid;
                }
            }
        }
        CSize size = calcSize(pData, nCount);
        wrapToolBar(pData, nCount, size.cx);
    } else {
        CSize sizeMax, sizeMin, sizeMid;
        wrapToolBar(pData, nCount, 0);
        sizeMin = calcSize(pData, nCount);
        wrapToolBar(pData, nCount, 32767);
        sizeMax = calcSize(pData, nCount);
        // Searches between the narrowest, tallest shape and the single row. Three 23-pixel buttons
        // in height 50 start from 23 by 69 and 69 by 23; the trial at 46 gives 46 by 46, which
        // fits, and the next trial falls back to 23 by 69, so 46 is used.
        while (sizeMin.cx < sizeMax.cx) {
            sizeMid.cx = (sizeMin.cx + sizeMax.cx) / 2;
            wrapToolBar(pData, nCount, sizeMid.cx);
            sizeMid = calcSize(pData, nCount);
            if (nLength < sizeMid.cy) {
                // The trial gave the same shape as the lower bound, so no narrower fit is left;
                // the wrap states are set again for the upper bound.
                if (sizeMin == sizeMid) {
                    wrapToolBar(pData, nCount, sizeMax.cx);
                    return;
                }
                sizeMin = sizeMid;
            } else if (nLength > sizeMid.cy)
                sizeMax = sizeMid;
            else
                return;
        }
    }
}

// Works on a copy of the buttons, so that a trial layout, as when a frame is dragged, can be
// measured without touching the control.
CSize CToolBar::calcLayout(DWORD dwMode, int nLength)
{
    CSize sizeResult(0, 0);
    int nCount = GetCount();
    if (nCount > 0) {
        std::vector<TBBUTTON> data(nCount);
        for (int i = 0; i < nCount; i++) {
            getButton(i, &data[i]);
            // The control lays out a separator of width 0 at its default width.
            if ((data[i].fsStyle & TBSTYLE_SEP) && data[i].iBitmap == 0)
                data[i].iBitmap = kDefaultSeparatorWidth;
        }
        if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
            // Fixed bars keep the rows their owner gave them; the others wrap by the mode.
            BOOL bDynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
            // The order decides when several mode bits are set: the remembered width wins over
            // docking, and docking over a given length. 32767 stands for one unbroken row and 0
            // for one button to a row.
            if (bDynamic && (dwMode & LM_MRUWIDTH))
                sizeToolBar(data.data(), nCount, (int)m_nMRUWidth);
            else if (bDynamic && (dwMode & LM_HORZDOCK))
                sizeToolBar(data.data(), nCount, 32767);
            else if (bDynamic && (dwMode & LM_VERTDOCK))
                sizeToolBar(data.data(), nCount, 0);
            else if (bDynamic && nLength != -1) {
                CRect rect(0, 0, 0, 0);
                CalcInsideRect(rect, (dwMode & LM_HORZ) != 0);
                BOOL bVert = (dwMode & LM_LENGTHY) != 0;
                // Shrinking an empty rectangle by the borders gives negative extents, so adding
                // them takes the borders off the length; the subtraction near the end of this
                // method puts them back.
                int nLen = nLength + (bVert ? rect.Height() : rect.Width());
                sizeToolBar(data.data(), nCount, nLen, bVert);
            } else if (bDynamic && (m_dwStyle & CBRS_FLOATING))
                sizeToolBar(data.data(), nCount, (int)m_nMRUWidth);
            else
                sizeToolBar(data.data(), nCount, (dwMode & LM_HORZ) ? 32767 : 0);
        }
        sizeResult = calcSize(data.data(), nCount);
        // A layout for the bar's own place takes effect; a trial of another length does not.
        if ((dwMode & LM_COMMIT) || nLength == -1) {
            for (int i = 0; i < nCount; i++) {
                TBBUTTON current;
                getButton(i, &current);
                // Only buttons whose wrap state changed are written, which avoids a new layout in
                // the control when nothing moved.
                if ((current.fsState ^ data[i].fsState) & TBSTATE_WRAP)
                    setButton(i, &data[i]);
            }
        }
        // Remembers the width of the wrapped rows without borders, since the same number is later
        // given to sizeToolBar directly.
        if ((dwMode & LM_COMMIT) && (m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
            m_nMRUWidth = (UINT)sizeResult.cx;
    }
    // Borders, gripper and edges around the buttons.
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, (dwMode & LM_HORZ) != 0);
    sizeResult.cy -= rect.Height();
    sizeResult.cx -= rect.Width();
    CSize size = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    // The base layout is a lower limit, which lets it stretch the bar beyond its buttons.
    sizeResult.cx = std::max(sizeResult.cx, size.cx);
    sizeResult.cy = std::max(sizeResult.cy, size.cy);
    return sizeResult;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    DWORD dwMode = (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0);
    return calcLayout(dwMode);
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // Plain docking without a length becomes a fixed layout, with the horizontal docking bit
    // turned into LM_HORZ. Commits and requests for the remembered width need the full mode and go
    // on to calcLayout.
    if (nLength == -1 && !(dwMode & LM_MRUWIDTH) && !(dwMode & LM_COMMIT) &&
        (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return calcLayout(dwMode, nLength);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    // The count is taken once. If a handler shortens the bar during the pass, reads past the new
    // end give command 0.
    state.m_nIndexMax = (UINT)GetCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        TBBUTTON button;
        getButton((int)state.m_nIndex, &button);
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        state.m_nID = (UINT)button.idCommand;
        state.m_nStyle = MAKELONG(button.fsStyle, button.fsState);
        // Style and count are stored together before any handler runs, so the first change to the
        // button needs no second read.
        state.m_nChanges = m_nChanges;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // Controls placed on the bar update by their ids too.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
