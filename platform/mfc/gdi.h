// Device contexts and graphic objects.
#ifndef ZUVO_MFC_GDI_H
#define ZUVO_MFC_GDI_H

#include "platform/mfc/cmdtarget.h"

// Wraps Win32 drawing handles in objects, so that a handle's lifetime follows its C++ object and
// the API calls read as methods. The graphic classes create a handle, hand it to Attach and keep
// it in m_hObject, which the base destructor deletes. CDC keeps a context handle and forwards
// drawing, clipping, text and printing calls to it, turning object pointers into handles through
// afxGdiHandle. The usual order is to create an object, select it, draw, and select the previous
// object back before the new one is destroyed. The last three classes tie a context to a window
// for as long as they live.
class CWnd;

// A pen, brush, font, bitmap, region or palette handle owned by the object (deleted with it).
class CGdiObject : public CObject
{
    DECLARE_DYNAMIC(CGdiObject)
public:
    // NULL while nothing is held. The field is public and the inline wrappers pass it to the API
    // as it stands, without testing for NULL first.
    HGDIOBJ m_hObject;

    CGdiObject() : m_hObject(NULL) {}
    ~CGdiObject() override { DeleteObject(); }
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const
    {
        // The test is made on a volatile copy because a compiler may assume that this is never
        // null and drop a direct comparison.
        const CGdiObject* volatile self = this;
        return self == NULL ? NULL : self->m_hObject;
    }

    // A temporary object for a handle not owned by any object; valid until the next idle time.
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    static void DeleteTempMap();

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // The result is the number of bytes stored, or 0 on failure, so nCount must match the
    // structure that fits the kind of handle held.
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
    UINT GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }
    BOOL CreateStockObject(int nIndex) { return (m_hObject = ::GetStockObject(nIndex)) != NULL; }
    // This matters for palettes: the next RealizePalette maps the entries afresh, as if the
    // palette had not been realized before.
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
};

// The handle of an object that may be null.
inline HGDIOBJ afxGdiHandle(const CGdiObject* pObject)
{
    // A null pointer and an object without a handle both give NULL, so the API call that receives
    // the result cannot tell the two apart.
    return pObject != NULL ? pObject->m_hObject : NULL;
}

class CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)
public:
    CPen() {}
    // A constructor has no result, so a failed creation is not reported here. Where failure must
    // be seen, use the default constructor and test what CreatePen returns.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    // The cast is unchecked: nothing here verifies that the handle really is a pen. The FromHandle
    // methods of the other graphic classes work the same way.
    static CPen* FromHandle(HPEN hPen) { return (CPen*)CGdiObject::FromHandle(hPen); }
    operator HPEN() const { return (HPEN)m_hObject; }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
    {
        return Attach(::CreatePen(nPenStyle, nWidth, crColor));
    }
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
    // Not every pen can be described by a LOGPEN, so test for a result of 0 before reading the
    // structure.
    int GetLogPen(LOGPEN* pLogPen) { return GetObject(sizeof(LOGPEN), pLogPen); }
};

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() {}
    // Explicit, because COLORREF is a plain integer and any number could otherwise turn into a
    // brush unnoticed. As with CPen, the creation result is lost here.
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    static CBrush* FromHandle(HBRUSH hBrush) { return (CBrush*)CGdiObject::FromHandle(hBrush); }
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor)
    {
        // Only the hatch lines take crColor. The gaps are drawn by the context, with its
        // background colour when the mode is OPAQUE and left untouched when it is TRANSPARENT.
        return Attach(::CreateHatchBrush(nIndex, crColor));
    }
    BOOL CreatePatternBrush(class CBitmap* pBitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    // The system owns this brush and shares it between callers, so deleting it together with this
    // object does not destroy it.
    BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
    int GetLogBrush(LOGBRUSH* pLogBrush) { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* FromHandle(HFONT hFont) { return (CFont*)CGdiObject::FromHandle(hFont); }
    operator HFONT() const { return (HFONT)m_hObject; }
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
    {
        // The sign of nHeight selects its meaning: 16 asks for a cell 16 units high including
        // internal leading, -16 for characters 16 units high without it. A height of 0 picks a
        // default size.
        return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                    cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                    nPitchAndFamily, lpszFacename));
    }
    // Height in tenths of a point on the screen (or on pDC's device).
    BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, class CDC* pDC = NULL);
    int GetLogFont(LOGFONTA* pLogFont) { return GetObject(sizeof(LOGFONTA), pLogFont); }
};

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* FromHandle(HBITMAP hBitmap) { return (CBitmap*)CGdiObject::FromHandle(hBitmap); }
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
    // From the resource module.
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    // A bitmap of the resource module whose standard colours (black, dark grey, light grey, white)
    // take the button colours of the system, or those of lpColorMap.
    BOOL LoadMappedBitmap(UINT nIDBitmap, UINT nFlags = 0, LPCOLORMAP lpColorMap = NULL, int nMapSize = 0);
    // A NULL instance makes the API look among the system's own bitmaps instead of a module's
    // resources. MAKEINTRESOURCEA packs the number into the pointer argument that would otherwise
    // carry a name.
    BOOL LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmapA(NULL, MAKEINTRESOURCEA(nIDBitmap))); }
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        // Each row of lpBits is padded to a whole 16-bit word: a monochrome row of 10 pixels takes
        // 2 bytes, one of 17 pixels takes 4. With NULL the initial pixels are undefined.
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }
    BOOL CreateCompatibleBitmap(class CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(class CDC* pDC, int nWidth, int nHeight)
    {
        // No discardable bitmap is made: the result is an ordinary compatible one, so callers need
        // not expect its contents to vanish while it is unselected.
        return CreateCompatibleBitmap(pDC, nWidth, nHeight);
    }
    // A device-independent section whose pixels the caller reaches through *ppvBits.
    BOOL CreateDIBSection(class CDC* pDC, const BITMAPINFO* pbmi, UINT iUsage, void** ppvBits);
    // For a bitmap that is not a DIB section bmBits comes back NULL, so the pixels have to be
    // fetched separately.
    int GetBitmap(BITMAP* pBitMap) { return GetObject(sizeof(BITMAP), pBitMap); }
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits)
    {
        // Returns the number of bytes used, 0 on failure. The bits have to be in the bitmap's own
        // format, since nothing is converted.
        return ::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
    }
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
    {
        return ::GetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
    }
    CSize SetBitmapDimension(int nWidth, int nHeight);
    CSize GetBitmapDimension() const;
};

class CPalette : public CGdiObject
{
    DECLARE_DYNAMIC(CPalette)
public:
    static CPalette* FromHandle(HPALETTE hPalette) { return (CPalette*)CGdiObject::FromHandle(hPalette); }
    operator HPALETTE() const { return (HPALETTE)m_hObject; }
    BOOL CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
    BOOL CreateHalftonePalette(class CDC* pDC);
    int GetEntryCount();
    // With a null lpPaletteColors nothing is copied and the result is the number of entries in the
    // palette.
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
    {
        return ::GetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
    }
    UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors)
    {
        return ::SetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
    }
    // Only entries created with the PC_RESERVED flag change. Where the palette is realized the new
    // colours show at once, without a repaint.
    void AnimatePalette(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors)
    {
        ::AnimatePalette((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
    }
    UINT GetNearestPaletteIndex(COLORREF crColor) const
    {
        // Returns an index, not a colour, and CLR_INVALID on failure, so test for that before
        // using it to address an entry.
        return ::GetNearestPaletteIndex((HPALETTE)m_hObject, crColor);
    }
    BOOL ResizePalette(UINT nNumEntries) { return ::ResizePalette((HPALETTE)m_hObject, nNumEntries); }
};

class CRgn : public CGdiObject
{
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* FromHandle(HRGN hRgn) { return (CRgn*)CGdiObject::FromHandle(hRgn); }
    operator HRGN() const { return (HRGN)m_hObject; }
    // The right and bottom edges are outside the region: (0, 0, 10, 10) contains the point 9,9 but
    // not 10,10.
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2)
    {
        return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
    }
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
    {
        return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
    }
    BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode)
    {
        return Attach(::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
    }
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
    {
        // x3 and y3 are the width and height of the ellipse that rounds the corners, not a third
        // point. With 8 and 8 each corner curves over 4 units.
        return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
    }
    // Reshapes the region already held instead of creating one, so one of the Create methods must
    // have succeeded first.
    void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
    void SetRectRgn(LPCRECT lpRect)
    {
        ::SetRectRgn((HRGN)m_hObject, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
    {
        // The result is written into this object's region, which must already exist; an empty
        // CreateRectRgn(0, 0, 0, 0) is enough. pRgn2 may be null for RGN_COPY, which reads the
        // first source only. The result tells the kind of region, with ERROR for failure.
        return ::CombineRgn((HRGN)m_hObject, (HRGN)afxGdiHandle(pRgn1), (HRGN)afxGdiHandle(pRgn2),
                            nCombineMode);
    }
    int CopyRgn(const CRgn* pRgnSrc)
    {
        // This region must exist beforehand too, as its contents are replaced and its handle stays
        // the same. The source is dereferenced directly, so unlike the arguments of CombineRgn it
        // may not be null.
        return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->m_hObject, NULL, RGN_COPY);
    }
    // Compares size and shape, not handles. pRgn must not be null.
    BOOL EqualRgn(const CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->m_hObject); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
    int OffsetRgn(POINT point) { return ::OffsetRgn((HRGN)m_hObject, point.x, point.y); }
    // An empty region is not a failure: it returns NULLREGION, which is nonzero, and sets the
    // rectangle to zeros.
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    BOOL PtInRegion(POINT point) const { return ::PtInRegion((HRGN)m_hObject, point.x, point.y); }
    BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }
};

// A device context. The object deletes (or releases) its handle only where its subclass owns it.
class CDC : public CObject
{
    DECLARE_DYNAMIC(CDC)
public:
    HDC m_hDC;       // output context
    HDC m_hAttribDC; // attribute context (the same handle here)
    // A flag of the object only: IsPrinting reports it without asking the device.
    BOOL m_bPrinting;

    CDC();
    ~CDC() override;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const
    {
        // Read through a volatile copy for the same reason as in CGdiObject::GetSafeHandle.
        const CDC* volatile self = this;
        return self == NULL ? NULL : self->m_hDC;
    }

    static CDC* FromHandle(HDC hDC);
    static void DeleteTempMap();
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL DeleteDC();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData);
    BOOL CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData);
    BOOL IsPrinting() const { return m_bPrinting; }
    CWnd* GetWindow() const;

    // Saved states form a stack. The result names the new level and is 0 on failure; keep it to
    // return to exactly this state.
    int SaveDC() { return ::SaveDC(m_hDC); }
    // A positive number names a level from SaveDC, a negative one counts back from the present, so
    // -1 undoes the latest save. Levels saved above the restored one are discarded.
    BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

    // Objects
    CPen* SelectObject(CPen* pPen) { return (CPen*)selectGdi(afxGdiHandle(pPen)); }
    // Returns the brush that was selected before. Keep it and select it back before pBrush is
    // destroyed, because GDI does not delete an object properly while a context still uses it.
    CBrush* SelectObject(CBrush* pBrush) { return (CBrush*)selectGdi(afxGdiHandle(pBrush)); }
    CFont* SelectObject(CFont* pFont) { return (CFont*)selectGdi(afxGdiHandle(pFont)); }
    CBitmap* SelectObject(CBitmap* pBitmap) { return (CBitmap*)selectGdi(afxGdiHandle(pBitmap)); }
    // Selecting a region sets the clipping area from a copy of it. The API therefore returns the
    // kind of region as a number, not a previous handle, and there is nothing to select back.
    int SelectObject(CRgn* pRgn) { return (int)(INT_PTR)::SelectObject(m_hDC, afxGdiHandle(pRgn)); }
    CGdiObject* SelectObject(CGdiObject* pObject) { return selectGdi(afxGdiHandle(pObject)); }
    // Works on raw handles and makes no wrapper object, so the result can be kept for as long as
    // the handle itself lives.
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    // Stock objects belong to the system. Selecting one is a way to release an object of your own
    // from the context before deleting it.
    CGdiObject* SelectStockObject(int nIndex) { return selectGdi(::GetStockObject(nIndex)); }
    // The object returned stands for a handle that the context is using, so treat it as borrowed
    // and do not delete the pen through it.
    CPen* GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
    CBrush* GetCurrentBrush() const
    {
        return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH));
    }
    CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
    CBitmap* GetCurrentBitmap() const
    {
        return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP));
    }
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    // Acts on the palette selected last, so SelectPalette comes first. The result counts the
    // entries whose mapping changed, and GDI_ERROR marks failure.
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }

    // Attributes
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
    int SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
    int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
    UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    int SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }
    COLORREF GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hDC, crColor); }

    // Coordinates
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
    CPoint GetViewportOrg() const;
    CPoint SetViewportOrg(int x, int y);
    // Goes through the two-integer form, so both overloads share one implementation and one
    // meaning of the result.
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CSize GetViewportExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CSize GetWindowExt() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
    // A RECT is laid out as two points, left/top followed by right/bottom, so it converts as an
    // array of 2. The corners are not put in order again: when the mapping mode has y growing
    // upwards, top can come out greater than bottom.
    void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hDC, (LPPOINT)lpRect, 2); }
    void DPtoLP(LPSIZE lpSize) const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
    void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, (LPPOINT)lpRect, 2); }
    void LPtoDP(LPSIZE lpSize) const;

    // Clipping
    int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    // A NULL handle removes the clipping region altogether. That happens for a null pRgn and also
    // for a CRgn that holds no handle. The context copies the region, which is taken in device
    // units, so pRgn may be destroyed afterwards.
    int SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, (HRGN)afxGdiHandle(pRgn)); }
    int SelectClipRgn(CRgn* pRgn, int nMode)
    {
        // Here a NULL region is accepted only with RGN_COPY, which resets the clipping; the other
        // modes need a real region to combine.
        return ::ExtSelectClipRgn(m_hDC, (HRGN)afxGdiHandle(pRgn), nMode);
    }
    int IntersectClipRect(int x1, int y1, int x2, int y2)
    {
        // Can only shrink the clipping area. The coordinates are logical, unlike those of
        // SelectClipRgn, so the two agree only when logical and device units coincide.
        return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    }
    int IntersectClipRect(LPCRECT lpRect)
    {
        return ::IntersectClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
    int ExcludeClipRect(LPCRECT lpRect)
    {
        return ::ExcludeClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

    // Lines and shapes
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // Starts at the current position and moves it to x, y. The end point itself is not drawn: with
    // a one-pixel pen, going from 0,0 to 5,0 paints x from 0 to 4.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT point) { return ::LineTo(m_hDC, point.x, point.y); }
    // Neither uses nor moves the current position, and does not join the last point to the first.
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount)
    {
        return ::PolyPolyline(m_hDC, lpPoints, lpPolyPoints, nCount);
    }
    // The first curve takes four points and each further one three more, since it starts where the
    // last ended: 4 points give one curve, 7 give two.
    BOOL PolyBezier(const POINT* lpPoints, int nCount) { return ::PolyBezier(m_hDC, lpPoints, nCount); }
    // Closes the figure by itself, so the first point need not be repeated, and fills it with the
    // current brush under the polygon fill mode.
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
    {
        return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
    }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        // The first two points bound the full ellipse. The other two need not lie on it: each
        // gives a ray from the centre, and the arc runs from the first ray to the second,
        // counterclockwise by default.
        return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    // Draws the border with the selected pen and fills with the selected brush. For a border
    // alone, select a null brush first.
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT lpRect)
    {
        return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
    {
        return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT lpRect)
    {
        return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    // Uses the brush it is given and ignores the selected one; no border is drawn. The right and
    // bottom edges are left out, so 0 to 10 fills ten columns.
    void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)afxGdiHandle(pBrush)); }
    void FrameRect(LPCRECT lpRect, CBrush* pBrush)
    {
        ::FrameRect(m_hDC, lpRect, (HBRUSH)afxGdiHandle(pBrush));
    }
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // Drawn by exclusive-or, so a second call with the same rectangle erases it. Calls must
    // therefore come in pairs with unchanged coordinates.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    // The rectangle is not const because BF_ADJUST in nFlags shrinks it to the area inside the
    // edge.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush)
    {
        return ::FillRgn(m_hDC, (HRGN)afxGdiHandle(pRgn), (HBRUSH)afxGdiHandle(pBrush));
    }
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
    {
        return ::FrameRgn(m_hDC, (HRGN)afxGdiHandle(pRgn), (HBRUSH)afxGdiHandle(pBrush), nWidth, nHeight);
    }
    BOOL InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, (HRGN)afxGdiHandle(pRgn)); }
    BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)afxGdiHandle(pRgn)); }
    // A point outside the clipping area gives CLR_INVALID, which is not a colour.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
    // Reports success only, whereas SetPixel returns the colour really set, which may be an
    // approximation of the one asked for.
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
    // crColor is the colour of the boundary at which filling stops, not the colour painted; that
    // comes from the selected brush.
    BOOL FloodFill(int x, int y, COLORREF crColor) { return ::FloodFill(m_hDC, x, y, crColor); }
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType)
    {
        // nFillType decides what crColor means: FLOODFILLBORDER stops at that colour,
        // FLOODFILLSURFACE spreads for as long as it is found.
        return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType);
    }

    // Paths
    BOOL BeginPath() { return ::BeginPath(m_hDC); }
    // The path becomes usable only once it is closed here: drawing calls between BeginPath and
    // EndPath are recorded, not painted.
    BOOL EndPath() { return ::EndPath(m_hDC); }
    // Uses up the path, as StrokePath and SelectClipPath do. Filling and then stroking one shape
    // needs the path recorded twice.
    BOOL FillPath() { return ::FillPath(m_hDC); }
    BOOL StrokePath() { return ::StrokePath(m_hDC); }
    BOOL SelectClipPath(int nMode) { return ::SelectClipPath(m_hDC, nMode); }

    // Bit blocks
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
    {
        // pSrcDC may be null for raster operations that read no source, such as BLACKNESS or
        // PATCOPY.
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, (pSrcDC ? pSrcDC->m_hDC : NULL), xSrc, ySrc, dwRop);
    }
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop)
    {
        // If the source and destination widths differ in sign the image is mirrored left to right,
        // and likewise top to bottom for the heights. The stretch mode of this context decides how
        // lines are merged or repeated.
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, (pSrcDC ? pSrcDC->m_hDC : NULL), xSrc, ySrc,
                            nSrcWidth, nSrcHeight, dwRop);
    }
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
    {
        return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
    }

    // Text
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount)
    {
        // nCount must be the real length; -1 does not stand for a null-terminated string here, as
        // it does in DrawText.
        return ::TextOutA(m_hDC, x, y, lpszString, nCount);
    }
    BOOL TextOut(int x, int y, const CString& str) { return ::TextOutA(m_hDC, x, y, str, str.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                    LPINT lpDxWidths)
    {
        // With ETO_OPAQUE and a count of 0 this just fills lpRect with the background colour. A
        // null lpDxWidths keeps the font's own spacing.
        return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
    }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
    {
        return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, str, str.GetLength(), lpDxWidths);
    }
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
    {
        // With DT_CALCRECT nothing is drawn and lpRect is changed to the size the text needs, so
        // the caller has to pass a rectangle it can afford to have altered.
        return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
    }
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
    {
        return ::DrawTextA(m_hDC, str, str.GetLength(), lpRect, nFormat);
    }
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    // Measures exactly as GetTextExtent does, since output and attribute context are the same
    // handle.
    CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const { return ::GetTextMetricsA(m_hDC, lpMetrics); }
    int GetTextFace(int nCount, LPSTR lpszFacename) const
    {
        return ::GetTextFaceA(m_hDC, nCount, lpszFacename);
    }
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const
    {
        // lpBuffer needs nLastChar - nFirstChar + 1 integers: 65 to 90, the capital letters, takes
        // 26.
        return ::GetCharWidthA(m_hDC, nFirstChar, nLastChar, lpBuffer);
    }
    DWORD GetGlyphOutline(UINT nChar, UINT nFormat, LPGLYPHMETRICS lpgm, DWORD cbBuffer, LPVOID lpBuffer,
                          const MAT2* lpmat2) const
    {
        // Called with a size of 0 and a null buffer it returns the bytes needed, so fetching a
        // bitmap or outline takes two calls. GDI_ERROR marks failure.
        return ::GetGlyphOutlineA(m_hDC, nChar, nFormat, lpgm, cbBuffer, lpBuffer, lpmat2);
    }

    // Printing
    int StartDoc(LPDOCINFOA lpDocInfo) { return ::StartDocA(m_hDC, lpDocInfo); }
    // Completes the job opened by StartDoc, after each page has been enclosed in StartPage and
    // EndPage. A result of 0 or less from these calls means an error.
    int EndDoc() { return ::EndDoc(m_hDC); }
    // Ends the job in place of EndDoc, dropping what has not yet been printed.
    int AbortDoc() { return ::AbortDoc(m_hDC); }
    int StartPage() { return ::StartPage(m_hDC); }
    int EndPage() { return ::EndPage(m_hDC); }
    int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
    {
        return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
    }

protected:
    // Shared by the typed SelectObject overloads, which cast its result to the class of their
    // argument without a check.
    CGdiObject* selectGdi(HGDIOBJ hObject);
};

// Painting inside WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    // Filled by BeginPaint and needed unchanged by EndPaint. Its rcPaint limits what has to be
    // redrawn.
    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

// The client area of a window (GetDC/ReleaseDC); a null window gives the screen.
class CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    // The window whose context is held, since ReleaseDC needs the same window handle that GetDC
    // was given.
    HWND m_hWnd;
};

// The whole window including its frame (GetWindowDC/ReleaseDC).
class CWindowDC : public CDC
{
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    // Kept for the ReleaseDC that pairs with GetWindowDC.
    HWND m_hWnd;
};

#endif
