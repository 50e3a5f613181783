/*
 * Bends one lettering into a four-sided outline that the user drags. BeginShape takes the selected
 * lettering out of the document, puts the outline in its place and shows a warped clone as
 * feedback. Changes to the outline refill the shared grids through UpdateGrids, and WarpLettering
 * then maps the clone's undistorted glyphs through them, so grids must be current before a warp.
 * Spacing and alignment change the glyph positions instead. OnFinish puts the clone into the
 * document with its stitch objects made again; OnCancelStep or the destructor puts the old
 * lettering back.
 */
#include "letteringtool/fontshapebox.h"

#include <algorithm>
#include <cmath>

#include "Zuvo/docview/cmdmoveknot.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/ply.h"
#include "elements/plygon.h"
#include "interfacetool/tbstitch.h"
#include "lettering/characters.h"
#include "lettering/fontstitch.h"
#include "lettering/rows.h"
#include "lettering/tbfontvalues.h"
#include "letteringtool/fontedit.h"
#include "platform/debuglog.h"
#include "platform/mfc/menu.h"

// The serial macro creates objects through the default constructor, so init() alone has to leave
// the members in a state that the destructor can handle.
IMPLEMENT_SERIAL(CCmd3FontShapeBox, CCmd3, 1)

namespace
{
// Goes into both step and the lettering's m_nShapeMode; OnFinish compares the two to see whether
// the lettering already has this shape.
const int kShapeBox = 1;
// Command id under which a knot drag reports to OnCommand. The value sent with it is the knot
// number, or kKnotDragOver once the drag has ended.
const UINT kKnotStep = 1084;
const LONG_PTR kKnotDragOver = -10;
// Stands in lastEditClass while the whole lettering is being moved. It lies outside the classes 0
// to 3, so UpdateGrids ignores knot numbers meanwhile.
const int kMoveMarker = 10;
const UINT kMoveColour = 247;
// Reach of a mouse hit in device pixels, for the handles as well as for the letters, so it does
// not depend on the zoom.
const int kPickPixels = 4;
const int kLetterRepaintPixels = 17;
const double kHandleOffsetPixels = 9.8;
const double kNoDistance = 100000.0;
const WORD kSideFlags = 0x0400 | 0x0800; // no group selection marks, the alternative pen
const WORD kThroughKnots = 0x0004;       // a curve through its knots; the sides are B-splines
// Handle cursors by handle (1 move, 2 origin, 3 stretch, 4 rotate).
const int kHandleCursors[5] = {0, IDC_CURSOR_MOVE, IDC_CURSOR_ORIGIN, IDC_CURSOR_SIZE_NESW,
                               IDC_CURSOR_ROTATE};
// A blank width read through an archive is not stored: it is recomputed before re-spacing.
const double kUnsetBlankWidth = 0.005;

CPointD lerp(const CPointD& p, const CPointD& q, double f)
{
    return p + (q - p) * f;
}

CEleRow* asRow(CObject* o)
{
    return o != NULL ? DYNAMIC_DOWNCAST(CEleRow, o) : NULL;
}

// The side element's points that the samples are read from: a curve's generated points, a
// polyline's knots.
bool isCurve(CElement* e)
{
    return e != NULL && e->IsKindOf(RUNTIME_CLASS(CCurve));
}

// Knots of a side element (a copy into the vector); empty for anything without knots.
std::vector<CPointD> knotsOf(CElement* e)
{
    std::vector<CPointD> out;
    CPly* ply = e != NULL ? DYNAMIC_DOWNCAST(CPly, e) : NULL;
    if (ply == NULL || ply->GetKnotArray() == NULL)
        return out;
    out.assign(ply->GetKnotArray(), ply->GetKnotArray() + ply->GetKnotCount());
    return out;
}

// SetKnots is handed a new array that is not released here. Geometry and bounding box are rebuilt
// afterwards because they depend on the knots. An empty vector leaves the element as it was.
void setKnots(CElement* e, const std::vector<CPointD>& k)
{
    CPly* ply = e != NULL ? DYNAMIC_DOWNCAST(CPly, e) : NULL;
    if (ply == NULL || k.empty())
        return;
    CPointD* array = new CPointD[k.size()];
    for (size_t i = 0; i < k.size(); i++)
        array[i] = k[i];
    ply->SetKnots((int)k.size(), array);
    ply->UpdateGeometry();
    ply->ComputeBoundingBox();
}

// The parameters of a reference curve of evenly spaced knots from (0, 0) to (entries - 1, 0).
void referenceTable(int knots, double* table, int entries)
{
    // Needs at least two knots, since their spacing divides by knots - 1. With 5 knots and 101
    // entries they would stand at x = 0, 25, 50, 75 and 100.
    CCurve reference;
    // MakeSide clears the same bit, so the reference generates its points in the same way as the
    // sides that its table is used for.
    reference.SetKind(reference.GetKind() & ~kThroughKnots);
    std::vector<CPointD> k;
    for (int i = 0; i < knots; i++)
        k.push_back(CPointD((entries - 1) * (double)i / (knots - 1), 0.0));
    setKnots(&reference, k);
    for (int i = 0; i < entries; i++)
        table[i] = 0.0;
    boxParamTable(reference.GetGeneratedPoints(), reference.GetGeneratedCount(), table, entries);
}

HCURSOR loadAppCursor(int id)
{
    return LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

CTBStitch* stitchBar()
{
    CMainFrame* main = GetMainFrame();
    return main != NULL ? main->GetStitchToolBar() : NULL;
}

// Null when the bar shows the values of some other stitch type, so callers have to test the
// result.
CTBValues_FontShape* letteringValues(CTBStitch* bar)
{
    return bar != NULL ? dynamic_cast<CTBValues_FontShape*>(bar->GetValues()) : NULL;
}

// The flag works in reverse: a set bit switches kerning off.
bool kerningOn(CEleCharGrp* lettering)
{
    return (lettering->GetKind() & LETTERKIND_NO_KERNING) == 0;
}

// The letters of a lettering; an empty vector without any.
std::vector<CEleChar*> lettersOf(CDudList* list)
{
    // The entries are cast without a check, so the list may hold nothing but letters. The list
    // itself stays with the caller.
    std::vector<CEleChar*> out;
    for (POSITION pos = list != NULL ? list->GetHeadPosition() : NULL; pos != NULL;)
        out.push_back((CEleChar*)list->GetNext(pos));
    return out;
}

// With entries true the elements are deleted too, as for the cloned handles; with false only the
// list goes, as for letters that belong to a lettering. The pointer is taken by reference and
// cleared, so a second call does nothing.
void deleteList(CDudList*& list, bool entries)
{
    if (list == NULL)
        return;
    if (entries)
        list->DeleteAll();
    else
        list->RemoveAll();
    delete list;
    list = NULL;
}

double glyphWidth(CEleChar* c)
{
    CRectD* box = c->HasPlacement() ? c->GetStdChar()->GetBoundingBox() : NULL;
    return box != NULL ? box->Width() : 0.0;
}

// The member rows of a lettering: the lettering itself for a row.
std::vector<CEleRow*> rowsOf(CEleCharGrp* lettering)
{
    // Members that are not rows, such as letters placed directly in the lettering, are left out.
    std::vector<CEleRow*> rows;
    if (CEleRow* row = asRow(lettering)) {
        rows.push_back(row);
        return rows;
    }
    CDudList* members = lettering->GetMemberList();
    for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;)
        if (CEleRow* row = asRow(members->GetNext(pos)))
            rows.push_back(row);
    return rows;
}

void recomputeBlankWidth(CEleCharGrp* lettering)
{
    if (lettering->m_dBlankWidth <= kUnsetBlankWidth)
        lettering->ComputeBlankWidth();
}
} // namespace

// ---- Construction ----

void CCmd3FontShapeBox::init()
{
    step = kShapeBox;
    letters = NULL;
    // 2 is the alignment that stretches rows to the widest one. The menu adds 1 to the value,
    // which gives the fourth of its alignment texts.
    alignment = 2;
    oldLettering = NULL;
    boxOutline = NULL;
    gridSource = NULL;
    workingCopy = NULL;
    for (int i = 0; i < kWarpSize; i++)
        table5[i] = table3[i] = 0.0;
    // Holds the class of the last dragged knot, from which the next grid update is chosen, or
    // kMoveMarker during a move.
    lastEditClass = 0;
    // Cleared by edits of the letters or the outline. OnFinish leaves a lettering as it was when
    // this is still set and the shape mode already matches.
    unchanged = 1;
    knotDragCmd = NULL;
    // Kinds 0 and 1 are curves with five and three knots a side, 2 and 3 are polylines with five
    // and three.
    guideKind = 0;
    savedBarGroup = 0;
    savedBarType = 0;
    moveFeedback = NULL;
    handles = NULL;
    hoverCursor = NULL;
    savedCursor = NULL;
    letterEdit = NULL;
    hoveredHandle = 0;
    builtOnLettering = 0;
}

CCmd3FontShapeBox::CCmd3FontShapeBox()
{
    init();
}

CCmd3FontShapeBox::CCmd3FontShapeBox(CZuvoView* owner) : CCmd3(owner)
{
    init();
    // Cursor and bar selection are noted before the lettering bar replaces them; the destructor
    // restores them from here.
    savedCursor = GetCursor();
    CMainFrame* main = GetMainFrame();
    if (CTBStitch* bar = stitchBar()) {
        savedBarGroup = bar->GetGroupId();
        savedBarType = bar->GetTypeId();
        main->ShowLetteringBar();
        main->FillOptionBar(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_SHAPE, NULL);
    }
    if (view != NULL) {
        view->SetViewFlags(1);
        // While the command runs, the document can hold the outline in place of the lettering. The
        // destructor switches background saving on again.
        if (CZuvoDoc* doc = view->GetDocument())
            doc->EnableBackgroundSave(false);
    }
}

// Works on a lettering that stays with its owner, for use with ReapplyShape. No document element
// is replaced, and the destructor leaves the lettering alone.
CCmd3FontShapeBox::CCmd3FontShapeBox(CEleCharGrp* lettering)
{
    init();
    workingCopy = lettering;
    builtOnLettering = 1;
}

CCmd3FontShapeBox::~CCmd3FontShapeBox()
{
    // The edit was given the letters list, so it has to go before that list is deleted. Cancelling
    // keeps its deletion from committing a half-done change.
    CancelLetterEdit();
    if (builtOnLettering) {
        // The lettering is its owner's; only the command's own objects go.
        delete boxOutline;
        deleteList(letters, false);
        deleteList(handles, true);
        return;
    }
    // A knot drag still running hands its copy over first (it reports the end of the drag), so
    // that the outline in the document is the one put back below.
    if (view != NULL && view->GetHandleCmd() != NULL)
        view->DeleteCommands(4);
    CZuvoDoc* doc = Document();
    if (doc != NULL)
        doc->EnableBackgroundSave(true);
    if (view != NULL) {
        ClearSecondFeedbackList();
        ClearFeedbackList();
    }
    if (moveFeedback != NULL) {
        delete moveFeedback;
        moveFeedback = NULL;
        // Capture is given up only if the view still holds it, as another window may have taken it
        // in the meantime.
        if (view != NULL && view->m_hWnd != NULL && GetCapture() == view->m_hWnd)
            ReleaseCapture();
    }
    CMainFrame* main = GetMainFrame();
    CTBStitch* bar = stitchBar();
    // A bar that has moved on to another page keeps that page. stitchBar() returns a bar only when
    // there is a main frame, so main needs no test of its own.
    if (savedBarGroup != 0 && bar != NULL && main->IsWindowVisible() &&
        bar->GetGroupId() == ID_STITCH_GROUP_LETTERING && bar->GetTypeId() == ID_STITCH_LETTERING_SHAPE) {
        int group = CTBStitch::GroupIndexOf(savedBarGroup);
        main->CreateTBStitch(group, CTBStitch::TypeIndexOf(group, savedBarType), 0);
    }
    if (view != NULL && savedCursor != NULL)
        view->SetViewCursor(savedCursor);
    if (oldLettering != NULL && doc != NULL) {
        // Neither finished nor cancelled: the lettering goes back where the outline stands.
        CDudList* old = oldLettering->GetCharacters();
        for (CEleChar* c : lettersOf(old))
            c->SetShowOutline(FALSE);
        deleteList(old, false);
        // The selection is emptied first because putBack marks the old lettering as selected;
        // RebuildSelection then collects it.
        doc->DeselectAll();
        putBack(doc);
        oldLettering = NULL;
        doc->RebuildSelection();
    }
    // Comes after putBack, which needs the outline to find the lettering's place in the element
    // list.
    DiscardWork();
    deleteList(handles, true);
    if (view != NULL) {
        view->SetViewFlags(0);
        InvalidateView();
    }
}

// If the outline is not in the list, or cannot be replaced, the lettering is appended at the end,
// so it is not lost. The outline is not deleted here; that stays with the caller.
void CCmd3FontShapeBox::putBack(CZuvoDoc* doc)
{
    // The old lettering takes the outline's place in the element list, selected.
    oldLettering->SetSelected(TRUE);
    CDudList* elements = doc->GetEleList();
    if (boxOutline == NULL || elements->Find(boxOutline) == NULL ||
        elements->ReplaceElement(boxOutline, oldLettering) == NULL)
        elements->AddTail(oldLettering);
}

CZuvoDoc* CCmd3FontShapeBox::Document()
{
    return view != NULL ? view->GetDocument() : NULL;
}

void CCmd3FontShapeBox::InvalidateView()
{
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

// The warp maps from this frame, so a lettering whose frame is too narrow or too low is turned
// down before anything is built on it.
bool CCmd3FontShapeBox::HasUsableFrame(CEleCharGrp* lettering)
{
    return lettering != NULL && boxWarpUsable(lettering->m_frame.Width(), lettering->m_frame.Height());
}

// ---- Engine: outline ----

CPly* CCmd3FontShapeBox::EnvelopeOf(CEleCharGrp* lettering)
{
    if (lettering == NULL)
        return NULL;
    CPly* envelope = lettering->GetEnvelope();
    // An envelope has four knots a side with each corner stored once: side s starts at knot 4s and
    // ends on the first knot of the next side. Another count, or a knot that is infinite or not a
    // number, has it built again from the lettering.
    bool usable = envelope != NULL && envelope->GetKnotCount() == 16 && envelope->GetKnotArray() != NULL;
    for (int i = 0; usable && i < 16; i++) {
        CPointD k = envelope->GetKnotArray()[i];
        usable = std::isfinite(k.x) && std::isfinite(k.y);
    }
    if (!usable) {
        lettering->BuildEnvelope();
        envelope = lettering->GetEnvelope();
    }
    // Checked once more after rebuilding, since callers index 16 knots without asking again.
    return envelope != NULL && envelope->GetKnotCount() == 16 ? envelope : NULL;
}

// The knots are copied, and the new side belongs to the caller, which adds it to an outline.
CElement* CCmd3FontShapeBox::MakeSide(const CPointD* knots, int n, bool polyline)
{
    CPly* side = polyline ? new CPly : new CCurve;
    side->SetKind(side->GetKind() & ~kThroughKnots);
    setKnots(side, std::vector<CPointD>(knots, knots + n));
    return side;
}

// Cuts the envelope into four sides in the order bottom, right, top, left. An outline already in
// boxOutline is overwritten without being deleted, so callers clear it first; they recognise
// failure by boxOutline still being null.
void CCmd3FontShapeBox::BuildGuides()
{
    CPly* envelope = EnvelopeOf(workingCopy);
    if (envelope == NULL)
        return;
    CPointD* e = envelope->GetKnotArray();
    // The straightening writes into the working copy's own envelope, not just into the outline
    // made from it.
    if (workingCopy->m_nShapeMode == 2) {
        // A diamond's bottom and top come back as straight lines.
        boxStraighten(e, 5);
        CPointD top[5] = {e[8], e[9], e[10], e[11], e[12]};
        boxStraighten(top, 5);
        // The corners e[8] and e[12] are not written; just the three knots between them are copied
        // back.
        for (int i = 1; i < 4; i++)
            e[8 + i] = top[i];
    }
    CClsCompound* outline = new CClsCompound;
    bool five = IsFiveKnotKind();
    for (int s = 0; s < 4; s++) {
        // The last side takes knots 12 to 15 and then 16 % 16 = 0, which closes the outline at the
        // first corner.
        CPointD k[5];
        for (int i = 0; i < 5; i++)
            k[i] = e[(4 * s + i) % 16];
        // With three knots a side, both corners and the middle knot are kept and the quarter knots
        // dropped.
        CPointD three[3] = {k[0], k[2], k[4]};
        outline->AddMember(MakeSide(five ? k : three, five ? 5 : 3, guideKind >= 2));
    }
    outline->SetFlags(outline->GetFlags() | kSideFlags);
    outline->ComputeBoundingBox();
    outline->SetColor(0);
    boxOutline = outline;
}

// Side i of the outline in force: the knot tool's copy while a drag has set gridSource, otherwise
// boxOutline. Index 0 is the bottom, 1 the right, 2 the top and 3 the left side. The result is
// null if the source is not a group.
CElement* CCmd3FontShapeBox::GridPiece(int i)
{
    CElement* source = gridSource != NULL ? gridSource : boxOutline;
    CEleGroup* group = source != NULL ? DYNAMIC_DOWNCAST(CEleGroup, source) : NULL;
    CDudList* members = group != NULL ? group->GetMemberList() : NULL;
    return members != NULL ? (CElement*)members->GetAtIndex(i) : NULL;
}

// Both tables have to be filled before the first sampling of curve sides, since SampleSide reads
// them without checking.
void CCmd3FontShapeBox::BuildParamTable5()
{
    referenceTable(5, table5, kWarpSize);
}

void CCmd3FontShapeBox::BuildParamTable3()
{
    referenceTable(3, table3, kWarpSize);
}

// Reads a curve of kind 0 or 1 at its generated points and anything else at its knots. A missing
// side leaves the samples in out as they were.
void CCmd3FontShapeBox::SampleSide(CElement* side, CPointD* out, int direction)
{
    if (side == NULL)
        return;
    CCurve* curve = isCurve(side) ? (CCurve*)side : NULL;
    if (curve != NULL && (guideKind == 0 || guideKind == 1)) {
        // The tables hold parameters for the point count of a B-spline side; a side with another
        // count (a curve through its knots) is sampled evenly over the points it has.
        int expected = guideKind == 0 ? 61 : 31;
        int n = curve->GetGeneratedCount();
        const double* table = n == expected ? (guideKind == 0 ? table5 : table3) : NULL;
        boxSampleSidePairs(curve->GetGeneratedPoints(), n, table, direction, out);
        return;
    }
    std::vector<CPointD> k = knotsOf(side);
    boxSampleSide(k.data(), (int)k.size(), NULL, direction, out);
}

// pairs is 1 for bottom and top, 2 for right and left, and 0 for both pairs. The sides run around
// the outline, so top and left are read backwards; their samples then run the same way as those of
// the side opposite.
void CCmd3FontShapeBox::SampleAllSides(int pairs)
{
    if (pairs != 2) {
        SampleSide(GridPiece(0), grids.bottom, 1);
        SampleSide(GridPiece(2), grids.top, -1);
    }
    if (pairs != 1) {
        SampleSide(GridPiece(1), grids.right, 1);
        SampleSide(GridPiece(3), grids.left, -1);
    }
}

// The ends of the bottom and top sides are already the four corners, so the left and right sides
// are not asked.
void CCmd3FontShapeBox::BuildCornerGrid()
{
    CElement* bottom = GridPiece(0);
    CElement* top = GridPiece(2);
    if (bottom == NULL || top == NULL)
        return;
    boxCornerGrid(&grids, bottom->GetFirstPoint(), bottom->GetLastPoint(), top->GetFirstPoint(),
                  top->GetLastPoint());
}

// Accepts corner handles and ignores the rest. With five knots a side, handle 8 is corner 8 / 4 =
// 2, which joins pieces 1 and 2, the right side and the top; with three knots the same corner is
// handle 4.
void CCmd3FontShapeBox::StraightenAtCorner(int handle)
{
    int perSide = IsFiveKnotKind() ? 4 : 2;
    if (handle < 0 || handle >= 4 * perSide || handle % perSide != 0)
        return;
    // Corner c joins piece c - 1 (before it, counter-clockwise) and piece c.
    int corner = handle / perSide;
    int pieces[2] = {(corner + 3) % 4, corner};
    for (int p : pieces) {
        CElement* piece = GridPiece(p);
        std::vector<CPointD> k = knotsOf(piece);
        if (k.size() < 3)
            continue;
        boxStraighten(k.data(), (int)k.size());
        // knotsOf returned knots, so the piece is a CPly with an array and the cast cannot fail
        // here. The knots are overwritten in place, which is why the geometry is rebuilt below.
        CPly* ply = DYNAMIC_DOWNCAST(CPly, piece);
        for (size_t i = 0; i < k.size(); i++)
            ply->GetKnotArray()[i] = k[i];
        piece->UpdateGeometry();
        piece->ComputeBoundingBox();
    }
}

void CCmd3FontShapeBox::StoreShapeKind()
{
    if (workingCopy != NULL)
        workingCopy->m_nShapeMode = kShapeBox;
}

// The reverse of BuildGuides, so that the shape can be taken up again from the lettering. Four
// knots are written per side, because a side's fifth knot is the first knot of the next side.
void CCmd3FontShapeBox::StoreEnvelope()
{
    CPly* envelope = EnvelopeOf(workingCopy);
    if (envelope == NULL || boxOutline == NULL)
        return;
    CPointD* e = envelope->GetKnotArray();
    for (int s = 0; s < 4; s++) {
        CElement* side = NULL;
        if (CEleGroup* g = DYNAMIC_DOWNCAST(CEleGroup, boxOutline))
            side = g->GetMemberList() != NULL ? (CElement*)g->GetMemberList()->GetAtIndex(s) : NULL;
        std::vector<CPointD> k = knotsOf(side);
        if (k.size() >= 5) {
            for (int i = 0; i < 4; i++)
                e[4 * s + i] = k[i];
        } else if (k.size() >= 3) {
            // A three-knot side is filled up with midpoints: knots at x = 0, 10 and 20 are stored
            // as 0, 5, 10 and 15. The end at 20 comes from the next side.
            e[4 * s] = k[0];
            e[4 * s + 1] = lerp(k[0], k[1], 0.5);
            e[4 * s + 2] = k[1];
            e[4 * s + 3] = lerp(k[1], k[2], 0.5);
        }
    }
    envelope->UpdateGeometry();
    envelope->ComputeBoundingBox();
}

// Rebuilds the sides with another knot count or element type and hands them to ReplaceOutline. The
// present kind or one outside 0 to 3 changes nothing.
void CCmd3FontShapeBox::SetGuideKind(int kind)
{
    if (kind == guideKind || kind < 0 || kind > 3 || boxOutline == NULL)
        return;
    CEleGroup* old = DYNAMIC_DOWNCAST(CEleGroup, boxOutline);
    if (old == NULL)
        return;
    CClsCompound* outline = new CClsCompound;
    int n = kind == 1 || kind == 3 ? 3 : 5;
    CDudList* sides = old->GetMemberList();
    for (POSITION pos = sides != NULL ? sides->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* side = (CElement*)sides->GetNext(pos);
        std::vector<CPointD> k = knotsOf(side), to;
        if ((int)k.size() == n || k.size() < 3) {
            to = k;
        } else if (n == 3) {
            // The middle of five knots is index 5 / 2 = 2. The two knots dropped here are not
            // kept, so going back to five knots puts midpoints in their place.
            to = {k[0], k[k.size() / 2], k.back()};
        } else {
            to = {k[0], lerp(k[0], k[1], 0.5), k[1], lerp(k[1], k[2], 0.5), k[2]};
        }
        CElement* made = MakeSide(to.data(), (int)to.size(), kind >= 2);
        // The new side takes over the base attributes of the one that it replaces.
        made->CopyBaseFields(*side);
        outline->AddMember(made);
    }
    ReplaceOutline(outline, kind);
}

// Takes over the new outline and deletes the old one. Document, selection and gridSource may all
// point at the old outline, so they are turned to the new one first.
void CCmd3FontShapeBox::ReplaceOutline(CElement* outline, int kind)
{
    outline->CopyBaseFields(*boxOutline);
    outline->ComputeBoundingBox();
    if (CZuvoDoc* doc = Document()) {
        doc->GetEleList()->ReplaceElement(boxOutline, outline);
        if (CEleGroup* selection = doc->GetSelection()) {
            selection->RemoveAllMembers();
            selection->AddHead(outline);
        }
    }
    if (gridSource == boxOutline)
        gridSource = outline;
    delete boxOutline;
    boxOutline = outline;
    // Has to be set before the grids are updated, since SampleSide chooses points and table by
    // guideKind.
    guideKind = kind;
    UpdateGrids(-2);
    WarpLettering();
    InvalidateView();
}

// ---- Engine: grids and mapping ----

void CCmd3FontShapeBox::RunGridSteps(unsigned steps, int handle)
{
    // The steps build on one another: corners are straightened before the sides are sampled, and
    // the ruled and completing passes read those samples. Changing the order would work with
    // values from the step before.
    if (steps & WARP_CORNER)
        BuildCornerGrid();
    if (steps & WARP_STRAIGHTEN)
        StraightenAtCorner(handle);
    // WARP_SAMPLE_ALL includes the bits of both pairs, so it is compared as a whole before the
    // single pairs are tested.
    if ((steps & WARP_SAMPLE_ALL) == WARP_SAMPLE_ALL)
        SampleAllSides(0);
    else if (steps & WARP_SAMPLE_BT)
        SampleAllSides(1);
    else if (steps & WARP_SAMPLE_LR)
        SampleAllSides(2);
    if (steps & WARP_RULED_LR)
        boxRuledLeftRight(&grids);
    if (steps & WARP_RULED_BT)
        boxRuledBottomTop(&grids);
    if (steps & WARP_COMPLETE_BT)
        boxCompleteBottomTop(&grids);
    if (steps & WARP_COMPLETE_LR)
        boxCompleteLeftRight(&grids);
}

void CCmd3FontShapeBox::UpdateGrids(int handle)
{
    // -1 asks for everything to be rebuilt, -2 for an update after the outline was replaced, and
    // other values are the number of a dragged knot.
    if (handle == -1) {
        RunGridSteps(WARP_FULL, handle);
        lastEditClass = 3;
        return;
    }
    if (handle == -2) {
        // A replaced outline is sampled itself, not a copy left from a drag. Clearing the source
        // afterwards lets GridPiece fall back on boxOutline.
        gridSource = boxOutline;
        RunGridSteps(WARP_SAMPLE_ALL | WARP_RULED_LR | WARP_COMPLETE_BT, handle);
        if (gridSource == boxOutline)
            gridSource = NULL;
        lastEditClass = 3;
        return;
    }
    // The move marker (10) changes nothing; a knot number no class knows (an outline read from a
    // file may have other counts) rebuilds everything rather than leave stale grids.
    if (lastEditClass < 0 || lastEditClass > 3)
        return;
    int k = boxHandleClass(handle, IsFiveKnotKind());
    if (k == 0) {
        RunGridSteps(WARP_FULL, handle);
        lastEditClass = 3;
        return;
    }
    // The steps depend on the previous knot's class as well as on this one's, because the grids
    // still hold what that drag left. That is why the class is remembered next.
    RunGridSteps(boxGridSteps(lastEditClass, k), handle);
    lastEditClass = k;
}

// Measures the point against referenceBox, the working copy's frame before the warp. Whenever that
// frame is laid out anew the box has to be copied again, as RebuildShape does.
CPointD CCmd3FontShapeBox::WarpPoint(CPointD p)
{
    return boxWarpPoint(&grids, referenceBox.left, referenceBox.bottom, referenceBox.Width(),
                        referenceBox.Height(), p);
}

// Walks target and source side by side and writes the warped source knots into the target. For a
// letter the source is its glyph, which stays undistorted, so repeated warps start afresh and do
// not add up.
void CCmd3FontShapeBox::TransformFromSource(CElement* target, CElement* source, CDudGl* transform)
{
    if (target == NULL)
        return;
    if (CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, target)) {
        CStdChar* glyph = letter->GetStdChar();
        if (glyph == NULL)
            return;
        CDudGl own;
        CDudGl* gl = transform != NULL ? transform : &own;
        // The letter's own placement is put on the matrix stack for its strokes and outline, and
        // taken off again so that a transform passed in is unchanged for the caller.
        gl->PushMatrix();
        letter->BuildTransform(*gl);
        CDudList* pieces = letter->GetMemberList();
        CDudList* strokes = glyph->GetMemberList();
        POSITION s = strokes != NULL ? strokes->GetHeadPosition() : NULL;
        // Pieces and strokes are matched by their order; the walk stops at the end of the shorter
        // list.
        for (POSITION p = pieces != NULL ? pieces->GetHeadPosition() : NULL; p != NULL && s != NULL;)
            TransformFromSource((CElement*)pieces->GetNext(p), (CElement*)strokes->GetNext(s), gl);
        TransformFromSource(letter->GetOutline(), glyph->GetOutline(), gl);
        gl->PopMatrix();
        return;
    }
    if (CEleCharGrp* lettering = DYNAMIC_DOWNCAST(CEleCharGrp, target)) {
        // The working copy's list is already at hand in letters. For another lettering
        // GetCharacters supplies a list that is deleted below, without its letters.
        CDudList* list = lettering == workingCopy && letters != NULL ? letters : lettering->GetCharacters();
        for (CEleChar* c : lettersOf(list))
            TransformFromSource(c, NULL, NULL);
        if (list != letters)
            deleteList(list, false);
        return;
    }
    if (source == NULL)
        return;
    if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, target)) {
        CEleGroup* from = DYNAMIC_DOWNCAST(CEleGroup, source);
        CDudList* to = group->GetMemberList();
        CDudList* src = from != NULL ? from->GetMemberList() : NULL;
        POSITION f = src != NULL ? src->GetHeadPosition() : NULL;
        for (POSITION t = to != NULL ? to->GetHeadPosition() : NULL; t != NULL && f != NULL;)
            TransformFromSource((CElement*)to->GetNext(t), (CElement*)src->GetNext(f), transform);
        return;
    }
    // A point list: every knot from its counterpart (a source with fewer knots leaves the rest).
    int n = target->GetKnotCount();
    int m = source->GetKnotCount();
    CPly* ply = DYNAMIC_DOWNCAST(CPly, target);
    for (int i = 0; i < n && i < m; i++) {
        CPointD p = source->GetKnot(i);
        // The glyph's knot is first brought to its place in the undistorted lettering and then
        // bent by the warp; the other order would bend the wrong spot.
        if (transform != NULL)
            p = transform->TransformPoint(p);
        CPointD w = WarpPoint(p);
        if (ply != NULL && ply->GetKnotArray() != NULL)
            ply->GetKnotArray()[i] = w;
        else
            target->SetKnot(i, w);
    }
    // Called once after the last knot, since direct writes to the array do not refresh the
    // geometry.
    target->UpdateGeometry();
}

// Moves handle 1, the origin, to the warped glyph position. A lettering passes this on to its
// letters; other elements are ignored.
void CCmd3FontShapeBox::UpdateLetterAnchors(CElement* lettering, CDudGl*)
{
    if (lettering == NULL)
        return;
    if (CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, lettering)) {
        if (letter->GetStdChar() != NULL)
            letter->GetHandle(1)->SetPoint(WarpPoint(letter->GetStdChar()->m_position));
        return;
    }
    if (CEleCharGrp* group = DYNAMIC_DOWNCAST(CEleCharGrp, lettering)) {
        CDudList* list = group == workingCopy && letters != NULL ? letters : group->GetCharacters();
        for (CEleChar* c : lettersOf(list))
            UpdateLetterAnchors(c, NULL);
        if (list != letters)
            deleteList(list, false);
    }
}

// Reads the grids and referenceBox as they stand, so both must be current. Character boxes,
// anchors and handles still show the earlier state afterwards and are refreshed by the callers.
// Without a working copy it does nothing.
void CCmd3FontShapeBox::WarpLettering()
{
    TransformFromSource(workingCopy, NULL, NULL);
}

void CCmd3FontShapeBox::RefreshLetters()
{
    for (CEleChar* c : lettersOf(letters))
        c->UpdateHandles();
}

// Repeats the warp from the envelope stored with the lettering, without a view or user input. It
// returns false before any letter is warped if the frame is unusable or no outline can be built.
bool CCmd3FontShapeBox::ReapplyShape()
{
    if (workingCopy == NULL || !HasUsableFrame(workingCopy))
        return false;
    BuildParamTable5();
    BuildParamTable3();
    // Taken before the warp, as the letters are mapped from this frame.
    referenceBox.CopyCoords(workingCopy->m_frame);
    delete boxOutline;
    boxOutline = NULL;
    BuildGuides();
    if (boxOutline == NULL)
        return false;
    deleteList(letters, false);
    letters = workingCopy->GetCharacters();
    gridSource = boxOutline;
    UpdateGrids(-1);
    WarpLettering();
    UpdateLetterAnchors(workingCopy, NULL);
    RefreshLetters();
    workingCopy->UpdateCharBoxes();
    workingCopy->ComputeBoundingBox();
    return true;
}

// ---- Interaction: start ----

bool CCmd3FontShapeBox::BeginShape()
{
    // When this returns false, the document's element list is as it was: the checks, the clone and
    // the outline all come before the lettering is taken out.
    oldLettering = NULL;
    CZuvoDoc* doc = Document();
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    UINT refusal = 0;
    CEleCharGrp* lettering = NULL;
    if (selection == NULL || selection->GetMemberCount() == 0) {
        refusal = IDS_PROMPT_NOTHING_SELECTED;
    } else {
        CElement* first = selection->GetFirstMember();
        lettering = selection->GetMemberCount() == 1 ? DYNAMIC_DOWNCAST(CEleCharGrp, first) : NULL;
        // A frame without width or height cannot be mapped from.
        if (lettering == NULL || !HasUsableFrame(lettering))
            refusal = IDS_PROMPT_ONE_LETTERING;
    }
    if (refusal != 0) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(refusal);
        return false;
    }
    oldLettering = lettering;
    BuildParamTable5();
    BuildParamTable3();
    MakeWorkingCopy();
    if (workingCopy == NULL) {
        oldLettering = NULL;
        return false;
    }
    // The bar starts with the lettering's own values, which CheckBarParams later compares with to
    // find what the user has typed.
    PushParamsToBar();
    workingCopy->SetSelected(FALSE);
    workingCopy->SetFlag200(FALSE);
    BuildGuides();
    if (boxOutline == NULL) {
        delete workingCopy;
        workingCopy = NULL;
        oldLettering = NULL;
        return false;
    }

    doc->DeselectAll();
    // From here on oldLettering is held by this command alone, until putBack returns it or
    // OnFinish deletes it.
    doc->GetEleList()->RemoveElement(oldLettering);
    boxOutline->SetSelectable(TRUE);
    boxOutline->SetSelected(TRUE);
    doc->AddElement(boxOutline);
    doc->RebuildSelection();
    boxOutline->SetFlag200(FALSE);
    if (CEleGroup* group = doc->GetSelection())
        group->SetFlags(group->GetFlags() | kSideFlags);
    oldLettering->SetSelected(FALSE);
    // The warped copy is shown as feedback and enters the element list only in OnFinish.
    view->AddFeedbackElement(workingCopy);

    deleteList(letters, false);
    letters = workingCopy->GetCharacters();

    // The box is taken before the first warp moves the letters, to have something to compare the
    // result with.
    CRectD before;
    if (CRectD* box = workingCopy->ComputeBoundingBox())
        before.CopyCoords(*box);
    gridSource = boxOutline;
    warpBody();
    CRectD* after = workingCopy->ComputeBoundingBox();
    if (after != NULL) {
        // With the letters centred on (50, 20) before and (40, 20) after the warp, the outline
        // moves by (10, 0) and the warp is run again.
        CPointD offset = before.Center() - after->Center();
        if (std::fabs(offset.x) > 0.05 || std::fabs(offset.y) > 0.05) {
            // The envelope stood apart from the letters (a lettering moved after its envelope
            // was made): the outline goes over the letters again.
            _debug_mprintf3(",frlekgt");
            boxOutline->Move(offset, NULL);
            boxOutline->ComputeBoundingBox();
            // warpBody cleared the source, so it is set again for the second run.
            gridSource = boxOutline;
            warpBody();
        }
    }
    gridSource = boxOutline;
    InvalidateView();
    return true;
}

// Grids from the outline, the lettering warped, anchors and handles recomputed.
void CCmd3FontShapeBox::warpBody()
{
    UpdateGrids(-1);
    gridSource = NULL;
    WarpLettering();
    UpdateLetterAnchors(workingCopy, NULL);
    RefreshLetters();
    workingCopy->UpdateCharBoxes();
    workingCopy->ComputeBoundingBox();
}

// The clone takes the edits, which leaves the old lettering unaltered for a cancel. workingCopy is
// null afterwards if there was nothing to clone or the clone is not a lettering.
void CCmd3FontShapeBox::MakeWorkingCopy()
{
    delete workingCopy;
    workingCopy = NULL;
    if (oldLettering == NULL)
        return;
    workingCopy = DYNAMIC_DOWNCAST(CEleCharGrp, oldLettering->Clone(NULL));
    if (workingCopy != NULL)
        referenceBox.CopyCoords(workingCopy->m_frame);
}

void CCmd3FontShapeBox::PushParamsToBar()
{
    if (workingCopy == NULL)
        return;
    CTBStitch* bar = stitchBar();
    if (CTBValues_FontShape* values = letteringValues(bar)) {
        values->Height = workingCopy->m_dHeight;
        // The bar takes whole percents, rounded by adding a half and cutting off: 0.853 gives 85.8
        // and so 85, 0.857 gives 86.2 and so 86.
        values->WidthPercent = (int)std::trunc(workingCopy->m_dWidthScale * 100 + 0.5);
        values->CharSpacing = workingCopy->m_dCharSpacing;
        values->LineSpacing = workingCopy->m_dLineSpacing;
        bar->ShowValues(false);
    }
    ShowKerningButton();
}

void CCmd3FontShapeBox::ShowKerningButton()
{
    CMainFrame* main = GetMainFrame();
    if (main == NULL || workingCopy == NULL || main->GetStitchOptionBar() == NULL)
        return;
    UpdateToolBoxButton(main->GetStitchOptionBar(),
                        kerningOn(workingCopy) ? ID_OPTION_KERNING_ON : ID_OPTION_KERNING_OFF, -1);
}

// Returns 0 when there is nothing to do, 1 when the lettering was laid out anew and the caller has
// to run RebuildShape, and 2 when the caller should drop its action.
int CCmd3FontShapeBox::CheckBarParams()
{
    if (workingCopy == NULL)
        return 2;
    CTBStitch* bar = stitchBar();
    CTBValues_FontShape* values = letteringValues(bar);
    if (values == NULL)
        return 0;
    bar->ShowValues(true);
    CEleCharGrp* w = workingCopy;
    // A single row has no line spacing to speak of, so a difference there is not counted.
    bool single = asRow(w) != NULL;
    bool differ = std::fabs(values->CharSpacing - w->m_dCharSpacing) > 0.0001 ||
                  (!single && std::fabs(values->LineSpacing - w->m_dLineSpacing) > 0.0001) ||
                  std::fabs(values->Height - w->m_dHeight) > 0.0001 ||
                  std::fabs(values->WidthPercent / 100.0 - w->m_dWidthScale) > 0.0001;
    if (!differ)
        return 0;
    if (AfxMessageBox(IDS_ASK_RELAYOUT_LETTERING, MB_OKCANCEL) == IDOK) {
        // Layout works with the blank width, so one that was never computed has to be filled in
        // first.
        recomputeBlankWidth(w);
        if (w->Layout(values->Height, values->WidthPercent / 100.0, values->CharSpacing, values->LineSpacing))
            return 1;
    }
    // Cancelled, or values the lettering cannot take: the bar shows the lettering's values.
    PushParamsToBar();
    return 2;
}

// Returns 1 after the lettering was laid out and the shape rebuilt, otherwise 0 with the kerning
// flag as it was.
int CCmd3FontShapeBox::SetKerning(bool on)
{
    if (workingCopy == NULL || kerningOn(workingCopy) == on)
        return 0;
    // If no letter has a kerning above 0.005, switching would move nothing, so the user is not
    // asked.
    bool kerned = false;
    for (CEleChar* c : lettersOf(letters))
        if (c->HasPlacement() && std::fabs(c->GetStdChar()->m_dKerning) > 0.005)
            kerned = true;
    if (!kerned)
        return 0;
    if (AfxMessageBox(IDS_ASK_RELAYOUT_LETTERING, MB_OKCANCEL) != IDOK) {
        // The button may already show the state that was clicked; this sets it back to the flag.
        ShowKerningButton();
        return 0;
    }
    WORD kind = workingCopy->GetKind();
    // The flag has to be set before Layout, which gets no kerning argument of its own.
    workingCopy->SetKind(on ? kind & ~LETTERKIND_NO_KERNING : kind | LETTERKIND_NO_KERNING);
    recomputeBlankWidth(workingCopy);
    workingCopy->Layout(workingCopy->m_dHeight, workingCopy->m_dWidthScale, workingCopy->m_dCharSpacing,
                        workingCopy->m_dLineSpacing);
    RebuildShape();
    return 1;
}

// Starts the shape over after a new layout: the outline comes again from the envelope and the
// letters are fetched again. It returns 0 after sending Escape, and the command must not be used
// after that.
int CCmd3FontShapeBox::RebuildShape()
{
    CZuvoDoc* doc = Document();
    if (doc != NULL) {
        doc->DeselectAll();
        // The document has to let go of the outline before it is deleted below.
        doc->GetEleList()->RemoveElement(boxOutline);
    }
    if (gridSource == boxOutline)
        gridSource = NULL;
    delete boxOutline;
    boxOutline = NULL;
    // Layout has changed the frame, and a warp against the old one would misplace the letters.
    referenceBox.CopyCoords(workingCopy->m_frame);
    BuildGuides();
    if (boxOutline == NULL || !HasUsableFrame(workingCopy)) {
        // Nothing of the command may be touched after its Escape.
        if (view != NULL)
            view->OnKeyDown(VK_ESCAPE, 1, 0);
        return 0;
    }
    if (doc != NULL) {
        boxOutline->SetSelectable(TRUE);
        boxOutline->SetSelected(TRUE);
        doc->AddElement(boxOutline);
        doc->RebuildSelection();
        boxOutline->SetFlag200(FALSE);
    }
    gridSource = boxOutline;
    deleteList(letters, false);
    letters = workingCopy->GetCharacters();
    UpdateGrids(-1);
    WarpLettering();
    UpdateLetterAnchors(workingCopy, NULL);
    RefreshLetters();
    workingCopy->UpdateCharBoxes();
    InvalidateView();
    unchanged = 0;
    return 1;
}

// ---- Interaction: knot drags ----

void CCmd3FontShapeBox::BeginKnotDragStep()
{
    if (view == NULL)
        return;
    knotDragCmd = view->GetHandleCmd();
    if (CCmd4MoveKnot* knotTool = DYNAMIC_DOWNCAST(CCmd4MoveKnot, knotDragCmd))
        knotTool->shapeMode = 1;
    // The last feedback element refers to the copy that the knot tool is dragging. Sampling that
    // copy lets the letters follow the mouse while boxOutline stays as it was.
    CDudList* feedback = view->GetFeedbackList();
    CRef* ref = feedback != NULL && !feedback->IsEmpty() ? DYNAMIC_DOWNCAST(CRef, feedback->GetTail()) : NULL;
    if (ref != NULL && ref->GetTarget() != NULL)
        gridSource = ref->GetTarget();
}

// Warps and repaints after one step of a drag. With widen set, the reference is stretched for a
// moment to cover both sides at a corner, so that the repaint area includes them.
void CCmd3FontShapeBox::FinishKnotDragStep(bool widen, double start, double span)
{
    WarpLettering();
    RestoreBackBuffer();
    workingCopy->UpdateCharBoxes();
    CDudList* feedback = view->GetFeedbackList();
    CRef* ref = feedback != NULL && !feedback->IsEmpty() ? DYNAMIC_DOWNCAST(CRef, feedback->GetTail()) : NULL;
    CRectD* area = workingCopy->GetCharactersBox();
    if (ref != NULL) {
        double oldStart = ref->GetStart(), oldSpan = ref->GetParamRange();
        if (widen) {
            ref->SetStart(start);
            ref->SetSpan(span);
        }
        if (CRectD* box = ref->ComputeBoundingBox()) {
            if (area == NULL)
                area = new CRectD(*box);
            else
                area->Union(area, box);
        }
        if (widen) {
            // The tool goes on using this reference, so its range is restored and its box computed
            // again to match.
            ref->SetStart(oldStart);
            ref->SetSpan(oldSpan);
            ref->ComputeBoundingBox();
        }
    }
    if (area != NULL) {
        CRect* dirty = AddDirtyElement(area);
        if (dirty != NULL && view->m_hWnd != NULL)
            view->InvalidateRect(dirty, FALSE);
        // The box from GetCharactersBox, or the one made above, belongs to this method.
        delete area;
    }
    DrawFeedback(NULL);
    unchanged = 0;
}

void CCmd3FontShapeBox::EndKnotDrag()
{
    CZuvoDoc* doc = Document();
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    CElement* dropped = selection != NULL ? selection->GetFirstMember() : NULL;
    // The tool has left its copy selected in place of the outline. The old outline is deleted and
    // the copy becomes boxOutline; if the selection still holds the old one, there is nothing to
    // take over.
    if (dropped != NULL && dropped != boxOutline) {
        if (gridSource == boxOutline)
            gridSource = NULL;
        delete boxOutline;
        boxOutline = dropped;
        boxOutline->SetColor(0);
        gridSource = boxOutline;
    }
    RefreshLetters();
    UpdateLetterAnchors(workingCopy, NULL);
    RefreshHandles();
    InvalidateView();
    knotDragCmd = NULL;
}

void CCmd3FontShapeBox::OnCommand(LONG_PTR value, UINT id)
{
    // A command built on someone else's lettering takes no interactive commands.
    if (workingCopy == NULL || builtOnLettering)
        return;
    if (id == kKnotStep) {
        if (value == kKnotDragOver) {
            EndKnotDrag();
            return;
        }
        if (view == NULL)
            return;
        int knot = (int)value;
        // The order matters: this sets the source that UpdateGrids samples, and FinishKnotDragStep
        // warps with the result.
        BeginKnotDragStep();
        UpdateGrids(knot);
        // The reference of the knot tool covers the pieces at a dragged corner while the repaint
        // area is taken.
        bool corner = boxHandleClass(knot, IsFiveKnotKind()) == 3 && guideKind != 1;
        double start = 0, span = 0;
        CDudList* feedback = view->GetFeedbackList();
        CRef* ref =
            feedback != NULL && !feedback->IsEmpty() ? DYNAMIC_DOWNCAST(CRef, feedback->GetTail()) : NULL;
        if (corner && ref != NULL) {
            // The span covers the two sides that meet at the corner: 2 x 4 = 8 with four knot
            // steps a side, 2 x 2 = 4 with two. Knot 0 begins on the last side, at 3 x 4 = 12 or 3
            // x 2 = 6. Elsewhere the start moves back, for kind 0 from 6 to 4.
            int back = guideKind == 0 ? 2 : guideKind == 2 ? 3 : 1;
            start = knot == 0 ? (guideKind == 3 ? 6.0 : 12.0) : ref->GetStart() - back;
            span = guideKind == 3 ? 4.0 : 8.0;
        }
        FinishKnotDragStep(corner && ref != NULL, start, span);
        return;
    }
    if (id >= ID_OPTION_GUIDE_CURVE_FIVE && id <= ID_OPTION_GUIDE_LINE_THREE) {
        // A change of guide kind does not count as an edit: the mark has the same value afterwards
        // as before.
        BYTE keep = unchanged;
        SetGuideKind((int)id - ID_OPTION_GUIDE_CURVE_FIVE);
        unchanged = keep;
    } else if (id >= ID_OPTION_ALIGN_LEFT && id <= ID_OPTION_ALIGN_FULL) {
        SetAlignment((int)id - ID_OPTION_ALIGN_CENTRE);
    } else if (id == ID_OPTION_KERNING_ON || id == ID_OPTION_KERNING_OFF) {
        SetKerning(id == ID_OPTION_KERNING_ON);
    }
}

short CCmd3FontShapeBox::OnRButtonDown(UINT, int x, int y)
{
    if (knotDragCmd != NULL) {
        // Kept in a local because ending the drag can come back through EndKnotDrag, which clears
        // the member. The right button thus ends a drag as releasing the left one would.
        CCmd* drag = knotDragCmd;
        CPointD p = view->GetMapping()->DeviceToDesign(x, y);
        drag->OnLButtonUp(0, p);
        knotDragCmd = NULL;
        return 1;
    }
    // No menu opens during a move of the whole lettering.
    if (lastEditClass == kMoveMarker)
        return 1;
    CMenu menu;
    if (!menu.LoadMenu(IDR_SHAPE_MENU))
        return 1;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup != NULL) {
        bool on = workingCopy != NULL && kerningOn(workingCopy);
        if (workingCopy != NULL)
            if (CMenu* kerning = popup->GetSubMenu(4)) {
                kerning->CheckMenuItem(ID_OPTION_KERNING_OFF,
                                       MF_BYCOMMAND | (on ? MF_UNCHECKED : MF_CHECKED));
                kerning->CheckMenuItem(ID_OPTION_KERNING_ON, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
            }
        FillMenuTexts(popup, guideKind, alignment + 1, on);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

void CCmd3FontShapeBox::FillMenuTexts(CMenu* menu, int kind, int alignmentPlusOne, bool kerning)
{
    if (menu == NULL || menu->m_hMenu == NULL)
        return;
    HMENU h = menu->m_hMenu;
    // TRUE addresses an entry by its place in the menu, FALSE by its command id. Submenu titles
    // are set by place and show the current choice; the kinds and alignments rely on their ids and
    // texts being numbered in the same order.
    cmdSetMenuItemText(h, 2, TRUE, IDS_GUIDE_CURVES_5_KNOTS + kind);
    cmdSetMenuItemText(h, 3, TRUE, IDS_ALIGN_LEFT + alignmentPlusOne);
    cmdSetMenuItemText(h, 4, TRUE, kerning ? IDS_KERNING_ON : IDS_KERNING_OFF);
    cmdSetMenuItemText(h, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
    cmdSetMenuItemText(h, ID_CMD_CANCEL, FALSE, IDS_MENU_CANCEL);
    for (UINT i = 0; i < 4; i++) {
        cmdSetMenuItemText(h, ID_OPTION_GUIDE_CURVE_FIVE + i, FALSE, IDS_GUIDE_CURVES_5_KNOTS + i);
        cmdSetMenuItemText(h, ID_OPTION_ALIGN_LEFT + i, FALSE, IDS_ALIGN_LEFT + i);
    }
    cmdSetMenuItemText(h, ID_OPTION_KERNING_ON, FALSE, IDS_KERNING_ON);
    cmdSetMenuItemText(h, ID_OPTION_KERNING_OFF, FALSE, IDS_KERNING_OFF);
}

// ---- Interaction: mouse ----

short CCmd3FontShapeBox::OnMouseMove(UINT flags, CPointD p)
{
    if (view == NULL)
        return 0;
    if (lastEditClass == kMoveMarker) {
        // If the button is up or the capture lost, the button-up message did not arrive here. The
        // move is then dropped below, without shifting the outline.
        if ((flags & MK_LBUTTON) && view->m_hWnd != NULL && GetCapture() == view->m_hWnd) {
            // The displacement is measured from where the move began, not from the last mouse
            // position.
            moveFeedback->Move(p - moveStart, workingCopy);
            moveFeedback->SetColor(kMoveColour);
            if (p.DistanceTo(moveStart) > 1.5) {
                RestoreBackBuffer();
                DrawFeedback(NULL);
            }
            return 1;
        }
        ReleaseCapture();
        endMove();
        RestoreBackBuffer();
        DrawFeedback(NULL);
        return 0;
    }
    if (oldLettering == NULL)
        return 0;
    if (letterEdit != NULL) {
        letterEdit->OnMouseMove(flags, p);
        return 1;
    }
    if (flags & MK_LBUTTON) {
        view->MoveCrossCursor(p);
        return 0;
    }
    hoveredHandle = 0;
    hoverCursor = savedCursor;
    for (POSITION pos = handles != NULL ? handles->GetHeadPosition() : NULL; pos != NULL;) {
        CElePoint* handle = (CElePoint*)handles->GetNext(pos);
        if (PixelDistance(p, handle->GetPoint()) > kPickPixels)
            continue;
        WORD kind = handle->GetKind();
        // The first handle in reach wins. The kind bits 0x02, 0x04, 0x08 and 0x10 become 1 to 4,
        // which also index the cursor table; 0 means that no handle is under the mouse.
        hoveredHandle = kind & 0x02 ? 1 : kind & 0x04 ? 2 : kind & 0x08 ? 3 : kind & 0x10 ? 4 : 0;
        if (hoveredHandle != 0)
            if (HCURSOR cursor = loadAppCursor(kHandleCursors[hoveredHandle]))
                hoverCursor = cursor;
        break;
    }
    if (hoverCursor != NULL)
        view->SetViewCursor(hoverCursor);
    view->MoveCrossCursor(p);
    return 1;
}

// The whole-lettering move's feedback leaves the view.
void CCmd3FontShapeBox::endMove()
{
    // The view's feedback list has to drop the element before it is deleted.
    if (moveFeedback != NULL) {
        view->GetFeedbackList()->RemoveElement(moveFeedback);
        delete moveFeedback;
        moveFeedback = NULL;
    }
    view->SetViewMode(0);
    // Takes the marker away again, since UpdateGrids would otherwise keep ignoring knot drags.
    lastEditClass = 0;
}

short CCmd3FontShapeBox::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL)
        return 0;
    // Typed bar values are dealt with before the click. A click that leads to a new layout or a
    // cancelled question does nothing else.
    int check = CheckBarParams();
    if (check == 2)
        return 0;
    if (check == 1) {
        // Return straight after this, because RebuildShape may have ended the command.
        RebuildShape();
        return 0;
    }
    if (oldLettering == NULL || letterEdit != NULL)
        return 0;
    if (hoveredHandle != 0) {
        // A handle: the edit of its kind runs until the button comes up. The warp measures the
        // origin point against its reference box and moves by the raw displacement.
        letterEdit = fontEditStart(this, view, hoveredHandle - 1, p, letters, false);
        if (CCmd5FontOrigPt* origin = dynamic_cast<CCmd5FontOrigPt*>(letterEdit)) {
            origin->left = std::min(referenceBox.left, referenceBox.right);
            origin->right = std::max(referenceBox.left, referenceBox.right);
        }
        return 1;
    }
    double radius = view->GetMapping()->GetPickRadius(kPickPixels);
    // A press beside the letters starts a move of the whole lettering. A press on a letter waits
    // for the button to come up, which selects it.
    if (workingCopy->HitCharacter(p, radius) == NULL) {
        view->SetCapture();
        lastEditClass = kMoveMarker;
        view->SetViewMode(1);
        moveStart = p;
        moveFeedback = workingCopy->Clone(NULL);
        if (moveFeedback != NULL) {
            moveFeedback->SetColor(kMoveColour);
            view->AddFeedbackElement(moveFeedback);
        }
    }
    return 1;
}

short CCmd3FontShapeBox::OnLButtonUp(UINT flags, CPointD p)
{
    if (oldLettering == NULL || view == NULL)
        return 0;
    if (lastEditClass == kMoveMarker) {
        ReleaseCapture();
        endMove();
        // A shorter way counts as a plain click beside the letters and clears their selection
        // instead.
        if (p.DistanceTo(moveStart) > 0.2) {
            // Only the outline is shifted. The letters follow through the new grids, so glyph
            // positions and referenceBox stay as they were.
            boxOutline->Move(p - moveStart, NULL);
            boxOutline->ComputeBoundingBox();
            gridSource = boxOutline;
            UpdateGrids(-1);
            WarpLettering();
            workingCopy->UpdateCharBoxes();
            workingCopy->ComputeBoundingBox();
            RefreshLetters();
            UpdateLetterAnchors(workingCopy, NULL);
            RefreshHandles();
            InvalidateView();
            unchanged = 0;
        } else {
            workingCopy->SetShowOutlines(FALSE);
            RefreshHandles();
            RestoreBackBuffer();
            DrawFeedback(NULL);
        }
        return 1;
    }
    if (letterEdit != NULL) {
        // Deleting the edit commits it into the letters.
        letterEdit->SetCancelled(0);
        delete letterEdit;
        letterEdit = NULL;
        RefreshLetters();
        workingCopy->ComputeBoundingBox();
        RefreshHandles();
        // An edit may have moved letters within their rows, so the frames of the rows in a
        // multi-row lettering are computed again for later alignment.
        if (asRow(workingCopy) == NULL)
            for (CEleRow* row : rowsOf(workingCopy))
                row->UpdateFrame();
        InvalidateView();
        unchanged = 0;
        return 1;
    }
    double radius = view->GetMapping()->GetPickRadius(kPickPixels);
    CEleChar* hit = workingCopy->HitCharacter(p, radius);
    if (hit == NULL)
        return 1;
    std::vector<CEleChar*> all = lettersOf(letters);
    if (flags & MK_CONTROL) {
        hit->SetShowOutline(!hit->IsLetterSelected());
    } else if (flags & MK_SHIFT) {
        int i = 0;
        while (i < (int)all.size() && all[i] != hit)
            i++;
        // The nearest selected letter after the clicked one is looked for first, then the nearest
        // before it. With letters 1 and 4 selected, a Shift click on 2 finds 4, selects 2 to 4 and
        // deselects 1.
        int other = -1;
        for (int j = i + 1; j < (int)all.size() && other < 0; j++)
            if (all[j]->IsLetterSelected())
                other = j;
        for (int j = i - 1; j >= 0 && other < 0; j--)
            if (all[j]->IsLetterSelected())
                other = j;
        if (other < 0) {
            hit->SetShowOutline(TRUE);
        } else {
            int lo = std::min(i, other), hi = std::max(i, other);
            for (int j = 0; j < (int)all.size(); j++)
                all[j]->SetShowOutline(j >= lo && j <= hi);
        }
    } else {
        for (CEleChar* c : all)
            c->SetShowOutline(FALSE);
        hit->SetShowOutline(TRUE);
    }
    RestoreBackBuffer();
    if (CRectD* box = hit->GetFullBox()) {
        CPointD origin = hit->GetHandle(1)->GetPoint();
        box->ExtendByPoints(&origin, 1);
        delete DeviceRectOfElement(box, kLetterRepaintPixels);
        delete box;
    }
    RefreshHandles();
    InvalidateView();
    DrawFeedback(NULL);
    return 1;
}

// Replaces the handle list with clones from the selected letters. Old pointers into the list are
// invalid afterwards; without a selected letter the list is null.
void CCmd3FontShapeBox::RefreshHandles()
{
    deleteList(handles, true);
    handles = new CDudList;
    for (CEleChar* c : lettersOf(letters)) {
        if (!c->IsLetterSelected())
            continue;
        for (int i = 0; i < 4; i++) {
            // The clone is what gets shifted below, so the letter's own handle keeps its true
            // point.
            CElePoint* copy = DYNAMIC_DOWNCAST(CElePoint, c->GetHandle(i)->Clone(NULL));
            if (copy == NULL)
                continue;
            if ((i == 2 || i == 3) && view != NULL) {
                // The stretch and rotate handles stand off the letter by the same pixels at
                // every zoom.
                CVector v = i == 2 ? c->GetAxisU() : c->GetAxisV();
                CViewMapping* mapping = view->GetMapping();
                CPointD d = mapping->DesignToDeviceExact(copy->GetPoint());
                // Device y grows downwards, hence the minus for y. An axis of (1, 0) shifts the
                // handle by 9.8 cut to 9 pixels.
                d.x += std::trunc(kHandleOffsetPixels * v.x);
                d.y -= std::trunc(kHandleOffsetPixels * v.y);
                copy->SetPoint(mapping->DeviceToDesign(d.x, d.y));
            }
            handles->AddTail(copy);
        }
    }
    if (handles->IsEmpty())
        deleteList(handles, true);
    UpdateLetterAnchors(workingCopy, NULL);
}

// Deleting an edit commits it unless it is marked as cancelled, so the mark has to come first.
void CCmd3FontShapeBox::CancelLetterEdit()
{
    if (letterEdit == NULL)
        return;
    letterEdit->SetCancelled(1);
    delete letterEdit;
    letterEdit = NULL;
}

void CCmd3FontShapeBox::DiscardWork()
{
    // A knot drag still running hands its copy over (as the outline) before the outline goes.
    if (view != NULL)
        view->DeleteCommands(4);
    // The list only points at letters of the working copy, so it goes first and without its
    // entries.
    deleteList(letters, false);
    if (gridSource == boxOutline)
        gridSource = NULL;
    if (boxOutline != NULL && workingCopy != NULL && !builtOnLettering) {
        delete boxOutline;
    }
    boxOutline = NULL;
    knotDragCmd = NULL;
    // The grid source is the knot tool's copy only while a drag runs; the tool deletes its own.
    gridSource = NULL;
    // A lettering handed in from outside is merely let go.
    if (!builtOnLettering)
        delete workingCopy;
    workingCopy = NULL;
}

// ---- Interaction: alignment ----

void CCmd3FontShapeBox::RespaceRow(CEleRow* row)
{
    // Sets the letters at their natural distance, starting from the first placed letter, which
    // keeps its centre. Widths 8 and 4 with a spacing of 2 put the second centre 5 + 3 = 8 further
    // on, less its kerning.
    if (row == NULL || workingCopy == NULL)
        return;
    bool kerning = kerningOn(workingCopy);
    double g = workingCopy->m_dCharSpacing, s = workingCopy->m_dBlankWidth;
    row->SyncCharBits();
    // A row without any text positions would be skipped by the loop below, so its letters are
    // flagged first.
    if (row->GetCharPosCount() == 0)
        row->SetAllCharFlags();
    double x = 0;
    bool placed = false;
    for (int pos = 0; pos < row->GetCharPosCount(); pos++) {
        int blank = 0;
        CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, row->GetMemberAtChar(pos, &blank));
        if (c == NULL) {
            // A blank counts only after the first placed letter; before it x has no meaning yet.
            if (blank && placed)
                x += s + g;
            continue;
        }
        if (!c->HasPlacement())
            continue;
        double w = glyphWidth(c);
        CStdChar* glyph = c->GetStdChar();
        if (!placed) {
            x = glyph->m_position.x;
            placed = true;
        } else {
            x += (w + g) / 2;
            if (kerning)
                x -= glyph->m_dKerning;
            glyph->m_position.x = x;
        }
        x += (w + g) / 2;
    }
    double left = row->m_frame.left;
    row->UpdateFrame();
    // Keeps the row's left edge where it was: whatever the frame moved by is taken off the placed
    // letters, and the frame is computed again.
    double moved = row->m_frame.left - left;
    if (std::fabs(moved) > 0.005) {
        CDudList* list = row->GetCharacters();
        for (CEleChar* c : lettersOf(list))
            if (c->HasPlacement())
                c->GetStdChar()->m_position.x -= moved;
        deleteList(list, false);
        row->UpdateFrame();
    }
}

void CCmd3FontShapeBox::RespaceRows()
{
    if (workingCopy == NULL)
        return;
    // RespaceRow reads the blank width from the working copy, so it has to be valid before the
    // first row.
    recomputeBlankWidth(workingCopy);
    for (CEleRow* row : rowsOf(workingCopy))
        RespaceRow(row);
}

// Stretches or squeezes a row to the target's width by using one gap between all text positions,
// blanks included. Vertical positions are not touched.
void CCmd3FontShapeBox::JustifyRow(CEleRow* row, const CRectD& target, double blank, bool kerning)
{
    if (row == NULL || row->GetMemberList() == NULL || row->GetMemberCount() == 0)
        return;
    // One letter has no gap to stretch; it is centred in the target and the frame shrinks to its
    // width.
    if (row->GetMemberCount() == 1) {
        CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, row->GetFirstMember());
        if (c == NULL || !c->HasPlacement())
            return;
        double w = glyphWidth(c);
        double x = (target.left + target.right) / 2;
        c->GetStdChar()->m_position.x = x;
        row->m_frame.left = x - w / 2;
        row->m_frame.right = row->m_frame.left + w;
        return;
    }
    row->SyncCharBits();
    int n = row->GetCharPosCount();
    if (n <= 0)
        return;
    std::vector<float> xs(n), ys(n), z(n);
    std::vector<CEleChar*> at(n, nullptr);
    double sumX = 0, sumY = 0;
    for (int q = 0; q < n; q++) {
        int empty = 0;
        CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, row->GetMemberAtChar(q, &empty));
        if (c != NULL && c->HasPlacement()) {
            at[q] = c;
            xs[q] = (float)glyphWidth(c);
            double k = c->GetStdChar()->m_dKerning;
            // Kerning under 0.05 is treated as none.
            ys[q] = kerning && std::fabs(k) >= 0.05 ? (float)k : 0.0f;
        } else {
            xs[q] = (float)blank;
            ys[q] = 0.0f;
        }
        sumX += xs[q];
        sumY += ys[q];
    }
    // A target width of 100 and widths 10, 20 and 10 without kerning give a gap of 60 / 2 = 30.
    // The left edges fall at 0, 40 and 90, the centres at 5, 50 and 95. A row wider than the
    // target gets a negative gap.
    double gap = n > 1 ? (target.Width() - sumX + sumY) / (n - 1) : 0.0;
    z[0] = 0;
    double sum = xs[0];
    for (int q = 1; q < n; q++) {
        z[q] = (float)(sum - ys[q] + gap);
        sum = z[q] + xs[q];
    }
    for (int q = 0; q < n; q++)
        if (at[q] != NULL)
            at[q]->GetStdChar()->m_position.x = target.left + z[q] + xs[q] / 2;
    row->m_frame.left = target.left;
    row->m_frame.right = target.right;
}

void CCmd3FontShapeBox::SetAlignment(int a)
{
    if (a == alignment || workingCopy == NULL)
        return;
    if (asRow(workingCopy) != NULL) {
        if (a == 2)
            RespaceRows();
    } else {
        // Rows go back to natural spacing first, so a stretch from an earlier alignment does not
        // carry over into the new one.
        RespaceRows();
        std::vector<CEleRow*> rows = rowsOf(workingCopy);
        if (a == 2) {
            // The widest row sets the measure and keeps its spacing. Of several equally wide rows
            // the first is taken.
            CEleRow* widest = NULL;
            for (CEleRow* row : rows)
                if (widest == NULL || row->m_frame.Width() > widest->m_frame.Width())
                    widest = row;
            CRectD target;
            if (widest != NULL)
                target.CopyCoords(widest->m_frame);
            for (CEleRow* row : rows)
                if (row != widest)
                    JustifyRow(row, target, workingCopy->m_dBlankWidth, kerningOn(workingCopy));
        } else if (double* offsets = workingCopy->GetAlignOffsets(a)) {
            // One offset per member, rows and any letter placed directly alike.
            int i = 0;
            CDudList* members = workingCopy->GetMemberList();
            // i also counts members that are not rows, which keeps it in step with the offsets.
            for (POSITION pos = members->GetHeadPosition(); pos != NULL; i++) {
                CEleRow* row = asRow(members->GetNext(pos));
                if (row == NULL)
                    continue;
                // Frame and letters are shifted together, so the frame still encloses its letters
                // without being computed again.
                row->m_frame.left += offsets[i];
                row->m_frame.right += offsets[i];
                CDudList* list = row->GetCharacters();
                for (CEleChar* c : lettersOf(list))
                    if (c->HasPlacement())
                        c->GetStdChar()->m_position.x += offsets[i];
                deleteList(list, false);
            }
            delete[] offsets;
        }
    }
    // Only the undistorted layout has changed, not the outline, so the grids need no update before
    // the warp.
    WarpLettering();
    workingCopy->UpdateCharBoxes();
    UpdateLetterAnchors(workingCopy, NULL);
    RefreshLetters();
    RefreshHandles();
    if (view != NULL) {
        RestoreBackBuffer();
        DrawFeedback(NULL);
        InvalidateView();
    }
    unchanged = 0;
    alignment = a;
}

// ---- Interaction: finish and cancel ----

short CCmd3FontShapeBox::OnFinish()
{
    if (workingCopy == NULL || oldLettering == NULL || view == NULL)
        return 0;
    // Escape may delete this command, so the view is kept in a local for the calls that end it.
    CZuvoView* owner = view;
    // A knot drag still running ends first, so that its copy is the outline the lettering replaces.
    if (view->GetHandleCmd() != NULL)
        view->DeleteCommands(4);
    // Nothing was edited and the shape mode is already this one. oldLettering stays set, which
    // tells the destructor to put it back.
    if (unchanged && (int)workingCopy->m_nShapeMode == step) {
        owner->OnKeyDown(VK_ESCAPE, 1, 0);
        return 0;
    }
    workingCopy->ComputeBoundingBox();
    // A warped lettering that leaves the frame is not taken over: the old one is restored with a
    // prompt, and the command ends.
    if (IsOutsideFrame(workingCopy)) {
        OnCancelStep();
        owner->OnKeyDown(VK_ESCAPE, 1, 0);
        return 0;
    }
    CZuvoDoc* doc = Document();
    workingCopy->RefreshCharacters();

    // Every lettering stitch object of the old lettering is made again for the warped one: its
    // source, the old lettering, is deleted below.
    std::vector<CStitch*> oldStitches, newStitches;
    if (CDudList* attached = oldLettering->GetAttachedList()) {
        for (POSITION pos = attached->GetHeadPosition(); pos != NULL;) {
            CStitch* old = DYNAMIC_DOWNCAST(CStitch, attached->GetNext(pos));
            if (old == NULL)
                continue;
            CStitch* clone = DYNAMIC_DOWNCAST(CStitch, old->Clone(NULL));
            if (clone != NULL) {
                CDudList* sources = new CDudList;
                sources->AddTail(workingCopy);
                // The clone's source is set to the warped lettering before it is generated, so its
                // stitches come from the new shape.
                clone->SetAttachedList(sources);
                CStitch_Font* font = DYNAMIC_DOWNCAST(CStitch_Font, clone);
                bool made = font != NULL ? font->Regenerate(NULL) != FALSE : clone->Generate() != FALSE;
                clone->ComputeBoundingBox();
                if (!made || IsOutsideFrame(clone)) {
                    clone->DeleteAttachedList();
                    delete clone;
                    clone = NULL;
                }
            }
            // Both vectors grow together and share their index; a null in newStitches marks an
            // object that could not be made again.
            oldStitches.push_back(old);
            newStitches.push_back(clone);
        }
    }
    workingCopy->DeleteAttachedList();
    for (CStitch* s : newStitches)
        if (s != NULL)
            workingCopy->AttachObject(s);

    // The working copy's kind is kept across the copy, because SetKerning may have changed the
    // kerning flag in it.
    WORD kind = workingCopy->GetKind();
    workingCopy->CopyBaseFields(*oldLettering);
    workingCopy->SetKind(kind);
    workingCopy->SetShowOutlines(FALSE);
    // Reads the sides from boxOutline, so it must run before the outline is deleted below.
    StoreEnvelope();

    ClearSecondFeedbackList();
    ClearFeedbackList();
    CDudList* elements = doc->GetEleList();
    // The old lettering returns to the list before PushUndo, so that the undo state holds it and
    // not the temporary outline. The warped one replaces it afterwards.
    putBack(doc);
    doc->RebuildSelection();
    doc->PushUndo(0, 8);

    // An old stitch object is exchanged for its new one, or removed from the document if there is
    // none. Either way it is out of the document before it is deleted.
    for (size_t i = 0; i < oldStitches.size(); i++) {
        // The new object keeps its own source, the warped lettering.
        if (newStitches[i] != NULL)
            doc->GetStiList()->ReplaceElement(oldStitches[i], newStitches[i]);
        else
            doc->RemoveStitchObject(oldStitches[i]);
        oldStitches[i]->DeleteAttachedList();
        delete oldStitches[i];
    }
    if (!oldStitches.empty())
        doc->UpdateTitle();

    doc->DeselectAll();
    workingCopy->SetSelectable(TRUE);
    workingCopy->SetSelected(TRUE);
    elements->ReplaceElement(oldLettering, workingCopy);
    oldLettering->DeleteAttachedList();
    delete oldLettering;
    // Clearing this tells the destructor that there is nothing left to put back.
    oldLettering = NULL;
    doc->RebuildSelection();

    if (gridSource == boxOutline)
        gridSource = NULL;
    delete boxOutline;
    boxOutline = NULL;
    gridSource = NULL;
    deleteList(handles, true);

    // Comes after the shape mode was compared above and before the pointer is cleared.
    StoreShapeKind();
    // The document holds the lettering now; clearing the pointer keeps DiscardWork from deleting
    // it.
    workingCopy = NULL;
    lastEditClass = 0;
    owner->InvalidateDesignRect(NULL);
    // Goes last and through the local, since nothing of this command may be used afterwards.
    owner->OnKeyDown(VK_ESCAPE, 1, 0);
    return 1;
}

short CCmd3FontShapeBox::OnCancelStep()
{
    if (view == NULL)
        return 0;
    // A knot drag still running ends first: its copy becomes the outline that is replaced below.
    if (view->GetHandleCmd() != NULL)
        view->DeleteCommands(4);
    ClearSecondFeedbackList();
    ClearFeedbackList();
    CZuvoDoc* doc = Document();
    if (oldLettering != NULL && doc != NULL) {
        if (boxOutline != NULL)
            boxOutline->SetSelected(FALSE);
        // The outline still marks the lettering's place in the element list, so this has to come
        // before DiscardWork deletes it.
        putBack(doc);
    }
    // Cleared so that the destructor does not insert the lettering a second time.
    oldLettering = NULL;
    DiscardWork();
    if (doc != NULL)
        doc->RebuildSelection();
    InvalidateView();
    appMessageBeep(MB_ICONQUESTION);
    ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
    return 1;
}
