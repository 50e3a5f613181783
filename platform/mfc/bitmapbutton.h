// A push button drawn from bitmaps: up, down (selected), focused and disabled.
#ifndef ZUVO_MFC_BITMAPBUTTON_H
#define ZUVO_MFC_BITMAPBUTTON_H

#include "platform/mfc/afxwin.h"

class CBitmapButton : public CButton
{
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton();
    // Bitmaps of the resource module; only the first is needed.
    BOOL LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel = NULL,
                     LPCSTR lpszBitmapResourceFocus = NULL, LPCSTR lpszBitmapResourceDisabled = NULL);
    // Takes over the owner-drawn dialog button nID of pParent and loads the bitmaps named by its
    // caption followed by "U", "D", "F" and "X"; FALSE without the "U" bitmap.
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    // Sizes the button to its up bitmap.
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};

#endif
