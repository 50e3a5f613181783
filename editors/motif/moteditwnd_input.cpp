// The motif design window's input: mouse and keys go to the command in slot A (the handle
// commands, made here while the pointer rests on a handle or knot) and then to the tool in slot B;
// the popup menu, the Delete key and the stitch popup menu's commands.
#include "editors/motif/moteditwnd.h"

#include <cstdlib>

#include "Zuvo/res/resource.h"
#include "editors/motif/editorbasedlg.h"
#include "editors/motif/motcanvasmath.h"
#include "editors/motif/moteditcmd.h"
#include "editors/motif/moteditcmdsti.h"
#include "editors/motif/moteditframe.h"
#include "editors/motif/moteditlist.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/pattern/pathandles.h"
#include "elements/dudlist.h"
#include "interfacetool/rulerbar.h"
#include "ornaments/motifcurrent.h"
#include "platform/mfc/winapp.h"

namespace
{

// The pixel position of the last mouse move, shared by every design window.
CPoint g_lastMove(-1, -1);

// An empty slot passes as NULL and gives false, so callers can test a command slot without
// checking it first.
bool isKind(CMotEditCmd* c, CRuntimeClass* kind)
{
    return c != NULL && c->IsKindOf(kind);
}

// The highest marked knot of an editor polyline, or -1.
int highestMark(CMotPly* ply)
{
    // The marks run parallel to the knots, with 1 for a marked knot. Scanning from the end makes
    // the first hit the highest: marks 0 1 0 1 0 give 3. A polyline without a mark array gives -1.
    const int* marks = ply->GetMarks();
    for (int i = ply->GetKnotCount() - 1; marks != NULL && i >= 0; i--)
        if (marks[i] == 1)
            return i;
    return -1;
}
} // namespace

void CMotEditDesignWnd::deleteCommandA()
{
    if (m_pMotif == NULL)
        return;
    CMotEditCmd* a = m_pMotif->m_pCmdA;
    // The slot is emptied before the delete, so it never points at a command that is being
    // destroyed.
    m_pMotif->m_pCmdA = NULL;
    delete a;
}

void CMotEditDesignWnd::resetListHover()
{
    CMotEditListBaseWnd* list =
        dynamic_cast<CMotEditListBaseWnd*>(CWnd::FromHandlePermanent(GetDialogItem(kMotIdList)));
    if (list != NULL)
        list->ResetHover();
}

int CMotEditDesignWnd::HoverHandles(UINT flags)
{
    MotifDoc* m = m_pMotif;
    if (m == NULL || m->m_pSelection == NULL)
        return 0;
    // During a drag the running command keeps the slot even when the pointer leaves its handle; a
    // new hit test could otherwise replace it halfway.
    if (m->m_pCmdA != NULL && (flags & MK_LBUTTON))
        return 1;
    // The size of one screen pixel in millimetres, about 0.265 at zoom 1 and 0.132 at zoom 2. The
    // tolerances of 3 and 8 pixels below therefore stay the same on screen at any zoom.
    const double pixel = 1 / kMotPixelsPerMm / m->m_dZoom;
    const int code = patHitHandle(m_pointer, m->m_bRotateHandles, m->m_SelCenter, 3 * pixel,
                                  GetListBounds(m->m_pSelection), 8 * pixel);
    if (code != -1) {
        // Resting on the same handle keeps the existing command together with its state; only a
        // different code leads to a new one.
        if (m->m_pCmdA != NULL && m->m_pCmdA->GetMode() == code)
            return 1;
        deleteCommandA();
        if (!m->m_bRotateHandles) {
            m->m_pCmdA = new CMotEditCmd2ScaleMove(code, m_hWnd, m);
            return 1;
        }
        // In rotate mode just these five codes get a command. Any other hit, such as 107, falls
        // through to the end and counts as no handle.
        if (code == 106 || code == 108 || code == 110 || code == 112 || code == 114) {
            m->m_pCmdA = new CMotEditCmd2Rotate(code, m_hWnd, m);
            return 1;
        }
    }
    deleteCommandA();
    return 0;
}

int CMotEditDesignWnd::HoverKnots(UINT flags)
{
    MotifDoc* m = m_pMotif;
    if (m == NULL || m->m_pSelection == NULL)
        return 0;
    // As with the handles, a command that is present while the left button is down stays untouched
    // and the result is 1. In all other cases the knots are searched again.
    if (m->m_pCmdA == NULL || !(flags & MK_LBUTTON)) {
        // Three screen pixels in millimetres, about 0.79 at zoom 1 and 0.40 at zoom 2.
        const double r = 3 / kMotPixelsPerMm / m->m_dZoom;
        bool onKnot = false;
        // Both loops stop at the first knot within reach. Which knot it was is not passed on; the
        // command is told only the mode.
        for (POSITION pos = m->m_pSelection->GetHeadPosition(); pos != NULL && !onKnot;) {
            CElement* e = (CElement*)m->m_pSelection->GetNext(pos);
            if (e == NULL || !e->IsKindOf(RUNTIME_CLASS(CMotPly)))
                continue;
            int n = 0;
            const CPointD* k = ((CMotPly*)e)->GetKnots(&n);
            for (int i = 0; k != NULL && i < n && !onKnot; i++)
                onKnot = k[i].DistanceTo(m_pointer) <= r;
        }
        if (!onKnot) {
            deleteCommandA();
            return 0;
        }
        // A knot command already in the slot is reused while the pointer wanders over knots; a
        // command with another mode, such as a scaling handle, is replaced.
        if (m->m_pCmdA == NULL || m->m_pCmdA->GetMode() != kPatCodeKnot) {
            deleteCommandA();
            m->m_pCmdA = new CMotEditCmd2MoveKnot(kPatCodeKnot, m_hWnd, m);
        }
    }
    return 1;
}

void CMotEditDesignWnd::OnMouseMove(UINT flags, CPoint point)
{
    // Windows can send a mouse move without any movement. Such a repeat is dropped before the
    // hover tests and redrawing run.
    if (point == g_lastMove)
        return;
    g_lastMove = point;
    MotifDoc* m = m_pMotif;
    if (m == NULL) {
        Default();
        return;
    }
    CPointD p = ClientToDesign(point);
    // This must be set before the hover tests, which read m_pointer rather than take the position
    // as an argument.
    m_pointer = p;
    if (m->m_bHandlesShown) {
        const int hit = m->m_bKnotMode ? HoverKnots(flags) : HoverHandles(flags);
        if (hit == 0)
            m_nCursorId = kMotCursorArrow;
    } else {
        deleteCommandA();
    }
    // A handler returns 0 when it has dealt with the event. An empty slot A counts as 1, so the
    // tool in slot B then gets the move.
    const int r = m->m_pCmdA != NULL ? m->m_pCmdA->OnMouseMove((int)flags, p) : 1;
    if (r != 0 && m->m_pCmdB != NULL)
        m->m_pCmdB->OnMouseMove((int)flags, p);
    CMotEditFrameWnd* frame = dynamic_cast<CMotEditFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    CRulerBar* rulers[] = {frame != NULL ? frame->GetHorizontalRuler() : NULL,
                           frame != NULL ? frame->GetVerticalRuler() : NULL};
    if (rulers[0] != NULL && rulers[1] != NULL) {
        rulers[0]->m_nMark = point.x - 2;
        rulers[1]->m_nMark = point.y - 1;
        for (CRulerBar* ruler : rulers) {
            ruler->Redraw();
            ruler->Invalidate(FALSE);
        }
    }
    // A move needs just the transient marks redrawn over the existing motif layer, so the costlier
    // Render is left to the commands.
    Compose();
    Default();
}

void CMotEditDesignWnd::OnLButtonDown(UINT flags, CPoint point)
{
    // Without the keyboard focus the window would not receive the keys that OnKeyDown handles.
    SetFocus();
    MotifDoc* m = m_pMotif;
    if (m == NULL) {
        Default();
        return;
    }
    CPointD p = ClientToDesign(point);
    const int a = m->m_pCmdA != NULL ? m->m_pCmdA->OnLButtonDown((int)flags, p) : 1;
    // When slot A has taken the click, b stays 1 without slot B being asked; the default handling
    // runs only if neither took it.
    const int b = a != 0 && m->m_pCmdB != NULL ? m->m_pCmdB->OnLButtonDown((int)flags, p) : 1;
    if (a != 0 && b != 0)
        Default();
}

void CMotEditDesignWnd::OnLButtonUp(UINT flags, CPoint point)
{
    MotifDoc* m = m_pMotif;
    if (m != NULL) {
        CPointD p = ClientToDesign(point);
        int r = 1;
        if (m->m_pCmdA != NULL) {
            r = m->m_pCmdA->OnLButtonUp((int)flags, p);
            // The slot is read again because the handler may have emptied it; mode 0 then matches
            // neither case below.
            const int mode = m->m_pCmdA != NULL ? m->m_pCmdA->GetMode() : 0;
            // A move and a click on the centre change the handles: look for the one under the
            // pointer again.
            if (mode == kPatCodeMove || mode == kPatCodeRotateCentre) {
                // The old command has to go first, since HoverHandles would keep one with the same
                // code instead of making a fresh one.
                deleteCommandA();
                m_pointer = p;
                if (HoverHandles(flags) == 0) {
                    m_nCursorId = kMotCursorArrow;
                    // Updates the cursor at once instead of waiting for the next mouse movement.
                    SendMessage(WM_SETCURSOR, (WPARAM)m_hWnd, 0);
                }
            }
            if (r == 0)
                Render();
        }
        if (r != 0 && m->m_pCmdB != NULL && m->m_pCmdB->OnLButtonUp((int)flags, p) == 0)
            Render();
    }
    UpdateTitle();
    resetListHover();
    Default();
}

void CMotEditDesignWnd::endInsertion()
{
    // This deletes the insertion command itself, so call it only after that command's handler has
    // returned, as the double click and Return handlers do.
    if (m_pMotif != NULL)
        m_pMotif->DeleteCommands();
    HWND dialog = GetDialog();
    // Sent as a tool-bar command, so the dialog does the switch to the tool. Without a dialog no
    // new tool is started here.
    if (dialog != NULL)
        ::SendMessageA(dialog, WM_COMMAND, kMotToolSelectStitches, 0);
}

void CMotEditDesignWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    MotifDoc* m = m_pMotif;
    if (m == NULL) {
        Default();
        return;
    }
    CPointD p = ClientToDesign(point);
    if (m->m_pCmdA != NULL && m->m_pCmdA->OnLButtonDblClk((int)flags, p) == 0)
        return;
    if (m->m_pCmdB != NULL && m->m_pCmdB->OnLButtonDblClk((int)flags, p) == 0)
        return;
    // Slot B is looked at only now, after both handlers have declined, because they may have
    // changed it.
    if (isKind(m->m_pCmdB, RUNTIME_CLASS(CMotEditCmd3InsertSti)))
        endInsertion();
    else
        Default();
}

void CMotEditDesignWnd::OnRButtonDown(UINT flags, CPoint point)
{
    MotifDoc* m = m_pMotif;
    if (m != NULL) {
        CPointD p = ClientToDesign(point);
        if (m->m_pCmdA != NULL && m->m_pCmdA->OnRButtonDown((int)flags, p) == 0)
            return;
        if (m->m_pCmdB != NULL && m->m_pCmdB->OnRButtonDown((int)flags, p) == 0)
            return;
    }
    // The menu is loaded afresh for each click, so the items removed or greyed below affect this
    // one popup only.
    HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_EDITOR_MENU));
    HMENU sub = menu != NULL ? GetSubMenu(menu, 1) : NULL;
    if (sub != NULL) {
        RemoveMenu(sub, kMotMenuDeleteNeedles, MF_BYCOMMAND);
        // A separator has the id 0. The loop stops after removing the first one, because the later
        // positions have shifted and n is out of date.
        for (int i = 0, n = GetMenuItemCount(sub); i < n; i++)
            if (GetMenuItemID(sub, i) == 0) {
                RemoveMenu(sub, i, MF_BYPOSITION);
                break;
            }
        if (m == NULL || m->m_pSelection == NULL) {
            EnableMenuItem(sub, kMotMenuMirrorH, MF_BYCOMMAND | MF_GRAYED);
            EnableMenuItem(sub, kMotMenuMirrorV, MF_BYCOMMAND | MF_GRAYED);
        }
        m_nCursorId = kMotCursorArrow;
        POINT at = {point.x, point.y};
        ::ClientToScreen(m_hWnd, &at);
        // The chosen item is not returned here; it reaches this window as WM_COMMAND and runs one
        // of the On... handlers.
        TrackPopupMenu(sub, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, NULL);
        Render();
    }
    // Destroying the loaded menu also frees its submenu, so sub needs no call of its own.
    if (menu != NULL)
        DestroyMenu(menu);
    Default();
}

void CMotEditDesignWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    MotifDoc* m = m_pMotif;
    if (m != NULL) {
        if (m->m_pCmdA != NULL && m->m_pCmdA->OnKeyDown((int)key, (int)repeat, (int)flags) == 0)
            return;
        if (m->m_pCmdB != NULL && m->m_pCmdB->OnKeyDown((int)key, (int)repeat, (int)flags) == 0)
            return;
    }
    switch (key) {
    case VK_RETURN:
        if (m != NULL && isKind(m->m_pCmdB, RUNTIME_CLASS(CMotEditCmd3InsertSti)))
            endInsertion();
        // Return ends here in every case and, unlike the other keys, never reaches the default
        // handling.
        return;
    case VK_DELETE:
        DeleteSelection();
        break;
    case VK_ADD:
        ZoomIn();
        break;
    case VK_SUBTRACT:
        ZoomOut();
        break;
    case VK_F4:
        ZoomFit();
        break;
    case VK_F5:
        Render();
        break;
    default:
        break;
    }
    Default();
}

void CMotEditDesignWnd::startSelectTool(int id)
{
    // The caller must have checked that there is a motif. The id comes by value, so it may be read
    // from the very command that DeleteCommands destroys. Any id other than 785 starts the
    // polyline select tool.
    MotifDoc* m = m_pMotif;
    m->DeleteCommands();
    if (id == kMotToolSelectStitches)
        m->m_pCmdB = new CMotEditCmd5SelectSti(kMotToolSelectStitches, m_hWnd, m);
    else
        m->m_pCmdB = new CMotEditCmd5SelectEle(kMotToolSelect, m_hWnd, m);
}

void CMotEditDesignWnd::DeleteSelection()
{
    MotifDoc* m = m_pMotif;
    if (m == NULL || m->m_pSelection == NULL)
        return;
    // The undo step has to be taken before anything is removed.
    m->PushUndo();
    // The selected polylines go only if no marked knot was deleted: with two stitches marked,
    // Delete takes those and leaves the rest of the polyline.
    if (m->DeleteMarkedKnots() == 0)
        m->DeleteSelectedElements();
    // The tool of the same kind as before takes over.
    startSelectTool(isKind(m->m_pCmdB, RUNTIME_CLASS(CMotEditCmd5)) ? m->m_pCmdB->GetMode() : kMotToolSelect);
    showChangedStitches();
}

void CMotEditDesignWnd::showChangedStitches()
{
    // With every polyline gone there is no content to fit; the emptied canvas is drawn as it is.
    if (m_pMotif->m_pElements != NULL)
        FitCanvasToContent();
    else
        Render();
    sendPreview();
    ShowStitchCount();
}

void CMotEditDesignWnd::AddStitches()
{
    MotifDoc* m = m_pMotif;
    if (m == NULL || m->m_pSelection == NULL)
        return;
    m->PushUndo();
    for (POSITION pos = m->m_pSelection->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)m->m_pSelection->GetNext(pos);
        if (e == NULL || !e->IsKindOf(RUNTIME_CLASS(CMotPly)))
            continue;
        CMotPly* ply = (CMotPly*)e;
        // Going from the end to the start keeps the indices still to be visited valid after an
        // insertion. With knots 0 to 3 and marks on 1 and 2, midpoints go in after 2 and then
        // after 1. The last knot is left out, as no segment follows it.
        for (int a = ply->GetKnotCount() - 2; a >= 0; a--) {
            if (ply->GetMarks() == NULL || ply->GetMarks()[a] != 1)
                continue;
            ply->GetMarks()[a] = 0;
            int n = 0;
            // Fetched again in each round, since a pointer from before an insertion need not be
            // valid any more.
            const CPointD* k = ply->GetKnots(&n);
            const CPointD mid((k[a].x + k[a + 1].x) / 2, (k[a].y + k[a + 1].y) / 2);
            // The mark moves from the segment's start to its new midpoint, so repeating the
            // command halves the segment that follows the midpoint.
            if (ply->InsertKnotAfter(a, &mid))
                ply->GetMarks()[a + 1] = 1;
        }
    }
    Render();
    sendPreview();
    ShowStitchCount();
}

void CMotEditDesignWnd::RemoveStitches()
{
    MotifDoc* m = m_pMotif;
    if (m == NULL)
        return;
    m->PushUndo();
    // Unlike the Delete key, this does not fall back to the selected polylines when no stitch is
    // marked, and it keeps the current tool.
    m->DeleteMarkedKnots();
    showChangedStitches();
}

void CMotEditDesignWnd::InsertStitches()
{
    MotifDoc* m = m_pMotif;
    if (m == NULL || m->m_pSelection == NULL)
        return;
    CMotPly* ply = NULL;
    int s = -1;
    // Takes the first selected polyline that has a marked knot; s keeps the highest mark of that
    // polyline.
    for (POSITION pos = m->m_pSelection->GetHeadPosition(); pos != NULL && ply == NULL;) {
        CElement* e = (CElement*)m->m_pSelection->GetNext(pos);
        if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CMotPly)) && (s = highestMark((CMotPly*)e)) >= 0)
            ply = (CMotPly*)e;
    }
    if (ply == NULL)
        return;
    m->DeleteCommands();
    m->SelectAll(0);
    ply->SetSelected(TRUE);
    // The selection list is rebuilt from the flags just set, leaving ply as the one selected
    // polyline.
    m->RebuildSelection(1);
    m->SetAllKnotMarks(0);
    // Insertion starts from a single knot: with marks on 2 and 5, s is 5 and only that mark is
    // restored.
    ply->GetMarks()[s] = 1;
    m->m_pCmdB = new CMotEditCmd3InsertSti(kMotMenuInsertStitches, m_hWnd, m, s);
    Render();
}

void CMotEditDesignWnd::SeparateStitches()
{
    MotifDoc* m = m_pMotif;
    if (m == NULL || m->m_pSelection == NULL || m->m_pElements == NULL || m->m_pSelection->IsEmpty())
        return;
    CElement* first = (CElement*)m->m_pSelection->GetHead();
    if (first == NULL || !first->IsKindOf(RUNTIME_CLASS(CMotPly)))
        return;
    CMotPly* p = (CMotPly*)first;
    const int s = highestMark(p), n = p->GetKnotCount();
    // A split at either end would leave a part with a single knot, so s must be an inner knot.
    // This also rejects -1, no mark.
    if (s <= 0 || s >= n - 1)
        return;
    int count = 0;
    const CPointD* k = p->GetKnots(&count);
    CMotPly* q = new CMotPly;
    CMotPly* r = new CMotPly;
    // The split knot goes into both parts, so they still meet. With 5 knots and s = 2, q gets
    // knots 0 to 2 and r gets 2 to 4.
    for (int i = 0; i <= s; i++)
        q->AppendKnot(&k[i]);
    for (int i = s; i < n; i++)
        r->AppendKnot(&k[i]);
    // The split knot, now the last of q, stays marked and q stays selected, while r is left
    // unselected.
    q->GetMarks()[s] = 1;
    q->SetSelected(TRUE);
    // Both parts keep the colour of the polyline they come from.
    q->SetColor(p->GetColor());
    r->SetColor(p->GetColor());
    m->PushUndo();
    POSITION at = m->m_pElements->FindPos(p);
    if (at != NULL)
        m->m_pElements->RemoveAtPos(at);
    // k points into p's knots, so both parts had to be filled before this.
    delete p;
    m->AddElement(r);
    m->AddElement(q);
    // Until this call the selection list still names the deleted p, so nothing may walk it
    // earlier.
    m->RebuildSelection(1);
    Render();
}

void CMotEditDesignWnd::OnAddStitches()
{
    AddStitches();
}

void CMotEditDesignWnd::OnRemoveStitches()
{
    RemoveStitches();
}

void CMotEditDesignWnd::OnInsertStitches()
{
    InsertStitches();
}

void CMotEditDesignWnd::OnSeparateStitches()
{
    SeparateStitches();
}
