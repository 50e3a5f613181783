// The pattern editor's selection command.
#include "editors/pattern/pateditcmdselect.h"

#include <windows.h>

#include "Zuvo/res/resource.h"
#include "editors/pattern/pateditgeom.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "ornaments/patelements.h"

// Selects needles or elements by click, by rubber band or, for needles, by arrow key, and moves or
// copies selected needles by dragging. The command id decides whether clicks and bands act on
// needles or elements. The press chooses between a needle drag and a possible band, the moves only
// build previews, and the release changes flags or the record. m_needleDrag and m_banding carry
// that choice from one event to the next. The flags on points and elements are the selection
// itself; the pattern's collected lists are renewed after they change.
IMPLEMENT_SERIAL(CPatEditCmd5Select, CPatEditCmd5, 1)

namespace
{
const UINT kPreviewColour = 247;
const int kDottedPen = 2;
// Pointer tolerance of a click on an element, in screen pixels.
const double kHitPixels = 3.0;

bool shiftHeld(UINT flags)
{
    // The state comes from the mouse message, so it is that of the moment of the event.
    return (flags & MK_SHIFT) != 0;
}

bool ctrlHeld(UINT flags)
{
    return (flags & MK_CONTROL) != 0;
}

// The point of the needle lines at (row, index), which the caller has had from LocateNeedle.
PathPoint* pointAt(PatternRecord* lines, int row, int index)
{
    if (!lines || !lines->rows || row < 0 || row >= lines->rowCount)
        return nullptr;
    Path* r = lines->rows[row];
    // The index may name a row's end points as well; only the array bounds are checked.
    return (r && r->points && index >= 0 && index < r->count) ? &r->points[index] : nullptr;
}

// Marks the needle of the row at engine x as selected (the insertion sorted it into place).
void selectNeedleAt(PatternRecord* lines, int row, float x)
{
    Path* r = lines->rows[row];
    // The loop leaves out the first and last points, which are the row's ends and not needles. The
    // exact comparison works because the caller passes the same float it gave to the insertion.
    for (int k = 1; r && k < r->count - 1; ++k)
        if (r->points[k].x == x) {
            r->points[k].flags = 1;
            return;
        }
}
} // namespace

CPatEditCmd5Select::CPatEditCmd5Select(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd5(id, canvas, pattern), m_release(0.0, 0.0)
{
    // Needles and elements are not selected together: entering one mode clears the selection of
    // the other.
    if (m_pattern) {
        m_pattern->m_nHandleMode = 0;
        if (m_id == kPatCmdSelectNeedles) {
            // No selection handles while needles are selected.
            m_pattern->m_nCanvasFlag = 1;
            m_pattern->SelectAllElements(0);
        } else {
            m_pattern->m_nCanvasFlag = 0;
            m_pattern->SetAllNeedleFlags(0);
            m_pattern->CollectSelectedNeedles();
        }
    }
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
}

CPatEditCmd5Select::~CPatEditCmd5Select()
{
    if (m_pattern) {
        m_pattern->ClearTempElements();
        m_pattern->m_pending.RemoveAll();
    }
    // Only the pointer is dropped, since the band went to the pattern's temporary list when it was
    // created.
    m_band = nullptr;
}

void CPatEditCmd5Select::DropBand()
{
    if (m_band)
        m_pattern->ClearTempElements();
    // ClearTempElements has taken the band away, so a pointer kept here would dangle and the next
    // move would write through it.
    m_band = nullptr;
}

int CPatEditCmd5Select::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd5::OnLButtonDown(flags, point))
        return 0;
    DropBand();
    m_anchor = point;
    m_banding = 0;
    m_needleDrag = 0;
    int row = 0, index = 0;
    SetCanvasCursor(kPatCursorArrow);
    // Only a press on a needle that is already selected starts a drag. Any other press can become
    // a band or stay a click.
    if (m_pattern->LocateNeedle(point, &row, &index, 1) == 0) {
        const PathPoint* p = pointAt(m_pattern->m_pLines, row, index);
        if (p && p->flags == 1) {
            m_needleDrag = 1;
            SetCanvasCursor(IDC_CURSOR_CARRY);
        }
    }
    return 0;
}

int CPatEditCmd5Select::OnMouseMove(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd5::OnMouseMove(flags, point))
        return 0;
    // Also runs on each plain hover. An abandoned drag leaves the needles where they were, because
    // the record is changed only on release.
    if (!(flags & MK_LBUTTON)) {
        // A drag that ended outside the canvas.
        m_needleDrag = 0;
        m_banding = 0;
        m_pattern->m_nCanvasFlag = 0;
        DropBand();
        m_pattern->m_pending.RemoveAll();
        return 0;
    }
    // Small movements of the hand stay a click: neither a band nor pending needles appear until
    // the pointer has gone far enough.
    if (!BeyondDrag(point))
        return 0;
    if (m_needleDrag) {
        SetCanvasCursor(IDC_CURSOR_CARRY);
        // The offset is measured from the press point, not from the previous move.
        DragNeedles(m_pattern, point.x - m_anchor.x, point.y - m_anchor.y);
        SendToCanvas(kPatMsgRedrawWork);
    } else {
        m_pattern->m_nCanvasFlag = 1;
        m_banding = 1;
        if (m_band) {
            // Knot 0 stays at the anchor and the other three follow the pointer. From (10, 10) to
            // (30, 25) the corners are (10, 10), (10, 25), (30, 25), (30, 10).
            m_band->SetKnot(1, CPointD(m_anchor.x, point.y));
            m_band->SetKnot(2, point);
            m_band->SetKnot(3, CPointD(point.x, m_anchor.y));
            m_band->ComputeBoundingBox();
            SendToCanvas(kPatMsgRedrawWork);
        } else {
            // The band starts where the drag was recognised.
            m_anchor = point;
            m_band = new CPatEditPly();
            for (int k = 0; k < 4; ++k)
                m_band->AppendKnot(&m_anchor);
            m_band->SetKind(m_band->GetKind() | 0x0008);
            m_band->SetColor(kPreviewColour);
            m_band->SetPenStyle(kDottedPen);
            m_band->ComputeBoundingBox();
            m_pattern->AddTempElement(m_band);
        }
    }
    ShowStatus(&point, &point);
    return 0;
}

int CPatEditCmd5Select::ReleaseNeedleDrag(UINT flags)
{
    // Comes before the flags are cleared or needles deleted, so one undo step covers the whole
    // drag.
    m_pattern->PushUndo();
    if (shiftHeld(flags))
        m_pattern->SetAllNeedleFlags(0); // a copy: the dragged needles stay, deselected
    else
        m_pattern->DeleteSelectedNeedles();
    PatternRecord* lines = m_pattern->m_pLines;
    const int n = m_pattern->m_pending.GetSize();
    for (int k = 0; k < n && lines; ++k) {
        const CPointD q = m_pattern->m_pending.GetAt(k);
        // Pending positions are in engine units with y downward, while LocateNeedle takes
        // millimetres with y upward. At a height of 20, the position (55, 30) becomes (5.5, 17).
        const CPointD design(q.x / 10.0, m_pattern->m_dHeight - q.y / 10.0);
        int row = 0, index = 0;
        if (m_pattern->LocateNeedle(design, &row, &index, 0) != 1)
            continue; // on a point or off the rows: dropped
        // The x is narrowed to float once and reused below, so that the search finds the inserted
        // needle by equality. Finding it by x is needed because later insertions can shift
        // indices.
        PathPoint needle = {static_cast<float>(q.x), 0.0f, 0, 0};
        if (patternInsertNeedle(lines, needle, row, index))
            selectNeedleAt(lines, row, needle.x);
    }
    m_pattern->CollectSelectedNeedles();
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
    if (m_canvas && m_canvas->GetSafeHwnd())
        m_canvas->SendToDialog(kPatMsgNeedlesChanged, 0, reinterpret_cast<LPARAM>(m_pattern));
    return 0;
}

int CPatEditCmd5Select::OnLButtonUp(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd5::OnLButtonUp(flags, point))
        return 0;
    SetCanvasCursor(kPatCursorArrow);
    // The band goes before the selection is worked out; m_banding and m_anchor remain and tell the
    // code below what was dragged.
    if (m_band) {
        DropBand();
        m_pattern->m_nCanvasFlag = 0;
    }
    if (m_needleDrag) {
        m_needleDrag = 0;
        // A press on a selected needle without a real drag leaves nothing pending and goes on as a
        // click, which without Shift or Ctrl leaves only that needle selected.
        if (m_pattern->m_pending.GetSize() > 0)
            return ReleaseNeedleDrag(flags);
    }
    const bool elementMode = m_id != kPatCmdSelectNeedles;
    CDudList* elements = m_pattern->m_pElements;
    if (!m_banding) {
        if (elementMode && elements) {
            // A plain click starts from an empty selection, so a click on free ground deselects
            // everything. Shift adds to the selection and Ctrl toggles, so both need the old
            // state.
            if (!shiftHeld(flags) && !ctrlHeld(flags))
                m_pattern->SelectAllElements(0);
            // Dividing by the scale and zoom keeps the tolerance the same on screen. With a scale
            // of 4 and a zoom of 2 it is 3 / 4 / 2 = 0.375, and at zoom 4 half of that.
            const double t = kHitPixels / CPatEditDesignWnd::ScreenScale() / m_pattern->m_dZoom;
            for (POSITION pos = elements->GetHeadPosition(); pos;) {
                CElement* e = static_cast<CElement*>(elements->GetNext(pos));
                if (!e || !e->HitTest(point, t))
                    continue;
                e->SetSelected(ctrlHeld(flags) ? !e->IsSelected() : TRUE);
                // Where elements overlap, only the first hit in list order is changed.
                break;
            }
        } else if (!elementMode && m_pattern->m_pLines) {
            if (!shiftHeld(flags) && !ctrlHeld(flags))
                m_pattern->SetAllNeedleFlags(0);
            int row = 0, index = 0;
            if (m_pattern->LocateNeedle(point, &row, &index, 1) == 0) {
                PathPoint* p = pointAt(m_pattern->m_pLines, row, index);
                if (p)
                    p->flags = (ctrlHeld(flags) && p->flags == 1) ? 0 : 1;
            }
        }
    } else {
        m_release = point;
        CRectD rect;
        rect.SetFromPoints(m_release, m_anchor);
        if (elementMode && elements) {
            // Only Shift keeps the old selection here; Ctrl has no effect on a band.
            if (!shiftHeld(flags))
                m_pattern->SelectAllElements(0);
            for (POSITION pos = elements->GetHeadPosition(); pos;) {
                CElement* e = static_cast<CElement*>(elements->GetNext(pos));
                if (!e || e->IsSelected())
                    continue;
                const CRectD* box = e->ComputeBoundingBox();
                // An element must lie in the band with its whole box; touching it isn't enough.
                if (box && rect.ContainsRect(*box))
                    e->SetSelected(TRUE);
            }
        } else if (!elementMode && m_pattern->m_pLines) {
            if (!shiftHeld(flags))
                m_pattern->SetAllNeedleFlags(0);
            m_pattern->SetNeedleFlagsInRect(rect, 1);
        }
    }
    m_banding = 0;
    // The code above changed only flags, so the selection lists used by later drags and arrow keys
    // are brought into line here, before the redraw.
    m_pattern->RebuildSelection(TRUE);
    m_pattern->CollectSelectedNeedles();
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
    return 0;
}

int CPatEditCmd5Select::OnRButton(UINT flags, const CPointD& point)
{
    // Answers 1 only when neither a band nor a needle drag is under way.
    if (!CPatEditCmd5::OnRButton(flags, point) || m_band)
        return 0;
    if (m_needleDrag) {
        SetCanvasCursor(IDC_CURSOR_CARRY);
        return 0;
    }
    return 1;
}

int CPatEditCmd5Select::OnKey(UINT virtualKey, UINT)
{
    // GetKeyState is negative while the key is down. Shift then keeps the needles already
    // selected.
    const int keep = GetKeyState(VK_SHIFT) < 0 ? 1 : 0;
    switch (virtualKey) {
    case VK_LEFT:
    case VK_UP:
        StepNeedle(keep, -1);
        return 0;
    case VK_RIGHT:
    case VK_DOWN:
        StepNeedle(keep, 1);
        return 0;
    default:
        return 1;
    }
}

void CPatEditCmd5Select::DragNeedles(PatEditPattern* pattern, double dx, double dy)
{
    if (!pattern)
        return;
    // Rebuilt from the selected needles' stored positions on each call, so rounding to rows
    // doesn't build up over a long drag.
    pattern->m_pending.RemoveAll();
    if (pattern->m_nSelCount <= 0 || !pattern->m_pSelPositions)
        return;
    for (int k = 0; k < pattern->m_nSelCount; ++k) {
        const CPointD p = pattern->m_pSelPositions[k];
        double nx = 0.0, ny = 0.0;
        int row = 0;
        // Engine y grows downward.
        if (patEditMoveNeedle(pattern->m_pLines, p.x, p.y, 10.0 * dx, -10.0 * dy, &nx, &row, &ny))
            pattern->m_pending.Add(CPointD(nx, ny));
    }
}

int CPatEditCmd5Select::StepNeedle(int keep, int direction)
{
    if (!m_pattern || m_pattern->GetNeedleCount() <= 0)
        return -1;
    int row = 0, index = 0;
    // The target is worked out from the old selection, so this has to come before the flags are
    // cleared. If there is none, the selection stays as it is.
    if (patEditStepTarget(m_pattern->m_pLines, reinterpret_cast<const uint32_t*>(m_pattern->m_pSelIndices),
                          m_pattern->m_nSelCount, direction, &row, &index) != 0)
        return -1;
    if (!keep) {
        m_pattern->SetAllNeedleFlags(0);
        m_pattern->CollectSelectedNeedles();
    }
    if (PathPoint* p = pointAt(m_pattern->m_pLines, row, index))
        p->flags = 1;
    m_pattern->CollectSelectedNeedles();
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
    return 0;
}
