// The motif design window: mapping, the two bitmaps and their drawing, the dialog's caption,
// status pane, name edit and colour box, the zoom and mirror commands and the motif's setting.
#include "editors/motif/moteditwnd.h"

#include <commctrl.h>
#include <cstdio>
#include <cstring>

#include "Zuvo/res/resource.h"
#include "editors/motif/editorbasedlg.h"
#include "editors/motif/motcanvasmath.h"
#include "editors/motif/moteditaerial.h"
#include "editors/motif/moteditcmd.h"
#include "editors/motif/moteditcmdsti.h"
#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditframe.h"
#include "editors/motif/moteditsizectl.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/pattern/patcanvasmath.h"
#include "editors/pattern/pateditwnd.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/stitypes.h"
#include "interfacetool/rulerbar.h"
#include "ornaments/motifcurrent.h"
#include "platform/designoptions.h"
#include "platform/mfc/afxext.h"
#include "platform/mfc/winapp.h"

namespace
{

// The image palette's entry (red in the low byte) as a colour reference.
COLORREF imageColour(int index)
{
    // An index outside the table falls back to the last entry, the one Render also uses for the
    // canvas background.
    if (index < 0 || index > 255)
        index = 255;
    const uint32_t v = palGetImagePalette()[index];
    return RGB(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// The motif palette's entry as a colour reference (entries beyond 255 read as 255).
COLORREF motifColour(const MotifDoc* m, UINT index)
{
    // Three bytes per entry, so entry 2 occupies bytes 6 to 8. The index is unsigned: a negative
    // number passed in arrives as a huge one and is clamped as well.
    const UINT i = index > 255 ? 255 : index;
    return RGB(m->m_Palette[i * 3], m->m_Palette[i * 3 + 1], m->m_Palette[i * 3 + 2]);
}

void fill(HDC dc, COLORREF colour, int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    patFillRect(dc, colour, r);
}

// A 32-bit top-down DIB section, or null for an empty size.
HBITMAP newBitmap(int w, int h)
{
    // A minimised window reports a size of 0 x 0. The null handle is a normal state, and Render
    // and Compose test for it before drawing.
    if (w <= 0 || h <= 0)
        return NULL;
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = NULL;
    // The pixel memory belongs to the bitmap, so the bits pointer can be dropped; the caller
    // releases everything with DeleteObject.
    return CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
}

// The element's knots, or null.
CPointD* knotsOf(CElement* e, int* n)
{
    *n = 0;
    // The run-time class test is what makes the cast valid. Elements of other classes report no
    // knots, with *n already set to 0.
    return e != NULL && e->IsKindOf(RUNTIME_CLASS(CPly)) ? ((CPly*)e)->GetKnots(n) : NULL;
}

// A polyline through the knots in the DC's pen; closed back to the first knot when asked.
void drawKnots(HDC dc, const CMotEditDesignWnd* w, const CPointD* knots, int n, bool closed)
{
    if (knots == NULL || n < 1)
        return;
    // Knots are stored in design millimetres and mapped one by one, so the same list draws
    // correctly at whatever zoom and scroll the window has now.
    CPoint first = w->DesignToClient(knots[0]);
    MoveToEx(dc, first.x, first.y, NULL);
    for (int i = 1; i < n; i++) {
        CPoint p = w->DesignToClient(knots[i]);
        LineTo(dc, p.x, p.y);
    }
    if (closed)
        LineTo(dc, first.x, first.y);
    if (n == 1)
        SetPixel(dc, first.x, first.y, GetDCPenColor(dc));
}

// The text of a file path's name: no folder, no extension.
void baseName(const char* path, char* out, size_t size)
{
    // The folder is removed before the dot is searched for, so a dot in a folder name does no
    // harm: "a.b\rose" gives "rose", as does "work\rose.mot". A name longer than the buffer is
    // cut.
    const char* slash = std::strrchr(path, '\\');
    const char* name = slash != NULL ? slash + 1 : path;
    std::snprintf(out, size, "%s", name);
    char* dot = std::strrchr(out, '.');
    if (dot != NULL)
        *dot = 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CMotEditDesignWnd, CWnd)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_KEYDOWN()
ON_COMMAND(kMotMenuZoomIn, OnZoomIn)
ON_COMMAND(kMotMenuZoomOut, OnZoomOut)
ON_COMMAND(kMotMenuZoom1, OnZoom1)
ON_COMMAND(kMotMenuZoom2, OnZoom2)
ON_COMMAND(kMotMenuZoom4, OnZoom4)
ON_COMMAND(kMotMenuZoomFit, OnZoomFit)
ON_COMMAND(kMotMenuMirrorH, OnMirrorHorizontal)
ON_COMMAND(kMotMenuMirrorV, OnMirrorVertical)
ON_COMMAND(kMotMenuAddStitches, OnAddStitches)
ON_COMMAND(kMotMenuRemoveStitches, OnRemoveStitches)
ON_COMMAND(kMotMenuInsertStitches, OnInsertStitches)
ON_COMMAND(kMotMenuSeparateStitches, OnSeparateStitches)
ON_MESSAGE(kMotMsgSetMotif, OnSetMotif)
ON_MESSAGE(kMotMsgPreview, OnPreview)
ON_MESSAGE(kMotMsgPressButton, OnPressButton)
ON_MESSAGE(kMotMsgRender, OnRender)
ON_MESSAGE(kMotMsgCompose, OnCompose)
ON_MESSAGE(kMotMsgCursor, OnCursor)
END_MESSAGE_MAP()

CMotEditDesignWnd::CMotEditDesignWnd()
    : m_pMotif(NULL), m_hLayer(NULL), m_hDisplay(NULL), m_pointer(-1000, -1000), m_nCursorId(kMotCursorArrow)
{
}

CMotEditDesignWnd::~CMotEditDesignWnd()
{
    // Does nothing after a normal OnDestroy, because deleteBitmaps clears the handles it has
    // released.
    deleteBitmaps();
}

CMotEditDesignWnd* CMotEditDesignWnd::FromHandleDesign(HWND window)
{
    // The permanent map holds only windows with an attached object, so a plain window handle gives
    // null, and so does an object of another class.
    return window != NULL ? dynamic_cast<CMotEditDesignWnd*>(CWnd::FromHandlePermanent(window)) : NULL;
}

HWND CMotEditDesignWnd::GetDialog() const
{
    // The dialog is two levels up: this window's parent is the frame, and the frame's parent is
    // the dialog. Callers must accept null, which comes back when either level is absent.
    HWND frame = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    return frame != NULL ? ::GetParent(frame) : NULL;
}

HWND CMotEditDesignWnd::GetDialogItem(int id) const
{
    HWND dialog = GetDialog();
    return dialog != NULL ? ::GetDlgItem(dialog, id) : NULL;
}

void CMotEditDesignWnd::clientSize(int* cw, int* ch) const
{
    // The size stays 0 x 0 while there is no window, so callers get defined numbers at all times.
    RECT r = {0, 0, 0, 0};
    if (m_hWnd != NULL)
        ::GetClientRect(m_hWnd, &r);
    *cw = r.right - r.left;
    *ch = r.bottom - r.top;
}

namespace
{
MotCanvasView viewOf(const MotifDoc* m)
{
    // A copy of the values at this moment. Code that changes the zoom or scroll must build a new
    // view afterwards, as the mapping methods do by calling this each time.
    return MotCanvasView{m->m_dWidth, m->m_dHeight, m->m_dZoom, m->m_dScrollX, m->m_dScrollY};
}
} // namespace

CPoint CMotEditDesignWnd::GetOrigin() const
{
    if (m_pMotif == NULL)
        return CPoint(kMotNoPoint, kMotNoPoint);
    // The origin depends on the client size as well as on the view, so it is worked out anew for
    // each mapping instead of being stored. Both mapping directions use it and therefore agree.
    int cw, ch;
    clientSize(&cw, &ch);
    MotCanvasPoint o = motCanvasOrigin(viewOf(m_pMotif), cw, ch);
    return CPoint(o.x, o.y);
}

CPoint CMotEditDesignWnd::DesignToClient(double x, double y) const
{
    if (m_pMotif == NULL)
        return CPoint(kMotNoPoint, kMotNoPoint);
    CPoint o = GetOrigin();
    MotCanvasPoint p = motCanvasToClient(viewOf(m_pMotif), MotCanvasPoint{o.x, o.y}, x, y);
    return CPoint(p.x, p.y);
}

CPointD CMotEditDesignWnd::ClientToDesign(int x, int y) const
{
    if (m_pMotif == NULL)
        return CPointD(kMotNoPoint, kMotNoPoint);
    // The reverse of DesignToClient with the same view and origin. SetZoom relies on this to find
    // the design point under the window's centre.
    CPoint o = GetOrigin();
    double dx, dy;
    motCanvasToDesign(viewOf(m_pMotif), MotCanvasPoint{o.x, o.y}, x, y, &dx, &dy);
    return CPointD(dx, dy);
}

void CMotEditDesignWnd::deleteBitmaps()
{
    // A bitmap can't be deleted while it is selected into a device context, which is why Render
    // and Compose select the old bitmap back before they finish.
    if (m_hLayer != NULL)
        DeleteObject(m_hLayer);
    if (m_hDisplay != NULL)
        DeleteObject(m_hDisplay);
    // Clearing both handles makes a repeated call harmless and tells the drawing methods that
    // there is nothing to draw on.
    m_hLayer = m_hDisplay = NULL;
}

void CMotEditDesignWnd::OnDestroy()
{
    CWnd::OnDestroy();
    deleteBitmaps();
}

void CMotEditDesignWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Both bitmaps must match the client area, so they are replaced on each size change. The new
    // ones hold no drawing yet; the frame is told afterwards, when they are in place.
    deleteBitmaps();
    m_hLayer = newBitmap(cx, cy);
    m_hDisplay = newBitmap(cx, cy);
    HWND frame = ::GetParent(m_hWnd);
    if (frame != NULL)
        ::SendMessageA(frame, kMotMsgUpdateView, 0, (LPARAM)m_pMotif);
}

BOOL CMotEditDesignWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased. OnPaint copies a bitmap covering the client area, and
    // erasing first would only flicker.
    return TRUE;
}

void CMotEditDesignWnd::OnPaint()
{
    int cw, ch;
    clientSize(&cw, &ch);
    // Painting only copies the finished display bitmap. A change to the motif becomes visible
    // after Render, or after Compose for the parts drawn on top.
    patPaintBitmap(m_hWnd, m_hDisplay, cw, ch);
}

BOOL CMotEditDesignWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    // The program's own cursors are tried first, then the system's under the same number. Cursors
    // loaded this way are shared and need no release.
    HCURSOR c = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nCursorId));
    if (c == NULL)
        c = LoadCursorA(NULL, MAKEINTRESOURCEA(m_nCursorId));
    ::SetCursor(c);
    // TRUE ends the processing of the message, so the window class's cursor does not replace this
    // one.
    return TRUE;
}

LRESULT CMotEditDesignWnd::Render(WPARAM, LPARAM)
{
    // Drawing is split in two. The canvas and the motif's elements go into the layer bitmap here,
    // then Compose copies the layer and adds what changes often. After a change to the elements
    // this method is needed; for rubber bands, handles or the pointer Compose is enough.
    int cw, ch;
    clientSize(&cw, &ch);
    if (m_hLayer != NULL) {
        HDC dc = CreateCompatibleDC(NULL);
        HGDIOBJ oldBitmap = SelectObject(dc, m_hLayer);
        MotifDoc* m = m_pMotif;
        fill(dc, m != NULL ? imageColour(255) : GetSysColor(COLOR_BTNFACE), 0, 0, cw, ch);
        if (m != NULL) {
            const double f = kMotPixelsPerMm * m->m_dZoom;
            // Design y grows upwards while client y grows downwards: a is the bottom left corner,
            // b the top left, c the top right and d the bottom right. The outline is pushed one
            // pixel outwards, so it does not cover the canvas.
            const CPoint a = DesignToClient(0, 0), b = DesignToClient(0, m->m_dHeight),
                         c = DesignToClient(m->m_dWidth, m->m_dHeight), d = DesignToClient(m->m_dWidth, 0);
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
            POINT outline[5] = {{a.x - 1, a.y + 1},
                                {b.x - 1, b.y - 1},
                                {c.x + 1, c.y - 1},
                                {d.x + 1, d.y + 1},
                                {a.x - 1, a.y + 1}};
            Polyline(dc, outline, 5);
            // Two strips in the face colour form a shadow. One lies below the canvas, 4 pixels
            // high and shifted 8 to the right; the other lies to its right, 6 pixels wide and
            // starting 6 lower. Their lengths are the canvas sides in pixels at the current zoom.
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            fill(dc, face, a.x + 8, a.y + 2, a.x + 8 + patCanvasTrunc(f * m->m_dWidth), a.y + 6);
            fill(dc, face, c.x + 2, c.y + 6, c.x + 8, c.y + 6 + patCanvasTrunc(f * m->m_dHeight));
            const bool knots = m->m_bKnotMode != 0;
            for (POSITION pos = m->m_pElements != NULL ? m->m_pElements->GetHeadPosition() : NULL;
                 pos != NULL;) {
                CElement* e = (CElement*)m->m_pElements->GetNext(pos);
                if (e == NULL || !e->IsKindOf(RUNTIME_CLASS(CMotPly)))
                    continue;
                CMotPly* ply = (CMotPly*)e;
                int n = 0;
                CPointD* k = ply->GetKnots(&n);
                HPEN pen = CreatePen(PS_SOLID, 1, motifColour(m, ply->GetColor()));
                SelectObject(dc, pen);
                drawKnots(dc, this, k, n, false);
                // The stock pen goes back in first, because a pen that is still selected can't be
                // deleted.
                SelectObject(dc, GetStockObject(BLACK_PEN));
                DeleteObject(pen);
                // The square runs from p - r up to p + r + 1, so r = 1 gives 3 pixels and r = 2
                // gives 5. Only selected elements in knot mode get the larger squares.
                const int r = knots && ply->IsSelected() ? 2 : 1;
                const int* marks = ply->GetMarks();
                for (int i = 0; k != NULL && i < n; i++) {
                    CPoint p = DesignToClient(k[i]);
                    // An element may have no mark list, in which case all its knots take the
                    // ordinary colour.
                    const bool marked = marks != NULL && marks[i] == 1;
                    fill(dc, imageColour(marked ? 245 : 249), p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
                }
            }
            SelectObject(dc, oldPen);
        }
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
    }
    // Called even without a layer; Compose then returns at once, while the other windows below are
    // still brought up to date.
    Compose();
    // Posted, not sent: the list and the overview redraw when their messages are handled, without
    // holding up this window.
    HWND list = GetDialogItem(kMotIdList), overview = GetDialogItem(kMotIdOverview);
    if (list != NULL)
        ::PostMessageA(list, kMotMsgRender, 0, 0);
    if (overview != NULL)
        ::PostMessageA(overview, kMotMsgRender, 0, 0);
    HWND status = GetDialogItem(kMotIdStatusBar);
    HWND name = status != NULL ? ::FindWindowExA(status, NULL, "Edit", NULL) : NULL;
    if (name != NULL)
        ::SetWindowTextA(name, m_pMotif != NULL ? m_pMotif->m_szFileName : "");
    return 0;
}

LRESULT CMotEditDesignWnd::Compose(WPARAM, LPARAM)
{
    if (m_hDisplay == NULL || m_hLayer == NULL)
        return 0;
    int cw, ch;
    clientSize(&cw, &ch);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ oldDisplay = SelectObject(dc, m_hDisplay);
    // Copying the layer over the whole display wipes the previous bands, handles and cross hair,
    // so they need no erasing of their own. The layer itself is only read here.
    patBlitBitmap(dc, m_hLayer, cw, ch);
    MotifDoc* m = m_pMotif;
    if (m != NULL && m->m_pStitches != NULL) {
        for (POSITION pos = m->m_pStitches->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)m->m_pStitches->GetNext(pos);
            int n = 0;
            CPointD* k = knotsOf(e, &n);
            if (k == NULL)
                continue;
            // Rubber bands are dotted; a dotted pen must be 1 pixel wide.
            HPEN pen = CreatePen(e->GetPenStyle(), 1, imageColour((int)e->GetColor()));
            HGDIOBJ old = SelectObject(dc, pen);
            // Lets the drawing underneath show through the gaps of a dotted pen.
            SetBkMode(dc, TRANSPARENT);
            // The kind bit 0x0008 decides whether the line runs back to its first knot.
            drawKnots(dc, this, k, n, (e->GetKind() & 0x0008) != 0);
            SelectObject(dc, old);
            DeleteObject(pen);
        }
    }
    if (m != NULL && m->m_pSelection != NULL && m->m_bHandlesShown)
        DrawHandles(dc, GetListBounds(m->m_pSelection));
    // The pointer is held in design coordinates, so the cross hair stays on the same spot of the
    // motif when the view changes. It is drawn last and lies over everything else.
    if (m != NULL)
        patDrawCrossHair(dc, DesignToClient(m_pointer), cw, ch);
    SelectObject(dc, oldDisplay);
    DeleteDC(dc);
    // Updating at once shows the new picture before this returns, instead of waiting until the
    // message queue is empty. No erasing is requested, since the bitmap covers the area.
    if (m_hWnd != NULL) {
        ::InvalidateRect(m_hWnd, NULL, FALSE);
        ::UpdateWindow(m_hWnd);
    }
    return 0;
}

void CMotEditDesignWnd::DrawHandles(HDC dc, const CRectD& box)
{
    if (m_pMotif == NULL)
        return;
    // Knot mode gives the handles another colour. The mapping is passed in as a function, so the
    // shared drawing code needs to know nothing about this window's view.
    const COLORREF colour = imageColour(m_pMotif->m_bKnotMode ? 251 : 240);
    patDrawHandles(dc, box, m_pMotif->m_bRotateHandles, m_pMotif->m_SelCenter, colour,
                   kMotPixelsPerMm * m_pMotif->m_dZoom,
                   [this](const CPointD& p) { return DesignToClient(p); });
}

void CMotEditDesignWnd::SetZoom(double zoom)
{
    if (m_pMotif == NULL || !motZoomUsable(zoom))
        return;
    int cw, ch;
    clientSize(&cw, &ch);
    // The design point at the window's centre is taken before and after the new zoom, and the
    // scroll makes up the difference. If the centre read x = 20 before and 15 after, m_dScrollX
    // grows by 5. The y sign is opposite because design y points up. Setting the zoom between the
    // two readings is essential.
    const CPointD p1 = ClientToDesign(cw / 2, ch / 2);
    m_pMotif->m_dZoom = zoom;
    const CPointD p2 = ClientToDesign(cw / 2, ch / 2);
    m_pMotif->m_dScrollX -= p2.x - p1.x;
    m_pMotif->m_dScrollY += p2.y - p1.y;
    HWND frame = ::GetParent(m_hWnd);
    if (frame != NULL)
        ::SendMessageA(frame, kMotMsgUpdateView, 0, (LPARAM)m_pMotif);
}

void CMotEditDesignWnd::ZoomIn()
{
    if (m_pMotif == NULL)
        return;
    int cw, ch;
    clientSize(&cw, &ch);
    const double z = motZoomInStep(viewOf(m_pMotif), cw, ch);
    // A step that is not above 0 means there is no further zoom to go to, and the view stays as it
    // is.
    if (z > 0)
        SetZoom(z);
}

void CMotEditDesignWnd::ZoomOut()
{
    if (m_pMotif == NULL)
        return;
    const double z = motZoomOutStep(viewOf(m_pMotif));
    if (z > 0)
        SetZoom(z);
}

void CMotEditDesignWnd::ZoomFit()
{
    if (m_pMotif == NULL)
        return;
    int cw, ch;
    clientSize(&cw, &ch);
    // Looks only at the canvas and client sizes; the present zoom and scroll play no part in the
    // result.
    const double z = motZoomToFit(m_pMotif->m_dWidth, m_pMotif->m_dHeight, cw, ch);
    if (z > 0)
        SetZoom(z);
}

void CMotEditDesignWnd::OnZoomIn()
{
    ZoomIn();
}

void CMotEditDesignWnd::OnZoomOut()
{
    ZoomOut();
}

void CMotEditDesignWnd::OnZoom1()
{
    SetZoom(1.0);
}

void CMotEditDesignWnd::OnZoom2()
{
    SetZoom(2.0);
}

void CMotEditDesignWnd::OnZoom4()
{
    SetZoom(4.0);
}

void CMotEditDesignWnd::OnZoomFit()
{
    ZoomFit();
}

void CMotEditDesignWnd::Mirror(int horizontal)
{
    if (m_pMotif == NULL || m_pMotif->m_pSelection == NULL)
        return;
    // Comes after the test for a selection and before the first element changes, so a command with
    // nothing to do adds no undo step.
    m_pMotif->PushUndo();
    // Measured once, before the loop. All elements are turned over within the same box and so keep
    // their arrangement; a box for each element would flip each one in place.
    CRectD box = GetListBounds(m_pMotif->m_pSelection);
    // A box 20 wide and 8 high gives (-20, 0) for horizontal and (0, -8) for vertical. The zero
    // leaves the other direction unchanged.
    const CPointD growth = horizontal ? CPointD(-box.Width(), 0) : CPointD(0, -box.Height());
    for (POSITION pos = m_pMotif->m_pSelection->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)m_pMotif->m_pSelection->GetNext(pos);
        if (e == NULL)
            continue;
        // Each element starts from a fresh transformation, so the mirroring of one does not add to
        // that of the next.
        CDudGl gl;
        gl.PushMatrix();
        gl.ScaleRectBy(growth, growth, &box);
        e->ApplyGl(&gl, NULL);
        gl.PopMatrix();
    }
    Render();
}

void CMotEditDesignWnd::OnMirrorHorizontal()
{
    Mirror(1);
}

void CMotEditDesignWnd::OnMirrorVertical()
{
    Mirror(0);
}

void CMotEditDesignWnd::FitCanvasToContent()
{
    MotifDoc* m = m_pMotif;
    if (m == NULL || m->m_pElements == NULL)
        return;
    // The bounds must be taken before anything moves. With content from x = 12 to 40 the width
    // becomes 28 plus two margins, and the offset, the margin minus 12, brings the left edge
    // exactly onto the margin.
    const CRectD box = GetListBounds(m->m_pElements);
    m->m_dWidth = box.Width() + 2 * kMotContentMargin;
    m->m_dHeight = box.Height() + 2 * kMotContentMargin;
    const CPointD offset(kMotContentMargin - box.left, kMotContentMargin - box.bottom);
    for (POSITION pos = m->m_pElements->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)m->m_pElements->GetNext(pos);
        if (e != NULL)
            e->Move(offset, NULL);
    }
    // The selection centre is a separate point in design coordinates and has to move with the
    // elements, or the handles would turn about the old place.
    m->m_SelCenter = m->m_SelCenter + offset;
    // The zoom value does not change, so the scroll stays put; the call serves to send the frame
    // its update message for the new canvas size.
    SetZoom(m->m_dZoom);
}

void CMotEditDesignWnd::ShowStitchCount()
{
    // Without a motif the text stays empty, which clears the count of the previous one.
    char text[32] = "";
    if (m_pMotif != NULL)
        std::snprintf(text, sizeof text, "%d", m_pMotif->GetKnotCount());
    HWND status = GetDialogItem(kMotIdStatusBar);
    if (status == NULL)
        return;
    // The editor's status bar keeps the pane texts it shows; a bare status control takes them
    // directly.
    CStatusBar* bar = dynamic_cast<CStatusBar*>(CWnd::FromHandlePermanent(status));
    if (bar != NULL)
        bar->SetPaneText(2, text);
    else
        ::SendMessageA(status, SB_SETTEXTA, 2, (LPARAM)text);
}

void CMotEditDesignWnd::UpdateTitle()
{
    HWND dialog = GetDialog();
    if (dialog == NULL)
        return;
    if (m_pMotif == NULL) {
        ::SetWindowTextA(dialog, "Motif Editor");
        return;
    }
    char name[260];
    baseName(m_pMotif->m_szFileName, name, sizeof name);
    // The caption gives the size of the drawn elements, not of the canvas.
    const CRectD box = GetListBounds(m_pMotif->m_pElements);
    double w = box.Width(), h = box.Height();
    const bool inch = optIsInchUnit() != 0;
    if (inch) {
        w /= 25.4;
        h /= 25.4;
    }
    char format[64];
    // Builds the format first: each %%s survives as %s, while the plain %s takes the number
    // format. In millimetres the result is "%s - [%s (%0.2lf x %0.2lf)]", which then yields "Motif
    // Editor - [rose (50.00 x 30.00)]". With inches the same width reads 1.969.
    std::snprintf(format, sizeof format, "%%s - [%%s (%s x %s)]", inch ? "%0.3lf" : "%0.2lf",
                  inch ? "%0.3lf" : "%0.2lf");
    char caption[400];
    std::snprintf(caption, sizeof caption, format, "Motif Editor", name, w, h);
    ::SetWindowTextA(dialog, caption);
}

void CMotEditDesignWnd::sendPreview()
{
    CMotEditFrameWnd* frame = dynamic_cast<CMotEditFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    CWnd* preview = frame != NULL ? frame->GetPreviewWnd() : NULL;
    // The motif may be null here; the preview still gets the message, so it learns that there is
    // nothing to show.
    if (preview != NULL && preview->m_hWnd != NULL)
        preview->SendMessage(kMotMsgPreview, 0, (LPARAM)m_pMotif);
}

LRESULT CMotEditDesignWnd::SetMotif(WPARAM, LPARAM motif)
{
    // Has to come first, since the caption, the count, the frame and the preview below all work
    // from this member. Null is a valid motif: it empties the texts and disables the colour box.
    m_pMotif = (MotifDoc*)motif;
    UpdateTitle();
    HWND status = GetDialogItem(kMotIdStatusBar);
    HWND name = status != NULL ? ::FindWindowExA(status, NULL, "Edit", NULL) : NULL;
    if (name != NULL)
        ::SetWindowTextA(name, m_pMotif != NULL ? m_pMotif->m_szFileName : "");
    ShowStitchCount();
    HWND toolBar = GetDialogItem(IDC_TOOLBAR_PLACE);
    HWND colourBox = toolBar != NULL ? ::GetDlgItem(toolBar, kMotIdColourBox) : NULL;
    if (colourBox != NULL) {
        if (m_pMotif != NULL) {
            CMotEditColorCombo* combo =
                dynamic_cast<CMotEditColorCombo*>(CWnd::FromHandlePermanent(colourBox));
            const int count = (int)::SendMessageA(colourBox, CB_GETCOUNT, 0, 0);
            if (combo != NULL) {
                // The list is emptied first because colours are looked up by item number;
                // leftovers of the previous motif would shift the new ones. The loop stops at the
                // number of items or at 256, the size of the palette.
                combo->m_Colors.RemoveAll();
                for (int i = 0; i < count && i < 256; i++) {
                    const BYTE* rgb = &m_pMotif->m_Palette[i * 3];
                    combo->m_Colors.Add(RGB(rgb[0], rgb[1], rgb[2]));
                }
            }
            ::SendMessageA(colourBox, CB_SETCURSEL, 0, 0);
            ::EnableWindow(colourBox, TRUE);
            ::InvalidateRect(colourBox, NULL, TRUE);
        } else {
            ::EnableWindow(colourBox, FALSE);
        }
    }
    // Releases the tool buttons that the previous motif's command may have left pressed.
    const int tools[] = {kMotToolSelect, kMotToolSelectStitches, kMotToolManualStitch};
    for (int id : tools)
        OnPressButton(id, 0);
    if (m_pMotif != NULL) {
        // The motif's old commands go before the member gets a new one. Each motif set here
        // therefore starts with the select tool, whatever was active before.
        m_pMotif->DeleteCommands();
        m_pMotif->m_pCmdB = new CMotEditCmd5SelectEle(kMotToolSelect, m_hWnd, m_pMotif);
        m_pMotif->m_pCmdB->ShowSelectionSize();
    }
    resetListHover();
    CMotEditAerialWnd* overview =
        dynamic_cast<CMotEditAerialWnd*>(CWnd::FromHandlePermanent(GetDialogItem(kMotIdOverview)));
    if (overview != NULL)
        overview->SetBandActive(0);
    // The frame and the preview are told last, when the motif, its command and the tool bar
    // already fit together.
    HWND frame = ::GetParent(m_hWnd);
    if (frame != NULL)
        ::SendMessageA(frame, kMotMsgUpdateView, 0, (LPARAM)m_pMotif);
    sendPreview();
    return 0;
}

LRESULT CMotEditDesignWnd::OnSetMotif(WPARAM wParam, LPARAM motif)
{
    return SetMotif(wParam, motif);
}

LRESULT CMotEditDesignWnd::OnPreview(WPARAM, LPARAM)
{
    sendPreview();
    return 0;
}

LRESULT CMotEditDesignWnd::OnPressButton(WPARAM command, LPARAM pressed)
{
    HWND toolBar = GetDialogItem(IDC_TOOLBAR_PLACE);
    // Any non-zero value is reduced to 1 first, because the button's state is read from the low
    // word: 0x10000 passed on directly would count as released.
    if (toolBar != NULL)
        ::SendMessageA(toolBar, TB_PRESSBUTTON, command, MAKELPARAM(pressed != 0, 0));
    return 0;
}

LRESULT CMotEditDesignWnd::OnRender(WPARAM, LPARAM)
{
    return Render();
}

LRESULT CMotEditDesignWnd::OnCompose(WPARAM, LPARAM)
{
    return Compose();
}

LRESULT CMotEditDesignWnd::OnCursor(WPARAM id, LPARAM)
{
    // Only stores the number. The shape on screen changes with the next cursor message, usually
    // when the mouse moves.
    m_nCursorId = (int)id;
    return 0;
}
