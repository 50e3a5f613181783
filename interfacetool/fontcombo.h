// The font lists of the option bars and their popup preview: CFontLibComboBox lists the embroidery
// font libraries of one font type (through interfacetool/fontlibops.h) and previews "AaBb" of the
// library under the pointer from its glyphs; CTrueTypeComboBox lists the installed TrueType
// families with a block of up to six recently used faces at the top and previews "AaBb" in the
// face under the pointer. Closing a list tells the active view to apply the font (message 1274),
// except in the stitch editing view's font bar, whose owner reads it.
#pragma once

#include "interfacetool/flatcombo.h"
#include "platform/win32/appmessages.h"

// The popup beside a dropped font list: "AaBb" in a TrueType face, or a picture of glyphs.
class CFontPreviewWnd : public CWnd
{
public:
    enum { kWidth = 240, kHeight = 60 };
    CFontPreviewWnd();

    // The popup tool window, hidden, without a parent.
    BOOL Create();
    // Shows the preview at the left of the place (240 x 60, without activating it), or hides it.
    void ShowAt(const RECT* place, bool show);
    // Shows "AaBb" in the face: false when it is the face shown already or its font cannot be made.
    bool SetFace(LPCSTR faceName);
    // Shows a copy of a 240 x 60 picture.
    void SetPicture(CBitmap* picture);

    BYTE m_bShowText;
    CFont m_font;
    CString m_strFaceName;
    CBitmap m_picture;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CFontLibComboBox : public CFlatComboBox
{
public:
    CFontLibComboBox() : m_nMode(-1), m_nPreviewTimer(0) {}

    // Lists the libraries of font type 2 (mode 1, outlines) or 1 (mode 0); when any was found
    // item 0 is selected. Whether any was found.
    bool FillType2();
    bool FillType1();
    // The preview picture of an item: "A", "a", "B", "b" of its library in four 60 x 60 cells.
    void ShowPreviewOf(int index);

    CFontPreviewWnd m_preview;
    int m_nMode; // -1 unfilled, 1 libraries of type 2, 0 of type 1
    UINT_PTR m_nPreviewTimer;
    // The item last previewed by any library list; -1 when a list has just dropped down.
    static int s_nLastPreviewed;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA create);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDropDown();
    afx_msg void OnCloseUp();
    DECLARE_MESSAGE_MAP()
};

// A face of the TrueType list: whether it is in the recently used block.
class CTrueTypeFontItem : public CObject
{
public:
    int m_nRecent = 0;
    int m_nFontType = TRUETYPE_FONTTYPE;
};

class CTrueTypeComboBox : public CFlatComboBox
{
public:
    // Takes the installed TrueType families.
    CTrueTypeComboBox();
    ~CTrueTypeComboBox() override;

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    void MeasureItem(LPMEASUREITEMSTRUCT) override {}
    // Puts the face at the top of the recently used block (at most six faces; a face already there
    // moves up) and selects it.
    void MarkRecent(LPCSTR faceName);

    CMapStringToPtr m_fonts; // face name -> CTrueTypeFontItem, owned
    CFontPreviewWnd m_preview;
    CImageList m_symbols;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA create);
    afx_msg void OnDropDown();
    afx_msg void OnSelEndOk();
    afx_msg void OnCloseUp();
    DECLARE_MESSAGE_MAP()
};
