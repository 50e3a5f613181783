// The design view's mouse and keyboard input: the dispatch to the three command slots, the point
// constraints (axis lock, grid snap, Ctrl), the space-bar pan, the keyboard nudge of the
// selection, handle hovering and the crosshair cursor.
#include "Zuvo/docview/zuvoview.h"

#include "Zuvo/docview/angledialog.h"
#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/cmdbkimage.h"
#include "Zuvo/docview/cmdhandles.h"
#include "Zuvo/docview/cmdmoveknot.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "platform/win32/appmessages.h"

#include <cmath>

namespace
{
// A first handle with both x and y below this means no selection handles are laid out; hovering
// and nudging then leave them alone.
const int kNoHandles = -1000;
const int kCrossArm = 20;  // pixels each way of the small crosses
const int kCrossStrip = 2; // half height of the strips that full-window lines repaint
// Ctrl's angle limits in radians (pi/8 and 3*pi/8 with pi taken as 3.1415926).
const double kDiagonalLow = 0.392699075;
const double kDiagonalHigh = 1.178097225;

// Shared by all views. While it is NULL, makeHandleCommand builds the built-in commands itself.
CZuvoView::HandleCommandMaker handleMaker = NULL;

// The classes are matched by name, so their declarations are not needed here.
bool isLetteringShape(const CObject* cmd)
{
    return IsObjectOfClass(cmd, "CCmd3FontShape") || IsObjectOfClass(cmd, "CCmd3FontShapeBox");
}

bool isTypingCommand(const CObject* cmd)
{
    return IsObjectOfClass(cmd, "CCmd3Typing") || IsObjectOfClass(cmd, "CCmd3LetterTyping");
}

// DYNAMIC_DOWNCAST gives NULL for a NULL object, so an empty command slot simply answers false.
bool isAdjustingBkimage(const CObject* cmd)
{
    return DYNAMIC_DOWNCAST(CCmdAdjustBkimagePosition, cmd) != NULL;
}

// GetKeyState sets the high bit, and so returns a negative value, while the button is held.
bool leftButtonDown()
{
    return GetKeyState(VK_LBUTTON) < 0;
}

// The arrow's nudge direction (0 left, 1 right, 2 up, 3 down), -1 for other keys.
int arrowDirection(UINT key)
{
    switch (key) {
    case VK_LEFT:
        return 0;
    case VK_RIGHT:
        return 1;
    case VK_UP:
        return 2;
    case VK_DOWN:
        return 3;
    default:
        return -1;
    }
}

// A zero displacement takes the minus sign, which does no harm: ConstrainPoint can only pass a
// zero displacement together with size 0.
double withSign(double size, double displacement)
{
    return displacement > 0 ? size : -size;
}
} // namespace

void CZuvoView::SetHandleCommandMaker(HandleCommandMaker maker)
{
    handleMaker = maker;
}

// An installed maker has the last word: if it returns NULL, the built-in commands are not tried.
// Callers must expect NULL, also for an unknown kind.
CCmd4* CZuvoView::makeHandleCommand(int kind, int index)
{
    if (handleMaker != NULL)
        return handleMaker(this, kind, index);
    switch (kind) {
    case kHandleScaleMove:
        return new CCmd4ScaleMove(this, index);
    case kHandleShapeKnot:
        return new CCmd4MoveKnot(this, index);
    case kHandleElementKnot:
        return new CCmd4MoveElementKnot(this, index);
    }
    return NULL;
}

// Loaded on first use and kept in the member; a failed load leaves NULL there, so the next call
// tries again.
HCURSOR CZuvoView::panCursor()
{
    if (m_hPanCursor == NULL)
        m_hPanCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_PAN));
    return m_hPanCursor;
}

// Returns the design point and also rewrites the caller's point from client pixels to logical
// units. A caller that still needs client pixels has to copy them first, as OnMouseMove does.
CPointD CZuvoView::prepareMousePoint(CPoint* point)
{
    SetCursor(m_hCursor);
    if (m_pClientDC != NULL && m_pClientDC->m_hDC != NULL) {
        OnPrepareDC(m_pClientDC);
        m_pClientDC->DPtoLP(point);
    }
    return GetMapping()->DeviceToDesign(point->x, point->y);
}

// The temporary tool takes precedence over the current command; the handle command is not offered
// these messages.
void CZuvoView::SendCommandToCmd(LONG_PTR value, UINT id)
{
    if (m_pTempTool != NULL)
        m_pTempTool->OnCommand(value, id);
    else if (m_pCurrentCmd != NULL)
        m_pCurrentCmd->OnCommand(value, id);
}

// --- Point constraints ---------------------------------------------------------------------------

void CZuvoView::ConstrainPoint(UINT flags, CPointD* point, CCmd* cmd)
{
    // The held coordinate stays at the lock point; the other follows the pointer.
    if (m_nAxisLock == 1)
        point->x = m_axisLockPoint[0];
    else if (m_nAxisLock == 2)
        point->y = m_axisLockPoint[1];
    // Recorded on every call, locked or not. The held coordinate was put back just above, so
    // passing it here does not move the lock.
    SetAxisLockPoint(point->x, point->y);

    CViewMapping* mapping = GetMapping();
    // The function has two stages, chosen by cmd. With NULL it applies the grid snap; with a
    // command it applies that command's Ctrl rule and shows the measure. Press and move handlers
    // run the NULL stage first, so the command stage works on a snapped point and can take it off
    // the grid again.
    if (cmd == NULL) {
        if (!m_grid.snap)
            return;
        // The nearest crossing of the grid lines as they are drawn, in ruler coordinates.
        CPointD ruler = mapping->DesignToRuler(*point);
        double origin[2] = {m_grid.originX, m_grid.originY};
        double spacing[2] = {m_grid.spacingX, m_grid.spacingY};
        double* value[2] = {&ruler.x, &ruler.y};
        for (int axis = 0; axis < 2; axis++) {
            // Skips an axis without a positive spacing, which would otherwise divide by zero; the
            // negated test also catches NaN.
            if (!(spacing[axis] > 0))
                continue;
            double v = *value[axis] - origin[axis];
            *value[axis] = std::floor(v / spacing[axis] + 0.5) * spacing[axis] + origin[axis];
        }
        *point = mapping->RulerToDesign(ruler);
        return;
    }
    // Without an anchor there is nothing to constrain against or measure from; the axis lock above
    // has still been applied.
    if (cmd->anchor == NULL)
        return;
    CPointD anchor = *cmd->anchor;
    bool constrain = (flags & MK_CONTROL) != 0;
    // Basic shape drawing: the circle and square tools constrain without Ctrl.
    constrain = constrain || cmd->ConstrainsAlways();
    // Modes other than 50 and 40 leave the point as it is. In mode 40 an offset of (10, -4) from
    // the anchor becomes (4, -4): the sides become equal and each keeps its own direction.
    if (constrain) {
        double dx = point->x - anchor.x, dy = point->y - anchor.y;
        double ax = std::fabs(dx), ay = std::fabs(dy);
        // The angle is taken from absolute values, so one pair of limits serves all four
        // quadrants. An offset of (-6, 4) has the angle 0.588, which is diagonal, and becomes (-6,
        // 6); an offset of (10, 2) has 0.197 and becomes (10, 0).
        if (cmd->constrainMode == 50) {
            double angle = std::atan2(ay, ax);
            if (angle > kDiagonalLow && angle < kDiagonalHigh) {
                // Diagonal: the smaller displacement grows to the larger one.
                if (ax < ay)
                    point->x = anchor.x + withSign(ay, dx);
                else
                    point->y = anchor.y + withSign(ax, dy);
            } else if (ay > ax) {
                point->x = anchor.x;
            } else {
                point->y = anchor.y;
            }
        } else if (cmd->constrainMode == 40) {
            // Equal sides: the larger displacement shrinks to the smaller one.
            if (ax > ay)
                point->x = anchor.x + withSign(ay, dx);
            else
                point->y = anchor.y + withSign(ax, dy);
        }
    }
    // Measured after the constraint and in ruler coordinates, so the readout agrees with the point
    // the command is about to receive.
    CPointD from = mapping->DesignToRuler(anchor), to = mapping->DesignToRuler(*point);
    CPointD offset(to.x - from.x, to.y - from.y);
    cmd->ShowMeasure(&offset, 0);
}

void CZuvoView::OnAxisLock(UINT id)
{
    // The id's distance from ID_AXIS_FREE is the lock mode itself, so the ids must stay
    // consecutive and in the order that ConstrainPoint expects: 0 free, 1 holds x, 2 holds y.
    if (id >= ID_AXIS_FREE && id <= ID_AXIS_HOLD_Y)
        m_nAxisLock = (int)(id - ID_AXIS_FREE);
}

void CZuvoView::OnUpdateAxisLock(CCmdUI* cmdUI)
{
    UINT id = cmdUI->m_nID;
    if (id >= ID_AXIS_FREE && id <= ID_AXIS_HOLD_Y)
        cmdUI->SetCheck(m_nAxisLock == (int)(id - ID_AXIS_FREE) ? 1 : 0);
    else if (id == ID_ROTATE_BY_ANGLE)
        cmdUI->Enable(m_pHandleCmd != NULL && m_bViewMode == 0 && m_pHandleCmd->IsPersistent());
}

// Repeats the conditions of the menu update and also requires the scale and move handles, since
// other handle commands have no RotateBy here.
void CZuvoView::OnRotateByAngle()
{
    CCmd4ScaleMove* handles = m_pHandleCmd != NULL ? DYNAMIC_DOWNCAST(CCmd4ScaleMove, m_pHandleCmd) : NULL;
    if (handles == NULL || m_bViewMode != 0 || !handles->IsPersistent())
        return;
    int angle = 0;
    // Rotates only when the dialog returns 0 and the angle is not zero.
    if (angleDialogShow(m_hWnd, &angle) == 0 && angle != 0)
        handles->RotateBy(angle);
}

// --- Mouse ---------------------------------------------------------------------------------------

void CZuvoView::pressCurrentCommand(UINT flags, CPointD point)
{
    if (m_pCurrentCmd == NULL)
        return;
    // The point arrives already snapped by OnLButtonDown. It is passed by value, so this
    // constraint stays out of the caller's copy.
    ConstrainPoint(flags, &point, m_pCurrentCmd);
    m_pCurrentCmd->OnLButtonDown(flags, point);
}

void CZuvoView::OnLButtonDown(UINT flags, CPoint point)
{
    // During a pan the press only sets the starting point, in client pixels, from which
    // OnMouseMove measures its first offset.
    if (m_bKeyDrag == 1) {
        m_panLast = point;
        SetViewCursor(panCursor());
        return;
    }
    // A press during a keyboard nudge is swallowed, so no command starts while the arrow is held.
    if (m_bKeyDrag == 2)
        return;
    CPointD p = prepareMousePoint(&point);
    // Positioning the background image works with the unconstrained point: neither grid nor axis
    // lock applies.
    if (isAdjustingBkimage(m_pCurrentCmd)) {
        m_pCurrentCmd->OnLButtonDown(flags, p);
        return;
    }
    ConstrainPoint(flags, &p, NULL);
    if (m_pTempTool != NULL) {
        // The temporary tool receives logical coordinates, not the snapped design point.
        m_pTempTool->OnLButtonDownDev(flags, point.x, point.y);
    } else if (m_pHandleCmd != NULL && m_bViewMode == 0) {
        // A handle command shows its own cursor while the pointer is over its handle; with the
        // plain cursor the press belongs to the current command.
        if (m_hCursor != m_hSavedCursor) {
            ConstrainPoint(flags, &p, m_pHandleCmd);
            m_pHandleCmd->OnLButtonDown(flags, p);
        } else {
            // The pointer is off the handles, so the handle command goes before the current
            // command gets the press.
            DeleteCommands(4);
            pressCurrentCommand(flags, p);
        }
    } else {
        pressCurrentCommand(flags, p);
    }
    Default();
}

void CZuvoView::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_bKeyDrag == 0) {
        prepareMousePoint(&point);
        if (m_pTempTool != NULL) {
            m_pTempTool->OnLButtonDblClk(flags, point.x, point.y);
        } else if (m_pCurrentCmd != NULL && !isLetteringShape(m_pCurrentCmd)) {
            // Kept for the comparison below, because the double click may replace the current
            // command while it runs.
            CCmd* cmd = m_pCurrentCmd;
            short result = cmd->OnLButtonDblClk(flags, point.x, point.y);
            // A command that does not take the double click is finished, unless the click
            // replaced it meanwhile.
            if (result < 1 && cmd == m_pCurrentCmd && cmd->IsKindOf(RUNTIME_CLASS(CCmd3)))
                ((CCmd3*)cmd)->OnFinish();
        }
    }
    Default();
}

void CZuvoView::OnMouseMove(UINT flags, CPoint point)
{
    // Panning with the space bar: while the button is up only the cross and the ruler marks follow
    // the pointer; with it down the design scrolls.
    if (m_bKeyDrag == 1) {
        SetViewCursor(panCursor());
        if (!(flags & MK_LBUTTON)) {
            // Converted in a copy, because the ruler marks below need the untouched client pixels.
            CPoint device = point;
            if (m_pClientDC != NULL && m_pClientDC->m_hDC != NULL) {
                OnPrepareDC(m_pClientDC);
                m_pClientDC->DPtoLP(&device);
            }
            MoveCrossCursor(GetMapping()->DeviceToDesign(device.x, device.y));
            UpdateRulerMarks(point.x, point.y);
            return;
        }
        // Each move scrolls by the distance since the previous one: from x = 100 to 108 it scrolls
        // 8. That is why m_panLast is updated at the end.
        CPoint offset(point.x - m_panLast.x, point.y - m_panLast.y);
        if (offset.x != 0 || offset.y != 0) {
            GetMapping()->ScrollBy(offset.x, offset.y);
            InvalidateDesignRect(NULL);
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        LayoutParentFrame();
        m_panLast = point;
        return;
    }
    if (m_bKeyDrag == 2 || GetMapping()->m_fitPending)
        return;
    if (m_pHandleCmd != NULL && m_pHandleCmd->HasTarget())
        return;
    // The pointer is in the view: have its leaving reported, which hides the cross.
    m_nPointerLeft = 0;
    // Windows drops a leave request once it has reported the leave, so OnMouseLeave clears the
    // flag and the next move asks again. A failed request leaves the flag false and is retried as
    // well.
    if (!m_bLeaveTracked) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
        m_bLeaveTracked = ::TrackMouseEvent(&track) != FALSE;
    }
    // prepareMousePoint overwrites point, while the handle hit tests and a temporary tool's ruler
    // marks need client pixels.
    CPoint client = point;
    CPointD p = prepareMousePoint(&point);
    CViewMapping* mapping = GetMapping();
    if (isAdjustingBkimage(m_pCurrentCmd)) {
        m_pCurrentCmd->OnMouseMove(flags, p);
        CPoint marks = mapping->DesignToClient(p);
        UpdateRulerMarks(marks.x, marks.y);
        return;
    }
    // Hovering comes before the receiver is chosen below, so a handle command created here already
    // gets this move. It tests the raw pointer, before the grid can pull the point off a handle.
    // Knot handles are tried only when no selection handle claims the pointer.
    if (m_bViewMode != 0) {
        if (m_pTempTool == NULL)
            DeleteCommands(4);
    } else if (!hoverSelectionHandles(flags, client)) {
        hoverKnotHandles(flags, client);
    }

    ConstrainPoint(flags, &p, NULL);
    CZuvoDoc* doc = GetDocument();
    CPointD start(0, 0);
    if (doc != NULL)
        doc->GetStartPoint(start);
    // The position is shown twice: absolute, and relative to the document's start point, or to
    // design (0, 0) without a document.
    CPointD position = mapping->DesignToRuler(p), origin = mapping->DesignToRuler(start);
    ShowPointerPosition(position, CPointD(position.x - origin.x, position.y - origin.y));

    // The cross takes the pointer's place before the command sees the move: feedback that the
    // command draws now draws the cross there too, not where the previous move left it.
    CPointD drawnCross = GetCrossPosition();
    if (m_pTempTool != NULL) {
        SetCrossPosition(p.x, p.y);
        m_pTempTool->OnMouseMoveDev(flags, point.x, point.y);
    } else {
        // A handle command takes the moves away from the current command, except in a view mode
        // other than 0.
        CCmd* receiver = m_pHandleCmd != NULL && m_bViewMode == 0 ? m_pHandleCmd : m_pCurrentCmd;
        if (receiver != NULL)
            ConstrainPoint(flags, &p, receiver);
        SetCrossPosition(p.x, p.y);
        if (receiver != NULL)
            receiver->OnMouseMove(flags, p);
    }
    if (m_pTempTool == NULL) {
        // The ruler marks show the constrained point the command worked with; for a temporary tool
        // they show the raw pointer.
        CPoint marks = mapping->DesignToClient(p);
        UpdateRulerMarks(marks.x, marks.y);
    } else {
        UpdateRulerMarks(client.x, client.y);
    }
    // Without feedback the cross moves by itself, erased where it was drawn.
    if (m_pFeedbackList == NULL || m_pFeedbackList->IsEmpty()) {
        // MoveCrossCursor erases at the stored position. Left at the new point, it would miss the
        // old cross and leave it on screen.
        SetCrossPosition(drawnCross.x, drawnCross.y);
        MoveCrossCursor(p);
    }
    Default();
}

// Returns true when a selection handle claims the pointer, which makes OnMouseMove skip the knot
// handles.
bool CZuvoView::hoverSelectionHandles(UINT flags, CPoint client)
{
    if ((!IsOutlineDisplay() && !IsStitchDisplay()) || m_bViewMode != 0) {
        DeleteCommands(4);
        return false;
    }
    // During a drag, or with a persistent command, the command stays wherever the pointer goes.
    if (m_pHandleCmd != NULL && ((flags & MK_LBUTTON) || m_pHandleCmd->IsPersistent()))
        return true;
    if ((m_handles[0].x < kNoHandles && m_handles[0].y < kNoHandles) || (m_wViewFlags & 0x2))
        return false;
    int hit = -1;
    for (int h = 0; h < 9 && hit < 0; h++) {
        // PtInRect leaves out the right and bottom edges, hence +5 against -4: a handle at x = 100
        // is hit from 96 to 104. Where squares overlap, the lower index wins.
        CRect square(m_handles[h].x - 4, m_handles[h].y - 4, m_handles[h].x + 5, m_handles[h].y + 5);
        if (square.PtInRect(client))
            hit = h;
    }
    if (hit < 0) {
        if (m_pHandleCmd != NULL && !m_pHandleCmd->IsPersistent())
            DeleteCommands(4);
        return false;
    }
    if (m_pHandleCmd == NULL)
        m_pHandleCmd = makeHandleCommand(kHandleScaleMove, hit);
    return true;
}

// Knots are offered in outline display only and need a selection. The return value tells whether a
// knot or a running drag holds the pointer.
bool CZuvoView::hoverKnotHandles(UINT flags, CPoint client)
{
    if (!IsOutlineDisplay()) {
        DeleteCommands(4);
        return false;
    }
    if (m_pHandleCmd != NULL && (flags & MK_LBUTTON))
        return true;
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL || doc->GetSelection() == NULL || m_pKnotHandles == NULL || m_nKnotHandles <= 0)
        return false;
    int hit = -1;
    for (int k = 0; k < m_nKnotHandles && hit < 0; k++) {
        const CPoint& knot = m_pKnotHandles[k];
        // Smaller than a selection handle: a knot at x = 100 is hit from 97 to 103.
        CRect square(knot.x - 3, knot.y - 3, knot.x + 4, knot.y + 4);
        if (square.PtInRect(client))
            hit = k;
    }
    if (hit < 0) {
        if (m_pHandleCmd != NULL)
            DeleteCommands(4);
        return false;
    }
    if (m_pHandleCmd == NULL) {
        // For lettering the shape's knot command is tried first; if none is made, the slot is
        // still NULL and the element's knot command is used.
        if (isLetteringShape(m_pCurrentCmd))
            m_pHandleCmd = makeHandleCommand(kHandleShapeKnot, hit);
        if (m_pHandleCmd == NULL)
            m_pHandleCmd = makeHandleCommand(kHandleElementKnot, hit);
    }
    return true;
}

void CZuvoView::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bKeyDrag == 0) {
        // The release is constrained only with its receiver: a command gets the point off the
        // grid at button-up.
        CPointD p = prepareMousePoint(&point);
        if (m_pTempTool != NULL) {
            m_pTempTool->OnLButtonUpDev(flags, point.x, point.y);
        } else if (m_pHandleCmd != NULL) {
            // Remembered because OnLButtonUp may replace the handle command; the deletion below
            // must not hit its successor. A result of 10 also keeps the command.
            CCmd4* handle = m_pHandleCmd;
            ConstrainPoint(flags, &p, handle);
            short result = handle->OnLButtonUp(flags, p);
            if (result != 10 && handle == m_pHandleCmd && !handle->IsPersistent())
                DeleteCommands(4);
        } else if (m_pCurrentCmd != NULL) {
            ConstrainPoint(flags, &p, m_pCurrentCmd);
            m_pCurrentCmd->OnLButtonUp(flags, p);
        }
    }
    Default();
}

void CZuvoView::OnRButtonDown(UINT flags, CPoint point)
{
    // The right button goes to the temporary tool or the current command, in logical coordinates;
    // the handle command is passed over.
    if (m_bKeyDrag == 0) {
        prepareMousePoint(&point);
        if (m_pTempTool != NULL)
            m_pTempTool->OnRButtonDown(flags, point.x, point.y);
        else if (m_pCurrentCmd != NULL)
            m_pCurrentCmd->OnRButtonDown(flags, point.x, point.y);
    }
    Default();
}

BOOL CZuvoView::OnMouseWheel(UINT, short, CPoint)
{
    return FALSE;
}

BOOL CZuvoView::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so Windows does not fill it before painting, which would
    // flicker.
    return TRUE;
}

void CZuvoView::OnMouseLeave()
{
    m_nPointerLeft = 1;
    m_bLeaveTracked = false;
    HideCrossCursor();
}

// --- Keyboard ------------------------------------------------------------------------------------

void CZuvoView::OnKeyDown(UINT key, UINT repeat, UINT keyFlags)
{
    // While a pan or nudge runs, the other keys are swallowed, so no command can change underneath
    // it; Escape ends either.
    if (m_bKeyDrag != 0) {
        if (key == VK_ESCAPE) {
            EndKeyDrag();
        } else if (m_bKeyDrag == 2 && key == m_nNudgeKey) {
            // The arrow's auto-repeat takes the next step.
            if (CNudge* nudge = dynamic_cast<CNudge*>(m_pHandleCmd))
                nudge->RepeatNudge();
        }
        return;
    }
    if (key == VK_SPACE) {
        if (isTypingCommand(m_pCurrentCmd)) {
            Default(); // types a blank
            return;
        }
        // A pan cannot begin in the middle of a mouse drag.
        if (leftButtonDown())
            return;
        DeleteCommands(5);
        // The pan starts from the design without feedback.
        if (m_pCompositionBitmap != NULL && m_pDesignBitmap != NULL) {
            CSize size = compositionSize();
            m_pCompositionDC->BitBlt(0, 0, size.cx, size.cy, m_pDesignDC, 0, 0, SRCCOPY);
        }
        // The previous cursor is kept for EndKeyDrag to put back.
        m_hSavedCursor = SetViewCursor(panCursor());
        m_bKeyDrag = 1;
        // With the capture the pan goes on outside the window, and OnCaptureChanged hears of it if
        // another window takes over.
        SetCapture();
        return;
    }
    // Arrows without Ctrl are not nudges and go on to the current command.
    if (arrowDirection(key) >= 0 && GetKeyState(VK_CONTROL) < 0) {
        startNudge(key);
        return;
    }
    if (key == VK_ESCAPE) {
        // Back to the selection tool, whose prompt is the selection; the ended command's own
        // prompt would stay otherwise.
        DeleteCommands(7);
        sendToMainFrame(kMsgDefaultTool);
        InvalidateDesignRect(NULL);
        FormatSelectionStatus(GetDocument());
        return;
    }
    // None of these three keys returns here, so the current command still sees them. F2 steps the
    // lock through 0, 1, 2 and back to 0.
    if (key == VK_F2)
        m_nAxisLock = (m_nAxisLock + 1) % 3;
    else if (key == VK_PRIOR)
        SelectAdjacentStitch(ID_TOOL_PREVIOUS_STITCH_OBJECT);
    else if (key == VK_NEXT)
        SelectAdjacentStitch(ID_TOOL_NEXT_STITCH_OBJECT);

    CCmd* cmd = m_pCurrentCmd;
    // In these cases the command gets the key as it is, including Delete and Backspace, ahead of
    // the general handling below.
    if (cmd != NULL && (m_nStitchPointFlag || IsObjectOfClass(cmd, "CCmd3EditObject"))) {
        cmd->OnKeyDown(key, repeat, keyFlags);
        return;
    }
    if (key == VK_DELETE) {
        if (IsObjectOfClass(cmd, "CCmd3Envelope"))
            return;
        if (IsObjectOfClass(cmd, "CCmdSti_RadialFreeHand") || IsObjectOfClass(cmd, "CCmdStiAuto_Radial") ||
            IsObjectOfClass(cmd, "CCmdStiEditModGLine")) {
            cmd->OnCommand(0, ID_DELETE_GUIDE_LINE);
            return;
        }
        if (isLetteringShape(cmd) || IsObjectOfClass(cmd, "CCmdStiEditChgNumSize"))
            return;
        // Asked before the deletion, because cmd may no longer exist afterwards.
        bool selecting = IsObjectOfClass(cmd, "CCmd3Select");
        // The document's delete command deletes the view's commands first.
        if (CZuvoDoc* doc = GetDocument())
            doc->OnCmdMsg(ID_DELETE_SELECTION, CN_COMMAND, NULL, NULL);
        if (selecting)
            if (CMainFrameLink* main = GetMainFrameLink())
                main->UpdateLetteringBar(NULL);
        return;
    }
    if (cmd != NULL) {
        // Backspace goes to OnBackspace for CCmd3 commands; others do not see it as a key press.
        if (key == VK_BACK) {
            if (cmd->IsKindOf(RUNTIME_CLASS(CCmd3)))
                ((CCmd3*)cmd)->OnBackspace();
        } else {
            cmd->OnKeyDown(key, repeat, keyFlags);
        }
    }
    Default();
}

void CZuvoView::startNudge(UINT key)
{
    // A handle command that is busy or persistent is not displaced by a nudge.
    if (m_pHandleCmd != NULL &&
        (m_pHandleCmd->HasTarget() || leftButtonDown() || m_pHandleCmd->IsPersistent()))
        return;
    if ((m_handles[0].x < kNoHandles && m_handles[0].y < kNoHandles) || (m_wViewFlags & 0x2))
        return;
    if ((!IsOutlineDisplay() && !IsStitchDisplay()) || m_bViewMode != 0) {
        DeleteCommands(4);
        return;
    }
    DeleteCommands(4);
    // The move handle's command makes the steps.
    m_pHandleCmd = makeHandleCommand(kHandleScaleMove, 4);
    CNudge* nudge = dynamic_cast<CNudge*>(m_pHandleCmd);
    // A maker may supply a command without CNudge, and StartNudge may refuse with a negative
    // result. Either way the command is dropped before the drag state and capture are set, so
    // neither needs undoing.
    if (nudge == NULL || nudge->StartNudge(arrowDirection(key)) < 0) {
        DeleteCommands(4);
        return;
    }
    // Remembered so that only this key's repeat makes further steps; a second arrow pressed
    // meanwhile does nothing.
    m_nNudgeKey = key;
    m_bKeyDrag = 2;
    SetCapture();
}

void CZuvoView::OnKeyUp(UINT key, UINT, UINT)
{
    if (m_bKeyDrag == 1 && key == VK_SPACE) {
        EndKeyDrag();
        return;
    }
    if (m_bKeyDrag == 2) {
        // Releasing any arrow ends the nudge, not just the one that began it; letting go of Ctrl
        // does not.
        if (arrowDirection(key) >= 0) {
            // The state goes first: releasing the capture must not end the drag a second time.
            m_bKeyDrag = 0;
            ReleaseCapture();
            if (CNudge* nudge = dynamic_cast<CNudge*>(m_pHandleCmd))
                nudge->EndNudge();
            DeleteCommands(4);
        }
        return;
    }
    if (IsObjectOfClass(m_pCurrentCmd, "CCmd3DrawPlyCurve")) {
        if (key == VK_F4)
            m_pCurrentCmd->OnCommand(0, ID_CMD_CURVE);
        return;
    }
    Default();
}

void CZuvoView::OnChar(UINT ch, UINT repeat, UINT keyFlags)
{
    if (m_pTempTool != NULL && ch == VK_ESCAPE)
        return;
    // Plus and minus, with the characters = and _, zoom the view unless a typing command wants
    // them as text.
    if (ch == '+' || ch == '=' || ch == '-' || ch == '_') {
        if (isTypingCommand(m_pCurrentCmd))
            m_pCurrentCmd->OnChar(ch, repeat, keyFlags);
        else
            SendMessage(WM_COMMAND, (ch == '+' || ch == '=') ? ID_ZOOM_IN : ID_ZOOM_OUT, 0);
        return;
    }
    if (m_pCurrentCmd != NULL)
        m_pCurrentCmd->OnChar(ch, repeat, keyFlags);
    else
        Default();
}

void CZuvoView::OnCaptureChanged(CWnd* wnd)
{
    // EndKeyDrag and OnKeyUp clear the state before releasing the capture, so the notice caused by
    // their own release does nothing here.
    if (m_bKeyDrag != 0 && wnd != this)
        EndKeyDrag();
}

void CZuvoView::EndKeyDrag()
{
    BYTE state = m_bKeyDrag;
    // The state goes first: releasing the capture reports the loss of it.
    m_bKeyDrag = 0;
    ReleaseCapture();
    if (state == 1) {
        SetViewCursor(m_hSavedCursor);
        m_hSavedCursor = NULL;
        // Resets the pan's reference point; the next press during a pan sets it anew.
        m_panLast = CPoint(-1024, -1024);
    } else if (state == 2) {
        // This is the abandoned nudge: the back buffer is restored while the command still exists,
        // and EndNudge is not called, unlike when the arrow is released.
        if (m_pHandleCmd != NULL)
            m_pHandleCmd->RestoreBackBuffer();
        DeleteCommands(4);
        ShowFeedback();
    }
}

// --- Crosshair -----------------------------------------------------------------------------------

bool CZuvoView::isActiveChildView() const
{
    CMDIFrameWnd* main = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (main == NULL || main->m_hWnd == NULL || m_hWnd == NULL)
        return false;
    // Only the view in the active MDI child frame shows a cross.
    CMDIChildWnd* active = main->MDIGetActive();
    return active != NULL && active == GetParentFrame();
}

CPoint CZuvoView::crossClientPoint() const
{
    return const_cast<CZuvoView*>(this)->GetMapping()->DesignToClient(
        CPointD(m_crossPosition[0], m_crossPosition[1]));
}

// The size comes from the bitmap itself; without one it is (0, 0), which makes copies and
// full-window lines empty.
CSize CZuvoView::compositionSize() const
{
    BITMAP info = {};
    if (m_pCompositionBitmap == NULL || m_pCompositionBitmap->m_hObject == NULL ||
        GetObjectA((HBITMAP)m_pCompositionBitmap->m_hObject, sizeof info, &info) == 0)
        return CSize(0, 0);
    return CSize(info.bmWidth, std::abs(info.bmHeight));
}

void CZuvoView::drawCross(CDC* dc, bool invalidate)
{
    COLORREF colour = 0;
    int style = optGetCursorStyle(&colour);
    // Style 3 means no cross, and an x of -10000 or less marks it as hidden; y is not tested.
    if (style == 3 || m_crossPosition[0] <= -10000.0f || dc == NULL || dc->m_hDC == NULL)
        return;
    CPoint c = crossClientPoint();
    if (c.x < 0 || c.y < 0)
        return;
    CSize size = compositionSize();
    HDC hdc = dc->m_hDC;
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    auto stroke = [hdc](int x0, int y0, int x1, int y1) {
        ::MoveToEx(hdc, x0, y0, NULL);
        ::LineTo(hdc, x1, y1);
    };
    // Rectangles are inclusive, as the partial repaint copies them.
    auto mark = [this, invalidate](const CRect& r) {
        if (!invalidate)
            return;
        m_partialRect = r;
        // InvalidateRect leaves out the right and bottom edges, so one is added: an inclusive
        // strip from 48 to 52 is passed as 48 to 53.
        CRect area(r.left, r.top, r.right + 1, r.bottom + 1);
        InvalidateRect(&area, FALSE);
    };
    if (style == 0) {
        stroke(0, c.y, size.cx, c.y);
        mark(CRect(0, c.y - kCrossStrip, size.cx - 1, c.y + kCrossStrip));
        stroke(c.x, 0, c.x, size.cy);
        mark(CRect(c.x - kCrossStrip, 0, c.x + kCrossStrip, size.cy - 1));
    } else {
        if (style == 1) {
            // LineTo does not draw its end point, so the extra pixel makes both arms 20 long: with
            // c.x = 50 the line covers 30 to 70.
            stroke(c.x - kCrossArm, c.y, c.x + kCrossArm + 1, c.y);
            stroke(c.x, c.y - kCrossArm, c.x, c.y + kCrossArm + 1);
        } else {
            stroke(c.x - kCrossArm, c.y - kCrossArm, c.x + kCrossArm + 1, c.y + kCrossArm + 1);
            // This stroke runs upwards, so its extra pixel is subtracted in y.
            stroke(c.x - kCrossArm, c.y + kCrossArm, c.x + kCrossArm + 1, c.y - kCrossArm - 1);
        }
        mark(CRect(c.x - kCrossArm, c.y - kCrossArm, c.x + kCrossArm, c.y + kCrossArm));
    }
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}

void CZuvoView::DrawCrossCursor()
{
    if (IsObjectOfClass(m_pCurrentCmd, "CCmdStiViewPlay"))
        return;
    if (!isActiveChildView()) {
        // A view that is no longer active forgets its cross, so nothing is drawn until the pointer
        // moves in it again.
        SetCrossPosition(-10000, -10000);
        return;
    }
    if (m_pCompositionBitmap == NULL)
        return;
    m_nPartialRepaint = 1;
    drawCross(m_pCompositionDC, true);
    m_nPartialRepaint = 0;
}

void CZuvoView::DrawCrossCursorInto(CDC* dc)
{
    if (m_nCrossHidden || m_pCompositionBitmap == NULL)
        return;
    // Draws without invalidating, for a caller that handles the output itself.
    drawCross(dc, false);
}

// Erases by copying the clean design over the cross in the composition. Feedback in those strips
// goes too, which is why MoveCrossCursor redraws it. The stored position is left alone; -1 means
// there was nothing to erase.
int CZuvoView::EraseCrossCursor()
{
    int style = optGetCursorStyle(NULL);
    CPoint c = crossClientPoint();
    if (style == 3 || m_crossPosition[0] <= -10000.0f || c.x < 0 || c.y < 0 || m_pCompositionBitmap == NULL ||
        m_pCompositionBitmap->m_hObject == NULL || m_pDesignBitmap == NULL)
        return -1;
    CSize size = compositionSize();
    CRect parts[2];
    int count = 0;
    if (style == 0) {
        parts[count++] = CRect(c.x - kCrossStrip, 0, c.x + kCrossStrip, size.cy - 1);
        parts[count++] = CRect(0, c.y - kCrossStrip, size.cx - 1, c.y + kCrossStrip);
    } else {
        parts[count++] = CRect(c.x - kCrossArm, c.y - kCrossArm, c.x + kCrossArm, c.y + kCrossArm);
    }
    for (int i = 0; i < count; i++) {
        const CRect& r = parts[i];
        // The rectangles are inclusive, so Width() + 1 pixels are copied: 30 to 70 has width 40
        // and covers 41 pixels.
        m_pCompositionDC->BitBlt(r.left, r.top, r.Width() + 1, r.Height() + 1, m_pDesignDC, r.left, r.top,
                                 SRCCOPY);
        CRect area(r.left, r.top, r.right + 1, r.bottom + 1);
        InvalidateRect(&area, FALSE);
    }
    // Reset before UpdateWindow, so the paint it triggers runs with partial repainting off.
    m_nPartialRepaint = 0;
    m_partialRect.SetRectEmpty();
    UpdateWindow();
    return 0;
}

void CZuvoView::HideCrossCursor()
{
    // Must come before the position is overwritten, since the erase works from the stored one.
    EraseCrossCursor();
    SetCrossPosition(-10000, -10000);
}

void CZuvoView::MoveCrossCursor(CPointD point)
{
    m_nPartialRepaint = 1;
    EraseCrossCursor();
    SetCrossPosition(point.x, point.y);
    if (m_pCompositionBitmap != NULL && m_pCompositionDC != NULL && m_pCompositionDC->m_hDC != NULL) {
        // The drawer is shared, so its former DC is restored below, after the pushed pen has been
        // popped.
        CDC* previous = m_drawer.SetDC(m_pCompositionDC);
        m_drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
        DrawFeedback();
        m_drawer.PopPen(0);
        m_drawer.SetDC(previous);
    }
    // Drawn after the feedback, so that the cross lies on top.
    DrawCrossCursor();
    m_nPartialRepaint = 0;
    m_partialRect.SetRectEmpty();
    // Shown at once, not when the input queue next runs dry: the cross keeps up with the pointer.
    UpdateWindow();
}
