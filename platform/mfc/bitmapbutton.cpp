// Bitmap buttons.
#include "platform/mfc/bitmapbutton.h"

// Shows a push button as one of four bitmaps that the button itself holds. AutoLoad attaches to
// the dialog control, loads through LoadBitmaps and then fits the window to the up bitmap; the
// order matters because each step uses the result of the one before. DrawItem later reads the same
// four members and copies the one that suits the item state.
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

CBitmapButton::CBitmapButton() {}

BOOL CBitmapButton::LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel,
                                LPCSTR lpszBitmapResourceFocus, LPCSTR lpszBitmapResourceDisabled)
{
    CBitmap* bitmaps[] = {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled};
    LPCSTR names[] = {lpszBitmapResource, lpszBitmapResourceSel, lpszBitmapResourceFocus,
                      lpszBitmapResourceDisabled};
    for (int i = 0; i < 4; i++) {
        // Freeing first lets a button be loaded again; a NULL name then leaves its slot empty, and
        // DrawItem passes over it.
        bitmaps[i]->DeleteObject();
        if (names[i] != NULL)
            bitmaps[i]->LoadBitmap(names[i]);
    }
    return m_bitmap.m_hObject != NULL;
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent)
{
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    CString caption;
    GetWindowText(caption);
    // A caption of "OK" asks for "OKU", "OKD", "OKF" and "OKX".
    if (!LoadBitmaps(caption + "U", caption + "D", caption + "F", caption + "X"))
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent()
{
    BITMAP bm;
    if (m_bitmap.m_hObject == NULL || !::GetObjectA(m_bitmap.m_hObject, sizeof bm, &bm))
        return;
    // SWP_NOMOVE makes the -1 position meaningless.
    SetWindowPos(NULL, -1, -1, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // The first bitmap of the state that exists: down, focused or disabled, else up.
    CBitmap* pBitmap = &m_bitmap;
    // Pressed is tested before focus, as a pressed button usually has both states.
    if ((lpDIS->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject != NULL)
        pBitmap = &m_bitmapSel;
    else if ((lpDIS->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject != NULL)
        pBitmap = &m_bitmapFocus;
    else if ((lpDIS->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject != NULL)
        pBitmap = &m_bitmapDisabled;
    if (pBitmap->m_hObject == NULL)
        return;
    HDC hdcMem = ::CreateCompatibleDC(lpDIS->hDC);
    HGDIOBJ hOld = ::SelectObject(hdcMem, pBitmap->m_hObject);
    const RECT& rc = lpDIS->rcItem;
    ::BitBlt(lpDIS->hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hdcMem, 0, 0, SRCCOPY);
    ::SelectObject(hdcMem, hOld);
    ::DeleteDC(hdcMem);
}
