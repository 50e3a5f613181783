/*
 * Lets the user add, move and delete the guide lines of a radial or lettering stitch object. The
 * front command checks the selected object, makes one of two editors for it and hands mouse, key
 * and menu input on. The editor works on copies of the guide lines between outlines A and B, so
 * the document stays as it is until OnFinish sorts and applies them. The step value decides what a
 * mouse event means: idle leads to a line begun on A or B, or to an end under the pointer and its
 * drag, and both paths return to idle.
 */
#include "stitchtool/cmdstimodgline.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "interfacetool/stitchfactory.h"
#include "lettering/fontline.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitchtool/cmdstiradial.h"

// The two editor classes get run-time type information only. The front is also creatable by its
// class name, which is why it has a constructor without a view.
IMPLEMENT_DYNAMIC(CCmdStiGuideLineEditor, CCmdSti)
IMPLEMENT_DYNAMIC(CCmdStiEditModGLine_Radial, CCmdStiGuideLineEditor)
IMPLEMENT_SERIAL(CCmdStiEditModGLine, CCmdSti, 1)

namespace
{
// The comparison with this limit is strict: an end at a distance of 4 pixels is not picked.
const int kPickPixels = 4;
const int kMarkerHalf = 3;
const UINT kGuideColour = 240, kDragColour = 247;
const WORD kSquarePoint = 0x0004; // kind: drawn as a small square
const WORD kGuideLineFlags = 11;
const int kStitchViewMode = 1;
const int kGuidePopup = 5;
const unsigned kUndoKind = 0, kUndoLists = 8;

// The first parameter belongs to the end on outline A and the second to the end on outline B,
// whichever outline the line was begun from. The caller owns the line until it goes into a list.
CGuideLine* newGuide(CPointD from, CPointD to, double firstParam, double secondParam)
{
    CGuideLine* guide = new CGuideLine(from, to);
    guide->SetColor(kGuideColour);
    guide->m_dFirstParam = firstParam;
    guide->m_dSecondParam = secondParam;
    return guide;
}

} // namespace

// --- The guide-line editor ----------------------------------------------------------------------

CCmdStiGuideLineEditor::CCmdStiGuideLineEditor()
    : m_hCmdCursor(NULL), m_hPrevCursor(NULL), m_pTarget(NULL), m_pOutlineA(NULL), m_pOutlineB(NULL),
      m_pWorking(NULL), m_pCurrent(NULL), m_pDragCopy(NULL), m_nEnd(-1), m_nKnot(0), m_pMarker(NULL),
      m_bModified(0)
{
}

// Takes the target without loading its lines; the derived constructor does that. GetCursor must
// run before the command's own cursor is shown, since the destructor gives this one back.
CCmdStiGuideLineEditor::CCmdStiGuideLineEditor(CZuvoView* owner, CStitch* target)
    : CCmdSti(owner), m_hCmdCursor(NULL), m_hPrevCursor(NULL), m_pTarget(target), m_pOutlineA(NULL),
      m_pOutlineB(NULL), m_pWorking(NULL), m_pCurrent(NULL), m_pDragCopy(NULL), m_nEnd(-1), m_nKnot(0),
      m_pMarker(NULL), m_bModified(0)
{
    m_hCmdCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_POINT));
    m_hPrevCursor = GetCursor();
    ResetState();
}

CCmdStiGuideLineEditor::~CCmdStiGuideLineEditor()
{
    if (view != NULL && m_hPrevCursor != NULL)
        view->SetViewCursor(m_hPrevCursor);
    ReleaseWorkingState();
}

// Brings the editor to an empty state with a fresh, hidden marker. The feedback list gets the
// marker once here; later it is only moved, shown or hidden.
void CCmdStiGuideLineEditor::ResetState()
{
    m_pOutlineA = m_pOutlineB = NULL;
    DeleteList(m_pWorking);
    m_ends.clear();
    m_pCurrent = NULL;
    m_bModified = 0;
    delete m_pMarker;
    m_pMarker = new CElePoint;
    m_pMarker->SetKind((WORD)(m_pMarker->GetKind() | kSquarePoint));
    m_pMarker->SetColor(kGuideColour);
    showMarker(false);
    if (view != NULL)
        view->AddFeedbackElement(m_pMarker);
}

// Frees what the editor owns. The feedback lists are emptied first because they hold pointers to
// the same lines and marker that are deleted below.
void CCmdStiGuideLineEditor::ReleaseWorkingState()
{
    ClearSecondFeedbackList();
    ClearFeedbackList();
    // A line still being drawn is in no list and has to be deleted by itself, while a chosen line
    // belongs to the working list. The test needs that list, so it must come before DeleteList;
    // otherwise a chosen line would be deleted twice.
    if (m_pCurrent != NULL && !currentIsWorking())
        delete m_pCurrent;
    m_pCurrent = NULL;
    DeleteList(m_pWorking);
    delete m_pDragCopy;
    m_pDragCopy = NULL;
    delete m_pMarker;
    m_pMarker = NULL;
    m_ends.clear();
    delete anchor;
    anchor = NULL;
}

// Tells the two kinds of current line apart: true for a chosen or dragged line of the working
// list, false for none or for one still being drawn. Ownership follows from it: a line outside the
// list is the editor's to delete.
bool CCmdStiGuideLineEditor::currentIsWorking() const
{
    return m_pCurrent != NULL && m_pWorking != NULL && m_pWorking->Find(m_pCurrent) != NULL;
}

// The feedback list receives the working lines themselves, not copies. Whoever deletes a working
// line must therefore take it out of the feedback list first.
void CCmdStiGuideLineEditor::showWorkingLines()
{
    RebuildEndPoints();
    step = kIdle;
    if (view == NULL || m_pWorking == NULL)
        return;
    for (POSITION pos = m_pWorking->GetHeadPosition(); pos != NULL;)
        view->AddFeedbackElement((CElement*)m_pWorking->GetNext(pos));
}

// Stores two entries for each line in list order, the first point at an even index and the last at
// an odd one. With three lines, index 5 is the last point of the third line. Each change to the
// list or to an end must be followed by this call, or m_nEnd would lead to the wrong line.
void CCmdStiGuideLineEditor::RebuildEndPoints()
{
    m_ends.clear();
    if (m_pWorking == NULL)
        return;
    for (POSITION pos = m_pWorking->GetHeadPosition(); pos != NULL;) {
        CGuideLine* guide = (CGuideLine*)m_pWorking->GetNext(pos);
        m_ends.push_back(guide->GetFirstPoint());
        m_ends.push_back(guide->GetLastPoint());
    }
}

// Gives the first end in list order within reach, not the nearest. With ends at 3 and 1 pixels
// from p, the one that comes earlier in m_ends wins.
int CCmdStiGuideLineEditor::FindEndPoint(CPointD p)
{
    for (size_t i = 0; i < m_ends.size(); i++)
        if (PixelDistance(m_ends[i], p) < kPickPixels)
            return (int)i;
    return -1;
}

void CCmdStiGuideLineEditor::showMarker(bool on)
{
    showFeedbackMarker(m_pMarker, on);
}

// Lock 1 keeps x and lock 2 keeps y at the value of m_press, so the point moves along one axis
// only. The view must exist; the callers have checked it.
void CCmdStiGuideLineEditor::lockAxis(CPointD* p)
{
    const int lock = view->GetAxisLock();
    if (lock == 1)
        p->x = m_press.x;
    else if (lock == 2)
        p->y = m_press.y;
    view->SetAxisLockPoint(p->x, p->y);
}

// Begins a line of no length with both knots at the outline point for t. The other end follows the
// pointer from then on, and its parameter stays 0 until it is placed. With t = 0.3 on A the
// parameters are 0.3 and 0; on B they are 0 and 0.3.
void CCmdStiGuideLineEditor::startLine(CElement* outline, double t, bool onA)
{
    m_press = outline->PointAtParam(t);
    SetAnchor(m_press);
    m_pCurrent = newGuide(m_press, m_press, onA ? t : 0.0, onA ? 0.0 : t);
    view->AddFeedbackElement(m_pCurrent);
    step = onA ? kFromA : kFromB;
}

bool CCmdStiGuideLineEditor::placeNewLineEnd(CPointD p)
{
    const bool fromA = step == kFromA;
    CElement* outline = fromA ? m_pOutlineB : m_pOutlineA;
    double t = 0.0;
    if (outline->PickParam(p, pickTolerance(), &t)) {
        m_placed = outline->PointAtParam(t);
        m_pCurrent->SetKnot(fromA ? 1 : 0, m_placed);
        if (fromA)
            m_pCurrent->m_dSecondParam = t;
        else
            m_pCurrent->m_dFirstParam = t;
        return true;
    }
    // The segment from the placed end towards the pointer may cross the other outline.
    return SnapGuideLineEnd(outline, m_pCurrent, !fromA) == 1;
}

// Hands the line over to the working list, which owns it from here. m_pCurrent is cleared for that
// reason, and also because OnFinish refuses to run while a line is current.
void CCmdStiGuideLineEditor::completeLine()
{
    step = kIdle;
    SetAnchor(m_press);
    CGuideLine* guide = m_pCurrent;
    m_pWorking->AddTail(guide);
    guide->ComputeBoundingBox();
    RebuildEndPoints();
    m_bModified = 1;
    CRect* area = AddDirtyElement(guide);
    ShowMeasure(NULL, 0);
    m_pCurrent = NULL;
    RestoreBackBuffer();
    view->InvalidateRect(area, FALSE);
    DrawFeedback(area);
}

// A click begins a line, places its second end, chooses a line or starts a drag, depending on the
// step. Without both outlines and a working list it does nothing.
short CCmdStiGuideLineEditor::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL || m_pOutlineA == NULL || m_pOutlineB == NULL || m_pWorking == NULL)
        return 1;
    // The highlight is taken off before the switch, because the cases below may put another line
    // into m_pCurrent.
    HighlightGuideLine(false, m_pCurrent);
    view->SetViewCursor(LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
    const double tolerance = pickTolerance();
    double t = 0.0;
    switch (step) {
    case kIdle: {
        CGuideLine* hit = NULL;
        // The outlines are tried before the guide lines, so a click where a guide line meets an
        // outline begins a new line. Existing ends are still reachable: resting the pointer on one
        // has already changed the step to kOverEnd.
        if (m_pOutlineA->PickParam(p, tolerance, &t)) {
            startLine(m_pOutlineA, t, true);
        } else if (m_pOutlineB->PickParam(p, tolerance, &t)) {
            startLine(m_pOutlineB, t, false);
        } else if (PickGuideLine(p, m_pWorking, &hit)) {
            m_pCurrent = hit;
            HighlightGuideLine(true, hit);
        } else {
            // Away from everything: a new line from the nearer outline, B on a tie.
            m_pCurrent = NULL;
            // A distance still negative after the search means no result. When both outlines are
            // the same element the second search is left out, dB stays -1 and the line begins on
            // A. Distances 3 and 5 also give A, 3 and 3 give B.
            double tA = 0.0, dA = -1.0, tB = 0.0, dB = -1.0;
            m_pOutlineA->NearestPoint(p, &tA, &dA);
            if (m_pOutlineB != m_pOutlineA)
                m_pOutlineB->NearestPoint(p, &tB, &dB);
            if (dA >= 0 && (dB < 0 || dA < dB))
                startLine(m_pOutlineA, tA, true);
            else if (dB >= 0)
                startLine(m_pOutlineB, tB, false);
        }
        break;
    }
    case kFromA:
    case kFromB:
        if (placeNewLineEnd(p))
            completeLine();
        break;
    // The drag moves a coloured copy while the line itself keeps its place. A drop that misses the
    // outline can thus be given up without restoring anything.
    case kOverEnd: {
        int knot = 0;
        CGuideLine* found = GuideLineOfEnd(m_pWorking, m_nEnd, &knot);
        if (found == NULL) {
            step = kIdle;
            break;
        }
        m_pCurrent = found;
        m_nKnot = knot;
        delete m_pDragCopy;
        m_pDragCopy = (CGuideLine*)found->Clone(NULL);
        m_pDragCopy->SetColor(kDragColour);
        view->AddFeedbackElement(m_pDragCopy);
        view->InvalidateDesignRect(NULL);
        step = kDragging;
        break;
    }
    default:
        break;
    }
    return 1;
}

// Returns 0 when the pointer reaches or leaves an end and during a drag, else 1. The crosshair
// follows in every step, and at the locked position when an axis lock has changed p.
short CCmdStiGuideLineEditor::OnMouseMove(UINT flags, CPointD p)
{
    if (view == NULL)
        return 1;
    short result = 1;
    switch (step) {
    case kFromA:
    case kFromB: {
        lockAxis(&p);
        m_pCurrent->SetKnot(step == kFromA ? 1 : 0, p);
        RestoreBackBuffer();
        m_pCurrent->ComputeBoundingBox();
        CRect* area = AddDirtyElement(m_pCurrent);
        view->InvalidateRect(area, FALSE);
        DrawFeedback(area);
        break;
    }
    case kIdle:
        // Going over an end changes the step, so the next click starts a drag instead of a new
        // line. The index kept in m_nEnd is what that click uses to find the line.
        m_nEnd = FindEndPoint(p);
        if (m_nEnd < 0) {
            UpdateGuideLineCursor(p, m_pWorking);
            break;
        }
        view->SetViewCursor(m_hCmdCursor);
        m_pMarker->SetPoint(m_ends[m_nEnd]);
        showMarker(true);
        RestoreBackBuffer();
        DrawFeedback(AddDirtySquare(m_ends[m_nEnd], kMarkerHalf));
        step = kOverEnd;
        result = 0;
        break;
    case kOverEnd:
        m_nEnd = FindEndPoint(p);
        if (m_nEnd >= 0)
            break;
        view->SetViewCursor(m_hPrevCursor);
        showMarker(false);
        RestoreBackBuffer();
        DrawFeedback(prevDirtyRect);
        step = kIdle;
        result = 0;
        break;
    case kDragging:
        view->SetViewCursor(m_hCmdCursor);
        if ((flags & MK_LBUTTON) && m_pDragCopy != NULL) {
            // The drag is held to the end that stays.
            const CPointD press = m_press;
            // lockAxis measures from m_press, so the fixed end is lent to it for this one call and
            // the old value put back. Dragging knot 0 locks to the last knot, dragging another one
            // locks to knot 0.
            m_press = m_pDragCopy->GetKnot(m_nKnot == 0 ? m_pDragCopy->GetKnotCount() - 1 : 0);
            lockAxis(&p);
            m_press = press;
            m_pDragCopy->SetKnot(m_nKnot, p);
            m_pDragCopy->ComputeBoundingBox();
            CRect* area = AddDirtyElement(m_pDragCopy);
            RestoreBackBuffer();
            DrawFeedback(area);
        }
        result = 0;
        break;
    default:
        break;
    }
    view->MoveCrossCursor(p);
    return result;
}

short CCmdStiGuideLineEditor::OnLButtonUp(UINT, CPointD p)
{
    if (step != kDragging || m_pCurrent == NULL)
        return 0;
    const bool first = m_nKnot == 0;
    CElement* outline = first ? m_pOutlineA : m_pOutlineB;
    bool placed = false;
    double t = 0.0;
    if (outline->PickParam(p, pickTolerance(), &t)) {
        m_placed = outline->PointAtParam(t);
        placed = true;
    } else {
        // The probe has the dragged end at the pointer and the other end in place. Trying the
        // crossing on it leaves the real line untouched if there is none.
        CGuideLine probe(first ? p : m_pCurrent->GetFirstPoint(), first ? m_pCurrent->GetLastPoint() : p);
        if (SnapGuideLineEnd(outline, &probe, first)) {
            t = first ? probe.m_dFirstParam : probe.m_dSecondParam;
            m_placed = outline->PointAtParam(t);
            placed = true;
        }
    }
    if (placed) {
        if (first)
            m_pCurrent->m_dFirstParam = t;
        else
            m_pCurrent->m_dSecondParam = t;
        m_pCurrent->SetKnot(m_nKnot, m_placed);
        m_pCurrent->ComputeBoundingBox();
        RebuildEndPoints();
        m_bModified = 1;
    }
    // The clean-up runs whether or not the end was placed. The copy leaves the feedback list
    // before it is deleted, as that list holds a pointer to it.
    m_pCurrent = NULL;
    step = kIdle;
    dropFeedback(m_pDragCopy);
    delete m_pDragCopy;
    m_pDragCopy = NULL;
    delete anchor;
    anchor = NULL;
    showMarker(false);
    if (view != NULL) {
        view->SetViewCursor(m_hPrevCursor);
        view->InvalidateDesignRect(NULL);
    }
    return 1;
}

// Enter can end the command and delete this editor, so nothing may follow the call to OnFinish.
void CCmdStiGuideLineEditor::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_RETURN)
        OnFinish();
    else if (key == VK_ESCAPE)
        OnCancelInput();
}

// Deletes the current line or all lines from the working copies; the document is not touched. The
// display is redrawn for other commands too.
void CCmdStiGuideLineEditor::OnCommand(LONG_PTR, UINT id)
{
    if (id == ID_DELETE_GUIDE_LINE && m_pCurrent != NULL) {
        const bool overEnd = m_nEnd >= 0 && m_nEnd < (int)m_ends.size();
        // The position is copied because RebuildEndPoints renumbers the ends, after which the old
        // index would mean another line.
        const CPointD under = overEnd ? m_ends[m_nEnd] : CPointD();
        CGuideLine* gone = m_pCurrent;
        dropFeedback(gone);
        repaintAll();
        if (m_pWorking != NULL)
            m_pWorking->RemoveElement(gone);
        delete gone;
        m_pCurrent = NULL;
        RebuildEndPoints();
        if (overEnd) {
            // The pointer may still rest on the end of another line.
            m_nEnd = FindEndPoint(under);
            int knot = 0;
            m_pCurrent = GuideLineOfEnd(m_pWorking, m_nEnd, &knot);
            if (m_pCurrent != NULL)
                m_nKnot = knot;
        }
        if (m_nEnd < 0)
            showMarker(false);
        m_bModified = 1;
        step = kIdle;
    } else if (id == ID_DELETE_ALL_GUIDE_LINES) {
        // A line still being drawn is not in the working list, so DeleteAll would not reach it.
        if (m_pCurrent != NULL && !currentIsWorking()) {
            dropFeedback(m_pCurrent);
            delete m_pCurrent;
        }
        m_pCurrent = NULL;
        if (m_pWorking != NULL) {
            for (POSITION pos = m_pWorking->GetHeadPosition(); pos != NULL;)
                dropFeedback((CElement*)m_pWorking->GetNext(pos));
            m_pWorking->DeleteAll();
        }
        RebuildEndPoints();
        m_nEnd = -1;
        showMarker(false);
        m_bModified = 1;
        step = kIdle;
    }
    repaintAll();
}

// Gives a new list that the caller owns. It is never null: a null source yields an empty list, and
// an element that gives no copy is left out.
CDudList* CCmdStiGuideLineEditor::CloneGuideLines(CDudList* guides)
{
    CDudList* copies = new CDudList;
    if (guides != NULL)
        for (POSITION pos = guides->GetHeadPosition(); pos != NULL;)
            if (CElement* guide = (CElement*)guides->GetNext(pos))
                if (CElement* copy = guide->Clone(NULL))
                    copies->AddTail(copy);
    return copies;
}

void CCmdStiGuideLineEditor::SetMenuTexts(CMenu* menu)
{
    CCmdStiAuto_Radial_2Lines::SetGuidePopupTexts(menu);
}

// A right click while idle keeps a line that is already chosen, else it chooses the one under the
// pointer. The delete item concerns that line or the one being drawn.
short CCmdStiGuideLineEditor::OnRButtonDown(UINT, int x, int y)
{
    CGuideLine* previous = m_pCurrent;
    bool concerned = false;
    if (step == kIdle) {
        CGuideLine* hit = NULL;
        if (m_pCurrent != NULL) {
            concerned = true;
        } else if (PickGuideLineAtDevice(x, y, m_pWorking, &hit)) {
            m_pCurrent = hit;
            concerned = true;
        }
    } else if (step == kFromA || step == kFromB) {
        concerned = m_pCurrent != NULL;
    }
    if (concerned) {
        HighlightGuideLine(false, previous);
        HighlightGuideLine(true, m_pCurrent);
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_CREATE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(kGuidePopup)) {
        SetMenuTexts(popup);
        // The popup keeps two guide lines at least; the Delete key does not ask.
        const int lines = m_pWorking != NULL ? m_pWorking->GetCount() : 0;
        // With three lines, deleting a chosen one leaves two and is allowed. With two, only a
        // third line still being drawn may go, since it is not counted in the list.
        const bool deletable = concerned && (lines >= 3 || (lines == 2 && !currentIsWorking()));
        EnableMenuItem(popup->m_hMenu, ID_DELETE_GUIDE_LINE,
                       MF_BYCOMMAND | (deletable ? MF_ENABLED : MF_GRAYED));
        // OnFinish does nothing while a line is current, so its item is greyed then.
        if (concerned)
            EnableMenuItem(popup->m_hMenu, ID_CMD_FINISH, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(popup->m_hMenu, ID_DELETE_ALL_GUIDE_LINES, MF_BYCOMMAND | MF_GRAYED);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

// Gives up a line still being drawn by way of the delete command, and returns 1. In other steps it
// returns 0 and leaves everything as it is.
short CCmdStiGuideLineEditor::OnCancelInput()
{
    if (step != kFromA && step != kFromB)
        return 0;
    OnCommand(0, ID_DELETE_GUIDE_LINE);
    return 1;
}

// Returns 1 when the lines were applied. It returns 0 without doing anything when nothing was
// changed or a line is still current, and passes on the result of a failed apply, after which the
// working lines remain for more editing.
short CCmdStiGuideLineEditor::OnFinish()
{
    CWaitCursor wait;
    if (m_pCurrent != NULL || m_pTarget == NULL || !m_bModified || view == NULL || m_pWorking == NULL)
        return 0;
    SortGuideLines(m_pWorking, m_pOutlineA, m_pOutlineB);
    short applied = applyGuideLines();
    if (applied != 1)
        return applied;
    // The feedback lists let go of the working lines before these are deleted. LoadGuideLines then
    // reads the lines back from the target that applyGuideLines has just set.
    ClearSecondFeedbackList();
    ClearFeedbackList();
    DeleteList(m_pWorking);
    m_ends.clear();
    LoadGuideLines();
    // The Escape deletes the front and this editor: nothing of either is used after it.
    CZuvoView* owner = view;
    if (CZuvoDoc* doc = owner->GetDocument())
        doc->UpdateTitle();
    owner->InvalidateDesignRect(NULL);
    owner->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    return 1;
}

// --- The radial editor --------------------------------------------------------------------------

CCmdStiEditModGLine_Radial::CCmdStiEditModGLine_Radial(CZuvoView* owner, CStitch* target)
    : CCmdStiGuideLineEditor(owner, target)
{
    // Loading has to wait for this constructor: a virtual call made in the base constructor would
    // not reach this class.
    LoadGuideLines();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

// The first attached element becomes outline A and the last one outline B; with a single element
// both are the same. A target that is not radial leaves the outlines null and the working list
// empty, and clicks are then ignored.
void CCmdStiEditModGLine_Radial::LoadGuideLines()
{
    CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, m_pTarget);
    CDudList* sources = radial != NULL ? radial->CElement::GetAttachedList() : NULL;
    m_pOutlineA = sources != NULL && !sources->IsEmpty() ? (CElement*)sources->GetHead() : NULL;
    m_pOutlineB = sources != NULL && !sources->IsEmpty() ? (CElement*)sources->GetTail() : NULL;
    DeleteList(m_pWorking);
    m_pWorking = CloneGuideLines(radial != NULL ? radial->GetGuideLines() : NULL);
    showWorkingLines();
}

// Builds the result in a clone and swaps it in only once its stitches are made. Returns 1 after
// the swap, or 0 with the document unchanged.
short CCmdStiEditModGLine_Radial::applyGuideLines()
{
    CZuvoDoc* doc = view->GetDocument();
    if (m_pWorking->IsEmpty()) {
        // A radial object is made along its guide lines: without any the object stays as it is.
        appMessageBeep(MB_ICONQUESTION);
        return 0;
    }
    CStitch_Radial* copy = DYNAMIC_DOWNCAST(CStitch_Radial, m_pTarget->Clone(NULL));
    if (doc == NULL || copy == NULL) {
        delete copy;
        return 0;
    }
    // The object gets copies of its own, because the working list is deleted separately after a
    // successful finish.
    copy->SetGuideLines(CloneGuideLines(m_pWorking));
    if (!copy->Generate()) {
        // Nothing of the document changes; the lines stay to be edited further.
        delete copy;
        appMessageBeep(MB_ICONQUESTION);
        return 0;
    }
    copy->SetSelected(TRUE);
    // The undo step comes after Generate and before the swap: a failed attempt adds none, and the
    // step is taken while the old object is still in the document.
    doc->PushUndo(kUndoKind, kUndoLists);
    CStitch* old = m_pTarget;
    doc->ReplaceStitchObject(old, copy);
    old->DeleteAttachedList();
    delete old;
    // The old object has been deleted, so the target must change before OnFinish loads the lines
    // again.
    m_pTarget = copy;
    return 1;
}

// --- The front ------------------------------------------------------------------------------------

CCmdStiEditModGLine::CCmdStiEditModGLine() : m_pFontEditor(NULL), m_pRadialEditor(NULL), m_pTarget(NULL) {}

// When the selection is unsuitable the command still exists, but without an editor; its input
// methods then do nothing or return 0.
CCmdStiEditModGLine::CCmdStiEditModGLine(CZuvoView* owner)
    : CCmdSti(owner), m_pFontEditor(NULL), m_pRadialEditor(NULL), m_pTarget(NULL)
{
    if (view == NULL)
        return;
    view->SetViewMode(kStitchViewMode);
    view->SetViewFlags(kGuideLineFlags);
    if (SelectTarget())
        view->InvalidateDesignRect(NULL);
}

// The view's current command is cleared only if it is still this one, so that a command set in its
// place is left alone.
CCmdStiEditModGLine::~CCmdStiEditModGLine()
{
    if (view != NULL) {
        if (GetCapture() == view->m_hWnd)
            ReleaseCapture();
        if (view->GetCurrentCmd() == this)
            view->SetCurrentCmd(NULL);
    }
    deleteEditors();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

// At most one editor exists at a time, because makeEditor fills one pointer and ChangeTarget
// deletes both before calling it. Null means there is nothing to edit.
CCmdStiGuideLineEditor* CCmdStiEditModGLine::editor() const
{
    if (m_pFontEditor != NULL)
        return m_pFontEditor;
    return m_pRadialEditor;
}

void CCmdStiEditModGLine::deleteEditors()
{
    delete m_pFontEditor;
    m_pFontEditor = NULL;
    delete m_pRadialEditor;
    m_pRadialEditor = NULL;
}

// Requires at least one attached element and one guide line, so the radial editor starts with both
// outlines and a line to work on.
bool CCmdStiEditModGLine::isEditableRadial(CStitch* stitch)
{
    CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, stitch);
    if (radial == NULL)
        return false;
    CDudList* sources = radial->CElement::GetAttachedList();
    CDudList* guides = radial->GetGuideLines();
    return sources != NULL && !sources->IsEmpty() && guides != NULL && !guides->IsEmpty();
}

bool CCmdStiEditModGLine::isEditableLettering(CStitch* stitch)
{
    CStitch_Font_Radial* lettering = DYNAMIC_DOWNCAST(CStitch_Font_Radial, stitch);
    return lettering != NULL && !CCmdStiEditModGLine_FontRadial::Strikes(lettering).empty();
}

// Makes no check of its own: whatever is not radial lettering gets the radial editor, so callers
// test the object first.
void CCmdStiEditModGLine::makeEditor(CStitch* stitch)
{
    if (DYNAMIC_DOWNCAST(CStitch_Font_Radial, stitch) != NULL)
        m_pFontEditor = new CCmdStiEditModGLine_FontRadial(view, stitch);
    else
        m_pRadialEditor = new CCmdStiEditModGLine_Radial(view, stitch);
}

// Takes the selected object as target, or beeps and returns false. Lettering is accepted only by
// its own test and is not tried as a plain radial object.
bool CCmdStiEditModGLine::SelectTarget()
{
    m_pTarget = NULL;
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CElement* selected = doc != NULL ? doc->GetSelectedStitches() : NULL;
    if (CEleGroup* several = DYNAMIC_DOWNCAST(CEleGroup, selected)) {
        // A group that is not itself a stitch object stands for several selected objects. Its
        // members are removed before the group is deleted, and no single target remains.
        if (!several->IsKindOf(RUNTIME_CLASS(CStitch))) {
            several->RemoveAllMembers();
            delete several;
            selected = NULL;
        }
    }
    CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, selected);
    const bool usable = stitch != NULL && IsStitchPointEditable(stitch) != 0 &&
                        (isEditableLettering(stitch) ||
                         (DYNAMIC_DOWNCAST(CStitch_Font, stitch) == NULL && isEditableRadial(stitch)));
    if (!usable) {
        appMessageBeep(MB_ICONQUESTION);
        return false;
    }
    m_pTarget = stitch;
    makeEditor(stitch);
    return true;
}

// Returns -1 for null, 1 when an editor was made and 0 when the object is the target already or
// cannot be edited. Changes not yet applied go with the old editor.
short CCmdStiEditModGLine::ChangeTarget(CStitch* stitch)
{
    if (stitch == NULL)
        return -1;
    if (stitch == m_pTarget)
        return 0;
    m_pTarget = stitch;
    deleteEditors();
    short made = 0;
    if (isEditableLettering(stitch) ||
        (DYNAMIC_DOWNCAST(CStitch_Font, stitch) == NULL && isEditableRadial(stitch))) {
        makeEditor(stitch);
        made = 1;
    } else if (DYNAMIC_DOWNCAST(CStitch_Radial, stitch) != NULL) {
        // With the target cleared, choosing the same radial object again does not count as no
        // change and it is tested anew.
        m_pTarget = NULL;
    }
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    return made;
}

// The capture makes the button release arrive here even when the pointer has left the window, so a
// drag can end.
short CCmdStiEditModGLine::OnLButtonDown(UINT flags, CPointD p)
{
    if (view != NULL && GetCapture() != view->m_hWnd)
        view->SetCapture();
    CCmdStiGuideLineEditor* e = editor();
    return e != NULL ? e->OnLButtonDown(flags, p) : 0;
}

short CCmdStiEditModGLine::OnMouseMove(UINT flags, CPointD p)
{
    CCmdStiGuideLineEditor* e = editor();
    return e != NULL ? e->OnMouseMove(flags, p) : 0;
}

void CCmdStiEditModGLine::OnKeyDown(UINT key, UINT repeat, UINT keyFlags)
{
    // Enter may end the command inside the editor: nothing is used after the call.
    if (CCmdStiGuideLineEditor* e = editor())
        e->OnKeyDown(key, repeat, keyFlags);
}

void CCmdStiEditModGLine::OnCommand(LONG_PTR value, UINT id)
{
    if (id == kMsgObjectChosen) {
        // A chosen object that is not a stitch object becomes null in the cast, and ChangeTarget
        // then leaves the present editor alone.
        ChangeTarget(DYNAMIC_DOWNCAST(CStitch, (CObject*)value));
        return;
    }
    if (id == ID_DELETE_GUIDE_LINE || id == ID_DELETE_ALL_GUIDE_LINES)
        if (CCmdStiGuideLineEditor* e = editor())
            e->OnCommand(value, id);
}

short CCmdStiEditModGLine::OnLButtonUp(UINT flags, CPointD p)
{
    if (view != NULL && GetCapture() == view->m_hWnd)
        ReleaseCapture();
    CCmdStiGuideLineEditor* e = editor();
    return e != NULL ? e->OnLButtonUp(flags, p) : 0;
}

short CCmdStiEditModGLine::OnRButtonDown(UINT flags, int x, int y)
{
    CCmdStiGuideLineEditor* e = editor();
    return e != NULL ? e->OnRButtonDown(flags, x, y) : 0;
}

short CCmdStiEditModGLine::OnCancelInput()
{
    CCmdStiGuideLineEditor* e = editor();
    return e != NULL ? e->OnCancelInput() : 0;
}

short CCmdStiEditModGLine::OnFinish()
{
    CCmdStiGuideLineEditor* e = editor();
    // A successful finish may have deleted this command and its editor, so only the returned value
    // is used after the call.
    return e != NULL ? e->OnFinish() : 0;
}
