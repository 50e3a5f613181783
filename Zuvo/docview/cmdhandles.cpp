#include "Zuvo/docview/cmdhandles.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ellipse.h"
#include "elements/rectd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CCmd4ScaleMove, CCmd4)
IMPLEMENT_DYNAMIC(CCmd4Rotate, CCmd4)

namespace
{
const double kPi = 3.14159265358979;
const UINT kSimpleBeep = 0xFFFFFFFF;
const WORD kRotatingViewFlag = 0x0008;
const int kMoveHandle = 4;
// Pixels the pointer must travel from the press before a drag counts.
const int kDragThreshold = 4;
// A release this close (pixels) to the centre of the selection after leaving rotate mode keeps
// the command, as the pointer is still on the move handle.
const int kCentreReach = 8;
// A release this close (pixels) to the press of a pivot drag is a click on the pivot.
const int kPivotClick = 2;
// How near (pixels) the pointer must be to a handle in rotate mode.
const int kRotateReach = 5;
// A side dragged inward stops this short of taking the whole width or height away (handle 5 a
// little shorter), so that the scale never reaches 0.
const double kThinSide = 0.00005;
const double kThinRight = 0.00015;
// Below this width the height-to-width ratio of a corner drag counts as very large.
const double kNarrowBox = 0.00001;
const double kTallRatio = 10000000.0;
// Keyboard steps: 1/160 of the selection box, at least 0.005 mm; one repeat moves at most 10 mm.
const double kNudgeDivisor = 160.0;
const double kLeastStep = 0.005;
const double kLongestStep = 10.0;
// An ellipse turned by less than this from a quarter turn counts as upright.
const double kUpright = 0.00001;

// The cursors of handles 0..8.
const int kHandleCursors[9] = {IDC_CURSOR_SIZE_NESW, IDC_CURSOR_SIZE_NS, IDC_CURSOR_SIZE_NWSE,
                               IDC_CURSOR_SIZE_WE,   IDC_CURSOR_MOVE,    IDC_CURSOR_SIZE_WE,
                               IDC_CURSOR_SIZE_NWSE, IDC_CURSOR_SIZE_NS, IDC_CURSOR_SIZE_NESW};

CZuvoDoc* documentOf(CCmd* cmd)
{
    return cmd->view != NULL ? cmd->view->GetDocument() : NULL;
}

HCURSOR resourceCursor(int id)
{
    return LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

void releaseViewCapture(CZuvoView* view)
{
    if (view != NULL && view->m_hWnd != NULL && GetCapture() == view->m_hWnd)
        ReleaseCapture();
}

void repaint(CZuvoView* view)
{
    if (view != NULL && view->m_hWnd != NULL && IsWindow(view->m_hWnd))
        view->InvalidateDesignRect(NULL);
}

// The point with the coordinate that the view's axis lock holds taken from `held`; the result
// becomes the lock point.
CPointD lockedPoint(CZuvoView* view, CPointD p, CPointD held)
{
    if (view->GetAxisLock() == 1)
        p.x = held.x;
    else if (view->GetAxisLock() == 2)
        p.y = held.y;
    view->SetAxisLockPoint(p.x, p.y);
    return p;
}

void endCopies(CCmd* cmd, HandleCopies& c)
{
    // The feedback list is the command's while it shows its copies.
    if (c.working != NULL)
        cmd->ClearFeedbackList();
    free(c.items);
    c.items = NULL;
    c.itemCount = 0;
    delete c.working;
    c.working = NULL;
    delete c.reference;
    c.reference = NULL;
}

// Copies the selection into a new working group on the view's feedback list, with its reference
// copy. convert: arcs and groups in forms that can be scaled in x and y independently.
int beginCopies(CCmd* cmd, HandleCopies& c, int convert)
{
    endCopies(cmd, c);
    CZuvoDoc* doc = documentOf(cmd);
    if (doc == NULL)
        return -1;
    c.working = CZuvoDoc::CopySelectionForTransform(doc, &c.items, &c.itemCount, convert);
    if (c.working == NULL)
        return -1;
    c.reference = DYNAMIC_DOWNCAST(CEleGroup, c.working->Clone(NULL));
    if (c.reference == NULL) {
        endCopies(cmd, c);
        return -1;
    }
    cmd->view->AddFeedbackElement(c.working);
    return 0;
}

// The working group as feedback: the composition buffer from the design, the group drawn over it.
void drawCopies(CCmd* cmd, HandleCopies& c)
{
    cmd->RestoreBackBuffer();
    cmd->DrawFeedback(cmd->AddDirtyElement(c.working));
}

// A non-uniform scale of a turned ellipse is kept as its outline polygon: every copy that is an
// ellipse turned off the axes is replaced by one, in the working group and in the items.
void polygonizeTurnedEllipses(HandleCopies& c)
{
    static const double quarterTurns[] = {1.5707963, 3.1415926, 4.7123889, 6.2831852};
    CDudList* members = c.working->GetMemberList();
    for (int i = 0; i < c.itemCount; i++) {
        CEllipse* ellipse = DYNAMIC_DOWNCAST(CEllipse, c.items[i].copy);
        if (ellipse == NULL)
            continue;
        double a = std::fabs(ellipse->GetAngle());
        bool upright = a < kUpright;
        for (double q : quarterTurns)
            upright = upright || std::fabs(a - q) < kUpright;
        if (upright)
            continue;
        CElement* polygon = ellipse->MakeClosed();
        if (polygon == NULL)
            continue;
        polygon->SetKind(polygon->GetKind() & ~ELEKIND_FROM_SHAPE);
        POSITION pos = members != NULL ? members->FindPos(ellipse) : NULL;
        if (pos != NULL)
            members->ReplaceAtPos(pos, polygon);
        c.items[i].copy = polygon;
        delete ellipse;
    }
}

// Each copy takes the place of its element: the element's selected state, layer and colour go
// over to it; a copy whose element stays for unselected stitch objects is appended deselected.
void replaceByCopies(CZuvoDoc* doc, HandleCopies& c)
{
    CDudList* elements = doc->GetEleList();
    for (int i = 0; i < c.itemCount; i++) {
        CZuvoDoc::TransformPair& p = c.items[i];
        if (p.element == NULL || p.copy == NULL)
            continue;
        p.copy->SetSelected(p.element->IsSelected());
        p.copy->SetLayer(p.element->GetLayer());
        p.copy->SetColor(p.element->GetColor());
        if (p.shared) {
            p.copy->SetSelected(FALSE);
            doc->AddElement(p.copy);
            continue;
        }
        POSITION pos = elements != NULL ? elements->FindPos(p.element) : NULL;
        if (pos != NULL) {
            elements->ReplaceAtPos(pos, p.copy);
            p.element->DeleteAttachedList();
            delete p.element;
            continue;
        }
        // An element outside the list has no place to give; a copy that stitch objects now use
        // joins the list rather than leave them a deleted source.
        CDudList* users = p.copy->CElement::GetAttachedList();
        if (users != NULL && !users->IsEmpty())
            doc->AddElement(p.copy);
        else
            delete p.copy;
    }
}

// Applies the copies to the document as one undo step: the fill regions are checked, the stitch
// objects follow the matrix, the copies replace their elements. The copies are used up either
// way. 1, or -1 (a beep) when a fill region would break.
short applyCopies(CCmd4* cmd, HandleCopies& c, CDudGl* gl, int kind, float value, bool polygonize)
{
    CZuvoDoc* doc = documentOf(cmd);
    if (doc == NULL || c.working == NULL) {
        endCopies(cmd, c);
        return -1;
    }
    delete c.reference;
    c.reference = NULL;
    // While the change is applied the view takes no mouse moves.
    cmd->target = reinterpret_cast<CObject*>(1);
    if (!CZuvoDoc::CheckTransformedRegions(doc, c.working, c.items, c.itemCount)) {
        cmd->target = NULL;
        endCopies(cmd, c);
        appMessageBeep(kSimpleBeep);
        return -1;
    }
    doc->PushUndo(0, 8);
    if (polygonize)
        polygonizeTurnedEllipses(c);
    CZuvoDoc::ApplyTransformToDocument(doc, c.working, gl, c.items, c.itemCount, kind, value);
    replaceByCopies(doc, c);

    // Members past the items stood in for stitch objects without outlines; the others now belong
    // to the element list.
    cmd->ClearFeedbackList();
    if (CDudList* members = c.working->GetMemberList())
        while (members->GetCount() > c.itemCount)
            delete (CElement*)members->RemoveTail();
    CEleGroup::DeleteSharing(c.working);
    free(c.items);
    c.items = NULL;
    c.itemCount = 0;
    cmd->target = NULL;
    doc->RebuildSelection();
    cmd->ShowMeasure(NULL, 0);
    return 1;
}

// The change of a drag is kept when the copies stay inside the design frame (else a beep and
// prompt IDS_PROMPT_OUTSIDE_FRAME); the copies are used up either way and the title brought up to date. 1
// when the change was applied.
short finishDrag(CCmd4* cmd, HandleCopies& c)
{
    if (c.working == NULL)
        return -1;
    short applied = -1;
    if (cmd->IsOutsideFrame(c.working)) {
        endCopies(cmd, c);
        appMessageBeep(MB_ICONQUESTION);
        cmd->ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
    } else {
        applied = cmd->OnStart();
        endCopies(cmd, c);
    }
    if (CZuvoDoc* doc = documentOf(cmd))
        doc->UpdateTitle();
    repaint(cmd->view);
    return applied;
}
} // namespace

// --- Scale and move --------------------------------------------------------------------------

CCmd4ScaleMove::CCmd4ScaleMove(CZuvoView* owner, int handleIndex)
    : CCmd4(owner), handle(handleIndex), moved(0), edgeHandle(0), pressPoint(0, 0), lowOffset(0, 0),
      highOffset(0, 0), handleCursor(NULL), savedCursor(NULL), rotateCmd(NULL), nudgeStepX(0), nudgeStepY(0),
      nudgeDirection(0), nudgeCount(0)
{
    edgeHandle = handle == 1 || handle == 3 || handle == 5 || handle == 7;
    if (handle >= 0 && handle <= 8)
        handleCursor = resourceCursor(kHandleCursors[handle]);
    savedCursor = owner != NULL ? owner->GetViewCursor() : GetCursor();
}

CCmd4ScaleMove::~CCmd4ScaleMove()
{
    releaseViewCapture(view);
    bool shown = copies.working != NULL || rotateCmd != NULL;
    EndTransform();
    if (view != NULL && savedCursor != NULL)
        view->SetViewCursor(savedCursor);
    delete rotateCmd;
    rotateCmd = NULL;
    if (shown)
        repaint(view);
}

int CCmd4ScaleMove::BeginTransform()
{
    return beginCopies(this, copies, handle != kMoveHandle);
}

void CCmd4ScaleMove::EndTransform()
{
    endCopies(this, copies);
}

short CCmd4ScaleMove::OnLButtonDown(UINT flags, CPointD p)
{
    if (rotateCmd != NULL) {
        short result = rotateCmd->OnLButtonDown(flags, p);
        if (result != 0)
            return result;
        // A press off the rotate handles ends rotate mode.
        delete rotateCmd;
        rotateCmd = NULL;
        repaint(view);
        return -1;
    }
    if (handleCursor != NULL)
        view->SetViewCursor(handleCursor);
    if (step != 0)
        return -1;
    if (BeginTransform() != 0)
        return -1;
    step = 1;
    view->SetCapture();
    CRectD box;
    if (!copies.working->RecalcBoundingBox(&box)) {
        view->SetAxisLockPoint(p.x, p.y);
    } else if (handle == kMoveHandle) {
        // The centre of the selection follows the pointer.
        p = box.Center();
        view->SetAxisLockPoint(p.x, p.y);
    }
    pressPoint = p;
    lowOffset = CPointD(0, 0);
    highOffset = CPointD(0, 0);
    moved = 0;
    return 1;
}

void CCmd4ScaleMove::computeScaleOffsets(CPointD p)
{
    CRectD* box = copies.reference->GetBoundingBox();
    double w = box != NULL ? box->Width() : 0, h = box != NULL ? box->Height() : 0;
    double ratio = w < kNarrowBox ? kTallRatio : h / w;
    CPointD d = p - pressPoint;
    switch (handle) {
    case 3:
        lowOffset.x = std::max(-d.x, -w + kThinSide);
        highOffset.x = lowOffset.x;
        break;
    case 5:
        highOffset.x = std::max(d.x, -w + kThinRight);
        lowOffset.x = highOffset.x;
        break;
    case 1:
        lowOffset.y = std::max(-d.y, -h + kThinSide);
        highOffset.y = lowOffset.y;
        break;
    case 7:
        highOffset.y = std::max(d.y, -h + kThinSide);
        lowOffset.y = highOffset.y;
        break;
    case 0:
    case 2:
    case 6:
    case 8: {
        double gx = (handle == 0 || handle == 6) ? -d.x : d.x;
        double gy = (handle == 0 || handle == 2) ? -d.y : d.y;
        double nw = w + gx, nh = h + gy;
        if (nw < -kThinSide || nh < -kThinSide) {
            gx = -w + kThinSide;
            gy = -h + kThinSide;
        } else {
            // The side that grew less sets the size; the other follows the aspect ratio.
            if (nh / nw <= ratio)
                nw = nh / ratio;
            else
                nh = ratio * nw;
            gx = nw - w;
            gy = nh - h;
        }
        lowOffset = CPointD(gx, gy);
        highOffset = lowOffset;
        break;
    }
    default:
        break;
    }
}

short CCmd4ScaleMove::OnMouseMove(UINT flags, CPointD p)
{
    if (rotateCmd != NULL) {
        rotateCmd->OnMouseMove(flags, p);
        return -1;
    }
    if (handleCursor != NULL)
        view->SetViewCursor(handleCursor);
    if (step == 0 || copies.working == NULL)
        return 0;
    if (!moved) {
        if (PixelDistance(p, pressPoint) < kDragThreshold)
            return -1;
        moved = 1;
    }
    p = lockedPoint(view, p, pressPoint);
    if (handle == kMoveHandle) {
        lowOffset = p - pressPoint;
        copies.working->Move(lowOffset, copies.reference);
    } else {
        computeScaleOffsets(p);
        copies.working->ResizeBy(lowOffset, highOffset, copies.reference);
        if (CRectD* box = copies.working->GetBoundingBox()) {
            CPointD size(box->Width(), box->Height());
            ShowMeasure(&size, 1);
        }
    }
    drawCopies(this, copies);
    return 1;
}

short CCmd4ScaleMove::OnLButtonUp(UINT flags, CPointD p)
{
    releaseViewCapture(view);
    if (rotateCmd != NULL) {
        if (rotateCmd->OnLButtonUp(flags, p) != 0) {
            moved = 0;
            step = 0;
            return -1;
        }
        // A click on the pivot ends rotate mode.
        delete rotateCmd;
        rotateCmd = NULL;
        repaint(view);
        CZuvoDoc* doc = documentOf(this);
        CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
        if (selection != NULL && PixelDistance(p, selection->GetCenter()) < kCentreReach) {
            if (handleCursor != NULL)
                view->SetViewCursor(handleCursor);
            lowOffset = CPointD(0, 0);
            highOffset = CPointD(0, 0);
            return 10;
        }
        return 0;
    }
    if (step == 0)
        return -1;
    if (handleCursor != NULL)
        view->SetViewCursor(handleCursor);
    step = 0;
    if (moved) {
        moved = 0;
        finishDrag(this, copies);
        return 1;
    }
    EndTransform();
    if (handle != kMoveHandle)
        return 0;
    // A click on the move handle switches to rotate mode; the command now stays.
    rotateCmd = new CCmd4Rotate(view, savedCursor);
    repaint(view);
    return 0;
}

short CCmd4ScaleMove::OnStart()
{
    if (copies.working == NULL || copies.reference == NULL)
        return -1;
    CDudGl gl;
    gl.PushMatrix();
    int kind;
    if (handle == kMoveHandle) {
        gl.Translate(lowOffset);
        kind = CZuvoDoc::kTransformMove;
    } else {
        CRectD* box = copies.reference->GetBoundingBox();
        if (box == NULL)
            return -1;
        CRectD before(*box);
        gl.ScaleRectBy(lowOffset, highOffset, &before);
        kind = CZuvoDoc::kTransformScale;
    }
    return applyCopies(this, copies, &gl, kind, 0.0f, handle != kMoveHandle && edgeHandle);
}

void CCmd4ScaleMove::showMove()
{
    copies.working->Move(lowOffset, copies.reference);
    drawCopies(this, copies);
    ShowMeasure(&lowOffset, 0);
    if (view->m_hWnd != NULL)
        view->InvalidateRect(NULL, FALSE);
}

void CCmd4ScaleMove::dropNudge()
{
    EndTransform();
    step = 0;
}

int CCmd4ScaleMove::StartNudge(int direction)
{
    if (direction < 0 || direction > 3 || view == NULL)
        return -1;
    handle = kMoveHandle;
    edgeHandle = 0;
    if (BeginTransform() != 0)
        return -1;
    step = 1;
    CRectD box;
    if (!copies.working->RecalcBoundingBox(&box)) {
        dropNudge();
        return -1;
    }
    double stepX = std::max(std::fabs(box.Width()) / kNudgeDivisor, kLeastStep);
    double stepY = std::max(std::fabs(box.Height()) / kNudgeDivisor, kLeastStep);
    bool horizontal = direction <= 1;
    nudgeStepX = horizontal ? (direction == 0 ? -stepX : stepX) : 0;
    nudgeStepY = horizontal ? 0 : (direction == 3 ? -stepY : stepY);
    nudgeDirection = direction;
    nudgeCount = 1;
    lowOffset = CPointD(nudgeStepX, nudgeStepY);
    showMove();
    return 1;
}

int CCmd4ScaleMove::RepeatNudge()
{
    if (step == 0 || copies.working == NULL)
        return -1;
    nudgeCount++;
    double k = std::sqrt((double)nudgeCount);
    CPointD previous = lowOffset;
    if (nudgeDirection <= 1)
        lowOffset.x += std::min(std::max(nudgeStepX * k, -kLongestStep), kLongestStep);
    else
        lowOffset.y += std::min(std::max(nudgeStepY * k, -kLongestStep), kLongestStep);
    copies.working->Move(lowOffset, copies.reference);
    if (IsOutsideFrame(copies.working)) {
        lowOffset = previous;
        showMove();
        return -1;
    }
    showMove();
    return 1;
}

int CCmd4ScaleMove::EndNudge()
{
    if (step == 0 || copies.working == NULL)
        return -1;
    if (std::fabs(lowOffset.x) < kLeastStep && std::fabs(lowOffset.y) < kLeastStep) {
        dropNudge();
        return -1;
    }
    copies.working->Move(lowOffset, copies.reference);
    if (IsOutsideFrame(copies.working)) {
        dropNudge();
        return -1;
    }
    short applied = OnStart();
    EndTransform();
    if (CZuvoDoc* doc = documentOf(this))
        doc->UpdateTitle();
    repaint(view);
    step = 0;
    return applied > 0 ? 1 : -1;
}

int CCmd4ScaleMove::RotateBy(int degrees)
{
    return rotateCmd != NULL ? rotateCmd->RotateBy(degrees) : -1;
}

CPointD CCmd4ScaleMove::GetRotatePivot()
{
    return rotateCmd != NULL ? rotateCmd->pivot : CPointD(-1000, -1000);
}

// --- Rotate ------------------------------------------------------------------------------------

CCmd4Rotate::CCmd4Rotate(CZuvoView* owner, HCURSOR fallbackCursor)
    : CCmd4(owner), currentCursor(fallbackCursor), pivotCursor(LoadCursorA(NULL, (LPCSTR)IDC_CROSS)),
      rotateCursor(resourceCursor(IDC_CURSOR_ROTATE)), savedCursor(fallbackCursor), pressPoint(0, 0),
      pivot(0, 0), pivotAtPress(0, 0), startVector(0, 0), angle(0)
{
    ComputePivot();
    pivotAtPress = pivot;
    CZuvoDoc* doc = documentOf(this);
    if (doc != NULL && doc->GetSelection() != NULL)
        view->SetViewFlags(view->GetViewFlags() | kRotatingViewFlag);
    CPointD none(0, 0);
    ShowMeasure(&none, 2);
}

CCmd4Rotate::~CCmd4Rotate()
{
    releaseViewCapture(view);
    bool shown = copies.working != NULL;
    EndTransform();
    if (view != NULL)
        view->SetViewFlags(view->GetViewFlags() & ~kRotatingViewFlag);
    CZuvoDoc* doc = documentOf(this);
    if (CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL) {
        selection->SetFlags(selection->GetFlags() & ~ELEFLAG_TRANSIENT);
        selection->SetFlag8(TRUE);
    }
    if (shown)
        repaint(view);
}

int CCmd4Rotate::BeginTransform()
{
    return beginCopies(this, copies, 0);
}

void CCmd4Rotate::EndTransform()
{
    endCopies(this, copies);
}

void CCmd4Rotate::ComputePivot()
{
    CZuvoDoc* doc = documentOf(this);
    if (doc == NULL)
        return;
    CDudList objects;
    if (CEleGroup* selection = doc->GetSelection())
        if (CDudList* members = selection->GetMemberList())
            for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
                CZuvoDoc::AddUniqueToList(&objects, members->GetNext(pos));
    if (CDudList* stitches = doc->GetStiList())
        for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
            CElement* s = (CElement*)stitches->GetNext(pos);
            if (s == NULL || !s->IsSelected())
                continue;
            CDudList* sources = s->CElement::GetAttachedList();
            if (sources == NULL || sources->IsEmpty()) {
                CZuvoDoc::AddUniqueToList(&objects, s);
                continue;
            }
            for (POSITION at = sources->GetHeadPosition(); at != NULL;)
                CZuvoDoc::AddUniqueToList(&objects, sources->GetNext(at));
        }
    bool any = false;
    double left = 0, right = 0, bottom = 0, top = 0;
    for (POSITION pos = objects.GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)objects.GetNext(pos);
        CRectD* box = e != NULL ? e->GetBoundingBox() : NULL;
        if (box == NULL)
            continue;
        double l = std::min(box->left, box->right), r = std::max(box->left, box->right);
        double b = std::min(box->bottom, box->top), t = std::max(box->bottom, box->top);
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, r) : r;
        bottom = any ? std::min(bottom, b) : b;
        top = any ? std::max(top, t) : t;
        any = true;
    }
    objects.RemoveAll();
    if (any)
        pivot = CPointD((left + right) / 2, (bottom + top) / 2);
}

short CCmd4Rotate::OnLButtonDown(UINT, CPointD p)
{
    if (step != 0)
        return -1;
    if (currentCursor == pivotCursor) {
        repaint(view);
        pressPoint = p;
        step = 10;
        return 10;
    }
    if (currentCursor != rotateCursor)
        return 0;
    view->SetCapture();
    startVector = p - pivot;
    angle = 0;
    step = 1;
    if (BeginTransform() != 0) {
        step = 0;
        return 0;
    }
    return 1;
}

short CCmd4Rotate::OnMouseMove(UINT, CPointD p)
{
    if (step == 0) {
        // The handle under the pointer: the pivot, a corner to turn by, or none.
        CPoint at = view->GetMapping()->DesignToClient(p);
        CRect reach(at.x - kRotateReach, at.y - kRotateReach, at.x + kRotateReach, at.y + kRotateReach);
        currentCursor = savedCursor;
        for (int h : {0, 2, 4, 6, 8})
            if (reach.PtInRect(view->GetHandlePoint(h))) {
                currentCursor = h == kMoveHandle ? pivotCursor : rotateCursor;
                break;
            }
    }
    if (currentCursor != NULL)
        view->SetViewCursor(currentCursor);
    if (step == 1 && copies.working != NULL) {
        angle = CVector(p - pivot).AngleTo(startVector);
        copies.working->Rotate(pivot, angle, copies.reference);
        drawCopies(this, copies);
        CPointD degrees(angle * 180.0 / kPi, 0);
        ShowMeasure(&degrees, 2);
        return 1;
    }
    if (step == 10) {
        p = lockedPoint(view, p, pressPoint);
        pivot = pivotAtPress + (p - pressPoint);
        RestoreBackBuffer();
        DrawFeedback(AddDirtySquare(pivot, 9));
        return 1;
    }
    return 0;
}

short CCmd4Rotate::OnLButtonUp(UINT, CPointD p)
{
    releaseViewCapture(view);
    if (step == 1) {
        step = 0;
        finishDrag(this, copies);
        return 1;
    }
    if (step == 10) {
        step = 0;
        if (PixelDistance(p, pressPoint) < kPivotClick) {
            CZuvoDoc* doc = documentOf(this);
            if (CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL)
                selection->SetFlag8(TRUE);
            return 0;
        }
        pivotAtPress = pivot;
        repaint(view);
        return 1;
    }
    return 1;
}

short CCmd4Rotate::OnStart()
{
    if (copies.working == NULL)
        return -1;
    CDudGl gl;
    gl.PushMatrix();
    gl.RotateAboutPoint(angle, pivot);
    return applyCopies(this, copies, &gl, CZuvoDoc::kTransformRotate, (float)angle, false);
}

int CCmd4Rotate::RotateBy(int degrees)
{
    if (degrees == 0 || BeginTransform() != 0)
        return -1;
    angle = degrees * kPi / 180.0;
    copies.working->Rotate(pivot, angle, copies.reference);
    // The typed angle is held to the design frame as a drag is.
    return finishDrag(this, copies) > 0 ? 1 : -1;
}
