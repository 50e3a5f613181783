// Device contexts and graphic objects.
#include "platform/mfc/afxwin.h"

#include <map>

// Wraps GDI handles and device contexts in C++ objects that decide who frees them. Creation calls
// pass their handle to Attach, which turns a NULL handle into FALSE, and Detach gives ownership
// back. Attached graphic objects are registered in a permanent map, so FromHandle finds the owner;
// other handles, and device contexts passed to CDC::FromHandle, get a temporary wrapper that
// DeleteTempMap later discards without freeing the handle. The window contexts get their handle in
// the constructor and release it in the destructor, detaching so that CDC's destructor does not
// delete it.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace
{

// Never destroyed: the application object empties the temporary maps in its destructor, after the
// destructors of statics made later than it have run.
std::map<HGDIOBJ, CGdiObject*>& gdiPermanent()
{
    // Built on first use, so a static object in another file can attach a handle before this
    // file's statics are set up.
    static std::map<HGDIOBJ, CGdiObject*>* map = new std::map<HGDIOBJ, CGdiObject*>;
    return *map;
}

// Keyed by handle, so repeated lookups return one wrapper until DeleteTempMap runs; pointers to it
// must not be kept past that.
std::map<HGDIOBJ, CGdiObject*>& gdiTemporary()
{
    static std::map<HGDIOBJ, CGdiObject*>* map = new std::map<HGDIOBJ, CGdiObject*>;
    return *map;
}

std::map<HDC, CDC*>& dcTemporary()
{
    static std::map<HDC, CDC*>* map = new std::map<HDC, CDC*>;
    return *map;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// CGdiObject

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (hObject == NULL)
        return NULL;
    // The owner takes precedence over a temporary wrapper made for the same handle before it was
    // attached.
    auto it = gdiPermanent().find(hObject);
    if (it != gdiPermanent().end())
        return it->second;
    CGdiObject*& temp = gdiTemporary()[hObject];
    if (temp == NULL) {
        temp = new CGdiObject;
        temp->m_hObject = hObject;
    }
    return temp;
}

void CGdiObject::DeleteTempMap()
{
    std::map<HGDIOBJ, CGdiObject*> temps;
    // Swapping first leaves the live map empty and usable, so a lookup during the deletions cannot
    // disturb this loop.
    temps.swap(gdiTemporary());
    for (auto& entry : temps) {
        entry.second->m_hObject = NULL; // a temporary object does not own its handle
        delete entry.second;
    }
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == NULL)
        return FALSE;
    m_hObject = hObject;
    gdiPermanent()[hObject] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    if (hObject != NULL) {
        // The entry is erased only if it is still this object's, as a later Attach of the same
        // handle by another object takes it over.
        auto it = gdiPermanent().find(hObject);
        if (it != gdiPermanent().end() && it->second == this)
            gdiPermanent().erase(it);
    }
    m_hObject = NULL;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == NULL)
        return FALSE;
    // Detach runs first, so the map entry is gone before the system can reuse the handle value for
    // a new object.
    return ::DeleteObject(Detach());
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush((HBITMAP)afxGdiHandle(pBitmap)));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA logFont;
    memset(&logFont, 0, sizeof logFont);
    logFont.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(logFont.lfFaceName, lpszFaceName, sizeof logFont.lfFaceName);
    HDC hDC = pDC != NULL ? pDC->m_hDC : ::GetDC(NULL);
    // tenths of a point to logical units of the device
    POINT pt;
    // 720 is 72 points per inch times ten tenths per point: size 120 at 96 pixels per inch gives
    // 96 * 120 / 720 = 16 pixels.
    pt.y = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), nPointSize, 720);
    pt.x = 0;
    ::DPtoLP(hDC, &pt, 1);
    // Converting the origin too and subtracting it removes any window or viewport offset, leaving
    // a pure length.
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &ptOrg, 1);
    // A negative height asks for character height, without internal leading, instead of cell
    // height.
    logFont.lfHeight = -abs(pt.y - ptOrg.y);
    if (pDC == NULL)
        ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&logFont);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCEA(nIDResource));
}

BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT nFlags, LPCOLORMAP lpColorMap, int nMapSize)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    return Attach(::CreateMappedBitmap(hInst, (INT_PTR)nIDBitmap, nFlags, lpColorMap, nMapSize));
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HBITMAP hBitmap = ::LoadBitmapA(hInst, lpszResourceName);
    // A resource missing from a separate resource module is sought in the program's own module.
    if (hBitmap == NULL && hInst != AfxGetInstanceHandle())
        hBitmap = ::LoadBitmapA(AfxGetInstanceHandle(), lpszResourceName);
    return Attach(hBitmap);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // A NULL pDC means the screen, whose context is borrowed and must be released here.
    HDC hDC = pDC != NULL ? pDC->m_hDC : ::GetDC(NULL);
    BOOL bOk = Attach(::CreateCompatibleBitmap(hDC, nWidth, nHeight));
    if (pDC == NULL)
        ::ReleaseDC(NULL, hDC);
    return bOk;
}

BOOL CBitmap::CreateDIBSection(CDC* pDC, const BITMAPINFO* pbmi, UINT iUsage, void** ppvBits)
{
    void* pvBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(pDC != NULL ? pDC->m_hDC : NULL, pbmi, iUsage, &pvBits, NULL, 0);
    // Set even on failure, when it is NULL. The bits belong to the bitmap and go with it.
    if (ppvBits != NULL)
        *ppvBits = pvBits;
    return Attach(hBitmap);
}

CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    SIZE size = {0, 0};
    ::SetBitmapDimensionEx((HBITMAP)m_hObject, nWidth, nHeight, &size);
    return CSize(size.cx, size.cy);
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE size = {0, 0};
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &size);
    return CSize(size.cx, size.cy);
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    return Attach(::CreateHalftonePalette(pDC ? pDC->m_hDC : NULL));
}

int CPalette::GetEntryCount()
{
    // For a palette GetObject writes a 16-bit count, so the buffer is a WORD; it stays 0 if the
    // call fails.
    WORD nEntries = 0;
    ::GetObjectA(m_hObject, sizeof(WORD), &nEntries);
    return (int)nEntries;
}

// ---------------------------------------------------------------------------------------------------------
// CDC

CDC::CDC() : m_hDC(NULL), m_hAttribDC(NULL), m_bPrinting(FALSE) {}

// DeleteDC does not suit a context from GetDC or BeginPaint, so derived classes must detach those
// before this runs.
CDC::~CDC()
{
    if (m_hDC != NULL)
        ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (hDC == NULL)
        return NULL;
    CDC*& temp = dcTemporary()[hDC];
    if (temp == NULL) {
        temp = new CDC;
        temp->m_hDC = temp->m_hAttribDC = hDC;
    }
    return temp;
}

void CDC::DeleteTempMap()
{
    std::map<HDC, CDC*> temps;
    temps.swap(dcTemporary());
    for (auto& entry : temps) {
        entry.second->m_hDC = entry.second->m_hAttribDC = NULL;
        delete entry.second;
    }
}

BOOL CDC::Attach(HDC hDC)
{
    if (hDC == NULL)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = m_hAttribDC = NULL;
    return hDC;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == NULL)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : NULL));
}

BOOL CDC::CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODEA*)lpInitData));
}

BOOL CDC::CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODEA*)lpInitData));
}

CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

// Returns the previously selected object, which the caller should select back before deleting its
// own; a NULL handle selects nothing.
CGdiObject* CDC::selectGdi(HGDIOBJ hObject)
{
    if (hObject == NULL)
        return NULL;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)afxGdiHandle(pPalette), bForceBackground));
}

CPoint CDC::GetViewportOrg() const
{
    POINT pt = {0, 0};
    ::GetViewportOrgEx(m_hDC, &pt);
    return CPoint(pt.x, pt.y);
}

// Returns the origin in force before the call, so that it can be passed back to restore it.
CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT pt = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &pt);
    return CPoint(pt.x, pt.y);
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT pt = {0, 0};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &pt);
    return CPoint(pt.x, pt.y);
}

CSize CDC::GetViewportExt() const
{
    SIZE size = {0, 0};
    ::GetViewportExtEx(m_hDC, &size);
    return CSize(size.cx, size.cy);
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE size = {0, 0};
    ::SetViewportExtEx(m_hDC, cx, cy, &size);
    return CSize(size.cx, size.cy);
}

CPoint CDC::GetWindowOrg() const
{
    POINT pt = {0, 0};
    ::GetWindowOrgEx(m_hDC, &pt);
    return CPoint(pt.x, pt.y);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT pt = {0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &pt);
    return CPoint(pt.x, pt.y);
}

CSize CDC::GetWindowExt() const
{
    SIZE size = {0, 0};
    ::GetWindowExtEx(m_hDC, &size);
    return CSize(size.cx, size.cy);
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE size = {0, 0};
    ::SetWindowExtEx(m_hDC, cx, cy, &size);
    return CSize(size.cx, size.cy);
}

// Scales a length, so origins are ignored, and abs keeps the sign of the input even when an axis
// is flipped. With window extent 200 and viewport extent 100, 50 device units become 50 * 200 /
// 100 = 100.
void CDC::DPtoLP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeWinExt.cx), abs(sizeVpExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeWinExt.cy), abs(sizeVpExt.cy));
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeVpExt.cx), abs(sizeWinExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeVpExt.cy), abs(sizeWinExt.cy));
}

CPoint CDC::GetCurrentPosition() const
{
    POINT pt = {0, 0};
    ::GetCurrentPositionEx(m_hDC, &pt);
    return CPoint(pt.x, pt.y);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT pt = {0, 0};
    ::MoveToEx(m_hDC, x, y, &pt);
    return CPoint(pt.x, pt.y);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // An opaque text call with no characters fills the rectangle with the background colour, so no
    // brush is created; the old colour is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left lines stop one short, leaving both shared corners to the second colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // A width of -1 fills leftwards from the outer edge: x = 10 and cx = 20 give left 30 and right
    // 29, which is column 29, the last one inside.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return CSize(size.cx, size.cy);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : NULL)
{
    Attach(::GetDC(m_hWnd));
}

// Detach supplies the handle to release and clears it in the same step, leaving CDC's destructor
// nothing to delete.
CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

// Covers the whole window with title bar and borders, not just the client area; a NULL pWnd means
// the screen.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : NULL)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
