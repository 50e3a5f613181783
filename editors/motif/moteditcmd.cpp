// The motif editor's command interface and its transform commands.
#include "editors/motif/moteditcmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Zuvo/res/resource.h"
#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/pattern/pateditgeom.h"
#include "editors/pattern/pathandles.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "ornaments/motifcurrent.h"
#include "platform/designoptions.h"
#include "platform/mfc/menu.h"

IMPLEMENT_DYNAMIC(CMotEditCmd, CObject)
IMPLEMENT_DYNAMIC(CMotEditCmd2, CMotEditCmd)
IMPLEMENT_DYNAMIC(CMotEditCmd2Rotate, CMotEditCmd2)
IMPLEMENT_DYNAMIC(CMotEditCmd2ScaleMove, CMotEditCmd2)
IMPLEMENT_DYNAMIC(CMotEditCmd2MoveKnot, CMotEditCmd2)

namespace
{
// Below this a selection has no extent along an axis.
const double kFlat = 0.001;
// Screen pixels; PickRadius turns them into millimetres at the motif's zoom.
const double kPickPixels = 3.0;

bool leftHeld(int flags)
{
    return (flags & MK_LBUTTON) != 0;
}

// Runs f(copy, source) for the preview copies and the selected elements they were made from, in
// step (both lists are built in the same order).
template <typename F> void forEachPair(MotifDoc* doc, F f)
{
    if (!doc || !doc->m_pStitches || !doc->m_pSelection)
        return;
    POSITION c = doc->m_pStitches->GetHeadPosition();
    POSITION s = doc->m_pSelection->GetHeadPosition();
    // Stops at the end of the shorter list, so an element without a partner is passed over.
    while (c && s) {
        CElement* copy = static_cast<CElement*>(doc->m_pStitches->GetNext(c));
        CElement* source = static_cast<CElement*>(doc->m_pSelection->GetNext(s));
        if (copy && source)
            f(copy, source);
    }
}

// The dialog that holds the design window, or null (a window outside the editor).
CMotEditDlg* editorOf(HWND window)
{
    CMotEditDlg* dlg = motifEditorGet();
    // IsChild accepts a descendant at any depth, so the window need not be a direct child of the
    // dialog.
    if (!dlg || !dlg->m_hWnd || !window || !::IsChild(dlg->m_hWnd, window))
        return nullptr;
    return dlg;
}
} // namespace

// The higher the zoom, the fewer millimetres a pixel covers: at zoom 2 the result is half that at
// zoom 1. A zoom that is not positive and finite counts as 1, which keeps the division defined.
double motEditPixelsToMm(double pixels, double zoom)
{
    if (!(zoom > 0.0) || !std::isfinite(zoom))
        zoom = 1.0;
    return pixels / kMotPixelsPerMm / zoom;
}

void motEditHandleGrowth(int mode, double w, double h, double dx, double dy, int keepProportions, double* gx,
                         double* gy)
{
    // Corners and flat selections grow as the pattern editor's handles do; the sides here can take
    // the other axis along.
    patEditHandleGrowth(mode, w, h, dx, dy, gx, gy);
    // A selection that is flat along either axis keeps the growth as computed, because there is no
    // proportion to hold.
    if (!keepProportions || h < kFlat || w < kFlat)
        return;
    // Modes 115 and 117 hand the x growth to y, 119 and 121 the y growth to x; a gx of 0.5 in mode
    // 115 makes gy 0.5 as well. Other modes pass through unchanged.
    if (mode == 115 || mode == 117)
        *gy = *gx;
    else if (mode == 119 || mode == 121)
        *gx = *gy;
}

// The returned submenu belongs to the caller's menu object, so that object must live as long as
// the submenu is in use. Null means that the resource or its second submenu could not be had.
CMenu* motEditCanvasMenu(CMenu& menu, MotifDoc* doc)
{
    if (!menu.LoadMenu(IDR_EDITOR_MENU))
        return nullptr;
    CMenu* sub = menu.GetSubMenu(1);
    if (!sub)
        return nullptr;
    sub->RemoveMenu(kMotMenuDeleteNeedles, MF_BYCOMMAND);
    const int count = sub->GetMenuItemCount();
    // Takes out the first separator, which has the id 0. It is removed by position because that id
    // is not unique, and the loop ends there because the later positions have shifted.
    for (int i = 0; i < count; ++i)
        if (sub->GetMenuItemID(i) == 0) {
            sub->RemoveMenu(i, MF_BYPOSITION);
            break;
        }
    if (!doc || !doc->m_pSelection) {
        sub->EnableMenuItem(kMotMenuMirrorH, MF_BYCOMMAND | MF_GRAYED);
        sub->EnableMenuItem(kMotMenuMirrorV, MF_BYCOMMAND | MF_GRAYED);
    }
    return sub;
}

// ---- CMotEditCmd ----

CMotEditCmd::CMotEditCmd(int mode, HWND window, MotifDoc* doc)
    : m_pDoc(doc), m_nMode(mode), m_hWnd(window), m_bIdle(1)
{
    // Key-downs go to the window with the focus, so a new command brings it to the design window.
    if (window && ::IsWindow(window))
        ::SetFocus(window);
}

CMotEditCmd::~CMotEditCmd() = default;

// The command is idle until OnLButtonDown; up to then moves, releases and double clicks give 0, so
// a release whose press went elsewhere has no effect.
int CMotEditCmd::OnMouseMove(int, CPointD&)
{
    return m_bIdle ? 0 : 1;
}

int CMotEditCmd::OnLButtonDown(int, CPointD& point)
{
    // The press point is the fixed reference of the drag: WithinDrag and the subclasses measure
    // from it, not from the previous move.
    m_ptPress = point;
    m_bIdle = 0;
    return 1;
}

int CMotEditCmd::OnLButtonUp(int, CPointD&)
{
    return m_bIdle ? 0 : 1;
}

int CMotEditCmd::OnLButtonDblClk(int, CPointD&)
{
    return m_bIdle ? 0 : 1;
}

int CMotEditCmd::OnRButtonDown(int, CPointD&)
{
    return 1;
}

int CMotEditCmd::OnKeyDown(int, int, int)
{
    return 1;
}

void CMotEditCmd::ShowSelectionSize() {}

LRESULT CMotEditCmd::SendToWindow(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // The handle is checked at each call because the window may be destroyed while the command
    // still exists.
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return 0;
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

void CMotEditCmd::SetWindowCursor(int cursorId) const
{
    SendToWindow(kMotMsgCursor, (WPARAM)cursorId, 0);
    // Asks the window to set its cursor at once instead of at the next mouse move; the id has to
    // be sent before.
    SendToWindow(WM_SETCURSOR, (WPARAM)m_hWnd, 0);
}

void CMotEditCmd::FitCanvasToContent() const
{
    // Does nothing when the handle is not that of a design window.
    if (CMotEditDesignWnd* wnd = CMotEditDesignWnd::FromHandleDesign(m_hWnd))
        wnd->FitCanvasToContent();
}

void CMotEditCmd::ShowStitchCount() const
{
    if (CMotEditDesignWnd* wnd = CMotEditDesignWnd::FromHandleDesign(m_hWnd))
        wnd->ShowStitchCount();
}

double CMotEditCmd::DragThreshold() const
{
    // The system's horizontal drag distance serves for both axes. Converted at the motif's zoom,
    // it stays the same distance on the screen.
    return motEditPixelsToMm(GetSystemMetrics(SM_CXDRAG), m_pDoc ? m_pDoc->m_dZoom : 1.0);
}

double CMotEditCmd::PickRadius() const
{
    return motEditPixelsToMm(kPickPixels, m_pDoc ? m_pDoc->m_dZoom : 1.0);
}

bool CMotEditCmd::WithinDrag(const CPointD& point) const
{
    // The limit is a square around the press point, and reaching it on one axis is enough to make
    // a drag.
    const double t = DragThreshold();
    return std::fabs(point.x - m_ptPress.x) < t && std::fabs(point.y - m_ptPress.y) < t;
}

bool CMotEditCmd::HasSizeBoxes() const
{
    CMotEditDlg* dlg = editorOf(m_hWnd);
    return dlg && ::IsWindow(dlg->m_widthBox.m_hWnd);
}

namespace
{
void setBox(CEdit& box, const char* text, BOOL enable)
{
    if (!::IsWindow(box.m_hWnd))
        return;
    box.EnableWindow(enable);
    box.SetWindowText(text);
}
} // namespace

// w and h are the sizes to show, W and H the reference for per cent. Per cent takes precedence
// over the unit setting; otherwise the millimetres are shown in inches or as they are.
void CMotEditCmd::ShowSizes(double w, double h, double W, double H) const
{
    CMotEditDlg* dlg = editorOf(m_hWnd);
    if (!dlg)
        return;
    char width[64], height[64];
    if (dlg->m_bPercent) {
        // A width of 30 against a reference of 20 shows 150.00. A reference below kFlat shows
        // 100.00, which avoids dividing by nearly nothing.
        snprintf(width, sizeof width, "%0.2lf", W >= kFlat ? w / W * 100.0 : 100.0);
        snprintf(height, sizeof height, "%0.2lf", H >= kFlat ? h / H * 100.0 : 100.0);
    } else if (optIsInchUnit()) {
        snprintf(width, sizeof width, "%0.3lf", w / 25.4);
        snprintf(height, sizeof height, "%0.3lf", h / 25.4);
    } else {
        snprintf(width, sizeof width, "%0.2lf", w);
        snprintf(height, sizeof height, "%0.2lf", h);
    }
    setBox(dlg->m_widthBox, width, TRUE);
    setBox(dlg->m_heightBox, height, TRUE);
}

void CMotEditCmd::ClearSizeBoxes() const
{
    if (CMotEditDlg* dlg = editorOf(m_hWnd)) {
        setBox(dlg->m_widthBox, "", FALSE);
        setBox(dlg->m_heightBox, "", FALSE);
    }
}

int CMotEditCmd::KeepProportions() const
{
    CMotEditDlg* dlg = editorOf(m_hWnd);
    // Outside the editor dialog there is no setting to read, and proportions are not kept.
    return dlg ? dlg->m_bKeepProportions : 0;
}

// ---- CMotEditCmd2 ----

CMotEditCmd2::CMotEditCmd2(int mode, HWND window, MotifDoc* doc)
    : CMotEditCmd(mode, window, doc), m_pPreview(nullptr)
{
    SetWindowCursor(patHandleCursor(mode));
}

CMotEditCmd2::~CMotEditCmd2()
{
    // Covers a command that ends in the middle of a drag. After Commit m_pPreview is null and
    // nothing is deleted.
    DropPreviews();
}

int CMotEditCmd2::OnMouseMove(int flags, CPointD& point)
{
    const int r = CMotEditCmd::OnMouseMove(flags, point);
    // A non-zero result tells the subclasses that both the motif and its selection exist, so they
    // use m_pDoc without testing it again.
    return (m_pDoc && m_pDoc->m_pSelection) ? r : 0;
}

int CMotEditCmd2::OnLButtonDown(int flags, CPointD& point)
{
    const int r = CMotEditCmd::OnLButtonDown(flags, point);
    return (m_pDoc && m_pDoc->m_pSelection) ? r : 0;
}

int CMotEditCmd2::OnRButtonDown(int flags, CPointD& point)
{
    const int r = CMotEditCmd::OnRButtonDown(flags, point);
    return m_pPreview ? 0 : r;
}

void CMotEditCmd2::ShowSelectionSize()
{
    if (!HasSizeBoxes() || !m_pDoc || !m_pDoc->m_pSelection)
        return;
    // The selection's own bounds are the 100 per cent reference, even while the previews supply
    // the size shown.
    const CRectD box = GetListBounds(m_pDoc->m_pSelection);
    // While a transform runs the boxes show the previews' size.
    const CRectD shown = m_pDoc->m_pStitches ? GetListBounds(m_pDoc->m_pStitches) : box;
    ShowSizes(shown.Width(), shown.Height(), box.Width(), box.Height());
}

void CMotEditCmd2::MakePreviews()
{
    if (!m_pDoc || !m_pDoc->m_pSelection)
        return;
    // The copies pair with the selection by position, so nothing else may precede them.
    m_pDoc->DeleteStitchList();
    m_pPreview = nullptr;
    for (POSITION pos = m_pDoc->m_pSelection->GetHeadPosition(); pos;) {
        CElement* source = static_cast<CElement*>(m_pDoc->m_pSelection->GetNext(pos));
        if (!source)
            continue;
        CElement* copy = source->Clone(nullptr);
        if (!copy)
            continue;
        // The preview colour is temporary; Commit gives each copy the colour of its source.
        copy->SetColor(kMotPreviewColour);
        m_pDoc->AddStitchObject(copy);
        // Ends up at the last copy made. It serves as the sign that this command has previews; the
        // copies themselves are held by the motif's stitch list.
        m_pPreview = copy;
    }
}

void CMotEditCmd2::DropPreviews()
{
    // The list is deleted only if this command filled it, so a command without previews leaves the
    // motif's stitch list alone.
    if (m_pPreview && m_pDoc)
        m_pDoc->DeleteStitchList();
    m_pPreview = nullptr;
}

void CMotEditCmd2::TransformPreviews(CDudGl* gl)
{
    forEachPair(m_pDoc, [gl](CElement* copy, CElement* source) {
        // Push and pop around each copy keep one copy's matrix changes from reaching the next.
        gl->PushMatrix();
        copy->ApplyGl(gl, source);
        gl->PopMatrix();
    });
}

// Replaces the selected elements by their previews. The undo state is taken first, while the motif
// is unchanged, and the copies move to the element list before the stitch list is dismantled.
// Without a selection or previews nothing happens and no undo step is made.
void CMotEditCmd2::Commit(int recentre)
{
    if (!m_pDoc || !m_pDoc->m_pSelection || !m_pDoc->m_pStitches)
        return;
    m_pDoc->PushUndo();
    // Must run before DeleteSelectedElements, while the sources can still be asked for their
    // colour.
    forEachPair(m_pDoc, [](CElement* copy, CElement* source) {
        copy->SetColor(source->GetColor());
        copy->SetSelected(TRUE);
    });
    m_pDoc->DeleteSelectedElements();
    for (POSITION pos = m_pDoc->m_pStitches->GetHeadPosition(); pos;)
        if (CElement* copy = static_cast<CElement*>(m_pDoc->m_pStitches->GetNext(pos)))
            m_pDoc->AddElement(copy);
    // Rotation passes 0 for recentre; scaling, moving and knot drags pass 1.
    m_pDoc->RebuildSelection(recentre);
    ShowSelectionSize();
    // The copies now belong to the element list.
    m_pDoc->m_pStitches->RemoveAll();
    delete m_pDoc->m_pStitches;
    m_pDoc->m_pStitches = nullptr;
    // With this cleared, the destructor leaves the committed elements alone.
    m_pPreview = nullptr;
    FitCanvasToContent();
}

// ---- Rotate ----

CMotEditCmd2Rotate::CMotEditCmd2Rotate(int mode, HWND window, MotifDoc* doc)
    : CMotEditCmd2(mode, window, doc), m_vPress(0.0, 0.0)
{
}

int CMotEditCmd2Rotate::OnLButtonDown(int flags, CPointD& point)
{
    if (!CMotEditCmd2::OnLButtonDown(flags, point))
        return 0;
    // The arm from the rotation centre to the press point. It gives the zero direction for the
    // angle and, in centre mode, the way back to the old centre.
    m_vPress = CVector(m_ptPress - m_pDoc->m_SelCenter);
    // Dragging the centre changes no element, so it needs no copies.
    if (m_nMode != kPatCodeRotateCentre)
        MakePreviews();
    return 0;
}

int CMotEditCmd2Rotate::OnMouseMove(int flags, CPointD& point)
{
    if (!CMotEditCmd2::OnMouseMove(flags, point) || !leftHeld(flags))
        return 0;
    // Only the centre waits for the drag distance; a rotation follows the mouse from the first
    // move.
    if (m_nMode == kPatCodeRotateCentre && WithinDrag(point))
        return 0;
    m_ptCurrent = point;
    if (m_nMode == kPatCodeRotateCentre) {
        // The centre as it was at the press, moved by the drag.
        m_pDoc->m_SelCenter = (m_ptPress - m_vPress) + (point - m_ptPress);
        return 0;
    }
    if (!m_pDoc->m_pStitches)
        return 0;
    const CPointD centre = m_pDoc->m_SelCenter;
    // Measured from the press direction, not from the last move, and applied with the unchanged
    // source at hand, so the turns of successive moves do not add up.
    const double angle = CVector(m_ptCurrent - centre).AngleTo(m_vPress);
    CDudGl gl;
    forEachPair(m_pDoc, [&](CElement* copy, CElement* source) {
        gl.PushMatrix();
        gl.RotateAboutPoint(angle, centre);
        copy->ApplyGl(&gl, source);
        gl.PopMatrix();
    });
    ShowSelectionSize();
    return 0;
}

int CMotEditCmd2Rotate::OnLButtonUp(int flags, CPointD& point)
{
    if (!CMotEditCmd::OnLButtonUp(flags, point) || !m_pDoc)
        return 0;
    // A release near the press counts as a click. In the rotating modes it discards the previews
    // and leaves the elements as they were.
    if (WithinDrag(point)) {
        if (m_nMode == kPatCodeRotateCentre) {
            // A click on the centre switches back to the scale handles and puts the centre back.
            m_pDoc->m_bRotateHandles = !m_pDoc->m_bRotateHandles;
            if (m_pDoc->m_pSelection)
                m_pDoc->m_SelCenter = GetListBounds(m_pDoc->m_pSelection).Center();
        }
        m_pDoc->DeleteStitchList();
        m_pPreview = nullptr;
        return 0;
    }
    // With the centre at (10, 10) and a press at (11, 10), m_vPress is (1, 0); a release at (15,
    // 12) puts the centre at (14, 12).
    if (m_nMode == kPatCodeRotateCentre)
        m_pDoc->m_SelCenter = (m_ptPress - m_vPress) + (point - m_ptPress);
    else if (m_pPreview)
        Commit(0);
    return 0;
}

// Gives 0 whether or not previews exist, unlike the base, which gives 1 when there are none.
int CMotEditCmd2Rotate::OnRButtonDown(int, CPointD&)
{
    return 0;
}

// ---- Scale and move ----

CMotEditCmd2ScaleMove::CMotEditCmd2ScaleMove(int mode, HWND window, MotifDoc* doc)
    : CMotEditCmd2(mode, window, doc), m_bKeepProportions(KeepProportions())
{
}

int CMotEditCmd2ScaleMove::OnLButtonDown(int flags, CPointD& point)
{
    if (!CMotEditCmd2::OnLButtonDown(flags, point))
        return 0;
    MakePreviews();
    return 0;
}

int CMotEditCmd2ScaleMove::OnMouseMove(int flags, CPointD& point)
{
    // The base call comes first because its non-zero result guarantees m_pDoc for the last test.
    if (!CMotEditCmd2::OnMouseMove(flags, point) || !leftHeld(flags) || !m_pDoc->m_pStitches)
        return 0;
    // Moving waits for the drag distance so that a click stays a click; scaling begins at once.
    if (m_nMode == kPatCodeMove && WithinDrag(point))
        return 0;
    const double dx = point.x - m_ptPress.x, dy = point.y - m_ptPress.y;
    if (m_nMode == kPatCodeMove) {
        // dx and dy are the whole offset from the press and go with the source, so repeated moves
        // do not accumulate. The size is unchanged, hence no update of the boxes.
        forEachPair(m_pDoc, [&](CElement* copy, CElement* source) { copy->Move(CPointD(dx, dy), source); });
        return 0;
    }
    // The sources do not change during the drag, so the growth refers to the original box at every
    // move.
    CRectD box = GetListBounds(m_pDoc->m_pSelection);
    double gx = 0.0, gy = 0.0;
    motEditHandleGrowth(m_nMode, box.Width(), box.Height(), dx, dy, m_bKeepProportions, &gx, &gy);
    CDudGl gl;
    forEachPair(m_pDoc, [&](CElement* copy, CElement* source) {
        gl.PushMatrix();
        gl.ScaleRectBy(CPointD(gx, gy), CPointD(gx, gy), &box);
        copy->ApplyGl(&gl, source);
        gl.PopMatrix();
    });
    ShowSelectionSize();
    return 0;
}

int CMotEditCmd2ScaleMove::OnLButtonUp(int flags, CPointD& point)
{
    if (!CMotEditCmd::OnLButtonUp(flags, point) || !m_pDoc)
        return 0;
    if (!WithinDrag(point)) {
        // Without copies, for example when nothing could be cloned, there is nothing to commit.
        if (m_pPreview)
            Commit(1);
        return 0;
    }
    // A click on the move handle switches to the rotate handles.
    if (m_nMode == kPatCodeMove)
        m_pDoc->m_bRotateHandles = !m_pDoc->m_bRotateHandles;
    m_pDoc->DeleteStitchList();
    m_pPreview = nullptr;
    return 0;
}

// ---- Knots ----

CMotEditCmd2MoveKnot::CMotEditCmd2MoveKnot(int mode, HWND window, MotifDoc* doc)
    : CMotEditCmd2(mode, window, doc)
{
}

// Gives 0 when it takes the press for a knot drag and 1 when it leaves it to the tool. Without a
// selection the base result makes it 0 as well.
int CMotEditCmd2MoveKnot::OnLButtonDown(int flags, CPointD& point)
{
    if (!CMotEditCmd2::OnLButtonDown(flags, point))
        return 0;
    const double radius = PickRadius();
    for (POSITION pos = m_pDoc->m_pSelection->GetHeadPosition(); pos;) {
        CMotPly* ply = DYNAMIC_DOWNCAST(CMotPly, m_pDoc->m_pSelection->GetNext(pos));
        if (!ply)
            continue;
        const int* marks = ply->GetMarks();
        // The first knot within the radius decides, in list order, even if a later one lies
        // nearer.
        for (int i = 0; i < ply->GetKnotCount(); ++i) {
            if (ply->GetKnot(i).DistanceTo(point) > radius)
                continue;
            // Only a marked knot starts a drag; any other press belongs to the tool.
            if (!marks || marks[i] != 1)
                return 1;
            MakePreviews();
            SetWindowCursor(IDC_CURSOR_CARRY);
            return 0;
        }
    }
    return 1;
}

int CMotEditCmd2MoveKnot::OnMouseMove(int flags, CPointD& point)
{
    if (!CMotEditCmd2::OnMouseMove(flags, point))
        return 0;
    // No knot is being dragged, so the move is left to the tool.
    if (!leftHeld(flags) || !m_pDoc->m_pStitches)
        return 1;
    if (WithinDrag(point))
        return 0;
    const CPointD offset = point - m_ptPress;
    forEachPair(m_pDoc, [&](CElement* c, CElement* s) {
        CMotPly* copy = DYNAMIC_DOWNCAST(CMotPly, c);
        CMotPly* source = DYNAMIC_DOWNCAST(CMotPly, s);
        if (!copy || !source || !copy->GetMarks())
            return;
        // The smaller count keeps the index valid in both elements.
        const int n = std::min(copy->GetKnotCount(), source->GetKnotCount());
        // Marked knots take the source position plus the full offset: (5, 5) with an offset of (2,
        // -1) becomes (7, 4). Unmarked knots stay where the clone put them.
        for (int i = 0; i < n; ++i)
            if (copy->GetMarks()[i] == 1)
                copy->SetKnot(i, source->GetKnot(i) + offset);
        copy->ComputeBoundingBox();
    });
    return 0;
}

int CMotEditCmd2MoveKnot::OnLButtonUp(int flags, CPointD& point)
{
    if (!CMotEditCmd::OnLButtonUp(flags, point) || !m_pDoc)
        return 0;
    // No previews means that the press did not catch a marked knot, so the release goes to the
    // tool too.
    if (!m_pPreview)
        return 1;
    int result = 1;
    if (!WithinDrag(point)) {
        Commit(1);
        result = 0;
    } else {
        // A click on a marked knot drops the copies but still gives 1, so the tool can act on it.
        m_pDoc->DeleteStitchList();
        m_pPreview = nullptr;
    }
    // Puts back a pointing cursor in place of the one set when the drag began, after a commit and
    // after a click alike.
    SetWindowCursor(IDC_CURSOR_POINT);
    return result;
}

// Left empty so that knot editing does not write to the size boxes.
void CMotEditCmd2MoveKnot::ShowSelectionSize() {}
