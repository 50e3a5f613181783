/*
 * Groundwork for the stitch tools: it keeps the view in stitch mode for as long as a command made
 * for a view exists, and handles the guide lines and the entry and exit points. A guide line end
 * is snapped by crossing the line with an element's outline, which stores both the point and its
 * parameter along the element. SortGuideLines later orders the lines by those parameters, so
 * snapping has to come first. Picking and snapping share one tolerance taken from the view's
 * mapping, and most view-dependent steps do nothing or fall back to a default when there is no
 * view.
 */
#include "stitchtool/cmdsti.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/geomhelp.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "stitches/manual.h"

#include <algorithm>
#include <vector>

IMPLEMENT_SERIAL(CCmdSti, CCmd3, 1)
IMPLEMENT_DYNAMIC(CCmdStiDrawer, CCmdSti)

namespace
{
const int kStitchViewMode = 1;
const WORD kStitchViewFlags = 10;
const int kPickPixels = 4;
// The flag of a feedback element that the view draws.
const WORD kFeedbackShown = 0x0004;
const UINT kHighlightColour = 247, kGuideLineColour = 240;
const UINT kEntryColour = 250, kExitColour = 243;
const int kDottedPen = 2, kSolidPen = 0;
// A point on the frame's edge counts as on it, not outside, whatever the rounding of its
// coordinates.
const double kFrameEdgeTolerance = 0.00001;

// The knots of a point-list element, with the first appended again when the outline is closed.
std::vector<CPointD> outlinePoints(CElement* element, bool closed)
{
    // The knots are copied, so the result outlives the element. Closing matters for the last edge:
    // four knots become five points, and without the fifth a line through the edge from knot 3 to
    // knot 0 would find no crossing.
    std::vector<CPointD> points;
    CPly* ply = DYNAMIC_DOWNCAST(CPly, element);
    if (ply == NULL || ply->GetKnotArray() == NULL)
        return points;
    points.assign(ply->GetKnotArray(), ply->GetKnotArray() + ply->GetKnotCount());
    if (closed && !points.empty())
        points.push_back(points.front());
    return points;
}

// The outline a guide line may cross, by the element's exact class; empty for any other class.
std::vector<CPointD> crossableOutline(CElement* element)
{
    // The test is for the exact class, so a class derived from CPly does not pass as an open
    // outline by accident. Arcs, curves and ellipses are first turned into a temporary point-list
    // element, which is deleted here once its knots are copied.
    CRuntimeClass* cls = element->GetRuntimeClass();
    if (cls == RUNTIME_CLASS(CPly))
        return outlinePoints(element, false);
    if (cls == RUNTIME_CLASS(CPlygon))
        return outlinePoints(element, true);
    CElement* made = NULL;
    bool closed = false;
    if (cls == RUNTIME_CLASS(CCurve) || cls == RUNTIME_CLASS(CArc)) {
        made = element->MakeOpen();
    } else if (cls == RUNTIME_CLASS(CEllipse)) {
        made = element->MakeClosed();
        closed = true;
    }
    std::vector<CPointD> points;
    if (made != NULL) {
        points = outlinePoints(made, closed);
        delete made;
    }
    return points;
}

// A guide line's ends run along the outline with the start parameter first.
void turnRound(CGuideLine* guide)
{
    // The two parameters must be exchanged together with the reversal, since the first belongs to
    // knot 0 and the second to the other end.
    guide->Reverse();
    double first = guide->m_dFirstParam;
    guide->m_dFirstParam = guide->m_dSecondParam;
    guide->m_dSecondParam = first;
}
} // namespace

// MFC serialization creates objects through this constructor, which does not enter stitch mode.
CCmdSti::CCmdSti() {}

CCmdSti::CCmdSti(CZuvoView* owner) : CCmd3(owner)
{
    EnterStitchMode();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

CCmdSti::~CCmdSti()
{
    // In a destructor this class's own version runs, even if a derived class overrides it.
    LeaveStitchMode();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

BOOL CCmdSti::EnterStitchMode()
{
    if (view != NULL) {
        view->SetViewMode(kStitchViewMode);
        view->SetViewFlags(kStitchViewFlags);
    }
    return TRUE;
}

BOOL CCmdSti::LeaveStitchMode()
{
    // Mode and flags go to 0, not back to the values they had before EnterStitchMode.
    if (view != NULL) {
        view->SetViewMode(0);
        view->SetViewFlags(0);
    }
    return TRUE;
}

double CCmdSti::pickTolerance()
{
    // Converts a fixed number of screen pixels through the current mapping. Without a view the
    // tolerance is 0.
    return view != NULL ? view->GetMapping()->GetPickRadius(kPickPixels) : 0.0;
}

void CCmdSti::repaintAll()
{
    if (view == NULL)
        return;
    RestoreBackBuffer();
    view->InvalidateRect(NULL, FALSE);
    DrawFeedback(NULL);
}

void CCmdSti::dropFeedback(CElement* element)
{
    CDudList* feedback = view != NULL ? view->GetFeedbackList() : NULL;
    if (feedback != NULL && element != NULL)
        feedback->RemoveElement(element);
}

void CCmdSti::showFeedbackMarker(CElement* marker, bool on)
{
    if (marker == NULL)
        return;
    // Just the one bit changes and the other flags are kept. Nothing is repainted here.
    WORD flags = marker->GetFlags();
    marker->SetFlags(on ? (WORD)(flags | kFeedbackShown) : (WORD)(flags & ~kFeedbackShown));
}

int CCmdSti::FindGuideLineCrossing(CElement* element, CGuideLine* guide, CPointD* crossing)
{
    if (element == NULL || guide == NULL || crossing == NULL || guide->GetKnotCount() < 2)
        return 0;
    // A compound is refused here; SnapGuideLineEnd goes through its members instead. A compound
    // nested in a compound therefore gives no crossing.
    if (element->IsKindOf(RUNTIME_CLASS(CCompound)))
        return 0;
    std::vector<CPointD> outline = crossableOutline(element);
    if (outline.size() < 2)
        return 0;
    // Only the guide's first two knots take part, whatever their number.
    return geomFirstPolylineCrossing((int)outline.size(), outline.data(), guide->GetKnot(0),
                                     guide->GetKnot(1), crossing)
               ? 1
               : 0;
}

int CCmdSti::SnapGuideLineEnd(CElement* element, CGuideLine* guide, bool atStart)
{
    if (element == NULL || guide == NULL)
        return 0;
    CPointD crossing;
    bool found = false;
    // The first member in list order that the line crosses decides, even if a later member is
    // crossed too.
    if (CCompound* compound = DYNAMIC_DOWNCAST(CCompound, element)) {
        CDudList* members = compound->GetMemberList();
        for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL && !found;)
            found = FindGuideLineCrossing((CElement*)members->GetNext(pos), guide, &crossing) == 1;
    } else {
        found = FindGuideLineCrossing(element, guide, &crossing) == 1;
    }
    if (!found)
        return 0;
    // The parameter is the whole element's, also for a compound. A crossing the pick misses
    // (a pick tolerance of nothing, a crossing on an ellipse's chord) takes the parameter of the
    // nearest place on the outline instead.
    double param = 0.0;
    if (!element->PickParam(crossing, pickTolerance(), &param)) {
        param = 0.0;
        element->ProjectPoint(crossing, pickTolerance(), &param);
    }
    // Knot and parameter are stored together, as SortGuideLines relies on the parameters. When
    // both ends are snapped in turn, the second call already works with the moved first knot.
    if (atStart) {
        guide->SetKnot(0, crossing);
        guide->m_dFirstParam = param;
    } else {
        guide->SetKnot(1, crossing);
        guide->m_dSecondParam = param;
    }
    return 1;
}

int CCmdSti::PickGuideLine(CPointD p, CDudList* guides, CGuideLine** found)
{
    // On this early return the caller's pointer is left untouched; after it, a miss leaves null
    // there.
    if (guides == NULL || found == NULL)
        return 0;
    *found = NULL;
    double tolerance = pickTolerance();
    for (POSITION pos = guides->GetHeadPosition(); pos != NULL;) {
        CGuideLine* guide = (CGuideLine*)guides->GetNext(pos);
        if (guide != NULL && guide->HitTest(p, tolerance)) {
            *found = guide;
            return 1;
        }
    }
    return 0;
}

CGuideLine* CCmdSti::GuideLineOfEnd(CDudList* guides, int end, int* knot)
{
    // Ends are numbered through the list, two to a guide: end 5 is guide 2 (5 / 2) and, being odd,
    // its last knot; end 4 is knot 0 of the same guide.
    if (guides == NULL || end < 0 || end / 2 >= guides->GetCount())
        return NULL;
    CGuideLine* guide = (CGuideLine*)guides->GetAtIndex(end / 2);
    if (guide == NULL)
        return NULL;
    if (knot != NULL)
        *knot = end % 2 == 0 ? 0 : std::max(guide->GetKnotCount() - 1, 0);
    return guide;
}

int CCmdSti::PickGuideLineAtDevice(int x, int y, CDudList* guides, CGuideLine** found)
{
    if (view == NULL)
        return 0;
    return PickGuideLine(view->GetMapping()->DeviceToDesign(x, y), guides, found);
}

int CCmdSti::UpdateGuideLineCursor(CPointD p, CDudList* guides)
{
    CGuideLine* under = NULL;
    int over = PickGuideLine(p, guides, &under);
    if (view != NULL) {
        HCURSOR cursor = over ? LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_MOVE)) : NULL;
        // The arrow serves both when no line is under the point and when the move cursor cannot be
        // loaded.
        if (cursor == NULL)
            cursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
        view->SetViewCursor(cursor);
    }
    return over;
}

void CCmdSti::HighlightGuideLine(bool on, CGuideLine* guide)
{
    if (guide == NULL)
        return;
    // Colour and pen change even without a view; the repaint below is limited to the rectangle of
    // the changed line, if there is one.
    guide->SetColor(on ? kHighlightColour : kGuideLineColour);
    guide->SetPenStyle(on ? kDottedPen : kSolidPen);
    if (view == NULL)
        return;
    CRect* dirty = AddDirtyElement(guide);
    RestoreBackBuffer();
    if (dirty != NULL)
        view->InvalidateRect(dirty, FALSE);
    DrawFeedback(dirty);
}

void CCmdSti::SortGuideLines(CDudList* guides, CElement* first, CElement* second)
{
    if (guides == NULL || first == NULL || second == NULL || guides->IsEmpty())
        return;
    // With two outlines the parameters of a line's ends are measured along different elements, so
    // comparing them would mean nothing; the lines are then just sorted by first parameter,
    // ascending.
    const bool oneOutline = first == second;
    std::vector<CGuideLine*> lines;
    for (POSITION pos = guides->GetHeadPosition(); pos != NULL;)
        lines.push_back((CGuideLine*)guides->GetNext(pos));
    if (oneOutline)
        for (CGuideLine* guide : lines)
            if (guide->m_dSecondParam < guide->m_dFirstParam)
                turnRound(guide);
    // An exchange sort: each later line that starts strictly before the one at the position takes
    // its place, and the comparison goes on with the line now there.
    for (size_t i = 0; i < lines.size(); i++)
        for (size_t j = i + 1; j < lines.size(); j++)
            if (lines[j]->m_dFirstParam < lines[i]->m_dFirstParam)
                std::swap(lines[i], lines[j]);
    if (oneOutline) {
        if (first->GetKind() & ELEKIND_CLOSED) {
            // On a closed outline the lines that end past the first one's end run the other way
            // round: turned, they go ahead of the rest.
            const double reference = lines.front()->m_dSecondParam;
            // The scan starts at 1, as the first line cannot end past itself. Every line from the
            // first hit on is turned, without testing its own end.
            size_t from = 1;
            while (from < lines.size() && !(lines[from]->m_dSecondParam > reference))
                from++;
            std::vector<CGuideLine*> moved;
            for (size_t k = from; k < lines.size(); k++) {
                turnRound(lines[k]);
                moved.insert(moved.begin(), lines[k]);
            }
            lines.resize(from);
            lines.insert(lines.begin(), moved.begin(), moved.end());
        }
        // Example with closed outline and lines (0.1, 0.4), (0.2, 0.3), (0.6, 0.9): the third ends
        // past 0.4, becomes (0.9, 0.6) and moves to the front; reversed, the order is (0.2, 0.3),
        // (0.1, 0.4), (0.9, 0.6). On an open outline this step alone leaves the first parameters
        // descending.
        std::reverse(lines.begin(), lines.end());
    }
    // The same guide objects are put back in the new order, so the list must be emptied without
    // deleting them.
    guides->RemoveAll();
    for (CGuideLine* guide : lines)
        guides->AddTail(guide);
}

int CCmdSti::ResetIOPointsOutsideFrame(CStitch* stitch)
{
    // Returns -1 without a stitch object, 1 if at least one point was moved, else 0. The frame is
    // the head of the document's auxiliary list; if that is not a rectangle, nothing is checked.
    if (stitch == NULL)
        return -1;
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CDudList* guides = doc != NULL ? doc->GetAuxList() : NULL;
    CRectD* frame = guides != NULL && !guides->IsEmpty() ? DYNAMIC_DOWNCAST(CRectD, guides->GetHead()) : NULL;
    if (frame == NULL)
        return 0;
    int moved = 0;
    if (frame->HitTest(stitch->Entry().GetPoint(), kFrameEdgeTolerance) == 0) {
        // The replacement is the object's own first point, which is not itself tested against the
        // frame.
        stitch->Entry().SetPoint(stitch->GetFirstPoint());
        moved = 1;
    }
    if (frame->HitTest(stitch->Exit().GetPoint(), kFrameEdgeTolerance) == 0) {
        stitch->Exit().SetPoint(stitch->GetLastPoint());
        moved = 1;
    }
    return moved;
}

CPointD CCmdSti::NextEntryPoint()
{
    // A new object continues where the last one in the list exits; with no such object the
    // document's start point is used.
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CDudList* stitches = doc != NULL ? doc->GetStiList() : NULL;
    CStitch* last =
        stitches != NULL && !stitches->IsEmpty() ? DYNAMIC_DOWNCAST(CStitch, stitches->GetTail()) : NULL;
    if (last != NULL)
        return last->Exit().GetPoint();
    CPointD start;
    if (doc != NULL)
        doc->GetStartPoint(start);
    return start;
}

void CCmdSti::MarkEntryExit(CElePoint& entry, CElePoint& exit)
{
    entry.SetKind((WORD)(entry.GetKind() | ELEKIND_MARKER));
    entry.SetColor(kEntryColour);
    exit.SetKind((WORD)(exit.GetKind() | ELEKIND_MARKER));
    exit.SetColor(kExitColour);
}

void CCmdSti::SetAnchor(CPointD p)
{
    // The point is allocated once and then overwritten, so a null anchor means none has been set.
    if (anchor == NULL)
        anchor = new CPointD(p);
    else
        *anchor = p;
}

void CCmdSti::DeleteList(CDudList*& list)
{
    if (list == NULL)
        return;
    // The list is emptied before it is deleted, and the caller's pointer is cleared through the
    // reference, so a repeated call does nothing.
    list->DeleteAll();
    delete list;
    list = NULL;
}
