/*
 * Distorts the selected elements with a frame of four curved sides whose knots the user drags.
 * Start copies the selection twice, once as an untouched reference and once as the preview, and
 * puts the frame in the document's element list as the selected element. A press clones the frame,
 * moves change that clone and map the reference into the preview again, and the release makes the
 * clone the new frame. OnFinish swaps the preview's members in for the originals, hands their
 * stitch objects over, and starts again on the result. The item records, the reference group and
 * the preview share one order, so an index means the same element in all three.
 */
#include "commands/cmdenvelope.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/geomhelp.h"
#include "lettering/chargroup.h"
#include "lettering/fontstitch.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/radial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

IMPLEMENT_SERIAL(CCmd3Envelope, CCmd3, 1)

namespace
{
const UINT kFrameColour = 240;
const UINT kPreviewColour = 247;
const WORD kEnvelopeViewFlags = 1;
// Knots 0 and 4 of a side are its corners, and 1 to 3 shape its bend. The table in
// otherSideAtCorner has the 4 written into it, so it must change together with this number.
const int kSideKnots = 5;
const int kGrabPixels = 4; // a knot is grabbed below this pixel distance
// Below this a box axis counts as flat: every knot maps from its start.
const double kFlatAxis = 1e-7;
// A sampled stretch shorter than this along the axis takes its first point.
const double kShortStretch = 0.0005;

// The other end of a frame corner: side and knot of the second side through it.
struct Corner {
    int side;
    int knot;
};
// Sides are numbered left 0, bottom 1, right 2, top 3; left and right run upwards, bottom and top
// run to the right. Knot 4 of the left side is the top left corner, so the answer is side 3, knot
// 0. Every knot other than 0 is taken as the far end, so only corner knots may be passed in.
Corner otherSideAtCorner(int side, int knot)
{
    static const Corner table[4][2] = {
        {{1, 0}, {3, 0}}, // left: bottom left, top left
        {{0, 0}, {2, 0}}, // bottom: bottom left, bottom right
        {{1, 4}, {3, 4}}, // right: bottom right, top right
        {{0, 4}, {2, 4}}, // top: top left, top right
    };
    return table[side][knot == 0 ? 0 : 1];
}

// Gives NULL for a missing frame, an index outside the member list or a member that is not a
// curve, so callers test the result instead of the index.
CCurve* sideOf(CClsCompound* frame, int index)
{
    CDudList* members = frame != NULL ? frame->GetMemberList() : NULL;
    if (members == NULL || index < 0 || index >= members->GetCount())
        return NULL;
    return DYNAMIC_DOWNCAST(CCurve, members->GetAtIndex(index));
}

// Copies the pointers out in list order so that two groups can be walked side by side by index.
// The elements themselves stay with the group.
std::vector<CElement*> membersOf(CEleGroup* group)
{
    std::vector<CElement*> out;
    if (group != NULL && group->GetMemberList() != NULL)
        for (POSITION pos = group->GetMemberList()->GetHeadPosition(); pos != NULL;)
            out.push_back((CElement*)group->GetMemberList()->GetNext(pos));
    return out;
}

// The loops in TransferStitches remove entries from the very list they work through; walking this
// copy keeps their iteration valid. A NULL list gives an empty result.
std::vector<CObject*> snapshot(CDudList* list)
{
    std::vector<CObject*> out;
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
            out.push_back(list->GetNext(pos));
    return out;
}

// The links run both ways: an element's list holds its stitch objects, and a stitch object's list
// holds its source elements. The qualified call uses CElement's own version even if a derived
// class overrides it.
CDudList* sourcesOf(CElement* e)
{
    return e != NULL ? e->CElement::GetAttachedList() : NULL;
}

// Takes the object off the element's attached list; an emptied list goes.
void detach(CElement* element, CObject* object)
{
    CDudList* list = sourcesOf(element);
    if (list == NULL)
        return;
    list->RemoveElement(object);
    if (list->IsEmpty())
        element->DeleteAttachedList();
}

// A fill whose sources must form a region: the fill family without the band between two rails.
bool isRegionFill(CObject* o)
{
    return o != NULL && o->IsKindOf(RUNTIME_CLASS(CStitch_Fill)) &&
           !o->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Melco));
}

// Tries the arrangement on a temporary group that has its own copy of the list. The group is
// emptied before it goes out of scope, because the outlines remain in use by the document and the
// stitch object.
bool formsRegion(CDudList* outlines)
{
    CEleGroup probe(new CDudList(*outlines));
    bool valid = probe.ArrangeOuterFirst();
    probe.RemoveAllMembers();
    return valid;
}

int clampIndex(double v, int n)
{
    if (!(v > 0))
        return 0;
    if (v >= n - 1)
        return n - 1;
    return (int)v;
}

double clampUnit(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

} // namespace

// Spreads the knots evenly over the straight line: from (0,0) to (8,0) they lie at x = 0, 2, 4, 6
// and 8. The caller receives a new curve and must pass it on to an owner, as BuildFrame does by
// adding it to the frame.
CCurve* MakeEnvelopeSide(CPointD from, CPointD to)
{
    CPointD* knots = new CPointD[kSideKnots];
    for (int i = 0; i < kSideKnots; i++) {
        double f = (double)i / (kSideKnots - 1);
        knots[i] = CPointD(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
    }
    CCurve* side = new CCurve;
    side->SetKind(side->GetKind() & ~ELEKIND_THROUGH_KNOTS);
    side->SetKnots(kSideKnots, knots);
    side->UpdateGeometry();
    side->ComputeBoundingBox();
    return side;
}

// Keeps the two end knots and puts the three inner ones back at a quarter, half and three quarters
// of the line between them, so an earlier bend of this side is lost. A side without exactly five
// knots is left unchanged.
void StraightenEnvelopeSide(CCurve* side)
{
    if (side == NULL || side->GetKnotCount() != kSideKnots || side->GetKnotArray() == NULL)
        return;
    CPointD* knots = side->GetKnotArray();
    CPointD a = knots[0], b = knots[kSideKnots - 1];
    for (int i = 1; i < kSideKnots - 1; i++) {
        double f = (double)i / (kSideKnots - 1);
        knots[i] = CPointD(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
    }
    side->UpdateGeometry();
    side->ComputeBoundingBox();
}

// Measures the distance travelled along one axis from point to point and places c samples by that
// measure, interpolating both coordinates inside a stretch. For points at x = 0 and 10 with c = 5
// the samples lie at 0, 2, 4, 6, and the last is set to the end point, 10.
void ResampleAlongAxis(const CPointD* points, int k, PointF* out, int c, int alongY)
{
    if (points == NULL || out == NULL || k <= 0 || c <= 0)
        return;
    std::vector<double> along(k, 0.0);
    // Absolute differences keep the running distance from falling where the curve doubles back
    // along the axis, so the positions stay in ascending order.
    for (int i = 1; i < k; i++)
        along[i] =
            along[i - 1] + std::fabs(alongY ? points[i].y - points[i - 1].y : points[i].x - points[i - 1].x);
    double total = along[k - 1];
    int segment = 0;
    for (int j = 0; j + 1 < c && k > 1; j++) {
        // The divisor is c and not c - 1, which matches MapElementThroughEnvelope: there sample j
        // also stands for the position j * size / n.
        double s = j * total / c;
        // The limit k - 2 keeps segment + 1 a valid index into the points.
        if (segment < k - 2 && s >= along[segment + 1])
            segment++;
        double length = along[segment + 1] - along[segment];
        double f = length >= kShortStretch ? clampUnit((s - along[segment]) / length) : 0.0;
        const CPointD& a = points[segment];
        const CPointD& b = points[segment + 1];
        out[j].x = (float)(a.x + (b.x - a.x) * f);
        out[j].y = (float)(a.y + (b.y - a.y) * f);
    }
    // The ends are copied exactly, outside the loop, which stops before the last sample. Sides
    // that meet in a corner therefore deliver the same point there.
    out[0].x = (float)points[0].x;
    out[0].y = (float)points[0].y;
    out[c - 1].x = (float)points[k - 1].x;
    out[c - 1].y = (float)points[k - 1].y;
}

// The generated points come as a flat array of x, y pairs. When the side is missing or has no
// generated points, the output keeps whatever the caller put into it. alongY is 1 for the left and
// right sides and 0 for the bottom and top.
void SampleEnvelopeSide(CCurve* side, PointF* out, int n, int alongY)
{
    if (side == NULL || out == NULL || n <= 0)
        return;
    int count = side->GetGeneratedCount();
    const double* generated = side->GetGeneratedPoints();
    if (generated == NULL || count < 1)
        return;
    // The whole side is spaced evenly along the axis at once. Spacing each knot interval on its
    // own would put the samples of a straight side off their even places (the B-spline's curve
    // point of a knot is not at the knot's share of the side), distorting an unchanged frame.
    std::vector<CPointD> points(count);
    for (int i = 0; i < count; i++)
        points[i] = CPointD(generated[2 * i], generated[2 * i + 1]);
    ResampleAlongAxis(points.data(), count, out, n, alongY);
}

// A knot's height picks one sample on the left and one on the right side, its horizontal position
// one on the bottom and one on the top; the knot goes to where the two connecting lines cross. The
// four arrays must hold n samples each. Only polylines with equal knot counts are mapped, anything
// else is left alone. Knots are read from source and written to target, so the same source can be
// mapped repeatedly without adding up distortion.
void MapElementThroughEnvelope(CElement* source, CElement* target, const CRectD& box, const PointF* left,
                               const PointF* right, const PointF* bottom, const PointF* top, int n)
{
    CPly* from = DYNAMIC_DOWNCAST(CPly, source);
    CPly* to = DYNAMIC_DOWNCAST(CPly, target);
    if (from == NULL || to == NULL || from->GetKnotArray() == NULL || to->GetKnotArray() == NULL ||
        from->GetKnotCount() != to->GetKnotCount() || n <= 0)
        return;
    // Works on a copy because Normalize changes the rectangle, and the divisions below need left
    // and bottom to be the smaller edges.
    CRectD r(box);
    r.Normalize();
    double w = r.Width(), h = r.Height();
    // A flat box (a straight line along one axis) maps that axis from its start, where a division
    // by its zero size would give no position at all.
    bool flatX = w < kFlatAxis, flatY = h < kFlatAxis;
    const CPointD* knots = from->GetKnotArray();
    CPointD* result = to->GetKnotArray();
    for (int i = 0; i < from->GetKnotCount(); i++) {
        double x = knots[i].x, y = knots[i].y;
        // Adding 0.5 before truncation picks the nearest sample. With a width of 100 and n = 10, x
        // = 50 gives 5.5 and so sample 5, which lies at 50 on an unchanged frame.
        int ix = flatX ? 0 : clampIndex((x - r.left) * n / w + 0.5, n);
        int iy = flatY ? 0 : clampIndex((y - r.bottom) * n / h + 0.5, n);
        CPointD l(left[iy].x, left[iy].y), rt(right[iy].x, right[iy].y);
        CPointD b(bottom[ix].x, bottom[ix].y), t(top[ix].x, top[ix].y);
        CPointD crossing;
        if (geomSegmentCrossing(l, rt, NULL, b, t, NULL, &crossing)) {
            result[i] = crossing;
            continue;
        }
        // When no crossing is reported, x is taken from the left-right line at the knot's share of
        // the width and y from the bottom-top line at its share of the height, so the knot still
        // gets a position.
        double u = flatX ? 0.0 : clampUnit((x - r.left) / w);
        double v = flatY ? 0.0 : clampUnit((y - r.bottom) / h);
        result[i] = CPointD(l.x + (rt.x - l.x) * u, b.y + (t.y - b.y) * v);
    }
    // The knots were written straight into the array, so the geometry and the box derived from
    // them have to be brought up to date here.
    to->UpdateGeometry();
    to->ComputeBoundingBox();
}

// IMPLEMENT_SERIAL needs a constructor without arguments. All pointers start as NULL, so the work
// objects and the item array can be released even if Start never ran.
CCmd3Envelope::CCmd3Envelope()
    : dragState(kIdle), grabbedSide(-1), grabbedKnot(-1), items(NULL), itemCount(0), envelopeCursor(NULL),
      savedCursor(NULL), frame(NULL), draggedFrame(NULL), working(NULL), preview(NULL)
{
}

// Attach comes first because document() goes through the view, and the cursor is saved before the
// command sets its own. Start comes last, as it needs the view and the document and changes the
// selection.
CCmd3Envelope::CCmd3Envelope(CZuvoView* owner) : CCmd3Envelope()
{
    CCmd3::Attach(owner);
    envelopeCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_POINT));
    savedCursor = GetCursor();
    if (CZuvoDoc* doc = document())
        doc->DeselectAllStitches();
    if (view != NULL) {
        view->SetViewMode(1);
        view->SetViewFlags(kEnvelopeViewFlags);
    }
    Start();
}

// Gives the document back its original selection. The frame must leave the element list before
// DeleteWorkObjects deletes it, and the items are needed by selectItems before they are freed.
CCmd3Envelope::~CCmd3Envelope()
{
    if (view != NULL)
        view->SetViewCursor(savedCursor);
    CZuvoDoc* doc = document();
    if (doc != NULL) {
        if (frame != NULL && doc->GetEleList() != NULL)
            doc->GetEleList()->RemoveElement(frame);
        doc->DeselectAll();
        selectItems(TRUE);
        doc->RebuildSelection();
        if (CEleGroup* selection = doc->GetSelection())
            selection->SetFlags(selection->GetFlags() & ~ELEFLAG_ALT_HANDLES);
    }
    if (view != NULL)
        view->SetViewMode(0);
    // The feedback list refers to the preview and the dragged clone, so it is emptied before these
    // are deleted.
    ClearFeedbackList();
    freeItems();
    DeleteWorkObjects();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

CZuvoDoc* CCmd3Envelope::document() const
{
    return view != NULL ? view->GetDocument() : NULL;
}

bool CCmd3Envelope::frameInDocument() const
{
    CZuvoDoc* doc = document();
    return frame != NULL && doc != NULL && doc->GetEleList() != NULL &&
           doc->GetEleList()->FindPos(frame) != NULL;
}

void CCmd3Envelope::selectItems(BOOL on)
{
    for (int i = 0; i < itemCount; i++)
        if (items[i].element != NULL)
            items[i].element->SetSelected(on);
}

// Frees the records only: the elements in them belong to the document and the copies to the
// working group.
void CCmd3Envelope::freeItems()
{
    free(items);
    items = NULL;
    itemCount = 0;
}

// Deletes without unhooking anything, so callers first take the frame out of the element list and
// the other objects out of the feedback list. The pointers are reset, which makes a second call
// harmless.
void CCmd3Envelope::DeleteWorkObjects()
{
    delete frame;
    frame = NULL;
    delete draggedFrame;
    draggedFrame = NULL;
    delete working;
    working = NULL;
    delete preview;
    preview = NULL;
}

// Runs when the command begins and again after each commit. If it stops early there is no frame,
// and OnMouseMove then answers -1 and keeps the command idle. The box is computed before cloning
// so that the preview starts from a finished group.
void CCmd3Envelope::Start()
{
    CZuvoDoc* doc = document();
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    if (selection == NULL) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_NOTHING_SELECTED);
        return;
    }
    selection->SetFlags(selection->GetFlags() | ELEFLAG_ALT_HANDLES);
    working = CollectSelection();
    if (working == NULL)
        return;
    working->ComputeBoundingBox();
    preview = DYNAMIC_DOWNCAST(CEleGroup, working->Clone(NULL));
    if (preview == NULL) {
        delete working;
        working = NULL;
        freeItems();
        return;
    }
    preview->SetSelected(FALSE);
    preview->SetColor(kPreviewColour);
    preview->SetFlags((preview->GetFlags() & ~ELEFLAG_EXTRA_MARKERS) | ELEFLAG_GROUP_COLOR);
    preview->SetMembersColor(kPreviewColour);
    BuildFrame();
    if (frame == NULL) {
        if (view != NULL)
            view->InvalidateDesignRect(NULL);
        return;
    }
    // The originals lose their selection here in favour of the frame. From now on only the item
    // records tell which elements are being edited, and selectItems brings the selection back from
    // them.
    doc->DeselectAll();
    frame->SetLayer(doc->GetCurrentLayer());
    frame->SetSelected(TRUE);
    doc->AddElement(frame);
    doc->RebuildSelection();
    frame->SetFlag200(FALSE);
    if (CEleGroup* now = doc->GetSelection())
        now->SetFlags(now->GetFlags() | ELEFLAG_ALT_HANDLES);
    if (view != NULL) {
        view->GetFeedbackList()->AddTail(preview);
        view->InvalidateDesignRect(NULL);
    }
}

// Walks the element list instead of the selection group, so items follow document order. Character
// groups are passed over. Gives NULL, with no items left, when nothing usable is selected or
// memory runs out.
CEleGroup* CCmd3Envelope::CollectSelection()
{
    freeItems();
    CZuvoDoc* doc = document();
    CDudList* list = doc != NULL ? doc->GetEleList() : NULL;
    if (list == NULL)
        return NULL;
    CEleGroup* group = new CEleGroup;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)list->GetNext(pos);
        if (e == NULL || !e->IsSelected() || e->IsKindOf(RUNTIME_CLASS(CEleCharGrp)))
            continue;
        // Arcs and ellipses have no knots to move: their point-list forms are distorted instead.
        CElement* copy = e->ToPointForm();
        if (copy == NULL)
            copy = e->Clone(NULL);
        if (copy == NULL)
            continue;
        // The copies must carry no stitch objects: these stay with the originals until
        // TransferStitches moves them at the commit.
        copy->DeleteAttachedList();
        copy->SetSelected(FALSE);
        copy->SetFlags(copy->GetFlags() & ~ELEFLAG_EXTRA_MARKERS);
        group->AddMember(copy);
        // The result goes into its own variable because a failed realloc leaves the old block
        // allocated; freeItems can then still release it.
        Item* grown = (Item*)realloc(items, sizeof(Item) * (itemCount + 1));
        if (grown == NULL) {
            delete group;
            freeItems();
            return NULL;
        }
        items = grown;
        items[itemCount++] = Item{e, copy, 0};
    }
    if (itemCount == 0) {
        delete group;
        return NULL;
    }
    // This box is taken once from the undistorted copies. The frame is built on it, and every
    // later mapping measures knot positions against it, however far the frame has been dragged.
    group->RecalcBoundingBox(&initialBox);
    initialBox.Normalize();
    return group;
}

void CCmd3Envelope::BuildFrame()
{
    CPointD bl = initialBox.BottomLeft(), tr = initialBox.TopRight();
    CPointD tl(bl.x, tr.y), br(tr.x, bl.y);
    frame = new CClsCompound;
    frame->SetColor(kFrameColour);
    frame->SetMembersColor(kFrameColour);
    frame->SetFlags(frame->GetFlags() | ELEFLAG_ALT_HANDLES);
    // The order left, bottom, right, top and the direction of each side are fixed: sideOf,
    // otherSideAtCorner and ApplyMapping address the sides by these indices.
    frame->AddMember(MakeEnvelopeSide(bl, tl));
    frame->AddMember(MakeEnvelopeSide(bl, br));
    frame->AddMember(MakeEnvelopeSide(br, tr));
    frame->AddMember(MakeEnvelopeSide(tl, tr));
    frame->ComputeBoundingBox();
}

// While dragging, moves the grabbed knot of the cloned frame and redraws the feedback; otherwise
// looks for a knot under the pointer and records its side and index for the next press.
short CCmd3Envelope::OnMouseMove(UINT, CPointD p)
{
    if (frame == NULL || view == NULL) {
        dragState = kIdle;
        return -1;
    }
    if (dragState == kDragging && draggedFrame != NULL) {
        view->SetViewCursor(envelopeCursor);
        CCurve* side = sideOf(draggedFrame, grabbedSide);
        if (side == NULL || grabbedKnot < 0 || grabbedKnot >= side->GetKnotCount())
            return -1;
        // With five knots the remainder by 4 is zero for knots 0 and 4, the corners, and nonzero
        // for 1, 2 and 3, which move alone and bend the side.
        if (grabbedKnot % (kSideKnots - 1) != 0) {
            side->SetKnot(grabbedKnot, p);
            side->ComputeBoundingBox();
        } else {
            // A corner belongs to two sides: both move and become straight again.
            Corner other = otherSideAtCorner(grabbedSide, grabbedKnot);
            CCurve* second = sideOf(draggedFrame, other.side);
            side->GetKnotArray()[grabbedKnot] = p;
            StraightenEnvelopeSide(side);
            if (second != NULL) {
                second->GetKnotArray()[other.knot] = p;
                StraightenEnvelopeSide(second);
            }
        }
        // The preview is recalculated before drawing, so that it and the dragged frame appear in
        // the same state.
        ApplyMapping();
        RestoreBackBuffer();
        draggedFrame->ComputeBoundingBox();
        AddDirtyElement(draggedFrame);
        DrawFeedback(NULL);
        return 1;
    }
    dragState = kIdle;
    grabbedKnot = -1;
    bool found = false;
    for (int s = 0; s < 4; s++) {
        CCurve* side = sideOf(frame, s);
        if (side == NULL)
            continue;
        // The first knot of a side within reach counts; a later side overrides an earlier one.
        for (int k = 0; k < side->GetKnotCount(); k++)
            if (PixelDistance(p, side->GetKnot(k)) < kGrabPixels) {
                grabbedSide = s;
                grabbedKnot = k;
                found = true;
                break;
            }
    }
    if (found) {
        dragState = kOverKnot;
        view->SetViewCursor(envelopeCursor);
    } else {
        grabbedSide = -1;
        grabbedKnot = -1;
        view->SetViewCursor(savedCursor);
    }
    view->MoveCrossCursor(p);
    return 1;
}

// Answers -1 when no knot is under the pointer. The drag works on a clone, so the frame in the
// document stays as it was until the release, and dragging begins only once the clone exists.
short CCmd3Envelope::OnLButtonDown(UINT, CPointD)
{
    if (dragState == kIdle)
        return -1;
    if (dragState == kOverKnot && frame != NULL && view != NULL) {
        if (draggedFrame != NULL) {
            view->GetFeedbackList()->RemoveElement(draggedFrame);
            delete draggedFrame;
        }
        draggedFrame = DYNAMIC_DOWNCAST(CClsCompound, frame->Clone(NULL));
        if (draggedFrame == NULL)
            return 0;
        view->GetFeedbackList()->AddTail(draggedFrame);
        view->SetViewCursor(envelopeCursor);
        dragState = kDragging;
    }
    return 0;
}

// Makes the dragged clone the frame in the document. A release without a drag only returns to idle
// and repaints, and the next press needs a move over a knot first.
short CCmd3Envelope::OnLButtonUp(UINT, CPointD)
{
    CZuvoDoc* doc = document();
    if (dragState == kDragging && draggedFrame != NULL && doc != NULL && view != NULL) {
        view->GetFeedbackList()->RemoveElement(draggedFrame);
        // The frame leaves the element list by identity: other objects may have been appended.
        if (frame != NULL) {
            if (doc->GetEleList() != NULL)
                doc->GetEleList()->RemoveElement(frame);
            // Rebuilt after the old frame left the list and before it is deleted, so that the
            // selection does not keep a pointer to it.
            doc->RebuildSelection();
            delete frame;
        }
        frame = draggedFrame;
        draggedFrame = NULL;
        frame->SetSelected(TRUE);
        doc->AddElement(frame);
        doc->RebuildSelection();
        frame->SetFlag200(FALSE);
        if (CEleGroup* selection = doc->GetSelection())
            selection->SetFlags(selection->GetFlags() | ELEFLAG_WORKMARK | ELEFLAG_ALT_HANDLES);
    }
    dragState = kIdle;
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    return 0;
}

// Maps from the undistorted working group each time, so the result depends only on the present
// frame and not on the path of the drag.
void CCmd3Envelope::ApplyMapping()
{
    if (preview == NULL || draggedFrame == NULL)
        return;
    // One zero-filled block holds the four sample arrays one after the other, so a single free
    // releases them and a side that could not be sampled reads as zeros.
    PointF* samples = (PointF*)calloc(4 * kEnvelopeSamples, sizeof(PointF));
    if (samples == NULL)
        return;
    PointF* left = samples;
    PointF* right = samples + kEnvelopeSamples;
    PointF* bottom = samples + 2 * kEnvelopeSamples;
    PointF* top = samples + 3 * kEnvelopeSamples;
    SampleEnvelopeSide(sideOf(draggedFrame, 0), left, kEnvelopeSamples, 1);
    SampleEnvelopeSide(sideOf(draggedFrame, 2), right, kEnvelopeSamples, 1);
    SampleEnvelopeSide(sideOf(draggedFrame, 1), bottom, kEnvelopeSamples, 0);
    SampleEnvelopeSide(sideOf(draggedFrame, 3), top, kEnvelopeSamples, 0);

    std::vector<CElement*> sources = membersOf(working), targets = membersOf(preview);
    for (size_t i = 0; i < sources.size() && i < targets.size(); i++) {
        MapElementThroughEnvelope(sources[i], targets[i], initialBox, left, right, bottom, top,
                                  kEnvelopeSamples);
        // For a group, the members are mapped one by one against the same box as everything else,
        // so the group is distorted as part of the whole design. Its own box is renewed before the
        // preview's.
        CEleGroup* sourceGroup = DYNAMIC_DOWNCAST(CEleGroup, sources[i]);
        CEleGroup* targetGroup = DYNAMIC_DOWNCAST(CEleGroup, targets[i]);
        if (sourceGroup == NULL || targetGroup == NULL)
            continue;
        std::vector<CElement*> from = membersOf(sourceGroup), to = membersOf(targetGroup);
        for (size_t m = 0; m < from.size() && m < to.size(); m++)
            MapElementThroughEnvelope(from[m], to[m], initialBox, left, right, bottom, top, kEnvelopeSamples);
        targetGroup->ComputeBoundingBox();
    }
    free(samples);
    preview->ComputeBoundingBox();
}

// Moves each stitch object from the originals to their distorted copies, then generates it again.
// It relies on items still pointing to live originals, so it has to run before OnFinish replaces
// and deletes them.
void CCmd3Envelope::TransferStitches()
{
    CZuvoDoc* doc = document();
    std::vector<CElement*> distorted = membersOf(preview);
    auto copyOf = [&](CObject* element) -> CElement* {
        for (int j = 0; j < itemCount && j < (int)distorted.size(); j++)
            if (items[j].element == element)
                return distorted[j];
        return NULL;
    };
    std::vector<CStitch*> handled, remembered;
    for (int i = 0; i < itemCount; i++) {
        for (CObject* o : snapshot(sourcesOf(items[i].element))) {
            CStitch* s = DYNAMIC_DOWNCAST(CStitch, o);
            // A stitch object attached to several selected elements turns up once for each of
            // them; it may be processed only the first time.
            if (s == NULL || std::find(handled.begin(), handled.end(), s) != handled.end())
                continue;
            handled.push_back(s);
            CDudList* old = sourcesOf(s);
            // If a stitch object has sources A, selected, and B, not selected, the new list
            // becomes the copy of A followed by B. Both directions of the link to A are cut and
            // both to its copy are made.
            CDudList* fresh = new CDudList;
            for (CObject* source : snapshot(old)) {
                CElement* copy = copyOf(source);
                if (copy == NULL)
                    continue;
                CZuvoDoc::AddUniqueToList(fresh, copy);
                CZuvoDoc::AddUniqueAttached(copy, s);
                detach((CElement*)source, s);
                old->RemoveElement(source);
            }
            // The sources outside the selection stay as they are.
            for (CObject* source : snapshot(old))
                CZuvoDoc::AddUniqueToList(fresh, source);
            s->SetAttachedList(fresh);

            // A fill whose outlines no longer form a region after the distortion is dropped. It is
            // detached from each source before deletion so that no element keeps a pointer to it,
            // and it is not remembered for generation.
            if (isRegionFill(s) && !formsRegion(fresh)) {
                for (CObject* source : snapshot(fresh))
                    detach((CElement*)source, s);
                if (doc != NULL)
                    doc->RemoveStitchObject(s);
                s->DeleteAttachedList();
                delete s;
                continue;
            }
            remembered.push_back(s);
        }
    }
    // Generation waits until all source lists have been moved, so no stitch object is generated
    // from a half-updated set of links. Guide lines are updated before the stitches of a radial
    // fill are generated.
    for (CStitch* s : remembered) {
        if (CStitch_Font* font = DYNAMIC_DOWNCAST(CStitch_Font, s)) {
            font->Regenerate(NULL);
        } else {
            CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, s);
            if (radial != NULL && radial->GetGuideLines() != NULL && !radial->GetGuideLines()->IsEmpty())
                radial->UpdateGuideLines();
            s->Generate();
        }
        s->ComputeBoundingBox();
    }
}

// Commits the distortion as one undo step. The feedback list is emptied first because it refers to
// objects that are deleted further down.
short CCmd3Envelope::OnFinish()
{
    CZuvoDoc* doc = document();
    ClearFeedbackList();
    dragState = kIdle;
    if (doc == NULL)
        return 1;
    CDudList* list = doc->GetEleList();
    // The frame leaves the element list by identity before the undo step records the list.
    if (frame != NULL) {
        if (list != NULL)
            list->RemoveElement(frame);
        doc->RebuildSelection();
        delete frame;
        frame = NULL;
    }
    delete draggedFrame;
    draggedFrame = NULL;

    if (preview != NULL && working != NULL && list != NULL) {
        // The originals are selected again before the undo step is taken, since until now the
        // frame held the selection in their place.
        selectItems(TRUE);
        doc->PushUndo(0, 8);
        TransferStitches();
        std::vector<CElement*> distorted = membersOf(preview);
        std::vector<CElement*> replaced;
        for (int i = 0; i < itemCount && i < (int)distorted.size(); i++) {
            CElement* copy = distorted[i];
            CElement* element = items[i].element;
            // The copy takes over the original's base fields before it enters the list, and it is
            // selected so that Start finds it afterwards.
            copy->CopyBaseFields(*element);
            copy->SetSelected(TRUE);
            list->ReplaceElement(element, copy);
            element->DeleteAttachedList();
            replaced.push_back(element);
        }
        // The selection group still holds the old elements: it is rebuilt before they go.
        doc->RebuildSelection();
        for (CElement* element : replaced)
            delete element;
        delete working;
        working = NULL;
        // The members now belong to the document's element list, so the group is emptied before it
        // is deleted.
        preview->RemoveAllMembers();
        delete preview;
        preview = NULL;
        freeItems();
    }
    doc->UpdateTitle();
    doc->RebuildSelection();
    // Begins a new round on the replaced elements, which are still selected, with a fresh box and
    // a straight frame around their distorted shape.
    Start();
    return 1;
}

// Refuses as soon as one of the bits 2, 4 or 8 is set: flags 1 is allowed, flags 6 is not.
BOOL CCmd3Envelope::AllowsDocOperation(UINT flags)
{
    return (flags & (2 | 4 | 8)) == 0;
}

// Hands the selection from the frame to the edited elements so that a document operation acts on
// them. It changes nothing and gives FALSE for bit 8, without items or when the frame is not in
// the element list.
BOOL CCmd3Envelope::BeginDocOperation(UINT flags)
{
    if ((flags & 8) != 0 || itemCount <= 0 || !frameInDocument())
        return FALSE;
    frame->SetSelected(FALSE);
    selectItems(TRUE);
    return TRUE;
}

// The counterpart of BeginDocOperation under the same conditions: the frame is selected again and
// the elements are not.
BOOL CCmd3Envelope::EndDocOperation(UINT flags)
{
    if ((flags & 8) != 0 || itemCount <= 0 || !frameInDocument())
        return FALSE;
    frame->SetSelected(TRUE);
    selectItems(FALSE);
    return TRUE;
}

short CCmd3Envelope::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_COMMAND_MENU))
        return 1;
    // The popup belongs to the loaded menu, so its texts are set and it is shown before the menu
    // is destroyed.
    if (CMenu* popup = menu.GetSubMenu(0)) {
        SetupPopupMenu(popup);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

void CCmd3Envelope::SetupPopupMenu(CMenu* menu)
{
    if (menu == NULL || menu->m_hMenu == NULL)
        return;
    cmdSetMenuItemText(menu->m_hMenu, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
    cmdSetEditMenuTexts(menu->m_hMenu, IDS_MENU_SELECT_ALL);
}
