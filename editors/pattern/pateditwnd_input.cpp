// The canvas's input routing: mouse and keys go to the command objects in the order handle, tool,
// needle, select; hovering over a handle or a knot makes a transient transform command; the tools
// are switched on the dialog's request; the tool bar's buttons follow the pattern's state.
#include "editors/pattern/pateditwnd.h"

#include <commctrl.h>
#include <cstdio>

#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/undoring.h"
#include "editors/pattern/pateditcmd.h"
#include "editors/pattern/pateditcmddraw.h"
#include "editors/pattern/pateditcmdhandle.h"
#include "editors/pattern/pateditcmdneedle.h"
#include "editors/pattern/pateditcmdselect.h"
#include "editors/pattern/pathandles.h"
#include "elements/ply.h"
#include "ornaments/patelements.h"

namespace
{
// The last device position the mouse-move handler saw.
CPoint g_lastMove(0, 0);

enum { kRouteDown, kRouteDblClk, kRouteUp, kRouteMove };
} // namespace

// The first filled slot takes the event and the rest never see it: a handle under the pointer wins
// over a running tool, and a tool over the needle and select commands. The return comes straight
// after the call, so nothing here touches the command again if its handler emptied the slot. With
// no command at all the message goes on to Windows through Default.
void CPatEditDesignWnd::routeMouse(int which, UINT flags, const CPointD& p)
{
    CPatEditCmd* slots[] = {m_pHandleCmd, m_pToolCmd, m_pNeedleCmd, m_pSelectCmd};
    for (CPatEditCmd* cmd : slots) {
        if (cmd == NULL)
            continue;
        switch (which) {
        case kRouteDown:
            // A press is announced to the tool command alone with Allows(0). The answer is not
            // used here, so the press is delivered whatever it says.
            if (cmd == m_pToolCmd)
                cmd->Allows(0);
            cmd->OnLButtonDown(flags, p);
            break;
        case kRouteDblClk:
            cmd->OnLButtonDblClk(flags, p);
            break;
        case kRouteUp:
            cmd->OnLButtonUp(flags, p);
            break;
        default:
            cmd->OnMouseMove(flags, p);
            break;
        }
        return;
    }
    Default();
}

void CPatEditDesignWnd::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_pPattern == NULL)
        return;
    routeMouse(kRouteDown, flags, DeviceToDesign(point));
}

void CPatEditDesignWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_pPattern == NULL)
        return;
    routeMouse(kRouteDblClk, flags, DeviceToDesign(point));
}

void CPatEditDesignWnd::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_pPattern == NULL)
        return;
    CPointD p = DeviceToDesign(point);
    // The handle command is served here and not through routeMouse, because the release may also
    // end that command.
    if (m_pHandleCmd != NULL) {
        m_pHandleCmd->OnLButtonUp(flags, p);
        // A move (or a move of the rotation centre) ends with the button; the handle under the
        // pointer is looked for again.
        const int id = m_pHandleCmd != NULL ? m_pHandleCmd->GetId() : 0;
        // The slot is read again after the call, since the handler may have emptied it; id is then
        // 0. Other handle commands, such as the scaling ones, stay in the slot for the next hover
        // test to keep or replace.
        if (id == kPatCodeMove || id == kPatCodeRotateCentre) {
            delete m_pHandleCmd;
            m_pHandleCmd = NULL;
            // The slot must be NULL and the left button up here, otherwise HoverHandles would
            // report the old command instead of testing the position afresh.
            HoverHandles(flags, p);
        }
        return;
    }
    routeMouse(kRouteUp, flags, p);
}

void CPatEditDesignWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (m_pPattern == NULL)
        return;
    // Windows can send a move message though the pointer has not moved. Such repeats are dropped
    // before any hover test or redraw. The remembered point is in device pixels and is shared by
    // all canvases.
    if (point == g_lastMove)
        return;
    g_lastMove = point;
    CPointD p = DeviceToDesign(point);
    // Kept in design units for Ctrl+V, which replays a move at this spot so that the paste command
    // learns where the pointer is.
    m_cursor = p;
    // A locked pattern only reports the position; neither the hover tests nor a command sees the
    // move. Design units are millimetres, so 50.8 is shown as 2.000 with inches chosen and as
    // 50.80 otherwise.
    if (m_pPattern->m_nLocked) {
        char text[128];
        if (optIsInchUnit())
            std::snprintf(text, sizeof text, "%0.3lf, %0.3lf", p.x / 25.4, p.y / 25.4);
        else
            std::snprintf(text, sizeof text, "%0.2lf, %0.2lf", p.x, p.y);
        // The text lives on this stack frame, so the receiver has to use or copy it before the
        // call returns.
        SendToFrame(kPatMsgStatus, (WPARAM)text, 0);
        DrawWork();
        return;
    }
    // Handles are tried before knots, so a handle lying over a knot wins. Both tests may create or
    // delete m_pHandleCmd, which is why they run before the move is routed: a command made here
    // already receives this same move. With the canvas flag set there is no hovering, and a
    // leftover handle command is dropped so that it cannot take the event first.
    if (m_pPattern->m_nCanvasFlag == 0) {
        int code = HoverHandles(flags, p);
        if (code != -1)
            m_nCursorId = patHandleCursor(code);
        else if (HoverKnots(flags, p) != 1)
            m_nCursorId = kPatCursorArrow;
    } else if (m_pHandleCmd != NULL) {
        delete m_pHandleCmd;
        m_pHandleCmd = NULL;
    }
    routeMouse(kRouteMove, flags, p);
}

// Returns the code of the handle under p, or -1, and keeps m_pHandleCmd in step with it: the
// command is made when the pointer reaches a handle and deleted when it leaves.
int CPatEditDesignWnd::HoverHandles(UINT flags, const CPointD& p)
{
    if (m_pPattern == NULL)
        return -1;
    // While the left button is held, the command in the slot is being dragged and must survive
    // even when the pointer runs off the handle. This also protects a knot command, as its id is
    // returned and the knot test is then skipped.
    if (m_pHandleCmd != NULL && (flags & MK_LBUTTON))
        return m_pHandleCmd->GetId();
    if (m_pPattern->m_pSelection == NULL)
        return -1;
    // k is the number of pixels per design unit, so 3 / k and 8 / k are fixed pixel distances at
    // any zoom. With a screen scale of 4 and a zoom of 2, k is 8 and the two distances are 0.375
    // and 1.0 design units.
    const double k = ScreenScale() * m_pPattern->m_dZoom;
    CRectD box = m_pPattern->GetSelectionBox();
    const int code = patHitHandle(p, m_pPattern->m_nHandleMode, m_pPattern->m_centre, 3 / k, box, 8 / k);
    if (code != -1) {
        // The same handle as before keeps its command, so whatever state that command holds lasts
        // from one move to the next.
        if (m_pHandleCmd != NULL && m_pHandleCmd->GetId() == code)
            return code;
        delete m_pHandleCmd;
        m_pHandleCmd = NULL;
        if (m_pPattern->m_nHandleMode == 0) {
            m_pHandleCmd = new CPatEditCmd2ScaleMove(code, this, m_pPattern);
            return code;
        }
        // In the other handle mode only these five codes start a rotation. Any other code falls
        // through to the end, where it counts as a miss and clears the slot.
        if (code == 106 || code == 108 || code == 110 || code == 112 || code == 114) {
            m_pHandleCmd = new CPatEditCmd2Rotate(code, this, m_pPattern);
            return code;
        }
    }
    delete m_pHandleCmd;
    m_pHandleCmd = NULL;
    return -1;
}

// Returns 1 when a knot of a selected element is within reach and a handle command is in place,
// else 0 with the slot cleared. It is meant to run after HoverHandles has found nothing.
int CPatEditDesignWnd::HoverKnots(UINT flags, const CPointD& p)
{
    if (m_pPattern == NULL || m_pPattern->m_pSelection == NULL)
        return 0;
    if (m_pHandleCmd != NULL && (flags & MK_LBUTTON))
        return 1;
    // Three pixels expressed in design units, the same reach as 3 / k in HoverHandles.
    const double t = 3 / ScreenScale() / m_pPattern->m_dZoom;
    auto nearKnot = [&](CElement* e, int* knot) {
        CPly* ply = (CPly*)e;
        int n = 0;
        CPointD* knots = ply->GetKnots(&n);
        for (int k = 0; knots != NULL && k < n; k++) {
            const double dx = p.x - knots[k].x, dy = p.y - knots[k].y;
            // Squared distances are compared, which spares the square root. With t = 0.375 a knot
            // at (0.2, 0.3) from the pointer gives 0.13 against 0.140625 and is hit. The first
            // knot within reach wins, even if a later one is nearer.
            if (dx * dx + dy * dy < t * t) {
                *knot = k;
                return true;
            }
        }
        return false;
    };
    auto grab = [&](int element, int member, int knot) {
        // A command already in the slot is kept with the knot it was given; it is not aimed at the
        // new one.
        if (m_pHandleCmd == NULL) {
            CPatEditCmd2Knot* cmd = new CPatEditCmd2Knot(kPatCodeKnot, this, m_pPattern);
            cmd->SetKnot(element, member, knot);
            m_pHandleCmd = cmd;
        }
        return 1;
    };
    int n = 0;
    if (m_pPattern->m_pElements != NULL)
        for (POSITION pos = m_pPattern->m_pElements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)m_pPattern->m_pElements->GetNext(pos);
            // Counted before the NULL and selection tests, so n - 1 is the true position in the
            // list. The knot command is given indexes, and skipping entries in the count would
            // make it move the wrong element.
            n++;
            if (e == NULL || !e->IsSelected())
                continue;
            int knot = -1;
            if (e->IsKindOf(RUNTIME_CLASS(CPly))) {
                if (nearKnot(e, &knot))
                    return grab(n - 1, 0, knot);
            } else if (e->IsKindOf(RUNTIME_CLASS(CPatEditCompound))) {
                // In a compound the knot is named by three indexes: the second member of the third
                // element gives grab(2, 1, knot). A plain ply passes 0 as its member.
                CDudList* members = ((CPatEditCompound*)e)->GetMembers();
                int m = 0;
                for (POSITION mp = members->GetHeadPosition(); mp != NULL;) {
                    CElement* member = (CElement*)members->GetNext(mp);
                    m++;
                    if (member != NULL && member->IsKindOf(RUNTIME_CLASS(CPly)) && nearKnot(member, &knot))
                        return grab(n - 1, m - 1, knot);
                }
            }
        }
    delete m_pHandleCmd;
    m_pHandleCmd = NULL;
    return 0;
}

void CPatEditDesignWnd::OnRButtonDown(UINT flags, CPoint point)
{
    if (m_pPattern == NULL)
        return;
    CPointD p = DeviceToDesign(point);
    if (!m_pPattern->m_nLocked) {
        CPatEditCmd* slots[] = {m_pHandleCmd, m_pToolCmd, m_pNeedleCmd, m_pSelectCmd};
        // A command answers 0 when it has used the click, and then no menu appears. One that
        // declines must leave the other commands alive, because the array holds copies of the
        // pointers.
        for (CPatEditCmd* cmd : slots)
            if (cmd != NULL && cmd->OnRButton(flags, p) == 0)
                return;
    }
    CMenu menu;
    if (menu.LoadMenu(IDR_EDITOR_MENU)) {
        CMenu* sub = menu.GetSubMenu(1);
        if (sub != NULL) {
            patEditSetMenuTexts(sub->GetSafeHmenu());
            if (m_pPattern->GetNeedleCount() <= 0)
                sub->EnableMenuItem(kPatMenuDeleteNeedles, MF_BYCOMMAND | MF_GRAYED);
            if (m_pPattern->m_pSelection == NULL) {
                sub->EnableMenuItem(kPatMenuMirrorH, MF_BYCOMMAND | MF_GRAYED);
                sub->EnableMenuItem(kPatMenuMirrorV, MF_BYCOMMAND | MF_GRAYED);
            }
            m_nCursorId = kPatCursorArrow;
            POINT screen = {point.x, point.y};
            ::ClientToScreen(m_hWnd, &screen);
            sub->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
        }
    }
    // TrackPopupMenu runs its own message loop, so other handlers may have run in the meantime and
    // m_pPattern is tested again before drawing.
    if (m_pPattern != NULL) {
        DrawBackground();
        DrawWork();
    }
    Default();
}

void CPatEditDesignWnd::OnRButtonUp(UINT flags, CPoint point)
{
    // The release goes to the handle command through the same OnRButton that gets the press, so
    // that method is called for both.
    if (m_pPattern != NULL && m_pHandleCmd != NULL) {
        m_pHandleCmd->OnRButton(flags, DeviceToDesign(point));
        return;
    }
    Default();
}

void CPatEditDesignWnd::OnFinishCommand()
{
    if (m_pToolCmd != NULL)
        m_pToolCmd->OnKey(13, 0);
}

void CPatEditDesignWnd::OnCloseCommand()
{
    if (m_pToolCmd != NULL)
        m_pToolCmd->OnKey(115, 0);
}

// Returns 1 when there is no pattern and 0 for keys the canvas uses itself. Other keys go to the
// first filled slot, whose answer is returned.
int CPatEditDesignWnd::OnKey(UINT code, UINT flags)
{
    if (m_pPattern == NULL)
        return 1;
    switch (code) {
    case 1: // Ctrl+A
        CancelCommands();
        m_pPattern->SelectAllElements(1);
        m_pPattern->RebuildSelection(TRUE);
        DrawBackground();
        // CancelCommands has just emptied the slots, so the new command can be stored without
        // deleting an old one.
        m_pSelectCmd = new CPatEditCmd5Select(kPatCmdSelect, this, m_pPattern);
        SendToDialog(kPatMsgCommand, kPatCmdSelect, 1);
        return 0;
    case 3: // Ctrl+C
        Copy();
        return 0;
    case 22: { // Ctrl+V
        Paste();
        CPoint at = DesignToDevice(m_cursor);
        g_lastMove = CPoint(at.x + 1, at.y); // the move below is not the one seen last
        // A new paste command has not seen the pointer yet. Replaying a move without buttons at
        // the last cursor position gives it one at once, before the user moves the mouse.
        OnMouseMove(0, at);
        return 0;
    }
    case 24: // Ctrl+X
        Cut();
        return 0;
    case 27: { // Escape
        // The id is read before CancelCommands deletes the command. It keeps the kind of
        // selection: Escape during needle selection comes back to needle selection, and with no
        // select command running it falls back to element selection.
        const int id = m_pSelectCmd != NULL ? m_pSelectCmd->GetId() : kPatCmdSelect;
        CancelCommands();
        m_pSelectCmd = new CPatEditCmd5Select(id, this, m_pPattern);
        SendToDialog(kPatMsgCommand, (WPARAM)id, 1);
        return 0;
    }
    case 46: { // Delete
        // One undo step is recorded before both deletions, so a single undo brings back elements
        // and needles together.
        m_pPattern->PushUndo();
        m_pPattern->DeleteSelectedElements();
        m_pPattern->DeleteSelectedNeedles();
        SendToDialog(kPatMsgNeedlesChanged, 0, (LPARAM)m_pPattern);
        const int id = m_pSelectCmd != NULL ? m_pSelectCmd->GetId() : kPatCmdSelect;
        CancelCommands();
        // The needle selection is gathered again because the deletion has removed the needles it
        // referred to.
        m_pPattern->CollectSelectedNeedles();
        DrawBackground();
        m_pSelectCmd = new CPatEditCmd5Select(id, this, m_pPattern);
        SendToDialog(kPatMsgCommand, (WPARAM)id, 1);
        return 0;
    }
    case 107:
        OnZoomIn();
        return 0;
    case 109:
        OnZoomOut();
        return 0;
    case 116:
        DrawBackground();
        DrawWork();
        return 0;
    default:
        break;
    }
    CPatEditCmd* slots[] = {m_pHandleCmd, m_pToolCmd, m_pNeedleCmd, m_pSelectCmd};
    for (CPatEditCmd* cmd : slots)
        if (cmd != NULL)
            return cmd->OnKey(code, flags);
    return 0;
}

// The needle and select commands go without a message to the dialog, unlike in CancelCommands. An
// id that matches no drawing tool leaves the canvas with no tool command.
void CPatEditDesignWnd::SelectTool(int toolId)
{
    if (m_pPattern == NULL)
        return;
    delete m_pNeedleCmd;
    m_pNeedleCmd = NULL;
    delete m_pSelectCmd;
    m_pSelectCmd = NULL;
    const bool compoundTool = toolId == ID_TOOL_POLYLINE || toolId == ID_TOOL_CURVE;
    if (m_pToolCmd != NULL && m_pToolCmd->IsKindOf(RUNTIME_CLASS(CPatEditCmd3DrawCompound))) {
        if (compoundTool) {
            // The running drawing goes on with the piece kind chosen (no second switch: the
            // dialog's hand-over after F4 comes back here with the kind already set).
            ((CPatEditCmd3DrawCompound*)m_pToolCmd)->SetDrawingMode(toolId);
            return;
        }
        delete m_pToolCmd;
        m_pToolCmd = NULL;
    } else if (m_pToolCmd != NULL) {
        delete m_pToolCmd;
        m_pToolCmd = NULL;
    }
    if (compoundTool)
        m_pToolCmd = new CPatEditCmd3DrawCompound(toolId, this, m_pPattern);
    else if ((toolId >= ID_TOOL_TRIANGLE && toolId <= ID_TOOL_OCTAGON) || toolId == ID_TOOL_ELLIPSE ||
             toolId == ID_TOOL_RECTANGLE || toolId == ID_TOOL_CIRCLE || toolId == ID_TOOL_SQUARE)
        m_pToolCmd = new CPatEditCmd3DrawBase(toolId, this, m_pPattern);
    else if (toolId == ID_TOOL_ARC)
        m_pToolCmd = new CPatEditCmd3DrawArc(toolId, this, m_pPattern);
}

void CPatEditDesignWnd::StartSelectTool()
{
    if (m_pPattern == NULL)
        return;
    CancelCommands();
    m_pSelectCmd = new CPatEditCmd5Select(kPatCmdSelect, this, m_pPattern);
    SendToDialog(kPatMsgCommand, kPatCmdSelect, 1);
}

void CPatEditDesignWnd::StartNeedleSelectTool()
{
    if (m_pPattern == NULL)
        return;
    // The needle lines are made before CancelCommands, so a failure leaves the running command
    // untouched.
    if (m_pPattern->m_pLines == NULL && !m_pPattern->CreateNeedleLines())
        return;
    CancelCommands();
    m_pSelectCmd = new CPatEditCmd5Select(kPatCmdSelectNeedles, this, m_pPattern);
    SendToDialog(kPatMsgCommand, kPatCmdSelectNeedles, 1);
}

void CPatEditDesignWnd::StartNeedleEditTool()
{
    if (m_pPattern == NULL)
        return;
    if (m_pPattern->m_pLines == NULL && !m_pPattern->CreateNeedleLines())
        return;
    CancelCommands();
    m_pNeedleCmd = new CPatEditCmd4EditPoint(kPatCmdEditPoint, this, m_pPattern);
    SendToDialog(kPatMsgCommand, kPatCmdEditPoint, 1);
}

void CPatEditDesignWnd::StartNeedleShiftTool()
{
    if (m_pPattern == NULL || m_pPattern->GetRowCount() < 1)
        return;
    CancelCommands();
    m_pNeedleCmd = new CPatEditCmd4Shift(kPatCmdShift, this, m_pPattern);
    SendToDialog(kPatMsgCommand, kPatCmdShift, 1);
}

// The canvas takes ownership of the command and deletes the one it replaces. Passing the command
// already in the slot is harmless, and NULL empties it.
void CPatEditDesignWnd::SetNeedleCommand(CPatEditCmd* command)
{
    if (m_pNeedleCmd != command)
        delete m_pNeedleCmd;
    m_pNeedleCmd = command;
}

void CPatEditDesignWnd::CancelCommands()
{
    m_nCursorId = kPatCursorArrow;
    CPatEditCmd** slots[] = {&m_pHandleCmd, &m_pToolCmd, &m_pNeedleCmd, &m_pSelectCmd};
    for (CPatEditCmd** slot : slots) {
        if (*slot == NULL)
            continue;
        // The id is read before the delete, and the message goes out after the slot is cleared, so
        // a handler that looks at the slot finds it empty. A last argument of 0 reports a command
        // as ended; 1 reports it as running.
        const int id = (*slot)->GetId();
        delete *slot;
        *slot = NULL;
        SendToDialog(kPatMsgCommand, (WPARAM)id, 0);
    }
}

void CPatEditDesignWnd::NotifyActiveCommand()
{
    // The handle command is left out, since hovering makes and drops it without the dialog being
    // told.
    CPatEditCmd* cmd = m_pToolCmd != NULL ? m_pToolCmd : m_pNeedleCmd != NULL ? m_pNeedleCmd : m_pSelectCmd;
    if (cmd != NULL)
        SendToDialog(kPatMsgCommand, (WPARAM)cmd->GetId(), 1);
}

int CPatEditDesignWnd::CommandsAllow(int operation)
{
    CPatEditCmd* slots[] = {m_pHandleCmd, m_pToolCmd, m_pNeedleCmd, m_pSelectCmd};
    int allowed = 1;
    // One refusal is enough for 0, but the loop goes on so that the remaining commands are asked
    // too. Without commands the answer is 1.
    for (CPatEditCmd* cmd : slots)
        if (cmd != NULL && !cmd->Allows(operation))
            allowed = 0;
    return allowed;
}

void CPatEditDesignWnd::UpdateToolBar(HWND toolBar)
{
    if (toolBar == NULL)
        return;
    auto enable = [toolBar](int id, bool on) {
        ::SendMessageA(toolBar, TB_ENABLEBUTTON, (WPARAM)id, MAKELONG(on, 0));
    };
    const int count = (int)::SendMessageA(toolBar, TB_BUTTONCOUNT, 0, 0);
    if (m_pPattern == NULL) {
        // Without a pattern only New, Open and Exit stay usable. TB_GETBUTTON works by position
        // while TB_ENABLEBUTTON wants a command id, so each button is looked up first.
        for (int i = 0; i < count; i++) {
            TBBUTTON b;
            if (!::SendMessageA(toolBar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b))
                continue;
            enable(b.idCommand,
                   b.idCommand == kPatCmdNew || b.idCommand == kPatCmdOpen || b.idCommand == kPatCmdExit);
        }
        return;
    }
    PatEditPattern* p = m_pPattern;
    const bool u = p->m_nLocked == 0;
    const bool needles = p->GetNeedleCount() > 0;
    const bool selected = p->m_pSelection != NULL || p->m_nSelCount > 0;
    enable(kPatCmdSave, true);
    enable(kPatCmdEditPoint, u);
    enable(kPatCmdApply, p->m_pSelection != NULL && !p->m_pSelection->IsEmpty() && u);
    enable(kPatCmdShift, needles && u);
    enable(kPatCmdSelectNeedles, needles && u);
    enable(kPatCmdCut, selected && u);
    enable(kPatCmdCopy, selected && u);
    enable(kPatCmdPaste, patPasteFormatAvailable() != 0 && u);
    const bool canUndo = p->m_pUndo != NULL && undoCanUndo(p->m_pUndo, NULL);
    // Refreshing the buttons also writes to the pattern: with no undo step left it counts as
    // unmodified.
    if (!canUndo)
        p->m_nModified = 0;
    enable(kPatCmdUndo, canUndo);
    enable(kPatCmdRedo, p->m_pUndo != NULL && undoCanRedo(p->m_pUndo, NULL));
    enable(kPatCmdSelect, p->GetElementCount() > 0 && u);
    // These four buttons are found by position and not by id, so inserting a button ahead of them
    // changes which ones follow the lock.
    for (int i = 12; i <= 15 && i < count; i++) {
        TBBUTTON b;
        if (::SendMessageA(toolBar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b))
            enable(b.idCommand, u);
    }
}
