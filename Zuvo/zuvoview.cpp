/*
 * Shows a design in a scrolling window by copying an 8-bit off-screen bitmap to the screen.
 * OnInitialUpdate makes the client DC that the drawer and the mapping share, OnSize rebuilds the
 * design and composition bitmaps to fit the window, and OnDraw copies the composition bitmap out.
 * Both bitmaps take their colours from the drawer's 256-entry table, so a change to it has to be
 * pushed into their DCs. The view also owns its commands in three slots, and deletes them under a
 * guard because a command's destructor may call back into the view.
 */
#include "Zuvo/zuvoview.h"

#include "Zuvo/bkimage.h"
#include "Zuvo/zuvodoc.h"
#include "commands/cmd.h"
#include "elements/rectd.h"
#include "output/dibutil.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

IMPLEMENT_DYNCREATE(CZuvoView, CMappedView)

BEGIN_MESSAGE_MAP(CZuvoView, CMappedView)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace
{
const UINT kMsgToolCommand = 1236; // a tool-box button, routed by the main frame to the view
const UINT kSelectTool = 17020;

// The sixteen fixed colours of entries 240-255 (red in the low byte).
const COLORREF kFixedColours[16] = {
    RGB(0, 0, 0),       RGB(255, 255, 0),   RGB(128, 128, 0),   RGB(255, 0, 0),
    RGB(128, 0, 0),     RGB(255, 0, 255),   RGB(255, 0, 128),   RGB(0, 0, 255),
    RGB(0, 0, 128),     RGB(0, 255, 255),   RGB(0, 255, 0),     RGB(192, 192, 192),
    RGB(207, 200, 207), RGB(208, 215, 208), RGB(224, 231, 224), RGB(255, 255, 255)};

// Moves one colour channel towards the background: fade 1 gives c and fade 0 gives the background.
// With c 200, background 255 and fade 0.5 the sum is 227.5, cut to 227.
int fadeChannel(int c, int background, float fade)
{
    // The test below is written as a negated comparison so that a NaN also ends as 0.
    double v = std::trunc((c - background) * (double)fade + background);
    if (!(v >= 0))
        return 0;
    return v > 255 ? 255 : (int)v;
}
} // namespace

CZuvoView::CZuvoView()
    : m_nCurrentColor(0), m_pDesignBitmap(NULL), m_pCompositionBitmap(NULL), m_pCompositionDC(new CDC),
      m_pDesignDC(new CDC), m_pClientDC(NULL), m_pSecondFeedbackList(new CDudList),
      m_pFeedbackList(new CDudList), m_pColorBar(NULL), m_nToolFlag(0), m_pTempTool(NULL),
      m_pCurrentCmd(NULL), m_pHandleCmd(NULL), m_pKnotHandles(NULL), m_nKnotHandles(0), m_bBackBufferValid(1),
      m_wViewFlags(0), m_bViewMode(0), m_wDisplayOptions(2), m_wStitchStyle(256), m_wDisplayMode(6),
      m_nRulerCorner(2), m_rulerOrigin(0, 0), m_dDesignHeight(100.0), m_dDesignWidth(100.0), m_fFade(1.0f),
      m_nStitchPointFlag(0), m_nImageOnly(0), m_nAxisLock(0), m_nPartialRepaint(0), m_nCrossHidden(0),
      m_partialRect(0, 0, 0, 0), m_bKeyDrag(0), m_pRealistic(NULL)
{
    memset(&m_grid, 0, sizeof m_grid);
    m_nReserved[0] = m_nReserved[1] = 255;
    m_nScratch[0] = m_nScratch[1] = 0;
    memset(m_drawer.m_colorTable, 0, sizeof m_drawer.m_colorTable);
    // These sixteen entries must be in place before entry 255 is read as the background just
    // below.
    memcpy(&m_drawer.m_colorTable[240], kFixedColours, sizeof kFixedColours);
    m_drawer.m_pOwnerView = this;
    m_backgroundCopy = m_drawer.m_colorTable[255];
    for (CPoint& p : m_handles)
        p = CPoint(-1024, 0);
    m_hSavedCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    m_hCursor = m_hSavedCursor;
    m_axisLockPoint[0] = m_axisLockPoint[1] = 0;
    m_crossPosition[0] = m_crossPosition[1] = -10000.0f;
    for (double& v : m_lastPositions)
        v = -1024.0;
}

// Teardown runs from users to resources: the commands go while the feedback lists, DCs and bitmaps
// still exist, since their destructors may use the view.
CZuvoView::~CZuvoView()
{
    m_bKeyDrag = 0;
    delete m_pClientDC;
    m_pClientDC = NULL;
    // The drawer borrowed the client DC deleted above, so its pointer is dropped before any
    // command destructor runs.
    m_drawer.SetDC(NULL);
    DeleteCommands(7);
    delete m_pSecondFeedbackList;
    delete m_pFeedbackList;
    // The DCs go before the bitmaps selected into them.
    m_pCompositionDC->DeleteDC();
    m_pDesignDC->DeleteDC();
    delete m_pCompositionBitmap;
    delete m_pDesignBitmap;
    delete m_pCompositionDC;
    delete m_pDesignDC;
    SetCursor(m_hSavedCursor);
    ReleaseKnotHandles();
}

CZuvoDoc* CZuvoView::GetDocument() const
{
    return DYNAMIC_DOWNCAST(CZuvoDoc, m_pDocument);
}

// The size is held twice, here and as the mapping's extent; setting it through this method keeps
// the two equal. Nothing is repainted.
void CZuvoView::SetDesignSize(double width, double height)
{
    m_dDesignWidth = width;
    m_dDesignHeight = height;
    GetMapping()->m_designExtent = CPointD(width, height);
}

void CZuvoView::GetDesignSize(double* width, double* height)
{
    *width = m_dDesignWidth;
    *height = m_dDesignHeight;
}

void CZuvoView::GetRulerOrigin(int* corner, CPointD* offset)
{
    *corner = m_nRulerCorner;
    *offset = m_rulerOrigin;
}

void CZuvoView::LayoutParentFrame()
{
    if (m_hWnd == NULL)
        return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
}

// The pointer and count are reset together, so a second call finds nothing to free.
void CZuvoView::ReleaseKnotHandles()
{
    delete[] m_pKnotHandles;
    m_pKnotHandles = NULL;
    m_nKnotHandles = 0;
}

// --- Commands ------------------------------------------------------------------------------

int CZuvoView::DeleteCommands(int flags)
{
    // Each slot still points to its command while the destructor runs: a command's destructor
    // may ask the view about it.
    if ((flags & 4) && m_pHandleCmd != NULL && m_pHandleCmd != m_pDeleting) {
        destroyCommand(m_pHandleCmd);
        m_pHandleCmd = NULL;
    }
    // The flags add up: 4 is the handle command, 1 the temporary tool, 2 the current command, so 7
    // empties the three slots in that order. A command already being destroyed is skipped,
    // otherwise a call from its own destructor would delete it twice.
    if ((flags & 1) && m_pTempTool != NULL && m_pTempTool != m_pDeleting) {
        destroyCommand(m_pTempTool);
        m_pTempTool = NULL;
    }
    if ((flags & 2) && m_pCurrentCmd != NULL && m_pCurrentCmd != m_pDeleting) {
        destroyCommand(m_pCurrentCmd);
        m_pCurrentCmd = NULL;
    }
    return 0;
}

// Marks the command as being destroyed while its destructor runs. The earlier mark is put back
// afterwards because deletions can nest: if A's destructor deletes B, the mark goes A, B, then A
// again.
void CZuvoView::destroyCommand(CCmd* cmd)
{
    CCmd* previous = m_pDeleting;
    m_pDeleting = cmd;
    delete cmd;
    m_pDeleting = previous;
}

void CZuvoView::SetViewMode(int mode)
{
    // A handle command whose own destructor is running (it gives back the mode it saved) is not
    // dropped a second time.
    if (mode != 0 && m_pHandleCmd != NULL && m_pHandleCmd != m_pDeleting) {
        // Read before the deletion, which frees the object that answers.
        BOOL persistent = m_pHandleCmd->IsPersistent();
        DeleteCommands(4);
        if (persistent && m_hWnd != NULL)
            InvalidateRect(NULL, FALSE);
    }
    // Stored last, so the requested mode wins over one that the handle command's destructor gave
    // back.
    m_bViewMode = (BYTE)mode;
}

// --- Colours -------------------------------------------------------------------------------

void CZuvoView::tableToRgb(BYTE* rgb) const
{
    for (int i = 0; i < 256; i++) {
        COLORREF c = m_drawer.m_colorTable[i];
        rgb[3 * i] = GetRValue(c);
        rgb[3 * i + 1] = GetGValue(c);
        rgb[3 * i + 2] = GetBValue(c);
    }
}

// Refills the table by ranges: 0-31 from the document's threads, 32-239 from the first 208 palette
// colours of the design data. Entries 240-255 are left alone. A nonzero argument loads the image
// colours unfaded; zero fades them, and without a background image leaves 32-239 as they were.
void CZuvoView::UpdateColorTable(int keepImageColours)
{
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL)
        return;
    COLORREF* table = m_drawer.m_colorTable;
    if (ThreadColor* threads = doc->GetColorTable())
        for (int i = 0; i < 32; i++)
            table[i] = threads[i].rgb;
    BYTE palette[768] = {0};
    dsgGetPalette(doc->GetDesignData(), 0, 256, palette);
    if (keepImageColours) {
        for (int i = 0; i < 208; i++)
            table[32 + i] = RGB(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
        m_fFade = 1.0f;
    } else if (doc->GetBkImage() != NULL) {
        // Fading starts from the design's palette, not from the table, so repeated calls do not
        // fade the colours further each time.
        COLORREF b = table[255];
        for (int i = 0; i < 208; i++)
            table[32 + i] = RGB(fadeChannel(palette[3 * i], GetRValue(b), m_fFade),
                                fadeChannel(palette[3 * i + 1], GetGValue(b), m_fFade),
                                fadeChannel(palette[3 * i + 2], GetBValue(b), m_fFade));
    }
    // Pixels hold table indexes, so a new table recolours the bitmaps without redrawing them. The
    // window shows it only at its next repaint, which the caller must request.
    BYTE rgb[768];
    tableToRgb(rgb);
    if (m_pDesignBitmap != NULL && m_pDesignDC->m_hDC != NULL)
        dibSetDcColorTable(m_pDesignDC->m_hDC, 0, 256, rgb);
    if (m_pCompositionBitmap != NULL && m_pCompositionDC->m_hDC != NULL)
        dibSetDcColorTable(m_pCompositionDC->m_hDC, 0, 256, rgb);
}

// Entry 255 is restored before the update. The argument 1 also sets the fade back to 1.
void CZuvoView::ResetColorTable()
{
    memcpy(&m_drawer.m_colorTable[240], kFixedColours, sizeof kFixedColours);
    UpdateColorTable(1);
}

// Returns the previous cursor so that the caller can put it back later.
HCURSOR CZuvoView::SetViewCursor(HCURSOR cursor)
{
    HCURSOR previous = m_hCursor;
    m_hCursor = cursor;
    SetCursor(cursor);
    return previous;
}

void CZuvoView::AddFeedbackElement(CElement* element)
{
    if (element != NULL)
        m_pFeedbackList->AddTail(element);
}

void CZuvoView::AddSecondFeedbackElement(CElement* element)
{
    if (element != NULL)
        m_pSecondFeedbackList->AddTail(element);
}

// --- Window --------------------------------------------------------------------------------

int CZuvoView::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

void CZuvoView::OnInitialUpdate()
{
    m_drawer.m_pOwnerView = this;
    // Frees the DC of an earlier initial update; the drawer and the mapping are then both pointed
    // at the new one.
    delete m_pClientDC;
    m_pClientDC = new CClientDC(this);
    m_drawer.SetDC(m_pClientDC);
    GetMapping()->m_pDC = m_pClientDC;

    CRect client;
    GetClientRect(&client);
    SetScrollSizes(MM_TEXT, CSize(client.Width(), client.Height()));
    ResetColorTable();

    CZuvoDoc* doc = GetDocument();
    CDudList* guides = doc != NULL ? doc->GetAuxList() : NULL;
    // The design frame is expected at the head of the auxiliary list, its right and top edges
    // serving as width and height. With no such frame the size stays as it was.
    if (guides != NULL && !guides->IsEmpty())
        if (CRectD* frame = DYNAMIC_DOWNCAST(CRectD, guides->GetHead()))
            SetDesignSize(frame->right, frame->top);

    // The selection tool becomes the current command through the main frame's routing.
    CWnd* main = AfxGetMainWnd();
    if (main != NULL && main->m_hWnd != NULL)
        main->SendMessage(kMsgToolCommand, 0, kSelectTool);

    // SendMessage returns only after the message is handled, so this clears the flag after the
    // tool change.
    m_nToolFlag = 0;
    CScrollView::OnInitialUpdate();
}

void CZuvoView::OnZoomFit()
{
    GetMapping()->ZoomToFit();
}

// Replaces a buffer. The old DC goes first because GDI does not delete a bitmap that is still
// selected into one; the CDC object itself is reused.
void CZuvoView::makeBuffer(CDC** dc, CBitmap** bitmap, int width, int height)
{
    (*dc)->DeleteDC();
    delete *bitmap;
    *bitmap = NULL;
    BYTE rgb[768];
    tableToRgb(rgb);
    HBITMAP section = dibCreate8Bit(width, height, rgb, 256, 255);
    (*dc)->CreateCompatibleDC(m_pClientDC);
    *bitmap = new CBitmap;
    // A section that cannot be made leaves an empty bitmap object: blits then copy nothing.
    if (section != NULL) {
        (*bitmap)->Attach(section);
        (*dc)->SelectObject(*bitmap);
    }
}

void CZuvoView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    if (GetMapping()->m_fitPending)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() == 0 && client.Height() == 0)
        return;
    // Rounds up to the next multiple of 4, adding 1 to 4 pixels: 801 and 800 both give 804. Rows
    // of an 8-bit DIB are aligned to 4 bytes, so they need no padding.
    int width = client.Width() + 4 - client.Width() % 4;
    makeBuffer(&m_pDesignDC, &m_pDesignBitmap, width, client.Height());
    GetMapping()->Prepare(this);
    GetMapping()->UpdateClipBox();
    makeBuffer(&m_pCompositionDC, &m_pCompositionBitmap, width, client.Height());
    InvalidateDesignRect(NULL);
}

void CZuvoView::renderAll()
{
    for (CBitmap* bitmap : {m_pDesignBitmap, m_pCompositionBitmap}) {
        if (bitmap == NULL || bitmap->m_hObject == NULL)
            continue;
        // GetObject fills a whole DIBSECTION only for a DIB section, so another kind of bitmap is
        // skipped here.
        DIBSECTION info;
        if (GetObjectA((HBITMAP)bitmap->m_hObject, sizeof info, &info) != sizeof info ||
            info.dsBm.bmBits == NULL)
            continue;
        // One byte is one pixel, so this sets every pixel to table entry 255. The height can be
        // negative for a top-down bitmap, hence abs.
        memset(info.dsBm.bmBits, 255, (size_t)info.dsBm.bmWidthBytes * std::abs(info.dsBm.bmHeight));
    }
}

void CZuvoView::InvalidateDesignRect(CRectD*)
{
    if (m_hWnd == NULL || GetDocument() == NULL || m_pCompositionBitmap == NULL)
        return;
    // GDI may still hold batched drawing; it must finish before the bitmap memory is written
    // directly.
    GdiFlush();
    renderAll();
    InvalidateRect(NULL, FALSE);
}

void CZuvoView::ShowFeedback()
{
    if (m_hWnd == NULL || m_pCompositionBitmap == NULL)
        return;
    InvalidateRect(NULL, FALSE);
}

void CZuvoView::OnDraw(CDC* pDC)
{
    CViewMapping* mapping = GetMapping();
    if (mapping->m_fitPending) {
        mapping->Prepare(this);
        mapping->UpdateClipBox();
    }
    if (m_pCompositionBitmap == NULL || pDC == NULL)
        return;
    if (!m_bBackBufferValid) {
        renderAll();
        // Set before the layout call, so that a repaint caused by the layout does not refill the
        // buffers again.
        m_bBackBufferValid = 1;
        LayoutParentFrame();
    }
    CRect client;
    GetClientRect(&client);
    CPoint origin = mapping->GetClipOrigin();
    if (!m_nPartialRepaint) {
        pDC->BitBlt(origin.x, origin.y, client.Width(), client.Height(), m_pCompositionDC, 0, 0, SRCCOPY);
    } else {
        // The partial rectangle's right and bottom edges are inclusive, hence the + 1: left 10 and
        // right 19 copy 10 columns.
        const CRect& r = m_partialRect;
        pDC->BitBlt(origin.x + r.left, origin.y + r.top, r.right - r.left + 1, r.bottom - r.top + 1,
                    m_pCompositionDC, r.left, r.top, SRCCOPY);
    }
}
