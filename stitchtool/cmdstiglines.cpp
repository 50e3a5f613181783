/*
 * Edits the guide lines that join two rails: a finished one runs from the first rail (knot 0) to
 * the second (knot 1) and carries the rail parameter of both ends. SetRails comes first, then
 * AutoCreateGLines makes one line per pair of knots. The mouse handlers move a phase between idle,
 * selected, drawing and dragging: a new line grows in the list itself, while a drag works on a
 * copy until the release. ShowFeedback rebuilds the view's list from the members, and OnFinish
 * completes the set and keeps the destructor from deleting it.
 */
#include "stitchtool/cmdstiglines.h"

#include "Zuvo/docview/viewmapping.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/debuglog.h"
#include "Zuvo/services/stringload.h"
#include "elements/compound.h"
#include "elements/dudlist.h"
#include "stitches/manual.h"

#include <cmath>

IMPLEMENT_SERIAL(CCmdSti_RadialFreeHand_ProcGLine, CCmdStiDrawer, 1)

namespace
{
// Marks an end that is not yet on its rail; rail parameters start at 0, so -1 cannot be mistaken
// for one.
const double kUnset = -1.0;
// An end guide line exists when a guide line starts at the first rail's end, up to rounding.
const double kEndTolerance = 0.00001;
const int kHandlePixels = 4;
const int kMarkerHalf = 3;
const UINT kGuideLineColour = 240, kDragColour = 247;
const WORD kSmallSquare = 0x0004;       // the marker's kind: a hollow square
const WORD kShown = ELEFLAG_SELECTABLE; // feedback is drawn only with this flag

const int kGuideLinePopup = 3;
const UINT kFinish = ID_CMD_FINISH, kFinishText = IDS_MENU_FINISH,
           kDeleteGuideLineText = IDS_MENU_DELETE_GUIDE_LINE;

// The start of a guide line being drawn, or the end that stays while the other is dragged: the
// reference of the axis lock. One for every editor.
CPointD fixedEnd;

bool isSet(double param)
{
    return param != kUnset;
}

void setShown(CElement& element, bool shown)
{
    WORD flags = element.GetFlags();
    element.SetFlags(shown ? (WORD)(flags | kShown) : (WORD)(flags & ~kShown));
}
} // namespace

CCmdSti_RadialFreeHand_ProcGLine::CCmdSti_RadialFreeHand_ProcGLine()
    : m_nPhase(kIdle), m_pFirstRail(NULL), m_pSecondRail(NULL), m_pGuideLines(new CDudList), m_pCurrent(NULL),
      m_pDragCopy(NULL), m_nHandle(-1), m_hHandleCursor(NULL), m_hPrevCursor(NULL)
{
    m_marker.SetKind((WORD)(m_marker.GetKind() | kSmallSquare));
    m_marker.SetColor(kGuideLineColour);
    setShown(m_marker, false);
}

CCmdSti_RadialFreeHand_ProcGLine::CCmdSti_RadialFreeHand_ProcGLine(CZuvoView* owner)
    : CCmdStiDrawer(owner), m_nPhase(kIdle), m_pFirstRail(NULL), m_pSecondRail(NULL),
      m_pGuideLines(new CDudList), m_pCurrent(NULL), m_pDragCopy(NULL), m_nHandle(-1)
{
    m_marker.SetKind((WORD)(m_marker.GetKind() | kSmallSquare));
    m_marker.SetColor(kGuideLineColour);
    setShown(m_marker, false);
    m_hHandleCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_POINT));
    m_hPrevCursor = GetCursor();
}

// The feedback list is emptied before the drag copy and the guide lines are deleted, since it
// refers to them. After OnFinish the guide lines are left alive, so whoever takes them from the
// command must delete them.
CCmdSti_RadialFreeHand_ProcGLine::~CCmdSti_RadialFreeHand_ProcGLine()
{
    if (view != NULL)
        view->SetViewCursor(m_hPrevCursor);
    ClearFeedbackList();
    delete m_pDragCopy;
    m_pDragCopy = NULL;
    if (m_nPhase != kFinished) {
        DeleteList(m_pGuideLines);
        if (view != NULL && view->m_hWnd != NULL) {
            RestoreBackBuffer();
            view->InvalidateRect(NULL, FALSE);
            DrawFeedback(NULL);
        }
    }
}

// Keeps references only; the destructor does not delete the rails. No guide lines are made here,
// so AutoCreateGLines has to follow once both rails are set.
void CCmdSti_RadialFreeHand_ProcGLine::SetRails(CElement* first, CElement* second)
{
    m_pFirstRail = first;
    m_pSecondRail = second;
}

CGuideLine* CCmdSti_RadialFreeHand_ProcGLine::newGuideLine(CPointD a, CPointD b, double firstParam,
                                                           double secondParam)
{
    CGuideLine* guide = new CGuideLine(a, b);
    guide->m_dFirstParam = firstParam;
    guide->m_dSecondParam = secondParam;
    guide->SetColor(kGuideLineColour);
    guide->ComputeBoundingBox();
    return guide;
}

// Lists the rail's knots as one run of points, for a single element or a group of pieces. Two
// pieces with 3 and 4 knots give 3 + 3 = 6 points, because the shared joint is taken once. A null
// rail or an empty group gives none.
std::vector<CPointD> CCmdSti_RadialFreeHand_ProcGLine::RailKnotPoints(CElement* rail)
{
    std::vector<CPointD> points;
    if (rail == NULL)
        return points;
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, rail);
    CDudList* pieces = group != NULL ? group->GetMemberList() : NULL;
    std::vector<CElement*> order;
    if (group == NULL)
        order.push_back(rail);
    for (POSITION pos = pieces != NULL ? pieces->GetHeadPosition() : NULL; pos != NULL;)
        order.push_back((CElement*)pieces->GetNext(pos));
    for (size_t k = 0; k < order.size(); k++) {
        int n = 0;
        delete[] order[k]->GetKnots(&n);
        // A later piece starts where the previous one ends.
        for (int i = k == 0 ? 0 : 1; i < n; i++)
            points.push_back(order[k]->PointAtParam(i));
    }
    return points;
}

// Pairs the rails knot by knot and uses the index as the parameter on both: the fourth line gets
// 3.0 and 3.0. With unequal knot counts no line is made. Lines are appended, so a caller that
// wants a fresh set empties the list first, as OnCancelInput does.
void CCmdSti_RadialFreeHand_ProcGLine::AutoCreateGLines()
{
    std::vector<CPointD> first = RailKnotPoints(m_pFirstRail);
    std::vector<CPointD> second = RailKnotPoints(m_pSecondRail);
    if (first.size() != second.size()) {
        _debug_mprintf4("%s (%d) : Failed to AutoCreateGLines().\n", __FILE__, __LINE__);
        return;
    }
    if (m_pGuideLines == NULL)
        m_pGuideLines = new CDudList;
    for (size_t i = 0; i < first.size(); i++)
        m_pGuideLines->AddTail(newGuideLine(first[i], second[i], (double)i, (double)i));
    ShowFeedback();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

// Has to run after a guide line or the drag copy is deleted and before the next drawing, because
// the view's list holds plain pointers to them.
void CCmdSti_RadialFreeHand_ProcGLine::ShowFeedback()
{
    if (view == NULL)
        return;
    ClearFeedbackList();
    if (m_pFirstRail != NULL)
        view->AddFeedbackElement(m_pFirstRail);
    if (m_pSecondRail != NULL)
        view->AddFeedbackElement(m_pSecondRail);
    view->AddFeedbackElement(&m_marker);
    if (m_pDragCopy != NULL)
        view->AddFeedbackElement(m_pDragCopy);
    if (m_pGuideLines != NULL)
        for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;)
            view->AddFeedbackElement((CElement*)m_pGuideLines->GetNext(pos));
}

// Leaves 2 * index + end in m_nHandle and returns the end's position: the second end of the line
// at index 3 is 7. The earlier line wins when several ends are within reach, and its knot 0 before
// its knot 1. Without a hit m_nHandle is -1, which callers test rather than the returned point.
CPointD CCmdSti_RadialFreeHand_ProcGLine::FindHandle(CPointD p)
{
    int k = 0;
    if (m_pGuideLines != NULL)
        for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL; k++) {
            CGuideLine* guide = (CGuideLine*)m_pGuideLines->GetNext(pos);
            for (int end = 0; end < 2; end++)
                if (PixelDistance(guide->GetKnot(end), p) < kHandlePixels) {
                    m_nHandle = 2 * k + end;
                    return guide->GetKnot(end);
                }
        }
    m_nHandle = -1;
    return CPointD(-1, -1);
}

// The first rail is tried first and wins where both are within reach, so at most one flag comes
// back true.
BOOL CCmdSti_RadialFreeHand_ProcGLine::PickRails(CPointD p, double* param, bool* onFirst, bool* onSecond)
{
    *onFirst = *onSecond = false;
    const double radius = pickTolerance();
    if (m_pFirstRail != NULL && m_pFirstRail->PickParam(p, radius, param))
        *onFirst = true;
    else if (m_pSecondRail != NULL && m_pSecondRail->PickParam(p, radius, param))
        *onSecond = true;
    return *onFirst || *onSecond;
}

double CCmdSti_RadialFreeHand_ProcGLine::NearestOnRail(CElement* rail, CPointD p, double* param)
{
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, rail);
    if (rail == NULL || (group != NULL && group->GetMemberCount() == 0)) {
        *param = kUnset;
        return -1.0;
    }
    double distance = -1.0;
    rail->NearestPoint(p, param, &distance);
    return distance;
}

void CCmdSti_RadialFreeHand_ProcGLine::NearestRail(CPointD p, double* param, bool* onFirst, bool* onSecond)
{
    double t1 = kUnset, t2 = kUnset;
    double d1 = NearestOnRail(m_pFirstRail, p, &t1);
    double d2 = NearestOnRail(m_pSecondRail, p, &t2);
    *onFirst = d1 < d2;
    *onSecond = !*onFirst;
    *param = *onFirst ? t1 : t2;
}

void CCmdSti_RadialFreeHand_ProcGLine::repaintElement(CElement* element)
{
    if (view == NULL)
        return;
    element->ComputeBoundingBox();
    CRect* area = AddDirtyElement(element);
    RestoreBackBuffer();
    if (area != NULL && view->m_hWnd != NULL)
        view->InvalidateRect(area, FALSE);
    DrawFeedback(area);
}

// Lock 1 keeps the x of fixedEnd and lock 2 its y: with fixedEnd at (10, 20) and lock 1, a pointer
// at (14, 50) becomes (10, 50). OnLButtonDown must have set fixedEnd for the current gesture.
void CCmdSti_RadialFreeHand_ProcGLine::applyAxisLock(CPointD* p)
{
    if (view == NULL)
        return;
    if (view->GetAxisLock() == 1)
        p->x = fixedEnd.x;
    else if (view->GetAxisLock() == 2)
        p->y = fixedEnd.y;
    view->SetAxisLockPoint(p->x, p->y);
}

// In the drawing phase a press tries to complete the open line; in idle or selected it selects a
// line, starts a drag or starts a new line, tried in that order. Other phases only lose their
// highlight.
short CCmdSti_RadialFreeHand_ProcGLine::OnLButtonDown(UINT, CPointD p)
{
    double t = 0.0;
    bool onFirst = false, onSecond = false;
    PickRails(p, &t, &onFirst, &onSecond);
    HighlightGuideLine(false, m_pCurrent);
    m_pCurrent = NULL;
    if (view != NULL)
        view->SetViewCursor(LoadCursorA(NULL, (LPCSTR)IDC_ARROW));

    if (m_nPhase == kDrawing) {
        // The open line is the tail of the list, where the press that started it appended it; its
        // set parameter tells which rail it started on.
        CGuideLine* guide =
            m_pGuideLines != NULL && !m_pGuideLines->IsEmpty() ? (CGuideLine*)m_pGuideLines->GetTail() : NULL;
        if (guide == NULL) {
            m_nPhase = kIdle;
            return 1;
        }
        const bool startedOnFirst = isSet(guide->m_dFirstParam);
        if (onFirst || onSecond) {
            // Only the other rail completes the guide line.
            if (startedOnFirst && onSecond) {
                guide->SetKnot(1, m_pSecondRail->PointAtParam(t));
                guide->m_dSecondParam = t;
            } else if (!startedOnFirst && onFirst) {
                guide->SetKnot(0, m_pFirstRail->PointAtParam(t));
                guide->m_dFirstParam = t;
            } else {
                // A press on the starting rail leaves the line open and the phase at kDrawing.
                return 1;
            }
            repaintElement(guide);
            m_nPhase = kIdle;
            return 1;
        }
        // Off both rails: the guide line ends where it crosses the other rail.
        if (!SnapGuideLineEnd(startedOnFirst ? m_pSecondRail : m_pFirstRail, guide, !startedOnFirst))
            return 0;
        guide->ComputeBoundingBox();
        RestoreBackBuffer();
        if (view != NULL && view->m_hWnd != NULL)
            view->InvalidateRect(NULL, FALSE);
        DrawFeedback(NULL);
        m_nPhase = kIdle;
        return 1;
    }
    if (m_nPhase != kIdle && m_nPhase != kSelected)
        return 1;

    CGuideLine* hit = NULL;
    // A press on a rail is not tested against the guide lines: their ends lie on the rails, and
    // selecting the line there would keep the end from being dragged.
    if (!onFirst && !onSecond && PickGuideLine(p, m_pGuideLines, &hit) && hit != NULL) {
        m_pCurrent = hit;
        HighlightGuideLine(true, hit);
        m_nPhase = kSelected;
        return 1;
    }
    m_nPhase = kIdle;
    FindHandle(p);
    if (m_nHandle < 0) {
        if (!onFirst && !onSecond)
            NearestRail(p, &t, &onFirst, &onSecond);
        CElement* rail = onFirst ? m_pFirstRail : m_pSecondRail;
        if (rail == NULL)
            return 1;
        CPointD q = rail->PointAtParam(t);
        // Both knots start at q, and the far end's parameter stays unset, which tells OnMouseMove
        // to move that knot. Starting at 1.5 on the first rail gives the parameters 1.5 and -1; on
        // the second rail, -1 and 1.5.
        CGuideLine* guide = newGuideLine(q, q, onFirst ? t : kUnset, onFirst ? kUnset : t);
        m_pGuideLines->AddTail(guide);
        if (view != NULL)
            view->AddFeedbackElement(guide);
        repaintElement(guide);
        m_nPhase = kDrawing;
        fixedEnd = q;
        return 1;
    }
    m_nPhase = kDragging;
    CGuideLine* guide = (CGuideLine*)m_pGuideLines->GetAtIndex(m_nHandle / 2);
    const int end = m_nHandle % 2;
    delete m_pDragCopy;
    // The drag moves this copy; the original stays in the list untouched, so that cancelling needs
    // no restoring.
    m_pDragCopy =
        newGuideLine(guide->GetKnot(0), guide->GetKnot(1), guide->m_dFirstParam, guide->m_dSecondParam);
    setShown(*m_pDragCopy, true);
    m_pDragCopy->SetColor(kDragColour);
    ShowFeedback();
    setShown(m_marker, false);
    RestoreBackBuffer();
    DrawFeedback(AddDirtySquare(p, kMarkerHalf));
    fixedEnd = guide->GetKnot(1 - end);
    return 1;
}

// Drawing follows the pointer without a button held, since a second press ends the line; dragging
// needs the left button. In idle and selected the move looks for an end under the pointer and
// shows the marker there.
short CCmdSti_RadialFreeHand_ProcGLine::OnMouseMove(UINT flags, CPointD p)
{
    switch (m_nPhase) {
    case kDrawing: {
        CGuideLine* guide =
            m_pGuideLines != NULL && !m_pGuideLines->IsEmpty() ? (CGuideLine*)m_pGuideLines->GetTail() : NULL;
        if (guide == NULL)
            break;
        applyAxisLock(&p);
        if (!isSet(guide->m_dFirstParam))
            guide->SetKnot(0, p);
        else if (!isSet(guide->m_dSecondParam))
            guide->SetKnot(1, p);
        repaintElement(guide);
        break;
    }
    case kDragging:
        if ((flags & MK_LBUTTON) && m_nHandle >= 0 && m_pDragCopy != NULL) {
            applyAxisLock(&p);
            m_pDragCopy->SetKnot(m_nHandle % 2, p);
            repaintElement(m_pDragCopy);
        } else {
            // Reached when the button is no longer down, which also ends a drag that was released
            // on the wrong rail.
            CancelDrag();
        }
        break;
    case kIdle:
    case kSelected: {
        CPointD handle = FindHandle(p);
        if (m_nHandle >= 0)
            m_marker.SetPoint(handle);
        setShown(m_marker, m_nHandle >= 0);
        UpdateGuideLineCursor(p, m_pGuideLines);
        if (view == NULL)
            break;
        RestoreBackBuffer();
        DrawFeedback(AddDirtySquare(handle, kMarkerHalf));
        break;
    }
    }
    return 1;
}

// Commits the drag to the original line. On the end's own rail the knot is set to the rail point
// at the picked parameter, so that both agree; off both rails the copy is snapped and its values
// are taken over. When the snap fails the original keeps its former ends.
short CCmdSti_RadialFreeHand_ProcGLine::OnLButtonUp(UINT, CPointD p)
{
    if (m_nPhase != kDragging || m_nHandle < 0 || m_pDragCopy == NULL)
        return 1;
    double t = 0.0;
    bool onFirst = false, onSecond = false;
    PickRails(p, &t, &onFirst, &onSecond);
    CGuideLine* guide = (CGuideLine*)m_pGuideLines->GetAtIndex(m_nHandle / 2);
    const int end = m_nHandle % 2;
    if (guide == NULL) {
        CancelDrag();
        return 1;
    }
    if (onFirst || onSecond) {
        // Each end stays on its own rail: a drop on the other one waits for the next move.
        if (end == 0 && onFirst) {
            guide->SetKnot(0, m_pFirstRail->PointAtParam(t));
            guide->m_dFirstParam = t;
        } else if (end == 1 && onSecond) {
            guide->SetKnot(1, m_pSecondRail->PointAtParam(t));
            guide->m_dSecondParam = t;
        } else {
            return 1;
        }
        guide->ComputeBoundingBox();
        delete m_pDragCopy;
        m_pDragCopy = NULL;
        // The copy is deleted by now, so the feedback list has to be rebuilt before repaintElement
        // draws from it.
        ShowFeedback();
        repaintElement(guide);
        m_nPhase = kIdle;
        return 1;
    }
    // Off both rails: the dragged end goes where the copy crosses its rail.
    if (!SnapGuideLineEnd(end == 1 ? m_pSecondRail : m_pFirstRail, m_pDragCopy, end == 0)) {
        CancelDrag();
        return 0;
    }
    guide->m_dFirstParam = m_pDragCopy->m_dFirstParam;
    guide->m_dSecondParam = m_pDragCopy->m_dSecondParam;
    guide->SetKnot(0, m_pDragCopy->GetKnot(0));
    guide->SetKnot(1, m_pDragCopy->GetKnot(1));
    guide->ComputeBoundingBox();
    delete m_pDragCopy;
    m_pDragCopy = NULL;
    ShowFeedback();
    if (view != NULL && view->m_hWnd != NULL)
        view->InvalidateRect(NULL, FALSE);
    m_nPhase = kIdle;
    return 1;
}

// Dropping the copy is enough to bring the old line back. OnFinish also calls this for a drag
// still under way.
void CCmdSti_RadialFreeHand_ProcGLine::CancelDrag()
{
    delete m_pDragCopy;
    m_pDragCopy = NULL;
    if (view != NULL)
        view->SetViewCursor(m_hPrevCursor);
    m_nPhase = kIdle;
    ShowFeedback();
    RestoreBackBuffer();
    DrawFeedback(NULL);
}

// Both deletions end in kIdle with nothing current, so m_pCurrent does not keep pointing at a
// deleted line. An id other than these two just redraws.
void CCmdSti_RadialFreeHand_ProcGLine::OnCommand(LONG_PTR, UINT id)
{
    if (id == ID_DELETE_GUIDE_LINE) {
        if (m_pCurrent != NULL && m_pGuideLines != NULL) {
            if (POSITION pos = m_pGuideLines->Find(m_pCurrent))
                m_pGuideLines->RemoveAtPos(pos);
            delete m_pCurrent;
        }
        m_pCurrent = NULL;
        m_nPhase = kIdle;
    } else if (id == ID_DELETE_ALL_GUIDE_LINES) {
        if (m_pGuideLines != NULL)
            m_pGuideLines->DeleteAll();
        m_pCurrent = NULL;
        m_nPhase = kIdle;
    }
    ShowFeedback();
    RestoreBackBuffer();
    if (view != NULL && view->m_hWnd != NULL)
        view->InvalidateRect(NULL, FALSE);
    DrawFeedback(NULL);
}

void CCmdSti_RadialFreeHand_ProcGLine::SetPopupTexts(CMenu* menu)
{
    if (menu == NULL || menu->m_hMenu == NULL)
        return;
    cmdSetMenuItemText(menu->m_hMenu, kFinish, FALSE, kFinishText);
    cmdSetMenuItemText(menu->m_hMenu, ID_DELETE_GUIDE_LINE, FALSE, kDeleteGuideLineText);
}

// The line concerned is the selected one, or else the one under the pointer; without one the
// delete entry is greyed. Deleting all lines is offered in idle and selected, not while a line is
// drawn or dragged.
short CCmdSti_RadialFreeHand_ProcGLine::OnRButtonDown(UINT, int x, int y)
{
    CGuideLine* involved = NULL;
    if (m_nPhase == kSelected) {
        involved = m_pCurrent;
    } else {
        CGuideLine* hit = NULL;
        if (PickGuideLineAtDevice(x, y, m_pGuideLines, &hit) && hit != NULL) {
            m_pCurrent = involved = hit;
            HighlightGuideLine(true, hit);
        }
    }
    CMenu menu;
    if (menu.LoadMenu(IDR_STITCH_CREATE_MENU)) {
        if (CMenu* popup = menu.GetSubMenu(kGuideLinePopup)) {
            SetPopupTexts(popup);
            popup->EnableMenuItem(ID_DELETE_GUIDE_LINE,
                                  MF_BYCOMMAND | (involved != NULL ? MF_ENABLED : MF_GRAYED));
            const bool idle = m_nPhase == kIdle || m_nPhase == kSelected;
            popup->EnableMenuItem(ID_DELETE_ALL_GUIDE_LINES, MF_BYCOMMAND | (idle ? MF_ENABLED : MF_GRAYED));
            TrackPopupAtCursor(popup);
        }
        menu.DestroyMenu();
    }
    if (involved != NULL) {
        // It stays current, so that a chosen ID_DELETE_GUIDE_LINE deletes it.
        HighlightGuideLine(false, involved);
        if (m_nPhase == kSelected)
            m_nPhase = kIdle;
    }
    return 1;
}

// Starts over: lines drawn or moved by hand are deleted, and the set is made anew from the rails'
// knots. The feedback list goes first because it refers to the lines and the copy.
short CCmdSti_RadialFreeHand_ProcGLine::OnCancelInput()
{
    ClearFeedbackList();
    m_nPhase = kIdle;
    m_pCurrent = NULL;
    delete m_pDragCopy;
    m_pDragCopy = NULL;
    m_nHandle = -1;
    setShown(m_marker, false);
    if (m_pGuideLines != NULL)
        m_pGuideLines->DeleteAll();
    else
        m_pGuideLines = new CDudList;
    AutoCreateGLines();
    return 1;
}

// Settles an open gesture, then extends a short set to both ends of the rails. Two lines or more
// are left as they are. On rails of range 3, an empty list gets a start and an end line, a single
// line at 1.5 gets both, and one at 0 gets the end line only.
short CCmdSti_RadialFreeHand_ProcGLine::OnFinish()
{
    if (m_pGuideLines == NULL)
        m_pGuideLines = new CDudList;
    if (m_nPhase == kDrawing && !m_pGuideLines->IsEmpty()) {
        // An open line has one parameter unset and must not be handed on; the view's reference
        // goes before the line is deleted.
        CGuideLine* unfinished = (CGuideLine*)m_pGuideLines->RemoveTail();
        if (view != NULL && view->GetFeedbackList() != NULL)
            if (POSITION pos = view->GetFeedbackList()->Find(unfinished))
                view->GetFeedbackList()->RemoveAtPos(pos);
        delete unfinished;
    } else if (m_nPhase == kDragging) {
        CancelDrag();
    }
    if (m_pGuideLines->GetCount() < 2 && m_pFirstRail != NULL && m_pSecondRail != NULL) {
        const double firstRange = CCompound::GetAbsParamRange(m_pFirstRail);
        const double secondRange = CCompound::GetAbsParamRange(m_pSecondRail);
        bool haveStart = false, haveEnd = false;
        for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;) {
            CGuideLine* guide = (CGuideLine*)m_pGuideLines->GetNext(pos);
            // The first rail's parameter decides. For a range of 3, a parameter of 2.999995 counts
            // as the end and 2.9999 does not.
            haveStart = haveStart || guide->m_dFirstParam == 0.0;
            haveEnd = haveEnd || std::fabs(guide->m_dFirstParam - firstRange) <= kEndTolerance;
        }
        if (!haveStart)
            m_pGuideLines->AddTail(
                newGuideLine(m_pFirstRail->GetFirstPoint(), m_pSecondRail->GetFirstPoint(), 0.0, 0.0));
        if (!haveEnd)
            m_pGuideLines->AddTail(newGuideLine(m_pFirstRail->GetLastPoint(), m_pSecondRail->GetLastPoint(),
                                                firstRange, secondRange));
    }
    // From here on the destructor leaves the guide lines alone.
    m_nPhase = kFinished;
    return 1;
}
