// The pattern editor's handle commands: rotate, scale and move the selection, move a knot.
#include "editors/pattern/pateditcmdhandle.h"

#include <windows.h>

#include "Zuvo/res/resource.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/pathandles.h"
#include "elements/dudgl.h"
#include "elements/ply.h"
#include "ornaments/patelements.h"

// Lets the user drag handles to rotate, scale or move the selection, or to move one knot. A button
// press puts clones of the affected elements into the pattern's temporary list, each move computes
// the clones anew from the untouched originals and the whole distance from the press, and the
// release puts the result into the pattern as one undo step. As the originals stay unchanged until
// then, rounding errors do not build up, and clearing the temporary list is enough to drop a drag.
// Dragging the rotation centre is the exception: it makes no clones and changes m_centre directly.
IMPLEMENT_SERIAL(CPatEditCmd2Rotate, CPatEditCmd2, 1)
IMPLEMENT_SERIAL(CPatEditCmd2ScaleMove, CPatEditCmd2, 1)
IMPLEMENT_SERIAL(CPatEditCmd2Knot, CPatEditCmd2, 1)

namespace
{
// Status hints of the dialog's status bar.
const UINT kHintMove = 18077;
const UINT kHintRotate = 18078;
const UINT kHintScale = 18079;

const UINT kPreviewColour = 247;
const UINT kElementColour = 240;

bool leftHeld(UINT flags)
{
    return (flags & MK_LBUTTON) != 0;
}

bool hasSelection(const PatEditPattern* pattern)
{
    return pattern && pattern->m_pSelection && pattern->m_pSelection->GetCount() > 0;
}

// Both lists present and of one length: the previews still match the selection.
bool previewsMatch(const PatEditPattern* pattern)
{
    // A selected element whose Clone returned null has no preview, and then the two lists could
    // not be walked in step.
    return hasSelection(pattern) && pattern->m_pTemp &&
           pattern->m_pTemp->GetCount() == pattern->m_pSelection->GetCount();
}

// Each preview takes its selected element's geometry through the matrix.
void transformPreviews(PatEditPattern* pattern, CDudGl* gl)
{
    POSITION s = pattern->m_pSelection->GetHeadPosition();
    POSITION t = pattern->m_pTemp->GetHeadPosition();
    while (s && t) {
        CElement* source = static_cast<CElement*>(pattern->m_pSelection->GetNext(s));
        CElement* copy = static_cast<CElement*>(pattern->m_pTemp->GetNext(t));
        // The matrix is saved and restored around each element, so that what ApplyGl does to it
        // cannot reach the next one.
        gl->PushMatrix();
        copy->ApplyGl(gl, source);
        gl->PopMatrix();
    }
}

// Copies every selected element into the temporary list in the preview colour.
void copySelectionToPreviews(PatEditPattern* pattern)
{
    // Previews left from an earlier drag would upset the pairing with the selection, which goes by
    // position in the lists.
    pattern->ClearTempElements();
    for (POSITION pos = pattern->m_pSelection->GetHeadPosition(); pos;) {
        CElement* source = static_cast<CElement*>(pattern->m_pSelection->GetNext(pos));
        CElement* copy = source ? source->Clone(nullptr) : nullptr;
        if (!copy)
            continue;
        copy->SetColor(kPreviewColour);
        pattern->AddTempElement(copy);
    }
}

// Moves the knot of a polyline-like copy to its source's knot moved by d; false when either is not
// a polyline or has no such knot.
bool moveKnot(CElement* copy, CElement* source, int knot, const CPointD& d)
{
    CPly* c = DYNAMIC_DOWNCAST(CPly, copy);
    CPly* s = DYNAMIC_DOWNCAST(CPly, source);
    if (!c || !s || knot < 0 || knot >= s->GetKnotCount() || knot >= c->GetKnotCount())
        return false;
    // Set from the source's knot, not from the copy's own: a source coordinate of 10 with d of 3
    // and then 5 gives 13 and then 15, not 18.
    c->SetKnot(knot, s->GetKnot(knot) + d);
    c->ComputeBoundingBox();
    c->UpdateGeometry();
    return true;
}
} // namespace

// ---- CPatEditCmd2: what the transform commands share ----

// Replaces the selected elements by the previews in one undo step.
static void applyPreviews(CPatEditCmd* command, PatEditPattern* pattern, BOOL withCentre)
{
    // The qualified call skips the overriding Commit of the rotate and scale commands, which calls
    // this function and would recurse without end. It records the undo step, so it must come
    // before the deletion.
    command->CPatEditCmd::Commit();
    pattern->DeleteSelectedElements();
    CDudList* previews = pattern->m_pTemp;
    pattern->m_pTemp = nullptr;
    if (previews) {
        for (POSITION pos = previews->GetHeadPosition(); pos;) {
            CElement* e = static_cast<CElement*>(previews->GetNext(pos));
            e->SetColor(kElementColour);
            e->SetSelected(TRUE);
            pattern->AddElement(e);
        }
        // The elements belong to the pattern's own list now, so this one is emptied before it is
        // deleted.
        previews->RemoveAll();
        delete previews;
    }
    pattern->RebuildSelection(withCentre);
}

// ---- Rotate ----

CPatEditCmd2Rotate::CPatEditCmd2Rotate(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd2(id, canvas, pattern), m_start(0.0, 0.0)
{
    SetCanvasCursor(patHandleCursor(id));
}

CPatEditCmd2Rotate::~CPatEditCmd2Rotate()
{
    if (m_pattern)
        m_pattern->ClearTempElements();
}

int CPatEditCmd2Rotate::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd2::OnLButtonDown(flags, point) || !hasSelection(m_pattern))
        return 0;
    SetCanvasCursor(patHandleCursor(m_id));
    m_anchor = point;
    // The vector from the rotation centre to the press. It is the starting direction for the
    // angle, and m_anchor - m_start gives back the centre as it was at the press.
    m_start = CVector(point - m_pattern->m_centre);
    if (m_id != kPatCodeRotateCentre)
        copySelectionToPreviews(m_pattern);
    return 0;
}

int CPatEditCmd2Rotate::OnMouseMove(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd2::OnMouseMove(flags, point) || !leftHeld(flags))
        return 0;
    CString first, second;
    if (m_id == kPatCodeRotateCentre) {
        if (!BeyondDrag(point))
            return 0;
        // The old centre plus the distance moved. With the centre at (10, 10), a press at (12, 11)
        // and the pointer at (15, 11), m_start is (2, 1) and the new centre is (10, 10) + (3, 0) =
        // (13, 10).
        m_pattern->m_centre = (m_anchor - m_start) + (point - m_anchor);
        SendToCanvas(kPatMsgRedrawWork);
        // The base version is called by name because this class's FormatStatus would read the
        // extra argument as a double, and here it is a point.
        CPatEditCmd2::FormatStatus(&point, &point, first, second);
        SendStatus(first, second);
        ShowHintString(kHintMove);
        return 0;
    }
    if (!previewsMatch(m_pattern))
        return 0;
    const CPointD centre = m_pattern->m_centre;
    // This is the whole turn since the press, not the step since the last move, because
    // transformPreviews starts from the originals each time.
    const double angle = CVector(point - centre).AngleTo(m_start);
    CDudGl gl;
    gl.RotateAboutPoint(angle, centre);
    transformPreviews(m_pattern, &gl);
    SendToCanvas(kPatMsgRedrawWork);
    ShowStatus(&point, &angle);
    ShowHintString(kHintRotate);
    return 0;
}

int CPatEditCmd2Rotate::OnLButtonUp(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd2::OnLButtonUp(flags, point))
        return 0;
    if (m_id == kPatCodeRotateCentre) {
        if (!BeyondDrag(point)) {
            // A plain click switches back to the scale handles and puts the centre back.
            m_pattern->m_nHandleMode = m_pattern->m_nHandleMode ? 0 : 1;
            m_pattern->ClearTempElements();
            m_pattern->m_centre = m_pattern->GetSelectionBox().Center();
            SendToCanvas(kPatMsgRedrawWork);
            return 0;
        }
        // Worked out once more for the release point, which may differ from that of the last move.
        m_pattern->m_centre = (m_anchor - m_start) + (point - m_anchor);
        SendToCanvas(kPatMsgRedrawWork);
    } else if (m_pattern->m_pTemp) {
        Commit();
    }
    ShowStatus(&point, nullptr);
    ShowHintString(kHintMove);
    return 0;
}

int CPatEditCmd2Rotate::OnRButton(UINT flags, const CPointD& point)
{
    if (CPatEditCmd2::OnRButton(flags, point) != 1)
        return 0;
    return (m_id == kPatCodeRotateCentre && leftHeld(flags)) ? 0 : 1;
}

int CPatEditCmd2Rotate::Commit()
{
    if (!m_pattern)
        return 0;
    // The rotation centre stays where the user put it.
    applyPreviews(this, m_pattern, FALSE);
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
    return 0;
}

int CPatEditCmd2Rotate::FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second)
{
    const int inch = CPatEditCmd::FormatStatus(point, nullptr, first, second);
    // The extra argument is an angle in radians, shown in degrees: 1.5708 appears as 90.00. When
    // it is null the second text stays as the base class left it.
    if (extra)
        second.Format("%0.2lf", *static_cast<const double*>(extra) * 180.0 / 3.14159265358979);
    return inch;
}

// ---- Scale and move ----

CPatEditCmd2ScaleMove::CPatEditCmd2ScaleMove(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd2(id, canvas, pattern)
{
    SetCanvasCursor(patHandleCursor(id));
}

CPatEditCmd2ScaleMove::~CPatEditCmd2ScaleMove()
{
    if (m_pattern)
        m_pattern->ClearTempElements();
}

int CPatEditCmd2ScaleMove::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd2::OnLButtonDown(flags, point) || !hasSelection(m_pattern))
        return 0;
    SetCanvasCursor(patHandleCursor(m_id));
    copySelectionToPreviews(m_pattern);
    m_anchor = point;
    return 0;
}

int CPatEditCmd2ScaleMove::OnMouseMove(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd2::OnMouseMove(flags, point) || !leftHeld(flags))
        return 0;
    // Small movements do not shift the selection, and OnLButtonUp uses the same test to tell a
    // click from a drag.
    if (m_id == kPatCodeMove && !BeyondDrag(point))
        return 0;
    if (!previewsMatch(m_pattern))
        return 0;
    const double dx = point.x - m_anchor.x, dy = point.y - m_anchor.y;
    // The box comes from the selected elements, which do not change during the drag, so the growth
    // is relative to the size at the press.
    CRectD box = m_pattern->GetSelectionBox();
    const double w = box.Width(), h = box.Height();
    if (m_id == kPatCodeMove) {
        POSITION s = m_pattern->m_pSelection->GetHeadPosition();
        POSITION t = m_pattern->m_pTemp->GetHeadPosition();
        while (s && t) {
            CElement* source = static_cast<CElement*>(m_pattern->m_pSelection->GetNext(s));
            static_cast<CElement*>(m_pattern->m_pTemp->GetNext(t))->Move(CPointD(dx, dy), source);
        }
        SendToCanvas(kPatMsgRedrawWork);
        CString first, second;
        // Called by name, since this class's FormatStatus expects two factors as the extra
        // argument, not a point.
        CPatEditCmd2::FormatStatus(&point, &point, first, second);
        SendStatus(first, second);
        ShowHintString(kHintMove);
        return 0;
    }
    // patEditHandleGrowth turns the pointer's distance into growth in width and height according
    // to the handle in m_id. The matrix uses that growth, the status text the factors derived from
    // it.
    double gx = 0.0, gy = 0.0;
    patEditHandleGrowth(m_id, w, h, dx, dy, &gx, &gy);
    CDudGl gl;
    gl.ScaleRectBy(CPointD(gx, gy), CPointD(gx, gy), &box);
    transformPreviews(m_pattern, &gl);
    SendToCanvas(kPatMsgRedrawWork);
    const double factors[2] = {patEditGrowthFactor(gx, w), patEditGrowthFactor(gy, h)};
    ShowStatus(&point, factors);
    ShowHintString(kHintScale);
    return 0;
}

int CPatEditCmd2ScaleMove::OnLButtonUp(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd2::OnLButtonUp(flags, point))
        return 0;
    if (m_id == kPatCodeMove && !BeyondDrag(point)) {
        // A plain click on the move handle switches to the rotation handles.
        m_pattern->m_nHandleMode = m_pattern->m_nHandleMode ? 0 : 1;
        // Drops the clones made on the press, so that the selection stays as it was and no undo
        // step is recorded.
        m_pattern->ClearTempElements();
        SendToCanvas(kPatMsgRedrawWork);
        return 0;
    }
    if (m_pattern->m_pTemp)
        Commit();
    ShowStatus(&point, nullptr);
    ShowHintString(kHintMove);
    return 0;
}

int CPatEditCmd2ScaleMove::Commit()
{
    if (!m_pattern || !m_pattern->m_pTemp)
        return 0;
    // The rotation centre follows the new box.
    applyPreviews(this, m_pattern, TRUE);
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
    return 0;
}

int CPatEditCmd2ScaleMove::FormatStatus(const CPointD* point, const void* extra, CString& first,
                                        CString& second)
{
    const int inch = CPatEditCmd::FormatStatus(point, nullptr, first, second);
    if (extra) {
        const double* f = static_cast<const double*>(extra);
        // Factors of 1.5 and 0.5 read as 150% and 50%.
        second.Format("%3d%%, %3d%%", patSaturateToInt(f[0] * 100.0), patSaturateToInt(f[1] * 100.0));
    }
    return inch;
}

// ---- Knot ----

CPatEditCmd2Knot::CPatEditCmd2Knot(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd2(id, canvas, pattern)
{
    SetCanvasCursor(IDC_CURSOR_POINT);
}

CPatEditCmd2Knot::~CPatEditCmd2Knot()
{
    if (m_pattern)
        m_pattern->ClearTempElements();
    m_copy = nullptr;
}

// The dragged knot is found through three indices: m_element in the pattern's elements, m_member
// among the pieces of a compound, and m_knot in the knots of the polyline or piece.
int CPatEditCmd2Knot::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd2::OnLButtonDown(flags, point))
        return 0;
    SetCanvasCursor(IDC_CURSOR_POINT);
    m_anchor = point;
    m_pattern->ClearTempElements();
    // m_copy points into the list just cleared, so it is reset at once; it stays null when there
    // is no element to clone, and the later handlers then do nothing with it.
    m_copy = nullptr;
    CElement* source = m_pattern->m_pElements
                           ? static_cast<CElement*>(m_pattern->m_pElements->GetAtIndex(m_element))
                           : nullptr;
    CElement* copy = source ? source->Clone(nullptr) : nullptr;
    if (copy) {
        copy->SetColor(kPreviewColour);
        m_pattern->AddTempElement(copy);
        m_copy = copy;
    }
    return 0;
}

int CPatEditCmd2Knot::OnMouseMove(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd2::OnMouseMove(flags, point) || !leftHeld(flags) || !m_copy)
        return 0;
    SetCanvasCursor(IDC_CURSOR_POINT);
    const CPointD d = point - m_anchor;
    CElement* source = m_pattern->m_pElements
                           ? static_cast<CElement*>(m_pattern->m_pElements->GetAtIndex(m_element))
                           : nullptr;
    CPatEditCompound* copyCompound = DYNAMIC_DOWNCAST(CPatEditCompound, m_copy);
    CPatEditCompound* sourceCompound = DYNAMIC_DOWNCAST(CPatEditCompound, source);
    if (copyCompound && sourceCompound) {
        CDudList* to = copyCompound->GetMembers();
        CDudList* from = sourceCompound->GetMembers();
        const int members = to->GetCount();
        // Both lists are checked, because the same index is used for the copy's piece and for the
        // source's.
        if (m_member < 0 || m_member >= members || m_member >= from->GetCount())
            return 0;
        auto member = [](CDudList* list, int i) { return static_cast<CElement*>(list->GetAtIndex(i)); };
        CElement* piece = member(from, m_member);
        if (!moveKnot(member(to, m_member), piece, m_knot, d))
            return 0;
        // Where pieces meet, the neighbouring piece's end follows, so the shape stays joined; in a
        // closed compound the last and the first piece meet too.
        const bool closed = (copyCompound->GetKind() & 0x0008) && members > 1;
        const int last = piece->GetKnotCount() - 1;
        // In a closed compound of 3 pieces the last knot of piece 2 gives next = 3, which wraps to
        // 0, and the first knot of piece 0 gives previous = -1, which wraps to 2. In an open one
        // both stay out of range and no neighbour moves.
        if (m_knot == last) {
            int next = m_member + 1;
            if (next >= members && closed)
                next = 0;
            if (next < members && next != m_member)
                moveKnot(member(to, next), member(from, next), 0, d);
        }
        if (m_knot == 0) {
            int previous = m_member - 1;
            if (previous < 0 && closed)
                previous = members - 1;
            if (previous >= 0 && previous != m_member) {
                CElement* p = member(from, previous);
                moveKnot(member(to, previous), p, p->GetKnotCount() - 1, d);
            }
        }
        // moveKnot has brought the boxes of the pieces up to date; the compound's own box has to
        // come after them.
        copyCompound->ComputeBoundingBox();
    } else if (!moveKnot(m_copy, source, m_knot, d)) {
        return 0;
    }
    SendToCanvas(kPatMsgRedrawWork);
    CString first, second;
    CPatEditCmd2::FormatStatus(&point, &point, first, second);
    SendStatus(first, second);
    return 0;
}

int CPatEditCmd2Knot::OnLButtonUp(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd2::OnLButtonUp(flags, point))
        return 0;
    if (m_copy)
        ApplyCopy(m_copy);
    ShowStatus(&point, nullptr);
    return 0;
}

// Puts a clone of the copy at the original's list position, so the order of the elements does not
// change. The copy itself stays with the temporary list, which is cleared at the end.
void CPatEditCmd2Knot::ApplyCopy(CElement* copy)
{
    if (!m_pattern || !copy || !m_pattern->m_pElements)
        return;
    POSITION pos = m_pattern->m_pElements->PositionAt(m_element);
    CElement* clone = pos ? copy->Clone(nullptr) : nullptr;
    if (!clone)
        return;
    Commit();
    clone->SetColor(kElementColour);
    clone->SetSelected(TRUE);
    CElement* source = static_cast<CElement*>(m_pattern->m_pElements->ReplaceAtPos(pos, clone));
    // ReplaceAtPos hands back the element it took out, which no longer has a place in the pattern
    // and is deleted here.
    delete source;
    // Rebuilt after the swap so that the selection refers to the clone, marked as selected above,
    // and not to the deleted original. FALSE leaves the rotation centre where it is.
    m_pattern->RebuildSelection(FALSE);
    m_pattern->ClearTempElements();
    m_copy = nullptr;
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
}
