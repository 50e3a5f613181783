// The pattern editor's drawing commands.
#include "editors/pattern/pateditcmddraw.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Zuvo/docview/cmd.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/stringload.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "ornaments/patelements.h"
#include "platform/mfc/menu.h"

// Turns clicks, mouse moves and keys on the canvas into new pattern elements. On the first click a
// command builds a rubber band, hands it to the pattern's temporary list and keeps a pointer to it
// in m_temp; the compound command keeps the current piece there and the whole shape in m_compound.
// Mouse moves reshape the band, and the last click, a double-click or Enter builds a fresh element
// from its points. Since the list owns the band, clearing the list has to go together with
// resetting these pointers.
IMPLEMENT_SERIAL(CPatEditCmd3DrawCompound, CPatEditCmd3, 1)
IMPLEMENT_SERIAL(CPatEditCmd3DrawArc, CPatEditCmd3, 1)
IMPLEMENT_SERIAL(CPatEditCmd3DrawBase, CPatEditCmd3, 1)

namespace
{
const UINT kPreviewColour = 247;
// A bit of the kind word, ORed in so that the other bits of the kind survive.
const WORD kClosed = 0x0008;
// A rubber band that ends within this many pixels of the shape's start closes it.
const int kSnapPixels = 2;

bool ctrlHeld(UINT flags)
{
    return (flags & MK_CONTROL) != 0;
}

bool isCurve(CElement* e)
{
    return e && e->IsKindOf(RUNTIME_CLASS(CPatEditCurve));
}

// A new piece of the compound's kind: a polyline for ID_TOOL_POLYLINE, a curve otherwise, through the knots.
CPly* newPiece(bool curve, const CPointD& a, const CPointD& b)
{
    // When both points are the same, the first knot is the fixed start and the last one the rubber
    // band's free end, which OnMouseMove overwrites through SetLastKnot.
    CPly* piece = curve ? static_cast<CPly*>(new CPatEditCurve(a, b)) : new CPatEditPly(a, b);
    piece->SetColor(kPreviewColour);
    return piece;
}

// A copy of a piece in its own class, with its kind word and knots (the preview colour left out).
CPly* copyPiece(CPly* piece, WORD kind)
{
    CPly* copy = isCurve(piece) ? static_cast<CPly*>(new CPatEditCurve()) : new CPatEditPly();
    copy->SetKind(kind);
    for (int k = 0; k < piece->GetKnotCount(); ++k) {
        const CPointD knot = piece->GetKnot(k);
        copy->AppendKnot(&knot);
    }
    copy->ComputeBoundingBox();
    return copy;
}

// Relies on the tool ids from triangle to octagon being consecutive: ID_TOOL_TRIANGLE gives 0 + 3
// = 3 corners, ID_TOOL_OCTAGON gives 8. Tools outside that range give 0.
int cornersOf(int tool)
{
    return (tool >= ID_TOOL_TRIANGLE && tool <= ID_TOOL_OCTAGON) ? tool - ID_TOOL_TRIANGLE + 3 : 0;
}
} // namespace

void patEditSetMenuTexts(HMENU menu)
{
    if (!menu)
        return;
    cmdSetMenuItemText(menu, 4, TRUE, IDS_PATTERN_ZOOM);
    const UINT items[] = {kPatMenuDeleteNeedles, kPatMenuZoomIn, kPatMenuZoomOut, kPatMenuZoomFit};
    const UINT texts[] = {IDS_PATTERN_DELETE_ALL_NEEDLES, IDS_PATTERN_ZOOM_IN, IDS_PATTERN_ZOOM_OUT,
                          IDS_PATTERN_WHOLE};
    for (int i = 0; i < 4; ++i)
        cmdSetMenuItemText(menu, items[i], FALSE, texts[i]);
    // The zoom entries and their strings are paired by offset, so both sets of ids must stay
    // consecutive: kPatMenuZoom1 + 2 takes the string IDS_PATTERN_ZOOM_100 + 2.
    if (HMENU zoom = GetSubMenu(menu, 4))
        for (UINT id = kPatMenuZoom1; id <= kPatMenuZoom4; ++id)
            cmdSetMenuItemText(zoom, id, FALSE, IDS_PATTERN_ZOOM_100 + (id - kPatMenuZoom1));
}

// ---- Compound shapes ----

CPatEditCmd3DrawCompound::CPatEditCmd3DrawCompound(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd3(id, canvas, pattern), m_mode(id)
{
}

CPatEditCmd3DrawCompound::~CPatEditCmd3DrawCompound()
{
    if (m_pattern)
        m_pattern->ClearTempElements();
    ForgetShape();
}

// Drops the pointers only; the compound and its pieces belong to the temporary list, which is
// cleared first. Without this the next click would carry on with a deleted shape.
void CPatEditCmd3DrawCompound::ForgetShape()
{
    m_compound = nullptr;
    m_temp = nullptr;
}

// Other ids are ignored. The piece under way keeps its kind, which m_id holds; the next
// OnLButtonDown sees that m_id and m_mode differ and starts a new piece.
void CPatEditCmd3DrawCompound::SetDrawingMode(int mode)
{
    if (mode == ID_TOOL_POLYLINE || mode == ID_TOOL_CURVE)
        m_mode = mode;
}

// The first click starts the compound; each later one fixes the rubber band's end and adds a new
// free knot. With clicks at A, B and C in one mode the knots go A A, then A B B, then A B C C.
int CPatEditCmd3DrawCompound::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd3::OnLButtonDown(flags, point))
        return 0;
    if (!m_compound) {
        m_anchor = point;
        m_compound = new CPatEditCompound();
        m_compound->SetColor(kPreviewColour);
        CPly* piece = newPiece(m_mode == ID_TOOL_CURVE, m_anchor, m_anchor);
        m_id = m_mode;
        m_compound->GetMembers()->AddTail(piece);
        m_temp = piece;
        m_pattern->AddTempElement(m_compound);
        ShowStatus(&m_anchor, &m_anchor);
        return 0;
    }
    CPly* piece = static_cast<CPly*>(m_temp);
    const int n = piece->GetKnotCount();
    // Control limits the segment's direction as seen from the last fixed knot, n - 2, because knot
    // n - 1 is the free end.
    CPointD s = ctrlHeld(flags) ? patEditConstrain45(piece->GetKnot(n - 2), point) : point;
    // A snap found by the last mouse move wins over the Control constraint, so the shape ends
    // exactly on its first point.
    if (m_snap)
        s = m_compound->GetFirstPoint();
    piece->SetLastKnot(s);
    piece->AppendKnot(&s);
    if (m_id != m_mode) {
        // The piece ends here; one of the other kind starts at s.
        piece->RemoveLastKnot();
        CPly* next = nullptr;
        if (m_mode == ID_TOOL_POLYLINE) {
            next = newPiece(false, s, s);
        } else if (!isCurve(piece)) {
            // The polyline's last segment becomes the start of the curve.
            const CPointD r = piece->GetKnot(piece->GetKnotCount() - 2);
            // From knots A B s the removal leaves A B, and the curve starts with B s. A polyline
            // of only A s has nothing to show without its one segment, so RemoveLastKnot returns
            // false and the piece goes altogether.
            if (!piece->RemoveLastKnot()) {
                CDudList* members = m_compound->GetMembers();
                members->RemoveAtPos(members->FindPos(piece));
                delete piece;
            }
            next = newPiece(true, r, s);
            next->AppendKnot(&s);
        } else {
            next = newPiece(true, s, s);
        }
        m_id = m_mode;
        m_compound->GetMembers()->AddTail(next);
        m_temp = next;
    }
    ShowStatus(&point, &point);
    return 0;
}

int CPatEditCmd3DrawCompound::OnMouseMove(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd::OnMouseMove(flags, point))
        return 0;
    CPly* piece = static_cast<CPly*>(m_temp);
    // Without two knots the segment has no fixed start, and the index n - 2 used below would be
    // negative.
    if (!m_compound || !piece || piece->GetKnotCount() < 2)
        return 0;
    const int n = piece->GetKnotCount();
    const CPointD r = ctrlHeld(flags) ? patEditConstrain45(piece->GetKnot(n - 2), point) : point;
    piece->SetLastKnot(r);
    const CPointD first = m_compound->GetFirstPoint();
    double pixels = 0.0;
    // The distance is the larger of the horizontal and vertical gaps in pixels, so the catch area
    // keeps its size on screen at any zoom. Gaps of 2 and 1 pixels snap, gaps of 3 and 0 do not.
    if (m_canvas) {
        const CPoint a = m_canvas->DesignToDevice(first);
        const CPoint b = m_canvas->DesignToDevice(r);
        pixels = std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
    } else {
        // Without a window the same measure from the screen scale and the zoom.
        pixels = std::max(std::fabs(first.x - r.x), std::fabs(first.y - r.y)) *
                 CPatEditDesignWnd::ScreenScale() * m_pattern->m_dZoom;
    }
    // The preview stays at the pointer; it is the next click that puts the point onto the start.
    m_snap = pixels <= kSnapPixels ? 1 : 0;
    SendToCanvas(kPatMsgRedrawWork);
    ShowStatus(&point, &point);
    return 0;
}

// Trims the temporary shape, lets CreateElements copy it into the pattern and only then clears it,
// since the copy reads from it.
void CPatEditCmd3DrawCompound::Finish(const CPointD& point)
{
    CDudList* members = m_compound->GetMembers();
    CPly* piece = static_cast<CPly*>(m_temp);
    // The free end is not a clicked point, so it is removed. A false result means the piece is too
    // short to keep, and it leaves the list before it is deleted.
    if (piece && !piece->RemoveLastKnot()) {
        members->RemoveAtPos(members->FindPos(piece));
        delete piece;
    }
    if (m_snap && members->GetCount() == 1) {
        // A one-piece shape closed on its start: the repeated first point goes.
        CPly* only = static_cast<CPly*>(members->GetHead());
        // A double-click on the start leaves A B C A here; with the closed bit set the final A is
        // dropped and A B C remains.
        only->SetKind(only->GetKind() | kClosed);
        only->RemoveLastKnot();
    }
    // Needed on the compound in both cases: CreateElements gives a single piece the compound's
    // kind, while in a shape of several pieces the pieces keep their own kinds and knots.
    if (m_snap)
        m_compound->SetKind(m_compound->GetKind() | kClosed);
    CreateElements(m_compound);
    m_pattern->ClearTempElements();
    ForgetShape();
    m_snap = 0;
    SendToCanvas(kPatMsgRedrawWork);
    ShowStatus(&point, nullptr);
}

// The first press of a double-click has already gone through OnLButtonDown, which fixed the point
// and added another free knot. Finish removes that knot again.
int CPatEditCmd3DrawCompound::OnLButtonDblClk(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd::OnLButtonDblClk(flags, point))
        return 0;
    if (m_compound)
        Finish(point);
    return 0;
}

void CPatEditCmd3DrawCompound::CreateElements(CPatEditCompound* compound)
{
    CDudList* members = compound ? compound->GetMembers() : nullptr;
    // A finish before a second point leaves no piece: nothing is made and no step recorded.
    if (!m_pattern || !members || members->GetCount() == 0)
        return;
    // Commit must come before AddElement, so that the undo step holds the pattern without the new
    // shape.
    Commit();
    CElement* made = nullptr;
    if (members->GetCount() == 1) {
        made = copyPiece(static_cast<CPly*>(members->GetHead()), compound->GetKind());
    } else {
        CPatEditCompound* shape = new CPatEditCompound();
        shape->SetKind(compound->GetKind());
        for (POSITION pos = members->GetHeadPosition(); pos;) {
            CElement* member = static_cast<CElement*>(members->GetNext(pos));
            if (member && (member->IsKindOf(RUNTIME_CLASS(CPatEditPly)) || isCurve(member)))
                shape->GetMembers()->AddTail(copyPiece(static_cast<CPly*>(member), member->GetKind()));
        }
        shape->ComputeBoundingBox();
        made = shape;
    }
    m_pattern->AddElement(made);
    OnElementCreated(made);
    SendToCanvas(kPatMsgRenderPattern);
}

int CPatEditCmd3DrawCompound::OnKey(UINT virtualKey, UINT keyFlags)
{
    if (!CPatEditCmd3::OnKey(virtualKey, keyFlags))
        return 0;
    switch (virtualKey) {
    case VK_RETURN:
        if (m_compound)
            Finish(m_compound->GetLastPoint());
        return 0;
    case VK_BACK: {
        if (!m_compound)
            return 0;
        CPly* piece = static_cast<CPly*>(m_temp);
        CDudList* members = m_compound->GetMembers();
        const int n = piece ? piece->GetKnotCount() : 0;
        // With knots A B C P, where P follows the pointer, P is copied over C and the last knot is
        // dropped, leaving A B P.
        if (n > 2) {
            // The last clicked point goes; the rubber band stays at the pointer.
            piece->SetKnot(n - 2, piece->GetKnot(n - 1));
            piece->RemoveLastKnot();
        } else {
            if (piece) {
                members->RemoveAtPos(members->FindPos(piece));
                delete piece;
            }
            if (members->GetCount() == 0) {
                m_pattern->ClearTempElements();
                ForgetShape();
            } else {
                // The piece before becomes the current one and its last knot the free end again.
                // m_id must follow its class, or the next click would misjudge whether the kind
                // changes.
                m_temp = static_cast<CElement*>(members->GetTail());
                m_id = isCurve(m_temp) ? ID_TOOL_CURVE : ID_TOOL_POLYLINE;
            }
        }
        SendToCanvas(kPatMsgRedrawWork);
        return 0;
    }
    case VK_F4:
        m_mode = m_mode != ID_TOOL_CURVE ? ID_TOOL_CURVE : ID_TOOL_POLYLINE;
        if (m_canvas)
            m_canvas->SendToDialog(kPatMsgDrawMode, static_cast<WPARAM>(m_mode), 0);
        return 0;
    default:
        return 1;
    }
}

int CPatEditCmd3DrawCompound::OnRButton(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd::OnRButton(flags, point))
        return 0;
    CMenu menu;
    if (!m_canvas || !menu.LoadMenu(IDR_EDITOR_MENU))
        return 0;
    CMenu* popup = menu.GetSubMenu(1);
    if (!popup)
        return 0;
    patEditSetMenuTexts(popup->m_hMenu);
    // While a shape is being drawn the menu offers the other kind: with a curve under way the item
    // shows the polyline text.
    if (m_temp) {
        char text[256];
        LoadStringBuf(isCurve(m_temp) ? IDS_MENU_POLYLINE : IDS_MENU_CURVE, text, sizeof text);
        popup->AppendMenu(MF_SEPARATOR);
        popup->AppendMenu(MF_STRING, kPatMenuClose, text);
    }
    if (m_pattern->GetNeedleCount() <= 0)
        popup->EnableMenuItem(kPatMenuDeleteNeedles, MF_BYCOMMAND | MF_GRAYED);
    // TrackPopupMenu wants screen coordinates, so the design point goes to client pixels and then
    // to the screen. The chosen command is sent to the canvas window.
    CPoint at = m_canvas->DesignToDevice(point);
    ClientToScreen(m_canvas->GetSafeHwnd(), &at);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, m_canvas);
    return 0;
}

int CPatEditCmd3DrawCompound::FormatStatus(const CPointD* point, const void* extra, CString& first,
                                           CString& second)
{
    // The second text measures the segment being drawn, from its start.
    CPly* piece = static_cast<CPly*>(m_temp);
    CPointD start = m_anchor;
    if (piece && piece->GetKnotCount() >= 2)
        start = piece->GetKnot(piece->GetKnotCount() - 2);
    return FormatWithOffset(point, static_cast<const CPointD*>(extra), first, second, &start);
}

// ---- Arcs through three points ----

CPatEditCmd3DrawArc::CPatEditCmd3DrawArc(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd3(id, canvas, pattern)
{
}

// The state of m_temp tells which point is being set: null for the first, a polyline for the
// second, an arc for the third.
int CPatEditCmd3DrawArc::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd3::OnLButtonDown(flags, point))
        return 0;
    if (!m_temp) {
        m_anchor = point;
        m_temp = newPiece(false, m_anchor, m_anchor);
        m_pattern->AddTempElement(m_temp);
        ShowStatus(&m_anchor, &m_anchor);
        return 0;
    }
    // Asked before the list is cleared, because clearing it gets rid of the element m_temp points
    // to.
    const bool arc = m_temp->IsKindOf(RUNTIME_CLASS(CPatEditArc));
    m_pattern->ClearTempElements();
    m_temp = nullptr;
    if (arc) {
        m_third = point;
        CreateArc(m_anchor, m_second, m_third);
        ShowStatus(&point, nullptr);
        return 0;
    }
    m_second = point;
    // The third knot, a copy of the second, sets this band apart from the two-knot band of the
    // first click, and OnMouseMove goes by that count.
    CPly* band = new CPatEditPly(m_anchor, m_second, m_second);
    band->SetColor(kPreviewColour);
    m_temp = band;
    m_pattern->AddTempElement(m_temp);
    ShowStatus(&point, &point);
    return 0;
}

int CPatEditCmd3DrawArc::OnMouseMove(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd::OnMouseMove(flags, point) || !m_temp)
        return 0;
    if (m_temp->IsKindOf(RUNTIME_CLASS(CPatEditArc))) {
        m_temp->SetLastKnot(point);
        m_temp->UpdateGeometry();
    } else if (m_temp->GetKnotCount() == 2) {
        m_temp->SetLastKnot(point);
    } else {
        // Three knots mean that the first two points are fixed. The first move after that swaps
        // the polyline for an arc, which later moves only reshape.
        m_pattern->ClearTempElements();
        m_temp = new CPatEditArc(m_anchor, m_second, point);
        m_temp->SetColor(kPreviewColour);
        m_pattern->AddTempElement(m_temp);
    }
    SendToCanvas(kPatMsgRedrawWork);
    ShowStatus(&point, &point);
    return 0;
}

int CPatEditCmd3DrawArc::OnKey(UINT virtualKey, UINT keyFlags)
{
    // Enter acts as the third click, at the arc's current end. It needs an arc under way;
    // otherwise the key goes to the base class.
    if (virtualKey == VK_RETURN && m_temp && m_temp->IsKindOf(RUNTIME_CLASS(CPatEditArc))) {
        OnLButtonDown(0, m_temp->GetLastPoint());
        return 0;
    }
    return CPatEditCmd3::OnKey(virtualKey, keyFlags);
}

int CPatEditCmd3DrawArc::FormatStatus(const CPointD* point, const void* extra, CString& first,
                                      CString& second)
{
    return FormatWithOffset(point, static_cast<const CPointD*>(extra), first, second);
}

void CPatEditCmd3DrawArc::CreateArc(const CPointD& start, const CPointD& middle, const CPointD& end)
{
    if (!m_pattern)
        return;
    Commit();
    CPatEditArc* arc = new CPatEditArc(start, middle, end);
    m_pattern->AddElement(arc);
    OnElementCreated(arc);
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
}

// ---- Two-corner shapes ----

CPatEditCmd3DrawBase::CPatEditCmd3DrawBase(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd3(id, canvas, pattern)
{
}

// The second click makes the shape from both corners. The first builds a band with its final
// number of knots, all on the anchor, so that OnMouseMove only has to move them.
int CPatEditCmd3DrawBase::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd3::OnLButtonDown(flags, point))
        return 0;
    if (m_temp) {
        m_pattern->ClearTempElements();
        m_temp = nullptr;
        m_second = ctrlHeld(flags) ? patEditConstrainSquare(m_anchor, point) : point;
        CreateElement(m_anchor, m_second, ctrlHeld(flags) ? 1 : 0);
        ShowStatus(&point, nullptr);
        return 0;
    }
    m_anchor = point;
    m_second = point;
    if (m_id == ID_TOOL_ELLIPSE || m_id == ID_TOOL_CIRCLE) {
        m_temp = new CPatEditEllipse(m_anchor, m_anchor);
    } else {
        const int n = (m_id == ID_TOOL_RECTANGLE || m_id == ID_TOOL_SQUARE) ? 4 : cornersOf(m_id);
        CPatEditPly* band = new CPatEditPly();
        for (int k = 0; k < n; ++k)
            band->AppendKnot(&m_anchor);
        band->SetKind(band->GetKind() | kClosed);
        m_temp = band;
    }
    m_temp->SetColor(kPreviewColour);
    m_temp->ComputeBoundingBox();
    m_pattern->AddTempElement(m_temp);
    ShowStatus(&m_anchor, &m_anchor);
    return 0;
}

int CPatEditCmd3DrawBase::OnMouseMove(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd::OnMouseMove(flags, point) || !m_temp)
        return 0;
    m_second = ctrlHeld(flags) ? patEditConstrainSquare(m_anchor, point) : point;
    const CPointD a = m_anchor;
    if (m_id == ID_TOOL_ELLIPSE || m_id == ID_TOOL_CIRCLE) {
        const CPointD b = m_id == ID_TOOL_CIRCLE ? patEditConstrainSquare(a, m_second) : m_second;
        m_temp->SetBoundingBox(a, b);
        m_temp->SnapToBox();
    } else {
        CPointD c = m_second;
        if (m_id == ID_TOOL_SQUARE)
            c = patEditConstrainSquare(a, m_second);
        if (m_id == ID_TOOL_RECTANGLE || m_id == ID_TOOL_SQUARE) {
            // Knot 0 stays on the anchor. For an anchor of (0, 0) and an opposite corner of (4, 3)
            // the others become (0, 3), (4, 3) and (4, 0), the same order as in CreateElement.
            m_temp->SetKnot(1, CPointD(a.x, c.y));
            m_temp->SetKnot(2, c);
            m_temp->SetKnot(3, CPointD(c.x, a.y));
        } else {
            // Eight is the largest count cornersOf returns. When patEditPolygonPoints fails, the
            // band keeps its former corners.
            CPointD corners[8];
            const int n = cornersOf(m_id);
            if (patEditPolygonPoints(a, m_second, n, corners, ctrlHeld(flags) ? 1 : 0))
                for (int k = 0; k < n; ++k)
                    m_temp->SetKnot(k, corners[k]);
        }
        m_temp->ComputeBoundingBox();
    }
    SendToCanvas(kPatMsgRedrawWork);
    ShowStatus(&point, &m_second);
    return 0;
}

int CPatEditCmd3DrawBase::OnKey(UINT virtualKey, UINT keyFlags)
{
    // Enter acts as the second click, at the corner that the last mouse move left in m_second.
    if (virtualKey == VK_RETURN && m_temp) {
        OnLButtonDown(0, m_second);
        return 0;
    }
    return CPatEditCmd3::OnKey(virtualKey, keyFlags);
}

int CPatEditCmd3DrawBase::FormatStatus(const CPointD* point, const void* extra, CString& first,
                                       CString& second)
{
    return FormatWithOffset(point, static_cast<const CPointD*>(extra), first, second);
}

// Works from the two corners alone, not from the band, which is already gone when OnLButtonDown
// calls this.
void CPatEditCmd3DrawBase::CreateElement(const CPointD& first, const CPointD& second, int ctrl)
{
    if (!m_pattern)
        return;
    CElement* made = nullptr;
    if (m_id == ID_TOOL_ELLIPSE) {
        made = new CPatEditEllipse(first, second);
    } else if (m_id == ID_TOOL_CIRCLE) {
        made = new CPatEditEllipse(first, patEditConstrainSquare(first, second));
    } else {
        CPointD corners[8];
        int n = 0;
        if (m_id == ID_TOOL_RECTANGLE || m_id == ID_TOOL_SQUARE) {
            const CPointD c = m_id == ID_TOOL_SQUARE ? patEditConstrainSquare(first, second) : second;
            corners[0] = first;
            corners[1] = CPointD(first.x, c.y);
            corners[2] = c;
            corners[3] = CPointD(c.x, first.y);
            n = 4;
        } else {
            n = cornersOf(m_id);
            // Returning here, before Commit, leaves neither an undo step nor an element behind.
            if (!patEditPolygonPoints(first, second, n, corners, n == 6 ? ctrl : 0))
                return;
        }
        CPatEditPly* ply = new CPatEditPly(corners, n);
        ply->SetKind(ply->GetKind() | kClosed);
        made = ply;
    }
    Commit();
    made->ComputeBoundingBox();
    m_pattern->AddElement(made);
    OnElementCreated(made);
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
}
