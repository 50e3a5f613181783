// The point edits of the stitch point editor: dragging, insert mode, deleting, subdividing,
// setting a point's code and splitting the object. The arrays are built by the point edits of
// stitches/pointedit and then swapped into the target whole; each change records its undo step
// after the new arrays exist and before the target changes.
#include "stitchtool/cmdstieditpts.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/plygon.h"
#include "stitches/manual.h"
#include "stitches/pointedit/pointedit.h"
#include "stitches/stitch.h"
#include "stitchtool/attrwords.h"

#include <new>
#include <vector>

namespace
{
// The same pixel distance decides when a press becomes a drag, when a click is too near to insert
// a point, and how large a square is redrawn for the hover marker.
const int kPixelTolerance = 4;
const UINT kPreviewColor = 247;
const int kDottedPen = 2;
// A drop whose offset has a squared length (mm²) up to this moves nothing.
const double kLeastMoveSquared = 0.0005;

// Where the drag preview was moved to last.
CPointD s_lastDragPosition;

// The object's own points (never the members a lettering object answers for) and both arrays,
// with at least `least` points.
int ownCount(CStitch* s)
{
    return s != NULL ? s->CPly::GetKnotCount() : 0;
}

bool hasPoints(CStitch* s, int least)
{
    // The attribute array may be longer than the knot array but not shorter, so a loop up to
    // ownCount stays inside both.
    return s != NULL && ownCount(s) >= least && s->GetKnotArray() != NULL && s->GetAttributes() != NULL &&
           s->GetAttributeCount() >= ownCount(s);
}

// The object takes both arrays over; the record is left empty.
void takeArrays(CStitch* s, PointArrays* a)
{
    // The count is kept in a local because the record is cleared before the last test. An object
    // left with no points, as after deleting them all, gets no new bounding box.
    int n = a->count;
    s->SetKnots(n, a->knots);
    s->SetAttributes(attributeWords(a->words), n);
    a->count = 0;
    a->knots = NULL;
    a->words = NULL;
    if (n > 0)
        s->ComputeBoundingBox();
}

// The runs of consecutive selected points, as first and last index.
std::vector<std::pair<int, int>> selectedRuns(const DWORD* words, int n)
{
    // With points 1, 2 and 4 of five selected, the result is {1,2} and {4,4}; with nothing
    // selected it is empty.
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < n; i++) {
        if (!(words[i] & kPointSelected))
            continue;
        int first = i;
        // This leaves i on the run's last index, so the outer loop goes on with the point behind
        // the run.
        while (i + 1 < n && (words[i + 1] & kPointSelected))
            i++;
        runs.push_back({first, i});
    }
    return runs;
}

// The knot of a run's polyline where its moved knots begin: the point before the run comes first
// unless the run starts at point 0.
int firstMovedKnot(const std::pair<int, int>& run)
{
    // This has to agree with the layout BeginDragPreview builds. For a run {3,5} the polyline
    // holds point 2 at index 0 and the moved points at 1 to 3; for {0,2} the moved points start at
    // 0.
    return run.first == 0 ? 0 : 1;
}

// Lock 1 keeps the reference's x, so the point moves vertically; lock 2 keeps its y; other values
// leave the point as it is. The view is told the resulting point in each case.
CPointD applyAxisLock(CZuvoView* view, CPointD p, CPointD reference)
{
    int lock = view->GetAxisLock();
    if (lock == 1)
        p.x = reference.x;
    else if (lock == 2)
        p.y = reference.y;
    view->SetAxisLockPoint(p.x, p.y);
    return p;
}
} // namespace

// --- Dragging ------------------------------------------------------------------------------------

int CCmdStiEditPts::TrackDrag(UINT flags, CPointD p)
{
    if (view == NULL)
        return -1;
    // A move that arrives without the left button held is handled as the release, so a drag cannot
    // go on after the button is up.
    if ((flags & MK_LBUTTON) == 0)
        return OnLButtonUp(flags, p);
    p = applyAxisLock(view, p, m_ptPress);
    if (m_pDragPreview == NULL) {
        if (PixelDistance(m_ptPress, p) < kPixelTolerance)
            return 0;
        // The first offset covers the whole way from the press, later ones just the step since the
        // last move. Pressed at x = 10, a preview begun at 12 is built 2 to the right, and a move
        // to 15 then adds 3.
        if (BeginDragPreview(p - m_ptPress) != 0) {
            m_nState = 0;
            return -1;
        }
        // This static is shared by all command objects and has meaning only while a preview
        // exists, so it must be set as soon as the preview is built.
        s_lastDragPosition = p;
        return 0;
    }
    MoveDragPreview(p - s_lastDragPosition);
    s_lastDragPosition = p;
    if (m_hPointCursor != NULL)
        view->SetViewCursor(m_hPointCursor);
    return 0;
}

// Builds one dotted polyline for each run of selected points, already shifted by the offset, and
// takes the selection bits off the target meanwhile. The saved words are the record of what is
// being dragged: MoveDragPreview and MoveSelectedPoints both depend on them. Returns -1 without a
// preview when nothing is selected.
int CCmdStiEditPts::BeginDragPreview(CPointD offset)
{
    EndTransients();
    m_nState = 2;
    if (view == NULL || !hasPoints(m_pTarget, 2))
        return -1;
    int n = ownCount(m_pTarget);
    CPointD* knots = m_pTarget->GetKnotArray();
    DWORD* words = m_pTarget->GetAttributes();
    m_pSavedAttributes = new (std::nothrow) DWORD[n];
    if (m_pSavedAttributes == NULL)
        return -1;
    for (int i = 0; i < n; i++)
        m_pSavedAttributes[i] = words[i];
    m_pDragPreview = new CEleGroup;
    ClearFeedbackList();
    // The runs are taken from the saved copy because the loop clears the selection bits in the
    // live words.
    for (const std::pair<int, int>& run : selectedRuns(m_pSavedAttributes, n)) {
        // The unselected neighbours are added unmoved, so the preview shows the lines that
        // stretch. In an object of six points the run {2,3} gives a polyline of four knots: 1, 2,
        // 3 and 4. A run at either end of the object lacks that neighbour.
        int before = run.first > 0 ? 1 : 0, after = run.second < n - 1 ? 1 : 0;
        int count = before + (run.second - run.first + 1) + after;
        CPointD* line = new CPointD[count];
        int j = 0;
        if (before)
            line[j++] = knots[run.first - 1];
        for (int i = run.first; i <= run.second; i++) {
            line[j++] = knots[i] + offset;
            words[i] &= ~kPointSelected;
        }
        if (after)
            line[j++] = knots[run.second + 1];
        CPly* ply = new CPly(line, count);
        ply->SetColor(kPreviewColor);
        ply->SetPenStyle(kDottedPen);
        ply->ComputeBoundingBox();
        m_pDragPreview->AddMember(ply);
        view->AddFeedbackElement(ply);
    }
    // The group stays empty when no point was selected; everything made above is then undone, so
    // that a null m_pDragPreview still means that no drag is shown.
    if (!m_pDragPreview->GetMemberList()->IsEmpty()) {
        m_pDragPreview->ComputeBoundingBox();
        view->InvalidateDesignRect(NULL);
        return 0;
    }
    ClearFeedbackList();
    for (int i = 0; i < n; i++)
        words[i] = m_pSavedAttributes[i];
    delete[] m_pSavedAttributes;
    m_pSavedAttributes = NULL;
    delete m_pDragPreview;
    m_pDragPreview = NULL;
    return -1;
}

int CCmdStiEditPts::MoveDragPreview(CPointD offset)
{
    if (view == NULL || m_pDragPreview == NULL || m_pSavedAttributes == NULL || m_pTarget == NULL)
        return -1;
    // The runs are worked out again from the saved words and paired with the group's polylines by
    // position. This holds as long as the point count and the saved words do not change during the
    // drag.
    std::vector<std::pair<int, int>> runs = selectedRuns(m_pSavedAttributes, ownCount(m_pTarget));
    CDudList* members = m_pDragPreview->GetMemberList();
    size_t r = 0;
    for (POSITION pos = members->GetHeadPosition(); pos != NULL && r < runs.size(); r++) {
        CPly* ply = (CPly*)members->GetNext(pos);
        CPointD* line = ply->GetKnotArray();
        // Just the run's own knots move; the neighbours at the ends of the polyline stay on the
        // object.
        int first = firstMovedKnot(runs[r]), last = first + runs[r].second - runs[r].first;
        for (int k = first; k <= last; k++)
            line[k] = line[k] + offset;
        ply->ComputeBoundingBox();
    }
    // The group's box is renewed after its members' boxes, since the redraw below takes its area
    // from the group.
    m_pDragPreview->ComputeBoundingBox();
    RestoreBackBuffer();
    AddDirtyElement(m_pDragPreview);
    DrawFeedback(dirtyRect);
    view->InvalidateRect(dirtyRect, FALSE);
    return 0;
}

int CCmdStiEditPts::MoveSelectedPoints(CPointD offset)
{
    if (view == NULL || !hasPoints(m_pTarget, 1))
        return -1;
    int n = ownCount(m_pTarget);
    CPointD* knots = m_pTarget->GetKnotArray();
    DWORD* words = m_pTarget->GetAttributes();
    // BeginDragPreview cleared the selection bits, so they must be back before the loops below
    // look for the points to move.
    if (m_pSavedAttributes != NULL)
        for (int i = 0; i < n; i++)
            words[i] = m_pSavedAttributes[i];
    int result = 0;
    // An offset of (0.02, 0) has the square 0.0004 and changes nothing; (0.03, 0) has 0.0009 and
    // counts as a move. The small one returns 0 and records no undo step.
    if (offset.x * offset.x + offset.y * offset.y <= kLeastMoveSquared) {
        result = 0;
    } else {
        // The new places are checked before anything is written, so one point outside the frame
        // refuses the whole move and the object keeps its shape.
        for (int i = 0; i < n && result == 0; i++)
            if ((words[i] & kPointSelected) && IsPointOutsideFrame(knots[i] + offset))
                result = -1;
        if (result == 0) {
            RecordUndo();
            pointsMoveSelected(knots, pointWords(words), n, offset);
            m_pTarget->ComputeBoundingBox();
            if (m_pLetteringParent != NULL)
                m_pLetteringParent->ComputeBoundingBox();
            AfterEdit();
        }
    }
    // Reached after a move, a refused move and one too small to count, so the preview state is
    // ended in all three cases.
    EndTransients();
    view->InvalidateDesignRect(NULL);
    return result;
}

// --- Insert mode ---------------------------------------------------------------------------------

int CCmdStiEditPts::EnterInsertMode()
{
    // Being in insert mode already, or having no target, counts as success with nothing to do; a
    // target without usable points is an error.
    if (m_nInsertMode || m_pTarget == NULL)
        return 0;
    if (!hasPoints(m_pTarget, 1))
        return -1;
    int n = ownCount(m_pTarget);
    // The current index is brought into range: with five points, -1 becomes 0 and 9 becomes 4. New
    // points go in after this one.
    m_nCurrent = m_nCurrent < 0 ? 0 : m_nCurrent > n - 1 ? n - 1 : m_nCurrent;
    ClearPointSelection();
    m_nInsertMode = 1;
    m_nState = 0;
    // The current point becomes the reference for the axis lock in HoverInsertMode until a click
    // replaces it.
    m_ptPress = m_pTarget->GetKnotArray()[m_nCurrent];
    ShowStatus();
    return 0;
}

int CCmdStiEditPts::HoverInsertMode(UINT flags, CPointD p)
{
    if (view == NULL || !hasPoints(m_pTarget, 1))
        return -1;
    p = applyAxisLock(view, p, m_ptPress);
    // HitPoint is asked only while Ctrl is held. The outcome is left in m_nState for
    // ClickInInsertMode: 0 makes a click insert a point, 1 makes it choose the point under the
    // pointer.
    bool onPoint = (flags & MK_CONTROL) != 0 && HitPoint(p) == 0;
    if (!onPoint) {
        m_nState = 0;
        RestoreBackBuffer();
        ClearFeedbackList();
        int n = ownCount(m_pTarget);
        int current = m_nCurrent < 0 ? 0 : m_nCurrent > n - 1 ? n - 1 : m_nCurrent;
        if (m_pOutline == NULL) {
            CPointD* knots = m_pTarget->GetKnotArray();
            // The outline runs from the current point over the pointer to the next point. Behind
            // the last point there is no next one, so the third corner falls on the pointer.
            m_pOutline = new CPlygon(knots[current], p, current + 1 < n ? knots[current + 1] : p);
            m_pOutline->SetColor(kPreviewColor);
            m_pOutline->SetPenStyle(kDottedPen);
        } else {
            // Only the middle corner follows the pointer. The other two stay as they were at
            // creation, so the outline has to be dropped when the current point changes, as
            // ClickInInsertMode does.
            m_pOutline->GetKnotArray()[1] = p;
        }
        m_pOutline->ComputeBoundingBox();
        view->AddFeedbackElement(m_pOutline);
        AddDirtyElement(m_pOutline);
        DrawFeedback(dirtyRect);
        view->InvalidateRect(NULL, FALSE);
        return 0;
    }
    m_nState = 1;
    if (m_hPointCursor != NULL)
        view->SetViewCursor(m_hPointCursor);
    if (m_pOutline != NULL) {
        ClearFeedbackList();
        RestoreBackBuffer();
        // The outline is still needed here, to mark the area it covered for redrawing; it is
        // deleted after that.
        AddDirtyElement(m_pOutline);
        DrawFeedback(dirtyRect);
        view->InvalidateRect(NULL, FALSE);
        delete m_pOutline;
        m_pOutline = NULL;
    }
    if (!m_nHitWasSelected) {
        ClearFeedbackList();
        view->AddFeedbackElement(&m_hoverMarker);
        m_hoverMarker.SetSelectable(TRUE);
        RestoreBackBuffer();
        AddDirtySquare(m_hoverMarker.GetPoint(), kPixelTolerance);
        DrawFeedback(dirtyRect);
    }
    return 0;
}

int CCmdStiEditPts::ClickInInsertMode(UINT, CPointD p)
{
    if (view == NULL || !hasPoints(m_pTarget, 1)) {
        m_nState = 0;
        m_nInsertMode = 0;
        return -1;
    }
    if (m_nState == 0) {
        // The feedback list was given the outline's pointer, so it is emptied before the outline
        // is deleted.
        ClearFeedbackList();
        delete m_pOutline;
        m_pOutline = NULL;
        InsertPoint(p);
    } else if (m_nState == 1 && m_nHit >= 0 && m_nHit < ownCount(m_pTarget)) {
        if (m_hPointCursor != NULL)
            view->SetViewCursor(m_hPointCursor);
        DWORD* words = m_pTarget->GetAttributes();
        // The old current index is tested because it can be -1, or lie beyond the end after the
        // points have changed.
        if (m_nCurrent >= 0 && m_nCurrent < ownCount(m_pTarget))
            words[m_nCurrent] &= ~kPointSelected;
        m_nCurrent = m_nHit;
        words[m_nCurrent] |= kPointSelected;
        ClearFeedbackList();
        delete m_pOutline;
        m_pOutline = NULL;
        view->InvalidateDesignRect(NULL);
        m_nState = 2;
    }
    // The click becomes the axis lock's reference for the next hover.
    m_ptPress = p;
    return 0;
}

int CCmdStiEditPts::InsertPoint(CPointD p)
{
    if (IsPointOutsideFrame(p) || !hasPoints(m_pTarget, 1))
        return -1;
    int n = ownCount(m_pTarget), current = m_nCurrent;
    if (current < 0 || current > n - 1)
        return -1;
    CPointD* knots = m_pTarget->GetKnotArray();
    // A click this close to the current point or the one before it adds nothing and returns 0, the
    // same value as a successful insertion.
    if (PixelDistance(knots[current], p) < kPixelTolerance ||
        (current > 0 && PixelDistance(knots[current - 1], p) < kPixelTolerance))
        return 0;
    PointArrays grown;
    if (pointsInsertAfter(knots, pointWords(m_pTarget->GetAttributes()), n, current, p, &grown) != 0)
        return -1;
    // The new point becomes the current one, so a series of clicks continues the line: inserting
    // after point 2 makes 3 current, and the next click inserts after 3.
    m_nCurrent = current + 1;
    RecordUndo();
    takeArrays(m_pTarget, &grown);
    AfterEdit();
    view->InvalidateDesignRect(NULL);
    return 0;
}

// --- Deleting, subdividing, codes ----------------------------------------------------------------

int CCmdStiEditPts::DeleteSelectedPoints()
{
    if (!hasPoints(m_pTarget, 1))
        return -1;
    PointArrays kept;
    int afterLast = 0;
    int removed = pointsDeleteSelected(m_pTarget->GetKnotArray(), pointWords(m_pTarget->GetAttributes()),
                                       ownCount(m_pTarget), &kept, &afterLast);
    // Zero and negative results go straight back to the caller, with the object unchanged and no
    // undo step recorded.
    if (removed <= 0)
        return removed;
    RecordUndo();
    takeArrays(m_pTarget, &kept);
    AfterEdit();
    int left = ownCount(m_pTarget);
    if (left == 0) {
        // The object stays in the document without points; there is nothing left to edit.
        m_pTarget = NULL;
        m_pLetteringParent = NULL;
        m_nCurrent = m_nAnchor = -1;
        ShowStatus();
    } else {
        // The current point becomes the one that followed the deleted ones, or the last one left.
        // With four points left, an index of 4 becomes 3.
        int index = afterLast > left - 1 ? left - 1 : afterLast;
        m_nCurrent = m_nAnchor = index < 0 ? 0 : index;
        if (m_nInsertMode)
            m_pTarget->GetAttributes()[m_nCurrent] |= kPointSelected;
    }
    if (m_nInsertMode)
        EndTransients();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    return 0;
}

int CCmdStiEditPts::SubdivideSelected()
{
    if (!hasPoints(m_pTarget, 1))
        return -1;
    PointArrays grown;
    int firstMidpoint = -1;
    int made = pointsSubdivideSelected(m_pTarget->GetKnotArray(), pointWords(m_pTarget->GetAttributes()),
                                       ownCount(m_pTarget), &grown, &firstMidpoint);
    if (made <= 0)
        return made;
    RecordUndo();
    takeArrays(m_pTarget, &grown);
    AfterEdit();
    // The index refers to the grown arrays, so it is set after the target has taken them over.
    m_nCurrent = m_nAnchor = firstMidpoint;
    if (m_nInsertMode)
        EndTransients();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    return 0;
}

int CCmdStiEditPts::SetPointCode(UINT id)
{
    if (!hasPoints(m_pTarget, 1))
        return 0;
    // The count is that of the attribute words, which can exceed the knots; copying them all keeps
    // the extra words when the array is replaced.
    int n = m_pTarget->GetAttributeCount();
    DWORD* words = m_pTarget->GetAttributes();
    // Only the first selected point gets the code, even when several are selected.
    int k = pointsFirstSelected(pointWords(words), ownCount(m_pTarget));
    int code = pointCodeForCommand((int32_t)id);
    if (k < 0 || code < 0)
        return -1;
    // Choosing the code the point already has succeeds without an undo step.
    if ((int)(words[k] & STI_CODE_MASK) == code)
        return 0;
    DWORD* copy = new (std::nothrow) DWORD[n];
    if (copy == NULL)
        return -1;
    for (int i = 0; i < n; i++)
        copy[i] = words[i];
    // Just the code bits are replaced; the rest of the word is carried over from the old one.
    copy[k] = (copy[k] & ~(DWORD)STI_CODE_MASK) | (DWORD)code;
    RecordUndo();
    m_pTarget->SetAttributes(copy, n);
    AfterEdit();
    return 0;
}

// --- Splitting -----------------------------------------------------------------------------------

BOOL CCmdStiEditPts::CanSplit(CStitch* stitch)
{
    if (!hasPoints(stitch, 3))
        return FALSE;
    int k = pointsFirstSelected(pointWords(stitch->GetAttributes()), ownCount(stitch));
    // The first and last points cannot be split points. Three points allow only index 1, ten allow
    // 1 to 8.
    return k >= 1 && k <= ownCount(stitch) - 2;
}

int CCmdStiEditPts::SplitAtSelectedPoint()
{
    if (view == NULL || m_pLetteringParent != NULL || m_nInsertMode || !CanSplit(m_pTarget))
        return -1;
    CZuvoDoc* doc = view->GetDocument();
    CDudList* list = doc != NULL ? doc->GetStiList() : NULL;
    // The object's place in the document's list is needed to put the halves there, so an object
    // that is not in the list is refused before anything is built.
    POSITION at = list != NULL ? list->FindPos(m_pTarget) : NULL;
    if (at == NULL)
        return -1;
    int n = ownCount(m_pTarget);
    int k = pointsFirstSelected(pointWords(m_pTarget->GetAttributes()), n);
    PointArrays head, tail;
    if (pointsSplitAt(m_pTarget->GetKnotArray(), pointWords(m_pTarget->GetAttributes()), n, k, &head,
                      &tail) != 0)
        return -1;
    CStitch* halves[2] = {new CStitch_Manual_Normal, new CStitch_Manual_Normal};
    PointArrays* parts[2] = {&head, &tail};
    for (int h = 0; h < 2; h++) {
        // The base fields come from the old object, but both halves are manual stitches whatever
        // class it had. Entry and exit are then set from each half's own first and last knot.
        halves[h]->CopyBaseFields(*m_pTarget);
        takeArrays(halves[h], parts[h]);
        CPointD* knots = halves[h]->GetKnotArray();
        halves[h]->Entry().SetPoint(knots[0]);
        halves[h]->Exit().SetPoint(knots[ownCount(halves[h]) - 1]);
    }
    // The split index was read from the selection, so the selection can be cleared only now that
    // both halves hold their arrays.
    ClearPointSelection();
    RecordUndo();

    // The outlines the object was made from no longer lead to it; the halves have none.
    CStitch* old = m_pTarget;
    if (CDudList* sources = old->CElement::GetAttachedList()) {
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;) {
            CElement* source = (CElement*)sources->GetNext(pos);
            CDudList* links = source != NULL ? source->CElement::GetAttachedList() : NULL;
            if (links == NULL)
                continue;
            // The search starts again after each removal, because the removed position can no
            // longer be used and the same object may be linked more than once.
            for (POSITION link = links->FindPos(old); link != NULL; link = links->FindPos(old))
                links->RemoveAtPos(link);
            if (links->IsEmpty())
                source->DeleteAttachedList();
        }
    }
    old->DeleteAttachedList();

    // Both halves go in behind the old object before it is removed, which keeps the order: A, old,
    // B becomes A, head, tail, B.
    POSITION first = list->InsertAfterPos(at, halves[0]);
    list->InsertAfterPos(first, halves[1]);
    list->RemoveAtPos(at);
    delete old;

    halves[0]->SetSelected(FALSE);
    halves[1]->SetSelected(TRUE);
    // The target must leave the deleted object at once; the second half takes over. The point
    // indexes are reset because they counted in the old arrays.
    m_pTarget = halves[1];
    m_nState = 0;
    m_nHit = m_nCurrent = m_nAnchor = -1;
    AfterEdit();
    view->InvalidateDesignRect(NULL);
    return 0;
}
