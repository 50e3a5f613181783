/*
 * Reshapes one outline by its knots: they can be marked, dragged, inserted and deleted, and the
 * segments at them converted. Changes are built in preview, a separate element, while current
 * keeps its place in the document's list; CommitEdit then records the undo step, carries the
 * stitch objects over and puts preview in current's place. Mouse moves set state, and the next
 * button press acts on it, so a press relies on the move before it. An arc or ellipse picked with
 * the mouse is edited as a converted copy, with the original held in replacedShape until the first
 * commit or until RestoreReplacedShape puts it back.
 */
#include "commands/cmdeditobject.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "commands/segconvert.h"
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "lettering/chargroup.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitch.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

IMPLEMENT_SERIAL(CCmd3EditObject, CCmd3, 1)

namespace
{
const UINT kSimpleBeep = 0xFFFFFFFF;
// The marks array grows by this many entries at a time: the first mark allocates 1024, the 1025th
// makes it 2048.
const int kMarkGrowth = 1024;
// Serves both as the reach of a knot and as the drag threshold: a pointer less than 4 pixels from
// a knot is on it, and a drag that has not yet gone 4 pixels from its anchor changes nothing.
const int kNearPixels = 4;
const UINT kMarkColor = 245;
const UINT kFeedbackColor = 247;
// Set on the document's selection group while an element is being edited here and cleared again by
// the destructor. It has to be set anew after each RebuildSelection that leaves an element
// selected.
const WORD kSelectionEditing = 0x0400;

// The popup's item texts by command id.
const struct {
    UINT id;
    UINT text;
} kMenuTexts[] = {
    {ID_KNOTS_DELETE_MARKED, IDS_KNOTS_DELETE},
    {ID_KNOTS_INSERT_MODE, IDS_KNOTS_INSERT},
    {2001, IDS_MENU_APPLY_COLOR},
    {2003, IDS_MENU_BACKGROUND_COLOR},
    {ID_KNOTS_CONVERT_SEGMENTS, IDS_KNOTS_STRAIGHT_CURVED},
    {ID_KNOTS_PASS_POINT, IDS_KNOTS_PASS_POINT},
};

// Shared by all commands of this class, so that the pass-point choice outlives the command in
// which it was made; each new command copies it into passPoint.
int passPointDefault = 0;

// An id of 0 asks for the arrow, and the arrow also stands in when the resource cursor cannot be
// loaded.
void setCursorTo(UINT id)
{
    HCURSOR cursor = id != 0 ? LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)) : NULL;
    if (cursor == NULL)
        cursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    SetCursor(cursor);
}

// These shapes need converting before their knots can be edited. PickElement does that;
// PickFromSelection does not convert and so passes them over.
bool isShapeKind(CElement* e)
{
    return e->IsKindOf(RUNTIME_CLASS(CArc)) || e->IsKindOf(RUNTIME_CLASS(CEllipse));
}

// A radial stitch object's guide-line ends that lie on `from` (its first or last source) moved to
// the nearest points of `to`, the guide lines' parameters then naming those points on `to`.
void refitGuideLines(CStitch* stitch, CElement* from, CElement* to)
{
    CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, stitch);
    if (radial == NULL || radial->GetGuideLines() == NULL)
        return;
    // The qualified call takes CElement's own version of the list even if CStitch_Radial overrides
    // it. Its entries are the stitch object's sources.
    CDudList* sources = radial->CElement::GetAttachedList();
    if (sources == NULL || sources->IsEmpty())
        return;
    // The first source carries knot 0 of each guide line and the last source knot 1. When `from`
    // is the only source both flags are true and both ends are refitted.
    bool first = sources->GetHead() == from, last = sources->GetTail() == from;
    if (!first && !last)
        return;
    CDudList* guides = radial->GetGuideLines();
    for (POSITION pos = guides->GetHeadPosition(); pos != NULL;) {
        CGuideLine* g = DYNAMIC_DOWNCAST(CGuideLine, guides->GetNext(pos));
        if (g == NULL)
            continue;
        double t = 0, d = 0;
        if (first) {
            // The old parameter is turned into a point on `from` before it is overwritten with the
            // parameter found on `to`. Both elements must therefore still exist, and `from` must
            // still have its old geometry.
            CPointD p = to->NearestPoint(from->PointAtParam(g->m_dFirstParam), &t, &d);
            g->SetKnot(0, p);
            g->m_dFirstParam = t;
        }
        if (last) {
            CPointD p = to->NearestPoint(from->PointAtParam(g->m_dSecondParam), &t, &d);
            g->SetKnot(1, p);
            g->m_dSecondParam = t;
        }
        g->ComputeBoundingBox();
    }
}

// Every stitch object of the list names `to` as its source instead of `from`.
void renameSource(CDudList* stitches, CElement* from, CElement* to)
{
    for (POSITION pos = stitches != NULL ? stitches->GetHeadPosition() : NULL; pos != NULL;) {
        CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, stitches->GetNext(pos));
        if (stitch == NULL)
            continue;
        // Must come before the replacement: refitGuideLines recognises its ends by finding `from`
        // at the head or tail of the sources, and after the replacement it would find nothing to
        // refit.
        refitGuideLines(stitch, from, to);
        // Repeats until `from` is no longer found, so that a source entered more than once is
        // replaced everywhere.
        if (CDudList* sources = stitch->CElement::GetAttachedList())
            while (sources->ReplaceElement(from, to) != NULL) {
            }
    }
}
} // namespace

int CCmd3EditObject::GetPassPointDefault()
{
    return passPointDefault;
}

void CCmd3EditObject::SetPassPointDefault(int on)
{
    passPointDefault = on != 0;
}

void CCmd3EditObject::init()
{
    state = kIdle;
    marks = NULL;
    markCount = 0;
    markCapacity = 0;
    current = NULL;
    replacedShape = NULL;
    preview = NULL;
    hoveredKnot = -1;
    currentKnot = -1;
    rubber = NULL;
    anchorPoint = CPointD();
    passPoint = passPointDefault;
    insertMode = 0;
}

// The constructor that IMPLEMENT_SERIAL uses to create an object by class name; it only sets the
// idle state and picks no element.
CCmd3EditObject::CCmd3EditObject()
{
    init();
}

CCmd3EditObject::CCmd3EditObject(CZuvoView* owner) : CCmd3(owner)
{
    init();
    if (view != NULL) {
        // The mode and flags are set before PickFromSelection, which may already select an element
        // and show its first knot as marked.
        view->SetViewMode(1);
        view->SetViewFlags(3);
        PickFromSelection();
    }
    passPoint = passPointDefault;
    insertMode = 0;
}

// Uncommitted work is undone first: the preview goes, and an arc or ellipse that was only
// converted returns to the document. The feedback list is emptied before the mark points are
// deleted, because it refers to them. current is not deleted, since it stands in the document's
// element list.
CCmd3EditObject::~CCmd3EditObject()
{
    dropPreview();
    if (view != NULL)
        RestoreReplacedShape();
    delete rubber;
    rubber = NULL;
    if (view != NULL) {
        ClearFeedbackList();
        ClearSecondFeedbackList();
    }
    for (int i = 0; i < markCount; i++)
        delete marks[i].point;
    free(marks);
    marks = NULL;
    markCount = markCapacity = 0;
    if (view != NULL) {
        if (CZuvoDoc* doc = view->GetDocument())
            if (CEleGroup* selection = doc->GetSelection())
                selection->SetFlags(selection->GetFlags() & ~kSelectionEditing);
        repaint();
    }
}

// --- Marks -----------------------------------------------------------------------------------------

void CCmd3EditObject::ClearMarks()
{
    // Only the points are deleted; the array keeps its capacity for the next marks. Emptying the
    // feedback list below also takes a preview or rubber rectangle out of view, without deleting
    // it.
    for (int i = 0; i < markCount; i++) {
        delete marks[i].point;
        marks[i].point = NULL;
        marks[i].knot = -1;
    }
    markCount = 0;
    if (view != NULL && view->GetFeedbackList() != NULL && !view->GetFeedbackList()->IsEmpty()) {
        ClearFeedbackList();
        repaint();
    }
}

// Appends without looking for duplicates, so callers test isMarked first or start from an empty
// set. Returns the new mark's index, or -1 when memory runs out, in which case all earlier marks
// are lost too.
int CCmd3EditObject::AddMark(CPointD p, int knot)
{
    if (markCount >= markCapacity) {
        // The result goes into a separate pointer because a failed realloc leaves the old block
        // allocated; the old marks can then still be walked and freed.
        Mark* grown = (Mark*)realloc(marks, sizeof(Mark) * (size_t)(markCapacity + kMarkGrowth));
        if (grown == NULL) {
            for (int i = 0; i < markCount; i++)
                delete marks[i].point;
            free(marks);
            marks = NULL;
            markCount = markCapacity = 0;
            return -1;
        }
        marks = grown;
        markCapacity += kMarkGrowth;
    }
    CElePoint* point = new CElePoint(p);
    point->SetColor(kMarkColor);
    point->SetKind(ELEKIND_MARKER);
    marks[markCount].point = point;
    marks[markCount].knot = knot;
    return markCount++;
}

// Rebuilds the feedback list from the marks, replacing whatever stood in it. With no marks the
// list is just emptied and no repaint is asked for, so callers that need one call repaint
// themselves.
void CCmd3EditObject::ShowMarks()
{
    if (view == NULL)
        return;
    ClearFeedbackList();
    bool entered = false;
    for (int i = 0; i < markCount; i++)
        if (marks[i].knot >= 0) {
            view->AddFeedbackElement(marks[i].point);
            entered = true;
        }
    if (entered)
        repaint();
}

// Highest knot first, so that knots can be deleted one after another without shifting the ones
// still to go: with marks 2 and 5, deleting 5 leaves knot 2 where it was, while deleting 2 first
// would turn 5 into 4.
void CCmd3EditObject::SortMarks()
{
    std::stable_sort(marks, marks + markCount, [](const Mark& a, const Mark& b) { return a.knot > b.knot; });
}

BOOL CCmd3EditObject::isMarked(int knot) const
{
    for (int i = 0; i < markCount; i++)
        if (marks[i].knot == knot)
            return TRUE;
    return FALSE;
}

// --- Helpers ---------------------------------------------------------------------------------------

int CCmd3EditObject::knotCount(CElement* element)
{
    if (element == NULL)
        return 0;
    int n = 0;
    // GetKnots hands out an array that the caller must release with delete[]; this holds for each
    // use of it here.
    CPointD* knots = element->GetKnots(&n);
    delete[] knots;
    return knots != NULL ? n : 0;
}

// A null element or an index out of range gives a default CPointD, so check the index first where
// that matters.
CPointD CCmd3EditObject::knotOf(CElement* element, int k)
{
    int n = 0;
    CPointD* knots = element != NULL ? element->GetKnots(&n) : NULL;
    CPointD p = knots != NULL && k >= 0 && k < n ? knots[k] : CPointD();
    delete[] knots;
    return p;
}

// Holds p on the vertical (lock 1) or horizontal (lock 2) line through anchorPoint. With the
// anchor at (10, 20) and p at (35, 60), lock 1 gives (10, 60), lock 2 gives (35, 20) and other
// values leave p as it is. The result is also reported to the view.
CPointD CCmd3EditObject::axisLocked(CPointD p)
{
    int lock = view->GetAxisLock();
    if (lock == 1)
        p.x = anchorPoint.x;
    else if (lock == 2)
        p.y = anchorPoint.y;
    view->SetAxisLockPoint(p.x, p.y);
    return p;
}

void CCmd3EditObject::repaint()
{
    // The view object can exist without a window, for instance while it is being torn down, and
    // then there is nothing to refresh.
    if (view != NULL && view->m_hWnd != NULL)
        view->Refresh();
}

void CCmd3EditObject::dropPreview()
{
    if (preview == NULL)
        return;
    // The preview leaves the feedback list, however often it is entered there, before it is
    // deleted; otherwise the list would keep a dangling pointer.
    if (view != NULL && view->GetFeedbackList() != NULL)
        while (view->GetFeedbackList()->RemoveElement(preview) != NULL) {
        }
    delete preview;
    preview = NULL;
}

// Makes current the only selected element and starts it with knot 0 marked. Both view and current
// must be set. The editing flag goes on last, so that it lands on the group that RebuildSelection
// leaves behind.
void CCmd3EditObject::selectCurrentAlone()
{
    CZuvoDoc* doc = view->GetDocument();
    doc->DeselectAll();
    current->SetSelected(TRUE);
    doc->RebuildSelection();
    if (CEleGroup* selection = doc->GetSelection())
        selection->SetFlags(selection->GetFlags() | kSelectionEditing);
    ClearMarks();
    if (knotCount(current) > 0) {
        AddMark(knotOf(current, 0), 0);
        currentKnot = 0;
    }
    ShowMarks();
    repaint();
}

// --- Picking ---------------------------------------------------------------------------------------

void CCmd3EditObject::PickFromSelection()
{
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL)
        return;
    doc->DeselectAllStitches();
    CElement* found = NULL;
    CEleGroup* selection = doc->GetSelection();
    CDudList* members = selection != NULL ? selection->GetMemberList() : NULL;
    for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* e = (CElement*)members->GetNext(pos);
        if (e != NULL && !isShapeKind(e) && !e->IsKindOf(RUNTIME_CLASS(CEleCharGrp))) {
            found = e;
            break;
        }
    }
    // The element was noted in found beforehand because deselecting may empty the member list
    // being searched. If none was suitable, everything stays deselected and current stays null
    // until the user clicks an element.
    doc->DeselectAll();
    if (found != NULL) {
        current = found;
        selectCurrentAlone();
        return;
    }
    doc->RebuildSelection();
    if (doc->GetEleList() == NULL) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPromptText("");
    }
    repaint();
}

// Returns 1 when another element became current, 0 when a marking rectangle was started and -1
// when there is nothing to work on.
short CCmd3EditObject::PickElement(CPointD p)
{
    CZuvoDoc* doc = view->GetDocument();
    CDudList* list = doc != NULL ? doc->GetEleList() : NULL;
    if (list == NULL && current == NULL)
        return -1;
    CElement* hit = list != NULL ? view->GetPicker()->FindInList(list, p) : NULL;
    // A click on empty ground, on a CEleCharGrp or on another layer counts as a click on the
    // current element, and so starts a marking rectangle instead of changing the element.
    if (hit == NULL || hit->IsKindOf(RUNTIME_CLASS(CEleCharGrp)) || hit->GetLayer() != doc->GetCurrentLayer())
        hit = current;
    if (hit == current) {
        if (current == NULL) {
            state = kIdle;
            return -1;
        }
        delete rubber;
        // The rectangle starts with no extent; OnMouseMove stretches it from anchorPoint once the
        // pointer is 4 pixels away.
        rubber = new CRectD(p, p);
        rubber->SetColor(kFeedbackColor);
        rubber->SetPenStyle(2);
        view->AddFeedbackElement(rubber);
        anchorPoint = p;
        state = kRectangle;
        return 0;
    }
    dropPreview();
    // An earlier arc or ellipse that was converted but never changed gets its place back before
    // the next element is taken. This may delete current, but not hit, which is known to be a
    // different element here.
    RestoreReplacedShape();
    CElement* converted = NULL;
    if (hit->IsKindOf(RUNTIME_CLASS(CArc))) {
        // An arc becomes an open element and an ellipse a closed one, so the edited copy keeps the
        // character of its shape.
        converted = hit->MakeOpen();
    } else if (hit->IsKindOf(RUNTIME_CLASS(CEllipse))) {
        converted = hit->MakeClosed();
        if (converted != NULL)
            converted->SetKind(converted->GetKind() & ~ELEKIND_FROM_SHAPE);
    }
    // list cannot be null here: hit differs from current, so it was found in the list.
    POSITION pos = converted != NULL ? list->FindPos(hit) : NULL;
    if (pos != NULL) {
        // The converted copy stands in the shape's place, with its stitch objects, until the
        // first commit.
        converted->DeleteAttachedList();
        converted->ComputeBoundingBox();
        list->ReplaceAtPos(pos, converted);
        // The list of stitch objects changes hands, and hit's pointer is cleared so that only one
        // element holds it. The stitch objects still name hit as their source; CommitEdit renames
        // that on the first change, and until then the swap can simply be reversed.
        converted->SetAttachedList(hit->GetAttachedList());
        hit->SetAttachedList(NULL);
        hit->SetSelected(FALSE);
        replacedShape = hit;
        current = converted;
    } else {
        // Reached for an element that needs no conversion, and also when the conversion failed;
        // converted is then null and hit is edited directly.
        delete converted;
        current = hit;
    }
    selectCurrentAlone();
    return 1;
}

// Reverses the swap made by PickElement and makes the original shape current again. Does nothing
// once CommitEdit has cleared replacedShape. Marks are left alone, though their indexes belong to
// the copy, so callers clear them.
void CCmd3EditObject::RestoreReplacedShape()
{
    if (replacedShape == NULL)
        return;
    CZuvoDoc* doc = view->GetDocument();
    CDudList* list = doc != NULL ? doc->GetEleList() : NULL;
    POSITION pos = list != NULL && current != NULL ? list->FindPos(current) : NULL;
    if (pos == NULL) {
        // The copy is gone from the list: the shape has no place to return to.
        delete replacedShape;
        replacedShape = NULL;
        return;
    }
    list->ReplaceAtPos(pos, replacedShape);
    replacedShape->SetAttachedList(current->GetAttachedList());
    current->SetAttachedList(NULL);
    replacedShape->SetSelected(current->IsSelected());
    CElement* copy = current;
    current = replacedShape;
    replacedShape = NULL;
    doc->RebuildSelection();
    // The copy is deleted only after the selection was rebuilt, since until then the selection may
    // still refer to it.
    delete copy;
}

// --- Mouse -----------------------------------------------------------------------------------------

short CCmd3EditObject::OnLButtonDown(UINT flags, CPointD p)
{
    // Relies on the state left by the last mouse move: kOverKnot begins a drag, while kIdle picks
    // an element or, in insert mode, places the pending knot.
    if (view == NULL)
        return -1;
    if (insertMode) {
        if (state == kOverKnot) {
            // Pressing on an existing knot in insert mode gives up the pending new knot and drags
            // the existing one. currentKnot moves to it as well, so later insertions continue from
            // there.
            ClearFeedbackList();
            dropPreview();
            currentKnot = hoveredKnot;
            anchorPoint = p;
            state = kKnotDrag;
            return 0;
        }
        if (state == kIdle)
            return CommitInsert(p);
        return -1;
    }
    if (state == kOverKnot) {
        StartKnotDrag(flags, p);
        return 0;
    }
    if (state == kIdle)
        return PickElement(p);
    return -1;
}

short CCmd3EditObject::OnMouseMove(UINT flags, CPointD p)
{
    if (view == NULL)
        return -1;
    if (insertMode) {
        setCursorTo(IDC_CURSOR_POINT);
        if (state == kKnotDrag) {
            // A move without the button means that its release was never delivered here, for
            // example because it happened outside the window. The drag is finished now instead of
            // sticking to the pointer.
            if (!(flags & MK_LBUTTON))
                return OnLButtonUp(flags, p);
            dragMove(p);
            return 0;
        }
        insertMove(p);
        // insertMove ends insert mode itself when no preview can be made, and this is reported as
        // -1.
        return insertMode ? 0 : -1;
    }
    switch (state) {
    case kRectangle:
        if (!(flags & MK_LBUTTON)) {
            MarkKnotsInRect(flags);
            return 0;
        }
        if (PixelDistance(anchorPoint, p) < kNearPixels)
            return 0;
        rubber->SetFromPoints(anchorPoint, p);
        RestoreBackBuffer();
        DrawFeedback(AddDirtyElement(rubber));
        return 0;
    case kKnotDrag:
        setCursorTo(IDC_CURSOR_POINT);
        if (!(flags & MK_LBUTTON))
            return OnLButtonUp(flags, p);
        dragMove(p);
        // dragMove falls back to kIdle when current cannot be cloned.
        return state == kKnotDrag ? 0 : -1;
    default:
        break;
    }
    // With no gesture running, the hover state is worked out anew on each move. When several knots
    // are in reach, the one with the lowest index wins.
    state = kIdle;
    if (current == NULL)
        return -1;
    int n = 0;
    CPointD* knots = current->GetKnots(&n);
    for (int k = 0; knots != NULL && k < n; k++)
        if (PixelDistance(knots[k], p) < kNearPixels) {
            currentKnot = k;
            state = kOverKnot;
            break;
        }
    delete[] knots;
    setCursorTo(state == kOverKnot ? IDC_CURSOR_POINT : 0);
    view->MoveCrossCursor(p);
    return 0;
}

short CCmd3EditObject::OnLButtonUp(UINT flags, CPointD p)
{
    if (view == NULL)
        return -1;
    if (state == kRectangle && !insertMode) {
        MarkKnotsInRect(flags);
        return 1;
    }
    if (state == kKnotDrag)
        return dragRelease(p);
    return -1;
}

// --- Rectangle marking -----------------------------------------------------------------------------

void CCmd3EditObject::MarkKnotsInRect(UINT flags)
{
    // Ends the marking rectangle, reading the result from rubber and not from the pointer. Without
    // Shift the knots inside replace the marks; with Shift they are added to them.
    if (rubber == NULL) {
        state = kIdle;
        return;
    }
    if (view->GetFeedbackList() != NULL)
        view->GetFeedbackList()->RemoveElement(rubber);
    bool adding = (flags & MK_SHIFT) != 0;
    if (!adding)
        ClearMarks();
    // Works on a normalized copy because the user may have dragged up or to the left, which leaves
    // the corners in reverse order.
    CRectD area(*rubber);
    area.Normalize();
    int n = 0;
    CPointD* knots = current != NULL ? current->GetKnots(&n) : NULL;
    for (int k = 0; knots != NULL && k < n; k++)
        if (area.HitTest(knots[k], 0.00001) != 0 && !isMarked(k))
            AddMark(knots[k], k);
    delete[] knots;
    if (adding)
        SortMarks();
    ShowMarks();
    // The arrow keys step on from here. After a Shift rectangle the marks are sorted, so this is
    // the highest marked knot; otherwise it is the lowest, as the knots were entered in order.
    currentKnot = markCount > 0 && marks[0].knot >= 0 ? marks[0].knot : 0;
    delete rubber;
    rubber = NULL;
    repaint();
    state = kIdle;
}

// --- Knot drags ------------------------------------------------------------------------------------

void CCmd3EditObject::StartKnotDrag(UINT flags, CPointD p)
{
    bool shift = (flags & MK_SHIFT) != 0;
    // Pressing on a marked knot keeps the whole set, so several knots can be dragged together.
    // With 1 and 4 marked, pressing 4 drags both, pressing 2 drags only 2, and pressing 2 with
    // Shift drags 4, 2 and 1.
    if (!isMarked(currentKnot)) {
        if (!shift)
            ClearMarks();
        AddMark(knotOf(current, currentKnot), currentKnot);
    }
    if (shift && markCount > 0)
        SortMarks();
    ClearFeedbackList();
    dropPreview();
    anchorPoint = p;
    state = kKnotDrag;
}

void CCmd3EditObject::dragMove(CPointD p)
{
    if (current == NULL)
        return;
    if (preview == NULL) {
        // The preview is made only when the pointer has really moved, so a press and release on a
        // knot just marks it and creates no undo step.
        if (PixelDistance(anchorPoint, p) < kNearPixels)
            return;
        preview = current->Clone(NULL);
        if (preview == NULL) {
            state = kIdle;
            repaint();
            return;
        }
        preview->SetColor(kFeedbackColor);
        preview->SetSelected(FALSE);
        ClearFeedbackList();
        view->AddFeedbackElement(preview);
    }
    CPointD q = axisLocked(p);
    CPointD offset(q.x - anchorPoint.x, q.y - anchorPoint.y);
    int n = 0;
    // The positions come from current, which stays unchanged, plus the whole offset from the
    // anchor, so nothing adds up from move to move. With the anchor at (100, 100) and the pointer
    // at (130, 90), a knot at (102, 101) goes to (132, 91).
    CPointD* knots = current->GetKnots(&n);
    auto moveKnot = [&](int k) {
        if (knots != NULL && k >= 0 && k < n)
            preview->SetKnot(k, CPointD(knots[k].x + offset.x, knots[k].y + offset.y));
    };
    // Insert mode moves just the knot that was pressed; otherwise all marked knots move by the
    // same offset.
    if (insertMode) {
        moveKnot(currentKnot);
    } else {
        for (int i = 0; i < markCount; i++)
            moveKnot(marks[i].knot);
    }
    delete[] knots;
    preview->ComputeBoundingBox();
    RestoreBackBuffer();
    DrawFeedback(AddDirtyElement(preview));
}

short CCmd3EditObject::dragRelease(CPointD p)
{
    // In insert mode the knot is committed unless it would leave the frame, and insert mode goes
    // on either way. The result is -1 when nothing was dragged or the position was refused.
    if (insertMode) {
        short result = -1;
        if (preview != NULL) {
            preview->ComputeBoundingBox();
            if (IsOutsideFrame(preview)) {
                dropPreview();
            } else {
                CommitEdit();
                anchorPoint = p;
                result = 1;
            }
        }
        ClearFeedbackList();
        repaint();
        state = kIdle;
        return result;
    }
    // The button went up before the drag threshold was passed: the marks, hidden at the press, are
    // shown again and the element is unchanged.
    if (preview == NULL) {
        ShowMarks();
        state = kIdle;
        return 0;
    }
    // The mark points follow their knots to the dragged positions, so that ShowMarks after the
    // commit draws them in the right place.
    int n = 0;
    CPointD* knots = preview->GetKnots(&n);
    for (int i = 0; i < markCount; i++)
        if (knots != NULL && marks[i].knot >= 0 && marks[i].knot < n)
            marks[i].point->SetPoint(knots[marks[i].knot]);
    delete[] knots;
    preview->ComputeBoundingBox();
    state = kIdle;
    // The drag is refused as a whole. current was never touched, so dropping the preview is enough
    // to undo it.
    if (IsOutsideFrame(preview)) {
        dropPreview();
        ClearMarks();
        repaint();
        return -1;
    }
    CommitEdit();
    ShowMarks();
    repaint();
    return 1;
}

// --- Insert mode -----------------------------------------------------------------------------------

void CCmd3EditObject::insertMove(CPointD p)
{
    CPointD q = axisLocked(p);
    state = kIdle;
    if (current == NULL)
        return;
    int n = 0;
    CPointD* knots = current->GetKnots(&n);
    for (int k = 0; knots != NULL && k < n; k++)
        if (PixelDistance(knots[k], q) < kNearPixels) {
            hoveredKnot = k;
            state = kOverKnot;
            break;
        }
    delete[] knots;
    ClearFeedbackList();
    if (state == kOverKnot) {
        RestoreBackBuffer();
        DrawFeedback(NULL);
        return;
    }
    if (preview == NULL) {
        if (PixelDistance(anchorPoint, q) < kNearPixels)
            return;
        if (!MakeInsertPreview()) {
            state = kIdle;
            insertMode = 0;
            return;
        }
    } else {
        view->AddFeedbackElement(preview);
    }
    // MakeInsertPreview leaves currentKnot at the pending knot's index in preview, so this moves
    // the new knot and not the one it follows.
    preview->SetKnot(currentKnot, q);
    preview->ComputeBoundingBox();
    RestoreBackBuffer();
    DrawFeedback(AddDirtyElement(preview));
}

// Clones current and inserts a knot after currentKnot, at the same place as that knot; insertMove
// then pulls it to the pointer. From knot 2 the new knot gets index 3. FALSE means that current
// cannot take a knot there, and currentKnot is then unchanged.
BOOL CCmd3EditObject::MakeInsertPreview()
{
    dropPreview();
    CElement* clone = current != NULL ? current->Clone(NULL) : NULL;
    if (clone == NULL)
        return FALSE;
    // currentKnot can be -1 after an earlier insert mode ended; insertion then starts from knot 0.
    int k = std::max(currentKnot, 0);
    CPointD at = knotOf(current, k);
    if (CCompound* compound = DYNAMIC_DOWNCAST(CCompound, clone)) {
        // The knot of a joint belongs to both pieces: the new knot goes into the piece that starts
        // there, so that the chain stays joined.
        int index = -1, index2 = -1;
        CElement *piece = NULL, *next = NULL;
        if (compound->LocateKnot(k, &index, &piece, &index2, &next) && next != NULL) {
            piece = next;
            index = index2;
        }
        CPly* ply =
            piece != NULL && !piece->IsKindOf(RUNTIME_CLASS(CArc)) ? DYNAMIC_DOWNCAST(CPly, piece) : NULL;
        if (ply != NULL && ply->InsertKnotAfter(index, &at)) {
            currentKnot = k + 1;
            compound->UpdateGeometry();
        }
    } else {
        // CArc is ruled out before the cast to CPly, here as for the pieces of a compound above:
        // an arc's points are not a free chain that could take another knot.
        CPly* ply = clone->IsKindOf(RUNTIME_CLASS(CArc)) ? NULL : DYNAMIC_DOWNCAST(CPly, clone);
        if (ply == NULL || !ply->InsertKnotAfter(k, &at)) {
            delete clone;
            return FALSE;
        }
        currentKnot = k + 1;
    }
    clone->SetSelected(FALSE);
    clone->SetColor(kFeedbackColor);
    clone->ComputeBoundingBox();
    preview = clone;
    ClearFeedbackList();
    view->AddFeedbackElement(preview);
    return TRUE;
}

short CCmd3EditObject::CommitInsert(CPointD p)
{
    // A click with no pending knot ends insert mode.
    if (preview == NULL) {
        ClearMarks();
        currentKnot = -1;
        insertMode = 0;
        return -1;
    }
    preview->ComputeBoundingBox();
    // The preview is kept after a refusal, so the user can move back into the frame and click
    // again.
    if (IsOutsideFrame(preview))
        return 0;
    CommitEdit();
    ClearFeedbackList();
    repaint();
    // The next knot starts from here. currentKnot still names the knot just committed, so clicking
    // on builds a chain: after knot 3 comes knot 4, then knot 5.
    anchorPoint = p;
    view->SetAxisLockPoint(p.x, p.y);
    return 1;
}

// Commits a pending knot if it lies within the frame, returning 1, or else discards it, returning
// 0. Insert mode ends in both cases.
short CCmd3EditObject::OnFinish()
{
    if (view == NULL)
        return -1;
    short result = 0;
    if (preview != NULL) {
        preview->ComputeBoundingBox();
        if (IsOutsideFrame(preview)) {
            dropPreview();
        } else {
            CommitEdit();
            result = 1;
        }
    }
    ClearFeedbackList();
    repaint();
    insertMode = 0;
    state = kIdle;
    return result;
}

// Discards only the pending knot; those already placed by clicks were committed one by one and
// stay.
void CCmd3EditObject::leaveInsertMode()
{
    dropPreview();
    ClearFeedbackList();
    insertMode = 0;
    state = kIdle;
    repaint();
}

// --- Deleting knots --------------------------------------------------------------------------------

short CCmd3EditObject::DeleteMarkedKnots()
{
    if (current == NULL || markCount == 0) {
        appMessageBeep(kSimpleBeep);
        return -1;
    }
    // The count decides between three ways: all knots marked deletes the element, a CCompound
    // loses its knots one at a time, and other elements are built anew from the knots that remain.
    int n = knotCount(current);
    if (markCount >= n) {
        // Every knot goes: the element itself is deleted by the document's delete command, which
        // deletes this command first. An arc or ellipse returns to its place beforehand, so that
        // the shape itself is what gets deleted.
        ClearFeedbackList();
        ClearMarks();
        dropPreview();
        RestoreReplacedShape();
        CZuvoDoc* doc = view->GetDocument();
        doc->DeselectAll();
        current->SetSelected(TRUE);
        doc->RebuildSelection();
        doc->OnDeleteSelection();
        return 1;
    }
    if (CCompound* compound = DYNAMIC_DOWNCAST(CCompound, current)) {
        CElement* work = compound->Clone(NULL);
        if (work == NULL)
            return -1;
        // Each removal renumbers the knots behind it, so the marks must run from the highest knot
        // down for their indexes to stay valid.
        SortMarks();
        for (int i = 0; i < markCount; i++) {
            int k = marks[i].knot;
            if (k < 0 || k >= n)
                continue;
            // Each round yields a new element and the previous one is deleted. current itself is
            // not involved, so any failure on the way leaves the document as it was.
            CElement* next = work->WithoutKnot(k);
            delete work;
            if (next == NULL) {
                ClearMarks();
                return -1;
            }
            work = next;
        }
        ClearMarks();
        if (knotCount(work) < 2) {
            delete work;
            return -1;
        }
        if (CClsCompound* closed = DYNAMIC_DOWNCAST(CClsCompound, work)) {
            CPointD first = closed->GetFirstPoint(), last = closed->GetLastPoint();
            CDudList* pieces = closed->GetMemberList();
            CPly* tail =
                pieces != NULL && !pieces->IsEmpty() ? DYNAMIC_DOWNCAST(CPly, pieces->GetTail()) : NULL;
            // Removing a knot at the start or end can pull a closed compound open. When the gap
            // exceeds 3 pixels, the first point is appended to the last piece to close it again; a
            // last piece that is an arc is not extended.
            if (PixelDistance(first, last) > 3 && tail != NULL && !tail->IsKindOf(RUNTIME_CLASS(CArc))) {
                tail->AppendKnot(&first);
                tail->ComputeBoundingBox();
            }
        }
        return commitResult(work);
    }
    std::vector<CPointD> kept;
    {
        int count = 0;
        CPointD* knots = current->GetKnots(&count);
        for (int k = 0; knots != NULL && k < count; k++)
            if (!isMarked(k))
                kept.push_back(knots[k]);
        delete[] knots;
    }
    ClearMarks();
    bool closed = current->IsKindOf(RUNTIME_CLASS(CPlygon)) || current->IsKindOf(RUNTIME_CLASS(CClsCurve));
    // An open line needs two knots and a closed outline three: taking one knot from a triangle is
    // refused, while taking one from an open line of three knots leaves a line of two.
    if (kept.size() < 2 || (kept.size() == 2 && closed))
        return -1;
    CPly* result = NULL;
    // The new element gets the same kind as current. CPly must be tested last, because IsKindOf is
    // also true for derived classes and would turn the other kinds into plain CPly elements.
    if (current->IsKindOf(RUNTIME_CLASS(CClsCurve)))
        result = new CClsCurve();
    else if (current->IsKindOf(RUNTIME_CLASS(CCurve)))
        result = new CCurve();
    else if (current->IsKindOf(RUNTIME_CLASS(CPlygon)))
        result = new CPlygon();
    else if (current->IsKindOf(RUNTIME_CLASS(CPly)) && !current->IsKindOf(RUNTIME_CLASS(CArc)))
        result = new CPly();
    if (result == NULL)
        return -1;
    result->CopyBaseFields(*current);
    CPointD* knots = new CPointD[kept.size()];
    std::copy(kept.begin(), kept.end(), knots);
    result->SetKnots((int)kept.size(), knots);
    return commitResult(result);
}

// Takes ownership of result: it is deleted when it would leave the frame, and otherwise becomes
// preview and, through CommitEdit, the current element.
short CCmd3EditObject::commitResult(CElement* result)
{
    result->CopyBaseFields(*current);
    result->UpdateGeometry();
    result->ComputeBoundingBox();
    ClearFeedbackList();
    if (IsOutsideFrame(result)) {
        delete result;
        repaint();
        return -1;
    }
    dropPreview();
    preview = result;
    CommitEdit();
    int n = knotCount(current);
    // Fewer knots may be left than before: when a line of 6 knots loses 2, a currentKnot of 5
    // becomes 3.
    if (currentKnot >= n)
        currentKnot = n - 1;
    repaint();
    return 1;
}

// --- Segment conversion ----------------------------------------------------------------------------

short CCmd3EditObject::ConvertMarkedSegments()
{
    if (insertMode)
        return -1;
    if (current == NULL || markCount == 0) {
        appMessageBeep(kSimpleBeep);
        return -1;
    }
    std::vector<int> knots;
    for (int i = 0; i < markCount; i++)
        if (marks[i].knot >= 0)
            knots.push_back(marks[i].knot);
    // The converted outline is a separate element, so refusing it needs nothing more than deleting
    // it.
    CElement* converted = ConvertSegmentsAtMarks(current, knots.data(), (int)knots.size(), passPoint);
    if (converted == NULL)
        return -1;
    if (IsOutsideFrame(converted)) {
        delete converted;
        return -1;
    }
    // The marks are dropped before the commit because their indexes refer to the knots before the
    // conversion.
    ClearMarks();
    dropPreview();
    preview = converted;
    CommitEdit();
    ClearFeedbackList();
    repaint();
    return 1;
}

// --- Commit ----------------------------------------------------------------------------------------

void CCmd3EditObject::CommitEdit()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CDudList* list = doc != NULL ? doc->GetEleList() : NULL;
    if (preview == NULL || current == NULL || list == NULL)
        return;
    // A straight element turned into one curve keeps the pass-point choice in its kind word.
    SetConvertedBaseFields(preview, current, passPoint);
    preview->DeleteAttachedList();
    // Selects the new outline before it enters the list, so that RebuildSelection below makes it
    // the selection.
    preview->SetSelected(TRUE);
    if (replacedShape != NULL) {
        // The undo record holds the arc or ellipse itself, with its stitch objects.
        if (POSITION pos = list->FindPos(current))
            list->ReplaceAtPos(pos, replacedShape);
        replacedShape->SetAttachedList(current->GetAttachedList());
        current->SetAttachedList(NULL);
        replacedShape->SetSelected(current->IsSelected());
    }
    doc->PushUndo(0, 8);
    if (replacedShape != NULL) {
        if (POSITION pos = list->FindPos(replacedShape))
            list->ReplaceAtPos(pos, current);
        current->SetAttachedList(replacedShape->GetAttachedList());
        replacedShape->SetAttachedList(NULL);
        // The stitch objects still name the arc or ellipse as their source. Their guide lines are
        // refitted by reading points from it, so this must happen before it is deleted.
        renameSource(current->GetAttachedList(), replacedShape, current);
        // Only the undo record keeps the shape now.
        delete replacedShape;
        replacedShape = NULL;
    }
    if (CDudList* stitches = current->GetAttachedList()) {
        // The same step once more, from the old outline to the new one; current must still have
        // its old geometry for the guide-line ends to be found.
        renameSource(stitches, current, preview);
        for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
            CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, stitches->GetNext(pos));
            // A stitch object is generated again only after it has been renamed and attached to
            // the new outline, so its stitches follow the changed knots.
            if (stitch != NULL && CZuvoDoc::AddUniqueAttached(preview, stitch) == 1) {
                stitch->Generate();
                stitch->ComputeBoundingBox();
            }
        }
    }
    list->ReplaceElement(current, preview);
    CElement* old = current;
    current = preview;
    preview = NULL;
    // The selection is rebuilt before the old outline is deleted, so that it no longer refers to
    // it.
    doc->RebuildSelection();
    if (CEleGroup* selection = doc->GetSelection())
        selection->SetFlags(selection->GetFlags() | kSelectionEditing);
    old->DeleteAttachedList();
    delete old;
    ClearFeedbackList();
    doc->SetModified(1);
}

// --- Keys, right button and commands ---------------------------------------------------------------

void CCmd3EditObject::endRectangleOrDrag(UINT flags)
{
    // The point is a placeholder: outside insert mode the rectangle is read from rubber and the
    // drag from preview, so ending with a key gives the last position shown.
    OnLButtonUp(flags, CPointD(0, 0));
}

void CCmd3EditObject::cancelRectangleOrDrag()
{
    // Drops the gesture without a commit. The marks are as they were before it: a rectangle
    // changes them only at its end, and mark points move only on release, so ShowMarks draws them
    // at the old knots.
    if (state == kRectangle) {
        if (view->GetFeedbackList() != NULL && rubber != NULL)
            view->GetFeedbackList()->RemoveElement(rubber);
        delete rubber;
        rubber = NULL;
        repaint();
        state = kIdle;
    } else if (state == kKnotDrag) {
        ClearFeedbackList();
        ShowMarks();
        dropPreview();
        repaint();
        state = kIdle;
    }
}

void CCmd3EditObject::StepCurrentKnot(int delta)
{
    int n = knotCount(current);
    if (n <= 0)
        return;
    // Stops at both ends instead of wrapping round: with 5 knots, stepping forward from 4 stays at
    // 4, and stepping back from 0 stays at 0. The marks are then replaced by this single knot.
    currentKnot = std::min(std::max(currentKnot + delta, 0), n - 1);
    ClearMarks();
    AddMark(knotOf(current, currentKnot), currentKnot);
    ShowMarks();
    repaint();
}

void CCmd3EditObject::OnKeyDown(UINT key, UINT, UINT)
{
    if (view == NULL)
        return;
    // GetKeyState returns a negative value while the key is down. Shift is passed on as MK_SHIFT,
    // so ending a rectangle with Enter adds to the marks just as releasing the button would.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        if (insertMode) {
            if (state == kKnotDrag)
                OnLButtonUp(0, CPointD(0, 0));
            else
                OnFinish();
        } else if (state == kRectangle || state == kKnotDrag) {
            endRectangleOrDrag(shift ? MK_SHIFT : 0);
        }
        break;
    case VK_ESCAPE:
        if (insertMode)
            leaveInsertMode();
        else
            cancelRectangleOrDrag();
        break;
    case VK_LEFT:
    case VK_UP:
        if (!insertMode)
            StepCurrentKnot(-1);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (!insertMode)
            StepCurrentKnot(1);
        break;
    case VK_DELETE:
        // Deleting every knot ends this command: nothing of it is touched afterwards.
        if (state == kIdle && !insertMode)
            DeleteMarkedKnots();
        break;
    default:
        break;
    }
}

// During a rectangle or drag the right button cancels it, as Escape does; otherwise it opens the
// popup for the current element.
short CCmd3EditObject::OnRButtonDown(UINT, int, int)
{
    if (view == NULL || insertMode)
        return 0;
    if (state == kRectangle || state == kKnotDrag) {
        cancelRectangleOrDrag();
        return 1;
    }
    if (current == NULL)
        return -1;
    CMenu menu;
    if (!menu.LoadMenu(IDR_EDIT_OBJECT_MENU))
        return -1;
    // A resource menu loads as a menu bar, while a popup has to be one of its submenus. The
    // submenu belongs to menu and goes with it.
    if (CMenu* popup = menu.GetSubMenu(0)) {
        for (const auto& item : kMenuTexts)
            cmdSetMenuItemText(popup->m_hMenu, item.id, FALSE, item.text);
        // Deleting, inserting and converting all start from marked knots, so the items are greyed
        // when none is marked.
        UINT enable = MF_BYCOMMAND | (markCount > 0 ? MF_ENABLED : MF_DISABLED | MF_GRAYED);
        for (UINT id : {ID_KNOTS_DELETE_MARKED, ID_KNOTS_INSERT_MODE, ID_KNOTS_CONVERT_SEGMENTS})
            popup->EnableMenuItem(id, enable);
        popup->CheckMenuItem(ID_KNOTS_PASS_POINT, MF_BYCOMMAND | (passPoint ? MF_CHECKED : MF_UNCHECKED));
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

void CCmd3EditObject::OnCommand(LONG_PTR value, UINT id)
{
    if (value != 0 || view == NULL)
        return;
    switch (id) {
    case ID_KNOTS_DELETE_MARKED:
        // Deleting every knot ends this command: nothing of it is touched afterwards.
        if (!insertMode)
            DeleteMarkedKnots();
        return;
    case ID_KNOTS_INSERT_MODE: {
        if (insertMode || state == kRectangle)
            return;
        if (current == NULL) {
            appMessageBeep(kSimpleBeep);
            return;
        }
        // Insertion needs exactly one starting knot: knot 0 when none is marked, otherwise the
        // first valid mark.
        if (markCount == 0) {
            if (knotCount(current) > 0) {
                anchorPoint = knotOf(current, 0);
                AddMark(anchorPoint, 0);
            }
        } else {
            int keep = -1;
            for (int i = 0; i < markCount && keep < 0; i++)
                if (marks[i].knot >= 0)
                    keep = i;
            // The other points are deleted before marks[0] is overwritten, since its pointer would
            // otherwise be lost. With marks on knots 5, 3 and 1, the mark of knot 5 stays.
            for (int i = 0; i < markCount; i++)
                if (i != keep)
                    delete marks[i].point;
            if (keep >= 0) {
                marks[0] = marks[keep];
                markCount = 1;
                anchorPoint = marks[0].point->GetPoint();
            } else {
                markCount = 0;
            }
        }
        if (markCount > 0) {
            ClearFeedbackList();
            ShowMarks();
            repaint();
            insertMode = 1;
            state = kIdle;
            // The new knots follow from the anchor: the axis lock holds it from the first move on.
            view->SetAxisLockPoint(anchorPoint.x, anchorPoint.y);
        }
        return;
    }
    case ID_KNOTS_CONVERT_SEGMENTS:
        ConvertMarkedSegments();
        return;
    case ID_KNOTS_PASS_POINT:
        passPoint = !passPoint;
        // Also becomes the default, so the next edit command starts with the same choice.
        SetPassPointDefault(passPoint);
        return;
    // While an outline is being edited, this marks all of its knots instead of selecting elements.
    // Deleting right after it therefore removes the whole element.
    case ID_SELECT_ALL: {
        if (insertMode || state == kRectangle || state == kKnotDrag || current == NULL)
            return;
        ClearFeedbackList();
        ClearMarks();
        int n = 0;
        CPointD* knots = current->GetKnots(&n);
        for (int k = 0; knots != NULL && k < n; k++)
            AddMark(knots[k], k);
        delete[] knots;
        currentKnot = 0;
        ShowMarks();
        state = kIdle;
        repaint();
        return;
    }
    default:
        return;
    }
}
