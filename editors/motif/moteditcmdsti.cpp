// The motif editor's tool commands: stitch insertion, manual stitches and the selection tools.
#include "editors/motif/moteditcmdsti.h"

#include <cmath>

#include "Zuvo/res/resource.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "ornaments/motifcurrent.h"
#include "platform/mfc/menu.h"

// Turns mouse and key events into new stitches, new polylines and selections in a MotifDoc. The
// stitch tools derive from CMotEditCmd3 and the selection tools from CMotEditCmd5; their handlers
// mostly run the base handler first, go on when it answers non-zero, and then answer 0 themselves.
// Preview lines and rubber bands belong to the document's stitch list, while m_pPreview and
// m_pBand only point into it, so deleting that list must go together with clearing the pointer.
// Constructors and destructors switch the document's knot mode and handle flags in pairs, so a
// tool has to be destroyed before its successor sets them. Changes to the motif's stitches are
// preceded by PushUndo.
IMPLEMENT_DYNAMIC(CMotEditCmd3, CMotEditCmd)
IMPLEMENT_DYNAMIC(CMotEditCmd3InsertSti, CMotEditCmd3)
IMPLEMENT_DYNAMIC(CMotEditCmd3ManualSti, CMotEditCmd3)
IMPLEMENT_DYNAMIC(CMotEditCmd4, CMotEditCmd)
IMPLEMENT_DYNAMIC(CMotEditCmd5, CMotEditCmd)
IMPLEMENT_DYNAMIC(CMotEditCmd5SelectEle, CMotEditCmd5)
IMPLEMENT_DYNAMIC(CMotEditCmd5SelectSti, CMotEditCmd5)

namespace
{
// Below this a stitch has no extent along an axis.
const double kFlat = 0.001;
// Pen style of the rubber band: dotted.
const int kBandPenStyle = 2;
// Commands the stitch popup menu adds.
const struct {
    UINT id;
    const char* text;
} kStitchItems[] = {{kMotMenuAddStitches, "Add"},
                    {kMotMenuRemoveStitches, "Remove"},
                    {kMotMenuInsertStitches, "Insert Stitches"},
                    {kMotMenuSeparateStitches, "Separate Stitches"}};

bool leftHeld(int flags)
{
    return (flags & MK_LBUTTON) != 0;
}

// Shift and Ctrl both keep the present selection or marks. The click code then looks at Ctrl alone
// to decide whether a hit toggles.
bool addsToSelection(int flags)
{
    return (flags & (MK_SHIFT | MK_CONTROL)) != 0;
}

// The edited polyline: the first selected element when it is an editor polyline.
CMotPly* firstSelectedPly(MotifDoc* doc)
{
    // Only the head of the selection counts. With several elements selected, the others are
    // ignored, and a head of another class gives null even if an editor polyline follows it.
    if (!doc || !doc->m_pSelection || doc->m_pSelection->IsEmpty())
        return nullptr;
    return DYNAMIC_DOWNCAST(CMotPly, doc->m_pSelection->GetHead());
}

// The first knot within radius of p of the selection's editor polylines, in list and knot order:
// its polyline and index, or null.
CMotPly* knotUnder(MotifDoc* doc, const CPointD& p, double radius, int* index)
{
    if (!doc || !doc->m_pSelection)
        return nullptr;
    for (POSITION pos = doc->m_pSelection->GetHeadPosition(); pos;) {
        CMotPly* ply = DYNAMIC_DOWNCAST(CMotPly, doc->m_pSelection->GetNext(pos));
        if (!ply)
            continue;
        // index is written only on a hit, so callers must look at the returned polyline before
        // using it. The distance test includes the radius itself.
        for (int i = 0; i < ply->GetKnotCount(); ++i)
            if (ply->GetKnot(i).DistanceTo(p) <= radius) {
                *index = i;
                return ply;
            }
    }
    return nullptr;
}

// The lowest and highest marked knot of the polyline, -1 for none.
void markedRange(CMotPly* ply, int* first, int* last)
{
    *first = *last = -1;
    const int* marks = ply->GetMarks();
    if (!marks)
        return;
    // Only the two ends are reported, not gaps between them: marks 0 1 0 1 0 give first 1 and last
    // 3.
    for (int i = 0; i < ply->GetKnotCount(); ++i)
        if (marks[i] == 1) {
            if (*first < 0)
                *first = i;
            *last = i;
        }
}

void setMark(CMotPly* ply, int index, int value)
{
    // A polyline without a mark array and an index outside the knots are ignored, so callers can
    // pass a knot number without checking it again.
    if (ply->GetMarks() && index >= 0 && index < ply->GetKnotCount())
        ply->GetMarks()[index] = value;
}

// The first palette entry that is pure red, else 0.
UINT firstPureRed(const BYTE* palette)
{
    // The palette is read as three bytes per entry, so entry 5 is bytes 15 to 17, and the array
    // must hold 768 bytes.
    for (UINT i = 0; i < 256; ++i)
        if (palette[3 * i] == 255 && palette[3 * i + 1] == 0 && palette[3 * i + 2] == 0)
            return i;
    return 0;
}

// The sign of d as a factor; zero counts as positive.
double towards(double d)
{
    return d < 0.0 ? -1.0 : 1.0;
}
} // namespace

// ---- CMotEditCmd3 ----

CMotEditCmd3::CMotEditCmd3(int mode, HWND window, MotifDoc* doc)
    : CMotEditCmd(mode, window, doc), m_pPreview(nullptr)
{
    // No handle commands while a stitch tool is active.
    if (m_pDoc)
        m_pDoc->m_bHandlesShown = 0;
    // Presses the tool's button in; the destructor sends the same mode with 0 to release it, so
    // m_nMode must not change in between.
    SendToWindow(kMotMsgPressButton, (WPARAM)mode, 1);
}

CMotEditCmd3::~CMotEditCmd3()
{
    if (m_pDoc)
        m_pDoc->m_bHandlesShown = 1;
    SendToWindow(kMotMsgPressButton, (WPARAM)m_nMode, 0);
    // The list is deleted only while it holds this tool's preview. Without one, whatever else is
    // in the list stays.
    if (m_pPreview && m_pDoc)
        m_pDoc->DeleteStitchList();
    m_pPreview = nullptr;
}

// This and the handlers below reduce the base answer to 0 or 1. The derived tools read 1 as leave
// to go on with the event.
int CMotEditCmd3::OnMouseMove(int flags, CPointD& point)
{
    return CMotEditCmd::OnMouseMove(flags, point) ? 1 : 0;
}

int CMotEditCmd3::OnLButtonDown(int flags, CPointD& point)
{
    return CMotEditCmd::OnLButtonDown(flags, point) ? 1 : 0;
}

int CMotEditCmd3::OnLButtonUp(int flags, CPointD& point)
{
    return CMotEditCmd::OnLButtonUp(flags, point) ? 1 : 0;
}

int CMotEditCmd3::OnLButtonDblClk(int flags, CPointD& point)
{
    return CMotEditCmd::OnLButtonDblClk(flags, point) ? 1 : 0;
}

int CMotEditCmd3::OnRButtonDown(int flags, CPointD& point)
{
    return CMotEditCmd::OnRButtonDown(flags, point) ? 1 : 0;
}

int CMotEditCmd3::OnKeyDown(int key, int repeat, int keyFlags)
{
    return CMotEditCmd::OnKeyDown(key, repeat, keyFlags) ? 1 : 0;
}

// ---- Insert stitches ----

CMotEditCmd3InsertSti::CMotEditCmd3InsertSti(int mode, HWND window, MotifDoc* doc, int knot)
    : CMotEditCmd3(mode, window, doc), m_nKnot(knot)
{
    if (m_pDoc)
        m_pDoc->m_bKnotMode = 1;
    // The tool starts from an existing stitch and needs no first press. Leaving idle here makes
    // the base OnMouseMove answer 1 at once, so the rubber line follows the pointer from the first
    // move.
    m_bIdle = 0;
}

CMotEditCmd3InsertSti::~CMotEditCmd3InsertSti()
{
    // A document that is going away has no canvas left to fit.
    if (m_pDoc) {
        m_pDoc->m_bKnotMode = 0;
        if (m_hWnd && ::IsWindow(m_hWnd))
            FitCanvasToContent();
    }
}

int CMotEditCmd3InsertSti::OnMouseMove(int flags, CPointD& point)
{
    CMotPly* q = firstSelectedPly(m_pDoc);
    // m_nKnot is kept from earlier events while the polyline is looked up afresh, so its range is
    // checked again before it is used as an index.
    if (!CMotEditCmd3::OnMouseMove(flags, point) || !q || m_nKnot < 0 || m_nKnot >= q->GetKnotCount())
        return 0;
    int hit = -1;
    // Since q is the head of the selection, its knots are searched first. A hit on another
    // selected polyline differs from q and keeps the arrow.
    SendToWindow(kMotMsgCursor,
                 knotUnder(m_pDoc, point, PickRadius(), &hit) == q ? IDC_CURSOR_POINT : kMotCursorArrow);
    if (m_pPreview) {
        // Knot 1 is the pointer in both forms of the preview: knot 0 is the current stitch, and
        // knot 2, if there is one, the next stitch.
        m_pPreview->SetKnot(1, point);
        m_pPreview->ComputeBoundingBox();
        return 0;
    }
    // The rubber line from the current stitch through the pointer to the next stitch.
    CMotPly* preview = new CMotPly;
    preview->SetColor(kMotPreviewColour);
    CPointD from = q->GetKnot(m_nKnot);
    preview->AppendKnot(&from);
    preview->AppendKnot(&point);
    // After the last stitch there is no next one, so the line ends at the pointer and the new
    // stitch will extend the polyline.
    if (m_nKnot + 1 < q->GetKnotCount()) {
        CPointD to = q->GetKnot(m_nKnot + 1);
        preview->AppendKnot(&to);
    }
    m_pDoc->AddStitchObject(preview);
    m_pPreview = preview;
    return 0;
}

int CMotEditCmd3InsertSti::OnLButtonDown(int flags, CPointD& point)
{
    CMotPly* q = firstSelectedPly(m_pDoc);
    if (!CMotEditCmd3::OnLButtonDown(flags, point) || !q || m_nKnot < 0 || m_nKnot >= q->GetKnotCount())
        return 0;
    int hit = -1;
    if (knotUnder(m_pDoc, point, PickRadius(), &hit) == q) {
        // A stitch of the polyline only becomes the current one.
        setMark(q, m_nKnot, 0);
        // Set after the old mark is cleared, so a press on the current stitch itself leaves it
        // marked.
        setMark(q, hit, 1);
        m_nKnot = hit;
    } else {
        m_pDoc->PushUndo();
        // The new stitch becomes the current one, so repeated presses continue in order: with knot
        // 3 current, the press creates knot 4 and the next press inserts after that. If the
        // insertion fails, mark and current knot stay as they were.
        if (q->InsertKnotAfter(m_nKnot, &point)) {
            setMark(q, m_nKnot, 0);
            setMark(q, m_nKnot + 1, 1);
            m_nKnot++;
        }
        ShowStitchCount();
    }
    // The preview still runs from the old current stitch. Dropping it makes the next move build
    // one from the new m_nKnot.
    m_pDoc->DeleteStitchList();
    m_pPreview = nullptr;
    SendToWindow(kMotMsgRender);
    return 0;
}

// Consumes the right button, so no popup menu opens while stitches are being inserted.
int CMotEditCmd3InsertSti::OnRButtonDown(int, CPointD&)
{
    return 0;
}

int CMotEditCmd3InsertSti::OnKeyDown(int key, int, int)
{
    // Return is passed on to the window; other keys are consumed here.
    return key == VK_RETURN ? 1 : 0;
}

// ---- Manual stitches ----

CMotEditCmd3ManualSti::CMotEditCmd3ManualSti(int mode, HWND window, MotifDoc* doc)
    : CMotEditCmd3(mode, window, doc)
{
    if (m_pDoc)
        m_pDoc->SelectAll(0);
}

int CMotEditCmd3ManualSti::OnMouseMove(int flags, CPointD& point)
{
    // The last knot of the preview is the loose end that follows the pointer; the knots before it
    // are fixed.
    if (CMotEditCmd3::OnMouseMove(flags, point) && m_pPreview && m_pPreview->GetKnotCount() > 0) {
        m_pPreview->SetLastKnot(point);
        m_pPreview->ComputeBoundingBox();
    }
    return 0;
}

int CMotEditCmd3ManualSti::OnLButtonDown(int flags, CPointD& point)
{
    CMotEditCmd3::OnLButtonDown(flags, point);
    if (!m_pDoc)
        return 0;
    // The first press starts the polyline. Both knots lie on the press point until the pointer
    // moves.
    if (!m_pPreview) {
        // The fixed start and the end that follows the pointer.
        CMotPly* preview = new CMotPly;
        preview->SetColor(kMotPreviewColour);
        preview->AppendKnot(&point);
        preview->AppendKnot(&point);
        m_pDoc->AddStitchObject(preview);
        m_pPreview = preview;
        return 0;
    }
    const int count = m_pPreview->GetKnotCount();
    if (count < 2)
        return 0;
    // The last knot is the loose end, so the last fixed point is the one before it.
    const CPointD p = m_pPreview->GetKnot(count - 2);
    const double dx = point.x - p.x, dy = point.y - p.y;
    const double t0 = DragThreshold();
    // A press this close to the last fixed point adds nothing, which avoids stitches of almost no
    // length.
    if (std::fabs(dx) < t0 && std::fabs(dy) < t0)
        return 0;
    // Stitches of the manual length from the last point; the last one takes what is left, which is
    // shorter than one and a half stitches.
    const double d = std::sqrt(dx * dx + dy * dy);
    const double m = d / kMotManualStitch;
    // Rounds the distance to whole stitches and holds one back for the remainder. At 3.4 stitch
    // lengths n is 2 and the last stitch is 1.4 long; at 3.6 n is 3 and the last is 0.6. Below 1.5
    // lengths n is 0 or -1, the loop does not run and a single stitch reaches the point.
    const int n = static_cast<int>(std::floor(m + 0.5)) - 1;
    m_pPreview->RemoveLastKnot();
    for (int i = 1; i <= n; ++i) {
        const double t = i * kMotManualStitch;
        CPointD k;
        // On a slanted line the step is shared between the axes by dx / d and dy / d. When one
        // axis is flat, the other takes whole stitch lengths and the tiny offset is spread evenly
        // over the n steps. The division by n is only reached with n at least 1.
        if (std::fabs(dx) >= kFlat && std::fabs(dy) >= kFlat)
            k = CPointD(p.x + t / d * dx, p.y + t / d * dy);
        else if (std::fabs(dy) < kFlat)
            k = CPointD(p.x + towards(dx) * t, p.y + i * dy / n);
        else
            k = CPointD(p.x + i * dx / n, p.y + towards(dy) * t);
        m_pPreview->AppendKnot(&k);
    }
    // The first copy is the fixed end of this segment, the second the new loose end for
    // OnMouseMove to drag.
    m_pPreview->AppendKnot(&point);
    m_pPreview->AppendKnot(&point);
    return 0;
}

int CMotEditCmd3ManualSti::OnLButtonDblClk(int flags, CPointD& point)
{
    if (!CMotEditCmd3::OnLButtonDblClk(flags, point) || !m_pPreview || !m_pDoc)
        return 0;
    // Takes off the loose end, leaving only fixed points. A double click at the very start has the
    // knots p, p from its first press, keeps one, and is abandoned below.
    m_pPreview->RemoveLastKnot();
    const int count = m_pPreview->GetKnotCount();
    bool abandoned = count < 2;
    if (count == 2) {
        const CPointD a = m_pPreview->GetKnot(0), b = m_pPreview->GetKnot(1);
        const double t = DragThreshold();
        // Two points closer than the drag threshold on both axes count as a click, not a stitch.
        abandoned = std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
    }
    if (abandoned) {
        m_pDoc->DeleteStitchList();
        m_pPreview = nullptr;
        SendToWindow(kMotMsgCompose);
        return 0;
    }
    // Until now the polyline carried the preview colour; as an element it gets a colour from the
    // motif's own palette.
    m_pPreview->SetColor(firstPureRed(m_pDoc->m_Palette));
    m_pDoc->PushUndo();
    // The polyline moves from the stitch list into the elements.
    m_pDoc->m_pStitches->RemoveAll();
    // The list has to be emptied before it goes, and DeleteStitchList cannot be used here, because
    // the polyline is still needed by AddElement below.
    delete m_pDoc->m_pStitches;
    m_pDoc->m_pStitches = nullptr;
    m_pPreview->ComputeBoundingBox();
    m_pDoc->AddElement(m_pPreview);
    // The polyline is an element now. Clearing the pointer lets the next press start a new one and
    // keeps the destructor from treating it as a preview.
    m_pPreview = nullptr;
    FitCanvasToContent();
    ShowStitchCount();
    return 0;
}

int CMotEditCmd3ManualSti::OnKeyDown(int key, int, int)
{
    if (key != VK_RETURN)
        return 1;
    CPointD unused(0.0, 0.0);
    // Return finishes the polyline just as a double click does; the point is only handed on to the
    // base handler and adds no stitch.
    OnLButtonDblClk(0, unused);
    return 0;
}

// ---- CMotEditCmd4 ----

CMotEditCmd4::CMotEditCmd4(int mode, HWND window, MotifDoc* doc) : CMotEditCmd(mode, window, doc) {}

int CMotEditCmd4::OnMouseMove(int flags, CPointD& point)
{
    return CMotEditCmd::OnMouseMove(flags, point) ? 1 : 0;
}

int CMotEditCmd4::OnLButtonDown(int flags, CPointD& point)
{
    return CMotEditCmd::OnLButtonDown(flags, point) ? 1 : 0;
}

int CMotEditCmd4::OnLButtonUp(int flags, CPointD& point)
{
    return CMotEditCmd::OnLButtonUp(flags, point) ? 1 : 0;
}

int CMotEditCmd4::OnLButtonDblClk(int flags, CPointD& point)
{
    return CMotEditCmd::OnLButtonDblClk(flags, point) ? 1 : 0;
}

int CMotEditCmd4::OnRButtonDown(int flags, CPointD& point)
{
    return CMotEditCmd::OnRButtonDown(flags, point) ? 1 : 0;
}

int CMotEditCmd4::OnKeyDown(int key, int repeat, int keyFlags)
{
    return CMotEditCmd::OnKeyDown(key, repeat, keyFlags) ? 1 : 0;
}

// ---- CMotEditCmd5 ----

CMotEditCmd5::CMotEditCmd5(int mode, HWND window, MotifDoc* doc)
    : CMotEditCmd(mode, window, doc), m_pBand(nullptr)
{
    // Unlike the stitch tools, the selection tools leave the handles shown; they hide them only
    // while a band is being drawn.
    SendToWindow(kMotMsgPressButton, (WPARAM)mode, 1);
}

CMotEditCmd5::~CMotEditCmd5()
{
    if (m_pDoc) {
        m_pDoc->m_bHandlesShown = 1;
        m_pDoc->DeleteStitchList();
    }
    m_pBand = nullptr;
    SendToWindow(kMotMsgPressButton, (WPARAM)m_nMode, 0);
}

CRectD CMotEditCmd5::BandRect(const CPointD& point) const
{
    // The drag may go in any direction, and Normalize puts the sides in order: a press at (10, 5)
    // and a release at (4, 9) give x from 4 to 10 and y from 5 to 9.
    CRectD r(m_ptPress.x, m_ptPress.y, point.x, point.y);
    r.Normalize();
    return r;
}

void CMotEditCmd5::ForgetLostBand()
{
    // A transform command's previews start the stitch list afresh, the band with it; a preview may
    // even take the band's old address, so a band is only one while it is a dotted closed plain
    // polyline of the list.
    if (!m_pBand)
        return;
    // Membership is tested first and cuts the other tests short, because a band that is no longer
    // listed may already be deleted and must not be read.
    const bool listed = m_pDoc && m_pDoc->m_pStitches && m_pDoc->m_pStitches->Find(m_pBand);
    if (!listed || m_pBand->IsKindOf(RUNTIME_CLASS(CMotPly)) || !(m_pBand->GetKind() & ELEKIND_CLOSED) ||
        m_pBand->GetPenStyle() != kBandPenStyle)
        m_pBand = nullptr;
}

int CMotEditCmd5::OnMouseMove(int flags, CPointD& point)
{
    ForgetLostBand();
    if (!CMotEditCmd::OnMouseMove(flags, point) || !m_pDoc)
        return 0;
    // A move without the left button means no drag is running, so a band whose release never
    // arrived here is removed too.
    if (!leftHeld(flags)) {
        m_pDoc->DeleteStitchList();
        m_pBand = nullptr;
        m_pDoc->m_bHandlesShown = 1;
        return 0;
    }
    if (WithinDrag(point))
        return 0;
    m_pDoc->m_bHandlesShown = 0;
    if (!m_pBand) {
        CPly* band = new CPly;
        // All four corners start on the press point. Knot 0 stays there, and the three SetKnot
        // calls below go round the rectangle, with knot 2 opposite the press.
        for (int i = 0; i < 4; ++i)
            band->AppendKnot(&m_ptPress);
        band->SetKind(band->GetKind() | ELEKIND_CLOSED);
        band->SetColor(kMotPreviewColour);
        band->SetPenStyle(kBandPenStyle);
        m_pDoc->AddStitchObject(band);
        m_pBand = band;
    }
    m_pBand->SetKnot(1, CPointD(m_ptPress.x, point.y));
    m_pBand->SetKnot(2, point);
    m_pBand->SetKnot(3, CPointD(point.x, m_ptPress.y));
    m_pBand->ComputeBoundingBox();
    return 0;
}

int CMotEditCmd5::OnLButtonDown(int flags, CPointD& point)
{
    CMotEditCmd::OnLButtonDown(flags, point);
    // Clears the remains of an earlier drag; the band itself is only made once the pointer leaves
    // the drag threshold.
    if (m_pDoc)
        m_pDoc->DeleteStitchList();
    m_pBand = nullptr;
    return 1;
}

int CMotEditCmd5::OnLButtonUp(int flags, CPointD& point)
{
    ForgetLostBand();
    if (!CMotEditCmd::OnLButtonUp(flags, point) || !m_pDoc)
        return 0;
    // Answering 1 tells the derived tool to do its selecting. It may then rely on the document and
    // its element list, and finds m_pBand still set if the drag drew a band.
    if (m_pDoc->m_pElements) {
        m_pDoc->m_bHandlesShown = 1;
        return 1;
    }
    m_pDoc->DeleteStitchList();
    m_pBand = nullptr;
    return 0;
}

int CMotEditCmd5::OnRButtonDown(int, CPointD&)
{
    ForgetLostBand();
    // While a band is being drawn the right button is consumed, so no menu interrupts the drag.
    return m_pBand ? 0 : 1;
}

void CMotEditCmd5::ShowSelectionSize()
{
    if (!HasSizeBoxes())
        return;
    if (!m_pDoc || !m_pDoc->m_pSelection) {
        ClearSizeBoxes();
        return;
    }
    const CRectD box = GetListBounds(m_pDoc->m_pSelection);
    // The box serves as size and as reference at once, so a dialog that shows percentages gets 100
    // for an axis with extent.
    ShowSizes(box.Width(), box.Height(), box.Width(), box.Height());
}

// ---- Select polylines ----

CMotEditCmd5SelectEle::CMotEditCmd5SelectEle(int mode, HWND window, MotifDoc* doc)
    : CMotEditCmd5(mode, window, doc)
{
    if (m_pDoc)
        m_pDoc->SetAllKnotMarks(0);
}

int CMotEditCmd5SelectEle::OnLButtonUp(int flags, CPointD& point)
{
    if (!CMotEditCmd5::OnLButtonUp(flags, point))
        return 0;
    if (!addsToSelection(flags))
        m_pDoc->SelectAll(0);
    CDudList* elements = m_pDoc->m_pElements;
    if (m_pBand) {
        const CRectD r = BandRect(point);
        for (POSITION pos = elements ? elements->GetHeadPosition() : nullptr; pos;) {
            CElement* e = static_cast<CElement*>(elements->GetNext(pos));
            // The band only adds: elements that are already selected are skipped, even with Ctrl
            // held.
            if (!e || e->IsSelected())
                continue;
            e->ComputeBoundingBox();
            if (CRectD* box = e->GetBoundingBox())
                if (r.ContainsRect(*box))
                    e->SetSelected(TRUE);
        }
        m_pDoc->DeleteStitchList();
        m_pBand = nullptr;
    } else {
        const double tolerance = PickRadius();
        for (POSITION pos = elements ? elements->GetHeadPosition() : nullptr; pos;) {
            CElement* e = static_cast<CElement*>(elements->GetNext(pos));
            if (!e || !e->HitTest(point, tolerance))
                continue;
            // Ctrl toggles the element, while Shift or no key selects it. Only the first element
            // hit in list order is changed, even where several overlap.
            e->SetSelected((flags & MK_CONTROL) ? !e->IsSelected() : TRUE);
            break;
        }
    }
    // The loops above only set flags on the elements. The selection list must be rebuilt from them
    // before ShowSelectionSize measures it.
    m_pDoc->RebuildSelection(1);
    ShowSelectionSize();
    return 0;
}

// ---- Select stitches ----

CMotEditCmd5SelectSti::CMotEditCmd5SelectSti(int mode, HWND window, MotifDoc* doc)
    : CMotEditCmd5(mode, window, doc)
{
    if (m_pDoc)
        m_pDoc->m_bKnotMode = 1;
}

CMotEditCmd5SelectSti::~CMotEditCmd5SelectSti()
{
    if (m_pDoc) {
        m_pDoc->m_bKnotMode = 0;
        // Marks have a meaning only in knot mode, so they do not outlive the tool.
        m_pDoc->SetAllKnotMarks(0);
    }
}

int CMotEditCmd5SelectSti::OnLButtonUp(int flags, CPointD& point)
{
    if (!CMotEditCmd5::OnLButtonUp(flags, point))
        return 0;
    if (!addsToSelection(flags))
        m_pDoc->SetAllKnotMarks(0);
    const double radius = PickRadius();
    CMotPly* q = firstSelectedPly(m_pDoc);
    if (m_pBand) {
        // The band goes before the checks below, so that it also disappears when there is no
        // polyline to mark.
        m_pDoc->DeleteStitchList();
        m_pBand = nullptr;
        if (!m_pDoc->m_pSelection || !q)
            return 0;
        CRectD r = BandRect(point);
        // Widened by the pick radius, so the band catches a stitch as generously as a click does:
        // with a radius of 0.5, a band from x 10 to 20 takes a knot at 9.6.
        r.SetRect(r.left - radius, r.bottom - radius, r.right + radius, r.top + radius);
        for (int i = 0; i < q->GetKnotCount(); ++i) {
            const CPointD k = q->GetKnot(i);
            if (r.left <= k.x && k.x <= r.right && r.bottom <= k.y && k.y <= r.top)
                setMark(q, i, 1);
        }
        return 0;
    }
    if (q && q->HitTest(point, radius)) {
        for (int i = 0; i < q->GetKnotCount(); ++i) {
            // The first knot within the radius, in knot order, takes the click. A hit on the line
            // between two knots finds none and falls through to the picking of a polyline.
            if (q->GetKnot(i).DistanceTo(point) > radius)
                continue;
            const int* marks = q->GetMarks();
            // Ctrl clears a mark that is set; in the other cases the knot ends up marked.
            setMark(q, i, ((flags & MK_CONTROL) && marks && marks[i] == 1) ? 0 : 1);
            return 0;
        }
    }
    // No stitch of the edited polyline: the click picks the polyline under it instead.
    m_pDoc->SelectAll(0);
    // Shift and Ctrl make no difference from here on: the old selection and marks are dropped, and
    // a click on empty canvas leaves nothing selected.
    m_pDoc->SetAllKnotMarks(0);
    if (CDudList* elements = m_pDoc->m_pElements)
        for (POSITION pos = elements->GetHeadPosition(); pos;) {
            CElement* e = static_cast<CElement*>(elements->GetNext(pos));
            if (e && e->HitTest(point, radius)) {
                e->SetSelected(TRUE);
                break;
            }
        }
    m_pDoc->RebuildSelection(1);
    ShowSelectionSize();
    return 0;
}

int CMotEditCmd5SelectSti::OnRButtonDown(int, CPointD& point)
{
    ForgetLostBand();
    if (m_pBand)
        return 0;
    CMotPly* q = firstSelectedPly(m_pDoc);
    int first = -1, last = -1;
    if (q)
        markedRange(q, &first, &last);
    // Without a marked stitch the answer is 1 and the window may show its own menu. Past this line
    // q is not null, since last is only set from a polyline.
    if (last < 0)
        return 1;
    CMenu menu;
    CMenu* popup = motEditCanvasMenu(menu, m_pDoc);
    if (!popup)
        return 0;
    popup->AppendMenu(MF_SEPARATOR);
    for (const auto& item : kStitchItems)
        popup->AppendMenu(MF_STRING, item.id, item.text);
    // Separating needs stitches on both sides, so the item is greyed when the highest marked knot
    // is the first or the last of the polyline.
    if (last == 0 || last == q->GetKnotCount() - 1)
        popup->EnableMenuItem(kMotMenuSeparateStitches, MF_BYCOMMAND | MF_GRAYED);
    SendToWindow(kMotMsgCursor, kMotCursorArrow);
    if (CMotEditDesignWnd* wnd = CMotEditDesignWnd::FromHandleDesign(m_hWnd)) {
        // The event point is in design millimetres, while TrackPopupMenu wants screen pixels,
        // hence the two conversions. The chosen item reaches the window as a command message.
        POINT at = wnd->DesignToClient(point);
        ::ClientToScreen(m_hWnd, &at);
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, wnd);
    }
    SendToWindow(kMotMsgRender);
    return 0;
}

int CMotEditCmd5SelectSti::OnKeyDown(int key, int, int)
{
    CMotPly* q = firstSelectedPly(m_pDoc);
    const int count = q ? q->GetKnotCount() : 0;
    if (count <= 1)
        return 1;
    int first = -1, last = -1;
    markedRange(q, &first, &last);
    int next;
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        // Steps from the end of the marked range that faces the key, and a single mark replaces
        // the range: with knots 3 to 5 marked, left or up goes to 2 and right or down to 6.
        // Without marks both start at knot 0, and at either end of the polyline the mark stays
        // put.
        next = first > 0 ? first - 1 : 0;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        next = last < 0 ? 0 : (last < count - 1 ? last + 1 : count - 1);
        break;
    default:
        return 1;
    }
    m_pDoc->SetAllKnotMarks(0);
    setMark(q, next, 1);
    SendToWindow(kMotMsgRender);
    return 0;
}
