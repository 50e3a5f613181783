/*
 * Lets the user walk through the needle points of a design and read or change the code stored at
 * each. The position is held in m_pCurrent, m_pContainer and m_nIndex: a click sets it through
 * FindNearestPoint, while keys and commands move it through MoveBy and NextCodePoint, after which
 * afterMove places the marker and updates the prompt. Both movers cross from object to object on a
 * list flattened by sewingOrder. SetCode writes a code and rebuilds the code markers. The
 * constructor changes the view's filter and display mode, and the destructor puts them back.
 */
#include "stitchtool/cmdstimcode.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "interfacetool/stitchfactory.h"
#include "stitches/stitch.h"
#include "stitchtool/pointtext.h"

#include <cmath>
#include <cstdio>
#include <vector>

IMPLEMENT_SERIAL(CCmdStiViewMachineCode, CCmd3, 1)

namespace
{
const WORD kMachineCodeViewFlags = 11;
const WORD kAllStitchObjects = 256;
const WORD kShowStitches = 0x0002;
const UINT kSimpleBeep = 0xFFFFFFFF;

// 2031 to 2037 reach the command as well and set nothing.
// The code popup's entry of the needle submenu, by position.
const int kNeedleSubmenuPosition = 3;

const UINT kEndText = 18277;
const UINT kFirstPointFormat = 18236, kLaterPointFormat = 18238;
const char kNoStitchSelected[] = "No Stitch Selected";

// Marks for MoveBy, recognised by equality and not added to the index as steps.
const int kFirstPoint = -9999, kLastPoint = 9999;
const int kLongJumpCode = 62;

// Pick tolerances in square millimetres: a needle point, a stitch's distance from the point and
// the shortest stitch that counts.
const double kPointTolerance = 0.05;
const double kSegmentTolerance = 0.05;
const double kShortestSegment = 0.005;

// One stitch object in sewing order: the object and the lettering object it is a member of.
struct Sewn {
    CStitch* object;
    CStitch* container;
};

CStitch* asStitch(CObject* o)
{
    return o != NULL && o->IsKindOf(RUNTIME_CLASS(CStitch)) ? (CStitch*)o : NULL;
}

// Answers 0 for a null object and for one without a knot array, so a positive count also means
// that pointAt may be used. The count is CPly's own, whatever a derived class answers.
int pointCount(CStitch* s)
{
    return s != NULL && s->GetKnotArray() != NULL ? s->CPly::GetKnotCount() : 0;
}

bool hasPoints(CStitch* s)
{
    return pointCount(s) > 0;
}

// The index is not tested: it must lie between 0 and pointCount - 1.
CPointD pointAt(CStitch* s, int i)
{
    return s->GetKnotArray()[i];
}

// The object must have points; sewingOrder lists only such objects.
CPointD lastPointOf(CStitch* s)
{
    return pointAt(s, pointCount(s) - 1);
}

int codeAt(CStitch* s, int i)
{
    return (int)(s->GetAttribute(i) & STI_CODE_MASK);
}

double distance(CPointD a, CPointD b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double squared(double v)
{
    return v * v;
}

// The first point after index with a non-zero code, -1 when there is none.
int codePointAfter(CStitch* s, int index)
{
    // The search starts one past index, so an index of -1 takes in the first point as well.
    for (int i = index + 1; i < pointCount(s); i++)
        if (codeAt(s, i) != 0)
            return i;
    return -1;
}

// The last point before index with a non-zero code, -1 when there is none.
int codePointBefore(CStitch* s, int index)
{
    // The search starts one before index, so passing the point count takes in the last point as
    // well.
    for (int i = index - 1; i >= 0; i--)
        if (codeAt(s, i) != 0)
            return i;
    return -1;
}

// The objects with needle points in sewing order, a lettering object's members in its place.
std::vector<Sewn> sewingOrder(CDudList* list)
{
    std::vector<Sewn> order;
    if (list == NULL)
        return order;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* s = asStitch(list->GetNext(pos));
        if (s == NULL)
            continue;
        // An object without a member group stands for itself. A group is opened one level deep,
        // and each member keeps the object that holds it, so that makeCurrent can select both.
        if (s->GetMemberGroup() == NULL) {
            // Objects without points are left out, so users of the order may read the first and
            // last point of any entry without a test.
            if (hasPoints(s))
                order.push_back({s, NULL});
            continue;
        }
        CDudList* members = s->GetMemberList();
        if (members == NULL)
            continue;
        for (POSITION m = members->GetHeadPosition(); m != NULL;) {
            CStitch* member = asStitch(members->GetNext(m));
            if (hasPoints(member))
                order.push_back({member, s});
        }
    }
    return order;
}

// The position of the object in the sewing order, -1 when it is not there.
int findSewn(const std::vector<Sewn>& order, CStitch* object)
{
    for (size_t i = 0; i < order.size(); i++)
        if (order[i].object == object)
            return (int)i;
    return -1;
}

// The code a menu command sets, or -1 for the commands that set none.
int codeOfCommand(UINT id)
{
    // No id yields 0, so a command can replace a code but not clear it. Within a range the code
    // follows the offset: the third id of the other-code range gives 43 + 2 = 45.
    if (id == ID_POINTS_CODE_HIT)
        return 41;
    if (id == ID_POINTS_CODE_JUMP)
        return 42;
    if (id == ID_POINTS_CODE_NEEDLE_CHANGE)
        return 40;
    if (id >= ID_POINTS_CODE_OTHER_FIRST && id <= ID_POINTS_CODE_OTHER_LAST)
        return 43 + (int)(id - ID_POINTS_CODE_OTHER_FIRST);
    if (id >= ID_POINTS_NEEDLE_FIRST && id <= ID_MACHINE_CODE_LAST)
        return 1 + (int)(id - ID_POINTS_NEEDLE_FIRST);
    return -1;
}

// The item of the code popup that stands for a code other than a needle, 0 for none.
UINT codeItem(int code)
{
    if (code == 40)
        return ID_POINTS_CODE_NEEDLE_CHANGE;
    if (code == 41)
        return ID_POINTS_CODE_HIT;
    if (code == 42)
        return ID_POINTS_CODE_JUMP;
    // The reverse of the range in codeOfCommand: 45 gives the third item. Needle codes and 0 fall
    // through to 0.
    if (code >= 43 && code <= 52)
        return ID_POINTS_CODE_OTHER_FIRST + (UINT)(code - 43);
    return 0;
}
} // namespace

CCmdStiViewMachineCode::CCmdStiViewMachineCode()
    : m_pContainer(NULL), m_pCurrent(NULL), m_hPrevCursor(NULL), m_wSavedStyle(0), m_wSavedMode(0),
      m_nIndex(-1)
{
}

CCmdStiViewMachineCode::CCmdStiViewMachineCode(CZuvoView* owner)
    : CCmd3(owner), m_pContainer(NULL), m_pCurrent(NULL), m_hPrevCursor(NULL), m_wSavedStyle(0),
      m_wSavedMode(0), m_nIndex(-1)
{
    if (view == NULL)
        return;
    view->SetViewMode(1);
    view->SetViewFlags(kMachineCodeViewFlags);
    m_hPrevCursor = GetCursor();

    ClearFeedbackList();
    // The marker waits at (-1024, -1024), unselectable, until placeMarker has a point for it.
    m_marker.SetPoint(CPointD(-1024, -1024));
    m_marker.SetKind(ELEKIND_MACHINE);
    m_marker.SetSelectable(FALSE);
    // The list receives the address of a member of this command, so the destructor has to take it
    // out of the list before the member goes.
    view->AddFeedbackElement(&m_marker);

    // This may change which objects are selected, so it comes before the document rebuilds its
    // selection below.
    chooseInitialPoint();

    // Filter and display mode are read before they are changed; the destructor needs the old
    // values.
    m_wSavedStyle = view->GetStitchFilter();
    view->SetStitchFilter(kAllStitchObjects);
    m_wSavedMode = view->GetDisplayMode();
    view->SetDisplayMode(m_wSavedMode | kShowStitches);

    if (CZuvoDoc* doc = view->GetDocument())
        doc->RebuildSelection();
    BuildCodeMarkers();
    view->InvalidateDesignRect(NULL);
    ShowPointText();
}

CCmdStiViewMachineCode::~CCmdStiViewMachineCode()
{
    if (view == NULL)
        return;
    view->SetViewMode(0);
    if (m_hPrevCursor != NULL)
        view->SetViewCursor(m_hPrevCursor);
    char text[100];
    LoadStringBuf(kEndText, text, sizeof text);
    ShowPromptText(text);
    view->SetDisplayMode(m_wSavedMode);
    view->SetStitchFilter(m_wSavedStyle);
    if (CZuvoDoc* doc = view->GetDocument())
        doc->RebuildSelection();
    // The code markers were made with new in BuildCodeMarkers and are removed with DeleteAll. The
    // position marker is a member of the command, so its list is only cleared.
    if (CDudList* markers = view->GetSecondFeedbackList())
        markers->DeleteAll();
    ClearFeedbackList();
    view->InvalidateDesignRect(NULL);
}

// Starts at the first point of the selected object, the last one in the list when several are
// selected. With none selected the head of the list is taken and selected.
void CCmdStiViewMachineCode::chooseInitialPoint()
{
    CZuvoDoc* doc = view->GetDocument();
    CDudList* list = doc != NULL ? doc->GetStiList() : NULL;
    if (list == NULL || list->IsEmpty())
        return;
    CStitch* chosen = NULL;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* s = asStitch(list->GetNext(pos));
        if (s != NULL && s->IsSelected())
            chosen = s;
    }
    if (chosen == NULL) {
        chosen = asStitch(list->GetHead());
        if (chosen == NULL)
            return;
        chosen->SetSelected(TRUE);
    }

    if (chosen->GetMemberGroup() != NULL) {
        CDudList* members = chosen->GetMemberList();
        for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
            CStitch* member = asStitch(members->GetNext(pos));
            if (!hasPoints(member))
                continue;
            // The first member with points becomes current and the later ones with points are
            // deselected, so that one member stands out within the lettering object.
            if (m_pCurrent == NULL) {
                m_pCurrent = member;
                m_nIndex = 0;
                member->SetSelected(TRUE);
            } else {
                member->SetSelected(FALSE);
            }
        }
        // A lettering object whose members have no points leaves both pointers null, and
        // placeMarker then parks the marker.
        if (m_pCurrent != NULL)
            m_pContainer = chosen;
    } else if (hasPoints(chosen)) {
        m_pCurrent = chosen;
        m_nIndex = 0;
    }
    placeMarker();
}

// Brings the marker to m_nIndex. An index past the end is pulled back to the last point and
// stored; with no object, no points or a negative index the marker is parked.
void CCmdStiViewMachineCode::placeMarker()
{
    if (m_pCurrent == NULL || !hasPoints(m_pCurrent) || m_nIndex < 0) {
        m_marker.SetPoint(CPointD(-1024, -1024));
        m_marker.SetSelectable(FALSE);
        return;
    }
    if (m_nIndex >= pointCount(m_pCurrent))
        m_nIndex = pointCount(m_pCurrent) - 1;
    m_marker.SetPoint(pointAt(m_pCurrent, m_nIndex));
    m_marker.SetSelectable(TRUE);
}

void CCmdStiViewMachineCode::BuildCodeMarkers()
{
    if (view == NULL)
        return;
    CDudList* markers = view->GetSecondFeedbackList();
    // The old markers go first, so a rebuild after SetCode does not show any of them twice.
    if (markers != NULL)
        markers->DeleteAll();
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL)
        return;
    CPointD start;
    doc->GetStartPoint(start);
    double longJump = GetMaxStitchLength();

    std::vector<Sewn> order = sewingOrder(doc->GetStiList());
    for (size_t i = 0; i < order.size(); i++) {
        CStitch* o = order[i].object;
        auto addMarker = [&](CPointD p, int code) {
            CElePoint* marker = new CElePoint(p);
            // The code travels in the bits above the low byte of the kind: code 42 adds 42 * 256 =
            // 10752.
            marker->SetKind((WORD)(ELEKIND_MACHINE | (code << 8)));
            view->AddSecondFeedbackElement(marker);
        };
        // A first point without a code gets a marker of its own when the way to it, from the last
        // point of the object before or from the design start for the first object, is longer than
        // the limit. If that point has a code, the loop below marks it with that code instead.
        if (codeAt(o, 0) == 0) {
            CPointD from = i == 0 ? start : lastPointOf(order[i - 1].object);
            if (distance(from, pointAt(o, 0)) > longJump)
                addMarker(pointAt(o, 0), kLongJumpCode);
        }
        for (int k = 0; k < pointCount(o); k++)
            if (codeAt(o, k) != 0)
                addMarker(pointAt(o, k), codeAt(o, k));
    }
}

// Looks for a needle point close to p, then for a stitch passing close to p, and answers the
// nearer end of that stitch. It answers -1 when neither is found, also for a null object.
int CCmdStiViewMachineCode::FindNearestPoint(CStitch* object, CPointD p)
{
    int n = pointCount(object);
    for (int i = 0; i < n; i++) {
        CPointD q = pointAt(object, i);
        // The first point within the tolerance wins, even if a later one is nearer. Both sides are
        // squares, so 0.05 means about 0.22 mm.
        if (squared(q.x - p.x) + squared(q.y - p.y) < kPointTolerance)
            return i;
    }
    for (int i = 0; i + 1 < n; i++) {
        CPointD a = pointAt(object, i), b = pointAt(object, i + 1);
        double dx = b.x - a.x, dy = b.y - a.y;
        double length2 = dx * dx + dy * dy;
        // Leaves out stitches under about 0.07 mm and keeps the divisions by length2 away from
        // zero.
        if (length2 < kShortestSegment)
            continue;
        // t is the place of p's foot along the stitch, 0 at a and 1 at b. For a = (0, 0), b = (4,
        // 0) and p = (3, 0.1) it is 12 / 16 = 0.75.
        double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
        if (t < 0 || t > 1)
            continue;
        // The squared cross product over length2 is the squared distance from the line: in the
        // same example (-0.4) * (-0.4) / 16 = 0.01, which is under the tolerance.
        double cross = (p.x - a.x) * dy - (p.y - a.y) * dx;
        if (cross * cross / length2 >= kSegmentTolerance)
            continue;
        double toA = squared(p.x - a.x) + squared(p.y - a.y);
        double toB = squared(p.x - b.x) + squared(p.y - b.y);
        // In the example toA is 9.01 and toB is 1.01, so b's index is answered. A tie also goes to
        // b.
        return toA < toB ? i : i + 1;
    }
    return -1;
}

short CCmdStiViewMachineCode::OnLButtonDown(UINT, CPointD p)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || doc->GetStiList() == NULL)
        return -1;
    CStitch* picked = asStitch(view->GetPicker()->FindAt(p));
    if (picked == NULL)
        return -1;

    // Kept to decide at the end between a full redraw and a redraw of the feedback alone.
    CStitch* oldCurrent = m_pCurrent;
    CStitch* oldContainer = m_pContainer;
    // For a lettering object the comparison is with the container, not the current member, so
    // another click on the same lettering keeps it selected.
    if (picked != (m_pContainer != NULL ? m_pContainer : m_pCurrent)) {
        if (m_pCurrent != NULL)
            m_pCurrent->SetSelected(FALSE);
        if (m_pContainer != NULL)
            m_pContainer->SetSelected(FALSE);
        picked->SetSelected(TRUE);
        if (picked->GetMemberGroup() != NULL) {
            m_pContainer = picked;
            // The member is not known yet; the search below fills it in.
            m_pCurrent = NULL;
        } else {
            m_pCurrent = picked;
            m_pContainer = NULL;
        }
    }

    if (m_pContainer != NULL) {
        CStitch* found = NULL;
        CStitch* firstWithPoints = NULL;
        int foundIndex = -1;
        CDudList* members = m_pContainer->GetMemberList();
        for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
            CStitch* member = asStitch(members->GetNext(pos));
            if (member == NULL)
                continue;
            int index = -1;
            if (hasPoints(member)) {
                if (firstWithPoints == NULL)
                    firstWithPoints = member;
                // Once a member has matched, the later ones are no longer searched, only
                // deselected, so the first match in member order wins.
                if (found == NULL)
                    index = FindNearestPoint(member, p);
            }
            if (index >= 0) {
                found = member;
                foundIndex = index;
                member->SetSelected(TRUE);
            } else {
                member->SetSelected(FALSE);
            }
        }
        // The click hit the lettering but no member's points or stitches: its first member with
        // points is taken at index 0. If no member has points, the object stays null and the index
        // becomes -1.
        if (found == NULL && firstWithPoints != NULL) {
            found = firstWithPoints;
            foundIndex = 0;
            found->SetSelected(TRUE);
        }
        m_pCurrent = found;
        m_nIndex = found != NULL ? foundIndex : -1;
    } else {
        // Without a container m_pCurrent is the picked object here, so it is not null. A click
        // away from its points and stitches falls back to its first point.
        int index = FindNearestPoint(m_pCurrent, p);
        m_nIndex = index >= 0 ? index : 0;
    }

    placeMarker();
    if (m_pCurrent != oldCurrent || m_pContainer != oldContainer) {
        view->InvalidateDesignRect(NULL);
    } else {
        RestoreBackBuffer();
        DrawFeedback(NULL);
    }
    ShowPointText();
    return 0;
}

short CCmdStiViewMachineCode::OnMouseMove(UINT, CPointD p)
{
    if (view != NULL)
        view->MoveCrossCursor(p);
    return 0;
}

// Moves the selection along with the position. It neither places the marker nor redraws; afterMove
// does that for its callers. The object must not be null.
void CCmdStiViewMachineCode::makeCurrent(CStitch* object, CStitch* container, int index)
{
    if (object != m_pCurrent) {
        if (m_pCurrent != NULL)
            m_pCurrent->SetSelected(FALSE);
        // A step between two members of the same lettering object leaves that object selected.
        if (m_pContainer != NULL && m_pContainer != container)
            m_pContainer->SetSelected(FALSE);
        object->SetSelected(TRUE);
        if (container != NULL)
            container->SetSelected(TRUE);
        m_pCurrent = object;
        m_pContainer = container;
    }
    m_nIndex = index;
}

// Answers TRUE only when the object or the index has changed, and afterMove beeps otherwise. The
// first-point and last-point marks stay within the current object; a step may cross into its
// neighbour.
BOOL CCmdStiViewMachineCode::MoveBy(int step)
{
    if (m_pCurrent == NULL || !hasPoints(m_pCurrent) || view == NULL)
        return FALSE;
    CStitch* oldObject = m_pCurrent;
    int oldIndex = m_nIndex;
    int last = pointCount(m_pCurrent) - 1;

    if (step == kFirstPoint) {
        m_nIndex = 0;
    } else if (step == kLastPoint) {
        m_nIndex = last;
    } else {
        int index = m_nIndex + step;
        if (index >= 0 && index <= last) {
            m_nIndex = index;
        } else {
            CZuvoDoc* doc = view->GetDocument();
            std::vector<Sewn> order = sewingOrder(doc != NULL ? doc->GetStiList() : NULL);
            int here = findSewn(order, m_pCurrent);
            // Stepping past the end enters the next object at its first point; stepping before the
            // start enters the previous one at its last. With 10 points, a step of 1 from index 9
            // gives 10, which is past last = 9. An object missing from the order has no neighbour.
            int there = here < 0 ? -1 : index < 0 ? here - 1 : here + 1;
            if (there >= 0 && there < (int)order.size()) {
                CStitch* next = order[there].object;
                makeCurrent(next, order[there].container, index < 0 ? pointCount(next) - 1 : 0);
            } else {
                // At either end of the design the index is held at the border, so a single step
                // from there changes nothing and the answer is FALSE.
                m_nIndex = index < 0 ? 0 : last;
            }
        }
    }
    return m_pCurrent != oldObject || m_nIndex != oldIndex;
}

// A stop is a point with a non-zero code or an object's first point reached by a jump over the
// length limit. The current object is searched first, then the objects after or before it; FALSE
// when there is no further stop.
BOOL CCmdStiViewMachineCode::NextCodePoint(bool forward)
{
    if (m_pCurrent == NULL || !hasPoints(m_pCurrent) || view == NULL)
        return FALSE;
    int count = pointCount(m_pCurrent);
    if (m_nIndex < 0)
        m_nIndex = 0;
    if (m_nIndex > count - 1)
        m_nIndex = count - 1;

    // A code further on in the current object.
    int inObject = forward ? codePointAfter(m_pCurrent, m_nIndex) : codePointBefore(m_pCurrent, m_nIndex);
    if (inObject >= 0) {
        m_nIndex = inObject;
        return TRUE;
    }

    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL)
        return FALSE;
    std::vector<Sewn> order = sewingOrder(doc->GetStiList());
    int n = (int)order.size();
    int here = findSewn(order, m_pCurrent);
    // An object missing from the order is treated as lying just outside it: forward then starts at
    // the first entry and backward at the last.
    if (here < 0)
        here = forward ? -1 : n;
    double longJump = GetMaxStitchLength();
    CPointD start;
    doc->GetStartPoint(start);

    int foundAt = -1, foundIndex = -1;
    if (forward) {
        for (int j = here + 1; j < n; j++) {
            CStitch* o = order[j].object;
            CPointD q = j == 0 ? start : lastPointOf(order[j - 1].object);
            // The jump comes before the object's codes because it leads to its first point.
            // Without a long jump the search from -1 includes that first point.
            int i = distance(q, pointAt(o, 0)) > longJump ? 0 : codePointAfter(o, -1);
            if (i >= 0) {
                foundAt = j;
                foundIndex = i;
                break;
            }
        }
    } else {
        // Each round tests the jump out of l before the codes within l, since going backward that
        // jump is met first. In the first round it leads to the first point of the current object.
        for (int j = here - 1; j >= 0; j--) {
            CStitch* l = order[j].object;
            if (j + 1 < n) {
                // The jump into the object after l, unless its first point is where we stand.
                CStitch* m = order[j + 1].object;
                bool standing = m == m_pCurrent && m_nIndex == 0;
                if (!standing && distance(lastPointOf(l), pointAt(m, 0)) > longJump) {
                    foundAt = j + 1;
                    foundIndex = 0;
                    break;
                }
            }
            // Starting from the point count lets the last point of l be found.
            int i = codePointBefore(l, pointCount(l));
            if (i >= 0) {
                foundAt = j;
                foundIndex = i;
                break;
            }
        }
        // Before the first object: the move from the design start point.
        if (foundAt < 0 && n > 0 && distance(start, pointAt(order[0].object, 0)) > longJump) {
            foundAt = 0;
            foundIndex = 0;
        }
    }

    if (foundAt < 0)
        return FALSE;
    CStitch* object = order[foundAt].object;
    // Standing on the first point after a long move from the design start, the search comes back
    // to the same place; that is no movement.
    if (object == m_pCurrent && foundIndex == m_nIndex)
        return FALSE;
    makeCurrent(object, order[foundAt].container, foundIndex);
    return TRUE;
}

void CCmdStiViewMachineCode::SetCode(UINT id)
{
    if (m_pCurrent == NULL || !hasPoints(m_pCurrent) || m_nIndex < 0 || view == NULL)
        return;
    int code = codeOfCommand(id);
    if (code < 0)
        return;
    int count = pointCount(m_pCurrent);
    if (m_nIndex > count - 1)
        m_nIndex = count - 1;
    // Setting the code that is already there makes no undo step and no redraw.
    if (codeAt(m_pCurrent, m_nIndex) == code)
        return;

    // The undo step keeps the object as it is now, so it has to be taken before the new words are
    // installed. A point without a word reads as 0, so the new array starts from zeros.
    CZuvoDoc* doc = view->GetDocument();
    if (doc != NULL)
        doc->PushUndo(0, 8);
    DWORD* words = new DWORD[count];
    for (int i = 0; i < count; i++)
        words[i] = m_pCurrent->GetAttribute(i);
    // Only the code bits change; the others in the word, such as the key-point bit, stay as they
    // were.
    words[m_nIndex] = (words[m_nIndex] & ~(DWORD)STI_CODE_MASK) | ((DWORD)code & STI_CODE_MASK);
    m_pCurrent->SetAttributes(words, count);

    // The code markers are made from the stored codes, so they are rebuilt once the new words are
    // in place.
    BuildCodeMarkers();
    view->InvalidateDesignRect(NULL);
    ShowPointText();
}

void CCmdStiViewMachineCode::ShowPointText()
{
    if (view == NULL)
        return;
    if (m_pCurrent == NULL || !hasPoints(m_pCurrent)) {
        ShowPromptText(kNoStitchSelected);
        return;
    }
    CZuvoDoc* doc = view->GetDocument();
    CDudList* list = doc != NULL ? doc->GetStiList() : NULL;
    int count = pointCount(m_pCurrent);
    // The index is limited for the text only; m_nIndex itself is not changed.
    int index = m_nIndex < 0 ? 0 : m_nIndex > count - 1 ? count - 1 : m_nIndex;

    int order = 1;
    // For a member, the position shown is that of its lettering object in the document's list,
    // counted from 1. It stays 1 when the object is not found there.
    CStitch* described = m_pContainer != NULL ? m_pContainer : m_pCurrent;
    if (list != NULL) {
        int position = 0;
        for (POSITION pos = list->GetHeadPosition(); pos != NULL; position++)
            if (list->GetNext(pos) == described) {
                order = position + 1;
                break;
            }
    }

    char type[200];
    GetStitchTypeText(m_pCurrent, type, sizeof type);
    CPointD start;
    if (doc != NULL)
        doc->GetStartPoint(start);

    // At a lettering object's first member the text may speak of the jump into the object; at
    // any other member it names the code.
    char code[100];
    CDudList* members = m_pContainer != NULL ? m_pContainer->GetMemberList() : NULL;
    bool firstMember =
        m_pContainer == NULL || (members != NULL && !members->IsEmpty() && members->GetHead() == m_pCurrent);
    if (firstMember)
        GetStitchPointText(list, described, index, code, sizeof code, (float)start.x, (float)start.y);
    else
        GetStitchCodeText(m_pCurrent->GetAttribute(index), code, sizeof code);

    CPointD here = pointAt(m_pCurrent, index);
    double dx0 = here.x - start.x, dy0 = here.y - start.y;
    char format[200];
    char text[512];
    // The first point has no predecessor in its object, so its text gives only the offset from the
    // design start. Later points also give the offset from the point before.
    if (index == 0) {
        LoadStringBuf(kFirstPointFormat, format, sizeof format);
        // The loaded string is the format itself, so its placeholders must match these arguments
        // in order and type: a number, a text, three numbers, a text and two doubles. The
        // later-point format takes four doubles at the end.
        std::snprintf(text, sizeof text, format, order, type, count, index + 1, count, code, dx0, dy0);
    } else {
        CPointD previous = pointAt(m_pCurrent, index - 1);
        LoadStringBuf(kLaterPointFormat, format, sizeof format);
        std::snprintf(text, sizeof text, format, order, type, count, index + 1, count, code,
                      here.x - previous.x, here.y - previous.y, dx0, dy0);
    }
    ShowPromptText(text);
}

// The common end of every key or command move. A move that led nowhere only beeps, and the marker
// and the prompt stay as they are.
void CCmdStiViewMachineCode::afterMove(BOOL moved)
{
    if (!moved) {
        appMessageBeep(kSimpleBeep);
        return;
    }
    placeMarker();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    ShowPointText();
}

void CCmdStiViewMachineCode::OnKeyDown(UINT key, UINT, UINT)
{
    switch (key) {
    case VK_END:
        afterMove(MoveBy(kLastPoint));
        break;
    case VK_HOME:
        afterMove(MoveBy(kFirstPoint));
        break;
    case VK_LEFT:
        afterMove(MoveBy(-1));
        break;
    case VK_RIGHT:
        afterMove(MoveBy(1));
        break;
    case VK_UP:
        afterMove(NextCodePoint(false));
        break;
    case VK_DOWN:
        afterMove(NextCodePoint(true));
        break;
    }
}

void CCmdStiViewMachineCode::OnCommand(LONG_PTR, UINT id)
{
    // This test comes first, so every id in the range goes to SetCode, which ignores the ones that
    // stand for no code.
    if (id >= ID_POINTS_CODE_HIT && id <= ID_MACHINE_CODE_LAST) {
        SetCode(id);
        return;
    }
    switch (id) {
    case ID_CODE_PREVIOUS_CODE_POINT:
        afterMove(NextCodePoint(false));
        break;
    case ID_CODE_NEXT_CODE_POINT:
        afterMove(NextCodePoint(true));
        break;
    case ID_CODE_PREVIOUS_NEEDLE_POINT:
        afterMove(MoveBy(-1));
        break;
    case ID_CODE_NEXT_NEEDLE_POINT:
        afterMove(MoveBy(1));
        break;
    }
}

short CCmdStiViewMachineCode::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_MACHINE_CODE_MENU))
        return 0;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        // Without a current point there is nothing to set a code on, so the popup's last entry is
        // greyed. It is addressed by position, so it has to remain the last one in the menu.
        if (m_pCurrent == NULL || m_nIndex < 0) {
            int last = popup->GetMenuItemCount() - 1;
            if (last >= 0)
                popup->EnableMenuItem((UINT)last, MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
        }
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 0;
}

// Ticks the entry for the current point's code in one of three popups, told apart by the id of
// their first item. Any other popup is left untouched with FALSE.
BOOL CCmdStiViewMachineCode::SetMenuChecks(CMenu* popup)
{
    if (popup == NULL || popup->m_hMenu == NULL || m_pCurrent == NULL || !hasPoints(m_pCurrent) ||
        m_nIndex < 0)
        return FALSE;
    UINT first = ::GetMenuItemID(popup->m_hMenu, 0);
    if (first != ID_POINTS_CODE_HIT && first != ID_POINTS_NEEDLE_FIRST && first != ID_POINTS_NEEDLE_17)
        return FALSE;
    int count = ::GetMenuItemCount(popup->m_hMenu);
    // Unticking by position also reaches entries that open a submenu and have no command id of
    // their own.
    for (int i = 0; i < count; i++)
        ::CheckMenuItem(popup->m_hMenu, (UINT)i, MF_BYPOSITION | MF_UNCHECKED);

    int index = m_nIndex < pointCount(m_pCurrent) ? m_nIndex : pointCount(m_pCurrent) - 1;
    int code = codeAt(m_pCurrent, index);
    // Codes 1 to 32 are needles, and 17 to 32 have a popup of their own. Code 20 therefore ticks
    // the needle entry in the code popup, the last entry in the first needle popup, and the item
    // ID_POINTS_NEEDLE_FIRST + 19 in the high-needle popup.
    bool needle = code >= 1 && code <= 32;
    bool highNeedle = code >= 17 && code <= 32;
    // A code with no entry in the popup at hand, such as 0, leaves everything unticked, and the
    // answer is still TRUE.
    if (first == ID_POINTS_CODE_HIT) {
        if (needle)
            ::CheckMenuItem(popup->m_hMenu, kNeedleSubmenuPosition, MF_BYPOSITION | MF_CHECKED);
        else if (UINT item = codeItem(code))
            ::CheckMenuItem(popup->m_hMenu, item, MF_BYCOMMAND | MF_CHECKED);
    } else if (first == ID_POINTS_NEEDLE_FIRST) {
        if (highNeedle)
            ::CheckMenuItem(popup->m_hMenu, (UINT)(count - 1), MF_BYPOSITION | MF_CHECKED);
        else if (needle)
            ::CheckMenuItem(popup->m_hMenu, (UINT)code + ID_POINTS_NEEDLE_FIRST - 1,
                            MF_BYCOMMAND | MF_CHECKED);
    } else if (highNeedle) {
        ::CheckMenuItem(popup->m_hMenu, (UINT)code + ID_POINTS_NEEDLE_FIRST - 1, MF_BYCOMMAND | MF_CHECKED);
    }
    return TRUE;
}
