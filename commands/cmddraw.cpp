#include "commands/cmddraw.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "elements/arc.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"

#include <cmath>

IMPLEMENT_SERIAL(CCmd3DrawBaseEle, CCmd3, 1)
IMPLEMENT_SERIAL(CCmd3DrawArc, CCmd3, 1)
IMPLEMENT_SERIAL(CCmd3DrawPlygonStar, CCmd3, 1)

namespace
{
const int kConstrainAxes = 50;  // Ctrl: horizontal, vertical or diagonal
const int kConstrainEqual = 40; // Ctrl: equal width and height
const double kPi = 3.14159265358979;
const double kQuarterTurn = 1.5707963;
const double kFullTurn = 6.2831852;
// A box whose half-sides differ by no more than this counts as square: the shape stays the
// inscribed one.
const double kSquareTolerance = 0.005;

// The polygons and stars by shape code: vertex count and the step between visited vertices.
struct ShapeRow {
    int code;
    int vertices;
    int step;
};
const ShapeRow kShapes[] = {
    {ID_TOOL_TRIANGLE, 3, 1}, {ID_TOOL_SQUARE_ON_CORNER, 4, 1}, {ID_TOOL_PENTAGON, 5, 1},
    {ID_TOOL_HEXAGON, 6, 1},  {ID_TOOL_HEPTAGON, 7, 1},         {ID_TOOL_OCTAGON, 8, 1},
    {ID_TOOL_STAR_5, 5, 2},   {ID_TOOL_STAR_7, 7, 3},           {ID_TOOL_STAR_8, 8, 3},
    {ID_TOOL_STAR_9, 9, 4},   {ID_TOOL_STAR_11, 11, 4},         {ID_TOOL_STAR_12, 12, 5},
};
const int kAliasOffset = CCmd3DrawPlygonStar::kFirstAlias - kShapes[0].code;

const ShapeRow* findShape(int code)
{
    if (code >= CCmd3DrawPlygonStar::kFirstAlias)
        code -= kAliasOffset;
    for (const ShapeRow& row : kShapes)
        if (row.code == code)
            return &row;
    return NULL;
}

bool isShape(int code, int which)
{
    return code == which || code == which + kAliasOffset;
}

// The selection step at a click, shared by the drawing commands: the view goes to mode 1; a click
// that starts a new outline clears the selection unless the user adds to it.
void clearSelectionOnClick(CZuvoView* view, bool drawing)
{
    if (view == NULL)
        return;
    view->SetViewMode(1);
    if (optIsAddToSelection() || drawing || (GetKeyState(VK_SHIFT) & 0x8000))
        return;
    CZuvoDoc* doc = view->GetDocument();
    if (doc != NULL && doc->DeselectAll())
        view->InvalidateDesignRect(NULL);
}

// Refuses a click: a beep and the prompt that the outline must stay within the design frame.
short refuseOutsideFrame(CCmd* cmd)
{
    appMessageBeep(MB_ICONQUESTION);
    cmd->ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
    return 0;
}

// Hands a finished outline to the document as one undo step: the view's colour, the document's
// layer, selected when outlines are shown; then the selection and its size in the status bar and
// the view's mode as the command found it.
void addFinishedElement(CCmd3* cmd, CElement* element)
{
    CZuvoView* view = cmd->view;
    CZuvoDoc* doc = view->GetDocument();
    element->SetColor(view->GetCurrentColor());
    element->SetLayer(doc->GetCurrentLayer());
    CRectD* box = element->ComputeBoundingBox();
    doc->PushUndo(0, 8);
    element->SetSelected(view->IsOutlineDisplay() ? TRUE : FALSE);
    doc->AddElement(element);
    doc->RebuildSelection();
    // The message pane counts the new outline among the selected objects.
    FormatSelectionStatus(doc);
    cmd->ClearFeedbackList();
    view->InvalidateDesignRect(NULL);
    if (box != NULL) {
        CPointD size(box->Width(), box->Height());
        cmd->ShowMeasure(&size, 1);
    }
    view->SetViewMode(cmd->savedViewMode);
}

// Drops the element of an unfinished outline when its command goes.
void dropUnfinished(CCmd3* cmd, CElement*& drawing)
{
    CZuvoView* view = cmd->view;
    bool live = view != NULL && view->IsKindOf(RUNTIME_CLASS(CZuvoView));
    if (live)
        view->SetViewMode(cmd->savedViewMode);
    delete cmd->anchor;
    cmd->anchor = NULL;
    if (live)
        cmd->ClearFeedbackList();
    if (drawing != NULL) {
        delete drawing;
        drawing = NULL;
        if (live)
            view->InvalidateDesignRect(NULL);
    }
}

void recolor(CCmd3* cmd, CElement* drawing)
{
    if (drawing == NULL || cmd->view == NULL)
        return;
    drawing->SetColor(cmd->view->GetCurrentColor());
    cmd->view->InvalidateDesignRect(NULL);
}

void setAnchor(CCmd* cmd, CPointD p)
{
    delete cmd->anchor;
    cmd->anchor = new CPointD(p);
}
} // namespace

// --- Lines, ellipses and rectangles --------------------------------------------------------------

CCmd3DrawBaseEle::CCmd3DrawBaseEle() : drawing(NULL), squareFlag(0), shapeCode(kEllipse)
{
    launchStitchesOnEnter = 1;
}

CCmd3DrawBaseEle::CCmd3DrawBaseEle(CZuvoView* owner, int shape, BYTE square) : CCmd3DrawBaseEle()
{
    CCmd3::Attach(owner);
    shapeCode = shape;
    squareFlag = square;
}

CCmd3DrawBaseEle::~CCmd3DrawBaseEle()
{
    dropUnfinished(this, drawing);
}

void CCmd3DrawBaseEle::ClearSelectionOnClick()
{
    clearSelectionOnClick(view, drawing != NULL);
}

void CCmd3DrawBaseEle::ApplyCurrentColor()
{
    recolor(this, drawing);
}

void CCmd3DrawBaseEle::OnCommand(LONG_PTR, UINT id)
{
    if (id == kMsgColorBarChanged)
        ApplyCurrentColor();
}

void CCmd3DrawBaseEle::updateRubberBand(CPointD p)
{
    if (drawing == NULL || anchor == NULL)
        return;
    switch (shapeCode) {
    case kLine:
        drawing->SetLastKnot(p);
        break;
    case kRectangle:
        ((CRectD*)drawing)->SetFromPoints(*anchor, p);
        break;
    case kEllipse:
        drawing->SetBoundingBox(*anchor, p);
        drawing->SnapToBox();
        break;
    }
}

short CCmd3DrawBaseEle::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL)
        return -1;
    ClearSelectionOnClick();
    if (drawing == NULL) {
        if (shapeCode != kLine && shapeCode != kEllipse && shapeCode != kRectangle)
            return -1;
        if (IsPointOutsideFrame(p))
            return refuseOutsideFrame(this);
        setAnchor(this, p);
        if (shapeCode == kLine) {
            drawing = new CPly(p, p);
            constrainMode = kConstrainAxes;
        } else {
            drawing = shapeCode == kEllipse ? (CElement*)new CEllipse(p, p) : (CElement*)new CRectD(p, p);
            constrainMode = kConstrainEqual;
        }
        drawing->SetColor(view->GetCurrentColor());
        view->AddFeedbackElement(drawing);
        return 1;
    }
    // The outline is tested where this click puts it, also when no mouse move brought the
    // rubber band there.
    updateRubberBand(p);
    drawing->ComputeBoundingBox();
    if (IsOutsideFrame(drawing))
        return refuseOutsideFrame(this);
    CPointD a = anchor != NULL ? *anchor : p;
    short result = FinishElement(a, p);
    delete anchor;
    anchor = NULL;
    return result;
}

short CCmd3DrawBaseEle::OnMouseMove(UINT, CPointD p)
{
    if (drawing == NULL)
        return 0;
    updateRubberBand(p);
    RestoreBackBuffer();
    DrawFeedback(NULL);
    return 1;
}

short CCmd3DrawBaseEle::FinishElement(CPointD a, CPointD b)
{
    ClearFeedbackList();
    delete drawing;
    drawing = NULL;
    CElement* element = NULL;
    switch (shapeCode) {
    case kLine:
        element = new CPly(a, b);
        break;
    case kEllipse:
        element = new CEllipse(a, b);
        break;
    case kRectangle: {
        // From the first corner along its own y to the second corner's x, then round.
        const double corners[] = {a.x, a.y, b.x, a.y, b.x, b.y, a.x, b.y};
        element = new CPlygon(corners, 4);
        break;
    }
    default:
        RestoreBackBuffer();
        DrawFeedback(NULL);
        return -1;
    }
    addFinishedElement(this, element);
    return 1;
}

// --- Arcs ----------------------------------------------------------------------------------------

CCmd3DrawArc::CCmd3DrawArc() : drawing(NULL)
{
    launchStitchesOnEnter = 1;
}

CCmd3DrawArc::CCmd3DrawArc(CZuvoView* owner) : CCmd3DrawArc()
{
    CCmd3::Attach(owner);
}

CCmd3DrawArc::~CCmd3DrawArc()
{
    dropUnfinished(this, drawing);
}

void CCmd3DrawArc::ClearSelectionOnClick()
{
    clearSelectionOnClick(view, drawing != NULL);
}

void CCmd3DrawArc::ApplyCurrentColor()
{
    recolor(this, drawing);
}

void CCmd3DrawArc::OnCommand(LONG_PTR, UINT id)
{
    if (id == kMsgColorBarChanged)
        ApplyCurrentColor();
}

short CCmd3DrawArc::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL)
        return -1;
    ClearSelectionOnClick();
    if (drawing == NULL) {
        if (IsPointOutsideFrame(p))
            return refuseOutsideFrame(this);
        setAnchor(this, p);
        firstPoint = p;
        drawing = new CPly(p, p);
        drawing->SetColor(view->GetCurrentColor());
        view->AddFeedbackElement(drawing);
        return 1;
    }
    if (!drawing->IsKindOf(RUNTIME_CLASS(CArc))) {
        // A point on the arc off the frame is passed over without a word.
        if (IsPointOutsideFrame(p))
            return 0;
        setAnchor(this, p);
        ClearFeedbackList();
        delete drawing;
        secondPoint = p;
        drawing = new CArc(firstPoint, p, p);
        drawing->SetColor(view->GetCurrentColor());
        view->AddFeedbackElement(drawing);
        return 1;
    }
    thirdPoint = p;
    // The arc is tested with its end at this click, also when no mouse move brought it there.
    drawing->SetLastKnot(p);
    drawing->ComputeBoundingBox();
    if (IsOutsideFrame(drawing))
        return refuseOutsideFrame(this);
    OnStart();
    delete anchor;
    anchor = NULL;
    return 1;
}

short CCmd3DrawArc::OnMouseMove(UINT, CPointD p)
{
    if (drawing == NULL)
        return 0;
    if (drawing->IsKindOf(RUNTIME_CLASS(CArc)))
        drawing->SetLastKnot(p);
    else
        ((CPly*)drawing)->SetLineEnds(firstPoint, p);
    RestoreBackBuffer();
    drawing->ComputeBoundingBox();
    DrawFeedback(AddDirtyElement(drawing));
    return 1;
}

short CCmd3DrawArc::OnStart()
{
    if (drawing == NULL || !drawing->IsKindOf(RUNTIME_CLASS(CArc)) || view == NULL)
        return -1;
    ClearFeedbackList();
    delete drawing;
    drawing = NULL;
    addFinishedElement(this, new CArc(firstPoint, secondPoint, thirdPoint));
    return 1;
}

// --- Polygons and stars --------------------------------------------------------------------------

CCmd3DrawPlygonStar::CCmd3DrawPlygonStar() : shape(NULL), shapeCode(kFirstAlias)
{
    launchStitchesOnEnter = 1;
    constrainMode = kConstrainEqual;
}

CCmd3DrawPlygonStar::CCmd3DrawPlygonStar(CZuvoView* owner, int code) : CCmd3DrawPlygonStar()
{
    CCmd3::Attach(owner);
    shapeCode = code;
}

CCmd3DrawPlygonStar::~CCmd3DrawPlygonStar()
{
    CElement* unfinished = shape;
    shape = NULL;
    dropUnfinished(this, unfinished);
}

void CCmd3DrawPlygonStar::ClearSelectionOnClick()
{
    clearSelectionOnClick(view, shape != NULL);
}

void CCmd3DrawPlygonStar::ApplyCurrentColor()
{
    recolor(this, shape);
}

void CCmd3DrawPlygonStar::OnCommand(LONG_PTR, UINT id)
{
    if (id == kMsgColorBarChanged)
        ApplyCurrentColor();
}

namespace
{
// The knots of a regular polygon (step 1) or star inscribed in the ellipse of the box of a and b,
// from the top of the ellipse, or from its bottom when a is above b (the ellipse turned half
// round).
void placeOnEllipse(CPointD* knots, int n, int step, CPointD a, CPointD b)
{
    CEllipse reference;
    reference.SetFromCorners(a, b);
    reference.SetAngle(a.y > b.y ? kPi : 0.0);
    double t = kQuarterTurn;
    for (int i = 0; i < n; i++) {
        knots[i] = reference.PointAtParam(t);
        t += kFullTurn * step / n;
    }
}
} // namespace

CPlygon* CCmd3DrawPlygonStar::CreateShape(CPointD a, CPointD b)
{
    const ShapeRow* row = findShape(shapeCode);
    if (row == NULL)
        return NULL;
    CPointD* knots = new CPointD[row->vertices];
    placeOnEllipse(knots, row->vertices, row->step, a, b);
    return new CPlygon(knots, row->vertices);
}

void CCmd3DrawPlygonStar::UpdateShape(CPointD a, CPointD b)
{
    const ShapeRow* row = findShape(shapeCode);
    if (shape == NULL || row == NULL)
        return;
    int n = shape->GetKnotCount();
    CPointD* knots = shape->GetKnotArray();
    if (n <= 0 || knots == NULL)
        return;
    placeOnEllipse(knots, n, row->step, a, b);
    double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
    if (std::fabs(rx - ry) <= kSquareTolerance)
        return;
    double middle = (a.x + b.x) / 2;
    if (isShape(shapeCode, kTriangle) && n == 3) {
        knots[0] = CPointD(a.x, a.y);
        knots[1] = CPointD(middle, b.y);
        knots[2] = CPointD(b.x, a.y);
        return;
    }
    if (isShape(shapeCode, kHexagon) && n == 6) {
        double h = b.y - a.y;
        knots[0] = CPointD(a.x, a.y + h / 3);
        knots[1] = CPointD(a.x, a.y + 2 * h / 3);
        knots[2] = CPointD(middle, b.y);
        knots[3] = CPointD(b.x, a.y + 2 * h / 3);
        knots[4] = CPointD(b.x, a.y + h / 3);
        knots[5] = CPointD(middle, a.y);
        return;
    }
    // The shape touches the left and right sides of the box: its outermost knot on each side
    // (the first of equals) is moved onto the side.
    int left = 0;
    for (int i = 1; i < n; i++)
        if (knots[i].x < knots[left].x)
            left = i;
    knots[left].x = std::fmin(a.x, b.x);
    int right = 0;
    for (int i = 1; i < n; i++)
        if (knots[i].x > knots[right].x)
            right = i;
    knots[right].x = std::fmax(a.x, b.x);
}

void CCmd3DrawPlygonStar::FinishShape(CPointD a, CPointD b)
{
    if (shape == NULL)
        return;
    UpdateShape(a, b);
    CPlygon* finished = shape;
    shape = NULL;
    addFinishedElement(this, finished);
}

short CCmd3DrawPlygonStar::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL)
        return -1;
    ClearSelectionOnClick();
    if (shape == NULL) {
        if (IsPointOutsideFrame(p))
            return refuseOutsideFrame(this);
        shape = CreateShape(p, p);
        if (shape == NULL)
            return -1;
        setAnchor(this, p);
        shape->SetColor(view->GetCurrentColor());
        view->AddFeedbackElement(shape);
        return 1;
    }
    CPointD a = anchor != NULL ? *anchor : p;
    // The shape is tested where this click puts it, also when no mouse move brought it there.
    UpdateShape(a, p);
    shape->ComputeBoundingBox();
    if (IsOutsideFrame(shape))
        return refuseOutsideFrame(this);
    FinishShape(a, p);
    delete anchor;
    anchor = NULL;
    return 1;
}

short CCmd3DrawPlygonStar::OnMouseMove(UINT, CPointD p)
{
    if (shape == NULL || anchor == NULL)
        return -1;
    UpdateShape(*anchor, p);
    RestoreBackBuffer();
    DrawFeedback(NULL);
    return 1;
}
